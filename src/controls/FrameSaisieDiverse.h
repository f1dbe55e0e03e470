// One value of a given kind entered in a dialog box: a list choice, a set of
// check boxes, a text, a number or a date (TFrameDeSaisieDiverse inside a
// general dialog box). The value travels as a typed variant of the seven kinds
// (TypeValeurSaisie), never as an untyped pointer with a size.
//
// SaisirValeurDiverse asks for one value; SaisirValeurProp for a typed
// property value (serialization/Proprietes.h), Booleans, trees and blobs
// opening nothing. A click on "&Valider" while the entry does not read (a
// 64-bit integer that is no number, a set that does not decode or holds a
// number above 255, a list left without choice) keeps the box open and says
// why in the edit's tip.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/KVTickCount.h"
#include "base/SetOf.h"
#include "drawing/Frames.h"

class TKVComboBox;
class TKVEdit;
class TKVNumericEdit;
class TKVEditDateCalendar;
class TKVCheckBox;
class TKVScrollBox;
class TKVSkinPanel;
struct TypeValeurProp;

inline constexpr TChaineRessource SSaisieEntierInvalide{u"Ce texte n'est pas un nombre entier"};
inline constexpr TChaineRessource SSaisieEnsembleInvalide{
    u"Un ensemble s'écrit entre crochets avec des valeurs de 0 à 255 : [1..3,7]"};
inline constexpr TChaineRessource SSaisieChoixManquant{u"Choisir une valeur dans la liste"};

// A set of bytes and how many of its bytes the value holds (1..32).
struct TEnsembleSaisi {
  TypeSetOfByte Ensemble;
  int32_t Taille = 32;
};
struct TDateSaisie {
  TDateTime Date = 0;
};
// The kinds in their order: sdEntier, sdCardinal, sdInt64, sdDouble, sdChaine, sdEnsemble, sdDate.
using TypeValeurSaisie = std::variant<int32_t, uint32_t, int64_t, double, String, TEnsembleSaisi, TDateSaisie>;

enum class TypeSaisieDiverse : uint8_t { sdEntier, sdCardinal, sdInt64, sdDouble, sdChaine, sdEnsemble, sdDate };
using enum TypeSaisieDiverse;

// A set typed as text: "[" values or ranges "a..b" "]", each number 0..255 read
// with checked 64-bit arithmetic; false for anything else.
bool LireEnsembleSaisi(StringView ATexte, TypeSetOfByte& AEnsemble);

class TFrameDeSaisieDiverse : public TKVSkinFrame {
 public:
  explicit TFrameDeSaisieDiverse(TComponent* AOwner);

  // Shows the control of the value's kind with the value and sizes the frame
  // (at most 800 high; longer content scrolls).
  void PreparerSaisie(const TypeValeurSaisie& AValeur, const std::vector<String>& AElements, int32_t ADecalage);
  // The entered value, of the prepared kind; false (AValeur untouched) when the
  // entry does not read, with the reason in AMessage.
  bool LireSaisie(TypeValeurSaisie& AValeur, String& AMessage) const;
  bool AvecElements() const { return !FElements.empty(); }
  TypeSaisieDiverse Genre() const { return FGenre; }
  // The shown control that takes the focus (nil for check boxes and the date).
  TWinControl* ControleActif() const { return FControleActif; }
  TKVComboBox* ComboSaisie() const { return FCombo; }
  TKVEdit* EditChaine() const { return FEditChaine; }
  TKVNumericEdit* EditNumerique() const { return FEditNumerique; }
  TKVEditDateCalendar* EditDate() const { return FEditDate; }
  const std::vector<TKVCheckBox*>& CasesACocher() const { return FCasesACocher; }
  TKVSkinPanel* PanelScrollBox() const { return FPanelScrollBox; }
  TKVScrollBox* ScrollBoxSaisie() const { return FScrollBox; }
  // The key-up of the text and number fields: Enter gives the focus to the
  // enclosing dialog box's "&Valider" button (a second Enter validates).
  void EditKeyDown(TComponent* ASender, uint16_t& AKey, TShiftState AShift);

 protected:
  void DoShowingChanged() override;

 private:
  TKVSkinPanel* FPanelScrollBox;
  TKVScrollBox* FScrollBox;
  TKVComboBox* FCombo;
  TKVEdit* FEditChaine;
  TKVNumericEdit* FEditNumerique;
  TKVEditDateCalendar* FEditDate;
  TypeSaisieDiverse FGenre = sdEntier;
  std::vector<String> FElements;
  int32_t FDecalage = 0;
  TWinControl* FControleActif = nullptr;
  int32_t FTailleEnsemble = -1;
  std::vector<TKVCheckBox*> FCasesACocher;
};

// Asks for the value in a modal dialog box ("&Annuler", "&Valider") centred on
// the reference control when there is one; true when the user validated a
// value that reads, which is then in AValeur.
bool SaisirValeurDiverse(TypeValeurSaisie& AValeur, StringView ATitre, TControl* AReference,
                         const std::vector<String>& AElements, int32_t ADecalage);
// The same for a property value by its type; false without a dialog for
// Booleans, trees and blobs.
bool SaisirValeurProp(TypeValeurProp& AValeur, StringView ATitre, TControl* AReference,
                      const std::vector<String>& AElements, int32_t ADecalage);
