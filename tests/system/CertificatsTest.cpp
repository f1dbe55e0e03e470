#include "system/Certificats.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "OutilsTestCrypto.h"
#include "base/Exceptions.h"
#include "system/Chiffreurs.h"

using namespace outils_test_crypto;

namespace {

// The certificate of a PEM file of the test PKI, through its DER twin.
TRef<ICertificat> Charger(const std::string& ANomPem) {
  const std::string LDer = FichierPki(ANomPem.substr(0, ANomPem.size() - 4) + ".der");
  return ChargerCertificatDepuisOctets(LireFichier(LDer));
}

TRef<IMagasinCertificats> PfxServeur(TypeOptionStockageClesPriveesPfx AOption = oscProcessus) {
  return ImporterPfx(LireFichier(FichierPki("serveur.p12")), TypeMotDePasseChiffre::Create(u"mot de passe"), AOption,
                     false);
}

TRef<ICertificat> ServeurAvecCle() {
  TRef<ICertificat> c = PfxServeur()->Certificats().at(0);
  EXPECT_TRUE(c->ClePriveeAccessible());
  return c;
}

TEST(Certificats, NomsEtEmpreinteSelonOpenssl) {
  TRef<ICertificat> c = Charger("serveur.pem");
  std::string LRfc2253 =
      ExecuterOk("openssl x509 -in " + FichierPki("serveur.pem") + " -noout -subject -nameopt RFC2253");
  LRfc2253 = LRfc2253.substr(LRfc2253.find('=') + 1);
  LRfc2253.pop_back();
  std::string LAttendu;
  for (char ch : LRfc2253) LAttendu += ch == ',' ? std::string(", ") : std::string(1, ch);
  EXPECT_EQ(ChaineVersUtf8(c->NomSujet(CERT_X500_NAME_STR)), LAttendu);
  EXPECT_EQ(c->NomSujet(CERT_SIMPLE_NAME_STR), u"localhost, Orvik Essais, FR");
  EXPECT_EQ(c->NomSujet(CERT_OID_NAME_STR), u"2.5.4.3=localhost, 2.5.4.10=Orvik Essais, 2.5.4.6=FR");
  EXPECT_EQ(NomEmetteur(c.Get(), CERT_X500_NAME_STR), u"CN=AC Essais, O=Orvik Essais, C=FR");

  std::string LEmpreinte = ExecuterOk("openssl x509 -in " + FichierPki("serveur.pem") + " -noout -fingerprint -sha1");
  LEmpreinte = LEmpreinte.substr(LEmpreinte.find('=') + 1);
  std::string LHexa;
  for (char ch : LEmpreinte)
    if (isxdigit(static_cast<unsigned char>(ch))) LHexa += ch;
  TypeEmpreinteSha1 e;
  c->Empreinte(e);
  EXPECT_EQ(ChaineVersUtf8(EmpreinteSha1EnHexa(e)), LHexa);
  EXPECT_EQ(c->Propriete(CERT_SHA1_HASH_PROP_ID), TBytes(e.Valeur.begin(), e.Valeur.end()));
}

TEST(Certificats, UsagesEtValidite) {
  struct {
    const char* Fichier;
    uint32_t Etendus, Cle;
  } LCas[] = {
      {"serveur.pem", CUsageAuthentificationServeur, CUsageCleSignatureNumerique | CUsageCleChiffrementCle},
      {"client.pem", CUsageAuthentificationClient, CUsageCleSignatureNumerique},
      {"ac.pem", 0, CUsageCleSignatureCertificat | CUsageCleSignatureLcr | CUsageCleSignatureLcrHorsLigne},
      {"signature.pem", 0, CUsageCleSignatureNumerique},
  };
  for (auto& l : LCas) {
    SCOPED_TRACE(l.Fichier);
    TRef<ICertificat> c = Charger(l.Fichier);
    EXPECT_EQ(c->UsagesEtendus(), l.Etendus);
    EXPECT_EQ(c->UsagesCle(), l.Cle);
    EXPECT_FALSE(c->ClePriveeAccessible());
    EXPECT_EQ(c->NomConvivial(), u"");
    EXPECT_TRUE(c->Propriete(1234).empty());
  }
  TRef<ICertificat> LExpire = Charger("expire.pem");
  const int64_t LEcart1601 = 11644473600LL;
  EXPECT_EQ(LExpire->DebutValidite(), (1577836800LL + LEcart1601) * 1000);  // 2020-01-01
  EXPECT_EQ(LExpire->FinValidite(), (1609459200LL + LEcart1601) * 1000);    // 2021-01-01
}

TEST(Certificats, OctetsQuiNeSontPasUnCertificat) {
  try {
    ChargerCertificatDepuisOctets(TBytes{0x30, 0x03, 0x02, 0x01, 0x00});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Impossible de charger le certificat [0x")) << Message(e);
  }
}

TEST(Certificats, ImportPkcs12DOpenssl) {
  TRef<IMagasinCertificats> m = PfxServeur();
  auto v = m->Certificats();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_TRUE(v[0]->ClePriveeAccessible());
  EXPECT_EQ(v[0]->NomConvivial(), u"Serveur essais");
  EXPECT_EQ(v[0]->NomSujet(CERT_SIMPLE_NAME_STR), u"localhost, Orvik Essais, FR");
  EXPECT_FALSE(v[1]->ClePriveeAccessible());
  try {
    ImporterPfx(LireFichier(FichierPki("serveur.p12")), TypeMotDePasseChiffre::Create(u"faux"), oscProcessus, false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Impossible d'ouvrir le magasin de certificats [0x")) << Message(e);
    EXPECT_EQ(e.Message().find(u"ProtectionPolicy"), String::npos);
  }
}

TEST(Certificats, SignatureVerifieeParOpensslEtInversement) {
  TDossierTemporaire d;
  const std::string LDonnees = "Données à signer";
  EcrireFichier(d / "donnees", LDonnees);
  const TBytes LOctets(LDonnees.begin(), LDonnees.end());
  TRef<ICertificat> c = ServeurAvecCle();
  for (auto [LAlgo, LOption] :
       {std::pair{CAlgoSha256, "-sha256"}, std::pair{CAlgoSha1, "-sha1"}, std::pair{CAlgoSha384, "-sha384"}}) {
    SCOPED_TRACE(LOption);
    EcrireFichier(d / "sig", c->Signer(LOctets, LAlgo));
    EXPECT_NE(ExecuterOk(std::string("openssl dgst ") + LOption + " -verify " + FichierPki("serveur.pub") +
                         " -signature " + (d / "sig") + " " + (d / "donnees"))
                  .find("Verified OK"),
              std::string::npos);
    ExecuterOk(std::string("openssl dgst ") + LOption + " -sign " + FichierPki("serveur.key") + " -out " +
               (d / "sig2") + " " + (d / "donnees"));
    TBytes LSig = LireFichier(d / "sig2");
    EXPECT_NO_THROW(Charger("serveur.pem")->VerifierSignature(LOctets, LSig, LAlgo));
    LSig[10] ^= 1;
    try {
      Charger("serveur.pem")->VerifierSignature(LOctets, LSig, LAlgo);
      FAIL();
    } catch (const EExceptionChiffrement& e) {
      EXPECT_TRUE(e.Message().starts_with(u"La vérification de la signature a échoué (EVP_DigestVerify, 0x"))
          << Message(e);
    }
  }
  try {
    Charger("serveur.pem")->Signer(LOctets, CAlgoSha256);
    FAIL();
  } catch (const EExceptionChiffrement& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'accéder à la clé privée du certificat.");
  }
}

TEST(Certificats, OaepSha1DansLesDeuxSensAvecOpensslPkeyutl) {
  TDossierTemporaire d;
  TRef<IChiffreur> LChiffreur = CreerChiffreurCertificatOaep(ServeurAvecCle().Get());
  const std::string LOaep = " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -pkeyopt rsa_mgf1_md:sha1";
  // A 2048-bit key takes at most 256 - 42 = 214 bytes.
  for (size_t LTaille : {size_t{0}, size_t{214}}) {
    SCOPED_TRACE(LTaille);
    TBytes LClair(LTaille, 0);
    for (size_t i = 0; i < LTaille; ++i) LClair[i] = static_cast<uint8_t>(i * 7 + 1);
    const TBytes LChiffre = LChiffreur->Chiffrer(LClair);
    EXPECT_EQ(LChiffre.size(), 256u);
    EcrireFichier(d / "c", LChiffre);
    ExecuterOk("openssl pkeyutl -decrypt -inkey " + FichierPki("serveur.key") + LOaep + " -in " + (d / "c") + " -out " +
               (d / "p"));
    EXPECT_EQ(LireFichier(d / "p"), LClair);
    EcrireFichier(d / "p2", LClair);
    ExecuterOk("openssl pkeyutl -encrypt -pubin -inkey " + FichierPki("serveur.pub") + LOaep + " -in " + (d / "p2") +
               " -out " + (d / "c2"));
    EXPECT_EQ(LChiffreur->Dechiffrer(LireFichier(d / "c2")), LClair);
  }
  try {
    LChiffreur->Chiffrer(TBytes(215, 1));
    FAIL();
  } catch (const EExceptionChiffrement& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Chiffrement impossible (EVP_PKEY_encrypt, 0x")) << Message(e);
  }
  TBytes LFaux(256, 7), LSortie;
  EXPECT_FALSE(LChiffreur->EssayerDechiffrer(LFaux, LSortie));
  EXPECT_TRUE(LChiffreur->PeutDechiffrer());
  EXPECT_FALSE(CreerChiffreurCertificatOaep(Charger("serveur.pem").Get())->PeutDechiffrer());
}

TEST(Certificats, CertificatDeChiffrementExige) {
  try {
    CreerChiffreurCertificatOaep(Charger("signature.pem").Get());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Ce certificat n'est pas un certificat de chiffrement.");
  }
  EXPECT_NO_THROW(CreerChiffreurCertificatOaep(Charger("expire.pem").Get()));  // dates are not checked
}

TEST(Certificats, EmetteurEtNumeroDeSerie) {
  TRef<ICertificat> c = Charger("serveur.pem");
  // Serial 0xC0FFEE01: DER content 00 C0 FF EE 01, little-endian 01 EE FF C0 00.
  EXPECT_EQ(NumeroSerieCertificat(c.Get()), (TBytes{0x01, 0xEE, 0xFF, 0xC0, 0x00}));
  const String LEmetteur = u"CN=AC Essais, O=Orvik Essais, C=FR";
  EXPECT_TRUE(c->EstEmisPar(LEmetteur, TBytes{0x01, 0xEE, 0xFF, 0xC0}));
  EXPECT_TRUE(c->EstEmisPar(u"cn=ac essais,o=orvik essais,c=fr", TBytes{0x01, 0xEE, 0xFF, 0xC0, 0x00}));
  EXPECT_FALSE(c->EstEmisPar(LEmetteur, TBytes{0x01, 0xEE, 0xFF, 0xC0, 0x00, 0x00}));
  EXPECT_FALSE(c->EstEmisPar(u"CN=Autre AC, O=Orvik Essais, C=FR", TBytes{0x01, 0xEE, 0xFF, 0xC0}));
  EXPECT_FALSE(c->EstEmisPar(LEmetteur, TBytes{0x02}));
  TRef<IMagasinCertificats> m = PfxServeur();
  EXPECT_TRUE(m->ChercherParEmetteurEtNumeroSerie(LEmetteur, TBytes{0x01, 0xEE, 0xFF, 0xC0}));
  EXPECT_FALSE(m->ChercherParEmetteurEtNumeroSerie(LEmetteur, TBytes{0x09}));
}

class MagasinsCertificats : public TestAvecRacineTemporaire {};

TEST_F(MagasinsCertificats, MagasinPersonnelDansLeDossierDeLUtilisateur) {
  TRef<ICertificat> LServeur = ServeurAvecCle();
  TypeEmpreinteSha1 e;
  LServeur->Empreinte(e);
  {
    TRef<IMagasinCertificats> LMy = OuvrirMagasinCertificatsSysteme(u"MY", false);
    EXPECT_TRUE(LMy->Certificats().empty());
    TRef<ICertificat> LStocke = LMy->Ajouter(PfxServeur(oscUtilisateur)->Certificats().at(0).Get(), u"D:P(A;;GA;;;SY)");
    EXPECT_TRUE(LStocke->ClePriveeAccessible());
    LMy->Ajouter(Charger("client.pem").Get(), u"");
    LMy->Ajouter(PfxServeur(oscUtilisateur)->Certificats().at(0).Get(), u"");  // replaces the same one
    EXPECT_EQ(LMy->Certificats().size(), 2u);
  }
  const std::string LFichier =
      DossierMagasinsCertificats(false) + "/MY/" + ChaineVersUtf8(EmpreinteSha1EnHexa(e)) + ".pem";
  struct stat st {};
  ASSERT_EQ(stat(LFichier.c_str(), &st), 0) << LFichier;
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ExecuterOk("openssl x509 -in " + LFichier + " -noout -fingerprint -sha1").size() > 0, true);

  TRef<IMagasinCertificats> LMy = OuvrirMagasinCertificatsSysteme(u"MY", false);
  TRef<ICertificat> c = LMy->ChercherParEmpreinte(e);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->ClePriveeAccessible());
  EXPECT_EQ(c->NomConvivial(), u"Serveur essais");
  EXPECT_TRUE(LMy->ChercherParSujet(u"LOCALHOST"));
  EXPECT_TRUE(LMy->ChercherParSujet(u"client essais"));
  EXPECT_FALSE(LMy->ChercherParSujet(u"inconnu"));

  String LMinuscules = EmpreinteSha1EnHexa(e);
  for (auto& ch : LMinuscules)
    if (ch >= u'A' && ch <= u'F') ch = static_cast<char16_t>(ch + 32);
  EXPECT_TRUE(ChercherCertificatSysteme(u"MY", LMinuscules, CUsageCleChiffrementCle, false));
  EXPECT_FALSE(ChercherCertificatSysteme(u"MY", LMinuscules, CUsageCleChiffrementDonnees, false));
  EXPECT_FALSE(ChercherCertificatSysteme(u"MY", u"", 0, false));

  // Friendly names set later are kept in the store.
  c->AffecterPropriete(CERT_FRIENDLY_NAME_PROP_ID, TBytes{'X', 0, 0, 0}, 0);
  EXPECT_EQ(OuvrirMagasinCertificatsSysteme(u"MY", false)->ChercherParEmpreinte(e)->NomConvivial(), u"X");

  LMy->Supprimer(c.Get());
  EXPECT_FALSE(c->Contexte(false));
  EXPECT_NE(stat(LFichier.c_str(), &st), 0);
  EXPECT_EQ(OuvrirMagasinCertificatsSysteme(u"MY", false)->Certificats().size(), 1u);
}

TEST_F(MagasinsCertificats, FichiersDeposesALaMain) {
  const std::string LDossier = DossierMagasinsCertificats(false) + "/CA";
  std::filesystem::create_directories(LDossier);
  ExecuterOk("cp " + FichierPki("ac.pem") + " " + LDossier + "/ac.crt");
  ExecuterOk("cp " + FichierPki("client.p12") + " " + LDossier + "/client.p12");
  auto v = OuvrirMagasinCertificatsSysteme(u"CA", false)->Certificats();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0]->NomSujet(CERT_SIMPLE_NAME_STR), u"AC Essais, Orvik Essais, FR");
  EXPECT_TRUE(v[1]->ClePriveeAccessible());
}

TEST_F(MagasinsCertificats, MagasinInexistantEtRacinesEnLectureSeule) {
  try {
    OuvrirMagasinCertificatsSysteme(u"Inexistant", false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(
        e.Message().starts_with(u"Impossible d'ouvrir le magasin de certificats \"Inexistant\" [0x00000002] : "))
        << Message(e);
  }
  const char* LAncien = getenv("SSL_CERT_FILE");
  const std::string LSauve = LAncien ? LAncien : "";
  setenv("SSL_CERT_FILE", FichierPki("ac.pem").c_str(), 1);
  TRef<IMagasinCertificats> LRacines = OuvrirMagasinCertificatsSysteme(u"ROOT", true);
  ASSERT_EQ(LRacines->Certificats().size(), 1u);
  try {
    LRacines->Ajouter(Charger("client.pem").Get(), u"");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(
        e.Message().starts_with(u"Échec de l'ajout d'un certificat dans un magasin de certificats [0x0000001E]"))
        << Message(e);
  }
  if (LAncien)
    setenv("SSL_CERT_FILE", LSauve.c_str(), 1);
  else
    unsetenv("SSL_CERT_FILE");
}

TEST(CertificatsEnRessource, CacheSelonLOptionDeStockage) {
  const TypeEmpreinteSha1 e = EmpreinteCertificatTest();
  auto& LCache = TSingletonCacheChargementCertificatsEnRessource::Get();
  const int n = LCache.NombreImportations();
  TRef<ICertificat> a = ChargerCertificatEnRessource(e, oscProcessus, false);
  TRef<ICertificat> b = ChargerCertificatEnRessource(e, oscProcessus, false);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(LCache.NombreImportations(), n + 1);
  ChargerCertificatEnRessource(e, oscUtilisateur, false);
  ChargerCertificatEnRessource(e, oscUtilisateur, false);
  EXPECT_EQ(LCache.NombreImportations(), n + 3);
  EXPECT_TRUE(a->ClePriveeAccessible());
  EXPECT_NE(a->UsagesCle() & CUsageCleChiffrementCle, 0u);
  ViderCacheCertificatsEnRessource();
  ChargerCertificatEnRessource(e, oscProcessus, false);
  EXPECT_EQ(LCache.NombreImportations(), n + 4);
  TypeEmpreinteSha1 LAbsente;
  try {
    ChargerCertificatEnRessource(LAbsente, oscProcessus, false);
    FAIL();
  } catch (const EResNotFound& x) {
    EXPECT_EQ(x.Message(), u"Ressource C0000000000000000000000000000000000000000 introuvable");
  }
}

TEST(CertificatsEnRessource, TestsDeDemarrage) {
  TesterChiffreurAes();
  EXPECT_FALSE(UtiliserCryptoApiSansIV());
  TesterChiffreurCertificat();
  EXPECT_EQ(ModeAccesClesCertificats(), 0);
}

}  // namespace
