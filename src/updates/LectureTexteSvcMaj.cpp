/*
 * Converts between text and integers or booleans. The readers share one 64-bit parser and narrow
 * its result, so an out-of-range number fails with the same exception as malformed text.
 */
#include "LectureTexteSvcMaj.h"

#include "base/Exceptions.h"
#include "base/LectureEntier.h"
#include "base/TexteLocale.h"

int32_t TexteEnEntier32(StringView ATexte) {
  int64_t v = 0;
  // The 64-bit read keeps 2147483648 intact, so the range test refuses it before the cast could
  // turn it into another value.
  if (!TryTexteEnEntier64(ATexte, v) || v < INT32_MIN || v > INT32_MAX)
    throw EConvertError(u"'%s' n'est pas une valeur entière correcte", String(ATexte));
  return static_cast<int32_t>(v);
}

uint32_t TexteEnCardinal32(StringView ATexte) {
  int64_t v = 0;
  if (!TryTexteEnEntier64(ATexte, v) || v < 0 || v > UINT32_MAX)
    throw EConvertError(u"'%s' n'est pas une valeur entière correcte", String(ATexte));
  return static_cast<uint32_t>(v);
}

bool TexteEnBooleen(StringView ATexte) {
  const String LMajuscules = MajusculesInvariant(ATexte);
  if (LMajuscules == u"TRUE") return true;
  if (LMajuscules == u"FALSE") return false;
  int64_t v = 0;
  if (!TryTexteEnEntier64(ATexte, v))
    throw EConvertError(u"'%s' n'est pas une valeur booléenne correcte", String(ATexte));
  // Any non-zero integer is true, so the "-1" written by BooleenEnTexteParametre reads back as
  // true.
  return v != 0;
}

String BooleenEnTexteParametre(bool AValeur) { return AValeur ? u"-1"_s : u"0"_s; }
