// A stand-in of systemd's manager on a private bus, for the tests of the service back end:
//
//   orvik-essai-systemd --unites DIR --run DIR [--refuser METHOD]...
//
// It takes the name org.freedesktop.systemd1 on the system bus its environment names
// (DBUS_SYSTEM_BUS_ADDRESS), prints "pret" and serves until SIGTERM. It reads the unit files of
// DIR (at start and on Reload) and answers the manager's methods the back end calls (LoadUnit,
// Reload, EnableUnitFiles, DisableUnitFiles, StartUnit, StopUnit, ListUnitFiles) and the
// properties it reads (Unit: LoadState, ActiveState, Description, UnitFileState, FragmentPath;
// Service: ExecMainStatus, ExecStart), with systemd's errors: enabling a file that is not in the
// folder, starting a unit that is not loaded.
//
// Starting a unit does what the manager does for the settings the console writes: the runtime
// folder (RuntimeDirectory= under the --run folder, owned by User=/Group=, RuntimeDirectoryMode=,
// removed at the stop unless RuntimeDirectoryPreserve=yes), then ExecStart run without a shell
// under User= and Group= (with the user's other groups), its output on this one's standard output.
// A unit whose process ended is "inactive" (status 0) or "failed" (ExecMainStatus its status).
// --refuser METHOD answers that method with an error (a manager that refuses).
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Answers D-Bus calls in one thread from a table of units kept in memory. Recharger fills GTable
// from the unit files, the manager's methods change its entries, and the property getters read the
// entry that TrouverUnite hands them. Demarrer forks the service and SuivreProcessus collects its
// end, so a state is up to date once SuivreProcessus has run; main, Commande and TrouverUnite call
// it for that. Entries are not erased, so references and pointers into the map stay valid while
// calls add units.
constexpr const char* CChemin = "/org/freedesktop/systemd1";
constexpr const char* CCheminUnites = "/org/freedesktop/systemd1/unit";

// Set by the signal handler and tested by main's loop; a handler may write this type without
// tearing the value.
volatile sig_atomic_t GFin = 0;

// One unit as the bus shows it: what its file says (reset by LireFichier) beside what happened to
// it (Activee, Pid, Etat, Statut), which outlives a reload.
struct TUnite {
  std::string Nom;
  // Whether the last Recharger found the file; a unit may be known and not loaded, even while its
  // process runs.
  bool Chargee = false;
  std::string Description, Fichier, Utilisateur, Groupe, DossierExecution;
  mode_t ModeDossier = 0755;
  bool GarderDossier = false;
  std::vector<std::string> Commande;
  // Held in memory: enabling a unit creates no link on disk.
  bool Activee = false;
  // Above 0 while a process is running or not yet collected, -1 otherwise.
  pid_t Pid = -1;
  std::string Etat = "inactive";
  int32_t Statut = 0;
};

std::string GUnites, GRun;
std::set<std::string> GRefus;
std::map<std::string, TUnite> GTable;

// The words of an ExecStart= value: blanks separate them, double quotes group them with "\" escapes;
// "%%" and "$$" stand for "%" and "$".
std::vector<std::string> MotsExec(const std::string& AValeur) {
  std::vector<std::string> r;
  size_t i = 0;
  while (i < AValeur.size()) {
    while (i < AValeur.size() && AValeur[i] == ' ') ++i;
    // Blanks at the end of the value must not add an empty word.
    if (i >= AValeur.size()) break;
    std::string m;
    bool LGuillemets = false;
    // Quotes switch grouping on and off without ending the word, so "a b"c is the one word a bc,
    // and "" gives an empty word. A quote left open runs to the end of the value.
    for (; i < AValeur.size(); ++i) {
      const char c = AValeur[i];
      if (!LGuillemets && c == ' ') break;
      if (c == '"') {
        LGuillemets = !LGuillemets;
      } else if (c == '\\' && i + 1 < AValeur.size()) {
        m += AValeur[++i];
      } else if ((c == '%' || c == '$') && i + 1 < AValeur.size() && AValeur[i + 1] == c) {
        m += c;
        ++i;
      } else {
        m += c;
      }
    }
    r.push_back(m);
  }
  return r;
}

// Resets each setting read from the file before reading it, so a key removed from the file goes
// back to its default. The process and the enabled mark are left alone: a reload does not forget a
// running service.
void LireFichier(TUnite& u, const std::string& AFichier) {
  u.Chargee = true;
  u.Fichier = AFichier;
  u.Description = u.Utilisateur = u.Groupe = u.DossierExecution = {};
  u.ModeDossier = 0755;
  u.GarderDossier = false;
  u.Commande.clear();
  std::ifstream f(AFichier);
  std::string l;
  while (std::getline(f, l)) {
    const size_t p = l.find('=');
    // The test on p comes first: a line holding "=" has at least one character, so l[0] exists.
    if (p == std::string::npos || l[0] == '#' || l[0] == '[') continue;
    // Cut at the first "=", so a value may hold others: ExecStart=/bin/x --a=b keeps "/bin/x
    // --a=b". Sections are not told apart, and a key given twice keeps its last value, except that
    // its mode is always read in octal: 2750 becomes 02750.
    const std::string k = l.substr(0, p), v = l.substr(p + 1);
    if (k == "Description")
      u.Description = v;
    else if (k == "ExecStart")
      u.Commande = MotsExec(v);
    else if (k == "User")
      u.Utilisateur = v;
    else if (k == "Group")
      u.Groupe = v;
    else if (k == "RuntimeDirectory")
      u.DossierExecution = v;
    else if (k == "RuntimeDirectoryMode")
      u.ModeDossier = static_cast<mode_t>(std::strtoul(v.c_str(), nullptr, 8));
    else if (k == "RuntimeDirectoryPreserve")
      u.GarderDossier = v == "yes";
  }
}

// Every unit file of the folder; the units whose file went stay known, not loaded.
void Recharger() {
  for (auto& [n, u] : GTable) u.Chargee = false;
  // With an error code the iterator does not throw: a folder that cannot be opened leaves all
  // units not loaded.
  std::error_code e;
  for (const auto& f : std::filesystem::directory_iterator(GUnites, e)) {
    const std::string n = f.path().filename().string();
    if (!f.is_regular_file() || !n.ends_with(".service")) continue;
    TUnite& u = GTable[n];
    u.Nom = n;
    LireFichier(u, f.path().string());
  }
}

// Collects, without blocking, the processes that ended, and turns each wait status into the unit's
// state.
void SuivreProcessus() {
  for (auto& [n, u] : GTable) {
    if (u.Pid <= 0) continue;
    int s = 0;
    // waitpid gives 0 while the process still runs; the unit then stays as it is.
    if (waitpid(u.Pid, &s, WNOHANG) != u.Pid) continue;
    u.Pid = -1;
    // A process killed by a signal has no exit code: SIGTERM (15) gives 143, hence "failed".
    // Arreter overwrites this for a stop that was asked for.
    u.Statut = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    u.Etat = u.Statut == 0 ? "inactive" : "failed";
    if (!u.GarderDossier && !u.DossierExecution.empty()) {
      std::error_code e;
      std::filesystem::remove_all(GRun + "/" + u.DossierExecution, e);
    }
  }
}

// True when AMethode was named by --refuser, with the error filled in; the handler then returns a
// negative value and sd-bus sends that error to the caller.
bool Refuse(const char* AMethode, sd_bus_error* AErreur) {
  if (!GRefus.count(AMethode)) return false;
  sd_bus_error_setf(AErreur, "org.freedesktop.DBus.Error.AccessDenied", "%s refusé par l'essai", AMethode);
  return true;
}

// Object paths allow few characters, so the others are escaped: a-b.service ends in
// a_2db_2eservice. TrouverUnite decodes the same form. The encoded string is allocated by sd-bus,
// hence the copy and the free.
std::string CheminUnite(const std::string& ANom) {
  char* p = nullptr;
  if (sd_bus_path_encode(CCheminUnites, ANom.c_str(), &p) < 0) return {};
  std::string r = p;
  std::free(p);
  return r;
}

// The account's uid and gid, and the group's gid when one is named.
bool Compte(const TUnite& u, uid_t& AUid, gid_t& AGid) {
  AUid = 0;
  AGid = 0;
  if (!u.Utilisateur.empty()) {
    const passwd* p = getpwnam(u.Utilisateur.c_str());
    if (!p) return false;
    AUid = p->pw_uid;
    AGid = p->pw_gid;
  }
  if (!u.Groupe.empty()) {
    const group* g = getgrnam(u.Groupe.c_str());
    if (!g) return false;
    AGid = g->gr_gid;
  }
  return true;
}

// A negative result is an error on the bus (unit not loaded, fork failed). A service that cannot
// be set up returns 0 all the same: the call succeeds and the failure shows in ActiveState and
// ExecMainStatus.
int Demarrer(TUnite& u, sd_bus_error* AErreur) {
  if (!u.Chargee)
    return sd_bus_error_setf(AErreur, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not found.", u.Nom.c_str());
  if (u.Pid > 0) return 0;
  uid_t LUid;
  gid_t LGid;
  std::fflush(stdout);
  if (u.Commande.empty() || !Compte(u, LUid, LGid)) {
    u.Etat = "failed";
    u.Statut = 217;  // systemd's "USER"
    return 0;
  }
  if (!u.DossierExecution.empty()) {
    const std::string d = GRun + "/" + u.DossierExecution;
    // The result is not tested because a kept folder already exists; if none could be made, chown
    // fails just below. A new folder stays closed to other accounts until its owner and mode are
    // set, and chmod, unlike mkdir, is not cut by the umask.
    mkdir(d.c_str(), 0700);
    if (chown(d.c_str(), LUid, LGid) != 0 || chmod(d.c_str(), u.ModeDossier) != 0) {
      u.Etat = "failed";
      u.Statut = 233;  // systemd's "RUNTIME_DIRECTORY"
      return 0;
    }
  }
  std::vector<char*> LArgv;
  for (std::string& m : u.Commande) LArgv.push_back(m.data());
  LArgv.push_back(nullptr);
  const pid_t p = fork();
  if (p == 0) {
    // The signal mask survives execv: a SIGTERM blocked here would stay blocked in the service,
    // and Arreter would have to wait and kill it.
    sigset_t LVide;
    sigemptyset(&LVide);
    sigprocmask(SIG_SETMASK, &LVide, nullptr);
    // Another account: its groups, its group, then itself (root only); this one's account stays as it is.
    const bool LMeme = LUid == getuid() && LGid == getgid();
    // Done before setuid, which gives up the right to change groups. A failure counts only when
    // the account changes, so a process without root can still start a service under its own
    // account.
    const bool LGroupes =
        u.Utilisateur.empty() ? setgroups(0, nullptr) == 0 : initgroups(u.Utilisateur.c_str(), LGid) == 0;
    if ((!LMeme && (!LGroupes || setgid(LGid) != 0 || setuid(LUid) != 0)) || chdir("/") != 0) _exit(217);
    execv(LArgv[0], LArgv.data());
    // Reached only when execv fails. The parent has already answered "active"; SuivreProcessus
    // later turns this status into "failed".
    _exit(203);  // systemd's "EXEC"
  }
  if (p < 0) return sd_bus_error_set_errno(AErreur, errno);
  u.Pid = p;
  u.Etat = "active";
  u.Statut = 0;
  return 0;
}

// Waits up to 100 times 50 ms, about 5 s, for the process to end after SIGTERM, then kills it. No
// bus call is answered meanwhile.
void Arreter(TUnite& u) {
  if (u.Pid <= 0) return;
  kill(u.Pid, SIGTERM);
  for (int i = 0; i < 100 && u.Pid > 0; ++i) {
    // This sets u.Pid to -1 once the process is collected, which ends the loop.
    SuivreProcessus();
    if (u.Pid > 0) poll(nullptr, 0, 50);
  }
  if (u.Pid > 0) {
    kill(u.Pid, SIGKILL);
    waitpid(u.Pid, nullptr, 0);
    u.Pid = -1;
  }
  // A stop that was asked for is no failure, so the 143 that SuivreProcessus may have stored is
  // replaced.
  u.Etat = "inactive";
  u.Statut = 0;
}

// Creates the entry when the name is new, not loaded: LoadUnit can then give a path for an unknown
// unit, whose LoadState reads "not-found".
TUnite& UniteNommee(const std::string& ANom) {
  TUnite& u = GTable[ANom];
  u.Nom = ANom;
  return u;
}

// ---- The manager's methods

int MethodeLoadUnit(sd_bus_message* m, void*, sd_bus_error* AErreur) {
  const char* n = nullptr;
  int r = sd_bus_message_read(m, "s", &n);
  if (r < 0) return r;
  if (Refuse("LoadUnit", AErreur)) return -EACCES;
  UniteNommee(n);
  return sd_bus_reply_method_return(m, "o", CheminUnite(n).c_str());
}

int MethodeReload(sd_bus_message* m, void*, sd_bus_error* AErreur) {
  if (Refuse("Reload", AErreur)) return -EACCES;
  Recharger();
  return sd_bus_reply_method_return(m, "");
}

// Reads the names alone and leaves the flags that follow them in the message unread.
int ChangerActivation(sd_bus_message* m, bool AActiver, sd_bus_error* AErreur) {
  char** LNoms = nullptr;
  int r = sd_bus_message_read_strv(m, &LNoms);
  if (r < 0) return r;
  std::vector<std::string> n;
  for (char** p = LNoms; p && *p; ++p) {
    n.emplace_back(*p);
    std::free(*p);
  }
  std::free(LNoms);
  if (Refuse(AActiver ? "EnableUnitFiles" : "DisableUnitFiles", AErreur)) return -EACCES;
  // All names are checked before any is changed, so one missing file leaves every unit as it was.
  for (const std::string& u : n)
    if (!std::filesystem::exists(std::filesystem::path(GUnites) / u))
      return sd_bus_error_setf(AErreur, "org.freedesktop.systemd1.NoSuchUnit", "Unit file %s does not exist.",
                               u.c_str());
  sd_bus_message* LReponse = nullptr;
  r = sd_bus_message_new_method_return(m, &LReponse);
  // Enabling answers one boolean more than disabling, ahead of the list, as the two signatures in
  // CTableGestionnaire say.
  if (r >= 0 && AActiver) r = sd_bus_message_append(LReponse, "b", 0);
  if (r >= 0) r = sd_bus_message_open_container(LReponse, 'a', "(sss)");
  for (const std::string& u : n) {
    UniteNommee(u).Activee = AActiver;
    const std::string LLien = (std::filesystem::path(GUnites) / "multi-user.target.wants" / u).string();
    const std::string LFichier = (std::filesystem::path(GUnites) / u).string();
    if (r >= 0)
      r = sd_bus_message_append(LReponse, "(sss)", AActiver ? "symlink" : "unlink", LLien.c_str(), LFichier.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(LReponse);
  if (r >= 0) r = sd_bus_send(nullptr, LReponse, nullptr);
  sd_bus_message_unref(LReponse);
  return r;
}

int MethodeEnable(sd_bus_message* m, void*, sd_bus_error* e) { return ChangerActivation(m, true, e); }
int MethodeDisable(sd_bus_message* m, void*, sd_bus_error* e) { return ChangerActivation(m, false, e); }

int Commande(sd_bus_message* m, bool ADemarrer, sd_bus_error* AErreur) {
  const char* n = nullptr;
  const char* LMode = nullptr;
  int r = sd_bus_message_read(m, "ss", &n, &LMode);
  if (r < 0) return r;
  if (Refuse(ADemarrer ? "StartUnit" : "StopUnit", AErreur)) return -EACCES;
  TUnite& u = UniteNommee(n);
  // Without this, a service that ended by itself would still count as running and Demarrer would
  // do nothing.
  SuivreProcessus();
  if (ADemarrer) {
    r = Demarrer(u, AErreur);
    if (r < 0) return r;
  } else {
    // A unit whose file is gone can still be stopped while its process runs.
    if (!u.Chargee && u.Pid <= 0)
      return sd_bus_error_setf(AErreur, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not loaded.", n);
    Arreter(u);
    // Needed after a SIGKILL: Arreter then collects the process itself, so SuivreProcessus has not
    // removed the folder.
    if (!u.GarderDossier && !u.DossierExecution.empty()) {
      std::error_code e;
      std::filesystem::remove_all(GRun + "/" + u.DossierExecution, e);
    }
  }
  // The work is finished before the reply, so one fixed job path serves every call.
  return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
}

int MethodeStart(sd_bus_message* m, void*, sd_bus_error* e) { return Commande(m, true, e); }
int MethodeStop(sd_bus_message* m, void*, sd_bus_error* e) { return Commande(m, false, e); }

int MethodeListUnitFiles(sd_bus_message* m, void*, sd_bus_error* AErreur) {
  if (Refuse("ListUnitFiles", AErreur)) return -EACCES;
  sd_bus_message* LReponse = nullptr;
  int r = sd_bus_message_new_method_return(m, &LReponse);
  if (r >= 0) r = sd_bus_message_open_container(LReponse, 'a', "(ss)");
  for (const auto& [n, u] : GTable)
    if (u.Chargee && r >= 0)
      r = sd_bus_message_append(LReponse, "(ss)", u.Fichier.c_str(), u.Activee ? "enabled" : "disabled");
  if (r >= 0) r = sd_bus_message_close_container(LReponse);
  if (r >= 0) r = sd_bus_send(nullptr, LReponse, nullptr);
  sd_bus_message_unref(LReponse);
  return r;
}

// The unprivileged flag lets callers of other accounts through; without it sd-bus checks their
// privileges first.
const sd_bus_vtable CTableGestionnaire[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("LoadUnit", "s", "o", MethodeLoadUnit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Reload", "", "", MethodeReload, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EnableUnitFiles", "asbb", "ba(sss)", MethodeEnable, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DisableUnitFiles", "asb", "a(sss)", MethodeDisable, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StartUnit", "ss", "o", MethodeStart, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StopUnit", "ss", "o", MethodeStop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ListUnitFiles", "", "a(ss)", MethodeListUnitFiles, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// ---- The units' properties

int TrouverUnite(sd_bus*, const char* APath, const char*, void*, void** ATrouvee, sd_bus_error*) {
  char* n = nullptr;
  if (sd_bus_path_decode(APath, CCheminUnites, &n) <= 0) return 0;
  auto it = GTable.find(n);
  std::free(n);
  if (it == GTable.end()) return 0;
  SuivreProcessus();
  *ATrouvee = &it->second;
  return 1;
}

int ProprieteTexte(sd_bus*, const char*, const char*, const char* APropriete, sd_bus_message* AReponse, void* AUnite,
                   sd_bus_error*) {
  const TUnite& u = *static_cast<const TUnite*>(AUnite);
  const std::string p = APropriete;
  std::string v;
  if (p == "LoadState")
    v = u.Chargee ? "loaded" : "not-found";
  else if (p == "ActiveState")
    v = u.Etat;
  else if (p == "Description")
    v = u.Description.empty() ? u.Nom : u.Description;
  else if (p == "UnitFileState")
    v = !u.Chargee ? "" : u.Activee ? "enabled" : "disabled";
  else if (p == "FragmentPath")
    v = u.Chargee ? u.Fichier : "";
  return sd_bus_message_append(AReponse, "s", v.c_str());
}

int ProprieteStatut(sd_bus*, const char*, const char*, const char*, sd_bus_message* AReponse, void* AUnite,
                    sd_bus_error*) {
  return sd_bus_message_append(AReponse, "i", static_cast<const TUnite*>(AUnite)->Statut);
}

// An array with one entry, or none without a command. The program's path is the first word,
// repeated as the first argument.
int ProprieteExecStart(sd_bus*, const char*, const char*, const char*, sd_bus_message* AReponse, void* AUnite,
                       sd_bus_error*) {
  const TUnite& u = *static_cast<const TUnite*>(AUnite);
  int r = sd_bus_message_open_container(AReponse, 'a', "(sasbttttuii)");
  if (r >= 0 && !u.Commande.empty()) {
    r = sd_bus_message_open_container(AReponse, 'r', "sasbttttuii");
    if (r >= 0) r = sd_bus_message_append(AReponse, "s", u.Commande[0].c_str());
    if (r >= 0) r = sd_bus_message_open_container(AReponse, 'a', "s");
    for (const std::string& m : u.Commande)
      if (r >= 0) r = sd_bus_message_append(AReponse, "s", m.c_str());
    if (r >= 0) r = sd_bus_message_close_container(AReponse);
    // The zeros for "t" are typed because these are variadic arguments: a plain 0 would pass an
    // int where 64 bits are read.
    if (r >= 0)
      r = sd_bus_message_append(AReponse, "bttttuii", 0, uint64_t{0}, uint64_t{0}, uint64_t{0}, uint64_t{0},
                                static_cast<uint32_t>(u.Pid > 0 ? u.Pid : 0), 0, 0);
    if (r >= 0) r = sd_bus_message_close_container(AReponse);
  }
  if (r >= 0) r = sd_bus_message_close_container(AReponse);
  return r;
}

const sd_bus_vtable CTableUnite[] = {SD_BUS_VTABLE_START(0),
                                     SD_BUS_PROPERTY("LoadState", "s", ProprieteTexte, 0, 0),
                                     SD_BUS_PROPERTY("ActiveState", "s", ProprieteTexte, 0, 0),
                                     SD_BUS_PROPERTY("Description", "s", ProprieteTexte, 0, 0),
                                     SD_BUS_PROPERTY("UnitFileState", "s", ProprieteTexte, 0, 0),
                                     SD_BUS_PROPERTY("FragmentPath", "s", ProprieteTexte, 0, 0),
                                     SD_BUS_VTABLE_END};

const sd_bus_vtable CTableService[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("ExecMainStatus", "i", ProprieteStatut, 0, 0),
    SD_BUS_PROPERTY("ExecStart", "a(sasbttttuii)", ProprieteExecStart, 0, 0), SD_BUS_VTABLE_END};

int Usage() {
  std::fprintf(stderr, "usage: orvik-essai-systemd --unites DIR --run DIR [--refuser METHOD]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--unites" && i + 1 < argc)
      GUnites = argv[++i];
    else if (a == "--run" && i + 1 < argc)
      GRun = argv[++i];
    else if (a == "--refuser" && i + 1 < argc)
      GRefus.insert(argv[++i]);
    else
      return Usage();
  }
  if (GUnites.empty() || GRun.empty()) return Usage();
  struct sigaction s {};
  s.sa_handler = [](int) { GFin = 1; };
  sigaction(SIGTERM, &s, nullptr);
  sigaction(SIGINT, &s, nullptr);

  sd_bus* LBus = nullptr;
  int r = sd_bus_open_system(&LBus);
  if (r >= 0)
    r = sd_bus_add_object_vtable(LBus, nullptr, CChemin, "org.freedesktop.systemd1.Manager", CTableGestionnaire,
                                 nullptr);
  if (r >= 0)
    r = sd_bus_add_fallback_vtable(LBus, nullptr, CCheminUnites, "org.freedesktop.systemd1.Unit", CTableUnite,
                                   TrouverUnite, nullptr);
  if (r >= 0)
    r = sd_bus_add_fallback_vtable(LBus, nullptr, CCheminUnites, "org.freedesktop.systemd1.Service", CTableService,
                                   TrouverUnite, nullptr);
  // The name is taken after the tables are in place, so a client that sees it finds the objects.
  // Calls arriving before Recharger wait until the loop handles them.
  if (r >= 0) r = sd_bus_request_name(LBus, "org.freedesktop.systemd1", 0);
  if (r < 0) {
    std::fprintf(stderr, "orvik-essai-systemd: %s\n", std::strerror(-r));
    return 1;
  }
  Recharger();
  std::printf("pret\n");
  // Standard output to a pipe is buffered; unflushed, the line would not reach the process waiting
  // for it.
  std::fflush(stdout);
  while (!GFin) {
    r = sd_bus_process(LBus, nullptr);
    if (r < 0) break;
    // Something was handled and more may be queued, so it waits only once nothing is left.
    if (r > 0) continue;
    SuivreProcessus();
    // At most 0.2 s (the unit is microseconds), which bounds how late an ended process is noticed,
    // or a signal that came just before the wait.
    r = sd_bus_wait(LBus, 200000);
    if (r < 0 && r != -EINTR) break;
  }
  // Services still running are stopped here, so that they do not outlive the manager.
  for (auto& [n, u] : GTable) Arreter(u);
  sd_bus_flush_close_unref(LBus);
  return 0;
}
