// Font metrics as the drawing layer measures text: line height, ascent,
// character advances and the ink box of a text. Every measure of the layer goes
// through the factory of the graphic environment (EnvironnementGraphique.h), so
// that tests lay text out with the deterministic fake metrics below and only a
// few smoke tests depend on real fonts.
//
// A text's width is the sum of its characters' advances (no kerning, as the
// GDI's text output does), rounded up to a whole pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

// What a font is measured by: its face, its em size in pixels and its styles
// (underline and strike-out change no measure).
struct TypeDescriptionPolice {
  String Nom;
  int32_t Em = 11;
  TFontStyles Style;
  friend bool operator==(const TypeDescriptionPolice&, const TypeDescriptionPolice&) = default;
};

class IMetriquesPolice {
 public:
  virtual ~IMetriquesPolice();
  virtual int32_t Ascent() const = 0;
  virtual int32_t Descent() const = 0;
  // Ascent + descent: the height of a line.
  int32_t Hauteur() const { return Ascent() + Descent(); }
  virtual int32_t LeadingExterne() const = 0;
  // The average character width (the unit of expanded tabs).
  virtual int32_t LargeurMoyenne() const = 0;
  // The advance of one character, in pixels (fractions allowed).
  virtual double Avance(char32_t ACaractere) const = 0;
  // The box of the pixels the text covers, relative to its cell's top-left corner;
  // false (and an empty box) when it covers none.
  virtual bool BoiteEncre(StringView ATexte, TRect& ABoite) const = 0;

  // The sum of the advances (surrogate pairs read as one character), rounded up.
  int32_t LargeurTexte(StringView ATexte) const;
  // The exact sum, for callers that accumulate.
  double LargeurTexteExacte(StringView ATexte) const;
};

class IFabriqueMetriquesPolice {
 public:
  virtual ~IFabriqueMetriquesPolice();
  // The metrics of a font; the same object for the same description while the
  // factory lives (callers may keep it).
  virtual std::shared_ptr<const IMetriquesPolice> Metriques(const TypeDescriptionPolice& APolice) = 0;
  // The em size whose line height (ascent + descent) is ACellule pixels.
  virtual int32_t EmPourHauteurCellule(const TypeDescriptionPolice& APolice, int32_t ACellule) = 0;
};

// Real fonts through Qt (a QGuiApplication must exist).
std::shared_ptr<IFabriqueMetriquesPolice> CreerFabriqueMetriquesQt();

// The fake metrics of the tests, the same for every face:
//   advance of any character = max(1, em div 2), bold adds 1;
//   line height = em (ascent em − em div 5, descent em div 5), no external leading;
//   average width = the advance;
//   ink box of a text = from the first to the last non-blank character, the whole line high.
std::shared_ptr<IFabriqueMetriquesPolice> CreerFabriqueMetriquesFactices();
