// Resource strings: our French texts, translated when loaded.
//
//   inline constexpr TChaineRessource SErreurInterne{u"Erreur interne (%2:s, 0x%0:.8x) : %1:s"};
//   throw Exception(ChargerRessource(SErreurInterne) ...);
//
// Translation installs its loader once at start-up; until then a resource loads
// as its own text.
#pragma once

#include "Chaine.h"

struct TChaineRessource {
  const char16_t* Texte;
};

using TypeChargeurRessource = String (*)(const char16_t* ATexte);

void DefinirChargeurRessources(TypeChargeurRessource AChargeur) noexcept;
String ChargerRessource(const TChaineRessource& ARessource);
