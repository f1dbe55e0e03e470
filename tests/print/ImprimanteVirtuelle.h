// The tests' virtual printer: a private CUPS scheduler (cupsd) of this test
// process, unprivileged (the account "nobody" when the tests run as root),
// listening only on a local socket in a temporary folder, with one queue
// "Virtuel" whose jobs go through CUPS's PDF filter (pdftopdf: copies,
// collation, page size and orientation applied) into one PDF file per job.
//
// cups-pdf is not used: its backend refuses to run without root's rights and
// reads its settings from /etc/cups only. Where cupsd or the filters are
// missing, or the scheduler does not answer, the tests are skipped with the
// reason.
//
// Started once per process at first use, stopped when the process ends. The
// client side (Qt through libcups) is pointed at it with cupsSetServer.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DossierEssai.h"
#include "ProcessusEssai.h"

extern "C" void cupsSetServer(const char* server);

class TImprimanteVirtuelle {
 public:
  // The printer of this process; nil, with the reason, when CUPS cannot run here.
  static TImprimanteVirtuelle* Obtenir(std::string& ARaison) {
    static std::string LRaison;
    static std::unique_ptr<TImprimanteVirtuelle> LImprimante = [] {
      auto p = std::unique_ptr<TImprimanteVirtuelle>(new TImprimanteVirtuelle());
      LRaison = p->Demarrer();
      if (!LRaison.empty()) p.reset();
      return p;
    }();
    ARaison = LRaison;
    return LImprimante.get();
  }
  ~TImprimanteVirtuelle() {
    if (FPid > 0) ArreterProcessusEssai(FPid, SIGTERM);
  }

  const std::string& Socket() const { return FSocket; }
  // The PDF of the last job.
  std::string Sortie() const { return FDossier + "/sortie/travail.pdf"; }
  // The clients of this process (Qt through libcups) and the commands it starts talk to this scheduler.
  void Activer() const {
    setenv("CUPS_SERVER", FSocket.c_str(), 1);
    cupsSetServer(FSocket.c_str());
  }
  // A scheduler that does not exist: no printer at all.
  static void AucuneImprimante(const std::string& ADossier) {
    const std::string LSocket = ADossier + "/aucun.sock";
    setenv("CUPS_SERVER", LSocket.c_str(), 1);
    cupsSetServer(LSocket.c_str());
  }
  // Waits (at most 120 s) until the queue holds no job; false when it still does.
  bool AttendreFileVide() const {
    for (int i = 0; i < 2400; ++i) {
      if (Commande("lpstat -h '" + FSocket + "' -o Virtuel").empty()) return true;
      poll(nullptr, 0, 50);
    }
    return false;
  }
  // How many requests the scheduler answered whose operation name holds AOperation (its access log).
  int Requetes(const std::string& AOperation) const {
    std::ifstream f(FDossier + "/log/access_log");
    int n = 0;
    for (std::string l; std::getline(f, l);) n += l.find(AOperation) != std::string::npos;
    return n;
  }
  // How many jobs the queue completed.
  int TravauxTermines() const {
    const std::string s = Commande("lpstat -h '" + FSocket + "' -W completed -o Virtuel");
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
  }

 private:
  TImprimanteVirtuelle() = default;

  static std::string Commande(const std::string& ACommande) {
    std::string r;
    FILE* f = popen((ACommande + " 2>/dev/null").c_str(), "r");
    if (f == nullptr) return r;
    char t[4096];
    size_t n;
    while ((n = fread(t, 1, sizeof t, f)) > 0) r.append(t, n);
    pclose(f);
    return r;
  }

  // The folders, the settings, the queue, then the scheduler; an empty answer when it answers.
  std::string Demarrer() {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/lib/cups/filter/pdftopdf") ||
        !fs::exists("/usr/bin/lpstat"))
      return "CUPS is not installed here (cups-daemon, cups-filters and cups-client are needed)";
    uid_t LUid = getuid();
    gid_t LGid = getgid();
    if (LUid == 0) {
      const passwd* LPersonne = getpwnam("nobody");
      if (LPersonne == nullptr) return "no account \"nobody\" to run the scheduler without root's rights";
      LUid = LPersonne->pw_uid;
      LGid = LPersonne->pw_gid;
      // The scheduler's account goes through the test root to its own folder.
      chmod(RacineTemporaireEssais().c_str(), 0711);
    }
    FDossier = CreerDossierTemporaireEssai("cups");
    FSocket = FDossier + "/cups.sock";
    for (const char* d : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log", "tmp", "sortie", "bin"})
      fs::create_directories(FDossier + "/" + d);
    for (const char* d : {"filter", "backend", "cgi-bin", "daemon", "driver", "monitor", "notifier"})
      fs::create_directory_symlink(std::string("/usr/lib/cups/") + d, FDossier + "/bin/" + d);
    std::ofstream(FDossier + "/etc/cups-files.conf")
        << "ServerRoot " << FDossier << "/etc\nRequestRoot " << FDossier << "/spool\nCacheDir " << FDossier
        << "/cache\nStateDir " << FDossier << "/state\nTempDir " << FDossier << "/tmp\nServerBin " << FDossier
        << "/bin\nDataDir /usr/share/cups\nAccessLog " << FDossier << "/log/access_log\nErrorLog " << FDossier
        << "/log/error_log\nPageLog " << FDossier << "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n";
    std::ofstream(FDossier + "/etc/cupsd.conf")
        << "Listen " << FSocket
        << "\nLogLevel warn\nAccessLogLevel all\nBrowsing No\nWebInterface No\nDefaultAuthType None\nPreserveJobFiles "
           "No\n"
           "MaxJobs 0\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
           "    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(FDossier + "/etc/printers.conf")
        << "<DefaultPrinter Virtuel>\nInfo Imprimante PDF virtuelle\nDeviceURI file://" << Sortie()
        << "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n";
    std::ofstream(FDossier + "/etc/ppd/Virtuel.ppd") << CPpd;
    if (getuid() == 0) {
      bool LDonne = chown(FDossier.c_str(), LUid, LGid) == 0;
      for (const auto& e : fs::recursive_directory_iterator(FDossier))
        LDonne = LDonne && lchown(e.path().c_str(), LUid, LGid) == 0;
      if (!LDonne) return "the scheduler's folder cannot be given to \"nobody\"";
    }
    const uid_t LMoi = getuid();
    FPid = fork();
    if (FPid == 0) {
      const int LNul = open("/dev/null", O_RDWR);
      dup2(LNul, 0);
      dup2(LNul, 1);
      dup2(LNul, 2);
      if (LMoi == 0 && (setgroups(0, nullptr) != 0 || setgid(LGid) != 0 || setuid(LUid) != 0)) _exit(126);
      const std::string c = FDossier + "/etc/cupsd.conf", s = FDossier + "/etc/cups-files.conf";
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (FPid < 0) return "fork failed";
    // The scheduler answers once it reads its queue (at most 60 s).
    for (int i = 0; i < 1200; ++i) {
      if (Commande("lpstat -h '" + FSocket + "' -a Virtuel").find("Virtuel accepting") != std::string::npos) return {};
      int LStatut = 0;
      if (waitpid(FPid, &LStatut, WNOHANG) == FPid) {
        FPid = -1;
        return "the private CUPS scheduler stopped at once (see its log in a kept run)";
      }
      poll(nullptr, 0, 50);
    }
    return "the private CUPS scheduler did not answer within 60 s";
  }

  // A colour PDF printer whose filter applies copies and collation itself.
  static constexpr const char* CPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VIRTUEL.PPD"
*Manufacturer: "Essai"
*Product: "(Virtuel)"
*ModelName: "Imprimante PDF virtuelle"
*ShortNickName: "Imprimante PDF virtuelle"
*NickName: "Imprimante PDF virtuelle"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*cupsManualCopies: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*PageSize A3/A3: ""
*PageSize A5/A5: ""
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*PageRegion A3/A3: ""
*PageRegion A5/A5: ""
*PageRegion Letter/Letter: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*ImageableArea A3/A3: "12 12 830 1179"
*ImageableArea A5/A5: "12 12 408 583"
*ImageableArea Letter/Letter: "12 12 600 780"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A3/A3: "842 1191"
*PaperDimension A5/A5: "420 595"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: ""
*ColorModel Gray/Grayscale: ""
*CloseUI: *ColorModel
*DefaultResolution: 300dpi
)PPD";

  std::string FDossier;
  std::string FSocket;
  pid_t FPid = -1;
};
