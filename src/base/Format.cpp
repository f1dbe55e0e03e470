/*
 * Turns a pattern and an argument array into text; the overloads here all end in one loop that
 * reads the pattern element by element. Literal runs and percent signs are copied, and a
 * placeholder takes its numbers and value from the arguments through one running index. The value
 * becomes a field according to its type letter, through helpers for digits and for fixed,
 * scientific and general notation, then is padded and appended. Calls that pass no settings share
 * one process-wide object.
 */
#include "Format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Exceptions.h"
#include "FormatSettings.h"

// Built on the first call and returned by reference, so a change made through it reaches every
// later call that passes no settings.
TFormatSettings& FormatSettings() {
  static TFormatSettings LReglages;
  return LReglages;
}

namespace {

// Quotes the whole pattern, not the failing element. Being noreturn, it lets the callers' last
// branch leave their value unset.
[[noreturn]] void ErreurFormat(StringView AFormat) {
  throw EConvertError(u"Le format '%s' est incorrect ou incompatible avec l'argument", AFormat);
}

void AjouterAscii(String& ADest, const char* ASource, size_t ALongueur) {
  for (size_t i = 0; i < ALongueur; ++i) ADest.push_back(static_cast<unsigned char>(ASource[i]));
}

// Digits of an unsigned value in base 10 or 16, at least APrecision of them.
void Chiffres(String& ADest, uint64_t AValeur, int ABase, int APrecision) {
  // Filled from the last digit to the first, then read backwards. 32 is ample: a 64-bit value has
  // at most 20 decimal digits, and the padding zeros go straight to ADest.
  char tampon[32];
  int n = 0;
  do {
    int c = static_cast<int>(AValeur % ABase);
    tampon[n++] = static_cast<char>(c < 10 ? '0' + c : 'A' + c - 10);
    AValeur /= ABase;
  } while (AValeur != 0);
  for (int i = n; i < APrecision; ++i) ADest.push_back(u'0');
  while (n > 0) ADest.push_back(static_cast<unsigned char>(tampon[--n]));
}

// Inserts the thousands separator into the integer part of a fixed text.
void Grouper(String& ATexte, size_t ADebutEntier, char16_t ASeparateur, char16_t ADecimal) {
  size_t fin = ATexte.find(ADecimal, ADebutEntier);
  if (fin == String::npos) fin = ATexte.size();
  if (fin <= ADebutEntier + 3) return;
  // Works from right to left, so an insertion never shifts the places still to come. "1234567,89"
  // has fin = 7: separators go in at 4, then at 1, giving "1 234 567,89" with a space. The break
  // stops pos, which is unsigned, from wrapping below zero.
  for (size_t pos = fin - 3; pos > ADebutEntier; pos -= 3) {
    ATexte.insert(pos, 1, ASeparateur);
    if (pos < ADebutEntier + 3) break;
  }
}

String Fixe(double AValeur, int ADecimales, const TFormatSettings& AReglages) {
  // The largest double has 309 integer digits; with sign, point and the 18 decimals the caller
  // allows at most, it still fits.
  char tampon[400];
  int n = std::snprintf(tampon, sizeof tampon, "%.*f", ADecimales, AValeur);
  String LTexte;
  AjouterAscii(LTexte, tampon, n < 0 ? 0 : static_cast<size_t>(n));
  for (auto& c : LTexte)
    if (c == u'.') c = AReglages.DecimalSeparator;
  // A small negative can round to zero: -0.001 with two decimals and a comma gives "-0,00", which
  // loses its sign.
  if (LTexte == u"-0" || (LTexte.size() > 2 && LTexte[0] == u'-' && LTexte.find_first_not_of(u"-0,.") == String::npos))
    LTexte.erase(0, 1);  // no "-0,00"
  return LTexte;
}

// "d.ddddE+ddd": APrecision significant digits, exponent of at least three digits.
String Scientifique(double AValeur, int APrecision, const TFormatSettings& AReglages) {
  if (APrecision < 1) APrecision = 1;
  if (APrecision > 18) APrecision = 18;
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%.*E", APrecision - 1, AValeur);
  String LTexte;
  const char* e = std::strchr(tampon, 'E');
  if (!e) {  // inf, nan
    AjouterAscii(LTexte, tampon, std::strlen(tampon));
    return LTexte;
  }
  AjouterAscii(LTexte, tampon, static_cast<size_t>(e - tampon));
  for (auto& c : LTexte)
    if (c == u'.') c = AReglages.DecimalSeparator;
  LTexte.push_back(u'E');
  LTexte.push_back(e[1] == '-' ? u'-' : u'+');
  // C writes at least two exponent digits, so the exponent is read back and written again with
  // three: 150000 at precision 2 goes from "1.5E+05" to "1.5E+005" when the separator is a point.
  int exposant = std::atoi(e + 2);
  Chiffres(LTexte, static_cast<uint64_t>(exposant), 10, 3);
  return LTexte;
}

// Shortest of fixed and scientific within APrecision significant digits, no trailing zeros.
String General(double AValeur, int APrecision, const TFormatSettings& AReglages) {
  // Out of range falls back to 15 here, whereas Scientifique clamps to the nearest bound.
  if (APrecision < 1 || APrecision > 18) APrecision = 15;
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%.*G", APrecision, AValeur);
  String LTexte;
  AjouterAscii(LTexte, tampon, std::strlen(tampon));
  size_t e = LTexte.find(u'E');
  if (e != String::npos) {
    // C prints "1E+20"; we print "1E20" and "1E-5".
    size_t signe = e + 1;
    if (signe < LTexte.size() && LTexte[signe] == u'+') LTexte.erase(signe, 1);
    // Leading zeros of the exponent go, but its last digit always stays.
    size_t chiffres = (signe < LTexte.size() && LTexte[signe] == u'-') ? signe + 1 : signe;
    while (chiffres + 1 < LTexte.size() && LTexte[chiffres] == u'0') LTexte.erase(chiffres, 1);
  }
  for (auto& c : LTexte)
    if (c == u'.') c = AReglages.DecimalSeparator;
  return LTexte;
}

// Bounds-checked access to the arguments; a missing one raises the format error instead of reading
// past the array.
struct TLecteurArgs {
  const TVarRec* Args;
  size_t Nombre;
  StringView Format;

  const TVarRec& At(size_t AIndex) const {
    if (AIndex >= Nombre) ErreurFormat(Format);
    return Args[AIndex];
  }
  // Serves the "*" numbers. UInt64 is refused, as in MotifValide, so both checks accept the same
  // kinds.
  int Entier(size_t AIndex) const {
    const TVarRec& a = At(AIndex);
    if (a.VType == TVarRec::TypeVar::Integer) return a.VInteger;
    if (a.VType == TVarRec::TypeVar::Int64) return static_cast<int>(a.VInt64);
    ErreurFormat(Format);
  }
};

}  // namespace

String FormatTableau(StringView AFormat, const TVarRec* AArgs, size_t ANombre, const TFormatSettings& AReglages) {
  String LResultat;
  LResultat.reserve(AFormat.size() + 16 * ANombre);
  TLecteurArgs args{AArgs, ANombre, AFormat};
  // Index of the next argument. An explicit index moves it, and later placeholders go on from
  // there: "%1:s %s" reads arguments 1 and 2.
  size_t suivant = 0;
  size_t LPos = 0;
  format_detail::TElementFormat e;
  using TSorte = format_detail::TSorteElement;
  using TNombre = format_detail::TNombreFormat;
  // Each "*" advances suivant, so the order of the calls below decides which argument is width,
  // precision or value.
  auto nombre = [&](const TNombre& ANombre) {
    return ANombre.Sorte == format_detail::TSorteNombre::Etoile ? args.Entier(suivant++) : ANombre.Valeur;
  };

  while (format_detail::LireElement(AFormat, LPos, e)) {
    if (e.Sorte == TSorte::Texte) {
      LResultat.append(e.Texte);
      continue;
    }
    if (e.Sorte == TSorte::Pourcent) {
      LResultat.push_back(u'%');
      continue;
    }
    if (e.Sorte == TSorte::Erreur) ErreurFormat(AFormat);
    // Numbers are taken in the order they stand: "*" consumes the next argument.
    int premier = e.Premier.Sorte == format_detail::TSorteNombre::Absent ? -1 : nombre(e.Premier);
    if (e.DeuxPoints) suivant = static_cast<size_t>(premier < 0 ? 0 : premier);
    // The width: the first number unless it was an index, else the one after the index or "-".
    int largeur = premier;
    // In "%5d" Premier is already the width; in "%-5d" and "%0:5d" the 5 is in Largeur.
    if (e.DeuxPoints || e.Premier.Sorte == format_detail::TSorteNombre::Absent)
      largeur = e.Largeur.Sorte == format_detail::TSorteNombre::Absent ? -1 : nombre(e.Largeur);
    const bool gauche = e.Gauche;
    // Must come after the width and before the value: "%*.*f" consumes width, precision, then the
    // number.
    const int precision = e.Precision.Sorte == format_detail::TSorteNombre::Absent ? -1 : nombre(e.Precision);
    char16_t type = e.Type;
    const TVarRec& a = args.At(suivant++);
    using T = TVarRec::TypeVar;

    String champ;
    // Each case checks the kind of its argument itself. Booleen fits no placeholder, so a bool
    // raises the error everywhere.
    switch (type) {
      case u'd':
      case u'u': {
        int64_t signe = 0;
        uint64_t absolu = 0;
        if (a.VType == T::Integer) {
          if (type == u'u')
            absolu = static_cast<uint32_t>(a.VInteger);
          else
            signe = a.VInteger;
        } else if (a.VType == T::Int64) {
          if (type == u'u')
            absolu = static_cast<uint64_t>(a.VInt64);
          else
            signe = a.VInt64;
        } else if (a.VType == T::UInt64) {
          absolu = a.VUInt64;
          // Switching to unsigned skips the sign step below, which would otherwise overwrite
          // absolu with the zero in signe.
          type = u'u';
        } else {
          ErreurFormat(AFormat);
        }
        if (type == u'd') {
          if (signe < 0) {
            champ.push_back(u'-');
            // Adding 1 before negating avoids overflow on the smallest int64_t: -(signe + 1) is
            // 2^63 - 1, and the final unsigned + 1 gives 2^63.
            absolu = static_cast<uint64_t>(-(signe + 1)) + 1;
          } else {
            absolu = static_cast<uint64_t>(signe);
          }
        }
        Chiffres(champ, absolu, 10, precision);
        break;
      }
      case u'x': {
        uint64_t v;
        if (a.VType == T::Integer)
          v = static_cast<uint32_t>(a.VInteger);
        else if (a.VType == T::Int64)
          v = static_cast<uint64_t>(a.VInt64);
        else if (a.VType == T::UInt64)
          v = a.VUInt64;
        else
          ErreurFormat(AFormat);
        Chiffres(champ, v, 16, precision);
        break;
      }
      case u'p': {
        if (a.VType != T::Pointeur) ErreurFormat(AFormat);
        // Padded to the full pointer width, 16 digits with 8-byte pointers; the placeholder's own
        // precision is not used.
        Chiffres(champ, reinterpret_cast<uintptr_t>(a.VPointer), 16, 2 * sizeof(void*));
        break;
      }
      case u's': {
        if (a.VType == T::Texte)
          champ.assign(a.VString);
        else if (a.VType == T::Caractere)
          champ.assign(1, a.VChar);
        else
          ErreurFormat(AFormat);
        // Precision only shortens: "%.3s" of "abcdef" gives "abc", while a shorter text stays as
        // it is.
        if (precision >= 0 && static_cast<size_t>(precision) < champ.size()) champ.resize(precision);
        break;
      }
      case u'f':
      case u'e':
      case u'g':
      case u'n':
      case u'm': {
        double v;
        if (a.VType == T::Extended)
          v = a.VExtended;
        else if (a.VType == T::Integer)
          v = a.VInteger;
        else if (a.VType == T::Int64)
          v = static_cast<double>(a.VInt64);
        else if (a.VType == T::UInt64)
          v = static_cast<double>(a.VUInt64);
        else
          ErreurFormat(AFormat);
        if (type == u'e') {
          champ = Scientifique(v, precision < 0 ? 15 : precision, AReglages);
        } else if (type == u'g') {
          champ = General(v, precision < 0 ? 15 : precision, AReglages);
        } else {
          // An absent or negative precision takes the default: CurrencyDecimals for money, 2 for f
          // and n.
          int dec = precision >= 0 ? precision : (type == u'm' ? AReglages.CurrencyDecimals : 2);
          champ = Fixe(v, dec > 18 ? 18 : dec, AReglages);
          // Infinity and NaN print as letters, which must not be grouped; a leading minus is kept
          // out of the count of digits.
          if (type != u'f' && std::isfinite(v))
            Grouper(champ, champ[0] == u'-' ? 1 : 0, AReglages.ThousandSeparator, AReglages.DecimalSeparator);
          if (type == u'm') {
            champ.push_back(u' ');
            champ.append(AReglages.CurrencyString);
          }
        }
        break;
      }
      default:
        ErreurFormat(AFormat);
    }
    // The width is a minimum: longer fields are not cut, and a negative "*" width adds no padding.
    if (largeur > 0 && champ.size() < static_cast<size_t>(largeur)) {
      size_t pad = static_cast<size_t>(largeur) - champ.size();
      if (gauche)
        champ.append(pad, u' ');
      else
        champ.insert(0, pad, u' ');
    }
    LResultat.append(champ);
  }
  return LResultat;
}

String Format(StringView AFormat, std::initializer_list<TVarRec> AArgs, const TFormatSettings& AReglages) {
  return FormatTableau(AFormat, AArgs.begin(), AArgs.size(), AReglages);
}

String FormatTableau(StringView AFormat, const TVarRec* AArgs, size_t ANombre) {
  return FormatTableau(AFormat, AArgs, ANombre, FormatSettings());
}

// Its only caller is a consteval constructor, so the body stays empty and is not run.
void format_detail::MotifDeFormatIncompatibleAvecSesArguments() {}

String Format(StringView AFormat, std::initializer_list<TVarRec> AArgs) {
  return FormatTableau(AFormat, AArgs.begin(), AArgs.size(), FormatSettings());
}
