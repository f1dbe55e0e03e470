// The login exchange over a real channel to the test relay, on loopback TCP
// and on a local pipe: success, refusals, authenticity, the channel secret and
// the token carried by every call; and the relay's user file.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../base/ChienDeGarde.h"
#include "DossierEssai.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "platform/DossiersProgramme.h"
#include "system/Hachage.h"

namespace {
template <class F>
String MessageDe(F AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}

const String CRefusAcces = u"L'accès est interdit aux utilisateurs non authentifiés.";
const String CIncorrect = u"Identifiant ou mot de passe incorrect";

// One relay process (optionally with a user file) and one client, over the transport of the parameter.
class LoginRelais : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    FRacine = CreerDossierTemporaireEssai("login");
    setenv(CVariableRacineDossiers, FRacine.c_str(), 1);
  }
  bool Demarrer(std::vector<std::string> AArguments = {}) {
    const std::string LTube = "LoginRelais" + std::to_string(getpid());
    AArguments.insert(AArguments.begin(), {"--tcp", "127.0.0.1:0", "--pipe", LTube});
    if (!FRelais.Lancer(ORVIK_RELAIS_ESSAI, AArguments)) return false;
    FTube = Utf8VersChaine(LTube);
    FClient = std::make_unique<TClientRelaisEssai>(FAttente.Get(), PointDAttache().Get());
    return FClient->Connecter();
  }
  void TearDown() override {
    if (FClient) FClient->Deconnecter();
    FClient.reset();
    if (FRelais.Pid() >= 0) {
      const int s = FRelais.Arreter();
      EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "relay status " << s;
    }
    unsetenv(CVariableRacineDossiers);
    std::filesystem::remove_all(FRacine);
  }
  TRef<IPointDAttacheCanauxCommunication> PointDAttache() const {
    return std::string(GetParam()) == "tcp" ? TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, FRelais.PortTcp())
                                            : TClientRelaisEssai::PointDAttacheTube(FTube);
  }
  TRef<IEssaiAuthentificationRelais> Reglages() {
    return FClient->Image()->GetListeProxies()->GetService<IEssaiAuthentificationRelais>();
  }

  TChienDeGarde FChien{"a login test with the relay", std::chrono::seconds(120)};
  std::string FRacine;
  String FTube;
  TRef<IAttente> FAttente{NouveauRef<TAttenteBloquante>(true)};
  TProcessusRelais FRelais;
  std::unique_ptr<TClientRelaisEssai> FClient;
};
}  // namespace

TEST_P(LoginRelais, TheExchangeGivesATokenThatEveryCallCarries) {
  ASSERT_TRUE(Demarrer());
  TRef<IRelaisEssai> s = FClient->Service();
  EXPECT_EQ(MessageDe([&] { s->Additionner(1, 1); }), CRefusAcces);
  const TypeResultatEchangeLogin r = FClient->Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais);
  EXPECT_EQ(r.IdentUtilisateur, 1u);
  EXPECT_FALSE(r.NecessiteCreationSuperAdministrateur);
  // Remembered, then carried: the calls run under the channel secret with the session's token.
  EXPECT_EQ(FClient->Memorisation()->GetJeton(), r.Jeton);
  EXPECT_EQ(s->Additionner(20, 22), 42);
  // A token the relay does not know is refused there; no token at all, before it leaves.
  FClient->Memorisation()->MemoriserJeton(TGUID::Nouveau());
  EXPECT_EQ(MessageDe([&] { s->Additionner(1, 1); }), u"Erreur. Session utilisateur invalide");
  FClient->Memorisation()->OublierJeton();
  EXPECT_EQ(MessageDe([&] { s->Additionner(1, 1); }), CRefusAcces);
  FClient->Memorisation()->MemoriserJeton(r.Jeton);
  EXPECT_EQ(s->Saluer(u"Zoé"_s), u"Bonjour Zoé");
  // Logging out closes the session: the token is no longer good.
  TRef<IServiceASAuthentificationAsync> a =
      FClient->Image()->GetListeProxies()->GetService<IServiceASAuthentificationAsync>();
  a->SeDeloguer();
  EXPECT_EQ(MessageDe([&] { s->Additionner(1, 1); }), u"Erreur. Session utilisateur invalide");
  // Logins are compared without case or accents.
  FClient->Loguer(u"ÉSSAI"_s, CMotDePasseEssaiRelais);
  EXPECT_EQ(s->Additionner(2, 2), 4);
}

// The relay drops every connection (SIGUSR1) and listens again: a new connection logs in as before, its
// session made by the same kinds of identities.
TEST_P(LoginRelais, LoginAgainAfterTheRelayDroppedItsConnections) {
  ASSERT_TRUE(Demarrer());
  FClient->Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais);
  EXPECT_EQ(FClient->Service()->Additionner(1, 2), 3);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(kill(FRelais.Pid(), SIGUSR1), 0);
    ASSERT_TRUE(FRelais.AttendreLigne("coupure", 30000));
    FClient->Deconnecter();
    FClient = std::make_unique<TClientRelaisEssai>(FAttente.Get(), PointDAttache().Get());
    ASSERT_TRUE(FClient->Connecter());
    EXPECT_EQ(MessageDe([&] { FClient->Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais); }), u"(rien)");
    EXPECT_EQ(FClient->Service()->Additionner(20, 22), 42);
  }
}

TEST_P(LoginRelais, RefusalsAndAuthenticity) {
  ASSERT_TRUE(Demarrer());
  struct TCas {
    const char* Nom;
    const char16_t* Login;
    const char16_t* MotDePasse;
    int32_t Longueur;  // of the relay's answer, -1: whole
    String Attendu;    // empty: success
  };
  const TCas cas[] = {
      {"mauvais mot de passe", CLoginEssaiRelais, u"relais-essai-1", -1, CIncorrect},
      {"utilisateur inconnu", u"personne", CMotDePasseEssaiRelais, -1, CIncorrect},
      {"réponse de 4 octets", CLoginEssaiRelais, CMotDePasseEssaiRelais, 4,
       u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur."},
      // Accepted with an empty secret: the channel then has no key for the login's last step.
      {"réponse de 5 octets", CLoginEssaiRelais, CMotDePasseEssaiRelais, 5, u"Clé de chiffrement non définie."},
      {"réussi", CLoginEssaiRelais, CMotDePasseEssaiRelais, -1, String()},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Reglages()->DefinirLongueurReponse(c.Longueur);
    const String m = MessageDe([&] { FClient->Loguer(c.Login, c.MotDePasse); });
    EXPECT_EQ(m, c.Attendu.empty() ? u"(rien)"_s : c.Attendu);
  }
  EXPECT_EQ(FClient->Service()->Additionner(1, 2), 3);
  // Five refused passwords: the relay refuses logins for a while, before any challenge.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(MessageDe([&] { FClient->Loguer(CLoginEssaiRelais, u"faux"_s); }), CIncorrect) << i;
  EXPECT_EQ(MessageDe([&] { FClient->Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais); }),
            u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.");
}

// An unknown login is answered in the same form as a known one; every identification counts as a try until
// an authentication succeeds, so asking about logins is bounded; the refusal is the peer's (its address or its
// account), and a new connection, with a new identifier, does not lift it.
TEST_P(LoginRelais, IdentificationsAreTriesOfThePeerAndAnswerAlike) {
  ASSERT_TRUE(Demarrer());
  const auto Identifier = [&](const String& ALogin, TypeReponseIdentificationUtilisateur& AReponse) {
    TRef<IServiceASAuthentification> s = FClient->Image()->GetListeProxies()->GetService<IServiceASAuthentification>();
    TBytes LDonnees = s->InitialiserLogin();
    if (LDonnees.empty()) return false;
    const TBytes LDefi = CreerChiffreurIdentification(TypeLoginChiffre::Create(ALogin))->Chiffrer(LDonnees);
    AReponse = s->IdentifierUtilisateur(LDonnees, LDefi);
    return true;
  };
  TypeReponseIdentificationUtilisateur LConnu, LInconnu;
  ASSERT_TRUE(Identifier(CLoginEssaiRelais, LConnu));
  ASSERT_TRUE(Identifier(u"personne"_s, LInconnu));
  EXPECT_EQ(LInconnu.AleaPourEmpreinteMotDePasse.size(), LConnu.AleaPourEmpreinteMotDePasse.size());
  EXPECT_TRUE(LInconnu.ModeComparaisonLogin == LConnu.ModeComparaisonLogin);
  EXPECT_TRUE(LInconnu.ModeComparaisonMotDePasse == LConnu.ModeComparaisonMotDePasse);
  TypeReponseIdentificationUtilisateur r;
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(Identifier(i % 2 ? CLoginEssaiRelais : u"autre"_s, r)) << i;
  EXPECT_FALSE(Identifier(CLoginEssaiRelais, r)) << "five tries without a login: refused";
  // Another connection, another declared identifier: the same peer, still refused.
  const TGUID LAvant = FClient->Interlocuteur()->GetIdentifiant();
  FClient->Deconnecter();
  FClient = std::make_unique<TClientRelaisEssai>(FAttente.Get(), PointDAttache().Get());
  ASSERT_TRUE(FClient->Connecter());
  EXPECT_NE(FClient->Interlocuteur()->GetIdentifiant(), LAvant);
  EXPECT_EQ(MessageDe([&] { FClient->Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais); }),
            u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.");
}

TEST_P(LoginRelais, UsersFromAFile) {
  // One user whose password the console folds (R), with its fingerprint made by sha256sum.
  const std::string alea = "4F2A7C";
  const std::string fichier = FRacine + "/utilisateurs.txt";
  {
    std::ofstream f(fichier);
    const std::string empreinte = [&] {
      const std::string LCommande = "printf '%s%s' " + alea + " 'ete a noel' | sha256sum | cut -d' ' -f1";
      FILE* p = popen(LCommande.c_str(), "r");
      char t[80] = {};
      const size_t n = p ? fread(t, 1, 64, p) : 0;
      if (p) pclose(p);
      std::string e(t, n);
      for (char& x : e) x = static_cast<char>(std::toupper(static_cast<unsigned char>(x)));
      return e;
    }();
    f << "# test users\nzoe.martin;7;" << alea << ";" << empreinte << ";R\n";
  }
  chmod(fichier.c_str(), 0644);
  // Readable by others: the relay refuses to start.
  TProcessusRelais LRefuse;
  EXPECT_FALSE(LRefuse.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--utilisateurs", fichier}));
  const int s = LRefuse.AttendreFin(30000);
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 1) << s;
  chmod(fichier.c_str(), 0600);
  ASSERT_TRUE(Demarrer({"--utilisateurs", fichier}));
  EXPECT_EQ(FClient->Loguer(u"Zoé.Martin"_s, u"Été à Noël"_s).IdentUtilisateur, 7u);
  EXPECT_EQ(FClient->Service()->Additionner(3, 4), 7);
  // The documented test user is not there then.
  EXPECT_EQ(MessageDe([&] { FClient->Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais); }), CIncorrect);
}

INSTANTIATE_TEST_SUITE_P(Transports, LoginRelais, ::testing::Values("tcp", "pipe"));

TEST(BaseUtilisateursRelais, LUtilisateurDEssaiEstFaitAuPremierRegardEtPartageParLesCopies) {
  // Copied before anyone looked, as the relay and its authentication service copy it.
  const TBaseUtilisateursRelais LBase = TBaseUtilisateursRelais::Essai();
  TBaseUtilisateursRelais LCopie = LBase;
  LCopie.Ajouter(TBaseUtilisateursRelais::Creer(u"autre"_s, 2, u"Autre-Passe-2"_s, false));
  ASSERT_EQ(LCopie.Utilisateurs().size(), 2u);
  ASSERT_EQ(LBase.Utilisateurs().size(), 1u) << "a user added to a copy stays there";
  const TypeUtilisateurRelais& e = LBase.Utilisateurs()[0];
  EXPECT_EQ(e.Login, CLoginEssaiRelais);
  EXPECT_EQ(e.IdentUtilisateur, 1u);
  EXPECT_EQ(LCopie.Utilisateurs()[0].Login, CLoginEssaiRelais) << "the test user comes first";
  EXPECT_EQ(LCopie.Utilisateurs()[1].Login, u"autre");
  EXPECT_EQ(LCopie.Utilisateurs()[0].Alea, e.Alea) << "one test user for every copy";
  EXPECT_EQ(LCopie.Utilisateurs()[0].Empreinte, e.Empreinte);
  // Its fingerprint is SHA-256 of alea and password, in upper-case hexadecimal.
  const std::string LClair = ChaineVersUtf8(e.Alea + CMotDePasseEssaiRelais);
  uint8_t LCondense[32];
  CalculerHachageOctets(CAlgoSha256, TBytes(LClair.begin(), LClair.end()), LCondense, sizeof LCondense);
  std::string LHexa;
  for (uint8_t o : LCondense) {
    static constexpr char CChiffres[] = "0123456789ABCDEF";
    LHexa += CChiffres[o >> 4];
    LHexa += CChiffres[o & 15];
  }
  EXPECT_EQ(ChaineVersUtf8(e.Empreinte), LHexa);
  // A base read from a file never makes it.
  EXPECT_EQ(TBaseUtilisateursRelais().Utilisateurs().size(), 0u);
}
