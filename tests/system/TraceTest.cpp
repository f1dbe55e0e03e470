#include "system/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "DossierEssai.h"
#include "system/TraceSimple.h"

namespace {

std::string Dossier(const char* ANom) {
  std::string d = RacineTemporaireEssais() + "/traces-" + ANom;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

std::string Lire(const std::string& AChemin) {
  std::ifstream in(AChemin, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Traceur, FileStartsWithOneByteOrderMarkAndAppends) {
  const std::string f = Dossier("bom") + "/t.log";
  {
    TCustomTraceur t(Utf8VersChaine(f));
    t.TracerChaine(u"un");
  }
  {
    TCustomTraceur t(Utf8VersChaine(f));
    t.TracerAttribut(u"clé", u"valeur");
    EXPECT_EQ(t.TracerChaine(u""), u"");  // nothing, not even a line number
    EXPECT_EQ(t.LigneCourante(), 1);
  }
  EXPECT_EQ(Lire(f), "\xEF\xBB\xBFun\r\ncl\xC3\xA9 = valeur\r\n");
}

TEST(Traceur, NumbersDatesAndIndentation) {
  TCustomTraceur t(u"");
  String vu;
  t.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& l) { vu = l; });
  t.SetAvecNumerosDeLigne(true);
  t.SetAvecDateEtHeure(true);
  const String l = t.TracerChaine(u"texte");
  EXPECT_EQ(vu, l);
  EXPECT_TRUE(
      std::regex_match(ChaineVersUtf8(l), std::regex(R"(\[     1 \] \d\d/\d\d/\d\d \d\d:\d\d:\d\d \| texte\r\n)")))
      << ChaineVersUtf8(l);
  t.SetAvecNumerosDeLigne(false);
  t.SetAvecDateEtHeure(false);
  t.SetIndentation(2);
  EXPECT_EQ(t.TracerChaine(u"A\r\nB"), u"    A\r\n    B\r\n");
  t.SetTailleIndent(0);
  EXPECT_EQ(t.GetTailleIndent(), 1);
  t.SetTailleIndent(20);
  EXPECT_EQ(t.GetTailleIndent(), 8);
  EXPECT_EQ(t.GetIndentation(), 2);
  t.SetIndentation(-3);
  EXPECT_EQ(t.GetIndentation(), 0);
  auto& m = static_cast<TMemoryStream&>(t.Stream());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 3), "\xEF\xBB\xBF");
}

TEST(Traceur, UncreatableFileFallsBackToMemory) {
  TCustomTraceur t(u"/proc/interdit/t.log");
  EXPECT_EQ(t.TracerChaine(u"x"), u"x\r\n");
  EXPECT_NE(dynamic_cast<TMemoryStream*>(&t.Stream()), nullptr);
}

TEST(TraceSimple, ActivationLevelsAndControlLines) {
  const std::string f = Dossier("simple") + "/sous/dossier/TracesMaJ.traces";
  TTraceSimple t(u"TracesMaJ", Utf8VersChaine(f), false, 3, true);
  TTraceSimple::Tracer(u"TracesMaJ", u"avant activation", 1);
  TTraceSimple::Activer(u"TracesMaJ", 1);
  TTraceSimple::Activer(u"TracesMaJ", 1);  // same level: nothing
  t.Tracer(u"niveau 2", 2);
  t.FormatterEtTracer(u"%s=%d", {u"n", 5}, 1);
  TTraceSimple::Tracer(u"Inconnue", u"rien", 1);
  t.Desactiver();
  EXPECT_EQ(Lire(f),
            "Trace activ\xC3\xA9"
            "e (1).\r\nn=5\r\nTrace d\xC3\xA9sactiv\xC3\xA9"
            "e.\r\n");
  EXPECT_EQ(TTraceSimple::Chercher(u"tracesmaj"), nullptr);  // names are case-sensitive
  TTraceSimple::Effacer(u"TracesMaJ");
  EXPECT_FALSE(std::filesystem::exists(f));
}

TEST(TraceSimple, DatedLinesAndNoByteOrderMark) {
  const std::string f = Dossier("datee") + "/t.traces";
  TTraceSimple t(u"Datee", Utf8VersChaine(f), true, 1, false);
  t.Activer(1);
  t.Tracer(u"texte", 1);
  EXPECT_TRUE(std::regex_match(Lire(f), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} : texte\r\n)"))) << Lire(f);
}

TEST(TraceSimple, UncreatableFolderWritesNothingAndRaisesNothing) {
  TTraceSimple t(u"Perdue", u"/proc/interdit/x/t.traces", false, 1, true);
  EXPECT_NO_THROW(t.Activer(1));
  EXPECT_NO_THROW(t.Tracer(u"x", 1));
}

TEST(TraceSimple, TracesMadeAndDestroyedOnSeveralThreadsAtOnceStayListedUntilDestroyed) {
  // The list of traces is shared by every thread: made and destroyed at once on four threads, each
  // trace is found by its name while it lives and never after.
  auto tourner = [](int ANumero) {
    for (int i = 0; i < 200; ++i) {
      const String LNom = Format(u"Fil %d trace %d", ANumero, i);
      {
        TTraceSimple t(LNom, u"/proc/interdit/t.traces", false, 1, false);
        if (TTraceSimple::Chercher(LNom) != &t) ADD_FAILURE() << ANumero << " " << i;
      }
      if (TTraceSimple::Chercher(LNom) != nullptr) ADD_FAILURE() << ANumero << " " << i;
    }
  };
  std::vector<std::thread> LFils;
  LFils.reserve(4);
  for (int n = 0; n < 4; ++n) LFils.emplace_back(tourner, n);
  for (auto& f : LFils) f.join();
}

TEST(TraceSimple, TwoWritersNeverLoseALine) {
  const std::string f = Dossier("concurrence") + "/t.traces";
  constexpr int CLignes = 500;
  auto ecrire = [&](const char16_t* ANom) {
    TTraceSimple t(ANom, Utf8VersChaine(f), false, 1, false);
    t.Activer(1);
    for (int i = 0; i < CLignes; ++i) t.Tracer(String(ANom) + u" ligne", 1);
    t.Desactiver();
  };
  std::thread a([&] { ecrire(u"A"); });
  ecrire(u"B");
  a.join();
  std::string contenu = Lire(f);
  size_t lignes = 0;
  for (size_t p = contenu.find("\r\n"); p != std::string::npos; p = contenu.find("\r\n", p + 2)) ++lignes;
  EXPECT_EQ(lignes, 2u * CLignes);
}

}  // namespace
