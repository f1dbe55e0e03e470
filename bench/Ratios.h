// A benchmark main that prints, after the usual table, ours against each peer
// measured in the same run: the runs whose names differ only by a marker
// (`Insertion<TNotre>/1000` beside `Insertion<TAbsl>/1000`) are paired and
// their time per iteration divided, wall clock and CPU (CPU is steadier on a
// loaded machine); with --benchmark_repetitions, medians. Below 1 ours is
// faster. The machine's load average is
// printed with the table. The allocator keeps what is freed (no trimming,
// blocks up to 32 MiB from the heap) so that each measure reuses warm memory as
// a running program does, for ours and the peers alike. A peer run as a
// process of its own gives its CPU time per iteration, in seconds, as the
// counter `CpuProcessusPair` (from wait4's usage), which stands for the run's.
// Runs that both give the counter `MemoireMo` (a peak resident memory, MB) get
// a third column, the ratio of their memory.
//
//   ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TAbsl>"}, {"<TNotre>", "<TStd>"}})
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvik_bench {

struct TPaire {
  std::string Notre, Pair;
};

class TRapportRatios : public benchmark::ConsoleReporter {
 public:
  explicit TRapportRatios(std::vector<TPaire> APaires) : FPaires(std::move(APaires)) {}

  void ReportRuns(const std::vector<Run>& ARuns) override {
    benchmark::ConsoleReporter::ReportRuns(ARuns);
    for (const Run& r : ARuns) {
      // With repetitions, the median replaces the single runs.
      if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")) continue;
      // A peer timed by hand (or on the wall clock) pairs with ours all the same.
      std::string LNom = r.run_name.str();
      for (const char* LSuffixe : {"/manual_time", "/real_time"})
        if (LNom.size() > std::strlen(LSuffixe) && LNom.ends_with(LSuffixe))
          LNom.resize(LNom.size() - std::strlen(LSuffixe));
      if (!FTemps.count(LNom)) FOrdre.push_back(LNom);
      double LCpu = r.GetAdjustedCPUTime();
      if (const auto c = r.counters.find("CpuProcessusPair"); c != r.counters.end())
        LCpu = c->second.value * benchmark::GetTimeUnitMultiplier(r.time_unit);
      FTemps[LNom] = {r.GetAdjustedRealTime(), LCpu};
      if (const auto m = r.counters.find("MemoireMo"); m != r.counters.end()) FMemoires[LNom] = m->second.value;
    }
  }

  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    bool LEntete = false;
    for (const std::string& LNom : FOrdre)
      for (const TPaire& p : FPaires) {
        size_t LPos = LNom.find(p.Notre);
        if (LPos == std::string::npos) continue;
        std::string LPair = LNom;
        LPair.replace(LPos, p.Notre.size(), p.Pair);
        auto it = FTemps.find(LPair);
        if (it == FTemps.end()) continue;
        if (!LEntete) {
          std::printf("\n%-56s %6s %6s %6s\n", "ours / peer (time per iteration)", "wall", "cpu", "mem");
          LEntete = true;
        }
        const auto& [LMur, LCpu] = FTemps[LNom];
        // A peer timed by hand (another process) has no CPU time of ours to compare with.
        char LColonneCpu[16] = "-";
        if (it->second.second >= 1e-3 * it->second.first)
          std::snprintf(LColonneCpu, sizeof LColonneCpu, "%.2f", LCpu / it->second.second);
        char LColonneMemoire[16] = "";
        const auto m = FMemoires.find(LNom), mp = FMemoires.find(LPair);
        if (m != FMemoires.end() && mp != FMemoires.end() && mp->second > 0)
          std::snprintf(LColonneMemoire, sizeof LColonneMemoire, "%.2f", m->second / mp->second);
        std::printf("%-56s %6.2f %6s %6s\n", (LNom + " / " + p.Pair).c_str(), LMur / it->second.first, LColonneCpu,
                    LColonneMemoire);
      }
    std::fflush(stdout);
  }

 private:
  std::vector<TPaire> FPaires;
  std::vector<std::string> FOrdre;
  std::map<std::string, std::pair<double, double>> FTemps;
  std::map<std::string, double> FMemoires;
};

inline int ExecuterAvecRatios(int argc, char** argv, std::vector<TPaire> APaires) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapportRatios LRapport(std::move(APaires));
  benchmark::RunSpecifiedBenchmarks(&LRapport);
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvik_bench

#define ORVIK_BENCHMARK_MAIN_RATIOS(...) \
  int main(int argc, char** argv) { return orvik_bench::ExecuterAvecRatios(argc, argv, __VA_ARGS__); }
