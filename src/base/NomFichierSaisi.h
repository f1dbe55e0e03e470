// A file name as the user typed it. Any Unicode character is a valid name on
// Linux but the folder separator and the control characters: those become
// "_", everything else is kept ("Liste des élèves", "Список"). A name left
// empty, or one that would only name a folder ("." or ".."), becomes "_".
#pragma once

#include "base/Chaine.h"

inline String NomFichierSaisi(StringView ANom) {
  String r(ANom);
  for (char16_t& c : r)
    if (c == u'/' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) c = u'_';
  if (r.empty() || r == u"." || r == u"..") r = u"_";
  return r;
}
