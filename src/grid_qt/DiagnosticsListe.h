// The grid's developer diagnostics: the painting spy (which painters drew each
// cell, the count drawn over it, the cell drawn by the most painters), the
// developer tools' interfaces answered for the grid (ICommandesDebug: the spy
// on and off, the worst cell; IInfoDebug: the tables of column descriptors),
// the cell diagnostic table the hover shows with Ctrl and the source of a
// cell's HTML document opened from its debug button. Nothing here changes what
// users see while the spy is off.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Diagnostics(); the
// painters report to it while the spy is on, and the part reads the grid's
// state (its friend). Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/ObjetInterfacable.h"
#include "drawing/OutilsDebug.h"
#include "grid/TypesListe.h"

class TAbstractInfoColonne;
class THtmlDebugButton;
class TOrvikListe;
struct TGUID;

class TDiagnosticsListe {
 public:
  explicit TDiagnosticsListe(TOrvikListe& AGrille);
  TDiagnosticsListe(const TDiagnosticsListe&) = delete;
  TDiagnosticsListe& operator=(const TDiagnosticsListe&) = delete;
  ~TDiagnosticsListe();

  // --- The painting spy: one switch shared by every grid, off at start.
  static bool& EspionPeintures();
  // A cell's paint starts; painters report as they draw (nested ones count once); the count is drawn
  // over the cell at its end, and the cell drawn by the most painters remembered.
  void DebuterCellule(int32_t ACol, int32_t ARow);
  void EmpilerPeintre(const char16_t* ANom);
  void DepilerPeintre();
  void DessinerCompteEspion(const TRect& ARect);
  const std::vector<String>& PeintresCellule() const noexcept { return FPeintres; }
  // The painters of one cell, drawn on the capture canvas with the spy on (then left as it was).
  std::vector<String> PeintresDeCellule(const TListCoord& ACellule);
  // Every cell drawn once on a picture off screen; the worst one is brought into view and selected.
  void AllerPireCellule();
  TListCoord PireCellule() const noexcept { return FPireCellule; }
  int32_t PireCompte() const noexcept { return FPireCompte; }

  // --- The developer tools
  // ICommandesDebug and IInfoDebug for the grid; false for any other interface.
  bool Interface(const TGUID& AIID, void** AObjet);
  std::unique_ptr<TDbgCommandList> GetCommandesDebug();
  std::unique_ptr<TypeDicoDebug> GetInfosDebug();
  // The HTML table of column descriptors (ARang: the rank of the first, advanced).
  void TableInfosColonnes(String& AHtml, bool AAvecRect, const std::vector<TAbstractInfoColonne*>& AColonnes,
                          int32_t& ARang);
  // The HTML table of what lies under a client point: the cell, its pixel's colour, its column and total.
  void InfosDiagnosticCellule(String& AHtml, int32_t X, int32_t Y);
  // A source button's click: the document's HTML in the source editor; an applied text replaces it.
  void OuvrirSourceHtml(THtmlDebugButton* ABouton);

 private:
  class TDebug;
  TOrvikListe& FGrille;
  TPossede<TDebug> FDebug;
  std::vector<String> FPeintres;
  int32_t FProfondeurPeintre = 0;
  int32_t FPireCompte = 0;
  TListCoord FPireCellule{-1, -1};
  TListCoord FCelluleEnCours{-1, -1};
};
