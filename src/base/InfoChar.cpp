/*
 * Holds the tables that describe superpositions and name colours, and builds, updates and compares
 * the TypeInfoChar values that refer to them. An enum value is used directly as a table index, and
 * a name lookup casts the index it finds back to the enum, so table order and enum order must
 * agree. The Create functions all start from CreateBasic and then set what differs. The Update
 * functions change a value in place and report whether anything changed. A superposition's colour
 * can come from the value itself or from its table row, and InfoCharAvecCouleur looks at both.
 */
#include "InfoChar.h"

#include <array>

namespace {

// Indexed by TypeTessFontSuperposition: a new row must go at the position of its enum value, since
// inserting one elsewhere shifts the description of those after it. Row 0 also serves as the
// fallback for values out of range. The names are what SuperpositionTessDepuisNom matches, so
// renaming one makes text holding the old name read as fsNone.
constexpr std::array<TypeDescriptionSuperposition, CNombreSuperpositions> CSuperpositions = {{
    {u"fsNone", 0, fcNone, fspAucunHalo},
    {u"fsCheckNone", 0xE98A, fcRed, fspAucunHalo},
    {u"fsCheckPartial", 0xF00C, fcGrayed, fspAucunHalo},
    {u"fsCheckAll", 0xF00C, fcGreen, fspAucunHalo},
    {u"fsDelete", 0xF00D, fcRed, fspDisque},
    {u"fsLock", 0xF023, fcNone, fspDisque},
    {u"fsUnlock", 0xF09C, fcNone, fspDisque},
    {u"fsAsterisk", 0xF069, fcNone, fspDisque},
    {u"fsQuestion", 0xF128, fcNone, fspRectangle},
    {u"fsExclamation", 0xF12A, fcNone, fspRectangle},
    {u"fsExclamationRond", 0xF06A, fcNone, fspDisque},
    {u"fsInformation", 0xE99C, fcNone, fspRectangle},
    {u"fsMail", 0xF1FA, fcNone, fspDisque},
    {u"fsPJ", 0xE974, fcNone, fspDisque},
    {u"fsIndividu", 0xF007, fcNone, fspDisque},
    {u"fsNet", 0xE9B8, fcNone, fspDisque},
    {u"fsPastille", 0xE9AC, fcNone, fspDisque},
    {u"fsNePasDeranger", 0xE9C2, fcNone, fspDisque},
    {u"fsCircle", 0xE9B7, fcNone, fspDisque},
    {u"fsAjouter", 0xF067, fcNone, fspDisque},
    {u"fsLien", 0xE9ED, fcNone, fspDisque},
    {u"fsEtoile", 0xF005, fcNone, fspDisque},
    {u"fsRepeat", 0xF01E, fcNone, fspDisque},
    {u"fsRefresh", 0xF021, fcNone, fspDisque},
    {u"fsResizeV", 0xF07D, fcNone, fspDisque},
    {u"fsResizeH", 0xF07E, fcNone, fspDisque},
    {u"fsArrowLeft", 0xF060, fcNone, fspDisque},
    {u"fsArrowRight", 0xF061, fcNone, fspDisque},
    {u"fsArrowUp", 0xF062, fcNone, fspDisque},
    {u"fsArrowDown", 0xF063, fcNone, fspDisque},
    {u"fsConfig", 0xE9F8, fcNone, fspDisque},
    {u"fsVS", 0xE916, fcRed, fspRectangle},
    {u"fsHeure", 0xF017, fcNone, fspDisque},
    {u"fsParam", 0xF013, fcNone, fspDisque},
    {u"fsAbsent", 0xE935, fcNone, fspDisque},
    {u"fsEntreprise", 0xE928, fcNone, fspRectangle},
    {u"fsReply", 0xF112, fcNone, fspDisque},
    {u"fsEditer", 0xF040, fcNone, fspRectangle},
    {u"fsLoupe", 0xF002, fcNone, fspDisque},
    {u"fsEleve", 0xE927, fcNone, fspDisque},
    {u"fsSablier", 0xE975, fcNone, fspDisque},
    {u"fsAlternance", 0xEA14, fcNone, fspRectangle},
    {u"fsPourCent", 0xEA0F, fcNone, fspDisque},
    {u"fsListe", 0xF03A, fcNone, fspRectangle},
    {u"fsCloche", 0xF0A2, fcNone, fspDisque},
    {u"fsLaurier", 0xEA08, fcNone, fspDisque},
    {u"fsPremierSecours", 0xF0FA, fcNone, fspRectangle},
    {u"fsSensInterdit", 0xE945, fcNone, fspDisque},
    {u"fsFicheTVide", 0xEA17, fcNone, fspRectangle},
    {u"fsFicheTPleine", 0xE9D0, fcNone, fspRectangle},
    {u"fsMegaphone", 0xF0A1, fcNone, fspDisque},
    {u"fsJeuExterieur", 0xF1E3, fcNone, fspDisque},
    {u"fsBulleVide", 0xEA1F, fcNone, fspDisque},
    {u"fsDeploye", 0xE96C, fcNone, fspDisque},
    {u"fsReploye", 0xE9AA, fcNone, fspDisque},
    {u"fsPartage", 0xE970, fcNone, fspDisque},
}};

// Indexed by TypeTessFontColor and searched by name in the other direction, so the order must
// follow the enum here too.
constexpr std::array<const char16_t*, 7> CNomsCouleurs = {u"fcNone",   u"fcRed",    u"fcGreen",    u"fcBlue",
                                                          u"fcOrange", u"fcGrayed", u"fcBaseColor"};

}  // namespace

const TypeDescriptionSuperposition& DescriptionSuperposition(TypeTessFontSuperposition ASuperposition) {
  size_t LIndex = static_cast<size_t>(ASuperposition);
  // A negative value becomes a huge size_t in the cast, so this one comparison covers both ends of
  // the range.
  return CSuperpositions[LIndex < CSuperpositions.size() ? LIndex : 0];
}

String NomSuperposition(TypeTessFontSuperposition ASuperposition) {
  return DescriptionSuperposition(ASuperposition).Nom;
}

String NomCouleurTess(TypeTessFontColor ACouleur) {
  size_t LIndex = static_cast<size_t>(ACouleur);
  // An unknown colour gives an empty text, whereas an unknown superposition gives the name in row
  // 0, "fsNone".
  return LIndex < CNomsCouleurs.size() ? CNomsCouleurs[LIndex] : u"";
}

// Linear search for the exact name: "fsLock" matches at index 5 and comes back as that enum value.
// An unknown name gives fsNone, which the caller cannot tell from the text "fsNone" itself.
TypeTessFontSuperposition SuperpositionTessDepuisNom(StringView ANom) {
  for (size_t i = 0; i < CSuperpositions.size(); ++i)
    if (ANom == CSuperpositions[i].Nom) return static_cast<TypeTessFontSuperposition>(i);
  return fsNone;
}

TypeTessFontColor CouleurTessDepuisNom(StringView ANom) {
  for (size_t i = 0; i < CNomsCouleurs.size(); ++i)
    if (ANom == CNomsCouleurs[i]) return static_cast<TypeTessFontColor>(i);
  // Same fallback as for superpositions: an unknown or empty name reads as no colour.
  return fcNone;
}

// Common base of the other Create functions. SuperposClr, FSupVAlign and both texts are not
// assigned here and keep the defaults of the type, so a caller that needs them sets them
// afterwards.
TypeInfoChar TypeInfoChar::CreateBasic(TypeCodeChar ACodeChar, TColor AColor, TypeTessFontState AState,
                                       TypeTessFontRatio ARatio) {
  TypeInfoChar LInfo;
  LInfo.FCodeChar = ACodeChar;
  LInfo.FontColor = AColor;
  LInfo.BkgColor = clNone;
  LInfo.PictoState = AState;
  LInfo.FSuperposition = fsNone;
  LInfo.FRatio = ARatio;
  return LInfo;
}

TypeInfoChar TypeInfoChar::CreateBaseString(StringView ATessString, TColor AColor, TypeTessFontState AState) {
  TypeInfoChar LInfo = CreateBasic(0, AColor, AState, rNormal);
  // A text made of the single character 0 counts as no text. FTessString then stays empty and the
  // code is 0, so CharsString gives that same one-character text back.
  if (!(ATessString.size() == 1 && ATessString[0] == 0)) LInfo.FTessString = ATessString;
  return LInfo;
}

TypeInfoChar TypeInfoChar::CreateFull(TypeCodeChar ACodeChar, TypeTessFontSuperposition ASuperposition,
                                      TVerticalAlignment ASupVAlign, TypeTessFontColor ASuperposColor,
                                      TypeTessFontState AState) {
  // The font colour is clNone here: the only colour the caller chooses is that of the
  // superposition.
  TypeInfoChar LInfo = CreateBasic(ACodeChar, clNone, AState, rNormal);
  LInfo.FSuperposition = ASuperposition;
  LInfo.SuperposClr = ASuperposColor;
  LInfo.FSupVAlign = ASupVAlign;
  return LInfo;
}

TypeInfoChar TypeInfoChar::CreateFullSupText(TypeCodeChar ACodeChar, StringView ASuperposText,
                                             TVerticalAlignment ASupVAlign, TypeTessFontColor ASuperposColor,
                                             TypeTessFontState AState) {
  TypeInfoChar LInfo = CreateBasic(ACodeChar, clNone, AState, rNormal);
  // FSuperposition stays fsNone from CreateBasic, so the value carries a text in place of a table
  // symbol.
  LInfo.FSuperpositionText = ASuperposText;
  LInfo.SuperposClr = ASuperposColor;
  LInfo.FSupVAlign = ASupVAlign;
  return LInfo;
}

TypeInfoChar TypeInfoChar::CreateBkg(TypeCodeChar ACodeChar, TColor ABkgColor) {
  TypeInfoChar LInfo = CreateBasic(ACodeChar, clNone, efsNormal, rNormal);
  LInfo.BkgColor = ABkgColor;
  return LInfo;
}

bool TypeInfoChar::UpdateSuperposition(TypeTessFontSuperposition ASuperposition, TypeTessFontColor ASuperposColor,
                                       TVerticalAlignment ASupVAlign) {
  // Passing fcNone means "keep the current colour", so it never counts as a change. With
  // SuperposClr at fcRed, a call with the same symbol and alignment and fcNone returns false; with
  // fcGreen it returns true and stores fcGreen. This function therefore cannot reset a colour to
  // fcNone.
  bool LChange = ASuperposition != FSuperposition || ASupVAlign != FSupVAlign ||
                 (ASuperposColor != fcNone && ASuperposColor != SuperposClr);
  if (LChange) {
    if (ASuperposColor != fcNone) SuperposClr = ASuperposColor;
    FSuperposition = ASuperposition;
    FSupVAlign = ASupVAlign;
  }
  return LChange;
}

// Same rules as UpdateSuperposition, applied to the text. FSuperposition is left as it was, so
// setting a text does not remove a symbol already there.
bool TypeInfoChar::UpdateSuperpositionText(StringView ASuperposText, TypeTessFontColor ASuperposColor,
                                           TVerticalAlignment ASupVAlign) {
  bool LChange = ASuperposText != FSuperpositionText || ASupVAlign != FSupVAlign ||
                 (ASuperposColor != fcNone && ASuperposColor != SuperposClr);
  if (LChange) {
    if (ASuperposColor != fcNone) SuperposClr = ASuperposColor;
    FSuperpositionText = ASuperposText;
    FSupVAlign = ASupVAlign;
  }
  return LChange;
}

// The text wins over the code when both are set. Without a text the result still has one
// character, even for code 0, so it is never empty.
String TypeInfoChar::CharsString() const { return FTessString.empty() ? String(1, FCodeChar) : FTessString; }

// BkgColor and FRatio take no part: two values that differ only in those compare equal.
bool operator==(const TypeInfoChar& A, const TypeInfoChar& B) {
  return A.FCodeChar == B.FCodeChar && A.FSuperposition == B.FSuperposition && A.FSupVAlign == B.FSupVAlign &&
         A.FSuperpositionText == B.FSuperpositionText && A.FTessString == B.FTessString && A.FontColor == B.FontColor &&
         A.SuperposClr == B.SuperposClr && A.PictoState == B.PictoState;
}

bool InfoCharAvecCouleur(const TypeInfoChar& AInfo) {
  TypeTessFontSuperposition S = AInfo.GetSuperposition();
  // The value's own colour is tested first, then the one in its table row: fsDelete is true
  // through its fcRed row even when SuperposClr is fcNone, while fsMail is then false. fsLock and
  // fsNePasDeranger have fcNone in the table and are accepted by name.
  return AInfo.SuperposClr != fcNone || DescriptionSuperposition(S).Couleur != fcNone || S == fsLock ||
         S == fsNePasDeranger;
}
