/*
 * Fetches a server's security settings through its remote service and keeps them until the next
 * successful fetch. Actualiser and EffacerBlackList both start with GetService, which asks the
 * derived class for an interlocutor and then looks for the service among its proxies. The getters
 * read the copy alone, so they work without a connection.
 */
#include "servers/CacheParametresSecurite.h"

#include <mutex>

#include "base/AfficherSaufGrave.h"
#include "communication/ServiceProxies.h"
#include "servers/DialoguesServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"

bool TGestionCacheParametresSecurite::GetService(TRef<IServiceSecuriteServeurTCP>& AService) {
  // Cleared first, so that a false return for want of an interlocutor does not leave the caller an
  // older service.
  AService = nullptr;
  TRef<IInterlocuteur> i;
  // The reference is tested as well as the result, because an override could return true and leave
  // it nil.
  if (!GetInterlocuteur(i) || !i) return false;
  return i->GetListeProxies()->TryGetService(AService);
}

void TGestionCacheParametresSecurite::Actualiser() {
  TRef<IServiceSecuriteServeurTCP> s;
  if (!GetService(s)) return;
  // Read into a new copy first, so that a failing call leaves the whole previous copy.
  TypeParametresSecuriteServeur p;
  s->GetParametres(p.NiveauSecurite, p.FiltrageDesApplications, p.GererParInterdiction, p.InterdictionApplication,
                   p.ListeIPBlackListage);
  // These are separate remote calls, so the three parts of the copy may describe slightly
  // different moments.
  std::vector<TypeIPPosteConnecte> LPostes = s->GetListePostesConnectes();
  std::vector<double> LDates = s->GetDatesSaturation();
  FParametres = std::move(p);
  FListePostesConnectes = std::move(LPostes);
  FDatesSaturation = std::move(LDates);
}

void TGestionCacheParametresSecurite::GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications,
                                                    bool& AGererParInterdiction,
                                                    TypeParametreInterdictionApplication& AInterdictionApplication,
                                                    std::vector<TypeIPBlackListage>& AListeIPBlackListage) const {
  ANiveauSecurite = FParametres.NiveauSecurite;
  AFiltrageDesApplications = FParametres.FiltrageDesApplications;
  AGererParInterdiction = FParametres.GererParInterdiction;
  AInterdictionApplication = FParametres.InterdictionApplication;
  AListeIPBlackListage = FParametres.ListeIPBlackListage;
}

void TGestionCacheParametresSecurite::EffacerBlackList() {
  TRef<IServiceSecuriteServeurTCP> s;
  if (!GetService(s)) return;
  try {
    s->EffacerBlackList();
  } catch (const Exception& e) {
    AfficherSaufGrave(e, [&](const String& AMessage) { DialoguesServeurAdministre()->AfficherErreur(AMessage); });
  }
}

bool TGestionASCacheParametresSecurite::GetInterlocuteur(TRef<IInterlocuteur>& AInterlocuteur) {
  AInterlocuteur = FServeur->GetInterlocuteurDeRole(FRoles);
  return AInterlocuteur.Get() != nullptr;
}

void DeclarerServiceSecurite() {
  static std::once_flag LFait;
  // A concurrent caller waits here until the registration ends; if it raises, the next call tries
  // again.
  std::call_once(LFait, [] { AjouterInterfaceInvocable(Dispatcheur_IServiceSecuriteServeurTCP()); });
}
