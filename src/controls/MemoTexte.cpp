/*
 * Wraps a QTextEdit in a control whose behaviour derived classes can change. The inner TEdition
 * hands its events to the memo's virtual methods: key presses, pastes and context menus before Qt
 * handles them, so the memo can take them over, and key releases, focus changes and mouse releases
 * afterwards. Text changes arrive through the textChanged signal and end in OnChange.
 * CreerMemoTexte goes through a replaceable factory, which has to be set before the memos it
 * should affect are made.
 */
#include "MemoTexte.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "drawing/PontQt.h"

class TKVCustomMemoTexte::TEdition : public QTextEdit {
 public:
  // The memo is the Qt parent, so it deletes the edit and FMemo stays valid for the edit's life.
  explicit TEdition(TKVCustomMemoTexte* AMemo) : QTextEdit(AMemo), FMemo(AMemo) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
  }

 protected:
  void keyPressEvent(QKeyEvent* E) override {
    if (FMemo->ToucheEnfoncee(E)) return;
    QTextEdit::keyPressEvent(E);
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    // The edit goes first, so ToucheRelachee sees the text and the cursor as the key left them.
    QTextEdit::keyReleaseEvent(E);
    FMemo->ToucheRelachee(E);
  }
  void insertFromMimeData(const QMimeData* ADonnees) override {
    if (!FMemo->InsererDonnees(ADonnees)) QTextEdit::insertFromMimeData(ADonnees);
  }
  void contextMenuEvent(QContextMenuEvent* E) override {
    const TPoint P = E->reason() == QContextMenuEvent::Keyboard ? TPoint{-1, -1} : TPoint{E->pos().x(), E->pos().y()};
    if (!FMemo->MenuContextuelTexte(P)) QTextEdit::contextMenuEvent(E);
  }
  void focusOutEvent(QFocusEvent* E) override {
    QTextEdit::focusOutEvent(E);
    FMemo->FocusPerdu();
  }
  void focusInEvent(QFocusEvent* E) override {
    QTextEdit::focusInEvent(E);
    FMemo->FocusRecu();
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    QTextEdit::mouseReleaseEvent(E);
    FMemo->SourisRelachee(E);
  }

 private:
  TKVCustomMemoTexte* FMemo;
};

namespace {
TFabriqueMemoTexte& FabriqueMemoTexte() {
  // Built on the first call, so the factory can be set even during static initialisation.
  static TFabriqueMemoTexte LFabrique;
  return LFabrique;
}
}  // namespace

TKVCustomMemoTexte::TKVCustomMemoTexte(TComponent* AOwner) : TWinControl(AOwner), FEditeur(new TEdition(this)) {
  // The lambda makes a virtual call, so an override of TexteModifie is reached. SetTexte also
  // triggers it, since setPlainText emits textChanged.
  QObject::connect(FEditeur, &QTextEdit::textChanged, FEditeur, [this] { TexteModifie(); });
}

QTextEdit* TKVCustomMemoTexte::Editeur() const { return FEditeur; }

// Qt's plain text turns no-break spaces into ordinary ones, so these don't survive a round trip.
String TKVCustomMemoTexte::GetTexte() const { return QStringVersChaine(FEditeur->toPlainText()); }

void TKVCustomMemoTexte::SetTexte(StringView ATexte) {
  String t(ATexte);
  // CR LF and CR are one line break.
  for (size_t p = t.find(u"\r\n"); p != String::npos; p = t.find(u"\r\n", p)) t.erase(p, 1);
  // Only lone CRs are left by now. "a\r\nb\rc" has become "a\nb\rc" and ends as "a\nb\nc";
  // replacing first would have made two breaks of each CR LF.
  std::ranges::replace(t, u'\r', u'\n');
  FEditeur->setPlainText(ChaineVersQString(t));
}

bool TKVCustomMemoTexte::GetReadOnly() const { return FEditeur->isReadOnly(); }
void TKVCustomMemoTexte::SetReadOnly(bool AValeur) { FEditeur->setReadOnly(AValeur); }

int32_t TKVCustomMemoTexte::GetSelStart() const { return FEditeur->textCursor().selectionStart(); }
void TKVCustomMemoTexte::SetSelStart(int32_t AValeur) {
  QTextCursor c = FEditeur->textCursor();
  // characterCount includes the final paragraph separator, so the last valid position is one less,
  // and 0 for an empty text. Moving the cursor this way also drops the selection.
  c.setPosition(std::clamp(AValeur, 0, static_cast<int32_t>(FEditeur->document()->characterCount()) - 1));
  FEditeur->setTextCursor(c);
}
int32_t TKVCustomMemoTexte::GetSelLength() const {
  const QTextCursor c = FEditeur->textCursor();
  return c.selectionEnd() - c.selectionStart();
}
void TKVCustomMemoTexte::SetSelLength(int32_t AValeur) {
  QTextCursor c = FEditeur->textCursor();
  const int32_t LDebut = c.selectionStart();
  const int32_t LMax = static_cast<int32_t>(FEditeur->document()->characterCount()) - 1;
  c.setPosition(LDebut);
  // The anchor stays at the start while the cursor moves to the end. In a text of 5 characters,
  // start 3 and length 10 give 13, clamped to 5, so 2 characters are selected.
  c.setPosition(std::clamp(LDebut + AValeur, 0, LMax), QTextCursor::KeepAnchor);
  FEditeur->setTextCursor(c);
}

void TKVCustomMemoTexte::PlacerEditeur() {
  const TRect r = RectTexte();
  // A rectangle smaller than nothing becomes an empty edit. A derived class whose RectTexte
  // changes without a resize has to call this itself.
  FEditeur->setGeometry(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}

void TKVCustomMemoTexte::Resize() {
  TWinControl::Resize();
  PlacerEditeur();
}

// OnKeyDown decides first, then the Enter rule, where Shift+Enter still breaks the line, then the
// length. With FMaxLength = 10 and 10 characters, characterCount is 11 and 11 - 1 >= 10 refuses
// the key. A selection lets it through because typing replaces it, and codes below 32 such as
// Backspace pass. An FMaxLength of 0 means no limit.
bool TKVCustomMemoTexte::ToucheEnfoncee(QKeyEvent* E) {
  bool LTraite = false;
  if (OnKeyDown) OnKeyDown(this, E, LTraite);
  if (LTraite) return true;
  const bool LEntree = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
  if (LEntree && !FWantReturns && !E->modifiers().testFlag(Qt::ShiftModifier)) return true;
  // The plain edit refuses a typed character once the text is full.
  if (FMaxLength > 0 && !E->text().isEmpty() && E->text().at(0).unicode() >= 32 &&
      FEditeur->document()->characterCount() - 1 >= FMaxLength && !FEditeur->textCursor().hasSelection())
    return true;
  return false;
}

void TKVCustomMemoTexte::TexteModifie() {
  if (OnChange) OnChange(this);
}

// Memos already created keep their type; an empty factory brings back the plain memo for later
// ones.
void DefinirFabriqueMemoTexte(TFabriqueMemoTexte AFabrique) { FabriqueMemoTexte() = std::move(AFabrique); }

TKVCustomMemoTexte* CreerMemoTexte(TComponent* AOwner) {
  if (FabriqueMemoTexte()) return FabriqueMemoTexte()(AOwner);
  return Creer<TKVCustomMemoTexte>(AOwner);
}
