/*
 * Edits HTML source as plain text, with syntax colouring, completion inside tags and re-indenting,
 * and shows it in a modal window. A key press goes through AvantTouche, which may consume it, then
 * QTextEdit, then ApresTouche, which refreshes the suggestion list and restarts the colouring
 * timer. Typing recolours the caret's line only once ColourAll has run. MettreAJourSuggestions
 * records the bounds of the word that ApplySuggestion later replaces. ShowSource asks a
 * replaceable, shared instantiator for the object that opens the window.
 */
#include "EditeurSourceHtml.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionBase.h"
#include "controls/Fiche.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"
#include "html/VocabulaireHtml.h"

namespace {

// Milliseconds of rest before the caret's line is recoloured; each key that carries text restarts
// the wait.
constexpr int32_t CDelaiColoration = 200;
// The hyphen is not a delimiter, so font-size is completed as one word.
constexpr StringView CDelimiteursMot = u"\r\n \"#(),/:;<>[]{}";

bool EstDelimiteur(char16_t c) { return CDelimiteursMot.find(c) != StringView::npos; }

// Only the letters A to Z change; accented capitals stay as they are.
String EnMinuscules(StringView ATexte) {
  String r(ATexte);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return r;
}

// Counts spaces only; a tab ends the indentation.
int32_t EspacesEnTete(StringView ALigne) {
  int32_t n = 0;
  while (n < static_cast<int32_t>(ALigne.size()) && ALigne[static_cast<size_t>(n)] == u' ') ++n;
  return n;
}

// The colours of the syntax: the classic blue, red and purple on a light page; on a dark one (the dark
// theme's black) lighter tints of them, which the pure ones do not reach (blue on black is about 2.4:1).
struct TypeCouleursSource {
  QColor Balise, Attribut, Valeur, Inconnue;
};

TypeCouleursSource CouleursSource(const QTextEdit* AEdition) {
  // The page's own background decides, not a theme setting: a white base has lightness 255 and
  // gets the pure colours, a black one has 0 and gets the tints.
  if (AEdition->palette().color(QPalette::Base).lightness() < 128)
    return {QColor(0x6C, 0xB6, 0xFF), QColor(0xFF, 0x7B, 0x72), QColor(0xE0, 0x9C, 0xFF), QColor(0xFF, 0x7B, 0x72)};
  return {QColor(0, 0, 255), QColor(255, 0, 0), QColor(128, 0, 128), QColor(255, 0, 0)};
}

// Works in one pass and does not search the inserted text again, so replacing ">" by a text that
// contains ">" ends. AAncien must not be empty, or the search would not advance.
void Remplacer(String& ATexte, StringView AAncien, StringView ANouveau) {
  String r;
  size_t p = 0;
  for (size_t q = ATexte.find(AAncien); q != String::npos; q = ATexte.find(AAncien, p)) {
    r.append(ATexte, p, q - p);
    r.append(ANouveau);
    p = q + AAncien.size();
  }
  r.append(ATexte, p, String::npos);
  ATexte = std::move(r);
}

TRef<IInstanciateurMemoDebugger>& InstanciateurEnregistre() {
  static TRef<IInstanciateurMemoDebugger> GInstanciateur;
  return GInstanciateur;
}

// Shows a source window of its own on each call.
class TMemoDebuggerStandard : public TImplemente<TObjetInterfacable, IHTMLMemoDebug> {
 public:
  TMemoDebuggerStandard() : TImplemente(true) {}
  void ApplySuggestion(StringView) override {}
  bool ShowSource(StringView AHtml, TRect& ARect, TApplyProc AApply) override {
    // Whether Apply is shown is read from AApply here, before the callback is moved into the
    // window below. The unique_ptr destroys the window when the call ends.
    std::unique_ptr<TShowSourceForm> F(Creer<TShowSourceForm>(FichePrincipale(), static_cast<bool>(AApply)));
    F->Editeur()->SetTexte(AHtml);
    F->OnAppliquer = std::move(AApply);
    // An empty rectangle means no remembered place: the window then opens at 800 by 600, scaled to
    // the DPI, centred on the main form.
    if (!ARect.IsEmpty()) {
      F->SetPosition(poDesigned);
      F->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    } else {
      F->SetBounds(0, 0, EchelleDPICanevas(800), EchelleDPICanevas(600));
      F->SetPosition(poMainFormCenter);
    }
    const bool r = F->ShowModal() == mrOk;
    // The final bounds go back to the caller even after a cancel, so the next call can reopen the
    // window in the same place.
    ARect = F->GetBoundsRect();
    return r;
  }
};

class TInstanciateurStandard : public TImplemente<TObjetInterfacable, IInstanciateurMemoDebugger> {
 public:
  TInstanciateurStandard() : TImplemente(true) {}
  TRef<IHTMLMemoDebug> InstancierMemoDebugger() override { return NouveauRef<TMemoDebuggerStandard>(); }
};

}  // namespace

// Replaces the instantiator for every later ShowSource of the editor. Registering null brings the
// standard one back at the next request.
void EnregistrerInstanciateurMemoDebugger(IInstanciateurMemoDebugger* AInstanciateur) {
  InstanciateurEnregistre() = TRef(AInstanciateur);
}

TRef<IInstanciateurMemoDebugger> InstanciateurMemoDebugger() {
  TRef<IInstanciateurMemoDebugger>& r = InstanciateurEnregistre();
  if (!r) r = NouveauRef<TInstanciateurStandard>();
  return r;
}

// ---------------------------------------------------------------------------
// Text functions

void FillSuggestions(std::vector<String>& AListe) {
  using namespace vocabulaire_html;
  auto LAjouter = [&AListe](const auto& ATable) {
    for (StringView s : ATable) AListe.emplace_back(s);
  };
  // The order of the tables is the order of the suggestions, and the first match is the one
  // preselected. ColourLine uses the same list to recognise names.
  LAjouter(CBalisesBloc);
  LAjouter(CBalisesEnLigne);
  LAjouter(CProprietesCss);
  LAjouter(CAttributs);
  LAjouter(CSourcesImage);
  LAjouter(CDecorationsTexte);
  LAjouter(CStylesPolice);
  LAjouter(CTaillesPolice);
  LAjouter(CGraisses);
  LAjouter(CTypesOl);
  LAjouter(CTypesUl);
  LAjouter(CTypesInput);
  LAjouter(CAlignementsH);
  LAjouter(CAlignementsV);
  LAjouter(CDebordements);
  LAjouter(CDebordementsTexte);
  LAjouter(CEspacesBlancs);
}

const std::vector<String>& SuggestionsHtml() {
  // Filled on first need.
  static const std::vector<String> CListe = [] {
    std::vector<String> r;
    FillSuggestions(r);
    return r;
  }();
  return CListe;
}

// Puts each tag and each run of text on its own line, then indents by two spaces a level.
// <p>a<b>c</b></p> becomes six lines indented by 0, 2, 2, 4, 2 and 0 spaces.
String FormaterSourceHtml(StringView ATexte) {
  String LTexte(ATexte);
  std::erase(LTexte, u'\t');
  Remplacer(LTexte, u">", u">\r\n");
  // The character \x01 holds the place of "</" while the plain "<" is replaced, so that a closing
  // tag does not get a second line break.
  Remplacer(LTexte, u"</", u"\r\n\x01");
  Remplacer(LTexte, u"<", u"\r\n<");
  Remplacer(LTexte, u"\x01", u"</");
  String r;
  int32_t LNiveau = 0;
  size_t p = 0;
  // The bound is inclusive so that the last piece is handled when no line break follows it; p then
  // becomes size + 1 and ends the loop.
  while (p <= LTexte.size()) {
    size_t q = LTexte.find_first_of(u"\r\n", p);
    if (q == String::npos) q = LTexte.size();
    const String LLigne = CompacterEspaces(Trim(StringView(LTexte).substr(p, q - p)));
    p = q + 1;
    // Each \r\n pair yields an empty piece between its two characters, and neighbouring tags yield
    // more; all are dropped here.
    if (LLigne.empty()) continue;
    int32_t LRetrait = LNiveau;
    if (LLigne.starts_with(u"</")) {
      // A closing tag steps back before it is written, which aligns it with its opening tag.
      // Surplus closing tags stop at level 0.
      LNiveau = std::max(0, LNiveau - 1);
      LRetrait = LNiveau;
    } else if (LLigne.front() == u'<' && !(LLigne.size() >= 2 && LLigne[LLigne.size() - 2] == u'/')) {
      // The level rises for the lines that follow, not for this one, whose indentation is already
      // taken. A tag ending in "/>" leaves the level alone.
      ++LNiveau;
    }
    if (!r.empty()) r += u"\r\n";
    r.append(static_cast<size_t>(2 * LRetrait), u' ');
    r += LLigne;
  }
  return r;
}

// Finds the word around column AX as the half-open range from ADebut to AFin. In "<div" with AX =
// 4 the range is 1 to 4.
bool GetCurrentWord(StringView ALigne, int32_t AX, int32_t& ADebut, int32_t& AFin) {
  ADebut = AFin = 0;
  if (ALigne.empty() || static_cast<int32_t>(ALigne.size()) < AX) return false;
  int32_t d = AX;
  while (d > 0 && !EstDelimiteur(ALigne[static_cast<size_t>(d - 1)])) --d;
  // Starting one character before the caret makes a caret just after a delimiter give no word: in
  // "<div" with AX = 1, f stays at 0, below d = 1.
  int32_t f = std::max(0, AX - 1);
  while (f < static_cast<int32_t>(ALigne.size()) && !EstDelimiteur(ALigne[static_cast<size_t>(f)])) ++f;
  ADebut = d;
  AFin = f;
  return AFin > ADebut;
}

// Turns the lines into a string constant, each trimmed, quoted and joined with a plus sign; the
// lines a and b give 'a' + 'b'; over two lines. An empty list gives a lone semicolon.
String TexteEnConstante(const std::vector<String>& ALignes) {
  String r;
  for (size_t i = 0; i < ALignes.size(); ++i) {
    if (i == 0)
      r += Format(u"  '%s'", Trim(ALignes[i]));
    else
      r += Format(u"\r\n+ '%s'", Trim(ALignes[i]));
  }
  return r + u";";
}

// ---------------------------------------------------------------------------
// The editor

class TKVHTMLMemoDebug::TEdition : public QTextEdit {
 public:
  explicit TEdition(TKVHTMLMemoDebug* AEditeur) : QTextEdit(AEditeur), FEditeur(AEditeur) {}

 protected:
  void keyPressEvent(QKeyEvent* E) override {
    // A consumed key skips ApresTouche too, so it neither refreshes the suggestions nor restarts
    // the timer.
    if (FEditeur->AvantTouche(E)) return;
    QTextEdit::keyPressEvent(E);
    FEditeur->ApresTouche(E);
  }
  void focusOutEvent(QFocusEvent* E) override {
    FEditeur->FListe->AnnulerMode();
    QTextEdit::focusOutEvent(E);
  }

 private:
  TKVHTMLMemoDebug* FEditeur;
};

TSuggestListBoxHTMLMemoDebug::TSuggestListBoxHTMLMemoDebug(TKVHTMLMemoDebug* AEditeur)
    : TSuggestListBox(AEditeur), FEditeur(AEditeur) {}

void TSuggestListBoxHTMLMemoDebug::ValiderSuggestion() {
  // Validating with no item chosen only closes the list and leaves the text untouched.
  if (GetItemIndex() < 0) {
    MasquerFenetreControle();
    return;
  }
  FEditeur->ApplySuggestion(Item(GetItemIndex()));
}

TKVHTMLMemoDebug::TKVHTMLMemoDebug(TComponent* AOwner)
    : TWinControl(AOwner), FEdit(new TEdition(this)), FListe(nullptr), FMinuterie(new QTimer(this)) {
  FListe = Creer<TSuggestListBoxHTMLMemoDebug>(this);
  // Pasted text arrives without its formatting, so the only character formats in the document are
  // those of the colouring.
  FEdit->setAcceptRichText(false);
  FEdit->setLineWrapMode(QTextEdit::NoWrap);
  FEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont LPolice(QStringLiteral("Courier New"));
  LPolice.setPointSize(9);
  LPolice.setStyleHint(QFont::Monospace);
  FEdit->setFont(LPolice);
  FMinuterie->setSingleShot(true);
  FMinuterie->setInterval(CDelaiColoration);
  QObject::connect(FMinuterie, &QTimer::timeout, FEdit, [this] {
    const QTextCursor c = FEdit->textCursor();
    ColourLine(c.blockNumber());
    // Text typed at the end of a line inherits the format of the character before it; resetting
    // the current format keeps it from continuing a tag's colour.
    if (c.atBlockEnd()) FEdit->setCurrentCharFormat(QTextCharFormat());
  });
}

HRESULT TKVHTMLMemoDebug::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IHTMLMemoDebug::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IHTMLMemoDebug*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

bool TKVHTMLMemoDebug::ChercherInterface(const TGUID& AIID, void** AObjet) {
  // Only this identifier is answered here; all others, IInterface included, go to the base
  // control.
  if (AIID == IHTMLMemoDebug::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TWinControl::ChercherInterface(AIID, AObjet);
}

void TKVHTMLMemoDebug::Resize() {
  TWinControl::Resize();
  FEdit->setGeometry(0, 0, GetWidth(), GetHeight());
}

QTextEdit* TKVHTMLMemoDebug::EditQt() const { return FEdit; }

String TKVHTMLMemoDebug::GetTexte() const { return QStringVersChaine(FEdit->toPlainText()); }

void TKVHTMLMemoDebug::SetTexte(StringView ATexte) { FEdit->setPlainText(ChaineVersQString(ATexte)); }

std::vector<String> TKVHTMLMemoDebug::Lignes() const {
  std::vector<String> r;
  for (QTextBlock b = FEdit->document()->begin(); b.isValid(); b = b.next()) r.push_back(QStringVersChaine(b.text()));
  return r;
}

void TKVHTMLMemoDebug::FormatHtml() { SetTexte(FormaterSourceHtml(GetTexte())); }

void TKVHTMLMemoDebug::Reformat(bool AColorer) {
  // Formatting replaces the whole document, which loses the caret and the colours. The caret
  // returns to the same character offset, which may be another place in the text once the
  // indentation has changed.
  const int LPosition = FEdit->textCursor().position();
  FormatHtml();
  if (AColorer) ColourAll();
  QTextCursor c = FEdit->textCursor();
  // characterCount includes the final paragraph mark, so the last caret position is one less: a
  // document holding ab counts 3 and allows positions 0 to 2.
  c.setPosition(std::min(LPosition, FEdit->document()->characterCount() - 1));
  FEdit->setTextCursor(c);
}

void TKVHTMLMemoDebug::ColourAll() {
  QTextCursor c(FEdit->document());
  c.select(QTextCursor::Document);
  c.setCharFormat(QTextCharFormat());
  for (int i = 0; i < FEdit->document()->blockCount(); ++i) ColourLine(i);
  // From now on ApresTouche starts the timer that recolours the line being typed.
  FColoration = true;
}

// Colours each stretch from AOuvrant to the next AFermant, both included, and tells whether it
// coloured one. With APlages, a stretch counts only if it lies wholly within one of those ranges,
// ends included; null accepts it anywhere in the line.
bool TKVHTMLMemoDebug::ColourPairs(int32_t ALigne, char16_t AOuvrant, char16_t AFermant, const QColor& ACouleur,
                                   const std::vector<std::pair<int32_t, int32_t>>* APlages) {
  const QTextBlock b = FEdit->document()->findBlockByNumber(ALigne);
  const String L = QStringVersChaine(b.text());
  bool r = false;
  // Skipping the indentation keeps its spaces from being taken as the start of an attribute.
  size_t p = static_cast<size_t>(EspacesEnTete(L));
  while (true) {
    const size_t o = L.find(AOuvrant, p);
    if (o == String::npos) break;
    const size_t f = L.find(AFermant, o + 1);
    if (f == String::npos) break;
    bool LDedans = APlages == nullptr;
    if (APlages != nullptr)
      for (const auto& [d, e] : *APlages)
        LDedans = LDedans || (static_cast<int32_t>(o) >= d && static_cast<int32_t>(f) <= e);
    if (LDedans) {
      QTextCursor c(b);
      c.setPosition(b.position() + static_cast<int>(o));
      c.setPosition(b.position() + static_cast<int>(f) + 1, QTextCursor::KeepAnchor);
      QTextCharFormat LFormat;
      LFormat.setForeground(ACouleur);
      LFormat.setFontWeight(QFont::Bold);
      c.mergeCharFormat(LFormat);
      r = true;
    }
    // The search resumes after the closing character, so a closing quote is not taken as the
    // opening one of the next value.
    p = f + 1;
  }
  return r;
}

void TKVHTMLMemoDebug::ColourLine(int32_t ALigne) {
  const QTextBlock b = FEdit->document()->findBlockByNumber(ALigne);
  if (!b.isValid()) return;
  const String L = QStringVersChaine(b.text());
  {
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The line is wiped first, otherwise a tag that is no longer complete would keep its old
    // colours.
    c.setCharFormat(QTextCharFormat());
  }
  const TypeCouleursSource LCouleurs = CouleursSource(FEdit);
  if (!ColourPairs(ALigne, u'<', u'>', LCouleurs.Balise, nullptr)) return;
  std::vector<std::pair<int32_t, int32_t>> LPlages;
  for (size_t i = 0; i < L.size(); ++i) {
    if (L[i] == u'<') {
      // An unclosed tag ends provisionally at the line's length and is cut when the next one
      // opens: "<a <b>" gives the ranges 0 to 2 and 3 to 5.
      if (!LPlages.empty() && LPlages.back().second == static_cast<int32_t>(L.size()))
        LPlages.back().second = static_cast<int32_t>(i) - 1;
      LPlages.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(L.size()));
    } else if (L[i] == u'>' && !LPlages.empty()) {
      LPlages.back().second = static_cast<int32_t>(i);
    }
  }
  // Later passes paint over earlier ones, so the order matters. In <a href="x"> the tag colour
  // first covers 0 to 11, the attribute 2 to 7, the value 8 to 10, then the tag colour again 0 to
  // 2. Values are looked for only when an attribute was found.
  if (ColourPairs(ALigne, u' ', u'=', LCouleurs.Attribut, &LPlages) &&
      ColourPairs(ALigne, u'"', u'"', LCouleurs.Valeur, &LPlages))
    ColourPairs(ALigne, u'<', u' ', LCouleurs.Balise, &LPlages);
  // Tag names our engine does not know.
  const std::vector<String>& LConnus = SuggestionsHtml();
  for (const auto& [d, e] : LPlages) {
    const size_t LDebut = static_cast<size_t>(d) + 1;
    size_t LFin = LDebut;
    while (LFin < L.size() && L[LFin] != u' ' && L[LFin] != u'/' && L[LFin] != u'>') ++LFin;
    // A closing tag has its slash right after the bracket, which leaves an empty name, so it is
    // not checked.
    if (LFin == LDebut) continue;
    const String LNom = EnMinuscules(StringView(L).substr(LDebut, LFin - LDebut));
    if (std::find(LConnus.begin(), LConnus.end(), LNom) != LConnus.end()) continue;
    QTextCursor c(b);
    c.setPosition(b.position() + static_cast<int>(LDebut));
    c.setPosition(b.position() + static_cast<int>(LFin), QTextCursor::KeepAnchor);
    QTextCharFormat LFormat;
    LFormat.setForeground(LCouleurs.Inconnue);
    LFormat.setFontWeight(QFont::Bold);
    LFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    LFormat.setUnderlineColor(LCouleurs.Inconnue);
    c.mergeCharFormat(LFormat);
  }
}

void TKVHTMLMemoDebug::MettreAJourSuggestions() {
  const QTextCursor c = FEdit->textCursor();
  const String L = QStringVersChaine(c.block().text());
  const int32_t x = c.positionInBlock();
  int32_t d = 0, f = 0;
  if (!GetCurrentWord(L, x, d, f)) {
    FListe->MasquerFenetreControle();
    return;
  }
  const StringView LAvant = StringView(L).substr(0, static_cast<size_t>(x));
  const size_t LOuvrant = LAvant.rfind(u'<');
  // Suggestions are offered only inside an open tag: the last "<" before the caret must have no
  // ">" after it. In "<p>di" the bracket at 2 closes the tag, so nothing is proposed.
  if (LOuvrant == StringView::npos || LAvant.find(u'>', LOuvrant) != StringView::npos) return;
  // Kept until the user validates the list, when ApplySuggestion replaces exactly this stretch.
  FDebutMot = d;
  FFinMot = f;
  const String LMot = L.substr(static_cast<size_t>(d), static_cast<size_t>(f - d));
  std::vector<String> LItems;
  for (const String& s : SuggestionsHtml())
    if (s.starts_with(LMot)) LItems.push_back(s);
  if (LItems.empty()) {
    FListe->MasquerFenetreControle();
    return;
  }
  FListe->SetItems(LItems);
  // Preselecting the first match lets Enter take it at once.
  FListe->SetItemIndex(0);
  const QFontMetrics M(FEdit->font());
  const QRect LCurseur = FEdit->cursorRect();
  const int LLargeur = 30 * M.horizontalAdvance(QLatin1Char('0')), LHauteur = 6 * M.height();
  QPoint P = FEdit->viewport()->mapToGlobal(LCurseur.bottomLeft());
  // When six text lines do not fit below the caret within the viewport, the list goes above the
  // caret's line.
  if (LCurseur.bottom() + LHauteur > FEdit->viewport()->height())
    P = FEdit->viewport()->mapToGlobal(LCurseur.topLeft()) - QPoint(0, LHauteur);
  // The list appears without being activated, so the edit keeps the focus and typing continues to
  // narrow the choice.
  FListe->AfficherFenetreControleSansActiver(TRect(P.x(), P.y(), P.x() + LLargeur, P.y() + LHauteur));
}

void TKVHTMLMemoDebug::ApplySuggestion(StringView ATexte) {
  FListe->MasquerFenetreControle();
  FEdit->setFocus();
  QTextCursor c = FEdit->textCursor();
  const QTextBlock b = c.block();
  const String L = QStringVersChaine(b.text());
  // The recorded bounds are clamped to the present line, the end first and then the start against
  // that end, so the range cannot be inverted or run past the text.
  const auto LFin = static_cast<size_t>(std::min<int32_t>(FFinMot, static_cast<int32_t>(L.size())));
  const auto LDebut = static_cast<size_t>(std::min<int32_t>(FDebutMot, static_cast<int32_t>(LFin)));
  const bool LSuivi = LFin < L.size() && StringView(u" \"/:;>").find(L[LFin]) != StringView::npos;
  const bool LApresOuvrant = LDebut > 0 && L[LDebut - 1] == u'<';
  String LInsere(ATexte);
  // A tag name with nothing suitable after it also gets its closing tag. Choosing div for "<di"
  // gives <div></div>, and the caret is put at column 4, right after the name, ready for
  // attributes.
  if (!LSuivi && LApresOuvrant) LInsere += Format(u"></%s>", ATexte);
  c.setPosition(b.position() + static_cast<int>(LDebut));
  c.setPosition(b.position() + static_cast<int>(LFin), QTextCursor::KeepAnchor);
  c.insertText(ChaineVersQString(LInsere));
  c.setPosition(b.position() + static_cast<int>(LDebut + ATexte.size()));
  FEdit->setTextCursor(c);
}

bool TKVHTMLMemoDebug::AvantTouche(QKeyEvent* E) {
  const uint16_t LTouche = ToucheVirtuelleDepuisQt(E->key());
  if (FListe->isVisible()) {
    // While the list is open, Enter and the vertical arrows drive it; Escape and the other
    // navigation keys close it without moving the caret. Remaining keys reach the edit, and
    // ApresTouche then refreshes the list.
    switch (LTouche) {
      case VK_RETURN:
      case VK_UP:
      case VK_DOWN:
        FListe->TraiterTouche(LTouche);
        return true;
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_RIGHT:
        FListe->MasquerFenetreControle();
        return true;
      default:
        return false;
    }
  }
  QTextCursor c = FEdit->textCursor();
  const String L = QStringVersChaine(c.block().text());
  const int32_t x = c.positionInBlock(), LEspaces = EspacesEnTete(L);
  // Home goes first to the end of the indentation; pressed again there, it is left to QTextEdit,
  // which goes to column 0. With four leading spaces a caret at 6 goes to 4, then to 0.
  if (LTouche == VK_HOME && E->modifiers() == Qt::NoModifier && x != 0 && LEspaces > 0 && x != LEspaces) {
    c.setPosition(c.block().position() + LEspaces);
    FEdit->setTextCursor(c);
    return true;
  }
  if (LTouche == VK_BACK && E->modifiers() == Qt::NoModifier && !c.hasSelection()) {
    int32_t i = 0;
    while (i < x && L[static_cast<size_t>(x - 1 - i)] == u' ') ++i;
    // With at most one space before the caret, the ordinary Backspace does the work.
    if (i <= 1) return false;
    // The spaces kept: one, or, with only spaces before the caret, the previous line's indentation.
    int32_t LGardes = 1;
    if (i == x) {
      const QTextBlock p = c.block().previous();
      const int32_t LPrecedent = p.isValid() ? EspacesEnTete(QStringVersChaine(p.text())) : 0;
      // Eight spaces under a line indented by four shrink to four. When the previous line is
      // indented as much or more, all of them go.
      LGardes = LPrecedent < i ? LPrecedent : 0;
    }
    c.setPosition(c.block().position() + x - i + LGardes);
    c.setPosition(c.block().position() + x, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    FEdit->setTextCursor(c);
    return true;
  }
  return false;
}

void TKVHTMLMemoDebug::ApresTouche(QKeyEvent* E) {
  const uint16_t LTouche = ToucheVirtuelleDepuisQt(E->key());
  if (LTouche == VK_RETURN) {
    QTextCursor c = FEdit->textCursor();
    const QTextBlock p = c.block().previous();
    // QTextEdit has already split the line, so the previous block is the one just left, and its
    // indentation is copied to the new line.
    const int32_t n = p.isValid() ? EspacesEnTete(QStringVersChaine(p.text())) : 0;
    if (c.positionInBlock() == 0 && n > 0) {
      c.insertText(QString(n, QLatin1Char(' ')));
      FEdit->setTextCursor(c);
    }
  } else if (!E->text().isEmpty()) {
    const QChar LCar = E->text().front();
    // These keys refresh a list that is already open but do not open one.
    const bool LSeulementSiVisible =
        LTouche == VK_BACK || LTouche == VK_ESCAPE || QStringLiteral("!\"#$%&'(").contains(LCar);
    if (!LSeulementSiVisible || FListe->isVisible()) MettreAJourSuggestions();
  }
  if (FColoration && !E->text().isEmpty()) FMinuterie->start();
}

bool TKVHTMLMemoDebug::ShowSource(StringView AHtml, TRect& ARect, TApplyProc AApply) {
  // The reference keeps the object alive until its ShowSource returns.
  TRef<IHTMLMemoDebug> LDebugger = InstanciateurMemoDebugger()->InstancierMemoDebugger();
  return LDebugger->ShowSource(AHtml, ARect, std::move(AApply));
}

// ---------------------------------------------------------------------------
// The window

TShowSourceForm::TShowSourceForm(TComponent* AOwner, bool AvecAppliquer)
    : TKVSkinForm(AOwner, 1),
      FEditeur(Creer<TKVHTMLMemoDebug>(this)),
      FBtnApply(Creer<TKVButton>(this)),
      FBtnToCodeString(Creer<TKVButton>(this)) {
  SetCaption(u"Source HTML");
  auto* LBarre = Creer<TKVSkinPanel>(this);
  LBarre->SetParent(this);
  LBarre->SetAlign(alBottom);
  LBarre->SetHeight(30);
  FEditeur->SetParent(this);
  FEditeur->SetAlign(alClient);
  FBtnApply->SetCaption(u"Apply");
  FBtnToCodeString->SetCaption(u"Code");
  for (TKVButton* B : {FBtnApply, FBtnToCodeString}) {
    B->SetParent(LBarre);
    B->SetAlign(alRight);
    B->SetAlignWithMargins(true);
    B->SetWidth(90);
  }
  // Without a callback there is nothing to apply to, so the button stays hidden.
  FBtnApply->SetVisible(AvecAppliquer);
  FBtnApply->OnClick = [this](TComponent*) {
    // The callback receives the text before mrOk closes the window and makes ShowSource return
    // true.
    if (OnAppliquer) OnAppliquer(FEditeur->GetTexte());
    SetModalResult(mrOk);
  };
  FBtnToCodeString->OnClick = [this](TComponent*) { FEditeur->SetTexte(TexteEnConstante(FEditeur->Lignes())); };
}

void TShowSourceForm::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  // The text given by ShowSource is indented and coloured here, and the colouring of typed lines
  // is switched on with it.
  FEditeur->Reformat(true);
  FEditeur->EditQt()->setFocus();
}

void TShowSourceForm::keyPressEvent(QKeyEvent* E) {
  // An open suggestion list consumes Escape in AvantTouche, so the first press closes the list and
  // only the next one cancels the window.
  if (E->key() == Qt::Key_Escape) {
    SetModalResult(mrCancel);
    E->accept();
    return;
  }
  TKVSkinForm::keyPressEvent(E);
}
