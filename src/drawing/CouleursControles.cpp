/*
 * Answers which colour to paint for a role, a state or a named set. The role functions return a
 * grey of the neutral scale, a fixed value or a system colour, so a caller should ask again at
 * each paint rather than keep the answer across a theme change. The two catalogues are built on
 * first call and handed out by constant reference; the naming function at the end goes the other
 * way, from a value back to a set and shade. The one thing that changes here is a counter of look
 * changes, merged with the theme into a single number that caches can compare.
 */
#include "CouleursControles.h"

#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"

namespace {

inline constexpr TChaineRessource SJeuFramboise{u"Framboise"};
inline constexpr TChaineRessource SJeuFraise{u"Fraise"};
inline constexpr TChaineRessource SJeuCitrouille{u"Citrouille"};
inline constexpr TChaineRessource SJeuMandarine{u"Mandarine"};
inline constexpr TChaineRessource SJeuMure{u"Mûre"};
inline constexpr TChaineRessource SJeuLavande{u"Lavande"};
inline constexpr TChaineRessource SJeuPrune{u"Prune"};
inline constexpr TChaineRessource SJeuBleu{u"Bleu"};
inline constexpr TChaineRessource SJeuBleuOcean{u"Bleu océan"};
inline constexpr TChaineRessource SJeuBleuCanard{u"Bleu canard"};
inline constexpr TChaineRessource SJeuEmeraude{u"Emeraude"};
inline constexpr TChaineRessource SJeuFeuille{u"Feuille"};
inline constexpr TChaineRessource SJeuTaupe{u"Taupe"};
inline constexpr TChaineRessource SJeuChocolat{u"Chocolat"};
inline constexpr TChaineRessource SJeuRQT{u"RQT"};
inline constexpr TChaineRessource SJeuContrasteBordeaux{u"Bordeaux"};
inline constexpr TChaineRessource SJeuContrasteVert{u"Vert"};
inline constexpr TChaineRessource SJeuContrasteBleu{u"Bleu"};
inline constexpr TChaineRessource SJeuContrasteTurquoise{u"Turquoise"};
inline constexpr TChaineRessource SJeuContrasteJaune{u"Jaune"};
inline constexpr TChaineRessource SJeuContrasteViolet{u"Violet"};

// n must lie in 0..8: the index is not checked, and a negative value becomes a huge one once cast
// to size_t.
TColor Gris(int n) { return CouleursNeutres[static_cast<size_t>(n)]; }

}  // namespace

// The light shade is also the answer for a value outside the enumeration, since the final return
// serves both cases. CouleurSombre has no flag and must be read directly.
TColor TJeuxCouleurs::GetCouleur(TypeEnumFlagCouleurs AFlag) const {
  switch (AFlag) {
    case fcMoyen:
      return CouleurMoyen;
    case fcFoncee:
      return CouleurFoncee;
    case fcClaire:
      break;
  }
  return CouleurClaire;
}

// Each row gives the light, medium, dark and darkest shades, then the name. Red sits in the low
// byte, so 0x5F33B9 is red B9, green 33, blue 5F. NEUTRE must stay first because CIndexJeuNeutre
// is 0, and the row order decides which set NomCouleurJeuxCouleurs names when two share a shade.
const std::array<TJeuxCouleurs, CNombreJeuxCouleursStandard>& JeuxCouleursStandard() {
  // The translatable names are loaded once, at the first use of the catalogue.
  static const std::array<TJeuxCouleurs, CNombreJeuxCouleursStandard> LJeux = {{
      {0xE2E2E2, 0xDCDBD9, 0x776E6B, 0x4B4B4B, u"NEUTRE"},
      {0xC7C7C7, 0xB3B3B3, 0x737373, 0x555555, u"GRIS"},
      {0xDBD5ED, 0xCDC2F8, 0x5F33B9, 0x421C91, ChargerRessource(SJeuFramboise)},
      {0xD9D7F1, 0xB9B5FF, 0x443BC2, 0x282097, ChargerRessource(SJeuFraise)},
      {0xCCD7EE, 0x9DB9FA, 0x2257D0, 0x1140AC, ChargerRessource(SJeuCitrouille)},
      {0xBDDBF1, 0x80CAFF, 0x0084E1, 0x0361B9, ChargerRessource(SJeuMandarine)},
      {0xE3D7EA, 0xD8C1E4, 0x7F449D, 0x4E176B, ChargerRessource(SJeuMure)},
      {0xEEDFE9, 0xF7C5DC, 0xA35588, 0x88326A, ChargerRessource(SJeuLavande)},
      {0xEDD9DC, 0xF6BAC8, 0xB15C70, 0x8C3549, ChargerRessource(SJeuPrune)},
      {0xF2E5DA, 0xF9D6B5, 0xB57332, 0x884B11, ChargerRessource(SJeuBleu)},
      {0xF2E5DA, 0xF0E0AA, 0xA68102, 0x795F04, ChargerRessource(SJeuBleuOcean)},
      {0xE9E9D4, 0xDCDE9E, 0x868715, 0x656609, ChargerRessource(SJeuBleuCanard)},
      {0xDAE9D1, 0xC6E5A1, 0x6A9B0A, 0x547C05, ChargerRessource(SJeuEmeraude)},
      {0xC8E4DB, 0x93E8CD, 0x009A69, 0x047A54, ChargerRessource(SJeuFeuille)},
      {0xDDDAE4, 0xC2BECC, 0x797387, 0x60596F, ChargerRessource(SJeuTaupe)},
      {0xCDDCE2, 0x95CBDE, 0x337A93, 0x21637A, ChargerRessource(SJeuChocolat)},
      {0x279FD3, 0x338EB5, 0x0D5C7A, 0x0D5C7A, ChargerRessource(SJeuRQT)},
  }};
  return LJeux;
}

// Keep as many rows as CNombreJeuxCouleursContrastes: with fewer, the remaining entries would
// silently be black sets without a name, while one too many does not compile.
const std::array<TJeuxCouleurs, CNombreJeuxCouleursContrastes>& JeuxCouleursContrastes() {
  static const std::array<TJeuxCouleurs, CNombreJeuxCouleursContrastes> LJeux = {{
      {0xDBD5ED, 0x5F33B9, 0x412272, 0x271646, ChargerRessource(SJeuContrasteBordeaux)},
      {0xE1EFCA, 0x558600, 0x345700, 0x253E00, ChargerRessource(SJeuContrasteVert)},
      {0xFCE7C7, 0xD5780E, 0x7B4B00, 0x543300, ChargerRessource(SJeuContrasteBleu)},
      {0xECEBB4, 0x888408, 0x504E0B, 0x322F06, ChargerRessource(SJeuContrasteTurquoise)},
      {0x9CD8FF, 0x0099FF, 0x002E4D, 0x001929, ChargerRessource(SJeuContrasteJaune)},
      {0xFFDBEB, 0xC75E93, 0x7F1B4A, 0x5D1337, ChargerRessource(SJeuContrasteViolet)},
  }};
  return LJeux;
}

bool EstModeSombre() { return OptionsLibrairies().GestionThemesVCL.ModeSombre; }

namespace {
uint64_t& CompteurApparence() {
  static uint64_t LCompteur = 0;
  return LCompteur;
}
}  // namespace

void SignalerChangementApparence() { ++CompteurApparence(); }
// The theme takes bit 0 and the count the bits above it, so either change alone gives a different
// number: after three signals the answer is 6 in the light theme and 7 in the dark one. Compare it
// for equality only.
uint64_t EtatApparence() { return (CompteurApparence() << 1) | (EstModeSombre() ? 1u : 0u); }

TColor CouleurReliefClair() { return EstModeSombre() ? Gris(8) : clBtnHighlight; }
TColor CouleurReliefSombre() { return EstModeSombre() ? 0x262626 : clBtnShadow; }
TColor CouleurCadreFenetre() { return EstModeSombre() ? Gris(7) : clWindowFrame; }
// Hovering moves the grip away from the background in both themes: darker in the light one (grey 5
// to 8), lighter in the dark one (grey 7 to 5).
TColor CouleurPoigneeSeparateur(bool ASurvol) {
  if (EstModeSombre()) return ASurvol ? Gris(5) : Gris(7);
  return ASurvol ? Gris(8) : CouleurCadreSkin();
}

// The flag means inactive here, whereas the two functions below take an active flag; passing the
// same boolean to all three inverts one of them.
TColor CouleurFondSelonEtat(bool AInactif) {
  if (EstModeSombre()) return AInactif ? Gris(7) : 0x000000;
  return AInactif ? Gris(2) : 0xFFFFFF;
}

TColor CouleurTexteSelonEtat(bool AActif) {
  if (EstModeSombre()) return AActif ? 0xFFFFFF : 0x808080;
  return AActif ? clWindowText : Gris(7);
}

TColor CouleurNeutreSelonEtat(bool AActif) {
  if (EstModeSombre()) return AActif ? 0xFFFFFF : Gris(7);
  return AActif ? Gris(8) : Gris(5);
}

// AClair asks for the pale variant whatever the theme, for instance on a dark surface in the light
// theme. Passing false does not force the deep variant, because the dark theme selects the pale
// one anyway. The orange, red, green and blue below follow the same rule.
TColor CouleurGrisee(bool AClair) { return (AClair || EstModeSombre()) ? Gris(4) : Gris(7); }
// The light theme's orange is an amber dark enough for a pictogram on white (3:1).
TColor CouleurOrange(bool AClair) { return (AClair || EstModeSombre()) ? 0x507FFF : 0x0081C7; }
TColor CouleurOrangeTexte() { return EstModeSombre() ? 0x00A5FF : 0x005AB2; }
TColor CouleurRougeErreur(bool AClair) { return (AClair || EstModeSombre()) ? 0x918BF5 : 0x1E00DC; }
TColor CouleurVerte(bool AClair) { return (AClair || EstModeSombre()) ? 0xC0DCC0 : 0x008000; }
TColor CouleurBleue(bool AClair) { return (AClair || EstModeSombre()) ? 0xFACE87 : 0xFF0000; }
TColor CouleurLien() { return EstModeSombre() ? 0xEF8958 : 0xD25214; }
TColor CouleurTexteSecondaire() { return EstModeSombre() ? Gris(1) : Gris(7); }
TColor CouleurCadreSkin() { return EstModeSombre() ? 0xFFFFFF : Gris(5); }
TColor CouleurTexteFenetre() { return EstModeSombre() ? 0xFFFFFF : 0x000000; }
TColor CouleurFondFenetre() { return EstModeSombre() ? 0x000000 : 0xFFFFFF; }
TColor CouleurFondClair() { return EstModeSombre() ? Gris(7) : 0xFFFFFF; }
TColor CouleurFondPanneau() { return EstModeSombre() ? Gris(8) : Gris(3); }
TColor CouleurFondSkin() { return EstModeSombre() ? 0x000000 : Gris(0); }
// A system colour is returned as it stands, not as red, green and blue values, so resolve it with
// ColorToRGB before reading its channels.
TColor CouleurSelection() { return clHighlight; }
TColor CouleurTexteSelection() { return clHighlightText; }
TColor CouleurFondMenu() { return clMenu; }
TColor CouleurFondDesactive() { return 0xEFEFEF; }

// The index is the group's start plus the rank: a non-editable cell with gdAlternate2 reads entry
// 0 + 1 = 1, and an editable cell with none of the three rank flags reads entry 4 + 3 = 7.
TColor CouleurSelonEtatDessin(TVaZDrawStates AEtat, const TypeCouleursEtatDessin& ACouleurs) {
  size_t LGroupe = AEtat.Contains(gdNotEditable) ? 0 : 4;
  size_t LRang = 3;
  // The order of the tests sets the priority when several flags are present: alternate 1 wins over
  // alternate 2, and both win over fixed.
  if (AEtat.Contains(gdAlternate1))
    LRang = 0;
  else if (AEtat.Contains(gdAlternate2))
    LRang = 1;
  else if (AEtat.Contains(gdFixed))
    LRang = 2;
  return ACouleurs[LGroupe + LRang];
}

TKVJeuxCouleursArr ListeJeuxCouleurs() {
  const auto& LJeux = JeuxCouleursStandard();
  return TKVJeuxCouleursArr(LJeux.begin(), LJeux.end());
}

// The first match wins, in catalogue order and then from light to darkest. 0xF2E5DA is the light
// shade of both Bleu and Bleu océan, so it is reported under Bleu. The contrasted sets are not
// searched.
String NomCouleurJeuxCouleurs(TColor ACouleur) {
  String LNom;
  for (const TJeuxCouleurs& LJeu : ListeJeuxCouleurs()) {
    const std::pair<TColor, const char16_t*> LTeintes[] = {{LJeu.CouleurClaire, u"Claire"},
                                                           {LJeu.CouleurMoyen, u"Moyen"},
                                                           {LJeu.CouleurFoncee, u"Fonce"},
                                                           {LJeu.CouleurSombre, u"Sombre"}};
    for (const auto& [LValeur, LLibelle] : LTeintes) {
      if (LValeur == ACouleur) {
        LNom = Format(u"[JC%s] %s", LJeu.Nom, LLibelle);
        break;
      }
    }
    // The inner break only leaves the loop over the shades; this one stops the sets, so that a
    // later set cannot replace the name found.
    if (!LNom.empty()) break;
  }
  if (LNom.empty()) {
    // Greys 3, 7 and 8 need no entry, being shades of the NEUTRE set that the first search already
    // finds.
    const std::pair<int, const char16_t*> LGris[] = {
        {0, u"Light"}, {1, u"Legere"}, {2, u"Legere2"}, {4, u"Moyen1"}, {5, u"Moyen2"}};
    for (const auto& [LNumero, LLibelle] : LGris) {
      if (Gris(LNumero) == ACouleur) {
        LNom = Format(u"[JC%s] %s", u"Neutre", LLibelle);
        break;
      }
    }
  }
  return Format(u"%s %s", ColorToString(ACouleur), LNom);
}
