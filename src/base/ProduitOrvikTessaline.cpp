#include "ProduitOrvikTessaline.h"

#include <iterator>

String CodeProduitOrvikTessaline(TypeProduitOrvikTessaline AProduit) {
  static constexpr const char16_t* CCodes[] = {u"",          u"RQT",         u"VELARINPRIM", u"VELARIN",   u"ZW",
                                               u"CARNELIO",  u"SURVEILLANT", u"ECHANGEDATA", u"OUTIL",     u"RESERVE9",
                                               u"RESERVE10", u"RESERVE11",   u"RESERVE12",   u"RESERVE13", u"RESERVE14",
                                               u"RESERVE15", u"RESERVE16"};
  const auto i = static_cast<size_t>(AProduit);
  return i < std::size(CCodes) ? String(CCodes[i]) : String();
}

String NomProduitOrvikTessaline(TypeProduitOrvikTessaline AProduit) {
  if (AProduit == PKV_ZW) return u"ZELTORAMINQUE";
  return CodeProduitOrvikTessaline(AProduit);
}
