// Base64 (RFC 4648, padded) as the platform writes it: lines of 76 characters
// separated by carriage return and line feed. Decoding ignores line breaks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Chaine.h"

// The Base64 text of the bytes, cut into lines of 76 characters joined by CR LF.
String EncoderBase64(const uint8_t* AOctets, size_t ANombre);
inline String EncoderBase64(const TBytes& AOctets) { return EncoderBase64(AOctets.data(), AOctets.size()); }
// The bytes of a Base64 text; CR and LF are skipped, and so are blanks and tabs
// when AIgnorerBlancs (text taken from an indented XML element). Any other
// character outside the alphabet raises EConvertError "Caractère Base64 incorrect".
TBytes DecoderBase64(StringView ATexte, bool AIgnorerBlancs = false);
