// The local-server list file of n entries (50 to 800): one read (with its lock, the
// parameters document and the existence checks) and one removal (read, remove,
// atomic write), while a second process takes the same lock over and over
// (bounded: it stops after 20 s or when told). The peer is a bare libxml2 parse
// of the same file, then a write to a temporary file and a rename, with the
// same durable steps as ours (the temporary file and the folder synced). The
// list put back between two measures of ours is synced in the pause, so that
// no measure pays for writing it. A second peer does our work with bare
// libxml2 and the lock alone: the lock taken (blocking) for a parse, then again
// for a parse, the entry's removal and the same durable write, so that its
// ratio leaves out what waiting for the other process costs both. Each measure
// of the three starts after an untimed pause of 0 to 2.2 ms drawn at random
// (the same draws for each): the other process, blocked on the lock while a
// measure held it, takes it the moment the measure lets go, and without the
// pause every measure would begin by waiting for the end of a hold just begun,
// near the worst case at every turn, instead of at any point of its period. The
// ratios of ours to each peer are printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "../tests/support/InformationApplicationEssai.h"
#include "Ratios.h"
#include "base/Version.h"
#include "platform/DossiersProgramme.h"
#include "servers/PersistanceInfosServeursAdministres.h"
#if __has_include("application/DossiersApplication.h")
#include "application/DossiersApplication.h"
#else
#include "application/DossierSpecial.h"
#endif

namespace {

// Syncs a file or (AOptions O_DIRECTORY) a folder to the disk.
void Synchroniser(const std::string& AChemin, int AOptions) {
  const int fd = ::open(AChemin.c_str(), O_RDONLY | O_CLOEXEC | AOptions);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

struct TEnvironnement {
  std::string Racine;
  TRef<IInformationApplication> Information;
  TRef<IDossierSpecial> Dossiers;
  std::unique_ptr<TPersistanceInfosServeursAdministres> Liste;
  std::string Contenu;
  pid_t Concurrent = -1;

  explicit TEnvironnement(int64_t AEntrees)
      : Racine("/tmp/bench-listeserveurs-" + std::to_string(::getpid()) + "-" + std::to_string(AEntrees)) {
    std::filesystem::remove_all(Racine);
    std::filesystem::create_directories(Racine);
    setenv(CVariableRacineDossiers, Racine.c_str(), 1);
    Information = NouveauRef<TInformationApplicationEssai>(TypeVersion{2024, 0, 3, 1});
    Dossiers = NouveauRef<TDossierSpecial>(Information.Get(), nullptr, nullptr);
    Liste = std::make_unique<TPersistanceInfosServeursAdministres>(Information.Get(), Dossiers.Get(), u"ADMINRELAIS");
    const std::string LExe = Racine + "/serveur";
    std::ofstream(LExe) << "#!";
    Contenu = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"2024.0.1.5\"><SERVEURS>";
    for (int64_t i = 0; i < AEntrees; ++i)
      Contenu += "<SERVEUR><CHEMINCOMPLETEXE>" + LExe + "</CHEMINCOMPLETEXE><NOMTUBENOMME>tube" + std::to_string(i) +
                 "</NOMTUBENOMME><NOM>Relais " + std::to_string(i) + "</NOM><DESCRIPTIF>Salle " + std::to_string(i) +
                 "</DESCRIPTIF><IDENTIFIANTSERVICEWINDOWS>Relais" + std::to_string(i) +
                 "</IDENTIFIANTSERVICEWINDOWS><TypeVersion><Numero>2024</Numero><Numero>0</Numero></TypeVersion>"
                 "<PLATEFORME>win64</PLATEFORME><PAYSDISTRIBUTION>FRANCE</PAYSDISTRIBUTION><GUID>{g}</GUID></SERVEUR>";
    Contenu += "</SERVEURS><EXECUTABLES/></ROOT>";
    Restaurer();
    // The second process: takes and lets go of the list's lock, 1 ms each time, at most 20 s.
    Concurrent = fork();
    if (Concurrent == 0) {
      execl(
          "/usr/bin/python3", "python3", "-c",
          "import fcntl,sys,time\n"
          "t=time.time()\n"
          "while time.time()-t<20:\n"
          "  f=open(sys.argv[1],'a'); fcntl.flock(f,fcntl.LOCK_EX); time.sleep(0.001); f.close(); time.sleep(0.001)\n",
          Liste->GetFichierVerrou().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TEnvironnement() {
    if (Concurrent > 0) {
      kill(Concurrent, SIGTERM);
      waitpid(Concurrent, nullptr, 0);
    }
    Liste.reset();
    std::filesystem::remove_all(Racine);
  }
  std::string Fichier() const { return ChaineVersUtf8(Liste->GetNomFichier()); }
  // Put back on disk before the next measure, whose syncs would otherwise write
  // it too (the peer leaves nothing behind: it writes its file back itself).
  void Restaurer() const {
    { std::ofstream(Fichier(), std::ios::binary | std::ios::trunc) << Contenu; }
    Synchroniser(Fichier(), 0);
    Synchroniser(std::filesystem::path(Fichier()).parent_path().string(), O_DIRECTORY);
  }
};

// The untimed pause before a measure: 0 to 2.2 ms (the other process's period
// with its overheads), from a generator seeded alike for each benchmark.
class TPausesAleatoires {
 public:
  void Marquer() { std::this_thread::sleep_for(std::chrono::microseconds(FDuree(FGenerateur))); }

 private:
  std::minstd_rand FGenerateur{20261218};
  std::uniform_int_distribution<int> FDuree{0, 2200};
};

// One list (and its competing process) per size, kept for the program.
TEnvironnement& Environnement(int64_t AEntrees) {
  static std::map<int64_t, std::unique_ptr<TEnvironnement>> LEnvironnements;
  auto& e = LEnvironnements[AEntrees];
  if (!e) e = std::make_unique<TEnvironnement>(AEntrees);
  return *e;
}

void BM_ListeServeurs_LectureEtSuppression(benchmark::State& state) {
  TEnvironnement& e = Environnement(state.range(0));
  const String LRetire = u"Relais" + Utf8VersChaine(std::to_string(state.range(0) / 2));
  TPausesAleatoires LPauses;
  LPauses.Marquer();  // before the loop: not timed
  for (auto _ : state) {
    TypeInfosServeurs r = e.Liste->GetInfosServeursAdministres();
    benchmark::DoNotOptimize(r);
    if (!e.Liste->SupprimerServeur(LRetire)) state.SkipWithError("no write");
    state.PauseTiming();
    e.Restaurer();
    LPauses.Marquer();
    state.ResumeTiming();
  }
}
#define ORVIK_TAILLES_LISTE Arg(50)->Arg(200)->Arg(800)->Iterations(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ListeServeurs_LectureEtSuppression)->ORVIK_TAILLES_LISTE;

void BM_Libxml2_LectureEtRenommage(benchmark::State& state) {
  TEnvironnement& e = Environnement(state.range(0));
  const std::string f = e.Fichier(), t = f + ".tmp";
  const std::string LDossier = std::filesystem::path(f).parent_path().string();
  // The durable steps of the list's own write: the temporary file reaches the
  // disk before it replaces the list, and the rename before the call returns.
  TPausesAleatoires LPauses;
  LPauses.Marquer();  // before the loop: not timed
  for (auto _ : state) {
    xmlDocPtr d = xmlReadFile(f.c_str(), nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(d);
    xmlSaveFile(t.c_str(), d);
    xmlFreeDoc(d);
    Synchroniser(t, 0);
    std::rename(t.c_str(), f.c_str());
    Synchroniser(LDossier, O_DIRECTORY);
    state.PauseTiming();
    LPauses.Marquer();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Libxml2_LectureEtRenommage)->ORVIK_TAILLES_LISTE;

// The list's lock file taken for one step, blocking as a bare program would wait.
template <class F>
void SousVerrou(const std::string& AVerrou, F AEtape) {
  const int fd = ::open(AVerrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) ::flock(fd, LOCK_EX);
  AEtape();
  if (fd >= 0) ::close(fd);
}

void BM_Libxml2Verrou_LectureEtSuppression(benchmark::State& state) {
  TEnvironnement& e = Environnement(state.range(0));
  const std::string f = e.Fichier(), t = f + ".tmp", LVerrou = e.Liste->GetFichierVerrou();
  const std::string LDossier = std::filesystem::path(f).parent_path().string();
  const std::string LRetire = "Relais" + std::to_string(state.range(0) / 2);
  bool LRetiree = true;
  TPausesAleatoires LPauses;
  LPauses.Marquer();  // before the loop: not timed
  for (auto _ : state) {
    SousVerrou(LVerrou, [&] {
      xmlDocPtr d = xmlReadFile(f.c_str(), nullptr, XML_PARSE_NONET);
      benchmark::DoNotOptimize(d);
      xmlFreeDoc(d);
    });
    SousVerrou(LVerrou, [&] {
      xmlDocPtr d = xmlReadFile(f.c_str(), nullptr, XML_PARSE_NONET);
      xmlNodePtr LRacine = d ? xmlDocGetRootElement(d) : nullptr;
      xmlNodePtr LServeurs = LRacine ? LRacine->children : nullptr;
      bool LTrouvee = false;
      xmlNodePtr LSuivant = nullptr;
      for (xmlNodePtr s = LServeurs ? LServeurs->children : nullptr; s != nullptr && !LTrouvee; s = LSuivant) {
        LSuivant = s->next;  // taken before the entry may be freed
        xmlNodePtr LId = s->children;
        while (LId != nullptr && xmlStrcmp(LId->name, BAD_CAST "IDENTIFIANTSERVICEWINDOWS") != 0) LId = LId->next;
        xmlChar* LTexte = LId ? xmlNodeGetContent(LId) : nullptr;
        LTrouvee = LTexte != nullptr && LRetire == reinterpret_cast<const char*>(LTexte);
        xmlFree(LTexte);
        if (LTrouvee) {
          xmlUnlinkNode(s);
          xmlFreeNode(s);
        }
      }
      LRetiree &= LTrouvee;
      xmlSaveFile(t.c_str(), d);
      xmlFreeDoc(d);
      Synchroniser(t, 0);
      std::rename(t.c_str(), f.c_str());
      Synchroniser(LDossier, O_DIRECTORY);
    });
    state.PauseTiming();
    e.Restaurer();
    LPauses.Marquer();
    state.ResumeTiming();
  }
  if (!LRetiree) state.SkipWithError("no entry removed");
}
BENCHMARK(BM_Libxml2Verrou_LectureEtSuppression)->ORVIK_TAILLES_LISTE;

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"ListeServeurs_LectureEtSuppression", "Libxml2_LectureEtRenommage"},
                             {"ListeServeurs_LectureEtSuppression", "Libxml2Verrou_LectureEtSuppression"}})
