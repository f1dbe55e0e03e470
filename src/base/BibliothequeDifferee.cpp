#include "BibliothequeDifferee.h"

#include <dlfcn.h>

TBibliothequeDifferee::TBibliothequeDifferee(const char* ASoname) {
  FBibliotheque = dlopen(ASoname, RTLD_NOW | RTLD_LOCAL);
  if (FBibliotheque == nullptr) {
    const char* e = dlerror();
    FErreur = e != nullptr ? e : std::string(ASoname) + ": cannot be loaded";
  }
}

void* TBibliothequeDifferee::Symbole(const char* ANom) {
  if (FBibliotheque == nullptr) return nullptr;
  void* f = dlsym(FBibliotheque, ANom);
  if (f == nullptr && FErreur.empty()) FErreur = std::string(ANom) + ": missing from the library";
  return f;
}
