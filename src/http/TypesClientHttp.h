// The value types of the HTTP client: a session's proxy settings, the
// credentials given to a proxy, and what a session is created with.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "system/ValeursChiffrees.h"

// Access types of TypeInfoProxyHttp::GenreConfig.
inline constexpr uint32_t CAccesProxyParDefaut = 0;  // the process's default proxy setting
inline constexpr uint32_t CAccesSansProxy = 1;
inline constexpr uint32_t CAccesProxyNomme = 3;

// Authentication scheme bits.
inline constexpr uint32_t CSchemaAuthBasic = 1;
inline constexpr uint32_t CSchemaAuthNtlm = 2;
inline constexpr uint32_t CSchemaAuthPassport = 4;
inline constexpr uint32_t CSchemaAuthDigest = 8;
inline constexpr uint32_t CSchemaAuthNegotiate = 16;

struct TypeInfoProxyHttp {
  uint32_t GenreConfig = CAccesProxyParDefaut;
  String ServeurProxy;    // entries separated by ";", each "host:port" optionally after "scheme="
  String PasDeProxyPour;  // bypass entries separated by ";" ("<local>": names without a dot)

  // The process's default proxy setting: first read from the environment (http_proxy,
  // https_proxy, no_proxy and their upper-case forms), then what SetConfigProxyParDefaut gave.
  static TypeInfoProxyHttp GetConfigProxyParDefaut();
  static void SetConfigProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy);

  friend bool operator==(const TypeInfoProxyHttp&, const TypeInfoProxyHttp&) = default;
};

struct TypeInfoAuthHttp {
  uint32_t Schema = 0;
  TypeLoginChiffre Identifiant;
  TypeMotDePasseChiffre MotDePasse;

  TypeInfoAuthHttp Dupliquer() const { return {Schema, Identifiant.Dupliquer(), MotDePasse.Dupliquer()}; }
  // Same scheme, same user name and same password (compared enciphered).
  bool MemesValeurs(const TypeInfoAuthHttp& AAutre) const;
};
using TypeTabInfoAuthHttp = std::vector<TypeInfoAuthHttp>;

struct TypeInfoCreationSessionClientsHttp {
  String UserAgent;
  TypeInfoProxyHttp InfoProxy;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool SansSupportTls1_3 = false;
  bool AnciennesVersionsTLS = false;
};

// The proxy a setting gives for one server: the entry for the scheme (or the entry without
// scheme) of ServeurProxy, empty for a direct connection (no proxy, or the server bypassed).
String ProxyPourServeur(const TypeInfoProxyHttp& AInfoProxy, StringView ANomServeur, bool AHttps);
