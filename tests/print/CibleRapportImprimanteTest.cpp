// The printer utility and the printer target, through Qt Print Support and
// CUPS: without any printer (a scheduler that does not exist), and on the
// virtual PDF printer of a private CUPS scheduler (ImprimanteVirtuelle.h),
// whose output is read back with pdfinfo and pdftotext: copies, collation,
// landscape pages, paper size, the range, the confirmation of a large job and
// the printer's settings put back afterwards.
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>

#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ImprimableEssai.h"
#include "ImprimanteVirtuelle.h"
#include "OutilsTestImpression.h"
#include "base/ChaineUtf8.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "print/CibleRapportImprimante.h"

// Qt's CUPS print engine never frees the option arrays it builds for a job
// (cupsAddOption): not ours to free, so not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:cupsAddOption\n"; }

namespace {

struct TMessageImprimante {
  String Texte, Titre;
  int32_t Genre;
};

class CibleRapportImprimante : public TestImpression {
 protected:
  void SetUp() override {
    TestImpression::SetUp();
    TImprimanteCourante::Finaliser();
  }
  void TearDown() override {
    TImprimanteCourante::Finaliser();
    TestImpression::TearDown();
  }
  // The virtual printer as the current printer; nil (the test skipped) when CUPS cannot run.
  TImprimanteVirtuelle* Virtuelle() {
    std::string LRaison;
    TImprimanteVirtuelle* v = TImprimanteVirtuelle::Obtenir(LRaison);
    if (v == nullptr) return nullptr;
    v->Activer();
    TImprimanteCourante::InstallerCommeReference();
    return v;
  }
  static std::string RaisonSansCups() {
    std::string LRaison;
    TImprimanteVirtuelle::Obtenir(LRaison);
    return LRaison;
  }
  // A report on the printer target: ALignes rows, 6 a page in portrait.
  TCibleRapportImprimante& Preparer(TRapport& R, int ALignes, TPrinterOrientation AOrientation,
                                    TColor ARemplissage = clSilver) {
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImprimante>(R), impCibleImprimante);
    auto* LCible = dynamic_cast<TCibleRapportImprimante*>(R.ListeCibles().GetCibleRapport(impCibleImprimante));
    R.SetCibleRapport(LCible);
    R.Options().Orientation = AOrientation;
    R.Options().NomDuJob = u"Liste des élèves";
    std::vector<TElementEssai> E;
    for (int i = 1; i <= ALignes; ++i)
      E.push_back({{1500, 700}, {obNonAdaptatif, obPageNeuve}, u"Ligne " + Utf8VersChaine(std::to_string(i))});
    R.AjouterImprimable<TImprimableEssai>(E).Remplissage = ARemplissage;
    return *LCible;
  }
  // The texts "Ligne n" of the printed PDF, in page order.
  static std::vector<std::string> LignesImprimees(const std::string& APdf) {
    std::vector<std::string> r;
    const std::string s = SortieCommande("pdftotext -q '" + APdf + "' -");
    for (size_t p = s.find("Ligne "); p != std::string::npos; p = s.find("Ligne ", p + 1))
      r.push_back(s.substr(p, s.find_first_of("\n ", p + 6) - p));
    return r;
  }
  // Whether the first "Ligne" of the PDF is set vertically on its sheet (poppler's word boxes).
  static bool TexteVertical(const std::string& APdf) {
    const std::string s = SortieCommande("pdftotext -q -bbox -f 1 -l 1 '" + APdf + "' -");
    const size_t p = s.rfind("<word", s.find(">Ligne</word>"));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (p == std::string::npos ||
        std::sscanf(s.c_str() + p, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x1, &y1, &x2, &y2) !=
            4)
      return false;
    return y2 - y1 > x2 - x1;
  }
  std::vector<TMessageImprimante> Messages;
  int32_t Reponse = CResultatMessageOui;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& m, const String& t, int32_t g, uint32_t) {
                                      Messages.push_back({m, t, g});
                                      return g == CGenreMessageConfirmation ? Reponse : CResultatSansService;
                                    },
                                    nullptr};
};

// Without any printer: the utility says why printing is impossible; the target measures nothing.
TEST_F(CibleRapportImprimante, SansImprimante) {
  TImprimanteVirtuelle::AucuneImprimante(CreerDossierTemporaireEssai("sans-cups"));
  EXPECT_TRUE(TImprimanteCourante::Imprimantes().empty());
  EXPECT_FALSE(TUtilitaireGestionImprimante::ImprimanteParDefautExiste());
  QPrinter* p = reinterpret_cast<QPrinter*>(1);
  EXPECT_FALSE(TUtilitaireGestionImprimante::GetPrinterHandle(p));
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(TUtilitaireGestionImprimante::ImprimanteDisponible());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Texte, u"Aucune imprimante n'est disponible");
  EXPECT_EQ(Messages[0].Titre, u"Impression impossible !");
  TypeReglagesImprimante R;
  EXPECT_THROW(TUtilitaireGestionImprimante::GetDevMode(nullptr, R), EAbort);
  EXPECT_EQ(Messages.back().Titre, u"Impression impossible !");
  TRapport LRapport;
  TCibleRapportImprimante& LCible = Preparer(LRapport, 1, poPortrait);
  EXPECT_EQ(LCible.GetTaillePage(), TSize());
}

// The virtual printer: its papers, the selection past the list back to the
// default printer, a paper it does not offer replaced by A4.
TEST_F(CibleRapportImprimante, ImprimanteEtFormats) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  EXPECT_EQ(TImprimanteCourante::Imprimantes(), std::vector<String>{u"Virtuel"});
  EXPECT_TRUE(TUtilitaireGestionImprimante::ImprimanteDisponible());
  EXPECT_TRUE(Messages.empty());
  TImprimanteCourante::SetPrinterIndex(1);
  EXPECT_TRUE(TUtilitaireGestionImprimante::ImprimanteParDefautExiste());
  EXPECT_EQ(TImprimanteCourante::GetPrinterIndex(), 0) << "back to the default printer";
  std::vector<int16_t> LCodes;
  for (const TypeFormatPapier& f : TImprimanteCourante::FormatsPapier()) LCodes.push_back(f.Code);
  for (int16_t c : {int16_t(1), int16_t(8), int16_t(9), int16_t(11)})
    EXPECT_NE(std::find(LCodes.begin(), LCodes.end(), c), LCodes.end()) << c;
  TRapport R;
  TCibleRapportImprimante& LCible = Preparer(R, 1, poPortrait);
  struct Cas {
    int16_t Avant, Apres;
  } LCas[] = {{8, 8}, {70, 9}};
  for (const Cas& c : LCas) {
    TypeReglagesImprimante LReglages;
    ASSERT_TRUE(TImprimanteCourante::LireReglages(LReglages));
    LReglages.FormatPapier = c.Avant;
    TImprimanteCourante::EcrireReglages(LReglages);
    bool LChangement = false;
    LCible.LireParametresPeripherique(LChangement);
    EXPECT_EQ(LCible.OptionsImprimante().FormatPapier, c.Apres) << c.Avant;
  }
  EXPECT_EQ(LCible.OptionsImprimante().FormatPapierDisponible.size(),
            LCible.OptionsImprimante().CodesFormatPapierDisponible.size());
  EXPECT_GT(LCible.GetTaillePage().cx, 0);
}

// A job of three landscape pages in two copies, collated or not, on A4: the
// printed PDF holds the six pages in the right order, each an A4 sheet in
// landscape; the printer's own settings are back afterwards.
TEST_F(CibleRapportImprimante, CopiesTrieesEtPagesPaysage) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  struct Cas {
    const char* Nom;
    bool Triees;
    std::vector<std::string> Ordre;
  } LCas[] = {
      {"triees", true, {"Ligne 1", "Ligne 2", "Ligne 3", "Ligne 1", "Ligne 2", "Ligne 3"}},
      {"non triees", false, {"Ligne 1", "Ligne 1", "Ligne 2", "Ligne 2", "Ligne 3", "Ligne 3"}},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TypeReglagesImprimante LAvant;
    ASSERT_TRUE(TImprimanteCourante::LireReglages(LAvant));
    const int LTermines = v->TravauxTermines();
    TRapport R;
    TCibleRapportImprimante& LCible = Preparer(R, 3, poLandscape);
    TOptionsCibleImprimante& O = LCible.OptionsImprimante();
    O.NbCopies = 2;
    O.CopiesTriees = c.Triees;
    O.FormatPapier = 9;
    ASSERT_TRUE(R.Lancer());
    EXPECT_EQ(R.NombrePagesApercu(), 3);
    R.LibererPages();
    ASSERT_TRUE(v->AttendreFileVide());
    ASSERT_EQ(v->TravauxTermines(), LTermines + 1);
    const std::string LInfo = SortieCommande("pdfinfo '" + v->Sortie() + "'");
    EXPECT_NE(LInfo.find("Pages:           6\n"), std::string::npos) << LInfo;
    // A4 sheets; the landscape page lies across the sheet: on a sheet fed in
    // portrait its lines of text run up the page, on one in landscape across it.
    const bool LFeuillePortrait = LInfo.find("Page size:       595 x 842 pts (A4)") != std::string::npos;
    EXPECT_TRUE(LFeuillePortrait || LInfo.find("Page size:       842 x 595 pts (A4)") != std::string::npos) << LInfo;
    EXPECT_EQ(TexteVertical(v->Sortie()), LFeuillePortrait) << LInfo;
    EXPECT_EQ(LignesImprimees(v->Sortie()), c.Ordre);
    TypeReglagesImprimante LApres;
    ASSERT_TRUE(TImprimanteCourante::LireReglages(LApres));
    EXPECT_EQ(LApres.Copies, LAvant.Copies) << "the printer's settings are back";
    EXPECT_EQ(LApres.Triees, LAvant.Triees);
    EXPECT_EQ(LApres.Orientation, LAvant.Orientation);
  }
}

// A job asks the print system for its printers once, not on every page: the scheduler answers a handful of
// destination queries for a job of five pages, previewed then printed.
TEST_F(CibleRapportImprimante, ImprimantesDemandeesUneFoisParTravail) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  const int LAvant = v->Requetes("CUPS-Get-");
  TRapport R;
  Preparer(R, 5, poPortrait);
  R.LancerApercu();
  ASSERT_EQ(R.NombrePagesApercu(), 5);
  ASSERT_TRUE(R.Lancer());
  R.LibererPages();
  ASSERT_TRUE(v->AttendreFileVide());
  EXPECT_LE(v->Requetes("CUPS-Get-") - LAvant, 12) << "destinations asked per job, not per page";
}

// The range of a single document, and the confirmation above the alert limit
// (singular and plural counts are numbers in the one sentence).
TEST_F(CibleRapportImprimante, PlageEtConfirmation) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  {
    TRapport R;
    TCibleRapportImprimante& LCible = Preparer(R, 5, poPortrait);
    LCible.OptionsImprimante().DeclencherAlerteCible = true;
    LCible.OptionsImprimante().LimiteAlerteCible = 2;
    R.LancerApercu();
    R.SetRangePage(2, 3);
    ASSERT_TRUE(R.Lancer());
    EXPECT_TRUE(Messages.empty()) << "two pages, the limit: not asked";
    ASSERT_TRUE(v->AttendreFileVide());
    EXPECT_EQ(LignesImprimees(v->Sortie()), (std::vector<std::string>{"Ligne 2", "Ligne 3"}));
    R.LibererApercu();
  }
  for (int32_t LReponse : {CResultatMessageNon, CResultatMessageOui}) {
    Messages.clear();
    Reponse = LReponse;
    const int LTermines = v->TravauxTermines();
    TRapport R;
    TCibleRapportImprimante& LCible = Preparer(R, 3, poPortrait);
    LCible.OptionsImprimante().DeclencherAlerteCible = true;
    LCible.OptionsImprimante().LimiteAlerteCible = 2;
    if (LReponse == CResultatMessageNon) {
      try {
        R.Lancer();
        ADD_FAILURE() << "no interruption";
      } catch (const EExceptionImpressionInterruption& e) {
        EXPECT_EQ(e.Message(), u"Interruption impression utilisateur");
      }
    } else {
      EXPECT_TRUE(R.Lancer());
    }
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Texte, u"Vous avez lancé une impression de 3 pages. Confirmez-vous cette impression ?");
    EXPECT_EQ(Messages[0].Titre, u"Attention !");
    ASSERT_TRUE(v->AttendreFileVide());
    EXPECT_EQ(v->TravauxTermines(), LTermines + (LReponse == CResultatMessageOui ? 1 : 0));
  }
}

// The colour mode reaches the printed page: a red fill prints red in colour
// and grey in black and white (the first page rendered by poppler, every pixel
// looked at).
TEST_F(CibleRapportImprimante, CouleurOuNoirEtBlanc) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  for (const bool LNoirEtBlanc : {false, true}) {
    SCOPED_TRACE(LNoirEtBlanc ? "noir et blanc" : "couleur");
    const int LTermines = v->TravauxTermines();
    TRapport R;
    TCibleRapportImprimante& LCible = Preparer(R, 1, poPortrait, clRed);
    LCible.OptionsImprimante().NoirEtBlanc = LNoirEtBlanc;
    ASSERT_TRUE(R.Lancer());
    R.LibererPages();
    ASSERT_TRUE(v->AttendreFileVide());
    ASSERT_EQ(v->TravauxTermines(), LTermines + 1);
    const std::string LImage = v->Sortie() + ".ppm";
    ASSERT_EQ(std::system(("pdftoppm -r 20 -f 1 -l 1 -singlefile '" + v->Sortie() + "' '" + v->Sortie() + "'").c_str()),
              0);
    QImage LPage(QString::fromStdString(LImage));
    ASSERT_FALSE(LPage.isNull());
    int LRouges = 0, LCouleurs = 0;
    for (int y = 0; y < LPage.height(); ++y)
      for (int x = 0; x < LPage.width(); ++x) {
        const QColor c = LPage.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++LRouges;
        if (std::abs(c.red() - c.green()) > 16 || std::abs(c.green() - c.blue()) > 16) ++LCouleurs;
      }
    if (LNoirEtBlanc) {
      EXPECT_EQ(LCouleurs, 0);
    } else {
      EXPECT_GT(LRouges, 20);
    }
  }
}

// A progress window whose user asks to interrupt at the APas-th step.
class TProgressionInterrompue : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  explicit TProgressionInterrompue(int APas) : TImplemente(true), FPas(APas) {}
  bool InterruptionDemandee() override { return ++FDemandes >= FPas; }
  void NettoyerInterruption() override {}
  bool EstAffichee() override { return true; }
  void Afficher() override {}
  void Masquer() override {}
  void SetTitre(const String&) override {}
  void SetTexteInfo(const String&) override {}
  int32_t GetValeur() override { return 0; }
  void SetValeur(int32_t) override {}
  int32_t GetValeurMin() override { return 0; }
  void SetValeurMin(int32_t) override {}
  int32_t GetValeurMax() override { return 0; }
  void SetValeurMax(int32_t) override {}
  void Incrementer(int32_t) override {}
  TKVPatienceOptions GetOptions() override { return {}; }
  void SetOptions(TKVPatienceOptions) override {}
  TRect GetScreenRect() override { return {}; }

 private:
  int FPas;
  int FDemandes = 0;
};

// A queue that stops taking jobs from outside while a report prints (cupsreject)
// interrupts the report with "L'imprimante n'imprime pas actuellement", its
// pages released and nothing printed; a job failing half-way sends nothing;
// once the queue takes jobs again the next report prints.
TEST_F(CibleRapportImprimante, FileRefuseeDuDehorsEtEchecEnCours) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  const int LTermines = v->TravauxTermines();
  const std::string LServeur = " -h '" + v->Socket() + "' Virtuel";
  {
    TRapport R;
    Preparer(R, 3, poPortrait);
    ASSERT_EQ(std::system(("cupsreject" + LServeur).c_str()), 0);
    const auto LRetablir = SurSortie([&] { EXPECT_EQ(std::system(("cupsaccept" + LServeur).c_str()), 0); });
    try {
      R.Lancer();
      ADD_FAILURE() << "a job the queue refused was reported printed";
    } catch (const EExceptionImpressionInterruption& e) {
      EXPECT_EQ(e.Message(), u"L'imprimante n'imprime pas actuellement");
    }
    EXPECT_EQ(R.NombrePagesApercu(), 0) << "pages released";
  }
  {
    // The progress window is where the user interrupts: half-way here.
    TRapport R;
    Preparer(R, 3, poPortrait);
    R.SetProgression(NouveauRef<TProgressionInterrompue>(2));
    EXPECT_THROW(R.Lancer(), EExceptionImpressionInterruption);
  }
  ASSERT_TRUE(v->AttendreFileVide());
  EXPECT_EQ(v->TravauxTermines(), LTermines) << "nothing reached the queue";
  TRapport R;
  Preparer(R, 2, poPortrait);
  ASSERT_TRUE(R.Lancer());
  ASSERT_TRUE(v->AttendreFileVide());
  EXPECT_EQ(v->TravauxTermines(), LTermines + 1);
  EXPECT_EQ(LignesImprimees(v->Sortie()), (std::vector<std::string>{"Ligne 1", "Ligne 2"}));
}

// Nothing previewing, one document: the pages go into the job as the report makes them and are freed
// (the report never holds more than three), numbered on their total; the queue prints every page.
TEST_F(CibleRapportImprimante, PagesEnvoyeesAuFurEtAMesure) {
  TImprimanteVirtuelle* v = Virtuelle();
  if (v == nullptr) GTEST_SKIP() << RaisonSansCups();
  const int LTermines = v->TravauxTermines();
  TRapport R;
  Preparer(R, 12, poPortrait);
  R.Options().AvecPageTotale = true;
  TRef<TProgressionPagesTenues> LSuivi = NouveauRef<TProgressionPagesTenues>(R);
  R.SetProgression(LSuivi);
  ASSERT_TRUE(R.Lancer());
  EXPECT_GE(LSuivi->Pas, 12);
  EXPECT_LE(LSuivi->PagesTenuesMax, 3u) << "pages freed once in the job";
  ASSERT_TRUE(v->AttendreFileVide());
  ASSERT_EQ(v->TravauxTermines(), LTermines + 1);
  EXPECT_NE(SortieCommande("pdfinfo '" + v->Sortie() + "'").find("Pages:           12\n"), std::string::npos);
  std::vector<std::string> LAttendues;
  for (int i = 1; i <= 12; ++i) LAttendues.push_back("Ligne " + std::to_string(i));
  EXPECT_EQ(LignesImprimees(v->Sortie()), LAttendues);
  const std::vector<std::string> LPages = TextesDesPages(SortieCommande("pdftotext -q '" + v->Sortie() + "' -"));
  ASSERT_EQ(LPages.size(), 12u);
  for (size_t i = 0; i < LPages.size(); ++i)
    EXPECT_NE(LPages[i].find("Page " + std::to_string(i + 1) + "/12"), std::string::npos) << LPages[i];
}

// A page turned onto a printer of the other orientation stays on the paper.
TEST_F(CibleRapportImprimante, PageTournee) {
  QImage LImage(200, 100, QImage::Format_RGB32);
  QPainter LPeintre(&LImage);
  struct Cas {
    int32_t Angle;
    QPointF Origine, Coin;  // where (0, 0) and (100, 200) of the page go
  } LCas[] = {{-90, {0, 100}, {200, 0}}, {90, {200, 0}, {0, 100}}, {0, {0, 0}, {100, 200}}};
  for (const Cas& c : LCas) {
    TCibleRapportImprimante::ImprimerTourne(LPeintre, c.Angle, {200, 100});
    EXPECT_EQ(LPeintre.worldTransform().map(QPointF(0, 0)), c.Origine) << c.Angle;
    EXPECT_EQ(LPeintre.worldTransform().map(QPointF(100, 200)), c.Coin) << c.Angle;
  }
}

}  // namespace
