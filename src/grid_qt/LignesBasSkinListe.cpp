// The list panel's own surface: the mouse and hints it hands to its fixed
// parts (PartiesFixesListe.h); the hints of the grid's cells; its developer
// tools.
#include "SkinListe.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "controls/Curseurs.h"
#include "drawing/Bulle.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/UtilitairesControles.h"

inline constexpr TChaineRessource SHintRedimensionnerColonne{
    u"Double-cliquer pour redimensionner automatiquement la colonne"};

// --- The fixed parts (grid_qt/PartiesFixesListe.h)

void TKVCustomSkinListe::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  // The second press of a double click leaves the focus where it is; only a single press gives it
  // to the grid, and only while the grid is visible. The inherited handler runs just when the
  // fixed parts did not take the press.
  const bool LDouble = AShift.Contains(TShiftStateItem::ssDouble);
  if (!LDouble && FGrille->isVisible()) FGrille->setFocus(Qt::MouseFocusReason);
  if (FPartiesFixes.SourisEnfoncee(AButton, LDouble, X, Y)) return;
  TKVCustomSkinPanel::MouseDown(AButton, AShift, X, Y);
}

void TKVCustomSkinListe::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  if (FPartiesFixes.SourisDeplacee(X, Y)) return;
  TKVCustomSkinPanel::MouseMove(AShift, X, Y);
}

void TKVCustomSkinListe::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  // Unlike the press and the move, a release goes to both the fixed parts and the inherited
  // handler, so neither is left believing that a button is still down.
  FPartiesFixes.SourisRelachee(AButton, X, Y);
  TKVCustomSkinPanel::MouseUp(AButton, AShift, X, Y);
}

bool TKVCustomSkinListe::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  // The inherited answer is not used as the result: the fixed parts may still change the text, so
  // the return value and the 400 delay are decided from ABulle once both have had their turn.
  TKVCustomSkinPanel::DonnerBulle(APosition, ABulle, AParametres);
  FPartiesFixes.Bulle(APosition, ABulle);
  AParametres.DelaiReaffichage = ABulle.empty() ? 0 : 400;
  return !ABulle.empty();
}

// --- Hints of the grid's cells

bool TKVCustomSkinListe::HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) {
  // An empty answer leaves the cell to its host's own hint (subclasses ask this first).
  AHint = TexteHintCellule(ACol, ARow);
  return !AHint.empty();
}

// Gathers a text from the first source that has one (SurAccederHint, the total line or the cell's
// information, then what the painters draw) and returns it only when it is forced or does not fit
// the cell. Coordinates outside the grid give an empty string, as does a text that is blank once
// its HTML marker is removed.
String TKVCustomSkinListe::TexteHintCellule(int32_t ACol, int32_t ARow) {
  TOrvikListe& G = *FGrille;
  if (ACol < 0 || ARow < 0 || ACol >= G.Tailles().GetColCount() || ARow >= G.Tailles().GetRowCount()) return String();
  const int32_t F = G.Tailles().GetFixedRows();
  // With AvecCreation the last fixed row is the creation row, not a title. It passes the title
  // branch and then leaves with no hint: with F = 2, row 1 gives LLigne = 1 - 2 + 1 = 0, which is
  // below 1.
  const bool LCreation = G.Tailles().GetRQTOptions().Contient(AvecCreation) && ARow == F - 1;
  const TCtrlColors LCouleurs;
  if (ARow < F && !LCreation) {
    // A title: over a column edge, how to fit the column; else the screen's or the column's hint.
    if (G.Tailles().GetOptions().Contient(goColSizing) && G.cursor().shape() == Qt::SplitHCursor)
      return G.Export().EnvelopperHint(ChargerRessource(SHintRedimensionnerColonne), LCouleurs, {});
    if (!FShowHintTitre) return String();
    String h = OnHintTitre ? OnHintTitre(this, ACol, ARow) : String();
    if (h.empty())
      if (TAbstractInfoColonne* c = G.TablesColonnes().ColonneAffichee(ACol)) h = c->HintCelluleTitre();
    return G.Export().EnvelopperHint(h, LCouleurs, {});
  }
  const int32_t LLigne = ARow - F + 1;
  if (LLigne < 1) return String();
  TAbstractInfoColonne* LColonne = G.TablesColonnes().ColonneAffichee(ACol);
  const String LNom = LColonne != nullptr ? LColonne->Nom : G.TablesColonnes().GetNomColonneAffichee(ACol + 1);
  const TRect R = G.CellRect(ACol, ARow, false);
  int32_t LDisponible = R.Width() - G.Mesures().MargeTexte();
  int32_t LSupplement = 0;
  bool LForce = false;
  String LHint;
  if (SurAccederHint) LHint = SurAccederHint(this, ACol + 1, LLigne, LNom, LSupplement);
  const TRef<IInterfaceurListe>& I = G.GetInterfaceur();
  // Skipped when SurAccederHint already gave a text. A total line whose level equals its maximum
  // is handled by the second branch, like an ordinary cell.
  if (LHint.empty() && I && I->GetIndexTri() != nullptr) {
    TypeInfoCumul LCumul;
    TypeInfosCell LInfos;
    if (G.InfosCumul(ACol, ARow, LCumul, LInfos) && LCumul.GetLevel() != LCumul.GetLevelMax()) {
      // A total line: its text starts at the line's offset.
      LHint = LCumul.Texte;
      const int32_t LDecalage = G.Mesures().GetDecalageTexteCumul(LCumul);
      // The text of these two kinds runs across the columns, so the room is counted from the
      // line's offset to the grid's horizontal extent instead of the width of the one cell.
      if (LCumul.DessinCumul == dcLigne || LCumul.DessinCumul == dcTitre) {
        TDrawInfoListe D;
        G.CalcDrawInfo(D);
        LDisponible = D.HorzExtent - LDecalage - G.Mesures().MargeTexte();
      } else if (LDecalage < R.Width()) {
        LDisponible = R.Width() - LDecalage - G.Mesures().MargeTexte();
      }
    } else if (G.InfosCellule(ACol, ARow, R, LInfos)) {
      LHint = LInfos.ToHint();
      // The pictures share the cell with the text, so their width is added to the text's in the
      // plain text test further down.
      if (!LHint.empty()) LSupplement = G.Mesures().LargeurCellulePictos(LInfos);
    }
  }
  // The screen is asked before the painters' text is measured; that measure can only turn LForce
  // on, so a forced hint stays forced.
  if (SurForcerHint) LForce = SurForcerHint(this, LLigne, LNom);
  if (LHint.empty()) {
    // What the painters draw, and whether it fits.
    int32_t LLargeur = 0;
    LHint = G.Export().HintCellule(ACol, ARow, LLargeur);
    if (LLargeur > LDisponible) LForce = true;
  }
  int32_t LLargeurHtml = 0;
  if (Trim(EstTexteHtml(LHint) ? RetirerMarqueurHtml(LHint, LLargeurHtml, 0) : LHint).empty()) return String();
  if (EstTexteHtml(LHint)) {
    const String LCorps = RetirerMarqueurHtml(LHint, LLargeurHtml, 0);
    if (!LForce) {
      // Laid out in the room the cell gives: taller than the cell, or no HTML engine to tell.
      const auto& LMoteur = EnvironnementGraphique().DessinerHtml;
      // Without an engine the height is -1, which counts as not fitting, so the hint is shown. The
      // width is kept at 1 or more because the pictures and margins can leave no room at all.
      const int32_t LHauteur =
          LMoteur ? LMoteur(*G.GetCanvasDessin(), TRect(0, 0, std::max(1, LDisponible), 0), LCorps, true).cy : -1;
      LForce = (LLargeurHtml > 0 && LDisponible < LLargeurHtml) || LHauteur <= 0 || LHauteur > R.Height();
    }
    return LForce ? G.Export().EnvelopperHintHtml(LCorps, LCouleurs, {}, LLargeurHtml) : String();
  }
  if (!LForce) {
    // Measures with the grid's own font: DT_CALCRECT sizes M to the wrapped text without drawing
    // it.
    TCanvas& C = *G.GetCanvasDessin();
    C.Font().Assign(G.Font());
    TRect M(0, 0, std::max(1, LDisponible), 0);
    C.DrawText(LHint, M, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int32_t LUneLigne = C.TextHeight(u"0");
    // The hint shows when the text and its pictures are wider than the room: 90 of text and 24 of
    // pictures do not fit in 100. The second test catches a text that passes the first but still
    // takes several lines, in a row too low for them and their margins.
    LForce = LDisponible < C.TextWidth(LHint) + LSupplement ||
             (M.Height() > LUneLigne && R.Height() < G.Mesures().HauteurAvecMarges(M.Height()));
  }
  return LForce ? G.Export().EnvelopperHint(LHint, LCouleurs, {}) : String();
}

// --- The lines between the columns and the vertical bar (DispositionSkinListe.h spreads the rest)

int32_t TKVCustomSkinListe::GetLargeurBordures() const {
  return (FGrille->Tailles().GetColCount() - 1) * FGrille->Tailles().GetListLineWidth() +
         (FAscV->GetVisible() ? FLargeurV + 1 : 2);
}

// --- Scale

void TKVCustomSkinListe::ChangeScale(int32_t M, int32_t D) {
  TKVCustomSkinPanel::ChangeScale(M, D);
  // Equal terms change nothing and a zero D gives no ratio, so the parts keep their sizes.
  // Otherwise the fixed parts are scaled and the bars arranged before the layout is computed
  // again, which comes last.
  if (M == D || D == 0) return;
  FPartiesFixes.Echelle(M, D);
  FAscV->Disposer();
  FAscH->Disposer();
  RecalculerDisposition();
}

// --- The developer tools

class TKVCustomSkinListe::TDebugListe : public TImplemente<TObjetInterfacable, ICommandesDebug, IInfoDebug> {
 public:
  explicit TDebugListe(TKVCustomSkinListe& APanneau) : TImplemente(false), FPanneau(APanneau) {}
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override { return FPanneau.GetCommandesDebug(); }
  std::unique_ptr<TypeDicoDebug> GetInfoDebug() override { return FPanneau.GetInfosDebug(); }

 private:
  // The panel itself keeps this object, in FDebugListe, so the reference points back to the
  // holder.
  TKVCustomSkinListe& FPanneau;
};

bool TKVCustomSkinListe::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == ICommandesDebug::IID || AIID == IInfoDebug::IID) {
    // Made at the first request for either interface and then reused, so both are answered by the
    // same object.
    if (!FDebugListe) FDebugListe = TPossede<TObjetInterfacable>(NouveauPossede<TDebugListe>(*this));
    return FDebugListe->QueryInterface(AIID, AObjet) == S_OK;
  }
  return TKVCustomSkinPanel::ChercherInterface(AIID, AObjet);
}

std::unique_ptr<TypeDicoDebug> TKVCustomSkinListe::GetInfosDebug() {
  std::unique_ptr<TypeDicoDebug> r = InfoDebug();
  std::unique_ptr<TypeDicoDebug> g = FGrille->Diagnostics().GetInfosDebug();
  r->MergeAndFreeDico(g);
  if (const int32_t n = FPartiesFixes.NombreLignesFixesBas(); n > 0)
    r->AppendOrSetValueDbg(dgInfos, Format(u"<div>%d FixedBottomRows</div>", n));
  if (TKVPopupMenu* m = FMenuListe; m != nullptr) {
    // Runs the menu's own preparation first, so that the HTML describes the entries as that
    // handler leaves them. Asking for the diagnostics therefore has the handler's effects too.
    if (m->OnInitBeforePopup) m->OnInitBeforePopup(m);
    r->AppendOrSetValueDbg(dgInfosMenu, TKVPopupMenu::MenuEnHtml(m));
  }
  return r;
}

std::unique_ptr<TDbgCommandList> TKVCustomSkinListe::GetCommandesDebug() {
  return FGrille->Diagnostics().GetCommandesDebug();
}
