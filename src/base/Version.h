// `TypeVersion`: a version number of any count of unsigned 32-bit numbers, most
// significant first, compared number by number; a proper prefix sorts first
// (1.2 < 1.2.0), and the empty version below every other one.
//
// Byte form (wire and stored data): empty for the empty version; the short
// form, one byte per number, when the first number is below 255 and no other
// exceeds 255; else the long form, 255 then each number on 4 bytes big-endian.
// XML form: <TypeVersion><Numero>5</Numero><Numero>1</Numero></TypeVersion>.
//
//   TypeVersion v;
//   if (TypeVersion::TryDepuisChaine(u"5.1.2.11", v)) LOctets = static_cast<TBytes>(v);  // 05 01 02 0B
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Chaine.h"

struct _xmlNode;

inline constexpr char16_t SNumerosVersionInvalides[] = u"Numéros de version invalides.";
inline constexpr char16_t SLectureVersionFichier[] =
    u"Impossible de lire les informations de version du fichier %s\r\n%s (%d)";

struct TypeVersion {
  std::vector<uint32_t> Numeros;

  TypeVersion() = default;
  static TypeVersion Create(std::initializer_list<uint32_t> ANumeros) { return TypeVersion(ANumeros); }
  static TypeVersion Create(std::vector<uint32_t> ANumeros) { return TypeVersion(std::move(ANumeros)); }
  // A copy cut to, or padded with zeros to, ANombreNumeros numbers.
  static TypeVersion Create(const TypeVersion& AVersion, int32_t ANombreNumeros);
  TypeVersion(std::initializer_list<uint32_t> ANumeros) : Numeros(ANumeros) {}
  explicit TypeVersion(std::vector<uint32_t> ANumeros) : Numeros(std::move(ANumeros)) {}
  // From the byte form; a long form whose length after the marker is not a
  // multiple of 4 raises Exception "Numéros de version invalides.".
  explicit TypeVersion(const TBytes& AOctets);
  explicit operator TBytes() const;

  // The numbers from position ACommencerA (from 0) on, joined by the separator.
  String EnChaine(StringView ASeparateur = u".", int32_t ACommencerA = 0) const;
  // Any non-digit separates numbers; a run of more than 9 digits makes it false;
  // a text without digits gives the empty version.
  static bool TryDepuisChaine(StringView AChaine, TypeVersion& AVersion);
  static int32_t ComparerNumeros(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B);
  static int32_t Comparer(const TypeVersion& AGauche, const TypeVersion& ADroite) {
    return ComparerNumeros(AGauche.Numeros, ADroite.Numeros);
  }
  friend bool operator==(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) == 0; }
  friend bool operator<(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) < 0; }
  friend bool operator>(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) > 0; }

  uint32_t VersionMajeure() const { return Numeros.empty() ? 0 : Numeros.front(); }
  // Exactly four numbers and the fourth above 127.
  bool EstVersionPreliminaire() const { return Numeros.size() == 4 && Numeros[3] > 127; }

  // Replaces the node's child element "TypeVersion" and returns the new one.
  _xmlNode* SerialiserDansXml(_xmlNode* ANoeud) const;
  // Reads the node's child "TypeVersion" (absent: the empty version); a number
  // that does not read raises EConvertError.
  void DeserialiserDepuisXml(_xmlNode* ANoeud);
};

// The file version of a file (four numbers). Linux files carry no version
// resource: the program's own executable answers the build-time version; any
// other file raises "Impossible de lire les informations de version du fichier
// %s\r\n%s (%d)" with ENOENT when it does not exist and ENODATA otherwise.
TypeVersion VersionFichier(const String& ANomFichier);
// VersionFichier of a module's file; nil is the program itself.
TypeVersion VersionModule(const void* AModule);
// The program's own version (build-time constant), four numbers.
TypeVersion VersionProgramme();
