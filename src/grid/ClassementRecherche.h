// The ranking behind the smart search box: a list of items (a text and the
// owner's tag) searched as the user types, without case and diacritics, the
// words of the search in any order (by default), each result scored, typed and
// with the mask of the matched characters of its normalized text.
//
// A search runs in two passes over the items. The first finds the items equal
// to the search (mtPerfect: 100 when the stored text is already normalized,
// else 99) and those that contain its words joined by single blanks (mtMediumPos:
// 50 minus the 1-based position, kept only above 0). The second, when the first
// found fewer than the most results wanted and the depth allows it, takes each
// word in turn after the previous one; with sdPosIndependant a word missing
// after the previous one may stand anywhere on characters not matched yet
// (mtLow: minus the sum of the positions, 50 less when out of order). Results
// sort by score, higher first, then by text.
//
//   TElementsRecherche LElements;
//   LElements.Ajouter(u"Martin Dupont", 1);
//   TSearchResults r = LElements.Classer(u"dupont martin", sdPosIndependant, 8);
//
// No Qt: the box (grid_qt/RechercheIntelligente.h) draws and places; this
// ranks. GUI thread only, like the box.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Chaine.h"

// The owner's tag of an item (a row number, an index into its own records).
using TObjetRecherche = intptr_t;

enum class TMatchType : uint8_t { mtPerfect, mtMediumPos, mtLow };
using enum TMatchType;

enum class TypeSearchDepth : uint8_t { sdExactContains, sdPosDependant, sdPosIndependant, sdCustom };
using enum TypeSearchDepth;

struct TResultInfo {
  TObjetRecherche FObject = 0;
  String FString;
  int32_t FMatchLevel = 0;
  TMatchType FMatchType = mtLow;
  // One entry per character of the normalized item: 1 where a searched word matched.
  std::vector<int32_t> FWordMask;
};

class TSearchResults : public std::vector<TResultInfo> {
 public:
  std::vector<TObjetRecherche> ToObjects() const;
  std::vector<String> ToStrings() const;
};

// The text as searches compare it: upper-cased with the user's locale, then
// without its combining marks U+0300 to U+036F.
String NormaliserRecherche(StringView ATexte);
// The words of a search: parts between blanks (characters up to U+0020); a
// part between double quotes stays one word (a doubled quote inside stands for one).
std::vector<String> MotsRecherche(StringView ATexte);
// The ranges [start, end) of the runs of 1 of a mask.
std::vector<std::pair<int32_t, int32_t>> PlagesMasque(const std::vector<int32_t>& AMasque);
// The ranges [start, end) of every occurrence, in the normalized text, of every
// word of the normalized search (what a line filled without ranking highlights).
std::vector<std::pair<int32_t, int32_t>> PlagesOccurrences(StringView ATexte, StringView ARecherche);

class TElementsRecherche {
 public:
  void Effacer();
  void Ajouter(StringView ATexte, TObjetRecherche AObjet);
  // Forgets the normalized texts (the owner changed the items in place).
  void Invalider() noexcept { FElementsNormalises.clear(); }
  int32_t Nombre() const noexcept { return static_cast<int32_t>(FTextes.size()); }
  const String& Texte(int32_t AIndex) const { return FTextes.at(static_cast<size_t>(AIndex)); }
  TObjetRecherche Objet(int32_t AIndex) const { return FObjets.at(static_cast<size_t>(AIndex)); }
  // The normalized texts (upper-cased, without diacritics), rebuilt at the next search after any change of the items.
  const std::vector<String>& ElementsNormalises() const noexcept { return FElementsNormalises; }

  // Ranks the items for a search text already trimmed (sdCustom is the box's
  // own: every item unranked; it is not handled here and answers nothing).
  TSearchResults Classer(StringView ARecherche, TypeSearchDepth AProfondeur, int32_t AMaxResults);

 private:
  void Normaliser();
  std::vector<String> FTextes;
  std::vector<TObjetRecherche> FObjets;
  std::vector<String> FElementsNormalises;
};
