// The screen-image trace of the developer tools, as the drawing layers call it:
// images drawn by resource name, glyph-font characters and raw texts drawn.
// While the library option EspionStructureOrvik is set, each kind keeps the
// values drawn in a sorted set without duplicates (Reset empties them; an
// empty value and the single character U+0000, no glyph, are never kept);
// with the option off a report costs one test of the option. A tool may also
// record what a drawing reports, whatever the option (TracerImagesDessinees,
// or a recorder of its own installed with DefinirTraceurImages, which tests
// use). Calls never raise. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "base/Chaine.h"

enum class TypeDebugImage : uint8_t { dtPng, dtTessFont, dtTexteBrut };

using TypeTraceurImages = std::function<void(TypeDebugImage AGenre, StringView ATexte)>;

// Installs (or, with an empty function, removes) the recorder.
void DefinirTraceurImages(TypeTraceurImages ATraceur);
// What ADessiner reports drawing, by kind, without duplicates: a recorder of its own is installed while it runs
// (the one before is put back after it, also when it raises).
std::map<TypeDebugImage, std::set<String>> TracerImagesDessinees(const std::function<void()>& ADessiner);

class TDebuggerListeImage {
 public:
  // Empties the record of every kind.
  static void Reset();
  // The values recorded under a kind, sorted.
  static const std::set<String>& Valeurs(TypeDebugImage AGenre);
  static void TraceImgRessource(StringView ANomRessource) noexcept;
  static void TraceTessFontChar(StringView ACaracteres) noexcept;
  static void TraceTexteBrut(StringView ATexte) noexcept;
};
