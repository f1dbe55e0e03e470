// The grid's colours (state colours, selection, titles, total lines) and the
// measures its painters share (margins, pictogram squares, total-line geometry).
#include <algorithm>
#include <cmath>

#include <QApplication>

#include "drawing/CouleursTSL.h"
#include "drawing/MoteurTexte.h"
#include "grid_qt/OrvikListe.h"

namespace {
// Neutral grey 1 (lightest) to 9 (darkest).
TColor Gris(int32_t ANuance) { return CouleursNeutres[size_t(ANuance - 1)]; }

// A total line's colour in the dark look: its hue and saturation, its lightness mirrored (a light shade
// becomes a dark one) and kept below what white text reads on.
TColor NuanceSombre(TColor ACouleur) {
  // Only the light half is mirrored: a lightness of HLSMAX - 30 becomes 30, while one already in
  // the dark half is just capped at 90.
  TypeCouleurTSL t = CouleurVersTSL(ACouleur);
  if (t.Luminosite > HLSMAX / 2) t.Luminosite = static_cast<uint16_t>(HLSMAX - t.Luminosite);
  t.Luminosite = std::min<uint16_t>(t.Luminosite, 90);
  return TSLVersCouleur(t);
}

// Carries over only the four states that the shared colour function is given here. The selected
// state is not among them: CouleurFondEtat deals with it before calling.
TVaZDrawStates EtatsDessin(TListRQTDrawState AEtat) {
  TVaZDrawStates r;
  if (AEtat.Contient(TRQTDrawState::gdFixed)) r.Include(gdFixed);
  if (AEtat.Contient(TRQTDrawState::gdAlternate1)) r.Include(gdAlternate1);
  if (AEtat.Contient(TRQTDrawState::gdAlternate2)) r.Include(gdAlternate2);
  if (AEtat.Contient(TRQTDrawState::gdNotEditable)) r.Include(gdNotEditable);
  return r;
}
}  // namespace

void TOrvikListe::AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu) {
  FJeuCouleurs = AJeu;
  const bool LSombre = EstModeSombre();
  TCouleursListe& c = FCouleurs;
  c.Cumul2 = AJeu.CouleurClaire;
  // Entries follow the levels, the first one being level 1; CouleurFondCumul indexes them with the
  // level minus 1, so the sizes 4 and 5 must match its clamps.
  c.Cumul5 = {AJeu.CouleurMoyen, AJeu.CouleurClaire, Gris(5), Gris(4)};
  c.Cumul6 = {AJeu.CouleurFoncee, AJeu.CouleurMoyen, AJeu.CouleurClaire, Gris(5), Gris(4)};
  if (LSombre) {
    // Total lines under the theme's light text: their dark shades.
    c.Cumul2 = NuanceSombre(c.Cumul2);
    for (TColor& k : c.Cumul5) k = NuanceSombre(k);
    for (TColor& k : c.Cumul6) k = NuanceSombre(k);
  }
  // Each total style holds its background at rest, its two alternate backgrounds and its text
  // colour, in the order CouleursTotal reads them.
  c.TotalFonce = {Gris(8), Gris(9), Gris(8), clWhite};
  c.TotalMoyen = {Gris(4), Gris(4), Gris(3), clBlack};
  c.TotalClair = {Gris(4), Gris(4), Gris(3), clBlack};
  c.FondDesactive = Gris(5);
  c.FondOmbre = LSombre ? Gris(6) : Gris(3);
  c.TexteOmbre = LSombre ? Gris(3) : Gris(6);
  c.LibelleCreation = LSombre ? Gris(2) : Gris(8);
  c.FondTitre = LSombre ? AJeu.CouleurSombre : FCouleurFond;
  c.TexteTitre = LSombre ? clWhite : AJeu.CouleurFoncee;
  c.Accent = LSombre ? AJeu.CouleurClaire : AJeu.CouleurFoncee;
  c.BoutonCumulSurligne = AJeu.CouleurFoncee;
  c.BoutonCumul = LSombre ? Gris(4) : Gris(9);
  c.Etats = LSombre ? CCouleursEtatsSombre : CCouleursEtatsClair;
  if (FSombreApplique != -1) {
    // Once the owner is complete (after the first paint's application), it adjusts every set applied.
    FListe->AjusterCouleurs(FJeuCouleurs, c.Etats);
    // Remembers for which look the colours were computed: 1 dark, 0 light. While the field is -1
    // this call leaves it alone.
    FSombreApplique = LSombre ? 1 : 0;
  }
  Invalidate();
}

TColor TOrvikListe::CouleurFondEtat(TListRQTDrawState AEtat) const {
  // Reads the stored selection colour, whereas CouleurFondCumul works it out again from the focus
  // on each call.
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return FCouleurSelection;
  return CouleurSelonEtatDessin(EtatsDessin(AEtat), FCouleurs.Etats);
}

TColor TOrvikListe::CouleurTexteEtat(TListRQTDrawState AEtat, TColor ACouleur) const {
  // A selected line writes in the selection's text colour in both themes: no tint reads on its blue and on the
  // dark theme's grey alike.
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return CouleurTexteSelection();
  if (!EstModeSombre()) {
    // Pure red reads badly on white (4:1): the look's own red.
    if (ACouleur == 0x0000FF) return CouleurRougeErreur(false);
    // In the light look clNone means no colour was asked for and gives the state's text colour;
    // other colours pass unchanged.
    return ACouleur == clNone ? CouleurTexteSelonEtat(true) : ACouleur;
  }
  // Black, no colour and the system text colour would not show on a dark background, so all three
  // give the state's text colour.
  if (ACouleur == clBlack || ACouleur == clNone || ACouleur == clWindowText) return CouleurTexteSelonEtat(true);
  // Pure red, green and blue read badly on black: the look's own shades.
  if (ACouleur == 0x0000FF) return CouleurRougeErreur(false);
  // Colours are written blue, green, red from the high byte down, so 0x0000FF is red and 0xFF0000
  // blue.
  if (ACouleur == 0x008000) return CouleurVerte(false);
  if (ACouleur == 0xFF0000) return CouleurBleue(false);
  return ACouleur;
}

TColor TOrvikListe::CouleurFondSelection() {
  // Editing counts as having the focus, whichever widget holds it.
  if (FEnEdition) return CouleurSelection();
  // The grid, its panel or a control inside the panel has the focus.
  const QWidget* LFocus = QApplication::focusWidget();
  // The panel may be null, so the test below checks it before each use. When no widget of the
  // application has the focus, the grey is returned.
  const QWidget* LPanneau = FListe->HotePanneau();
  if (LFocus != nullptr && (LFocus == this || isAncestorOf(LFocus) ||
                            (LPanneau != nullptr && (LFocus == LPanneau || LPanneau->isAncestorOf(LFocus)))))
    return CouleurSelection();
  return Gris(8);
}

TColor TOrvikListe::CouleurFondCumul(TListRQTDrawState AEtat, int32_t ALevel, int32_t ALevelCount) {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return CouleurFondSelection();
  // -1 asks for the grid's own number of levels.
  if (ALevelCount == -1) ALevelCount = FNombreNiveaux;
  // A total line that takes no level colour is painted like an ordinary row that cannot be edited,
  // its alternate state kept.
  if (!EstCumulColore(ALevel, ALevelCount)) {
    TListRQTDrawState e = AEtat;
    e.Inclure(TRQTDrawState::gdNotEditable);
    return CouleurFondEtat(e);
  }
  if (ALevelCount <= 2) return FCouleurs.Cumul2;
  // Levels beyond the palette share its last colour: with 5 levels, levels 4 and 5 both read index
  // 3. With 7 levels the larger palette is used, and levels 5 to 7 read index 4.
  if (ALevelCount <= 5) return FCouleurs.Cumul5[size_t(std::clamp(ALevel, 1, 4) - 1)];
  return FCouleurs.Cumul6[size_t(std::clamp(ALevel, 1, 5) - 1)];
}

TColor TOrvikListe::CouleurTexteCumul(TListRQTDrawState AEtat, int32_t ALevel, int32_t ALevelCount) {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return CouleurTexteSelection();
  // Derived from the background really painted, so the text follows a change of colour set or look
  // by itself.
  return CouleurTexteContrastee(CouleurFondCumul(AEtat, ALevel, ALevelCount));
}

void TOrvikListe::CouleursTotal(TListRQTDrawState AEtat, TypeTotalStyle AStyle, TColor& AFond, TColor& ATexte) {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) {
    AFond = FCouleurSelection;
    ATexte = CouleurTexteSelection();
    return;
  }
  // A style that is neither dark nor light takes the medium colours.
  const std::array<TColor, 4>& t = AStyle == tsDarkTotal
                                       ? FCouleurs.TotalFonce
                                       : (AStyle == tsLightTotal ? FCouleurs.TotalClair : FCouleurs.TotalMoyen);
  AFond = AEtat.Contient(TRQTDrawState::gdAlternate1)   ? t[1]
          : AEtat.Contient(TRQTDrawState::gdAlternate2) ? t[2]
                                                        : t[0];
  ATexte = t[3];
}

TListRQTDrawState TOrvikListe::AjouterEtatAlterne(int32_t ARow, TListRQTDrawState AEtat) const {
  // Parity is counted from the first data row, so that row is alternate 1 however many fixed rows
  // there are: with 2 fixed rows, row 2 gives 0 and row 3 gives 1.
  AEtat.Inclure((ARow - FFixedRows) % 2 == 0 ? TRQTDrawState::gdAlternate1 : TRQTDrawState::gdAlternate2);
  return AEtat;
}

// ---------------------------------------------------------------------------
// Measures

int32_t TOrvikListe::ZoomerAuDPI(int32_t N) const {
  // Scales a length given for 96 dots per inch: 10 at 144 with a zoom of 1.2 gives 10 x 1.5 x 1.2
  // = 18.
  return static_cast<int32_t>(std::lround(N * GetCurrentPPI() / 96.0 * FZoom.GetFacteurZoom()));
}

// Applies the zoom alone, without the screen density: 10 at a zoom of 1.2 gives 12.
int32_t TOrvikListe::Zoomer(int32_t N) const { return static_cast<int32_t>(std::lround(N * FZoom.GetFacteurZoom())); }

TRect TOrvikListe::RectPicto(const TRect& ARect, int32_t AGenre) const {
  const int32_t k = AGenre == 1 ? 2 : (AGenre == 2 ? 3 : (AGenre == 3 ? 4 : 1));
  const int32_t m = ZoomerAuDPI(k);
  // The side comes from the default row height and not from ARect, so pictograms keep their size
  // in taller rows. With a height of 24 and a margin of 2 the square is 20 wide and starts 2 below
  // the top; the side never goes below 0.
  const int32_t c = std::max(FDefaultRowHeight - 2 * m, 0);
  return TRect(ARect.Left, ARect.Top + m, ARect.Left + c, ARect.Top + m + c);
}

int32_t TOrvikListe::LargeurCellulePictos(const TypeInfosCell& AInfos) const {
  // An empty rectangle is enough, as the width does not depend on it.
  const int32_t LCote = RectPicto(TRect(), 1).Width();
  const auto n = static_cast<int32_t>(AInfos.GetLeftPictures().size() + AInfos.GetRightPictures().size() +
                                      AInfos.GetCenterPictures().size());
  if (n == 0) return 0;
  // One margin before each picture and one after the last: 3 squares of 20 with margins of 4 take
  // 60 + 16 = 76.
  return n * LCote + (n + 1) * MargeImage();
}

int32_t TOrvikListe::HauteurAvecMarges(int32_t H) const {
  // A height under two lines gets one margin in all, a greater one gets a margin above and below:
  // with characters 16 high and a margin of 4, 20 becomes 24 and 32 becomes 40.
  return H < 2 * FTailleCaractere.cy ? H + MargeTexte() : H + 2 * MargeTexte();
}

int32_t TOrvikListe::HauteurTexte(int32_t ALargeur, const String& ATexte) {
  FZoom.AnnulerZoom();
  // HauteurAvecMarges below relies on the character height measured here.
  MesurerCaractere();
  TCanvas& C = *GetCanvasDessin();
  // Kept to at least 1, so that a column narrower than its margins still gives a valid width to
  // wrap in.
  TRect R(0, 0, std::max(ALargeur - 2 * MargeTexte(), 1), 0);
  // DT_CALCRECT draws nothing and only extends R to the wrapped text; DT_NOPREFIX keeps an
  // ampersand as a character.
  C.DrawText(ATexte, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max(FDefaultRowHeight, HauteurAvecMarges(R.Height()));
}

// ---------------------------------------------------------------------------
// Total-line geometry

int32_t TOrvikListe::TailleBoutonDeploiement(bool APetit) const {
  // Two thirds of the character height, rounded down: 16 gives 10, and 9 for the small button.
  const int32_t t = 2 * FTailleCaractere.cy / 3;
  return APetit ? t - 1 : t;
}

int32_t TOrvikListe::GetIndentationCumul(const TypeInfoCumul& AInfos, bool AAvecMarge) {
  int32_t r = AAvecMarge ? MargeTexte() : 0;
  const int32_t LCar = FTailleCaractere.cx;
  // Columns scrolled out on the left add nothing to the indentation; fixed ones always count.
  auto Montree = [this](int32_t i) { return i < FFixedCols || (i >= GetLeftCol()); };
  if (AInfos.CustomColIndex < 0) {
    if (AInfos.DessinCumul == dcLigne || AInfos.DessinCumul == dcLigneCustom || AInfos.DessinCumul == dcTitre) {
      // These lines indent by two characters per level after the first: level 3 with characters 7
      // wide adds 28.
      if (AAvecMarge) r += 2 * LCar * std::max(AInfos.GetLevel() - 1, 0);
    } else {
      // Other lines start under the column of their level: level 3 adds the widths of columns 0
      // and 1, if shown.
      for (int32_t i = 0; i + 1 < AInfos.GetLevel(); ++i)
        if (Montree(i)) r += GetColWidths(i) + FListLineWidth;
    }
  } else {
    // A line tied to a column starts at that column, plus the step of its level reduced by
    // CustomIndentNegatif and never negative.
    if (AAvecMarge) r += 2 * LCar * std::max(AInfos.GetLevel() - AInfos.CustomIndentNegatif - 1, 0);
    for (int32_t i = 0; i < AInfos.CustomColIndex; ++i)
      if (Montree(i)) r += GetColWidths(i) + FListLineWidth;
  }
  return r;
}

int32_t TOrvikListe::GetDecalageTexteCumul(const TypeInfoCumul& AInfos) {
  // A title line reserves no room for an expand button, so its text starts right at the
  // indentation.
  if (AInfos.DessinCumul == dcTitre) return GetIndentationCumul(AInfos, true);
  return GetIndentationCumul(AInfos, true) + TailleBoutonDeploiement(false) + MargeTexte();
}

int32_t TOrvikListe::PositionBoutonCumul(const TypeInfoCumul& AInfos, int32_t AIndex) {
  // With the text at 40, buttons 20 wide and gaps of 4, the buttons start at 40, 64 and 88.
  return GetDecalageTexteCumul(AInfos) + AIndex * (LargeurBoutonCumul() + EcartImages());
}

int32_t TOrvikListe::FinBoutonsCumul(const TypeInfoCumul& AInfos) {
  const auto n = static_cast<int32_t>(AInfos.BoutonsCumul.size());
  if (n == 0) return GetDecalageTexteCumul(AInfos);
  // The gap after the last button is not counted; without buttons the end is the start of the
  // text.
  return PositionBoutonCumul(AInfos, n - 1) + LargeurBoutonCumul();
}

int32_t TOrvikListe::BoutonCumulEnX(const TypeInfoCumul& AInfos, int32_t X) {
  for (int32_t i = 0; i < static_cast<int32_t>(AInfos.BoutonsCumul.size()); ++i) {
    const int32_t g = PositionBoutonCumul(AInfos, i);
    // The right edge is excluded, so an x in the gap between two buttons hits neither and gives
    // -1.
    if (X >= g && X < g + LargeurBoutonCumul()) return i;
  }
  return -1;
}

bool TOrvikListe::SurBoutonDeploiement(const TypeInfoCumul& AInfos, int32_t X) {
  // The zone runs up to the text, so the margin after the expand button also reacts.
  return X >= GetIndentationCumul(AInfos, true) && X <= GetDecalageTexteCumul(AInfos);
}
