// Enciphered logins and passwords: values that never hold their clear text.
//
// The clear text exists only at the point of use (ValeurEnClair, or ValeurSecrete
// for a text that must be wiped wherever it goes). The hex form
// (how the values are written into settings files) is every byte of the
// enciphered value in upper-case hexadecimal, then the 4 bytes little-endian of
// the comparison code: a login ends in "01000000", a password in "00000000".
// The cipher underneath is obfuscation (see ChiffrementOrvik.h): files holding
// these values are kept private (mode 0600).
//
//   TypeMotDePasseChiffre LMdp = TypeMotDePasseChiffre::Create(u"secret");
//   EcrireReglage(u"MotDePasse", LMdp.ValeurHexa());
#pragma once

#include <array>
#include <compare>

#include "ChiffrementOrvik.h"

// COptionsEnClair: the comparison options a value gets when it is enciphered here.
template <TCompareOption... COptionsEnClair>
struct TValeurChiffree_ {
  TBytes FValeurChiffree;
  TCompareOptions FModeComparaison;

  static TValeurChiffree_ Create(StringView AValeur) {
    TValeurChiffree_ r;
    r.AffecterValeurEnClair(AValeur);
    return r;
  }
  static TValeurChiffree_ CreateHexa(StringView AValeurHexa) {
    TValeurChiffree_ r;
    r.AffecterValeurHexa(AValeurHexa);
    return r;
  }

  // Trims characters at or below U+0020 at both ends, then enciphers.
  void AffecterValeurEnClair(StringView AValeur);
  // Raises "Erreur de déchiffrement." when the value is not a valid enciphered value.
  String ValeurEnClair() const { return DechiffrerChaine(FValeurChiffree); }
  // The same as a secret text, wiped wherever it goes (passwords on their way to the wire).
  TTexteSecret ValeurSecrete() const { return DechiffrerTexteSecret(FValeurChiffree); }
  String ValeurHexa() const;
  // Does not decipher: a well-formed text of a damaged value fails only at ValeurEnClair.
  void AffecterValeurHexa(StringView AValeurHexa);

  static int Comparer(const TValeurChiffree_& AGauche, const TValeurChiffree_& ADroite) {
    return ComparerValeursChiffrees(AGauche.FValeurChiffree, ADroite.FValeurChiffree,
                                    AGauche.FModeComparaison + ADroite.FModeComparaison);
  }
  bool MemeValeurQue(const TValeurChiffree_& AAutre) const { return Comparer(*this, AAutre) == 0; }
  TValeurChiffree_ Dupliquer() const { return *this; }
};

using TypeLoginChiffre = TValeurChiffree_<coIgnoreCase>;
using TypeMotDePasseChiffre = TValeurChiffree_<>;

// Earlier forms, kept for reading older data.
using TypeLoginChiffreV1 = std::array<uint32_t, 17>;
using TypeMotDePasseChiffreV1 = std::array<uint32_t, 7>;
struct TypeLoginChiffreV2 {
  TBytes FValeurChiffree;
  uint32_t FModeComparaison = 0;
};
struct TypeMotDePasseChiffreV2 {
  TBytes FValeurChiffree;
  uint32_t FModeComparaison = 0;
};

namespace valeurs_chiffrees_detail {
String Rogner(StringView ATexte);
String ValeurHexa(const TBytes& AValeur, TCompareOptions AOptions);
void LireValeurHexa(StringView ATexte, TBytes& AValeur, TCompareOptions& AOptions);
}  // namespace valeurs_chiffrees_detail

template <TCompareOption... C>
void TValeurChiffree_<C...>::AffecterValeurEnClair(StringView AValeur) {
  String LRogne = valeurs_chiffrees_detail::Rogner(AValeur);
  FValeurChiffree = ChiffrerChaine(LRogne);
  FModeComparaison = TCompareOptions{C...};
  std::fill(LRogne.begin(), LRogne.end(), u'\0');
}

template <TCompareOption... C>
String TValeurChiffree_<C...>::ValeurHexa() const {
  return valeurs_chiffrees_detail::ValeurHexa(FValeurChiffree, FModeComparaison);
}

template <TCompareOption... C>
void TValeurChiffree_<C...>::AffecterValeurHexa(StringView AValeurHexa) {
  valeurs_chiffrees_detail::LireValeurHexa(AValeurHexa, FValeurChiffree, FModeComparaison);
}
