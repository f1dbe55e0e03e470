// GNOME's proxy settings, read through GIO's settings (whatever backend the
// session uses), only when the schema "org.gnome.system.proxy" is installed:
// creating settings of a missing schema would end the program.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "RechercheProxyNavigateurs.h"
#include "base/BibliothequeDifferee.h"

namespace {

// GIO, loaded the first time the desktop's proxy settings are read (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_GIO(X) \
  X(g_free) \
  X(g_object_unref) \
  X(g_settings_get_child) \
  X(g_settings_get_int) \
  X(g_settings_get_string) \
  X(g_settings_get_strv) \
  X(g_settings_new) \
  X(g_settings_schema_source_get_default) \
  X(g_settings_schema_source_lookup) \
  X(g_settings_schema_unref) \
  X(g_strfreev)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiGio, ApiGio, ORVIK_SONAME, ORVIK_FONCTIONS_GIO)

struct TLibererObjet {
  void operator()(gpointer AObjet) const { ApiGio().g_object_unref(AObjet); }
};
using TReglages = std::unique_ptr<GSettings, TLibererObjet>;

String TexteReglage(GSettings* AReglages, const char* ACle) {
  gchar* v = ApiGio().g_settings_get_string(AReglages, ACle);
  String r = Utf8VersChaine(v != nullptr ? v : "");
  ApiGio().g_free(v);
  return r;
}

// "host:port" of a child group ("http", "https"); empty without a host.
String ProxyGnome(GSettings* AReglages, const char* AGroupe) {
  const TReglages LGroupe(ApiGio().g_settings_get_child(AReglages, AGroupe));
  if (!LGroupe) return {};
  const String LHote = Trim(TexteReglage(LGroupe.get(), "host"));
  const gint LPort = ApiGio().g_settings_get_int(LGroupe.get(), "port");
  if (LHote.empty() || LPort <= 0 || LPort > 65535) return {};
  return LHote + u":" + Utf8VersChaine(std::to_string(LPort));
}

}  // namespace

void AjouterConfigProxyGnome(TypeConfigClientsHttp& AConfig) {
  if (!ApiGio().Erreur.empty()) return;  // without GIO, no desktop settings to read
  GSettingsSchemaSource* LSource = ApiGio().g_settings_schema_source_get_default();
  if (LSource == nullptr) return;
  GSettingsSchema* LSchema = ApiGio().g_settings_schema_source_lookup(LSource, "org.gnome.system.proxy", TRUE);
  if (LSchema == nullptr) return;
  ApiGio().g_settings_schema_unref(LSchema);
  const TReglages LReglages(ApiGio().g_settings_new("org.gnome.system.proxy"));
  if (!LReglages) return;
  const String LUrl = Trim(TexteReglage(LReglages.get(), "autoconfig-url"));
  if (!LUrl.empty()) AConfig.AjouterUrlConfigProxiesConnue(LUrl);
  for (const char* g : {"http", "https"})
    if (const String p = ProxyGnome(LReglages.get(), g); !p.empty()) AConfig.AjouterProxyConnu(p);
  if (TexteReglage(LReglages.get(), "mode") != u"manual") return;
  gchar** LHotes = ApiGio().g_settings_get_strv(LReglages.get(), "ignore-hosts");
  for (gchar** h = LHotes; h != nullptr && *h != nullptr; ++h)
    AConfig.AjouterExceptionProxiesConnue(Utf8VersChaine(*h));
  ApiGio().g_strfreev(LHotes);
}
