/*
 * Reads a language pack from bytes or from a file, and writes one back in the same format. Parsing
 * goes forward through a single position shared by the header lines and the counted text blocks,
 * and each size is checked before it is used to slice the input. The first violation raises
 * through PaquetInvalide, so a caller receives a complete pack or none.
 */
#include "translation/PaquetLangues.h"

#include <charconv>
#include <fstream>
#include <set>

#include "base/Exceptions.h"
#include "base/Format.h"

namespace {

[[noreturn]] void PaquetInvalide(const char16_t* ARaison) {
  throw EConvertError(Format(ChargerRessource(SPaquetLanguesInvalide), {String(ARaison)}));
}

// The next line (without its LF) from APosition; no LF raises.
std::string_view LireLigne(std::string_view AOctets, size_t& APosition) {
  const size_t f = AOctets.find('\n', APosition);
  // The length limit excludes the LF; the position then moves past it, so the next read starts on
  // the following byte.
  if (f == std::string_view::npos || f - APosition > 256) PaquetInvalide(u"ligne");
  std::string_view LLigne = AOctets.substr(APosition, f - APosition);
  APosition = f + 1;
  return LLigne;
}

// Accepts a number only if the whole text is consumed: "12a", a sign, a space or a value beyond 64
// bits is refused.
bool LireNombre(std::string_view ATexte, uint64_t AMaximum, uint64_t& AValeur) {
  if (ATexte.empty() || ATexte.size() > 20) return false;
  auto [p, e] = std::from_chars(ATexte.data(), ATexte.data() + ATexte.size(), AValeur);
  return e == std::errc() && p == ATexte.data() + ATexte.size() && AValeur <= AMaximum;
}

bool VersionValide(std::string_view AVersion) {
  int LPoints = 0;
  for (char c : AVersion) {
    if (c == '.')
      ++LPoints;
    else if (c < '0' || c > '9')
      return false;
  }
  return LPoints == 3 && AVersion.size() <= 23;
}

}  // namespace

TypePaquetLangues LirePaquetLangues(std::string_view AOctets) {
  if (AOctets.size() > CTailleMaxPaquetLangues) PaquetInvalide(u"taille");
  size_t p = 0;
  if (LireLigne(AOctets, p) != "ORVIK-LANGUES 1") PaquetInvalide(u"en-tête");
  TypePaquetLangues LPaquet;
  std::set<uint16_t> LVues;
  for (;;) {
    const std::string_view LLigne = LireLigne(AOctets, p);
    if (LLigne == "FIN") break;
    if (LLigne.starts_with("VERSION ")) {
      const std::string_view v = LLigne.substr(8);
      if (!VersionValide(v)) PaquetInvalide(u"version");
      LPaquet.Version = Utf8VersChaine(v);
      continue;
    }
    if (!LLigne.starts_with("CHAINES ")) PaquetInvalide(u"section");
    const std::string_view LReste = LLigne.substr(8);
    const size_t b = LReste.find(' ');
    uint64_t LId = 0, LTaille = 0;
    if (b == std::string_view::npos || !LireNombre(LReste.substr(0, b), 0xFFFF, LId) || LId == 0 ||
        !LireNombre(LReste.substr(b + 1), AOctets.size(), LTaille))
      PaquetInvalide(u"CHAINES");
    // LTaille is at most the input size, so adding 1 cannot wrap, and p never exceeds that size.
    // For "CHAINES 1033 5" followed by "abcde" and an LF, p is on "a", p + 5 must be the LF, and p
    // advances by 6. Counting bytes lets the text contain line feeds of its own.
    if (LTaille + 1 > AOctets.size() - p || AOctets[p + LTaille] != '\n') PaquetInvalide(u"taille des CHAINES");
    // The insertion comes before the count, so the 257th distinct language is the one refused.
    if (!LVues.insert(static_cast<uint16_t>(LId)).second || LVues.size() > 256) PaquetInvalide(u"langues");
    LPaquet.Langues.push_back({static_cast<uint16_t>(LId), std::string(AOctets.substr(p, LTaille))});
    p += LTaille + 1;
  }
  // FIN must end the input; even one extra byte after its LF is refused.
  if (p != AOctets.size()) PaquetInvalide(u"fin");
  return LPaquet;
}

std::string EcrirePaquetLangues(const TypePaquetLangues& APaquet) {
  std::string LOctets = "ORVIK-LANGUES 1\n";
  if (!APaquet.Version.empty()) LOctets += "VERSION " + ChaineVersUtf8(APaquet.Version) + "\n";
  // The size written is that of the UTF-8 bytes, without the closing LF, as the reader expects.
  for (const auto& l : APaquet.Langues)
    LOctets += "CHAINES " + std::to_string(l.IdLangue) + " " + std::to_string(l.Utf8.size()) + "\n" + l.Utf8 + "\n";
  return LOctets + "FIN\n";
}

TypePaquetLangues ChargerPaquetLangues(const String& AChemin) {
  std::ifstream f(ChaineVersUtf8(AChemin), std::ios::binary);
  if (!f) throw EFOpenError(Format(ChargerRessource(SPaquetLanguesIntrouvable), {AChemin}));
  std::string LOctets;
  char LTampon[65536];
  // The last, partial read fails but still leaves bytes in the buffer, hence the gcount test.
  // Checking the size on each turn stops an oversized file within one buffer of the limit.
  while (f.read(LTampon, sizeof LTampon) || f.gcount() > 0) {
    LOctets.append(LTampon, static_cast<size_t>(f.gcount()));
    if (LOctets.size() > CTailleMaxPaquetLangues) PaquetInvalide(u"taille");
  }
  return LirePaquetLangues(LOctets);
}
