// The grid's cell painters: what one cell looks like (plain, fixed, shaded,
// deactivated and total cells, titles, check marks, glyphs, shapes, pictures
// with text, HTML, the error cell, and a cell description dispatched to them).
// Each draws on the grid's drawing canvas (a capture's, a substituted one,
// else the picture) and, while a capture runs, hands its texts and pictures to
// the capture canvas instead. The part also keeps what a paint leaves behind
// for the mouse: the hints its painters recorded, the HTML documents it drew
// (each followed until it goes), and the words of the panel's search bar the
// texts highlight.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Peintres(); the
// columns of every list draw with it, and the part reads the grid's colours,
// measures and sizes (its friend). The title painters a subclass may replace
// (DrawTitle, DrawTitleGlyphe) stay the grid's. Everything runs on the GUI
// thread.
//
//   Grille->Peintres().FillStdCell(ARect, AEtat);
//   Grille->Peintres().DrawStdCell(ARect, u"Texte"_s, AEtat, taLeftJustify, {fsBold}, clNone, bsClear);
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"
#include "drawing/OutilsCanevas.h"
#include "grid/InfosCell.h"
#include "grid/TypesListe.h"

class TCanvas;
class TGraphic;
class THtmlDocument;
class TOrvikListe;

// A painter's result: the text's and the picture's rectangles, and whether the
// cell was too narrow for both side by side.
struct TResultatPicTexte {
  TRect Texte;
  TRect Image;
  bool Etroit = false;
};

class TPeintresListe {
 public:
  explicit TPeintresListe(TOrvikListe& AGrille);
  ~TPeintresListe();
  TPeintresListe(const TPeintresListe&) = delete;
  TPeintresListe& operator=(const TPeintresListe&) = delete;

  // --- The capture: a capture canvas is in place of the picture's (hints or widths, when its mode says so)
  bool EstEnExport() const noexcept;
  bool EstModeHint() const;
  bool EstModeCalcSize() const;
  // The text handed to the capture at the cell's left plus AMarge; the rectangle it takes (ARect when none).
  TRect CaptureTexte(const TRect& ARect, int32_t AMarge, const String& ATexte, TFontStyles AStyle, TColor ACouleur,
                     TColor AFond);

  // --- Cells
  void FillStdCell(const TRect& ARect, TListRQTDrawState AEtat);
  TRect DrawTexteCellule(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, int32_t AMarge,
                         TAlignment AHAlign, TVerticalAlignment AVAlign, TFontStyles AStyle, TypeOptionsTexte AOptions);
  TRect DrawStdCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                    TAlignment AHAlign = taLeftJustify, TFontStyles AStyle = {}, TColor ACouleur = clNone,
                    TBrushStyle ABrosse = bsSolid, TVerticalAlignment AVAlign = taAlignTop, int32_t AMarge = -1);
  TRect DrawFixedCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, TAlignment AHAlign,
                      TFontStyles AStyle, TColor ACouleur, TBrushStyle ABrosse);
  TRect DrawShadeCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, TAlignment AHAlign,
                      TFontStyles AStyle, int32_t AMarge = -1);
  void DrawDeactivatedCell(const TRect& ARect);
  TRect DrawStdCumul(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, int32_t ALevel,
                     int32_t ALevelCount, TAlignment AHAlign, TFontStyles AStyle, TColor ACouleurTexte = clNone);
  TRect DrawEditableCumul(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, TAlignment AHAlign,
                          int32_t ALevel, int32_t ALevelCount, TFontStyles AStyle);
  TRect DrawTotalCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, TAlignment AHAlign,
                      TypeTotalStyle AStyle, TFontStyles AFontStyle, TColor ACouleur);
  TRect DrawTitleExt(const TRect& ARect, const String& ATexte, TColor ACadre, TAlignment AHAlign,
                     TVerticalAlignment AVAlign);
  // A title cell with a picture beside its title (the grid's DrawTitle draws the title).
  void DrawTitleImage(const TRect& ARect, TGraphic* AImage, TPicTextPosition APosition, const String& ALong,
                      const String& ACourt);
  // The same with a glyph (AChar) or a picture (AImage), behind the grid's DrawTitleImage and DrawTitleGlyphe.
  void DrawPicTitre(const TRect& ARect, const TGraphic* AImage, const TypeInfoChar* AChar, TPicTextPosition APosition,
                    const String& ALong, const String& ACourt);
  void DrawStdCoche(const TRect& ARect, TypeCocheSelec AGenre, bool APetit);
  void DrawStdCocheTitle(const TRect& ARect, TypeCocheSelec AGenre) { DrawStdCoche(ARect, AGenre, false); }
  TRect DrawTessFontType(const TRect& ARect, const TypeInfoChar& AChar, TListRQTDrawState AEtat, TAlignment AHAlign,
                         TVerticalAlignment AVAlign, TColor AFond);
  TRect DrawShapeTessFont(const TRect& ARect, const TypeInfoChar& AChar, TListRQTDrawState AEtat, TypeCharShape AForme,
                          const TCtrlColors& ACouleurs, TypeSurface ASurface, TypePerimetre APerimetre,
                          TAlignment AHAlign, TVerticalAlignment AVAlign);
  TRect DrawShapeText(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, TypeCharShape AForme,
                      const TCtrlColors& ACouleurs, TypeSurface ASurface, TypePerimetre APerimetre, TAlignment AHAlign,
                      TVerticalAlignment AVAlign);
  TResultatPicTexte DrawPicCell(const TRect& ARect, const TGraphic* AImage, TListRQTDrawState AEtat,
                                TAlignment APicHAlign, TVerticalAlignment APicVAlign, const String& ATexte,
                                TAlignment ATxtHAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle ABrosse);
  TResultatPicTexte DrawTessFontCell(const TRect& ARect, const TypeInfoChar& AChar, TListRQTDrawState AEtat,
                                     TAlignment APicHAlign, TVerticalAlignment APicVAlign, const String& ATexte,
                                     TAlignment ATxtHAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle ABrosse);
  TRect DrawStdHTML(const TRect& ARect, const String& AHtml, TListRQTDrawState AEtat, bool ATransparent);
  TRect DrawStdHTMLCache(const TRect& ARect, THtmlDocument* ADocument, TListRQTDrawState AEtat, bool ATransparent);
  void DrawInfosCell(const TRect& ARect, const TypeInfosCell& AInfos, TListRQTDrawState AEtat, bool ATransparent);
  void DrawCellError(const TRect& ARect, const String& AMessage);

  // --- What a paint leaves for the mouse
  void AjouterDrawHint(const String& ATexte, const TRect& ARect, bool APicto);
  const std::vector<TypeDrawHint>& HintsDessin() const noexcept { return FHintsDessin; }
  // While set, the painters' hints go to this list instead (the panel's pictures record theirs apart).
  void SetCollecteHints(std::vector<TypeDrawHint>* AListe) noexcept { FCollecteHints = AListe; }
  // The hint of a list under a point: the last picture's hint over it, else the last text's.
  static String HintDansListe(const std::vector<TypeDrawHint>& AHints, TPoint P);
  // A full paint forgets every hint, a row band's paint those over its band.
  void OublierHints() noexcept { FHintsDessin.clear(); }
  void OublierHintsDans(const TRect& AZone);
  // The documents of the last paint, in the order drawn (a document that goes leaves the list).
  const std::vector<THtmlDocument*>& DocumentsHtml() const noexcept { return FDocumentsHtml; }
  void OublierDocumentsHtml() noexcept { FDocumentsHtml.clear(); }
  // Whether the destruction of the document is followed (it was drawn once and still lives).
  bool EstDocumentSuivi(THtmlDocument* ADocument) const { return FDocumentsSuivis.contains(ADocument); }

  // --- The paint around the cells
  // The owner's row pointer set on the row: on the first call (APremier true) saved and set on the first
  // row, then advanced; the caller restores it (SurRestaurerPointeurs) when APremier was cleared.
  void PositionnerPointeurs(int32_t ACol, int32_t ARow, bool& APremier);
  // The words the painters highlight (upper-cased, without diacritics): those of the panel's search bar
  // while it shows, taken again at each paint.
  void PreparerMotsRecherche();
  const std::vector<String>& MotsRecherche() const noexcept { return FMotsRecherche; }
  // The type-ahead's frame over the sort column, its arrows and the typed text, on the screen.
  void DessinerCadreRecherche(TCanvas& ACanvas);

 private:
  TOrvikListe& FGrille;
  std::vector<String> FMotsRecherche;
  std::vector<TypeDrawHint> FHintsDessin;
  std::vector<TypeDrawHint>* FCollecteHints = nullptr;
  std::vector<THtmlDocument*> FDocumentsHtml;
  // The documents whose destruction is followed (once each).
  std::unordered_set<THtmlDocument*> FDocumentsSuivis;
  // The document of the plain HTML and highlighted multi-line texts, made at first use.
  std::unique_ptr<THtmlDocument> FDocumentHtml;

  TResultatPicTexte DrawPicTexte(const TRect& ARect, const TGraphic* AImage, const TypeInfoChar* AChar,
                                 TAlignment APicHAlign, TVerticalAlignment APicVAlign, TListRQTDrawState AEtat,
                                 const String& ATexte, TAlignment ATxtHAlign, TFontStyles AStyle, TColor ACouleur,
                                 TBrushStyle ABrosse);
  TRect DrawHtmlDoc(const TRect& ARect, THtmlDocument& ADocument, TListRQTDrawState AEtat, bool ATransparent);
  void PreparerDocHtml(THtmlDocument& ADocument);
  TRect DessinerTexteSurligne(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint32_t AFlags,
                              TListRQTDrawState AEtat);
  void DessinerImageCellule(const TRect& ARect, const TPictureInfo& AImage, TListRQTDrawState AEtat, bool ADroite);
};
