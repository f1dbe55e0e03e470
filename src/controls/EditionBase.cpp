/*
 * Wraps a QLineEdit in a VCL-style control: the nested line widget intercepts Qt events, turns
 * them into virtual key codes, characters and shift states, and calls the control's virtual
 * methods, whose base versions forward to the On... handlers. Key and character travel by
 * reference, so a handler's zero or replacement comes back to the widget, which then decides what
 * QLineEdit gets to see. Text, selection, read-only state and length limit live in the line edit
 * alone; the control keeps only the alignment itself. Font and colours flow the other way, from
 * control to line edit, and are checked again at each paint.
 */
#include "EditionBase.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "drawing/PontQt.h"

uint16_t ToucheVirtuelleDepuisQt(int AToucheQt) {
  switch (AToucheQt) {
    case Qt::Key_Backspace:
      return VK_BACK;
    // Qt reports Shift+Tab as a key of its own; both become VK_TAB, and the direction is left to
    // ssShift in the shift state.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      break;
  }
  // Qt's codes for 0-9 and A-Z equal the Windows virtual keys (Key_A is 65), so they pass
  // unchanged. Other keys give 0, and the callers then skip KeyDown and KeyUp.
  if (AToucheQt >= Qt::Key_0 && AToucheQt <= Qt::Key_9) return static_cast<uint16_t>(AToucheQt);
  if (AToucheQt >= Qt::Key_A && AToucheQt <= Qt::Key_Z) return static_cast<uint16_t>(AToucheQt);
  return 0;
}

TShiftState EtatShiftDepuisQt(Qt::KeyboardModifiers M) {
  TShiftState s;
  if (M.testFlag(Qt::ShiftModifier)) s.Include(TShiftStateItem::ssShift);
  if (M.testFlag(Qt::ControlModifier)) s.Include(TShiftStateItem::ssCtrl);
  if (M.testFlag(Qt::AltModifier)) s.Include(TShiftStateItem::ssAlt);
  return s;
}

namespace {

// The character the VCL's key press carries for a Qt key event, or 0.
char16_t CaractereDeTouche(const QKeyEvent& E) {
  const bool LCtrl = E.modifiers().testFlag(Qt::ControlModifier);
  switch (E.key()) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Tab:
      return 9;
    default:
      break;
  }
  // Ctrl with a letter gives its control code, counted from A = 1: for V, 86 - 65 + 1 = 22.
  if (LCtrl && E.key() >= Qt::Key_A && E.key() <= Qt::Key_Z) return static_cast<char16_t>(E.key() - Qt::Key_A + 1);
  // Just a single UTF-16 unit from 32 up counts as a character. Longer text, such as a surrogate
  // pair, gives 0 and goes to the line edit without a KeyPress.
  const QString t = E.text();
  if (t.size() == 1 && t.at(0).unicode() >= 32 && !LCtrl) return t.at(0).unicode();
  return 0;
}

}  // namespace

// The line edit: hands its events to the control first, keys in the VCL's order.
class TCustomEdit::TLigne : public QLineEdit {
 public:
  explicit TLigne(TCustomEdit* AControle) : QLineEdit(AControle), FControle(AControle) {
    setFrame(false);
    // textChanged also fires for setText, so assignments from code reach Change just as typing
    // does, and an override of Change that writes text must guard against re-entry.
    QObject::connect(this, &QLineEdit::textChanged, [this](const QString&) { FControle->Change(); });
  }

 protected:
  bool event(QEvent* E) override {
    if (FControle->EvenementLigne(E)) return true;
    // Tab never reaches keyPressEvent (the focus chain takes it): the VCL shows it to KeyDown first.
    if (E->type() == QEvent::KeyPress) {
      auto* K = static_cast<QKeyEvent*>(E);
      if (K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) {
        // Backtab is folded into VK_TAB here too. Returning true when the handler zeroed the key
        // keeps the focus where it is.
        uint16_t LTouche = VK_TAB;
        FControle->KeyDown(LTouche, EtatShiftDepuisQt(K->modifiers()));
        if (LTouche == 0) return true;
      }
    }
    const bool r = QLineEdit::event(E);
    // Runs once QLineEdit has finished drawing, so whatever an override draws lies on top of the
    // text.
    if (E->type() == QEvent::Paint) FControle->ApresPeintureLigne();
    return r;
  }
  void keyPressEvent(QKeyEvent* E) override {
    uint16_t LTouche = ToucheVirtuelleDepuisQt(E->key());
    // A zero here means the key has no virtual code, not that it was dropped: an accented letter
    // skips KeyDown but still gets its KeyPress below.
    if (LTouche != 0) {
      FControle->KeyDown(LTouche, EtatShiftDepuisQt(E->modifiers()));
      if (LTouche == 0) {
        E->accept();
        return;
      }
    }
    const char16_t LOrigine = CaractereDeTouche(*E);
    if (LOrigine != 0) {
      char16_t c = LOrigine;
      FControle->KeyPress(c);
      if (c == 0) {
        E->accept();
        return;
      }
      if (c != LOrigine) {
        // The substitute carries key 0 and the new character as its text, so QLineEdit inserts
        // that text instead of acting on the key that was pressed.
        QKeyEvent LRemplacee(QEvent::KeyPress, 0, E->modifiers(), QString(QChar(c)));
        QLineEdit::keyPressEvent(&LRemplacee);
        return;
      }
    }
    QLineEdit::keyPressEvent(E);
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    uint16_t LTouche = ToucheVirtuelleDepuisQt(E->key());
    if (LTouche != 0) FControle->KeyUp(LTouche, EtatShiftDepuisQt(E->modifiers()));
    QLineEdit::keyReleaseEvent(E);
  }
  void focusInEvent(QFocusEvent* E) override {
    // QLineEdit updates its own focus state first, so a DoEnter handler that asks for the focus or
    // the selection sees the new state; DoExit follows the same order.
    QLineEdit::focusInEvent(E);
    if (E->reason() != Qt::PopupFocusReason) FControle->DoEnter();
  }
  void focusOutEvent(QFocusEvent* E) override {
    QLineEdit::focusOutEvent(E);
    if (E->reason() != Qt::PopupFocusReason) FControle->DoExit();
  }

 private:
  TCustomEdit* FControle;
};

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FLigne(new TLigne(this)) {
  // Focus given to the control is passed on to the line edit, which is the widget that receives
  // the keys.
  setFocusProxy(FLigne);
  setFocusPolicy(Qt::StrongFocus);
  SetColor(clWindow);
  AppliquerApparence();
  PlacerLigne();
}

TCustomEdit::~TCustomEdit() {
  // The line edit's last notifications (focus out, change) must not reach a half-destroyed control.
  FLigne->blockSignals(true);
  // Deleting the child here also removes it from the control's Qt children, so the QWidget
  // destructor does not delete it a second time.
  delete FLigne;
  FLigne = nullptr;
}

QLineEdit* TCustomEdit::LigneQt() const { return FLigne; }

String TCustomEdit::GetText() const { return QStringVersChaine(FLigne->text()); }
void TCustomEdit::SetText(StringView ATexte) {
  const QString t = ChaineVersQString(ATexte);
  // setText moves the cursor to the end and clears the undo history, so equal text is left alone.
  if (t != FLigne->text()) FLigne->setText(t);
}
bool TCustomEdit::GetReadOnly() const { return FLigne->isReadOnly(); }
void TCustomEdit::SetReadOnly(bool AValeur) { FLigne->setReadOnly(AValeur); }
int32_t TCustomEdit::GetMaxLength() const {
  // Qt's "no limit" is 32767; the VCL's is 0.
  return FLigne->maxLength() >= 32767 ? 0 : FLigne->maxLength();
}
void TCustomEdit::SetMaxLength(int32_t AValeur) { FLigne->setMaxLength(AValeur <= 0 ? 32767 : AValeur); }
void TCustomEdit::SetAlignment(TAlignment AValeur) {
  FAlignement = AValeur;
  FLigne->setAlignment(AValeur == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                       : AValeur == taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                                 : Qt::AlignLeft | Qt::AlignVCenter);
}
int32_t TCustomEdit::GetSelStart() const {
  // With a selection the cursor may stand at its end: selecting 3 characters from position 1
  // leaves it at 4, while the start to report is 1.
  return FLigne->hasSelectedText() ? FLigne->selectionStart() : FLigne->cursorPosition();
}
void TCustomEdit::SetSelStart(int32_t APosition) { FLigne->setCursorPosition(APosition); }
int32_t TCustomEdit::GetSelLength() const { return FLigne->hasSelectedText() ? FLigne->selectionLength() : 0; }
void TCustomEdit::SetSelLength(int32_t ALongueur) {
  // The start is read before the selection changes, so the new length extends from the present
  // start. Zero or less collapses the selection to that point.
  const int32_t LDebut = GetSelStart();
  if (ALongueur <= 0)
    FLigne->setCursorPosition(LDebut);
  else
    FLigne->setSelection(LDebut, ALongueur);
}
String TCustomEdit::GetSelText() const { return QStringVersChaine(FLigne->selectedText()); }
void TCustomEdit::SelectAll() { FLigne->selectAll(); }
void TCustomEdit::ClearSelection() { FLigne->del(); }
bool TCustomEdit::Focused() const { return FLigne->hasFocus(); }
void TCustomEdit::SetFocus() { FLigne->setFocus(Qt::OtherFocusReason); }

void TCustomEdit::SetEnabled(bool AActif) {
  TWinControl::SetEnabled(AActif);
  FLigne->setEnabled(AActif);
}

void TCustomEdit::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  AppliquerApparence();
}

void TCustomEdit::ApparenceChangee() {
  TWinControl::ApparenceChangee();
  AppliquerApparence();
}

void TCustomEdit::AppliquerApparence() {
  // Also reached through the font and appearance notifications, so it tolerates having no line
  // edit.
  if (FLigne == nullptr) return;
  FLigne->setFont(Font().VersQFont());
  QPalette P = FLigne->palette();
  const QColor LFond = CouleurVersQColor(GetColor());
  const QColor LTexte = CouleurVersQColor(Font().GetColor());
  // setPalette asks for a repaint, and this method runs from each paint event; without the
  // comparison one paint would keep causing the next.
  if (P.color(QPalette::Base) != LFond || P.color(QPalette::Text) != LTexte) {
    P.setColor(QPalette::Base, LFond);
    P.setColor(QPalette::Window, LFond);
    P.setColor(QPalette::Text, LTexte);
    FLigne->setPalette(P);
  }
}

bool TCustomEdit::EvenementLigne(QEvent* AEvenement) {
  // Colours read at every paint (dark mode, skin) reach the line edit before it paints.
  if (AEvenement->type() == QEvent::Paint) AppliquerApparence();
  return false;
}

TRect TCustomEdit::RectLigne() const { return GetClientRect(); }

void TCustomEdit::PlacerLigne() {
  if (FLigne != nullptr) FLigne->setGeometry(RectVersQRect(RectLigne()));
}

void TCustomEdit::Resize() {
  // The line edit is placed before the base class handles the resize, so code run from there finds
  // it at its new geometry.
  PlacerLigne();
  TWinControl::Resize();
}

void TCustomEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
}
void TCustomEdit::KeyPress(char16_t& AKey) {
  if (OnKeyPress) OnKeyPress(this, AKey);
}
void TCustomEdit::KeyUp(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyUp) OnKeyUp(this, AKey, AShift);
}
void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}
void TCustomEdit::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TCustomEdit::DoExit() {
  if (OnExit) OnExit(this);
}
