/*
 * Shows the application's hints, in a window of its own or as Qt's tool tip. AfficherBulle first
 * lets the application's handler change or refuse the hint, then the window class in the hint's
 * data picks the path. In the window, Afficher leads to Montrer, at once or after a wait;
 * CalcHintRect draws the text into a bitmap, ActivateHintData places the window and ActivateHint
 * shows it, so that paintEvent only has to copy the bitmap. All of it must run on the GUI thread.
 */
#include "Bulle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "Controles.h"
#include "CouleursControles.h"
#include "EnvironnementGraphique.h"
#include "Graphiques.h"
#include "MoteurTexte.h"
#include "OutilsCanevas.h"
#include "PontQt.h"
#include "base/TexteHtml.h"

namespace {

constexpr int32_t CDureeParDefaut = 10000;
// Measuring and drawing share these flags so that lines break at the same places. DT_NOPREFIX
// keeps an ampersand as a plain character.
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

// Multiplied before dividing, to lose as little as possible: 5 at 144 DPI gives 720 / 96 = 7.
int32_t EchelleBulle(int32_t AValeur) { return AValeur * PPILogique() / 96; }

}  // namespace

TColor CouleurBullesApplication() { return CouleurBulles(); }
void DefinirCouleurBullesApplication(TColor ACouleur) { CouleurBulles() = ACouleur; }

TKVHintCommun::TKVHintCommun()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FAttente(new QTimer(this)), FFin(new QTimer(this)) {
  // The hint must not take the focus from the window in use.
  setAttribute(Qt::WA_ShowWithoutActivating);
  FAttente->setSingleShot(true);
  FFin->setSingleShot(true);
  QObject::connect(FAttente, &QTimer::timeout, [this] { Montrer(); });
  // At the end of its display time the window goes (later: its timer is calling).
  QObject::connect(FFin, &QTimer::timeout, [this] {
    if (!ShouldHideHint()) return;
    Masquer();
    deleteLater();
  });
}

TKVHintCommun::~TKVHintCommun() = default;

TKVHintCommun* TKVHintCommun::Creer() { return new TKVHintCommun(); }

void TKVHintCommun::Afficher(QWidget* AProprietaire, QPoint APosition, StringView ATexte,
                             const TypeParametresBulle& AParametres) {
  // Worked out before the fields below are overwritten, since it compares with the previous owner
  // and text. The same hint shown again does not wait.
  const bool LDejaAffichee = isVisible() && (AProprietaire != FProprietaire || ATexte != FTexte);
  FProprietaire = AProprietaire;
  FPosition = APosition;
  FTexte = ATexte;
  FParametres = AParametres;
  FHtml = EstTexteHtml(FTexte);
  // The previous hint's countdown would otherwise end during the wait and delete the window.
  FFin->stop();
  // During the wait the window stays up with its former picture; Montrer replaces it.
  if (LDejaAffichee && FParametres.DelaiReaffichage > 0) {
    FAttente->start(FParametres.DelaiReaffichage);
    return;
  }
  FAttente->stop();
  Montrer();
}

void TKVHintCommun::Masquer() {
  FAttente->stop();
  FFin->stop();
  hide();
  FProprietaire = nullptr;
}

bool TKVHintCommun::EnAttente() const { return FAttente->isActive(); }
int32_t TKVHintCommun::DelaiAttente() const { return FAttente->interval(); }
int32_t TKVHintCommun::DureeAffichage() const { return FFin->interval(); }

bool TKVHintCommun::ShouldHideHint() const {
  // False without an application object, which is tested first because its thread is read next.
  return QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QRect TKVHintCommun::CalcHintRect(int32_t AMaxWidth, StringView AHint) {
  // Without an active window of the application, no hint.
  if (AHint.empty() || QApplication::activeWindow() == nullptr) return {};
  const uint64_t LApparence = EtatApparence();
  const bool LHtml = EstTexteHtml(AHint);
  const bool LMoteur = LHtml && EnvironnementGraphique().DessinerHtml;
  String LTexte(AHint);
  int32_t LLargeur = CLargeurMax;
  if (LHtml) {
    LTexte = RetirerMarqueurHtml(AHint, LLargeur, CLargeurMax);
    // Without an HTML engine, the text of the HTML (never its markup).
    if (!LMoteur) LTexte = HtmlVersTexte(LTexte);
    // The width taken from the HTML is scaled here, whereas in the plain text case AMaxWidth is
    // already in screen pixels and only the constant is scaled.
    LLargeur = EchelleBulle(LLargeur);
  } else {
    LLargeur = std::min(AMaxWidth, EchelleBulle(CLargeurMax));
  }
  // The picture is reused only when text, appearance, engine and width all match. Anything new
  // that affects the drawing must join this test, or an outdated picture would be shown.
  if (FRendu && FTexteRendu == AHint && FApparenceRendu == LApparence && FMoteurRendu == LMoteur &&
      FLargeurRendu == LLargeur)
    return {0, 0, FRendu->GetWidth(), FRendu->GetHeight()};
  ++FRendus;
  const int32_t LMargeH = EchelleBulle(CMarge);
  const int32_t LMargeV = EchelleBulle(CMargeVerticale);
  TCanvas LMesure;
  PreparerPolice(LMesure);
  TSize LTaille;
  if (LMoteur) {
    // The last argument true only measures; the call with false further down draws.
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
  // The bitmap's canvas has its own font, which must equal the measuring one or the text would not
  // fit the size found.
  PreparerPolice(C);
  const TRect R(LMargeH, LMargeV, LMargeH + LTaille.cx, LMargeV + LTaille.cy);
  if (LMoteur) {
    EnvironnementGraphique().DessinerHtml(C, R, LTexte, false);
  } else {
    C.Brush().SetStyle(bsClear);
    TRect LTexteR = R;
    C.DrawText(LTexte, LTexteR, CFormatTexte);
  }
  FTexteRendu = AHint;
  FApparenceRendu = LApparence;
  FMoteurRendu = LMoteur;
  FLargeurRendu = LLargeur;
  return {0, 0, FRendu->GetWidth(), FRendu->GetHeight()};
}

QRect TKVHintCommun::PlacementDansZone(QPoint ASouris, QSize ATaille, const QRect& AZone) {
  // The usual place: below the mouse.
  const QRect LPlateforme(ASouris + QPoint(0, 16), ATaille);
  QRect R(ASouris, ATaille);
  bool LCorrige = false;
  // The window flips to the other side of the mouse when it would pass the bottom or right edge.
  // In a zone 1000 wide from 0, a mouse at x = 950 and a width of 200 move its left edge to 751.
  if (R.bottom() > AZone.bottom()) {
    R.moveBottom(ASouris.y());
    LCorrige = true;
  }
  if (R.right() > AZone.right()) {
    R.moveRight(ASouris.x());
    LCorrige = true;
  }
  // Left and top come after the flips, which may push the window past those edges. Sizes are cut
  // last, from a corner already inside the zone.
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
  // In a zone 800 high from 0, a 50 high hint for a mouse at y = 740 fits there but not 16 lower,
  // so it stays at 740; at y = 100 it goes to 116.
  if (LCorrige) return R;
  // The usual place, when it stays inside too.
  return AZone.contains(LPlateforme) ? LPlateforme : R;
}

void TKVHintCommun::Montrer() {
  QScreen* LEcran = QGuiApplication::screenAt(FPosition);
  const QRect LZone = LEcran != nullptr ? LEcran->availableGeometry() : QRect();
  const QRect LRect = CalcHintRect(LZone.isValid() ? LZone.width() : EchelleBulle(CLargeurMax), FTexte);
  // An empty rectangle means there is nothing to show, and Masquer also stops both timers.
  if (LRect.isEmpty()) {
    Masquer();
    return;
  }
  ActivateHintData(LRect, FTexte);
}

void TKVHintCommun::ActivateHintData(const QRect& ARect, StringView AHint) {
  // Used as it stands when no screen holds the point; there is then no zone to fit it into.
  QRect LRect(FPosition + QPoint(0, 16), ARect.size());
  if (QScreen* LEcran = QGuiApplication::screenAt(FPosition))
    LRect = PlacementDansZone(FPosition, ARect.size(), LEcran->availableGeometry());
  ActivateHint(LRect, AHint);
}

void TKVHintCommun::ActivateHint(const QRect& ARect, StringView) {
  setGeometry(ARect);
  show();
  raise();
  update();
  // A duration of zero or less means 10000 ms. Starting again restarts the countdown from the
  // beginning.
  FFin->start(FParametres.DureeAffichage > 0 ? FParametres.DureeAffichage : CDureeParDefaut);
}

void TKVHintCommun::paintEvent(QPaintEvent*) {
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
  // The frame comes last, otherwise the picture would cover it.
  LCanvas.FrameRect(LTout);
}

namespace {

// A QPointer, because the window deletes itself when its display time ends; the pointer then turns
// null instead of dangling.
QPointer<TKVHintCommun>& Courante() {
  static QPointer<TKVHintCommun> LFenetre;
  return LFenetre;
}

TShowHintEvent& OnShowHintApplication() {
  static TShowHintEvent LGestionnaire;
  return LGestionnaire;
}

}  // namespace

void DefinirOnShowHintApplication(TShowHintEvent AGestionnaire) { OnShowHintApplication() = std::move(AGestionnaire); }

void AfficherBulle(QWidget* AProprietaire, QPoint APosition, StringView ATexte,
                   const TypeParametresBulle& AParametres) {
  // The handler gets the position relative to the owner, while the display below keeps the global
  // one.
  const QPoint LLocale = AProprietaire != nullptr ? AProprietaire->mapFromGlobal(APosition) : APosition;
  THintInfo LInfo{String(ATexte), TPoint{LLocale.x(), LLocale.y()}, AParametres};
  bool LMontrer = true;
  if (const TShowHintEvent& LGestionnaire = OnShowHintApplication()) LGestionnaire(LInfo.HintStr, LMontrer, LInfo);
  // From here on everything is read from LInfo, since the handler may have changed it.
  if (!LMontrer || LInfo.HintStr.empty()) {
    QToolTip::hideText();
    // The window is hidden but kept, ready for the next hint.
    if (TKVHintCommun* B = BulleCourante()) B->Masquer();
    return;
  }
  if (LInfo.HintWindowClass == nullptr) {
    // Qt's own tool tip, as plain text (an HTML hint: the text of its HTML).
    MasquerBulle();
    String LTexte = LInfo.HintStr;
    if (EstTexteHtml(LTexte)) {
      int32_t LLargeur = 0;
      LTexte = HtmlVersTexte(RetirerMarqueurHtml(LTexte, LLargeur, TKVHintCommun::CLargeurMax));
    }
    const int32_t LDuree = LInfo.Parametres.DureeAffichage > 0 ? LInfo.Parametres.DureeAffichage : CDureeParDefaut;
    // The text is escaped into rich text: Qt then wraps long lines, and characters such as <
    // appear as typed.
    QToolTip::showText(APosition, Qt::convertFromPlainText(ChaineVersQString(LTexte), Qt::WhiteSpaceNormal),
                       AProprietaire, QRect(), LDuree);
    return;
  }
  QPointer<TKVHintCommun>& LFenetre = Courante();
  // A living window is reused, which lets Afficher notice a change of owner or text and apply the
  // delay.
  if (LFenetre.isNull()) LFenetre = LInfo.HintWindowClass();
  LFenetre->Afficher(AProprietaire, APosition, LInfo.HintStr, LInfo.Parametres);
}

void MasquerBulle() {
  QToolTip::hideText();
  QPointer<TKVHintCommun>& LFenetre = Courante();
  // Deletes at once, so this must not be called from the window's own event handlers or timers.
  // Without a window the pointer is null and the delete does nothing.
  delete LFenetre.data();
  LFenetre = nullptr;
}

TKVHintCommun* BulleCourante() { return Courante().data(); }
