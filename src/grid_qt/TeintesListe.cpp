// The grid's colours (grid_qt/TeintesListe.h): state colours, selection, titles, total lines.
#include "grid_qt/TeintesListe.h"

#include <algorithm>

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
  TypeCouleurTSL t = CouleurVersTSL(ACouleur);
  if (t.Luminosite > HLSMAX / 2) t.Luminosite = static_cast<uint16_t>(HLSMAX - t.Luminosite);
  t.Luminosite = std::min<uint16_t>(t.Luminosite, 90);
  return TSLVersCouleur(t);
}

TVaZDrawStates EtatsDessin(TListRQTDrawState AEtat) {
  TVaZDrawStates r;
  if (AEtat.Contient(TRQTDrawState::gdFixed)) r.Include(gdFixed);
  if (AEtat.Contient(TRQTDrawState::gdAlternate1)) r.Include(gdAlternate1);
  if (AEtat.Contient(TRQTDrawState::gdAlternate2)) r.Include(gdAlternate2);
  if (AEtat.Contient(TRQTDrawState::gdNotEditable)) r.Include(gdNotEditable);
  return r;
}
}  // namespace

void TTeintesListe::AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu) {
  FJeuCouleurs = AJeu;
  const bool LSombre = EstModeSombre();
  TCouleursListe& c = FCouleurs;
  c.Cumul2 = AJeu.CouleurClaire;
  c.Cumul5 = {AJeu.CouleurMoyen, AJeu.CouleurClaire, Gris(5), Gris(4)};
  c.Cumul6 = {AJeu.CouleurFoncee, AJeu.CouleurMoyen, AJeu.CouleurClaire, Gris(5), Gris(4)};
  if (LSombre) {
    // Total lines under the theme's light text: their dark shades.
    c.Cumul2 = NuanceSombre(c.Cumul2);
    for (TColor& k : c.Cumul5) k = NuanceSombre(k);
    for (TColor& k : c.Cumul6) k = NuanceSombre(k);
  }
  c.TotalFonce = {Gris(8), Gris(9), Gris(8), clWhite};
  c.TotalMoyen = {Gris(4), Gris(4), Gris(3), clBlack};
  c.TotalClair = {Gris(4), Gris(4), Gris(3), clBlack};
  c.FondDesactive = Gris(5);
  c.FondOmbre = LSombre ? Gris(6) : Gris(3);
  c.TexteOmbre = LSombre ? Gris(3) : Gris(6);
  c.LibelleCreation = LSombre ? Gris(2) : Gris(8);
  c.FondTitre = LSombre ? AJeu.CouleurSombre : FGrille.FCouleurFond;
  c.TexteTitre = LSombre ? clWhite : AJeu.CouleurFoncee;
  c.Accent = LSombre ? AJeu.CouleurClaire : AJeu.CouleurFoncee;
  c.BoutonCumulSurligne = AJeu.CouleurFoncee;
  c.BoutonCumul = LSombre ? Gris(4) : Gris(9);
  c.Etats = LSombre ? CCouleursEtatsSombre : CCouleursEtatsClair;
  if (FGrille.FSombreApplique != -1) {
    // Once the owner is complete (after the first paint's application), it adjusts every set applied.
    FGrille.FListe->AjusterCouleurs(FJeuCouleurs, c.Etats);
    FGrille.FSombreApplique = LSombre ? 1 : 0;
  }
  FGrille.Invalidate();
}

TColor TTeintesListe::CouleurFondEtat(TListRQTDrawState AEtat) const {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return FGrille.FCouleurSelection;
  return CouleurSelonEtatDessin(EtatsDessin(AEtat), FCouleurs.Etats);
}

TColor TTeintesListe::CouleurTexteEtat(TListRQTDrawState AEtat, TColor ACouleur) const {
  // A selected line writes in the selection's text colour in both themes: no tint reads on its blue and on the
  // dark theme's grey alike.
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return CouleurTexteSelection();
  if (!EstModeSombre()) {
    // Pure red reads badly on white (4:1): the look's own red.
    if (ACouleur == 0x0000FF) return CouleurRougeErreur(false);
    return ACouleur == clNone ? CouleurTexteSelonEtat(true) : ACouleur;
  }
  if (ACouleur == clBlack || ACouleur == clNone || ACouleur == clWindowText) return CouleurTexteSelonEtat(true);
  // Pure red, green and blue read badly on black: the look's own shades.
  if (ACouleur == 0x0000FF) return CouleurRougeErreur(false);
  if (ACouleur == 0x008000) return CouleurVerte(false);
  if (ACouleur == 0xFF0000) return CouleurBleue(false);
  return ACouleur;
}

TColor TTeintesListe::CouleurFondSelection() {
  if (FGrille.FEnEdition) return CouleurSelection();
  // The grid, its panel or a control inside the panel has the focus.
  const QWidget* LFocus = QApplication::focusWidget();
  const QWidget* LPanneau = FGrille.FListe->HotePanneau();
  if (LFocus != nullptr && (LFocus == &FGrille || FGrille.isAncestorOf(LFocus) ||
                            (LPanneau != nullptr && (LFocus == LPanneau || LPanneau->isAncestorOf(LFocus)))))
    return CouleurSelection();
  return Gris(8);
}

TColor TTeintesListe::CouleurFondCumul(TListRQTDrawState AEtat, int32_t ALevel, int32_t ALevelCount) {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return CouleurFondSelection();
  if (ALevelCount == -1) ALevelCount = FGrille.FTailles.GetNombreNiveaux();
  if (!EstCumulColore(ALevel, ALevelCount)) {
    TListRQTDrawState e = AEtat;
    e.Inclure(TRQTDrawState::gdNotEditable);
    return CouleurFondEtat(e);
  }
  if (ALevelCount <= 2) return FCouleurs.Cumul2;
  if (ALevelCount <= 5) return FCouleurs.Cumul5[size_t(std::clamp(ALevel, 1, 4) - 1)];
  return FCouleurs.Cumul6[size_t(std::clamp(ALevel, 1, 5) - 1)];
}

TColor TTeintesListe::CouleurTexteCumul(TListRQTDrawState AEtat, int32_t ALevel, int32_t ALevelCount) {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) return CouleurTexteSelection();
  return CouleurTexteContrastee(CouleurFondCumul(AEtat, ALevel, ALevelCount));
}

void TTeintesListe::CouleursTotal(TListRQTDrawState AEtat, TypeTotalStyle AStyle, TColor& AFond, TColor& ATexte) {
  if (AEtat.Contient(TRQTDrawState::gdSelected)) {
    AFond = FGrille.FCouleurSelection;
    ATexte = CouleurTexteSelection();
    return;
  }
  const std::array<TColor, 4>& t = AStyle == tsDarkTotal
                                       ? FCouleurs.TotalFonce
                                       : (AStyle == tsLightTotal ? FCouleurs.TotalClair : FCouleurs.TotalMoyen);
  AFond = AEtat.Contient(TRQTDrawState::gdAlternate1)   ? t[1]
          : AEtat.Contient(TRQTDrawState::gdAlternate2) ? t[2]
                                                        : t[0];
  ATexte = t[3];
}

TListRQTDrawState TTeintesListe::AjouterEtatAlterne(int32_t ARow, TListRQTDrawState AEtat) const {
  AEtat.Inclure((ARow - FGrille.FTailles.GetFixedRows()) % 2 == 0 ? TRQTDrawState::gdAlternate1
                                                                  : TRQTDrawState::gdAlternate2);
  return AEtat;
}

TColor TTeintesListe::GetCouleurFond() const noexcept { return FGrille.FCouleurFond; }

void TTeintesListe::SetCouleurFond(TColor AValue) noexcept { FGrille.FCouleurFond = AValue; }

TColor TTeintesListe::GetLineColor() const noexcept { return FGrille.FLineColor; }

TColor TTeintesListe::GetCouleurSelection() const noexcept { return FGrille.FCouleurSelection; }

void TTeintesListe::SetEnEdition(bool AValue) noexcept { FGrille.FEnEdition = AValue; }
