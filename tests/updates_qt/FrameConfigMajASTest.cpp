// A relay's update settings edited through IServiceASConfigMaj against the test relay run as a
// separate process: the screen shows what the relay holds, a click sends the settings at once and the
// screen's client answers them before the next refresh, the time typed is sent in minutes, a search on
// an up-to-date relay says so, an installation asked here runs on the relay; and the tab's factory.
#include <gtest/gtest.h>

#include "ApplicationQtTest.h"
#include "ConsoleEssai.h"
#include "CrochetTemporaire.h"
#include "RelaisConnecteEssai.h"
#include "ServicesSystemeEssai.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "updates_qt/FrameConfigMajAS.h"

namespace {

class ConfigMajRelais : public RelaisConnecte {
 protected:
  void SetUp() override {
    PreparerConsole("configmajrelais");
    RelaisConnecte::Demarrer(false, "ConfigMajRelais", String());
    ASSERT_TRUE(FServeur);
    ASSERT_TRUE(FServeur->Deverrouiller());
  }
  void TearDown() override {
    delete FFrame;
    LibererRelais();
    LibererConsole();
  }
  TRef<IServiceASConfigMaj> Service() { return FServeur->GetServiceType<IServiceASConfigMaj>(); }
  TypeParamClientSvcMaj ParamRelais() {
    TypeParamClientSvcMaj p;
    bool LConnecte = false;
    TypeVersion LMeilleure;
    Service()->GetInformations(p, LConnecte, LMeilleure);
    return p;
  }
  static TypeOptionsSvcMaj Options(std::initializer_list<TypeOptionSvcMaj> AOptions) {
    TypeOptionsSvcMaj o;
    for (TypeOptionSvcMaj x : AOptions) o.Inclure(x);
    return o;
  }
  TRef<TServicesSystemeEssai> FServices = NouveauRef<TServicesSystemeEssai>();
  const TCrochetTemporaire FAdministration{TServiceControlManager::DefinirAdministration, FServices.Get(), nullptr};
  TFrameConfigMajAS* FFrame = nullptr;
};

TEST_F(ConfigMajRelais, SettingsEditedOnTheRelay) {
  FFrame = Creer<TFrameConfigMajAS>(nullptr, FServeur.Get());
  // The relay's settings: automatic update at a fixed time, 00:00, update at each start.
  EXPECT_TRUE(FFrame->PanelMajHeureFixe->GetVisible());
  EXPECT_TRUE(FFrame->cbMajHeureFixe->GetChecked());
  EXPECT_EQ(FFrame->edHeureMaj->GetCaption(), u"00h00");
  EXPECT_FALSE(FFrame->LabelConnecte->GetVisible());  // connected to its update service
  FFrame->cbMajHeureFixe->SetChecked(false);
  EXPECT_EQ(ParamRelais().OptionsMaj, Options({osmMajHeureFixe}));
  EXPECT_EQ(FFrame->ClientServeur()->GetParam().OptionsMaj, Options({osmMajHeureFixe}));
  FFrame->cbMajHeureFixe->SetChecked(true);
  FFrame->AppliquerHeureMaj(7.5 / 24);
  const TypeParamClientSvcMaj p = ParamRelais();
  EXPECT_EQ(p.OptionsMaj, Options({osmMajAutomatique, osmMajHeureFixe}));
  EXPECT_EQ(p.HeureMaj, 450);
  EXPECT_TRUE(p.MajDemarrage);
  // Another console changes them: the next refresh of the server reads them.
  TypeParamClientSvcMaj LAutre = p;
  LAutre.HeureMaj = 600;
  Service()->SetParam(LAutre);
  EXPECT_EQ(FFrame->ClientServeur()->GetParam().HeureMaj, 450);
  Actualiser();
  EXPECT_EQ(FFrame->ClientServeur()->GetParam().HeureMaj, 600);
}

TEST_F(ConfigMajRelais, SearchAndInstallationRunOnTheRelay) {
  std::vector<String> LVus;
  const TCrochetTemporaire LService(
      DefinirServiceMessageSimple,
      [&](const String& AMessage, const String&, int32_t, uint32_t) {
        LVus.push_back(AMessage);
        return CResultatMessageOui;
      },
      nullptr);
  FFrame = Creer<TFrameConfigMajAS>(nullptr, FServeur.Get());
  FFrame->btnRechercherMajClick();
  EXPECT_EQ(LVus, std::vector<String>{u"Vous disposez déjà de la dernière version."});
  // A newer version of the relay becomes the best one: asked, downloaded and installed by the relay.
  Service()->SetMeilleureVersion(TypeVersion{2024, 0, 3, 0});
  Actualiser();
  LVus.clear();
  FFrame->btnRechercherMajClick();
  EXPECT_EQ(LVus, std::vector<String>{u"Voulez-vous télécharger et installer une version plus récente ?"});
  const String LJournal = Service()->GetJournal({u"HIST"}, 0);
  EXPECT_NE(LJournal.find(u"Téléchargement de la version 2024.0.3.0"), String::npos) << ChaineVersUtf8(LJournal);
  EXPECT_NE(LJournal.find(u"Installation de la version 2024.0.3.0"), String::npos) << ChaineVersUtf8(LJournal);
}

TEST_F(ConfigMajRelais, TheTabsFactory) {
  TFabriquesEcrans f;
  EnregistrerEcransMiseAJour(f);
  TRef<IInstanciateurFrameAS> i = f.Instancier(COngletMiseAJour, FServeur.Get());
  ASSERT_TRUE(i);
  std::unique_ptr<TControl> c(i->InstancierFrame(nullptr));
  EXPECT_NE(dynamic_cast<TFrameConfigMajAS*>(c.get()), nullptr);
}

}  // namespace
