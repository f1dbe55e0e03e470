// The capture canvas of the grid: a canvas without device on which the cell
// painters draw when the list needs its cells as data rather than pixels. It
// records, per cell, the texts handed to it, the last picture drawn and the
// extent of everything drawn; one mode says what is kept (texts for the text
// export and the type-ahead analysis, extents for optimal widths, texts or HTML
// for hints). Texts are measured only in the size and hint modes, through the
// measuring procedure the grid gives (its own canvas).
//
//   TCanvasExportCSV c(LGrille->Image().Canvas(), 4, 2, TModeExport::meCSV, Mesure);
//   c.Reinitialiser();  /* painters draw on it */  c.Textes();
#pragma once

#include <cstdint>
#include <functional>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"
#include "drawing/Graphiques.h"

enum class TModeExport : uint8_t { meCSV, meCalcSize, meHint, meInfosCell };
using enum TModeExport;

class TCanvasExportCSV : public TCanvas {
 public:
  using TTextExtentProc = std::function<TSize(StringView ATexte, const TFont& APolice)>;

  TCanvasExportCSV(const TFont& APolice, int32_t ACellPadding, int32_t APicPadding, TModeExport AMode,
                   TTextExtentProc AMesure);

  // A new cell: no text, no picture, no extent, the initial font.
  void Reinitialiser();
  void SetCellRect(const TRect& ARect) noexcept { FCellRect = ARect; }
  // What TextOut and both TextRect record: the text at (X, Y); its measured size (0 when not measured).
  TSize CapturerTexte(int32_t X, int32_t Y, StringView ATexte);
  void TextOut(int32_t X, int32_t Y, StringView ATexte) override { CapturerTexte(X, Y, ATexte); }
  void TextRect(const TRect&, int32_t X, int32_t Y, StringView ATexte) override { CapturerTexte(X, Y, ATexte); }
  // A picture drawn at (X, Y) or stretched into R (remembered, its extent counted when measuring).
  void DessinerImage(int32_t X, int32_t Y, const TGraphic* AImage);
  void EtirerImage(const TRect& R, const TGraphic* AImage);
  void AjouterZone(const TRect& R);
  // Hint mode only: the texts become HTML (escaped once) and the fragment is appended.
  void AjouterHtml(StringView AHtml);
  void PasserEnHtml();

  TSize Mesurer(StringView ATexte) { return FMesure ? FMesure(ATexte, Font()) : TSize{}; }
  int32_t LargeurNecessaire() const { return FRect.Width() + FMinOffset - FCellRect.Left; }
  const String& Textes() const noexcept { return FTextes; }
  // What the cell gave: in hint mode with HTML, the texts marked as HTML at the width drawn; else the texts.
  String TexteCapture() const;
  // The same, taken out of the capture (which is left empty).
  String PrendreTexteCapture();
  const TGraphic* Image() const noexcept { return FGraphic; }
  const TRect& Zone() const noexcept { return FRect; }
  TModeExport Mode() const noexcept { return FModeExport; }
  bool EncodeHtml() const noexcept { return FEncodeHtml; }
  int32_t CellPadding() const noexcept { return FCellPadding; }
  int32_t PicPadding() const noexcept { return FPicPadding; }

 private:
  String FTextes;
  const TGraphic* FGraphic = nullptr;
  TFont FPolice;
  uint32_t FVersionPolice = 0;  // the canvas font's version when FPolice was last assigned to it
  TRect FRect;
  int32_t FMinOffset = 0;
  TRect FCellRect;
  TTextExtentProc FMesure;
  bool FEncodeHtml = false;
  int32_t FCellPadding = 0;
  int32_t FPicPadding = 0;
  TModeExport FModeExport;
};
