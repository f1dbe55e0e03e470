/*
 * Registers one lambda per tab that wraps the entity it receives in a new instantiator, then
 * replaces the shared journal dialog creator with one that calls CreerDialogueJournalEvenements.
 */
#include "EcransRelais.h"

#include "console_qt/MoteurAffichage.h"
#include "mail_qt/JournalEnvoiCourrier.h"
#include "relay_qt/FrameJournalEvenements.h"
#include "relay_qt/FrameParamConnexions.h"
#include "relay_qt/FrameUtilisateursConnectes.h"
#include "servers/GestionServeurAdministreRelais.h"

void EnregistrerEcransRelais(TFabriquesEcrans& AFabriques) {
  // The explicit TRef<IInstanciateurFrameAS> makes the lambda return the interface rather than the
  // concrete class. No screen is built here: for the journal, the frame comes later, from
  // InstancierFrame.
  AFabriques.Enregistrer(COngletUtilisateursConnectes, [](TEntiteAdministrable* AEntite) {
    return TRef<IInstanciateurFrameAS>(NouveauRef<TInstanciateurUtilisateurConnectesAS>(AEntite));
  });
  AFabriques.Enregistrer(COngletParametresConnexion, [](TEntiteAdministrable* AEntite) {
    return TRef<IInstanciateurFrameAS>(NouveauRef<TInstanciateurFrameParametresConnexionRelais>(AEntite));
  });
  AFabriques.Enregistrer(COngletJournalAdmin, [](TEntiteAdministrable* AEntite) {
    return TRef<IInstanciateurFrameAS>(NouveauRef<TInstanciateurJournalDesEvenements>(AEntite));
  });
  // The other journals (the server's e-mail sending) show in the same dialog.
  CreateurDialogueJournal() = [](TComponent* AOwner, const String& ATitre, ISourceJournalEvenements* ASource,
                                 std::vector<String> ACategories) {
    return CreerDialogueJournalEvenements(AOwner, ATitre, ASource, std::move(ACategories));
  };
}
