// The screen-image trace of the developer tools, as the drawing layers call it:
// images drawn by resource name, glyph-font characters and raw texts drawn.
// The developer tools install their recorder with DefinirTraceurImages; without
// one every call does nothing. Calls never raise.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Chaine.h"

enum class TypeDebugImage : uint8_t { dtPng, dtTessFont, dtTexteBrut };

using TypeTraceurImages = std::function<void(TypeDebugImage AGenre, StringView ATexte)>;

// Installs (or, with an empty function, removes) the recorder.
void DefinirTraceurImages(TypeTraceurImages ATraceur);

class TDebuggerListeImage {
 public:
  static void TraceImgRessource(StringView ANomRessource) noexcept;
  static void TraceTessFontChar(StringView ACaracteres) noexcept;
  static void TraceTexteBrut(StringView ATexte) noexcept;
};
