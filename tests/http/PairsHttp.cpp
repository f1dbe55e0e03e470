#include "PairsHttp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DossierEssai.h"
#include "ProcessusEssai.h"

namespace pairs_http {

TProcessus::TProcessus(const std::vector<std::string>& AArguments, const std::string& AMarqueur) {
  int LTube[2];
  if (::pipe2(LTube, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<char*> LArgv;
  LArgv.reserve(AArguments.size() + 1);
  for (const std::string& a : AArguments) LArgv.push_back(const_cast<char*>(a.c_str()));
  LArgv.push_back(nullptr);
  const pid_t LParent = ::getpid();
  FPid = ::fork();
  if (FPid == 0) {
    // The peer goes with the test, even when the test dies.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != LParent) ::_exit(1);
    ::dup2(LTube[1], 1);
    ::execv(LArgv[0], LArgv.data());
    ::_exit(127);
  }
  ::close(LTube[1]);
  FSortie = LTube[0];
  if (FPid < 0) throw std::runtime_error("fork " + AArguments[0]);
  try {
    LireJusquA(AMarqueur, AArguments[0]);
  } catch (...) {
    ArreterProcessusEssai(FPid, SIGTERM);
    ::close(FSortie);
    throw;
  }
  FVidange = std::thread([fd = FSortie] {
    char t[4096];
    while (::read(fd, t, sizeof t) > 0) {
    }
  });
}

void TProcessus::LireJusquA(const std::string& AMarqueur, const std::string& ANom) {
  std::string LTampon;
  for (;;) {
    pollfd p{FSortie, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) throw std::runtime_error("no sign of " + ANom);
    char t[512];
    const ssize_t n = ::read(FSortie, t, sizeof t);
    if (n <= 0) throw std::runtime_error(std::string(ANom).append(" ended: ").append(LTampon));
    LTampon.append(t, static_cast<size_t>(n));
    const size_t m = LTampon.find(AMarqueur);
    if (m != std::string::npos) {
      const size_t d = LTampon.rfind('\n', m);
      const size_t f = LTampon.find('\n', m);
      if (f == std::string::npos) continue;
      const size_t LDebut = d == std::string::npos ? 0 : d + 1;
      FLigne = LTampon.substr(LDebut, f - LDebut);
      return;
    }
  }
}

TProcessus::~TProcessus() {
  if (FPid > 0) ArreterProcessusEssai(FPid, SIGTERM);
  if (FVidange.joinable()) FVidange.join();
  if (FSortie >= 0) ::close(FSortie);
}

TDossier::TDossier() : Chemin(CreerDossierTemporaireEssai("http")) {}

TDossier::~TDossier() {
  std::error_code e;
  std::filesystem::remove_all(Chemin, e);
}

std::vector<std::string> TServeurHttp::Arguments(const std::string& ACertificat, const std::string& ACle,
                                                 const std::string& ACanned) {
  std::vector<std::string> r{"/usr/bin/python3", ORVIK_SOURCE_DIR "/tests/http/pair_http.py"};
  if (!ACertificat.empty()) r.insert(r.end(), {"--tls", ACertificat, ACle});
  if (!ACanned.empty()) r.insert(r.end(), {"--canned", ACanned});
  return r;
}

TServeurHttp::TServeurHttp(const std::string& ACertificat, const std::string& ACle, const std::string& ACanned)
    : FProcessus(Arguments(ACertificat, ACle, ACanned), "PORT ") {
  Port = static_cast<uint16_t>(std::stoi(FProcessus.LigneMarqueur().substr(5)));
}

TCertificat::TCertificat(const TDossier& ADossier, const std::string& ANom, const std::string& ANomsAlternatifs)
    : Certificat(ADossier.Chemin + "/" + ANom + ".crt"), Cle(ADossier.Chemin + "/" + ANom + ".key") {
  const std::string c =
      "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-subj /CN=" +
      ANom + " -addext subjectAltName=" + ANomsAlternatifs + " -keyout " + Cle + " -out " + Certificat + " 2>/dev/null";
  if (std::system(c.c_str()) != 0) throw std::runtime_error("openssl req");
}

uint16_t PortLibre() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    throw std::runtime_error("bind");
  }
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(s);
  return ntohs(a.sin_port);
}

std::string FichierReponseHttp(const TDossier& ADossier, const std::string& ANom, const std::string& ATypeContenu,
                               const std::string& ACorps) {
  std::string LFichier = ADossier.Chemin + "/" + ANom;
  std::ofstream(LFichier, std::ios::binary)
      << "HTTP/1.1 200 OK\r\nContent-Type: " << ATypeContenu << "\r\nContent-Length: " << ACorps.size()
      << "\r\nConnection: close\r\n\r\n"
      << ACorps;
  return LFichier;
}

TServeurDns::TServeurDns(const std::vector<std::string>& ANoms) : FProcessus(Arguments(ANoms), "PORT ") {
  Port = static_cast<uint16_t>(std::stoi(FProcessus.LigneMarqueur().substr(FProcessus.LigneMarqueur().find(' ') + 1)));
}

std::vector<std::string> TServeurDns::Arguments(const std::vector<std::string>& ANoms) {
  std::vector<std::string> r{"/usr/bin/python3", ORVIK_SOURCE_DIR "/tests/http/pair_dns.py"};
  r.insert(r.end(), ANoms.begin(), ANoms.end());
  return r;
}

TProxy::TProxy(const TDossier& ADossier, const std::string& AUtilisateur, const std::string& AMotDePasse) {
  for (int LEssai = 0; LEssai < 3 && !FProcessus; ++LEssai) {
    Port = PortLibre();
    const std::string LConfig = ADossier.Chemin + "/tinyproxy.conf";
    std::ofstream(LConfig) << "Port " << Port << "\nListen 127.0.0.1\nTimeout 10\nMaxClients 50\n"
                           << "Allow 127.0.0.1\nBasicAuth " << AUtilisateur << " " << AMotDePasse
                           << "\nLogLevel Info\n";
    try {
      FProcessus = new TProcessus({"/usr/bin/tinyproxy", "-d", "-c", LConfig}, "listening on fd");
    } catch (const std::exception&) {
      // the port was taken meanwhile: another one
    }
  }
  if (!FProcessus) throw std::runtime_error("tinyproxy did not start");
}

TProxy::~TProxy() { delete FProcessus; }

TEcoute::TEcoute() {
  Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (::bind(Socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
  ::listen(Socket, 8);
  ::getsockname(Socket, reinterpret_cast<sockaddr*>(&a), &l);
  Port = ntohs(a.sin_port);
}

TEcoute::~TEcoute() {
  for (int c : Connexions) ::close(c);
  ::close(Socket);
}

int TEcoute::AccepterRequete() {
  const int c = ::accept4(Socket, nullptr, nullptr, SOCK_CLOEXEC);
  Connexions.push_back(c);
  std::string LRecu;
  char t[1024];
  while (LRecu.find("\r\n\r\n") == std::string::npos) {
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = ::recv(c, t, sizeof t, 0);
    if (n <= 0) break;
    LRecu.append(t, static_cast<size_t>(n));
  }
  return c;
}

}  // namespace pairs_http
