// The mask edit (TKVCustomMaskEdit, published as TKVEditMask): the library's
// edit with the zone, tip and Enter protocol, whose text follows an edit mask
// written the VCL's way ("!99 99 99 99 99 99;0;–": the mask, whether the
// literals are part of the text, the blank character), translated to Qt's
// input mask. It has no placeholder, read-only message or paste check; its
// focus frame is two pixels of the highlight colour and its tip goes 20 pixels
// right of it. Leaving it validates the text (OnValiderSaisie, else the mask);
// a refused text keeps the focus and says why in the tip.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "controls/Edition.h"

ORVIK_EXCEPTION(EDBEditError, Exception)

inline constexpr TChaineRessource SEditionMasqueErreur{
    u"Valeur saisie incorrecte. Utilisez la touche Echap pour abandonner les modifications"};

// An edit mask of the VCL in Qt's terms.
struct TypeMasqueQt {
  String Masque;                // Qt's input mask, blank character included (";c")
  bool GarderLitteraux = true;  // the text holds the literals
  char16_t Blanc = u'_';
};
// The VCL's mask characters become Qt's (L→A, l→a, A→N, a→n, C→X, c→x, 0→9,
// 9→0, # stays, ">" "<" as they are, "<>" → "!"), ":" and "/" become the
// locale's time and date separators, "_" a space, "!" is dropped, "\x" and any
// other character are literals (escaped when Qt would read them as mask
// characters). An empty mask gives an empty one.
TypeMasqueQt TraduireMasqueEdition(StringView AMasqueVcl);

using TValiderSaisieEvent = std::function<void(TComponent* ASender, bool& ATraite)>;

class TKVCustomMaskEdit : public TKVCustomEdit {
 public:
  explicit TKVCustomMaskEdit(TComponent* AOwner);

  const String& GetEditMask() const { return FMasque; }
  void SetEditMask(StringView AMasque);
  // The text with the literals or without them, as the mask's second field says.
  String GetTexteMasque() const;
  // The text as typed, literals and blanks included.
  String GetEditText() const;
  // The whole mask is filled as it asks.
  bool SaisieComplete() const;
  // The VCL's ValidateEdit: OnValiderSaisie when assigned (EDBEditError unless
  // it sets ATraite), else the mask's own check.
  virtual void ValidateEdit();

  TValiderSaisieEvent OnValiderSaisie;

 protected:
  void SortieParEntree() override;
  String MessagesTouche(char16_t AKey) override;
  void DoExit() override;
  void Paint() override;
  QPoint PositionInfo(StringView AMessage) override;

 private:
  String FMasque;
  TypeMasqueQt FMasqueQt;
};

class TKVEditMask : public TKVCustomMaskEdit {
 public:
  using TKVCustomMaskEdit::TKVCustomMaskEdit;
};
