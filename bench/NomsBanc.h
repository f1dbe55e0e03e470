// The names the search benchmarks fill their lists with, and the prefixes of
// "martin dupont" a user types one keystroke at a time.
#pragma once

#include <array>
#include <vector>

#include "base/Format.h"

namespace banc {

inline constexpr std::array<const char16_t*, 8> CPrenoms = {u"Élodie",  u"Jean", u"Chloé", u"Loïc",
                                                            u"Martine", u"Paul", u"Inès",  u"Noël"};
inline constexpr std::array<const char16_t*, 8> CNoms = {u"Martin", u"Dupont", u"Durand",   u"Lefèvre",
                                                         u"Moreau", u"Girard", u"Dumartin", u"Bernard"};

// "Prénom Nom i", first names and names cycling at different rates.
inline String TexteNom(int i) { return Format(u"%s %s %d", CPrenoms[size_t(i) % 8], CNoms[size_t(i / 8) % 8], i); }

// The n-th typed prefix of "martin dupont", cycling.
inline const String& Prefixe(int64_t n) {
  static const std::vector<String> LPrefixes = [] {
    const String q = u"martin dupont";
    std::vector<String> r;
    for (size_t k = 1; k <= q.size(); ++k) r.push_back(q.substr(0, k));
    return r;
  }();
  return LPrefixes[size_t(n) % LPrefixes.size()];
}

}  // namespace banc
