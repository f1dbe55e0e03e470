// The column descriptors of the grid and the grid's tables of them.
//
// Every column of a grid (TOrvikListe) is an object of a class derived from
// TAbstractInfoColonneBase: its identity (name, number), widths, titles,
// editability and visibility rules, and the virtual operations through which
// the grid asks the column for the typed description of a cell and lets it draw
// cells, titles and totals. The base answers neutral defaults; screens derive
// their own columns. TAbstractInfoColonne binds the descriptor to its grid;
// TInfoColonne is the plain concrete column.
//
// The grid keeps its descriptors in three tables (its TablesColonnes() part):
// one in creation order that owns them (a column's Numero is its position
// there plus one) and two ordered ones that only refer to them (the user's
// order and the shown columns).
//
//   auto c = std::make_unique<TInfoColonne>(u"Nom"_s, u"Nom"_s, u"Nom du serveur"_s, 120, u""_s, false, nullptr);
//   LGrille->TablesColonnes().AjouterColonne(std::move(c));   // numbered 1, shown last
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/EnsembleOptions.h"
#include "base/InfoChar.h"
#include "base/RefFaible.h"
#include "base/TypesGraphiques.h"
#include "controls/Curseurs.h"
#include "controls/ToucheValidation.h"
#include "grid/InfosCell.h"
#include "grid/TypesListe.h"

class TCanvas;
class TCellButton;
class TGraphic;
class TKVPopupMenu;
class TOrvikListe;
struct IUtilitaireAffichageColonneStr;

enum class TColonneBorder : uint8_t { cbLeft, cbRight };
using enum TColonneBorder;
using TColonneBorders = TEnsembleOptions<TColonneBorder>;

class TAbstractInfoColonneBase {
 public:
  // A column of a width in pixels at 96 DPI, without titles.
  TAbstractInfoColonneBase(const String& ANom, int32_t ALargeur, const String& ADefaultHintCelluleTitre);
  // Titles and a width in pixels at 96 DPI.
  TAbstractInfoColonneBase(const String& ANom, const String& ATitreCourt, const String& ATitreLong, int32_t ALargeur,
                           const String& ADefaultHintCelluleTitre, bool AToujoursVisible, TGraphic* AImage);
  // Titles and a default width in characters (Largeur stays 0 until the grid measures it).
  struct TParCaracteres {
    int32_t Nombre;
  };
  TAbstractInfoColonneBase(const String& ANom, const String& ATitreCourt, const String& ATitreLong,
                           const String& ADefaultHintCelluleTitre, TParCaracteres ANombreDefaultChar,
                           bool AToujoursVisible, TGraphic* AImage);
  // Titles and a sample text whose width, with the short title's, gives the default width.
  struct TParEchantillon {
    String Texte;
  };
  TAbstractInfoColonneBase(const String& ANom, const String& ATitreCourt, const String& ATitreLong,
                           TParEchantillon AChaineLargeurInitialeUC, const String& ADefaultHintCelluleTitre,
                           bool AToujoursVisible, TGraphic* AImage);
  virtual ~TAbstractInfoColonneBase() = default;
  TAbstractInfoColonneBase(const TAbstractInfoColonneBase&) = delete;
  TAbstractInfoColonneBase& operator=(const TAbstractInfoColonneBase&) = delete;

  // --- Virtual operations, in their order
  virtual void InitialiserValeursDefaut();
  virtual TCanvas* GetCanvasDessin() { return nullptr; }
  virtual bool GetEditable() { return FEditable; }
  // A fixed column is never always visible.
  virtual void SetFixed(bool AValue);
  virtual int32_t GetLargeurDefaultAuDPI() { return 0; }
  virtual bool EstCelluleRepetition(uint32_t, int32_t, const TypeInfoCumul&) { return false; }
  virtual bool EstPremiereCelluleDeNiveau(uint32_t, int32_t, const TypeInfoCumul&) { return false; }
  virtual String HintCelluleTitre() { return FDefaultHintCelluleTitre; }
  // False: no typed description (the grid then lets the column draw the cell).
  virtual bool GetInfosCell(uint32_t, TListRQTDrawState&, TypeInfosCell&) { return false; }
  virtual void DessinerCellule(int32_t, int32_t, TRect&, TListRQTDrawState) {}
  virtual void DessinerCumulPersonnalise(uint32_t, const TRect&, const TRect&, TListRQTDrawState,
                                         const TypeInfoCumul&) {}
  virtual bool CompleterInfosCumul(uint32_t, TypeInfoCumul&, TypeInfosCell&) { return true; }
  virtual void DessinerCelluleOverlay(int32_t, int32_t, const TRect&, TCanvas*, bool, bool& ARefresh) {
    ARefresh = false;
  }
  virtual void DessinerCelluleTitre(int32_t, int32_t, TRect&, TListRQTDrawState) {}
  virtual void DessinerCelluleCreation(int32_t, int32_t, TRect&, TListRQTDrawState) {}
  virtual void AppliquerProcedureEdition(int32_t, int32_t, TypeToucheDeValidation&, bool&) {}
  virtual bool EditableAvecProcedureEdition() { return GetEditable(); }
  virtual TypeActionEdition GetActionEdition(uint32_t, int32_t) { return aeDblClick; }
  virtual void DessinerFixedBottomRowTitre(int32_t, int32_t, const TRect&, TListRQTDrawState) {}
  virtual void DessinerFixedBottomRow(int32_t, int32_t, const TRect&, TListRQTDrawState) {}
  virtual void DoubleClickFixedBottomRow(int32_t, int32_t) {}
  virtual String HintFixedBottomRow(int32_t) { return String(); }
  virtual TCursor GetFixedBottomCursor(int32_t, int32_t, int32_t, int32_t) { return crDefault; }
  virtual void DessinerFixedRightColTitre(int32_t, int32_t, const TRect&, TListRQTDrawState) {}
  virtual void DessinerFixedRightCol(int32_t, int32_t, const TRect&, TListRQTDrawState) {}
  virtual void DoubleClickFixedRightCol(int32_t, int32_t) {}
  virtual String HintFixedRightCol(int32_t) { return String(); }
  virtual TCursor GetFixedRightCursor(int32_t, int32_t, int32_t, int32_t) { return crDefault; }

  // --- Other operations
  // The short title takes the long one when empty, and the reverse.
  void AffecterTitres(const String& ATitreCourt, const String& ATitreLong);
  void SetLargeurLuePersistance() noexcept { FLargeurLuePersistance = true; }
  bool GetLargeurLuePersistance() const noexcept { return FLargeurLuePersistance; }
  // A positive count drops the other defaults and, unless the width was read
  // from the saved settings, sets Largeur to the default width.
  void SetNombreDefaultChar(int32_t AValue);
  int32_t GetNombreDefaultChar() const noexcept { return FNombreDefaultChar; }
  void ParametrerImageTitre(TGraphic* AImage, TPicTextPosition APosition);
  void ParametrerTessFontTitre(const TypeInfoChar& ATessFont, TPicTextPosition APosition);
  bool GetFixed() const noexcept { return FFixed; }
  void SetEditable(bool AValue) noexcept { FEditable = AValue; }
  const TRect& GetDisplayRect() const noexcept { return FRect; }
  void SetDisplayRect(const TRect& ARect) noexcept { FRect = ARect; }
  TGraphic* GetImage() const noexcept { return FImage; }
  const TypeInfoChar& GetTessFont() const noexcept { return FTessFont; }
  TPicTextPosition GetTitrePicTxtPosition() const noexcept { return FTitrePicTxtPosition; }
  int32_t GetLargeurDefautDPI96() const noexcept { return FLargeurDefautDPI96; }

 private:
  bool FEditable = false;
  bool FFixed = false;
  TRect FRect;
  TGraphic* FImage = nullptr;  // not owned
  TypeInfoChar FTessFont;
  TPicTextPosition FTitrePicTxtPosition = ptpLeftPicCenterTxt;

 protected:
  bool FLargeurLuePersistance = false;
  int32_t FLargeurDefautDPI96 = 0;
  String FDefaultHintCelluleTitre;
  int32_t FNombreDefaultChar = 0;

  // The part every constructor shares: defaults, name, allowed and editable.
  void Initialiser(const String& ANom);

 public:
  int32_t NombreMinChar = 0;
  int32_t NombreMaxChar = 0;
  TypeInfosCell ChaineTypeCol;
  String Nom;
  int32_t Largeur = 0;
  int32_t LargeurMM = 0;
  String ChaineLargeurInitialeUC;
  int32_t Numero = 0;
  bool Autorisee = false;
  String TitreCourt;
  String TitreLong;
  bool ToujoursVisible = false;
  TColonneBorders Borders;
  bool DrawLines = false;
  bool DrawTitleLine = false;
};

// A descriptor bound to its grid.
class TAbstractInfoColonne : public TAbstractInfoColonneBase {
 public:
  using TAbstractInfoColonneBase::TAbstractInfoColonneBase;

  TCanvas* GetCanvasDessin() override;
  // Also hides the column in its grid and disallows it.
  void SetFixed(bool AValue) override;
  int32_t GetLargeurDefaultAuDPI() override;
  bool EstCelluleRepetition(uint32_t ANumero, int32_t ACol, const TypeInfoCumul& AInfosCumul) override;
  bool EstPremiereCelluleDeNiveau(uint32_t ANumero, int32_t ACol, const TypeInfoCumul& AInfosCumul) override;
  // The merged title of the cell's group when the grid has a text for it, else the column's own title.
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AState) override;
  void DessinerFixedRightColTitre(int32_t, int32_t, const TRect& ARect, TListRQTDrawState) override {
    DessinerTitreColonne(ARect);
  }
  // The picture title, else the glyph title, else the text title when there is a title.
  void DessinerTitreColonne(const TRect& ARect);
  // A title painter's button that opens APopupMenu: made on the grid at the first call, then
  // placed at the right of ARect, vertically centred, and shown for this paint (hidden without a menu).
  void DeclarerTitrePopupBtn(const TRect& ARect, TKVPopupMenu* APopupMenu);
  TCellButton* BoutonMenuTitre() const noexcept { return FPopupMenuTitleBtn.Get(); }

  // False and 0 without a typed sample; else its text's width on the drawing canvas in its style.
  bool LargeurTexteChaineTypeCol(int32_t& AWidth);
  TOrvikListe* GetGrille() const noexcept { return RQTStringList; }
  void SetGrille(TOrvikListe* AGrille) noexcept { RQTStringList = AGrille; }

 private:
  TRefFaible<TCellButton> FPopupMenuTitleBtn;  // owned by the grid; null once it freed it

 protected:
  TOrvikListe* RQTStringList = nullptr;  // the grid, not owned

  // The measure of a text: its width at the grid's DPI plus twice 4 pixels scaled.
  int32_t MesurerTexte(TCanvas& ACanvas, StringView ATexte);
};

// The plain column.
class TInfoColonne : public TAbstractInfoColonne {
 public:
  using TAbstractInfoColonne::TAbstractInfoColonne;
  static std::unique_ptr<TInfoColonne> CreateNom(const String& ANom, int32_t ALargeur,
                                                 const String& ADefaultHintCelluleTitre) {
    return std::make_unique<TInfoColonne>(ANom, ALargeur, ADefaultHintCelluleTitre);
  }
  // Titles, width, hint, always-visible flag, title picture and sample text from the utility;
  // bound to AListe, which adds it.
  static std::unique_ptr<TInfoColonne> CreateUtil(TOrvikListe& AListe, const String& ANom,
                                                  IUtilitaireAffichageColonneStr& AUtilitaireColonne);
};

// A table of descriptors, owning them or not.
class TTableInfoColonne {
 public:
  explicit TTableInfoColonne(bool APossede) : FPossede(APossede) {}
  virtual ~TTableInfoColonne();
  TTableInfoColonne(const TTableInfoColonne&) = delete;
  TTableInfoColonne& operator=(const TTableInfoColonne&) = delete;

  int32_t Count() const noexcept { return static_cast<int32_t>(FElements.size()); }
  // Nil outside the table.
  TAbstractInfoColonne* Items(int32_t AIndex) const noexcept {
    return AIndex >= 0 && AIndex < Count() ? FElements[size_t(AIndex)] : nullptr;
  }
  // The first descriptor of that name (case-sensitive), else nil.
  TAbstractInfoColonne* GetByNom(const String& ANom) const noexcept;
  virtual TAbstractInfoColonne* GetByNumero(int32_t ANumero) const noexcept = 0;
  int32_t IndexOf(const TAbstractInfoColonne* AColonne) const noexcept;
  // The table takes the descriptor when it owns its elements.
  int32_t Add(TAbstractInfoColonne* AColonne);
  void Insert(int32_t AIndex, TAbstractInfoColonne* AColonne);
  // Frees the element when the table owns it.
  void Delete(int32_t AIndex);
  void Move(int32_t AFrom, int32_t ATo);
  void Clear();
  const std::vector<TAbstractInfoColonne*>& Elements() const noexcept { return FElements; }

 private:
  bool FPossede;
  std::vector<TAbstractInfoColonne*> FElements;
};

// Every column in creation order: position = Numero - 1.
class TTableInfoColonneOrdreCreation : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdreCreation() : TTableInfoColonne(true) {}
  TAbstractInfoColonne* GetByNumero(int32_t ANumero) const noexcept override { return Items(ANumero - 1); }
};

// An ordered table that refers to the columns.
class TTableInfoColonneOrdonnee : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdonnee() : TTableInfoColonne(false) {}
  TAbstractInfoColonne* GetByNumero(int32_t ANumero) const noexcept override;
};
