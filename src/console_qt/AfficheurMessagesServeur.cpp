/*
 * Empties a server's message queue into pop-up boxes. A refresh enters by Actualiser, which goes
 * on to AfficherMessages only if the server is displayed and no wait is running; otherwise the
 * queue is left untouched for a later refresh. AfficherMessages then takes messages through
 * LireMessageSuivant until none is left.
 */
#include "console_qt/AfficheurMessagesServeur.h"

#include "application/ApplicationOrvikVcl.h"
#include "base/Attente.h"
#include "base/DictionnaireExtensions.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "servers/EntiteAdministrable.h"

TAfficheurMessagesServeurAS::TAfficheurMessagesServeurAS(TEntiteAdministrable* AEntite)
    : TImplemente(true), FEntite(AEntite) {
  FenetreReduite = [] {
    TApplicationPlateforme* p = ApplicationPlateforme();
    return p != nullptr && p->FenetrePrincipaleReduite();
  };
}

TAfficheurMessagesServeurAS* TAfficheurMessagesServeurAS::Pour(TEntiteAdministrable* AEntite) {
  if (auto* a = AEntite->GetExtension<TAfficheurMessagesServeurAS>()) return a;
  TRef<TAfficheurMessagesServeurAS> a = NouveauRef<TAfficheurMessagesServeurAS>(AEntite);
  AEntite->EnregistrerExtension<TAfficheurMessagesServeurAS>(a, true, false);
  return a.Get();  // the entity keeps it
}

void TAfficheurMessagesServeurAS::Actualiser() {
  // Only while the server is the one the main window shows.
  if (FEntite->GetControleAffichage() == nullptr) return;
  // With no wait service registered, nothing is considered to be waiting and the messages are
  // shown.
  TRef<IInterface> i;
  if (TSingletonDictionnaireExtensions::TryGetNonType(IAttente::IID, i))
    if (TRef<IAttente> a = Supports<IAttente>(i.Get()); a && a->EnAttente()) return;
  AfficherMessages();
}

bool TAfficheurMessagesServeurAS::LireMessageSuivant(TypeMessagesServeur& AMessage) {
  // A server registers its queue under its own class.
  TGestionASMessages* m = FEntite->GetExtension<TGestionASMessagesServeur>();
  if (m == nullptr) m = FEntite->GetExtension<TGestionASMessages>();
  return m != nullptr && m->RetirerMessage(AMessage);
}

void TAfficheurMessagesServeurAS::AfficherMessages() {
  if (EnCours) return;
  EnCours = true;
  // Cleared on every exit: an exception from a box would otherwise leave EnCours set and silence
  // this display for good.
  const auto LFin = SurSortie([this] { EnCours = false; });
  TypeMessagesServeur m;
  while (LireMessageSuivant(m)) {
    // Asked again for each message, because the window can be minimised while a box is open.
    if (FenetreReduite && FenetreReduite()) continue;
    AfficherMessageSimpleAvecDelai(m.Message, m.Titre, CDelaiMessagesServeur, CGenreMessageInformation,
                                   CBoutonMessageFermer, true, CEmpilementSelonGenre, m.FormatHTML);
  }
}
