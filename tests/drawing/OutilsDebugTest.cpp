// What the controls hand the developer tools: debug dictionaries joined by
// kind, commands, and the screen-image trace kept while the structure spy's
// option is set.
#include "drawing/OutilsDebug.h"

#include <gtest/gtest.h>

#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "drawing/DebuggerListeImage.h"

namespace {

TEST(OutilsDebug, TextesJointsParGenreEtFusion) {
  // Texts added under one kind are joined with <br> in order of addition, so two calls for dgInfos
  // still make one entry.
  TypeDicoDebug d;
  d.AppendOrSetValueDbg(dgInfos, u"un");
  d.AppendOrSetValueDbg(dgInfos, u"deux");
  d.AppendOrSetValueDbg(dgErreur, TexteErreurDebug(u"KVSkinInformations NIL"));
  String t;
  ASSERT_TRUE(d.TryGetValue(dgInfos, t));
  EXPECT_EQ(t, u"un<br>deux");
  ASSERT_TRUE(d.TryGetValue(dgErreur, t));
  EXPECT_EQ(t, u"<div style=\"color: red; font-weight: bold;\">KVSkinInformations NIL</div>");

  // A null dictionary is accepted by the merge and changes nothing: the two kinds stay.
  std::unique_ptr<TypeDicoDebug> LVide;
  d.MergeAndFreeDico(LVide);
  EXPECT_EQ(d.Count(), 2);

  // dgInfos exists on both sides, so "trois" is joined after "un<br>deux"; dgInfosMenu is new,
  // which takes the count from 2 to 3.
  auto LAutre = std::make_unique<TypeDicoDebug>();
  LAutre->AppendOrSetValueDbg(dgInfos, u"trois");
  LAutre->AppendOrSetValueDbg(dgInfosMenu, u"menu");
  d.MergeAndFreeDico(LAutre);
  // The merge consumes its argument and leaves the caller's pointer null, so LAutre can't be read
  // afterwards.
  EXPECT_EQ(LAutre, nullptr);
  ASSERT_TRUE(d.TryGetValue(dgInfos, t));
  EXPECT_EQ(t, u"un<br>deux<br>trois");
  EXPECT_EQ(d.Count(), 3);
  // The enumeration's order of kinds, whatever the order of addition.
  std::vector<TypeDebugGenerique> LOrdre;
  for (const auto& [g, v] : d.Textes()) LOrdre.push_back(g);
  EXPECT_EQ(LOrdre, (std::vector<TypeDebugGenerique>{dgErreur, dgInfosMenu, dgInfos}));
  EXPECT_EQ(RectEnTexte(TRect(1, 2, 30, 40)), u"(1,2) (30,40)");
}

TEST(OutilsDebug, CommandeSansEvenementExecute) {
  TDbgCommandList l;
  // The sum adds the tag at each call, so 7 shows both a single run and that the tag reached the
  // procedure.
  int LExecutions = 0;
  l.AddCommand(
      u"Vider", [&](const TDbgCommand& c) { LExecutions += c.Tag; }, 7);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_FALSE(l.Items(0).Event);
  l.Executer(0);
  EXPECT_EQ(LExecutions, 7);
}

// Recorded only while the option is set; once per value; U+0000 and empty values never; a blank is a text.
TEST(OutilsDebug, TraceImagesEcranSelonOption) {
  const bool LAvant = OptionsLibrairies().EspionStructureOrvik;
  // The option and the trace are shared by the whole process; this guard must stay a named
  // variable so that it restores them at the end of the test, not at once.
  const auto LRetablir = SurSortie([LAvant] {
    OptionsLibrairies().EspionStructureOrvik = LAvant;
    TDebuggerListeImage::Reset();
  });
  OptionsLibrairies().EspionStructureOrvik = false;
  TDebuggerListeImage::Reset();
  TDebuggerListeImage::TraceImgRessource(u"LOGO");
  EXPECT_TRUE(TDebuggerListeImage::Valeurs(TypeDebugImage::dtPng).empty());

  OptionsLibrairies().EspionStructureOrvik = true;
  for (int i = 0; i < 10; ++i) TDebuggerListeImage::TraceImgRessource(u"LOGO");
  // The explicit length keeps the U+0000: without it the view would stop at the terminator and be
  // empty, a different case.
  TDebuggerListeImage::TraceTessFontChar(StringView(u"\0", 1));
  TDebuggerListeImage::TraceTexteBrut(StringView(u"\0", 1));
  TDebuggerListeImage::TraceTexteBrut(u"");
  TDebuggerListeImage::TraceTexteBrut(u" ");
  TDebuggerListeImage::TraceTessFontChar(u"\uF0F6");
  EXPECT_EQ(TDebuggerListeImage::Valeurs(TypeDebugImage::dtPng), std::set<String>{u"LOGO"});
  EXPECT_EQ(TDebuggerListeImage::Valeurs(TypeDebugImage::dtTexteBrut), std::set<String>{u" "});
  EXPECT_EQ(TDebuggerListeImage::Valeurs(TypeDebugImage::dtTessFont), std::set<String>{u"\uF0F6"});
  // The option is still set here, so the emptiness comes from Reset alone.
  TDebuggerListeImage::Reset();
  EXPECT_TRUE(TDebuggerListeImage::Valeurs(TypeDebugImage::dtPng).empty());
}

}  // namespace
