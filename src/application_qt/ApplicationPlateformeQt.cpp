/*
 * Joins the application layer to Qt Widgets. The constructor makes the Qt application if there is
 * none, installs the main loop over it, then hands over the event filter, the menu and pop-up
 * hooks, the confirmation question and itself as the platform object; the destructor takes them
 * back before the loop and the application go. Messages pass through SurAffichage when it is set,
 * else through a native box. Forms enter by EnregistrerFiche, and the first one becomes the main
 * form. The two window calls work as a pair through the token that the first returns.
 */
#include "ApplicationPlateformeQt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QToolTip>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "ApplicationQt.h"
#include "BouclePrincipaleQt.h"
#include "ConfigurationPolices.h"
#include "application/GestionTraitementDiffere.h"
#include "application/OptionsWrapper.h"
#include "application/ServiceOrvikActualisation.h"
#include "base/BoucleApplication.h"

namespace {

QString VersQt(const String& ATexte) {
  return QString::fromUtf16(ATexte.data(), static_cast<qsizetype>(ATexte.size()));
}
String DepuisQt(const QString& ATexte) {
  return String(reinterpret_cast<const char16_t*>(ATexte.utf16()), ATexte.size());
}

// The platform's own box (before the skinned ones exist, or after them): it does not wait once the
// application terminates (a stop request closes it; asked afterwards, the message goes to the standard
// error and a question answers No).
QMessageBox::StandardButton Boite(QMessageBox::Icon AIcone, const String& ATexte,
                                  QMessageBox::StandardButtons ABoutons) {
  if (TBoucleApplication::Termine()) {
    std::fputs((ChaineVersUtf8(ATexte) + "\n").c_str(), stderr);
    return QMessageBox::NoButton;
  }
  QMessageBox LBoite(AIcone, QString(), VersQt(ATexte), ABoutons);
  LBoite.setTextFormat(Qt::PlainText);
  // Must live as long as exec runs. Ending with NoButton means that a question compared with Yes
  // counts as refused.
  const TConnexionFinApplication LFin(LBoite, [&LBoite] { LBoite.done(QMessageBox::NoButton); });
  return static_cast<QMessageBox::StandardButton>(LBoite.exec());
}

// The window-system messages of the application object: the locale changed.
class TFiltreMessages : public QObject {
 public:
  explicit TFiltreMessages(TApplicationPlateformeQt* APlateforme) : FPlateforme(APlateforme) {}
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    // A filter on qApp sees the events of other objects too, so the receiver is compared first.
    // Returning true stops the event there, which happens only when SurMessage says it handled it.
    if (AObjet == qApp && AEvenement->type() == QEvent::LocaleChange && FPlateforme->SurMessage) {
      bool LGere = false;
      FPlateforme->SurMessage(mpChangementReglages, LGere);
      return LGere;
    }
    return false;
  }

 private:
  TApplicationPlateformeQt* FPlateforme;
};

// Closes the pop-ups (menus, drop-down lists) and ends the input over a
// control: true when something was still open.
bool FermerFenetresEtSaisiesQt(void* AControle) {
  bool LTrouve = false;
  // Closing one pop-up can uncover the menu that opened it, hence the loop. The bound of 16 stops
  // it when a pop-up refuses to close.
  for (int i = 0; i < 16; ++i) {
    QWidget* LPopup = QApplication::activePopupWidget();
    if (!LPopup) break;
    LTrouve = true;
    LPopup->close();
  }
  QWidget* LControle = static_cast<QWidget*>(AControle);
  QWidget* LModale = QApplication::activeModalWidget();
  // With a null control a modal window always counts; otherwise the control's own window does not.
  if (LModale && (!LControle || LModale != LControle->window())) LTrouve = true;  // a window over it: wait
  return LTrouve;
}

// Looks only at the combo box that has the focus; a list open elsewhere is not reported.
bool ListeDeroulanteOuverteQt() {
  auto* LListe = qobject_cast<QComboBox*>(QApplication::focusWidget());
  return LListe && LListe->view() && LListe->view()->isVisible();
}

// Wraps either an action or a menu widget, so one of the two pointers stays null. Both are
// QPointer: once the Qt object is deleted the element has an empty name, is inactive, ignores
// clicks and has no children.
class TElementMenuQt : public TImplemente<TObjetInterfacable, IElementMenu> {
 public:
  explicit TElementMenuQt(QAction* AAction) : TImplemente(true), FAction(AAction) {}
  explicit TElementMenuQt(QWidget* AMenu) : TImplemente(true), FMenu(AMenu) {}
  String GetNom() override {
    QObject* o = FAction ? static_cast<QObject*>(FAction) : static_cast<QObject*>(FMenu);
    return o ? DepuisQt(o->objectName()) : String();
  }
  bool GetActif() override { return FAction ? FAction->isEnabled() : (FMenu && FMenu->isEnabled()); }
  // An action that opens a submenu is a container, not something to click; its entries come from
  // GetSousElements.
  bool AGestionnaireClic() override { return FAction && !FAction->menu(); }
  void Cliquer(void*) override {
    if (FAction) FAction->trigger();
  }
  std::vector<TRef<IElementMenu>> GetSousElements() override {
    std::vector<TRef<IElementMenu>> r;
    QList<QAction*> LActions;
    if (FMenu)
      LActions = FMenu->actions();
    else if (FAction && FAction->menu())
      LActions = FAction->menu()->actions();
    for (QAction* a : LActions)
      if (!a->isSeparator()) r.push_back(NouveauRef<TElementMenuQt>(a));
    return r;
  }

 private:
  QPointer<QAction> FAction;
  QPointer<QWidget> FMenu;
};

}  // namespace

TRef<IElementMenu> ElementMenuQt(QAction* AAction) { return NouveauRef<TElementMenuQt>(AAction); }
TRef<IElementMenu> ElementMenuQt(QWidget* AMenu) { return NouveauRef<TElementMenuQt>(AMenu); }

TApplicationPlateformeQt::TApplicationPlateformeQt(int& argc, char** argv) {
  // When an application already exists it is borrowed: FApplication stays null and the destructor
  // does not delete it.
  if (!QApplication::instance()) {
    // The process's Qt application is made here: nothing has asked fontconfig yet.
    ChargerConfigurationPolices();
    FApplication = std::make_unique<TApplicationQt>(argc, argv);
  }
  // The loop takes the current thread's event dispatcher when it is built, so the Qt application
  // has to exist by now.
  TBoucleApplication::Installer(CreerBouclePrincipaleQt());
  FFiltre = new TFiltreMessages(this);
  qApp->installEventFilter(FFiltre);
  DefinirFermerFenetresEtSaisies(&FermerFenetresEtSaisiesQt);
  DefinirListeDeroulanteOuverte(&ListeDeroulanteOuverteQt);
  // lint-permis(crochet-hors-installation): the platform object asks the question for its lifetime, as its other
  // hooks above; the programs and the tests make it without the console's wiring.
  TOptionsWrapper::SurConfirmationLecture = [](const String& AQuestion) {
    return Boite(QMessageBox::Question, AQuestion, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  DefinirApplicationPlateforme(this);
}

TApplicationPlateformeQt::~TApplicationPlateformeQt() {
  // The connected lambda holds this, and the main form may be destroyed after this object.
  QObject::disconnect(FFinFichePrincipale);
  DefinirApplicationPlateforme(nullptr);
  // lint-permis(crochet-hors-installation): taken back with the platform object.
  TOptionsWrapper::SurConfirmationLecture = nullptr;
  DefinirListeDeroulanteOuverte(nullptr);
  DefinirFermerFenetresEtSaisies(nullptr);
  // qApp is null if a borrowed application was destroyed first.
  if (qApp) qApp->removeEventFilter(FFiltre);
  delete FFiltre;
  // The loop over this application's dispatcher goes before the application.
  TBoucleApplication::Finaliser();
  FApplication.reset();
}

void TApplicationPlateformeQt::Initialiser() {
  QApplication::setQuitOnLastWindowClosed(false);  // the application object ends the loop
}

void TApplicationPlateformeQt::AfficherInformation(const String& AMessage) {
  if (SurAffichage)
    SurAffichage(AMessage, false);
  else
    Boite(QMessageBox::Information, AMessage, QMessageBox::Ok);
}

void TApplicationPlateformeQt::AfficherErreur(const String& AMessage) {
  if (SurAffichage)
    SurAffichage(AMessage, true);
  else
    Boite(QMessageBox::Critical, AMessage, QMessageBox::Ok);
}

// Pop-ups are closed first, then the parentless top-level widgets are queued for deletion.
void TApplicationPlateformeQt::Detruire() {
  while (QWidget* p = QApplication::activePopupWidget()) p->close();
  QToolTip::hideText();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parent()) w->deleteLater();
  // Runs the queued deletions at once, without counting on a further turn of the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplicationPlateformeQt::EnregistrerFiche(QWidget* AFiche) {
  if (!FFichePrincipale) {
    FFichePrincipale = AFiche;
    // Clears the pointer when the form dies, so the next form registered becomes the main one.
    FFinFichePrincipale = QObject::connect(AFiche, &QObject::destroyed, [this] { FFichePrincipale = nullptr; });
  }
  if (AppliquerStyleControle) AppliquerStyleControle(AFiche);
}

QWidget* TApplicationPlateformeQt::GetFichePrincipale() const { return static_cast<QWidget*>(FFichePrincipale); }

// Lists only the windows it disables itself. One that was already disabled stays so after
// ReactiverFenetres, which makes nested waits work: the inner call leaves the outer call's windows
// alone. The caller owns the token and must give it back exactly once.
void* TApplicationPlateformeQt::DesactiverFenetres() {
  auto* LListe = new std::vector<QPointer<QWidget>>();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isEnabled()) {
      w->setEnabled(false);
      LListe->emplace_back(w);
    }
  return LListe;
}

void TApplicationPlateformeQt::ReactiverFenetres(void* AJeton) {
  // Takes ownership of the token and frees it on return; a null token is accepted. Windows
  // destroyed during the wait read as null and are skipped.
  std::unique_ptr<std::vector<QPointer<QWidget>>> LListe(static_cast<std::vector<QPointer<QWidget>>*>(AJeton));
  if (!LListe) return;
  for (const QPointer<QWidget>& w : *LListe)
    if (w) w->setEnabled(true);
}
