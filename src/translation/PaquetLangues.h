// A language pack: the data file that carries the translation base of every
// language the program is offered in, and the version it was made for.
//
//   ORVIK-LANGUES 1\n
//   VERSION 2026.0.1.5\n                (optional: 1.0.0.0 fits every version; a pack without
//                                        version fits none while the version is checked)
//   CHAINES 1033 <bytes>\n<that many bytes of UTF-8 "CHAINES" text>\n
//   CHAINES 1031 <bytes>\n...\n
//   FIN\n
//
// Languages keep the file's order. The file is outside input (it may come from
// a web folder): at most CTailleMaxPaquetLangues bytes, at most 256 languages,
// each language once, sizes within the file; anything else raises EConvertError
// "Paquet de langues invalide (%s)".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"

inline constexpr TChaineRessource SPaquetLanguesInvalide{u"Paquet de langues invalide (%s)"};
inline constexpr TChaineRessource SPaquetLanguesIntrouvable{u"Paquet de langues illisible : %s"};
inline constexpr size_t CTailleMaxPaquetLangues = 64u << 20;

struct TypeChainesLangue {
  uint16_t IdLangue = 0;
  std::string Utf8;  // the "CHAINES" text of that language
};

struct TypePaquetLangues {
  String Version;  // empty when the pack has none
  std::vector<TypeChainesLangue> Langues;
};

TypePaquetLangues LirePaquetLangues(std::string_view AOctets);
std::string EcrirePaquetLangues(const TypePaquetLangues& APaquet);
// The file read whole; a missing or unreadable file raises EFOpenError, a larger one than the
// maximum EConvertError.
TypePaquetLangues ChargerPaquetLangues(const String& AChemin);
