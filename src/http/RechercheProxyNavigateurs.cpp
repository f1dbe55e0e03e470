#include "RechercheProxyNavigateurs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/SortieDePortee.h"

namespace {

// The value between a start and an end marker from APosition; empty (position unmoved) when a marker
// is missing, else the position moves past the end marker.
String ExtraireCle(StringView ATexte, size_t& APosition, StringView ADebut, StringView AFin) {
  const size_t d = ATexte.find(ADebut, APosition);
  if (d == StringView::npos) return {};
  const size_t v = d + ADebut.size();
  const size_t f = ATexte.find(AFin, v);
  if (f == StringView::npos) return {};
  APosition = f + AFin.size();
  return String(ATexte.substr(v, f - v));
}

void AjouterHoteEtPort(StringView ATexte, size_t& APosition, StringView ACleHote, StringView AClePort,
                       TypeConfigClientsHttp& AConfig) {
  const String LHote = ExtraireCle(ATexte, APosition, ACleHote, u"\"");
  if (LHote.empty()) return;
  const String LPort = ExtraireCle(ATexte, APosition, AClePort, u")");
  if (!LPort.empty()) AConfig.AjouterProxyConnu(LHote + u":" + LPort);
}

}  // namespace

void AjouterPreferencesProxyNavigateur(StringView ATexte, TypeConfigClientsHttp& AConfig) {
  size_t p = 0;
  const String LUrl = ExtraireCle(ATexte, p, u"user_pref(\"network.proxy.autoconfig_url\", \"", u"\"");
  if (!LUrl.empty()) AConfig.AjouterUrlConfigProxiesConnue(LUrl);
  AjouterHoteEtPort(ATexte, p, u"user_pref(\"network.proxy.http\", \"", u"user_pref(\"network.proxy.http_port\", ",
                    AConfig);
  const String LSans = ExtraireCle(ATexte, p, u"user_pref(\"network.proxy.no_proxies_on\", \"", u"\"");
  for (const String& e : DecouperChaine(LSans, u",")) AConfig.AjouterExceptionProxiesConnue(e);
  AjouterHoteEtPort(ATexte, p, u"user_pref(\"network.proxy.ssl\", \"", u"user_pref(\"network.proxy.ssl_port\", ",
                    AConfig);
}

void TTraitementRechercheParamProxyNavigateurs::Executer(TypeConfigClientsHttp& AConfig) {
  const auto LFin = SurSortie([&] { MarquerAcheve(); });
  // The user's environment (what the desktop's programs are given).
  const TypeInfoProxyHttp LEnvironnement = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  if (LEnvironnement.GenreConfig == CAccesProxyNomme) {
    for (const TypeProxyHttp& p : ProxiesHttpDepuisTexte(LEnvironnement.ServeurProxy))
      AConfig.AjouterProxyConnu(p.Adresse);
    for (const String& e : DecouperChaine(LEnvironnement.PasDeProxyPour, u";"))
      AConfig.AjouterExceptionProxiesConnue(e);
  }
  // Firefox profiles.
  const char* LMaison = std::getenv("HOME");
  if (!LMaison || !*LMaison) return;
  namespace fs = std::filesystem;
  std::error_code LErreur;
  fs::directory_iterator i(fs::path(LMaison) / ".mozilla" / "firefox", LErreur);
  size_t LProfils = 0;
  for (; !LErreur && i != fs::directory_iterator() && LProfils < CNombreMaxProfilsNavigateur; i.increment(LErreur)) {
    const fs::path LFichier = i->path() / "prefs.js";
    std::error_code e;
    if (!fs::is_regular_file(LFichier, e)) continue;
    ++LProfils;
    const auto LTaille = fs::file_size(LFichier, e);
    if (e || LTaille > CTailleMaxPreferencesNavigateur) continue;
    std::ifstream f(LFichier, std::ios::binary);
    std::string LOctets(static_cast<size_t>(LTaille), '\0');
    if (!f.read(LOctets.data(), static_cast<std::streamsize>(LOctets.size()))) continue;
    AjouterPreferencesProxyNavigateur(Utf8VersChaine(LOctets), AConfig);
  }
}
