/*
 * Lets the user show, hide and reorder a list's columns and choose how many of them carry totals,
 * then applies the answer to the grid. ConstruireDescriptifs turns the grid's columns into
 * descriptors, InitialiserChoix loads them into FModele and fills the two lists of FTransfert, and
 * the lists' callbacks write each change back to the model. The cells hold no text: they look
 * their column up in the model at each paint. Model and lists share the same element numbers, so a
 * change has to reach both. The dynamic variant also adds and removes columns while the dialog is
 * open.
 */
#include "ChoixColonnes.h"

#include <algorithm>
#include <memory>

#include "base/Comparateurs.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/Messages.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/OrvikListe.h"

namespace {

constexpr TColor CCouleurRouge = 255;
const String CSigma = u"Σ"_s;

}  // namespace

// ---------------------------------------------------------------------------
// The lists' column

TInfoColonneChoixColonne::TInfoColonneChoixColonne(TFicheCPChoixColonne* AFiche, TypeListeSelection AZone,
                                                   const String& ANom, const String& ATitre, int32_t ALargeur)
    : TInfoColonne(ANom, ATitre, ATitre, ALargeur, String(), false, nullptr), FFiche(AFiche), FZone(AZone) {}

// Callers pass release() on the result to AjouterColonne, so the column ends up belonging to the
// list; AFiche is only borrowed and has to outlive it.
std::unique_ptr<TInfoColonneChoixColonne> TInfoColonneChoixColonne::CreateChxCol(TFicheCPChoixColonne* AFiche,
                                                                                 TypeListeSelection AZone,
                                                                                 const String& ANom,
                                                                                 const String& ATitre,
                                                                                 int32_t ALargeur) {
  return std::make_unique<TInfoColonneChoixColonne>(AFiche, AZone, ANom, ATitre, ALargeur);
}

void TInfoColonneChoixColonne::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe& G = *GetGrille();
  const int32_t LLigne = ARow - G.Tailles().GetFixedRows() + 1;
  const String LNom = FFiche->GetNomColonneLigne(FZone, LLigne);
  const TypeDescriptifColonne* d = FFiche->Modele().Descriptif(LNom);
  // Filled before the null test, so that a row without a column still gets its background; the
  // texts drawn with bsClear then leave this background in place.
  G.Peintres().FillStdCell(ARect, AEtat);
  if (d == nullptr) return;
  // A selected line keeps the selection's text colour (readable in both themes).
  const bool LSelection = AEtat.Contient(TRQTDrawState::gdSelected);
  const TColor LCouleur =
      LSelection ? clNone : (d->ToujoursVisible ? CCouleurRouge : (d->Cachee ? CouleurTexteSelonEtat(false) : clNone));
  // The level is 0 for a column without a total. Any level above 0 makes the caption bold, while
  // the numbered square is limited to levels 1 to 10.
  const int32_t L = FFiche->NiveauLigne(FZone, LLigne, LNom);
  // Column "1" shows the short caption and exists only in the two-column layout. It leaves the
  // level square to column "2".
  if (Nom == u"1") {
    if (d->FixedRight) {
      G.Peintres().DrawStdCell(ARect, d->LibelleCourt, AEtat);
      return;
    }
    const TColor c = LSelection
                         ? clNone
                         : (d->Cachee ? CouleurTexteSelonEtat(false) : (d->ToujoursVisible ? CCouleurRouge : clNone));
    G.Peintres().DrawStdCell(ARect, d->LibelleCourt, AEtat, taLeftJustify, L > 0 ? TFontStyles{fsBold} : TFontStyles{},
                             c, bsClear);
    return;
  }
  TRect R = ARect;
  const bool LTotaux = FFiche->GetNombreCumulsMax() > 0;
  // The level at the right end: a square with its number.
  if (L >= 1 && L <= 10) {
    // The square is as wide as the cell is high, and the max keeps it inside a cell narrower than
    // that. In a cell from 0 to 130 and 20 high it covers 110 to 130, and the caption then stops
    // at 110. Level 10 shows a dash instead of a two-digit number.
    TRect LCarre = R;
    LCarre.Left = std::max(R.Left, R.Right - R.Height());
    G.Peintres().DrawStdCell(LCarre, L == 10 ? String(u"–") : Format(u"%d", L), AEtat, taCenter, TFontStyles{fsBold},
                             clNone, bsClear, taVerticalCenter, 0);
    R.Right = LCarre.Left;
  }
  if (d->FixedRight) {
    G.Peintres().DrawStdCell(R, d->LibelleLong, AEtat, taLeftJustify, {}, clNone, bsClear);
    return;
  }
  String LTexte = d->LibelleLong;
  // A column that can be totalled gets the sigma explained by the legend. When the dialog offers
  // totals, the others get three blanks instead, to keep the captions roughly aligned.
  if (d->Cumulable)
    LTexte = CSigma + u" " + LTexte;
  else if (LTotaux)
    LTexte = u"   " + LTexte;
  // A column that can be totalled but has no level now is greyed, unless the line is selected or
  // LCouleur already holds a colour. With a level it turns bold and keeps LCouleur.
  G.Peintres().DrawStdCell(
      R, LTexte, AEtat, taLeftJustify, L > 0 ? TFontStyles{fsBold} : TFontStyles{},
      L > 0 || !d->Cumulable || LSelection ? LCouleur : (LCouleur == clNone ? CouleurTexteSelonEtat(false) : LCouleur),
      bsClear);
}

// ---------------------------------------------------------------------------
// The form

TFicheCPChoixColonne::TFicheCPChoixColonne(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(SChoixColonnesTitre), 1) {
  SetBounds(0, 0, 620, 460);
  FPiedDePage = Creer<TKVSkinPanel>(this);
  FPiedDePage->SetParent(this);
  FPiedDePage->SetAlign(alBottom);
  FPiedDePage->SetHeight(40);
  // A button made with mrNone leaves the dialog open when clicked; another result closes it with
  // that result.
  const auto Bouton = [this](const TChaineRessource& ACaption, TModalResult AResultat) {
    auto* B = Creer<TKVButton>(FPiedDePage);
    B->SetParent(FPiedDePage);
    B->SetCaption(ChargerRessource(ACaption));
    B->OnClick = [this, AResultat](TComponent*) {
      if (AResultat != mrNone) SetModalResult(AResultat);
    };
    return B;
  };
  FBtnFermer = Bouton(SChoixColonnesValider, mrOk);
  FBtnAnnuler = Bouton(SChoixColonnesAnnuler, mrCancel);
  FBtnLargeursParDefaut = Bouton(SChoixColonnesLargeurs, mrNone);
  FBtnLargeursParDefaut->SetVisible(false);
  FBtnLargeursParDefaut->OnClick = [this](TComponent* ASender) { LargeursParDefautClick(ASender); };
  FBtnFicheAide = Creer<TKVFlatBoutonImage>(FPiedDePage);
  FBtnFicheAide->SetParent(FPiedDePage);
  FPanneauHaut = Creer<TKVSkinPanel>(this);
  FPanneauHaut->SetParent(this);
  FPanneauHaut->SetAlign(alTop);
  // The top panel takes no room here; ConstruireChoixNombres gives it a height when there are
  // numbers to choose.
  FPanneauHaut->SetHeight(0);
  FGBDefinitionCumul = Creer<TKVGroupBox>(this);
  FGBDefinitionCumul->SetParent(this);
  FGBDefinitionCumul->SetCaption(ChargerRessource(SChoixColonnesCumuls));
  FGBDefinitionCumul->SetAlign(alTop);
  FGBDefinitionCumul->SetHeight(74);
  FPanelDefinitionCumuls = Creer<TKVSkinPanel>(FGBDefinitionCumul);
  FPanelDefinitionCumuls->SetParent(FGBDefinitionCumul);
  FLabelNombreCumuls = Creer<TKVLabel>(FPanelDefinitionCumuls);
  FLabelNombreCumuls->SetParent(FPanelDefinitionCumuls);
  FLabelNombreCumuls->SetCaption(ChargerRessource(SChoixColonnesNombreCumuls));
  FCBNombresCumuls = Creer<TKVComboBox>(FPanelDefinitionCumuls);
  FCBNombresCumuls->SetParent(FPanelDefinitionCumuls);
  FCBNombresCumuls->SetStyle(TComboBoxStyle::csDropDownList);
  FCBNombresCumuls->OnChange = [this](TComponent*) { CBNombresCumulsChange(); };
  FLegende = Creer<TKVLabel>(FPanelDefinitionCumuls);
  FLegende->SetParent(FPanelDefinitionCumuls);
  FLegende->SetCaption(Format(u"%s %s", CSigma, ChargerRessource(SChoixColonnesLegende)));
  // An empty action rather than a null one, because the callers run FActionChangement without
  // testing it.
  FActionChangement = [] {};
  PlacerControles();
}

TFicheCPChoixColonne::~TFicheCPChoixColonne() {
  // The lists' columns hold the dialog: they go first.
  if (FTransfert != nullptr) FTransfert->ViderColonnes();
}

void TFicheCPChoixColonne::Resize() {
  TKVSkinForm::Resize();
  PlacerControles();
}

void TFicheCPChoixColonne::PlacerControles() {
  // FLegende is the last control the constructor creates, so this test stops a Resize that arrives
  // during construction, before the controls used below exist.
  if (FLegende == nullptr) return;
  // Footer: Valider, Annuler, default widths, from the right.
  int32_t x = FPiedDePage->GetClientWidth() - 8;
  // Placed from right to left, hence Annuler first. With a client width of 620 and buttons 75
  // wide, Annuler starts at 537 and Valider at 454.
  for (TKVButton* b : {FBtnAnnuler, FBtnFermer}) {
    x -= b->GetWidth();
    b->SetBounds(x, 8, b->GetWidth(), b->GetHeight());
    x -= 8;
  }
  // Then, from the left, the help button and the default widths.
  const int32_t LAide = FPiedDePage->GetHeight() - 16;
  // The help button is a square that leaves 8 pixels above and below: 24 by 24 in the 40-pixel
  // footer, which puts the default widths button at 40.
  FBtnFicheAide->SetBounds(8, 8, LAide, LAide);
  FBtnLargeursParDefaut->SetBounds(16 + LAide, 8, FBtnLargeursParDefaut->GetWidth(),
                                   FBtnLargeursParDefaut->GetHeight());
  // The totals' panel fills the group box under its caption.
  FPanelDefinitionCumuls->SetBounds(2, 16, std::max(0, FGBDefinitionCumul->GetWidth() - 4),
                                    std::max(0, FGBDefinitionCumul->GetHeight() - 18));
  FLabelNombreCumuls->SetBounds(10, 6, FLabelNombreCumuls->GetWidth(), FLabelNombreCumuls->GetHeight());
  FCBNombresCumuls->SetBounds(FLabelNombreCumuls->GetLeft() + FLabelNombreCumuls->GetWidth() + 8, 2, 60,
                              FCBNombresCumuls->GetHeight());
  FLegende->SetBounds(10, 32, FLegende->GetWidth(), FLegende->GetHeight());
  // The lists take what the stacked parts (top panel, totals, footer, a decorator) leave.
  Realign();
  // Has to follow Realign, which gives the transfer control its new size; its inner controls are
  // laid out from that size.
  if (FTransfert != nullptr) FTransfert->DisposerControles();
}

// Loads a set of columns and can be called again, since ConstruireListes then empties and refills
// the lists. The order matters: the model is filled before the lists read it, FDeuxColonnes is set
// before their columns are created, and the combo box selection comes after ConstruireListes,
// which recomputes the totals.
void TFicheCPChoixColonne::InitialiserChoix(const std::vector<TypeDescriptifColonne>& ADescriptifs,
                                            int32_t ANombreMaxAffiche, const String& ATitre, bool AZeroAutorise,
                                            int32_t ANombreCumuls, int32_t ANombreCumulsMax, bool ADeuxColonnes) {
  FDeuxColonnes = ADeuxColonnes;
  FModele.Initialiser(ADescriptifs, AZeroAutorise, ANombreCumuls, ANombreCumulsMax);
  FChoixNombres = FModele.ChoixNombresCumuls(ANombreMaxAffiche);
  FCBNombresCumuls->ClearItems();
  for (int32_t n : FChoixNombres) FCBNombresCumuls->AddItem(Format(u"%d", n));
  FGBDefinitionCumul->SetVisible(FModele.NombreCumulsMax > 0);
  ConstruireListes();
  FActionChangement();
  AfficherNombreCumuls();
  SetCaption(ATitre);
  LierBoutonAideTitre(FModele.ToutesFixes ? u"MFichePersoListeSaufOrdre" : u"MFichePersonnaliserLaListe",
                      FBtnFicheAide);
  PlacerControles();
}

// The combo box items and FChoixNombres share their indexes. A count that is not among the choices
// clears the selection (-1).
void TFicheCPChoixColonne::AfficherNombreCumuls() {
  const auto it = std::find(FChoixNombres.begin(), FChoixNombres.end(), FModele.NombreCumuls);
  FCBNombresCumuls->SetItemIndex(it == FChoixNombres.end() ? -1 : static_cast<int32_t>(it - FChoixNombres.begin()));
}

// Creates the transfer control at the first call and reuses it afterwards. Columns and callbacks
// are set before the elements go in, and the handlers work on element numbers that the model
// translates to names.
void TFicheCPChoixColonne::ConstruireListes() {
  if (FTransfert == nullptr) {
    FTransfert = Creer<TKVSkinTransfert>(this);
    FTransfert->SetMargins(TMargins{6, 6, 6, 6});
    FTransfert->SetAlignWithMargins(true);
    FTransfert->SetAlign(alClient);
    FTransfert->SetParent(this);
  } else {
    FTransfert->Vider();
  }
  ITransfertOrigineDestination& T = *FTransfert;
  // Both lists get the same columns. The names "1" and "2" are what DessinerCellule tests to
  // choose the short or the long caption, and the widths add up to 180 in either layout (50 + 130,
  // or 180 alone).
  for (const bool LDestination : {true, false}) {
    const TypeListeSelection LZone = LDestination ? TypeListeSelection::Destination : TypeListeSelection::Origine;
    const String LTitre = ChargerRessource(LDestination ? SChoixColonnesAffichees : SChoixColonnesCachees);
    if (FDeuxColonnes) {
      T.AjouterColonne(LDestination, TInfoColonneChoixColonne::CreateChxCol(this, LZone, u"1"_s, LTitre, 50).release());
      T.AjouterColonne(LDestination,
                       TInfoColonneChoixColonne::CreateChxCol(this, LZone, u"2"_s, LTitre, 130).release());
    } else {
      T.AjouterColonne(LDestination,
                       TInfoColonneChoixColonne::CreateChxCol(this, LZone, u"2"_s, LTitre, 180).release());
    }
  }
  T.RegrouperTitresColonnes();
  T.SetLibellesBoutonsTout(ChargerRessource(SChoixColonnesToutes), ChargerRessource(SChoixColonnesAucune));
  T.SetOnListeChange([this](TComponent*) { SurListeChange(); });
  // Showing columns is accepted without asking. Hiding them goes to the model, with the selected
  // elements, because it may refuse.
  T.SetSurRequetePassage([this](TComponent*, uint32_t e, TypeRequete r) {
    if (r == SelecVersDest || r == ToutVersDest) return true;
    return FModele.AutoriserMasquage(e, r, ElementsSelectionnes());
  });
  T.SetSurRequeteTransfert([](TComponent*, uint32_t, uint32_t) { return true; });
  // The callback counts positions from 0 and the model from 1: a drag from 0 to 2 is asked as 1 to
  // 3. The selected lines already count from 1 and go unchanged.
  T.SetOnAcceptMove([this](TComponent*, int32_t P, int32_t Q) {
    return FModele.AccepterDeplacement(P + 1, Q + 1, LignesSelectionnees());
  });
  const auto Fleche = [this](int32_t ADelta) {
    const std::vector<int32_t> s = LignesSelectionnees();
    return !s.empty() && FModele.AccepterDeplacement(s.front(), s.front() + ADelta, s);
  };
  T.SetSurAutoriserBoutonHaut([Fleche](TComponent*) { return Fleche(-1); });
  T.SetSurAutoriserBoutonBas([Fleche](TComponent*) { return Fleche(1); });
  const auto Info = [this](TypeListeSelection AZone) {
    // The callback's line counts from 0, while GetNomColonneLigne expects it from 1.
    return
        [this, AZone](TComponent*, int32_t ALigne) { return TexteInfoColonne(GetNomColonneLigne(AZone, ALigne + 1)); };
  };
  T.SetSurInfoDragOrigine(Info(TypeListeSelection::Origine));
  T.SetSurInfoDragDestination(Info(TypeListeSelection::Destination));
  T.SetSurPassageVersOrigine([this](TComponent*, const std::vector<uint32_t>& AElements) {
    for (uint32_t e : AElements) FModele.SetVisible(e, false);
  });
  T.SetSurPassageVersDestination([this](TComponent*, const std::vector<uint32_t>& AElements) {
    // The flags are set first, then the shown list is sorted so that a column returns to its
    // place: with the order A, B, C and A and C shown, adding B gives A, B, C and not A, C, B.
    for (uint32_t e : AElements) FModele.SetVisible(e, true);
    // The shown list follows the display order.
    FTransfert->TrierDestination(TComparer<uint32_t>::Construct([this](const uint32_t& a, const uint32_t& b) {
      // A name missing from the order gets the position past the end, so it sorts after the known
      // ones, and two such names compare equal.
      const auto& o = FModele.OrdreAffichage;
      const auto ia = std::find(o.begin(), o.end(), FModele.Nom(a)) - o.begin();
      const auto ib = std::find(o.begin(), o.end(), FModele.Nom(b)) - o.begin();
      return ia < ib ? -1 : (ia > ib ? 1 : 0);
    }));
  });
  // When all columns are fixed, the handler is removed explicitly, because a reused transfer
  // control could still hold the one from an earlier call.
  if (!FModele.ToutesFixes)
    T.SetOnMoveItem([this](TComponent*, uint32_t a, uint32_t b) { DeplacerElement(a, b); });
  else
    T.SetOnMoveItem(nullptr);
  // Hints are kept by element number, and those numbers may stand for other columns after a new
  // initialisation.
  FTransfert->ViderHintsElements();
  for (uint32_t e : FModele.ElementsAffiches()) T.AjouterDestination(e);
  for (uint32_t e : FModele.ElementsCaches()) T.AjouterOrigine(e);
  for (const String& n : FModele.OrdreAffichage)
    if (const TypeDescriptifColonne* d = FModele.Descriptif(n))
      FTransfert->DefinirHintElement(FModele.Element(n), d->Hint.empty() ? d->LibelleLong : d->Hint);
  // Before the refresh, because painting reads the levels from the model.
  FModele.RecalculerCumuls();
  T.Rafraichir();
}

// A new number of totals changes the levels drawn in both lists without changing their lines, so
// both grids are repainted explicitly.
void TFicheCPChoixColonne::RafraichirListes() {
  FTransfert->Rafraichir();
  FTransfert->SkinListeOrigine()->Grille()->Invalidate();
  FTransfert->SkinListeDestination()->Grille()->Invalidate();
}

// Lines of the shown list only, counted from 1 as the model and ElementDeLigne expect them.
std::vector<int32_t> TFicheCPChoixColonne::LignesSelectionnees() {
  std::vector<int32_t> r;
  for (uint32_t l : FTransfert->GetSelectionDestination().Items()) r.push_back(static_cast<int32_t>(l));
  return r;
}

// The elements behind the selected lines of the shown list; 0 stands for no element and is left
// out.
std::vector<uint32_t> TFicheCPChoixColonne::ElementsSelectionnes() {
  std::vector<uint32_t> r;
  for (int32_t l : LignesSelectionnees())
    if (const uint32_t e = FTransfert->ElementDeLigne(TypeListeSelection::Destination, l); e != 0) r.push_back(e);
  return r;
}

// Moves a column to the place of another, in the list and in the model together so that their
// orders stay equal. With the elements 7, 4, 9, moving 9 to 7 gives A = 3 and B = 1: the list gets
// 2 and 0, the model 3 and 1.
void TFicheCPChoixColonne::DeplacerElement(uint32_t AInf, uint32_t ASup) {
  const TypeListe<uint32_t> D = FTransfert->GetDestination();
  const int32_t A = D.IndexOf(AInf) + 1, B = D.IndexOf(ASup) + 1;
  // An element that is not in the shown list gives 0 here (-1 + 1) and stops the move before
  // either side changes. The model can refuse it too.
  if (A < 1 || B < 1 || !FModele.AccepterDeplacement(A, B, {A})) return;
  FTransfert->DeplacerDestination(A - 1, B - 1);
  FModele.DeplacerAffichee(A, B);
  FActionChangement();
  if (const TypeDescriptifColonne* d = FModele.DescriptifElement(AInf); d != nullptr && d->Cumulable)
    FModele.RecalculerCumuls();
}

// The recount comes first: the combo box and the decorator's notification both read the number of
// totals from the model.
void TFicheCPChoixColonne::SurListeChange() {
  FModele.RecalculerCumuls();
  AfficherNombreCumuls();
  FActionChangement();
}

// The model decides whether the chosen number is possible. If it accepts, the lists are repainted
// for the new levels; if it refuses, the combo box goes back to the model's number before the user
// is told.
void TFicheCPChoixColonne::CBNombresCumulsChange() {
  const int32_t i = FCBNombresCumuls->GetItemIndex();
  if (i < 0 || i >= static_cast<int32_t>(FChoixNombres.size())) return;
  if (FModele.ChoisirNombreCumuls(FChoixNombres[size_t(i)])) {
    RafraichirListes();
    FActionChangement();
    return;
  }
  AfficherNombreCumuls();
  const String LTexte = ChargerRessource(SChoixColonnesCumulImpossible);
  const String LTitre = ChargerRessource(SChoixColonnesModificationImpossible);
  // When set, this callback replaces the message box, so the refusal can be reported without
  // opening a window.
  if (SurInformation) {
    SurInformation(LTexte, LTitre);
    return;
  }
  auto* L = Creer<TKVLabel>(nullptr);
  L->SetCaption(LTexte);
  Creer<TKVCustomMessage>(this, TKVBDBoutons{KVBOK}, LTitre, L)->Afficher(true);
}

// The first non-empty text among long caption, short caption and hint; an empty text for an
// unknown name.
String TFicheCPChoixColonne::TexteInfoColonne(const String& ANom) {
  const TypeDescriptifColonne* d = FModele.Descriptif(ANom);
  if (d == nullptr) return String();
  return !d->LibelleLong.empty() ? d->LibelleLong : (!d->LibelleCourt.empty() ? d->LibelleCourt : d->Hint);
}

int32_t TFicheCPChoixColonne::NiveauLigne(TypeListeSelection AZone, int32_t ALigne, const String& ANom) {
  const auto& C = FModele.ColonnesCumulees;
  const auto it = std::find(C.begin(), C.end(), ANom);
  if (it == C.end()) return 0;
  if (FModele.CumulsParMarque || AZone == TypeListeSelection::Origine) return static_cast<int32_t>(it - C.begin()) + 1;
  return ALigne <= FModele.NombreCumuls ? ALigne : 0;
}

// Before the lists exist, this asks the model for the name of element 0, the number that means no
// element.
String TFicheCPChoixColonne::GetNomColonneLigne(TypeListeSelection AZone, int32_t ALigne) {
  return FModele.Nom(FTransfert != nullptr ? FTransfert->ElementDeLigne(AZone, ALigne) : 0);
}

// The names in the order of the shown list. InitialiserChoix must have run, since it creates the
// transfer control read here.
void TFicheCPChoixColonne::GetColonnesAffichees(std::vector<String>& ANoms) {
  ANoms.clear();
  for (uint32_t e : FTransfert->GetDestination().Items()) ANoms.push_back(FModele.Nom(e));
}

// The default widths button stays hidden until an action is given, as it would have nothing to
// run.
void TFicheCPChoixColonne::SetActionLargeursParDefaut(TNotifyEvent AAction) {
  FActionLargeursParDefaut = std::move(AAction);
  FBtnLargeursParDefaut->SetVisible(true);
}

void TFicheCPChoixColonne::LargeursParDefautClick(TComponent* ASender) {
  if (FActionLargeursParDefaut) FActionLargeursParDefaut(ASender);
}

// Hosts a control supplied by the caller and, if the decorator wants it, reports the column
// changes to it. The decorator is borrowed: LibererDecorateur has to be called before it or the
// dialog goes away.
void TFicheCPChoixColonne::SetDecorateur(IDecorateurChoixColonne* ADecorateur) {
  FDecorateur = ADecorateur;
  if (FDecorateur == nullptr) return;
  if (TControl* c = FDecorateur->GetControleDecorateur()) {
    c->SetParent(this);
    // Stacked after the footer when at the bottom, after the totals when at the top.
    if (c->GetAlign() == alBottom)
      AlignerControlesSelonOrdre({FPiedDePage, c}, 1);
    else if (c->GetAlign() == alTop)
      AlignerControlesSelonOrdre({FPanneauHaut, FGBDefinitionCumul, c}, 2);
    PlacerControles();
  }
  // The action reads FDecorateur when it runs, so LibererDecorateur has to replace the action as
  // well as clear the pointer. Installing it does not call it: the decorator first hears of the
  // columns at the next change.
  if (FDecorateur->AvecNotification())
    FActionChangement = [this] {
      std::vector<String> LNoms;
      GetColonnesAffichees(LNoms);
      FDecorateur->SurChangementColonnes(LNoms, FModele.NombreCumuls);
    };
}

void TFicheCPChoixColonne::LibererDecorateur() {
  // The control is detached from the form, so it is no longer among its children when the dialog
  // is destroyed.
  if (FDecorateur != nullptr)
    if (TControl* c = FDecorateur->GetControleDecorateur()) c->SetParent(nullptr);
  FDecorateur = nullptr;
  FActionChangement = [] {};
  PlacerControles();
}

void TFicheCPChoixColonne::ViderChoix() {
  FModele.Vider();
  // ToutesFixes is read after Vider, so the state of the emptied model decides whether moving is
  // allowed again.
  if (FTransfert != nullptr && !FModele.ToutesFixes)
    FTransfert->SetOnMoveItem([this](TComponent*, uint32_t a, uint32_t b) { DeplacerElement(a, b); });
}

void TFicheCPChoixColonne::SetSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>& ASurcolonnes,
                                          bool AAvecSurcolonnes) {
  FModele.Surcolonnes = ASurcolonnes;
  FModele.AvecSurcolonnes = AAvecSurcolonnes;
}

TModalResult TFicheCPChoixColonne::ExecuterChoix() { return ShowModal(); }

// ---------------------------------------------------------------------------
// Dynamic counts

TFicheCPChoixColonneDynamique::TFicheCPChoixColonneDynamique(
    TComponent* AOwner, std::vector<TRef<IUtilitaireAffichageColonneDynamique>> AUtilitaires)
    : TFicheCPChoixColonne(AOwner), FUtilitaires(std::move(AUtilitaires)) {
  // The state is saved before the user can change anything; Annuler restores it. The loop uses the
  // member because the parameter has been moved from.
  for (const TRef<IUtilitaireAffichageColonneDynamique>& u : FUtilitaires) u->Memoriser();
  // Replaces the handler set by the base constructor, so it has to set the result itself, after
  // restoring the saved state.
  BoutonAnnuler()->OnClick = [this](TComponent*) {
    Annuler();
    SetModalResult(mrCancel);
  };
}

void TFicheCPChoixColonneDynamique::Annuler() {
  for (const TRef<IUtilitaireAffichageColonneDynamique>& u : FUtilitaires) u->Restaurer();
}

// Adds one line, label and combo box, per helper that has a label. FCombos and FNombresCourants
// keep the indexes of FUtilitaires, so a helper without a label still has its entry, with a null
// combo box.
void TFicheCPChoixColonneDynamique::ConstruireChoixNombres() {
  int32_t LHauteur = 0;
  FCombos.assign(FUtilitaires.size(), nullptr);
  FNombresCourants.assign(FUtilitaires.size(), 0);
  for (size_t i = 0; i < FUtilitaires.size(); ++i) {
    IUtilitaireAffichageColonneDynamique& u = *FUtilitaires[i];
    FNombresCourants[i] = u.NombreCourant();
    String LLibelle;
    u.LibelleNombre(LLibelle);
    if (LLibelle.empty()) continue;
    auto* L = Creer<TKVLabel>(FPanneauHaut);
    L->SetParent(FPanneauHaut);
    L->SetCaption(LLibelle);
    L->SetBounds(12, LHauteur + 9, L->GetWidth(), L->GetHeight());
    auto* C = Creer<TKVComboBox>(FPanneauHaut);
    C->SetParent(FPanneauHaut);
    C->SetStyle(TComboBoxStyle::csDropDownList);
    // The items run from 0 to the maximum, so an item's index is the number itself; the selection
    // below and the OnChange handler rely on that.
    for (int32_t n = 0; n <= u.NombreMaximum(); ++n) C->AddItem(Format(u"%d", n));
    C->SetItemIndex(FNombresCourants[i]);
    C->SetBounds(L->GetLeft() + L->GetWidth() + 5, LHauteur + 5, 60, C->GetHeight());
    C->OnChange = [this, i, C](TComponent*) { ChoisirNombre(i, C->GetItemIndex()); };
    FCombos[i] = C;
    LHauteur += C->GetHeight() + 5;
  }
  // With two combo boxes 21 high, LHauteur is 52 and the panel 57. Without any, the panel keeps
  // height 0 and takes no room.
  FPanneauHaut->SetHeight(LHauteur + (LHauteur > 0 ? 5 : 0));
  PlacerControles();
}

// Adds or removes columns when a number changes. The names the helper returns for the new number
// are columns to add when it grows and columns to remove when it shrinks. A combo box without a
// selection gives -1, which is ignored. The lists must already be built.
void TFicheCPChoixColonneDynamique::ChoisirNombre(size_t AIndex, int32_t ANombre) {
  if (AIndex >= FUtilitaires.size() || ANombre < 0) return;
  IUtilitaireAffichageColonneDynamique& u = *FUtilitaires[AIndex];
  const int32_t LCourant = FNombresCourants[AIndex];
  std::vector<String> LNoms;
  u.ColonnesPourNombre(ANombre, LNoms);
  ITransfertOrigineDestination& T = *Transfert();
  if (ANombre > LCourant) {
    for (const String& n : LNoms) {
      // Skips a column that is already complete: element, descriptor and place in the display
      // order. One that lacks a part goes on below, which reuses an existing element number and
      // does not repeat the name in the order.
      if (FModele.Element(n) != 0 && FModele.Descriptif(n) != nullptr &&
          std::find(FModele.OrdreAffichage.begin(), FModele.OrdreAffichage.end(), n) != FModele.OrdreAffichage.end())
        continue;
      TypeDescriptifColonne d = TypeDescriptifColonne::Create(
          n, u.LireLibelleCourt(n), u.LireLibelleLong(n), u.HintTitre(n), u.EstVisibleParDefaut(n), false, false, 0, 0);
      const uint32_t e = FModele.Element(n) != 0 ? FModele.Element(n) : FModele.AjouterColonne(d);
      // The rank is the element number, known only now, so the model's descriptor is overwritten
      // with the completed copy.
      d.Rang = static_cast<int32_t>(e);
      *FModele.Descriptif(n) = d;
      if (std::find(FModele.OrdreAffichage.begin(), FModele.OrdreAffichage.end(), n) == FModele.OrdreAffichage.end())
        FModele.OrdreAffichage.push_back(n);
      T.AjouterElement(e, d.Visible, false);
    }
  } else if (ANombre < LCourant) {
    for (const String& n : LNoms)
      if (const uint32_t e = FModele.Element(n); e != 0) {
        T.RetirerElement(e);
        FModele.RetirerColonne(n);
      }
  }
  // The next change is compared with this number: going from 3 to 5 and then to 4 adds columns
  // first and removes some afterwards.
  FNombresCourants[AIndex] = ANombre;
  SurListeChange();
  RafraichirListes();
}

// ---------------------------------------------------------------------------

TFicheCPChoixColonne* TInstanciateurFicheCPColonne::CreerFicheChoixColonne(TComponent* AOwner) {
  return Creer<TFicheCPChoixColonne>(AOwner);
}

TFicheCPChoixColonneDynamique* TInstanciateurFicheCPColonne::CreerFicheChoixColonneDynamique(
    TComponent* AOwner, std::vector<TRef<IUtilitaireAffichageColonneDynamique>> AUtilitaires) {
  auto* f = Creer<TFicheCPChoixColonneDynamique>(AOwner, std::move(AUtilitaires));
  // The number choices are built here and not by the constructor, so a dialog created without this
  // factory has to make the call itself.
  f->ConstruireChoixNombres();
  return f;
}

namespace {
IInstanciateurFicheChoixColonne* GInstanciateurFicheChoixColonne = nullptr;
}  // namespace

// The replacement is looked up at each call, so it can be set or removed at any time; the local
// default is created at the first call.
IInstanciateurFicheChoixColonne& InstanciateurFicheChoixColonne() {
  static TInstanciateurFicheCPColonne LNotre;
  return GInstanciateurFicheChoixColonne != nullptr ? *GInstanciateurFicheChoixColonne : LNotre;
}

// Null brings back the default. The pointer is kept without ownership, so the object has to stay
// alive as long as it is set.
void DefinirInstanciateurFicheChoixColonne(IInstanciateurFicheChoixColonne* AInstanciateur) {
  GInstanciateurFicheChoixColonne = AInstanciateur;
}

// ---------------------------------------------------------------------------
// The list panel's personalisation

namespace {
bool Contient(const std::vector<String>& ANoms, const String& ANom) {
  return std::find(ANoms.begin(), ANoms.end(), ANom) != ANoms.end();
}

// Without leading and trailing blanks and control characters.
String SansBlancsNiControles(const String& ATexte) {
  // Everything up to the space character is cut, tabs and line ends included, but not the no-break
  // space. A text made only of blanks gives an empty one, since the second loop stops at d.
  size_t d = 0, f = ATexte.size();
  while (d < f && ATexte[d] <= u' ') ++d;
  while (f > d && ATexte[f - 1] <= u' ') --f;
  return ATexte.substr(d, f - d);
}
}  // namespace

// Describes each column of the grid for the dialog, sorted at the end. AAvecTitreCourt becomes
// true as soon as one column has a short title; the caller uses it to choose the two-column
// layout.
std::vector<TypeDescriptifColonne> ConstruireDescriptifs(TKVCustomSkinListe& APanneau,
                                                         const TypePersonnalisationColonnes& AParametres,
                                                         bool& AAvecTitreCourt) {
  TOrvikListe& G = *APanneau.Grille();
  std::vector<TypeDescriptifColonne> r;
  AAvecTitreCourt = false;
  for (int32_t n = 1; n <= G.TablesColonnes().NombreColonnes(); ++n) {
    TAbstractInfoColonne* c = G.TablesColonnes().ColonneParNumero(n);
    if (c == nullptr) continue;
    const String LNom = G.TablesColonnes().GetNomColonne(n);
    String LChemin;
    // The titles merged above a column are put before its own: "Client" over "Nom" gives "Client >
    // Nom". The first title row without a merge, or without a text for it, ends the path.
    for (int32_t LRangee = 0; LRangee < G.Tailles().GetFixedRows(); ++LRangee) {
      String LTexte;
      const uint32_t LGroupe = G.FusionsTitres().GetFusionTitre(LNom, LRangee);
      if (LGroupe == 0 || !G.FusionsTitres().TexteFusion(LGroupe, LTexte)) break;
      LChemin += LTexte + u" > ";
    }
    // Column numbers start at 1: with two fixed columns in the grid, numbers 1 and 2 are fixed. A
    // fixed column is also passed as always visible below.
    const bool LFixe = n - 1 < G.Tailles().GetFixedCols() || Contient(AParametres.Fixes, LNom);
    TypeDescriptifColonne d = TypeDescriptifColonne::Create(
        LNom, c->TitreCourt, SansBlancsNiControles(LChemin + c->TitreLong), c->HintCelluleTitre(),
        G.TablesColonnes().EstColonneAffichee(LNom), LFixe || c->ToujoursVisible, LFixe,
        G.TablesColonnes().GetRangColonneParNom(LNom) - 1, 0);
    d.Cachee = Contient(AParametres.Cachees, LNom);
    d.Cumulable = Contient(AParametres.Cumulables, LNom);
    d.AvecImgPaletteCouleur = Contient(AParametres.Palette, LNom);
    d.Image = c->GetImage();
    d.InfoTessFont = c->GetTessFont();
    AAvecTitreCourt = AAvecTitreCourt || !c->TitreCourt.empty();
    r.push_back(std::move(d));
  }
  TUtilitaireDescriptifColonne::Trier(r);
  return r;
}

// Runs the whole exchange for a panel. On cancel it returns false with ANombreCumuls and the
// displayed columns unchanged. pcAvantModale is signalled in both cases, pcApresModale only after
// the new columns are applied.
bool PersonnaliserColonnesListe(TKVCustomSkinListe& APanneau, const TypePersonnalisationColonnes& AParametres,
                                int32_t& ANombreCumuls) {
  // Gives false when the panel has no handler, which the default widths action below takes as a
  // request not handled.
  const auto Signaler = [&](TypeActionPersoColonne AAction) {
    return APanneau.OnActionPersoColonne && APanneau.OnActionPersoColonne(&APanneau, AAction);
  };
  Signaler(pcAvantModale);
  // Created without an owner, so the unique_ptr alone destroys it.
  std::unique_ptr<TFicheCPChoixColonne> F(InstanciateurFicheChoixColonne().CreerFicheChoixColonne(nullptr));
  bool LAvecTitreCourt = false;
  const std::vector<TypeDescriptifColonne> LDescriptifs = ConstruireDescriptifs(APanneau, AParametres, LAvecTitreCourt);
  F->InitialiserChoix(LDescriptifs, AParametres.NombreCumulsOffert + 1, u"Personnalisation de la liste"_s, false,
                      ANombreCumuls, AParametres.Option, LAvecTitreCourt);
  if (AParametres.AvecLargeursParDefaut)
    F->SetActionLargeursParDefaut([&APanneau, Signaler](TComponent*) {
      // Acts on the grid at the click, while the dialog is still open, so a later cancel does not
      // undo it. A handler that returns true replaces the grid's own reset.
      if (!Signaler(pcParDefaut)) APanneau.Grille()->TablesColonnes().LargeursParDefaut();
    });
  F->SetDecorateur(AParametres.Decorateur);
  // Declared after F, so it runs before F is destroyed, on the cancel path as on the normal one,
  // and the decorator's control is out of the dialog by then.
  const auto LLiberer = SurSortie([&F] { F->LibererDecorateur(); });
  if (F->ExecuterChoix() != mrOk) return false;
  std::vector<std::pair<String, bool>> LEtat;
  F->GetEtatColonnes(LEtat);
  APanneau.Grille()->TablesColonnes().AppliquerColonnes(LEtat);
  ANombreCumuls = F->GetNombreCumuls();
  Signaler(pcApresModale);
  return true;
}
