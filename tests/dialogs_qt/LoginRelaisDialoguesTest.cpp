// The login flow against the test relay run as a separate process, with the
// console's real dialogs typed into by events: the three refusals of a login
// (a wrong password, the server refusing logins for a while, a server that is
// not authentic) each shown and followed by the identification dialog again,
// filled with the login and focused on the password, until the login
// succeeds; and the first super-administrator created through its dialog.
// This file sees the administered servers' headers, so it never includes the
// controls' ones (PiloteDialogues.h drives the dialogs).
#include <gtest/gtest.h>

#include "../base/ChienDeGarde.h"
#include "ConsoleEssai.h"
#include "CrochetTemporaire.h"
#include "PiloteDialogues.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "base/ConstantesProtocole.h"
#include "base/MessageSimple.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "dialogs_qt/DialoguesConsole.h"
#include "platform/MagasinReglages.h"
#include "servers/LoginServeurAdministre.h"

namespace {

// A server as the console builds it for a relay, without screens.
class TServeurDialogues : public TGestionServeurAdministreSignale {
 public:
  using TGestionServeurAdministreSignale::TGestionServeurAdministreSignale;
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override { return nullptr; }
  TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() override { return nullptr; }
  void InitialiserSessions() override {}
  void ActualiserActionConnexion() override {}
  void ExecuterActionConnexion() override {}
  String GetLibelleActionServiceWindows(uint8_t) override { return {}; }
};

// A test fills FSaisies or FCreations, calls Deverrouiller on the server, then checks FVus,
// FVusCreation and FMessages, which the hooks below fill while the login runs.
class LoginRelaisDialogues : public ConsoleEssai {
 protected:
  void SetUp() override {
    PreparerConsole("logindialogues");
    // Makes the relay's test interface callable from the console; Essai() fetches it once the
    // server is connected.
    AjouterInterfaceInvocable(Dispatcheur_IEssaiAuthentificationRelais());
  }
  void TearDown() override {
    // The server goes before the relay process it talks to, and before LibererConsole, because its
    // constructor was given FGestion, FConsole and FAttente.
    FServeur.Reset();
    // A negative Pid means there is no process to stop, as when a test fails before the launch.
    if (FRelais.Pid() >= 0) FRelais.Arreter();
    LibererConsole();
  }
  // Returns void because the ASSERT macros leave the function with a plain return.
  void LancerEtConnecter(std::vector<std::string> AArguments, bool ACreationSuperAdministrateur) {
    // The common arguments go ahead of the test's own. Port 0 lets the system pick a free port, so
    // the real one is read from PortTcp() after the launch.
    AArguments.insert(AArguments.begin(), {"--tcp", "127.0.0.1:0", "--administre", "2024.0.1.2"});
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, AArguments));
    TRef<IInstanciateurPointDAttache> i = PointDAttacheLocal(FRelais.PortTcp());
    FServeur = NouveauPossede<TServeurDialogues>(i.Get(), 0, String(), nullptr, FGestion.Get(), FConsole.Get(),
                                                 ACreationSuperAdministrateur, u"IconeRelais", u"IconeRelais64",
                                                 GAO_Relais, FAttente.Get(), nullptr);
    FServeur->SetAdresse(u"127.0.0.1");
    // Setting the address does not mean being connected yet: this waits for the connection, then
    // for the pending processing to drain, so that each test starts from a settled server.
    ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
    ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  }
  // Null when the server does not offer the service. Otherwise the reference moves from the
  // generic holder to the typed one through Detacher and Attacher.
  TRef<IEssaiAuthentificationRelais> Essai() {
    TRef<IInterface> s;
    if (!FServeur->TryGetService(IEssaiAuthentificationRelais::IID, s)) return nullptr;
    return TRef<IEssaiAuthentificationRelais>::Attacher(static_cast<IEssaiAuthentificationRelais*>(s.Detacher()));
  }

  // Declared first in this class, so it is built before the members below and outlives them.
  TChienDeGarde FChien{"the login with the real dialogs", std::chrono::seconds(120)};
  TEnregistrementDialoguesConsole FDialogues;
  std::deque<TSaisieDialogue> FSaisies;
  std::vector<TDialogueVu> FVus;
  std::deque<TSaisieCreation> FCreations;
  std::vector<TDialogueVu> FVusCreation;
  // The hooks keep plain pointers to the containers above. Members are destroyed in reverse order,
  // so declaring the hooks after the containers removes each hook before the data it writes to.
  const TCrochetTemporaire FPiloteIdentification = PiloterDialoguesIdentification(&FSaisies, &FVus);
  const TCrochetTemporaire FPiloteCreation = PiloterDialoguesCreation(&FCreations, &FVusCreation);
  std::vector<String> FMessages;
  // Notes the text alone and answers at once, so that a refusal never waits for someone to close a
  // message box.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& ATexte, const String&, int32_t, uint32_t) {
                                      FMessages.push_back(ATexte);
                                      return CResultatOk;
                                    },
                                    nullptr};

  // Declared before FServeur so that, even without TearDown, the server would be destroyed first.
  TProcessusRelais FRelais;
  TPossede<TServeurDialogues> FServeur;
};

// A single call to Deverrouiller runs the whole sequence: four dialogs, of which the first three
// end in a refusal message and the fourth logs in.
TEST_F(LoginRelaisDialogues, LesTroisRefusSontMontresPuisLeDialogueRevient) {
  LancerEtConnecter({}, false);
  TRef<IEssaiAuthentificationRelais> LEssai = Essai();
  ASSERT_NE(LEssai, nullptr);
  // Only the first entry types a login; the empty ones rely on the dialog having filled it in
  // again. The two callbacks prepare the relay while their dialog is open, so each affects the
  // attempt about to be sent and not the previous one.
  FSaisies = {{CLoginEssaiRelais, u"mauvais-mot-de-passe"_s, nullptr},
              {u""_s, CMotDePasseEssaiRelais, [&] { LEssai->RefuserProchainLogin(); }},
              {u""_s, CMotDePasseEssaiRelais, [&] { LEssai->DefinirLongueurReponse(4); }},
              {u""_s, CMotDePasseEssaiRelais, nullptr}};
  // Returns only when the login flow is over, so the script has to be complete beforehand.
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FSaisies.empty());
  EXPECT_EQ(FMessages,
            (std::vector<String>{
                u"Identifiant ou mot de passe incorrect"_s,
                u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard."_s,
                u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur."_s}));
  // Stops the test on a wrong count, since the elements are indexed below.
  ASSERT_EQ(FVus.size(), 4u);
  // The first dialog: no login yet, the login focused; then the login typed last, the password focused.
  EXPECT_EQ(FVus[0].Titre, u"Identification");
  EXPECT_EQ(FVus[0].Login, u"");
  EXPECT_FALSE(FVus[0].FocusMotDePasse);
  for (size_t i = 1; i < FVus.size(); ++i) {
    EXPECT_EQ(FVus[i].Login, CLoginEssaiRelais) << i;
    EXPECT_TRUE(FVus[i].FocusMotDePasse) << i;
  }
  EXPECT_FALSE(FServeur->EstVerrouille());
}

// The fourth entry holds the right password on purpose: if a fourth dialog opened, the login would
// succeed and Deverrouiller would return true.
TEST_F(LoginRelaisDialogues, TroisMauvaisMotsDePasseEtPasDeQuatriemeDialogue) {
  LancerEtConnecter({}, false);
  FSaisies = {{CLoginEssaiRelais, u"mauvais"_s, nullptr},
              {u""_s, u"mauvais"_s, nullptr},
              {u""_s, u"mauvais"_s, nullptr},
              {u""_s, CMotDePasseEssaiRelais, nullptr}};
  EXPECT_FALSE(FServeur->Deverrouiller());
  // As many messages as dialogs: the third refusal is still shown before the flow gives up.
  EXPECT_EQ(FVus.size(), 3u);
  EXPECT_EQ(FMessages.size(), 3u);
  EXPECT_TRUE(FServeur->EstVerrouille());
}

// With the creation flag set, the login goes through the creation dialog alone: FVus stays empty
// and FVusCreation gets one element.
TEST_F(LoginRelaisDialogues, PremierSuperAdministrateurParSonDialogue) {
  bool LEchec = false;
  ASSERT_EQ(TMagasinReglages(TypePorteeReglages::prMachine)
                .Ecrire(ConstantesProtocole::CCleReglagesCommunication,
                        ConstantesProtocole::CValeurCleAuthentificationAutomatique,
                        "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF", LEchec),
            0);
  LancerEtConnecter({"--authentification-automatique", "essai", "--premier-super-administrateur"}, true);
  // The name is typed with its surrounding spaces and the creation still succeeds. The password is
  // given once; the driver types it in the confirmation too.
  FCreations = {{u" Durand "_s, u"Anne"_s, u"admin"_s, u"Admin-2027"_s}};
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FVus.empty()) << "no identification dialog";
  ASSERT_EQ(FVusCreation.size(), 1u);
  EXPECT_EQ(FVusCreation[0].Titre, u"Création d'un superadministrateur");
  EXPECT_TRUE(FMessages.empty());
  EXPECT_FALSE(FServeur->EstVerrouille());
  // The session is opened under the account just created, with no second login to type.
  EXPECT_EQ(FServeur->GetDernierLogin().ValeurEnClair(), u"admin");
}

}  // namespace
