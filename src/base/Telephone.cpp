/*
 * Reduces typed telephone numbers to digits and lays them back into edit masks for display. The
 * setters store digits only; the formatting methods pass them to FormaterSelonMasque, which has
 * AnalyserMasque split the mask into literals and places to fill, then fills those places from one
 * end. The result has one character per mask position, so callers trim it where blanks are
 * unwanted.
 */
#include "Telephone.h"

#include <vector>

#include "Format.h"

namespace {

struct TypePositionMasque {
  char16_t Caractere;
  bool Litteral;
};

struct TypeMasque {
  std::vector<TypePositionMasque> Positions;
  bool BlancsEnTete = false;
  bool LitterauxDansTexte = true;
};

TypeMasque AnalyserMasque(StringView AMasque) {
  TypeMasque LMasque;
  size_t i = 0;
  for (; i < AMasque.size() && AMasque[i] != u';'; ++i) {
    const char16_t c = AMasque[i];
    if (c == u'!') {
      LMasque.BlancsEnTete = true;
    } else if (c == u'>' || c == u'<') {
      // case changes: our masks hold digits only
    } else if (c == u'\\' && i + 1 < AMasque.size()) {
      // The escaped character is consumed here, so even a semicolon after a backslash is a literal
      // and does not end the field.
      LMasque.Positions.push_back({AMasque[++i], true});
    } else {
      const bool LEmplacement = c == u'9' || c == u'0' || c == u'#' || c == u'L' || c == u'l' || c == u'A' ||
                                c == u'a' || c == u'C' || c == u'c';
      LMasque.Positions.push_back({c, !LEmplacement});
    }
  }
  // The second field says whether the text holds the literals ("0": it does not).
  if (i + 1 < AMasque.size() && AMasque[i + 1] == u'0') LMasque.LitterauxDansTexte = false;
  return LMasque;
}

}  // namespace

String ChiffresSeulement(StringView ATexte) {
  String LChiffres;
  for (char16_t c : ATexte)
    if (c >= u'0' && c <= u'9') LChiffres += c;
  return LChiffres;
}

String FormaterSelonMasque(StringView AMasque, StringView ATexte) {
  const TypeMasque LMasque = AnalyserMasque(AMasque);
  String LResultat(LMasque.Positions.size(), u' ');
  if (LMasque.LitterauxDansTexte) {
    // The text is laid position by position.
    for (size_t i = 0; i < LMasque.Positions.size(); ++i)
      LResultat[i] =
          LMasque.Positions[i].Litteral ? LMasque.Positions[i].Caractere : (i < ATexte.size() ? ATexte[i] : u' ');
    return LResultat;
  }
  if (LMasque.BlancsEnTete) {
    // From the end: the text's last character in the mask's last place.
    size_t LReste = ATexte.size();
    for (size_t i = LMasque.Positions.size(); i-- > 0;) {
      const TypePositionMasque& p = LMasque.Positions[i];
      // "0123456789" in the number's mask leaves the first pair blank and gives "01 23 45 67 89"
      // once trimmed. Digits beyond the mask's places are lost from the front.
      LResultat[i] = p.Litteral ? p.Caractere : (LReste > 0 ? ATexte[--LReste] : u' ');
    }
  } else {
    size_t LSuivant = 0;
    for (size_t i = 0; i < LMasque.Positions.size(); ++i) {
      const TypePositionMasque& p = LMasque.Positions[i];
      LResultat[i] = p.Litteral ? p.Caractere : (LSuivant < ATexte.size() ? ATexte[LSuivant++] : u' ');
    }
  }
  return LResultat;
}

void TypeTelephone::SetNumero(StringView ATexte) {
  FNumero = ChiffresSeulement(ATexte);
  // The size test also keeps the unsigned subtraction from wrapping on shorter numbers.
  // "0033123456789" has 13 digits and becomes "033123456789".
  if (FNumero.size() > CChiffresMaxNumeroTelephone) FNumero.erase(0, FNumero.size() - CChiffresMaxNumeroTelephone);
}

String TypeTelephone::NumeroFormate() const { return Trim(FormaterSelonMasque(MasqueNumeroTelephone, FNumero)); }

// Not trimmed, so the width is constant: of a code longer than three digits the last three show,
// "1234" giving "(+ 234)".
String TypeTelephone::IndicatifFormate() const {
  return Format(u"(%s)", FormaterSelonMasque(CMasqueIndicatifTelephone, FIndicatif));
}
