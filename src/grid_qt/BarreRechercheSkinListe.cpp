// The list panel's search bar (grid_qt/BarreRechercheSkinListe.h).
#include "grid_qt/BarreRechercheSkinListe.h"

#include <algorithm>
#include <set>

#include "base/ChaineRessource.h"
#include "controls/FlatBoutonImage.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/SkinListe.h"

TBarreRechercheSkinListe::TBarreRechercheSkinListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}

// The 2 added pixels are the box's margins, 1 above and 1 below; before the first opening there is
// no box and the band is 0.
int32_t TBarreRechercheSkinListe::Hauteur() const { return FBoite != nullptr ? FBoite->GetHeight() + 2 : 0; }

bool TBarreRechercheSkinListe::Visible() const { return FBarre != nullptr && FBarre->GetVisible(); }

String TBarreRechercheSkinListe::Texte() const { return Visible() && FBoite != nullptr ? FBoite->GetText() : String(); }

void TBarreRechercheSkinListe::ActiverRelance() {
  // Visible() proves that FBarre exists, and CreerParties makes the box and the button along with
  // it, so neither needs its own null test here.
  if (Visible() && !FBoite->GetText().empty()) FRelance->SetEnabled(true);
}

void TBarreRechercheSkinListe::Placer() {
  if (!Visible()) return;
  TKVAscenseurVListe* V = FPanneau.AscenseurV();
  const int32_t LDroite = V->GetVisible() ? V->GetBoundsRect().Right : FPanneau.GetWidth();
  // Never wider than the space up to LDroite: with LDroite 300 and a bar of 220 it starts at 80;
  // with LDroite 150 it shrinks to 150 and starts at 0.
  const int32_t LLarge = std::min(LDroite, FBarre->GetWidth());
  FBarre->SetBounds(std::max(0, LDroite - LLarge), 0, LLarge, Hauteur());
  FBarre->raise();
}

void TBarreRechercheSkinListe::CreerParties() {
  FBarre = Creer<TKVSkinPanel>(&FPanneau);
  FBarre->SetParent(&FPanneau);
  FBarre->SetCouleurDynamique([] { return CouleurTexteSecondaire(); });
  FRelance = Creer<TKVFlatBoutonImage>(FBarre);
  FRelance->SetParent(FBarre);
  FRelance->SetAlignWithMargins(true);
  FRelance->SetMargins({1, 1, 1, 1});
  FRelance->SetAlign(alRight);
  FRelance->SetCaractereGlyphe(0xF021, CouleurVerte(false));
  FRelance->SetHint(ChargerRessource(SHintRelancer));
  FRelance->SetShowHint(true);
  FRelance->OnClick = [this](TComponent*) { RelancerFiltre(); };
  FBoite = Creer<TListeSmartSearch>(FBarre);
  FBoite->SetParent(FBarre);
  FBoite->SetAlignWithMargins(true);
  FBoite->SetMargins({1, 1, 0, 1});
  FBoite->SetAlign(alClient);
  FBoite->SetAcceptDropDown(false);
  FBoite->SetMinSearchLength(1);
  FBoite->SetAlwaysShowButton(true);
  FBoite->SetTexteVide(ChargerRessource(SHintRecherche));
  FBoite->OnItemSelected = [this](TComponent*) {
    TOrvikListe* G = FPanneau.Grille();
    // The object of an entry is the row number given to AjouterElementRecherche. The grid may have
    // lost rows since the box was filled, so the number is checked before the row is focused.
    const auto r = static_cast<int32_t>(FBoite->ObjetSelectionne());
    if (r >= G->Tailles().GetFixedRows() && r < G->Tailles().GetRowCount()) {
      G->Position().SetTopRow(r);
      G->Position().FocusCell(1, r);
    }
  };
  FBoite->OnButtonUp = [this](TComponent*, int32_t, int32_t) { Fermer(true); };
  FBoite->OnKeyPress = [this](TComponent*, char16_t& c) {
    // 27 is the Escape key.
    if (c == 27) Fermer(true);
  };
  FBoite->OnKillFocus = [this](TComponent*) {
    // An empty box that loses the focus closes the bar, except when the focus went to the grid.
    if (FBoite->GetText().empty() && !FPanneau.Grille()->hasFocus()) Fermer(true);
  };
}

bool TBarreRechercheSkinListe::PreparerBarreRecherche() {
  TOrvikListe* G = FPanneau.Grille();
  const int32_t F = G->Tailles().GetFixedRows();
  if (G->Tailles().GetRowCount() == 0 || G->Tailles().GetRowCount() == F) return false;
  // The zoom and the tree change the rows, so both are settled before any height is read: the
  // heights kept below are those of the unzoomed, expanded list.
  G->Zoom().AnnulerZoom();
  const TRef<IInterfaceurListe>& I = G->GetInterfaceur();
  if (I && I->GetArborescent() != 0) G->Deploiement().DeployerTout(true);
  // The export skips rows of height 0 and the creation row: each text goes with the row it came from.
  const bool LCreation = F > 0 && G->Tailles().GetRQTOptions().Contient(AvecCreation);
  // Must follow the order and the omissions of the export, since texts and rows are paired by
  // index. With rows 0 to 3 and row 2 at height 0, LLignes is {0, 1, 3} and the third text belongs
  // to row 3.
  std::vector<int32_t> LLignes;
  for (int32_t r = 0; r < G->Tailles().GetRowCount(); ++r)
    if (G->Tailles().GetRowHeights(r) > 0 && !(LCreation && r == F - 1)) LLignes.push_back(r);
  const std::vector<String> LTextes = G->Export().ExporterTexte(u' ', &FPanneau, nullptr);
  if (LTextes.empty()) return false;
  if (FBarre == nullptr) CreerParties();
  FBoite->Font().SetSize(G->Font().GetSize());
  TCanvas C;
  C.Font().Assign(G->Font());
  // With a prompt 120 wide and a box 20 high, this gives 120 + 8 + 60 = 188, to which the relaunch
  // button's width is added.
  const int32_t LLarge = C.TextWidth(FBoite->GetTexteVide()) + 2 * 4 + 3 * FBoite->GetHeight();
  FBarre->SetWidth(LLarge + FRelance->GetWidth());
  // At most one entry is added per row, so this limit cuts no match; a match left out of the
  // results would be hidden by FiltrerLignes.
  FBoite->SetMaxResults(G->Tailles().GetRowCount());
  // The heights and the selection as they are, to give back when the bar closes.
  FHauteursGardees.clear();
  for (int32_t r = F; r < G->Tailles().GetRowCount(); ++r)
    FHauteursGardees.push_back({r, G->Tailles().GetRowHeights(r)});
  FSelectionGardee = G->Deploiement().NumerosSelectionnes();
  int32_t LPremier = F;
  if (LCreation) {
    // The creation row is the last fixed row, outside the range of FHauteursGardees, so its height
    // is kept apart; -1 there means that none is kept.
    FHauteurCreation = G->Tailles().GetRowHeights(F - 1);
    G->Tailles().SetRowHeights(F - 1, 0);
  }
  // Detached while the box is emptied and refilled, so that no search result reaches FiltrerLignes
  // from a half-filled box.
  FBoite->OnSearchDone = nullptr;
  FBoite->EffacerElements();
  FBoite->SetText(u"");
  // Fixed rows are exported too and hold their place in the pairing, but they are not offered to
  // the search.
  for (size_t i = 0; i < LTextes.size() && i < LLignes.size(); ++i)
    if (LLignes[i] >= LPremier) FBoite->AjouterElementRecherche(LTextes[i], LLignes[i]);
  FBoite->OnSearchDone = [this](TComponent*, const String& t, const TSearchResults& r) { FiltrerLignes(t, r); };
  FRelance->SetEnabled(false);
  return true;
}

bool TBarreRechercheSkinListe::AfficherBarreRecherche() {
  if (!PreparerBarreRecherche()) return false;
  // Made visible before the layout, because Placer does nothing for a hidden bar.
  FBarre->SetVisible(true);
  FRelance->SetEnabled(false);
  FPanneau.RecalculerDisposition();
  Placer();
  FPanneau.AscenseurV()->DesactiverBoutons();
  FPanneau.Grille()->Invalidate();
  FBoite->SetFocus();
  return true;
}

void TBarreRechercheSkinListe::RestaurerHauteurs() {
  TOrvikListe* G = FPanneau.Grille();
  // Rows may have been removed since the heights were kept; their entries are skipped.
  for (const TypeRowHeight& h : FHauteursGardees)
    if (h.Numero < G->Tailles().GetRowCount()) G->Tailles().SetRowHeights(h.Numero, h.Height);
}

void TBarreRechercheSkinListe::RestaurerLigneCreation() {
  TOrvikListe* G = FPanneau.Grille();
  if (FHauteurCreation >= 0 && G->Tailles().GetFixedRows() > 0)
    G->Tailles().SetRowHeights(G->Tailles().GetFixedRows() - 1, FHauteurCreation);
}

// Each search starts again from the full list: the kept heights are put back, then the rows
// without a match are set to 0. Going from "ab" to "a" thus brings back rows that the longer text
// had hidden. A blank text stops after the first step and shows everything.
void TBarreRechercheSkinListe::FiltrerLignes(const String& ATexte, const TSearchResults& AResultats) {
  TOrvikListe* G = FPanneau.Grille();
  FPanneau.DebutMiseAJour();
  // A selected row could be about to disappear, so the selection is dropped first and the screen
  // is told through its events.
  if (G->LignesSelectionnees().Count() > 0) {
    G->SetLignesSelectionnees({});
    if (FPanneau.SurSelection) FPanneau.SurSelection(&FPanneau);
    if (FPanneau.SurAfficherInfos) FPanneau.SurAfficherInfos(&FPanneau);
  }
  RestaurerHauteurs();
  if (!Trim(ATexte).empty()) {
    const int32_t F = G->Tailles().GetFixedRows();
    std::set<int32_t> LGardees;
    const TRef<IInterfaceurListe>& I = G->GetInterfaceur();
    TIndexXi* LIndex = I ? I->GetIndexTri() : nullptr;
    // Each match keeps its own row; with a sort index, the climb through GetPere keeps its
    // ancestors too, until a parent of 0 ends it.
    for (const TResultInfo& r : AResultats) {
      const auto R = static_cast<int32_t>(r.FObject);
      LGardees.insert(R);
      uint32_t n = 0;
      if (!G->ArticleDeLigne(R, n) || LIndex == nullptr) continue;
      // The parents of a match in a tree stay shown.
      for (uint32_t p = I->GetPere(n); p != 0; p = I->GetPere(p)) {
        const int32_t LRang = LIndex->GetRang(p);
        // Ranks count from 1 and data rows from F: with F = 2, rank 3 is row 4. A parent without a
        // positive rank has no row to keep.
        if (LRang > 0) LGardees.insert(LRang + F - 1);
      }
    }
    for (int32_t r = F; r < G->Tailles().GetRowCount(); ++r)
      if (LGardees.count(r) == 0) G->Tailles().SetRowHeights(r, 0);
  }
  FPanneau.FinMiseAJour();
}

void TBarreRechercheSkinListe::Fermer(bool ARestaurer) {
  if (!Visible()) return;
  TOrvikListe* G = FPanneau.Grille();
  // Hidden first: if this takes the focus from the box, the nested Fermer from OnKillFocus finds
  // the bar closed and returns.
  FBarre->SetVisible(false);
  FBoite->OnSearchDone = nullptr;
  FPanneau.RecalculerDisposition();
  FPanneau.DebutMiseAJour();
  RestaurerHauteurs();
  RestaurerLigneCreation();
  FHauteurCreation = -1;
  FPanneau.FinMiseAJour();
  if (ARestaurer) {
    // A selection made while the list was filtered wins over the kept one. It is only scrolled
    // back into view, as the rows that return may have moved it.
    if (G->LignesSelectionnees().Count() == 0) {
      G->Deploiement().SelectionnerNumeros(FSelectionGardee);
      if (FPanneau.SurSelection) FPanneau.SurSelection(&FPanneau);
      if (FPanneau.SurAfficherInfos) FPanneau.SurAfficherInfos(&FPanneau);
    } else {
      G->Position().ClampInView(G->Position().GetCurrent());
    }
  }
  // Emptied only after the heights are back; from here HauteursGardees() answers false.
  FHauteursGardees.clear();
  FPanneau.AscenseurV()->RestaurerBoutons();
  if (G->isVisible()) G->setFocus(Qt::OtherFocusReason);
  FPanneau.Boutons().MettreAJourBoutons();
}

void TBarreRechercheSkinListe::RelancerFiltre() {
  if (!Visible()) return;
  // Read now because PreparerBarreRecherche empties the box.
  const String LTexte = FBoite->GetText();
  const int32_t LCurseur = FBoite->GetSelStart();
  FPanneau.DebutMiseAJour();
  // The full heights must be back before the new preparation reads them; otherwise the filtered
  // rows would be missing from the box and kept with height 0, as would the creation row.
  RestaurerHauteurs();
  RestaurerLigneCreation();
  PreparerBarreRecherche();
  FPanneau.FinMiseAJour();
  // Set after the refill, once OnSearchDone is attached again, so that the search runs over the
  // new entries and can filter the rows.
  FBoite->SetText(LTexte);
  FBoite->SetSelStart(LCurseur);
}
