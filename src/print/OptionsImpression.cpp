/*
 * Holds the print settings of targets, reports and printables, and converts them to and from a
 * tree of named properties. Each LireProps starts from the values already in the object and
 * replaces those whose key is present, while EcrireProps writes the same keys and creates nested
 * sets before filling them. Derived target classes call their base first in LireProps, EcrireProps
 * and Assign. Margins and document sizes are converted to pixels or millimetres on request, using
 * the current or a printer converter.
 */
#include "OptionsImpression.h"

#include <cmath>

#include "base/Hexa.h"
#include "serialization/Proprietes.h"
#include "system/ChiffrementOrvik.h"

namespace {
// Reads a key of the expected type when present (the tree raises on another type).
template <class T>
void LireCle(const TProprietes& P, StringView ACle, T& AChamp) {
  // An absent key leaves AChamp unchanged, which is how constructor defaults survive a tree that
  // lacks the key. The accessor is chosen at compile time from the field's type, and types not
  // listed go through an integer and a cast.
  TypeValeurProp v;
  if (!P.Chercher(ACle, v)) return;
  if constexpr (std::is_same_v<T, bool>)
    AChamp = v.VersBoolean();
  else if constexpr (std::is_same_v<T, String>)
    AChamp = v.VersString();
  else if constexpr (std::is_same_v<T, double>)
    AChamp = v.VersDouble();
  else if constexpr (std::is_same_v<T, uint32_t>)
    AChamp = v.VersCardinal();
  else
    AChamp = static_cast<T>(v.VersInteger());
}
// An integer key into a one-byte field, without range check.
template <class E>
void LireCleOctet(const TProprietes& P, StringView ACle, E& AChamp) {
  // The low byte alone is kept: a stored 258 is read as 2, and the result need not be one of the
  // enumeration's values.
  TypeValeurProp v;
  if (P.Chercher(ACle, v)) AChamp = static_cast<E>(static_cast<uint8_t>(v.VersInteger()));
}
// The nested set of a key, nil when absent.
const TProprietes* SousEnsemble(const TProprietes& P, StringView ACle) {
  // The returned set is borrowed from the tree: callers read it at once and do not free it.
  TypeValeurProp v;
  if (!P.Chercher(ACle, v)) return nullptr;
  return v.VersProprietes();
}
// Call this for a parent before writing keys below it, as EcrireProps does with "Page", then
// "Page.Entete".
void AjouterSousEnsemble(TProprietes& P, StringView ACle) {
  P.Ajouter(ACle, TypeValeurProp::DepuisProprietes(new TProprietes));
}
// The key must already hold a set, added by AjouterSousEnsemble just before: the search result is
// not tested and the pointer is dereferenced.
TProprietes& SousEnsembleEcrit(TProprietes& P, StringView ACle) {
  TypeValeurProp v;
  P.Chercher(ACle, v);
  return *v.VersProprietes();
}
void EcrireBool(TProprietes& P, StringView ACle, bool AValeur) {
  P.Ajouter(ACle, TypeValeurProp::DepuisBoolean(AValeur));
}
void EcrireEntier(TProprietes& P, StringView ACle, int32_t AValeur) {
  P.Ajouter(ACle, TypeValeurProp::DepuisInteger(AValeur));
}

// Lets each Assign take a base reference and still reach its own fields. A source that is not a T,
// or derived from it, raises EInvalidCast instead of being read as the wrong type.
template <class T>
const T& SourceDe(const TOptionsCible& ASource) {
  const auto* LSource = dynamic_cast<const T*>(&ASource);
  if (LSource == nullptr) throw EInvalidCast(u"Transtypage de classe invalide"_s);
  return *LSource;
}

// Millimetres of the three paper formats.
TSize FormatEnMillimetres(TypeFormatDocument AFormat) {
  // Sizes are in portrait, width first. The custom format falls to the default, so callers handle
  // impPersonnalise before asking.
  switch (AFormat) {
    case impA5:
      return {148, 210};
    case impA4:
      return {210, 297};
    case impA3:
      return {297, 420};
    default:
      return {0, 0};
  }
}
}  // namespace

// Splits on CR, LF or the pair. For example "a", CRLF, LF, "b" gives three lines: "a", an empty
// one and "b".
std::vector<String> LignesDeTexte(StringView ATexte) {
  std::vector<String> LLignes;
  size_t LDebut = 0;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'\r' && ATexte[i] != u'\n') continue;
    LLignes.emplace_back(ATexte.substr(LDebut, i - LDebut));
    // Skips the LF of a CRLF pair, which would otherwise count as a second break and add an empty
    // line.
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    LDebut = i + 1;
  }
  // Text after the last break is a line only when it is not empty, so a final break adds nothing.
  // This makes the function the inverse of TexteDeLignes.
  if (LDebut < ATexte.size()) LLignes.emplace_back(ATexte.substr(LDebut));
  return LLignes;
}

// Every line gets a CRLF, the last included, so a trailing empty line survives the round trip
// through LignesDeTexte. A line that itself contains a break comes back as several.
String TexteDeLignes(const std::vector<String>& ALignes) {
  String LTexte;
  for (const String& LLigne : ALignes) {
    LTexte += LLigne;
    LTexte += u"\r\n";
  }
  return LTexte;
}

// ---------------------------------------------------------------- fonts and margins

int32_t TPoliceImpression::TailleSouhaiteeEnPixels(int32_t ADelta) const {
  // ADelta is added before the conversion, so it is in the unit of TailleSouhaitee, not in pixels.
  // The result depends on the converter current at the time of the call and should not be kept
  // across a change of converter.
  return ConvertisseurCourant().PicasEnPixelsY(TailleSouhaitee + ADelta);
}

int32_t TPoliceImpression::TailleMinEnPixels() const { return ConvertisseurCourant().PicasEnPixelsY(TailleMin); }

void TPoliceImpression::LireProps(const TProprietes& AProprietes) {
  LireCle(AProprietes, u"TailleSouhaitee", TailleSouhaitee);
  LireCle(AProprietes, u"TailleMin", TailleMin);
  LireCle(AProprietes, u"Nom", Nom);
}

void TPoliceImpression::EcrireProps(TProprietes& AProprietes) const {
  EcrireEntier(AProprietes, u"TailleSouhaitee", TailleSouhaitee);
  EcrireEntier(AProprietes, u"TailleMin", TailleMin);
  AProprietes.Ajouter(u"Nom", TypeValeurProp::DepuisString(Nom));
}

// The index is 0 for left, 1 for top, 2 for right and 3 for bottom. Even indices therefore use the
// horizontal resolution and odd ones the vertical, which can differ on a printer.
int32_t TMargesBase::EnPixels(int i) const {
  const bool LHorizontal = i == 0 || i == 2;
  const TConvertisseurUnitesImp& C = ConvertisseurCourant();
  switch (Unite) {
    case impCentimetre:
      return LHorizontal ? C.CentimetresEnPixelsX(FVals[i]) : C.CentimetresEnPixelsY(FVals[i]);
    case impInch:
      return LHorizontal ? C.InchesEnPixelsX(FVals[i]) : C.InchesEnPixelsY(FVals[i]);
    case impPixel:
      break;
  }
  // Rounds to the nearest pixel with halves going up: 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int32_t>(std::floor(FVals[i] + 0.5));
}

// Unite is shared by the four sides, so this switches the other three to pixels as well, without
// converting their numbers.
void TMargesBase::SetEnPixels(int i, int32_t AValeur) {
  FVals[i] = AValeur;
  Unite = impPixel;
}

// ADim is any length expressed in Unite, not necessarily one of the stored margins. In
// centimetres, 2.5 gives 25; inches are brought to centimetres first.
TypeMillimetres TMarges::EnMillimetres(double ADim, bool AEstHorizontale) const {
  switch (Unite) {
    case impCentimetre:
      return ADim * 10;
    case impInch:
      return ADim / CPoucesParCentimetre * 10;
    case impPixel:
      break;
  }
  const TConvertisseurUnitesImp& C = ConvertisseurCourant();
  // Pixels are rounded to a whole number, then go through screen pixels, because the converter's
  // millimetre functions used here take screen pixels. The axis matters since the two resolutions
  // may differ.
  int32_t LPixels = ArrondiImp(ADim);
  return AEstHorizontale ? C.PixelsEcranXEnMillimetres(C.PixelsEnPixelsEcranX(LPixels))
                         : C.PixelsEcranYEnMillimetres(C.PixelsEnPixelsEcranY(LPixels));
}

// ---------------------------------------------------------------- rendered documents

void TRenduImage::SetTailleDocumentPersonnaliseX(int32_t AValeur) {
  FTailleDocumentPersonnalise.cx = std::min(TailleMaxDocPerso, AValeur);
}

void TRenduImage::SetTailleDocumentPersonnaliseY(int32_t AValeur) {
  FTailleDocumentPersonnalise.cy = std::max(TailleMinDocPerso, AValeur);
}

void TRenduImage::Assign(const TRenduImage& ASource) {
  FormatDocument = ASource.FormatDocument;
  FTailleDocumentPersonnalise = ASource.FTailleDocumentPersonnalise;
  UniteDocumentPersonnalise = ASource.UniteDocumentPersonnalise;
}

// A custom size is returned as it is, being already in pixels. A paper format is computed at the
// screen resolution: A4 on a 96 dpi screen gives about 794 by 1123.
TSize TRenduImage::TailleDocumentPixel() const {
  if (FormatDocument == impPersonnalise) return FTailleDocumentPersonnalise;
  TSize LMm = FormatEnMillimetres(FormatDocument);
  TSize LEcran = TConvertisseurUnitesImp::PixelsPerInchScreen();
  return {ArrondiImp(LMm.cx / 25.4 * LEcran.cx), ArrondiImp(LMm.cy / 25.4 * LEcran.cy)};
}

TSize TRenduImage::TailleDocumentMM() const {
  if (FormatDocument == impPersonnalise) return TailleDocumentPersonnaliseMM();
  TSize LMm = FormatEnMillimetres(FormatDocument);
  // The result is in tenths of a millimetre, so A4 gives 2100 by 2970. The custom branch
  // multiplies by 10 for the same reason.
  return {LMm.cx * 10, LMm.cy * 10};
}

// The custom size is taken as screen pixels whatever UniteDocumentPersonnalise says; that field
// plays no part in the calculation.
TSize TRenduImage::TailleDocumentPersonnaliseMM() const {
  TConvertisseurUnitesImp C(ghcImprimante);
  return {ArrondiImp(C.PixelsEcranXEnMillimetres(FTailleDocumentPersonnalise.cx) * 10),
          ArrondiImp(C.PixelsEcranYEnMillimetres(FTailleDocumentPersonnalise.cy) * 10)};
}

// ---------------------------------------------------------------- target options

TOptionsCible::~TOptionsCible() = default;

// Of the base fields only this one is stored. The margins and the alert settings are not written,
// and pass from one object to another through Assign.
void TOptionsCible::LireProps(const TProprietes& AProprietes) {
  LireCle(AProprietes, u"UnDocumentParRessource", UnDocumentParRessource);
}

void TOptionsCible::EcrireProps(TProprietes& AProprietes) const {
  EcrireBool(AProprietes, u"UnDocumentParRessource", UnDocumentParRessource);
}

void TOptionsCible::Assign(const TOptionsCible& ASource) {
  const auto& S = SourceDe<TOptionsCible>(ASource);
  MargesNonImprimable.Assign(S.MargesNonImprimable);
  UnDocumentParRessource = S.UnDocumentParRessource;
  DeclencherAlerteCible = S.DeclencherAlerteCible;
  LimiteAlerteCible = S.LimiteAlerteCible;
}

// The margins are measured once here from the reference printer. Reading options does not refresh
// them, so a later change of printer needs another call to CalculerMargesNonImprimable.
TOptionsCibleImprimante::TOptionsCibleImprimante() { CalculerMargesNonImprimable(); }

void TOptionsCibleImprimante::LireProps(const TProprietes& AProprietes) {
  TOptionsCible::LireProps(AProprietes);
  LireCle(AProprietes, u"CopiesTriees", CopiesTriees);
  LireCle(AProprietes, u"FormatPapier", FormatPapier);
  LireCle(AProprietes, u"NoirEtBlanc", NoirEtBlanc);
  LireCle(AProprietes, u"LisibiliteNoirEtBlanc", LisibiliteNoirEtBlanc);
}

// NbCopies and Qualite are not written: they last as long as the object, though Assign copies
// them.
void TOptionsCibleImprimante::EcrireProps(TProprietes& AProprietes) const {
  TOptionsCible::EcrireProps(AProprietes);
  EcrireBool(AProprietes, u"CopiesTriees", CopiesTriees);
  EcrireEntier(AProprietes, u"FormatPapier", FormatPapier);
  EcrireBool(AProprietes, u"NoirEtBlanc", NoirEtBlanc);
  EcrireBool(AProprietes, u"LisibiliteNoirEtBlanc", LisibiliteNoirEtBlanc);
}

void TOptionsCibleImprimante::Assign(const TOptionsCible& ASource) {
  TOptionsCible::Assign(ASource);
  const auto& S = SourceDe<TOptionsCibleImprimante>(ASource);
  FormatPapierDisponible.insert(FormatPapierDisponible.end(), S.FormatPapierDisponible.begin(),
                                S.FormatPapierDisponible.end());
  CodesFormatPapierDisponible.insert(CodesFormatPapierDisponible.end(), S.CodesFormatPapierDisponible.begin(),
                                     S.CodesFormatPapierDisponible.end());
  NbCopies = S.NbCopies;
  FormatPapier = S.FormatPapier;
  CopiesTriees = S.CopiesTriees;
  Qualite = S.Qualite;
  NoirEtBlanc = S.NoirEtBlanc;
}

// Zero margins are set first and remain when there is no reference printer or it has no device.
// The unit is fixed beforehand because the setters store bare numbers.
void TOptionsCibleImprimante::CalculerMargesNonImprimable() {
  MargesNonImprimable.Unite = impCentimetre;
  MargesNonImprimable.SetGauche(0);
  MargesNonImprimable.SetHaut(0);
  if (auto LImprimante = ImprimanteReference(); LImprimante && LImprimante->Peripherique != nullptr) {
    TConvertisseurUnitesImp C(ghcImprimante, LImprimante->Peripherique);
    MargesNonImprimable.SetGauche(std::ceil(C.PixelsEnMillimetresX(LImprimante->DecalagePhysique.X)) / 100);
    MargesNonImprimable.SetHaut(std::ceil(C.PixelsEnMillimetresY(LImprimante->DecalagePhysique.Y)) / 100);
  }
  // Only the left and top offsets come from the printer; the opposite sides repeat them, assuming
  // a symmetrical unprintable border.
  MargesNonImprimable.SetDroite(MargesNonImprimable.GetGauche());
  MargesNonImprimable.SetBas(MargesNonImprimable.GetHaut());
}

void TOptionsCibleImage::LireProps(const TProprietes& AProprietes) {
  TOptionsCible::LireProps(AProprietes);
  // Older files kept the rendering in a nested set.
  const TProprietes* LAncien = SousEnsemble(AProprietes, u"ImageHTML");
  // The nested set replaces the top level rather than completing it: when it exists, a rendering
  // key missing from it is not looked up outside.
  const TProprietes& P = LAncien != nullptr ? *LAncien : AProprietes;
  LireCleOctet(P, u"FormatDocument", RenduImage.FormatDocument);
  TypeValeurProp v;
  // Read through the setters, so a stored size meets the same limits as one set by code.
  if (P.Chercher(u"TailleDocumentPersonnaliseX", v)) RenduImage.SetTailleDocumentPersonnaliseX(v.VersInteger());
  if (P.Chercher(u"TailleDocumentPersonnaliseY", v)) RenduImage.SetTailleDocumentPersonnaliseY(v.VersInteger());
  LireCleOctet(P, u"UniteDocumentPersonnalise", RenduImage.UniteDocumentPersonnalise);
}

// The rendering keys are written flat, beside the others. ImageHTML is read but not written, so
// options loaded from a nested set are saved in the flat form.
void TOptionsCibleImage::EcrireProps(TProprietes& AProprietes) const {
  TOptionsCible::EcrireProps(AProprietes);
  EcrireEntier(AProprietes, u"FormatDocument", uint8_t(RenduImage.FormatDocument));
  EcrireEntier(AProprietes, u"TailleDocumentPersonnaliseX", RenduImage.GetTailleDocumentPersonnaliseX());
  EcrireEntier(AProprietes, u"TailleDocumentPersonnaliseY", RenduImage.GetTailleDocumentPersonnaliseY());
  EcrireEntier(AProprietes, u"UniteDocumentPersonnalise", uint8_t(RenduImage.UniteDocumentPersonnalise));
}

namespace {

// The PDF user password is kept enciphered: the marker, then the enciphered
// bytes in hexadecimal. A value without the marker was written in clear by an
// earlier version; it is read as it is and enciphered at the next save.
constexpr StringView CMarqueMotDePasseChiffre = u"{C}";

// The value is taken by copy so that this function can erase its own text after use. For "{C}0A1F"
// the marker is removed and the two bytes 0A and 1F are deciphered.
TTexteSecret LireMotDePassePdf(String AValeur) {
  TTexteSecret r;
  if (AValeur.starts_with(CMarqueMotDePasseChiffre)) {
    TBytes LChiffre;
    // Covers both steps: text that is not valid hexadecimal and bytes that cannot be deciphered
    // end the same way, and loading the other options continues.
    try {
      LChiffre = HexaEnOctets(StringView(AValeur).substr(CMarqueMotDePasseChiffre.size()));
      r = DechiffrerTexteSecret(LChiffre);
    } catch (const Exception&) {
      // A damaged value protects nothing: no password rather than a wrong one.
      r = TTexteSecret();
    }
  } else {
    r = TTexteSecret(AValeur);
  }
  // Erases the characters before the string releases its memory. The length is in bytes, two for
  // each UTF-16 unit, so 8 characters clear 16 bytes.
  EffacerMemoire(AValeur.data(), AValeur.size() * sizeof(char16_t));
  return r;
}

String EcrireMotDePassePdf(const TTexteSecret& AMotDePasse) {
  // No password is stored as an empty value without the marker, which LireMotDePassePdf takes
  // through its unmarked branch.
  if (AMotDePasse.Vue().empty()) return {};
  return String(CMarqueMotDePasseChiffre) + OctetsEnHexa(ChiffrerChaine(AMotDePasse.Vue()));
}

}  // namespace

void TOptionsCibleAvecProtectionPDF::LireProps(const TProprietes& AProprietes) {
  TOptionsCibleImage::LireProps(AProprietes);
  LireCle(AProprietes, u"PDFModifiable", PDFModifiable);
  LireCle(AProprietes, u"PDFImprimable", PDFImprimable);
  LireCle(AProprietes, u"PDFProtegeParMdp", PDFProtegeParMdp);
  // Read apart from LireCle because the text must be deciphered. An absent key keeps the current
  // password.
  if (TypeValeurProp v; AProprietes.Chercher(u"PDFMdP", v)) PDFMotDePasse = LireMotDePassePdf(v.VersString());
  LireCle(AProprietes, u"InclurePolices", InclurePolices);
}

void TOptionsCibleAvecProtectionPDF::EcrireProps(TProprietes& AProprietes) const {
  TOptionsCibleImage::EcrireProps(AProprietes);
  EcrireBool(AProprietes, u"PDFModifiable", PDFModifiable);
  EcrireBool(AProprietes, u"PDFImprimable", PDFImprimable);
  EcrireBool(AProprietes, u"PDFProtegeParMdp", PDFProtegeParMdp);
  // Written whether or not PDFProtegeParMdp is set, so turning protection off does not lose the
  // password.
  AProprietes.Ajouter(u"PDFMdP", TypeValeurProp::DepuisString(EcrireMotDePassePdf(PDFMotDePasse)));
  EcrireBool(AProprietes, u"InclurePolices", InclurePolices);
}

void TOptionsCibleAvecProtectionPDF::Assign(const TOptionsCible& ASource) {
  TOptionsCibleImage::Assign(ASource);
  const auto& S = SourceDe<TOptionsCibleAvecProtectionPDF>(ASource);
  PDFModifiable = S.PDFModifiable;
  PDFImprimable = S.PDFImprimable;
  PDFProtegeParMdp = S.PDFProtegeParMdp;
  AutorisePDFImprimable = S.AutorisePDFImprimable;
  PDFMotDePasse = S.PDFMotDePasse;
  InclurePolices = S.InclurePolices;
}

// A PDF has no paper of its own to follow, so it starts as A4. These are starting values that
// LireProps replaces when the keys are present.
TOptionsCiblePDF::TOptionsCiblePDF() {
  RenduImage.FormatDocument = impA4;
  RenduImage.UniteDocumentPersonnalise = imgMillimetre;
}

void TOptionsCiblePDF::LireProps(const TProprietes& AProprietes) {
  TOptionsCibleAvecProtectionPDF::LireProps(AProprietes);
  LireCle(AProprietes, u"OuvertureDossier", OuvertureDossier);
}

// Repertoire and ConfirmationRepertoire are not stored, although Assign copies them.
void TOptionsCiblePDF::EcrireProps(TProprietes& AProprietes) const {
  TOptionsCibleAvecProtectionPDF::EcrireProps(AProprietes);
  EcrireBool(AProprietes, u"OuvertureDossier", OuvertureDossier);
}

// The base call already checks the source's type, and SourceDe checks it again for this level. A
// protected target that is not a TOptionsCiblePDF therefore raises here.
void TOptionsCiblePDF::Assign(const TOptionsCible& ASource) {
  TOptionsCibleAvecProtectionPDF::Assign(ASource);
  const auto& S = SourceDe<TOptionsCiblePDF>(ASource);
  RenduImage.Assign(S.RenduImage);
  Repertoire = S.Repertoire;
  UnDocumentParRessource = S.UnDocumentParRessource;
  OuvertureDossier = S.OuvertureDossier;
  ConfirmationRepertoire = S.ConfirmationRepertoire;
}

// ---------------------------------------------------------------- report options

TOptionsRapport::TOptionsRapport() {
  // One unit on each side, in whatever Unite the margins have by default.
  for (double& v : MargesPage.FVals) v = 1;
  TaillesEnteteEtPied.SetHaut(0.5);
  TaillesEnteteEtPied.SetBas(0.5);
}

TOptionsRapport::~TOptionsRapport() = default;

// The database and establishment names count only when their text is more than blanks: AvecBase
// with a NomBase of two spaces does not make a header. AvecPhoto is not considered, so a photo
// alone gives no header.
bool TOptionsRapport::EnTetePagePresente() const {
  return AvecDate || AvecPage || (AvecBase && !Trim(NomBase).empty()) || (AvecNomEtab && !Trim(EnteteGauche).empty());
}

// Dotted keys name a value inside nested sets, so "Page.Marges.Haut" lies in "Marges" within
// "Page". Each is looked up separately, and a missing branch leaves its fields at their current
// values.
void TOptionsRapport::LireProps(const TProprietes& AProprietes) {
  const TProprietes& P = AProprietes;
  LireCleOctet(P, u"Orientation", Orientation);
  LireCle(P, u"Page.AvecPied", AvecPied);
  TypeValeurProp v;
  // The footer is one string in the tree and a list of lines in memory. A stored empty string
  // clears the list, while an absent key keeps it.
  if (P.Chercher(u"Page.Pied", v)) Pied = LignesDeTexte(v.VersString());
  LireCle(P, u"Page.Entete.NomBase", AvecBase);
  LireCle(P, u"Page.Entete.Photo", AvecPhoto);
  LireCle(P, u"Page.Entete.NomEtablissement", AvecNomEtab);
  LireCle(P, u"Page.Entete.NumPage", AvecPage);
  LireCle(P, u"Page.Entete.Date", AvecDate);
  // The numbers are stored without their unit, so Unite must be the same when writing and when
  // reading. The indices follow left, top, right, bottom, not the order of these lines.
  LireCle(P, u"Page.Marges.Haut", MargesPage.FVals[1]);
  LireCle(P, u"Page.Marges.Bas", MargesPage.FVals[3]);
  LireCle(P, u"Page.Marges.Gauche", MargesPage.FVals[0]);
  LireCle(P, u"Page.Marges.Droite", MargesPage.FVals[2]);
  if (const TProprietes* LPolice = SousEnsemble(P, u"PolicePied")) PolicePied.LireProps(*LPolice);
  // Index 0 is the portrait zoom and 1 the landscape one; each is limited to one byte.
  LireCleOctet(P, u"ZoomApercu.Portrait", FZoomApercu[0]);
  LireCleOctet(P, u"ZoomApercu.Paysage", FZoomApercu[1]);
}

// Stores which header elements are wanted, but not NomBase or EnteteGauche, whose text must be
// supplied again after loading.
void TOptionsRapport::EcrireProps(TProprietes& AProprietes) const {
  TProprietes& P = AProprietes;
  EcrireEntier(P, u"Orientation", uint8_t(Orientation));
  AjouterSousEnsemble(P, u"Page");
  EcrireBool(P, u"Page.AvecPied", AvecPied);
  P.Ajouter(u"Page.Pied", TypeValeurProp::DepuisString(TexteDeLignes(Pied)));
  AjouterSousEnsemble(P, u"Page.Entete");
  EcrireBool(P, u"Page.Entete.NomBase", AvecBase);
  EcrireBool(P, u"Page.Entete.Photo", AvecPhoto);
  EcrireBool(P, u"Page.Entete.NomEtablissement", AvecNomEtab);
  EcrireBool(P, u"Page.Entete.NumPage", AvecPage);
  EcrireBool(P, u"Page.Entete.Date", AvecDate);
  AjouterSousEnsemble(P, u"Page.Marges");
  P.Ajouter(u"Page.Marges.Haut", TypeValeurProp::DepuisDouble(MargesPage.FVals[1]));
  P.Ajouter(u"Page.Marges.Bas", TypeValeurProp::DepuisDouble(MargesPage.FVals[3]));
  P.Ajouter(u"Page.Marges.Gauche", TypeValeurProp::DepuisDouble(MargesPage.FVals[0]));
  P.Ajouter(u"Page.Marges.Droite", TypeValeurProp::DepuisDouble(MargesPage.FVals[2]));
  AjouterSousEnsemble(P, u"PolicePied");
  // The font writes short keys such as "Nom", so it is given its own set. Without it, two fonts in
  // the same tree would overwrite each other.
  PolicePied.EcrireProps(SousEnsembleEcrit(P, u"PolicePied"));
  AjouterSousEnsemble(P, u"ZoomApercu");
  EcrireEntier(P, u"ZoomApercu.Portrait", FZoomApercu[0]);
  EcrireEntier(P, u"ZoomApercu.Paysage", FZoomApercu[1]);
}

// ---------------------------------------------------------------- printable options

TOptionsImprimable::TOptionsImprimable() : Titre(ChargerRessource(STitreNonPrecise)) {
  RenduTitre.Alignement = taCenter;
  RenduTitre.StylePolice = TFontStyles{fsBold};
  RenduTitre.Police = TPoliceImpression(u"Arial", 12, 5);
  RenduTitre.MargeTitre.SetVertical(0.1);
  RenduTitre.MargeSousTitre.SetVertical(0.1);
  // These are the margins that TImprimable::RectTexte removes from a rectangle before text is
  // drawn in it.
  MargesTexte.SetGauche(0.04);
  MargesTexte.SetHaut(0.05);
  MargesTexte.SetDroite(0.04);
  MargesTexte.SetBas(0.05);
}

TOptionsImprimable::~TOptionsImprimable() = default;

// Restores fonts, cross-reference settings and model identifiers. The title text, its alignment
// and the text margins are not stored and keep the values the object already has.
void TOptionsImprimable::LireProps(const TProprietes& AProprietes) {
  const TProprietes& P = AProprietes;
  LireCleOctet(P, u"GestionRenvois", GestionRenvois);
  if (const TProprietes* LPolice = SousEnsemble(P, u"Police")) Police.LireProps(*LPolice);
  LireCle(P, u"EstRenvoisParBloc", EstRenvoisParBloc);
  if (const TProprietes* LPolice = SousEnsemble(P, u"RenduTitre.Police")) RenduTitre.Police.LireProps(*LPolice);
  if (const TProprietes* LPolice = SousEnsemble(P, u"PoliceCommentaire")) PoliceCommentaire.LireProps(*LPolice);
  LireCle(P, u"Entete.IdentModeleEnteteEtablissement", IdentModeleEnteteEtab);
  // Read only when stored unsigned.
  TypeValeurProp v;
  // Tests the type instead of converting, so a signed value is ignored without raising and the
  // identifier stays unchanged.
  if (P.Chercher(u"Pied.IdentModelePied", v) && v.TypeProp == tvCardinal) IdentModelePied = v.VCardinal;
}

void TOptionsImprimable::EcrireProps(TProprietes& AProprietes) const {
  TProprietes& P = AProprietes;
  EcrireEntier(P, u"GestionRenvois", uint8_t(GestionRenvois));
  AjouterSousEnsemble(P, u"Police");
  Police.EcrireProps(SousEnsembleEcrit(P, u"Police"));
  EcrireBool(P, u"EstRenvoisParBloc", EstRenvoisParBloc);
  // The parent set is needed even though the title's font is the only thing stored in it.
  AjouterSousEnsemble(P, u"RenduTitre");
  AjouterSousEnsemble(P, u"RenduTitre.Police");
  RenduTitre.Police.EcrireProps(SousEnsembleEcrit(P, u"RenduTitre.Police"));
  AjouterSousEnsemble(P, u"PoliceCommentaire");
  PoliceCommentaire.EcrireProps(SousEnsembleEcrit(P, u"PoliceCommentaire"));
  P.Ajouter(u"Entete.IdentModeleEnteteEtablissement", TypeValeurProp::DepuisCardinal(IdentModeleEnteteEtab));
  // Must stay unsigned: LireProps ignores this key when it has another type, and the footer model
  // would not be restored.
  P.Ajouter(u"Pied.IdentModelePied", TypeValeurProp::DepuisCardinal(IdentModelePied));
}
