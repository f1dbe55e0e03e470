#include "CibleRapportImprimante.h"

#include <cups/cups.h>
#include <unistd.h>
#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/AttenteApplicationVcl.h"
#include "base/BibliothequeDifferee.h"
#include "base/ChaineUtf8.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "drawing/PontQt.h"
#include "platform/DossiersProgramme.h"
#include "platform/ReserveThreads.h"
#include "print/DessinImp.h"
#include "print/Rapport.h"

namespace {
QPrinter* ImprimanteSiDisponible() {
  QPrinter* p = nullptr;
  return TUtilitaireGestionImprimante::GetPrinterHandle(p) ? p : nullptr;
}

QPageLayout::Orientation OrientationQt(TPrinterOrientation AOrientation) {
  return AOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

TPrinterOrientation OrientationDe(const QPrinter& p) {
  return p.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}
}  // namespace

TCibleRapportImprimante::TCibleRapportImprimante(TRapport& ARapport)
    : TCibleRapport(ARapport, std::make_unique<TOptionsCibleImprimante>()) {
  OptionsImprimante().CalculerMargesNonImprimable();
}

TOptionsCibleImprimante& TCibleRapportImprimante::OptionsImprimante() const {
  return dynamic_cast<TOptionsCibleImprimante&>(Options());
}

std::unique_ptr<TConvertisseurUnitesImp> TCibleRapportImprimante::CreerConvertisseur() {
  return std::make_unique<TConvertisseurUnitesImp>(ghcImprimante, Rapport().PrinterHandle());
}

TSize TCibleRapportImprimante::GetTaillePage() {
  QPrinter* p = ImprimanteSiDisponible();
  if (p == nullptr) return {};
  return {p->width(), p->height()};
}

// The page size goes to the report; the paper: the printer's whole sheet, or a
// user-defined paper's width and length (length first in landscape).
void TCibleRapportImprimante::GetTaillePapierPixels(TSize& ATaille) {
  Rapport().DefinirTaillePage(GetTaillePage());
  QPrinter* p = ImprimanteSiDisponible();
  if (p == nullptr) {
    ATaille = {};
    return;
  }
  TypeReglagesImprimante R;
  TImprimanteCourante::LireReglages(R);
  if (R.FormatPapier != CFormatPapierPersonnalise) {
    const QRectF LPapier = p->paperRect(QPrinter::DevicePixel);
    ATaille = {static_cast<int32_t>(LPapier.width()), static_cast<int32_t>(LPapier.height())};
    return;
  }
  TConvertisseurUnitesImp C(ghcImprimante, p);
  const int32_t LLargeur = C.Convert10eMillimetresEnPixelsX(R.LargeurPapier);
  const int32_t LLongueur = C.Convert10eMillimetresEnPixelsY(R.LongueurPapier);
  ATaille = OrientationDe(*p) == poLandscape ? TSize{LLongueur, LLargeur} : TSize{LLargeur, LLongueur};
}

std::unique_ptr<TPageImpression> TCibleRapportImprimante::CreerPage() {
  const TSize LPixels = GetTaillePage();
  QPaintDevice* LPeripherique = Rapport().PrinterHandle();
  const TSize LResolution = LPeripherique != nullptr ? TConvertisseurUnitesImp::GetResolution(*LPeripherique)
                                                     : TSize{CResolutionSansImprimante, CResolutionSansImprimante};
  auto LPage = std::make_unique<TPageImpression>(
      LPixels, TSize{ArrondiImp(double(LPixels.cx) * 2540 / std::max(1, LResolution.cx)),
                     ArrondiImp(double(LPixels.cy) * 2540 / std::max(1, LResolution.cy))});
  TDessinImp::AdapterResolutionFont(LResolution.cy, LPage->Canevas()->Font());
  return LPage;
}

// 1. The printer's settings into the options: copies, resolution, collation,
//    paper (AChangementFormat when it changed); the report's paper size.
// 2. The papers offered; a chosen paper not offered becomes A4 when offered,
//    else the first offered.
// 3. The report's paper: the printer's sheet in tenths of a millimetre.
void TCibleRapportImprimante::LireParametresPeripherique(bool& AChangementFormat) {
  AChangementFormat = false;
  TOptionsCibleImprimante& O = OptionsImprimante();
  QPrinter* p = ImprimanteSiDisponible();
  if (p == nullptr) return;
  TypeReglagesImprimante R;
  TUtilitaireGestionImprimante::GetDevMode(p, R);
  Rapport().DefinirTaillePapier({R.LargeurPapier, R.LongueurPapier});
  O.NbCopies = R.Copies;
  O.Qualite = R.Qualite;
  O.CopiesTriees = R.Triees == 1;
  AChangementFormat = R.FormatPapier != O.FormatPapier;
  O.FormatPapier = R.FormatPapier;
  const std::vector<TypeFormatPapier> LFormats = TImprimanteCourante::FormatsPapier();
  O.FormatPapierDisponible.clear();
  O.CodesFormatPapierDisponible.clear();
  for (const TypeFormatPapier& f : LFormats) {
    O.FormatPapierDisponible.push_back(f.Nom);
    O.CodesFormatPapierDisponible.push_back(f.Code);
  }
  const std::vector<int16_t>& LCodes = O.CodesFormatPapierDisponible;
  if (!LCodes.empty() && std::find(LCodes.begin(), LCodes.end(), O.FormatPapier) == LCodes.end())
    O.FormatPapier =
        std::find(LCodes.begin(), LCodes.end(), CFormatPapierA4) != LCodes.end() ? CFormatPapierA4 : LCodes.front();
  TConvertisseurUnitesImp C(ghcImprimante, p);
  const QRectF LPapier = p->paperRect(QPrinter::DevicePixel);
  Rapport().DefinirTaillePapier(
      {ArrondiImp(C.PixelsEnMillimetresX(LPapier.width())), ArrondiImp(C.PixelsEnMillimetresY(LPapier.height()))});
}

// 1. The printer's settings saved, then the options written into them.
// 2. The printer takes the report's orientation.
void TCibleRapportImprimante::DebutGeneration() {
  if (QPrinter* p = ImprimanteSiDisponible()) {
    TypeReglagesImprimante R;
    TUtilitaireGestionImprimante::GetDevMode(p, R);
    DevModeSauvegarde = R;
    OrientationSauvegardee = R.Orientation;
    const TOptionsCibleImprimante& O = OptionsImprimante();
    if (O.NbCopies > 0) R.Copies = static_cast<int16_t>(O.NbCopies);
    if (O.Qualite != 0) R.Qualite = O.Qualite;
    R.Triees = O.CopiesTriees ? 1 : 0;
    R.Couleur = O.NoirEtBlanc ? 1 : 2;
    if (O.FormatPapier != 0) R.FormatPapier = O.FormatPapier;
    R.Orientation = Rapport().Options().Orientation;
    TImprimanteCourante::EcrireReglages(R);
  }
  ChangerOrientation(Rapport().Options().Orientation);
}

// The printer turns to AOrientation; the report's paper follows (A4 without a
// printer); the unprintable margins are measured again.
void TCibleRapportImprimante::ChangerOrientation(TPrinterOrientation AOrientation) {
  TSize LPapier{2100, 2970};
  if (TUtilitaireGestionImprimante::ImprimanteParDefautExiste()) {
    if (QPrinter* p = ImprimanteSiDisponible()) {
      if (OrientationDe(*p) != AOrientation) p->setPageOrientation(OrientationQt(AOrientation));
      TSize LPixels;
      GetTaillePapierPixels(LPixels);
      TConvertisseurUnitesImp C(ghcImprimante, p);
      LPapier = {static_cast<int32_t>(C.PixelsEnMillimetresX(LPixels.cx)),
                 static_cast<int32_t>(C.PixelsEnMillimetresY(LPixels.cy))};
    }
  }
  Rapport().DefinirTaillePapier(LPapier);
  OptionsImprimante().CalculerMargesNonImprimable();
}

// The saved settings go back, unless the user chose another printer meanwhile.
void TCibleRapportImprimante::ApresGeneration() {
  if (DevModeSauvegarde.NomPeripherique.empty()) return;
  const auto LOublier = SurSortie([&] { DevModeSauvegarde = TypeReglagesImprimante(); });
  QPrinter* p = ImprimanteSiDisponible();
  TypeReglagesImprimante R;
  if (p == nullptr || !TImprimanteCourante::LireReglages(R)) return;
  if (R.NomPeripherique != DevModeSauvegarde.NomPeripherique) return;
  TypeReglagesImprimante LSauvegarde = DevModeSauvegarde;
  LSauvegarde.Orientation = OrientationSauvegardee;
  TImprimanteCourante::EcrireReglages(LSauvegarde);
}

bool TCibleRapportImprimante::EnNoirEtBlanc() { return OptionsImprimante().NoirEtBlanc; }

bool TCibleRapportImprimante::LisibiliteNoirEtBlanc() { return OptionsImprimante().LisibiliteNoirEtBlanc; }

void TCibleRapportImprimante::SetCopiesTriees(bool ATriees) {
  TypeReglagesImprimante R;
  if (!TImprimanteCourante::LireReglages(R)) return;
  R.Triees = ATriees ? 1 : 0;
  TImprimanteCourante::EcrireReglages(R);
}

void TCibleRapportImprimante::ImprimerTourne(QPainter& APeintre, int32_t AAngle, TSize APage) {
  QTransform T;
  if (AAngle > 0)
    T.translate(APage.cx, 0);
  else if (AAngle < 0)
    T.translate(0, APage.cy);
  T.rotate(AAngle);
  APeintre.setWorldTransform(T);
}

void TCibleRapportImprimante::ConfirmerGrandTravail(int32_t ANombrePages) const {
  const TOptionsCibleImprimante& O = OptionsImprimante();
  if (O.DeclencherAlerteCible && O.LimiteAlerteCible > 0 && ANombrePages > O.LimiteAlerteCible &&
      DemanderConfirmation(Format(ChargerRessource(SConfirmationImpressionPages), {ANombrePages}),
                           ChargerRessource(SAttention)) != CResultatMessageOui)
    throw EExceptionImpressionInterruption(ChargerRessource(SInterruptionImpression));
}

void TCibleRapportImprimante::ImprimerPage(QPainter& APeintre, TPageImpression& APage, TPrinterOrientation AOrientation,
                                           TPrinterOrientation AOrientationImprimante, TSize APageImprimante) {
  APeintre.save();
  if (AOrientation != AOrientationImprimante)
    ImprimerTourne(APeintre, AOrientationImprimante == poLandscape ? 90 : -90, APageImprimante);
  APage.Rejouer(APeintre);
  APeintre.restore();
}

bool TCibleRapportImprimante::AccepteFluxPages() { return !OptionsImprimante().UnDocumentParRessource; }

// 1. Without pages yet and nothing previewing, one document for all: the report hands the pages over
//    as it makes them (below), once a printer is there.
// 2. Else pages generated when there are none (jobs are painted into a file of our own, never left
//    running on the printer: see TTravailImpression).
// 3. The range: every page with one document per resource, else the list's range; empty: false.
// 4. Above the alert limit the user confirms (No: interruption).
// 5. The documents printed one job each (titled job_document), or the single document.
bool TCibleRapportImprimante::Lancer() {
  if (Rapport().NumeroDernierePage() == 0 && Rapport().PagesEnFluxPossibles()) {
    if (ImprimanteSiDisponible() == nullptr) return false;
    Rapport().TitreInfoProgression(ChargerRessource(SGenerationEnCours));
    Rapport().GenererPagesEnFlux();
    return true;
  }
  if (Rapport().NumeroDernierePage() == 0) {
    Rapport().TitreInfoProgression(ChargerRessource(SGenerationEnCours));
    GenererPages();
    Rapport().ValiderGenerationPage();
  }
  const TOptionsCibleImprimante& O = OptionsImprimante();
  int32_t LPremiere = Documents().GetNumeroPremierePage();
  int32_t LDerniere = Documents().GetNumeroDernierePage();
  if (O.UnDocumentParRessource) {
    LPremiere = 1;
    LDerniere = Documents().NombrePagesTotal();
  }
  if (LPremiere == 0 || LDerniere == 0 || LDerniere < LPremiere) return false;
  const int32_t LNombre = LDerniere - LPremiere + 1;
  ConfirmerGrandTravail(LNombre);
  Rapport().InitProgression(LNombre);
  QPrinter* p = ImprimanteSiDisponible();
  if (p == nullptr) return false;
  const String& LJob = Rapport().Options().NomDuJob;
  p->setDocName(ChaineVersQString(LJob));
  if (!O.UnDocumentParRessource) return ImprimerDocument(Documents().DocumentUnique(), LPremiere, LDerniere);
  bool LResultat = false;
  for (int32_t i = 0; i < Documents().Count(); ++i) {
    const TDocument& LDocument = Documents().Items(i);
    p->setDocName(
        ChaineVersQString(Trim(LJob).empty() ? LDocument.NomEnAscii() : LJob + u"_" + LDocument.NomEnAscii()));
    if (DocumentAImprimer(LDocument)) LResultat = ImprimerDocument(LDocument, LPremiere, LDerniere) || LResultat;
  }
  return LResultat;
}

namespace {
// libcups, loaded at the first job sent to a queue (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_CUPS(X) \
  X(cupsAddOption) \
  X(cupsFreeOptions) \
  X(cupsLastError) \
  X(cupsPrintFile) \
  X(cupsServer) \
  X(cupsSetServer)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiCups, ApiCups, ORVIK_SONAME, ORVIK_FONCTIONS_CUPS)

// A file sent to a CUPS queue by a job of the pool: what it sends, and CUPS's answer. The pool's job and the
// waiting main thread share it.
struct TEnvoiCups {
  std::string Serveur, File, Fichier, Titre;
  std::vector<std::pair<std::string, std::string>> Options;
  TRef<IReveilThread> Reveil;
  std::mutex Verrou;
  bool Fini = false;
  int Travail = 0;
  ipp_status_t Statut = IPP_STATUS_OK;

  // On the pool's thread (CUPS's server and last error belong to the calling thread).
  void Envoyer() {
    ApiCups().cupsSetServer(Serveur.c_str());
    cups_option_t* LCups = nullptr;
    int LNombre = 0;
    for (const auto& [LNom, LValeur] : Options)
      LNombre = ApiCups().cupsAddOption(LNom.c_str(), LValeur.c_str(), LNombre, &LCups);
    const int LTravail = ApiCups().cupsPrintFile(File.c_str(), Fichier.c_str(), Titre.c_str(), LNombre, LCups);
    ApiCups().cupsFreeOptions(LNombre, LCups);
    const ipp_status_t LStatut = LTravail > 0 ? IPP_STATUS_OK : ApiCups().cupsLastError();
    {
      const std::lock_guard l(Verrou);
      Travail = LTravail;
      Statut = LStatut;
      Fini = true;
    }
    Reveil->Reveiller(this);
  }
};

class TConditionEnvoiCups : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionEnvoiCups(std::shared_ptr<TEnvoiCups> AEnvoi) : FEnvoi(std::move(AEnvoi)) {}
  // Met once CUPS answered, or when the program stops (the job still ends on the pool, which the stop joins).
  bool EstAtteinte(bool AArretDemande, bool) override {
    const std::lock_guard l(FEnvoi->Verrou);
    return FEnvoi->Fini || AArretDemande;
  }

 private:
  std::shared_ptr<TEnvoiCups> FEnvoi;
};
}  // namespace

// One job of the printer target. Qt's CUPS engine hands its job to CUPS only
// when painting ends and cannot abort it (QPrinter::abort does nothing there):
// a job that failed half-way would still print, and a queue refusing it would
// go unnoticed. So the pages are painted into a PDF file of our own, laid out
// as the printer's pages, and the file goes to the queue only when every page
// is there; CUPS's answer is checked.
class TTravailImpression {
 public:
  explicit TTravailImpression(QPrinter& AImprimante) : FImprimante(AImprimante) {
    std::string LModele = DossierTemporaire() + "/orvik-impression-XXXXXX.pdf";
    const int LFichier = mkstemps(LModele.data(), 4);
    if (LFichier < 0)
      throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(AImprimante.printerName())});
    close(LFichier);
    FFichier = LModele;
    FPdf.setOutputFormat(QPrinter::PdfFormat);
    FPdf.setOutputFileName(QString::fromStdString(FFichier));
    FPdf.setResolution(AImprimante.resolution());
    FPdf.setFullPage(AImprimante.fullPage());
    FPdf.setPageLayout(AImprimante.pageLayout());
    FPdf.setColorMode(AImprimante.colorMode());
    FPdf.setDocName(AImprimante.docName());
    FPdf.setCreator(AImprimante.creator());
  }
  ~TTravailImpression() { std::remove(FFichier.c_str()); }
  TTravailImpression(const TTravailImpression&) = delete;
  TTravailImpression& operator=(const TTravailImpression&) = delete;

  QPrinter& Pdf() { return FPdf; }
  QString NomImprimante() const { return FImprimante.printerName(); }

  // The file to the printer's queue with the printer's settings. A queue that
  // does not take jobs (stopped or rejecting from outside) interrupts the
  // report; any other refusal is a failure of the printing.
  void Soumettre() {
    std::vector<std::pair<std::string, std::string>> LOptions;
    LOptions.emplace_back("copies", std::to_string(std::max(1, FImprimante.copyCount())));
    LOptions.emplace_back("Collate", FImprimante.collateCopies() ? "True" : "False");
    LOptions.emplace_back("multiple-document-handling", FImprimante.collateCopies()
                                                            ? "separate-documents-collated-copies"
                                                            : "separate-documents-uncollated-copies");
    LOptions.emplace_back("print-color-mode", FImprimante.colorMode() == QPrinter::Color ? "color" : "monochrome");
    LOptions.emplace_back("media", FImprimante.pageLayout().pageSize().key().toStdString());
    const char* LFaces = "one-sided";
    if (FImprimante.duplex() == QPrinter::DuplexLongSide)
      LFaces = "two-sided-long-edge";
    else if (FImprimante.duplex() == QPrinter::DuplexShortSide)
      LFaces = "two-sided-short-edge";
    LOptions.emplace_back("sides", LFaces);
    LOptions.emplace_back("fit-to-page", "false");
    // CUPS reads the whole file and waits for the scheduler: that runs on the process's pool while the main
    // loop keeps turning (the windows repaint); the answer is read here once the pool's job is over.
    if (!ApiCups().Erreur.empty())
      throw EExceptionImpression(ChargerRessource(SImpressionEchouee) + u"\r\n%s",
                                 {QStringVersChaine(FImprimante.printerName()), Utf8VersChaine(ApiCups().Erreur)});
    auto LEnvoi = std::make_shared<TEnvoiCups>();
    LEnvoi->Serveur = ApiCups().cupsServer();
    LEnvoi->File = FImprimante.printerName().toStdString();
    LEnvoi->Fichier = FFichier;
    LEnvoi->Titre = FImprimante.docName().toStdString();
    LEnvoi->Options = std::move(LOptions);
    TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
    LEnvoi->Reveil = LAttente;
    if (!TReserveThreads::Commune().Poster([LEnvoi] { LEnvoi->Envoyer(); })) LEnvoi->Envoyer();
    TRef<IConditionFinDAttente> LFin = NouveauRef<TConditionEnvoiCups>(LEnvoi);
    LAttente->Attendre(LFin.Get(), 100);
    int LTravail = 0;
    ipp_status_t LStatut = IPP_STATUS_OK;
    {
      const std::lock_guard l(LEnvoi->Verrou);
      if (!LEnvoi->Fini) throw CreerExceptionArretApplication();
      LTravail = LEnvoi->Travail;
      LStatut = LEnvoi->Statut;
    }
    if (LTravail > 0) return;
    if (LStatut == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || LStatut == IPP_STATUS_ERROR_NOT_POSSIBLE)
      throw EExceptionImpressionInterruption(ChargerRessource(SImprimanteNImprimePas));
    throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(FImprimante.printerName())});
  }

 private:
  QPrinter& FImprimante;
  QPrinter FPdf{QPrinter::HighResolution};
  std::string FFichier;
};

// One job: the document's pages of the range, in order, each on a new sheet
// but the first, turned when its orientation is not the printer's. A failure
// on the way sends nothing; a queue that does not take the job releases the
// pages and interrupts; another failure is passed on.
bool TCibleRapportImprimante::ImprimerDocument(const TDocument& ADocument, int32_t APremiere, int32_t ADerniere) {
  if (ADocument.GetPages().EstVide()) return false;
  QPrinter* p = ImprimanteSiDisponible();
  if (p == nullptr) return false;
  TTravailImpression LTravail(*p);
  QPainter LPeintre;
  if (!LPeintre.begin(&LTravail.Pdf()))
    throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(p->printerName())});
  const auto LAbandon = SurEchec([&] { SansLever("ImprimerDocument", [&] { LPeintre.end(); }); });
  const TPrinterOrientation LOrientationImprimante = OrientationDe(*p);
  const TSize LPageImprimante{p->width(), p->height()};
  bool LPremierePage = true;
  for (const TPage& LPage : ADocument.GetPages().VersTableau()) {
    if (LPage.FNumeroPage < APremiere || LPage.FNumeroPage > ADerniere) continue;
    TPageImpression* LImage = Rapport().GetPageApercu(LPage.FNumeroPage);
    if (LImage == nullptr) continue;
    if (!LPremierePage && !LTravail.Pdf().newPage())
      throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(p->printerName())});
    LPremierePage = false;
    Rapport().TitreInfoProgression(ChargerRessource(SImpression) + u" " + ChargerRessource(SEnCours));
    ImprimerPage(LPeintre, *LImage, LPage.FOrientation, LOrientationImprimante, LPageImprimante);
    Rapport().Progresser(1);
  }
  if (!LPeintre.end() || LTravail.Pdf().printerState() == QPrinter::Error)
    throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(p->printerName())});
  try {
    LTravail.Soumettre();
    // lint-permis(restauration-typee): an interruption alone lets the pages go; the other failures leave them
  } catch (const EExceptionImpressionInterruption&) {
    Rapport().LibererPages();
    throw;
  }
  return true;
}

TCibleRapportImprimante::~TCibleRapportImprimante() { AbandonnerFluxPages(); }

// The large job confirmed on the count; the job itself opens with the first page, once the
// generation has put the options into the printer's settings.
void TCibleRapportImprimante::DebutFluxPages(int32_t ANombrePages) {
  ConfirmerGrandTravail(ANombrePages);
  Rapport().InitProgression(ANombrePages);
  AbandonnerFluxPages();
}

// The first sheet opens the job (titled with the job's name) with the printer's orientation and
// page; each other sheet is a new page of it.
QPainter& TCibleRapportImprimante::FeuilleSuivante() {
  QPrinter* p = ImprimanteSiDisponible();
  if (p == nullptr) throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {String()});
  if (!FTravailFlux) {
    p->setDocName(ChaineVersQString(Rapport().Options().NomDuJob));
    FTravailFlux = std::make_unique<TTravailImpression>(*p);
    FPeintreFlux = std::make_unique<QPainter>();
    if (!FPeintreFlux->begin(&FTravailFlux->Pdf()))
      throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(p->printerName())});
    FOrientationFlux = OrientationDe(*p);
    FPageFlux = {p->width(), p->height()};
    Rapport().TitreInfoProgression(ChargerRessource(SImpression) + u" " + ChargerRessource(SEnCours));
  } else if (!FTravailFlux->Pdf().newPage()) {
    throw EExceptionImpression(ChargerRessource(SImpressionEchouee), {QStringVersChaine(p->printerName())});
  }
  return *FPeintreFlux;
}

// A page drawn straight onto the job's sheet, turned when the report's orientation (the page's
// as it is made) is not the printer's.
QPainter* TCibleRapportImprimante::CommencerPageDirecte(int32_t, TPageImpression&) {
  QPainter& LPeintre = FeuilleSuivante();
  LPeintre.resetTransform();
  LPeintre.setClipping(false);
  if (Rapport().Options().Orientation != FOrientationFlux)
    ImprimerTourne(LPeintre, FOrientationFlux == poLandscape ? 90 : -90, FPageFlux);
  return &LPeintre;
}

// A recorded page is printed on the next sheet, turned when it was filed in the other orientation.
void TCibleRapportImprimante::RecevoirPage(int32_t ANumero, TPageImpression& APage) {
  if (APage.EstDirecte()) {
    Rapport().Progresser(1);
    return;
  }
  FeuilleSuivante();
  TPrinterOrientation LOrientation = Rapport().Options().Orientation;
  const TypeEnsemblePages& LPages = Documents().DocumentUnique().GetPages();
  for (int32_t i = LPages.Count() - 1; i >= 0 && LPages.Items(i).FNumeroPage >= ANumero; --i)
    if (LPages.Items(i).FNumeroPage == ANumero) LOrientation = LPages.Items(i).FOrientation;
  ImprimerPage(*FPeintreFlux, APage, LOrientation, FOrientationFlux, FPageFlux);
  Rapport().Progresser(1);
}

// The job ends and goes to the queue, as ImprimerDocument's.
void TCibleRapportImprimante::FinFluxPages() {
  if (!FTravailFlux) return;
  const auto LFin = SurSortie([&] { AbandonnerFluxPages(); });
  if (!FPeintreFlux->end() || FTravailFlux->Pdf().printerState() == QPrinter::Error)
    throw EExceptionImpression(ChargerRessource(SImpressionEchouee),
                               {QStringVersChaine(FTravailFlux->NomImprimante())});
  try {
    FTravailFlux->Soumettre();
    // lint-permis(restauration-typee): an interruption alone lets the pages go; the other failures leave them
  } catch (const EExceptionImpressionInterruption&) {
    Rapport().LibererPages();
    throw;
  }
}

void TCibleRapportImprimante::AbandonnerFluxPages() noexcept {
  SansLever("TCibleRapportImprimante::AbandonnerFluxPages", [&] {
    if (FPeintreFlux && FPeintreFlux->isActive()) FPeintreFlux->end();
  });
  FPeintreFlux.reset();
  SansLever("TCibleRapportImprimante::AbandonnerFluxPages", [&] { FTravailFlux.reset(); });
}
