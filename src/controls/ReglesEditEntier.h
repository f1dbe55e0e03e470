// The typing rules of the integer edit, apart from the control: which
// characters may be typed, where a minus sign may stand, and how long a text
// may grow when bounds are set (the bounds themselves are checked by the
// caller once the input ends, not while typing).
#pragma once

#include <cstdint>

#include "base/Chaine.h"

struct TReglesEditEntier {
  bool AutoriserNegatif = false;
  int32_t Min = 0;
  int32_t Max = 0;

  // The bounds count only when they differ.
  bool AvecBornes() const { return Min != Max; }
  bool DansBornes(int32_t AValeur) const { return !AvecBornes() || (Min <= AValeur && AValeur <= Max); }
  // Stores the three values; a minimum of 0 or more with real bounds forbids the minus sign.
  void SetBornes(bool AAutoriserNegatif, int32_t AMin, int32_t AMax);

  // A digit, or a minus sign when allowed and the text less the selection has none.
  bool CaractereAutorise(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) const;
  // At most one minus sign, in first place.
  static bool SigneMoinsValide(StringView S);
  // Not empty, only digits and minus signs, the minus sign well placed.
  static bool CaracteresValides(StringView S);
  // With bounds, no longer than the decimal text of the bound it heads for.
  bool LongueurValide(StringView S) const;
  // The text typing C would give (the selection replaced) keeps the sign and length rules.
  bool InsertionValide(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) const;
  // Whether a typed character is kept (Backspace always is).
  bool ToucheAcceptee(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength) const;
};

// The decimal conversion of a whole text; false for anything else (a lone sign, blanks, overflow).
bool TexteVersEntier(StringView ATexte, int32_t& AValeur);
// The text with the selection replaced by C.
String TexteApresFrappe(char16_t C, StringView ATexte, int32_t ASelStart, int32_t ASelLength);
