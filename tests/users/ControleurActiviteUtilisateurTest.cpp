// The activity watch: the delay (default, persisted, bounded), what counts as
// activity, and the end of the delay, driven through the timer's event.
#include <gtest/gtest.h>

#include "../system/OutilsTestCrypto.h"
#include "application/PersistanceParametresApplicatif.h"
#include "users/ControleurActiviteUtilisateur.h"

using namespace outils_test_crypto;

namespace {

class TControleurEssai : public TControleurActiviteUtilisateur {
 public:
  using TControleurActiviteUtilisateur::TControleurActiviteUtilisateur;
  // Counts the calls to SurDelaiEcoule, so a test can tell one report from none or several.
  int Ecoules = 0;

 protected:
  void SurDelaiEcoule() override { ++Ecoules; }
};

struct ControleurActivite : ::testing::Test {
  TDossierTemporaire Dossier;
  // Initialised from Dossier, which must therefore stay declared above it.
  std::string Fichier = Dossier / "console.xcfg";
  // Counted in days, so 0.001 is 86.4 seconds.
  TDateTime Maintenant = 46000.5;

  TRef<TPersistanceParametresApplicatif> Persistance() {
    return TPersistanceParametresApplicatif::CreateFichierVersion(Utf8VersChaine(Fichier), nullptr, u"2024.0.1.1");
  }
  TRef<TControleurEssai> Nouveau_(int32_t ADelai = 0) {
    TRef<TControleurEssai> c = NouveauRef<TControleurEssai>(Persistance().Get(), ADelai);
    // The clock reads the fixture's field at each call, so advancing Maintenant takes effect at
    // once. The lambda holds this, so it must not be called once the fixture is gone.
    c->Horloge = [this] { return Maintenant; };
    return c;
  }
  void Stocker(const std::string& ADelai) {
    EcrireFichier(Fichier,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"2024.0.1.1\">"
                  "<ControleurActiviteUtilisateur VERSION=\"1\"><Delai>" +
                      ADelai + "</Delai></ControleurActiviteUtilisateur></ROOT>");
  }
};

TEST_F(ControleurActivite, DelaiParDefautPersisteEtBorne) {
  struct TCas {
    const char* Nom;
    const char* Stocke;  // nil: no file
    int32_t Attendu;
  };
  // Zero and negative values give 0, "5" is raised to 60 and "999999" lowered to 86400, one day in
  // seconds. Unreadable text falls back to the default of 180, and 420 passes unchanged.
  for (const TCas& c : {TCas{"defaut", nullptr, 180}, TCas{"persiste", "600", 600}, TCas{"hors menu", "420", 420},
                        TCas{"zero", "0", 0}, TCas{"trop court", "5", 60}, TCas{"trop long", "999999", 86400},
                        TCas{"negatif", "-30", 0}, TCas{"illisible", "dix", 180}}) {
    std::filesystem::remove(Fichier);
    if (c.Stocke) Stocker(c.Stocke);
    EXPECT_EQ(Nouveau_()->GetDelai(), c.Attendu) << c.Nom;
  }
  std::filesystem::remove(Fichier);
  TRef<TControleurEssai> c = Nouveau_();
  c->SetDelai(1200);
  // Read while the controller is still alive: SetDelai itself must write the file, not the
  // destructor.
  std::string LTexte = LireFichierTest(Fichier);
  EXPECT_NE(LTexte.find("<ControleurActiviteUtilisateur VERSION=\"1\">"), std::string::npos) << LTexte;
  EXPECT_NE(LTexte.find("<Delai>1200</Delai>"), std::string::npos) << LTexte;
  EXPECT_EQ(Nouveau_()->GetDelai(), 1200);
  EXPECT_EQ(Nouveau_(300)->GetDelai(), 1200);  // the persisted delay wins over the one given
}

TEST_F(ControleurActivite, ActiviteRelanceEtDelaiEcoule) {
  TRef<TControleurEssai> c = Nouveau_(600);
  EXPECT_FALSE(c->EstActif());  // off until started
  // Activity may push back a running delay but must not start a stopped watch.
  c->SignalerActivite(auClavier, 0, 0, true);
  EXPECT_FALSE(c->EstActif());
  c->Demarrer(nullptr);
  EXPECT_TRUE(c->EstActif());
  // The delay is in seconds and the timer in milliseconds, while the lock date is in days, hence
  // the division by 86400.
  EXPECT_EQ(c->GetIntervalleMinuterie(), 600000u);
  EXPECT_DOUBLE_EQ(c->GetDateHeureVerrouillage(), Maintenant + 600.0 / 86400.0);
  Maintenant += 0.001;
  c->SignalerActivite(auClavier, 0, 0, false);
  EXPECT_DOUBLE_EQ(c->GetDateHeureVerrouillage(), Maintenant + 600.0 / 86400.0);
  // Mouse moves: only while active and at another position.
  Maintenant += 0.001;
  c->SignalerActivite(auDeplacementSouris, 10, 20, true);
  TDateTime LApresDeplacement = c->GetDateHeureVerrouillage();
  EXPECT_DOUBLE_EQ(LApresDeplacement, Maintenant + 600.0 / 86400.0);
  Maintenant += 0.001;
  // Two moves that must not count: the same position while active, then a new position while
  // inactive. The clock has advanced, so a restart would show in the date.
  c->SignalerActivite(auDeplacementSouris, 10, 20, true);
  c->SignalerActivite(auDeplacementSouris, 11, 20, false);
  EXPECT_DOUBLE_EQ(c->GetDateHeureVerrouillage(), LApresDeplacement);
  c->SignalerActivite(auMoletteSouris, 0, 0, true);
  EXPECT_DOUBLE_EQ(c->GetDateHeureVerrouillage(), Maintenant + 600.0 / 86400.0);
  // The delay passes: reported once, then the watch is off until started again.
  c->SurMinuterie();
  // The event is fired by hand, well before the ten minutes are up on the test's clock, so the
  // event alone ends the delay.
  EXPECT_EQ(c->Ecoules, 1);
  EXPECT_FALSE(c->EstActif());
  // A delay of 0 keeps the watch off.
  c->SetDelai(0);
  c->Demarrer(nullptr);
  EXPECT_FALSE(c->EstActif());
  // Courant still gives this controller although its watch is off.
  EXPECT_EQ(TControleurActiviteUtilisateur::Courant(), c.Get());
}

}  // namespace
