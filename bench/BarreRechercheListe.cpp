// The list panel's search bar filtering 10^5 rows per keystroke: each
// iteration types the next prefix of "martin dupont" (cycling) into the open
// bar, which ranks the rows' texts and hides the rows that do not match (height
// 0, the kept heights restored first). The peer is Qt's table view over a
// string list model hiding, row by row, those whose text does not contain the
// prefix (case-insensitive). Offscreen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringListModel>
#include <QTableView>
#include <memory>

#include "ApplicationBanc.h"
#include "BenchGrille.gen.h"
#include "NomsBanc.h"
#include "Ratios.h"
#include "base/Format.h"
#include "drawing/PontQt.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/SkinListe.h"

namespace {

class TTableBanc : public TXiTableAffListe<TypeBenchGrille> {
 public:
  int32_t ComparerPourTri(const TypeBenchGrille& a, const TypeBenchGrille& b) override {
    return a.Valeur < b.Valeur ? -1 : (a.Valeur > b.Valeur ? 1 : 0);
  }
  using TXiTableAffListe::ComparerPourTri;
};

class TColonneNom : public TInfoColonne {
 public:
  TColonneNom(TTableBanc* ATable) : TInfoColonne(u"Nom", u"Nom", u"Nom", 200, u"", false, nullptr), FTable(ATable) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    AInfos = TypeInfosCell::CreateStd(FTable->Contenu(ANumero)->Nom, taLeftJustify, u"");
    return true;
  }

 private:
  TTableBanc* FTable;
};

struct TNotre {
  explicit TNotre(int n) : FTable(NouveauPossede<TTableBanc>()), FListe(Creer<TKVSkinListe>(nullptr)) {
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    TypeBenchGrille r;
    for (int i = 0; i < n; ++i) {
      r.Nom = banc::TexteNom(i);
      r.Valeur = i;
      r.ValeurTri = static_cast<uint32_t>(i + 1);
      FTable->Ajouter(r);
    }
    FListe->SetBounds(0, 0, 600, 400);
    FListe->AjouterColonne(std::make_unique<TColonneNom>(FTable.Get()));
    FListe->Grille()->Tailles().SetFixedCols(0);
    FListe->Grille()->Tailles().SetColCount(1);
    FListe->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FListe->SetNombreLignes(n, 0, 0);
    FListe->BarreRecherche().AfficherBarreRecherche();
  }
  ~TNotre() {
    FListe->BarreRecherche().Fermer(false);
    delete FListe;
  }
  int64_t Filtrer(const String& t) {
    FListe->BarreRecherche().Boite()->SetText(t);
    while (FListe->BarreRecherche().Boite()->RechercheEnAttente()) QCoreApplication::processEvents();
    return FListe->Grille()->Tailles().GetRowHeights(FListe->Grille()->Tailles().GetFixedRows());
  }
  TPossede<TTableBanc> FTable;
  TKVSkinListe* FListe;
};

struct TQt {
  explicit TQt(int n) {
    QStringList L;
    L.reserve(n);
    for (int i = 0; i < n; ++i) L.append(ChaineVersQString(banc::TexteNom(i)));
    FModele.setStringList(L);
    FVue.setModel(&FModele);
    FVue.resize(600, 400);
  }
  int64_t Filtrer(const String& t) {
    const QString q = ChaineVersQString(t);
    const QStringList& L = FModele.stringList();
    int64_t n = 0;
    for (int r = 0; r < L.size(); ++r) {
      const bool LCache = !L[r].contains(q, Qt::CaseInsensitive);
      FVue.setRowHidden(r, LCache);
      n += LCache ? 0 : 1;
    }
    return n;
  }
  QStringListModel FModele;
  QTableView FVue;
};

template <class T>
void BM_FiltreBarre(benchmark::State& AEtat) {
  Application();
  T LListe(static_cast<int>(AEtat.range(0)));
  int64_t n = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(LListe.Filtrer(banc::Prefixe(n++)));
}

BENCHMARK_TEMPLATE(BM_FiltreBarre, TNotre)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FiltreBarre, TQt)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TQt>"}})
