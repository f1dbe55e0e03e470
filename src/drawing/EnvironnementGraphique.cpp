#include "EnvironnementGraphique.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "MetriquesPolice.h"
#include "base/KVTickCount.h"
#include "system/ExecuterShell.h"
#include "system/RestrictionsApiWindows.h"

namespace {

QScreen* EcranPrincipal() {
  return QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
}

double RatioPixelsParDefaut() {
  QScreen* LEcran = EcranPrincipal();
  const double LRatio = LEcran != nullptr ? LEcran->devicePixelRatio() : 1.0;
  return LRatio > 0 ? LRatio : 1.0;
}

int32_t PPIEcranParDefaut() {
  QScreen* LEcran = EcranPrincipal();
  if (LEcran == nullptr) return 96;
  return static_cast<int32_t>(std::lround(LEcran->logicalDotsPerInch() * RatioPixelsParDefaut()));
}

void CompleterParDefaut(TEnvironnementGraphique& AEnv) {
  if (!AEnv.PPIEcran) AEnv.PPIEcran = PPIEcranParDefaut;
  if (!AEnv.RatioPixels) AEnv.RatioPixels = RatioPixelsParDefaut;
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

double RatioPixelsEcran() {
  const double LRatio = EnvironnementGraphique().RatioPixels();
  return LRatio > 0 ? LRatio : 1.0;
}

int32_t PPILogique() { return static_cast<int32_t>(std::lround(PPIEcran() / RatioPixelsEcran())); }
int64_t HorlogeGraphique() { return EnvironnementGraphique().Horloge(); }
IFabriqueMetriquesPolice& FabriqueMetriques() { return *EnvironnementGraphique().Metriques; }

bool OuvrirUrlEnvironnement(StringView AAdresse) {
  auto& LOuvrir = EnvironnementGraphique().OuvrirUrl;
  if (LOuvrir(AAdresse)) return true;
  String LAvecSchema = u"http://"_s + String(AAdresse);
  return LOuvrir(LAvecSchema);
}
