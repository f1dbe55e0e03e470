// The memo dialog: a multi-line text asked for in one call (SaisirTexteMemo),
// in a resizable skinned form with a label above the text, a help line under
// it and "Valider" / "Annuler". Enter either validates the dialog (Shift +
// Enter then makes a new line) or makes a new line, as the caller says. The
// text is the program's multi-line input (controls/MemoTexte.h): the
// spell-checking edit once the application installed it, without its counter.
#pragma once

#include <QTextEdit>

class QKeyEvent;

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVCustomMemoTexte;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource SMemoValider{u"Valider"};
inline constexpr TChaineRessource SMemoAnnuler{u"Annuler"};
inline constexpr TChaineRessource SMemoRetourLigne{u"Pour insérer un retour à la ligne taper Maj. + Entrée"};

class TFicheMemo : public TKVSkinForm {
 public:
  explicit TFicheMemo(TComponent* AOwner);

  QTextEdit* MemoTexte() const { return FMemo; }
  TKVCustomMemoTexte* Memo() const { return FMemoTexte; }
  TKVLabel* LabelMemo() const { return FLabelMemo; }
  TKVLabel* LabelRetourALaLigne() const { return FLabelRetour; }
  TKVSkinPanel* PanelTitreEtMemo() const { return FPanelTitreEtMemo; }
  TKVSkinPanel* PanelTitre() const { return FPanelTitre; }
  TKVSkinPanel* PanelBas() const { return FPanelBas; }
  TKVButton* BtnValider() const { return FBtnValider; }
  TKVButton* BtnAnnule() const { return FBtnAnnule; }
  bool EntreeRetourLigne = false;
  // The text's maximum length (0: none).
  void SetLongueurMax(int32_t AValeur);
  // A resize request: allowed, the asked size raised so that the memo keeps 60
  // pixels and the help line shows whole; the title row shows with a label.
  bool FormCanResize(int32_t& ANewWidth, int32_t& ANewHeight);
  // The form's smallest size, from FormCanResize.
  void AjusterTailleMinimale();
  // The memo's key-down: Enter validates unless the caller wants new lines;
  // Shift + Enter always makes one.
  void MemoTexteKeyDown(TComponent* ASender, QKeyEvent* AEvenement, bool& ATraite);

 protected:
  void AvantAffichage() override;

 private:
  TKVSkinPanel* FPanelBas;
  TKVLabel* FLabelRetour;
  TKVButton* FBtnAnnule;
  TKVButton* FBtnValider;
  TKVSkinPanel* FPanelTitreEtMemo;
  TKVSkinPanel* FPanelTitre;
  TKVLabel* FLabelMemo;
  TKVCustomMemoTexte* FMemoTexte;
  QTextEdit* FMemo;
};

// True when the user validated, AText then holding the text; AText untouched
// otherwise. ALeft and ATop place the form unless both are 0 (centred on the
// main form then); AMaxLength 0 means no limit.
bool SaisirTexteMemo(StringView ACaption, StringView ALabel, int32_t ALeft, int32_t ATop, int32_t AMaxLength,
                     String& AText, bool AEditable, StringView AHelpText, bool AEntreeRetourLigne);
// Called with the form once it is prepared, before it shows (tests drive it from there).
inline std::function<void(TFicheMemo*)> GPreparationFicheMemo;
