/*
 * Implements a multi-line edit that underlines doubtful words and links, counts characters, grows
 * with its text and offers corrections through menus and an advanced dialog. A text change goes
 * through TexteModifie, which cuts the text to its maximum length, finds the links again and
 * restarts the check and height timers. The check then fills FErreurs, which the marks, the
 * context menu and the suggestions read. Links and spelling marks share the editor's single list
 * of extra selections, so the code that rewrites one kind copies the other back, told apart by the
 * anchor flag. The dialog instantiator and the word list editor are process-wide hooks.
 */
#include "SpellRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/Fiche.h"
#include "controls/OuvreurLiens.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/PontQt.h"

namespace {

// The tip lives three seconds from its latest text. A timer looks at the clock at CControleBulleMs
// intervals, so the tip goes between 3000 and about 3100 ms.
constexpr int32_t CDureeBulleMs = 3000;
// Idle time before a check. Each change restarts the single-shot timer, so a burst of typing costs
// one check, half a second after its last change.
constexpr int32_t CVerificationMs = 500;
constexpr int32_t CHauteurMs = 50;
constexpr int32_t CControleBulleMs = 100;

// A function-local static is built at first use, so the hook does not depend on the order in which
// translation units initialise their globals. The reference returned lets the setter replace it.
TRef<IInstanciateurSpellRichEditDialog>& InstanciateurGlobal() {
  static TRef<IInstanciateurSpellRichEditDialog> LInstanciateur;
  return LInstanciateur;
}

std::function<void(TComponent*)>& EditionDictionnaires() {
  static std::function<void(TComponent*)> LEdition;
  return LEdition;
}

// True up to U+0020, so for tab, line feed and space; a no-break space (U+00A0) is not counted as
// blank here.
bool EstBlancOuControle(char16_t c) { return c <= u' '; }

// The web and mail addresses written in full in a text that a control may open, with their positions.
std::vector<TKVSpellRichEdit::TypeLien> LiensDansTexte(const QString& ATexte) {
  // Compiled once for the process. An address runs until white space, an angle bracket or a double
  // quote, and the scheme is matched in either case.
  static const QRegularExpression LAdresse(QStringLiteral(R"((?:https?://|mailto:)[^\s<>"]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
  std::vector<TKVSpellRichEdit::TypeLien> r;
  for (auto it = LAdresse.globalMatch(ATexte); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString a = m.captured();
    // Closing punctuation belongs to the sentence.
    while (!a.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(a.back())) a.chop(1);
    const String LAdresse = QStringVersChaine(a);
    if (!LienAutorise(LAdresse)) continue;
    // Punctuation is chopped from the end alone, so the start of the match still holds while the
    // length must come from the shortened text. Both count UTF-16 units, as QTextCursor positions
    // do.
    r.push_back({static_cast<int32_t>(m.capturedStart()), static_cast<int32_t>(a.size()), LAdresse});
  }
  return r;
}

// Hands the mouse moves, presses and releases of the text area to a function (the viewport's events).
class TFiltreSourisTexte : public QObject {
 public:
  // AParent owns the filter as a QObject child, so it goes away with the control whose method it
  // calls.
  TFiltreSourisTexte(QObject* AParent, std::function<void(QMouseEvent*)> ATraiter)
      : QObject(AParent), FTraiter(std::move(ATraiter)) {}

 protected:
  // The base result is passed on, so the event is watched but not consumed: the text area still
  // moves its caret and selects. The cast holds because these four event types carry a
  // QMouseEvent.
  bool eventFilter(QObject* ACible, QEvent* E) override {
    const QEvent::Type t = E->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::MouseButtonRelease ||
        t == QEvent::MouseMove)
      FTraiter(static_cast<QMouseEvent*>(E));
    return QObject::eventFilter(ACible, E);
  }

 private:
  std::function<void(QMouseEvent*)> FTraiter;
};

}  // namespace

// The two sentences are joined by an HTML break, so a display in plain text would show the tag.
String SpellCheckerNotSupported(StringView ALangue) {
  return Format(ChargerRessource(I_SpellRichEditDialog_RS_SpellCheckerNotSupported_l1), {String(ALangue)}) + u"<br />" +
         ChargerRessource(I_SpellRichEditDialog_RS_SpellCheckerNotSupported_l2);
}

// Adds the strips and border to the visible lines. With 5 lines, an added one, a maximum of 4, a
// border, lines of 16 and a counter strip of 17, n is min(6, 4) = 4 and the height 4 + 64 + 17 =
// 85. The floor of three lines wins over a smaller maximum, and a maximum of zero or less means no
// maximum.
int32_t CalculerHauteurAutomatique(const TypeParametresHauteurAuto& P) {
  int32_t n = P.Lignes + (P.AjoutLigne ? 1 : 0);
  if (P.MaxVisibleLines > 0) n = std::min(n, P.MaxVisibleLines);
  return (P.ShowBorder ? 4 : 0) + P.HauteurLigne * std::max(3, n) + (P.ShowCharCount ? P.HauteurBande : 0) +
         (P.AvecCaption ? P.HauteurBande : 0);
}

// Null empties the hook; the advanced item of the context menu then stays hidden and
// AfficherCorrecteurAvance returns at once.
void DefinirInstanciateurSpellRichEditDialog(IInstanciateurSpellRichEditDialog* AInstanciateur) {
  InstanciateurGlobal() = TRef(AInstanciateur);
}
// Returned by value, so a caller keeps its own reference while a dialog runs, even if the hook is
// replaced in the meantime.
TRef<IInstanciateurSpellRichEditDialog> InstanciateurSpellRichEditDialog() { return InstanciateurGlobal(); }

void DefinirEditionDictionnaires(std::function<void(TComponent* AOwner)> AEdition) {
  EditionDictionnaires() = std::move(AEdition);
}

// ---------------------------------------------------------------------------

TKVSpellRichEdit::TKVSpellRichEdit(TComponent* AOwner)
    : TKVCustomMemoTexte(AOwner),
      FSpellCheckingOrvik(VerificationOrthographeActive()),
      FMinuterieBulle(new QTimer(this)),
      FMinuterieHauteur(new QTimer(this)),
      FMinuterieVerification(new QTimer(this)),
      FDictionnaires(ListeDictionnairesSysteme(CDictionnaireParDefautEnTete)),
      FMenu(Creer<TKVPopupMenu>(this)),
      FMenuParametres(Creer<TKVPopupMenu>(this)) {
  QTextEdit* e = Editeur();
  QFont LPolice = Font().VersQFont();
  // The text area gets a copy of the font at 9 points while the strips are painted with Font()
  // itself, so HauteurLigneTexte and HauteurBande measure different fonts and cannot stand in for
  // each other.
  LPolice.setPointSize(9);
  e->setFont(LPolice);
  e->document()->setDocumentMargin(1);
  e->setAcceptDrops(false);
  e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  e->setContextMenuPolicy(Qt::DefaultContextMenu);
  FMinuterieHauteur->setSingleShot(true);
  FMinuterieVerification->setSingleShot(true);
  // The end time is compared at each tick instead of using a single shot, so a new message
  // prolongs the tip just by moving FFinBulle.
  QObject::connect(FMinuterieBulle, &QTimer::timeout, this, [this] {
    if (TickCountCourant() >= FFinBulle) MasquerBulleInfo();
  });
  QObject::connect(FMinuterieHauteur, &QTimer::timeout, this, [this] { AjusterHauteur(false); });
  QObject::connect(FMinuterieVerification, &QTimer::timeout, this, [this] { VerifierOrthographe(); });
  // The footer shows the caret position, so it has to be painted again when the caret moves
  // without a text change.
  QObject::connect(e, &QTextEdit::cursorPositionChanged, this, [this] { update(); });
  // Qt delivers the mouse events of a text edit to its viewport, not to this control, hence the
  // filter.
  e->viewport()->installEventFilter(new TFiltreSourisTexte(this, [this](QMouseEvent* E) { SourisDansTexte(E); }));
  // Without tracking, moves arrive only while a button is down and the hand cursor would not
  // appear over a link.
  e->viewport()->setMouseTracking(true);
  // This builds the edit menu alone. The settings items are made later by InitialiserCorrecteur,
  // so FItemDicos and its neighbours can still be null when a menu opens.
  ConstruireMenus();
  AppliquerCouleurFond();
}

// The tip is a top-level label without a parent, so no QObject parent deletes it. It is null when
// no message was ever shown, which delete accepts.
TKVSpellRichEdit::~TKVSpellRichEdit() { delete FBulle; }

// --- Presentation -----------------------------------------------------------

void TKVSpellRichEdit::SetCaption(StringView AValeur) {
  if (FCaption == AValeur) return;
  FCaption = AValeur;
  MiseEnPage();
}
void TKVSpellRichEdit::SetShowCaption(bool AValeur) {
  FShowCaption = AValeur;
  MiseEnPage();
  DemarrerHauteur();
}
void TKVSpellRichEdit::SetShowCharCount(bool AValeur) {
  TKVCustomMemoTexte::SetShowCharCount(AValeur);
  // Turning the count on also turns hints on; turning it off leaves the hint setting as it is.
  if (AValeur) SetShowHint(true);
  MiseEnPage();
  DemarrerHauteur();
}
void TKVSpellRichEdit::SetShowBorder(bool AValeur) {
  FShowBorder = AValeur;
  MiseEnPage();
  DemarrerHauteur();
}
void TKVSpellRichEdit::SetMaxVisibleLines(int32_t AValeur) {
  FMaxVisibleLines = AValeur;
  MiseEnPage();
  DemarrerHauteur();
}
void TKVSpellRichEdit::SetAutoTrim(bool AValeur) {
  FAutoTrim = AValeur;
  // The present text is set again to trim it at once. SetTexte also puts FEtatModification back to
  // 0, so an edit not yet reported by OnEndEdit is no longer pending.
  if (AValeur) SetTexte(GetTexte());
}
void TKVSpellRichEdit::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  // Turning the option off keeps the present height and scroll bar policies; turning it on hides
  // both bars, since the control is meant to grow instead.
  if (!AValeur) return;
  Editeur()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Editeur()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AjusterHauteur(false);
}
void TKVSpellRichEdit::SetSpellCheckingOrvik(bool AValeur) {
  // The process-wide switch has the last word: asking for checking while it is off leaves the
  // property false.
  FSpellCheckingOrvik = AValeur && VerificationOrthographeActive();
  if (FSpellCheckingOrvik) {
    RelancerVerification();
  } else {
    // Applying an empty list removes the spelling marks at once and keeps the links. Turning
    // checking on, by contrast, shows marks after the timer's delay.
    FErreurs.clear();
    AppliquerMarques();
  }
  update();
}
void TKVSpellRichEdit::SetLongueurConseillee(int32_t AValeur) {
  FLongueurConseillee = AValeur;
  update();
}
void TKVSpellRichEdit::SetReadOnly(bool AValeur) {
  TKVCustomMemoTexte::SetReadOnly(AValeur);
  AppliquerCouleurFond();
}

// The colours are copied into the editor's palette, not looked up when painting, so a change of
// appearance has to copy them again.
void TKVSpellRichEdit::ApparenceChangee() {
  TKVCustomMemoTexte::ApparenceChangee();
  AppliquerCouleurFond();
}

void TKVSpellRichEdit::AppliquerCouleurFond() {
  QPalette p = Editeur()->palette();
  // Read-only and disabled share the inactive background, but the text colour follows the enabled
  // state alone, so a read-only text keeps its normal colour.
  const bool LInactif = GetReadOnly() || !GetEnabled();
  p.setColor(QPalette::Base, CouleurVersQColor(CouleurFondSelonEtat(LInactif)));
  p.setColor(QPalette::Text, CouleurVersQColor(CouleurTexteSelonEtat(GetEnabled())));
  Editeur()->setPalette(p);
  Editeur()->viewport()->setAutoFillBackground(true);
  update();
}

// Untrimmed text, whose indexes match the document. Errors and links are located in it and not in
// GetTexte: with FAutoTrim, the word in two blanks followed by "chat" starts at 2 here but at 0
// there.
String TKVSpellRichEdit::TexteBrut() const { return QStringVersChaine(Editeur()->toPlainText()); }

String TKVSpellRichEdit::GetTexte() const {
  const String t = TexteBrut();
  return FAutoTrim ? Trim(t) : t;
}

void TKVSpellRichEdit::SetTexte(StringView ATexte) {
  {
    // The flag is up while the base class changes the text, so TexteModifie does not take this for
    // the user's edit. The guard lowers it at the end of the block, also when an exception passes.
    FParProgramme = true;
    const auto LFin = SurSortie([this] { FParProgramme = false; });
    TKVCustomMemoTexte::SetTexte(FAutoTrim ? Trim(ATexte) : String(ATexte));
  }
  // State 0 means nothing to report, so OnEndEdit stays silent at the next loss of focus unless
  // the text is edited again.
  FEtatModification = 0;
}

String TKVSpellRichEdit::TexteTronqueALimiteConseillee() const {
  String t = GetTexte();
  // Applied after trimming: with a limit of 10, a text of 12 units keeps its first 10. A limit of
  // zero or less cuts nothing.
  if (FLongueurConseillee > 0 && static_cast<int32_t>(t.size()) > FLongueurConseillee)
    t.resize(static_cast<size_t>(FLongueurConseillee));
  return t;
}

// A text exactly at the limit is not too long, and a limit of zero or less stands for none.
bool TKVSpellRichEdit::TexteTropLong() const { return LimiteCompteur() > 0 && NombreCaracteres() > LimiteCompteur(); }

int32_t TKVSpellRichEdit::NombreCaracteres() const {
  // Qt counts the final paragraph separator as a character: an empty document reports 1 and gives
  // 0, "abc" reports 4 and gives 3. A line break counts as one.
  return static_cast<int32_t>(Editeur()->document()->characterCount()) - 1;
}

TCountCharInfo TKVSpellRichEdit::InfoCompteur(bool* ACompteModifie) const {
  TCountCharInfo i;
  i.FTxtLength = NombreCaracteres();
  const int32_t LLimite = LimiteCompteur();
  if (LLimite > 0) {
    i.FCaption = Format(u"%d/%d", i.FTxtLength, LLimite);
    // Red starts strictly above nine tenths of the limit. For a limit of 100, 90 stays grey (900 >
    // 900 is false) and 91 turns red. The 64-bit products cannot overflow.
    i.FCaptionClr = static_cast<int64_t>(i.FTxtLength) * 10 > static_cast<int64_t>(LLimite) * 9 ? mfcRed : mfcGrayed;
  } else {
    i.FCaption = Format(u"%d", i.FTxtLength);
    i.FCaptionClr = mfcGrayed;
  }
  const int32_t LCompte = i.FTxtLength;
  // The handler may replace the count, the caption and the colour. The caption is not formatted
  // again afterwards, so a handler that changes the count also sets the caption it wants shown.
  if (OnCountChar) OnCountChar(const_cast<TKVSpellRichEdit*>(this), TexteBrut(), i);
  // Tells Paint that the count no longer is the plain character count, in which case the caret
  // position beside it would not be comparable.
  if (ACompteModifie != nullptr) *ACompteModifie = i.FTxtLength != LCompte;
  return i;
}

TColor TKVSpellRichEdit::CouleurCompteur(TypeMemoFontColor ACouleur) const {
  switch (ACouleur) {
    case mfcRed:
      return CouleurRougeErreur(false);
    case mfcGreen:
      return CouleurVerte(false);
    case mfcBlue:
      return CouleurBleue(false);
    case mfcOrange:
      return CouleurOrange(false);
    case mfcGrayed:
      return CouleurTexteSelonEtat(false);
    default:
      return CouleurTexteSelonEtat(true);
  }
}

int32_t TKVSpellRichEdit::HauteurLigneTexte() const { return QFontMetrics(Editeur()->font()).height(); }

// The strips follow the font's pixel size with 4 pixels of air: a 13-pixel font gives a strip of
// 17.
int32_t TKVSpellRichEdit::HauteurBande() const { return QFontInfo(Font().VersQFont()).pixelSize() + 4; }

// The footer gives way on a control of three text lines or less: with lines of 15 pixels it is
// hidden at 45 and shown at 46. The automatic height passes this bound, since it adds the strip to
// at least three lines.
bool TKVSpellRichEdit::PiedVisible() const { return GetShowCharCount() && GetHeight() > 3 * HauteurLigneTexte(); }

TRect TKVSpellRichEdit::RectLegende() const {
  if (!FShowCaption) return TRect();
  const int32_t b = FShowBorder ? 1 : 0;
  return TRect(0, 0, GetWidth(), std::min(GetHeight(), HauteurBande() + b));
}

TRect TKVSpellRichEdit::RectPied() const {
  if (!PiedVisible()) return TRect();
  return TRect(0, std::max(0, GetHeight() - HauteurBande()), GetWidth(), GetHeight());
}

// A square at the right end of the footer: for a footer 17 high in a control 200 wide it spans 181
// to 198. It is empty without a footer or without checking, so the mouse handlers then find
// nothing under the pointer.
TRect TKVSpellRichEdit::RectBoutonParametres() const {
  const TRect p = RectPied();
  if (p.Height() <= 0 || !FSpellCheckingOrvik) return TRect();
  return TRect(p.Right - p.Height() - 2, p.Top, p.Right - 2, p.Bottom);
}

// What the border, the caption and the footer leave, taken off in that order. The last test keeps
// the height from going negative on a very small control.
TRect TKVSpellRichEdit::RectTexte() const {
  TRect r = GetClientRect();
  if (FShowBorder) r.Inflate(-1, -1);
  if (FShowCaption) r.Top = std::max(r.Top, RectLegende().Bottom);
  if (PiedVisible()) r.Bottom = std::min(r.Bottom, RectPied().Top);
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TKVSpellRichEdit::MiseEnPage() {
  PlacerEditeur();
  update();
}

// A new width can wrap the lines differently and so change the wanted height. The tip is hidden
// because its place was computed from the old caret position.
void TKVSpellRichEdit::Resize() {
  TKVCustomMemoTexte::Resize();
  MasquerBulleInfo();
  DemarrerHauteur();
  update();
}

// The tip is a separate window at screen coordinates and would stay behind when the control moves.
void TKVSpellRichEdit::moveEvent(QMoveEvent* AEvenement) {
  TKVCustomMemoTexte::moveEvent(AEvenement);
  MasquerBulleInfo();
}

// Counts lines as laid out, wrapping included: a paragraph wrapped over three lines counts 3 and
// an empty one 1. AAjoutLigne reserves room for a line about to be typed and is ignored when
// read-only.
int32_t TKVSpellRichEdit::HauteurAutomatique(bool AAjoutLigne) const {
  QTextDocument* d = Editeur()->document();
  (void)d->documentLayout()->documentSize();  // lays the text out at the edit's width
  int32_t LLignes = 0;
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
    LLignes += std::max(1, b.layout() != nullptr ? b.layout()->lineCount() : 1);
  TypeParametresHauteurAuto p;
  p.Lignes = std::max(1, LLignes);
  p.AjoutLigne = AAjoutLigne && !GetReadOnly();
  p.MaxVisibleLines = FMaxVisibleLines;
  p.ShowBorder = FShowBorder;
  p.ShowCharCount = GetShowCharCount();
  p.AvecCaption = !FCaption.empty();
  p.HauteurLigne = HauteurLigneTexte();
  p.HauteurBande = HauteurBande();
  return CalculerHauteurAutomatique(p);
}

void TKVSpellRichEdit::AjusterHauteur(bool AAjoutLigne) {
  if (!FAutoSize || FHauteurEnCours) return;
  const int32_t h = HauteurAutomatique(AAjoutLigne);
  if (h == GetHeight()) return;
  // SetHeight leads to Resize, which calls DemarrerHauteur. The flag stops that path from
  // scheduling another adjustment of the height being set.
  FHauteurEnCours = true;
  const auto LFin = SurSortie([this] { FHauteurEnCours = false; });
  SetHeight(h);
}

void TKVSpellRichEdit::DemarrerHauteur() {
  if (FAutoSize && !FHauteurEnCours) FMinuterieHauteur->start(CHauteurMs);
}

bool TKVSpellRichEdit::ModeRemplacement() const { return Editeur()->overwriteMode(); }

// --- Painting of the strips ---------------------------------------------------

void TKVSpellRichEdit::Paint() {
  QPainter* p = Canvas().Peintre();
  if (p == nullptr) return;
  p->save();
  const auto LRestaurer = SurSortie([p] { p->restore(); });
  p->fillRect(rect(), CouleurVersQColor(CouleurFondSelonEtat(GetReadOnly() || !GetEnabled())));
  const QFont LPolice = Font().VersQFont();
  p->setFont(LPolice);
  const QFontMetrics m(LPolice);
  if (FShowCaption) {
    const TRect c = RectLegende();
    const QRect q(c.Left, c.Top, c.Width(), c.Height());
    p->fillRect(q, CouleurVersQColor(CouleurFondSkin()));
    p->setPen(CouleurVersQColor(CouleurTexteSelonEtat(true)));
    p->drawText(q.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, ChaineVersQString(FCaption));
  }
  if (PiedVisible()) {
    const TRect f = RectPied();
    const QRect q(f.Left, f.Top, f.Width(), f.Height());
    p->fillRect(q, CouleurVersQColor(CouleurFondPanneau()));
    p->setPen(CouleurVersQColor(CouleurCadreSkin()));
    p->drawLine(q.left(), q.top(), q.right(), q.top());
    // The footer is filled from right to left and x is the right edge of the space still free:
    // button, Shift+Return hint, counter, then caret position. A part that is left out does not
    // move x.
    int32_t x = q.right() - 4;
    if (FSpellCheckingOrvik) {
      const TRect b = RectBoutonParametres();
      QFont LGlyphe(ChaineVersQString(CNomPoliceTessFont));
      ChargerPoliceTessFont();
      LGlyphe.setPixelSize(std::max(6, b.Height() - 4));
      p->setFont(LGlyphe);
      p->setPen(CouleurVersQColor(FBoutonSurvole ? CouleurBleue(false) : CouleurTexteSelonEtat(true)));
      p->drawText(QRect(b.Left, b.Top, b.Width(), b.Height()), Qt::AlignCenter, QString(QChar(CGlypheParametresDico)));
      p->setFont(LPolice);
      x = b.Left - 4;
    }
    bool LCompteModifie = false;
    const TCountCharInfo i = InfoCompteur(&LCompteModifie);
    const QString LCompteur = ChaineVersQString(i.FCaption);
    const QString LAstuce = ChaineVersQString(ChargerRessource(KVSpellRichEdit_RS_ShiftEntree));
    const int32_t LLargeurCompteur = m.horizontalAdvance(LCompteur);
    // The hint matters when Return alone inserts nothing, and it is dropped when it would not fit
    // beside the counter.
    if (!GetWantReturns() && m.horizontalAdvance(LAstuce) + LLargeurCompteur + 8 < GetWidth()) {
      const int32_t w = m.horizontalAdvance(LAstuce);
      p->setPen(CouleurVersQColor(CouleurTexteSelonEtat(false)));
      p->drawText(QRect(x - w, q.top(), w, q.height()), Qt::AlignVCenter, LAstuce);
      x -= w + 8;
    }
    p->setPen(CouleurVersQColor(CouleurCompteur(i.FCaptionClr)));
    p->drawText(QRect(x - LLargeurCompteur, q.top(), LLargeurCompteur, q.height()), Qt::AlignVCenter, LCompteur);
    x -= LLargeurCompteur + 4;
    const int32_t LCurseur = GetSelStart();
    // The caret position is shown in front of a counter with a limit, unless the handler changed
    // the count or the position is 0.
    if (!LCompteModifie && LimiteCompteur() > 0 && LCurseur != 0) {
      const QString LPosition = QString::number(LCurseur) + QStringLiteral(" -");
      const int32_t w = m.horizontalAdvance(LPosition);
      const QRect r(x - w - 2, q.top() + 2, w + 2, q.height() - 3);
      // The background turns red once the position is past the advisory length: with 50, position
      // 50 is still plain and 51 is red.
      if (FLongueurConseillee > 0 && LCurseur > FLongueurConseillee) {
        p->fillRect(r, CouleurVersQColor(CouleurRougeErreur(true)));
      }
      p->setPen(CouleurVersQColor(CouleurTexteSelonEtat(false)));
      p->drawText(r, Qt::AlignVCenter | Qt::AlignRight, LPosition);
    }
    if (ModeRemplacement()) {
      p->setPen(CouleurVersQColor(CouleurTexteSelonEtat(true)));
      p->drawText(q.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                  ChaineVersQString(ChargerRessource(KVSpellRichEdit_RS_ReplaceMode)));
    }
  }
  if (FShowBorder) {
    TRect t = RectTexte();
    // The frame lies one pixel outside the text area. Qt outlines a rectangle one pixel wider and
    // higher than its size, hence the -1 below.
    t.Inflate(1, 1);
    p->setPen(CouleurVersQColor(CouleurCadreSkin()));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(t.Left, t.Top, t.Width() - 1, t.Height() - 1));
  }
}

// Receives clicks on the control's own strips; those in the text come through SourisDansTexte. The
// settings items must be moved into this menu before it opens, because the context menu may hold
// them.
void TKVSpellRichEdit::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVCustomMemoTexte::MouseDown(AButton, AShift, X, Y);
  MasquerBulleInfo();
  if (AButton == mbLeft && RectBoutonParametres().Contains(TPoint{X, Y})) {
    PreparerMenuParametres();
    const QPoint g = mapToGlobal(QPoint(RectBoutonParametres().Left, RectPied().Top));
    AfficherMenu(FMenuParametres, TPoint{g.x(), g.y()});
  }
}

void TKVSpellRichEdit::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  TKVCustomMemoTexte::MouseMove(AShift, X, Y);
  const bool s = RectBoutonParametres().Contains(TPoint{X, Y});
  // Repaints on entering or leaving the button rather than at each move.
  if (s != FBoutonSurvole) {
    FBoutonSurvole = s;
    update();
  }
}

// --- Keys, paste and limits ---------------------------------------------------

bool TKVSpellRichEdit::ToucheEnfoncee(QKeyEvent* E) {
  // Returning true means the key is used up and the editor does not see it. The OnKeyDown handler
  // comes first and can claim a key before the rules below apply.
  bool LTraite = false;
  if (OnKeyDown) OnKeyDown(this, E, LTraite);
  if (LTraite) return true;
  QTextEdit* e = Editeur();
  if (E->key() == Qt::Key_Insert && E->modifiers() == Qt::NoModifier) {
    e->setOverwriteMode(!e->overwriteMode());
    update();
    return true;
  }
  const bool LEntree = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
  const bool LMaj = E->modifiers().testFlag(Qt::ShiftModifier);
  // Without WantReturns a plain Return is swallowed here, while Shift+Return goes on and inserts a
  // line break.
  if (LEntree && !GetWantReturns() && !LMaj) return true;
  const QString t = E->text();
  const bool LTab = FWantTabs && E->key() == Qt::Key_Tab && E->modifiers() == Qt::NoModifier;
  // True for keys that would add a character. Backspace (8), Delete (127) and the arrows (no text)
  // are not among them, so they still work when the text is full.
  const bool LCaractere = LEntree || LTab || (!t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127);
  // At the maximum a character is refused unless it takes the place of another: a selection, or in
  // overwrite mode the character after the caret. At the end of a paragraph there is nothing to
  // overwrite, so the refusal applies there too.
  if (LCaractere && GetMaxLength() > 0 && !e->textCursor().hasSelection() && NombreCaracteres() >= GetMaxLength() &&
      (!e->overwriteMode() || e->textCursor().atBlockEnd())) {
    AfficherBulleLimite();
    return true;
  }
  if (LCaractere) MasquerBulleInfo();
  if (LEntree) {
    // With automatic height, the extra line is made before the break goes in, so the new line has
    // room at once instead of after the height timer.
    AjusterHauteur(true);
    // A line break is a new paragraph, with or without Shift (one character).
    e->textCursor().insertText(QStringLiteral("\n"));
    e->ensureCursorVisible();
    return true;
  }
  return false;
}

void TKVSpellRichEdit::ToucheRelachee(QKeyEvent* E) {
  update();
  uint16_t LTouche = ToucheVirtuelleDepuisQt(E->key());
  // A key without a virtual key equivalent gives 0 and is not reported.
  if (OnKeyUp && LTouche != 0) OnKeyUp(this, LTouche, EtatShiftDepuisQt(E->modifiers()));
}

void TKVSpellRichEdit::SourisDansTexte(QMouseEvent* E) {
  // The event is in viewport coordinates, whereas LienA and the mouse handlers work in those of
  // this control.
  const QPoint p = Editeur()->viewport()->mapTo(this, E->position().toPoint());
  const String LLien = LienA(TPoint{p.x(), p.y()});
  if (E->type() == QEvent::MouseMove) {
    if (LLien.empty())
      Editeur()->viewport()->setCursor(Qt::IBeamCursor);
    else
      Editeur()->viewport()->setCursor(Qt::PointingHandCursor);
    return;
  }
  TMouseButton LBouton = mbLeft;
  if (E->button() == Qt::RightButton)
    LBouton = mbRight;
  else if (E->button() == Qt::MiddleButton)
    LBouton = mbMiddle;
  else if (E->button() != Qt::LeftButton)
    return;
  TShiftState LEtat = EtatShiftDepuisQt(E->modifiers());
  if (E->type() == QEvent::MouseButtonDblClick) LEtat.Include(TShiftStateItem::ssDouble);
  if (E->type() == QEvent::MouseButtonRelease) {
    update();
    // A click on a link, without selecting, opens it.
    const String LPresse = std::exchange(FLienPresse, String());
    // Press and release must be on the same address, so dragging from one link to a different one
    // opens neither. The pressed link was already cleared by the exchange, whatever happens here.
    if (LBouton == mbLeft && !LPresse.empty() && LPresse == LLien && !Editeur()->textCursor().hasSelection())
      OuvrirLien(LLien);
    if (OnMouseUp) OnMouseUp(this, LBouton, LEtat, p.x(), p.y());
    return;
  }
  // A double click stores an empty link, so the release that ends it does not open the address a
  // second time.
  FLienPresse = LBouton == mbLeft && E->type() == QEvent::MouseButtonPress ? LLien : String();
  if (OnMouseDown) OnMouseDown(this, LBouton, LEtat, p.x(), p.y());
}

// --- Links ------------------------------------------------------------------

void TKVSpellRichEdit::SetEnableURLs(bool AValeur) {
  FEnableURLs = AValeur;
  ChercherLiens();
}

void TKVSpellRichEdit::SetWantTabs(bool AValeur) {
  FWantTabs = AValeur;
  Editeur()->setTabChangesFocus(!AValeur);
}

void TKVSpellRichEdit::ChercherLiens() {
  FLiens = FEnableURLs ? LiensDansTexte(Editeur()->toPlainText()) : std::vector<TypeLien>{};
  // The spelling marks stay where the text moved them; the links are drawn again.
  QList<QTextEdit::ExtraSelection> LSelections;
  // Takes over what is not a link, that is the spelling marks, as setExtraSelections below
  // replaces the whole list.
  for (const QTextEdit::ExtraSelection& x : Editeur()->extraSelections())
    if (!x.format.isAnchor()) LSelections.push_back(x);
  for (const TypeLien& l : FLiens) {
    QTextEdit::ExtraSelection x;
    x.cursor = QTextCursor(Editeur()->document());
    x.cursor.setPosition(l.Debut);
    x.cursor.setPosition(l.Debut + l.Longueur, QTextCursor::KeepAnchor);
    // The anchor flag is what tells a link from a spelling mark in ChercherLiens, AppliquerMarques
    // and Marques; a link without it would be taken for an error.
    x.format.setAnchor(true);
    x.format.setForeground(CouleurVersQColor(CouleurLien()));
    x.format.setFontUnderline(true);
    LSelections.push_back(x);
  }
  Editeur()->setExtraSelections(LSelections);
}

String TKVSpellRichEdit::LienA(TPoint APosition) const {
  if (FLiens.empty()) return {};
  QTextEdit* e = Editeur();
  const QPoint v = e->viewport()->mapFrom(this, QPoint(APosition.X, APosition.Y));
  if (!e->viewport()->rect().contains(v)) return {};
  // The character under the point: its box must hold the point (not only the nearest caret position).
  const QTextCursor c = e->cursorForPosition(v);
  // The nearest caret place can be on either side of the character pointed at: over the right half
  // of character 4 it is 5, so 5 is tried and then 4. With the caret at 0 the second try is -1,
  // which matches no link.
  for (const int32_t LPosition : {c.position(), c.position() - 1}) {
    QTextCursor LCaractere(e->document());
    LCaractere.setPosition(std::max(0, LPosition));
    const QRect LAvant = e->cursorRect(LCaractere);
    LCaractere.movePosition(QTextCursor::NextCharacter);
    const QRect LApres = e->cursorRect(LCaractere);
    // The character's box lies between two successive caret rectangles. When these are on
    // different lines they do not enclose a character, and the candidate is passed over.
    if (LApres.top() != LAvant.top() || v.x() < LAvant.left() || v.x() > LApres.left() || v.y() < LAvant.top() ||
        v.y() > LAvant.bottom())
      continue;
    for (const TypeLien& l : FLiens)
      if (LPosition >= l.Debut && LPosition < l.Debut + l.Longueur) return l.Adresse;
  }
  return {};
}

bool TKVSpellRichEdit::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  // The address of a link under the pointer takes precedence over the control's ordinary hint.
  if (FShowURLHint) {
    ABulle = LienA(APosition);
    if (!ABulle.empty()) return true;
  }
  return TKVCustomMemoTexte::DonnerBulle(APosition, ABulle, AParametres);
}

bool TKVSpellRichEdit::InsererDonnees(const QMimeData* ADonnees) {
  // True means the data has been dealt with, also when nothing is inserted, so the caller has no
  // reason to insert it in its own way.
  if (GetReadOnly() || ADonnees == nullptr || !ADonnees->hasText()) return true;
  QString t = ADonnees->text();
  // Pairs are replaced before lone carriage returns; in the other order each Windows line end
  // would become two breaks and count twice against the maximum.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar(u'\r'), QChar(u'\n'));
  QTextCursor c = Editeur()->textCursor();
  if (GetMaxLength() > 0) {
    // The selection is about to be replaced, so its length is room too: with a maximum of 100, 95
    // characters present and 10 selected, 15 can go in.
    const int32_t LPlace = GetMaxLength() - NombreCaracteres() + (c.selectionEnd() - c.selectionStart());
    if (LPlace <= 0) {
      AfficherBulleLimite();
      return true;
    }
    if (t.size() > LPlace) {
      t.truncate(LPlace);
      c.insertText(t);
      // textCursor() returns a copy, so the editor's caret moves after the pasted text when the
      // copy is set back.
      Editeur()->setTextCursor(c);
      AfficherBulleLimite();
      return true;
    }
  }
  c.insertText(t);
  Editeur()->setTextCursor(c);
  return true;
}

// Enforces the maximum on changes that did not pass through the key or paste limits, such as a
// text set by program.
void TKVSpellRichEdit::CouperALaLongueurMax() {
  if (GetMaxLength() <= 0 || FCoupureEnCours || NombreCaracteres() <= GetMaxLength()) return;
  // Removing the excess is itself a text change that can lead back here through TexteModifie; the
  // flag ends that second call.
  FCoupureEnCours = true;
  const auto LFin = SurSortie([this] { FCoupureEnCours = false; });
  QTextCursor c = Editeur()->textCursor();
  const int32_t LPosition = c.position();
  QTextCursor LCoupe(Editeur()->document());
  LCoupe.setPosition(GetMaxLength());
  LCoupe.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  LCoupe.removeSelectedText();
  // A caret inside the removed part goes to the new end, and one before it stays where it was.
  c.setPosition(std::min(GetMaxLength(), LPosition));
  Editeur()->setTextCursor(c);
  AfficherBulleLimite();
}

void TKVSpellRichEdit::TexteModifie() {
  // Notifications raised while a check sets its marks are not edits and must not alter the
  // modification state.
  if (FVerificationEnCours) return;
  if (!FParProgramme) FEtatModification = 1;
  // The cut comes before the search for links, so their positions fit the text that remains, and
  // the base class is told last, once the text has its final length.
  CouperALaLongueurMax();
  ChercherLiens();
  RelancerVerification();
  DemarrerHauteur();
  update();
  TKVCustomMemoTexte::TexteModifie();
}

void TKVSpellRichEdit::FocusPerdu() {
  if (OnKillFocus) OnKillFocus(this);
  if (FEtatModification == 1) {
    // FEtatModification goes from 1 (edited) to 2 (reported), so losing the focus again without a
    // new edit does not call OnEndEdit twice. It changes before the call, so a handler that moves
    // the focus does not trigger itself.
    FEtatModification = 2;
    if (OnEndEdit) OnEndEdit(this);
  }
}

void TKVSpellRichEdit::VisibiliteChangee() {
  TKVCustomMemoTexte::VisibiliteChangee();
  // The checker is made when the edit is first showing, so one that stays hidden does not pay for
  // it.
  if (GetShowing() && !FInitialise) InitialiserCorrecteur();
}

// --- Information tip ------------------------------------------------------------

void TKVSpellRichEdit::AfficherBulleLimite() {
  AfficherBulleInfo(Format(ChargerRessource(KVSpellRichEdit_RS_MaxLength), {GetMaxLength()}));
}

void TKVSpellRichEdit::AfficherBulleInfo(const String& ATexte) {
  if (FBulle == nullptr) {
    FBulle = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    FBulle->setTextFormat(Qt::PlainText);
    FBulle->setMargin(3);
    FBulle->setStyleSheet(QStringLiteral("QLabel { border: 1px solid gray; }"));
  }
  FBulle->setFont(Editeur()->font());
  FBulle->setText(ChaineVersQString(ATexte));
  FBulle->adjustSize();
  FFinBulle = TickCountCourant() + CDureeBulleMs;
  // The text and the end time are recorded even when the window is not visible; the label is then
  // simply not shown.
  if (window() == nullptr || !window()->isVisible()) return;
  const QRect c = Editeur()->cursorRect();
  const int32_t h = FBulle->height();
  // Half its height to the right of the caret and two heights above: a tip 20 high for a caret at
  // 50 covers 10 to 30 and leaves the line being typed readable.
  FBulle->move(Editeur()->viewport()->mapToGlobal(QPoint(c.right() + h / 2, c.top() - 2 * h)));
  FBulle->show();
  FMinuterieBulle->start(CControleBulleMs);
}

bool TKVSpellRichEdit::BulleInfoVisible() const { return FBulle != nullptr && FBulle->isVisible(); }
String TKVSpellRichEdit::TexteBulleInfo() const {
  return FBulle == nullptr ? String() : QStringVersChaine(FBulle->text());
}
void TKVSpellRichEdit::MasquerBulleInfo() {
  if (FBulle != nullptr) FBulle->hide();
  FMinuterieBulle->stop();
}

// --- Checking ----------------------------------------------------------------------

bool TKVSpellRichEdit::InitialiserCorrecteur() {
  // One attempt per edit: later calls just report whether a checker came out of the first.
  if (FInitialise) return FCorrecteur.Get() != nullptr;
  FInitialise = true;
  if (VerificationOrthographeIndisponible()) return false;
  try {
    FFabrique = CreerFabriqueCorrecteurs();
  } catch (const Exception&) {
    // The probe of the process, made by the first edit that needs the checker: the next edits skip it.
    ChangerVerificationOrthographeIndisponible(true);
    return false;
  }
  ConstruireMenuParametres();
  // The first choice is the dictionary of the language already chosen in the process or, when none
  // is, the one marked as default.
  TFileDicObj* LChoix = nullptr;
  for (const auto& d : FDictionnaires) {
    const bool LRetenu =
        LangueDictionnaireChoisie().empty() ? d->Default : MemeEtiquette(d->DictLangName, LangueDictionnaireChoisie());
    if (LRetenu) {
      LChoix = d.get();
      break;
    }
  }
  String LMessage;
  if (LChoix != nullptr) ChoisirDictionnaire(LChoix, LMessage);
  if (!FCorrecteur) {
    // Reached without a usable listed dictionary: the preferred interface language is tried
    // through an entry made on the spot.
    const String LPreferee = EtiquetteEnchant(MinusculesInvariant(LanguePrefereeUI()));
    if (!LPreferee.empty()) {
      auto d = std::make_unique<TFileDicObj>();
      d->DictLangName = LPreferee;
      d->UIName = NomAffichageLangue(LPreferee);
      if (d->UIName.empty()) d->UIName = LPreferee;
      d->Default = true;
      if (ChoisirDictionnaire(d.get(), LMessage)) {
        // The new entry joins the list when its dictionary is ensured. Otherwise it is dropped and
        // the process-wide choice made by ChoisirDictionnaire is cleared, while this edit keeps
        // the checker it just got.
        if (AssurerDictionnaireLangue(LPreferee, d->FilePath))
          FDictionnaires.insert(FDictionnaires.begin(), std::move(d));
        else
          ChangerLangueDictionnaireChoisie(u"");
      }
    }
  }
  // Filled after the list is settled, so an entry inserted above appears in the menu as well.
  RemplirDictionnaireActif();
  RelancerVerification();
  return FCorrecteur.Get() != nullptr;
}

// On success the language becomes the choice of the whole process. An unsupported language leaves
// the current checker in place, whereas a failed creation leaves none, as the old one is released
// first. AMessage holds the reason in both cases.
bool TKVSpellRichEdit::ChoisirDictionnaire(TFileDicObj* ADictionnaire, String& AMessage) {
  AMessage.clear();
  if (!FFabrique || ADictionnaire == nullptr) return false;
  if (!FFabrique->EstSupportee(ADictionnaire->DictLangName)) {
    AMessage = SpellCheckerNotSupported(ADictionnaire->UIName);
    return false;
  }
  FCorrecteur = nullptr;
  try {
    FCorrecteur = FFabrique->CreerCorrecteur(ADictionnaire->DictLangName);
  } catch (const Exception&) {
    AMessage = SpellCheckerNotSupported(ADictionnaire->UIName);
    return false;
  }
  FNomDictionnaire = ADictionnaire->UIName;
  ChangerLangueDictionnaireChoisie(ADictionnaire->DictLangName);
  // Words ignored before a checker existed waited in FMotsAIgnorer; they are handed over once and
  // the list is emptied.
  for (const String& m : FMotsAIgnorer) FCorrecteur->Ignorer(m);
  FMotsAIgnorer.clear();
  return true;
}

void TKVSpellRichEdit::RelancerVerification() {
  if (FCorrecteur && FSpellCheckingOrvik && !FVerificationEnCours) FMinuterieVerification->start(CVerificationMs);
}

// The result tells whether a check took place, not whether errors were found. When checking does
// not apply, old marks are removed, which also clears those of an edit turned read-only.
bool TKVSpellRichEdit::VerifierOrthographe() {
  FErreurs.clear();
  if (!FCorrecteur || !FSpellCheckingOrvik || !GetEnabled() || GetReadOnly()) {
    AppliquerMarques();
    return false;
  }
  FVerificationEnCours = true;
  const auto LFin = SurSortie([this] { FVerificationEnCours = false; });
  FErreurs = VerificationComplete(*FCorrecteur, TexteBrut());
  // Words inside links are not marked.
  std::erase_if(FErreurs, [this](const TSpellingErrorRec& e) {
    // Two half-open ranges overlap when each starts before the other ends. For a link from 10 to
    // 30, a word at 28 of length 5 is dropped (28 < 30 and 10 < 33) and a word at 30 is kept.
    return std::ranges::any_of(
        FLiens, [&e](const TypeLien& l) { return e.Start < l.Debut + l.Longueur && l.Debut < e.Start + e.Length; });
  });
  AppliquerMarques();
  return true;
}

void TKVSpellRichEdit::AppliquerMarques() {
  QList<QTextEdit::ExtraSelection> LMarques;
  for (const TSpellingErrorRec& e : FErreurs) {
    if (e.CorrectiveAction == caAucune) continue;
    QTextEdit::ExtraSelection s;
    s.cursor = QTextCursor(Editeur()->document());
    s.cursor.setPosition(e.Start);
    s.cursor.setPosition(e.Start + e.Length, QTextCursor::KeepAnchor);
    // A repeated word gets a dotted magenta line and other errors a red wave. Marques reads the
    // dotted style back to recognise a repetition.
    const bool LDoublon = e.CorrectiveAction == caSupprimer;
    s.format.setUnderlineStyle(LDoublon ? QTextCharFormat::DotLine : QTextCharFormat::WaveUnderline);
    s.format.setUnderlineColor(LDoublon ? QColor(Qt::magenta) : QColor(Qt::red));
    LMarques.push_back(s);
  }
  for (const QTextEdit::ExtraSelection& x : Editeur()->extraSelections())
    if (x.format.isAnchor()) LMarques.push_back(x);
  Editeur()->setExtraSelections(LMarques);
}

// Reads the editor's cursors, which Qt moves along with edits; the positions in FErreurs stay
// those of the last check.
std::vector<TKVSpellRichEdit::TypeMarque> TKVSpellRichEdit::Marques() const {
  std::vector<TypeMarque> r;
  for (const QTextEdit::ExtraSelection& s : Editeur()->extraSelections())
    if (!s.format.isAnchor())
      r.push_back({s.cursor.selectionStart(), s.cursor.selectionEnd() - s.cursor.selectionStart(),
                   s.format.underlineStyle() == QTextCharFormat::DotLine});
  return r;
}

// False without a checker as well as for a word without suggestions; the list is empty in both
// cases.
bool TKVSpellRichEdit::Suggestions(StringView AMot, std::vector<String>& ASuggestions) {
  ASuggestions.clear();
  if (!FCorrecteur) return false;
  ASuggestions = FCorrecteur->Suggestions(AMot);
  return !ASuggestions.empty();
}

bool TKVSpellRichEdit::ErreurSuivante(TSpellingErrorRec& AErreur) {
  // Checks at once instead of waiting for the timer, so the answer fits the present text.
  VerifierOrthographe();
  if (FErreurs.empty()) return false;
  const int32_t LCurseur = GetSelStart();
  AErreur = FErreurs.front();
  if (LCurseur == 0) return true;
  // Takes the first error at or after the caret and wraps to the first of the list. With errors at
  // 5, 20 and 40, a caret at 12 gives 20 and one at 45 gives 5.
  for (const TSpellingErrorRec& e : FErreurs)
    if (e.Start >= LCurseur) {
      AErreur = e;
      return true;
    }
  return true;
}

bool TKVSpellRichEdit::SuggestionsSelection(std::vector<String>& ASuggestions, TypeActionCorrective& AAction) {
  ASuggestions.clear();
  AAction = caAucune;
  const QTextCursor c = Editeur()->textCursor();
  const String LSelection = QStringVersChaine(c.selectedText());
  // Trailing blanks in the selection are tolerated: a word of 3 selected with its following space
  // still has length 3. A leading blank shifts the start, and no error matches.
  const auto LLongueur = static_cast<int32_t>(Trim(LSelection).size());
  for (const TSpellingErrorRec& e : FErreurs)
    if (e.Start == c.selectionStart() && e.Length == LLongueur) {
      AAction = e.CorrectiveAction;
      // A repeated word is found but gets no suggestions; the caller learns from AAction that it
      // is to be deleted.
      if (AAction != caSupprimer) Suggestions(Trim(LSelection), ASuggestions);
      return true;
    }
  return false;
}

void TKVSpellRichEdit::RemplacerSelection(StringView ATexte, bool AGarderCurseur) {
  QTextCursor c = Editeur()->textCursor();
  const String LSelection = QStringVersChaine(c.selectedText());
  // Keeps the blanks that end the selection: replacing "chein " by "chien" inserts "chien " and
  // the next word stays apart.
  size_t LFin = LSelection.size();
  while (LFin > 0 && EstBlancOuControle(LSelection[LFin - 1])) --LFin;
  const int32_t LDebut = c.selectionStart();
  c.insertText(ChaineVersQString(String(ATexte) + LSelection.substr(LFin)));
  // Puts the caret before the replacement, so a following ErreurSuivante looks at the new word
  // again.
  if (AGarderCurseur) c.setPosition(LDebut);
  Editeur()->setTextCursor(c);
}

void TKVSpellRichEdit::IgnorerMots(const std::vector<String>& AMots) {
  for (const String& m : AMots) {
    // Without a checker the words are stored, and ChoisirDictionnaire passes them on when one is
    // made.
    if (FCorrecteur)
      FCorrecteur->Ignorer(m);
    else
      FMotsAIgnorer.push_back(m);
  }
  RelancerVerification();
}

void TKVSpellRichEdit::AjouterAuDictionnaire(StringView AMot) {
  if (FCorrecteur && !AMot.empty()) FCorrecteur->Ajouter(AMot);
  RelancerVerification();
}

void TKVSpellRichEdit::EditerDictionnairesPersonnalises() {
  if (EditionDictionnaires()) EditionDictionnaires()(FicheActiveUtilisable(nullptr));
  // Checks again without the timer's delay, since the personal words may have changed; this also
  // runs when no editor is installed.
  VerifierOrthographe();
}

void TKVSpellRichEdit::OuvrirParametresLangues() { VerifierOrthographe(); }

void TKVSpellRichEdit::AfficherCorrecteurAvance() {
  const TRef<IInstanciateurSpellRichEditDialog> LInstanciateur = InstanciateurSpellRichEditDialog();
  if (!LInstanciateur) return;
  // The dialog takes the focus, which would report the end of the edit while it is still going on.
  // The handler is therefore set aside, and the guard puts it back on leaving.
  TNotifyEvent LFinEdition = std::move(OnEndEdit);
  OnEndEdit = nullptr;
  const auto LRendre = SurSortie([&] { OnEndEdit = std::move(LFinEdition); });
  TRect r = RectEcran();
  // A rectangle of the control's own size placed against its right edge, so the dialog can be put
  // beside the text.
  r = TRect(TPoint{r.Right, r.Top}, r.Width(), r.Height());
  String LTexte;
  if (LInstanciateur->AfficherDialogue(this, GetMaxLength(), r, 0, 2, GetTexte(), LTexte, OnCountChar, nullptr, nullptr,
                                       1)) {
    // Calls the base class and not this class's SetTexte, which would reset the modification
    // state. A corrected text counts as the user's edit, and state 1 makes the next loss of focus
    // report it.
    TKVCustomMemoTexte::SetTexte(LTexte);
    FEtatModification = 1;
  }
}

// --- Menus ---------------------------------------------------------------------------

void TKVSpellRichEdit::ConstruireMenus() {
  // The order of the pushes into FItemsEdition is fixed: undo, cut, copy, paste, delete, select
  // all. MettreAJourEditionMenu addresses them by index from 0 to 5.
  TMenuItem* r = FMenu->Items();
  FItemAjouter = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_AjouterDico), [this](TComponent*) {
    if (!FMotMenu.empty()) AjouterAuDictionnaire(FMotMenu);
  });
  FItemDoublon = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_EffacerDoublon), [this](TComponent*) {
    if (FDebutMotMenu < 0) return;
    // The word goes with the blanks that separate it from the word it repeats.
    const String t = TexteBrut();
    // In "le le chat" the second word starts at 3 and the blank before it at 2, so 2 to 5 is
    // removed and "le chat" remains.
    int32_t LDebut = FDebutMotMenu;
    while (LDebut > 0 && EstBlancOuControle(t[static_cast<size_t>(LDebut - 1)])) --LDebut;
    Selectionner(LDebut, FFinMotMenu);
    Editeur()->textCursor().removeSelectedText();
  });
  FItemParametresDico = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_ParametresDico));
  AjouterElementMenu(r, u"-");
  FItemsEdition.push_back(
      AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_Annuler), [this](TComponent*) { Editeur()->undo(); }));
  AjouterElementMenu(r, u"-");
  FItemsEdition.push_back(
      AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_Couper), [this](TComponent*) { Editeur()->cut(); }));
  FItemsEdition.push_back(
      AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_Copier), [this](TComponent*) { Editeur()->copy(); }));
  FItemsEdition.push_back(
      AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_Coller), [this](TComponent*) { Editeur()->paste(); }));
  FItemsEdition.push_back(AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_Supprimer),
                                             [this](TComponent*) { Editeur()->textCursor().removeSelectedText(); }));
  AjouterElementMenu(r, u"-");
  FItemsEdition.push_back(AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_SelectionnerTout),
                                             [this](TComponent*) { Editeur()->selectAll(); }));
  AjouterElementMenu(r, u"-");
  FItemAvance = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_ShowCorrectionModal),
                                   [this](TComponent*) { AfficherCorrecteurAvance(); });
  FItemParametresDico->SetVisible(false);
}

void TKVSpellRichEdit::ConstruireMenuParametres() {
  TMenuItem* r = FMenuParametres->Items();
  r->Clear();
  FItemDicos = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_EditDictionaries),
                                  [this](TComponent*) { EditerDictionnairesPersonnalises(); });
  FItemSaisie = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_OpenTypingSettings));
  FItemLangues = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_OpenLanguageSettings),
                                    [this](TComponent*) { OuvrirParametresLangues(); });
  // No desktop settings pages to open here: both items stay hidden.
  FItemSaisie->SetVisible(false);
  FItemLangues->SetVisible(false);
  FItemDicoActif = AjouterElementMenu(r, ChargerRessource(KVSpellRichEdit_RS_SubLanguageItem));
}

void TKVSpellRichEdit::RemplirDictionnaireActif() {
  if (FItemDicoActif == nullptr) return;
  FItemDicoActif->Clear();
  for (const auto& d : FDictionnaires) {
    // The menu handler keeps this plain pointer; the object belongs to FDictionnaires, so an entry
    // must not leave the list while its menu item exists.
    TFileDicObj* LDico = d.get();
    String LLibelle = d->UIName;
    if (d->Default) LLibelle += u" " + ChargerRessource(KVSpellCheckingUtils_RS_DefaultDetected);
    TMenuItem* i = AjouterElementMenu(FItemDicoActif, LLibelle);
    i->SetChecked(LangueDictionnaireChoisie().empty() ? d->Default
                                                      : MemeEtiquette(d->DictLangName, LangueDictionnaireChoisie()));
    i->OnClick = [this, LDico, i](TComponent*) {
      String LMessage;
      if (ChoisirDictionnaire(LDico, LMessage)) {
        // The tick moves after the dictionary was really accepted; on a failure the menu keeps its
        // state and the reason is shown.
        for (TMenuItem* a : FItemDicoActif->Elements()) a->SetChecked(a == i);
        RelancerVerification();
      } else {
        AfficherInformation(LMessage, String(), true);
      }
    };
  }
}

// The same four items serve both menus and are moved to the one about to open. An item has one
// parent, so it leaves the old menu before it joins the new one. Before the checker's
// initialisation there is nothing to move.
void TKVSpellRichEdit::PlacerItemsParametres(bool ADansMenuContextuel) {
  if (FItemDicos == nullptr) return;
  TMenuItem* LVers = ADansMenuContextuel ? FItemParametresDico : FMenuParametres->Items();
  for (TMenuItem* i : {FItemDicos, FItemSaisie, FItemLangues, FItemDicoActif}) {
    if (i->GetParent() == LVers) continue;
    if (i->GetParent() != nullptr) i->GetParent()->Remove(i);
    LVers->Add(i);
  }
}

void TKVSpellRichEdit::PreparerMenuParametres() {
  // The settings button is in the footer, which needs the character count; without it the items
  // belong to the context menu.
  if (GetShowCharCount()) PlacerItemsParametres(false);
}

void TKVSpellRichEdit::MettreAJourEditionMenu() {
  const QTextCursor c = Editeur()->textCursor();
  const bool LSelection = c.hasSelection();
  const bool LEcriture = !GetReadOnly();
  const QMimeData* LPresse = QApplication::clipboard()->mimeData();
  FItemsEdition[0]->SetEnabled(Editeur()->document()->isUndoAvailable());
  FItemsEdition[1]->SetEnabled(LSelection && LEcriture);
  FItemsEdition[2]->SetEnabled(LSelection);
  FItemsEdition[3]->SetEnabled(LEcriture && LPresse != nullptr && LPresse->hasText());
  FItemsEdition[4]->SetEnabled(LSelection && LEcriture);
  // Disabled when the whole text is already selected, and also for an empty text, where both sides
  // are 0.
  FItemsEdition[5]->SetEnabled(c.selectionEnd() - c.selectionStart() != NombreCaracteres());
}

void TKVSpellRichEdit::SupprimerTemporaires() {
  for (TMenuItem* i : FTemporaires) {
    // Taken out of the menu before being deleted, so the menu keeps no pointer to a dead item.
    FMenu->Items()->Remove(i);
    delete i;
  }
  FTemporaires.clear();
}

// The anchor goes to ADebut and the caret to AFin. Both are document positions, not positions
// within a line.
void TKVSpellRichEdit::Selectionner(int32_t ADebut, int32_t AFin) {
  QTextCursor c = Editeur()->textCursor();
  c.setPosition(ADebut);
  c.setPosition(AFin, QTextCursor::KeepAnchor);
  Editeur()->setTextCursor(c);
}

// Readies the context menu for the word at APosition, in viewport coordinates, or (-1, -1) when it
// is opened without a point. False means no menu, as for a read-only or disabled edit. The item
// handlers rely on the word and positions stored here.
bool TKVSpellRichEdit::PreparerMenuContextuel(TPoint APosition) {
  MasquerBulleInfo();
  if (GetReadOnly() || !GetEnabled()) return false;
  const bool LSansPied = !GetShowCharCount();
  PlacerItemsParametres(LSansPied);
  FItemParametresDico->SetVisible(LSansPied && FSpellCheckingOrvik && FItemParametresDico->Count() > 0);
  MettreAJourEditionMenu();
  // The suggestions of the previous opening belong to another word and go before new ones are
  // added.
  SupprimerTemporaires();
  FMotMenu.clear();
  FDebutMotMenu = FFinMotMenu = -1;
  FItemAjouter->SetVisible(false);
  FItemDoublon->SetVisible(false);
  FItemAvance->SetVisible(false);
  if (!FSpellCheckingOrvik) return true;
  // Not offered when an OnCountChar handler is set or when no instantiator is installed.
  FItemAvance->SetVisible(FAvecCorrecteurAvance && !OnCountChar && InstanciateurSpellRichEditDialog());
  QTextCursor c = Editeur()->textCursor();
  const String LSelection = QStringVersChaine(c.selectedText());
  // A separator within the selection means more than one word, so the selection is left alone and
  // the menu has no word items. The last character is not tested: a word selected with its
  // trailing space still counts as one.
  for (size_t i = 0; i + 1 < LSelection.size(); ++i)
    if (EstSeparateurMot(LSelection[i])) return true;
  int32_t LPosition = c.selectionStart();
  // With a point, the caret moves to the place clicked; without one, the start of the selection
  // decides.
  if (APosition.X != -1 || APosition.Y != -1) {
    LPosition = Editeur()->cursorForPosition(QPoint(APosition.X, APosition.Y)).position();
    c.setPosition(LPosition);
    Editeur()->setTextCursor(c);
  }
  const QTextBlock b = Editeur()->document()->findBlock(LPosition);
  const String LLigne = QStringVersChaine(b.text());
  const int32_t LRelative = LPosition - b.position();
  for (const TypeMotTexte& m : MotsDuTexte(LLigne)) {
    // The end is included, so a caret just after the last letter still designates the word. When
    // two words touch the same position, the first one wins.
    if (LRelative < m.Debut || LRelative > m.Debut + m.Longueur) continue;
    FDebutMotMenu = b.position() + m.Debut;
    FFinMotMenu = FDebutMotMenu + m.Longueur;
    FMotMenu = LLigne.substr(static_cast<size_t>(m.Debut), static_cast<size_t>(m.Longueur));
    Selectionner(FDebutMotMenu, FFinMotMenu);
    TypeActionCorrective LAction = caAucune;
    // Uses the errors of the last check; a word matches when both its start and its length agree.
    for (const TSpellingErrorRec& e : FErreurs)
      if (e.Start == FDebutMotMenu && e.Length == m.Longueur) LAction = e.CorrectiveAction;
    FItemDoublon->SetVisible(LAction == caSupprimer);
    FItemAjouter->SetVisible(LAction != caAucune && LAction != caSupprimer);
    std::vector<String> LSuggestions;
    // Only a doubtful word gets suggestions (a checker suggests a right word as itself).
    if (LAction != caAucune && LAction != caSupprimer && Suggestions(FMotMenu, LSuggestions)) {
      FTemporaires.push_back(AjouterElementMenu(FMenu->Items(), u"-"));
      for (const String& s : LSuggestions)
        FTemporaires.push_back(AjouterElementMenu(FMenu->Items(), s, [this, s](TComponent*) {
          // The word is selected again at the moment of choice, so the suggestion replaces it even
          // if the selection has changed since the menu was prepared.
          Selectionner(FDebutMotMenu, FFinMotMenu);
          QTextCursor k = Editeur()->textCursor();
          k.insertText(ChaineVersQString(s));
          Editeur()->setTextCursor(k);
        }));
    }
    break;
  }
  return true;
}

void TKVSpellRichEdit::AfficherMenu(TKVPopupMenu* AMenu, TPoint APoint) {
  // A caller can take over the display of menus by setting AfficheurMenu; the popup is then not
  // opened.
  if (AfficheurMenu) {
    AfficheurMenu(AMenu, APoint);
    return;
  }
  AMenu->Popup(APoint.X, APoint.Y);
}

bool TKVSpellRichEdit::MenuContextuelTexte(TPoint APosition) {
  if (!PreparerMenuContextuel(APosition)) return false;
  QPoint g;
  // Without a point the menu opens below the caret, and otherwise where the mouse was.
  if (APosition.X == -1 && APosition.Y == -1)
    g = Editeur()->viewport()->mapToGlobal(Editeur()->cursorRect().bottomRight());
  else
    g = Editeur()->viewport()->mapToGlobal(QPoint(APosition.X, APosition.Y));
  AfficherMenu(FMenu, TPoint{g.x(), g.y()});
  return true;
}
