// The vocabulary of glyph-font pictograms: the character code, the overlays
// that can sit over a pictogram with their codes, default colours and backings,
// the overlay colours, the states and size ratios, and the descriptor
// `TypeInfoChar` that carries them together. Drawing them is the drawing library's (drawing/GlypheTessFont.h).
#pragma once

#include <cstdint>

#include "Chaine.h"
#include "TypesGraphiques.h"

// A glyph-font character; 0 for none. Codes strictly above U+E000 are pictograms.
using TypeCodeChar = char16_t;
inline constexpr TypeCodeChar CPremierCodeGlyphe = 0xE000;

enum class TypeTessFontColor : uint8_t { fcNone, fcRed, fcGreen, fcBlue, fcOrange, fcGrayed, fcBaseColor };
using enum TypeTessFontColor;
enum class TypeTessFontState : uint8_t { efsNormal, efsDisabled, efsDown };
using enum TypeTessFontState;
enum class TypeTessFontRatio : uint8_t { rGrand, rNormal, rMoyen, rPetit };
using enum TypeTessFontRatio;

enum class TypeTessFontSuperposition : uint8_t {
  fsNone,
  fsCheckNone,
  fsCheckPartial,
  fsCheckAll,
  fsDelete,
  fsLock,
  fsUnlock,
  fsAsterisk,
  fsQuestion,
  fsExclamation,
  fsExclamationRond,
  fsInformation,
  fsMail,
  fsPJ,
  fsIndividu,
  fsNet,
  fsPastille,
  fsNePasDeranger,
  fsCircle,
  fsAjouter,
  fsLien,
  fsEtoile,
  fsRepeat,
  fsRefresh,
  fsResizeV,
  fsResizeH,
  fsArrowLeft,
  fsArrowRight,
  fsArrowUp,
  fsArrowDown,
  fsConfig,
  fsVS,
  fsHeure,
  fsParam,
  fsAbsent,
  fsEntreprise,
  fsReply,
  fsEditer,
  fsLoupe,
  fsEleve,
  fsSablier,
  fsAlternance,
  fsPourCent,
  fsListe,
  fsCloche,
  fsLaurier,
  fsPremierSecours,
  fsSensInterdit,
  fsFicheTVide,
  fsFicheTPleine,
  fsMegaphone,
  fsJeuExterieur,
  fsBulleVide,
  fsDeploye,
  fsReploye,
  fsPartage
};
using enum TypeTessFontSuperposition;
inline constexpr int CNombreSuperpositions = 56;

// What is drawn behind an overlay glyph.
enum class TypeFondSuperposition : uint8_t { fspAucunHalo, fspRectangle, fspDisque };
using enum TypeFondSuperposition;

struct TypeDescriptionSuperposition {
  const char16_t* Nom;        // the value's name ("fsCheckAll")
  TypeCodeChar Code;          // the overlay glyph, 0 for fsNone
  TypeTessFontColor Couleur;  // the default colour, fcNone when none
  TypeFondSuperposition Fond;
};

// The overlay table, by value.
const TypeDescriptionSuperposition& DescriptionSuperposition(TypeTessFontSuperposition ASuperposition);
String NomSuperposition(TypeTessFontSuperposition ASuperposition);
String NomCouleurTess(TypeTessFontColor ACouleur);
// The value whose name is the text (exactly); fsNone / fcNone for any other text.
TypeTessFontSuperposition SuperpositionTessDepuisNom(StringView ANom);
TypeTessFontColor CouleurTessDepuisNom(StringView ANom);

// The descriptor of one pictogram.
struct TypeInfoChar {
 private:
  TypeCodeChar FCodeChar = 0;
  TypeTessFontSuperposition FSuperposition = fsNone;
  TVerticalAlignment FSupVAlign = taAlignTop;
  String FSuperpositionText;
  String FTessString;
  TypeTessFontRatio FRatio = rGrand;

 public:
  TColor FontColor = 0;  // clNone: the canvas's font colour
  TColor BkgColor = 0;   // clNone: no background
  TypeTessFontColor SuperposClr = fcNone;
  TypeTessFontState PictoState = efsNormal;
  String HintCommentaire;

  static TypeInfoChar CreateBasic(TypeCodeChar ACodeChar, TColor AColor, TypeTessFontState AState,
                                  TypeTessFontRatio ARatio);
  static TypeInfoChar CreateBaseString(StringView ATessString, TColor AColor, TypeTessFontState AState);
  static TypeInfoChar CreateFull(TypeCodeChar ACodeChar, TypeTessFontSuperposition ASuperposition,
                                 TVerticalAlignment ASupVAlign, TypeTessFontColor ASuperposColor,
                                 TypeTessFontState AState);
  static TypeInfoChar CreateFullSupText(TypeCodeChar ACodeChar, StringView ASuperposText, TVerticalAlignment ASupVAlign,
                                        TypeTessFontColor ASuperposColor, TypeTessFontState AState);
  // A code on a background colour (the rest as CreateBasic with clNone and rNormal).
  static TypeInfoChar CreateBkg(TypeCodeChar ACodeChar, TColor ABkgColor);
  static TypeInfoChar Empty() { return CreateBasic(0, clNone, efsNormal, rNormal); }

  bool UpdateSuperposition(TypeTessFontSuperposition ASuperposition, TypeTessFontColor ASuperposColor,
                           TVerticalAlignment ASupVAlign);
  bool UpdateSuperpositionText(StringView ASuperposText, TypeTessFontColor ASuperposColor,
                               TVerticalAlignment ASupVAlign);
  // Every field to its zero value (rGrand, colours 0, top …): not Initialized.
  void Reset() { *this = TypeInfoChar(); }
  bool Initialized() const { return FCodeChar != 0 || !FTessString.empty(); }
  String CharsString() const;

  TypeCodeChar GetCodeChar() const { return FCodeChar; }
  TypeTessFontSuperposition GetSuperposition() const { return FSuperposition; }
  TVerticalAlignment GetSupVAlign() const { return FSupVAlign; }
  const String& GetSuperpositionText() const { return FSuperpositionText; }
  const String& GetTessString() const { return FTessString; }
  TypeTessFontRatio GetRatio() const { return FRatio; }

  // Ratio, background colour and hint take no part.
  friend bool operator==(const TypeInfoChar& A, const TypeInfoChar& B);
};

// A colour is implied: an overlay colour is set, or the overlay has a default
// colour (check marks, delete, VS), or it is the lock or do-not-disturb overlay.
bool InfoCharAvecCouleur(const TypeInfoChar& AInfo);
