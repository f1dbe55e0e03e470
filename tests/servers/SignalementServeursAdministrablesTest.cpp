// Local discovery: the pipe names, one console serving both pipes, two
// consoles electing their roles (in this process, and against a second console
// process), the broadcast of an announcement and the takeover when the console
// in the server role goes away, cleanly or killed (its socket files left stale).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../../tests/support/InformationApplicationEssai.h"
#include "../system/OutilsTestCrypto.h"
#include "AideSignalement.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/JournalInvocationsServices.h"
#include "communication/PointDAttache.h"
#include "communication/ServiceProxies.h"
#include "platform/TubesLocaux.h"
#include "system/TraceSimple.h"

using namespace outils_test_crypto;

namespace {

constexpr int64_t CDelai = 20000;

TEST(NomTubeSignalement, ProduitGenrePaysEtVersionSurQuatreNombres) {
  struct TCas {
    const char* Nom;
    TypeVersion Version;
    const char16_t* Attendu;
  };
  const TCas LCas[] = {
      {"deux nombres", {1, 2}, u"\\\\.\\pipe\\OrvikTessaline\\VELARIN\\ADMINRELAIS\\FR\\1.2.0.0"},
      {"cinq nombres", {2024, 0, 1, 7, 9}, u"\\\\.\\pipe\\OrvikTessaline\\VELARIN\\ADMINRELAIS\\FR\\2024.0.1.7"},
      {"vide", {}, u"\\\\.\\pipe\\OrvikTessaline\\VELARIN\\ADMINRELAIS\\FR\\0.0.0.0"},
  };
  for (const TCas& c : LCas) {
    TRef<IInformationApplication> i = NouveauRef<TInformationApplicationEssai>(c.Version);
    EXPECT_EQ(NomTubeSignalementServeursAdministrables(i.Get()), c.Attendu) << c.Nom;
  }
  TRef<IInformationApplication> i = NouveauRef<TInformationApplicationEssai>(TypeVersion{1, 2});
  TConsoleSignalement LConsole(NomTubeSignalementServeursAdministrables(i.Get()));
  EXPECT_EQ(LConsole.Signalement->GetNomTubeDeclaration(),
            u"\\\\.\\pipe\\OrvikTessaline\\VELARIN\\ADMINRELAIS\\FR\\1.2.0.0\\Declaration");
  EXPECT_EQ(LConsole.Signalement->GetNomTubeDiffusion(),
            u"\\\\.\\pipe\\OrvikTessaline\\VELARIN\\ADMINRELAIS\\FR\\1.2.0.0\\Diffusion");
}

struct Signalement : ::testing::Test {
  void SetUp() override {
    FAncien = getenv("ORVIK_RUNTIME_DIR") ? getenv("ORVIK_RUNTIME_DIR") : "";
    setenv("ORVIK_RUNTIME_DIR", Dossier.Chemin().c_str(), 1);
    static std::atomic<int> GNumero{0};
    NomBase = Utf8VersChaine("\\\\.\\pipe\\OrvikTessaline\\ESSAI" + std::to_string(getpid()) + "-" +
                             std::to_string(++GNumero) + "\\ADMINRELAIS\\FR\\1.2.0.0");
  }
  void TearDown() override {
    if (FAncien.empty())
      unsetenv("ORVIK_RUNTIME_DIR");
    else
      setenv("ORVIK_RUNTIME_DIR", FAncien.c_str(), 1);
  }
  bool Attendre(const std::vector<TConsoleSignalement*>& AConsoles, const std::function<bool()>& ACondition) {
    std::vector<TGestionTraitementDiffere*> d;
    d.reserve(AConsoles.size());
    for (auto* c : AConsoles) d.push_back(c->Differes.Get());
    return AttendreAvecDifferes(AConsoles.front()->Attente.Get(), d, ACondition, CDelai);
  }
  static bool Role(TConsoleSignalement& C, TypeRoleSignalement R) { return C.Signalement->GetRole() == R; }

  TDossierTemporaire Dossier;
  String NomBase;
  std::string FAncien;
};

TEST_F(Signalement, UneConsoleServitLesDeuxTubesEtRechargeALAnnonce) {
  // The server applications' requests go to the "Invocations" trace.
  const std::string LTraces = CreerDossierTemporaireEssai("traces") + "/Invocations.traces";
  TTraceSimple LTrace(CNomTraceInvocations, Utf8VersChaine(LTraces), false, 1, false);
  LTrace.Activer(1);
  TConsoleSignalement a(NomBase);
  // Nothing is opened at creation: the first try waits on the idle queue.
  EXPECT_EQ(a.Signalement->GetRole(), TypeRoleSignalement::rsAucun);
  ASSERT_TRUE(Attendre({&a}, [&] { return Role(a, TypeRoleSignalement::rsServeur); }));
  int32_t LCode = 0;
  const std::string LChemin = CheminTubeLocal(ChaineVersUtf8(a.Signalement->GetNomTubeDeclaration()), LCode);
  EXPECT_TRUE(std::filesystem::exists(LChemin)) << LChemin;

  TServeurQuiSAnnonce s(a.Attente.Get(), a.Signalement->GetNomTubeDeclaration());
  ASSERT_TRUE(s.Annoncer({a.Differes.Get()}));
  // The call has returned; the reload waits on the main-loop queue.
  EXPECT_EQ(a.Chargement->Rechargements, 0);
  ASSERT_TRUE(Attendre({&a}, [&] { return a.Chargement->Rechargements == 1; }));
  EXPECT_EQ(a.Chargement->Silencieux, 0);
  {
    std::ifstream f(LTraces, std::ios::binary);
    const std::string LTexte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(LTexte.find("Invocation IServiceSignalerServeurAdministrable.SignalerDemarrageServeur"),
              std::string::npos)
        << LTexte;
  }
  // A flood of announcements leaves one reload waiting.
  for (int i = 0; i < 5; ++i) s.Annoncer({});
  EXPECT_LE(a.Differes->NombreEnAttente(true), 1u);
  ASSERT_TRUE(Attendre({&a}, [&] { return a.Differes->NombreEnAttente(true) == 0; }));
  EXPECT_EQ(a.Chargement->Rechargements, 2);

  a.Signalement->Arreter();
  EXPECT_EQ(a.Signalement->GetRole(), TypeRoleSignalement::rsAucun);
  EXPECT_FALSE(std::filesystem::exists(LChemin)) << "the socket file goes with its server";
}

// When neither role can be taken (the pipes' folder cannot be used: "orvik" is a file there), the tries are
// spaced out, 250 ms doubled up to 4 s, instead of turning the loop round; the wait is traced once, and a
// role that succeeds again starts over.
TEST_F(Signalement, UnDossierInutilisableEspaceLesEssaisSansTourner) {
  const std::string LDossier = CreerDossierTemporaireEssai("inutilisable");
  std::ofstream(LDossier + "/orvik") << "pas un dossier";
  setenv("ORVIK_RUNTIME_DIR", LDossier.c_str(), 1);
  TConsoleSignalement a(NomBase);
  int64_t LMaintenant = 1000;
  a.Signalement->Horloge = [&] { return LMaintenant; };
  std::vector<String> LTraces;
  a.Signalement->Tracer = [&](const String& t) { LTraces.push_back(t); };
  const auto Echecs = [&] { return a.Signalement->GetEchecsConsecutifs(); };
  // Many passes of both queues with the clock standing: nothing is tried again.
  const auto SansProgres = [&](int32_t AEchecs) {
    for (int i = 0; i < 100; ++i) {
      a.Differes->ExecuterFile(false);
      a.Differes->ExecuterFile(true);
    }
    EXPECT_EQ(Echecs(), AEchecs);
    EXPECT_EQ(a.Signalement->GetRole(), TypeRoleSignalement::rsAucun);
  };
  ASSERT_TRUE(Attendre({&a}, [&] { return Echecs() >= 2; }));
  for (int32_t n = 2; n <= 7; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Echecs(), n);
    const int64_t LDelai = TGestionSignalementServeursAdministrables::DelaiApresEchecs(n);
    EXPECT_EQ(LDelai, std::min<int64_t>(250 << (n - 2), 4000));
    SansProgres(n);
    LMaintenant += LDelai - 1;
    SansProgres(n);
    LMaintenant += 1;
    ASSERT_TRUE(Attendre({&a}, [&] { return Echecs() == n + 1; }));
  }
  ASSERT_EQ(LTraces.size(), 1u) << "traced once";
  EXPECT_NE(LTraces[0].find(u"nouvel essai dans 250 ms"), String::npos) << ChaineVersUtf8(LTraces[0]);

  // The folder usable again: the next try takes the server role and the count starts over.
  std::filesystem::remove(LDossier + "/orvik");
  LMaintenant += 4000;
  ASSERT_TRUE(Attendre({&a}, [&] { return Role(a, TypeRoleSignalement::rsServeur); }));
  EXPECT_EQ(Echecs(), 0);
}

TEST_F(Signalement, DeuxConsolesLaSecondeEstClienteRechargeALaDiffusionEtPrendLaReleve) {
  auto a = std::make_unique<TConsoleSignalement>(NomBase);
  ASSERT_TRUE(Attendre({a.get()}, [&] { return Role(*a, TypeRoleSignalement::rsServeur); }));
  TConsoleSignalement b(NomBase);
  ASSERT_TRUE(Attendre({a.get(), &b},
                       [&] { return Role(b, TypeRoleSignalement::rsClient) && b.Signalement->ClientConnecte(); }));
  EXPECT_TRUE(Role(*a, TypeRoleSignalement::rsServeur));

  TServeurQuiSAnnonce s(a->Attente.Get(), a->Signalement->GetNomTubeDeclaration());
  ASSERT_TRUE(s.Annoncer({a->Differes.Get(), b.Differes.Get()}));
  ASSERT_TRUE(
      Attendre({a.get(), &b}, [&] { return a->Chargement->Rechargements == 1 && b.Chargement->Rechargements == 1; }));

  // The first console quits: the second takes over both pipes.
  a.reset();
  ASSERT_TRUE(Attendre({&b}, [&] { return Role(b, TypeRoleSignalement::rsServeur); }));
  TServeurQuiSAnnonce s2(b.Attente.Get(), b.Signalement->GetNomTubeDeclaration());
  ASSERT_TRUE(s2.Annoncer({b.Differes.Get()}));
  ASSERT_TRUE(Attendre({&b}, [&] { return b.Chargement->Rechargements == 2; }));
}

// The second console process: its output read without blocking.
class TAutreConsole {
 public:
  TAutreConsole(const String& ANomBase, std::string AFin) : FFin(std::move(AFin)) {
    FFlux = popen(
        ("'" + std::string(ORVIK_ESSAI_SIGNALEMENT) + "' '" + ChaineVersUtf8(ANomBase) + "' '" + FFin + "'").c_str(),
        "r");
    if (FFlux) fcntl(fileno(FFlux), F_SETFL, fcntl(fileno(FFlux), F_GETFL) | O_NONBLOCK);
  }
  ~TAutreConsole() { Fermer(); }
  bool Ouverte() const { return FFlux != nullptr; }
  // Whether its output holds the line so far.
  bool A(const std::string& ALigne) {
    char b[256];
    ssize_t n;
    while (FFlux && (n = read(fileno(FFlux), b, sizeof b)) > 0) FSortie.append(b, static_cast<size_t>(n));
    return FSortie.find(ALigne + "\n") != std::string::npos;
  }
  pid_t Pid() {
    A("");
    return FSortie.rfind("pid ", 0) == 0 ? static_cast<pid_t>(std::stoi(FSortie.substr(4))) : 0;
  }
  void Fermer() {
    if (!FFlux) return;
    EcrireFichier(FFin, std::string());
    fcntl(fileno(FFlux), F_SETFL, fcntl(fileno(FFlux), F_GETFL) & ~O_NONBLOCK);
    pclose(FFlux);
    FFlux = nullptr;
  }
  const std::string& Sortie() const { return FSortie; }

 private:
  std::string FFin;
  FILE* FFlux = nullptr;
  std::string FSortie;
};

TEST_F(Signalement, DeuxProcessusElisentLeursRolesEtLeSurvivantPrendLaReleveDesFichiersPerimes) {
  TAutreConsole LAutre(NomBase, Dossier / "fin");
  ASSERT_TRUE(LAutre.Ouverte());
  // The other process, first, serves both pipes.
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(true);
  ASSERT_TRUE(AttendreAvecDifferes(
      LAttente.Get(), {}, [&] { return LAutre.A("serveur"); }, CDelai))
      << LAutre.Sortie();
  TConsoleSignalement b(NomBase);
  ASSERT_TRUE(Attendre({&b}, [&] { return Role(b, TypeRoleSignalement::rsClient) && b.Signalement->ClientConnecte(); }))
      << LAutre.Sortie();

  TServeurQuiSAnnonce s(b.Attente.Get(), b.Signalement->GetNomTubeDeclaration());
  ASSERT_TRUE(s.Annoncer({b.Differes.Get()}));
  ASSERT_TRUE(Attendre({&b}, [&] { return LAutre.A("rechargement") && b.Chargement->Rechargements == 1; }))
      << LAutre.Sortie();

  // The console in the server role is killed: its socket files stay, stale; the survivor replaces them.
  ASSERT_GT(LAutre.Pid(), 0);
  ASSERT_EQ(kill(LAutre.Pid(), SIGKILL), 0);
  ASSERT_TRUE(Attendre({&b}, [&] { return Role(b, TypeRoleSignalement::rsServeur); }));
  TServeurQuiSAnnonce s2(b.Attente.Get(), b.Signalement->GetNomTubeDeclaration());
  ASSERT_TRUE(s2.Annoncer({b.Differes.Get()}));
  ASSERT_TRUE(Attendre({&b}, [&] { return b.Chargement->Rechargements == 2; }));
}

}  // namespace
