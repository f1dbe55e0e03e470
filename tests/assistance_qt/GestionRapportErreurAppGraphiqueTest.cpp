// The error box of the graphical application: an exception thrown by a Qt
// handler (a timer's slot) shows "Une erreur est survenue"; "&Envoyer le
// rapport" asks for the circumstances, shows what will be sent and posts the
// report to the loopback page; "&Fermer" sends nothing; a cancelled input
// sends an empty comment. The classes shown without report or ignored, and the
// client site's answer handler, complete it.
#include "assistance_qt/GestionRapportErreurAppGraphique.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"
#include "application_qt/ApplicationQt.h"
#include "assistance_qt/ExploitationReponseAccesSiteClientGraphique.h"
#include "base/MessageSimple.h"
#include "base/ServicesApplication.h"
#include "controls/OuvreurLiens.h"

ORVIK_APPLICATION_QT_TEST(TApplicationQt)

namespace {

ORVIK_EXCEPTION(EPanneEssai, Exception)
ORVIK_EXCEPTION(EInformationEssai, Exception)
ORVIK_EXCEPTION(EIgnoreeEssai, Exception)

class TGestionGraphiqueEssai : public TGestionRapportErreurAppGraphique {
 public:
  using TGestionRapportErreurAppGraphique::TGestionRapportErreurAppGraphique;
  std::vector<std::shared_ptr<TypeIssueRapport>> Issues;

 protected:
  TRef<TServiceRapportErreur> CreerRapport(const String& AAdresseErreur) override {
    Issues.push_back(std::make_shared<TypeIssueRapport>());
    return NouveauRef<TRapportErreurEssai>(Issues.back(), Sessions(), u"VELARIN", u"ADMINRELAIS", u"FR",
                                           TypeVersion{2024, 1}, uint8_t{1}, AAdresseErreur);
  }
};

QString Texte(QWidget* AFenetre, const char* ANom) {
  if (auto* b = AFenetre->findChild<QPushButton*>(ANom)) return b->text();
  return {};
}

// What the user does in the boxes, one step per box, from a timer of the nested loops.
struct TypeScenario {
  std::function<void(QWidget*)> DansBoite;
  std::function<void(QWidget*)> DansSaisie;
  int BoitesVues = 0;
  int SaisiesVues = 0;
  QImage ImageBoite, ImageSaisie;
};

class GestionRapportErreurAppGraphique : public TestAvecReglagesAssistance {
 protected:
  void SetUp() override {
    TestAvecReglagesAssistance::SetUp();
    FInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 1},
                                                uint8_t{1}, FRANCE, CSourceEnvironnementAucune);
    FGestion = NouveauRef<TGestionGraphiqueEssai>(FInfo.Get(), SessionEssai(),
                                                  TypeClassesException{&EstDeClasse<EIgnoreeEssai>},
                                                  TypeClassesException{&EstDeClasse<EInformationEssai>});
    FGestion->Sources.NomPoste = [] { return String(u"poste.example"); };
    FGestion->Sources.Admin = [] { return false; };
    FGestion->Sources.DisqueDistant = [] { return false; };
    OptionsCommunProduits().RapportErreurTest = {true, FPair.Adresse("/rapport-erreur.php")};
  }
  void TearDown() override {
    FGestion = nullptr;
    OptionsCommunProduits().RapportErreurTest = {};
    TestAvecReglagesAssistance::TearDown();
  }
  // Throws AException from a timer's slot and plays the scenario in the boxes until they close.
  void LeverDansUnGestionnaireQt(std::function<void()> ALever, TypeScenario& AScenario) {
    QTimer LPilote;
    QObject::connect(&LPilote, &QTimer::timeout, [&] {
      QWidget* LModale = QApplication::activeModalWidget();
      if (!LModale) return;
      if (LModale->objectName() == CNomBoiteErreur && AScenario.BoitesVues == 0) {
        ++AScenario.BoitesVues;
        AScenario.ImageBoite = LModale->grab().toImage();
        // Acted on from a timer of its own: a box opened by the action runs its loop outside this slot.
        QTimer::singleShot(0, LModale, [&AScenario, LModale] { AScenario.DansBoite(LModale); });
      } else if (LModale->objectName() == CNomSaisieRapport && AScenario.SaisiesVues == 0) {
        ++AScenario.SaisiesVues;
        QTimer::singleShot(0, LModale, [&AScenario, LModale] { AScenario.DansSaisie(LModale); });
      }
    });
    LPilote.start(10);
    bool LRetour = false;
    QTimer::singleShot(0, [&] {
      LRetour = true;
      ALever();
    });
    ASSERT_TRUE(AttendreQue([&] { return LRetour && !QApplication::activeModalWidget(); }, 30000));
  }
  bool AttendreRapports() {
    return AttendreQue(
        [this] {
          TServicesApplication::Invoquer(dsiIdle);
          for (const auto& i : FGestion->Issues)
            if (!i->Libere) return false;
          return true;
        },
        30000);
  }
  TPairAssistance FPair;
  TRef<IInformationApplication> FInfo;
  TRef<TGestionGraphiqueEssai> FGestion;
  std::vector<String> FMessages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String& ATitre, int32_t, uint32_t) {
                                      FMessages.push_back(ATitre + u"|" + AMessage);
                                      return CResultatOk;
                                    },
                                    nullptr};
};

TEST_F(GestionRapportErreurAppGraphique, BoiteDepuisUnGestionnaireQtPuisRapportPoste) {
  TypeScenario s;
  QString LTitre, LMessage, LFermer, LEnvoyer, LApercu;
  s.DansBoite = [&](QWidget* w) {
    LTitre = w->windowTitle();
    if (auto* l = w->findChild<QLabel*>()) LMessage = l->text();
    LFermer = Texte(w, CNomBoutonFermer);
    LEnvoyer = Texte(w, CNomBoutonRapport);
    w->findChild<QPushButton*>(CNomBoutonRapport)->click();
  };
  s.DansSaisie = [&](QWidget* w) {
    w->findChild<QPlainTextEdit*>(CNomCommentaire)->setPlainText(QStringLiteral("J'ai cliqué sur <Valider>"));
    LApercu = w->findChild<QPlainTextEdit*>(CNomApercu)->toPlainText();
    s.ImageSaisie = w->grab().toImage();
    w->findChild<QPushButton*>("OK")->click();
  };
  LeverDansUnGestionnaireQt([] { throw EPanneEssai(u"Le serveur <relais> ne répond plus"); }, s);
  GarderImageTest(s.ImageBoite, "boite-erreur");
  GarderImageTest(s.ImageSaisie, "saisie-rapport");
  EXPECT_EQ(LTitre, QStringLiteral("Une erreur est survenue"));
  EXPECT_EQ(LMessage, QStringLiteral("Le serveur <relais> ne répond plus"));
  EXPECT_EQ(LFermer, QStringLiteral("&Fermer"));
  EXPECT_EQ(LEnvoyer, QStringLiteral("&Envoyer le rapport"));
  EXPECT_TRUE(LApercu.contains(QStringLiteral("<ClassName>EPanneEssai</ClassName>"))) << LApercu.toStdString();
  EXPECT_TRUE(LApercu.contains(QStringLiteral("<Commentaire>J ai cliqué sur  Valider </Commentaire>")))
      << LApercu.toStdString();
  ASSERT_TRUE(AttendreRapports());
  const auto LRecues = FPair.Requetes();
  ASSERT_EQ(LRecues.size(), 1u);
  const std::string& LCorps = LRecues[0].Corps;
  EXPECT_NE(LCorps.find("<ClassName>EPanneEssai</ClassName>"), std::string::npos) << LCorps;
  EXPECT_NE(LCorps.find("<CauseTechnique>Le serveur &lt;relais&gt; ne r\xC3\xA9pond plus</CauseTechnique>"),
            std::string::npos)
      << LCorps;
  EXPECT_NE(LCorps.find("<Commentaire>J ai cliqu\xC3\xA9 sur  Valider </Commentaire>"), std::string::npos);
  EXPECT_NE(LCorps.find("<IdMachine>poste.example</IdMachine>"), std::string::npos);
}

TEST_F(GestionRapportErreurAppGraphique, FermerNEnvoieRien) {
  TypeScenario s;
  s.DansBoite = [](QWidget* w) { w->findChild<QPushButton*>(CNomBoutonFermer)->click(); };
  LeverDansUnGestionnaireQt([] { throw EPanneEssai(u"panne"); }, s);
  EXPECT_EQ(s.BoitesVues, 1);
  EXPECT_EQ(s.SaisiesVues, 0);
  EXPECT_TRUE(FGestion->Issues.empty());
  EXPECT_TRUE(FPair.Requetes().empty());
}

TEST_F(GestionRapportErreurAppGraphique, SaisieAnnuleeCommentaireVide) {
  TypeScenario s;
  s.DansBoite = [](QWidget* w) { w->findChild<QPushButton*>(CNomBoutonRapport)->click(); };
  s.DansSaisie = [](QWidget* w) {
    w->findChild<QPlainTextEdit*>(CNomCommentaire)->setPlainText(QStringLiteral("oublié"));
    w->findChild<QPushButton*>("Annuler")->click();
  };
  LeverDansUnGestionnaireQt([] { throw EPanneEssai(u""); }, s);
  ASSERT_TRUE(AttendreRapports());
  const auto LRecues = FPair.Requetes();
  ASSERT_EQ(LRecues.size(), 1u);
  EXPECT_NE(LRecues[0].Corps.find("<CauseTechnique/><Commentaire/>"), std::string::npos) << LRecues[0].Corps;
}

TEST_F(GestionRapportErreurAppGraphique, ClassesInformationEtIgnorees) {
  FGestion->TraiterException(nullptr, EInformationEssai(u"Le fichier est verrouillé."));
  FGestion->TraiterException(nullptr, EInformationEssai(u""));
  FGestion->TraiterException(nullptr, EIgnoreeEssai(u"rien"));
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], u"Une erreur est survenue|Le fichier est verrouillé.");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

class TOuvreurEspion : public IOuvreurLiens {
 public:
  bool Ouvrir(StringView AAdresse) override {
    Ouvertes.emplace_back(AAdresse);
    return true;
  }
  std::vector<String> Ouvertes;
};

TEST_F(GestionRapportErreurAppGraphique, ExploitantDuSiteClient) {
  TOuvreurEspion LEspion;
  TOuvreurLiensTemporaire LOuvreur(LEspion);
  TRef<IExploitantReponseAccesSiteClient> e = NouveauRef<TExploitationReponseAccesSiteClientGraphique>();
  e->OuvrirAdresse(u"https://forum.example/acces?jeton=1");
  e->OuvrirAdresse(u"file:///etc/passwd");
  e->AfficherMessageService(u"Accéder au forum de discussion", u"Message du site");
  ASSERT_EQ(LEspion.Ouvertes.size(), 1u);
  EXPECT_EQ(LEspion.Ouvertes[0], u"https://forum.example/acces?jeton=1");
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_TRUE(FMessages[0].starts_with(u"|Impossible de lancer file:///etc/passwd (")) << ChaineVersUtf8(FMessages[0]);
  EXPECT_EQ(FMessages[1], u"Accéder au forum de discussion|Message du site");
}

}  // namespace
