// The list panel's sort cursors, their menu and the total level buttons.
#include "TrisSkinListe.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/SkinListe.h"

namespace {

// A menu's check mark at 96 DPI.
constexpr int32_t CTailleCocheMenu = 15;

}  // namespace

// ---------------------------------------------------------------------------
// Sort cursors

void TTrisSkinListe::SetNombreTris(int32_t N) {
  // Clamped rather than refused: 5 gives 2 and -1 gives 0.
  N = std::clamp(N, 0, 2);
  if (N != FNombreTris) {
    FNombreTris = N;
    // Made now because RevaliderCurseurs and SetCurseurTri read the slots directly and do not
    // create a missing cursor. Lowering the count destroys no cursor, so its column is still there
    // when the count rises again.
    for (int32_t k = 1; k <= N; ++k) GetCurseurTri(k);
    FPanneau.Invalidate();
  }
  // Outside the test, so a call with an unchanged count still rebuilds the entries, which depend
  // on whether the grid has a data source.
  ConstruireMenuTri();
}

TCurseurTri* TTrisSkinListe::GetCurseurTri(int32_t AIndex) {
  if (AIndex < 1 || AIndex > 2) return nullptr;
  std::unique_ptr<TCurseurTri>& c = FCurseurs[size_t(AIndex - 1)];
  if (!c) {
    c = std::make_unique<TCurseurTri>();
    c->Init(AIndex, &FPanneau.FProprietaire, FPanneau.FGrille);
  }
  return c.get();
}

TCurseurTri* TTrisSkinListe::CurseurActif(int32_t AIndex) {
  return AIndex >= 1 && AIndex <= FNombreTris ? GetCurseurTri(AIndex) : nullptr;
}

void TTrisSkinListe::RevaliderCurseurs() {
  for (int32_t k = 1; k <= FNombreTris; ++k)
    if (TCurseurTri* c = FCurseurs[size_t(k - 1)].get()) c->SetNumeroColonne(c->GetNumeroColonne());
}

void TTrisSkinListe::InverserCurseur(TCurseurTri* ACurseur) {
  // Compared with 1 rather than tested for a negative, since SetCurseurTri hands -1 to the cursor
  // as an unsigned byte, 255.
  SetCurseurTri(ACurseur, ACurseur->GetNumeroColonne(), ACurseur->GetSensTri() == 1 ? -1 : 1);
}

void TTrisSkinListe::SetCurseurTri(TCurseurTri* ACurseur, int32_t ANumeroColonne, int32_t ASens) {
  // Done before the count test: with no cursor in use the column and direction are still recorded,
  // but nothing is re-sorted.
  ACurseur->Affecter(ANumeroColonne, static_cast<uint8_t>(ASens < 0 ? -1 : 1));
  if (FNombreTris <= 0) return;
  TOrvikListe* G = FPanneau.FGrille;
  TBarreRechercheSkinListe& R = FPanneau.FBarreRecherche;
  // The type-ahead analyses the new sort column.
  G->Frappe().OublierAnalyseTri();
  // The rows' heights follow their articles through the new order (hidden rows stay hidden).
  const TRef<IInterfaceurListe>& I = G->GetInterfaceur();
  // By article number (-1: none noted); rows all of the default height have nothing to carry.
  std::vector<int32_t> LHauteurs;
  // Heights and selection must be read before SurTrierColonnes runs: they are found through the
  // rows of the old order and kept by article number, which the sort leaves alone.
  std::vector<uint32_t> LSelection;
  const bool LParArticle = I && (!R.Visible() || R.HauteursGardees());
  const bool LHauteursPropres = LParArticle && G->Tailles().AvecHauteurs();
  if (LParArticle) LSelection = G->Deploiement().NumerosSelectionnes();
  if (LHauteursPropres) {
    for (int32_t r = G->Tailles().GetFixedRows(); r < G->Tailles().GetRowCount(); ++r) {
      uint32_t n = 0;
      if (!G->ArticleDeLigne(r, n) || G->Tailles().GetRowHeights(r) <= 0) continue;
      // Grows by at least half to avoid one reallocation per article: with 100 entries, article
      // 100 gives 150. Adding 1 in size_t keeps the largest 32-bit number from wrapping to 0.
      if (n >= LHauteurs.size()) LHauteurs.resize(std::max<size_t>(size_t(n) + 1, LHauteurs.size() * 3 / 2), -1);
      LHauteurs[n] = G->Tailles().GetRowHeights(r);
    }
  }
  if (I) {
    // One signed byte per cursor, cursor 1 in the low byte.
    const int32_t LDecalage = ACurseur->GetNumeroTri() == 1 ? 0 : 8;
    // Narrowed to one byte first, otherwise the sign bits of -1 would spill into the other
    // cursor's byte.
    const auto LOctet = static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(ASens < 0 ? -1 : 1)));
    // Replaces this cursor's byte only: from 0x0001 (cursor 1 ascending), setting cursor 2
    // descending gives 0xFF01.
    const auto s = static_cast<uint16_t>((I->GetSensTris() & ~(0xFF << LDecalage)) | (LOctet << LDecalage));
    I->SetSensTris(s);
  }
  std::vector<int32_t> LChanges;
  const TCurseurTri* c1 = FCurseurs[0].get();
  const TCurseurTri* c2 = FCurseurs[1].get();
  // After a swap made by ClicMenuTri both cursors have a new column, so both numbers are reported;
  // otherwise only the cursor being set.
  if (FNombreTris == 2 && ((c1 != nullptr && c1->FInversionPopup) || (c2 != nullptr && c2->FInversionPopup))) {
    LChanges = {1, 2};
  } else {
    LChanges = {ACurseur->GetNumeroTri()};
  }
  if (FPanneau.SurTrierColonnes) FPanneau.SurTrierColonnes(&FPanneau, LChanges);
  if (LParArticle && !R.Visible()) {
    if (LHauteursPropres) {
      FPanneau.DebutMiseAJour();
      for (int32_t r = G->Tailles().GetFixedRows(); r < G->Tailles().GetRowCount(); ++r) {
        uint32_t n = 0;
        if (!G->ArticleDeLigne(r, n)) continue;
        // An article without a noted height was hidden and gets 0 again. If article 7 was 40 high
        // on row 3 and now stands on row 9, row 9 becomes 40 high.
        G->Tailles().SetRowHeights(r, n < LHauteurs.size() && LHauteurs[n] > 0 ? LHauteurs[n] : 0);
      }
      FPanneau.FinMiseAJour();
    }
    G->Deploiement().SelectionnerNumeros(LSelection);
  } else {
    // Reached without a data source or with the search bar showing: the filter runs again instead
    // of the noted heights and selection being put back.
    R.RelancerFiltre();
  }
  FPanneau.Invalidate();
  // The selected articles moved: the view and the keyboard's current row follow them.
  if (G->Selection().NombreLignesSelectionnees() > 0)
    G->Position().MoveCurrent(G->Position().GetCurrent().X,
                              static_cast<int32_t>(G->LignesSelectionnees()[0]) + G->Tailles().GetFixedRows() - 1);
  G->Selection().RendreSelectionVisible();
}

String TTrisSkinListe::GetNomColonneTri(int32_t AIndex) {
  if (AIndex < 1 || AIndex > 2) return String();
  return FPanneau.FGrille->TablesColonnes().GetNomColonne(GetCurseurTri(AIndex)->GetNumeroColonne());
}

void TTrisSkinListe::SetNomColonneTri(int32_t AIndex, const String& ANom) {
  if (AIndex < 1 || AIndex > 2) return;
  // Does not go through SetCurseurTri, so this method neither writes the source's directions nor
  // raises SurTrierColonnes.
  GetCurseurTri(AIndex)->SetNumeroColonne(FPanneau.FGrille->TablesColonnes().GetNumeroColonne(ANom));
}

// ---------------------------------------------------------------------------
// Sort menu

void TTrisSkinListe::ConstruireMenuTri() {
  if (FNombreTris <= 1) return;
  // Created once, then emptied and refilled, so a pointer obtained from MenuTri stays the same
  // across rebuilds.
  if (FMenuTri == nullptr) FMenuTri = Creer<TKVPopupMenu>(&FPanneau);
  FMenuTri->Items()->Clear();
  const bool LSource = static_cast<bool>(FPanneau.FGrille->GetInterfaceur());
  // Each item shows its cursor's triangle: up ascending, down descending; black for cursor 1, white
  // (outlined in black, to show on the menu's light grey) for cursor 2.
  const int32_t S = EchelleDPICanevas(CTailleCocheMenu);
  const int32_t A = S * 2 / 3;
  auto LImages = std::make_unique<TCustomImageList>(nullptr);
  LImages->SetSize(S, S);
  const auto Element = [&](const String& ATexte, intptr_t ATag) {
    // The tag holds the whole choice for ClicMenuTri: 2 is cursor 2 ascending, -2 cursor 2
    // descending. It is captured by value because the handler outlives this call.
    TMenuItem* m = AjouterElementMenu(FMenuTri->Items(), ATexte, [this, ATag](TComponent*) { ClicMenuTri(ATag); });
    m->SetTag(ATag);
    TBitmap b;
    b.SetRatioPixels(RatioPixelsEcran());
    b.SetSize(S, S);
    b.Canvas().Brush().SetColor(clMenu);
    b.Canvas().FillRect(TRect(0, 0, S, S));
    const TColor LCouleur = (ATag < 0 ? -ATag : ATag) == 1 ? clBlack : TColor(0xFFFFFF);
    // At a size of 15 the triangle is 10 wide, starting at x 2 and y 5. The clMenu background
    // around it is then declared transparent.
    DessinerFlecheTriangle(b.Canvas(), (S - A) / 2, A / 2, A, ATag < 0 ? dfBas : dfHaut, clBlack, LCouleur);
    b.SetTransparentColor(clMenu);
    m->SetImageIndex(LImages->Add(b));
  };
  for (int32_t k = 1; k <= 2; ++k) {
    if (LSource) {
      Element(Format(ChargerRessource(STriCroissant), {k}), k);
      Element(Format(ChargerRessource(STriDecroissant), {k}), -k);
    } else {
      Element(Format(ChargerRessource(STriSimple), {k}), k);
    }
  }
  // Must follow the loop, as Element adds its pictures through LImages, which is empty once moved.
  FMenuTri->Items()->SetSubMenuImagesPossedees(std::move(LImages));
}

void TTrisSkinListe::OuvrirMenu(TPoint APoint) {
  if (FMenuTri == nullptr) ConstruireMenuTri();
  // Still nil when fewer than two cursors are in use and no menu was built before.
  if (FMenuTri == nullptr || FMenuTri->Items()->Count() == 0) return;
  FMenuTri->PopupComponent = &FPanneau;
  FMenuTri->Popup(APoint.X, APoint.Y);
}

void TTrisSkinListe::ClicMenuTri(intptr_t ATag) {
  const int32_t LSens = ATag < 0 ? -1 : 1;
  const int32_t k = static_cast<int32_t>(ATag < 0 ? -ATag : ATag);
  if (k < 1 || k > 2) return;
  TCurseurTri* LCurseur = GetCurseurTri(k);
  // 3 - k names the other cursor: 1 gives 2, 2 gives 1.
  TCurseurTri* LAutre = GetCurseurTri(3 - k);
  const int32_t C = FColonneMenuTri;
  bool LInverse = false;
  if (LAutre->GetNumeroColonne() == C) {
    // The other cursor takes this one's old column and keeps its own direction, which must happen
    // before SetCurseurTri overwrites that column. With cursors on columns 4 and 6, choosing 6 for
    // cursor 1 leaves them on 6 and 4.
    LAutre->Affecter(LCurseur->GetNumeroColonne(), LAutre->GetSensTri());
    LAutre->FInversionPopup = true;
    LInverse = true;
  }
  const int32_t LSensActuel = LCurseur->GetSensTri() == 1 ? 1 : -1;
  // Choosing the column and direction already in place does not sort again.
  if (LInverse || LCurseur->GetNumeroColonne() != C || LSensActuel != LSens) SetCurseurTri(LCurseur, C, LSens);
}

// ---------------------------------------------------------------------------
// Total levels

int32_t TTrisSkinListe::GetNombreNiveaux() const noexcept { return FPanneau.FGrille->Tailles().GetNombreNiveaux(); }

void TTrisSkinListe::SetNombreNiveaux(int32_t N) {
  if (N < 0 || N > 9 || N == GetNombreNiveaux()) return;
  TKVAscenseurVListe* V = FPanneau.FAscV;
  // Set first, because GetNombreNiveaux reads the grid's count and the level checks below depend
  // on it.
  FPanneau.FGrille->Tailles().SetNombreNiveaux(N);
  // Covers slot 9 too, so the "SansCumul" button goes with the others. Slots are nulled because
  // GetAvecBoutonSansCumul tests for nil.
  for (TKVSkinListeBoutonImage*& B : V->Niveaux()) {
    delete B;
    B = nullptr;
  }
  for (int32_t i = 0; i < N; ++i) {
    // Slots run opposite to levels: with N at 3, slots 0, 1 and 2 hold levels 3, 2 and 1.
    const int32_t L = N - i;
    auto* B = Creer<TKVSkinListeBoutonImage>(V, &FPanneau, true);
    B->SetName(Format(u"_%dCumul", L));
    B->SetParent(V);
    // The level's number drawn with its pictogram in the glyph font, fitted to the square slot.
    B->AffecterInfoCaractere(
        TypeInfoChar::CreateBaseString(Format(u"%s%d", String(1, char16_t(0xE95D)), L), clNone, efsNormal));
    B->SetTag(i);
    B->SetHint(L == 1 ? ChargerRessource(SHintNiveau1) : Format(ChargerRessource(SHintNiveauN), {L}));
    B->OnClick = [this, i](TComponent*) { ClicBoutonNiveau(i); };
    V->Niveaux()[size_t(i)] = B;
  }
  if (N == 0) SetAvecBoutonSansCumul(false);
  FPanneau.FBoutons.MettreAJourVisibiliteBarres();
  V->Disposer();
  // An impossible level, so that SetNiveauCourant does not take the new level for the current one
  // and return early.
  FNiveauCourant = -1;
  SetNiveauCourant(std::min(1, N));
  // With no levels, SetNiveauCourant refuses 0 for want of a visible "SansCumul" button, leaving
  // -1 to be replaced here.
  if (FNiveauCourant < 0) FNiveauCourant = 0;
}

void TTrisSkinListe::SetNiveauCourant(int32_t N) {
  if (N < 0 || N > GetNombreNiveaux() || N == FNiveauCourant) return;
  if (N == 0 && !GetAvecBoutonSansCumul()) return;
  FNiveauCourant = N;
}

bool TTrisSkinListe::GetAvecBoutonSansCumul() const {
  const TKVSkinListeBoutonImage* B = FPanneau.FAscV->Niveaux()[9];
  return B != nullptr && B->GetVisible();
}

void TTrisSkinListe::SetAvecBoutonSansCumul(bool AValeur) {
  // Showing needs at least one level; hiding is accepted at any count.
  if (AValeur && GetNombreNiveaux() <= 0) return;
  TKVAscenseurVListe* V = FPanneau.FAscV;
  // A reference to the slot, so the button created below is stored in the bar. Once made it is
  // hidden rather than deleted.
  TKVSkinListeBoutonImage*& B = V->Niveaux()[9];
  if (B != nullptr) {
    B->SetVisible(AValeur);
  } else if (AValeur) {
    B = Creer<TKVSkinListeBoutonImage>(V, &FPanneau, true);
    B->SetName(u"_SansCumul");
    B->SetParent(V);
    B->SetCaractereGlyphe(48, clNone);
    B->SetTag(9);
    B->OnClick = [this](TComponent*) { ClicBoutonNiveau(9); };
  }
  FPanneau.FBoutons.MettreAJourVisibiliteBarres();
  V->Disposer();
}

void TTrisSkinListe::ClicBoutonNiveau(int32_t ATag) {
  // Undoes the slot order: with 3 levels, tag 0 gives 3 and tag 2 gives 1. Tag 9 cannot clash,
  // level slots ending at 8.
  SetNiveauCourant(ATag == 9 ? 0 : GetNombreNiveaux() - ATag);
  // Raised even when the clicked level was already in use.
  if (FPanneau.OnBoutonNiveauClick) FPanneau.OnBoutonNiveauClick(&FPanneau);
}
