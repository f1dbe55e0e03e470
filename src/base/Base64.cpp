#include "Base64.h"

#include "Exceptions.h"

String EncoderBase64(const uint8_t* AOctets, size_t ANombre) {
  static constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  String s;
  s.reserve(ANombre * 4 / 3 + ANombre / 38 + 8);
  size_t ligne = 0;
  auto ajouter = [&](char16_t c) {
    if (ligne == 76) {
      s += u"\r\n";
      ligne = 0;
    }
    s.push_back(c);
    ++ligne;
  };
  for (size_t i = 0; i < ANombre; i += 3) {
    uint32_t v = uint32_t(AOctets[i]) << 16;
    if (i + 1 < ANombre) v |= uint32_t(AOctets[i + 1]) << 8;
    if (i + 2 < ANombre) v |= AOctets[i + 2];
    ajouter(alphabet[(v >> 18) & 63]);
    ajouter(alphabet[(v >> 12) & 63]);
    ajouter(i + 1 < ANombre ? alphabet[(v >> 6) & 63] : u'=');
    ajouter(i + 2 < ANombre ? alphabet[v & 63] : u'=');
  }
  return s;
}

TBytes DecoderBase64(StringView ATexte, bool AIgnorerBlancs) {
  TBytes o;
  uint32_t v = 0;
  int n = 0;
  for (char16_t c : ATexte) {
    int x;
    if (c >= u'A' && c <= u'Z')
      x = c - u'A';
    else if (c >= u'a' && c <= u'z')
      x = c - u'a' + 26;
    else if (c >= u'0' && c <= u'9')
      x = c - u'0' + 52;
    else if (c == u'+')
      x = 62;
    else if (c == u'/')
      x = 63;
    else if (c == u'=' || c == u'\r' || c == u'\n' || (AIgnorerBlancs && (c == u' ' || c == u'\t')))
      continue;
    else
      throw EConvertError(u"Caractère Base64 incorrect"_s);
    v = (v << 6) | static_cast<uint32_t>(x);
    if (++n == 4) {
      o.push_back(static_cast<uint8_t>(v >> 16));
      o.push_back(static_cast<uint8_t>(v >> 8));
      o.push_back(static_cast<uint8_t>(v));
      v = 0;
      n = 0;
    }
  }
  if (n == 2) o.push_back(static_cast<uint8_t>(v >> 4));
  if (n == 3) {
    o.push_back(static_cast<uint8_t>(v >> 10));
    o.push_back(static_cast<uint8_t>(v >> 2));
  }
  return o;
}
