// Character encodings: the run-time library's encoding objects as we use them.
//
// `TEncoding` turns text into bytes and back. The standard encodings (UTF-8,
// UTF-16 in either byte order, US-ASCII, the ANSI code page 1252) are shared
// process-wide objects that nobody frees; `TEncoding::GetEncoding` makes a new
// object for any code page ICU knows, which its owner frees with
// `LibererEncodage`. Characters an encoding cannot represent become its
// replacement ("?" for the single-byte ones, U+FFFD when decoding UTF-8).
//
//   TEncoding* LEncodage = nullptr;
//   int LMarque = DetecterEncodageTampon(LOctets.data(), LOctets.size(), LEncodage, TEncoding::UTF8());
#pragma once

#include <cstddef>
#include <cstdint>

#include "Chaine.h"

// The code page of US-ASCII: the one encoding of that code page is TEncoding::ASCII()'s kind.
inline constexpr uint32_t CCodePageAscii = 20127;

class TEncoding {
 public:
  TEncoding() = default;
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;
  virtual ~TEncoding();

  virtual TBytes GetBytes(StringView ATexte) const = 0;
  virtual String GetString(const uint8_t* AOctets, size_t ALongueur) const = 0;
  String GetString(const TBytes& AOctets) const { return GetString(AOctets.data(), AOctets.size()); }
  // The byte-order mark written before the text; empty for encodings without one.
  virtual TBytes GetPreamble() const { return TBytes(); }
  virtual uint32_t CodePage() const = 0;

  static TEncoding* UTF8();
  static TEncoding* Unicode();           // UTF-16 little-endian
  static TEncoding* BigEndianUnicode();  // UTF-16 big-endian
  static TEncoding* ASCII();             // US-ASCII (code page 20127)
  static TEncoding* ANSI();              // Windows-1252
  static bool IsStandardEncoding(const TEncoding* AEncodage);
  // A new encoding for a code page (65001, 1200, 1201, 20127 and the code pages
  // ICU knows as "windows-N", "ibm-N" or "cpN"); an unknown one raises EArgumentException.
  static TEncoding* GetEncoding(uint32_t ACodePage);
};

// Frees the encoding unless it is nil or a standard one, then sets the variable to nil.
void LibererEncodage(TEncoding*& AEncodage);
// UTF-8, UTF-16 LE or UTF-16 BE from the byte-order mark (EF BB BF, FF FE, FE FF,
// tested in this order), else ADefaut; returns the length of the mark (0 when none).
int32_t DetecterEncodageTampon(const uint8_t* AOctets, size_t ALongueur, TEncoding*& AEncodage, TEncoding* ADefaut);
inline int32_t DetecterEncodageTampon(const TBytes& AOctets, TEncoding*& AEncodage, TEncoding* ADefaut) {
  return DetecterEncodageTampon(AOctets.data(), AOctets.size(), AEncodage, ADefaut);
}
// The text encoded then decoded back: what the encoding cannot represent comes
// back as its replacement.
String ConvertirSelonEncodage(StringView ATexte, const TEncoding* AEncodage);
