/*
 * Joins the core of a selection list to a grid panel inside a frame. Questions and events of the
 * grid are turned from grid columns and rows into content columns and lines, then go to the core,
 * its editing part or the content; the core's hooks come back here to repaint, select or resize.
 * Binding a content sets the grid's source, loads the core, then applies options, rows, stored
 * columns and sort. Columns, widths and sort live both in the column model and in the grid, so the
 * user's changes are read back before they are saved. Flags keep the code's own changes from being
 * handled as the user's.
 */
#include "ListeSelec.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "base/OptionsLibrairies.h"
#include "base/PetitsUtilitaires.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "controls/ComboBox.h"
#include "controls/DragControlOrvik.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlInLine.h"

inline constexpr TChaineRessource SRegrouperPar{u"Regrouper par :"};
inline constexpr TChaineRessource SHintTableAffSelec{u"[DEBUG] Visualiser le contenu de la table d'affichage"};
inline constexpr TChaineRessource SHintExportSelec{u"Copier la liste (format CSV)"};
inline constexpr TChaineRessource SHintFlecheHautSelec{u"Intervertir cet élément avec le précédent"};
inline constexpr TChaineRessource SHintFlecheBasSelec{u"Intervertir cet élément avec le suivant"};

namespace {

// The width the check column is created with, and the answer of LargeurColonneCheck while that
// column does not exist.
constexpr int32_t CLargeurColonneCheckSelec = 18;
constexpr int32_t CHauteurPanelTriSelec = 24;
// The glyph of the developers' display-table button.
constexpr TypeCodeChar CGlypheTableAffSelec = 61832;
// The smallest positive normal single: a ratio below it keeps the default height.
constexpr double CRatioMinTitreSelec = 1.1754943508222875e-38;

}  // namespace

// The two pseudo states show the inactive glyph whatever AEditable says: cEtatPseudoCoche with
// AEditable true still gives csCocheVerteInactiveAvecCadre. A state without a case of its own is
// drawn as an empty box.
TypeCocheSelec GenreCocheSelec(TypeEtatCoche AEtat, bool AEditable) {
  switch (AEtat) {
    case cEtatCoche:
      return AEditable ? csCocheVerteAvecCadre : csCocheVerteInactiveAvecCadre;
    case cEtatMixte:
      return AEditable ? csCocheGriseAvecCadre : csCocheGriseInactiveAvecCadre;
    case cEtatPseudoCoche:
      return csCocheVerteInactiveAvecCadre;
    case cEtatPseudoMixte:
      return csCocheGriseInactiveAvecCadre;
    default:
      return AEditable ? csCocheVideAvecCadre : csCocheVideInactiveAvecCadre;
  }
}

// --- ListeChoix, the frame's list panel: the grid's questions and events go to the frame's handlers,
// after (or before) the panel's own work on its bars, captions, buttons and search bar

class TListeSelec::TListeChoix : public TKVSkinListe {
 public:
  TListeChoix(TComponent* AOwner, TListeSelec& AListe) : TKVSkinListe(AOwner), FListe(AListe) {}
  // Shows the list's computed captions in the strip (the automatic ones stay the panel's).
  void AfficherLibelles() {
    const TLibellesListeSelec& LLibelles = FListe.Libelles();
    const TLibellesListeSelec::TValeurs& V = LLibelles.Valeurs();
    TInfosLibelle& E = LibelleExtraction();
    TInfosLibelle& S = LibelleSelection();
    // Automatic is only switched off here; SetContenu switches it on again when another content
    // comes.
    if (!V.ExtractionAutomatique) {
      E.SetAutomatique(false);
      E.SetCaption(V.Extraction);
    }
    // The supplier is tested, not the text, so a supplier that returns an empty hint clears the
    // one shown before.
    if (LLibelles.FournisseurHintExtraction) E.SetHint(V.HintExtraction);
    if (LLibelles.FournisseurZoneLibre) {
      GetZoneLibre().SetCaption(V.ZoneLibre);
      GetZoneLibre().SetVisible(!V.ZoneLibre.empty());
    }
    if (!V.SelectionAutomatique) {
      S.SetAutomatique(false);
      S.SetCaption(V.Selection);
    }
    // With the check column the strip shows whether some line is checked.
    if (FListe.AvecColonneCheck() && S.GetCustomColor() == clNone) {
      // A custom colour on the caption keeps its priority, since the colours are set here only
      // while it is clNone.
      TKVLabel* L = S.Label();
      L->SetColor(V.SelectionGrisee ? clGray : FListe.FGrille->Teintes().CouleurFondSelection());
      L->Font().SetColor(V.SelectionGrisee ? clBlack : CouleurTexteSelection());
    }
  }
  bool AvecSurAutoriserTri() override { return true; }
  bool SurAutoriserTri(const String& ANom) override { return FListe.ListeChoixSurAutoriserTri(ANom, TPoint()); }
  bool SurAutoriserTriEn(const String& ANom, int32_t X, int32_t Y) override {
    return FListe.ListeChoixSurAutoriserTri(ANom, TPoint{X, Y});
  }
  // Selection, edition and deletion requests; a cell past the shown columns is column -2 (refused).
  bool SurRequeteSelection(const TListCoord& ACellule) override {
    // The check column is grid column 0 and goes out as -1. It is tested apart because a negative
    // answer of ColonneContenuDeRang becomes -2, which the list refuses.
    const bool LCoche = FListe.AvecColonneCheck() && ACellule.X == 0;
    const int32_t c = FListe.Colonnes().ColonneContenuDeRang(ACellule.X);
    return FListe.Edition().ListeChoixSurRequeteSelection(FListe.LigneGrilleVersLigne(ACellule.Y),
                                                          LCoche ? -1 : (c >= 0 ? c : -2), false);
  }
  // The list takes the new selection, then the panel's captions and buttons follow it.
  void SelectionChangee() override {
    FListe.ListeChoixSurSelection();
    TKVCustomSkinListe::SelectionChangee();
  }
  // Nothing is created under the search bar's filter.
  bool SurRequeteCreation(const TListCoord& ACellule) override {
    // The panel is asked first, and its refusal ends the question: the editing part is then not
    // consulted.
    return TKVCustomSkinListe::SurRequeteCreation(ACellule) && FListe.Edition().ListeChoixSurRequeteCreation();
  }
  bool SurRequeteSuppression(const TListCoord& ACellule) override {
    return TKVCustomSkinListe::SurRequeteSuppression(ACellule) && FListe.Edition().ListeChoixSurRequeteSuppression();
  }
  bool SurRequeteModification(const TListCoord& ACellule) override {
    return FListe.Edition().ListeChoixSurRequeteModification(FListe.Colonnes().ColonneContenuDeRang(ACellule.X),
                                                             FListe.LigneGrilleVersLigne(ACellule.Y));
  }
  void SurSuppression() override {
    FListe.Edition().ListeChoixSurSuppression();
    TKVCustomSkinListe::SurSuppression();
  }
  void SurTerminerEdition() override {
    FListe.Edition().ListeChoixSurTerminerEdition();
    TKVCustomSkinListe::SurTerminerEdition();
  }
  // The list's keys first; then the panel's (Escape closes the search bar).
  void KeyDown(uint16_t& AKey, TShiftState AShift) override {
    FListe.Edition().ListeChoixKeyDown(AKey, AShift);
    // A handler that consumed the key has set it to 0, and the panel must not act on it a second
    // time.
    if (AKey != 0) TKVCustomSkinListe::KeyDown(AKey, AShift);
  }
  void DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override {
    TKVCustomSkinListe::DoMouseUp(AButton, AShift, X, Y);
    FListe.Edition().ListeChoixMouseUp();
  }
  void SurContextPopup(TPoint, bool&) override { FListe.Edition().MenuContextuel(FListe.FMenuContextuel); }
  // Drag and drop of lines, in content coordinates.
  bool DoDragCreate(const TListCoord& ACellule, TDragControlOrvik*) override {
    return FListe.Edition().ListeChoixDragCreate({}, FListe.CoordonneesContenu(ACellule).Rang);
  }
  void DoDragInfos(TDragControlOrvik* AInfos, TDragState AEtat, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override {
    // LLook left at 0 means that the list asks for no insertion look, and the one already in
    // AInfos stays. An overlay of 2 draws the line above the target, another value below it.
    int32_t LLook = 0, LOverlay = 0;
    const bool r = FListe.Edition().ListeChoixDragInfos(AInfos, AEtat, FListe.CoordonneesContenu(AOrigine).Rang,
                                                        FListe.CoordonneesContenu(ADestination).Rang, LLook, LOverlay);
    if (AInfos == nullptr) return;
    AInfos->SetAcceptDrag(r);
    if (LLook != 0) {
      AInfos->SetLookDragAction(static_cast<TDragAction>(LLook));
      AInfos->OverlayLine = LOverlay == 2 ? TDragControlOrvik::dlpTop : TDragControlOrvik::dlpBottom;
    }
  }
  void DoDropInfos(TDragControlOrvik* AInfos, TDropTargetInfo ACible, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override {
    FListe.Edition().ListeChoixOnDropInfos(AInfos, ACible, FListe.CoordonneesContenu(AOrigine).Rang,
                                           FListe.CoordonneesContenu(ADestination).Rang);
    TKVCustomSkinListe::DoDropInfos(AInfos, ACible, AOrigine, ADestination);
  }
  String SurDragTitle(const TListCoord& ACellule) override {
    return FListe.Edition().ListeChoixDragTitle(FListe.CoordonneesContenu(ACellule).Rang);
  }
  // Buttons of total lines and their expansion.
  bool AvecSurBoutonCumulClick() override { return true; }
  void SurBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect) override {
    FListe.ListeChoixBoutonCumulClick(ANumero, ABouton, ARect);
  }
  bool AvecSurBoutonCumulHint() override { return true; }
  String SurBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) override {
    return FListe.ListeChoixBoutonCumulHint(ANumero, ABouton);
  }
  void DoDeploiement(bool ADeployer, uint32_t ANumero) override {
    FListe.ListeChoixSurDeploiement(ADeployer);
    TKVCustomSkinListe::DoDeploiement(ADeployer, ANumero);
  }
  // Scrolls and row heights free the lazy controls.
  void PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) override {
    FListe.ControlesParesseux().DebutDefilement(50);
    TKVCustomSkinListe::PreTopLeftChanged(AOld, ANew);
  }
  void RowHeightsChanged() override {
    // The panel handles the new heights first; the lazy controls are freed afterwards, and only
    // when there are some.
    TKVCustomSkinListe::RowHeightsChanged();
    if (FListe.ControlesParesseux().Nombre() > 0) FListe.ControlesParesseux().Liberer();
  }
  bool AvecSurParseur() override { return !FListe.AvecOption(olsSansRechercheFrappe); }
  int32_t SurParseur(const String& ATexte) override { return FListe.ListeChoixSurParseur(ATexte); }
  // Columns: the user's moves and sizes, and the automatic width the content allows.
  bool SurAutoriserDeplacementColonne(int32_t AOrigine, int32_t ACible) override {
    return FListe.Colonnes().AutoriserDeplacement(AOrigine, ACible);
  }
  void SurColumnMoved(int32_t ADe, int32_t AVers) override {
    TKVCustomSkinListe::SurColumnMoved(ADe, AVers);
    FListe.SurColonneDeplacee(ADe, AVers);
  }
  bool SurAutoriserChangerTailleColonne(int32_t ACol, bool ADefaut) override {
    // A refusal already given by the grid stands; the column model can only refuse more, not allow
    // again.
    return ADefaut && FListe.Colonnes().AutoriserChangerTaille(ACol);
  }
  void SurCalculLargeurColonne(int32_t ACol, int32_t&, bool& AAccepte) override {
    // For a column that shows no content column, AAccepte keeps the value it came with.
    if (FListe.Colonnes().ColonneContenuDeRang(ACol) >= 0) AAccepte = FListe.ListeChoixCalcColWidth(ACol);
  }
  // The list answers for every cell: an empty hint shows none (the grid's own would repeat the text).
  bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) override {
    AHint = FListe.Cellules().ListeChoixHint(ACol, ARow);
    return true;
  }
  void SurRequeteSelectionBloc() override { FListe.ListeChoixSurRequeteSelectionBloc(); }
  void SurSelectKind(int32_t ACol, int32_t ARow, TypeCellSelectKind& AKind) override {
    FListe.ListeChoixSelectKind(ACol, ARow, AKind);
  }
  // HTML cells with links (option 0x4000000): the mouse released over a cell's HTML, a link about to open.
  void SurHtmlNodeMouse(bool ARelache, const TListCoord& ACellule, const std::vector<THtmlBlock*>& ABlocs,
                        const std::vector<THtmlInLine*>& AInlines) override {
    if (ARelache) FListe.SurHtmlRelache(ACellule, ABlocs, AInlines);
  }
  void SurHtmlBeforeBrowse(const TListCoord& ACellule, const String& AUrl, bool& AExecuter) override {
    FListe.SurHtmlAvantNavigation(ACellule, AUrl, AExecuter);
  }

 private:
  TListeSelec& FListe;
};

TKVSkinListe& TListeSelec::ListeChoix() const noexcept { return *FListeChoix; }

// --- Construction

TListeSelec::TListeSelec(TComponent* AOwner, IContainerListeSelec* AConteneur)
    : TKVSkinFrame(AOwner),
      TNoyauListeSelec(AConteneur),
      FControlesParesseux({
          .Poster =
              [this](std::function<void()> ATache) {
                // The invocation holds the list weakly: a list gone meanwhile runs nothing.
                const QPointer<TListeSelec> LListe(this);
                // The queued call runs from the event loop even on the same thread, so the task
                // starts after the current handler has returned and not in the middle of it.
                QMetaObject::invokeMethod(
                    this,
                    [LListe, LTache = std::move(ATache)] {
                      if (LListe) LTache();
                    },
                    Qt::QueuedConnection);
              },
          .GrilleDesControles = [this] { return FGrille; },
          .CadreVisible = [this] { return GetShowing(); },
          .ApresLiberation =
              [this] {
                // Controls can be freed when the list has no content any more, hence the test.
                if (GetContenu() != nullptr) GetContenu()->ApresLiberationControles(*this);
              },
          .Minuterie =
              [this](int32_t AIntervalle) {
                // An interval of 0 or less stops the timer, which cancels a FinDefilement still
                // waiting.
                if (AIntervalle > 0)
                  FMinuterie->start(AIntervalle);
                else
                  FMinuterie->stop();
              },
          .FinDefilement = [this] { FGrille->Invalidate(); },
      }) {
  // The callbacks given to the lazy controls read FGrille and FMinuterie at the time they run, so
  // those controls must not scroll or be freed before both are set further down.
  FPanelTri = Creer<TKVSkinPanel>(this);
  FPanelTri->SetParent(this);
  FPanelTri->SetAlign(alTop);
  FPanelTri->SetHeight(CHauteurPanelTriSelec);
  FPanelTri->SetVisible(false);
  FLabelPar = Creer<TKVLabel>(this);
  FLabelPar->SetParent(FPanelTri);
  FLabelPar->SetAutoSize(true);
  FLabelPar->SetTop(3);
  FLabelPar->SetCaption(ChargerRessource(SRegrouperPar));
  FComboBoxTri = Creer<TKVComboBox>(this);
  FComboBoxTri->SetParent(FPanelTri);
  FComboBoxTri->SetTop(0);
  FComboBoxTri->OnChange = [this](TComponent*) { ComboBoxTriChange(); };
  // The caption is set again through the setter, which also places the combo box to the right of
  // the label; this needs both controls to exist.
  SetLibelleRegroupement(ChargerRessource(SRegrouperPar));
  FListeChoix = Creer<TListeChoix>(this, *this);
  FListeChoix->SetName(u"ListeChoix"_s);
  FListeChoix->SetParent(this);
  FListeChoix->SetAlign(alClient);
  FListeChoix->Boutons().SetAvecBoutonExportCSV(false);
  FListeChoix->SetScrollBars(FBarresParDefaut);
  FListeChoix->OnResize = [this](TComponent*) { ListeChoixResize(); };
  // Each refresh of the panel computes the captions again and shows them.
  FListeChoix->SurAfficherInfos = [this](TComponent*) {
    // Without the check column this supplier stays empty, and a content that has no selection
    // caption leaves the panel's automatic one in place.
    TypeFournisseurLibelle LCoches;
    if (AvecColonneCheck()) LCoches = [this] { return GetLibelleSelectionAvecCheck(); };
    FLibelles.Calculer(GetContenu(), LCoches, AvecColonneCheck() && !AUneLigneDEtatsCoches(CEtatsCochesVisibles));
    FListeChoix->AfficherLibelles();
  };
  FListeChoix->OnBoutonDeploiementClick = [this](TComponent*) { ListeChoixBoutonDeploiementClick(); };
  // A scroll bar moving frees the lazy controls that agree; its release ends the scroll.
  FListeChoix->OnBeginScroll = [this](TComponent*) { FControlesParesseux.DebutDefilement(500); };
  FListeChoix->OnEndScroll = [this](TComponent*) { FControlesParesseux.FinDefilement(); };
  // A line made on the new-item line ends the creation: the list itself starts the next one (option 0x20000).
  FListeChoix->SurTerminerCreation = [](TOrvikListe*) { return false; };
  FGrille = FListeChoix->Grille();
  FMinuterie = new QTimer(this);  // owned by the frame
  // One expiry ends one scroll. Starting a timer that is already running begins its interval
  // again, so repeated scroll steps push the end back.
  FMinuterie->setSingleShot(true);
  QObject::connect(FMinuterie, &QTimer::timeout, this, [this] { FControlesParesseux.FinDefilement(); });
  // The frame sees the grid's mouse events before the grid does; eventFilter turns them into calls
  // of the list.
  FGrille->installEventFilter(this);
  // The panel's sort cursors moved (1: the first, 2: the second).
  FListeChoix->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>& AChanges) {
    // Cursors moved by the list itself also arrive here. Without this guard they would sort, save
    // and reload as if the user had clicked.
    if (FTriSilencieux) return;
    int32_t LDrapeaux = 0;
    // Cursor 1 gives bit 2 and cursor 2 gives bit 4: {1, 2} becomes 6, and a list with other
    // numbers only becomes 0 and sorts nothing.
    for (int32_t k : AChanges) LDrapeaux |= k == 1 ? 2 : (k == 2 ? 4 : 0);
    if (LDrapeaux != 0) SurTrierColonnes(LDrapeaux);
  };
  // The default column: content column 0, as wide as the client width.
  DefinirColonnes({0}, {CLargeurMinColonneSelec});
  // With a client width of 100 and a fixed part of 120 the rest is -20, stored as 0. A negative
  // current width would be left out when the user's widths are read back.
  Colonnes().SetLargeurCourante(0, std::max(0, GetClientWidth() - GetLargeurFixe()));
}

// An embedded list aims at INT32_MAX lines, so GetHauteurOptimale counts all its data rows. The
// scroll bars are set on the panel as well as in FBarresParDefaut, because the constructor has
// already applied the earlier default.
TListeSelec* TListeSelec::CreateIntegree(TComponent* AOwner, IContainerListeSelec* AConteneur) {
  auto* l = Creer<TListeSelec>(AOwner, AConteneur);
  l->FLignesVisees = INT32_MAX;
  l->FContrainteLargeurMin = 0;
  l->SetAvecExportCSV(true);
  l->FBarresParDefaut = ssVertical;
  l->FListeChoix->SetScrollBars(ssVertical);
  return l;
}

// The owned components are freed in the body, while the members of this class that the panel's
// handlers use still exist; they are destroyed right after it.
TListeSelec::~TListeSelec() {
  // The grid talks to the panel until it goes: it goes first.
  SansLever("~TListeSelec", [this] { LibererComposantsPossedes(); });
}

// The core's interfaces come first, the frame's only when the core does not know AIID.
bool TListeSelec::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TKVSkinFrame::ChercherInterface(AIID, AObjet);
}

// --- Binding

bool TListeSelec::SetContenu(TContenuSelec* AContenu, uint32_t AOptions) {
  // The columns of the content in place are stored before anything changes, also when the same
  // content is bound again.
  if (GetContenu() != nullptr) SauverColonnes();
  if (GetContenu() != nullptr && GetContenu() != AContenu) {
    // Another content: the captions are automatic again, the suppliers go.
    FLibelles.Reinitialiser();
    FListeChoix->LibelleExtraction().SetAutomatique(true);
    FListeChoix->LibelleSelection().SetAutomatique(true);
  }
  // While this is false, DefinirColonnes builds the columns but neither saves nor lays out. A
  // content that defines its columns during the loading thus does not store a half-built state;
  // InitialiserAffichage sets it back to true near its end.
  SetAffichageInitialise(false);
  if (AContenu != nullptr) {
    TRef<IInterfaceurListe> LSource;
    AContenu->GetInterfaceur(LSource);
    if (LSource)
      FGrille->SetInterfaceur(LSource.Get());
    else
      FGrille->DetacherInterfaceur();
  }
  // On a refusal the display stays uninitialised and no grid option is touched.
  if (!ChargerContenu(AContenu, AOptions)) return false;
  InitialiserAffichage();
  // Without a store, ChargerColonnes returns before it places the sort cursors, so they are placed
  // here.
  AppliquerColonnesTri();
  return true;
}

TContenuSelec* TListeSelec::LibererContenu() {
  // The content's data source no longer tells the grid of its changes.
  FGrille->DetacherInterfaceur();
  return TNoyauListeSelec::LibererContenu();
}

bool TListeSelec::Actualiser(bool AConserver) { return TNoyauListeSelec::Actualiser(AConserver); }

void TListeSelec::AvantRechargement(bool AConserver) {
  if (AConserver) return;
  // Read before the clearing, otherwise the mixed mode would have nothing left to pass on to
  // SelectionnerLignes.
  const std::vector<int32_t> LRangs = RangsSelectionnesPanneau();
  FGrille->SetLignesSelectionnees({});
  FGrille->CellulesSelectionnees().clear();
  if (EstModeMixte() && !LRangs.empty()) SelectionnerLignes(LRangs);
}

void TListeSelec::InitialiserAffichage() {
  if (AvecColonneCheck()) {
    AjouterColonneCoche();
    MemoriserEtatsInitiaux();
  }
  // Type-ahead by the sort column makes no sense on a list without sort, so the option goes before
  // anything reads it below.
  if (!Colonnes().EstTrie()) RetirerOptions(olsRechercheParTri);
  FListeChoix->PartiesFixes().SetNombreCellulesTitreBas(Cellules().GetNombreCellulesTitreBas());
  // This set is built from nothing, so the rights of the previous content do not stay; only
  // AvecSelectionFixedCol is carried over from the grid.
  TRQTOptions LRqt;
  if (FGrille->Tailles().GetRQTOptions().Contient(AvecSelectionFixedCol)) LRqt.Inclure(AvecSelectionFixedCol);
  if (AvecOption(olsMultiSelec)) LRqt.Inclure(AvecMultiSelec);
  TListOptions LOptions = FGrille->Tailles().GetOptions();
  if (AvecOption(olsSelectionCellule)) LOptions.Inclure(goCellSelect);
  // With the check column the grid is not given its modification option, even when the columns are
  // modifiable.
  if (AvecOption(olsColonnesModifiables) && !AvecColonneCheck()) LRqt.Inclure(AvecModification);
  if (AvecOption(olsSuppression)) LRqt.Inclure(AvecSuppression);
  if (AvecOption(olsDragDrop)) LRqt.Inclure(AvecDragDrop);
  if (AvecOption(olsColonnesRedimensionnables)) {
    LOptions.Inclure(goColSizing);
    if (AvecBoutonCle) LOptions.Inclure(goColMoving);
  }
  FGrille->Tailles().SetOptions(LOptions);
  // The data rows go before the number of fixed rows changes; MajDisposition sets the count again
  // from the lines.
  FGrille->Tailles().SetRowCount(FGrille->Tailles().GetFixedRows());
  const int32_t LTitres = NombreLignesTitre();
  if (AvecOption(olsLigneNouveau)) {
    LRqt.Inclure(AvecCreation);
    FGrille->Tailles().SetRQTOptions(LRqt);
    FGrille->Tailles().SetFixedRows(LTitres + 1);
  } else {
    FGrille->Tailles().SetRQTOptions(LRqt);
    FGrille->Tailles().SetFixedRows(LTitres);
  }
  FGrille->Tailles().SetColonneCoche(AvecColonneCheck());
  AfficherBoutonsListe();
  if (AvecOption(olsSansBarres))
    FListeChoix->SetScrollBars(ssNone);
  else
    FListeChoix->SetScrollBars(AvecOption(olsLargeursFixes) ? ssBoth : FBarresParDefaut);
  FListeChoix->SetShowHintTitre(true);
  // A first layout gives the grid its rows and widths before the stored columns are read; a second
  // one follows below when a store exists.
  MajDisposition(0);
  // The declared widths are applied only when no stored ones were and the widths are fixed. The
  // sign is dropped because it is a mark and not a size.
  if (!ChargerColonnes() && AvecOption(olsLargeursFixes))
    for (int32_t c : Colonnes().ColonnesAffichees())
      FGrille->TablesColonnes().SetLargeurColonne(
          Colonnes().GetNomColonne(c), LargeurAuPPI(std::abs(Colonnes().LargeurDeclaree(c)), GetCurrentPPI()));
  if (Colonnes().EstTrie()) {
    // Sorted after the stored columns are read, since these can change the sort columns. The
    // counts of checks are recomputed for the new order.
    GetContenu()->Trier(*this, Colonnes().GetTriPrimaire(), Colonnes().GetTriSecondaire());
    InvaliderComptesCoches();
  }
  if (FPersistance) MajDisposition(0);
  // Creation order starts at 1. With creation columns {4, 2}, column 4 gets 1, column 2 gets 2,
  // and number 0 then gets 3. A column without a grid counterpart uses up no position.
  int32_t LPosition = 1;
  for (int32_t c : Colonnes().ColonnesCreation())
    if (TAbstractInfoColonne* i = FGrille->TablesColonnes().ColonneParNom(Colonnes().GetNomColonne(c)))
      FGrille->TablesColonnes().SetOrdreEditionCreation(i->Numero, LPosition++);
  if (!Colonnes().ColonnesCreation().empty()) FGrille->TablesColonnes().SetOrdreEditionCreation(0, LPosition);
  MajBoutons();
  CreerBoutonTableAff();
  // Set before the content is told, so that a DefinirColonnes called from
  // ApresInitialiserAffichage does a full layout and saves.
  SetAffichageInitialise(true);
  GetContenu()->ApresInitialiserAffichage(*this);
}

void TListeSelec::CreerBoutonTableAff() {
  // The button is created once and kept for later contents, which is why its click asks again
  // whether the content in place has a viewer.
  if (FBoutonTableAff != nullptr || !OptionsLibrairies().BoutonTableAffListesSelec ||
      !GetContenu()->VisualiseurTableAff)
    return;
  FBoutonTableAff = FListeChoix->Boutons().AjouterBouton(true, -1);
  FBoutonTableAff->SetName(u"BoutonTableAff"_s);
  FBoutonTableAff->SetCaractereGlyphe(CGlypheTableAffSelec, clNone);
  FBoutonTableAff->SetHint(ChargerRessource(SHintTableAffSelec));
  FBoutonTableAff->SetShowHint(true);
  FBoutonTableAff->OnClick = CreerForwardNotifyEvent(this, [this](TComponent*) {
    if (GetContenu() != nullptr && GetContenu()->VisualiseurTableAff) GetContenu()->VisualiseurTableAff(this);
  });
}

// Gives null for a button that was not created yet; callers use it to test for a button without
// making one.
TKVFlatBoutonImage* TListeSelec::BoutonPanneau(TypeBoutonInterne ABouton) const noexcept {
  return FListeChoix->AscenseurV()->BoutonInterneSiCree(ABouton);
}

void TListeSelec::AfficherBoutonsListe() {
  TKVSkinListe& P = *FListeChoix;
  const auto Afficher = [this, &P](TypeBoutonInterne B, bool AVisible) {
    // Hiding a button that does not exist would create it for nothing, so only existing ones are
    // told to hide.
    if (AVisible || BoutonPanneau(B) != nullptr) P.Boutons().SetAvecBouton(B, AVisible);
  };
  const bool LFleches = AvecOption(olsBoutonsFleches);
  Afficher(bFlecheHaut, LFleches);
  // Handlers are emptied first and set again only with their option, so those of an earlier
  // content with other options do not stay.
  P.OnBoutonFlecheClick = nullptr;
  P.SurUpdateEtatBoutonsFleches = nullptr;
  if (LFleches) {
    P.OnBoutonFlecheClick = [this](TComponent*, int32_t ATag) { Edition().BoutonFlecheClick(ATag); };
    // The panel gives down first and up second, the same order as next and previous in
    // EtatBoutonsFleches.
    P.SurUpdateEtatBoutonsFleches = [this](TComponent*, bool& ABas, bool& AHaut) {
      Edition().EtatBoutonsFleches(ABas, AHaut);
    };
  }
  Afficher(bRecherche, !AvecOption(olsSansBoutonRecherche));
  Afficher(bCrayon, AvecOption(olsBoutonCrayon));
  P.OnBoutonCrayonClick = nullptr;
  if (AvecOption(olsBoutonCrayon)) P.OnBoutonCrayonClick = [this](TComponent*) { Edition().BoutonCrayonClick(); };
  Afficher(bPoubelle, AvecOption(olsBoutonPoubelle));
  P.OnBoutonPoubelleClick = nullptr;
  if (AvecOption(olsBoutonPoubelle)) P.OnBoutonPoubelleClick = [this](TComponent*) { Edition().BoutonPoubelleClick(); };
}

void TListeSelec::MajBoutons() {
  // The core works out the enabled states first; the lines below only copy them to the buttons
  // that exist.
  TNoyauListeSelec::MajBoutons();
  if (TKVFlatBoutonImage* B = BoutonCrayon()) B->SetEnabled(Edition().CrayonActif());
  if (TKVFlatBoutonImage* B = BoutonPoubelle()) B->SetEnabled(Edition().PoubelleActive());
  // The arrows and the search button follow through the panel.
  FListeChoix->Boutons().MettreAJourBoutons();
}

void TListeSelec::ListeChoixBoutonDeploiementClick() {
  TKVFlatBoutonImage* B = BoutonDeploiement();
  if (GetContenu() != nullptr && B != nullptr) GetContenu()->SurBoutonDeploiement(*this, B->EstEnfonce());
  Repeindre();
}

bool TListeSelec::BarreRechercheVisible() { return FListeChoix->BarreRecherche().Visible(); }

int32_t TListeSelec::LargeurBarreVerticale() {
  return FListeChoix->AscenseurVVisible() ? FListeChoix->GetLargeurAscenseurV() : 0;
}

// Adds 1 for the top edge and, at the bottom, the horizontal bar or 1 without it. With no bar, no
// free zone and no bottom rows the result is 2; with a bar 17 high it is 18.
int32_t TListeSelec::HauteurCadrePanneau() const {
  const bool h = FListeChoix->AscenseurH()->GetVisible();
  return 1 + (h ? FListeChoix->GetHauteurAscenseurH() : 1) + FListeChoix->HauteurZoneLibre() +
         FListeChoix->PartiesFixes().GetHauteurLignesBas();
}

// --- Columns

void TListeSelec::DefinirColonnes(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                                  const std::vector<int32_t>& AMasquees, const std::vector<String>& ATitres) {
  // The old columns are stored before the model is overwritten; afterwards their widths and order
  // would be lost.
  if (AffichageInitialise()) SauverColonnes();
  const int32_t LDrapeaux = DefinirModeleColonnes(AColonnes, ALargeurs, AMasquees, ATitres, GetCurrentPPI());
  CreerColonnes();
  if (AffichageInitialise()) {
    // CreerColonnes has emptied the grid's columns, the check column with them, so it has to be
    // added again before the layout.
    if (AvecColonneCheck()) AjouterColonneCoche();
    MajDisposition(0);
    ChargerColonnes();
    // The flags tell which sort columns the new definition changed; 0 leaves the content in its
    // order.
    if (Colonnes().EstTrie() && LDrapeaux != 0) SurTrierColonnes(LDrapeaux);
  } else {
    // Before the display is initialised there is nothing to lay out, and only the frame's width
    // follows the columns.
    SetWidth(GetLargeurOptimale());
  }
}

void TListeSelec::DefinirColonnesEditables(const std::vector<int32_t>& AModifiables,
                                           const std::vector<int32_t>& ACreation) {
  // The grid columns may exist already, so both modifiable and creation columns are marked on them
  // too. A name that the grid does not know is passed over.
  Colonnes().DefinirEditables(AModifiables, ACreation);
  for (const std::vector<int32_t>* v : {&AModifiables, &ACreation})
    for (int32_t c : *v)
      if (TAbstractInfoColonne* i = FGrille->TablesColonnes().ColonneParNom(Colonnes().GetNomColonne(c)))
        i->SetEditable(true);
}

void TListeSelec::CreerColonnes() {
  TCurseurTri* LCurseur1 = FListeChoix->Tris().GetCurseurTri(1);
  TCurseurTri* LCurseur2 = FListeChoix->Tris().GetCurseurTri(2);
  // The names are read before the columns are emptied, so that the cursors can be put back on the
  // new columns with the same names.
  const String LTri1 = LCurseur1->GetNomColonne(), LTri2 = LCurseur2->GetNomColonne();
  FGrille->TablesColonnes().ViderColonnes();
  for (int32_t c : Colonnes().ColonnesDefinies()) {
    const bool LModifiable = std::find(Colonnes().ColonnesModifiables().begin(), Colonnes().ColonnesModifiables().end(),
                                       c) != Colonnes().ColonnesModifiables().end();
    // All defined columns are created, also those not shown, so that the user can show them later.
    // The grid gets the width without the sign it has in the model.
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TInfoColonneListeSelec>(
        this, Colonnes().GetNomColonne(c), c, std::abs(Colonnes().LargeurCourante(c)), String(), LModifiable));
    if (Colonnes().RangColonneAffichee(c) < 0 || Colonnes().EstMasqueeForcee(c))
      FGrille->TablesColonnes().SetColonneAffichee(Colonnes().GetNomColonne(c), false);
  }
  // Putting the cursors back is not a sort by the user; SurSortie lifts the silence even when an
  // exception leaves the method.
  FTriSilencieux = true;
  const auto LFin = SurSortie([this] { FTriSilencieux = false; });
  if (!LTri1.empty()) LCurseur1->SetNomColonne(LTri1);
  if (!LTri2.empty()) LCurseur2->SetNomColonne(LTri2);
}

void TListeSelec::AjouterColonneCoche() {
  FGrille->Tailles().SetFixedCols(1);
  // Called again on a list that has the column, the method only makes sure of the fixed column and
  // adds no second one.
  if (FGrille->TablesColonnes().ColonneParNom(u"Check"_s) != nullptr) return;
  // The name Check is how the column is found again, and its content column -1 is how
  // RelireColonnes leaves it out of the model.
  const int32_t n = FGrille->TablesColonnes().AjouterColonne(
      std::make_unique<TInfoColonneListeSelec>(this, u"Check"_s, -1, CLargeurColonneCheckSelec, String(), true));
  // The code recognises the check column as grid column 0, so it has to stand before the content
  // columns already there.
  FGrille->TablesColonnes().DeplacerColonne(n, 1);
  FGrille->Tailles().SetFixedCols(1);
}

int32_t TListeSelec::LigneVersLigneGrille(int32_t ALigne) const { return ALigne + FGrille->Tailles().GetFixedRows(); }

int32_t TListeSelec::LigneGrilleVersLigne(int32_t ARow) const { return ARow - FGrille->Tailles().GetFixedRows(); }

TypeCoordListeSelec TListeSelec::CoordonneesContenu(const TListCoord& ACellule) const {
  // A coordinate without cell, (-1, -1), becomes column 0 of the line just past the last one, so
  // that a drop there counts as a place after the end.
  if (ACellule.X == -1 && ACellule.Y == -1) return {0, GetNombreLignes()};
  const int32_t c = AvecColonneCheck() && ACellule.X == 0 ? -1 : Colonnes().ColonneContenuDeRang(ACellule.X);
  return {c, LigneGrilleVersLigne(ACellule.Y)};
}

void TListeSelec::DefinirLignesTitre(const std::vector<double>& AHauteurs) {
  FHauteursTitres = AHauteurs;
  const int32_t LFixes = NombreLignesTitre() + (AvecOption(olsLigneNouveau) ? 1 : 0);
  // One row more than needed is kept while the fixed rows change. With 2 fixed rows and an empty
  // list the count goes to 3, then to 2, and the fixed rows are set while one other row exists.
  FGrille->Tailles().SetRowCount(LFixes + GetNombreLignes() + 1);
  FGrille->Tailles().SetFixedRows(LFixes);
  FGrille->Tailles().SetRowCount(LFixes + GetNombreLignes());
}

bool TListeSelec::ChargerColonnes() {
  if (!FPersistance) return false;
  TKVSkinListe& P = *FListeChoix;
  // The cursors stand on the list's sort columns before the store moves them.
  AppliquerColonnesTri();
  // The number of cursors is noted before the store is read, to detect below a store written with
  // another number of sorts.
  const int32_t LTris = P.Tris().GetNombreTris();
  const bool LApplique = P.ChargerColonnes(*FPersistance, static_cast<uint8_t>(GetDrapeauxPersistance()));
  if (!Colonnes().ColonnesVerrouillees.empty() && P.Tris().GetNombreNiveaux() != NombreNiveaux) {
    // The panel starts its new levels at the first one: the stored current level comes back, capped.
    const int32_t LCourant = P.Tris().GetNiveauCourant();
    P.Tris().SetNombreNiveaux(NombreNiveaux);
    // For example a stored level 3 with NombreNiveaux at 2 comes back as 2, and a stored level 1
    // stays 1.
    P.Tris().SetNiveauCourant(std::min(LCourant, NombreNiveaux));
  }
  if (LApplique) RelireColonnes(AvecOption(olsColonnesRedimensionnables));
  if (Colonnes().EstTrie()) {
    // With the same number of sorts the stored cursors decide the sort columns. Otherwise the
    // store is ignored for the sort: the number goes back and AppliquerColonnesTri puts the
    // model's columns on the cursors again.
    if (P.Tris().GetNombreTris() == LTris) {
      // A missing cursor, or one on a column outside the defined ones, keeps the sort column the
      // model had.
      const auto Colonne = [this, &P](int32_t k, int32_t APrecedente) {
        const TCurseurTri* c = P.Proprietaire().CurseurTri(k);
        return c == nullptr ? APrecedente
                            : Colonnes().ColonneTriDeRang(
                                  FGrille->TablesColonnes().GetRangColonneParNom(c->GetNomColonne()), APrecedente);
      };
      // A list without a secondary sort keeps -1 here; the store cannot give it one.
      Colonnes().SetColonnesTri(Colonne(1, Colonnes().GetTriPrimaire()),
                                Colonnes().GetTriSecondaire() < 0 ? -1 : Colonne(2, Colonnes().GetTriSecondaire()));
    } else {
      P.Tris().SetNombreTris(LTris);
    }
    if (GetContenu() != nullptr) GetContenu()->Trier(*this, Colonnes().GetTriPrimaire(), Colonnes().GetTriSecondaire());
    InvaliderComptesCoches();
    AppliquerColonnesTri();
  }
  return LApplique;
}

// Does nothing without a store, so callers need not test FPersistance.
void TListeSelec::SauverColonnes() {
  if (!FPersistance) return;
  // Columns hidden only because the list forces them are stored as the settings show them.
  std::vector<String> LMontrees;
  for (int32_t i = 0; i < FMasqueesForceesAffichees.Count(); ++i) {
    const String n = Colonnes().GetNomColonne(FMasqueesForceesAffichees.GetValue(i));
    // Columns already shown are left out of LMontrees, and the loop after the writing does not
    // hide them.
    if (FGrille->TablesColonnes().ColonneParNom(n) != nullptr &&
        !FGrille->TablesColonnes().EstColonneAffichee(FGrille->TablesColonnes().GetNumeroColonne(n))) {
      FGrille->TablesColonnes().SetColonneAffichee(n, true);
      LMontrees.push_back(n);
    }
  }
  FListeChoix->EcrireColonnes(*FPersistance, static_cast<uint8_t>(GetDrapeauxPersistance()));
  for (const String& n : LMontrees) FGrille->TablesColonnes().SetColonneAffichee(n, false);
}

// Brings the grid's state back into the model: the order and the shown columns always, the widths
// when ALireLargeurs asks for them. The check column, whose content column is -1, is skipped.
void TListeSelec::RelireColonnes(bool ALireLargeurs) {
  std::vector<int32_t> LToutes, LAffichees;
  // Starts with the forced hidden columns and loses those that the grid does not show. With {3, 5}
  // forced, 3 shown and 5 hidden in the grid, only 3 remains: it is hidden now, and SauverColonnes
  // writes it as shown.
  FMasqueesForceesAffichees = Colonnes().ColonnesMasqueesForcees;
  for (TAbstractInfoColonne* i : FGrille->TablesColonnes().ColonnesOrdonnees().Elements()) {
    auto* c = dynamic_cast<TInfoColonneListeSelec*>(i);
    if (c == nullptr || c->GetColContenu() == -1) continue;
    const int32_t n = c->GetColContenu();
    LToutes.push_back(n);
    if (FGrille->TablesColonnes().EstColonneAffichee(i->Numero)) {
      if (Colonnes().EstMasqueeForcee(n))
        FGrille->TablesColonnes().SetColonneAffichee(i->Numero, false);
      else
        LAffichees.push_back(n);
    } else {
      FMasqueesForceesAffichees.Remove(n);
    }
    if (ALireLargeurs) Colonnes().SetLargeurCourante(n, i->Largeur);
  }
  Colonnes().Remplacer(std::move(LToutes), std::move(LAffichees));
  FListeChoix->PartiesFixes().SetNombreCellulesTitreBas(Cellules().GetNombreCellulesTitreBas());
  // At least one shown column must stay outside the fixed ones. With 3 shown columns the limit is
  // 2, or 3 when the check column is added; a larger stored number is cut down to it.
  const int32_t LMaxFixes = std::max(0, static_cast<int32_t>(Colonnes().ColonnesAffichees().size()) - 1);
  if (FGrille->Tailles().GetFixedCols() > LMaxFixes + (AvecColonneCheck() ? 1 : 0))
    FGrille->Tailles().SetFixedCols(LMaxFixes + (AvecColonneCheck() ? 1 : 0));
}

// --- Sorting

void TListeSelec::AppliquerColonnesTri() {
  // The cursors are only made to follow the model here; without the silence each move would come
  // back as a new sort.
  FTriSilencieux = true;
  const auto LFin = SurSortie([this] { FTriSilencieux = false; });
  FListeChoix->Tris().SetNombreTris(!Colonnes().EstTrie() ? 0 : (Colonnes().GetTriSecondaire() >= 0 ? 2 : 1));
  TCurseurTri* LCurseur1 = FListeChoix->Tris().GetCurseurTri(1);
  TCurseurTri* LCurseur2 = FListeChoix->Tris().GetCurseurTri(2);
  // A sort column that is not shown has no header to carry a cursor, so its cursor is left where
  // it is.
  if (Colonnes().GetTriPrimaire() >= 0 && Colonnes().RangColonneAffichee(Colonnes().GetTriPrimaire()) >= 0) {
    const String LNom = Colonnes().GetNomColonne(Colonnes().GetTriPrimaire());
    // Two sort columns swapped: the second cursor leaves the first one's new column first.
    if (LCurseur2->GetNumeroColonne() == FGrille->TablesColonnes().GetNumeroColonne(LNom))
      LCurseur2->Affecter(0, LCurseur2->GetSensTri());
    LCurseur1->SetNomColonne(LNom);
  }
  if (Colonnes().GetTriSecondaire() >= 0 && Colonnes().RangColonneAffichee(Colonnes().GetTriSecondaire()) >= 0)
    LCurseur2->SetNomColonne(Colonnes().GetNomColonne(Colonnes().GetTriSecondaire()));
}

// Bit 2 is the first cursor, bit 4 the second. For each one that moved, the new column is taken,
// replaced by the first shown column, or refused with the cursor sent back. The sort, the saving
// and the reload then run once for both.
void TListeSelec::SurTrierColonnes(int32_t ADrapeaux) {
  int32_t LPrimaire = Colonnes().GetTriPrimaire(), LSecondaire = Colonnes().GetTriSecondaire();
  for (int32_t k = 1; k <= 2; ++k) {
    if ((ADrapeaux & (k == 1 ? 2 : 4)) == 0) continue;
    TCurseurTri& c = *FListeChoix->Tris().GetCurseurTri(k);
    int32_t& LColonne = k == 1 ? LPrimaire : LSecondaire;
    const int32_t n = Colonnes().NumeroColonneDeNom(c.GetNomColonne());
    // A column of ColonnesTriVersPremiere is not sorted on itself: the sort goes to the first
    // shown column, and the cursor is moved there without a new event.
    if (n >= 0 && Colonnes().ColonnesTriVersPremiere.Contains(n) && !Colonnes().ColonnesAffichees().empty()) {
      LColonne = Colonnes().ColonnesAffichees().front();
      FTriSilencieux = true;
      const auto LFin = SurSortie([this] { FTriSilencieux = false; });
      c.SetNomColonne(Colonnes().GetNomColonne(LColonne));
    } else {
      // The fallback -2 is no column number and not the -1 of a missing sort, so it can only mean
      // that the cursor's column was not found.
      const int32_t LNouvelle =
          Colonnes().ColonneTriDeRang(FGrille->TablesColonnes().GetRangColonneParNom(c.GetNomColonne()), -2);
      if (LNouvelle == -2) {
        // Outside the defined columns: the cursor goes back.
        FTriSilencieux = true;
        const auto LFin = SurSortie([this] { FTriSilencieux = false; });
        if (LColonne >= 0) c.SetNomColonne(Colonnes().GetNomColonne(LColonne));
      } else {
        LColonne = LNouvelle;
      }
    }
  }
  // The model is set before the content sorts and before the saving, as SauverColonnes and
  // Actualiser work from the new state.
  Colonnes().SetColonnesTri(LPrimaire, LSecondaire);
  if (GetContenu() != nullptr) GetContenu()->Trier(*this, LPrimaire, LSecondaire);
  InvaliderComptesCoches();
  SauverColonnes();
  Actualiser(true);
}

bool TListeSelec::ListeChoixSurAutoriserTri(const String& ANomColonne, TPoint APoint) {
  if (AvecColonneCheck() && ANomColonne == u"Check") return false;
  const int32_t n = Colonnes().NumeroColonneDeNom(ANomColonne);
  // Clicks on these columns are refused outright. Other columns are put to the content, and
  // without content sorting is allowed.
  if (n >= 0 && Colonnes().ColonnesTriVersPremiere.Contains(n)) return false;
  return GetContenu() == nullptr || GetContenu()->AutoriserTri(*this, n, APoint);
}

// --- The user's moves and sizes

void TListeSelec::SurColonneDeplacee(int32_t ADe, int32_t AVers) {
  if (ADe == AVers) return;
  // A move changes the order and not the widths, so the widths of the model are kept.
  RelireColonnes(false);
  if (SurColonnesDeplacees) {
    // As many columns as were locked are taken from the left of the new order. With 2 locked and
    // {4, 1, 3} shown, the handler gets {4, 1}.
    std::vector<int32_t> LVerrouillees;
    for (size_t i = 0; i < Colonnes().ColonnesVerrouillees.size() && i < Colonnes().ColonnesAffichees().size(); ++i)
      LVerrouillees.push_back(Colonnes().ColonnesAffichees()[i]);
    SurColonnesDeplacees(*this, LVerrouillees);
  }
  MajDisposition(0);
  AppliquerColonnesTri();
  if (SurColonnesModifiees) SurColonnesModifiees(*this);
  // Saved last, so that what the two handlers changed on the columns is stored too.
  SauverColonnes();
}

void TListeSelec::SurLargeursColonnesUtilisateur() {
  const std::vector<int32_t>& LAffichees = Colonnes().ColonnesAffichees();
  if (LAffichees.empty()) return;
  // Columns with a negative current width keep it; only the others take the width the user gave
  // them in the grid.
  for (int32_t c : LAffichees)
    if (Colonnes().LargeurCourante(c) >= 0)
      Colonnes().SetLargeurCourante(c, FGrille->TablesColonnes().GetLargeurColonne(Colonnes().GetNomColonne(c)));
  if (AvecOption(olsLargeursFixes)) {
    MajDisposition(0);
  } else {
    // The last shown column that is not of a fixed width takes the rest.
    int32_t LDerniere = LAffichees.back();
    // Ends on the last column with a declared width of 0 or more. When all are negative, the last
    // shown column stays chosen.
    for (int32_t c : LAffichees)
      if (Colonnes().LargeurDeclaree(c) >= 0) LDerniere = c;
    int32_t LAutres = 0;
    for (int32_t c : LAffichees)
      if (c != LDerniere) LAutres += std::abs(Colonnes().LargeurCourante(c));
    // With a frame 300 wide, a fixed part of 20 and 180 for the other columns, the last one gets
    // 100.
    const int32_t LReste = GetWidth() - GetLargeurFixe() - LAutres;
    // Too little is left: with a rest of 5 and a current width of 60, 5 is below min(20, 60), so
    // the column gets 20 and a new layout follows. A column that was at 4 may take the rest of 5,
    // since 5 is not below min(20, 4).
    if (LReste < std::min(20, std::abs(Colonnes().LargeurCourante(LDerniere)))) {
      Colonnes().SetLargeurCourante(LDerniere, 20);
      FGrille->TablesColonnes().SetLargeurColonne(Colonnes().GetNomColonne(LDerniere), 20);
      MajDisposition(0);
    } else {
      Colonnes().SetLargeurCourante(LDerniere, LReste);
      FGrille->TablesColonnes().SetLargeurColonne(Colonnes().GetNomColonne(LDerniere), LReste);
    }
  }
  SauverColonnes();
  if (SurColonnesModifiees) SurColonnesModifiees(*this);
}

// Answers 1 without touching anything when the columns are not resizable or AReinitialiser is set,
// and 0 after it has put the declared widths back itself. The model keeps the signed width, the
// grid gets its absolute value.
int32_t TListeSelec::ListeChoixActionPersoColonne(bool AReinitialiser) {
  if (!AvecOption(olsColonnesRedimensionnables) || AReinitialiser) return 1;
  for (int32_t c : Colonnes().ColonnesDefinies()) {
    const int32_t l = LargeurAuPPI(Colonnes().LargeurDeclaree(c), GetCurrentPPI());
    Colonnes().SetLargeurCourante(c, l);
    FGrille->TablesColonnes().SetLargeurColonne(Colonnes().GetNomColonne(c), std::abs(l));
  }
  return 0;
}

// --- Captions

void TListeSelec::AfficherNombreCoches(int32_t ANombre) {
  // With an automatic caption the count is refused and the panel is not redrawn.
  if (FLibelles.NoterNombreCoches(ANombre, AvecColonneCheck() && !AUneLigneDEtatsCoches(CEtatsCochesVisibles)))
    FListeChoix->AfficherLibelles();
}

// --- Grouping

bool TListeSelec::AvecRegroupements() const { return FComboBoxTri->ItemCount() > 0; }

void TListeSelec::DefinirRegroupements(const std::vector<String>& AChoix, int32_t AIndex,
                                       TypeSurRegroupement ASurRegroupement) {
  SurRegroupement = std::move(ASurRegroupement);
  FComboBoxTri->ClearItems();
  for (const String& c : AChoix) FComboBoxTri->AddItem(c);
  // An index outside the choices falls back on the first one: with 3 choices, both -1 and 5 give
  // 0.
  FComboBoxTri->SetItemIndex(AIndex >= 0 && AIndex < static_cast<int32_t>(AChoix.size()) ? AIndex : 0);
  FComboBoxTri->SetWidth(FComboBoxTri->CalculerLargeurListe());
}

void TListeSelec::SetLibelleRegroupement(const String& ATexte) {
  FLabelPar->SetCaption(ATexte);
  // The label sizes itself to its text, so the box has to be moved after each new caption to stay
  // beside it.
  FComboBoxTri->SetLeft(FLabelPar->GetLeft() + FLabelPar->GetWidth() + LargeurAuPPI(3, GetCurrentPPI()));
}

void TListeSelec::ComboBoxTriChange() {
  // The content is told before the screen's handler regroups, and the layout comes last because
  // the lines may have changed.
  if (GetContenu() != nullptr) GetContenu()->AvantRegroupement(*this);
  if (SurRegroupement) SurRegroupement(*this, FComboBoxTri->GetItemIndex());
  MajDisposition(0);
}

// --- Layout

void TListeSelec::Placer(TWinControl* AParent, int32_t ALeft, int32_t ATop) {
  // The frame leaves its parent first and joins the new one last, already with its position and
  // anchors. With a null AParent it stays without parent and keeps its anchors.
  SetParent(nullptr);
  SetBounds(ALeft, ATop, GetWidth(), GetHeight());
  if (AParent != nullptr) SetAnchors(AParent->GetAnchors());
  SetParent(AParent);
}

void TListeSelec::SetHauteurMin(int32_t AHauteur) {
  FHauteurMin = AHauteur;
  // Marks the minimum as given, so that GetHauteurOptimale does not replace it with its own. The
  // frame grows to it at once but is not made smaller.
  FHauteurMinCalculee = true;
  if (GetHeight() < AHauteur) SetHeight(AHauteur);
}

int32_t TListeSelec::GetHauteurOptimale() {
  // Each row counts its height plus the grid line. With a band and frame of 26, one title row of
  // 20, lines of 20, a grid line of 1 and 3 counted lines, the height is 26 + 21 + 63 = 110.
  const int32_t LLigne = FGrille->Tailles().GetListLineWidth();
  const int32_t LTri = (AvecBandeTri() ? FPanelTri->GetHeight() : 0) + HauteurCadrePanneau();
  int32_t LFixes = 0;
  for (int32_t r = 0; r < FGrille->Tailles().GetFixedRows(); ++r)
    LFixes += FGrille->Tailles().GetRowHeights(r) + LLigne;
  // Only the rows up to the aimed number count: no walk over every row.
  const int32_t LDonnees = FGrille->Tailles().GetRowCount() - FGrille->Tailles().GetFixedRows();
  const int32_t LComptees = FLignesVisees == INT32_MAX ? LDonnees : std::min(LDonnees, FLignesVisees);
  // Summed on 64 bits, since the heights of a very long list could pass the range of int32_t; the
  // result is capped at INT32_MAX.
  int64_t h = int64_t{LTri} + LFixes;
  for (int32_t i = 0; i < LComptees; ++i)
    h += FGrille->Tailles().GetRowHeights(FGrille->Tailles().GetFixedRows() + i) + LLigne;
  // Computed at the first call only, from the fixed rows of that moment, unless SetHauteurMin gave
  // a value before.
  if (!FHauteurMinCalculee) {
    FHauteurMin = LTri + LFixes + (FGrille->Tailles().GetDefaultRowHeight() + LLigne) * CNombreMinLignesVisiblesSelec;
    FHauteurMinCalculee = true;
  }
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(h, FHauteurMin), INT32_MAX));
}

void TListeSelec::CalculerNombreLignesVisibles() {
  const int32_t LLigne = FGrille->Tailles().GetListLineWidth();
  int32_t LFixes = 0;
  for (int32_t r = 0; r < FGrille->Tailles().GetFixedRows(); ++r)
    LFixes += FGrille->Tailles().GetRowHeights(r) + LLigne;
  // Whole rows only: a grid 210 high with 21 of fixed rows and rows of 20 + 1 gives 189 / 21 = 9.
  // A small grid still counts the minimum number of lines.
  const int32_t n = std::max(CNombreMinLignesVisiblesSelec,
                             (FGrille->GetHeight() - LFixes) / (FGrille->Tailles().GetDefaultRowHeight() + LLigne));
  FLignesVisees = n;
  FLignesVisiblesMin = n;
}

// Lays the list out again in a fixed order: rows and their heights, the selection, the size of the
// frame, then the widths shared out in that final size. AHauteur of 0 or less asks for the optimal
// height.
void TListeSelec::MajDisposition(int32_t AHauteur) {
  FPanelTri->SetVisible(AvecBandeTri());
  FLabelPar->SetVisible(AvecRegroupements());
  FComboBoxTri->SetVisible(AvecRegroupements());
  // The size changes made below call Resize, which must not share the widths out again in the
  // middle of the layout. SurSortie clears the flag also on an exception.
  FEnDisposition = true;
  const auto LFin = SurSortie([this] { FEnDisposition = false; });
  if (AvecOption(olsLigneNouveau)) FGrille->Peinture().SetLibellesCreation(LibelleNouveauCourt, LibelleNouveauLong, 0);
  FGrille->Tailles().SetRowCount(FGrille->Tailles().GetFixedRows() + GetNombreLignes());
  // Fitted row heights (option 0x1000000) after each layout with lines.
  if (GetNombreLignes() > 0) Cellules().AjusterHauteursLignes();
  // The panel's selection is emptied because the row numbers may mean other lines now; it is
  // rebuilt from Coches further down.
  if (!AvecColonneCheck()) FGrille->SetLignesSelectionnees({});
  for (int32_t i = 0; i < NombreLignesTitre() && i < FGrille->Tailles().GetFixedRows(); ++i) {
    // A title's height is a ratio of the default row height: 1.5 with rows of 20 gives 30. A ratio
    // of 0 leaves the row as it is.
    const double r = FHauteursTitres[size_t(i)];
    if (r >= CRatioMinTitreSelec)
      FGrille->Tailles().SetRowHeights(
          i, static_cast<int32_t>(std::floor(FGrille->Tailles().GetDefaultRowHeight() * r + CRatioMinTitreSelec)));
  }
  TListOptions LOptions = FGrille->Tailles().GetOptions();
  if (AvecOption(olsSansLignesVerticales))
    LOptions.Exclure(goFixedVertLine).Exclure(goVertLine);
  else
    LOptions.Inclure(goFixedVertLine).Inclure(goVertLine);
  FGrille->Tailles().SetOptions(LOptions);
  if (!AvecColonneCheck()) {
    std::vector<int32_t> LRangs;
    LRangs.reserve(size_t(Coches().Count()));
    for (int32_t i = 0; i < Coches().Count(); ++i) LRangs.push_back(Coches().GetValue(i) + 1);
    SelectionnerRangsPanneau(LRangs);
  }
  int32_t w = GetLargeurOptimale();
  int32_t h = AHauteur > 0 ? AHauteur : GetHauteurOptimale();
  // The maximum is applied last, so it wins when it is smaller than the minimum.
  h = std::min(FHauteurMax, std::max(FHauteurMin, h));
  w = std::min(FLargeurMax, w);
  // A container decides on the size itself. Without one, a list aligned left changes its width
  // alone, and one that fills its parent keeps the size the parent gives it.
  if (GetConteneur() != nullptr) {
    GetConteneur()->AjusterTaille(this, w, h);
  } else if (GetAlign() == alLeft) {
    SetWidth(w);
  } else if (GetAlign() != alClient) {
    SetBounds(GetLeft(), GetTop(), w, h);
  }
  if (!AvecOption(olsLargeursFixes)) RepartirLargeurs(GetWidth(), false, 0);
  // Cleared by hand before the selection is scrolled into view, so that a resize caused by it is
  // handled normally.
  FEnDisposition = false;
  AfficherSelection();
}

void TListeSelec::AfficherSelection() {
  if (!AvecOption(olsSansSelection)) FListeChoix->Grille()->Selection().RendreSelectionVisible();
}

void TListeSelec::Resize() {
  TKVSkinFrame::Resize();
  // Row heights follow even while the frame is not shown; the widths below wait until it is.
  // Before the options are defined neither is touched.
  if (!FEnDisposition && Options().Definies) Cellules().AjusterHauteursLignes();
  if (!FEnDisposition && GetShowing() && Options().Definies && !AvecOption(olsLargeursFixes))
    RepartirLargeurs(GetWidth(), false, 0);
}

void TListeSelec::DoShowingChanged() {
  TKVSkinFrame::DoShowingChanged();
  // Makes up for the sharing of widths that Resize skipped while the frame was hidden.
  if (!FEnDisposition && GetShowing() && Options().Definies && !AvecOption(olsLargeursFixes))
    RepartirLargeurs(GetWidth(), false, 0);
}

// --- Hooks of the core

void TListeSelec::Repeindre() {
  ++FNombreRepeints;
  FGrille->Invalidate();
}

std::vector<int32_t> TListeSelec::RangsSelectionnesPanneau() {
  std::vector<int32_t> r;
  const TypeEnsemble<uint32_t>& s = FGrille->LignesSelectionnees();
  r.reserve(size_t(s.Count()));
  for (int32_t i = 0; i < s.Count(); ++i) r.push_back(static_cast<int32_t>(s.GetValue(i)));
  return r;
}

// Takes ranks from 1. Zero and negative ranks are dropped before the conversion to unsigned, where
// -1 would become 4294967295. The old selection is replaced, so an empty vector clears it.
void TListeSelec::SelectionnerRangsPanneau(const std::vector<int32_t>& ARangs) {
  TypeEnsemble<uint32_t> s;
  for (int32_t r : ARangs)
    if (r > 0) s.Add(static_cast<uint32_t>(r));
  FGrille->SetLignesSelectionnees(s);
  FGrille->Invalidate();
}

bool TListeSelec::LigneVisible(int32_t ALigne) {
  // A hidden line keeps its row in the grid with a height of 0.
  return FGrille->Tailles().GetRowHeights(LigneVersLigneGrille(ALigne)) > 0;
}

int32_t TListeSelec::ColonneCourante() { return Colonnes().ColonneContenuDeRang(FGrille->Position().GetCurrent().X); }

int32_t TListeSelec::EpaisseurLigneGrille() { return FGrille->Tailles().GetListLineWidth(); }

TInfoColonneListeSelec* TListeSelec::ColonneCheck() const {
  // Also null when the list has check marks but the column has not been added yet.
  return AvecColonneCheck() ? dynamic_cast<TInfoColonneListeSelec*>(FGrille->TablesColonnes().ColonneParNom(u"Check"_s))
                            : nullptr;
}

int32_t TListeSelec::LargeurColonneCheck() {
  const TAbstractInfoColonne* c = ColonneCheck();
  return c != nullptr ? c->Largeur : CLargeurColonneCheckSelec;
}

TListOptions TListeSelec::OptionsGrille() { return FGrille->Tailles().GetOptions(); }

void TListeSelec::AppliquerLargeurPanneau(int32_t AColonne, int32_t ALargeur) {
  FGrille->TablesColonnes().SetLargeurColonne(Colonnes().GetNomColonne(AColonne), ALargeur);
}

int32_t TListeSelec::HauteurLigneParDefaut() { return FGrille->Tailles().GetDefaultRowHeight(); }

// --- Mouse

bool TListeSelec::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (AObjet == FGrille) {
    const QEvent::Type t = AEvenement->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
      const auto* e = static_cast<QMouseEvent*>(AEvenement);
      TShiftState s;
      if ((e->modifiers() & Qt::ShiftModifier) != 0) s.Include(TShiftStateItem::ssShift);
      if ((e->modifiers() & Qt::ControlModifier) != 0) s.Include(TShiftStateItem::ssCtrl);
      // Qt sends a double click in place of the second press, so it goes through the same path
      // with ssDouble added.
      if (t == QEvent::MouseButtonDblClick) s.Include(TShiftStateItem::ssDouble);
      // A button other than the right one counts as the left one.
      const TMouseButton b = e->button() == Qt::RightButton ? mbRight : mbLeft;
      const QPoint p = e->position().toPoint();
      ListeChoixMouseDown(b, s, p.x(), p.y());
    } else if (t == QEvent::MouseMove) {
      const QPoint p = static_cast<QMouseEvent*>(AEvenement)->position().toPoint();
      ListeChoixMouseMove(p.x(), p.y());
    } else if (t == QEvent::Leave) {
      ListeChoixMouseLeave();
    } else if (t == QEvent::MouseButtonRelease && AvecOption(olsColonnesRedimensionnables)) {
      // A column edge dragged by the user: once the grid took the release, the model reads the widths back.
      QTimer::singleShot(0, this, [this] {
        // One width that differs is enough: SurLargeursColonnesUtilisateur reads them all back,
        // hence the return. A release that moved no edge finds no difference and saves nothing.
        for (int32_t c : Colonnes().ColonnesAffichees())
          if (Colonnes().LargeurCourante(c) >= 0 && FGrille->TablesColonnes().GetLargeurColonne(
                                                        Colonnes().GetNomColonne(c)) != Colonnes().LargeurCourante(c)) {
            SurLargeursColonnesUtilisateur();
            return;
          }
      });
    }
  }
  // The event is not consumed here, so the grid still does its own work after the list's.
  return TKVSkinFrame::eventFilter(AObjet, AEvenement);
}

// Returns false outside the cells and then leaves the three results as the caller set them.
bool TListeSelec::CelluleSous(int32_t X, int32_t Y, int32_t& ALigne, int32_t& AColonne, int32_t& ATitre) {
  const TListCoord c = FGrille->MouseCoord(X, Y);
  if (c.X < 0 || c.Y < 0) return false;
  ALigne = LigneGrilleVersLigne(c.Y);
  AColonne = AvecColonneCheck() && c.X == 0 ? -1 : Colonnes().ColonneContenuDeRang(c.X);
  ATitre = 0;
  // Title indexes are negative and end at -1 for the lowest title. With 2 titles and a new-item
  // line, rows 0 and 1 are lines -3 and -2, titles -2 and -1, and row 2 is the new-item line with
  // ATitre 0. Without that line, row 1 is line -1 and title -1.
  if (ALigne < -1 || (ALigne == -1 && !AvecOption(olsLigneNouveau)))
    ATitre = ALigne + (AvecOption(olsLigneNouveau) ? 1 : 0);
  return true;
}

void TListeSelec::ListeChoixMouseDown(TMouseButton ABouton, TShiftState AShift, int32_t X, int32_t Y) {
  int32_t L = 0, C = 0, T = 0;
  if (GetContenu() == nullptr || !CelluleSous(X, Y, L, C, T)) return;
  // A click past the last line is dropped; titles and the new-item line have negative line numbers
  // and pass.
  if (T == 0 && L >= GetNombreLignes()) return;
  Edition().ClicCellule(ABouton, AShift, L, C, T, TPoint{X, Y});
}

void TListeSelec::ListeChoixMouseMove(int32_t X, int32_t Y) {
  if (!FiltreSurvolCellule) return;
  int32_t L = -1, C = -1, T = 0;
  // Titles, the new-item line and the check column count as outside for the filter, which still
  // receives their coordinates.
  const bool LDehors = !CelluleSous(X, Y, L, C, T) || C < 0 || L < 0;
  const TCursor LAvant = FCurseurSurvol;
  FiltreSurvolCellule(*this, L, C, LDehors, FCurseurSurvol);
  // The frame carries the cursor: the grid shows it wherever it sets none of its own (sizing edges, links).
  if (FCurseurSurvol != LAvant) AppliquerCurseur(this, FCurseurSurvol);
}

void TListeSelec::ListeChoixMouseLeave() {
  if (FiltreQuitteListe) FiltreQuitteListe(*this, *this);
}

// Only data cells are put to the content; for titles, the new-item line and the check column AKind
// stays as the grid gave it.
void TListeSelec::ListeChoixSelectKind(int32_t AColonneGrille, int32_t ARow, TypeCellSelectKind& AKind) {
  const int32_t c = Colonnes().ColonneContenuDeRang(AColonneGrille);
  const int32_t l = LigneGrilleVersLigne(ARow);
  if (c >= 0 && l >= 0 && l < GetNombreLignes() && GetContenu() != nullptr)
    GetContenu()->GetGenreSelection(*this, c, l, AKind);
}

// --- Type-ahead, automatic widths, total lines

int32_t TListeSelec::ListeChoixSurParseur(const String& ATexte) {
  const int32_t r = ChercherTexte(ATexte);
  return r >= 0 && AvecColonneCheck() ? r + 1 : r;
}

bool TListeSelec::ListeChoixCalcColWidth(int32_t AColonneGrille) {
  const int32_t c = Colonnes().ColonneContenuDeRang(AColonneGrille);
  return c >= 0 && (GetContenu() == nullptr || GetContenu()->AutoriserLargeurAuto(c));
}

void TListeSelec::ListeChoixBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect) {
  TContenuSelec* c = GetContenu();
  int32_t L = -1;
  // Buttons carry the number of a total, which the content turns into a line. A number it no
  // longer knows is ignored.
  if (c == nullptr || !c->NumeroEnLigne(ANumero, L)) return;
  c->SurBoutonCumul(*this, L, ABouton, ARect);
  SauverColonnes();
}

String TListeSelec::ListeChoixBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) {
  String r;
  TContenuSelec* c = GetContenu();
  if (int32_t L = -1; c != nullptr && c->NumeroEnLigne(ANumero, L)) c->GetHintBoutonCumul(r, *this, L, ABouton);
  return r;
}

void TListeSelec::ListeChoixSurDeploiement(bool ADeployer) {
  if (GetContenu() == nullptr) return;
  GetContenu()->SurDeploiement(*this, ADeployer);
  // The first row in view is noted before the reload and restored only if it still exists: after a
  // collapse to 12 rows, a top row of 40 is not set again.
  const int32_t LHaut = FGrille->Position().GetTopRow();
  Cellules().AjusterHauteursLignes();
  Actualiser(true);
  if (LHaut < FGrille->Tailles().GetRowCount()) FGrille->Position().SetTopRow(LHaut);
}

void TListeSelec::ListeChoixResize() {
  FControlesParesseux.ReplacerTous();
  // The box takes the width of its list, cut to the room left in the band. With a band of 200, a
  // left of 90 and a list of 150 it gets 110, and it does not go below 0.
  if (AvecRegroupements())
    FComboBoxTri->SetWidth(
        std::max(0, std::min(FPanelTri->GetWidth() - FComboBoxTri->GetLeft(), FComboBoxTri->LargeurListe())));
}

int64_t TListeSelec::DelaiDoubleClic() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

// --- HTML cells with links

void TListeSelec::SurHtmlRelache(const TListCoord& ACellule, const std::vector<THtmlBlock*>& ABlocs,
                                 const std::vector<THtmlInLine*>& AInlines) {
  TContenuSelec* c = GetContenu();
  if (c == nullptr || !AvecOption(olsCellulesHtml)) return;
  String LLien;
  // Of several inline nodes under the mouse, the first with an address gives the link; without one
  // the content receives an empty string.
  for (THtmlInLine* n : AInlines)
    if (!n->GetURL().empty()) {
      LLien = String(n->GetURL());
      break;
    }
  const int32_t LColonne = AvecColonneCheck() && ACellule.X == 0 ? -1 : Colonnes().ColonneContenuDeRang(ACellule.X);
  const int32_t LLigne = LigneGrilleVersLigne(ACellule.Y);
  // The cell whose HTML the user clicked is the active HTML content, shown highlighted while selected.
  if (!ABlocs.empty() || !AInlines.empty()) {
    // Kept in grid coordinates until ListeChoixSurRequeteSelectionBloc resets it to (-1, -1).
    FContenuHtmlActif = ACellule;
    Repeindre();
  }
  c->SurHtmlNodeMouseUp(*this, LColonne, LLigne, LLien);
}

void TListeSelec::SurHtmlAvantNavigation(const TListCoord& ACellule, const String& AUrl, bool& AExecuter) {
  TContenuSelec* c = GetContenu();
  if (c == nullptr || !AvecOption(olsCellulesHtml)) return;
  const int32_t LColonne = AvecColonneCheck() && ACellule.X == 0 ? -1 : Colonnes().ColonneContenuDeRang(ACellule.X);
  // The grid asks whether to open the link, the content whether to cancel, so the answer is turned
  // round twice. AExecuter true goes in as LAnnuler false; if the content sets it to true,
  // AExecuter comes back false.
  bool LAnnuler = !AExecuter;
  c->SurHtmlBeforeBrowse(*this, LColonne, LigneGrilleVersLigne(ACellule.Y), AUrl, LAnnuler);
  AExecuter = !LAnnuler;
}

void TListeSelec::ListeChoixSurRequeteSelectionBloc() {
  // A negative column means that no HTML cell is active, and the repaint is spared.
  if (FContenuHtmlActif.X < 0) return;
  FContenuHtmlActif = TListCoord{-1, -1};
  Repeindre();
}

// --- Hooks of the editing

bool TListeSelec::EditeurActif() { return TSingletonGestionSaisies::EstEnSaisie(); }

void TListeSelec::RepeindreLigne(int32_t) { Repeindre(); }

void TListeSelec::RepeindreLignesCochees(const std::vector<int32_t>& ALignes) {
  ++FNombreRepeints;
  // The header's rows when its check changed (titles that follow the checks: the content's Rafraichir).
  if (!FCocheTitreDessinee || *FCocheTitreDessinee != GetEtatCoche(-1))
    for (int32_t r = 0; r < FGrille->Tailles().GetFixedRows(); ++r) FGrille->InvaliderLigne(r);
  // Only the rows concerned are drawn again, and the whole batch counts as one repaint.
  for (int32_t l : ALignes) FGrille->InvaliderLigne(LigneVersLigneGrille(l));
}

TRect TListeSelec::RectangleCellule(int32_t AColonne, int32_t ALigne) {
  const int32_t c = ColonneContenuVersColonneGrille(AColonne);
  // A column that is not shown has no cell and gives an empty rectangle.
  return c < 0 ? TRect() : FGrille->CellRect(c, LigneVersLigneGrille(ALigne), false);
}

void TListeSelec::RendreCelluleVisible(int32_t AColonne, int32_t ALigne) {
  const int32_t c = ColonneContenuVersColonneGrille(AColonne);
  if (c >= 0) FGrille->Edition().RendreColonneVisible(TListCoord{c, LigneVersLigneGrille(ALigne)});
}

// The rank is the line plus 1, so line -1 gives rank 0, which is dropped, and the selection ends
// up empty.
void TListeSelec::SelectionnerLigne(int32_t ALigne) { SelectionnerRangsPanneau({ALigne + 1}); }

void TListeSelec::ViderSelectionPanneau() { SelectionnerRangsPanneau({}); }

void TListeSelec::SurProcMenuContextuel() {
  // The menu is created at the first need and kept; without a procedure it is only taken off the
  // grid.
  if (FMenuContextuel == nullptr) FMenuContextuel = Creer<TKVPopupMenu>(this);
  FGrille->SetPopupMenu(Edition().AvecMenuContextuel() ? FMenuContextuel : nullptr);
}

// Runs an edit that the grid starts on a cell. EditerCellule receives the line by reference and
// may move it, and the loop decides from the new line whether the grid goes on, another line is
// edited or the edit ends.
void TListeSelec::AppliquerProcedureEdition(int32_t AColContenu, int32_t, int32_t ARow,
                                            TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {
  // Set first, so that the early return for a new item tells the grid not to go on.
  AToucheFinale = tvAucune;
  AContinuerEdition = false;
  int32_t L = LigneGrilleVersLigne(ARow);
  RendreCelluleVisible(AColContenu, L);
  if (EstLigneNouveau(L)) {
    // With olsCreationEnchainee a new item follows each one made, until CreerNouveau answers
    // false.
    while (CreerNouveau() && AvecOption(olsCreationEnchainee)) {
    }
    return;
  }
  int32_t P = L, LPrecedente = L;
  do {
    L = std::max(L, LPrecedente);
    P = L;
    LPrecedente = L;
    const bool r = Edition().EditerCellule(L, AColContenu, RectangleCellule(AColContenu, L), false);
    AContinuerEdition = r && L == P + 1;
    if (L > P + 1) {
      // After a jump the target line becomes the checked one, and the list reloads before the next
      // edit asks for the cell's rectangle.
      RemplacerCoches({L}, {});
      SurChangementCoches(true, true);
      Actualiser(true);
    }
  } while (L > P + 1 || L < P);
  // The grid is given the Return key as the end of the edit only when it is to move on to the next
  // line.
  AToucheFinale = AContinuerEdition ? tvRetour : tvAucune;
  if (!EstLigneNouveau(L) && AvecOption(olsHauteursAjustees)) Cellules().AjusterHauteurLigne(L, false);
  Edition().SetDoubleClicBloque(AContinuerEdition || AvecOption(olsSansSelection));
  SurChangementCoches(true, true);
}
