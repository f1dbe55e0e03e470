/*
 * Turns a report's documents into postal letters and hands them to a concrete subclass for
 * sending. Lancer fills two stores: FLettres, the letters with their PDF in Base64, and FRefus,
 * the recipients set apart by reason; it then asks the user and calls Envoyer.
 * GenererObjetsMaileva reads both stores to match numbered recipients with letters or refusals and
 * passes the XML documents to EnvoyerObjets, so it has letters to work on only once Lancer has
 * filled FLettres. The HTML fragments of the confirmation are built by the GetChaine methods.
 */
#include "CibleRapportMaileva.h"

#include <algorithm>
#include <cmath>

#include "base/Base64.h"
#include "base/Comparaisons.h"
#include "base/DateFormat.h"
#include "base/Flux.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "print/Rapport.h"
#include "serialization/Xml.h"

namespace {
// Upper case without accents, to compare countries.
String PaysNormalise(StringView APays) {
  String r = SupprimerDiacritiques(Trim(APays));
  // Plain ASCII arithmetic is enough because the accents are already gone: "é" has become "e",
  // which becomes "E" here.
  for (char16_t& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return r;
}

// "-", then " Civ", " ", " Nom", " ", " Prenom" (each part only when not empty), escaped.
String LigneDestinataire(const TypeDestinataireMaileva& C) {
  // The separating spaces are added even around an empty part, so a recipient with only a surname
  // yields runs of spaces, which HTML shows as one.
  String r = u"-";
  if (!C.Civ.empty()) r += u" " + TexteVersHtml(C.Civ);
  r += u" ";
  if (!C.Nom.empty()) r += u" " + TexteVersHtml(C.Nom);
  r += u" ";
  if (!C.Prenom.empty()) r += u" " + TexteVersHtml(C.Prenom);
  return r;
}

// "dd/mm/yyyy hh:nn:ss:zzz".
String HorodatageEnvoi(TDateTime ADate) {
  const double LJour = std::floor(ADate);
  // The day fraction is rounded to whole milliseconds: 0.5 gives 43200000, noon. A time just
  // before midnight can round up to 86400000, which would print as hour 24 of the same day, hence
  // the cap at 86399999 (23:59:59:999).
  int64_t LMs = std::llround((ADate - LJour) * 86400000.0);
  LMs = std::min<int64_t>(LMs, 86399999);
  // Each division drops the smaller units and each remainder drops the larger ones: 45296789 ms
  // gives 12:34:56:789.
  return FormaterDate(u"dd/mm/yyyy", LJour) +
         Format(u" %.2d:%.2d:%.2d:%.3d", static_cast<int32_t>(LMs / 3600000), static_cast<int32_t>(LMs / 60000 % 60),
                static_cast<int32_t>(LMs / 1000 % 60), static_cast<int32_t>(LMs % 1000));
}

}  // namespace

// Two option objects exist side by side: the base receives the postal options, while the options
// for the letters' PDFs are owned here and returned by OptionsPDF.
TCibleRapportMailEva::TCibleRapportMailEva(TRapport& ARapport)
    : TImplemente(ARapport, std::make_unique<TOptionsCibleMaileva>()),
      FOptionsPDFMaileva(std::make_unique<TOptionsCiblePDF>()) {
  SetPourMaileva(true);
}

TCibleRapportMailEva::~TCibleRapportMailEva() = default;

TOptionsCiblePDF& TCibleRapportMailEva::OptionsPDF() const { return *FOptionsPDFMaileva; }

// A service left unset by GetServiceMaileva counts as unavailable, like a non-zero code. The
// reason text is dropped, so Lancer stops without telling the user why.
bool TCibleRapportMailEva::ServiceDisponible() {
  TRef<IServiceMaileva> LService;
  GetServiceMaileva(LService);
  if (!LService) return false;
  String LTexte;
  return LService->Probleme(LTexte) == 0;
}

// Duplicates are kept: two documents for the same refused person make two entries, and
// NombreRefuses counts both.
void TCibleRapportMailEva::AjouterRefus(const TypeDestinataireImpressionCourrier& ADestinataire,
                                        TypeRefusEnvoiVersMaileva AMotif) {
  FRefus[AMotif].push_back(ADestinataire);
}

std::vector<TypeDestinataireImpressionCourrier> TCibleRapportMailEva::RefusesPourMotif(
    TypeRefusEnvoiVersMaileva AMotif) const {
  // A lookup with find, unlike operator[], adds no empty list for an unknown reason and works in a
  // const method.
  const auto i = FRefus.find(AMotif);
  return i == FRefus.end() ? std::vector<TypeDestinataireImpressionCourrier>{} : i->second;
}

int32_t TCibleRapportMailEva::NombreRefuses() const {
  size_t n = 0;
  for (const auto& [LMotif, LListe] : FRefus) n += LListe.size();
  return static_cast<int32_t>(n);
}

// Reasons are searched in ascending code, then in the order of recording. ATrouve receives the
// recorded entry, whose postal fields Lancer has filled in. When nothing matches, both output
// parameters are left as they were.
bool TCibleRapportMailEva::EstRefuse(const TypeDestinataireImpressionCourrier& ADestinataire,
                                     TypeRefusEnvoiVersMaileva& AMotif,
                                     TypeDestinataireImpressionCourrier& ATrouve) const {
  for (const auto& [LMotif, LListe] : FRefus)
    for (const TypeDestinataireImpressionCourrier& d : LListe)
      if (d.Egal(ADestinataire)) {
        AMotif = LMotif;
        ATrouve = d;
        return true;
      }
  return false;
}

bool TCibleRapportMailEva::VerifierPays(const TypeDestinataireImpressionCourrier& ADestinataire,
                                        TypeRefusEnvoiVersMaileva& AMotif) {
  AMotif = CRefusMailevaAccepte;
  if (ADestinataire.ChampsMaileva.Pays.empty()) return true;
  const String LPays = PaysNormalise(ADestinataire.ChampsMaileva.Pays);
  // Both sides are normalised because the reference names carry accents too: "Réunion" and
  // "RÉUNION" both become "REUNION". The whole name must match, so a served country followed by
  // extra words is refused.
  for (const TChaineRessource* p : {&SPaysFrance, &SPaysAndorre, &SPaysMonaco, &SPaysGuadeloupe, &SPaysGuyaneFrancaise,
                                    &SPaysGuyane, &SPaysReunion, &SPaysMartinique, &SPaysMayotte})
    if (PaysNormalise(ChargerRessource(*p)) == LPays) return true;
  AMotif = CRefusMailevaPaysHorsAffranchissement;
  return false;
}

int32_t TCibleRapportMailEva::NombrePaysage() const {
  return static_cast<int32_t>(std::count_if(FLettres.begin(), FLettres.end(), [](const TypeLettre& L) {
    return L.Destinataire.ChampsMaileva.FormatPaysage;
  }));
}

int32_t TCibleRapportMailEva::NombreAvecPageDeGarde() const {
  return static_cast<int32_t>(std::count_if(FLettres.begin(), FLettres.end(), [](const TypeLettre& L) {
    return L.Destinataire.ChampsMaileva.AjoutPageDeGarde;
  }));
}

// Returns an empty string when nobody was refused, which Lancer relies on to choose its message.
// The heading counts refusals of every reason, but only those for the country are listed by name;
// a new reason needs its own section here.
String TCibleRapportMailEva::GetChaineRefus() const {
  const int32_t n = NombreRefuses();
  if (n == 0) return {};
  String r = n == 1 ? ChargerRessource(SRefusUnDestinataire) : Format(ChargerRessource(SRefusDestinataires), {n});
  r += u"<br />";
  const std::vector<TypeDestinataireImpressionCourrier> LPays = RefusesPourMotif(CRefusMailevaPaysHorsAffranchissement);
  if (!LPays.empty()) r += ChargerRessource(SPaysHorsAffranchissement) + u"<br />";
  for (const TypeDestinataireImpressionCourrier& d : LPays)
    r += LigneDestinataire(d.ChampsMaileva) + u" (" + TexteVersHtml(d.ChampsMaileva.Pays) + u")<br />";
  return r;
}

String TCibleRapportMailEva::GetChaineDestinatairesDejaEnvoyes(const TypeListeDestinataires& AListe) {
  std::vector<TypeDestinataireImpressionCourrier> L = AListe.Items();
  if (L.empty()) return {};
  String r = L.size() == 1 ? ChargerRessource(SDejaEnvoyeUn)
                           : Format(ChargerRessource(SDejaEnvoyesPlusieurs), {static_cast<int32_t>(L.size())});
  r += u"<br />";
  // First names are compared only when ComparerChaines returns false for the surnames. The stable
  // sort leaves recipients that compare equal in the order of the list.
  std::stable_sort(L.begin(), L.end(), [](const auto& A, const auto& B) {
    int32_t c = 0;
    if (ComparerChaines(A.ChampsMaileva.Nom, B.ChampsMaileva.Nom, c)) return c < 0;
    ComparerChaines(A.ChampsMaileva.Prenom, B.ChampsMaileva.Prenom, c);
    return c < 0;
  });
  for (const TypeDestinataireImpressionCourrier& d : L) r += LigneDestinataire(d.ChampsMaileva) + u"<br />";
  return r;
}

// 1. Failure when the report does not archive its prints; refusals emptied.
// 2. The service unusable: false, nothing else.
// 3. The letters made in memory, documents in order: the first recipient's
//    postal fields from the report, completed from the target and the
//    document; a country the postage serves keeps the letter (its PDF, streams
//    in hexadecimal, in Base64), another sets the recipient apart.
// 4. Failure: the check-list message; no letter: "no letter to send" with the
//    refusals; else the confirmation (pages and postage, address pages,
//    refusals, letters sent recently), and Envoyer on Yes.
// 5. Not sent: the letters are dropped.
bool TCibleRapportMailEva::Lancer() {
  // A report that does not archive its prints starts out as failed: the loop below makes no letter
  // and the failure message is shown, provided the service is available.
  bool LEchec = !Rapport().EstImpressionArchivee();
  ViderRefus();
  if (!ServiceDisponible()) return false;
  FLettres.clear();
  int32_t LPagesRefusees = 0;
  {
    Rapport().ValiderGenerationPage();
    PreparerPDF(false);
    // Releases the PDF resources however the block is left, including by an exception not caught
    // here, and before any message is shown.
    const auto LLiberer = SurSortie([&] { LibererPDF(); });
    Rapport().InitProgression(Documents().NombrePagesTotal());
    Rapport().TitreInfoProgression(ChargerRessource(SCreationFichiersEnCours) + u" ...");
    TMemoryStream LFlux;
    for (int32_t i = 0; !LEchec && i < Documents().Count(); ++i) {
      const TDocument& LDocument = Documents().Items(i);
      // This is a copy, and C refers to its postal fields, so what is set through C travels with
      // the letter or the refusal and leaves the document alone. The document must have at least
      // one recipient.
      TypeDestinataireImpressionCourrier LDestinataire = LDocument.GetDestinataires()[0];
      TypeDestinataireMaileva& C = LDestinataire.ChampsMaileva;
      try {
        Rapport().GetChampsIndividuMaileva(C, LDestinataire, Rapport().Options()._CategorieImpression, 1);
      } catch (const EExceptionImpression&) {
        // One recipient whose fields cannot be obtained fails the whole run: the loop stops, and
        // letters already made are cleared at the end.
        LEchec = true;
        break;
      }
      const TypeArrayOfPages LPages = LDocument.GetPages().VersTableau();
      C.EnCouleur = EnCouleur;
      C.RectoVerso = RectoVerso;
      C.PND = PND;
      C.Affranchissement = Affranchissement;
      C.AjusterAffranchissement = AjusterAffranchissement;
      C.AvecReduction = false;
      // The first page alone decides the orientation of the letter; a document without pages
      // counts as portrait.
      C.FormatPaysage = !LPages.empty() && LPages.front().FOrientation == poLandscape;
      C.AjoutPageDeGarde = !LDocument.GetAvecCadreAdresse();
      // A document without an address frame needs one additional sheet for the address: 3 pages
      // are declared as 4, against 3 with the frame.
      C.NombrePages = static_cast<uint32_t>(LPages.size()) + (LDocument.GetAvecCadreAdresse() ? 0 : 1);
      TypeRefusEnvoiVersMaileva LMotif = CRefusMailevaAccepte;
      if (VerifierPays(LDestinataire, LMotif)) {
        // The stream is reused for each letter; without emptying it, a shorter PDF could keep the
        // tail of the previous one.
        LFlux.SetSize(0);
        GenererDocumentPDF(&LDocument, &LFlux, 1);
        String LBase64 =
            EncoderBase64(static_cast<const uint8_t*>(LFlux.Memory()), static_cast<size_t>(LFlux.GetSize()));
        std::erase_if(LBase64, [](char16_t c) { return c == u'\r' || c == u'\n'; });
        FLettres.push_back({LDestinataire, std::move(LBase64)});
      } else {
        AjouterRefus(LDestinataire, LMotif);
        // Refused pages belong to the report's numbering but will not be posted, so they are
        // counted for subtraction from the announced total.
        LPagesRefusees += static_cast<int32_t>(LPages.size());
      }
    }
  }
  bool LResultat = false;
  if (LEchec) {
    Rapport().MasquerProgression();
    AfficherInformation(ChargerRessource(SEchecMailevaTexte), ChargerRessource(SEchecMailevaTitre), true);
  } else if (FLettres.empty()) {
    if (!EchecSilencieux()) {
      Rapport().MasquerProgression();
      const String LRefus = GetChaineRefus();
      AfficherInformation(LRefus.empty() ? ChargerRessource(SAucunDestinataireMaileva) : LRefus + u"<br />",
                          ChargerRessource(SAucunCourrierAEnvoyer), true);
    }
  } else {
    // With a last page number of 10 and a refused document of 3 pages, 7 pages are announced.
    // Added address pages are not in this figure; a separate sentence mentions them.
    const int32_t LPages = Rapport().NumeroDernierePage() - LPagesRefusees;
    const String LLibelle = TexteVersHtml(LibelleAffranchissement(Affranchissement));
    String LTexte = LPages < 2 ? Format(ChargerRessource(SEnvoiUnePage), {LLibelle})
                               : Format(ChargerRessource(SEnvoiPages), {LPages, LLibelle});
    LTexte += u"<br />";
    if (NombrePaysage() != 0 || NombreAvecPageDeGarde() != 0) LTexte += ChargerRessource(SPagesPorteAdresses);
    if (NombreRefuses() != 0) LTexte += u"<br />" + GetChaineRefus() + u"<br />";
    TypeListeDestinataires LDejaEnvoyes;
    DestinatairesDejaEnvoyes(LDejaEnvoyes);
    if (LDejaEnvoyes.Count() != 0) LTexte += u"<br />" + GetChaineDestinatairesDejaEnvoyes(LDejaEnvoyes) + u"<br />";
    LTexte += u" <br />" + ChargerRessource(SConfirmezEnvoi);
    Rapport().MasquerProgression();
    if (DemanderConfirmation(LTexte, ChargerRessource(SEnvoiParMaileva), true) == CResultatMessageOui) {
      Rapport().AfficherProgression();
      LResultat = Envoyer();
    }
  }
  // The letters survive only when Envoyer returned true, so that they can still be read
  // afterwards. The refusals stay in either case.
  if (!LResultat) FLettres.clear();
  return LResultat;
}

// Each pair takes the first letter to an equal recipient that no earlier pair
// took; without one, a refused recipient's refusal is recorded.
void TCibleRapportMailEva::GenererObjetsMaileva(const String& AUtilisateur,
                                                const std::vector<TypePaireMaileva>& ADestinataires) {
  TypeObjetsMaileva LObjets;
  // Marks letters already paired. With two letters to the same person, pairs 7 and 8 for that
  // person get the first and second letter; a third pair finds none and falls through to the
  // refusals.
  std::vector<bool> LPrises(FLettres.size(), false);
  for (const TypePaireMaileva& LPaire : ADestinataires) {
    // The list size stands for "not found", and a change from it also ends the search loop.
    size_t LTrouvee = FLettres.size();
    for (size_t i = 0; i < FLettres.size() && LTrouvee == FLettres.size(); ++i)
      if (!LPrises[i] && FLettres[i].Destinataire.Egal(LPaire.second)) LTrouvee = i;
    String LIdPli;
    TypeDestinataireImpressionCourrier LRefuse;
    if (LTrouvee < FLettres.size()) {
      LPrises[LTrouvee] = true;
      const TypeLettre& L = FLettres[LTrouvee];
      IdentifiantPli(LIdPli, LPaire, L.Destinataire.ChampsMaileva);
      String LNom;
      NomLettre(LNom, LPaire);
      if (LNom.empty()) LNom = Rapport().Options().NomDuJob;
      TMemoryStream LFlux;
      EcrireObjetMaileva(L.Destinataire.ChampsMaileva, LIdPli, NumeroLettre(LPaire), LNom, AUtilisateur, LFlux, L.PDF);
      const auto* p = static_cast<const uint8_t*>(LFlux.Memory());
      // The bytes are copied because the stream ends with this block. Identifiers must differ
      // between letters: a repeated one replaces the earlier document in the map.
      LObjets[LIdPli] = TBytes(p, p + LFlux.GetSize());
    } else if (TypeRefusEnvoiVersMaileva LMotif = 0; EstRefuse(LPaire.second, LMotif, LRefuse)) {
      // The identifier is built from the recorded refusal's postal fields, not from those of the
      // caller's pair.
      IdentifiantPli(LIdPli, LPaire, LRefuse.ChampsMaileva);
      NoterRefus(LIdPli, LMotif);
    }
  }
  // Called even when no pair matched a letter, so an implementation must accept an empty map.
  EnvoyerObjets(LObjets);
}

void TCibleRapportMailEva::EcrireObjetMaileva(const TypeDestinataireMaileva& AChamps, const String& AIdPli,
                                              int32_t AIdLettre, const String& ANomLettre, const String& AUtilisateur,
                                              TStream& AFlux, const String& APDF) const {
  TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(u"ObjMaileva");
  const TNoeudXml LRacine = LDocument.Racine();
  TXMLUtils::AffecterAttribut(LRacine, u"Version", u"1.0");
  TXMLUtils::AffecterAttribut(LRacine, u"IDPliProduit", AIdPli);
  TXMLUtils::AffecterAttribut(LRacine, u"IDLettreEnvoyee", Format(u"%d", AIdLettre));
  TXMLUtils::AffecterAttribut(LRacine, u"NomLettre", ANomLettre);
  // The time is read from the report's clock as each document is written, so letters of one send
  // may carry different times.
  TXMLUtils::AffecterAttribut(LRacine, u"DateTimeEnvoi", HorodatageEnvoi(Rapport().Horloge()));
  TXMLUtils::AffecterAttribut(LRacine, u"Utilisateur", AUtilisateur);
  AChamps.EcrireNoeudXML(TXMLUtils::AjouterNoeudFils(LRacine, u"Destinataire"));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"PDF", APDF);
  const std::string LOctets = TXMLUtils::DocumentEnOctets(LDocument, false);
  AFlux.WriteBuffer(LOctets.data(), static_cast<int64_t>(LOctets.size()));
}
