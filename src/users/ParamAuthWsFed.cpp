/*
 * Moves the settings of a WS-Federation identity provider between memory and XML, and extracts
 * from the provider's metadata document the values that complete them. Both directions of the XML
 * form rely on the same element names and on the position of each entry in the attribute and
 * profile tables, so a change on one side needs the same change on the other. Interpreter fills a
 * separate result record, whose UrlLogin and Claims are the part SerialiserDansXml writes only on
 * request.
 */
#include "ParamAuthWsFed.h"

#include "base/LectureEntier.h"
#include "system/Certificats.h"
#include "users/ElementsXmlDelegation.h"

using namespace lecture_metadata;

namespace {

// An integer as StrToInt reads it; raises EConvertError otherwise.
int64_t EntierDecimal(StringView ATexte) {
  int64_t v = 0;
  if (!TryTexteEnEntier64(ATexte, v)) throw EConvertError(u"'%s' n'est pas une valeur entière correcte", ATexte);
  return v;
}

// The group values of a profile: the texts of its element's "Valeur" children.
std::vector<String> LireValeursFiltre(const TNoeudXml& ANoeud, TypeProfilUtilisateurCas AProfil) {
  // AProfil indexes the element names directly, so it must lie below CNombreProfilsUtilisateur;
  // DeserialiserDepuisXml keeps its loop within that bound. SerialiserDansXml takes its names from
  // the same table, which keeps both ends in step.
  return TextesSelectionnes(ANoeud, String(CElementsFiltresProfils[static_cast<size_t>(AProfil)]) + u"/Valeur/text()");
}

}  // namespace

// --- TypeParamAuthWsFed

void TypeParamAuthWsFed::SerialiserDansXml(const TNoeudXml& ANoeud, bool AAvecDonneesMetaDataServeur) const {
  TXMLUtils::AjouterNoeudInt(ANoeud, u"Version", 1);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"URLMetadataServeur", URLMetadataServeur);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"RechercheParIdentite", RechercheParIdentite);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", LoginDirect);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInvite", AccesInviteSansWsFed);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", DirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", DirectPasDeReponse);
  TNoeudXml LCorrespondances = TXMLUtils::AjouterNoeudFils(ANoeud, u"Correspondances");
  // The index of an entry is its identity in the XML, since empty entries leave no trace. With
  // only entry 2 filled, a single Attribut with Type 2 is written, and reading puts it back at
  // index 2. Reordering the enumeration would therefore reassign the URIs already stored.
  for (size_t i = 0; i < CNombreAttributsUtilisateurWsFed; ++i) {
    if (NamespacesAttributs[i].empty()) continue;
    TNoeudXml LAttribut = TXMLUtils::AjouterNoeudTexte(LCorrespondances, u"Attribut", NamespacesAttributs[i]);
    TXMLUtils::AffecterAttribut(LAttribut, u"Type", Format(u"%d", static_cast<int>(i)));
  }
  for (size_t i = 0; i < CNombreProfilsUtilisateur; ++i) {
    // A profile without values gets no element, so absent and empty are the same state in the XML.
    if (FiltresGroupes[i].Valeurs.empty()) continue;
    TNoeudXml LFiltre = TXMLUtils::AjouterNoeudFils(ANoeud, CElementsFiltresProfils[i]);
    for (const String& v : FiltresGroupes[i].Valeurs) TXMLUtils::AjouterNoeudTexte(LFiltre, u"Valeur", v);
  }
  // A text written without the metadata values leaves UrlLogin and Claims untouched in the record
  // that later reads it.
  if (!AAvecDonneesMetaDataServeur) return;
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlLogin", UrlLogin);
  for (const TypeClaim& c : Claims) {
    TNoeudXml LClaim = TXMLUtils::AjouterNoeudFils(ANoeud, u"Claim");
    TXMLUtils::AjouterNoeudTexte(LClaim, u"Uri", c.Uri);
    TXMLUtils::AjouterNoeudTexte(LClaim, u"Description", c.Description);
  }
}

void TypeParamAuthWsFed::DeserialiserDepuisXml(const TNoeudXml& ANoeud, ICustomJournal*) {
  URLMetadataServeur = TXMLUtils::ValeurTexte(ANoeud, u"URLMetadataServeur");
  FEmpreinteSHA1Chiffrement = TXMLUtils::ValeurTexte(ANoeud, u"EmpreinteSHA1");
  RechercheParIdentite = TXMLUtils::ValeurBool(ANoeud, u"RechercheParIdentite", false);
  LoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  AccesInviteSansWsFed = TXMLUtils::ValeurBool(ANoeud, u"AccesInvite", false);
  DirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  DirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  FEntityId = TXMLUtils::ValeurTexte(ANoeud, u"EntityId");
  // Entries are set one by one without clearing the table first, so an index the XML does not
  // mention keeps the URI it had. Call Initialiser beforehand when the record must reflect the XML
  // alone.
  if (TNoeudXml LCorrespondances = TXMLUtils::SelectionnerNoeud(ANoeud, u"Correspondances"))
    for (const TNoeudXml& a : TXMLUtils::SelectionnerNoeuds(LCorrespondances, u"Attribut")) {
      // Type 3 fills entry 3 and type 6 is read but dropped. A text such as abc raises here, after
      // the simple settings above have already been replaced.
      int64_t LType = EntierDecimal(TXMLUtils::ValeurAttribut(a, u"Type"));
      // A type outside the six data is ignored.
      if (LType >= 0 && LType < static_cast<int64_t>(CNombreAttributsUtilisateurWsFed))
        NamespacesAttributs[static_cast<size_t>(LType)] = TXMLUtils::ValeurTexte(a, u"");
    }
  // Every profile is assigned, so its former values are replaced, unlike the attribute URIs above.
  for (size_t i = 0; i < CNombreProfilsUtilisateur; ++i)
    FiltresGroupes[i].Valeurs = LireValeursFiltre(ANoeud, static_cast<TypeProfilUtilisateurCas>(i));
  // The address is replaced only when its element exists, because the writer may have left it out.
  if (TNoeudXml LUrl = TXMLUtils::SelectionnerNoeud(ANoeud, u"UrlLogin")) UrlLogin = TXMLUtils::ValeurTexte(LUrl, u"");
  std::vector<TNoeudXml> LClaims = TXMLUtils::SelectionnerNoeuds(ANoeud, u"Claim");
  // The same rule holds for claims: none in the XML keeps the present list, while one or more
  // replace it whole instead of adding to it.
  if (!LClaims.empty()) {
    Claims.clear();
    for (const TNoeudXml& c : LClaims)
      Claims.push_back(TypeClaim{TXMLUtils::ValeurTexte(c, u"Uri"), TXMLUtils::ValeurTexte(c, u"Description")});
  }
}

String TypeParamAuthWsFed::EnChaineXml(bool AAvecDonneesMetaDataServeur) const {
  return DocumentRacineEnChaine(u"WsFed",
                                [&](const TNoeudXml& n) { SerialiserDansXml(n, AAvecDonneesMetaDataServeur); });
}

void TypeParamAuthWsFed::DepuisChaineXml(StringView ATexte) {
  // The reader ignores its journal parameter, so null can be passed.
  DeserialiserDepuisXml(RacineDepuisChaine(ATexte), nullptr);
}

String TypeParamAuthWsFed::GetUrlFederationMetadata(const String& AUrlPublique) const {
  return AUrlPublique + u"/FederationMetadata/2007-06/FederationMetadata.xml";
}

String TypeParamAuthWsFed::GetUrlReply(const String& AUrlPublique, const String& AParamUrl) const {
  // AParamUrl is given without its question mark: a=1 yields the public address followed by ?a=1,
  // and an empty one adds nothing, not even the mark.
  return AParamUrl.empty() ? AUrlPublique : AUrlPublique + u"?" + AParamUrl;
}

String TypeParamAuthWsFed::GetUrlLoginDirect(const String& AUrlPublique) const { return AUrlPublique; }

// --- TInterpreteurMetadataWsFed

TInterpreteurMetadataWsFed::TResultatInterpretation TInterpreteurMetadataWsFed::Interpreter(StringView ANomFichier,
                                                                                            StringView AUrlMetadata) {
  TResultatInterpretation r;
  // The selections below can only use prefixes declared here; xsi is needed for the type test on
  // the role, and auth for the claims.
  String LNamespaces =
      JoindreParBlancs({DeclarationNamespace(u"m", CNamespaceMetadataSaml), DeclarationNamespace(u"xsi", CNamespaceXsi),
                        DeclarationNamespace(u"fed", CNamespaceWsFed), DeclarationNamespace(u"dsig", CNamespaceXmlDsig),
                        DeclarationNamespace(u"a", CNamespaceWsAddressing),
                        DeclarationNamespace(u"auth", CNamespaceWsFedAuthorisation)});
  // The callback stores into r by reference, so what it has already read stays in the result when
  // it leaves early.
  r.ServeurWsFedContacte = LireMetadata(ANomFichier, AUrlMetadata, LNamespaces, [&r](const TNoeudXml& ARacine) {
    TNoeudXml LRole = TXMLUtils::SelectionnerNoeud(
        ARacine, u"/m:EntityDescriptor/m:RoleDescriptor[@xsi:type=\"fed:SecurityTokenServiceType\"]");
    if (!LRole) return;
    if (TNoeudXml LUrl =
            TXMLUtils::SelectionnerNoeud(LRole, u"fed:PassiveRequestorEndpoint/a:EndpointReference/a:Address/text()"))
      r.ParamAuthWsFed.UrlLogin = LUrl.ValeurNoeud();
    // Certificates are read before the claims because a role without ClaimTypesOffered ends the
    // callback just below.
    LireCertificats(
        TXMLUtils::SelectionnerNoeuds(
            LRole, u"m:KeyDescriptor[@use=\"signing\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate/text()"),
        r.CertificatsSignature);
    TNoeudXml LOfferts = TXMLUtils::SelectionnerNoeud(LRole, u"fed:ClaimTypesOffered");
    if (!LOfferts) return;
    std::vector<TNoeudXml> LTypes = TXMLUtils::SelectionnerNoeuds(LOfferts, u"auth:ClaimType");
    TypeClaims& LClaims = r.ParamAuthWsFed.Claims;
    // Sized once, so claim i of the document lands at index i until the final sort.
    LClaims.assign(LTypes.size(), TypeClaim{});
    for (size_t i = 0; i < LTypes.size(); ++i) {
      String LUri = AttributObligatoire(LTypes[i], u"Uri");
      TNoeudXml LDescription = TXMLUtils::SelectionnerNoeud(LTypes[i], u"auth:Description/text()");
      // A claim without a description is kept, with an empty text.
      LClaims[i] = TypeClaim{LUri, LDescription ? LDescription.ValeurNoeud() : String()};
    }
    TrierClaims(LClaims);
  });
  return r;
}
