/*
 * Gathers proxies, bypass entries and script addresses already set for the user and adds them to
 * the known values of a TypeConfigClientsHttp, without changing which proxy configuration applies.
 * Executer goes through the sources in turn: the environment, KDE's kioslaverc, GNOME's settings,
 * then the prefs.js of Firefox profiles. The two text parsers receive content already read and
 * decoded, so they can run without any file.
 */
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

// A host without a port adds nothing, though APosition has by then moved past the host. Host
// proxy.lan with port 3128 adds "proxy.lan:3128".
void AjouterHoteEtPort(StringView ATexte, size_t& APosition, StringView ACleHote, StringView AClePort,
                       TypeConfigClientsHttp& AConfig) {
  const String LHote = ExtraireCle(ATexte, APosition, ACleHote, u"\"");
  if (LHote.empty()) return;
  const String LPort = ExtraireCle(ATexte, APosition, AClePort, u")");
  if (!LPort.empty()) AConfig.AjouterProxyConnu(LHote + u":" + LPort);
}

// "http://host port", "host:port" or "host port" as "host:port"; empty for an empty value.
String ProxyKde(StringView AValeur) {
  String v = Trim(AValeur);
  for (StringView LSchema : {StringView(u"http://"), StringView(u"https://")})
    if (v.starts_with(LSchema)) v.erase(0, LSchema.size());
  // Cuts at the first space; trimming both sides absorbs any further ones, so "proxy.lan 8080"
  // becomes "proxy.lan:8080".
  if (const size_t b = v.find(u' '); b != String::npos)
    v = Trim(StringView(v).substr(0, b)) + u":" + Trim(StringView(v).substr(b + 1));
  while (!v.empty() && v.back() == u'/') v.pop_back();
  return v;
}

// The whole of a small text file; false when it is missing, larger than AMax or unreadable.
bool LireFichierBorne(const std::filesystem::path& AFichier, size_t AMax, std::string& AOctets) {
  std::error_code e;
  if (!std::filesystem::is_regular_file(AFichier, e)) return false;
  const auto LTaille = std::filesystem::file_size(AFichier, e);
  if (e || LTaille > AMax) return false;
  std::ifstream f(AFichier, std::ios::binary);
  AOctets.assign(static_cast<size_t>(LTaille), '\0');
  // The read also fails when the file could not be opened or has shrunk since it was measured;
  // AOctets is meaningful only on true.
  return static_cast<bool>(f.read(AOctets.data(), static_cast<std::streamsize>(AOctets.size())));
}

}  // namespace

void AjouterConfigProxyKde(StringView ATexte, TypeConfigClientsHttp& AConfig) {
  bool LGroupe = false;
  String LType, LScript, LHttp, LHttps, LSans;
  for (const String& LBrute : DecouperChaine(ATexte, u"\n")) {
    const String l = Trim(LBrute);
    if (l.starts_with(u"[")) {
      LGroupe = l == u"[Proxy Settings]";
      continue;
    }
    // Only the first "=" separates, so a script address containing "=" stays whole.
    const size_t e = l.find(u'=');
    if (!LGroupe || e == String::npos) continue;
    const String LCle = Trim(StringView(l).substr(0, e));
    const String LValeur = Trim(StringView(l).substr(e + 1));
    if (LCle == u"ProxyType")
      LType = LValeur;
    else if (LCle == u"Proxy Config Script")
      LScript = LValeur;
    else if (LCle == u"httpProxy")
      LHttp = ProxyKde(LValeur);
    else if (LCle == u"httpsProxy")
      LHttps = ProxyKde(LValeur);
    else if (LCle == u"NoProxyFor")
      LSans = LValeur;
  }
  // Added only once the whole text is read, because ProxyType may follow the keys it governs. The
  // script and proxies are kept whatever the type, the bypass list only for "1".
  if (!LScript.empty()) AConfig.AjouterUrlConfigProxiesConnue(LScript);
  for (const String& p : {LHttp, LHttps})
    if (!p.empty()) AConfig.AjouterProxyConnu(p);
  if (LType == u"1")
    for (const String& n : DecouperChaine(LSans, u",")) AConfig.AjouterExceptionProxiesConnue(n);
}

void AjouterPreferencesProxyNavigateur(StringView ATexte, TypeConfigClientsHttp& AConfig) {
  // One position moves forward through the text, so the calls below must follow the order of the
  // preferences in the file, which Firefox writes alphabetically. A missing preference leaves the
  // position unmoved and does not disturb the next.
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
  // Set up first so that the early return without HOME also marks the end.
  const auto LFin = SurSortie([&] { MarquerAcheve(); });
  // The user's environment (what the desktop's programs are given).
  const TypeInfoProxyHttp LEnvironnement = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  if (LEnvironnement.GenreConfig == CAccesProxyNomme) {
    // The protocol is dropped: "http=a:80;https=b:81" makes both a:80 and b:81 known.
    for (const TypeProxyHttp& p : ProxiesHttpDepuisTexte(LEnvironnement.ServeurProxy))
      AConfig.AjouterProxyConnu(p.Adresse);
    for (const String& e : DecouperChaine(LEnvironnement.PasDeProxyPour, u";"))
      AConfig.AjouterExceptionProxiesConnue(e);
  }
  const char* LMaison = std::getenv("HOME");
  namespace fs = std::filesystem;
  // The desktop's settings.
  const char* LConfigXdg = std::getenv("XDG_CONFIG_HOME");
  // Stays empty when neither variable is usable, and KDE is then skipped; otherwise "kioslaverc"
  // would be looked up in the current directory. A relative XDG_CONFIG_HOME is ignored in favour
  // of HOME.
  fs::path LDossierConfig;
  if (LConfigXdg != nullptr && *LConfigXdg == '/')
    LDossierConfig = LConfigXdg;
  else if (LMaison != nullptr && *LMaison != 0)
    LDossierConfig = fs::path(LMaison) / ".config";
  if (std::string LKde;
      !LDossierConfig.empty() && LireFichierBorne(LDossierConfig / "kioslaverc", CTailleMaxPreferencesNavigateur, LKde))
    AjouterConfigProxyKde(Utf8VersChaine(LKde), AConfig);
  AjouterConfigProxyGnome(AConfig);
  // Firefox profiles.
  if (!LMaison || !*LMaison) return;
  std::error_code LErreur;
  fs::directory_iterator i(fs::path(LMaison) / ".mozilla" / "firefox", LErreur);
  size_t LProfils = 0;
  for (; !LErreur && i != fs::directory_iterator() && LProfils < CNombreMaxProfilsNavigateur; i.increment(LErreur)) {
    const fs::path LFichier = i->path() / "prefs.js";
    // Kept apart from LErreur, which the loop condition tests, so that one entry that cannot be
    // examined does not end the walk.
    std::error_code e;
    if (!fs::is_regular_file(LFichier, e)) continue;
    // Counts only entries that have a prefs.js, so other content of the folder does not use up the
    // limit.
    ++LProfils;
    std::string LOctets;
    if (LireFichierBorne(LFichier, CTailleMaxPreferencesNavigateur, LOctets))
      AjouterPreferencesProxyNavigateur(Utf8VersChaine(LOctets), AConfig);
  }
}
