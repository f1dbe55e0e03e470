// The grid's captures: the capture canvas (grid_qt/CanevasExport.h) the cell
// painters draw on while the list is wanted as data, and what is made with it:
// the list as text (the clipboard copy), a column's optimal width, the text of
// a cell's hint as its painters draw it, and the styled hints. While a capture
// is open the grid's drawing canvas is the capture's.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Export(); the part
// walks the grid's rows and columns and draws its cells (its friend). The type-
// ahead and the diagnostics open their own captures through it.
// Everything runs on the GUI thread.
//
//   const String t = Grille->Export().TexteCopieListe();  // TAB between fields, CR LF after each line
//   const int32_t w = Grille->Export().CalculerLargeurOptimale(ACol, false);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesDessin.h"
#include "base/TypesGraphiques.h"
#include "grid/TypesListe.h"

class TCanvasExportCSV;
class TOrvikListe;
enum class TModeExport : uint8_t;

class TExportListe {
 public:
  explicit TExportListe(TOrvikListe& AGrille);
  TExportListe(const TExportListe&) = delete;
  TExportListe& operator=(const TExportListe&) = delete;
  ~TExportListe();

  // --- The capture: opened in a mode, then one cell at a time
  void BeginExportCSV(TModeExport AMode);
  void EndExportCSV();
  void DebuterCelluleExport(const TRect& ARect);
  // A rectangle drawn by other means than the canvas (an HTML document laid out elsewhere) counts in the capture.
  void AjouterZoneExport(const TRect& ARect);
  String TexteExport() const;
  int32_t LargeurNecessaireExport() const;
  // The open capture (nil: none).
  TCanvasExportCSV* CanvasExport() const noexcept { return FCapture.get(); }

  // --- Text export
  // One string per line of the list; fields separated by ASeparateur, quoted when needed.
  std::vector<String> ExporterTexte(char16_t ASeparateur, TObjetControle* ASender, const TSurAccederHintEvent& AHint);
  // The list as text (TAB, CR LF after each line) on the clipboard; false when nothing was copied.
  bool CopierListe(const TSurAccederHintEvent& AHint = nullptr);
  String TexteCopieListe(const TSurAccederHintEvent& AHint = nullptr);

  // --- Optimal width
  int32_t CalculerLargeurOptimale(int32_t ACol, bool AAppliquer);
  // The optimal width's share of the panel's fixed bottom rows (ALargeur grows to fit them);
  // AUtile receives the width the columns may use.
  void MesurerLignesFixesBas(int32_t ACol, int32_t& ALargeur, int32_t& AUtile);

  // --- Hints
  // The text of a cell's hint as its painters draw it (HTML when a painter handed HTML).
  String HintCellule(int32_t ACol, int32_t ARow);
  // The same, with the width the drawn content needs.
  String HintCellule(int32_t ACol, int32_t ARow, int32_t& ALargeur);
  String EnvelopperHint(const String& ATexte, const TCtrlColors& ACouleurs, TFontStyles AStyles);
  String EnvelopperHintHtml(const String& ATexte, const TCtrlColors& ACouleurs, TFontStyles AStyles, int32_t ALargeur);

 private:
  class TLignesTexte;

  // The walk behind ExporterTexte and TexteCopieListe: every line of the list written into ALignes.
  void EcrireLignes(TLignesTexte& ALignes, TObjetControle* ASender, const TSurAccederHintEvent& AHint);

  TOrvikListe& FGrille;
  std::unique_ptr<TCanvasExportCSV> FCapture;
};
