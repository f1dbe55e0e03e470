// The process's HTTP sessions: the entry point every HTTP request of the
// program takes its session from, and the operations on the HTTP client
// configuration (IConfigClientsHttp) that the configuration form and the
// other callers use.
//
// Model. The instance registered at start-up owns the configuration keeper
// (ThreadConfigClientsHttp.h) for the life of the process and keeps its own
// copy of the configuration, compared with the keeper's by revision. It hands
// out three sessions (without old TLS versions, with them, and as the
// configuration says), made on first demand and reconfigured, never replaced,
// when the configuration changes; subscribers then hear of it. While a request
// runs on one of its sessions the copy is not refreshed, so a running request
// never sees its session change; the next request started when none runs
// refreshes it. A server whose proxy comes from an automatic-configuration
// script is looked up through the keeper (AutoProxy.h), waiting through the
// request's own wait. A proxy asking for credentials gets the stored ones, else
// DemanderInfoAuthProxy (a dialog in the graphic descendant; nobody here) is
// asked and what it gives is stored, enciphered.
//
// Threads. An instance is used by one thread. A thread that sends requests of
// its own takes CreerPourAutreThread: another instance on the same keeper.
//
//   TRef<ISessionsClientsHttp> LSessions = TSessionsClientsHttp::Creer(LInfo, LDossiers, false);
//   TClientHttp LClient(LSessions->GetSession(), u"h.example", 443);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ClientHttp.h"
#include "ThreadConfigClientsHttp.h"

struct IInformationApplication;
struct IDossierSpecial;
class TSessionsClientsHttp;

struct IAbonneChangementConfigClientsHttp : IInterface {
  ORVIK_INTERFACE(IAbonneChangementConfigClientsHttp, IInterface, "{C740EB52-E3F2-4582-A9ED-19E341617AA7}")
  // The sessions took a new configuration.
  virtual void SurChangementConfig() = 0;
};

// The operations on the configuration. A change answers true when the caller's view moved: the change
// was made, or it was refused because the copy was older than the keeper's, and the copy was refreshed.
struct IConfigClientsHttp : IInterface {
  ORVIK_INTERFACE(IConfigClientsHttp, IInterface, "{7DC48AC8-F37E-4533-8D3D-9B9BC282A250}")
  virtual bool GetUtiliserVersionsTLSDuSysteme() = 0;
  virtual bool GetSansSupportTls1_3() = 0;
  virtual bool GetAnciennesVersionsTLS() = 0;
  virtual bool SetAnciennesVersionsTLS(bool AValeur) = 0;
  virtual TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() = 0;
  virtual bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) = 0;
  virtual String GetProxyHttpSysteme() = 0;
  virtual String GetProxyHttpsSysteme() = 0;
  virtual TStringDynArray GetTabExceptionsProxiesSysteme() = 0;
  virtual String GetProxyHttpOrvik() = 0;
  virtual bool SetProxyHttpOrvik(StringView AProxy) = 0;
  virtual String GetProxyHttpsOrvik() = 0;
  virtual bool SetProxyHttpsOrvik(StringView AProxy) = 0;
  virtual TStringDynArray GetTabExceptionsProxiesOrvik() = 0;
  virtual bool SetTabExceptionsProxiesOrvik(const TStringDynArray& ATab) = 0;
  virtual String GetUrlConfigProxies() = 0;
  virtual bool SetUrlConfigProxies(StringView AUrl) = 0;
  virtual TStringDynArray GetTabProxiesConnus() = 0;
  virtual TStringDynArray GetTabExceptionsProxiesConnues() = 0;
  virtual TStringDynArray GetTabUrlConfigProxiesConnues() = 0;
  virtual TStringDynArray GetTabUrlTestPlusBuiltIn() = 0;
  virtual bool AjouterProxyConnu(StringView AProxy) = 0;
  virtual bool RenommerProxyConnu(StringView AAvant, StringView AApres) = 0;
  virtual bool ProxyConnuModifiable(StringView AProxy) = 0;
  virtual void SupprimerTabProxiesConnus(const TStringDynArray& ATab) = 0;
  virtual bool AjouterExceptionProxiesConnue(StringView AException) = 0;
  virtual bool RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres) = 0;
  virtual bool ExceptionProxiesConnueModifiable(StringView AException) = 0;
  virtual void SupprimerTabExceptionsProxiesConnues(const TStringDynArray& ATab) = 0;
  virtual bool AjouterUrlConfigProxiesConnue(StringView AUrl) = 0;
  virtual bool RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres) = 0;
  virtual void SupprimerTabUrlConfigProxiesConnues(const TStringDynArray& ATab) = 0;
  virtual bool AjouterUrlTest(StringView AUrl) = 0;
  virtual bool RenommerUrlTest(StringView AAvant, StringView AApres) = 0;
  virtual bool UrlTestModifiable(StringView AUrl) = 0;
  virtual void SupprimerTabUrlTest(const TStringDynArray& ATab) = 0;
  virtual TStringDynArray GetTabProxiesAvecInfoAuth() = 0;
  virtual void SupprimerInfoAuthDeProxies(const TStringDynArray& ATab) = 0;
  virtual bool CopierConfigOrvikVersConfigSysteme() = 0;
  virtual bool NotifierChangementConfigSystemeWin32() = 0;
  virtual TypeTabResultatsTestsConfigClientsHttp TesterProxy(StringView AProxy, IAttente* AAttente) = 0;
  virtual TypeTabResultatsTestsConfigClientsHttp TesterUrlConfigProxies(StringView AUrl, IAttente* AAttente) = 0;
  virtual TypeTabResultatsTestsConfigClientsHttp TesterConfig(IAttente* AAttente) = 0;
  virtual TypeTabPropositionsModifConfigClientsHttp RechercherAutresConfigs(IAttente* AAttente) = 0;
  virtual bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) = 0;
  virtual void VerifierChangementConfig(bool AVerifierConfigSysteme) = 0;
  virtual bool Abonner(IAbonneChangementConfigClientsHttp* AAbonne) = 0;
  virtual bool Desabonner(IAbonneChangementConfigClientsHttp* AAbonne) = 0;
};

struct ISessionsClientsHttp : IConfigClientsHttp {
  ORVIK_INTERFACE(ISessionsClientsHttp, IConfigClientsHttp, "{F830481E-3747-4FB2-AA63-615146DAA1E2}")
  // Owned by the sessions; made on first demand.
  virtual TSessionClientsHttp* GetSessionSansAnciennesVersionsTLS() = 0;
  virtual TSessionClientsHttp* GetSessionAvecAnciennesVersionsTLS() = 0;
  // The session the program's requests use (old TLS versions as configured).
  virtual TSessionClientsHttp* GetSession() = 0;
  // Sessions for another thread, on the same keeper.
  virtual TRef<ISessionsClientsHttp> CreerPourAutreThread() = 0;
};

// The user agent of every request: name, kind, version, platform, country, system, and the
// workstation's full DNS name when asked.
String ConstruireUserAgentClientsHttp(IInformationApplication* AInformation, bool AAvecNomPoste);

class TSessionsClientsHttp : public TImplemente<TObjetInterfacable, ISessionsClientsHttp> {
 public:
  // Owns a new keeper on ADossier (started here: a failure of its start raises).
  TSessionsClientsHttp(StringView ADossier, StringView AUserAgent, TReserveThreads* AReserve = nullptr);
  // On a keeper it does not own (the instances CreerPourAutreThread makes).
  explicit TSessionsClientsHttp(TThreadConfigClientsHttp* AThreadConfig);
  static TRef<TSessionsClientsHttp> CreateSurThread(TThreadConfigClientsHttp* AThreadConfig);
  // The file in the common folder "Commun", the user agent of AInformation.
  static TRef<TSessionsClientsHttp> Creer(IInformationApplication* AInformation, IDossierSpecial* ADossierSpecial,
                                          bool AAvecNomPoste);

  // Adds the browser settings search and the two discoveries (DHCP, DNS) to the keeper; returns at once.
  void RechercherParametresProxy();
  TThreadConfigClientsHttp& ThreadConfig() { return *FThreadConfig; }
  const TypeConfigClientsHttp& Config() const { return FConfig; }

  // The targets of the sessions' hooks.
  void DebuterUtilisation();
  void TerminerUtilisation();
  bool TryGetProxyServeur(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IAttente* AAttente, String& AProxy);
  bool GetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth);
  // Asks the user for the credentials of each proxy in turn, stops at the first refusal; whether any came.
  bool DemanderInfosAuthProxies(const TypeTabDemandesAuthProxy& ADemandes);

  // IConfigClientsHttp
  bool GetUtiliserVersionsTLSDuSysteme() override { return FConfig.FUtiliserVersionsTLSDuSysteme; }
  bool GetSansSupportTls1_3() override { return FConfig.FSansSupportTls1_3; }
  bool GetAnciennesVersionsTLS() override { return FConfig.FAnciennesVersionsTLS; }
  bool SetAnciennesVersionsTLS(bool AValeur) override;
  TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() override { return FConfig.FGenreConfigProxy; }
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) override;
  String GetProxyHttpSysteme() override { return FConfig.FProxyHttpSysteme; }
  String GetProxyHttpsSysteme() override { return FConfig.FProxyHttpsSysteme; }
  TStringDynArray GetTabExceptionsProxiesSysteme() override { return FConfig.FTabExceptionsProxiesSysteme; }
  String GetProxyHttpOrvik() override { return FConfig.FProxyHttpOrvik; }
  bool SetProxyHttpOrvik(StringView AProxy) override;
  String GetProxyHttpsOrvik() override { return FConfig.FProxyHttpsOrvik; }
  bool SetProxyHttpsOrvik(StringView AProxy) override;
  TStringDynArray GetTabExceptionsProxiesOrvik() override { return FConfig.FTabExceptionsProxiesOrvik; }
  bool SetTabExceptionsProxiesOrvik(const TStringDynArray& ATab) override;
  String GetUrlConfigProxies() override { return FConfig.FUrlConfigProxies; }
  bool SetUrlConfigProxies(StringView AUrl) override;
  TStringDynArray GetTabProxiesConnus() override { return FConfig.FTabProxiesConnus; }
  TStringDynArray GetTabExceptionsProxiesConnues() override { return FConfig.FTabExceptionsProxiesConnues; }
  TStringDynArray GetTabUrlConfigProxiesConnues() override { return FConfig.FTabUrlConfigProxiesConnues; }
  TStringDynArray GetTabUrlTestPlusBuiltIn() override { return FConfig.GetTabUrlTestPlusBuiltIn(); }
  bool AjouterProxyConnu(StringView AProxy) override;
  bool RenommerProxyConnu(StringView AAvant, StringView AApres) override;
  bool ProxyConnuModifiable(StringView AProxy) override { return FConfig.ProxyConnuModifiable(AProxy); }
  void SupprimerTabProxiesConnus(const TStringDynArray& ATab) override;
  bool AjouterExceptionProxiesConnue(StringView AException) override;
  bool RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres) override;
  bool ExceptionProxiesConnueModifiable(StringView AException) override {
    return FConfig.ExceptionProxiesConnueModifiable(AException);
  }
  void SupprimerTabExceptionsProxiesConnues(const TStringDynArray& ATab) override;
  bool AjouterUrlConfigProxiesConnue(StringView AUrl) override;
  bool RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres) override;
  void SupprimerTabUrlConfigProxiesConnues(const TStringDynArray& ATab) override;
  bool AjouterUrlTest(StringView AUrl) override;
  bool RenommerUrlTest(StringView AAvant, StringView AApres) override;
  bool UrlTestModifiable(StringView AUrl) override { return FConfig.UrlTestModifiable(AUrl); }
  void SupprimerTabUrlTest(const TStringDynArray& ATab) override;
  TStringDynArray GetTabProxiesAvecInfoAuth() override { return FThreadConfig->GetTabProxiesAvecInfoAuth(); }
  void SupprimerInfoAuthDeProxies(const TStringDynArray& ATab) override {
    FThreadConfig->SupprimerInfoAuthDeProxies(ATab);
  }
  bool CopierConfigOrvikVersConfigSysteme() override;
  bool NotifierChangementConfigSystemeWin32() override;
  TypeTabResultatsTestsConfigClientsHttp TesterProxy(StringView AProxy, IAttente* AAttente) override;
  TypeTabResultatsTestsConfigClientsHttp TesterUrlConfigProxies(StringView AUrl, IAttente* AAttente) override;
  TypeTabResultatsTestsConfigClientsHttp TesterConfig(IAttente* AAttente) override;
  TypeTabPropositionsModifConfigClientsHttp RechercherAutresConfigs(IAttente* AAttente) override;
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) override;
  void VerifierChangementConfig(bool AVerifierConfigSysteme) override;
  bool Abonner(IAbonneChangementConfigClientsHttp* AAbonne) override;
  bool Desabonner(IAbonneChangementConfigClientsHttp* AAbonne) override;

  // ISessionsClientsHttp
  TSessionClientsHttp* GetSessionSansAnciennesVersionsTLS() override { return Session(0, false); }
  TSessionClientsHttp* GetSessionAvecAnciennesVersionsTLS() override { return Session(1, true); }
  TSessionClientsHttp* GetSession() override { return Session(2, FConfig.FAnciennesVersionsTLS); }
  TRef<ISessionsClientsHttp> CreerPourAutreThread() override;

 protected:
  ~TSessionsClientsHttp() override;
  // Someone gives the credentials of a proxy (a dialog in the graphic application); none here.
  virtual bool DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth);

 private:
  // A thread's operation on FConfig; the sessions follow when it moved.
  template <class F>
  bool Appliquer(F&& AOperation) {
    const bool r = AOperation(FConfig);
    if (r) AppliquerConfig();
    return r;
  }
  void AppliquerConfig();
  TSessionClientsHttp* Session(size_t AIndice, bool AAnciennesVersionsTLS);
  TypeTabResultatsTestsConfigClientsHttp ExecuterTestConfig(const TypeConfigClientsHttp& AConfig, IAttente* AAttente);
  TypeConfigClientsHttp ConfigDeTest() const;

  std::unique_ptr<TThreadConfigClientsHttp> FThreadPossede;
  TThreadConfigClientsHttp* FThreadConfig;
  TypeConfigClientsHttp FConfig;
  int32_t FCompteurUtilisation = 0;
  std::vector<TRef<IAbonneChangementConfigClientsHttp>> FAbonnes;
  std::unique_ptr<TSessionClientsHttp> FSessions[3];
};
