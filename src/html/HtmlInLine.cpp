/*
 * Gives an inline HTML node its behaviour: tag defaults, attribute parsing, sizing, borders, link
 * styling, pictures, form values and plain text. Tag defaults come from the node's type, and
 * attributes then adjust the same state, so most methods branch on FInLineType and hand the rest
 * to THtmlContent. Form values and pictures sit in a separate field record, read through Champ()
 * and written through ChampEcrit(). The value setters do nothing when the value is unchanged;
 * otherwise they flag the node as modified and notify the document. Text is read from and written
 * to child text nodes for spans and text areas, so those two types work on the tree and not just
 * on their own field.
 */
#include "HtmlInLine.h"

#include "HtmlBlock.h"
#include "HtmlDocument.h"
#include "ImagesHtml.h"
#include "base/EchappementSgml.h"
#include "base/Format.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "drawing/Graphiques.h"

using namespace vocabulaire_html;

THtmlInLine::THtmlInLine(THtmlDocument* ADocument, THtmlContent* AParent, TypeHtmlInLine AType)
    : THtmlContent(ADocument, AParent), FInLineType(AType) {}

THtmlInLine::~THtmlInLine() = default;

TChampHtml::TChampHtml() = default;
TChampHtml::~TChampHtml() = default;
const TChampHtml CChampVide;

// Some tags add to FftStyles with Include and keep the styles already there, while others assign a
// whole new set and drop them. Swapping one form for the other changes what a node ends up with
// when styles were set before this call.
void THtmlInLine::AppliquerDefautsBalise() {
  switch (FInLineType) {
    case hiText:
    case hiBr:
    case hiInput:
    case hiImg:
    case hiTessFont:
      FState = TypeBlockState::closed;
      break;
    case hiHr:
      FState = TypeBlockState::closed;
      SetColorFrame(cl3DDkShadow);
      break;
    case hiA:
      // The document's link type is only a starting value: a class attribute on the link replaces
      // it in ApplyAttribute.
      if (FDocument) FUrlType = FDocument->GetUrlType();
      break;
    case hiSub:
      FVAlign = vaAlignBottom;
      break;
    case hiSup:
      FVAlign = vaAlignTop;
      break;
    case hiStrong:
    case hiB:
      FftStyles.Include(fsBold);
      FFontWeight = fwBold;
      break;
    case hiEm:
    case hiI:
      FftStyles.Include(fsItalic);
      FFontStyle = ftsItalic;
      break;
    case hiDel:
      FftStyles = {fsStrikeOut};
      break;
    case hiIns:
      FftStyles = {fsUnderline};
      break;
    case hiMark:
      SetColorBack(0x00FFFF);
      break;
    case hiDfn:
    case hiCite:
    case hiVar:
    case hiAddress:
      FftStyles = {fsItalic};
      FFontStyle = ftsItalic;
      break;
    case hiCode:
    case hiKbd:
    case hiSamp:
    case hiPre:
      FftName = u"Courier New";
      break;
    default:
      break;
  }
  // Stays outside the switch because hiInput shares its case there with text, line breaks and
  // pictures, which must not get a border width.
  if (FInLineType == hiInput) SetBordersPixels(1);
}

// Caps the border at the document's spacing, so a wide styled border cannot outgrow the gap. With
// a base size of 5 and a spacing of 2 the result is 2; a node without a document keeps the base
// size.
int32_t THtmlInLine::BorderSize() {
  const int32_t LBase = THtmlContent::BorderSize();
  if (!FDocument) return LBase;
  return std::min(LBase, FDocument->TailleEspacement());
}

void THtmlInLine::SetDrawFunc() {
  switch (FInLineType) {
    case hiText:
      FDrawFunc = rdTexte;
      break;
    case hiBr:
      FDrawFunc = rdBr;
      break;
    case hiHr:
      FDrawFunc = rdHr;
      break;
    case hiInput:
      FDrawFunc = rdInput;
      break;
    case hiSelect:
      FDrawFunc = rdSelect;
      break;
    case hiTextArea:
      FDrawFunc = rdTextArea;
      break;
    case hiImg:
      FDrawFunc = rdImage;
      break;
    case hiTessFont:
      FDrawFunc = rdTessFont;
      break;
    default:
      FDrawFunc = rdConteneur;
  }
}

// Only a text area is sized here, from the extent of the letter M. With FCols 20, an M of 10 by 16
// and 150 available, the width is min(200, 150) = 150; with FRows 3 the height is (3 + 2) * 16 =
// 80. A dimension still at zero falls back to the styled size, then to 25 M widths or 2 M heights.
TSize THtmlInLine::GetStyleSize(const TRect& ARect, bool ARemplir) {
  if (FInLineType != hiTextArea) return THtmlContent::GetStyleSize(ARect, ARemplir);
  TSize M;
  if (FDocument && FDocument->GetCanvas()) M = FDocument->GetCanvas()->TextExtent(u"M");
  TSize LTaille;
  if (Champ().FCols > 0) LTaille.cx = std::min(Champ().FCols * M.cx, ARect.Width());
  if (Champ().FRows > 0) LTaille.cy = (Champ().FRows + 2) * M.cy;
  if (LTaille.cx == 0 || LTaille.cy == 0) {
    const TSize LBase = THtmlContent::GetStyleSize(ARect, false);
    if (LTaille.cx == 0) LTaille.cx = LBase.cx;
    if (LTaille.cy == 0) LTaille.cy = LBase.cy;
  }
  if (LTaille.cx == 0) LTaille.cx = 25 * M.cx;
  if (LTaille.cy == 0) LTaille.cy = 2 * M.cy;
  return LTaille;
}

TRect THtmlInLine::GetContentRect(const TRect& ARect, TPoint APosition) {
  const TSize S = GetStyleSize(ARect, true);
  TRect R;
  R.Left = APosition.X + PaddingLeft(ARect.Width());
  R.Top = APosition.Y + PaddingTop();
  R.Right = R.Left + S.cx - PaddingRight(ARect.Width());
  R.Bottom = R.Top + S.cy - PaddingBottom();
  return R;
}

int32_t THtmlInLine::GetLineHeight(int32_t AHauteurTexte, int32_t AExtra) {
  if (FInLineType == hiTextArea) return AHauteurTexte;
  return THtmlContent::GetLineHeight(AHauteurTexte, AExtra);
}

bool THtmlInLine::CanAddChild(TypeNoeudHtml AType) {
  const bool LBase = THtmlContent::CanAddChild(AType);
  return LBase && FInLineType != hiText && FInLineType != hiInput;
}

// Bold, italic and form field types are not in this set, so HasBorders answers false for them
// whatever their style says, including an input that received a border width from its defaults.
bool THtmlInLine::PeutAvoirBordures() const {
  static const TypeHtmlsInLine CAvecBordures{hiSpan, hiA,   hiSub, hiSup,  hiDel,     hiIns, hiMark, hiDfn,     hiCode,
                                             hiCite, hiVar, hiKbd, hiSamp, hiAddress, hiPre, hiImg,  hiTessFont};
  return CAvecBordures.Contains(FInLineType);
}

bool THtmlInLine::HasBorders() { return PeutAvoirBordures() && THtmlContent::HasBorders(); }

// Returns true only when real borders take room in the line. The shift of ARect happens in the
// measuring pass as well as in the drawing pass, so both compute the same positions; only the
// painting is skipped while measuring.
bool THtmlInLine::DrawBordersIfAny(TRect& ARect, int32_t& AMaxX) {
  const bool LBordures = HasBorders();
  const bool LContour = HasOutline() && PeutAvoirBordures();
  if (!LBordures && !LContour) return false;
  if (FDocument && !FDocument->EnMesure()) DrawBorders();
  if (!LBordures) return false;  // an outline alone takes no room
  ARect.Left += 2;
  AMaxX = std::max(AMaxX, ARect.Left);
  return true;
}

namespace {
// Walks the descendants depth first and merges consecutive rectangles that share a Top, giving one
// rectangle per run on a line. (10,0,40,16) followed by (40,0,70,18) becomes (10,0,70,18). Only
// Right and Bottom grow, so this relies on rectangles arriving from left to right. Line breaks add
// no rectangle of their own.
void CollecterRects(THtmlContent* ANoeud, std::vector<TRect>& ARects) {
  for (const auto& e : ANoeud->FChildNodes) {
    THtmlInLine* LEnLigne = e->CommeEnLigne();
    if (!(LEnLigne && LEnLigne->FInLineType == hiBr))
      for (const TRect& r : e->FRects) {
        if (r.IsEmpty()) continue;
        if (!ARects.empty() && ARects.back().Top == r.Top) {
          ARects.back().Right = std::max(ARects.back().Right, r.Right);
          ARects.back().Bottom = std::max(ARects.back().Bottom, r.Bottom);
        } else {
          ARects.push_back(r);
        }
      }
    CollecterRects(e.get(), ARects);
  }
}
}  // namespace

bool THtmlInLine::GetBorderRects(std::vector<TRect>& ARects) {
  ARects.clear();
  CollecterRects(this, ARects);
  // Without usable descendant rectangles, the node's own are taken, then the saved border
  // rectangle if it has a height. The result is false only when all three sources are empty.
  if (ARects.empty()) ARects = FRects;
  if (ARects.empty() && Rare().FDrawBorderRect.Height() > 0) ARects.push_back(Rare().FDrawBorderRect);
  const int32_t b = BorderSize();
  // The frame lies outside the padding by half the border plus one pixel: integer division gives 1
  // for a border of 1, and 2 for a border of 3.
  const int32_t f = b / 2 + 1;
  const int32_t w = Dessin().FBckUpDrawingRect.Width();
  for (TRect& r : ARects) {
    r.Left -= PaddingLeft(w) + f;
    r.Top -= PaddingTop() + f;
    r.Right += PaddingRight(w) + f;
    r.Bottom += PaddingBottom() + f;
  }
  return !ARects.empty();
}

// A node without a background takes the nearest coloured one among its ancestors. The climb stops
// at the first ancestor that is not inline, before its colour is looked at, so a block's
// background is not copied. hiTessFont climbs past blocks too, since GetTessFontInfo hands the
// background on with the glyph.
void THtmlInLine::InheritStyles() {
  THtmlContent::InheritStyles();
  if (GetColorBack() != clNone) return;
  for (THtmlContent* a = FParent; a; a = a->FParent) {
    if (FInLineType != hiTessFont && !a->CommeEnLigne()) break;
    if (a->GetColorBack() != clNone) {
      SetColorBack(a->GetColorBack());
      break;
    }
  }
}

bool THtmlInLine::InheritsFontColor() { return FInLineType != hiInput && FInLineType != hiTextArea; }

// Runs after href and again after class, because the two attributes can come in either order and
// both the address and the link type affect the style. Until an address is known it does nothing.
// Addresses starting with # take the document's disabled text colour instead of the link colour.
void THtmlInLine::AppliquerStyleLienNoeud() {
  if (FURL.empty()) return;
  TColor LCouleur = FColors[static_cast<size_t>(fcsFont)];
  AppliquerStyleLien(FUrlType, FftStyles, LCouleur);
  if (FURL.Vue().starts_with(u'#') && FDocument) LCouleur = FDocument->CouleurTexteDesactive();
  SetColorFont(LCouleur);
}

void THtmlInLine::ApplyAttribute(StringView APropriete, int32_t AAttribut, StringView AValeur) {
  THtmlContent::ApplyAttribute(APropriete, AAttribut, AValeur);
  switch (AAttribut) {
    case attStyle: {
      static const TypeHtmlsInLine CAvecStyle{hiSpan,     hiA,   hiHr,  hiInput,   hiSelect,
                                              hiTextArea, hiPre, hiImg, hiTessFont};
      if (!CAvecStyle.Contains(FInLineType) || APropriete.empty()) break;
      // A property name missing from CProprietesCss gives a negative index and is ignored.
      const int32_t k = PositionDans(CProprietesCss, APropriete);
      if (k >= 0) ApplyCSSProperty(k, MinusculesInvariant(AValeur));
      break;
    }
    case attHref:
      if (FInLineType != hiA) break;
      FURL = DesechapperCaracteresSgml(AValeur, false);
      AppliquerStyleLienNoeud();
      break;
    case attType:
      if (FInLineType != hiInput) break;
      // An unknown type name leaves FInputAttribute as it was. Right alignment is applied only
      // while the alignment is still inherited, so an explicit one survives.
      if (const int32_t k = PositionDans(CTypesInput, AValeur); k >= 0) {
        FInputAttribute = static_cast<TypeInputAttribute>(k);
        if (FHAlign == haInherit) FHAlign = haRight;
      }
      break;
    case attValue:
      ChampEcrit().FValue = AValeur;
      // FMaxLValue caches the shortened value for GetValue, so it must be emptied whenever FValue
      // or FMaxLength changes, or the old text would keep being returned.
      ChampEcrit().FMaxLValue.clear();
      break;
    case attChecked:
      // The presence of the attribute is enough here, whatever its value; attDown below needs a
      // non-empty value.
      FChecked = true;
      break;
    case attDisabled:
      FDisabled = true;
      break;
    case attDown:
      if (!AValeur.empty()) FDown = true;
      break;
    case attReadOnly:
      FReadOnly = true;
      break;
    case attName:
      ChampEcrit().FName = AValeur;
      break;
    case attRows:
      ChampEcrit().FRows = ParseAbsInteger(AValeur);
      break;
    case attCols:
      ChampEcrit().FCols = ParseAbsInteger(AValeur);
      break;
    case attMaxLength:
      ChampEcrit().FMaxLength = ParseAbsInteger(AValeur);
      ChampEcrit().FMaxLValue.clear();
      break;
    case attSize:
      ChampEcrit().FInputSize = ParseAbsInteger(AValeur);
      break;
    case attSrc:
      if (FInLineType == hiImg) LireSource(AValeur);
      break;
    case attClass:
      if (FInLineType != hiA) break;
      FUrlType = TypeUrlDepuisClasse(AValeur);
      AppliquerStyleLienNoeud();
      break;
    case attResourceId:
      RareEcrit().FResourceId = AValeur;
      if (!AValeur.empty()) LireRessource(AValeur);
      break;
    case attTessCode:
      // Only the first UTF-16 unit of the value is kept as the glyph code; an empty value gives 0.
      FTessCode = AValeur.empty() ? 0 : AValeur[0];
      break;
    case attTessSup:
      FTessSuperPos = SuperpositionTessDepuisNom(AValeur);
      break;
    case attTessSupTxt:
      ChampEcrit().FTessStateText = AValeur;
      break;
    case attTessSupClr:
      FTessSupClr = CouleurTessDepuisNom(AValeur);
      break;
    default:
      break;
  }
}

void THtmlInLine::LireSource(StringView AValeur) {
  // The document's pictures share one budget of pixels: many large pictures in a small text decode
  // only while it lasts.
  ChampEcrit().FImageDecodee.reset();
  // Without a document there is no shared budget, and the limit for a single picture applies. An
  // exhausted budget leaves the node with no decoded picture. A 400 by 300 picture uses up 120000
  // pixels, and the product is widened to 64 bits before multiplying so that large sizes cannot
  // overflow.
  const int64_t LReste = FDocument ? FDocument->Limites.PixelsImages - FDocument->FPixelsImages : CMaxPixelsImageHtml;
  if (LReste <= 0) return;
  ChampEcrit().FImageDecodee = DecoderImageSource(AValeur, LReste);
  if (Champ().FImageDecodee && FDocument)
    FDocument->FPixelsImages +=
        static_cast<int64_t>(Champ().FImageDecodee->GetWidth()) * Champ().FImageDecodee->GetHeight();
}

// Both picture fields are cleared first so that nothing from an earlier resource remains. FPng is
// a plain pointer to a picture this node does not own, while FImageDecodee owns what it holds; the
// second lookup runs only when the first finds nothing.
void THtmlInLine::LireRessource(StringView ANom) {
  ChampEcrit().FPng = nullptr;
  ChampEcrit().FImageDecodee.reset();
  if (const TGraphic* LImage = ImageRessourceHtml(ANom)) {
    ChampEcrit().FPng = LImage;
    return;
  }
  ChampEcrit().FImageDecodee = ImageRessourceNonPng(ANom);
}

// FPng wins over a decoded picture, and the result is null when neither is set, so callers must
// check it.
const TGraphic* THtmlInLine::Image() const { return Champ().FPng ? Champ().FPng : Champ().FImageDecodee.get(); }

String THtmlInLine::InfosToString() {
  String LTexte = THtmlContent::InfosToString();
  if (!Champ().FName.empty()) LTexte += Format(u", name=%s", Champ().FName);
  if (!Champ().FValue.empty()) LTexte += Format(u", value=%s", Champ().FValue);
  if (FInLineType == hiInput &&
      (FInputAttribute == iaCheckbox || FInputAttribute == iaRadio || FInputAttribute == iaToggleSwitch))
    LTexte += Format(u", checked=%d, disabled=%d", static_cast<int>(FChecked), static_cast<int>(FDisabled));
  return LTexte;
}

THtmlInLine* THtmlInLine::AddInlineChild(TypeHtmlInLine AType) {
  // A text area holds text nodes only; any other type yields null, which the caller has to handle.
  if (FInLineType == hiTextArea && AType != hiText) return nullptr;
  return THtmlContent::AddInlineChild(AType);
}

// The enum value is the index into CBalisesEnLigne, so the table must keep the order of
// TypeHtmlInLine.
String THtmlInLine::TypeToString() { return String(CBalisesEnLigne[static_cast<size_t>(FInLineType)]); }

String THtmlInLine::DebugLine(bool AAvecParents) {
  String LTexte = THtmlContent::DebugLine(AAvecParents);
  if (!FURL.empty()) LTexte += u" " + Format(u" => @%s", FURL);
  const String LClair = GetClearText();
  if (!LClair.empty()) LTexte += u" " + LClair;
  return LTexte;
}

// --- Form fields ---

String THtmlInLine::GetValue() {
  if (Champ().FMaxLength <= 0) return Champ().FValue.Chaine();
  if (Champ().FMaxLValue.empty() && !Champ().FValue.empty())
    ChampEcrit().FMaxLValue = Champ().FValue.Vue().substr(0, static_cast<size_t>(Champ().FMaxLength));
  return Champ().FMaxLValue.Chaine();
}

void THtmlInLine::SetValue(StringView AValeur) {
  if (FInLineType != hiInput || Champ().FValue == AValeur) return;
  ChampEcrit().FValue = AValeur;
  ChampEcrit().FMaxLValue.clear();
  FContentModified = true;
  if (FDocument) FDocument->Modifie();
}

void THtmlInLine::SetChecked(bool AValeur) {
  if (FInLineType != hiInput || FChecked == AValeur) return;
  FChecked = AValeur;
  FContentModified = true;
  if (FDocument) FDocument->Modifie();
}

void THtmlInLine::SetDown(bool AValeur) {
  if (FInLineType != hiInput || FDown == AValeur) return;
  FDown = AValeur;
  FContentModified = true;
  if (FDocument) FDocument->Modifie();
}

// Combines the node's own flag with the enabled state of the document, so a field can read as
// disabled while FDisabled is false. SetDisabled compares and changes only the node's own flag.
bool THtmlInLine::GetDisabled() { return FDisabled || (FDocument && !FDocument->GetVCLEnabled()); }

void THtmlInLine::SetDisabled(bool AValeur) {
  if (FInLineType != hiInput || FDisabled == AValeur) return;
  FDisabled = AValeur;
  FContentModified = true;
  if (FDocument) FDocument->Modifie();
}

namespace {
// Reads FClearText directly instead of calling GetClearText, which for a nested span would already
// include its descendants and so repeat their text.
void ConcatenerTextes(THtmlContent* ANoeud, String& ATexte) {
  for (const auto& e : ANoeud->FChildNodes) {
    if (THtmlInLine* LEnLigne = e->CommeEnLigne()) ATexte += LEnLigne->FClearText;
    ConcatenerTextes(e.get(), ATexte);
  }
}
}  // namespace

// Turns each line ending into a single CR, in place: "a\r\nb\nc" becomes "a\rb\rc". The write
// index never passes the read index, so no unread character is overwritten. Only an LF right after
// a CR is dropped, so "\r\n\n" still counts as two line ends.
void FinsDeLigneEnCr(String& ATexte) {
  size_t j = 0;
  bool LApresCr = false;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\n' && !LApresCr)
      ATexte[j++] = u'\r';
    else if (c != u'\n')
      ATexte[j++] = c;
    LApresCr = c == u'\r';
  }
  ATexte.resize(j);
}

String THtmlInLine::GetClearText() {
  switch (FInLineType) {
    case hiSpan: {
      String LTexte;
      ConcatenerTextes(this, LTexte);
      return LTexte;
    }
    case hiText:
    case hiSelect:
    case hiOption:
      return FClearText.Chaine();
    case hiTextArea: {
      String LTexte = FClearText.Chaine();
      ConcatenerTextes(this, LTexte);
      String LResultat;
      // Text area lines are stored with a lone CR, and the LF is put back here for the caller, the
      // reverse of what SetClearText does through FinsDeLigneEnCr.
      for (char16_t c : LTexte) {
        LResultat.push_back(c);
        if (c == u'\r') LResultat.push_back(u'\n');
      }
      return LResultat;
    }
    default:
      return String();
  }
}

void THtmlInLine::SetClearText(StringView ATexte) {
  if (FDocument) FDocument->Modifie();
  switch (FInLineType) {
    case hiSpan:
      // Only the first direct text child receives the new text; later children keep theirs, and a
      // span without a text child is left unchanged.
      for (const auto& e : FChildNodes)
        if (THtmlInLine* LEnLigne = e->CommeEnLigne(); LEnLigne && LEnLigne->FInLineType == hiText) {
          LEnLigne->SetClearText(ATexte);
          break;
        }
      break;
    case hiText:
    case hiSelect: {
      String LTexte(ATexte);
      SupprimerCaracteres(LTexte, u"\t\n\r", false);
      FClearText = LTexte;
      break;
    }
    case hiInput:
      if (FInputAttribute == iaText) {
        String LTexte(ATexte);
        ::SupprimerCaracteres(LTexte, u"\t\n\r");
        ChampEcrit().FValue = LTexte;
        ChampEcrit().FMaxLValue.clear();
      }
      break;
    case hiTextArea: {
      if (!FDocument) break;
      while (!FChildNodes.empty()) {
        THtmlContent* LEnfant = FChildNodes.back().get();
        // The node must leave the document's list before pop_back destroys it, otherwise the list
        // would still refer to a deleted node.
        FDocument->RetirerNoeudDeLaListe(LEnfant);
        FChildNodes.pop_back();
      }
      String LTexte(ATexte);
      FinsDeLigneEnCr(LTexte);
      ::SupprimerCaracteres(LTexte, u"\t");
      if (LTexte.empty()) break;
      // The area is opened just for the insertion and then gets its previous state back, so a
      // closed text area remains closed afterwards.
      const TypeBlockState LEtat = FState;
      FState = TypeBlockState::opened;
      THtmlInLine* LTexteNoeud = AddInlineChild(hiText);
      FState = LEtat;
      // The field is written directly because SetClearText on a text node filters line break
      // characters, and the CRs that separate the lines have to stay.
      if (LTexteNoeud) LTexteNoeud->FClearText = LTexte;
      break;
    }
    default:
      break;
  }
}

// With ACouleurBase the glyph uses the base colour and no background is passed on; otherwise it
// uses the superposition colour and the node's background. The state text is used only when no
// superposition position is set, so a position takes precedence over the text.
TypeInfoChar THtmlInLine::GetTessFontInfo(bool ACouleurBase) {
  const TypeTessFontColor LCouleur = ACouleurBase ? fcBaseColor : FTessSupClr;
  const TVerticalAlignment LAlignement = AlignementGlypheDepuisV(FVAlign);
  TypeInfoChar LInfo =
      FTessSuperPos != fsNone
          ? TypeInfoChar::CreateFull(FTessCode, FTessSuperPos, LAlignement, LCouleur, efsNormal)
          : TypeInfoChar::CreateFullSupText(FTessCode, Champ().FTessStateText, LAlignement, LCouleur, efsNormal);
  LInfo.FontColor = GetColorFont();
  if (!ACouleurBase) LInfo.BkgColor = GetColorBack();
  return LInfo;
}
