// The report: the engine that turns printable contents into pages.
//
// A caller makes a report, registers its targets (ListeCibles) and chooses the
// current one (SetCibleRapport), adds printables (AjouterImprimable) and
// optionally sources, then either previews (LancerApercu, GetPageApercu,
// LibererApercu) or outputs (Lancer). The report:
// - lays the page out from its options and the target's paper;
// - asks each printable, element after element, for a block size, reserves
//   that block on the page (lines of blocks, left to right) and lets the
//   printable draw into it, opening pages as they fill;
// - draws each finished page's header, footer lines, notice line and footer
//   model, repeats it for cutting when asked, and files it with its target;
// - once every page is laid out, writes the page numbers into the rectangles
//   printables reserved (page i of n within its document);
// - keeps every page as a recorded picture that the preview and the targets
//   replay; or, when nothing previews and the target takes them so
//   (GenererPagesEnFlux), lays the pages out once without painting to count
//   them, then hands each page to the target as soon as it is final, numbered
//   on the totals of the first pass, and frees it;
// - reports progress to a wait window and stops when the user interrupts;
// - reads and writes its options and its printables' in a property tree.
//
// Everything runs on the GUI thread, inside the user's action (the printer
// target hands its finished file to CUPS on the process's pool). Positions and
// sizes on the page are pixels of the reference device; fonts are points.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Flux.h"
#include "base/KVTickCount.h"
#include "base/ObjetInterfacable.h"
#include "base/Progression.h"
#include "print/BlocImpression.h"
#include "print/CibleRapport.h"
#include "print/DocumentsImpression.h"
#include "print/ExceptionsImpression.h"
#include "print/Imprimable.h"
#include "print/OptionsImpression.h"
#include "print/PageImpression.h"
#include "print/UtilitaireGestionImprimante.h"

class TProprietes;

inline constexpr TChaineRessource SBlocVerrouille{u"Bloc verrouillé demandé pour impression"};
inline constexpr TChaineRessource SInterruptionImpression{u"Interruption impression utilisateur"};
inline constexpr TChaineRessource SCreationArchives{u"Création des archives..."};
inline constexpr TChaineRessource SMentionCopyright{u"© Orvik %d - Tous droits réservés"};
inline constexpr TChaineRessource SPaginationInstable{
    u"La mise en page a donné %d pages, puis %d : l'impression est abandonnée."};

// The targets of a report, one per kind; owned.
class TListeCibleRapport {
 public:
  // Frees the target registered for that kind, then keeps the new one.
  void AjouterCible(TPossede<TCibleRapport> ACible, TypeCibleRapport ATypeCible);
  // Nil for impCibleAucune and for a kind without a target.
  TCibleRapport* GetCibleRapport(TypeCibleRapport ATypeCible) const;
  // The kind a target is registered under; impCibleAucune when it is not.
  TypeCibleRapport TypeDe(const TCibleRapport* ACible) const;
  void Vider();

 private:
  std::array<TPossede<TCibleRapport>, CNombreTypesCibleRapport> FListe;
};

// One archived document: its PDF and its recipients.
struct TypeDocumentArchive {
  std::unique_ptr<TMemoryStream> Flux;
  TypeListeDestinataires Destinataires;
};

class TRapport {
 public:
  TRapport();
  virtual ~TRapport();
  TRapport(const TRapport&) = delete;
  TRapport& operator=(const TRapport&) = delete;

  // Makes a printable of this report, which owns it.
  template <class T, class... A>
  T& AjouterImprimable(A&&... AArgs) {
    TPossede<T> LImprimable = NouveauPossede<T>(*this, std::forward<A>(AArgs)...);
    T& LRetour = *LImprimable;
    FImprimablesPossedes.emplace_back(std::move(LImprimable));
    return LRetour;
  }
  // What a printable's constructor and destructor call.
  void InscrireImprimable(TImprimable* AImprimable);
  void RetirerImprimable(TImprimable* AImprimable);
  void AjouterSourceImprimable(TPossede<TSourceImprimable> ASource);
  void ViderSourcesImprimable();
  // From 0; nil past the end.
  TImprimable* GetImprimable(int32_t ANum) const;
  int32_t NombreImprimables() const { return static_cast<int32_t>(FImprimables.size()); }
  const std::vector<TPossede<TSourceImprimable>>& SourcesImprimable() const { return FSourcesImprimable; }

  // Generates every page for the current target.
  virtual void GenererPages();
  // Closes every page's recording; the pages stay.
  void ValiderGenerationPage();
  // Frees the pages and the converter, lets the target restore its device, empties its documents.
  void LibererPages();
  void LancerApercu();
  void LibererApercu();
  // The pages the current target outputs.
  void SetRangePage(int32_t APremierePage, int32_t ADernierePage);
  // Outputs the report on the current target; its answer.
  bool Lancer();
  // Nothing previews, nothing is archived and the target takes pages as they are made.
  bool PagesEnFluxPossibles();
  // For a target's output when PagesEnFluxPossibles: the pages laid out without painting to count
  // them (and the pages of each document), then generated again and handed to the target one by
  // one (DebutFluxPages, RecevoirPage, FinFluxPages; AbandonnerFluxPages on a failure), each freed
  // once the target has it. A second layout that does not find the same pages raises.
  void GenererPagesEnFlux();
  // Page ANum (from 1); nil past the last and, once pages are handed over as they are made, for a
  // page already handed over.
  TPageImpression* GetPageApercu(int32_t ANum) const;
  TCanvas* GetCanvasApercu(int32_t ANum) const;

  // Reserves the next block of that size on the current line, else on a new
  // line; nil when the page has no room left. One block at a time.
  TBlocImpression* GetBloc(const TGouttieres* AGouttieres, TSize ATailleBloc, bool AForceAGauche);
  // A block that stayed blank gives its place back.
  void ReleaseBloc(TBlocImpression*& ABloc, bool AEstResteVierge);
  // The next line starts under what the block actually used.
  void AppliquerBlocAdaptatif(TBlocImpression& ABloc);
  void NouvellePage(bool APremierePage);
  void NouvellePageBlanche();
  // The size of one cell of ATaille cut into a regular grid, gutters between cells.
  static TSize DecoupageRegulier(int32_t ANbBlocsX, int32_t ANbBlocsY, const TGouttieres* AGouttieres, TSize ATaille);
  TSize DecoupageRegulierDeLaPage(int32_t ANbBlocsX, int32_t ANbBlocsY, const TGouttieres* AGouttieres) const;

  void InitProgression(int32_t AMax);
  // Raises EExceptionImpressionInterruption when the user interrupted.
  void Progresser(int32_t AVariation);
  void TitreInfoProgression(const String& ATexte);
  void AfficherProgression();
  void MasquerProgression();

  // "OptionsRapport" and "Imprimable1", "Imprimable2" …; a missing sub-tree raises.
  virtual bool LireOptions(const TProprietes& AProprietes);
  // False (nothing raised) on any failure.
  virtual bool EcrireOptions(TProprietes& AProprietes);
  // One document as a PDF in memory; the caller owns it.
  std::unique_ptr<TMemoryStream> GenererStreamPDFDocument(const TDocument& ADocument, bool APourArchivage);
  virtual bool EstImpressionArchivee() { return false; }
  // Receives each batch of archived PDFs (up to about 100 MB).
  virtual void ArchiverDocuments(std::vector<TypeDocumentArchive>&) {}
  // The postal service's unprintable margin on each side.
  virtual double GetMargeMailevaEnCm() { return 1.3; }
  virtual void GetChampsIndividuMaileva(TypeDestinataireMaileva& AChamps, const TypeDestinataireImpressionCourrier&,
                                        int32_t, int32_t) {
    AChamps = TypeDestinataireMaileva();
  }

  // Properties.
  TImprimable* ImprimableCourant() const { return FImprimableCourant; }
  TSize TaillePage() const { return FTaillePage; }
  TSize TaillePapier() const { return FTaillePapier; }
  TCanvas* CanevasCourant() const;
  int32_t NumeroDernierePage() const { return FPremierePageGardee - 1 + static_cast<int32_t>(FListePages.size()); }
  int32_t NombrePagesApercu() const { return NumeroDernierePage(); }
  bool EstApercu() const { return FEstApercu; }
  // The preview sets it off before an output from its pages.
  void SetEstApercu(bool AValeur) { FEstApercu = AValeur; }
  TOptionsRapport& Options() const { return *FOptions; }
  TReservationRectsNumeroPage& ReservationRectsNumeroPage() const { return *FReservationRectsNumeroPage; }
  int32_t PosLigneLibreY() const { return FPosLigneLibreY; }
  TPoint PosBlocLibre() const { return FPosBlocLibre; }
  TPoint OriginePage() const { return FOriginePage; }
  int32_t HauteurReelPiedPage() const { return FHauteurReelPiedPage; }
  TRepartiteurBloc& RepartiteurBloc() const { return *FRepartiteurBloc; }
  TCibleRapport* CibleRapport() const { return FCibleCourante; }
  void SetCibleRapport(TCibleRapport* ACible);
  TypeCibleRapport GetTypeCibleRapport() const { return FTypeCibleCourante; }
  const TRef<IProgression>& Progression() const { return FProgression; }
  void SetProgression(TRef<IProgression> AProgression) { FProgression = std::move(AProgression); }
  // Outside generation: the current printer's device, read again.
  QPaintDevice* PrinterHandle();
  bool EnCreationCourriersEnvoyes() const { return false; }
  const std::vector<std::unique_ptr<TPageImpression>>& ListePages() const { return FListePages; }
  TListeCibleRapport& ListeCibles() const { return *FListeCibles; }
  TPrinterOrientation SauvegardeOrientation() const { return FSauvegardeOrientation; }
  // The local date and time the header shows (the clock, replaceable by tests).
  std::function<TDateTime()> Horloge;

  // What targets set.
  void DefinirTaillePage(TSize ATaille) { FTaillePage = ATaille; }
  void DefinirTaillePapier(TSize ATaille) { FTaillePapier = ATaille; }

 protected:
  virtual void GenererContenu(bool AMiseEnPageSeule);
  virtual void CreerArchives();

 private:
  // A report is one job: every page measures the printer, and the print system is asked which printers
  // there are once, for the report's life (declared before the targets and pages: it ends after them).
  TImprimanteCourante::TListeFigee FImprimantesFigees;
  struct TypeEtatGeneration;
  bool GenererSource(TSourceImprimable* ASource, TypeEtatGeneration& AEtat);
  void MiseEnPage();
  void CommencerPage();
  void TerminerPage();
  void SupprimerDernierePage();
  void NumeroterPages();
  void DessinerEntete(TCanvas& ACanvas);
  void DessinerPied(TCanvas& ACanvas);
  void RepeterPourMassicotage();
  void ReinitialiserPositions();
  // Releases (not blank) a block still reserved.
  void LibererBlocTenu();
  // A new page of the target: measuring only while pages are counted; drawn straight onto the
  // target's page when it offers one (the pages before it handed over first), but for the copy
  // repeated for cutting (ATampon).
  std::unique_ptr<TPageImpression> CreerPageCible(bool ATampon = false);
  // Writes "Page i/n" (or "i") into the rectangle reserved on page P, when there is one.
  void NumeroterPage(int32_t P, int32_t i, int32_t n);
  // Pages handed over as they are made: every page up to ANumero is final, numbered, given to the
  // target (second pass) and freed.
  void LivrerPagesJusqua(int32_t ANumero);

  // The pages' way: all kept (preview, archives), counted without painting, or handed to the target.
  enum class TypeFluxPages : uint8_t { fpGardees, fpComptage, fpSortie };
  TypeFluxPages FFluxPages = TypeFluxPages::fpGardees;
  // The number of the first page still in FListePages (those before were handed over).
  int32_t FPremierePageGardee = 1;
  // Pages dropped empty during the generation (a page then gives the previous one back).
  int32_t FPagesSupprimees = 0;
  // The second pass draws straight onto the target's pages: the first dropped none and no page
  // is repeated for cutting.
  bool FPagesDirectes = false;
  // While pages are handed over: page P is page i of n of its document (index P, from the first pass).
  struct TypeNumeroPage {
    int32_t Rang = 0;
    int32_t Total = 0;
  };
  std::vector<TypeNumeroPage> FNumerosFlux;

  TBlocImpression FBloc;
  bool FBlocEstReserve = false;
  std::unique_ptr<TPageImpression> FPageTampon;
  std::unique_ptr<TReservationRectsNumeroPage> FReservationRectsNumeroPage;
  bool FGenerationEnCours = false;
  QPaintDevice* FPrinterHandle = nullptr;
  TRef<IProgression> FProgression;
  int32_t FValeurProgression = 0;
  std::vector<TImprimable*> FImprimables;
  std::vector<TPossede<TImprimable>> FImprimablesPossedes;
  std::vector<TPossede<TSourceImprimable>> FSourcesImprimable;
  std::unique_ptr<TRepartiteurBloc> FRepartiteurBloc;
  TCibleRapport* FCibleCourante = nullptr;
  TypeCibleRapport FTypeCibleCourante = impCibleAucune;
  std::unique_ptr<TListeCibleRapport> FListeCibles;
  std::unique_ptr<TOptionsRapport> FOptions;
  TImprimable* FImprimableCourant = nullptr;
  bool FPremierePage = false;
  std::vector<std::unique_ptr<TPageImpression>> FListePages;
  TPoint FOriginePage;
  TSize FTaillePage;
  TPoint FOriginePourNouvellePage;
  TSize FTaillePourNouvellePage;
  TSize FTaillePapier;
  int32_t FHauteurReelPiedPage = 0;
  int32_t FHauteurPiedDePagePersonnalise = 0;
  TPoint FPosBlocLibre;
  int32_t FPosLigneLibreY = 0;
  TPoint FAnciennePosBlocLibre;
  int32_t FAnciennePosLigneLibreY = -1;
  TPoint FDernierePagePosBlocLibre;
  int32_t FDernierePagePosLigneLibreY = -1;
  TPrinterOrientation FSauvegardeOrientation = poLandscape;
  bool FEstApercu = false;
};
