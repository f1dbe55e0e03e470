// The manager of administered servers as the tests of the lock and of the main
// window need it: its servers, its remote-list entity, its subscribers, and the
// change of active entity told to them.
#pragma once

#include <vector>

#include "servers/GestionServeursAdministres.h"

class TGestionEssai : public TImplemente<TObjetInterfacable, IGestionServeursAdministres> {
 public:
  TGestionEssai() : TImplemente(true) {}
  TAbonnesGestionServeursAdministres& GetAbonnes() override { return FAbonnes; }
  std::vector<TEntiteAdministrable*> GetServeurs() override { return Serveurs; }
  bool Contient(const String&) override { return false; }
  TGestionServeurAdministreSignale* GetServeur(const String&) override { return nullptr; }
  void Demarrer(TPossedePartage<TEntiteAdministrable>) override {}
  void Arreter() override {}
  void SupprimerServeur(TGestionServeurAdministre*, bool) override {}
  void LancerServeurLocal(const String&) override {}
  String GetTitreMenuAjoutServeur() override { return {}; }
  String ChercherExecutableCompatible() override { return ExecutableCompatible; }
  uint8_t GetEtatServeur(const String&) override { return 0; }
  TEntiteAdministrable* GetEntiteInstanciateur() override { return Entite; }
  void Activer(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle) {
    FAbonnes.Diffuser(
        [&](IAbonneGestionServeursAdministres& a) { a.SurChangementServeurActif(AAncienne, ANouvelle, false); });
  }

  std::vector<TEntiteAdministrable*> Serveurs;
  TEntiteAdministrable* Entite = nullptr;
  String ExecutableCompatible;

 private:
  TAbonnesGestionServeursAdministres FAbonnes{geiAbandonner};
};
