// The HTML viewer's mouse: selection by dragging, hover of links and form
// items, the nodes' scripts turned into events, cursors and hints, links through
// the link opener, buttons, check boxes and radios, and the inline editors laid
// over text inputs, selects and text areas. The developer context menu.
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTemporaryFile>
#include <algorithm>

#include "VisionneuseHtml.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "base/TexteHtml.h"
#include "controls/EditeurSourceHtml.h"
#include "controls/HtmlDebug.h"
#include "controls/OuvreurLiens.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "system/ProcessusExterne.h"

// The borderless edit over a text input: Enter and Escape end the editing.
class TLigneEditionVisionneuse : public QLineEdit {
 public:
  // AFin is what ends the editing; OuvrirEditeur passes a call to EndInlineEdit. The field starts
  // hidden and is shown by PlacerEditeur once it has its text and its place.
  TLigneEditionVisionneuse(QWidget* AParent, std::function<void()> AFin) : QLineEdit(AParent), FFin(std::move(AFin)) {
    setFrame(false);
    hide();
  }

 protected:
  // The closing keys are accepted and not handed to QLineEdit, so neither the edit nor the viewer
  // above it handles them a second time. FFin only hides this widget, which is why E can still be
  // used after the call.
  void keyPressEvent(QKeyEvent* E) override {
    if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter || E->key() == Qt::Key_Escape) {
      FFin();
      E->accept();
      return;
    }
    QLineEdit::keyPressEvent(E);
  }

 private:
  std::function<void()> FFin;
};

// The list over a select.
class TListeEditionVisionneuse : public QListWidget {
 public:
  explicit TListeEditionVisionneuse(QWidget* AParent) : QListWidget(AParent) { hide(); }
};

// The memo over a text area: Escape ends the editing.
class TMemoEditionVisionneuse : public QPlainTextEdit {
 public:
  // Enter is not a closing key here, since it has to insert a line. The scroll bar is always on,
  // so the wrapping width does not change while the text grows.
  TMemoEditionVisionneuse(QWidget* AParent, std::function<void()> AFin)
      : QPlainTextEdit(AParent), FFin(std::move(AFin)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    hide();
  }
  // OuvrirEditeur replaces this with the item's own limit at each opening; 1024 holds only until
  // then.
  int32_t MaxLength = 1024;

 protected:
  // The limit is tested before the key reaches the base class. With MaxLength 10, a letter typed
  // after 9 characters goes in and the next one is dropped. Arrow keys carry no text and pass, as
  // do Backspace and Delete, so a full memo can still be moved through and shortened.
  void keyPressEvent(QKeyEvent* E) override {
    if (E->key() == Qt::Key_Escape) {
      FFin();
      E->accept();
      return;
    }
    // The item's maximum length holds for typed text.
    if (!E->text().isEmpty() && !isReadOnly() && toPlainText().size() >= MaxLength && E->key() != Qt::Key_Backspace &&
        E->key() != Qt::Key_Delete)
      return;
    QPlainTextEdit::keyPressEvent(E);
  }

 private:
  std::function<void()> FFin;
};

namespace {

// Null is accepted, so callers can pass the result of CommeEnLigne() without testing it first.
bool EstElementFormulaire(const THtmlInLine* e) {
  return e != nullptr && (e->FInLineType == hiInput || e->FInLineType == hiSelect || e->FInLineType == hiTextArea);
}

// The node itself or its closest ancestor whose script text (of the member) is not empty.
THtmlContent* NoeudScript(THtmlContent* ANoeud, StringView (THtmlContent::*AScript)() const) {
  // The search starts at the node itself and climbs, so a script on a container also serves what
  // is nested in it. The node is returned rather than its text, because callers compare nodes to
  // know whether the pointer has changed scripts.
  for (THtmlContent* n = ANoeud; n != nullptr; n = n->GetParent())
    if (!(n->*AScript)().empty()) return n;
  return nullptr;
}

// The system's double-click distance.
int32_t DistanceDoubleClic() { return std::max(1, QGuiApplication::styleHints()->mouseDoubleClickDistance()); }

// (0, 0) stands for "no selection in progress".
bool SansAncre(TPoint A) { return A.X == 0 && A.Y == 0; }

// The tolerance is a square with its edges included: with a distance of 5, (10,10) and (15,15) are
// close, (10,10) and (16,10) are not.
bool Proche(TPoint A, TPoint B) {
  const int32_t d = DistanceDoubleClic();
  return std::abs(A.X - B.X) <= d && std::abs(A.Y - B.Y) <= d;
}

// The editors' font: the item's name and style, else the viewer's; the item's size, else the
// viewer's, times the zoom (truncated).
TFont PoliceElement(THtmlInLine* AElement, const TFont& APoliceVisionneuse, float AZoom) {
  TFont F;
  F.Assign(APoliceVisionneuse);
  if (!AElement->FftName.empty()) F.SetName(AElement->FftName);
  if (!AElement->FftStyles.IsEmpty()) F.SetStyle(AElement->FftStyles);
  // An item size of zero or less means none was given.
  const int32_t LTaille = AElement->FftSize > 0 ? AElement->FftSize : APoliceVisionneuse.GetSize();
  // Size 9 at zoom 1.5 gives 13.5, hence 13. Size 8 at zoom 0.1 would give 0 and is raised to 1,
  // so the font keeps a positive size.
  F.SetSize(std::max(1, static_cast<int32_t>(static_cast<float>(LTaille) * AZoom)));
  return F;
}

}  // namespace

// The three editors are created at their first opening and then reused, so each of these getters
// returns null until its kind of item has been edited once.
QWidget* TKVCustomHTMLViewer::EditeurTexte() const { return FEdition; }
QWidget* TKVCustomHTMLViewer::EditeurListe() const { return FListe; }
QWidget* TKVCustomHTMLViewer::EditeurMemo() const { return FMemo; }

// FEditeurOuvert alone does not prove that an edit is running: the widget must also be visible and
// hold the focus itself.
bool TKVCustomHTMLViewer::EditeurALeFocus() const {
  return FEditeurOuvert != nullptr && FEditeurOuvert->isVisible() && FEditeurOuvert->hasFocus();
}

void TKVCustomHTMLViewer::Contenus(TPoint APoint, TListeBlocsHtml& ABlocs, TListeEnLignesHtml& AEnLignes) {
  FDocument->GetContentsAt(APoint, ABlocs, AEnLignes);
}

// ---------------------------------------------------------------------------
// Hover helpers

void TKVCustomHTMLViewer::RedessinerNoeud(THtmlContent*) {
  // The buffer holds the visible part only: it is drawn again whole.
  FZone->Perimer();
}

// The field is emptied before the redraw, so the item is no longer known as hovered when the view
// is refreshed. Over must be reset with it, as the two go together.
void TKVCustomHTMLViewer::DesurvolerElement() {
  if (FElementSurvole == nullptr) return;
  FElementSurvole->Over = false;
  THtmlInLine* LElement = std::exchange(FElementSurvole, nullptr);
  RedessinerNoeud(LElement);
  RefreshView();
}

void TKVCustomHTMLViewer::OublierLien() {
  if (FLienSurvole == nullptr) return;
  FLienSurvole = nullptr;
  RefreshView();
}

void TKVCustomHTMLViewer::EffacerEffet() {
  if (FEffet.IsEmpty()) return;
  FEffet = {};
  RefreshView();
}

// The former effect is dropped even when the new node has no script. The handler then fills
// FEffet, and timer 5 is started only if it left something to show.
void TKVCustomHTMLViewer::EvenementSurvol(THtmlContent* ANoeud, TShiftState AShift) {
  FEffet = {};
  if (!NodeOnMouseOver || ANoeud == nullptr || ANoeud->GetOnMouseOver().empty()) return;
  NodeOnMouseOver(this, AShift, ANoeud->GetOnMouseOver(), ANoeud, FEffet);
  if (!FEffet.IsEmpty()) {
    FZone->update();
    DemarrerMinuterie(5);
  }
}

// A handled exit starts timer 5. A caller that wants the timer stopped must therefore stop it
// after this call, as SurvolAuDela does.
void TKVCustomHTMLViewer::EvenementSortie(THtmlContent* ANoeud, TShiftState AShift) {
  if (!NodeOnMouseOut || ANoeud == nullptr || ANoeud->GetOnMouseOut().empty()) return;
  NodeOnMouseOut(this, AShift, ANoeud->GetOnMouseOut(), ANoeud);
  DemarrerMinuterie(5);
}

void TKVCustomHTMLViewer::DefinirCurseur(TCursor AProposition, TPoint APoint) {
  TCursor LCurseur = AProposition;
  // A negative X means that there is no point in the document, as when the pointer leaves the
  // zone; the handler is then not asked and the proposal stands.
  if (NodeOnCustomCursor && APoint.X >= 0) {
    TListeBlocsHtml LBlocs;
    TListeEnLignesHtml LEnLignes;
    Contenus(APoint, LBlocs, LEnLignes);
    LCurseur = NodeOnCustomCursor(this, AProposition, LBlocs, LEnLignes);
  }
  // FCurseurZone remembers the cursor last applied, so the repeated moves over one node do not set
  // it again each time.
  if (LCurseur == FCurseurZone) return;
  FCurseurZone = LCurseur;
  AppliquerCurseur(FZone, LCurseur);
}

// Reads the pointer's real position instead of relying on a mouse event, and gives up while it is
// still over the zone. Once it is outside, all the hover state goes at once: link, form item,
// script nodes and effect.
void TKVCustomHTMLViewer::SurvolAuDela() {
  const QPoint LSouris = FZone->mapFromGlobal(QCursor::pos());
  if (FZone->rect().contains(LSouris)) return;
  ArreterMinuterie(5);
  FLienSurvole = nullptr;
  if (FElementSurvole != nullptr) {
    FElementSurvole->Over = false;
    RedessinerNoeud(std::exchange(FElementSurvole, nullptr));
  }
  FNoeudSurvol = nullptr;
  FDernierNoeud = nullptr;
  // FNoeudSortie is emptied before the event, so the exit is told once even if the handler comes
  // back into the viewer.
  if (THtmlContent* LSortie = std::exchange(FNoeudSortie, nullptr)) EvenementSortie(LSortie, {});
  // Stopped a second time because EvenementSortie may just have started it again.
  ArreterMinuterie(5);
  FEffet = {};
  FZone->update();
}

// Only the cursor and the link are reset here. The form item and the script nodes keep their state
// until SurvolAuDela finds the pointer outside.
void TKVCustomHTMLViewer::SourisSortieZone() {
  DefinirCurseur(crDefault, TPoint{-1, -1});
  FLienSurvole = nullptr;
  FZone->update();
}

String TKVCustomHTMLViewer::BulleAuPoint(int32_t X, int32_t Y) {
  const TPoint P = VersDocument(X, Y);
  std::vector<THtmlContent*> LNoeuds;
  // The flat list is walked from its end, so the nodes listed last are asked first and the first
  // title found wins. For nodes A, B, C under the point with titles on A and B, the hint is B's.
  const auto& LListe = FDocument->FlatChildNodes();
  for (auto it = LListe.rbegin(); it != LListe.rend(); ++it)
    if ((*it)->GetZoneRect().Contains(P)) LNoeuds.push_back(*it);
  String LBulle;
  for (THtmlContent* n : LNoeuds) {
    const String LTitre = n->GetTitle();
    if (!LTitre.empty()) {
      // A title is the document's text: plain, never our HTML.
      LBulle = TexteSansMarqueurHtml(LTitre);
      break;
    }
  }
  // The handler runs even when no title was found, and receives all the nodes under the point, in
  // the order in which they were searched.
  if (OnHint) OnHint(this, LNoeuds, LBulle);
  return LBulle;
}

// ---------------------------------------------------------------------------
// Mouse down, move, up

void TKVCustomHTMLViewer::SourisEnfoncee(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  const TPoint P = VersDocument(X, Y);
  // An open editor is committed before the press touches anything: it clears the hovered item and
  // may lay the document out again.
  EndInlineEdit();
  setFocus(Qt::MouseFocusReason);
  FBoutonEnfonce = nullptr;
  if (AButton == mbLeft) {
    if (!SansAncre(FAncre)) FZone->update();
    FAncre = P;
    // The same point is kept twice for two uses. FAncre starts the selection and is cleared by a
    // move without the left button; FPointAppui stays until the next press and tells
    // SourisRelachee whether this was a click.
    FPointAppui = P;
    FSelection.clear();
    FElementSurvole = nullptr;
    THtmlInLine* LBouton = nullptr;
    if (FDocument->HitTestInline(P.X, P.Y, TypeHtmlsInLine{hiInput}, LBouton) && !LBouton->GetDisabled() &&
        (LBouton->InputType() == iaSubmit || LBouton->InputType() == iaButton || LBouton->InputType() == iaFlat)) {
      // The pressed button is remembered, so the release can raise it again wherever the pointer
      // is by then.
      FBoutonEnfonce = LBouton;
      LBouton->SetDown(true);
      RedessinerNoeud(LBouton);
      RefreshView();
    }
  }
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
  if (OnHitTestMouseDown) {
    TListeBlocsHtml LBlocs;
    TListeEnLignesHtml LEnLignes;
    Contenus(P, LBlocs, LEnLignes);
    OnHitTestMouseDown(this, AShift, LBlocs, LEnLignes);
  }
}

// The last step of a move. The branches of SourisDeplacee that return early call it first, so the
// listeners hear of the move whichever branch handled it.
void TKVCustomHTMLViewer::EvenementsFinauxDeplacement(TShiftState AShift, TPoint APoint, int32_t X, int32_t Y) {
  if (OnHitTestMove) {
    TListeBlocsHtml LBlocs;
    TListeEnLignesHtml LEnLignes;
    Contenus(APoint, LBlocs, LEnLignes);
    OnHitTestMove(this, AShift, LBlocs, LEnLignes);
  }
  if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
}

// Three cases follow each other: a drag with the left button extends the selection, a move over a
// node updates hover, cursor and script events, and a move over nothing undoes them.
void TKVCustomHTMLViewer::SourisDeplacee(TShiftState AShift, int32_t X, int32_t Y) {
  // While an editor is shown FElementSurvole designates the edited item, and hover handling would
  // replace it.
  if (FEditeurOuvert != nullptr && FEditeurOuvert->isVisible()) return;
  const TPoint P = VersDocument(X, Y);
  FDernierPoint = P;
  if (AShift.Contains(TShiftStateItem::ssLeft)) {
    THtmlInLine* LTexte = nullptr;
    TRect LMorceau;
    if (FDocument->HitTestInline(P.X, P.Y, TypeHtmlsInLine{hiText}, LTexte))
      for (const TRect& r : LTexte->FRects)
        if (r.Contains(P)) LMorceau = r;
    // Within one piece of text the selection is not built again. An empty rectangle means no text
    // under the pointer and is excluded from this shortcut, so moves over blank space go on to
    // BuildSelection.
    if (LMorceau.Width() > 0 && LMorceau == FDernierMorceau) {
      EvenementsFinauxDeplacement(AShift, P, X, Y);
      return;
    }
    FDernierMorceau = LMorceau;
    if (FSelectText && !SansAncre(FAncre) && !(P.X == FAncre.X && P.Y == FAncre.Y)) {
      TListTxtInfo LNouvelle = BuildSelection(FAncre, P);
      // The view is redrawn only if the selection really differs from the one shown.
      if (LNouvelle != FSelection) {
        FSelection = std::move(LNouvelle);
        RefreshView();
      }
    }
    EvenementsFinauxDeplacement(AShift, P, X, Y);
    return;
  }
  // A move without the left button ends the drag: with the anchor back at (0, 0), a later drag
  // selects nothing until a new press sets it.
  FAncre = TPoint{0, 0};
  FDernierMorceau = TRect();
  THtmlContent* LNoeud = nullptr;
  if (FDocument->HitTest(P.X, P.Y, LNoeud) && LNoeud != nullptr) {
    THtmlInLine* LEnLigne = LNoeud->CommeEnLigne();
    // Still over the same form item: its state is already right, only the timer is started again.
    if (LEnLigne != nullptr && LEnLigne == FElementSurvole) {
      DemarrerMinuterie(5);
      EvenementsFinauxDeplacement(AShift, P, X, Y);
      return;
    }
    if (FElementSurvole != nullptr)
      DesurvolerElement();
    else if (FLienSurvole != nullptr && (LNoeud->GetURL().empty() || LNoeud != FLienSurvole))
      OublierLien();
    // A link is handled before form items and scripts, and the branch returns. FDernierNoeud and
    // the script nodes thus keep their former values while the pointer is over it.
    if (!LNoeud->GetURL().empty()) {
      if (FLienSurvole != LNoeud) {
        FLienSurvole = LNoeud;
        RefreshView();
      }
      DefinirCurseur(FCursorEdit, P);
      EvenementsFinauxDeplacement(AShift, P, X, Y);
      return;
    }
    const bool LTexte = LEnLigne != nullptr && LEnLigne->FInLineType == hiText;
    TCursor LProposition = crDefault;
    if (!LTexte) {
      // Only an item the user could change is highlighted. Disabled or read-only items, and every
      // item when FEditable is false, fall through to the ordinary handling with the default
      // cursor.
      if (FEditable && EstElementFormulaire(LEnLigne) && !LEnLigne->GetDisabled() && !LEnLigne->IsReadOnly()) {
        DefinirCurseur(FCursorEdit, P);
        FElementSurvole = LEnLigne;
        LEnLigne->Over = true;
        RedessinerNoeud(LEnLigne);
        RefreshView();
        DemarrerMinuterie(5);
        EvenementsFinauxDeplacement(AShift, P, X, Y);
        return;
      }
    } else if (FSelectText) {
      LProposition = crIBeam;
    }
    DefinirCurseur(LProposition, P);
    // The block-tree window open: outline the node, and select it there with "Navigation automatique".
    if (IHtmlTVDebugger* LDebugger = DebuggerOuvert(this)) {
      // Has to come before the test on FDernierNoeud, which looks at the parent of a text: the
      // debugger follows the exact node under the pointer.
      EncadrerNoeudDebugger(LNoeud);
      if (FNavigationAutomatique) LDebugger->SelectionnerContenu(LNoeud);
    }
    // A text stands for its parent, so passing from one text to another inside the same element
    // does not count as a change.
    THtmlContent* LCible = LTexte && LNoeud->GetParent() != nullptr ? LNoeud->GetParent() : LNoeud;
    if (LCible != FDernierNoeud) {
      FDernierNoeud = LCible;
      THtmlContent* LSurvol = NoeudScript(LCible, &THtmlContent::GetOnMouseOver);
      // The nodes compared are those that carry the script. Going from one paragraph to another
      // inside a single scripted block finds the same block and raises no new event.
      if (LSurvol != FNoeudSurvol) {
        FNoeudSurvol = LSurvol;
        if (!FEffet.IsEmpty())
          EffacerEffet();
        else
          EvenementSurvol(LSurvol, AShift);
      }
      THtmlContent* LSortie = NoeudScript(LCible, &THtmlContent::GetOnMouseOut);
      // The exit is told for the former node, before FNoeudSortie takes the new one. Moving
      // between children of the same scripted ancestor gives equal nodes and tells nothing.
      if (FNoeudSortie != nullptr && FNoeudSortie != LSortie) EvenementSortie(FNoeudSortie, AShift);
      FNoeudSortie = LSortie;
    }
  } else {
    if (FElementSurvole != nullptr)
      DesurvolerElement();
    else
      OublierLien();
    FDernierNoeud = nullptr;
    FNoeudSurvol = nullptr;
    EffacerEffet();
    // No node is under the pointer any more, so the pending exit is told now and forgotten in the
    // same step.
    if (THtmlContent* LSortie = std::exchange(FNoeudSortie, nullptr)) EvenementSortie(LSortie, AShift);
    DefinirCurseur(crDefault, P);
  }
  EvenementsFinauxDeplacement(AShift, P, X, Y);
}

// Ends each path of a left release. ACourt is false after a drag, and OnHitTestClick is then not
// raised.
void TKVCustomHTMLViewer::TerminerClicGauche(TShiftState AShift, TPoint APoint, bool ACourt) {
  if (ACourt && OnHitTestClick) {
    TListeBlocsHtml LBlocs;
    TListeEnLignesHtml LEnLignes;
    Contenus(APoint, LBlocs, LEnLignes);
    OnHitTestClick(this, AShift, LBlocs, LEnLignes);
  }
}

// A left release that ends on a selection, a drag, a link or a handled form item returns early, so
// OnMouseUp and OnHitTestMouseUp are raised only when none of these took it.
void TKVCustomHTMLViewer::SourisRelachee(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  const TPoint P = VersDocument(X, Y);
  // Done first and for any mouse button, so a pressed button does not stay down when one of the
  // branches below returns.
  if (THtmlInLine* LBouton = std::exchange(FBoutonEnfonce, nullptr)) {
    LBouton->SetDown(false);
    RedessinerNoeud(LBouton);
    RefreshView();
  }
  if (AButton == mbLeft) {
    const bool LClic = Proche(P, FPointAppui);
    // A hand that trembles while clicking may have selected a little text. Released near the
    // anchor, that selection is dropped, and the emptied FSelection lets the click go on below.
    if (!SansAncre(FAncre) && Proche(FAncre, P)) {
      ClearSelection();
      RefreshView();
    }
    if (!FSelection.empty() || !LClic) {
      TerminerClicGauche(AShift, P, LClic);
      return;
    }
    THtmlContent* LNoeud = nullptr;
    FDocument->HitTest(P.X, P.Y, LNoeud);
    THtmlInLine* LEnLigne = LNoeud != nullptr ? LNoeud->CommeEnLigne() : nullptr;
    if (EstElementFormulaire(LEnLigne)) {
      // A false result comes only from a check refused by OnCanCheck; the click then goes on to
      // the node's script.
      if (ClicSurElementFormulaire(LEnLigne, AShift)) {
        TerminerClicGauche(AShift, P, LClic);
        return;
      }
    } else if (LNoeud != nullptr && !LNoeud->GetURL().empty()) {
      bool LExecuter = true;
      THtmlContent* LLien = THtmlDocument::GetAHrefParent(LNoeud);
      // The handler gets the enclosing link when there is one, else the node hit. LExecuter is
      // true beforehand, so without a handler the link is opened.
      if (OnBeforeBrowse) OnBeforeBrowse(this, LLien != nullptr ? LLien : LNoeud, LExecuter);
      // Only a web or mail address written in full is opened (OuvreurLiens.h).
      if (LExecuter) OuvrirLien(LNoeud->GetURL());
      TerminerClicGauche(AShift, P, LClic);
      return;
    }
    if (NodeOnMouseClick && LNoeud != nullptr)
      if (THtmlContent* LScript = NoeudScript(LNoeud, &THtmlContent::GetOnClick))
        NodeOnMouseClick(this, AShift, LScript->GetOnClick(), LScript);
    TerminerClicGauche(AShift, P, LClic);
  }
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
  if (OnHitTestMouseUp) {
    TListeBlocsHtml LBlocs;
    TListeEnLignesHtml LEnLignes;
    Contenus(P, LBlocs, LEnLignes);
    OnHitTestMouseUp(this, AShift, LBlocs, LEnLignes);
  }
}

// True when the handling ends there.
bool TKVCustomHTMLViewer::ClicSurElementFormulaire(THtmlInLine* AElement, TShiftState) {
  // The press has already closed any open editor through EndInlineEdit; only the reference is
  // dropped here.
  FEditeurOuvert = nullptr;
  // The click is consumed, so the script of a disabled item, or of any form item in a viewer that
  // is not editable, does not run.
  if (AElement->GetDisabled() || !FEditable) return true;
  if (AElement->FInLineType == hiInput) {
    switch (AElement->InputType()) {
      case iaSubmit:
      case iaButton:
      case iaFlat:
        RefreshView();
        if (OnButtonClick) OnButtonClick(this, AElement);
        return true;
      case iaCheckbox:
      case iaToggleSwitch:
      case iaRadio: {
        bool LAccepter = true;
        // A click on a radio can only check it, while a check box or a switch is inverted.
        const bool LNouvelEtat = AElement->InputType() == iaRadio ? true : !AElement->FChecked;
        if (OnCanCheck) OnCanCheck(this, AElement, LAccepter, LNouvelEtat);
        if (!LAccepter) return false;
        // A radio group is made of the radios of the same name in the whole document. The loop
        // also unchecks the clicked one, so it must be checked after it and not before.
        if (AElement->InputType() == iaRadio)
          for (THtmlContent* n : FDocument->FlatChildNodes())
            if (THtmlInLine* e = n->CommeEnLigne(); e != nullptr && e->FInLineType == hiInput &&
                                                    e->InputType() == iaRadio && e->GetName() == AElement->GetName())
              e->SetChecked(false);
        AElement->SetChecked(LNouvelEtat);
        RedessinerNoeud(AElement);
        RefreshView();
        if (OnInlineChanged) OnInlineChanged(this, AElement);
        return true;
      }
      case iaText:
        if (AElement->IsReadOnly()) return true;
        OuvrirEditeur(AElement);
        return true;
      default:
        return true;
    }
  }
  // A read-only select has nothing to offer and stays closed. A read-only text area still opens,
  // with a read-only memo, so its text can be scrolled and copied.
  if (AElement->IsReadOnly() && AElement->FInLineType == hiSelect) return true;
  OuvrirEditeur(AElement);
  return true;
}

// ---------------------------------------------------------------------------
// Inline editors

void TKVCustomHTMLViewer::OuvrirEditeur(THtmlInLine* AElement) {
  // Each branch creates its editor at first use, loads the item's content and font, then places
  // it. The new size of the item is not known before EndInlineEdit measures it.
  const TFont LPolice = PoliceElement(AElement, Font(), GetZoom());
  TypePrepareEdit LMode = peSelectEnd;
  if (AElement->FInLineType == hiInput) {
    if (FEdition == nullptr) FEdition = new TLigneEditionVisionneuse(this, [this] { EndInlineEdit(); });
    const String LValeur = AElement->GetValue();
    FEdition->setMaxLength(std::max(0, AElement->GetMaxLength()));
    FEdition->setText(ChaineVersQString(LValeur));
    FEdition->setReadOnly(AElement->IsReadOnly());
    FEdition->setFont(LPolice.VersQFont());
    // Called once the text is loaded and before the editor is shown. LMode is applied afterwards;
    // left at peSelectEnd, the cursor goes to the end of the text.
    if (OnPrepareEdit) OnPrepareEdit(this, AElement, LValeur, LMode);
    if (LMode == peEraseAll)
      FEdition->clear();
    else if (LMode == peSelectAll)
      FEdition->selectAll();
    else
      FEdition->end(false);
    PlacerEditeur(FEdition, AElement);
  } else if (AElement->FInLineType == hiSelect) {
    if (FListe == nullptr) {
      FListe = new TListeEditionVisionneuse(this);
      // Connected only when the list is created; connecting at each opening would run
      // ChoisirDansListe several times for one click.
      QObject::connect(FListe, &QListWidget::itemClicked,
                       [this](QListWidgetItem* AItem) { ChoisirDansListe(FListe->row(AItem)); });
    }
    FListe->clear();
    FListe->setFont(LPolice.VersQFont());
    TCanvas LMesure;
    LMesure.Font().Assign(LPolice);
    // Three spaces are the least width, which also serves a select without options.
    int32_t LLargeur = LMesure.TextWidth(u"   ");
    int32_t LNombre = 0;
    for (const auto& e : AElement->ChildNodes())
      if (THtmlInLine* o = e->CommeEnLigne(); o != nullptr && o->FInLineType == hiOption) {
        const String LTexte = o->GetClearText();
        FListe->addItem(ChaineVersQString(LTexte));
        LLargeur = std::max(LLargeur, LMesure.TextWidth(LTexte));
        ++LNombre;
      }
    const int32_t LHauteurItem = AElement->FRects.empty() ? LMesure.TextHeight(u"0") : AElement->FRects[0].Height();
    // One row more than there are options: three options of height 18 give 72. PlacerEditeur reads
    // this width and height back, so the list must be sized before it is placed.
    FListe->resize(LLargeur + 4, LHauteurItem * (LNombre + 1));
    PlacerEditeur(FListe, AElement);
  } else {
    if (FMemo == nullptr) FMemo = new TMemoEditionVisionneuse(this, [this] { EndInlineEdit(); });
    const String LTexte = AElement->GetClearText();
    FMemo->setPlainText(ChaineVersQString(LTexte));
    // A maximum length of 0 also makes the memo read-only.
    FMemo->setReadOnly(AElement->IsReadOnly() || AElement->GetMaxLength() == 0);
    FMemo->MaxLength = AElement->GetMaxLength();
    FMemo->setFont(LPolice.VersQFont());
    if (OnPrepareEdit) OnPrepareEdit(this, AElement, LTexte, LMode);
    // Placed before the cursor is moved, because ensureCursorVisible scrolls according to the size
    // the memo really has.
    PlacerEditeur(FMemo, AElement);
    if (LMode == peEraseAll) {
      FMemo->clear();
    } else if (LMode == peSelectAll) {
      FMemo->selectAll();
    } else {
      FMemo->moveCursor(QTextCursor::End);
      FMemo->ensureCursorVisible();
    }
  }
  // PlacerEditeur has just set FEditeurOuvert. Timer 2 starts after the focus is given, since
  // SurveillerFocus would end an edit whose editor does not hold it.
  if (FEditeurOuvert != nullptr && FEditeurOuvert->focusPolicy() != Qt::NoFocus) {
    FEditeurOuvert->setFocus(Qt::OtherFocusReason);
    DemarrerMinuterie(2);
  }
}

// Sets together the three fields that describe a running edit: the hovered item, the open widget
// and the edited item. EndInlineEdit and ChoisirDansListe undo them together.
void TKVCustomHTMLViewer::PlacerEditeur(QWidget* AEditeur, THtmlInLine* AElement) {
  FElementSurvole = AElement;
  FEditeurOuvert = AEditeur;
  FNoeudEdite = AElement;
  if (!AElement->FRects.empty()) {
    const int32_t LPosition = GetPosition();
    TRect LBoite = AElement->FRects[0];
    if (AEditeur == FEdition && AElement->FRects.size() > 1) LBoite = AElement->FRects[1];
    // The item's rectangles are in document coordinates: a top of 500 with the view scrolled to
    // 450 puts the editor at 50.
    LBoite.Offset(0, -LPosition);
    if (AEditeur == FListe) {
      const int32_t LZoom = std::max(1, static_cast<int32_t>(GetZoom()));
      const int32_t LClient = GetClientWidth();
      // At least as wide as the item, but kept within the visible width. With a client width of
      // 400 and zoom 1, a list of 120 at left 350 would end at 470, beyond 398, so it moves to
      // 278.
      const int32_t LLargeur = std::min(std::max(FListe->width(), LBoite.Width()), LClient - 4 * LZoom);
      int32_t LGauche = LBoite.Left;
      if (LGauche + LLargeur > LClient - 2 * LZoom) LGauche = LClient - 2 * LZoom - LLargeur;
      AEditeur->setGeometry(std::max(0, LGauche), LBoite.Bottom, std::max(1, LLargeur), FListe->height());
    } else {
      AEditeur->setGeometry(RectVersQRect(LBoite));
    }
  }
  AEditeur->show();
  AEditeur->raise();
}

// A choice in the list is written here, because EndInlineEdit writes back only the edit's and the
// memo's text.
void TKVCustomHTMLViewer::ChoisirDansListe(int32_t AIndice) {
  THtmlInLine* LElement = FNoeudEdite;
  if (LElement == nullptr || FListe == nullptr || AIndice < 0) return;
  LElement->SetClearText(QStringVersChaine(FListe->item(AIndice)->text()));
  RedessinerNoeud(LElement);
  FListe->hide();
  ArreterMinuterie(2);
  // The edit is fully closed before OnInlineChanged, so a handler that calls EndInlineEdit finds
  // nothing left to commit. LElement keeps the item for the rest of the method.
  FEditeurOuvert = nullptr;
  FNoeudEdite = nullptr;
  FElementSurvole = nullptr;
  LElement->Over = false;
  if (OnInlineChanged) OnInlineChanged(this, LElement);
  RefreshView();
}

// Ends the edit when the focus has gone elsewhere. If the editor is already closed there is
// nothing to watch, and the timer stops itself.
void TKVCustomHTMLViewer::SurveillerFocus() {
  if (FEditeurOuvert == nullptr || !FEditeurOuvert->isVisible()) {
    ArreterMinuterie(2);
    return;
  }
  if (!FEditeurOuvert->hasFocus()) EndInlineEdit();
}

// Commits and closes the open editor; without one it only clears the hovered item and the edit
// fields, so it can be called at any time. A refused text is simply not written, and the editor is
// hidden all the same.
void TKVCustomHTMLViewer::EndInlineEdit() {
  if (FElementSurvole != nullptr) {
    FElementSurvole->Over = false;
    RedessinerNoeud(std::exchange(FElementSurvole, nullptr));
  }
  bool LRecharger = false;
  if (FEditeurOuvert != nullptr && FEditeurOuvert->isVisible()) {
    ArreterMinuterie(2);
    if (THtmlInLine* LElement = FNoeudEdite) {
      bool LAccepter = true;
      String LNouveau;
      const bool LEdition = FEditeurOuvert == FEdition;
      const bool LMemo = FEditeurOuvert == FMemo;
      if (LEdition) LNouveau = QStringVersChaine(FEdition->text());
      if (LMemo) LNouveau = QStringVersChaine(FMemo->toPlainText());
      const String LAncien = LEdition ? LElement->GetValue() : LElement->GetClearText();
      // OnCanEdit is asked only when a text was really changed. Without a handler LAccepter stays
      // true and the text is taken.
      if ((LEdition || LMemo) && LNouveau != LAncien && OnCanEdit) OnCanEdit(this, LElement, LAccepter, LNouveau);
      if (LAccepter) {
        // Taken before the value is written, to be compared with the rectangle after the new
        // measure.
        const TRect LAvant = LElement->GetZoneRect();
        if (LEdition) LElement->SetValue(LNouveau);
        if (LMemo) {
          // Lines of the memo end with CR LF in the item.
          String LTexte;
          for (char16_t c : LNouveau) {
            // "a\nb" is stored as "a\r\nb".
            if (c == u'\n') LTexte += u'\r';
            LTexte += c;
          }
          LElement->SetClearText(LTexte);
        }
        RedessinerNoeud(LElement);
        if (LEdition || LMemo) {
          // The item's new size: the document measured again (the whole, when it moved).
          TypeDrawErrors LErreurs;
          FDocument->Draw(&FZone->GetCanvasDessin(), TRect(0, 0, FLargeurDisposition, CHauteurMesureHtml),
                          OptionsDessin(true), LErreurs);
          // An unchanged rectangle means that the other nodes can stay where they are, and a
          // refresh is enough.
          LRecharger = LElement->GetZoneRect() != LAvant;
        }
        if (!LRecharger) RefreshView();
        if (OnInlineChanged) OnInlineChanged(this, LElement);
      }
    }
    FEditeurOuvert->hide();
  }
  FEditeurOuvert = nullptr;
  FNoeudEdite = nullptr;
  // Comes last, once the editor is hidden and its fields are empty, so the layout does not meet a
  // half-closed edit. FEnMiseEnPage prevents a layout from being started inside another.
  if (LRecharger && !FEnMiseEnPage) LayoutDocument(dmGarder);
}

void TKVCustomHTMLViewer::SetEditable(bool AValeur) {
  // A running edit is committed under the former setting before the new one applies.
  EndInlineEdit();
  FEditable = AValeur;
}

// ---------------------------------------------------------------------------
// Context menu and developer commands

void TKVCustomHTMLViewer::ConstruireMenu() {
  // Built once and then kept. PreparerMenuContextuel finds the entries by their rank, so adding or
  // moving one here means adapting the indices there.
  if (FMenu != nullptr) return;
  FMenu = new QMenu(this);
  auto LAjouter = [this](StringView ANom, bool ACoche, std::function<void()> AAction) {
    QAction* A = FMenu->addAction(ChaineVersQString(ANom));
    A->setCheckable(ACoche);
    if (AAction) {
      QObject::connect(A, &QAction::triggered, [AAction = std::move(AAction)] { AAction(); });
    } else {
      // An entry without an action is shown disabled.
      A->setEnabled(false);
    }
    return A;
  };
  LAjouter(u"Afficher les contours des blocs", true, [this] {
    FContoursBlocs = !FContoursBlocs;
    RefreshView();
  });
  LAjouter(u"Afficher les contours des inlines", true, [this] {
    FContoursEnLignes = !FContoursEnLignes;
    RefreshView();
  });
  LAjouter(u"Afficher les parents", false, [this] {
    // The node under the menu's point and its ancestors, framed with their depth.
    THtmlContent* LNoeud = nullptr;
    if (!FDocument->HitTest(FPointMenu.X, FPointMenu.Y, LNoeud)) return;
    FParents.clear();
    // The list goes from the node hit up to its outermost ancestor; the document itself is left
    // out.
    for (THtmlContent* n = LNoeud; n != nullptr && n != FDocument.get(); n = n->GetParent()) FParents.push_back(n);
    FZone->update();
  });
  // The block-tree window comes from the developer tools' factory: without one the entry is
  // disabled and no developer command offers it. The source editor comes from the memo-debugger factory.
  QAction* LDebugger =
      LAjouter(u"Voir debugger", true, [this] { BasculerDebuggerVisionneuse(this, DebuggerOuvert(this) == nullptr); });
  LAjouter(u"Voir le source", false, [this] { VoirSource(); });
  LAjouter(u"SaveToFile", false, [this] { EnregistrerDansFichier(); });
  LAjouter(u"Extraire le texte", false, [this] { ExtraireTexte(); });
  QAction* LNavigation =
      LAjouter(u"Navigation automatique", true, [this] { FNavigationAutomatique = !FNavigationAutomatique; });
  const auto LEtatDebugger = [this, LDebugger, LNavigation] {
    LDebugger->setEnabled(static_cast<bool>(InstanciateurTVDebugger()));
    LDebugger->setChecked(DebuggerOuvert(this) != nullptr);
    LNavigation->setEnabled(DebuggerOuvert(this) != nullptr);
    LNavigation->setChecked(FNavigationAutomatique);
  };
  // Run once right away, because CommandesDebug reads the enabled states without the menu ever
  // being shown; aboutToShow then brings them up to date at each opening.
  LEtatDebugger();
  QObject::connect(FMenu, &QMenu::aboutToShow, LEtatDebugger);
  LAjouter(u"Recharger", false, [this] { ReloadDocument(); });
  FMenu->addSeparator();
  LAjouter(u"Copier la sélection", false, [this] { CopierSelection(); });
}

void TKVCustomHTMLViewer::EncadrerNoeudDebugger(THtmlContent* ANoeud) {
  if (ANoeud == FNoeudDebugger) return;
  FNoeudDebugger = ANoeud;
  RefreshView();
}

void TKVCustomHTMLViewer::VoirSource() {
  // Reopened where the developer left it last time.
  static TRect GRectSource;
  // The source editor may outlive the viewer. The QPointer becomes null when the viewer is
  // destroyed, and the text sent back is then ignored.
  const QPointer<TKVCustomHTMLViewer> LMoi(this);
  InstanciateurMemoDebugger()->InstancierMemoDebugger()->ShowSource(GetHTMLString(), GRectSource,
                                                                    [LMoi](StringView ATexte) {
                                                                      if (LMoi) LMoi->SetHTMLString(ATexte);
                                                                    });
}

void TKVCustomHTMLViewer::ExtraireTexte() {
  THtmlContent* LNoeud = nullptr;
  if (!FDocument->HitTest(FPointMenu.X, FPointMenu.Y, LNoeud) || LNoeud == nullptr) return;
  TRect LRect;
  // No callback is given, so changes to the extracted text do not come back to the document; the
  // rectangle is local and the window's place is not kept.
  InstanciateurMemoDebugger()->InstancierMemoDebugger()->ShowSource(THtmlDocument::GetNodeText(LNoeud), LRect, nullptr);
}

QMenu* TKVCustomHTMLViewer::PreparerMenuContextuel(TPoint APoint) {
  ConstruireMenu();
  // Kept in document coordinates for the entries that act on the node under the menu, which run
  // later, when the pointer has moved to the menu.
  FPointMenu = VersDocument(APoint.X, APoint.Y);
  const bool LDeveloppeur = OptionsLibrairies().debug;
  const QList<QAction*> LActions = FMenu->actions();
  for (qsizetype i = 0; i < LActions.size(); ++i) {
    QAction* A = LActions[i];
    // Ranks 0 to 8 are the developer entries, from the block outlines to "Recharger". Rank 9 is
    // the separator and rank 10 the copy, which is visible when selecting is allowed and enabled
    // when something is selected.
    if (i < 9) {
      A->setVisible(LDeveloppeur);
    } else if (!A->isSeparator()) {
      A->setEnabled(!FSelection.empty());
      A->setVisible(FSelectText);
    }
  }
  // The check marks are set from the flags because the flags can also change without this menu.
  LActions[0]->setChecked(FContoursBlocs);
  LActions[1]->setChecked(FContoursEnLignes);
  if (OnBeforePopup) OnBeforePopup(this);
  return FMenu;
}

void TKVCustomHTMLViewer::contextMenuEvent(QContextMenuEvent* E) {
  // The event's position is relative to the viewer, while VersDocument is given zone coordinates
  // in the mouse methods too.
  const QPoint P = FZone->mapFrom(this, E->pos());
  QMenu* LMenu = PreparerMenuContextuel(TPoint{P.x(), P.y()});
  LMenu->popup(E->globalPos());
  E->accept();
}

// Offers the menu's enabled entries as commands, each numbered by its rank in the menu, so the
// numbers have gaps where an entry was skipped. The commands hold the menu's actions by pointer
// and can be run only while the viewer exists.
std::unique_ptr<TDbgCommandList> TKVCustomHTMLViewer::CommandesDebug() {
  ConstruireMenu();
  auto LListe = std::make_unique<TDbgCommandList>();
  const QList<QAction*> LActions = FMenu->actions();
  for (qsizetype i = 0; i < LActions.size(); ++i) {
    QAction* A = LActions[i];
    if (A->isSeparator() || !A->isEnabled()) continue;
    LListe->AddCommand(
        QStringVersChaine(A->text()), [A](const TDbgCommand&) { A->trigger(); }, static_cast<int32_t>(i));
  }
  return LListe;
}

// Returns the path of the file written, or an empty string when the debug option is off or the
// file cannot be created.
String TKVCustomHTMLViewer::EnregistrerDansFichier(bool AOuvrir) {
  if (!OptionsLibrairies().debug) return {};
  // A private file of the temporary folder (0600), named after the time.
  const QString LModele = QDir::tempPath() + QStringLiteral("/Html ") +
                          QDateTime::currentDateTime().toString(QStringLiteral("ddd dd MMM hh'h'mm ss")) +
                          QStringLiteral(" - XXXXXX.html");
  QTemporaryFile LFichier(LModele);
  // The file must remain after LFichier is destroyed, since its path is returned and another
  // program may be opening it.
  LFichier.setAutoRemove(false);
  if (!LFichier.open()) return {};
  LFichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  LFichier.write(ChaineVersQString(FDocument->GetHTMLString()).toUtf8());
  // Closed before the launch, so the whole content is on disk when the other program reads it.
  LFichier.close();
  String LChemin = QStringVersChaine(LFichier.fileName());
  if (AOuvrir) LancerShellExecute(LChemin, {}, {}, u"open", false, false, nullptr);
  return LChemin;
}
