// The text encoding a formatter uses for its strings: text to bytes and back.
// Every formatter of ours is built with UTF-8 (`EncodageUtf8()`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Chaine.h"

class TEncodage {
 public:
  virtual ~TEncodage() = default;
  virtual const char16_t* Nom() const = 0;
  // Appends the bytes of ATexte to AOctets.
  virtual void VersOctets(StringView ATexte, std::string& AOctets) const = 0;
  virtual String DepuisOctets(const uint8_t* AOctets, size_t ANombre) const = 0;
  // The same into ADest, reusing its storage where the encoding can.
  virtual void DepuisOctets(const uint8_t* AOctets, size_t ANombre, String& ADest) const {
    ADest = DepuisOctets(AOctets, ANombre);
  }
};

// UTF-8 without byte-order mark; malformed input becomes U+FFFD, nothing raises.
const TEncodage* EncodageUtf8();
