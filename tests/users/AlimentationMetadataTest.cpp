// Service-provider metadata fragments: the SAML "SPSSODescriptor" validated by
// xmllint against the OASIS SAML 2.0 metadata schema, and the WS-Federation
// role descriptor, with the assertion consumer services, end points, key
// descriptor and claim types the sets contribute.
#include <gtest/gtest.h>

#include "SupportDelegation.h"
#include "base/Base64.h"
#include "users/ParametresDelegationSaml.h"
#include "users/ParametresDelegationWsFed.h"

using namespace support_delegation;
using namespace outils_test_crypto;

namespace {

// Each test builds a parameter set, has it append its role element under an otherwise empty
// EntityDescriptor, and examines the result both as text given to xmllint and as nodes. The
// fixture prepares a temporary folder with a fresh certificate and an XML catalogue, which must
// exist before any validation. Addresses reach a set by two routes: the main one through a
// decoration, the secondary ones through a provider given to the constructor.
constexpr char CSchemaMetadata[] = "/usr/share/xml/opensaml/saml-schema-metadata-2.0.xsd";
constexpr char CSchemasOutils[] = "/usr/share/xml/xmltooling";

class TUrlPrincipale : public TImplemente<TObjetInterfacable, IExtensionUrlPrincipale> {
 public:
  explicit TUrlPrincipale(String AUrl) : TImplemente(true), FUrl(std::move(AUrl)) {}
  String GetUrlPrincipale() override { return FUrl; }

 private:
  String FUrl;
};
class TUrlsSecondaires : public TImplemente<TObjetInterfacable, IFournisseurUrlSecondaires> {
 public:
  explicit TUrlsSecondaires(std::vector<String> AUrls) : TImplemente(true), FUrls(std::move(AUrls)) {}
  std::vector<String> GetUrlsSecondaires() override { return FUrls; }

 private:
  std::vector<String> FUrls;
};

// Each test gets its own folder, key and certificate, so no state passes from one test to the
// next.
struct Fragments : ::testing::Test {
  TDossierTemporaire Dossier;
  // Raw certificate bytes, kept to compare with what is decoded from the metadata.
  TBytes Der;
  TRef<ICertificat> Certificat;

  void SetUp() override {
    // Self-signed, and -nodes leaves the key unencrypted so that openssl asks for no passphrase.
    // DER output gives the very bytes that the Base64 text in the metadata must decode to.
    ExecuterOk("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + Dossier / "k.pem" +
               " -subj /CN=service.essai -days 2 -outform DER -out " + Dossier / "c.der" + " 2>&1");
    Der = LireFichier(Dossier / "c.der");
    Certificat = ChargerCertificatDepuisOctets(Der);
    // The schemas the metadata schema imports by address, found locally.
    EcrireFichier(
        Dossier / "catalogue.xml",
        std::string("<?xml version=\"1.0\"?><catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">") +
            Correspondance("http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd",
                           "xmldsig-core-schema.xsd") +
            Correspondance("http://www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd", "xenc-schema.xsd") +
            Correspondance("http://www.w3.org/2001/xml.xsd", "xml.xsd") + "</catalog>");
  }
  // Gives the same mapping twice because a catalogue resolves system identifiers and URI
  // references through separate entry types; a lookup of either kind then finds the local file.
  static std::string Correspondance(const std::string& AAdresse, const std::string& AFichier) {
    std::string f = std::string("file://") + CSchemasOutils + "/" + AFichier;
    return "<system systemId=\"" + AAdresse + "\" uri=\"" + f + "\"/><uri name=\"" + AAdresse + "\" uri=\"" + f +
           "\"/>";
  }
  // The fragment appended under an EntityDescriptor, as text.
  std::string Entite(IAlimentationMetadata* ASource, ICertificat* ACertificat, TNoeudXml* ARole = nullptr) {
    // The root starts without children, so whatever is found under it later was added by ASource.
    TDocumentXml d = TDocumentXml::Charger(
        u"<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\" entityID=\"https://service.essai\"/>");
    ASource->AlimenterMetadata(d.Racine(), ACertificat);
    // Selects the first child element of the root, the role just appended. The document variable
    // ends with this method while callers go on reading the node, so a node has to keep its
    // document alive.
    if (ARole) *ARole = TXMLUtils::SelectionnerNoeud(d.Racine(), u"*");
    return ChaineVersUtf8(TXMLUtils::DocumentEnChaine(d, true));
  }
  // Returns the result without judging it: the SAML tests require status 0, the WS-Federation test
  // only searches the output. --nonet forbids network access, so imports have to resolve through
  // the catalogue, and 2>&1 brings the error messages into Sortie.
  TResultatCommande Valider(const std::string& ATexte) {
    EcrireFichier(Dossier / "sp.xml", ATexte);
    return Executer("XML_CATALOG_FILES=" + Dossier / "catalogue.xml" + " xmllint --nonet --noout --schema " +
                    CSchemaMetadata + " " + Dossier / "sp.xml" + " 2>&1");
  }
  // The certificate text: lines of 76 characters joined by CR LF, decoding to the DER bytes.
  void VerifierCertificat(const TNoeudXml& ACle) {
    // Matching on local-name() avoids having to register the signature namespace for the query.
    String LTexte = TXMLUtils::ValeurTexte(ACle,
                                           u"*[local-name()='KeyInfo']/*[local-name()='X509Data']/"
                                           u"*[local-name()='X509Certificate']");
    // A failed ASSERT leaves this method only; the calling test continues.
    ASSERT_FALSE(LTexte.empty());
    EXPECT_EQ(DecoderBase64(LTexte), Der);
    size_t p = 0;
    // Measures each line that ends in CR LF. The first break is at 76, so p becomes 78; the next
    // must be at 154, again 76 characters further.
    for (size_t f; (f = LTexte.find(u"\r\n", p)) != String::npos; p = f + 2) EXPECT_EQ(f - p, 76u);
    EXPECT_LE(LTexte.size() - p, 76u);
    // CR at 76 puts LF at 77. This also proves that there is a break at all, without which the
    // loop above would check nothing.
    EXPECT_EQ(LTexte.find(u'\n'), 76u + 1);
  }
};

TEST_F(Fragments, SamlValideAvecIndicesEtCle) {
  // Without the installed schema the test is skipped rather than failed.
  if (access(CSchemaMetadata, R_OK) != 0) GTEST_SKIP() << "opensaml-schemas missing (scripts/install-deps)";
  TRef<IFournisseurUrlSecondaires> LSecondaires =
      NouveauRef<TUrlsSecondaires>(std::vector<String>{u"https://sp.essai/b"});
  TRef<TParametresDelegationSaml> p =
      NouveauRef<TParametresDelegationSaml>(GId, u"s", TGUID{}, nullptr, nullptr, nullptr, LSecondaires.Get());
  TRef<IInterface> LPrincipale(NouveauRef<TUrlPrincipale>(u"https://sp.essai/a")->AsIInterface());
  // The set finds the main address under this interface identifier; without the decoration only
  // the secondary addresses are published.
  p->AjouterDecoration(IExtensionUrlPrincipale::IID, LPrincipale.Get());
  TNoeudXml LRole;
  std::string LTexte = Entite(p.Get(), Certificat.Get(), &LRole);
  TResultatCommande r = Valider(LTexte);
  EXPECT_EQ(r.Statut, 0) << r.Sortie << "\n" << LTexte;
  EXPECT_EQ(Utf8(LRole.NomLocal()), "SPSSODescriptor");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LRole, u"WantAssertionsSigned")), "true");
  std::vector<TNoeudXml> LFils = LRole.ElementsFils();
  // One key descriptor plus two bindings for each of the two addresses.
  ASSERT_EQ(LFils.size(), 5u);
  struct TAttendu {
    const char* Binding;
    const char* Location;
    const char* Index;
    const char* Defaut;
  };
  // The main address comes before the secondary one, and the index runs on across addresses
  // instead of restarting: the second address gets 2 and 3. Only index 0 is the default.
  const TAttendu LAttendus[] = {{"HTTP-Redirect", "https://sp.essai/a", "0", "true"},
                                {"HTTP-POST", "https://sp.essai/a", "1", "false"},
                                {"HTTP-Redirect", "https://sp.essai/b", "2", "false"},
                                {"HTTP-POST", "https://sp.essai/b", "3", "false"}};
  // The key descriptor first (the schema's order), then the consumer services.
  EXPECT_EQ(Utf8(LFils[0].NomLocal()), "KeyDescriptor");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LFils[0], u"use")), "encryption");
  VerifierCertificat(LFils[0]);
  for (size_t i = 0; i < 4; ++i) {
    // Skips the key descriptor at position 0.
    const TNoeudXml& s = LFils[i + 1];
    EXPECT_EQ(Utf8(s.NomLocal()), "AssertionConsumerService");
    EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(s, u"Binding")),
              std::string("urn:oasis:names:tc:SAML:2.0:bindings:") + LAttendus[i].Binding);
    EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(s, u"Location")), LAttendus[i].Location);
    EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(s, u"index")), LAttendus[i].Index);
    EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(s, u"isDefault")), LAttendus[i].Defaut);
  }
}

// With no main address, the first secondary one takes index 0 and becomes the default. Two
// addresses with two bindings each give indices 0 to 3.
TEST_F(Fragments, SamlSecondairesSeulesSansCertificatNiAdresse) {
  if (access(CSchemaMetadata, R_OK) != 0) GTEST_SKIP() << "opensaml-schemas missing (scripts/install-deps)";
  TRef<IFournisseurUrlSecondaires> LSecondaires =
      NouveauRef<TUrlsSecondaires>(std::vector<String>{u"https://sp.essai/x", u"https://sp.essai/y"});
  TRef<TParametresDelegationSaml> p =
      NouveauRef<TParametresDelegationSaml>(GId, u"s", TGUID{}, nullptr, nullptr, nullptr, LSecondaires.Get());
  TNoeudXml LRole;
  std::string LTexte = Entite(p.Get(), nullptr, &LRole);
  EXPECT_EQ(Valider(LTexte).Statut, 0) << LTexte;
  std::vector<TNoeudXml> LFils = LRole.ElementsFils();
  ASSERT_EQ(LFils.size(), 4u);  // no key descriptor
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LFils[0], u"index")), "0");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LFils[0], u"isDefault")), "true");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LFils[3], u"index")), "3");
  TRef<TParametresDelegationSaml> LSansAdresse = NouveauRef<TParametresDelegationSaml>(true);
  // The role element is still written when there is no address, but it stays empty. This text is
  // not validated, as the schema requires at least one consumer service.
  Entite(LSansAdresse.Get(), nullptr, &LRole);
  EXPECT_TRUE(LRole.ElementsFils().empty());
}

TEST_F(Fragments, WsFedPointsAccesCleEtTypesDeClaims) {
  TRef<IFournisseurUrlSecondaires> LSecondaires =
      NouveauRef<TUrlsSecondaires>(std::vector<String>{u"https://sp.essai/b"});
  TRef<TParametresDelegationWsFed> p =
      NouveauRef<TParametresDelegationWsFed>(GId, u"w", TGUID{}, nullptr, nullptr, nullptr, LSecondaires.Get());
  TRef<IInterface> LPrincipale(NouveauRef<TUrlPrincipale>(u"https://sp.essai/a")->AsIInterface());
  p->AjouterDecoration(IExtensionUrlPrincipale::IID, LPrincipale.Get());
  TypeParamAuthWsFed r;
  // Only two claim namespaces are filled in; the entries left empty must produce no ClaimType,
  // hence the count of 2 further down.
  r.NamespacesAttributs[auwfNom] = u"urn:nom";
  r.NamespacesAttributs[auwfGroupe] = u"urn:groupe";
  p->SetParamAuthWsFed(r);
  std::string LTexte = Entite(p.Get(), Certificat.Get());
  // Well-formed once written, every namespace declared once per element.
  EXPECT_EQ(Valider(LTexte).Sortie.find("parser error"), std::string::npos) << LTexte;
  // Parsing the written text again makes the checks below depend on the namespaces as serialised,
  // not on the nodes in memory.
  TDocumentXml d = TDocumentXml::ChargerOctets(LTexte);
  // Needed before the prefixed queries below. The prefixes m, a and auth belong to these queries
  // alone, whereas 'fed:ApplicationServiceType' is compared as plain text, so the document itself
  // must use the prefix fed.
  TExtensionsMsxml::SetSelectionNamespaces(
      d,
      u"xmlns:m=\"urn:oasis:names:tc:SAML:2.0:metadata\" xmlns:fed=\"http://docs.oasis-open.org/wsfed/federation/"
      u"200706\" xmlns:a=\"http://www.w3.org/2005/08/addressing\" "
      u"xmlns:auth=\"http://docs.oasis-open.org/wsfed/authorization/200706\" "
      u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
  TNoeudXml LRole =
      TXMLUtils::SelectionnerNoeud(d.Racine(), u"m:RoleDescriptor[@xsi:type='fed:ApplicationServiceType']");
  // Stops here if the role is absent, since everything after reads from it.
  ASSERT_TRUE(LRole) << LTexte;
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LRole, u"protocolSupportEnumeration")),
            "http://docs.oasis-open.org/wsfed/federation/200706");
  std::vector<TNoeudXml> LFils = LRole.ElementsFils();
  // Key descriptor, requested claims, then one endpoint per address, main address first; unlike
  // SAML, an address is not repeated per binding.
  ASSERT_EQ(LFils.size(), 4u);
  EXPECT_EQ(Utf8(LFils[0].NomLocal()), "KeyDescriptor");
  VerifierCertificat(LFils[0]);
  EXPECT_EQ(Utf8(LFils[1].NomNoeud()), "fed:ClaimTypesRequested");
  EXPECT_EQ(Utf8(LFils[2].NomLocal()), "PassiveRequestorEndpoint");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(LFils[2], u"a:EndpointReference/a:Address")), "https://sp.essai/a");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(LFils[3], u"a:EndpointReference/a:Address")), "https://sp.essai/b");
  std::vector<TNoeudXml> LTypes = TXMLUtils::SelectionnerNoeuds(LFils[1], u"auth:ClaimType");
  ASSERT_EQ(LTypes.size(), 2u);
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LTypes[0], u"Uri")), "urn:nom");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LTypes[1], u"Uri")), "urn:groupe");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(LTypes[1], u"Optional")), "true");
  // Without addresses, certificate or claim namespaces: an empty requested-claims element only.
  TRef<TParametresDelegationWsFed> LVide = NouveauRef<TParametresDelegationWsFed>(true);
  TNoeudXml LRoleVide;
  Entite(LVide.Get(), nullptr, &LRoleVide);
  // ASSERT protects the access to element 0 on the next line.
  ASSERT_EQ(LRoleVide.ElementsFils().size(), 1u);
  EXPECT_TRUE(LRoleVide.ElementsFils()[0].ElementsFils().empty());
}

}  // namespace
