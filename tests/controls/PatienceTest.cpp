// The window deactivator, the indeterminate gauge and the wait windows with
// their factory, immediate and deferred, driven by the progress handles.
// Timers and the clock are the test's own (MinuteriesVirtuelles.h): nothing
// waits for real time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "OutilsTestControles.h"
#include "controls/ControlesStandard.h"
#include "controls/DesactivateurFenetres.h"
#include "controls/GaugeInfinie.h"
#include "controls/Label.h"
#include "controls/MerePatience.h"
#include "controls/SkinForm.h"
#include "drawing/MinuterieControle.h"

namespace {

// A form that asks to stay usable while the others are disabled.
class TFicheToujoursActive : public TKVSkinForm, public IRequeteFenetreDesactivable {
 public:
  using TKVSkinForm::TKVSkinForm;
  bool ResterActive() override { return true; }
  // Forwards to the form's own lookup, so a query made through the added interface is answered as
  // one made on the form.
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override {
    return TKVSkinForm::QueryInterface(AIID, AObjet);
  }
  // No counting: the form belongs to the FFiches list of the fixture, so references taken and
  // dropped on it must not delete it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
};

// Adds to the shared fixture a clock tied to the virtual timers, forms that it owns, and a way to
// list the living wait windows.
class Patience : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    // The clock reads the same virtual time as the timers. Without this, FTemps.Avancer would fire
    // the timers while code measuring elapsed time saw something else.
    FEnv->Horloge = [this] { return FTemps.Maintenant(); };
  }
  void TearDown() override {
    // Runs the deletions still posted by deleteLater while the fixture's window and environment
    // exist. Qt holds such events back until an event loop or an explicit call like this one
    // handles them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestControles::TearDown();
  }
  // Makes a form without a parent, shown on request, and hands its ownership to FFiches. The
  // returned pointer is borrowed: it dies with its entry in the list.
  template <class T = TKVSkinForm>
  T* Fiche(bool AVisible) {
    T* F = Creer<T>(nullptr);
    F->SetBounds(50, 50, 300, 200);
    if (AVisible) F->Show();
    FFiches.emplace_back(F);
    return F;
  }
  // The wait windows alive, in creation order.
  static std::vector<TKVMerePatience*> Fenetres() {
    // A released window may still be waiting for its deferred deletion. Flushing first keeps it
    // out of the result, so a test can expect an empty list right after a release.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<TKVMerePatience*> r;
    // The list also holds the plain forms made by Fiche; the cast keeps the wait windows alone.
    for (TKVCustomForm* f : ListeFiches())
      if (auto* m = dynamic_cast<TKVMerePatience*>(f)) r.push_back(m);
    return r;
  }
  // Destroyed after TearDown but before the base fixture's FTemps and FEnv, so the forms can still
  // use the timers and the environment while they go.
  std::vector<std::unique_ptr<TKVCustomForm>> FFiches;
};

// Each form stands for one case: taken, hidden, active, asking to stay usable, closed meanwhile,
// and disabled beforehand. The button on A proves that input is blocked, then let through again.
TEST_F(Patience, LeDesactivateurRendLesFenetresASaDerniereReference) {
  TKVSkinForm* A = Fiche(true);
  TKVSkinForm* Cachee = Fiche(false);
  TKVSkinForm* Active = Fiche(true);
  TFicheToujoursActive* Reste = Fiche<TFicheToujoursActive>(true);
  TKVSkinForm* Fermee = Fiche(true);
  TKVSkinForm* Grisee = Fiche(true);
  Grisee->setEnabled(false);
  // Active must hold the activation before anything is disabled, since the end of the test expects
  // it back.
  ASSERT_TRUE(ActiverFenetreTest(Active));
  auto* B = Creer<TKVButton>(A);
  B->SetParent(A);
  B->SetBounds(10, 10, 80, 24);
  int LClics = 0;
  B->OnClick = [&](TComponent*) { ++LClics; };

  // Two deactivators: a window comes back when the last one lets it go.
  TRef<IDesactivateurFenetres> d0 = CreerDesactivateurFenetres();
  d0->DesactiverFenetres();
  EXPECT_TRUE(FenetreDesactivee(A));
  TRef<IDesactivateurFenetres> d = CreerDesactivateurFenetres();
  d->DesactiverFenetres();
  // Drops the sole reference to the first deactivator. A stays disabled because the second one
  // still holds it.
  d0 = nullptr;
  EXPECT_TRUE(FenetreDesactivee(A));
  d->ReactiverFenetres();
  // The repeated call has nothing left to give back and must not upset the balance of the holds.
  d->ReactiverFenetres();
  EXPECT_FALSE(FenetreDesactivee(A));

  d->DesactiverFenetres();
  // The three are A, Active and Fermee. The fixture's own FFenetre is shown too but is not
  // counted.
  EXPECT_EQ(static_cast<TDesactivateurFenetres*>(d.Get())->NombreFenetres(), 3u);
  EXPECT_TRUE(FenetreDesactivee(A));
  EXPECT_TRUE(FenetreDesactivee(B)) << "a control of a disabled window";
  EXPECT_FALSE(FenetreDesactivee(Cachee)) << "hidden";
  EXPECT_TRUE(FenetreDesactivee(Active));
  EXPECT_FALSE(FenetreDesactivee(Reste)) << "ResterActive";
  EXPECT_TRUE(FenetreDesactivee(Fermee));
  EXPECT_FALSE(FenetreDesactivee(Grisee)) << "disabled already: neither taken nor given back";
  // The disabled window takes no click and no key; its look does not change.
  Cliquer(B->BoutonQt(), QPoint(5, 5));
  Touche(B->BoutonQt(), Qt::Key_Space);
  EXPECT_EQ(LClics, 0);
  // Qt's enabled flag is untouched, so code that needs to know whether a window is blocked must
  // ask FenetreDesactivee, not isEnabled.
  EXPECT_TRUE(A->isEnabled());
  // A window closed meanwhile is skipped.
  std::erase_if(FFiches, [&](const auto& f) { return f.get() == Fermee; });
  // Moves the activation to the one form left usable, so that its return to Active below is a real
  // change.
  ASSERT_TRUE(ActiverFenetreTest(Reste));
  // Dropping the last reference gives the windows back without a call to ReactiverFenetres, and
  // must cope with Fermee being gone.
  d = nullptr;
  EXPECT_FALSE(FenetreDesactivee(A));
  EXPECT_FALSE(FenetreDesactivee(Active));
  EXPECT_FALSE(Grisee->isEnabled());
  Cliquer(B->BoutonQt(), QPoint(5, 5));
  EXPECT_EQ(LClics, 1);
  // The form that was active is active again.
  EXPECT_TRUE(AttendreQue([&] { return QApplication::activeWindow() == Active; }));
}

TEST_F(Patience, LaJaugeAvanceSelonLeTempsEtNeTourneQueVisible) {
  auto* G = Dans<TKVGaugeInfinie>();
  G->SetBounds(10, 10, 200, 20);
  // The train is three squares, each followed by a margin, and starts outside the left edge: with
  // a margin m and squares of 16, m - 3 × (m + 16) = -2m - 48.
  const double LDepart = G->Marge() - 3 * (G->Marge() + G->CoteImage());
  EXPECT_EQ(G->CoteImage(), 16);
  EXPECT_FALSE(G->EnMarche());
  EXPECT_EQ(FTemps.NombreActives(), 0);
  G->Demarrer();
  EXPECT_EQ(FTemps.NombreActives(), 1);
  EXPECT_DOUBLE_EQ(G->Position(), LDepart);
  // One pixel every 10 ms at 96 DPI.
  FTemps.Avancer(600);
  EXPECT_DOUBLE_EQ(G->Position(), LDepart + 60);
  // Squares of the colour, on the white band, inside a frame.
  const QImage I = G->grab().toImage();
  // The middle of the third square: two steps past the train's position, plus half of 16. The
  // margin cancels out: -2m - 48 + 60 + 2m + 32 + 8 = 52.
  const int x = static_cast<int>(LDepart + 60) + 2 * (G->Marge() + G->CoteImage()) + 8;
  EXPECT_EQ(PixelVersCouleur(I.pixel(x, 10)), TColor(255));
  // The third square covers 44 to 59, so a point at 190 is still bare band.
  EXPECT_EQ(PixelVersCouleur(I.pixel(190, 10)), clWhite);
  // Past the right edge the train enters again from the left.
  FTemps.Avancer(2600);
  // The train has now moved 320 pixels in all, more than the gauge's width of 200. Its place is
  // checked as a range because the exact point of re-entry is not what matters here.
  EXPECT_GE(G->Position(), LDepart);
  EXPECT_LT(G->Position(), 200 - G->Marge());
  G->Arreter();
  EXPECT_EQ(FTemps.NombreActives(), 0);
  // The same point was red while running: a stopped gauge paints no train.
  EXPECT_EQ(PixelVersCouleur(G->grab().toImage().pixel(x, 10)), clWhite);

  // With StartAuto it runs while shown, and starts again near the left edge.
  G->SetStartAuto(true);
  // Hides and shows the gauge so that the start under test is the one caused by showing.
  G->SetVisible(false);
  G->SetVisible(true);
  EXPECT_TRUE(G->EnMarche());
  FTemps.Avancer(300);
  G->SetVisible(false);
  EXPECT_FALSE(G->EnMarche());
  EXPECT_EQ(FTemps.NombreActives(), 0);
  G->SetVisible(true);
  // The 300 ms run had moved the train 30 pixels; showing it again starts over instead of resuming
  // there.
  EXPECT_DOUBLE_EQ(G->Position(), LDepart);
  FFenetre->hide();
  EXPECT_FALSE(G->EnMarche()) << "hidden with its window";
  FFenetre->show();
  // Destroyed while running: its timer goes with it.
  EXPECT_TRUE(G->EnMarche());
  // Deleted without Arreter, so the destructor has to release the timer; otherwise it would fire
  // on a dead gauge.
  delete G;
  EXPECT_EQ(FTemps.NombreActives(), 0);
}

TEST_F(Patience, UneImageRecoloreeFaitLeTrain) {
  auto* G = Dans<TKVGaugeInfinie>();
  G->SetBounds(10, 10, 200, 20);
  // A magenta square whose 8 by 8 centre, rows and columns 4 to 11, is green: one zone to
  // recolour, one to leave transparent.
  QImage LImage(16, 16, QImage::Format_ARGB32);
  LImage.fill(QColor(0xFF, 0x00, 0xFF));
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) LImage.setPixel(x, y, qRgb(0x10, 0x80, 0x10));
  G->SetImage(LImage);
  G->SetChangeCouleurPicture(true);
  G->SetCouleur(0xFF0000);  // blue
  G->Demarrer();
  FTemps.Avancer(600);
  const QImage I = G->grab().toImage();
  // The left edge of the third square. From there, 8 pixels on falls in the green centre and 1
  // pixel on falls in the magenta border.
  const int x0 = static_cast<int>(G->Position()) + 2 * (G->Marge() + G->CoteImage());
  EXPECT_EQ(PixelVersCouleur(PixelLogique(I, x0 + 8, 10).rgb()), TColor(0xFF0000)) << "the dominant colour recoloured";
  EXPECT_EQ(PixelVersCouleur(PixelLogique(I, x0 + 1, 3).rgb()), clWhite) << "magenta is transparent";
}

TEST_F(Patience, FenetreInfinieParDefaut) {
  TKVSkinForm* LAutre = Fiche(true);
  // The empty title makes the window fall back on its default text, checked below.
  TRef<IProgression> p = InstancierPatience({KVPOInfinie}, String());
  ASSERT_EQ(Fenetres().size(), 1u);
  // Borrowed from the handle: f must not be used once p is reset.
  TKVMerePatience* f = Fenetres()[0];
  EXPECT_FALSE(f->isVisible()) << "made hidden";
  EXPECT_FALSE(FenetreDesactivee(LAutre));
  p->Afficher();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->LabelTitre()->GetCaption(), u"Traitement en cours...");
  EXPECT_EQ(f->LabelPatientez()->GetCaption(), u"Veuillez patienter.");
  EXPECT_TRUE(f->Jauge()->isVisible());
  EXPECT_TRUE(f->Jauge()->EnMarche());
  EXPECT_FALSE(f->BarreProgression()->isVisible());
  EXPECT_FALSE(f->BoutonInterrompre()->isVisible());
  EXPECT_TRUE(FenetreDesactivee(LAutre));
  EXPECT_FALSE(FenetreDesactivee(f));
  EXPECT_FALSE(p->GetScreenRect().IsEmpty());
  // A wait window refuses to close while visible; Escape without the button does nothing.
  f->Close();
  Touche(f, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(p->InterruptionDemandee());
  p->Masquer();
  EXPECT_FALSE(FenetreDesactivee(LAutre));
  EXPECT_FALSE(f->Jauge()->EnMarche());
  EXPECT_EQ(FTemps.NombreActives(), 0) << "a hidden wait window runs no timer";
  p->Afficher();
  EXPECT_TRUE(FenetreDesactivee(LAutre)) << "disabled again at each showing";
  p = nullptr;
  EXPECT_TRUE(Fenetres().empty());
  EXPECT_FALSE(FenetreDesactivee(LAutre));
  EXPECT_EQ(FTemps.NombreActives(), 0);
}

TEST_F(Patience, BarreDeProgressionSelonLesOptions) {
  // False selects the immediate mode, where Instancier creates the window at once; the deferred
  // test passes true.
  TRef<TFabriqueMerePatience> LFabrique = NouveauRef<TFabriqueMerePatience>(false);
  LFabrique->Instancier(1);
  TKVMerePatience* f = LFabrique->Fenetre(1);
  ASSERT_NE(f, nullptr);
  // What remains: value 30 of 100 shows 70.
  LFabrique->SetOptions(1, TKVPatienceOptions{KVPOAfficherRestant, KVPOChiffreProgression}.Bits);
  LFabrique->Afficher(1);
  EXPECT_TRUE(f->BarreProgression()->isVisible());
  EXPECT_FALSE(f->Jauge()->isVisible());
  EXPECT_EQ(FTemps.NombreActives(), 0) << "a shown bar runs no timer";
  LFabrique->SetValeur(1, 30);
  EXPECT_EQ(f->BarreProgression()->GetPosition(), 70);
  EXPECT_EQ(f->BarreProgression()->TexteAffiche(), u"70");
  // The minimum raises the value unless it counts down.
  LFabrique->SetOptions(1, TKVPatienceOptions{KVPOPourcentageProgression}.Bits);
  LFabrique->SetValeurMin(1, 10);
  // Setting the minimum moved the value from 30 to 10. Standing at the minimum, it reads 0%.
  EXPECT_EQ(f->GetPosition(), 10);
  EXPECT_EQ(f->BarreProgression()->TexteAffiche(), u"0%");
  // Counting down: a step larger than the value gives 0, then the minimum when it is higher.
  LFabrique->SetOptions(1, TKVPatienceOptions{KVPODecroissant}.Bits);
  LFabrique->SetValeurMin(1, 0);
  LFabrique->SetValeur(1, 20);
  static_cast<IProgressable*>(f)->Progresser(50, 0);
  // 20 - 50 would be -30, held at 0. With a minimum of 5, the same step ends at 5.
  EXPECT_EQ(f->GetPosition(), 0);
  LFabrique->SetValeurMin(1, 5);
  LFabrique->SetValeur(1, 20);
  static_cast<IProgressable*>(f)->Progresser(50, 0);
  EXPECT_EQ(f->GetPosition(), 5);
  // Growing and busy.
  static_cast<IProgressable*>(f)->Demarrer(10);
  // Demarrer wipes the countdown option and starts over from 0, with 10 as the maximum; the former
  // minimum of 5 no longer applies.
  EXPECT_EQ(f->GetOptions(), TKVPatienceOptions{});
  static_cast<IProgressable*>(f)->Progresser(4, 10);
  // The second argument extends the maximum, 10 + 10 = 20, while the first moves the position, 0 +
  // 4 = 4.
  EXPECT_EQ(f->GetValeurMax(), 20);
  EXPECT_EQ(f->GetPosition(), 4);
  static_cast<IProgressable*>(f)->SetOccupe(true);
  static_cast<IProgressable*>(f)->Progresser(4, 0);
  EXPECT_EQ(f->GetPosition(), 4) << "busy: no step";
  static_cast<IProgressable*>(f)->SetOccupe(false);
  // Destroys the window, so f dangles from here on.
  LFabrique->Liberer(1);
  EXPECT_TRUE(Fenetres().empty());
  // Unknown or released numbers: nothing happens, interrupted, no rectangle.
  LFabrique->SetValeur(1, 3);
  LFabrique->Afficher(1);
  // An unknown number answers true, so a loop that polls for interruption ends. A hidden but
  // living handle answers false instead.
  EXPECT_TRUE(LFabrique->Interruption(1));
  EXPECT_EQ(LFabrique->GetScreenRect(1), TRect());
}

TEST_F(Patience, InterruptionParLeBoutonOuEchap) {
  TRef<IProgression> p = InstancierPatience({KVPOAvecInterruption}, u"Copie & sauvegarde <b>"_s);
  TKVMerePatience* f = Fenetres().at(0);
  EXPECT_EQ(f->LabelTitre()->GetCaption(), u"Copie & sauvegarde <b>");
  // With accelerators on, the & would be taken as a shortcut mark and vanish from the title.
  EXPECT_FALSE(f->LabelTitre()->GetShowAccelChar()) << "plain text, as sent";
  p->Afficher();
  EXPECT_TRUE(f->BoutonInterrompre()->isVisible());
  EXPECT_FALSE(p->InterruptionDemandee());
  Cliquer(f->BoutonInterrompre()->BoutonQt(), QPoint(5, 5));
  EXPECT_TRUE(p->InterruptionDemandee());
  p->NettoyerInterruption();
  EXPECT_FALSE(p->InterruptionDemandee());
  // Escape counts here because the window was made with KVPOAvecInterruption; without that option
  // the same key is ignored.
  Touche(f, Qt::Key_Escape);
  EXPECT_TRUE(p->InterruptionDemandee());
  // An interruption is a request the caller has to poll: it neither hides nor closes the window.
  EXPECT_TRUE(f->isVisible());
  // Each showing clears it; a hidden handle answers false.
  p->Masquer();
  EXPECT_FALSE(p->InterruptionDemandee());
  p->Afficher();
  EXPECT_FALSE(p->InterruptionDemandee());
}

TEST_F(Patience, ModeDiffereRejoueLesValeursALAffichage) {
  TKVSkinForm* LAutre = Fiche(true);
  TRef<TFabriqueMerePatience> LFabrique = NouveauRef<TFabriqueMerePatience>(true);
  LFabrique->Instancier(1);
  EXPECT_TRUE(Fenetres().empty()) << "a record only";
  EXPECT_TRUE(FenetreDesactivee(LAutre)) << "the other windows disabled at once";
  LFabrique->SetChangeTitre(1, u"Titre différé"_s);
  LFabrique->SetTexteInfo(1, u"Texte"_s);
  LFabrique->SetOptions(1, TKVPatienceOptions{KVPOInfoSecondaire}.Bits);
  LFabrique->SetValeurMax(1, 50);
  LFabrique->SetValeurMin(1, 10);
  LFabrique->SetValeur(1, 30);
  // Hiding a window not yet created leaves its record waiting, with the values kept.
  LFabrique->Masquer(1);
  EXPECT_TRUE(LFabrique->EnAttente(1));
  // Creates the window and replays the recorded settings on it.
  LFabrique->Afficher(1);
  TKVMerePatience* f = LFabrique->Fenetre(1);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->LabelTitre()->GetCaption(), u"Titre différé");
  EXPECT_EQ(f->LabelTexteSecondaire()->GetCaption(), u"Texte");
  EXPECT_TRUE(f->LabelTexteSecondaire()->isVisible());
  // Minimum before maximum before value: the value survives the minimum's reset.
  EXPECT_EQ(f->GetValeurMin(), 10);
  EXPECT_EQ(f->GetValeurMax(), 50);
  // Setting the minimum puts the value at 10, so replaying the value before it would lose the 30.
  EXPECT_EQ(f->GetPosition(), 30);
  EXPECT_TRUE(FenetreDesactivee(LAutre));
  LFabrique->Masquer(1);
  EXPECT_FALSE(FenetreDesactivee(LAutre));
  LFabrique->Liberer(1);

  // Released without ever being shown: the windows are given back.
  LFabrique->Instancier(2);
  EXPECT_TRUE(FenetreDesactivee(LAutre));
  // No window was ever made for number 2, so releasing its record must itself end the hold on the
  // other windows.
  LFabrique->Liberer(2);
  EXPECT_FALSE(FenetreDesactivee(LAutre));
  EXPECT_FALSE(LFabrique->EnAttente(2));
}

TEST_F(Patience, DeuxFenetresAffichees) {
  TKVSkinForm* LAutre = Fiche(true);
  TRef<IProgression> p = InstancierPatience({KVPOInfinie}, u"Un"_s);
  TRef<IProgression> q = InstancierPatience({}, u"Deux"_s);
  p->Afficher();
  q->Afficher();
  // Showing the second wait window must not disable the first, nor the reverse.
  for (TKVMerePatience* f : Fenetres()) EXPECT_FALSE(FenetreDesactivee(f));
  EXPECT_TRUE(FenetreDesactivee(LAutre));
  p = nullptr;
  EXPECT_TRUE(FenetreDesactivee(LAutre)) << "the other one still shows";
  q = nullptr;
  EXPECT_FALSE(FenetreDesactivee(LAutre));
}

TEST_F(Patience, UnLongTitreAgranditLaFenetre) {
  // Tall enough that its height follows its content.
  TRef<IProgression> p = InstancierPatience({KVPOInfoSecondaire, KVPOAvecInterruption}, u"Court"_s);
  p->SetTexteInfo(u"Texte"_s);
  p->Afficher();
  TKVMerePatience* f = Fenetres().at(0);
  const int32_t LHauteur = f->GetHeight();
  // The short title takes one line, which gives the unit for the comparisons below.
  const int32_t LLigne = f->LabelTitre()->GetHeight();
  p->SetTitre(
      u"Un titre assez long pour aller à la ligne une fois, puis encore une autre fois, et finir sur une "
      u"troisième ligne dans la fenêtre d'attente."_s);
  EXPECT_GE(f->LabelTitre()->GetHeight(), 3 * LLigne);
  // The window grows by exactly what the label gained, so the controls under the title keep their
  // room.
  EXPECT_EQ(f->GetHeight() - LHauteur, f->LabelTitre()->GetHeight() - LLigne);
}

TEST_F(Patience, LaFabriqueQuiPartEmporteSesFenetres) {
  TKVSkinForm* LAutre = Fiche(true);
  TRef<TFabriqueMerePatience> LFabrique = NouveauRef<TFabriqueMerePatience>(false);
  LFabrique->Instancier(7);
  LFabrique->Afficher(7);
  EXPECT_TRUE(FenetreDesactivee(LAutre));
  // Neither Masquer nor Liberer was called for number 7: dropping the factory has to destroy the
  // shown window and give the others back.
  LFabrique = nullptr;
  EXPECT_FALSE(FenetreDesactivee(LAutre));
  EXPECT_TRUE(Fenetres().empty());
}

}  // namespace
