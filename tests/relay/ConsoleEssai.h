// What the tests of administered servers share on the console's side: a
// folder root of their own for its files, the proxies, users and
// administered-server services started, the main-loop queue of deferred
// treatments, the console's application information, and a wait that runs
// that queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "DossierEssai.h"
#include "RelaisEssai.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Attente.h"
#include "base/KVTickCount.h"
#include "communication/PointDAttacheSocket.h"
#include "communication/ServiceProxies.h"
#include "platform/DossiersProgramme.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "users/Utilisateurs.h"

// The console's version in these tests; the test relay plays a server of the same version.
inline const TypeVersion CVersionConsole{2024, 0, 1, 2};

// The elevated configuration mode, a stand-in: records what it is asked.
class TLanceurEssai : public TImplemente<TObjetInterfacable, ILanceurEleve> {
 public:
  TLanceurEssai() : TImplemente(true) {}
  uint32_t LancerEtAttendre(const String&, const std::vector<String>& AArguments, String&) override {
    Demandes.push_back(TypeParamConfigAdminWindows::DepuisChaine(AArguments.at(1)));
    return 0;
  }
  std::vector<TypeParamConfigAdminWindows> Demandes;
};

class ConsoleEssai : public ::testing::Test {
 protected:
  // ANom names the test's folder under the process's temporary root.
  void PreparerConsole(const char* ANom) {
    FRacine = CreerDossierTemporaireEssai(ANom);
    setenv(CVariableRacineDossiers, FRacine.c_str(), 1);
    ActiverServiceProxies();
    DemarrerUtilisateurs();
    DemarrerServeursAdministres();
    FGestion = NouveauRef<TGestionTraitementDiffere>();
    FConsole =
        NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, CVersionConsole, 1, FRANCE, 0);
  }
  // The last step of a test's tear-down, once its servers are released.
  void LibererConsole() {
    FGestion = nullptr;
    unsetenv(CVariableRacineDossiers);
    std::filesystem::remove_all(FRacine);
  }

  // Runs the main-loop queue and the idle services in turns of 20 ms at most: a change that comes
  // without a message wakes nothing else.
  bool Attendre(const std::function<bool()>& ACondition, int64_t ADelai = 20000) {
    const int64_t LEcheance = TickCountCourant() + ADelai;
    const auto LCondition = [&] {
      FGestion->ExecuterFile(true);
      return ACondition();
    };
    while (!AttendreQue(FAttente.Get(), LCondition, 20))
      if (TickCountCourant() >= LEcheance) return false;
    return true;
  }

  // The end point of a server listening on loopback.
  static TRef<IInstanciateurPointDAttache> PointDAttacheLocal(uint16_t APort) {
    TypeAdresseWinsock a{};
    ChaineVersAdresseWinsock(a, AF_INET, u"127.0.0.1");
    SetPortIPv4(a, APort);
    return TRef<IInstanciateurPointDAttache>(NouveauRef<TInstanciateurPointDAttacheSocket>(a));
  }

  std::string FRacine;
  TRef<IAttente> FAttente{NouveauRef<TAttenteBloquante>(true)};
  TRef<TGestionTraitementDiffere> FGestion;
  TRef<IInformationApplication> FConsole;
};
