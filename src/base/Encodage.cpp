#include "Encodage.h"

#include <unicode/ucnv.h>

#include <memory>
#include <string>

#include "Exceptions.h"
#include "OrdreOctets.h"

TEncoding::~TEncoding() = default;

namespace {

class TEncodageUtf8 final : public TEncoding {
 public:
  TBytes GetBytes(StringView ATexte) const override {
    std::string s = ChaineVersUtf8(ATexte);
    return TBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  String GetString(const uint8_t* AOctets, size_t ALongueur) const override {
    return Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AOctets), ALongueur));
  }
  TBytes GetPreamble() const override { return TBytes{0xEF, 0xBB, 0xBF}; }
  uint32_t CodePage() const override { return 65001; }
};

class TEncodageUtf16 final : public TEncoding {
 public:
  explicit TEncodageUtf16(bool AGrandBoutiste) : FGrandBoutiste(AGrandBoutiste) {}
  TBytes GetBytes(StringView ATexte) const override {
    TBytes r(ATexte.size() * 2, 0);
    for (size_t i = 0; i < ATexte.size(); ++i) {
      if (FGrandBoutiste)
        EcrireBE<uint16_t>(r.data() + 2 * i, ATexte[i]);
      else
        EcrireLE<uint16_t>(r.data() + 2 * i, ATexte[i]);
    }
    return r;
  }
  String GetString(const uint8_t* AOctets, size_t ALongueur) const override {
    String r(ALongueur / 2, u'\0');
    for (size_t i = 0; i < r.size(); ++i) {
      uint8_t a = AOctets[2 * i], b = AOctets[2 * i + 1];
      r[i] = FGrandBoutiste ? static_cast<char16_t>(a << 8 | b) : static_cast<char16_t>(b << 8 | a);
    }
    if (ALongueur % 2 != 0) r.push_back(u'\uFFFD');  // a dangling half unit
    return r;
  }
  TBytes GetPreamble() const override { return FGrandBoutiste ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE}; }
  uint32_t CodePage() const override { return FGrandBoutiste ? 1201 : 1200; }

 private:
  bool FGrandBoutiste;
};

class TEncodageAscii final : public TEncoding {
 public:
  TBytes GetBytes(StringView ATexte) const override {
    TBytes r;
    r.reserve(ATexte.size());
    for (size_t i = 0; i < ATexte.size(); ++i) {
      char16_t c = ATexte[i];
      // A surrogate pair is one character: one replacement.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF)
        ++i;
      r.push_back(c < 0x80 ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?'));
    }
    return r;
  }
  String GetString(const uint8_t* AOctets, size_t ALongueur) const override {
    String r(ALongueur, u'\0');
    for (size_t i = 0; i < ALongueur; ++i) r[i] = AOctets[i] < 0x80 ? AOctets[i] : u'?';
    return r;
  }
  uint32_t CodePage() const override { return CCodePageAscii; }
};

// Any code page ICU knows; one converter per call, since converters are not shared between threads.
class TEncodageIcu final : public TEncoding {
 public:
  TEncodageIcu(std::string ANom, uint32_t ACodePage) : FNom(std::move(ANom)), FCodePage(ACodePage) {}

  static bool Existe(const std::string& ANom) {
    UErrorCode s = U_ZERO_ERROR;
    UConverter* c = ucnv_open(ANom.c_str(), &s);
    if (c != nullptr) ucnv_close(c);
    return U_SUCCESS(s) && c != nullptr;
  }

  TBytes GetBytes(StringView ATexte) const override {
    auto c = Ouvrir();
    if (!c || ATexte.empty()) return TBytes();
    UErrorCode s = U_ZERO_ERROR;
    std::string r(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(ATexte.size(), ucnv_getMaxCharSize(c.get()))),
                  '\0');
    int32_t n = ucnv_fromUChars(c.get(), r.data(), static_cast<int32_t>(r.size()), ATexte.data(),
                                static_cast<int32_t>(ATexte.size()), &s);
    if (U_FAILURE(s)) return TBytes();
    return TBytes(reinterpret_cast<const uint8_t*>(r.data()), static_cast<size_t>(n));
  }
  String GetString(const uint8_t* AOctets, size_t ALongueur) const override {
    auto c = Ouvrir();
    if (!c || ALongueur == 0) return String();
    UErrorCode s = U_ZERO_ERROR;
    String r(ALongueur * 2 + 2, u'\0');
    int32_t n = ucnv_toUChars(c.get(), r.data(), static_cast<int32_t>(r.size()), reinterpret_cast<const char*>(AOctets),
                              static_cast<int32_t>(ALongueur), &s);
    if (U_FAILURE(s)) return String();
    r.resize(static_cast<size_t>(n));
    return r;
  }
  uint32_t CodePage() const override { return FCodePage; }

 private:
  struct TFermer {
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  std::unique_ptr<UConverter, TFermer> Ouvrir() const {
    UErrorCode s = U_ZERO_ERROR;
    std::unique_ptr<UConverter, TFermer> c(ucnv_open(FNom.c_str(), &s));
    if (U_FAILURE(s)) return nullptr;
    s = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &s);
    return c;
  }

  std::string FNom;
  uint32_t FCodePage;
};

}  // namespace

TEncoding* TEncoding::UTF8() {
  static TEncodageUtf8 LEncodage;
  return &LEncodage;
}
TEncoding* TEncoding::Unicode() {
  static TEncodageUtf16 LEncodage(false);
  return &LEncodage;
}
TEncoding* TEncoding::BigEndianUnicode() {
  static TEncodageUtf16 LEncodage(true);
  return &LEncodage;
}
TEncoding* TEncoding::ASCII() {
  static TEncodageAscii LEncodage;
  return &LEncodage;
}
TEncoding* TEncoding::ANSI() {
  static TEncodageIcu LEncodage("windows-1252", 1252);
  return &LEncodage;
}

bool TEncoding::IsStandardEncoding(const TEncoding* AEncodage) {
  return AEncodage == UTF8() || AEncodage == Unicode() || AEncodage == BigEndianUnicode() || AEncodage == ASCII() ||
         AEncodage == ANSI();
}

TEncoding* TEncoding::GetEncoding(uint32_t ACodePage) {
  switch (ACodePage) {
    case 65001:
      return new TEncodageUtf8();
    case 1200:
      return new TEncodageUtf16(false);
    case 1201:
      return new TEncodageUtf16(true);
    case CCodePageAscii:
      return new TEncodageAscii();
    default:
      break;
  }
  for (const char* prefixe : {"windows-", "ibm-", "cp"}) {
    std::string nom = prefixe + std::to_string(ACodePage);
    if (TEncodageIcu::Existe(nom)) return new TEncodageIcu(nom, ACodePage);
  }
  throw EArgumentException(u"Page de codes %d inconnue", static_cast<int>(ACodePage));
}

void LibererEncodage(TEncoding*& AEncodage) {
  if (AEncodage != nullptr && !TEncoding::IsStandardEncoding(AEncodage)) delete AEncodage;
  AEncodage = nullptr;
}

int32_t DetecterEncodageTampon(const uint8_t* AOctets, size_t ALongueur, TEncoding*& AEncodage, TEncoding* ADefaut) {
  if (ALongueur >= 3 && AOctets[0] == 0xEF && AOctets[1] == 0xBB && AOctets[2] == 0xBF) {
    AEncodage = TEncoding::UTF8();
    return 3;
  }
  if (ALongueur >= 2 && AOctets[0] == 0xFF && AOctets[1] == 0xFE) {
    AEncodage = TEncoding::Unicode();
    return 2;
  }
  if (ALongueur >= 2 && AOctets[0] == 0xFE && AOctets[1] == 0xFF) {
    AEncodage = TEncoding::BigEndianUnicode();
    return 2;
  }
  AEncodage = ADefaut;
  return 0;
}

String ConvertirSelonEncodage(StringView ATexte, const TEncoding* AEncodage) {
  return AEncodage->GetString(AEncodage->GetBytes(ATexte));
}
