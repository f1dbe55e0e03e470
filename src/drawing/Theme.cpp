/*
 * Gives the application its look from a style sheet, read either from a named resource or from a
 * file. Both entry points load the bytes first and then go through Appliquer, so a failed load
 * raises before the current theme is touched. Appliquer records the name, signals the change and
 * restyles Qt's widgets.
 */
#include "Theme.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>

#include "CouleursControles.h"
#include "PontQt.h"
#include "RessourcesGraphiques.h"
#include "base/Exceptions.h"

namespace {

// A function-local static is built at first use, so the name does not depend on the initialisation
// order of other globals.
String& NomTheme() {
  static String LNom;
  return LNom;
}

QPalette Palette(bool ASombre) {
  QPalette P;
  auto C = [](TColor c) { return CouleurVersQColor(c); };
  if (ASombre) {
    P.setColor(QPalette::Window, C(0x2B2B2B));
    P.setColor(QPalette::WindowText, C(0xFFFFFF));
    P.setColor(QPalette::Base, C(0x000000));
    P.setColor(QPalette::AlternateBase, C(CouleursNeutres[8]));
    P.setColor(QPalette::Text, C(0xFFFFFF));
    P.setColor(QPalette::Button, C(CouleursNeutres[8]));
    P.setColor(QPalette::ButtonText, C(0xFFFFFF));
    P.setColor(QPalette::ToolTipBase, C(0x2B2B2B));
    P.setColor(QPalette::ToolTipText, C(0xFFFFFF));
    // The calls above name no colour group and therefore set all groups. The disabled shades must
    // come after them, or they would be overwritten.
    P.setColor(QPalette::Disabled, QPalette::Text, C(0x808080));
    P.setColor(QPalette::Disabled, QPalette::WindowText, C(0x808080));
    P.setColor(QPalette::Disabled, QPalette::ButtonText, C(0x808080));
  } else {
    P.setColor(QPalette::Window, C(CouleursNeutres[0]));  // the light skin background
    P.setColor(QPalette::WindowText, C(0x000000));
    P.setColor(QPalette::Base, C(0xFFFFFF));
    P.setColor(QPalette::AlternateBase, C(CouleursNeutres[1]));
    P.setColor(QPalette::Text, C(0x000000));
    P.setColor(QPalette::Button, C(CouleursNeutres[2]));
    P.setColor(QPalette::ButtonText, C(0x000000));
    P.setColor(QPalette::ToolTipBase, C(0xE1FFFF));
    P.setColor(QPalette::ToolTipText, C(0x000000));
    P.setColor(QPalette::Disabled, QPalette::Text, C(CouleursNeutres[7]));
    P.setColor(QPalette::Disabled, QPalette::WindowText, C(CouleursNeutres[7]));
    P.setColor(QPalette::Disabled, QPalette::ButtonText, C(CouleursNeutres[7]));
  }
  P.setColor(QPalette::Highlight, C(clHighlight));
  P.setColor(QPalette::HighlightedText, C(clHighlightText));
  return P;
}

void Appliquer(const QByteArray& AFeuille, StringView ANom, bool ASombre) {
  // The name and the signal come before the application test, so they take effect even when there
  // is no QApplication to restyle.
  NomTheme() = ANom;
  SignalerChangementApparence();
  auto* LApplication = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (LApplication == nullptr) return;
  // Qt takes ownership of the created style, so it is not freed here.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(Palette(ASombre));
  LApplication->setStyleSheet(QString::fromUtf8(AFeuille));
}

}  // namespace

void AppliquerThemeRessource(StringView ANomRessource, bool ASombre) {
  auto LOctets = OctetsRessourceGraphique(ANomRessource, CTypeRessourceStyle);
  Appliquer(QByteArray(reinterpret_cast<const char*>(LOctets->data()), static_cast<qsizetype>(LOctets->size())),
            ANomRessource, ASombre);
}

void AppliquerThemeFichier(StringView AFichier) {
  QFile LFichier(ChaineVersQString(AFichier));
  if (!LFichier.open(QIODevice::ReadOnly))
    throw EFOpenError(u"Impossible d'ouvrir le fichier \"%s\". %s", AFichier,
                      QStringVersChaine(LFichier.errorString()));
  // The path itself becomes the theme name that ThemeActif returns.
  Appliquer(LFichier.readAll(), AFichier, false);
}

String ThemeActif() { return NomTheme(); }
