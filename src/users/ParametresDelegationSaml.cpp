/*
 * Holds the settings of a SAML identity provider and carries them to and from XML, the channel and
 * another set of the same kind. When the metadata address changes, the new value is passed to the
 * base class before and after it is stored. InterpreterMetadata then serves to refill the login
 * address, claims, certificates and contact status from the local copy. AlimenterMetadata works in
 * the other direction: it describes this application to the provider as a service provider, using
 * the addresses the base supplies. The instantiator declared in DeclarerMetaInfo builds sets that
 * have neither a folder service nor an update manager.
 */
#include "ParametresDelegationSaml.h"

#include "users/InterpreteurMetadataSaml.h"

namespace {

// EcrireXml and LireXml share these node names, so they are part of the stored format. Renaming
// one would leave the value in existing documents unread.
constexpr char16_t CNoeudURLMetadataServeur[] = u"URLMetadataServeur";
constexpr char16_t CNoeudLoginDirect[] = u"LoginDirect";
constexpr char16_t CNoeudLoginDirectToutLeTemps[] = u"LoginDirectToutLeTemps";
constexpr char16_t CNoeudLoginDirectPasDeReponse[] = u"LoginDirectPasDeReponse";
constexpr char16_t CNoeudIdentifiantUnique[] = u"IdentifiantUnique";
constexpr char16_t CNoeudAccesInvite[] = u"AccesInvite";

// Two assertion consumer services per address, HTTP-Redirect then HTTP-POST;
// only the very first one is the default.
void AjouterServicesConsommateurs(const TNoeudXml& ADescripteur, const String& AUrl, int32_t& AIndice,
                                  bool& AParDefaut) {
  for (const char16_t* LBinding :
       {u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect", u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST"}) {
    TNoeudXml LService =
        TXMLUtils::AjouterNoeudFilsNS(ADescripteur, CNamespaceMetadataSaml, u"AssertionConsumerService");
    TXMLUtils::AffecterAttribut(LService, u"Binding", LBinding);
    TXMLUtils::AffecterAttribut(LService, u"Location", AUrl);
    // The index and the default flag belong to the caller and are passed by reference, so
    // numbering continues from one address to the next. With a main address and one secondary
    // address, the main one takes indices 0 and 1 and the secondary one 2 and 3; index 0 alone has
    // isDefault "true".
    TXMLUtils::AffecterAttribut(LService, u"index", Format(u"%d", AIndice));
    TXMLUtils::AffecterAttribut(LService, u"isDefault", AParDefaut ? u"true" : u"false");
    ++AIndice;
    AParDefaut = false;
  }
}

}  // namespace

TParametresDelegationSaml::TParametresDelegationSaml(bool AAutoLiberation)
    : TImplementeParametresDelegation(AAutoLiberation, daSAML) {}

TParametresDelegationSaml::TParametresDelegationSaml(const TGUID& AIdParametres, const String& ANom,
                                                     const TGUID& AIdSourceIdentifiant,
                                                     IGenreEspaceAdaptateur* AGenreEspaceAdaptateur,
                                                     IDossierSpecial* ADossierSpecial,
                                                     IGestionnaireMiseAjourFichiers* AGestionnaireMiseAJour,
                                                     IFournisseurUrlSecondaires* AFournisseurUrlSecondaires)
    : TImplementeParametresDelegation(daSAML, CFormatNomFichierMetadata, AIdParametres, ANom, AIdSourceIdentifiant,
                                      AGenreEspaceAdaptateur, ADossierSpecial, AGestionnaireMiseAJour,
                                      AFournisseurUrlSecondaires) {}

void TParametresDelegationSaml::InterpreterMetadata() {
  // The address is only an input here: the interpreter receives it with the path of the local
  // copy, and FURLMetadataServeur stays as it was. The four results replace the previous ones
  // together, so login address, claims, status and certificates come from the same reading.
  TInterpreteurMetadataSaml::TResultatInterpretation r =
      TInterpreteurMetadataSaml::Interpreter(FFichierMetadata, FURLMetadataServeur);
  FUrlLogin = std::move(r.UrlLogin);
  FClaims = std::move(r.Claims);
  FStatutContactServeur = r.ServeurWsFedContacte;
  FCertificatsSignature = std::move(r.CertificatsSignature);
}

void TParametresDelegationSaml::SetURLMetadataServeur(const String& AUrl) {
  // Setting the same address again does nothing at all: no signal is sent and the data already
  // read is kept.
  if (AUrl == FURLMetadataServeur) return;
  // The signal must come before the assignment: during this call UrlMetadata() still returns the
  // old address, while ApresChangementUrl already sees the new one.
  SignalerNouvelleUrl(AUrl);
  FURLMetadataServeur = AUrl;
  ApresChangementUrl();
}

void TParametresDelegationSaml::Assigner(IParametresDelegationAuthentification* AAutre) {
  // Sets made by the instantiator below receive a null folder service, so there is no place for a
  // local copy to be registered.
  if (FDossierSpecial) InscrireFichierMetadata(CFormatNomFichierMetadata);
  // The conversion comes before the first copy, so a set of another kind raises its exception
  // while the fields here are still unchanged.
  TRef<IParametresDelegationAuthentificationSaml> LAutre = Comme<IParametresDelegationAuthentificationSaml>(AAutre);
  FURLMetadataServeur = LAutre->GetURLMetadataServeur();
  FIdentifiantUnique = LAutre->GetIdentifiantUnique();
  FLoginDirect = LAutre->GetLoginDirect();
  FLoginDirectToutLeTemps = LAutre->GetLoginDirectToutLeTemps();
  FLoginDirectPasDeReponse = LAutre->GetLoginDirectPasDeReponse();
  FAccesInvite = LAutre->GetAccesInvite();
  // The fields were assigned directly, bypassing SetURLMetadataServeur, so this call takes over
  // the follow-up. Login address, claims and certificates are not copied from the other set.
  RechargerApresAssignation();
}

void TParametresDelegationSaml::EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) {
  TImplementeParametresDelegation::EcrireXml(ANoeud, AAvecDetails);
  // Without details, only the base's part is written. LireXml does not know which form it
  // receives, so reading such a node back sets the four booleans to false.
  if (!AAvecDetails) return;
  TXMLUtils::AjouterNoeudTexte(ANoeud, CNoeudURLMetadataServeur, FURLMetadataServeur);
  TXMLUtils::AjouterNoeudBool(ANoeud, CNoeudLoginDirect, FLoginDirect);
  TXMLUtils::AjouterNoeudBool(ANoeud, CNoeudLoginDirectToutLeTemps, FLoginDirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, CNoeudLoginDirectPasDeReponse, FLoginDirectPasDeReponse);
  TXMLUtils::AjouterNoeudTexte(ANoeud, CNoeudIdentifiantUnique, FIdentifiantUnique);
  TXMLUtils::AjouterNoeudBool(ANoeud, CNoeudAccesInvite, FAccesInvite);
}

bool TParametresDelegationSaml::LireXml(const TNoeudXml& ANoeud, int32_t AVersion) {
  // The base's verdict is returned unchanged: a missing node here falls back to a default and does
  // not make the reading fail.
  bool LResultat = TImplementeParametresDelegation::LireXml(ANoeud, AVersion);
  FURLMetadataServeur = TXMLUtils::ValeurTexte(ANoeud, CNoeudURLMetadataServeur);
  FIdentifiantUnique = TXMLUtils::ValeurTexte(ANoeud, CNoeudIdentifiantUnique);
  FLoginDirect = TXMLUtils::ValeurBool(ANoeud, CNoeudLoginDirect, false);
  FLoginDirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, CNoeudLoginDirectToutLeTemps, false);
  FLoginDirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, CNoeudLoginDirectPasDeReponse, false);
  FAccesInvite = TXMLUtils::ValeurBool(ANoeud, CNoeudAccesInvite, false);
  // This comes last because the call takes no argument: the address must already be in the field
  // that UrlMetadata() returns.
  DeclarerUrlLue();
  return LResultat;
}

// The channel carries no field names, so the order of these calls is the format, and Deserialiser
// must follow it exactly. Unlike the XML form, it includes FUrlLogin, which lets the receiver know
// the login address without reading the metadata. Claims, certificates and contact status are not
// sent.
void TParametresDelegationSaml::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FURLMetadataServeur);
  AFormateur->EcrireString(FUrlLogin);
  AFormateur->EcrireString(FIdentifiantUnique);
  AFormateur->EcrireBoolean(FLoginDirect);
  AFormateur->EcrireBoolean(FLoginDirectToutLeTemps);
  AFormateur->EcrireBoolean(FLoginDirectPasDeReponse);
  AFormateur->EcrireBoolean(FAccesInvite);
}

void TParametresDelegationSaml::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  FURLMetadataServeur = AFormateur->LireString();
  FUrlLogin = AFormateur->LireString();
  FIdentifiantUnique = AFormateur->LireString();
  FLoginDirect = AFormateur->LireBoolean();
  FLoginDirectToutLeTemps = AFormateur->LireBoolean();
  FLoginDirectPasDeReponse = AFormateur->LireBoolean();
  FAccesInvite = AFormateur->LireBoolean();
}

void TParametresDelegationSaml::AlimenterMetadata(const TNoeudXml& ANoeudPere, ICertificat* ACertificat) {
  TNoeudXml LDescripteur = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, CNamespaceMetadataSaml, u"SPSSODescriptor");
  TXMLUtils::AffecterAttribut(LDescripteur, u"protocolSupportEnumeration", u"urn:oasis:names:tc:SAML:2.0:protocol");
  TXMLUtils::AffecterAttribut(LDescripteur, u"WantAssertionsSigned", u"true");
  // The key descriptor comes first, as the metadata schema orders a role's children.
  if (ACertificat) AjouterDescripteurCle(LDescripteur, ACertificat);
  // Both variables live outside the calls so that indices stay distinct within the descriptor. If
  // there is no main address, the first secondary one starts at 0 and becomes the default.
  int32_t LIndice = 0;
  bool LParDefaut = true;
  String LUrl;
  if (UrlPrincipale(LUrl)) AjouterServicesConsommateurs(LDescripteur, LUrl, LIndice, LParDefaut);
  for (const String& u : UrlsSecondaires()) AjouterServicesConsommateurs(LDescripteur, u, LIndice, LParDefaut);
}

void TParametresDelegationSaml::DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo) {
  TRef<IAvecConteneur> LInstanciateur = NouveauRef<TInstanciateurParametresDelegationSaml>(&AClasse);
  AMetaInfo->AjouterExtension(IInstanciateur::IID, LInstanciateur.Get());
}

TRef<IParametresDelegationAuthentification> TInstanciateurParametresDelegationSaml::Instancier(
    const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) {
  // The unit's special-folder service and file-update manager are never assigned in the console.
  TRef<IFournisseurUrlSecondaires> LFournisseur = GetFournisseurUrlSecondaires();
  // LFournisseur keeps the provider alive while the constructor receives its raw pointer. It is
  // null unless a derived instantiator overrides GetFournisseurUrlSecondaires. The name is passed
  // on as given, even empty.
  return NouveauRef<TParametresDelegationSaml>(AIdParametres, ANom, AIdSourceIdentifiant, FGenreEspaceAdaptateur.Get(),
                                               nullptr, nullptr, LFournisseur.Get());
}
