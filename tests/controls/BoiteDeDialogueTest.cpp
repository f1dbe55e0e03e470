// The dialog box and its button set: each value's caption and result when its
// button closes a modal box (driven by queued clicks), Escape by the buttons
// shown, the bar's layout and tab order, the KVBInfo button that leaves the box
// open, the sizing around a control or without one, and the box found from a
// control inside it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "OutilsTestControles.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/ControlesStandard.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"

namespace {

class BoitesDeDialogue : public TestControles {
 protected:
  // Answers with the same 1024 by 768 work area for every point, so that box sizes and positions
  // do not depend on the screen running the tests.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
};

// Builds a box titled "Titre" around the given control, or around a plain 200 by 60 one. The null
// default therefore never reaches the box; the test of a box without a control has to call the
// constructor itself. The caller deletes the box.
TKVBoiteDeDialogueGenerale* NouvelleBoite(TKVBDBoutons ABoutons, TControl* AControle = nullptr) {
  if (AControle == nullptr) {
    AControle = Creer<TWinControl>(nullptr);
    AControle->SetBounds(0, 0, 200, 60);
  }
  return Creer<TKVBoiteDeDialogueGenerale>(nullptr, ABoutons, u"Titre", AControle);
}

// Checks each value twice: through the free functions that give its caption and result, then on a
// real modal box closed by a click on that button.
TEST_F(BoitesDeDialogue, ChaqueBoutonSaLegendeEtSonResultat) {
  // Several values share a result: six of the rows besides KVBOK give mrOk. The result alone
  // cannot tell which button was used, so BoutonClique is checked as well. KVBCreer and
  // KVBInterrompre give mrNone and still close the box.
  const struct {
    TKVBDBouton Bouton;
    const char16_t* Legende;
    TModalResult Resultat;
  } LCas[] = {
      {KVBYes, u"&Oui", mrYes},
      {KVBYesToAll, u"Oui pour tous", 14},
      {KVBNo, u"&Non", mrNo},
      {KVBNoToAll, u"Non pour tous", 13},
      {KVBCancel, u"&Annuler", mrCancel},
      {KVBOK, u"&Valider", mrOk},
      {KVBRetry, u"&Réessayer", mrRetry},
      {KVBVoirDonnees, u"Voir les données concernées", mrOk},
      {KVBExtraireDonnees, u"Extraire les données concernées", mrOk},
      {KVBFermer, u"&Fermer", mrOk},
      {KVBCreer, u"&Créer", mrNone},
      {KVBInterrompre, u"&Interrompre", mrNone},
      {KVBExporter, u"&Exporter", mrOk},
      {KVBRappErr, u"&Envoyer le rapport", mrOk},
      {KVBSuppression, u"&Confirmer la suppression", mrYes},
  };
  // These two stay out of the table because neither closes a box: KVBAucun has no button, and
  // KVBInfo leaves the box open.
  EXPECT_EQ(ModalResultDe(KVBAucun), mrNone);
  EXPECT_EQ(ModalResultDe(KVBInfo), mrNone);
  EXPECT_EQ(CaptionBoutonDialogue(KVBAucun), u"");
  EXPECT_EQ(CaptionBoutonDialogue(KVBInfo), u"");
  for (const auto& C : LCas) {
    SCOPED_TRACE(static_cast<int>(C.Bouton));
    EXPECT_EQ(CaptionBoutonDialogue(C.Bouton), C.Legende);
    EXPECT_EQ(ModalResultDe(C.Bouton), C.Resultat);
    // Shown with a neighbour, so that the box must tell which one closed it.
    auto* B = NouvelleBoite(TKVBDBoutons{C.Bouton, KVBCancel});
    TKVButton* LBouton = B->Bouton(C.Bouton);
    ASSERT_NE(LBouton, nullptr);
    EXPECT_EQ(LBouton->GetCaption(), C.Legende);
    TComponent* LEmetteur = nullptr;
    int32_t LClics = 0;
    // The handler refers to variables of this iteration, which is sound because the box is deleted
    // before the iteration ends. The sender it receives must be the button itself, not the box.
    B->SetOnClicBouton(C.Bouton, [&](TComponent* S) {
      LEmetteur = S;
      ++LClics;
      EXPECT_TRUE(B->isVisible()) << "the handler runs before the box closes";
    });
    // The click has to be queued before ShowModal, which returns only once the box is closed; a
    // click placed after that call would never be reached.
    DansLaBoucle([LBouton] { LBouton->BoutonQt()->click(); });
    EXPECT_EQ(B->ShowModal(), C.Resultat);
    EXPECT_EQ(B->BoutonClique(), C.Bouton);
    EXPECT_EQ(LClics, 1);
    EXPECT_EQ(LEmetteur, LBouton);
    EXPECT_FALSE(B->isVisible());
    // Closing only hides the box, so it can still be questioned above and has to be deleted here.
    delete B;
  }
}

TEST_F(BoitesDeDialogue, EchapSelonLesBoutonsMontres) {
  // Escape picks KVBCancel when it is shown, else KVBNoToAll, else KVBNo. With Yes, No, NoToAll
  // and Cancel it is Cancel; without Cancel, NoToAll wins over No. When none of the three is
  // there, KVBFermer is reported although no such button is shown.
  const struct {
    TKVBDBoutons Boutons;
    TKVBDBouton Clique;
    TModalResult Resultat;
  } LCas[] = {
      {{KVBYes, KVBNo}, KVBNo, mrNo},
      {{KVBYes, KVBNo, KVBCancel}, KVBCancel, mrCancel},
      {{KVBYes, KVBYesToAll, KVBNo, KVBNoToAll}, KVBNoToAll, 13},
      {{KVBYes, KVBNo, KVBNoToAll, KVBCancel}, KVBCancel, mrCancel},
      // "&Valider" alone: closed as Fermer, whose result is OK's.
      {{KVBOK}, KVBFermer, mrOk},
      {{KVBCreer, KVBInterrompre}, KVBFermer, mrOk},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(static_cast<int>(C.Clique));
    auto* B = NouvelleBoite(C.Boutons);
    // Pressed on a button: the button leaves Escape to the box.
    TKVButton* LPremier = nullptr;
    // Keeps the first button found in the order of the set; the later ones are passed over.
    for (TKVBDBouton V : C.Boutons)
      if (LPremier == nullptr) LPremier = B->Bouton(V);
    ASSERT_NE(LPremier, nullptr);
    DansLaBoucle([LPremier] {
      Touche(LPremier->BoutonQt(), Qt::Key_Escape);
      // The release completes the keystroke begun by the press. sendEvent delivers at once and
      // does not take ownership, so the event can live on the stack.
      QKeyEvent E(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(LPremier->BoutonQt(), &E);
    });
    EXPECT_EQ(B->ShowModal(), C.Resultat);
    EXPECT_EQ(B->BoutonClique(), C.Clique);
    delete B;
  }
}

// The set is given out of order and with KVBAucun, to show that the bar follows the enumeration
// and not the order of the list.
TEST_F(BoitesDeDialogue, LaBarreAligneLesBoutonsADroiteDansLOrdreDeLEnumeration) {
  auto* B = NouvelleBoite(TKVBDBoutons{KVBNo, KVBYes, KVBCancel, KVBAucun});
  B->Show();
  TKVSkinPanel* LBarre = B->BarreBoutons();
  ASSERT_TRUE(LBarre->GetVisible());
  EXPECT_EQ(B->GetBoutons(), (TKVBDBoutons{KVBYes, KVBNo, KVBCancel})) << "KVBAucun is never kept";
  EXPECT_EQ(B->Bouton(KVBAucun), nullptr);
  EXPECT_EQ(B->Bouton(KVBOK), nullptr);
  EXPECT_EQ(LBarre->GetHeight(), 32);
  EXPECT_EQ(LBarre->GetAlign(), alBottom);
  // The bar fills the client width less the border on both sides.
  EXPECT_EQ(LBarre->GetWidth(), B->GetClientWidth() - 2 * B->GetBorderWidth());
  TKVButton* LOui = B->Bouton(KVBYes);
  TKVButton* LNon = B->Bouton(KVBNo);
  TKVButton* LAnnuler = B->Bouton(KVBCancel);
  // Positions are checked from the right edge, with 6 pixels after each button. For example, in a
  // bar 300 wide with a Cancel 75 wide, Cancel starts at 300 - 6 - 75 = 219 and No ends at 213.
  EXPECT_EQ(LAnnuler->GetLeft() + LAnnuler->GetWidth(), LBarre->GetWidth() - 6);
  EXPECT_EQ(LNon->GetLeft() + LNon->GetWidth(), LAnnuler->GetLeft() - 6);
  EXPECT_EQ(LOui->GetLeft() + LOui->GetWidth(), LNon->GetLeft() - 6);
  // Centred with integer division: a button 25 high would sit at (32 - 25) / 2 = 3.
  for (TKVButton* L : {LOui, LNon, LAnnuler}) EXPECT_EQ(L->GetTop(), (32 - L->GetHeight()) / 2);
  // Tab goes from left to right: the buttons met along the focus chain from "&Oui".
  std::vector<QWidget*> LOrdre;
  QWidget* W = LOui->BoutonQt();
  // Qt's focus chain is circular and passes through other widgets too. Those are skipped, a button
  // already met is not recorded again, and the limit of 100 steps ends the loop if one of the two
  // is never met.
  for (int i = 0; i < 100 && LOrdre.size() < 2; ++i) {
    W = W->nextInFocusChain();
    if ((W == LNon->BoutonQt() || W == LAnnuler->BoutonQt()) && std::ranges::find(LOrdre, W) == LOrdre.end())
      LOrdre.push_back(W);
  }
  EXPECT_EQ(LOrdre, (std::vector<QWidget*>{LNon->BoutonQt(), LAnnuler->BoutonQt()}));
  // The minimal width: the buttons' widths plus 15 each without skin data, the box's margins.
  EXPECT_EQ(B->GetMinWidth(), 1 + LOui->GetWidth() + LNon->GetWidth() + LAnnuler->GetWidth() + 3 * 15 +
                                  B->GetMargins().Left + B->GetMargins().Right);
  EXPECT_TRUE(B->DonnerFocusBouton(KVBNo));
  // Rebuilt with another set: the old buttons go, an empty set hides the bar.
  B->SetBoutons(TKVBDBoutons{KVBOK});
  // SetBoutons replaces the buttons, so LOui, LNon and LAnnuler must not be used from here on;
  // buttons are asked for again by value. The bar itself survives, which is why LBarre is still
  // used below.
  EXPECT_EQ(B->Bouton(KVBYes), nullptr);
  ASSERT_NE(B->Bouton(KVBOK), nullptr);
  EXPECT_EQ(B->Bouton(KVBOK)->GetCaption(), u"&Valider");
  B->SetBoutons(TKVBDBoutons{});
  EXPECT_FALSE(LBarre->GetVisible());
  // With an empty set the whole minimum goes, including the margins and the extra 1 counted above.
  EXPECT_EQ(B->GetMinWidth(), 0);
  EXPECT_FALSE(B->DonnerFocusBouton(KVBOK)) << "a hidden bar takes no focus";
  delete B;
}

TEST_F(BoitesDeDialogue, LeBoutonInfoLaisseLaBoiteOuverte) {
  auto* B = NouvelleBoite(TKVBDBoutons{KVBInfo, KVBOK});
  TKVButton* LInfo = B->Bouton(KVBInfo);
  ASSERT_NE(LInfo, nullptr);
  EXPECT_EQ(LInfo->GetCaption(), u"");
  int32_t LClics = 0;
  B->SetOnClicBouton(KVBInfo, [&](TComponent*) { ++LClics; });
  // This handler fails the test if it is ever called; registering it must simply have no effect.
  B->SetOnClicBouton(KVBAucun, [&](TComponent*) { ADD_FAILURE() << "KVBAucun takes no handler"; });
  bool LOuverte = false;
  // Both clicks are in one queued call, so the state can be read between them. The click on KVBOK
  // is needed to end the test: after KVBInfo alone, ShowModal would go on waiting.
  DansLaBoucle([&] {
    LInfo->BoutonQt()->click();
    LOuverte = B->isVisible() && B->EstModale();
    // KVBInfo is not recorded as the closing button, so the value still says that none was
    // clicked.
    EXPECT_EQ(B->BoutonClique(), KVBAucun);
    B->Bouton(KVBOK)->BoutonQt()->click();
  });
  EXPECT_EQ(B->ShowModal(), mrOk);
  EXPECT_TRUE(LOuverte);
  EXPECT_EQ(LClics, 1);
  EXPECT_EQ(B->BoutonClique(), KVBOK);
  delete B;
}

TEST_F(BoitesDeDialogue, TailleAutourDuControleOuSansControle) {
  // No control, at 96 DPI: 300 + twice the border wide, 100 + the bar high.
  auto* LVide = Creer<TKVBoiteDeDialogueGenerale>(nullptr, TKVBDBoutons{KVBOK}, u"", nullptr);
  EXPECT_EQ(LVide->GetClientWidth(), 300 + 2 * LVide->GetBorderWidth());
  // The content, the bar and 4 more pixels: 100 + 32 + 4 = 136. The box without a bar below is
  // exactly 100 high, so the 4 belong to the bar.
  EXPECT_EQ(LVide->GetClientHeight(), 100 + 32 + 4);
  EXPECT_EQ(LVide->TailleControle(), (TSize{0, 0}));
  delete LVide;
  auto* LVideSansBarre = Creer<TKVBoiteDeDialogueGenerale>(nullptr, TKVBDBoutons{}, u"", nullptr);
  EXPECT_FALSE(LVideSansBarre->BarreBoutons()->GetVisible());
  EXPECT_EQ(LVideSansBarre->GetClientHeight(), 100);
  delete LVideSansBarre;

  // A control held to 200 pixels high though its content is 500.
  auto* LControle = Creer<TWinControl>(nullptr);
  LControle->SetBounds(0, 0, 400, 500);
  // The limit cuts the height from 500 to 200, and the box must be sized on that real height, not
  // on the one asked for.
  LControle->setMaximumHeight(200);
  auto* B = NouvelleBoite(TKVBDBoutons{KVBOK}, LControle);
  EXPECT_EQ(LControle->GetParent(), B);
  EXPECT_EQ(LControle->GetAlign(), alNone);
  EXPECT_EQ(LControle->GetMargins(), (TMargins{5, 10, 5, 5}));
  EXPECT_EQ(LControle->GetHeight(), 200);
  EXPECT_EQ(LControle->GetWidth(), 400);
  EXPECT_EQ(LControle->GetLeft(), 5);
  const int32_t b = B->GetBorderWidth();
  EXPECT_EQ(LControle->GetTop(), b + 10);
  EXPECT_EQ(B->GetClientWidth(), 2 * b + 400 + 5 + 5);
  // With a border of 0 this would be 200 + 10 + 5 + 32 + 4 = 251 high, and the width above 400 + 5
  // + 5 = 410. The top margin is 10, the other three are 5.
  EXPECT_EQ(B->GetClientHeight(), 2 * b + 200 + 10 + 5 + 32 + 4);
  EXPECT_TRUE(B->LargeurAutomatique());
  // A fixed size is kept as given.
  B->DefinirTailleControle(150, 40);
  // Giving a size turns the automatic width off, and the control's earlier 400 by 200 no longer
  // counts.
  EXPECT_FALSE(B->LargeurAutomatique());
  EXPECT_EQ(B->TailleControle(), (TSize{150, 40}));
  EXPECT_EQ(LControle->GetWidth(), 150);
  EXPECT_EQ(B->GetClientWidth(), 2 * b + 150 + 10);
  B->AjusterTaille(true);
  // The adjustment starts from the fixed 150 by 40 and does not go back to the earlier 400 by 200.
  EXPECT_EQ(B->TailleControle(), (TSize{450, 80}));
  EXPECT_EQ(B->Espacement(), 3);
  delete B;

  // A narrow control widens to the caption plus the room of the title bar's buttons.
  auto* LEtroit = Creer<TWinControl>(nullptr);
  LEtroit->SetBounds(0, 0, 20, 30);
  auto* LLarge = NouvelleBoite(TKVBDBoutons{KVBOK}, LEtroit);
  // Only a lower bound, since the width of a caption depends on the font. It is far above the
  // control's own 20, so the widening is certain.
  EXPECT_GT(LLarge->TailleControle().cx, 160);
  EXPECT_EQ(LLarge->GetClientWidth(), 2 * LLarge->GetBorderWidth() + LLarge->TailleControle().cx + 10);
  EXPECT_EQ(LEtroit->GetHeight(), 30);
  delete LLarge;
}

TEST_F(BoitesDeDialogue, EspacementALEchelleEtCadreSansBordure) {
  auto* B = NouvelleBoite(TKVBDBoutons{KVBOK});
  EXPECT_EQ(B->Espacement(), 3);
  // The spacing is multiplied by the first argument and divided by the second: 3 * 192 / 96 = 6,
  // and then 6 * 96 / 192 = 3 on the way back, with nothing lost.
  B->ChangeScale(192, 96);
  EXPECT_EQ(B->Espacement(), 6);
  B->ChangeScale(96, 192);
  EXPECT_EQ(B->Espacement(), 3);
  // Without a border the general box draws a frame in the skin frame colour.
  B->SetSansBordure(true);
  B->Show();
  // The corner and the last column carry the frame colour, while the pixel at (2, 2) already has
  // the background colour: the frame is at most 2 pixels thick.
  EXPECT_EQ(PixelPeint(B, 0, 0), CouleurCadreSkin());
  EXPECT_EQ(PixelPeint(B, B->GetWidth() - 1, B->GetHeight() / 2), CouleurCadreSkin());
  EXPECT_EQ(PixelPeint(B, 2, 2), CouleurFondSkin());
  delete B;
}

TEST_F(BoitesDeDialogue, LaBoiteQuiContientUnControle) {
  auto* LCadre = Creer<TWinControl>(nullptr);
  LCadre->SetBounds(0, 0, 200, 100);
  // Placed one level deeper than the control handed to the box, so that the search has to go
  // beyond the direct parent.
  auto* LInterieur = Creer<TWinControl>(LCadre);
  LInterieur->SetParent(LCadre);
  auto* B = NouvelleBoite(TKVBDBoutons{KVBOK}, LCadre);
  EXPECT_EQ(TKVCustomBoiteDeDialogue::BoiteDeDialogueDe(LInterieur), B);
  EXPECT_EQ(TKVCustomBoiteDeDialogue::BoiteDeDialogueDe(LCadre), B);
  // The fixture's window is in no dialog box, and a null control is accepted; both give null.
  EXPECT_EQ(TKVCustomBoiteDeDialogue::BoiteDeDialogueDe(FFenetre), nullptr);
  EXPECT_EQ(TKVCustomBoiteDeDialogue::BoiteDeDialogueDe(nullptr), nullptr);
  delete B;
}

TEST_F(BoitesDeDialogue, UneBoiteLibereePendantSonAttenteNeRepondRien) {
  auto* B = NouvelleBoite(TKVBDBoutons{KVBOK});
  // A QPointer becomes null when its object is destroyed, so it can be tested after the box is
  // gone, where B itself could not be used.
  QPointer<TKVBoiteDeDialogueGenerale> LSuivi(B);
  DansLaBoucle([B] { B->Release(); });
  EXPECT_EQ(B->ShowModal(), mrNone);
  // Runs the pending deferred deletions now, as no event loop is running any more to do it. The
  // box is destroyed here, so there must be no delete at the end of this test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LSuivi.isNull());
}

}  // namespace
