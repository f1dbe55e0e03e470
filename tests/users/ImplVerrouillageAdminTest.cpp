// The console lock over the activity watch: lock changes and their
// notifications, the watch started and stopped by them, the delay menu, the
// lock button, and the deferred lock queued when the delay passes.
#include "users/ImplVerrouillageAdmin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../system/OutilsTestCrypto.h"
#include "CrochetTemporaire.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/Attente.h"
#include "base/ClasseFinalisable.h"
#include "base/DictionnaireExtensions.h"

using namespace outils_test_crypto;

namespace {

// A lock over two entities' flags.
class TVerrouillageEssai : public TCustomVerrouillageAdmin {
 public:
  using TCustomVerrouillageAdmin::TCustomVerrouillageAdmin;
  bool Entites[2] = {true, true};
  std::vector<std::pair<bool, bool>> Appels;
  bool Lever = false;

  bool EstVerrouille() override { return Entites[0] && Entites[1]; }

 protected:
  void AppliquerVerrouillage(bool AVerrou, bool ATous) override {
    Appels.emplace_back(AVerrou, ATous);
    if (Lever) throw EConvertError(u"refus"_s);
    Entites[0] = AVerrou;
    if (ATous) Entites[1] = AVerrou;
  }
  bool TousVerrouilles() override { return Entites[0] && Entites[1]; }
};

class TBoutonEssai : public TImplemente<TObjetInterfacable, IBoutonVerrouillage> {
 public:
  TBoutonEssai() : TImplemente(true) {}
  void Configurer(const TypeApparenceBoutonVerrouillage& AApparence, std::function<void(bool)> ASurEnfonce) override {
    Apparence = AApparence;
    SurEnfonce = std::move(ASurEnfonce);
  }
  void Enfoncer(bool AEnfonce) override { Enfonce = AEnfonce; }
  void AfficherMenuDelais(const std::vector<TypeElementMenuDelai>& AElements,
                          std::function<void(int32_t)> AChoix) override {
    Menu = AElements;
    ++MenusAffiches;
    Choix = std::move(AChoix);
  }
  TypeApparenceBoutonVerrouillage Apparence;
  std::function<void(bool)> SurEnfonce;
  std::function<void(int32_t)> Choix;
  bool Enfonce = false;
  int MenusAffiches = 0;
  std::vector<TypeElementMenuDelai> Menu;
};

// A blocking-wait service whose "wait in progress" the test sets.
class TAttenteEssai : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  TAttenteEssai() : TImplemente(true) {}
  void Reveiller(const void*) override {}
  void Attendre(IConditionFinDAttente*, int64_t) override {}
  bool EnAttente() override { return Attente; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  bool Attente = false;
};

struct Verrouillage : ::testing::Test {
  TDossierTemporaire Dossier;
  std::string Fichier = Dossier / "console.xcfg";
  TRef<TVerrouillageEssai> V;
  std::vector<bool> Notifications;

  void SetUp() override {
    V = NouveauRef<TVerrouillageEssai>(Persistance().Get(), nullptr);
    V->GetAbonnes().Ajouter([this](bool b) { Notifications.push_back(b); });
  }
  void TearDown() override {
    V = nullptr;
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  TRef<TPersistanceParametresApplicatif> Persistance() {
    return TPersistanceParametresApplicatif::CreateFichierVersion(Utf8VersChaine(Fichier), nullptr, u"2024.0.1.1");
  }
  IControleurActiviteUtilisateur* Veille() { return V->GetControleurActivite(); }
};

TEST_F(Verrouillage, ChangementsDeVerrouillageEtVeille) {
  // Creation unlocks everything, without a notice and with the watch off.
  EXPECT_EQ(V->Appels, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_FALSE(V->EstVerrouille());
  EXPECT_FALSE(Veille()->EstActif());
  EXPECT_EQ(Veille()->GetDelai(), 180);
  EXPECT_TRUE(Notifications.empty());

  // A server's connection locks one entity: the other stays open, so the watch runs.
  V->ChangerVerrouillage(true);
  EXPECT_EQ(V->Appels.back(), std::make_pair(true, false));
  EXPECT_TRUE(Veille()->EstActif());
  EXPECT_EQ(Notifications, std::vector<bool>{true});

  // Everything locked: the watch stops.
  V->VerrouillerTout();
  EXPECT_EQ(V->Appels.back(), std::make_pair(true, true));
  EXPECT_TRUE(V->EstVerrouille());
  EXPECT_FALSE(Veille()->EstActif());
  EXPECT_EQ(Notifications, (std::vector<bool>{true, true}));

  // SetVerrouille to the current state does nothing.
  const size_t LAppels = V->Appels.size();
  V->SetVerrouille(true);
  EXPECT_EQ(V->Appels.size(), LAppels);
  EXPECT_EQ(Notifications.size(), 2u);
  V->SetVerrouille(false);  // a login: the watch starts again
  EXPECT_EQ(V->Appels.back(), std::make_pair(false, false));
  EXPECT_TRUE(Veille()->EstActif());
  EXPECT_EQ(Notifications.back(), false);

  // The notice goes out even when applying the lock fails, and the error goes on.
  V->Lever = true;
  EXPECT_THROW(V->ChangerVerrouillage(true), EConvertError);
  EXPECT_EQ(Notifications.size(), 4u);
  EXPECT_EQ(Notifications.back(), true);

  // ActiverSurveillance starts and stops the watch on demand; a delay of 0 keeps it off.
  V->ActiverSurveillance(false);
  EXPECT_FALSE(Veille()->EstActif());
  V->ActiverSurveillance(true);
  EXPECT_TRUE(Veille()->EstActif());
  V->SetDelaiVerrouillage(0);
  EXPECT_FALSE(Veille()->EstActif());
}

TEST_F(Verrouillage, MenuDesDelais) {
  struct TCas {
    const char* Nom;
    int32_t Delai;
    int Coche;  // index of the checked item, -1: none
  };
  for (const TCas& c : {TCas{"3 min", 180, 0}, TCas{"60 min", 3600, 5}, TCas{"hors menu", 420, -1}}) {
    const auto LMenu = ElementsMenuDelais(c.Delai);
    ASSERT_EQ(LMenu.size(), 6u) << c.Nom;
    for (size_t i = 0; i < LMenu.size(); ++i) EXPECT_EQ(LMenu[i].Coche, int(i) == c.Coche) << c.Nom << " " << i;
  }
  const auto LMenu = ElementsMenuDelais(0);
  const std::vector<std::pair<int32_t, String>> LAttendu = {{180, u"3 min"},   {300, u"5 min"},   {600, u"10 min"},
                                                            {1200, u"20 min"}, {1800, u"30 min"}, {3600, u"60 min"}};
  for (size_t i = 0; i < LAttendu.size(); ++i) {
    EXPECT_EQ(LMenu[i].Secondes, LAttendu[i].first);
    EXPECT_EQ(LMenu[i].Libelle, LAttendu[i].second);
  }

  // Choosing the checked delay writes nothing.
  EXPECT_TRUE(V->GetMenuDelais()[0].Coche);
  V->SurClicMenuDelai(180);
  EXPECT_FALSE(std::filesystem::exists(Fichier));
  EXPECT_FALSE(Veille()->EstActif());
  // Another one is written, restarts the watch and is checked in the rebuilt menu.
  V->SurClicMenuDelai(600);
  EXPECT_EQ(V->GetDelaiVerrouillage(), 600);
  EXPECT_TRUE(Veille()->EstActif());
  EXPECT_TRUE(V->GetMenuDelais()[2].Coche);
  EXPECT_FALSE(V->GetMenuDelais()[0].Coche);
  EXPECT_NE(LireFichierTest(Fichier).find("<Delai>600</Delai>"), std::string::npos);
}

TEST_F(Verrouillage, BoutonDeVerrouillage) {
  TRef<TBoutonEssai> b = NouveauRef<TBoutonEssai>();
  V->AttacherBouton(b.Get());
  EXPECT_EQ(b->Apparence.Glyphe, 61475u);
  EXPECT_EQ(b->Apparence.GlypheAlterne, 61596u);
  EXPECT_EQ(b->Apparence.Groupe, 1);
  EXPECT_TRUE(b->Apparence.TousRelevesPermis);
  EXPECT_FALSE(b->Apparence.FaceDessinee);
  EXPECT_FALSE(b->Apparence.ArretTabulation);
  EXPECT_EQ(b->Apparence.BulleEnfonce,
            u"Verrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délais de verrouillage "
            u"automatique.");
  EXPECT_EQ(b->Apparence.BulleRelache,
            u"Déverrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délais de verrouillage "
            u"automatique.");
  EXPECT_TRUE(b->Enfonce) << "down while unlocked";

  b->SurEnfonce(false);
  EXPECT_EQ(b->MenusAffiches, 0) << "the left button shows no menu";
  b->SurEnfonce(true);
  ASSERT_EQ(b->MenusAffiches, 1);
  EXPECT_EQ(b->Menu.size(), 6u);
  b->Choix(1200);
  EXPECT_EQ(V->GetDelaiVerrouillage(), 1200);

  V->VerrouillerTout();
  V->MettreAJourBouton(b.Get());
  EXPECT_FALSE(b->Enfonce) << "up while locked";
  b->SurEnfonce(true);
  EXPECT_EQ(b->MenusAffiches, 1) << "no menu while locked";
}

TEST_F(Verrouillage, VerrouillageDiffereApresDelai) {
  TRef<TGestionTraitementDiffere> LGestion = NouveauRef<TGestionTraitementDiffere>();
  TRef<TAttenteEssai> LAttente = NouveauRef<TAttenteEssai>();
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionTraitementDiffere::IID,
                                                     static_cast<IGestionTraitementDiffere*>(LGestion.Get()));
  TSingletonDictionnaireExtensions::AjouterExtension(IAttente::IID, static_cast<IAttente*>(LAttente.Get()));
  bool LFenetreOuverte = true;
  const TCrochetTemporaire LFermer(
      DefinirFermerFenetresEtSaisies, [&](void*) { return std::exchange(LFenetreOuverte, false); }, nullptr);

  V->ChangerVerrouillage(true);  // one entity stays open: the watch runs
  ASSERT_TRUE(Veille()->EstActif());
  static_cast<TControleurActiviteUtilisateur*>(Veille())->SurMinuterie();
  EXPECT_FALSE(Veille()->EstActif()) << "off once the delay passed";
  EXPECT_EQ(LGestion->NombreEnAttente(false), 1u) << "queued on the idle queue";
  EXPECT_EQ(LGestion->NombreEnAttente(true), 0u);

  // A window over the main form is closed first; then a blocking wait for a server holds the lock back.
  LGestion->ExecuterFile(false);
  EXPECT_FALSE(V->EstVerrouille());
  EXPECT_FALSE(LFenetreOuverte);
  LAttente->Attente = true;
  LGestion->ExecuterFile(false);
  EXPECT_FALSE(V->EstVerrouille());
  LAttente->Attente = false;
  LGestion->ExecuterFile(false);
  EXPECT_TRUE(V->EstVerrouille());
  EXPECT_EQ(V->Appels.back(), std::make_pair(true, true));
  EXPECT_EQ(Notifications.back(), true);
  EXPECT_EQ(LGestion->NombreEnAttente(false), 0u);

  TSingletonDictionnaireExtensions::SupprimerExtension(IAttente::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionTraitementDiffere::IID);
}

}  // namespace
