// The inspector of the structure spy: the property panel of its window (the
// names and log below the tree, the editors on the right), refreshed for the
// selected control and applying each edit at once to every selected control.
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "FicheEspionStructureF11.h"
#include "SourceUnite.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/DialogueCouleur.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/PanelTitre.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "grid_qt/SkinListe.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

// Indexed by the numeric value of TAlign: CBAlign is filled from it in this order,
// RafraichirInfosControle selects the item numbered like the control's alignment and the OnChange
// handler casts the item index back to TAlign. An entry moved or inserted here without the same
// change in the enumeration would apply another alignment than the one shown.
constexpr std::array<StringView, 7> CNomsAlign{u"alNone",  u"alTop",    u"alBottom", u"alLeft",
                                               u"alRight", u"alClient", u"alCustom"};
// In the order of TWCtrlFrameRect::TDrawingType, since the item index is cast to that type: index
// 1 is dtMargins, index 5, the last, is dtNone, which hides the overlay.
constexpr std::array<StringView, 6> CLibellesSurimpression{
    u"Ctrl + (Fils directs avec leur TabOrder)",     u"Ctrl + Margins/Padding",
    u"Zone cliente et non cliente du Ctrl",          u"Voir tous les ctrl identiques de la fiche/frame/scrollbox",
    u"Voir tous les ctrl identiques de la treeview", u"Sans surimpression"};

// The number typed in an edit, read as a decimal and truncated toward zero: "12.7" gives 12 and
// "12px" gives 12, as std::stod stops at the first character it cannot use. Empty text, or text
// that does not start with a number, makes it throw and counts as 0, so a box being retyped never
// interrupts the edit.
int32_t Entier(TKVEdit* e) {
  const std::string t = ChaineVersUtf8(e->GetText());
  try {
    return static_cast<int32_t>(std::stod(t));
  } catch (const std::exception&) {
    return 0;
  }
}

void Ecrire(TKVEdit* e, int32_t v) { e->SetText(Format(u"%d", v)); }

String NomOuPasDeNomI(const TComponent* c) { return c->GetName().empty() ? String(u"[PAS DE NOM]") : c->GetName(); }

TKVEdit* Edit(TWinControl* p, int32_t x, int32_t y, int32_t w, StringView n) {
  auto* e = Creer<TKVEdit>(p);
  e->SetName(n);
  e->SetParent(p);
  e->SetBounds(x, y, w, 22);
  return e;
}

TKVCheckBox* CaseI(TWinControl* p, int32_t x, int32_t y, int32_t w, StringView n, StringView t) {
  auto* c = Creer<TKVCheckBox>(p);
  c->SetName(n);
  c->SetParent(p);
  c->SetBounds(x, y, w, 20);
  c->SetCaption(t);
  return c;
}

// The label sits 3 pixels below the y it is given, so a caller can pass the same y for a label and
// the 22-pixel edit beside it and have their texts roughly level.
TKVLabel* Libelle(TWinControl* p, int32_t x, int32_t y, int32_t w, StringView t) {
  auto* l = Creer<TKVLabel>(p);
  l->SetParent(p);
  l->SetBounds(x, y + 3, w, 18);
  l->SetCaption(t);
  return l;
}

TKVButton* Bouton(TWinControl* p, int32_t x, int32_t y, int32_t w, StringView n, StringView t) {
  auto* b = Creer<TKVButton>(p);
  b->SetName(n);
  b->SetParent(p);
  // Automatic sizing is turned off before the bounds and caption are set, so that the button keeps
  // the width given here whatever its caption.
  b->SetAutoSize(false);
  b->SetBounds(x, y, w, 24);
  b->SetCaption(t);
  return b;
}

}  // namespace

// Creates the components and gives them their positions and first values, without connecting any
// handler; BrancherInspecteur does that and dereferences these fields, so it can only run
// afterwards.
void TFicheEspionStructureF11::CreerInspecteur() {
  // Below the tree: the names, the text editor, the log and the status line.
  TWinControl* b = PanelBottom;
  const std::array<StringView, 5> LLibelles{u"Name", u"Unit ", u"Class Unit ", u"Owner", u"Class "};
  // Addresses of the fields themselves, so that the loop can store each new edit in its member.
  // The three arrays run in parallel: one index gives the label, the field and the component name.
  std::array<TKVEdit**, 5> LEdits{&EdName, &EdUnit, &EdClassUnit, &EdOwner, &EdClassName};
  const std::array<StringView, 5> LNoms{u"EdName", u"EdUnit", u"EdClassUnit", u"EdOwner", u"EdClassName"};
  for (size_t i = 0; i < LEdits.size(); ++i) {
    // Rows 26 pixels apart: 4, 30, 56, 82 and 108. The two OPEN buttons below are placed at 30 and
    // 56 to stand beside EdUnit and EdClassUnit, so a row added or moved here means moving them
    // too.
    const int32_t y = 4 + static_cast<int32_t>(i) * 26;
    Libelle(b, 6, y, 90, LLibelles[i]);
    *LEdits[i] = Edit(b, 100, y, 480, LNoms[i]);
    (*LEdits[i])->SetReadOnly(true);
  }
  BtnOpenUnit = Bouton(b, 586, 30, 150, u"BtnOpenUnit", u"OPEN UNIT");
  BtnOpenClassUnit = Bouton(b, 586, 56, 150, u"BtnOpenClassUnit", u"OPEN CLASS UNIT");
  EdCaption = Edit(b, 100, 136, 380, u"EdCaption");
  CBChangeString = Creer<TKVComboBox>(b);
  CBChangeString->SetName(u"CBChangeString");
  CBChangeString->SetParent(b);
  CBChangeString->SetBounds(6, 136, 90, 22);
  // The positions matter: BtnApplyStringClick and RafraichirInfosControle both switch on the
  // index, 0 for the caption, 1 for the hint and 2 for the name.
  CBChangeString->SetItems({u"Caption", u"Hint", u"Name"});
  CBChangeString->SetItemIndex(0);
  BtnApplyString = Bouton(b, 486, 135, 150, u"BtnApplyString", u"▶ Appliquer Texte");
  LblInfos = Creer<TKVLabel>(b);
  LblInfos->SetName(u"LblInfos");
  LblInfos->SetParent(b);
  LblInfos->SetAlign(alBottom);
  LblInfos->SetHeight(18);
  HVLog = Creer<TKVHTMLViewer>(b);
  HVLog->SetName(u"HVLog");
  HVLog->SetParent(b);
  HVLog->SetBounds(6, 164, 780, 112);
  // Anchored on all four sides, the log takes up the space when the bottom panel is resized.
  HVLog->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // A fixed-width font, to suit the labels that AjouterPropriete pads to 13 characters.
  HVLog->Font().SetName(u"Courier New");
  HVLog->PoliceModifiee();

  // On the right: the editors.
  TWinControl* r = PanelRight;
  Libelle(r, 6, 2, 200, u" Options");
  CBEnabled = CaseI(r, 6, 22, 100, u"CBEnabled", u"Enabled");
  CBVisible = CaseI(r, 110, 22, 100, u"CBVisible", u"Visible");
  CBShowHint = CaseI(r, 214, 22, 100, u"CBShowHint", u"ShowHint");
  Libelle(r, 6, 46, 60, u"Font size");
  EdFontSize = Edit(r, 80, 46, 50, u"EdFontSize");
  Libelle(r, 6, 72, 60, u"Color");
  EdColor = Edit(r, 80, 72, 230, u"EdColor");
  Libelle(r, 6, 98, 60, u"Font");
  EdFtClr = Edit(r, 80, 98, 230, u"EdFtClr");
  // The colour boxes only display a colour's name; changing it goes through a double click, which
  // opens the colour dialog.
  EdColor->SetReadOnly(true);
  EdFtClr->SetReadOnly(true);
  Libelle(r, 6, 126, 200, u" Box Model");
  CBAlign = Creer<TKVComboBox>(r);
  CBAlign->SetName(u"CBAlign");
  CBAlign->SetParent(r);
  CBAlign->SetBounds(6, 146, 120, 22);
  for (StringView n : CNomsAlign) CBAlign->AddItem(n);
  const std::array<StringView, 4> LBornes{u"Left", u"Top", u"Width", u"Height"};
  std::array<TKVEdit**, 4> LEditsBornes{&EdLeft, &EdTop, &EdWidth, &EdHeight};
  for (size_t i = 0; i < 4; ++i) {
    // Four columns 78 pixels apart, at x = 6, 84, 162 and 240, with 70-pixel edits leaving a gap
    // of 8. The margin and padding rows use the same columns.
    Libelle(r, 6 + static_cast<int32_t>(i) * 78, 172, 60, LBornes[i]);
    *LEditsBornes[i] = Edit(r, 6 + static_cast<int32_t>(i) * 78, 190, 70, Format(u"Ed%s", LBornes[i]));
  }
  CBAlignWithMargins = CaseI(r, 6, 218, 200, u"CBAlignWithMargins", u"AlignWithMargins");
  std::array<TKVEdit**, 4> LMarges{&EdMgLeft, &EdMgTop, &EdMgRight, &EdMgBottom};
  std::array<TKVEdit**, 4> LPadding{&EdPdLeft, &EdPdTop, &EdPdRight, &EdPdBottom};
  const std::array<StringView, 4> LCotes{u"Left", u"Top", u"Right", u"Bottom"};
  for (size_t i = 0; i < 4; ++i) {
    *LMarges[i] = Edit(r, 6 + static_cast<int32_t>(i) * 78, 240, 70, Format(u"EdMg%s", LCotes[i]));
    *LPadding[i] = Edit(r, 6 + static_cast<int32_t>(i) * 78, 286, 70, Format(u"EdPd%s", LCotes[i]));
  }
  Libelle(r, 6, 264, 100, u"Padding");
  Libelle(r, 6, 314, 320, u" Informations affichées en surimpression pour le ctrl sélectionné");
  CBCtrlInfos = Creer<TKVComboBox>(r);
  CBCtrlInfos->SetName(u"CBCtrlInfos");
  CBCtrlInfos->SetParent(r);
  CBCtrlInfos->SetBounds(6, 334, 316, 22);
  for (StringView n : CLibellesSurimpression) CBCtrlInfos->AddItem(n);
  // Starts from the kept settings, so the overlay type chosen in the previous session is selected
  // again.
  CBCtrlInfos->SetItemIndex(static_cast<int32_t>(FParametres.DrawingType));
  Libelle(r, 6, 362, 200, u"StyleElements");
  CBseBorder = CaseI(r, 6, 382, 100, u"CBseBorder", u"seBorder");
  CBseClient = CaseI(r, 110, 382, 100, u"CBseClient", u"seClient");
  CBseFont = CaseI(r, 214, 382, 100, u"CBseFont", u"seFont");
  CBAutosize = CaseI(r, 6, 410, 150, u"CBAutosize", u"Autosize");
  CBDoubleBuffered = CaseI(r, 160, 410, 150, u"CBDoubleBuffered", u"DoubleBuffered");
  CBHScroll = CaseI(r, 6, 434, 150, u"CBHScroll", u"HScroll");
  CBVScroll = CaseI(r, 160, 434, 150, u"CBVScroll", u"VScroll");
}

// The common path of most editors: applies the action to each selected control, then reads the
// result back into the panel, so that a value the control adjusted or refused shows as it really
// is. While RafraichirInfosControle fills the editors, FRemplissage is set and the call does
// nothing; without that test, showing a control's values would write them back to the whole
// selection.
void TFicheEspionStructureF11::PourChaqueSelectionne(const std::function<void(TControl*)>& AAction) {
  if (FRemplissage) return;
  for (TControl* c : GetControlesSelectionnes()) AAction(c);
  RafraichirInfosControle();
}

void TFicheEspionStructureF11::BrancherInspecteur() {
  CBEnabled->OnClick = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) { c->SetEnabled(CBEnabled->GetChecked()); });
    TVControls->Invalidate();
  };
  CBVisible->OnClick = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) { c->SetVisible(CBVisible->GetChecked()); });
    TVControls->Invalidate();
  };
  CBShowHint->OnClick = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) { c->SetShowHint(CBShowHint->GetChecked()); });
  };
  EdFontSize->OnChange = [this](TComponent*) { EdFontSizeChange(); };
  CBAlign->OnChange = [this](TComponent*) {
    // With no item selected the index is negative and must not be cast to TAlign.
    if (CBAlign->GetItemIndex() < 0) return;
    PourChaqueSelectionne([this](TControl* c) { c->SetAlign(static_cast<TAlign>(CBAlign->GetItemIndex())); });
  };
  // The twelve number boxes share one handler. The edit is captured by value, so each closure
  // remembers its own box and EdBoundsChanged can give the focus back to it.
  for (TKVEdit* e : {EdLeft, EdTop, EdWidth, EdHeight, EdMgLeft, EdMgTop, EdMgRight, EdMgBottom, EdPdLeft, EdPdTop,
                     EdPdRight, EdPdBottom})
    e->OnChange = [this, e](TComponent*) { EdBoundsChanged(e); };
  CBAlignWithMargins->OnClick = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) { c->SetAlignWithMargins(CBAlignWithMargins->GetChecked()); });
  };
  CBDoubleBuffered->OnClick = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) {
      // The selection may mix window controls and others; those without this property are passed
      // over.
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->SetDoubleBuffered(CBDoubleBuffered->GetChecked());
    });
  };
  CBAutosize->OnClick = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) {
      // Tested again for each control, because the box is enabled according to the one control
      // shown in the panel, while the others selected may have no automatic sizing.
      if (AutoSizePossible(c)) EcrireAutoSize(c, CBAutosize->GetChecked());
    });
  };
  // Shared by both boxes: a click on either one writes the state of both bars to every selected
  // scrolling control.
  const auto LDefilement = [this](TComponent*) {
    PourChaqueSelectionne([this](TControl* c) {
      if (auto* s = dynamic_cast<TScrollingWinControl*>(c)) {
        const int32_t e = TScrollingWinControl::EpaisseurBarre();
        // A shown bar gets a range one bar thickness larger than the client area, so that there is
        // something to scroll: a client width of 300 with a bar of 17 gives 317. An unchecked box
        // sets the range to 0.
        s->HorzScrollBar().SetRange(CBHScroll->GetChecked() ? s->GetClientWidth() + e : 0);
        s->HorzScrollBar().SetVisible(CBHScroll->GetChecked());
        s->VertScrollBar().SetRange(CBVScroll->GetChecked() ? s->GetClientHeight() + e : 0);
        s->VertScrollBar().SetVisible(CBVScroll->GetChecked());
      }
    });
  };
  CBHScroll->OnClick = LDefilement;
  CBVScroll->OnClick = LDefilement;
  for (TKVCheckBox* k : {CBseBorder, CBseClient, CBseFont})
    k->OnClick = [this](TComponent*) {
      if (FRemplissage) return;
      QPointer<TFicheEspionStructureF11> LMoi(this);
      // Put off until control is back in the event loop, because applying the style elements
      // recreates windows and runs the event loop itself, which should not happen inside the click
      // of a check box. The boxes are thus read when the message is handled, not at the click. If
      // the window is destroyed first, the call is dropped.
      QTimer::singleShot(0, this, [LMoi] {
        if (LMoi) LMoi->TraiterMessagePrive(CMessageStyleElements);
      });
    };
  CBCtrlInfos->OnChange = [this](TComponent*) {
    if (FRemplissage || CBCtrlInfos->GetItemIndex() < 0) return;
    // Written straight into the settings given to the constructor by reference, so the choice
    // outlives this window; the refresh then redraws or hides the overlay.
    FParametres.DrawingType = static_cast<TWCtrlFrameRect::TDrawingType>(CBCtrlInfos->GetItemIndex());
    RafraichirInfosControle();
  };
  // Needs no FRemplissage test, since the refresh reads this combo box but does not write it. Text
  // typed in EdCaption and not yet applied is replaced by the control's own.
  CBChangeString->OnChange = [this](TComponent*) { RafraichirInfosControle(); };
  BtnApplyString->OnClick = [this](TComponent*) { BtnApplyStringClick(); };
  EdColor->OnDblClick = [this](TComponent*) { BtnColorClick(); };
  EdFtClr->OnDblClick = [this](TComponent*) { PFtClrDblClick(); };
  BtnOpenUnit->OnClick = [this](TComponent*) { BtnOpenUnitClick(); };
  BtnOpenClassUnit->OnClick = [this](TComponent*) { BtnOpenClassUnitClick(); };
}

void TFicheEspionStructureF11::EdFontSizeChange() {
  PourChaqueSelectionne([this](TControl* c) {
    c->Font().SetSize(Entier(EdFontSize));
    // Changing the Font object is followed by this call everywhere in the inspector, to tell the
    // control that its font changed.
    c->PoliceModifiee();
  });
}

// Works on the single control returned by GetControleSelectionne, not on the whole selection as
// the other editors do. With no item chosen in CBChangeString nothing is written and the panel is
// only refreshed.
void TFicheEspionStructureF11::BtnApplyStringClick() {
  TControl* c = GetControleSelectionne();
  if (c == nullptr) return;
  switch (CBChangeString->GetItemIndex()) {
    case 0:
      EcrireCaption(c, EdCaption->GetText());
      break;
    case 1:
      c->SetHint(EdCaption->GetText());
      break;
    case 2:
      c->SetName(EdCaption->GetText());
      break;
    default:
      break;
  }
  RafraichirInfosControle();
}

// The colour dialog on the selected control's colour (or font colour); every selected control
// takes the colour chosen.
void TFicheEspionStructureF11::ChoisirCouleur(bool APolice) {
  TControl* c = GetControleSelectionne();
  if (c == nullptr) return;
  // Made at the first use and kept, so later calls reuse the same dialog.
  if (!KVColorDialog) KVColorDialog = std::make_unique<TKVColorDialog>();
  // The dialog opens on the colour of the one control shown, even when several are selected;
  // cancelling it leaves them all untouched.
  KVColorDialog->SetColor(APolice ? c->Font().GetColor() : c->GetColor());
  if (!KVColorDialog->Execute()) return;
  const TColor LChoix = KVColorDialog->GetColor();
  PourChaqueSelectionne([APolice, LChoix](TControl* x) {
    if (APolice) {
      x->Font().SetColor(LChoix);
      x->PoliceModifiee();
      return;
    }
    // A transparent label does not paint its background, so the new colour would not be seen.
    if (auto* l = dynamic_cast<TCustomLabel*>(x)) l->SetTransparent(false);
    if (auto* w = dynamic_cast<TWinControl*>(x)) {
      // With seClient present the style paints the client area in its own colour, as in the VCL;
      // it is taken out so that the control's Color applies. The other style elements are kept.
      TStyleElements e = w->GetStyleElements();
      e.Exclude(seClient);
      w->SetStyleElements(e);
    }
    x->SetColor(LChoix);
  });
}

void TFicheEspionStructureF11::BtnColorClick() { ChoisirCouleur(false); }

void TFicheEspionStructureF11::PFtClrDblClick() { ChoisirCouleur(true); }

namespace {

// The source file of the unit named in the edit, opened; the resolver's message when not found.
void OuvrirSourceUnite(const TKVEdit* AEdit) {
  // Serves both outcomes: the path of the source file when the search succeeds, the message to
  // display when it fails.
  String LChemin;
  if (TrouverSourceUnite(AEdit->GetText(), LChemin))
    QDesktopServices::openUrl(QUrl::fromLocalFile(ChaineVersQString(LChemin)));
  else
    AfficherInformation(LChemin);
}

}  // namespace

void TFicheEspionStructureF11::BtnOpenUnitClick() { OuvrirSourceUnite(EdUnit); }

void TFicheEspionStructureF11::BtnOpenClassUnitClick() { OuvrirSourceUnite(EdClassUnit); }

// Gives the three style boxes' state to every selected window control, recreates their windows,
// lets the application settle, then restores the selection. The controls and the box states are
// taken first, because the events processed later may change both the selection and the panel.
void TFicheEspionStructureF11::AppliquerStyleElements() {
  std::vector<TControl*> LControles = GetControlesSelectionnes();
  TStyleElements s;
  if (CBseFont->GetChecked()) s.Include(seFont);
  if (CBseClient->GetChecked()) s.Include(seClient);
  if (CBseBorder->GetChecked()) s.Include(seBorder);
  for (TControl* c : LControles)
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      // The elements are set before the window is recreated, so that the new window is built with
      // them.
      w->SetStyleElements(s);
      w->RecreateWnd();
    }
  QElapsedTimer t;
  t.start();
  // Runs the event loop for about a quarter of a second, so that repaints and deferred work caused
  // by the recreation are done before the nodes are looked up. The one-millisecond sleep keeps the
  // wait from using a whole processor core.
  while (t.elapsed() < 250) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  std::vector<uint32_t> LNoeuds;
  // Nodes are found again from their controls rather than remembered by number, as the tree may
  // have been rebuilt meanwhile. 0 means that the control has no node, and it is left out of the
  // new selection.
  for (TControl* c : LControles)
    if (uint32_t n = TVControls->ChercherNoeudParData(c); n != 0) LNoeuds.push_back(n);
  TVControls->SelectionnerNoeuds(LNoeuds);
}

// Writes all twelve boxes to every selected control, not just the one edited. With the shown
// control at 10, 20, typing a width of 200 also moves the other selected controls to 10, 20 and
// gives them its height, margins and padding.
void TFicheEspionStructureF11::EdBoundsChanged(TKVEdit* AEdit) {
  if (FRemplissage) return;
  for (TControl* c : GetControlesSelectionnes()) {
    c->SetMargins(TMargins{Entier(EdMgLeft), Entier(EdMgTop), Entier(EdMgRight), Entier(EdMgBottom)});
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->SetPadding(TMargins{Entier(EdPdLeft), Entier(EdPdTop), Entier(EdPdRight), Entier(EdPdBottom)});
    c->SetBounds(Entier(EdLeft), Entier(EdTop), Entier(EdWidth), Entier(EdHeight));
    c->Repaint();
  }
  RafraichirInfosControle();
  // The refresh may show the overlay and raise the spy, so the focus is handed back to the box
  // being typed in. A null edit skips this.
  if (AEdit != nullptr) DonnerFocusSiPossible(AEdit);
}

void TFicheEspionStructureF11::AjouterJournal(StringView ATexte, bool AAvertissement) {
  FJournal.push_back(TLigneJournal{String(ATexte), AAvertissement});
}

// The label is right-aligned on 13 characters so that the colons line up: "Tag" gets ten spaces
// before it, "ScalingFlags" one.
void TFicheEspionStructureF11::AjouterPropriete(StringView ALibelle, StringView AValeur) {
  AjouterJournal(Format(u"%13s : %s", ALibelle, AValeur));
}

// Reloads the whole panel from the selected control: overlay, names, enabled states, values, then
// the log rebuilt from nothing. Without a selection only the overlay is hidden, and the editors
// keep their last contents.
void TFicheEspionStructureF11::RafraichirInfosControle() {
  TControl* c = GetControleSelectionne();
  if (c == nullptr) {
    if (FSurimpression != nullptr) FSurimpression->hide();
    return;
  }
  // Set before any editor is written, because their change handlers test it to tell filling from
  // typing.
  FRemplissage = true;
  // Clears the flag when the method is left by any path, an exception included; a flag left set
  // would make the editors ignore the user. The object must keep its name, as a temporary would
  // run the reset at once.
  const auto LFin = SurSortie([this] { FRemplissage = false; });
  // 1. In view, the overlay.
  RendreVisibleDansDefilement(c);
  if (FSurimpression != nullptr) {
    if (FParametres.DrawingType == TWCtrlFrameRect::dtNone) {
      FSurimpression->hide();
    } else {
      FSurimpression->AfficherPourControle(c, FParametres.DrawingType);
      // Showing the overlay can put it above the spy, so the spy is brought back to the front.
      raise();
    }
  }
  // 2. Names.
  TControl* LFiche = c;
  // Climbs from the control itself to the nearest form or scrolling control, whose class gives the
  // unit shown in EdUnit. When there is none, or its unit is unknown, the unit of the control's
  // own class is shown instead.
  while (LFiche != nullptr && dynamic_cast<TKVCustomForm*>(LFiche) == nullptr &&
         dynamic_cast<TScrollingWinControl*>(LFiche) == nullptr)
    LFiche = LFiche->GetParent();
  const String LUniteClasse = UniteDeClasse(c->ClassName());
  const String LUniteFiche = LFiche != nullptr ? UniteDeClasse(LFiche->ClassName()) : String();
  EdUnit->SetText(LUniteFiche.empty() ? LUniteClasse : LUniteFiche);
  EdClassUnit->SetText(LUniteClasse);
  EdFontSize->SetText(Format(u"%d", c->Font().GetSize()));
  EdName->SetText(NomOuPasDeNomI(c));
  String LChemin = CheminClasses(c, u"TControl");
  EdClassName->SetText(LChemin);
  EdOwner->SetText(c->GetOwner() != nullptr
                       ? Format(u"%s :%s", NomOuPasDeNomI(c->GetOwner()), c->GetOwner()->ClassName())
                       : String(u"nil"));
  // 3. The editors' states.
  FJournal.clear();
  auto* w = dynamic_cast<TWinControl*>(c);
  const TAlign a = c->GetAlign();
  // Only the bounds the alignment leaves free can be edited: alTop and alBottom impose left and
  // width, alLeft and alRight impose top and height, alClient all four. With alTop, for example,
  // Top and Height stay open. alNone and alCustom block nothing.
  EdLeft->SetEnabled(a != alTop && a != alBottom && a != alClient);
  EdWidth->SetEnabled(a != alTop && a != alBottom && a != alClient);
  EdTop->SetEnabled(a != alLeft && a != alRight && a != alClient);
  EdHeight->SetEnabled(a != alLeft && a != alRight && a != alClient);
  CBDoubleBuffered->SetEnabled(w != nullptr);
  for (TKVEdit* e : {EdPdLeft, EdPdTop, EdPdRight, EdPdBottom}) e->SetEnabled(w != nullptr);
  CBAlignWithMargins->SetEnabled(a != alNone);
  // Margins count only when the control is aligned with them, so their boxes follow that flag.
  for (TKVEdit* e : {EdMgLeft, EdMgTop, EdMgRight, EdMgBottom}) e->SetEnabled(c->GetAlignWithMargins());
  if (auto* s = dynamic_cast<TScrollingWinControl*>(c)) {
    CBHScroll->SetEnabled(true);
    CBVScroll->SetEnabled(true);
    CBHScroll->SetCheckedSansClick(s->HorzScrollBar().GetVisible());
    CBVScroll->SetCheckedSansClick(s->VertScrollBar().GetVisible());
  } else {
    CBHScroll->SetEnabled(false);
    CBVScroll->SetEnabled(false);
    CBHScroll->SetCheckedSansClick(false);
    CBVScroll->SetCheckedSansClick(false);
  }
  CBAutosize->SetEnabled(AutoSizePossible(c));
  CBAutosize->SetCheckedSansClick(AutoSizePossible(c) && LireAutoSize(c));
  // Buttons and HTML check boxes are window controls too, but sizing themselves to their content
  // is normal for them, so they raise no warning.
  if (w != nullptr && dynamic_cast<TKVButton*>(c) == nullptr && dynamic_cast<TKVCaseHtml*>(c) == nullptr &&
      LireAutoSize(c))
    AjouterJournal(u"Autosize non recommandé sur un TWinControl", true);
  // 4. Values.
  Ecrire(EdLeft, c->GetLeft());
  Ecrire(EdTop, c->GetTop());
  Ecrire(EdWidth, c->GetWidth());
  Ecrire(EdHeight, c->GetHeight());
  const TMargins& m = c->GetMargins();
  Ecrire(EdMgLeft, m.Left);
  Ecrire(EdMgTop, m.Top);
  Ecrire(EdMgRight, m.Right);
  Ecrire(EdMgBottom, m.Bottom);
  // A control that is not a window control has no padding: its boxes show 0 and were disabled
  // above.
  const TMargins p = w != nullptr ? w->GetPadding() : TMargins{0, 0, 0, 0};
  Ecrire(EdPdLeft, p.Left);
  Ecrire(EdPdTop, p.Top);
  Ecrire(EdPdRight, p.Right);
  Ecrire(EdPdBottom, p.Bottom);
  CBEnabled->SetCheckedSansClick(c->GetEnabled());
  CBVisible->SetCheckedSansClick(c->GetVisible());
  CBShowHint->SetCheckedSansClick(c->GetShowHint());
  CBDoubleBuffered->SetCheckedSansClick(w != nullptr && w->GetDoubleBuffered());
  // Other controls show all three boxes checked, though AppliquerStyleElements skips them.
  const TStyleElements se = w != nullptr ? w->GetStyleElements() : TStyleElements{seFont, seClient, seBorder};
  CBseFont->SetCheckedSansClick(se.Contains(seFont));
  CBseClient->SetCheckedSansClick(se.Contains(seClient));
  CBseBorder->SetCheckedSansClick(se.Contains(seBorder));
  CBAlign->SetItemIndex(static_cast<int32_t>(a));
  CBAlignWithMargins->SetCheckedSansClick(c->GetAlignWithMargins());
  EdColor->SetText(NomCouleurJeuxCouleurs(c->GetColor()));
  EdFtClr->SetText(NomCouleurJeuxCouleurs(c->Font().GetColor()));
  // LVide goes to the edit apart from its text, so an empty property leaves the text truly empty
  // and Apply cannot write the "not defined" wording into the control.
  String LTexte, LVide;
  switch (CBChangeString->GetItemIndex()) {
    case 1:
      LTexte = c->GetHint();
      LVide = u"<pas de hint défini>";
      break;
    case 2:
      LTexte = c->GetName();
      LVide = u"[PAS DE NOM]";
      break;
    default:
      LTexte = LireCaption(c);
      LVide = u"<pas de caption défini>";
      break;
  }
  EdCaption->SetText(LTexte);
  EdCaption->SetTexteVide(LVide);
  // 5. The log.
  AjouterPropriete(u"ParentFont", c->GetParentFont() ? u"True" : u"False");
  AjouterPropriete(u"Font", Format(u"%s (%d) %dpx, %s", c->Font().GetName(), c->Font().GetSize(), c->Font().GetHeight(),
                                   NomCouleurJeuxCouleurs(c->Font().GetColor())));
  if (!c->GetHint().empty()) {
    AjouterPropriete(u"Hint", c->GetHint());
    // A hint that will not be displayed is probably an oversight, hence a warning beside the plain
    // property line.
    if (!c->GetShowHint()) AjouterJournal(u"Hint sans ShowHint :" + c->GetHint(), true);
  }
  // Reports a control whose parent is a title panel but which that panel does not count among its
  // contents.
  if (auto* t = dynamic_cast<TKVCustomPanelTitre*>(c->GetParent()); t != nullptr && !t->ContientControle(c))
    AjouterJournal(u"Il faut placer ce ctrl avec DelegateCtrlPos", true);
  // Anchors are examined only when no alignment places the control. alNone with left and top is
  // logged as an ordinary property; alNone with any other set, such as left, top and right, gives
  // a warning, and alCustom does so whatever its anchors.
  if (a == alNone || a == alCustom) {
    const String LAncres = TexteAncres(c);
    if (a == alCustom || c->GetAnchors() != TAnchors{akLeft, akTop})
      AjouterJournal(Format(u"Anchors incompatible DPI ! [%s]", LAncres), true);
    else
      AjouterPropriete(u"Anchors", LAncres);
  } else {
    AjouterPropriete(u"Anchors", u"Align");
  }
  AjouterPropriete(u"ScalingFlags", u"aucun");
  AjouterPropriete(u"CurrentPPI", Format(u"%d", c->GetCurrentPPI()));
  // Read as a Qt property; a control that has none gives an invalid value, logged as 0.
  AjouterPropriete(u"Tag", Format(u"%d", c->property("Tag").toInt()));
  if (c->GetColor() == c->Font().GetColor()) AjouterJournal(u"Couleur Font = Arrière-plan !!!", true);
  if (w != nullptr) {
    AjouterPropriete(u"TabOrder", Format(u"%d", OrdreTabulation(c)));
    // The number logged is the address of the control object in decimal, which tells one control
    // from another within the session.
    AjouterPropriete(u"Handle", w->HandleAllocated()
                                    ? Format(u"%d", static_cast<int64_t>(reinterpret_cast<uintptr_t>(w)))
                                    : String(u"NOT ALLOCATED"));
    if (EtatFenetreIncoherent(c)) AjouterJournal(u"Desynchronisation Vcl Enabled/Visible !", true);
    if (ContientSeulementUnAlClient(c)) AjouterJournal(u"Contrôle seul AlClient", true);
  }
  // 6. Shown.
  std::vector<TLigneJournal> LHtml = FJournal;
  // Only the copy is escaped, so a hint containing "<b>" appears literally in the viewer while
  // FJournal, returned by Journal(), keeps the plain text.
  for (TLigneJournal& l : LHtml) l.Texte = TexteVersHtml(l.Texte);
  HVLog->SetHTMLString(JournalEnHtml(LHtml));
}
