// `Format`: our message formatting, placeholder for placeholder.
//
// A placeholder is  "%" [index ":"] ["-"] [width] ["." precision] type
//   index      argument number (from 0); later placeholders without index go on from it
//   "-"        left-justify within the width
//   width      minimum length, padded with spaces; "*" takes it from the next argument
//   precision  d/u/x: minimum digit count, zero-padded; s: maximum length;
//              e/g: significant digits (default 15); f/n/m: decimals (default 2)
//   type       d signed decimal, u unsigned decimal, x upper-case hexadecimal,
//              s text or character, f fixed, e scientific, g general, n fixed with
//              thousands, m money, p pointer; "%%" is a percent sign
//
// A 32-bit signed argument prints in hexadecimal as its unsigned 32 bits, so
// "0x%0:.8x" of -1073741819 is "0xC0000005". A placeholder whose type does not
// fit its argument, or an argument that is missing, raises EConvertError.
//
// Two paths:
// - A literal pattern is checked at compile time against the types of its
//   arguments, given without braces: a placeholder without an argument, or
//   whose type does not fit its argument, does not compile.
//     Format(u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", code, texte, u"CreateFile")
//   A literal with a braced list does not compile.
// - A pattern known at run time (a resource string loaded by ChargerRessource,
//   a pattern built by the program) takes a braced list and is checked as it is
//   formatted:
//     Format(ChargerRessource(SErreurInterne), {code, texte, u"CreateFile"})
// Both paths read patterns with one parser (format_detail::LireElement).
#pragma once

#ifndef ORVIK_FORMAT_STRICT
#define ORVIK_FORMAT_STRICT 1
#endif

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "Chaine.h"

struct TFormatSettings;

// One argument of Format; built implicitly from the usual value types.
struct TVarRec {
  enum class TypeVar : uint8_t { Integer, Int64, UInt64, Extended, Texte, Caractere, Booleen, Pointeur };

  TypeVar VType;
  union {
    int32_t VInteger;
    int64_t VInt64;
    uint64_t VUInt64;
    double VExtended;
    char16_t VChar;
    bool VBoolean;
    const void* VPointer;
  };
  StringView VString;

  TVarRec(int AValeur) : VType(TypeVar::Integer), VInteger(AValeur) {}
  TVarRec(unsigned AValeur) : VType(TypeVar::Int64), VInt64(AValeur) {}
  TVarRec(long AValeur) : VType(TypeVar::Int64), VInt64(AValeur) {}
  TVarRec(long long AValeur) : VType(TypeVar::Int64), VInt64(AValeur) {}
  TVarRec(unsigned long AValeur) : VType(TypeVar::UInt64), VUInt64(AValeur) {}
  TVarRec(unsigned long long AValeur) : VType(TypeVar::UInt64), VUInt64(AValeur) {}
  TVarRec(double AValeur) : VType(TypeVar::Extended), VExtended(AValeur) {}
  TVarRec(char16_t AValeur) : VType(TypeVar::Caractere), VChar(AValeur) {}
  TVarRec(bool AValeur) : VType(TypeVar::Booleen), VBoolean(AValeur) {}
  TVarRec(const String& AValeur) : VType(TypeVar::Texte), VInt64(0), VString(AValeur) {}
  TVarRec(StringView AValeur) : VType(TypeVar::Texte), VInt64(0), VString(AValeur) {}
  TVarRec(const char16_t* AValeur) : VType(TypeVar::Texte), VInt64(0), VString(AValeur ? AValeur : u"") {}
  TVarRec(const void* AValeur) : VType(TypeVar::Pointeur), VPointer(AValeur) {}
  // Narrow text must be converted explicitly (Utf8VersChaine) so its encoding is stated.
  TVarRec(const char*) = delete;
};

namespace format_detail {
using TypeVar = TVarRec::TypeVar;

// The kind of TVarRec an argument of type A becomes: the same overloads as
// TVarRec's constructors (a test checks that both agree).
template <TypeVar V>
using TGenre = std::integral_constant<TypeVar, V>;
TGenre<TypeVar::Integer> GenreDe(int);
TGenre<TypeVar::Int64> GenreDe(unsigned);
TGenre<TypeVar::Int64> GenreDe(long);
TGenre<TypeVar::Int64> GenreDe(long long);
TGenre<TypeVar::UInt64> GenreDe(unsigned long);
TGenre<TypeVar::UInt64> GenreDe(unsigned long long);
TGenre<TypeVar::Extended> GenreDe(double);
TGenre<TypeVar::Caractere> GenreDe(char16_t);
TGenre<TypeVar::Booleen> GenreDe(bool);
TGenre<TypeVar::Texte> GenreDe(const String&);
TGenre<TypeVar::Texte> GenreDe(StringView);
TGenre<TypeVar::Texte> GenreDe(const char16_t*);
TGenre<TypeVar::Pointeur> GenreDe(const void*);
void GenreDe(const char*) = delete;
template <class A>
inline constexpr TypeVar GenreArgument = decltype(GenreDe(std::declval<const A&>()))::value;

// A number of a placeholder: absent, given, or "*" (taken from the next argument).
enum class TSorteNombre : uint8_t { Absent, Valeur, Etoile };
struct TNombreFormat {
  TSorteNombre Sorte = TSorteNombre::Absent;
  int Valeur = 0;
};

// One element of a pattern: text copied as it is, "%%", or a placeholder
// [index ":"] ["-"] [width] ["." precision] type.
enum class TSorteElement : uint8_t { Texte, Pourcent, Champ, Erreur };
struct TElementFormat {
  TSorteElement Sorte = TSorteElement::Texte;
  StringView Texte;       // Texte
  TNombreFormat Premier;  // the index when DeuxPoints, else the width
  bool DeuxPoints = false;
  bool Gauche = false;
  TNombreFormat Largeur;  // read only after an index (else Premier is the width)
  TNombreFormat Precision;
  char16_t Type = 0;  // lower case: d u x p s f e g n m
};

constexpr bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

constexpr TNombreFormat LireNombre(StringView AFormat, size_t& APos) {
  TNombreFormat r;
  if (APos < AFormat.size() && AFormat[APos] == u'*') {
    ++APos;
    r.Sorte = TSorteNombre::Etoile;
    return r;
  }
  if (APos >= AFormat.size() || !EstChiffre(AFormat[APos])) return r;
  r.Sorte = TSorteNombre::Valeur;
  while (APos < AFormat.size() && EstChiffre(AFormat[APos])) {
    if (r.Valeur < 100000) r.Valeur = r.Valeur * 10 + (AFormat[APos] - u'0');
    ++APos;
  }
  return r;
}

// Reads the element at APos and moves past it; false at the end of the pattern.
constexpr bool LireElement(StringView AFormat, size_t& APos, TElementFormat& AElement) {
  const size_t n = AFormat.size();
  if (APos >= n) return false;
  AElement = TElementFormat{};
  if (AFormat[APos] != u'%') {
    size_t LFin = APos;
    while (LFin < n && AFormat[LFin] != u'%') ++LFin;
    AElement.Texte = AFormat.substr(APos, LFin - APos);
    APos = LFin;
    return true;
  }
  size_t i = APos + 1;
  AElement.Sorte = TSorteElement::Erreur;
  APos = n;  // an error ends the pattern
  if (i >= n) return true;
  if (AFormat[i] == u'%') {
    AElement.Sorte = TSorteElement::Pourcent;
    APos = i + 1;
    return true;
  }
  AElement.Premier = LireNombre(AFormat, i);
  if (AElement.Premier.Sorte != TSorteNombre::Absent && i < n && AFormat[i] == u':') {
    AElement.DeuxPoints = true;
    ++i;
  }
  if (i < n && AFormat[i] == u'-') {
    AElement.Gauche = true;
    ++i;
  }
  if (AElement.DeuxPoints || AElement.Premier.Sorte == TSorteNombre::Absent) AElement.Largeur = LireNombre(AFormat, i);
  if (i < n && AFormat[i] == u'.') {
    ++i;
    AElement.Precision = LireNombre(AFormat, i);
    if (AElement.Precision.Sorte == TSorteNombre::Absent) AElement.Precision = {TSorteNombre::Valeur, 0};
  }
  if (i >= n) return true;
  char16_t LType = AFormat[i++];
  if (LType >= u'A' && LType <= u'Z') LType = static_cast<char16_t>(LType + 32);
  switch (LType) {
    case u'd':
    case u'u':
    case u'x':
    case u'p':
    case u's':
    case u'f':
    case u'e':
    case u'g':
    case u'n':
    case u'm':
      break;
    default:
      return true;
  }
  AElement.Type = LType;
  AElement.Sorte = TSorteElement::Champ;
  APos = i;
  return true;
}

// Whether an argument of kind AGenre fits placeholder type AType.
constexpr bool GenreConvient(char16_t AType, TypeVar AGenre) {
  const bool LEntier = AGenre == TypeVar::Integer || AGenre == TypeVar::Int64 || AGenre == TypeVar::UInt64;
  switch (AType) {
    case u'd':
    case u'u':
    case u'x':
      return LEntier;
    case u'p':
      return AGenre == TypeVar::Pointeur;
    case u's':
      return AGenre == TypeVar::Texte || AGenre == TypeVar::Caractere;
    default:
      return LEntier || AGenre == TypeVar::Extended;  // f e g n m
  }
}

// The check Format makes while formatting, made on the kinds of the arguments
// alone: every placeholder has an argument that fits it (a "*" takes an integer;
// an index given as "*" cannot be followed, and is refused).
constexpr bool MotifValide(StringView AFormat, const TypeVar* AGenres, size_t ANombre) {
  size_t LPos = 0, LSuivant = 0;
  TElementFormat e;
  auto LEntier = [&](size_t AIndex) {
    return AIndex < ANombre && (AGenres[AIndex] == TypeVar::Integer || AGenres[AIndex] == TypeVar::Int64);
  };
  while (LireElement(AFormat, LPos, e)) {
    if (e.Sorte == TSorteElement::Erreur) return false;
    if (e.Sorte != TSorteElement::Champ) continue;
    if (e.Premier.Sorte == TSorteNombre::Etoile) {
      if (e.DeuxPoints || !LEntier(LSuivant++)) return false;
    }
    if (e.DeuxPoints) LSuivant = static_cast<size_t>(e.Premier.Valeur);
    if (e.Largeur.Sorte == TSorteNombre::Etoile && !LEntier(LSuivant++)) return false;
    if (e.Precision.Sorte == TSorteNombre::Etoile && !LEntier(LSuivant++)) return false;
    if (LSuivant >= ANombre || !GenreConvient(e.Type, AGenres[LSuivant])) return false;
    ++LSuivant;
  }
  return true;
}

// Not constexpr: reached only when a literal pattern does not fit its
// arguments, where it stops the compilation with its name in the message.
void MotifDeFormatIncompatibleAvecSesArguments();
}  // namespace format_detail

// A literal pattern checked at compile time against the argument types A.
template <class... A>
class TFormatVerifie {
 public:
  template <size_t N>
  consteval TFormatVerifie(const char16_t (&AMotif)[N]) : FMotif(AMotif, N - 1) {
    const format_detail::TypeVar LGenres[] = {format_detail::GenreArgument<A>..., format_detail::TypeVar::Integer};
    if (!format_detail::MotifValide(FMotif, LGenres, sizeof...(A)))
      format_detail::MotifDeFormatIncompatibleAvecSesArguments();
  }
  constexpr StringView Motif() const { return FMotif; }

 private:
  StringView FMotif;
};

// Run-time path: a pattern known at run time and a braced list of arguments.
String Format(StringView AFormat, std::initializer_list<TVarRec> AArgs);
String Format(StringView AFormat, std::initializer_list<TVarRec> AArgs, const TFormatSettings& AReglages);
// The same over an argument array (for callers that build the list at run time).
String FormatTableau(StringView AFormat, const TVarRec* AArgs, size_t ANombre, const TFormatSettings& AReglages);
String FormatTableau(StringView AFormat, const TVarRec* AArgs, size_t ANombre);

// Checked path: a literal pattern and its arguments without braces.
template <class... A>
String Format(TFormatVerifie<std::type_identity_t<A>...> AFormat, const A&... AArgs) {
  const TVarRec LArgs[] = {TVarRec(AArgs)..., TVarRec(0)};
  return FormatTableau(AFormat.Motif(), LArgs, sizeof...(A));
}
template <class... A>
String Format(const TFormatSettings& AReglages, TFormatVerifie<std::type_identity_t<A>...> AFormat, const A&... AArgs) {
  const TVarRec LArgs[] = {TVarRec(AArgs)..., TVarRec(0)};
  return FormatTableau(AFormat.Motif(), LArgs, sizeof...(A), AReglages);
}

// A literal pattern with a braced list: refused, so that every literal is
// checked (a build may pass -DORVIK_FORMAT_STRICT=0 to let such a call format
// on the run-time path instead).
#if ORVIK_FORMAT_STRICT
template <size_t N>
String Format(const char16_t (&)[N], std::initializer_list<TVarRec>) {
  static_assert(N == 0,
                "Format of a literal pattern: give the arguments without braces, Format(u\"...\", a, b), "
                "so that the pattern is checked at compile time");
  return {};
}
template <size_t N>
String Format(const char16_t (&)[N], std::initializer_list<TVarRec>, const TFormatSettings&) {
  static_assert(N == 0,
                "Format of a literal pattern: give the arguments without braces, Format(reglages, "
                "u\"...\", a, b), so that the pattern is checked at compile time");
  return {};
}
#endif
