/*
 * Drives whole reports through layout, preview, PDF output, option storage and archiving, and
 * checks where blocks land and how many pages remain. A test prepares a report on a small image
 * page or on a PDF target, adds printables and possibly sources, then calls LancerApercu or
 * Lancer. The test printables follow a list of elements and record each place they were given,
 * along with how often they were started and ended. The target has to be chosen and its options
 * set before the launch, because the layout is computed during it. The expected coordinates are in
 * pixels at 600 dots per inch.
 */
#include <QDate>
#include <QImage>
#include <QPicture>

#include "DossierEssai.h"
#include "ImprimableEssai.h"
#include "OutilsTestImpression.h"
#include "base/ChaineUtf8.h"
#include "serialization/Proprietes.h"

namespace {

class Rapport : public TestImpression {
 protected:
  // A report on an image target whose page is 1000 × 750 pixels (160 × 120 at
  // 96 dpi, scaled to 600): no margins, no header, no notice; the footer keeps
  // the footer font's height (8 points: 67 pixels), so the area is 1000 × 683.
  void PreparerPetitePage(TRapport& R) {
    // The report takes ownership of the target, which is filed under the printer kind although it
    // is an image target. It must therefore be fetched back by that same kind, then cast to reach
    // the image options.
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImage>(R), impCibleImprimante);
    TCibleRapport* LCible = R.ListeCibles().GetCibleRapport(impCibleImprimante);
    auto& LRendu = dynamic_cast<TCibleRapportImage*>(LCible)->OptionsImage().RenduImage;
    // The custom format has to be chosen for the two sizes below to count. They give 160 × 600 /
    // 96 = 1000 and 120 × 600 / 96 = 750 pixels.
    LRendu.FormatDocument = impPersonnalise;
    LRendu.SetTailleDocumentPersonnaliseX(160);
    LRendu.SetTailleDocumentPersonnaliseY(120);
    R.SetCibleRapport(LCible);
    TOptionsRapport& O = R.Options();
    for (double& v : O.MargesPage.FVals) v = 0;
    O.AvecDate = O.AvecPage = O.AvecNomEtab = O.AvecCopyright = false;
    O.MargePiedPage.SetVertical(0);
  }
  // A report on the test PDF target, A4 portrait with the default options.
  TCibleEssaiPdf& PreparerPdf(TRapport& R) {
    FDossier = Utf8VersChaine(CreerDossierTemporaireEssai("pdf"));
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleEssaiPdf>(R, FDossier), impCiblePDF);
    auto* LCible = dynamic_cast<TCibleEssaiPdf*>(R.ListeCibles().GetCibleRapport(impCiblePDF));
    R.SetCibleRapport(LCible);
    R.Options().Orientation = poPortrait;
    // The clock is fixed so that the output does not depend on the time of the run. It counts
    // days, with the time of day as the fraction: 14:07 is 847 minutes out of 1440, about 0.588.
    R.Horloge = [] { return QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)) + (14 * 60 + 7) / 1440.0; };
    // The target belongs to the report, so this reference must not be used once the report is
    // gone.
    return *LCible;
  }
  // Builds n elements of one size, labelled from 1, that keep their full height whatever they
  // draw.
  static std::vector<TElementEssai> Lignes(int n, TSize ATaille) {
    std::vector<TElementEssai> L;
    for (int i = 1; i <= n; ++i)
      L.push_back({ATaille, {obNonAdaptatif}, u"Ligne " + Utf8VersChaine(std::to_string(i))});
    return L;
  }
  String FDossier;
};

// Blocks are separated by one gutter fewer than their number, and none lies at the edges: (320 - 2
// × 10) / 3 = 100 across and (220 - 20) / 2 = 100 down. A count of zero or less is taken as 1, and
// a null gutter pointer as no gutter.
TEST_F(Rapport, DecoupageRegulier) {
  TGouttieres G;
  G.SetEnPixels(0, 10);
  G.SetEnPixels(1, 20);
  struct Cas {
    const char* Nom;
    int32_t X, Y;
    const TGouttieres* Gouttieres;
    TSize Taille, Attendu;
  } LCas[] = {
      {"3 x 2 avec gouttieres", 3, 2, &G, {320, 220}, {100, 100}},
      {"1 x 1", 1, 1, &G, {320, 220}, {320, 220}},
      {"sans gouttieres", 4, 4, nullptr, {400, 200}, {100, 50}},
      {"aucun bloc vaut un", 0, -2, nullptr, {400, 200}, {400, 200}},
  };
  for (const Cas& c : LCas)
    EXPECT_EQ(TRapport::DecoupageRegulier(c.X, c.Y, c.Gouttieres, c.Taille), c.Attendu) << c.Nom;
}

// Blocks fill a 1000 × 683 area from left to right. A third block of 400 would end at 1200, so it
// starts a new row below the tallest block of the row, at 150, or at 170 with a vertical gutter of
// 20. An adaptive block is offered its full 300 but gives back what it did not use, so the next
// starts at 120. A block of 900 is cut to 683, and two of 400 need 800, hence a second page.
TEST_F(Rapport, PlacementDesBlocs) {
  struct Cas {
    const char* Nom;
    int32_t GouttiereH, GouttiereV;
    std::vector<TElementEssai> Elements;
    // The page, counted from 1, and the rectangle of each block placed, in order. An element
    // without a block adds no entry, so this list can be shorter than the elements.
    std::vector<std::pair<int32_t, TRect>> Places;
  } LCas[] = {
      {"trois blocs cote a cote puis a la ligne",
       0,
       0,
       {{{400, 100}}, {{400, 150}}, {{400, 100}}},
       {{1, {0, 0, 400, 100}}, {1, {400, 0, 800, 150}}, {1, {0, 150, 400, 250}}}},
      {"avec gouttieres",
       50,
       20,
       {{{400, 100}}, {{400, 150}}, {{400, 100}}},
       {{1, {0, 0, 400, 100}}, {1, {450, 0, 850, 150}}, {1, {0, 170, 400, 270}}}},
      {"debut de ligne force",
       0,
       0,
       {{{400, 100}}, {{400, 100}, {obNonAdaptatif, obDebutLigne}}},
       {{1, {0, 0, 400, 100}}, {1, {0, 100, 400, 200}}}},
      {"bloc adaptatif",
       0,
       0,
       {{{1000, 300}, {}, u"", true, 120}, {{1000, 100}}},
       {{1, {0, 0, 1000, 300}}, {1, {0, 120, 1000, 220}}}},
      {"bloc plus haut que la page", 0, 0, {{{1000, 900}}}, {{1, {0, 0, 1000, 683}}}},
      {"page pleine", 0, 0, {{{1000, 400}}, {{1000, 400}}}, {{1, {0, 0, 1000, 400}}, {2, {0, 0, 1000, 400}}}},
      {"page neuve demandee",
       0,
       0,
       {{{200, 100}}, {{200, 100}, {obPageNeuve}}},
       {{1, {0, 0, 200, 100}}, {2, {0, 0, 200, 100}}}},
      {"element sans bloc",
       0,
       0,
       {{{200, 100}}, {{200, 100}, {obSansBloc}}, {{200, 100}}},
       {{1, {0, 0, 200, 100}}, {1, {200, 0, 400, 100}}}},
      {"hauteur minimale",
       0,
       0,
       {{{1000, 500}}, {{1000, 100}, {obHauteurMinimale}}},
       {{1, {0, 0, 1000, 500}}, {1, {0, 500, 1000, 600}}}},
  };
  for (const Cas& c : LCas) {
    TRapport R;
    PreparerPetitePage(R);
    auto& P = R.AjouterImprimable<TImprimableEssai>(c.Elements);
    // Index 0 is the horizontal gutter and 1 the vertical one. They must be set before the
    // preview, which is when the blocks are placed.
    P.Options().GouttieresBlocs.SetEnPixels(0, c.GouttiereH);
    P.Options().GouttieresBlocs.SetEnPixels(1, c.GouttiereV);
    R.LancerApercu();
    // Fatal, because the loop below reads both lists with the same index.
    ASSERT_EQ(P.Places.size(), c.Places.size()) << c.Nom;
    for (size_t i = 0; i < c.Places.size(); ++i) {
      EXPECT_EQ(P.Places[i].Page, c.Places[i].first) << c.Nom << " " << i;
      EXPECT_EQ(P.Places[i].Rect, c.Places[i].second) << c.Nom << " " << i;
    }
    EXPECT_EQ(R.NombrePagesApercu(), c.Places.back().first) << c.Nom;
    R.LibererApercu();
    EXPECT_EQ(R.NombrePagesApercu(), 0);
  }
}

TEST_F(Rapport, MiseEnPageAvecEnTeteEtPied) {
  TRapport R;
  PreparerPdf(R);
  R.AjouterImprimable<TImprimableEssai>(Lignes(1, {100, 100}));
  R.LancerApercu();
  // A4 at 96 dpi is 794 × 1123, at 600: 4962 × 7019. Margins of 1 cm: 236; header 8 points: 67;
  // footer: the notice (5 points: 42) and the space above it (0.3 cm: 71).
  EXPECT_EQ(R.OriginePage().X, 236);
  // The area starts below the top margin and the header: 236 + 67 = 303.
  EXPECT_EQ(R.OriginePage().Y, 303);
  // The width loses both side margins, 4962 - 472 = 4490. The height loses both margins, the
  // header and the footer, whose 113 are 42 for the notice and 71 for the space above it.
  EXPECT_EQ(R.TaillePage(), (TSize{4490, 7019 - 2 * 236 - 67 - 113}));
  EXPECT_EQ(R.HauteurReelPiedPage(), 113);
  EXPECT_EQ(R.TaillePapier(), (TSize{2100, 2970}));
  ASSERT_EQ(R.NombrePagesApercu(), 1);
  EXPECT_EQ(R.GetPageApercu(1)->TaillePixels(), (TSize{4962, 7019}));
  // The page gives its size in hundredths of a millimetre, whereas TaillePapier above uses tenths.
  EXPECT_EQ(R.GetPageApercu(1)->TailleCentiemesMm(), (TSize{21000, 29700}));
  // Page numbers start at 1, and a number outside the range gives null instead of an error.
  EXPECT_EQ(R.GetPageApercu(2), nullptr);
  EXPECT_EQ(R.GetPageApercu(0), nullptr);
  EXPECT_EQ(R.Options().Orientation, poPortrait) << "the orientation comes back";
}

TEST_F(Rapport, UnePageVideNeResteJamais) {
  TRapport R;
  PreparerPetitePage(R);
  std::vector<TElementEssai> E{{{1000, 400}}, {{1000, 400}}};
  // The second element still obtains its block, and needs a new page since 400 + 400 exceeds 683,
  // but it draws nothing there. Having a block is thus not enough to keep a page.
  E[1].Dessine = false;
  auto& P = R.AjouterImprimable<TImprimableEssai>(E);
  R.LancerApercu();
  ASSERT_EQ(P.Places.size(), 2u);
  EXPECT_EQ(P.Places[1].Page, 2) << "the second element went to a new page";
  EXPECT_EQ(R.NombrePagesApercu(), 1) << "which stayed empty and was dropped";
  EXPECT_EQ(R.CibleRapport()->Documents().NombrePagesTotal(), 1);
}

TEST_F(Rapport, EchecsDeGeneration) {
  {
    TRapport R;
    PreparerPetitePage(R);
    auto& P = R.AjouterImprimable<TImprimableEssai>(Lignes(2, {100, 100}));
    // Every source is refused, so no printable is started and the launch fails with its own
    // exception instead of giving an empty preview.
    P.Concerne = [](TSourceImprimable*) { return false; };
    EXPECT_THROW(R.LancerApercu(), EExceptionImpressionAucuneDonnee);
    EXPECT_EQ(R.NombrePagesApercu(), 0);
    EXPECT_FALSE(ConvertisseurCourantDefini()) << "the converter goes with the pages";
  }
  {
    TRapport R;
    PreparerPetitePage(R);
    std::vector<TElementEssai> E = Lignes(3, {100, 100});
    // The middle element fails after its block was reserved at 100. The third one must get that
    // same position, otherwise a failure would leave a hole in the row.
    E[1].Erreur = 1;
    auto& P = R.AjouterImprimable<TImprimableEssai>(E);
    R.LancerApercu();
    EXPECT_EQ(P.Places.size(), 2u) << "an element in error is skipped";
    EXPECT_EQ(P.Places[1].Rect.Left, 100) << "its block gave its place back";
    EXPECT_EQ(P.Terminaisons, 1);
  }
  {
    // Each page written to the PDF reports its progress; the interruption is heard there.
    TRapport R;
    TCibleEssaiPdf& LCible = PreparerPdf(R);
    R.AjouterImprimable<TImprimableEssai>(Lignes(40, {1000, 1000}));
    auto LProgression = NouveauRef<TProgressionSansFenetre>(TKVPatienceOptions{KVPOAvecInterruption}, u""_s);
    R.SetProgression(LProgression);
    R.AfficherProgression();
    EXPECT_TRUE(LProgression->EstAffichee());
    // The request is made before the launch and must stay pending until a page is written; if
    // Lancer cleared it on starting, the report would run to its end and reach FAIL.
    LProgression->DemanderInterruption();
    try {
      R.Lancer();
      FAIL();
    } catch (const EExceptionImpressionInterruption& e) {
      EXPECT_EQ(e.Message(), u"Interruption impression utilisateur");
      // Traiter answers true here: an interruption by the user counts as dealt with, so the caller
      // has nothing more to report.
      EXPECT_TRUE(TExceptionImpression::Traiter(e));
    }
    EXPECT_EQ(R.NombrePagesApercu(), 0) << "the pages are released";
    EXPECT_EQ(LCible.Documents().Count(), 0);
  }
}

// A report lends one block at a time. Between GetBloc and ReleaseBloc a second request throws, so
// each block obtained has to be released before the next is asked for.
TEST_F(Rapport, BlocVerrouille) {
  TRapport R;
  PreparerPetitePage(R);
  R.AjouterImprimable<TImprimableEssai>(Lignes(1, {100, 100}));
  R.LancerApercu();
  TBlocImpression* B = R.GetBloc(nullptr, {10, 10}, false);
  ASSERT_NE(B, nullptr);
  try {
    R.GetBloc(nullptr, {10, 10}, false);
    FAIL();
  } catch (const EExceptionImpression& e) {
    EXPECT_EQ(e.Message(), u"Bloc verrouillé demandé pour impression");
  }
  // The pointer is taken by reference and set to null, which keeps the caller from using a block
  // it has given back.
  R.ReleaseBloc(B, true);
  EXPECT_EQ(B, nullptr);
}

// Sources: one copy of the content each; a recto-verso print starts each on a front page.
class TSourceEssai : public TImplemente<TSourceImprimable, ISourceImprimableCourrier> {
 public:
  explicit TSourceEssai(String ANom) : FNom(std::move(ANom)) {}
  void GetDestinataire(TypeDestinataireImpressionCourrier& D) override { D.Nom = FNom; }
  // The suffix lets a test tell a copy from the source it was given.
  TPossede<TSourceImprimable> Dupliquer() override { return NouveauPossede<TSourceEssai>(FNom + u" (copie)"); }
  String FNom;
};

// Two elements of 400 do not fit in 683, so each source takes 3 pages. With recto-verso and two
// sources, each is completed to an even number of pages, 4 + 4 = 8, which puts the next one on a
// front page. Nothing is added for a single source, nor when each source has its own document,
// since no source then follows another on the same sheets.
TEST_F(Rapport, SourcesEtRectoVerso) {
  struct Cas {
    const char* Nom;
    int Sources;
    bool RectoVerso, UnDocumentParRessource;
    int32_t Pages;
  } LCas[] = {
      {"sans recto verso", 2, false, false, 6},
      {"recto verso", 2, true, false, 8},
      {"recto verso une source", 1, true, false, 3},
      {"recto verso un document par ressource", 2, true, true, 6},
  };
  for (const Cas& c : LCas) {
    TRapport R;
    PreparerPetitePage(R);
    R.Options().GestionRectoVerso = c.RectoVerso;
    R.CibleRapport()->Options().UnDocumentParRessource = c.UnDocumentParRessource;
    R.AjouterImprimable<TImprimableEssai>(Lignes(3, {1000, 400}));
    for (int i = 0; i < c.Sources; ++i) R.AjouterSourceImprimable(NouveauPossede<TSourceEssai>(u"Source"_s));
    R.LancerApercu();
    EXPECT_EQ(R.NombrePagesApercu(), c.Pages) << c.Nom;
    const TListeDocuments& D = R.CibleRapport()->Documents();
    ASSERT_GE(D.Count(), 1) << c.Nom;
    EXPECT_EQ(D.Items(0).GetDestinataires().Count(), 1) << c.Nom;
    EXPECT_EQ(D.Items(0).GetDestinataires()[0].Nom, u"Source") << c.Nom;
  }
}

// The four sources take four different paths: printed, refused before the start, abandoned after
// it, and printed without being a letter source. Each is put to Concerne once, which makes 4 calls
// for 3 starts.
TEST_F(Rapport, SourceAbandonneeEtCopiesDesSources) {
  TRapport R;
  TCibleEssaiPdf& LCible = PreparerPdf(R);
  std::vector<TElementEssai> E = Lignes(2, {1000, 400});
  auto& P = R.AjouterImprimable<TImprimableEssai>(E);
  auto Nom = [](TSourceImprimable* S) {
    auto* LEssai = dynamic_cast<TSourceEssai*>(S);
    // The plain source is not a TSourceEssai, so it gets an empty name and matches neither special
    // case.
    return LEssai != nullptr ? LEssai->FNom : String();
  };
  int LAppels = 0;
  P.Concerne = [&](TSourceImprimable* S) {
    ++LAppels;
    return Nom(S) != u"Ignorée";
  };
  P.Abandonner = [&](TSourceImprimable* S) { return Nom(S) == u"Abandonnée"; };
  R.AjouterSourceImprimable(NouveauPossede<TSourceEssai>(u"Première"_s));
  R.AjouterSourceImprimable(NouveauPossede<TSourceEssai>(u"Ignorée"_s));
  R.AjouterSourceImprimable(NouveauPossede<TSourceEssai>(u"Abandonnée"_s));
  R.AjouterSourceImprimable(NouveauPossede<TSourceImprimable>());
  EXPECT_TRUE(R.Lancer());
  EXPECT_EQ(LAppels, 4);
  EXPECT_EQ(P.Generations, 3) << "the ignored source does not start the printable";
  EXPECT_EQ(P.Terminaisons, 3) << "every printable started is ended, the abandoned one too";
  ASSERT_EQ(LCible.Fichiers.size(), 1u);
  // One page each: the first source, the abandoned one (its page was started), the plain source.
  EXPECT_EQ(SortieCommande("pdfinfo '" + ChaineVersUtf8(LCible.Fichiers[0]) + "' | grep '^Pages:'"),
            "Pages:           3\n");
  // After the launch the list no longer holds the objects that were added. The refused and
  // abandoned letter sources are still among the copies; only the plain source is gone.
  ASSERT_EQ(R.SourcesImprimable().size(), 3u) << "only the letter sources are kept, as copies";
  EXPECT_EQ(dynamic_cast<TSourceEssai*>(R.SourcesImprimable()[0].Get())->FNom, u"Première (copie)");
}

// The options of printables are filed by position, counted from 1, so the reading report must have
// its printables added in the same order as the writing one.
TEST_F(Rapport, PersistanceDesOptions) {
  TRapport R;
  PreparerPetitePage(R);
  auto& P1 = R.AjouterImprimable<TImprimableEssai>(Lignes(1, {10, 10}));
  auto& P2 = R.AjouterImprimable<TImprimableEssai>(Lignes(1, {10, 10}));
  R.Options().AvecBase = true;
  P1.Options().Police.Nom = u"Courier New";
  P2.Options().GestionRenvois = impRenvoisApresPage;
  TProprietes LArbre;
  ASSERT_TRUE(R.EcrireOptions(LArbre));
  EXPECT_TRUE(LArbre.ProprieteExiste(u"Imprimable2.OptionsImprimable.GestionRenvois"));

  TRapport L;
  PreparerPetitePage(L);
  auto& L1 = L.AjouterImprimable<TImprimableEssai>(Lignes(1, {10, 10}));
  auto& L2 = L.AjouterImprimable<TImprimableEssai>(Lignes(1, {10, 10}));
  EXPECT_TRUE(L.LireOptions(LArbre));
  EXPECT_TRUE(L.Options().AvecBase);
  EXPECT_EQ(L1.Options().Police.Nom, u"Courier New");
  EXPECT_EQ(L2.Options().GestionRenvois, impRenvoisApresPage);

  // The third printable would need an "Imprimable3" that was never written. Unlike a missing
  // option, a missing sub-tree throws.
  L.AjouterImprimable<TImprimableEssai>(Lignes(1, {10, 10}));
  EXPECT_THROW(L.LireOptions(LArbre), EExceptionProprieteInexistante) << "fewer sub-trees than printables";
}

// With archiving on, the launch hands the finished documents to ArchiverDocuments. An element that
// carries a document name starts a new document, so four elements with two names give one batch of
// two.
TEST_F(Rapport, ArchivesEnPdf) {
  class TRapportArchive : public TRapport {
   public:
    bool EstImpressionArchivee() override { return true; }
    void ArchiverDocuments(std::vector<TypeDocumentArchive>& ALot) override {
      Lots.push_back(ALot.size());
      // The sizes are noted during the call, while the batch and its streams are at hand.
      for (auto& d : ALot) Tailles.push_back(d.Flux->GetSize());
    }
    std::vector<size_t> Lots;
    std::vector<int64_t> Tailles;
  };
  TRapportArchive R;
  PreparerPdf(R);
  std::vector<TElementEssai> E = Lignes(4, {1000, 400});
  E[0].Document = u"Alpha";
  E[2].Document = u"Beta";
  // Assigning the options replaces the whole set, so the non-adaptive one is repeated. The page
  // break makes the second document start on a page of its own.
  E[2].Options = {obNonAdaptatif, obPageNeuve};
  R.AjouterImprimable<TImprimableEssai>(E);
  EXPECT_TRUE(R.Lancer());
  // Fatal, since with no document the loop below would check nothing and pass.
  ASSERT_EQ(R.Lots, (std::vector<size_t>{2}));
  for (int64_t t : R.Tailles) EXPECT_GT(t, 500);
}
}  // namespace
