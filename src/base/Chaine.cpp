#include "Chaine.h"

#include "ChaineUtf8.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr char16_t CRemplacement = 0xFFFD;
}  // namespace

String Utf8VersChaine(std::string_view AUtf8) {
  String LResultat;
  Utf8VersChaine(AUtf8, LResultat);
  return LResultat;
}

// A byte never gives more than one unit (four give two), so the result is
// written in place into the reserved length, then cut.
void Utf8VersChaine(std::string_view AUtf8, String& ADest) {
  ADest.resize(AUtf8.size());
  char16_t* d = ADest.data();
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  const auto* fin = p + AUtf8.size();
  while (p < fin) {
    // ASCII eight bytes at a time.
    while (fin - p >= 8) {
      uint64_t LHuit;
      std::memcpy(&LHuit, p, 8);
      if (LHuit & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) d[k] = p[k];
      d += 8;
      p += 8;
    }
    if (p == fin) break;
    unsigned char c = *p;
    if (c < 0x80) {
      *d++ = c;
      ++p;
      continue;
    }
    int suite;
    char32_t point, minimum;
    if ((c & 0xE0) == 0xC0) {
      suite = 1, point = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      suite = 2, point = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      suite = 3, point = c & 0x07, minimum = 0x10000;
    } else {
      *d++ = CRemplacement;
      ++p;
      continue;
    }
    ++p;
    int lus = 0;
    while (lus < suite && p < fin && (*p & 0xC0) == 0x80) {
      point = (point << 6) | (*p & 0x3F);
      ++p;
      ++lus;
    }
    if (lus < suite || point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      *d++ = CRemplacement;
    } else if (point < 0x10000) {
      *d++ = static_cast<char16_t>(point);
    } else {
      point -= 0x10000;
      *d++ = static_cast<char16_t>(0xD800 + (point >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
  }
  ADest.resize(size_t(d - ADest.data()));
}

std::string ChaineVersUtf8(StringView ATexte) {
  std::string LResultat;
  AjouterUtf8(ATexte, LResultat);
  return LResultat;
}

namespace {
// The UTF-8 length of a text (a lone surrogate counts as U+FFFD's three bytes).
size_t LongueurUtf8(StringView ATexte) {
  size_t r = 0, n = ATexte.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t c = ATexte[i];
    if (c < 0x80)
      r += 1;
    else if (c < 0x800)
      r += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF)
      r += 4, ++i;
    else
      r += 3;
  }
  return r;
}
}  // namespace

size_t PlaceUtf8(StringView ATexte) { return ATexte.size() <= 4096 ? 3 * ATexte.size() : LongueurUtf8(ATexte); }

char* EcrireUtf8(StringView ATexte, char* ADest) {
  char* d = ADest;
  const char16_t* p = ATexte.data();
  const char16_t* fin = p + ATexte.size();
  while (p < fin) {
    // ASCII four units at a time.
    while (fin - p >= 4) {
      uint64_t LQuatre;
      std::memcpy(&LQuatre, p, 8);
      if (LQuatre & 0xFF80FF80FF80FF80ull) break;
      for (int k = 0; k < 4; ++k) d[k] = static_cast<char>(p[k]);
      d += 4;
      p += 4;
    }
    if (p == fin) break;
    char32_t point = *p++;
    if (point < 0x80) {
      *d++ = static_cast<char>(point);
      continue;
    }
    if (point >= 0xD800 && point <= 0xDBFF && p < fin && *p >= 0xDC00 && *p <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (*p++ - 0xDC00);
    } else if (point >= 0xD800 && point <= 0xDFFF) {
      point = CRemplacement;
    }
    if (point < 0x800) {
      *d++ = static_cast<char>(0xC0 | (point >> 6));
    } else if (point < 0x10000) {
      *d++ = static_cast<char>(0xE0 | (point >> 12));
      *d++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    } else {
      *d++ = static_cast<char>(0xF0 | (point >> 18));
      *d++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      *d++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    }
    *d++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return d;
}

// Written in place into the reserved length, then cut.
void AjouterUtf8(StringView ATexte, std::string& ADest) {
  size_t LDebut = ADest.size();
  ADest.resize(LDebut + PlaceUtf8(ATexte));
  ADest.resize(size_t(EcrireUtf8(ATexte, ADest.data() + LDebut) - ADest.data()));
}

String AsciiVersChaine(std::string_view AAscii) {
  String LResultat(AAscii.size(), u'\0');
  for (size_t i = 0; i < AAscii.size(); ++i) LResultat[i] = static_cast<unsigned char>(AAscii[i]);
  return LResultat;
}
