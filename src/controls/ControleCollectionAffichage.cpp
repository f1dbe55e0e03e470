/*
 * Shows a collection of display objects as a strip of tabs, in a row or a column, and drops a menu
 * of an object's children below its tab. SetCollection and MettreAJour build FOnglets in reverse
 * collection order, and DisposerOnglets chooses the labels and places the tabs. A click asks
 * PeutActiver, activates the object, then PageActivee repaints and notifies. One timer,
 * GMinuterie, is shared by all strips: entering a tab binds it, and its ticks open or close the
 * menus, so whatever removes a tab must unbind it first.
 */
#include "ControleCollectionAffichage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "base/Utilitaires.h"
#include "controls/PopupMenu.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Graphiques.h"
#include "drawing/MinuterieControle.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

inline constexpr TChaineRessource SOubliDescription{u" Oubli de la description !"};

namespace {

// The tabs at rest: a light grey strip, a dark grey one in the dark theme.
TColor CouleurOngletsRepos() { return EstModeSombre() ? CouleursNeutres[8] : CouleursNeutres[4]; }

constexpr int32_t CLargeurMinOnglet = 40;
constexpr int32_t CMargeTexteOnglet = 6;

}  // namespace

// The hover timer all the tabs share: made when the first strip is, freed with
// the last one. Bound to the tab the mouse rests on, it counts what it has
// waited since the mouse entered it, and keeps when the last tab menu closed.
class TUTabTimer {
 public:
  TGraphicTab* Onglet() const { return FOnglet.data(); }
  // Each call starts the wait again from zero, so passing from one tab to the next does not add up
  // their hover times.
  void Lier(TGraphicTab* AOnglet) {
    if (!FMinuterie) FMinuterie = EnvironnementGraphique().CreerMinuterie([this] { Top(); });
    FOnglet = AOnglet;
    FAttendu = 0;
    FMinuterie->Demarrer(FIntervalle);
  }
  // Stops the ticks but keeps the tab bound, unlike Delier, which also forgets it.
  void Arreter() {
    if (FMinuterie) FMinuterie->Arreter();
  }
  void Delier() {
    Arreter();
    FOnglet = nullptr;
  }
  void MenuFerme() { FFermetureMenu = HorlogeGraphique(); }
  void ControleCree() { ++FControles; }
  // The last strip is gone: the timer goes with it.
  void ControleDetruit() {
    // With two strips, destroying one leaves the count at 1 and the timer alive for the other.
    if (--FControles > 0) return;
    Delier();
    FMinuterie.reset();
    FFermetureMenu = INT64_MIN / 2;
  }

 private:
  void Top();

  std::unique_ptr<TMinuterieControle> FMinuterie;
  // Becomes null by itself when the tab is destroyed, which Top tests before using it.
  QPointer<TGraphicTab> FOnglet;
  // Stands for "no menu closed yet". Half the minimum keeps the subtraction in Top from
  // overflowing, which INT64_MIN would do with any clock value from zero up.
  int64_t FFermetureMenu = INT64_MIN / 2;
  const int32_t FDelai = TKVControleCollectionAffichage::CDelaiMenu;
  const int32_t FIntervalle = TKVControleCollectionAffichage::CIntervalleMinuterie;
  // Time waited, raised by FIntervalle at each tick. Top compares it with FDelai for equality, so
  // the delay must be a multiple of the interval.
  int32_t FAttendu = 0;
  int32_t FControles = 0;
};

namespace {
TUTabTimer GMinuterie;

// Compares in screen coordinates, so it works whichever window has the mouse.
bool CurseurSur(TGraphicTab* AOnglet) {
  return AOnglet->RectEcran().Contains(TPoint{QCursor::pos().x(), QCursor::pos().y()});
}
}  // namespace

// One tick. In order: give up without a tab or an active window, look after an open menu, notice
// that the mouse has left, then open the menu or go on waiting.
void TUTabTimer::Top() {
  TGraphicTab* LOnglet = FOnglet.data();
  if (LOnglet == nullptr || QApplication::activeWindow() == nullptr) {
    Arreter();
    return;
  }
  // These cases skip the tick without stopping the timer, so the wait resumes, for example, once
  // the left button is released.
  if (!LOnglet->EstTexte() || LOnglet->FGaucheEnfonce || LOnglet->GetComponentState().Contains(csDestroying)) return;
  const QPoint LCurseur = QCursor::pos();
  if (auto* LMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    // A menu is open: it stays while the mouse is on this tab or a zone that keeps it.
    if (CurseurSur(LOnglet) || LOnglet->GardeMenuOuvert(TPoint{LCurseur.x(), LCurseur.y()})) return;
    // Over a menu, submenus included, nothing closes; elsewhere the open menu is closed.
    if (qobject_cast<QMenu*>(QApplication::widgetAt(LCurseur)) == nullptr) LMenu->close();
    return;
  }
  if (!CurseurSur(LOnglet)) {
    // The pointer may be gone without the tab having handled it, for instance after a menu took
    // the mouse, so the exit is run from here.
    LOnglet->SourisSortie();
    return;
  }
  // Just after a menu has closed, the next tab opens its own without the full wait, which lets the
  // user slide along the strip from menu to menu.
  const bool LFermeRecemment = HorlogeGraphique() - FFermetureMenu < FDelai;
  if (LFermeRecemment || FAttendu == FDelai) {
    // OuvrirMenu checks the point against the tab's own bounds, so it needs local coordinates.
    const QPoint p = LOnglet->mapFromGlobal(LCurseur);
    LOnglet->OuvrirMenu(TPoint{p.x(), p.y()});
    return;
  }
  // Added after the test: with a delay of four intervals, ticks one to four count and the fifth
  // opens the menu.
  FAttendu += FIntervalle;
}

// ---------------------------------------------------------------------------

TGraphicTab::TGraphicTab(TKVControleCollectionAffichage* AControle, TObjetAffichage* AObjet)
    : TGraphicControl(AControle), FControle(AControle), FObjet(AObjet), FEstTexte(!AObjet->Glyphe.Initialized()) {
  SetParent(AControle);
  SetControlStyle({TControlStyleItem::csClickEvents, TControlStyleItem::csOpaque});
  SetShowHint(false);
  SetHint(AObjet->Hint);
  // Usable only when both the object and the strip are; SetEnabled and MettreAJour apply the same
  // rule later.
  SetEnabled(AObjet->Actif && AControle->GetEnabled());
  // The size across the strip comes first, because DefinirTexte derives the width of a glyph tab
  // from its height.
  if (AControle->GetOrientation() == OGT_Horizontal)
    SetHeight(AControle->GetHeight());
  else
    SetWidth(AControle->GetWidth());
  // The face of the menu bar and the other controls, larger.
  InitialiserPoliceParDefaut(&Font());
  Font().SetSize(10);
  PoliceModifiee();
  DefinirTexte(AControle->ModeLibelle());
  // A right click opens the same menu as hovering, without the wait, and counts as handled only if
  // a menu was opened.
  OnContextPopup = [this](TComponent*, TPoint APoint, bool& AGere) { AGere = OuvrirMenu(APoint); };
}

TGraphicTab::~TGraphicTab() {
  // Another tab may own the timer by now, so it is released only if still bound to this one.
  if (GMinuterie.Onglet() == this) GMinuterie.Delier();
}

// Measures in bold although only the current tab is drawn so; a tab thus keeps its width when it
// becomes current. With a margin of 6, a 52-pixel text gives 64, and a 20-pixel one gives 32,
// raised to 40.
int32_t TGraphicTab::LargeurTexte(StringView ATexte) const {
  TCanvas C;
  C.Font().Assign(Font());
  C.Font().SetStyle({fsBold});
  return std::max(CLargeurMinOnglet, C.TextWidth(ATexte) + 2 * EchelleDPICanevas(CMargeTexteOnglet));
}

// The length the tab would need in a label mode, without changing it, so DisposerOnglets can
// compare before choosing. A glyph tab is square. Mode 1 takes the secondary label, or the main
// one if that is empty.
int32_t TGraphicTab::LargeurSelon(int32_t AMode) {
  if (!FEstTexte) return FControle->GetOrientation() == OGT_Horizontal ? GetHeight() : GetWidth();
  const String& LCaption =
      AMode == 1 && !FObjet->LibelleSecondaire.empty() ? FObjet->LibelleSecondaire : FObjet->Libelle;
  return LargeurTexte(LCaption);
}

// Stores the label for the mode and sizes the tab along the strip only; DisposerOnglets then sets
// its position and the other dimension.
void TGraphicTab::DefinirTexte(int32_t AMode) {
  FTexte = AMode == 1 && !FObjet->LibelleSecondaire.empty() ? FObjet->LibelleSecondaire : FObjet->Libelle;
  if (FControle->GetOrientation() == OGT_Horizontal) {
    if (!FEstTexte)
      SetWidth(GetHeight());
    else
      SetWidth(std::max(CLargeurMinOnglet, LargeurSelon(AMode)));
  } else {
    SetHeight(std::max(CLargeurMinOnglet, LargeurSelon(AMode)));
  }
}

// --- Painting

void TGraphicTab::Paint() {
  if (FObjet->EstCourant())
    PeindreFondCourant();
  else if (FSurvol)
    PeindreFondSurvole();
  else {
    PeindreFondNormal();
    PeindreSeparateur();
  }
  // Must follow the background: the text colour is chosen to contrast with FFond, which Remplir
  // has just recorded.
  PreparerPolice();
  if (!FEstTexte) {
    TCanvas& C = Canvas();
    // The glyph takes a centred square of three fifths of the width. In a 40 by 30 tab, c is 24
    // and the square runs from 8 to 32 across and from 3 to 27 down.
    const int32_t c = GetWidth() * 3 / 5;
    const TRect R((GetWidth() - c) / 2, (GetHeight() - c) / 2, (GetWidth() - c) / 2 + c, (GetHeight() - c) / 2 + c);
    // Works on a copy, so the object's glyph keeps its own colour.
    TypeInfoChar LInfo = FObjet->Glyphe;
    LInfo.FontColor = C.Font().GetColor();
    DessinerInfoCharAvecOptions(C, R, LInfo, taCenter, taVerticalCenter, clNone);
    return;
  }
  DessinerTexte();
}

void TGraphicTab::Remplir(TColor ACouleur) {
  // The canvas keeps its state between paints: the text left its brush clear.
  Canvas().Brush().SetStyle(bsSolid);
  Canvas().Brush().SetColor(ACouleur);
  Canvas().FillRect(GetClientRect());
  FFond = ACouleur;
}

// The current tab writes in white bold: its fill is the selection colour, darkened where white would not read on
// it (3:1 for bold text).
void TGraphicTab::PeindreFondCourant() { Remplir(FondPourTexteBlanc(FObjet->GetCouleurSelection(), 3.0)); }

void TGraphicTab::PeindreFondSurvole() {
  TColor c = CouleursNeutres[2];
  // Only the main form look takes the hover colour from the object, and only for a work group;
  // otherwise the neutral grey stays.
  if (FControle->GetLook() == TKVControleCollectionAffichage::lookMainForm)
    if (auto* LGroupe = dynamic_cast<TGroupeDeTravail*>(FObjet)) c = LGroupe->JeuxCouleurs.CouleurMoyen;
  Remplir(c);
}

void TGraphicTab::PeindreFondNormal() { Remplir(CouleurOngletsRepos()); }

void TGraphicTab::PeindreSeparateur() {
  TCollectionAffichage* LCollection = FObjet->Collection();
  if (LCollection == nullptr || LCollection->ObjetAffichageCourant() == nullptr) return;
  const int32_t LPosition = FObjet->IndexDansCollection();
  // The line sits on the tab's left edge. The first object has no neighbour there, and the one
  // after the current object already touches its coloured fill. With object 2 current, 1 and 4
  // draw a line but 3 does not.
  if (LPosition == 0 || LPosition == LCollection->ObjetAffichageCourant()->IndexDansCollection() + 1) return;
  // Half the height, centred: a 30-pixel tab gets a line from 7 to 22.
  const int32_t h = GetHeight() / 2;
  Canvas().Pen().SetColor(CouleursNeutres[5]);
  Canvas().MoveTo(0, (GetHeight() - h) / 2);
  Canvas().LineTo(0, (GetHeight() - h) / 2 + h);
}

void TGraphicTab::PreparerPolice() {
  TFont& F = Canvas().Font();
  F.Assign(Font());
  F.SetStyle({});
  // The disabled state is tested first, so a disabled tab looks so even if its object is current.
  if (!GetEnabled() || !FControle->GetEnabled()) {
    F.SetColor(CouleurTexteSelonEtat(false));
  } else if (FObjet->EstCourant()) {
    F.SetColor(clWhite);
    F.SetStyle({fsBold});
  } else {
    F.SetColor(CouleurTexteContrastee(FFond == clNone ? CouleurOngletsRepos() : FFond));
  }
}

// Starts at the left edge and is never wider than the tab. OuvrirMenu also uses its right edge, so
// changing it moves the zone that opens the current tab's menu.
TRect TGraphicTab::RectTexte() {
  const int32_t w = std::min(GetWidth(), LargeurTexte(FTexte));
  // One line, vertically centred.
  TCanvas C;
  C.Font().Assign(Canvas().Font());
  const int32_t h = std::min(GetHeight(), C.TextHeight(u"0"));
  const int32_t y = (GetHeight() - h) / 2;
  return TRect(0, y, w, y + h);
}

void TGraphicTab::DessinerTexte() {
  Canvas().Brush().SetStyle(bsClear);
  DessinerTexteDansRect(Canvas(), RectTexte(), FTexte, ataCentre, Canvas().Font().GetStyle(), {otMonoLigne}, clNone);
}

// --- Mouse

void TGraphicTab::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  // While this is set, Top neither opens nor closes menus, so a slow click does not bring one up.
  if (AButton == mbLeft) FGaucheEnfonce = true;
  TGraphicControl::MouseDown(AButton, AShift, X, Y);
}

void TGraphicTab::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (AButton == mbLeft) FGaucheEnfonce = false;
  TGraphicControl::MouseUp(AButton, AShift, X, Y);
}

// The base click runs first, even for a disabled tab; the tests below guard only the activation.
// PageActivee follows only if Activer reports success.
void TGraphicTab::Click() {
  TGraphicControl::Click();
  if (!GetEnabled() || !FControle->GetEnabled()) return;
  if (FObjet->EstCourant() && !ReactivableSiCourant()) return;
  if (!FControle->PeutActiver(FObjet)) return;
  // Stopped before the activation, so that no hover menu opens over the page change.
  GMinuterie.Arreter();
  if (FObjet->Activer(false, true)) FControle->PageActivee(this);
}

void TGraphicTab::contextMenuEvent(QContextMenuEvent* AEvenement) {
  bool LGere = false;
  if (OnContextPopup) OnContextPopup(this, TPoint{AEvenement->pos().x(), AEvenement->pos().y()}, LGere);
  if (LGere) AEvenement->accept();
}

void TGraphicTab::SourisEntree() {
  TGraphicControl::SourisEntree();
  if (!GetEnabled() || !FControle->GetEnabled()) return;
  FSurvol = true;
  if (FControle->OnPageEnter) FControle->OnPageEnter(FControle, FObjet);
  // The current tab looks the same hovered or not, so it needs no repaint.
  if (!FObjet->EstCourant()) Invalidate();
  GMinuterie.Lier(this);
}

void TGraphicTab::SourisSortie() {
  TGraphicControl::SourisSortie();
  if (!GetEnabled()) return;
  // The menu's own window takes the mouse: the tab stays hovered while it shows.
  if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr) return;
  // If another tab has already been entered, the timer is bound to that one and must be left
  // running.
  if (GMinuterie.Onglet() == this) GMinuterie.Delier();
  FSurvol = false;
  if (FControle->OnPageLeave) FControle->OnPageLeave(FControle, FObjet);
  if (!FObjet->EstCourant()) Invalidate();
}

// --- Drop-down menus

void TGraphicTab::AjouterElements(TKVPopupMenu* AMenu, TMenuItem* AParent, TCollectionAffichage* ACollection) {
  // Recursive: an object with visible children becomes a submenu and gets no click handler; any
  // other becomes an item that activates its object. Hidden objects are skipped at each level.
  for (int32_t i = 0; i < ACollection->Nombre(); ++i) {
    TObjetAffichage* LObjet = ACollection->GetItemFromIndex(i);
    if (!LObjet->Visible) continue;
    TMenuItem* e = AjouterElementMenu(AParent, LObjet->Libelle.empty()
                                                   ? LObjet->Identifiant() + ChargerRessource(SOubliDescription)
                                                   : LObjet->Libelle);
    e->SetTag(reinterpret_cast<intptr_t>(LObjet));
    TCollectionAffichage* LSous = LObjet->CollectionFille();
    if (LSous != nullptr && LSous->NombreVisibles() > 0) {
      AjouterElements(AMenu, e, LSous);
      continue;
    }
    // The weak pointer covers a strip destroyed before the click. The object is held by a plain
    // pointer, so it must outlive the menu.
    QPointer<TKVControleCollectionAffichage> LControle(FControle);
    e->OnClick = [LControle, LObjet](TComponent*) {
      if (!LControle || !LControle->PeutActiver(LObjet)) return;
      LObjet->Activer(true, true);
      // Captions only: the existing tabs are kept, which matters because this runs from a menu
      // owned by one of them.
      LControle->MettreAJour(true);
    };
  }
}

// Returns null when the object has no visible child, and OuvrirMenu then reports that nothing was
// opened.
TKVPopupMenu* TGraphicTab::CreerMenu() {
  TCollectionAffichage* LSous = FObjet->CollectionFille();
  if (LSous == nullptr || LSous->NombreVisibles() == 0) return nullptr;
  auto* LMenu = Creer<TKVPopupMenu>(this);
  LMenu->SetName(FObjet->Identifiant());
  SetColor(FObjet->GetCouleurFond());
  // If filling the menu throws, the half-built menu is deleted at once and the timer stops, rather
  // than trying again at the next tick.
  auto LEchec = SurEchec([&] {
    delete LMenu;
    GMinuterie.Arreter();
  });
  AjouterElements(LMenu, LMenu->Items(), LSous);
  return LMenu;
}

bool TGraphicTab::OuvrirMenu(TPoint APoint) {
  if (!FEstTexte) return false;
  // On the current tab only the text zone opens the menu; on the others the whole surface does.
  const int32_t LLimite = FObjet->EstCourant() ? RectTexte().Right : GetWidth();
  if (APoint.X < 0 || APoint.Y < 0 || APoint.X >= LLimite || APoint.Y >= GetHeight()) return false;
  TKVPopupMenu* LMenu = CreerMenu();
  if (LMenu == nullptr) return false;
  // Handlers run while the menu is up may destroy this tab, so it is checked before any member is
  // used again.
  QPointer<TGraphicTab> LOnglet(this);
  const QPoint LCoin = mapToGlobal(QPoint(0, GetHeight()));
  LMenu->Popup(LCoin.x(), LCoin.y());
  // The tab owns the menu: gone with it, else freed once this message is done.
  if (!LOnglet) return true;
  // With this as its context, the call is dropped if the tab dies first, so the menu is not
  // deleted twice.
  QTimer::singleShot(0, this, [LMenu] { SansLever("TGraphicTab::OuvrirMenu", [&] { delete LMenu; }); });
  GMinuterie.MenuFerme();
  // SourisSortie does nothing while a menu shows, so the hover is ended here if the mouse went
  // elsewhere meanwhile.
  if (!CurseurSur(this)) SourisSortie();
  // MenuFerme has just noted a recent closing; with the timer still running, the next tick would
  // reopen the menu at once on this same tab.
  GMinuterie.Arreter();
  return true;
}

// ---------------------------------------------------------------------------

// The strip's answer to IInfoDebug: what the object set gives, nothing without one.
class TKVControleCollectionAffichage::TInfoDebugTransmis : public TImplemente<TObjetInterfacable, IInfoDebug> {
 public:
  TInfoDebugTransmis() : TImplemente(true) {}
  std::unique_ptr<TypeDicoDebug> GetInfoDebug() override { return Objet ? Objet->GetInfoDebug() : nullptr; }
  TRef<IInfoDebug> Objet;
};

TKVControleCollectionAffichage::TKVControleCollectionAffichage(TComponent* AOwner)
    : TCustomPanel(AOwner), FInfoDebug(NouveauRef<TInfoDebugTransmis>()) {
  SetStyleElements({});
  SetParentBackground(false);
  SetCouleurDynamique(&CouleurFondPanneau);
  SetHeight(30);
  SetBevelOuter(bvNone);
  SetShowCaption(false);
  GMinuterie.ControleCree();
}

TKVControleCollectionAffichage::~TKVControleCollectionAffichage() {
  // The tabs go first, while the strip they point to and the shared timer still exist. An
  // exception must not leave the destructor.
  SansLever("~TKVControleCollectionAffichage", [&] { LibererOnglets(); });
  GMinuterie.ControleDetruit();
}

// Only the target changes: an interface already obtained from ChercherInterface stays valid and
// answers for the new object.
void TKVControleCollectionAffichage::SetInfoDebug(IInfoDebug* AInfoDebug) { FInfoDebug->Objet = TRef(AInfoDebug); }

bool TKVControleCollectionAffichage::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IInfoDebug::IID) return FInfoDebug->QueryInterface(AIID, AObjet) == S_OK;
  return TCustomPanel::ChercherInterface(AIID, AObjet);
}

TGraphicTab* TKVControleCollectionAffichage::CreerOnglet(TObjetAffichage* AObjet) {
  return Creer<TGraphicTab>(this, AObjet);
}

void TKVControleCollectionAffichage::LibererOnglets() {
  while (!FOnglets.empty()) {
    TGraphicTab* t = FOnglets.back();
    // Taken off the list before the delete, so nothing run by the deletion can find a dying tab
    // there.
    FOnglets.pop_back();
    delete t;
  }
}

TGraphicTab* TKVControleCollectionAffichage::OngletDe(const TObjetAffichage* AObjet) const {
  for (TGraphicTab* t : FOnglets)
    if (t->Objet() == AObjet) return t;
  return nullptr;
}

void TKVControleCollectionAffichage::SetCollection(TCollectionAffichage* ACollection) {
  // The timer may be bound to one of the tabs about to be freed.
  GMinuterie.Delier();
  LibererOnglets();
  FCollection = ACollection;
  if (FCollection == nullptr) return;
  TObjetAffichage* LCourant = FCollection->ObjetAffichageCourant();
  // A hidden or inactive current object counts as none.
  const bool LSansCourant = LCourant == nullptr || !LCourant->Visible || !LCourant->Actif;
  // Walks backwards: objects A, B and C give the list C, B, A. The layout code depends on this
  // order.
  for (int32_t i = FCollection->Nombre() - 1; i >= 0; --i) {
    TObjetAffichage* o = FCollection->GetItemFromIndex(i);
    if (!o->Visible) continue;
    FOnglets.push_back(CreerOnglet(o));
    // Without a usable current object, the first tab made, that is the last visible object of the
    // collection, becomes current.
    if (LSansCourant && GetEnabled() && FOnglets.size() == 1) FCollection->SetObjetAffichageCourant(o);
  }
  DisposerOnglets();
  if (TGraphicTab* t = OngletDe(FCollection->ObjetAffichageCourant()); t != nullptr && GetEnabled()) PageActivee(t);
}

void TKVControleCollectionAffichage::SetLook(TypeLook ALook) {
  FLook = ALook;
  DisposerOnglets();
  Invalidate();
}

// Narrows an alignment to the two sides the layout knows; taCenter throws.
TLeftRight::TLeftRight(TAlignment AAlignement) : FAlignement(AAlignement) {
  if (AAlignement != taLeftJustify && AAlignement != taRightJustify)
    throw ERangeError(u"Les onglets se rangent à gauche ou à droite.");
}

void TKVControleCollectionAffichage::SetAlignmentOnglets(TLeftRight AAlignement) {
  FAlignement = AAlignement;
  DisposerOnglets();
}

void TKVControleCollectionAffichage::SetOrientation(TOrientationGraphicTab AOrientation) {
  FOrientation = AOrientation;
  DisposerOnglets();
}

void TKVControleCollectionAffichage::DisposerOnglets() {
  if (GetComponentState().Contains(csDesigning)) return;
  const bool LHorizontal = FOrientation == OGT_Horizontal;
  const int32_t LPlace = LHorizontal ? GetWidth() : GetHeight();
  int64_t LPleine = 0;
  for (TGraphicTab* t : FOnglets) LPleine += t->LargeurSelon(0);
  // The full labels need strictly less than the room available: 300 pixels of tabs in a strip of
  // 300 already switch to the secondary labels.
  const int32_t LMode = LPleine < LPlace ? 0 : 1;
  const bool LChange = LMode != FModeLibelle;
  FModeLibelle = LMode;
  if (!LHorizontal) {
    // A column, in collection order from the top.
    int32_t y = 0;
    for (auto it = FOnglets.rbegin(); it != FOnglets.rend(); ++it) {
      (*it)->DefinirTexte(FModeLibelle);
      (*it)->SetBounds(0, y, GetWidth(), (*it)->GetHeight());
      y += (*it)->GetHeight();
    }
  } else {
    int64_t LTotal = 0;
    for (TGraphicTab* t : FOnglets) {
      t->DefinirTexte(FModeLibelle);
      LTotal += t->GetWidth();
    }
    if (GetWidth() < LTotal) {
      // Every tab but the current one shrinks in proportion.
      const TGraphicTab* LCourant = FCollection != nullptr ? OngletDe(FCollection->ObjetAffichageCourant()) : nullptr;
      const int32_t LLargeurCourant = LCourant != nullptr ? LCourant->GetWidth() : 0;
      const double LDiviseur = static_cast<double>(LTotal - LLargeurCourant);
      // The current tab keeps its width and the others share the rest. In a strip of 250 with a
      // current tab of 100 and two others of 150, f is 150 / 300 = 0.5 and each becomes 75. The
      // test on the divisor avoids dividing by zero when no other tab has any width.
      const double f = LDiviseur < 1 ? 1.0 : (GetWidth() - LLargeurCourant) / LDiviseur;
      for (TGraphicTab* t : FOnglets)
        if (t != LCourant) t->SetWidth(static_cast<int32_t>(std::trunc(t->GetWidth() * f)));
    }
    if (static_cast<TAlignment>(FAlignement) == taRightJustify) {
      // From the right edge leftwards, in list order: the collection's last object at the far right.
      int32_t x = GetWidth();
      for (TGraphicTab* t : FOnglets) {
        x -= t->GetWidth();
        t->SetBounds(x, t->GetTop(), t->GetWidth(), GetHeight());
      }
    } else {
      int32_t x = 0;
      for (auto it = FOnglets.rbegin(); it != FOnglets.rend(); ++it) {
        (*it)->SetBounds(x, (*it)->GetTop(), (*it)->GetWidth(), GetHeight());
        x += (*it)->GetWidth();
      }
    }
  }
  // Called last, once the tabs have their new labels and places.
  if (LChange) ChangementModeLibelle();
}

bool TKVControleCollectionAffichage::PeutActiver(TObjetAffichage* AObjet) {
  if (!OnQueryPageActivate) return true;
  // With a handler set, activation is refused unless the handler says yes; without one it is
  // allowed.
  bool LActiver = false;
  OnQueryPageActivate(this, AObjet, LActiver);
  return LActiver;
}

void TKVControleCollectionAffichage::PageActivee(TGraphicTab* AOnglet) {
  Invalidate();
  // The whole strip is repainted, since a new current object also moves the separators that are
  // left out.
  for (TGraphicTab* t : FOnglets) t->Invalidate();
  if (OnPageActivate) OnPageActivate(this, AOnglet->Objet());
}

// Follows an address down the collections: the first part picks a tab, the rest go through the
// child collections. Returns the tab, or null if nothing was activated, including when the tab is
// already current and AForcer is false.
TGraphicTab* TKVControleCollectionAffichage::ActiverAdresse(StringView AAdresse, bool AForcer) {
  if (FCollection == nullptr) return nullptr;
  const std::optional<TStringDynArray> LParties = TFabriqueurAdresseCollection::SplitAdresse(AAdresse);
  if (!LParties || LParties->empty()) return nullptr;
  TGraphicTab* LOnglet = nullptr;
  for (TGraphicTab* t : FOnglets)
    if (ComparerTexteLocale(t->Objet()->Identifiant(), (*LParties)[0], true, false) == 0) LOnglet = t;
  if (LOnglet == nullptr || (LOnglet->Objet()->EstCourant() && !AForcer)) return nullptr;
  TObjetAffichage* LObjet = LOnglet->Objet();
  for (size_t i = 1; i < LParties->size(); ++i) {
    TCollectionAffichage* LSous = LObjet->CollectionFille();
    if (LSous == nullptr) break;
    TObjetAffichage* LSuivant = LSous->GetItemFromID((*LParties)[i]);
    // An unknown part falls back on the current object of that level, and the next part is looked
    // up below it. Without one, the descent stops at the object reached so far.
    if (LSuivant == nullptr) LSuivant = LSous->ObjetAffichageCourant();
    if (LSuivant == nullptr) break;
    LObjet = LSuivant;
  }
  // With its owners unless the whole chain is current already (an object current in its own
  // collection under a page that is not current still takes its owners along).
  bool LChaineCourante = true;
  for (const TObjetAffichage* o = LObjet; o != nullptr && LChaineCourante; o = o->GetProprietaire())
    LChaineCourante = o->EstCourant();
  if (!LObjet->Activer(!LChaineCourante, true)) return nullptr;
  // Laid out again because the current tab, which is spared when the others shrink, has changed.
  DisposerOnglets();
  PageActivee(LOnglet);
  return LOnglet;
}

void TKVControleCollectionAffichage::MettreAJour(bool ACaptionsSeules) {
  if (FCollection == nullptr) return;
  if (!ACaptionsSeules) {
    std::vector<TGraphicTab*> LNouveaux;
    for (int32_t i = FCollection->Nombre() - 1; i >= 0; --i) {
      TObjetAffichage* o = FCollection->GetItemFromIndex(i);
      if (!o->Visible) continue;
      TGraphicTab* t = OngletDe(o);
      if (t != nullptr) {
        // Reused tabs leave the old list, so what LibererOnglets frees below is just the tabs
        // whose object is gone or hidden.
        std::erase(FOnglets, t);
        t->SetEnabled(o->Actif && GetEnabled());
      } else {
        t = CreerOnglet(o);
      }
      LNouveaux.push_back(t);
    }
    LibererOnglets();
    FOnglets = std::move(LNouveaux);
  }
  DisposerOnglets();
  if (TGraphicTab* t = OngletDe(FCollection->ObjetAffichageCourant())) PageActivee(t);
  // A second pass takes in what the OnPageActivate handler may have changed in the labels.
  DisposerOnglets();
}

void TKVControleCollectionAffichage::SetEnabled(bool AActif) {
  TCustomPanel::SetEnabled(AActif);
  for (TGraphicTab* t : FOnglets) t->SetEnabled(AActif && t->Objet()->Actif);
  if (!AActif) {
    // Disabling drops the current object, and enabling again does not bring it back here.
    if (FCollection != nullptr) FCollection->SetObjetAffichageCourant(nullptr);
    GMinuterie.Delier();
  }
  DisposerOnglets();
}

// The same colour as the tabs at rest, so the free part of the strip blends with them.
TColor TKVControleCollectionAffichage::CouleurFondBande() const { return CouleurOngletsRepos(); }

void TKVControleCollectionAffichage::Paint() {
  Canvas().Brush().SetStyle(bsSolid);
  Canvas().Brush().SetColor(CouleurFondBande());
  Canvas().FillRect(GetClientRect());
}

void TKVControleCollectionAffichage::Resize() {
  TCustomPanel::Resize();
  // A new size can change both the label mode and the shrinking.
  DisposerOnglets();
  Invalidate();
}
