#include "EncodageFormateur.h"

#include "base/ChaineUtf8.h"

namespace {
class TEncodageUtf8 final : public TEncodage {
 public:
  const char16_t* Nom() const override { return u"utf-8"; }
  // Appends in place (no temporary); a lone surrogate becomes U+FFFD as in ChaineVersUtf8.
  void VersOctets(StringView ATexte, std::string& AOctets) const override { AjouterUtf8(ATexte, AOctets); }
  String DepuisOctets(const uint8_t* AOctets, size_t ANombre) const override {
    return Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AOctets), ANombre));
  }
  void DepuisOctets(const uint8_t* AOctets, size_t ANombre, String& ADest) const override {
    Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AOctets), ANombre), ADest);
  }
};
}  // namespace

const TEncodage* EncodageUtf8() {
  static const TEncodageUtf8 LEncodage;
  return &LEncodage;
}
