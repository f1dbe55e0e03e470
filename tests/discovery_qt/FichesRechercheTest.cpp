// The search form over responders on loopback (two servers listed, the
// versions coloured, only a usable server chosen, a server dropped 7 s after
// its last answer, the port changed restarting the search, the settings
// handed back even when cancelled, a search that cannot start), the search's
// settings dialog, and the direct connection form (the port checked as a
// number of the range and against the forbidden ports, the designation kept
// when a server is taken from the search).
#include <gtest/gtest.h>

#include <QPushButton>

#include "SupportDecouverte.h"
#include "base/MessageSimple.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/FicheRechercheServeurParUDP.h"
#include "discovery_qt/FicheSaisieConnexionClient.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/CouleursControles.h"

using namespace decouverte_essai;

namespace {

// Drives the server search form, its settings dialog and the direct connection form through their
// real modal loops. Gestures are passed as lambdas that DansLaBoucle runs once a form is in its
// loop, so each lambda must end by closing the form. The search tests swap the function that
// computes destinations for one that returns loopback responders, which then play the servers.
// What a form hands back is checked after its call returns, in the fixture's settings and server
// or connection fields, and the texts shown to the user are read from Messages.
class FichesRecherche : public TestFichesDecouverte {
 protected:
  void SetUp() override {
    TestFichesDecouverte::SetUp();
    ASSERT_TRUE(FMulticast.Ouvert());
    ASSERT_TRUE(FBroadcast.Ouvert());
    ASSERT_TRUE(FAutre.Ouvert());
    // The requested port is recorded but not used to build the destinations, so a search restarted
    // on another port still reaches the same responders. Each search start adds one entry to
    // FPortsDemandes, which is how a restart is told from no restart.
    CalculDestinationsRechercheUDP() = [this](const TypeParametresRechercheUDP& p) {
      FPortsDemandes.push_back(p.PortUDP);
      TypeDestinationsRechercheUDP d;
      d.Multicast = FMulticast.Adresse();
      d.Broadcast = FBroadcast.Adresse();
      return d;
    };
    FParametres = ParametresRechercheUDPRelais();
  }
  void TearDown() override {
    // The replacement lambda holds this fixture's pointer and would outlive it, so it is removed
    // before the fixture is destroyed.
    CalculDestinationsRechercheUDP() = nullptr;
    TestFichesDecouverte::TearDown();
  }
  // Runs the search form; AGestes runs in its modal loop.
  bool Rechercher(const std::function<void(TFicheRechercheServeurParUDP*)>& AGestes, bool AAvecNomBase = true) {
    // FParametres and FServeur are filled by the form, while the second argument gives the default
    // settings. The inner lambda copies F and AGestes because it runs later, in the modal loop,
    // when the outer callback may already have returned.
    return TFicheRechercheServeurParUDP::Rechercher(
        FParametres, ParametresRechercheUDPRelais(), FInfoConsole.Get(), AAvecNomBase, 4, 1u << 3, 1u << 2,
        u"Sélectionner", FServeur, {}, {},
        [&](TFicheRechercheServeurParUDP* F) { DansLaBoucle([F, AGestes] { AGestes(F); }); });
  }
  // The multicast responder answers the first request, the other server answers the same console.
  void DeuxServeurs(TFicheRechercheServeurParUDP* F) {
    // The request must be received before anything is sent back: it shows that the search has
    // started and gives the address to answer. FAutre receives no request itself, so it borrows
    // that address from FMulticast.
    ASSERT_FALSE(FMulticast.RecevoirDemande().empty());
    FMulticast.Repondre(ReponseServeur(HoteServeur(u"srv-college", 8093, u"College.bdd")));
    FAutre.EnvoyerA(FMulticast.Demandeur(),
                    ReponseServeur(HoteServeur(u"srv-ancien", 8093, u"Ancien.bdd", TypeVersion{2023, 0, 4, 1})));
    // The answers travel through real sockets and arrive in no fixed order, so the helper waits
    // for the count instead of reading the list at once.
    ASSERT_TRUE(AttendreQue([F] { return F->Recherche()->Serveurs().Nombre() == 2; }, 20000));
  }

  TRepondeurUDP FMulticast{"127.0.0.1"};
  TRepondeurUDP FBroadcast{"127.0.0.2"};
  TRepondeurUDP FAutre{"127.0.0.3"};
  std::vector<uint16_t> FPortsDemandes;
  TypeParametresRechercheUDP FParametres;
  TypeAffichageServeurUDP FServeur;
  TRef<IInformationApplication> FInfoConsole = NouveauRef<TInformationApplicationEssai>(CVersionConsoleEssai);
};

TEST_F(FichesRecherche, DeuxServeursListesEtSeulUnServeurUtilisableChoisi) {
  const bool r = Rechercher([this](TFicheRechercheServeurParUDP* F) {
    EXPECT_EQ(F->GetCaption(), u"Rechercher un serveur sur le réseau");
    EXPECT_EQ(F->BoutonCreer->GetCaption(), u"Sélectionner");
    EXPECT_EQ(F->EditPortUDP->GetText(), u"55000");
    EXPECT_FALSE(F->BoutonCreer->GetEnabled());
    DeuxServeurs(F);
    EXPECT_EQ(F->ListeServeursUDP->NombreLignes(), 2);
    // In the order of the raw addresses (the port's bytes come first): find each server's row.
    const int32_t c = F->TexteCellule(colNomPoste, 1) == u"srv-college : 8093" ? 1 : 2, a = 3 - c;
    EXPECT_EQ(F->TexteCellule(colNomPoste, c), u"srv-college : 8093");
    EXPECT_EQ(F->TexteCellule(colNomBase, c), u"College.bdd");
    EXPECT_EQ(F->TexteCellule(colVersion, c), u"2024.0.1.2");
    EXPECT_EQ(F->CouleurVersion(c), clNone);
    EXPECT_EQ(F->TexteCellule(colNomPoste, a), u"srv-ancien : 8093");
    EXPECT_EQ(F->TexteCellule(colVersion, a), u"2023.0.4.1");
    // An older vintage: listed, not chosen.
    F->ListeServeursUDP->SelectionnerLigne(a);
    EXPECT_FALSE(F->BoutonCreer->GetEnabled());
    // Validating the row directly bypasses the disabled button, so the form must check the server
    // again: the modal result stays mrNone and the form stays open.
    F->ValiderLigne();
    EXPECT_EQ(F->GetModalResult(), mrNone);
    F->ListeServeursUDP->SelectionnerLigne(c);
    EXPECT_TRUE(F->BoutonCreer->GetEnabled());
    // A refresh keeps the selected server selected.
    F->Rafraichir();
    EXPECT_EQ(F->ListeServeursUDP->LigneSelectionnee(), c);
    // Validating through the grid closes the form with success, without a click on the button.
    F->ListeServeursUDP->Valider(c);
  });
  ASSERT_TRUE(r);
  EXPECT_EQ(FServeur.Hote, u"srv-college");
  EXPECT_EQ(FServeur.PortTCP, 8093);
  EXPECT_EQ(FParametres.PortUDP, 55000);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(FichesRecherche, ServeurDisparuVersionsColoreesEtServeurIndetermine) {
  Rechercher([this](TFicheRechercheServeurParUDP* F) {
    // Expiry now follows the virtual clock. This must be set before the datagrams are handled,
    // because the end of life of a server is computed when its answer is processed.
    F->Recherche()->Maintenant = [this] { return FTemps.Maintenant(); };
    ASSERT_FALSE(FMulticast.RecevoirDemande().empty());
    TypeAdresseWinsock a{}, b{}, c{};
    // The three senders share port 1, so the last byte of the address decides the order: 21, 22,
    // 23 give rows 1, 2 and 3.
    ChaineVersAdresseWinsock(a, AF_INET, u"127.0.0.21:1");
    ChaineVersAdresseWinsock(b, AF_INET, u"127.0.0.22:1");
    ChaineVersAdresseWinsock(c, AF_INET, u"127.0.0.23:1");
    // Handing the datagram straight to the search skips the socket, so the row exists as soon as
    // the call returns and no waiting is needed.
    F->Recherche()->TraiterDatagramme(
        ReponseServeur(HoteServeur(u"a", 1, u"A", CVersionConsoleEssai, PKV_VELARIN, GAO_Relais)), a);
    F->Recherche()->TraiterDatagramme(ReponseServeur(HoteServeur(u"", 8093, u"B", TypeVersion{2024, 0, 1, 3})), b);
    F->Recherche()->TraiterDatagramme(ReponseServeur(HoteServeur(u"", 0, u"", {}, PKV_Aucun)), c);
    ASSERT_EQ(F->ListeServeursUDP->NombreLignes(), 3);
    EXPECT_EQ(F->CouleurVersion(1), clRed) << "another kind of application";
    EXPECT_EQ(F->CouleurVersion(2), CouleurOrangeTexte()) << "a newer server: the console must be updated";
    // The 1 is the port the answer came from and 8093 the server's TCP port. The third server
    // announces port 0, and its row shows the address without a second port.
    EXPECT_EQ(F->TexteCellule(colNomPoste, 2), u"127.0.0.22:1 : 8093") << "no host name: the address";
    EXPECT_EQ(F->TexteCellule(colNomPoste, 3), u"127.0.0.23:1");
    EXPECT_EQ(F->TexteCellule(colVersion, 3), u"Serveur indéterminé ...");
    F->ListeServeursUDP->SelectionnerLigne(2);
    EXPECT_TRUE(F->BoutonCreer->GetEnabled()) << "an update is due, the server can be chosen";
    F->ListeServeursUDP->PeindreGrille();  // every kind of row paints
    // Nobody answers any more: all gone 7 s after their answers, the selection with them.
    FTemps.Avancer(5000);
    // The answers came at time 0 and end at 7000. At 5000 they are still live; the next advance
    // reaches 10000 and removes them.
    EXPECT_EQ(F->ListeServeursUDP->NombreLignes(), 3);
    FTemps.Avancer(5000);
    EXPECT_EQ(F->ListeServeursUDP->NombreLignes(), 0);
    EXPECT_EQ(F->ServeurSelectionne(), nullptr);
    EXPECT_FALSE(F->BoutonCreer->GetEnabled());
    F->SetModalResult(mrCancel);
  });
}

TEST_F(FichesRecherche, PortChangeRelanceEtParametresRendusMemeAnnule) {
  const bool r = Rechercher([this](TFicheRechercheServeurParUDP* F) {
    DeuxServeurs(F);
    F->EditPortUDP->SetText(u"55000");
    // Setting the text does not leave the field, so the exit handler that compares and applies the
    // port is called by hand.
    F->EditPortUDPExit();
    EXPECT_EQ(FPortsDemandes, std::vector<uint16_t>{55000}) << "the same port does not restart";
    EXPECT_EQ(F->ListeServeursUDP->NombreLignes(), 2);
    F->EditPortUDP->SetText(u" 55001 ");
    F->EditPortUDPExit();
    EXPECT_EQ(FPortsDemandes, (std::vector<uint16_t>{55000, 55001}));
    EXPECT_EQ(F->ListeServeursUDP->NombreLignes(), 0) << "the list starts again";
    EXPECT_EQ(F->EditPortUDP->GetText(), u"55001");
    EXPECT_FALSE(FMulticast.RecevoirDemande().empty()) << "a request at once";
    // A port out of range, read as a 32-bit number first: its message, the port kept.
    for (const char16_t* t : {u"70000", u"4294967297", u"-1", u"port"}) {
      // Emptying the messages makes the count below belong to this text alone. 4294967297 is 2^32
      // + 1 and would pass for port 1 if its high bits were dropped.
      Messages.clear();
      F->EditPortUDP->SetText(t);
      F->EditPortUDPExit();
      ASSERT_EQ(Messages.size(), 1u) << ChaineVersUtf8(t);
      EXPECT_EQ(F->EditPortUDP->GetText(), u"55001");
    }
    F->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(r);
  EXPECT_EQ(FParametres.PortUDP, 55001) << "cancelled, the settings changed come back";
}

TEST_F(FichesRecherche, RechercheQuiNePeutDemarrer) {
  // Replaces the destinations set by SetUp with empty ones, so that the first send fails.
  CalculDestinationsRechercheUDP() = [](const TypeParametresRechercheUDP&) { return TypeDestinationsRechercheUDP{}; };
  bool LAffichee = false;
  EXPECT_FALSE(Rechercher([&](TFicheRechercheServeurParUDP* F) {
    LAffichee = true;
    // Ends the loop if the form does open, so that the test fails instead of hanging.
    F->SetModalResult(mrCancel);
  }));
  EXPECT_FALSE(LAffichee);
  ASSERT_EQ(Messages.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(Messages[0].rfind(u"La recherche UDP a échoué (sendto, ", 0), 0u) << ChaineVersUtf8(Messages[0]);
}

TEST_F(FichesRecherche, ParametrageDeLaRecherche) {
  TypeParametresRechercheUDP p = ParametresRechercheUDPRelais();
  p.PortUDP = 1234;
  const TypeParametresRechercheUDP LDefaut = ParametresRechercheUDPRelais();
  EXPECT_TRUE(TFicheParametrageRechercheUDP::Parametrer(p, LDefaut, [this](TFicheParametrageRechercheUDP* F) {
    DansLaBoucle([this, F] {
      EXPECT_EQ(F->GetCaption(), u"Paramétrage avancé recherche UDP");
      EXPECT_EQ(F->EditPort->GetText(), u"1234");
      EXPECT_EQ(F->EditAdresseMulticastIPV4->GetText(), u"239.192.0.48");
      // 300 does not fit in one byte of an IPv4 address, so leaving the field must report the text
      // as typed.
      F->EditAdresseMulticastIPV4->SetText(u"239.300.1.1");
      F->EditAdresseMulticastIPV4Exit();
      EXPECT_EQ(Messages, std::vector<String>{u"Adresse de type IPV4 invalide : 239.300.1.1"});
      F->BoutonReInitialiserClick();
      EXPECT_EQ(F->EditPort->GetText(), u"55000");
      F->EditPort->SetText(u"99999");
      Messages.clear();
      F->BoutonValider->BoutonQt()->click();
      EXPECT_EQ(Messages.size(), 1u) << "an invalid port keeps the dialog open";
      EXPECT_EQ(F->GetModalResult(), mrNone);
      F->EditPort->SetText(u"40000");
      // Leading zeros are accepted and dropped: 001.002.003 comes back as 1.2.3.
      F->EditAdresseMulticastIPV4->SetText(u"239.001.002.003");
      F->BoutonValider->BoutonQt()->click();
    });
  }));
  EXPECT_EQ(p.PortUDP, 40000);
  String g;
  AdresseWinsockVersChaine(p.AdresseGroupeMulticastIPV4, g);
  EXPECT_EQ(g, u"239.1.2.3");
}

// --- The direct connection form

class ConnexionDirecte : public TestFichesDecouverte {
 protected:
  bool Saisir(const std::function<void(TFicheSaisieConnexionClient*)>& AGestes, bool AAvecRecherche = false) {
    // The list {8080, 8443} holds the forbidden ports. FValeurs supplies the initial fields and
    // receives the result, and FParametres carries the search settings in and out.
    return TFicheSaisieConnexionClient::Saisir(
        FInfoConsole.Get(), ParametresRechercheUDPRelais(), FParametres, AAvecRecherche, 4, 1u << 3, 1u << 2,
        {8080, 8443}, FValeurs, [&](TFicheSaisieConnexionClient* F) { DansLaBoucle([F, AGestes] { AGestes(F); }); });
  }
  TypeParametresRechercheUDP FParametres = ParametresRechercheUDPRelais();
  TypeSaisieConnexionClient FValeurs{u"relais.college.fr", 8093, u""};
  TRef<IInformationApplication> FInfoConsole = NouveauRef<TInformationApplicationEssai>(CVersionConsoleEssai);
};

TEST_F(ConnexionDirecte, PortsVerifiesEtValidation) {
  const bool r = Saisir([this](TFicheSaisieConnexionClient* F) {
    EXPECT_EQ(F->GetCaption(), u"Modifier le serveur");
    EXPECT_FALSE(F->PanelRechercheUDP->GetVisible());
    EXPECT_EQ(F->EditPort->GetText(), u"8093");
    EXPECT_FALSE(F->BtnValider->GetEnabled()) << "no designation yet";
    F->EditDescription->SetText(u"Collège");
    EXPECT_TRUE(F->BtnValider->GetEnabled());
    // A null Message means that no exact text is checked. In that case a valid or empty port must
    // stay silent and another invalid one must give exactly one message.
    struct TCas {
      const char16_t* Port;
      bool Valide;
      const char16_t* Message;
    };
    for (const TCas& k :
         {TCas{u"8080", false, u"Le port 8080 n'est pas autorisé dans ce contexte"},
          TCas{u"70000", false, u"70000 n'est pas un numéro de port valide."}, TCas{u"4294967296", false, nullptr},
          TCas{u"0", false, nullptr}, TCas{u"", false, nullptr},
          TCas{u"80", true,
               u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité "
               u"avec d'autres applications."},
          TCas{u" 8094 ", true, nullptr}}) {
      Messages.clear();
      F->EditPort->SetText(k.Port);
      // The button follows the text as it changes, while the message waits for the exit from the
      // field. Port 80 shows that a message can be a mere warning: the button stays enabled.
      EXPECT_EQ(F->BtnValider->GetEnabled(), k.Valide) << ChaineVersUtf8(k.Port);
      F->EditPortExit();
      if (k.Message != nullptr) {
        EXPECT_EQ(Messages, std::vector<String>{k.Message}) << ChaineVersUtf8(k.Port);
      } else if (k.Valide || String(k.Port).empty()) {
        EXPECT_TRUE(Messages.empty()) << ChaineVersUtf8(k.Port);
      } else {
        EXPECT_EQ(Messages.size(), 1u) << ChaineVersUtf8(k.Port);
      }
    }
    // A host made only of spaces counts as empty. The port is still 8094 from the last case of the
    // loop, which therefore has to be a valid one for the final click to succeed.
    F->EditNomDHote->SetText(u"  ");
    EXPECT_FALSE(F->BtnValider->GetEnabled());
    F->EditNomDHote->SetText(u" relais2.college.fr ");
    F->BtnValider->BoutonQt()->click();
  });
  ASSERT_TRUE(r);
  EXPECT_EQ(FValeurs.Adresse, u"relais2.college.fr");
  EXPECT_EQ(FValeurs.Port, 8094);
  EXPECT_EQ(FValeurs.Description, u"Collège");
}

TEST_F(ConnexionDirecte, ServeurPrisDeLaRechercheGardeLaDesignation) {
  FValeurs.Description = u"Désignation d'origine";
  const bool r = Saisir(
      [](TFicheSaisieConnexionClient* F) {
        EXPECT_TRUE(F->PanelRechercheUDP->GetVisible());
        F->EditDescription->SetText(u"Autre désignation");
        // Stands in for the search form, so no network is involved and the test picks the server
        // and the changed port itself.
        F->Rechercher = [](TypeParametresRechercheUDP& p, TypeAffichageServeurUDP& s) {
          p.PortUDP = 56000;  // changed in the search form
          s.Hote = u"srv-trouve";
          s.PortTCP = 8100;
          return true;
        };
        // A server taken from the search closes this form with success without a click on the
        // validation button. The designation typed just before is dropped in favour of the one
        // passed in.
        F->RechercherServeurUDP();
      },
      true);
  ASSERT_TRUE(r);
  EXPECT_EQ(FValeurs.Adresse, u"srv-trouve");
  EXPECT_EQ(FValeurs.Port, 8100);
  EXPECT_EQ(FValeurs.Description, u"Désignation d'origine");
  EXPECT_EQ(FParametres.PortUDP, 56000);

  // Cancelled: the values stay, the search's settings changed come back all the same.
  const bool c = Saisir([](TFicheSaisieConnexionClient* F) {
    // This second run starts from the values the first one left, srv-trouve and 56000, so 57000
    // can only come from this lambda.
    F->Rechercher = [](TypeParametresRechercheUDP& p, TypeAffichageServeurUDP&) {
      p.PortUDP = 57000;
      return false;
    };
    F->RechercherServeurUDP();
    // A cancelled search leaves the connection form open, so it has to be closed by its own
    // button.
    F->BtnAnnuler->BoutonQt()->click();
  });
  EXPECT_FALSE(c);
  EXPECT_EQ(FValeurs.Adresse, u"srv-trouve");
  EXPECT_EQ(FParametres.PortUDP, 57000);
}

}  // namespace
