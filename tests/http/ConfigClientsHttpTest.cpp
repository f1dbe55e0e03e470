/*
 * Exercises the HTTP client configuration through its setters, removers, lookups and XML form,
 * checking the values it holds and the revision counter that marks a change. No state is shared
 * between tests, but inside a test the steps build on one another, so their order matters. Proxy
 * values set for Orvik or taken from the system also feed the lists of known values; the chosen
 * proxy kind then decides which of them reach a session. Credentials are kept beside these values,
 * looked up by proxy address, and follow rules of their own on copying, removal and storage.
 */
#include "http/ConfigClientsHttp.h"

#include <gtest/gtest.h>

#include "base/ConstantesProtocole.h"
#include "serialization/Xml.h"

namespace {

using Tab = TStringDynArray;

// Wraps clear text in the enciphered login and password types; the tests get the text back with
// ValeurEnClair. ASchema takes one of the CSchemaAuth values.
TypeInfoAuthHttp Auth(uint32_t ASchema, StringView AUtilisateur, StringView AMotDePasse) {
  return {ASchema, TypeLoginChiffre::Create(AUtilisateur), TypeMotDePasseChiffre::Create(AMotDePasse)};
}

// Known values stay trimmed, sorted and unique ignoring case, and an addition that changes nothing
// must leave FRevision alone.
TEST(ConfigClientsHttp, ListesTrieesSansCasse) {
  TypeConfigClientsHttp c;
  c.AjouterProxyConnu(u"B");
  c.AjouterProxyConnu(u"a");
  // Read after two real additions, so the duplicate and the blank entry that follow must not move
  // it.
  const int32_t r = c.FRevision;
  c.AjouterProxyConnu(u"A");  // present ignoring case: the first spelling stays
  c.AjouterProxyConnu(u"  ");
  EXPECT_EQ(c.FTabProxiesConnus, (Tab{u"a", u"B"}));
  EXPECT_EQ(c.FRevision, r);
  // Case is ignored but accents are not: é and E both enter the list, whereas A was taken for a.
  c.AjouterProxyConnu(u" é ");
  c.AjouterProxyConnu(u"E");
  c.AjouterProxyConnu(u"f");
  EXPECT_EQ(c.FTabProxiesConnus, (Tab{u"a", u"B", u"E", u"é", u"f"}));  // locale order, accents after
  // Replacing always counts, even with the same entries.
  const int32_t r2 = c.FRevision;
  // The argument is the object's own member, while LCopie below is a separate array with the same
  // content. Only the second moves the revision, so equal content is not what makes a call count
  // as nothing done.
  c.SetTabProxiesConnus(c.FTabProxiesConnus);
  EXPECT_EQ(c.FRevision, r2);  // the very list held: nothing done
  const Tab LCopie = c.FTabProxiesConnus;
  c.SetTabProxiesConnus(LCopie);
  EXPECT_GT(c.FRevision, r2);
  EXPECT_EQ(c.FTabProxiesConnus, LCopie);
  c.SetTabUrlTest({u"  http://b  ", u"HTTP://B", u"http://a", u""});
  EXPECT_EQ(c.FTabUrlTest, (Tab{u"http://a", u"http://b"}));
}

// Setting a value in use also adds it to the matching list of known values.
TEST(ConfigClientsHttp, SettersEtRevision) {
  TypeConfigClientsHttp c;
  c.SetProxyHttpOrvik(u"  proxy:3128 ");
  EXPECT_EQ(c.FProxyHttpOrvik, u"proxy:3128");
  EXPECT_EQ(c.FTabProxiesConnus, (Tab{u"proxy:3128"}));
  const int32_t r = c.FRevision;
  // The proxy equals the held one once trimmed, and the next two calls set what a new object
  // already has, so none of the three counts as a change.
  c.SetProxyHttpOrvik(u"proxy:3128 ");
  c.SetGenreConfigProxy(gcpConfigSysteme);
  c.SetAnciennesVersionsTLS(false);
  EXPECT_EQ(c.FRevision, r);
  c.SetUrlConfigProxies(u"http://wpad/proxy.pac");
  EXPECT_EQ(c.FTabUrlConfigProxiesConnues, (Tab{u"http://wpad/proxy.pac"}));
  c.SetTabExceptionsProxiesOrvik({u"intra", u"<local>"});
  EXPECT_EQ(c.FTabExceptionsProxiesConnues, (Tab{u"<local>", u"intra"}));
  EXPECT_GT(c.FRevision, r);
}

// A known value in use by the system settings cannot be removed, while removing one used by the
// Orvik settings clears it there too.
TEST(ConfigClientsHttp, SuppressionsDeValeursConnues) {
  TypeConfigClientsHttp c;
  c.SetProxyHttpSysteme(u"sys:8080");
  c.SetProxyHttpsOrvik(u"own:3128");
  c.SetInfoAuthProxy(u"own:3128", Auth(CSchemaAuthBasic, u"u", u"p"));
  EXPECT_FALSE(c.ProxyConnuModifiable(u"SYS:8080"));
  EXPECT_FALSE(c.ProxyConnuModifiable(u""));
  // The refusal is silent: nothing is thrown, and both entries are still listed.
  c.SupprimerProxyConnu(u"sys:8080");
  EXPECT_EQ(c.FTabProxiesConnus, (Tab{u"own:3128", u"sys:8080"}));
  // One removal, matched ignoring case, reaches four places: the known list, the HTTPS proxy
  // setting, and the two credential arrays, which must empty together.
  c.SupprimerProxyConnu(u"OWN:3128");
  EXPECT_EQ(c.FTabProxiesConnus, (Tab{u"sys:8080"}));
  EXPECT_EQ(c.FProxyHttpsOrvik, u"");
  EXPECT_TRUE(c.FTabProxiesAvecInfoAuth.empty());
  EXPECT_TRUE(c.FTabInfoAuth.empty());

  c.SetTabExceptionsProxiesSysteme({u"sysbypass"});
  c.SetTabExceptionsProxiesOrvik({u"mine"});
  EXPECT_FALSE(c.ExceptionProxiesConnueModifiable(u"sysbypass"));
  c.SupprimerExceptionProxiesConnue(u"sysbypass");
  c.SupprimerExceptionProxiesConnue(u"MINE");
  EXPECT_EQ(c.FTabExceptionsProxiesConnues, (Tab{u"sysbypass"}));
  EXPECT_TRUE(c.FTabExceptionsProxiesOrvik.empty());

  c.SetUrlConfigProxies(u"http://pac");
  c.SupprimerUrlConfigProxiesConnue(u"HTTP://PAC");
  EXPECT_EQ(c.FUrlConfigProxies, u"");
  EXPECT_TRUE(c.FTabUrlConfigProxiesConnues.empty());

  c.AjouterUrlTest(u"http://t");
  EXPECT_TRUE(c.UrlTestModifiable(u"http://t"));
  EXPECT_FALSE(c.UrlTestModifiable(ConstantesProtocole::CAdresseTestHttpIntegree));
  EXPECT_EQ(c.GetTabUrlTestPlusBuiltIn(), (Tab{ConstantesProtocole::CAdresseTestHttpIntegree, u"http://t"}));
  c.SupprimerUrlTest(u"http://t");
  EXPECT_TRUE(c.FTabUrlTest.empty());

  Tab LListe{u"b"};
  // Works on the list passed in, not on the object's own: a goes before b to keep the order, and B
  // is ignored because b is there.
  c.InsererDansTabExceptions(u"a", LListe);
  c.InsererDansTabExceptions(u"B", LListe);
  EXPECT_EQ(LListe, (Tab{u"a", u"b"}));
}

TEST(ConfigClientsHttp, InfoProxyPourLaSession) {
  struct Cas {
    const char* Nom;
    const char16_t* Http;
    const char16_t* Https;
    uint32_t Genre;
    const char16_t* Liste;
    const char16_t* Exceptions;
  };
  // Equal addresses give the bare address; different ones, or one alone, give scheme=address parts
  // joined by semicolons. Without a proxy the exceptions are left out, although every case sets
  // them.
  const Cas LCas[] = {
      {"aucun", u"", u"", CAccesSansProxy, u"", u""},
      {"égaux", u"p:1", u"p:1", CAccesProxyNomme, u"p:1", u"<local>;intra"},
      {"différents", u"p:1", u"q:2", CAccesProxyNomme, u"http=p:1;https=q:2", u"<local>;intra"},
      {"http seul", u"p:1", u"", CAccesProxyNomme, u"http=p:1", u"<local>;intra"},
      {"https seul", u"", u"q:2", CAccesProxyNomme, u"https=q:2", u"<local>;intra"},
  };
  for (const Cas& c : LCas) {
    TypeConfigClientsHttp LConfig;
    LConfig.SetProxyHttpSysteme(c.Http);
    LConfig.SetProxyHttpsSysteme(c.Https);
    // Given out of order, so the expected text also shows that the exceptions are sorted before
    // being joined.
    LConfig.SetTabExceptionsProxiesSysteme({u"intra", u"<local>"});
    const TypeInfoProxyHttp i = LConfig.ConstruireInfoProxyDeGenre(gcpConfigSysteme);
    EXPECT_EQ(i.GenreConfig, c.Genre) << c.Nom;
    EXPECT_EQ(i.ServeurProxy, c.Liste) << c.Nom;
    EXPECT_EQ(i.PasDeProxyPour, c.Exceptions) << c.Nom;
    // The system addresses set above have no effect on this kind: it yields access without a
    // proxy.
    EXPECT_EQ(LConfig.ConstruireInfoProxyDeGenre(gcpWpad).GenreConfig, CAccesSansProxy);
  }
  TypeConfigClientsHttp LConfig;
  LConfig.SetUserAgent(u"Agent");
  LConfig.SetGenreConfigProxy(gcpConfigOrvik);
  LConfig.SetProxyHttpOrvik(u"own:1");
  LConfig.SetSansSupportTls1_3(true);
  const TypeInfoCreationSessionClientsHttp LInfo = LConfig.ConstruireInfoCreation(true);
  EXPECT_EQ(LInfo.UserAgent, u"Agent");
  EXPECT_EQ(LInfo.InfoProxy.ServeurProxy, u"http=own:1");
  EXPECT_TRUE(LInfo.SansSupportTls1_3);
  // SetAnciennesVersionsTLS was not called on LConfig, so this true does not come from that
  // setter.
  EXPECT_TRUE(LInfo.AnciennesVersionsTLS);
}

// TryGetProxyEffectif returns true when the configuration alone settles the answer, an empty proxy
// meaning direct access. It returns false when a script or detection must decide, and then gives
// the script address if there is one.
TEST(ConfigClientsHttp, ProxyEffectif) {
  TypeConfigClientsHttp c;
  c.SetGenreConfigProxy(gcpConfigOrvik);
  c.SetProxyHttpsOrvik(u"own:3128");
  c.SetTabExceptionsProxiesOrvik({u"<local>", u"direct.example"});
  struct Cas {
    const char* Nom;
    const char16_t* Serveur;
    bool Https;
    const char16_t* Proxy;
  };
  // The <local> entry covers names without a dot. Other exceptions must match the whole name
  // ignoring case, so a.direct.example still goes through the proxy. The last case is direct
  // because only the HTTPS proxy is set.
  const Cas LCas[] = {
      {"sans point: direct", u"intranet", true, u""},      {"avec point: proxy", u"www.example", true, u"own:3128"},
      {"exception entière", u"DIRECT.example", true, u""}, {"pas de joker", u"a.direct.example", true, u"own:3128"},
      {"http sans proxy", u"www.example", false, u""},
  };
  for (const Cas& k : LCas) {
    // Filled beforehand so that an output left unwritten would show up as x instead of an empty
    // string.
    String p = u"x", a = u"x";
    EXPECT_TRUE(c.TryGetProxyEffectif(k.Serveur, k.Https, p, a)) << k.Nom;
    EXPECT_EQ(p, k.Proxy) << k.Nom;
    EXPECT_EQ(a, u"") << k.Nom;
  }
  String p, a;
  c.SetGenreConfigProxy(gcpUrlConfig);
  // The script kind without a script address still counts as settled; the same call returns false
  // once an address is set.
  EXPECT_TRUE(c.TryGetProxyEffectif(u"h", true, p, a));
  c.SetUrlConfigProxies(u"http://pac/p.pac");
  EXPECT_FALSE(c.TryGetProxyEffectif(u"h", true, p, a));
  EXPECT_EQ(a, u"http://pac/p.pac");
  c.SetGenreConfigProxy(gcpWpad);
  EXPECT_FALSE(c.TryGetProxyEffectif(u"h", true, p, a));
  // The previous call left the script address in this variable, so the empty value proves it was
  // reset.
  EXPECT_EQ(a, u"");
}

TEST(ConfigClientsHttp, ListeDeProxiesEnTexte) {
  // Semicolons and spaces both separate entries, and empty pieces are skipped: http=p:1, HTTPS=q:2
  // and r:3 remain. The protocol keeps its spelling, and writing the list back joins it with
  // single semicolons.
  const TypeProxiesHttp l = ProxiesHttpDepuisTexte(u"  http=p:1;; HTTPS=q:2  r:3 ");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].Protocole, u"HTTPS");
  EXPECT_EQ(l[2].Adresse, u"r:3");
  EXPECT_EQ(ProxiesHttpEnTexte(l), u"http=p:1;HTTPS=q:2;r:3");
  // The protocol is matched ignoring case, so https finds the HTTPS entry.
  EXPECT_EQ(AdresseProxyPourSchema(l, u"https"), u"q:2");
  // An entry for http does not serve https, whereas an entry without a protocol, such as s:9,
  // serves a scheme that has none of its own.
  EXPECT_EQ(AdresseProxyPourSchema(ProxiesHttpDepuisTexte(u"http=p:1"), u"https"), u"");
  EXPECT_EQ(AdresseProxyPourSchema(ProxiesHttpDepuisTexte(u"http=p:1 s:9"), u"ftp"), u"s:9");

  TypeConfigClientsHttp c;
  c.AffecterInfoProxySysteme({CAccesProxyNomme, u"http=p:1;https=q:2", u"<local> ;intra;"});
  EXPECT_EQ(c.FProxyHttpSysteme, u"p:1");
  EXPECT_EQ(c.FProxyHttpsSysteme, u"q:2");
  EXPECT_EQ(c.FTabExceptionsProxiesSysteme, (Tab{u"<local>", u"intra"}));
  EXPECT_EQ(c.FTabProxiesConnus, (Tab{u"p:1", u"q:2"}));
  // With this access type the other two fields are ignored: x and y are not stored, and the
  // earlier system values are cleared.
  c.AffecterInfoProxySysteme({CAccesSansProxy, u"x", u"y"});
  EXPECT_EQ(c.FProxyHttpSysteme, u"");
  EXPECT_TRUE(c.FTabExceptionsProxiesSysteme.empty());
}

TEST(ConfigClientsHttp, ChoixDesIdentifiantsApresUn407) {
  TypeConfigClientsHttp c;
  // Set to a value no call should leave in place, to show that the scheme is written even when the
  // lookup returns false.
  uint32_t s = 99;
  TypeInfoAuthHttp i;
  EXPECT_FALSE(c.TryGetInfoAuthProxy(u"p:1", CSchemaAuthBasic, CSchemaAuthBasic, s, i));
  EXPECT_EQ(s, CSchemaAuthBasic);  // the scheme it would use, for the prompt

  c.SetInfoAuthProxy(u"p:1", Auth(CSchemaAuthBasic, u"jean", u"mdp"));
  // First request: no 407 yet, the stored Basic credentials at once.
  i = {};
  // The last argument works both ways: it brings in the credentials just tried and receives the
  // stored ones. Zero for the schemes stands for a request made before any 407.
  ASSERT_TRUE(c.TryGetInfoAuthProxy(u"P:1", 0, 0, s, i));
  EXPECT_EQ(s, CSchemaAuthBasic);
  EXPECT_EQ(i.Identifiant.ValeurEnClair(), u"jean");
  EXPECT_EQ(i.MotDePasse.ValeurEnClair(), u"mdp");
  // A 407 offering NTLM and Basic, those same credentials passed back: refused.
  EXPECT_FALSE(c.TryGetInfoAuthProxy(u"p:1", CSchemaAuthNtlm | CSchemaAuthBasic, CSchemaAuthNtlm, s, i));
  // NTLM is both offered and passed as the third argument, yet the scheme of the stored
  // credentials is the one written.
  EXPECT_EQ(s, CSchemaAuthBasic);
  // Other credentials tried: the stored ones are offered.
  TypeInfoAuthHttp LAutre = Auth(CSchemaAuthBasic, u"jean", u"autre");
  // A different password alone is enough for the stored credentials to count as untried.
  EXPECT_TRUE(c.TryGetInfoAuthProxy(u"p:1", CSchemaAuthBasic, CSchemaAuthBasic, s, LAutre));
  // Digest preferred: the stored scheme becomes Digest (a change).
  const int32_t r = c.FRevision;
  TypeInfoAuthHttp LVide;
  EXPECT_TRUE(c.TryGetInfoAuthProxy(u"p:1", CSchemaAuthDigest | CSchemaAuthBasic, CSchemaAuthNtlm, s, LVide));
  EXPECT_EQ(s, CSchemaAuthDigest);
  // The lookup is not read-only: it rewrites the stored scheme and moves the revision.
  EXPECT_EQ(c.FTabInfoAuth[0].Schema, CSchemaAuthDigest);
  EXPECT_GT(c.FRevision, r);
  // A stored NTLM scheme is never given before a 407.
  c.SetInfoAuthProxy(u"n:1", Auth(CSchemaAuthNtlm, u"a", u"b"));
  EXPECT_FALSE(c.TryGetInfoAuthProxy(u"n:1", 0, 0, s, LVide));
  EXPECT_EQ(c.GetTabProxiesAvecInfoAuth(), (Tab{u"n:1", u"p:1"}));
  // Copies carry no credentials.
  const TypeConfigClientsHttp d = c.Dupliquer();
  EXPECT_TRUE(d.FTabProxiesAvecInfoAuth.empty());
  EXPECT_TRUE(d.FTabInfoAuth.empty());
  // The revision is copied as it stands, even though the credentials are dropped.
  EXPECT_EQ(d.FRevision, c.FRevision);
  c.SupprimerInfoAuthDeProxy(u"N:1");
  EXPECT_EQ(c.GetTabProxiesAvecInfoAuth(), (Tab{u"p:1"}));
}

TEST(ConfigClientsHttp, AllerRetourXml) {
  TypeConfigClientsHttp c;
  c.SetAnciennesVersionsTLS(true);
  c.SetGenreConfigProxy(gcpUrlConfig);
  c.SetProxyHttpOrvik(u"own:1");
  c.SetProxyHttpsOrvik(u"own:2");
  c.SetTabExceptionsProxiesOrvik({u"b", u"<local>"});
  c.SetUrlConfigProxies(u"http://pac/p.pac");
  c.AjouterProxyConnu(u"autre:3");
  c.AjouterExceptionProxiesConnue(u"connue");
  c.AjouterUrlTest(u"http://t/");
  c.SetInfoAuthProxy(u"own:1", Auth(CSchemaAuthBasic, u"jean", u"s3cret"));
  // The address still enters the known proxies, which are stored. After reading, sys:9 is
  // therefore in that list while FProxyHttpSysteme is empty.
  c.SetProxyHttpSysteme(u"sys:9");  // not stored: comes from the system

  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TXMLUtils::AffecterAttribut(LDoc.Racine(), u"VERSION", u"1");
  c.EcrireXml(LDoc.Racine());
  c.EcrireXml(LDoc.Racine());  // replaces the element
  const String LTexte = TXMLUtils::DocumentEnChaine(LDoc, false);
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(LDoc.Racine(), u"Version1").size(), 1u);
  EXPECT_EQ(LTexte.find(u"s3cret"), String::npos);
  EXPECT_EQ(LTexte.find(u"jean"), String::npos);
  // Pins the element names, their order and the proxy kind written by name. Renaming a kind would
  // make files already written fall back to gcpConfigSysteme, as an unknown name does on reading.
  EXPECT_NE(LTexte.find(u"<UtiliserVersionsTLSDuSysteme>true</UtiliserVersionsTLSDuSysteme>"
                        u"<GenreConfigProxy>gcpUrlConfig</GenreConfigProxy><ProxyHttpOrvik>own:1</ProxyHttpOrvik>"),
            String::npos)
      << ChaineVersUtf8(LTexte);
  EXPECT_NE(LTexte.find(u"<ExceptionsProxiesOrvik><Exception>&lt;local&gt;</Exception><Exception>b</Exception>"),
            String::npos);
  // The scheme is stored as a number, here 1 for CSchemaAuthBasic, so these values must not be
  // renumbered.
  EXPECT_NE(LTexte.find(u"<InfoAuthProxy Proxy=\"own:1\"><Schema>1</Schema><Identifiant>"), String::npos);

  TypeConfigClientsHttp l;
  l.LireXml(TDocumentXml::Charger(LTexte).Racine());
  EXPECT_TRUE(l.FAnciennesVersionsTLS);
  EXPECT_EQ(l.FGenreConfigProxy, gcpUrlConfig);
  EXPECT_EQ(l.FProxyHttpOrvik, u"own:1");
  EXPECT_EQ(l.FProxyHttpsOrvik, u"own:2");
  EXPECT_EQ(l.FTabExceptionsProxiesOrvik, c.FTabExceptionsProxiesOrvik);
  EXPECT_EQ(l.FUrlConfigProxies, c.FUrlConfigProxies);
  EXPECT_EQ(l.FTabProxiesConnus, (Tab{u"autre:3", u"own:1", u"own:2", u"sys:9"}));
  EXPECT_EQ(l.FTabExceptionsProxiesConnues, c.FTabExceptionsProxiesConnues);
  EXPECT_EQ(l.FTabUrlConfigProxiesConnues, c.FTabUrlConfigProxiesConnues);
  EXPECT_EQ(l.FTabUrlTest, c.FTabUrlTest);
  EXPECT_EQ(l.FProxyHttpSysteme, u"");
  ASSERT_EQ(l.FTabInfoAuth.size(), 1u);
  EXPECT_EQ(l.FTabProxiesAvecInfoAuth, (Tab{u"own:1"}));
  EXPECT_EQ(l.FTabInfoAuth[0].Schema, CSchemaAuthBasic);
  EXPECT_EQ(l.FTabInfoAuth[0].Identifiant.ValeurEnClair(), u"jean");
  EXPECT_EQ(l.FTabInfoAuth[0].MotDePasse.ValeurEnClair(), u"s3cret");
}

// ConfigClientsHttp.xcfg holds secrets: the proxy password is not in the clear
// in the file, but anyone who reads the file reads it back. The file must be
// its owner's alone: the persisted parameters write every .xcfg 0600 in a 0700
// folder whatever the umask (PersistanceParametresApplicatifTest).
TEST(ConfigClientsHttp, TheFileHoldsAProxyPasswordThatReadsBackToTheClear) {
  EXPECT_EQ(String(CNomFichierConfigClientsHttp), u"ConfigClientsHttp.xcfg");
  TypeConfigClientsHttp c;
  c.SetInfoAuthProxy(u"proxy:3128", Auth(CSchemaAuthBasic, u"jean", u"s3cret"));
  TDocumentXml LDoc = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  c.EcrireXml(LDoc.Racine());
  const String LTexte = TXMLUtils::DocumentEnChaine(LDoc, false);
  EXPECT_EQ(LTexte.find(u"s3cret"), String::npos);
  TypeConfigClientsHttp l;
  l.LireXml(TDocumentXml::Charger(LTexte).Racine());
  ASSERT_EQ(l.FTabInfoAuth.size(), 1u);
  EXPECT_EQ(l.FTabInfoAuth[0].MotDePasse.ValeurEnClair(), u"s3cret") << "a secret, only enciphered";
}

TEST(ConfigClientsHttp, LecturesParticulieres) {
  struct Cas {
    const char* Nom;
    const char16_t* Xml;
    TypeGenreConfigProxyClientsHttp Genre;
    bool Anciennes;
  };
  // Without Version1 nothing is touched. With it, a missing or unknown kind becomes
  // gcpConfigSysteme, while a missing boolean keeps the value already held; 0 is read as false.
  const Cas LCas[] = {
      {"sans Version1", u"<ROOT VERSION=\"1\"><Autre/></ROOT>", gcpConfigOrvik, true},
      {"genre absent", u"<ROOT><Version1/></ROOT>", gcpConfigSysteme, true},
      {"genre inconnu", u"<ROOT><Version1><GenreConfigProxy>gcpAutre</GenreConfigProxy></Version1></ROOT>",
       gcpConfigSysteme, true},
      {"booléen 0",
       u"<ROOT><Version1><UtiliserVersionsTLSDuSysteme>0</UtiliserVersionsTLSDuSysteme>"
       u"<GenreConfigProxy>gcpWpad</GenreConfigProxy></Version1></ROOT>",
       gcpWpad, false},
  };
  for (const Cas& k : LCas) {
    TypeConfigClientsHttp c;
    // Both presets differ from the defaults of a new object, so a value left alone can be told
    // from one that was reset.
    c.SetGenreConfigProxy(gcpConfigOrvik);
    c.SetAnciennesVersionsTLS(true);
    c.LireXml(TDocumentXml::Charger(k.Xml).Racine());
    EXPECT_EQ(c.FGenreConfigProxy, k.Genre) << k.Nom;
    EXPECT_EQ(c.FAnciennesVersionsTLS, k.Anciennes) << k.Nom;
  }
  TypeConfigClientsHttp c;
  // Unlike an unknown proxy kind, which is tolerated, a malformed boolean makes the read throw.
  try {
    c.LireXml(TDocumentXml::Charger(
                  u"<ROOT><Version1><UtiliserVersionsTLSDuSysteme>oui</UtiliserVersionsTLSDuSysteme></Version1></ROOT>")
                  .Racine());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"oui n'est pas une valeur correcte pour un type xsd:boolean.");
  }
}

TEST(ConfigClientsHttp, ValeursQuiVoyagent) {
  EXPECT_EQ(LibellesEtatsTestConfigClientsHttp(),
            (Tab{u"Échec", u"Authentification nécessaire", u"Avertissement", u"Succès"}));
  TypeTabDemandesAuthProxy a;
  FusionnerDemandesAuthProxy(a, {TypeDemandeAuthProxy::Create(u"p:1", 1)});
  // P:1 is the same proxy as p:1, so the first request stays with its scheme 1 and the 8 is
  // discarded; only q:2 is appended.
  FusionnerDemandesAuthProxy(a, {TypeDemandeAuthProxy::Create(u"P:1", 8), TypeDemandeAuthProxy::Create(u"q:2", 8)});
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].SchemaRetenu, 1u);
  EXPECT_EQ(a[1].Proxy, u"q:2");

  const TypeTabResultatsTestsConfigClientsHttp r = {
      {u"http://a/", etcSucces, {}, {}, {}},
      {u"HTTPS://b/", etcErreurServeur, {}, {}, {}},
      {u"https://c/", etcAuthProxyNecessaire, {}, {}, {}},
  };
  // The URL is matched ignoring case, and the result points into the array passed in, so it is
  // valid only as long as that array; nullptr means no match.
  EXPECT_EQ(ResultatDeUrl(r, u"https://B/"), &r[1]);
  EXPECT_EQ(ResultatDeUrl(r, u"http://x/"), nullptr);
  // The pending proxy authentication counts as a failure, but the server error does not: r[0] and
  // r[1] together pass.
  EXPECT_TRUE(ResultatsAvecEchecs(r));
  EXPECT_FALSE(ResultatsAvecEchecs({r[0], r[1]}));
  // The flags say whether HTTP and HTTPS access are required, in that order. One good result per
  // required scheme is enough: b makes up for c here, but without b the HTTPS check fails. With
  // nothing required, an empty array passes.
  EXPECT_TRUE(AccesVerifie(r, true, true));
  EXPECT_FALSE(AccesVerifie({r[0], r[2]}, true, true));
  EXPECT_TRUE(AccesVerifie({r[0], r[2]}, true, false));
  EXPECT_TRUE(AccesVerifie({}, false, false));
}

}  // namespace
