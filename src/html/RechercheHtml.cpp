// Questions on a drawn document: which node lies under a point, which link
// encloses a node, which nodes contain a point, the text of a node; and the
// word search that marks occurrences with highlight spans.
#include <QChar>
#include <QString>

#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "base/Chaine.h"
#include "drawing/CouleursControles.h"

namespace {

bool Contient(const TRect& R, int32_t X, int32_t Y) { return R.Contains({X, Y}); }

// True when any one of the node's rectangles holds the point, so an element broken over several
// lines is hit on each of them. A node without rectangles gives false.
bool UnRectContient(const THtmlContent* ANoeud, int32_t X, int32_t Y) {
  for (const TRect& r : ANoeud->FRects)
    if (Contient(r, X, Y)) return true;
  return false;
}

// Upper case and diacritics removed one character at a time, so that positions in
// the normalised text are positions in the original.
String Normaliser(StringView ATexte, TypeSearchSensitives AOptions) {
  String LTexte(ATexte);
  for (char16_t& c : LTexte) {
    if (!AOptions.Contains(ssDiacriticsSensitive)) {
      const QString LDecompose = QChar(c).decomposition();
      // Canonical decompositions alone are followed: é (U+00E9) splits into e and U+0301, and its
      // first unit, e, replaces it. A ligature such as ﬁ has a compatibility tag and stays as it
      // is.
      if (!LDecompose.isEmpty() && QChar(c).decompositionTag() == QChar::Canonical) {
        const char16_t LBase = LDecompose.at(0).unicode();
        // A base outside the 16-bit range starts with a surrogate. Storing that half alone would
        // break the text, so such a character is left unchanged.
        if (LBase < 0xD800 || LBase > 0xDFFF) c = LBase;
      }
    }
    if (!AOptions.Contains(ssCaseSensitive)) {
      // The conversion of a single character can't lengthen the text: ß stays ß instead of
      // becoming SS, which would shift the positions after it.
      const char16_t LMajuscule = QChar(c).toUpper().unicode();
      if (LMajuscule < 0xD800 || LMajuscule > 0xDFFF) c = LMajuscule;
    }
  }
  return LTexte;
}

// Walks the subtree depth first, so the pieces are joined in the order of the tree. The text of
// the starting node itself is left out; GetNodeText puts it in front before calling this.
void TextesDescendants(THtmlContent* ANoeud, String& ATexte) {
  for (const auto& e : ANoeud->FChildNodes) {
    if (THtmlInLine* t = e->CommeEnLigne(); t && t->FInLineType == hiText) ATexte += t->FClearText;
    TextesDescendants(e.get(), ATexte);
  }
}

}  // namespace

// Tries several passes in order of priority, and the first that finds a node ends the search. Each
// pass runs through the flat list backwards, so of two overlapping candidates the later one wins.
// When nothing is hit, AHtmlContent is null and the result false.
bool THtmlDocument::HitTest(int32_t AX, int32_t AY, THtmlContent*& AHtmlContent) {
  AHtmlContent = nullptr;
  if (FFlatChildNodes.empty()) return false;
  const auto LPasse = [&](auto ATest) {
    for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
      if (ATest(*it)) {
        AHtmlContent = *it;
        return true;
      }
    return false;
  };
  // Inputs and selects come before the other inline elements, so a field inside a link or a span
  // is found instead of the element around it.
  if (LPasse([&](THtmlContent* n) {
        THtmlInLine* e = n->CommeEnLigne();
        return e && (e->FInLineType == hiInput || e->FInLineType == hiSelect) && UnRectContient(e, AX, AY);
      }))
    return true;
  // Text areas are tested by their box before the general inline pass, which would otherwise
  // return the text drawn inside them.
  if (LPasse([&](THtmlContent* n) {
        THtmlInLine* e = n->CommeEnLigne();
        return e && e->FInLineType == hiTextArea && !e->FRects.empty() && Contient(e->FRects[0], AX, AY);
      }))
    return true;
  if (LPasse([&](THtmlContent* n) { return n->CommeEnLigne() && UnRectContient(n, AX, AY); })) return true;
  // Blocks come after the inline elements they contain, and just their first rectangle counts. The
  // document itself is the last resort.
  if (LPasse([&](THtmlContent* n) { return n->CommeBloc() && !n->FRects.empty() && Contient(n->FRects[0], AX, AY); }))
    return true;
  if (!FRects.empty() && Contient(FRects[0], AX, AY)) {
    AHtmlContent = this;
    return true;
  }
  return false;
}

bool THtmlDocument::HitTestBlock(int32_t AX, int32_t AY, TypeHtmlsBlock ABlockTypes, THtmlBlock*& AHtmlBlock) {
  AHtmlBlock = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
    if (THtmlBlock* b = (*it)->CommeBloc(); b && ABlockTypes.Contains(b->FBlockType) && UnRectContient(b, AX, AY)) {
      AHtmlBlock = b;
      return true;
    }
  return false;
}

// Tests the zone rectangle of the element, not its single rectangles as HitTest does, so the two
// can answer differently for an element that spans several lines.
bool THtmlDocument::HitTestInline(int32_t AX, int32_t AY, TypeHtmlsInLine AInlineTypes, THtmlInLine*& AHtmlInLine) {
  AHtmlInLine = nullptr;
  for (auto it = FFlatChildNodes.rbegin(); it != FFlatChildNodes.rend(); ++it)
    if (THtmlInLine* e = (*it)->CommeEnLigne();
        e && AInlineTypes.Contains(e->FInLineType) && Contient(e->GetZoneRect(), AX, AY)) {
      AHtmlInLine = e;
      return true;
    }
  return false;
}

// Climbs from the node itself, which may already be the link. The climb ends with null at the
// first block, so a link around a whole block isn't reported for the text in it.
THtmlContent* THtmlDocument::GetAHrefParent(THtmlContent* AHC) {
  for (THtmlContent* n = AHC; n; n = n->FParent) {
    if (n->CommeBloc()) return nullptr;
    if (n->CommeEnLigne()->FInLineType == hiA) return n;
  }
  return nullptr;
}

void THtmlDocument::GetContentsAt(TPoint APt, std::vector<THtmlBlock*>& ABlocks, std::vector<THtmlInLine*>& AInlines) {
  ABlocks.clear();
  AInlines.clear();
  for (THtmlContent* n : FFlatChildNodes) {
    // A node without rectangles of its own is judged by its zone rectangle instead.
    const bool LDedans = n->FRects.empty() ? n->GetZoneRect().Contains(APt) : UnRectContient(n, APt.X, APt.Y);
    if (!LDedans) continue;
    if (THtmlBlock* b = n->CommeBloc())
      ABlocks.push_back(b);
    else
      AInlines.push_back(n->CommeEnLigne());
  }
}

String THtmlDocument::GetNodeText(THtmlContent* AHC) {
  if (!AHC) return String();
  String LTexte;
  if (THtmlInLine* t = AHC->CommeEnLigne(); t && t->FInLineType == hiText) LTexte = t->FClearText;
  TextesDescendants(AHC, LTexte);
  return LTexte;
}

// Cuts each matching text node into pieces and puts every occurrence in a highlight span beside
// them. The tree and the flat list both change, and the returned pointers are the text nodes
// inside the spans, which the tree owns.
std::vector<THtmlContent*> THtmlDocument::SearchWords(const std::vector<String>& AWords,
                                                      TypeSearchSensitives ASensibilites) {
  std::vector<THtmlContent*> LResultat;
  PrepareDocument();
  if (FFlatChildNodes.empty()) return LResultat;
  auto LNouveauTexte = [&](THtmlContent* AParent, StringView ATexte) {
    auto t = std::make_unique<THtmlInLine>(this, AParent, hiText);
    t->FClearText = ATexte;
    t->FInternalUse = true;
    t->FState = TypeBlockState::closed;
    t->SetDrawFunc();
    return t;
  };
  for (const String& LMot : AWords) {
    const String LCherche = Normaliser(LMot, ASensibilites);
    // An empty word would match at each position with length 0, and the search below would not
    // move forward.
    if (LCherche.empty()) continue;
    // The index counts down from the size at the start, so nodes appended below don't disturb the
    // loop and aren't searched again for the same word. The next word does search them.
    for (size_t i = FFlatChildNodes.size(); i-- > 0;) {
      THtmlInLine* LTexteNoeud = FFlatChildNodes[i]->CommeEnLigne();
      if (!LTexteNoeud || LTexteNoeud->FInLineType != hiText || LTexteNoeud->FClearText.empty()) continue;
      THtmlContent* LParent = LTexteNoeud->FParent;
      if (!LParent) continue;
      THtmlInLine* LCourant = LTexteNoeud;
      // A copy is needed because the node's text is overwritten while the matches are still being
      // cut out of it.
      const String LOriginal = LCourant->FClearText.Chaine();
      const String LCopie = Normaliser(LOriginal, ASensibilites);
      // The text after the last match goes into the current node once, at the end (a copy of the
      // rest at each match would make a long text with many matches quadratic).
      size_t LDebut = 0;
      bool LRestePlace = false;
      for (size_t p; (p = LCopie.find(LCherche, LDebut)) != String::npos;) {
        // The highlights count against the document's node bound like parsed nodes.
        if (FFlatChildNodes.size() + 3 > Limites.Noeuds) break;
        const size_t n = LCherche.size();
        auto LSurligne = std::make_unique<THtmlInLine>(this, LParent, hiSpan);
        LSurligne->SetColorFrame(clNone);
        LSurligne->SetColorBack(CouleurSelection());
        LSurligne->SetColorFont(CouleurTexteSelection());
        LSurligne->FInternalUse = true;
        LSurligne->FState = TypeBlockState::closed;
        LSurligne->SetDrawFunc();
        auto LInterieur = LNouveauTexte(LSurligne.get(), StringView(LOriginal).substr(p, n));
        THtmlInLine* LTrouve = LInterieur.get();
        THtmlInLine* LSpan = LSurligne.get();
        LSurligne->AjouterEnfant(std::move(LInterieur));
        LParent->InsererEnfant(static_cast<size_t>(LParent->IndiceEnfant(LCourant)) + 1, std::move(LSurligne));
        FFlatChildNodes.push_back(LSpan);
        FFlatChildNodes.push_back(LTrouve);
        LResultat.push_back(LTrouve);
        // Searching b in "abcabc": the first match at 1 leaves "a" in the current node, the second
        // at 4 puts "ca" in the node that follows, and the final step gives "c" to the last one.
        if (p > LDebut) {
          LCourant->FClearText = LOriginal.substr(LDebut, p - LDebut);
          if (p + n == LOriginal.size()) {  // nothing after the match: no empty text node
            LRestePlace = true;
            break;
          }
          // Created empty: it gets its text at the next match or after the loop.
          auto LSuite = LNouveauTexte(LParent, u"");
          THtmlInLine* LSuiteNoeud = LSuite.get();
          LParent->InsererEnfant(static_cast<size_t>(LParent->IndiceEnfant(LSpan)) + 1, std::move(LSuite));
          FFlatChildNodes.push_back(LSuiteNoeud);
          LCourant = LSuiteNoeud;
        } else {
          // The match opens the remaining text, so no piece precedes it. The current node moves
          // behind the span and will hold what follows, which avoids an empty node in front.
          std::unique_ptr<THtmlContent> LDeplace = LParent->RetirerEnfant(LCourant);
          LParent->InsererEnfant(static_cast<size_t>(LParent->IndiceEnfant(LSpan)) + 1, std::move(LDeplace));
        }
        LDebut = p + n;
      }
      // Also runs when the node bound ended the loop, so the unsearched rest isn't lost. With
      // LDebut at 0 nothing was cut and the node keeps its text.
      if (!LRestePlace && LDebut > 0) LCourant->FClearText = LOriginal.substr(LDebut);
    }
  }
  FWordsSelected = !LResultat.empty();
  std::reverse(LResultat.begin(), LResultat.end());
  return LResultat;
}
