#include "FormSpellRichEdit.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"

namespace {

// ISpellRichEditDialog over the form (which the instantiator owns).
class TDialogueSpellRichEdit : public TImplemente<TObjetInterfacable, ISpellRichEditDialog> {
 public:
  TDialogueSpellRichEdit(bool AAutoLiberation, TFormSpellRichEdit* AFiche)
      : TImplemente(AAutoLiberation), FFiche(AFiche) {}
  void SetTexteDialogue(StringView ATexte) override {
    if (FFiche) FFiche->SetTexteDialogue(ATexte);
  }
  String GetTexteDialogue() override { return FFiche ? FFiche->GetTexteDialogue() : String(); }
  bool EstModifie() override { return FFiche && FFiche->EstModifie(); }
  void SetLongueurConseillee(int32_t ALongueur) override {
    if (FFiche) FFiche->SetLongueurConseillee(ALongueur);
  }

 private:
  QPointer<TFormSpellRichEdit> FFiche;
};

TAlignment AlignementH(uint8_t AOption) {
  return AOption == 1 ? taCenter : AOption == 2 ? taRightJustify : taLeftJustify;
}
TVerticalAlignment AlignementV(uint8_t AOption) {
  return AOption == 1 ? taVerticalCenter : AOption == 2 ? taAlignBottom : taAlignTop;
}

TKVButton* Bouton(TComponent* AOwner, TWinControl* AParent, StringView ACaption, TAlign AAlign) {
  auto* b = Creer<TKVButton>(AOwner);
  b->SetParent(AParent);
  b->SetAlign(AAlign);
  b->SetAlignWithMargins(true);
  b->SetMargins(TMargins{4, 4, 4, 4});
  b->SetHeight(24);
  b->SetCaption(ACaption);
  return b;
}

}  // namespace

TFormSpellRichEdit::TFormSpellRichEdit(TComponent* AOwner, TypeParametresDialogueOrthographe AParametres)
    : TKVSkinForm(AOwner, 1), FParametres(std::move(AParametres)) {
  FDialogue = NouveauRef<TDialogueSpellRichEdit>(true, this);
  SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_Spelling));
  SetClientWidth(620);
  SetClientHeight(320);
  SetResizeable(true);
  SetMaximiser(false);
  SetKeyPreview(true);

  auto* LBas = Creer<TKVSkinPanel>(this);
  LBas->SetParent(this);
  LBas->SetAlign(alBottom);
  LBas->SetHeight(40);
  LBas->SetPadding(TMargins{4, 4, 4, 4});
  FBtnFermer = Bouton(this, LBas, ChargerRessource(FicheCP_SpellRichEdit_RS_Fermer), alRight);
  FBtnFermer->SetWidth(90);
  FBtnFermer->OnClick = [this](TComponent*) { BtnFermerClick(); };
  FBtnDicos = Creer<TKVFlatBoutonImage>(this);
  FBtnDicos->SetParent(LBas);
  FBtnDicos->SetAlign(alLeft);
  FBtnDicos->SetWidth(190);
  FBtnDicos->SetCaptionLayout(TypeFlatTextLayout::ftlRight);
  FBtnDicos->SetCaption(ChargerRessource(KVSpellRichEdit_RS_EditDictionaries));
  FBtnDicos->SetCaractereGlyphe(CGlypheDictionnaires, CouleurTexteSelonEtat(true));
  FBtnDicos->OnClick = [this](TComponent*) { FEdit->EditerDictionnairesPersonnalises(); };
  FBtnLangues = Creer<TKVFlatBoutonImage>(this);
  FBtnLangues->SetParent(LBas);
  FBtnLangues->SetAlign(alLeft);
  FBtnLangues->SetWidth(170);
  FBtnLangues->SetCaptionLayout(TypeFlatTextLayout::ftlRight);
  FBtnLangues->SetCaption(ChargerRessource(KVSpellRichEdit_RS_OpenLanguageSettings));
  FBtnLangues->SetCaractereGlyphe(CGlypheParametresLangues, CouleurTexteSelonEtat(true));
  // No desktop language settings to open here.
  FBtnLangues->SetVisible(false);

  auto* LDroite = Creer<TKVSkinPanel>(this);
  LDroite->SetParent(this);
  LDroite->SetAlign(alRight);
  LDroite->SetWidth(230);
  LDroite->SetPadding(TMargins{4, 8, 8, 0});
  FLblSuggestions = Creer<TKVLabel>(this);
  FLblSuggestions->SetParent(LDroite);
  FLblSuggestions->SetAlign(alTop);
  FLblSuggestions->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_Suggestions));
  FBtnAppliquer = Bouton(this, LDroite, ChargerRessource(FicheCP_SpellRichEdit_RS_AppliquerCorrection), alBottom);
  FBtnIgnorer = Bouton(this, LDroite, ChargerRessource(FicheCP_SpellRichEdit_RS_IgnorerTout), alBottom);
  FBtnAdd = Bouton(this, LDroite, u"", alBottom);
  FListe = Creer<TKVListBox>(this);
  FListe->SetParent(LDroite);
  FListe->SetAlign(alClient);
  FListe->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  FListe->SetItemHeight(20);
  FListe->OnDrawItem = [this](TComponent*, TCanvas& C, int32_t i, const TRect& R, TOwnerDrawState) {
    DessinerSuggestion(C, i, R);
  };
  // A double click or Return in the list applies the suggestion.
  QObject::connect(FListe->ListeQt(), &QListWidget::itemActivated, FListe->ListeQt(),
                   [this](QListWidgetItem*) { AppliquerSuggestion(); });
  QObject::connect(FListe->ListeQt(), &QListWidget::currentRowChanged, FListe->ListeQt(),
                   [this](int) { FBtnAppliquer->SetEnabled(FEtat != caSupprimer && FListe->GetItemIndex() >= 0); });
  FBtnAppliquer->OnClick = [this](TComponent*) { AppliquerSuggestion(); };
  FBtnIgnorer->OnClick = [this](TComponent*) {
    const String LMot = Trim(QStringVersChaine(FEdit->Editeur()->textCursor().selectedText()));
    if (!LMot.empty()) FEdit->IgnorerMots({LMot});
    ErreurSuivante();
  };
  FBtnAdd->OnClick = [this](TComponent*) {
    const String LMot = Trim(QStringVersChaine(FEdit->Editeur()->textCursor().selectedText()));
    if (!LMot.empty()) FEdit->AjouterAuDictionnaire(LMot);
    FEdit->VerifierOrthographe();
    ErreurSuivante();
  };

  auto* LCentre = Creer<TKVSkinPanel>(this);
  LCentre->SetParent(this);
  LCentre->SetAlign(alClient);
  LCentre->SetPadding(TMargins{8, 8, 4, 0});
  FLblTexte = Creer<TKVLabel>(this);
  FLblTexte->SetParent(LCentre);
  FLblTexte->SetAlign(alTop);
  FLblTexte->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_TexteErreurs));
  FEdit = Creer<TKVSpellRichEdit>(this);
  FEdit->SetParent(LCentre);
  FEdit->SetAlign(alClient);
  // The dialog's own edit does not offer the dialog again.
  FEdit->SetAvecCorrecteurAvance(false);
  FEdit->OnChange = [this](TComponent*) {
    FModifie = true;
    AppliquerEtat(caAucune);
  };
  // A click resets the state; a double click shows the suggestions of the selected word.
  FEdit->OnSourisRelachee = [this](TComponent*, bool ADouble) {
    AppliquerEtat(caAucune);
    if (!ADouble) return;
    std::vector<String> s;
    TypeActionCorrective a = caAucune;
    FEdit->SuggestionsSelection(s, a);
    RemplirSuggestions(s, a);
    AppliquerEtat(a);
  };
  FEdit->OnKeyDown = [this](TComponent*, QKeyEvent* E, bool&) {
    const int k = E->key();
    if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down)
      QTimer::singleShot(0, this, [this] {
        std::vector<String> s;
        TypeActionCorrective a = caAucune;
        FEdit->SuggestionsSelection(s, a);
        RemplirSuggestions(s, a);
        AppliquerEtat(a);
      });
  };
  MettreAJourBoutonAjouter();
  AppliquerEtat(caAucune);
}

void TFormSpellRichEdit::SetTexteDialogue(StringView ATexte) {
  FEdit->SetTexte(ATexte);
  FModifie = false;
}
String TFormSpellRichEdit::GetTexteDialogue() const { return FEdit->TexteTronqueALimiteConseillee(); }
void TFormSpellRichEdit::SetLongueurConseillee(int32_t ALongueur) { FEdit->SetLongueurConseillee(ALongueur); }

void TFormSpellRichEdit::MettreAJourBoutonAjouter() {
  const String c = Format(ChargerRessource(FicheCP_SpellRichEdit_RS_AddToDict), {FEdit->NomDictionnaire()});
  FBtnAdd->SetCaption(c);
  FBtnAdd->SetHint(c);
}

void TFormSpellRichEdit::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  // The dialog's designed size aligned in the placement rectangle, kept within the work area.
  const TRect& p = FParametres.RectPlacement;
  if (p.Width() > 0 && p.Height() > 0) {
    const TRect r =
        RectAligne(GetWidth(), GetHeight(), p, AlignementH(FParametres.OptionH), AlignementV(FParametres.OptionV));
    SetBounds(r.Left, r.Top, std::max(r.Width(), GetWidth()), std::max(r.Height(), GetHeight()));
    DeplacerDansZoneTravail(GetLeft(), GetTop());
  }
  FEdit->InitialiserCorrecteur();
  if (FActivationFaite) return;
  FActivationFaite = true;
  // Once shown: to the next doubtful word (hidden first in mode 0).
  QTimer::singleShot(0, this, [this] {
    if (FParametres.ModeAffichage == 0) Hide();
    ErreurSuivante();
  });
}

void TFormSpellRichEdit::ErreurSuivante() {
  MettreAJourBoutonAjouter();
  TSpellingErrorRec e;
  if (!FEdit->ErreurSuivante(e)) {
    BtnFermerClick();
    return;
  }
  QTextCursor c = FEdit->Editeur()->textCursor();
  c.setPosition(e.Start);
  c.setPosition(e.Start + e.Length, QTextCursor::KeepAnchor);
  FEdit->Editeur()->setTextCursor(c);
  std::vector<String> s;
  if (e.CorrectiveAction != caSupprimer) FEdit->Suggestions(QStringVersChaine(c.selectedText()), s);
  RemplirSuggestions(s, e.CorrectiveAction);
  AppliquerEtat(e.CorrectiveAction);
}

void TFormSpellRichEdit::RemplirSuggestions(const std::vector<String>& ASuggestions, TypeActionCorrective AAction) {
  FListe->ClearItems();
  FMarqueur = -1;
  if (AAction == caSupprimer) {
    FMarqueur = FListe->AddItem(ChargerRessource(FicheCP_SpellRichEdit_RS_DeleteDuplicateWord));
  }
  for (const String& s : ASuggestions) FListe->AddItem(s);
}

void TFormSpellRichEdit::AppliquerEtat(TypeActionCorrective AAction) {
  FEtat = AAction;
  FBtnIgnorer->SetEnabled(AAction == caSuggestions || AAction == caRemplacer);
  if (AAction != caAucune) {
    if (FParametres.ModeAffichage == 0 && !isVisible()) Show();
    if (FParametres.Notification) FParametres.Notification(FDialogue.Get());
    if (FListe->ItemCount() > 0 && FListe->GetItemIndex() < 0) FListe->SetItemIndex(0);
  } else {
    FListe->ClearItems();
    FMarqueur = -1;
  }
  FBtnAppliquer->SetEnabled(AAction != caSupprimer && FListe->GetItemIndex() >= 0);
}

void TFormSpellRichEdit::AppliquerSuggestion() {
  const int32_t i = FListe->GetItemIndex();
  if (i < 0) return;
  if (i == FMarqueur) {
    // The repeated word goes with the blanks before it.
    QTextCursor c = FEdit->Editeur()->textCursor();
    const String t = FEdit->GetTexteBrut();
    int32_t LDebut = c.selectionStart();
    while (LDebut > 0 && t[static_cast<size_t>(LDebut - 1)] <= u' ') --LDebut;
    const int32_t LFin = c.selectionEnd();
    c.setPosition(LDebut);
    c.setPosition(LFin, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    FEdit->Editeur()->setTextCursor(c);
  } else {
    FEdit->RemplacerSelection(FListe->Item(i), true);
  }
  ErreurSuivante();
}

void TFormSpellRichEdit::DessinerSuggestion(TCanvas& ACanvas, int32_t AIndex, const TRect& R) {
  QPainter* p = ACanvas.Peintre();
  if (p == nullptr) return;
  QFont f = FListe->Font().VersQFont();
  if (AIndex == FMarqueur) {
    f.setBold(true);
    f.setItalic(true);
  }
  p->setFont(f);
  p->setPen(CouleurVersQColor(CouleurTexteSelonEtat(true)));
  const int32_t LRetrait = R.Height() / 2;
  p->drawText(QRect(R.Left + LRetrait, R.Top, R.Width() - LRetrait, R.Height()), Qt::AlignVCenter,
              ChaineVersQString(FListe->Item(AIndex)));
  if (AIndex == FMarqueur) {
    p->setPen(CouleurVersQColor(CouleurCadreSkin()));
    p->drawLine(R.Left + 2, R.Bottom - 1, R.Right - 3, R.Bottom - 1);
  }
}

void TFormSpellRichEdit::BtnFermerClick() {
  if (isVisible() && FEdit->GetLongueurConseillee() > 0 && FEdit->NombreCaracteres() > FEdit->GetLongueurConseillee()) {
    FEdit->SetSelStart(FEdit->GetLongueurConseillee());
    FEdit->SetSelLength(FEdit->NombreCaracteres() - FEdit->GetLongueurConseillee());
    if (DemanderConfirmation(ChargerRessource(FicheCP_SpellRichEdit_RS_ReplacementExceedsMaxLength)) !=
        CResultatMessageOui) {
      FEdit->Editeur()->setFocus();
      return;
    }
  }
  if (!FParametres.Verification || FParametres.Verification(FDialogue.Get())) {
    SetModalResult(mrOk);
    return;
  }
  if (FParametres.ModeAffichage == 0) Hide();
  FEdit->SetSelStart(0);
  ErreurSuivante();
}

// ---------------------------------------------------------------------------

bool TInstanciateurRichEditDialog::AfficherDialogue(TControl* AControle, int32_t ALongueurLimite,
                                                    const TRect& ARectPlacement, uint8_t AOptionH, uint8_t AOptionV,
                                                    StringView ATexte, String& ATexteSortie, TOnCountCharProc ACompteur,
                                                    TVerificationFermetureDialogue AVerification,
                                                    TNotificationErreurDialogue ANotification, uint8_t AModeAffichage) {
  TComponent* LProprietaire = AControle != nullptr ? dynamic_cast<TKVCustomForm*>(AControle->window()) : nullptr;
  if (LProprietaire == nullptr) LProprietaire = FichePrincipale();
  TypeParametresDialogueOrthographe p{ARectPlacement,           AOptionH,      AOptionV, std::move(AVerification),
                                      std::move(ANotification), AModeAffichage};
  std::unique_ptr<TFormSpellRichEdit> LFiche(Creer<TFormSpellRichEdit>(LProprietaire, std::move(p)));
  LFiche->SetTexteDialogue(ATexte);
  LFiche->SetLongueurConseillee(ALongueurLimite);
  LFiche->Edit()->OnCountChar = std::move(ACompteur);
  FFiche = LFiche.get();
  const auto LOublier = SurSortie([this] { FFiche = nullptr; });
  if (SurCreation) SurCreation(LFiche.get());
  if (LFiche->ShowModal() != mrOk) return false;
  ATexteSortie = LFiche->GetTexteDialogue();
  return true;
}

bool TInstanciateurRichEditDialog::EchangerTexte(StringView ANouveau, String& AAncien) {
  if (!FFiche) return false;
  AAncien = FFiche->GetTexteDialogue();
  FFiche->SetTexteDialogue(ANouveau);
  return true;
}
