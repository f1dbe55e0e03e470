// The relay's screens of this library as the console registers them, by tab
// identifier: the data-server choice ("CHOIXSERVEUR": data servers of the
// console's product, four version numbers compared) and the remote
// administration ("ADMINISTRATIONDISTANCE"). The console's display engine
// gives a tab its factory from what is registered here (the application
// object calls EnregistrerEcransDecouverte with its registration function).
//
// GUI thread only.
#pragma once

#include <functional>

#include "base/Chaine.h"
#include "servers/OngletsAS.h"

using TypeFabriqueEcranAS = std::function<TRef<IInstanciateurFrameAS>(TEntiteAdministrable* AEntite)>;
using TypeEnregistrementEcranAS = std::function<void(StringView AIdentifiant, TypeFabriqueEcranAS AFabrique)>;

void EnregistrerEcransDecouverte(const TypeEnregistrementEcranAS& AEnregistrer);
