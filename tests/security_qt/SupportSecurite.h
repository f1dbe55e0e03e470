// The security screens' side of the tests against the test relay: the relay
// process started and connected, its security service's control, and the
// stations the tests give it.
#pragma once

#include <gtest/gtest.h>

#include "../base/ChienDeGarde.h"
#include "../servers/AideDialogues.h"
#include "EchelleEcranTest.h"
#include "MessagesCaptures.h"
#include "RelaisConnecteEssai.h"
#include "SecuriteEssai.gen.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "servers/CacheParametresSecurite.h"

class RelaisSecurite : public RelaisConnecte {
 protected:
  void SetUp() override {
    if (FMetriquesFactices) {
      FEnv->Metriques = CreerFabriqueMetriquesFactices();
      FEnv->PPIEcran = PPIEcranLogique(96);
    }
    PreparerConsole("securite");
    AjouterInterfaceInvocable(Dispatcheur_IPilotageSecuriteEssai());
    if (!TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) {
      TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, FConsole.Get());
      FInformationAjoutee = true;
    }
  }
  void TearDown() override {
    LibererRelais();
    LibererConsole();
    if (FInformationAjoutee) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }
  // The relay, connected and logged in, its extensions read once.
  void Demarrer() {
    RelaisConnecte::Demarrer(false, "Securite", String());
    ASSERT_TRUE(FServeur);
    ASSERT_TRUE(FServeur->Deverrouiller());
    Actualiser();
  }
  TGestionCacheParametresSecurite* Cache() { return FServeur->GetExtension<TGestionASCacheParametresSecurite>(); }
  TRef<IPilotageSecuriteEssai> Pilotage() { return FServeur->GetServiceType<IPilotageSecuriteEssai>(); }
  TRef<IServiceSecuriteServeurTCP> Service() { return FServeur->GetServiceType<IServiceSecuriteServeurTCP>(); }
  // The calls the relay received since the last look (AOublier) or since it started.
  std::vector<String> AppelsRecus() {
    std::vector<String> j = Pilotage()->JournalSecurite();
    std::vector<String> r(j.begin() + static_cast<std::ptrdiff_t>(std::min(FVus, j.size())), j.end());
    FVus = j.size();
    return r;
  }
  static TypeIPPosteConnecte Poste(const char16_t* AIP, const char16_t* AMachine, bool ASuspendu, uint32_t ASuspensions,
                                   int64_t ATick = 0) {
    TypeIPPosteConnecte p;
    p.IP = TypeAdresseIP::FromString(AIP);
    p.IdentifiantMachine = AMachine;
    p.EnBlackListe = ASuspendu;
    p.NombreSuspension = ASuspensions;
    p.TickcountDernierEvenement = ATick;
    return p;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TChienDeGarde FChien{"the security screens against the test relay", std::chrono::seconds(120)};
  TDialoguesEnregistres FDialogues;
  TMessagesCaptures FCaptures;
  std::vector<String>& Messages = FCaptures.Messages;
  bool FInformationAjoutee = false;
  bool FMetriquesFactices = true;
  size_t FVus = 0;
};
