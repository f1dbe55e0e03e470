// The hint window of our controls: one small window without frame, shown near
// the mouse, that paints the hint with our canvas. A hint is plain text (drawn
// as it is, never read as markup) unless our own code marked it HTML with the
// marker of base/TexteHtml.h: such a hint is painted by the HTML engine that
// the application registered (TEnvironnementGraphique::DessinerHtml), or, with
// none, shown as the plain text of its HTML.
//
// While a hint is shown, the hint of another place waits for its re-show delay
// before it replaces it; a hint hides itself after its display time.
#pragma once

#include <QWidget>
#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class QTimer;

// What a control gives with its hint text.
struct TypeParametresBulle {
  // The window's colour (the VCL's hint colour, clInfoBk, by default).
  TColor Couleur = clInfoBk;
  // Ms before a hint replaces one already shown; 0 for at once.
  int32_t DelaiReaffichage = 0;
  // Ms the hint stays; 0 for the default (10 s).
  int32_t DureeAffichage = 0;
};

class TFenetreBulle : public QWidget {
 public:
  TFenetreBulle();
  ~TFenetreBulle() override;

  // Shows the hint at a screen position (the window's top-left corner goes 16
  // pixels below it), for AProprietaire.
  void Afficher(QWidget* AProprietaire, QPoint APosition, StringView ATexte, const TypeParametresBulle& AParametres);
  void Masquer();

  // What is shown (or waits to be), for tests and the developer tools.
  const String& Texte() const { return FTexte; }
  bool EstHtml() const { return FHtml; }
  QWidget* Proprietaire() const { return FProprietaire; }
  const TypeParametresBulle& Parametres() const { return FParametres; }
  bool EnAttente() const;
  int32_t DelaiAttente() const;
  int32_t DureeAffichage() const;

  // The maximum width of the text, in canvas coordinates.
  static constexpr int32_t CLargeurMax = 400;
  static constexpr int32_t CMarge = 4;

 protected:
  void paintEvent(QPaintEvent* AEvenement) override;

 private:
  void Montrer();
  TSize MesurerContenu();

  String FTexte;
  String FContenu;  // the plain text, or the HTML without its marker
  bool FHtml = false;
  TypeParametresBulle FParametres;
  QWidget* FProprietaire = nullptr;
  QPoint FPosition;
  QTimer* FAttente;
  QTimer* FFin;
};

// Shows a hint in the process's hint window (made when needed, freed when it
// hides; the GUI thread only).
void AfficherBulle(QWidget* AProprietaire, QPoint APosition, StringView ATexte, const TypeParametresBulle& AParametres);
// Hides and frees the hint window.
void MasquerBulle();
// The hint window while there is one (nil otherwise).
TFenetreBulle* BulleCourante();
