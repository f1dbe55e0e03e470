// Xi tables with a unique sorted index on the key, beside std::map plus a
// sorted std::vector of the same records, and beside an SQLite table in memory
// with a unique index: inserting n records, n look-ups by key, by rank and of
// the rank of an article, deleting a tenth of the records, and re-sorting
// (every key changed; then the display order of a sort field). Each run does
// work proportional to n, so the fitted complexity is that of the whole run
// (n log n expected); SQLite has no rank look-up other than a scan (OFFSET), so
// its rank runs do a fixed 1 000 look-ups and report the time per look-up (they
// are not paired). The ratios to each peer follow the table, at 10^3 to 10^6.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "BenchXi.gen.h"
#include "Ratios.h"
#include "grid/ChampTri.h"
#include "grid/IndexXi.h"
#include "serialization/InfosChamps.h"

namespace {

using TXiBench = TXi<TypeBenchXi>;

std::vector<int32_t> Permutation(int64_t n, uint32_t AGraine) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  std::shuffle(v.begin(), v.end(), std::mt19937(AGraine));
  return v;
}

TypeBenchXi Enregistrement(int32_t ACle) {
  TypeBenchXi r;
  r.Cle = ACle;
  r.Nom = u"Établissement n°" + Utf8VersChaine(std::to_string(ACle));
  r.Valeur = ACle * 0.5;
  return r;
}

// --- Ours

struct TNotre {
  const TPossede<TXiBench> Xi = NouveauPossede<TXiBench>();
  TIndexComparaison<TypeBenchXi>* Index;
  explicit TNotre(bool AUnique = true)
      : Index(CreerIndexChamps<TIndexComparaison<TypeBenchXi>>(Xi.Get(), {u"Cle"}, AUnique)) {}
  void Remplir(const std::vector<int32_t>& ACles) {
    for (int32_t c : ACles) Xi->Ajouter(Enregistrement(c));
  }
};

// --- The standard peer: records by key in a map, their order in a vector.

struct TStd {
  std::map<int32_t, TypeBenchXi> Par;
  std::vector<const TypeBenchXi*> Ordre;
  void Remplir(const std::vector<int32_t>& ACles) {
    for (int32_t c : ACles) Par.emplace(c, Enregistrement(c));
    Reordonner();
  }
  void Reordonner() {
    Ordre.clear();
    Ordre.reserve(Par.size());
    for (auto& [c, r] : Par) Ordre.push_back(&r);
  }
  int32_t Rang(int32_t ACle) const {
    auto it =
        std::lower_bound(Ordre.begin(), Ordre.end(), ACle, [](const TypeBenchXi* r, int32_t c) { return r->Cle < c; });
    return int32_t(it - Ordre.begin()) + 1;
  }
};

// --- SQLite in memory

struct TSqlite {
  sqlite3* Base = nullptr;
  explicit TSqlite() {
    if (sqlite3_open(":memory:", &Base) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    Executer("CREATE TABLE t(cle INTEGER NOT NULL, nom TEXT, valeur REAL)");
    Executer("CREATE UNIQUE INDEX t_cle ON t(cle)");
  }
  ~TSqlite() { sqlite3_close(Base); }
  void Executer(const char* ASql) {
    if (sqlite3_exec(Base, ASql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(Base));
  }
  sqlite3_stmt* Preparer(const char* ASql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(Base, ASql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(Base));
    return s;
  }
  void Remplir(const std::vector<int32_t>& ACles) {
    Executer("BEGIN");
    sqlite3_stmt* s = Preparer("INSERT INTO t VALUES (?, ?, ?)");
    for (int32_t c : ACles) {
      TypeBenchXi r = Enregistrement(c);
      std::string LNom = ChaineVersUtf8(r.Nom);
      sqlite3_bind_int(s, 1, c);
      sqlite3_bind_text(s, 2, LNom.c_str(), int(LNom.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(s, 3, r.Valeur);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Executer("COMMIT");
  }
  // Runs a prepared statement with one integer and answers its first integer column (or -1).
  static int64_t Un(sqlite3_stmt* s, int64_t AValeur) {
    sqlite3_bind_int64(s, 1, AValeur);
    int64_t r = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_reset(s);
    return r;
  }
};

void Tailles(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}

// Times ATravail on a state that APreparer makes (untimed) and that is destroyed untimed.
template <class FPreparer, class FTravail>
void ChaqueFois(benchmark::State& e, FPreparer&& APreparer, FTravail&& ATravail) {
  for (auto _ : e) {
    e.PauseTiming();
    auto p = APreparer();
    e.ResumeTiming();
    ATravail(*p);
    e.PauseTiming();
    p.reset();
    e.ResumeTiming();
  }
  e.SetComplexityN(e.range(0));
}

// Times ANombre look-ups on one state.
template <class FRecherche>
void Recherches(benchmark::State& e, int64_t ANombre, FRecherche&& ARecherche) {
  for (auto _ : e)
    for (int64_t k = 0; k < ANombre; ++k) ARecherche(k);
  e.SetComplexityN(e.range(0));
  e.SetItemsProcessed(e.iterations() * ANombre);
}

template <class T>
std::unique_ptr<T> Rempli(const std::vector<int32_t>& ACles) {
  auto p = std::make_unique<T>();
  p->Remplir(ACles);
  return p;
}

// --- Insertion

void BM_Insertion_Xi(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  ChaqueFois(
      e, [] { return std::make_unique<TNotre>(); },
      [&](TNotre& x) {
        x.Remplir(LCles);
        benchmark::DoNotOptimize(x.Index->GetNombre());
      });
}
BENCHMARK(BM_Insertion_Xi)->Apply(Tailles);

// Non-unique: additions wait, and go into the tree in one sorted pass at the first query.
void BM_Insertion_XiNonUnique(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  ChaqueFois(
      e, [] { return std::make_unique<TNotre>(false); },
      [&](TNotre& x) {
        x.Remplir(LCles);
        benchmark::DoNotOptimize(x.Index->GetNumero(1));
      });
}
BENCHMARK(BM_Insertion_XiNonUnique)->Apply(Tailles);

void BM_Insertion_MapVecteur(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  ChaqueFois(
      e, [] { return std::make_unique<TStd>(); },
      [&](TStd& s) {
        s.Remplir(LCles);
        benchmark::DoNotOptimize(s.Ordre.data());
      });
}
BENCHMARK(BM_Insertion_MapVecteur)->Apply(Tailles);

void BM_Insertion_SQLite(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  ChaqueFois(
      e, [] { return std::make_unique<TSqlite>(); }, [&](TSqlite& q) { q.Remplir(LCles); });
}
BENCHMARK(BM_Insertion_SQLite)->Apply(Tailles);

// --- n look-ups by key

void BM_ParCle_Xi(benchmark::State& e) {
  auto x = Rempli<TNotre>(Permutation(e.range(0), 1));
  auto LCles = Permutation(e.range(0), 2);
  TypeBenchXi k;
  Recherches(e, e.range(0), [&](int64_t i) {
    k.Cle = LCles[size_t(i)];
    benchmark::DoNotOptimize(x->Index->ChercherPremier(k));
  });
}
BENCHMARK(BM_ParCle_Xi)->Apply(Tailles);

void BM_ParCle_Map(benchmark::State& e) {
  auto s = Rempli<TStd>(Permutation(e.range(0), 1));
  auto LCles = Permutation(e.range(0), 2);
  Recherches(e, e.range(0), [&](int64_t i) { benchmark::DoNotOptimize(s->Par.find(LCles[size_t(i)])); });
}
BENCHMARK(BM_ParCle_Map)->Apply(Tailles);

void BM_ParCle_SQLite(benchmark::State& e) {
  auto q = Rempli<TSqlite>(Permutation(e.range(0), 1));
  auto LCles = Permutation(e.range(0), 2);
  sqlite3_stmt* s = q->Preparer("SELECT rowid FROM t WHERE cle = ?");
  Recherches(e, e.range(0), [&](int64_t i) { benchmark::DoNotOptimize(TSqlite::Un(s, LCles[size_t(i)])); });
  sqlite3_finalize(s);
}
BENCHMARK(BM_ParCle_SQLite)->Apply(Tailles);

// --- n look-ups by rank (the article shown on a row), and n ranks of articles

void BM_ParRang_Xi(benchmark::State& e) {
  auto x = Rempli<TNotre>(Permutation(e.range(0), 1));
  auto LRangs = Permutation(e.range(0), 3);
  Recherches(e, e.range(0), [&](int64_t i) { benchmark::DoNotOptimize(x->Index->GetNumero(LRangs[size_t(i)] + 1)); });
}
BENCHMARK(BM_ParRang_Xi)->Apply(Tailles);

void BM_ParRang_Vecteur(benchmark::State& e) {
  auto s = Rempli<TStd>(Permutation(e.range(0), 1));
  auto LRangs = Permutation(e.range(0), 3);
  Recherches(e, e.range(0), [&](int64_t i) { benchmark::DoNotOptimize(s->Ordre[size_t(LRangs[size_t(i)])]); });
}
BENCHMARK(BM_ParRang_Vecteur)->Apply(Tailles);

// SQLite has no rank look-up but a scan: 1 000 look-ups, reported per look-up.
void BM_ParRang_SQLite1000(benchmark::State& e) {
  auto q = Rempli<TSqlite>(Permutation(e.range(0), 1));
  auto LRangs = Permutation(e.range(0), 3);
  sqlite3_stmt* s = q->Preparer("SELECT cle FROM t ORDER BY cle LIMIT 1 OFFSET ?");
  Recherches(e, 1000, [&](int64_t i) { benchmark::DoNotOptimize(TSqlite::Un(s, LRangs[size_t(i)])); });
  sqlite3_finalize(s);
}
BENCHMARK(BM_ParRang_SQLite1000)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);

void BM_RangDeLArticle_Xi(benchmark::State& e) {
  auto x = Rempli<TNotre>(Permutation(e.range(0), 1));
  auto LNumeros = Permutation(e.range(0), 4);
  Recherches(e, e.range(0),
             [&](int64_t i) { benchmark::DoNotOptimize(x->Index->GetRang(uint32_t(LNumeros[size_t(i)] + 1))); });
}
BENCHMARK(BM_RangDeLArticle_Xi)->Apply(Tailles);

// The list draws its rows in order: consecutive ranks come from the cache.
void BM_RangDesLignesSuccessives_Xi(benchmark::State& e) {
  auto x = Rempli<TNotre>(Permutation(e.range(0), 1));
  std::vector<uint32_t> LOrdre = x->Index->GetNumeros();
  Recherches(e, e.range(0), [&](int64_t i) { benchmark::DoNotOptimize(x->Index->GetRang(LOrdre[size_t(i)])); });
}
BENCHMARK(BM_RangDesLignesSuccessives_Xi)->Apply(Tailles);

void BM_RangDeLArticle_Vecteur(benchmark::State& e) {
  auto s = Rempli<TStd>(Permutation(e.range(0), 1));
  auto LCles = Permutation(e.range(0), 4);
  Recherches(e, e.range(0), [&](int64_t i) { benchmark::DoNotOptimize(s->Rang(LCles[size_t(i)])); });
}
BENCHMARK(BM_RangDeLArticle_Vecteur)->Apply(Tailles);

void BM_RangDeLArticle_SQLite1000(benchmark::State& e) {
  auto q = Rempli<TSqlite>(Permutation(e.range(0), 1));
  auto LCles = Permutation(e.range(0), 4);
  sqlite3_stmt* s = q->Preparer("SELECT count(*) FROM t WHERE cle < ?");
  Recherches(e, 1000, [&](int64_t i) { benchmark::DoNotOptimize(TSqlite::Un(s, LCles[size_t(i)])); });
  sqlite3_finalize(s);
}
BENCHMARK(BM_RangDeLArticle_SQLite1000)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);

// --- Deleting a tenth of the records, at random, one by one

std::vector<int32_t> Victimes(int64_t n) {
  auto v = Permutation(n, 5);
  v.resize(v.size() / 10);
  return v;
}

void BM_Suppression_Xi(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  auto LVictimes = Victimes(e.range(0));
  ChaqueFois(
      e, [&] { return Rempli<TNotre>(LCles); },
      [&](TNotre& x) {
        for (int32_t v : LVictimes) x.Xi->SupprimerArticle(uint32_t(v + 1));
        benchmark::DoNotOptimize(x.Index->GetNombre());
      });
}
BENCHMARK(BM_Suppression_Xi)->Apply(Tailles);

void BM_Suppression_MapVecteur(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  auto LVictimes = Victimes(e.range(0));
  ChaqueFois(
      e, [&] { return Rempli<TStd>(LCles); },
      [&](TStd& s) {
        for (int32_t v : LVictimes) s.Par.erase(LCles[size_t(v)]);
        s.Reordonner();
        benchmark::DoNotOptimize(s.Ordre.data());
      });
}
BENCHMARK(BM_Suppression_MapVecteur)->Apply(Tailles);

void BM_Suppression_SQLite(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  auto LVictimes = Victimes(e.range(0));
  ChaqueFois(
      e, [&] { return Rempli<TSqlite>(LCles); },
      [&](TSqlite& q) {
        sqlite3_stmt* s = q.Preparer("DELETE FROM t WHERE cle = ?");
        q.Executer("BEGIN");
        for (int32_t v : LVictimes) TSqlite::Un(s, LCles[size_t(v)]);
        q.Executer("COMMIT");
        sqlite3_finalize(s);
      });
}
BENCHMARK(BM_Suppression_SQLite)->Apply(Tailles);

// --- Re-sorting: every key changes to 2n - 1 - key (the index moves every article)

void BM_Retri_Xi(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  const int32_t n = int32_t(e.range(0));
  ChaqueFois(
      e, [&] { return Rempli<TNotre>(LCles); },
      [&](TNotre& x) {
        TypeBenchXi r;
        for (uint32_t a = 1; a <= uint32_t(n); ++a) {
          x.Xi->Lire(a, r);
          r.Cle = 2 * n - 1 - r.Cle;
          x.Xi->Modifier(a, r);
        }
        benchmark::DoNotOptimize(x.Index->GetNumero(1));
      });
}
BENCHMARK(BM_Retri_Xi)->Apply(Tailles);

void BM_Retri_MapVecteur(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  const int32_t n = int32_t(e.range(0));
  ChaqueFois(
      e, [&] { return Rempli<TStd>(LCles); },
      [&](TStd& s) {
        std::map<int32_t, TypeBenchXi> LNouvelle;
        for (auto& [c, r] : s.Par) {
          TypeBenchXi m = r;
          m.Cle = 2 * n - 1 - c;
          LNouvelle.emplace(m.Cle, std::move(m));
        }
        s.Par = std::move(LNouvelle);
        s.Reordonner();
        benchmark::DoNotOptimize(s.Ordre.data());
      });
}
BENCHMARK(BM_Retri_MapVecteur)->Apply(Tailles);

void BM_Retri_SQLite(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  const std::string LSql = "UPDATE t SET cle = " + std::to_string(2 * e.range(0) - 1) + " - cle";
  ChaqueFois(
      e, [&] { return Rempli<TSqlite>(LCles); }, [&](TSqlite& q) { q.Executer(LSql.c_str()); });
}
BENCHMARK(BM_Retri_SQLite)->Apply(Tailles);

// A list's display order by a sort field: the order reversed, the sort field
// renumbers every article, and the index on it follows.
struct TOrdreAffichage {
  const TPossede<TXiBench> Xi = NouveauPossede<TXiBench>();
  TIndexComparaison_* Index = nullptr;
  int32_t Sens = 1;
  TRef<IChampTri> Tri;
  explicit TOrdreAffichage(const std::vector<int32_t>& ACles) {
    for (int32_t c : ACles) Xi->Ajouter(Enregistrement(c));
    Index = CreerIndexChamps(Xi.Get(), {u"Rang"}, false);
    Tri = CreerChampTri(Xi.Get(), u"Rang", [this](const void* a, const void* b) {
      int32_t p = static_cast<const TypeBenchXi*>(a)->Cle, q = static_cast<const TypeBenchXi*>(b)->Cle;
      return Sens * (p < q ? -1 : p > q ? 1 : 0);
    });
    Tri->MettreAJour();
    Index->GetNombre();
    Sens = -1;
  }
};

void BM_RetriChampTri_Xi(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  ChaqueFois(
      e, [&] { return std::make_unique<TOrdreAffichage>(LCles); },
      [](TOrdreAffichage& o) {
        o.Tri->MettreAJour();
        benchmark::DoNotOptimize(o.Index->GetNumero(1));
      });
}
BENCHMARK(BM_RetriChampTri_Xi)->Apply(Tailles);

void BM_RetriChampTri_Vecteur(benchmark::State& e) {
  auto LCles = Permutation(e.range(0), 1);
  ChaqueFois(
      e,
      [&] {
        auto v = std::make_unique<std::vector<TypeBenchXi>>();
        for (int32_t c : LCles) v->push_back(Enregistrement(c));
        std::stable_sort(v->begin(), v->end(), [](auto& a, auto& b) { return a.Cle < b.Cle; });
        return v;
      },
      [](std::vector<TypeBenchXi>& v) {
        std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.Cle > b.Cle; });
        for (size_t k = 0; k < v.size(); ++k) v[k].Rang = uint32_t(k + 1);
        benchmark::DoNotOptimize(v.data());
      });
}
BENCHMARK(BM_RetriChampTri_Vecteur)->Apply(Tailles);

// SQLite: the rows in the reversed order, through its sorter.
void BM_RetriChampTri_SQLite(benchmark::State& e) {
  auto q = Rempli<TSqlite>(Permutation(e.range(0), 1));
  sqlite3_stmt* s = q->Preparer("SELECT rowid FROM t ORDER BY valeur DESC");
  for (auto _ : e) {
    int64_t n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) ++n;
    sqlite3_reset(s);
    benchmark::DoNotOptimize(n);
  }
  sqlite3_finalize(s);
  e.SetComplexityN(e.range(0));
}
BENCHMARK(BM_RetriChampTri_SQLite)->Apply(Tailles);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"_Xi/", "_SQLite/"}, {"_Xi/", "_MapVecteur/"}, {"_Xi/", "_Map/"}, {"_Xi/", "_Vecteur/"}})
