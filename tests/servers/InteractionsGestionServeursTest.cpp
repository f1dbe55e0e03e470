// The manager's default interactions: a system service deletion goes to our
// executable's elevated configuration mode with the settings it reads back; a
// launch that cannot start raises; no question is answered Yes.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "base/Exceptions.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/ImplGestionServeursAdministres.h"

namespace {

class TLanceurInteractions : public TImplemente<TObjetInterfacable, ILanceurEleve> {
 public:
  TLanceurInteractions() : TImplemente(true) {}
  uint32_t LancerEtAttendre(const String& AProgramme, const std::vector<String>& AArguments, String&) override {
    Programmes.push_back(AProgramme);
    Arguments.push_back(AArguments);
    if (!Refus.empty()) throw Exception(Refus);
    return 0;
  }
  String Refus;
  std::vector<String> Programmes;
  std::vector<std::vector<String>> Arguments;
};

struct InteractionsGestionServeurs : ::testing::Test {
  TRef<TLanceurInteractions> Lanceur{NouveauRef<TLanceurInteractions>()};
  const TCrochetTemporaire LanceurCrochet{TConfigAdminWindows::DefinirLanceur, Lanceur.Get(), nullptr};
  const TCrochetTemporaire Executable{TConfigAdminWindows::DefinirExecutable, u"/opt/velarin/bin/console"_s, String()};
  TRef<IInteractionsGestionServeurs> Interactions{NouveauRef<TInteractionsGestionServeursSansFenetre>()};
};

TEST_F(InteractionsGestionServeurs, SuppressionDuServiceParLeModeEleve) {
  Interactions->SupprimerServiceSysteme(u"Relais1"_s);
  ASSERT_EQ(Lanceur->Arguments.size(), 1u);
  EXPECT_EQ(Lanceur->Programmes[0], u"/opt/velarin/bin/console");
  ASSERT_EQ(Lanceur->Arguments[0].size(), 2u);
  EXPECT_EQ(Lanceur->Arguments[0][0], u"CONFIG_ADMIN_WINDOWS");
  const TypeParamConfigAdminWindows p = TypeParamConfigAdminWindows::DepuisChaine(Lanceur->Arguments[0][1]);
  EXPECT_EQ(p.ServiceWindows.Action, GASW_Suppression);
  EXPECT_EQ(p.ServiceWindows.Identifiant, u"Relais1");
  EXPECT_TRUE(p.ModeSilencieux);
  EXPECT_FALSE(p.SansMessageReussite) << "the success is shown";
  // An elevation that cannot start: the request raises, the manager shows it and stops.
  Lanceur->Refus = u"pkexec introuvable"_s;
  try {
    Interactions->SupprimerServiceSysteme(u"Relais1"_s);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"pkexec introuvable");
  }
  EXPECT_FALSE(Interactions->DemanderConfirmation(u"Confirmez-vous ?"_s));
}

}  // namespace
