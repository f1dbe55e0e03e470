// Tests of the HTTP client configuration: one test address fetched under one
// configuration (an element test), the groups that run many of them, or many
// automatic-proxy look-ups, side by side, and the two treatments built on them:
// the test of a configuration and the search of other configurations, which
// derives from a reach matrix the configurations that would reach the test
// servers (the proposals the configuration form offers).
//
// Model. Every element runs its request as a job of the keeper's pool and
// never waits for another job: a server whose proxy comes from a script is
// looked up in the element's own job (AutoProxy.h). The groups are stepped by
// their treatment's Executer on the keeper's turns and answer true once every
// element is finished; an address or proxy that appears meanwhile in the
// configuration is tested too. Nobody is asked for credentials during a test:
// a proxy that wants some yields a request the caller may answer before it runs
// the test again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "AutoProxy.h"

// One test address under one configuration; what it found, read once it is finished (copies).
struct ITraitementTestElemConfigClientsHttp : ITraitementConfigClientsHttp {
  ORVIK_INTERFACE(ITraitementTestElemConfigClientsHttp, ITraitementConfigClientsHttp,
                  "{1458CBCE-F65D-49B6-9606-67FCF6EA3CA2}")
  virtual String GetUrlTest() = 0;
  virtual TypeResultatTestConfigClientsHttp GetResultat() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementTestElemConfigClientsHttp
    : public TImplemente<TTraitementConfigClientsHttp, ITraitementTestElemConfigClientsHttp> {
 public:
  TTraitementTestElemConfigClientsHttp(IReveilThread* AReveilThread, String AUrlTest)
      : TImplemente(AReveilThread), FUrlTest(std::move(AUrlTest)) {}
  // Starts the request at once on a copy of AConfig (without credentials).
  static TRef<TTraitementTestElemConfigClientsHttp> Creer(IReveilThread* AReveilThread,
                                                          TThreadConfigClientsHttp* AThreadConfig,
                                                          const TypeConfigClientsHttp& AConfig, StringView AUrlTest);
  void Executer(TypeConfigClientsHttp& AConfig) override;
  bool Acheve() override { return TTraitementConfigClientsHttp::Acheve(); }
  void Echouer(std::exception_ptr AEchec) override { TTraitementConfigClientsHttp::Echouer(std::move(AEchec)); }
  std::exception_ptr Echec() override { return TTraitementConfigClientsHttp::Echec(); }
  String GetUrlTest() override { return FUrlTest; }
  TypeResultatTestConfigClientsHttp GetResultat() override { return FResultat.Dupliquer(); }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

 private:
  String FUrlTest;
  // The job's, read once it has ended.
  TypeResultatTestConfigClientsHttp FResultatTravail;
  TypeTabDemandesAuthProxy FDemandesTravail;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

// The request of an element test, run on the caller's thread (the element's job): never raises but
// EAbort; a failure is the result's etcErreurComm with its message.
void ExecuterTestElemConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
                                       StringView AUrlTest, TypeResultatTestConfigClientsHttp& AResultat,
                                       TypeTabDemandesAuthProxy& ADemandes);

// The element tests of one configuration, one per test address.
class TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestsElemConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfig)
      : FThreadConfig(AThreadConfig), FConfig(AConfig.Dupliquer()) {}
  virtual ~TTraitementsTestsElemConfigClientsHttp() = default;
  bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const TStringDynArray& ATabUrlTest);
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  TypeConfigClientsHttp FConfig;
  std::vector<TRef<ITraitementTestElemConfigClientsHttp>> FTraitements;
};

// The same for a configuration that sends everything through one proxy (empty: direct access).
class TTraitementsTestProxyClientsHttp : public TTraitementsTestsElemConfigClientsHttp {
 public:
  TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfigInit,
                                   StringView AProxy);
  const String& Proxy() const { return FProxy; }

 private:
  static TypeConfigClientsHttp ConfigDuProxy(const TypeConfigClientsHttp& AConfigInit, StringView AProxy);
  String FProxy;
};

// One group per proxy.
class TTraitementsTestTabProxiesClientsHttp {
 public:
  TTraitementsTestTabProxiesClientsHttp(TThreadConfigClientsHttp* AThreadConfig,
                                        const TypeConfigClientsHttp& AConfigInit)
      : FThreadConfig(AThreadConfig), FConfigInit(AConfigInit.Dupliquer()) {}
  bool EffectuerTraitements(const TStringDynArray& ATabProxies, const TStringDynArray& ATabUrlTest,
                            TypeConfigClientsHttp& AConfig);
  TypeTabResultatsTestsConfigClientsHttp GetTabResultatsDeProxy(StringView AProxy) const;
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() const;

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  TypeConfigClientsHttp FConfigInit;
  std::vector<std::unique_ptr<TTraitementsTestProxyClientsHttp>> FTraitements;
};

// The look-ups of one script address (empty: discovery), one per test address.
class TTraitementsAutoProxyUrlConfigClientsHttp {
 public:
  TTraitementsAutoProxyUrlConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, StringView AUrlConfig)
      : FThreadConfig(AThreadConfig), FUrlConfig(AUrlConfig) {}
  bool EffectuerTraitements(TypeConfigClientsHttp& AConfig, const TStringDynArray& ATabUrlTest);
  // One proxy per test address, in their order; empty as soon as one address has no successful look-up.
  TStringDynArray GetProxiesTrouves(const TStringDynArray& ATabUrlTest) const;
  const String& UrlConfig() const { return FUrlConfig; }

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  String FUrlConfig;
  std::vector<TRef<TTraitementAutoProxy>> FTraitements;
};

// One group per script address.
class TTraitementsAutoProxyTabUrlConfigClientsHttp {
 public:
  explicit TTraitementsAutoProxyTabUrlConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig)
      : FThreadConfig(AThreadConfig) {}
  bool EffectuerTraitements(const TStringDynArray& ATabUrlConfig, const TStringDynArray& ATabUrlTest,
                            TypeConfigClientsHttp& AConfig);
  TStringDynArray GetProxiesTrouves(StringView AUrlConfig, const TStringDynArray& ATabUrlTest) const;

 private:
  TThreadConfigClientsHttp* FThreadConfig;
  std::vector<std::unique_ptr<TTraitementsAutoProxyUrlConfigClientsHttp>> FTraitements;
};

// The test of one configuration against every test address: the results, one per address, and the
// proxies that asked for credentials (copies, read once it is finished).
struct ITraitementTestConfigClientsHttp : ITraitementConfigClientsHttp {
  ORVIK_INTERFACE(ITraitementTestConfigClientsHttp, ITraitementConfigClientsHttp,
                  "{5A8777BF-6B94-48BE-B57E-3D647C8B4DE6}")
  virtual TypeTabResultatsTestsConfigClientsHttp GetTabResultats() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementTestConfigClientsHttp
    : public TImplemente<TTraitementConfigClientsHttp, ITraitementTestConfigClientsHttp> {
 public:
  TTraitementTestConfigClientsHttp(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                   const TypeConfigClientsHttp& AConfig)
      : TImplemente(AReveilThread), FTraitements(AThreadConfig, AConfig) {}
  void Executer(TypeConfigClientsHttp& AConfig) override;
  bool Acheve() override { return TTraitementConfigClientsHttp::Acheve(); }
  void Echouer(std::exception_ptr AEchec) override { TTraitementConfigClientsHttp::Echouer(std::move(AEchec)); }
  std::exception_ptr Echec() override { return TTraitementConfigClientsHttp::Echec(); }
  TypeTabResultatsTestsConfigClientsHttp GetTabResultats() override { return FTabResultats; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

 private:
  TTraitementsTestsElemConfigClientsHttp FTraitements;
  TypeTabResultatsTestsConfigClientsHttp FTabResultats;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};

// What the search derives its proposals from: C the script addresses (discovery as the empty one), U
// the test addresses, P the proxies (direct access as the empty one, first), the results of the tests
// through each proxy, and the proxies each script gives for U (empty when a look-up failed).
struct TypeDonneesRechercheConfigs {
  TStringDynArray TabUrlConfig;
  TStringDynArray TabUrlTest;
  TStringDynArray TabProxies;
  std::function<TypeTabResultatsTestsConfigClientsHttp(StringView AProxy)> ResultatsDeProxy;
  std::function<TStringDynArray(StringView AUrlConfig)> ProxiesTrouves;
};

// The proposals, in order: the machine's settings when they reach every address, the own-proxy pairs
// (HTTP proxy major, HTTPS proxy minor, direct access first), then the script addresses in their order,
// discovery last. A test address that does not decompose is left out of the matrix.
TypeTabPropositionsModifConfigClientsHttp CalculerPropositionsConfigClientsHttp(
    const TypeConfigClientsHttp& AConfig, const TypeDonneesRechercheConfigs& ADonnees);

// Tests every known proxy and script address, then proposes the configurations that reach the servers;
// the proposals and the proxies that asked for credentials (copies, read once it is finished).
struct ITraitementRechercheAutresConfigClientsHttp : ITraitementConfigClientsHttp {
  ORVIK_INTERFACE(ITraitementRechercheAutresConfigClientsHttp, ITraitementConfigClientsHttp,
                  "{4CB89181-A2C1-4B2A-A87E-E9E221CEF13F}")
  virtual TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() = 0;
  virtual TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() = 0;
};

class TTraitementRechercheAutresConfigClientsHttp
    : public TImplemente<TTraitementConfigClientsHttp, ITraitementRechercheAutresConfigClientsHttp> {
 public:
  TTraitementRechercheAutresConfigClientsHttp(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                              const TypeConfigClientsHttp& AConfigInit)
      : TImplemente(AReveilThread),
        FTraitementsAutoProxy(AThreadConfig),
        FTraitementsTest(AThreadConfig, AConfigInit) {}
  void Executer(TypeConfigClientsHttp& AConfig) override;
  bool Acheve() override { return TTraitementConfigClientsHttp::Acheve(); }
  void Echouer(std::exception_ptr AEchec) override { TTraitementConfigClientsHttp::Echouer(std::move(AEchec)); }
  std::exception_ptr Echec() override { return TTraitementConfigClientsHttp::Echec(); }
  TypeTabPropositionsModifConfigClientsHttp GetTabPropositions() override { return FTabPropositions; }
  TypeTabDemandesAuthProxy GetTabDemandesAuthProxy() override { return FTabDemandesAuthProxy; }

 private:
  TTraitementsAutoProxyTabUrlConfigClientsHttp FTraitementsAutoProxy;
  TTraitementsTestTabProxiesClientsHttp FTraitementsTest;
  TypeTabPropositionsModifConfigClientsHttp FTabPropositions;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
};
