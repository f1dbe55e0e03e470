#include "EnvironnementGraphique.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "MetriquesPolice.h"
#include "base/KVTickCount.h"
#include "system/ExecuterShell.h"
#include "system/RestrictionsApiWindows.h"

namespace {

int32_t PPIEcranParDefaut() {
  if (QGuiApplication::instance() != nullptr) {
    if (QScreen* LEcran = QGuiApplication::primaryScreen())
      return static_cast<int32_t>(std::lround(LEcran->logicalDotsPerInch()));
  }
  return 96;
}

void CompleterParDefaut(TEnvironnementGraphique& AEnv) {
  if (!AEnv.PPIEcran) AEnv.PPIEcran = PPIEcranParDefaut;
  if (!AEnv.ScalerIndisponible)
    AEnv.ScalerIndisponible = [] { return RestrictionsApiWindows().BitmapScalerNonSupporte; };
  if (!AEnv.SansThemeZoneNC) AEnv.SansThemeZoneNC = [] { return RestrictionsApiWindows().SansThemeZoneNCFenetres; };
  if (!AEnv.Horloge) AEnv.Horloge = [] { return TickCountCourant(); };
  if (!AEnv.OuvrirUrl) AEnv.OuvrirUrl = [](StringView AAdresse) { return ExecuterShell(AAdresse, u"open"); };
  if (!AEnv.Metriques) AEnv.Metriques = CreerFabriqueMetriquesQt();
}

}  // namespace

TEnvironnementGraphique& EnvironnementGraphique() {
  static TEnvironnementGraphique LEnv;
  CompleterParDefaut(LEnv);
  return LEnv;
}

TEnvironnementGraphiqueTemporaire::TEnvironnementGraphiqueTemporaire() : FPrecedent(EnvironnementGraphique()) {}
TEnvironnementGraphiqueTemporaire::~TEnvironnementGraphiqueTemporaire() { EnvironnementGraphique() = FPrecedent; }

int32_t PPIEcran() { return EnvironnementGraphique().PPIEcran(); }
int64_t HorlogeGraphique() { return EnvironnementGraphique().Horloge(); }
IFabriqueMetriquesPolice& FabriqueMetriques() { return *EnvironnementGraphique().Metriques; }

bool OuvrirUrlEnvironnement(StringView AAdresse) {
  auto& LOuvrir = EnvironnementGraphique().OuvrirUrl;
  if (LOuvrir(AAdresse)) return true;
  String LAvecSchema = u"http://"_s + String(AAdresse);
  return LOuvrir(LAvecSchema);
}
