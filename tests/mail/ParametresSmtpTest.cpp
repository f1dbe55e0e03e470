// The e-mail settings records: completeness rules, sender accounts, copies and comparisons.
#include <gtest/gtest.h>

#include <functional>

#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "mail/ParametresSmtp.h"

namespace {

// A sender with a display name, confirmed unless the caller says otherwise. The name matters in
// ComptesExpediteur, where the record made up for an unlisted account has an empty one.
TypeInfoExpediteurSmtp ExpediteurParametres(StringView AAdresse, bool AConfirme = true) {
  TypeInfoExpediteurSmtp r;
  r.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Secrétariat", AAdresse);
  r.Confirmes = AConfirme;
  return r;
}

// The smallest configuration that counts as complete: a server name and the confirmation. Port and
// authentication keep their defaults, port 587 and no authentication, so a case can break one
// condition at a time.
TypeConfigSmtp ConfigComplete() {
  TypeConfigSmtp r;
  r.NomServeur = u"smtp.exemple.fr";
  r.Confirmes = true;
  return r;
}

// Complete for the code grant as long as tokens are not demanded. The device end point and
// AvecJetons stay unset; tests add them where needed.
TypeConfigOAuthSmtp OAuthSansJetons() {
  TypeConfigOAuthSmtp r;
  r.PointTermJeton = u"https://idp.exemple/token";
  r.PointTermAutorisation = u"https://idp.exemple/authorize";
  r.Etendue = u"smtp.send offline_access";
  r.IdClient = TypeLoginChiffre::Create(u"client-1");
  return r;
}

TEST(ParametresSmtp, CompletudeDeLaConfiguration) {
  struct Cas {
    const char* nom;
    std::function<void(TypeConfigSmtp&)> modifier;
    bool incomplet;
  };
  const Cas LCas[] = {
      {"complete sans authentification", [](TypeConfigSmtp&) {}, false},
      {"non confirmee", [](TypeConfigSmtp& c) { c.Confirmes = false; }, true},
      {"port 0", [](TypeConfigSmtp& c) { c.PortTcpServeur = 0; }, true},
      {"sans serveur", [](TypeConfigSmtp& c) { c.NomServeur.clear(); }, true},
      {"authentification sans identifiant",
       [](TypeConfigSmtp& c) {
         // The OAuth part is complete, tokens included, so the missing Identifiant is the one gap
         // left.
         c.AvecAuthentification = true;
         c.GenreAuthentification = gasOAuth;
         c.ConfigOAuth = OAuthSansJetons();
         c.ConfigOAuth.AvecJetons = true;
       },
       true},
      {"mot de passe vide",
       [](TypeConfigSmtp& c) {
         // GenreAuthentification keeps its default, which asks for a password: the next case adds
         // one and becomes complete.
         c.AvecAuthentification = true;
         c.Identifiant = TypeLoginChiffre::Create(u"moi");
       },
       true},
      {"mot de passe donne",
       [](TypeConfigSmtp& c) {
         c.AvecAuthentification = true;
         c.Identifiant = TypeLoginChiffre::Create(u"moi");
         c.MotDePasse = TypeMotDePasseChiffre::Create(u"x");
       },
       false},
      {"OAuth sans jetons (jetons exiges)",
       [](TypeConfigSmtp& c) {
         c.AvecAuthentification = true;
         c.GenreAuthentification = gasOAuth;
         c.Identifiant = TypeLoginChiffre::Create(u"moi");
         // The SMTP configuration demands tokens, so a full OAuth description without them is not
         // enough. The next case differs by AvecJetons alone.
         c.ConfigOAuth = OAuthSansJetons();
       },
       true},
      {"OAuth avec jetons",
       [](TypeConfigSmtp& c) {
         c.AvecAuthentification = true;
         c.GenreAuthentification = gasOAuth;
         c.Identifiant = TypeLoginChiffre::Create(u"moi");
         c.ConfigOAuth = OAuthSansJetons();
         // The flag decides whether tokens are present: JetonAcces stays unset here and the
         // configuration still counts as complete.
         c.ConfigOAuth.AvecJetons = true;
       },
       false},
  };
  for (const auto& c : LCas) {
    // Built anew for each case, otherwise a cleared server name or a port of 0 would carry over
    // into the next one.
    TypeConfigSmtp LConfig = ConfigComplete();
    c.modifier(LConfig);
    EXPECT_EQ(LConfig.ParametresIncomplets(), c.incomplet) << c.nom;
    if (c.incomplet) {
      EXPECT_THROW(LConfig.Verifier(), Exception) << c.nom;
    }
  }
}

// The argument says whether tokens are demanded. The same record passes with false and fails with
// true, so settings can be checked before a grant has fetched tokens.
TEST(ParametresSmtp, OAuthJetonsFacultatifsOuExiges) {
  TypeConfigOAuthSmtp o = OAuthSansJetons();
  EXPECT_FALSE(o.ParametresIncomplets(false));
  EXPECT_TRUE(o.ParametresIncomplets(true));
  o.Scenario = soaDeviceGrant;
  EXPECT_TRUE(o.ParametresIncomplets(false));  // no device end point
  o.PointTermPeripherique = u"https://idp.exemple/device";
  EXPECT_FALSE(o.ParametresIncomplets(false));
}

TEST(ParametresSmtp, ExpirationStrictementAnterieure) {
  TypeConfigOAuthSmtp o;
  // One minute ahead leaves the test time to run before the expiry is reached.
  o.ExpirationJetonAcces = TickCountCourant() + 60000;
  EXPECT_FALSE(o.JetonsOAuthAMettreAJour());
  o.ExpirationJetonAcces = TickCountCourant() - 1;
  EXPECT_TRUE(o.JetonsOAuthAMettreAJour());
}

TEST(ParametresSmtp, ComptesExpediteur) {
  TypeComptesExpediteur c;
  // The account in use is not in the list: the settings are incomplete, yet GetInfoExpediteur
  // still returns a record, made of this address and default options.
  c.CompteUtilise = u"absent@exemple.fr";
  EXPECT_TRUE(c.ParametresIncomplets());
  TypeInfoExpediteurSmtp i = c.GetInfoExpediteur();
  EXPECT_EQ(i.NomEtAdresse.Adresse, u"absent@exemple.fr");
  EXPECT_TRUE(i.NomEtAdresse.Nom.empty());
  EXPECT_TRUE(i.TousEnCopieCachee && i.EnvoyerSurLeServeur && i.UtiliserIdentiteConnecte);

  c.AjouterInfoExpediteur(ExpediteurParametres(u"a@exemple.fr"));
  c.AjouterInfoExpediteur(ExpediteurParametres(u"b@exemple.fr"));
  // The address identifies a sender. This one repeats the first entry's, so the list stays at two
  // and the new record takes index 0.
  TypeInfoExpediteurSmtp LRemplacant = ExpediteurParametres(u"a@exemple.fr");
  LRemplacant.AdresseReponse = u"r@exemple.fr";
  c.AjouterInfoExpediteur(LRemplacant);
  ASSERT_EQ(c.InfoExpediteurs.size(), 2u);
  EXPECT_EQ(c.InfoExpediteurs[0].AdresseReponse, u"r@exemple.fr");  // replaced in place
  EXPECT_EQ(c.CompteUtilise, u"a@exemple.fr");
  EXPECT_FALSE(c.ParametresIncomplets());
  // Entry 0 is the account in use, so its gap makes the whole record incomplete.
  c.InfoExpediteurs[0].ConserverUneCopie = true;
  EXPECT_TRUE(c.ParametresIncomplets());  // copies without their address
}

TEST(ParametresSmtp, EnvoiParLeServeurSansConfigurationSmtp) {
  TypeParametresSmtp p;
  p.ComptesExpediteur.AjouterInfoExpediteur(ExpediteurParametres(u"a@exemple.fr"));
  EXPECT_FALSE(p.ParametresIncomplets());
  // While the server does the sending, the default ConfigSmtp is not held against the settings.
  // Turning that off makes it count.
  p.ComptesExpediteur.EnvoyerSurLeServeur = false;
  EXPECT_TRUE(p.ParametresIncomplets());
  EXPECT_THROW(p.Verifier(), Exception);
  p.ConfigSmtp = ConfigComplete();
  EXPECT_FALSE(p.ParametresIncomplets());
}

TEST(ParametresSmtp, ComparaisonsEtValeursChiffrees) {
  TypeConfigSmtp a = ConfigComplete(), b = ConfigComplete();
  // The confirmation is not part of the comparison; the server name is, with its case.
  b.Confirmes = false;
  EXPECT_TRUE(a.Equals(b));
  b.NomServeur = u"SMTP.exemple.fr";
  EXPECT_FALSE(a.Equals(b));
  EXPECT_EQ(a.Adresse(), u"smtp.exemple.fr:587");

  TypeConfigOAuthSmtp o1 = OAuthSansJetons(), o2 = OAuthSansJetons();
  o1.JetonAcces = TypeMotDePasseChiffre::Create(u"t1");
  o2.JetonAcces = TypeMotDePasseChiffre::Create(u"t2");
  EXPECT_TRUE(o1.MemeValeurQue(o2));  // tokens ignored without AvecJetons
  o1.AvecJetons = o2.AvecJetons = true;
  EXPECT_FALSE(o1.MemeValeurQue(o2));

  TypeConfigSmtp c;
  // Gives unset values the encrypted form of an empty text: the stored value is not empty, its
  // clear text is. The OAuth part still counts as empty afterwards.
  c.InitialiserValeursChiffrees();
  EXPECT_FALSE(c.Identifiant.FValeurChiffree.empty());
  EXPECT_EQ(c.Identifiant.ValeurEnClair(), u"");
  EXPECT_TRUE(c.ConfigOAuth.EstVide());
  TypeConfigSmtp d = c.Dupliquer();
  EXPECT_TRUE(d.Equals(c));
}

TEST(ParametresSmtp, TextesDesEnumerations) {
  TypeGenreAuthentificationSmtp g = gasIdentifiantMotDePasse;
  EXPECT_TRUE(ChaineEnGenreAuthentificationSmtp(u"OAuth", g));
  EXPECT_EQ(g, gasOAuth);
  // Names are matched with their case, and a failed reading leaves the variable as it was.
  EXPECT_FALSE(ChaineEnGenreAuthentificationSmtp(u"oauth", g));
  EXPECT_EQ(g, gasOAuth);
  TypeScenarioOAuth s = soaCodeGrant;
  EXPECT_TRUE(ChaineEnScenarioOAuth(u"DeviceGrant", s));
  EXPECT_EQ(ScenarioOAuthEnChaine(s), u"DeviceGrant");
  EXPECT_EQ(GenreAuthentificationSmtpEnChaine(gasIdentifiantMotDePasse), u"IdentifiantMotDePasse");
}

}  // namespace
