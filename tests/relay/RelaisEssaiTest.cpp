// Two processes: this test executable and the test relay, over loopback TCP
// and over a local pipe, first under the control cipher and then with the
// channel key of a session.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "../base/ChienDeGarde.h"
#include "DossierEssai.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "application/ApplicationOrvikVcl.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Attente.h"
#include "base/AttenteApplicationVcl.h"
#include "base/BoucleApplication.h"
#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"
#include "base/LanguesUI.h"
#include "base/OrdreOctets.h"
#include "communication/Callbacks.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/DonneesAnnexes.h"
#include "platform/DossiersProgramme.h"
#include "users/GestionDonneesAnnexesJetonsLogin.h"

namespace {

template <class F>
String MessageDeRelais(F AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}

class TAbonneNotifications : public TImplemente<TObjetInterfacable, IAbonneRelaisEssai> {
 public:
  TAbonneNotifications() : TImplemente(true) {}
  void Signaler(const String& ATexte, int32_t ANumero) override {
    Recus.push_back(ChaineVersUtf8(ATexte) + " " + std::to_string(ANumero));
  }
  std::vector<std::string> Recus;
};
class TRappel : public TImplemente<TObjetInterfacable, IRappelRelaisEssai> {
 public:
  TRappel() : TImplemente(true) {}
  void Appeler(const String& ATexte, int32_t ANumero) override {
    Recus.push_back(ChaineVersUtf8(ATexte) + " " + std::to_string(ANumero));
  }
  std::vector<std::string> Recus;
};

class TAbonneDeconnexions : public TAbonneInterlocuteurVide {
 public:
  TAbonneDeconnexions() : TAbonneInterlocuteurVide(true) {}
  void SurDeconnexion(IInterlocuteur* A) override {
    if (A->EstImage()) ++Deconnexions;
  }
  int Deconnexions = 0;
};

// The end of one exchange as the caller sees it.
class TFinEchange : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TFinEchange() : TImplemente(true) {}
  void TraiterReponse(int32_t, IContexteSerialisation*, TVueOctets, int32_t) override {}
  void TraiterException(std::exception_ptr AException) override { Recue = std::move(AException); }
  void Terminer(bool AErreur, const String& AMessage) override {
    ++Fins;
    Erreur = AErreur;
    Message = ChaineVersUtf8(AMessage);
  }
  int Fins = 0;
  bool Erreur = false;
  std::string Message;
  std::exception_ptr Recue;
};

// The answer of one exchange and its rank among those of AOrdre.
class TReponseEchange : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  explicit TReponseEchange(std::vector<const TReponseEchange*>& AOrdre) : TImplemente(true), FOrdre(AOrdre) {}
  void TraiterReponse(int32_t, IContexteSerialisation*, TVueOctets AParametres, int32_t) override {
    Reponse.assign(AParametres.data(), AParametres.size());
    FOrdre.push_back(this);
  }
  void TraiterException(std::exception_ptr) override {}
  void Terminer(bool AErreur, const String&) override {
    ++Fins;
    Erreur = AErreur;
  }
  TBytes Reponse;
  int Fins = 0;
  bool Erreur = false;

 private:
  std::vector<const TReponseEchange*>& FOrdre;
};

// ANombre ASCII units in which no two neighbouring blocks of 16 are the same.
String Motif(size_t ANombre) {
  String t(ANombre, u'a');
  for (size_t i = 0; i < ANombre; ++i) t[i] = static_cast<char16_t>(u'a' + (i * 7 + i / 16) % 26);
  return t;
}

// One relay process and one client in this process, over the transport of the parameter.
class TestRelais : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string LRacine = CreerDossierTemporaireEssai("relais");
    setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
    const std::string LTube = "RelaisEssai" + std::to_string(getpid());
    std::vector<std::string> LArguments{"--tcp", "127.0.0.1:0", "--pipe", LTube};
    if (!EnLigne() && !BouclePrincipale()) setenv("ORVIK_RELAIS_BOUCLE_EN_LIGNE", "0", 1);
    const bool LLance = FRelais.Lancer(ORVIK_RELAIS_ESSAI, LArguments);
    unsetenv("ORVIK_RELAIS_BOUCLE_EN_LIGNE");
    ASSERT_TRUE(LLance);
    ASSERT_NE(FRelais.PortTcp(), 0);
    FTube = Utf8VersChaine(LTube);
    if (BouclePrincipale()) FAttente = NouveauRef<TAttenteApplicationVcl>();
    FClient =
        std::make_unique<TClientRelaisEssai>(FAttente.Get(), PointDAttache().Get(), EnLigne() || BouclePrincipale());
    ASSERT_TRUE(FClient->Connecter());
  }
  void TearDown() override {
    if (FClient) FClient->Deconnecter();
    FClient.reset();
    if (FRelais.Pid() >= 0) {
      const int s = FRelais.Arreter();
      EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "relay status " << s;
    }
    unsetenv(CVariableRacineDossiers);
  }

  // A new client end point over the transport of the parameter.
  TRef<IPointDAttacheCanauxCommunication> PointDAttache() const {
    return std::string(GetParam()).starts_with("tcp")
               ? TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, FRelais.PortTcp())
               : TClientRelaisEssai::PointDAttacheTube(FTube);
  }

  // "tcp", "pipe": the client and the relay each have a communication thread
  // (the relay's asked for with ORVIK_RELAIS_BOUCLE_EN_LIGNE=0).
  // "…-en-ligne": the loops of the client and of the relay run in their waiting
  // threads (the test's, the relay's main one) instead of threads of their own.
  bool EnLigne() const { return std::string(GetParam()).ends_with("-en-ligne"); }
  // "…-boucle-principale": the client waits as the console's main thread does,
  // in the main loop, whose idle step reads the answers (the relay as by
  // default, in line).
  bool BouclePrincipale() const { return std::string(GetParam()).ends_with("-boucle-principale"); }

  TChienDeGarde FChien{"an end-to-end test with the relay", std::chrono::seconds(120)};
  String FTube;
  TRef<IAttente> FAttente{NouveauRef<TAttenteBloquante>(true)};
  TProcessusRelais FRelais;
  std::unique_ptr<TClientRelaisEssai> FClient;
};

TEST_P(TestRelais, CallsUnderTheControlCipherThenTheChannelKey) {
  TRef<IRelaisEssai> s = FClient->Service();
  // Before the login only control messages travel; another call is refused before it leaves.
  EXPECT_EQ(s->Nom(), u"relais d'essai");
  EXPECT_EQ(MessageDeRelais([&] { s->Additionner(2, 3); }), u"L'accès est interdit aux utilisateurs non authentifiés.");
  FClient->OuvrirSession();
  EXPECT_EQ(s->Additionner(2, 3), 5);
  EXPECT_EQ(s->Saluer(u"Zoé"_s), u"Bonjour Zoé");
  EXPECT_EQ(s->Petit(1, 2, 3, u"abcd"_s), 10);
  EXPECT_EQ(MessageDeRelais([&] { s->Echouer(u"raté de loin"_s); }), u"raté de loin");
  EXPECT_EQ(s->Nom(), u"relais d'essai");
  // The sums wrap as 32-bit integers do (the sanitizer build of the relay checks for overflow).
  EXPECT_EQ(s->Additionner(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(s->Petit(2147483647, 2147483647, 2, u"ab"_s), 2);
  // Many calls in a row on the same channel.
  for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(s->Additionner(i, i), 2 * i);
}

TEST_P(TestRelais, MessagesAboveTheCapBeforeDeclarationPassOnceThePeerIsVouchedFor) {
  // Declared both ways and keyed: both ends lift the lower cap of unconfirmed peers (1 MiB by default).
  FClient->OuvrirSession();
  const String LNom(3 << 19, u'z');
  EXPECT_EQ(FClient->Service()->Saluer(LNom), u"Bonjour " + LNom);
}

TEST_P(TestRelais, TextsGoThereAndBackWhole) {
  // Small, framed in the shared buffer, and above the size from which a body arrives in its own array; ASCII and
  // not (two- to four-byte sequences, with runs of ASCII that straddle every alignment).
  FClient->OuvrirSession();
  String LMelange;
  for (int k = 0; LMelange.size() < 100000; ++k) LMelange += String(size_t(k % 37), u'a') + u"é€𝄞";
  const String LTextes[] = {String(), u"x"_s, String(100, u'a'), String(10240, u'b'), String(1 << 20, u'c'), LMelange};
  for (const String& t : LTextes) EXPECT_TRUE(FClient->Service()->Renvoyer(t) == t) << t.size() << " units";
}

TEST_P(TestRelais, LargeTextsAroundTheSliceSizesGoThereAndBackWhole) {
  // From 512 KiB a payload is enciphered and written in slices of 128 KiB, and from 1 MiB a body is deciphered as it
  // arrives where the loop runs in line: runs of 17 sizes straddle every alignment of the cipher's blocks at the
  // threshold, at the end of a slice and at 1 MiB, both ways; 0 and 1 unit go the usual way.
  FClient->OuvrirSession();
  std::vector<size_t> LTailles{0, 1, (size_t(1) << 20) + 3};
  for (const size_t a : {size_t(512) << 10, size_t(640) << 10, size_t(1) << 20})
    for (size_t k = 0; k < 17; ++k) LTailles.push_back(a - 8 + k);
  for (const size_t n : LTailles) {
    const String t = Motif(n);
    EXPECT_TRUE(FClient->Service()->Renvoyer(t) == t) << n << " units";
  }
}

TEST_P(TestRelais, LargeRequestsBackToBackAreAnsweredWholeInOrder) {
  // The second body arrives while the first may wait to be delivered, both at the relay and back at the client.
  FClient->OuvrirSession();
  TRef<IInterlocuteur> I = FClient->Image();
  const TGUID LRelais = I->GetIdInterlocuteurOrig();
  std::vector<const TReponseEchange*> LOrdre;
  std::vector<TRef<TReponseEchange>> LReponses;
  std::vector<TBytes> LTextes;
  for (const size_t n : {(size_t(3) << 19) + 5, (size_t(1) << 20) + 3, size_t(1) << 20}) {
    // Renvoyer's text: its UTF-8 length, then its bytes; the answer is the same.
    const std::string u = ChaineVersUtf8(Motif(n));
    TBytes p(4, 0);
    EcrireLE<int32_t>(p.data(), static_cast<int32_t>(u.size()));
    p.append(reinterpret_cast<const uint8_t*>(u.data()), u.size());
    LTextes.push_back(p);
    LReponses.push_back(NouveauRef<TReponseEchange>(LOrdre));
    const int32_t id = I->GetGestionnaireReponses()->Enregistrer(LReponses.back().Get());
    I->EnvoyerRequete(I->GetIdentifiant(), LRelais, id, 0, IRelaisEssai::IID, 12, p, I->GetDonneesAnnexes(0));
  }
  EXPECT_TRUE(AttendreQue(
      FAttente.Get(), [&] { return LOrdre.size() == LReponses.size(); }, 30000));
  ASSERT_EQ(LOrdre.size(), LReponses.size());
  for (size_t k = 0; k < LReponses.size(); ++k) {
    EXPECT_EQ(LOrdre[k], LReponses[k].Get()) << k;
    EXPECT_FALSE(LReponses[k]->Erreur) << k;
    EXPECT_TRUE(LReponses[k]->Reponse == LTextes[k]) << k;
  }
}

TEST_P(TestRelais, NotificationsKeptUntilTheProxiesAreLoaded) {
  FClient->OuvrirSession();
  // A second client whose image released the relay's proxies (keeping its annex-data manager).
  TClientRelaisEssai b(FAttente.Get(), PointDAttache().Get(), EnLigne() || BouclePrincipale());
  ASSERT_TRUE(b.Connecter());
  TRef<IInterlocuteur> I = b.Image();
  b.OuvrirSession();
  I->LibererProxies(nullptr);
  auto* image = static_cast<TInterlocuteur*>(I.Get());
  TRef<TAbonneNotifications> a = NouveauRef<TAbonneNotifications>();
  I->GetGestionnaireInvocateursMultiples()->GetInvocateur<IAbonneRelaisEssai>()->Abonner(a.Get(), false);
  FClient->Service()->Diffuser(u"avant"_s, 2);
  ASSERT_TRUE(AttendreQue(
      FAttente.Get(), [&] { return image->NotificationsEnAttente().size() == 2; }, 30000));
  EXPECT_TRUE(a->Recus.empty());
  // Loading replays them, in order, once; later ones are delivered at once.
  I->ChargerProxies(nullptr);
  EXPECT_EQ(a->Recus, (std::vector<std::string>{"avant 1", "avant 2"}));
  FClient->Service()->Diffuser(u"info"_s, 1);
  ASSERT_TRUE(AttendreQue(
      FAttente.Get(), [&] { return a->Recus.size() == 3; }, 30000));
  EXPECT_EQ(a->Recus.back(), "info 1");
  I->GetGestionnaireInvocateursMultiples()->GetInvocateur<IAbonneRelaisEssai>()->Vider();
  b.Deconnecter();
}

TEST_P(TestRelais, TheRelaysAnnexDataManagerReachesTheImage) {
  TRef<IInterlocuteur> I = FClient->Image();
  ASSERT_TRUE(I->ProxiesCharges());
  // Loaded with the proxies: the relay's composite, recreated here.
  auto* composite = dynamic_cast<TGestionDonneesAnnexesComposee*>(I->GetGestionDonneesAnnexes().Get());
  ASSERT_NE(composite, nullptr);
  ASSERT_EQ(composite->GetGestions().size(), 2u);
  // The login token, bound to this client's token memory through the image's context.
  auto* jetons = dynamic_cast<TGestionDonneesAnnexesJetonsLogin*>(composite->GetGestions()[0].Get());
  ASSERT_NE(jetons, nullptr);
  EXPECT_EQ(jetons->MemorisationJeton(), FClient->Memorisation());
  auto* langues = dynamic_cast<TGestionDonneesAnnexesPreferencesLinguistiques*>(composite->GetGestions()[1].Get());
  ASSERT_NE(langues, nullptr);
  // The calling thread's languages are the caller's.
  ChangerLanguesUIPrefereesThread({0x040C, 0x0409});
  // Control messages carry no token.
  EXPECT_EQ(I->GetDonneesAnnexes(0x100), (TBytes{2, 0, 0, 0, 0x0C, 0x04, 0x09, 0x04}));
  // The relay reads every request's annex data with its own manager.
  FClient->OuvrirSession();
  const TGUID jeton = FClient->Memorisation()->GetJeton();
  const TBytes attendu =
      TBytes(reinterpret_cast<const uint8_t*>(&jeton), 16) + TBytes{2, 0, 0, 0, 0x0C, 0x04, 0x09, 0x04};
  EXPECT_EQ(I->GetDonneesAnnexes(0), attendu);
  EXPECT_EQ(FClient->Service()->Additionner(2, 3), 5);
  // The relay serves the call under the caller's languages, whatever its own.
  EXPECT_EQ(FClient->Service()->LanguesDeLAppel(), u"1036,1033");
  ChangerLanguesUIPrefereesThread({2057, 9});
  EXPECT_EQ(FClient->Service()->LanguesDeLAppel(), u"2057,9");
  ChangerLanguesUIPrefereesThread({});
  TRef<TFinEchange> fin = NouveauRef<TFinEchange>();
  const int32_t id = I->GetGestionnaireReponses()->Enregistrer(fin.Get());
  I->EnvoyerRequete(I->GetIdentifiant(), I->GetIdInterlocuteurOrig(), id, 0, IRelaisEssai::IID, 4, TBytes(8, 1),
                    TBytes(reinterpret_cast<const uint8_t*>(&jeton), 16) + TBytes{0xFF, 0xFF, 0, 0});
  ASSERT_TRUE(AttendreQue(
      FAttente.Get(), [&] { return fin->Fins == 1; }, 30000));
  EXPECT_EQ(MessageDeRelais([&] { std::rethrow_exception(fin->Recue); }), u"Erreur de lecture du flux");
  // The relay's services were loaded as callable interfaces.
  EXPECT_EQ(I->GetListeProxies()->GetService<IRelaisEssai>()->Additionner(40, 2), 42);
}

TEST_P(TestRelais, CallbacksDuringACall) {
  FClient->OuvrirSession();
  TRef<TRappel> r = NouveauRef<TRappel>();
  FClient->Service()->Rappeler(r.Get(), 3);
  EXPECT_EQ(r->Recus, (std::vector<std::string>{"rappel 1", "rappel 2", "rappel 3"}));
}

TEST_P(TestRelais, OutstandingCallEndsWhenTheChannelDrops) {
  FClient->OuvrirSession();
  TRef<TAbonneDeconnexions> d = NouveauRef<TAbonneDeconnexions>();
  FClient->Interlocuteur()->GetAbonnes()->Abonner(d.Get());
  EXPECT_EQ(MessageDeRelais([&] { FClient->Service()->Disparaitre(); }), u"Le canal de communication a été fermé.");
  // The routes through the channel went: the relay's image disconnected.
  EXPECT_EQ(FClient->Image(), nullptr);
  EXPECT_EQ(d->Deconnexions, 1);
  const int s = FRelais.AttendreFin(30000);
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0);
  FClient->Interlocuteur()->GetAbonnes()->Vider();
}

TEST_P(TestRelais, ManyCallsInFlightEndOnceWhenTheChannelDrops) {
  FClient->OuvrirSession();
  TRef<IInterlocuteur> I = FClient->Image();
  const TGUID LRelais = I->GetIdInterlocuteurOrig();
  // The first request makes the relay vanish; the others are still in flight behind it.
  std::vector<TRef<TFinEchange>> LFins;
  const int32_t LIndices[] = {10, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  for (int32_t LIndice : LIndices) {
    LFins.push_back(NouveauRef<TFinEchange>());
    const int32_t id = I->GetGestionnaireReponses()->Enregistrer(LFins.back().Get());
    const TBytes LParametres(8, 1);
    I->EnvoyerRequete(I->GetIdentifiant(), LRelais, id, 0, IRelaisEssai::IID, LIndice,
                      LIndice == 4 ? LParametres : TBytes(), I->GetDonneesAnnexes(0));
  }
  EXPECT_TRUE(AttendreQue(
      FAttente.Get(), [&] { return FClient->Image() == nullptr; }, 30000));
  for (const auto& f : LFins) {
    EXPECT_EQ(f->Fins, 1);
    EXPECT_TRUE(f->Erreur);
    EXPECT_EQ(f->Message, "Le canal de communication a été fermé.");
  }
  EXPECT_TRUE(I->GetGestionnaireReponses()->EstVide());
  const int s = FRelais.AttendreFin(30000);
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0);
}

TEST_P(TestRelais, RelayStopsCleanlyOnSigterm) {
  FClient->OuvrirSession();
  EXPECT_EQ(FClient->Service()->Additionner(1, 1), 2);
  TRef<TAbonneDeconnexions> d = NouveauRef<TAbonneDeconnexions>();
  FClient->Interlocuteur()->GetAbonnes()->Abonner(d.Get());
  const int s = FRelais.Arreter();
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << s;
  // The client learns of the closed channel: its routes to the relay go.
  EXPECT_TRUE(AttendreQue(
      FAttente.Get(), [&] { return FClient->Image() == nullptr; }, 30000));
  EXPECT_EQ(d->Deconnexions, 1);
  EXPECT_EQ(MessageDeRelais([&] { FClient->Service(); }), u"Le canal de communication a été fermé.");
  FClient->Interlocuteur()->GetAbonnes()->Vider();
}

INSTANTIATE_TEST_SUITE_P(Transports, TestRelais,
                         ::testing::Values("tcp", "pipe", "tcp-en-ligne", "pipe-en-ligne", "tcp-boucle-principale",
                                           "pipe-boucle-principale"),
                         [](const auto& AInfo) {
                           std::string n = AInfo.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The arguments of a python peer of the relay (AScript, beside this file) on its TCP port APort.
std::vector<std::string> ArgumentsPairPython(const char* AScript, int APort) {
  const TBytes LCle(std::begin(ConstantesProtocole::CCleControleCanalParDefaut),
                    std::end(ConstantesProtocole::CCleControleCanalParDefaut));
  return {std::string(ORVIK_TEST_DIR) + "/" + AScript,
          std::to_string(APort),
          std::to_string(ConstantesProtocole::CMarqueurTrame),
          std::to_string(ConstantesProtocole::CMultiplicateurLongueurTrame),
          ChaineVersUtf8(OctetsEnHexa(LCle)),
          ChaineVersUtf8(IRelaisEssai::IID.ToString())};
}

// An independent peer written from the wire formats alone: python, format 14, the control cipher and then the
// channel key handed out by the relay.
TEST(RelaisEssai, IndependentPythonPeer) {
  TChienDeGarde LChien("the python peer", std::chrono::seconds(120));
  const std::string LRacine = CreerDossierTemporaireEssai("python");
  setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
  TProcessusRelais LRelais;
  ASSERT_TRUE(LRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0"}));
  TProcessusRelais LPair;
  // The peer prints its answers and ends; "pret" never comes, so its whole output is read.
  EXPECT_FALSE(LPair.Lancer("/usr/bin/python3", ArgumentsPairPython("pair_format14.py", LRelais.PortTcp())));
  EXPECT_EQ(LPair.Lignes(),
            (std::vector<std::string>{"nom 0 relais d'essai", "cle 0 32", "somme 1 True", "erreur 1 True"}));
  const int s = LPair.AttendreFin(30000);
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << s;
  const int r = LRelais.Arreter();
  EXPECT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == 0) << r;
  unsetenv(CVariableRacineDossiers);
}

// Peers that spoil one large request under their channel key (pair_hostile.py), at the relay whose loop runs in line
// and so deciphers a large body as it arrives: none is answered, the relay closes the channel (unless the peer left
// first) and goes on serving the next peer.
TEST(RelaisEssai, SpoiltLargeRequestsAreNeverDelivered) {
  TChienDeGarde LChien("the hostile python peers", std::chrono::seconds(120));
  const std::string LRacine = CreerDossierTemporaireEssai("hostile");
  setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
  TProcessusRelais LRelais;
  ASSERT_TRUE(LRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0"}));
  const std::pair<const char*, const char*> LCas[] = {
      {"coupe", "coupe"}, {"bourrage", "ferme"}, {"tranche", "ferme"}, {"court", "ferme"}};
  for (const auto& [LMode, LAttendu] : LCas) {
    TProcessusRelais LPair;
    std::vector<std::string> LArguments = ArgumentsPairPython("pair_hostile.py", LRelais.PortTcp());
    LArguments.emplace_back(LMode);
    EXPECT_FALSE(LPair.Lancer("/usr/bin/python3", LArguments));
    EXPECT_EQ(LPair.Lignes(), std::vector<std::string>{LAttendu}) << LMode;
    const int s = LPair.AttendreFin(30000);
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << LMode << " " << s;
  }
  TProcessusRelais LPair;
  EXPECT_FALSE(LPair.Lancer("/usr/bin/python3", ArgumentsPairPython("pair_format14.py", LRelais.PortTcp())));
  EXPECT_EQ(LPair.Lignes(),
            (std::vector<std::string>{"nom 0 relais d'essai", "cle 0 32", "somme 1 True", "erreur 1 True"}));
  EXPECT_EQ(LPair.AttendreFin(30000), 0);
  const int r = LRelais.Arreter();
  EXPECT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == 0) << r;
  unsetenv(CVariableRacineDossiers);
}

// The console's way: inside the application object, its main loop and its registered wait, the connection
// loads the relay's proxies (the proxy service's loader) and calls them; then the loop ends.
class TApplicationClienteRelais : public TApplicationOrvikVcl {
 public:
  TApplicationClienteRelais(IInformationApplication* AInformation, String ATube)
      : TApplicationOrvikVcl(AInformation, nullptr, false), FTube(std::move(ATube)) {}
  int32_t Somme = 0;
  bool ProxiesCharges = false;

 protected:
  void CreerFiches() override {
    TRef<IAttente> LAttente = GetExtension<IAttente>();
    TClientRelaisEssai c(LAttente.Get(), TClientRelaisEssai::PointDAttacheTube(FTube).Get(), true);
    if (c.Connecter()) {
      ProxiesCharges =
          c.Image()->ProxiesCharges() && c.Image()->GetListeProxies()->GetService<IRelaisEssai>().Get() != nullptr;
      c.OuvrirSession();
      Somme = c.Service()->Additionner(20, 22);
    }
    c.Deconnecter();
    TBoucleApplication::Terminer();
  }

 private:
  String FTube;
};

// Two application objects one after the other in one process: the end of the first finalises the
// meta-information registry, and the second still declares what it needs (the annex data's classes among
// them), loads the relay's proxies and calls them.
TEST(RelaisEssai, ProxiesChargedInsideTheApplication) {
  TChienDeGarde LChien("the relay's proxies inside the application", std::chrono::seconds(120));
  const std::string LRacine = CreerDossierTemporaireEssai("application");
  setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
  const std::string LTube = "RelaisApplication" + std::to_string(getpid());
  TProcessusRelais LRelais;
  ASSERT_TRUE(LRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--pipe", LTube}));
  TRef<IInformationApplication> LInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais,
                                                                            TypeVersion{2024, 0, 1, 2}, 1, FRANCE, 0);
  for (int LTour = 1; LTour <= 2; ++LTour) {
    SCOPED_TRACE(LTour);
    auto a = std::make_unique<TApplicationClienteRelais>(LInfo.Get(), Utf8VersChaine(LTube));
    a->Execute();
    EXPECT_TRUE(a->ProxiesCharges);
    EXPECT_EQ(a->Somme, 42);
    EXPECT_EQ(a->GetCodeSortie(), 0);
  }
  const int r = LRelais.Arreter();
  EXPECT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == 0) << r;
  unsetenv(CVariableRacineDossiers);
}

}  // namespace
