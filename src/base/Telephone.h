// One telephone number as two digit strings, the international dialling code
// and the number: whatever separators, spaces, brackets or plus signs are
// typed, only the digits are kept, so numbers are stored and compared as
// digits and shown again through the two fixed edit masks below.
//
//   TypeTelephone LTel;
//   LTel.SetNumero(u"+33 (0)1 23 45 67 89");  // "330123456789": the last 12 digits
//   LTel.NumeroFormate();                     // "33 01 23 45 67 89"
//   LTel.SetIndicatif(u"+39");
//   LTel.IndicatifFormate();                  // "(+  39)"
#pragma once

#include <cstdint>

#include "Chaine.h"

// The number's mask: six optional pairs of digits separated by spaces, blanks leading.
inline constexpr char16_t MasqueNumeroTelephone[] = u"!99 99 99 99 99 99;0;\u2013";
// The dialling code's mask: a literal "+", a literal space and up to three digits.
inline constexpr char16_t CMasqueIndicatifTelephone[] = u"!\\+\\ 999;0; ";
inline constexpr size_t CChiffresMaxNumeroTelephone = 12;

enum class TypeGenreTelephone : uint8_t { TGTFixe, TGTMobile, TGTBureau, TGTFax };
using enum TypeGenreTelephone;

struct TypeInfoTelephone {
  String Numero;
  String Indicatif;
  TypeGenreTelephone Genre = TGTFixe;
};

// The characters 0 to 9 of the text, in order.
String ChiffresSeulement(StringView ATexte);
// A text laid into an edit mask of the mask syntax above ("!" blanks leading,
// "9" an optional digit, "0" a required one, "\" a literal, ";0" literals not in
// the text), missing characters as spaces, as the masks' formatting does.
String FormaterSelonMasque(StringView AMasque, StringView ATexte);

class TypeTelephone {
 public:
  const String& Indicatif() const { return FIndicatif; }
  // Keeps the digits, without length limit.
  void SetIndicatif(StringView ATexte) { FIndicatif = ChiffresSeulement(ATexte); }
  const String& Numero() const { return FNumero; }
  // Keeps the digits; of more than 12, the last 12.
  void SetNumero(StringView ATexte);

  // The number through its mask, trimmed; empty for an empty number.
  String NumeroFormate() const;
  // The dialling code through its mask, between brackets.
  String IndicatifFormate() const;

  friend bool operator==(const TypeTelephone&, const TypeTelephone&) = default;

 private:
  String FIndicatif;
  String FNumero;
};
