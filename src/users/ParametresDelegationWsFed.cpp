/*
 * Holds the settings of a WS-Federation identity provider in one record, and compares, copies,
 * stores and transmits that record as a whole. InterpreterMetadata completes it with the login
 * address and claims read from the local metadata copy, while certificates and contact status are
 * kept beside it. AlimenterMetadata publishes this application's own role for the provider: key,
 * requested claim types, then end points. The server's form at the end uses the same record text
 * on the channel, but with the metadata's data included.
 */
#include "ParametresDelegationWsFed.h"

#include <unistd.h>

#include <algorithm>

#include "users/ElementsXmlDelegation.h"

namespace {

// Every value of A's list occurs in B's, and both have the same length.
bool ValeursIncluses(const std::vector<String>& A, const std::vector<String>& B) {
  // Order does not matter, only length and presence: {"x", "y"} matches {"y", "x"}, while {"x"}
  // against {"x", "y"} stops here on the sizes 1 and 2.
  if (A.size() != B.size()) return false;
  for (const String& v : A)
    if (std::find(B.begin(), B.end(), v) == B.end()) return false;
  return true;
}

void AjouterPointAcces(const TNoeudXml& ARole, const String& AUrl) {
  TNoeudXml LPoint = TXMLUtils::AjouterNoeudFilsNS(ARole, CNamespaceWsFed, u"fed:PassiveRequestorEndpoint");
  // The address sits two levels down, in a WS-Addressing reference inside the end point. "%0:s"
  // stands for argument 0, so the name becomes "a:EndpointReference"; the prefix is declared on
  // this element and also covers the Address child.
  TNoeudXml LReference =
      TXMLUtils::AjouterNoeudFilsNS(LPoint, CNamespaceWsAddressing, Format(u"%0:s:EndpointReference", u"a"));
  TXMLUtils::AffecterAttribut(LReference, Format(u"xmlns:%0:s", u"a"), CNamespaceWsAddressing);
  TNoeudXml LAdresse = TXMLUtils::AjouterNoeudFilsNS(LReference, CNamespaceWsAddressing, Format(u"%0:s:Address", u"a"));
  TXMLUtils::AffecterTexte(LAdresse, AUrl);
}

}  // namespace

TParametresDelegationWsFed::TParametresDelegationWsFed(bool AAutoLiberation)
    : TImplementeParametresDelegation(AAutoLiberation, daWsFed) {}

TParametresDelegationWsFed::TParametresDelegationWsFed(const TGUID& AIdParametres, const String& ANom,
                                                       const TGUID& AIdSourceIdentifiant,
                                                       IGenreEspaceAdaptateur* AGenreEspaceAdaptateur,
                                                       IDossierSpecial* ADossierSpecial,
                                                       IGestionnaireMiseAjourFichiers* AGestionnaireMiseAJour,
                                                       IFournisseurUrlSecondaires* AFournisseurUrlSecondaires)
    : TImplementeParametresDelegation(daWsFed, CFormatNomFichierMetadata, AIdParametres, ANom, AIdSourceIdentifiant,
                                      AGenreEspaceAdaptateur, ADossierSpecial, AGestionnaireMiseAJour,
                                      AFournisseurUrlSecondaires) {}

void TParametresDelegationWsFed::InterpreterMetadata() {
  // Only UrlLogin and Claims are taken from the interpreter's record. Assigning that record whole
  // would overwrite the user's settings, such as the login options and group filters, with values
  // that do not come from this set.
  TInterpreteurMetadataWsFed::TResultatInterpretation r =
      TInterpreteurMetadataWsFed::Interpreter(FFichierMetadata, FParamAuthWsFed.URLMetadataServeur);
  FParamAuthWsFed.UrlLogin = std::move(r.ParamAuthWsFed.UrlLogin);
  FParamAuthWsFed.Claims = std::move(r.ParamAuthWsFed.Claims);
  FStatutContactServeur = r.ServeurWsFedContacte;
  FCertificatsSignature = std::move(r.CertificatsSignature);
}

void TParametresDelegationWsFed::SetParamAuthWsFed(const TypeParamAuthWsFed& AValeur) {
  // The comparison needs the old record, so it must precede the assignment. The signal is sent
  // only for a different address.
  if (AValeur.URLMetadataServeur != FParamAuthWsFed.URLMetadataServeur) SignalerNouvelleUrl(AValeur.URLMetadataServeur);
  FParamAuthWsFed = AValeur;
  // This runs even when the address is unchanged, unlike in the SAML setter. The assignment above
  // has also replaced UrlLogin and Claims with the caller's values.
  ApresChangementUrl();
}

void TParametresDelegationWsFed::Assigner(IParametresDelegationAuthentification* AAutre) {
  if (FDossierSpecial) InscrireFichierMetadata(CFormatNomFichierMetadata);
  // The whole record is copied, including the login address and claims the other set had read. The
  // certificates and contact status lie outside the record and are not copied here.
  FParamAuthWsFed = Comme<IParametresDelegationAuthentificationWsFed>(AAutre)->GetParamAuthWsFed();
  RechargerApresAssignation();
}

bool TParametresDelegationWsFed::EstEgal(IParametresDelegationAuthentification* AAutre) {
  // The base's comparison goes first, and a difference found there ends the method before the
  // conversion to the WS-Federation interface.
  if (!TImplementeParametresDelegation::EstEgal(AAutre)) return false;
  const TypeParamAuthWsFed& a = FParamAuthWsFed;
  const TypeParamAuthWsFed b = Comme<IParametresDelegationAuthentificationWsFed>(AAutre)->GetParamAuthWsFed();
  // UrlLogin and Claims are left out, since they come from the metadata and not from the user: a
  // set that has read its metadata can equal one that has not.
  if (a.RechercheParIdentite != b.RechercheParIdentite || a.LoginDirect != b.LoginDirect ||
      a.DirectToutLeTemps != b.DirectToutLeTemps || a.DirectPasDeReponse != b.DirectPasDeReponse ||
      a.AccesInviteSansWsFed != b.AccesInviteSansWsFed || a.URLMetadataServeur != b.URLMetadataServeur ||
      a.NamespacesAttributs != b.NamespacesAttributs)
    return false;
  // Filters are compared profile by profile, so the same group filed under another profile counts
  // as a difference, whereas another order within one profile does not.
  for (size_t i = 0; i < CNombreProfilsUtilisateur; ++i)
    if (!ValeursIncluses(a.FiltresGroupes[i].Valeurs, b.FiltresGroupes[i].Valeurs)) return false;
  return true;
}

bool TParametresDelegationWsFed::EstMemeServeur(IParametresDelegationAuthentification* AAutre) {
  if (!TImplementeParametresDelegation::EstMemeServeur(AAutre)) return false;
  // The addresses are compared as plain text, so two spellings of one address count as two
  // servers. Login options and filters play no part.
  return FParamAuthWsFed.URLMetadataServeur ==
         Comme<IParametresDelegationAuthentificationWsFed>(AAutre)->GetParamAuthWsFed().URLMetadataServeur;
}

void TParametresDelegationWsFed::SupprimerDonneesLocales() {
  // The manager's entry goes first, so the file is no longer registered there when it is deleted.
  // Both steps are optional: a set may have no manager, and an empty path means there is no file
  // to remove.
  if (FGestionnaireMiseAJour) FGestionnaireMiseAJour->RetirerFichier(FIdParametres);
  if (!FFichierMetadata.empty()) ::unlink(ChaineVersUtf8(FFichierMetadata).c_str());
}

void TParametresDelegationWsFed::EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) {
  TImplementeParametresDelegation::EcrireXml(ANoeud, AAvecDetails);
  if (AAvecDetails) FParamAuthWsFed.SerialiserDansXml(ANoeud, false);
}

bool TParametresDelegationWsFed::LireXml(const TNoeudXml& ANoeud, int32_t AVersion) {
  bool LResultat = TImplementeParametresDelegation::LireXml(ANoeud, AVersion);
  FParamAuthWsFed.DeserialiserDepuisXml(ANoeud, nullptr);
  // For version 2 the active flag is read from this node after the base has done its own reading,
  // so this value wins, and a missing node gives false. For other versions the base's result
  // stands.
  if (AVersion == 2) FActif = TXMLUtils::ValeurBool(ANoeud, u"Actif", false);
  // The record must have been read by now, as the entity identifier comes from it. Without an
  // identifier no decoration is added, so code looking for one must accept its absence.
  if (!FParamAuthWsFed.FEntityId.empty()) {
    TRef<IInterface> LDecoration =
        TRef(NouveauRef<TDecorationParametresAvecEntityId>(FParamAuthWsFed.FEntityId)->AsIInterface());
    AjouterDecoration(IDecorationParametresAvecEntityId::IID, LDecoration.Get());
  }
  DeclarerUrlLue();
  return LResultat;
}

void TParametresDelegationWsFed::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AProfil);
  // The record travels as a single string after the base's values, so a new field in its XML form
  // does not shift the channel's layout. The flag false leaves out what was read from the
  // metadata.
  AFormateur->EcrireString(FParamAuthWsFed.EnChaineXml(false));
}

void TParametresDelegationWsFed::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  FParamAuthWsFed.DepuisChaineXml(AFormateur->LireString());
}

void TParametresDelegationWsFed::AlimenterMetadata(const TNoeudXml& ANoeudPere, ICertificat* ACertificat) {
  TNoeudXml LRole = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, CNamespaceMetadataSaml, u"RoleDescriptor");
  TXMLUtils::AffecterAttributNS(LRole, CNamespaceXsi, u"xsi:type", u"fed:ApplicationServiceType");
  // The type's value "fed:ApplicationServiceType" is a qualified name held in text, so its prefix
  // must be declared on the element for a reader to resolve it.
  TXMLUtils::AffecterAttribut(LRole, Format(u"xmlns:%0:s", u"fed"), CNamespaceWsFed);
  TXMLUtils::AffecterAttribut(LRole, u"protocolSupportEnumeration", CNamespaceWsFed);
  TXMLUtils::AffecterAttribut(LRole, Format(u"xmlns:%0:s", u"xsi"), CNamespaceXsi);
  // The schemas order a role's children: key descriptor, claim types requested, end points.
  if (ACertificat) AjouterDescripteurCle(LRole, ACertificat);
  AjouterTypesClaimsDemandes(LRole);
  AjouterPointsAcces(LRole);
}

void TParametresDelegationWsFed::AjouterTypesClaimsDemandes(const TNoeudXml& ARole) {
  // The container is created even when no attribute is requested. Empty entries are skipped, so
  // {"u1", "", "u2"} yields two ClaimType elements.
  TNoeudXml LTypes = TXMLUtils::AjouterNoeudFilsNS(ARole, CNamespaceWsFed, Format(u"%0:s:ClaimTypesRequested", u"fed"));
  for (const String& LUri : FParamAuthWsFed.NamespacesAttributs) {
    if (LUri.empty()) continue;
    TNoeudXml LType =
        TXMLUtils::AjouterNoeudFilsNS(LTypes, CNamespaceWsFedAuthorisation, Format(u"%0:s:ClaimType", u"auth"));
    TXMLUtils::AffecterAttribut(LType, u"Uri", LUri);
    // Marking a claim as optional tells the provider that its absence does not prevent the
    // application from working.
    TXMLUtils::AffecterAttribut(LType, u"Optional", u"true");
    TXMLUtils::AffecterAttributNS(LType, CNamespaceWsFedAuthorisation, Format(u"xmlns:%0:s", u"auth"),
                                  CNamespaceWsFedAuthorisation);
  }
}

void TParametresDelegationWsFed::AjouterPointsAcces(const TNoeudXml& ARole) {
  String LUrl;
  // The main address, if there is one, comes before the secondary ones, and each gets its own end
  // point element. Unlike the SAML services, they carry no index or default mark, so position is
  // the only distinction.
  if (UrlPrincipale(LUrl)) AjouterPointAcces(ARole, LUrl);
  for (const String& u : UrlsSecondaires()) AjouterPointAcces(ARole, u);
}

void TParametresDelegationWsFed::DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo) {
  TRef<IAvecConteneur> LInstanciateur = NouveauRef<TInstanciateurParametresDelegationWsFed>(&AClasse);
  AMetaInfo->AjouterExtension(IInstanciateur::IID, LInstanciateur.Get());
}

TRef<IParametresDelegationAuthentification> TInstanciateurParametresDelegationWsFed::Instancier(
    const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) {
  // The unit's special-folder service and file-update manager are never assigned in the console.
  TRef<IFournisseurUrlSecondaires> LFournisseur = GetFournisseurUrlSecondaires();
  // LFournisseur holds its reference until the constructor has returned, as only the raw pointer
  // is passed. It is null unless a derived instantiator supplies a provider.
  return NouveauRef<TParametresDelegationWsFed>(AIdParametres, ANom.empty() ? u"ADFS"_s : ANom, AIdSourceIdentifiant,
                                                FGenreEspaceAdaptateur.Get(), nullptr, nullptr, LFournisseur.Get());
}

// --- TParametresASDelegationWsFed

void TParametresASDelegationWsFed::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  // Deserialiser must read in this same order, starting with the base's values. The flag true
  // keeps the login address and claims in the text, so the receiver has them without reading the
  // metadata itself.
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireBoolean(FOptionWsFed);
  AFormateur->EcrireString(FTexteWsFed);
  EcrireValeur(AFormateur, FStatutContactServeur);
  AFormateur->EcrireString(FParamAuthWsFed.EnChaineXml(true));
}

void TParametresASDelegationWsFed::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  FOptionWsFed = AFormateur->LireBoolean();
  FTexteWsFed = AFormateur->LireString();
  LireValeur(AFormateur, FStatutContactServeur);
  FParamAuthWsFed.DepuisChaineXml(AFormateur->LireString());
}
