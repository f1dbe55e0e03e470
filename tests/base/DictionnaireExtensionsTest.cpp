#include "base/DictionnaireExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct IService : IInterface {
  ORVIK_INTERFACE(IService, IInterface, "{22222222-0000-0000-0000-000000000001}")
  virtual int Numero() = 0;
};
struct IAutre : IInterface {
  ORVIK_INTERFACE(IAutre, IInterface, "{22222222-0000-0000-0000-000000000002}")
};
constexpr TGUID G1 = "{22222222-0000-0000-0000-0000000000A1}"_guid;
constexpr TGUID G2 = "{22222222-0000-0000-0000-0000000000A2}"_guid;

int GVivants = 0;
class TService : public TImplemente<TObjetInterfacable, IService, IAutre> {
 public:
  TService() : TImplemente(true) { ++GVivants; }
  ~TService() override { --GVivants; }
  int Numero() override { return 3; }
};

TEST(DictionnaireExtensions, RemovingOneGuidRemovesAllOfTheSameReference) {
  TDictionnaireExtensions d;
  TRef<IService> s = NouveauRef<TService>();
  d.AjouterExtensions({G1, G2}, s.Get());
  EXPECT_TRUE(d.Connait(G2));
  d.SupprimerExtension(G1);
  EXPECT_FALSE(d.Connait(G2));
  EXPECT_TRUE(d.EstVide());
}

TEST(DictionnaireExtensions, DifferentInterfacePointersAreDifferentValues) {
  TDictionnaireExtensions d;
  TRef<IService> rs = NouveauRef<TService>();
  TRef<IAutre> ra = Supports<IAutre>(rs);
  d.AjouterExtension(IService::IID, rs.Get());
  d.AjouterExtension(IAutre::IID, ra.Get());
  d.SupprimerExtension(IService::IID);
  EXPECT_TRUE(d.Connait(IAutre::IID));
}

TEST(DictionnaireExtensions, LookUpsAndTheirFailures) {
  TDictionnaireExtensions d;
  TRef<IService> s = NouveauRef<TService>();
  d.AjouterExtension(G1, s.Get());  // registered under a GUID it does not implement
  d.AjouterExtension(IService::IID, s.Get());
  d.AjouterExtension(G2, nullptr);  // ignored
  EXPECT_FALSE(d.Connait(G2));
  TRef<IInterface> trouve(s.Get());
  EXPECT_FALSE(d.TryGetNonType(G1, trouve));
  EXPECT_FALSE(trouve);
  try {
    d.GetNonType(G1);
    FAIL();
  } catch (const EExtensionNonSupportee_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Extension non recensée {22222222-0000-0000-0000-0000000000A1}");
    EXPECT_EQ(e.ClassName(), u"EExtensionNonSupportee_GraveNePasIgnorer");
  }
  EXPECT_EQ(d.GetExtension<IService>()->Numero(), 3);
  EXPECT_THROW(d.AjouterExtension(IService::IID, s.Get()), EListError);
}

// The first three entries lie in the dictionary itself, the others in its table: every operation sees both.
TEST(DictionnaireExtensions, EntriesInTheDictionaryAndInItsTable) {
  TDictionnaireExtensions d;
  std::vector<TRef<IService>> s;
  std::vector<TGUID> g;
  for (uint32_t i = 0; i < 7; ++i) {
    s.push_back(NouveauRef<TService>());
    g.push_back(TGUID{0x33333333, 0, 0, {0, 0, 0, 0, 0, 0, 0, uint8_t(i)}});
  }
  // One service under a GUID of each part, the others under one GUID each.
  for (size_t i = 0; i < 6; ++i) d.AjouterExtension(g[i], s[i == 4 ? 1 : i].Get());
  EXPECT_THROW(d.AjouterExtension(g[5], s[6].Get()), EListError);
  EXPECT_THROW(d.AjouterExtension(g[0], s[6].Get()), EListError);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(d.Connait(g[i])) << i;
  d.SupprimerExtension(g[4]);  // and under g[1]
  EXPECT_FALSE(d.Connait(g[1]));
  EXPECT_FALSE(d.Connait(g[4]));
  for (size_t i : {0, 2, 3, 5}) EXPECT_TRUE(d.Connait(g[i])) << i;
  d.AjouterExtension(g[6], s[6].Get());  // in the room left in the dictionary itself
  d.AjouterExtension(IService::IID, s[3].Get());
  EXPECT_TRUE(d.Connait(g[6]));
  EXPECT_EQ(d.GetExtension<IService>().Get(), s[3].Get());
  const int LVivants = GVivants;
  s.clear();
  EXPECT_EQ(GVivants, LVivants - 2);  // s[1] and s[4]; the dictionary holds the others
  d.Vider();
  EXPECT_TRUE(d.EstVide());
  EXPECT_EQ(GVivants, LVivants - 7);
}

// An entry without a count (for an extension that is part of the dictionary's owner) counts nothing, whether it lies in
// the dictionary itself or in its table, and its removal releases nothing; a look-up still gives a counted reference.
TEST(DictionnaireExtensions, EntriesWithoutACount) {
  struct TCas {
    const char* Nom;
    uint32_t Avant;  // entries added first: from three on, the next one goes to the table
    bool Vider;
  };
  const TCas cas[] = {{"dans le dictionnaire, retirée", 0, false},
                      {"dans le dictionnaire, vidée", 0, true},
                      {"dans la table, retirée", 3, false},
                      {"dans la table, vidée", 3, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TRef<TService> s = NouveauRef<TService>();
    IService* const LService = s.Get();
    TDictionnaireExtensions d;
    std::vector<TRef<IService>> autres;
    for (uint32_t i = 0; i < c.Avant; ++i) {
      autres.push_back(NouveauRef<TService>());
      d.AjouterExtension(TGUID{0x44444444, 0, 0, {0, 0, 0, 0, 0, 0, 0, uint8_t(i)}}, autres.back().Get());
    }
    const int32_t n = s->CompteurReferences();
    d.AjouterExtensionSansCompte(IService::IID, LService);
    EXPECT_EQ(s->CompteurReferences(), n);
    EXPECT_THROW(d.AjouterExtensionSansCompte(IService::IID, LService), EListError);
    {
      TRef<IService> trouve = d.GetExtension<IService>();
      EXPECT_EQ(trouve.Get(), LService);
      EXPECT_EQ(s->CompteurReferences(), n + 1);
    }
    if (c.Vider)
      d.Vider();
    else
      d.SupprimerExtension(IService::IID);
    EXPECT_FALSE(d.Connait(IService::IID));
    EXPECT_EQ(s->CompteurReferences(), n);
    EXPECT_EQ(d.EstVide(), c.Vider || c.Avant == 0);
  }
}

// Emptying releases the counted extensions once their entries are gone (a release may look at the dictionary),
// those of the table first, then the others the last added first; those without a count are not released. The
// dictionary's destruction releases them in the same order, each once.
TEST(DictionnaireExtensions, EmptyingReleasesTheCountedOnesOnceTheirEntriesAreGone) {
  struct TCas {
    const char* Nom;
    std::vector<bool> Comptes;   // each entry in order of addition: counted or not (from the fourth on, in the table)
    std::vector<int> Relachees;  // the counted ones released, in order
  };
  const TCas cas[] = {{"une comptée", {true}, {0}},
                      {"trois comptées", {true, true, true}, {2, 1, 0}},
                      {"sans compte au milieu", {true, false, true}, {2, 0}},
                      {"aucune comptée", {false, false}, {}},
                      {"une dans la table", {true, true, false, true}, {3, 1, 0}}};
  for (const auto& [c, LDetruire] : [&] {
         std::vector<std::pair<TCas, bool>> v;
         for (const auto& c : cas) v.insert(v.end(), {{c, false}, {c, true}});
         return v;
       }()) {
    SCOPED_TRACE(std::string(c.Nom) + (LDetruire ? ", détruit" : ", vidé"));
    auto LDictionnaire = std::make_unique<TDictionnaireExtensions>();
    TDictionnaireExtensions& d = *LDictionnaire;
    std::vector<int> relachees;
    class TVue : public TImplemente<TObjetInterfacable, IService> {
     public:
      // ADictionnaire: the dictionary to look at when released (nil: none, it is being destroyed).
      TVue(int ANumero, const TGUID& AGuid, TDictionnaireExtensions* ADictionnaire, std::vector<int>& ARelachees)
          : TImplemente(true), FNumero(ANumero), FGuid(AGuid), FDictionnaire(ADictionnaire), FRelachees(ARelachees) {}
      ~TVue() override {
        if (FDictionnaire) {
          EXPECT_FALSE(FDictionnaire->Connait(FGuid)) << FNumero;
        }
        FRelachees.push_back(FNumero);
      }
      int Numero() override { return FNumero; }

     private:
      int FNumero;
      TGUID FGuid;
      TDictionnaireExtensions* FDictionnaire;
      std::vector<int>& FRelachees;
    };
    std::vector<TRef<IService>> sansCompte;  // kept by the test
    for (int i = 0; i < int(c.Comptes.size()); ++i) {
      const TGUID g{0x55555555, 0, 0, {0, 0, 0, 0, 0, 0, 0, uint8_t(i)}};
      TRef<IService> v = NouveauRef<TVue>(i, g, LDetruire ? nullptr : &d, relachees);
      if (c.Comptes[size_t(i)])
        d.AjouterExtension(g, v.Get());
      else
        d.AjouterExtensionSansCompte(g, v.Get());
      if (!c.Comptes[size_t(i)]) sansCompte.push_back(v);
    }
    EXPECT_TRUE(relachees.empty());
    if (LDetruire) {
      LDictionnaire.reset();
    } else {
      d.Vider();
      EXPECT_TRUE(d.EstVide());
    }
    EXPECT_EQ(relachees, c.Relachees);
    sansCompte.clear();
    EXPECT_EQ(relachees.size(), c.Comptes.size());
  }
}

TEST(DictionnaireExtensions, ProcessWideDictionaryBelongsToOneThread) {
  {
    TRef<IService> s = NouveauRef<TService>();
    TSingletonDictionnaireExtensions::AjouterExtension(IService::IID, s.Get());
  }
  EXPECT_EQ(GetExtension<IService>()->Numero(), 3);
  String message;
  std::thread([&] {
    try {
      TSingletonDictionnaireExtensions::Connait(IService::IID);
    } catch (const Exception& e) {
      message = e.Message();
    }
  }).join();
  EXPECT_EQ(message, u"On ne doit pas accéder aux extensions plusieurs threads.");
  EXPECT_TRUE(TSingletonDictionnaireExtensions::Connait(IService::IID));

  // Early finalisation frees the dictionary and the services it alone held.
  int vivantsAvant = GVivants;
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(GVivants, vivantsAvant - 1);
  EXPECT_TRUE(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().EstVide());
  TRef<IService> absent;
  EXPECT_FALSE(TryGetExtension(absent));
  EXPECT_THROW(GetExtension<IService>(), EExtensionNonSupportee_GraveNePasIgnorer);
}

}  // namespace
