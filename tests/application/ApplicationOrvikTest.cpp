/*
 * Runs application objects through their whole life (construction, Initialiser, Executer,
 * Finaliser, destruction) and checks which steps ran, where an error ended up and which services
 * the extension dictionary knew at that moment. A first subclass writes its steps to GJournal; a
 * second runs the headless main loop under a platform object that records what it is told to show.
 * The dictionary, the loop, the platform and FormatSettings belong to the process, so tests
 * restore them or let the object's destruction free them. The last two tests check the normalised
 * short date format on its own.
 */
#include "application/ApplicationOrvik.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "AideTestsApplication.h"
#include "CrochetTemporaire.h"
#include "application/ApplicationOrvikVcl.h"
#include "application/DossiersApplication.h"
#include "application/InformationApplicationOrvik.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/Attente.h"
#include "base/BoucleApplication.h"
#include "base/FormatSettings.h"
#include "base/ServicesApplication.h"
#include "communication/InvocationMultiple.h"
#include "system/KVPath.h"
#include "system/SurchargeRepertoiresWindows.h"

namespace {

// The steps of an application object, as seen from outside.
std::vector<String> GJournal;

// The steps write to the journal before they call the base, so a step that throws is still
// recorded. The three error handlers record the class and message and do not call the base.
class TApplicationEssai : public TApplicationOrvik {
 public:
  TApplicationEssai(IInformationApplication* AInfo, IContexteExecution* AContexte)
      : TApplicationOrvik(AInfo, AContexte, false) {}
  std::function<void()> AuMilieuInitialiser, PendantExecuter;
  // Makes Initialiser throw before the base registers its services; AuMilieuInitialiser, by
  // contrast, runs once they are registered.
  bool EchecAvantServices = false;

 protected:
  void Initialiser() override {
    GJournal.push_back(u"Initialiser");
    if (EchecAvantServices) throw EConvertError(u"avant"_s);
    TApplicationOrvik::Initialiser();
    if (AuMilieuInitialiser) AuMilieuInitialiser();
  }
  void Executer() override {
    GJournal.push_back(u"Executer");
    if (PendantExecuter) PendantExecuter();
  }
  void Finaliser() override {
    GJournal.push_back(u"Finaliser");
    TApplicationOrvik::Finaliser();
  }
  void ErreurInitialisation(const String& AClasse, const String& AMessage) override {
    GJournal.push_back(u"ErreurInitialisation " + AClasse + u" " + AMessage);
  }
  void ErreurExecution(const String& AClasse, const String& AMessage) override {
    GJournal.push_back(u"ErreurExecution " + AClasse + u" " + AMessage);
  }
  void ErreurFinalisation(const String& AClasse, const String& AMessage) override {
    GJournal.push_back(u"ErreurFinalisation " + AClasse + u" " + AMessage);
  }
};

class TestApplicationOrvik : public TestAvecRacineTemporaire {
 protected:
  void SetUp() override {
    TestAvecRacineTemporaire::SetUp();
    // GJournal is global and would still hold the steps of the test before.
    GJournal.clear();
    // Of this version the folder names take the first two numbers: 2024, 0, 1, 2 gives "VERSION
    // 2024-0".
    FInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 0, 1, 2}, 1,
                                                FRANCE, 0);
  }
  TRef<IInformationApplication> FInfo;
};

// Services come and go in two layers: the constructor registers the information, the context and
// the folder overrides, which last until destruction; Initialiser adds the folders, the events and
// the settings list, which Finaliser removes.
TEST_F(TestApplicationOrvik, ServicesEnregistresEtRetiresEtape_par_etape) {
  TRef<IContexteExecution> LContexte = NouveauRef<TContexteExecution>(3, u"C");
  auto a = std::make_unique<TApplicationEssai>(FInfo.Get(), LContexte.Get());
  // This reference is good only while the object lives: the destruction frees the dictionary, so
  // the last check asks the singleton again instead of using d.
  TDictionnaireExtensions& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  EXPECT_TRUE(d.Connait(IInformationApplication::IID));
  EXPECT_TRUE(d.Connait(IContexteExecution::IID));
  EXPECT_TRUE(d.Connait(ISurchargeRepertoiresWindows::IID));
  EXPECT_EQ(a->GetNom(), TPath::NomFichier(TPath::SansExtension(TPath::CheminExecutable())));
  int LFermetures = 0;
  struct TAbonne {
    int* Compteur;
    void Fermeture() { ++*Compteur; }
  } LAbonne{&LFermetures};
  // These checks have to run inside Initialiser, because the services they look for are gone again
  // when Execute returns.
  a->AuMilieuInitialiser = [&] {
    EXPECT_TRUE(d.Connait(IDossierSpecial::IID));
    EXPECT_TRUE(d.Connait(IGestionGlobaleEvenements::IID));
    EXPECT_TRUE(d.Connait(IListePersistanceParametresApplicatif::IID));
    // A context of kind 3 gets the bare version folder, with no country and no identifier "C"
    // after it.
    EXPECT_EQ(a->GetExtension<IDossierSpecial>()->GetDossierDonnees(),
              Utf8VersChaine(DonneesCommunes()) + u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/")
        << "context 3";
    a->GetExtension<IGestionGlobaleEvenements>()
        ->GetGestionnaireInvocateurs()
        .GetInvocateur<TNotifFermetureApplication>()
        ->Abonner(TPtrMethode<void()>::De<&TAbonne::Fermeture>(&LAbonne), false);
  };
  a->Execute();
  // Comparing the whole journal also proves that no error handler was called.
  EXPECT_EQ(GJournal, (std::vector<String>{u"Initialiser", u"Executer", u"Finaliser"}));
  EXPECT_EQ(LFermetures, 1) << "the closing notification";
  EXPECT_FALSE(d.Connait(IDossierSpecial::IID));
  EXPECT_FALSE(d.Connait(IGestionGlobaleEvenements::IID));
  EXPECT_FALSE(d.Connait(IListePersistanceParametresApplicatif::IID));
  EXPECT_TRUE(d.Connait(IInformationApplication::IID)) << "until the object goes";
  a.reset();
  // The early finalisation freed the dictionary: a new one is empty.
  EXPECT_TRUE(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().EstVide());
}

// The context is passed to the constructor but stays out of the dictionary when the information is
// null; the run itself still goes through its steps.
TEST_F(TestApplicationOrvik, UnContexteSansInformationNEstPasEnregistre) {
  TRef<IContexteExecution> LContexte = NouveauRef<TContexteExecution>(0, u"C");
  auto a = std::make_unique<TApplicationEssai>(nullptr, LContexte.Get());
  TDictionnaireExtensions& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  EXPECT_FALSE(d.Connait(IContexteExecution::IID));
  EXPECT_FALSE(d.Connait(IInformationApplication::IID));
  a->AuMilieuInitialiser = [&] { EXPECT_FALSE(d.Connait(IDossierSpecial::IID)) << "no information, no folders"; };
  a->Execute();
  // Three entries are the three steps; an error caught on the way would have added a fourth.
  EXPECT_EQ(GJournal.size(), 3u);
}

// A failed Initialiser skips Executer but not Finaliser. The library's exceptions, EAbort
// included, end in the handler of the step that threw, while a std::runtime_error leaves Execute,
// after Finaliser has run. In the last case nothing was registered, so Finaliser fails in its turn
// on an unknown extension and that second error goes to ErreurFinalisation.
TEST_F(TestApplicationOrvik, EtapesGardees) {
  struct TCas {
    const char* Nom;
    std::function<void(TApplicationEssai&)> Preparer;
    std::vector<String> Attendu;
    bool Propage;
  } LCas[] = {
      {"échec d'Initialiser",
       [](TApplicationEssai& a) { a.AuMilieuInitialiser = [] { throw ERangeError(u"i"_s); }; },
       {u"Initialiser", u"ErreurInitialisation ERangeError i", u"Finaliser"},
       false},
      {"échec d'Executer",
       [](TApplicationEssai& a) { a.PendantExecuter = [] { throw EAbort(u"x"_s); }; },
       {u"Initialiser", u"Executer", u"ErreurExecution EAbort x", u"Finaliser"},
       false},
      {"autre exception",
       [](TApplicationEssai& a) { a.PendantExecuter = [] { throw std::runtime_error("r"); }; },
       {u"Initialiser", u"Executer", u"Finaliser"},
       true},
      {"échec avant les services: Finaliser ne les trouve pas",
       [](TApplicationEssai& a) { a.EchecAvantServices = true; },
       {u"Initialiser", u"ErreurInitialisation EConvertError avant", u"Finaliser",
        u"ErreurFinalisation EExtensionNonSupportee_GraveNePasIgnorer Extension non recensée "
        u"{B687BBC8-AF2D-44AE-BD9F-EB8D62C33AF0}"},
       false},
  };
  for (const TCas& c : LCas) {
    GJournal.clear();
    // The object is made and destroyed within the turn, so a case does not inherit the services
    // left by the one before.
    auto a = std::make_unique<TApplicationEssai>(FInfo.Get(), nullptr);
    c.Preparer(*a);
    if (c.Propage)
      EXPECT_THROW(a->Execute(), std::runtime_error) << c.Nom;
    else
      a->Execute();
    // Checked for the propagating case as well: the object outlives the throw, and the journal
    // shows that Finaliser ran before the exception got out.
    EXPECT_EQ(GJournal, c.Attendu) << c.Nom;
  }
}

// An exception from a closing subscriber is reported through ErreurFinalisation, but it cuts the
// finalisation short, so services due for removal after the notification stay registered.
TEST_F(TestApplicationOrvik, AbonneDeFermetureEnErreur) {
  auto a = std::make_unique<TApplicationEssai>(FInfo.Get(), nullptr);
  struct TAbonne {
    void Fermeture() { throw EListError(u"abonné"_s); }
  } LAbonne;
  a->AuMilieuInitialiser = [&] {
    a->GetExtension<IGestionGlobaleEvenements>()
        ->GetGestionnaireInvocateurs()
        .GetInvocateur<TNotifFermetureApplication>()
        ->Abonner(TPtrMethode<void()>::De<&TAbonne::Fermeture>(&LAbonne), false);
  };
  a->Execute();
  EXPECT_EQ(GJournal.back(), u"ErreurFinalisation EListError abonné");
  EXPECT_TRUE(TSingletonDictionnaireExtensions::Connait(IDossierSpecial::IID)) << "the later removals did not happen";
  // Removes by hand what the interrupted finalisation left behind, while the application object
  // still exists.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionGlobaleEvenements::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID);
}

// --- The object of the modes with a main loop, over the headless loop

class TPlateformeEssai : public TApplicationPlateforme {
 public:
  void Initialiser() override { Messages.push_back(u"Initialiser"); }
  void AfficherInformation(const String& AMessage) override { Messages.push_back(u"information " + AMessage); }
  void AfficherErreur(const String& AMessage) override { Messages.push_back(u"erreur " + AMessage); }
  void Detruire() override { Messages.push_back(u"Detruire"); }
  // Calls in the order received, each with a prefix for its kind, so one comparison checks the
  // sequence, the kind of message and its text.
  std::vector<String> Messages;
};

// Doubles as the loop's end: nothing else in the test calls Terminer, so the run depends on this
// service getting its third turn.
class TServiceCompteur : public TServiceOrvikNonReentrant {
 public:
  TServiceCompteur() : TServiceOrvikNonReentrant(true) {}
  // Work left for three turns: the loop never sleeps meanwhile.
  bool Executer() override {
    ++Tours;
    // Tests for equality so that the turn made after the loop, the fourth, does not ask for the
    // end again.
    if (Tours == 3) TBoucleApplication::Terminer();
    return Tours >= 3;
  }
  int Tours = 0;
};

class TApplicationVclEssai : public TApplicationOrvikVcl {
 public:
  explicit TApplicationVclEssai(IInformationApplication* AInfo) : TApplicationOrvikVcl(AInfo, nullptr, false) {}
  std::function<void()> Fiches;
  int Apres = 0;
  using TApplicationOrvikVcl::SurMessage;

 protected:
  // Replaces the base's creation of the forms; a test uses it as its entry point between
  // Initialiser and the main loop.
  void CreerFiches() override {
    if (Fiches) Fiches();
  }
  void ApresBouclePrincipale() override {
    // Counted before the base does its work, so the count shows that the step was reached whatever
    // the base does next.
    ++Apres;
    TApplicationOrvikVcl::ApresBouclePrincipale();
  }
};

TEST_F(TestApplicationOrvik, BouclePrincipaleSansFenetre) {
  TPlateformeEssai LPlateforme;
  // Declared after the platform and before the application, so destruction runs the other way: the
  // application first, then this hook, then the platform it refers to.
  const TCrochetTemporaire LPlateformeEssai(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  auto a = std::make_unique<TApplicationVclEssai>(FInfo.Get());
  TRef<TServiceCompteur> LService = NouveauRef<TServiceCompteur>();
  a->Fiches = [&] {
    EXPECT_TRUE(TSingletonDictionnaireExtensions::Connait(IAttente::IID));
    TServicesApplication::Ajouter(LService.Get(), dsiBouclePrincApp, psiIndifferent, true);
    // An empty job, so that the loop has a message to handle beside the service's turns.
    TBoucleApplication::Poster([] {});
  };
  a->Execute();
  // Turns 1 to 3 belong to the loop, the third ending it, and at least one more follows; the test
  // sets no upper limit.
  EXPECT_GE(LService->Tours, 4) << "the main-loop services turn, and once more after the loop";
  EXPECT_EQ(a->Apres, 1);
  EXPECT_FALSE(LService->GetActif()) << "every service stopped after the loop";
  EXPECT_EQ(LPlateforme.Messages, (std::vector<String>{u"Initialiser", u"Detruire"}));
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(IAttente::IID));
  a.reset();
}

// An EAbort from the creation of the forms ends the run without a word, while another library
// error is shown as an error with its message alone, without its class. Either way the loop counts
// as ended and the step after it runs once.
TEST_F(TestApplicationOrvik, FichesImpossiblesACreer) {
  TPlateformeEssai LPlateforme;
  const TCrochetTemporaire LPlateformeEssai(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  for (bool LSilencieux : {true, false}) {
    LPlateforme.Messages.clear();
    auto a = std::make_unique<TApplicationVclEssai>(FInfo.Get());
    a->Fiches = [LSilencieux] {
      if (LSilencieux) throw EAbort(u"rien"_s);
      throw EConvertError(u"les fiches"_s);
    };
    a->Execute();
    EXPECT_EQ(a->Apres, 1) << "the services are stopped all the same";
    EXPECT_TRUE(TBoucleApplication::Termine());
    const std::vector<String> LAttendu = LSilencieux
                                             ? std::vector<String>{u"Initialiser", u"Detruire"}
                                             : std::vector<String>{u"Initialiser", u"erreur les fiches", u"Detruire"};
    EXPECT_EQ(LPlateforme.Messages, LAttendu);
    a.reset();  // the loop goes with the early finalisation: the next object has a new one
  }
  // Errors of Initialiser are shown as information.
  LPlateforme.Messages.clear();
  {
    auto a = std::make_unique<TApplicationVclEssai>(nullptr);
    // Registered between the constructor and Execute, so the clash over IAttente arises in
    // Initialiser and not at construction.
    TRef<IAttente> LAutre = NouveauRef<TAttenteBloquante>(false);
    TSingletonDictionnaireExtensions::AjouterExtension(IAttente::IID, LAutre.Get());  // makes Initialiser fail
    a->Execute();
    // Looks for the prefix alone, since the text after it is the dictionary's own wording.
    EXPECT_NE(std::find_if(LPlateforme.Messages.begin(), LPlateforme.Messages.end(),
                           [](const String& m) { return m.starts_with(u"information "); }),
              LPlateforme.Messages.end());
  }
}

TEST_F(TestApplicationOrvik, MessagesDeLaPlateforme) {
  TPlateformeEssai LPlateforme;
  const TCrochetTemporaire LPlateformeEssai(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  auto a = std::make_unique<TApplicationVclEssai>(FInfo.Get());
  // A copy, not a reference: the test changes the process's settings below and puts this value
  // back at the end.
  const TFormatSettings LAvant = FormatSettings();
  // The messages are sent from here because SurMessage is bound while the application runs and
  // empty again after Finaliser.
  a->Fiches = [&] {
    bool LGere = false;
    LPlateforme.SurMessage(mpFinSession, LGere);
    EXPECT_TRUE(LGere);
    FormatSettings().ShortDateFormat = u"d.M.yy";
    FormatSettings().DateSeparator = u'.';
    LGere = false;
    // A change of settings normalises the short format again but is left unhandled, unlike the end
    // of session. Here d.M.yy with the separator '.' has the order day, month, year and becomes
    // dd.mm.yyyy.
    LPlateforme.SurMessage(mpChangementReglages, LGere);
    EXPECT_FALSE(LGere);
    EXPECT_EQ(FormatSettings().ShortDateFormat, u"dd.mm.yyyy");
    // Leaves the run at this point; as the test above shows, EAbort displays no error.
    throw EAbort(u""_s);
  };
  a->Execute();
  EXPECT_FALSE(LPlateforme.SurMessage) << "unbound by Finaliser";
  FormatSettings() = LAvant;
  a.reset();
}

// Only the order of the letters counts, not how often they are repeated: d/M/yy becomes
// dd/mm/yyyy. Day-month-year and year-month-day are kept; the other cases, such as a missing day
// (MM/yy) or year-day-month, fall back to mm/dd/yyyy.
TEST(FormatsDate, OrdreDesLettres) {
  struct TCas {
    const char16_t* Format;
    const char16_t* Attendu;
  } LCas[] = {
      {u"dd/MM/yyyy", u"dd/mm/yyyy"}, {u"d/M/yy", u"dd/mm/yyyy"}, {u"yyyy-MM-dd", u"yyyy/mm/dd"},
      {u"M/d/yy", u"mm/dd/yyyy"},     {u"MM/yy", u"mm/dd/yyyy"},  {u"yy/dd/MM", u"mm/dd/yyyy"},
  };
  for (const TCas& c : LCas) EXPECT_EQ(FormatDateCourtNormalise(c.Format, u'/'), c.Attendu) << ChaineVersUtf8(c.Format);
}

// The order of the day, month and year in the C library's d_fmt of a locale.
std::string OrdreGlibc(const char* ALocale) {
  const std::string f = SortieCommande(std::string("LC_ALL=") + ALocale + " locale d_fmt 2>/dev/null");
  std::string r;
  // Written as i + 1 < size, the bound holds for an empty output, where size() - 1 would wrap
  // round, and keeps a final '%' from reading past the end.
  for (size_t i = 0; i + 1 < f.size(); ++i)
    if (f[i] == '%') {
      // Only the character right after '%' is looked at: "%d/%m/%Y" gives "DMY", and other
      // conversions add nothing.
      const char c = f[i + 1];
      if (c == 'd' || c == 'e') r += 'D';
      if (c == 'm') r += 'M';
      if (c == 'Y' || c == 'y') r += 'Y';
    }
  return r;
}

TEST(FormatsDate, OrdreDeLaLocaleCommeLaBibliothequeC) {
  // One locale for each order: day first in French, month first in American English, year first in
  // Swedish.
  for (const char* LLocale : {"fr_FR", "en_US", "sv_SE"}) {
    // grep counts the matching lines and SortieCommande strips the newline, hence the comparison
    // with "1". The skip returns from the test, so the locales after a missing one are not checked
    // either.
    if (SortieCommande(std::string("locale -a | grep -ci '^") + LLocale + "\\.utf8$'") != "1")
      GTEST_SKIP() << LLocale << " is not installed (scripts/install-deps generates it)";
    const std::string LOrdre = OrdreGlibc((std::string(LLocale) + ".UTF-8").c_str());
    const TFormatSettings f = FormatSettingsDeLaLocale(LLocale);
    const String LNormalise = FormatDateCourtNormalise(f.ShortDateFormat, f.DateSeparator);
    const auto Joindre = [&f](std::initializer_list<const char16_t*> AParties) {
      String r;
      for (const char16_t* p : AParties) {
        if (!r.empty()) r += f.DateSeparator;
        r += p;
      }
      return r;
    };
    // The last branch takes any order other than YMD and DMY, the same fallback to month, day,
    // year as the normalisation has.
    const String LAttendu = LOrdre == "YMD"   ? Joindre({u"yyyy", u"mm", u"dd"})
                            : LOrdre == "DMY" ? Joindre({u"dd", u"mm", u"yyyy"})
                                              : Joindre({u"mm", u"dd", u"yyyy"});
    EXPECT_EQ(LNormalise, LAttendu) << LLocale << " " << LOrdre;
  }
}

}  // namespace
