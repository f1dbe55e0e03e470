// Layout and painting of the node tree: the drawing entry point, pages, fonts,
// lines, the dispatch of one node, block frames and backgrounds, and the text
// routine. The routines of the other tags are in RoutinesHtml.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "TableManager.h"
#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "base/SortieDePortee.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"

namespace {

// The tick count is divided by 86,400,000, the milliseconds in a day, so differences of two calls
// (FDrawingTime) are fractions of a day.
double MaintenantEnJoursMiseEnPage() { return static_cast<double>(TickCountCourant()) / 86'400'000.0; }

// The separators that end a word; the run that follows a word stays with it.
bool EstSeparateur(char16_t c) {
  // Tab, line feed, the apostrophe and the no-break space are not in this list, so they stay
  // inside a word: "d'une" is one word, while "peut-être" splits after the hyphen.
  switch (c) {
    case u'\0':
    case u'\r':
    case u' ':
    case u'!':
    case u')':
    case u',':
    case u'-':
    case u'.':
    case u':':
    case u'?':
    case u']':
    case u'}':
    case u'\u00A1':
    case u'\u00BB':
    case u'\u00BF':
      return true;
    default:
      return false;
  }
}

// Mot and Separateurs are views into the text given to DecouperMorceaux: that text must stay alive
// and unchanged while the pieces are in use.
struct TMorceau {
  StringView Mot;
  StringView Separateurs;
  bool FinDeLigne = false;  // a carriage return ended the piece
};

// Cuts "Hello, big" into ("Hello", ", ") and ("big", ""). Two carriage returns in a row give a
// piece with both views empty and FinDeLigne set, which is how an empty line survives. Each turn
// consumes at least one character, so the loop ends, and an empty text gives no piece.
std::vector<TMorceau> DecouperMorceaux(StringView ATexte) {
  std::vector<TMorceau> LMorceaux;
  size_t i = 0;
  while (i < ATexte.size()) {
    TMorceau m;
    const size_t LDebut = i;
    while (i < ATexte.size() && !EstSeparateur(ATexte[i])) ++i;
    m.Mot = ATexte.substr(LDebut, i - LDebut);
    const size_t LDebutSep = i;
    while (i < ATexte.size() && EstSeparateur(ATexte[i]) && ATexte[i] != u'\r') ++i;
    m.Separateurs = ATexte.substr(LDebutSep, i - LDebutSep);
    // The carriage return is consumed here without entering Separateurs, so it is never measured
    // or painted; it lives on only as FinDeLigne.
    if (i < ATexte.size() && ATexte[i] == u'\r') {
      m.FinDeLigne = true;
      ++i;
    }
    LMorceaux.push_back(m);
  }
  return LMorceaux;
}

// The node the line's flow goes on with after ANode, within its block: the next sibling or, past the last child
// of an inline container, the container's next sibling; a container is entered at its first child. Nil at the
// end of the block.
THtmlContent* NoeudSuivantDansLaLigne(THtmlContent* ANode) {
  THtmlContent* n = ANode;
  THtmlContent* LSuivant = nullptr;
  size_t LNiveau = 0;
  while (LSuivant == nullptr) {
    THtmlContent* p = n->GetParent();
    if (p == nullptr) return nullptr;
    const TListeNoeudsHtml& L = p->ChildNodes();
    // Layout walks a block's children in order: the search starts where the node was found last time at this
    // level of the walk up and widens from there, so a block of many children is not searched from its start for
    // each one.
    struct TPlace {
      const THtmlContent* Parent = nullptr;
      size_t Indice = 0;
    };
    // One remembered place per level of the walk up; levels from the eighth on share the last
    // slot. A stale Parent does no harm: the pointer is compared and not followed, and the
    // remembered index is merely a starting guess checked against the node itself.
    thread_local std::array<TPlace, 8> SPlaces;
    TPlace& LPlace = SPlaces[std::min<size_t>(LNiveau++, SPlaces.size() - 1)];
    // The list may have shrunk since the index was stored, hence the clamp. From a start of 5 the
    // search tries 5, 6, 4, 7, 3 and so on until both ends are passed.
    const size_t LDepart = LPlace.Parent == p ? std::min(LPlace.Indice, L.size()) : 0;
    auto it = L.end();
    for (size_t d = 0; it == L.end() && (d <= LDepart || LDepart + d < L.size()); ++d) {
      if (LDepart + d < L.size() && L[LDepart + d].get() == n)
        it = L.begin() + static_cast<std::ptrdiff_t>(LDepart + d);
      else if (d > 0 && d <= LDepart && L[LDepart - d].get() == n)
        it = L.begin() + static_cast<std::ptrdiff_t>(LDepart - d);
    }
    if (it != L.end()) LPlace = {p, static_cast<size_t>(it - L.begin())};
    if (it != L.end() && it + 1 != L.end()) {
      LSuivant = (it + 1)->get();
    } else {
      // Past the last child of a block the line ends; past the last child of an inline container
      // the search repeats one level higher, from the container itself.
      if (p->CommeEnLigne() == nullptr) return nullptr;
      n = p;
    }
  }
  // Goes down to the first leaf. An inline container without children is returned as it is, so
  // callers must be ready for a node that is not a text run.
  while (LSuivant->CommeEnLigne() != nullptr && LSuivant->CommeEnLigne()->FInLineType != hiText &&
         !LSuivant->ChildNodes().empty())
    LSuivant = LSuivant->ChildNodes().front().get();
  return LSuivant;
}

// An empty text counts as blank, and so do control characters, but the no-break space (U+00A0) is
// above the plain space and makes a text non-blank.
bool EstBlanc(StringView ATexte) {
  for (char16_t c : ATexte)
    if (c > u' ') return false;
  return true;
}

}  // namespace

// --- State ---

THtmlDocument::TEtatMiseEnPage THtmlDocument::SauverEtat() const {
  // The values are matched to the fields of TEtatMiseEnPage by position, while RestaurerEtat reads
  // them by name: a field added or moved in one place must follow in the others, since two
  // neighbours of the same type would swap without an error.
  return {FCurrTxtSize,
          FLineSize,
          FIncreaseLineInputTop,
          FIncreaseLineInputBottom,
          FFirstOfTheLine,
          FTextHappened,
          FIgnoreSpace,
          FNouvelleLigneEnAttente,
          FCurrContent,
          FCurrInline,
          FLastBlock,
          FCurrentUlOl,
          FBlocJustifie,
          FLiCounter,
          FLiLeftSpace,
          FLiIndent,
          FOlSequence};
}

void THtmlDocument::RestaurerEtat(const TEtatMiseEnPage& e) {
  FCurrTxtSize = e.CurrTxtSize;
  FLineSize = e.LineSize;
  FIncreaseLineInputTop = e.IncreaseTop;
  FIncreaseLineInputBottom = e.IncreaseBottom;
  FFirstOfTheLine = e.FirstOfTheLine;
  FTextHappened = e.TextHappened;
  FIgnoreSpace = e.IgnoreSpace;
  FNouvelleLigneEnAttente = e.NouvelleLigne;
  FCurrContent = e.CurrContent;
  FCurrInline = e.CurrInline;
  FLastBlock = e.LastBlock;
  FCurrentUlOl = e.CurrentUlOl;
  FBlocJustifie = e.BlocJustifie;
  FLiCounter = e.LiCounter;
  FLiLeftSpace = e.LiLeftSpace;
  FLiIndent = e.LiIndent;
  FOlSequence = e.OlSequence;
  // The canvas font and the cached font fields are not part of the saved state, so the font is
  // applied again for the restored node. This comes last because it needs FCurrContent and
  // FCurrTxtSize back in place, and it can raise FLineSize to that font's height.
  if (FCurrContent) ApplyNodeFont(FCurrContent);
}

// A FLineSize of zero means that nothing has given the line a height yet; NewLine and
// HauteurLigneCourante then take the current font's height. The pen position is not touched:
// moving it is up to the caller.
void THtmlDocument::ReinitialiserLigne() {
  FLineSize = 0;
  FIncreaseLineInputTop = 0;
  FIncreaseLineInputBottom = 0;
  FFirstOfTheLine = true;
}

// Gives a cell a start free of what came before it: a line break left pending outside would push
// its first text down, and a leftover FCurrInline would make NewLine record the cell's lines for
// another node's block.
void THtmlDocument::DebuterContenuCellule() {
  ReinitialiserLigne();
  FNouvelleLigneEnAttente = false;
  FTropLargeDansLeBloc = false;
  FIgnoreSpace = true;
  FCurrInline = nullptr;
}

// The mark climbs to the root, so one clipped text makes each of its ancestors, the document
// included, not fully visible.
void THtmlDocument::MarquerNonVisible(THtmlContent* ANoeud) {
  for (THtmlContent* n = ANoeud; n; n = n->FParent) n->FFullyVisible = false;
}

// Runs the node's own routine in measuring mode, so measure and painting share one code path. The
// options are put back when the scope ends, by an exception too. APos and AMaxX move as in
// painting, and line state such as FLineSize is not put back: a caller that needs it unchanged
// saves it with SauverEtat.
bool THtmlDocument::Mesurer(THtmlContent* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX, bool ASansPages) {
  const TypeDrawOptions LOptions = FDrawOptions;
  FDrawOptions.Include(doCalcSize);
  if (ASansPages) FDrawOptions.Exclude(doMultiPages);
  const auto LRetablir = SurSortie([&] { FDrawOptions = LOptions; });
  return ExecuterRoutine(ANode, ARect, APos, AMaxX);
}

// --- Fonts and lines ---

void THtmlDocument::ApplyNodeFont(THtmlContent* ANode) {
  FCurrContent = ANode;
  // Inheritance is resolved at a node's first use and then kept; clearing FAttrDecoded is what
  // makes it run again.
  if (!ANode->FAttrDecoded) {
    ANode->InheritStyles();
    ANode->FAttrDecoded = true;
  }
  if (!FCanvas) return;
  TFont& LPolice = FCanvas->Font();
  LPolice.SetColor(ANode->GetColorFont());
  // Remembers the colour under the node, which ReDrawNode later uses to erase it. A measure must
  // not overwrite the value of the last painting.
  if (!EnMesure()) ANode->DessinEcrit().FBckUpBrushColor = FPinceauDessin;
  // The document's own background is filled by Draw, so its text gets a clear brush like that of
  // nodes without a background colour.
  if (ANode == this || ANode->GetColorBack() == clNone) {
    FCanvas->Brush().SetStyle(bsClear);
  } else {
    FCanvas->Brush().SetStyle(bsSolid);
    FCanvas->Brush().SetColor(ANode->GetColorBack());
  }
  int32_t LTaille = FftSize;
  // With doForceFontSize the document's size replaces the node's, except where the node has
  // FOverrideFtSize.
  if ((!FDrawOptions.Contains(doForceFontSize) || ANode->FOverrideFtSize) && ANode->FftSize > 0) {
    // Pixel sizes go through a temporary font with the canvas's resolution, because the rest of
    // the method counts in points: 16 px at 96 pixels per inch become 12 points.
    if (ANode->FFtUnit == puPx) {
      TFont LConversion;
      LConversion.SetPixelsPerInch(LPolice.GetPixelsPerInch());
      LConversion.SetHeight(-ANode->FftSize);
      LTaille = LConversion.GetSize();
    } else {
      LTaille = ANode->FftSize;
    }
  }
  // The delta is added before the zoom: 10 points with a delta of 2 and a zoom of 1.5 give 18. A
  // sum of exactly zero falls back to the document's size, and a negative one is raised to 1.
  LTaille += ANode->FDeltaFtSize;
  if (LTaille == 0) LTaille = FftSize;
  LTaille = LongueurHtml(std::round(std::max(1, LTaille) * static_cast<double>(FZoomFactor)));
  const StringView LNom = ANode->FftName.empty() ? FftName.Vue() : ANode->FftName.Vue();
  // Setting the font and measuring a space is skipped while size, style and name are unchanged.
  // Whoever changes the canvas font elsewhere must force this branch, as Draw does by zeroing
  // FPoliceTaille and ReDrawNode by zeroing FCurrTxtSize.
  if (LTaille != FPoliceTaille || ANode->FftStyles != FPoliceStyles || LNom != FPoliceNom || FCurrTxtSize.cy == 0) {
    LPolice.SetName(LNom);
    LPolice.SetSize(LTaille);
    LPolice.SetStyle(ANode->FftStyles);
    FPoliceNom = LNom;
    FPoliceTaille = LTaille;
    FPoliceStyles = ANode->FftStyles;
    FCurrTxtSize = FCanvas->TextExtent(u" ");
  }
  // The line height only grows here, so a line is as tall as its tallest font; ReinitialiserLigne
  // starts it over.
  FLineSize = std::max(FLineSize, FCurrTxtSize.cy);
}

// On a line still without height, applying the current node's font supplies one; with no current
// node either, it throws EContentException. The input increases above and below are part of the
// result.
int32_t THtmlDocument::HauteurLigneCourante() {
  if (FLineSize == 0) {
    if (!FCurrContent) throw EContentException(ChargerRessource(SNullContent));
    ApplyNodeFont(FCurrContent);
  }
  return FLineSize + FIncreaseLineInputTop + FIncreaseLineInputBottom;
}

// Ends the current line and moves to the start of the next one. False means there is no room and
// the caller must stop; in multi-page painting the end of a page leaves through the exception of
// PageBreak instead.
bool THtmlDocument::NewLine(const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  if (FLineSize == 0) FLineSize = FCurrTxtSize.cy;
  const int32_t LHauteur = HauteurLigneCourante();
  const int32_t LPas = FCurrContent ? FCurrContent->GetLineHeight(LHauteur, FLineSpacingPx) : LHauteur + FLineSpacingPx;
  int32_t LDecalage = 0;
  // Aligned blocks work in two passes: the measure records each line as it ends, and painting
  // takes the offset of the line about to start. The two are matched by order, so both passes must
  // break lines at the same places.
  if (FCurrInline && FCurrInline->HasLineAlignment()) {
    THtmlBlock* LBloc = FCurrInline->GetParentBlock();
    if (EnMesure())
      LBloc->AddLineInfo(FCurrInline, LBloc->FRectDisponible, APos);
    else
      LDecalage = LBloc->NextLineInfo().LineOffsetX;
  }
  // Tested before anything moves, so without pages a refusal leaves APos as it was. In page mode
  // this call never returns true, and the comparison with ARect.Bottom below does the stopping.
  if (CheckPageOverflow(APos.Y, APos.Y + LPas, ARect)) return false;
  AMaxX = std::max(AMaxX, APos.X);
  APos.X = ARect.Left;
  if (APos.Y + LPas > ARect.Bottom) return false;
  APos.Y += LPas;
  ReinitialiserLigne();
  FIgnoreSpace = true;
  // The line a too-wide word left pending is this one: the next piece must not make another.
  FNouvelleLigneEnAttente = false;
  // The offset of the aligned line is applied last, after X has gone back to the left edge.
  APos.X += LDecalage;
  return true;
}

bool THtmlDocument::EnsureNewLine(const TRect& ARect, TPoint& APos, int32_t& AMaxX, THtmlBlock* AFinDe) {
  // A pen still at the left edge means the line is empty, and calling this twice therefore adds no
  // blank line. With AFinDe, that block's FEndingBlock is raised just while NewLine runs, marking
  // the line as the block's last.
  if (APos.X <= ARect.Left) return true;
  if (!AFinDe) return NewLine(ARect, APos, AMaxX);
  const bool LAncien = AFinDe->FEndingBlock;
  AFinDe->FEndingBlock = true;
  const bool LResultat = NewLine(ARect, APos, AMaxX);
  AFinDe->FEndingBlock = LAncien;
  return LResultat;
}

// --- Dispatch ---

bool THtmlDocument::ExecuterRoutine(THtmlContent* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  if (THtmlBlock* b = ANode->CommeBloc()) {
    switch (b->FDrawFunc) {
      case rdParagraphe:
        return DessinerParagraphe(b, ARect, APos, AMaxX);
      case rdTitre:
        return DessinerTitre(b, ARect, APos, AMaxX);
      case rdListe:
        return DessinerListe(b, ARect, APos, AMaxX);
      case rdElementListe:
        return DessinerElementListe(b, ARect, APos, AMaxX);
      case rdCitation:
        return DessinerCitation(b, ARect, APos, AMaxX);
      case rdGroupe:
        return DessinerGroupe(b, ARect, APos, AMaxX);
      case rdLegende:
        return DessinerLegende(b, ARect, APos, AMaxX);
      case rdTable:
        return DessinerTable(b, ARect, APos, AMaxX);
      // A block kind without a routine counts as done: true lets its siblings go on.
      default:
        return true;
    }
  }
  THtmlInLine* e = ANode->CommeEnLigne();
  switch (e->FDrawFunc) {
    case rdTexte:
      return e->FTextAngle != 0 ? DessinerTexteTourne(e, ARect, APos, AMaxX) : DessinerTexte(e, ARect, APos, AMaxX);
    case rdBr:
      return DessinerBr(e, ARect, APos, AMaxX);
    case rdHr:
      return DessinerHr(e, ARect, APos, AMaxX);
    case rdInput:
      return DessinerInput(e, ARect, APos, AMaxX);
    case rdSelect:
      return DessinerSelect(e, ARect, APos, AMaxX);
    case rdTextArea:
      return DessinerTextArea(e, ARect, APos, AMaxX);
    case rdImage:
      return DessinerImage(e, ARect, APos, AMaxX);
    case rdTessFont:
      return DessinerTessFont(e, ARect, APos, AMaxX);
    // Inline kinds without a routine of their own are treated as containers, so their children are
    // still drawn.
    default:
      return DessinerConteneur(e, ARect, APos, AMaxX);
  }
}

// Lays out one node and, outside a measure, paints it. Blocks and inline nodes take separate
// paths: a block settles the alignment of its lines before its routine runs and leaves a fresh
// line behind, while an inline node goes on from the current line.
bool THtmlDocument::DrawNode(THtmlContent* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX, bool AImbrique) {
  // What ReDrawNode needs to repaint this node alone. It is stored before the hidden and page
  // tests, and not in a measure, whose positions are not those on screen.
  if (!EnMesure()) {
    TDessinNoeudHtml& d = ANode->DessinEcrit();
    d.FBckUpTopLeftPos = APos;
    d.FBckUpDrawingRect = ARect;
    d.FBckUpLineSize = FLineSize;
    d.FBckUpIncreaseLineInputTop = FIncreaseLineInputTop;
    d.FBckUpIncreaseLineInputBottom = FIncreaseLineInputBottom;
    d.FBckUpBrushColor = FCanvas ? FCanvas->Brush().GetColor() : clNone;
    d.FBckUpFirstOfTheLine = FFirstOfTheLine;
  }
  if (ANode->FHidden) return true;
  // FImbrique is set during ReDrawNode, so the descendants of the redrawn node count as nested too
  // and leave the recorded lines of their blocks alone.
  const bool LImbrique = AImbrique || FImbrique;
  if (THtmlBlock* b = ANode->CommeBloc()) {
    b->FEndingBlock = false;
    FIgnoreSpace = true;
    ApplyNodeFont(b);
    if (CheckPageOverflow(APos.Y, APos.Y, ARect)) return false;
    b->FRectDisponible = ARect;
    if (b->FDrawFunc != rdAucune && !LImbrique) {
      if (!EnMesure()) {
        if (b->HasLineAlignment()) {
          // Recorded lines are valid for one width. At the same width they are reused with their
          // justification remainders reset; otherwise the block is measured again below.
          if (ARect.Width() == b->FLargeurMesuree && b->FLinesInfo && !b->FLinesInfo->empty()) {
            b->ResetLineModulos();
          } else {
            // The nested measure works on copies of the position and maximum, and the layout state
            // is saved around it, because the real painting of the same block follows from the
            // same point.
            const TEtatMiseEnPage LEtat = SauverEtat();
            const TypeDrawOptions LOptions = FDrawOptions;
            FDrawOptions.Include(doCalcSize);
            b->BeginLines();
            b->FLargeurMesuree = ARect.Width();
            TPoint LPos = APos;
            int32_t LMax = AMaxX;
            FCurrInline = nullptr;
            // A failure in this trial run is not passed on: the block is still painted, with the
            // lines recorded so far.
            try {
              ExecuterRoutine(b, ARect, LPos, LMax);
            } catch (const Exception&) {
            } catch (const std::exception&) {
            }
            // Options go back before the state, since RestaurerEtat calls ApplyNodeFont, which
            // reads them.
            FDrawOptions = LOptions;
            RestaurerEtat(LEtat);
          }
          // Reading restarts at the first recorded line, and FOffsetNextInline asks the first
          // inline node to take its offset, as no NewLine comes before it.
          b->FLinesIndex = 0;
          b->FOffsetNextInline = true;
        }
        // This block interrupts an aligned line of the parent; the inline node that follows it
        // begins another line and must fetch that line's offset.
        if (FCurrInline && FCurrInline->HasLineAlignment()) FCurrInline->GetParentBlock()->FOffsetNextInline = true;
      } else if (b->HasLineAlignment()) {
        b->BeginLines();
        b->FLargeurMesuree = ARect.Width();
      } else if (FCurrInline && FCurrInline->HasLineAlignment()) {
        // The painting counterpart is the FOffsetNextInline set above: the parent's line ends here
        // without a NewLine, so it has to be recorded now or later offsets would shift by one
        // line.
        THtmlBlock* LParent = FCurrInline->GetParentBlock();
        LParent->AddLineInfo(FCurrInline, LParent->FRectDisponible, APos);
      }
    }
    FCurrInline = nullptr;
    const bool LResultat = ExecuterRoutine(b, ARect, APos, AMaxX);
    FLastBlock = b;
    // The font is applied before the line is reset, not after: ApplyNodeFont raises FLineSize, and
    // the next line must start from zero.
    ApplyNodeFont(b);
    ReinitialiserLigne();
    return LResultat;
  }
  THtmlInLine* e = ANode->CommeEnLigne();
  FCurrInline = e;
  // A br or hr does not apply its own font before its routine, so it does not change the height of
  // the line it ends.
  if (e->FInLineType != hiBr && e->FInLineType != hiHr) ApplyNodeFont(e);
  if (!EnMesure() && e->HasLineAlignment() && !LImbrique) {
    THtmlBlock* LParent = e->GetParentBlock();
    // The line's offset is consumed once, by its first inline node. An hr consumes it too but is
    // not moved, which keeps the following lines matched with their records.
    if (LParent->FOffsetNextInline && LParent->FLinesInfo) {
      LParent->FOffsetNextInline = false;
      const int32_t LDecalage = LParent->NextLineInfo().LineOffsetX;
      if (e->FInLineType != hiHr) APos.X += LDecalage;
    }
  }
  if (CheckPageOverflow(APos.Y, APos.Y, ARect)) return false;
  // Stored a second time, now with the alignment offset, because a nested redraw does not apply
  // that offset itself.
  if (!EnMesure()) e->DessinEcrit().FBckUpTopLeftPos = APos;
  const bool LResultat = ExecuterRoutine(e, ARect, APos, AMaxX);
  // An empty rectangle at the pen position goes in, and its left edge is read back as the new X,
  // so borders can advance the pen.
  TRect LPosition(APos.X, APos.Y, APos.X, APos.Y);
  e->DrawBordersIfAny(LPosition, AMaxX);
  APos.X = LPosition.Left;
  ApplyNodeFont(e);
  if (APos.X > ARect.Left) FFirstOfTheLine = false;
  return LResultat;
}

// Draws the children in order, from index ADebut on. The result tells the parent whether to go on:
// false spreads upward through the enclosing blocks until one that clips its content absorbs it.
bool THtmlDocument::LayoutEnfants(THtmlBlock* ABloc, const TRect& ARect, TPoint& APos, int32_t& AMaxX, size_t ADebut) {
  // With no width nothing is laid out; only a block that clips its content may report that as
  // success.
  if (ARect.Width() < 1) return ABloc->ClipsContent();
  ApplyNodeFont(ABloc);
  FIgnoreSpace = true;
  for (size_t i = ADebut; i < ABloc->FChildNodes.size(); ++i) {
    // In a painting that stops below the visible area, the remaining children are skipped and the
    // block still counts as done; Draw then takes its size from the stored measure.
    if (AuDelaDuVisible(APos)) return true;
    THtmlContent* LEnfant = ABloc->FChildNodes[i].get();
    const bool LSuite = DrawNode(LEnfant, ARect, APos, AMaxX);
    AMaxX = std::max(AMaxX, APos.X);
    // The flag is read and cleared after each child, even a successful one, so that it can concern
    // this child alone.
    const bool LTropLarge = std::exchange(FTropLargeDansLeBloc, false);
    // Three outcomes for a refused child: a too-wide one ends this block without stopping the
    // parent, one that clips its content lets its siblings continue, and any other stops the
    // parent as well.
    if (!LSuite) {
      MarquerNonVisible(ABloc);
      if (LTropLarge) return true;
      if (!LEnfant->ClipsContent()) return false;
    }
  }
  return true;
}

bool THtmlDocument::DessinerContenuBloc(THtmlBlock* ABloc, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  return LayoutEnfants(ABloc, ARect, APos, AMaxX);
}

// --- Block frame and background ---

void THtmlDocument::BeginBlock(THtmlBlock* ABloc, const TRect& ARect, const TPoint& APos) {
  // Sets FRects to the outer rectangle at index 0 and the border rectangle at index 1, both with
  // no height yet: the bottom is known once the content is laid out, and FinishBlock fills it in.
  // Margins narrow the border rectangle only.
  const int32_t LReference = ABloc->GetStyleSize(ARect, true).cx;
  const TRect LExterieur(ARect.Left, APos.Y, ARect.Right, APos.Y);
  const int32_t LHaut = APos.Y + ABloc->MarginTop();
  const TRect LBordure(ARect.Left + ABloc->MarginLeft(LReference), LHaut, ARect.Right - ABloc->MarginRight(LReference),
                       LHaut);
  ABloc->FRects = {LExterieur, LBordure};
  if (EnMesure()) ABloc->FCalcRects = {LExterieur};
}

void THtmlDocument::FinishBlock(THtmlBlock* ABloc, const TRect& ARect, const TRect& AContenu, TPoint& APos) {
  // The block's lines are done: the lines that follow are not its inline's.
  FCurrInline = nullptr;
  // Guards the two indexes used below when the block's rectangles have been cleared or never set.
  if (ABloc->FRects.size() < 2) BeginBlock(ABloc, ARect, APos);
  TRect& LExterieur = ABloc->FRects[0];
  TRect& LBordure = ABloc->FRects[1];
  const int32_t LReference = ABloc->GetStyleSize(ARect, true).cx;
  if (ABloc->ClipsContent()) {
    LExterieur.Bottom = LBordure.Bottom = AContenu.Bottom;
  } else {
    // A fixed or percentage height is a minimum: with the content starting at 100 and a height of
    // 50, text ending at 130 gives a bottom of 150, and text ending at 180 keeps 180. A percentage
    // needs an ancestor height: 40 percent of 200 is 80.
    int32_t LFixe = 0;
    if (ABloc->FHeight > 0)
      LFixe = ABloc->RealSize(ABloc->FHeight);
    else if (ABloc->Rare().FRelativeHCHeight && ABloc->FHeightPerCent > 0)
      LFixe = LongueurHtml(ABloc->FHeightPerCent / 100.0 * ABloc->RealSize(ABloc->Rare().FRelativeHCHeight->FHeight));
    LExterieur.Bottom = std::max(APos.Y, AContenu.Top + LFixe);
    if (FSizeOverflow && LExterieur.Height() <= 0) LExterieur.Bottom = AContenu.Bottom;
  }
  const int32_t b = ABloc->BorderSize();
  // Must precede the next statement: the border's bottom is counted from the content, while
  // LostBottom belongs to the outer rectangle alone.
  LBordure.Bottom = LExterieur.Bottom + ABloc->PaddingBottom() + b;
  LExterieur.Bottom += ABloc->LostBottom();
  LBordure.Right = AContenu.Right + ABloc->PaddingRight(LReference) + b;
  // Moves each side in by half the border width, so that a pen centred on the rectangle stays
  // inside the block: 2 for a width of 4, and 0 for a width of 1 because the division drops the
  // half.
  LBordure.Inflate(-(b / 2), -(b / 2));
  APos.X = ARect.Left;
  APos.Y = LExterieur.Bottom;
  if (EnMesure()) ABloc->FCalcRects = {LExterieur};
}

bool THtmlDocument::AvecFondDeuxPasses(THtmlBlock* ABloc) const {
  // The frame of a block with a background colour is known only after its content is laid out.
  // Filling it then covers that content, which is why the content is painted a second time.
  return !EnMesure() && ABloc->GetColorBack() != clNone && FCanvas;
}

void THtmlDocument::PeindreFondEtRejouer(THtmlBlock* ABloc, const TRect& AContenu, size_t ADebut) {
  FCanvas->Brush().SetStyle(bsSolid);
  FCanvas->Brush().SetColor(ABloc->GetColorBack());
  FCanvas->FillRect(ABloc->FRects[1]);
  // The frame is kept aside and put back after the second pass, which works on its own position
  // and maximum, so the block's size stays that of the first pass.
  const std::vector<TRect> LCadres = ABloc->FRects;
  TPoint LPos = AContenu.TopLeft();
  int32_t LMax = 0;
  // A failure in the second pass is swallowed. If it was a page break, FPageBreak remains set and
  // Draw still reports the page as unfinished.
  try {
    LayoutEnfants(ABloc, AContenu, LPos, LMax, ADebut);
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  ABloc->FRects = LCadres;
}

// --- Text ---

bool THtmlDocument::DessinerTexte(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  // Cuts the text into words and places them one by one: for each, carry out a pending line break,
  // drop blanks at the line start, measure, wrap if needed, check the page, paint, then advance.
  // Measuring and painting go through the same steps, which keeps their line breaks equal.
  ANode->FRects.clear();
  if (ANode->FDessin) ANode->FDessin->FTextArray.clear();
  ApplyNodeFont(ANode);
  // The background would be filled after the shadow and cover it, so shadowed text gets a clear
  // brush.
  if (ANode->FShadowText == TypeOnOffNot::SetOn && FCanvas) FCanvas->Brush().SetStyle(bsClear);
  THtmlBlock* LParent = ANode->GetParentBlock();
  // Set anew for each text run, to null outside a justified block, so that words are not counted
  // for a block left earlier.
  FBlocJustifie = LParent && LParent->FHAlign == haJustify ? LParent : nullptr;
  uint32_t LDrapeaux = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE;
  const bool LSansRetour = ANode->FWhiteSpace == whsNoWrap;
  const bool LMasque = ANode->FOverflowAttribute == oaHidden;
  if (!LSansRetour || LMasque) {
    if (ANode->FTxtOverflowAttribute == toaClip) LDrapeaux |= DT_WORDBREAK;
    if (ANode->FTxtOverflowAttribute == toaEllipsis) LDrapeaux |= DT_WORD_ELLIPSIS;
  }
  const int32_t LDroiteDocument = FDestRect.Right;
  // The width of the word's rest that the nodes after this one glue to its end (no separator between), each part
  // in its node's font.
  // Only whether it fits matters: the walk stops once the rest is wider than ALimite (a word glued across many
  // nodes is not walked to its end for each of them).
  const auto LargeurSuiteCollee = [&](int32_t ALimite) {
    // ApplyNodeFont raises FLineSize for each node visited, although these nodes may end up on the
    // next line. The height is therefore saved first and restored after the node's own font is
    // back.
    if (!FCanvas) return 0;
    int32_t LLargeur = 0;
    const int32_t LLigne = FLineSize;
    for (THtmlContent* n = NoeudSuivantDansLaLigne(ANode); n != nullptr; n = NoeudSuivantDansLaLigne(n)) {
      THtmlInLine* e = n->CommeEnLigne();
      if (e == nullptr || e->FInLineType != hiText || e->FPreStyle || e->FTextAngle != 0) break;
      const StringView LSuite = e->FClearText;
      size_t i = 0;
      while (i < LSuite.size() && !EstSeparateur(LSuite[i])) ++i;
      if (i > 0) {
        ApplyNodeFont(e);
        LLargeur += FCanvas->TextWidth(LSuite.substr(0, i));
      }
      if (i < LSuite.size() || LLargeur > ALimite) break;
    }
    ApplyNodeFont(ANode);
    FLineSize = LLigne;
    return LLargeur;
  };
  const std::vector<TMorceau> LMorceaux = DecouperMorceaux(ANode->FClearText);
  for (const TMorceau& m : LMorceaux) {
    // A break is carried out only when another piece arrives, so a carriage return at the very end
    // of the text adds no line by itself.
    if (FNouvelleLigneEnAttente) {
      FNouvelleLigneEnAttente = false;
      if (!NewLine(ARect, APos, AMaxX)) return false;
    }
    if (ANode->FPreStyle) FIgnoreSpace = false;
    String LTexte;
    // At the start of a line blank pieces vanish, but their carriage return is kept as a pending
    // break. Characters up to the space that are not separators, such as a tab, sit in Mot and are
    // trimmed from its front.
    if (FIgnoreSpace) {
      if (m.Mot.empty() && EstBlanc(m.Separateurs)) {
        if (m.FinDeLigne) FNouvelleLigneEnAttente = true;
        continue;
      }
      size_t LDebut = 0;
      while (LDebut < m.Mot.size() && m.Mot[LDebut] <= u' ') ++LDebut;
      LTexte = String(m.Mot.substr(LDebut)) + String(m.Separateurs);
      FIgnoreSpace = false;
    } else {
      LTexte = String(m.Mot) + String(m.Separateurs);
    }
    if (LTexte.empty()) {
      if (m.FinDeLigne) FNouvelleLigneEnAttente = true;
      continue;
    }
    // The piece's size.
    ++FPiecesDisposees;
    // The height returned is not used: lines take their height from the font. At least one unit of
    // width is given for a rectangle with no width.
    TRect LMesure(0, 0, std::max(1, ARect.Width()), 0);
    if (FCanvas) FCanvas->DrawText(LTexte, LMesure, LDrapeaux | DT_CALCRECT);
    const int32_t w = LMesure.Width();
    const int32_t LEspace = FCurrTxtSize.cx;
    // Wrapping. A node that ends inside a word ("d'" before "<b>utilisation</b>") keeps its last piece with
    // the rest of the word: the line breaks before the piece when the whole word does not fit.
    const bool LTropLarge = w > ARect.Width();
    // Asked only for a last piece that ends without a separator, fits, and does not start the
    // line. With X at 150, a width of 20 and a right edge of 200, a glued rest of 40 reaches 210,
    // so the line breaks before the piece.
    const int32_t LSuite = &m == &LMorceaux.back() && m.Separateurs.empty() && !m.FinDeLigne && !LSansRetour &&
                                   APos.X > ARect.Left && APos.X + w <= ARect.Right
                               ? LargeurSuiteCollee(ARect.Right - APos.X - w)
                               : 0;
    // A piece wider than the whole rectangle moves to a new line only if it is not already at the
    // start of one; otherwise it would break lines without end.
    if ((LTropLarge && APos.X > ARect.Left) || (!LTropLarge && APos.X + w + LSuite > ARect.Right)) {
      const int32_t LLigne = HauteurLigneCourante();
      // When the current line still fits but a second one would not, the piece stays where it is
      // and the break is left for the next piece. In page mode CheckPageOverflow returns false, so
      // the normal wrap is taken.
      if (!CheckPageOverflow(APos.Y, APos.Y + LLigne, ARect) && CheckPageOverflow(APos.Y, APos.Y + 2 * LLigne, ARect)) {
        FNouvelleLigneEnAttente = true;
      } else if (!LSansRetour && !NewLine(ARect, APos, AMaxX)) {
        // Without pages and with hidden overflow, a refused line is not an error: the text goes on
        // on the current line.
        if (FDrawOptions.Contains(doMultiPages) || !LMasque) {
          MarquerNonVisible(ANode);
          return false;
        }
      }
    }
    // Unwrapped hidden text past the right edge cannot show again, so the rest is skipped and
    // reported as success.
    if (LSansRetour && LMasque && APos.X >= ARect.Right) {
      MarquerNonVisible(ANode);
      return true;
    }
    if (CheckPageOverflow(APos.Y, APos.Y + FCurrTxtSize.cy, ARect)) {
      MarquerNonVisible(ANode);
      return false;
    }
    // Unwrapped text may run past its own rectangle up to the document's right edge.
    const int32_t LBord = LSansRetour ? std::max(ARect.Right, LDroiteDocument) : ARect.Right;
    // One space of slack is added to the measured width, then the edge cuts it: at X 100 with a
    // width of 30 and an edge at 120, the piece is 20 wide, less than its text, and the node is
    // marked not fully visible.
    TRect LPiece(APos.X, APos.Y, std::min(APos.X + w + LEspace, LBord), APos.Y + FCurrTxtSize.cy);
    if (LPiece.Width() < w) MarquerNonVisible(ANode);
    if (!EstBlanc(LTexte)) FTextHappened = true;
    // The shift comes from the gap between the text height and the font height, which is negative:
    // 16 and -13 leave 3. Top alignment rises by 1 (half, rounded down); bottom alignment drops by
    // 3 and makes the line at least 19 tall, or the text would run into the next line.
    if (ANode->FVAlign == vaAlignTop && FCanvas) {
      LPiece.Offset(0, -std::abs(FCurrTxtSize.cy + FCanvas->Font().GetHeight()) / 2);
    } else if (ANode->FVAlign == vaAlignBottom && FCanvas) {
      const int32_t LDescente = std::abs(FCurrTxtSize.cy + FCanvas->Font().GetHeight());
      LPiece.Offset(0, LDescente);
      FLineSize = std::max(FLineSize, LDescente + FCurrTxtSize.cy);
    }
    if (FCanvas && FCanvas->Font().GetName() == u"Tess-Font") TDebuggerListeImage::TraceImgRessource(LTexte);
    // Pieces outside the clip rectangle are not painted, but the steps below still run, so
    // positions and word spacing do not depend on what is visible.
    const bool LVisible = LPiece.Bottom >= FZoneVisible.Top && LPiece.Top <= FZoneVisible.Bottom;
    if (!EnMesure() && FCanvas && LVisible) {
      TRect LCadre(LPiece.Left, LPiece.Top, std::min(LPiece.Left + w, ARect.Right), LPiece.Bottom);
      if (ANode->FShadowText == TypeOnOffNot::SetOn) {
        const TColor LCouleur = FCanvas->Font().GetColor();
        FCanvas->Font().SetColor(ANode->Rare().FShadowClr);
        TRect LOmbre = LCadre;
        LOmbre.Offset(ANode->Rare().FShadowSize.cx, ANode->Rare().FShadowSize.cy);
        FCanvas->DrawText(LTexte, LOmbre, LDrapeaux);
        FCanvas->Font().SetColor(LCouleur);
      }
      // The background is filled by hand over the exact width of the piece, and the brush is
      // cleared while the text is drawn over it, then put back for the next piece.
      if (FCanvas->Brush().GetStyle() != bsClear) {
        FCanvas->FillRect(LCadre);
        const TBrushStyle LStyle = FCanvas->Brush().GetStyle();
        FCanvas->Brush().SetStyle(bsClear);
        FCanvas->DrawText(LTexte, LCadre, LDrapeaux);
        FCanvas->Brush().SetStyle(LStyle);
      } else {
        FCanvas->DrawText(LTexte, LCadre, LDrapeaux);
      }
    }
    // Recorded in measures too; after painting, ReDrawNode uses these rectangles to erase the
    // text.
    ANode->FRects.push_back(TRect(LPiece.Left, LPiece.Top, std::min(LPiece.Left + w, LPiece.Right), LPiece.Bottom));
    // A piece that wrapped starts its line: what follows it on that line keeps its leading space
    // (the space of "<b>word</b> next" is a piece of the next node).
    FIgnoreSpace = false;
    if (FDrawOptions.Contains(doViewerMode)) ANode->DessinEcrit().FTextArray.push_back(LTexte);
    int32_t LAvance = w;
    // The measure counts the pieces of the line, and painting shares out the free width: with a
    // spacing of 3 and a remainder of 2, the first two pieces get 4 extra and the others 3. Pieces
    // must be counted alike in both passes.
    if (FBlocJustifie) {
      if (EnMesure()) {
        ++FBlocJustifie->FWordsCount;
      } else if (TypeLineInfo* l = FBlocJustifie->LigneCourante()) {
        LAvance += l->WordSpacingX;
        if (l->TmpLineModulo > 0) {
          ++LAvance;
          --l->TmpLineModulo;
        }
      }
    }
    if (LSansRetour && LMasque && APos.X + w > ARect.Right) {
      AMaxX = std::max(AMaxX, ARect.Right);
      APos.X = ARect.Right;
      MarquerNonVisible(ANode);
      return true;
    }
    // The piece fills the line whatever its real width: X is set to the right edge, and whatever
    // follows starts on a new line.
    if (LTropLarge) {
      APos.X = ARect.Right;
      FNouvelleLigneEnAttente = true;
    } else {
      APos.X += LAvance;
    }
    AMaxX = std::max(AMaxX, APos.X);
    if (m.FinDeLigne) FNouvelleLigneEnAttente = true;
  }
  return true;
}

bool THtmlDocument::DessinerTexteTourne(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX) {
  ANode->FRects.clear();
  ApplyNodeFont(ANode);
  if (!FCanvas) return true;
  const TSize LTaille = FCanvas->TextExtent(ANode->FClearText);
  const int32_t w = LTaille.cx;
  const int32_t h = LTaille.cy;
  // Brings the angle into 0 to 359, negative ones included: -90 becomes 270 and 450 becomes 90.
  const int32_t a = ((ANode->FTextAngle % 360) + 360) % 360;
  const double LRadians = a * M_PI / 180.0;
  // Size of the box around the turned text. For a width of 100 and a height of 20 at 90 degrees
  // this gives 20 by 120; the branch for 90 then takes the extra 20 off the height.
  int32_t bw = LongueurHtml(std::round(std::fabs(std::cos(LRadians)) * w + h));
  int32_t bh = LongueurHtml(std::round(std::fabs(std::sin(LRadians)) * w + h));
  if (APos.X + bw > ARect.Right && APos.X > ARect.Left && !NewLine(ARect, APos, AMaxX)) return false;
  int32_t x = APos.X;
  int32_t y = APos.Y;
  // Finds where the text's starting corner lies in the box, which depends on the quadrant. At 180
  // degrees, with the same 100 by 20 text, it starts 100 to the right and 20 down and reads back
  // to the left.
  if (a <= 44) {
    x += h / 2;
  } else if (a == 45) {
    x += h / 2;
    bw -= h / 2;
  } else if (a <= 89) {
    x += h;
  } else if (a == 90) {
    x += h;
    bh -= h;
  } else if (a <= 179) {
    x += bw;
    y += h;
  } else if (a == 180) {
    x += bw - h;
    y += h;
    bw -= h;
  } else if (a <= 269) {
    x += bw - h;
    y += bh;
  } else if (a == 270) {
    bh -= h;
    x += bw - h;
    y += bh;
  } else {
    y += bh - h;
  }
  const TRect LBoite(APos.X, APos.Y, APos.X + bw, APos.Y + bh);
  ANode->FRects.push_back(LBoite);
  if (!EnMesure()) {
    const int32_t LOrientation = FCanvas->Font().GetOrientation();
    // Font orientation counts tenths of a degree counterclockwise, while the node's angle turns
    // clockwise: 30 degrees become -300.
    FCanvas->Font().SetOrientation(-10 * ANode->FTextAngle);
    const TBrushStyle LStyle = FCanvas->Brush().GetStyle();
    FCanvas->Brush().SetStyle(bsClear);
    FCanvas->TextOut(x, y, ANode->FClearText);
    FCanvas->Brush().SetStyle(LStyle);
    FCanvas->Font().SetOrientation(LOrientation);
  }
  // The pen moves on by the text height, not by the box width, so neighbouring slanted texts may
  // overlap as boxes; AMaxX still takes the box's full right edge.
  APos.X += h;
  AMaxX = std::max(AMaxX, LBoite.Right);
  FLineSize = std::max(FLineSize, bh);
  FTextHappened = true;
  return true;
}

// --- Pages ---

bool THtmlDocument::CheckPageOverflow(int32_t ACut, int32_t ABottom, const TRect& ARect) {
  // Without pages the answer is simply whether ABottom passes the rectangle, and the caller stops
  // on true. With pages the answer is always false: a measure notes the cut and goes on, and
  // painting leaves through PageBreak's exception.
  if (!FDrawOptions.Contains(doMultiPages)) {
    FSizeOverflow = ABottom > ARect.Bottom;
    return FSizeOverflow;
  }
  FSizeOverflow = false;
  if (FPageBreak) return false;
  if (EnMesure()) {
    // A measure nested in a painting draw (alignment, background, a table's columns) cuts no page.
    if (!FOptionsDraw.Contains(doCalcSize)) return false;
    const int32_t LHauteurPage = FPageSize;
    if (LHauteurPage <= 0 || ABottom - FDestRect.Top <= LHauteurPage) return false;
    // One cut per page height: with pages of 1000 and a last cut at 990, content down to 1989
    // needs no new cut, and a line reaching 1990 is cut at its top.
    if (!FSuggestedCuts.empty() && FSuggestedCuts.back() + LHauteurPage > ABottom) return false;
    FSuggestedCuts.push_back(ACut);
    PageBreak(ACut);
    return false;
  }
  if (FPageIndex < 0 || static_cast<size_t>(FPageIndex) >= FPagesHeights.size())
    throw EMultiPageException(ChargerRessource(SIndexPageIncorrect));
  // The last page takes the rest: painting never asks for a page the measure did not cut.
  if (static_cast<size_t>(FPageIndex) + 1 == FPagesHeights.size()) return false;
  if (FHauteurCoupes > 0) {
    // The test of the measure that cut the pages, in this page's coordinates (the content of a
    // page after the first starts one margin below its top): the same line ends each page.
    const int32_t LHauteur = ABottom - FDestRect.Top - (FPageIndex > 0 ? GetDocMargin() : 0);
    // The first page compares with "greater" and later ones with "greater or equal", because the
    // measure itself tests its first cut and the following ones that way.
    if (FPageIndex == 0 ? LHauteur > FHauteurCoupes : LHauteur >= FHauteurCoupes) PageBreak(ACut);
  } else if (const int32_t LHauteurPage = FPagesHeights[static_cast<size_t>(FPageIndex)];
             LHauteurPage > 0 && ABottom - FDestRect.Top > LHauteurPage) {
    PageBreak(ACut);  // page heights given without a measure of their cuts
  }
  return false;
}

void THtmlDocument::PageBreak(int32_t ACut) {
  // Once a page has ended, further requests are ignored until the next Draw clears FPageBreak.
  if (!FDrawOptions.Contains(doMultiPages) || FPageBreak) return;
  FCurrentCut = ACut;
  if (EnMesure()) return;
  // Adds this page's cut to the total height already printed and moves to the next page before
  // throwing: the next Draw starts from these two values.
  FLastPageY += ACut;
  ++FPageIndex;
  FPageBreak = true;
  throw EMultiPageException(ChargerRessource(SNouvellePage));
}

void THtmlDocument::ReinitialiserNoeuds() {
  FCurrentCut = 0;
  FLiIndent = 0;
  // A zero size makes the next ApplyNodeFont set the font and measure it again, whatever the
  // cached values say.
  FCurrTxtSize = TSize();
  FCurrContent = nullptr;
  FLastBlock = nullptr;
  FCurrentUlOl = nullptr;
  FCurrInline = nullptr;
  FBlocJustifie = nullptr;
  FNouvelleLigneEnAttente = false;
  FTropLargeDansLeBloc = false;
  FTextHappened = false;
  FLiCounter = 0;
  FLiLeftSpace = 0;
  FOlSequence = false;
  FFullyVisible = true;
  // The calc rectangles stay: a table drawn at an unchanged width places its cells with them.
  for (THtmlContent* n : FFlatChildNodes) {
    n->FRects.clear();
    // Tested first, so that nodes without rare fields do not get them just to be reset.
    if (n->FRare) n->FRare->FDrawBorderRect = TRect();
    n->FFullyVisible = true;
  }
  ReinitialiserLigne();
}

// --- Entry point ---

TRect THtmlDocument::Draw(TCanvas* ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErreurs) {
  struct TSauvegarde {
    TColor CouleurPolice, CouleurPinceau, CouleurCrayon;
    int32_t Taille;
    String Nom;
    TFontStyles Styles;
    TBrushStyle StylePinceau;
    TPenStyle StyleCrayon;
  };
  TSauvegarde LSauvegarde{};
  if (ACanvas) {
    LSauvegarde = {ACanvas->Font().GetColor(),  ACanvas->Brush().GetColor(), ACanvas->Pen().GetColor(),
                   ACanvas->Font().GetSize(),   ACanvas->Font().GetName(),   ACanvas->Font().GetStyle(),
                   ACanvas->Brush().GetStyle(), ACanvas->Pen().GetStyle()};
  }
  // A page shows its own lines only: the lines above its cut are laid out above its top (their last
  // pixels would reach into its top margin), and the line its cut falls on, which the page below
  // prints whole, may have begun before the layout met the cut.
  int32_t LNiveauDecoupe = 0;
  // Also called from the failure guard, hence the exchange, which lets the saved clip be restored
  // at most once. The clip goes back before colours and styles, since RestoreDC may replace the
  // canvas's drawing objects.
  auto LRestaurerCouleurs = [&] {
    FDrawOptions = AOptions;
    if (!ACanvas) return;
    if (LNiveauDecoupe != 0) ACanvas->RestoreDC(std::exchange(LNiveauDecoupe, 0));
    ACanvas->Font().SetColor(LSauvegarde.CouleurPolice);
    ACanvas->Brush().SetColor(LSauvegarde.CouleurPinceau);
    ACanvas->Brush().SetStyle(LSauvegarde.StylePinceau);
    ACanvas->Pen().SetColor(LSauvegarde.CouleurCrayon);
    ACanvas->Pen().SetStyle(LSauvegarde.StyleCrayon);
  };
  // Kept apart from the colours because the final height may still need the font of the last line:
  // HauteurLigneCourante runs between the two.
  auto LRestaurerPolice = [&] {
    if (!ACanvas) return;
    ACanvas->Font().SetSize(LSauvegarde.Taille);
    ACanvas->Font().SetName(LSauvegarde.Nom);
    ACanvas->Font().SetStyle(LSauvegarde.Styles);
  };
  FCanvas = ACanvas;
  AErreurs = {};
  const double LDebut = MaintenantEnJoursMiseEnPage();
  // A measuring draw where nothing changed since the last one answers at once.
  float LRatio = static_cast<float>(PPILogique()) / 96.0f;
  if (AOptions.Contains(doPrintMode) && ACanvas)
    LRatio = static_cast<float>(ACanvas->Font().GetPixelsPerInch()) / 96.0f;
  // The measure depends on the rectangle's place and width, not on its height.
  const TCleMesure LCle{TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Top),
                        AOptions,
                        FZoomFactor,
                        LRatio,
                        &FabriqueMetriques(),
                        FGeneration};
  const bool LMesureSimple = AOptions.Contains(doCalcSize) && !AOptions.Contains(doMultiPages);
  // A repeated measure with an equal key returns the stored result without touching the nodes.
  // FGeneration is part of the key, so a changed document misses it.
  if (LMesureSimple && FMesureValide && LCle == FCleMesure) {
    FDrawOptions = AOptions;
    FLoaded = false;
    AErreurs = FErreursMesure;
    FDrawingTime = MaintenantEnJoursMiseEnPage() - LDebut;
    return FResultatMesure;
  }
  ++FPasseDessin;
  FCoupureActive = false;
  FCoupe = false;
  FZoneVisible = ACanvas ? ACanvas->GetClipRect() : TRect();
  // Painting may stop below the visible area only if a measure with the same key, apart from
  // doCalcSize, can supply the total size.
  if (!AOptions.Contains(doCalcSize) && !AOptions.Contains(doMultiPages) && FMesureValide && ACanvas) {
    TCleMesure LCleMesure = LCle;
    LCleMesure.Options.Include(doCalcSize);
    FCoupureActive = LCleMesure == FCleMesure && FZoneVisible.Bottom < ARect.Bottom;
  }
  // A measure being redone is invalid until it completes, so one that fails halfway is not reused.
  // Any other draw keeps the stored one only if it relies on it to stop early.
  if (!LMesureSimple)
    FMesureValide = FMesureValide && FCoupureActive;
  else
    FMesureValide = false;
  TRect LResultat(ARect.Left, ARect.Top, ARect.Right, ARect.Top);
  FDrawOptions = AOptions;
  FOptionsDraw = AOptions;
  FDestRect = ARect;
  FLoaded = false;
  FPageBreak = false;
  FSizeOverflow = false;
  // The canvas may be another one or carry another font, so the cached size is dropped to force
  // the first ApplyNodeFont to set it.
  FPoliceTaille = 0;
  RecalculerRatioPolice();
  if (FFlatChildNodes.empty()) PrepareDocument();
  if (!EnMesure() && ACanvas) {
    if (!FDrawOptions.Contains(doDoNotEraseBkg)) {
      TColor LFond = GetColorBack();
      if (LFond == clNone || ACanvas->Brush().GetStyle() == bsClear) LFond = CouleurFondDefaut();
      ACanvas->Brush().SetStyle(bsSolid);
      ACanvas->Brush().SetColor(LFond);
      ACanvas->FillRect(ARect);
    }
    // Read after the fill, so that it holds the colour really under the nodes; ApplyNodeFont
    // copies it to each painted node.
    FPinceauDessin = ACanvas->Brush().GetColor();
    if (OnBackgroundReady) OnBackgroundReady(this, ACanvas, ARect);
    ACanvas->Brush().SetStyle(bsClear);
  }
  if (FFlatChildNodes.empty()) {
    LRestaurerCouleurs();
    FDrawingTime = MaintenantEnJoursMiseEnPage() - LDebut;
    return LResultat;
  }
  const int32_t LMarge = GetDocMargin();
  TRect R = ARect;
  R.Inflate(-LMarge, -LMarge);
  FSuggestedCuts.clear();
  FRects = {TRect(R.Left, R.Top, R.Left, R.Top), TRect(R.Left, R.Top, R.Left, R.Top)};
  TPoint LPos = R.TopLeft();
  int32_t LMax = 0;
  ReinitialiserNoeuds();
  // Must run while the canvas still holds the caller's font. The values stay in the document, so
  // later draws keep the font of the first canvas.
  if ((FftName.empty() || FftSize <= 0) && ACanvas) {
    if (FftName.empty()) FftName = ACanvas->Font().GetName();
    if (FftSize <= 0) FftSize = ACanvas->Font().GetSize();
  }
  // A failure of the layout puts the canvas's colours and font back.
  auto LRestaurerSurEchec = SurEchec([&] {
    LRestaurerCouleurs();
    LRestaurerPolice();
  });
  if (!FDrawOptions.Contains(doMultiPages) || EnMesure()) {
    FLastPageY = 0;
    FPageIndex = 0;
    FSumTopPages = 0;
    FMPOptions = {};
    if (!FDrawOptions.Contains(doMultiPages)) {
      FPagesHeights.clear();
      FHauteurCoupes = 0;
    }
    if (EnMesure()) {
      // A measure must not be stopped by the height it was given, so the bottom is pushed far
      // down; the width alone decides the layout.
      R.Bottom = R.Top + CHauteurMesureHtml;
      FDestRect.Bottom = FDestRect.Top + CHauteurMesureHtml;
    } else
      FPageSize = 0;
  } else {
    {
      if (FLastPageY <= 0) {
        FLastPageY = 0;
        FPageIndex = 0;
        FSumTopPages = R.Top;
        // Page painting needs the heights computed by SetPagesHeights beforehand.
        if (FPagesHeights.empty()) throw EMultiPageException(ChargerRessource(SAppelerGetPagesHeights));
      } else if (FLastPageY > 65534) {
        throw EContentException(ChargerRessource(SDepassementImpression));
      } else {
        // Each page lays the document out again from its beginning, moved up by what is already
        // printed. With a margin of 10 and a first cut at 990, page two starts at 10 + 10 - 990 =
        // -970, which puts the cut line, 980 below the start, exactly at 10.
        LPos.Y = R.Top + FSumTopPages - FLastPageY;
        FSumTopPages += R.Top;
      }
      if (ACanvas && FHauteurCoupes > 0 && static_cast<size_t>(FPageIndex) < FPagesHeights.size()) {
        LNiveauDecoupe = ACanvas->SaveDC();
        ACanvas->IntersectClipRect(TRect(ARect.Left, FPageIndex > 0 ? R.Top : ARect.Top, ARect.Right,
                                         ARect.Top + FPagesHeights[static_cast<size_t>(FPageIndex)]));
      }
    }
  }
  try {
    ApplyNodeFont(this);
    if (ACanvas) {
      FTailleM = ACanvas->TextExtent(u"M");
      FDefaultCharHeight = FTailleM.cy;
      FButtonSpace = FTailleM.cy;
      FMinInputWidth = 5 * FTailleM.cx;
      FMinButtonWidth = 2 * FTailleM.cx;
    }
    // Indexed by FLineSpacing, which must stay between 0 and 3; RealDPISize then scales the chosen
    // value.
    static constexpr int32_t CEspacements[4] = {3, 6, 12, 0};
    FLineSpacingPx = RealDPISize(CEspacements[static_cast<size_t>(FLineSpacing)]);
    FComponentSpace = RealDPISize(3);
    FInputPadding = RealDPISize(1);
    if (!LayoutEnfants(this, R, LPos, LMax)) AErreurs.Include(deNotFinished);
  } catch (const EMultiPageException&) {
    // A page break ends this page; any other page error (an index out of range) goes to the caller,
    // whose loop over the pages would otherwise draw the same page again without end.
    if (!FPageBreak) throw;
    AErreurs.Include(deNotFinished);
  }
  // From here on the normal path restores colours and font itself, in its own order.
  LRestaurerSurEchec.Abandonner();
  // Covers a page break whose exception was caught inside the layout, by the second pass of a
  // block with a background.
  if (FPageBreak) AErreurs.Include(deNotFinished);
  LRestaurerCouleurs();
  if (FCoupe) {
    // The part below the visible area was not laid out: the size is the measure's.
    AErreurs = FErreursMesure;
    LResultat.Bottom = FResultatMesure.Bottom;
    LResultat.Right = std::max(FResultatMesure.Right, LMax + LMarge);
    FRects = {TRect(R.Left, R.Top, R.Right, LResultat.Bottom), TRect(R.Left, R.Top, LResultat.Right, LResultat.Bottom)};
    FDrawingTime = MaintenantEnJoursMiseEnPage() - LDebut;
    FLoaded = true;
    LRestaurerPolice();
    return LResultat;
  }
  // LPos.Y is the top of the last line, so a line still open, with X past the left edge, adds its
  // height here, except in page mode.
  LResultat.Bottom = std::max(LPos.Y, FCurrentCut) + LMarge;
  if (!FDrawOptions.Contains(doMultiPages) && LPos.X > R.Left && FCurrContent)
    LResultat.Bottom += HauteurLigneCourante();
  if (LMax == 0) LMax = (LPos.X > R.Left && LResultat.Bottom > R.Bottom) ? LPos.X : R.Left;
  LResultat.Right = LMax + LMarge;
  FRects = {TRect(R.Left, R.Top, R.Right, LResultat.Bottom), TRect(R.Left, R.Top, LResultat.Right, LPos.Y)};
  FDrawingTime = MaintenantEnJoursMiseEnPage() - LDebut;
  FLoaded = !EnMesure();
  LRestaurerPolice();
  if (LMesureSimple) {
    // The key after the layout: parsing inside this draw changed the generation.
    FCleMesure = LCle;
    FCleMesure.Generation = FGeneration;
    FResultatMesure = LResultat;
    FErreursMesure = AErreurs;
    FMesureValide = true;
  }
  return LResultat;
}

// Repaints one node in place from what DrawNode stored. It does nothing for a node never painted
// or outside the document's rectangle. The final position is dropped and the neighbours are not
// moved, so a node whose size has changed needs a full Draw.
void THtmlDocument::ReDrawNode(THtmlContent* ANode) {
  if (!ANode || !FCanvas || ANode->FRects.empty() || !FDestRect.Contains(ANode->Dessin().FBckUpTopLeftPos)) return;
  FLineSize = ANode->Dessin().FBckUpLineSize;
  FIncreaseLineInputTop = ANode->Dessin().FBckUpIncreaseLineInputTop;
  FIncreaseLineInputBottom = ANode->Dessin().FBckUpIncreaseLineInputBottom;
  FFirstOfTheLine = ANode->Dessin().FBckUpFirstOfTheLine;
  FCurrTxtSize = TSize();
  // Must come before ApplyNodeFont, which copies FPinceauDessin back into the node's stored
  // colour.
  FPinceauDessin = ANode->Dessin().FBckUpBrushColor;
  // The last Draw may have been a measure; this one has to paint, so doCalcSize is taken out.
  FDrawOptions = FOptionsDraw;
  FDrawOptions.Exclude(doCalcSize);
  ApplyNodeFont(ANode);
  FCanvas->Brush().SetStyle(bsSolid);
  FCanvas->Brush().SetColor(ANode->Dessin().FBckUpBrushColor == clNone ? CouleurFondDefaut()
                                                                       : ANode->Dessin().FBckUpBrushColor);
  THtmlInLine* e = ANode->CommeEnLigne();
  // A radio button is erased one pixel beyond its rectangle on each side, so nothing of its old
  // outline remains.
  if (e && e->FInLineType == hiInput && e->FInputAttribute == iaRadio) {
    TRect r = ANode->FRects[0];
    r.Inflate(1, 1);
    FCanvas->FillRect(r);
  } else {
    for (const TRect& r : ANode->FRects) FCanvas->FillRect(r);
  }
  TPoint LPos = ANode->Dessin().FBckUpTopLeftPos;
  int32_t LMax = 0;
  ++FPasseDessin;
  FImbrique = true;
  {
    const auto LRetablir = SurSortie([&] {
      FImbrique = false;
      FDrawOptions = FOptionsDraw;
    });
    DrawNode(ANode, ANode->Dessin().FBckUpDrawingRect, LPos, LMax, true);
  }
  ANode->FContentModified = false;
}

void THtmlDocument::ShowDebugBorders(TCanvas* ACanvas, bool ABlocs, bool AEnLigne) {
  // FLoaded is true only after a painting draw; after a measure the rectangles do not match the
  // screen.
  if (!ACanvas || !FLoaded || (!ABlocs && !AEnLigne)) return;
  ACanvas->Pen().SetWidth(1);
  ACanvas->Brush().SetStyle(bsClear);
  for (THtmlContent* n : FFlatChildNodes) {
    if (THtmlBlock* b = n->CommeBloc(); b && ABlocs) {
      TColor LCouleur = clAqua;
      ACanvas->Pen().SetWidth(1);
      if (b->FBlockType == hbTable) {
        ACanvas->Pen().SetWidth(2);
        // Indexed by the table's layout value, so a new layout needs its own colour here.
        static constexpr TColor CParDisposition[3] = {clRed, clBlue, clGreen};
        LCouleur = CParDisposition[static_cast<size_t>(b->GetTableLayout())];
      } else if (b->FBlockType == hbTd || b->FBlockType == hbTh) {
        LCouleur = clNavy;
      }
      ACanvas->Pen().SetStyle(psSolid);
      ACanvas->Pen().SetColor(LCouleur);
      for (const TRect& r : b->FRects) ACanvas->Rectangle(r);
      ACanvas->Pen().SetWidth(1);
      ACanvas->Pen().SetColor(clLime);
      ACanvas->Pen().SetStyle(psDot);
      // Dotted lime shows the measured rectangles over the painted ones, which makes a difference
      // between the two passes visible.
      for (const TRect& r : b->FCalcRects) ACanvas->Rectangle(r);
    } else if (n->CommeEnLigne() && AEnLigne) {
      ACanvas->Pen().SetWidth(1);
      ACanvas->Pen().SetStyle(psSolid);
      ACanvas->Pen().SetColor(clLime);
      for (const TRect& r : n->FRects) ACanvas->Rectangle(r);
    }
  }
}

void THtmlDocument::SetPagesHeights(TCanvas* ACanvas, int32_t AWidth, int32_t AHeight, TypeDrawOptions AOptions) {
  TypeDrawErrors LErreurs;
  TypeDrawOptions LOptions = AOptions;
  LOptions.Include(doCalcSize);
  LOptions.Include(doMultiPages);
  // The content of a page lies between its top and bottom margins: the cuts are measured in that height.
  FCanvas = ACanvas;
  // Draw sets these fields again; they are needed already here because the margin read below must
  // be the one the page draws will use.
  FDrawOptions = LOptions;
  RecalculerRatioPolice();
  const int32_t LMarge = GetDocMargin();
  // Never below 1: CheckPageOverflow takes a page size of zero or less as no cutting at all.
  FPageSize = std::max(1, AHeight - 2 * LMarge);
  const TRect LDocument = Draw(ACanvas, TRect(0, 0, AWidth, AHeight), LOptions, LErreurs);
  FHauteurCoupes = FPageSize;
  // A page shows the content from its cut down to the next one, below the top margin; no page is
  // taller than the printable height.
  std::vector<int32_t> LHauteurs;
  int32_t LPrecedente = 0;
  for (int32_t c : FSuggestedCuts) {
    // With a margin of 10, cuts at 990 and 1980 and a document bottom of 2500, the pages are 990,
    // 1000 and 530 high. The first adds no margin, because its cut is counted from the top of the
    // sheet and already includes it.
    LHauteurs.push_back(std::clamp(c - LPrecedente + (LHauteurs.empty() ? 0 : LMarge), 1, AHeight));
    LPrecedente = c;
  }
  LHauteurs.push_back(std::clamp(LDocument.Bottom - LPrecedente + (LHauteurs.empty() ? 0 : LMarge), 1, AHeight));
  FPagesHeights = LHauteurs;
  // Draw takes a zero FLastPageY as the first page, so printing starts from the beginning after
  // each call.
  FLastPageY = 0;
  FPageIndex = 0;
}
