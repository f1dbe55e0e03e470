// The console's administered relay of the tests that run against the test
// relay: its login is the exchange with the test user (the login dialogs are
// another subject's); Refuser: the user gives up. And the fixture that starts
// the test relay's process and connects such a relay object to it.
#pragma once

#include <string>

#include "AuthentificationRelais.h"
#include "ConsoleEssai.h"
#include "LoginRelaisEssai.h"
#include "ProcessusRelais.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "users/Authentification.h"

class TRelaisTest : public TGestionServeurAdministreRelaisVelarin {
 public:
  using TGestionServeurAdministreRelaisVelarin::TGestionServeurAdministreRelaisVelarin;
  bool Deverrouiller() override {
    ++Deverrouillages;
    if (Refuser || !EstConnecte()) return false;
    if (!EstVerrouille()) return true;
    LoguerUtilisateurEssaiRelais(*this);
    Verrouiller(false);
    return true;
  }
  int Deverrouillages = 0;
  bool Refuser = false;
};

class RelaisConnecte : public ConsoleEssai {
 protected:
  // The relay process and the console's relay object, connected; ALocal: through a local pipe (the relay
  // then offers remote administration). ANom names the pipe and the local relay's identifier.
  void Demarrer(bool ALocal, const char* ANom, const String& AIdentifiantLocal) {
    TRef<IInstanciateurPointDAttache> i;
    if (ALocal) {
      const std::string LTube = ANom + std::to_string(getpid());
      ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--pipe", LTube, "--administre", "2024.0.1.2"}));
      i = NouveauRef<TInstanciateurPointDAttacheTubeNomme>(Utf8VersChaine(LTube));
    } else {
      ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--administre", "2024.0.1.2"}));
      i = PointDAttacheLocal(FRelais.PortTcp());
    }
    // Owned as the manager of servers owns its servers.
    FServeur =
        NouveauPossedePartage<TRelaisTest>(i.Get(), ALocal ? AIdentifiantLocal : String(), nullptr, FGestion.Get(),
                                           FConsole.Get(), nullptr, nullptr, FAttente.Get(), nullptr);
    ApresCreationServeur();
    ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  }
  virtual void ApresCreationServeur() {}
  // The server let go, the relay stopped.
  void LibererRelais() {
    FServeur.Reset();
    if (FRelais.Pid() >= 0) FRelais.Arreter();
  }
  // Reads the relay's extensions now (what a forced refresh does).
  void Actualiser() { FServeur->GetActualisation()->Actualiser(true); }

  TProcessusRelais FRelais;
  TPossedePartage<TRelaisTest> FServeur;
};
