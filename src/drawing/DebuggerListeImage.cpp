#include "DebuggerListeImage.h"

#include "base/Exceptions.h"

namespace {

TypeTraceurImages& Traceur() {
  static TypeTraceurImages LTraceur;
  return LTraceur;
}

void Tracer(TypeDebugImage AGenre, StringView ATexte) noexcept {
  try {
    if (Traceur()) Traceur()(AGenre, ATexte);
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
}

}  // namespace

void DefinirTraceurImages(TypeTraceurImages ATraceur) { Traceur() = std::move(ATraceur); }

void TDebuggerListeImage::TraceImgRessource(StringView ANomRessource) noexcept {
  Tracer(TypeDebugImage::dtPng, ANomRessource);
}
void TDebuggerListeImage::TraceTessFontChar(StringView ACaracteres) noexcept {
  Tracer(TypeDebugImage::dtTessFont, ACaracteres);
}
void TDebuggerListeImage::TraceTexteBrut(StringView ATexte) noexcept { Tracer(TypeDebugImage::dtTexteBrut, ATexte); }
