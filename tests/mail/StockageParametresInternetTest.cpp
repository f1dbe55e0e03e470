// The e-mail settings store: defaults, revisions, notifications, the sending
// services it builds, its strategies; and the settings request and check that
// drive a scripted settings editor.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CrochetTemporaire.h"
#include "SupportMail.h"
#include "SupportStockageSmtp.h"
#include "SupportStrategiesMemoire.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "base/MessageSimple.h"
#include "http/ClientHttp.h"
#include "mail/DemandeParametresInternet.h"
#include "mail/EnregistrementStockageMessagerie.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtpAsync.h"
#include "mail/StockageParametresInternet.h"
#include "mail/StrategiesStockageRegistre.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"

namespace {

// A manager that notes which services it was asked for.
class TGestionnaireNotant : public TImplemente<TObjetInterfacable, IGestionnaireMethodeEnvoiEMail> {
 public:
  TGestionnaireNotant() : TImplemente(true) {}
  // Logs the request and hands out a method that records instead of sending, so a test can build
  // the services without a network.
  void GetMethodeEnvoi(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) override {
    Appels += u"methode;";
    AMethode = NouveauRef<TMethodeEnregistreuse>(AParametres);
  }
  void GetConvertisseur(TRef<IConvertisseurEMail>& AConvertisseur, const TypeParametresSmtp& AParametres) override {
    Appels += u"convertisseur;";
    AConvertisseur = NouveauRef<TConvertisseurEMail>(AParametres);
  }
  // Notes the call and leaves the reference as it came. The caller therefore gets no guard from
  // this manager, and the tests check the order of the calls rather than a guard.
  void GetProtectionEnvoi(TRef<IProtectionEnvoi>&, const TypeParametresSmtp&) override { Appels += u"protection;"; }
  void AjouterConstructeur(IConstructeurMethodeEnvoiEMail*) override {}
  String Appels;
};

class TNotifieurEssai : public TImplemente<TObjetInterfacable, INotifieurChangementPU> {
 public:
  explicit TNotifieurEssai(std::function<void()> AAction) : TImplemente(true), FAction(std::move(AAction)) {}
  // The count goes up before the action runs, and the action runs inside the notification. It can
  // thus look at the store exactly as it is when the store tells its listener.
  void NotifierChangement() override {
    ++Nombre;
    if (FAction) FAction();
  }
  int Nombre = 0;

 private:
  std::function<void()> FAction;
};

// The settings editor the user plays: each call takes the next scripted step, which may change the
// settings and answers whether the user validated.
class TEditeurScripte : public TImplemente<TObjetInterfacable, IEditeurParametresEMails> {
 public:
  using TEtape = std::function<bool(TypeParametresSmtp&)>;
  TEditeurScripte() : TImplemente(true) {}
  // Records what it was called with before taking a step, so an opening with no step left is still
  // in the journal. An empty script answers false, as a user who cancels would. The settings come
  // by reference, so what a step changes is seen by the caller.
  bool Editer(TypeParametresSmtp& AParametres, IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AOptions,
              TCustomTraceur*, IInfoCreationComptePartage* AInfo) override {
    Journal += u"editeur;";
    DernieresOptions = AOptions;
    DernierGestionnaire = AGestionnaire;
    DerniereInfo = AInfo;
    if (Etapes.empty()) return false;
    // The step is copied out before pop_front, which destroys the element in the queue.
    TEtape e = Etapes.front();
    Etapes.pop_front();
    return e(AParametres);
  }
  // One step is used up by each opening of the editor. A test that expects several openings must
  // queue as many steps, or the next one counts as cancelled.
  std::deque<TEtape> Etapes;
  String Journal;
  // Starts at a value that none of the option cases expects to see for an editor never opened: the
  // first case wants 0, so it would fail if Editer had not been called.
  uint8_t DernieresOptions = 0xFF;
  // These two are plain pointers kept for comparison. They hold no reference, so they must not be
  // used after the call whose arguments they were.
  IGestionnaireMethodeEnvoiEMail* DernierGestionnaire = nullptr;
  IInfoCreationComptePartage* DerniereInfo = nullptr;
};

// The password variant of complete settings. Together with the accounts from ComptesCompletsEssai
// it makes ParametresIncomplets false, which several tests below depend on.
TypeConfigSmtp ConfigMotDePasseStockage() {
  TypeConfigSmtp c;
  c.NomServeur = u"smtp.exemple.fr";
  c.Confirmes = true;
  c.AvecAuthentification = true;
  c.Identifiant = TypeLoginChiffre::Create(u"moi");
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"mdp");
  c.InitialiserValeursChiffrees();
  return c;
}

class StockageParametresInternet : public ::testing::Test {
 protected:
  // Builds a store on a folder of its own, gives it the scripted editor and the noting manager,
  // then registers it. The registration comes last, so that whoever finds the store through the
  // dictionary finds it with both already attached.
  void SetUp() override {
    FDossiers = NouveauRef<TDossierSpecialMessagerieEssai>();
    FStockage = NouveauRef<TStockageParametresInternet>(CStockageFichier, COptionEnvoiParLePoste, FDossiers.Get(),
                                                        &FSession, FAttente.Get(), nullptr, nullptr);
    FEditeur = NouveauRef<TEditeurScripte>();
    FStockage->SetEditeurParametresEMails(FEditeur.Get());
    FGestionnaire = NouveauRef<TGestionnaireNotant>();
    FStockage->SetGestionnaireMethodeEnvoiEMail(FGestionnaire.Get());
    // ObtenirParametresEmail and VerificationParamSMTP take no store as argument, so the tests
    // make this one reachable through the dictionary, under its interface identifier.
    TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresInternet::IID,
                                                       static_cast<IStockageParametresInternet*>(FStockage.Get()));
  }
  // The dictionary is shared by the process, so the entry has to go before the next test registers
  // its own store. The refresh service is switched off here, while the session and the wait object
  // given to the store still exist.
  void TearDown() override {
    TSingletonDictionnaireExtensions ::SupprimerExtension(IStockageParametresInternet::IID);
    FStockage->ServiceActualisation()->SetActif(false);
  }
  // Complete settings in the common file.
  void EcrireComplets(const TypeConfigSmtp& AConfig) {
    TypeParametresSmtp p;
    p.ComptesExpediteur = ComptesCompletsEssai();
    p.ConfigSmtp = AConfig;
    FStockage->SetParametresSmtp(p);
  }

  // Declared before the store, which receives its address. Members are destroyed in reverse order,
  // so the session outlives the fixture's reference to the store.
  TSessionClientsHttp FSession{{u"Essai/1.0", {CAccesSansProxy, {}, {}}}};
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(true);
  TRef<TDossierSpecialMessagerieEssai> FDossiers;
  TRef<TEditeurScripte> FEditeur;
  TRef<TGestionnaireNotant> FGestionnaire;
  TRef<TStockageParametresInternet> FStockage;
  // Messages are written to the editor's journal, so one string shows messages and editor openings
  // in the order they happened. The editor is looked up when a message arrives, not when the hook
  // is built, because FEditeur is not set until SetUp has run.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t) {
                                      FEditeur->Journal += u"message:" + AMessage + u";";
                                      return CResultatOk;
                                    },
                                    nullptr};
};

}  // namespace

TEST_F(StockageParametresInternet, DefautsSansFichier) {
  const TypeParametresSmtp p = FStockage->GetParametresSmtp();
  EXPECT_FALSE(p.ComptesExpediteur.InfoExpediteurs.at(0).Confirmes);
  EXPECT_FALSE(p.ComptesExpediteur.EnvoyerSurLeServeur);  // option 4
  EXPECT_FALSE(p.ConfigSmtp.Confirmes);
  EXPECT_EQ(p.ConfigSmtp.PortTcpServeur, 587);
  EXPECT_EQ(p.ConfigSmtp.TimeOut, 10000);
  // With no file, neither the account nor the server settings are confirmed, so the set as a whole
  // counts as incomplete.
  EXPECT_TRUE(p.ParametresIncomplets());
  EXPECT_EQ(FStockage->GetOptions(), COptionEnvoiParLePoste);
  // Without option 4 the stored flag (sending by the server unless said otherwise) stays.
  TRef<TStockageParametresInternet> LSansOption = NouveauRef<TStockageParametresInternet>(
      CStockageFichier, 0, FDossiers.Get(), &FSession, FAttente.Get(), nullptr, nullptr);
  EXPECT_TRUE(LSansOption->GetComptesExpediteur().EnvoyerSurLeServeur);
}

// Follows the revision number through reads and writes: 0 before anything is read, 1 after the
// first read, 2 after a real change, 3 with the token settings, 4 with another access token. Reads
// that find the same content must leave it alone, or users of the number would see changes that
// did not happen.
TEST_F(StockageParametresInternet, Revisions) {
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 0);
  FStockage->GetConfigSmtp();
  FStockage->GetConfigSmtp();
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 1);
  TypeConfigSmtp c = ConfigMotDePasseStockage();
  FStockage->SetConfigSmtp(c);
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 2);
  // Confirmation alone is no change.
  c.Confirmes = false;
  FStockage->SetConfigSmtp(c);
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 2);
  FStockage->GetConfigSmtp();
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 2);
  // Tokens: the expiry goes through the calendar clock in the file, and reads back the same revision.
  TypeConfigSmtp o = ConfigOAuthEssai(u"https://idp.exemple/token", TickCountCourant() + 3'600'000);
  FStockage->SetConfigSmtp(o);
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 3);
  // Reads several times, because a small difference from converting the expiry could show in one
  // read and not in another.
  for (int i = 0; i < 3; ++i) FStockage->GetConfigSmtp();
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 3);
  // The token's value is the sole difference here, and that is enough for a new revision.
  o.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"autre jeton");
  FStockage->SetConfigSmtp(o);
  EXPECT_EQ(FStockage->GetRevisionConfigSmtp(), 4);
}

TEST_F(StockageParametresInternet, NotificationDesComptes) {
  TypeComptesExpediteur LLus;
  // The action reads the store from inside its own notification. The store must therefore have
  // finished writing, and must accept a read at that moment, when it tells its listener.
  TRef<TNotifieurEssai> LNotifieur = NouveauRef<TNotifieurEssai>([&] { LLus = FStockage->GetComptesExpediteur(); });
  FStockage->SetNotifieurChangement(LNotifieur.Get());
  TypeParametresSmtp p;
  p.ComptesExpediteur = ComptesCompletsEssai();
  p.ConfigSmtp = ConfigMotDePasseStockage();
  FStockage->SetParametresSmtp(p);
  // Writing the whole settings tells nobody, even though accounts are part of them. The
  // notification belongs to SetComptesExpediteur, which raises the count to 1 below.
  EXPECT_EQ(LNotifieur->Nombre, 0);
  TypeComptesExpediteur c = ComptesCompletsEssai();
  c.InfoExpediteurs[0].NomEtAdresse.Nom = u"Nouveau nom";
  FStockage->SetComptesExpediteur(c);
  EXPECT_EQ(LNotifieur->Nombre, 1);
  // Told after the write.
  EXPECT_EQ(LLus.InfoExpediteurs.at(0).NomEtAdresse.Nom, u"Nouveau nom");
  EXPECT_EQ(FStockage->GetInfoExpediteur().NomEtAdresse.Nom, u"Nouveau nom");
}

// Goes through the three outcomes of GetParametresEmail: silent abort for incomplete settings,
// ordinary error for expired tokens, services for complete ones. The empty call log after the
// first two shows that the checks come before the manager is asked for anything.
TEST_F(StockageParametresInternet, ServicesDEnvoi) {
  // Incomplete: the silent abort, before any service is built.
  try {
    FStockage->GetParametresEmail();
    ADD_FAILURE() << "incomplets acceptés";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), ChargerRessource(SParametresEnvoiEMailsIncomplets));
  }
  EXPECT_TRUE(FGestionnaire->Appels.empty());
  // Tokens expired: an ordinary error.
  EcrireComplets(ConfigOAuthEssai(u"https://idp.exemple/token", TickCountCourant() - 1000));
  try {
    FStockage->GetParametresEmail();
    // The EAbort handler stands before the general one, so a silent abort cannot pass for the
    // ordinary error expected here.
    ADD_FAILURE() << "jetons périmés acceptés";
  } catch (const EAbort&) {
    ADD_FAILURE() << "abandon silencieux";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ChargerRessource(SJetonsOAuthAActualiser));
  }
  EXPECT_TRUE(FGestionnaire->Appels.empty());
  // Complete: method, converter, guard, in that order.
  EcrireComplets(ConfigMotDePasseStockage());
  const TypeParametresEmail LServices = FStockage->GetParametresEmail();
  // The log was still empty before this call, so the string holds exactly one round. The guard is
  // not checked below because this manager does not supply one.
  EXPECT_EQ(FGestionnaire->Appels, u"methode;convertisseur;protection;");
  EXPECT_TRUE(LServices.MethodeEnvoiEMail);
  EXPECT_TRUE(LServices.ConvertisseurEMail);
}

TEST_F(StockageParametresInternet, StrategiesRemplacees) {
  TRef<TStrategieConfigMemoire> LConfigs = NouveauRef<TStrategieConfigMemoire>();
  TRef<TStrategieComptesMemoire> LComptes = NouveauRef<TStrategieComptesMemoire>();
  LConfigs->Config = ConfigMotDePasseStockage();
  LComptes->Comptes = ComptesCompletsEssai();
  FStockage->SetStrategieConfigSmtp(LConfigs.Get());
  FStockage->SetStrategieComptesExpediteur(LComptes.Get());
  // Complete although no file exists, since both halves now come from memory. The two counters
  // below show that one call reads each strategy once, not several times.
  EXPECT_FALSE(FStockage->GetParametresSmtp().ParametresIncomplets());
  EXPECT_EQ(LConfigs->Lectures, 1);
  EXPECT_EQ(LComptes->Lectures, 1);
  // Nil puts the file strategies back.
  FStockage->SetStrategieConfigSmtp(nullptr);
  FStockage->SetStrategieComptesExpediteur(nullptr);
  // Incomplete again, because nothing was written to the file while the memory strategies were in
  // place. The local references keep those strategies alive, so the read counter can still be
  // checked after the store has let go of them.
  EXPECT_TRUE(FStockage->GetParametresSmtp().ParametresIncomplets());
  EXPECT_EQ(LConfigs->Lectures, 1);
}

// Checks how the store's options and the caller's flag become the editor's own options, and that
// the result is stored just when the user validates.
TEST_F(StockageParametresInternet, EditerParametresPasseLesOptions) {
  struct Cas {
    const char* nom;
    uint8_t optionsStockage;
    bool masquerCopie;
    uint8_t attendu;
  };
  // The hidden identity comes from the store's option, the hidden copy from the masquerCopie
  // argument. COptionEnvoiParLePoste adds nothing to what the editor receives: the third case has
  // it and expects the copy option alone.
  const Cas LCas[] = {
      {"rien", 0, false, 0},
      {"identite masquee", COptionIdentiteConnecteeMasquee, false, COptionEditeurSansIdentiteConnectee},
      {"copie masquee", COptionEnvoiParLePoste, true, COptionEditeurSansCopieSauvegarde},
      {"les deux", COptionIdentiteConnecteeMasquee | COptionEnvoiParLePoste, true,
       COptionEditeurSansIdentiteConnectee | COptionEditeurSansCopieSauvegarde},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    // A new store per case, but on the same folder. The name written by the validated edits thus
    // stays in the common file and is what FStockage reads at the end of the test.
    TRef<TStockageParametresInternet> s = NouveauRef<TStockageParametresInternet>(
        CStockageFichier, c.optionsStockage, FDossiers.Get(), &FSession, FAttente.Get(), nullptr, nullptr);
    s->SetEditeurParametresEMails(FEditeur.Get());
    s->SetGestionnaireMethodeEnvoiEMail(FGestionnaire.Get());
    FEditeur->Etapes = {[](TypeParametresSmtp& p) {
      p.ConfigSmtp.NomServeur = u"edite.exemple.fr";
      return true;
    }};
    EXPECT_TRUE(TDemandeParametresInternet::EditerParametres(s.Get(), c.masquerCopie, nullptr));
    EXPECT_EQ(FEditeur->DernieresOptions, c.attendu);
    EXPECT_EQ(FEditeur->DernierGestionnaire, static_cast<IGestionnaireMethodeEnvoiEMail*>(FGestionnaire.Get()));
    EXPECT_EQ(s->GetConfigSmtp().NomServeur, u"edite.exemple.fr");
  }
  // Cancelled: nothing stored.
  FEditeur->Etapes = {[](TypeParametresSmtp& p) {
    p.ConfigSmtp.NomServeur = u"annule.exemple.fr";
    return false;
  }};
  EXPECT_FALSE(TDemandeParametresInternet::EditerParametres(FStockage.Get(), false, nullptr));
  // The name left by the earlier cases is still there. Had the cancelled edit been stored, this
  // would read the "annule" name.
  EXPECT_EQ(FStockage->GetConfigSmtp().NomServeur, u"edite.exemple.fr");
}

// Takes the global entry point through a cancelled edit, a completed one, and settings that need
// no window. The journal is cleared between the steps so that each comparison covers one call.
TEST_F(StockageParametresInternet, ObtenirParametresEmail) {
  const auto completer = [](TypeParametresSmtp& p) {
    p.ComptesExpediteur = ComptesCompletsEssai();
    p.ConfigSmtp = ConfigMotDePasseStockage();
    return true;
  };
  // Incomplete: the editor opens; cancelled, the silent abort with the reason.
  FEditeur->Etapes = {[](TypeParametresSmtp&) { return false; }};
  try {
    ObtenirParametresEmail();
    ADD_FAILURE() << "pas d'abandon";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), ChargerRessource(SParametresEnvoiEMailsIncomplets));
  }
  // The editor opened without a message before it. VerificationParamSMTP differs on this point and
  // shows one before each opening.
  EXPECT_EQ(FEditeur->Journal, u"editeur;");
  // Completed in the editor: the services.
  FEditeur->Journal.clear();
  // The step fills the settings by reference and validates, after which the same call goes on to
  // build the services without asking again.
  FEditeur->Etapes = {completer};
  ObtenirParametresEmail();
  EXPECT_EQ(FEditeur->Journal, u"editeur;");
  // The manager's log was never cleared in this test, so a single round also shows that the
  // cancelled attempt built nothing.
  EXPECT_EQ(FGestionnaire->Appels, u"methode;convertisseur;protection;");
  // Complete, valid tokens: no window, no message.
  FEditeur->Journal.clear();
  // The expiry lies one hour ahead (3,600,000 ms), so neither a refresh nor the editor is needed.
  EcrireComplets(ConfigOAuthEssai(u"https://idp.exemple/token", TickCountCourant() + 3'600'000));
  ObtenirParametresEmail();
  EXPECT_EQ(FEditeur->Journal, u"");
}

TEST_F(StockageParametresInternet, ObtenirParametresEmailActualisationImpossible) {
  // Expired tokens whose refresh cannot run (stopped): the message, then the editor; validated without
  // new tokens, the store's error that they must first be refreshed.
  EcrireComplets(ConfigOAuthEssai(u"https://idp.exemple/token", TickCountCourant() - 60'000));
  // The stop is requested before the call, so the refresh cannot succeed and the failure does not
  // depend on the address in the settings being unreachable.
  FStockage->ServiceActualisation()->DemanderArret();
  // Validates without touching anything: the tokens are still expired when the store is asked for
  // its services, and its error comes out instead of an abort.
  FEditeur->Etapes = {[](TypeParametresSmtp&) { return true; }};
  try {
    ObtenirParametresEmail();
    ADD_FAILURE() << "accepté";
  } catch (const EAbort&) {
    ADD_FAILURE() << "abandon silencieux";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ChargerRessource(SJetonsOAuthAActualiser));
  }
  EXPECT_EQ(FEditeur->Journal, u"message:" + ChargerRessource(SActualisationJetonsOAuthEchouee) + u";editeur;");
  // The state stays readable after the failure and tells a refresh that could not be done from
  // tokens that are merely old.
  EXPECT_EQ(FStockage->GetEtatJetonsOAuth(), ejoActualisationImpossible);
}

// Checks the loop that asks until the settings are complete or the user cancels, then the two
// situations in which it asks nothing.
TEST_F(StockageParametresInternet, VerificationParamSMTP) {
  // One such message precedes each opening of the editor, so the expected journals are made of
  // this text and "editeur;" repeated.
  const String m = u"message:" + ChargerRessource(SCompleterParametresMessagerie) + u";";
  // Validates unchanged settings. They are still incomplete, so the check has to ask again instead
  // of taking the validation as an answer.
  const auto laisser = [](TypeParametresSmtp&) { return true; };
  const auto completer = [](TypeParametresSmtp& p) {
    p.ComptesExpediteur = ComptesCompletsEssai();
    p.ConfigSmtp = ConfigMotDePasseStockage();
    return true;
  };
  const auto annuler = [](TypeParametresSmtp&) { return false; };
  struct Cas {
    const char* nom;
    std::deque<TEditeurScripte::TEtape> etapes;
    bool attendu;
    String journal;
  };
  // Traced for "laisse incomplet puis complete": two validations leave the settings incomplete,
  // the third fills them, which gives three messages, three openings and true. A cancel ends the
  // loop at once with false, whether it comes first or after a validation.
  const Cas LCas[] = {
      {"annule d'emblee", {annuler}, false, m + u"editeur;"},
      {"complete au premier essai", {completer}, true, m + u"editeur;"},
      {"laisse incomplet puis complete",
       {laisser, laisser, completer},
       true,
       m + u"editeur;" + m + u"editeur;" + m + u"editeur;"},
      {"laisse incomplet puis annule", {laisser, annuler}, false, m + u"editeur;" + m + u"editeur;"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    // Removes the file that a completed case leaves behind. Otherwise the next case would start
    // with complete settings and the editor would not open.
    std::filesystem::remove(ChaineVersUtf8(FDossiers->FichierCommun()));
    FEditeur->Journal.clear();
    // The steps are copied from the table, since the editor takes them off its queue as it goes.
    FEditeur->Etapes = c.etapes;
    EXPECT_EQ(TUtilitaireMailSMTP::VerificationParamSMTP(), c.attendu);
    EXPECT_EQ(FEditeur->Journal, c.journal);
  }
  // Complete settings: nothing asked.
  TypeParametresSmtp LComplets;
  // Called directly as a function, with no editor involved, to produce complete settings to store.
  completer(LComplets);
  FStockage->SetParametresSmtp(LComplets);
  FEditeur->Journal.clear();
  EXPECT_TRUE(TUtilitaireMailSMTP::VerificationParamSMTP());
  EXPECT_EQ(FEditeur->Journal, u"");
  // Sending by the server: accepted without any check.
  std::filesystem::remove(ChaineVersUtf8(FDossiers->FichierCommun()));
  FEditeur->Journal.clear();
  // Built without the option that makes the workstation send, on a folder whose file was just
  // removed. The settings are incomplete, but the default flag for sending by the server stays
  // true, and this is enough for the check to accept them.
  TRef<TStockageParametresInternet> LServeur = NouveauRef<TStockageParametresInternet>(
      CStockageFichier, 0, FDossiers.Get(), &FSession, FAttente.Get(), nullptr, nullptr);
  LServeur->SetEditeurParametresEMails(FEditeur.Get());
  // The check finds its store through the dictionary, so the entry is replaced, with the fixture's
  // store taken out first. TearDown then removes whatever is registered under this identifier.
  TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresInternet::IID);
  TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresInternet::IID,
                                                     static_cast<IStockageParametresInternet*>(LServeur.Get()));
  EXPECT_TRUE(TUtilitaireMailSMTP::VerificationParamSMTP());
  EXPECT_EQ(FEditeur->Journal, u"");
}

namespace {
// Reads the file as raw bytes. A file that cannot be opened gives an empty string, which would let
// a search for absent text succeed, so the caller first checks with stat that the file exists.
std::string LireFichierRegistreEssai(const std::string& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

// Writes and reads both registry strategies on one file, then edits its entries by hand to check
// how older and partial contents are read.
TEST(StrategiesStockageRegistre, AllerRetourEtFormesAnciennes) {
  const std::string LDossier = CreerDossierTemporaireEssai("registre-smtp");
  const std::string LFichier = LDossier + "/registre.txt";
  // Both strategies work on the same file. Reading the two back after both were written shows that
  // the second write did not wipe out the first.
  TRef<IStrategieConfigSmtp> LConfigs = NouveauRef<TStrategieConfigSmtpRegistre>(LFichier);
  TRef<IStrategieComptesExpediteur> LComptes = NouveauRef<TStrategieComptesExpediteurRegistre>(LFichier);
  // Missing key: the defaults, not confirmed.
  EXPECT_FALSE(LConfigs->Lire().Confirmes);
  EXPECT_EQ(LConfigs->Lire().PortTcpServeur, 587);
  EXPECT_FALSE(LComptes->Lire().InfoExpediteurs.at(0).Confirmes);

  TypeConfigSmtp LConfig = ConfigOAuthEssai(u"https://idp.exemple/token", TickCountCourant() + 3'600'000);
  // Differs from the default of 10000, so a timeout that was not stored would be noticed.
  LConfig.TimeOut = 42000;
  LConfigs->Ecrire(LConfig);
  LComptes->Ecrire(ComptesCompletsEssai());
  TypeConfigSmtp LLue = LConfigs->Lire();
  EXPECT_TRUE(LLue.Confirmes);
  // The expiry is compared with a margin of 5 because it does not come back to the exact tick. It
  // is then copied over, so that Equals can judge the remaining fields without tripping on that
  // difference.
  EXPECT_NEAR(static_cast<double>(LLue.ConfigOAuth.ExpirationJetonAcces),
              static_cast<double>(LConfig.ConfigOAuth.ExpirationJetonAcces), 5.0);
  LLue.ConfigOAuth.ExpirationJetonAcces = LConfig.ConfigOAuth.ExpirationJetonAcces;
  EXPECT_TRUE(LLue.Equals(LConfig));
  EXPECT_EQ(LComptes->Lire().CompteUtilise, u"secretariat@exemple.fr");
  EXPECT_TRUE(LComptes->Lire().InfoExpediteurs.at(0).Confirmes);
  struct stat st;
  ASSERT_EQ(stat(LFichier.c_str(), &st), 0);
  // The settings file must be readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The raw text is searched because reading through the strategy would return deciphered values
  // and could not show whether something was stored in clear.
  const std::string LTexte = LireFichierRegistreEssai(LFichier);
  for (const char* s : {"acces-ancien", "actualisation+ancienne", "secret&client", "client 6f/2f"})
    EXPECT_EQ(LTexte.find(s), std::string::npos) << s;

  // Without tokens, the stored ones go.
  LConfig.ConfigOAuth.AvecJetons = false;
  LConfigs->Ecrire(LConfig);
  EXPECT_FALSE(LConfigs->Lire().ConfigOAuth.AvecJetons);

  // The older clear login and in-house enciphered password: read, not confirmed.
  TMagasinReglages LMagasin(LFichier);
  bool LEchec = false;
  const std::string LCle = CCleReglagesParametresSmtp;
  TypeValeursReglages LValeurs;
  ASSERT_TRUE(LMagasin.LireValeurs(LCle, LValeurs));
  TypeValeursReglages LAnciennes;
  // Keeps the other values as the strategy wrote them and drops the two enciphered ones, so the
  // login's older form is the difference under test.
  for (const auto& [n, v] : LValeurs)
    if (n != "IdentifiantChiffre" && n != "MotDePasseChiffre") LAnciennes.emplace_back(n, v);
  LAnciennes.emplace_back("Identifiant", "ancien.login");
  // Starting from an empty place makes sure that the enciphered entries cannot remain beside the
  // older one and be preferred to it.
  std::filesystem::remove(LFichier);
  ASSERT_EQ(LMagasin.Ecrire(LCle, LAnciennes, LEchec), 0);
  TypeConfigSmtp LAncienne = LConfigs->Lire();
  // The older login is usable, but the settings lose their confirmed state, so the user has to
  // confirm them again.
  EXPECT_FALSE(LAncienne.Confirmes);
  EXPECT_EQ(LAncienne.Identifiant.ValeurEnClair(), u"ancien.login");
  EXPECT_EQ(LAncienne.MotDePasse.ValeurEnClair(), u"");

  // A key without "AvecAuthentification" fails as a source: the defaults.
  std::filesystem::remove(LFichier);
  ASSERT_EQ(LMagasin.Ecrire(LCle, {{"NomServeur", "s.exemple"}, {"PortIpServeur", "25"}}, LEchec), 0);
  EXPECT_FALSE(LConfigs->Lire().Confirmes);
  // The server name is in the file and is still not returned: a key that lacks the required entry
  // is refused as a whole, not read in part.
  EXPECT_TRUE(LConfigs->Lire().NomServeur.empty());
}

TEST(StrategiesStockageRegistre, StockageDeGenreRegistre) {
  const std::string LRacine = CreerDossierTemporaireEssai("racine-registre");
  // Moves the root of the program's folders to a temporary one before the store is built, so this
  // test leaves the real user settings alone.
  setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
  {
    TSessionClientsHttp LSession({u"Essai/1.0", {CAccesSansProxy, {}, {}}});
    TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(true);
    // No folder provider is passed: this kind of storage finds its place through the settings
    // file, not through the messaging folder.
    TRef<TStockageParametresInternet> s = NouveauRef<TStockageParametresInternet>(
        CStockageRegistre, COptionEnvoiParLePoste, nullptr, &LSession, LAttente.Get(), nullptr, nullptr);
    TypeParametresSmtp p;
    p.ComptesExpediteur = ComptesCompletsEssai();
    p.ConfigSmtp = ConfigMotDePasseStockage();
    s->SetParametresSmtp(p);
    EXPECT_FALSE(s->GetParametresSmtp().ParametresIncomplets());
    EXPECT_EQ(s->GetConfigSmtp().MotDePasse.ValeurEnClair(), u"mdp");
    // Searching backwards from position 0 tests for a prefix: the user's settings file must lie
    // under the temporary root.
    EXPECT_EQ(FichierReglages(TypePorteeReglages::prUtilisateur).rfind(LRacine, 0), 0u);
  }
  // Comes after the inner block, so the store and its session are already gone when the root goes
  // back to its usual place.
  unsetenv(CVariableRacineDossiers);
}

TEST(EnregistrementStockageMessagerie, CommeLaConsoleAuDemarrage) {
  TRef<TDossierSpecialMessagerieEssai> LDossiers = NouveauRef<TDossierSpecialMessagerieEssai>();
  TSessionClientsHttp LSession({u"Essai/1.0", {CAccesSansProxy, {}, {}}});
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(true);
  // The sending chain is registered before the store, as the store is expected to have this very
  // manager attached once its own registration returns.
  TRef<IGestionnaireMethodeEnvoiEMail> LChaine = InscrireChaineEnvoiEMail(LAttente.Get());
  {
    TRef<IStockageParametresInternet> s =
        InscrireStockageParametresInternet(LDossiers.Get(), &LSession, LAttente.Get(), nullptr);
    EXPECT_EQ(GetExtension<IStockageParametresInternet>().Get(), s.Get());
    EXPECT_EQ(s->GetOptions(), COptionEnvoiParLePoste);
    EXPECT_EQ(s->GetGestionnaireMethodeEnvoiEMail().Get(), LChaine.Get());
    // The common file of the maker's folder.
    TypeParametresSmtp p;
    p.ComptesExpediteur = ComptesCompletsEssai();
    p.ConfigSmtp = ConfigMotDePasseStockage();
    s->SetParametresSmtp(p);
    EXPECT_TRUE(std::filesystem::exists(ChaineVersUtf8(LDossiers->FichierCommun())));
    // This time the manager is the real one, so the call also shows that the registered chain can
    // build its services from password settings.
    EXPECT_FALSE(s->GetParametresEmail().ParametresIncomplets());
    // Withdrawing does more than remove the dictionary entry: the store, still held here by s,
    // must also have let go of its manager. Code that keeps a reference past this point can no
    // longer count on it for building services.
    RetirerStockageParametresInternet();
    TRef<IStockageParametresInternet> LAbsent;
    EXPECT_FALSE(TryGetExtension(LAbsent));
    EXPECT_FALSE(s->GetGestionnaireMethodeEnvoiEMail());
  }
  // The chain has an entry of its own, separate from the store's. It is removed here so that later
  // tests in the process do not find it.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireMethodeEnvoiEMail::IID);
}
