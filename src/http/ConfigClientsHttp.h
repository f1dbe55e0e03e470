// The HTTP client configuration as one value record: the TLS policy, which
// proxy configuration applies (the operating system's, our own, an automatic
// configuration script, or discovery), proxies and bypass lists, the known
// values offered to the user, the test addresses and the credentials given to
// proxies; its XML form in the configuration file, and the small value types
// that travel with it.
//
// Every list is kept trimmed, without empty or duplicate entries (ignoring
// case) and sorted by the user's locale ignoring case; the first spelling of a
// value is the one kept. Every effective change increments FRevision, which
// the owner of the master copy compares to refresh copies. Credentials stay
// enciphered; Dupliquer gives a copy without them.
#pragma once

#include <cstdint>
#include <vector>

#include "TypesClientHttp.h"

class TNoeudXml;

enum class TypeGenreConfigProxyClientsHttp : uint8_t { gcpConfigSysteme, gcpConfigOrvik, gcpUrlConfig, gcpWpad };
using enum TypeGenreConfigProxyClientsHttp;

String NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre);

// One entry of a proxy list; an empty protocol applies to every scheme.
struct TypeProxyHttp {
  String Protocole;
  String Adresse;
  static TypeProxyHttp Create(StringView AProtocole, StringView AAdresse) {
    return {String(AProtocole), String(AAdresse)};
  }
};
using TypeProxiesHttp = std::vector<TypeProxyHttp>;

// "p=a;b": entries joined with ";", each "protocol=address" or the address alone.
String ProxiesHttpEnTexte(const TypeProxiesHttp& AProxies);
// Cut at every run of spaces and ";"; "x=y" gives protocol x and address y.
TypeProxiesHttp ProxiesHttpDepuisTexte(StringView ATexte);
// The address of the first entry whose protocol is empty or the scheme (ignoring case); empty when none.
String AdresseProxyPourSchema(const TypeProxiesHttp& AProxies, StringView ASchema);

struct TypePropositionModifConfigClientsHttp {
  TypeGenreConfigProxyClientsHttp GenreConfigProxy = gcpConfigSysteme;
  String ProxyHttpOrvik;
  String ProxyHttpsOrvik;
  TStringDynArray TabExceptionsProxiesOrvik;
  String UrlConfigProxies;
  TypePropositionModifConfigClientsHttp Dupliquer() const { return *this; }
};
using TypeTabPropositionsModifConfigClientsHttp = std::vector<TypePropositionModifConfigClientsHttp>;

struct TypeDemandeAuthProxy {
  String Proxy;
  uint32_t SchemaRetenu = 0;
  static TypeDemandeAuthProxy Create(StringView AProxy, uint32_t ASchemaRetenu) {
    return {String(AProxy), ASchemaRetenu};
  }
  TypeDemandeAuthProxy Dupliquer() const { return *this; }
};
using TypeTabDemandesAuthProxy = std::vector<TypeDemandeAuthProxy>;
// Appends to ACible each request of ASource whose proxy it lacks (ignoring case).
void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy& ACible, const TypeTabDemandesAuthProxy& ASource);

enum class TypeEtatTestConfigClientsHttp : uint8_t {
  etcErreurComm,
  etcAuthProxyNecessaire,
  etcErreurServeur,
  etcSucces
};
using enum TypeEtatTestConfigClientsHttp;
// "Échec", "Authentification nécessaire", "Avertissement", "Succès".
TStringDynArray LibellesEtatsTestConfigClientsHttp();

struct TypeResultatTestConfigClientsHttp {
  String UrlTest;
  TypeEtatTestConfigClientsHttp Etat = etcErreurComm;
  String InfoCompl;
  String Proxy;
  String TracesAutoProxy;
  TypeResultatTestConfigClientsHttp Dupliquer() const { return *this; }
};
using TypeTabResultatsTestsConfigClientsHttp = std::vector<TypeResultatTestConfigClientsHttp>;

// Column captions of the result fields.
inline constexpr const char16_t* CLibelleUrlTest = u"Adresse de test";
inline constexpr const char16_t* CLibelleEtat = u"Résultat";
inline constexpr const char16_t* CLibelleInfoCompl = u"Détail";
inline constexpr const char16_t* CLibelleProxy = u"Serveur proxy utilisé";

// The first result for the address (ignoring case); nil when none.
const TypeResultatTestConfigClientsHttp* ResultatDeUrl(const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                                       StringView AUrl);
// Some result is etcErreurComm or etcAuthProxyNecessaire.
bool ResultatsAvecEchecs(const TypeTabResultatsTestsConfigClientsHttp& AResultats);
// Each requirement asked for is met by a result where the server answered (etcErreurServeur or
// etcSucces) for an address beginning with "http://" or "https://" (ignoring case).
bool AccesVerifie(const TypeTabResultatsTestsConfigClientsHttp& AResultats, bool AHttp, bool AHttps);

struct TypeConfigClientsHttp {
  int32_t FRevision = 0;
  String FUserAgent;
  bool FUtiliserVersionsTLSDuSysteme = false;
  bool FSansSupportTls1_3 = false;
  bool FAnciennesVersionsTLS = false;
  TypeGenreConfigProxyClientsHttp FGenreConfigProxy = gcpConfigSysteme;
  String FProxyHttpSysteme;
  String FProxyHttpsSysteme;
  TStringDynArray FTabExceptionsProxiesSysteme;
  String FProxyHttpOrvik;
  String FProxyHttpsOrvik;
  TStringDynArray FTabExceptionsProxiesOrvik;
  String FUrlConfigProxies;
  TStringDynArray FTabProxiesConnus;
  TStringDynArray FTabExceptionsProxiesConnues;
  TStringDynArray FTabUrlConfigProxiesConnues;
  TStringDynArray FTabUrlTest;
  TStringDynArray FTabProxiesAvecInfoAuth;
  TypeTabInfoAuthHttp FTabInfoAuth;

  // Setters: trimmed, assigned and counted only when the value changes.
  void SetUserAgent(StringView AValeur);
  void SetUtiliserVersionsTLSDuSysteme(bool AValeur);
  void SetSansSupportTls1_3(bool AValeur);
  void SetAnciennesVersionsTLS(bool AValeur);
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur);
  // These four also add a new value to the known proxies.
  void SetProxyHttpSysteme(StringView AValeur);
  void SetProxyHttpsSysteme(StringView AValeur);
  void SetProxyHttpOrvik(StringView AValeur);
  void SetProxyHttpsOrvik(StringView AValeur);
  // Also adds a new value to the known script addresses.
  void SetUrlConfigProxies(StringView AValeur);
  // Replace the list and add every entry to the known bypass entries.
  void SetTabExceptionsProxiesSysteme(const TStringDynArray& AValeur);
  void SetTabExceptionsProxiesOrvik(const TStringDynArray& AValeur);
  void SetTabProxiesConnus(const TStringDynArray& AValeur);
  void SetTabExceptionsProxiesConnues(const TStringDynArray& AValeur);
  void SetTabUrlConfigProxiesConnues(const TStringDynArray& AValeur);
  void SetTabUrlTest(const TStringDynArray& AValeur);

  // Known values
  void AjouterProxyConnu(StringView AProxy);
  void AjouterExceptionProxiesConnue(StringView AException);
  void AjouterUrlConfigProxiesConnue(StringView AUrl);
  void AjouterUrlTest(StringView AUrl);
  bool ProxyConnuModifiable(StringView AProxy) const;
  void SupprimerProxyConnu(StringView AProxy);
  bool ExceptionProxiesConnueModifiable(StringView AException) const;
  void SupprimerExceptionProxiesConnue(StringView AException);
  void SupprimerUrlConfigProxiesConnue(StringView AUrl);
  bool UrlTestModifiable(StringView AUrl) const;
  void SupprimerUrlTest(StringView AUrl);
  // The built-in test address first, then FTabUrlTest.
  TStringDynArray GetTabUrlTestPlusBuiltIn() const;
  // Tests only: when not empty, the address that stands for the built-in one (a server on loopback).
  static inline String AdresseTestIntegreeEssai;
  // Sorted insertion into a given list when absent (not trimmed); counts a change.
  void InsererDansTabExceptions(StringView AException, TStringDynArray& ATabExceptions);

  // Credentials
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, uint32_t& ASchemaRetenu,
                           TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  TStringDynArray GetTabProxiesAvecInfoAuth() const { return FTabProxiesAvecInfoAuth; }
  void SupprimerInfoAuthDeProxy(StringView AProxy);

  // Derived values
  TypeInfoProxyHttp ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenreConfigProxy) const;
  TypeInfoProxyHttp ConstruireInfoProxy() const { return ConstruireInfoProxyDeGenre(FGenreConfigProxy); }
  TypeInfoCreationSessionClientsHttp ConstruireInfoCreation(bool AAnciennesVersionsTLS) const;
  void AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy);
  void AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition);
  bool TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy, String& AUrlAutoProxy) const;
  String GetProxyEffectifConfigSysteme(StringView ANomServeur, bool AHttps) const;
  void IncRevision() { ++FRevision; }
  // A deep copy without the credentials.
  TypeConfigClientsHttp Dupliquer() const;

  // The element "Version1" under the root of the configuration file.
  void LireXml(const TNoeudXml& ANoeudRacine);
  void EcrireXml(const TNoeudXml& ANoeudRacine) const;
};

// The name of the configuration file in the folder of the configuration.
inline constexpr const char16_t* CNomFichierConfigClientsHttp = u"ConfigClientsHttp.xcfg";
