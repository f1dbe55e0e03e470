// Glyph-font vocabulary: the name table, the overlay table and the descriptor's rules.
#include <gtest/gtest.h>

#include <set>

#include "base/InfoChar.h"
#include "drawing/NomsGlyphesTessFont.h"

namespace {

// The expected total follows from the two code ranges: 0xE900 to 0xEA4A holds 331 codes and the
// upper range holds 226 names, which makes 557. A glyph added to the table therefore changes the
// total and one of the range counts together.
TEST(NomsGlyphes, TableComplete) {
  const auto& LNoms = NomsGlyphesTessFont();
  ASSERT_EQ(LNoms.size(), 557u);
  std::set<String> LVus;
  std::set<char16_t> LCodes;
  int LBasse = 0, LHaute = 0;
  for (const TypeNomGlyphe& G : LNoms) {
    String LNom(G.Nom);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(LNom.rfind(u"C_icon_", 0), 0u);
    // Inserting into a set answers false in second for a value already there, so a duplicate name
    // or code fails here and is printed with its value.
    EXPECT_TRUE(LVus.insert(LNom).second) << ChaineVersUtf8(LNom);
    EXPECT_TRUE(LCodes.insert(G.Code).second) << std::hex << int(G.Code);
    if (G.Code >= 0xE900 && G.Code <= 0xEA4A)
      ++LBasse;
    else if (G.Code >= 0xF000 && G.Code <= 0xF2D4)
      ++LHaute;
    else
      ADD_FAILURE() << std::hex << int(G.Code);
  }
  // Codes are known to be distinct by now, so reaching 331 in a range of 331 means the lower range
  // has no gap. The upper range spans 725 codes and only 226 are named, so gaps are normal there
  // and the count has to be written out.
  EXPECT_EQ(LBasse, 0xEA4A - 0xE900 + 1);
  EXPECT_EQ(LHaute, 226);
  EXPECT_EQ(String(LNoms.front().Nom), u"C_icon_observation_attention_parents");
  EXPECT_EQ(LNoms.front().Code, 0xE900);
  EXPECT_EQ(String(LNoms.back().Nom), u"C_icon_uniF2D4");
  EXPECT_EQ(LNoms.back().Code, 0xF2D4);
  // A few anchors of the runs.
  auto Code = [&](const char16_t* ANom) {
    for (const auto& G : LNoms)
      if (String(G.Nom) == ANom) return int(G.Code);
    // No char16_t converts to -1, so a name missing from the table fails its comparison with a
    // readable value.
    return -1;
  };
  EXPECT_EQ(Code(u"C_icon_bug"), 0xF188);
  EXPECT_EQ(Code(u"C_icon_ok"), 0xF00C);
  EXPECT_EQ(Code(u"C_icon_fermeture_widget"), 0xE98A);
  EXPECT_EQ(Code(u"C_icon_stop_harcelement"), 0xEA4A);
  EXPECT_EQ(Code(u"C_icon_toggle_switch_on"), 0xF205);
}

// A hand-picked sample pins exact glyph, colour and background; the loop over the whole
// enumeration then checks only what holds for each value, namely a known glyph and a name that
// reads back.
TEST(Superpositions, TableDesCinquanteSixValeursCoherenteAvecLesNoms) {
  struct {
    TypeTessFontSuperposition Valeur;
    const char16_t* Glyphe;  // name in the glyph table
    TypeTessFontColor Couleur;
    TypeFondSuperposition Fond;
  } LEchantillon[] = {
      {fsCheckNone, u"C_icon_fermeture_widget", fcRed, fspAucunHalo},
      {fsCheckPartial, u"C_icon_ok", fcGrayed, fspAucunHalo},
      {fsCheckAll, u"C_icon_ok", fcGreen, fspAucunHalo},
      {fsDelete, u"C_icon_remove", fcRed, fspDisque},
      {fsLock, u"C_icon_lock", fcNone, fspDisque},
      {fsQuestion, u"C_icon_question", fcNone, fspRectangle},
      {fsInformation, u"C_icon_info_widget", fcNone, fspRectangle},
      {fsVS, u"C_icon_vs", fcRed, fspRectangle},
      {fsEditer, u"C_icon_pencil", fcNone, fspRectangle},
      {fsFicheTPleine, u"C_icon_fiche_T", fcNone, fspRectangle},
      {fsPartage, u"C_icon_fiche_cours_partage", fcNone, fspDisque},
  };
  for (const auto& L : LEchantillon) {
    const auto& D = DescriptionSuperposition(L.Valeur);
    // Stays 0 when the glyph name is not found, which then shows up as a mismatch with the
    // descriptor's code.
    char16_t LCode = 0;
    for (const auto& G : NomsGlyphesTessFont()) {
      if (String(G.Nom) == L.Glyphe) LCode = G.Code;
    }
    EXPECT_EQ(D.Code, LCode) << ChaineVersUtf8(D.Nom);
    EXPECT_EQ(D.Couleur, L.Couleur) << ChaineVersUtf8(D.Nom);
    EXPECT_EQ(D.Fond, L.Fond) << ChaineVersUtf8(D.Nom);
  }
  // Every overlay glyph exists in the name table; names read back to their values.
  std::set<char16_t> LCodes;
  for (const auto& G : NomsGlyphesTessFont()) LCodes.insert(G.Code);
  // The cast relies on the enumerators running from 0 without holes up to CNombreSuperpositions.
  for (int i = 0; i < CNombreSuperpositions; ++i) {
    auto V = static_cast<TypeTessFontSuperposition>(i);
    const auto& D = DescriptionSuperposition(V);
    // fsNone is exempt because its code is 0, which lies outside both ranges of the name table.
    EXPECT_TRUE(V == fsNone || LCodes.count(D.Code)) << ChaineVersUtf8(D.Nom);
    EXPECT_EQ(SuperpositionTessDepuisNom(D.Nom), V);
  }
  EXPECT_EQ(DescriptionSuperposition(fsNone).Code, 0);
  EXPECT_EQ(NomSuperposition(fsPartage), u"fsPartage");
  EXPECT_EQ(SuperpositionTessDepuisNom(u"fscheckall"), fsNone);  // exact names only
  EXPECT_EQ(CouleurTessDepuisNom(u"fcOrange"), fcOrange);
  // An unknown colour name falls back to fcNone instead of failing, so a caller cannot tell a
  // misspelt name from fcNone itself.
  EXPECT_EQ(CouleurTessDepuisNom(u"orange"), fcNone);
}

TEST(TypeInfoChar, CreationEgaliteEtRemiseAZero) {
  EXPECT_FALSE(TypeInfoChar::Empty().Initialized());
  EXPECT_EQ(TypeInfoChar::Empty().GetRatio(), rNormal);
  EXPECT_EQ(TypeInfoChar::Empty().BkgColor, clNone);
  // Neither an empty text nor a code of 0 makes an initialized value, even when a colour or ratio
  // is given.
  EXPECT_FALSE(TypeInfoChar::CreateBaseString(u"", clNone, efsNormal).Initialized());
  EXPECT_FALSE(TypeInfoChar::CreateBasic(0, clRed, efsNormal, rPetit).Initialized());
  // A string holding just a NUL has length 1, yet it must read back as empty text.
  TypeInfoChar LNul = TypeInfoChar::CreateBaseString(String(1, u'\0'), clNone, efsNormal);
  EXPECT_TRUE(LNul.GetTessString().empty());
  TypeInfoChar A = TypeInfoChar::CreateBasic(0xF188, clRed, efsDown, rMoyen);
  EXPECT_TRUE(A.Initialized());
  EXPECT_EQ(A.CharsString(), String(1, char16_t(0xF188)));
  TypeInfoChar B = A;
  B.BkgColor = clBlue;
  B.HintCommentaire = u"aide";
  TypeInfoChar C = TypeInfoChar::CreateBasic(0xF188, clRed, efsDown, rGrand);
  // Equality ignores the background, the hint and the ratio: B differs from A in the first two and
  // C in the third. The font colour does count, as the change to B shows next.
  EXPECT_TRUE(A == B);
  EXPECT_TRUE(A == C);
  B.FontColor = clBlue;
  EXPECT_FALSE(A == B);
  TypeInfoChar LDeux = TypeInfoChar::CreateBaseString(u"\uE900\uE901", clNone, efsNormal);
  EXPECT_EQ(LDeux.CharsString(), u"\uE900\uE901");
  // Reset does not give the same state as Empty(): the ratio becomes rGrand where Empty() has
  // rNormal.
  LDeux.Reset();
  EXPECT_FALSE(LDeux.Initialized());
  EXPECT_EQ(LDeux.GetRatio(), rGrand);
  EXPECT_EQ(LDeux.FontColor, 0);
  EXPECT_EQ(LDeux.GetSupVAlign(), taAlignTop);
  EXPECT_EQ(TypeInfoChar::CreateBkg(0xF00C, clYellow).BkgColor, clYellow);
}

// The update methods answer whether something changed. A colour of fcNone means "leave the colour
// alone", so it never counts as a change by itself.
TEST(TypeInfoChar, MiseAJourDeLaSuperposition) {
  TypeInfoChar I = TypeInfoChar::CreateFull(0xF188, fsLock, taAlignBottom, fcBlue, efsNormal);
  // Same overlay, same alignment and no colour requested: nothing to do, and fcBlue survives.
  EXPECT_FALSE(I.UpdateSuperposition(fsLock, fcNone, taAlignBottom));
  EXPECT_EQ(I.SuperposClr, fcBlue);
  EXPECT_TRUE(I.UpdateSuperposition(fsLock, fcRed, taAlignBottom));
  EXPECT_EQ(I.GetSuperposition(), fsLock);
  EXPECT_EQ(I.SuperposClr, fcRed);
  EXPECT_TRUE(I.UpdateSuperposition(fsDelete, fcNone, taAlignTop));
  EXPECT_EQ(I.SuperposClr, fcRed);  // fcNone keeps the colour
  EXPECT_EQ(I.GetSupVAlign(), taAlignTop);
  TypeInfoChar T = TypeInfoChar::CreateFullSupText(0xF188, u"12", taAlignTop, fcGreen, efsNormal);
  // A text overlay is kept apart from the glyph overlays, so the glyph side still reads fsNone.
  EXPECT_EQ(T.GetSuperposition(), fsNone);
  EXPECT_FALSE(T.UpdateSuperpositionText(u"12", fcNone, taAlignTop));
  EXPECT_TRUE(T.UpdateSuperpositionText(u"13", fcNone, taAlignTop));
  EXPECT_EQ(T.GetSuperpositionText(), u"13");

  // An explicit overlay colour is enough to answer true. Without one the answer depends on the
  // overlay: fsMail gives false, while fsLock gives true although its descriptor's colour is
  // fcNone, so the descriptor's colour alone does not decide.
  struct {
    const char* Nom;
    TypeInfoChar Info;
    bool Attendu;
  } LCas[] = {
      {"rien", TypeInfoChar::CreateBasic(0xF188, clNone, efsNormal, rNormal), false},
      {"couleur donnee", TypeInfoChar::CreateFull(0xF188, fsMail, taAlignTop, fcBlue, efsNormal), true},
      {"coche implicite", TypeInfoChar::CreateFull(0xF188, fsCheckAll, taAlignTop, fcNone, efsNormal), true},
      {"VS implicite", TypeInfoChar::CreateFull(0xF188, fsVS, taAlignTop, fcNone, efsNormal), true},
      {"cadenas", TypeInfoChar::CreateFull(0xF188, fsLock, taAlignTop, fcNone, efsNormal), true},
      {"ne pas deranger", TypeInfoChar::CreateFull(0xF188, fsNePasDeranger, taAlignTop, fcNone, efsNormal), true},
      {"courrier sans couleur", TypeInfoChar::CreateFull(0xF188, fsMail, taAlignTop, fcNone, efsNormal), false},
  };
  for (const auto& L : LCas) EXPECT_EQ(InfoCharAvecCouleur(L.Info), L.Attendu) << L.Nom;
}

}  // namespace
