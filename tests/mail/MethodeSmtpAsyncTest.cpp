// The sending method on its worker thread: the caller's callback runs on the
// caller's thread only, inside a wait that keeps the application loop turning;
// mails are supplied batch by batch; an application stop interrupts once.
#include "mail/MethodeSmtpAsync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "ServeurSmtpEssai.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "mail/ProtectionEnvoi.h"

namespace {

// Ends the process when a test hangs.
class TGarde {
 public:
  explicit TGarde(int ASecondes)
      : FThread([this, ASecondes] {
          std::unique_lock<std::mutex> l(FVerrou);
          if (!FCondition.wait_for(l, std::chrono::seconds(ASecondes), [this] { return FFin; })) {
            std::fprintf(stderr, "watchdog: the sending did not end\n");
            std::abort();
          }
        }) {}
  ~TGarde() {
    {
      std::lock_guard<std::mutex> l(FVerrou);
      FFin = true;
    }
    FCondition.notify_all();
    FThread.join();
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FFin = false;
  std::thread FThread;
};

class TCallBackAppelant : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackAppelant() : TImplemente(true) {}
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    Verifier();
    ++NbApprovisionnements;
    ACourriers.clear();
    if (!Lots.empty()) {
      ACourriers = std::move(Lots.front());
      Lots.erase(Lots.begin());
    }
  }
  void TraiterTrace(const String& ATrace) override {
    Verifier();
    Traces += ChaineVersUtf8(ATrace) + "\n";
  }
  void TraiterErreur(const String& AErreur) override {
    Verifier();
    Erreurs.push_back(ChaineVersUtf8(AErreur));
  }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    Verifier();
    Issues.push_back("echec " + ChaineVersUtf8(ACourrier.Objet) + ": " + ChaineVersUtf8(AErreur));
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Verifier();
    Issues.push_back("succes " + ChaineVersUtf8(ACourrier.Objet));
  }
  void Verifier() {
    if (std::this_thread::get_id() != FAppelant) ++AppelsDAutresThreads;
  }
  std::vector<TypeCourriersSmtp> Lots;
  int NbApprovisionnements = 0;
  int AppelsDAutresThreads = 0;
  std::string Traces;
  std::vector<std::string> Erreurs;
  std::vector<std::string> Issues;

 private:
  std::thread::id FAppelant = std::this_thread::get_id();
};

class TReveilCompte : public TImplemente<TObjetInterfacableAtomique, IReveilThread> {
 public:
  void Reveiller(const void*) override { ++Nombre; }
  std::atomic<int> Nombre{0};
};

// Passes the condition's questions on as if the application were stopping.
class TArretSimule : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TArretSimule(IConditionFinDAttente* ACondition) : TImplemente(true), FCondition(ACondition) {}
  bool EstAtteinte(bool, bool ABouclePrincipale) override {
    Tours += ABouclePrincipale;
    return FCondition->EstAtteinte(true, ABouclePrincipale);
  }
  int Tours = 0;

 private:
  TRef<IConditionFinDAttente> FCondition;
};

TypeCourrierSmtp CourrierAsync(const char16_t* AObjet) {
  TypeDestinatairesEMail d;
  d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", u"x@y.fr"));
  return TypeCourrierSmtp::Create(u"id", TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr"), d, AObjet, false,
                                  u"Subject: s\r\n\r\nTexte\r\n", u"");
}

TypeParametresSmtp ParametresAsync(uint16_t APort) {
  TypeParametresSmtp p;
  p.ConfigSmtp.NomServeur = u"localhost";
  p.ConfigSmtp.PortTcpServeur = APort;
  p.ConfigSmtp.SansChiffrement = false;
  p.ConfigSmtp.Confirmes = true;
  p.ConfigSmtp.TimeOut = 5000;
  return p;
}

class MethodeSmtpAsync : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { essai_smtp::PreparerPki(); }
  void TearDown() override { TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce); }
  TRef<IAttente> FAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<TCallBackAppelant> FCallBack = NouveauRef<TCallBackAppelant>();
};

}  // namespace

TEST_F(MethodeSmtpAsync, ToutAuPremierApprovisionnement) {
  essai_smtp::TServeur LServeur("--tls starttls");
  FCallBack->Lots = {{CourrierAsync(u"un"), CourrierAsync(u"deux")}};
  TRef<IConstructeurMethodeEnvoiEMail> LConstructeur = NouveauRef<TConstructeurMethodeSmtpAsync>(FAttente.Get());
  const TypeParametresSmtp LParametres = ParametresAsync(LServeur.Port());
  ASSERT_TRUE(LConstructeur->Accepte(LParametres));
  TRef<IMethodeEnvoiEMail> LMethode;
  LConstructeur->Creer(LMethode, LParametres);
  {
    TGarde LGarde(30);
    static_cast<TMethodeSmtpAsync*>(LMethode.Get())->Envoyer(FCallBack.Get());
  }
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"succes un", "succes deux"})) << FCallBack->Traces;
  // The first batch, then the supply asked while the client sends it (empty), and no more.
  EXPECT_EQ(FCallBack->NbApprovisionnements, 2);
  EXPECT_EQ(FCallBack->AppelsDAutresThreads, 0);
  EXPECT_TRUE(FCallBack->Erreurs.empty());
  EXPECT_EQ(LServeur.NombreCourriers(), 2u);
  EXPECT_FALSE(FAttente->EnAttente());
}

TEST_F(MethodeSmtpAsync, RienAEnvoyer) {
  essai_smtp::TServeur LServeur("--tls starttls");
  TRef<TMethodeSmtpAsync> LMethode = NouveauRef<TMethodeSmtpAsync>(ParametresAsync(LServeur.Port()), FAttente.Get());
  {
    TGarde LGarde(30);
    LMethode->Envoyer(FCallBack.Get());
  }
  EXPECT_TRUE(FCallBack->Issues.empty());
  EXPECT_EQ(FCallBack->NbApprovisionnements, 1);
  EXPECT_NE(FCallBack->Traces.find(">> EHLO "), std::string::npos);
  EXPECT_NE(FCallBack->Traces.find(">> QUIT<cr><lf>"), std::string::npos);
  EXPECT_EQ(FCallBack->AppelsDAutresThreads, 0);
  EXPECT_EQ(FCallBack->Traces.find("Délai"), std::string::npos) << FCallBack->Traces;
}

TEST_F(MethodeSmtpAsync, ParametresIncompletsLeves) {
  TypeParametresSmtp LParametres = ParametresAsync(25);
  LParametres.ConfigSmtp.NomServeur.clear();
  TRef<TMethodeSmtpAsync> LMethode = NouveauRef<TMethodeSmtpAsync>(LParametres, FAttente.Get());
  EXPECT_THROW(LMethode->Envoyer(FCallBack.Get()), Exception);
}

TEST_F(MethodeSmtpAsync, UnReveilPourPlusieursNotificationsDansLOrdre) {
  TRef<TReveilCompte> LReveil = NouveauRef<TReveilCompte>();
  TThreadClientSmtp LThread(LReveil.Get(), ParametresAsync(25).ConfigSmtp);  // never started
  for (const char16_t* t : {u"a", u"b", u"c"}) LThread.Poster(new TParamTraiterTraceSmtp(t));
  EXPECT_EQ(LReveil->Nombre, 1);
  TPileObjetsEmpilables LPile;
  LThread.RecupererParam(LPile);
  std::string LOrdre;
  TObjetEmpilable* e;
  while (LPile.TryDepiler(e, nullptr)) {
    std::unique_ptr<TParamThreadClientSmtp> p(static_cast<TParamThreadClientSmtp*>(e));
    p->InvoquerCallBack(FCallBack.Get());
  }
  EXPECT_EQ(FCallBack->Traces, "a\nb\nc\n");
  LThread.Poster(new TParamTraiterTraceSmtp(u"d"));
  EXPECT_EQ(LReveil->Nombre, 2);  // the queue was empty again
}

TEST_F(MethodeSmtpAsync, ArretDeLApplicationInterromptUneFois) {
  essai_smtp::TServeur LServeur("--muet");
  TypeParametresSmtp LParametres = ParametresAsync(LServeur.Port());
  LParametres.ConfigSmtp.SansChiffrement = true;
  LParametres.ConfigSmtp.TimeOut = 200;  // the EHLO sent before the interruption is never answered
  FCallBack->Lots = {{CourrierAsync(u"un")}};
  TThreadClientSmtp LThread(FAttente.Get(), LParametres.ConfigSmtp);
  LThread.Approvisionner(FCallBack.Get());
  LThread.Start();
  TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionAttenteThreadClientSmtp>(&LThread, FCallBack.Get());
  // The application is stopping: the wait's condition is asked with that flag, many times.
  TRef<IConditionFinDAttente> LArret = NouveauRef<TArretSimule>(LCondition.Get());
  {
    TGarde LGarde(30);
    FAttente->Attendre(LArret.Get(), 50);
  }
  const int LTours = static_cast<TArretSimule*>(LArret.Get())->Tours;
  EXPECT_GT(LTours, 1);
  EXPECT_EQ(FCallBack->Erreurs,
            (std::vector<std::string>{"L'envoi de courriers électroniques a été interrompu (Arrêt de l'application en "
                                      "cours...)"}))
      << FCallBack->Traces;
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: "}));
}

// The client asks for more mails before the caller's side has answered the supply asked while it took the
// first batch: it waits for that answer, and the later batch is taken instead of being dropped.
TEST_F(MethodeSmtpAsync, LotFourniEnRetardPris) {
  TRef<TReveilCompte> LReveil = NouveauRef<TReveilCompte>();
  TThreadClientSmtp LThread(LReveil.Get(), ParametresAsync(25).ConfigSmtp);  // never started: the test plays the worker
  TRef<ICallBackClientSmtp> LProxy = NouveauRef<TProxyCallBackClientSmtp>(&LThread);
  FCallBack->Lots = {{CourrierAsync(u"un")}, {CourrierAsync(u"deux")}};
  LThread.Approvisionner(FCallBack.Get());
  TypeCourriersSmtp LPremier, LSecond;
  std::atomic<bool> LFini{false};
  std::thread LTravailleur([&] {
    LProxy->DemanderApprovisionement(LPremier);  // takes "un" and asks for the next mails
    LProxy->DemanderApprovisionement(LSecond);   // before the caller's side has answered
    LFini = true;
  });
  {
    // The caller's side answers once the worker waits for it (or has given up: the fault).
    TGarde LGarde(30);
    while (!LFini && !LThread.AttendApprovisionnement()) std::this_thread::yield();
    TPileObjetsEmpilables LPile;
    LThread.RecupererParam(LPile);
    TObjetEmpilable* e;
    while (LPile.TryDepiler(e, nullptr)) {
      std::unique_ptr<TParamThreadClientSmtp> p(static_cast<TParamThreadClientSmtp*>(e));
      p->InvoquerCallBack(FCallBack.Get());
    }
    LTravailleur.join();
  }
  ASSERT_EQ(LPremier.size(), 1u);
  EXPECT_EQ(LPremier[0].Objet, u"un");
  ASSERT_EQ(LSecond.size(), 1u);
  EXPECT_EQ(LSecond[0].Objet, u"deux");
  // An interruption ends such a wait: nothing more is asked of the caller's side.
  LThread.DemanderInterruption(u"essai");
  TypeCourriersSmtp LTroisieme;
  LProxy->DemanderApprovisionement(LTroisieme);
  EXPECT_TRUE(LTroisieme.empty());
}

// The chain made at start-up: found in the extension dictionary; its method is the asynchronous SMTP
// method on the application's wait, its guard submits outside recipients of an internal sender.
TEST_F(MethodeSmtpAsync, ChaineEnregistreeAuDemarrage) {
  TRef<IGestionnaireMethodeEnvoiEMail> LChaine = InscrireChaineEnvoiEMail(FAttente.Get());
  EXPECT_EQ(GetExtension<IGestionnaireMethodeEnvoiEMail>().Get(), LChaine.Get());
  EXPECT_THROW(InscrireChaineEnvoiEMail(FAttente.Get()), EListError);
  TypeParametresSmtp LParametres = ParametresAsync(25);
  LParametres.ComptesExpediteur.AjouterInfoExpediteur([] {
    TypeInfoExpediteurSmtp i;
    i.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Dev", u"dev@velarin.fr");
    i.Confirmes = true;
    return i;
  }());
  TRef<IMethodeEnvoiEMail> LMethode;
  LChaine->GetMethodeEnvoi(LMethode, LParametres);
  EXPECT_NE(dynamic_cast<TMethodeSmtpAsync*>(LMethode.Get()), nullptr);
  TRef<IConvertisseurEMail> LConvertisseur;
  LChaine->GetConvertisseur(LConvertisseur, LParametres);
  EXPECT_TRUE(LConvertisseur);
  TRef<IProtectionEnvoi> LProtection;
  LChaine->GetProtectionEnvoi(LProtection, LParametres);
  EXPECT_NE(dynamic_cast<TProtectionEnvoiCasParCas*>(LProtection.Get()), nullptr);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireMethodeEnvoiEMail::IID);
}
