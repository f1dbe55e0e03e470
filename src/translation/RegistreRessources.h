// The registry of the program's resource strings, written at build time from
// the sources (tools/orvik_registre_ressources.py): for each declaration
// `inline constexpr TChaineRessource SNom{u"texte"};` of a unit, its key (the
// unit's file name without extension, "_RS_" and the declaration's name, as in
// "CouleursControles_RS_SJeuMure") and its French text, in key order. The
// translation dictionary binds each resource string to its key through it.
#pragma once

#include <cstddef>
#include <span>

struct TypeEntreeRegistreRessources {
  const char16_t* Cle;
  const char16_t* Texte;
};

extern const TypeEntreeRegistreRessources CRegistreRessources[];
extern const size_t CNombreRessources;

inline std::span<const TypeEntreeRegistreRessources> RegistreRessources() {
  return {CRegistreRessources, CNombreRessources};
}
