// The update run: the choice of the version as a table (same-release rule, preliminary rule), the
// compatibility of a server, the end of the run, and the versions learnt from test relays run as
// separate processes (with a port where nothing listens).
#include "updates_qt/ApplicationAdminServeurPourMaJ.h"

#include <gtest/gtest.h>

#include "ConsoleEssai.h"
#include "ProcessusRelais.h"
#include "application/InformationApplicationOrvik.h"
#include "updates/ImplClientSvcMaj.h"

namespace {

// Checks how an update is picked and carried out, from a pure decision up to real processes. The
// first tests feed received versions to a TChoixVersionMaj and compare its best version and
// install flag, then check which server information yields a version at all. The next test passes
// such a choice to TerminerRechercheMaj with a client that records requests. The last one starts
// relay processes, lets TRechercheVersionsServeurs query their ports and reads the choice handed
// to SurFin.
struct CasChoix {
  const char* Nom;
  TypeVersion Actuelle;
  std::vector<TypeVersion> Recues;
  TypeVersion Meilleure;
  bool AInstaller;
};

class ChoixVersionMaj : public ::testing::TestWithParam<CasChoix> {};

TEST_P(ChoixVersionMaj, BestVersion) {
  const CasChoix& c = GetParam();
  TChoixVersionMaj LChoix(c.Actuelle);
  for (const TypeVersion& v : c.Recues) LChoix.Recevoir(v);
  EXPECT_EQ(LChoix.GetMeilleureVersion(), c.Meilleure);
  EXPECT_EQ(LChoix.AInstaller(), c.AInstaller);
}

// An all-zero version stands for a server that gave none, so two of them leave the best version at
// zero. PasPlusRecente still reports 2024.0.3.0 as best although 2024.0.5.0 is current: best
// version and install flag are separate results. The fourth number marks a preliminary version:
// 2024.0.4.130 is passed over when the current one ends in 0, but wins when it ends in 200.
const CasChoix CCasChoix[] = {
    {"DeuxServeurs", {2024, 0, 2, 0}, {{2024, 0, 3, 0}, {2024, 0, 5, 0}}, {2024, 0, 5, 0}, true},
    {"OrdreIndifferent", {2024, 0, 2, 0}, {{2024, 0, 5, 0}, {}, {2024, 0, 3, 0}}, {2024, 0, 5, 0}, true},
    {"AucuneReponse", {2024, 0, 2, 0}, {{}, {}}, {}, false},
    {"PasPlusRecente", {2024, 0, 5, 0}, {{2024, 0, 3, 0}}, {2024, 0, 3, 0}, false},
    {"PreliminaireIgnoree", {2024, 0, 2, 0}, {{2024, 0, 3, 0}, {2024, 0, 4, 130}}, {2024, 0, 3, 0}, true},
    {"PreliminairePourPreliminaire", {2024, 0, 2, 200}, {{2024, 0, 3, 0}, {2024, 0, 4, 130}}, {2024, 0, 4, 130}, true},
};

// Nom becomes part of the test name, where GoogleTest accepts only unique names made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cas, ChoixVersionMaj, ::testing::ValuesIn(CCasChoix),
                         [](const auto& i) { return std::string(i.param.Nom); });

TRef<IInformationApplication> Info(TypeGenreApplicationOrvik AGenre, TypeVersion AVersion,
                                   TypePaysDistribution APays = FRANCE, StringView ACode = u"VELARIN") {
  return NouveauRef<TInformationApplication>(String(ACode), PKV_VELARIN, AGenre, AVersion, 1, APays, 0);
}

TEST(VersionServeurCompatible, SameApplicationAndMajorRelease) {
  TRef<IInformationApplication> LConsole = Info(GAO_AdminRelais, {2024, 0, 2, 0});
  TRef<IInformationApplication> LCompatible = InformationServeurCompatible(LConsole.Get(), GAO_Relais);
  EXPECT_EQ(LCompatible->GetGenre(), GAO_Relais);
  struct Cas {
    const char* Nom;
    TRef<IInformationApplication> Serveur;
    TypeVersion Attendue;
  };
  // The rows after the first each depart from the accepted relay in release, kind, country or
  // presence, and must give the zero version; the last passes a null server.
  for (const Cas& c : {Cas{"relais", Info(GAO_Relais, {2024, 0, 5, 0}), {2024, 0, 5, 0}},
                       Cas{"autre version majeure", Info(GAO_Relais, {2025, 1, 0, 0}), {}},
                       Cas{"autre genre", Info(GAO_ServeurHttp, {2024, 0, 5, 0}), {}},
                       Cas{"autre pays", Info(GAO_Relais, {2024, 0, 5, 0}, BELGIQUE), {}}, Cas{"aucune", nullptr, {}}})
    EXPECT_EQ(VersionServeurCompatible(c.Serveur.Get(), LCompatible.Get()), c.Attendue) << c.Nom;
}

// A secondary client that writes down the update asked.
class TClientSecondaireEssai : public TClientSvcMajNonGraphiqueT<IClientSvcMajSecondaire> {
 public:
  using TClientSvcMajNonGraphiqueT::TClientSvcMajNonGraphiqueT;
  bool MettreAJourVersVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) override {
    Demandes.push_back(AVersion.EnChaine(u".") + (AConnexionPossible ? u" possible" : u"") +
                       (ASilencieux ? u" silencieux" : u""));
    // Thrown after the request is recorded, so a failed attempt still appears in Demandes.
    if (Erreur) throw Exception(u"service absent"_s);
    return Reponse;
  }
  bool InstallerVersionCompatible(const TypeVersion&) override { return false; }
  std::vector<String> Demandes;
  bool Reponse = false, Erreur = false;
};

// The end callback must run once unless the client accepts the update. 2024.0.1.0 is older than
// the current 2024.0.2.0, so nothing is asked; a refusal and an exception both end the run like
// that case.
TEST(TerminerRechercheMaj, AsksOnlyForANewerVersion) {
  struct Cas {
    const char* Nom;
    std::vector<TypeVersion> Recues;
    bool Reponse, Erreur;
    std::vector<String> Demandes;
    int Terminaisons;
  };
  for (const Cas& c : {Cas{"rien", {{2024, 0, 1, 0}}, false, false, {}, 1},
                       Cas{"installée", {{2024, 0, 5, 0}}, true, false, {u"2024.0.5.0 possible silencieux"}, 0},
                       Cas{"refusée", {{2024, 0, 5, 0}}, false, false, {u"2024.0.5.0 possible silencieux"}, 1},
                       Cas{"erreur", {{2024, 0, 5, 0}}, false, true, {u"2024.0.5.0 possible silencieux"}, 1}}) {
    TChoixVersionMaj LChoix({2024, 0, 2, 0});
    for (const TypeVersion& v : c.Recues) LChoix.Recevoir(v);
    TRef<TClientSecondaireEssai> LClient = NouveauRef<TClientSecondaireEssai>(nullptr);
    LClient->Reponse = c.Reponse;
    LClient->Erreur = c.Erreur;
    int LTerminaisons = 0;
    // The counter is read as soon as this returns, so the callback has to run within the call.
    TerminerRechercheMaj(LChoix, LClient.Get(), nullptr, [&] { ++LTerminaisons; });
    EXPECT_EQ(LClient->Demandes, c.Demandes) << c.Nom;
    EXPECT_EQ(LTerminaisons, c.Terminaisons) << c.Nom;
  }
}

// Two relays of the console's release and a port where nothing listens.
class RechercheVersionsRelais : public ConsoleEssai {
 protected:
  void SetUp() override { PreparerConsole("recherchemaj"); }
  void TearDown() override {
    for (auto& r : FRelais) r->Arreter();
    LibererConsole();
  }
  uint16_t LancerRelais(const char* AVersion) {
    FRelais.push_back(std::make_unique<TProcessusRelais>());
    // Port 0 lets the system pick a free port, which PortTcp then gives back. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(FRelais.back()->Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--administre", AVersion}));
    return FRelais.back()->PortTcp();
  }
  static TypeServeurAdministreADistance Serveur(uint16_t APort) {
    TypeServeurAdministreADistance s;
    s.AdresseServeur = u"127.0.0.1";
    s.PortServeur = APort;
    return s;
  }
  std::vector<std::unique_ptr<TProcessusRelais>> FRelais;
};

TEST_F(RechercheVersionsRelais, TheNewestOfTheRelease) {
  const uint16_t LPremier = LancerRelais("2024.0.3.0");
  const uint16_t LSecond = LancerRelais("2024.0.5.0");
  // A port of ours where nothing listens any more: its error counts as an answer.
  const uint16_t LLibre = LancerRelais("2024.0.4.0");
  // Must directly follow the third launch, since back() designates the latest relay. TearDown
  // calls Arreter on it again, so a repeated stop has to be accepted.
  FRelais.back()->Arreter();
  TRef<IInformationApplication> LConsole = Info(GAO_AdminRelais, {2024, 0, 1, 2});
  TRechercheVersionsServeurs r(LConsole.Get(), GAO_Relais, FAttente.Get(), FGestion.Get(), nullptr);
  std::vector<TypeVersion> LFins;
  // Set before Demarrer so that no end can be missed. Collecting into a vector lets the final
  // comparison also reveal a second call.
  r.SurFin = [&](const TChoixVersionMaj& AChoix) { LFins.push_back(AChoix.GetMeilleureVersion()); };
  r.Demarrer({Serveur(LPremier), Serveur(LSecond), Serveur(LLibre)});
  // The stopped relay's port counts as a connection too, until its error arrives.
  EXPECT_EQ(r.NombreConnexions(), 3u);
  ASSERT_TRUE(Attendre([&] { return !LFins.empty(); })) << r.NombreConnexions();
  EXPECT_EQ(r.NombreConnexions(), 0u);
  EXPECT_EQ(LFins, (std::vector<TypeVersion>{TypeVersion{2024, 0, 5, 0}}));
}

}  // namespace
