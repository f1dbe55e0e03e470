/*
 * Ties a main window to the application in three ways: as a service of the main loop, as the judge
 * of shortcuts and as the receiver of termination requests. AfterConstruction installs the key
 * filter and the message handler, and the destructor undoes both and takes the service out. The
 * loop reaches Traiter through Executer once EnregistrerService has run. For a key, the filter
 * asks DeciderRaccourci at the ShortcutOverride, then swallows the key press if the window has
 * already handled it.
 */
#include "FenetrePrincipaleCommune.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <array>

#include "application/MessagesInterProcessus.h"
#include "base/BoucleApplication.h"
#include "controls/EditionBase.h"
#include "controls/GestionSaisies.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/EnvironnementGraphique.h"
#include "system/KVPath.h"

// The application-wide filter that asks the window about each key Qt may take
// for a shortcut of one of its widgets (Qt sends ShortcutOverride to the
// focused widget first: accepting it gives the key to the widget instead).
class TKVFenetrePrincipaleCommune::TFiltreRaccourcis : public QObject {
 public:
  explicit TFiltreRaccourcis(TKVFenetrePrincipaleCommune* AFenetre) : FFenetre(AFenetre) {}

  bool eventFilter(QObject* ADestinataire, QEvent* AEvenement) override {
    const QEvent::Type t = AEvenement->type();
    if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress) return false;
    auto* W = qobject_cast<QWidget*>(ADestinataire);
    // Key events also pass through objects that are not widgets, and through other windows such as
    // dialogs; those are left alone.
    if (W == nullptr || W->window() != FFenetre) return false;
    auto* E = static_cast<QKeyEvent*>(AEvenement);
    if (t == QEvent::KeyPress) {
      // The key press that follows a shortcut the window handled itself.
      if (!FAvaler || E->keyCombination() != FToucheAvalee) return false;
      FAvaler = false;
      return true;
    }
    switch (FFenetre->DeciderRaccourci(E)) {
      case TypeDecisionRaccourci::drTraite:
        // The window has acted already, but Qt still sends the key press after an accepted
        // override, so the combination is remembered and swallowed once.
        FAvaler = true;
        FToucheAvalee = E->keyCombination();
        E->accept();
        return true;
      case TypeDecisionRaccourci::drRefuse:
        // Accepting without remembering the key stops Qt's shortcut and lets the key press reach
        // the focused widget.
        E->accept();
        return true;
      case TypeDecisionRaccourci::drQt:
        break;
    }
    return false;
  }

 private:
  TKVFenetrePrincipaleCommune* FFenetre;
  bool FAvaler = false;
  QKeyCombination FToucheAvalee;
};

TKVFenetrePrincipaleCommune::TKVFenetrePrincipaleCommune(TComponent* AOwner) : TKVCustomForm(AOwner) {}

TKVFenetrePrincipaleCommune::~TKVFenetrePrincipaleCommune() {
  SansLever("~TKVFenetrePrincipaleCommune", [&] { RetirerService(); });
  SansLever("~TKVFenetrePrincipaleCommune", [&] {
    if (FMessageFermeture != 0) TRecepteurMessagesInterProcessus::DefinirTraitement(FMessageFermeture, nullptr);
  });
  // Both tests matter: the filter is null if AfterConstruction did not run, and the application
  // object may already be gone.
  if (FFiltre != nullptr && qApp != nullptr) qApp->removeEventFilter(FFiltre);
  delete FFiltre;
}

void TKVFenetrePrincipaleCommune::AfterConstruction() {
  TKVCustomForm::AfterConstruction();
  FFiltre = new TFiltreRaccourcis(this);
  qApp->installEventFilter(FFiltre);
  // The termination request of the copies started from the same executable.
  FMessageFermeture = IdentifiantMessageInterProcessus(TPath::CheminExecutable(), OIP_ArretDemande);
  const std::array<uint32_t, 1> LMessages{FMessageFermeture};
  AutoriserMessagesInterProcessus(this, LMessages);
  // The handler is held outside the window, so it captures a QPointer, which becomes null when the
  // window is destroyed.
  QPointer<TKVFenetrePrincipaleCommune> LFenetre(this);
  TRecepteurMessagesInterProcessus::DefinirTraitement(FMessageFermeture, [LFenetre](uint32_t, uint32_t) {
    if (LFenetre) LFenetre->TerminerApplication();
  });
#if QT_CONFIG(sessionmanager)
  // The end of the desktop session.
  if (auto* LApplication = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QObject::connect(LApplication, &QGuiApplication::commitDataRequest, this, [LFenetre](QSessionManager&) {
      if (LFenetre) LFenetre->TerminerApplication();
    });
#endif
}

bool TKVFenetrePrincipaleCommune::Executer() {
  const int64_t LMaintenant = HorlogeGraphique();
  if (FProchainTraitement == 0 || FProchainTraitement < LMaintenant) {
    // The next time is set before Traiter runs and counts from now, so missed periods are not
    // caught up. A first call at 10000 sets 10500; a call at 10500 is still too early and one at
    // 10501 runs.
    FProchainTraitement = LMaintenant + CDelaiTraitement;
    Traiter();
  }
  return true;
}

bool TKVFenetrePrincipaleCommune::Entrer() {
  // Sortir must follow only a successful Entrer. After a refused one it would bring the counter to
  // 0 too soon, or to -1, which would refuse each later entry.
  if (FCompteurEntree != 0) return false;
  FCompteurEntree = 1;
  return true;
}

HRESULT TKVFenetrePrincipaleCommune::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IServiceOrvik::IID) {
    *AObjet = static_cast<IServiceOrvik*>(this);
    // No reference is counted, so the pointer is good only as long as the window lives.
    return S_OK;
  }
  return TKVCustomForm::QueryInterface(AIID, AObjet);
}

bool TKVFenetrePrincipaleCommune::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IServiceOrvik::IID) {
    *AObjet = static_cast<IServiceOrvik*>(this);
    return true;
  }
  return TKVCustomForm::ChercherInterface(AIID, AObjet);
}

void TKVFenetrePrincipaleCommune::EnregistrerService() {
  TServicesApplication::Ajouter(this, dsiBouclePrincApp, psiIndifferent, true);
  FServiceEnregistre = true;
}

void TKVFenetrePrincipaleCommune::RetirerService() {
  // The destructor calls this as well, so a second call must do nothing.
  if (!FServiceEnregistre) return;
  FServiceEnregistre = false;
  TServicesApplication::Enlever(this);
}

// The order of the tests sets the priorities. With the caret in a line edit, Ctrl+C is refused as
// a shortcut and so reaches the edit, unless RaccourciPrioritaire took it; RaccourciSupplementaire
// sees only keys that no input claims.
TKVFenetrePrincipaleCommune::TypeDecisionRaccourci TKVFenetrePrincipaleCommune::DeciderRaccourci(
    QKeyEvent* AEvenement) {
  if (RaccourciPrioritaire(AEvenement)) return TypeDecisionRaccourci::drTraite;
  if (TSingletonGestionSaisies::EstEnSaisie() || !isVisible()) return TypeDecisionRaccourci::drRefuse;
  if (EstControleDeSaisie(QApplication::focusWidget())) return TypeDecisionRaccourci::drRefuse;
  if (RaccourciSupplementaire(AEvenement)) return TypeDecisionRaccourci::drTraite;
  return TypeDecisionRaccourci::drQt;
}

bool TKVFenetrePrincipaleCommune::EstControleDeSaisie(QWidget* AControle) {
  // The focused widget may be a part of our control (the line of an edit, the viewport of a list).
  for (QWidget* W = AControle; W != nullptr && W != this; W = W->parentWidget()) {
    // The input types are tested before TControl, so that an edit which is also a TControl counts
    // as an input. A null control or a plain widget directly in the window gives false.
    if (qobject_cast<QLineEdit*>(W) != nullptr || qobject_cast<QComboBox*>(W) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(W) != nullptr || qobject_cast<QTextEdit*>(W) != nullptr ||
        qobject_cast<QPlainTextEdit*>(W) != nullptr || qobject_cast<QAbstractItemView*>(W) != nullptr ||
        qobject_cast<QCalendarWidget*>(W) != nullptr || dynamic_cast<TCustomEdit*>(W) != nullptr ||
        dynamic_cast<TKVCustomHTMLViewer*>(W) != nullptr)
      return true;
    // Our other controls are not inputs, whatever holds them.
    if (dynamic_cast<TControl*>(W) != nullptr) return false;
  }
  return false;
}

void TKVFenetrePrincipaleCommune::DeplacerFenetre(TComponent*, TMouseButton AButton, TShiftState, int32_t, int32_t) {
  if (GetSansBordure()) DeplacerParSouris(this, AButton);
}

bool TKVFenetrePrincipaleCommune::RaccourciPrioritaire(QKeyEvent*) { return false; }

bool TKVFenetrePrincipaleCommune::RaccourciSupplementaire(QKeyEvent*) { return false; }

void TKVFenetrePrincipaleCommune::TerminerApplication() {
  // Both the application's own loop and Qt's event loop are told to end.
  TBoucleApplication::Terminer();
  QCoreApplication::quit();
}
