/*
 * Implements the block nodes of the HTML tree: tag defaults, box geometry, attributes, style
 * inheritance, borders and line alignment. AddBlockChild creates a node, ApplyAttribute and
 * ApplyCSSProperty fill it after calling the base class, and InheritStyles completes it from its
 * ancestors. Line data is produced in a measuring pass through BeginLines and AddLineInfo, then
 * read back while painting through BeginLines, NextLineInfo and LigneCourante, so both passes must
 * break the lines at the same places.
 */
#include "HtmlBlock.h"

#include <cmath>

#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "TableManager.h"
#include "base/TexteLocale.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"

using namespace vocabulaire_html;

inline constexpr TChaineRessource SAjoutBlocInterdit{u"Ajout noeud interdit !"};

THtmlBlock::THtmlBlock(THtmlDocument* ADocument, THtmlContent* AParent, TypeHtmlBlock AType)
    : THtmlContent(ADocument, AParent), FBlockType(AType) {}

// Defined here, where TTableManager is a complete type: the unique_ptr in FTM needs that to delete
// it.
THtmlBlock::~THtmlBlock() = default;

// The constructor copies the parent's alignment, so the tag defaults must come after it: a th is
// centred whatever its parent says. The flat list keeps a plain pointer, while ownership moves to
// FChildNodes, which is why LBloc is taken before the move.
THtmlBlock* THtmlBlock::AddBlockChild(TypeHtmlBlock AType) {
  if (!CanAddChild(TypeNoeudHtml::tnBloc)) throw Exception(ChargerRessource(SAjoutBlocInterdit));
  auto LNoeud = std::make_unique<THtmlBlock>(FDocument, this, AType);
  THtmlBlock* LBloc = LNoeud.get();
  LBloc->AppliquerDefautsBalise();
  LBloc->SetDrawFunc();
  FDocument->FFlatChildNodes.push_back(LBloc);
  AjouterEnfant(std::move(LNoeud));
  return LBloc;
}

void THtmlBlock::AppliquerDefautsBalise() {
  switch (FBlockType) {
    case hbTh:
    case hbCaption:
      FHAlign = haCenter;
      break;
    case hbH1:
    case hbH2:
    case hbH3:
    case hbH4:
    case hbH5:
    case hbH6: {
      // Size steps for h1 to h6, indexed by the distance from hbH1, so the six heading types must
      // stay consecutive: h3 is index 2 and gets 4, h6 gets 0.
      static constexpr int32_t CPas[6] = {8, 6, 4, 2, 1, 0};
      FftStyles = {fsBold};
      FDeltaFtSize = CPas[static_cast<int>(FBlockType) - static_cast<int>(hbH1)];
      break;
    }
    case hbFieldSet:
      SetBordersPixels(1);
      SetBordersStyles(psSolid);
      SetBordersColors(CouleurCadreSkin());
      RareEcrit().FPaddingPixels = {7, 0, 7, 7};
      break;
    default:
      break;
  }
}

// A cell whose direct parent is a table takes at most half of the table's border: a table border
// of 4 limits the cell to 2, and one of 1 limits it to 0. Under any other parent the cell keeps
// its own width.
int32_t THtmlBlock::BorderSize() {
  const int32_t LBase = THtmlContent::BorderSize();
  if ((FBlockType == hbTd || FBlockType == hbTh) && FParent) {
    THtmlBlock* LParent = FParent->CommeBloc();
    if (LParent && LParent->FBlockType == hbTable && LParent != FDocument)
      return std::min(LBase, LParent->BorderSize() / 2);
  }
  return LBase;
}

void THtmlBlock::SetDrawFunc() {
  switch (FBlockType) {
    case hbDiv:
    case hbP:
      FDrawFunc = rdParagraphe;
      break;
    case hbTable:
      FDrawFunc = rdTable;
      break;
    case hbH1:
    case hbH2:
    case hbH3:
    case hbH4:
    case hbH5:
    case hbH6:
      FDrawFunc = rdTitre;
      break;
    case hbUl:
    case hbOl:
      FDrawFunc = rdListe;
      break;
    case hbLi:
      FDrawFunc = rdElementListe;
      break;
    case hbBlockquote:
      FDrawFunc = rdCitation;
      break;
    case hbFieldSet:
      FDrawFunc = rdGroupe;
      break;
    case hbCaption:
      FDrawFunc = rdLegende;
      break;
    default:
      FDrawFunc = rdAucune;
  }
}

// The content box inside margin, border and padding. With ARect from 0 to 200, no width set,
// margins of 10, paddings of 5 and a border of 1, Left is 10 + 5 + 1 = 16 and Right is min(216,
// 185) - 1 = 184. The bottom is cut to the styled height only when the block clips, and never
// rises above Top.
TRect THtmlBlock::GetContentRect(const TRect& ARect, TPoint APosition) {
  const TSize S = GetStyleSize(ARect, true);
  const int32_t b = BorderSize();
  TRect R;
  R.Left = MarginLeft(S.cx) + ARect.Left + PaddingLeft(S.cx) + b;
  R.Top = MarginTop() + APosition.Y + PaddingTop() + b;
  R.Right = std::min(R.Left + S.cx, ARect.Right - MarginRight(S.cx) - PaddingRight(S.cx)) - b;
  if (ClipsContent())
    R.Bottom = std::max(R.Top, std::min(R.Top + S.cy - MarginBottom() - PaddingBottom() - b, ARect.Bottom));
  else
    R.Bottom = ARect.Bottom;
  return R;
}

namespace {
bool EstCellule(TypeHtmlBlock AType) { return AType == hbTd || AType == hbTh; }
}  // namespace

// In all four padding functions a cell adds its table's cellpadding to its CSS padding.
// InheritStyles copies that number from the table, so it has to run before sizes are asked for.
int32_t THtmlBlock::PaddingLeft(int32_t AReference) {
  return THtmlContent::PaddingLeft(AReference) + (EstCellule(FBlockType) ? RealDPISize(FCellPadding) : 0);
}

int32_t THtmlBlock::PaddingRight(int32_t AReference) {
  return THtmlContent::PaddingRight(AReference) + (EstCellule(FBlockType) ? RealDPISize(FCellPadding) : 0);
}

int32_t THtmlBlock::PaddingTop() {
  return THtmlContent::PaddingTop() + (EstCellule(FBlockType) ? RealDPISize(FCellPadding) : 0);
}

int32_t THtmlBlock::PaddingBottom() {
  return THtmlContent::PaddingBottom() + (EstCellule(FBlockType) ? RealDPISize(FCellPadding) : 0);
}

// The result tells whether there are borders, even in a measuring pass, where nothing is painted.
// An outline alone causes drawing but still returns false.
bool THtmlBlock::DrawBordersIfAny(TRect&, int32_t&) {
  const bool LBordures = HasBorders();
  if ((LBordures || HasOutline()) && FDocument && !FDocument->EnMesure()) DrawBorders();
  return LBordures;
}

// An explicit border rectangle wins. Otherwise tables, rows and cells use their first rectangle,
// and other blocks their second, so those give no frame until the layout has stored two. False
// means there is nothing to draw around.
bool THtmlBlock::GetBorderRects(std::vector<TRect>& ARects) {
  ARects.clear();
  if (!Rare().FDrawBorderRect.IsEmpty()) {
    ARects.push_back(Rare().FDrawBorderRect);
  } else if (FBlockType == hbTable || FBlockType == hbTr || EstCellule(FBlockType)) {
    if (!FRects.empty()) ARects.push_back(FRects[0]);
  } else if (FRects.size() >= 2) {
    ARects.push_back(FRects[1]);
  }
  return !ARects.empty();
}

bool THtmlBlock::ApplyCSSProperty(int32_t APropriete, StringView AValeur) {
  if (THtmlContent::ApplyCSSProperty(APropriete, AValeur)) return true;
  switch (APropriete) {
    case cssLineHeight: {
      const TypeParamUnit LUnite = ParseLength(AValeur, RareEcrit().FLineHeight, RareEcrit().FLineHPerCent, true);
      // "1.5" has no unit and is a factor, but ParseLength has already stored its whole part as
      // pixels. That must go back to 0, since GetLineHeight looks at the pixel height before the
      // factor.
      if (LUnite == puNotDefined) {
        RareEcrit().FLineHFactor = ParseFactor(AValeur);
        RareEcrit().FLineHeight = 0;
      }
      return true;
    }
    case cssListStyleType: {
      const int32_t k = PositionDans(CTypesUl, AValeur);
      if (k >= 0) FUlAttribute = static_cast<TypeUlAttribute>(k);
      return true;
    }
    case cssTransform: {
      const size_t p = AValeur.find(u"rotate(");
      // The 7 skips "rotate(" itself. The remainder keeps the angle between -359 and 359.
      if (p != StringView::npos) FTextAngle = ParseInteger(AValeur.substr(p + 7, 3), 0) % 360;
      return true;
    }
    default:
      return false;
  }
}

void THtmlBlock::ApplyAttribute(StringView APropriete, int32_t AAttribut, StringView AValeur) {
  THtmlContent::ApplyAttribute(APropriete, AAttribut, AValeur);
  switch (AAttribut) {
    case attStyle: {
      // Head elements and captions ignore the style attribute.
      static const TypeHtmlsBlock CSansStyle{hbHead, hbMeta, hbScript, hbLink, hbCaption};
      if (CSansStyle.Contains(FBlockType) || APropriete.empty()) break;
      const int32_t k = PositionDans(CProprietesCss, APropriete);
      // Keyword tables are compared exactly, so the value is lower-cased before the lookup.
      if (k >= 0) ApplyCSSProperty(k, MinusculesInvariant(AValeur));
      break;
    }
    case attType:
      if (FBlockType == hbUl) {
        if (const int32_t k = PositionDans(CTypesUl, AValeur); k >= 0) FUlAttribute = static_cast<TypeUlAttribute>(k);
      } else if (FBlockType == hbOl) {
        if (const int32_t k = PositionDans(CTypesOl, AValeur); k >= 0) FOlAttribute = static_cast<TypeOlAttribute>(k);
      }
      break;
    case attRowSpan:
      FRowSpan = std::min(ParseAbsInteger(AValeur), CRowSpanHtmlMax);
      // A span of 1 is stored as 0, the same as no attribute; "3" stays 3, and larger values stop
      // at the constant above. Column spans below follow the same rule.
      if (FRowSpan <= 1) FRowSpan = 0;
      break;
    case attColSpan:
      FColSpan = std::min(ParseAbsInteger(AValeur), CColSpanHtmlMax);
      if (FColSpan <= 1) FColSpan = 0;
      break;
    case attCellPadding:
      FCellPadding = ParseAbsInteger(AValeur);
      break;
    default:
      break;
  }
}

// For tables, rows and cells, the walk starts at the node itself and climbs until a background is
// found or a table is reached: cell, then row, then table. A th without a background first gets
// the panel colours, which a coloured row or table above it replaces. The document is also a block
// and is skipped, so its background is not copied into the cells.
void THtmlBlock::InheritStyles() {
  THtmlContent::InheritStyles();
  if (FBlockType != hbTable && FBlockType != hbTr && !EstCellule(FBlockType)) return;
  bool LDefautTh = false;
  THtmlContent* n = this;
  for (; n; n = n->FParent) {
    THtmlBlock* b = n->CommeBloc();
    if (!b || b == FDocument) continue;
    const TColor LFond = b->GetColorBack();
    bool LFin = false;
    switch (b->FBlockType) {
      case hbTable:
        if (LFond != clNone) SetColorBack(LFond);
        FCellPadding = b->FCellPadding;
        LFin = true;
        break;
      case hbTr:
        if (LFond != clNone) {
          SetColorBack(LFond);
          // A row without a colour must not erase the default background just given to a th.
          LFin = true;
        } else if (!LDefautTh) {
          SetColorBack(clNone);
        }
        break;
      case hbTd:
        if (LFond != clNone) {
          SetColorBack(LFond);
          LFin = true;
        } else {
          SetColorBack(clNone);
        }
        break;
      case hbTh:
        if (LFond != clNone) {
          SetColorBack(LFond);
          LFin = true;
        } else {
          SetColorBack(CouleurFondPanneau());
          SetColorFont(CouleurTexteSelonEtat(true));
          LDefautTh = true;
        }
        break;
      default:
        break;
    }
    if (LFin) break;
  }
  // A cell whose own or row's background ended the walk still takes its table's cellpadding.
  if (n && !(n->CommeBloc() && n->CommeBloc()->FBlockType == hbTable))
    for (THtmlContent* a = n->FParent; a && a != FDocument; a = a->FParent)
      if (THtmlBlock* b = a->CommeBloc(); b && b->FBlockType == hbTable) {
        FCellPadding = b->FCellPadding;
        break;
      }
}

String THtmlBlock::TypeToString() { return String(CBalisesBloc[static_cast<size_t>(FBlockType)]); }

// Without a table manager the answer is tlFixed, so that value does not prove that a layout took
// place.
TypeTableLayout THtmlBlock::GetTableLayout() const { return FTM ? FTM->Layout : tlFixed; }

String THtmlBlock::DebugLine(bool AAvecParents) {
  String LTexte = THtmlContent::DebugLine(AAvecParents);
  if (FBlockType == hbTable && FTM) {
    static constexpr const char16_t* CNoms[3] = {u" Collapsed", u" Expanded", u" Fixed"};
    LTexte += CNoms[static_cast<size_t>(FTM->Layout)];
  }
  return LTexte;
}

// A field set draws a frame in the border colour with a line in the background colour just inside
// its top edge. Other blocks, and a field set without borders, use the base drawing.
void THtmlBlock::DrawBorders() {
  if (FBlockType != hbFieldSet || !HasBorders()) {
    THtmlContent::DrawBorders();
    return;
  }
  if (FRects.size() < 2 || !FDocument || !FDocument->GetCanvas()) return;
  TCanvas& LCanvas = *FDocument->GetCanvas();
  const int32_t w = std::min(BorderSize(), FDocument->TailleEspacement());
  const TRect C = FRects[1];
  const TColor LCouleur = FDocument->GetVCLEnabled() ? Rare().FBorderColors[static_cast<size_t>(bTop)]
                                                     : FDocument->CouleurCrayonDesactive();
  const TColor LFond = FDocument->GetColorBack() == clNone ? FDocument->CouleurFondDefaut() : FDocument->GetColorBack();
  LCanvas.Pen().SetStyle(psSolid);
  LCanvas.Pen().SetWidth(w);
  THtmlContent* LPremier = FChildNodes.empty() ? nullptr : FChildNodes.front().get();
  THtmlBlock* LLegende = LPremier ? LPremier->CommeBloc() : nullptr;
  // Only a legend that is the first child and already laid out opens the frame. The top line runs
  // at its middle: with Top 10, height 16 and w 1, y is 10 + 8 - 1 = 17. The polyline starts left
  // of the legend, goes round the box and ends on its right, which leaves the gap for the text.
  if (LLegende && LLegende->FBlockType == hbLegend && !LLegende->FRects.empty()) {
    const TRect L = LLegende->FRects[0];
    const int32_t y = L.Top + L.Height() / 2 - w;
    LCanvas.Pen().SetColor(LCouleur);
    LCanvas.Polyline(
        {{L.Left - w, y}, {C.Left, y}, {C.Left, C.Bottom}, {C.Right, C.Bottom}, {C.Right, y}, {L.Right + w, y}});
    LCanvas.Pen().SetColor(LFond);
    // The max here and the min below keep these lines from running backwards when the legend
    // reaches a side of the frame.
    FDocument->Line({C.Left + w, y + w}, {std::max(L.Left - w, C.Left + w), y + w});
    FDocument->Line({std::min(L.Right + w, C.Right - w), y + w}, {C.Right - w, y + w});
  } else {
    LCanvas.Brush().SetStyle(bsSolid);
    LCanvas.Brush().SetColor(LCouleur);
    LCanvas.FrameRect(C);
    LCanvas.Pen().SetColor(LFond);
    FDocument->Line({C.Left + w, C.Top + w}, {C.Right - w, C.Top + w});
  }
  LCanvas.Brush().SetStyle(bsClear);
}

// --- Line infos ---

void THtmlBlock::BeginLines() {
  if (!FLinesInfo) FLinesInfo = std::make_unique<std::vector<TypeLineInfo>>();
  // Only a measuring pass empties the list. A painting pass keeps it and restarts at index 0 to
  // read the same lines again.
  if (FDocument && FDocument->EnMesure()) FLinesInfo->clear();
  FLinesIndex = 0;
  FWordsCount = 0;
  FBkpLinesRect = TRect();
  FOffsetNextInline = true;
}

void THtmlBlock::ClearLinesInfo() {
  if (FLinesInfo && FDocument && FDocument->EnMesure()) FLinesInfo->clear();
}

// Called at the end of a line: the free width is the distance from APosition.X to the right edge.
// With an edge at 200 and X at 150, right alignment shifts by 50 and centring by 25. Justifying 4
// words shares 50 over 3 gaps: 16 each and 2 left over in LineModulo. The last line of a block and
// a line ended by br or hr are not stretched.
void THtmlBlock::AddLineInfo(THtmlInLine* AInline, const TRect& ARect, TPoint APosition) {
  if (!FLinesInfo) return;
  const TRect LReference = EstCellule(FBlockType) ? ARect : GetContentRect(ARect, APosition);
  const int32_t LLibre = LReference.Right - APosition.X;
  TypeLineInfo LLigne;
  switch (AInline ? AInline->FHAlign : FHAlign) {
    case haRight:
      LLigne.LineOffsetX = LLibre;
      break;
    case haCenter:
      LLigne.LineOffsetX = LLibre / 2;
      break;
    case haJustify: {
      const bool LFinForcee = AInline && (AInline->FInLineType == hiBr || AInline->FInLineType == hiHr);
      if (FWordsCount > 1 && !FEndingBlock && !LFinForcee) {
        LLigne.WordSpacingX = LLibre / (FWordsCount - 1);
        LLigne.LineModulo = LLigne.TmpLineModulo = LLibre % (FWordsCount - 1);
      }
      break;
    }
    default:
      break;
  }
  FLinesInfo->push_back(LLigne);
  FWordsCount = 0;
}

TypeLineInfo THtmlBlock::NextLineInfo() {
  TypeLineInfo LLigne;
  if (FLinesInfo && FLinesIndex >= 0 && static_cast<size_t>(FLinesIndex) < FLinesInfo->size())
    LLigne.LineOffsetX = (*FLinesInfo)[static_cast<size_t>(FLinesIndex)].LineOffsetX;
  // Advances even when no line is recorded; LigneCourante then sees an index past the end and
  // returns null.
  ++FLinesIndex;
  if (FDocument) FDocument->FFirstOfTheLine = true;
  return LLigne;
}

void THtmlBlock::ResetLineModulos() {
  if (!FLinesInfo) return;
  // TmpLineModulo is the working copy of the leftover pixels; restoring it lets the same lines be
  // painted again.
  for (TypeLineInfo& l : *FLinesInfo) l.TmpLineModulo = l.LineModulo;
}

TypeLineInfo* THtmlBlock::LigneCourante() {
  // NextLineInfo has advanced past the line being drawn.
  const int32_t i = FLinesIndex - 1;
  if (!FLinesInfo || i < 0 || static_cast<size_t>(i) >= FLinesInfo->size()) return nullptr;
  // Points into the vector, so it must not be kept across AddLineInfo or a clearing of the list.
  return &(*FLinesInfo)[static_cast<size_t>(i)];
}

bool BlockTypeFromName(StringView ANom, TypeHtmlBlock& AType) {
  // The position in the tag table is the enum value, and TypeToString uses it the other way round.
  // Table and enum must therefore keep the same order; the same holds for the inline tags below.
  const int32_t k = PositionDans(CBalisesBloc, ANom);
  if (k < 0) return false;
  AType = static_cast<TypeHtmlBlock>(k);
  return true;
}

bool InLineTypeFromName(StringView ANom, TypeHtmlInLine& AType) {
  const int32_t k = PositionDans(CBalisesEnLigne, ANom);
  if (k < 0) return false;
  AType = static_cast<TypeHtmlInLine>(k);
  return true;
}
