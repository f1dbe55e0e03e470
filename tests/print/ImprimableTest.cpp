/*
 * Checks the decisions of a printable and its report on the objects themselves and on the pages
 * left by a preview, without an external reader. The helper classes record or supply what the
 * report exchanges with them: a model keeps the widths, rectangles and data it receives, and a
 * source offers one recipient as well as a list. Tests that generate pages call Preparer first,
 * then LancerApercu, and only then read the records. The others set options and query the objects
 * directly, often from a table of cases. Each test builds its own report, so no setting passes
 * from one to another.
 */
#include "ImprimableEssai.h"
#include "OutilsTestImpression.h"

namespace {
// A model of fixed height that logs its calls. The test keeps a reference to the same object it
// hands to the printable, so the logs can be read after the run.
class TModeleEssai : public TImplemente<TObjetInterfacable, IModeleEntetePied> {
 public:
  TModeleEssai(uint32_t AIdentifiant, int32_t AHauteur)
      : TImplemente(true), FIdentifiant(AIdentifiant), FHauteur(AHauteur) {}
  int32_t Hauteur(TCanvas&, int32_t ALargeur) override {
    Largeurs.push_back(ALargeur);
    return FHauteur;
  }
  void Dessiner(TCanvas&, const TRect& ARect) override { Dessins.push_back(ARect); }
  // Only the pointer is kept, so the data must still exist when a test reads it back.
  void AffecterDonnees(void* AData) override { Donnees.push_back(AData); }
  uint32_t Identifiant() override { return FIdentifiant; }
  std::vector<int32_t> Largeurs;
  std::vector<TRect> Dessins;
  std::vector<void*> Donnees;

 private:
  uint32_t FIdentifiant;
  int32_t FHauteur;
};

// A printable with data for its models.
class TImprimableAvecDonnees : public TImplemente<TImprimableEssai, IDonneesModeleEntetePied> {
 public:
  using TImplemente::TImplemente;
  void* GetDonnees() override { return &Donnee; }
  // Reached through an untyped pointer that the test casts to int*, so the type here and the cast
  // must change together.
  int Donnee = 42;
};

class Imprimable : public TestImpression {
 protected:
  // The small page of the report tests: 1000 × 750 pixels, no margins, no header.
  void Preparer(TRapport& R) {
    // The kind is the key in the list, whatever the class of the target: an image target stands
    // here under the printer kind.
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImage>(R), impCibleImprimante);
    auto* LCible = dynamic_cast<TCibleRapportImage*>(R.ListeCibles().GetCibleRapport(impCibleImprimante));
    // Sizes are given in 96ths of an inch and pages are at 600 dpi, a factor of 6.25: 160 gives
    // 1000 pixels and 120 gives 750.
    LCible->OptionsImage().RenduImage.SetTailleDocumentPersonnaliseX(160);
    LCible->OptionsImage().RenduImage.SetTailleDocumentPersonnaliseY(120);
    R.SetCibleRapport(LCible);
    EXPECT_EQ(R.GetTypeCibleRapport(), impCibleImprimante);
    for (double& v : R.Options().MargesPage.FVals) v = 0;
    R.Options().AvecDate = R.Options().AvecPage = R.Options().AvecNomEtab = R.Options().AvecCopyright = false;
    R.Options().MargePiedPage.SetVertical(0);
  }
};

// Header and footer follow one rule: the identifier in the options must match the model held. Zero
// with no model is up to date; a non-zero identifier without a model, or a model with another
// identifier, even against zero, is out of date. One mismatch is enough.
TEST_F(Imprimable, ModelesPerimes) {
  struct Cas {
    const char* Nom;
    uint32_t IdentEntete, IdentPied;
    int ModeleEntete, ModelePied;  // identifier of the model present, -1 none
    bool Perimes;
  } LCas[] = {
      {"aucun modele, identifiants nuls", 0, 0, -1, -1, false},
      {"entete manquant", 3, 0, -1, -1, true},
      {"pied manquant", 0, 4, -1, -1, true},
      {"modeles a jour", 3, 4, 3, 4, false},
      {"entete d'un autre identifiant", 3, 4, 5, 4, true},
      {"pied d'un autre identifiant", 3, 4, 3, 5, true},
      {"pied present, identifiant nul", 0, 0, -1, 7, true},
  };
  for (const Cas& c : LCas) {
    TRapport R;
    auto& P = R.AjouterImprimable<TImprimableEssai>(std::vector<TElementEssai>{});
    P.Options().IdentModeleEnteteEtab = c.IdentEntete;
    P.Options().IdentModelePied = c.IdentPied;
    // A negative value leaves the printable without a model, which differs from a model whose
    // identifier is 0.
    if (c.ModeleEntete >= 0) P.ModeleEntete = NouveauRef<TModeleEssai>(uint32_t(c.ModeleEntete), 0);
    if (c.ModelePied >= 0) P.ModelePied = NouveauRef<TModeleEssai>(uint32_t(c.ModelePied), 0);
    EXPECT_EQ(P.ModelesPerimes(), c.Perimes) << c.Nom;
  }
}

TEST_F(Imprimable, DonneesEtPiedDesModeles) {
  for (bool LAvecDonnees : {false, true}) {
    TRapport R;
    Preparer(R);
    // Two blocks of 400 need 800 pixels, more than the 750 of the page, so each takes a page of
    // its own.
    std::vector<TElementEssai> E{{{1000, 400}}, {{1000, 400}}};
    TImprimableEssai& P =
        LAvecDonnees ? R.AjouterImprimable<TImprimableAvecDonnees>(E) : R.AjouterImprimable<TImprimableEssai>(E);
    auto LEntete = NouveauRef<TModeleEssai>(0u, 0);
    auto LPied = NouveauRef<TModeleEssai>(0u, 100);
    P.ModeleEntete = LEntete;
    P.ModelePied = LPied;
    R.LancerApercu();
    EXPECT_EQ(R.NombrePagesApercu(), 2);
    // The footer model's height makes the footer (the footer font alone would give 67).
    EXPECT_EQ(R.HauteurReelPiedPage(), 100);
    ASSERT_FALSE(LPied->Largeurs.empty());
    // With the margins at zero, the footer is measured over the full page width.
    EXPECT_EQ(LPied->Largeurs.back(), 1000);
    ASSERT_EQ(LPied->Dessins.size(), 2u) << "drawn on each page";
    // The footer sits at the bottom of the page: 750 - 100 = 650.
    EXPECT_EQ(LPied->Dessins[0], TRect(0, 650, 1000, 750));
    // Only the printable that implements IDonneesModeleEntetePied supplies data; for the plain
    // one, the models must not be called with any.
    EXPECT_EQ(LEntete->Donnees.size(), LAvecDonnees ? 2u : 0u) << "given at each page start";
    EXPECT_EQ(LPied->Donnees.size(), LAvecDonnees ? 2u : 0u);
    if (LAvecDonnees) {
      EXPECT_EQ(*static_cast<int*>(LEntete->Donnees[0]), 42);
    }
  }
}

TEST_F(Imprimable, RenvoisEtRectangleDeTexte) {
  // Replaces the two answers the decisions depend on with plain flags, so that each state can be
  // set without generating pages.
  class TImprimableRenvois : public TImprimableEssai {
   public:
    using TImprimableEssai::TImprimableEssai;
    bool RenvoisEnAttente() override { return Attente; }
    bool EstTermine() override { return Termine; }
    bool Attente = true;
    bool Termine = false;
  };
  TRapport R;
  auto& P = R.AjouterImprimable<TImprimableRenvois>(std::vector<TElementEssai>{});
  // RenvoisAImprimer needs something waiting that is not delegated, and a mode that prints now:
  // the cumulated mode waits for the end, and impRenvoisAucun never does. ResteAImprimer is true
  // while the printable is not finished, or while something undelegated waits, even under
  // impRenvoisAucun.
  struct Cas {
    const char* Nom;
    bool Attente, Delegues, Termine;
    TypeGestionRenvoisImp Gestion;
    bool AImprimer, Reste;
  } LCas[] = {
      {"sous le bloc", true, false, false, impRenvoisSousBloc, true, true},
      {"apres la page", true, false, false, impRenvoisApresPage, true, true},
      {"a la fin, pas termine", true, false, false, impRenvoisCumulesALaFin, false, true},
      {"a la fin, termine", true, false, true, impRenvoisCumulesALaFin, true, true},
      {"aucun, termine", true, false, true, impRenvoisAucun, false, true},
      {"delegues", true, true, true, impRenvoisSousBloc, false, false},
      {"rien en attente", false, false, true, impRenvoisSousBloc, false, false},
  };
  for (const Cas& c : LCas) {
    P.Attente = c.Attente;
    P.Termine = c.Termine;
    P.Options().RenvoisSontDelegues = c.Delegues;
    P.Options().GestionRenvois = c.Gestion;
    EXPECT_EQ(P.RenvoisAImprimer(), c.AImprimer) << c.Nom;
    EXPECT_EQ(P.ResteAImprimer(), c.Reste) << c.Nom;
  }

  // Text margins of 0.04 and 0.05 cm: 9 and 12 pixels at 600 dpi.
  EXPECT_EQ(P.RectTexte(TRect(0, 0, 100, 100)), TRect(9, 12, 91, 88));
  // Margins of 2 × 9 and 2 × 12 do not fit in 10 × 20. The result must collapse to an empty
  // rectangle, not one whose right edge lies before its left.
  const TRect LEtroit = P.RectTexte(TRect(0, 0, 10, 20));
  EXPECT_EQ(LEtroit.Right, LEtroit.Left);
  EXPECT_EQ(LEtroit.Bottom, LEtroit.Top);
  TCanvasExportTexte LCanevas;
  // Nothing may be written into an empty rectangle. The same canvas serves the next call, so the
  // single output counted there belongs to that call alone.
  P.EcrireTexteDansRect(LCanevas, TRect(0, 0, 10, 20), u"texte", 0, 0, true, u".");
  EXPECT_TRUE(LCanevas.Sorties().empty());
  P.EcrireTexteDansRect(LCanevas, TRect(0, 0, 400, 100), u"texte", 0, 0, true, u".");
  ASSERT_EQ(LCanevas.Sorties().size(), 1u);
  EXPECT_EQ(LCanevas.Sorties()[0].X, 9);
}

TEST_F(Imprimable, ListeDesImprimables) {
  TRapport R;
  auto& A = R.AjouterImprimable<TImprimableEssai>(std::vector<TElementEssai>{});
  auto& B = R.AjouterImprimable<TImprimableEssai>(std::vector<TElementEssai>{});
  EXPECT_EQ(R.NombreImprimables(), 2);
  EXPECT_EQ(R.GetImprimable(0), &A);
  EXPECT_EQ(R.GetImprimable(1), &B);
  // An index past the end gives null.
  EXPECT_EQ(R.GetImprimable(2), nullptr);
  // AjouterImprimable has already registered this object; a second registration must not add it
  // again.
  R.InscrireImprimable(&A);
  EXPECT_EQ(R.NombreImprimables(), 2) << "once";
  EXPECT_EQ(A.Orientation(), poLandscape) << "the report's saved orientation";
  TypeOptionsBloc LOptions;
  // The qualified call reaches the default of the base class. The override in TImprimableEssai
  // would read the current element, and the list is empty here.
  EXPECT_EQ(A.TImprimable::TailleBloc(true, false, LOptions),
            R.DecoupageRegulierDeLaPage(1, 1, &A.Options().GouttieresBlocs));
  EXPECT_EQ(LOptions, TypeOptionsBloc{obNonAdaptatif});
}

TEST_F(Imprimable, CiblesEtDocuments) {
  TRapport R;
  Preparer(R);
  TCibleRapport* LImage = R.CibleRapport();
  EXPECT_EQ(R.ListeCibles().TypeDe(LImage), impCibleImprimante);
  EXPECT_EQ(R.ListeCibles().GetCibleRapport(impCibleAucune), nullptr);
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportGenerationPDF>(R), impCiblePDF);
  auto* LPdf = dynamic_cast<TCibleRapportGenerationPDF*>(R.ListeCibles().GetCibleRapport(impCiblePDF));
  // Fatal, because the lines below use the pointer.
  ASSERT_NE(LPdf, nullptr);
  EXPECT_EQ(LPdf->OptionsPDF().RenduImage.FormatDocument, impA4);

  // Postal mode: 1.3 cm on every side; leaving it keeps the margins.
  LPdf->SetPourMaileva(true);
  for (double v : LPdf->Options().MargesNonImprimable.FVals) EXPECT_EQ(v, 1.3);
  EXPECT_TRUE(LPdf->EstPourMaileva());
  LPdf->SetPourMaileva(false);
  EXPECT_EQ(LPdf->Options().MargesNonImprimable.GetGauche(), 1.3);

  // Pages and their physical size by orientation: A4 at 600 dpi without a printer.
  struct Cas {
    const char* Nom;
    TypeFormatDocument Format;
    TPrinterOrientation Orientation;
    TSize Pixels, Centiemes;
  } LCas[] = {
      {"A4 portrait", impA4, poPortrait, {4962, 7019}, {21000, 29700}},
      {"A4 paysage", impA4, poLandscape, {7019, 4962}, {29700, 21000}},
      {"personnalise paysage", impPersonnalise, poLandscape, {1800, 1200}, {7620, 5080}},
  };
  // Orientation swaps the sides of A4. The custom size keeps X as its width in landscape: 288 ×
  // 6.25 = 1800 pixels, or 3 inches, which is 7620 hundredths of a millimetre. The A4 cases also
  // show that setting a custom size does not change the chosen format.
  for (const Cas& c : LCas) {
    LPdf->OptionsPDF().RenduImage.FormatDocument = c.Format;
    LPdf->OptionsPDF().RenduImage.SetTailleDocumentPersonnaliseX(288);
    LPdf->OptionsPDF().RenduImage.SetTailleDocumentPersonnaliseY(192);
    R.Options().Orientation = c.Orientation;
    EXPECT_EQ(LPdf->GetTaillePage(), c.Pixels) << c.Nom;
    auto LPage = LPdf->CreerPage();
    EXPECT_EQ(LPage->TaillePixels(), c.Pixels) << c.Nom;
    EXPECT_EQ(LPage->TailleCentiemesMm(), c.Centiemes) << c.Nom;
  }
  EXPECT_FALSE(LPdf->AvecReferenceImprimante());
  EXPECT_EQ(LPdf->Resolution(), (TSize{600, 600}));
  EXPECT_EQ(LPdf->CreerConvertisseur()->GetPixelsPerInchPrinter(), (TSize{600, 600}));

  // Replacing the target of a kind frees the former one.
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImage>(R), impCiblePDF);
  EXPECT_NE(dynamic_cast<TCibleRapportImage*>(R.ListeCibles().GetCibleRapport(impCiblePDF)), nullptr);
  EXPECT_EQ(dynamic_cast<TCibleRapportGenerationPDF*>(R.ListeCibles().GetCibleRapport(impCiblePDF)), nullptr);
}

// Implements both recipient interfaces with different names, so the result shows which one the
// report used.
class TSourcePlusieurs
    : public TImplemente<TSourceImprimable, ISourceImprimableCourrier, ISourceImprimableDestinataires> {
 public:
  void GetDestinataire(TypeDestinataireImpressionCourrier& D) override { D.Nom = u"Un seul"; }
  // The source holds no state, so a new object is as good as a copy.
  TPossede<TSourceImprimable> Dupliquer() override { return NouveauPossede<TSourcePlusieurs>(); }
  void GetDestinataires(TypeListeDestinataires& L) override {
    for (const char16_t* n : {u"Parent 1", u"Parent 2"}) {
      TypeDestinataireImpressionCourrier d;
      d.Nom = n;
      L.Append(d);
    }
  }
};

TEST_F(Imprimable, LesDestinatairesMultiplesPrevalent) {
  TRapport R;
  Preparer(R);
  R.AjouterImprimable<TImprimableEssai>(std::vector<TElementEssai>{{{100, 100}}});
  R.AjouterSourceImprimable(NouveauPossede<TSourcePlusieurs>());
  R.LancerApercu();
  const TDocument& D = R.CibleRapport()->Documents().Items(0);
  // Two recipients mean that the list won over "Un seul". The check is fatal because the next line
  // reads the second entry.
  ASSERT_EQ(D.GetDestinataires().Count(), 2);
  EXPECT_EQ(D.GetDestinataires()[1].Nom, u"Parent 2");
  // The element gives no document name, so the default one is expected.
  EXPECT_EQ(D.GetNom(), u"DocumentSansNom");
}
}  // namespace
