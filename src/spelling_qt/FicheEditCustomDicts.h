// The editor of the personal word lists: one list per language in a combo,
// its words in a list where words are added ("Ajouter...", Insert), changed
// ("Modifier", F2) and removed ("Supprimer", Delete); "&Valider" writes the
// lists that changed, "&Annuler" writes nothing.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "spelling/DictionnairesUtilisateur.h"

class TKVButton;
class TKVComboBox;
class TKVLabel;
class TKVListBox;
class TKVSkinPanel;

inline constexpr TChaineRessource FicheEditCustomDicts_RS_TitleCustomDictionaries{
    u"Edition des dictionnaires personnalisés du système"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_DictionariesList{u"Liste des dictionnaires installés"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_AddWord{u"Ajouter..."};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_ModWord{u"Modifier"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_DelWord{u"Supprimer"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_AddDicoItemTitle{
    u"Ajouter un mot dans le dictionnaire personnalisé"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_ModDicoItemTitle{
    u"Modifier le mot du dictionnaire personnalisé"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_Mot{u"Mot"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_DictionaryFolderNotFound{
    u"Le répertoire contenant les dictionnaires du système n'a pas été trouvé"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_Valider{u"&Valider"};
inline constexpr TChaineRessource FicheEditCustomDicts_RS_Annuler{u"&Annuler"};

// Asks a word: the title, the prompt, the value (in and out); false when cancelled.
using TSaisieMot = std::function<bool(StringView ATitre, StringView AInvite, String& AValeur)>;

class TFormEditCustomDicts : public TKVSkinForm {
 public:
  explicit TFormEditCustomDicts(TComponent* AOwner);

  TFileDicObj* DictionnaireCourant() const { return FCourant; }
  const TListeFileDicObj& Dictionnaires() const { return FDictionnaires; }
  std::vector<int32_t> IndicesSelectionnes() const;
  void SelectionnerSeulement(int32_t AIndice);

  // The form's events and its controls' handlers.
  void KVSkinFormCreate();
  void KVSkinFormKeyUp(const QKeyEvent* AEvenement);
  void CBDictNamesChange();
  void LBWordsClick();
  void BtnAddClick();
  void BtnModClick();
  void BtnDelClick();
  void BtnOKClick();
  void MettreAJourEtat();

  // How a word is asked (the value input box by default; tests answer themselves).
  TSaisieMot SaisirMot;

  TKVSkinPanel* PanelObject;
  TKVLabel* LblDictNames;
  TKVComboBox* CBDictNames;
  TKVSkinPanel* PanelBtns;
  TKVButton* BtnOK;
  TKVButton* BtnCancel;
  TKVSkinPanel* PanelCmd;
  TKVButton* BtnAdd;
  TKVButton* BtnMod;
  TKVButton* BtnDel;
  TKVListBox* LBWords;

 protected:
  void keyReleaseEvent(QKeyEvent* AEvenement) override;

 private:
  TListeFileDicObj FDictionnaires;
  TFileDicObj* FCourant = nullptr;
};

// Shows the editor modally (what the spell-checking edit's "Dictionnaires personnalisés" opens).
void EditerDictionnairesUtilisateur(TComponent* AOwner);
