// The XML form of the e-mail settings and the file strategies over "Config.xcfg".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "SupportStockageSmtp.h"
#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "mail/FormatXmlParametresSmtp.h"
#include "mail/StrategiesStockageXcfg.h"

namespace {

// Base configuration for the password cases. Port 465 and a 25000 timeout differ from the 587 and
// 10000 that the strategies return when there is no file, so a value lost on the way to the file
// and back shows up as a difference instead of being hidden by a default.
TypeConfigSmtp ConfigMotDePasseXcfg() {
  TypeConfigSmtp c;
  c.NomServeur = u"smtp.exemple.fr";
  c.PortTcpServeur = 465;
  c.AvecAuthentification = true;
  c.Identifiant = TypeLoginChiffre::Create(u"Secretariat@Exemple.fr");
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"mot-de-passe-tres-secret");
  c.TLSImplicite = true;
  c.AccepterAnciennesVersionsTLS = true;
  c.TimeOut = 25000;
  // Called once the fields are set. ConfigOAuthXcfg calls it again after its own changes, and the
  // round-trip test makes the same call on the configuration it has read, so both sides of the
  // comparison are prepared alike.
  c.InitialiserValeursChiffrees();
  return c;
}

// Starts from the password configuration and changes only what OAuth needs, so server, port, login
// and timeout are shared by both kinds. AAvecJetons decides whether tokens and their expiry are
// set; without them those fields keep the defaults of the type.
TypeConfigSmtp ConfigOAuthXcfg(bool AAvecJetons, TypeScenarioOAuth AScenario) {
  TypeConfigSmtp c = ConfigMotDePasseXcfg();
  c.GenreAuthentification = gasOAuth;
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"");
  // This field is stored under another name: the XML element is IgnorerStartTls, as the order test
  // and the boolean case below show.
  c.SansChiffrement = true;
  c.ConfigOAuth.Scenario = AScenario;
  c.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client-6f2f");
  c.ConfigOAuth.SecretClient = TypeMotDePasseChiffre::Create(u"secret-client-clair");
  c.ConfigOAuth.PointTermAutorisation = u"https://idp.exemple/authorize?tenant=1";
  c.ConfigOAuth.PointTermJeton = u"https://idp.exemple/token";
  c.ConfigOAuth.PointTermPeripherique = u"https://idp.exemple/devicecode";
  c.ConfigOAuth.Etendue = u"https://outlook.office.com/SMTP.Send offline_access";
  c.ConfigOAuth.Pkce = true;
  if (AAvecJetons) {
    c.ConfigOAuth.AvecJetons = true;
    c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton-acces-clair");
    c.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre::Create(u"jeton-actualisation-clair");
    // One hour ahead in milliseconds: 3,600,000 / 1000 / 60 = 60 minutes. The value depends on the
    // moment of the call, so two configurations built by this function can differ; tests must
    // compare with the very object they wrote, not with a second one built later.
    c.ConfigOAuth.ExpirationJetonAcces = TickCountCourant() + 3'600'000;
  }
  c.InitialiserValeursChiffrees();
  return c;
}

// Tick counts go through the calendar clock in the file: a few milliseconds may move.
void AttendreMemeConfig(const TypeConfigSmtp& AAttendue, TypeConfigSmtp ALue) {
  // The expiry is checked apart, with a tolerance of 5 ticks either way. The cast to double is for
  // EXPECT_NEAR, which works on doubles.
  EXPECT_NEAR(static_cast<double>(ALue.ConfigOAuth.ExpirationJetonAcces),
              static_cast<double>(AAttendue.ConfigOAuth.ExpirationJetonAcces), 5.0);
  // Once the drift has been accepted, the expected expiry is copied over the one read, so a shift
  // of 2 ms, say, cannot decide the result of Equals and the other fields are still compared
  // strictly. ALue is passed by value, so the caller's configuration is not changed.
  ALue.ConfigOAuth.ExpirationJetonAcces = AAttendue.ConfigOAuth.ExpirationJetonAcces;
  EXPECT_TRUE(ALue.Equals(AAttendue));
}

// Keeps document order and repeated names, so comparing the result with a list checks presence,
// order and duplicates at once.
std::vector<String> NomsFils(const TNoeudXml& ANoeud) {
  std::vector<String> r;
  for (const auto& n : ANoeud.ElementsFils()) r.push_back(n.NomNoeud());
  return r;
}

// The local document goes out of scope on return while callers go on using the node, so this
// helper relies on a node keeping its tree usable without the TDocumentXml variable.
TNoeudXml NoeudDepuisTexte(StringView ATexte) {
  TDocumentXml d = TDocumentXml::Charger(ATexte);
  return d.Racine();
}

// Returns the raw bytes, with no XML parsing, so tests can search for what is really on disk. A
// file that cannot be opened gives an empty string, in which a search for a forbidden text finds
// nothing: check first that the file exists or holds some expected text.
std::string LireFichierEssai(const String& AFichier) {
  std::ifstream f(ChaineVersUtf8(AFichier), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TEST(FormatXmlParametresSmtp, AllerRetourDeLaConfiguration) {
  struct Cas {
    const char* nom;
    TypeConfigSmtp config;
  };
  // The cases cross the authentication kind, the presence of tokens and the OAuth scenario, since
  // each of these changes what is written or how it is read back.
  const Cas LCas[] = {
      {"mot de passe", ConfigMotDePasseXcfg()},
      {"OAuth sans jetons", ConfigOAuthXcfg(false, soaCodeGrant)},
      {"OAuth avec jetons", ConfigOAuthXcfg(true, soaCodeGrant)},
      {"OAuth par appareil avec jetons", ConfigOAuthXcfg(true, soaDeviceGrant)},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ConfigSMTP");
    EcrireConfigSmtpXml(LDoc.Racine(), c.config);
    // Through the text, as a file holds it.
    const TNoeudXml LRelu = NoeudDepuisTexte(TXMLUtils::DocumentEnChaine(LDoc, true));
    TypeConfigSmtp LLue;
    LireConfigSmtpXml(LRelu, LLue);
    LLue.InitialiserValeursChiffrees();
    AttendreMemeConfig(c.config, LLue);
    // Compares the decrypted token as well, so the test does not depend on how Equals treats
    // encrypted values.
    EXPECT_EQ(LLue.ConfigOAuth.JetonAcces.ValeurEnClair(), c.config.ConfigOAuth.JetonAcces.ValeurEnClair());
  }
}

TEST(FormatXmlParametresSmtp, OrdreDesElementsEtAttributExpiration) {
  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ConfigSMTP");
  const TypeConfigSmtp LConfig = ConfigOAuthXcfg(true, soaDeviceGrant);
  EcrireConfigSmtpXml(LDoc.Racine(), LConfig);
  // The whole list is compared in order, so adding, removing or moving an element in the writer
  // means changing this list too. It has 20 names, a count used again further down.
  const std::vector<String> LAttendus = {u"NomServeur",
                                         u"PortIpServeur",
                                         u"AvecAuthentification",
                                         u"IdentifiantChiffre",
                                         u"GenreAuthentification",
                                         u"MotDePasseChiffre",
                                         u"Scenario",
                                         u"IdClient",
                                         u"SecretClient",
                                         u"PointTermAutorisation",
                                         u"PointTermJeton",
                                         u"PointTermPeripherique",
                                         u"Etendue",
                                         u"Pkce",
                                         u"JetonAcces",
                                         u"JetonActualisation",
                                         u"TLSImplicite",
                                         u"IgnorerStartTls",
                                         u"AccepterAnciennesVersionsTLS",
                                         u"TimeOut"};
  EXPECT_EQ(NomsFils(LDoc.Racine()), LAttendus);
  const String LExpiration =
      TXMLUtils::ValeurAttribut(TXMLUtils::SelectionnerNoeud(LDoc.Racine(), u"JetonAcces"), u"Expiration");
  // The form is that of 2030-01-02T03:04:05.678Z: 10 characters of date, T, 12 of time with
  // milliseconds, then Z, which makes 24. The check is an ASSERT because the next lines index
  // positions 10 and 23.
  ASSERT_EQ(LExpiration.size(), 24u);
  EXPECT_EQ(LExpiration[10], u'T');
  EXPECT_EQ(LExpiration[23], u'Z');
  EXPECT_NEAR(static_cast<double>(TickCountDepuisChaineIso8601(LExpiration)),
              static_cast<double>(LConfig.ConfigOAuth.ExpirationJetonAcces), 5.0);
  EXPECT_EQ(TXMLUtils::ValeurTexte(LDoc.Racine(), u"TLSImplicite"), u"true");
  EXPECT_EQ(TXMLUtils::ValeurTexte(LDoc.Racine(), u"IgnorerStartTls"), u"true");
  EXPECT_EQ(TXMLUtils::ValeurTexte(LDoc.Racine(), u"Scenario"), u"DeviceGrant");
  EXPECT_EQ(TXMLUtils::ValeurTexte(LDoc.Racine(), u"GenreAuthentification"), u"OAuth");

  // Password authentication still writes the OAuth elements; no tokens, no token elements.
  TDocumentXml LDoc2 = TXMLUtils::NouveauDocumentAvecRacine(u"ConfigSMTP");
  TypeConfigSmtp LSans = ConfigMotDePasseXcfg();
  EcrireConfigSmtpXml(LDoc2.Racine(), LSans);
  const std::vector<String> LNoms = NomsFils(LDoc2.Racine());
  // 20 elements less JetonAcces and JetonActualisation leaves 18. The other OAuth elements are
  // written even when authentication is by password.
  EXPECT_EQ(LNoms.size(), LAttendus.size() - 2);
  EXPECT_TRUE(TXMLUtils::NoeudExiste(LDoc2.Racine(), u"PointTermJeton"));
  EXPECT_FALSE(TXMLUtils::NoeudExiste(LDoc2.Racine(), u"JetonAcces"));
  EXPECT_FALSE(TXMLUtils::NoeudExiste(LDoc2.Racine(), u"JetonActualisation"));
}

TEST(FormatXmlParametresSmtp, AllerRetourDeLExpediteur) {
  TypeInfoExpediteurSmtp LInfo;
  // The accent and the angle brackets make the round trip cover encoding and XML escaping: written
  // raw, the brackets would be taken for a tag when the text is loaded again.
  LInfo.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Secrétariat <école>", u"secretariat@exemple.fr");
  LInfo.AdresseReponse = u"reponse@exemple.fr";
  LInfo.ConserverUneCopie = true;
  LInfo.AdresseDesCopies = u"copies@exemple.fr";
  LInfo.TousEnCopieCachee = false;
  LInfo.UtiliserIdentiteConnecte = true;
  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"InfoExpediteur");
  EcrireInfoExpediteurXml(LDoc.Racine(), LInfo);
  // The last element is spelled UtiliserIdentiteConnectee, with one more e than the field
  // UtiliserIdentiteConnecte. The element name belongs to the stored form, so changing it would
  // stop existing files from being read correctly.
  EXPECT_EQ(NomsFils(LDoc.Racine()),
            (std::vector<String>{u"NomExpediteur", u"AdresseExpediteur", u"AdresseReponse", u"ConserverUneCopie",
                                 u"AdresseDesCopies", u"TousEnCopieCachee", u"UtiliserIdentiteConnectee"}));
  TypeInfoExpediteurSmtp LLue;
  LireInfoExpediteurXml(NoeudDepuisTexte(TXMLUtils::DocumentEnChaine(LDoc, true)), LLue);
  EXPECT_EQ(LLue.NomEtAdresse.Nom, LInfo.NomEtAdresse.Nom);
  EXPECT_EQ(LLue.NomEtAdresse.Adresse, LInfo.NomEtAdresse.Adresse);
  EXPECT_EQ(LLue.AdresseReponse, LInfo.AdresseReponse);
  EXPECT_TRUE(LLue.ConserverUneCopie);
  EXPECT_EQ(LLue.AdresseDesCopies, LInfo.AdresseDesCopies);
  EXPECT_FALSE(LLue.TousEnCopieCachee);
  EXPECT_TRUE(LLue.UtiliserIdentiteConnecte);

  // Absent elements read as empty or False, whatever the record's own defaults.
  TypeInfoExpediteurSmtp LVide;
  LireInfoExpediteurXml(NoeudDepuisTexte(u"<InfoExpediteur/>"), LVide);
  EXPECT_FALSE(LVide.TousEnCopieCachee);
  EXPECT_FALSE(LVide.UtiliserIdentiteConnecte);
  EXPECT_TRUE(LVide.NomEtAdresse.Nom.empty());
}

TEST(FormatXmlParametresSmtp, LectureDesElementsAbsentsOuIncorrects) {
  // Token elements hold the encrypted value in hexadecimal, so the XML of the cases is built from
  // a value encrypted here and not from a literal.
  const String LJetonHexa = TypeMotDePasseChiffre::Create(u"jeton").ValeurHexa();
  struct Cas {
    const char* nom;
    String xml;
    std::function<void(const TypeConfigSmtp&)> verifier;
  };
  // Each case pairs a fragment with its own checks. The root is simply C, as the reader works on
  // the node it is given and does not need the name ConfigSMTP. Port 70000 is above the maximum of
  // 65535 and must read as 0, not wrap round to 70000 - 65536 = 4464.
  const Cas LCas[] = {
      {"sans TimeOut ni port", u"<C><NomServeur>s</NomServeur></C>",
       [](const TypeConfigSmtp& c) {
         // An absent timeout reads as 10000 but an absent port reads as 0. The 587 seen in the
         // strategy test comes from the strategy's defaults for a missing file, not from this
         // reader.
         EXPECT_EQ(c.TimeOut, 10000);
         EXPECT_EQ(c.PortTcpServeur, 0);
       }},
      {"port hors bornes", u"<C><PortIpServeur>70000</PortIpServeur></C>",
       [](const TypeConfigSmtp& c) { EXPECT_EQ(c.PortTcpServeur, 0); }},
      {"booleens en majuscules et 1",
       u"<C><AvecAuthentification>TRUE</AvecAuthentification><TLSImplicite>1</TLSImplicite>"
       u"<IgnorerStartTls>oui</IgnorerStartTls></C>",
       [](const TypeConfigSmtp& c) {
         // TRUE in capitals and 1 both count as true; another word, such as oui, reads as false
         // without raising.
         EXPECT_TRUE(c.AvecAuthentification);
         EXPECT_TRUE(c.TLSImplicite);
         EXPECT_FALSE(c.SansChiffrement);
       }},
      {"OAuth ignore sans genre", u"<C><PointTermJeton>https://x/t</PointTermJeton><Pkce>true</Pkce></C>",
       [](const TypeConfigSmtp& c) {
         // The kind of authentication governs the OAuth part: when it is absent the password kind
         // applies, and the OAuth elements are skipped even though they are present.
         EXPECT_EQ(c.GenreAuthentification, gasIdentifiantMotDePasse);
         EXPECT_TRUE(c.ConfigOAuth.PointTermJeton.empty());
         EXPECT_FALSE(c.ConfigOAuth.Pkce);
       }},
      {"OAuth ignore sous un genre inconnu",
       u"<C><GenreAuthentification>oauth</GenreAuthentification><PointTermJeton>https://x/t</PointTermJeton></C>",
       [](const TypeConfigSmtp& c) {
         // Unlike booleans, the kind is matched with its exact case: oauth is not OAuth, so it
         // falls back to the password kind and the OAuth elements are skipped.
         EXPECT_EQ(c.GenreAuthentification, gasIdentifiantMotDePasse);
         EXPECT_TRUE(c.ConfigOAuth.PointTermJeton.empty());
       }},
      {"OAuth lu, scenario inconnu",
       u"<C><GenreAuthentification>OAuth</GenreAuthentification><Scenario>Autre</Scenario>"
       u"<PointTermJeton>https://x/t</PointTermJeton></C>",
       [](const TypeConfigSmtp& c) {
         // An unknown scenario falls back to soaCodeGrant and does not stop the reading of the
         // other OAuth elements.
         EXPECT_EQ(c.GenreAuthentification, gasOAuth);
         EXPECT_EQ(c.ConfigOAuth.Scenario, soaCodeGrant);
         EXPECT_EQ(c.ConfigOAuth.PointTermJeton, u"https://x/t");
       }},
      {"jeton sans expiration",
       u"<C><GenreAuthentification>OAuth</GenreAuthentification><JetonAcces>" + LJetonHexa + u"</JetonAcces></C>",
       [](const TypeConfigSmtp& c) { EXPECT_FALSE(c.ConfigOAuth.AvecJetons); }},
      {"jeton avec expiration vide",
       u"<C><GenreAuthentification>IdentifiantMotDePasse</GenreAuthentification><JetonAcces Expiration=\"\">" +
           LJetonHexa + u"</JetonAcces></C>",
       [](const TypeConfigSmtp& c) { EXPECT_FALSE(c.ConfigOAuth.AvecJetons); }},
      {"jeton avec expiration",
       u"<C><GenreAuthentification>OAuth</GenreAuthentification><JetonAcces "
       u"Expiration=\"2030-01-02T03:04:05.678Z\">" +
           LJetonHexa + u"</JetonAcces></C>",
       [](const TypeConfigSmtp& c) {
         // Tokens count as present here because the expiry is given; the earlier case with the
         // same token and no Expiration attribute leaves AvecJetons false.
         EXPECT_TRUE(c.ConfigOAuth.AvecJetons);
         EXPECT_EQ(c.ConfigOAuth.JetonAcces.ValeurEnClair(), u"jeton");
         // Only the first 16 characters are compared, down to the minute. The expiry is converted
         // to a tick count and back, which may move it by a few milliseconds; at 5.678 seconds
         // past the minute such a shift cannot change the part compared.
         EXPECT_EQ(TickCountEnChaineIso8601(c.ConfigOAuth.ExpirationJetonAcces).substr(0, 16), u"2030-01-02T03:04");
       }},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    TypeConfigSmtp LConfig;
    LireConfigSmtpXml(NoeudDepuisTexte(c.xml), LConfig);
    c.verifier(LConfig);
  }
  // A malformed expiry raises (the strategies then keep the defaults).
  TypeConfigSmtp LConfig;
  // A missing Expiration is tolerated, but one that is present and holds only a date raises.
  EXPECT_THROW(LireConfigSmtpXml(NoeudDepuisTexte(u"<C><GenreAuthentification>OAuth</GenreAuthentification>"
                                                  u"<JetonAcces Expiration=\"2030-01-02\">00</JetonAcces></C>"),
                                 LConfig),
               Exception);
}

TEST(StrategiesStockageXcfg, FichierAbsentPuisEcritEtRelu) {
  TRef<TDossierSpecialMessagerieEssai> LDossiers = NouveauRef<TDossierSpecialMessagerieEssai>();
  // With no scope object and no list of application documents, both strategies work on the common
  // file given by LDossiers.
  TRef<IStrategieConfigSmtp> LConfigs = NouveauRef<TStrategieConfigSMTPXCFG>(nullptr, LDossiers.Get(), nullptr);
  TRef<IStrategieComptesExpediteur> LComptes =
      NouveauRef<TStrategieComptesExpediteurXCFG>(nullptr, LDossiers.Get(), nullptr);

  // Reading before the file exists does not fail: it returns defaults with Confirmes false, which
  // is how a caller tells them from stored settings.
  const TypeConfigSmtp LDefaut = LConfigs->Lire();
  EXPECT_FALSE(LDefaut.Confirmes);
  EXPECT_EQ(LDefaut.PortTcpServeur, 587);
  EXPECT_EQ(LDefaut.TimeOut, 10000);
  EXPECT_EQ(LDefaut.Identifiant.ValeurEnClair(), u"");
  const TypeComptesExpediteur LComptesDefaut = LComptes->Lire();
  ASSERT_EQ(LComptesDefaut.InfoExpediteurs.size(), 1u);
  EXPECT_FALSE(LComptesDefaut.InfoExpediteurs[0].Confirmes);
  EXPECT_TRUE(LComptesDefaut.EnvoyerSurLeServeur);

  const TypeConfigSmtp LConfig = ConfigOAuthXcfg(true, soaCodeGrant);
  LConfigs->Ecrire(LConfig);
  TypeComptesExpediteur LAEcrire;
  TypeInfoExpediteurSmtp LPremier, LSecond;
  LPremier.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Premier", u"premier@exemple.fr");
  LSecond.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Second", u"second@exemple.fr");
  LAEcrire.InfoExpediteurs = {LPremier, LSecond};
  LAEcrire.CompteUtilise = u"second@exemple.fr";
  LAEcrire.EnvoyerSurLeServeur = false;
  // Both strategies write to the same file one after the other, so this write must keep the
  // ConfigSMTP element just added; the two reads that follow prove it.
  LComptes->Ecrire(LAEcrire);

  const TypeConfigSmtp LRelue = LConfigs->Lire();
  EXPECT_TRUE(LRelue.Confirmes);
  AttendreMemeConfig(LConfig, LRelue);
  const TypeComptesExpediteur LRelus = LComptes->Lire();
  // Only the first of the two accounts is stored. The account in use is then taken from the one
  // read back, so the second address chosen before the write becomes the first.
  ASSERT_EQ(LRelus.InfoExpediteurs.size(), 1u);
  EXPECT_EQ(LRelus.InfoExpediteurs[0].NomEtAdresse.Adresse, u"premier@exemple.fr");
  EXPECT_EQ(LRelus.CompteUtilise, u"premier@exemple.fr");
  EXPECT_TRUE(LRelus.InfoExpediteurs[0].Confirmes);
  // Sending by the server is not part of the stored form.
  EXPECT_TRUE(LRelus.EnvoyerSurLeServeur);

  // The file: the owner's alone, and no secret in clear.
  struct stat st;
  ASSERT_EQ(stat(ChaineVersUtf8(LDossiers->FichierCommun()).c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions, which must be read and
  // write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string LTexte = LireFichierEssai(LDossiers->FichierCommun());
  EXPECT_NE(LTexte.find("<ConfigSMTP VERSION=\"1\">"), std::string::npos);
  EXPECT_NE(LTexte.find("<InfoExpediteur VERSION=\"1\">"), std::string::npos);
  // The client identifier and the login are encrypted too, not just the passwords and tokens. The
  // two searches above have already shown that LTexte holds the file's content, so finding nothing
  // here means something.
  for (const char* s : {"jeton-acces-clair", "jeton-actualisation-clair", "secret-client-clair", "client-6f2f",
                        "Secretariat@Exemple.fr"})
    EXPECT_EQ(LTexte.find(s), std::string::npos) << s;
}

TEST(StrategiesStockageXcfg, ElementAncienParametresSmtp) {
  TRef<TDossierSpecialMessagerieEssai> LDossiers = NouveauRef<TDossierSpecialMessagerieEssai>();
  // Called for its side effect: the folder has to exist because this test writes the file itself
  // and does not go through a strategy.
  LDossiers->DossierSpecial(CBaseDossierCommun, NDS_Societe, COptionDossierCreer, u"Commun");
  const TypeConfigSmtp LAncienne = ConfigMotDePasseXcfg();
  {
    TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
    const TNoeudXml n = TXMLUtils::AjouterNoeudFils(LDoc.Racine(), u"ParametresSMTP");
    TypeInfoExpediteurSmtp LInfo;
    LInfo.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Ancien", u"ancien@exemple.fr");
    // The older form keeps sender and server settings side by side in one element. The two sets
    // have no element name in common, so each reader picks out its own from the same node.
    EcrireInfoExpediteurXml(n, LInfo);
    EcrireConfigSmtpXml(n, LAncienne);
    TXMLUtils::SauverDocument(LDoc, LDossiers->FichierCommun(), false, 0600);
  }
  TRef<IStrategieConfigSmtp> LConfigs = NouveauRef<TStrategieConfigSMTPXCFG>(nullptr, LDossiers.Get(), nullptr);
  TRef<IStrategieComptesExpediteur> LComptes =
      NouveauRef<TStrategieComptesExpediteurXCFG>(nullptr, LDossiers.Get(), nullptr);
  TypeConfigSmtp LLue = LConfigs->Lire();
  EXPECT_TRUE(LLue.Confirmes);
  AttendreMemeConfig(LAncienne, LLue);
  TypeComptesExpediteur LLus = LComptes->Lire();
  EXPECT_TRUE(LLus.InfoExpediteurs[0].Confirmes);
  EXPECT_EQ(LLus.CompteUtilise, u"ancien@exemple.fr");

  // The next writes add the new elements and leave the old one, no longer read.
  LLue.NomServeur = u"nouveau.exemple.fr";
  LConfigs->Ecrire(LLue);
  LComptes->Ecrire(LLus);
  const std::string LTexte = LireFichierEssai(LDossiers->FichierCommun());
  EXPECT_NE(LTexte.find("<ParametresSMTP>"), std::string::npos);
  EXPECT_NE(LTexte.find("<ConfigSMTP"), std::string::npos);
  EXPECT_NE(LTexte.find("<InfoExpediteur"), std::string::npos);
  // The old element still holds smtp.exemple.fr, so getting the new name shows that ConfigSMTP
  // takes precedence over ParametresSMTP when both are there.
  EXPECT_EQ(LConfigs->Lire().NomServeur, u"nouveau.exemple.fr");
}

TEST(StrategiesStockageXcfg, FichierIllisibleOuValeurAbimee) {
  TRef<TDossierSpecialMessagerieEssai> LDossiers = NouveauRef<TDossierSpecialMessagerieEssai>();
  LDossiers->DossierSpecial(CBaseDossierCommun, NDS_Societe, COptionDossierCreer, u"Commun");
  TRef<IStrategieConfigSmtp> LConfigs = NouveauRef<TStrategieConfigSMTPXCFG>(nullptr, LDossiers.Get(), nullptr);
  struct Cas {
    const char* nom;
    const char* contenu;
  };
  // The first case fails at parsing. The second is well-formed, with a usable server and port, but
  // ZZ is not hexadecimal, so the failure comes while the values are being read.
  const Cas LCas[] = {
      {"pas du XML", "ceci n'est pas du XML"},
      {"identifiant abime",
       "<ROOT><ConfigSMTP><NomServeur>s</NomServeur><PortIpServeur>25</PortIpServeur>"
       "<IdentifiantChiffre>ZZ</IdentifiantChiffre></ConfigSMTP></ROOT>"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    {
      // Truncating removes the previous case's content, and the inner block closes the stream so
      // that the text is on disk before Lire opens the file.
      std::ofstream f(ChaineVersUtf8(LDossiers->FichierCommun()), std::ios::binary | std::ios::trunc);
      f << c.contenu;
    }
    TypeConfigSmtp LLue;
    // The strategy must absorb the error and return unconfirmed defaults. A damaged login costs
    // the whole record its confirmation, not just that one field.
    EXPECT_NO_THROW(LLue = LConfigs->Lire());
    EXPECT_FALSE(LLue.Confirmes);
    EXPECT_EQ(LLue.Identifiant.ValeurEnClair(), u"");
    EXPECT_EQ(LLue.MotDePasse.ValeurEnClair(), u"");
    EXPECT_TRUE(LLue.ParametresIncomplets());
  }
}

namespace {
// Answering true moves storage from the common file to the application document found through the
// list.
class TPorteeApplicationEssai : public TImplemente<TObjetInterfacable, IInfosPorteeStockageParametresMessagerie> {
 public:
  TPorteeApplicationEssai() : TImplemente(true) {}
  bool StockageParApplication() override { return true; }
};

// Does nothing when an external change is reported, so the test itself neither reloads nor merges
// anything before the write is refused.
class TModifExterneEssai : public TImplemente<TObjetInterfacable, ITraitementModifExternePersistanceApplicatif> {
 public:
  TModifExterneEssai() : TImplemente(true) {}
  void SurModificationExterne(IPersistanceParametresApplicatif*, bool) override {}
};
}  // namespace

TEST(StrategiesStockageXcfg, PorteeDeLApplicationEtEcritureRefusee) {
  TRef<TDossierSpecialMessagerieEssai> LDossiers = NouveauRef<TDossierSpecialMessagerieEssai>();
  TRef<IInfosPorteeStockageParametresMessagerie> LPortee = NouveauRef<TPorteeApplicationEssai>();
  TRef<TListePersistanceParametresApplicatif> LListe = NouveauRef<TListePersistanceParametresApplicatif>();
  TRef<IStrategieConfigSmtp> LConfigs =
      NouveauRef<TStrategieConfigSMTPXCFG>(LPortee.Get(), LDossiers.Get(), LListe.Get());

  // No application document registered: nothing read or written.
  LConfigs->Ecrire(ConfigMotDePasseXcfg());
  // With application scope and an empty list, the write returns without raising and the read gives
  // unconfirmed defaults. There is no fallback to the common file, which must not even be created.
  EXPECT_FALSE(LConfigs->Lire().Confirmes);
  EXPECT_FALSE(TPath::Exists(LDossiers->FichierCommun()));

  const String LFichier = LDossiers->Racine() + u"/application.xcfg";
  TRef<TPersistanceParametresApplicatif> LApplication =
      NouveauRef<TPersistanceParametresApplicatif>(LFichier, NDS_Application, nullptr, u"1.0");
  LApplication->LireFichier();
  // The strategy was built before this document was registered and still finds it on the next
  // call, so registration may come after construction.
  LListe->Ajouter(LApplication.Get());
  LConfigs->Ecrire(ConfigMotDePasseXcfg());
  EXPECT_TRUE(LConfigs->Lire().Confirmes);
  EXPECT_FALSE(TPath::Exists(LDossiers->FichierCommun()));

  // A file changed by another process since: the write is refused and said so, with the folder.
  TRef<ITraitementModifExternePersistanceApplicatif> LTraitement = NouveauRef<TModifExterneEssai>();
  LApplication->SetTraitementModifExterne(LTraitement.Get());
  {
    // Appending a comment after the root leaves the XML well-formed, so the refusal comes from the
    // change itself and not from a parsing error. The block closes the stream, so the change is on
    // disk before the next write.
    std::ofstream f(ChaineVersUtf8(LFichier), std::ios::binary | std::ios::app);
    f << "\n<!-- autre processus -->\n";
  }
  try {
    LConfigs->Ecrire(ConfigMotDePasseXcfg());
    // Reached only if the write did not raise. A try block is used instead of EXPECT_THROW because
    // the text of the message is checked as well.
    ADD_FAILURE() << "écriture acceptée";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP."), String::npos);
    EXPECT_NE(e.Message().find(LDossiers->Racine() + u"/OrvikTessaline/"), String::npos);
  }
}
