#include "GestionSaisies.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "drawing/Controles.h"

namespace {

// The click filter: the event's type is tested first, so that every other
// event of the application costs one comparison.
class TFiltreClicsSaisie : public QObject {
 public:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
};

struct TEtatGestionSaisies {
  TEtatSaisie Etat = esInit;
  TRef<IControleDynamiqueSaisie> Controle;
  TypeFonctionTestEnSaisie Test;
  TFiltreClicsSaisie* Filtre = nullptr;
};

TEtatGestionSaisies& GEtat() {
  static TEtatGestionSaisies LEtat;
  return LEtat;
}

bool EvenementExamine(const QEvent* E) {
  switch (E->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      return true;
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
      // Right and middle releases; never the left one.
      return static_cast<const QMouseEvent*>(E)->button() != Qt::LeftButton;
    default:
      return false;
  }
}

// The input ends when its window or the application loses the activation.
void FinParDesactivation() {
  if (GEtat().Etat == esInit && TSingletonGestionSaisies::EstEnSaisie())
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
}

bool TFiltreClicsSaisie::eventFilter(QObject* AObjet, QEvent* E) {
  const QEvent::Type LType = E->type();
  if (LType == QEvent::ApplicationDeactivate) {
    FinParDesactivation();
    return false;
  }
  if (LType == QEvent::WindowDeactivate) {
    IControleDynamiqueSaisie* C = GEtat().Controle.Get();
    QWidget* S = C != nullptr ? C->HandleSaisie() : nullptr;
    if (S != nullptr && AObjet == S->window()) FinParDesactivation();
    return false;
  }
  if (!EvenementExamine(E) || !AObjet->isWidgetType()) return false;
  auto* LCible = static_cast<QWidget*>(AObjet);
  // Only the widget the click was given to: Qt hands an ignored click on to
  // the parents, which are not where the user clicked.
  const auto* LSouris = static_cast<const QMouseEvent*>(E);
  if (LCible->childAt(LSouris->position().toPoint()) != nullptr) return false;
  if (!LCible->isVisible() || !LCible->isEnabled()) return false;
  IControleDynamiqueSaisie* C = GEtat().Controle.Get();
  if (C == nullptr) return false;
  if (TSingletonGestionSaisies::ClicDansSaisie(LCible, C->HandleSaisie())) return false;
  // Clicks are held back only while the editor shows.
  if (!TSingletonGestionSaisies::EstEnSaisie()) return false;
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
  return true;
}

}  // namespace

void TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IControleDynamiqueSaisie* AControle) {
  TEtatGestionSaisies& S = GEtat();
  if (AControle != nullptr) {
    S.Controle = TRef(AControle);
    S.Etat = esInit;
    if (S.Filtre == nullptr && QCoreApplication::instance() != nullptr) {
      S.Filtre = new TFiltreClicsSaisie();
      QCoreApplication::instance()->installEventFilter(S.Filtre);
    }
    return;
  }
  if (S.Filtre != nullptr) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(S.Filtre);
    delete S.Filtre;
    S.Filtre = nullptr;
  }
  S.Controle = nullptr;
}

IControleDynamiqueSaisie* TSingletonGestionSaisies::ControleDynamiqueSaisie() { return GEtat().Controle.Get(); }

TEtatSaisie TSingletonGestionSaisies::GetEtatSaisie() { return GEtat().Etat; }

void TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie AEtat) { GEtat().Etat = AEtat; }

bool TSingletonGestionSaisies::EstEnSaisie() { return GEtat().Test ? GEtat().Test() : TesterEnSaisie(); }

bool TSingletonGestionSaisies::SortirSiEnSaisie(bool AAbandon) {
  const bool LEnSaisie = EstEnSaisie();
  if (LEnSaisie) SetEtatSaisie(AAbandon ? esAnnulation : esValidationParSortirSiEnSaisie);
  return LEnSaisie;
}

bool TSingletonGestionSaisies::TesterEnSaisie() {
  IControleDynamiqueSaisie* C = GEtat().Controle.Get();
  return C != nullptr && C->SaisieVisible();
}

void TSingletonGestionSaisies::SetFonctionTestEnSaisie(TypeFonctionTestEnSaisie AFonction) {
  GEtat().Test = std::move(AFonction);
}

bool TSingletonGestionSaisies::FiltreInstalle() { return GEtat().Filtre != nullptr; }

bool TSingletonGestionSaisies::ClicDansSaisie(QWidget* AClique, QWidget* ASaisie) {
  if (AClique == nullptr) return false;
  if (AClique == ASaisie) return true;
  if (ASaisie != nullptr) {
    // A modal window is open over the input's window: its clicks pass.
    QWidget* LFenetre = ASaisie->window();
    if (!LFenetre->isEnabled()) return true;
    QWidget* LModale = QApplication::activeModalWidget();
    if (LModale != nullptr && LModale != LFenetre && !LModale->isAncestorOf(LFenetre)) return true;
    if (ASaisie->isAncestorOf(AClique)) return true;
  }
  // One of our controls outside the input does not belong to it.
  if (dynamic_cast<TControl*>(AClique) != nullptr) return false;
  // Qt's own windows: a drop-down list or a menu belongs.
  QWidget* LFenetreCliquee = AClique->window();
  return (LFenetreCliquee->windowFlags() & Qt::WindowType_Mask) == Qt::Popup;
}
