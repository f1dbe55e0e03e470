// What the control tests share: a fixture with the fake font metrics, 96 DPI,
// the light theme, control timers that move only when told, and a shown window
// to put controls in; mouse and keyboard events sent as Qt would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <functional>

#include "ApplicationQtTest.h"
#include "ContrasteTextes.h"
#include "FenetreActiveTest.h"
#include "MinuteriesVirtuelles.h"
#include "ModeSombreTemporaire.h"
#include "PixelsTest.h"
#include "base/Ressources.h"
#include "drawing/Controles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/PontQt.h"
#include "drawing/Theme.h"

class TestControles : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetColor(clWhite);
    FFenetre->SetBounds(0, 0, 400, 300);
    FFenetre->show();
    // Hints show only over an active window of the application.
    ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  }
  void TearDown() override { delete FFenetre; }
  template <class T>
  T* Dans(TWinControl* AParent, int32_t X = 10, int32_t Y = 10) {
    T* C = Creer<T>(AParent);
    C->SetParent(AParent);
    C->SetLeft(X);
    C->SetTop(Y);
    return C;
  }
  template <class T>
  T* Dans(int32_t X = 10, int32_t Y = 10) {
    return Dans<T>(FFenetre, X, Y);
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TMinuteriesVirtuelles FTemps;
  TModeSombreTemporaire FClair{false};
  TWinControl* FFenetre = nullptr;
};

// The theme sheets' fixture: real fonts and the glyph font, in the light theme
// or, when the parameter is true, the dark one.
class TestCapturesTheme : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  TEnvironnementGraphiqueTemporaire FEnv;
};

// Mouse events as Qt sends them to the widget under the mouse (or to the one
// that holds it while a button is down).
inline void EnvoyerSouris(QWidget* W, QEvent::Type AType, QPoint P, Qt::MouseButton ABouton, Qt::MouseButtons ATenus) {
  QMouseEvent E(AType, QPointF(P), QPointF(W->mapToGlobal(P)), ABouton, ATenus, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &E);
}
inline void Presser(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton) {
  EnvoyerSouris(W, QEvent::MouseButtonPress, P, B, B);
}
inline void Relacher(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton) {
  EnvoyerSouris(W, QEvent::MouseButtonRelease, P, B, Qt::NoButton);
}
inline void Deplacer(QWidget* W, QPoint P, Qt::MouseButtons ATenus = Qt::NoButton) {
  EnvoyerSouris(W, QEvent::MouseMove, P, Qt::NoButton, ATenus);
}
inline void Cliquer(QWidget* W, QPoint P) {
  Presser(W, P);
  Relacher(W, P);
}
inline void Entrer(QWidget* W, QPoint P = QPoint(1, 1)) {
  QEnterEvent E{QPointF(P), QPointF(P), QPointF(W->mapToGlobal(P))};
  QCoreApplication::sendEvent(W, &E);
}
inline void Sortir(QWidget* W) {
  QEvent E(QEvent::Leave);
  QCoreApplication::sendEvent(W, &E);
}
// Runs AAction once the next modal loop has started (the way tests drive a modal form).
inline void DansLaBoucle(std::function<void()> AAction) { QTimer::singleShot(0, std::move(AAction)); }
inline void Touche(QWidget* W, int AToucheQt) {
  QKeyEvent E(QEvent::KeyPress, AToucheQt, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &E);
}

// Registers a picture as the PNG resource of the name.
inline void EnregistrerImagePng(StringView ANom, const QImage& AImage) {
  QByteArray LOctets;
  QBuffer LTampon(&LOctets);
  LTampon.open(QIODevice::WriteOnly);
  AImage.save(&LTampon, "PNG");
  AjouterRessource(ANom, u"PNG", TBytes(reinterpret_cast<const uint8_t*>(LOctets.constData()), size_t(LOctets.size())));
}

// A PNG strip of N squares of side H, square i filled with ACouleurs[i], registered under the name.
inline void EnregistrerBandePng(StringView ANom, const std::vector<TColor>& ACouleurs, int32_t H) {
  QImage LImage(static_cast<int>(ACouleurs.size()) * H, H, QImage::Format_ARGB32);
  QPainter P(&LImage);
  for (size_t i = 0; i < ACouleurs.size(); ++i)
    P.fillRect(static_cast<int>(i) * H, 0, H, H, CouleurVersQColor(ACouleurs[i]));
  P.end();
  EnregistrerImagePng(ANom, LImage);
}

// The colour at a logical point of what the widget paints (grabbed at the screen's device pixel ratio).
inline TColor PixelPeint(QWidget* W, int32_t X, int32_t Y) {
  return PixelVersCouleur(PixelLogique(W->grab().toImage(), X, Y).rgb());
}

// A capture of the theme sheets: its background (a pixel near the bottom-right
// corner) follows the theme; kept with ORVIK_IMAGES_TEST as
// "<prefix>-clair|sombre-x<QT_SCALE_FACTOR>"; AZonesVariables as for GarderImageTest.
inline void VerifierEtGarderCaptureTheme(const QImage& AImage, bool ASombre, const std::string& APrefixe,
                                         const TZonesVariables& AZonesVariables = {}) {
  // The background two logical pixels inside the bottom right corner, whatever the scale (a 2x capture's
  // last two device pixels are the one-pixel border).
  const int LRecul = qRound(2 * AImage.devicePixelRatio());
  const QColor LFond(AImage.pixel(AImage.width() - LRecul, AImage.height() - LRecul));
  if (ASombre)
    EXPECT_LT(LFond.lightness(), 100);
  else
    EXPECT_GT(LFond.lightness(), 180);
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  const std::string LSuffixe = LFacteur.isEmpty() ? "x1" : "x" + LFacteur.toStdString();
  GarderImageTest(AImage, APrefixe + (ASombre ? "-sombre-" : "-clair-") + LSuffixe, AZonesVariables);
}
// The same for a form grabbed with its texts' contrast checked (CaptureLisible, ContrasteTextes.h).
inline void VerifierEtGarderCaptureTheme(QWidget* AForme, bool ASombre, const std::string& APrefixe,
                                         const TZonesVariables& AZonesVariables = {}) {
  VerifierEtGarderCaptureTheme(CaptureLisible(AForme, APrefixe + (ASombre ? "-sombre" : "-clair")), ASombre, APrefixe,
                               AZonesVariables);
}
