// Cost of writing one event into the operations journal (the whole current part
// is saved on each event), with 10 and with 999 events already in the part.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "serialization/JournalEvenement.h"

namespace {

void BM_AjouterEvenement(benchmark::State& state) {
  const std::string d = "/tmp/bench-journal-" + std::to_string(::getpid());
  std::filesystem::remove_all(d);
  const int64_t LDeja = state.range(0);
  // A large per-part limit: no rotation during the run (the part grows by 200 events).
  TRef<IAdminJournalEvenement> j = NouveauRef<TAdminServeurJournalEvenement>(
      Utf8VersChaine(d), u"", u"Journaux/JournalOperations", u"JournalOperations_%d.xml", u"JournalOperations.xml",
      1000000, 50, int64_t(1) << 40);
  for (int64_t i = 0; i < LDeja; ++i) j->AjouterEvenement({u"HIST"}, 0, u"Envoi du courrier à support@example.org");
  for (auto _ : state) {
    j->AjouterEvenement({u"HIST"}, 0, u"Envoi du courrier à support@example.org");
  }
  std::filesystem::remove_all(d);
}
BENCHMARK(BM_AjouterEvenement)->Arg(10)->Arg(999)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
