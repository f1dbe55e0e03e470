// The console's copy of a server's client/server security parameters: it
// finds the server's security service on the server's channel, keeps what the
// service last answered (level, filtering, mode, interdictions, address
// entries, the stations that connected lately and the saturation dates),
// serves that copy to the screens without a remote call, and forwards the
// clearing of the server's black list. One cache per administered relay,
// refreshed by the entity's refresher before its screens. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "application/ServiceOrvikActualisation.h"
#include "base/ObjetInterfacable.h"
#include "communication/Interlocuteur.h"
#include "servers/ServicesSecurite.gen.h"

class TGestionServeurAdministre;

// The parameters as the service answers them (level 0 before the first answer).
struct TypeParametresSecuriteServeur {
  int32_t NiveauSecurite = 0;
  bool FiltrageDesApplications = false;
  bool GererParInterdiction = false;
  TypeParametreInterdictionApplication InterdictionApplication;
  std::vector<TypeIPBlackListage> ListeIPBlackListage;
};

class TGestionCacheParametresSecurite : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  TGestionCacheParametresSecurite() : TImplemente(true) {}
  // The interlocutor through which to call the server's security service; false when none.
  virtual bool GetInterlocuteur(TRef<IInterlocuteur>& AInterlocuteur) = 0;

  // The server's security service among the interlocutor's proxies; false (never an exception) when
  // there is no interlocutor or no such service.
  bool GetService(TRef<IServiceSecuriteServeurTCP>& AService);
  // Three calls in order (GetParametres, GetListePostesConnectes, GetDatesSaturation); nothing changes
  // without a service. The calls' exceptions reach the caller, and the copy is then left as it was.
  void Actualiser() override;
  const TypeParametresSecuriteServeur& GetParametres() const { return FParametres; }
  void GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                     TypeParametreInterdictionApplication& AInterdictionApplication,
                     std::vector<TypeIPBlackListage>& AListeIPBlackListage) const;
  const std::vector<TypeIPPosteConnecte>& GetListePostesConnectes() const { return FListePostesConnectes; }
  const std::vector<double>& GetDatesSaturation() const { return FDatesSaturation; }
  // Asks the server to lift every suspension; a refusal is shown in an error box and goes no further.
  // The copy is not refreshed.
  void EffacerBlackList();

 private:
  TypeParametresSecuriteServeur FParametres;
  std::vector<TypeIPPosteConnecte> FListePostesConnectes;
  std::vector<double> FDatesSaturation;
};

class TGestionASCacheParametresSecurite : public TGestionCacheParametresSecurite {
 public:
  TGestionASCacheParametresSecurite(TGestionServeurAdministre* AServeur, int32_t ARoles)
      : FServeur(AServeur), FRoles(ARoles) {}
  // The server's interlocutor of the cache's roles.
  bool GetInterlocuteur(TRef<IInterlocuteur>& AInterlocuteur) override;
  int32_t GetRoles() const { return FRoles; }

 private:
  TGestionServeurAdministre* FServeur;  // not counted
  int32_t FRoles;
};

// Registers the security service for the remote calls (once).
void DeclarerServiceSecurite();
