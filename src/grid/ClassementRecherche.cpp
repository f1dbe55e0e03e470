/*
 * Splits a search into words, finds them in normalized texts and ranks the items that match.
 * Texts, tags and normalized texts are parallel vectors joined by index; the normalized ones are a
 * cache that Classer rebuilds when its size differs from that of the texts. Classer marks in a
 * per-item mask the characters already taken by a word, and PlagesMasque turns such a mask into
 * ranges. PlagesOccurrences works alone, without items or scores.
 */
#include "ClassementRecherche.h"

#include <algorithm>

#include "base/TexteLocale.h"

std::vector<TObjetRecherche> TSearchResults::ToObjects() const {
  std::vector<TObjetRecherche> r;
  r.reserve(size());
  for (const TResultInfo& i : *this) r.push_back(i.FObject);
  return r;
}

std::vector<String> TSearchResults::ToStrings() const {
  std::vector<String> r;
  r.reserve(size());
  for (const TResultInfo& i : *this) r.push_back(i.FString);
  return r;
}

String NormaliserRecherche(StringView ATexte) { return SupprimerDiacritiques(MajusculesLocale(ATexte)); }

// A quote opens a quoted part only at the start of a word; elsewhere it is an ordinary character.
// An unclosed quote runs to the end of the text, and an empty pair gives no word. The text "a
// ""b"" c"d e gives two words: a "b" cd, then e.
std::vector<String> MotsRecherche(StringView ATexte) {
  std::vector<String> r;
  size_t i = 0;
  const size_t n = ATexte.size();
  while (i < n) {
    while (i < n && ATexte[i] <= u' ') ++i;
    if (i >= n) break;
    String LMot;
    if (ATexte[i] == u'"') {
      ++i;
      while (i < n) {
        if (ATexte[i] == u'"') {
          if (i + 1 < n && ATexte[i + 1] == u'"') {
            LMot += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        LMot += ATexte[i++];
      }
      // What follows the closing quote up to the next blank belongs to the word.
      while (i < n && ATexte[i] > u' ') LMot += ATexte[i++];
    } else {
      while (i < n && ATexte[i] > u' ') LMot += ATexte[i++];
    }
    if (!LMot.empty()) r.push_back(std::move(LMot));
  }
  return r;
}

// The mask 0, 1, 1, 0, 1 gives [1, 3) and [4, 5).
std::vector<std::pair<int32_t, int32_t>> PlagesMasque(const std::vector<int32_t>& AMasque) {
  std::vector<std::pair<int32_t, int32_t>> r;
  const auto n = static_cast<int32_t>(AMasque.size());
  for (int32_t i = 0; i < n;) {
    if (AMasque[size_t(i)] == 0) {
      ++i;
      continue;
    }
    int32_t j = i;
    while (j < n && AMasque[size_t(j)] != 0) ++j;
    r.emplace_back(i, j);
    i = j;
  }
  return r;
}

std::vector<std::pair<int32_t, int32_t>> PlagesOccurrences(StringView ATexte, StringView ARecherche) {
  std::vector<std::pair<int32_t, int32_t>> r;
  const String t = NormaliserRecherche(ATexte);
  for (const String& m : MotsRecherche(NormaliserRecherche(ARecherche))) {
    // Resuming one character further also finds overlapping occurrences: ANA in ANANA gives [0, 3)
    // and [2, 5), so callers must accept ranges that overlap. MotsRecherche yields no empty word,
    // which find would match at each position.
    for (size_t p = t.find(m); p != String::npos; p = t.find(m, p + 1))
      r.emplace_back(static_cast<int32_t>(p), static_cast<int32_t>(p + m.size()));
  }
  std::sort(r.begin(), r.end());
  return r;
}

void TElementsRecherche::Effacer() {
  FTextes.clear();
  FObjets.clear();
  FElementsNormalises.clear();
}

void TElementsRecherche::Ajouter(StringView ATexte, TObjetRecherche AObjet) {
  FTextes.emplace_back(ATexte);
  FObjets.push_back(AObjet);
  // Emptying the cache makes its size differ from that of the texts, which is what triggers
  // Normaliser in Classer.
  FElementsNormalises.clear();
}

void TElementsRecherche::Normaliser() {
  FElementsNormalises.clear();
  FElementsNormalises.reserve(FTextes.size());
  for (const String& t : FTextes) FElementsNormalises.push_back(NormaliserRecherche(t));
}

namespace {

// Whether the characters [p, p + n) are all still unmatched.
bool Libre(const std::vector<int32_t>& AMasque, size_t p, size_t n) {
  for (size_t k = p; k < p + n && k < AMasque.size(); ++k)
    if (AMasque[k] != 0) return false;
  return true;
}

void Marquer(std::vector<int32_t>& AMasque, size_t p, size_t n) {
  for (size_t k = p; k < p + n && k < AMasque.size(); ++k) AMasque[k] = 1;
}

}  // namespace

TSearchResults TElementsRecherche::Classer(StringView ARecherche, TypeSearchDepth AProfondeur, int32_t AMaxResults) {
  TSearchResults r;
  if (AProfondeur == sdCustom) return r;
  if (FElementsNormalises.size() != FTextes.size()) Normaliser();
  const String Q = NormaliserRecherche(ARecherche);
  const std::vector<String> LMots = MotsRecherche(Q);
  if (LMots.empty()) return r;
  String LJoints;
  for (const String& m : LMots) AjouterAvecSeparateur(LJoints, m, u" ");

  // First pass: equal, then contains the words joined by single blanks.
  std::vector<bool> LTrouve(FTextes.size(), false);
  for (size_t i = 0; i < FTextes.size(); ++i) {
    const String& I = FElementsNormalises[i];
    TResultInfo LRes;
    if (I == Q) {
      LRes.FMatchType = mtPerfect;
      LRes.FWordMask.assign(I.size(), 1);
      LRes.FMatchLevel = FTextes[i] == Q ? 100 : 99;
    } else {
      const size_t p = I.find(LJoints);
      if (p == String::npos) continue;
      LRes.FMatchType = mtMediumPos;
      LRes.FWordMask.assign(I.size(), 0);
      Marquer(LRes.FWordMask, p, Q.size());
      LRes.FMatchLevel = 50 - static_cast<int32_t>(p + 1);
    }
    // An occurrence at index 48 still scores 1. From index 49 the item is dropped here without
    // being marked in LTrouve, so the second pass, if it runs, can still take it.
    if (LRes.FMatchLevel <= 0) continue;
    LRes.FObject = FObjets[i];
    LRes.FString = FTextes[i];
    r.push_back(std::move(LRes));
    LTrouve[i] = true;
  }

  // Second pass: word after word.
  if (static_cast<int32_t>(r.size()) < AMaxResults && AProfondeur != sdExactContains) {
    std::vector<int32_t> LMasque;
    for (size_t i = 0; i < FTextes.size(); ++i) {
      if (LTrouve[i]) continue;
      const String& I = FElementsNormalises[i];
      LMasque.assign(I.size(), 0);
      int64_t LSomme = 0;
      bool LDesordre = false, LCorrespond = true;
      size_t LDebut = 0;
      for (size_t j = 0; j < LMots.size() && LCorrespond; ++j) {
        const String& W = LMots[j];
        // Once one word is out of order, the later ones skip the forward search and go straight to
        // the search on free characters.
        size_t p = LDesordre ? String::npos : I.find(W, LDebut);
        if (p == String::npos) {
          // The first word is searched from index 0, so failing there means that it is nowhere in
          // the item.
          if (j == 0 || AProfondeur == sdPosDependant) {
            LCorrespond = false;
            break;
          }
          // A word typed twice needs two separate places, since the characters taken by the first
          // are no longer free.
          p = I.find(W);
          while (p != String::npos && !Libre(LMasque, p, W.size())) p = I.find(W, p + 1);
          if (p == String::npos) {
            LCorrespond = false;
            break;
          }
          LDesordre = true;
        }
        Marquer(LMasque, p, W.size());
        LSomme += static_cast<int64_t>(p + 1);
        // Skips the character after the word as well, so the next word cannot start right against
        // this one.
        LDebut = p + W.size() + 1;
      }
      if (!LCorrespond) continue;
      // For MARTIN DUPONT, the search MAR DUP finds positions 1 and 8 and scores -9; DUPONT MARTIN
      // finds 8, then 1 out of order, and scores -59.
      const int64_t LScore = LDesordre ? -50 - LSomme : -LSomme;
      if (LScore == 0) continue;
      TResultInfo LRes;
      LRes.FObject = FObjets[i];
      LRes.FString = FTextes[i];
      LRes.FMatchLevel = static_cast<int32_t>(std::max<int64_t>(LScore, INT32_MIN));
      LRes.FMatchType = mtLow;
      LRes.FWordMask = LMasque;
      r.push_back(std::move(LRes));
    }
  }

  // The score bands do not meet: 99 or 100 for equal items, 1 to 49 for contained words, negative
  // for the second pass. Items with the same score and text come in no set order.
  std::sort(r.begin(), r.end(), [](const TResultInfo& a, const TResultInfo& b) {
    if (a.FMatchLevel != b.FMatchLevel) return a.FMatchLevel > b.FMatchLevel;
    return a.FString < b.FString;
  });
  return r;
}
