// The loopback peer of the assistance tests (pair_assistance.py): the
// error-report page, the assistance contact service and the client site, over
// HTTP or over TLS with a test certificate made by openssl; what it received,
// request by request; and the main loop turned until a condition holds.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CrochetTemporaire.h"
#include "PairsHttp.h"
#include "base/Chaine.h"

struct TypeRequeteRecue {
  std::string Methode;
  std::string Chemin;
  std::vector<std::pair<std::string, std::string>> Entetes;
  std::string Corps;
  // The value of the header (name without case); empty when absent.
  std::string Entete(const std::string& ANom) const;
  bool AEntete(const std::string& ANom) const;
};

class TPairAssistance {
 public:
  explicit TPairAssistance(bool ATls = false);
  TPairAssistance(const TPairAssistance&) = delete;
  TPairAssistance& operator=(const TPairAssistance&) = delete;

  // "http://127.0.0.1:<port>" (https over TLS) followed by the path.
  String Adresse(const std::string& AChemin) const;
  // What the peer received, in order.
  std::vector<TypeRequeteRecue> Requetes() const;

 private:
  pairs_http::TDossier FDossier;
  std::string FJournal;
  std::unique_ptr<pairs_http::TCertificat> FCertificat;
  std::unique_ptr<pairs_http::TProcessus> FProcessus;
  uint16_t FPort = 0;
  bool FTls;
  std::optional<TCrochetTemporaire> FAutorites;  // the peer's certificate trusted over TLS
};

// Turns the main loop (TBoucleApplication) until ACondition holds; false when 60 s of loop time passed first.
// The workers' ends wake the loop meanwhile.
bool TournerBoucleJusqua(const std::function<bool()>& ACondition);
