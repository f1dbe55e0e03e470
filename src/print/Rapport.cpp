/*
 * Lays out a report page by page and has the current target output it. GenererPages runs
 * GenererContenu, which passes each source to GenererSource; there every printable asks for blocks
 * through GetBloc, prints into them and gives them back through ReleaseBloc, while NouvellePage
 * and TerminerPage turn the pages. All of this shares one current block, the free positions on the
 * page and a list of pages whose first number is FPremierePageGardee. Pages are either kept until
 * the output is over or laid out twice and handed over one by one (GenererPagesEnFlux). A target
 * must be chosen before anything is generated, and LibererPages puts the report back to having no
 * page.
 */
#include "Rapport.h"

#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>

#include "base/DateFormat.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "print/DessinImp.h"
#include "serialization/Proprietes.h"

namespace {
// PDFs are handed over in batches once their sizes add up to more than this.
constexpr int64_t CTailleLotArchives = 100'000'000;

// The default value of Horloge. The header date and the year of the notice both read the time
// through that member, so replacing it changes both.
TDateTime MaintenantLocal() { return HeureUtcMsVersDateHeure(HeureUtcMs(), false); }

// "dd/mm/yyyy hh:mm".
String DateHeureEnTete(TDateTime ADate) {
  // Works on the fraction of the day: 0.75 gives 1080 minutes, so 18:00. The small term makes up
  // for binary rounding: without it 609.9999999 would be cut to 609 and show 10:09 for 10:10.
  // Seconds are dropped, not rounded.
  double LMinutes = std::floor((ADate - std::floor(ADate)) * 1440 + 1e-6);
  int32_t h = static_cast<int32_t>(LMinutes) / 60;
  int32_t m = static_cast<int32_t>(LMinutes) % 60;
  return FormaterDate(u"dd/mm/yyyy", ADate) + Format(u" %.2d:%.2d", h, m);
}

// Reads the year back from its formatted text, digit by digit: 2, 20, 202, 2024. Other characters
// are skipped, and a text without digits gives 0.
int32_t AnneeDe(TDateTime ADate) {
  int32_t LAnnee = 0;
  for (char16_t c : FormaterDate(u"yyyy", ADate))
    if (c >= u'0' && c <= u'9') LAnnee = LAnnee * 10 + (c - u'0');
  return LAnnee;
}

int32_t AlignementHorizontal(TAlignment AAlignement) {
  switch (AAlignement) {
    case taRightJustify:
      return CAlignDroite;
    case taCenter:
      return CAlignCentre;
    case taLeftJustify:
      break;
  }
  return CAlignGauche;
}
}  // namespace

// The state shared by the sources of one generation.
struct TRapport::TypeEtatGeneration {
  // One such state is made by GenererContenu and passed to every GenererSource call, so a source
  // that goes on in the middle of a page knows that the page already holds something.
  bool PageNeuve = true;       // the current page holds nothing yet
  bool BlocUtilise = true;     // the last block received content
  bool ModeRenvois = false;    // footnotes are being printed
  // The page that becomes the last one again already had its header and footer when it was turned;
  // this flag keeps TerminerPage from running on it a second time.
  bool PageSupprimee = false;  // the last (empty) page was dropped
};

// ---------------------------------------------------------------- targets

void TListeCibleRapport::AjouterCible(TPossede<TCibleRapport> ACible, TypeCibleRapport ATypeCible) {
  // Each type has one slot, so a second target of the same type takes the place of the first. The
  // modulo keeps the index below the number of types.
  FListe[uint8_t(ATypeCible) % CNombreTypesCibleRapport] = std::move(ACible);
}

TCibleRapport* TListeCibleRapport::GetCibleRapport(TypeCibleRapport ATypeCible) const {
  if (ATypeCible == impCibleAucune) return nullptr;
  return FListe[uint8_t(ATypeCible) % CNombreTypesCibleRapport].Get();
}

TypeCibleRapport TListeCibleRapport::TypeDe(const TCibleRapport* ACible) const {
  if (ACible == nullptr) return impCibleAucune;
  // The search starts at 1 because slot 0 is not one a target is looked up from. A target that is
  // not in the list gives impCibleAucune.
  for (size_t i = 1; i < FListe.size(); ++i)
    if (FListe[i].Get() == ACible) return static_cast<TypeCibleRapport>(i);
  return impCibleAucune;
}

void TListeCibleRapport::Vider() {
  for (auto& LCible : FListe) LCible.Reset();
}

// ---------------------------------------------------------------- life

TRapport::TRapport()
    : Horloge(MaintenantLocal),
      FReservationRectsNumeroPage(std::make_unique<TReservationRectsNumeroPage>()),
      FRepartiteurBloc(std::make_unique<TRepartiteurBloc>()),
      FListeCibles(std::make_unique<TListeCibleRapport>()),
      FOptions(std::make_unique<TOptionsRapport>()) {
  // Gives the saved orientation a value before the first generation; GenererContenu saves it
  // afresh each time.
  FSauvegardeOrientation = FOptions->Orientation;
}

// The order goes from users to makers: printables, sources and pages go first, then the current
// converter, and last the targets, which create both the pages and the converter.
TRapport::~TRapport() {
  SansLever("~TRapport", [&] { FImprimablesPossedes.clear(); });
  FSourcesImprimable.clear();
  FPageTampon.reset();
  FListePages.clear();
  ChangerConvertisseurCourant(nullptr);
  SansLever("~TRapport", [&] { FListeCibles->Vider(); });
}

// The order of registration is the order of printing. A printable registered twice is kept once,
// otherwise GenererSource would print it twice for each source.
void TRapport::InscrireImprimable(TImprimable* AImprimable) {
  if (std::find(FImprimables.begin(), FImprimables.end(), AImprimable) == FImprimables.end())
    FImprimables.push_back(AImprimable);
}

void TRapport::RetirerImprimable(TImprimable* AImprimable) {
  std::erase(FImprimables, AImprimable);
  // The list holds plain pointers, so the current one has to be forgotten too, or the next page
  // turn would call a printable that has gone.
  if (FImprimableCourant == AImprimable) FImprimableCourant = nullptr;
}

void TRapport::AjouterSourceImprimable(TPossede<TSourceImprimable> ASource) {
  FSourcesImprimable.push_back(std::move(ASource));
}

void TRapport::ViderSourcesImprimable() { FSourcesImprimable.clear(); }

// Counts from 0, whereas the option sections in LireOptions and EcrireOptions count from 1. Out of
// range gives null, which GenererContenu relies on when there is no printable.
TImprimable* TRapport::GetImprimable(int32_t ANum) const {
  if (ANum < 0 || ANum >= NombreImprimables()) return nullptr;
  return FImprimables[static_cast<size_t>(ANum)];
}

// A target that is not in FListeCibles still becomes the current one, but its type is then
// impCibleAucune and the tests made on the type treat it so.
void TRapport::SetCibleRapport(TCibleRapport* ACible) {
  FCibleCourante = ACible;
  FTypeCibleCourante = FListeCibles->TypeDe(ACible);
}

// Outside a generation the device is asked for again at each call. During one the stored device is
// returned, so every measure of the same generation rests on the same device.
QPaintDevice* TRapport::PrinterHandle() {
  if (!FGenerationEnCours) FPrinterHandle = TConvertisseurUnitesImp::GetPrinterHandle();
  return FPrinterHandle;
}

// While a page is composed for cutting, drawing goes to the buffer page and not to the last page
// of the list. Null means that there is no page or that the page is closed.
TCanvas* TRapport::CanevasCourant() const {
  if (FPageTampon) return FPageTampon->Canevas();
  return FListePages.empty() ? nullptr : FListePages.back()->Canevas();
}

TPageImpression* TRapport::GetPageApercu(int32_t ANum) const {
  // Page numbers run from 1 over the whole report, but pages already handed over have left the
  // list. With pages 1 to 4 gone, FPremierePageGardee is 5 and page 6 is found at index 1.
  if (ANum < FPremierePageGardee || ANum > NumeroDernierePage()) return nullptr;
  return FListePages[static_cast<size_t>(ANum - FPremierePageGardee)].get();
}

// A closed page has no canvas, so whatever writes on finished pages, such as NumeroterPage, must
// run before they are closed.
TCanvas* TRapport::GetCanvasApercu(int32_t ANum) const {
  TPageImpression* LPage = GetPageApercu(ANum);
  return LPage != nullptr ? LPage->Canevas() : nullptr;
}

// ---------------------------------------------------------------- generation

void TRapport::GenererPages() {
  if (FCibleCourante == nullptr) throw EExceptionImpression(u"Aucune cible d'impression"_s);
  // Numbering restarts at 1 only when no page is held; otherwise the new pages follow the existing
  // ones.
  if (FListePages.empty()) FPremierePageGardee = 1;
  FCibleCourante->DebutGeneration();
  ChangerConvertisseurCourant(FCibleCourante->CreerConvertisseur());
  // Called before the flag goes up: this call stores the device that PrinterHandle then returns
  // for the whole generation.
  PrinterHandle();
  FGenerationEnCours = true;
  // Runs only when an exception leaves the method. After a success the pages, the documents and
  // the converter stay in place for the output, until LibererPages.
  const auto LEchec = SurEchec([&] {
    FGenerationEnCours = false;
    SansLever("GenererPages", [&] { LibererPages(); });
    ChangerConvertisseurCourant(nullptr);
  });
  GenererContenu(false);
  FGenerationEnCours = false;
}

// After this the pages have no canvas and can only be replayed, so headers, footers and page
// numbers must already be on them.
void TRapport::ValiderGenerationPage() {
  for (auto& LPage : FListePages) LPage->Fermer();
}

// Puts back numbering from 1, no converter, no current printable and no documents.
// GenererPagesEnFlux calls it between its two layouts, so that the second gives the same numbers
// to the same pages.
void TRapport::LibererPages() {
  FPageTampon.reset();
  FListePages.clear();
  FPremierePageGardee = 1;
  ChangerConvertisseurCourant(nullptr);
  FImprimableCourant = nullptr;
  if (FCibleCourante != nullptr) {
    FCibleCourante->ApresGeneration();
    FCibleCourante->Documents().Clear();
  }
}

void TRapport::LancerApercu() {
  // Set before the generation because PagesEnFluxPossibles reads it: a preview needs its pages
  // kept. A target must already be chosen.
  FEstApercu = true;
  FCibleCourante->GenererPages();
  ValiderGenerationPage();
}

void TRapport::LibererApercu() {
  FEstApercu = false;
  if (FCibleCourante != nullptr) FCibleCourante->LibererPages();
}

// The range is stored in the documents of the current target, so the target must be chosen first.
void TRapport::SetRangePage(int32_t APremierePage, int32_t ADernierePage) {
  FCibleCourante->Documents().SetPremierePage(APremierePage);
  FCibleCourante->Documents().SetDernierePage(ADernierePage);
}

// 1. Copies of the letter sources are taken.
// 2. Without pages (and but for the iCal and publication kinds) the pages are generated.
// 3. The target outputs; its answer is the answer.
// 4. Whatever happened, the sources become the copies (others are not kept).
// 5. An archived print then makes its archives.
// On any failure the pages are released.
bool TRapport::Lancer() {
  if (FCibleCourante == nullptr) throw EExceptionImpression(u"Aucune cible d'impression"_s);
  // Covers the whole method, so a failure while the archives are made releases the pages as well.
  const auto LEchec = SurEchec([&] { SansLever("Lancer", [&] { LibererPages(); }); });
  std::vector<TPossede<TSourceImprimable>> LCopies;
  for (const auto& LSource : FSourcesImprimable)
    if (TRef<ISourceImprimableCourrier> LCourrier = Supports<ISourceImprimableCourrier>(LSource.Get()))
      LCopies.push_back(LCourrier->Dupliquer());
  bool LResultat = false;
  {
    // The braces make the replacement happen before the archives: if CreerArchives has to generate
    // pages, it does so from the copies, since the sources used for the output have been consumed.
    // It also happens when the output throws.
    const auto LRemplacer = SurSortie([&] {
      FSourcesImprimable.clear();
      for (auto& LCopie : LCopies)
        if (LCopie) FSourcesImprimable.push_back(std::move(LCopie));
    });
    // Pages handed over as they are made are generated by the target's output.
    if (FListePages.empty() && FTypeCibleCourante != impCibleICAL && FTypeCibleCourante != impCiblePublication &&
        !PagesEnFluxPossibles()) {
      GenererPages();
      ValiderGenerationPage();
    }
    LResultat = FCibleCourante->Lancer();
  }
  if (LResultat && EstImpressionArchivee()) {
    TitreInfoProgression(ChargerRessource(SCreationArchives));
    CreerArchives();
  }
  return LResultat;
}

// A preview shows its pages after the generation and CreerArchives makes a PDF from each
// document's pages; in both cases the pages must outlive the output, which pages handed over one
// by one do not.
bool TRapport::PagesEnFluxPossibles() {
  return !FEstApercu && FCibleCourante != nullptr && !EstImpressionArchivee() && FCibleCourante->AccepteFluxPages();
}

// 1. The layout alone: every page measures without painting and is freed once final; the documents
//    then give each page its rank and total, and the target puts its device back (LibererPages).
// 2. The target opens its output for that many pages; the pages are generated again, each handed
//    over once final, numbered on the first pass's totals, and freed.
// 3. A second layout that does not find the same pages is an error; on any failure the target
//    abandons its output (nothing is written or sent).
void TRapport::GenererPagesEnFlux() {
  if (FCibleCourante == nullptr) throw EExceptionImpression(u"Aucune cible d'impression"_s);
  // Returns to kept pages on success as on failure, so that a later preview or plain generation is
  // not run in counting or output mode.
  const auto LRetour = SurSortie([&] {
    FFluxPages = TypeFluxPages::fpGardees;
    FPagesDirectes = false;
    FNumerosFlux.clear();
  });
  FFluxPages = TypeFluxPages::fpComptage;
  FPagesSupprimees = 0;
  GenererPages();
  // Read before LibererPages, which restarts the numbering. The pages themselves are already
  // erased: after seven pages the list is empty and FPremierePageGardee is 8.
  const int32_t LTotal = NumeroDernierePage();
  // Direct drawing needs a first layout that dropped no page, since a page drawn on the target
  // cannot be withdrawn, and a single copy per page, since copies for cutting are recorded in a
  // buffer first.
  FPagesDirectes = FPagesSupprimees == 0 && FOptions->NbRepetitionsPourMassicotage <= 1;
  // Indexed by page number, hence one entry more than there are pages and entry 0 unused. With two
  // documents of 3 and 2 pages, page 4 gets rank 1 of 2.
  FNumerosFlux.assign(static_cast<size_t>(LTotal) + 1, {});
  const TListeDocuments& D = FCibleCourante->Documents();
  for (int32_t d = 0; d < D.Count(); ++d) {
    const TypeEnsemblePages& LPages = D.Items(d).GetPages();
    for (int32_t i = 1; i <= LPages.Count(); ++i) {
      const int32_t P = LPages.Items(i - 1).FNumeroPage;
      if (P >= 1 && P <= LTotal) FNumerosFlux[static_cast<size_t>(P)] = {i, LPages.Count()};
    }
  }
  // Must come after the loop above, because it clears the documents the ranks were read from.
  LibererPages();
  FFluxPages = TypeFluxPages::fpSortie;
  FCibleCourante->DebutFluxPages(LTotal);
  // Set up once the output is open: if DebutFluxPages itself throws, AbandonnerFluxPages is not
  // called. It still covers FinFluxPages.
  const auto LAbandon = SurEchec([&] { FCibleCourante->AbandonnerFluxPages(); });
  GenererPages();
  // The target was opened for LTotal pages and the numbers already written rest on that total, so
  // a different count cannot be put right afterwards. The exception sets off the abandon above.
  if (NumeroDernierePage() != LTotal)
    throw EExceptionImpression(ChargerRessource(SPaginationInstable), {LTotal, NumeroDernierePage()});
  FCibleCourante->FinFluxPages();
}

// Layout alone opens one page for the first printable, to set the sizes, and prints nothing.
// Otherwise all sources are printed, the last page is finished and the pages are numbered or
// handed over.
void TRapport::GenererContenu(bool AMiseEnPageSeule) {
  if (AMiseEnPageSeule) {
    FImprimableCourant = GetImprimable(0);
    if (FImprimableCourant != nullptr && FImprimableCourant->ModelesPerimes()) FImprimableCourant->CreerModeles();
    MiseEnPage();
    NouvellePage(true);
    FImprimableCourant = nullptr;
    return;
  }
  // Rectangles left from an earlier generation would otherwise get numbers written on pages of
  // this one.
  FReservationRectsNumeroPage->Vider();
  FSauvegardeOrientation = FOptions->Orientation;
  // MiseEnPage overwrites the paper size and NouvellePage the orientation with those of the page
  // being made, so both are put back when the sources are done, even after an exception.
  const TSize LPapier = FTaillePapier;
  TypeEtatGeneration LEtat;
  bool LImprime = false;
  {
    const auto LRetour = SurSortie([&] {
      LibererBlocTenu();
      FOptions->Orientation = FSauvegardeOrientation;
      FTaillePapier = LPapier;
    });
    if (!FSourcesImprimable.empty()) {
      // Sources may be added by the printables: indexes, not iterators.
      for (size_t i = 0; i < FSourcesImprimable.size(); ++i) {
        // Only this exception is limited to one source; any other ends the whole generation and
        // GenererPages then releases the pages.
        try {
          if (GenererSource(FSourcesImprimable[i].Get(), LEtat)) LImprime = true;
        } catch (const EAbortImpressionSource&) {
          // The source is abandoned; the next one goes on, and may reserve blocks again.
          LibererBlocTenu();
        }
      }
    } else {
      // Without sources the printables still run once, with a null source.
      LImprime = GenererSource(nullptr, LEtat);
    }
  }
  // Not one block was used by any source. GenererPages releases the pages already opened before
  // the exception reaches its caller.
  if (!LImprime) throw EExceptionImpressionAucuneDonnee();
  // The other pages are finished when the next one is opened; the last has no next one, so it is
  // finished here. A page already finished before an empty one was dropped is left alone.
  if (!FListePages.empty() && !LEtat.PageSupprimee && (!LEtat.PageNeuve || LEtat.BlocUtilise)) TerminerPage();
  // Kept pages are numbered now that all totals are known. Otherwise the pages still held back are
  // final at last and are handed over.
  if (FFluxPages == TypeFluxPages::fpGardees)
    NumeroterPages();
  else
    LivrerPagesJusqua(NumeroDernierePage());
  FReservationRectsNumeroPage->Vider();
}

// For each printable concerned by the source: ask the size of the next block, reserve it, turn the
// page if there is no room, print, release, go on to the next element. Returns true when at least
// one block was used.
bool TRapport::GenererSource(TSourceImprimable* ASource, TypeEtatGeneration& E) {
  bool LImprime = false;
  bool LPremierImprimable = true;
  // A copy: the list may change while a printable runs.
  const std::vector<TImprimable*> LImprimables = FImprimables;
  for (TImprimable* P : LImprimables) {
    // Done before the current printable changes, because the footer model drawn on that page comes
    // from the printable that filled it.
    if (!FListePages.empty() && !E.PageSupprimee) TerminerPage();
    FImprimableCourant = P;
    P->SetSource(ASource);
    if (!P->ConcerneSource(ASource)) continue;
    const bool LPremierDeLaSource = LPremierImprimable;
    LPremierImprimable = false;
    P->InitialiserGeneration();
    // While it is true, NouvellePage does not finish the previous page, which was done above, and
    // lays the page out again for this printable. It goes down after the first block.
    P->EnDebut = true;
    // Matches InitialiserGeneration on every way out, also when the source is abandoned by an
    // exception.
    const auto LFin = SurSortie([&] { P->TerminerGeneration(); });
    auto LNouvellePageDImprimable = [&] {
      E.BlocUtilise = false;
      E.PageNeuve = true;
      E.ModeRenvois = false;
      NouvellePage(true);
      // A page opened for a new source or printable starts as every other page does.
      CommencerPage();
    };
    // A new page is taken for the very first content, for each printable when there is no source,
    // for a source that asks for it, and when the orientation changes on a page already used. In
    // the other cases the printable carries on below what is there.
    if (FListePages.empty()) {
      NouvellePage(true);
      MiseEnPage();
      CommencerPage();
    } else if (ASource == nullptr || (ASource->DebutSurNouvellePage && LPremierDeLaSource)) {
      LNouvellePageDImprimable();
    } else if (!E.PageNeuve && P->Orientation() != FOptions->Orientation) {
      LNouvellePageDImprimable();
    }
    if (LPremierDeLaSource && ASource != nullptr) ASource->PremierePagePaysage = P->Orientation() == poLandscape;

    const TGouttieres* LGouttieres = &P->Options().GouttieresBlocs;
    while (P->ResteAImprimer()) {
      TypeOptionsBloc LOptions;
      TSize LTaille = P->TailleBloc(E.PageNeuve, E.ModeRenvois, LOptions);
      // The element takes no room: it is passed over without a reservation. Footnotes and finished
      // printables do not go this way.
      if (LOptions.Contains(obSansBloc) && !E.ModeRenvois && !P->EstTermine()) {
        E.BlocUtilise = false;
        P->Suivant();
        continue;
      }
      TBlocImpression* LBloc = GetBloc(LGouttieres, LTaille, LOptions.Contains(obDebutLigne));
      // The size is asked again after the turn, because it depends on whether the page is new and
      // on whether footnotes are due. LBloc may still be null afterwards, when the block is larger
      // than an empty page.
      auto PageSuivante = [&] {
        if (LBloc != nullptr) ReleaseBloc(LBloc, false);
        NouvellePage(false);
        E.PageNeuve = true;
        E.ModeRenvois = P->RenvoisAImprimer();
        LTaille = P->TailleBloc(E.PageNeuve, E.ModeRenvois, LOptions);
        LBloc = GetBloc(LGouttieres, LTaille, LOptions.Contains(obDebutLigne));
      };
      // The elements are finished but footnotes remain and the page is empty: the block is given
      // back as if never reserved, and one sized for the footnotes is taken at the same place.
      if (P->EstTermine() && E.PageNeuve && P->RenvoisAImprimer()) {
        if (LBloc != nullptr) ReleaseBloc(LBloc, true);
        E.ModeRenvois = true;
        LTaille = P->TailleBloc(E.PageNeuve, E.ModeRenvois, LOptions);
        LBloc = GetBloc(LGouttieres, LTaille, LOptions.Contains(obDebutLigne));
      } else if (!E.PageNeuve && (LBloc == nullptr || LOptions.Contains(obPageNeuve))) {
        // A page that is still new is not turned here: a request for a new page is already met,
        // and a block that does not fit would not fit on the next one either.
        PageSuivante();
      }
      // Too large even for an empty page: the block is cut down to the whole area, since one
      // column and one row leave no gutter.
      if (LBloc == nullptr) {
        LTaille = DecoupageRegulierDeLaPage(1, 1, LGouttieres);
        LBloc = GetBloc(LGouttieres, LTaille, LOptions.Contains(obDebutLigne));
      }
      if (LBloc != nullptr && LBloc->GetCanvas() != nullptr) LBloc->Canvas().Font().SetName(P->Options().Police.Nom);
      // Applies when this is the block's sole option. The size asked for fits, but the content
      // needs more height than the block has, so the page is turned unless it is already empty.
      if (LBloc != nullptr && LOptions == TypeOptionsBloc{obHauteurMinimale} && !E.PageNeuve &&
          LBloc->Rect().Height() < P->HauteurMinimale(*LBloc))
        PageSuivante();
      if (LBloc == nullptr) {
        // Not even the whole area of a fresh page: turning again would never end.
        if (E.PageNeuve) throw EExceptionImpressionImpossibleEspace(String());
        continue;
      }
      if (E.ModeRenvois) {
        P->ImprimerRenvois(*LBloc, !P->Options().EstRenvoisParBloc);
        E.BlocUtilise = true;
      } else if (P->EstTermine()) {
        E.BlocUtilise = true;
      } else {
        try {
          E.BlocUtilise = P->ImprimerBloc(*LBloc, E.PageNeuve);
        } catch (const EExceptionImpressionErreur&) {
          // The element is not printable: it counts as not drawn.
          E.BlocUtilise = false;
        }
        // Runs for an element that failed as well, otherwise the loop would try the same one
        // again.
        P->Suivant();
      }
      P->EnDebut = false;
      if (E.BlocUtilise) {
        LImprime = true;
        E.PageNeuve = false;
        // Must come before ReleaseBloc, which sets LBloc to null.
        if (!LOptions.Contains(obNonAdaptatif)) AppliquerBlocAdaptatif(*LBloc);
        ReleaseBloc(LBloc, false);
      } else {
        ReleaseBloc(LBloc, true);
      }
    }
    // The last page was opened but nothing was printed on it, so it is taken away. What remains is
    // a page with content, hence PageNeuve goes down unless no page is left.
    E.PageSupprimee = !E.BlocUtilise && E.PageNeuve;
    if (E.PageSupprimee) {
      SupprimerDernierePage();
      E.BlocUtilise = true;
      if (!FListePages.empty()) E.PageNeuve = false;
    }
  }
  // With several sources in one document printed on both sides, a source that ends on an odd page
  // gets a blank one, so the next starts on a front side: after page 3, page 4 is blank and the
  // next source starts on page 5.
  if (!FCibleCourante->Options().UnDocumentParRessource && FOptions->GestionRectoVerso &&
      FSourcesImprimable.size() > 1 && NumeroDernierePage() % 2 == 1)
    NouvellePageBlanche();
  return LImprime;
}

// ---------------------------------------------------------------- layout

void TRapport::ReinitialiserPositions() {
  // FPosBlocLibre is where the next block goes on the current line and FPosLigneLibreY is where
  // the next line starts. The -1 says that there is no reservation to undo.
  FPosBlocLibre = FOriginePage;
  FPosLigneLibreY = FOriginePage.Y;
  FAnciennePosLigneLibreY = -1;
}

// The printable area of the page: the paper cut into the grid of copies, less
// the margins (or the unprintable margins when wider), the header above and
// the footer (its lines, the notice, the footer model, the space above it) below.
void TRapport::MiseEnPage() {
  TMargesHautEtBas& LEnteteEtPied = FOptions->TaillesEnteteEtPied;
  const int32_t LHautEntete = FOptions->EnTetePagePresente() ? FOptions->PoliceEntete.TailleSouhaiteeEnPixels(0) : 0;
  const int32_t LBasPied = FOptions->PolicePied.TailleSouhaiteeEnPixels(0);
  // The unit is set first because both heights that follow are in pixels.
  LEnteteEtPied.Unite = impPixel;
  LEnteteEtPied.SetHaut(LHautEntete);
  LEnteteEtPied.SetBas(LBasPied);

  TSize LPapier;
  FCibleCourante->GetTaillePapierPixels(LPapier);
  const TConvertisseurUnitesImp& C = ConvertisseurCourant();
  FTaillePapier = {static_cast<int32_t>(std::floor(C.PixelsEnMillimetresX(LPapier.cx))),
                   static_cast<int32_t>(std::floor(C.PixelsEnMillimetresY(LPapier.cy)))};

  const TSize LGrille =
      FRepartiteurBloc->RepartirBlocs(FOptions->NbRepetitionsPourMassicotage, FOptions->Orientation == poLandscape);
  // Each copy gets one cell and its margins shrink with it: on paper 4960 pixels wide cut in two,
  // the cell is 2480 wide and a left margin of 200 becomes 100.
  const TSize LCellule{LPapier.cx / LGrille.cx, LPapier.cy / LGrille.cy};
  const TMarges& M = FOptions->MargesPage;
  const int32_t LGauche = M.GetGaucheEnPixels() / LGrille.cx;
  const int32_t LDroite = M.GetDroiteEnPixels() / LGrille.cx;
  const int32_t LHaut = M.GetHautEnPixels() / LGrille.cy;
  const int32_t LBas = M.GetBasEnPixels() / LGrille.cy;
  const TMarges& NP = FCibleCourante->Options().MargesNonImprimable;

  // The unprintable margins belong to the device, so they are not divided by the grid; the wider
  // of the two margins wins.
  int32_t W = LCellule.cx - std::max(LDroite, NP.GetDroiteEnPixels());
  int32_t H = LCellule.cy - std::max(LBas, NP.GetBasEnPixels());
  TPoint LOrigine;
  if (FCibleCourante->EstPourMaileva()) {
    // Here the origin is measured from the edge of the paper: with a margin of 100 and an
    // unprintable edge of 30, X is 100.
    LOrigine.X = std::max(0, std::max(LGauche, NP.GetGaucheEnPixels()));
    LOrigine.Y = std::max(0, std::max(LHaut, NP.GetHautEnPixels()));
    FTaillePage = {W - LOrigine.X, H - LOrigine.Y};
  } else {
    // Here the origin is measured from the printable area: with a margin of 100 and an unprintable
    // edge of 30, X is 70. The edge is taken off the width apart, so a cell of 2480 with 100 on
    // each side leaves 2280, as in the other case.
    LOrigine.X = std::max(0, LGauche - NP.GetGaucheEnPixels());
    LOrigine.Y = std::max(0, LHaut - NP.GetHautEnPixels());
    W -= LOrigine.X + NP.GetGaucheEnPixels();
    H -= LOrigine.Y + NP.GetHautEnPixels();
    FTaillePage = {std::min(FTaillePage.cx, W), std::min(FTaillePage.cy, H)};
  }

  // With the buffer gone, CanevasCourant gives the page itself; a local canvas does the measuring
  // when there is no open page.
  FPageTampon.reset();
  TCanvas LMesure;
  TCanvas& LCanevas = CanevasCourant() != nullptr ? *CanevasCourant() : LMesure;
  const TypePica LTailleMin = FOptions->PolicePied.TailleMin > 0 ? FOptions->PolicePied.TailleMin : 1;
  LCanevas.Font().SetHeight(-C.PicasEnPixelsY(LTailleMin));
  FHauteurPiedDePagePersonnalise =
      FImprimableCourant != nullptr ? FImprimableCourant->HauteurModelePied(LCanevas, LOrigine.X + FTaillePage.cx) : 0;
  // Only the height of the line is needed, so the year is left at 0. DessinerPied measures the
  // same text with the same 0 and finds the same height.
  const String LMention = Format(ChargerRessource(SMentionCopyright), {int32_t(0)});
  const int32_t LPied = (FOptions->AvecCopyright ? LCanevas.TextHeight(LMention) : 0) +
                        (FOptions->AvecPied ? LBasPied * static_cast<int32_t>(FOptions->Pied.size()) : 0) +
                        FHauteurPiedDePagePersonnalise + FOptions->MargePiedPage.GetVerticalEnPixels();
  FHauteurReelPiedPage = std::max(LEnteteEtPied.GetBasEnPixels(), LPied);

  LOrigine.Y += LHautEntete;
  FTaillePage.cy -= LHautEntete + FHauteurReelPiedPage;
  // Kept apart because RepeterPourMassicotage overwrites the current origin and size;
  // CommencerPage and TerminerPage take these back.
  FOriginePourNouvellePage = LOrigine;
  FTaillePourNouvellePage = FTaillePage;
  FOriginePage = LOrigine;
  ReinitialiserPositions();
}

// Finishes the previous page, sets the orientation, opens the page and lays it out. With
// APremierePage true, CommencerPage is left to the caller.
void TRapport::NouvellePage(bool APremierePage) {
  FPremierePage = APremierePage;
  bool LOrientationChangee = false;
  if (FImprimableCourant != nullptr) {
    if (!FListePages.empty() && !FImprimableCourant->EnDebut) TerminerPage();
    const TPrinterOrientation LOrientation = FImprimableCourant->Orientation();
    LOrientationChangee = LOrientation != FOptions->Orientation;
    // Options and target must have the orientation before CreerPageCible asks the target for a
    // page.
    FOptions->Orientation = LOrientation;
    FCibleCourante->ChangerOrientation(LOrientation);
  }
  FListePages.push_back(CreerPageCible());
  // The page before the previous one is final: a page dropped empty gives the previous one back.
  if (FFluxPages != TypeFluxPages::fpGardees) LivrerPagesJusqua(NumeroDernierePage() - 2);
  // Saved before the layout resets them: if the new page is dropped, SupprimerDernierePage puts
  // them back and printing goes on where the previous page stopped.
  FDernierePagePosBlocLibre = FPosBlocLibre;
  FDernierePagePosLigneLibreY = FPosLigneLibreY;
  // Comes after the page is added to the list, because MiseEnPage measures with that page's
  // canvas. Pages that merely follow on keep the existing layout.
  if (LOrientationChangee || (FImprimableCourant != nullptr && FImprimableCourant->EnDebut)) MiseEnPage();
  if (!APremierePage) CommencerPage();
}

// Neither MiseEnPage nor CommencerPage runs, so the printable gets no start of page here.
void TRapport::NouvellePageBlanche() {
  if (!FListePages.empty()) TerminerPage();
  FListePages.push_back(CreerPageCible());
  if (FFluxPages != TypeFluxPages::fpGardees) LivrerPagesJusqua(NumeroDernierePage() - 2);
}

std::unique_ptr<TPageImpression> TRapport::CreerPageCible(bool ATampon) {
  // Drawn straight onto the target: the pages before are final, handed over before the target turns its page.
  const bool LDirecte = FFluxPages == TypeFluxPages::fpSortie && FPagesDirectes && !ATampon;
  if (LDirecte) LivrerPagesJusqua(NumeroDernierePage());
  std::unique_ptr<TPageImpression> LPage = FCibleCourante->CreerPage();
  if (!LPage) return LPage;
  if (FFluxPages == TypeFluxPages::fpComptage) {
    LPage->MesureSeule();
  } else if (LDirecte) {
    // The page is not in the list yet, hence the number plus one. When the target gives no
    // painter, the page stays a recorded one.
    if (QPainter* LPeintre = FCibleCourante->CommencerPageDirecte(NumeroDernierePage() + 1, *LPage))
      LPage->PeindreSur(*LPeintre);
  }
  return LPage;
}

// Hands over or frees pages from the front of the list up to ANumero. After NouvellePage adds page
// 5 the limit is 3, so pages 4 and 5 stay.
void TRapport::LivrerPagesJusqua(int32_t ANumero) {
  while (!FListePages.empty() && FPremierePageGardee <= ANumero) {
    const int32_t P = FPremierePageGardee;
    if (FFluxPages == TypeFluxPages::fpSortie) {
      // Numbers must be written before Fermer, which takes the canvas away. A page that belongs to
      // no document has no total and gets none.
      if (static_cast<size_t>(P) < FNumerosFlux.size() && FNumerosFlux[static_cast<size_t>(P)].Total > 0)
        NumeroterPage(P, FNumerosFlux[static_cast<size_t>(P)].Rang, FNumerosFlux[static_cast<size_t>(P)].Total);
      TPageImpression& LPage = *FListePages.front();
      LPage.Fermer();
      // The page is destroyed just below, so the target has to use it during this call.
      FCibleCourante->RecevoirPage(P, LPage);
    } else {
      // Counting: the user may still interrupt.
      Progresser(0);
    }
    // The erasure and the increment go together: GetPageApercu finds a page by its distance from
    // FPremierePageGardee.
    FListePages.erase(FListePages.begin());
    ++FPremierePageGardee;
  }
}

void TRapport::SupprimerDernierePage() {
  if (FListePages.empty()) return;
  // A page drawn onto the target cannot be taken back: the second layout is not the first.
  if (FListePages.back()->EstDirecte())
    throw EExceptionImpression(ChargerRessource(SPaginationInstable), {NumeroDernierePage(), NumeroDernierePage() - 1});
  FListePages.pop_back();
  // Counted for GenererPagesEnFlux, which gives up direct drawing as soon as the first layout has
  // dropped a page.
  ++FPagesSupprimees;
  if (FDernierePagePosLigneLibreY != -1) {
    FPosBlocLibre = FDernierePagePosBlocLibre;
    FPosLigneLibreY = FDernierePagePosLigneLibreY;
  }
}

void TRapport::CommencerPage() {
  // The page is composed once in the buffer, and RepeterPourMassicotage then replays it in each
  // cell of the real page.
  if (FOptions->NbRepetitionsPourMassicotage > 1) FPageTampon = CreerPageCible(true);
  FOriginePage = FOriginePourNouvellePage;
  FTaillePage = FTaillePourNouvellePage;
  ReinitialiserPositions();
  if (FImprimableCourant == nullptr) return;
  // The start of page is drawn in a block that covers the whole area. If none can be had, the page
  // starts without it.
  TBlocImpression* LBloc = GetBloc(nullptr, FTaillePage, false);
  if (LBloc == nullptr) return;
  const auto LLiberer = SurSortie([&] {
    if (LBloc != nullptr) ReleaseBloc(LBloc, false);
  });
  FImprimableCourant->TransmettreDonneesModeles();
  FImprimableCourant->PreparerPage();
  FImprimableCourant->DebutPage(*LBloc, FOriginePage, FTaillePage);
  // The block above used up the whole page, so the positions go back to the origin. LLiberer runs
  // after this and releases the block as used, which leaves the positions as they are set here.
  ReinitialiserPositions();
}

// ---------------------------------------------------------------- blocks

TBlocImpression* TRapport::GetBloc(const TGouttieres* AGouttieres, TSize ATailleBloc, bool AForceAGauche) {
  // FBloc is the one block there is, so it must be released before another is reserved. The
  // pointer returned refers to the same object each time.
  if (FBlocEstReserve) throw EExceptionImpression(ChargerRessource(SBlocVerrouille));
  // What ReleaseBloc puts back when the block stays empty.
  FAnciennePosBlocLibre = FPosBlocLibre;
  FAnciennePosLigneLibreY = FPosLigneLibreY;
  const int32_t LGouttiereH = AGouttieres != nullptr ? AGouttieres->GetHorizontalEnPixels() : 0;
  const int32_t LGouttiereV = AGouttieres != nullptr ? AGouttieres->GetVerticalEnPixels() : 0;
  const int32_t LBordDroit = FOriginePage.X + FTaillePage.cx;
  const int32_t LBordBas = FOriginePage.Y + FTaillePage.cy;
  // Touching the edge is allowed: a block ending at 1000 fits an area 1000 wide.
  auto Depasse = [&](const TRect& R) { return R.Right > LBordDroit || R.Bottom > LBordBas; };

  TRect R;
  // Gutters go between blocks, not along the edges. With a width of 1000 and a gutter of 20,
  // blocks 490 wide take 0 to 490 and 510 to 1000; the third would start at 1020 and goes to a new
  // line.
  R.Left = FPosBlocLibre.X + (FPosBlocLibre.X > FOriginePage.X ? LGouttiereH : 0);
  R.Top = FPosBlocLibre.Y + (FPosBlocLibre.Y > FOriginePage.Y ? LGouttiereV : 0);
  R.Right = R.Left + ATailleBloc.cx;
  R.Bottom = R.Top + ATailleBloc.cy;
  if (AForceAGauche || Depasse(R)) {
    R.Left = FOriginePage.X;
    R.Top = FPosLigneLibreY + (FPosLigneLibreY > FOriginePage.Y ? LGouttiereV : 0);
    R.Right = R.Left + ATailleBloc.cx;
    R.Bottom = R.Top + ATailleBloc.cy;
    if (Depasse(R)) {
      // Nothing has moved at this point, so the caller may ask again with another size or turn the
      // page.
      FAnciennePosLigneLibreY = -1;
      return nullptr;
    }
    // Y keeps the start of the line without its gutter, because the next block on the line adds it
    // again: a line free from 300 with a gutter of 20 puts both blocks at 320.
    FPosBlocLibre = {R.Right, FPosLigneLibreY};
    FPosLigneLibreY = R.Bottom;
  } else {
    FPosBlocLibre.X = R.Right;
    // The tallest block of the line decides where the next line starts.
    FPosLigneLibreY = std::max(FPosLigneLibreY, R.Bottom);
  }
  TCanvas* LCanevas = CanevasCourant();
  // Clipping left by an earlier block would cut off what is drawn in this one.
  if (LCanevas != nullptr && LCanevas->Peintre() != nullptr) LCanevas->Peintre()->setClipping(false);
  FBloc.Reset(LCanevas, R);
  FBlocEstReserve = true;
  return &FBloc;
}

// A block left empty gives its room back; a used one keeps it and can no longer be undone. The
// caller's pointer becomes null in both cases.
void TRapport::ReleaseBloc(TBlocImpression*& ABloc, bool AEstResteVierge) {
  FBlocEstReserve = false;
  if (AEstResteVierge) {
    FPosBlocLibre = FAnciennePosBlocLibre;
    FPosLigneLibreY = FAnciennePosLigneLibreY;
  } else {
    FAnciennePosLigneLibreY = -1;
  }
  ABloc = nullptr;
}

// For blocks still reserved after an exception: without it the next GetBloc would throw. The room
// is not given back.
void TRapport::LibererBlocTenu() {
  if (!FBlocEstReserve) return;
  TBlocImpression* LBloc = &FBloc;
  ReleaseBloc(LBloc, false);
}

// The next line starts right under what was drawn: a block reserved from 100 to 300 but filled to
// 180 leaves the page free from 180.
void TRapport::AppliquerBlocAdaptatif(TBlocImpression& ABloc) { FPosLigneLibreY = ABloc.PremierPixelYLibre(); }

TSize TRapport::DecoupageRegulier(int32_t ANbBlocsX, int32_t ANbBlocsY, const TGouttieres* AGouttieres, TSize ATaille) {
  const int32_t nx = std::max(1, ANbBlocsX);
  const int32_t ny = std::max(1, ANbBlocsY);
  const int32_t gh = AGouttieres != nullptr ? AGouttieres->GetHorizontalEnPixels() : 0;
  const int32_t gv = AGouttieres != nullptr ? AGouttieres->GetVerticalEnPixels() : 0;
  // The gutters are taken off first: two columns in 1000 with a gutter of 20 are (1000 - 20) / 2 =
  // 490 wide. The remainder of the division stays unused at the right or the bottom. Counts below
  // 1 are taken as 1.
  return {(ATaille.cx - (nx - 1) * gh) / nx, (ATaille.cy - (ny - 1) * gv) / ny};
}

TSize TRapport::DecoupageRegulierDeLaPage(int32_t ANbBlocsX, int32_t ANbBlocsY, const TGouttieres* AGouttieres) const {
  return DecoupageRegulier(ANbBlocsX, ANbBlocsY, AGouttieres, FTaillePage);
}

// ---------------------------------------------------------------- end of a page

// 1. The page joins its document.
// 2. The canvas font comes back at the end; origin and size are a new page's.
// 3. The header, 4. the footer, 5. the copies for cutting, 6. the debug frame.
void TRapport::TerminerPage() {
  // Comes first because the header prints the number of pages in the document, which must include
  // this one.
  FCibleCourante->FinPage(NumeroDernierePage());
  TCanvas* LCanevas = CanevasCourant();
  if (LCanevas == nullptr) return;
  {
    TFontSauvegarde LSauvegarde(LCanevas->Font());
    FOriginePage = FOriginePourNouvellePage;
    FTaillePage = FTaillePourNouvellePage;
    if (FOptions->EnTetePagePresente()) DessinerEntete(*LCanevas);
    DessinerPied(*LCanevas);
  }
  // After the header and the footer, so that every copy carries them.
  if (FPageTampon) RepeterPourMassicotage();
  if (FOptions->DebugRectCanvas) {
    // Asked again, because the buffer and its canvas are gone once the copies have been made.
    TCanvas* LPage = CanevasCourant();
    if (LPage == nullptr) return;
    TRect LClip = LPage->GetClipRect();
    LPage->Pen().SetColor(clRed);
    LPage->Pen().SetWidth(5);
    LPage->Brush().SetStyle(bsClear);
    LPage->Rectangle(LClip);
  }
}

void TRapport::DessinerEntete(TCanvas& ACanvas) {
  const TOptionsRapport& O = *FOptions;
  if (!O.PoliceEntete.Nom.empty()) ACanvas.Font().SetName(O.PoliceEntete.Nom);
  if (O.PoliceEntete.TailleSouhaitee > 0) ACanvas.Font().SetHeight(-O.PoliceEntete.TailleSouhaiteeEnPixels(0));
  std::vector<String> LDroite;
  if (O.AvecDate) LDroite.push_back(DateHeureEnTete(Horloge()));
  // "Page i/n": a block kept at the right end of the header, written once the total is known.
  const bool LPageSurTotal = O.AvecPage && O.AvecPageTotale;
  if (O.AvecPage && !LPageSurTotal) {
    const TListeDocuments& D = FCibleCourante->Documents();
    // The page has already joined its document, so the count of pages so far is also this page's
    // number.
    const int32_t LNumero = FCibleCourante->Options().UnDocumentParRessource ? D.NombrePagesDocumentCourant()
                                                                             : D.DocumentUnique().GetPages().Count();
    LDroite.push_back(ChargerRessource(SPage) + Format(u" %d", LNumero));
  }
  if (O.AvecBase && !O.NomBase.empty()) LDroite.push_back(O.NomBase);
  String LTexteDroite;
  for (const String& s : LDroite) {
    if (!LTexteDroite.empty()) LTexteDroite += u" - ";
    LTexteDroite += s;
  }
  const String LTexteGauche = O.AvecNomEtab ? O.EnteteGauche : String();
  const int32_t LHauteur = O.TaillesEnteteEtPied.GetHautEnPixels();
  TRect R(FOriginePage.X, FOriginePage.Y - LHauteur, FOriginePage.X + FTaillePage.cx, FOriginePage.Y);
  if (LPageSurTotal) {
    TReservationRectsNumeroPage& LReservations = *FReservationRectsNumeroPage;
    // One font, style and alignment serve all the reserved rectangles; NumeroterPage reads them
    // when it writes the numbers. A page alone in its document is numbered 1/1 as well.
    LReservations.Police = O.PoliceEntete;
    LReservations.Style = ACanvas.Font().GetStyle();
    LReservations.Alignement = taRightJustify;
    LReservations.LibellePage = true;
    LReservations.AvecPageTotale = true;
    LReservations.AvecPageDeDocumentUnique = true;
    // The total is unknown here, so room is kept for four digits on each side, within the width of
    // the header.
    const int32_t LLargeur = std::min(R.Width(), ACanvas.TextWidth(ChargerRessource(SPage) + u" 0000/0000"));
    LReservations.Ajouter(NumeroDernierePage(),
                          TRect(R.Right - LLargeur, R.Top, R.Right, R.Top + ACanvas.TextHeight(u"0")));
    // The other texts end where the reserved block begins, and the separator added below links
    // them to the number to come.
    R.Right -= LLargeur;
    if (!LTexteDroite.empty()) LTexteDroite += u" - ";
  }
  if (O.DebugTrace) TTraceDebug::TraceZone(ACanvas, R, clBlue, u"debug entete");
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(ACanvas, R, LTexteDroite, LTexteGauche,
                                                O.PoliceEntete.TailleMinEnPixels(), CAlignHaut);
}

// From the bottom up: the footer lines, the printable's footer model, the notice line.
void TRapport::DessinerPied(TCanvas& ACanvas) {
  const TOptionsRapport& O = *FOptions;
  TDessinImp::FixerPolice(ACanvas.Font(), O.PolicePied.Nom, std::max(1, O.PolicePied.TailleMin));
  ACanvas.Font().SetColor(clBlack);
  ACanvas.Font().SetStyle(TFontStyles());
  const int32_t X = FOriginePage.X;
  const int32_t LLargeur = FTaillePage.cx;
  // Starts at the very bottom of the height kept by MiseEnPage; each part drawn moves it up for
  // the next.
  int32_t Yb = FOriginePage.Y + FTaillePage.cy + FHauteurReelPiedPage;
  const String LMention = Format(ChargerRessource(SMentionCopyright), {int32_t(0)});
  const int32_t LHauteurMention = ACanvas.TextHeight(LMention);
  const int32_t n = static_cast<int32_t>(O.Pied.size());
  const bool LAvecPied = O.AvecPied && (FImprimableCourant == nullptr || FImprimableCourant->AvecPied());
  if (LAvecPied && n > 0) {
    const int32_t L = O.PolicePied.TailleSouhaiteeEnPixels(0);
    // The lines use the wanted size and the notice the minimum one, for which LHauteurMention was
    // measured, so the font is put back after the lines.
    const TFont LPoliceMention = ACanvas.Font();
    ACanvas.Font().SetHeight(-L);
    for (int32_t i = 0; i < n; ++i) {
      // The first line is the highest: with 3 lines of 40 and a bottom at 3000, the lines take
      // 2880 to 2920, 2920 to 2960 and 2960 to 3000.
      const TRect R(X, Yb - (n - i) * L, X + LLargeur, Yb - (n - i - 1) * L);
      TDessinImp::EcrireTexte(ACanvas, R, O.Pied[static_cast<size_t>(i)], CAlignGauche, CAlignMilieu, true, u".");
    }
    ACanvas.Font().Assign(LPoliceMention);
    Yb -= n * L;
  }
  if (FHauteurPiedDePagePersonnalise > 0 && FImprimableCourant != nullptr) {
    FImprimableCourant->DessinerModelePied(ACanvas, TRect(X, Yb - FHauteurPiedDePagePersonnalise, X + LLargeur, Yb));
    Yb -= FHauteurPiedDePagePersonnalise;
  }
  if (O.AvecCopyright) {
    TDessinImp::EcrireTexte(ACanvas, TRect(X, Yb - LHauteurMention, X + LLargeur, Yb),
                            Format(ChargerRessource(SMentionCopyright), {AnneeDe(Horloge())}), CAlignDroite,
                            CAlignMilieu, true, u".");
  }
}

void TRapport::RepeterPourMassicotage() {
  // Taken out of the member first, so that GetBloc below gives blocks on the real page and not on
  // the buffer.
  std::unique_ptr<TPageImpression> LTampon = std::move(FPageTampon);
  FTaillePage = FCibleCourante->GetTaillePage();
  const TSize LGrille =
      FRepartiteurBloc->RepartirBlocs(FOptions->NbRepetitionsPourMassicotage, FOptions->Orientation == poLandscape);
  const TSize LCellule{FTaillePage.cx / LGrille.cx, FTaillePage.cy / LGrille.cy};
  // The recorded picture already contains the margins, so the cells start at the corner of the
  // page.
  FOriginePage = {0, 0};
  ReinitialiserPositions();
  const QPicture& LImage = LTampon->Image();
  // Each block is released as used, so the positions advance cell by cell until GetBloc finds no
  // more room, which ends the loop. A page that only measures has no painter and draws nothing.
  while (TBlocImpression* LBloc = GetBloc(nullptr, LCellule, false)) {
    if (QPainter* LPeintre = LBloc->GetCanvas() != nullptr ? LBloc->Canvas().Peintre() : nullptr)
      LPeintre->drawPicture(LBloc->Rect().Left, LBloc->Rect().Top, LImage);
    ReleaseBloc(LBloc, false);
  }
}

// Page i of the n pages of each document, when a rectangle was reserved for it.
void TRapport::NumeroterPages() {
  if (FReservationRectsNumeroPage->Count() == 0) return;
  const TListeDocuments& D = FCibleCourante->Documents();
  for (int32_t d = 0; d < D.Count(); ++d) {
    const TypeEnsemblePages& LPages = D.Items(d).GetPages();
    const int32_t n = LPages.Count();
    // Must run while the pages are open: NumeroterPage skips a page without a canvas.
    for (int32_t i = 1; i <= n; ++i) NumeroterPage(LPages.Items(i - 1).FNumeroPage, i, n);
  }
}

// P is the number of the page in the report, i its rank in its document and n the total of that
// document. Nothing is written without a reserved rectangle, nor for a single page unless
// AvecPageDeDocumentUnique is set.
void TRapport::NumeroterPage(int32_t P, int32_t i, int32_t n) {
  const TReservationRectsNumeroPage& LReservations = *FReservationRectsNumeroPage;
  if (LReservations.Count() == 0) return;
  const TRect R = LReservations.GetRectPageNumero(P);
  TCanvas* LCanevas = GetCanvasApercu(P);
  if (R.IsEmpty() || LCanevas == nullptr || (n <= 1 && !LReservations.AvecPageDeDocumentUnique)) return;
  TFontSauvegarde LSauvegarde(LCanevas->Font());
  LCanevas->Font().SetName(LReservations.Police.Nom);
  LCanevas->Font().SetHeight(-LReservations.Police.TailleSouhaiteeEnPixels(0));
  LCanevas->Font().SetStyle(LReservations.Style);
  String LTexte = LReservations.AvecPageTotale ? Format(u"%d/%d", i, n) : Format(u"%d", i);
  if (LReservations.LibellePage) LTexte.insert(0, ChargerRessource(SPage) + u" ");
  if (FOptions->DebugTrace) TTraceDebug::TraceZone(*LCanevas, R, clGreen, u"debug no page");
  TDessinImp::EcrireTexteAjuste(*LCanevas, R, LTexte, 1, AlignementHorizontal(LReservations.Alignement), CAlignMilieu,
                                false, u".");
}

// ---------------------------------------------------------------- progress

void TRapport::InitProgression(int32_t AMax) {
  FValeurProgression = 0;
  if (!FProgression) return;
  FProgression->SetValeurMin(0);
  FProgression->SetValeur(0);
  FProgression->SetValeurMax(AMax);
}

// The interruption is tested before the value moves, so a call with 0 serves as a mere test. The
// exception goes up through the generation, which then releases its pages.
void TRapport::Progresser(int32_t AVariation) {
  if (!FProgression) return;
  if (FProgression->InterruptionDemandee())
    throw EExceptionImpressionInterruption(ChargerRessource(SInterruptionImpression));
  FValeurProgression += AVariation;
  FProgression->SetValeur(FValeurProgression);
}

void TRapport::TitreInfoProgression(const String& ATexte) {
  if (FProgression) FProgression->SetTexteInfo(ATexte);
}

void TRapport::AfficherProgression() {
  if (FProgression) FProgression->Afficher();
}

void TRapport::MasquerProgression() {
  if (FProgression) FProgression->Masquer();
}

// ---------------------------------------------------------------- options

bool TRapport::LireOptions(const TProprietes& AProprietes) {
  // The sections carry the names EcrireOptions gives them: Imprimable1 is the printable at index
  // 0, so changing the order of registration changes who reads which section.
  FOptions->LireProps(*AProprietes.GetAvecException(u"OptionsRapport").VersProprietes());
  for (int32_t n = 1; n <= NombreImprimables(); ++n)
    GetImprimable(n - 1)->LireOptions(*AProprietes.GetAvecException(Format(u"Imprimable%d", n)).VersProprietes());
  return true;
}

// A failure gives false instead of an exception, and the sections added up to then stay in
// AProprietes.
bool TRapport::EcrireOptions(TProprietes& AProprietes) {
  try {
    AProprietes.Ajouter(u"OptionsRapport", TypeValeurProp::DepuisProprietes(new TProprietes));
    FOptions->EcrireProps(*AProprietes.GetAvecException(u"OptionsRapport").VersProprietes());
    for (int32_t n = 1; n <= NombreImprimables(); ++n) {
      const String LCle = Format(u"Imprimable%d", n);
      AProprietes.Ajouter(LCle, TypeValeurProp::DepuisProprietes(new TProprietes));
      GetImprimable(n - 1)->EcrireOptions(*AProprietes.GetAvecException(LCle).VersProprietes());
    }
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- PDF and archives

std::unique_ptr<TMemoryStream> TRapport::GenererStreamPDFDocument(const TDocument& ADocument, bool APourArchivage) {
  auto LFlux = std::make_unique<TMemoryStream>();
  // A PDF target made for this one call and not entered in FListeCibles, so the current target and
  // its options are left as they are.
  TPossede<TCibleRapportGenerationPDF> LCible = NouveauPossede<TCibleRapportGenerationPDF>(*this);
  LCible->SetPourMaileva(FCibleCourante != nullptr && FCibleCourante->EstPourMaileva());
  TOptionsCiblePDF& LOptions = LCible->OptionsPDF();
  if (FCibleCourante != nullptr) LOptions.UnDocumentParRessource = FCibleCourante->Options().UnDocumentParRessource;
  // Archives have fixed options, whatever the user chose for output. The current target's own PDF
  // options are copied only when it is the PDF target.
  if (APourArchivage) {
    LOptions.PDFImprimable = true;
    LOptions.PDFModifiable = false;
    LOptions.PDFProtegeParMdp = false;
    LOptions.PDFMotDePasse.Effacer();
    LOptions.InclurePolices = false;
  } else if (FTypeCibleCourante == impCiblePDF) {
    if (const auto* S = dynamic_cast<const TOptionsCibleAvecProtectionPDF*>(&FCibleCourante->Options())) {
      LOptions.PDFImprimable = S->PDFImprimable;
      LOptions.PDFModifiable = S->PDFModifiable;
      LOptions.PDFProtegeParMdp = S->PDFProtegeParMdp;
      LOptions.InclurePolices = S->InclurePolices;
      LOptions.PDFMotDePasse = S->PDFMotDePasse;
      LOptions.RenduImage.Assign(S->RenduImage);
    }
  }
  LCible->PreparerPDF(false);
  LCible->GenererDocumentPDF(&ADocument, LFlux.get(), 0);
  LCible->LibererPDF();
  return LFlux;
}

void TRapport::CreerArchives() {
  TListeDocuments& D = FCibleCourante->Documents();
  // Archives are made from the pages of the documents, so these are generated when there are none,
  // except for the two kinds that Lancer also leaves without pages.
  if (D.Count() == 0 && FTypeCibleCourante != impCibleICAL && FTypeCibleCourante != impCiblePublication) {
    GenererPages();
    ValiderGenerationPage();
  }
  InitProgression(D.Count());
  std::vector<TypeDocumentArchive> LLot;
  int64_t LTotal = 0;
  for (int32_t i = 0; i < D.Count(); ++i) {
    TypeDocumentArchive LArchive{GenererStreamPDFDocument(D.Items(i), true), D.Items(i).GetDestinataires()};
    LTotal += LArchive.Flux->GetSize();
    LLot.push_back(std::move(LArchive));
    Progresser(1);
    // A batch goes once its sum has passed the limit, so it may exceed it by part of its last
    // document: 60 million and then 50 million bytes go together. The last document sends whatever
    // is left.
    if (LTotal > CTailleLotArchives || i == D.Count() - 1) {
      ArchiverDocuments(LLot);
      LLot.clear();
      LTotal = 0;
    }
  }
}
