// THtmlInLine: every inline node of our HTML engine — text runs, phrase tags
// (span, a, b, strong, em, sub, sup …), line breaks and rules, form fields
// (input, select, option, textarea), images and the glyph-font tag.
//
// It holds the tag's own state: the decoded text, form-field values and flags,
// the picture of an img, the glyph-font character. Laying it out and painting
// it is the document's work, through the routine its tag selects.
//
// Pictures of `src` data URIs decode through Qt's image readers with an
// allocation limit; WMF and EMF are not decoded (no picture).
#pragma once

#include <memory>

#include "HtmlContent.h"
#include "base/InfoChar.h"

class TGraphic;

// The fields of an inline node that only form fields, pictures and glyph-font tags set.
struct TChampHtml {
  TChampHtml();
  ~TChampHtml();
  TChampHtml(const TChampHtml&) = delete;
  TChampHtml& operator=(const TChampHtml&) = delete;
  TChaineHtml FValue;
  // FValue cut to FMaxLength (cache).
  TChaineHtml FMaxLValue;
  TChaineHtml FName;
  TChaineHtml FTessStateText;
  // The picture of a named resource, from the shared image cache (not owned).
  const TGraphic* FPng = nullptr;
  // A picture decoded from the node's own data (owned).
  std::unique_ptr<TGraphic> FImageDecodee;
  int32_t FInputGraphicWidth = 0;
  int32_t FRows = 0;
  int32_t FCols = 0;
  int32_t FMaxLength = 1024;
  int32_t FInputSize = 0;
};
extern const TChampHtml CChampVide;

// Every line end (CR LF, CR or LF alone) becomes one CR, the break of a pre or textarea text.
void FinsDeLigneEnCr(String& ATexte);

class THtmlInLine : public THtmlContent {
 public:
  THtmlInLine(THtmlDocument* ADocument, THtmlContent* AParent, TypeHtmlInLine AType);
  ~THtmlInLine() override;

  THtmlInLine* CommeEnLigne() override { return this; }

  // The defaults of the tag, set right after creation, before the attributes.
  void AppliquerDefautsBalise();

  int32_t BorderSize() override;
  void SetDrawFunc() override;
  TSize GetStyleSize(const TRect& ARect, bool ARemplir) override;
  TRect GetContentRect(const TRect& ARect, TPoint APosition) override;
  int32_t GetLineHeight(int32_t AHauteurTexte, int32_t AExtra) override;
  bool CanAddChild(TypeNoeudHtml AType) override;
  bool HasBorders() override;
  // The kinds that draw CSS borders and outlines (form fields and the other phrase tags draw none).
  bool PeutAvoirBordures() const;
  bool DrawBordersIfAny(TRect& ARect, int32_t& AMaxX) override;
  bool GetBorderRects(std::vector<TRect>& ARects) override;
  void InheritStyles() override;
  bool InheritsFontColor() override;
  void ApplyAttribute(StringView APropriete, int32_t AAttribut, StringView AValeur) override;
  String InfosToString() override;
  // A textarea takes only text (nil for other kinds, without error).
  THtmlInLine* AddInlineChild(TypeHtmlInLine AType) override;
  String TypeToString() override;
  String DebugLine(bool AAvecParents) override;

  // --- Form fields: they act on input nodes only, and only on a change (which sets Updated) ---
  String GetValue();
  void SetValue(StringView AValeur);
  void SetChecked(bool AValeur);
  void SetDown(bool AValeur);
  bool GetDisabled();
  void SetDisabled(bool AValeur);

  // The form field's settings (the properties Name, MaxLength, IsReadOnly, InputType, TextArray).
  StringView GetName() const { return Champ().FName; }
  int32_t GetMaxLength() const { return Champ().FMaxLength; }
  bool IsReadOnly() const { return FReadOnly; }
  TypeInputAttribute InputType() const { return FInputAttribute; }
  int32_t GetRows() const { return Champ().FRows; }
  int32_t GetCols() const { return Champ().FCols; }
  int32_t GetInputSize() const { return Champ().FInputSize; }
  // The words of a text run as the last layout in viewer mode cut them.
  const std::vector<String>& TextArray() const { return Dessin().FTextArray; }

  String GetClearText();
  void SetClearText(StringView ATexte);

  // The descriptor of the glyph-font tag; with ACouleurBase the base colour and no background.
  TypeInfoChar GetTessFontInfo(bool ACouleurBase);
  // The picture to draw: the cached PNG, else the decoded one; nil without picture.
  const TGraphic* Image() const;

  // --- State ---
  TChaineHtml FClearText;
  // The form field's and picture's fields, apart (Champ(), ChampEcrit()): most inline nodes are text.
  std::unique_ptr<TChampHtml> FChamp;
  TDrawFunc FDrawFunc = rdAucune;
  TypeHtmlInLine FInLineType;
  TypeInputAttribute FInputAttribute = iaText;
  TypeUrlType FUrlType = utDefault;
  bool FDown = false;
  bool FChecked = false;
  bool FDisabled = false;
  bool FReadOnly = false;
  // The mouse is over the node (set by the viewer).
  bool Over = false;
  TypeTessFontSuperposition FTessSuperPos = fsNone;
  TypeTessFontColor FTessSupClr = fcNone;
  TypeCodeChar FTessCode = 0;

  const TChampHtml& Champ() const { return FChamp ? *FChamp : CChampVide; }
  TChampHtml& ChampEcrit() {
    if (!FChamp) FChamp = std::make_unique<TChampHtml>();
    return *FChamp;
  }

 private:
  void LireSource(StringView AValeur);
  void LireRessource(StringView ANom);
  void AppliquerStyleLienNoeud();
};
