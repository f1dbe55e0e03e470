// The one way our controls open a link: the address must be a web or mail
// address written in full ("http://…", "https://…" with a host, "mailto:…");
// anything else (a "file:" address, a path, a relative address, a host name
// without its scheme, another scheme, a control character) is refused and
// nothing is launched, and a refused address is never tried again with
// "http://" in front. An accepted address goes to the opener in place: by
// default the desktop's handler (OuvrirUrlEnvironnement of the drawing
// library); tests put a spy in place with TOuvreurLiensTemporaire.
//
//   if (!OuvrirLien(LNoeud->FURL)) { … refused or not opened … }
#pragma once

#include "base/Chaine.h"

class IOuvreurLiens {
 public:
  virtual ~IOuvreurLiens() = default;
  // Opens an address the allow-list accepted; false when that failed.
  virtual bool Ouvrir(StringView AAdresse) = 0;
};

// True when the address is one a control may open (the rules above).
bool LienAutorise(StringView AAdresse);
// Checks the address, then hands it to the opener in place; false when refused
// or when the opener failed.
bool OuvrirLien(StringView AAdresse);

// Puts an opener in place for its lifetime (not owned), then the previous one back.
class TOuvreurLiensTemporaire {
 public:
  explicit TOuvreurLiensTemporaire(IOuvreurLiens& AOuvreur);
  ~TOuvreurLiensTemporaire();
  TOuvreurLiensTemporaire(const TOuvreurLiensTemporaire&) = delete;
  TOuvreurLiensTemporaire& operator=(const TOuvreurLiensTemporaire&) = delete;

 private:
  IOuvreurLiens* FPrecedent;
};
