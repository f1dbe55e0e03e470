#include "base/DictionnaireExtensions.h"

#include <gtest/gtest.h>

#include <thread>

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
