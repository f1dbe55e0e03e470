/*
 * Builds the record that describes one grid cell, and turns it into text or back. A maker or
 * Definir method sets the kind in FDrawCell together with the fields that kind uses; EcrireTexte
 * later switches on the kind and reads the same fields, so the two sides must agree. ToString
 * keeps its result in FToString, which then takes precedence over the fields until it is emptied.
 * In the other direction, InfosCellDepuisTexte tries a typed text as a number, a date, a time,
 * then a number followed by a suffix, and falls back to a plain text cell.
 */
#include "InfosCell.h"

#include <unicode/uchar.h>

#include <array>
#include <chrono>
#include <cmath>

#include "base/DocumentHtml.h"
#include "base/Format.h"
#include "base/LectureReel.h"
#include "base/TexteHtml.h"

// --- TPictureInfo

TPictureInfo TPictureInfo::CreatePng(const String& AResName, const String& AHint, TVerticalAlignment AVAlign) {
  TPictureInfo p;
  p.FKind = pkPng;
  p.FText = AResName;
  p.FHint = AHint;
  p.FVAlign = AVAlign;
  p.FInfoChar.Reset();
  return p;
}

// The hint is left as the default constructor makes it: this maker has no parameter for one,
// unlike CreatePng and CreateShapeText.
TPictureInfo TPictureInfo::CreateTessFont(const TypeInfoChar& AInfoChar, TVerticalAlignment AVAlign) {
  TPictureInfo p;
  p.FKind = pkTess;
  p.FInfoChar = AInfoChar;
  p.FVAlign = AVAlign;
  return p;
}

// FText holds the characters to show here, while in a pkPng picture the same field holds the
// resource name: read it only after checking the kind.
TPictureInfo TPictureInfo::CreateShapeText(TypeCharShape AShape, const String& AText, TColor ASingleColor,
                                           const String& AHint, TypeSurface ASurface, TypePerimetre APerimetre,
                                           TVerticalAlignment AVAlign) {
  TPictureInfo p;
  p.FKind = pkShapeTxt;
  p.FShape = AShape;
  p.FText = AText;
  p.FColors = TCtrlColors::CreateOne(ASingleColor);
  p.FHint = AHint;
  p.FSurface = ASurface;
  p.FPerimetre = APerimetre;
  p.FVAlign = AVAlign;
  return p;
}

TPictureInfo TPictureInfo::CreateShapeTessFont(TypeCharShape AShape, const TypeInfoChar& AInfoChar, TColor ASingleColor,
                                               TypeSurface ASurface, TypePerimetre APerimetre,
                                               TVerticalAlignment AVAlign) {
  TPictureInfo p;
  p.FKind = pkShapeTF;
  p.FShape = AShape;
  p.FInfoChar = AInfoChar;
  p.FColors = TCtrlColors::CreateOne(ASingleColor);
  p.FSurface = ASurface;
  p.FPerimetre = APerimetre;
  p.FVAlign = AVAlign;
  return p;
}

// --- TypeInfosCell

namespace {

// A text or a list moved only when either side holds something.
template <class T>
void DeplacerSiPlein(T& ADestination, T& ASource) noexcept {
  // The destination is tested too because an empty source must still empty a filled destination.
  // When both are empty the assignment would change nothing, so it is skipped.
  if (!ADestination.empty() || !ASource.empty()) ADestination = std::move(ASource);
}

}  // namespace

// Every member is moved and cleared below: one added to the record must be added there too.
static_assert(sizeof(TypeInfosCell) == 616, "a member of TypeInfosCell is missing from its move or Vider");

// Brings a used record back to its blank state so that DefinirStd and DefinirNombre can refill it
// in place. FToString has to be emptied with the rest, or EcrireTexte would go on giving the text
// of the former content.
void TypeInfosCell::Vider() noexcept {
  FDrawCell = dwDefault;
  FHtmlDoc = nullptr;
  FTotalStyle = tsDarkTotal;
  FToString.clear();
  FTexte.clear();
  FSuffix.clear();
  FPrefix.clear();
  FHint.clear();
  FHintPng.clear();
  FNomRes.clear();
  FValue = 0;
  FDateFormat = TypeDateTimeFormat();
  FPrecision = 0;
  FTxtHAlign = taLeftJustify;
  FIOutilDuree = nullptr;
  FAvecFormatDuree = false;
  FFormatDuree = fdcHeuresMinutes;
  FLeftPictures.clear();
  FRightPictures.clear();
  FCenterPictures.clear();
  FCocheFille = false;
  FTypeCoche = csPasDeCoche;
  FCellRect = TRect();
  FFontStyle = TFontStyles();
  FFontColor = 0;
  FSinglePicHAlign = taLeftJustify;
  if (FSinglePictureInfo.GetKind() != pkEmpty) FSinglePictureInfo = TPictureInfo();
  FFormatTel = ftNone;
  Alterne = false;
}

// Plain members are copied, while texts and lists are moved, so the source keeps its kind and
// numbers but may have lost its texts: clear or assign it before using it again. Both sides must
// be listed member by member, since a member left out would keep the destination's former value.
TypeInfosCell& TypeInfosCell::operator=(TypeInfosCell&& AAutre) noexcept {
  // Moving a string or a vector onto itself may lose its content, hence the early exit.
  if (this == &AAutre) return *this;
  FDrawCell = AAutre.FDrawCell;
  FHtmlDoc = AAutre.FHtmlDoc;
  FTotalStyle = AAutre.FTotalStyle;
  DeplacerSiPlein(FToString, AAutre.FToString);
  DeplacerSiPlein(FTexte, AAutre.FTexte);
  DeplacerSiPlein(FSuffix, AAutre.FSuffix);
  DeplacerSiPlein(FPrefix, AAutre.FPrefix);
  DeplacerSiPlein(FHint, AAutre.FHint);
  DeplacerSiPlein(FHintPng, AAutre.FHintPng);
  DeplacerSiPlein(FNomRes, AAutre.FNomRes);
  FValue = AAutre.FValue;
  FDateFormat = AAutre.FDateFormat;
  FPrecision = AAutre.FPrecision;
  FTxtHAlign = AAutre.FTxtHAlign;
  if (FIOutilDuree || AAutre.FIOutilDuree) FIOutilDuree = std::move(AAutre.FIOutilDuree);
  FAvecFormatDuree = AAutre.FAvecFormatDuree;
  FFormatDuree = AAutre.FFormatDuree;
  DeplacerSiPlein(FLeftPictures, AAutre.FLeftPictures);
  DeplacerSiPlein(FRightPictures, AAutre.FRightPictures);
  DeplacerSiPlein(FCenterPictures, AAutre.FCenterPictures);
  FCocheFille = AAutre.FCocheFille;
  FTypeCoche = AAutre.FTypeCoche;
  FCellRect = AAutre.FCellRect;
  FFontStyle = AAutre.FFontStyle;
  FFontColor = AAutre.FFontColor;
  FSinglePicHAlign = AAutre.FSinglePicHAlign;
  // A picture of no kind is the blank one: only the makers of a kind fill one.
  if (FSinglePictureInfo.GetKind() != pkEmpty || AAutre.FSinglePictureInfo.GetKind() != pkEmpty)
    FSinglePictureInfo = std::move(AAutre.FSinglePictureInfo);
  FFormatTel = AAutre.FFormatTel;
  Alterne = AAutre.Alterne;
  return *this;
}

TypeInfosCell TypeInfosCell::DefaultInfoCell(const TRect& ARect) {
  TypeInfosCell c;
  c.FCellRect = ARect;
  return c;
}

// Reuses this record instead of making a new one. ATexte and AHint must not view this cell's own
// strings, because Vider empties those before they are read.
void TypeInfosCell::DefinirStd(StringView ATexte, TAlignment ATxtAlign, StringView AHint) {
  Vider();
  FTexte.assign(ATexte);
  PoserStd(ATxtAlign, AHint);
}

// Vider comes first because PoserNombre sets only the fields a number needs; a suffix, pictures or
// a cached text would otherwise remain from the former content.
void TypeInfosCell::DefinirNombre(double AValue, int32_t APrecision) noexcept {
  Vider();
  PoserNombre(AValue, APrecision);
}

// Shared by CreateStd and DefinirStd. It expects a blank record whose FTexte is set by the caller,
// and clears nothing itself.
void TypeInfosCell::PoserStd(TAlignment ATxtAlign, StringView AHint) {
  FDrawCell = dwTexte;
  FHint.assign(AHint);
  FTxtHAlign = ATxtAlign;
  FFontColor = clBlack;
}

// Sets the bold style itself, so another style must be asked for with SetFontStyle afterwards.
void TypeInfosCell::PoserNombre(double AValue, int32_t APrecision) noexcept {
  FDrawCell = dwNombre;
  FValue = AValue;
  FPrecision = APrecision;
  FTxtHAlign = taRightJustify;
  FFontColor = clBlack;
  FFontStyle = TFontStyles{fsBold};
}

// The text is taken by value and moved in, which spares a copy when the caller passes a temporary.
TypeInfosCell TypeInfosCell::CreateStd(String ATexte, TAlignment ATxtAlign, const String& AHint) {
  TypeInfosCell c;
  c.FTexte = std::move(ATexte);
  c.PoserStd(ATxtAlign, AHint);
  return c;
}

TypeInfosCell TypeInfosCell::CreateNombre(double AValue, int32_t APrecision) {
  TypeInfosCell c;
  c.PoserNombre(AValue, APrecision);
  return c;
}

// FValue carries the date as a count of days, the unit JoursDepuisOrigine produces; FDateFormat is
// read only when EcrireTexte makes the text.
TypeInfosCell TypeInfosCell::CreateDate(TDateTime ADate, TypeDateTimeFormat AFormat) {
  TypeInfosCell c;
  c.FDrawCell = dwDate;
  c.FValue = ADate;
  c.FDateFormat = AFormat;
  c.FTxtHAlign = taCenter;
  c.FFontColor = clBlack;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTime(TDateTime ATime) {
  TypeInfosCell c;
  c.FDrawCell = dwTime;
  c.FValue = ATime;
  c.FTxtHAlign = taRightJustify;
  c.FFontColor = clBlack;
  return c;
}

// The resource name and the hint are each stored twice, in the cell (FNomRes, FHintPng) and in its
// picture. A change to one copy must be made to the other. FHint stays empty.
TypeInfosCell TypeInfosCell::CreateImage(const String& ANomRessource, TAlignment APicHAlign, const String& AHint,
                                         TVerticalAlignment APicVAlign, const String& ATexte, TAlignment ATxtHAlign) {
  TypeInfosCell c;
  c.FDrawCell = dwImage;
  c.FTexte = ATexte;
  c.FNomRes = ANomRessource;
  c.FSinglePictureInfo = TPictureInfo::CreatePng(ANomRessource, AHint, APicVAlign);
  c.FSinglePicHAlign = APicHAlign;
  c.FTxtHAlign = ATxtHAlign;
  c.FFontColor = clBlack;
  c.FHintPng = AHint;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTessFontInfos(const TypeInfoChar& AInfoChar, TAlignment APicHAlign,
                                                 TVerticalAlignment APicVAlign, const String& ATexte,
                                                 TAlignment ATxtHAlign) {
  TypeInfosCell c;
  c.FDrawCell = dwTessFont;
  c.FTexte = ATexte;
  c.FSinglePictureInfo = TPictureInfo::CreateTessFont(AInfoChar, APicVAlign);
  c.FSinglePicHAlign = APicHAlign;
  c.FTxtHAlign = ATxtHAlign;
  c.FFontColor = clBlack;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTessFont(TypeCodeChar ACode, TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                            const String& ATexte, TAlignment ATxtHAlign) {
  return CreateTessFontInfos(TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal), APicHAlign, APicVAlign,
                             ATexte, ATxtHAlign);
}

TypeInfosCell TypeInfosCell::CreateHtmlStd(const String& AHTML) {
  TypeInfosCell c;
  c.FDrawCell = dwHtml;
  c.FTexte = AHTML;
  return c;
}

// Shares the kind dwHtml with CreateHtmlStd but leaves FTexte empty; ToHint tells the two apart by
// testing FHtmlDoc first.
TypeInfosCell TypeInfosCell::CreateHtmlCache(THtmlDocument* ADoc) {
  TypeInfosCell c;
  c.FDrawCell = dwHtml;
  c.FHtmlDoc = ADoc;
  return c;
}

// Starts from a number cell to get its value, precision, alignment and bold style, then changes
// the kind. A non-empty AOrigin is what EcrireTexte gives back, unchanged; the value, precision
// and suffix make the text only when it is empty.
TypeInfosCell TypeInfosCell::CreateValTexte(double AValue, const String& ASuffix, const String& AOrigin,
                                            int32_t APrecision) {
  TypeInfosCell c = CreateNombre(AValue, APrecision);
  c.FDrawCell = dwValTexte;
  c.FSuffix = ASuffix;
  c.FTexte = AOrigin;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTotal(const String& ATotal, TypeTotalStyle AStyle) {
  TypeInfosCell c;
  c.FDrawCell = dwTotal;
  c.FTexte = ATotal;
  c.FTotalStyle = AStyle;
  return c;
}

TypeInfosCell TypeInfosCell::CreateCoche(TypeCocheSelec ACoche, bool AFille) {
  TypeInfosCell c;
  c.FDrawCell = dwCoche;
  c.FTypeCoche = ACoche;
  c.FCocheFille = AFille;
  return c;
}

TypeInfosCell TypeInfosCell::CreateTel(const String& AInd, const String& ATelNum, TypeFormatTel AFormat) {
  TypeInfosCell c;
  c.FDrawCell = dwTel;
  c.FPrefix = AInd;
  c.FTexte = ATelNum;
  c.FFormatTel = AFormat;
  return c;
}

TypeInfosCell TypeInfosCell::CreateMail(const String& AMail) {
  TypeInfosCell c;
  c.FDrawCell = dwMail;
  c.FTexte = AMail;
  return c;
}

TypeInfosCell TypeInfosCell::CreateLink(const String& ALink) {
  TypeInfosCell c;
  c.FDrawCell = dwLink;
  c.FTexte = ALink;
  return c;
}

// Without a helper object, EcrireTexte writes the duration itself as hours and minutes, taking
// ADuree in days.
TypeInfosCell TypeInfosCell::CreateDuree(double ADuree, IOutilDureeCP* AIOutilDuree) {
  TypeInfosCell c;
  c.FDrawCell = dwDuree;
  c.FValue = ADuree;
  c.FIOutilDuree = TRef(AIOutilDuree);
  c.FAvecFormatDuree = false;
  return c;
}

// FAvecFormatDuree must be set along with the format: EcrireTexte ignores FFormatDuree while the
// flag is false.
TypeInfosCell TypeInfosCell::CreateDureeAvecFormat(double ADuree, IOutilDureeCP* AIOutilDuree,
                                                   TypeFormatDureeEnChaine AFormat) {
  TypeInfosCell c = CreateDuree(ADuree, AIOutilDuree);
  c.FAvecFormatDuree = true;
  c.FFormatDuree = AFormat;
  return c;
}

// Any alignment other than left or right goes to the centre list. Pictures are added after those
// already there, and APictures must not be the destination list itself, since vector::insert does
// not allow a range taken from its own vector.
void TypeInfosCell::AddPicturesToCell(const std::vector<TPictureInfo>& APictures, TAlignment AHAlign) {
  std::vector<TPictureInfo>& d = AHAlign == taLeftJustify    ? FLeftPictures
                                 : AHAlign == taRightJustify ? FRightPictures
                                                             : FCenterPictures;
  d.insert(d.end(), APictures.begin(), APictures.end());
}

// Telephone, mail and link cells silently keep their style. The test reads the current kind, so
// call this after the cell has been given its content.
void TypeInfosCell::SetFontStyle(TFontStyles AStyle) {
  if (FDrawCell == dwTel || FDrawCell == dwMail || FDrawCell == dwLink) return;
  FFontStyle = AStyle;
}

namespace {

// The value with that many decimals, locale separator, no thousands separator.
String TexteNombre(double AValeur, int32_t APrecision, const TFormatSettings& AReglages) {
  // The formats of the usual precisions are made once.
  static const std::array<String, 16> LFormats = [] {
    // "%%" yields a literal percent sign, so the entry for i = 2 is "%.2f". A local static is
    // initialized once, even with several threads calling.
    std::array<String, 16> f;
    for (size_t i = 0; i < f.size(); ++i) f[i] = Format(u"%%.%df", static_cast<int32_t>(i));
    return f;
  }();
  // Precisions 0 to 15 come from the table; for others the format is built on each call.
  if (APrecision >= 0 && APrecision < static_cast<int32_t>(LFormats.size()))
    return Format(LFormats[size_t(APrecision)], {AValeur}, AReglages);
  return Format(Format(u"%%.%df", APrecision), {AValeur}, AReglages);
}

}  // namespace

// Although const, this fills FToString on the first call, and later calls return that text
// whatever settings they pass. An empty result is not told apart from one not yet made, so it is
// worked out again each time.
String TypeInfosCell::ToString(const TFormatSettings& AReglages) const {
  if (FToString.empty()) EcrireTexte(FToString, AReglages);
  return FToString;
}

// Writes into the caller's string, which lets a buffer be reused from cell to cell, and leaves the
// cache unfilled. ToString passes FToString itself as ATexte; this works because it does so only
// when that string is empty, so the early exit is not taken.
void TypeInfosCell::EcrireTexte(String& ATexte, const TFormatSettings& AReglages) const {
  if (!FToString.empty()) {
    ATexte.assign(FToString);
    return;
  }
  String& r = ATexte;
  switch (FDrawCell) {
    case dwTexte:
    case dwMail:
    case dwLink:
      r.assign(FTexte);
      break;
    case dwNombre:
      r = TexteNombre(FValue, FPrecision, AReglages);
      break;
    case dwDate:
      r = DateEnChaineSelonOptions(FValue, FDateFormat);
      break;
    case dwTime:
      r = HeureMinuteEnChaine(FValue);
      break;
    case dwDuree:
      if (FIOutilDuree) {
        // The helper chooses its own format unless the cell was made by CreateDureeAvecFormat.
        r = FAvecFormatDuree ? FIOutilDuree->DureeEnChaineAvecFormat(FValue, FFormatDuree)
                             : FIOutilDuree->DureeEnChaineSelonFormat(FValue);
      } else {
        // Whole minutes of a value in days (a hair of tolerance against the binary fraction).
        const int64_t LMinutes = static_cast<int64_t>(std::trunc(FValue * 1440.0 + (FValue >= 0 ? 1e-9 : -1e-9)));
        // 0.3125 days gives 450 minutes, so 450 / 60 = 7 and 450 % 60 = 30, written 07:30 with the
        // time separator ":". In C++ the remainder of a negative number is negative, and llabs
        // keeps a second minus sign out of the minutes.
        r = Format(u"%.2d%s%.2d", static_cast<long long>(LMinutes / 60), AReglages.TimeSeparator,
                   static_cast<long long>(std::llabs(LMinutes % 60)));
      }
      break;
    case dwValTexte:
      // With an empty FTexte, the value 2.5, precision 1 and suffix "kg" give "2.5 kg" when the
      // decimal separator is a point.
      r = !FTexte.empty() ? FTexte
                          : TexteNombre(FValue, FPrecision, AReglages) + (FSuffix.empty() ? String() : u" " + FSuffix);
      break;
    case dwTel:
      r = Format(u"(%s) %s", FPrefix, FTexte);
      break;
    default:
      // Kinds without a text form must still empty the string, as the caller's buffer may hold the
      // text of another cell.
      r.clear();
      break;
  }
}

// Each kind is listed and there is no default label, so a compiler that checks switches over
// enumerations can report a kind added later. dwTel answers false even though EcrireTexte has a
// text for it.
bool EstGenreTexteSeul(TypeDrawCell AGenre) noexcept {
  switch (AGenre) {
    case dwTexte:
    case dwNombre:
    case dwDate:
    case dwTime:
    case dwDuree:
    case dwValTexte:
    case dwMail:
    case dwLink:
      return true;
    case dwDefault:
    case dwTotal:
    case dwImage:
    case dwTessFont:
    case dwHtml:
    case dwCoche:
    case dwPicsCombi:
    case dwTel:
      return false;
  }
  return false;
}

// Gives the text only when the text is the whole content: one picture in any of the three lists is
// enough to refuse. ATexte is left untouched when the answer is false.
bool TexteSeulDeCellule(const TypeInfosCell& AInfos, String& ATexte) {
  if (!EstGenreTexteSeul(AInfos.GetDrawCell()) || !AInfos.GetLeftPictures().empty() ||
      !AInfos.GetRightPictures().empty() || !AInfos.GetCenterPictures().empty())
    return false;
  AInfos.EcrireTexte(ATexte, FormatSettings());
  return true;
}

String TypeInfosCell::ToHint() const {
  // An HTML cell is handled apart because EcrireTexte has no case for that kind and would give an
  // empty text.
  if (FDrawCell != dwHtml) return ToString();
  return AjouterMarqueurHtml(FHtmlDoc ? SourceDocumentHtml(FHtmlDoc) : FTexte, 0);
}

// --- Text to typed cell

namespace {

// Accepts the decimal digits of any script, whereas LireEntierCourt takes only 0 to 9.
bool EstChiffre(char16_t c) { return u_isdigit(c) != 0; }

// The decimal separator is a parameter because InfosCellDepuisTexte also tries a character found
// in the text itself.
bool LireReel(StringView ATexte, char16_t ADecimal, double& AValeur) {
  return duree_detail::TryTexteEnReel(ATexte, ADecimal, AValeur);
}

// Days since 1899-12-30 of a civil date (proleptic Gregorian).
double JoursDepuisOrigine(int32_t AAnnee, int32_t AMois, int32_t AJour) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306 and doe = 135080; 4 *
  // 146097 + 135080 - 719468 = 0, and the result is 25569.
  const int64_t y = AAnnee - (AMois <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative year is shifted by 399 first to round the era
  // down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (AMois + (AMois > 2 ? -3 : 9)) + 2) / 5 + AJour - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t LJoursUnix = era * 146097 + doe - 719468;
  return double(LJoursUnix + 25569);
}

bool LireEntierCourt(StringView ATexte, int32_t& AValeur) {
  // Four digits at most keep the value within 0 to 9999, so the sum below cannot overflow. Signs
  // and spaces are refused, and AValeur may be partly written when the answer is false.
  if (ATexte.empty() || ATexte.size() > 4) return false;
  AValeur = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    AValeur = AValeur * 10 + (c - u'0');
  }
  return true;
}

// A date after the short date format's order (day, month, year), with the
// locale's date separator; a missing year is this year, a two-digit year falls
// in the fifty years either side of now.
bool LireDate(const String& ATexte, const TFormatSettings& AReglages, double& AValeur) {
  const String LTexte = Trim(ATexte);
  TStringDynArray LParties = DecouperChaine(LTexte, String(1, AReglages.DateSeparator));
  if (LParties.size() < 2 || LParties.size() > 3) return false;
  // The order of the fields in the short date format.
  String LOrdre;
  // Only the first appearance of each letter counts, in either case: "dd/MM/yyyy" gives "dMy" and
  // "M/d/yyyy" gives "Mdy".
  for (char16_t c : AReglages.ShortDateFormat) {
    char16_t m = c == u'D' ? u'd' : c == u'm' ? u'M' : c == u'Y' ? u'y' : c;
    if ((m == u'd' || m == u'M' || m == u'y') && LOrdre.find(m) == String::npos) LOrdre += m;
  }
  // A format lacking one of the three letters falls back to day, month, year. This also guarantees
  // that the next line finds a "y" to remove.
  if (LOrdre.size() != 3) LOrdre = u"dMy";
  if (LParties.size() == 2) LOrdre.erase(LOrdre.find(u'y'), 1);
  int32_t LJour = 0, LMois = 0, LAnnee = -1;
  for (size_t i = 0; i < LParties.size(); ++i) {
    int32_t v;
    if (!LireEntierCourt(LParties[i], v)) return false;
    switch (LOrdre[i]) {
      case u'd':
        LJour = v;
        break;
      case u'M':
        LMois = v;
        break;
      default:
        // A year of one or two digits is stored below -99 to mark it for completion: "5" becomes
        // -105 and "0" becomes -100. This keeps it apart from -1, no year given, and from a year
        // written in full such as "2005".
        LAnnee = LParties[i].size() <= 2 ? -100 - v : v;
    }
  }
  // system_clock counts in UTC, so the current year changes at midnight UTC rather than local
  // midnight.
  const int32_t LAnneeCourante = static_cast<int32_t>(
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())).year());
  if (LAnnee == -1) {
    LAnnee = LAnneeCourante;
  } else if (LAnnee <= -100) {
    const int32_t yy = -100 - LAnnee;
    // The short year is first put in the current century, then moved by 100 if it falls outside
    // the window. If the current year were 2030, 85 would give 2085, above 2080, hence 1985, while
    // 80 would stay 2080; in 2060, 05 would give 2005 and then 2105.
    LAnnee = LAnneeCourante / 100 * 100 + yy;
    if (LAnnee > LAnneeCourante + 50) LAnnee -= 100;
    if (LAnnee <= LAnneeCourante - 50) LAnnee += 100;
  }
  static const int32_t CJours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (LAnnee < 1 || LAnnee > 9999 || LMois < 1 || LMois > 12 || LJour < 1) return false;
  const bool LBissextile = (LAnnee % 4 == 0 && LAnnee % 100 != 0) || LAnnee % 400 == 0;
  // The month has been checked just above, which keeps the index into CJours within 0 to 11.
  if (LJour > CJours[LMois - 1] + (LMois == 2 && LBissextile ? 1 : 0)) return false;
  AValeur = JoursDepuisOrigine(LAnnee, LMois, LJour);
  return true;
}

// A time of day "h:mm" or "h:mm:ss" with the locale's time separator.
bool LireHeure(const String& ATexte, const TFormatSettings& AReglages, double& AValeur) {
  TStringDynArray LParties = DecouperChaine(Trim(ATexte), String(1, AReglages.TimeSeparator));
  if (LParties.size() < 2 || LParties.size() > 3) return false;
  // Seconds that are not given stay at 0.
  int32_t v[3] = {0, 0, 0};
  for (size_t i = 0; i < LParties.size(); ++i)
    if (!LireEntierCourt(LParties[i], v[i])) return false;
  if (v[0] > 23 || v[1] > 59 || v[2] > 59) return false;
  // The result is a fraction of a day: "7:30" gives 27000 / 86400 = 0.3125. The checks above keep
  // it below 1.
  AValeur = (v[0] * 3600.0 + v[1] * 60.0 + v[2]) / 86400.0;
  return true;
}

}  // namespace

// Tells a number whose typing stops at a separator from a number followed by a unit, when
// InfosCellDepuisTexte meets a single character after the digits.
bool EstSeparateurNombre(char16_t AChar, const TFormatSettings& AReglages) {
  return AChar == u',' || AChar == u'.' || AChar == u';' || AChar == AReglages.DecimalSeparator ||
         AChar == AReglages.DateSeparator;
}

TypeInfosCell InfosCellDepuisTexte(const String& AText, const TFormatSettings& AReglages) {
  if (AText.empty()) return TypeInfosCell();
  TypeInfosCell r = TypeInfosCell::CreateStd(AText, taLeftJustify, String());
  const char16_t c0 = AText[0];
  // A text starting with anything but a digit or a minus sign, such as ".5" or "+5", stays a text.
  // From here on r is the answer whenever no reading succeeds.
  if (!EstChiffre(c0) && c0 != u'-') return r;
  double v;
  if (LireReel(AText, AReglages.DecimalSeparator, v)) {
    int32_t LPrecision = 0;
    double LEntier;
    // The precision follows the typed decimals only when the value has a fraction: "12.50" keeps 2
    // (5 characters, separator at index 2), but "12.00" gets 0 and is shown as "12".
    if (std::modf(v, &LEntier) != 0) {
      const size_t p = AText.find(AReglages.DecimalSeparator);
      LPrecision = p == String::npos ? 2 : int32_t(AText.size() - (p + 1));
    }
    return TypeInfosCell::CreateNombre(v, LPrecision);
  }
  // The order decides ambiguous texts: one that reads as a number never reaches the date, and one
  // that reads as a date never reaches the time.
  if (LireDate(AText, AReglages, v)) return TypeInfosCell::CreateDate(v, TypeDateTimeFormat{dfAnnee4Digits});
  if (LireHeure(AText, AReglages, v)) return TypeInfosCell::CreateTime(v);
  // Positions from 1: F the first character after the first that is not a digit, S the second (else the length).
  const int32_t n = int32_t(AText.size());
  int32_t F = 0, S = n;
  // Starts at the second character, the first being a digit or a minus sign already. For "12,5", F
  // becomes 3 and S stays at the length, 4.
  for (int32_t i = 2; i <= n; ++i) {
    if (EstChiffre(AText[size_t(i - 1)])) continue;
    if (F == 0) {
      F = i;
    } else {
      S = i;
      break;
    }
  }
  if (F == 0) return r;
  // The only such character is the last one: "12%" becomes the value 12 with the suffix "%" and
  // its original text, while "12," becomes the plain number 12.
  if (F == n) {
    if (!LireReel(StringView(AText).substr(0, size_t(F - 1)), AReglages.DecimalSeparator, v)) return r;
    const char16_t LCar = AText[size_t(F - 1)];
    if (EstSeparateurNombre(LCar, AReglages)) return TypeInfosCell::CreateNombre(v, 0);
    return TypeInfosCell::CreateValTexte(v, String(1, LCar), AText, 0);
  }
  // The character at F as the decimal separator, for this parse only.
  if (!LireReel(StringView(AText).substr(0, size_t(S)), AText[size_t(F - 1)], v)) return r;
  // With digits alone after the separator, S - F counts them: in "12,5" that is 4 - 3 = 1 decimal.
  if (S == n) return TypeInfosCell::CreateNombre(v, S - F);
  return TypeInfosCell::CreateValTexte(v, Trim(StringView(AText).substr(size_t(S))), AText, S - F);
}
