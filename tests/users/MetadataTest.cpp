// Identity providers' metadata: the SAML and WS-Federation interpreters on
// documents holding real certificates made by openssl, and the parameter sets
// that keep a local copy through a file-update manager.
#include <gtest/gtest.h>

#include "SupportDelegation.h"
#include "users/InterpreteurMetadataSaml.h"
#include "users/ParamAuthWsFed.h"
#include "users/ParametresDelegationSaml.h"
#include "users/ParametresDelegationWsFed.h"

using namespace support_delegation;
using namespace outils_test_crypto;

namespace {

// Two certificates made by openssl: their Base64 in lines of 64 (as openssl
// writes them) and their SHA-1 fingerprints as openssl prints them.
struct TCertificatsEssai {
  TDossierTemporaire Dossier;
  std::string Base64[2];
  std::string Empreintes[2];
  // Runs openssl three times per certificate: make it, print its Base64, print its SHA-1
  // fingerprint. The expected values thus come from openssl and not from the code under test.
  TCertificatsEssai() {
    for (int i = 0; i < 2; ++i) {
      std::string c = Dossier / ("c" + std::to_string(i) + ".der");
      // Both rounds write the same k.pem, which is harmless because the private key is never read
      // again; -nodes keeps openssl from asking for a passphrase. Only the DER file is numbered,
      // and both later commands read it.
      ExecuterOk("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
                 Dossier / "k.pem" + " -subj /CN=idp-signature-" + std::to_string(i) + " -days 2 -outform DER -out " +
                 c + " 2>&1");
      Base64[i] = ExecuterOk("openssl base64 -in " + c);
      std::string f = ExecuterOk("openssl x509 -inform DER -in " + c + " -noout -fingerprint -sha1");
      // openssl prints a label, an equals sign, then byte pairs separated by colons. Cutting after
      // the sign and keeping only hex digits in upper case turns "=AB:0C" into "AB0C" and also
      // drops the final line break, so that the result compares with EmpreinteSha1EnHexa.
      f = f.substr(f.find('=') + 1);
      for (char ch : f)
        if (std::isxdigit(static_cast<unsigned char>(ch))) Empreintes[i] += static_cast<char>(std::toupper(ch));
    }
  }
};
// Built on the first call and then shared. Each openssl run makes a new key, so the documents and
// the expected fingerprints must come from this one instance or they would not match.
TCertificatsEssai& Certificats() {
  static TCertificatsEssai* c = new TCertificatsEssai;
  return *c;
}

std::string Empreinte(ICertificat* ACertificat) {
  // A null certificate becomes the text "nil", so a slot expected to be empty is compared like any
  // other and a failure message stays readable.
  if (!ACertificat) return "nil";
  TypeEmpreinteSha1 e;
  ACertificat->Empreinte(e);
  return Utf8(EmpreinteSha1EnHexa(e));
}

// Puts a bar after each description rather than between them, so empty ones still show: "b", ""
// and "" give "b|||", while an empty list gives "". One string then checks the count, the order
// and the texts.
std::string Descriptions(const TypeClaims& AClaims) {
  std::string r;
  for (const TypeClaim& c : AClaims) r += Utf8(c.Description) + "|";
  return r;
}

const std::string CSaml2 = "urn:oasis:names:tc:SAML:2.0:protocol";
// The line break after the opening tag, added to those already in the Base64, means the
// interpreter must accept whitespace inside the certificate text.
std::string KeyDescriptor(const std::string& AUsage, const std::string& ABase64) {
  return "<md:KeyDescriptor use=\"" + AUsage + "\"><ds:KeyInfo><ds:X509Data><ds:X509Certificate>\n" + ABase64 +
         "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></md:KeyDescriptor>";
}
// Starts with an XML declaration and a line break, 22 characters in all; the external entity test
// cuts exactly that many, so a change to this prefix must be carried over there.
std::string DocumentSaml(const std::string& ADescripteurs) {
  return "<?xml version=\"1.0\"?>\n<md:EntityDescriptor xmlns:md=\"urn:oasis:names:tc:SAML:2.0:metadata\" "
         "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:saml=\"urn:oasis:names:tc:SAML:2.0:assertion\" "
         "entityID=\"https://idp.essai\">" +
         ADescripteurs + "</md:EntityDescriptor>";
}
// ABinding is only the last segment of the binding URN, such as HTTP-POST or HTTP-Redirect.
std::string Sso(const std::string& ABinding, const std::string& AUrl) {
  return "<md:SingleSignOnService Binding=\"urn:oasis:names:tc:SAML:2.0:bindings:" + ABinding + "\" Location=\"" +
         AUrl + "\"/>";
}
// An empty AAmical leaves the FriendlyName attribute out altogether instead of writing an empty
// one; the error case for a missing friendly name depends on this.
std::string Attribut(const std::string& ANom, const std::string& AAmical) {
  return "<saml:Attribute Name=\"" + ANom + "\"" + (AAmical.empty() ? "" : " FriendlyName=\"" + AAmical + "\"") + "/>";
}
// AProtocoles goes into the attribute as it is, so several protocols are passed separated by
// spaces.
std::string Idp(const std::string& AProtocoles, const std::string& AContenu) {
  return "<md:IDPSSODescriptor protocolSupportEnumeration=\"" + AProtocoles + "\">" + AContenu +
         "</md:IDPSSODescriptor>";
}

struct TCasSaml {
  const char* Nom;
  // A function rather than a string, so the text is built when the test runs and not when the case
  // list is made.
  std::function<std::string()> Document;  // empty: no file
  bool AvecUrl;
  TypeStatutContactServeur Statut;
  const char* UrlLogin;
  std::vector<int> Certificats;  // index of the certificate expected, -1 for nil
  const char* Claims;
};

class InterpreteurSaml : public ::testing::TestWithParam<TCasSaml> {};

TEST_P(InterpreteurSaml, Interprete) {
  const TCasSaml& c = GetParam();
  TDossierTemporaire d;
  // Without a document the path stays empty, which is how the interpreter is told that there is no
  // local copy.
  std::string LFichier = c.Document ? d / "saml.xml" : std::string();
  if (c.Document) EcrireFichier(LFichier, c.Document());
  // The address matters when there is no copy: without one the status is scs_Inconnu, with one it
  // is scs_Erreur, as the first two cases show.
  auto r = TInterpreteurMetadataSaml::Interpreter(Utf8VersChaine(LFichier), c.AvecUrl ? u"https://idp.essai/md" : u"");
  EXPECT_EQ(r.ServeurWsFedContacte, c.Statut);
  EXPECT_EQ(Utf8(r.UrlLogin), c.UrlLogin);
  // Must be an ASSERT: the loop below indexes both lists with the same i, so a different size has
  // to end the test here.
  ASSERT_EQ(r.CertificatsSignature.size(), c.Certificats.size());
  for (size_t i = 0; i < c.Certificats.size(); ++i)
    EXPECT_EQ(Empreinte(r.CertificatsSignature[i].Get()),
              c.Certificats[i] < 0 ? "nil" : Certificats().Empreintes[c.Certificats[i]])
        << i;
  EXPECT_EQ(Descriptions(r.Claims), c.Claims);
}

std::vector<TCasSaml> CasSaml() {
  // Called only from inside the document functions, so openssl does not run while gtest is still
  // collecting the cases.
  auto b = [](int i) { return Certificats().Base64[i]; };
  return {
      {"RienDeConfigure", nullptr, false, scs_Inconnu, "", {}, ""},
      {"AdresseSansCopieLocale", nullptr, true, scs_Erreur, "", {}, ""},
      {"FichierIllisible", [] { return std::string("<md:EntityDescriptor><pas fermé"); }, true, scs_Erreur, "", {}, ""},
      {"Complet",
       [=] {
         // The first descriptor speaks only SAML 1.1, so its address must not come out; the second
         // lists both protocols and is the one used. The redirect address wins although the POST
         // one comes first. Of three keys the encryption one is dropped, leaving certificates 0
         // and 1. The friendly names, written mail, Surname, cn, GivenName, are expected sorted
         // with capitals before small letters.
         return DocumentSaml(
             Idp("urn:oasis:names:tc:SAML:1.1:protocol", Sso("HTTP-Redirect", "https://idp.essai/saml1")) +
             Idp("urn:oasis:names:tc:SAML:1.1:protocol " + CSaml2,
                 KeyDescriptor("signing", b(0)) + KeyDescriptor("encryption", b(1)) + KeyDescriptor("signing", b(1)) +
                     Sso("HTTP-POST", "https://idp.essai/post") + Sso("HTTP-Redirect", "https://idp.essai/redirect") +
                     Attribut("urn:oid:mail", "mail") + Attribut("urn:oid:sn", "Surname") +
                     Attribut("urn:oid:cn", "cn") + Attribut("urn:oid:given", "GivenName")));
       },
       false,
       scs_Contacte,
       "https://idp.essai/redirect",
       {0, 1},
       "GivenName|Surname|cn|mail|"},
      {"SansSaml2",
       [] { return DocumentSaml(Idp("urn:oasis:names:tc:SAML:1.1:protocol", Sso("HTTP-Redirect", "https://x"))); },
       true,
       scs_Contacte,
       "",
       {},
       ""},
      {"PostSeulement",
       [] { return DocumentSaml(Idp(CSaml2, Sso("HTTP-POST", "https://idp.essai/post"))); },
       true,
       scs_Contacte,
       "",
       {},
       ""},
      {"CertificatIllisible",
       [=] {
         // "AAAA" is valid Base64 but decodes to three bytes, which are no certificate. The result
         // keeps one slot per signing key, yet filling stops at the bad one: slot 0 is set, and
         // slots 1 and 2 are null although the third certificate is good. The login address is
         // kept, while the attribute is not reported.
         return DocumentSaml(Idp(CSaml2, Sso("HTTP-Redirect", "https://r") + KeyDescriptor("signing", b(0)) +
                                             KeyDescriptor("signing", "AAAA") + KeyDescriptor("signing", b(1)) +
                                             Attribut("urn:a", "a")));
       },
       true,
       scs_Erreur,
       "https://r",
       {0, -1, -1},
       ""},
      {"AttributSansNomAmical",
       [] {
         // The second attribute has no friendly name, which stops the reading. Three slots come
         // back with only the first filled, hence "b|||"; b staying ahead of the empty ones shows
         // that the list was not sorted.
         return DocumentSaml(Idp(CSaml2, Attribut("urn:b", "b") + Attribut("urn:sans", "") + Attribut("urn:a", "a")));
       },
       true,
       scs_Erreur,
       "",
       {},
       "b|||"},
  };
}

// The case name becomes part of the gtest name, so each Nom must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Documents, InterpreteurSaml, ::testing::ValuesIn(CasSaml()),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(InterpreteurMetadata, UneCopieTropGrandeNEstPasLue) {
  TDossierTemporaire d;
  // The padding alone equals the limit, so the document around it pushes the file over. A comment
  // after the root element is legal XML, so the size is the only reason left for the error.
  std::string LDocument = DocumentSaml(Idp(CSaml2, Sso("HTTP-Redirect", "https://r"))) + "<!--" +
                          std::string(CTailleMaxFichierMetadata, 'x') + "-->";
  EcrireFichier(d / "gros.xml", LDocument);
  EXPECT_EQ(TInterpreteurMetadataSaml::Interpreter(Utf8VersChaine(d / "gros.xml"), u"").ServeurWsFedContacte,
            scs_Erreur);
  EXPECT_EQ(TInterpreteurMetadataWsFed::Interpreter(Utf8VersChaine(d / "gros.xml"), u"").ServeurWsFedContacte,
            scs_Erreur);
}

TEST(InterpreteurMetadata, AucuneEntiteExterneNiDtdNEstChargee) {
  TDossierTemporaire d;
  EcrireFichier(d / "secret.txt", std::string("contenu secret"));
  // The DOCTYPE must come after the XML declaration and before the root, so a new declaration is
  // written here and substr(22) removes the one DocumentSaml begins with. The entity x names the
  // local text file, and the login address refers to it through &x;.
  EcrireFichier(d / "md.xml", "<?xml version=\"1.0\"?><!DOCTYPE md:EntityDescriptor [<!ENTITY x SYSTEM \"file://" +
                                  d / "secret.txt" + "\">]>" +
                                  DocumentSaml(Idp(CSaml2, Sso("HTTP-Redirect", "https://r/&x;"))).substr(22));
  auto r = TInterpreteurMetadataSaml::Interpreter(Utf8VersChaine(d / "md.xml"), u"");
  // Only the absence of the file's text is checked. The status is left open, so the interpreter
  // may either refuse the document or read it without the entity.
  EXPECT_EQ(Utf8(r.UrlLogin).find("secret"), std::string::npos);
}

// --- WS-Federation

std::string DocumentWsFed(const std::string& ARoles) {
  // Here the metadata namespace is the default one, without the md prefix of the SAML documents,
  // so elements have to be matched by namespace and not by their written prefix.
  return "<?xml version=\"1.0\"?>\n<EntityDescriptor xmlns=\"urn:oasis:names:tc:SAML:2.0:metadata\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:fed=\"http://docs.oasis-open.org/wsfed/federation/200706\" "
         "xmlns:auth=\"http://docs.oasis-open.org/wsfed/authorization/200706\" entityID=\"https://adfs.essai\">" +
         ARoles + "</EntityDescriptor>";
}
// AType goes into xsi:type, the only thing that tells a token service role from an application
// role, since both use the same RoleDescriptor element.
std::string Role(const std::string& AType, const std::string& AContenu) {
  return "<RoleDescriptor xsi:type=\"" + AType +
         "\" protocolSupportEnumeration=\"http://docs.oasis-open.org/wsfed/federation/200706\">" + AContenu +
         "</RoleDescriptor>";
}
std::string CleWsFed(const std::string& ABase64) {
  // KeyInfo declares its own default namespace, which its children inherit; without it they would
  // fall into the metadata namespace.
  return "<KeyDescriptor use=\"signing\"><KeyInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><X509Data>"
         "<X509Certificate>" +
         ABase64 + "</X509Certificate></X509Data></KeyInfo></KeyDescriptor>";
}
std::string PointAcces(const std::string& AUrl) {
  return "<fed:PassiveRequestorEndpoint><wsa:EndpointReference xmlns:wsa=\"http://www.w3.org/2005/08/addressing\">"
         "<wsa:Address>" +
         AUrl + "</wsa:Address></wsa:EndpointReference></fed:PassiveRequestorEndpoint>";
}
// An empty argument leaves out the Uri attribute or the Description element entirely. The two
// omissions have different outcomes in the table below: a missing Uri is an error, a missing
// description is not.
std::string TypeClaim_(const std::string& AUri, const std::string& ADescription) {
  return "<auth:ClaimType" + (AUri.empty() ? std::string() : " Uri=\"" + AUri + "\"") + " Optional=\"true\">" +
         (ADescription.empty() ? std::string() : "<auth:Description>" + ADescription + "</auth:Description>") +
         "</auth:ClaimType>";
}

TEST(InterpreteurWsFed, Documents) {
  struct TCas {
    const char* Nom;
    std::string Document;
    TypeStatutContactServeur Statut;
    const char* UrlLogin;
    std::vector<int> Certificats;
    const char* Claims;
  };
  const std::string b0 = Certificats().Base64[0], b1 = Certificats().Base64[1];
  // In the first case the application role comes first, yet the address expected is the token
  // service's. Its claims come out sorted, the one without a description leading: "|Email|upn|".
  // In the last case the claim without Uri stops the reading: its slot stays empty even though it
  // had the description x, giving "z||", and the login address is kept.
  for (const TCas& c : std::vector<TCas>{
           {"Complet",
            DocumentWsFed(Role("fed:ApplicationServiceType", PointAcces("https://application")) +
                          Role("fed:SecurityTokenServiceType",
                               CleWsFed(b0) + CleWsFed(b1) + "<fed:ClaimTypesOffered>" + TypeClaim_("urn:upn", "upn") +
                                   TypeClaim_("urn:mail", "Email") + TypeClaim_("urn:rien", "") +
                                   "</fed:ClaimTypesOffered>" + PointAcces("https://adfs.essai/adfs/ls/"))),
            scs_Contacte,
            "https://adfs.essai/adfs/ls/",
            {0, 1},
            "|Email|upn|"},
           {"AutreRoleSeulement",
            DocumentWsFed(Role("fed:ApplicationServiceType", PointAcces("https://a"))),
            scs_Contacte,
            "",
            {},
            ""},
           {"ClaimSansUri",
            DocumentWsFed(Role("fed:SecurityTokenServiceType", PointAcces("https://l") + "<fed:ClaimTypesOffered>" +
                                                                   TypeClaim_("urn:z", "z") + TypeClaim_("", "x") +
                                                                   "</fed:ClaimTypesOffered>")),
            scs_Erreur,
            "https://l",
            {},
            "z||"},
       }) {
    TDossierTemporaire d;
    EcrireFichier(d / "fm.xml", c.Document);
    auto r = TInterpreteurMetadataWsFed::Interpreter(Utf8VersChaine(d / "fm.xml"), u"");
    EXPECT_EQ(r.ServeurWsFedContacte, c.Statut) << c.Nom;
    EXPECT_EQ(Utf8(r.ParamAuthWsFed.UrlLogin), c.UrlLogin) << c.Nom;
    ASSERT_EQ(r.CertificatsSignature.size(), c.Certificats.size()) << c.Nom;
    // No index is negative in this table, so there is no "nil" branch as in the SAML test; a case
    // with -1 would need one.
    for (size_t i = 0; i < c.Certificats.size(); ++i)
      EXPECT_EQ(Empreinte(r.CertificatsSignature[i].Get()), Certificats().Empreintes[c.Certificats[i]]) << c.Nom;
    EXPECT_EQ(Descriptions(r.ParamAuthWsFed.Claims), c.Claims) << c.Nom;
  }
  // With no file, the address alone decides between unknown and error, as for SAML.
  EXPECT_EQ(TInterpreteurMetadataWsFed::Interpreter(u"", u"").ServeurWsFedContacte, scs_Inconnu);
  EXPECT_EQ(TInterpreteurMetadataWsFed::Interpreter(u"", u"https://x").ServeurWsFedContacte, scs_Erreur);
}

// --- the local copy kept by a file-update manager

struct CacheMetadata : ::testing::Test {
  TDossierTemporaire Dossier;
  TRef<TGestionnaireEssai> Gestionnaire = NouveauRef<TGestionnaireEssai>();
  // Built from Dossier's path, so it has to stay declared after Dossier: members are initialised
  // in declaration order.
  TRef<IDossierSpecial> Special = NouveauRef<TDossierSpecialEssai>(Utf8VersChaine(Dossier.Chemin().string()));
  // Writes a valid SAML copy with one redirect address and one signing certificate, and returns
  // its path. Each call overwrites the same file, which repairs a copy the test has spoiled.
  std::string Copie() {
    std::string f = Dossier / "copie.xml";
    EcrireFichier(f, DocumentSaml(Idp(CSaml2, Sso("HTTP-Redirect", "https://idp.essai/redirect") +
                                                  KeyDescriptor("signing", Certificats().Base64[0]))));
    return f;
  }
};

TEST_F(CacheMetadata, SamlInscritSaCopieSuitLesReponsesEtSeDesabonne) {
  {
    // The inner block ends the life of p before the last two checks, which look at what its
    // destruction does.
    TRef<TParametresDelegationSaml> p =
        NouveauRef<TParametresDelegationSaml>(GId, u"s", TGUID{}, nullptr, Special.Get(), Gestionnaire.Get(), nullptr);
    // Construction alone registers the file with the manager and subscribes to its answers, before
    // any address is known.
    ASSERT_EQ(Gestionnaire->Appels.size(), 1u);
    String LAttendu = u"saml_{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}.xml";
    // 5 characters for "saml_", 38 for the GUID with its braces and 4 for ".xml" make 47.
    EXPECT_EQ(LAttendu.size(), 47u);
    EXPECT_EQ(Gestionnaire->Appels[0],
              u"RecenserFichier " + GId.ToString() + u" " + LAttendu + u" " + Special->GetDossierDonnees());
    EXPECT_EQ(Gestionnaire->Abonnes.size(), 1u);
    p->SetURLMetadataServeur(u"https://idp.essai/md");
    p->SetURLMetadataServeur(u"https://idp.essai/md");  // the same address: one call only
    // Comparing the whole list shows both the order, addresses before the update request, and that
    // the second identical assignment added nothing.
    EXPECT_EQ(Gestionnaire->Appels,
              (std::vector<String>{Gestionnaire->Appels[0], u"AffecterUrls https://idp.essai/md", u"MettreAJour"}));
    EXPECT_EQ(p->GetStatutContactServeur(), scs_EnCours);
    // The copy arrives; a notification for another set changes nothing.
    Gestionnaire->Chemins[GId] = Utf8VersChaine(Copie());
    // The copy is already in place here, so only the foreign identifier can explain why the status
    // does not move.
    Gestionnaire->Repondre("{99999999-9999-4999-8999-999999999999}"_guid, true);
    EXPECT_EQ(p->GetStatutContactServeur(), scs_EnCours);
    Gestionnaire->Repondre(GId, false);  // first copy: read even when unchanged
    EXPECT_EQ(p->GetStatutContactServeur(), scs_Contacte);
    EXPECT_EQ(p->GetUrlLogin(), u"https://idp.essai/redirect");
    EXPECT_EQ(p->GetCertificatsSignature().size(), 1u);
    // Unchanged afterwards: no new reading, even of a copy gone bad.
    EcrireFichier(Utf8(Gestionnaire->Chemins[GId]), std::string("illisible"));
    Gestionnaire->Repondre(GId, false);
    EXPECT_EQ(p->GetStatutContactServeur(), scs_Contacte);
    // The same unreadable file is now announced as changed, so it is read again and the status
    // falls to scs_Erreur.
    Gestionnaire->Repondre(GId, true);
    EXPECT_EQ(p->GetStatutContactServeur(), scs_Erreur);
    // Clearing the address: an empty list, no copy, nothing known.
    p->SetURLMetadataServeur(u"");
    // The call carries no address and is the last one recorded, so clearing asks for no update
    // afterwards.
    EXPECT_EQ(Gestionnaire->Appels.back(), u"AffecterUrls");
    EXPECT_EQ(p->GetStatutContactServeur(), scs_Inconnu);
    EXPECT_EQ(p->GetUrlLogin(), u"");
    EXPECT_TRUE(p->GetFichierMetadata().empty());
  }
  EXPECT_EQ(Gestionnaire->Appels.back(), u"Desabonner");
  EXPECT_TRUE(Gestionnaire->Abonnes.empty());
}

TEST_F(CacheMetadata, IdentifiantNulNInscritRienEtLectureDeclareLAdresse) {
  TRef<TParametresDelegationSaml> p = NouveauRef<TParametresDelegationSaml>(TGUID{}, u"s", TGUID{}, nullptr,
                                                                            Special.Get(), Gestionnaire.Get(), nullptr);
  // The manager was passed, yet a null identifier leads to no registration at all.
  EXPECT_TRUE(Gestionnaire->Appels.empty());
  TRef<TParametresDelegationSaml> q =
      NouveauRef<TParametresDelegationSaml>(GId, u"q", TGUID{}, nullptr, nullptr, Gestionnaire.Get(), nullptr);
  // The path has to be known before LireXml, which reads an existing copy at once; no answer from
  // the manager is simulated in this test.
  Gestionnaire->Chemins[GId] = Utf8VersChaine(Copie());
  q->LireXml(TDocumentXml::Charger(u"<P Protocole=\"daSAML\" Id=\"{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}\">"
                                   u"<URLMetadataServeur>https://idp.essai/md</URLMetadataServeur></P>")
                 .Racine(),
             3);
  // Loading saved settings only declares the address, whereas SetURLMetadataServeur assigns it and
  // asks for an update.
  EXPECT_EQ(Gestionnaire->Appels.back(), u"DeclarerUrl https://idp.essai/md");
  EXPECT_EQ(q->GetStatutContactServeur(), scs_Contacte);
  // Assigner: the other's address fetched again and read, without scs_EnCours.
  TRef<TParametresDelegationSaml> r =
      NouveauRef<TParametresDelegationSaml>(GId, u"r", TGUID{}, nullptr, nullptr, Gestionnaire.Get(), nullptr);
  // Drops the calls recorded so far, so that the exact comparison below covers Assigner alone.
  Gestionnaire->Appels.clear();
  // r has the same identifier as q, so the copy stored under GId serves both.
  r->Assigner(Comme<IParametresDelegationAuthentification>(q->AsIInterface()).Get());
  EXPECT_EQ(Gestionnaire->Appels, (std::vector<String>{u"AffecterUrls https://idp.essai/md", u"MettreAJour"}));
  EXPECT_EQ(r->GetURLMetadataServeur(), u"https://idp.essai/md");
  EXPECT_EQ(r->GetStatutContactServeur(), scs_Contacte);
}

TEST_F(CacheMetadata, WsFedNommeSaCopieEtSupprimeSesDonneesLocales) {
  TRef<TParametresDelegationWsFed> p =
      NouveauRef<TParametresDelegationWsFed>(GId, u"w", TGUID{}, nullptr, Special.Get(), Gestionnaire.Get(), nullptr);
  String LAttendu = u"federationmetadata_{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}.xml";
  EXPECT_EQ(LAttendu.size(), 61u);
  // The name starts after "RecenserFichier " (16 characters), the GUID (38) and a space, which
  // makes 55.
  EXPECT_EQ(Gestionnaire->Appels[0].find(LAttendu), 55u);
  TypeParamAuthWsFed r;
  r.URLMetadataServeur = u"https://adfs.essai/md";
  p->SetParamAuthWsFed(r);
  EXPECT_EQ(p->GetStatutContactServeur(), scs_EnCours);
  size_t LAppels = Gestionnaire->Appels.size();
  r.LoginDirect = true;
  // The record is passed whole, so r must still hold the same address; an empty one would count as
  // a change.
  p->SetParamAuthWsFed(r);  // same address: no call, the other settings replaced
  EXPECT_EQ(Gestionnaire->Appels.size(), LAppels);
  EXPECT_TRUE(p->GetParamAuthWsFed().LoginDirect);
  std::string f = Dossier / "fm.xml";
  EcrireFichier(f, DocumentWsFed(Role("fed:SecurityTokenServiceType", PointAcces("https://adfs.essai/ls"))));
  // The manager has to know the path before Repondre, since the notification is what makes p read
  // the copy.
  Gestionnaire->Chemins[GId] = Utf8VersChaine(f);
  Gestionnaire->Repondre(GId, true);
  EXPECT_EQ(p->GetParamAuthWsFed().UrlLogin, u"https://adfs.essai/ls");
  EXPECT_EQ(p->GetStatutContactServeur(), scs_Contacte);
  // Both effects are checked: the manager is told to drop the identifier, and the copy itself is
  // gone from the disk.
  p->SupprimerDonneesLocales();
  EXPECT_EQ(Gestionnaire->Appels.back(), u"RetirerFichier " + GId.ToString());
  EXPECT_FALSE(std::filesystem::exists(f));
  p->SupprimerDonneesLocales();  // the file is gone: ignored
}

}  // namespace
