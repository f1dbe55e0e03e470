// The tabs of an administered entity: display objects (application/ObjetsAffichage.h)
// bound to the entity and to the factory of their screen.
//
// IInstanciateurFrameAS is the factory of one console screen: each display
// asks it for a new frame, owned by the main window, which parents, sizes and
// frees it; a factory keeps no reference to the frames it made. The entity
// builds its tabs once (TOngletAS, with their identifier, caption and image
// name) and leaves their factories nil: the console's screens give them
// (console_qt/FabriquesEcrans.h), so that this library knows no widget.
//
// A tab asks its entity to log in before the user enters it: a selection by
// the user runs the entity's unlock (true at once when it is not locked), a
// selection by the program is always allowed.
//
// GUI thread only.
#pragma once

#include <functional>

#include "application/ObjetsAffichage.h"
#include "base/Interfaces.h"
#include "base/ObjetInterfacable.h"

class TComponent;
class TControl;
class TEntiteAdministrable;

struct IInstanciateurFrameAS : IInterface {
  ORVIK_INTERFACE(IInstanciateurFrameAS, IInterface, "{E5BA6A0D-FAAA-4ACC-86B6-2A635DC0B12F}")
  // A new frame of the screen, owned by AOwner.
  virtual TControl* InstancierFrame(TComponent* AOwner) = 0;
};

// A display object of an entity, with the factory of its screen (nil: a tab without a screen).
class TAffichageAS : public TObjetAffichage {
 public:
  TAffichageAS(StringView AIdentifiant, TEntiteAdministrable* AEntite);
  TRef<IInstanciateurFrameAS> Instanciateur;
  TEntiteAdministrable* GetEntite() const { return FEntite; }

 private:
  TEntiteAdministrable* FEntite;  // not owned: the entity owns its tabs
};

// A tab of the main window's strip: a display object with an empty child collection and the
// name of its picture (a strip of three states side by side: normal, disabled, active).
class TOngletAS : public TAffichageAS {
 public:
  TOngletAS(StringView AIdentifiant, TEntiteAdministrable* AEntite);
  // The picture's resource name; empty: none.
  void ChargerImages(StringView ANomRessource) { FNomImage = ANomRessource; }
  const String& GetNomImage() const { return FNomImage; }

 private:
  String FNomImage;
};

// The tabs of an entity: TOngletAS objects in order.
class TCollectionOngletsAS : public TCollectionAffichage {
 public:
  // A tab; ADisponibilite (nil: always) tells at each update whether it is enabled.
  TOngletAS* AjouterOnglet(TEntiteAdministrable* AEntite, StringView AIdentifiant, StringView ALibelle,
                           StringView ANomImage, std::function<bool()> ADisponibilite = {});
  TOngletAS* Onglet(StringView AIdentifiant) const { return dynamic_cast<TOngletAS*>(GetItemFromID(AIdentifiant)); }
};
