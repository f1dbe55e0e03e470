#include "OuvreurLiens.h"

#include <utility>

#include "drawing/EnvironnementGraphique.h"
#include "system/ProcessusExterne.h"

namespace {

class TOuvreurLiensBureau : public IOuvreurLiens {
 public:
  bool Ouvrir(StringView AAdresse) override { return OuvrirUrlEnvironnement(AAdresse); }
};

IOuvreurLiens*& OuvreurCourant() {
  static TOuvreurLiensBureau LBureau;
  static IOuvreurLiens* LCourant = &LBureau;
  return LCourant;
}

}  // namespace

bool LienAutorise(StringView AAdresse) {
  // Written in full: the desktop's rules take it as it is (a host name alone would get
  // "http://" in front, and is refused here).
  const String a = Trim(AAdresse);
  return !a.empty() && AdresseWebOuvrable(a) == a;
}

bool OuvrirLien(StringView AAdresse) {
  if (!LienAutorise(AAdresse)) return false;
  return OuvreurCourant()->Ouvrir(Trim(AAdresse));
}

TOuvreurLiensTemporaire::TOuvreurLiensTemporaire(IOuvreurLiens& AOuvreur)
    : FPrecedent(std::exchange(OuvreurCourant(), &AOuvreur)) {}

TOuvreurLiensTemporaire::~TOuvreurLiensTemporaire() { OuvreurCourant() = FPrecedent; }
