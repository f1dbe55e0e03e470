// The in-place input: registration, the click filter (what passes, what is
// held back and validates), ending an input, and a registration cleared when an
// exception passes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <stdexcept>

#include "OutilsTestControles.h"
#include "controls/Fiche.h"
#include "controls/GestionSaisies.h"

namespace {

// An editor: a windowed control with a child, answering IControleDynamiqueSaisie.
class TEditeurEssai : public TWinControl, public IControleDynamiqueSaisie {
 public:
  explicit TEditeurEssai(TComponent* AOwner) : TWinControl(AOwner) {}
  // Visibility follows the widget itself, so hiding the editor with SetVisible(false) is enough
  // for EstEnSaisie to answer false while the registration is still in place.
  bool SaisieVisible() override { return isVisible(); }
  QWidget* HandleSaisie() override { return this; }
  bool SaisieVide() override { return true; }
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override {
    // Both identifiers get the same pointer. The cast selects the interface part of the object,
    // which a plain conversion of this to void* would not do in a class that also derives from
    // TWinControl.
    if (AIID == IControleDynamiqueSaisie::IID || AIID == IInterface::IID) {
      *AObjet = static_cast<IControleDynamiqueSaisie*>(this);
      return S_OK;
    }
    *AObjet = nullptr;
    return E_NOINTERFACE;
  }
  // No references are counted: dropping the last interface reference must not delete a control
  // that the fixture created and still uses.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
};

// A control that counts the presses and releases it receives.
class TCompteur : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // The counts only grow during a test, so a loop over several cases has to compare them with
  // their value before the event.
  int Appuis = 0, Relachements = 0;

 protected:
  void MouseDown(TMouseButton, TShiftState, int32_t, int32_t) override { ++Appuis; }
  void MouseUp(TMouseButton, TShiftState, int32_t, int32_t) override { ++Relachements; }
};

// The editor spans x from 10 to 110 and FAutre starts at 150, so the two never overlap. FEnfant
// sits inside the editor, which makes a click on it a test of the parent chain and not only of the
// editor itself.
class SaisieEnPlace : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FEditeur = Dans<TEditeurEssai>(10, 10);
    FEditeur->SetBounds(10, 10, 100, 20);
    FEnfant = Dans<TCompteur>(FEditeur, 2, 2);
    FEnfant->SetBounds(2, 2, 20, 10);
    FAutre = Dans<TCompteur>(150, 10);
    FAutre->SetBounds(150, 10, 100, 20);
  }
  void TearDown() override {
    // The registration is static and would outlive the test. It is cleared before the base
    // TearDown so that it cannot keep pointing at this fixture's editor.
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
    TestControles::TearDown();
  }
  TEditeurEssai* FEditeur = nullptr;
  TCompteur* FEnfant = nullptr;
  TCompteur* FAutre = nullptr;
};

TEST_F(SaisieEnPlace, SansEditeurRienNEstEnCours) {
  // esError serves as a marker: had either SortirSiEnSaisie call written its own state with no
  // input under way, the check on GetEtatSaisie would show it.
  TSingletonGestionSaisies::SetEtatSaisie(esError);
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_FALSE(TSingletonGestionSaisies::SortirSiEnSaisie(true));
  EXPECT_FALSE(TSingletonGestionSaisies::SortirSiEnSaisie(false));
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esError);
  EXPECT_FALSE(TSingletonGestionSaisies::FiltreInstalle());
  // Clicks go where they are given.
  Cliquer(FAutre, QPoint(5, 5));
  EXPECT_EQ(FAutre->Appuis, 1);
}

TEST_F(SaisieEnPlace, SortirSiEnSaisieAbandonneOuValide) {
  // Each turn registers the editor again and the destructor ends the registration. The second turn
  // finds esInit although the first ended in esAnnulation, so registering also resets the state.
  for (bool LAbandon : {true, false}) {
    TEnregistrementSaisie LEnregistrement(FEditeur);
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
    EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
    EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(LAbandon));
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), LAbandon ? esAnnulation : esValidationParSortirSiEnSaisie);
  }
  EXPECT_EQ(TSingletonGestionSaisies::ControleDynamiqueSaisie(), nullptr);
}

TEST_F(SaisieEnPlace, ClicsDansEtHorsDeLaSaisie) {
  TEnregistrementSaisie LEnregistrement(FEditeur);
  struct TypeCas {
    const char* Nom;
    QWidget* Cible;
    QEvent::Type Type;
    Qt::MouseButton Bouton;
    bool Livre;
    TEtatSaisie Etat;
  };
  // Inside the editor everything passes. Elsewhere presses, double clicks and the right release
  // are held back and validate the input, while a left release is delivered and changes nothing.
  const TypeCas LCas[] = {
      {"on the editor", FEditeur, QEvent::MouseButtonPress, Qt::LeftButton, true, esInit},
      {"on a child of the editor", FEnfant, QEvent::MouseButtonPress, Qt::LeftButton, true, esInit},
      {"left release elsewhere: not looked at", FAutre, QEvent::MouseButtonRelease, Qt::LeftButton, true, esInit},
      {"press elsewhere", FAutre, QEvent::MouseButtonPress, Qt::LeftButton, false, esValidationParClickAilleurs},
      {"right press elsewhere", FAutre, QEvent::MouseButtonPress, Qt::RightButton, false, esValidationParClickAilleurs},
      {"right release elsewhere", FAutre, QEvent::MouseButtonRelease, Qt::RightButton, false,
       esValidationParClickAilleurs},
      {"middle double click elsewhere", FAutre, QEvent::MouseButtonDblClick, Qt::MiddleButton, false,
       esValidationParClickAilleurs},
      {"on the window around", FFenetre, QEvent::MouseButtonPress, Qt::LeftButton, false, esValidationParClickAilleurs},
  };
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    // One registration serves all the rows. Without this reset, the rows after the first validated
    // one would pass on the state left by the row before.
    TSingletonGestionSaisies::SetEtatSaisie(esInit);
    // The editor and the window are not TCompteur, so the cast gives null and those rows check
    // only the state.
    auto* LCompteur = dynamic_cast<TCompteur*>(C.Cible);
    const int LAvant = LCompteur ? LCompteur->Appuis + LCompteur->Relachements : 0;
    // Qt's buttons argument holds the buttons still down after the event, so a release passes none
    // and a press or double click passes its own.
    EnvoyerSouris(C.Cible, C.Type, QPoint(3, 3), C.Bouton,
                  C.Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(C.Bouton));
    if (LCompteur) {
      EXPECT_EQ(LCompteur->Appuis + LCompteur->Relachements - LAvant, C.Livre ? 1 : 0);
    }
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), C.Etat);
  }
}

TEST_F(SaisieEnPlace, ListeDeroulanteMenuEtFenetreModalePassent) {
  auto* LListe = new QComboBox(FFenetre);
  LListe->addItems({"un", "deux"});
  LListe->setGeometry(150, 50, 100, 20);
  LListe->show();
  TEnregistrementSaisie LEnregistrement(FEditeur);
  LListe->showPopup();
  // The click has to go to the viewport of the list's view, which lives in the popup and not under
  // the editor. Judged by the parent chain alone, it would count as a click elsewhere.
  QWidget* LVue = LListe->view()->viewport();
  ASSERT_TRUE(LVue->isVisible());
  EnvoyerSouris(LVue, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit) << "a drop-down list belongs to the input";
  LListe->hidePopup();

  QMenu LMenu;
  LMenu.addAction("Copier");
  LMenu.popup(QPoint(20, 20));
  ASSERT_TRUE(LMenu.isVisible());
  EnvoyerSouris(&LMenu, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit) << "a menu belongs to the input";
  LMenu.close();

  // A modal window over the editor's: its clicks pass.
  auto* LModale = Creer<TKVForm>(nullptr);
  LModale->SetBounds(300, 300, 200, 150);
  auto* LBouton = Creer<TCompteur>(LModale);
  LBouton->SetParent(LModale);
  LBouton->SetBounds(10, 10, 50, 20);
  bool LVu = false;
  // ShowModal blocks in its own event loop, so the click is queued first and runs inside it. The
  // timer must also set the modal result, or ShowModal would not return.
  QTimer::singleShot(0, [&] {
    Presser(LBouton, QPoint(3, 3));
    // The outcome is noted while the modal window is still up and checked after ShowModal returns.
    // LVu stays false if the timer never ran.
    LVu = LBouton->Appuis == 1 && TSingletonGestionSaisies::GetEtatSaisie() == esInit;
    LModale->SetModalResult(mrOk);
  });
  LModale->ShowModal();
  EXPECT_TRUE(LVu);
  delete LModale;
}

TEST_F(SaisieEnPlace, EditeurCacheNeRetientRien) {
  TEnregistrementSaisie LEnregistrement(FEditeur);
  // The editor stays registered but hidden, and that alone makes the filter let the press on
  // FAutre through without touching the state.
  FEditeur->SetVisible(false);
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  Presser(FAutre, QPoint(3, 3));
  EXPECT_EQ(FAutre->Appuis, 1);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
}

TEST_F(SaisieEnPlace, DesactivationDeLaFenetreTermineLaSaisie) {
  TEnregistrementSaisie LEnregistrement(FEditeur);
  // sendEvent delivers at once and does not take ownership, so one event on the stack can be sent
  // to both receivers.
  QEvent LDesactivation(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(FAutre, &LDesactivation);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit) << "not the editor's window";
  QCoreApplication::sendEvent(FFenetre, &LDesactivation);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esValidationParClickAilleurs);
  // A state already set stays.
  TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
  // Deactivation validates only an input still under way. If it overwrote the state, an input just
  // cancelled would end up validated.
  QEvent LApplication(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &LApplication);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esAnnulation);
}

TEST_F(SaisieEnPlace, UneExceptionNeLaissePasDEnregistrement) {
  // Unwinding the stack runs the destructor of LEnregistrement, which must remove both the
  // registered editor and the event filter. A filter left behind would hold back the press sent to
  // FAutre below.
  EXPECT_THROW(
      {
        TEnregistrementSaisie LEnregistrement(FEditeur);
        EXPECT_TRUE(TSingletonGestionSaisies::FiltreInstalle());
        throw std::runtime_error("pendant la saisie");
      },
      std::runtime_error);
  EXPECT_EQ(TSingletonGestionSaisies::ControleDynamiqueSaisie(), nullptr);
  EXPECT_FALSE(TSingletonGestionSaisies::FiltreInstalle());
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  Presser(FAutre, QPoint(3, 3));
  EXPECT_EQ(FAutre->Appuis, 1);
}

}  // namespace
