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
  const int32_t H0 = HauteurZero(Font(), GetCurrentPPI());
  FDefaultRowHeight = 18;
  InitialiserPoliceTailleCourante(&Font());
  FBitmap->Canvas().Font().Assign(Font());
  FEchellePolice = 1.0F;
  if (NiveauTaillePolice() != 0 && H0 > 0)
    FEchellePolice = static_cast<float>(HauteurZero(Font(), GetCurrentPPI())) / static_cast<float>(H0);
  if (FEchellePolice != 1.0F) FDefaultRowHeight = static_cast<int32_t>(std::lround(18.0 * FEchellePolice));
  FColCount = 5;
  FRowCount = 5;
  FFixedCols = 1;
  FFixedRows = 1;
  FListLineWidth = 1;
  FRQTOptions = TRQTOptions{AvecMultiSelec};
  FOptions = TListOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking};
  FDefaultMinColWidth = 5;
  FDefaultColWidth = 64;
  FCouleurLigneCreation = clWindow;
  FTeintes.AppliquerJeuCouleurs(JeuxCouleursStandard()[CIndexJeuNeutre]);
  SetBounds(GetLeft(), GetTop(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  Initialize();
}

TOrvikListe::~TOrvikListe() {
  FEnDestruction = true;
  *FGrilleVivante = nullptr;
  SansLever("~TOrvikListe", [&] { DetacherInterfaceur(); });
  SansLever("~TOrvikListe", [&] { FMinuteries.Liberer(); });
  SansLever("~TOrvikListe", [&] { FPrimitives.ViderControlesDessin(); });
  SansLever("~TOrvikListe", [&] { FPrimitives.LibererListeDeroulante(); });
  SansLever("~TOrvikListe", [&] { TablesColonnes().ViderColonnes(); });
}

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
  DetacherInterfaceur();
  FInterfaceur = TRef(AInterfaceur);
  if (!FInterfaceur) return;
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
  FInterfaceur = nullptr;
  LSource->SetDrawControlManager(nullptr);
  LSource->SetSurModification(nullptr);
  LSource->SetSurDestruction(nullptr);
}

void TOrvikListe::SurInterfaceurDetruit() { DetacherInterfaceur(); }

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
  if (ARow < FFixedRows || !FInterfaceur) return false;
  TIndexXi* LIndex = FInterfaceur->GetIndexTri();
  if (LIndex == nullptr) return false;
  if (AArborescent && FInterfaceur->GetArborescent() == 0) return false;
  ANumero = LIndex->GetNumero(ARow - FFixedRows + 1);
  return ANumero > 0;
}

bool TOrvikListe::AvecFils(uint32_t ANumero) {
  if (!FInterfaceur || FInterfaceur->GetArborescent() == 0) return true;
  return !FInterfaceur->GetListeFils(ANumero, false, false).empty();
}

bool TOrvikListe::InfosCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeInfosCell& AInfos) {
  AInfos = TypeInfosCell::DefaultInfoCell(ARect);
  uint32_t LNumero = 0;
  if (!ArticleDeLigne(ARow, LNumero)) return false;
  TAbstractInfoColonne* LColonne = TablesColonnes().ColonneAffichee(ACol);
  if (LColonne == nullptr) return false;
  TListRQTDrawState LEtat;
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
  ACumul.NumeroArticle = LNumero;
  if (ACumul.DessinCumul == dcCellule || ACumul.DessinCumul == dcCustom) {
    if (LColonne->EstPremiereCelluleDeNiveau(LNumero, ACol, ACumul))
      ACumul.DeclarerTypeCellule(ccPremiereCelluleDeNiveau);
    else if (LColonne->EstCelluleRepetition(LNumero, ACol, ACumul))
      ACumul.DeclarerTypeCellule(ccRepetition);
  }
  if (!LColonne->CompleterInfosCumul(LNumero, ACumul, AInfos)) return false;
  if (FColonneCoche && ACumul.GetLevel() < ACumul.GetLevelMax()) {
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
// Sizes

void TOrvikListe::RedimensionnerTailles(int32_t AColCount, int32_t ARowCount) {
  if (!FColWidths.empty()) AjusterTailles(FColWidths, AColCount, FDefaultColWidth);
  if (!FRowHeights.empty()) AjusterTailles(FRowHeights, ARowCount, FDefaultRowHeight);
  FIndexHauteursAJour = false;
}

void TOrvikListe::RechercheApresTaille(bool AMemeNombreLignes) {
  if (FInterfaceur)
    FListe->RelancerRecherche();
  else
    FListe->FermerBarreRecherche(AMemeNombreLignes);
}

void TOrvikListe::ChangeSize(int32_t ANewColCount, int32_t ANewRowCount, bool AGarderSelection) {
  RechercheApresTaille(ANewRowCount == FRowCount);
  const bool LLignesChangent = ANewRowCount != FRowCount;
  if (LLignesChangent) FZoom.AnnulerZoom();
  const int32_t LAncienColCount = FColCount, LAncienRowCount = FRowCount;
  const auto LRestaurer = SurEchec([&] {
    FColCount = LAncienColCount;
    FRowCount = LAncienRowCount;
    RedimensionnerTailles(FColCount, FRowCount);
  });
  FColCount = ANewColCount;
  FRowCount = ANewRowCount;
  FFrappe.OublierAnalyseTri();
  if (FFixedCols > FColCount) FFixedCols = FColCount;
  if (LLignesChangent) RowCountChanging();
  if (FFixedRows > FRowCount) FFixedRows = FRowCount;
  RedimensionnerTailles(FColCount, FRowCount);
  Invalidate();
  FListe->TailleChangee();
  if (LLignesChangent) RowCountChanged();
  if (AGarderSelection && !FLignesSelectionnees.IsEmpty()) {
    // The articles of the selected rows as the sort index now is, selected
    // again: rows that hold no article any more drop out, also all of them.
    const std::vector<uint32_t> LNumeros = FDeploiement.NumerosSelectionnes();
    if (LNumeros.empty())
      FLignesSelectionnees.Clear();
    else
      FDeploiement.SelectionnerNumeros(LNumeros);
  }
  Invalidate();
}

void TOrvikListe::SetColCount(int32_t AValue) {
  if (AValue == FColCount) return;
  if (AValue == 0) SetFixedCols(0);
  if (AValue < 0) AValue = 1;
  if (FFixedCols >= AValue && AValue > 0) SetFixedCols(AValue - 1);
  ChangeSize(AValue, FRowCount, true);
}

void TOrvikListe::SetRowCount(int32_t AValue) {
  if (AValue == FRowCount) return;
  if (AValue <= 0) AValue = 1;
  if (AValue < FFixedRows) SetFixedRows(AValue);
  ChangeSize(FColCount, AValue, true);
}

void TOrvikListe::SetFixedCols(int32_t AValue) {
  if (AValue == FFixedCols) return;
  FFixedCols = AValue;
  Initialize();
  Invalidate();
}

void TOrvikListe::SetFixedRows(int32_t AValue) {
  if (AValue == FFixedRows) return;
  FFixedRows = AValue;
  Initialize();
  Invalidate();
}

void TOrvikListe::SetDefaultColWidth(int32_t AValue) {
  FColWidths.clear();
  FDefaultColWidth = std::max(AValue, FDefaultMinColWidth);
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 1;
    return;
  }
  ColWidthsChanged();
  Invalidate();
}

void TOrvikListe::SetDefaultRowHeight(int32_t AValue) {
  FRowHeights.clear();
  FDefaultRowHeight = AValue;
  FIndexHauteursAJour = false;
  if (!FZoom.EnEtape()) FZoom.AnnulerZoom();
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 2;
    return;
  }
  RowHeightsChanged();
  Invalidate();
}

void TOrvikListe::SetDefaultMinColWidth(int32_t AValue) {
  if (AValue == FDefaultMinColWidth) return;
  if (FDefaultColWidth < AValue) FDefaultColWidth = AValue;
  if (FColWidths.empty()) AjusterTailles(FColWidths, FColCount, FDefaultColWidth);
  FDefaultMinColWidth = AValue;
  for (size_t i = 1; i < FColWidths.size(); ++i) FColWidths[i] = std::max(FColWidths[i], AValue);
  ColWidthsChanged();
  Invalidate();
}

void TOrvikListe::SetListLineWidth(int32_t AValue) {
  if (AValue == FListLineWidth) return;
  FListLineWidth = AValue;
  FIndexHauteursAJour = false;
  Invalidate();
}

void TOrvikListe::SetCouleurLigneCreation(TColor AValue) {
  if (AValue == FCouleurLigneCreation) return;
  FCouleurLigneCreation = AValue;
  Invalidate();
}

void TOrvikListe::SetOptions(TListOptions AValue) {
  if (AValue == FOptions) return;
  if (AValue.Contient(goCellSelect) && !FOptions.Contient(goCellSelect)) FLignesSelectionnees.Clear();
  if (!AValue.Contient(goCellSelect) && FOptions.Contient(goCellSelect)) FCellulesSelectionnees.clear();
  FOptions = AValue;
  Invalidate();
}

void TOrvikListe::SetRQTOptions(TRQTOptions AValue) {
  if (AValue == FRQTOptions) return;
  if (AValue.Contient(SansSelection)) AValue.Exclure(AvecMultiSelec);
  if (AValue.Contient(AvecCreation) && !FRQTOptions.Contient(AvecCreation) && FFixedRows == 0) SetFixedRows(1);
  FRQTOptions = AValue;
}

int32_t TOrvikListe::GetColWidths(int32_t ACol) const noexcept {
  if (ACol >= 0 && ACol + 1 < static_cast<int32_t>(FColWidths.size())) return FColWidths[size_t(ACol) + 1];
  return FDefaultColWidth;
}

const TIndexTailles& TOrvikListe::IndexHauteurs() const {
  if (!FIndexHauteursAJour || FIndexHauteurs.Nombre() != FRowCount || FIndexHauteurs.Ligne() != FListLineWidth) {
    if (FRowHeights.size() == size_t(FRowCount) + 1)
      FIndexHauteurs.Assigner(std::span<const int32_t>(FRowHeights).subspan(1), FListLineWidth);
    else
      FIndexHauteurs.Uniforme(FRowCount, FDefaultRowHeight, FListLineWidth);
    FIndexHauteursAJour = true;
  }
  return FIndexHauteurs;
}

int32_t TOrvikListe::GetRowHeights(int32_t ARow) const noexcept {
  if (ARow >= 0 && ARow + 1 < static_cast<int32_t>(FRowHeights.size())) return FRowHeights[size_t(ARow) + 1];
  return FDefaultRowHeight;
}

void TOrvikListe::SetColWidths(int32_t ACol, int32_t AValue) {
  if (FColWidths.empty()) AjusterTailles(FColWidths, FColCount, FDefaultColWidth);
  if (ACol >= FColCount || ACol < 0) throw EInvalidListOperation(ChargerRessource(SIndiceGrilleHorsLimites));
  FColWidths[size_t(ACol) + 1] = std::max(AValue, FDefaultMinColWidth);
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 1;
    return;
  }
  ColWidthsChanged();
  Invalidate();
}

void TOrvikListe::SetRowHeights(int32_t ARow, int32_t AValue) {
  if (FRowHeights.empty()) AjusterTailles(FRowHeights, FRowCount, FDefaultRowHeight);
  if (ARow >= FRowCount || ARow < 0) throw EInvalidListOperation(ChargerRessource(SIndiceGrilleHorsLimites));
  FZoom.AnnulerZoom();
  FRowHeights[size_t(ARow) + 1] = AValue;
  if (FIndexHauteursAJour) FIndexHauteurs.Modifier(ARow, AValue);
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 2;
    return;
  }
  RowHeightsChanged();
  Invalidate();
}

void TOrvikListe::DebutMiseAJour() {
  if (FMiseAJourDifferee) return;
  FMiseAJourDifferee = true;
  FChangementsDifferes = 0;
}

void TOrvikListe::FinMiseAJour() {
  if (FMiseAJourDifferee) {
    FMiseAJourDifferee = false;
    const uint8_t LChangements = FChangementsDifferes;
    const auto LVider = SurSortie([this] { FChangementsDifferes = 0; });
    if ((LChangements & 1) != 0) ColWidthsChanged();
    if ((LChangements & 2) != 0) RowHeightsChanged();
    if ((LChangements & 4) != 0) Initialize();
    Invalidate();
  }
  FChangementsDifferes = 0;
}

void TOrvikListe::ColWidthsChanged() {
  if (FMiseAJourDifferee) return;
  for (int32_t i = 0; i < FTablesColonnes.ColonnesAffichees().Count(); ++i) {
    TAbstractInfoColonne* c = FTablesColonnes.ColonneAffichee(i);
    const int32_t w = GetColWidths(i);
    if (c->Largeur == w) continue;
    c->Largeur = w;
    FListe->SurTailleColonneChangee(c->Numero);
  }
  FListe->ColWidthsChanged();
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
  return FRQTOptions.Contient(AvecCreation) || FRQTOptions.Contient(AvecModification);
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
    FMinuteries.ArreterMinuterie(AId);
    FFrappe.FinRecherche();
  } else if (AId == 3) {
    FSouris.DefilerPendantDrag();
  } else if (AId == 1) {
    FSurvol.FinSurvol();
  }
}
