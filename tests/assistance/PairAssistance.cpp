/*
 * Runs a Python HTTP peer on the loopback address for the tests, reads back the requests it
 * logged, and turns the main loop until a condition holds. The constructor starts the peer and
 * learns its port, which Adresse then puts into the URLs. The peer leaves its requests as .req
 * files in the journal folder, and Requetes parses them afresh at each call. TournerBoucleJusqua
 * does not depend on the peer: it lets pending answers be handled while a test waits.
 */
#include "PairAssistance.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CrochetTemporaire.h"
#include "base/Attente.h"
#include "base/BoucleApplication.h"
#include "http/ClientHttp.h"
#include "platform/ClasseThread.h"

std::string TypeRequeteRecue::Entete(const std::string& ANom) const {
  // The four-iterator std::equal also compares lengths, so "Content" does not match
  // "Content-Type"; the first matching header wins.
  for (const auto& [n, v] : Entetes)
    if (std::equal(n.begin(), n.end(), ANom.begin(), ANom.end(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return v;
  return {};
}

// Tells a header that is present but empty from an absent one, which Entete answers alike.
bool TypeRequeteRecue::AEntete(const std::string& ANom) const {
  return std::any_of(Entetes.begin(), Entetes.end(), [&](const auto& e) {
    return std::equal(e.first.begin(), e.first.end(), ANom.begin(), ANom.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  });
}

TPairAssistance::TPairAssistance(bool ATls) : FJournal(FDossier.Chemin + "/journal"), FTls(ATls) {
  std::filesystem::create_directory(FJournal);
  std::vector<std::string> LArguments{"/usr/bin/python3", ORVIK_SOURCE_DIR "/tests/assistance/pair_assistance.py",
                                      FJournal};
  if (ATls) {
    FCertificat = std::make_unique<pairs_http::TCertificat>(FDossier, "assistance", "IP:127.0.0.1");
    LArguments.insert(LArguments.end(), {"--tls", FCertificat->Certificat, FCertificat->Cle});
    FAutorites.emplace(DefinirAutoritesCertificationHttp, Utf8VersChaine(FCertificat->Certificat), u"");
  }
  // Started last, since the arguments need the journal folder and, over TLS, the certificate and
  // key paths.
  FProcessus = std::make_unique<pairs_http::TProcessus>(LArguments, "PORT ");
  // "PORT " is five characters long, so a marker line "PORT 40123" gives 40123.
  FPort = static_cast<uint16_t>(std::stoi(FProcessus->LigneMarqueur().substr(5)));
}

String TPairAssistance::Adresse(const std::string& AChemin) const {
  return Utf8VersChaine((FTls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(FPort) + AChemin);
}

std::vector<TypeRequeteRecue> TPairAssistance::Requetes() const {
  std::vector<std::string> LFichiers;
  for (const auto& e : std::filesystem::directory_iterator(FJournal))
    if (e.path().extension() == ".req") LFichiers.push_back(e.path().string());
  // directory_iterator promises no order; after the sort the file names decide the order of the
  // requests.
  std::sort(LFichiers.begin(), LFichiers.end());
  std::vector<TypeRequeteRecue> LRequetes;
  for (const std::string& f : LFichiers) {
    std::ifstream LFlux(f, std::ios::binary);
    std::stringstream LTout;
    LTout << LFlux.rdbuf();
    const std::string LTexte = LTout.str();
    const size_t LFinEntetes = LTexte.find("\r\n\r\n");
    TypeRequeteRecue r;
    r.Corps = LTexte.substr(LFinEntetes + 4);
    // The + 2 keeps the line end of the last header and leaves out the blank line.
    std::istringstream LLignes(LTexte.substr(0, LFinEntetes + 2));
    std::string LLigne;
    bool LPremiere = true;
    while (std::getline(LLignes, LLigne)) {
      if (!LLigne.empty() && LLigne.back() == '\r') LLigne.pop_back();
      if (LPremiere) {
        const size_t p = LLigne.find(' ');
        r.Methode = LLigne.substr(0, p);
        r.Chemin = LLigne.substr(p + 1);
        LPremiere = false;
      } else if (const size_t p = LLigne.find(": "); p != std::string::npos) {
        r.Entetes.emplace_back(LLigne.substr(0, p), LLigne.substr(p + 2));
      }
    }
    LRequetes.push_back(std::move(r));
  }
  return LRequetes;
}

namespace {

// Asked at each idle step, after the idle services (and the references their run held) are gone.
class TConditionEssai : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  // Keeps only a reference: the function must outlive this object.
  explicit TConditionEssai(const std::function<bool()>& ACondition) : TImplemente(true), FCondition(ACondition) {}
  bool EstAtteinte(bool, bool) override { return FCondition(); }

 private:
  const std::function<bool()>& FCondition;
};

}  // namespace

bool TournerBoucleJusqua(const std::function<bool()>& ACondition) {
  const TCrochetTemporaire LReveil(
      DefinirReveilThreadPrincipal, [] { TBoucleApplication::Reveiller(); }, nullptr);
  bool LExpire = false;
  std::unique_ptr<TMinuterieBoucle> LGarde = TBoucleApplication::Get().CreerMinuterie([&] { LExpire = true; });
  LGarde->SetIntervalle(60000);
  TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionEssai>(ACondition);
  while (!ACondition() && !LExpire) TBoucleApplication::TraiterMessage(LCondition.Get());
  // The timer goes first; the condition is then asked once more, so one that came true just as the
  // time ran out still counts.
  LGarde.reset();
  return ACondition();
}
