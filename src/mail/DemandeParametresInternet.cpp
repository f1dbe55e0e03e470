/*
 * Checks the stored e-mail settings before a sending and opens the editor when they need work.
 * EditerParametres is the common step: it edits a copy of the settings and writes it back only on
 * validation. ObtenirParametresEmail offers the editor once and aborts on cancel, whereas
 * VerificationParamSMTP repeats message and editor until the settings are complete or the user
 * gives up.
 */
#include "DemandeParametresInternet.h"

#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/MessageSimple.h"

namespace {
TRef<IStockageParametresInternet> StockageParametresMessagerie() { return GetExtension<IStockageParametresInternet>(); }

// Shows the message and answers false while the stored settings are incomplete.
bool ParametresCompletsSinonMessage(IStockageParametresInternet* AStockage) {
  if (!AStockage->GetParametresSmtp().ParametresIncomplets()) return true;
  AfficherInformation(ChargerRessource(SCompleterParametresMessagerie));
  return false;
}
}  // namespace

bool TDemandeParametresInternet::EditerParametres(IStockageParametresInternet* AStockageParametresInternet,
                                                  bool AMasquerCopieSauvegardeMail, TCustomTraceur* ATraceur) {
  TRef<IEditeurParametresEMails> LEditeur = AStockageParametresInternet->GetEditeurParametresEMails();
  TypeParametresSmtp LParametres = AStockageParametresInternet->GetParametresSmtp();
  TRef<IInfoCreationComptePartage> LInfo = AStockageParametresInternet->GetInfoCreationComptePartage();
  const uint8_t LOptionsStockage = AStockageParametresInternet->GetOptions();
  TRef<IGestionnaireMethodeEnvoiEMail> LGestionnaire = AStockageParametresInternet->GetGestionnaireMethodeEnvoiEMail();
  // A store without an editor gives the same answer as a cancelled one: false, with nothing
  // stored.
  if (!LEditeur) return false;
  // The store's option bits and the editor's are separate sets, so they are translated one by one
  // rather than passed through.
  uint8_t LOptions = 0;
  if (LOptionsStockage & COptionIdentiteConnecteeMasquee) LOptions |= COptionEditeurSansIdentiteConnectee;
  if (AMasquerCopieSauvegardeMail) LOptions |= COptionEditeurSansCopieSauvegarde;
  if (!LEditeur->Editer(LParametres, LGestionnaire.Get(), LOptions, ATraceur, LInfo.Get())) return false;
  AStockageParametresInternet->SetParametresSmtp(LParametres);
  return true;
}

TypeParametresEmail ObtenirParametresEmail() {
  TRef<IStockageParametresInternet> LStockage = StockageParametresMessagerie();
  String LRaison;
  // Completeness is tested first, so tokens are verified only for complete settings. Only the
  // token failure shows a message before the editor opens.
  if (LStockage->GetParametresSmtp().ParametresIncomplets()) {
    LRaison = ChargerRessource(SParametresEnvoiEMailsIncomplets);
  } else if (LStockage->VerifierJetonsOAuth(true) == ejoActualisationImpossible) {
    LRaison = ChargerRessource(SActualisationJetonsOAuthEchouee);
    AfficherInformation(LRaison);
  }
  // An empty reason means the settings can be used as they are, and the editor is skipped. After a
  // validated edit nothing is tested again here.
  if (!LRaison.empty() && !TDemandeParametresInternet::EditerParametres(LStockage.Get(), false, nullptr))
    throw EAbort(LRaison);
  return LStockage->GetParametresEmail();
}

bool TUtilitaireMailSMTP::VerificationParamSMTP() {
  TRef<IStockageParametresInternet> LStockage = StockageParametresMessagerie();
  const TypeParametresSmtp LParametres = LStockage->GetParametresSmtp();
  // When the server does the sending, incomplete local settings do not matter and no message
  // appears.
  if (LParametres.ComptesExpediteur.EnvoyerSurLeServeur || !LParametres.ParametresIncomplets()) return true;
  if (ParametresCompletsSinonMessage(LStockage.Get())) return true;
  for (;;) {
    if (!TDemandeParametresInternet::EditerParametres(LStockage.Get(), false, nullptr)) return false;
    // Reads the store again, since the copy taken above dates from before the edit.
    if (ParametresCompletsSinonMessage(LStockage.Get())) return true;
  }
}
