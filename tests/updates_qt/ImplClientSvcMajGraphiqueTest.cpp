// The asking update-service client: what it asks and tells, and what it does on the service, for the
// search of the latest version, the update to a given version and the switch to another major version,
// as tables over a scripted low-level client; and the stop question of the low-level client.
#include "updates_qt/ImplClientSvcMajGraphique.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ClientSvcMajEssai.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "base/Attente.h"
#include "base/MessageSimple.h"
#include "controls/GestionSaisies.h"
#include "serialization/Resultat.h"
#include "updates/ErreursSvcMaj.h"

namespace {

// CCourante is the version the scripted client runs. CSuivante differs by its third number (5
// against 2), which makes it newer within the same major version.
const TypeVersion CCourante{2024, 0, 2, 0};
const TypeVersion CSuivante{2024, 0, 5, 0};

// The message boxes answered from a list (Yes when it runs out), each recorded as "?" for a question or
// "!" for a message, then its text.
class TDialoguesEssai {
 public:
  // The list holds answers to questions alone, in the order they are asked; plain messages do not
  // use any. The object must live through the tested call, because its destruction gives the
  // message service back.
  explicit TDialoguesEssai(std::vector<int32_t> AReponses = {}) : FReponses(std::move(AReponses)) {}
  std::vector<std::string> Vus;

 private:
  std::vector<int32_t> FReponses;
  // Declared last on purpose: the callback uses Vus and FReponses through this, so both must exist
  // before it is installed and outlive it.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t ABoutons) {
                                      // A box counts as a question by its buttons, Yes/No or
                                      // OK/Cancel. Its wording plays no part, so a text shown with
                                      // the wrong buttons gets the wrong mark and fails the
                                      // comparison.
                                      const bool LQuestion =
                                          ABoutons == CBoutonsMessageOuiNon || ABoutons == CBoutonsOkAnnuler;
                                      Vus.push_back(ChaineVersUtf8((LQuestion ? u"? " : u"! ") + AMessage));
                                      if (!LQuestion) return CResultatOk;
                                      // A question that a case did not foresee is therefore
                                      // accepted and not blocked on: it shows up as an extra line
                                      // in Vus and often as an extra call.
                                      if (FReponses.empty()) return CResultatMessageOui;
                                      const int32_t r = FReponses.front();
                                      FReponses.erase(FReponses.begin());
                                      return r;
                                    },
                                    nullptr};
};

// The expected texts come from the same resources as the boxes, so rewording a resource does not
// break the tables; which message is chosen is what they check.
std::string Q(const TChaineRessource& R) { return "? " + ChaineVersUtf8(ChargerRessource(R)); }
std::string M(const TChaineRessource& R) { return "! " + ChaineVersUtf8(ChargerRessource(R)); }
constexpr int32_t Oui = CResultatMessageOui, Non = CResultatMessageNon;

// Preparer adjusts a client that already has CSuivante as its latest version and update at start
// turned on, so a case states just what differs from that.
struct CasMiseAJour {
  const char* Nom;
  std::function<void(TClientBasNiveauSvcMajEssai&)> Preparer;
  bool Silencieux;
  std::vector<int32_t> Reponses;
  // True means the application is stopping for the installation and the caller must not go on. An
  // installation that leaves it running gives false, as in the case Disponible.
  bool Resultat;
  std::vector<std::string> Dialogues;
  std::vector<std::string> Appels;  // the calls written down, but the connection waits
};

class MiseAJourDerniereVersion : public ::testing::TestWithParam<CasMiseAJour> {};

TEST_P(MiseAJourDerniereVersion, QuestionsAndCalls) {
  const CasMiseAJour& c = GetParam();
  TRef<TClientBasNiveauSvcMajEssai> b = NouveauRef<TClientBasNiveauSvcMajEssai>(CCourante);
  b->Derniere = CSuivante;
  b->Param.MajDemarrage = true;
  // Runs after the defaults above so that a case can override them, and before the facade is
  // built.
  c.Preparer(*b);
  TRef<TClientSvcMajGraphique> f = NouveauRef<TClientSvcMajGraphique>(b.Get());
  TDialoguesEssai d(c.Reponses);
  EXPECT_EQ(f->MettreAJourDerniereVersion(c.Silencieux), c.Resultat);
  EXPECT_EQ(d.Vus, c.Dialogues);
  // The whole list is compared in order: a call too many, one missing or two swapped all fail the
  // case.
  EXPECT_EQ(b->Appels, c.Appels);
}

// Must stay above the table that uses it: objects of one source file are initialised in the order
// of their definitions, and the table would otherwise copy an empty string.
const std::string CAutres = "? " + ChaineVersUtf8(Format(ChargerRessource(SConfirmationArretAutresProcessus),
                                                         {u"Administration Relais VELARIN"}));

// An interactive search is forced ("Chercher force"), a silent one is not. The run ends with
// "MajProgrammee oui" even after a refusal or a failed download, except when the search itself
// failed or the application is stopping. The reason against a stop is looked at before the
// question: ArretRefuse shows it and asks nothing. Other instances are asked about after the first
// Yes. In silent mode MajDemarrage decides whether the question is put at all, and a failed search
// stays unseen.
const CasMiseAJour CCasDerniereVersion[] = {
    {"AJour",
     [](auto& b) { b.Derniere = CCourante; },
     false,
     {},
     false,
     {M(SPasDeMiseAJour)},
     {"Chercher force", "MajProgrammee oui"}},
    {"Disponible",
     [](auto&) {},
     false,
     {Oui},
     false,
     {Q(SConfirmationMiseAJour)},
     {"Chercher force", "Installer 2024.0.5.0", "MajProgrammee oui"}},
    {"ATelecharger",
     [](auto& b) { b.Disponible = false; },
     false,
     {Oui},
     false,
     {Q(SConfirmationTelechargement)},
     {"Chercher force", "Telecharger 2024.0.5.0", "Installer 2024.0.5.0", "MajProgrammee oui"}},
    {"Refusee",
     [](auto&) {},
     false,
     {Non},
     false,
     {Q(SConfirmationMiseAJour)},
     {"Chercher force", "MajProgrammee oui"}},
    // Three instances: No to stopping the two others installs nothing but keeps the scheduled update.
    {"AutresInstancesRefusees",
     [](auto& b) { b.AutresInstances = 2; },
     false,
     {Oui, Non},
     false,
     {Q(SConfirmationMiseAJour), CAutres},
     {"Chercher force", "MajProgrammee oui"}},
    {"AutresInstancesAcceptees",
     [](auto& b) { b.AutresInstances = 2; },
     false,
     {Oui, Oui},
     false,
     {Q(SConfirmationMiseAJour), CAutres},
     {"Chercher force", "Installer 2024.0.5.0", "MajProgrammee oui"}},
    {"ArretRefuse",
     [](auto& b) { b.RaisonRefus = u"Une saisie est en cours."; },
     false,
     {},
     false,
     {"! Une saisie est en cours."},
     {"Chercher force", "MajProgrammee oui"}},
    {"RechercheEnErreur",
     [](auto& b) { b.ErreurRecherche = true; },
     false,
     {},
     false,
     {"! recherche impossible"},
     {"Chercher force"}},
    {"RechercheEnErreurSilencieuse", [](auto& b) { b.ErreurRecherche = true; }, true, {}, false, {}, {"Chercher"}},
    {"SilencieuxSansMajDemarrage",
     [](auto& b) { b.Param.MajDemarrage = false; },
     true,
     {},
     false,
     {},
     {"Chercher", "MajProgrammee oui"}},
    {"SilencieuxAvecMajDemarrage",
     [](auto&) {},
     true,
     {Oui},
     false,
     {Q(SConfirmationMiseAJour)},
     {"Chercher", "Installer 2024.0.5.0", "MajProgrammee oui"}},
    {"ArreteePourInstallation",
     [](auto& b) { b.ArretApresInstallation = true; },
     false,
     {Oui},
     true,
     {Q(SConfirmationMiseAJour)},
     {"Chercher force", "Installer 2024.0.5.0"}},
    {"EchecTelechargement",
     [](auto& b) {
       // Without this the version would count as already downloaded: the question would be
       // SConfirmationMiseAJour and the download, with its error, would never be reached.
       b.Disponible = false;
       // The download is written down before it throws, so "Telecharger" is in the calls while
       // "Installer" is not. The exception's text reaches the user as a message.
       b.ErreurTelechargement = [] { throw Exception(u"disque plein"_s); };
     },
     false,
     {Oui},
     false,
     {Q(SConfirmationTelechargement), "! disque plein"},
     {"Chercher force", "Telecharger 2024.0.5.0", "MajProgrammee oui"}},
    {"TelechargementAbandonne",
     [](auto& b) {
       b.Disponible = false;
       // Same path as a failed download, with the same calls, but an EAbort stands for a
       // deliberate stop and shows no message.
       b.ErreurTelechargement = [] { throw EAbort(u"abandon"_s); };
     },
     false,
     {Oui},
     false,
     {Q(SConfirmationTelechargement)},
     {"Chercher force", "Telecharger 2024.0.5.0", "MajProgrammee oui"}},
};

INSTANTIATE_TEST_SUITE_P(Cas, MiseAJourDerniereVersion, ::testing::ValuesIn(CCasDerniereVersion),
                         [](const auto& i) { return std::string(i.param.Nom); });

// ConnexionPossible tells whether the current version can still talk to the server; false makes
// the update necessary. There is no result field because each of these cases gives false, even
// after an installation.
struct CasMiseAJourVers {
  const char* Nom;
  TypeVersion Version;
  bool ConnexionPossible;
  bool Silencieux;
  std::function<void(TClientBasNiveauSvcMajEssai&)> Preparer;
  std::vector<int32_t> Reponses;
  std::vector<std::string> Dialogues;
  std::vector<std::string> Appels;
};

class MiseAJourVersVersion : public ::testing::TestWithParam<CasMiseAJourVers> {};

TEST_P(MiseAJourVersVersion, QuestionsAndCalls) {
  const CasMiseAJourVers& c = GetParam();
  TRef<TClientBasNiveauSvcMajEssai> b = NouveauRef<TClientBasNiveauSvcMajEssai>(CCourante);
  // The opposite default from the first table, so a silent case asks nothing unless it turns
  // update at start on or the version is incompatible.
  b->Param.MajDemarrage = false;
  c.Preparer(*b);
  TRef<TClientSvcMajGraphiqueSecondaire> f = NouveauRef<TClientSvcMajGraphiqueSecondaire>(b.Get());
  TDialoguesEssai d(c.Reponses);
  EXPECT_FALSE(f->MettreAJourVersVersion(c.Version, c.ConnexionPossible, c.Silencieux));
  // The version passed in is kept as the best one whatever follows, even when the user says No or
  // when it is not newer than the current one.
  EXPECT_EQ(b->Meilleure, c.Version);
  EXPECT_EQ(d.Vus, c.Dialogues);
  EXPECT_EQ(b->Appels, c.Appels);
}

// The incompatibility and the question share one box, separated by a line break, hence a single "?
// " for the two texts.
const std::string CIncompatibleEtQuestion = "? " + ChaineVersUtf8(ChargerRessource(SNonCompatibleSvcMaj)) + "\r\n" +
                                            ChaineVersUtf8(ChargerRessource(SConfirmationMiseAJour));

// A version that is not newer gives "MajProgrammee non", with a message if not silent.
// 2024.0.5.130 is greater than 2024.0.2.0 by its numbers but is handled the same way, since 130 is
// above 127. An incompatible server overrides both the silent mode and the missing update at
// start. The silent cases that are held back leave the calls empty, so the scheduled update is
// left as it was; an installation is followed by "MajProgrammee oui".
const CasMiseAJourVers CCasVersVersion[] = {
    {"PasPlusRecente", CCourante, true, false, [](auto&) {}, {}, {M(SPasDeMiseAJour)}, {"MajProgrammee non"}},
    {"PasPlusRecenteSilencieuse", CCourante, true, true, [](auto&) {}, {}, {}, {"MajProgrammee non"}},
    // A preliminary version (fourth number above 127) for a console that runs a released one.
    {"PreliminaireSeule",
     TypeVersion{2024, 0, 5, 130},
     true,
     false,
     [](auto&) {},
     {},
     {M(SPasDeMiseAJour)},
     {"MajProgrammee non"}},
    // The server needs it: asked even without update at start; No touches nothing.
    {"IncompatibleRefusee", CSuivante, false, true, [](auto&) {}, {Non}, {CIncompatibleEtQuestion}, {}},
    {"IncompatibleAcceptee",
     CSuivante,
     false,
     true,
     [](auto&) {},
     {Oui},
     {CIncompatibleEtQuestion},
     {"Installer 2024.0.5.0", "MajProgrammee oui"}},
    {"RetenueSansMajDemarrage", CSuivante, true, true, [](auto&) {}, {}, {}, {}},
    {"SilencieuseNonDisponible",
     CSuivante,
     true,
     true,
     [](auto& b) {
       // Update at start is turned on so that the missing download is the one reason left for
       // staying quiet: silent mode does not offer to download.
       b.Param.MajDemarrage = true;
       b.Disponible = false;
     },
     {},
     {},
     {}},
    {"Interactive",
     CSuivante,
     true,
     false,
     [](auto& b) { b.Disponible = false; },
     {Oui},
     {Q(SConfirmationTelechargement)},
     {"Telecharger 2024.0.5.0", "Installer 2024.0.5.0", "MajProgrammee oui"}},
    {"ArretRefuseRetenu", CSuivante, true, true, [](auto& b) { b.RaisonRefus = u"occupé"; }, {}, {}, {}},
    {"ArretRefuseInteractif", CSuivante, true, false, [](auto& b) { b.RaisonRefus = u"occupé"; }, {}, {"! occupé"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cas, MiseAJourVersVersion, ::testing::ValuesIn(CCasVersVersion),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(ClientSvcMajGraphique, AProxyPageIsShownInTheHtmlDialog) {
  TRef<TClientBasNiveauSvcMajEssai> b = NouveauRef<TClientBasNiveauSvcMajEssai>(CCourante);
  b->Derniere = CSuivante;
  b->Disponible = false;
  // Plays a proxy that answers the download with a web page: string 0 is the type received and
  // string 1 the page itself.
  b->ErreurTelechargement = [] {
    TRef<TSvcMajErreurTypeMimeNonValide> e = NouveauRef<TSvcMajErreurTypeMimeNonValide>(true);
    e->SetChaine(0, u"text/html");
    e->SetChaine(1, u"<html><body>Accès refusé par le proxy</body></html>");
    throw EResultat(static_cast<IResultat*>(static_cast<IErreur*>(e.Get())));
  };
  TRef<TClientSvcMajGraphique> f = NouveauRef<TClientSvcMajGraphique>(b.Get());
  std::vector<String> LPages;
  // Takes the place of the HTML dialog and keeps its four texts, so the test does not wait on a
  // window.
  f->AfficherPageErreur = [&](const String& ATitre, const String& AExplication, const String& AMessage,
                              const String& APage) {
    LPages = {ATitre, AExplication, AMessage, APage};
  };
  TDialoguesEssai d({Oui});
  EXPECT_FALSE(f->MettreAJourDerniereVersion(false));
  // The question is the only box: the page dialog replaces the error message that another failed
  // download would show.
  EXPECT_EQ(d.Vus, std::vector<std::string>{Q(SConfirmationTelechargement)});
  // An assertion that ends the test, since the indexes below would read past the end of an empty
  // vector.
  ASSERT_EQ(LPages.size(), 4u);
  EXPECT_EQ(LPages[0], u"Mise à jour impossible");
  EXPECT_EQ(LPages[1], ChargerRessource(SAfficHtmlExplicationErreur));
  EXPECT_EQ(LPages[2], u"Le Type Mime n'est pas valide : text/html");
  EXPECT_EQ(LPages[3], u"<html><body>Accès refusé par le proxy</body></html>");
}

TEST(ClientSvcMajGraphique, NothingIsShownWhileStoppedForAnUpdate) {
  TRef<TClientBasNiveauSvcMajEssai> b = NouveauRef<TClientBasNiveauSvcMajEssai>(CCourante);
  b->Derniere = CCourante;
  // Set before the call: the stop is already under way, so the result is true although no
  // installation is started here.
  b->ArretEnCours = true;
  TRef<TClientSvcMajGraphique> f = NouveauRef<TClientSvcMajGraphique>(b.Get());
  TDialoguesEssai d;
  EXPECT_TRUE(f->MettreAJourDerniereVersion(false));
  EXPECT_TRUE(d.Vus.empty());
  b->Derniere = CSuivante;
  EXPECT_TRUE(f->MettreAJourDerniereVersion(false));  // the question answers No at once
  EXPECT_TRUE(d.Vus.empty());
  // Both searches still run, but nothing comes after them: no installation for the newer version,
  // and no change to the scheduled update on the way out.
  EXPECT_EQ(b->Appels, (std::vector<std::string>{"Chercher force", "Chercher force"}));
}

// Installee is the path of the compatible version before the call, empty if it is absent;
// InstalleeApres is the path the client gives once the installation has run.
struct CasVersionCompatible {
  const char* Nom;
  String Installee, InstalleeApres;
  std::vector<int32_t> Reponses;
  bool Resultat;
  std::vector<std::string> Dialogues;
  std::vector<std::string> Appels;
  std::vector<std::string> Lances;
};

class VersionCompatible : public ::testing::TestWithParam<CasVersionCompatible> {};

TEST_P(VersionCompatible, StartsItAndEnds) {
  const CasVersionCompatible& c = GetParam();
  TRef<TClientBasNiveauSvcMajEssai> b = NouveauRef<TClientBasNiveauSvcMajEssai>(CCourante);
  b->Installee = c.Installee;
  b->InstalleeApresInstallation = c.InstalleeApres;
  TRef<TClientSvcMajGraphiqueSecondaire> f = NouveauRef<TClientSvcMajGraphiqueSecondaire>(b.Get());
  std::vector<std::string> LLances;
  int LTerminaisons = 0;
  // Both actions are replaced because the real ones would start a program and end the test
  // process.
  f->Lanceur = [&](const String& AExecutable) { LLances.push_back(ChaineVersUtf8(AExecutable)); };
  f->TerminerApplication = [&] { ++LTerminaisons; };
  TDialoguesEssai d(c.Reponses);
  EXPECT_EQ(f->InstallerVersionCompatible(TypeVersion{2025, 1, 0, 3}), c.Resultat);
  EXPECT_EQ(d.Vus, c.Dialogues);
  EXPECT_EQ(b->Appels, c.Appels);
  EXPECT_EQ(LLances, c.Lances);
  // The application ends once if the other version was started and not at all otherwise: ending
  // without a start would leave the user with neither.
  EXPECT_EQ(LTerminaisons, c.Lances.empty() ? 0 : 1);
}

// Stops just before the version's label so that it can serve as a prefix. A blank line separates
// its two sentences, where the message for a version already present has a single line break.
const std::string CProposition = "? " + ChaineVersUtf8(ChargerRessource(SNonCompatibleSvcMaj)) + "\r\n\r\n" +
                                 "Voulez-vous installer la version compatible ";

const std::string CProposition2025 = CProposition + "Administration Relais VELARIN 2025.1.0.3 ?";

// A known path skips the question: the user is told, the version is started and the result is
// true. An empty path leads to the proposal; after Yes the path is read again once
// "InstallerMajeure" has run, which is why the program started is the one from InstalleeApres.
// After No nothing is installed or started, and the result is false.
const CasVersionCompatible CCasVersionCompatible[] = {
    {"DejaInstallee",
     u"/opt/orvik/2025/velarin-console",
     u"",
     {},
     true,
     {"! " + ChaineVersUtf8(ChargerRessource(SNonCompatibleSvcMaj)) + "\r\n" +
      ChaineVersUtf8(ChargerRessource(SVersionCompatibleDetectee))},
     {},
     {"/opt/orvik/2025/velarin-console"}},
    {"Installee",
     u"",
     u"/opt/orvik/2025/velarin-console",
     {Oui},
     true,
     {CProposition2025},
     {"InstallerMajeure 2025.1.0.3"},
     {"/opt/orvik/2025/velarin-console"}},
    {"Refusee", u"", u"/opt/orvik/2025/velarin-console", {Non}, false, {CProposition2025}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cas, VersionCompatible, ::testing::ValuesIn(CCasVersionCompatible),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(ClientSvcMajGraphique, TheProposalNamesTheCommercialVersion) {
  TRef<TClientBasNiveauSvcMajEssai> b = NouveauRef<TClientBasNiveauSvcMajEssai>(CCourante);
  TRef<TClientSvcMajGraphiqueSecondaire> f = NouveauRef<TClientSvcMajGraphiqueSecondaire>(b.Get());
  TDialoguesEssai d({Non});
  EXPECT_FALSE(f->InstallerVersionCompatible(TypeVersion{2025, 1, 0, 3}));
  ASSERT_EQ(d.Vus.size(), 1u);
  // Searching backwards from position 0 can match at the very start alone, so this tests that the
  // text begins with the proposal.
  EXPECT_EQ(d.Vus[0].rfind(CProposition, 0), 0u) << d.Vus[0];
  EXPECT_NE(d.Vus[0].find(ChaineVersUtf8(b->Information->GetLibelleVersion(TypeVersion{2025, 1, 0, 3}, 4, 2))),
            std::string::npos);
}

// The stop the update service asks: refused during an in-place input, else put to the user.
class ArretPourMajGraphique : public ::testing::Test {
 protected:
  // Builds a real low-level client and not the scripted one, with its settings file in a folder of
  // its own so that runs do not share anything.
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("arretmajgraphique");
    TParametresClientBasNiveauSvcMaj p;
    p.InformationApplication =
        NouveauRef<TInformationApplication>(u"VLX", PKV_VELARIN, GAO_AdminRelais, CCourante, 1, FRANCE, 0);
    p.Attente = NouveauRef<TAttenteBloquante>(true);
    p.Persistance = TPersistanceParametresApplicatif::CreateFichierVersion(Utf8VersChaine(FDossier + "/config.xcfg"),
                                                                           nullptr, u"1");
    p.DossierInstallation = u"/usr"_s;
    FClient = CreerClientBasNiveauSvcMajGraphique(std::move(p));
  }
  void TearDown() override {
    // Liberer comes before the last reference is dropped, and the folder is removed after both,
    // since the client's settings file is in it.
    FClient->Liberer();
    FClient = nullptr;
    std::filesystem::remove_all(FDossier);
  }
  std::string FDossier;
  TRef<TClientBasNiveauSvcMajGraphique> FClient;
};

TEST_F(ArretPourMajGraphique, AskedWithItsDelay) {
  struct Cas {
    const char* Nom;
    int32_t Reponse;
    bool Accepte;
    const char16_t* Raison;
  };
  // 0: the box closed by its delay, no button pressed.
  for (const Cas& c :
       {Cas{"ok", CResultatOk, true, u""}, Cas{"delai", 0, true, u""},
        Cas{"annuler", CResultatMessageAnnuler, false, u"L'installation a été annulée par l'utilisateur."}}) {
    std::vector<String> LVus;
    const TCrochetTemporaire LService(
        DefinirServiceMessageSimple,
        [&](const String& AMessage, const String&, int32_t, uint32_t ABoutons) {
          EXPECT_EQ(ABoutons, CBoutonsOkAnnuler);
          LVus.push_back(AMessage);
          return c.Reponse;
        },
        nullptr);
    // Starts with a text that no case expects, which shows that an accepted stop empties the
    // reason and does not leave it untouched.
    String LRaison = u"?";
    EXPECT_EQ(FClient->SurArretPossiblePourMaj(LRaison), c.Accepte) << c.Nom;
    EXPECT_EQ(LRaison, c.Raison) << c.Nom;
    EXPECT_EQ(LVus, std::vector<String>{ChargerRessource(SArretPourMajSvcMaj)}) << c.Nom;
  }
  // The message hook does not receive the delay, so it is checked on the client itself.
  EXPECT_EQ(FClient->DelaiQuestionArret, 20000);
}

TEST_F(ArretPourMajGraphique, RefusedDuringAnInput) {
  TDialoguesEssai d;
  // The test function is held by a singleton that other tests share, so it is taken away right
  // after the call, before the checks.
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
  String LRaison;
  EXPECT_FALSE(FClient->SurArretPossiblePourMaj(LRaison));
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
  EXPECT_EQ(LRaison, u"Une saisie est en cours.");
  // With no answers listed, a question would have been answered Yes; the refusal must come from
  // the input under way, without a box opening over it.
  EXPECT_TRUE(d.Vus.empty());
}

}  // namespace
