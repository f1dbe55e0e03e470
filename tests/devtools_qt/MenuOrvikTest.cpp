// The internal-use menu: when it shows (the machine's store, the option that
// skips it) and how it is filled.
#include "devtools_qt/MenuOrvik.h"

#include <gtest/gtest.h>

#include "application/OptionsDeveloppeur.h"
#include "base/SortieDePortee.h"
#include "platform/MagasinReglages.h"

namespace {

std::string FichierEssai(const char* ANom) {
  const char* d = std::getenv("ORVIK_TEST_TMP");
  return std::string(d != nullptr ? d : "/tmp") + "/menuorvik-" + ANom + "-" + std::to_string(getpid()) + ".conf";
}

TEST(MenuOrvik, VisibiliteSelonLeRegistre) {
  struct TCas {
    const char* Nom;
    const char* Valeur;  // nil: no value
    bool Visible;
  };
  const TCas LCas[] = {{"un", "1", true},
                       {"zero", "0", false},
                       {"blanc-un", " 1", false},
                       {"vide", "", false},
                       {"absente", nullptr, false}};
  for (const TCas& c : LCas) {
    TMagasinReglages m(FichierEssai(c.Nom));
    bool LEchec = false;
    if (c.Valeur != nullptr)
      ASSERT_EQ(m.Ecrire("Software\\Orvik Tessaline\\UsageInterne", "MenuOrvik", c.Valeur, LEchec), 0) << c.Nom;
    else
      ASSERT_EQ(m.Ecrire("Software\\Orvik Tessaline\\UsageInterne", "Autre", "1", LEchec), 0) << c.Nom;
    EXPECT_EQ(TMenuOrvik::EstVisibleSelon(m), c.Visible) << c.Nom;
  }
  EXPECT_FALSE(TMenuOrvik::EstVisibleSelon(TMagasinReglages(FichierEssai("inexistant"))));
  // With the option off, whatever the store holds.
  const auto LRetablir = SurSortie([] { OptionsCommunProduits().VerifRegistreMenuOrvik = true; });
  OptionsCommunProduits().VerifRegistreMenuOrvik = false;
  EXPECT_TRUE(TMenuOrvik::EstVisibleSelon(TMagasinReglages(FichierEssai("zero"))));
  EXPECT_TRUE(TMenuOrvik::EstVisible());
}

TEST(MenuOrvik, ConfigurerInsereEnTete) {
  const auto LRetablir = SurSortie([] { OptionsCommunProduits().VerifRegistreMenuOrvik = true; });
  OptionsCommunProduits().VerifRegistreMenuOrvik = false;
  TKVPopupMenu LMenu(nullptr);
  auto* a = new TActionMenuOrvik(nullptr, u"Première");  // the item owns its action
  auto* b = new TActionMenuOrvik(nullptr, u"Seconde");   // the item owns its action
  std::vector<TCustomAction*> LActions{a, b};
  ASSERT_TRUE(TMenuOrvik::Configurer(LMenu.Items(), nullptr, LActions));
  ASSERT_EQ(LMenu.Items()->Count(), 3);
  EXPECT_TRUE(LMenu.Items()->Items(0)->IsLine());
  EXPECT_EQ(LMenu.Items()->Items(1)->GetCaption(), u"Première");
  EXPECT_EQ(LMenu.Items()->Items(2)->GetCaption(), u"Seconde");
  // A menu that has items gets a separator above them first.
  AjouterElementMenu(LMenu.Items(), u"Déclencher une exception");
  TKVPopupMenu LAutre(nullptr);
  AjouterElementMenu(LAutre.Items(), u"Existant");
  TMenuOrvik::Remplir(LAutre.Items(), nullptr, {});
  ASSERT_EQ(LAutre.Items()->Count(), 2);
  EXPECT_TRUE(LAutre.Items()->Items(0)->IsLine());
}

}  // namespace
