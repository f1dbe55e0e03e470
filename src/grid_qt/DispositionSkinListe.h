// The list panel's measures: the heights and widths of everything it shows
// (the lines and bars around the rows, the least height that keeps the bars
// whole, the width a column must take to fill the panel) and the spreading of
// the panel's width over the columns in proportion to their content's widths,
// each column's bounds respected, what is left going to the first columns that
// take it.
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::Disposition();
// the part reads the panel's bars and the grid's sizes (the panel's friend).
// Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"

class TKVCustomSkinListe;

class TDispositionSkinListe {
 public:
  explicit TDispositionSkinListe(TKVCustomSkinListe& APanneau);
  TDispositionSkinListe(const TDispositionSkinListe&) = delete;
  TDispositionSkinListe& operator=(const TDispositionSkinListe&) = delete;

  // --- Measures: the lines and bars around the rows, the height of everything, the least height that keeps
  // the bars whole, the width of everything, the width column ACol (or the named one) must take to fill the
  // panel.
  int32_t GetHauteurLignes() const;
  int32_t GetHauteurTotale() const;
  int32_t GetHauteurMinimale() const;
  int32_t GetLargeurTotale() const;
  int32_t GetLargeurPourRemplir(int32_t ACol) const;
  int32_t GetLargeurPourRemplir(const String& ANom) const;

  // --- Widths: the panel's width spread over the columns in proportion to their content's widths.
  void AppliquerRatiosLargeurs();
  // The content's widths (kept until the row count changes); the smallest panel width that shows them.
  int32_t CalculerLargeursNaturelles();
  // The row count changed: the content's widths are measured again when next needed.
  void OublierLargeursNaturelles() noexcept { FLargeursNaturelles.clear(); }

 private:
  TKVCustomSkinListe& FPanneau;
  std::vector<int32_t> FLargeursNaturelles;
};
