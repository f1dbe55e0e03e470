// The message boxes and the queue of pending messages: each kind's title,
// colour, buttons and default focus; information boxes shown one after the
// other from the idle service (first in, first out), a confirmation shown at
// once while informations wait, a box that waits its turn behind another, and
// a box sent through the queue on request. Modal boxes are driven by clicks
// queued in the event loop.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <functional>
#include <utility>
#include <vector>

#include "OutilsTestControles.h"
#include "base/ServicesApplication.h"
#include "controls/ControlesStandard.h"
#include "controls/Messages.h"
#include "controls/PanelTitre.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/PontQt.h"

namespace {

class MessagesEnAttente : public TestControles {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TSingletonPileMessagesEnAttente::GetPile().NonVide());
    TestControles::TearDown();
  }
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
};

TWinControl* Corps() {
  auto* C = Creer<TWinControl>(nullptr);
  C->SetBounds(0, 0, 220, 50);
  return C;
}

// The message box shown modally now, nil when none.
TKVCustomMessage* BoiteModale() { return dynamic_cast<TKVCustomMessage*>(QApplication::activeModalWidget()); }

// Each time a message box is modal on screen, records it and clicks the
// button AChoisir picks; KVBAucun leaves it for a later tick.
class TRepondeur {
 public:
  explicit TRepondeur(std::function<TKVBDBouton(TKVCustomMessage*)> AChoisir) : FChoisir(std::move(AChoisir)) {
    FMinuterie.setInterval(1);
    QObject::connect(&FMinuterie, &QTimer::timeout, [this] { Repondre(); });
    FMinuterie.start();
  }
  std::vector<QPointer<TKVCustomMessage>> Vues;
  std::function<void(TKVCustomMessage*)> AvantClic;

 private:
  void Repondre() {
    TKVCustomMessage* B = BoiteModale();
    if (B == nullptr || B->GetModalResult() != mrNone || (!Vues.empty() && Vues.back() == B)) return;
    if (FChoisir(B) == KVBAucun) return;
    Vues.emplace_back(B);
    if (AvantClic) AvantClic(B);
    if (TKVButton* LBouton = B->Bouton(FChoisir(B)); LBouton != nullptr) LBouton->BoutonQt()->click();
  }
  std::function<TKVBDBouton(TKVCustomMessage*)> FChoisir;
  QTimer FMinuterie;
};

TEST_F(MessagesEnAttente, ChaqueGenreSonTitreSaCouleurEtSesBoutons) {
  const String LApplication = TitreApplicationMessages();
  EXPECT_FALSE(LApplication.empty());
  const struct {
    const char* Nom;
    std::function<TKVCustomMessage*()> Creer;
    String Titre;
    TColor Couleur;
    TKVBDBoutons Boutons;
    bool Empilable;
    TypeCodeChar Glyphe;
  } LCas[] = {
      {"information", [] { return Creer<TKVInformation>(nullptr, Corps()); }, u"Information - " + LApplication,
       RGB(27, 148, 101), TKVBDBoutons{KVBFermer}, true, 61530},
      {"confirmation",
       [] {
         return Creer<TKVConfirmation>(nullptr, TKVBDBoutons{KVBYes, KVBNo}, Corps());
       },
       u"Confirmation - " + LApplication, RGB(229, 85, 85), TKVBDBoutons{KVBYes, KVBNo}, false, 61546},
      {"aide", [] { return Creer<TKVMrFiche>(nullptr, u"Aide sur l'écran", Corps()); }, u"Aide sur l'écran",
       RGB(243, 143, 25), TKVBDBoutons{KVBFermer}, false, 61529},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Nom);
    TKVCustomMessage* B = C.Creer();
    EXPECT_EQ(B->PanelTitre()->GetCaption(), C.Titre);
    EXPECT_EQ(B->CouleurTitre(), C.Couleur);
    EXPECT_EQ(B->GetBoutons(), C.Boutons);
    // The captions mark their accelerator for Qt ("&Fermer": Alt+F).
    for (TKVBDBouton V : C.Boutons)
      EXPECT_EQ(B->Bouton(V)->BoutonQt()->text(), ChaineVersQString(CaptionBoutonDialogue(V)));
    EXPECT_EQ(B->Empilable(), C.Empilable);
    EXPECT_TRUE(InterfaceDe<IGestionEmpilable>(B));
    ASSERT_NE(B->PanelTitre()->ImageGlyphe(), nullptr);
    EXPECT_EQ(B->PanelTitre()->ImageGlyphe()->GetInfoChar().GetCodeChar(), C.Glyphe);
    EXPECT_TRUE(B->GetSansBordure());
    EXPECT_EQ(B->GetBorderWidth(), 3);
    // The title bar heads the box; the control stands below it.
    EXPECT_EQ(B->PanelTitre()->GetHeight(), 26);
    EXPECT_GE(B->Controle()->GetTop(), 26);
    // Shown: the thin frame takes the title's colour.
    B->Show();
    EXPECT_EQ(PixelPeint(B, 1, B->GetHeight() / 2), C.Couleur);
    EXPECT_EQ(PixelPeint(B, B->GetWidth() - 2, B->GetHeight() - 2), C.Couleur);
    delete B;
  }
}

TEST_F(MessagesEnAttente, LeBoutonParDefautALeFocus) {
  const struct {
    TKVBDBoutons Boutons;
    TKVBDBouton Focus;
  } LCas[] = {{{KVBFermer}, KVBFermer}, {{KVBYes, KVBNo}, KVBYes}, {{KVBYes, KVBNo, KVBCancel}, KVBYes}};
  for (const auto& C : LCas) {
    auto* B = Creer<TKVConfirmation>(nullptr, C.Boutons, Corps());
    QWidget* LFocus = nullptr;
    TRepondeur R([&](TKVCustomMessage* M) {
      LFocus = M->focusWidget();
      return M->GetBoutons().Contains(KVBNo) ? KVBNo : KVBFermer;
    });
    B->Afficher(true);
    EXPECT_EQ(LFocus, B->Bouton(C.Focus)->BoutonQt());
    delete B;
  }
}

TEST_F(MessagesEnAttente, DeuxInformationsSansAttenteSeSuiventDepuisLeServiceInactif) {
  auto* LPremiere = Creer<TKVInformation>(nullptr, Corps());
  auto* LSeconde = Creer<TKVInformation>(nullptr, Corps());
  QPointer<TKVInformation> P1(LPremiere), P2(LSeconde);
  EXPECT_EQ(LPremiere->Afficher(false), mrNone);
  EXPECT_EQ(LSeconde->Afficher(false), mrNone);
  EXPECT_FALSE(LPremiere->isVisible());
  EXPECT_FALSE(LSeconde->isVisible());
  TPileMessagesEnAttente& LPile = TSingletonPileMessagesEnAttente::GetPile();
  EXPECT_EQ(LPile.NombreEnAttente(), 2u);
  // While the first is on screen, the idle service shows nothing more.
  bool LSecondeCachee = false;
  TRepondeur R([](TKVCustomMessage*) { return KVBFermer; });
  R.AvantClic = [&](TKVCustomMessage* B) {
    if (B != P1) return;
    TServicesApplication::Invoquer(dsiIdle);
    LSecondeCachee = P2 && !P2->isVisible();
  };
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  ASSERT_EQ(R.Vues.size(), 2u);
  EXPECT_EQ(R.Vues[0], P1);
  EXPECT_EQ(R.Vues[1], P2);
  EXPECT_TRUE(LSecondeCachee);
  // Left to themselves, they go once closed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(P1.isNull());
  EXPECT_TRUE(P2.isNull());
}

TEST_F(MessagesEnAttente, UneConfirmationPasseAvantLesInformationsEnAttente) {
  auto* LInfo = Creer<TKVInformation>(nullptr, Corps());
  QPointer<TKVInformation> PInfo(LInfo);
  LInfo->Afficher(false);
  auto* LQuestion = Creer<TKVConfirmation>(nullptr, TKVBDBoutons{KVBYes, KVBNo}, Corps());
  TRepondeur R([](TKVCustomMessage* B) { return B->GetBoutons().Contains(KVBNo) ? KVBNo : KVBFermer; });
  EXPECT_EQ(LQuestion->Afficher(true), mrNo);
  // The question first, then the information that waited.
  ASSERT_EQ(R.Vues.size(), 2u);
  EXPECT_EQ(R.Vues[0], LQuestion);
  EXPECT_EQ(R.Vues[1], PInfo);
  delete LQuestion;
}

TEST_F(MessagesEnAttente, UneInformationAttendueAttendQueLaBoiteVisibleSeFerme) {
  auto* LQuestion = Creer<TKVConfirmation>(nullptr, TKVBDBoutons{KVBYes, KVBNo}, Corps());
  auto* LAvant = Creer<TKVInformation>(nullptr, Corps());
  auto* LAttendue = Creer<TKVInformation>(nullptr, Corps());
  QPointer<TKVInformation> PAvant(LAvant);
  TModalResult LResultatAttendue = -1;
  bool LAttenteProgrammee = false;
  bool LAttenteCommencee = false;
  bool LQuestionVisiblePendantLAttente = false;
  // While the question is on screen, an information waits its turn behind an
  // older one; the question is answered from the loop that wait runs.
  TRepondeur R([&](TKVCustomMessage* B) {
    if (B != LQuestion) return KVBFermer;
    if (LAttenteCommencee) {
      LQuestionVisiblePendantLAttente = LQuestion->isVisible();
      return KVBYes;
    }
    if (!std::exchange(LAttenteProgrammee, true))
      QTimer::singleShot(0, [&] {
        LAttenteCommencee = true;
        LAvant->Afficher(false);
        LResultatAttendue = LAttendue->Afficher(true);
      });
    return KVBAucun;
  });
  EXPECT_EQ(LQuestion->Afficher(true), mrYes);
  EXPECT_TRUE(LQuestionVisiblePendantLAttente);
  EXPECT_EQ(LResultatAttendue, mrOk);
  ASSERT_EQ(R.Vues.size(), 3u);
  EXPECT_EQ(R.Vues[0], LQuestion);
  EXPECT_EQ(R.Vues[1], PAvant) << "the older information first";
  EXPECT_EQ(R.Vues[2], LAttendue);
  delete LAttendue;
  delete LQuestion;
}

TEST_F(MessagesEnAttente, UneConfirmationEmpilableAttendDansLaFile) {
  auto* LQuestion = Creer<TKVConfirmation>(nullptr, TKVBDBoutons{KVBYes, KVBNo}, Corps());
  QPointer<TKVConfirmation> P(LQuestion);
  InterfaceDe<IGestionEmpilable>(LQuestion)->SetEmpilable(true);
  EXPECT_EQ(LQuestion->Afficher(false), mrNone);
  EXPECT_FALSE(LQuestion->isVisible());
  TRepondeur R([](TKVCustomMessage*) { return KVBYes; });
  TServicesApplication::Invoquer(dsiIdle);
  ASSERT_EQ(R.Vues.size(), 1u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(P.isNull());
}

}  // namespace
