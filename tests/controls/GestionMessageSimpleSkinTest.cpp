// The GUI's message service, registered as the console registers it: the
// buttons asked for and the results of the boxes shown (driven by queued
// clicks and keys), the box each kind makes, titles and HTML messages, the
// automatic width, a control shown in a box and given back, the delayed
// message, nothing shown for AAfficher False or from a worker thread, results
// shown through the service, and the help messages read from the resources.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <thread>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "base/DictionnaireExtensions.h"
#include "controls/CasesHtml.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/Messages.h"
#include "controls/MessagesNCheckBox.h"
#include "controls/PanelTitre.h"
#include "controls/RoutinesFiches.h"
#include "controls/VisionneuseHtml.h"
#include "serialization/AffichageResultat.h"
#include "serialization/Json.h"

namespace {

// Fixture for tests that call a blocking message function and need its box answered from inside.
// The answer is prepared first: Repondre stores a callback in FSurBoite, the creation hook runs it
// for each new box, and it queues a click or key that the box's own loop then delivers. A test
// that opens a box with no answer queued would wait forever.
class ServiceMessages : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    // Registered after the base set-up and withdrawn before the base tear-down, so the service
    // lives only while the test window does.
    InscrireServiceMessageSimple();
  }
  void TearDown() override {
    RetirerServiceMessageSimple();
    // Qt delays deleteLater until control returns to an event loop, so the pending deletions are
    // forced here, before the base fixture goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestControles::TearDown();
  }
  // Each box made is answered by the button AChoisir picks (or Escape, with KVBAucun), once shown.
  void Repondre(const std::function<TKVBDBouton(TKVCustomBoiteDeDialogue*)>& AChoisir) {
    // AChoisir is copied because the callback outlives this call. FSurBoite stays in place until
    // replaced, so one Repondre answers every later box; locals that AChoisir captures by
    // reference must live as long.
    FSurBoite = [this, AChoisir](TKVCustomBoiteDeDialogue* B) {
      // The queued call may run after the box is gone; QPointer then reads null and the call does
      // nothing.
      QPointer<TKVCustomBoiteDeDialogue> P(B);
      DansLaBoucle([this, P, AChoisir] {
        if (!P) return;
        // Read before the answer is sent, since the box is freed once answered.
        FBoutonsVus = P->GetBoutons();
        const TKVBDBouton LBouton = AChoisir(P);
        if (LBouton == KVBAucun) {
          Touche(P, Qt::Key_Escape);
          return;
        }
        P->Bouton(LBouton)->BoutonQt()->click();
      });
    };
  }
  // The same work area for whatever point is asked, so box sizes do not depend on the real screen.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
  // Turns null by itself when the box is destroyed, which is how the tests check that it was
  // freed.
  QPointer<TKVCustomBoiteDeDialogue> FBoite;
  int32_t FBoitesCreees = 0;
  std::function<void(TKVCustomBoiteDeDialogue*)> FSurBoite;
  // Declared after the three members its lambda uses: members are destroyed in reverse order, so
  // the hook goes first and cannot touch dead ones.
  const TCrochetTemporaire FBoiteCreee{TGestionMessageSimpleSkin::SurBoiteCreee, [this](TKVCustomBoiteDeDialogue* B) {
                                         FBoite = B;
                                         ++FBoitesCreees;
                                         if (FSurBoite) FSurBoite(B);
                                       }};

  TKVBDBoutons FBoutonsVus;
};

// Precondition: the box's control is a TFrameNCheckBox, as the cast result is used directly.
String TexteHtmlDe(TKVCustomBoiteDeDialogue* B) { return dynamic_cast<TFrameNCheckBox*>(B->Controle())->TexteHtml(); }

// The mask selects buttons by bit position. 12 is bits 2 and 3, giving Cancel and OK; 8 is bit 3
// alone, shown as a single Close button that still answers 1. 264 is 256 + 8, and its bit 8 adds
// no button.
TEST_F(ServiceMessages, LesBoutonsDemandesEtLeurResultat) {
  const struct {
    const char* Nom;
    uint16_t Boutons;
    TKVBDBoutons Montres;
    TKVBDBouton Clique;  // KVBAucun: Escape
    // Escape answers 2 when Cancel is there, 7 (No) when only Yes and No are, and 1 for the box
    // without buttons.
    int32_t Resultat;
  } LCas[] = {
      {"oui", 3, {KVBYes, KVBNo}, KVBYes, 6},
      {"non", 3, {KVBYes, KVBNo}, KVBNo, 7},
      {"echap sans annuler choisit non", 3, {KVBYes, KVBNo}, KVBAucun, 7},
      {"annuler et valider", 12, {KVBCancel, KVBOK}, KVBOK, 1},
      {"echap avec annuler", 12, {KVBCancel, KVBOK}, KVBAucun, 2},
      {"ok seul ferme", 8, {KVBFermer}, KVBFermer, 1},
      {"positions 3 et 8", 264, {KVBFermer}, KVBFermer, 1},
      {"reessayer, tous", (1 << 4) | (1 << 6) | (1 << 7), {KVBRetry, KVBYesToAll, KVBNoToAll}, KVBYesToAll, 14},
      {"position 5 seule", 32, {}, KVBAucun, 1},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Nom);
    EXPECT_EQ(BoutonsDeMessage(C.Boutons), C.Montres);
    Repondre([&](TKVCustomBoiteDeDialogue*) { return C.Clique; });
    EXPECT_EQ(AfficherMessageSimple(u"Question"_s, u""_s, gmsConfirmation, C.Boutons), C.Resultat);
    // The line above tests the mask conversion alone; this one tests that the box really received
    // that set.
    EXPECT_EQ(FBoutonsVus, C.Montres);
  }
  EXPECT_EQ(BoutonsDeMessage(12).Contains(KVBOK), true);
  // These checks run inside the callback because the box no longer exists when
  // DemanderConfirmation returns.
  Repondre([](TKVCustomBoiteDeDialogue* B) {
    EXPECT_NE(dynamic_cast<TKVConfirmation*>(B), nullptr);
    EXPECT_EQ(B->Bouton(KVBYes)->GetCaption(), u"&Oui");
    return KVBYes;
  });
  EXPECT_EQ(DemanderConfirmation(u"Continuer ?"_s), CResultatMessageOui);
}

TEST_F(ServiceMessages, ChaqueGenreSaBoiteEtSonTitre) {
  const struct {
    const char* Nom;
    uint8_t Genre;
    // With both false the box is neither of these two classes, and the title is expected in the
    // window caption instead of the text. An error shares the information class; kind 7, past the
    // known ones, gets the plain box.
    bool Information, Confirmation;
    bool TitreDansLeTexte;
  } LCas[] = {
      {"information", gmsInformation, true, false, true}, {"confirmation", gmsConfirmation, false, true, true},
      {"dialogue", gmsDialogue, false, false, false},     {"erreur", gmsErreur, true, false, true},
      {"aide", gmsMrFiche, false, false, false},          {"au-dela", 7, false, false, false},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Nom);
    bool LInformation = false, LConfirmation = false;
    String LTexte, LTitreFenetre;
    // Looked at before it shows: the box is freed once answered.
    FSurBoite = [&](TKVCustomBoiteDeDialogue* B) {
      LInformation = dynamic_cast<TKVInformationNCheckBox*>(B) != nullptr;
      LConfirmation = dynamic_cast<TKVConfirmationNCheckBox*>(B) != nullptr;
      LTexte = TexteHtmlDe(B);
      LTitreFenetre = B->GetCaption();
      // FSurBoite is set directly here, without Repondre, so it has to queue its own click or the
      // call below would not return.
      DansLaBoucle([P = QPointer<TKVCustomBoiteDeDialogue>(B)] {
        // Taking the first button needs a non-empty set; mask 8 ensures one.
        if (P)
          P->Bouton(P->GetBoutons().Contains(KVBFermer) ? KVBFermer : *P->GetBoutons().begin())->BoutonQt()->click();
      });
    };
    AfficherMessageSimple(u"Le texte"_s, u"Le titre"_s, C.Genre, 8);
    EXPECT_EQ(LInformation, C.Information);
    EXPECT_EQ(LConfirmation, C.Confirmation);
    EXPECT_EQ(LTexte.starts_with(u"<div style=\"font-weight: bold;\">Le titre</div>"), C.TitreDansLeTexte);
    if (!C.Information && !C.Confirmation) {
      EXPECT_EQ(LTitreFenetre, u"Le titre");
    }
    EXPECT_TRUE(FBoite.isNull()) << "freed after use";
  }
  // A plain error: one "&Fermer", answered 1.
  Repondre([](TKVCustomBoiteDeDialogue*) { return KVBFermer; });
  EXPECT_EQ(AfficherMessageSimple(u"Échec <de> l'envoi"_s, u""_s, gmsErreur, 8), 1);
  EXPECT_EQ(FBoutonsVus, TKVBDBoutons{KVBFermer});
}

TEST_F(ServiceMessages, UnMessageHtmlEstMontreCommeTelUnTexteSimpleEchappe) {
  Repondre([](TKVCustomBoiteDeDialogue*) { return KVBFermer; });
  String LHtml, LSimple;
  // R copies the answering callback before the assignment replaces it. The first box fills LHtml
  // because it is still empty and the second fills LSimple, so the HTML call must come first.
  FSurBoite = [&, R = FSurBoite](TKVCustomBoiteDeDialogue* B) {
    (LHtml.empty() ? LHtml : LSimple) = TexteHtmlDe(B);
    R(B);
  };
  AfficherInformation(u"Un <b>mot</b>"_s, u""_s, true);
  AfficherInformation(u"Un <b>mot</b>"_s, u""_s, false);
  EXPECT_EQ(LHtml, u"<div>Un <b>mot</b></div>");
  EXPECT_EQ(LSimple, u"<div>Un &lt;b&gt;mot&lt;/b&gt;</div>");
}

TEST_F(ServiceMessages, LaLargeurAutomatiqueSuitLaPlusLongueLigne) {
  // The test metrics: 6 pixels a character in Arial 9 points, 7 in bold.
  const struct {
    const char* Nom;
    String Texte, Titre;
    // The longest line plus 30, never under 300: 30 characters take 180, and 210 is raised to 300.
    // In the second row 500 / 6 is 83 characters, so 498 + 30 = 528, and the short first line does
    // not count. The bold title gives 420 + 30 = 450.
    int32_t Largeur;
  } LCas[] = {
      {"court", String(30, u'a'), u""_s, 300},
      {"ligne de 500", String(10, u'b') + u"\r\n" + String(500 / 6, u'c') + u"\n", u""_s, 500 / 6 * 6 + 30},
      {"titre gras", u"x"_s, String(60, u't'), 60 * 7 + 30},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Nom);
    EXPECT_EQ(LargeurAutomatiqueMessage(C.Texte, C.Titre), C.Largeur);
  }
  // The box takes that width (450 at least, as every box with a text).
  Repondre([](TKVCustomBoiteDeDialogue*) { return KVBFermer; });
  // Both start at values the checks reject, so a measurement that never ran fails the test.
  bool LLargeurAutomatique = true;
  int32_t LLargeur = 0;
  auto LRepondre = FSurBoite;
  FSurBoite = [&](TKVCustomBoiteDeDialogue* B) {
    LRepondre(B);
    DansLaBoucle([&, P = QPointer<TKVCustomBoiteDeDialogue>(B)] {
      if (!P) return;
      LLargeurAutomatique = P->LargeurAutomatique();
      LLargeur = P->TailleControle().cx;
    });
  };
  AfficherMessageSimple(true, String(100, u'w'), u""_s, gmsErreur, 8, nullptr, true, true, 0, false);
  EXPECT_FALSE(LLargeurAutomatique);
  // 100 characters of 6 pixels, plus 30.
  EXPECT_EQ(LLargeur, 630);
}

// The same control goes through all four kinds, so each pass also relies on the previous box
// having given it back.
TEST_F(ServiceMessages, UnControleMontreDansUneBoiteRetrouveSaPlace) {
  auto* LControle = Dans<TWinControl>();
  LControle->SetBounds(0, 0, 250, 60);
  LControle->SetAlign(alTop);
  const struct {
    uint8_t Genre;
    bool Information, MrFiche, Generale;
  } LCas[] = {{gmsInformation, true, false, false},
              {gmsErreur, true, false, false},
              {gmsMrFiche, false, true, false},
              {gmsDialogue, false, false, true}};
  for (const auto& C : LCas) {
    SCOPED_TRACE(static_cast<int>(C.Genre));
    bool LDansLaBoite = false;
    Repondre([&](TKVCustomBoiteDeDialogue* B) {
      // Noted while the box is up; after the call the parent is the window again.
      LDansLaBoite = LControle->GetParent() == B;
      return KVBFermer;
    });
    EXPECT_EQ(AfficherMessageSimple(true, u""_s, u"Titre"_s, C.Genre, 8, LControle, false, true, 0, false), 1);
    EXPECT_TRUE(LDansLaBoite);
    EXPECT_EQ(LControle->GetParent(), FFenetre);
    EXPECT_EQ(LControle->GetAlign(), alTop);
    EXPECT_TRUE(FBoite.isNull()) << "freed after use";
  }
}

TEST_F(ServiceMessages, UnMessageAvecDelaiSeFermeSeulEtRepondZero) {
  // Nothing is clicked: the test clock is advanced from inside the box's loop, because the caller
  // is blocked until the box closes. The answer 0 differs from that of any button in the tables
  // above.
  FSurBoite = [this](TKVCustomBoiteDeDialogue* B) {
    EXPECT_EQ(InterfaceDe<IDelai>(B)->GetDelai(), 10000);
    DansLaBoucle([this] { FTemps.Avancer(10000); });
  };
  EXPECT_EQ(AfficherMessageSimpleAvecDelai(u"Le service redémarre"_s, u""_s, 10000, gmsConfirmation, 3, true, 0, false),
            0);
  EXPECT_EQ(FBoitesCreees, 1);
}

TEST_F(ServiceMessages, RienNEstMontreSansAffichageNiDepuisUnThread) {
  EXPECT_EQ(AfficherMessageSimple(false, u"Aide"_s, u""_s, gmsMrFiche, 8, nullptr, false, true, 0, false), 1);
  int32_t LQuestion = 0, LInformation = 0;
  // A worker thread gets an answer at once: No for a question, so nothing is deleted unasked, and
  // 6 for the information, although clicking its only button would have given 1.
  std::thread LThread([&] {
    LQuestion = DemanderConfirmation(u"Supprimer ?"_s);
    LInformation = AfficherMessageSimple(u"Fait"_s, u""_s, gmsInformation, 8);
  });
  // Joining first makes the two results readable here without a race.
  LThread.join();
  EXPECT_EQ(LQuestion, CResultatMessageNon);
  EXPECT_EQ(LInformation, 6);
  EXPECT_EQ(FBoitesCreees, 0);
}

// A result that can claim to have shown itself. AfficherSoiMeme counts its calls and returns the
// chosen answer; true means no box is needed.
class TResultatAffiche : public TImplemente<TResultat, IAffichageResultat> {
 public:
  TResultatAffiche(bool AInformation, bool ASoiMeme)
      : TImplemente(true), FInformation(AInformation), FSoiMeme(ASoiMeme) {}
  bool AspectInformation() override { return FInformation; }
  bool AfficherSoiMeme() override {
    ++Affichages;
    return FSoiMeme;
  }
  int32_t Affichages = 0;

 private:
  bool FInformation, FSoiMeme;
};

TEST_F(ServiceMessages, UnResultatSeMontreParLeService) {
  Repondre([](TKVCustomBoiteDeDialogue*) { return KVBFermer; });
  TRef<IErreur> LErreur = NouveauRef<TErreur>(true, u"Connexion refusée"_s);
  EXPECT_EQ(AfficherResultat(LErreur.Get(), u"Envoi"_s), 1);
  EXPECT_EQ(FBoitesCreees, 1);
  const int32_t LAvant = FBoitesCreees;
  auto LSoiMeme = NouveauRef<TResultatAffiche>(true, true);
  EXPECT_EQ(AfficherResultat(LSoiMeme.Get(), u""_s, true), 1);
  EXPECT_EQ(LSoiMeme->Affichages, 1);
  EXPECT_EQ(FBoitesCreees, LAvant) << "it showed itself";
  // Not asked to show itself: the box, with the information look.
  EXPECT_EQ(AfficherResultat(LSoiMeme.Get(), u""_s, false), 1);
  // Still 1: with false as the last argument AfficherSoiMeme is not even called.
  EXPECT_EQ(LSoiMeme->Affichages, 1);
  EXPECT_EQ(FBoitesCreees, LAvant + 1);
}

TEST_F(ServiceMessages, LesMessagesDAideViennentDesRessources) {
  AjouterRessource(
      u"AIDE_ECRAN_ESSAI", u"RT_HTML",
      TBytes{std::begin(u8"{\"titre\": \"Aide de l'écran\"}"), std::end(u8"{\"titre\": \"Aide de l'écran\"}") - 1});
  // Invalid JSON: its title reads as empty, the same as for a resource that does not exist.
  AjouterRessource(u"AIDE_ILLISIBLE", u"RT_HTML", TBytes{'{', 'x'});
  auto LAide = GetExtension<IMonsieurFiche>();
  EXPECT_EQ(LAide->TitreFiche(u"AIDE_ECRAN_ESSAI"), u"Aide de l'écran");
  EXPECT_EQ(LAide->Titre(u"AIDE_ILLISIBLE"), u"");
  EXPECT_EQ(LAide->Titre(u"AIDE_ABSENTE"), u"");
  // Until the translation editor makes their dialogs, help messages answer 0.
  EXPECT_EQ(LAide->AfficherFiche(u"AIDE_ECRAN_ESSAI"), 0);
  EXPECT_EQ(LAide->Afficher(u""), 0);
  // With a maker of dialogs: its dialog shows and answers its button.
  const TCrochetTemporaire LFabrique(
      DefinirFabriqueDialogueAide,
      [](StringView, TComponent* AOwner) -> TKVCustomBoiteDeDialogue* {
        auto* C = Creer<TWinControl>(nullptr);
        C->SetBounds(0, 0, 200, 50);
        auto* B = Creer<TKVMrFiche>(AOwner, u"Aide", C);
        DansLaBoucle([P = QPointer<TKVMrFiche>(B)] {
          if (P) P->Bouton(KVBFermer)->BoutonQt()->click();
        });
        return B;
      },
      nullptr);

  EXPECT_EQ(LAide->AfficherFiche(u"AIDE_ECRAN_ESSAI"), 1);
  // An exception while the dialog is being made does not reach the caller; the help message
  // answers 0, as when there is no maker.
  DefinirFabriqueDialogueAide([](StringView, TComponent*) -> TKVCustomBoiteDeDialogue* { throw Exception(u"JSON"_s); });
  EXPECT_EQ(LAide->AfficherFiche(u"AIDE_ECRAN_ESSAI"), 0);
  LAide = nullptr;
  // The help button of a title panel takes the message's title as its hint.
  auto* LPanel = Dans<TKVPanelTitre>();
  LPanel->SetIdentifiantAide(u"AIDE_ECRAN_ESSAI");
  // Giving the panel a help identifier is what must make this button exist; ASSERT stops the test
  // before the null pointer is used.
  ASSERT_NE(LPanel->BoutonStandard(5), nullptr);
  EXPECT_EQ(LPanel->BoutonStandard(5)->GetHint(), u"Aide de l'écran");
}

// The number is stored as decimal text. 4294967295 is the largest 32-bit value and is kept; one
// more, or a word, reads as 0 but still counts as present.
TEST(OptionsMrFiche, LeNombreDUneVariableDeGenre18) {
  const struct {
    const char* Json;
    bool Present;
    uint32_t Valeur;
  } LCas[] = {
      {R"({"o": {"_T": 18, "V": "4294967295"}})", true, 4294967295u},
      {R"({"o": {"_T": 18, "V": "4294967296"}})", true, 0},
      {R"({"o": {"_T": 18, "V": "douze"}})", true, 0},
      {R"({"p": 1})", false, 0},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Json);
    const auto LObjet = TJSONUtilitaire::Parse(Utf8VersChaine(C.Json));
    // Starts at 99 to show that the output is written in every case, even set to 0 when the name
    // is absent.
    uint32_t LOptions = 99;
    EXPECT_EQ(LireOptionsMrFiche(LObjet.get(), u"o", LOptions), C.Present);
    EXPECT_EQ(LOptions, C.Valeur);
  }
}

}  // namespace
