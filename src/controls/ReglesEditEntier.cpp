/*
 * Decides keystroke by keystroke whether a character may enter an integer edit, by working out the
 * text it would give and testing that text. ToucheAcceptee first asks CaractereAutorise about the
 * character itself, then InsertionValide about the result built by TexteApresFrappe. Nothing here
 * changes the edit, and the selection always comes in as a start and a length counted in
 * characters.
 */
#include "ReglesEditEntier.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

bool EstChiffreEntier(char16_t C) { return C >= u'0' && C <= u'9'; }

String SansSelection(StringView ATexte, int32_t ASelStart, int32_t ASelLength) {
  // Both ends are clamped, since erase throws when its start is past the end: a negative start
  // counts as 0, and a length running past the text stops at its end.
  const size_t LDebut = std::min(static_cast<size_t>(std::max(0, ASelStart)), ATexte.size());
  const size_t LLongueur = std::min(static_cast<size_t>(std::max(0, ASelLength)), ATexte.size() - LDebut);
  String L(ATexte);
  L.erase(LDebut, LLongueur);
  return L;
}

}  // namespace

bool TexteVersEntier(StringView ATexte, int32_t& AValeur) {
  std::string L;
  for (char16_t C : ATexte) {
    // This test must come before the narrowing cast: U+0131 cut to one byte would become the digit
    // 1.
    if (!EstChiffreEntier(C) && C != u'-') return false;
    L.push_back(static_cast<char>(C));
  }
  if (L.empty()) return false;
  const char* LFin = L.data() + L.size();
  int32_t V = 0;
  auto [p, e] = std::from_chars(L.data(), LFin, V);
  // from_chars stops at the first character it can't use, so "1-2" would read as 1 without the end
  // test. AValeur keeps its old value on failure.
  if (e != std::errc() || p != LFin) return false;
  AValeur = V;
  return true;
}

String TexteApresFrappe(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) {
  String L = SansSelection(ATexte, ASelStart, ASelLength);
  L.insert(std::min(static_cast<size_t>(std::max(0, ASelStart)), L.size()), 1, C);
  return L;
}

void TReglesEditEntier::SetBornes(bool AAutoriserNegatif, int32_t AMin, int32_t AMax) {
  AutoriserNegatif = AAutoriserNegatif;
  Min = AMin;
  Max = AMax;
  // Equal bounds mean no bounds, so 0 and 0 leave the minus sign as the caller asked.
  if (AMin >= 0 && AMin != AMax) AutoriserNegatif = false;
}

bool TReglesEditEntier::CaractereAutorise(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) const {
  if (EstChiffreEntier(C)) return true;
  if (C != u'-' || !AutoriserNegatif) return false;
  return SansSelection(ATexte, ASelStart, ASelLength).find(u'-') == String::npos;
}

bool TReglesEditEntier::SigneMoinsValide(StringView S) {
  const size_t p = S.find(u'-');
  if (p == StringView::npos) return true;
  return p == 0 && S.find(u'-', 1) == StringView::npos;
}

bool TReglesEditEntier::CaracteresValides(StringView S) {
  if (S.empty()) return false;
  for (char16_t C : S)
    if (!EstChiffreEntier(C) && C != u'-') return false;
  return SigneMoinsValide(S);
}

bool TReglesEditEntier::LongueurValide(StringView S) const {
  int32_t V = 0;
  // A text that isn't a number yet, such as a lone "-", passes so that typing can go on.
  if (!AvecBornes() || !CaracteresValides(S) || !TexteVersEntier(S, V)) return true;
  int32_t LReference = Max;
  // The sign typed picks the bound: with -5 and 100, "50" may have three characters, as "100",
  // while "-4" may have two, as "-5". Only the length counts here, so "999" also passes.
  if (Min < 0) LReference = (Max > 0 && V >= 0) ? Max : Min;
  return S.size() <= std::to_string(LReference).size();
}

bool TReglesEditEntier::InsertionValide(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) const {
  const String L = TexteApresFrappe(C, ATexte, ASelStart, ASelLength);
  return SigneMoinsValide(L) && LongueurValide(L);
}

bool TReglesEditEntier::ToucheAcceptee(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) const {
  if (C == 8) return true;
  // Typing "-" at the end of "12" passes the first test, as the text has no sign yet, and fails
  // the second, as "12-" has it out of place.
  return CaractereAutorise(C, ATexte, ASelStart, ASelLength) && InsertionValide(C, ATexte, ASelStart, ASelLength);
}
