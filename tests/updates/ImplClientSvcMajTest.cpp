// The facade's silent decisions against a low-level client whose answers are
// scripted: what it asks, in order, and what it answers.
#include "updates/ImplClientSvcMaj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/Format.h"

namespace {

// Runs the update facade against a scripted low-level client and compares both its result and the
// ordered list of calls it made. Each table case sets the client's answers, then asks for the
// latest version, a given version or a general search. The client records most decision calls in
// Appels and answers from public fields, while this class supplies the identity and version of the
// running application. An operation that needs the service throws before it records anything, so a
// failed call leaves no trace in the list. Two further tests cover the exceptions raised for an
// asked update and the reading of the journal.
class TInformationEssaiSvcMaj : public TImplemente<TObjetInterfacable, IInformationApplication> {
 public:
  TInformationEssaiSvcMaj() : TImplemente(true) {}
  TypeVersion GetVersion() override { return Version; }
  String GetNomProduit() override { return u"VELARIN"_s; }
  String GetNomApplication() override { return {}; }
  String GetNomProduitAnnee() override { return {}; }
  String GetCodeProduit() override { return u"VLX"_s; }
  String GetCodeGenre() override { return u"adminrelais"_s; }
  TypePaysDistribution GetPaysDistribution() override { return FRANCE; }
  String GetAnneeVersion() override { return {}; }
  TypeProduitOrvikTessaline GetProduit() override { return TypeProduitOrvikTessaline::PKV_VELARIN; }
  uint8_t GetPlateforme() override { return 1; }
  TypeGenreApplicationOrvik GetGenre() override { return GAO_AdminRelais; }
  bool GetPaysParDefaut() override { return false; }
  uint8_t GetEnvironnement() override { return 0; }
  void SetEnvironnement(uint8_t) override {}
  String GetLibelle(int32_t, uint32_t) override { return {}; }
  String GetLibelleVersion(const TypeVersion&, int32_t, uint32_t) override { return {}; }
  String GetLibelleProduitVersion(const TypeVersion&, int32_t, uint32_t, TypeProduitOrvikTessaline,
                                  TypeGenreApplicationOrvik) override {
    return {};
  }
  int32_t AnneeVersionProduit(TypeProduitOrvikTessaline, uint32_t, int32_t) override { return 0; }
  int32_t AnneeVersion(uint32_t) override { return 0; }
  String AnneeVersionEnChaine(uint32_t) override { return {}; }
  bool GetAvecEnvironnement() override { return false; }
  // The running version the cases are built around: 2024.0.2.0 is newer, 2024.0.1.0 is older and
  // 2024.0.1.2 is the same.
  TypeVersion Version{2024, 0, 1, 2};
};

// A low-level client that writes down what it is asked and answers from its fields.
class TClientBasNiveauScripte : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj> {
 public:
  TClientBasNiveauScripte() : TImplemente(true) {}
  TRef<IInformationApplication> GetInformationApplication() override { return Information; }
  TypeParamClientSvcMaj GetParam() override { return Param; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { Param = AParam; }
  bool EstPret() override { return Pret; }
  bool EstLancePourMaj() override { return LancePourMaj; }
  TypeVersion GetMeilleureVersion() override { return Meilleure; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override {
    // Recorded before the assignment, so the list shows the version the facade passed in, even
    // when it equals the one already held.
    Noter("meilleure " + V(AVersion));
    Meilleure = AVersion;
  }
  bool GetMajProgrammeeActive() override { return MajProgrammeeActive; }
  void SetMajProgrammeeActive(bool AValeur) override {
    Noter(AValeur ? "programmee oui" : "programmee non");
    MajProgrammeeActive = AValeur;
  }
  bool ArretPourMajEnCours() override { return Arret; }
  TypeVersion ChercherDerniereVersion(bool AForcer) override {
    // Readiness is checked before the call is recorded. With Pret false, the list holds neither
    // this search nor a later step that depends on its result.
    Servir();
    Noter(AForcer ? "chercher force" : "chercher");
    return Derniere;
  }
  bool VersionDisponible(const TypeVersion& AVersion) override {
    Servir();
    Noter("disponible " + V(AVersion));
    return Disponible;
  }
  void TelechargerVersion(const TypeVersion& AVersion) override {
    Servir();
    Noter("telecharger " + V(AVersion));
  }
  int32_t NombreAutresClientsDeMemeExecutable() override { return 0; }
  void InstallerVersion(const TypeVersion& AVersion) override {
    Servir();
    Noter("installer " + V(AVersion));
    // By default an installation makes ArretPourMajEnCours answer true from then on. Set
    // ArretApresInstallation to false to script an installation that is not followed by a stop.
    Arret = ArretApresInstallation;
  }
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const String&) override { return true; }
  String GetJournal(const std::vector<String>&, int32_t) override {
    Servir();
    return Journal;
  }
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override {
    // Keeps the interval in the text, so a case also pins the value the facade passes: "echoue
    // 2024.0.2.0 5" means an interval of 5. There is no readiness check here, so this question can
    // be answered with Pret false.
    Noter("echoue " + V(AVersion) + " " + std::to_string(AIntervalle));
    return Echoue;
  }
  String LaVersionEstInstallee(const TypeVersion&) override { return {}; }
  String InstallerVersionMajeure(const TypeVersion&) override { return {}; }
  bool ArretPossiblePourMaj(String& ARaison) override {
    Noter("arret possible");
    // An empty Refus means the stop is accepted. Any other text is both the refusal and the reason
    // handed back, so the two cannot disagree.
    ARaison = Refus;
    return Refus.empty();
  }
  void Demarrer() override {}
  void AttendreConnexion() override {}
  bool MajProgrammee(TypeMajProgrammee&) override { return false; }
  void Abonner(IAbonneClientSvcMaj*) override {}
  void Desabonner(IAbonneClientSvcMaj*) override {}

  static std::string V(const TypeVersion& AVersion) { return ChaineVersUtf8(AVersion.EnChaine()); }
  void Noter(std::string AAppel) { Appels.push_back(std::move(AAppel)); }
  // The service's operations need it ready, as the real client.
  void Servir() const {
    // EAbort is the type the last check of the asked-update test expects to come through the
    // facade unchanged.
    if (!Pret) throw EAbort(u"La connexion avec le service de mise à jour n'est pas établie.");
  }

  TRef<TInformationEssaiSvcMaj> Information = NouveauRef<TInformationEssaiSvcMaj>();
  TypeParamClientSvcMaj Param;
  // The defaults describe a ready service and an application that was not launched for an update,
  // so a case sets just what differs.
  bool Pret = true, LancePourMaj = false, MajProgrammeeActive = false, Arret = false;
  bool ArretApresInstallation = true, Disponible = false, Echoue = false;
  TypeVersion Meilleure, Derniere;
  String Refus, Journal;
  // Calls in the order received. Plain getters, SetParam and GetJournal are not recorded, so
  // adding a Noter to one of them could change the expected lists.
  std::vector<std::string> Appels;
};

struct CasDecisionSvcMaj {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores, as GoogleTest requires.
  const char* Nom;
  // Prepares the client, then runs the decision and gives its result.
  std::function<bool(TClientBasNiveauScripte&, TClientSvcMajNonGraphique&)> Executer;
  bool Resultat;
  std::vector<std::string> Appels;
};

class DecisionSilencieuseSvcMaj : public ::testing::TestWithParam<CasDecisionSvcMaj> {};

TEST_P(DecisionSilencieuseSvcMaj, CallsAndResult) {
  const CasDecisionSvcMaj& c = GetParam();
  // A new client for each case, so Appels starts empty and no answer carries over from the case
  // before.
  TRef<TClientBasNiveauScripte> b = NouveauRef<TClientBasNiveauScripte>();
  TRef<TClientSvcMajNonGraphique> f = NouveauRef<TClientSvcMajNonGraphique>(b.Get());
  // The decision must run before Appels is compared. EXPECT rather than ASSERT lets a wrong result
  // still show the list of calls that led to it.
  EXPECT_EQ(c.Executer(*b, *f), c.Resultat);
  EXPECT_EQ(b->Appels, c.Appels);
}

// Newer than the running 2024.0.1.2 through its third number, although its last number is smaller.
const TypeVersion CPlusRecenteSvcMaj{2024, 0, 2, 0};

const CasDecisionSvcMaj CCasDecisionsSvcMaj[] = {
    {"DerniereSilencieuseSansMajDemarrageNInstallePas",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // MajDemarrage keeps its default here. The newer version is found and remembered, but the
       // decision ends by activating the scheduled update, without asking about a past failure or
       // a stop.
       b.Derniere = CPlusRecenteSvcMaj;
       return f.MettreAJourDerniereVersion(true);
     },
     false,
     {"chercher", "meilleure 2024.0.2.0", "programmee oui"}},
    {"DerniereSilencieuseMajDemarrageInstalle",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // The longest path: search, remember, check for a recent failure, ask for the stop, then
       // download because Disponible is false, and install. Scheduling is not touched when the
       // installation goes ahead.
       b.Derniere = CPlusRecenteSvcMaj;
       b.Param.MajDemarrage = true;
       return f.MettreAJourDerniereVersion(true);
     },
     true,
     {"chercher", "meilleure 2024.0.2.0", "echoue 2024.0.2.0 5", "arret possible", "disponible 2024.0.2.0",
      "telecharger 2024.0.2.0", "installer 2024.0.2.0"}},
    {"DerniereSilencieuseDejaEchoueeNInstallePas",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // Same set-up as the previous case, but the recorded failure ends the attempt before the
       // stop is asked for, and the update is left to the schedule.
       b.Derniere = CPlusRecenteSvcMaj;
       b.Param.MajDemarrage = true;
       b.Echoue = true;
       return f.MettreAJourDerniereVersion(true);
     },
     false,
     {"chercher", "meilleure 2024.0.2.0", "echoue 2024.0.2.0 5", "programmee oui"}},
    {"DerniereLanceePourMajInstalleSansTelecharger",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // Being launched for the update replaces MajDemarrage and also skips the question about a
       // past failure. Disponible is true, so "telecharger" drops out of the list.
       b.Derniere = CPlusRecenteSvcMaj;
       b.LancePourMaj = true;
       b.Disponible = true;
       return f.MettreAJourDerniereVersion(true);
     },
     true,
     {"chercher", "meilleure 2024.0.2.0", "arret possible", "disponible 2024.0.2.0", "installer 2024.0.2.0"}},
    {"DerniereDemandeeForceLaRecherche",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // A request that is not silent forces the search. The version found equals the running one,
       // so nothing is installed, yet it is still remembered and the schedule activated.
       b.Derniere = TypeVersion{2024, 0, 1, 2};
       return f.MettreAJourDerniereVersion(false);
     },
     false,
     {"chercher force", "meilleure 2024.0.1.2", "programmee oui"}},
    {"DerniereSilencieuseServiceAbsent",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // The search throws before being recorded, and the silent call turns that into false. No
       // version was obtained, so none is remembered, but the schedule is still activated.
       b.Pret = false;
       return f.MettreAJourDerniereVersion(true);
     },
     false,
     {"programmee oui"}},
    {"VersVersionPreliminaireInterditLaMajProgrammee",
     [](TClientBasNiveauScripte&, TClientSvcMajNonGraphique& f) {
       // The version is newer than the running one, yet it is refused before its availability is
       // asked, and the schedule is switched off rather than on.
       return f.MettreAJourVers(TypeVersion{2024, 0, 2, 200}, true, true);
     },
     false,
     {"meilleure 2024.0.2.200", "programmee non"}},
    {"VersVersionPlusAncienne",
     [](TClientBasNiveauScripte&, TClientSvcMajNonGraphique& f) {
       // An older version is remembered but goes no further: the schedule is switched off, as for
       // the preliminary version.
       return f.MettreAJourVers(TypeVersion{2024, 0, 1, 0}, true, true);
     },
     false,
     {"meilleure 2024.0.1.0", "programmee non"}},
    {"VersVersionSilencieuseNonDisponibleAttendLeTelechargement",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // For a given version, availability is asked before the stop, the reverse of the
       // latest-version path. It is not available yet and the second argument is true, so the
       // silent call leaves it to the schedule.
       b.Param.MajDemarrage = true;
       return f.MettreAJourVers(CPlusRecenteSvcMaj, true, true);
     },
     false,
     {"meilleure 2024.0.2.0", "disponible 2024.0.2.0", "arret possible", "programmee oui"}},
    {"VersVersionSilencieuseSansConnexionPossibleInstalle",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // Differs from the previous case by the second argument alone. With false, the facade
       // checks for a past failure, then downloads and installs at once.
       b.Param.MajDemarrage = true;
       return f.MettreAJourVers(CPlusRecenteSvcMaj, false, true);
     },
     true,
     {"meilleure 2024.0.2.0", "disponible 2024.0.2.0", "arret possible", "echoue 2024.0.2.0 5",
      "telecharger 2024.0.2.0", "installer 2024.0.2.0"}},
    {"VersVersionSilencieuseArretRefuseAvale",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // The last argument makes the call silent, so the refusal comes back as false. With false
       // in its place, the same refusal is raised as an exception.
       b.Refus = u"Une saisie est en cours."_s;
       return f.MettreAJourVers(CPlusRecenteSvcMaj, true, true);
     },
     false,
     {"meilleure 2024.0.2.0", "disponible 2024.0.2.0", "arret possible", "programmee oui"}},
    {"RechercheSansDerniereVersionInstalleLaMeilleure",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // Without osmDerniereVersion no search is made: the version already held is the target, and
       // it follows the order of calls used for a given version.
       b.Meilleure = CPlusRecenteSvcMaj;
       b.Disponible = true;
       return f.RechercherMiseAJour();
     },
     true,
     {"meilleure 2024.0.2.0", "disponible 2024.0.2.0", "arret possible", "installer 2024.0.2.0"}},
    {"RechercheAvecDerniereVersionForceLaRecherche",
     [](TClientBasNiveauScripte& b, TClientSvcMajNonGraphique& f) {
       // With the option set, the calls match those of a latest-version request that is not
       // silent, including the forced search.
       b.Param.OptionsMaj.Inclure(osmDerniereVersion);
       b.Derniere = TypeVersion{2024, 0, 1, 2};
       return f.RechercherMiseAJour();
     },
     false,
     {"chercher force", "meilleure 2024.0.1.2", "programmee oui"}},
};

INSTANTIATE_TEST_SUITE_P(Cas, DecisionSilencieuseSvcMaj, ::testing::ValuesIn(CCasDecisionsSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(ClientSvcMaj, AskedUpdateRaisesTheRefusalAndTheService) {
  TRef<TClientBasNiveauScripte> b = NouveauRef<TClientBasNiveauScripte>();
  TRef<TClientSvcMajNonGraphique> f = NouveauRef<TClientSvcMajNonGraphique>(b.Get());
  b->Refus = u"Une saisie est en cours."_s;
  try {
    f->MettreAJourVers(CPlusRecenteSvcMaj, true, false);
    // Reached if no exception was raised; without it, a refusal that was swallowed would let the
    // test pass.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Une saisie est en cours.");
  }
  // The search is the first call to need the service, so EAbort comes from there, before the
  // refusal still held in Refus can matter.
  b->Pret = false;
  EXPECT_THROW(f->MettreAJourDerniereVersion(false), EAbort);
}

TEST(ClientSvcMaj, JournalDocumentAndExtraction) {
  TRef<TClientBasNiveauScripte> b = NouveauRef<TClientBasNiveauScripte>();
  TRef<TClientSvcMajNonGraphiqueSecondaire> f = NouveauRef<TClientSvcMajNonGraphiqueSecondaire>(b.Get());
  b->Journal = u"<ROOT><EVENTS><EVENT metainfo=\"TEVENEMENTPERTINTER\"/></EVENTS></ROOT>"_s;
  TDocumentXml d = f->GetDocumentJournal({u"MAJ"}, 0);
  // ASSERT stops the test here if there is no root, since the next line reads its name.
  ASSERT_TRUE(d.Racine());
  EXPECT_EQ(d.Racine().NomNoeud(), u"ROOT");
  for (const char16_t* t : {u"", u"<ROOT><pas fermé"}) {
    b->Journal = t;
    // A journal that cannot be parsed gives a document without a root instead of an exception, so
    // callers have to test Racine() before using it.
    EXPECT_FALSE(f->GetDocumentJournal({}, 0).Racine());
  }
  EXPECT_THROW(f->GetDocumentExtrait({}), Exception);
  // The secondary form answers both interfaces; the silent one never switches major versions.
  EXPECT_TRUE(Supports<IClientSvcMaj>(static_cast<IClientSvcMajSecondaire*>(f.Get())));
  EXPECT_FALSE(f->InstallerVersionCompatible(CPlusRecenteSvcMaj));
  // The cast gives both sides the same interface pointer type; the address of the whole object may
  // differ from that of one of its bases.
  EXPECT_EQ(f->GetClientBasNiveau().Get(), static_cast<IClientBasNiveauSvcMaj*>(b.Get()));
}

}  // namespace
