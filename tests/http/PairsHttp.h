// Real peers of the HTTP client tests, on loopback: the python HTTP(S) server of
// pair_http.py, tinyproxy with Basic authentication, a test certificate made by
// openssl, and a bare listening socket the test drives itself.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace pairs_http {

// A program started with its standard output on a pipe; the constructor returns once a line
// containing AMarqueur was read (10 s watchdog), the destructor stops it (SIGTERM) and waits.
class TProcessus {
 public:
  TProcessus(const std::vector<std::string>& AArguments, const std::string& AMarqueur);
  ~TProcessus();
  TProcessus(const TProcessus&) = delete;
  TProcessus& operator=(const TProcessus&) = delete;
  const std::string& LigneMarqueur() const { return FLigne; }

 private:
  void LireJusquA(const std::string& AMarqueur, const std::string& ANom);
  pid_t FPid = -1;
  int FSortie = -1;
  std::string FLigne;
  std::thread FVidange;  // keeps the pipe from filling once started
};

// A private folder under the process's temporary root, removed with the object.
struct TDossier {
  TDossier();
  ~TDossier();
  std::string Chemin;
};

// The python server; ATls: over TLS with the certificate and key given; ACanned: one fixed answer.
struct TServeurHttp {
  explicit TServeurHttp(const std::string& ACertificat = {}, const std::string& ACle = {},
                        const std::string& ACanned = {});
  uint16_t Port = 0;

 private:
  TProcessus FProcessus;
  static std::vector<std::string> Arguments(const std::string& ACertificat, const std::string& ACle,
                                            const std::string& ACanned);
};

// A file of ADossier holding one whole HTTP answer (200, the content type, ACorps) for a canned server.
std::string FichierReponseHttp(const TDossier& ADossier, const std::string& ANom, const std::string& ATypeContenu,
                               const std::string& ACorps);

// The DNS peer of pair_dns.py: an A record 127.0.0.1 for each name given, NXDOMAIN for the others.
struct TServeurDns {
  explicit TServeurDns(const std::vector<std::string>& ANoms);
  uint16_t Port = 0;

 private:
  TProcessus FProcessus;
  static std::vector<std::string> Arguments(const std::vector<std::string>& ANoms);
};

// A self-signed certificate (its own authority) for the names given, e.g. "DNS:localhost,IP:127.0.0.1".
struct TCertificat {
  TCertificat(const TDossier& ADossier, const std::string& ANom, const std::string& ANomsAlternatifs);
  std::string Certificat, Cle;
};

// tinyproxy on a free loopback port, with Basic authentication for the user given.
struct TProxy {
  TProxy(const TDossier& ADossier, const std::string& AUtilisateur, const std::string& AMotDePasse);
  ~TProxy();
  uint16_t Port = 0;

 private:
  TProcessus* FProcessus = nullptr;
};

// A listening socket on loopback that the test accepts on itself (or never).
struct TEcoute {
  TEcoute();
  ~TEcoute();
  // Accepts one connection and reads until the end of the request headers; the connection.
  int AccepterRequete();
  uint16_t Port = 0;
  int Socket = -1;
  std::vector<int> Connexions;
};

// A loopback port nobody listens on (bound, then closed).
uint16_t PortLibre();

}  // namespace pairs_http
