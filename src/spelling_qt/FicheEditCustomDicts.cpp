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

}  // namespace

TFormEditCustomDicts::TFormEditCustomDicts(TComponent* AOwner) : TKVSkinForm(AOwner, 1), SaisirMot(SaisieMotParDefaut) {
  SetCaption(ChargerRessource(FicheEditCustomDicts_RS_TitleCustomDictionaries));
  SetClientWidth(420);
  SetClientHeight(360);
  SetResizeable(true);
  SetKeyPreview(true);
  auto* LHaut = Creer<TKVSkinPanel>(this);
  LHaut->SetParent(this);
  LHaut->SetAlign(alTop);
  LHaut->SetHeight(54);
  FLblDictNames = Creer<TKVLabel>(this);
  FLblDictNames->SetParent(LHaut);
  FLblDictNames->SetBounds(8, 6, 300, 16);
  FLblDictNames->SetCaption(ChargerRessource(FicheEditCustomDicts_RS_DictionariesList));
  FCBDictNames = Creer<TKVComboBox>(this);
  FCBDictNames->SetParent(LHaut);
  FCBDictNames->SetBounds(8, 26, 404, 22);
  FCBDictNames->OnChange = [this](TComponent*) { CBDictNamesChange(); };
  auto* LBas = Creer<TKVSkinPanel>(this);
  LBas->SetParent(this);
  LBas->SetAlign(alBottom);
  LBas->SetHeight(36);
  FBtnCancel = BoutonCommande(this, LBas, ChargerRessource(FicheEditCustomDicts_RS_Annuler), alRight);
  FBtnOK = BoutonCommande(this, LBas, ChargerRessource(FicheEditCustomDicts_RS_Valider), alRight);
  FBtnOK->SetLeft(0);
  FBtnOK->OnClick = [this](TComponent*) { BtnOKClick(); };
  FBtnCancel->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  auto* LCommandes = Creer<TKVSkinPanel>(this);
  LCommandes->SetParent(this);
  LCommandes->SetAlign(alRight);
  LCommandes->SetWidth(100);
  FBtnAdd = BoutonCommande(this, LCommandes, ChargerRessource(FicheEditCustomDicts_RS_AddWord), alTop);
  FBtnMod = BoutonCommande(this, LCommandes, ChargerRessource(FicheEditCustomDicts_RS_ModWord), alTop);
  FBtnDel = BoutonCommande(this, LCommandes, ChargerRessource(FicheEditCustomDicts_RS_DelWord), alTop);
  FBtnAdd->OnClick = [this](TComponent*) { BtnAddClick(); };
  FBtnMod->OnClick = [this](TComponent*) { BtnModClick(); };
  FBtnDel->OnClick = [this](TComponent*) { BtnDelClick(); };
  FLBWords = Creer<TKVListBox>(this);
  FLBWords->SetParent(this);
  FLBWords->SetAlign(alClient);
  FLBWords->SetAlignWithMargins(true);
  FLBWords->ListeQt()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QObject::connect(FLBWords->ListeQt(), &QListWidget::itemSelectionChanged, FLBWords->ListeQt(),
                   [this] { MettreAJourEtat(); });

  std::error_code e;
  if (!std::filesystem::is_directory(ChaineVersUtf8(DossierDictionnairesSysteme()), e)) {
    AfficherErreur(ChargerRessource(FicheEditCustomDicts_RS_DictionaryFolderNotFound));
    MettreAJourEtat();
    return;
  }
  FDictionnaires = ListeDictionnairesSysteme(CDictionnaireParDefautEnTete | CDictionnaireLireMots);
  for (const auto& d : FDictionnaires)
    FCBDictNames->AddItem(d->Default ? d->UIName + u" " + ChargerRessource(KVSpellCheckingUtils_RS_DefaultDetected)
                                     : d->UIName);
  if (!FDictionnaires.empty()) FCBDictNames->SetItemIndex(0);
  CBDictNamesChange();
}

std::vector<int32_t> TFormEditCustomDicts::IndicesSelectionnes() const {
  std::vector<int32_t> r;
  QListWidget* l = FLBWords->ListeQt();
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->isSelected()) r.push_back(i);
  return r;
}

void TFormEditCustomDicts::SelectionnerSeulement(int32_t AIndice) {
  QListWidget* l = FLBWords->ListeQt();
  l->clearSelection();
  if (AIndice < 0 || AIndice >= l->count()) return;
  l->setCurrentRow(AIndice);
  l->item(AIndice)->setSelected(true);
  l->scrollToItem(l->item(AIndice));
}

void TFormEditCustomDicts::CBDictNamesChange() {
  const int32_t i = FCBDictNames->GetItemIndex();
  FCourant = i >= 0 && i < static_cast<int32_t>(FDictionnaires.size()) ? FDictionnaires[static_cast<size_t>(i)].get()
                                                                       : nullptr;
  FLBWords->SetItems(FCourant != nullptr ? FCourant->FileLines : std::vector<String>{});
  MettreAJourEtat();
}

void TFormEditCustomDicts::BtnAddClick() {
  if (FCourant == nullptr) return;
  String LMot;
  if (!SaisirMot(ChargerRessource(FicheEditCustomDicts_RS_AddDicoItemTitle),
                 ChargerRessource(FicheEditCustomDicts_RS_Mot), LMot))
    return;
  LMot = Trim(LMot);
  if (LMot.empty() || FCourant->IndexMot(LMot) >= 0) return;
  FCourant->FileLines.push_back(LMot);
  SelectionnerSeulement(FLBWords->AddItem(LMot));
  FCourant->Modified = true;
  MettreAJourEtat();
}

void TFormEditCustomDicts::BtnModClick() {
  const std::vector<int32_t> s = IndicesSelectionnes();
  if (FCourant == nullptr || s.empty()) return;
  const String LAncien = FLBWords->Item(s.front());
  String LMot = LAncien;
  if (!SaisirMot(ChargerRessource(FicheEditCustomDicts_RS_ModDicoItemTitle),
                 ChargerRessource(FicheEditCustomDicts_RS_Mot), LMot))
    return;
  LMot = Trim(LMot);
  if (LMot.empty() || LMot == LAncien || FCourant->IndexMot(LMot) >= 0) return;
  const int32_t i = FCourant->IndexMot(LAncien);
  if (i >= 0) FCourant->FileLines[static_cast<size_t>(i)] = LMot;
  FLBWords->ListeQt()->item(s.front())->setText(ChaineVersQString(LMot));
  SelectionnerSeulement(s.front());
  FCourant->Modified = true;
  MettreAJourEtat();
}

void TFormEditCustomDicts::BtnDelClick() {
  const std::vector<int32_t> s = IndicesSelectionnes();
  if (FCourant == nullptr || s.empty()) return;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    const int32_t i = FCourant->IndexMot(FLBWords->Item(*it));
    if (i >= 0) FCourant->FileLines.erase(FCourant->FileLines.begin() + i);
    FLBWords->DeleteItem(*it);
  }
  FCourant->Modified = true;
  MettreAJourEtat();
}

void TFormEditCustomDicts::MettreAJourEtat() {
  const auto n = IndicesSelectionnes().size();
  FBtnAdd->SetEnabled(FCourant != nullptr);
  FBtnMod->SetEnabled(n == 1);
  FBtnDel->SetEnabled(n >= 1);
  FLBWords->SetEnabled(FLBWords->ItemCount() > 0);
}

void TFormEditCustomDicts::BtnOKClick() {
  for (const auto& d : FDictionnaires)
    if (d->Modified) d->SaveDic();
  SetModalResult(mrOk);
}

void TFormEditCustomDicts::keyReleaseEvent(QKeyEvent* E) {
  const bool LCtrl = E->modifiers().testFlag(Qt::ControlModifier);
  if (E->key() == Qt::Key_Insert) {
    BtnAddClick();
  } else if (E->key() == Qt::Key_Delete) {
    BtnDelClick();
  } else if (E->key() == Qt::Key_F2) {
    BtnModClick();
  } else if (E->key() == Qt::Key_A && LCtrl) {
    FLBWords->ListeQt()->selectAll();
  } else {
    TKVSkinForm::keyReleaseEvent(E);
    return;
  }
  MettreAJourEtat();
}

void EditerDictionnairesUtilisateur(TComponent* AOwner) {
  std::unique_ptr<TFormEditCustomDicts> LFiche(Creer<TFormEditCustomDicts>(AOwner));
  LFiche->ShowModal();
}
