// The typed description of one cell that a column hands to the cell painters,
// and the pictures of a cell. Value records: every constructor first clears the
// whole record. Texts are typed into cells with the locale handed in, never a
// process-wide one.
//
//   TypeInfosCell c = InfosCellDepuisTexte(u"12,5", FormatSettingsDeLaLocale("fr_FR"));
//   c.GetDrawCell();   // dwNombre, value 12.5, one decimal
#pragma once

#include <cstdint>
#include <vector>

#include "base/DateFormat.h"
#include "base/FormatSettings.h"
#include "base/InfoChar.h"
#include "base/TypesDessin.h"
#include "grid/TypesListe.h"
#include "serialization/OutilDuree.h"

class THtmlDocument;

// --- Pictures of a cell

enum class TPictureKind : uint8_t { pkEmpty, pkTess, pkShapeTF, pkShapeTxt, pkPng };
using enum TPictureKind;

struct TPictureInfo {
  // A PNG resource picture.
  static TPictureInfo CreatePng(const String& AResName, const String& AHint, TVerticalAlignment AVAlign);
  // A glyph-font pictogram.
  static TPictureInfo CreateTessFont(const TypeInfoChar& AInfoChar, TVerticalAlignment AVAlign);
  // A shape with a text, or with a pictogram, in one colour.
  static TPictureInfo CreateShapeText(TypeCharShape AShape, const String& AText, TColor ASingleColor,
                                      const String& AHint, TypeSurface ASurface, TypePerimetre APerimetre,
                                      TVerticalAlignment AVAlign);
  static TPictureInfo CreateShapeTessFont(TypeCharShape AShape, const TypeInfoChar& AInfoChar, TColor ASingleColor,
                                          TypeSurface ASurface, TypePerimetre APerimetre, TVerticalAlignment AVAlign);

  const TypeInfoChar& GetInfoChar() const noexcept { return FInfoChar; }
  TypeCharShape GetShape() const noexcept { return FShape; }
  const String& GetText() const noexcept { return FText; }
  const String& GetHint() const noexcept { return FHint; }
  TypeSurface GetSurface() const noexcept { return FSurface; }
  TypePerimetre GetPerimetre() const noexcept { return FPerimetre; }
  TPictureKind GetKind() const noexcept { return FKind; }
  const TCtrlColors& GetColors() const noexcept { return FColors; }
  TVerticalAlignment GetVAlign() const noexcept { return FVAlign; }

 private:
  TypeInfoChar FInfoChar;
  TypeCharShape FShape{};
  String FText;  // the shape's text, or the resource name of a PNG picture
  String FHint;
  TypeSurface FSurface{};
  TypePerimetre FPerimetre{};
  TPictureKind FKind = pkEmpty;
  TCtrlColors FColors{};
  TVerticalAlignment FVAlign{};
};

struct TypeInfosCell {
  using TypeDrawCell = ::TypeDrawCell;
  using TypeFormatTel = ::TypeFormatTel;

  TypeInfosCell() = default;
  TypeInfosCell(const TypeInfosCell&) = default;
  TypeInfosCell(TypeInfosCell&&) noexcept = default;
  TypeInfosCell& operator=(const TypeInfosCell&) = default;
  // A column hands each cell's record this way (AInfos = TypeInfosCell::CreateStd(...)): the texts,
  // lists and picture that are empty on both sides are left as they are, most of them in a cell.
  TypeInfosCell& operator=(TypeInfosCell&& AAutre) noexcept;
  ~TypeInfosCell() = default;
  // The blank record again (as TypeInfosCell()), the room of its texts and lists kept: a reader
  // that hands one record to a column row after row clears it so.
  void Vider() noexcept;

  // The record CreateStd and CreateNombre give, written in place over this one (as
  // AInfos = TypeInfosCell::CreateStd(...)), the room of its texts and lists kept: a column that
  // describes its cells so makes no record and no copy of its text's room per cell, which the
  // type-ahead, reading a column row after row, feels most. The texts are not views of this record's.
  void DefinirStd(StringView ATexte, TAlignment ATxtAlign, StringView AHint);
  void DefinirNombre(double AValue, int32_t APrecision) noexcept;

  static TypeInfosCell DefaultInfoCell(const TRect& ARect);
  // The text taken over (a column's text made for the cell is moved in, not copied).
  static TypeInfosCell CreateStd(String ATexte, TAlignment ATxtAlign, const String& AHint);
  // Right-aligned and bold.
  static TypeInfosCell CreateNombre(double AValue, int32_t APrecision);
  // Centred.
  static TypeInfosCell CreateDate(TDateTime ADate, TypeDateTimeFormat AFormat);
  static TypeInfosCell CreateTime(TDateTime ATime);
  static TypeInfosCell CreateImage(const String& ANomRessource, TAlignment APicHAlign, const String& AHint,
                                   TVerticalAlignment APicVAlign, const String& ATexte, TAlignment ATxtHAlign);
  static TypeInfosCell CreateTessFontInfos(const TypeInfoChar& AInfoChar, TAlignment APicHAlign,
                                           TVerticalAlignment APicVAlign, const String& ATexte, TAlignment ATxtHAlign);
  static TypeInfosCell CreateTessFont(TypeCodeChar ACode, TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                      const String& ATexte, TAlignment ATxtHAlign);
  static TypeInfosCell CreateHtmlStd(const String& AHTML);
  static TypeInfosCell CreateHtmlCache(THtmlDocument* ADoc);
  // A number with a unit (AOrigin: the text it was read from, shown as it is).
  static TypeInfosCell CreateValTexte(double AValue, const String& ASuffix, const String& AOrigin, int32_t APrecision);
  static TypeInfosCell CreateTotal(const String& ATotal, TypeTotalStyle AStyle);
  static TypeInfosCell CreateCoche(TypeCocheSelec ACoche, bool AFille);
  static TypeInfosCell CreateTel(const String& AInd, const String& ATelNum, TypeFormatTel AFormat);
  static TypeInfosCell CreateMail(const String& AMail);
  static TypeInfosCell CreateLink(const String& ALink);
  static TypeInfosCell CreateDuree(double ADuree, IOutilDureeCP* AIOutilDuree);
  static TypeInfosCell CreateDureeAvecFormat(double ADuree, IOutilDureeCP* AIOutilDuree,
                                             TypeFormatDureeEnChaine AFormat);

  // Left, right or centred pictures after the alignment.
  void AddPicturesToCell(const std::vector<TPictureInfo>& APictures, TAlignment AHAlign);
  // Phone, mail and link cells keep the style their painter gives them.
  void SetFontStyle(TFontStyles AStyle);
  void SetTxtHAlign(TAlignment AAlign) noexcept { FTxtHAlign = AAlign; }
  // The cell's rectangle, as DefaultInfoCell gives it (after Vider, for a record handed again).
  void SetCellRect(const TRect& ARect) noexcept { FCellRect = ARect; }
  // The display text, kept once computed (per copy of the record).
  String ToString(const TFormatSettings& AReglages = FormatSettings()) const;
  // The same text written into ATexte (its room reused), without keeping it.
  void EcrireTexte(String& ATexte, const TFormatSettings& AReglages) const;
  // An HTML cell's source behind the HTML marker; ToString otherwise.
  String ToHint() const;

  TypeDrawCell GetDrawCell() const noexcept { return FDrawCell; }
  THtmlDocument* GetHtmlDoc() const noexcept { return FHtmlDoc; }
  TypeTotalStyle GetTotalStyle() const noexcept { return FTotalStyle; }
  const String& GetTexte() const noexcept { return FTexte; }
  const String& GetSuffix() const noexcept { return FSuffix; }
  const String& GetPrefix() const noexcept { return FPrefix; }
  const String& GetHint() const noexcept { return FHint; }
  const String& GetHintPng() const noexcept { return FHintPng; }
  const String& GetNomRes() const noexcept { return FNomRes; }
  double GetValue() const noexcept { return FValue; }
  TypeDateTimeFormat GetDateFormat() const noexcept { return FDateFormat; }
  int32_t GetPrecision() const noexcept { return FPrecision; }
  TAlignment GetTxtHAlign() const noexcept { return FTxtHAlign; }
  IOutilDureeCP* GetIOutilDuree() const noexcept { return FIOutilDuree.Get(); }
  bool GetAvecFormatDuree() const noexcept { return FAvecFormatDuree; }
  TypeFormatDureeEnChaine GetFormatDuree() const noexcept { return FFormatDuree; }
  const std::vector<TPictureInfo>& GetLeftPictures() const noexcept { return FLeftPictures; }
  const std::vector<TPictureInfo>& GetRightPictures() const noexcept { return FRightPictures; }
  const std::vector<TPictureInfo>& GetCenterPictures() const noexcept { return FCenterPictures; }
  bool GetCocheFille() const noexcept { return FCocheFille; }
  TypeCocheSelec GetTypeCoche() const noexcept { return FTypeCoche; }
  const TRect& GetCellRect() const noexcept { return FCellRect; }
  TFontStyles GetFontStyle() const noexcept { return FFontStyle; }
  TColor GetFontColor() const noexcept { return FFontColor; }
  TAlignment GetSinglePicHAlign() const noexcept { return FSinglePicHAlign; }
  const TPictureInfo& GetSinglePictureInfo() const noexcept { return FSinglePictureInfo; }
  TypeFormatTel GetFormatTel() const noexcept { return FFormatTel; }

 private:
  // What DefinirStd (but the text) and DefinirNombre write over the blank record (a new one needs no
  // clearing).
  void PoserStd(TAlignment ATxtAlign, StringView AHint);
  void PoserNombre(double AValue, int32_t APrecision) noexcept;

  TypeDrawCell FDrawCell = dwDefault;
  THtmlDocument* FHtmlDoc = nullptr;  // not owned
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  mutable String FToString;
  String FTexte;
  String FSuffix;
  String FPrefix;
  String FHint;
  String FHintPng;
  String FNomRes;
  double FValue = 0;
  TypeDateTimeFormat FDateFormat;
  int32_t FPrecision = 0;
  TAlignment FTxtHAlign = taLeftJustify;
  TRef<IOutilDureeCP> FIOutilDuree;
  bool FAvecFormatDuree = false;
  TypeFormatDureeEnChaine FFormatDuree = fdcHeuresMinutes;
  std::vector<TPictureInfo> FLeftPictures;
  std::vector<TPictureInfo> FRightPictures;
  std::vector<TPictureInfo> FCenterPictures;
  bool FCocheFille = false;
  TypeCocheSelec FTypeCoche = csPasDeCoche;
  TRect FCellRect;
  TFontStyles FFontStyle;
  TColor FFontColor = 0;
  TAlignment FSinglePicHAlign = taLeftJustify;
  TPictureInfo FSinglePictureInfo;
  TypeFormatTel FFormatTel = ftNone;

 public:
  bool Alterne = false;  // the row has the alternate background
};

// A comma, a full stop, a semicolon, or the locale's decimal or date separator.
bool EstSeparateurNombre(char16_t AChar, const TFormatSettings& AReglages);
// A cell typed from a text read with the locale given: number, number with a
// unit, date, time, else text; an empty text gives the empty default record.
// Never raises; touches no process-wide setting.
TypeInfosCell InfosCellDepuisTexte(const String& AText, const TFormatSettings& AReglages);

// The kinds the standard cell draws as their display text (ToString) and nothing else: text,
// number, date, time, duration, value with a unit, mail address and link.
bool EstGenreTexteSeul(TypeDrawCell AGenre) noexcept;
// The text a cell shows when a text is all it shows (one of those kinds, no picture): true and
// that text; false for a cell its painters draw otherwise. The cell painters and the copy of a
// list as text both read a cell's text here, so that they cannot disagree.
bool TexteSeulDeCellule(const TypeInfosCell& AInfos, String& ATexte);
