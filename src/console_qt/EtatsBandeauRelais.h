// What the relay's banner shows for each detailed state of the relay (0 to 5,
// servers/GestionServeurAdministreRelais.h): the state's caption, the command
// its button carries, whether the connection gauge shows, whether the open
// database's name shows, and the tab chosen when the relay enters the state.
// One table, read by the banner and by its tests.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"

inline constexpr TChaineRessource SRelaisEteint{u"Relais éteint"};
inline constexpr TChaineRessource SRelaisDeconnecte{u"Relais déconnecté"};
inline constexpr TChaineRessource SRelaisArrete{u"Relais arrêté"};
inline constexpr TChaineRessource SRelaisEnService{u"Relais en service"};
inline constexpr TChaineRessource SConnexionEnCours{u"Connexion en cours ..."};
inline constexpr TChaineRessource SServeurInaccessible{u"Serveur inaccessible"};
// Connected while the console is locked: the relay's state is read only once logged in.
inline constexpr TChaineRessource SConsoleVerrouillee{u"Console verrouillée"};

// The relay's commands, by role.
enum class TypeActionBandeauRelais : uint8_t { abrServiceWindows, abrConnexion, abrMiseEnService };
using enum TypeActionBandeauRelais;

struct TypeEtatBandeauRelais {
  const TChaineRessource* LibelleEtat;
  TypeActionBandeauRelais Action;
  bool Jauge;
  bool NomBase;
  // The tab chosen on a change to this state; empty: none.
  StringView Onglet;
};

// The row of a state; a value outside 0..5 reads as 0.
const TypeEtatBandeauRelais& EtatBandeauRelais(uint8_t AEtat);

// The text beside the gauge in state 2: connecting while the connection is active, else unreachable.
String LibelleConnexionBandeauRelais(bool AConnexionActive);
