/*
 * Checks the option objects behind a print: the report's page setup, a printable's fonts and the
 * settings of each kind of target, with nothing printed. The persistence tests fill an object,
 * send it through EcrireProps into a TProprietes, then call LireProps on a second, freshly built
 * object, so that a field lost on the way falls back to its default and shows. The length tests
 * convert between centimetres, inches, pixels and millimetres at 600 dots per inch, which holds
 * only while no converter is current. The non-printable margins come from a reference printer,
 * installed through a hook that the fixture keeps empty unless a test fills it.
 */
#include <QImage>

#include "OutilsTestImpression.h"
#include "print/OptionsImpression.h"
#include "serialization/Proprietes.h"

namespace {
// Adds only a suite name to TestImpression. Its SetUp clears the current converter before each
// test, and the pixel figures below rely on that.
class OptionsImpression : public TestImpression {};

// The persistence tests lean on these defaults: they move fields away from the values given here,
// so a field that is not read back is seen. A change of default therefore has to be checked
// against those tests too.
TEST_F(OptionsImpression, ValeursParDefaut) {
  TOptionsRapport R;
  EXPECT_EQ(R.Orientation, poLandscape);
  EXPECT_TRUE(R.AvecDate && R.AvecPage && R.AvecNomEtab && R.AvecPied && R.AvecCopyright);
  EXPECT_FALSE(R.AvecBase || R.AvecPhoto || R.DebugTrace || R.GestionRectoVerso);
  EXPECT_EQ(R.MargesPage.GetGauche(), 1);
  EXPECT_EQ(R.MargesPage.GetBas(), 1);
  EXPECT_EQ(R.TaillesEnteteEtPied.GetHaut(), 0.5);
  EXPECT_EQ(R.MargePiedPage.GetVertical(), 0.3);
  EXPECT_EQ(R.GouttieresMassicotage.GetHorizontal(), 1);
  EXPECT_EQ(R.PolicePied.Nom, u"Arial");
  EXPECT_EQ(R.PolicePied.TailleMin, 5);
  EXPECT_EQ(R.NbRepetitionsPourMassicotage, 1);
  EXPECT_EQ(R.GetZoomApercu(poPortrait), 100);

  TOptionsImprimable I;
  EXPECT_EQ(I.Titre, u"Titre non précisé");
  EXPECT_EQ(I.Police.TailleMin, 3);
  EXPECT_EQ(I.RenduTitre.Police.TailleSouhaitee, 12);
  EXPECT_EQ(I.RenduTitre.Alignement, taCenter);
  EXPECT_TRUE(I.RenduTitre.StylePolice.Contains(fsBold));
  EXPECT_EQ(I.MargesTexte.GetGauche(), 0.04);
  EXPECT_EQ(I.MargesTexte.GetHaut(), 0.05);
  EXPECT_EQ(I.GestionRenvois, impRenvoisAucun);

  TOptionsCiblePDF P;
  EXPECT_EQ(P.RenduImage.FormatDocument, impA4);
  EXPECT_EQ(P.RenduImage.UniteDocumentPersonnalise, imgMillimetre);
  EXPECT_TRUE(P.PDFImprimable && P.AutorisePDFImprimable && P.ConfirmationRepertoire);
  TOptionsCibleImage LImage;
  EXPECT_EQ(LImage.RenduImage.FormatDocument, impPersonnalise);
  EXPECT_EQ(TOptionsCibleMaileva().RenduImage.FormatDocument, impA4);
}

// The fixture leaves the reference printer empty, so construction must manage without one and give
// zero margins that still carry a unit.
TEST_F(OptionsImpression, SansImprimanteAucuneMargeNonImprimable) {
  TOptionsCibleImprimante LOptions;
  for (double v : LOptions.MargesNonImprimable.FVals) EXPECT_EQ(v, 0);
  EXPECT_EQ(LOptions.MargesNonImprimable.Unite, impCentimetre);
}

TEST_F(OptionsImpression, MargesNonImprimablesDeLImprimante) {
  QImage LImprimante(10, 10, QImage::Format_RGB32);
  LImprimante.setDotsPerMeterX(23622);  // 600 dpi
  LImprimante.setDotsPerMeterY(23622);
  // 100 pixels at 600 dpi: 4.233 mm, up to 43 tenths, 0.43 cm.
  DefinirImprimanteReference([&] { return std::optional<TypeImprimanteReference>({&LImprimante, {100, 50}}); });
  // The hook has to be filled before this object is built: nothing is called between its
  // construction and the checks, so the margins are worked out in the constructor.
  TOptionsCibleImprimante LOptions;
  EXPECT_DOUBLE_EQ(LOptions.MargesNonImprimable.GetGauche(), 0.43);
  EXPECT_DOUBLE_EQ(LOptions.MargesNonImprimable.GetDroite(), 0.43);
  // The second offset, 50 pixels, is 2.117 mm; it goes up to 22 tenths, hence 0.22 cm. Rounding to
  // nearest would give 0.21. The same offset serves for both opposite sides.
  EXPECT_DOUBLE_EQ(LOptions.MargesNonImprimable.GetHaut(), 0.22);
  EXPECT_DOUBLE_EQ(LOptions.MargesNonImprimable.GetBas(), 0.22);
}

// At 600 dots per inch, 1 cm is 600 / 2.54 = 236.22 pixels, rounded to 236, and 0.5 cm is 118.11,
// rounded to 118. A pixel value goes through the same rounding, with halves going up: 2.5 gives 3
// and 2.49 gives 2.
TEST_F(OptionsImpression, MargesEnPixelsEtEnMillimetres) {
  TMarges M;
  struct Cas {
    const char* Nom;
    TypeUniteImp Unite;
    double Valeur;
    int32_t Pixels;
    double Millimetres;
  } LCas[] = {
      {"1 cm", impCentimetre, 1, 236, 10},   {"0.5 cm", impCentimetre, 0.5, 118, 5},
      {"1 pouce", impInch, 1, 600, 25.4},    {"2.5 pixels arrondis vers le haut", impPixel, 2.5, 3, 0},
      {"2.49 pixels", impPixel, 2.49, 2, 0}, {"600 pixels", impPixel, 600, 600, 25.4},
  };
  for (const Cas& c : LCas) {
    // M is reused from case to case, so both the unit and the value are replaced each time. The
    // unit goes first, so that the value is given in the unit it will be read in.
    M.Unite = c.Unite;
    M.SetGauche(c.Valeur);
    EXPECT_EQ(M.GetGaucheEnPixels(), c.Pixels) << c.Nom;
    EXPECT_NEAR(M.GetGaucheEnMillimetres(), c.Millimetres, 1e-9) << c.Nom;
  }
  // The unit belongs to the whole set of margins, not to one side. Setting the left margin in
  // pixels switches all sides to pixels, and the 2 stored earlier for the top now means 2 pixels.
  // Code that mixes units must set every side again after such a call.
  TMarges LEnPixels;
  LEnPixels.SetHaut(2);
  LEnPixels.SetGaucheEnPixels(40);
  EXPECT_EQ(LEnPixels.Unite, impPixel);
  EXPECT_EQ(LEnPixels.GetGauche(), 40);
  EXPECT_EQ(LEnPixels.GetHautEnPixels(), 2) << "the other values are not converted";
  // The horizontal gutter comes first in the constructor and the vertical one second; both are
  // read as centimetres, giving the same 236 and 118 pixels as the margins above.
  TGouttieres G(1, 0.5);
  EXPECT_EQ(G.GetHorizontalEnPixels(), 236);
  EXPECT_EQ(G.GetVerticalEnPixels(), 118);
}

// Pixel sizes are at the 96 dots per inch of a screen, not the 600 of a print: A4 is 210 / 25.4 ×
// 96 = 793.7, rounded to 794. TailleDocumentMM answers in tenths of a millimetre, so 210 mm is
// 2100. For the custom format the pixels come first: 1024 / 96 × 254 = 2709.3, giving 2709.
TEST_F(OptionsImpression, TaillesDesDocumentsRendus) {
  TRenduImage R;
  struct Cas {
    const char* Nom;
    TypeFormatDocument Format;
    TSize Pixels;
    TSize Dixiemes;
  } LCas[] = {
      {"A5", impA5, {559, 794}, {1480, 2100}},
      {"A4", impA4, {794, 1123}, {2100, 2970}},
      {"A3", impA3, {1123, 1587}, {2970, 4200}},
      {"personnalise", impPersonnalise, {1024, 768}, {2709, 2032}},
  };
  for (const Cas& c : LCas) {
    R.FormatDocument = c.Format;
    EXPECT_EQ(R.TailleDocumentPixel(), c.Pixels) << c.Nom;
    EXPECT_EQ(R.TailleDocumentMM(), c.Dixiemes) << c.Nom;
  }
  // The setters bring a value within bounds instead of refusing it: a width of 5000 comes down to
  // 3000, and a height of 20 goes up to 100.
  R.SetTailleDocumentPersonnaliseX(5000);
  R.SetTailleDocumentPersonnaliseY(20);
  EXPECT_EQ(R.GetTailleDocumentPersonnalise(), (TSize{3000, 100}));
  R.SetTailleDocumentPersonnaliseX(20);
  EXPECT_EQ(R.GetTailleDocumentPersonnaliseX(), 20) << "the width has no lower bound";
}

// The date and the page number make a header by themselves. The database name and the
// establishment count only if their flag is set and their text holds more than blanks, while a
// text without its flag counts for nothing, as the last case shows.
TEST_F(OptionsImpression, EnTetePresente) {
  struct Cas {
    const char* Nom;
    bool Date, Page, Base;
    const char16_t* NomBase;
    bool Etab;
    const char16_t* Gauche;
    bool Attendu;
  } LCas[] = {
      {"date", true, false, false, u"", false, u"", true},
      {"page", false, true, false, u"", false, u"", true},
      {"base nommee", false, false, true, u"Base", false, u"", true},
      {"base de blancs", false, false, true, u"   ", false, u"", false},
      {"etablissement nomme", false, false, false, u"", true, u"Lycée", true},
      {"etablissement vide", false, false, false, u"", true, u" ", false},
      {"rien", false, false, false, u"Base", false, u"Lycée", false},
  };
  for (const Cas& c : LCas) {
    TOptionsRapport R;
    // All the flags are written in each case because date, page and establishment are on by
    // default; one left alone would make the header present whatever the case says.
    R.AvecDate = c.Date;
    R.AvecPage = c.Page;
    R.AvecBase = c.Base;
    R.NomBase = c.NomBase;
    R.AvecNomEtab = c.Etab;
    R.EnteteGauche = c.Gauche;
    EXPECT_EQ(R.EnTetePagePresente(), c.Attendu) << c.Nom;
  }
}

TEST_F(OptionsImpression, LesOptionsDuRapportSeRelisent) {
  TOptionsRapport R;
  R.Orientation = poPortrait;
  R.AvecPied = false;
  R.Pied = {u"Ligne 1", u"Ligne 2"};
  R.AvecBase = true;
  R.AvecPhoto = true;
  R.AvecNomEtab = false;
  R.AvecPage = false;
  R.AvecDate = false;
  R.MargesPage.SetHaut(2.5);
  R.MargesPage.SetDroite(0.75);
  R.PolicePied = TPoliceImpression(u"Courier New", 10, 4);
  R.SetZoomApercu(poPortrait, 150);
  R.SetZoomApercu(poLandscape, 60);
  // Set here to prove the contrary of the other fields: the name is not written, so the object
  // read back must still have an empty one.
  R.NomBase = u"pas persistée";
  TProprietes P;
  R.EcrireProps(P);
  EXPECT_TRUE(P.ProprieteExiste(u"Page.Entete.NumPage"));
  // The footer lines are stored as one string, each line ended by CR LF, the last included.
  // Reading must not turn that final line end into a third, empty line.
  EXPECT_EQ(P.GetAvecException(u"Page.Pied").VersString(), u"Ligne 1\r\nLigne 2\r\n");

  TOptionsRapport L;
  L.LireProps(P);
  EXPECT_EQ(L.Orientation, poPortrait);
  EXPECT_FALSE(L.AvecPied);
  EXPECT_EQ(L.Pied, (std::vector<String>{u"Ligne 1", u"Ligne 2"}));
  EXPECT_TRUE(L.AvecBase && L.AvecPhoto);
  EXPECT_FALSE(L.AvecNomEtab || L.AvecPage || L.AvecDate);
  EXPECT_EQ(L.MargesPage.GetHaut(), 2.5);
  EXPECT_EQ(L.MargesPage.GetDroite(), 0.75);
  EXPECT_EQ(L.MargesPage.GetGauche(), 1);
  EXPECT_EQ(L.PolicePied.Nom, u"Courier New");
  EXPECT_EQ(L.PolicePied.TailleSouhaitee, 10);
  EXPECT_EQ(L.PolicePied.TailleMin, 4);
  EXPECT_EQ(L.GetZoomApercu(poPortrait), 150);
  EXPECT_EQ(L.GetZoomApercu(poLandscape), 60);
  EXPECT_TRUE(L.NomBase.empty());

  // An absent property is not an error: LireProps leaves the field as the constructor set it. This
  // is what lets a set written with fewer properties still be read.
  TOptionsRapport LVide;
  TProprietes LRien;
  LVide.LireProps(LRien);
  EXPECT_EQ(LVide.Orientation, poLandscape) << "an empty set keeps the defaults";
  EXPECT_EQ(LVide.MargesPage.GetHaut(), 1);
}

TEST_F(OptionsImpression, LesOptionsDUnImprimableSeRelisent) {
  TOptionsImprimable I;
  I.GestionRenvois = impRenvoisApresPage;
  I.Police = TPoliceImpression(u"Tahoma", 9, 2);
  I.EstRenvoisParBloc = true;
  I.RenduTitre.Police = TPoliceImpression(u"Verdana", 14, 6);
  I.PoliceCommentaire = TPoliceImpression(u"Arial", 7, 1);
  // This value is above 2147483647, the largest signed 32-bit integer, so it comes back intact
  // only if the identifier is kept unsigned when written and when read.
  I.IdentModeleEnteteEtab = 4000000000u;
  I.IdentModelePied = 12;
  TProprietes P;
  I.EcrireProps(P);
  TOptionsImprimable L;
  L.LireProps(P);
  EXPECT_EQ(L.GestionRenvois, impRenvoisApresPage);
  EXPECT_EQ(L.Police.Nom, u"Tahoma");
  EXPECT_TRUE(L.EstRenvoisParBloc);
  EXPECT_EQ(L.RenduTitre.Police.TailleSouhaitee, 14);
  EXPECT_EQ(L.PoliceCommentaire.TailleMin, 1);
  EXPECT_EQ(L.IdentModeleEnteteEtab, 4000000000u);
  EXPECT_EQ(L.IdentModelePied, 12u);
}

// Both identifiers are expected unsigned, yet a signed value is met in two ways: the footer one is
// passed over and stays 0, whereas the establishment header one makes LireProps throw. The first
// read succeeds because the header property is not there yet.
TEST_F(OptionsImpression, IdentifiantsDeModelesStockesSignes) {
  TProprietes P;
  P.Ajouter(u"Pied.IdentModelePied", TypeValeurProp::DepuisInteger(7));
  TOptionsImprimable I;
  I.LireProps(P);
  EXPECT_EQ(I.IdentModelePied, 0u) << "a signed footer model is ignored";
  P.Ajouter(u"Entete.IdentModeleEnteteEtablissement", TypeValeurProp::DepuisInteger(7));
  EXPECT_THROW(I.LireProps(P), EExceptionProprieteTypeMismatch);
}

TEST_F(OptionsImpression, OptionsDesCibles) {
  TOptionsCiblePDF P;
  P.UnDocumentParRessource = true;
  P.RenduImage.FormatDocument = impPersonnalise;
  P.RenduImage.SetTailleDocumentPersonnaliseX(800);
  P.RenduImage.SetTailleDocumentPersonnaliseY(600);
  P.PDFModifiable = true;
  // Printing is allowed by default, so only a written false proves that this flag is read back.
  P.PDFImprimable = false;
  P.PDFProtegeParMdp = true;
  P.PDFMotDePasse = TTexteSecret(StringView(u"secret"));
  P.InclurePolices = true;
  P.OuvertureDossier = true;
  P.Repertoire = u"/tmp/pas-persiste";
  TProprietes LEcrit;
  P.EcrireProps(LEcrit);
  EXPECT_TRUE(LEcrit.ProprieteExiste(u"TailleDocumentPersonnaliseX"));
  TOptionsCiblePDF L;
  L.LireProps(LEcrit);
  EXPECT_TRUE(L.UnDocumentParRessource && L.PDFModifiable && L.PDFProtegeParMdp && L.InclurePolices &&
              L.OuvertureDossier);
  EXPECT_FALSE(L.PDFImprimable);
  EXPECT_EQ(L.PDFMotDePasse.Vue(), u"secret");
  EXPECT_EQ(L.RenduImage.FormatDocument, impPersonnalise);
  {
    // The password is never written in clear; a clear value of an earlier
    // version is still read, a damaged enciphered one gives no password.
    TypeValeurProp v;
    ASSERT_TRUE(LEcrit.Chercher(u"PDFMdP", v));
    EXPECT_EQ(v.VersString().find(u"secret"), String::npos);
    EXPECT_TRUE(v.VersString().starts_with(u"{C}"));
    struct Cas {
      const char16_t* Ecrit;
      const char16_t* Lu;
    };
    // The "{C}" prefix decides how the value is read. Without it the text is itself the password;
    // with it, a body that cannot be deciphered gives an empty password and LireProps does not
    // throw.
    for (const Cas& c :
         {Cas{u"ancien clair", u"ancien clair"}, Cas{u"{C}0123", u""}, Cas{u"{C}zz", u""}, Cas{u"", u""}}) {
      TProprietes LAncien;
      LAncien.Ajouter(u"PDFMdP", TypeValeurProp::DepuisString(String(c.Ecrit)));
      TOptionsCiblePDF A;
      A.LireProps(LAncien);
      EXPECT_TRUE(A.PDFMotDePasse.Vue() == StringView(c.Lu)) << ChaineVersUtf8(c.Ecrit);
    }
    // With no password the property is still written, but as an empty string without the prefix.
    TOptionsCiblePDF V;
    TProprietes LVide;
    V.EcrireProps(LVide);
    ASSERT_TRUE(LVide.Chercher(u"PDFMdP", v));
    EXPECT_TRUE(v.VersString().empty());
  }
  EXPECT_EQ(L.RenduImage.GetTailleDocumentPersonnalise(), (TSize{800, 600}));
  EXPECT_TRUE(L.Repertoire.empty());

  // Older files: the rendering inside "ImageHTML"; written again flat.
  TProprietes LAncien;
  LAncien.Ajouter(u"ImageHTML.FormatDocument", TypeValeurProp::DepuisInteger(uint8_t(impA3)));
  LAncien.Ajouter(u"ImageHTML.TailleDocumentPersonnaliseX", TypeValeurProp::DepuisInteger(5000));
  LAncien.Ajouter(u"ImageHTML.TailleDocumentPersonnaliseY", TypeValeurProp::DepuisInteger(20));
  // A flat format placed beside the nested one, with a different value, shows which wins: the
  // rendering inside "ImageHTML" is kept, so A3 is read and not A5.
  LAncien.Ajouter(u"FormatDocument", TypeValeurProp::DepuisInteger(uint8_t(impA5)));
  TOptionsCibleImage I;
  I.LireProps(LAncien);
  EXPECT_EQ(I.RenduImage.FormatDocument, impA3);
  // The bounds of the setters hold for stored sizes as well: 5000 × 20 is read as 3000 × 100.
  EXPECT_EQ(I.RenduImage.GetTailleDocumentPersonnalise(), (TSize{3000, 100}));
  TProprietes LNouveau;
  I.EcrireProps(LNouveau);
  EXPECT_FALSE(LNouveau.ProprieteExiste(u"ImageHTML"));
  EXPECT_EQ(LNouveau.GetAvecException(u"FormatDocument").VersInteger(), int32_t(impA3));

  TOptionsCibleImprimante C;
  C.CopiesTriees = true;
  C.FormatPapier = 9;
  C.NoirEtBlanc = true;
  TProprietes LImprimante;
  C.EcrireProps(LImprimante);
  TOptionsCibleImprimante LC;
  LC.LireProps(LImprimante);
  EXPECT_TRUE(LC.CopiesTriees && LC.NoirEtBlanc);
  EXPECT_EQ(LC.FormatPapier, 9);
}

// Assign copies field by field and not everything: the flag that opens the file after output stays
// as the destination had it. A new option field therefore needs a decision on whether Assign
// carries it.
TEST_F(OptionsImpression, AssignDesOptionsDeCible) {
  TOptionsCiblePDF S;
  S.MargesNonImprimable.SetGauche(1.3);
  S.LimiteAlerteCible = 50;
  S.PDFMotDePasse = TTexteSecret(StringView(u"x"));
  S.Repertoire = u"/d";
  S.OuvertureFichier = true;
  S.RenduImage.FormatDocument = impA3;
  TOptionsCiblePDF D;
  D.Assign(S);
  EXPECT_EQ(D.MargesNonImprimable.GetGauche(), 1.3);
  EXPECT_EQ(D.LimiteAlerteCible, 50);
  EXPECT_EQ(D.PDFMotDePasse.Vue(), u"x");
  EXPECT_EQ(D.Repertoire, u"/d");
  EXPECT_EQ(D.RenduImage.FormatDocument, impA3);
  EXPECT_FALSE(D.OuvertureFichier) << "not copied";

  TOptionsCibleImprimante LImprimante;
  // The source must be of a compatible target type; printer options given to PDF options throw
  // instead of copying the part they share.
  EXPECT_THROW(D.Assign(LImprimante), EInvalidCast);
  TOptionsCibleImprimante A, B;
  // The paper formats of the source are added after those the destination already has, unlike the
  // number of copies, which is replaced.
  A.FormatPapierDisponible = {u"A4"};
  B.FormatPapierDisponible = {u"A3"};
  B.NbCopies = 3;
  A.Assign(B);
  EXPECT_EQ(A.FormatPapierDisponible, (std::vector<String>{u"A4", u"A3"}));
  EXPECT_EQ(A.NbCopies, 3);
}
}  // namespace
