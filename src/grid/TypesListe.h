// The plain value types the lists share: the cell coordinate, the kinds of
// cells, the description of a total (cumul) line, the option sets and drawing
// states of the grid, its event signatures, the type-ahead match and hint
// records, and the grid's size arrays.
//
// Value records: copied on assignment; every constructor first clears the
// whole record. The description of a cell itself is in InfosCell.h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/EnsembleOptions.h"
#include "base/EtatDrag.h"
#include "base/Exceptions.h"
#include "base/TypesGraphiques.h"

class TDragControlOrvik;

// --- Cell coordinates

struct TListCoord {
  int32_t X = 0;  // column
  int32_t Y = 0;  // row
  static TListCoord Create(int32_t AX, int32_t AY) { return {AX, AY}; }
  friend bool operator==(const TListCoord&, const TListCoord&) = default;
};

// A list of cells.
class TGridCellsSelection : public std::vector<TListCoord> {
 public:
  using std::vector<TListCoord>::vector;
  bool Contains(const TListCoord& AListCoord) const;
};

// --- Enumerations and sets of the grid

enum class TListOption : uint8_t {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goCellSelect,
  goThumbTracking
};
using enum TListOption;
using TListOptions = TEnsembleOptions<TListOption>;

enum class TRQTOption : uint8_t {
  AvecMultiSelec,
  AvecDragMulti,
  AvecCreation,
  AvecSuppression,
  AvecModification,
  SansSelection,
  AvecDragDrop,
  AvecSelectionFixedCol
};
using enum TRQTOption;
using TRQTOptions = TEnsembleOptions<TRQTOption>;

// Scoped: the drawing library's cell state (TVaZDrawState) brings the same names into scope.
enum class TRQTDrawState : uint8_t { gdSelected, gdFixed, gdAlternate1, gdAlternate2, gdNotEditable };
using TListRQTDrawState = TEnsembleOptions<TRQTDrawState>;

enum class TypeTotalStyle : uint8_t { tsDarkTotal, tsLightTotal, tsAverage };
using enum TypeTotalStyle;
enum class TypeActionEdition : uint8_t { aeDblClick, aeClick, aeAucune };
using enum TypeActionEdition;
enum class TypeCellSelectKind : uint8_t { ctkRow, ctkCol, ctkCell, ctkNoSelection };
using enum TypeCellSelectKind;
enum class TypeSelectRectDrawing : uint8_t { srdCellOverlay, srdLeftColOverlay, srdLeftColFixedDraw };
using enum TypeSelectRectDrawing;
enum class TDropTargetInfo : uint8_t { dtiExchangePos, dtiReceiveDrop, dtiOuterDrop };
using enum TDropTargetInfo;
enum class TPicTextPosition : uint8_t {
  ptpLeftPicCenterTxt,
  ptpRightPicCenterTxt,
  ptpCenterPicLeftTxt,
  ptpCenterPicRightTxt
};
using enum TPicTextPosition;
enum class TypeCocheSelec : uint8_t {
  csPasDeCoche,
  csCocheVerteAvecCadre,
  csCocheGriseAvecCadre,
  csCocheVideAvecCadre,
  csCocheVerteInactiveAvecCadre,
  csCocheGriseInactiveAvecCadre,
  csCocheVideInactiveAvecCadre
};
using enum TypeCocheSelec;
// The type-ahead match methods of the grid.
enum class TypeMethodeParseur : uint8_t {
  apValeur,
  apValeurPresque,
  apValeurTexte,
  apValeurTextePresque,
  apStartsWith,
  apOrd,
  apPire
};
using enum TypeMethodeParseur;

// --- Total lines

enum class TypeDessinCumul : uint8_t { dcLigne, dcLigneCustom, dcTitre, dcCellule, dcCustom };
using enum TypeDessinCumul;
enum class TypeOptionCumul : uint8_t { ocSelectionnable, ocEditable, ocDeployable, ocDraggable };
using enum TypeOptionCumul;
using TypeOptionsCumul = TEnsembleOptions<TypeOptionCumul>;
enum class TypeBoutonCumul : uint8_t { bcPlus };
using enum TypeBoutonCumul;
enum class TypeCelluleCumul : uint8_t { ccNonDefinie, ccPremiereCelluleDeNiveau, ccRepetition };
using enum TypeCelluleCumul;

// One total line.
struct TypeInfoCumul {
  // Level ALevel of ALevelMax; a level 0 with a maximum above 0 becomes level 1 of at least 2.
  void CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax, TypeDessinCumul ADessinCumul);
  // CreateLevel(AEstDeploye, 1, 2, ADessinCumul).
  void CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul);
  void DeclarerTypeCellule(TypeCelluleCumul ATypeCelluleCumul) noexcept { FCelluleCumul = ATypeCelluleCumul; }
  // Deployable option, not a title, and a level below the maximum.
  bool EstDeployable() const noexcept;

  bool GetEstDeploye() const noexcept { return FEstDeploye; }
  int32_t GetLevel() const noexcept { return FLevel; }
  int32_t GetLevelMax() const noexcept { return FLevelMax; }
  TypeCelluleCumul GetCelluleCumul() const noexcept { return FCelluleCumul; }

 private:
  bool FEstDeploye = false;
  int32_t FLevel = 0;
  int32_t FLevelMax = 0;
  TypeCelluleCumul FCelluleCumul = ccNonDefinie;

 public:
  String Texte;
  TypeDessinCumul DessinCumul = dcLigne;
  TypeOptionsCumul OptionsCumul;
  int32_t CustomColIndex = 0;
  int32_t CustomIndentNegatif = 0;
  std::vector<TypeBoutonCumul> BoutonsCumul;
  bool AvecCouleurs = false;
  uint32_t NumeroArticle = 0;
};

// --- The typed description of one cell

enum class TypeDrawCell : uint8_t {
  dwDefault,
  dwTexte,
  dwNombre,
  dwDate,
  dwTime,
  dwTotal,
  dwImage,
  dwTessFont,
  dwHtml,
  dwDuree,
  dwCoche,
  dwValTexte,
  dwPicsCombi,
  dwTel,
  dwMail,
  dwLink
};
using enum TypeDrawCell;
// Digits of a phone number as they are, or grouped two by two.
enum class TypeFormatTel : uint8_t { ftNone, ft2par2 };
using enum TypeFormatTel;

// --- The type-ahead candidates and the hints of the grid

struct TMatchParse {
  TypeMethodeParseur Methode = apValeur;
  uint8_t Ponderation = 0;
  int32_t Index = 0;  // the row
  double Distance = 0;
  int32_t Profondeur = 0;
  bool Avant = false;
  TypeDrawCell TypeCell = dwDefault;
};

struct TypeDrawHint {
  bool FPicto = false;
  String FTexte;
  TRect FRect;
  static TypeDrawHint CreateHint(const String& AText, const TRect& ARect, bool APicto) {
    return {APicto, AText, ARect};
  }
};

// --- Event signatures of the grid and list panel (Sender: the control that raises the event)

// (The key-down event, which carries the keys held, is the grid control's: it
// takes the controls' shift state.)
using TObjetControle = void;
using TMovedEvent = std::function<void(TObjetControle* Sender, int32_t FromIndex, int32_t ToIndex)>;
using TCountEvent = std::function<void(TObjetControle* Sender)>;
using TTopLeftEvent = std::function<void(TObjetControle* Sender, const TListCoord& OldTopLeft, TListCoord NewTopLeft)>;
using TSelectCellEvent = std::function<void(TObjetControle* Sender, int32_t Col, int32_t Row, bool& CanSelect)>;
using TRQTDrawCellEvent =
    std::function<void(TObjetControle* Sender, int32_t Col, int32_t Row, TRect& Rect, TListRQTDrawState State)>;
using TSizeEvent = std::function<void(TObjetControle* Sender, int32_t Numero)>;
using TDragInfosEvent = std::function<void(TObjetControle* Sender, TDragControlOrvik* ADragInfos, TDragState AState,
                                           const TListCoord& AOrigin, TListCoord ADestination)>;
using TDropInfosEvent =
    std::function<void(TObjetControle* Sender, TDragControlOrvik* ADragInfos, TDropTargetInfo ATargetInfo,
                       const TListCoord& AOrigin, TListCoord ADestination)>;
using TDragCreateEvent =
    std::function<bool(TObjetControle* Sender, const TListCoord& AOrigin, TDragControlOrvik* ACustomDragCtrl)>;
using TOnCalcColWidth = std::function<void(TObjetControle* Sender, int32_t ACol, int32_t& AColWidth, bool& AAccept)>;
using TRequeteEvent = std::function<bool(TObjetControle* Sender, const TListCoord& Cellule)>;
using TCreationEvent = std::function<bool(TObjetControle* Sender)>;
using TParseurEvent = std::function<int32_t(TObjetControle* Sender, const String& Chaine)>;
using TChaineEvent = std::function<String(TObjetControle* Sender, int32_t ACol, int32_t ARow)>;
using TDeploiementEvent = std::function<void(TObjetControle* Sender, bool ADeployer)>;
using TProcBoutonClick =
    std::function<void(TObjetControle* ASender, uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ABoundsRect)>;
using TFuncBoutonHint = std::function<String(uint32_t ANumero, TypeBoutonCumul ABouton)>;
using TAutoriserSizeEvent = std::function<void(TObjetControle* Sender, int32_t ACol, bool& AAccept)>;
using TAutoriserMoveEvent = std::function<bool(TObjetControle* Sender, int32_t ACol, int32_t APosColDest)>;
using TSurAccederHintEvent = std::function<String(TObjetControle* Sender, int32_t AColonne, int32_t ALigne,
                                                  const String& ANomCol, int32_t& ALargeurSup)>;
using TSurForcerHintEvent = std::function<bool(TObjetControle* Sender, int32_t ANumLigne, const String& ANomCol)>;

// --- Size arrays of the grid: element 0 holds the count, element k (1 to the
// count) the size of column or row k - 1; an empty array counts 0.

ORVIK_EXCEPTION(EInvalidListOperation, Exception)
inline constexpr TChaineRessource SIndexGrilleHorsLimites{u"Index de grille hors limites"};
inline constexpr TChaineRessource STropDeLignesSupprimees{u"Trop de lignes ou colonnes supprimées"};
inline constexpr TChaineRessource SGrilleTropGrande{u"Grille trop grande pour l'opération"};
inline constexpr int32_t CTailleMaxGrille = 134'217'725;
using TTableauTailles = std::vector<int32_t>;

// Changes the count by AAmount at AIndex; elements AIndex + 1 to the new count
// get ADefault. Raises EInvalidListOperation (the array unchanged).
void ModifierTailles(TTableauTailles& AArray, int32_t AIndex, int32_t AAmount, int32_t ADefault);
void AjusterTailles(TTableauTailles& AArray, int32_t ANewCount, int32_t ADefault);
// Moves the size of AFrom to ATo, those between shifting towards AFrom; nothing on an empty array.
void DeplacerTaille(TTableauTailles& AArray, int32_t AFrom, int32_t ATo);
