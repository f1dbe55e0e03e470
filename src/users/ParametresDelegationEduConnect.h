// EduConnect delegation: an outside identity service reached as a CAS server
// run by the maker's EduConnect hub. The parameter set holds an inner CAS
// parameter set preset for that hub (when the factory can make one: never in
// the console), the pilot flag and the declared service addresses. On the
// channel it carries the base's values only.
#pragma once

#include "users/ParametresDelegationCas.h"

struct IParametresDelegationAuthentificationEduConnect : IParametresDelegationAuthentification {
  ORVIK_INTERFACE(IParametresDelegationAuthentificationEduConnect, IParametresDelegationAuthentification,
                  "{D229A0DA-B3E9-442A-A519-562734D9A81A}")
  // Nil when none could be created.
  virtual TRef<IParametresDelegationAuthentificationCAS> GetParametresCas() = 0;
  virtual std::vector<String> GetUrlsServiceDeclarees() = 0;
  // Always false.
  virtual bool GetOptionReservee() = 0;
  virtual bool GetPilote() = 0;
  virtual void SetPilote(bool AValeur) = 0;
  virtual void AjouterUrlServiceDeclaree(const String& AUrl) = 0;
  virtual void SetUrlsServiceDeclarees(const std::vector<String>& AUrls) = 0;
};

// The CAS addresses of the EduConnect hub (production and pre-production).
inline constexpr char16_t CUrlCasHubEduConnectProduction[] = u"https://hub-delegation.velarin.invalid/EduConnect/cas";
inline constexpr char16_t CUrlCasHubEduConnectPreProduction[] =
    u"https://hub-delegation-preprod.velarin.invalid/EduConnect/cas";
// Whether the hub's production address is used: the common product option
// HubDelegationAuthentification.serveurProduction (true until the options layer
// installs its reader).
void DefinirLecteurHubDelegationProduction(bool (*ALecteur)());
bool HubDelegationEnProduction();

class TParametresDelegationEduConnect
    : public TImplementeParametresDelegation<TParametresDelegationAuthentification,
                                             IParametresDelegationAuthentificationEduConnect> {
 public:
  explicit TParametresDelegationEduConnect(bool AAutoLiberation);
  TParametresDelegationEduConnect(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant,
                                  IGenreEspaceAdaptateur* AGenreEspaceAdaptateur);
  ORVIK_CLASSE()

  TRef<IParametresDelegationAuthentificationCAS> GetParametresCas() override { return FParametresCas; }
  std::vector<String> GetUrlsServiceDeclarees() override { return FUrlsServiceDeclarees; }
  bool GetOptionReservee() override { return false; }
  bool GetPilote() override { return FPilote; }
  void SetPilote(bool AValeur) override { FPilote = AValeur; }
  void AjouterUrlServiceDeclaree(const String& AUrl) override { FUrlsServiceDeclarees.push_back(AUrl); }
  void SetUrlsServiceDeclarees(const std::vector<String>& AUrls) override { FUrlsServiceDeclarees = AUrls; }

  void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) override;
  bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion) override;
  void Initialiser(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  static void DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);

 private:
  void CreerParametresCas();

  TRef<IParametresDelegationAuthentificationCAS> FParametresCas;
  bool FPilote = false;
  std::vector<String> FUrlsServiceDeclarees;
};

class TInstanciateurParametresDelegationEduConnect : public TInstanciateurParametresDelegation {
 public:
  using TInstanciateurParametresDelegation::TInstanciateurParametresDelegation;
  // The name as given, even empty.
  TRef<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, const String& ANom,
                                                         const TGUID& AIdSourceIdentifiant) override;
};

// --- The server's form

struct IParametresASDelegationEduConnect : IParametresASDelegation {
  ORVIK_INTERFACE(IParametresASDelegationEduConnect, IParametresASDelegation, "{3DADEC89-06EA-4DCE-B779-86391464655F}")
  virtual std::vector<String> GetTextesAS() = 0;
};
struct IDelegationEduConnectAS : IDelegationAuthentificationAS {
  ORVIK_INTERFACE(IDelegationEduConnectAS, IDelegationAuthentificationAS, "{E325E2C3-D260-4F5A-8E70-3CBF111F62C2}")
};

class TParametresASDelegationEduConnect
    : public TImplementeParametresAS<TParametresASDelegationAuthentification, IParametresASDelegationEduConnect> {
 public:
  explicit TParametresASDelegationEduConnect(bool AAutoLiberation = false) : TImplementeParametresAS(AAutoLiberation) {}
  ORVIK_CLASSE()
  std::vector<String> GetTextesAS() override { return FTextesAS; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

 private:
  std::vector<String> FTextesAS;
};

class TDelegationEduConnectAS : public TImplementeDelegationAS<TDelegationAuthentificationAS, IDelegationEduConnectAS> {
 public:
  explicit TDelegationEduConnectAS(bool AAutoLiberation = false) : TImplementeDelegationAS(AAutoLiberation) {}
  ORVIK_CLASSE()
};
