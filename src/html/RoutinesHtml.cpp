// The drawing routines of the tags: blocks (paragraphs, headings, lists, block
// quotes, field sets, captions, tables) and inline elements (line breaks,
// rules, form items, images, glyph-font characters, phrase containers). Each
// measures (doCalcSize) and paints with the same code.
#include <cmath>

#include "GlypheHtml.h"
#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "TableManager.h"
#include "base/Numerotations.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "drawing/CouleursControles.h"
#include "drawing/EtatGlyphe.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"

namespace {

bool EstListe(THtmlContent* n) {
  THtmlBlock* b = n ? n->CommeBloc() : nullptr;
  return b && (b->FBlockType == hbUl || b->FBlockType == hbOl);
}

// False for null, for an inline node and for the document itself, which is also a block but must
// not count as an enclosing paragraph or item.
bool EstDeType(THtmlContent* n, std::initializer_list<TypeHtmlBlock> ATypes) {
  THtmlBlock* b = n ? n->CommeBloc() : nullptr;
  if (!b || b == n->FDocument) return false;
  for (TypeHtmlBlock t : ATypes)
    if (b->FBlockType == t) return true;
  return false;
}

// The faces of buttons and of a select's arrow: light greys on a light page,
// dark greys where the document follows a dark theme (its text is light there).
TColor FaceBoutonHtml(bool ASombre, bool AAccentuee) {
  if (ASombre) return AAccentuee ? TColor(0x505050) : TColor(0x3A3A3A);
  return AAccentuee ? THtmlDocument::CGrisClair : THtmlDocument::CGrisPlusClair;
}

}  // namespace

// --- Paragraph breaks ---

bool THtmlDocument::SautParagraphe(THtmlBlock* ABloc, const TRect& ARect, TPoint& APos, int32_t& AMaxX, bool AApres) {
  // The blank line is left out in compact mode, inside a paragraph, list item or quote, and before
  // a paragraph that follows another paragraph or a quote. Without this last case two paragraphs
  // in a row would be separated by two blank lines, one after the first and one before the second.
  const bool LSansLigne = FDrawOptions.Contains(doCompactMode) ||
                          EstDeType(ABloc->FParent, {hbP, hbLi, hbBlockquote}) ||
                          (!AApres && EstDeType(FLastBlock, {hbP, hbBlockquote}));
  // On opening, the current line is ended first, then the block begins, then the blank line is
  // added. BeginBlock is called here, so a caller that opens with this method must not call it
  // again.
  if (!AApres) {
    if (!EnsureNewLine(ARect, APos, AMaxX)) return false;
    BeginBlock(ABloc, ARect, APos);
    return LSansLigne || NewLine(ARect, APos, AMaxX);
  }
  // In compact mode a block in which no text was drawn takes no line: the position just returns to
  // the left edge. FTextHappened must therefore still describe this block when the closing call is
  // made.
  if (FDrawOptions.Contains(doCompactMode) && !FTextHappened) {
    APos.X = ARect.Left;
    return true;
  }
  if (!EnsureNewLine(ARect, APos, AMaxX, ABloc)) return false;
  return LSansLigne || NewLine(ARect, APos, AMaxX);
}

// --- Blocks ---

bool THtmlDocument::DessinerParagraphe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  // Blank lines before and after belong to hbP alone. Other blocks drawn by this routine, such as
  // the legend of a field set, just start on a new line.
  const bool LParagraphe = ANode->FBlockType == hbP;
  if (LParagraphe) {
    if (!SautParagraphe(ANode, ARect, APos, AMaxX, false)) return false;
  } else {
    if (!EnsureNewLine(ARect, APos, AMaxX)) return false;
    BeginBlock(ANode, ARect, APos);
  }
  ANode->ClearLinesInfo();
  const TRect C = ANode->GetContentRect(ARect, APos);
  const int32_t LFixe = ANode->FHeight > 0 ? ANode->RealSize(ANode->FHeight) : 0;
  // Done before the first child is laid out, with the fixed height included, so a block whose set
  // height doesn't fit is refused as a whole. Without a set height LFixe is 0 and the children
  // meet the page end themselves.
  if (CheckPageOverflow(APos.Y, C.Top + LFixe + ANode->LostBottom(), ARect)) return false;
  // A background must lie under the text, but its height is known only after the children are laid
  // out. In that case the children are first measured with doCalcSize, then PeindreFondEtRejouer
  // is called to paint with the original options. The other block routines below follow the same
  // scheme.
  const bool LFond = AvecFondDeuxPasses(ANode);
  // Keeps the layout state from before the first child, so that the replay starts its lines
  // exactly where the measuring pass did.
  const TEtatMiseEnPage LEtat = SauverEtat();
  const TypeDrawOptions LOptions = FDrawOptions;
  if (LFond) FDrawOptions.Include(doCalcSize);
  FTextHappened = false;
  TPoint LPos = C.TopLeft();
  int32_t LMax = 0;
  bool LSuite = LayoutEnfants(ANode, C, LPos, LMax);
  // Padding and margin on the right are worked out against the width given by the style, then
  // added to the widest line, so that AMaxX covers the whole box and not just its content.
  const int32_t LReference = ANode->GetStyleSize(ARect, true).cx;
  AMaxX =
      std::max(AMaxX, LMax + ANode->PaddingRight(LReference) + ANode->BorderSize() + ANode->MarginRight(LReference));
  // The position moved, but no text was drawn and the line has no height, so the move is undone
  // and doesn't count as a started line.
  if (FLineSize == 0 && FIncreaseLineInputTop == 0 && FIncreaseLineInputBottom == 0 && LPos.X > C.Left &&
      !FTextHappened)
    LPos.X = C.Left;
  if (FTextHappened && LSuite) LSuite = EnsureNewLine(C, LPos, LMax, ANode);
  // Saved because the replay below resets the flag and sets it again, while the closing paragraph
  // break and the caller need the value of the first pass.
  const bool LTexte = FTextHappened;
  FinishBlock(ANode, ARect, C, LPos);
  APos = LPos;
  if (LFond) {
    FDrawOptions = LOptions;
    // Taken after FinishBlock: it is the state the rest of the document goes on from. The replay
    // works from LEtat, and putting LApres back afterwards discards whatever the second pass
    // changed.
    const TEtatMiseEnPage LApres = SauverEtat();
    RestaurerEtat(LEtat);
    FTextHappened = false;
    PeindreFondEtRejouer(ANode, C, 0);
    RestaurerEtat(LApres);
  }
  // Must precede the closing break, which reads the flag in compact mode to decide whether the
  // paragraph takes a line.
  FTextHappened = LTexte;
  if (LParagraphe && !SautParagraphe(ANode, ARect, APos, AMaxX, true)) LSuite = false;
  TRect LPosition(APos.X, APos.Y, APos.X, APos.Y);
  ANode->DrawBordersIfAny(LPosition, AMaxX);
  return LSuite;
}

bool THtmlDocument::DessinerTitre(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  // A heading asks for a new line without condition, where the other blocks use EnsureNewLine.
  if (!NewLine(ARect, APos, AMaxX)) return false;
  BeginBlock(ANode, ARect, APos);
  const TRect C = ANode->GetContentRect(ARect, APos);
  const bool LFond = AvecFondDeuxPasses(ANode);
  const TEtatMiseEnPage LEtat = SauverEtat();
  const TypeDrawOptions LOptions = FDrawOptions;
  if (LFond) FDrawOptions.Include(doCalcSize);
  ANode->ClearLinesInfo();
  TPoint LPos{C.Left, APos.Y};
  int32_t LMax = 0;
  // The closing new line is tried only when all children were laid out. A failure of either is
  // reported to the caller after the block is finished.
  bool LSuite = LayoutEnfants(ANode, C, LPos, LMax) && NewLine(C, LPos, LMax);
  AMaxX = std::max(AMaxX, LMax);
  FinishBlock(ANode, ARect, C, LPos);
  APos = LPos;
  if (LFond) {
    FDrawOptions = LOptions;
    const TEtatMiseEnPage LApres = SauverEtat();
    RestaurerEtat(LEtat);
    // The measuring pass started at APos.Y and not at C.Top, so the replay gets a rectangle of its
    // own, whose top is that of the node's second rectangle.
    PeindreFondEtRejouer(ANode, TRect(C.Left, ANode->FRects[1].Top, C.Right, C.Bottom), 0);
    RestaurerEtat(LApres);
  }
  TRect LPosition(APos.X, APos.Y, APos.X, APos.Y);
  ANode->DrawBordersIfAny(LPosition, AMaxX);
  return LSuite;
}

bool THtmlDocument::DessinerListe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  // The state of an outer list comes back when a nested list ends.
  const bool LOlSequence = FOlSequence;
  const int32_t LCompteur = FLiCounter;
  const int32_t LEspace = FLiLeftSpace;
  THtmlBlock* LListe = FCurrentUlOl;
  ++FLiIndent;
  // Has to run before each return from here on, the early ones included. Otherwise the items that
  // follow in an outer list would be numbered, indented and marked with the values of the nested
  // one.
  auto LRestaurer = [&] {
    --FLiIndent;
    FOlSequence = LOlSequence;
    FLiCounter = LCompteur;
    FLiLeftSpace = LEspace;
    FCurrentUlOl = LListe;
  };
  if (!EnsureNewLine(ARect, APos, AMaxX)) {
    LRestaurer();
    return false;
  }
  BeginBlock(ANode, ARect, APos);
  FOlSequence = ANode->FBlockType == hbOl;
  // Each item raises the counter before it prints its number, so the first item gets 1.
  FLiCounter = 0;
  FCurrentUlOl = ANode;
  if (!FOlSequence) {
    // The same expression gives the bullet size in DessinerElementListe, so the bullet starts at
    // the left edge of the item's content and the text one bullet width after it.
    FLiLeftSpace = RendreImpair(FDefaultCharHeight / 3, true);
  } else {
    // The column for the numbers must be known before the first item is drawn, so its width is
    // taken from the number of the last one. Items of nested lists aren't counted, since the loop
    // looks at direct children.
    int32_t LNombre = 0;
    for (const auto& e : ANode->FChildNodes)
      if (THtmlBlock* b = e->CommeBloc(); b && b->FBlockType == hbLi) ++LNombre;
    String LMarque;
    int32_t LFacteur = 1;
    switch (ANode->FOlAttribute) {
      case TypeOlAttribute::ABCUpper:
      case TypeOlAttribute::ABCLower:
        LMarque = TNumerotation::IntToTypeNumerotation(LNombre, nABC);
        break;
      case TypeOlAttribute::RomanUpper:
      case TypeOlAttribute::RomanLower:
        LMarque = TNumerotation::IntToTypeNumerotation(LNombre, NRoman);
        // The last Roman number is often not the widest: with ten items the last is X, but VIII
        // needs more room. Doubling the measured width makes up for this.
        LFacteur = 2;
        break;
      default:
        LMarque = TNumerotation::IntToTypeNumerotation(LNombre, n123);
    }
    const int32_t LLargeur = FCanvas ? FCanvas->TextWidth(LMarque) * LFacteur : 0;
    // Half as much again leaves room for the full stop printed after the number: a width of 20
    // gives 30. Without a canvas the width is 0.
    FLiLeftSpace = static_cast<int32_t>(LLargeur * 1.5);
  }
  TRect C = ANode->GetContentRect(ARect, APos);
  const int32_t LHauteur = std::max(ANode->GetStyleSize(ARect, false).cy, HauteurLigneCourante());
  // The list starts only where its style height, or at least one line, still fits. The outer
  // list's state is put back before giving up.
  if (CheckPageOverflow(APos.Y, APos.Y + LHauteur + ANode->LostBottom(), ARect)) {
    LRestaurer();
    return false;
  }
  // Indents the items by one character height. A nested list adds its own step, because its
  // rectangle already starts at the text of the enclosing item.
  C.Left += FDefaultCharHeight;
  const bool LFond = AvecFondDeuxPasses(ANode);
  const TEtatMiseEnPage LEtat = SauverEtat();
  const TypeDrawOptions LOptions = FDrawOptions;
  if (LFond) FDrawOptions.Include(doCalcSize);
  ANode->ClearLinesInfo();
  TPoint LPos = C.TopLeft();
  int32_t LMax = 0;
  const bool LSuite = LayoutEnfants(ANode, C, LPos, LMax);
  AMaxX = std::max(AMaxX, LMax);
  FinishBlock(ANode, ARect, C, LPos);
  APos = LPos;
  if (LFond) {
    FDrawOptions = LOptions;
    const TEtatMiseEnPage LApres = SauverEtat();
    RestaurerEtat(LEtat);
    PeindreFondEtRejouer(ANode, C, 0);
    RestaurerEtat(LApres);
  }
  TRect LPosition(APos.X, APos.Y, APos.X, APos.Y);
  ANode->DrawBordersIfAny(LPosition, AMaxX);
  LRestaurer();
  return LSuite;
}

bool THtmlDocument::DessinerElementListe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  const TRect C = ANode->GetContentRect(ARect, APos);
  const int32_t s = RendreImpair(FDefaultCharHeight / 3, true);
  // The right edge of the marker. With content at 100 and s = 5, a bulleted list has its edge at
  // 105 and its text at 110. A numbered list with 30 reserved has its edge at 135 and its text at
  // 140.
  int32_t LBordMarque = C.Left + FLiLeftSpace;
  if (FOlSequence) {
    LBordMarque += s;
    ++FLiCounter;
  }
  const int32_t LDebutTexte = LBordMarque + s;
  const int32_t LLigne = HauteurLigneCourante();
  // Spans the full width given to the item, so a point on the marker or right of the text still
  // falls in the item. The height of one line is provisional and is corrected once the children
  // are laid out.
  const TRect LExterieur(ARect.Left, APos.Y, ARect.Right, APos.Y + LLigne);
  ANode->FRects = {LExterieur, LExterieur};
  if (EnMesure()) ANode->FCalcRects = {LExterieur};
  const int32_t LHautItem = APos.Y;
  // The zone stays at least one pixel wide when the marker uses up a narrow column: text starting
  // at 140 with a right edge of 120 gives a zone from 140 to 141.
  const TRect LZone(LDebutTexte, APos.Y, std::max(LDebutTexte + 1, C.Right), ARect.Bottom);
  TPoint LPos{LDebutTexte, APos.Y};
  int32_t LMax = 0;
  bool LSuite = true;
  // An empty item still takes a line, so its marker doesn't run into that of the next item.
  if (ANode->FChildNodes.empty()) {
    LSuite = NewLine(LZone, LPos, LMax);
  } else {
    LSuite = LayoutEnfants(ANode, LZone, LPos, LMax);
    // A nested list as last child has ended its own lines, and another new line would leave a gap
    // below it. The same holds when the position is already back at the left edge.
    if (LSuite && !EstListe(ANode->FChildNodes.back().get()) && LPos.X > LZone.Left)
      LSuite = NewLine(LZone, LPos, LMax);
  }
  AMaxX = std::max(AMaxX, LMax);
  // The maximum keeps the height from becoming negative should the position end above the top of
  // the item.
  ANode->FRects[0].Bottom = ANode->FRects[1].Bottom = std::max(LPos.Y, LHautItem);
  if (EnMesure()) ANode->FCalcRects = {ANode->FRects[0]};
  // The marker on the first line.
  if (!EnMesure() && FCanvas) {
    if (FOlSequence) {
      // Items outside a list have no current list and fall back to plain numbers.
      const TypeOlAttribute LType = FCurrentUlOl ? FCurrentUlOl->FOlAttribute : TypeOlAttribute::Numeric;
      String LNumero;
      switch (LType) {
        case TypeOlAttribute::ABCUpper:
          LNumero = TNumerotation::IntToTypeNumerotation(FLiCounter, nABC);
          break;
        case TypeOlAttribute::ABCLower:
          // The lower-case forms are made from the upper-case ones, so both follow the same
          // numbering: for the fourth item IV becomes iv.
          LNumero = MinusculesInvariant(TNumerotation::IntToTypeNumerotation(FLiCounter, nABC));
          break;
        case TypeOlAttribute::RomanUpper:
          LNumero = TNumerotation::IntToTypeNumerotation(FLiCounter, NRoman);
          break;
        case TypeOlAttribute::RomanLower:
          LNumero = MinusculesInvariant(TNumerotation::IntToTypeNumerotation(FLiCounter, NRoman));
          break;
        default:
          LNumero = TNumerotation::IntToTypeNumerotation(FLiCounter, n123);
      }
      const String LMarque = LNumero + u".";
      // The children have been drawn by now and may have left their own font on the canvas, so the
      // item's font is applied again before the number is measured and written.
      ApplyNodeFont(ANode);
      const int32_t LLargeur = FCanvas->TextWidth(LMarque);
      const TBrushStyle LStyle = FCanvas->Brush().GetStyle();
      FCanvas->Brush().SetStyle(bsClear);
      // Right-aligned on the marker edge, so the full stops stand under each other: with the edge
      // at 135, a number 12 wide starts at 123.
      FCanvas->TextOut(LBordMarque - LLargeur, LHautItem, LMarque);
      FCanvas->Brush().SetStyle(LStyle);
    } else {
      for (const auto& e : ANode->FChildNodes)
        if (THtmlInLine* t = e->CommeEnLigne(); t && t->FInLineType == hiText && !t->FRects.empty()) {
          ApplyNodeFont(t);
          break;
        }
      TColor LCouleur = ANode->GetColorFont();
      if (LCouleur == clNone) LCouleur = CGrisFonce;
      TypeUlAttribute LPuce = FCurrentUlOl ? FCurrentUlOl->FUlAttribute : TypeUlAttribute::ulNone;
      // Without a mark of its own the list takes one by its depth, and the five marks repeat: the
      // outermost list, depth 1, gives 0, depth 2 gives 1, and depth 6 gives 0 again.
      if (LPuce == TypeUlAttribute::ulNone) LPuce = static_cast<TypeUlAttribute>(std::max(0, FLiIndent - 1) % 5);
      // Centres the bullet on the height of the first line: with a line of 20 and a bullet of 5 it
      // starts 7 below the top.
      const int32_t y = LHautItem + (LLigne - s) / 2;
      const int32_t x = LBordMarque - s;  // like the numbers, the bullet ends at the marker edge
      FCanvas->Pen().SetWidth(1);
      FCanvas->Pen().SetStyle(psSolid);
      FCanvas->Pen().SetColor(LCouleur);
      FCanvas->Brush().SetStyle(bsSolid);
      FCanvas->Brush().SetColor(LCouleur);
      switch (LPuce) {
        case TypeUlAttribute::Disc:
          FCanvas->Ellipse(TRect(x, y, x + s, y + s));
          break;
        case TypeUlAttribute::Square:
          FCanvas->FillRect(TRect(x, y, x + s, y + s));
          break;
        case TypeUlAttribute::Circle:
          // The brush was set to solid for the filled marks. It is cleared here so that the
          // outline alone is drawn.
          FCanvas->Brush().SetStyle(bsClear);
          FCanvas->Ellipse(TRect(x, y, x + s, y + s));
          break;
        case TypeUlAttribute::Dash:
          DessinerPuce(*FCanvas, x, y, s, puTrait, LCouleur, LCouleur);
          break;
        default:
          DessinerPuce(*FCanvas, x, y, s, puFleche, LCouleur, LCouleur);
          break;
      }
      FCanvas->Brush().SetStyle(bsClear);
    }
  }
  APos.Y = ANode->FRects[0].Bottom;
  // The bottom margin is added after the rectangles are closed, so it separates the items without
  // belonging to either of them.
  const int32_t LMargeBas = ANode->MarginBottom();
  if (CheckPageOverflow(APos.Y, APos.Y + LMargeBas, ARect)) return false;
  APos.Y += LMargeBas;
  APos.X = ARect.Left;
  return LSuite;
}

bool THtmlDocument::DessinerCitation(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  if (!SautParagraphe(ANode, ARect, APos, AMaxX, false)) return false;
  // The indent follows the line height and applies to both sides: with lines of 20 and a style
  // width of 500, the text runs from 60 to 440. The right edge is kept at least one pixel beyond
  // the left.
  const int32_t LRetrait = 3 * HauteurLigneCourante();
  const TSize S = ANode->GetStyleSize(ARect, true);
  TRect C = ANode->GetContentRect(ARect, APos);
  C.Left = ARect.Left + LRetrait;
  C.Right = std::max(C.Left + 1, ARect.Left + S.cx - LRetrait);
  const bool LFond = AvecFondDeuxPasses(ANode);
  const TEtatMiseEnPage LEtat = SauverEtat();
  const TypeDrawOptions LOptions = FDrawOptions;
  if (LFond) FDrawOptions.Include(doCalcSize);
  ANode->ClearLinesInfo();
  // Reset so that the closing break judges the text of this quote and not that of an earlier
  // block.
  FTextHappened = false;
  TPoint LPos{C.Left, APos.Y};
  int32_t LMax = 0;
  bool LSuite = LayoutEnfants(ANode, C, LPos, LMax);
  AMaxX = std::max(AMaxX, LMax);
  // Called with the inner rectangle and before FinishBlock, so the closing blank line is part of
  // the quote's box. DessinerParagraphe does it the other way round and leaves its blank line
  // outside.
  if (LSuite) LSuite = SautParagraphe(ANode, C, LPos, LMax, true);
  FinishBlock(ANode, ARect, C, LPos);
  APos = LPos;
  if (LFond) {
    FDrawOptions = LOptions;
    const TEtatMiseEnPage LApres = SauverEtat();
    RestaurerEtat(LEtat);
    PeindreFondEtRejouer(ANode, C, 0);
    RestaurerEtat(LApres);
  }
  TRect LPosition(APos.X, APos.Y, APos.X, APos.Y);
  ANode->DrawBordersIfAny(LPosition, AMaxX);
  return LSuite;
}

bool THtmlDocument::DessinerGroupe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  if (!EnsureNewLine(ARect, APos, AMaxX)) return false;
  BeginBlock(ANode, ARect, APos);
  TRect C = ANode->GetContentRect(ARect, APos);
  THtmlBlock* LLegende = nullptr;
  // Only a legend that is the first child is set into the frame. Anywhere else it is drawn like
  // the other children.
  if (!ANode->FChildNodes.empty())
    if (THtmlBlock* b = ANode->FChildNodes.front()->CommeBloc(); b && b->FBlockType == hbLegend) LLegende = b;
  int32_t LHauteurLegende = 0;
  const TRect LZoneLegende(C.Left + FButtonSpace, C.Top, std::max(C.Left + FButtonSpace + 1, C.Right - FButtonSpace),
                           ARect.Bottom);
  // The legend is measured before anything else because its height moves both the frame and the
  // content. The layout state is put back afterwards, so this trial leaves no trace on the lines
  // that follow.
  if (LLegende) {
    const TEtatMiseEnPage LEtat = SauverEtat();
    TPoint LPos{LZoneLegende.Left, ANode->FRects[1].Top};
    int32_t LMax = 0;
    LLegende->FDrawFunc = rdParagraphe;
    bool LMesuree = false;
    {
      // The legend has the paragraph routine just while it is measured or painted here. The guard
      // takes it away again even if an exception leaves the block.
      const auto LRetablir = SurSortie([&] { LLegende->FDrawFunc = rdAucune; });
      LMesuree = Mesurer(LLegende, LZoneLegende, LPos, LMax, true);
    }
    RestaurerEtat(LEtat);
    if (!LMesuree) PageBreak(APos.Y);
    LHauteurLegende = LLegende->FRects.empty() ? 0 : LLegende->FRects[0].Height();
    // The frame starts at half the legend's height, so its upper edge runs through the middle of
    // the legend, and the content starts below it: a legend 20 high moves the frame by 10 and the
    // content by 20.
    ANode->FRects[1].Top += LHauteurLegende / 2;
    C.Top += LHauteurLegende;
  }
  const bool LFond = AvecFondDeuxPasses(ANode);
  const TEtatMiseEnPage LEtat = SauverEtat();
  const TypeDrawOptions LOptions = FDrawOptions;
  if (LFond) FDrawOptions.Include(doCalcSize);
  ANode->ClearLinesInfo();
  TPoint LPos = C.TopLeft();
  int32_t LMax = 0;
  ApplyNodeFont(ANode);
  FIgnoreSpace = true;
  // The legend is skipped, as it is drawn separately further down. The result of DrawNode isn't
  // used, so a child that doesn't fit doesn't stop those after it.
  for (size_t i = LLegende ? 1 : 0; i < ANode->FChildNodes.size(); ++i) {
    DrawNode(ANode->FChildNodes[i].get(), C, LPos, LMax);
    LMax = std::max(LMax, LPos.X);
  }
  AMaxX = std::max(AMaxX, LMax);
  bool LSuite = EnsureNewLine(C, LPos, LMax, ANode);
  FinishBlock(ANode, ARect, C, LPos);
  APos = LPos;
  if (LFond) {
    FDrawOptions = LOptions;
    const TEtatMiseEnPage LApres = SauverEtat();
    RestaurerEtat(LEtat);
    // The replay starts at the same child as the loop above: index 1 when there is a legend, else
    // 0.
    PeindreFondEtRejouer(ANode, C, LLegende ? 1 : 0);
    RestaurerEtat(LApres);
  }
  // Painted after the background, which would otherwise cover it. The state is saved around it
  // because the content has already been laid out and the document must go on from there.
  if (LLegende && !EnMesure()) {
    const TEtatMiseEnPage LAvant = SauverEtat();
    TPoint LPosLegende{LZoneLegende.Left, ANode->FRects[0].Top + ANode->MarginTop()};
    int32_t LMaxLegende = 0;
    LLegende->FDrawFunc = rdParagraphe;
    {
      const auto LRetablir = SurSortie([&] { LLegende->FDrawFunc = rdAucune; });
      DessinerParagraphe(LLegende, LZoneLegende, LPosLegende, LMaxLegende);
    }
    if (!LLegende->FRects.empty()) {
      TRect& r = LLegende->FRects[0];
      // A paragraph takes the whole width of its zone. The rectangle is narrowed here to the text
      // actually drawn, which has to happen before the borders are drawn at the end.
      r.Left = LZoneLegende.Left + LLegende->MarginLeft(LZoneLegende.Width());
      r.Right =
          std::min(LZoneLegende.Right, std::max(r.Left + 1, LMaxLegende)) - LLegende->MarginRight(LZoneLegende.Width());
    }
    RestaurerEtat(LAvant);
  }
  if (!EnMesure()) ANode->DrawBorders();
  return LSuite;
}

// Like a paragraph without blank lines, background pass or borders. The closing new line depends
// on text having been drawn, so an empty caption doesn't add one.
bool THtmlDocument::DessinerLegende(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  FTextHappened = false;
  BeginBlock(ANode, ARect, APos);
  ANode->ClearLinesInfo();
  const TRect C = ANode->GetContentRect(ARect, APos);
  TPoint LPos = C.TopLeft();
  int32_t LMax = 0;
  bool LSuite = LayoutEnfants(ANode, C, LPos, LMax);
  AMaxX = std::max(AMaxX, LMax);
  if (FTextHappened && LSuite) LSuite = EnsureNewLine(C, LPos, LMax, ANode);
  FinishBlock(ANode, ARect, C, LPos);
  APos = LPos;
  return LSuite;
}

bool THtmlDocument::DessinerTable(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  if (!EnsureNewLine(ARect, APos, AMaxX)) return false;
  ANode->ClearLinesInfo();
  const TRect C = ANode->GetContentRect(ARect, APos);
  APos = C.TopLeft();
  // Created at the first call and kept by the node, so that painting can use the layout calculated
  // while measuring.
  if (!ANode->FTM) ANode->FTM = std::make_unique<TTableManager>(ANode);
  TTableManager& LTM = *ANode->FTM;
  LTM.Canvas = FCanvas;
  const TPoint LDebut = APos;
  bool LSuite;
  if (EnMesure()) {
    LSuite = LTM.CalcLayout(C, APos);
  } else {
    // If the layout no longer suits this rectangle, it is calculated again before painting. This
    // works on a copy of the position and with doCalcSize set, and the state is restored, so that
    // DrawTable starts from the same point as without the recalculation.
    if (LTM.ContextChanged(C)) {
      TPoint LCopie = APos;
      const TEtatMiseEnPage LEtat = SauverEtat();
      const TypeDrawOptions LOptions = FDrawOptions;
      FDrawOptions.Include(doCalcSize);
      {
        const auto LRetablir = SurSortie([&] { FDrawOptions = LOptions; });
        LTM.CalcLayout(C, LCopie);
      }
      RestaurerEtat(LEtat);
    }
    LSuite = LTM.DrawTable(C, APos);
  }
  if (!LSuite && LTM.TropEtroite) {
    // Too narrow for its columns: the table is skipped, the rest of the document goes on.
    MarquerNonVisible(ANode);
    // The rectangles shrink to a point, so that none from an earlier layout remains. Returning
    // true with the position back at the top lets the following content take the table's place.
    ANode->FRects = {TRect(LDebut.X, LDebut.Y, LDebut.X, LDebut.Y), TRect(LDebut.X, LDebut.Y, LDebut.X, LDebut.Y)};
    if (EnMesure()) ANode->FCalcRects = {ANode->FRects[0]};
    APos = {ARect.Left, LDebut.Y};
    return true;
  }
  if (LSuite) LTM.AdvanceAfterTable(APos);
  // Two widths are kept: the final one for the rectangles on the page, and the original one for
  // the calculated rectangle filled while measuring.
  const TRect LExterieur(LDebut.X, LDebut.Y, LDebut.X + LTM.WidthFinal, APos.Y);
  const TRect LCalcul(LDebut.X, LDebut.Y, LDebut.X + LTM.WidthOrigine, APos.Y);
  ANode->FRects = {LExterieur, LExterieur};
  if (EnMesure()) ANode->FCalcRects = {LCalcul};
  APos.X = ARect.Left;
  const int32_t LReference = ANode->GetStyleSize(ARect, true).cx;
  // While measuring, an expanded table reports its original width, so its stretching isn't passed
  // on as a width that the content needs.
  const int32_t LLargeur = EnMesure() && LTM.Layout == tlExpanded ? LTM.WidthOrigine : LTM.WidthFinal;
  AMaxX = std::max(AMaxX, C.Left + LLargeur + ANode->PaddingRight(LReference) + ANode->BorderSize() +
                              ANode->MarginRight(LReference));
  return LSuite;
}

// --- Inline elements ---

bool THtmlDocument::DessinerConteneur(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  const int32_t w = ARect.Width();
  // Margin, padding and border of an inline element take room in the line like a character would.
  // If they don't fit, they move to the next line together with the content that follows.
  const int32_t LGauche = ANode->MarginLeft(w) + ANode->PaddingLeft(w) + ANode->BorderSize();
  if (LGauche > 0) {
    if (APos.X + LGauche > ARect.Right && !NewLine(ARect, APos, AMaxX)) return false;
    APos.X += LGauche;
  }
  // Opened with no width at the start of the content. The right edge is filled in at the end, when
  // the children and the closing space have moved the position.
  if (ANode->HasBorders())
    ANode->RareEcrit().FDrawBorderRect = TRect(APos.X, APos.Y, APos.X, APos.Y + HauteurLigneCourante());
  for (const auto& e : ANode->FChildNodes) {
    if (!DrawNode(e.get(), ARect, APos, AMaxX)) return false;
    AMaxX = std::max(AMaxX, APos.X);
  }
  const int32_t LDroite = ANode->MarginRight(w) + ANode->PaddingRight(w) + ANode->BorderSize();
  if (LDroite > 0) {
    if (APos.X + LDroite > ARect.Right && !NewLine(ARect, APos, AMaxX)) return false;
    APos.X += LDroite;
  }
  if (ANode->HasBorders()) ANode->RareEcrit().FDrawBorderRect.Right = APos.X;
  return true;
}

bool THtmlDocument::DessinerBr(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  // This element makes its own line break, so one still pending is dropped and not added to it.
  FNouvelleLigneEnAttente = false;
  if (!NewLine(ARect, APos, AMaxX)) return false;
  // Set after the break, so the rectangle lies at the start of the new line.
  ANode->FRects = {TRect(ARect.Left, APos.Y, ARect.Right, APos.Y + FLineSpacingPx)};
  return true;
}

bool THtmlDocument::DessinerHr(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  FNouvelleLigneEnAttente = false;
  // The height of the line around the rule comes from the font of the enclosing node, not from
  // whatever was drawn last.
  ApplyNodeFont(ANode->FParent ? ANode->FParent : this);
  if (!EnsureNewLine(ARect, APos, AMaxX)) return false;
  const int32_t LLigne = HauteurLigneCourante();
  // The first call ends a started line; this one adds the empty line in which the rule is placed.
  // That is why the box below starts one line height above the current position.
  if (!NewLine(ARect, APos, AMaxX)) return false;
  const TSize S = ANode->GetStyleSize(ARect, false);
  const int32_t LHauteur = (S.cy > 0 ? S.cy : LLigne) + ANode->MarginTop() + ANode->MarginBottom();
  // With lines of 20 and the position at 120, a rule without height or margins gets a box from 100
  // to 120 and is drawn at 110.
  const TRect LBoite(ARect.Left, APos.Y - LLigne, ARect.Right, APos.Y - LLigne + LHauteur);
  if (CheckPageOverflow(LBoite.Top, LBoite.Bottom, ARect)) return false;
  ANode->FRects = {LBoite};
  if (!EnMesure() && FCanvas) {
    const int32_t w = ARect.Width();
    const int32_t LMargeG = ANode->MarginLeft(w);
    const int32_t LMargeD = ANode->MarginRight(w);
    int32_t x1 = ARect.Left + LMargeG;
    int32_t x2 = ARect.Right - LMargeD;
    if (S.cx > 0 && S.cx < x2 - x1) {
      // A left margin fixes the left end and a right margin the right end. With neither, the rule
      // is centred: 100 wide in 400 runs from 150 to 250.
      if (LMargeG > 0) {
        x2 = x1 + S.cx;
      } else if (LMargeD > 0) {
        x1 = x2 - S.cx;
      } else {
        x1 = ARect.Left + (w - S.cx) / 2;
        x2 = x1 + S.cx;
      }
    }
    const int32_t y = LBoite.Top + ANode->MarginTop() + (LHauteur - ANode->MarginTop() - ANode->MarginBottom()) / 2;
    FCanvas->Pen().SetStyle(psSolid);
    FCanvas->Pen().SetWidth(1);
    // The rule is two pixels high: the upper row and the first pixel of the lower one take the
    // frame colour, the rest of the lower row a light one, which makes it look engraved.
    FCanvas->Pen().SetColor(ANode->GetColorFrame());
    Line({x1, y}, {x2, y});
    FCanvas->Pen().SetColor(ANode->GetColorFrame());
    Line({x1, y + 1}, {x1 + 1, y + 1});
    FCanvas->Pen().SetColor(cl3DLight);
    Line({x1 + 1, y + 1}, {x2, y + 1});
  }
  APos.Y = LBoite.Bottom;
  APos.X = ARect.Left;
  // The position was moved directly and not by NewLine, so the values of the current line have to
  // be reset by hand.
  ReinitialiserLigne();
  return true;
}

bool THtmlDocument::PlacerElementFormulaire(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX,
                                            int32_t ALargeur) {
  // An element already at the left edge stays there even if it is too wide, as a new line would
  // give it no more room.
  if (APos.X + ALargeur <= ARect.Right || APos.X <= ARect.Left) return true;
  if (ANode->FOverflowAttribute == oaHidden) {
    MarquerNonVisible(ANode);
    return false;
  }
  // The extra height above and below was requested for this element before it was placed. It is
  // carried over to the new line, where the maximum keeps it from being lost.
  const int32_t LHaut = FIncreaseLineInputTop;
  const int32_t LBas = FIncreaseLineInputBottom;
  if (!NewLine(ARect, APos, AMaxX)) {
    MarquerNonVisible(ANode);
    return false;
  }
  FIncreaseLineInputTop = std::max(FIncreaseLineInputTop, LHaut);
  FIncreaseLineInputBottom = std::max(FIncreaseLineInputBottom, LBas);
  return true;
}

bool THtmlDocument::DessinerInput(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  ANode->FRects.clear();
  // A hidden field takes no room and succeeds. Its rectangles were cleared just before, so HitTest
  // can't find it.
  if (ANode->FInputAttribute == iaHidden) return true;
  const int32_t LCrayon = std::min(FLineSpacingPx, RealDPISize(1));
  // The maximum is taken because several fields can share a line, which has to suit the tallest of
  // them.
  FIncreaseLineInputTop = std::max(FIncreaseLineInputTop, ANode->PaddingTop() + LCrayon);
  FIncreaseLineInputBottom = std::max(FIncreaseLineInputBottom, ANode->PaddingBottom() + LCrayon);
  if (CheckPageOverflow(APos.Y, APos.Y + HauteurLigneCourante(), ARect)) return false;
  const int32_t w = ARect.Width();
  // No gap is put in front of a field that opens its line. Elsewhere it stands one component space
  // away from what precedes it.
  int32_t LGauche = ANode->MarginLeft(w) + (FFirstOfTheLine && APos.X <= ARect.Left ? 0 : FComponentSpace);
  const bool LDesactive = ANode->GetDisabled();
  const TColor LCrayonCouleur = LDesactive ? CouleurCrayonDesactive() : CGrisBordure;
  const TColor LTexte = LDesactive ? CouleurTexteDesactive() : ANode->GetColorFont();
  TSize LTaille;
  const bool LCoche = ANode->FInputAttribute == iaCheckbox || ANode->FInputAttribute == iaRadio ||
                      ANode->FInputAttribute == iaToggleSwitch;
  if (ANode->FInputAttribute == iaCheckbox) {
    LTaille = {RealDPISize(11), RealDPISize(11)};
  } else if (ANode->FInputAttribute == iaRadio) {
    LTaille = {RealDPISize(13), RealDPISize(13)};
  } else if (ANode->FInputAttribute == iaToggleSwitch) {
    LTaille = {2 * FDefaultCharHeight, FDefaultCharHeight};
  } else {
    const TSize S = ANode->GetStyleSize(ARect, false);
    LTaille.cy = S.cy > 0 ? S.cy : FTailleM.cy + 2 * FInputPadding;
    if (S.cx > 0) {
      LTaille.cx = S.cx;
    } else {
      // A size given in characters counts in widths of FTailleM: 20 characters at 8 pixels give
      // 160. Without one, the value itself decides the width.
      LTaille.cx = ANode->Champ().FInputSize > 0 ? ANode->Champ().FInputSize * FTailleM.cx
                                                 : (FCanvas ? FCanvas->TextWidth(ANode->GetValue()) : 0);
      if (const int32_t LPicto = LargeurPictoBouton(ANode, LTaille.cy); LPicto > 0)
        LTaille.cx += LPicto + (ANode->GetValue().empty() ? 0 : FComponentSpace);
      // The ends of a chip are half circles with a radius of half its height, so both together
      // need one height. The text zone is narrowed by the same amount when painting. Other fields
      // get a plain space on each side.
      LTaille.cx += ANode->FInputAttribute == iaChips ? LTaille.cy : 2 * FComponentSpace;
    }
    // The order matters: the minimum is applied first and the available width last, so a narrow
    // column wins over the minimum.
    LTaille.cx = std::max(LTaille.cx, ANode->FInputAttribute == iaText ? FMinInputWidth : FMinButtonWidth);
    LTaille.cx = std::min(LTaille.cx, w);
  }
  if (!PlacerElementFormulaire(ANode, ARect, APos, AMaxX, LGauche + LTaille.cx)) return false;
  // The field may have been moved to a new line, where the gap in front no longer applies.
  if (APos.X <= ARect.Left) LGauche = ANode->MarginLeft(w);
  const int32_t x = APos.X + LGauche;
  int32_t y = APos.Y;
  // Centres the mark on the character height: a box of 11 beside characters of 15 goes down by 2.
  // A toggle switch is as high as the characters and doesn't move.
  if (LCoche) y += (FDefaultCharHeight - LTaille.cy) / 2;
  TRect LBoite(x, y, std::min(x + LTaille.cx, std::max(x + 1, ARect.Right)), y + LTaille.cy);
  if (!LCoche && LBoite.Right > ARect.Right) LBoite.Right = ARect.Right;
  TRect LInterieur = LBoite;
  LInterieur.Inflate(-FComponentSpace, -(FInputPadding + LCrayon));
  ANode->FRects = {LBoite, LInterieur};
  if (!EnMesure() && FCanvas) {
    TCanvas& c = *FCanvas;
    c.Pen().SetWidth(LCrayon);
    c.Pen().SetStyle(psSolid);
    if (LCoche) {
      TypeEtatGlyphe LEtat;
      LEtat.Coche = ANode->FChecked;
      LEtat.Actif = !LDesactive;
      LEtat.Survole = ANode->Over;
      LEtat.Radio = ANode->FInputAttribute == iaRadio;
      if (ANode->FInputAttribute == iaCheckbox) {
        DessinerCocheSansGdiPlus(c, LBoite.Left, LBoite.Top, LTaille.cx, LEtat);
      } else if (ANode->FInputAttribute == iaRadio) {
        DessinerRadioSansGdiPlus(c, LBoite.Left, LBoite.Top, LTaille.cx, LEtat);
      } else if (!EnModeImpression()) {
        const TColor LFond =
            ANode->FChecked ? (LDesactive ? CouleurCrayonDesactive() : CouleurSelection()) : CouleurFondDefaut();
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(LFond);
        c.Pen().SetColor(LDesactive ? CouleurCrayonDesactive() : CGrisBordure);
        const int32_t r = LTaille.cy / 2;
        c.RoundRect(LBoite.Left, LBoite.Top, LBoite.Right, LBoite.Bottom, 2 * r, 2 * r);
        // The knob leaves two pixels free all round: in a switch 16 high it measures 12, and when
        // checked it starts 14 before the right edge.
        const int32_t d = LTaille.cy - 4;
        const int32_t LXBouton = ANode->FChecked ? LBoite.Right - 2 - d : LBoite.Left + 2;
        c.Brush().SetColor(ANode->FChecked ? clWhite : (LDesactive ? CouleurCrayonDesactive() : CGrisBordure));
        c.Pen().SetStyle(psClear);
        c.Ellipse(TRect(LXBouton, LBoite.Top + 2, LXBouton + d, LBoite.Top + 2 + d));
      }
    } else {
      const String LValeur = ANode->GetValue();
      TColor LFond = ANode->GetColorBack();
      switch (ANode->FInputAttribute) {
        case iaText: {
          c.Brush().SetStyle(bsSolid);
          c.Brush().SetColor(LFond == clNone ? CouleurFondDefaut() : LFond);
          c.Pen().SetColor(ANode->Over && !LDesactive ? clHighlight : LCrayonCouleur);
          c.Rectangle(LBoite);
          c.Font().SetColor(LTexte);
          TRect LZone(LBoite.Left + FComponentSpace, LBoite.Top, LBoite.Right - FComponentSpace, LBoite.Bottom);
          c.Brush().SetStyle(bsClear);
          c.DrawText(LValeur, LZone, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
          break;
        }
        case iaChips: {
          if (LFond == clNone) LFond = CouleurPuce();
          c.Brush().SetStyle(bsSolid);
          c.Brush().SetColor(LFond);
          c.Pen().SetColor(CouleurCadrePuceSurvol());
          c.Pen().SetStyle(ANode->Over ? psSolid : psClear);
          if (!EnModeImpression()) {
            const int32_t r = LTaille.cy / 2;
            c.RoundRect(LBoite.Left, LBoite.Top, LBoite.Right, LBoite.Bottom, 2 * r, 2 * r);
            c.Font().SetColor(LTexte);
            c.Brush().SetStyle(bsClear);
            TRect LZone(LBoite.Left + r, LBoite.Top, LBoite.Right - r, LBoite.Bottom);
            LZone = DessinerPictoBouton(ANode, LZone);
            // Set a second time because drawing the picture may change the font of the canvas.
            c.Font().SetColor(LTexte);
            c.DrawText(LValeur, LZone, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
          }
          break;
        }
        default: {
          // Buttons: a face for the state, the value centred.
          const bool LEnfonce = ANode->FDown;
          const bool LSombre = FCouleursAuto && EstModeSombre();
          // Later lines override earlier ones: disabled or normal first, then the state under the
          // mouse, then the flat button, which takes the page background unless it is pressed or
          // hovered. A background colour set on the element wins over all of them.
          TColor LFace = LDesactive ? CouleurFondDesactive() : FaceBoutonHtml(LSombre, LEnfonce);
          if (ANode->Over && !LDesactive) LFace = LEnfonce ? CouleurSelection() : FaceBoutonHtml(LSombre, true);
          if (ANode->FInputAttribute == iaFlat && !ANode->Over && !LEnfonce) LFace = CouleurFondDefaut();
          c.Brush().SetStyle(bsSolid);
          c.Brush().SetColor(LFond != clNone ? LFond : LFace);
          c.Pen().SetColor(LCrayonCouleur);
          if (ANode->FInputAttribute == iaFlat && !ANode->Over)
            c.FillRect(LBoite);
          else
            c.Rectangle(LBoite);
          c.Brush().SetStyle(bsClear);
          TRect LZone(LBoite.Left + FComponentSpace, LBoite.Top, LBoite.Right - FComponentSpace, LBoite.Bottom);
          LZone = DessinerPictoBouton(ANode, LZone);
          // When the picture leaves no width for the value, the value is written over the whole
          // box.
          if (LZone.Width() <= 0) LZone = LBoite;
          c.Font().SetColor(LTexte);
          c.DrawText(LValeur, LZone, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
          break;
        }
      }
    }
    c.Brush().SetStyle(bsClear);
  }
  APos.X = LBoite.Right + ANode->MarginRight(w) + FComponentSpace;
  AMaxX = std::max(AMaxX, APos.X);
  FTextHappened = true;
  return true;
}

int32_t THtmlDocument::LargeurPictoBouton(THtmlInLine* ANode, int32_t AHauteur) const {
  // Used both to reserve the width in DessinerInput and to place the picture in
  // DessinerPictoBouton, so that both agree. A result of 0 means there is no picture.
  if (ANode->FTessCode != 0) return 2 * FCurrTxtSize.cy;
  const TGraphic* LImage = ANode->Image();
  if (!LImage || LImage->GetWidth() <= 0 || LImage->GetHeight() <= 0) return 0;
  // Images are reduced to the given height but not enlarged: 64 by 32 in a height of 16 becomes 32
  // wide. The product is formed in 64 bits so that large images don't overflow it.
  const int32_t h = std::min(AHauteur, LImage->GetHeight());
  return static_cast<int32_t>(static_cast<int64_t>(LImage->GetWidth()) * h / LImage->GetHeight());
}

// Paints the picture at one side of the zone and returns what is left for the value. Without a
// picture or a canvas the zone comes back unchanged.
TRect THtmlDocument::DessinerPictoBouton(THtmlInLine* ANode, const TRect& AZone) {
  const int32_t w = LargeurPictoBouton(ANode, AZone.Height());
  if (w <= 0 || !FCanvas) return AZone;
  // Left of the value for haRight (a button's default), else right of it.
  const bool LAGauche = ANode->FHAlign == haRight;
  const TRect LPicto = LAGauche ? TRect(AZone.Left, AZone.Top, std::min(AZone.Right, AZone.Left + w), AZone.Bottom)
                                : TRect(std::max(AZone.Left, AZone.Right - w), AZone.Top, AZone.Right, AZone.Bottom);
  if (ANode->FTessCode != 0) {
    TypeInfoChar LInfo = ANode->GetTessFontInfo(true);
    LInfo.BkgColor = clNone;
    // The glyph takes the colour that the canvas font has at the moment of the call.
    LInfo.FontColor = FCanvas->Font().GetColor();
    DessinerGlypheHtml(*FCanvas, ANode, LInfo, LPicto);
  } else if (const TGraphic* LImage = ANode->Image()) {
    const int32_t h = std::min(LPicto.Height(), LImage->GetHeight());
    const int32_t y = LPicto.Top + (LPicto.Height() - h) / 2;
    // An image that can't be drawn leaves its place empty, and the rest of the page is still
    // painted.
    try {
      FCanvas->StretchDraw(TRect(LPicto.Left, y, LPicto.Left + LPicto.Width(), y + h), *LImage);
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
  }
  // The gap is taken off even when the picture fills the zone, so the returned width can be
  // negative. Callers have to expect this.
  const int32_t LEcart = LPicto.Width() + FComponentSpace;
  return LAGauche ? TRect(AZone.Left + LEcart, AZone.Top, AZone.Right, AZone.Bottom)
                  : TRect(AZone.Left, AZone.Top, AZone.Right - LEcart, AZone.Bottom);
}

bool THtmlDocument::DessinerSelect(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  ANode->FRects.clear();
  APos.X += FComponentSpace;
  const int32_t LCrayon = RealDPISize(1);
  FIncreaseLineInputTop = std::max(FIncreaseLineInputTop, ANode->PaddingTop() + LCrayon);
  FIncreaseLineInputBottom = std::max(FIncreaseLineInputBottom, ANode->PaddingBottom() + LCrayon);
  // The box (a space height and two pens, from a pen above the line) lies
  // within the line raised by the pens: the line is what must fit, as for the
  // other form items, or a select closing a measured document is not painted.
  if (CheckPageOverflow(APos.Y, APos.Y + HauteurLigneCourante(), ARect)) return false;
  const int32_t h = FCurrTxtSize.cy;
  const int32_t w = ARect.Width();
  // As wide as the box is high, which makes the arrow field square.
  const int32_t LFleche = h + 2 * LCrayon;
  // The widest option sets the width, so the box keeps its size whichever one is shown.
  int32_t LPlusLarge = 0;
  if (FCanvas)
    for (const auto& e : ANode->FChildNodes)
      if (THtmlInLine* o = e->CommeEnLigne()) LPlusLarge = std::max(LPlusLarge, FCanvas->TextWidth(o->FClearText));
  const int32_t LMargeG = ANode->MarginLeft(w);
  const int32_t LMargeD = ANode->MarginRight(w);
  // With 300 available, a component space of 4, a height of 16 and a pen of 1, the arrow takes 18
  // and at most 274 remain. An option 60 wide without margins gives 76 for the text and 94 for the
  // whole box.
  const int32_t LTexte = std::min(w - 2 * FComponentSpace - LFleche, LPlusLarge + h + LMargeG + LMargeD) - LMargeD;
  TRect LBoite(APos.X + LMargeG - LCrayon, APos.Y - LCrayon, 0, APos.Y - LCrayon + h + 2 * LCrayon);
  LBoite.Right = LBoite.Left + std::max(0, LTexte) + LFleche;
  if (LBoite.Right > ARect.Right) {
    // The position already includes one component space, hence the comparison with the left edge
    // plus that space. A select that opens its line isn't moved but cut at the right edge.
    if (APos.X > ARect.Left + FComponentSpace) {
      if (!NewLine(ARect, APos, AMaxX)) return false;
      APos.X += FComponentSpace;
      const int32_t LLargeur = LBoite.Width();
      LBoite = TRect(APos.X + LMargeG - LCrayon, APos.Y - LCrayon, APos.X + LMargeG - LCrayon + LLargeur,
                     APos.Y - LCrayon + h + 2 * LCrayon);
    }
    LBoite.Right = std::min(LBoite.Right, ARect.Right);
  }
  const TRect LZoneTexte(LBoite.Left, LBoite.Top, std::max(LBoite.Left, LBoite.Right - LFleche), LBoite.Bottom);
  const TRect LZoneFleche(LZoneTexte.Right, LBoite.Top, LBoite.Right, LBoite.Bottom);
  // The text field comes first and the arrow field second. HitTest looks at both, so either part
  // finds the select.
  ANode->FRects = {LZoneTexte, LZoneFleche};
  if (!EnMesure() && FCanvas) {
    TCanvas& c = *FCanvas;
    const bool LSombre = FCouleursAuto && EstModeSombre();
    c.Pen().SetWidth(LCrayon);
    c.Pen().SetStyle(psSolid);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(CouleurFondDefaut());
    c.Font().SetColor(CouleurTexteFenetreDoc());
    c.Pen().SetColor(ANode->Over ? CouleurSelection() : CGrisBordure);
    c.Rectangle(LBoite);
    c.Brush().SetStyle(bsClear);
    TRect LTexteZone(LZoneTexte.Left + FComponentSpace, LZoneTexte.Top, LZoneTexte.Right, LZoneTexte.Bottom);
    c.DrawText(ANode->FClearText, LTexteZone, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (ANode->Over) {
      TRect LFlecheInterieur = LZoneFleche;
      const int32_t d = RealDPISize(2);
      LFlecheInterieur.Inflate(-d, -d);
      // Under the mouse the arrow field is filled in two halves, the upper with the plain face and
      // the lower with the accentuated one.
      const int32_t LMilieu = LFlecheInterieur.Top + LFlecheInterieur.Height() / 2;
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(FaceBoutonHtml(LSombre, false));
      c.FillRect(TRect(LFlecheInterieur.Left, LFlecheInterieur.Top, LFlecheInterieur.Right, LMilieu));
      c.Brush().SetColor(FaceBoutonHtml(LSombre, true));
      c.FillRect(TRect(LFlecheInterieur.Left, LMilieu, LFlecheInterieur.Right, LFlecheInterieur.Bottom));
      c.Brush().SetColor(CGrisBordure);
      c.FrameRect(LFlecheInterieur);
    }
    const int32_t LTailleFleche = std::max(1, h / 3);
    DessinerFlecheTriangle(c, LZoneFleche.Left + (LZoneFleche.Width() - LTailleFleche) / 2,
                           LZoneFleche.Top + (LZoneFleche.Height() - LTailleFleche) / 2, LTailleFleche, dfBas,
                           LSombre ? clSilver : CGrisFonce, LSombre ? clSilver : CGrisFonce);
    c.Brush().SetStyle(bsClear);
  }
  // Measured as painted: the select makes its line count.
  FTextHappened = true;
  APos.X = LZoneFleche.Right + FComponentSpace + LMargeD;
  AMaxX = std::max(AMaxX, APos.X);
  return true;
}

bool THtmlDocument::DessinerTextArea(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  const TSize S = ANode->GetStyleSize(ARect, false);
  // A text area too wide for the whole line stays where it is when it is already at the left edge.
  if (APos.X + S.cx > ARect.Right && APos.X > ARect.Left && !NewLine(ARect, APos, AMaxX)) return false;
  const TRect LBoite = ANode->GetContentRect(ARect, APos);
  ANode->FRects = {LBoite};
  const bool LDesactive = ANode->GetDisabled();
  if (!EnMesure() && FCanvas) {
    TCanvas& c = *FCanvas;
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(LDesactive ? clGray : (ANode->Over ? clHighlight : CGrisBordure));
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(LDesactive ? 0xF5F5F5
                                  : (ANode->GetColorBack() == clNone ? CouleurFondDefaut() : ANode->GetColorBack()));
    c.Rectangle(LBoite);
    c.Brush().SetStyle(bsClear);
  }
  TRect LInterieur = LBoite;
  LInterieur.Inflate(-RealDPISize(6), -RealDPISize(3));
  // The text inside has its own lines. Saving and restoring the state keeps their heights and
  // positions out of the line in which the box stands.
  const TEtatMiseEnPage LEtat = SauverEtat();
  TPoint LPos = LInterieur.TopLeft();
  int32_t LMax = 0;
  FIgnoreSpace = true;
  for (const auto& e : ANode->FChildNodes) {
    if (LDesactive && FCanvas) FCanvas->Font().SetColor(CouleurTexteDesactive());
    DrawNode(e.get(), LInterieur, LPos, LMax);
  }
  // If the last line was begun but not ended, its height is still missing from LPos.Y and is added
  // here.
  const int32_t LBasTexte = LPos.Y + (LPos.X > LInterieur.Left ? FCurrTxtSize.cy : 0);
  RestaurerEtat(LEtat);
  // The box (or its text, when longer) makes the line as high as itself; the next
  // line starts below it.
  APos.X = LBoite.Right;
  // For a box from 100 to 160 whose text reaches 180, the line becomes 80 high, not 60.
  FLineSize = std::max(FLineSize, std::max(LBoite.Bottom, LBasTexte) - APos.Y);
  AMaxX = std::max(AMaxX, APos.X);
  FTextHappened = true;
  return true;
}

bool THtmlDocument::DessinerImage(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  ANode->FRects.clear();
  const TGraphic* LImage = ANode->Image();
  // Without an image, or with an empty one, the element takes no room and the layout goes on. The
  // test also keeps the divisions below from dividing by zero.
  if (!LImage || LImage->GetWidth() <= 0 || LImage->GetHeight() <= 0) return true;
  const int32_t LNatW = LImage->GetWidth();
  const int32_t LNatH = LImage->GetHeight();
  int32_t LLargeur;
  int32_t LHauteur;
  // With both sizes given, the proportions may change. With one, the other follows from the image:
  // 200 by 100 with a width of 50 becomes 25 high. With none, the natural size is adapted to the
  // resolution.
  if (ANode->FWidth > 0 && ANode->FHeight > 0) {
    LLargeur = ANode->RealSize(ANode->FWidth);
    LHauteur = ANode->RealSize(ANode->FHeight);
  } else if (ANode->FWidth > 0) {
    LLargeur = ANode->RealSize(ANode->FWidth);
    LHauteur = static_cast<int32_t>(static_cast<int64_t>(LNatH) * LLargeur / LNatW);
  } else if (ANode->FHeight > 0) {
    LHauteur = ANode->RealSize(ANode->FHeight);
    LLargeur = static_cast<int32_t>(static_cast<int64_t>(LNatW) * LHauteur / LNatH);
  } else {
    LLargeur = ANode->RealDPISize(LNatW);
    LHauteur = ANode->RealDPISize(LNatH);
  }
  const int32_t w = ARect.Width();
  const int32_t LMargesH = ANode->MarginLeft(w) + ANode->MarginRight(w);
  const int32_t LMargesV = ANode->MarginTop() + ANode->MarginBottom();
  // An image larger than the whole rectangle wouldn't fit on a new line either, so it is marked as
  // not visible. The flag tells whether the width was the cause or just the height.
  if (LLargeur + LMargesH > w || LHauteur + LMargesV > ARect.Height()) {
    MarquerNonVisible(ANode);
    FTropLargeDansLeBloc = LLargeur + LMargesH > w;
    return false;
  }
  if (APos.X + LLargeur + LMargesH > ARect.Right && APos.X > ARect.Left && !NewLine(ARect, APos, AMaxX)) return false;
  if (CheckPageOverflow(APos.Y, APos.Y + LHauteur + LMargesV, ARect)) return false;
  const TRect LBoite(APos.X + ANode->MarginLeft(w), APos.Y + ANode->MarginTop(),
                     APos.X + ANode->MarginLeft(w) + LLargeur, APos.Y + ANode->MarginTop() + LHauteur);
  ANode->FRects = {LBoite};
  if (!EnMesure() && FCanvas) {
    try {
      // At its natural size the image is drawn without scaling.
      if (LLargeur == LNatW && LHauteur == LNatH)
        FCanvas->Draw(LBoite.Left, LBoite.Top, *LImage);
      else
        FCanvas->StretchDraw(LBoite, *LImage);
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
  }
  APos.X = LBoite.Right + ANode->MarginRight(w);
  AMaxX = std::max(AMaxX, APos.X);
  // The line grows to the height of the image with its margins, so the next one starts below it.
  FLineSize = std::max(FLineSize, LHauteur + LMargesV);
  FTextHappened = true;
  return true;
}

bool THtmlDocument::DessinerTessFont(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  ANode->FRects.clear();
  const int32_t h = FCurrTxtSize.cy;
  const int32_t w = ARect.Width();
  const TypeInfoChar LInfo = ANode->GetTessFontInfo(false);
  const TSize LTaille = MeasureTessFontChar(ANode, LInfo, {2 * h, h});
  const int32_t LAutour = ANode->MarginLeft(w) + ANode->MarginRight(w) + ANode->PaddingLeft(w) +
                          ANode->PaddingRight(w) + 2 * ANode->BorderSize();
  // A glyph wider than the whole line can't be placed by a line break, so it is given up here,
  // with the width recorded as the cause.
  if (LTaille.cx + LAutour > w) {
    MarquerNonVisible(ANode);
    FTropLargeDansLeBloc = true;
    return false;
  }
  if (APos.X + LTaille.cx + LAutour > ARect.Right && APos.X > ARect.Left && !NewLine(ARect, APos, AMaxX)) return false;
  const int32_t x = APos.X + ANode->MarginLeft(w) + ANode->PaddingLeft(w) + ANode->BorderSize();
  // The box is at least as high as the text, so a small glyph doesn't make its line lower than the
  // others.
  const TRect LBoite(x, APos.Y, x + LTaille.cx, APos.Y + std::max(LTaille.cy, h));
  ANode->FRects = {LBoite};
  if (!EnMesure() && FCanvas) DessinerGlypheHtml(*FCanvas, ANode, LInfo, LBoite);
  // Skips the right half of the surrounding space. The left half was already included in the start
  // of the box.
  APos.X = LBoite.Right + ANode->MarginRight(w) + ANode->PaddingRight(w) + ANode->BorderSize();
  AMaxX = std::max(AMaxX, APos.X);
  FLineSize = std::max(FLineSize, LBoite.Height());
  FTextHappened = true;
  return true;
}
