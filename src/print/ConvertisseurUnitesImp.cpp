/*
 * Turns lengths into device pixels and back from two resolutions that each converter copies at
 * construction, one for the print device and one for the screen. Three function-local slots hold
 * the shared state: the printer source, the converter set by a report and a fallback.
 * ConvertisseurCourant answers the set converter, else the fallback, which it builds on demand and
 * which reads the printer through the source. References it hands out last only until the slot
 * behind them is replaced. The slots have no locking, which suits use from one thread.
 */
#include "ConvertisseurUnitesImp.h"

#include <QPaintDevice>
#include <cmath>

#include "drawing/EnvironnementGraphique.h"

namespace {
TFournisseurImprimante& FournisseurImprimante() {
  static TFournisseurImprimante LFournisseur;
  return LFournisseur;
}
std::unique_ptr<TConvertisseurUnitesImp>& ConvertisseurDefini() {
  static std::unique_ptr<TConvertisseurUnitesImp> LConvertisseur;
  return LConvertisseur;
}
// The converter answered while none is set.
std::unique_ptr<TConvertisseurUnitesImp>& ConvertisseurParDefaut() {
  // Kept apart from the set converter, so that building the fallback does not make
  // ConvertisseurCourantDefini answer true.
  static std::unique_ptr<TConvertisseurUnitesImp> LConvertisseur;
  return LConvertisseur;
}
// In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The cast has no range check: the
// rounded value must fit in 32 bits.
int32_t Arrondi(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }
}  // namespace

int32_t ArrondiImp(double AValeur) { return Arrondi(AValeur); }

void DefinirImprimanteReference(TFournisseurImprimante AFournisseur) {
  FournisseurImprimante() = std::move(AFournisseur);
  // The fallback holds the old printer's resolution, so it is dropped and the next
  // ConvertisseurCourant measures the new one. A converter already set keeps its own resolution.
  ConvertisseurParDefaut().reset();
}

std::optional<TypeImprimanteReference> ImprimanteReference() {
  // Calling an empty std::function throws, hence the test first.
  if (!FournisseurImprimante()) return std::nullopt;
  return FournisseurImprimante()();
}

TConvertisseurUnitesImp::TConvertisseurUnitesImp(TypeGenreHandleConvertisseur AGenreHandle, QPaintDevice* AContexte)
    : FGenreHandle(AGenreHandle), FPixelsPerInchScreen(PixelsPerInchScreen()) {
  const TSize LSansImprimante{CResolutionSansImprimante, CResolutionSansImprimante};
  switch (AGenreHandle) {
    case ghcImprimante: {
      QPaintDevice* LPeripherique = AContexte != nullptr ? AContexte : GetPrinterHandle();
      // The device may be null even when a source is installed, if its printer carries no
      // Peripherique; 600 dpi then applies too.
      FPixelsPerInchPrinter = LPeripherique != nullptr ? GetResolution(*LPeripherique) : LSansImprimante;
      break;
    }
    case ghcEcran:
    case ghcSpecifique:
      FPixelsPerInchPrinter = AContexte != nullptr ? GetResolution(*AContexte) : FPixelsPerInchScreen;
      break;
    case ghcManuel:
      FPixelsPerInchPrinter = LSansImprimante;
      break;
  }
}

void TConvertisseurUnitesImp::SetPixelsPerInchPrinter(TSize AValeur) {
  // For the other kinds the value is ignored silently, so their resolution stays that of the
  // measured device.
  if (FGenreHandle == ghcManuel) FPixelsPerInchPrinter = AValeur;
}

TSize TConvertisseurUnitesImp::GetResolution(const QPaintDevice& AContexte) {
  return {AContexte.logicalDpiX(), AContexte.logicalDpiY()};
}

TSize TConvertisseurUnitesImp::PixelsPerInchScreen() {
  int32_t LPPI = PPIEcran();
  return {LPPI, LPPI};
}

QPaintDevice* TConvertisseurUnitesImp::GetPrinterHandle() {
  auto LImprimante = ImprimanteReference();
  return LImprimante ? LImprimante->Peripherique : nullptr;
}

int32_t TConvertisseurUnitesImp::InchesEnPixelsX(double APouces) const {
  return Arrondi(APouces * FPixelsPerInchPrinter.cx);
}
int32_t TConvertisseurUnitesImp::InchesEnPixelsY(double APouces) const {
  return Arrondi(APouces * FPixelsPerInchPrinter.cy);
}
int32_t TConvertisseurUnitesImp::CentimetresEnPixelsX(double ACentimetres) const {
  return Arrondi(ACentimetres * FPixelsPerInchPrinter.cx * CPoucesParCentimetre);
}
int32_t TConvertisseurUnitesImp::CentimetresEnPixelsY(double ACentimetres) const {
  return Arrondi(ACentimetres * FPixelsPerInchPrinter.cy * CPoucesParCentimetre);
}
int32_t TConvertisseurUnitesImp::Convert10eMillimetresEnPixelsX(double ADixiemes) const {
  // Dividing by 100 turns tenths of a millimetre into centimetres: 254 gives 2.54 cm, one inch, so
  // 600 pixels at 600 dpi.
  return Arrondi(ADixiemes / 100 * FPixelsPerInchPrinter.cx * CPoucesParCentimetre);
}
int32_t TConvertisseurUnitesImp::Convert10eMillimetresEnPixelsY(double ADixiemes) const {
  return Arrondi(ADixiemes / 100 * FPixelsPerInchPrinter.cy * CPoucesParCentimetre);
}
int32_t TConvertisseurUnitesImp::PicasEnPixelsY(double APoints) const {
  // 12 points at 600 dpi: 12 / 72 × 600 = 100 pixels.
  return Arrondi(APoints * (1.0 / 72) * FPixelsPerInchPrinter.cy);
}
double TConvertisseurUnitesImp::PixelsEnMillimetresX(double APixels) const {
  // One inch is 254 tenths of a millimetre, so 300 pixels at 600 dpi give 127. The result is not
  // rounded.
  return APixels * 254 / FPixelsPerInchPrinter.cx;
}
double TConvertisseurUnitesImp::PixelsEnMillimetresY(double APixels) const {
  return APixels * 254 / FPixelsPerInchPrinter.cy;
}
int32_t TConvertisseurUnitesImp::MillimetresEnPixelsEcranX(double AMillimetres) const {
  // The factor 0.1 makes centimetres of millimetres: 25.4 mm on a 96 dpi screen gives 96 pixels.
  return Arrondi(AMillimetres * 0.1 * FPixelsPerInchScreen.cx * CPoucesParCentimetre);
}
int32_t TConvertisseurUnitesImp::MillimetresEnPixelsEcranY(double AMillimetres) const {
  return Arrondi(AMillimetres * 0.1 * FPixelsPerInchScreen.cy * CPoucesParCentimetre);
}
double TConvertisseurUnitesImp::PixelsEcranXEnMillimetres(double APixels) const {
  return APixels * 10 / CPoucesParCentimetre / FPixelsPerInchScreen.cx;
}
double TConvertisseurUnitesImp::PixelsEcranYEnMillimetres(double APixels) const {
  return APixels * 10 / CPoucesParCentimetre / FPixelsPerInchScreen.cy;
}
int32_t TConvertisseurUnitesImp::PixelsEnPixelsEcranX(int32_t APixels) const {
  // The product is taken in 64 bits because a large coordinate times the resolution can exceed 32.
  // From 600 to 96 dpi, 100 pixels give 9600 / 600 = 16.
  return Arrondi(static_cast<double>(int64_t(APixels) * FPixelsPerInchScreen.cx) / FPixelsPerInchPrinter.cx);
}
int32_t TConvertisseurUnitesImp::PixelsEnPixelsEcranY(int32_t APixels) const {
  return Arrondi(static_cast<double>(int64_t(APixels) * FPixelsPerInchScreen.cy) / FPixelsPerInchPrinter.cy);
}

TConvertisseurUnitesImp& ConvertisseurCourant() {
  auto& LConvertisseur = ConvertisseurDefini();
  if (LConvertisseur) return *LConvertisseur;
  // Made again when the printer or the screen's resolution changed since.
  auto& LParDefaut = ConvertisseurParDefaut();
  // A converter never refreshes its screen resolution, so a stale fallback is replaced as a whole.
  if (!LParDefaut || !(LParDefaut->GetPixelsPerInchScreen() == TConvertisseurUnitesImp::PixelsPerInchScreen()))
    LParDefaut = std::make_unique<TConvertisseurUnitesImp>(ghcImprimante);
  return *LParDefaut;
}

bool ConvertisseurCourantDefini() { return ConvertisseurDefini() != nullptr; }

void ChangerConvertisseurCourant(std::unique_ptr<TConvertisseurUnitesImp> AConvertisseur) {
  // The previous converter is destroyed here, and references to it with it. Null brings the
  // fallback back into use.
  ConvertisseurDefini() = std::move(AConvertisseur);
}
