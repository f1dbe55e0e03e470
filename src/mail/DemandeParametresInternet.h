// What stands between a feature that sends mail from the console and the
// e-mail settings store: opening the settings editor on the stored settings,
// the settings of a sending (asking the user to complete them first when they
// cannot work), and the check that offers the editor until the settings are
// complete. The store is found in the extension dictionary
// (IStockageParametresInternet, StockageParametresInternet.h). Main thread.
#pragma once

#include "base/ChaineRessource.h"
#include "mail/StockageParametresInternet.h"

class TCustomTraceur;

inline constexpr TChaineRessource SActualisationJetonsOAuthEchouee{
    u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué."};
inline constexpr TChaineRessource SCompleterParametresMessagerie{
    u"Veuillez compléter vos paramètres de connexion au serveur de messagerie."};

class TDemandeParametresInternet {
 public:
  TDemandeParametresInternet() = delete;
  // Opens the store's editor on its settings and stores them when the user validates (the answer).
  static bool EditerParametres(IStockageParametresInternet* AStockageParametresInternet,
                               bool AMasquerCopieSauvegardeMail, TCustomTraceur* ATraceur);
};

// The sending services for the stored settings; incomplete settings, or OAuth tokens that could not
// be refreshed, first open the editor. Raises the silent abort when the user cancels it, and the
// store's error when the settings still cannot work.
TypeParametresEmail ObtenirParametresEmail();

class TUtilitaireMailSMTP {
 public:
  TUtilitaireMailSMTP() = delete;
  // True when the stored settings are complete (or the server sends), after offering the editor as long
  // as they are not; false when the user gave up.
  static bool VerificationParamSMTP();
};
