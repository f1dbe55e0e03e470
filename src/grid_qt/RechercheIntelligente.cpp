/*
 * An edit box searches its elements while the user types and shows the matches in a pop-up list. A
 * change of text queues one search, which ranks the elements, fills the pop-up's lines and shows
 * or hides it. Keys and the mouse move the highlight through DemanderSurlignage, which reports
 * back to the box, and closing with validation turns the highlighted line into the selection. Both
 * classes share the lines, the highlighted index and the flag saying whether the Qt list matches
 * the lines. Code that replaces the lines must reset the other two, or an old index would point
 * into new lines.
 */
#include "RechercheIntelligente.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "base/Exceptions.h"
#include "controls/ListBox.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The reset button's glyph.
constexpr char16_t CGlypheReinitialiser[] = u"\uE98A";

// The style's scroll bar thickness, or 17 pixels when the application has no style to ask.
int32_t LargeurBarreVerticale() {
  return QApplication::style() != nullptr ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drop-down

// Hands the list's and its viewport's mouse events to the drop-down.
class TKVListBoxForm::TFiltre : public QObject {
 public:
  // The form is the QObject parent, so Qt deletes the filter along with it.
  explicit TFiltre(TKVListBoxForm* AListe) : QObject(AListe), FListe(AListe) {}
  bool eventFilter(QObject* ACible, QEvent* E) override { return FListe->EvenementListe(ACible, E); }

 private:
  TKVListBoxForm* FListe;
};

TKVListBoxForm::TKVListBoxForm(TKVSmartSearch* ABox) : TKVSkinPanel(ABox), FBox(ABox) {
  // A pop-up of its own over the others, shown without taking the activation from the box.
  QWidget::setParent(ABox, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  SetVisible(false);
  FListe = Creer<TKVListBox>(this);
  FListe->SetParent(this);
  FListe->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  // The list refuses the focus so that the keys keep going to the box, whose KeyDown drives the
  // highlight.
  FListe->ListeQt()->setFocusPolicy(Qt::NoFocus);
  FListe->ListeQt()->setFrameShape(QFrame::NoFrame);
  FListe->ListeQt()->setSelectionMode(QAbstractItemView::SingleSelection);
  FListe->ListeQt()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FListe->OnDrawItem = [this](TComponent*, TCanvas& C, int32_t i, const TRect& R, TOwnerDrawState e) {
    FBox->DessinerElement(C, i, R, e);
  };
  FPreview = Creer<TKVSkinPanel>(this);
  FPreview->SetName(u"Preview");
  FPreview->SetParent(this);
  FPreview->SetVisible(false);
  FFiltre = new TFiltre(this);
  // An item view receives its mouse events on the viewport, so the filter sits there, and the
  // positions it sees are already in the coordinates indexAt expects.
  FListe->ListeQt()->viewport()->installEventFilter(FFiltre);
}

TKVListBoxForm::~TKVListBoxForm() {
  // The child widgets outlive this body. Without the removal, an event arriving during their
  // destruction would go through the filter to a form whose members are gone.
  if (FListe != nullptr && FListe->ListeQt() != nullptr) FListe->ListeQt()->viewport()->removeEventFilter(FFiltre);
}

// Keeps a border of 1 pixel and puts the visible preview on the right. For 300 x 200 with a
// preview of 100, the list gets 198 x 198 at (1, 1) and the preview starts at x = 199. The max
// calls keep a tiny form from giving negative sizes.
void TKVListBoxForm::Resize() {
  TKVSkinPanel::Resize();
  const int32_t LPreview = FPreview->GetVisible() ? FPreview->GetWidth() : 0;
  FListe->SetBounds(1, 1, std::max(0, GetWidth() - 2 - LPreview), std::max(0, GetHeight() - 2));
  if (LPreview > 0) FPreview->SetBounds(GetWidth() - 1 - LPreview, 1, LPreview, std::max(0, GetHeight() - 2));
}

// Empties the lines and resets the highlight and the flag with them. FResultats is left alone, so
// a caller that wants it empty clears it itself.
void TKVListBoxForm::ViderLignes() {
  FLignes.clear();
  FSurligne = -1;
  FListeAJour = false;
  if (isVisible()) SynchroniserListe();
}

// The Qt list follows the lines only while it shows: a search bar's box may hold every row of a list.
void TKVListBoxForm::SynchroniserListe() {
  // The texts are copied only when the lines have changed; the highlight is applied on each call,
  // so moving it stays cheap on a long list.
  if (!FListeAJour) {
    std::vector<String> LTextes;
    LTextes.reserve(FLignes.size());
    for (const TLigne& l : FLignes) LTextes.push_back(l.Texte);
    FListe->SetItems(LTextes);
    FListeAJour = true;
  }
  FListe->SetItemIndex(FSurligne);
  if (FSurligne >= 0) FListe->ListeQt()->scrollToItem(FListe->ListeQt()->item(FSurligne));
}

// Stores the new highlight, shows it, then tells the box. A line that is already highlighted is
// not reported again.
void TKVListBoxForm::DemanderSurlignage(int32_t ALigne, bool AClavier) {
  if (ALigne == FSurligne && ALigne != -2) return;
  // Anything outside the lines is stored as -1, but the box receives the requested value, which
  // lets it tell -1 (no highlight) from -2 (the lines are about to be emptied).
  FSurligne = ALigne >= 0 && ALigne < static_cast<int32_t>(FLignes.size()) ? ALigne : -1;
  if (isVisible()) SynchroniserListe();
  FBox->SurlignageSignale(ALigne, AClavier);
}

bool TKVListBoxForm::EvenementListe(QObject*, QEvent* E) {
  switch (E->type()) {
    case QEvent::MouseButtonPress: {
      // While this is set VerifierFocus returns at once, so a focus check that runs during the
      // click's handlers cannot close the list under them.
      FEnClic = true;
      auto* M = static_cast<QMouseEvent*>(E);
      const QModelIndex i = FListe->ListeQt()->indexAt(M->position().toPoint());
      if (M->button() == Qt::LeftButton && i.isValid()) FBox->ClicLigne(i.row());
      FEnClic = false;
      // The press is consumed for each button, so the Qt list does not change its current row by
      // itself beside FSurligne.
      return true;
    }
    case QEvent::MouseMove: {
      if (!FSurvolSurligne) return false;
      const QModelIndex i = FListe->ListeQt()->indexAt(static_cast<QMouseEvent*>(E)->position().toPoint());
      // False marks the mouse as the source: with FAutoComplete, hovering then moves the highlight
      // without selecting the element.
      if (i.isValid()) DemanderSurlignage(i.row(), false);
      return false;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Box

TKVSmartSearch::TKVSmartSearch(TComponent* AOwner) : TKVEdit(AOwner) {
  FListe = Creer<TKVListBoxForm>(this);
  MettreAJourBouton();
  // The pop-up stays on top of other windows, so it is closed, without validation, as soon as the
  // application stops being active. Passing the box as context ends the connection with the box.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) FermerListe(false);
  });
}

TKVSmartSearch::~TKVSmartSearch() { FDestruction = true; }

HRESULT TKVSmartSearch::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IAccesSmartSearch::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IAccesSmartSearch*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  // An unknown identifier gets a null pointer as well as the error code, so the caller is not left
  // with an old value.
  return E_NOINTERFACE;
}

bool TKVSmartSearch::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TKVEdit::ChercherInterface(AIID, AObjet);
}

// Both ends of an update only invalidate the elements. Neither starts a search: that takes
// RelancerRecherche or a change of text.
void TKVSmartSearch::DebutMiseAJourElements() { FListe->FElements.Invalider(); }
void TKVSmartSearch::EffacerElements() { FListe->FElements.Effacer(); }
void TKVSmartSearch::FinMiseAJourElements() { FListe->FElements.Invalider(); }
void TKVSmartSearch::AjouterElementRecherche(StringView AText, TObjetRecherche AObject) {
  FListe->FElements.Ajouter(AText, AObject);
}
void TKVSmartSearch::RelancerRecherche() {
  PosterRecherche();
  MettreAJourBouton();
}

void TKVSmartSearch::SetShowResetButton(bool AValeur) {
  FShowResetButton = AValeur;
  MettreAJourBouton();
}

void TKVSmartSearch::SetAlwaysShowButton(bool AValeur) {
  FAlwaysShowButton = AValeur;
  MettreAJourBouton();
}

void TKVSmartSearch::MettreAJourBouton() {
  // The answer depends on the text, so code that changes the text without passing through Change
  // must call this method itself, as EcrireTexte does.
  const bool LMontrer = FShowResetButton && (FAlwaysShowButton || !GetText().empty());
  if (LMontrer && !AvecZone()) SetZoneTexte(CGlypheReinitialiser, clNone);
  if (!LMontrer && AvecZone()) SupprimerZone();
}

bool TKVSmartSearch::ListeOuverte() const { return FListe->isVisible(); }

void TKVSmartSearch::SetPrevisualiseur(TControl* AControle) {
  FPrevisualiseur = AControle;
  if (AControle != nullptr) AControle->SetParent(FListe->FPreview);
}

void TKVSmartSearch::EcrireTexte(const String& ATexte) {
  // Change returns at once while this is set, so writing a chosen line does not start a search for
  // it. It must be false again afterwards, or typing would no longer search.
  FEcritureProgramme = true;
  SansLever("TKVSmartSearch::EcrireTexte", [&] { SetText(ATexte); });
  FEcritureProgramme = false;
  MettreAJourBouton();
}

void TKVSmartSearch::Change() {
  if (FEcritureProgramme) return;
  if (!GetComponentState().Contains(csDesigning)) PosterRecherche();
  MettreAJourBouton();
  TKVEdit::Change();
}

void TKVSmartSearch::PosterRecherche() {
  // One request at a time: it searches the text the box holds when it runs.
  if (FRechercheEnAttente) return;
  FRechercheEnAttente = true;
  // Queued, the search runs after the current event. If the text becomes "a", "ab" and "abc"
  // before then, a single search for "abc" takes place.
  QMetaObject::invokeMethod(
      this, [this] { TraiterRecherche(); }, Qt::QueuedConnection);
}

void TKVSmartSearch::TraiterRecherche() {
  // Cleared before the handlers run, so a change of text they cause can queue the next search.
  FRechercheEnAttente = false;
  if (FDestruction) return;
  const String LTexte = GetText();
  // Going from blank to blank has nothing to search, except with FAutoComplete, where an empty
  // text still goes on.
  if (Trim(FDerniereRecherche).empty() && Trim(LTexte).empty() && !FAutoComplete) return;
  // The caret is put back after the search, since the handler and the SetFocus in MasquerListe may
  // move it.
  const int32_t LCurseur = GetSelStart();
  FDerniereRecherche = LTexte;
  // Raised before the search, so elements that the handler adds for this text take part in it.
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(this, LTexte);
  Rechercher(LTexte);
  SetSelStart(LCurseur);
  if (OnSearchDone) OnSearchDone(this, LTexte, FListe->FResultats);
}

void TKVSmartSearch::Rechercher(const String& AText) {
  TKVListBoxForm& L = *FListe;
  const auto LMontrerOuMasquer = [&] {
    if (!FAcceptDropDown) return;
    if (L.FLignes.empty()) {
      MasquerListe();
    } else {
      AfficherListe();
    }
  };
  // In this mode the elements become lines in their own order, with no ranking and no limit from
  // FMaxResults. FResultats stays empty, so DessinerElement finds the matched characters from the
  // text.
  if (FSearchDepth == sdCustom) {
    L.FTexteRecherche = AText;
    L.FResultats.clear();
    L.FLignes.clear();
    for (int32_t i = 0; i < L.FElements.Nombre(); ++i)
      L.FLignes.push_back({L.FElements.Texte(i), L.FElements.Objet(i)});
    L.FSurligne = -1;
    L.FListeAJour = false;
    LMontrerOuMasquer();
    return;
  }
  const String T = Trim(AText);
  if (T.empty() || static_cast<int32_t>(T.size()) < FMinSearchLength) {
    // The signal -2 goes out before the lines are emptied and clears the selection. A text that is
    // merely too short, such as 2 characters for a minimum of 3, hides the list and keeps the
    // lines.
    if (T.empty() && !L.FLignes.empty()) {
      L.DemanderSurlignage(-2, true);
      L.ViderLignes();
    }
    MasquerListe();
    return;
  }
  L.FTexteRecherche = T;
  L.FResultats = L.FElements.Classer(T, FSearchDepth, FMaxResults);
  L.FLignes.clear();
  // A negative maximum counts as 0; cast directly to size_t it would become a huge limit.
  const size_t LMax = static_cast<size_t>(std::max(0, FMaxResults));
  for (size_t i = 0; i < L.FResultats.size() && L.FLignes.size() < LMax; ++i)
    L.FLignes.push_back({L.FResultats[i].FString, L.FResultats[i].FObject, static_cast<int32_t>(i)});
  L.FSurligne = -1;
  L.FListeAJour = false;
  LMontrerOuMasquer();
}

// Setting AKey to 0 consumes the key, while a break hands it to the edit. Return, page up, page
// down and up are consumed even with the list closed.
void TKVSmartSearch::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const bool LOuverte = ListeOuverte();
  const auto n = static_cast<int32_t>(FListe->FLignes.size());
  const int32_t s = FListe->FSurligne;
  switch (AKey) {
    case VK_RETURN:
      AKey = 0;
      if (LOuverte) FermerListe(true);
      return;
    case VK_ESCAPE:
      if (!LOuverte) break;
      AKey = 0;
      SetSelStart(static_cast<int32_t>(GetText().size()));
      FermerListe(false);
      return;
    case VK_PRIOR:
      AKey = 0;
      if (LOuverte && n > 0) FListe->DemanderSurlignage(std::max(0, s - FMaxResults), true);
      return;
    case VK_NEXT:
      AKey = 0;
      if (LOuverte && n > 0) FListe->DemanderSurlignage(std::min(n - 1, std::max(0, s) + FMaxResults), true);
      return;
    case VK_UP:
      AKey = 0;
      if (!LOuverte) return;
      // Up from the first line, or with none highlighted, closes the list without validating.
      if (s <= 0) {
        FermerListe(false);
      } else {
        FListe->DemanderSurlignage(s - 1, true);
      }
      return;
    case VK_DOWN:
      if (!FAcceptDropDown) break;
      AKey = 0;
      if (LOuverte) {
        if (s + 1 < n) FListe->DemanderSurlignage(s + 1, true);
      } else if (n > 0) {
        // Reopens the lines kept from the last search, without searching again.
        AfficherListe();
      }
      return;
    default:
      break;
  }
  TKVEdit::KeyDown(AKey, AShift);
}

void TKVSmartSearch::BoutonEnfonce() {
  // No OnButtonDown: the press resets the box.
  Reinitialiser();
}

void TKVSmartSearch::Reinitialiser() {
  EcrireTexte(String());
  // The reset counts as a blank last search, so a blank text that follows is not searched unless
  // FAutoComplete is set.
  FDerniereRecherche.clear();
  if (OnSearchDone) {
    FListe->FResultats.clear();
    FListe->ViderLignes();
    MasquerListe();
    OnSearchDone(this, String(), FListe->FResultats);
  }
}

void TKVSmartSearch::DoExit() {
  TKVEdit::DoExit();
  if (OnKillFocus) OnKillFocus(this);
  // The check is queued because the widget that takes the focus is not settled while the box is
  // still losing it.
  QMetaObject::invokeMethod(
      this, [this] { VerifierFocus(); }, Qt::QueuedConnection);
}

void TKVSmartSearch::VerifierFocus() {
  if (FDestruction || Focused() || FListe->FEnClic) return;
  // A window system that activates the drop-down anyway: the activation goes back to the box.
  if (QApplication::activeWindow() == FListe) {
    if (window() != nullptr) window()->activateWindow();
    SetFocus();
    return;
  }
  const QWidget* LFocus = QApplication::focusWidget();
  if (LFocus != nullptr && FListe->isAncestorOf(LFocus)) return;
  FermerListe(false);
}

void TKVSmartSearch::FermerListe(bool AValider) {
  if (!ListeOuverte()) return;
  // Hidden before validation, so the selection's handlers run with the list already closed.
  MasquerListe();
  if (AValider) ValiderSelection();
}

void TKVSmartSearch::MasquerListe() {
  if (FListe->isVisible()) FListe->QWidget::hide();
  FListe->SetVisible(false);
  FListe->FPreview->SetVisible(false);
  if (GetShowing()) SetFocus();
  // Dropping the highlight as if by keyboard makes SurlignageSignale clear the selection, provided
  // a line was highlighted.
  if (FAutoComplete) FListe->DemanderSurlignage(-1, true);
}

void TKVSmartSearch::AfficherListe() {
  TKVListBoxForm& L = *FListe;
  L.FPreview->SetVisible(false);
  L.FListe->SetShowHint(GetShowHint());
  L.FSurvolSurligne = GetShowHint() || FPrevisualiseur != nullptr;
  // Without tracking, Qt sends moves only while a button is held, and hovering would not move the
  // highlight.
  L.FListe->ListeQt()->viewport()->setMouseTracking(L.FSurvolSurligne);
  // Placed before it is shown, so that it does not appear at its former position first.
  PlacerListe();
  L.SetVisible(true);
  L.QWidget::show();
  L.SynchroniserListe();
  // Highlights the line equal to the box's text, else the first one. With FAutoComplete none is
  // highlighted, so the typed text is not matched to a line on opening.
  int32_t LSurligne = 0;
  if (FAutoComplete) {
    LSurligne = -1;
  } else {
    const String LTexte = GetText();
    for (size_t i = 0; i < L.FLignes.size(); ++i) {
      if (L.FLignes[i].Texte == LTexte) {
        LSurligne = static_cast<int32_t>(i);
        break;
      }
    }
  }
  L.DemanderSurlignage(LSurligne, true);
}

void TKVSmartSearch::ValiderSelection() {
  if (FAutoComplete) {
    FListe->ViderLignes();
    const String t = GetText();
    if (!t.empty()) {
      // A space is added so that typing can go on with the next word: "abc" becomes "abc " with
      // the caret at 4.
      EcrireTexte(t + u" ");
      SetSelStart(static_cast<int32_t>(t.size()) + 1);
    }
    return;
  }
  SelectionnerElement();
}

void TKVSmartSearch::SelectionnerElement() {
  const int32_t s = FListe->FSurligne;
  // An index outside the lines clears the selection, and OnItemSelected is still raised, so its
  // handler must expect an empty text and object 0.
  if (s < 0 || s >= static_cast<int32_t>(FListe->FLignes.size())) {
    FTexteSelectionne.clear();
    FObjetSelectionne = 0;
  } else {
    const TKVListBoxForm::TLigne& l = FListe->FLignes[size_t(s)];
    if (!FAutoComplete) EcrireTexte(l.Texte);
    // Read back from the edit rather than taken from the line, so the stored text is what the box
    // really holds.
    FTexteSelectionne = FAutoComplete ? l.Texte : GetText();
    FObjetSelectionne = l.Objet;
  }
  SetSelStart(static_cast<int32_t>(GetText().size()));
  SetSelLength(0);
  if (OnItemSelected) OnItemSelected(this);
}

void TKVSmartSearch::SurlignageSignale(int32_t ALigne, bool AClavier) {
  if (ALigne >= 0) {
    // The highlighted line decides the preview and its height, so the pop-up is placed again at
    // each move.
    if (ListeOuverte()) PlacerListe();
    if (FAutoComplete && AClavier) SelectionnerElement();
  } else if (ALigne == -1) {
    if (FAutoComplete && AClavier) SelectionnerElement();
  } else if (ALigne == -2) {
    int32_t h = 0;
    if (OnDropDownChange) OnDropDownChange(this, String(), 0, nullptr, h);
    SelectionnerElement();
  }
}

void TKVSmartSearch::ClicLigne(int32_t ALigne) {
  if (FAutoComplete) {
    FListe->FSurligne = ALigne;
    SurlignageSignale(ALigne, false);
  } else {
    FListe->DemanderSurlignage(ALigne, false);
  }
  FermerListe(true);
}

// Sizes the pop-up from its lines and keeps it on the monitor. With 25 lines of 20 pixels, a
// maximum of 10 and a margin of 2, the height is 10 * 20 + 2 = 202.
void TKVSmartSearch::PlacerListe() {
  TKVListBoxForm& L = *FListe;
  const int32_t h = EchelleDPI(FDropDownItemHeight);
  const int32_t m = EchelleDPI(2);
  L.FListe->SetItemHeight(h);
  const TRect LBox = RectEcran();
  const auto n = static_cast<int32_t>(L.FLignes.size());
  const int32_t LVisibles = std::min(n, std::max(1, FMaxResults));
  int32_t LHaut = LVisibles * h + m;
  int32_t LLarge = LBox.Width();
  int32_t LGauche = LBox.Left - 2;
  int32_t LDessus = LBox.Bottom - 1;
  if (FAutosizeListWidth) {
    TCanvas C;
    C.Font().Assign(L.FListe->Font());
    for (const TKVListBoxForm::TLigne& l : L.FLignes) LLarge = std::max(LLarge, C.TextWidth(l.Texte) + 2 * m);
  }
  if (n > FMaxResults) LLarge += LargeurBarreVerticale();
  // The preview beside the lines while one is highlighted.
  const bool LPreview = FPrevisualiseur != nullptr && L.FSurligne >= 0;
  if (LPreview) {
    const TKVListBoxForm::TLigne& l = L.FLignes[size_t(L.FSurligne)];
    int32_t LHauteurPreview = LHaut;
    if (OnDropDownChange) OnDropDownChange(this, l.Texte, l.Objet, FPrevisualiseur, LHauteurPreview);
    LHaut = std::max(LHaut, LHauteurPreview + m);
    const int32_t LLargePreview = FPrevisualiseur->GetWidth();
    L.FPreview->SetWidth(LLargePreview);
    // The left edge moves by as much as the width grows, so the right edge stays in place when the
    // preview appears.
    LGauche -= LLargePreview;
    LLarge += LLargePreview;
  }
  L.FPreview->SetVisible(LPreview);
  // Within the box's monitor: above when there is no room below, left when no room on the right.
  const QScreen* LEcran = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (LEcran != nullptr) {
    const TRect M = QRectVersRect(LEcran->availableGeometry());
    // The height is capped by the larger room above or below. On a monitor from 0 to 1000 with the
    // box from 700 to 720, a height of 400 fits the 700 above; 719 + 400 passes 1000, so the top
    // becomes 300.
    LHaut = std::min(LHaut, std::max(LBox.Top - M.Top, M.Bottom - LBox.Bottom));
    if (LDessus + LHaut > M.Bottom) LDessus = LBox.Top - LHaut;
    if (LGauche + LLarge > M.Right) LGauche = M.Right - LLarge;
  }
  const QRect LNouveau(LGauche, LDessus, LLarge, LHaut);
  if (L.geometry() != LNouveau) L.setGeometry(LNouveau);
}

void TKVSmartSearch::DessinerElement(TCanvas& C, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat) {
  const TKVListBoxForm& L = *FListe;
  // The Qt list may still hold the rows of the former search until SynchroniserListe runs, so an
  // index past the present lines is ignored.
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(L.FLignes.size())) return;
  const TKVListBoxForm::TLigne& l = L.FLignes[size_t(AIndex)];
  const bool LSelection = AEtat.Contains(TOwnerDrawStateItem::odSelected);
  const TColor LFond = LSelection ? CouleurSelection() : CouleurFondClair();
  C.Font().SetColor(LSelection ? CouleurTexteSelection() : CouleurTexteSelonEtat(true));
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(LFond);
  C.FillRect(R);
  const int32_t m = EchelleDPI(2);
  const TGraphic* LImage = nullptr;
  TypeInfoChar LGlyphe;
  bool LDefaut = true;
  if (OnDropDownDrawItem) {
    const_cast<TKVSmartSearch*>(this)->OnDropDownDrawItem(this, C, AIndex, l.Texte, l.Objet, R, AEtat, LImage, LGlyphe,
                                                          LDefaut);
  }
  // The handler may draw the line itself; only the background has been painted by then.
  if (!LDefaut) return;
  int32_t x = R.Left + m;
  const int32_t LCarre = R.Height();
  if (LImage != nullptr) {
    DessinerGraphicDansRect(C, TRect(x, R.Top, x + LCarre, R.Bottom), LImage, taCenter, taVerticalCenter);
    x += LCarre + m;
  } else if (LGlyphe.Initialized()) {
    DessinerInfoCharAvecOptions(C, TRect(x, R.Top, x + LCarre, R.Bottom), LGlyphe, taCenter, taVerticalCenter, clNone);
    x += LCarre + m;
  }
  const int32_t y = R.Top + (R.Height() - C.TextHeight(u"0")) / 2;
  if (!FHighLightWords || LSelection) {
    C.Brush().SetStyle(bsClear);
    C.TextOut(x, y, l.Texte);
    return;
  }
  std::vector<std::pair<int32_t, int32_t>> LPlages;
  if (l.Resultat >= 0 && l.Resultat < static_cast<int32_t>(L.FResultats.size())) {
    LPlages = PlagesMasque(L.FResultats[size_t(l.Resultat)].FWordMask);
  } else {
    LPlages = PlagesOccurrences(l.Texte, L.FTexteRecherche);
  }
  // Each character's cell in the highlight colour when matched, then the whole text over it.
  const int32_t LHauteur = C.TextHeight(u"0");
  // Each cell from the widths of the prefixes, so that kerning keeps the cells under their characters.
  int32_t cx = x;
  for (int32_t i = 0; i < static_cast<int32_t>(l.Texte.size()); ++i) {
    // With x = 10 and prefixes 7 and 13 wide, the first cell runs from 10 to 17 and the second is
    // 10 + 13 - 17 = 6 wide.
    const int32_t w = x + C.TextWidth(StringView(l.Texte).substr(0, size_t(i) + 1)) - cx;
    const bool LDedans =
        std::any_of(LPlages.begin(), LPlages.end(), [i](const auto& p) { return i >= p.first && i < p.second; });
    C.Brush().SetColor(LDedans ? CCouleurSurlignageRecherche : LFond);
    C.FillRect(TRect(cx, y, cx + w, y + LHauteur));
    cx += w;
  }
  // A clear brush lets the coloured cells show through behind the text.
  C.Brush().SetStyle(bsClear);
  C.TextOut(x, y, l.Texte);
}
