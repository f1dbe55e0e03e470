#include "EchappementSgml.h"

String EchapperCaracteresSgml(StringView ATexte, bool AEchapperGuillemets) {
  String LResultat;
  LResultat.reserve(ATexte.size() + ATexte.size() / 8);
  for (char16_t c : ATexte) {
    switch (c) {
      case u'&':
        LResultat += u"&amp;";
        break;
      case u'<':
        LResultat += u"&lt;";
        break;
      case u'>':
        LResultat += u"&gt;";
        break;
      case u'"':
        if (AEchapperGuillemets) {
          LResultat += u"&quot;";
          break;
        }
        [[fallthrough]];
      default:
        LResultat.push_back(c);
    }
  }
  return LResultat;
}

namespace {
void Remplacer(String& ATexte, StringView AAncien, StringView ANouveau) {
  String LResultat;
  size_t LDebut = 0;
  for (size_t p = ATexte.find(AAncien); p != String::npos; p = ATexte.find(AAncien, LDebut)) {
    LResultat.append(ATexte, LDebut, p - LDebut);
    LResultat += ANouveau;
    LDebut = p + AAncien.size();
  }
  if (LDebut == 0) return;
  LResultat.append(ATexte, LDebut, String::npos);
  ATexte = std::move(LResultat);
}
}  // namespace

String DesechapperCaracteresSgml(StringView ATexte, bool ADesechapperGuillemets) {
  String LTexte(ATexte);
  if (LTexte.find(u'&') == String::npos) return LTexte;
  if (ADesechapperGuillemets) Remplacer(LTexte, u"&quot;", u"\"");
  Remplacer(LTexte, u"&gt;", u">");
  Remplacer(LTexte, u"&lt;", u"<");
  Remplacer(LTexte, u"&amp;", u"&");
  return LTexte;
}
