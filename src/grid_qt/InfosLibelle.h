// A caption label of the list panel (the extraction and selection captions):
// it wraps the label and keeps the panel's layout in step with it.
#pragma once

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class TKVLabel;
class TProprietaireListe;

class TInfosLibelle {
 public:
  TInfosLibelle(TProprietaireListe* AListe, TKVLabel* ALabel) : FSkinListe(AListe), FLabel(ALabel) {}

  TAlignment GetAlignment() const;
  void SetAlignment(TAlignment AValeur);
  const String& GetCaption() const;
  // The captions sit in the horizontal scroll bar, which lays its parts out again.
  void SetCaption(const String& AValeur);
  const String& GetHint() const;
  // Also shows the hint.
  void SetHint(const String& AValeur);
  bool GetVisible() const;
  void SetVisible(bool AValeur);
  bool GetAutomatique() const noexcept { return FAutomatique; }
  void SetAutomatique(bool AValeur) noexcept { FAutomatique = AValeur; }
  bool GetAutosize() const noexcept { return FAutosize; }
  void SetAutosize(bool AValeur);
  TColor GetCustomColor() const noexcept { return FCustomColor; }
  void SetCustomColor(TColor AValeur);
  TColor GetFontColor() const noexcept { return FCustomFontColor; }
  void SetFontColor(TColor AValeur);
  TKVLabel* Label() const noexcept { return FLabel; }

 private:
  TProprietaireListe* FSkinListe;
  TKVLabel* FLabel;  // not owned
  bool FAutomatique = true;
  bool FAutosize = true;
  TColor FCustomColor = clNone;
  TColor FCustomFontColor = clNone;
};
