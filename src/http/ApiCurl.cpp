/*
 * Binds the libcurl functions at the first call of ApiCurl and keeps them in a static table for
 * the rest of the process. A failure is stored as text rather than thrown while loading, so later
 * calls report it again without a new attempt.
 */
#include "ApiCurl.h"

#include <atomic>
#include <string>

#include "ExceptionWinhttp.h"
#include "base/BibliothequeDifferee.h"
#include "base/ChaineUtf8.h"

namespace {

struct TChargement {
  TApiCurl Api;
  std::string Erreur;  // empty when loaded and initialised
};

std::atomic<bool> GChargee{false};

TChargement Charger() {
  TChargement r;
  // A function added to TApiCurl also needs its Lier line here, or its pointer stays null.
  TBibliothequeDifferee b(ORVIK_SONAME);  // the soname of the library the build found
  TApiCurl& a = r.Api;
  b.Lier(a.global_init, "curl_global_init");
  b.Lier(a.free, "curl_free");
  b.Lier(a.slist_append, "curl_slist_append");
  b.Lier(a.slist_free_all, "curl_slist_free_all");
  b.Lier(a.url, "curl_url");
  b.Lier(a.url_set, "curl_url_set");
  b.Lier(a.url_get, "curl_url_get");
  b.Lier(a.url_cleanup, "curl_url_cleanup");
  b.Lier(a.easy_init, "curl_easy_init");
  b.Lier(a.easy_setopt, "curl_easy_setopt");
  b.Lier(a.easy_getinfo, "curl_easy_getinfo");
  b.Lier(a.easy_cleanup, "curl_easy_cleanup");
  b.Lier(a.multi_init, "curl_multi_init");
  b.Lier(a.multi_setopt, "curl_multi_setopt");
  b.Lier(a.multi_add_handle, "curl_multi_add_handle");
  b.Lier(a.multi_remove_handle, "curl_multi_remove_handle");
  b.Lier(a.multi_socket_action, "curl_multi_socket_action");
  b.Lier(a.multi_timeout, "curl_multi_timeout");
  b.Lier(a.multi_info_read, "curl_multi_info_read");
  b.Lier(a.multi_cleanup, "curl_multi_cleanup");
  b.Lier(a.share_init, "curl_share_init");
  b.Lier(a.share_setopt, "curl_share_setopt");
  b.Lier(a.share_cleanup, "curl_share_cleanup");
  r.Erreur = b.Erreur();
  // global_init is called only once the loader reports no error, since its pointer cannot be
  // relied on otherwise.
  if (r.Erreur.empty() && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) r.Erreur = "curl_global_init";
  GChargee.store(r.Erreur.empty(), std::memory_order_release);
  return r;
}

}  // namespace

const TApiCurl& ApiCurl() {
  // Concurrent first callers wait here until the one initialisation ends.
  static const TChargement LChargement = Charger();
  if (!LChargement.Erreur.empty())
    throw EExceptionWinhttp(CErreurHttpInternalError, Utf8VersChaine(LChargement.Erreur));
  return LChargement.Api;
}

// Reads the flag alone, so asking does not load the library.
bool ApiCurlChargee() { return GChargee.load(std::memory_order_acquire); }
