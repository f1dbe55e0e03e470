// The state of a check glyph (check box, radio button, toggle switch).
#pragma once

struct TypeEtatGlyphe {
  bool Coche = false;        // checked
  bool Indetermine = false;  // indeterminate (grayed)
  bool Actif = true;         // enabled
  bool Survole = false;      // hot (mouse over)
  bool Enfonce = false;      // pressed
  bool Radio = false;        // a radio button
  friend bool operator==(const TypeEtatGlyphe&, const TypeEtatGlyphe&) = default;
};

// True when any of the six flags differs (controls repaint their glyph only then).
inline bool EtatsDessinDifferents(const TypeEtatGlyphe& A, const TypeEtatGlyphe& B) { return !(A == B); }
