// The display options a selection content fills for the painting of the
// list's cells: a cell (TypeOptionsAffichageCellule), a title cell
// (TypeOptionsAffichageTitre), a cell's picture or glyph
// (TypeOptionsAffichageImageCellule) and the buttons drawn in a cell
// (TypeBoutonCellule). Value records: copied by value, every constructor
// clears the whole record first. The description of a total line is
// TypeOptionsAffichageCumul (grid/TableAff.h).
//
//   bool GetOptionsCellule(TNoyauListeSelec&, int32_t c, int32_t l, TypeOptionsAffichageCellule& o) override {
//     if (c == 2) o.InitCouleur(clRed);
//     if (l == 0) o.FusionLigneEntiere = true;
//     o.AjouterBouton3Pts(u"details", u"Détails", [this](TComponent*) { … }, ptpRightPicCenterTxt);
//     return true;
//   }
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"
#include "drawing/Controles.h"
#include "grid/InfosCell.h"
#include "grid/TypesListe.h"
#include "lists_qt/ContenuSelec.h"

class TOrvikListe;

// The grid's value for "no colour".
inline constexpr TColor CCouleurAucuneSelec = 0x1FFFFFFF;

// The painter family of a cell.
enum class TypeAffichageCellule : uint8_t {
  caa_Standard,
  caa_Shade,
  caa_Total,
  caa_Deactivated,
  caa_Cumul1,
  caa_Cumul2,
  caa_Cumul3,
  caa_Cumul4,
  caa_Cumul5,
  caa_Cumul6,
  caa_Cumul7,
  caa_Cumul8,
  caa_Cumul9,
  caa_Couleur
};
using enum TypeAffichageCellule;
// The total level of a caa_Cumul1..9 cell (1..9), else 0.
constexpr int32_t NiveauCumulCellule(TypeAffichageCellule AType) noexcept {
  return AType >= caa_Cumul1 && AType <= caa_Cumul9 ? static_cast<int32_t>(AType) - static_cast<int32_t>(caa_Cumul1) + 1
                                                    : 0;
}

// A button drawn in a cell or a title: a five-state picture, a glyph-font character or a "..." button.
struct TypeBoutonCellule {
  String Nom;
  String Image5Etats;
  TypeCodeChar TessFont = 0;
  bool Btn3Pts = false;
  String Hint;
  TNotifyEvent OnClick;
  TPicTextPosition Pos = ptpLeftPicCenterTxt;
};

// Appends the buttons of the two forms to a record's list.
struct TBoutonsCelluleSelec {
  std::vector<TypeBoutonCellule> FBoutonsCellule;
  void AjouterBouton(const String& ANom, const String& AImage, const String& AHint, TNotifyEvent AOnClick,
                     TPicTextPosition APos) {
    FBoutonsCellule.push_back({ANom, AImage, 0, false, AHint, std::move(AOnClick), APos});
  }
  void AjouterBouton(const String& ANom, TypeCodeChar ATessFont, const String& AHint, TNotifyEvent AOnClick,
                     TPicTextPosition APos) {
    FBoutonsCellule.push_back({ANom, String(), ATessFont, false, AHint, std::move(AOnClick), APos});
  }
  void AjouterBouton3Pts(const String& ANom, const String& AHint, TNotifyEvent AOnClick, TPicTextPosition APos) {
    FBoutonsCellule.push_back({ANom, String(), 0, true, AHint, std::move(AOnClick), APos});
  }
};

struct TypeOptionsAffichageCellule : TBoutonsCelluleSelec {
  int32_t FRang = 0;
  TOrvikListe* FListe = nullptr;
  bool FFixedCell = false;
  TypeAffichageCellule FTypeCellule = caa_Standard;
  bool FAfficherEnHtml = false;
  bool FConserverFondCelluleHtml = false;
  TColor FCouleur = 0;
  bool FEstSelectionne = false;
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  bool AlternerCouleurs = false;
  bool EstEditable = false;
  bool FusionLigneEntiere = false;
  std::vector<int32_t> ColsContenuAFusionner;
  std::pair<int32_t, int32_t> RowsViewAFusionner{0, 0};
  TAlignment HAlign = taLeftJustify;
  TVerticalAlignment VAlign = taAlignTop;
  TFontStyles FontStyles;
  TColor FontColor = 0;
  bool FontColorMemeSurSelection = false;
  TBrushStyle BrushStyle = bsSolid;
  int32_t Indentation = 0;
  int32_t MargeGauche = 0, MargeDroite = 0;
  int32_t DecalageDroiteTexte = -1;
  bool AppliquerHauteurLigneDefaut = false;
  TypeInfoCumul InfosCumul;
  TypeInfosCell SpecialiserCell;

  // A standard cell of line ARang of the grid (a fixed one: no font colour).
  static TypeOptionsAffichageCellule Create(TOrvikListe* AListe, int32_t ARang, bool AFixedCell);
  void InitStandard();
  void InitTotal(TypeTotalStyle ATotalStyle);
  // Level 1..9 of a total (another level leaves the type).
  void InitCumul(int32_t ALvl, bool AEditable);
  void InitShade() { FTypeCellule = caa_Shade; }
  void InitDeactivated() { FTypeCellule = caa_Deactivated; }
  void InitCouleur(TColor AColor) {
    FTypeCellule = caa_Couleur;
    FCouleur = AColor;
  }
  void AfficherHtml(bool AConserverFondCellule);
  TListRQTDrawState GetState() const;
  // The lines merged with this one (the line itself when none).
  bool FusionneLignes() const noexcept { return RowsViewAFusionner.first != RowsViewAFusionner.second; }
};

// The title lines count from -1 (next to the data) upwards: -2, -3…
using TypeLigneTitre = int32_t;

struct TypeOptionsAffichageTitre : TBoutonsCelluleSelec {
  bool FCelluleFusionnee = false;
  std::vector<int32_t> FColsContenuFusion;
  TypeLigneTitre FBottomRowFusion = 0;
  TypeLigneTitre FTopRowFusion = 0;
  bool FAfficherCoche = false;
  TypeCocheSelec FEtatCocheSelec = csPasDeCoche;
  TBrushStyle BrushStyle = bsSolid;

  static TypeOptionsAffichageTitre Create() { return TypeOptionsAffichageTitre(); }
  void FusionnerCellules(std::vector<int32_t> AColonnes, TypeLigneTitre ATopRow, TypeLigneTitre ABottomRow) {
    FCelluleFusionnee = true;
    FColsContenuFusion = std::move(AColonnes);
    FTopRowFusion = ATopRow;
    FBottomRowFusion = ABottomRow;
  }
  void AfficherCoche(TypeCocheSelec AEtatCoche) {
    FAfficherCoche = true;
    FEtatCocheSelec = AEtatCoche;
  }
};

struct TypeOptionsAffichageImageCellule {
  TAlignment HAlign = taCenter;
  TVerticalAlignment VAlign = taVerticalCenter;
  bool TextePourExportCSVUniquement = false;  // the cell's text serves only the CSV export
  TColor FontColor = 0;
  String Hint;  // the hint of the picture's click zone
  static TypeOptionsAffichageImageCellule Create() { return TypeOptionsAffichageImageCellule(); }
};
