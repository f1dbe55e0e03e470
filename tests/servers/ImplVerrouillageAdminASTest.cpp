// The console's lock over the manager's entities: the active entity followed
// and forgotten when it goes, locking one entity or all of them (the servers
// and the remote-list entity), and when the activity watch runs.
#include "servers/ImplVerrouillageAdminAS.h"

#include <gtest/gtest.h>

#include "../system/OutilsTestCrypto.h"
#include "GestionServeursEssai.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/ClasseFinalisable.h"

using namespace outils_test_crypto;

namespace {

class TEntiteVerrouillage : public TEntiteAdministrable {
 public:
  TEntiteVerrouillage(IGestionTraitementDiffere* AGestion, const String& ANom)
      : TEntiteAdministrable(nullptr, AGestion, {}, {}) {
    SetNomDescriptif(ANom, {});
  }
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override {
    return std::make_unique<TCollectionAffichage>();
  }
  void Verrouiller(bool AVerrouiller) override { FVerrouille = AVerrouiller; }
  uint8_t GetGenreEntite() override { return CGenreEntiteServeurDistant; }
  bool EstAccessible() override { return true; }
  String GetMessageInaccessible() override { return {}; }
  bool Deverrouiller() override { return true; }
};

struct VerrouillageAS : ::testing::Test {
  TDossierTemporaire Dossier;
  TRef<TGestionTraitementDiffere> Differes = NouveauRef<TGestionTraitementDiffere>();
  TRef<TGestionEssai> Gestion = NouveauRef<TGestionEssai>();
  TRef<TVerrouillageAdminAS> V;
  std::vector<bool> Notifications;
  TPossedePartage<TEntiteVerrouillage> A = NouveauPossedePartage<TEntiteVerrouillage>(Differes.Get(), u"A");
  TPossedePartage<TEntiteVerrouillage> B = NouveauPossedePartage<TEntiteVerrouillage>(Differes.Get(), u"B");
  TPossedePartage<TEntiteVerrouillage> Liste = NouveauPossedePartage<TEntiteVerrouillage>(Differes.Get(), u"Liste");

  void SetUp() override {
    TRef<TPersistanceParametresApplicatif> p = TPersistanceParametresApplicatif::CreateFichierVersion(
        Utf8VersChaine(Dossier / "console.xcfg"), nullptr, u"2024.0.1.1");
    V = NouveauRef<TVerrouillageAdminAS>(Gestion.Get(), p.Get());
    V->GetAbonnes().Ajouter([this](bool b) { Notifications.push_back(b); });
  }
  void TearDown() override {
    V = nullptr;
    A.Reset();
    B.Reset();
    Liste.Reset();
    Differes->Vider();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  bool Veille() { return V->GetControleurActivite()->EstActif(); }
};

TEST_F(VerrouillageAS, SansEntiteActiveNiServeur) {
  EXPECT_EQ(Gestion->GetAbonnes().NombreAbonnes(), 1) << "the lock follows the manager";
  EXPECT_FALSE(V->EstVerrouille());
  // Locks nothing, but the subscribers hear it.
  V->SetVerrouille(true);
  EXPECT_EQ(Notifications, std::vector<bool>{true});
  EXPECT_FALSE(A->EstVerrouille());
  // No server and no list entity: all locked, so unlocking stops the watch instead of starting it.
  V->ChangerVerrouillage(false);
  EXPECT_FALSE(Veille());
  // Reached from the lock service by interface query, as the servers do.
  {
    TRef<IVerrouillageAdministrationAuthentification> s(V.Get());
    EXPECT_TRUE(Supports<IVerrouillageAdminAS>(s.Get()));
  }
  V = nullptr;
  EXPECT_EQ(Gestion->GetAbonnes().NombreAbonnes(), 0) << "and leaves it when it goes";
}

TEST_F(VerrouillageAS, ToutEtLEntiteActive) {
  Gestion->Serveurs = {A.Get(), B.Get()};
  Gestion->Entite = Liste.Get();
  Gestion->Activer(nullptr, A.Get());
  EXPECT_EQ(V->GetEntiteActive(), A.Get());
  V->VerrouillerTout();
  EXPECT_TRUE(A->EstVerrouille() && B->EstVerrouille() && Liste->EstVerrouille());
  EXPECT_TRUE(V->EstVerrouille());
  // Unlocking after a login: the active entity only; B stays locked, so the watch runs.
  V->SetVerrouille(false);
  EXPECT_FALSE(A->EstVerrouille());
  EXPECT_TRUE(B->EstVerrouille());
  EXPECT_TRUE(Veille());
  // The selection moves to B: the lock answers for B.
  Gestion->Activer(A.Get(), B.Get());
  EXPECT_TRUE(V->EstVerrouille());
  // Every server unlocked but the list entity still locked: not all locked.
  V->ChangerVerrouillage(false);
  EXPECT_FALSE(B->EstVerrouille());
  EXPECT_TRUE(Veille());
  Liste->Verrouiller(false);
  A->Verrouiller(true);
  B->Verrouiller(true);
  Liste->Verrouiller(true);
  V->ChangerVerrouillage(true);
  EXPECT_FALSE(Veille()) << "everything locked: the watch stops";
}

TEST_F(VerrouillageAS, UneEntiteQuiNEstPasActive) {
  Gestion->Serveurs = {A.Get(), B.Get()};
  Gestion->Activer(nullptr, A.Get());
  Notifications.clear();
  // B's connection opens: B locks, the subscribers hear it, the button still shows A's state.
  V->ChangerVerrouillageEntite(B.Get(), true);
  EXPECT_TRUE(B->EstVerrouille());
  EXPECT_EQ(Notifications, std::vector<bool>{true});
  EXPECT_FALSE(V->EstVerrouille());
  V->ChangerVerrouillageEntite(B.Get(), false);
  EXPECT_FALSE(B->EstVerrouille());
  EXPECT_EQ(Notifications, (std::vector<bool>{true, false}));
}

TEST_F(VerrouillageAS, LEntiteActiveQuiDisparaitEstOubliee) {
  Gestion->Serveurs = {A.Get(), B.Get()};
  Gestion->Activer(nullptr, A.Get());
  A->Verrouiller(true);
  EXPECT_TRUE(V->EstVerrouille());
  Gestion->Serveurs = {B.Get()};
  A.Reset();
  EXPECT_EQ(V->GetEntiteActive(), nullptr);
  EXPECT_FALSE(V->EstVerrouille());
  V->SetVerrouille(true);  // nothing to lock, no freed entity read
  Gestion->Activer(nullptr, B.Get());
  V->SetVerrouille(true);
  EXPECT_TRUE(B->EstVerrouille());
}

}  // namespace
