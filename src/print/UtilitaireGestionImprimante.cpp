/*
 * Keeps the one current printer of the process: a selected index, or -1 for the system's default,
 * and a print object built on demand for the name that index gives. The name list and the index
 * are resolved on every use, so settings, paper formats and the reference device all come from the
 * same object. While a freeze is held, the system's answers are kept and reused. The utility class
 * at the end wraps these calls for callers that want a yes or no, turning exceptions into messages
 * or a false answer.
 */
#include "UtilitaireGestionImprimante.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/MessageSimple.h"
#include "drawing/PontQt.h"
#include "print/ExceptionsImpression.h"

namespace {
// The selection (-1: the default printer) and the printer object bound to it.
int32_t GIndexImprimante = -1;
// Stays true after Finaliser, so the callback is registered once per process even if a printer is
// built again.
bool GFinalisationEnregistree = false;

// Built on first call, not at program start. Empty until Imprimante fills it, and again after a
// selection change or Finaliser.
std::unique_ptr<QPrinter>& ObjetImprimante() {
  static std::unique_ptr<QPrinter> LImprimante;
  return LImprimante;
}

void EnregistrerFinalisationImprimante() {
  if (GFinalisationEnregistree) return;
  GFinalisationEnregistree = true;
  TClasseFinalisable::EnregistrerFinalisation(&TImprimanteCourante::Finaliser, cfFinalisationPrecoce);
}

void SignalerErreurDriver(const String& ADetail) {
  AfficherInformation(ChargerRessource(SErreurDriverImprimante) + u":" + u"\r\n" + ADetail,
                      ChargerRessource(SImpressionImpossible));
}

// Settings hold lengths in tenths of a millimetre: 215.9 gives 2159. Rounding, not truncation,
// absorbs the floating-point error of the product.
int16_t Dixiemes(double AMillimetres) { return static_cast<int16_t>(std::lround(AMillimetres * 10)); }

// The answers kept while a list is frozen.
struct TypeListeFigee {
  // Number of freezes alive. They may nest: with two holders, the answers survive the first
  // release and go with the second.
  int32_t Profondeur = 0;
  // Optional, so that an empty list counts as an answer already obtained and is not asked for
  // again.
  std::optional<std::vector<String>> Noms;
  std::optional<String> Defaut;
};
TypeListeFigee GListeFigee;

// An empty name means that the system has no default; that answer is kept too during a freeze.
String ImprimanteParDefaut() {
  if (GListeFigee.Profondeur > 0 && GListeFigee.Defaut) return *GListeFigee.Defaut;
  String LDefaut = QStringVersChaine(QPrinterInfo::defaultPrinterName());
  if (GListeFigee.Profondeur > 0) GListeFigee.Defaut = LDefaut;
  return LDefaut;
}
}  // namespace

TImprimanteCourante::TListeFigee::TListeFigee() { ++GListeFigee.Profondeur; }

TImprimanteCourante::TListeFigee::~TListeFigee() {
  // Assigning a fresh value drops both answers at once; the next freeze asks the system again.
  if (--GListeFigee.Profondeur == 0) GListeFigee = TypeListeFigee();
}

// The positions in this list are what the printer index refers to, so an index only has meaning
// against the list it was taken from.
std::vector<String> TImprimanteCourante::Imprimantes() {
  if (GListeFigee.Profondeur > 0 && GListeFigee.Noms) return *GListeFigee.Noms;
  std::vector<String> LNoms;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) LNoms.push_back(QStringVersChaine(n));
  if (GListeFigee.Profondeur > 0) GListeFigee.Noms = LNoms;
  return LNoms;
}

int32_t TImprimanteCourante::GetPrinterIndex() {
  // An explicit selection is returned unchecked against the list; callers compare it with the
  // list's size.
  if (GIndexImprimante >= 0) return GIndexImprimante;
  const String LDefaut = ImprimanteParDefaut();
  if (LDefaut.empty()) return -1;
  const std::vector<String> LNoms = Imprimantes();
  // The default is found by name: "B" in A, B, C gives 1. A default absent from the list gives -1,
  // like no default at all.
  const auto i = std::find(LNoms.begin(), LNoms.end(), LDefaut);
  return i == LNoms.end() ? -1 : static_cast<int32_t>(i - LNoms.begin());
}

void TImprimanteCourante::SetPrinterIndex(int32_t AIndex) {
  GIndexImprimante = AIndex < 0 ? -1 : AIndex;
  // Dropped even when the index is unchanged, so settings written to the old object are lost and
  // pointers to it become invalid.
  ObjetImprimante().reset();
}

// The object stays owned here; nil when no valid printer is selected. Do not keep the pointer
// across a selection change.
QPrinter* TImprimanteCourante::Imprimante() {
  const std::vector<String> LNoms = Imprimantes();
  const int32_t LIndex = GetPrinterIndex();
  if (LIndex < 0 || LIndex >= static_cast<int32_t>(LNoms.size())) return nullptr;
  const QString LNom = ChaineVersQString(LNoms[static_cast<size_t>(LIndex)]);
  std::unique_ptr<QPrinter>& p = ObjetImprimante();
  // The name is compared because the default, or the printer at that index, can change without
  // SetPrinterIndex. A rebuilt object starts with its own default settings.
  if (!p || p->printerName() != LNom) {
    EnregistrerFinalisationImprimante();
    p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPrinterName(LNom);
    // Puts the painting origin at the printable area's corner rather than the paper's.
    p->setFullPage(false);
  }
  return p.get();
}

bool TImprimanteCourante::LireReglages(TypeReglagesImprimante& AReglages) {
  QPrinter* p = Imprimante();
  if (p == nullptr) return false;
  const QPageLayout LMiseEnPage = p->pageLayout();
  const QPageSize LPapier = LMiseEnPage.pageSize();
  const QSizeF LMillimetres = LPapier.size(QPageSize::Millimeter);
  AReglages.NomPeripherique = QStringVersChaine(p->printerName());
  AReglages.Orientation = LMiseEnPage.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  AReglages.FormatPapier = LPapier.id() == QPageSize::Custom ? CFormatPapierPersonnalise : CodeFormat(LPapier.id());
  // Width is the short side and length the long one, whichever way the page is turned; the
  // orientation travels separately.
  AReglages.LargeurPapier = Dixiemes(std::min(LMillimetres.width(), LMillimetres.height()));
  AReglages.LongueurPapier = Dixiemes(std::max(LMillimetres.width(), LMillimetres.height()));
  AReglages.Copies = static_cast<int16_t>(p->copyCount());
  AReglages.Qualite = static_cast<int16_t>(p->resolution());
  AReglages.Couleur = p->colorMode() == QPrinter::Color ? 2 : 1;
  AReglages.Triees = p->collateCopies() ? 1 : 0;
  return true;
}

void TImprimanteCourante::EcrireReglages(const TypeReglagesImprimante& AReglages) {
  QPrinter* p = Imprimante();
  if (p == nullptr) return;
  if (AReglages.FormatPapier == CFormatPapierPersonnalise) {
    // Exact match keeps the given dimensions instead of snapping to a near standard size: 2159 by
    // 2794 becomes 215.9 by 279.4 mm.
    p->setPageSize(QPageSize(QSizeF(AReglages.LargeurPapier / 10.0, AReglages.LongueurPapier / 10.0),
                             QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  } else if (AReglages.FormatPapier > 0) {
    // A code Qt does not know comes back as Custom; the printer then keeps its present paper.
    const QPageSize::PageSizeId LId = QPageSize::id(AReglages.FormatPapier);
    if (LId != QPageSize::Custom) p->setPageSize(QPageSize(LId));
  }
  p->setPageOrientation(AReglages.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  p->setCopyCount(std::max<int>(1, AReglages.Copies));
  // The resolution changes only between jobs.
  if (AReglages.Qualite > 0 && AReglages.Qualite != p->resolution() && p->printerState() != QPrinter::Active)
    p->setResolution(AReglages.Qualite);
  p->setColorMode(AReglages.Couleur == 1 ? QPrinter::GrayScale : QPrinter::Color);
  p->setCollateCopies(AReglages.Triees == 1);
}

std::vector<TypeFormatPapier> TImprimanteCourante::FormatsPapier() {
  std::vector<TypeFormatPapier> LFormats;
  QPrinter* p = Imprimante();
  if (p == nullptr) return LFormats;
  for (const QPageSize& s : QPrinterInfo(*p).supportedPageSizes()) {
    const int16_t LCode = CodeFormat(s.id());
    // Zero means no code could represent this size in the settings, so it is not offered.
    if (LCode != 0) LFormats.push_back({QStringVersChaine(s.name()), LCode});
  }
  return LFormats;
}

int16_t TImprimanteCourante::CodeFormat(int AIdQt) {
  return static_cast<int16_t>(QPageSize::windowsId(static_cast<QPageSize::PageSizeId>(AIdQt)));
}

void TImprimanteCourante::InstallerCommeReference() {
  // The lambda looks the printer up at each call, so it follows later selection changes.
  DefinirImprimanteReference([]() -> std::optional<TypeImprimanteReference> {
    QPrinter* p = Imprimante();
    if (p == nullptr) return std::nullopt;
    const QRect LPapier = p->paperRect(QPrinter::DevicePixel).toRect();
    const QRect LPage = p->pageRect(QPrinter::DevicePixel).toRect();
    // The offset is the unprintable margin in device pixels: a page starting at 118 on paper
    // starting at 0 gives 118.
    return TypeImprimanteReference{p, TPoint{LPage.left() - LPapier.left(), LPage.top() - LPapier.top()}};
  });
}

void TImprimanteCourante::Finaliser() {
  ObjetImprimante().reset();
  // The answers go but the depth stays, since freezes still alive will each decrement it when they
  // end.
  GListeFigee.Noms.reset();
  GListeFigee.Defaut.reset();
  GIndexImprimante = -1;
}

// ---------------------------------------------------------------- utility

bool TUtilitaireGestionImprimante::GetPrinterHandle(QPrinter*& AHandle) {
  AHandle = nullptr;
  try {
    const int32_t LNombre = static_cast<int32_t>(TImprimanteCourante::Imprimantes().size());
    const int32_t LIndex = TImprimanteCourante::GetPrinterIndex();
    if (LIndex >= 0 && LIndex < LNombre) {
      AHandle = TImprimanteCourante::Imprimante();
      return AHandle != nullptr;
    }
    // Selects the first printer for later calls; this call still answers false with a nil handle.
    if (LNombre > 0) TImprimanteCourante::SetPrinterIndex(0);
    return false;
  } catch (const Exception& E) {
    SignalerErreurDriver(E.Message());
    return false;
  } catch (const std::exception& E) {
    SignalerErreurDriver(Utf8VersChaine(E.what()));
    return false;
  }
}

void TUtilitaireGestionImprimante::GetDevMode(QPrinter* AHandle, TypeReglagesImprimante& ADevMode) {
  // The handle is only tested for nil; the values are read from the current printer.
  if (AHandle == nullptr || !TImprimanteCourante::LireReglages(ADevMode)) {
    SignalerErreurDriver(ChargerRessource(SAucuneImprimanteDisponible));
    throw EAbort(ChargerRessource(SImpressionImpossible));
  }
}

bool TUtilitaireGestionImprimante::ImprimanteParDefautExiste() {
  try {
    const int32_t LNombre = static_cast<int32_t>(TImprimanteCourante::Imprimantes().size());
    if (LNombre == 0) return false;
    const int32_t LIndex = TImprimanteCourante::GetPrinterIndex();
    // The list may have shrunk since the selection: index 3 with two printers left falls back to
    // the default.
    if (LIndex >= LNombre) {
      TImprimanteCourante::SetPrinterIndex(-1);
      return true;
    }
    return LIndex >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool TUtilitaireGestionImprimante::ImprimanteDisponible() {
  const TChaineRessource* LRaison = nullptr;
  QPrinter* LHandle = nullptr;
  // The order matters: the first failing test gives the only reason shown, and the second may
  // reset an outdated selection before the handle is requested.
  if (TImprimanteCourante::Imprimantes().empty())
    LRaison = &SAucuneImprimanteDisponible;
  else if (!ImprimanteParDefautExiste())
    LRaison = &SAucuneImprimanteParDefaut;
  else if (!GetPrinterHandle(LHandle))
    LRaison = &SErreurDriverImprimante;
  if (LRaison == nullptr) return true;
  AfficherInformation(ChargerRessource(*LRaison), ChargerRessource(SImpressionImpossible));
  return false;
}
