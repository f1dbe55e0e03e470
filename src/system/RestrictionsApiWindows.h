// Which platform facilities to avoid: one process-wide record filled once at
// start-up. On native Linux nothing runs under an emulation layer; each flag
// says whether our own layers lack the facility the flag is about:
//
//   flag                                   value  why
//   UrlEscapeAnsi                          false  URL escaping is our own, UTF-8
//   SansPreferencesLinguistiquesSysteme    false  read from the locale variables
//   SansPreferencesLinguistiquesUtilisateur false the same
//   SansPreferencesLinguistiquesProcessus  false  the same, per process
//   UtiliserVersionsTLSDuSysteme           false  TLS versions are ours (OpenSSL)
//   WinhttpSansSupportTls1_3               false  libcurl with OpenSSL 3 has TLS 1.3
//   ParamProxyWinhttpSelonPlateforme       false  proxies are configured by us
//   InformationsComplementairesUserAgent   ""     no emulation layer to name
//   SansThemeZoneNCFenetres                true   the window manager draws frames
//   SansSupportITaskBarList234             true   no taskbar progress interface
//   SansSupportHttpApi                     false  the HTTP server configuration is our store
//   SansSupportSni                         false  OpenSSL sends SNI
//   SansSupportDragImageList               false  drag images are drawn by us
//   ServicesSansConsole                    false  services run under systemd
//   TactilePartiel                         false  touch input comes through Qt
//   BitmapScalerNonSupporte                false  images are scaled by us
//   SpellCheckerFactoryNonRecense          false  Enchant provides checkers
//   SpellCheckerFactoryErreurCOM           false  never set here
//   SansSupportPseudoHandlesBCrypt         false  algorithm objects are ours
//   SansBCryptHash                         false  OpenSSL hashes
//   SansSupportCngOuverturePfx             false  OpenSSL opens PKCS #12
//   SansSupportPropEtenduesOuverturePfx    false  the same
//   SansSupportCertificatEcc               false  OpenSSL handles EC keys
//   SansSupportCertificatClientHttp        false  libcurl sends client certificates
//   PeutCorrigerVersionWindows             false  nothing to correct
//   SansGDIPlus                            false  anti-aliased drawing is Qt's
//   OuvertureFichierAvecWineBrowser        false  files open with xdg-open
#pragma once

#include "base/Chaine.h"

struct TypeRestrictionsApiWindows {
  bool Definies = false;
  bool UrlEscapeAnsi = false;
  bool SansPreferencesLinguistiquesSysteme = false;
  bool SansPreferencesLinguistiquesUtilisateur = false;
  bool SansPreferencesLinguistiquesProcessus = false;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool WinhttpSansSupportTls1_3 = false;
  bool ParamProxyWinhttpSelonPlateforme = false;
  String InformationsComplementairesUserAgent;
  bool SansThemeZoneNCFenetres = false;
  bool SansSupportITaskBarList234 = false;
  bool SansSupportHttpApi = false;
  bool SansSupportSni = false;
  bool SansSupportDragImageList = false;
  bool ServicesSansConsole = false;
  bool TactilePartiel = false;
  bool BitmapScalerNonSupporte = false;
  bool SpellCheckerFactoryNonRecense = false;
  bool SpellCheckerFactoryErreurCOM = false;
  bool SansSupportPseudoHandlesBCrypt = false;
  bool SansBCryptHash = false;
  bool SansSupportCngOuverturePfx = false;
  bool SansSupportPropEtenduesOuverturePfx = false;
  bool SansSupportCertificatEcc = false;
  bool SansSupportCertificatClientHttp = false;
  bool PeutCorrigerVersionWindows = false;
  bool SansGDIPlus = false;
  bool OuvertureFichierAvecWineBrowser = false;
};

// Fills the record once; later calls return at once. Called at start-up, before any read.
void DetecterRestrictionsApiWindows();
// The process-wide record (read-only once filled).
const TypeRestrictionsApiWindows& RestrictionsApiWindows() noexcept;
