// The common main window: its treatment every 500 ms from the main loop's
// services, the shortcuts it lets through (keys sent the way Qt's own key
// delivery does, ShortcutOverride first), and the termination request that
// another process of the same account may send, refused from another uid.
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <chrono>
#include <cstring>

#include "OutilsTestControles.h"
#include "application/MessagesInterProcessus.h"
#include "base/Attente.h"
#include "base/BoucleApplication.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FenetrePrincipaleCommune.h"
#include "controls/GestionSaisies.h"
#include "controls/RoutinesFiches.h"
#include "system/KVPath.h"

namespace {

class TFenetreEssai : public TKVFenetrePrincipaleCommune {
 public:
  using TKVFenetrePrincipaleCommune::TKVFenetrePrincipaleCommune;
  int32_t Traitements = 0;
  int32_t Terminaisons = 0;
  int32_t Prioritaires = 0;
  int32_t Supplementaires = 0;

 protected:
  void Traiter() override { ++Traitements; }
  void TerminerApplication() override { ++Terminaisons; }
  bool RaccourciPrioritaire(QKeyEvent* E) override {
    if (E->key() != Qt::Key_F2 && E->key() != Qt::Key_Plus) return false;
    ++Prioritaires;
    return true;
  }
  bool RaccourciSupplementaire(QKeyEvent* E) override {
    if (E->key() != Qt::Key_F3) return false;
    ++Supplementaires;
    return true;
  }
};

// Focuses the control (or the part of it that takes the focus); whether the focus is inside it.
bool Focaliser(QWidget* W) {
  W->setFocus(Qt::OtherFocusReason);
  QWidget* f = QApplication::focusWidget();
  return f != nullptr && (f == W || W->isAncestorOf(f));
}

// A key pressed on the focused widget. Qt delivers a key press sent by code as
// it delivers the keyboard's: ShortcutOverride to the widget first, then the
// shortcut map, and the key press only when no shortcut took the key.
void FrapperFenetre(int ATouche, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier, const QString& ATexte = {}) {
  QWidget* W = QApplication::focusWidget();
  ASSERT_NE(W, nullptr);
  QKeyEvent E(QEvent::KeyPress, ATouche, AModificateurs, ATexte);
  QCoreApplication::sendEvent(W, &E);
}

class FenetrePrincipale : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FEnv->Horloge = [this] { return FMaintenant; };
    FFenetre2 = Creer<TFenetreEssai>(nullptr);
    FFenetre2->SetBounds(20, 20, 400, 300);
  }
  void TearDown() override {
    delete FFenetre2;
    TestControles::TearDown();
  }
  int64_t FMaintenant = 10'000;
  TFenetreEssai* FFenetre2 = nullptr;
};

TEST_F(FenetrePrincipale, TraiterTourneAuPlusUneFoisParDemiSecondeDepuisLaBouclePrincipale) {
  FFenetre2->EnregistrerService();
  struct TCas {
    int64_t Instant;
    int32_t Traitements;
  };
  // The first turn runs it; the next one only once 500 ms have passed (strictly).
  const TCas LCas[] = {{10'000, 1}, {10'001, 1}, {10'499, 1}, {10'500, 1}, {10'501, 2},
                       {10'900, 2}, {11'001, 2}, {11'002, 3}, {20'000, 4}};
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Instant);
    FMaintenant = c.Instant;
    TServicesApplication::Invoquer(dsiBouclePrincApp);
    EXPECT_EQ(FFenetre2->Traitements, c.Traitements);
  }
  EXPECT_EQ(FFenetre2->ProchainTraitement(), 20'500);
  // Not re-entered.
  EXPECT_TRUE(FFenetre2->Entrer());
  EXPECT_FALSE(FFenetre2->Entrer());
  FFenetre2->Sortir();
  EXPECT_TRUE(FFenetre2->Entrer());
  FFenetre2->Sortir();
  FFenetre2->RetirerService();
  FMaintenant = 30'000;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(FFenetre2->Traitements, 4);
}

TEST_F(FenetrePrincipale, LesRaccourcisSontRefusesPendantUneSaisieOuSurUnControleDeSaisie) {
  TKVButton* LBouton = Creer<TKVButton>(FFenetre2);
  LBouton->SetParent(FFenetre2);
  LBouton->SetBounds(10, 10, 80, 24);
  TKVEdit* LEdit = Creer<TKVEdit>(FFenetre2);
  LEdit->SetParent(FFenetre2);
  LEdit->SetBounds(10, 50, 120, 20);
  int32_t LDeclenchements = 0;
  auto* LAction = new QAction(FFenetre2);
  LAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  LAction->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(LAction, &QAction::triggered, [&] { ++LDeclenchements; });
  FFenetre2->addAction(LAction);
  FFenetre2->Show();
  ASSERT_TRUE(ActiverFenetreTest(FFenetre2));

  bool LEnSaisie = false;
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([&] { return LEnSaisie; });
  const auto LFin = SurSortie([] { TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr); });
  struct TCas {
    const char* Nom;
    TWinControl* Focus;
    bool EnSaisie;
    int Touche;
    int32_t Declenchements, Prioritaires, Supplementaires;
  };
  const TCas LCas[] = {
      {"bouton: le raccourci du menu part", LBouton, false, Qt::Key_K, 1, 0, 0},
      {"edit: refusé", LEdit, false, Qt::Key_K, 0, 0, 0},
      {"saisie en place: refusé", LBouton, true, Qt::Key_K, 0, 0, 0},
      {"prioritaire: même sur un edit", LEdit, false, Qt::Key_F2, 0, 1, 0},
      {"prioritaire: même pendant une saisie", LBouton, true, Qt::Key_F2, 0, 1, 0},
      {"supplémentaire: sur un bouton", LBouton, false, Qt::Key_F3, 0, 0, 1},
      {"supplémentaire: pas sur un edit", LEdit, false, Qt::Key_F3, 0, 0, 0},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    ASSERT_TRUE(Focaliser(c.Focus));
    LEnSaisie = c.EnSaisie;
    LDeclenchements = FFenetre2->Prioritaires = FFenetre2->Supplementaires = 0;
    FrapperFenetre(c.Touche, c.Touche == Qt::Key_K ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(LDeclenchements, c.Declenchements);
    EXPECT_EQ(FFenetre2->Prioritaires, c.Prioritaires);
    EXPECT_EQ(FFenetre2->Supplementaires, c.Supplementaires);
  }
  // A hidden window lets no shortcut through.
  ASSERT_TRUE(Focaliser(LBouton));
  LEnSaisie = false;
  QKeyEvent E(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier);
  FFenetre2->Hide();
  EXPECT_EQ(FFenetre2->DeciderRaccourci(&E), TKVFenetrePrincipaleCommune::TypeDecisionRaccourci::drRefuse);
}

TEST_F(FenetrePrincipale, LaPressionDUnRaccourciTraiteParLaFenetreNAtteintPasLEdit) {
  TKVEdit* LEdit = Creer<TKVEdit>(FFenetre2);
  LEdit->SetParent(FFenetre2);
  LEdit->SetBounds(10, 50, 120, 20);
  FFenetre2->Show();
  ASSERT_TRUE(ActiverFenetreTest(FFenetre2));
  ASSERT_TRUE(Focaliser(LEdit));
  // A key the edit would type: taken by the window, it never reaches the edit.
  FrapperFenetre(Qt::Key_Plus, Qt::NoModifier, u"+"_qs);
  EXPECT_EQ(FFenetre2->Prioritaires, 1);
  EXPECT_EQ(LEdit->GetText(), u"");
  FrapperFenetre(Qt::Key_A, Qt::NoModifier, u"a"_qs);
  EXPECT_EQ(FFenetre2->Prioritaires, 1);
  EXPECT_EQ(LEdit->GetText(), u"a");
}

// --- The termination request

// Turns the main loop until the condition holds; false after five seconds.
bool TournerBoucleJusqua(const std::function<bool()>& ACondition) {
  class TCondition : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
   public:
    TCondition(bool AAutoLiberation, std::function<bool()> F) : TImplemente(AAutoLiberation), FF(std::move(F)) {}
    bool EstAtteinte(bool, bool) override { return FF(); }

   private:
    std::function<bool()> FF;
  };
  TRef<TCondition> c = NouveauRef<TCondition>(true, ACondition);
  auto LReveil = TBoucleApplication::Get().CreerMinuterie([] {});
  LReveil->SetIntervalle(10);
  const auto LFin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > LFin) return false;
    TBoucleApplication::TraiterMessage(c.Get());
  }
  return true;
}

// The bytes of an inter-process message as its senders write them (MessagesInterProcessus.cpp).
std::string OctetsMessage(uint32_t AMessage, StringView ANom) {
  const std::string LNom = ChaineVersUtf8(ANom);
  std::string r = "ORVIKMSG";
  for (uint32_t v : {AMessage, 0u, 0u, static_cast<uint32_t>(LNom.size())})
    r.append(reinterpret_cast<const char*>(&v), sizeof v);
  return r + LNom;
}

// A child process writes the message to this process's socket, as AUid when
// it is not -1 (its file-system uid stays root's, so the folder lets it in:
// only the peer's credentials differ). Only system calls run in the child.
int EnvoyerDepuisEnfant(const std::string& AOctets, int AUid) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string LChemin =
      ChaineVersUtf8(TRecepteurMessagesInterProcessus::Dossier()) + std::to_string(getpid()) + ".sock";
  if (LChemin.size() >= sizeof a.sun_path) return -1;
  std::memcpy(a.sun_path, LChemin.data(), LChemin.size());
  const pid_t p = fork();
  if (p == 0) {
    if (AUid >= 0) {
      // setfsuid answers the previous value; an invalid one (-1) only reads it.
      if (setresuid(static_cast<uid_t>(-1), static_cast<uid_t>(AUid), static_cast<uid_t>(-1)) != 0) _exit(3);
      setfsuid(0);
      if (geteuid() != static_cast<uid_t>(AUid) || setfsuid(static_cast<uid_t>(-1)) != 0) _exit(3);
    }
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(4);
    if (write(s, AOctets.data(), AOctets.size()) != static_cast<ssize_t>(AOctets.size())) _exit(5);
    close(s);
    _exit(0);
  }
  int LStatut = 0;
  if (p < 0 || waitpid(p, &LStatut, 0) != p || !WIFEXITED(LStatut)) return -1;
  return WEXITSTATUS(LStatut);
}

TEST_F(FenetrePrincipale, LaDemandeDArretVientDuMemeCompteEtUnAutreUidEstRefuse) {
  TRecepteurMessagesInterProcessus::Demarrer();
  const auto LArret = SurSortie([] { TRecepteurMessagesInterProcessus::Arreter(); });
  const String LNom = MinusculesInvariant(TPath::CheminExecutable()) + u"#OIP_ArretDemande";
  EXPECT_EQ(FFenetre2->MessageFermeture(), IdentifiantMessage(LNom));
  const std::string LOctets = OctetsMessage(FFenetre2->MessageFermeture(), LNom);
  if (getuid() == 0) {
    // Another uid first: accepted connections are read in order, so once the
    // request of the same account has been obeyed, the other one was refused.
    ASSERT_EQ(EnvoyerDepuisEnfant(LOctets, 65534), 0);
  } else {
    std::cout << "[ INFO     ] not root: no second uid to send from\n";
  }
  ASSERT_EQ(EnvoyerDepuisEnfant(LOctets, -1), 0);
  ASSERT_TRUE(TournerBoucleJusqua([&] { return FFenetre2->Terminaisons > 0; }));
  EXPECT_EQ(FFenetre2->Terminaisons, 1);
  // A message of another name is not the request.
  ASSERT_EQ(EnvoyerDepuisEnfant(OctetsMessage(FFenetre2->MessageFermeture(), u"autre#OIP_ArretDemande"), -1), 0);
  ASSERT_EQ(EnvoyerDepuisEnfant(LOctets, -1), 0);
  ASSERT_TRUE(TournerBoucleJusqua([&] { return FFenetre2->Terminaisons > 1; }));
  // A last message of another kind: once it has arrived, every request sent before it has been dealt with.
  const uint32_t LTemoin = IdentifiantMessage(u"essai-témoin-fenêtre-principale");
  AutoriserMessagesInterProcessus(nullptr, std::span<const uint32_t>(&LTemoin, 1));
  int32_t LTemoins = 0;
  TRecepteurMessagesInterProcessus::DefinirTraitement(LTemoin, [&](uint32_t, uint32_t) { ++LTemoins; });
  const auto LOubli = SurSortie([&] { TRecepteurMessagesInterProcessus::DefinirTraitement(LTemoin, nullptr); });
  ASSERT_EQ(EnvoyerDepuisEnfant(OctetsMessage(LTemoin, u"essai-témoin-fenêtre-principale"), -1), 0);
  ASSERT_TRUE(TournerBoucleJusqua([&] { return LTemoins > 0; }));
  EXPECT_EQ(FFenetre2->Terminaisons, 2);
}

}  // namespace
