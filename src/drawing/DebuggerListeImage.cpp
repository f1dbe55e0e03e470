/*
 * Sends each drawing report to two independent outputs: the per-kind record, kept while the option
 * is set, and the installed recorder, if there is one. The three public trace methods differ only
 * in the kind they pass to Tracer.
 */
#include "DebuggerListeImage.h"

#include <array>
#include <utility>

#include "base/Exceptions.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"

namespace {

TypeTraceurImages& Traceur() {
  static TypeTraceurImages LTraceur;
  return LTraceur;
}

std::array<std::set<String>, 3>& Enregistrement() {
  static std::array<std::set<String>, 3> LEnregistrement;
  return LEnregistrement;
}

// The empty and U+0000 filter guards the record only; the recorder receives those values too.
// Exceptions are caught here because one leaving a noexcept function would end the program.
void Tracer(TypeDebugImage AGenre, StringView ATexte) noexcept {
  try {
    if (OptionsLibrairies().EspionStructureOrvik && !ATexte.empty() && ATexte != StringView(u"\0", 1))
      Enregistrement()[static_cast<size_t>(AGenre)].emplace(ATexte);
    if (Traceur()) Traceur()(AGenre, ATexte);
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
}

}  // namespace

void TDebuggerListeImage::Reset() {
  for (auto& e : Enregistrement()) e.clear();
}

// This is the live set, not a copy: later reports add to it and Reset empties it.
const std::set<String>& TDebuggerListeImage::Valeurs(TypeDebugImage AGenre) {
  return Enregistrement()[static_cast<size_t>(AGenre)];
}

void DefinirTraceurImages(TypeTraceurImages ATraceur) { Traceur() = std::move(ATraceur); }

std::map<TypeDebugImage, std::set<String>> TracerImagesDessinees(const std::function<void()>& ADessiner) {
  std::map<TypeDebugImage, std::set<String>> LTrace;
  TypeTraceurImages LAvant =
      std::exchange(Traceur(), [&LTrace](TypeDebugImage AGenre, StringView ATexte) { LTrace[AGenre].emplace(ATexte); });
  // The recorder refers to the local LTrace, so it must be removed on every way out.
  const auto LRemettre = SurSortie([&LAvant] { Traceur() = std::move(LAvant); });
  ADessiner();
  return LTrace;
}

void TDebuggerListeImage::TraceImgRessource(StringView ANomRessource) noexcept {
  Tracer(TypeDebugImage::dtPng, ANomRessource);
}
void TDebuggerListeImage::TraceTessFontChar(StringView ACaracteres) noexcept {
  Tracer(TypeDebugImage::dtTessFont, ACaracteres);
}
void TDebuggerListeImage::TraceTexteBrut(StringView ATexte) noexcept { Tracer(TypeDebugImage::dtTexteBrut, ATexte); }
