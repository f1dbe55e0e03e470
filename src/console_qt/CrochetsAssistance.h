// Where the assistance screens plug into the console's frame, declared at
// start-up by the assistance library above this one: the provider of the
// assistance actions for an entity's banner, and the "Assistance" button the
// main window puts in its top bar for the active entity's provider. Without
// them no provider is made and no button is shown.
#pragma once

#include <functional>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "base/TypesDessin.h"

class TEntiteAdministrable;
class TControl;
class TWinControl;

struct TypeCrochetsAssistanceConsole {
  // The provider for an entity (ARelais: a relay's banner, with the footer; else the remote-servers list).
  std::function<TRef<IInterface>(TEntiteAdministrable* AEntite, const String& ANomImageEntete, bool ARelais)>
      FournisseurActions;
  // The button for a provider, owned and parented by AParent.
  std::function<TControl*(TWinControl* AParent, IInterface* AFournisseur, TColor ACouleur)> CreerBouton;
};

void DeclarerCrochetsAssistanceConsole(TypeCrochetsAssistanceConsole ACrochets);
const TypeCrochetsAssistanceConsole& CrochetsAssistanceConsole();
