/*
 * Sets up and tears down the grid, ties it to a data source and finds the article behind a grid
 * row. Cell and total reads follow one path: ArticleDeLigne turns the row into an article number,
 * then the descriptor of the displayed column fills in the answer. The source holds callbacks and
 * a pointer into this grid while bound, so DetacherInterfaceur must run before either is replaced
 * or destroyed. Notifications mostly go straight to the panel, with painting suspended around
 * modification and deletion requests.
 */
#include "grid_qt/OrvikListe.h"

#include <cmath>

#include "base/SortieDePortee.h"
#include "controls/DragControlOrvik.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/CanevasExport.h"
#include "html/HtmlDocument.h"

namespace {
// The height of "0" in a font at a DPI.
int32_t HauteurZero(const TFont& APolice, int32_t APPI) { return TaillePoliceADpi(&APolice, u"0", APPI).cy; }
}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

TOrvikListe::TOrvikListe(TProprietaireListe* AListe, TComponent* AOwner)
    : TWinControl(AOwner), FListe(AListe), FBitmap(std::make_unique<TBitmap>()) {
  // A grid created without a panel owns a default one, so FListe is not null after this and the
  // notifications below call it untested.
  if (FListe == nullptr) {
    FListeParDefaut = std::make_unique<TProprietaireListe>();
    FListe = FListeParDefaut.get();
  }
  FFixedColor = CouleurFondSkin();
  FCouleurFond = FFixedColor;
  FLineColor = CouleurCadreSkin();
  FFixedLineColor = FLineColor;
  SetColor(FFixedColor);
  setFocusPolicy(Qt::StrongFocus);
  DesactiverDoubleBuffer(this, GetStyleElements());
  InitialiserPoliceParDefaut(&Font());
  // Measured before the next line changes the font: the ratio of the height after to this one
  // gives the font scale, and a zero height must not become the divisor.
  const int32_t H0 = HauteurZero(Font(), GetCurrentPPI());
  InitialiserPoliceTailleCourante(&Font());
  FBitmap->Canvas().Font().Assign(Font());
  // The sizes start at their defaults (grid_qt/TaillesListe.h); the default height follows the font size level.
  if (NiveauTaillePolice() != 0 && H0 > 0)
    FTailles.FEchellePolice = static_cast<float>(HauteurZero(Font(), GetCurrentPPI())) / static_cast<float>(H0);
  // With "0" 15 pixels high before and 20 after, the scale is 1.33 and the default row height goes
  // from 18 to 24. This must precede SetBounds, which multiplies that height by the row count.
  if (FTailles.FEchellePolice != 1.0F)
    FTailles.FDefaultRowHeight = static_cast<int32_t>(std::lround(18.0 * FTailles.FEchellePolice));
  FTeintes.AppliquerJeuCouleurs(JeuxCouleursStandard()[CIndexJeuNeutre]);
  SetBounds(GetLeft(), GetTop(), FTailles.FColCount * FTailles.FDefaultColWidth,
            FTailles.FRowCount * FTailles.FDefaultRowHeight);
  FPosition.Initialize();
}

TOrvikListe::~TOrvikListe() {
  FEnDestruction = true;
  *FGrilleVivante = nullptr;
  // The source is released first, while the primitives and columns it may refer to still exist.
  // Each step has its own wrapper because an exception leaving a destructor would end the program.
  SansLever("~TOrvikListe", [&] { DetacherInterfaceur(); });
  SansLever("~TOrvikListe", [&] { FMinuteries.Liberer(); });
  SansLever("~TOrvikListe", [&] { FPrimitives.ViderControlesDessin(); });
  SansLever("~TOrvikListe", [&] { FPrimitives.LibererListeDeroulante(); });
  SansLever("~TOrvikListe", [&] { TablesColonnes().ViderColonnes(); });
}

// The first part that knows the identifier answers: the primitives, then the diagnostics, then the
// base control.
bool TOrvikListe::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (FPrimitives.QueryInterface(AIID, AObjet) == S_OK) return true;
  if (FDiagnostics.Interface(AIID, AObjet)) return true;
  return TWinControl::ChercherInterface(AIID, AObjet);
}

TCanvas* TOrvikListe::GetCanvasDessin() {
  if (FCanvasExport != nullptr) return FCanvasExport;
  if (FCanvasPersonnalise != nullptr) return FCanvasPersonnalise;
  return &FBitmap->Canvas();
}

// ---------------------------------------------------------------------------
// Binding to the data source

void TOrvikListe::SetInterfaceur(IInterfaceurListe* AInterfaceur) {
  // The old source loses its callbacks before the new one is stored. A null argument therefore
  // just leaves the grid unbound.
  DetacherInterfaceur();
  FInterfaceur = TRef(AInterfaceur);
  if (!FInterfaceur) return;
  // These callbacks capture the bare grid pointer, so they are valid only until
  // DetacherInterfaceur clears them.
  FInterfaceur->SetSurModification(
      [this](std::span<const uint32_t>, int32_t AGenre) { SurInterfaceurModifie(AGenre); });
  FInterfaceur->SetSurDestruction([this](TCustomXi*) { SurInterfaceurDetruit(); });
  FInterfaceur->SetDrawControlManager(&FPrimitives);
  FListe->RafraichirLibellesEtBoutons();
}

void TOrvikListe::DetacherInterfaceur() {
  if (!FInterfaceur) return;
  // The reference goes last: the source may go with it.
  TRef<IInterfaceurListe> LSource = std::move(FInterfaceur);
  // The member is already empty when the source is called below, so a nested or repeated detach
  // returns at the first test.
  FInterfaceur = nullptr;
  LSource->SetDrawControlManager(nullptr);
  LSource->SetSurModification(nullptr);
  LSource->SetSurDestruction(nullptr);
}

void TOrvikListe::SurInterfaceurDetruit() { DetacherInterfaceur(); }

// Only a visible search bar reacts: a modified article reruns the search, while an addition,
// deletion or clearing closes the bar. Other kinds are ignored.
void TOrvikListe::SurInterfaceurModifie(int32_t AGenre) {
  if (!FListe->BarreRechercheVisible()) return;
  if (AGenre == CModificationModification)
    FListe->RelancerRecherche();
  else if (AGenre == CModificationAjout || AGenre == CModificationSuppression || AGenre == CModificationVidage)
    FListe->FermerBarreRecherche(false);
}

// ---------------------------------------------------------------------------
// Rows and cells

bool TOrvikListe::ArticleDeLigne(int32_t ARow, uint32_t& ANumero, bool AArborescent) {
  ANumero = 0;
  if (ARow < FTailles.GetFixedRows() || !FInterfaceur) return false;
  TIndexXi* LIndex = FInterfaceur->GetIndexTri();
  if (LIndex == nullptr) return false;
  if (AArborescent && FInterfaceur->GetArborescent() == 0) return false;
  // Ranks count from 1: with 2 fixed rows, grid row 4 is rank 3. A number of 0 means no article
  // and gives false.
  ANumero = LIndex->GetNumero(ARow - FTailles.GetFixedRows() + 1);
  return ANumero > 0;
}

bool TOrvikListe::AvecFils(uint32_t ANumero) {
  // Without a source, or with a flat one, the answer is true; children are looked up only in a
  // hierarchical source.
  if (!FInterfaceur || FInterfaceur->GetArborescent() == 0) return true;
  return !FInterfaceur->GetListeFils(ANumero, false, false).empty();
}

bool TOrvikListe::InfosCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeInfosCell& AInfos) {
  // Reset before any test, so a caller that gets false still holds default values for its
  // rectangle.
  AInfos = TypeInfosCell::DefaultInfoCell(ARect);
  uint32_t LNumero = 0;
  if (!ArticleDeLigne(ARow, LNumero)) return false;
  TAbstractInfoColonne* LColonne = TablesColonnes().ColonneAffichee(ACol);
  if (LColonne == nullptr) return false;
  TListRQTDrawState LEtat;
  // Raised only while the descriptor runs, and lowered by the guard on every way out, exceptions
  // included.
  FLectureInfosCellule = true;
  const auto LFin = SurSortie([this] { FLectureInfosCellule = false; });
  return LColonne->GetInfosCell(LNumero, LEtat, AInfos);
}

bool TOrvikListe::InfosCumul(int32_t ACol, int32_t ARow, TypeInfoCumul& ACumul, TypeInfosCell& AInfos) {
  ACumul = TypeInfoCumul();
  AInfos = TypeInfosCell();
  uint32_t LNumero = 0;
  if (!ArticleDeLigne(ARow, LNumero)) return false;
  TAbstractInfoColonne* LColonne = TablesColonnes().ColonneAffichee(ACol);
  if (LColonne == nullptr) return false;
  ACumul.NumeroArticle = LNumero;
  // A row the source does not describe as a total line is none, whatever the column would add.
  if (!FInterfaceur->GetInfosCumul(LNumero, ACumul)) return false;
  // Set again because the source received the whole structure and may have changed the number.
  ACumul.NumeroArticle = LNumero;
  if (ACumul.DessinCumul == dcCellule || ACumul.DessinCumul == dcCustom) {
    // First cell of a level is tested before repetition, so a cell that is both is declared only
    // as the first.
    if (LColonne->EstPremiereCelluleDeNiveau(LNumero, ACol, ACumul))
      ACumul.DeclarerTypeCellule(ccPremiereCelluleDeNiveau);
    else if (LColonne->EstCelluleRepetition(LNumero, ACol, ACumul))
      ACumul.DeclarerTypeCellule(ccRepetition);
  }
  if (!LColonne->CompleterInfosCumul(LNumero, ACumul, AInfos)) return false;
  // Below the deepest level, line and title totals start at column 1 or later: 0 becomes 1, 3
  // stays 3. For other drawings only a negative column is replaced: at level 2, -1 becomes 2, with
  // the same value as negative indent.
  if (FTailles.GetColonneCoche() && ACumul.GetLevel() < ACumul.GetLevelMax()) {
    if (ACumul.DessinCumul == dcLigne || ACumul.DessinCumul == dcLigneCustom || ACumul.DessinCumul == dcTitre) {
      ACumul.CustomColIndex = std::max(ACumul.CustomColIndex, 1);
    } else if (ACumul.CustomColIndex < 0) {
      ACumul.CustomColIndex = ACumul.GetLevel();
      ACumul.CustomIndentNegatif = ACumul.GetLevel();
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Notifications

bool TOrvikListe::SelectCell(int32_t ACol, int32_t ARow) { return FListe->SelectCell(ACol, ARow); }
void TOrvikListe::TopLeftChanged() { FListe->TopLeftChanged(); }
void TOrvikListe::RowCountChanging() { FListe->RowCountChanging(); }
void TOrvikListe::RowCountChanged() { FListe->RowCountChanged(); }
void TOrvikListe::PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) {
  FListe->PreTopLeftChanged(AOld, ANew);
}
bool TOrvikListe::CanEditModify() {
  // Either option alone is enough.
  return FTailles.GetRQTOptions().Contient(AvecCreation) || FTailles.GetRQTOptions().Contient(AvecModification);
}
void TOrvikListe::RowHeightsChanged() { FListe->RowHeightsChanged(); }
void TOrvikListe::DemanderCreation() { FListe->SurCreation(); }

void TOrvikListe::DemanderModification() {
  FDessinSuspendu = true;
  const auto LFin = SurSortie([this] {
    FDessinSuspendu = false;
    Invalidate();
  });
  FListe->SurModification();
}

void TOrvikListe::DemanderSuppression() {
  {
    // The inner block ends the suspension and requests a repaint before the focus moves. If the
    // panel throws, that still happens but the focus stays put.
    FDessinSuspendu = true;
    const auto LFin = SurSortie([this] {
      FDessinSuspendu = false;
      Invalidate();
    });
    FListe->SurSuppression();
  }
  DonnerFocusSiPossible(this);
}

// ---------------------------------------------------------------------------
// Timers

void TOrvikListe::ExecuterMinuterie(int32_t AId) {
  if (AId == 4) {
    // Stopped before the search ends, so this timer fires once per start; the other two are not
    // stopped here.
    FMinuteries.ArreterMinuterie(AId);
    FFrappe.FinRecherche();
  } else if (AId == 3) {
    FSouris.DefilerPendantDrag();
  } else if (AId == 1) {
    FSurvol.FinSurvol();
  }
}
