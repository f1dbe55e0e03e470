/*
 * Puts the e-mail settings store into the extension dictionary at start-up, takes it out at the
 * end, and declares the mail services and result classes used with a server. The sending manager
 * is linked to the store on registration and unlinked on removal.
 */
#include "EnregistrementStockageMessagerie.h"

#include <mutex>

#include "base/DictionnaireExtensions.h"
#include "communication/ServiceProxies.h"
#include "mail/Mail.gen.h"
#include "mail/ServicesMessagerie.gen.h"
#include "serialization/MetaInfo.h"

TRef<IStockageParametresInternet> InscrireStockageParametresInternet(
    IDossierSpecial* ADossierSpecial, TSessionClientsHttp* ASessions, IAttente* AAttente,
    IListePersistanceParametresApplicatif* AListePersistance) {
  TRef<IStockageParametresInternet> r = NouveauRef<TStockageParametresInternet>(
      CStockageFichier, COptionEnvoiParLePoste, ADossierSpecial, ASessions, AAttente, AListePersistance, nullptr);
  TRef<IGestionnaireMethodeEnvoiEMail> LGestionnaire;
  // The manager is optional and looked up only now, so one registered after this call is not
  // attached here.
  if (TryGetExtension(LGestionnaire)) r->SetGestionnaireMethodeEnvoiEMail(LGestionnaire.Get());
  TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresInternet::IID, r.Get());
  return r;
}

void RetirerStockageParametresInternet() {
  TRef<IStockageParametresInternet> LStockage;
  if (!TryGetExtension(LStockage)) return;
  // Done while the local reference still holds the store: whoever else keeps the store no longer
  // reaches the manager through it.
  LStockage->SetGestionnaireMethodeEnvoiEMail(nullptr);
  TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresInternet::IID);
}

void DeclarerServicesMessagerie() {
  static std::once_flag LFait;
  // Later calls skip the block, and a concurrent caller waits until the first has finished
  // declaring.
  std::call_once(LFait, [] {
    AjouterInterfaceInvocable(Dispatcheur_IServiceProfilsMessagerie());
    AjouterInterfaceInvocable(Dispatcheur_IServiceEnvoiMailServeur());
    // The results a server sends back about its mail, rebuilt by their class name.
    DeclarerMetaInfoClasse(CLS_TResultatEnvoiMailServeur);
    DeclarerMetaInfoClasse(CLS_TResultatEnvoiCourrier);
  });
}
