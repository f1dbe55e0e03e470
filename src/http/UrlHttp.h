// URL helpers around the HTTP client: an address split into its parts and
// rebuilt, URL escaping of UTF-8 text for addresses and form bodies, opening an
// address with the desktop's default handler, and the information a user
// session keeps about the HTTP client that opened it.
//
//   TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(u"https://h.example:8443/a?b=1");
//   LUrl.NomServeur;  // "h.example", LUrl.PortTcp 8443, LUrl.ParamUrl "/a", LUrl.ExtraInfo "?b=1"
//   EncoderPourFormulaireUrl(u"a b&c");  // "a+b%26c"
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/ObjetInterfacable.h"

struct TypeUrlDecomposee {
  bool Https = false;
  String Protocole;  // the scheme as written, lower case for http and https; empty when none was recognised
  String NomServeur;
  uint16_t PortTcp = 0;
  String Identifiant;  // clear
  String MotDePasse;   // clear
  String ParamUrl;     // path
  String ExtraInfo;    // query and fragment

  static TypeUrlDecomposee Create(StringView AUrlComplete);
  // Splits without unescaping; False when the address is not an http(s) address with a host.
  // Another scheme ("ftp:") is split as an http address and keeps its name in Protocole.
  bool TrySetUrlComplete(StringView AUrl);
  // The same, raising EExceptionWinhttp with the error code and "WinHttpCrackUrl".
  void SetUrlComplete(StringView AUrl);
  // Rebuilds the address (the default port of the scheme left out); False and empty without a host.
  bool TryGetUrlComplete(String& AUrl) const;
  // The same, raising EExceptionWinhttp with "WinHttpCreateUrl".
  String GetUrlComplete() const;
  // "Authorization: Basic " + Base64 of the ANSI bytes of "Identifiant:MotDePasse"; empty without a user name.
  String AuthentificationBasique() const;
};

// The error code of this thread's last TrySetUrlComplete / TryGetUrlComplete (0 after a success).
uint32_t DerniereErreurUrl() noexcept;

// Escaping flags, with WinHTTP's values.
inline constexpr uint32_t URL_ESCAPE_PERCENT = 0x00001000;       // "%" escaped too
inline constexpr uint32_t URL_ESCAPE_SEGMENT_ONLY = 0x00002000;  // the whole text is one segment: "/", "?", "#" escaped
inline constexpr uint32_t URL_DONT_ESCAPE_EXTRA_INFO = 0x02000000;  // "?" or "#" and what follows left as they are
inline constexpr uint32_t URL_ESCAPE_SPACES_ONLY = 0x04000000;      // only spaces escaped
inline constexpr uint32_t URL_ESCAPE_AS_UTF8 = 0x00040000;          // characters beyond ASCII as escaped UTF-8 bytes
inline constexpr uint32_t URL_ESCAPE_ASCII_URI_COMPONENT = 0x00080000;  // all but A-Z a-z 0-9 - . _ ~ escaped

// The URL-escaped form of a text: characters beyond ASCII always go as their escaped UTF-8 bytes;
// escapes are "%" and two upper-case hexadecimal digits.
String EncoderUrl(StringView ASource, uint32_t AFlags);
// For application/x-www-form-urlencoded bodies: every character but A-Z a-z 0-9 - . _ ~ escaped, a space as "+".
String EncoderPourFormulaireUrl(StringView ASource);

// Opens a web or mail address with the desktop's default handler (AdresseWebOuvrable: "http",
// "https" and "mailto" addresses, a host name alone with "http://" in front); anything else (a
// path, a program name, "file:", another scheme) is refused and nothing is launched. Nothing is
// reported.
void OuvrirUrl(StringView AUrl);
// The launcher OuvrirUrl goes through (xdg-open with the address as its one argument by default);
// it only ever receives an address that AdresseWebOuvrable gave.
using TypeLanceurUrl = bool (*)(StringView AUrl);
TypeLanceurUrl DefinirLanceurUrl(TypeLanceurUrl ALanceur);
