#include "Chaine.h"

#include "ChaineUtf8.h"
#include "GrandsBlocs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {
constexpr char16_t CRemplacement = 0xFFFD;
// Texts up to this many bytes are decoded into a buffer on the stack.
constexpr size_t CUnitesBloc = 1024;
}  // namespace

String Utf8VersChaine(std::string_view AUtf8) {
  String LResultat;
  Utf8VersChaine(AUtf8, LResultat);
  return LResultat;
}

namespace {
// Decodes from p to at most AFinBloc - ABloc units (stopping where a step
// might not fit), as Utf8VersChaine does; the end of what was written.
char16_t* DecoderUtf8(const unsigned char*& p, const unsigned char* fin, char16_t* d, char16_t* AFinBloc) {
  // A step writes at most 16 units (ASCII), two otherwise.
  while (p < fin && AFinBloc - d >= 16) {
#if defined(__SSE2__)
    // ASCII thirty-two bytes at a time while they come, then sixteen, widened to units.
    while (fin - p >= 32 && AFinBloc - d >= 32) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
      if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) break;
      const __m128i z = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(a, z));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(a, z));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_unpacklo_epi8(b, z));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 24), _mm_unpackhi_epi8(b, z));
      d += 32;
      p += 32;
    }
    if (p == fin || AFinBloc - d < 16) break;
    if (fin - p >= 16) {
      const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (_mm_movemask_epi8(o) == 0) {
        const __m128i z = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(o, z));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(o, z));
        d += 16;
        p += 16;
        continue;
      }
    }
#else
    // ASCII eight bytes at a time.
    if (fin - p >= 8) {
      uint64_t LHuit;
      std::memcpy(&LHuit, p, 8);
      if (!(LHuit & 0x8080808080808080ull)) {
        for (int k = 0; k < 8; ++k) d[k] = p[k];
        d += 8;
        p += 8;
        continue;
      }
    }
#endif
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
  return d;
}
}  // namespace

// A byte never gives more than one unit (four give two). A short text is
// decoded into a small buffer and copied from there (the string keeps to its
// length); a longer one straight into the string, made as long as the byte
// count (and a step's room) without being cleared first, then cut to what was
// written: its storage is written once.
void Utf8VersChaine(std::string_view AUtf8, String& ADest) {
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  const auto* fin = p + AUtf8.size();
  if (AUtf8.size() <= CUnitesBloc) {
    char16_t LBloc[CUnitesBloc + 16];
    ADest.assign(LBloc, size_t(DecoderUtf8(p, fin, LBloc, LBloc + std::size(LBloc)) - LBloc));
    return;
  }
  ADest.clear();
  AgrandirSansRemplir(ADest, AUtf8.size() + 16);
  char16_t* d = DecoderUtf8(p, fin, ADest.data(), ADest.data() + ADest.size());
  ADest.resize(size_t(d - ADest.data()));
}

// A unit per byte at most, and 16 units of room kept: each step fits.
char16_t* Utf8VersUnites(std::string_view AUtf8, char16_t* ADest) {
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  return DecoderUtf8(p, p + AUtf8.size(), ADest, ADest + AUtf8.size() + 16);
}

std::string ChaineVersUtf8(StringView ATexte) {
  std::string LResultat;
  AjouterUtf8(ATexte, LResultat);
  return LResultat;
}

namespace {
// Whether the eight units at p are all ASCII; SSE2 packs them to bytes for the caller (ADest: eight bytes).
#if defined(__SSE2__)
inline bool HuitAscii(const char16_t* p, char* ADest) {
  const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Units above 0x7F have a bit set outside the low seven.
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(int16_t(0xFF80))), _mm_setzero_si128())) !=
      0xFFFF)
    return false;
  if (ADest) _mm_storel_epi64(reinterpret_cast<__m128i*>(ADest), _mm_packus_epi16(u, u));
  return true;
}
// The same for sixteen units, packed to sixteen bytes at ADest when they are all ASCII.
inline bool SeizeAscii(const char16_t* p, char* ADest) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(int16_t(0xFF80))),
                                        _mm_setzero_si128())) != 0xFFFF)
    return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ADest), _mm_packus_epi16(a, b));
  return true;
}
#else
inline bool HuitAscii(const char16_t* p, char* ADest) {
  uint64_t a, b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 4, 8);
  if ((a | b) & 0xFF80FF80FF80FF80ull) return false;
  if (ADest)
    for (int k = 0; k < 8; ++k) ADest[k] = static_cast<char>(p[k]);
  return true;
}
inline bool SeizeAscii(const char16_t* p, char* ADest) {
  if (!HuitAscii(p, nullptr) || !HuitAscii(p + 8, nullptr)) return false;
  HuitAscii(p, ADest);
  HuitAscii(p + 8, ADest + 8);
  return true;
}
#endif

// The leading ASCII run of [p, fin) written one byte a unit at d: the end of both.
inline void EcrireDebutAscii(const char16_t*& p, const char16_t* fin, char*& d) {
  while (fin - p >= 16 && SeizeAscii(p, d)) {
    d += 16;
    p += 16;
  }
  while (fin - p >= 8 && HuitAscii(p, d)) {
    d += 8;
    p += 8;
  }
}

// The UTF-8 length of a text (a lone surrogate counts as U+FFFD's three bytes).
size_t LongueurUtf8(StringView ATexte) {
  size_t r = 0, n = ATexte.size();
  for (size_t i = 0; i < n; ++i) {
    // ASCII eight units at a time.
    while (n - i >= 8 && HuitAscii(ATexte.data() + i, nullptr)) {
      r += 8;
      i += 8;
    }
    if (i == n) break;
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
    // ASCII sixteen or eight units at a time.
    EcrireDebutAscii(p, fin, d);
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

size_t EcrireAscii(StringView ATexte, char* ADest) {
  const char16_t* p = ATexte.data();
  const char16_t* fin = p + ATexte.size();
  char* d = ADest;
  EcrireDebutAscii(p, fin, d);
  while (p < fin && *p < 0x80) *d++ = static_cast<char>(*p++);
  return static_cast<size_t>(p - ATexte.data());
}

// Written in place into the reserved length, then cut.
void AjouterUtf8(StringView ATexte, std::string& ADest) {
  size_t LDebut = ADest.size();
  ADest.resize(LDebut + PlaceUtf8(ATexte));
  ADest.resize(size_t(EcrireUtf8(ATexte, ADest.data() + LDebut) - ADest.data()));
}

String AsciiVersChaine(std::string_view AAscii) {
  // Widened as the text is built (one pass, no zero-filled text written twice).
  const auto* p = reinterpret_cast<const unsigned char*>(AAscii.data());
  return String(p, p + AAscii.size());
}
