// Random strings drawn from classes of password characters, and the check of
// a text against password rules. Randomness comes from the kernel's random
// source (Aleatoire.h).
#pragma once

#include <array>
#include <cstdint>

#include "Chaine.h"
#include "ObjetInterfacable.h"
#include "SetOf.h"

// Character classes: digits, letters of either case, lower case, upper case, special characters.
enum class TypePwdChar : uint8_t { tcNum, tcLet, tcMin, tcMaj, tcSpe };
using enum TypePwdChar;
ORVIK_BORNES_ENSEMBLE(TypePwdChar, tcNum, tcSpe)
using TypesPwdChar = TypeSetOf<TypePwdChar>;

// One limit per class, in class order; -1 means no limit.
using TypeOccurences = std::array<int32_t, 5>;
inline constexpr TypeOccurences COccurencesParDefaut = {-1, -1, -1, -1, -1};

class TCustomCodage : public TClasseNonInstanciable {
 public:
  // Drawing alphabets: no 0, 1, i, l, o, I, L, O, which are easily confused.
  static constexpr StringView CAlphabetsTirage[5] = {u"23456789", u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ",
                                                     u"abcdefghjkmnpqrstuvwxyz", u"ABCDEFGHJKMNPQRSTUVWXYZ",
                                                     u"&$*%!?#@+="};
  // Classifying alphabets of the check; tcSpe counts every character in none of them.
  static constexpr StringView CAlphabetsVerification[4] = {
      u"0123456789", u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", u"abcdefghijklmnopqrstuvwxyz",
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

  // Without mandatory classes: ANombreCaracteres characters of the pool of the
  // possible classes (which must not be empty; with no repetition, at most its
  // length). With mandatory classes: every mandatory class appears, limits
  // apply, and the text can come out shorter when no mandatory class remains usable.
  static String GetRandomString(int32_t ANombreCaracteres, bool ASansRepetition, TypesPwdChar APossibles,
                                TypesPwdChar AObligatoires, const TypeOccurences& AOccurencesMax);
  static String GetRandomString(int32_t ANombreCaracteres, bool ASansRepetition, TypesPwdChar APossibles,
                                TypesPwdChar AObligatoires);
  // True when no error output is set. AOccurencesMin: a class whose count is
  // greater than its entry (when not -1) is reported missing.
  static bool VerifierString(StringView AString, int32_t ANbCaracteresMin, bool ASansRepetition,
                             TypesPwdChar AObligatoires, const TStringDynArray& AChainesInterdites,
                             const TypeOccurences& AOccurencesMin, TypesPwdChar& AErrTypesManquants,
                             bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines);
};
