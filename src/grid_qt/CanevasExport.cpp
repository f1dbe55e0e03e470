/*
 * Stands in for a drawing surface and records what is drawn in a cell: its text in FTextes, its
 * extent in FRect and its last image in FGraphic. The mode chooses what is gathered: meCSV and
 * meInfosCell take the text, meCalcSize the extent, meHint both. Reinitialiser must run between
 * cells, since captures add to what is there. A hint can turn to HTML midway, after which its
 * texts are encoded and no longer measured.
 */
#include "grid_qt/CanevasExport.h"

#include <algorithm>
#include <utility>

#include "base/TexteHtml.h"
#include "base/VueRognee.h"

namespace {}  // namespace

TCanvasExportCSV::TCanvasExportCSV(const TFont& APolice, int32_t ACellPadding, int32_t APicPadding, TModeExport AMode,
                                   TTextExtentProc AMesure)
    : FMesure(std::move(AMesure)), FCellPadding(ACellPadding), FPicPadding(APicPadding), FModeExport(AMode) {
  // FPolice stays as the reference, while painters may alter Font(); Reinitialiser compares the
  // two.
  FPolice.Assign(APolice);
  Font().Assign(APolice);
  FVersionPolice = Font().Version();
}

void TCanvasExportCSV::Reinitialiser() {
  FTextes.clear();
  FGraphic = nullptr;
  FRect = TRect();
  // Assigned again only when a painter changed it, most cells leaving it as it was: its name, height
  // and style change its version, the other settings are compared.
  const TFont& f = Font();
  if (f.Version() != FVersionPolice || f.GetColor() != FPolice.GetColor() ||
      f.GetPixelsPerInch() != FPolice.GetPixelsPerInch() || f.GetOrientation() != FPolice.GetOrientation() ||
      f.GetCharset() != FPolice.GetCharset()) {
    Font().Assign(FPolice);
    // Read after the assignment, which may itself change the version.
    FVersionPolice = Font().Version();
  }
  FMinOffset = 0;
}

TSize TCanvasExportCSV::CapturerTexte(int32_t X, int32_t Y, StringView ATexte) {
  const StringView LTexte = VueRognee(ATexte);
  if (LTexte.empty()) return TSize{};
  if (FModeExport == meCSV || FModeExport == meInfosCell) {
    // In place: a cell's first text reuses the room of the last cell's.
    if (FTextes.empty()) {
      FTextes.append(LTexte);
    } else {
      // The trimmed copy is complete before it replaces the text it views. "12 " followed by " kg"
      // gives "12 kg".
      FTextes = String(VueRognee(FTextes));
      FTextes += u' ';
      FTextes += LTexte;
    }
    return TSize{};
  }
  String T(LTexte);
  TSize E;
  // The two text modes have already returned above.
  switch (FModeExport) {
    case meCSV:
    case meInfosCell:
      return TSize{};
    case meCalcSize:
      E = Mesurer(T);
      if (E.cx > 0) AjouterZone(TRect(X, Y, X + E.cx, Y + E.cy));
      return E;
    case meHint:
      if (FEncodeHtml) {
        T = TexteVersHtml(T);
      } else {
        E = Mesurer(T);
        if (E.cx > 0) AjouterZone(TRect(X, Y, X + E.cx, Y + E.cy));
      }
      FTextes = FTextes.empty() ? T : FTextes + u" " + T;
      return E;
  }
  return E;
}

void TCanvasExportCSV::DessinerImage(int32_t X, int32_t Y, const TGraphic* AImage) {
  FGraphic = AImage;
  if (AImage == nullptr || (FModeExport != meCalcSize && FModeExport != meHint)) return;
  const TSize t = AImage->TailleAffichee();
  // The padding widens the right side only: a 16 x 16 image at X = 10 with a padding of 4 covers
  // 10 to 30.
  AjouterZone(TRect(X, Y, X + t.cx + FPicPadding, Y + t.cy));
}

void TCanvasExportCSV::EtirerImage(const TRect& R, const TGraphic* AImage) {
  FGraphic = AImage;
  if (AImage == nullptr || (FModeExport != meCalcSize && FModeExport != meHint)) return;
  AjouterZone(R);
}

void TCanvasExportCSV::AjouterZone(const TRect& R) {
  if (FRect.IsEmpty()) {
    FRect = R;
    FMinOffset = R.Left;
    return;
  }
  const TRect I(std::max(R.Left, FRect.Left), std::max(R.Top, FRect.Top), std::min(R.Right, FRect.Right),
                std::min(R.Bottom, FRect.Bottom));
  if (!I.IsEmpty()) {
    // Pieces that overlap were laid side by side: the extent grows by the piece and a gap.
    const int32_t G = Mesurer(u"0").cy;
    // With 0 to 50 held, a piece from 40 to 70 and a "0" 16 high, the right edge becomes 50 + 30 +
    // 16 = 96; at equal heights the bottom does not move.
    FRect.Right += R.Width() + G;
    FRect.Bottom += R.Height() - I.Height();
  } else {
    FRect = TRect::Union(FRect, R);
  }
  FMinOffset = std::min(FMinOffset, R.Left);
}

void TCanvasExportCSV::PasserEnHtml() {
  // Encoding twice would turn "&lt;" into "&amp;lt;", so the text already held is converted once
  // only.
  if (FEncodeHtml) return;
  FEncodeHtml = true;
  FTextes = TexteVersHtml(FTextes);
}

void TCanvasExportCSV::AjouterHtml(StringView AHtml) {
  if (FModeExport != meHint) return;
  PasserEnHtml();
  // The fragment is already markup and goes in unencoded.
  FTextes = FTextes + u" " + String(AHtml);
}

String TCanvasExportCSV::TexteCapture() const {
  if (FModeExport == meHint && FEncodeHtml) return AjouterMarqueurHtml(FTextes, FRect.Width());
  return FTextes;
}

String TCanvasExportCSV::PrendreTexteCapture() {
  if (FModeExport == meHint && FEncodeHtml) return TexteCapture();
  // Hands the text over and leaves FTextes empty, whereas the HTML branch above leaves it in
  // place.
  return std::exchange(FTextes, String());
}
