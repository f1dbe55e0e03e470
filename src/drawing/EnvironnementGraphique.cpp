/*
 * Holds the process-wide graphics environment and supplies its Qt and system defaults. Every
 * shortcut goes through EnvironnementGraphique, which fills the empty members before answering, so
 * a replaced member takes effect at the next call. The temporary class saves a copy of the whole
 * environment and restores it when destroyed.
 */
#include "EnvironnementGraphique.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <cmath>

#include "MetriquesPolice.h"
#include "base/KVTickCount.h"
#include "system/ProcessusExterne.h"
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
  // A logical DPI of 96 at ratio 2 gives 192 physical pixels per inch.
  return static_cast<int32_t>(std::lround(LEcran->logicalDotsPerInch() * RatioPixelsParDefaut()));
}

// Only web and mail addresses: through Qt where a GUI application runs, else xdg-open.
bool OuvrirAdresseParDefaut(StringView AAdresse) {
  const String LAdresse = AdresseWebOuvrable(AAdresse);
  if (LAdresse.empty()) return false;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    return QDesktopServices::openUrl(
        QUrl(QString::fromUtf16(LAdresse.data(), static_cast<qsizetype>(LAdresse.size()))));
  return OuvrirAdresseWeb(LAdresse);
}

// PPIFichePrincipale and DessinerHtml get no default, so their users must test them before
// calling.
void CompleterParDefaut(TEnvironnementGraphique& AEnv) {
  if (!AEnv.PPIEcran) AEnv.PPIEcran = PPIEcranParDefaut;
  if (!AEnv.RatioPixels) AEnv.RatioPixels = RatioPixelsParDefaut;
  if (!AEnv.ScalerIndisponible)
    AEnv.ScalerIndisponible = [] { return RestrictionsApiWindows().BitmapScalerNonSupporte; };
  if (!AEnv.SansThemeZoneNC) AEnv.SansThemeZoneNC = [] { return RestrictionsApiWindows().SansThemeZoneNCFenetres; };
  if (!AEnv.Horloge) AEnv.Horloge = [] { return TickCountCourant(); };
  if (!AEnv.CreerMinuterie) AEnv.CreerMinuterie = &CreerMinuterieQt;
  if (!AEnv.OuvrirUrl) AEnv.OuvrirUrl = &OuvrirAdresseParDefaut;
  if (!AEnv.Metriques) AEnv.Metriques = CreerFabriqueMetriquesQt();
}

}  // namespace

TEnvironnementGraphique& EnvironnementGraphique() {
  static TEnvironnementGraphique LEnv;
  // Runs at every call, not just the first, so that a member set back to empty regains its
  // default.
  CompleterParDefaut(LEnv);
  return LEnv;
}

TEnvironnementGraphiqueTemporaire::TEnvironnementGraphiqueTemporaire() : FPrecedent(EnvironnementGraphique()) {}
// Nested instances must end in reverse order of creation, otherwise an older copy is overwritten
// by a newer one.
TEnvironnementGraphiqueTemporaire::~TEnvironnementGraphiqueTemporaire() { EnvironnementGraphique() = FPrecedent; }

int32_t PPIEcran() { return EnvironnementGraphique().PPIEcran(); }

double RatioPixelsEcran() {
  const double LRatio = EnvironnementGraphique().RatioPixels();
  // A replaced member may answer 0 or less; falling back to 1 protects the division in PPILogique,
  // where 192 at ratio 2 gives 96.
  return LRatio > 0 ? LRatio : 1.0;
}

int32_t PPILogique() { return static_cast<int32_t>(std::lround(PPIEcran() / RatioPixelsEcran())); }
int64_t HorlogeGraphique() { return EnvironnementGraphique().Horloge(); }
// Ask again after Metriques is replaced rather than keep the reference, as the former factory may
// be gone.
IFabriqueMetriquesPolice& FabriqueMetriques() { return *EnvironnementGraphique().Metriques; }

bool OuvrirUrlEnvironnement(StringView AAdresse) {
  // A path, a program name or another scheme never reaches the handler.
  const String LAdresse = AdresseWebOuvrable(AAdresse);
  return !LAdresse.empty() && EnvironnementGraphique().OuvrirUrl(LAdresse);
}
