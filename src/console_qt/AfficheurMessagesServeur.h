// The display of a server's messages: the short messages a server sends its
// consoles (title, text, date, plain or HTML) wait in the server's queue
// (TGestionASMessages, servers/ExtensionsServeurAdministre.h) until the server
// is the one the main window shows; then each pops up as an information box
// with a single close button that closes itself after 10 seconds.
//
// One display per server entity, registered among the entity's extensions and
// subscribed to its refresher; the main window gives one to each server it
// shows. Messages read while the main window is minimised are dropped; none is
// shown while a blocking wait (a remote call with its wait window) runs. Text
// is plain unless the server marked it HTML.
//
// GUI thread only; showing a box runs the event loop, so a refresh that comes
// meanwhile does not show the next message inside the first (EnCours).
#pragma once

#include <functional>

#include "application/ServiceOrvikActualisation.h"
#include "servers/ExtensionsServeurAdministre.h"

class TEntiteAdministrable;

inline constexpr int32_t CDelaiMessagesServeur = 10000;  // ms

class TAfficheurMessagesServeurAS : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TAfficheurMessagesServeurAS(TEntiteAdministrable* AEntite);
  // The entity's display, made and registered when it has none.
  static TAfficheurMessagesServeurAS* Pour(TEntiteAdministrable* AEntite);

  void Actualiser() override;
  bool LireMessageSuivant(TypeMessagesServeur& AMessage);
  void AfficherMessages();

  // Whether the main window is minimised (by default, what the application's platform object says).
  std::function<bool()> FenetreReduite;
  bool EnCours = false;

 private:
  TEntiteAdministrable* FEntite;  // not owned: the entity owns its display
};
