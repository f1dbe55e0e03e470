/*
 * Makes GUIDs from text or random bytes and writes them back as text; Lire relies on Essayer and
 * turns its refusal into an exception.
 */
#include "Guid.h"

#include "Aleatoire.h"
#include "Exceptions.h"

TGUID TGUID::Lire(StringView ATexte) {
  TGUID g;
  if (!Essayer(ATexte, g)) throw EConvertError(u"'%s' n'est pas un GUID correct", ATexte);
  return g;
}

TGUID TGUID::Nouveau() {
  TGUID g;
  OctetsAleatoires(&g, sizeof g);
  // The top four bits become the version: 0xABCD turns into 0x4BCD.
  g.D3 = static_cast<uint16_t>((g.D3 & 0x0FFF) | 0x4000);
  // The top two bits become the variant, binary 10: 0xFF turns into 0xBF.
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);
  return g;
}

String TGUID::ToString() const {
  static constexpr char16_t hex[] = u"0123456789ABCDEF";
  String s(38, u'-');
  s[0] = u'{';
  s[37] = u'}';
  auto ecrire = [&](size_t pos, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      s[pos + i] = hex[v & 0xF];
      v >>= 4;
    }
  };
  ecrire(1, D1, 8);
  ecrire(10, D2, 4);
  ecrire(15, D3, 4);
  const int positions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) ecrire(positions[i], D4[i], 2);
  return s;
}
