// 1,000 state queries of a local server's service: through the service-manager
// layer (systemd over the system bus; on a host without one, the failed
// connection), against the answers kept for the refresh cycle.
#include <benchmark/benchmark.h>

#include "servers/GestionnaireServicesSysteme.h"

namespace {

void BM_EtatsServices_ParLaCouche(benchmark::State& state) {
  TRef<IGestionnaireServicesSysteme> s = CreerGestionnaireServicesSystemd();
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(s->EtatDuService(u"VelarinRelais"));
}
BENCHMARK(BM_EtatsServices_ParLaCouche)->Unit(benchmark::kMillisecond);

void BM_EtatsServices_CacheDuCycle(benchmark::State& state) {
  for (auto _ : state) {
    TServiceControlManager::NouveauCycle();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(TServiceControlManager::EtatDuServiceNT(u"VelarinRelais"));
  }
}
BENCHMARK(BM_EtatsServices_CacheDuCycle)->Unit(benchmark::kMillisecond);

}  // namespace
