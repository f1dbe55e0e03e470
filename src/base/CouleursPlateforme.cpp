#include "CouleursPlateforme.h"

#include <array>
#include <cstdio>

#include "Exceptions.h"

namespace {

// Default desktop colours by system colour number, written as RGB triples.
constexpr std::array<TColor, 31> CCouleursSysteme = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application work space
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // information text
    RGB(255, 255, 225),  // information background
    RGB(181, 181, 181),  // (unused number 25)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient of the active caption
    RGB(215, 228, 242),  // gradient of the inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

struct TypeIdentCouleur {
  TColor Couleur;
  const char16_t* Nom;
};

constexpr TypeIdentCouleur CIdents[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
};

char16_t MinusculeAscii(char16_t C) { return (C >= u'A' && C <= u'Z') ? static_cast<char16_t>(C + 32) : C; }

bool EgauxSansCasseAscii(StringView A, StringView B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (MinusculeAscii(A[i]) != MinusculeAscii(B[i])) return false;
  return true;
}

// The run-time library's integer reading: decimal with an optional sign, or "$" hexadecimal.
bool LireEntierCouleur(StringView ATexte, int64_t& AValeur) {
  String LTexte = Trim(ATexte);
  if (LTexte.empty()) return false;
  size_t i = 0;
  bool LNegatif = false;
  if (LTexte[0] == u'-' || LTexte[0] == u'+') {
    LNegatif = LTexte[0] == u'-';
    i = 1;
  }
  int LBase = 10;
  if (i < LTexte.size() && LTexte[i] == u'$') {
    LBase = 16;
    ++i;
  }
  if (i >= LTexte.size()) return false;
  int64_t LValeur = 0;
  for (; i < LTexte.size(); ++i) {
    char16_t C = MinusculeAscii(LTexte[i]);
    int d;
    if (C >= u'0' && C <= u'9')
      d = C - u'0';
    else if (LBase == 16 && C >= u'a' && C <= u'f')
      d = C - u'a' + 10;
    else
      return false;
    LValeur = LValeur * LBase + d;
    if (LValeur > 0xFFFFFFFFLL) return false;
  }
  AValeur = LNegatif ? -LValeur : LValeur;
  return true;
}

}  // namespace

TColor ColorToRGB(TColor ACouleur) noexcept {
  if (ACouleur == clNone) return clBlack;
  if (ACouleur == clDefault) return clWhite;
  if (EstCouleurSysteme(ACouleur)) {
    uint32_t LNumero = static_cast<uint32_t>(ACouleur) & 0xFFu;
    return LNumero < CCouleursSysteme.size() ? CCouleursSysteme[LNumero] : clBlack;
  }
  return ACouleur & 0x00FFFFFF;
}

bool ColorToIdent(TColor ACouleur, String& AIdent) {
  for (const TypeIdentCouleur& LIdent : CIdents) {
    if (LIdent.Couleur == ACouleur) {
      AIdent = LIdent.Nom;
      return true;
    }
  }
  AIdent.clear();
  return false;
}

bool IdentToColor(StringView AIdent, TColor& ACouleur) {
  for (const TypeIdentCouleur& LIdent : CIdents) {
    if (EgauxSansCasseAscii(AIdent, LIdent.Nom)) {
      ACouleur = LIdent.Couleur;
      return true;
    }
  }
  return false;
}

String ColorToString(TColor ACouleur) {
  String LIdent;
  if (ColorToIdent(ACouleur, LIdent)) return LIdent;
  char LTampon[16];
  std::snprintf(LTampon, sizeof LTampon, "$%08X", static_cast<uint32_t>(ACouleur));
  return AsciiVersChaine(LTampon);
}

TColor StringToColor(StringView ATexte) {
  TColor LCouleur;
  if (IdentToColor(ATexte, LCouleur)) return LCouleur;
  int64_t LValeur;
  if (!LireEntierCouleur(ATexte, LValeur)) throw EConvertError(u"'%s' n'est pas une valeur entière correcte", ATexte);
  return static_cast<TColor>(static_cast<uint32_t>(LValeur));
}
