// A document measured at a width, then painted into a bitmap of the measured
// height, and the look-ups of its nodes that the layout tests assert on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

class TDocumentRendu {
 protected:
  TRect Rendre(StringView AHtml, int32_t ALargeur, TypeDrawOptions AOptions = {}) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(AHtml);
    TBitmap LMesure(1, 1);
    TypeDrawOptions LMesurer = AOptions;
    LMesurer.Include(doCalcSize);
    const TRect LTaille = FDoc->Draw(&LMesure.Canvas(), TRect(0, 0, ALargeur, 0), LMesurer, FErreurs);
    FBitmap = std::make_unique<TBitmap>(ALargeur, std::max(1, LTaille.Height()));
    return FDoc->Draw(&FBitmap->Canvas(), TRect(0, 0, ALargeur, std::max(1, LTaille.Height())), AOptions, FErreurs);
  }
  // The n-th node of the tag, in creation order.
  THtmlContent* Noeud(StringView ABalise, int ARang = 0) {
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (n->TypeToString() == ABalise && ARang-- == 0) return n;
    ADD_FAILURE() << "no node " << ChaineVersUtf8(ABalise);
    return FDoc.get();
  }
  // The first text node whose text is ATexte (an empty node of no document when there is none).
  THtmlInLine* Texte(StringView ATexte) {
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText && t->FClearText == ATexte) return t;
    ADD_FAILURE() << "no text " << ChaineVersUtf8(ATexte);
    FAucun = std::make_unique<THtmlInLine>(nullptr, nullptr, hiText);
    return FAucun.get();
  }
  std::unique_ptr<THtmlDocument> FDoc;
  std::unique_ptr<TBitmap> FBitmap;
  TypeDrawErrors FErreurs;

 private:
  std::unique_ptr<THtmlInLine> FAucun;
};
