/*
 * Edits the personal word lists in memory and writes the changed ones back when the user accepts.
 * The lists are loaded while the form is built; the combo picks the current one, FCourant, and its
 * words fill LBWords. The add, change and delete handlers, reached from buttons or keys, apply
 * each change both to FCourant's FileLines and to the visible rows, so the two must be kept in
 * step. They then set Modified, which BtnOKClick uses to choose the files to save, and
 * MettreAJourEtat refreshes the controls from the selection.
 */
#include "FicheEditCustomDicts.h"

#include <QKeyEvent>
#include <QListWidget>
#include <filesystem>

#include "base/MessageSimple.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/FrameSaisieDiverse.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"

namespace {

// The text goes through the input box as a variant and must come back holding a String, or
// std::get throws. AValeur is written only when the box is accepted, and the prompt is not used.
bool SaisieMotParDefaut(StringView ATitre, StringView /*AInvite*/, String& AValeur) {
  TypeValeurSaisie v = AValeur;
  if (!SaisirValeurDiverse(v, ATitre, nullptr, {}, 0)) return false;
  AValeur = std::get<String>(v);
  return true;
}

TKVButton* BoutonCommande(TComponent* AOwner, TWinControl* AParent, StringView ACaption, TAlign AAlign) {
  auto* b = Creer<TKVButton>(AOwner);
  b->SetParent(AParent);
  b->SetAlign(AAlign);
  b->SetAlignWithMargins(true);
  b->SetMargins(TMargins{4, 4, 4, 4});
  b->SetHeight(24);
  b->SetWidth(90);
  b->SetCaption(ACaption);
  return b;
}

TKVSkinPanel* PanneauEditeurDicos(TWinControl* AOwner, TAlign AAlign) {
  auto* p = Creer<TKVSkinPanel>(AOwner);
  p->SetParent(AOwner);
  p->SetAlign(AAlign);
  return p;
}

}  // namespace

TFormEditCustomDicts::TFormEditCustomDicts(TComponent* AOwner) : TKVSkinForm(AOwner, 1), SaisirMot(SaisieMotParDefaut) {
  SetClientWidth(420);
  SetClientHeight(360);
  SetResizeable(true);
  SetKeyPreview(true);
  PanelObject = PanneauEditeurDicos(this, alTop);
  PanelObject->SetHeight(54);
  LblDictNames = Creer<TKVLabel>(this);
  LblDictNames->SetParent(PanelObject);
  LblDictNames->SetBounds(8, 6, 300, 16);
  CBDictNames = Creer<TKVComboBox>(this);
  CBDictNames->SetParent(PanelObject);
  CBDictNames->SetBounds(8, 26, 404, 22);
  CBDictNames->OnChange = [this](TComponent*) { CBDictNamesChange(); };
  PanelBtns = PanneauEditeurDicos(this, alBottom);
  PanelBtns->SetHeight(36);
  BtnCancel = BoutonCommande(this, PanelBtns, u"", alRight);
  BtnOK = BoutonCommande(this, PanelBtns, u"", alRight);
  BtnOK->SetLeft(0);
  BtnOK->OnClick = [this](TComponent*) { BtnOKClick(); };
  BtnCancel->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  PanelCmd = PanneauEditeurDicos(this, alRight);
  PanelCmd->SetWidth(100);
  BtnAdd = BoutonCommande(this, PanelCmd, u"", alTop);
  BtnMod = BoutonCommande(this, PanelCmd, u"", alTop);
  BtnDel = BoutonCommande(this, PanelCmd, u"", alTop);
  BtnAdd->OnClick = [this](TComponent*) { BtnAddClick(); };
  BtnMod->OnClick = [this](TComponent*) { BtnModClick(); };
  BtnDel->OnClick = [this](TComponent*) { BtnDelClick(); };
  LBWords = Creer<TKVListBox>(this);
  LBWords->SetParent(this);
  LBWords->SetAlign(alClient);
  LBWords->SetAlignWithMargins(true);
  LBWords->ListeQt()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LBWords->OnClick = [this](TComponent*) { LBWordsClick(); };
  // Qt sends this for selection changes made by keyboard or by code too, which keeps the buttons
  // right without a click.
  QObject::connect(LBWords->ListeQt(), &QListWidget::itemSelectionChanged, LBWords->ListeQt(),
                   [this] { MettreAJourEtat(); });
  KVSkinFormCreate();
}

void TFormEditCustomDicts::KVSkinFormCreate() {
  SetCaption(ChargerRessource(FicheEditCustomDicts_RS_TitleCustomDictionaries));
  LblDictNames->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_DictionariesList));
  BtnOK->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_Valider));
  BtnCancel->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_Annuler));
  BtnAdd->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_AddWord));
  BtnMod->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_ModWord));
  BtnDel->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_DelWord));
  std::error_code e;
  // With the error_code overload nothing is thrown: a folder that cannot be examined counts as
  // missing. FDictionnaires then stays empty and FCourant null, which leaves BtnAdd disabled.
  if (!std::filesystem::is_directory(ChaineVersUtf8(DossierDictionnairesSysteme()), e)) {
    AfficherErreur(ChargerRessource(FicheEditCustomDicts_RS_DictionaryFolderNotFound));
    MettreAJourEtat();
    return;
  }
  FDictionnaires = ListeDictionnairesSysteme(CDictionnaireParDefautEnTete | CDictionnaireLireMots);
  // One item per list, in the order of FDictionnaires: CBDictNamesChange uses the combo index as
  // the position in that vector.
  for (const auto& d : FDictionnaires)
    CBDictNames->AddItem(d->Default ? d->UIName + u" " + ChargerRessource(KVSpellCheckingUtils_RS_DefaultDetected)
                                    : d->UIName);
  if (!FDictionnaires.empty()) CBDictNames->SetItemIndex(0);
  CBDictNamesChange();
}

// Rows are returned in ascending order; BtnDelClick relies on it to walk them backwards,
// BtnModClick to take the first one.
std::vector<int32_t> TFormEditCustomDicts::IndicesSelectionnes() const {
  std::vector<int32_t> r;
  QListWidget* l = LBWords->ListeQt();
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->isSelected()) r.push_back(i);
  return r;
}

void TFormEditCustomDicts::SelectionnerSeulement(int32_t AIndice) {
  QListWidget* l = LBWords->ListeQt();
  l->clearSelection();
  if (AIndice < 0 || AIndice >= l->count()) return;
  l->setCurrentRow(AIndice);
  l->item(AIndice)->setSelected(true);
  l->scrollToItem(l->item(AIndice));
}

void TFormEditCustomDicts::CBDictNamesChange() {
  const int32_t i = CBDictNames->GetItemIndex();
  // FCourant does not own the list: it points into FDictionnaires, whose entries stay until the
  // form goes or KVSkinFormCreate loads them again.
  FCourant = i >= 0 && i < static_cast<int32_t>(FDictionnaires.size()) ? FDictionnaires[static_cast<size_t>(i)].get()
                                                                       : nullptr;
  // A list that could not be read whole is neither shown nor changed: saving it would cut it.
  if (FCourant != nullptr && !FCourant->Erreur.empty()) {
    AfficherErreur(FCourant->Erreur);
    FCourant = nullptr;
  }
  LBWords->SetItems(FCourant != nullptr ? FCourant->FileLines : std::vector<String>{});
  MettreAJourEtat();
}

void TFormEditCustomDicts::BtnAddClick() {
  if (FCourant == nullptr) return;
  String LMot;
  if (!SaisirMot(ChargerRessource(FicheEditCustomDicts_RS_AddDicoItemTitle),
                 ChargerRessource(FicheEditCustomDicts_RS_Mot), LMot))
    return;
  LMot = Trim(LMot);
  // An empty word or one already in the list is dropped without a message. Case is ignored: with
  // "Paris" present, "paris" is not added.
  if (LMot.empty() || FCourant->IndexMot(LMot) >= 0) return;
  FCourant->FileLines.push_back(LMot);
  SelectionnerSeulement(LBWords->AddItem(LMot));
  FCourant->Modified = true;
  MettreAJourEtat();
}

void TFormEditCustomDicts::BtnModClick() {
  const std::vector<int32_t> s = IndicesSelectionnes();
  if (FCourant == nullptr || s.empty()) return;
  const String LAncien = LBWords->Item(s.front());
  String LMot = LAncien;
  if (!SaisirMot(ChargerRessource(FicheEditCustomDicts_RS_ModDicoItemTitle),
                 ChargerRessource(FicheEditCustomDicts_RS_Mot), LMot))
    return;
  LMot = Trim(LMot);
  if (LMot.empty() || LMot == LAncien || FCourant->IndexMot(LMot) >= 0) return;
  // The word is found again by its text, not by its row number, and the row is then changed to
  // match.
  const int32_t i = FCourant->IndexMot(LAncien);
  if (i >= 0) FCourant->FileLines[static_cast<size_t>(i)] = LMot;
  LBWords->ListeQt()->item(s.front())->setText(ChaineVersQString(LMot));
  SelectionnerSeulement(s.front());
  FCourant->Modified = true;
  MettreAJourEtat();
}

void TFormEditCustomDicts::BtnDelClick() {
  const std::vector<int32_t> s = IndicesSelectionnes();
  if (FCourant == nullptr || s.empty()) return;
  // From the last row to the first, so that a deletion does not move the rows still to come. With
  // rows 1 and 3 selected, removing 1 first would turn 3 into 2.
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    const int32_t i = FCourant->IndexMot(LBWords->Item(*it));
    if (i >= 0) FCourant->FileLines.erase(FCourant->FileLines.begin() + i);
    LBWords->DeleteItem(*it);
  }
  FCourant->Modified = true;
  MettreAJourEtat();
}

void TFormEditCustomDicts::MettreAJourEtat() {
  const auto n = IndicesSelectionnes().size();
  BtnAdd->SetEnabled(FCourant != nullptr);
  BtnMod->SetEnabled(n == 1);
  BtnDel->SetEnabled(n >= 1);
  LBWords->SetEnabled(LBWords->ItemCount() > 0);
}

void TFormEditCustomDicts::BtnOKClick() {
  // SaveDic raises when a file cannot be written: the modal result is then not set, and the lists
  // later in the loop are not written. Lists saved before it keep their new content.
  for (const auto& d : FDictionnaires)
    if (d->Modified) d->SaveDic();
  SetModalResult(mrOk);
}

void TFormEditCustomDicts::LBWordsClick() { MettreAJourEtat(); }

void TFormEditCustomDicts::keyReleaseEvent(QKeyEvent* E) {
  TKVSkinForm::keyReleaseEvent(E);
  KVSkinFormKeyUp(E);
}

// The keys call the handlers directly, whatever the state of the buttons, so the handlers make
// their own checks on FCourant and the selection. F2 with several rows selected therefore changes
// the first one.
void TFormEditCustomDicts::KVSkinFormKeyUp(const QKeyEvent* E) {
  const bool LCtrl = E->modifiers().testFlag(Qt::ControlModifier);
  if (E->key() == Qt::Key_Insert) {
    BtnAddClick();
  } else if (E->key() == Qt::Key_Delete) {
    BtnDelClick();
  } else if (E->key() == Qt::Key_F2) {
    BtnModClick();
  } else if (E->key() == Qt::Key_A && LCtrl) {
    LBWords->ListeQt()->selectAll();
  } else {
    return;
  }
  MettreAJourEtat();
}

void EditerDictionnairesUtilisateur(TComponent* AOwner) {
  std::unique_ptr<TFormEditCustomDicts> LFiche(Creer<TFormEditCustomDicts>(AOwner));
  LFiche->ShowModal();
}
