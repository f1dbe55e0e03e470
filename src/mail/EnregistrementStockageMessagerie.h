// The console's e-mail settings store as the console makes it at start-up: the
// common file "Config.xcfg", the workstation sending its mail itself, no scope;
// registered in the extension dictionary as IStockageParametresInternet, with
// the sending chain's manager when one is registered (InscrireChaineEnvoiEMail).
#pragma once

#include "mail/StockageParametresInternet.h"

// ASessions (not owned) must outlive the store; AListePersistance may be nil.
TRef<IStockageParametresInternet> InscrireStockageParametresInternet(
    IDossierSpecial* ADossierSpecial, TSessionClientsHttp* ASessions, IAttente* AAttente,
    IListePersistanceParametresApplicatif* AListePersistance);
// When the console stops: the store lets its manager go and leaves the dictionary.
void RetirerStockageParametresInternet();
// Makes the administered server's e-mail services (sending profiles, its own
// mail sending) callable through its connections, and declares the results it
// sends about its mail (TResultatEnvoiMailServeur, TResultatEnvoiCourrier) for
// reading; once per process.
void DeclarerServicesMessagerie();
