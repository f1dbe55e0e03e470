#include "LectureEntier.h"

namespace {

int ValeurChiffre(char16_t c, bool AHexa) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!AHexa) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

struct TLecture {
  size_t Arret = 0;  // 0-based index of the first character not read
  bool Chiffres = false;
  bool Negatif = false;
  uint64_t Magnitude = 0;
};

// Reads spaces, sign, prefix and digits while the magnitude stays within the limit of its sign.
TLecture Lire(StringView ATexte, bool AAccepterMoins, uint64_t ALimitePositive, uint64_t ALimiteNegative) {
  TLecture r;
  size_t i = 0;
  const size_t n = ATexte.size();
  while (i < n && ATexte[i] == u' ') ++i;
  if (i < n && (ATexte[i] == u'+' || (AAccepterMoins && ATexte[i] == u'-'))) {
    r.Negatif = ATexte[i] == u'-';
    ++i;
  }
  bool LHexa = false;
  if (i < n && (ATexte[i] == u'$' || ATexte[i] == u'x' || ATexte[i] == u'X')) {
    LHexa = true;
    ++i;
  } else if (i + 1 < n && ATexte[i] == u'0' && (ATexte[i + 1] == u'x' || ATexte[i + 1] == u'X')) {
    LHexa = true;
    i += 2;
  }
  const uint64_t LBase = LHexa ? 16 : 10;
  const uint64_t LLimite = r.Negatif ? ALimiteNegative : ALimitePositive;
  for (; i < n; ++i) {
    int d = ValeurChiffre(ATexte[i], LHexa);
    if (d < 0) break;
    if (r.Magnitude > (LLimite - static_cast<uint64_t>(d)) / LBase) break;
    r.Magnitude = r.Magnitude * LBase + static_cast<uint64_t>(d);
    r.Chiffres = true;
  }
  r.Arret = i;
  return r;
}

}  // namespace

int32_t LireEntierPlateforme(StringView ATexte, int64_t& AValeur) {
  TLecture r = Lire(ATexte, true, static_cast<uint64_t>(INT64_MAX), static_cast<uint64_t>(INT64_MAX) + 1u);
  AValeur = r.Negatif ? static_cast<int64_t>(0 - r.Magnitude) : static_cast<int64_t>(r.Magnitude);
  if (r.Arret < ATexte.size()) return static_cast<int32_t>(r.Arret + 1);
  if (!r.Chiffres) return static_cast<int32_t>(ATexte.size() + 1);
  return 0;
}

bool TryTexteEnEntier64(StringView ATexte, int64_t& AValeur) {
  if (LireEntierPlateforme(ATexte, AValeur) == 0) return true;
  AValeur = 0;
  return false;
}

bool TryTexteEnCardinal64(StringView ATexte, uint64_t& AValeur) {
  TLecture r = Lire(ATexte, false, UINT64_MAX, 0);
  AValeur = r.Chiffres && r.Arret == ATexte.size() ? r.Magnitude : 0;
  return r.Chiffres && r.Arret == ATexte.size();
}
