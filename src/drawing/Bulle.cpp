#include "Bulle.h"

#include <QApplication>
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

TColor& CouleurBulles() {
  static TColor LCouleur = clInfoBk;
  return LCouleur;
}

// The hint font: 8 points, regular, the text colour of the theme.
void PreparerPolice(TCanvas& ACanvas) {
  InitialiserPoliceParDefaut(&ACanvas.Font());
  ACanvas.Font().SetStyle({});
  ACanvas.Font().SetColor(CouleurTexteSelonEtat(true));
}

int32_t EchelleBulle(int32_t AValeur) { return AValeur * PPILogique() / 96; }

}  // namespace

TColor CouleurBullesApplication() { return CouleurBulles(); }
void DefinirCouleurBullesApplication(TColor ACouleur) { CouleurBulles() = ACouleur; }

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
  FContenu = FTexte;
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

void TFenetreBulle::Rendre() {
  const uint64_t LApparence = EtatApparence();
  const bool LMoteur = FHtml && EnvironnementGraphique().DessinerHtml;
  if (FRendu && FTexteRendu == FContenu && FApparenceRendu == LApparence && FMoteurRendu == LMoteur) return;
  ++FRendus;
  const int32_t LMargeH = EchelleBulle(CMarge);
  const int32_t LMargeV = EchelleBulle(CMargeVerticale);
  String LTexte = FContenu;
  int32_t LLargeur = CLargeurMax;
  if (FHtml) {
    LTexte = RetirerMarqueurHtml(FContenu, LLargeur, CLargeurMax);
    // Without an HTML engine, the text of the HTML (never its markup).
    if (!LMoteur) LTexte = HtmlVersTexte(LTexte);
  }
  LLargeur = EchelleBulle(LLargeur);
  TCanvas LMesure;
  PreparerPolice(LMesure);
  TSize LTaille;
  if (LMoteur) {
    LTaille = EnvironnementGraphique().DessinerHtml(LMesure, TRect(0, 0, LLargeur, 0), LTexte, true);
  } else {
    TRect R(0, 0, LLargeur, 0);
    LMesure.DrawText(LTexte, R, CFormatTexte | DT_CALCRECT);
    LTaille = TSize{R.Width(), R.Height()};
  }
  FRendu = std::make_unique<TBitmap>();
  FRendu->SetRatioPixels(devicePixelRatioF());
  FRendu->SetSize(LTaille.cx + 2 * LMargeH, LTaille.cy + 2 * LMargeV);
  TCanvas& C = FRendu->Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurFondFenetre());
  C.FillRect(TRect(0, 0, FRendu->GetWidth(), FRendu->GetHeight()));
  PreparerPolice(C);
  const TRect R(LMargeH, LMargeV, LMargeH + LTaille.cx, LMargeV + LTaille.cy);
  if (LMoteur) {
    EnvironnementGraphique().DessinerHtml(C, R, LTexte, false);
  } else {
    C.Brush().SetStyle(bsClear);
    TRect LTexteR = R;
    C.DrawText(LTexte, LTexteR, CFormatTexte);
  }
  FTexteRendu = FContenu;
  FApparenceRendu = LApparence;
  FMoteurRendu = LMoteur;
}

QRect TFenetreBulle::PlacementDansZone(QPoint ASouris, QSize ATaille, const QRect& AZone) {
  // The usual place: below the mouse.
  const QRect LPlateforme(ASouris + QPoint(0, 16), ATaille);
  QRect R(ASouris, ATaille);
  bool LCorrige = false;
  if (R.bottom() > AZone.bottom()) {
    R.moveBottom(ASouris.y());
    LCorrige = true;
  }
  if (R.right() > AZone.right()) {
    R.moveRight(ASouris.x());
    LCorrige = true;
  }
  if (R.left() < AZone.left()) {
    R.moveLeft(AZone.left());
    LCorrige = true;
  }
  if (R.top() < AZone.top()) {
    R.moveTop(AZone.top());
    LCorrige = true;
  }
  if (R.width() > AZone.width()) {
    R.setWidth(AZone.width());
    LCorrige = true;
  }
  if (R.height() > AZone.height()) {
    R.setHeight(AZone.height());
    LCorrige = true;
  }
  if (LCorrige) return R;
  // The usual place, when it stays inside too.
  return AZone.contains(LPlateforme) ? LPlateforme : R;
}

void TFenetreBulle::Montrer() {
  // Without an active window of the application, no hint.
  if (FContenu.empty() || QApplication::activeWindow() == nullptr) {
    Masquer();
    return;
  }
  Rendre();
  const QSize LTaille(FRendu->GetWidth(), FRendu->GetHeight());
  QRect LRect(FPosition + QPoint(0, 16), LTaille);
  if (QScreen* LEcran = QGuiApplication::screenAt(FPosition))
    LRect = PlacementDansZone(FPosition, LTaille, LEcran->availableGeometry());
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
  if (FRendu) {
    // Centred when the window is larger than the picture.
    const int32_t x = width() > FRendu->GetWidth() ? (width() - FRendu->GetWidth()) / 2 : 0;
    const int32_t y = height() > FRendu->GetHeight() ? (height() - FRendu->GetHeight()) / 2 : 0;
    LCanvas.Draw(x, y, *FRendu);
  }
  LCanvas.Brush().SetColor(CouleurCadreSkin());
  LCanvas.FrameRect(LTout);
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
