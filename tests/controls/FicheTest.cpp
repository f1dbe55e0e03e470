// The base form, the skinned form and the group boxes: Position's mapping, the
// border flags, the fit to the work area (bounds, scroll ranges, flags), the
// minimum size, Escape and forced close, modal loops, the placement at the first
// showing, the form that owns a new dialog, skin numbers and group boxes.
#include <gtest/gtest.h>

#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <tuple>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "base/DictionnaireExtensions.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinForm.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/GestionSkin.h"
#include "drawing/Theme.h"

namespace {

// The substitute work area is a member, so it stands from before SetUp until after TearDown. The
// 1024 and 768 in the expected figures below come from it.
class Fiches : public TestControles {
 protected:
  // Every monitor is this work area.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
};

// Sends the release alone, without a press. sendEvent is synchronous, so the form has already
// reacted when this returns, and the event may live on the stack.
void RelacherTouche(QWidget* W, int ATouche) {
  QKeyEvent E(QEvent::KeyRelease, ATouche, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &E);
}

TEST_F(Fiches, LeSetteurDePositionGardeOuRamene) {
  const struct {
    TPosition Demande, Lu;
  } LCas[] = {
      {poDefault, poDesigned},
      {poDefaultPosOnly, poDesigned},
      {poDefaultSizeOnly, poDesigned},
      {poDesktopCenter, poScreenCenter},
      {poDesigned, poDesigned},
      {poScreenCenter, poScreenCenter},
      {poMainFormCenter, poMainFormCenter},
      {poOwnerFormCenter, poOwnerFormCenter},
  };
  auto* F = Creer<TKVForm>(nullptr);
  for (const auto& C : LCas) {
    // Starting from a value that differs from the expected one in every row but the last makes an
    // ignored request visible: poDefault must read poDesigned, not the poOwnerFormCenter left
    // here.
    F->SetPosition(poOwnerFormCenter);
    F->SetPosition(C.Demande);
    EXPECT_EQ(F->GetPosition(), C.Lu) << int(C.Demande);
  }
  // A value other than poDesigned, so that a fallback to poDesigned for the unknown number would
  // be seen as well.
  F->SetPosition(poScreenCenter);
  F->SetPosition(static_cast<TPosition>(42));  // beyond the enumeration: ignored
  EXPECT_EQ(F->GetPosition(), poScreenCenter);
  delete F;
}

TEST_F(Fiches, BordureSelonRedimensionnableSansBordureEtMaximiser) {
  auto* F = Creer<TKVForm>(nullptr);
  EXPECT_EQ(F->GetBorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_EQ(F->GetBorderIcons(), TBorderIcons{biSystemMenu});
  F->SetResizeable(true);
  EXPECT_EQ(F->GetBorderStyle(), TFormBorderStyle::bsSizeable);
  EXPECT_EQ(F->GetBorderIcons(), TBorderIcons{biSystemMenu});
  F->SetMaximiser(true);
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(F->GetBorderIcons(), (TBorderIcons{biSystemMenu, biMaximize}));
  EXPECT_TRUE(F->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(F->windowFlags() & Qt::WindowMinimizeButtonHint);
  // No border wins over resizable without erasing it: once it is lifted, the style is bsSizeable
  // again, not bsSingle.
  F->SetSansBordure(true);
  EXPECT_EQ(F->GetBorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_TRUE(F->windowFlags() & Qt::FramelessWindowHint);
  F->SetSansBordure(false);
  EXPECT_EQ(F->GetBorderStyle(), TFormBorderStyle::bsSizeable);
  EXPECT_FALSE(F->windowFlags() & Qt::FramelessWindowHint);
  // Maximiser is still true here, yet biMaximize goes: the maximize icon needs a resizable border
  // as well.
  F->SetResizeable(false);
  EXPECT_EQ(F->GetBorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_EQ(F->GetBorderIcons(), TBorderIcons{biSystemMenu});
  delete F;
}

// A form's defaults are set before its constructor's body: what a constructor chooses stands once the form is
// made, and a form that chooses nothing has the defaults.
class TFicheChoisie : public TKVForm {
 public:
  // Each choice differs from the default read in the test below (true, bsSingle, poDesigned, 1 and
  // -11), so a default applied again after this body would show in the comparison.
  explicit TFicheChoisie(TComponent* AOwner) : TKVForm(AOwner) {
    SetKeyPreview(false);
    SetSansBordure(true);
    SetPosition(poMainFormCenter);
    SetBorderWidth(6);
    Font().SetHeight(-20);
    PoliceModifiee();
  }
};

TEST_F(Fiches, LesChoixDuConstructeurRestent) {
  std::unique_ptr<TKVForm> LDefauts(Creer<TKVForm>(nullptr));
  std::unique_ptr<TFicheChoisie> LChoisie(Creer<TFicheChoisie>(nullptr));
  // Reads both forms through their common base, and gathers the values in a tuple so that one
  // comparison covers them all. The flag test becomes a bool to match the expected type.
  const auto Lire = [](TKVCustomForm* F) {
    return std::tuple{F->GetKeyPreview(),  F->GetBorderStyle(),   F->GetPosition(),
                      F->GetBorderWidth(), F->Font().GetHeight(), bool(F->windowFlags() & Qt::FramelessWindowHint)};
  };
  EXPECT_EQ(Lire(LDefauts.get()), std::tuple(true, TFormBorderStyle::bsSingle, poDesigned, 1, -11, false));
  EXPECT_EQ(Lire(LChoisie.get()), std::tuple(false, TFormBorderStyle::bsNone, poMainFormCenter, 6, -20, true));
}

TEST_F(Fiches, AjustementALaZoneDeTravail) {
  const TRect A(0, 0, 1024, 768);
  const struct {
    const char* Nom;
    TRect Avant;
    TPosition Position;
    // A bar on one axis adds its 17 pixels to the other. "too wide" is 400 high and ends at 100 +
    // 400 + 17 = 517; "too high" widens from 400 to 417 in the same way. A form that only
    // overhangs keeps its size and is moved: 1100 is 76 past 1024, so the left goes from 900 to
    // 824.
    TRect Apres;
    // The range is the extent before the fit, not the reduced size: 1250 - 50 = 1200 across and
    // 940 - 40 = 900 down for the form too large both ways.
    int32_t PorteeH, PorteeV;  // 0: bar hidden
    // Bits that add up: 1 for a horizontal adjustment, 2 for a vertical one, 4 for a reduced
    // width, 8 for a reduced height. "too wide" gives 1 + 4 = 5, "too high" 2 + 8 = 10, and both
    // together 15.
    uint8_t Drapeaux;
  } LCas[] = {
      {"fits", TRect(10, 20, 410, 320), poDesigned, TRect(10, 20, 410, 320), 0, 0, 0},
      {"too large both ways", TRect(50, 40, 1250, 940), poDesigned, A, 1200, 900, 15},
      {"too wide", TRect(30, 100, 1130, 500), poDesigned, TRect(0, 100, 1024, 517), 1100, 0, 5},
      {"too high", TRect(100, 30, 500, 830), poDesigned, TRect(100, 0, 517, 768), 0, 800, 10},
      {"past the right edge", TRect(900, 10, 1100, 210), poDesigned, TRect(824, 10, 1024, 210), 0, 0, 1},
      {"past the bottom", TRect(10, 700, 210, 900), poDesigned, TRect(10, 568, 210, 768), 0, 0, 2},
      {"past both edges", TRect(900, 700, 1100, 900), poDesigned, TRect(824, 568, 1024, 768), 0, 0, 3},
      {"centred forms are not pushed back", TRect(900, 700, 1100, 900), poScreenCenter, TRect(900, 700, 1100, 900), 0,
       0, 0},
  };
  for (const auto& C : LCas) {
    auto* F = Creer<TKVForm>(nullptr);
    // The default border width is 1; zero keeps it out of the expected bounds and ranges.
    F->SetBorderWidth(0);
    F->SetPosition(C.Position);
    F->SetBounds(C.Avant.Left, C.Avant.Top, C.Avant.Width(), C.Avant.Height());
    EXPECT_EQ(F->AjusterAZoneTravail(), C.Drapeaux) << C.Nom;
    EXPECT_EQ(F->GetBoundsRect(), C.Apres) << C.Nom;
    EXPECT_EQ(F->HorzScrollBar().GetVisible(), C.PorteeH != 0) << C.Nom;
    EXPECT_EQ(F->VertScrollBar().GetVisible(), C.PorteeV != 0) << C.Nom;
    // Zero in the table means a hidden bar, not a range of zero, so the range is compared only
    // where a bar is expected.
    if (C.PorteeH != 0) {
      EXPECT_EQ(F->HorzScrollBar().GetRange(), C.PorteeH) << C.Nom;
    }
    if (C.PorteeV != 0) {
      EXPECT_EQ(F->VertScrollBar().GetRange(), C.PorteeV) << C.Nom;
    }
    // Once fitted, a second fit changes nothing and keeps the bars.
    EXPECT_EQ(F->AjusterAZoneTravail(), 0) << C.Nom;
    EXPECT_EQ(F->GetBoundsRect(), C.Apres) << C.Nom;
    EXPECT_EQ(F->HorzScrollBar().GetVisible(), C.PorteeH != 0) << C.Nom;
    EXPECT_EQ(F->VertScrollBar().GetVisible(), C.PorteeV != 0) << C.Nom;
    delete F;
  }
}

TEST_F(Fiches, LesBarresDisparaissentQuandLaFicheRedevientAssezGrande) {
  auto* F = Creer<TKVForm>(nullptr);
  F->SetBorderWidth(0);
  F->SetBounds(0, 0, 1200, 900);
  // A panel aligned to the client area shows which extent the layout works with: the scroll range
  // while the bars are there, the form's own size once they have gone.
  auto* P = Creer<TKVSkinPanel>(F);
  P->SetParent(F);
  P->SetAlign(alClient);
  // All four bits are set although the corner is already at 0,0: bits 1 and 2 report an adjusted
  // axis, not only a moved corner.
  ASSERT_EQ(F->AjusterAZoneTravail(), 15);
  // The children keep the former extent and scroll.
  EXPECT_EQ(P->GetWidth(), 1200);
  EXPECT_EQ(P->GetHeight(), 900);
  // The form overflows by at least 900 - 768 = 132, so 100 is a position the bar can reach, and
  // the panel moves up by exactly that much.
  F->VertScrollBar().SetPosition(100);
  EXPECT_EQ(P->GetTop(), -100);
  {
    // 1300 by 1000 would not fit the fixture's 1024 by 768, so a larger area stands in until the
    // end of this block.
    TZoneTravailTemporaire LGrande([](TPoint) { return TRect(0, 0, 1600, 1200); });
    // Setting the bounds is enough here, with no explicit call to the fit. The scroll of 100 is
    // undone too: the panel's top comes back from -100 to 0.
    F->SetBounds(0, 0, 1300, 1000);
    EXPECT_FALSE(F->HorzScrollBar().GetVisible());
    EXPECT_FALSE(F->VertScrollBar().GetVisible());
    EXPECT_EQ(P->GetBoundsRect(), TRect(0, 0, 1300, 1000));
  }
  delete F;
}

TEST_F(Fiches, TailleMinimaleSelonLaResolution) {
  // The minimum is 100 pixels at 96 DPI, scaled in proportion: 100 * 144 / 96 = 150 and 100 * 192
  // / 96 = 200.
  for (const auto& [LPPI, LMin] : {std::pair{96, 100}, {144, 150}, {192, 200}}) {
    // Set before the form is created, as its minimum is read right after. The value is copied into
    // the lambda, which stays in the environment after this turn of the loop has ended.
    FEnv->PPIEcran = [LPPI = LPPI] { return LPPI; };
    auto* F = Creer<TKVForm>(nullptr);
    EXPECT_EQ(F->GetMinWidth(), LMin);
    EXPECT_EQ(F->GetMinHeight(), LMin);
    // Both sizes are under the lowest minimum, so each is raised to it rather than refused.
    F->SetBounds(0, 0, 20, 30);
    EXPECT_EQ(F->GetWidth(), LMin);
    EXPECT_EQ(F->GetHeight(), LMin);
    delete F;
  }
}

TEST_F(Fiches, EchapFermeUneFicheDePremierNiveauSeulement) {
  auto* F = Creer<TKVForm>(nullptr);
  F->SetBounds(100, 100, 300, 200);
  F->Show();
  ASSERT_TRUE(F->isVisible());
  RelacherTouche(F, Qt::Key_Escape);
  EXPECT_FALSE(F->isVisible());
  // Embedded in a control, Escape does nothing.
  auto* E = Creer<TKVForm>(FFenetre);
  // Having a parent takes away the border and the minimum size, both of which a top-level form
  // has. The form belongs to FFenetre, so the test deletes only F.
  E->SetParent(FFenetre);
  E->Show();
  EXPECT_EQ(E->GetBorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_EQ(E->GetMinWidth(), 0);
  EXPECT_TRUE(E->isVisible());
  RelacherTouche(E, Qt::Key_Escape);
  EXPECT_TRUE(E->isVisible());
  delete F;
}

TEST_F(Fiches, FermetureForceePasseOutreLeRefus) {
  auto* F = Creer<TKVForm>(nullptr);
  F->SetBounds(100, 100, 300, 200);
  int LFermetures = 0;
  // A refusal here stops Close before OnClose: the form stays visible and the count stays at 0.
  F->OnCloseQuery = [](TComponent*, bool& ACanClose) { ACanClose = false; };
  F->OnClose = [&](TComponent*, TCloseAction&) { ++LFermetures; };
  F->Show();
  F->Close();
  EXPECT_TRUE(F->isVisible());
  EXPECT_EQ(LFermetures, 0);
  TRef<IKVForm> I = InterfaceDe<IKVForm>(F);
  ASSERT_TRUE(I);
  EXPECT_FALSE(I->EstModale());
  // Forcing skips only the refusal. OnClose still runs, once, as the count of 1 shows.
  I->SetFermetureForcee(true);
  EXPECT_TRUE(I->GetFermetureForcee());
  F->Close();
  EXPECT_FALSE(F->isVisible());
  EXPECT_EQ(LFermetures, 1);
  // A new showing clears it.
  F->Show();
  EXPECT_FALSE(I->GetFermetureForcee());
  // The reference is let go while the form still exists; kept until the end of the scope, it would
  // outlive the object it refers to.
  I = nullptr;
  delete F;
}

TEST_F(Fiches, BouclesModales) {
  auto* F = Creer<TKVForm>(nullptr);
  F->SetBounds(100, 100, 300, 200);
  // A result ends the loop.
  DansLaBoucle([F] {
    EXPECT_TRUE(F->EstModale());
    F->SetModalResult(mrYes);
  });
  // The loop's end hides the form without destroying it, which is why the same form can be shown
  // again below.
  EXPECT_EQ(F->ShowModal(), mrYes);
  EXPECT_FALSE(F->isVisible());
  EXPECT_FALSE(F->EstModale());
  // Escape: cancel.
  DansLaBoucle([F] { RelacherTouche(F, Qt::Key_Escape); });
  EXPECT_EQ(F->ShowModal(), mrCancel);
  // Freed while its loop runs: the loop ends, nothing is touched after.
  QPointer<TKVForm> LSuivi(F);
  DansLaBoucle([F] { F->Release(); });
  EXPECT_EQ(F->ShowModal(), mrCancel);
  // Delivers the pending deferred deletions now, so that the tracking pointer can be checked. The
  // form is gone after this, hence no delete at the end of the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LSuivi.isNull());
}

TEST_F(Fiches, PremierePlaceEtFicheQuiRecoitUnNouveauDialogue) {
  auto* LPrincipale = Creer<TKVForm>(nullptr);
  LPrincipale->SetBounds(0, 0, 600, 500);
  // Names LPrincipale as the main form, which the poMainFormCenter of the modal form below refers
  // to.
  const TCrochetTemporaire LFichePrincipale(DefinirFichePrincipale, LPrincipale, nullptr);
  LPrincipale->Show();
  EXPECT_EQ(FicheActiveUtilisable(nullptr), LPrincipale);

  auto* LModale = Creer<TKVForm>(LPrincipale);
  LModale->SetBounds(0, 0, 300, 200);
  LModale->SetPosition(poMainFormCenter);
  auto* LDialogue = Creer<TKVForm>(LModale);
  LDialogue->SetBounds(0, 0, 200, 150);
  auto* LAutre = Creer<TKVForm>(LModale);
  LAutre->SetBounds(0, 0, 100, 100);

  // Filled in by the callbacks while the forms are showing, and compared once the loops have
  // ended.
  TRect LPlaceModale, LPlaceDialogue;
  TKVCustomForm *LSousUne = nullptr, *LSousDeux = nullptr, *LReference = nullptr;
  // Runs in LModale's loop and opens the other two dialogs from there, so their loops are nested
  // in it. Each callback must be queued before the ShowModal it is to end.
  DansLaBoucle([&] {
    LPlaceModale = LModale->GetBoundsRect();
    LSousUne = FicheActiveUtilisable(nullptr);
    // The mouse is placed before the dialog opens, since the dialog's first place is worked out
    // from it.
    QCursor::setPos(700, 300);
    DansLaBoucle([&] {
      LPlaceDialogue = LDialogue->GetBoundsRect();
      LReference = LDialogue->FicheReference();
      LSousDeux = FicheActiveUtilisable(nullptr);
      // The form passed as argument is left out of the search: the active form is LDialogue, and
      // without it the answer is the modal form beneath.
      EXPECT_EQ(FicheActiveUtilisable(LDialogue), LModale);
      LDialogue->SetModalResult(mrOk);
    });
    LDialogue->ShowModal();
    // A dialog asked at a corner by code goes there, held in the work area.
    LAutre->DefinirPositionVoulue(TPoint{1000, 700});
    DansLaBoucle([&] { LAutre->SetModalResult(mrOk); });
    LAutre->ShowModal();
    // At 1000,700 a 100 by 100 form would end at 1100,800. It is moved back by 76 and 32, to
    // 924,668.
    EXPECT_EQ(LAutre->GetBoundsRect(), TRect(924, 668, 1024, 768));
    // Ends the outer loop; without a result, the ShowModal below would not return.
    LModale->SetModalResult(mrOk);
  });
  LModale->ShowModal();
  // The main form centred in the work area, the modal form centred on it.
  EXPECT_EQ(LPrincipale->GetBoundsRect(), TRect(212, 134, 812, 634));
  EXPECT_EQ(LPlaceModale, TRect(362, 284, 662, 484));
  EXPECT_EQ(LSousUne, LModale);
  // Opened from a modal form, poDesigned: at the mouse moved right by a
  // cursor's width, held in the work area.
  EXPECT_EQ(LReference, LModale);
  // The mouse is at 700,300 and the cursor counts for 32 pixels, so the left is 732. The 200 by
  // 150 form ends at 932,450, inside the area, and needs no push back.
  EXPECT_EQ(LPlaceDialogue, TRect(732, 300, 932, 450));
  EXPECT_EQ(LSousDeux, LDialogue);
  EXPECT_EQ(FicheActiveUtilisable(nullptr), LPrincipale);
  // LPrincipale owns LModale, which owns the two dialogs, so only the root is deleted.
  delete LPrincipale;
}

TEST_F(Fiches, UnPostResizeParRafale) {
  auto* F = Creer<TKVForm>(nullptr);
  int n = 0;
  F->OnPostResize = [&](TComponent*) { ++n; };
  F->Show();
  ASSERT_TRUE(AttendreQue([&] { return n > 0; }));
  // The first showing raises the event by itself; the count restarts so that only the burst is
  // measured.
  n = 0;
  // The widths 300, 301 and 302 make each call a real change of size, yet a single event follows.
  for (int i = 0; i < 3; ++i) F->SetBounds(10, 10, 300 + i, 200);
  ASSERT_TRUE(AttendreQue([&] { return n > 0; }));
  EXPECT_EQ(n, 1);
  delete F;
}

TEST_F(Fiches, LibelleDessineDansLaZoneClient) {
  auto* F = Creer<TKVForm>(nullptr);
  F->SetBounds(0, 0, 300, 200);
  F->SetShowCaption(u"Rien à afficher");
  F->Show();
  // The caption's rectangle is read after a painting, so the form is rendered here, and again once
  // the text has changed.
  F->grab();
  EXPECT_FALSE(F->RectLibelle().IsEmpty());
  EXPECT_GT(F->RectLibelle().Left, 0);
  F->SetShowCaption(u"");
  F->grab();
  EXPECT_TRUE(F->RectLibelle().IsEmpty());
  delete F;
}

// The help service a test registers.
class TAideEssai : public TImplemente<TObjetInterfacable, IMonsieurFiche> {
 public:
  TAideEssai() : TImplemente(true) {}
  // Both ways of asking for help end in AfficherFiche, so the key is recorded whichever one the
  // form calls. It is stored as a String of its own, because a view may not outlive the call.
  int32_t Afficher(StringView ACle) override { return AfficherFiche(ACle); }
  String Titre(StringView ACle) override { return TitreFiche(ACle); }
  int32_t AfficherFiche(StringView ACle) override {
    Cles.emplace_back(ACle);
    return mrOk;
  }
  String TitreFiche(StringView) override { return u"Aide"; }
  std::vector<String> Cles;
};

TEST_F(Fiches, BoutonAide) {
  auto* F = Creer<TKVForm>(nullptr);
  auto* B = Creer<TKVFlatBoutonImage>(F);
  B->SetParent(F);
  int LSecours = 0;
  // The fallback, used only while no help service is registered: its count must still be 1 after
  // the second click.
  F->OnBoutonAideTitreClick = [&](TComponent* S) {
    EXPECT_EQ(S, B);
    ++LSecours;
  };
  F->LierBoutonAideTitre(u"AideFiche", B);
  EXPECT_TRUE(B->GetAutosize());
  // Calls the handler that LierBoutonAideTitre has put on the button, without going through mouse
  // events.
  B->OnClick(B);
  EXPECT_EQ(LSecours, 1) << "no help service: the event";
  TRef<TAideEssai> LAide = NouveauRef<TAideEssai>();
  // The cast picks the base that matches the registered identifier. The entry is removed right
  // after the click, before LAide lets go of the object.
  TSingletonDictionnaireExtensions::AjouterExtension(IMonsieurFiche::IID, static_cast<IMonsieurFiche*>(LAide.Get()));
  B->OnClick(B);
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
  EXPECT_EQ(LSecours, 1);
  ASSERT_EQ(LAide->Cles.size(), 1u);
  EXPECT_EQ(LAide->Cles[0], u"AideFiche");
  delete F;
}

TEST_F(Fiches, MoletteDefilementEtAjustementDemande) {
  AppliquerThemeRessource(CThemeClair, false);
  // Puts the light theme back even when an ASSERT leaves the test early.
  const auto LFin = SurSortie([] { AppliquerThemeRessource(CThemeClair, false); });
  auto* F = Creer<TKVForm>(nullptr);
  F->SetBounds(0, 0, 600, 1000);
  std::vector<int32_t> LCodes;
  F->OnDefilementVertical = [&](TComponent*, int32_t ACode, int32_t& APosition) {
    LCodes.push_back(ACode);
    APosition = 50;  // the handler's position is the one kept
  };
  // 1000 is more than 768, so the height is reduced. The width of 600 leaves room for the bar, so
  // nothing is reported across.
  ASSERT_EQ(F->AjusterAZoneTravail(), CAjustementVertical | CAjustementHauteurReduite);
  EXPECT_TRUE(F->GestionDefilement()) << "a themed form scrolls itself";
  EXPECT_FALSE(F->GetStyleElements().Contains(seBorder));
  F->Show();
  // A wheel notch moves the bar by 120.
  QWheelEvent LMolette(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(F, &LMolette);
  EXPECT_EQ(F->VertScrollBar().GetPosition(), 120);
  // A scroll from the bar goes through the handler.
  auto* LBarre = F->findChild<QScrollBar*>();
  ASSERT_NE(LBarre, nullptr);
  LBarre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Exactly one code: the wheel notch before it did not go through the handler, which would also
  // have forced the position to 50 instead of 120.
  ASSERT_EQ(LCodes, std::vector<int32_t>{SB_LINEDOWN});
  EXPECT_EQ(F->VertScrollBar().GetPosition(), 50);
  // Asked for later: the form bigger than its range loses the bar.
  F->VertScrollBar().SetRange(300);
  F->DemanderAjustement();
  ASSERT_TRUE(AttendreQue([&] { return !F->VertScrollBar().GetVisible(); }));
  delete F;
}

TEST_F(Fiches, RechercheParNom) {
  auto* A = Creer<TKVForm>(nullptr);
  auto* B = Creer<TKVForm>(nullptr);
  // The two names differ only in case, so both match the search and only the order of creation
  // decides. Once A is deleted the same search finds B.
  A->SetName(u"FicheOutils");
  B->SetName(u"ficheoutils");
  EXPECT_EQ(ChercherFicheParNom(u"FICHEOUTILS"), A) << "the first in creation order";
  EXPECT_EQ(ChercherFicheParNom(u"Autre"), nullptr);
  delete A;
  EXPECT_EQ(ChercherFicheParNom(u"FicheOutils"), B);
  delete B;
}

// --- Skinned form ------------------------------------------------------------

TEST_F(Fiches, FicheHabilleeAvecEtSansGestionnaire) {
  auto* F = Creer<TKVSkinForm>(nullptr);
  EXPECT_EQ(F->SkinData(), nullptr) << "no manager: no skin data";
  F->SetBounds(0, 0, 200, 100);
  F->Show();
  F->grab();
  delete F;

  TRef<IGestionSkin> LGestion = NouveauRef<TGestionSkin>(true, nullptr);
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::IID, static_cast<IGestionSkin*>(LGestion.Get()));
  // Registered for this test only; the removal runs on every way out, so later tests find no
  // manager.
  const auto LFin = SurSortie([] { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::IID); });
  std::vector<TKVSkinData*> LRecus;
  for (int32_t n : {0, 1}) {
    // The event is attached in the preparation callback, since it has to be in place before the
    // form receives its skin data.
    auto* G = CreerAvec<TKVSkinForm>(
        [&](TKVSkinForm& S) {
          S.OnPostInitSkinData = [&](TComponent* D) { LRecus.push_back(static_cast<TKVSkinData*>(D)); };
        },
        nullptr, u"Titre", n);
    EXPECT_EQ(G->SkinData(), LGestion->GetSkinData(n));
    EXPECT_EQ(G->GetCaption(), u"Titre");
    // Its skinned controls get it.
    auto* P = Creer<TKVSkinPanel>(G);
    P->SetParent(G);
    G->Show();
    G->grab();
    EXPECT_EQ(P->SkinData(), LGestion->GetSkinData(n));
    delete G;
  }
  // One entry per form, in order of creation: showing, painting and adding a skinned panel raise
  // no further event.
  EXPECT_EQ(LRecus, (std::vector<TKVSkinData*>{LGestion->GetSkinData(0), LGestion->GetSkinData(1)}));
  auto* H = Creer<TKVSkinForm>(nullptr);
  EXPECT_EQ(H->SkinData(), LGestion->GetSkinData(1)) << "the default skin number is 1";
  delete H;
}

TEST_F(Fiches, CheminDesClasses) {
  auto* F = Creer<TKVSkinForm>(nullptr);
  // The path climbs from the object's own class and stops before the class asked for, which is
  // left out. The exception is the object's own class, which is given alone. A name that is not an
  // ancestor lets the climb reach TObject.
  EXPECT_EQ(CheminClasses(F, u"TCustomForm"), u"TKVSkinForm > TKVCustomForm");
  EXPECT_EQ(CheminClasses(F, u"TKVSkinForm"), u"TKVSkinForm");
  EXPECT_EQ(CheminClasses(F, u"TWinControl"), u"TKVSkinForm > TKVCustomForm > TCustomForm > TScrollingWinControl");
  auto* B = Creer<TKVGroupBox>(F);
  EXPECT_EQ(CheminClasses(B, u"Inconnue"),
            u"TKVGroupBox > TKVCustomGroupBox > TCustomGroupBox > TWinControl > TControl > TComponent > "
            u"TPersistent > TObject");
  delete F;
}

// --- Group boxes -----------------------------------------------------------

TEST_F(Fiches, GroupBoxSansTitreNeReservePasDeBande) {
  // Fake metrics: the height of "0" in the default font (8 points at 96 DPI) is 11.
  for (const auto& [LTitre, LHaut] : {std::pair{u"", 1 + 5}, std::pair{u"Titre", 11 + 1 + 5}}) {
    auto* G = Dans<TKVGroupBox>(10, 10);
    G->SetBounds(10, 10, 200, 120);
    G->SetCaption(LTitre);
    auto* P = Creer<TKVSkinPanel>(G);
    P->SetParent(G);
    P->SetHeight(30);
    P->SetAlign(alTop);
    // One pixel of frame and 5 of margin give 6 without a caption; the caption's 11 bring it to
    // 17.
    EXPECT_EQ(P->GetTop(), LHaut) << ChaineVersUtf8(LTitre);
    EXPECT_EQ(P->GetLeft(), 1 + 5);
    // The inner rectangle starts after the frame and caption but before the margin: 1 or 12.
    EXPECT_EQ(G->GetClientRectAtypique().Top, LHaut - 5);
    // The inside is made as high as asked, or as the children need.
    G->SetHauteurClient(50);
    EXPECT_EQ(G->GetClientRectAtypique().Height(), 50);
    G->AjusterHauteur();
    // The child's 30 plus a margin of 5 above and below.
    EXPECT_EQ(G->GetClientRectAtypique().Height(), 30 + 10);
    // With alClient the parent decides the height, so asking for an inside of 10 changes nothing.
    G->SetAlign(alClient);
    const int32_t h = G->GetHeight();
    G->SetHauteurClient(10);
    EXPECT_EQ(G->GetHeight(), h);
    delete G;
  }
}

TEST_F(Fiches, GroupBoxTransmetSonActivation) {
  for (bool LGestion : {true, false}) {
    auto* G = Dans<TKVGroupBox>();
    G->SetGestionActivation(LGestion);
    auto* P = Creer<TWinControl>(G);
    P->SetParent(G);
    // Placed in P rather than directly in the box, to show that the state reaches grandchildren
    // too.
    auto* C = Creer<TKVCheckBox>(P);
    C->SetParent(P);
    int LSurActivation = 0;
    G->SetSurActivation([&](TComponent*) { ++LSurActivation; });
    G->SetEnabled(false);
    EXPECT_FALSE(G->GetEnabled());
    // Without the transmission the children keep their own flag: they read as enabled inside a
    // disabled box.
    EXPECT_EQ(P->GetEnabled(), !LGestion);
    EXPECT_EQ(C->GetEnabled(), !LGestion);
    G->SetEnabled(true);
    EXPECT_TRUE(P->GetEnabled());
    EXPECT_TRUE(C->GetEnabled());
    // Counted over both switches, off and on: one call with the transmission, none without it.
    EXPECT_EQ(LSurActivation, LGestion ? 1 : 0);
    EXPECT_TRUE(InterfaceDe<ITransmetteurActivable>(G));
    delete G;
  }
}

TEST_F(Fiches, GroupBoxACaseACocher) {
  // The name is given during preparation, and the caption takes it as its initial text.
  auto* G = CreerAvec<TKVCheckBoxGroupBox>([](TKVCheckBoxGroupBox& B) { B.SetName(u"Options"); }, FFenetre);
  G->SetParent(FFenetre);
  G->SetBounds(10, 10, 250, 120);
  ASSERT_NE(G->CaseTitre(), nullptr);
  EXPECT_EQ(G->GetCaption(), u"Options");
  int LClics = 0;
  G->SetOnCBClick([&](TComponent*) { ++LClics; });
  G->SetCBCheckedSansClick(true);
  EXPECT_TRUE(G->GetCBChecked());
  EXPECT_EQ(LClics, 0);
  // An actual change from checked to unchecked, so the click event fires; the silent setter above
  // left the count at 0.
  G->SetCBChecked(false);
  EXPECT_EQ(LClics, 1);
  G->SetCaption(u"Envoyer les courriels");
  EXPECT_EQ(G->GetCaption(), u"Envoyer les courriels");
  // The frame's caption is blanks as wide as the check box (a blank is 5 pixels here).
  EXPECT_EQ(G->TKVCustomGroupBox::GetCaption(), String(static_cast<size_t>(G->CaseTitre()->GetWidth() / 5), u' '));
  G->SetCBAllowGrayed(true);
  G->SetCBState(cbGrayed);
  EXPECT_EQ(G->GetCBState(), cbGrayed);
  // The grayed state is not counted as checked.
  EXPECT_FALSE(EstCoche(G->CaseTitre()));
  G->SetTag(7);
  EXPECT_EQ(G->GetTag(), 7);
}

// --- Captures ----------------------------------------------------------------

// A skinned form with group boxes, real fonts, in the light and the dark
// theme; with ORVIK_IMAGES_TEST=<folder> kept as fiche-clair-x1.png … (run under
// xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the 2× captures).
class CapturesFiches : public ::testing::TestWithParam<bool> {
 protected:
  // The graphic environment is a member, so it is in place before the theme is applied. TearDown
  // goes back to the light theme so that a dark run leaves nothing to later tests.
  void SetUp() override { AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam()); }
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  TEnvironnementGraphiqueTemporaire FEnv;
};

// The parent is also the owner, so deleting the form frees the controls and the returned pointer
// must not be deleted. T cannot be deduced from the arguments and has to be written at each call.
template <class T>
T* PoserSurFiche(TWinControl* AParent, int32_t X, int32_t Y, int32_t W, int32_t H) {
  T* C = Creer<T>(AParent);
  C->SetParent(AParent);
  C->SetBounds(X, Y, W, H);
  return C;
}

TEST_P(CapturesFiches, FicheHabilleeAvecGroupBox) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  auto* F = Creer<TKVSkinForm>(nullptr, u"Paramètres du relais", 1);
  F->SetBounds(40, 40, 420, 300);
  auto* G = PoserSurFiche<TKVGroupBox>(F, 12, 10, 190, 120);
  G->SetCaption(u"Connexion");
  PoserSurFiche<TKVCheckBox>(G, 10, 24, 160, 20)->SetCaption(u"Chiffrer les échanges");
  auto* R1 = PoserSurFiche<TKVRadioButton>(G, 10, 50, 160, 20);
  R1->SetCaption(u"Réseau local");
  R1->SetChecked(true);
  PoserSurFiche<TKVRadioButton>(G, 10, 74, 160, 20)->SetCaption(u"Internet");
  auto* S = PoserSurFiche<TKVGroupBox>(F, 12, 140, 190, 100);
  S->SetCaption(u"");
  // At 10 from the top instead of the 24 used in the captioned boxes, since no band is reserved.
  PoserSurFiche<TKVCheckBox>(S, 10, 10, 160, 20)->SetCaption(u"Sans titre : pas de bande");
  auto* D = PoserSurFiche<TKVCheckBox>(S, 10, 36, 160, 20);
  D->SetCaption(u"Désactivée");
  D->SetEnabled(false);
  auto* C = CreerAvec<TKVCheckBoxGroupBox>([](TKVCheckBoxGroupBox& B) { B.SetName(u"Journal"); }, F);
  C->SetParent(F);
  C->SetBounds(214, 10, 190, 120);
  C->SetCaption(u"Tenir un journal");
  C->SetCBChecked(true);
  PoserSurFiche<TKVCheckBox>(C, 10, 30, 160, 20)->SetCaption(u"Détaillé");
  auto* Off = PoserSurFiche<TKVGroupBox>(F, 214, 140, 190, 100);
  Off->SetCaption(u"Désactivé");
  PoserSurFiche<TKVCheckBox>(Off, 10, 24, 160, 20)->SetCaption(u"Option grisée");
  // Disabled after its check box has been added, so the capture shows a disabled box with its
  // content.
  Off->SetEnabled(false);
  F->SetShowCaption(u"");
  F->Show();
  // Lets pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(F, LSombre, "fiche");
  delete F;
}

// The lambda gives each run a readable and distinct suffix, Clair for false and Sombre for true.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesFiches, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
