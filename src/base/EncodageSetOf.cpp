#include "EncodageSetOf.h"

#include <cstdint>
#include <vector>

namespace {

// The run-time library's decimal 32-bit parse: leading blanks, an optional sign, digits, nothing after.
bool LireEntier(StringView ATexte, int32_t& AValeur) {
  size_t i = 0;
  while (i < ATexte.size() && ATexte[i] == u' ') ++i;
  bool negatif = false;
  if (i < ATexte.size() && (ATexte[i] == u'-' || ATexte[i] == u'+')) negatif = ATexte[i++] == u'-';
  if (i >= ATexte.size()) return false;
  int64_t v = 0;
  for (; i < ATexte.size(); ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return false;
    v = v * 10 + (ATexte[i] - u'0');
    if (v > 2147483648LL) return false;
  }
  if (negatif) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  AValeur = static_cast<int32_t>(v);
  return true;
}

// Trimmed text split at the first separator, recursively on the rest: spaces
// after a separator vanish, spaces before one stay with the element.
void DecouperEnListe(StringView ATexte, StringView ASeparateur, std::vector<StringView>& AElements) {
  for (;;) {
    size_t debut = 0, fin = ATexte.size();
    while (debut < fin && ATexte[debut] <= u' ') ++debut;
    while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
    ATexte = ATexte.substr(debut, fin - debut);
    if (ATexte.empty()) return;
    size_t p = ATexte.find(ASeparateur);
    if (p == StringView::npos) {
      AElements.push_back(ATexte);
      return;
    }
    AElements.push_back(ATexte.substr(0, p));
    ATexte = ATexte.substr(p + ASeparateur.size());
  }
}

}  // namespace

bool TEncodageSetOf::DecoderChaineEnSetOf(StringView AChaine, TypeSetOfByte& ASetOf) {
  ASetOf.Clear();
  String LTexte = Trim(AChaine);
  if (LTexte.size() < 2 || LTexte.front() != u'[' || LTexte.back() != u']') return false;
  std::vector<StringView> LElements;
  DecouperEnListe(StringView(LTexte).substr(1, LTexte.size() - 2), u",", LElements);
  for (StringView element : LElements) {
    std::vector<StringView> LBornes;
    DecouperEnListe(element, u"..", LBornes);
    int32_t premier = 0, dernier = 0;
    if (LBornes.size() == 1) {
      if (!LireEntier(LBornes[0], premier)) return false;
      ASetOf.Include(static_cast<uint8_t>(premier & 0xFF));
    } else if (LBornes.size() == 2) {
      if (!LireEntier(LBornes[0], premier) || !LireEntier(LBornes[1], dernier)) return false;
      // Members from the first to the last, by their low eight bits, when the last is not below the first.
      for (int64_t v = premier; v <= dernier; ++v) {
        ASetOf.Include(static_cast<uint8_t>(v & 0xFF));
        if (v - premier >= 255) break;  // every byte value is in: the rest adds nothing
      }
    } else {
      return false;
    }
  }
  return true;
}

bool TEncodageSetOf::EncoderSetOfEnCHaine(String& AChaine, const TypeSetOfByte& ASetOf) {
  AChaine = EcrireSuitesEntiers(0, 255, [&](int v) { return ASetOf.Contains(static_cast<uint8_t>(v)); });
  return true;
}
