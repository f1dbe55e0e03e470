// The list panel at 10^3, 10^5 and 10^6 rows beside Qt's table view, in one
// run (offscreen, the same shuffled rows). Ours: a list panel of four columns
// (text, number, text, number) over a display table whose sort field the
// screen recomputes when a sort cursor moves, as the relay's screens do. The
// peer: a table view over a table model of the same records, sorted by
// std::stable_sort of a permutation.
//
// - the fill: the records into the table (ours) or the model (the peer) and
//   the list bound to it, its destruction left out;
// - sort by the number column, then by the text column (direction flipped at
//   each iteration), from the cursor's move to the painted page;
// - one scroll step of one row by the panel's scroll bar, without painting,
//   in the middle of the list (after a sort, as a screen has it);
// - the first type-ahead key after a sort (the sort column analysed anew),
//   a key matching a row in the middle of the order;
// - the memory the list holds after both sorts and a type-ahead search: the
//   allocator's bytes in use, reported as the "time" of its runs (1 ns per
//   byte), so that the ratio table divides them too.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "ApplicationBanc.h"
#include "BenchGrille.gen.h"
#include "NomsBanc.h"
#include "Ratios.h"
#include "base/Format.h"
#include "drawing/PontQt.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/SkinListe.h"

namespace {

// The records of row i, in the shuffled order both sides insert them.
struct TLigneBanc {
  String Nom, Ville;
  int32_t Nombre = 0, Montant = 0;
};

const std::vector<TLigneBanc>& Lignes(int n) {
  static std::map<int, std::vector<TLigneBanc>> LParTaille;
  std::vector<TLigneBanc>& r = LParTaille[n];
  if (r.empty()) {
    std::vector<int> p(size_t(n), 0);
    std::iota(p.begin(), p.end(), 0);
    std::mt19937 LAlea(42);
    std::shuffle(p.begin(), p.end(), LAlea);
    r.reserve(size_t(n));
    for (int i : p)
      r.push_back({banc::TexteNom(i), banc::CNoms[size_t(i) % banc::CNoms.size()], i, int32_t(LAlea() % 100000)});
  }
  return r;
}

// --- Ours

class TTableListe : public TXiTableAffListe<TypeBenchListe> {
 public:
  int32_t Colonne = 0, Sens = 1;  // the screen's sort: column (0..3) and direction
  int32_t ComparerPourTri(const TypeBenchListe& a, const TypeBenchListe& b) override {
    int32_t r = 0;
    switch (Colonne) {
      case 0:
        r = a.Nom.compare(b.Nom);
        break;
      case 1:
        r = a.Nombre < b.Nombre ? -1 : (a.Nombre > b.Nombre ? 1 : 0);
        break;
      case 2:
        r = a.Ville.compare(b.Ville);
        break;
      default:
        r = a.Montant < b.Montant ? -1 : (a.Montant > b.Montant ? 1 : 0);
    }
    return Sens * (r < 0 ? -1 : (r > 0 ? 1 : 0));
  }
  using TXiTableAffListe::ComparerPourTri;
};

class TColonneBanc : public TInfoColonne {
 public:
  TColonneBanc(const String& ANom, int32_t AGenre, TTableListe& ATable)
      : TInfoColonne(ANom, ANom, ANom, 150, u"", false, nullptr), FGenre(AGenre), FTable(ATable) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    const TypeBenchListe& l = *FTable.Contenu(ANumero);
    switch (FGenre) {
      case 0:
        AInfos.DefinirStd(l.Nom, taLeftJustify, u"");
        break;
      case 1:
        AInfos.DefinirNombre(l.Nombre, 0);
        break;
      case 2:
        AInfos.DefinirStd(l.Ville, taLeftJustify, u"");
        break;
      default:
        AInfos.DefinirNombre(l.Montant, 0);
    }
    return true;
  }

 private:
  int32_t FGenre;
  TTableListe& FTable;
};

const std::array<const char16_t*, 4> CColonnes = {u"Nom", u"Nombre", u"Ville", u"Montant"};

struct TNotre {
  explicit TNotre(int n) : FTable(NouveauPossede<TTableListe>()), FListe(Creer<TKVSkinListe>(nullptr)) {
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    TypeBenchListe r;
    uint32_t v = 0;
    for (const TLigneBanc& l : Lignes(n)) {
      r.Nom = l.Nom;
      r.Nombre = l.Nombre;
      r.Ville = l.Ville;
      r.Montant = l.Montant;
      r.ValeurTri = ++v;
      FTable->Ajouter(r);
    }
    FListe->SetBounds(0, 0, 800, 600);
    for (int32_t c = 0; c < 4; ++c)
      FListe->AjouterColonne(std::make_unique<TColonneBanc>(CColonnes[size_t(c)], c, *FTable));
    FListe->Grille()->Tailles().SetFixedCols(0);
    FListe->Grille()->Tailles().SetColCount(4);
    FListe->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FListe->Tris().SetNombreTris(1);
    FListe->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>&) {
      TCurseurTri* c = FListe->Tris().GetCurseurTri(1);
      FTable->Colonne = std::max(0, FListe->Grille()->TablesColonnes().GetRangColonneParNom(c->GetNomColonne()) - 1);
      FTable->Sens = c->GetSensTri() == 1 ? 1 : -1;
      FTable->GetChampTri()->MettreAJour();
      FListe->Grille()->Invalidate();
    };
    FListe->SetNombreLignes(n, 0, 0);
    FListe->RecalculerDisposition();
  }
  ~TNotre() {
    FListe->Grille()->DetacherInterfaceur();
    delete FListe;
  }
  void Trier(int32_t AColonne, int32_t ASens) {
    TOrvikListe* G = FListe->Grille();
    FListe->Tris().SetCurseurTri(FListe->Tris().GetCurseurTri(1),
                                 G->TablesColonnes().GetNumeroColonne(CColonnes[size_t(AColonne)]), ASens);
    G->PeindreGrille();
  }
  void AllerAuMilieu() { FListe->Grille()->Position().SetTopRow(FListe->Grille()->Tailles().GetRowCount() / 2); }
  int32_t Defiler(bool ABas) {
    int32_t p = 0;
    FListe->AscenseurV()->Defiler(ABas ? scLineDown : scLineUp, p);
    return FListe->Grille()->Position().GetTopRow();
  }
  // The first key of a type-ahead, the sort column analysed anew.
  int32_t PremiereTouche() {
    TOrvikListe* G = FListe->Grille();
    G->Frappe().FinRecherche();
    G->Frappe().OublierAnalyseTri();
    G->Selection().ViderSelection();
    G->Position().MoveCurrent(0, G->Tailles().GetFixedRows());
    char16_t k = u'm';
    G->KeyPress(k, TShiftState());
    return G->Position().GetCurrent().Y;
  }
  TPossede<TTableListe> FTable;
  TKVSkinListe* FListe;
};

// --- The peer

struct TLigneQt {
  QString Nom, Ville;
  int Nombre = 0, Montant = 0;
};

class TModeleListe : public QAbstractTableModel {
 public:
  explicit TModeleListe(int n) {
    FLignes.reserve(size_t(n));
    for (const TLigneBanc& l : Lignes(n))
      FLignes.push_back({ChaineVersQString(l.Nom), ChaineVersQString(l.Ville), l.Nombre, l.Montant});
    FOrdre.resize(size_t(n));
    std::iota(FOrdre.begin(), FOrdre.end(), 0);
  }
  int rowCount(const QModelIndex& = QModelIndex()) const override { return int(FOrdre.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 4; }
  QVariant data(const QModelIndex& i, int ARole = Qt::DisplayRole) const override {
    if (ARole != Qt::DisplayRole) return QVariant();
    const TLigneQt& l = FLignes[size_t(FOrdre[size_t(i.row())])];
    switch (i.column()) {
      case 0:
        return l.Nom;
      case 1:
        return l.Nombre;
      case 2:
        return l.Ville;
      default:
        return l.Montant;
    }
  }
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
    if (ARole != Qt::DisplayRole || AOrientation != Qt::Horizontal) return QVariant();
    return ChaineVersQString(CColonnes[size_t(ASection)]);
  }
  void sort(int AColonne, Qt::SortOrder AOrdre) override {
    emit layoutAboutToBeChanged();
    const auto Cle = [&](int a, int b) {
      const TLigneQt &x = FLignes[size_t(a)], &y = FLignes[size_t(b)];
      switch (AColonne) {
        case 0:
          return x.Nom.compare(y.Nom);
        case 1:
          return x.Nombre < y.Nombre ? -1 : (x.Nombre > y.Nombre ? 1 : 0);
        case 2:
          return x.Ville.compare(y.Ville);
        default:
          return x.Montant < y.Montant ? -1 : (x.Montant > y.Montant ? 1 : 0);
      }
    };
    if (AOrdre == Qt::AscendingOrder)
      std::stable_sort(FOrdre.begin(), FOrdre.end(), [&](int a, int b) { return Cle(a, b) < 0; });
    else
      std::stable_sort(FOrdre.begin(), FOrdre.end(), [&](int a, int b) { return Cle(a, b) > 0; });
    emit layoutChanged();
  }

 private:
  std::vector<TLigneQt> FLignes;
  std::vector<int> FOrdre;
};

struct TQt {
  explicit TQt(int n) : FModele(n), FImage(800, 600, QImage::Format_ARGB32_Premultiplied) {
    FVue.verticalHeader()->setDefaultSectionSize(18);
    FVue.verticalHeader()->hide();
    FVue.horizontalHeader()->setDefaultSectionSize(150);
    FVue.setModel(&FModele);
    FVue.setSortingEnabled(true);
    FVue.resize(800, 600);
    QApplication::setKeyboardInputInterval(-1);  // every key starts a new search
  }
  void Trier(int32_t AColonne, int32_t ASens) {
    FVue.sortByColumn(AColonne, ASens > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    FVue.render(&FImage);
  }
  void AllerAuMilieu() { FVue.verticalScrollBar()->setValue(FModele.rowCount() / 2); }
  int32_t Defiler(bool ABas) {
    QScrollBar* s = FVue.verticalScrollBar();
    s->setValue(s->value() + (ABas ? 1 : -1));
    return FVue.rowAt(0);
  }
  int32_t PremiereTouche() {
    FVue.setCurrentIndex(FModele.index(0, 0));
    FVue.keyboardSearch(QStringLiteral("m"));
    return FVue.currentIndex().row();
  }
  TModeleListe FModele;
  QTableView FVue;
  QImage FImage;
};

template <class T>
void BM_Remplissage(benchmark::State& AEtat) {
  Application();
  const int n = static_cast<int>(AEtat.range(0));
  Lignes(n);
  for (auto _ : AEtat) {
    auto LListe = std::make_unique<T>(n);
    benchmark::DoNotOptimize(LListe.get());
    AEtat.PauseTiming();
    LListe.reset();
    AEtat.ResumeTiming();
  }
}

template <class T>
void BM_TriNombre(benchmark::State& AEtat) {
  Application();
  T LListe(static_cast<int>(AEtat.range(0)));
  int32_t LSens = 1;
  for (auto _ : AEtat) {
    LListe.Trier(1, LSens);
    LSens = -LSens;
  }
}

template <class T>
void BM_TriTexte(benchmark::State& AEtat) {
  Application();
  T LListe(static_cast<int>(AEtat.range(0)));
  int32_t LSens = 1;
  for (auto _ : AEtat) {
    LListe.Trier(0, LSens);
    LSens = -LSens;
  }
}

template <class T>
void BM_DefilementLigne(benchmark::State& AEtat) {
  Application();
  T LListe(static_cast<int>(AEtat.range(0)));
  LListe.Trier(1, 1);
  LListe.AllerAuMilieu();
  bool LBas = true;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(LListe.Defiler(LBas));
    LBas = !LBas;
  }
}

template <class T>
void BM_PremiereTouche(benchmark::State& AEtat) {
  Application();
  T LListe(static_cast<int>(AEtat.range(0)));
  LListe.Trier(0, 1);
  for (auto _ : AEtat) benchmark::DoNotOptimize(LListe.PremiereTouche());
}

size_t OctetsUtilises() { return mallinfo2().uordblks; }

template <class T>
void BM_Memoire(benchmark::State& AEtat) {
  Application();
  const int n = static_cast<int>(AEtat.range(0));
  Lignes(n);
  for (auto _ : AEtat) {
    const size_t LAvant = OctetsUtilises();
    size_t LApres = 0;
    {
      T LListe(n);
      LListe.Trier(1, 1);
      LListe.Trier(0, 1);
      benchmark::DoNotOptimize(LListe.PremiereTouche());
      LApres = OctetsUtilises();
    }
    AEtat.SetIterationTime(double(LApres > LAvant ? LApres - LAvant : 0) * 1e-9);
  }
}

// Ours then the peer at each size, so that both see the same load.
#define ORVIK_BANC_LISTE(F, U)                          \
  BENCHMARK_TEMPLATE(F, TNotre)->Arg(1000)->Unit(U);    \
  BENCHMARK_TEMPLATE(F, TQt)->Arg(1000)->Unit(U);       \
  BENCHMARK_TEMPLATE(F, TNotre)->Arg(100000)->Unit(U);  \
  BENCHMARK_TEMPLATE(F, TQt)->Arg(100000)->Unit(U);     \
  BENCHMARK_TEMPLATE(F, TNotre)->Arg(1000000)->Unit(U); \
  BENCHMARK_TEMPLATE(F, TQt)->Arg(1000000)->Unit(U)

ORVIK_BANC_LISTE(BM_Remplissage, benchmark::kMillisecond);
ORVIK_BANC_LISTE(BM_TriNombre, benchmark::kMillisecond);
ORVIK_BANC_LISTE(BM_TriTexte, benchmark::kMillisecond);
ORVIK_BANC_LISTE(BM_DefilementLigne, benchmark::kMicrosecond);
ORVIK_BANC_LISTE(BM_PremiereTouche, benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Memoire, TNotre)->Arg(1000)->Iterations(1)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Memoire, TQt)->Arg(1000)->Iterations(1)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Memoire, TNotre)->Arg(100000)->Iterations(1)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Memoire, TQt)->Arg(100000)->Iterations(1)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Memoire, TNotre)->Arg(1000000)->Iterations(1)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Memoire, TQt)->Arg(1000000)->Iterations(1)->UseManualTime();

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TQt>"}})
