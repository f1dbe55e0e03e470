// The maker's products, as host descriptions, connected-user lists and data
// folders name them, with their upper-case codes and display names.
//
// The list is ours to keep: the values the rest of our code relies on by
// number are PKV_VELARIN (3, the relay this console serves), PKV_ZW (4, the
// planning product) and PKV_OUTIL (8); the enumeration has 17 values, the first
// the null product. Values 9 to 16 are reserved for products to come.
#pragma once

#include <cstdint>

#include "Chaine.h"

enum class TypeProduitOrvikTessaline : uint8_t {
  PKV_Aucun,
  PKV_RQT,
  PKV_VELARINPRIM,
  PKV_VELARIN,
  PKV_ZW,
  PKV_CARNELIO,
  PKV_SURVEILLANT,
  PKV_ECHANGEDATA,
  PKV_OUTIL,
  PKV_Reserve9,
  PKV_Reserve10,
  PKV_Reserve11,
  PKV_Reserve12,
  PKV_Reserve13,
  PKV_Reserve14,
  PKV_Reserve15,
  PKV_Reserve16,
};
using enum TypeProduitOrvikTessaline;

// "VELARIN", "ZW" …: the upper-case code; empty for the null product and any value outside the list.
String CodeProduitOrvikTessaline(TypeProduitOrvikTessaline AProduit);
// The display name: the code, except the planning product (PKV_ZW), shown as "ZELTORAMINQUE".
String NomProduitOrvikTessaline(TypeProduitOrvikTessaline AProduit);
