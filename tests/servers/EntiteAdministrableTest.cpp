// The administered entity: captions, extensions and their refresh lists, the
// deferred forced refresh (deadline, repetition, dropped when the entity or
// its refresher is gone), and the before-destruction notice.
#include "servers/EntiteAdministrable.h"

#include <gtest/gtest.h>

#include "base/ClasseFinalisable.h"

namespace {

// Writes to the journal when destroyed, so that a test can place the end of the collection among
// the other steps of the entity's destruction.
class TCollectionEssai : public TCollectionAffichage {
 public:
  explicit TCollectionEssai(std::vector<String>* AJournal) : FJournal(AJournal) {}
  ~TCollectionEssai() override { FJournal->push_back(u"collection"); }

 private:
  // Borrowed: the journal must outlive the collection, since the destructor writes to it.
  std::vector<String>* FJournal;
};

// The least an entity needs to be built: a collection that leaves a trace, and constant answers
// for access and locking.
class TEntiteEssai : public TEntiteAdministrable {
 public:
  TEntiteEssai(IGestionTraitementDiffere* AGestion, std::vector<String>* AJournal)
      : TEntiteAdministrable(nullptr, AGestion, u"IconeRelais", u"IconeRelais64"), FJournal(AJournal) {}
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override {
    return std::make_unique<TCollectionEssai>(FJournal);
  }
  void Verrouiller(bool AVerrouiller) override { FVerrouille = AVerrouiller; }
  uint8_t GetGenreEntite() override { return CGenreEntiteListeServeursDistants; }
  bool EstAccessible() override { return true; }
  String GetMessageInaccessible() override { return {}; }
  bool Deverrouiller() override { return true; }
  void Nommer(const String& ANom, const String& ADescriptif) { SetNomDescriptif(ANom, ADescriptif); }

 private:
  std::vector<String>* FJournal;
};

// Leaves its name at each refresh and "~" plus its name when destroyed, so one journal shows both
// the order of refreshes and the end of ownership.
class TActualisableEssai : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  TActualisableEssai(std::vector<String>* AJournal, String ANom)
      : TImplemente(true), FJournal(AJournal), FNom(std::move(ANom)) {}
  ~TActualisableEssai() override { FJournal->push_back(u"~" + FNom); }
  void Actualiser() override { FJournal->push_back(FNom); }

 private:
  std::vector<String>* FJournal;
  String FNom;
};

// Neither reference-counted nor refreshable: it exercises the registration that takes a
// unique_ptr.
struct TExtensionSimple {
  int Valeur = 7;
};

// Reads the entity's name from inside the notice, which proves that the notice comes while the
// entity can still be used. The entity pointer is plain and must not be used after that call.
class TAbonneDestruction : public TImplemente<TObjetInterfacable, IAbonneAvantDestructionEntiteAdministrable> {
 public:
  TAbonneDestruction(std::vector<String>* AJournal, TEntiteEssai* AEntite)
      : TImplemente(true), FJournal(AJournal), FEntite(AEntite) {}
  void AvantDestruction() override {
    // The entity is still whole here.
    FJournal->push_back(u"avant:" + FEntite->GetNom());
  }

 private:
  std::vector<String>* FJournal;
  TEntiteEssai* FEntite;
};

// The journal is declared first and so destroyed last, because the entity, its collection and its
// extensions write to it as they go.
struct Entite : ::testing::Test {
  std::vector<String> Journal;
  TRef<TGestionTraitementDiffere> Gestion;
  TPossedePartage<TEntiteEssai> E;
  // The time in milliseconds that the entity reads through Horloge; tests move it forward by hand
  // instead of sleeping.
  int64_t Maintenant = 1000000;

  void SetUp() override {
    Gestion = NouveauRef<TGestionTraitementDiffere>();
    E = NouveauPossedePartage<TEntiteEssai>(Gestion.Get(), &Journal);
    E->Horloge = [this] { return Maintenant; };
  }
  // The entity goes before the queue, which it received as a plain pointer, and the early
  // finalisation comes once both are released.
  void TearDown() override {
    E.Reset();
    Gestion = nullptr;
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  // Runs the main-loop queue until nothing is ready.
  void Passer() {
    // Stops as soon as ExecuterFile returns true; the limit of ten passes keeps a treatment that
    // queues itself again from blocking the test.
    for (int i = 0; i < 10 && !Gestion->ExecuterFile(true); ++i) {
    }
  }
};

TEST_F(Entite, Libelles) {
  struct TCas {
    const char* Nom;
    String NomEntite, Descriptif, Attendu;
  };
  // The line break appears only with a description: "Relais" alone stays "Relais", while "Lycée"
  // is added after \r\n.
  for (const TCas& c : {TCas{"sans descriptif", u"Relais", u"", u"Relais"},
                        TCas{"avec descriptif", u"Relais", u"Lycée", u"Relais\r\nLycée"}}) {
    E->Nommer(c.NomEntite, c.Descriptif);
    EXPECT_EQ(E->GetLibelle(), c.Attendu) << c.Nom;
  }
  EXPECT_EQ(E->GetImage(), u"IconeRelais");
  EXPECT_EQ(E->GetImage64(), u"IconeRelais64");
  EXPECT_FALSE(E->EstConnecte());
  EXPECT_TRUE(E->EstDisponible());
  // A base constructor cannot reach an override of the derived class, so CreerCollectionAffichage
  // has to be called after the entity is built.
  EXPECT_NE(E->GetCollectionAffichage(), nullptr) << "built after construction";
}

TEST_F(Entite, ExtensionsEtListesDActualisation) {
  TRef<TActualisableEssai> p = NouveauRef<TActualisableEssai>(&Journal, u"periodique");
  // The first flag subscribes the extension to refreshes. The second limits it to
  // Actualiser(true): "periodique" is absent from Actualiser(false), whereas "toujours",
  // registered with false, answers both calls.
  E->EnregistrerExtension<TActualisableEssai>(p, true, true);
  // A type of its own, because GetExtension finds an extension by its type.
  struct TAutreActualisable : TActualisableEssai {
    using TActualisableEssai::TActualisableEssai;
  };
  TRef<TAutreActualisable> t2 = NouveauRef<TAutreActualisable>(&Journal, u"toujours");
  E->EnregistrerExtension<TAutreActualisable>(t2, true, false);
  auto LSimple = std::make_unique<TExtensionSimple>();
  // Kept before the move, as LSimple is null afterwards and the entity owns the object.
  TExtensionSimple* s = LSimple.get();
  E->EnregistrerExtension<TExtensionSimple>(std::move(LSimple));  // not counted: registered only
  EXPECT_EQ(E->GetExtension<TExtensionSimple>(), s);
  EXPECT_EQ(E->GetExtension<TActualisableEssai>(), p.Get());
  struct TAbsente {};
  EXPECT_EQ(E->GetExtension<TAbsente>(), nullptr) << "permissive look-up";

  E->GetActualisation()->Actualiser(false);
  EXPECT_TRUE(Journal.empty()) << "nothing while the refresher is off";
  E->SetActualisationActive(true);
  E->GetActualisation()->Actualiser(false);
  EXPECT_EQ(Journal, std::vector<String>{u"toujours"});
  Journal.clear();
  E->GetActualisation()->Actualiser(true);
  EXPECT_EQ(Journal, (std::vector<String>{u"periodique", u"toujours"}));
  Journal.clear();
  // The flag matches the one "toujours" was registered with; after this, even Actualiser(true) no
  // longer reaches it.
  E->DesabonnerActualisation(t2.Get(), false);
  E->GetActualisation()->Actualiser(true);
  EXPECT_EQ(Journal, std::vector<String>{u"periodique"});
}

TEST_F(Entite, ActualisationForceeRepeteeJusquALaFin) {
  E->EnregistrerExtension<TActualisableEssai>(NouveauRef<TActualisableEssai>(&Journal, u"a"), true, true);
  E->SetActualisationActive(true);
  Journal.clear();
  // The end is an absolute time on the test clock, 1000000 + 4000 = 1004000, while 400 is the
  // interval between two refreshes.
  E->ForcerActualisation(true, Maintenant + 4000, 400);
  Passer();
  EXPECT_TRUE(Journal.empty()) << "not before the first interval";
  int LNombre = 0;
  // 51 steps of 100 ms cover 5100 ms, beyond the end at 4000. 4000 / 400 gives 10 refreshes, and
  // the bounds below allow one more or one less.
  for (int ms = 0; ms <= 5000; ms += 100) {
    Maintenant += 100;
    Passer();
    LNombre = static_cast<int>(Journal.size());
  }
  EXPECT_GE(LNombre, 9);
  EXPECT_LE(LNombre, 11) << "about every 400 ms for 4 s";
  EXPECT_EQ(Gestion->NombreEnAttente(true), 0u) << "stops at the end";

  // Without a delay: at once, once.
  Journal.clear();
  E->ForcerActualisation();
  Passer();
  EXPECT_EQ(Journal, std::vector<String>{u"a"});
  // A second run of the queue shows that the call without arguments did not queue itself again.
  Passer();
  EXPECT_EQ(Journal.size(), 1u);
  // A waiting treatment is subscribed to the entity's before-destruction notice; zero here means
  // each one withdrew after its last run.
  EXPECT_EQ(E->GetAbonnesAvantDestruction().NombreAbonnes(), 0) << "run treatments leave the entity";
}

TEST_F(Entite, ActualisationForceeAbandonnee) {
  E->EnregistrerExtension<TActualisableEssai>(NouveauRef<TActualisableEssai>(&Journal, u"a"), true, false);
  Journal.clear();
  // Refresher off (server disconnected): dropped, not delayed.
  E->SetActualisationActive(false);
  E->ForcerActualisation();
  // The request is queued even though the refresher is off; that state only counts when the
  // treatment runs.
  EXPECT_EQ(Gestion->NombreEnAttente(true), 1u);
  Passer();
  EXPECT_EQ(Gestion->NombreEnAttente(true), 0u);
  EXPECT_TRUE(Journal.empty());
  EXPECT_EQ(E->GetAbonnesAvantDestruction().NombreAbonnes(), 0);

  // Entity destroyed before the treatment runs: dropped without touching it (ASan watches).
  E->SetActualisationActive(true);
  E->ForcerActualisation(true, 0, 400);
  // This subscription is how the waiting treatment learns that its entity is going away.
  EXPECT_EQ(E->GetAbonnesAvantDestruction().NombreAbonnes(), 1);
  const TRefFaible<TEntiteAdministrable> LFaible(E.Get());
  ASSERT_EQ(LFaible.Get(), E.Get());
  E.Reset();
  EXPECT_EQ(LFaible.Get(), nullptr) << "the entity's destruction made its weak references null";
  // There is no "a" between the two: the extension was destroyed without having been refreshed.
  EXPECT_EQ(Journal, (std::vector<String>{u"collection", u"~a"}));
  // Moves past the 400 ms interval, so that the abandoned treatment would be due if it still
  // acted.
  Maintenant += 1000;
  Passer();
  EXPECT_EQ(Gestion->NombreEnAttente(true), 0u);
}

TEST_F(Entite, AvisAvantDestruction) {
  E->Nommer(u"Relais", u"");
  // The temporary TRef ends with this statement, so the subscriber lives on only through the
  // reference held by the list.
  E->GetAbonnesAvantDestruction().Abonner(
      TRef<IAbonneAvantDestructionEntiteAdministrable>(NouveauRef<TAbonneDestruction>(&Journal, E.Get())).Get());
  // With both flags false the extension is owned but not refreshed; only its destruction matters
  // here.
  E->EnregistrerExtension<TActualisableEssai>(NouveauRef<TActualisableEssai>(&Journal, u"ext"), false, false);
  E.Reset();
  // Collection first, then the subscribers, then the owned extensions.
  EXPECT_EQ(Journal, (std::vector<String>{u"collection", u"avant:Relais", u"~ext"}));
}

}  // namespace
