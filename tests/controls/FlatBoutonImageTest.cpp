// The flat image button: toggle groups and AllowAllUp as a table of clicks and
// the down flags they leave, auto-repeat under control timers that move only
// when told, commands (a running command draws the button down, swallows the
// click and hides the hint), hints per state, the six-state PNG strip, the
// keyboard and the automatic size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BullesCommunesEssai.h"
#include "OutilsTestControles.h"
#include "controls/FlatBoutonImage.h"
#include "drawing/Bulle.h"

namespace {

class FlatBouton : public TestControles {
 protected:
  TKVFlatBoutonImage* Bouton(TWinControl* AParent, int32_t X, int32_t AGroupe) {
    auto* B = Dans<TKVFlatBoutonImage>(AParent, X, 10);
    B->SetCaractereGlyphe(0xF015, clBlack);
    B->SetGroupIndex(AGroupe);
    return B;
  }
  // Hints show in our hint window, as in the application.
  TBullesCommunesEssai FGestionnaireBulles;
};

// One row: buttons 0..2 in group 1 of the window, button 3 without group,
// button 4 in group 1 of another panel; the actions, then the down flags.
struct TypeCasGroupe {
  const char* Nom;
  bool AllowAllUp;
  std::string Actions;   // "c2": click button 2; "e1"/"r1": Enfoncer(true/false) on button 1
  std::string Enfonces;  // one '1' or '0' per button 0..4
};

const TypeCasGroupe CCasGroupes[] = {
    {"UnClicEnfonce", false, "c0", "10000"},
    {"DeuxiemeClicResteEnfonce", false, "c0c0", "10000"},
    {"DeuxiemeClicReleveAvecAllowAllUp", true, "c0c0", "00000"},
    {"UnAutreDuGroupeReleveLePremier", false, "c0c1", "01000"},
    {"UnAutreDuGroupeAvecAllowAllUp", true, "c0c2", "00100"},
    {"SansGroupeUnClicLaisseRelache", false, "c3", "00000"},
    {"SansGroupeEnfoncerNeFaitRien", false, "e3", "00000"},
    {"EnfoncerReleveLAutreDuGroupe", false, "c0e2", "00100"},
    {"EnfoncerFauxRelache", false, "c1r1", "00000"},
    {"AutreParentMemeGroupeIndependant", false, "c0c4", "10001"},
    {"ClicHorsGroupeNeReleveRien", false, "c1c3", "01000"},
};

TEST_F(FlatBouton, GroupesEtAllowAllUp) {
  for (const TypeCasGroupe& LCas : CCasGroupes) {
    SCOPED_TRACE(LCas.Nom);
    auto* LAutre = Dans<TWinControl>(0, 100);
    LAutre->SetBounds(0, 100, 200, 50);
    std::vector<TKVFlatBoutonImage*> B = {Bouton(FFenetre, 10, 1), Bouton(FFenetre, 40, 1), Bouton(FFenetre, 70, 1),
                                          Bouton(FFenetre, 100, 0), Bouton(LAutre, 10, 1)};
    for (auto* X : B) X->SetAllowAllUp(LCas.AllowAllUp);
    for (size_t i = 0; i + 1 < LCas.Actions.size(); i += 2) {
      TKVFlatBoutonImage* X = B.at(size_t(LCas.Actions[i + 1] - '0'));
      switch (LCas.Actions[i]) {
        case 'c':
          Cliquer(X, QPoint(5, 5));
          break;
        case 'e':
          X->Enfoncer(true);
          break;
        default:
          X->Enfoncer(false);
      }
    }
    std::string LEnfonces;
    for (auto* X : B) LEnfonces += X->EstEnfonce() ? '1' : '0';
    EXPECT_EQ(LEnfonces, LCas.Enfonces);
    for (auto* X : B) delete X;
    delete LAutre;
  }
}

TEST_F(FlatBouton, AllowAllUpPasseAuGroupeEtEnfoncerSansClic) {
  auto* A = Bouton(FFenetre, 10, 2);
  auto* B = Bouton(FFenetre, 40, 2);
  int LClics = 0;
  A->OnClick = [&](TComponent*) { ++LClics; };
  // A click takes the sender's AllowAllUp into the other buttons of the group.
  B->SetAllowAllUp(true);
  EXPECT_TRUE(A->GetAllowAllUp());
  A->EnfoncerSansClic(true);
  EXPECT_TRUE(A->EstEnfonce());
  EXPECT_EQ(LClics, 0);
  EXPECT_TRUE(static_cast<bool>(A->OnClick));  // given back
  B->Enfoncer(true);
  EXPECT_FALSE(A->EstEnfonce());
}

TEST_F(FlatBouton, EtatsSelonLaSourisEtActivationQuiEfface) {
  auto* B = Bouton(FFenetre, 10, 1);
  EXPECT_EQ(B->Etat(), FBITI_Normal);
  Entrer(B);
  EXPECT_EQ(B->Etat(), FBITI_MouseOn);
  Presser(B, QPoint(5, 5));
  EXPECT_EQ(B->Etat(), FBITI_Click);
  Relacher(B, QPoint(5, 5));
  EXPECT_TRUE(B->EstEnfonce());
  EXPECT_EQ(B->Etat(), FBITI_DownMouseOn);
  Sortir(B);
  EXPECT_EQ(B->Etat(), FBITI_Down);
  Entrer(B);
  Presser(B, QPoint(5, 5));
  ASSERT_TRUE(B->EstPresse());
  // Disabling drops down, pressed and hot.
  B->SetEnabled(false);
  EXPECT_EQ(B->Etat(), FBITI_Disabled);
  B->SetEnabled(true);
  EXPECT_FALSE(B->EstEnfonce());
  EXPECT_FALSE(B->EstPresse());
  EXPECT_FALSE(B->EstSurvole());
  EXPECT_EQ(B->Etat(), FBITI_Normal);
}

TEST_F(FlatBouton, RepetitionA450PuisToutesLes150Ms) {
  auto* B = Bouton(FFenetre, 10, 0);
  B->SetAutoRepeat(true);
  int LClics = 0;
  B->OnClick = [&](TComponent*) { ++LClics; };
  Presser(B, QPoint(5, 5));
  FTemps.Avancer(449);
  EXPECT_EQ(LClics, 0);
  FTemps.Avancer(1);
  EXPECT_EQ(LClics, 1);  // 450 ms
  FTemps.Avancer(149);
  EXPECT_EQ(LClics, 1);
  FTemps.Avancer(1);
  EXPECT_EQ(LClics, 2);  // 600 ms
  FTemps.Avancer(300);
  EXPECT_EQ(LClics, 4);  // 750 and 900 ms
  // Releasing inside stops the repeat and clicks once more.
  Relacher(B, QPoint(5, 5));
  EXPECT_EQ(LClics, 5);
  EXPECT_EQ(FTemps.NombreActives(), 0);
  FTemps.Avancer(1000);
  EXPECT_EQ(LClics, 5);
}

TEST_F(FlatBouton, RepetitionFinitQuandLaSourisSort) {
  auto* B = Bouton(FFenetre, 10, 0);
  B->SetAutoRepeat(true);
  int LClics = 0;
  B->OnClick = [&](TComponent*) { ++LClics; };
  Presser(B, QPoint(5, 5));
  FTemps.Avancer(450);
  EXPECT_EQ(LClics, 1);
  Deplacer(B, QPoint(-20, 5), Qt::LeftButton);
  FTemps.Avancer(150);
  EXPECT_EQ(LClics, 1);
  EXPECT_EQ(FTemps.NombreActives(), 0);  // the repeat has ended
  Relacher(B, QPoint(-20, 5));           // released outside: no click
  EXPECT_EQ(LClics, 1);
  // Without AutoRepeat a held button clicks once, on release.
  B->SetAutoRepeat(false);
  Presser(B, QPoint(5, 5));
  FTemps.Avancer(2000);
  Relacher(B, QPoint(5, 5));
  EXPECT_EQ(LClics, 2);
}

TEST_F(FlatBouton, CommandeEnCoursAvaleLeClicEtMasqueLaBulle) {
  auto* B = Bouton(FFenetre, 10, 0);
  B->SetShowHint(true);
  B->SetHint(u"Imprimer");
  TRef<IActionCmd> LCmd = InterfaceDe<IActionCmd>(B);
  ASSERT_TRUE(LCmd);
  int LClics = 0;
  LCmd->SetCmdOnClick([&](IActionCmd* C) {
    EXPECT_EQ(C, LCmd.Get());
    ++LClics;
  });
  QHelpEvent LAide(QEvent::ToolTip, QPoint(5, 5), B->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(B, &LAide);
  ASSERT_NE(BulleCourante(), nullptr);
  EXPECT_EQ(BulleCourante()->Texte(), u"Imprimer");
  LCmd->DebutExecutionCmd();
  EXPECT_TRUE(BulleCourante() == nullptr || !BulleCourante()->isVisible());
  EXPECT_EQ(B->EtatDessine(), FBITI_Down);
  QCoreApplication::sendEvent(B, &LAide);
  EXPECT_TRUE(BulleCourante() == nullptr || !BulleCourante()->isVisible());
  Cliquer(B, QPoint(5, 5));
  EXPECT_EQ(LClics, 0);  // the click that would interrupt the command
  LCmd->FinExecutionCmd();
  EXPECT_EQ(B->EtatDessine(), B->Etat());
  Cliquer(B, QPoint(5, 5));
  EXPECT_EQ(LClics, 1);
  MasquerBulle();
}

TEST_F(FlatBouton, InterfaceDeCommande) {
  auto* B = Bouton(FFenetre, 30, 0);
  B->SetBounds(30, 40, 24, 20);
  TRef<IActionCmd> LCmd = InterfaceDe<IActionCmd>(B);
  ASSERT_TRUE(LCmd);
  LCmd->SetCmdEnabled(false);
  EXPECT_FALSE(B->GetEnabled());
  LCmd->SetCmdVisible(false);
  EXPECT_FALSE(B->GetVisible());
  LCmd->SetCmdHint(u"Aide");
  EXPECT_EQ(B->GetHint(), u"Aide");
  LCmd->SetCmdShowHint(true);
  EXPECT_TRUE(B->GetShowHint());
  const TRect R = LCmd->GetCmdRectEcran();
  const QPoint O = B->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(R, TRect(O.x(), O.y(), O.x() + 24, O.y() + 20));
  const TPoint LSous = LCmd->GetCmdPointSous();
  EXPECT_EQ(LSous.X, O.x());
  EXPECT_EQ(LSous.Y, O.y() + 20);
  IActionCmd* LDetruit = nullptr;
  LCmd->SetCmdOnDestruction([&](IActionCmd* C) { LDetruit = C; });
  IActionCmd* LAttendu = LCmd.Get();
  LCmd = nullptr;
  delete B;
  EXPECT_EQ(LDetruit, LAttendu);
}

TEST_F(FlatBouton, BulleSelonLEtat) {
  auto* B = Bouton(FFenetre, 10, 1);
  B->SetShowHint(true);
  B->SetHint(u"Général");
  auto Bulle = [&] {
    QHelpEvent E(QEvent::ToolTip, QPoint(5, 5), B->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(B, &E);
    TKVHintCommun* F = BulleCourante();
    return F != nullptr && F->isVisible() ? F->Texte() : String(u"-");
  };
  EXPECT_EQ(Bulle(), u"Général");
  B->HintRelache = u"Afficher les absences";
  B->HintEnfonce = u"Masquer les absences";
  EXPECT_EQ(Bulle(), u"Afficher les absences");
  B->Enfoncer(true);
  EXPECT_EQ(Bulle(), u"Masquer les absences");
  B->HintEnfonce.clear();
  EXPECT_EQ(Bulle(), u"Afficher les absences");
  // OnHint sees the hint record last and may empty it.
  B->OnHint = [](THintInfo& AInfo) {
    EXPECT_EQ(AInfo.CursorPos.X, 5);
    EXPECT_EQ(AInfo.CursorPos.Y, 5);
    AInfo.HintStr.clear();
  };
  EXPECT_EQ(Bulle(), u"-");
  MasquerBulle();
}

TEST_F(FlatBouton, ClavierEntreeEtEspace) {
  auto* B = Bouton(FFenetre, 10, 0);
  int LClics = 0;
  B->OnClick = [&](TComponent*) { ++LClics; };
  Touche(B, Qt::Key_Return);
  Touche(B, Qt::Key_Space);
  Touche(B, Qt::Key_Enter);
  Touche(B, Qt::Key_A);
  EXPECT_EQ(LClics, 3);
  B->SetEnabled(false);
  Touche(B, Qt::Key_Space);
  EXPECT_EQ(LClics, 3);
}

TEST_F(FlatBouton, BandeSixEtatsPng) {
  // Normal, Disabled, Click, Down, MouseOn, DownMouseOn.
  const std::vector<TColor> LCouleurs = {0x0000FF, 0x808080, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};
  EnregistrerBandePng(u"EssaiBouton6", LCouleurs, 16);
  auto* B = Dans<TKVFlatBoutonImage>(10, 10);
  B->SetDrawButtonFace(false);
  B->SetNomImageRessource(u"EssaiBouton6");
  EXPECT_EQ(B->GetWidth(), 16);
  EXPECT_EQ(B->GetHeight(), 16);
  auto Centre = [&] { return PixelPeint(B, 8, 8); };
  EXPECT_EQ(Centre(), LCouleurs[0]);
  Entrer(B);
  EXPECT_EQ(Centre(), LCouleurs[4]);  // the hot image replaces the normal one
  Presser(B, QPoint(8, 8));
  EXPECT_EQ(Centre(), LCouleurs[2]);  // pressed while held
  Relacher(B, QPoint(8, 8));
  EXPECT_EQ(Centre(), LCouleurs[4]);  // no group: up again
  B->SetGroupIndex(3);
  Cliquer(B, QPoint(8, 8));
  EXPECT_EQ(Centre(), LCouleurs[5]);
  // A down PNG button does not show the pressed image.
  Presser(B, QPoint(8, 8));
  EXPECT_EQ(Centre(), LCouleurs[5]);
  Relacher(B, QPoint(8, 8));
  Sortir(B);
  EXPECT_EQ(Centre(), LCouleurs[3]);
  B->SetEnabled(false);
  EXPECT_EQ(Centre(), LCouleurs[1]);
  // A missing picture gives the error strip instead of raising.
  B->SetNomImageRessource(u"EssaiBoutonAbsent");
  EXPECT_EQ(B->GetWidth(), 20);
}

TEST_F(FlatBouton, ImagePngDUnSeulEtat) {
  auto* B = Dans<TKVFlatBoutonImage>(10, 10);
  B->SetDrawButtonFace(false);
  TKVPngImage LImage;
  QImage Q(18, 12, QImage::Format_ARGB32);
  Q.fill(QColor(0x20, 0x40, 0x80));
  LImage.DepuisQImage(Q);
  B->SetImagePng(&LImage);
  EXPECT_EQ(B->GetButtonStates(), bs1Etat);
  EXPECT_EQ(B->GetWidth(), 18);
  EXPECT_EQ(B->GetHeight(), 12);
  // The same picture in every state.
  EXPECT_EQ(PixelPeint(B, 9, 6), TColor(0x804020));
  Entrer(B);
  Presser(B, QPoint(9, 6));
  EXPECT_EQ(PixelPeint(B, 9, 6), TColor(0x804020));
  Relacher(B, QPoint(9, 6));
  // A nil picture leaves the button empty, without raising.
  B->SetImagePng(nullptr);
  EXPECT_FALSE(B->EstGlyphe());
  B->grab();
}

TEST_F(FlatBouton, TailleAutomatique) {
  auto* B = Dans<TKVFlatBoutonImage>(10, 10);
  B->SetCaractereGlyphe(0xF015, clBlack);
  EXPECT_EQ(B->GetWidth(), 20);
  EXPECT_EQ(B->GetHeight(), 20);
  // A caption equal to the component's name is no caption.
  B->SetName(u"BtnAccueil");
  B->SetCaption(u"BtnAccueil");
  B->SetCaptionLineCount(1);
  B->SetCaptionLayout(ftlRight);
  B->AdjustSize();
  EXPECT_EQ(B->GetWidth(), 20);
  // On the right, on one line: 20 + lp + m + text + rp, with the fake metrics
  // (Arial 8 at 96 DPI: 11-pixel em, 5 pixels a character).
  B->SetCaption(u"Accueil");
  TCanvas C;
  C.Font().Assign(B->Font());
  const int32_t LTexte = C.TextWidth(u"Accueil");
  const int32_t d = 20 / 10, m = 20 / 10;
  EXPECT_EQ(B->GetWidth(), 20 + d + m + LTexte + d);
  EXPECT_EQ(B->GetHeight(), 20);
  // Two lines below the picture: the size is the screen's to give.
  B->SetBounds(10, 10, 60, 50);
  B->SetCaptionLayout(ftlBottom);
  B->SetCaptionLineCount(2);
  B->AdjustSize();
  EXPECT_EQ(B->GetWidth(), 60);
  EXPECT_EQ(B->GetHeight(), 50);
}

}  // namespace
