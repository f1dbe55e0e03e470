// What the error-report tests share: an HTTP session without proxy, a time
// zone set for one test, and a report that writes down how its request ended
// and when it was freed.
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "DossierEssai.h"
#include "assistance/ServiceRapportErreur.h"
#include "http/SessionsClientsHttp.h"

// Sessions on a configuration of their own that reaches every server directly.
inline TRef<ISessionsClientsHttp> SessionEssai() {
  TRef<TSessionsClientsHttp> r =
      NouveauRef<TSessionsClientsHttp>(Utf8VersChaine(CreerDossierTemporaireEssai("sessions")), u"Essai/1.0");
  r->SetGenreConfigProxy(gcpConfigOrvik);
  return r;
}

// Sets TZ (a POSIX rule such as "ABC-02": two hours ahead of UTC) for its life.
class TFuseauHoraireEssai {
 public:
  explicit TFuseauHoraireEssai(const char* ARegle) {
    if (const char* v = std::getenv("TZ")) FAvant = v;
    setenv("TZ", ARegle, 1);
    tzset();
  }
  ~TFuseauHoraireEssai() {
    if (FAvant)
      setenv("TZ", FAvant->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TFuseauHoraireEssai(const TFuseauHoraireEssai&) = delete;
  TFuseauHoraireEssai& operator=(const TFuseauHoraireEssai&) = delete;

 private:
  std::optional<std::string> FAvant;
};

struct TypeIssueRapport {
  std::thread::id ThreadTraitement;  // where the answer was handled: the thread that turns the loop
  bool Traite = false;
  bool Echec = false;
  String MessageEchec;
  bool Libere = false;
};

class TRapportErreurEssai : public TServiceRapportErreur {
 public:
  template <class... A>
  explicit TRapportErreurEssai(std::shared_ptr<TypeIssueRapport> AIssue, A&&... AArguments)
      : TServiceRapportErreur(std::forward<A>(AArguments)...), FIssue(std::move(AIssue)) {}
  ~TRapportErreurEssai() override { FIssue->Libere = true; }

 protected:
  void SurReponse(const TBytes& ACorps, const String& ATypeContenu, const Exception* AEchec) override {
    TServiceRapportErreur::SurReponse(ACorps, ATypeContenu, AEchec);
    FIssue->Traite = true;
    FIssue->ThreadTraitement = std::this_thread::get_id();
    FIssue->Echec = AEchec != nullptr;
    if (AEchec) FIssue->MessageEchec = AEchec->Message();
  }

 private:
  std::shared_ptr<TypeIssueRapport> FIssue;
};
