// libcurl's functions, loaded with the library at the first HTTP request rather
// than with the program. libcurl brings about twenty libraries of its own (TLS,
// HTTP/2, SSH, LDAP, Kerberos …): loaded at the program's start, their mapping
// and their relocations cost about a fifth of the console's start, for requests
// the console may never make. The table is filled once a process, and libcurl's
// global initialisation (curl_global_init) runs then, before any other call.
#pragma once

#include <curl/curl.h>

struct TApiCurl {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_free) free = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_setopt) multi_setopt = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
  decltype(&::curl_multi_timeout) multi_timeout = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_share_init) share_init = nullptr;
  decltype(&::curl_share_setopt) share_setopt = nullptr;
  decltype(&::curl_share_cleanup) share_cleanup = nullptr;
};

// libcurl loaded and initialised, once a process (the first call loads it, on whichever thread). Raises
// EExceptionWinhttp (ERROR_WINHTTP_INTERNAL_ERROR, with the loader's or libcurl's words) at each call when
// the library cannot be loaded, lacks one of these functions or fails its initialisation.
const TApiCurl& ApiCurl();

// Whether libcurl is loaded in this process (the tests' look at a start that makes no request).
bool ApiCurlChargee();
