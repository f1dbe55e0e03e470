// The main window's own entries of the internal-use menu ("MenuOrvik", shown
// only where devtools_qt/MenuOrvik.h allows it): the console's options in the
// options editor ("Options dynamiques", modeless, applied at once), the active
// server's dynamic options, the folder of the local server's debug options,
// then a separator, the test exception that tries the error report and the
// active server's own test exception.
// GUI thread only.
#pragma once

#include <functional>

#include "base/Chaine.h"
#include "base/Interfaces.h"

class TMenuItem;
class TEntiteAdministrable;
struct IGestionServeursAdministres;

struct TypeCommandesMenuOrvik {
  // The entity the window shows now (nil when none).
  std::function<TEntiteAdministrable*()> EntiteActive;
  // The manager of the servers (its compatible local server executable).
  TRef<IGestionServeursAdministres> GestionServeurs;
};

// Opens a folder in the file manager (OuvrirDansExplorateur when unset; tests replace it).
inline std::function<void(const String& ADossier)> OuvrirDossierMenuOrvik;

// Appends the entries to the menu item: "Options debug AdminServeur", "Options debug Serveur",
// "Explorer Options debug Serveur", a separator, "Déclencher une exception", "Déclencher une exception
// sur le service" (enabled while an entity is active).
void AjouterEntreesMenuOrvik(TMenuItem* AMenu, const TypeCommandesMenuOrvik& ACommandes);
// The two entries about a local server show only when the console administers local servers.
void AfficherEntreesServeurLocalMenuOrvik(TMenuItem* AMenu, bool AVisibles);
