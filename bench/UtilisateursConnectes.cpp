// The connected-users screen filled with N sessions (10^3 and 10^4: a tenth
// through relays, every mode), time to first paint: the frame made over a
// server-information service answering in process, its table filled, grouped
// and sorted, then the first paint of the screen rendered into an image; beside
// Qt's table widget given the same seven texts per row and rendered the same
// way, in one run. With ParMode the lines are grouped by mode too.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <memory>

#include "ApplicationBanc.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "relay_qt/FrameUtilisateursConnectes.h"
#include "users/Droits.h"

namespace {

// N sessions: one relay per 100, whose next ten sessions pass through it.
std::vector<TypeAffUtilisateurConnecte> Sessions(int64_t N) {
  std::vector<TypeAffUtilisateurConnecte> r;
  r.reserve(static_cast<size_t>(N));
  TGUID LRelais{};
  for (int64_t i = 0; i < N; ++i) {
    TypeAffUtilisateurConnecte a{};
    a.IdSession.D1 = static_cast<uint32_t>(i + 1);
    a.ConnexionDirecte = true;
    a.GenreClient = static_cast<uint8_t>(GAO_Client);
    if (i % 100 == 0) {
      LRelais.D1 = static_cast<uint32_t>(i + 1);
      a.GenreClient = static_cast<uint8_t>(GAO_Relais);
      a.IdentifiantPasserelle = LRelais;
    } else if (i % 100 <= 10) {
      a.ConnexionDirecte = false;
      a.IdentifiantPasserelle = LRelais;
    }
    a.Statut = static_cast<uint8_t>(AutoriseModif);
    a.Poste = Format(u"POSTE-%.5d : 10.0.%d.%d", static_cast<int32_t>(i), static_cast<int32_t>(i / 250 % 250),
                     static_cast<int32_t>(i % 250));
    a.StrIdentite = Format(u"Utilisateur %d", static_cast<int32_t>(N - i));
    a.StrBase = u"Lycée Victor Hugo";
    a.GenreBaseDemandee = GBD_BasePubliee;
    a.GenreUtilisateur = static_cast<uint8_t>(i % 3);
    a.StrVersion = u"VELARIN-2024.0.1.2";
    a.HeureConnexion = 46000.0 + static_cast<double>(i % 1000) / 1000.0;
    r.push_back(std::move(a));
  }
  return r;
}

class TInfosServeurBanc : public TImplemente<TObjetInterfacable, IServiceInfosServeur> {
 public:
  explicit TInfosServeurBanc(int64_t N) : TImplemente(true), FSessions(Sessions(N)) {}
  void GetInfosClientsConnectes(TypeFiltresAffSession, bool& AExclusif,
                                std::vector<TypeAffUtilisateurConnecte>& ATableau) override {
    AExclusif = false;
    ATableau = FSessions;
  }
  void DeconnecterClientConnecte(const TGUID&, uint8_t) override {}
  void DemanderInfosClients(const std::vector<TypeSessionClient>&) override {}
  void NombreClientsConnectes(int32_t& ANbClients, int32_t& ANbRelais) override {
    ANbClients = static_cast<int32_t>(FSessions.size());
    ANbRelais = 0;
  }
  void GetModeExclusifServeur(bool& AExclusif) override { AExclusif = false; }
  void SetNotifInfosClients(INotifInfosClients*) override {}

 private:
  std::vector<TypeAffUtilisateurConnecte> FSessions;
};

void EcranUtilisateursConnectes(benchmark::State& AEtat, bool AParMode) {
  Application();
  const int64_t N = AEtat.range(0);
  TRef<IServiceInfosServeur> LService = NouveauRef<TInfosServeurBanc>(N);
  QImage LImage(900, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AEtat) {
    std::unique_ptr<TFrameUtilisateurConnecte> F(Creer<TFrameUtilisateurConnecte>(nullptr, LService.Get()));
    if (AParMode) F->SetParMode(true);
    F->SetBounds(0, 0, 900, 600);
    F->render(&LImage);
    benchmark::DoNotOptimize(LImage.bits());
    AEtat.counters["lignes"] = F->Table()->GetNombreTri();
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * N);
}

void BM_EcranUtilisateursConnectes(benchmark::State& AEtat) { EcranUtilisateursConnectes(AEtat, false); }
void BM_EcranUtilisateursConnectesParMode(benchmark::State& AEtat) { EcranUtilisateursConnectes(AEtat, true); }

// The peer: Qt's table widget with the same seven texts per row, rendered once.
void BM_TableWidgetQt(benchmark::State& AEtat) {
  Application();
  const int64_t N = AEtat.range(0);
  const std::vector<TypeAffUtilisateurConnecte> LSessions = Sessions(N);
  QImage LImage(900, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AEtat) {
    auto W = std::make_unique<QTableWidget>(static_cast<int>(N), 7);
    W->setSortingEnabled(false);
    for (int i = 0; i < static_cast<int>(N); ++i) {
      const TypeAffUtilisateurConnecte& s = LSessions[static_cast<size_t>(i)];
      const QString LTextes[7] = {QString::fromStdU16String(s.Poste),         QString::fromStdU16String(s.StrIdentite),
                                  QString::fromStdU16String(s.StrBase),       QStringLiteral("Administratif"),
                                  QStringLiteral("Connecté en modification"), QStringLiteral("1 jour02:00:00"),
                                  QString::fromStdU16String(s.StrVersion)};
      for (int c = 0; c < 7; ++c) W->setItem(i, c, new QTableWidgetItem(LTextes[c]));  // the widget owns them
    }
    W->setSortingEnabled(true);
    W->sortItems(0);
    W->resize(900, 600);
    W->render(&LImage);
    benchmark::DoNotOptimize(LImage.bits());
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * N);
}

}  // namespace

BENCHMARK(BM_EcranUtilisateursConnectes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableWidgetQt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcranUtilisateursConnectesParMode)->Arg(10000)->Unit(benchmark::kMillisecond);
