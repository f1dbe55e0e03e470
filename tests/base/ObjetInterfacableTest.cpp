#include "base/ObjetInterfacable.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "CrochetTemporaire.h"
#include "base/Exceptions.h"

namespace {

struct IFoo : IInterface {
  ORVIK_INTERFACE(IFoo, IInterface, "{11111111-0000-0000-0000-000000000001}")
  virtual int Valeur() = 0;
};
struct IFooDerive : IFoo {
  ORVIK_INTERFACE(IFooDerive, IFoo, "{11111111-0000-0000-0000-000000000002}")
};
struct IHote : IInterface {
  ORVIK_INTERFACE(IHote, IInterface, "{11111111-0000-0000-0000-000000000003}")
};

int GDetruits = 0;

class TFoo : public TImplemente<TObjetInterfacable, IFooDerive> {
 public:
  using TImplemente::TImplemente;
  int Valeur() override { return 7; }
  ~TFoo() override { ++GDetruits; }
};

// A raw pointer becomes counted only where the code says so: TRef<I>(p) shares,
// TRef<I>::Attacher(p) adopts, NouveauRef<T>(…) creates; never by conversion.
static_assert(!std::is_convertible_v<IFoo*, TRef<IFoo>>);
static_assert(!std::is_convertible_v<TFoo*, TRef<IFoo>>);
static_assert(!std::is_convertible_v<IFooDerive*, TRef<IFoo>>);
static_assert(std::is_constructible_v<TRef<IFoo>, IFoo*>);
static_assert(std::is_convertible_v<TRef<IFooDerive>, TRef<IFoo>>);
static_assert(std::is_convertible_v<std::nullptr_t, TRef<IFoo>>);

class THote : public TImplemente<TObjetInterfacableExtensible, IHote> {
 public:
  using TImplemente::TImplemente;
};

class TDetruitDeuxFois : public TObjetInterfacable {
 public:
  using TObjetInterfacable::TObjetInterfacable;
  String Message;
  ~TDetruitDeuxFois() override {
    try {
      Free();
    } catch (const Exception& e) {
      GMessageDouble = e.Message();
    }
  }
  static inline String GMessageDouble;
};

class ObjetInterfacable : public ::testing::Test {
 protected:
  void SetUp() override { GDetruits = 0; }
};

TEST_F(ObjetInterfacable, SelfFreeingObjectDiesWithItsLastReference) {
  {
    TRef<IFoo> r = NouveauRef<TFoo>(true);
    EXPECT_EQ(r->Valeur(), 7);
    TRef<IFoo> copie = r;  // NOLINT(performance-unnecessary-copy-initialization): the count of a copy is what is tested
    EXPECT_EQ(GDetruits, 0);
  }
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacable, OwnedObjectSurvivesAndLibererWaitsForTheLastRelease) {
  TFoo* o = Nouveau<TFoo>(false);
  { TRef<IFoo> r(o); }
  EXPECT_EQ(GDetruits, 0);
  EXPECT_EQ(o->CompteurReferences(), 0);
  TRef<IFoo> a(o), b(o);
  o->Liberer();
  EXPECT_EQ(GDetruits, 0);
  a = nullptr;
  EXPECT_EQ(GDetruits, 0);
  b = nullptr;
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacable, QueriesAnswerTheTableAndItsAncestors) {
  TRef<IFooDerive> r = NouveauRef<TFoo>(true);
  EXPECT_TRUE(Supports<IFoo>(r));
  EXPECT_TRUE(Supports<IAvecConteneur>(r));
  TRef<IInterface> i1 = Supports<IInterface>(r), i2 = Supports<IInterface>(Supports<IFoo>(r));
  EXPECT_EQ(i1, i2);  // one identity
  EXPECT_FALSE(Supports<IHote>(r));
  EXPECT_THROW(Comme<IHote>(r), EIntfCastError);
}

TEST_F(ObjetInterfacable, FreeWhileReferencedIsRefusedWithTheClassName) {
  TFoo* o = Nouveau<TFoo>(false);
  TRef<IFoo> r(o);
  try {
    o->Free();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Erreur interne : tentative de destruction d'un objet de classe TFoo référencé comme interface.");
  }
  EXPECT_EQ(GDetruits, 0);
  r = nullptr;
  o->Free();
  EXPECT_EQ(GDetruits, 1);
}

TEST_F(ObjetInterfacable, SecondDestructionIsRefusedWithTheClassName) {
  TDetruitDeuxFois::GMessageDouble.clear();
  Nouveau<TDetruitDeuxFois>(false)->Free();
  EXPECT_EQ(TDetruitDeuxFois::GMessageDouble,
            u"Erreur interne : double destruction d'un objet de classe TDetruitDeuxFois.");
}

TEST_F(ObjetInterfacable, CountsMoveToTheContainer) {
  TFoo* hote = Nouveau<TFoo>(false);
  TFoo* o = Nouveau<TFoo>(true);
  TRef<IFoo> r1(o), r2(o), r3(o);
  EXPECT_TRUE(o->SetConteneur(hote->AsIInterface(), false));
  EXPECT_EQ(hote->CompteurReferences(), 3);
  EXPECT_EQ(o->CompteurReferences(), 0);
  TRef<IFoo> autre = NouveauRef<TFoo>(true);
  EXPECT_FALSE(o->SetConteneur(Comme<IInterface>(autre).Get(), true));  // bound once
  EXPECT_EQ(o->GetConteneur().Get(), hote->AsIInterface());
  EXPECT_EQ(hote->CompteurReferences(), 3);
  r1 = nullptr;
  r2 = nullptr;
  EXPECT_EQ(hote->CompteurReferences(), 1);
  EXPECT_EQ(GDetruits, 0);
  r3 = nullptr;  // the container's count reaches 0: the self-freeing object goes
  EXPECT_EQ(GDetruits, 1);
  hote->Free();
}

TEST_F(ObjetInterfacable, ExtensionsAnswerForTheirHostAndDieWithIt) {
  THote* hote = Nouveau<THote>(false);
  TRef<IHote> h(hote);  // extensions count on their host: it must be held while they come and go
  TFoo* e1 = Nouveau<TFoo>(true);
  TFoo* e2 = Nouveau<TFoo>(true);
  TRef<IFoo> garde2(e2);  // a refused extension is left to its holder
  EXPECT_TRUE(hote->AjouterExtension(IFoo::IID, e1));
  EXPECT_FALSE(hote->AjouterExtension(IFoo::IID, e2));   // GUID already known
  EXPECT_FALSE(hote->AjouterExtension(IHote::IID, e2));  // e2 lacks IHote
  EXPECT_EQ(e2->CompteurReferences(), 1);
  EXPECT_TRUE(hote->AjouterExtension(IFooDerive::IID, e2));
  EXPECT_EQ(hote->CompteurReferences(), 2);  // the holder's reference moved to the host
  garde2 = nullptr;
  {
    TRef<IFoo> viaHote = Supports<IFoo>(h);
    ASSERT_TRUE(viaHote);
    EXPECT_EQ(viaHote->Valeur(), 7);
    EXPECT_TRUE(Supports<IHote>(viaHote));  // delegation: the extension answers for its host
    EXPECT_EQ(Supports<IInterface>(viaHote).Get(), hote->AsIInterface());
    EXPECT_EQ(hote->CompteurReferences(), 2);
  }
  EXPECT_EQ(GDetruits, 0);
  h = nullptr;
  hote->Free();
  EXPECT_EQ(GDetruits, 2);
}

// Host and extensions all self-freeing: whichever reference goes last (the
// host's own, or one taken through an extension), each object dies exactly once
// and no extension is touched after it is gone (ASan reports a use after free).
TEST_F(ObjetInterfacable, SelfFreeingHostAndExtensionsDieOnceWhicheverReferenceGoesLast) {
  struct Cas {
    const char* Nom;
    bool DernierViaExtension;
  };
  for (const Cas& c : {Cas{"via the host", false}, Cas{"via an extension", true}}) {
    SCOPED_TRACE(c.Nom);
    GDetruits = 0;
    THote* hote = Nouveau<THote>(true);
    TRef<IHote> h(hote);
    ASSERT_TRUE(hote->AjouterExtension(IFoo::IID, Nouveau<TFoo>(true)));
    ASSERT_TRUE(hote->AjouterExtension(IFooDerive::IID, Nouveau<TFoo>(true)));
    TRef<IFoo> viaExtension = Supports<IFoo>(h);
    ASSERT_TRUE(viaExtension);
    if (c.DernierViaExtension) {
      h = nullptr;
      EXPECT_EQ(GDetruits, 0);
      viaExtension = nullptr;  // the extension drops its host's last reference
    } else {
      viaExtension = nullptr;
      EXPECT_EQ(GDetruits, 0);
      h = nullptr;
    }
    EXPECT_EQ(GDetruits, 2);
  }
}

TEST_F(ObjetInterfacable, NouveauRefHandsOutTheOwningReferenceWhateverTheConstructorChose) {
  for (bool LAutoLiberation : {true, false}) {
    GDetruits = 0;
    {
      TRef<TFoo> r = NouveauRef<TFoo>(LAutoLiberation);
      EXPECT_EQ(r->CompteurReferences(), 1);
      TRef<IFoo> i = r;  // converts to any interface the class implements
      EXPECT_EQ(i->Valeur(), 7);
    }
    EXPECT_EQ(GDetruits, 1) << "made self-freeing: " << LAutoLiberation;
  }
}

// Reports of errors caught in destructors, collected by a test.
struct RapportsDestructeur {
  static inline std::vector<std::string> Recus;
  static void Noter(const char* ALieu, const String& AClasse, const String& AMessage) {
    Recus.push_back(std::string(ALieu) + "|" + ChaineVersUtf8(AClasse) + "|" + ChaineVersUtf8(AMessage));
  }
  const TCrochetTemporaire FRapport{DefinirRapportErreurDestructeur, &Noter};
  RapportsDestructeur() { Recus.clear(); }
};

TEST_F(ObjetInterfacable, ScopedOwnerFreesWithTheScopeAndWaitsForReferencesLeftBehind) {
  RapportsDestructeur LRapports;
  {
    TPossede<TFoo> p = NouveauPossede<TFoo>(false);
    TPossede<TFoo> q = std::move(p);
    EXPECT_FALSE(p);  // NOLINT(bugprone-use-after-move): the moved-from owner is what is tested
    EXPECT_EQ(q->Valeur(), 7);
  }
  EXPECT_EQ(GDetruits, 1);
  // Freed while a reference remains: the refusal is reported, nothing raises,
  // and the object goes with that reference.
  TRef<IFoo> reste;
  {
    TPossede<TFoo> p = NouveauPossede<TFoo>(false);
    reste = TRef<IFoo>(p.Get());
  }
  EXPECT_EQ(GDetruits, 1);
  ASSERT_EQ(LRapports.Recus.size(), 1u);
  EXPECT_EQ(LRapports.Recus[0],
            "TPossede|Exception|Erreur interne : tentative de destruction d'un objet de classe TFoo "
            "référencé comme interface.");
  reste = nullptr;
  EXPECT_EQ(GDetruits, 2);
}

TEST_F(ObjetInterfacable, SharedOwnerLetsGoAndTheLastReleaseFrees) {
  RapportsDestructeur LRapports;
  { TPossedePartage<TFoo> p = NouveauPossedePartage<TFoo>(false); }
  EXPECT_EQ(GDetruits, 1);
  // Others still count the object when its owner goes: no error, and the
  // object goes with their last reference.
  TRef<IFoo> reste;
  {
    TPossedePartage<TFoo> p = NouveauPossedePartage<TFoo>(false);
    reste = TRef<IFoo>(p.Get());
    TPossedePartage<TFoo> q = std::move(p);
    q.Reset();
    EXPECT_EQ(GDetruits, 1);
  }
  EXPECT_EQ(GDetruits, 1);
  reste = nullptr;
  EXPECT_EQ(GDetruits, 2);
  EXPECT_TRUE(LRapports.Recus.empty());
}

TEST_F(ObjetInterfacable, ErrorOfAReleaseThatDestroysIsReportedAndTheDestructionGoesOn) {
  struct TRefuse : TImplemente<TObjetInterfacable, IFoo> {
    TRefuse() : TImplemente(true) {}
    int Valeur() override { return 0; }
    void BeforeDestruction() override {
      TObjetInterfacable::BeforeDestruction();
      throw EInvalidOperation(u"refus");
    }
    ~TRefuse() override { ++GDetruits; }
  };
  RapportsDestructeur LRapports;
  { TRef<IFoo> r = NouveauRef<TRefuse>(); }
  EXPECT_EQ(GDetruits, 1);
  EXPECT_EQ(LRapports.Recus, std::vector<std::string>{"BeforeDestruction|EInvalidOperation|refus"});
}

TEST_F(ObjetInterfacable, ObjectReleasedDuringConstructionSurvives) {
  struct TAutoReference : TImplemente<TObjetInterfacable, IFoo> {
    TAutoReference() : TImplemente(true) { TRef<IFoo> moiMeme(this); }
    int Valeur() override { return 1; }
  };
  TRef<IFoo> r = NouveauRef<TAutoReference>();
  EXPECT_EQ(r->Valeur(), 1);
}

}  // namespace
