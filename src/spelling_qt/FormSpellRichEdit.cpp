/*
 * Walks the user through the doubtful words of a text in a modal dialog and hands back the
 * corrected text. AfficherDialogue builds the form, gives it the text, limit and counter, and runs
 * it; ErreurSuivante then drives the rest: it selects the next error, fills the suggestions and
 * sets FEtat through AppliquerEtat, which updates the buttons and notifies the caller. The
 * correcting buttons act on that selection and call ErreurSuivante again. When no error is left,
 * BtnFermerClick checks the length, asks the caller's Verification and either closes or starts
 * over.
 */
#include "FormSpellRichEdit.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionBase.h"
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
  // A QPointer becomes null when the form is destroyed, so a caller that keeps the interface
  // longer gets an empty text or false, and its setters do nothing.
  QPointer<TFormSpellRichEdit> FFiche;
};

// 1 centres and 2 aligns right; 0 and any other value align left. AlignementV reads its option in
// the same way, with top as the fallback.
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

TKVSkinPanel* PanneauCorrecteur(TComponent* AOwner, TWinControl* AParent, TAlign AAlign, TMargins APadding) {
  auto* p = Creer<TKVSkinPanel>(AOwner);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  p->SetPadding(APadding);
  return p;
}

TKVFlatBoutonImage* BoutonImage(TComponent* AOwner, TWinControl* AParent, int32_t ALargeur) {
  auto* b = Creer<TKVFlatBoutonImage>(AOwner);
  b->SetParent(AParent);
  b->SetAlign(alLeft);
  b->SetWidth(ALargeur);
  b->SetCaptionLayout(TypeFlatTextLayout::ftlRight);
  return b;
}

// The suggestions list hands its key presses to the dialog.
class TListeSuggestions : public TKVListBox {
 public:
  using TKVListBox::TKVListBox;
  // Returns true when the key has been dealt with; the event then stops there and the list does
  // not see it.
  std::function<bool(const QKeyEvent*)> OnKeyDown;

 protected:
  bool EvenementListe(QObject* ACible, QEvent* E) override {
    if (E->type() == QEvent::KeyPress && OnKeyDown && OnKeyDown(static_cast<QKeyEvent*>(E))) return true;
    return TKVListBox::EvenementListe(ACible, E);
  }
};

// The four arrow keys have consecutive codes, 0x25 to 0x28: left, up, right, down.
bool ToucheFleche(uint16_t AKey) { return AKey >= VK_LEFT && AKey <= VK_DOWN; }

}  // namespace

TFormSpellRichEdit::TFormSpellRichEdit(TComponent* AOwner, TypeParametresDialogueOrthographe AParametres)
    : TKVSkinForm(AOwner, 1), FParametres(std::move(AParametres)) {
  FDialogue = NouveauRef<TDialogueSpellRichEdit>(true, this);
  SetClientWidth(620);
  SetClientHeight(320);
  SetResizeable(true);
  SetMaximiser(false);
  SetKeyPreview(true);

  PanelButtons = PanneauCorrecteur(this, this, alBottom, TMargins{4, 4, 4, 4});
  PanelButtons->SetHeight(40);
  PanelBoutonAlRight = PanneauCorrecteur(this, PanelButtons, alRight, TMargins{});
  PanelBoutonAlRight->SetWidth(98);
  BtnFermer = Bouton(this, PanelBoutonAlRight, u"", alClient);
  BtnFermer->OnClick = [this](TComponent*) { BtnFermerClick(); };
  PanelBoutonAlClient = PanneauCorrecteur(this, PanelButtons, alClient, TMargins{});
  BtnDicos = BoutonImage(this, PanelBoutonAlClient, 190);
  BtnDicos->OnClick = [this](TComponent*) { BtnDicosClick(); };
  BtnLangues = BoutonImage(this, PanelBoutonAlClient, 170);
  BtnLangues->OnClick = [this](TComponent*) { BtnLanguesClick(); };
  // No desktop language settings to open here.
  BtnLangues->SetVisible(false);

  PanelAlRight = PanneauCorrecteur(this, this, alRight, TMargins{4, 8, 8, 0});
  PanelAlRight->SetWidth(230);
  LblSuggestions = Creer<TKVLabel>(this);
  LblSuggestions->SetParent(PanelAlRight);
  LblSuggestions->SetAlign(alTop);
  BtnAppliquerCorrection = Bouton(this, PanelAlRight, u"", alBottom);
  BtnAppliquerCorrection->OnClick = [this](TComponent*) { BtnAppliquerCorrectionClick(); };
  BtnIgnoreAll = Bouton(this, PanelAlRight, u"", alBottom);
  BtnIgnoreAll->OnClick = [this](TComponent*) { BtnIgnoreAllClick(); };
  BtnAdd = Bouton(this, PanelAlRight, u"", alBottom);
  BtnAdd->OnClick = [this](TComponent*) { BtnAddClick(); };
  auto* LListe = Creer<TListeSuggestions>(this);
  ListboxSuggestions = LListe;
  ListboxSuggestions->SetParent(PanelAlRight);
  ListboxSuggestions->SetAlign(alClient);
  ListboxSuggestions->SetItemHeight(20);
  ListboxSuggestions->OnDblClick = [this](TComponent*) { ListboxSuggestionsDblClick(); };
  ListboxSuggestions->OnDrawItem = [this](TComponent*, TCanvas& C, int32_t i, const TRect& R, TOwnerDrawState) {
    ListboxSuggestionsDrawItem(C, i, R);
  };
  LListe->OnKeyDown = [this](const QKeyEvent* E) { return ListboxSuggestionsKeyDown(E); };
  // Follows each change of row, by mouse, keyboard or code, so that the button is enabled only
  // with a suggestion selected. While FEtat is caSupprimer it stays disabled: the deletion line is
  // applied by a double click or Enter.
  QObject::connect(
      ListboxSuggestions->ListeQt(), &QListWidget::currentRowChanged, ListboxSuggestions->ListeQt(), [this](int) {
        BtnAppliquerCorrection->SetEnabled(FEtat != caSupprimer && ListboxSuggestions->GetItemIndex() >= 0);
      });

  PanelAlClient = PanneauCorrecteur(this, this, alClient, TMargins{8, 8, 4, 0});
  LblNotFoundText = Creer<TKVLabel>(this);
  LblNotFoundText->SetParent(PanelAlClient);
  LblNotFoundText->SetAlign(alTop);
  RichEditCorrecteurSaisie = Creer<TKVSpellRichEdit>(this);
  RichEditCorrecteurSaisie->SetParent(PanelAlClient);
  RichEditCorrecteurSaisie->SetAlign(alClient);
  RichEditCorrecteurSaisie->OnChange = [this](TComponent*) { RichEditCorrecteurSaisieChange(); };
  RichEditCorrecteurSaisie->OnKeyUp = [this](TComponent*, uint16_t& AKey, TShiftState) {
    RichEditCorrecteurSaisieKeyUp(AKey);
  };
  RichEditCorrecteurSaisie->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState AShift, int32_t, int32_t) {
    RichEditCorrecteurSaisieMouseDown(AShift);
  };
  RichEditCorrecteurSaisie->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) {
    RichEditCorrecteurSaisieMouseUp();
  };
  FormCreate();
}

TFormSpellRichEdit* TFormSpellRichEdit::CreateAvecParametres(TComponent* AOwner,
                                                             TypeParametresDialogueOrthographe AParametres) {
  return Creer<TFormSpellRichEdit>(AOwner, std::move(AParametres));
}

void TFormSpellRichEdit::FormCreate() {
  SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_Spelling));
  LblNotFoundText->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_TexteErreurs));
  LblSuggestions->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_Suggestions));
  BtnFermer->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_Fermer));
  BtnIgnoreAll->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_IgnorerTout));
  BtnAppliquerCorrection->SetCaption(ChargerRessource(FicheCP_SpellRichEdit_RS_AppliquerCorrection));
  BtnDicos->SetCaption(ChargerRessource(KVSpellRichEdit_RS_EditDictionaries));
  BtnDicos->SetCaractereGlyphe(CGlypheDictionnaires, CouleurTexteSelonEtat(true));
  BtnLangues->SetCaption(ChargerRessource(KVSpellRichEdit_RS_OpenLanguageSettings));
  BtnLangues->SetCaractereGlyphe(CGlypheParametresLangues, CouleurTexteSelonEtat(true));
  // The dialog's own edit does not offer the dialog again.
  RichEditCorrecteurSaisie->SetAvecCorrecteurAvance(false);
  ListboxSuggestions->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  MettreAJourBoutonAjouter();
  AppliquerEtat(caAucune);
}

void TFormSpellRichEdit::SetTexteDialogue(StringView ATexte) {
  RichEditCorrecteurSaisie->SetTexte(ATexte);
  // Reset after the text is set, because a change reported by the edit sets FModifie to true.
  FModifie = false;
}
String TFormSpellRichEdit::GetTexteDialogue() const {
  return RichEditCorrecteurSaisie->TexteTronqueALimiteConseillee();
}
void TFormSpellRichEdit::SetLongueurConseillee(int32_t ALongueur) {
  RichEditCorrecteurSaisie->SetLongueurConseillee(ALongueur);
}

// The caption and hint carry the name of the edit's current dictionary, so they are rebuilt at
// each search for an error and after the language settings have been opened.
void TFormSpellRichEdit::MettreAJourBoutonAjouter() {
  const String c =
      Format(ChargerRessource(FicheCP_SpellRichEdit_RS_AddToDict), {RichEditCorrecteurSaisie->NomDictionnaire()});
  BtnAdd->SetCaption(c);
  BtnAdd->SetHint(c);
}

// Trimmed, so that a selection made only of blanks counts as no word for BtnIgnoreAllClick and
// BtnAddClick.
String TFormSpellRichEdit::TexteSelectionne() const {
  return Trim(QStringVersChaine(RichEditCorrecteurSaisie->Editeur()->textCursor().selectedText()));
}

void TFormSpellRichEdit::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  // The dialog's designed size aligned in the placement rectangle, kept within the work area.
  const TRect& p = FParametres.RectPlacement;
  if (p.Width() > 0 && p.Height() > 0) {
    const TRect r =
        RectAligne(GetWidth(), GetHeight(), p, AlignementH(FParametres.OptionH), AlignementV(FParametres.OptionV));
    // The max calls keep the form from being made smaller than it is, whatever size RectAligne
    // returns.
    SetBounds(r.Left, r.Top, std::max(r.Width(), GetWidth()), std::max(r.Height(), GetHeight()));
    DeplacerDansZoneTravail(GetLeft(), GetTop());
  }
  RichEditCorrecteurSaisie->InitialiserCorrecteur();
  // Showing the form again, as AppliquerEtat does in mode 0, must not start the search a second
  // time.
  if (FActivationFaite) return;
  FActivationFaite = true;
  KVSkinFormActivate();
}

// A zero timer runs once control is back in the event loop, so ErreurSuivante, which may close the
// form at once, does not run in the middle of its showing. With the form as context, the call is
// dropped if the form is destroyed first.
void TFormSpellRichEdit::KVSkinFormActivate() {
  // Once shown: to the next doubtful word (hidden first in mode 0).
  QTimer::singleShot(0, this, [this] {
    if (FParametres.ModeAffichage == 0) Hide();
    ErreurSuivante();
  });
}

void TFormSpellRichEdit::ErreurSuivante() {
  MettreAJourBoutonAjouter();
  TSpellingErrorRec e;
  if (!RichEditCorrecteurSaisie->ErreurSuivante(e)) {
    BtnFermerClick();
    return;
  }
  QTextCursor c = RichEditCorrecteurSaisie->Editeur()->textCursor();
  c.setPosition(e.Start);
  // The anchor stays at the start while the cursor moves to the end: Start 6 and Length 4 select
  // positions 6 to 10. textCursor() returns a copy, so the selection takes effect only with
  // setTextCursor.
  c.setPosition(e.Start + e.Length, QTextCursor::KeepAnchor);
  RichEditCorrecteurSaisie->Editeur()->setTextCursor(c);
  std::vector<String> s;
  if (e.CorrectiveAction != caSupprimer) RichEditCorrecteurSaisie->Suggestions(QStringVersChaine(c.selectedText()), s);
  // The list is filled before AppliquerEtat, which selects its first line and decides from it
  // whether the correction button is enabled.
  RemplirSuggestions(s, e.CorrectiveAction);
  AppliquerEtat(e.CorrectiveAction);
}

void TFormSpellRichEdit::RemplirSuggestions(const std::vector<String>& ASuggestions, TypeActionCorrective AAction) {
  ListboxSuggestions->ClearItems();
  // The row of the deletion line, or -1 when there is none. It must be reset with the list, or an
  // ordinary suggestion could be taken for that line.
  FMarqueur = -1;
  if (AAction == caSupprimer) {
    FMarqueur = ListboxSuggestions->AddItem(ChargerRessource(FicheCP_SpellRichEdit_RS_DeleteDuplicateWord));
  }
  for (const String& s : ASuggestions) ListboxSuggestions->AddItem(s);
}

// Works on the user's own selection instead of searching for the next error. When the action comes
// back as caAucune, AppliquerEtat empties the list that was just filled.
void TFormSpellRichEdit::MontrerSuggestionsSelection() {
  std::vector<String> s;
  TypeActionCorrective a = caAucune;
  RichEditCorrecteurSaisie->SuggestionsSelection(s, a);
  RemplirSuggestions(s, a);
  AppliquerEtat(a);
}

void TFormSpellRichEdit::AppliquerEtat(TypeActionCorrective AAction) {
  FEtat = AAction;
  BtnIgnoreAll->SetEnabled(AAction == caSuggestions || AAction == caRemplacer);
  if (AAction != caAucune) {
    // In mode 0 the form was hidden at activation, so it appears only once there is something to
    // show.
    if (FParametres.ModeAffichage == 0 && !isVisible()) Show();
    // The caller is told of each state other than caAucune, so also when the user gets suggestions
    // with an arrow key or a double click.
    if (FParametres.Notification) FParametres.Notification(FDialogue.Get());
    if (ListboxSuggestions->ItemCount() > 0 && ListboxSuggestions->GetItemIndex() < 0)
      ListboxSuggestions->SetItemIndex(0);
  } else {
    ListboxSuggestions->ClearItems();
    FMarqueur = -1;
  }
  BtnAppliquerCorrection->SetEnabled(AAction != caSupprimer && ListboxSuggestions->GetItemIndex() >= 0);
}

void TFormSpellRichEdit::BtnAppliquerCorrectionClick() {
  const int32_t i = ListboxSuggestions->GetItemIndex();
  if (i < 0) return;
  if (i == FMarqueur) {
    // The repeated word goes with the blanks before it.
    QTextCursor c = RichEditCorrecteurSaisie->Editeur()->textCursor();
    const String t = RichEditCorrecteurSaisie->GetTexteBrut();
    // Anything up to the space character counts as a blank, tabs and line feeds included. In "le
    // le chat" the second "le" is at 3 to 5; LDebut moves back to 2, " le" is removed and "le
    // chat" remains.
    int32_t LDebut = c.selectionStart();
    while (LDebut > 0 && t[static_cast<size_t>(LDebut - 1)] <= u' ') --LDebut;
    const int32_t LFin = c.selectionEnd();
    c.setPosition(LDebut);
    c.setPosition(LFin, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    RichEditCorrecteurSaisie->Editeur()->setTextCursor(c);
  } else {
    RichEditCorrecteurSaisie->RemplacerSelection(ListboxSuggestions->Item(i), true);
  }
  ErreurSuivante();
}

void TFormSpellRichEdit::ListboxSuggestionsDblClick() { BtnAppliquerCorrectionClick(); }

bool TFormSpellRichEdit::ListboxSuggestionsKeyDown(const QKeyEvent* E) {
  const bool LEntree = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
  if (!LEntree || E->modifiers().testFlag(Qt::ShiftModifier)) return false;
  BtnAppliquerCorrectionClick();
  return true;
}

void TFormSpellRichEdit::BtnIgnoreAllClick() {
  const String LMot = TexteSelectionne();
  if (!LMot.empty()) RichEditCorrecteurSaisie->IgnorerMots({LMot});
  ErreurSuivante();
}

void TFormSpellRichEdit::BtnAddClick() {
  const String LMot = TexteSelectionne();
  if (!LMot.empty()) RichEditCorrecteurSaisie->AjouterAuDictionnaire(LMot);
  // The check comes after the addition and before the search, so that it can take the new word
  // into account.
  RichEditCorrecteurSaisie->VerifierOrthographe();
  ErreurSuivante();
}

void TFormSpellRichEdit::BtnDicosClick() { RichEditCorrecteurSaisie->EditerDictionnairesPersonnalises(); }

void TFormSpellRichEdit::BtnLanguesClick() {
  RichEditCorrecteurSaisie->OuvrirParametresLangues();
  MettreAJourBoutonAjouter();
}

// Suggestions belong to the text as it was: a change empties the list and disables BtnIgnoreAll
// and BtnAppliquerCorrection, until an error or a selection fills it again.
void TFormSpellRichEdit::RichEditCorrecteurSaisieChange() {
  FModifie = true;
  AppliquerEtat(caAucune);
}

void TFormSpellRichEdit::RichEditCorrecteurSaisieKeyUp(uint16_t AKey) {
  if (ToucheFleche(AKey)) MontrerSuggestionsSelection();
}

void TFormSpellRichEdit::RichEditCorrecteurSaisieMouseDown(TShiftState AShift) {
  // Kept until the button is released, because the mouse-up handler receives no shift state.
  FDoubleClic = AShift.Contains(TShiftStateItem::ssDouble);
}

void TFormSpellRichEdit::RichEditCorrecteurSaisieMouseUp() {
  // A click resets the state; a double click shows the suggestions of the selected word.
  AppliquerEtat(caAucune);
  if (!FDoubleClic) return;
  FDoubleClic = false;
  MontrerSuggestionsSelection();
}

void TFormSpellRichEdit::ListboxSuggestionsDrawItem(TCanvas& ACanvas, int32_t AIndex, const TRect& R) {
  QPainter* p = ACanvas.Peintre();
  if (p == nullptr) return;
  QFont f = ListboxSuggestions->Font().VersQFont();
  if (AIndex == FMarqueur) {
    f.setBold(true);
    f.setItalic(true);
  }
  p->setFont(f);
  p->setPen(CouleurVersQColor(CouleurTexteSelonEtat(true)));
  const int32_t LRetrait = R.Height() / 2;
  p->drawText(QRect(R.Left + LRetrait, R.Top, R.Width() - LRetrait, R.Height()), Qt::AlignVCenter,
              ChaineVersQString(ListboxSuggestions->Item(AIndex)));
  if (AIndex == FMarqueur) {
    p->setPen(CouleurVersQColor(CouleurCadreSkin()));
    p->drawLine(R.Left + 2, R.Bottom - 1, R.Right - 3, R.Bottom - 1);
  }
}

void TFormSpellRichEdit::BtnFermerClick() {
  TKVSpellRichEdit* e = RichEditCorrecteurSaisie;
  // A limit of 0 or less means no limit, and a hidden form does not ask. With a limit of 10 and 14
  // characters, the last 4 are selected to show what is over; any answer but yes returns to the
  // edit.
  if (isVisible() && e->GetLongueurConseillee() > 0 && e->NombreCaracteres() > e->GetLongueurConseillee()) {
    e->SetSelStart(e->GetLongueurConseillee());
    e->SetSelLength(e->NombreCaracteres() - e->GetLongueurConseillee());
    if (DemanderConfirmation(ChargerRessource(FicheCP_SpellRichEdit_RS_ReplacementExceedsMaxLength)) !=
        CResultatMessageOui) {
      e->Editeur()->setFocus();
      return;
    }
  }
  if (!FParametres.Verification || FParametres.Verification(FDialogue.Get())) {
    SetModalResult(mrOk);
    return;
  }
  if (FParametres.ModeAffichage == 0) Hide();
  // Refused by the caller: the cursor goes back to the start, so that the search can cover the
  // whole text again. In mode 0 the form stays hidden until AppliquerEtat has an error to show.
  e->SetSelStart(0);
  ErreurSuivante();
}

// ---------------------------------------------------------------------------

bool TInstanciateurRichEditDialog::AfficherDialogue(TControl* AControle, int32_t ALongueurLimite,
                                                    const TRect& ARectPlacement, uint8_t AOptionH, uint8_t AOptionV,
                                                    StringView ATexte, String& ATexteSortie, TOnCountCharProc ACompteur,
                                                    TVerificationFermetureDialogue AVerification,
                                                    TNotificationErreurDialogue ANotification, uint8_t AModeAffichage) {
  // The window holding the control owns the dialog; with no control, or a window that is not a
  // TKVCustomForm, the main form does.
  TComponent* LProprietaire = AControle != nullptr ? dynamic_cast<TKVCustomForm*>(AControle->window()) : nullptr;
  if (LProprietaire == nullptr) LProprietaire = FichePrincipale();
  TypeParametresDialogueOrthographe p{ARectPlacement,           AOptionH,      AOptionV, std::move(AVerification),
                                      std::move(ANotification), AModeAffichage};
  std::unique_ptr<TFormSpellRichEdit> LFiche(TFormSpellRichEdit::CreateAvecParametres(LProprietaire, std::move(p)));
  LFiche->SetTexteDialogue(ATexte);
  LFiche->SetLongueurConseillee(ALongueurLimite);
  LFiche->RichEditCorrecteurSaisie->OnCountChar = std::move(ACompteur);
  FFiche = LFiche.get();
  // Declared after LFiche, so it is destroyed first: FFiche is null again before the form is
  // deleted, on every way out.
  const auto LOublier = SurSortie([this] { FFiche = nullptr; });
  if (SurCreation) SurCreation(LFiche.get());
  // ATexteSortie is written only after mrOk, so a cancelled dialog leaves the caller's text as it
  // was.
  if (LFiche->ShowModal() != mrOk) return false;
  ATexteSortie = LFiche->GetTexteDialogue();
  return true;
}

// Works only while AfficherDialogue is running; otherwise it returns false and leaves AAncien
// alone. The exchange also clears FModifie, as SetTexteDialogue does for the first text.
bool TInstanciateurRichEditDialog::EchangerTexte(StringView ANouveau, String& AAncien) {
  if (!FFiche) return false;
  AAncien = FFiche->GetTexteDialogue();
  FFiche->SetTexteDialogue(ANouveau);
  return true;
}
