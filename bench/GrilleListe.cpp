// The grid control over a display table of N rows (10^3 to 10^6), beside Qt's
// table view over a model of N rows, in one run: binding the source and
// setting the row count, one scroll step in the middle (the new top row, the
// draw info and the articles of the rows that show: what a paint reads), and a
// hit test (the cell under a point and its article). Nothing is copied per row,
// so a scroll step and a hit test should cost the same at every N (the sort
// index's rank look-up is logarithmic); the binding's cost is that of the row
// count's change.
//
// Painting: one full paint of a visible page (60 rows x 20 columns of text,
// number, date and glyph cells) of a 10^6-row table scrolled to the middle,
// beside Qt's table view with its default item delegate rendering the same
// page; and the copy of 10^3, 10^5 and 10^6 rows x 10 columns as text beside a
// direct TSV writer of the same values. The ratios of ours to the peers follow
// the table.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdlib>
#include <map>
#include <memory>

#include "base/Format.h"
#include "base/Times.h"

#include "ApplicationBanc.h"
#include "BenchGrille.gen.h"
#include "Ratios.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/OrvikListe.h"

namespace {

// Made first, so that the widgets after it have their application.
struct TAvecApplication {
  TAvecApplication() { Application(); }
};

class TTableBanc : public TXiTableAffListe<TypeBenchGrille> {
 public:
  int32_t ComparerPourTri(const TypeBenchGrille& a, const TypeBenchGrille& b) override {
    return a.Valeur < b.Valeur ? -1 : (a.Valeur > b.Valeur ? 1 : 0);
  }
  using TXiTableAffListe::ComparerPourTri;
};

// One display table per size, made once: the rows in order of their sort value.
TTableBanc& Table(int64_t n) {
  static std::map<int64_t, TPossede<TTableBanc>> LTables;
  TPossede<TTableBanc>& t = LTables[n];
  if (!t) {
    t = NouveauPossede<TTableBanc>();
    t->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    TypeBenchGrille r;
    for (int64_t i = 0; i < n; ++i) {
      r.Valeur = static_cast<int32_t>(i);
      r.ValeurTri = static_cast<uint32_t>(i + 1);
      t->Ajouter(r);
    }
  }
  return *t;
}

// A grid of 8 columns in a window of 800 x 600, bound to the table of n rows.
struct TGrilleBanc {
  TAvecApplication Qt;
  TProprietaireListe Panneau;
  std::unique_ptr<TOrvikListe> Grille;
  explicit TGrilleBanc(int64_t n) : Grille(Creer<TOrvikListe>(&Panneau)) {
    for (int c = 0; c < 8; ++c)
      Grille->TablesColonnes().AjouterColonne(
          TInfoColonne::CreateNom(u"C" + Utf8VersChaine(std::to_string(c)), 90, String()));
    Grille->SetBounds(0, 0, 800, 600);
    Grille->SetInterfaceur(Table(n).GetInterfaceurListe().Get());
    Grille->Tailles().SetFixedRows(1);
    Grille->Tailles().SetRowCount(static_cast<int32_t>(n) + 1);
  }
  ~TGrilleBanc() { Grille->DetacherInterfaceur(); }
};

void BM_GrilleLiaison(benchmark::State& AEtat) {
  Application();
  TTableBanc& t = Table(AEtat.range(0));
  TProprietaireListe LPanneau;
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  for (auto _ : AEtat) {
    g->SetInterfaceur(t.GetInterfaceurListe().Get());
    g->Tailles().SetRowCount(t.GetNombreTri() + 1);
    benchmark::DoNotOptimize(g->Tailles().GetRowCount());
    g->DetacherInterfaceur();
    g->Tailles().SetRowCount(2);
  }
}

void BM_GrilleDefilement(benchmark::State& AEtat) {
  TGrilleBanc b(AEtat.range(0));
  TOrvikListe& g = *b.Grille;
  const int32_t LMilieu = static_cast<int32_t>(AEtat.range(0) / 2);
  g.Position().ClampInView({1, LMilieu});
  int32_t LSens = 1;
  uint64_t LSomme = 0;
  for (auto _ : AEtat) {
    g.Position().SetTopRow(g.Position().GetTopRow() + LSens);
    LSens = -LSens;
    TDrawInfoListe i;
    g.CalcDrawInfo(i);
    for (int32_t r = g.Position().GetTopRow(); r <= i.LastFullVisibleRow; ++r) {
      uint32_t n = 0;
      g.ArticleDeLigne(r, n);
      LSomme += n;
    }
  }
  benchmark::DoNotOptimize(LSomme);
}

void BM_GrilleTestPoint(benchmark::State& AEtat) {
  TGrilleBanc b(AEtat.range(0));
  TOrvikListe& g = *b.Grille;
  g.Position().ClampInView({1, static_cast<int32_t>(AEtat.range(0) / 2)});
  int32_t y = 0;
  uint64_t LSomme = 0;
  for (auto _ : AEtat) {
    y = (y + 37) % 600;
    const TListCoord c = g.MouseCoord(400, y);
    uint32_t n = 0;
    g.ArticleDeLigne(c.Y, n);
    LSomme += n + uint32_t(c.X);
  }
  benchmark::DoNotOptimize(LSomme);
}

// --- The peer: Qt's table view over a model of n rows that computes its cells.

class TModeleBanc : public QAbstractTableModel {
 public:
  explicit TModeleBanc(int n) : FLignes(n) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return FLignes; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 8; }
  QVariant data(const QModelIndex& i, int ARole = Qt::DisplayRole) const override {
    return ARole == Qt::DisplayRole ? QVariant(i.row()) : QVariant();
  }

 private:
  int FLignes;
};

struct TVueBanc {
  TAvecApplication Qt;
  TModeleBanc Modele;
  QTableView Vue;
  explicit TVueBanc(int64_t n) : Modele(static_cast<int>(n)) {
    Vue.verticalHeader()->setDefaultSectionSize(18);
    Vue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Vue.resize(800, 600);
    Vue.setModel(&Modele);
  }
};

void BM_QtDefilement(benchmark::State& AEtat) {
  TVueBanc v(AEtat.range(0));
  QScrollBar* s = v.Vue.verticalScrollBar();
  s->setValue(static_cast<int>(AEtat.range(0) / 2));
  int LSens = 1;
  int64_t LSomme = 0;
  for (auto _ : AEtat) {
    s->setValue(s->value() + LSens);
    LSens = -LSens;
    const int LHaut = v.Vue.rowAt(0), LBas = v.Vue.rowAt(v.Vue.viewport()->height() - 1);
    for (int r = LHaut; r <= LBas && r >= 0; ++r) LSomme += v.Modele.data(v.Modele.index(r, 0)).toInt();
  }
  benchmark::DoNotOptimize(LSomme);
}

void BM_QtTestPoint(benchmark::State& AEtat) {
  TVueBanc v(AEtat.range(0));
  v.Vue.verticalScrollBar()->setValue(static_cast<int>(AEtat.range(0) / 2));
  int y = 0;
  int64_t LSomme = 0;
  for (auto _ : AEtat) {
    y = (y + 37) % 580;
    const QModelIndex i = v.Vue.indexAt(QPoint(400, y));
    LSomme += v.Modele.data(i).toInt() + i.column();
  }
  benchmark::DoNotOptimize(LSomme);
}

// --- Painting a page

// The four kinds of the painted page, by column: text, number, date, glyph.
String TexteCellule(int32_t v) { return Format(u"Ligne %d", v); }
double NombreCellule(int32_t v) { return v * 1.5; }
TDateTime DateCellule(int32_t v) { return 45000.0 + v % 3650; }
constexpr TypeCodeChar CGlyphe = 61761;

class TColonneBanc : public TInfoColonne {
 public:
  TColonneBanc(const String& ANom, int32_t AGenre, TTableBanc& ATable)
      : TInfoColonne(ANom, ANom, ANom, 60, u"", false, nullptr), FGenre(AGenre), FTable(ATable) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    const int32_t v = FTable.Contenu(ANumero)->Valeur;
    switch (FGenre) {
      case 0:
        AInfos = TypeInfosCell::CreateStd(TexteCellule(v), taLeftJustify, u"");
        break;
      case 1:
        AInfos = TypeInfosCell::CreateNombre(NombreCellule(v), 1);
        break;
      case 2:
        AInfos = TypeInfosCell::CreateDate(DateCellule(v), TypeDateTimeFormat{dfAnnee4Digits});
        break;
      default:
        AInfos = TypeInfosCell::CreateTessFont(CGlyphe, taCenter, taVerticalCenter, u"", taLeftJustify);
    }
    return true;
  }

 private:
  int32_t FGenre;
  TTableBanc& FTable;
};

// 20 columns of 60 pixels, 60 rows of 18 under one title row.
constexpr int32_t CLargeurPage = 20 * 61, CHauteurPage = 61 * 19;

void BM_GrillePeinturePage(benchmark::State& AEtat) {
  Application();
  TTableBanc& t = Table(AEtat.range(0));
  TProprietaireListe LPanneau;
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  for (int c = 0; c < 20; ++c)
    g->TablesColonnes().AjouterColonne(
        std::make_unique<TColonneBanc>(u"C" + Utf8VersChaine(std::to_string(c)), c % 4, t));
  g->SetBounds(0, 0, CLargeurPage, CHauteurPage);
  g->Tailles().SetFixedCols(0);
  g->SetInterfaceur(t.GetInterfaceurListe().Get());
  g->Tailles().SetRowCount(t.GetNombreTri() + 1);
  g->Position().ClampInView({1, static_cast<int32_t>(AEtat.range(0) / 2)});
  for (auto _ : AEtat) {
    g->PeindreGrille();
    benchmark::DoNotOptimize(g->Image().GetWidth());
  }
  g->DetacherInterfaceur();
}

class TModelePage : public QAbstractTableModel {
 public:
  explicit TModelePage(int n) : FLignes(n) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return FLignes; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 20; }
  QVariant data(const QModelIndex& i, int ARole = Qt::DisplayRole) const override {
    if (ARole != Qt::DisplayRole)
      return ARole == Qt::TextAlignmentRole && i.column() % 4 == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                   : QVariant();
    const int v = i.row();
    switch (i.column() % 4) {
      case 0:
        return QStringLiteral("Ligne %1").arg(v);
      case 1:
        return QString::number(NombreCellule(v), 'f', 1);
      case 2:
        return QString::fromUtf16(DateEnChaineSelonOptions(DateCellule(v), TypeDateTimeFormat{dfAnnee4Digits}).c_str());
      default:
        return QString(QChar(char16_t(CGlyphe)));
    }
  }

 private:
  int FLignes;
};

void BM_QtPeinturePage(benchmark::State& AEtat) {
  TAvecApplication LQt;
  TModelePage LModele(static_cast<int>(AEtat.range(0)));
  QTableView LVue;
  LVue.setItemDelegate(new QStyledItemDelegate(&LVue));
  LVue.verticalHeader()->setDefaultSectionSize(18);
  LVue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  LVue.horizontalHeader()->setDefaultSectionSize(60);
  LVue.verticalHeader()->hide();
  LVue.setModel(&LModele);
  LVue.resize(CLargeurPage, CHauteurPage);
  LVue.verticalScrollBar()->setValue(static_cast<int>(AEtat.range(0) / 2));
  QImage LImage(LVue.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AEtat) {
    LVue.render(&LImage);
    benchmark::DoNotOptimize(LImage.bits());
  }
}

// --- Copying a list as text

void BM_GrilleCopieTexte(benchmark::State& AEtat) {
  Application();
  TTableBanc& t = Table(AEtat.range(0));
  TProprietaireListe LPanneau;
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  for (int c = 0; c < 10; ++c)
    g->TablesColonnes().AjouterColonne(
        std::make_unique<TColonneBanc>(u"C" + Utf8VersChaine(std::to_string(c)), c % 3, t));
  g->SetBounds(0, 0, 800, 600);
  g->Tailles().SetFixedCols(0);
  g->SetInterfaceur(t.GetInterfaceurListe().Get());
  g->Tailles().SetRowCount(t.GetNombreTri() + 1);
  for (auto _ : AEtat) benchmark::DoNotOptimize(g->Export().TexteCopieListe().size());
  g->DetacherInterfaceur();
}

// The peer: the same values written straight into TSV lines.
void BM_TsvDirect(benchmark::State& AEtat) {
  TTableBanc& t = Table(AEtat.range(0));
  for (auto _ : AEtat) {
    String r;
    for (int c = 0; c < 10; ++c) r += (c > 0 ? u"\t"_s : u""_s) + u"C" + Utf8VersChaine(std::to_string(c));
    r += u"\r\n";
    for (int32_t i = 1; i <= t.GetNombreTri(); ++i) {
      const int32_t v = t.Contenu(t.GetInterfaceurListe()->GetIndexTri()->GetNumero(i))->Valeur;
      for (int c = 0; c < 10; ++c) {
        if (c > 0) r += u'\t';
        switch (c % 3) {
          case 0:
            r += TexteCellule(v);
            break;
          case 1:
            r += Format(u"%.1f", NombreCellule(v));
            break;
          default:
            r += DateEnChaineSelonOptions(DateCellule(v), TypeDateTimeFormat{dfAnnee4Digits});
        }
      }
      r += u"\r\n";
    }
    benchmark::DoNotOptimize(r.size());
  }
}

}  // namespace

BENCHMARK(BM_GrillePeinturePage)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPeinturePage)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Ours then the peer at each size, so that both see the same load.
BENCHMARK(BM_GrilleCopieTexte)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TsvDirect)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleCopieTexte)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TsvDirect)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleCopieTexte)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TsvDirect)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleLiaison)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_GrilleDefilement)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_QtDefilement)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_GrilleTestPoint)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_QtTestPoint)->RangeMultiplier(10)->Range(1000, 1000000);

ORVIK_BENCHMARK_MAIN_RATIOS({{"BM_GrillePeinturePage", "BM_QtPeinturePage"},
                             {"BM_GrilleCopieTexte", "BM_TsvDirect"},
                             {"BM_GrilleDefilement", "BM_QtDefilement"},
                             {"BM_GrilleTestPoint", "BM_QtTestPoint"}})
