/*
 * Copies a Xi table's articles into rows of texts and shows them in a grid that sorts by one
 * column and follows typed text. The form's Charger fills the overview table first, then builds
 * one grid column per field name and hands the grid the table's list interface. ColonneTri ties
 * sorting and searching together: a header sort changes it and re-sorts the rows, and the
 * type-ahead's binary search is right only while the rows are in that order. The grid and its
 * columns point into the table, so they must go before it.
 */
#include "XiOverview.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "controls/Label.h"
#include "grid_qt/CurseurTri.h"
#include "serialization/InfosChamps.h"

namespace {

// One field of the overviewed record.
class TColonneOverview : public TInfoColonne {
 public:
  TColonneOverview(const String& ANom, int32_t AIndex, TTableAffOverview* ATable)
      : TInfoColonne(ANom, ANom, ANom, 120, String(), false, nullptr), FIndex(AIndex), FTable(ATable) {}
  // ANumero is the article's number, as Contenu expects, not its rank in the sort. A missing
  // article, or a row with fewer values than there are columns, gives an empty cell.
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    const TypeAffDebug* r = FTable->Contenu(ANumero);
    // Texts from the table are shown as they are, never as markup.
    AInfos.DefinirStd(
        r && size_t(FIndex) < r->ValeurChamps.size() ? StringView(r->ValeurChamps[size_t(FIndex)]) : StringView(),
        taLeftJustify, StringView());
    return true;
  }

 private:
  int32_t FIndex;
  TTableAffOverview* FTable;
};

}  // namespace

// ---------------------------------------------------------------------------
// The overview table

int32_t TTableAffOverview::ComparerPourTri(const TypeAffDebug& A, const TypeAffDebug& B) {
  // A row too short for the sort column compares as an empty text. The comparison is between
  // texts, not numbers, so "10" comes before "9".
  const auto i = size_t(ColonneTri);
  const String& a = i < A.ValeurChamps.size() ? A.ValeurChamps[i] : String();
  const String& b = i < B.ValeurChamps.size() ? B.ValeurChamps[i] : String();
  return a < b ? -1 : (b < a ? 1 : 0);
}

void TTableAffOverview::Charger(TCustomXi& ASource) {
  Vider();
  NomsColonnes.clear();
  Colonnes.clear();
  // Without field information the table stays empty, with no columns and no rows.
  const TInfosChamps* LInfos = ASource.GetInfosChamps();
  if (LInfos != nullptr)
    for (const auto& c : LInfos->Champs())
      if (c->PasseFiltre(mfStd)) {
        // The index is the size before the push: the first kept field gets 0, the second 1. A
        // repeated name keeps its first index, because emplace does not overwrite.
        Colonnes.emplace(c->FNomChamp, static_cast<int32_t>(NomsColonnes.size()));
        NomsColonnes.push_back(c->FNomChamp);
      }
  NombreColonnes = static_cast<int32_t>(NomsColonnes.size());
  if (LInfos != nullptr)
    for (uint32_t n : ASource.GetNumerosArticles()) {
      TypeAffDebug r;
      // Values are found by column index, so this filter must stay the same as the one that chose
      // the columns above.
      r.ValeurChamps = LInfos->StrContenuSimple(ASource.GetContenu(n), mfStd);
      Ajouter(r);
    }
  Trier();
}

void TTableAffOverview::Trier() {
  if (TRef<IChampTri> t = GetChampTri()) t->MettreAJour();
}

String TTableAffOverview::Texte(int32_t ARang, int32_t AColonne) {
  // Ranks count from 1 and columns from 0: with 3 rows, ranks 1 to 3 are valid, while 0 and 4 give
  // an empty text.
  if (ARang < 1 || ARang > GetNombreTri() || AColonne < 0 || AColonne >= NombreColonnes) return String();
  const TypeAffDebug* r = Contenu(GetNumeroTri(ARang));
  return r && size_t(AColonne) < r->ValeurChamps.size() ? r->ValeurChamps[size_t(AColonne)] : String();
}

// ---------------------------------------------------------------------------
// The list

bool TListeXiOverview::HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) {
  // The column is passed on by name, so its place on screen need not match the field's index in
  // the table.
  const TAbstractInfoColonne* c = Grille()->TablesColonnes().ColonneAffichee(ACol);
  if (c != nullptr && FFiche->ListeValeursSurAccederHint(c->Nom, ARow, AHint)) return true;
  return TKVCustomSkinListe::HintCelluleListe(ACol, ARow, AHint);
}

int32_t TListeXiOverview::SurParseur(const String& ATexte) { return FFiche->ListeValeursSurParseur(ATexte); }

// ---------------------------------------------------------------------------
// The form

TXiOverview::TXiOverview(TComponent* AOwner) : TKVSkinForm(AOwner, ChargerRessource(STitreXiOverview), 1) {
  FTable = NouveauPossede<TTableAffOverview>();
  FTable->DefinirChamps(String(), String(), String(), u"FValeurTri", String());
  ListeValeurs = Creer<TListeXiOverview>(this, this);
  ListeValeurs->SetParent(this);
  ListeValeurs->SetAlign(alClient);
  ListeValeurs->LibelleExtraction().SetCaption(u"0");
  ListeValeurs->LibelleSelection().SetCaption(u"0");
  // A single sort cursor, the one ListeValeursSurTrierColonnes reads.
  ListeValeurs->Tris().SetNombreTris(1);
  ListeValeurs->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>&) { ListeValeursSurTrierColonnes(); };
}

TXiOverview::~TXiOverview() {
  // The grid holds a counted reference to the table's data source: it lets go first.
  ListeValeurs->Grille()->DetacherInterfaceur();
  // Deleted here because members are destroyed before the base class: left to the owner's cleanup,
  // the list would outlive FTable, to which its columns hold plain pointers.
  delete ListeValeurs;
  ListeValeurs = nullptr;
}

void TXiOverview::Charger(TCustomXi& ASource) {
  // The table comes first, since the columns below are built from its names and count.
  FTable->Charger(ASource);
  TOrvikListe* G = ListeValeurs->Grille();
  G->TablesColonnes().ViderColonnes();
  for (int32_t i = 0; i < FTable->NombreColonnes; ++i)
    ListeValeurs->AjouterColonne(std::make_unique<TColonneOverview>(FTable->NomsColonnes[size_t(i)], i, FTable.Get()));
  G->Tailles().SetFixedRows(1);
  G->Tailles().SetFixedCols(0);
  // The grid keeps at least one column, even when the table has no field.
  G->Tailles().SetColCount(std::max(1, FTable->NombreColonnes));
  ListeValeurs->SetInterfaceur(FTable->GetInterfaceurListe().Get());
  ListeValeurs->SetNombreLignes(FTable->GetNombreTri(), 0, 0);
  ListeValeurs->MettreAJourLibelles();
  AjusterTaille();
}

void TXiOverview::AjusterTaille() {
  TOrvikListe* G = ListeValeurs->Grille();
  // Each row and column counts with its grid line: 3 rows of 20 pixels with lines of 1 give 63.
  // The surround is added next and the limits are applied last.
  int32_t h = 0, w = 0;
  for (int32_t r = 0; r < G->Tailles().GetRowCount(); ++r)
    h += G->Tailles().GetRowHeights(r) + G->Tailles().GetListLineWidth();
  for (int32_t c = 0; c < G->Tailles().GetColCount(); ++c)
    w += G->Tailles().GetColWidths(c) + G->Tailles().GetListLineWidth();
  // The panel's borders, bars and captions around the grid.
  h += std::max(0, ListeValeurs->GetHeight() - G->GetHeight());
  w += std::max(0, ListeValeurs->GetWidth() - G->GetWidth());
  SetClientHeight(std::min(h, CHauteurMaxXiOverview));
  SetClientWidth(std::min(w, CLargeurMaxXiOverview));
}

bool TXiOverview::ListeValeursSurAccederHint(const String& ANomColonne, int32_t ARow, String& AHint) {
  const auto i = FTable->Colonnes.find(ANomColonne);
  if (i == FTable->Colonnes.end()) return false;
  // Turns a grid row into a rank: with one fixed row, grid row 1 gives 1 - 1 + 1 = 1.
  AHint = FTable->Texte(ARow - ListeValeurs->Grille()->Tailles().GetFixedRows() + 1, i->second);
  return true;
}

int32_t TXiOverview::ListeValeursSurParseur(const String& ATexte) {
  const int32_t n = FTable->GetNombreTri();
  if (n == 0) return -1;
  // The rows are sorted by the sort column: the first at or after the typed text.
  int32_t a = 1, b = n + 1;
  // The answer lies in a..b, where b = n + 1 means that no row qualifies. With 4 rows, m is first
  // 3; if that text is before the typed one, a becomes 4, and if rank 4 is too, a ends at 5 and
  // the last row, 4, is returned.
  while (a < b) {
    const int32_t m = (a + b) / 2;
    if (FTable->Texte(m, FTable->ColonneTri) < ATexte)
      a = m + 1;
    else
      b = m;
  }
  return a <= n ? a : n;
}

void TXiOverview::ListeValeursSurTrierColonnes() {
  TCurseurTri* t = ListeValeurs->Tris().GetCurseurTri(1);
  if (t == nullptr) return;
  // The cursor gives a grid column, the table wants a field index; the name links the two.
  const String LNom = ListeValeurs->Grille()->TablesColonnes().GetNomColonne(t->GetNumeroColonne());
  const auto i = FTable->Colonnes.find(LNom);
  if (i == FTable->Colonnes.end()) return;
  FTable->ColonneTri = i->second;
  FTable->Trier();
  ListeValeurs->SetNombreLignes(FTable->GetNombreTri(), 0, 0);
  ListeValeurs->Grille()->Invalidate();
}

TXiOverview* TXiOverview::Afficher(TCustomXi* ASource, TComponent* AOwner) {
  if (ASource == nullptr) return nullptr;
  auto* F = Creer<TXiOverview>(AOwner);
  F->Charger(*ASource);
  // Closing frees the form, so the returned pointer must not be used after that.
  F->OnClose = [](TComponent*, TCloseAction& AAction) { AAction = caFree; };
  F->Show();
  return F;
}
