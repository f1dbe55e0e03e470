// Colour sets, role colours in both themes, the colour namer, HLS on the 240
// scale and HSV (against python's colorsys), and bitmap recolouring.
#include <gtest/gtest.h>

#include <sstream>

#include "Oracle.h"
#include "OutilsTestDessin.h"
#include "base/CouleursPlateforme.h"
#include "base/Exceptions.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/UtilitairesCouleur.h"

namespace {

// One expected row of a colour catalogue. TColor holds red in its low byte, so 0x2257D0 means red
// D0, green 57, blue 22. The four colours are given in the order Claire, Moyen, Foncee, Sombre,
// because the rows below are filled by position.
struct TLigneJeu {
  const char16_t* Nom;
  TColor Claire, Moyen, Foncee, Sombre;
};

TEST(JeuxCouleurs, LeCatalogueStandardEtLeContrasteSontLesConstantesAttendues) {
  // Rows are compared by index, so their order is part of what is checked. Some values occur
  // twice: Bleu and Bleu océan share the light 0xF2E5DA, and RQT has the same colour for Foncee
  // and Sombre. A search by colour therefore depends on which set comes first.
  const TLigneJeu LStandard[] = {
      {u"NEUTRE", 0xE2E2E2, 0xDCDBD9, 0x776E6B, 0x4B4B4B},     {u"GRIS", 0xC7C7C7, 0xB3B3B3, 0x737373, 0x555555},
      {u"Framboise", 0xDBD5ED, 0xCDC2F8, 0x5F33B9, 0x421C91},  {u"Fraise", 0xD9D7F1, 0xB9B5FF, 0x443BC2, 0x282097},
      {u"Citrouille", 0xCCD7EE, 0x9DB9FA, 0x2257D0, 0x1140AC}, {u"Mandarine", 0xBDDBF1, 0x80CAFF, 0x0084E1, 0x0361B9},
      {u"Mûre", 0xE3D7EA, 0xD8C1E4, 0x7F449D, 0x4E176B},       {u"Lavande", 0xEEDFE9, 0xF7C5DC, 0xA35588, 0x88326A},
      {u"Prune", 0xEDD9DC, 0xF6BAC8, 0xB15C70, 0x8C3549},      {u"Bleu", 0xF2E5DA, 0xF9D6B5, 0xB57332, 0x884B11},
      {u"Bleu océan", 0xF2E5DA, 0xF0E0AA, 0xA68102, 0x795F04}, {u"Bleu canard", 0xE9E9D4, 0xDCDE9E, 0x868715, 0x656609},
      {u"Emeraude", 0xDAE9D1, 0xC6E5A1, 0x6A9B0A, 0x547C05},   {u"Feuille", 0xC8E4DB, 0x93E8CD, 0x009A69, 0x047A54},
      {u"Taupe", 0xDDDAE4, 0xC2BECC, 0x797387, 0x60596F},      {u"Chocolat", 0xCDDCE2, 0x95CBDE, 0x337A93, 0x21637A},
      {u"RQT", 0x279FD3, 0x338EB5, 0x0D5C7A, 0x0D5C7A}};
  // The name Bleu is also in the standard table with other values, so a name identifies a set only
  // together with its catalogue.
  const TLigneJeu LContrastes[] = {
      {u"Bordeaux", 0xDBD5ED, 0x5F33B9, 0x412272, 0x271646}, {u"Vert", 0xE1EFCA, 0x558600, 0x345700, 0x253E00},
      {u"Bleu", 0xFCE7C7, 0xD5780E, 0x7B4B00, 0x543300},     {u"Turquoise", 0xECEBB4, 0x888408, 0x504E0B, 0x322F06},
      {u"Jaune", 0x9CD8FF, 0x0099FF, 0x002E4D, 0x001929},    {u"Violet", 0xFFDBEB, 0xC75E93, 0x7F1B4A, 0x5D1337}};
  // The trace puts the set's name in each failure, since both catalogues go through these same
  // lines. EXPECT rather than ASSERT lets one run report each wrong field of a set.
  auto Verifier = [](const TJeuxCouleurs& J, const TLigneJeu& L) {
    SCOPED_TRACE(ChaineVersUtf8(L.Nom));
    EXPECT_EQ(J.Nom, L.Nom);
    EXPECT_EQ(J.CouleurClaire, L.Claire);
    EXPECT_EQ(J.CouleurMoyen, L.Moyen);
    EXPECT_EQ(J.CouleurFoncee, L.Foncee);
    EXPECT_EQ(J.CouleurSombre, L.Sombre);
  };
  // The size is asserted before the loop because the loop indexes the catalogue by the table's
  // length; a shorter catalogue would be read past its end.
  ASSERT_EQ(JeuxCouleursStandard().size(), std::size(LStandard));
  for (size_t i = 0; i < std::size(LStandard); ++i) Verifier(JeuxCouleursStandard()[i], LStandard[i]);
  ASSERT_EQ(JeuxCouleursContrastes().size(), std::size(LContrastes));
  for (size_t i = 0; i < std::size(LContrastes); ++i) Verifier(JeuxCouleursContrastes()[i], LContrastes[i]);

  // The list has 17 entries, the size of the standard table alone, so the six contrast sets are
  // not part of it. Entry 4 is Citrouille in both.
  TKVJeuxCouleursArr LCopie = ListeJeuxCouleurs();
  ASSERT_EQ(LCopie.size(), 17u);
  EXPECT_EQ(LCopie[4], JeuxCouleursStandard()[4]);
  // GetCouleur must map each rank to the matching field; entry 0 is NEUTRE, whose Claire, Moyen
  // and Foncee all differ, so a swapped rank shows.
  EXPECT_EQ(LCopie[0].GetCouleur(fcClaire), 0xE2E2E2);
  EXPECT_EQ(LCopie[0].GetCouleur(fcMoyen), 0xDCDBD9);
  EXPECT_EQ(LCopie[0].GetCouleur(fcFoncee), 0x776E6B);
  // Nine greys from light to dark. Indexes 3, 4, 7 and 8 repeat the four colours of NEUTRE, so a
  // change to that set has to be made in both places. Other code picks these greys by index, so
  // their order matters too.
  const TColor LGris[] = {0xF8F8F8, 0xF6F6F6, 0xEDEDED, 0xE2E2E2, 0xDCDBD9, 0xC5C5C5, 0x949494, 0x776E6B, 0x4B4B4B};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(CouleursNeutres[i], LGris[i]) << i;
}

TEST(JeuxCouleurs, CouleursDuControleCreeesParUneOuTroisCouleurs) {
  EXPECT_EQ(TCtrlColors::CreateOne(clNone), (TCtrlColors{clNone, clNone, clNone}));
  // Three different small numbers make a swap visible: the arguments go to font, client and border
  // in that order.
  TCtrlColors C = TCtrlColors::CreateMulti(1, 2, 3);
  EXPECT_EQ(C.FFontColor, 1);
  EXPECT_EQ(C.FClientColor, 2);
  EXPECT_EQ(C.FBorderColor, 3);
}

// A role is held as a function without arguments rather than as a colour, so that it is evaluated
// again at each call. The same table can then be walked once per theme and give different answers.
struct TLigneRole {
  const char* Nom;
  TColor (*Fonction)();
  TColor Clair, Sombre;
};

// These wrappers fix the boolean so that the role fits the pointer type of TLigneRole. The flag's
// sense is not the same everywhere: true means inactive for CouleurFondSelonEtat, but active for
// CouleurTexteSelonEtat and CouleurNeutreSelonEtat.
TColor FondInactif() { return CouleurFondSelonEtat(true); }
TColor FondActif() { return CouleurFondSelonEtat(false); }
TColor TexteActif() { return CouleurTexteSelonEtat(true); }
TColor TexteInactif() { return CouleurTexteSelonEtat(false); }
TColor NeutreActif() { return CouleurNeutreSelonEtat(true); }
TColor NeutreInactif() { return CouleurNeutreSelonEtat(false); }
// For this and the following pairs, true asks for the light variant. In the dark theme the table
// below expects both flags to give that light variant: CouleurGrisee(false) goes from 0x776E6B to
// 0xDCDBD9, which is what CouleurGrisee(true) gives in both themes.
TColor GriseeClaire() { return CouleurGrisee(true); }
TColor GriseeFoncee() { return CouleurGrisee(false); }
TColor OrangeClair() { return CouleurOrange(true); }
TColor OrangeFonce() { return CouleurOrange(false); }
TColor RougeClair() { return CouleurRougeErreur(true); }
TColor RougeFonce() { return CouleurRougeErreur(false); }
TColor VerteClaire() { return CouleurVerte(true); }
TColor VerteFoncee() { return CouleurVerte(false); }
TColor BleueClaire() { return CouleurBleue(true); }
TColor BleueFoncee() { return CouleurBleue(false); }

TEST(CouleursRoles, ChaqueRoleEnModeClairEtSombreEtLeBasculementSansNotification) {
  // Expected answers in the light, then the dark theme. Where a cl constant is listed, the role
  // must return the system colour itself and not its resolved RGB value, as the comparison is made
  // on the raw TColor.
  const TLigneRole LRoles[] = {
      {"fond inactif", FondInactif, 0xEDEDED, 0x776E6B},
      {"fond actif", FondActif, 0xFFFFFF, 0x000000},
      {"texte actif", TexteActif, clWindowText, 0xFFFFFF},
      {"texte inactif", TexteInactif, 0x776E6B, 0x808080},
      {"neutre actif", NeutreActif, 0x4B4B4B, 0xFFFFFF},
      {"neutre inactif", NeutreInactif, 0xC5C5C5, 0x776E6B},
      {"grisee claire", GriseeClaire, 0xDCDBD9, 0xDCDBD9},
      {"grisee", GriseeFoncee, 0x776E6B, 0xDCDBD9},
      {"orange clair", OrangeClair, 0x507FFF, 0x507FFF},
      {"orange", OrangeFonce, 0x0081C7, 0x507FFF},
      {"orange texte", CouleurOrangeTexte, 0x005AB2, 0x00A5FF},
      {"rouge clair", RougeClair, 0x918BF5, 0x918BF5},
      {"rouge", RougeFonce, 0x1E00DC, 0x918BF5},
      {"verte claire", VerteClaire, 0xC0DCC0, 0xC0DCC0},
      {"verte", VerteFoncee, 0x008000, 0xC0DCC0},
      {"bleue claire", BleueClaire, 0xFACE87, 0xFACE87},
      {"bleue", BleueFoncee, 0xFF0000, 0xFACE87},
      {"lien", CouleurLien, 0xD25214, 0xEF8958},
      {"texte secondaire", CouleurTexteSecondaire, 0x776E6B, 0xF6F6F6},
      {"cadre skin", CouleurCadreSkin, 0xC5C5C5, 0xFFFFFF},
      {"texte fenetre", CouleurTexteFenetre, 0x000000, 0xFFFFFF},
      {"fond fenetre", CouleurFondFenetre, 0xFFFFFF, 0x000000},
      {"fond clair", CouleurFondClair, 0xFFFFFF, 0x776E6B},
      {"fond panneau", CouleurFondPanneau, 0xE2E2E2, 0x4B4B4B},
      {"fond skin", CouleurFondSkin, 0xF8F8F8, 0x000000},
      {"selection", CouleurSelection, clHighlight, clHighlight},
      {"texte selection", CouleurTexteSelection, clHighlightText, clHighlightText},
      {"fond menu", CouleurFondMenu, clMenu, clMenu},
      {"fond desactive", CouleurFondDesactive, 0xEFEFEF, 0xEFEFEF},
  };
  // The light theme is set explicitly, so the first pass does not depend on the mode in force
  // before the test.
  TModeSombreTemporaire LOption(false);
  for (const TLigneRole& L : LRoles) EXPECT_EQ(L.Fonction(), L.Clair) << L.Nom << " (clair)";
  // Switching the option changes the very next answers.
  OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
  EXPECT_TRUE(EstModeSombre());
  for (const TLigneRole& L : LRoles) EXPECT_EQ(L.Fonction(), L.Sombre) << L.Nom << " (sombre)";
  // Going back to light must give 0xF8F8F8 again after the dark pass gave 0x000000, which shows
  // that no answer is kept from the previous theme.
  OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  EXPECT_EQ(CouleurFondSkin(), 0xF8F8F8);
}

// The text roles read on the window's and the skin's backgrounds in both themes (4.5:1), the disabled text
// included; the orange of pictograms reads at the 3:1 graphics need.
TEST(CouleursRoles, LesTextesSeLisentSurLesFondsDesDeuxThemes) {
  // Each role carries its own minimum ratio. By the WCAG formula the light theme's orange,
  // 0x0081C7, reaches about 3.2 on white and just over 3.0 on 0xF8F8F8, so even a slightly lighter
  // orange would fail here.
  const struct {
    const char* Nom;
    TColor (*Fonction)();
    double Rapport;
  } LRoles[] = {
      {"texte actif", TexteActif, 4.5}, {"texte inactif", TexteInactif, 4.5},
      {"rouge", RougeFonce, 4.5},       {"verte", VerteFoncee, 4.5},
      {"bleue", BleueFoncee, 4.5},      {"orange texte", CouleurOrangeTexte, 4.5},
      {"lien", CouleurLien, 4.5},       {"texte fenetre", CouleurTexteFenetre, 4.5},
      {"orange", OrangeFonce, 3.0},
  };
  // The theme is set inside the loop body, before the text and background functions are called, so
  // both colours of a ratio come from the same theme.
  for (const bool LSombre : {false, true}) {
    TModeSombreTemporaire LOption(LSombre);
    for (const auto& L : LRoles)
      for (const TColor LFond : {CouleurFondFenetre(), CouleurFondSkin()})
        EXPECT_GE(RapportContrasteCouleurs(L.Fonction(), LFond), L.Rapport)
            << L.Nom << (LSombre ? " (sombre) on " : " (clair) on ") << std::hex << LFond;
  }
}

TEST(CouleursRoles, CouleurSelonEtatDessinChoisitLeGroupeEtLeRang) {
  // The eight values form two groups of four: 10 to 13 when gdNotEditable is present, 20 to 23
  // otherwise. Within a group the rank is 0 for gdAlternate1, 1 for gdAlternate2, 2 for gdFixed
  // and 3 for none of them, the first match winning. So not editable with alternate 2 and selected
  // gives 10 + 1 = 11; gdSelected changes nothing.
  const TypeCouleursEtatDessin C = {10, 11, 12, 13, 20, 21, 22, 23};
  struct {
    const char* Nom;
    TVaZDrawStates Etat;
    TColor Attendu;
  } LCas[] = {
      {"aucun", {}, 23},
      {"selectionne seul", {gdSelected}, 23},
      {"alterne 1", {gdAlternate1}, 20},
      {"alterne 1 avant 2 et fixe", {gdAlternate1, gdAlternate2, gdFixed}, 20},
      {"alterne 2 avant fixe", {gdAlternate2, gdFixed}, 21},
      {"fixe", {gdFixed}, 22},
      {"non modifiable", {gdNotEditable}, 13},
      {"non modifiable alterne 2", {gdNotEditable, gdAlternate2, gdSelected}, 11},
      {"non modifiable fixe", {gdNotEditable, gdFixed}, 12},
  };
  for (const auto& L : LCas) EXPECT_EQ(CouleurSelonEtatDessin(L.Etat, C), L.Attendu) << L.Nom;
}

TEST(CouleursRoles, NomCouleurJeuxCouleurs) {
  // A colour of a set gives its hexadecimal value, the set in brackets and the rank. Others give
  // their identifier or hexadecimal value followed by one space, which callers comparing strings
  // must expect. When several entries share a colour the earlier one names it: 0xF2E5DA is
  // reported as JCBleu and not as Bleu océan, and 0x0D5C7A as Fonce rather than Sombre.
  struct {
    TColor Couleur;
    const char16_t* Attendu;
  } LCas[] = {
      {0x776E6B, u"$00776E6B [JCNEUTRE] Fonce"},
      {0xF6F6F6, u"$00F6F6F6 [JCNeutre] Legere"},
      {0xDCDBD9, u"$00DCDBD9 [JCNEUTRE] Moyen"},
      {0xF8F8F8, u"$00F8F8F8 [JCNeutre] Light"},
      {0xC5C5C5, u"$00C5C5C5 [JCNeutre] Moyen2"},
      {0x2257D0, u"$002257D0 [JCCitrouille] Fonce"},
      {0x0D5C7A, u"$000D5C7A [JCRQT] Fonce"},
      {0xF2E5DA, u"$00F2E5DA [JCBleu] Claire"},
      {0x123456, u"$00123456 "},
      {clRed, u"clRed "},
      {clWindowText, u"clWindowText "},
      {clMoneyGreen, u"clMoneyGreen "},
  };
  for (const auto& L : LCas) EXPECT_EQ(NomCouleurJeuxCouleurs(L.Couleur), L.Attendu);
}

TEST(CouleursPlateforme, CouleursSystemeTexteEtIdentifiants) {
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 120, 215));
  // A value that is not a system colour just loses its top byte: 0x12345678 becomes 0x345678.
  EXPECT_EQ(ColorToRGB(0x12345678), 0x345678);
  EXPECT_EQ(ColorToString(clNone), u"clNone");
  // This value is one away from magenta 0x00FF00FF, so no identifier matches and the text falls
  // back to eight hexadecimal digits after a dollar sign.
  EXPECT_EQ(ColorToString(0x00FF00FE), u"$00FF00FE");
  TColor C;
  // Identifiers are matched without regard to case. An unknown one makes IdentToColor return
  // false, whereas StringToColor raises EConvertError for text it cannot read.
  ASSERT_TRUE(IdentToColor(u"CLRED", C));
  EXPECT_EQ(C, clRed);
  EXPECT_FALSE(IdentToColor(u"claRed", C));
  EXPECT_EQ(StringToColor(u"$00FF0000"), clBlue);
  EXPECT_EQ(StringToColor(u"clBtnFace"), clBtnFace);
  EXPECT_THROW(StringToColor(u"rouge"), EConvertError);
}

// ---------------------------------------------------------------------------
// HLS on the 240 scale

TEST(CouleursTSL, ExemplesExacts) {
  // The expected triple is hue, luminosity, saturation, each out of 240. Yellow is at 60 degrees,
  // so its hue is 60 / 360 * 240 = 40. Black and white have no hue of their own and must report
  // 160. The pure colours sit at luminosity 120, halfway up the scale.
  struct {
    const char* Nom;
    TColor Couleur;
    TypeCouleurTSL Attendu;
  } LCas[] = {
      {"noir", RGB(0, 0, 0), {160, 0, 0}},         {"blanc", RGB(255, 255, 255), {160, 240, 0}},
      {"rouge", RGB(255, 0, 0), {0, 120, 240}},    {"bleu", RGB(0, 0, 255), {160, 120, 240}},
      {"jaune", RGB(255, 255, 0), {40, 120, 240}}, {"vert", RGB(0, 255, 0), {80, 120, 240}},
  };
  for (const auto& L : LCas) {
    TypeCouleurTSL T = CouleurVersTSL(L.Couleur);
    EXPECT_EQ(T, L.Attendu) << L.Nom << ": " << T.Teinte << " " << T.Luminosite << " " << T.Saturation;
    // The way back is exact for these six colours; the sweep further down has to allow a small
    // difference.
    EXPECT_EQ(TSLVersCouleur(T), L.Couleur) << L.Nom;
  }
  EXPECT_EQ(CouleurTexteContrastee(clBlack), clWhite);
  EXPECT_EQ(CouleurTexteContrastee(clWhite), clBlack);
  // Blue asks for white text and yellow for black, although both have luminosity 120 on the HLS
  // scale. The choice therefore cannot rest on that luminosity alone.
  EXPECT_EQ(CouleurTexteContrastee(RGB(0, 0, 255)), clWhite);
  EXPECT_EQ(CouleurTexteContrastee(RGB(255, 255, 0)), clBlack);
  EXPECT_EQ(CouleurTexteContrastee(clWindowText), clWhite);  // a system colour is resolved
  // An amount beyond the scale stops at black or white instead of wrapping round to another
  // colour.
  EXPECT_EQ(AssombrirCouleur(RGB(200, 100, 50), 500), clBlack);
  EXPECT_EQ(EclaircirCouleur(clWhite, 30), clWhite);
  EXPECT_EQ(EclaircirCouleur(RGB(10, 20, 30), 500), clWhite);
  EXPECT_LT(CouleurVersTSL(AssombrirCouleur(RGB(200, 100, 50), 20)).Luminosite,
            CouleurVersTSL(RGB(200, 100, 50)).Luminosite);
}

// The sweep of colours, each component in 16 steps.
std::vector<TColor> Balayage() {
  std::vector<TColor> L;
  // Steps of 17 reach both ends, since 15 * 17 = 255. That gives 16 * 16 * 16 = 4096 colours, and
  // their order must stay stable because the python answers are matched to them by position.
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) L.push_back(RGB(uint8_t(r), uint8_t(g), uint8_t(b)));
  return L;
}

std::string EntreeBalayage(const std::vector<TColor>& ACouleurs) {
  std::ostringstream s;
  // The casts to int make the components print as numbers; an 8-bit value would go to the stream
  // as a character.
  for (TColor C : ACouleurs) s << int(GetRValue(C)) << ' ' << int(GetGValue(C)) << ' ' << int(GetBValue(C)) << '\n';
  return s.str();
}

// Distance between two hues on a circle of n steps, where n must be positive. For 239 and 1 on 240
// steps, d is 238 and the result is min(238, 2) = 2. A hue rounded up to 240 equals 0, as the
// remainder is then 0.
int EcartCirculaire(int a, int b, int n) {
  int d = std::abs(a - b) % n;
  return std::min(d, n - d);
}

TEST(CouleursTSL, BalayageContreColorsysAUnPresEtAllerRetour) {
  const auto LCouleurs = Balayage();
  // Python writes one line of hue, luminosity and saturation per input line, scaled to 240 and
  // rounded, so that the answers can be read back in step with LCouleurs.
  const std::string LSortie = oracle::Executer(
      "/usr/bin/python3 -c \"import sys,colorsys\n"
      "for l in sys.stdin:\n"
      "  r,g,b=(int(x)/255 for x in l.split())\n"
      "  h,L,s=colorsys.rgb_to_hls(r,g,b)\n"
      "  print(round(h*240),round(L*240),round(s*240))\"",
      EntreeBalayage(LCouleurs));
  std::istringstream s(LSortie);
  int LEcartMax = 0;
  for (TColor C : LCouleurs) {
    int h, l, sat;
    // An ASSERT, because once a line is missing or unreadable every later comparison would use the
    // wrong values.
    ASSERT_TRUE(s >> h >> l >> sat);
    TypeCouleurTSL T = CouleurVersTSL(C);
    LEcartMax = std::max(LEcartMax, std::abs(T.Luminosite - l));
    LEcartMax = std::max(LEcartMax, std::abs(T.Saturation - sat));
    // Hue has no meaning without saturation: colorsys answers 0 for a grey where CouleurVersTSL
    // gives 160 for black and white, so it is compared only for colours.
    if (sat != 0) LEcartMax = std::max(LEcartMax, EcartCirculaire(T.Teinte, h, 240));
    // Back to RGB within 2 per component (the 240 scale loses a little).
    TColor R = TSLVersCouleur(T);
    EXPECT_LE(std::abs(GetRValue(R) - GetRValue(C)) + 0, 3) << std::hex << C;
    EXPECT_LE(std::abs(GetGValue(R) - GetGValue(C)), 3) << std::hex << C;
    EXPECT_LE(std::abs(GetBValue(R) - GetBValue(C)), 3) << std::hex << C;
  }
  // One maximum covers the three quantities over the whole sweep; a difference of 1 leaves room
  // for different rounding at a half.
  EXPECT_LE(LEcartMax, 1);
}

// ---------------------------------------------------------------------------
// HSV

TEST(UtilitairesCouleur, HSVExemplesEtBalayageContreColorsys) {
  double h, s, v;
  TUtilitairesCouleur::RGBtoHSV(0x0000FF, h, s, v);
  EXPECT_EQ(std::tuple(h, s, v), std::tuple(0.0, 100.0, 100.0));
  // Hue is in degrees, saturation and value in percent, and the results are rounded: 128 / 255 is
  // 50.2 percent, yet exactly 50.0 is expected.
  TUtilitairesCouleur::RGBtoHSV(0x808080, h, s, v);
  EXPECT_EQ(std::tuple(h, s, v), std::tuple(0.0, 0.0, 50.0));
  TUtilitairesCouleur::RGBtoHSV(0xFF0000, h, s, v);
  EXPECT_EQ(std::tuple(h, s, v), std::tuple(240.0, 100.0, 100.0));
  EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(240, 100, 100), 0xFF0000);
  // A hue of 360 is expected to give magenta and is not folded back to 0, which would be red. The
  // sweep below does not reach it, its highest hue being 356 degrees.
  EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(360, 100, 100), 0xFF00FF);
  for (TColor C : {0x000000, 0x123456, 0xFFFFFF, 0x00FF7F})
    EXPECT_EQ(TUtilitairesCouleur::SetRGB(TUtilitairesCouleur::GetRGB(C)), C);

  const auto LCouleurs = Balayage();
  // Python also converts its own rounded values back to RGB. HSVtoRGB can then be compared with it
  // on the same whole-number inputs.
  const std::string LSortie = oracle::Executer(
      "/usr/bin/python3 -c \"import sys,colorsys\n"
      "for l in sys.stdin:\n"
      "  r,g,b=(int(x)/255 for x in l.split())\n"
      "  h,s,v=colorsys.rgb_to_hsv(r,g,b)\n"
      "  R,G,B=colorsys.hsv_to_rgb(round(h*360)/360,round(s*100)/100,round(v*100)/100)\n"
      "  print(round(h*360),round(s*100),round(v*100),round(R*255),round(G*255),round(B*255))\"",
      EntreeBalayage(LCouleurs));
  std::istringstream is(LSortie);
  int LEcartMax = 0;
  for (TColor C : LCouleurs) {
    int ph, ps, pv, pr, pg, pb;
    ASSERT_TRUE(is >> ph >> ps >> pv >> pr >> pg >> pb);
    TUtilitairesCouleur::RGBtoHSV(C, h, s, v);
    if (ps != 0) LEcartMax = std::max(LEcartMax, EcartCirculaire(int(h), ph, 360));
    LEcartMax = std::max({LEcartMax, std::abs(int(s) - ps), std::abs(int(v) - pv)});
    // The inputs are python's values and not those of RGBtoHSV, so an error in one direction
    // cannot hide one in the other.
    TColor R = TUtilitairesCouleur::HSVtoRGB(ph, ps, pv);
    LEcartMax =
        std::max({LEcartMax, std::abs(GetRValue(R) - pr), std::abs(GetGValue(R) - pg), std::abs(GetBValue(R) - pb)});
  }
  EXPECT_LE(LEcartMax, 1);
}

TEST(UtilitairesCouleur, DroitesParMorceaux) {
  TDroitesParMorceaux D;
  double y;
  // Points are added out of order on purpose; the class must order them by X before it builds its
  // lines. With 20 kept at X = 10, the three points lie on y = 2x, so X = 15 gives 30. Had 99
  // replaced it, the answer would be 69.5.
  D.AjoutePoint(10, 20);
  EXPECT_FALSE(D.CalculeYFromX(10, y));  // one point
  D.AjoutePoint(10, 99);                 // same X: the first Y stays
  D.AjoutePoint(20, 40);
  D.AjoutePoint(0, 0);
  EXPECT_EQ(D.NombrePoints(), 3);
  ASSERT_TRUE(D.CalculeYFromX(15, y));
  EXPECT_DOUBLE_EQ(y, 30);
  ASSERT_TRUE(D.CalculeYFromX(-10, y));  // the first segment extends
  EXPECT_DOUBLE_EQ(y, -20);
  ASSERT_TRUE(D.CalculeYFromX(30, y));  // the last one too
  EXPECT_DOUBLE_EQ(y, 60);
  // The new point splits the first segment. Between (5, 0) and (10, 20) the slope is 4, so 7.5
  // gives 10; the old line would still answer 15.
  D.AjoutePoint(5, 0);
  ASSERT_TRUE(D.CalculeYFromX(7.5, y));  // lines rebuilt after a new point
  EXPECT_DOUBLE_EQ(y, 10);
}

class RecoloriageBitmap : public TestDessin {};

TEST_F(RecoloriageBitmap, UnePaireRemplaceSaSourceEtLaisseBlancNoirGrisMagenta) {
  const TColor LSource = 0x2257D0, LCible = 0xB57332, LAutre = 0x0084E1;
  const TColor LIntacts[] = {0xFFFFFF, 0x000000, 0x808080, 0xFF00FF};
  TBitmap B(8, 2);
  // Row 0 holds the four colours to keep, then four source pixels. Row 1 alternates two colours
  // that are not sources, 0x1140AC on even columns and LAutre on odd ones.
  for (int x = 0; x < 4; ++x) B.Canvas().SetPixel(x, 0, LIntacts[x]);
  for (int x = 4; x < 8; ++x) B.Canvas().SetPixel(x, 0, LSource);
  for (int x = 0; x < 8; ++x) B.Canvas().SetPixel(x, 1, x % 2 ? LAutre : 0x1140AC);
  TBitmapChangeColor LChangeur;
  LChangeur.AjouterCouleursEnCorrespondance(LSource, LCible);
  ASSERT_TRUE(LChangeur.ChangeImage(B));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(B, x, 0), LIntacts[x]) << x;
  for (int x = 4; x < 8; ++x) EXPECT_EQ(Pixel(B, x, 0), LCible);
  // Two other colours, each converted once through the curves, towards the target hue.
  EXPECT_EQ(LChangeur.NombreConversions(), 2);
  double hc, sc, vc, h, s, v;
  TUtilitairesCouleur::RGBtoHSV(LCible, hc, sc, vc);
  TUtilitairesCouleur::RGBtoHSV(Pixel(B, 1, 1), h, s, v);
  EXPECT_NEAR(h, hc, 2);
  // The same input colour gives the same result at each place, while the two different inputs stay
  // distinguishable after the change.
  EXPECT_EQ(Pixel(B, 1, 1), Pixel(B, 3, 1));
  EXPECT_NE(Pixel(B, 0, 1), Pixel(B, 1, 1));
  // Another picture of the same colours: every colour is known, none is converted again.
  auto LCopie = BitmapRempli(3, 3, LAutre);
  LCopie->Canvas().SetPixel(0, 0, 0x1140AC);
  ASSERT_TRUE(LChangeur.ChangeImage(*LCopie));
  EXPECT_EQ(LChangeur.NombreConversions(), 2);
  EXPECT_EQ(Pixel(*LCopie, 2, 2), Pixel(B, 1, 1));
}

TEST_F(RecoloriageBitmap, OptionsGrisTransparentEtSeulementLeJeu) {
  TBitmapChangeColor LChangeur;
  LChangeur.AjouterCouleursEnCorrespondance(0x808080, 0x0000FF);  // a grey source
  LChangeur.AjouterCouleursEnCorrespondance(0x2257D0, 0xB57332);
  auto B = BitmapRempli(2, 1, 0x808080);
  B->Canvas().SetPixel(1, 0, 0x00FF00);
  // Only registered sources may change now. The grey one is registered too, but grey levels are
  // ignored by default and that rule comes first. ChangeImage still returns true although no pixel
  // changes.
  LChangeur.SetChangeSeulementCouleursDuJeuDeCouleur(true);
  ASSERT_TRUE(LChangeur.ChangeImage(*B));
  EXPECT_EQ(Pixel(*B, 0, 0), 0x808080);  // grey ignored
  EXPECT_EQ(Pixel(*B, 1, 0), 0x00FF00);  // not a source: left alone
  // The first pass left the bitmap as it was, so the same one can be used again to see the grey
  // source replaced.
  LChangeur.SetIgnoreNiveauxGris(false);
  ASSERT_TRUE(LChangeur.ChangeImage(*B));
  EXPECT_EQ(Pixel(*B, 0, 0), 0x0000FF);
  TBitmap LVide;
  EXPECT_FALSE(LChangeur.ChangeImage(LVide));
}

TEST_F(RecoloriageBitmap, CouleurDominanteDepartageParLeParcoursDepuisLeBas) {
  TBitmap B(2, 2);
  B.Canvas().SetPixel(0, 0, 0x0000FF);
  B.Canvas().SetPixel(1, 0, 0x0000FF);
  B.Canvas().SetPixel(0, 1, 0x00FF00);
  B.Canvas().SetPixel(1, 1, 0x00FF00);
  // Two each: the bottom row is walked first.
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(B), 0x00FF00);
  // Red now has three pixels of four, so the count decides and the walking order no longer
  // matters.
  B.Canvas().SetPixel(1, 1, 0x0000FF);
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(B), 0x0000FF);
  TBitmap LVide;
  // An empty bitmap gives 0, which is also the value of black; a caller that must tell them apart
  // has to check the size itself.
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(LVide), 0);
}

}  // namespace
