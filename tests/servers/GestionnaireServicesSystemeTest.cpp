// The service-manager layer: answers kept for one refresh cycle, names that
// cannot name a unit, and what this host's systemd (or its absence) answers.
#include <gtest/gtest.h>

#include <map>

#include "CrochetTemporaire.h"
#include "servers/GestionnaireServicesSysteme.h"

namespace {

class TGestionnaireEssai : public TImplemente<TObjetInterfacable, IGestionnaireServicesSysteme> {
 public:
  TGestionnaireEssai() : TImplemente(true) {}
  bool ServiceEstInstalle(const String& ANom) override {
    ++Questions;
    return Etats.count(ANom) != 0;
  }
  uint32_t EtatDuService(const String& ANom) override {
    ++Questions;
    auto it = Etats.find(ANom);
    return it == Etats.end() ? CEtatServiceArrete : it->second;
  }
  std::map<String, uint32_t> Etats;
  int Questions = 0;
};

TEST(GestionnaireServicesSysteme, ReponsesGardeesPourUnCycle) {
  TRef<TGestionnaireEssai> g = NouveauRef<TGestionnaireEssai>();
  g->Etats[u"Relais1"] = CEtatServiceEnCours;
  const TCrochetTemporaire LGestionnaire(TServiceControlManager::DefinirGestionnaire, g.Get(), nullptr);
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(TServiceControlManager::ServiceNTEstInstalle(u"Relais1"));
    EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"Relais1"), CEtatServiceEnCours);
    EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u""));
  }
  EXPECT_EQ(g->Questions, 3);
  g->Etats[u"Relais1"] = CEtatServiceArrete;
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"Relais1"), CEtatServiceEnCours);  // same cycle
  TServiceControlManager::NouveauCycle();
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"Relais1"), CEtatServiceArrete);
}

TEST(GestionnaireServicesSysteme, NomsDeServices) {
  EXPECT_TRUE(NomServiceValide(u"VelarinRelais_2024-0"));
  for (const char16_t* n : {u"", u"a b", u"../x", u"x;y", u"x/y", u"é"})
    EXPECT_FALSE(NomServiceValide(n)) << ChaineVersUtf8(n);
}

TEST(GestionnaireServicesSysteme, SystemdDeLHote) {
  // An empty or invalid name never reaches the bus; an unknown unit is not installed and stopped,
  // whether this host runs systemd or not.
  TRef<IGestionnaireServicesSysteme> s = CreerGestionnaireServicesSystemd();
  EXPECT_FALSE(s->ServiceEstInstalle(u""));
  EXPECT_FALSE(s->ServiceEstInstalle(u"orvik-essai-inexistant-4d1f"));
  EXPECT_EQ(s->EtatDuService(u"orvik-essai-inexistant-4d1f"), CEtatServiceArrete);
}

}  // namespace
