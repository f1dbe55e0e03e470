#include "PetitsUtilitaires.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "FormatSettings.h"
#include "Guid.h"
#include "platform/AdresseException.h"

int64_t ChercherOctets(const void* AMotif, size_t ALongueurMotif, const void* ATampon, size_t ALongueurTampon) {
  if (ALongueurMotif == 0) return 0;
  if (ALongueurMotif > ALongueurTampon) return -1;
  const auto* t = static_cast<const uint8_t*>(ATampon);
  const auto* m = static_cast<const uint8_t*>(AMotif);
  const uint8_t* fin = t + ALongueurTampon;
  const uint8_t* p = std::search(t, fin, m, m + ALongueurMotif);
  return p == fin ? -1 : static_cast<int64_t>(p - t);
}

String TKVFactoryGUID::CreateGUID() { return TGUID::Nouveau().ToString(); }

namespace {
String Hexa(uint64_t AValeur, int AChiffresMin) {
  static constexpr char16_t CChiffres[] = u"0123456789ABCDEF";
  String r;
  do {
    r.insert(r.begin(), CChiffres[AValeur & 15]);
    AValeur >>= 4;
  } while (AValeur != 0);
  if (static_cast<int>(r.size()) < AChiffresMin) r.insert(0, static_cast<size_t>(AChiffresMin) - r.size(), u'0');
  return r;
}
}  // namespace

String AdresseEnHexa(uint64_t AValeur) { return Hexa(AValeur, 16); }

String AdresseEnChaine(const void* AAdresse, bool ANu) {
  Dl_info LInfo{};
  if (AAdresse != nullptr && dladdr(AAdresse, &LInfo) != 0 && LInfo.dli_fname != nullptr && *LInfo.dli_fname != '\0' &&
      LInfo.dli_fbase != nullptr) {
    const char* LNom = std::strrchr(LInfo.dli_fname, '/');
    LNom = LNom != nullptr ? LNom + 1 : LInfo.dli_fname;
    const auto LDecalage = reinterpret_cast<uintptr_t>(AAdresse) - reinterpret_cast<uintptr_t>(LInfo.dli_fbase);
    return Utf8VersChaine(LNom) + u"+" + Hexa(LDecalage, 1);
  }
  return ANu ? AdresseEnHexa(reinterpret_cast<uintptr_t>(AAdresse)) : String();
}

String AdresseExceptionEnChaine() { return AdresseEnChaine(AdresseDerniereException(), true); }

String EntierAvecSeparateurMilliers(int64_t AValeur) {
  // The magnitude as unsigned, so that the smallest value has one too.
  uint64_t LMagnitude = AValeur < 0 ? uint64_t{0} - static_cast<uint64_t>(AValeur) : static_cast<uint64_t>(AValeur);
  const char16_t LSeparateur = FormatSettings().ThousandSeparator;
  String r;
  int LChiffres = 0;
  do {
    if (LChiffres > 0 && LChiffres % 3 == 0 && LSeparateur != u'\0') r.insert(r.begin(), LSeparateur);
    r.insert(r.begin(), static_cast<char16_t>(u'0' + LMagnitude % 10));
    LMagnitude /= 10;
    ++LChiffres;
  } while (LMagnitude != 0);
  if (AValeur < 0) r.insert(r.begin(), u'-');
  return r;
}

bool PliDepasseCinqFeuilles(int32_t ANombrePages, bool ARectoVerso, bool AFeuilleSupplementaire) {
  int64_t LFeuilles = ARectoVerso ? (int64_t{ANombrePages} + 1) / 2 : ANombrePages;
  if (LFeuilles > 5 || AFeuilleSupplementaire) ++LFeuilles;
  return LFeuilles > 5;
}
