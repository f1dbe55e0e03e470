// GNOME's proxy settings, read through GIO's settings (whatever backend the
// session uses), only when the schema "org.gnome.system.proxy" is installed:
// creating settings of a missing schema would end the program.
#include <gio/gio.h>

#include <memory>

#include "RechercheProxyNavigateurs.h"

namespace {

struct TLibererObjet {
  void operator()(gpointer AObjet) const { g_object_unref(AObjet); }
};
using TReglages = std::unique_ptr<GSettings, TLibererObjet>;

String TexteReglage(GSettings* AReglages, const char* ACle) {
  gchar* v = g_settings_get_string(AReglages, ACle);
  String r = Utf8VersChaine(v != nullptr ? v : "");
  g_free(v);
  return r;
}

// "host:port" of a child group ("http", "https"); empty without a host.
String ProxyGnome(GSettings* AReglages, const char* AGroupe) {
  const TReglages LGroupe(g_settings_get_child(AReglages, AGroupe));
  if (!LGroupe) return {};
  const String LHote = Trim(TexteReglage(LGroupe.get(), "host"));
  const gint LPort = g_settings_get_int(LGroupe.get(), "port");
  if (LHote.empty() || LPort <= 0 || LPort > 65535) return {};
  return LHote + u":" + Utf8VersChaine(std::to_string(LPort));
}

}  // namespace

void AjouterConfigProxyGnome(TypeConfigClientsHttp& AConfig) {
  GSettingsSchemaSource* LSource = g_settings_schema_source_get_default();
  if (LSource == nullptr) return;
  GSettingsSchema* LSchema = g_settings_schema_source_lookup(LSource, "org.gnome.system.proxy", TRUE);
  if (LSchema == nullptr) return;
  g_settings_schema_unref(LSchema);
  const TReglages LReglages(g_settings_new("org.gnome.system.proxy"));
  if (!LReglages) return;
  const String LUrl = Trim(TexteReglage(LReglages.get(), "autoconfig-url"));
  if (!LUrl.empty()) AConfig.AjouterUrlConfigProxiesConnue(LUrl);
  for (const char* g : {"http", "https"})
    if (const String p = ProxyGnome(LReglages.get(), g); !p.empty()) AConfig.AjouterProxyConnu(p);
  if (TexteReglage(LReglages.get(), "mode") != u"manual") return;
  gchar** LHotes = g_settings_get_strv(LReglages.get(), "ignore-hosts");
  for (gchar** h = LHotes; h != nullptr && *h != nullptr; ++h)
    AConfig.AjouterExceptionProxiesConnue(Utf8VersChaine(*h));
  g_strfreev(LHotes);
}
