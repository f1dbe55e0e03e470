// The search of the proxy settings the user's programs know, offered in the
// choice lists of the configuration form: the proxy variables of the user's
// environment, the desktop's proxy settings (KDE's "kioslaverc" in the user's
// configuration folder, GNOME's "org.gnome.system.proxy" settings when that
// schema is installed), and the preference file of every Firefox profile of
// the user ("~/.mozilla/firefox/<profile>/prefs.js"). Everything found goes to
// the known lists of the configuration (proxies, direct-access servers,
// automatic-configuration addresses); no active setting changes. The files are
// outside input: read only, at most CTailleMaxPreferencesNavigateur bytes each
// and CNombreMaxProfilsNavigateur profiles, and any failure only skips what
// failed.
//
// The treatment has no work of its own: it runs entirely in its Executer, on a
// turn of the keeper, and nobody waits for it.
#pragma once

#include "ThreadConfigClientsHttp.h"

inline constexpr size_t CTailleMaxPreferencesNavigateur = size_t{4} << 20;
inline constexpr size_t CNombreMaxProfilsNavigateur = 64;

// Adds to AConfig what one prefs.js text holds: the keys are looked for in their order (automatic
// configuration, HTTP host and port, direct-access list, SSL host and port) from one shared position
// that only moves forward, as the browser writes them.
void AjouterPreferencesProxyNavigateur(StringView ATexte, TypeConfigClientsHttp& AConfig);

// Adds to AConfig what the "[Proxy Settings]" group of a kioslaverc text holds: the script address,
// the HTTP and HTTPS proxies ("http://host port" or "host:port"), and the direct-access names when the
// proxies are set by hand (ProxyType=1).
void AjouterConfigProxyKde(StringView ATexte, TypeConfigClientsHttp& AConfig);
// Adds to AConfig GNOME's proxy settings: the script address, the HTTP and HTTPS proxies, and the
// ignored hosts when the mode is "manual". Nothing when the schema is not installed.
void AjouterConfigProxyGnome(TypeConfigClientsHttp& AConfig);

class TTraitementRechercheParamProxyNavigateurs : public TTraitementConfigClientsHttp {
 public:
  using TTraitementConfigClientsHttp::TTraitementConfigClientsHttp;
  void Executer(TypeConfigClientsHttp& AConfig) override;
};
