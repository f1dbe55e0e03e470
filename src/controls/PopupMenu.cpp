/*
 * Keeps a tree of menu items as plain data and builds a temporary QMenu from it each time a popup
 * is shown. While filling the QMenu, a table records which item each QAction came from; the action
 * that exec returns is looked up there, and the item is clicked only after the QMenu is destroyed.
 * Parents own their children through raw pointers, and each destructor unlinks the item from its
 * parent and action, so the links stay two-way. An optional proxy style paints the menu, and the
 * same tree can be written out as an HTML table.
 */
#include "PopupMenu.h"

#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <utility>

#include "application_qt/BouclePrincipaleQt.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Graphiques.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The check-mark size of menus at 96 DPI (the usual desktop metric).
constexpr int32_t CTailleCocheMenu = 15;

// Drops each "&", doubled ones too: "A && B" loses both. Find treats both sides this way, so they
// still compare alike.
String SansEsperluettes(StringView ATexte) {
  String r;
  r.reserve(ATexte.size());
  for (char16_t c : ATexte)
    if (c != u'&') r.push_back(c);
  return r;
}

// Whether the item or one of its ancestors is hidden.
bool MasqueDansArbre(const TMenuItem* AElement) {
  // Climbs to the root because a child of a hidden item may still be marked visible itself.
  for (const TMenuItem* e = AElement; e != nullptr; e = e->GetParent())
    if (!e->GetVisible()) return true;
  return false;
}

// Adds one row per item, depth first, the children right after their parent and 20 pixels further
// in per level. Hidden items are listed too, in red, whereas Popup leaves them out.
void AjouterLignesHtml(String& ALignes, std::span<TMenuItem* const> AElements, int32_t ANiveau) {
  for (size_t i = 0; i < AElements.size(); ++i) {
    const TMenuItem* e = AElements[i];
    String LStyle = Format(u"padding-left: %dpx;", 20 * ANiveau);
    // An item with neither click nor children is shown as a heading.
    if (!e->AClic() && e->Count() == 0) LStyle += u"text-align: center; font-weight: bold;";
    if (MasqueDansArbre(e))
      LStyle += u"color: red;";
    else if (!e->GetEnabled())
      LStyle += u"color: gray;";
    // ALignes is shared by the whole recursion, so it is empty for the table's first row only, not
    // for the first row of each sub-menu.
    if (ALignes.empty()) LStyle += u"border-top: 1px;";
    String LInterieur = u"border-color: gray; padding-left: 5px; padding-right: 5px;";
    const bool LDernier = i + 1 == AElements.size();
    LInterieur += e->Count() == 0 && !LDernier ? u"border-width: 0 1 0 1px;" : u"border-width: 0 1 1 1px;";
    // The "&" marks go before escaping; the other way round would break entities such as "&lt;".
    const String LTexte =
        e->IsLine() ? String(u"-----------------") : TexteHtmlEchappe(SansEsperluettes(e->GetCaption()));
    String LCellules = Format(u"<td style=\"%s\"><div style=\"%s\">%s</div></td>", LStyle, LInterieur, LTexte);
    if (e->GetShortCut() != 0) LCellules += Format(u"<td>%s</td>", e->ShortCutText());
    ALignes += Format(u"<tr>%s</tr>", LCellules);
    AjouterLignesHtml(ALignes, e->Elements(), ANiveau + 1);
  }
}

QIcon IconeElement(const TMenuItem* AElement) {
  const TCustomImageList* LImages = AElement->ListeImages();
  const TBitmap* LImage = LImages != nullptr ? LImages->Image(AElement->GetImageIndex()) : nullptr;
  if (LImage == nullptr) return QIcon();
  QPixmap LPixmap = QPixmap::fromImage(LImage->VersQImage());
  // Tells Qt how dense the picture is: 32 pixels at ratio 2 show as 16 units instead of twice the
  // size.
  LPixmap.setDevicePixelRatio(LImage->GetRatioPixels());
  return QIcon(LPixmap);
}

// The menus we draw ourselves (OwnerDraw): the panel in the theme's light
// background framed in neutral grey 5, each item in the window's text colour (the selection's
// while it is the active one), its picture or a check glyph in a column of its
// own, its shortcut on the right and a chevron for a sub-menu; a separator is
// a thin line. Sizes stay the application style's.
class TStyleMenuDessine : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APeintre,
                     const QWidget* AWidget) const override {
    if (AElement == PE_PanelMenu) {
      APeintre->fillRect(AOption->rect, CouleurVersQColor(CouleurFondClair()));
      return;
    }
    if (AElement == PE_FrameMenu) {
      APeintre->setPen(CouleurVersQColor(CouleursNeutres[5]));
      APeintre->setBrush(Qt::NoBrush);
      // A one-pixel pen is centred on its path, so the half-pixel inset puts the line on the
      // outermost pixels instead of half outside them.
      APeintre->drawRect(QRectF(AOption->rect).adjusted(0.5, 0.5, -0.5, -0.5));
      return;
    }
    QProxyStyle::drawPrimitive(AElement, AOption, APeintre, AWidget);
  }

  void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APeintre,
                   const QWidget* AWidget) const override {
    // The cast gives null when the option is of another type; such calls go to the base style.
    const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
    if (AElement != CE_MenuItem || o == nullptr) {
      // The panel filled it already.
      if (AElement == CE_MenuEmptyArea) return;
      QProxyStyle::drawControl(AElement, AOption, APeintre, AWidget);
      return;
    }
    DessinerElement(*o, APeintre);
  }

  // A one-pixel frame, drawn after the items.
  int pixelMetric(PixelMetric AMetrique, const QStyleOption* AOption, const QWidget* AWidget) const override {
    if (AMetrique == PM_MenuPanelWidth) return 1;
    return QProxyStyle::pixelMetric(AMetrique, AOption, AWidget);
  }

  QSize sizeFromContents(ContentsType AType, const QStyleOption* AOption, const QSize& ATaille,
                         const QWidget* AWidget) const override {
    QSize r = QProxyStyle::sizeFromContents(AType, AOption, ATaille, AWidget);
    if (AType == CT_MenuItem) {
      const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
      // Adds 8 units of width for the two margins and asks for a height of at least 22, both
      // scaled. Separators keep the base style's size.
      if (o != nullptr && o->menuItemType != QStyleOptionMenuItem::Separator)
        r = QSize(r.width() + EchelleDPICanevas(2 * CMargeMenu), std::max(r.height(), EchelleDPICanevas(22)));
    }
    return r;
  }

 private:
  static constexpr int32_t CMargeMenu = 4;

  // Lays out an item from the left: margin, picture column, double margin, text, chevron column,
  // margin. At scale 1, for an item 200 wide starting at 0 with no icon width, the picture column
  // runs from 4 to 19, the text from 27 to 183 and the chevron from 183 to 195.
  static void DessinerElement(const QStyleOptionMenuItem& o, QPainter* APeintre) {
    const QRect R = o.rect;
    const int32_t m = EchelleDPICanevas(CMargeMenu);
    APeintre->fillRect(R, CouleurVersQColor(CouleurFondClair()));
    if (o.menuItemType == QStyleOptionMenuItem::Separator) {
      APeintre->setPen(CouleurVersQColor(CouleursNeutres[5]));
      const int y = R.center().y();
      APeintre->drawLine(R.left() + m, y, R.right() - m, y);
      return;
    }
    const bool LActif = o.state.testFlag(QStyle::State_Enabled);
    // A disabled item is not highlighted, even when Qt marks it as selected.
    const bool LSelection = LActif && o.state.testFlag(QStyle::State_Selected);
    if (LSelection) APeintre->fillRect(R.adjusted(1, 0, -1, 0), CouleurVersQColor(CouleurSelection()));
    const TColor LTexte =
        !LActif ? CouleurTexteSelonEtat(false) : (LSelection ? CouleurTexteSelection() : CouleurTexteFenetre());
    TCanvas C;
    C.LierPeintre(APeintre);
    // The picture's column: the picture, else a check glyph for a checked item.
    const int32_t LCote = std::max(o.maxIconWidth, EchelleDPICanevas(CTailleCocheMenu));
    // QRect's bottom() is the last row inside, while TRect takes the edge after it, hence the + 1.
    const TRect RI(R.left() + m, R.top(), R.left() + m + LCote, R.bottom() + 1);
    if (!o.icon.isNull()) {
      const int32_t t = EchelleDPICanevas(16);
      o.icon.paint(APeintre, QRect(RI.Left + (RI.Width() - t) / 2, RI.Top + (RI.Height() - t) / 2, t, t));
    } else if (o.checked) {
      TypeInfoChar LCoche = TypeInfoChar::CreateBasic(0xF00C, LTexte, efsNormal, rNormal);
      DessinerInfoCharAvecOptions(C, RI, LCoche, taCenter, taVerticalCenter, clNone);
    }
    const int32_t LFleche = EchelleDPICanevas(12);
    // The chevron's width is set aside on every item, with or without a sub-menu, so the shortcuts
    // line up on the right.
    QRect RT(RI.Right + 2 * m, R.top(), R.right() - RI.Right - 3 * m - LFleche, R.height());
    APeintre->setFont(o.font);
    APeintre->setPen(CouleurVersQColor(LTexte));
    // RemplirMenuQt joins caption and shortcut with a tab; "Copier\tCtrl+C" is split back into its
    // two halves here.
    const QString LLibelle = o.text.section(u'\t', 0, 0);
    const QString LRaccourci = o.text.section(u'\t', 1);
    APeintre->drawText(RT, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, LLibelle);
    // Drawn without the mnemonic flag, so an "&" that is itself the shortcut's key is shown
    // instead of underlining what follows.
    if (!LRaccourci.isEmpty())
      APeintre->drawText(RT, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, LRaccourci);
    if (o.menuItemType == QStyleOptionMenuItem::SubMenu) {
      const TRect RF(R.right() - m - LFleche, R.top(), R.right() - m, R.bottom() + 1);
      TypeInfoChar LChevron = TypeInfoChar::CreateBasic(0xF054, LTexte, efsNormal, rNormal);
      DessinerInfoCharAvecOptions(C, RF, LChevron, taCenter, taVerticalCenter, clNone);
    }
    // The painter belongs to Qt, so the canvas lets go of it before being destroyed.
    C.LierPeintre(nullptr);
  }
};

using TCorrespondances = std::vector<std::pair<QAction*, TMenuItem*>>;

void RemplirMenuQt(QMenu* AMenu, const TMenuItem* AParent, TCorrespondances& ACorrespondances, QStyle* AStyle) {
  // Set on every sub-menu in turn, since Qt does not hand a widget's style down to its children.
  // Qt does not take ownership either, so the caller must keep the style alive.
  if (AStyle != nullptr) AMenu->setStyle(AStyle);
  for (TMenuItem* e : AParent->Elements()) {
    // Skips the item's whole sub-tree, so testing its own flag is enough here.
    if (!e->GetVisible()) continue;
    if (e->IsLine()) {
      AMenu->addSeparator();
      continue;
    }
    QString LTexte = ChaineVersQString(e->GetCaption());
    // An item with children becomes a sub-menu and is not entered in the table, so Popup never
    // runs its own click.
    if (e->Count() > 0) {
      QMenu* LSousMenu = AMenu->addMenu(IconeElement(e), LTexte);
      LSousMenu->setEnabled(e->GetEnabled());
      RemplirMenuQt(LSousMenu, e, ACorrespondances, AStyle);
      continue;
    }
    // The shortcut is shown after a tab: it is the window's, not the open menu's.
    if (e->GetShortCut() != 0) LTexte += u'\t' + ChaineVersQString(e->ShortCutText());
    QAction* LAction = AMenu->addAction(IconeElement(e), LTexte);
    LAction->setEnabled(e->GetEnabled());
    // Must come before setChecked, which has no effect on an action that is not checkable.
    LAction->setCheckable(e->GetChecked());
    LAction->setChecked(e->GetChecked());
    if (!e->GetHint().empty()) LAction->setToolTip(ChaineVersQString(e->GetHint()));
    ACorrespondances.emplace_back(LAction, e);
  }
}

// Compares addresses only and never reads through AElement, so it may be asked about an item that
// has since been freed. The root itself does not count as being in the tree.
bool DansArbre(const TMenuItem* ARacine, const TMenuItem* AElement) {
  for (const TMenuItem* e : ARacine->Elements())
    if (e == AElement || DansArbre(e, AElement)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  SansLever("~TMenuItem", [&] { Clear(); });
  // Remove also takes the item out of the parent's list, which is what lets the parent's Clear
  // come to an end.
  if (FParent != nullptr) FParent->Remove(this);
  // Without this the action would keep a pointer to a freed item in its client list.
  if (FAction != nullptr) std::erase(FAction->FClients, this);
}

String TMenuItem::ShortCutText() const {
  if (FRaccourci == 0) return {};
  return QStringVersChaine(QKeySequence(FRaccourci).toString(QKeySequence::NativeText));
}

void TMenuItem::SetSubMenuImages(TCustomImageList* AImages) {
  // The comparison lets a caller pass the owned list back in without freeing the very list about
  // to be used.
  if (FImagesPossedees && AImages != FImagesPossedees.get()) FImagesPossedees.reset();
  FImagesSousMenu = AImages;
}

void TMenuItem::SetSubMenuImagesPossedees(std::unique_ptr<TCustomImageList> AImages) {
  // The raw pointer is read before the move, which leaves AImages empty.
  FImagesSousMenu = AImages.get();
  FImagesPossedees = std::move(AImages);
}

void TMenuItem::SetAction(TCustomAction* AAction) {
  // Setting the same action again does nothing, so properties changed on the item since then are
  // kept.
  if (AAction == FAction) return;
  if (FAction != nullptr) std::erase(FAction->FClients, this);
  FAction = AAction;
  // Taking the action away leaves the caption, state and shortcut last copied from it.
  if (FAction == nullptr) return;
  FAction->FClients.push_back(this);
  ActionChangee();
}

// Overwrites whatever was set directly on the item, without merging. FAction must not be null
// here.
void TMenuItem::ActionChangee() {
  FCaption = FAction->GetCaption();
  FHint = FAction->GetHint();
  FImageIndex = FAction->GetImageIndex();
  FVisible = FAction->GetVisible();
  FEnabled = FAction->GetEnabled();
  FChecked = FAction->GetChecked();
  FRaccourci = FAction->GetShortCut();
}

int32_t TMenuItem::IndexOf(const TMenuItem* AElement) const {
  auto it = std::find(FElements.begin(), FElements.end(), AElement);
  return it == FElements.end() ? -1 : static_cast<int32_t>(it - FElements.begin());
}

void TMenuItem::Add(TMenuItem* AElement) { Insert(Count(), AElement); }

void TMenuItem::Insert(int32_t AIndex, TMenuItem* AElement) {
  // An item has one parent at most, so it leaves the old one first, even when that is this same
  // item.
  if (AElement->FParent != nullptr) AElement->FParent->Remove(AElement);
  AElement->FParent = this;
  // The index applies after the removal above: with children A, B, C, Insert(2, A) gives B, C, A.
  // Clamping turns -1 into 0 and a too large index into an append; Add needs it when re-adding a
  // child, because Count() was taken before the removal.
  FElements.insert(FElements.begin() + std::clamp<int32_t>(AIndex, 0, Count()), AElement);
}

void TMenuItem::Remove(TMenuItem* AElement) {
  // The parent is cleared only if the item was really found here, so a call with another item's
  // child does not orphan it.
  if (std::erase(FElements, AElement) > 0) AElement->FParent = nullptr;
}

// Each deletion shortens the list through the child's destructor, so the loop rereads the last
// element every time. An iterator kept across the deletions would be invalid.
void TMenuItem::Clear() {
  while (!FElements.empty()) delete FElements.back();
}

// Looks at direct children only, not deeper, and returns the first match: "trier" finds "&Trier".
TMenuItem* TMenuItem::Find(StringView ACaption) const {
  const String LCherche = SansEsperluettes(ACaption);
  for (TMenuItem* e : FElements)
    if (ComparerTexteLocale(SansEsperluettes(e->GetCaption()), LCherche, true, false) == 0) return e;
  return nullptr;
}

TKVPopupMenu* TMenuItem::GetMenu() const {
  // Only a root carries the menu pointer, so an item in a tree not attached to any popup menu
  // gives null.
  const TMenuItem* e = this;
  while (e->FParent != nullptr) e = e->FParent;
  return e->FMenu;
}

TCustomImageList* TMenuItem::ListeImages() const {
  // Only the direct parent's list is considered. An item two levels down does not inherit its
  // grandparent's list; it goes straight to the menu's images.
  if (FParent != nullptr && FParent->FImagesSousMenu != nullptr) return FParent->FImagesSousMenu;
  TKVPopupMenu* LMenu = GetMenu();
  return LMenu != nullptr ? LMenu->GetImages() : nullptr;
}

void TMenuItem::Click() {
  // OnClick also runs when there is an action but its Execute returns false.
  if (FAction != nullptr && FAction->Execute()) return;
  if (OnClick) OnClick(this);
}

TMenuItem* AjouterElementMenu(TMenuItem* AParent, StringView ACaption, TNotifyEvent AClic) {
  // The root of a popup menu is made without an owner, so items added directly under it rely on
  // the tree to free them.
  TMenuItem* e = Creer<TMenuItem>(AParent->GetOwner());
  e->SetCaption(ACaption);
  e->OnClick = std::move(AClic);
  AParent->Add(e);
  return e;
}

// ---------------------------------------------------------------------------

TKVPopupMenu::TKVPopupMenu(TComponent* AOwner) : TComponent(AOwner), FRacine(std::make_unique<TMenuItem>(nullptr)) {
  FRacine->FMenu = this;
}

TKVPopupMenu::~TKVPopupMenu() {
  SansLever("~TKVPopupMenu", [&] { Close(); });
  // The root is a member and is destroyed after this body; clearing the pointer keeps GetMenu from
  // returning a menu that is already being taken apart.
  FRacine->FMenu = nullptr;
}

void TKVPopupMenu::Popup(int32_t X, int32_t Y) {
  TMenuItem* LChoix = nullptr;
  {
    // Declared first in the block, so it runs last, once the QMenu and its style are gone. It also
    // runs on the early return for an empty menu.
    const auto LFermeture = SurSortie([this] { DoPopupClosed(); });
    if (OnInitBeforePopup) OnInitBeforePopup(this);
    // The style outlives the menu and its sub-menus.
    std::unique_ptr<QStyle> LStyle;
    if (FOwnerDraw) LStyle = std::make_unique<TStyleMenuDessine>();
    QMenu LMenu;
    TCorrespondances LCorrespondances;
    RemplirMenuQt(&LMenu, FRacine.get(), LCorrespondances, LStyle.get());
    // Happens when the tree has no items or all of them are hidden; nothing is shown and no choice
    // is made.
    if (LMenu.actions().isEmpty()) return;
    // Lets Close() reach the menu while exec blocks below. The guard after it clears the pointer
    // before LMenu is destroyed.
    FMenuQt = &LMenu;
    const auto LOubli = SurSortie([this] { FMenuQt = nullptr; });
    // A stop of the application (SIGTERM) closes the menu, as it ends the other modal loops.
    const TConnexionFinApplication LArret(LMenu, [&LMenu] { LMenu.close(); });
    // Blocks in its own event loop, during which other code may change the item tree. It returns
    // null when the menu closes without a choice.
    QAction* LAction = LMenu.exec(QPoint(X, Y));
    auto it = std::find_if(LCorrespondances.begin(), LCorrespondances.end(),
                           [&](const auto& c) { return c.first == LAction; });
    if (LAction != nullptr && it != LCorrespondances.end()) LChoix = it->second;
  }
  // The choice runs last, as the command a menu posts: the menu is closed and
  // told so; the item runs only when it is still in the menu. Nothing here
  // touches the menu afterwards (the choice may free it).
  if (LChoix != nullptr && DansArbre(FRacine.get(), LChoix)) LChoix->Click();
}

void TKVPopupMenu::Close() {
  // Closing makes exec return without an action, so no item runs.
  if (FMenuQt) FMenuQt->close();
}

void TKVPopupMenu::DoPopupClosed() {
  if (OnPopupClosed) OnPopupClosed(this);
}

String TKVPopupMenu::MenuEnHtml(const TKVPopupMenu* AMenu) {
  if (AMenu == nullptr) return {};
  return ElementsMenuEnHtml(AMenu->Items()->Elements());
}

String TKVPopupMenu::ElementsMenuEnHtml(std::span<TMenuItem* const> AElements) {
  String LLignes;
  AjouterLignesHtml(LLignes, AElements, 0);
  // Without items the result is an empty text rather than an empty table.
  if (LLignes.empty()) return {};
  return u"<table cellpadding=\"0\">" + LLignes + u"</table>";
}

std::unique_ptr<TBitmap> TKVPopupMenu::BitmapGlyphe(const TypeInfoChar& AInfo) {
  // In canvas coordinates: the bitmap holds the screen's device pixels.
  const int32_t LCote = EchelleDPICanevas(CTailleCocheMenu);
  auto LBitmap = std::make_unique<TBitmap>();
  LBitmap->SetRatioPixels(RatioPixelsEcran());
  LBitmap->SetSize(LCote, LCote);
  TCanvas& C = LBitmap->Canvas();
  // The menu colour is painted first and the picture is left opaque at the end, so the glyph
  // brings its own background with it.
  C.Brush().SetColor(clMenu);
  C.FillRect(TRect(0, 0, LCote, LCote));
  DessinerInfoCharAvecOptions(C, TRect(0, 0, LCote, LCote), AInfo, taCenter, taVerticalCenter, clNone);
  LBitmap->SetTransparent(false);
  return LBitmap;
}
