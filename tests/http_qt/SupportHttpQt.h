// What the HTTP forms' tests share. The configuration test always tries the
// program's built-in test page, a public address: the suite runs in a network
// namespace of its own (a user namespace, loopback only), made before any
// thread starts, so that nothing but loopback is ever reached and its failure
// comes at once. Also: the controls' fixture with a fixed work area, message
// boxes caught, the identification dialog scripted, the sessions on a private
// folder, and a driver that acts on each modal dialog as it shows.
#pragma once

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "PairsHttp.h"
#include "base/AttenteApplicationVcl.h"
#include "base/DictionnaireExtensions.h"
#include "base/MessageSimple.h"
#include "controls/Fiche.h"
#include "http_qt/SessionsClientsHttpAppGraphique.h"
#include "platform/ReserveThreads.h"
#include "users/DialoguesIdentification.h"

inline bool EcrireFichierIsolation(const char* AChemin, const std::string& ATexte) {
  const int fd = ::open(AChemin, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool r = ::write(fd, ATexte.data(), ATexte.size()) == static_cast<ssize_t>(ATexte.size());
  ::close(fd);
  return r;
}

// A user and network namespace with the loopback up; the same user and group inside. False when refused.
inline bool IsolerReseauEssais() {
  const uid_t u = ::getuid();
  const gid_t g = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  EcrireFichierIsolation("/proc/self/setgroups", "deny");
  if (!EcrireFichierIsolation("/proc/self/uid_map", std::to_string(u) + " " + std::to_string(u) + " 1\n") ||
      !EcrireFichierIsolation("/proc/self/gid_map", std::to_string(g) + " " + std::to_string(g) + " 1\n"))
    return false;
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq r{};
  std::snprintf(r.ifr_name, IFNAMSIZ, "lo");
  bool LOk = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &r) == 0;
  r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP);
  LOk = LOk && ::ioctl(s, SIOCSIFFLAGS, &r) == 0;
  if (s >= 0) ::close(s);
  return LOk;
}

// True when the suite runs in its own network namespace (no interface but loopback).
inline bool ReseauIsole() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifconf c{};
  char b[4096];
  c.ifc_len = sizeof b;
  c.ifc_buf = b;
  const bool ok = ::ioctl(s, SIOCGIFCONF, &c) == 0;
  ::close(s);
  if (!ok) return false;
  for (size_t i = 0; i < size_t(c.ifc_len) / sizeof(ifreq); ++i)
    if (std::string(c.ifc_req[i].ifr_name) != "lo") return false;
  return true;
}

// The identification dialog: answers from a script, notes what it was asked.
class TDialoguesIdentificationScript : public TImplemente<TObjetInterfacable, IDialoguesIdentification> {
 public:
  TDialoguesIdentificationScript() : TImplemente(true) {}
  struct TSaisie {
    String Login, MotDePasse;
    bool Valider = true;
  };
  bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                               String& ALogin, TTexteSecret& AMotDePasse) override {
    Demandes.push_back(ATitre + u"|" + AExplication + u"|" + ALoginInitial);
    if (Saisies.empty()) return false;
    const TSaisie s = Saisies.front();
    Saisies.pop_front();
    ALogin = s.Login;
    AMotDePasse = TTexteSecret(s.MotDePasse);
    return s.Valider;
  }
  bool SaisirPremierSuperAdministrateur(const String&, const String&, TypeOptionsGenerationMotDePasse, int32_t,
                                        IInformationApplication*, String&, String&, TypeLoginChiffre&,
                                        TypeMotDePasseChiffre&) override {
    return false;
  }
  std::deque<TSaisie> Saisies;
  std::vector<String> Demandes;
};

// Acts on the modal dialogs as they show: each step waits for a visible form of its name (the newest),
// runs its action once. Polled by a timer of the event loop, which the modal loops run.
class TAutomateDialogues {
 public:
  TAutomateDialogues() {
    FMinuterie.setInterval(5);
    QObject::connect(&FMinuterie, &QTimer::timeout, [this] { Tour(); });
    FMinuterie.start();
  }
  // AQuand (when given) must hold too before the action runs.
  void Puis(StringView ANom, std::function<void(TKVCustomForm*)> AAction, std::function<bool()> AQuand = {}) {
    FEtapes.push_back({String(ANom), std::move(AAction), std::move(AQuand)});
  }
  bool Termine() const { return FEtapes.empty(); }
  std::vector<String> Faites;

 private:
  void Tour() {
    if (FEtapes.empty() || FEnAction) return;
    TKVCustomForm* LFiche = nullptr;
    for (TKVCustomForm* f : ListeFiches())
      if (f->GetVisible() && f->GetName() == FEtapes.front().Nom) LFiche = f;
    if (LFiche == nullptr || (FEtapes.front().Quand && !FEtapes.front().Quand())) return;
    auto LEtape = std::move(FEtapes.front());
    FEtapes.pop_front();
    Faites.push_back(LEtape.Nom);
    FEnAction = true;
    LEtape.Action(LFiche);
    FEnAction = false;
  }
  struct TEtape {
    String Nom;
    std::function<void(TKVCustomForm*)> Action;
    std::function<bool()> Quand;
  };
  std::deque<TEtape> FEtapes;
  QTimer FMinuterie;
  bool FEnAction = false;
};

class TestFichesHttp : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    // The forms reach the built-in public test page: without a network namespace of
    // their own (a machine that refuses unprivileged user namespaces) they do not run.
    if (!ReseauIsole()) GTEST_SKIP() << "no network namespace of its own for the suite (user namespaces refused)";
    TSingletonDictionnaireExtensions::AjouterExtension(IDialoguesIdentification::IID,
                                                       static_cast<IDialoguesIdentification*>(Dialogues.Get()));
    Sessions = NouveauRef<TSessionsClientsHttpAppGraphique>(Utf8VersChaine(FDossier.Chemin + "/config"), u"Essai/1.0",
                                                            &FReserve);
    // The default test addresses are public: the tests name their own.
    TStringDynArray LDefaut = Sessions->GetTabUrlTestPlusBuiltIn();
    LDefaut.erase(LDefaut.begin());
    Sessions->SupprimerTabUrlTest(LDefaut);
  }
  void TearDown() override {
    Sessions = nullptr;
    TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesIdentification::IID);
    TestControles::TearDown();
  }
  std::vector<String> Messages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String& ATitre, int32_t, uint32_t) {
                                      Messages.push_back(ATitre.empty() ? AMessage : ATitre + u" | " + AMessage);
                                      return CResultatOk;
                                    },
                                    nullptr};
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1280, 1024); }};
  pairs_http::TDossier FDossier;
  TReserveThreads FReserve{4};
  TRef<TDialoguesIdentificationScript> Dialogues = NouveauRef<TDialoguesIdentificationScript>();
  TRef<TSessionsClientsHttpAppGraphique> Sessions;
  TRef<IAttente> Attente = NouveauRef<TAttenteApplicationVcl>();
};
