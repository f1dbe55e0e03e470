// The grid's column tables and the expand/collapse of total
// lines with the selection kept by article number.
#include <algorithm>

#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// Lookups

int32_t TOrvikListe::GetNumeroColonneAffichee(int32_t APosition) const noexcept {
  // Positions count from 1 and the table from 0, so position 1 reads item 0.
  const TAbstractInfoColonne* c = FColonnesAffichees.Items(APosition - 1);
  return c != nullptr ? c->Numero : -1;
}

int32_t TOrvikListe::GetNumeroColonneOrdonnee(int32_t APosition) const noexcept {
  const TAbstractInfoColonne* c = FColonnesOrdonnees.Items(APosition - 1);
  return c != nullptr ? c->Numero : -1;
}

int32_t TOrvikListe::GetNumeroColonne(const String& ANom) const noexcept {
  const TAbstractInfoColonne* c = FColonnesOrdonnees.GetByNom(ANom);
  return c != nullptr ? c->Numero : -1;
}

String TOrvikListe::GetNomColonne(int32_t ANumero) const {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  return c != nullptr ? c->Nom : String();
}

String TOrvikListe::GetNomColonneAffichee(int32_t APosition) const {
  const TAbstractInfoColonne* c = GetColonneAffichee(APosition);
  return c != nullptr ? c->Nom : String();
}

// Three answers are possible: -1 for an unknown number, 0 for a known column that is hidden
// (IndexOf gives -1, plus 1), and the position from 1 otherwise. A caller has to test for > 0 to
// know that the column is shown.
int32_t TOrvikListe::GetRangAffichage(int32_t ANumero) const noexcept {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c == nullptr) return -1;
  return FColonnesAffichees.IndexOf(c) + 1;
}

int32_t TOrvikListe::GetRangOrdonne(int32_t ANumero) const noexcept {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c == nullptr) return -1;
  const int32_t i = FColonnesOrdonnees.IndexOf(c);
  return i < 0 ? -1 : i + 1;
}

// The search runs in the ordered table, so a hidden column has a rank here too.
int32_t TOrvikListe::GetRangColonneParNom(const String& ANom) const noexcept {
  const TAbstractInfoColonne* c = FColonnesOrdonnees.GetByNom(ANom);
  return c != nullptr ? FColonnesOrdonnees.IndexOf(c) + 1 : -1;
}

bool TOrvikListe::EstColonneAffichee(int32_t ANumero) const noexcept {
  return FColonnesAffichees.GetByNumero(ANumero) != nullptr;
}

bool TOrvikListe::EstColonneAffichee(const String& ANom) const noexcept {
  return FColonnesAffichees.GetByNom(ANom) != nullptr;
}

int32_t TOrvikListe::NombreColonnesVisibles() {
  TDrawInfoListe LInfo;
  CalcDrawInfo(LInfo);
  // Counted from the first scrolled column, both ends included: a left column of 2 and a last full
  // column of 5 give 4.
  return LInfo.LastFullVisibleCol - FTopLeft.X + 1;
}

String TOrvikListe::GetNomColonneEnX(int32_t X) {
  if (X < 0 || FColonnesAffichees.Count() == 0) return String();
  TDrawInfoListe LInfo;
  FGeometrie.CalcFixedInfo(LInfo, 0);
  int32_t LDroite = 0;
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i) {
    // LDroite is the right edge of column i, its separator line included. With widths 100 and 50
    // and a line of 1 the edges are 101 and 151: x = 101 still names the first column, x = 102 the
    // second.
    LDroite += GetColWidths(i) + LInfo.HorzLineWidth;
    if (LDroite >= X) return FColonnesAffichees.Items(i)->Nom;
  }
  return FColonnesAffichees.Items(FColonnesAffichees.Count() - 1)->Nom;
}

int32_t TOrvikListe::GetXColonne(const String& ANom) {
  TDrawInfoListe LInfo;
  FGeometrie.CalcFixedInfo(LInfo, 0);
  // The first column starts after one line width, which agrees with GetNomColonneEnX: with widths
  // 100 and 50 and a line of 1, the second column starts at 102. A name that is not shown never
  // breaks the loop and gets the end of the last column, so test for it beforehand.
  int32_t X = LInfo.HorzLineWidth;
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i) {
    if (FColonnesAffichees.Items(i)->Nom == ANom) break;
    X += GetColWidths(i) + LInfo.HorzLineWidth;
  }
  return X;
}

int32_t TOrvikListe::LargeurColonneCoche() const noexcept {
  // The check column, when there is one, is grid column 0; the test on FColCount avoids reading a
  // width from an empty grid.
  return FColonneCoche && FColCount > 0 ? GetColWidths(0) + FListLineWidth : 0;
}

// ---------------------------------------------------------------------------
// Changes

int32_t TOrvikListe::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  // The same pointer goes into the three tables: creation, ordered and shown.
  TAbstractInfoColonne* c = AColonne.release();
  FColonnesCreation.Add(c);
  // The number is the count after the Add, so the first column gets 1 and numbers follow the
  // creation order, whatever moves come later.
  c->Numero = FColonnesCreation.Count();
  c->SetGrille(this);
  // A width read from persistence is kept. This must come before RafraichirColonnes, which copies
  // Largeur into the grid.
  if (!c->GetLargeurLuePersistance()) c->Largeur = c->GetLargeurDefaultAuDPI();
  FColonnesOrdonnees.Add(c);
  FColonnesAffichees.Add(c);
  FOrdreEditionCreation.Append(FColonnesCreation.Count());
  RafraichirColonnes();
  return FColonnesCreation.Count();
}

void TOrvikListe::ViderColonnes() {
  // The shown and ordered tables go first and the creation table last, so that neither of them
  // still refers to a column after the creation table has let it go.
  FColonnesAffichees.Clear();
  FColonnesOrdonnees.Clear();
  FColonnesCreation.Clear();
  FOrdreEditionCreation.Clear();
  // While the grid is being destroyed only the tables are emptied; it is neither resized nor
  // initialised again.
  if (!FEnDestruction) {
    SetColCount(0);
    Initialize();
  }
  FFusionsTitres.ViderGroupes();
}

void TOrvikListe::RafraichirColonnes() {
  // The count comes first, so that each index written by the loop below exists in the grid.
  SetColCount(FColonnesAffichees.Count());
  DebutMiseAJour();
  // The update is closed when the scope ends, after the last width is set.
  const auto LFin = SurSortie([this] { FinMiseAJour(); });
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i) SetColWidths(i, FColonnesAffichees.Items(i)->Largeur);
}

// Puts the shown columns back in the order of the ordered table: with A, B, C, D ordered and D, B
// shown, the result is B, D.
void TOrvikListe::ReconstruireColonnesAffichees() {
  std::vector<TAbstractInfoColonne*> LAffichees;
  const int32_t LNombre = FColonnesAffichees.Count();
  for (TAbstractInfoColonne* c : FColonnesOrdonnees.Elements()) {
    // Once as many columns are found as were shown, the rest of the ordered table has nothing to
    // add.
    if (static_cast<int32_t>(LAffichees.size()) == LNombre) break;
    if (FColonnesAffichees.IndexOf(c) >= 0) LAffichees.push_back(c);
  }
  // The table can be emptied only now, since the loop above looks each column up in it. Columns
  // that are not authorised drop out in the refill.
  FColonnesAffichees.Clear();
  for (TAbstractInfoColonne* c : LAffichees)
    if (c->Autorisee) FColonnesAffichees.Add(c);
}

void TOrvikListe::DeplacerColonne(int32_t ANumero, int32_t APosition) {
  TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (APosition <= 0 || c == nullptr) return;
  // The position counts from 1 and is clamped to the last place: with 5 columns, position 9
  // becomes index 4.
  const int32_t LCible = std::min(APosition - 1, FColonnesOrdonnees.Count() - 1);
  const int32_t LActuelle = FColonnesOrdonnees.IndexOf(c);
  if (LActuelle == LCible || LActuelle < 0) return;
  // The ordered table is the reference for the order: it moves first, the shown table is rebuilt
  // from it, and the widths are then set again because the grid holds them by display index. A
  // hidden column moves too and takes its new place when it is shown.
  FColonnesOrdonnees.Move(LActuelle, LCible);
  ReconstruireColonnesAffichees();
  RafraichirColonnes();
}

void TOrvikListe::DeplacerColonneParNom(const String& ANom, int32_t APosition) {
  const int32_t LNumero = GetNumeroColonne(ANom);
  if (LNumero > 0) DeplacerColonne(LNumero, APosition);
}

void TOrvikListe::SetColonneAffichee(int32_t ANumero, bool AVisible) {
  TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c != nullptr && EstColonneAffichee(ANumero) != AVisible) {
    if (AVisible) {
      if (c->Autorisee) {
        // Added at the end, then brought to its place by the rebuild, which follows the ordered
        // table.
        FColonnesAffichees.Add(c);
        ReconstruireColonnesAffichees();
        RafraichirColonnes();
      }
    } else if (!c->ToujoursVisible) {
      // Reached only for a shown column that may be hidden; for one marked ToujoursVisible the
      // request is ignored.
      FColonnesAffichees.Delete(FColonnesAffichees.IndexOf(c));
      RafraichirColonnes();
    }
  }
  // Done on each request to hide, even when the column was already hidden or is unknown.
  if (!AVisible) FListe->RevaliderCurseursTri();
}

void TOrvikListe::SetColonneAffichee(const String& ANom, bool AVisible) {
  SetColonneAffichee(GetNumeroColonne(ANom), AVisible);
}

int32_t TOrvikListe::GetLargeurColonne(int32_t ANumero) const {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  // A known column answers its stored width even while hidden; only an unknown number falls back
  // on the grid.
  return c != nullptr ? c->Largeur : GetColWidths(ANumero - 1);
}

int32_t TOrvikListe::GetLargeurColonne(const String& ANom) const {
  const TAbstractInfoColonne* c = ColonneParNom(ANom);
  return c != nullptr ? c->Largeur : GetColWidths(0);
}

void TOrvikListe::SetLargeurColonne(int32_t ANumero, int32_t ALargeur) {
  TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c == nullptr) return;
  c->Largeur = ALargeur;
  // The stored width above changes for a hidden column as well; the grid is touched only when the
  // column has an index there.
  if (const int32_t i = FColonnesAffichees.IndexOf(c); i >= 0 && i < FColCount) SetColWidths(i, ALargeur);
}

void TOrvikListe::SetLargeurColonne(const String& ANom, int32_t ALargeur) {
  SetLargeurColonne(GetNumeroColonne(ANom), ALargeur);
}

void TOrvikListe::LargeursParDefaut() {
  DebutMiseAJour();
  const auto LFin = SurSortie([this] { FinMiseAJour(); });
  for (int32_t i = 0; i < FColonnesAffichees.Count() && i < FColCount; ++i)
    SetColWidths(i, FColonnesAffichees.Items(i)->GetLargeurDefaultAuDPI());
}

int32_t TOrvikListe::BornerLargeurColonne(int32_t AIndex, int32_t ALargeur) {
  // Refreshes FTailleCaractere, on which the limits below are built.
  MesurerCaractere();
  const int32_t LCar = FTailleCaractere.cx;
  // These limits serve when no column is shown at AIndex: with characters 7 wide, from 21 to 700.
  int32_t LMin = 3 * LCar, LMax = 100 * LCar;
  if (TAbstractInfoColonne* c = ColonneAffichee(AIndex)) {
    LMin = c->NombreMinChar * LCar;
    int32_t LEchantillon = 0;
    // A column type that has a sample text takes its measured width as the maximum, in place of
    // the character count. With a minimum of 35 and a sample of 90, a request of 120 gives 90 and
    // one of 20 gives 35.
    LMax = c->LargeurTexteChaineTypeCol(LEchantillon) ? LEchantillon : c->NombreMaxChar * LCar;
  }
  // A sample narrower than the minimum leaves the minimum.
  return std::max(LMin, std::min(ALargeur, LMax));
}

void TOrvikListe::AppliquerOrdreColonnes(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AAffichees) {
  // The two lists are read in parallel; when their sizes differ nothing is changed.
  if (ANumeros.size() != AAffichees.size()) return;
  FColonnesOrdonnees.Clear();
  FColonnesAffichees.Clear();
  for (size_t i = 0; i < ANumeros.size(); ++i) {
    TAbstractInfoColonne* c = ColonneParNumero(ANumeros[i]);
    // Unknown numbers are skipped, and for a number given twice the first place counts. A column
    // missing from the list ends up in neither table, so the caller lists hidden columns too.
    if (c == nullptr || FColonnesOrdonnees.IndexOf(c) >= 0) continue;
    FColonnesOrdonnees.Add(c);
    if (AAffichees[i]) FColonnesAffichees.Add(c);
  }
  SetColCount(FColonnesAffichees.Count());
}

void TOrvikListe::SetOrdreEditionCreation(int32_t ANumeroColonne, int32_t APosition) {
  // APosition counts from 0 here, unlike in DeplacerColonne. An unknown number or a position out
  // of range moves nothing.
  const int32_t LPos = FOrdreEditionCreation.IndexOf(ANumeroColonne);
  if (LPos < 0 || APosition < 0 || APosition >= FOrdreEditionCreation.Count()) return;
  FOrdreEditionCreation.MovePos(LPos, APosition);
}

// ---------------------------------------------------------------------------
// Expand and collapse

bool TOrvikListe::DeployerCumul(const TypeInfoCumul& AInfos, bool ADeployer) {
  // Refused when the line is already in the state asked for, cannot be expanded, the search bar is
  // shown or there is no data source.
  if (ADeployer == AInfos.GetEstDeploye() || !AInfos.EstDeployable() || FListe->BarreRechercheVisible() ||
      !FInterfaceur)
    return false;
  std::vector<uint32_t> LNumeros;
  // The selection is saved as article numbers before the data source acts, because expanding
  // shifts the ranks: an article selected at rank 5 may come back at rank 8.
  PreparerDeploiement(LNumeros);
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  // A refusal leaves the grid's size and selection as they were.
  if (!FInterfaceur->Deployer(AInfos.NumeroArticle, ADeployer, LImposer, LSelection)) return false;
  ApresDeploiement(ADeployer, AInfos.NumeroArticle, LNumeros, LImposer, LSelection);
  return true;
}

bool TOrvikListe::DeployerTout(bool ADeployer) {
  if (!FInterfaceur || FInterfaceur->GetIndexTri() == nullptr || FListe->BarreRechercheVisible()) return false;
  std::vector<uint32_t> LNumeros;
  PreparerDeploiement(LNumeros);
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  if (!FInterfaceur->ToutDeployer(ADeployer, LImposer, LSelection)) return false;
  // The 0 stands in for an article number, as no single line was acted on.
  ApresDeploiement(ADeployer, 0, LNumeros, LImposer, LSelection);
  return true;
}

void TOrvikListe::PreparerDeploiement(std::vector<uint32_t>& ANumeros) { ANumeros = NumerosSelectionnes(); }

void TOrvikListe::ApresDeploiement(bool ADeployer, uint32_t ANumero, const std::vector<uint32_t>& ANumeros,
                                   bool AImposer, const std::vector<uint32_t>& ASelection) {
  TIndexXi* LIndex = FInterfaceur ? FInterfaceur->GetIndexTri() : nullptr;
  // The row count must be right before the selection is restored, since PeutSelectionnerLigne
  // refuses rows beyond FRowCount.
  if (LIndex != nullptr) ChangeSize(FColCount, LIndex->GetNombre() + FFixedRows, false);
  if (AImposer) {
    // The imposed selection holds ranks, not article numbers, and is taken as given, without
    // asking PeutSelectionnerLigne.
    FLignesSelectionnees.Clear();
    for (uint32_t r : ASelection) FLignesSelectionnees.Add(r);
  } else {
    SelectionnerNumeros(ANumeros);
  }
  FListe->DoDeploiement(ADeployer, ANumero);
}

std::vector<uint32_t> TOrvikListe::NumerosSelectionnes() {
  std::vector<uint32_t> r;
  TIndexXi* LIndex = FInterfaceur ? FInterfaceur->GetIndexTri() : nullptr;
  if (FLignesSelectionnees.IsEmpty() || LIndex == nullptr) return r;
  r.reserve(size_t(FLignesSelectionnees.Count()));
  // A line numbered 0 has no article to find again and is left out.
  for (uint32_t l : FLignesSelectionnees)
    if (uint32_t n = LIndex->GetNumero(static_cast<int32_t>(l)); n != 0) r.push_back(n);
  return r;
}

void TOrvikListe::SelectionnerNumeros(const std::vector<uint32_t>& ANumeros) {
  TIndexXi* LIndex = FInterfaceur ? FInterfaceur->GetIndexTri() : nullptr;
  // An empty list returns before the Clear, so the current selection stays as it is.
  if (ANumeros.empty() || LIndex == nullptr) return;
  FLignesSelectionnees.Clear();
  for (uint32_t n : ANumeros) {
    const int32_t r = LIndex->GetRang(n);
    // Ranks count from 1 and grid rows include the fixed ones: with one fixed row, rank 1 is row
    // 1. An article without a rank, as when its line is collapsed, leaves the selection.
    if (r > 0 && PeutSelectionnerLigne(r + FFixedRows - 1)) FLignesSelectionnees.Add(static_cast<uint32_t>(r));
  }
}

bool TOrvikListe::PeutSelectionnerLigne(int32_t ARow) {
  // The grid's own limits come first, so the owner is asked only about existing data rows.
  if (ARow < FFixedRows || ARow >= FRowCount || FRQTOptions.Contient(SansSelection)) return false;
  return FListe->PeutSelectionnerLigne(ARow);
}
