// The hint window of our controls, TKVHintCommun: one small window without
// frame, shown near the mouse, that paints the hint with our canvas. A hint is
// plain text (drawn as it is, never read as markup) unless our own code marked
// it HTML with the marker of base/TexteHtml.h: such a hint is painted by the
// HTML engine that the application registered
// (TEnvironnementGraphique::DessinerHtml), or, with none, shown as the plain
// text of its HTML.
//
// Before a hint shows, the application's hint handler (OnShowHint, set by the
// application's hint manager) may change its text, refuse it or change its
// parameters and the window class that shows it. Without a window class the
// hint goes to Qt's own tool tip, as plain text.
//
// CalcHintRect measures and renders the hint once into a picture (the window
// colour of the theme, the hint font: 8 points, the text colour of the theme),
// 3 pixels of margin left and right and 1 above and below (at 96 DPI), at most
// 450 pixels wide (an HTML hint: the width its marker carries); the same hint
// shown again reuses the picture. The window paints the picture, centred when
// the window is larger, and a one-pixel frame of the skin frame colour.
// Without an active window of the application no hint shows. ActivateHintData
// opens the window at the mouse and keeps it inside the work area of its
// screen: it goes above the mouse when it would pass the bottom, left of it
// when it would pass the right edge.
//
// While a hint is shown, the hint of another place waits for its re-show delay
// before it replaces it; a hint hides itself after its display time.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class QTimer;
class TBitmap;
class TKVHintCommun;
struct THintInfo;

// The application's hint colour: clInfoBk until the application's hint manager
// sets it (white).
TColor CouleurBullesApplication();
void DefinirCouleurBullesApplication(TColor ACouleur);

// What a control gives with its hint text.
struct TypeParametresBulle {
  // The window's colour (the application's hint colour by default).
  TColor Couleur = CouleurBullesApplication();
  // Ms before a hint replaces one already shown; 0 for at once.
  int32_t DelaiReaffichage = 0;
  // Ms the hint stays; 0 for the default (10 s).
  int32_t DureeAffichage = 0;
};

// A window class for hints: makes the window that shows them.
using THintWindowClass = TKVHintCommun* (*)();

// The application's hint handler: called before each hint shows with its text,
// whether it may show and the hint record (parameters, window class), each of
// which it may change. An empty text or CanShow false gives no hint.
using TShowHintEvent = std::function<void(String& AHintStr, bool& ACanShow, THintInfo& AHintInfo)>;
void DefinirOnShowHintApplication(TShowHintEvent AGestionnaire);

class TKVHintCommun : public QWidget {
 public:
  TKVHintCommun();
  ~TKVHintCommun() override;
  // The window class of this window.
  static TKVHintCommun* Creer();

  // Shows the hint at a screen position (the window's top-left corner goes 16
  // pixels below it), for AProprietaire.
  void Afficher(QWidget* AProprietaire, QPoint APosition, StringView ATexte, const TypeParametresBulle& AParametres);
  void Masquer();

  // Measures the hint, at most AMaxWidth pixels wide for a plain one, and
  // renders it into the window's picture unless the picture holds it already;
  // the rectangle it needs (empty without an active window: no hint).
  QRect CalcHintRect(int32_t AMaxWidth, StringView AHint);
  // Places ARect at the mouse inside the work area of its screen, then shows.
  void ActivateHintData(const QRect& ARect, StringView AHint);
  // Shows the window over ARect for its display time.
  void ActivateHint(const QRect& ARect, StringView AHint);
  // Whether the window may hide now: on the GUI thread only.
  bool ShouldHideHint() const;

  // What is shown (or waits to be), for tests and the developer tools.
  const String& Texte() const { return FTexte; }
  bool EstHtml() const { return FHtml; }
  QWidget* Proprietaire() const { return FProprietaire; }
  const TypeParametresBulle& Parametres() const { return FParametres; }
  bool EnAttente() const;
  int32_t DelaiAttente() const;
  int32_t DureeAffichage() const;

  // The maximum width of the text and the margins (left and right, above and
  // below), at 96 DPI.
  static constexpr int32_t CLargeurMax = 450;
  static constexpr int32_t CMarge = 3;
  static constexpr int32_t CMargeVerticale = 1;
  // How many times a hint was rendered into its picture (tests).
  int32_t NombreRendus() const { return FRendus; }
  // Where the window goes for a hint of that size at the mouse position, within
  // the work area (below and right of the mouse when it fits).
  static QRect PlacementDansZone(QPoint ASouris, QSize ATaille, const QRect& AZoneTravail);

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  void Montrer();

  String FTexte;
  bool FHtml = false;
  TypeParametresBulle FParametres;
  QWidget* FProprietaire = nullptr;
  QPoint FPosition;
  QTimer* FAttente;
  QTimer* FFin;
  std::unique_ptr<TBitmap> FRendu;
  String FTexteRendu;
  uint64_t FApparenceRendu = 0;
  bool FMoteurRendu = false;
  int32_t FLargeurRendu = 0;
  int32_t FRendus = 0;
};

// Shows a hint for AProprietaire at a screen position, through the
// application's hint handler, in the process's hint window of the class the
// handler chose (made when needed, freed when it hides) or in Qt's tool tip
// (the GUI thread only).
void AfficherBulle(QWidget* AProprietaire, QPoint APosition, StringView ATexte, const TypeParametresBulle& AParametres);
// Hides the hint and frees the hint window.
void MasquerBulle();
// The hint window while there is one (nil otherwise).
TKVHintCommun* BulleCourante();
