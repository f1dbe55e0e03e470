// The integer edit, right-aligned, that the grid's integer editor derives
// from: only digits (and a minus sign when allowed, first and once) can be
// typed, and with bounds a text no longer than the bound it heads for
// (ReglesEditEntier.h); a refused key beeps. The value follows each valid text;
// an invalid one is replaced by the value's text; leaving the edit writes the
// value's text back (007 shows as 7), unless the text is the "undefined" word.
// The bounds are not enforced while typing: DansBornes lets the caller refuse
// the value when the input ends. Tab, Enter, Escape and the arrows reach the
// edit's key handlers (the grid's editor needs them), never shortcuts.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/EditionBase.h"
#include "controls/ReglesEditEntier.h"

class TKVEditEntier : public TCustomEdit {
 public:
  explicit TKVEditEntier(TComponent* AOwner);

  int32_t GetValeur() const { return FValeur; }
  // The value and its decimal text.
  void SetValeur(int32_t AValeur);
  int32_t GetMin() const { return FRegles.Min; }
  int32_t GetMax() const { return FRegles.Max; }
  bool GetAutoriserNegatif() const { return FRegles.AutoriserNegatif; }
  void SetAutoriserNegatif(bool AValeur) { FRegles.AutoriserNegatif = AValeur; }
  // The three values; a minimum of 0 or more with real bounds forbids the minus sign.
  void SetBornes(bool AAutoriserNegatif, int32_t AMin, int32_t AMax) {
    FRegles.SetBornes(AAutoriserNegatif, AMin, AMax);
  }
  bool AvecBornes() const { return FRegles.AvecBornes(); }
  bool DansBornes() const { return FRegles.DansBornes(FValeur); }
  bool EstVide() const { return GetText().empty(); }
  // The text is the undefined word (case ignored, by the user's locale).
  bool EstIndefini() const;
  // Shows the undefined word (AIndefini when not empty replaces it); the value becomes 0.
  void SetIndefini(StringView AIndefini);
  const String& GetTexteIndefini() const { return FTexteIndefini; }
  // An emptied text means 0 (set by the grid's editor).
  bool AutoriserVide = false;
  // Set while the edit writes its own text (or its caller does): the change handling leaves it be.
  bool EnMiseAJour() const { return FEnMiseAJour; }
  void SetEnMiseAJour(bool AValeur) { FEnMiseAJour = AValeur; }
  const TReglesEditEntier& Regles() const { return FRegles; }

  // The keys the edit takes before the window does: Tab, Enter, Escape and the arrows.
  static bool ToucheVoulue(int AToucheQt);
  // The sound of a refused key (the desktop's beep; tests count it).
  static inline std::function<void()> SignalRefus;

 protected:
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void DoExit() override;
  bool EvenementLigne(QEvent* AEvenement) override;

 private:
  void EcrireTexte(StringView ATexte);

  TReglesEditEntier FRegles;
  int32_t FValeur = 0;
  String FTexteIndefini = u"XXX";
  bool FEnMiseAJour = false;
};
