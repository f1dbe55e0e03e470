// THtmlDocument: the root of our HTML engine. It holds one HTML text, parses
// it into a tree of blocks and inline nodes (plus a flat list of every node in
// creation order), and carries the state that layout, painting, hit testing
// and word search need.
//
// The dialect differs from browsers on purpose (stored texts and server
// messages rely on it): a "<" opens a tag only before "/" or a letter; only a
// space ends a tag name; line breaks in text are removed, not turned into
// spaces; blocks never go inside inline nodes; unknown tags make no node; a
// closing tag without an open node of its kind is ignored; stray nodes inside
// tables and rows are moved before the table.
//
// The scan of the text lives in its own part (TAnalyseurHtml, AnalyseurHtml.h),
// which PrepareDocument makes for each parse. Parsing never raises: malformed text gives the nodes built so far. The
// bounds hold per document (what AppendDocument adds and the word search's
// highlights count with what is there): at most CMaxCaracteresHtml characters
// are read, nodes nest at most CMaxProfondeurHtml deep (a deeper tag makes no
// node and its text flows into the current container), at most CMaxNoeudsHtml
// nodes are made, and the pictures decoded hold at most CMaxPixelsDocumentHtml
// pixels in all (a picture past that budget is not decoded).
//
//   THtmlDocument LDoc;
//   LDoc.SetHTMLString(u"<p>Bonjour <b>tout</b> le monde</p>");
//   LDoc.PrepareDocument();
#pragma once

#include <functional>
#include <vector>

#include "HtmlBlock.h"
#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "drawing/CouleursControles.h"

class TCanvas;
class TEntitesHtml;

inline constexpr size_t CMaxCaracteresHtml = 8u << 20;
inline constexpr int32_t CMaxProfondeurHtml = 200;
inline constexpr size_t CMaxNoeudsHtml = 500'000;
// Two pictures of the largest size one picture may have (128 MiB of 32-bit pixels).
inline constexpr int64_t CMaxPixelsDocumentHtml = 32ll << 20;

// The bounds of one document (the constants above by default; tests take smaller ones).
struct TLimitesHtml {
  size_t Caracteres = CMaxCaracteresHtml;
  size_t Noeuds = CMaxNoeudsHtml;
  int64_t PixelsImages = CMaxPixelsDocumentHtml;
};
// The room a measuring draw gives the document below the rectangle's top. (Our
// canvas has no 16-bit coordinates: a long document measures whole instead of
// being cut at 65535 pixels.)
inline constexpr int32_t CHauteurMesureHtml = (1 << 24) - 1;

inline constexpr TChaineRessource SNullContent{u"Null content !"};
inline constexpr TChaineRessource SIndexPageIncorrect{u"Index page incorrect !"};
inline constexpr TChaineRessource SNouvellePage{u"new page !"};
inline constexpr TChaineRessource SAppelerGetPagesHeights{
    u"Il faut d'abord faire appel à GetPagesHeights avant d'utiliser le mode multi-pages"};
inline constexpr TChaineRessource SDepassementImpression{u"Dépassement de taille lors de l'impression !"};

enum class TypeDrawOption : uint8_t {
  doCalcSize,
  doForceFontSize,
  doCompactMode,
  doPrintMode,
  doMultiPages,
  doViewerMode,
  doDoNotEraseBkg
};
using enum TypeDrawOption;
ORVIK_BORNES_ENSEMBLE(TypeDrawOption, TypeDrawOption::doCalcSize, TypeDrawOption::doDoNotEraseBkg)
using TypeDrawOptions = TypeSetOf<TypeDrawOption>;

enum class TypeDrawError : uint8_t { deNotFinished };
using enum TypeDrawError;
ORVIK_BORNES_ENSEMBLE(TypeDrawError, TypeDrawError::deNotFinished, TypeDrawError::deNotFinished)
using TypeDrawErrors = TypeSetOf<TypeDrawError>;

enum class TypeLineSpacing : uint8_t { lsTiny, lsNormal, lsLarge, lsMemo };
using enum TypeLineSpacing;

// Options of the word search.
enum class TypeSearchSensitive : uint8_t { ssCaseSensitive, ssDiacriticsSensitive };
using enum TypeSearchSensitive;
ORVIK_BORNES_ENSEMBLE(TypeSearchSensitive, TypeSearchSensitive::ssCaseSensitive,
                      TypeSearchSensitive::ssDiacriticsSensitive)
using TypeSearchSensitives = TypeSetOf<TypeSearchSensitive>;

using TOnBackgroundReady = std::function<void(THtmlDocument* ASender, TCanvas* ACanvas, const TRect& ARect)>;
using TOnDecodeClassProc = std::function<void(StringView AClassName, THtmlContent* AHC)>;

class THtmlDocument : public THtmlBlock {
 public:
  THtmlDocument();
  ~THtmlDocument() override;

  String TypeToString() override { return u"html"; }

  // --- Life cycle and text ---
  // Times 0, not loaded, default font Arial 8, text and tree emptied, enabled.
  void Reset();
  const String& GetHTMLString() const { return FHTMLString; }
  // Reset, then stores the text; parsing happens at PrepareDocument or Draw.
  void SetHTMLString(StringView AValeur);
  // Parses the text; true when at least one node was made. Never raises.
  bool PrepareDocument();
  // Adds more HTML after the current content; the parse result of ASource.
  bool AppendDocument(StringView ASource);
  // Writes the text as lines of UTF-8 text.
  void SaveToFile(StringView ANomFichier) const;
  // The document's font: the inherited default of every node.
  void SetDefaultFont(StringView ANom, int32_t ATaille, TFontStyles AStyles);

  // --- Properties ---
  bool GetVCLEnabled() const { return FVClEnabled; }
  void SetVCLEnabled(bool AValeur) { FVClEnabled = AValeur; }
  void SetOverrideFontColor(TColor ACouleur) { FOverrideFtClr = ACouleur; }
  TCanvas* GetCanvas() const { return FCanvas; }
  TypeLineSpacing GetLineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(TypeLineSpacing AValeur) {
    FLineSpacing = AValeur;
    Modifie();
  }
  int32_t GetDocMargin() const;
  void SetDocMargin(int32_t AValeur) {
    FDocMargin = AValeur;
    Modifie();
  }
  int32_t GetLineSpacingPx() const { return FLineSpacingPx; }
  const std::vector<THtmlContent*>& FlatChildNodes() const { return FFlatChildNodes; }
  bool DocumentReady() const { return !FFlatChildNodes.empty(); }
  bool DocumentLoaded() const { return FLoaded; }
  bool WordsSelected() const { return FWordsSelected; }
  const std::vector<int32_t>& PagesHeights() const { return FPagesHeights; }
  int32_t PageIndex() const { return FPageIndex; }
  double PrepareTime() const { return FPrepareTime; }
  double LastDrawingTime() const { return FDrawingTime; }
  std::vector<int32_t> SuggestedCuts() const { return FSuggestedCuts; }
  float GetZoomFactor() const { return FZoomFactor; }
  // Ignored outside 0.25 … 8; within 0.1 of an integer, that integer.
  void SetZoomFactor(float AValeur);
  float GetCanvasFontRatio() const { return FCnvsFontRatio; }
  TypeUrlType GetUrlType() const { return FUrlType; }
  void SetUrlType(TypeUrlType AValeur) { FUrlType = AValeur; }
  const TJeuxCouleurs& GetJeuCouleur() const { return FJeuCouleur; }
  void SetJeuCouleur(const TJeuxCouleurs& AJeu) { FJeuCouleur = AJeu; }
  bool GetCouleursAuto() const { return FCouleursAuto; }
  // Stores the flag, then Reset (the text is cleared too).
  void SetCouleursAuto(bool AValeur);
  const TypeDrawOptions& GetDrawOptions() const { return FDrawOptions; }

  TOnBackgroundReady OnBackgroundReady;
  TOnDecodeClassProc OnDecodeClass;
  std::function<void(THtmlDocument*)> OnDestroy;

  static bool TestBlockType(THtmlContent* ANode, TypeHtmlsBlock ATypes);
  static bool TestInLineType(THtmlContent* ANode, TypeHtmlsInLine ATypes);

  // --- Colours (automatic colours when CouleursAuto, fixed values otherwise) ---
  TColor CouleurFondDefaut() const;
  TColor CouleurCrayonDesactive() const;
  TColor CouleurTexteDesactive() const;
  TColor CouleurTexteFenetreDoc() const;
  TColor CouleurCadrePuceSurvol() const;
  TColor CouleurPuce() const;
  // A colour written in the HTML mapped to the theme (pure red, green, blue, black,
  // the link blue, grey text; any other colour of a selected node to the selection text).
  TColor MapperCouleur(TColor ACouleur, bool ASelectionne) const;

  // The spacing size the borders of the nodes use: max(1, line spacing) scaled.
  int32_t TailleEspacement() const;
  // Removes the node and its descendants from the flat list.
  void RetirerNoeudDeLaListe(THtmlContent* ANoeud);
  // The canvas font ratio: the canvas font's pixels per inch / 96 in print mode, the screen's otherwise.
  void RecalculerRatioPolice();

  // --- Drawing context ---
  bool EnMesure() const { return FDrawOptions.Contains(doCalcSize); }
  bool EnModeImpression() const { return FDrawOptions.Contains(doPrintMode); }
  // Shapes on the canvas (anti-aliased outside print mode).
  void Rectangle(const TRect& R);
  void RoundRectangle(const TRect& R, int32_t ARayon);
  void Line(TPoint APt1, TPoint APt2);
  void Ellipse(const TRect& R, uint8_t AAlpha);

  // --- Drawing (measuring with doCalcSize, painting otherwise) ---
  // Measures or paints the document in ARect on the canvas; the rectangle the
  // content takes, from ARect's top-left. deNotFinished when the layout stopped
  // before the end (not enough room, or a page break).
  TRect Draw(TCanvas* ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErreurs);
  // Repaints one node where it was last painted (form items after a change).
  void ReDrawNode(THtmlContent* ANode);
  // Outlines the laid-out nodes (tables by layout kind, cells, blocks, inline pieces).
  void ShowDebugBorders(TCanvas* ACanvas, bool ABlocs, bool AEnLigne);
  // Page heights for multi-page drawing: the document measured at AWidth in pages
  // of AHeight, the cuts it suggests giving the height of each page.
  void SetPagesHeights(TCanvas* ACanvas, int32_t AWidth, int32_t AHeight, TypeDrawOptions AOptions);
  // True when the content from the cut to ABottom must stop (Part of every layout step).
  bool CheckPageOverflow(int32_t ACut, int32_t ABottom, const TRect& ARect);
  void PageBreak(int32_t ACut);

  // --- Hit testing, node text, word search ---
  bool HitTest(int32_t AX, int32_t AY, THtmlContent*& AHtmlContent);
  bool HitTestBlock(int32_t AX, int32_t AY, TypeHtmlsBlock ABlockTypes, THtmlBlock*& AHtmlBlock);
  bool HitTestInline(int32_t AX, int32_t AY, TypeHtmlsInLine AInlineTypes, THtmlInLine*& AHtmlInLine);
  static THtmlContent* GetAHrefParent(THtmlContent* AHC);
  void GetContentsAt(TPoint APt, std::vector<THtmlBlock*>& ABlocks, std::vector<THtmlInLine*>& AInlines);
  static String GetNodeText(THtmlContent* AHC);
  // Marks every occurrence of the words with highlight spans (the document is
  // parsed again first); the highlighted text nodes, the last word's first.
  std::vector<THtmlContent*> SearchWords(const std::vector<String>& AWords, TypeSearchSensitives ASensibilites);

  // Something that changes the layout happened (text, nodes, settings): the
  // next measuring draw lays the document out again. A measuring draw at the
  // same place, width and settings as the last one otherwise answers at once.
  void Modifie() { ++FGeneration; }

  // --- Layout machinery (shared with the nodes and the table manager) ---
  void ApplyNodeFont(THtmlContent* ANode);
  // The current line's height (space height or more, plus the form items' room).
  int32_t HauteurLigneCourante();
  bool NewLine(const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  // True at once at the line start, else NewLine; AFinDe marks that block's last line.
  bool EnsureNewLine(const TRect& ARect, TPoint& APos, int32_t& AMaxX, THtmlBlock* AFinDe = nullptr);
  bool DrawNode(THtmlContent* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX, bool AImbrique = false);
  // Lays the block's children out from the child of index ADebut.
  bool LayoutEnfants(THtmlBlock* ABloc, const TRect& ARect, TPoint& APos, int32_t& AMaxX, size_t ADebut = 0);
  // The content of a table cell, the caption or a legend laid out in a rectangle.
  bool DessinerContenuBloc(THtmlBlock* ABloc, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  void ReinitialiserLigne();
  // The layout state at the start of a table cell's content: a fresh line, no line pending,
  // leading spaces dropped, no current inline. (What came before the table leaks into no cell.)
  void DebuterContenuCellule();
  // Counts the draws: what a draw remembers (the measures of table cells) is for its own pass.
  uint64_t FPasseDessin = 0;
  // Pieces of text laid out since the document was made (measured or painted): the work a
  // layout does, which the tests and the benchmark read.
  uint64_t FPiecesDisposees = 0;
  // The line and list state of the layout, saved around a nested measuring pass.
  struct TEtatMiseEnPage {
    TSize CurrTxtSize;
    int32_t LineSize, IncreaseTop, IncreaseBottom;
    bool FirstOfTheLine, TextHappened, IgnoreSpace, NouvelleLigne;
    THtmlContent* CurrContent;
    THtmlInLine* CurrInline;
    THtmlBlock *LastBlock, *CurrentUlOl, *BlocJustifie;
    int32_t LiCounter, LiLeftSpace, LiIndent;
    bool OlSequence;
  };
  TEtatMiseEnPage SauverEtat() const;
  void RestaurerEtat(const TEtatMiseEnPage& AEtat);
  int32_t TailleEspace() const { return FCurrTxtSize.cy; }
  // The palette of the drawn controls: lightest, light, border and dark greys.
  static constexpr TColor CGrisPlusClair = 0xF8F8F8;
  static constexpr TColor CGrisClair = 0xE2E2E2;
  static constexpr TColor CGrisBordure = 0x776E6B;
  static constexpr TColor CGrisFonce = 0x4B4B4B;

  // --- State (shared with the node classes and the layout) ---
  TLimitesHtml Limites;
  // What the document has used of its bounds: characters read, pixels decoded.
  size_t FCaracteresLus = 0;
  int64_t FPixelsImages = 0;
  String FHTMLString;
  std::vector<THtmlContent*> FFlatChildNodes;
  TEntitesHtml* FEntitesHtml = nullptr;
  TypeUrlType FUrlType = utDefault;
  double FPrepareTime = 0;
  double FDrawingTime = 0;
  TCanvas* FCanvas = nullptr;
  TypeDrawOptions FDrawOptions;
  TRect FDestRect;
  float FZoomFactor = 1.0f;
  float FCnvsFontRatio = 1.0f;
  int32_t FDocMargin = -1;
  bool FLoaded = false;
  bool FVClEnabled = true;
  TColor FOverrideFtClr = 0;
  TJeuxCouleurs FJeuCouleur;
  bool FCouleursAuto = true;
  // Metrics fixed at the start of each layout.
  int32_t FDefaultCharHeight = 0;
  TypeLineSpacing FLineSpacing = lsNormal;
  int32_t FLineSpacingPx = 6;
  int32_t FComponentSpace = 3;
  int32_t FButtonSpace = 0;
  int32_t FInputPadding = 1;
  int32_t FMinInputWidth = 0;
  int32_t FMinButtonWidth = 0;
  // Line state of the layout.
  TSize FCurrTxtSize;
  int32_t FLineSize = 0;
  int32_t FIncreaseLineInputTop = 0;
  int32_t FIncreaseLineInputBottom = 0;
  bool FFirstOfTheLine = true;
  bool FTextHappened = false;
  bool FIgnoreSpace = false;
  THtmlContent* FCurrContent = nullptr;
  THtmlInLine* FCurrInline = nullptr;
  THtmlBlock* FLastBlock = nullptr;
  THtmlBlock* FCurrentUlOl = nullptr;
  int32_t FLiCounter = 0;
  int32_t FLiLeftSpace = 0;
  int32_t FLiIndent = 0;
  bool FOlSequence = false;
  bool FSizeOverflow = false;
  // Pages.
  bool FPageBreak = false;
  int32_t FLastPageY = 0;
  int32_t FPageIndex = 0;
  int32_t FPageSize = 0;
  int32_t FSumTopPages = 0;
  std::vector<int32_t> FPagesHeights;
  // The content height SetPagesHeights measured the cuts with (0: page heights given otherwise).
  int32_t FHauteurCoupes = 0;
  TypeDrawOptions FMPOptions;
  int32_t FCurrentCut = 0;
  std::vector<int32_t> FSuggestedCuts;
  // Search.
  bool FWordsSelected = false;
  // The last measuring draw, answered again while nothing changed.
  struct TCleMesure {
    TRect Rect;
    TypeDrawOptions Options;
    float Zoom, Ratio;
    const void* Metriques;
    uint64_t Generation;
    friend bool operator==(const TCleMesure&, const TCleMesure&) = default;
  };
  bool FMesureValide = false;
  TCleMesure FCleMesure{};
  TRect FResultatMesure;
  TypeDrawErrors FErreursMesure;
  uint64_t FGeneration = 0;
  // A painting draw after a measuring one at the same place and settings lays out
  // only what reaches the canvas's visible area (its clip): below it the layout
  // stops, and the size comes from the measure.
  TRect FZoneVisible;
  bool FCoupureActive = false;
  bool FCoupe = false;
  bool AuDelaDuVisible(const TPoint& APos) {
    if (!FCoupureActive || EnMesure() || APos.Y <= FZoneVisible.Bottom) return false;
    FCoupe = true;
    return true;
  }
  // The options the last Draw was given (the layout changes FDrawOptions while measuring).
  TypeDrawOptions FOptionsDraw;
  // A nested layout (ReDrawNode): no alignment measuring.
  bool FImbrique = false;

 private:
  void ViderArbre();

  // --- Routines of the tags ---
  bool ExecuterRoutine(THtmlContent* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerTexte(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerTexteTourne(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerBr(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerHr(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerInput(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerSelect(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerTextArea(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerImage(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerTessFont(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerConteneur(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerParagraphe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerTitre(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerListe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerElementListe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerCitation(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerGroupe(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerLegende(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  bool DessinerTable(THtmlBlock* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX);
  // Block frame: the outer and border boxes opened at the position, closed after the content.
  void BeginBlock(THtmlBlock* ABloc, const TRect& ARect, const TPoint& APos);
  void FinishBlock(THtmlBlock* ABloc, const TRect& ARect, const TRect& AContenu, TPoint& APos);
  // The background rule: painting a block with a background lays it out twice.
  bool AvecFondDeuxPasses(THtmlBlock* ABloc) const;
  void PeindreFondEtRejouer(THtmlBlock* ABloc, const TRect& AContenu, size_t ADebut);
  bool SautParagraphe(THtmlBlock* ABloc, const TRect& ARect, TPoint& APos, int32_t& AMaxX, bool AApres);
  void MarquerNonVisible(THtmlContent* ANoeud);
  // Form items: the line raised for the item, the wrap when it does not fit.
  // The picture of a button or chip (its glyph-font character, else its picture fitted into the
  // height): its width, and its drawing beside the value (the zone left for the value).
  int32_t LargeurPictoBouton(THtmlInLine* ANode, int32_t AHauteur) const;
  TRect DessinerPictoBouton(THtmlInLine* ANode, const TRect& AZone);
  bool PlacerElementFormulaire(THtmlInLine* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX, int32_t ALargeur);
  void ReinitialiserNoeuds();

  // Runs a routine with doCalcSize set (and, when asked, doMultiPages cleared),
  // putting the options back afterwards.
  bool Mesurer(THtmlContent* ANode, const TRect& ARect, TPoint& APos, int32_t& AMaxX, bool ASansPages);

  // Metrics of the current layout.
  TSize FTailleM;
  // The brush colour under the node being painted (saved with each node for ReDrawNode).
  TColor FPinceauDessin = clNone;
  // The canvas's font as last set (name, size, styles) and whether a space was measured.
  String FPoliceNom;
  int32_t FPoliceTaille = 0;
  TFontStyles FPoliceStyles;
  // The justified block of the text being laid out.
  THtmlBlock* FBlocJustifie = nullptr;
  // A new line waits before the next piece of text.
  bool FNouvelleLigneEnAttente = false;
  // A picture or glyph-font character wider than its line stopped: the rest of its block is
  // skipped, and the block's parent goes on (the false ends at the nearest block).
  bool FTropLargeDansLeBloc = false;
};

// Tag, attribute and CSS property names lower-cased letter by letter (A to Z only), whatever
// the user's language: under a Turkish locale "LI" must still read "li", not "lı".
String MinusculesNomHtml(StringView ANom);

// The attribute scan of a start tag: the text from just after the tag name to
// just after its ">". Only double-quoted values are read.
void ScanAttributes(THtmlContent* ANode, StringView AAttributs);
