// The grid's column tables (grid_qt/TablesColonnesListe.h): the lookups, the
// changes that keep the grid's columns in step, and the column settings.
#include "grid_qt/TablesColonnesListe.h"

#include <algorithm>

#include "base/SortieDePortee.h"
#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// Lookups

int32_t TTablesColonnesListe::GetNumeroColonneAffichee(int32_t APosition) const noexcept {
  // Positions count from 1 and the table from 0, so position 1 reads item 0. Position 0 asks for
  // item -1, which comes back null and gives -1, as does a position past the last shown column.
  const TAbstractInfoColonne* c = FColonnesAffichees.Items(APosition - 1);
  return c != nullptr ? c->Numero : -1;
}

int32_t TTablesColonnesListe::GetNumeroColonneOrdonnee(int32_t APosition) const noexcept {
  const TAbstractInfoColonne* c = FColonnesOrdonnees.Items(APosition - 1);
  return c != nullptr ? c->Numero : -1;
}

// Searches the user's order rather than the shown columns, so a hidden column's name still gives
// its number. Callers test for a result above 0, since numbers start at 1.
int32_t TTablesColonnesListe::GetNumeroColonne(const String& ANom) const noexcept {
  const TAbstractInfoColonne* c = FColonnesOrdonnees.GetByNom(ANom);
  return c != nullptr ? c->Numero : -1;
}

String TTablesColonnesListe::GetNomColonne(int32_t ANumero) const {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  return c != nullptr ? c->Nom : String();
}

String TTablesColonnesListe::GetNomColonneAffichee(int32_t APosition) const {
  const TAbstractInfoColonne* c = GetColonneAffichee(APosition);
  return c != nullptr ? c->Nom : String();
}

// A hidden column gives IndexOf -1, hence rank 0, which keeps it distinct from the -1 of an
// unknown number. AppliquerColonnes relies on this when it tests for a rank above 0.
int32_t TTablesColonnesListe::GetRangAffichage(int32_t ANumero) const noexcept {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c == nullptr) return -1;
  return FColonnesAffichees.IndexOf(c) + 1;
}

// Unlike GetRangAffichage, a known descriptor that is absent from the table gives -1 and not 0.
int32_t TTablesColonnesListe::GetRangOrdonne(int32_t ANumero) const noexcept {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c == nullptr) return -1;
  const int32_t i = FColonnesOrdonnees.IndexOf(c);
  return i < 0 ? -1 : i + 1;
}

int32_t TTablesColonnesListe::GetRangColonneParNom(const String& ANom) const noexcept {
  const TAbstractInfoColonne* c = FColonnesOrdonnees.GetByNom(ANom);
  return c != nullptr ? FColonnesOrdonnees.IndexOf(c) + 1 : -1;
}

bool TTablesColonnesListe::EstColonneAffichee(int32_t ANumero) const noexcept {
  return FColonnesAffichees.GetByNumero(ANumero) != nullptr;
}

bool TTablesColonnesListe::EstColonneAffichee(const String& ANom) const noexcept {
  return FColonnesAffichees.GetByNom(ANom) != nullptr;
}

// Both ends count: with left column 2 and last full column 5, the result is 5 - 2 + 1 = 4.
int32_t TTablesColonnesListe::NombreColonnesVisibles() {
  TDrawInfoListe LInfo;
  FGrille.CalcDrawInfo(LInfo);
  return LInfo.LastFullVisibleCol - FGrille.Position().GetLeftCol() + 1;
}

// Adds up widths and lines until the running right edge reaches X. With a line of 1 and widths 100
// and 50 the edges are 101 and 152: X = 101 gives the first column, X = 102 the second, and X =
// 500 falls through to the last.
String TTablesColonnesListe::GetNomColonneEnX(int32_t X) {
  if (X < 0 || FColonnesAffichees.Count() == 0) return String();
  TDrawInfoListe LInfo;
  FGrille.Geometrie().CalcFixedInfo(LInfo, 0);
  int32_t LDroite = 0;
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i) {
    LDroite += FGrille.Tailles().GetColWidths(i) + LInfo.HorzLineWidth;
    if (LDroite >= X) return FColonnesAffichees.Items(i)->Nom;
  }
  return FColonnesAffichees.Items(FColonnesAffichees.Count() - 1)->Nom;
}

// The walk starts after one line width and adds a width and a line for each column passed. With a
// line of 1 and widths 100 and 50, the first column is at 1, the second at 102, and an unknown
// name gives 153.
int32_t TTablesColonnesListe::GetXColonne(const String& ANom) {
  TDrawInfoListe LInfo;
  FGrille.Geometrie().CalcFixedInfo(LInfo, 0);
  int32_t X = LInfo.HorzLineWidth;
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i) {
    if (FColonnesAffichees.Items(i)->Nom == ANom) break;
    X += FGrille.Tailles().GetColWidths(i) + LInfo.HorzLineWidth;
  }
  return X;
}

// The check column, when there is one, is grid column 0. The count is tested because GetColWidths
// answers with the default width even for a grid without columns.
int32_t TTablesColonnesListe::LargeurColonneCoche() const noexcept {
  return FGrille.Tailles().GetColonneCoche() && FGrille.Tailles().GetColCount() > 0
             ? FGrille.Tailles().GetColWidths(0) + FGrille.Tailles().GetListLineWidth()
             : 0;
}

// ---------------------------------------------------------------------------
// Changes

int32_t TTablesColonnesListe::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  // From here the creation table owns the descriptor; the other two tables hold plain pointers to
  // it.
  TAbstractInfoColonne* c = AColonne.release();
  FColonnesCreation.Add(c);
  // Set after the Add, so the count is already the place from 1: the third descriptor gets 3.
  // ColonneParNumero and the creation line's order both depend on this number.
  c->Numero = FColonnesCreation.Count();
  c->SetGrille(&FGrille);
  // A width read back from the stored settings is kept; otherwise the column starts at its default
  // width.
  if (!c->GetLargeurLuePersistance()) c->Largeur = c->GetLargeurDefaultAuDPI();
  FColonnesOrdonnees.Add(c);
  FColonnesAffichees.Add(c);
  FOrdreEditionCreation.Append(FColonnesCreation.Count());
  RafraichirColonnes();
  return FColonnesCreation.Count();
}

// The shown and ordered tables are emptied before the creation table that owns the descriptors, so
// neither is left pointing at a destroyed one.
void TTablesColonnesListe::ViderColonnes() {
  FColonnesAffichees.Clear();
  FColonnesOrdonnees.Clear();
  FColonnesCreation.Clear();
  FOrdreEditionCreation.Clear();
  // SetColCount(0) also drops the fixed columns and calls into the panel through ChangeSize, which
  // is left out while the grid is being destroyed.
  if (!FGrille.FEnDestruction) {
    FGrille.Tailles().SetColCount(0);
    FGrille.Position().Initialize();
  }
  FGrille.FusionsTitres().ViderGroupes();
}

void TTablesColonnesListe::RafraichirColonnes() {
  // The count comes first, because SetColWidths raises for an index outside the grid.
  FGrille.Tailles().SetColCount(FColonnesAffichees.Count());
  // The batch protects the widths still to be read. Without it, the first SetColWidths would run
  // ColWidthsChanged, which copies the grid's widths into the descriptors: with widths 120 and 80
  // over a grid at 64, the second descriptor would become 64 before its 80 was read.
  FGrille.Tailles().DebutMiseAJour();
  const auto LFin = SurSortie([this] { FGrille.Tailles().FinMiseAJour(); });
  for (int32_t i = 0; i < FColonnesAffichees.Count(); ++i)
    FGrille.Tailles().SetColWidths(i, FColonnesAffichees.Items(i)->Largeur);
}

// Filters the user's order by membership in the shown table, so whoever changes either table can
// call this to bring the display order back in line. The result is gathered in a local list first,
// since the shown table is both the filter and the target.
void TTablesColonnesListe::ReconstruireColonnesAffichees() {
  std::vector<TAbstractInfoColonne*> LAffichees;
  const int32_t LNombre = FColonnesAffichees.Count();
  for (TAbstractInfoColonne* c : FColonnesOrdonnees.Elements()) {
    // Once as many columns are found as were shown, the rest of the order holds hidden ones.
    if (static_cast<int32_t>(LAffichees.size()) == LNombre) break;
    if (FColonnesAffichees.IndexOf(c) >= 0) LAffichees.push_back(c);
  }
  FColonnesAffichees.Clear();
  for (TAbstractInfoColonne* c : LAffichees)
    if (c->Autorisee) FColonnesAffichees.Add(c);
}

void TTablesColonnesListe::DeplacerColonne(int32_t ANumero, int32_t APosition) {
  TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (APosition <= 0 || c == nullptr) return;
  // A position past the end means the last place: position 10 among 4 columns gives index 3. The
  // position counts in the user's order, hidden columns included.
  const int32_t LCible = std::min(APosition - 1, FColonnesOrdonnees.Count() - 1);
  const int32_t LActuelle = FColonnesOrdonnees.IndexOf(c);
  if (LActuelle == LCible || LActuelle < 0) return;
  FColonnesOrdonnees.Move(LActuelle, LCible);
  ReconstruireColonnesAffichees();
  RafraichirColonnes();
}

void TTablesColonnesListe::DeplacerColonneParNom(const String& ANom, int32_t APosition) {
  const int32_t LNumero = GetNumeroColonne(ANom);
  // An unknown name gives -1 and moves nothing.
  if (LNumero > 0) DeplacerColonne(LNumero, APosition);
}

void TTablesColonnesListe::DeplacerColonneAffichee(int32_t AFrom, int32_t ATo) {
  TAbstractInfoColonne* A = ColonneAffichee(AFrom);
  TAbstractInfoColonne* B = ColonneAffichee(ATo);
  if (A == nullptr || B == nullptr) return;
  // The two indexes count shown columns and must be turned into places in the user's order, where
  // hidden columns also stand. With A, B, C, D and B hidden, dragging C onto A is 1 to 0 on screen
  // but 2 to 0 in the order.
  const int32_t ia = FColonnesOrdonnees.IndexOf(A), ib = FColonnesOrdonnees.IndexOf(B);
  if (ia < 0 || ib < 0) return;
  FColonnesOrdonnees.Move(ia, ib);
  ReconstruireColonnesAffichees();
  RafraichirColonnes();
}

void TTablesColonnesListe::SetColonneAffichee(int32_t ANumero, bool AVisible) {
  TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c != nullptr && EstColonneAffichee(ANumero) != AVisible) {
    if (AVisible) {
      if (c->Autorisee) {
        // Add puts the column last; the rebuild that follows moves it to its place in the user's
        // order.
        FColonnesAffichees.Add(c);
        ReconstruireColonnesAffichees();
        RafraichirColonnes();
      }
    } else if (!c->ToujoursVisible) {
      // The index is valid because the column was just found to be shown. The descriptor itself
      // stays in the creation table, and the remaining columns keep their order, so no rebuild is
      // needed.
      FColonnesAffichees.Delete(FColonnesAffichees.IndexOf(c));
      RafraichirColonnes();
    }
  }
  if (!AVisible) FGrille.Proprietaire().RevaliderCurseursTri();
}

void TTablesColonnesListe::SetColonneAffichee(const String& ANom, bool AVisible) {
  SetColonneAffichee(GetNumeroColonne(ANom), AVisible);
}

// For an unknown number the grid's own width at that place is returned, which is the default width
// when the index is outside the stored ones.
int32_t TTablesColonnesListe::GetLargeurColonne(int32_t ANumero) const {
  const TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  return c != nullptr ? c->Largeur : FGrille.Tailles().GetColWidths(ANumero - 1);
}

int32_t TTablesColonnesListe::GetLargeurColonne(const String& ANom) const {
  const TAbstractInfoColonne* c = ColonneParNom(ANom);
  return c != nullptr ? c->Largeur : FGrille.Tailles().GetColWidths(0);
}

void TTablesColonnesListe::SetLargeurColonne(int32_t ANumero, int32_t ALargeur) {
  TAbstractInfoColonne* c = ColonneParNumero(ANumero);
  if (c == nullptr) return;
  // A hidden column keeps this width for when it is shown again. For a shown one, the grid may
  // raise it to the minimum, and ColWidthsChanged then writes the raised value back: 3 with a
  // minimum of 5 leaves 5 in both.
  c->Largeur = ALargeur;
  if (const int32_t i = FColonnesAffichees.IndexOf(c); i >= 0 && i < FGrille.Tailles().GetColCount())
    FGrille.Tailles().SetColWidths(i, ALargeur);
}

void TTablesColonnesListe::SetLargeurColonne(const String& ANom, int32_t ALargeur) {
  SetLargeurColonne(GetNumeroColonne(ANom), ALargeur);
}

// Writes just the grid's widths; the descriptors take them when the batch ends, through
// ColWidthsChanged, which also tells the panel about the columns whose width differs.
void TTablesColonnesListe::LargeursParDefaut() {
  FGrille.Tailles().DebutMiseAJour();
  const auto LFin = SurSortie([this] { FGrille.Tailles().FinMiseAJour(); });
  for (int32_t i = 0; i < FColonnesAffichees.Count() && i < FGrille.Tailles().GetColCount(); ++i)
    FGrille.Tailles().SetColWidths(i, FColonnesAffichees.Items(i)->GetLargeurDefaultAuDPI());
}

int32_t TTablesColonnesListe::BornerLargeurColonne(int32_t AIndex, int32_t ALargeur) {
  // The character size must be measured before it is read, as both limits are multiples of it.
  FGrille.MesurerCaractere();
  const int32_t LCar = FGrille.GetTailleCaractere().cx;
  int32_t LMin = 3 * LCar, LMax = 100 * LCar;
  if (TAbstractInfoColonne* c = ColonneAffichee(AIndex)) {
    LMin = c->NombreMinChar * LCar;
    int32_t LEchantillon = 0;
    // A sample text, when the column has one, sets the maximum in place of the character count.
    // With characters 8 wide, a minimum of 3 and a maximum of 10, the range is 24 to 80, so 200
    // becomes 80 and 10 becomes 24; a sample 20 wide gives 24.
    LMax = c->LargeurTexteChaineTypeCol(LEchantillon) ? LEchantillon : c->NombreMaxChar * LCar;
  }
  // A sample narrower than the minimum leaves the minimum.
  return std::max(LMin, std::min(ALargeur, LMax));
}

void TTablesColonnesListe::AppliquerOrdreColonnes(const std::vector<int32_t>& ANumeros,
                                                  const std::vector<bool>& AAffichees) {
  // Lists of different lengths are refused before the tables are emptied, so the present order
  // survives.
  if (ANumeros.size() != AAffichees.size()) return;
  FColonnesOrdonnees.Clear();
  FColonnesAffichees.Clear();
  for (size_t i = 0; i < ANumeros.size(); ++i) {
    TAbstractInfoColonne* c = ColonneParNumero(ANumeros[i]);
    // The creation table is not cleared, so numbers still resolve here. For a repeated number the
    // first entry counts, with its visible flag: 2, 1, 2 gives 2, 1.
    if (c == nullptr || FColonnesOrdonnees.IndexOf(c) >= 0) continue;
    FColonnesOrdonnees.Add(c);
    if (AAffichees[i]) FColonnesAffichees.Add(c);
  }
  FGrille.Tailles().SetColCount(FColonnesAffichees.Count());
}

// APosition counts from 0 here, unlike the column moves above; a value outside 0 to Count - 1
// changes nothing.
void TTablesColonnesListe::SetOrdreEditionCreation(int32_t ANumeroColonne, int32_t APosition) {
  const int32_t LPos = FOrdreEditionCreation.IndexOf(ANumeroColonne);
  if (LPos < 0 || APosition < 0 || APosition >= FOrdreEditionCreation.Count()) return;
  FOrdreEditionCreation.MovePos(LPos, APosition);
}

// ---------------------------------------------------------------------------
// Column settings

void TTablesColonnesListe::AppliquerColonnes(const std::vector<std::pair<String, bool>>& AListe) {
  // Works on a copy, as hidden pairs may be turned visible below.
  std::vector<std::pair<String, bool>> LListe = AListe;
  const int32_t LFixes = FGrille.Tailles().GetFixedCols();
  if (LFixes > 0) {
    int32_t LVisibles = 0;
    // Only pairs that name a column count: an unknown name shows nothing.
    for (const auto& p : LListe) LVisibles += p.second && GetNumeroColonne(p.first) > 0 ? 1 : 0;
    // Turns hidden pairs visible from the front of the list until there are as many as fixed
    // columns. With 2 fixed and A hidden, B hidden, C visible, A is turned on and B stays hidden.
    for (auto& p : LListe) {
      if (LVisibles >= LFixes) break;
      if (!p.second && GetNumeroColonne(p.first) > 0) {
        p.second = true;
        ++LVisibles;
      }
    }
  }
  bool LVisibiliteChangee = false;
  TProprietaireListe& LListePanneau = FGrille.Proprietaire();
  LListePanneau.DebutMiseAJourColonnes();
  {
    const auto LFin = SurSortie([&LListePanneau] { LListePanneau.FinMiseAJourColonnes(); });
    for (size_t p = 0; p < LListe.size(); ++p) {
      const int32_t LNumero = GetNumeroColonne(LListe[p].first);
      if (LNumero <= 0) continue;
      // Compared before the call below, which may change the state.
      if (EstColonneAffichee(LNumero) != LListe[p].second) LVisibiliteChangee = true;
      SetColonneAffichee(LNumero, LListe[p].second);
      // Read after the column is shown or hidden: one just shown now has a rank, and a hidden one
      // has 0 and is not moved here.
      const int32_t LRang = GetRangAffichage(LNumero);
      if (LRang > 0 && LRang != static_cast<int32_t>(p) + 1) {
        DeplacerColonne(LNumero, static_cast<int32_t>(p) + 1);
        LListePanneau.ColonneDeplacee(LRang - 1, static_cast<int32_t>(p));
      }
    }
  }
  const TRef<IInterfaceurListe>& LInterfaceur = FGrille.GetInterfaceur();
  // The event is raised after the panel's update has ended, and a mere change of order does not
  // raise it.
  if (!LVisibiliteChangee || !LInterfaceur) return;
  if (TSurOrdreColonnes LEvenement = LInterfaceur->GetSurOrdreColonnes()) {
    std::vector<String> LNoms;
    for (TAbstractInfoColonne* c : FColonnesAffichees.Elements()) LNoms.push_back(c->Nom);
    LEvenement(LNoms);
  }
}
