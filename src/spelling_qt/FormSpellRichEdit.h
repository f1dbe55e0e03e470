// The advanced spelling dialog and its instantiator.
//
// TFormSpellRichEdit walks through the doubtful words of a text one by one: the
// text in a spell-checking edit with the current word selected, its
// suggestions on the right ("Supprimer le mot en doublon" first, in bold
// italic, for a repeated word), and the commands apply, ignore everywhere, add
// to the personal word list, the personal word lists' editor, and close. On
// closing, a text longer than the advisory limit is cut after a yes/no
// question. Display mode 1 (the edit's menu) shows the dialog and goes to the
// next doubtful word; mode 0 goes there hidden, shows the dialog only for a
// doubtful word and closes at once with OK on a text that has none.
//
// TInstanciateurRichEditDialog shows one such dialog at a time, modally, owned
// by the calling control's form (else the main form); the graphical
// application installs one as the process-wide instantiator.
#pragma once

#include <QPointer>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "spelling_qt/SpellRichEdit.h"

class QKeyEvent;
class TKVButton;
class TKVFlatBoutonImage;
class TKVLabel;
class TKVListBox;
class TKVSkinPanel;

inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_Spelling{u"Correcteur orthographique"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_TexteErreurs{
    u"Le texte ci-dessous contient potentiellement des erreurs"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_Suggestions{u"Double cliquer pour appliquer la correction"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_AddToDict{u"Ajouter au dictionnaire (%s)"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_DeleteDuplicateWord{u"Supprimer le mot en doublon"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_ReplacementExceedsMaxLength{
    u"Le texte corrigé est plus long que le maximum autorisé, il va être tronqué"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_IgnorerTout{u"Ignorer tout"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_AppliquerCorrection{u"Appliquer la correction"};
inline constexpr TChaineRessource FicheCP_SpellRichEdit_RS_Fermer{u"Fermer"};

struct TypeParametresDialogueOrthographe {
  TRect RectPlacement;
  uint8_t OptionH = 0;
  uint8_t OptionV = 0;
  TVerificationFermetureDialogue Verification;
  TNotificationErreurDialogue Notification;
  uint8_t ModeAffichage = 1;
};

class TFormSpellRichEdit : public TKVSkinForm {
 public:
  TFormSpellRichEdit(TComponent* AOwner, TypeParametresDialogueOrthographe AParametres);
  // A skinned dialog owned by AOwner with its placement, closing check, error notification and display mode.
  static TFormSpellRichEdit* CreateAvecParametres(TComponent* AOwner, TypeParametresDialogueOrthographe AParametres);

  // ISpellRichEditDialog's operations.
  void SetTexteDialogue(StringView ATexte);
  String GetTexteDialogue() const;
  bool EstModifie() const { return FModifie; }
  void SetLongueurConseillee(int32_t ALongueur);
  ISpellRichEditDialog* Dialogue() const { return FDialogue.Get(); }

  // Goes to the next doubtful word (closes when there is none).
  void ErreurSuivante();
  // The state of a corrective action (0 clears the suggestions).
  void AppliquerEtat(TypeActionCorrective AAction);
  TypeActionCorrective Etat() const { return FEtat; }
  // The index of the "delete the repeated word" item, or -1.
  int32_t IndiceMarqueur() const { return FMarqueur; }

  // The form's events and its controls' handlers.
  void FormCreate();
  void KVSkinFormActivate();
  void BtnFermerClick();
  void BtnDicosClick();
  void BtnLanguesClick();
  void BtnAddClick();
  void BtnIgnoreAllClick();
  void BtnAppliquerCorrectionClick();
  void ListboxSuggestionsDblClick();
  void ListboxSuggestionsDrawItem(TCanvas& ACanvas, int32_t AIndex, const TRect& R);
  // True when the key was used (Return without Shift applies the suggestion).
  bool ListboxSuggestionsKeyDown(const QKeyEvent* AEvenement);
  void RichEditCorrecteurSaisieChange();
  void RichEditCorrecteurSaisieKeyUp(uint16_t AKey);
  void RichEditCorrecteurSaisieMouseDown(TShiftState AShift);
  void RichEditCorrecteurSaisieMouseUp();

  TKVSkinPanel* PanelButtons;
  TKVSkinPanel* PanelBoutonAlRight;
  TKVButton* BtnFermer;
  TKVSkinPanel* PanelBoutonAlClient;
  TKVFlatBoutonImage* BtnDicos;
  TKVFlatBoutonImage* BtnLangues;
  TKVSkinPanel* PanelAlRight;
  TKVLabel* LblSuggestions;
  TKVListBox* ListboxSuggestions;
  TKVButton* BtnAdd;
  TKVButton* BtnIgnoreAll;
  TKVButton* BtnAppliquerCorrection;
  TKVSkinPanel* PanelAlClient;
  TKVLabel* LblNotFoundText;
  TKVSpellRichEdit* RichEditCorrecteurSaisie;

 protected:
  void AvantAffichage() override;

 private:
  // The suggestions of the edit's selection, with their state (0 without any).
  void MontrerSuggestionsSelection();
  void RemplirSuggestions(const std::vector<String>& ASuggestions, TypeActionCorrective AAction);
  void MettreAJourBoutonAjouter();
  String TexteSelectionne() const;

  TypeParametresDialogueOrthographe FParametres;
  TRef<ISpellRichEditDialog> FDialogue;
  TypeActionCorrective FEtat = caAucune;
  int32_t FMarqueur = -1;
  bool FModifie = false;
  bool FActivationFaite = false;
  bool FDoubleClic = false;
};

class TInstanciateurRichEditDialog : public TImplemente<TObjetInterfacable, IInstanciateurSpellRichEditDialog> {
 public:
  using TImplemente::TImplemente;
  bool AfficherDialogue(TControl* AControle, int32_t ALongueurLimite, const TRect& ARectPlacement, uint8_t AOptionH,
                        uint8_t AOptionV, StringView ATexte, String& ATexteSortie, TOnCountCharProc ACompteur,
                        TVerificationFermetureDialogue AVerification, TNotificationErreurDialogue ANotification,
                        uint8_t AModeAffichage) override;
  bool EchangerTexte(StringView ANouveau, String& AAncien) override;
  TFormSpellRichEdit* FicheAffichee() const { return FFiche.data(); }
  // Called with the dialog once it is made, before it shows (tests drive it from there).
  std::function<void(TFormSpellRichEdit*)> SurCreation;

 private:
  QPointer<TFormSpellRichEdit> FFiche;
};
