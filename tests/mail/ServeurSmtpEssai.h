// The SMTP peer of the tests and the benchmark: serveur_smtp_essai.py (aiosmtpd)
// started on loopback, with a certificate authority and a server certificate
// for "localhost" made once per process with the openssl tool. The authority
// becomes the trust store of the process (SSL_CERT_FILE).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../support/DossierEssai.h"
#include "../support/ProcessusEssai.h"

#ifndef ORVIK_TEST_DIR_MAIL
#define ORVIK_TEST_DIR_MAIL ORVIK_SOURCE_DIR "/tests/mail"
#endif

namespace essai_smtp {

inline std::string Temporaire() { return RacineTemporaireEssais(); }

inline const std::string& DossierPki() {
  static const std::string LDossier = [] {
    std::string LModele = Temporaire() + "/pki-smtp-XXXXXX";
    if (!mkdtemp(LModele.data())) throw std::runtime_error("mkdtemp");
    std::string d = LModele;
    const std::string c =
        "cd '" + d +
        "' && ( openssl req -x509 -newkey rsa:2048 -nodes -keyout ac.key -out ac.pem -days 2 -subj '/CN=AC essai smtp' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign && "
        "for n in localhost autre.exemple; do "
        "openssl req -newkey rsa:2048 -nodes -keyout $n.key -out $n.csr -subj /CN=$n && "
        "printf 'subjectAltName=DNS:%s\\nextendedKeyUsage=serverAuth\\n' $n > $n.ext && "
        "openssl x509 -req -in $n.csr -CA ac.pem -CAkey ac.key -CAcreateserial -out $n.pem -days 2 -extfile $n.ext "
        "|| exit 1; done )";
    if (std::system((c + " > /dev/null 2>&1").c_str()) != 0) throw std::runtime_error("openssl: " + c);
    return d;
  }();
  return LDossier;
}

// Before the first TLS context of the process.
inline void PreparerPki() { setenv("SSL_CERT_FILE", (DossierPki() + "/ac.pem").c_str(), 1); }

class TServeur {
 public:
  // ANomCertificat: "localhost" or "autre.exemple".
  explicit TServeur(const std::string& AOptions, const std::string& ANomCertificat = "localhost") {
    std::string LModele = Temporaire() + "/smtp-journal-XXXXXX";
    if (!mkdtemp(LModele.data())) throw std::runtime_error("mkdtemp");
    FJournal = LModele;
    const std::string LCommande = "exec /usr/bin/python3 " ORVIK_TEST_DIR_MAIL "/serveur_smtp_essai.py --journal '" +
                                  FJournal + "' --cert '" + DossierPki() + "/" + ANomCertificat + ".pem' --key '" +
                                  DossierPki() + "/" + ANomCertificat + ".key' " + AOptions;
    int LEntree[2], LSortie[2];
    if (pipe2(LEntree, O_CLOEXEC) != 0 || pipe2(LSortie, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    FPid = fork();
    if (FPid == 0) {
      dup2(LEntree[0], 0);
      dup2(LSortie[1], 1);
      execl("/bin/sh", "sh", "-c", LCommande.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(LEntree[0]);
    close(LSortie[1]);
    FEntree = LEntree[1];
    FILE* f = fdopen(LSortie[0], "r");
    char l[128] = {};
    if (f && fgets(l, sizeof l, f) && std::string(l).rfind("PORT ", 0) == 0) FPort = std::atoi(l + 5);
    if (f) fclose(f);
    if (FPort == 0) throw std::runtime_error("the SMTP peer did not start: " + LCommande);
  }
  ~TServeur() {
    close(FEntree);  // the peer ends when its input closes
    ArreterProcessusEssai(FPid, 0);
    std::error_code e;
    std::filesystem::remove_all(FJournal, e);
  }
  TServeur(const TServeur&) = delete;
  TServeur& operator=(const TServeur&) = delete;

  uint16_t Port() const { return static_cast<uint16_t>(FPort); }
  // The n-th mail accepted (from 1): its data, and its envelope's lines.
  std::string Courrier(int n) const { return Lire(std::to_string(n) + ".eml"); }
  std::string Enveloppe(int n) const { return Lire(std::to_string(n) + ".env"); }
  // A misbehaving peer (--hostile): every byte the client wrote, in order.
  std::string Brut() const { return Lire("brut.log"); }
  size_t NombreCourriers() const {
    size_t r = 0;
    for (auto& e : std::filesystem::directory_iterator(FJournal)) r += e.path().extension() == ".eml";
    return r;
  }

 private:
  std::string Lire(const std::string& ANom) const {
    std::ifstream f(FJournal + "/" + ANom, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  pid_t FPid = -1;
  int FEntree = -1;
  int FPort = 0;
  std::string FJournal;
};

}  // namespace essai_smtp
