#include "Bulle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "CouleursControles.h"
#include "EnvironnementGraphique.h"
#include "Graphiques.h"
#include "MoteurTexte.h"
#include "OutilsCanevas.h"
#include "base/TexteHtml.h"

namespace {

constexpr int32_t CDureeParDefaut = 10000;
constexpr uint32_t CFormatTexte = DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | DT_LEFT;

void PreparerPolice(TCanvas& ACanvas) {
  InitialiserPoliceParDefaut(&ACanvas.Font());
  ACanvas.Font().SetColor(clInfoText);
}

}  // namespace

TFenetreBulle::TFenetreBulle()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FAttente(new QTimer(this)), FFin(new QTimer(this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  FAttente->setSingleShot(true);
  FFin->setSingleShot(true);
  QObject::connect(FAttente, &QTimer::timeout, [this] { Montrer(); });
  // At the end of its display time the window goes (later: its timer is calling).
  QObject::connect(FFin, &QTimer::timeout, [this] {
    Masquer();
    deleteLater();
  });
}

TFenetreBulle::~TFenetreBulle() = default;

void TFenetreBulle::Afficher(QWidget* AProprietaire, QPoint APosition, StringView ATexte,
                             const TypeParametresBulle& AParametres) {
  const bool LDejaAffichee = isVisible() && (AProprietaire != FProprietaire || ATexte != FTexte);
  FProprietaire = AProprietaire;
  FPosition = APosition;
  FTexte = ATexte;
  FParametres = AParametres;
  FHtml = EstTexteHtml(FTexte);
  if (FHtml) {
    int32_t LLargeur = 0;
    FContenu = RetirerMarqueurHtml(FTexte, LLargeur, CLargeurMax);
    // Without an HTML engine, the text of the HTML (never its markup).
    if (!EnvironnementGraphique().DessinerHtml) FContenu = HtmlVersTexte(FContenu);
  } else {
    FContenu = FTexte;
  }
  FFin->stop();
  if (LDejaAffichee && FParametres.DelaiReaffichage > 0) {
    FAttente->start(FParametres.DelaiReaffichage);
    return;
  }
  FAttente->stop();
  Montrer();
}

void TFenetreBulle::Masquer() {
  FAttente->stop();
  FFin->stop();
  hide();
  FProprietaire = nullptr;
}

bool TFenetreBulle::EnAttente() const { return FAttente->isActive(); }
int32_t TFenetreBulle::DelaiAttente() const { return FAttente->interval(); }
int32_t TFenetreBulle::DureeAffichage() const { return FFin->interval(); }

TSize TFenetreBulle::MesurerContenu() {
  TCanvas LCanvas;
  PreparerPolice(LCanvas);
  TRect R(0, 0, CLargeurMax, 0);
  if (FHtml && EnvironnementGraphique().DessinerHtml)
    return EnvironnementGraphique().DessinerHtml(LCanvas, R, FContenu, true);
  LCanvas.DrawText(FContenu, R, CFormatTexte | DT_CALCRECT);
  return TSize{R.Width(), R.Height()};
}

void TFenetreBulle::Montrer() {
  if (FContenu.empty()) {
    Masquer();
    return;
  }
  const TSize LTaille = MesurerContenu();
  QRect LRect(FPosition + QPoint(0, 16), QSize(LTaille.cx + 2 * CMarge, LTaille.cy + 2 * CMarge));
  // Kept on the screen of the position.
  if (QScreen* LEcran = QGuiApplication::screenAt(FPosition)) {
    const QRect LDispo = LEcran->availableGeometry();
    if (LRect.right() > LDispo.right()) LRect.moveRight(LDispo.right());
    if (LRect.bottom() > LDispo.bottom()) LRect.moveBottom(FPosition.y() - 4);
    if (LRect.left() < LDispo.left()) LRect.moveLeft(LDispo.left());
  }
  setGeometry(LRect);
  show();
  raise();
  update();
  FFin->start(FParametres.DureeAffichage > 0 ? FParametres.DureeAffichage : CDureeParDefaut);
}

void TFenetreBulle::paintEvent(QPaintEvent*) {
  QPainter LPeintre(this);
  TCanvas LCanvas(&LPeintre);
  const TRect LTout(0, 0, width(), height());
  LCanvas.Brush().SetStyle(bsSolid);
  LCanvas.Brush().SetColor(FParametres.Couleur);
  LCanvas.FillRect(LTout);
  LCanvas.Brush().SetColor(CouleursNeutres[6]);
  LCanvas.FrameRect(LTout);
  PreparerPolice(LCanvas);
  TRect R(CMarge, CMarge, width() - CMarge, height() - CMarge);
  if (FHtml && EnvironnementGraphique().DessinerHtml) {
    EnvironnementGraphique().DessinerHtml(LCanvas, R, FContenu, false);
    return;
  }
  LCanvas.Brush().SetStyle(bsClear);
  LCanvas.DrawText(FContenu, R, CFormatTexte);
}

namespace {
QPointer<TFenetreBulle>& Courante() {
  static QPointer<TFenetreBulle> LFenetre;
  return LFenetre;
}
}  // namespace

void AfficherBulle(QWidget* AProprietaire, QPoint APosition, StringView ATexte,
                   const TypeParametresBulle& AParametres) {
  QPointer<TFenetreBulle>& LFenetre = Courante();
  if (LFenetre.isNull()) LFenetre = new TFenetreBulle();
  LFenetre->Afficher(AProprietaire, APosition, ATexte, AParametres);
}

void MasquerBulle() {
  QPointer<TFenetreBulle>& LFenetre = Courante();
  delete LFenetre.data();
  LFenetre = nullptr;
}

TFenetreBulle* BulleCourante() { return Courante().data(); }
