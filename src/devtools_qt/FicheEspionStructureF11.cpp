/*
 * Shows a developer the tree of controls around the mouse cursor when F11 is released, with
 * anomalies, statistics and debug details for the selected control. An application event filter
 * creates a TInstanciateurF11, which notes the control under the cursor and the focused one before
 * the spy window takes the focus, then shows the window modally. The window builds its tree in a
 * deferred message, from the topmost parent down; each node carries its control as Data, and
 * selecting a node refreshes the inspector and the HTML panel. A separate translucent window
 * outlines controls on screen. The settings are copied into the launcher and stored back when the
 * window closes.
 */
#include "FicheEspionStructureF11.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <map>
#include <unordered_map>

#include <QFileDialog>
#include "DebugBreakPoint.h"
#include "SourceUnite.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/OptionsLibrairies.h"
#include "base/Progression.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/DialogueCouleur.h"
#include "controls/DragControlOrvik.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/PanelTitre.h"
#include "controls/PopupMenu.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/Frames.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/PontQt.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"
#include "tree_qt/KVTreeviewListe.h"
#include "tree_qt/TableImagesDessinees.h"

ORVIK_UNITE_SOURCE(TFicheEspionStructureF11);

namespace {

// Overlay colour for a control that is not really visible. Red is in the low byte: 140 * 256 + 255
// = 36095.
constexpr TColor CCouleurHorsEcran = 36095;  // red 255, green 140, blue 0
// Same order as CBInfosDebug and CheckBoxDebugState, and indexed by the kind of debug text in
// RefreshInfosDebug, so the three must change together.
constexpr std::array<StringView, 5> CLibellesDebug{u"Erreur", u"Recommandation", u"InfoColonnes", u"Menu", u"Infos"};
// The position is the anomaly number that AjouterNoeuds puts in LeftImageIndex: 0 form or frame, 1
// container with a single alClient child, 2 masked, 3 delegate. CouleurAnomalie uses the same
// numbers.
constexpr std::array<TypeCodeChar, 4> CGlyphesAnomalies{0xF0F6, 0xF059, 0xF0B2, 0xF071};

// Returns a reference so that the event filter can set and clear it. It is non-null while a spy is
// open, which keeps a second one from starting.
TInstanciateurF11*& EspionCourant() {
  static TInstanciateurF11* LEspion = nullptr;
  return LEspion;
}

String NomOuPasDeNom(const TComponent* c) { return c->GetName().empty() ? String(u"[PAS DE NOM]") : c->GetName(); }
String NomOuClasse(const TComponent* c) { return c->GetName().empty() ? c->ClassName() : c->GetName(); }

bool EstFicheOuFrame(TControl* c) {
  return dynamic_cast<TKVCustomForm*>(c) != nullptr || dynamic_cast<TKVCustomFrame*>(c) != nullptr;
}

// On a title panel that does not hold it among its docked controls.
bool EstDelegue(TControl* c) {
  auto* LTitre = dynamic_cast<TKVCustomPanelTitre*>(c->GetParent());
  return LTitre != nullptr && !LTitre->ContientControle(c);
}

bool EstMasque(TControl* c) { return EstTronqueParParent(c); }

// Index 0 marks a form or frame rather than a problem, so it gets clNone and keeps the default
// glyph colour.
TColor CouleurAnomalie(int32_t AIndex) {
  switch (AIndex) {
    case 1:
      return CouleurOrange(false);
    case 2:
    case 3:
      return CouleurRougeErreur(false);
    default:
      return clNone;
  }
}

String GlypheHtml(int32_t AIndex) {
  // clNone is not a real RGB value, so it is replaced before the bytes are split. The low byte is
  // red: 36095 would give ff8c00.
  const TColor c = CouleurAnomalie(AIndex) == clNone ? clBlack : CouleurAnomalie(AIndex);
  return Format(u"<span style=\"font-family: Tess-Font; color: #%.2x%.2x%.2x;\">&#%d;</span>",
                static_cast<int32_t>(c & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF),
                static_cast<int32_t>((c >> 16) & 0xFF), static_cast<int32_t>(CGlyphesAnomalies[size_t(AIndex)]));
}

}  // namespace

// --- Texts

String TexteEfficacite(int32_t AVisibles, int32_t AInvisibles) {
  // No control at all: the dot stands in for a percentage and avoids a division by zero.
  if (AVisibles + AInvisibles == 0) return u"."_s;
  // Integer division rounds down: 1 visible and 2 invisible give 33, shown on orange; 99 visible
  // and 101 invisible give 49, still orange and not plain.
  const int32_t p = AVisibles * 100 / (AVisibles + AInvisibles);
  String t = Format(u"%d%%", p);
  if (p >= 50) return t;
  if (p >= 30)
    return Format(u"<span style=\"font-weight: bold; background-color: orange; color: white;\">%s</span>", t);
  return Format(u"<span style=\"font-weight: bold; background-color: red; color: white;\">%s</span>", t);
}

// Zero counts are left blank in the class rows so that the others stand out. The last row holds
// the number of classes, the two totals and the efficiency computed from those totals, not an
// average of the rows.
String TableEfficience(const std::vector<std::pair<String, TypeInfoCtrl>>& AClasses) {
  if (AClasses.empty()) return {};
  String LLignes;
  int32_t v = 0, i = 0;
  const auto LNombre = [](int32_t n) { return n == 0 ? String() : Format(u"%d", n); };
  for (const auto& [LClasse, LInfo] : AClasses) {
    LLignes += Format(u"<tr><td style=\"text-align: left;\">%s</td><td>%s</td><td>%s</td><td>%s</td></tr>",
                      TexteVersHtml(LClasse), LNombre(LInfo.Visible), LNombre(LInfo.InVisible),
                      TexteEfficacite(LInfo.Visible, LInfo.InVisible));
    v += LInfo.Visible;
    i += LInfo.InVisible;
  }
  return Format(
      u"<table border=\"1\" style=\"text-align: center;\"><tr><th>CLASS</th><th>VISIBLE</th><th>INVISIBLE</th>"
      u"<th>EFFICACITE</th></tr>%s<tr><th>%d</th><th>%d</th><th>%d</th><th>%s</th></tr></table>",
      LLignes, static_cast<int32_t>(AClasses.size()), v, i, TexteEfficacite(v, i));
}

// Counts the descendants of AControle by class, without AControle itself. A child is visible here
// only if it and its ancestors up to AControle are: a hidden panel holding two visible labels
// gives one invisible panel and two invisible labels. Ancestors above AControle play no part. A
// control that is not a TWinControl gives an empty list.
std::vector<std::pair<String, TypeInfoCtrl>> CompterEfficience(TControl* AControle) {
  std::unordered_map<String, TypeInfoCtrl> LCompte;
  // The unordered map keeps no order, so the order in which classes are first met is kept apart
  // and rules the result.
  std::vector<String> LOrdre;
  std::function<void(TWinControl*, bool)> LParcourir = [&](TWinControl* w, bool AParentsVisibles) {
    for (TControl* c : w->ListeControles()) {
      const bool LVisible = AParentsVisibles && c->GetVisible();
      auto [it, LNouveau] = LCompte.try_emplace(c->ClassName());
      if (LNouveau) LOrdre.push_back(c->ClassName());
      // Counted before going down: the recursion can insert classes, and a rehash would invalidate
      // the iterator.
      ++(LVisible ? it->second.Visible : it->second.InVisible);
      if (auto* f = dynamic_cast<TWinControl*>(c)) LParcourir(f, LVisible);
    }
  };
  if (auto* w = dynamic_cast<TWinControl*>(AControle)) LParcourir(w, AControle->GetVisible());
  std::vector<std::pair<String, TypeInfoCtrl>> r;
  r.reserve(LOrdre.size());
  for (const String& c : LOrdre) r.emplace_back(c, LCompte[c]);
  return r;
}

String LegendeControle(TControl* AControle) { return NomOuPasDeNom(AControle) + u": " + AControle->ClassName(); }

// True for a window control whose single child fills it, the sign of a container that may be
// superfluous. TVControlsNodeAccederHint relies on a true result to cast to TWinControl and read
// child 0.
bool ContientSeulementUnAlClient(TControl* AControle) {
  auto* w = dynamic_cast<TWinControl*>(AControle);
  return w != nullptr && w->ControlCount() == 1 && w->Controls(0)->GetAlign() == alClient;
}

String TexteAncres(TControl* AControle) {
  String r;
  const TAnchors a = AControle->GetAnchors();
  if (a.Contains(akLeft)) r += u"akLeft,";
  if (a.Contains(akTop)) r += u"akTop,";
  if (a.Contains(akRight)) r += u"akRight,";
  if (a.Contains(akBottom)) r += u"akBottom,";
  // Drops the last comma: left and top anchors give "akLeft,akTop". Without anchors the text stays
  // empty and there is nothing to drop.
  if (!r.empty()) r.pop_back();
  return r;
}

// Lays the entries out two to a row, so three entries give one full row and one row with a single
// cell. Texte is inserted without conversion and must therefore already be HTML.
String JournalEnHtml(const std::vector<TFicheEspionStructureF11::TLigneJournal>& ALignes) {
  String r = u"<table style=\"width: 100%;\">";
  for (size_t i = 0; i < ALignes.size(); i += 2) {
    const auto& a = ALignes[i];
    String LLigne = a.Avertissement ? Format(u"<td style=\"width: 50%%; color: red;\">%s</td>", a.Texte)
                                    : Format(u"<td style=\"width: 50%%;\">%s</td>", a.Texte);
    if (i + 1 < ALignes.size()) {
      const auto& b = ALignes[i + 1];
      LLigne +=
          b.Avertissement ? Format(u"<td style=\"color: red;\">%s</td>", b.Texte) : Format(u"<td>%s</td>", b.Texte);
    }
    r += Format(u"<tr>%s</tr>", LLigne);
  }
  return r + u"</table>";
}

// --- Members through accessors or Qt properties

String LireCaption(TControl* c) {
  // The first class that matches answers; anything else goes through the Qt property, which yields
  // an empty text when the control has none. EcrireCaption tests the same classes in the same
  // order, so that a caption is read back from where it was written.
  if (auto* l = dynamic_cast<TCustomLabel*>(c)) return l->GetCaption();
  if (auto* b = dynamic_cast<TKVButton*>(c)) return b->GetCaption();
  if (auto* f = dynamic_cast<TKVCustomForm*>(c)) return f->GetCaption();
  if (auto* b = dynamic_cast<TKVFlatBoutonImage*>(c)) return b->GetCaption();
  if (auto* k = dynamic_cast<TKVCaseHtml*>(c)) return k->GetCaption();
  if (auto* p = dynamic_cast<TCustomPanel*>(c)) return p->GetCaption();
  return QStringVersChaine(c->property("Caption").toString());
}

void EcrireCaption(TControl* c, StringView t) {
  if (auto* l = dynamic_cast<TCustomLabel*>(c)) return l->SetCaption(t);
  if (auto* b = dynamic_cast<TKVButton*>(c)) return b->SetCaption(t);
  if (auto* f = dynamic_cast<TKVCustomForm*>(c)) return f->SetCaption(t);
  if (auto* b = dynamic_cast<TKVFlatBoutonImage*>(c)) return b->SetCaption(t);
  if (auto* k = dynamic_cast<TKVCaseHtml*>(c)) return k->SetCaption(t);
  if (auto* p = dynamic_cast<TCustomPanel*>(c)) return p->SetCaption(t);
  // On an object that does not declare it, setProperty creates a dynamic property, which
  // LireCaption then finds again.
  c->setProperty("Caption", ChaineVersQString(t));
}

bool AutoSizePossible(TControl* c) {
  // Window controls are accepted as a whole, even those for which LireAutoSize has only the
  // property to go by.
  return dynamic_cast<TCustomLabel*>(c) != nullptr || dynamic_cast<TWinControl*>(c) != nullptr ||
         c->property("AutoSize").isValid();
}

bool LireAutoSize(TControl* c) {
  if (auto* l = dynamic_cast<TCustomLabel*>(c)) return l->GetAutoSize();
  if (auto* b = dynamic_cast<TKVButton*>(c)) return b->GetAutoSize();
  if (auto* b = dynamic_cast<TKVFlatBoutonImage*>(c)) return b->GetAutosize();
  if (auto* k = dynamic_cast<TKVCaseHtml*>(c)) return k->GetAutoSize();
  // A missing property gives an invalid QVariant, read as false.
  return c->property("AutoSize").toBool();
}

void EcrireAutoSize(TControl* c, bool v) {
  if (auto* l = dynamic_cast<TCustomLabel*>(c)) return l->SetAutoSize(v);
  if (auto* b = dynamic_cast<TKVButton*>(c)) return b->SetAutoSize(v);
  if (auto* b = dynamic_cast<TKVFlatBoutonImage*>(c)) return b->SetAutosize(v);
  if (auto* k = dynamic_cast<TKVCaseHtml*>(c)) return k->SetAutoSize(v);
  // Where the property is not declared this adds a dynamic one, after which AutoSizePossible
  // answers true for that control.
  c->setProperty("AutoSize", v);
}

// --- Overlay

TWCtrlFrameRect::TWCtrlFrameRect()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      FImage(std::make_unique<TBitmap>()) {
  // With the window flags above, showing the overlay takes neither the focus nor the mouse clicks
  // from the windows it covers.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // About 59 % opaque, so the controls under the overlay stay readable.
  setWindowOpacity(150.0 / 255.0);
  setEnabled(false);
}

TWCtrlFrameRect::~TWCtrlFrameRect() = default;

// Only copies the picture; all the drawing is done beforehand in AfficherPourControle, so a
// repaint needs no access to the control, which may have changed since.
void TWCtrlFrameRect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, FImage->Image());
}

namespace {

// White dots over a solid line keep the frame readable on any background. On return the brush is
// bsClear and the pen is solid white, so the caller must set them again before drawing something
// else.
void Cadrer(TCanvas& c, const TRect& r, TColor ACouleur) {
  c.Brush().SetStyle(bsClear);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetColor(ACouleur);
  c.Rectangle(r);
  c.Pen().SetStyle(psDot);
  c.Pen().SetColor(clWhite);
  c.Rectangle(r);
  c.Pen().SetStyle(psSolid);
}

// Fills a triangle inside the square of side a whose top left corner is x, y. With x = 0, y = 0, a
// = 10 and direction 0 the points are (10,0), (0,5) and (10,10), the tip on the left.
void Fleche(TCanvas& c, int32_t x, int32_t y, int32_t a, int ASens) {
  // ASens: 0 left, 1 right, 2 down, 3 up.
  std::vector<TPoint> p;
  switch (ASens) {
    case 0:
      p = {{x + a, y}, {x, y + a / 2}, {x + a, y + a}};
      break;
    case 1:
      p = {{x, y}, {x + a, y + a / 2}, {x, y + a}};
      break;
    case 2:
      p = {{x, y}, {x + a, y}, {x + a / 2, y + a}};
      break;
    default:
      p = {{x, y + a}, {x + a, y + a}, {x + a / 2, y}};
      break;
  }
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(CouleurRougeErreur(true));
  c.Pen().SetColor(CouleurRougeErreur(true));
  c.Polygon(p);
}

TRect Union(const TRect& a, const TRect& b) {
  return TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom));
}

TPoint OrigineClient(TControl* c) {
  const QPoint p = c->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}

}  // namespace

// Uses the TabOrder property when there is one, otherwise the rank among the window controls of
// the parent. For children label, edit, button the edit gets 0 and the button 1, because the label
// is not a TWinControl.
int32_t OrdreTabulation(TControl* AControle) {
  const QVariant v = AControle->property("TabOrder");
  if (v.isValid()) return v.toInt();
  TWinControl* LParent = AControle->GetParent();
  if (LParent == nullptr) return 0;
  int32_t n = 0;
  for (TControl* c : LParent->ListeControles()) {
    if (c == AControle) return n;
    if (dynamic_cast<TWinControl*>(c) != nullptr) ++n;
  }
  return 0;
}

// Works with two screen rectangles: R is the control, O is R enlarged by whatever the drawing type
// must show and becomes the overlay window and its picture. Screen positions are turned into
// picture positions by subtracting the corner of O. The search types can return early, when there
// is no tree, node or scrolling container; the overlay then stays as it was.
void TWCtrlFrameRect::AfficherPourControle(TControl* AControle, TDrawingType AType) {
  // 1. The base rectangle, on screen.
  TRect R;
  const TPoint LOrigine = OrigineClient(AControle);
  auto* LFenetre = dynamic_cast<TWinControl*>(AControle);
  if (LFenetre != nullptr) {
    R = RectangleEcranControle(AControle);
    // Where the client area is narrower than the control, R follows it: width 200, client width
    // 184 and client origin 508 give 508 to 692. The height is treated apart, so one direction can
    // use the client area and the other the full bounds.
    if (AControle->GetClientWidth() != AControle->GetWidth()) {
      R.Left = LOrigine.X;
      R.Right = LOrigine.X + AControle->GetClientWidth();
    }
    if (AControle->GetClientHeight() != AControle->GetHeight()) {
      R.Top = LOrigine.Y;
      R.Bottom = LOrigine.Y + AControle->GetClientHeight();
    }
  } else {
    R = AControle->GetClientRect();
    R.Offset(LOrigine.X, LOrigine.Y);
  }
  // A control of zero size still gets one pixel, so the picture is not empty.
  if (R.Width() < 1) R.Right = R.Left + 1;
  if (R.Height() < 1) R.Bottom = R.Top + 1;
  // 2. The outer rectangle.
  TRect O = R;
  std::vector<TRect> LTrouves;
  const bool LRecherche = AType == dtFindFormControls || AType == dtFindTVControls;
  // Children may stick out of the control, and O grows to hold them: a child at -10 moves O.Left
  // 10 pixels to the left of R.Left.
  if (AType == dtControls && LFenetre != nullptr)
    for (TControl* c : LFenetre->ListeControles()) {
      TRect b = c->GetBoundsRect();
      b.Offset(R.Left, R.Top);
      O = Union(O, b);
    }
  // The margins count only for a control that has a parent and AlignWithMargins; otherwise O stays
  // equal to R.
  if (AType == dtMargins && AControle->GetAlignWithMargins() && AControle->GetParent() != nullptr) {
    const TMargins& m = AControle->GetMargins();
    O = TRect(O.Left - m.Left, O.Top - m.Top, O.Right + m.Right, O.Bottom + m.Bottom);
  }
  if (LRecherche) {
    if (Arbre == nullptr) return;
    // dtFindFormControls starts at the node of the control, dtFindTVControls at the first node of
    // the tree. The loop below then climbs to the nearest TScrollingWinControl, the starting node
    // included.
    uint32_t n = AType == dtFindFormControls ? Arbre->ChercherNoeudParData(AControle) : Arbre->GetPremierNoeud();
    if (n == 0) return;
    TScrollingWinControl* LConteneur = nullptr;
    for (; n != 0; n = Arbre->GetPere(n)) {
      TypeTreeNode LNoeud;
      if (Arbre->LireNoeud(n, LNoeud) &&
          (LConteneur = dynamic_cast<TScrollingWinControl*>(static_cast<TControl*>(LNoeud.Data))) != nullptr)
        break;
    }
    if (LConteneur == nullptr) return;
    O = RectangleEcranControle(LConteneur);
    const String LClasse = AControle->ClassName();
    std::vector<TRect> LEcran;
    // Collects the descendants of a node whose class name equals that of the control; derived
    // classes do not match. The starting node itself is not tested, only what lies below it.
    std::function<void(uint32_t)> LParcourir = [&](uint32_t ANoeud) {
      for (uint32_t f : Arbre->GetNumerosFils(ANoeud)) {
        TypeTreeNode LNoeud;
        if (!Arbre->LireNoeud(f, LNoeud)) continue;
        auto* c = static_cast<TControl*>(LNoeud.Data);
        if (c != nullptr && c->ClassName() == LClasse) {
          TRect r = c->GetClientRect();
          const TPoint p = OrigineClient(c);
          r.Offset(p.X, p.Y);
          O = Union(O, r);
          LEcran.push_back(r);
        }
        LParcourir(f);
      }
    };
    LParcourir(n);
    // Converted only now, because O could still grow with each control found and its corner was
    // not final.
    for (TRect r : LEcran) {
      r.Offset(-O.Left, -O.Top);
      LTrouves.push_back(r);
    }
  }
  // 3. Colour, bounds and picture.
  FCouleur = (EstReellementVisible(AControle) || LRecherche) ? clSkyBlue : CCouleurHorsEcran;
  FLimites = O;
  FImage->SetSize(O.Width(), O.Height());
  TCanvas& c = FImage->Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FCouleur);
  c.FillRect(TRect(0, 0, O.Width(), O.Height()));
  if (LRecherche) {
    // 4. The search types.
    if (LTrouves.empty()) LTrouves.push_back(TRect(0, 0, O.Width(), O.Height()));
    c.Brush().SetStyle(bsClear);
    for (const TRect& r : LTrouves) {
      // A black frame with a white one just inside it shows up on light and dark controls alike.
      c.Pen().SetColor(clBlack);
      c.Rectangle(r);
      c.Pen().SetColor(clWhite);
      c.Rectangle(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    }
    c.Font().SetSize(10);
    c.Font().SetColor(clBlack);
    c.TextOut(0, 0, Format(u"%d %s trouvé(s)", static_cast<int32_t>(LTrouves.size()), AControle->ClassName()));
  } else {
    // 5. The other types.
    const TPoint D{R.Left - O.Left, R.Top - O.Top};
    TRect C(0, 0, AControle->GetWidth(), AControle->GetHeight());
    C.Offset(D.X, D.Y);
    c.Brush().SetStyle(bsClear);
    c.Pen().SetColor(clBlack);
    c.Rectangle(C);
    c.Font().SetSize(8);
    c.Font().SetStyle(TFontStyles{fsBold});
    // The width of one digit serves as the unit for the arrows and for placing the tab order.
    const int32_t u = c.TextWidth(u"0");
    if (AType == dtMargins) {
      const TMargins& m = AControle->GetMargins();
      // The red frame follows the edge of the picture, since O was enlarged by these margins
      // above. Without any margin it would merely repeat the outline of the control.
      if (AControle->GetAlignWithMargins() && AControle->GetParent() != nullptr &&
          (m.Left + m.Right != 0 || m.Top + m.Bottom != 0))
        Cadrer(c, TRect(0, 0, O.Width(), O.Height()), CouleurRougeErreur(true));
      if (LFenetre != nullptr) {
        const TMargins& p = LFenetre->GetPadding();
        if (p.Left != 0 || p.Top != 0 || p.Right != 0 || p.Bottom != 0)
          Cadrer(c, TRect(C.Left + p.Left, C.Top + p.Top, C.Right - p.Right, C.Bottom - p.Bottom), clGreen);
      }
    } else if (AType == dtControl && LFenetre != nullptr) {
      TRect LClient = AControle->GetClientRect();
      // The client rectangle starts at the client origin, which can differ from the corner of O
      // when there are borders.
      LClient.Offset(LOrigine.X - O.Left, LOrigine.Y - O.Top);
      Cadrer(c, LClient, clGreen);
    } else if (AType == dtControls && LFenetre != nullptr) {
      for (TControl* f : LFenetre->ListeControles()) {
        TRect b = f->GetBoundsRect();
        b.Offset(D.X, D.Y);
        // Green marks a child that is really visible, red one that is not.
        Cadrer(c, b, EstReellementVisible(f) ? clGreen : CouleurRougeErreur(true));
        if (dynamic_cast<TWinControl*>(f) != nullptr) {
          // A clear brush, so that the number does not paint a box over the frame just drawn.
          c.Brush().SetStyle(bsClear);
          c.Font().SetColor(clBlack);
          c.TextOut(b.Right - u, b.Top, Format(u"%d", OrdreTabulation(f)));
        }
      }
    }
    if (TWinControl* LParent = AControle->GetParent()) {
      const TRect P = LParent->GetClientRect();
      // Both rectangles are in the client coordinates of the parent, so they compare directly:
      // with a parent 300 wide, a right edge at 320 means that the parent cuts the control.
      const TRect B = AControle->GetBoundsRect();
      if (B.Left < P.Left || B.Top < P.Top || B.Right > P.Right || B.Bottom > P.Bottom) {
        const int32_t a = static_cast<int32_t>(u * 1.5);
        const int32_t mx = (std::min(P.Width(), O.Width()) - a) / 2;
        const int32_t my = (std::min(P.Height(), O.Height()) - a) / 2;
        if (B.Left < 0) Fleche(c, P.Left, my, a, 0);
        if (B.Right > P.Right) Fleche(c, P.Right - a, my, a, 1);
        if (B.Bottom > P.Bottom) Fleche(c, mx, P.Bottom - a, a, 2);
        if (B.Top < P.Top) Fleche(c, mx, P.Top, a, 3);
        Cadrer(c, P, CouleurRougeErreur(true));
      }
    }
  }
  // 6. Shown.
  setGeometry(O.Left, O.Top, O.Width(), O.Height());
  show();
  // show() does nothing on an overlay already visible, so the new picture needs its own repaint
  // request.
  update();
}

// --- Settings

void TypeParametresF11::Reset() {
  // In the order of CLibellesDebug: Erreur, Recommandation and Infos are on, InfoColonnes and Menu
  // are off.
  CheckBoxDebugState = {true, true, false, false, true};
  ShowEfficiency = true;
  ShowPictures = true;
  ShowInvisibles = true;
  DrawingType = TWCtrlFrameRect::dtControls;
}

// Settings kept for the life of the process, set to the defaults on first use. The event filter
// writes them back after each spy, so the next one opens with the last choices.
TypeParametresF11& ParametresF11() {
  static TypeParametresF11 LParametres = [] {
    TypeParametresF11 p;
    p.Reset();
    return p;
  }();
  return LParametres;
}

// --- The window

namespace {

template <class T>
T* Poser(TWinControl* AParent, int32_t X, int32_t Y, int32_t W, int32_t H, StringView ANom) {
  auto* c = Creer<T>(AParent);
  c->SetName(ANom);
  c->SetParent(AParent);
  c->SetBounds(X, Y, W, H);
  return c;
}

// ATaille is the width for a panel docked left or right and the height for the other alignments;
// the alignment provides the remaining dimension.
TKVSkinPanel* Panneau(TWinControl* AParent, TAlign AAlign, int32_t ATaille, StringView ANom) {
  auto* p = Creer<TKVSkinPanel>(AParent);
  p->SetName(ANom);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  if (AAlign == alLeft || AAlign == alRight)
    p->SetWidth(ATaille);
  else
    p->SetHeight(ATaille);
  return p;
}

// The position given is provisional for the boxes of PanelTitreInfosDebug, which
// PanelFiltresPostResize places again.
TKVCheckBox* Case(TWinControl* AParent, int32_t X, int32_t Y, int32_t W, StringView ANom, StringView ATexte) {
  auto* c = Poser<TKVCheckBox>(AParent, X, Y, W, 20, ANom);
  c->SetCaption(ATexte);
  return c;
}

}  // namespace

TFicheEspionStructureF11::TFicheEspionStructureF11(TComponent* AOwner, TypeParametresF11& AParametres,
                                                   TControl* ACtrlCurseur, TWinControl* ACtrlFocused)
    : TKVSkinForm(AOwner, u"Emplacement contrôle sous le curseur", 1),
      FParametres(AParametres),
      FCtrlCurseur(ACtrlCurseur),
      FCtrlFocused(ACtrlFocused) {
  SetName(u"FicheEspionStructureF11");
  SetResizeable(true);
  SetBounds(40, 40, 1180, 820);
  CreerComposants();
  CreerInspecteur();
  BrancherInspecteur();
  // Held in a replaceable function, so the export can run without a file dialogue. An empty name
  // means cancelled.
  FichierExportDemande = [this] {
    return QStringVersChaine(QFileDialog::getSaveFileName(this, QStringLiteral("Export Childs")));
  };
  OnShow = [this](TComponent*) {
    // The tree is built only on the first display, and deferred so that the window can appear
    // before the long work starts.
    if (FPremierAffichage) ReconstruireDiffere();
    FPremierAffichage = false;
  };
}

TFicheEspionStructureF11::~TFicheEspionStructureF11() {
  // The overlay belongs to the launcher, so it is hidden here and not deleted. The pointer must be
  // valid or null at this point; ShowInfos sees to that.
  if (FSurimpression != nullptr) FSurimpression->hide();
}

void TFicheEspionStructureF11::CreerComposants() {
  // While this flag is set TVControlsNodeChange does nothing, so components still being created
  // cannot trigger a refresh. SurSortie lowers it however the function is left.
  FRemplissage = true;
  const auto LFin = SurSortie([this] { FRemplissage = false; });
  PanelRight = Panneau(this, alRight, 330, u"PanelRight");
  PanelBottom = Panneau(this, alBottom, 300, u"PanelBottom");
  PanelFiltres = Panneau(this, alRight, 360, u"PanelFiltres");
  FHauteurTitreInfosDebug = 24;
  PanelTitreInfosDebug = Panneau(PanelFiltres, alTop, FHauteurTitreInfosDebug, u"PanelTitreInfosDebug");
  PanelTitreInfosDebug->SetColor(CouleurFondPanneau());
  HTMLViewer = Creer<TKVHTMLViewer>(PanelFiltres);
  HTMLViewer->SetName(u"HTMLViewer");
  HTMLViewer->SetParent(PanelFiltres);
  HTMLViewer->SetAlign(alClient);
  HTMLViewer->OnAfterDraw = [this](TKVCustomHTMLViewer*) { HTMLViewerAfterDraw(); };
  CBPictures = Case(PanelTitreInfosDebug, 0, 2, 70, u"CBPictures", u"Images");
  CBEfficiency = Case(PanelTitreInfosDebug, 0, 2, 90, u"CBEfficiency", u"Efficience");
  CBPictures->SetCheckedSansClick(FParametres.ShowPictures);
  CBEfficiency->SetCheckedSansClick(FParametres.ShowEfficiency);
  for (size_t i = 0; i < CBInfosDebug.size(); ++i) {
    auto* c = Case(PanelTitreInfosDebug, 0, 2, i == 1 ? 114 : 100, Format(u"CBInfosDebug%d", static_cast<int32_t>(i)),
                   CLibellesDebug[i]);
    // State first, handler after: the handler reads the whole set of boxes and the tree, and the
    // tree is created further down.
    c->SetCheckedSansClick(FParametres.CheckBoxDebugState[i]);
    c->OnClick = [this, c](TComponent*) { CBInfosDebugClick(c); };
    CBInfosDebug[i] = c;
  }
  CBPictures->OnClick = [this](TComponent*) { CBInfosDebugClick(nullptr); };
  CBEfficiency->OnClick = [this](TComponent*) { CBInfosDebugClick(nullptr); };
  PanelFiltres->OnPostResize = [this](TComponent*) { PanelFiltresPostResize(); };
  // The boxes were all created at x = 0; this first call lays them out without waiting for a
  // resize.
  PanelFiltresPostResize();

  TVControls = Creer<TKVTreeviewListe>(this);
  TVControls->SetName(u"TVControls");
  TVControls->SetParent(this);
  TVControls->SetAlign(alClient);
  TVControls->SetActiverEdition(false);
  TVControls->SetActiverMultiSelection(true);
  // The image order must stay that of CGlyphesAnomalies, because the nodes refer to the images by
  // position.
  for (size_t i = 0; i < CGlyphesAnomalies.size(); ++i)
    TVControls->ImagesTessFont.push_back(
        TypeInfoChar::CreateBasic(CGlyphesAnomalies[i], CouleurAnomalie(static_cast<int32_t>(i)), efsNormal, rNormal));
  TVControls->OnNodeChange = [this](TKVTreeviewListe*, uint32_t, const TypeTreeNode&) { TVControlsNodeChange(); };
  TVControls->OnNodeAccederHint = [this](TKVTreeviewListe*, uint32_t n, const TypeTreeNode&, String& h) {
    TVControlsNodeAccederHint(n, h);
  };
  // Dragging a node onto another re-parents its control (never the main form; only into a window control).
  TVControls->SetActiverDragDrop(true);
  TVControls->OnDragCreate = [this](TKVTreeviewListe*, const TypeNodeInfo& AOrigine, TDragControlOrvik* ADrag) {
    return TVControlsDragCreate(AOrigine, ADrag);
  };
  TVControls->OnDropInfos = [](TKVTreeviewListe*, TDragControlOrvik*, TDropTargetInfo, const TypeNodeInfo& AOrigine,
                               TypeNodeInfo& ADestination, TypeDropKind& AGenre,
                               bool& AAccepter) { TVControlsDropInfos(AOrigine, ADestination, AGenre, AAccepter); };
  // The tree's button bar.
  struct TBouton {
    TypeCodeChar Code;
    String Bulle;
  };
  // The position in this array is the index in BoutonsArbre used by the handlers below. The %d in
  // the fourth hint is filled in by ConstruireArbre, which sets that hint again after each build.
  const std::array<TBouton, 5> LBoutons{{
      {0xF090, u"Aller au contrôle qui était focused au moment de l'apparition de cette fiche"},
      {0xF245,
       u"Cette fiche déploie et sélectionne automatiquement le contrôle placé sous le curseur lors de son "
       u"apparition.\r\nCliquer ici pour resélectionner ce contrôle."},
      {0xF059, u"Sélectionner tous les noeuds représentant des contrôles avec de potentielles anomalies détectées"},
      {0xF0CB, u"Afficher le noeud le plus profond dans l'arbre [%d]"},
      {0xF070, u"Afficher/Masquer les invisibles"},
  }};
  for (size_t i = 0; i < LBoutons.size(); ++i) {
    TKVFlatBoutonImage* b = TVControls->Boutons().AjouterBouton(true, static_cast<int32_t>(i));
    b->SetName(Format(u"BoutonArbre%d", static_cast<int32_t>(i)));
    b->SetCaractereGlyphe(LBoutons[i].Code, clNone);
    b->SetHint(LBoutons[i].Bulle);
    b->SetShowHint(true);
    BoutonsArbre[i] = b;
  }
  BoutonsArbre[0]->OnClick = [this](TComponent*) {
    // Node 0 means none: the control had no focus to give, or it was filtered out of the tree.
    if (FNoeudFocused != 0) TVControls->SetNoeudSelectionne(FNoeudFocused);
  };
  BoutonsArbre[1]->OnClick = [this](TComponent*) {
    if (FNoeudCurseur != 0) TVControls->SetNoeudSelectionne(FNoeudCurseur);
  };
  BoutonsArbre[2]->OnClick = [this](TComponent*) { SelectionnerAnomalies(); };
  BoutonsArbre[3]->OnClick = [this](TComponent*) { AllerAuPlusProfond(); };
  // A group of one with AllowAllUp gives a button that stays down and can be released again, as
  // with VCL speed buttons.
  BoutonsArbre[4]->SetGroupIndex(1);
  BoutonsArbre[4]->SetAllowAllUp(true);
  BoutonsArbre[4]->OnClick = [this](TComponent*) {
    FParametres.ShowInvisibles = !FParametres.ShowInvisibles;
    // The control is remembered, not its node, because the rebuild empties the tree and numbers
    // the nodes anew.
    FCtrlAReselectionner = GetControleSelectionne();
    ReconstruireDiffere();
  };
  // The popup menu.
  PopupArbre = Creer<TKVPopupMenu>(this);
  MnuBringToFront =
      AjouterElementMenu(PopupArbre->Items(), u"BringToFront", [this](TComponent*) { MnuBringToFrontClick(); });
  MnuSendToBack = AjouterElementMenu(PopupArbre->Items(), u"SendToBack", [this](TComponent*) { MnuSendToBackClick(); });
  MnuRemoveSizeConstraints = AjouterElementMenu(PopupArbre->Items(), u"Remove size constraints",
                                                [this](TComponent*) { MnuRemoveSizeConstraintsClick(); });
  AjouterElementMenu(PopupArbre->Items(), u"-");
  MnuExpandChilds =
      AjouterElementMenu(PopupArbre->Items(), u"Expand Childs", [this](TComponent*) { MnuExpandChildsClick(); });
  MnuExportChilds =
      AjouterElementMenu(PopupArbre->Items(), u"Export Childs", [this](TComponent*) { MnuExportChildsClick(); });
  AjouterElementMenu(PopupArbre->Items(), u"-");
  // Left empty here: RemplirCommandesDebug fills this submenu for each control selected.
  CmdDebug = AjouterElementMenu(PopupArbre->Items(), u"Commandes debug");
  TVControls->Grille()->SetPopupMenu(PopupArbre);
}

// False refuses the drag: for a node without a control, and for the main form, which must keep its
// place at the top.
bool TFicheEspionStructureF11::TVControlsDragCreate(const TypeNodeInfo& AOrigine, TDragControlOrvik* ADrag) {
  auto* c = static_cast<TControl*>(AOrigine.Node.Data);
  if (c == nullptr || c == static_cast<TControl*>(FichePrincipale())) return false;
  ADrag->Title = u"Modifier le parent du contrôle "_s + EdName->GetText();
  return true;
}

// Only a TWinControl can hold children, so the destination must be one, and it must differ from
// the dragged control.
void TFicheEspionStructureF11::TVControlsDropInfos(const TypeNodeInfo& AOrigine, TypeNodeInfo& ADestination,
                                                   TypeDropKind& AGenre, bool& AAccepter) {
  auto* c = static_cast<TControl*>(AOrigine.Node.Data);
  auto* LParent = dynamic_cast<TWinControl*>(static_cast<TControl*>(ADestination.Node.Data));
  AAccepter = c != nullptr && LParent != nullptr && LParent != c;
  if (!AAccepter) return;
  AGenre = dkInside;
  if (c->GetParent() != nullptr) c->SetParent(LParent);
}

// Acts only on a control that has a parent, since the purpose is to change the order among
// siblings, not that of top-level windows.
void TFicheEspionStructureF11::MnuBringToFrontClick() {
  if (TControl* c = GetControleSelectionne(); c != nullptr && c->GetParent() != nullptr) c->raise();
}

void TFicheEspionStructureF11::MnuSendToBackClick() {
  if (TControl* c = GetControleSelectionne(); c != nullptr && c->GetParent() != nullptr) c->lower();
}

void TFicheEspionStructureF11::MnuRemoveSizeConstraintsClick() {
  for (TControl* c : GetControlesSelectionnes())
    if (dynamic_cast<TWinControl*>(c) != nullptr) {
      c->setMinimumSize(0, 0);
      // QWIDGETSIZE_MAX is the Qt value for no upper limit, so with the zero minimum above the
      // widget becomes freely resizable.
      c->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TFicheEspionStructureF11::MnuExpandChildsClick() {
  if (uint32_t n = TVControls->GetNoeudSelectionne(); n != 0) TVControls->DeployerNoeud(n, true);
}

void TFicheEspionStructureF11::MnuExportChildsClick() {
  const String LFichier = FichierExportDemande ? FichierExportDemande() : String();
  if (!LFichier.empty()) ExporterFils(LFichier);
}

// Queues the rebuild for the next turn of the event loop, so that a handler running on a button of
// the tree can finish before the tree is emptied. The wait cursor set here is put back by
// TraiterMessagePrive, so the two go together. The QPointer and the context object both drop the
// call if the window is gone by then.
void TFicheEspionStructureF11::ReconstruireDiffere() {
  ChangerCurseurEcran(ceSablier);
  QPointer<TFicheEspionStructureF11> LMoi(this);
  QTimer::singleShot(0, this, [LMoi] {
    if (LMoi) LMoi->TraiterMessagePrive(CMessageReconstruction);
  });
}

void TFicheEspionStructureF11::TraiterMessagePrive(int32_t AMessage) {
  if (AMessage == CMessageReconstruction) {
    TControl* LAReselectionner = FCtrlAReselectionner;
    ConstruireArbre();
    // The control under the cursor is selected first and the remembered one after it, so the
    // latter wins when both are in the tree. If the remembered control has been filtered out, the
    // selection stays on the one under the cursor.
    if (FNoeudCurseur != 0) TVControls->SetNoeudSelectionne(FNoeudCurseur);
    if (LAReselectionner != nullptr && FNoeudAReselectionner != 0)
      TVControls->SetNoeudSelectionne(FNoeudAReselectionner);
    // Cleared once used, otherwise each later rebuild would return to this old choice.
    FCtrlAReselectionner = nullptr;
    DonnerFocusSiPossible(TVControls);
    ChangerCurseurEcran(ceDefaut);
    return;
  }
  if (AMessage == CMessageStyleElements) {
    AppliquerStyleElements();
    return;
  }
  TKVSkinForm::TraiterMessagePrive(AMessage);
}

void TFicheEspionStructureF11::keyPressEvent(QKeyEvent* AEvenement) {
  if (FormKeyDown(AEvenement->key())) return;
  TKVSkinForm::keyPressEvent(AEvenement);
}

// Returns true when the key was handled, which stops keyPressEvent from passing it to the base
// class. Setting the modal result ends ShowModal.
bool TFicheEspionStructureF11::FormKeyDown(int ATouche) {
  // Escape closes the spy.
  if (ATouche != Qt::Key_Escape) return false;
  SetModalResult(mrCancel);
  return true;
}

// Adds AControle and its descendants below APere, the parent first because the children need its
// number. With ShowInvisibles off, a control that is not really visible is left out with its whole
// subtree. The prefix tells the state, as in "INVISIBLE - Lbl: TLabel" for a hidden label named
// Lbl.
void TFicheEspionStructureF11::AjouterNoeuds(uint32_t APere, TControl* AControle) {
  const bool LReel = EstReellementVisible(AControle);
  if (!LReel && !FParametres.ShowInvisibles) return;
  TypeTreeNode n = TypeTreeNode::DefaultTreeNode(LegendeControle(AControle), AControle);
  String LPrefixe;
  if (LReel) {
    if (EstMasque(AControle)) {
      LPrefixe = u"MASQUE - ";
      n.LeftImageIndex.Append(2);
      n.FontColor = CouleurRougeErreur(false);
    } else if (EstDelegue(AControle)) {
      LPrefixe = u"DELEGATE - ";
      n.LeftImageIndex.Append(3);
      n.FontColor = CouleurRougeErreur(false);
    } else if (!AControle->GetEnabled()) {
      n.FontColor = CouleurTexteSelonEtat(false);
    }
    // Comes after the state tests, so a masked or delegated form ends up green but keeps its
    // prefix and its anomaly image; the form image is added behind it.
    if (EstFicheOuFrame(AControle)) {
      n.FontStyles = TFontStyles{fsBold, fsUnderline};
      n.FontColor = CouleurVerte(false);
      n.LeftImageIndex.Append(0);
    }
  } else {
    LPrefixe = u"INVISIBLE - ";
    n.FontColor = CouleurRougeErreur(false);
  }
  n.Caption = LPrefixe + n.Caption;
  // No drop is allowed by default; window controls get adDropIn below, since they are the ones
  // able to take a dragged control as a child.
  n.ActionDrop = {};
  if (auto* w = dynamic_cast<TWinControl*>(AControle)) {
    // The last colour test, so an incoherent window state shows red even on a form or a frame.
    if (EtatFenetreIncoherent(AControle)) n.FontColor = CouleurRougeErreur(false);
    if (ContientSeulementUnAlClient(AControle)) n.LeftImageIndex.Append(1);
    n.ActionDrop = TypeActionDrop{adDropIn};
    (void)w;
  }
  const uint32_t LNumero = TVControls->AjouterNoeud(APere, n);
  // The numbers are noted while the tree is built, which saves searching for these controls
  // afterwards. They stay 0 when the control is filtered out.
  if (AControle == FCtrlCurseur) FNoeudCurseur = LNumero;
  if (AControle == FCtrlFocused) FNoeudFocused = LNumero;
  if (AControle == FCtrlAReselectionner) FNoeudAReselectionner = LNumero;
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (TControl* c : w->ListeControles()) AjouterNoeuds(LNumero, c);
}

// Adds to each node with descendants their count, its level and the deepest level below it. A node
// at level 1 with two children, one of which has a child of its own, gets " [ 3 - 1/3 ]". It must
// run once per build, after all nodes are in, because it appends to the caption. Each node walks
// its own subtree again, so deep trees cost more.
void TFicheEspionStructureF11::CalculerStatistiques(uint32_t ANumero) {
  TypeTreeNode n;
  if (!TVControls->LireNoeud(ANumero, n)) return;
  int32_t LDescendants = 0, LProfondeur = n.Level;
  std::function<void(uint32_t)> LParcourir = [&](uint32_t a) {
    TypeTreeNode m;
    if (!TVControls->LireNoeud(a, m)) return;
    LDescendants += m.NumerosFils.Count();
    LProfondeur = std::max(LProfondeur, m.Level);
    for (uint32_t f : m.NumerosFils) LParcourir(f);
  };
  LParcourir(ANumero);
  if (LDescendants > 0) {
    n.Caption += Format(u" [ %d - %d/%d ]", LDescendants, n.Level, LProfondeur);
    // The hint reads these three values in this order, and recognises a node with descendants by
    // their presence; leaves keep an empty list.
    n.Numeros = {static_cast<uint32_t>(LDescendants), static_cast<uint32_t>(n.Level),
                 static_cast<uint32_t>(LProfondeur)};
    TVControls->ModifierNoeud(ANumero, n);
  }
  for (uint32_t f : n.NumerosFils.Items()) CalculerStatistiques(f);
}

namespace {

// The process's private memory in bytes (the private lines of /proc/self/smaps_rollup).
uint64_t OctetsPrives() {
  std::ifstream f("/proc/self/smaps_rollup");
  std::string l;
  // Both labels are 14 characters long and the values are in kB: 12 clean and 300 dirty give 312 *
  // 1024 = 319488. If the file cannot be read the result is 0.
  uint64_t r = 0;
  while (std::getline(f, l))
    if (l.rfind("Private_Clean:", 0) == 0 || l.rfind("Private_Dirty:", 0) == 0) r += std::stoull(l.substr(14)) * 1024;
  return r;
}

// The process's open descriptors and their limit; the widgets alive and the X11 client limit stand for the
// window and drawing objects and their quotas, which Linux does not count per process.
int32_t NombreDescripteurs() {
  int32_t n = 0;
  // With the error code a failure ends the loop instead of throwing. The count includes the
  // descriptor that the listing itself holds open on the directory.
  std::error_code e;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", e);
       !e && it != std::filesystem::directory_iterator(); it.increment(e))
    ++n;
  return n;
}

int32_t LimiteDescripteurs() {
  std::ifstream f("/proc/self/limits");
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("Max open files", 0) == 0) {
      try {
        // The values start at column 26 and the first one is the soft limit. The word "unlimited"
        // makes stol throw, which gives 0.
        return static_cast<int32_t>(std::stol(l.substr(26)));
      } catch (const std::exception&) {
        return 0;
      }
    }
  return 0;
}

}  // namespace

// Fills the tree again from nothing, starting at the topmost parent of the control under the
// cursor, so it covers the whole window and not just one branch. The remembered node numbers are
// reset first because they belong to the old tree. Without a control under the cursor there is
// nothing to show.
void TFicheEspionStructureF11::ConstruireArbre() {
  FNoeudCurseur = FNoeudFocused = FNoeudAReselectionner = 0;
  if (FCtrlCurseur == nullptr) return;
  TVControls->Vider();
  TVControls->DebutMiseAJour();
  TControl* LRacine = FCtrlCurseur;
  while (LRacine->GetParent() != nullptr) LRacine = LRacine->GetParent();
  AjouterNoeuds(0, LRacine);
  TVControls->FinMiseAJour();
  // A second pass, since the descendant counts and the maximum level are known only when each
  // branch is complete.
  TVControls->DebutMiseAJour();
  if (uint32_t r = TVControls->GetPremierNoeud(); r != 0) CalculerStatistiques(r);
  TVControls->FinMiseAJour();
  if (FNoeudCurseur != 0) TVControls->AtteindreNoeud(FNoeudCurseur);
  BoutonsArbre[3]->SetHint(Format(u"Afficher le noeud le plus profond dans l'arbre [%d]", TVControls->GetNiveauMax()));
  LblInfos->SetCaption(
      Format(u" RAM: %.fMo - Handles: %d/%d - Handles GDI: %d/%d ", static_cast<double>(OctetsPrives()) / 1048576.0,
             static_cast<int32_t>(QApplication::allWidgets().size()), 0, NombreDescripteurs(), LimiteDescripteurs()));
}

// Null when nothing is selected or the node cannot be read, so callers must test the result.
TControl* TFicheEspionStructureF11::GetControleSelectionne() {
  const uint32_t n = TVControls->GetNoeudSelectionne();
  TypeTreeNode LNoeud;
  if (n == 0 || !TVControls->LireNoeud(n, LNoeud)) return nullptr;
  return static_cast<TControl*>(LNoeud.Data);
}

std::vector<TControl*> TFicheEspionStructureF11::GetControlesSelectionnes() {
  std::vector<TControl*> r;
  for (uint32_t n : TVControls->GetNumerosNoeudsSelectionnes()) {
    TypeTreeNode LNoeud;
    if (TVControls->LireNoeud(n, LNoeud) && LNoeud.Data != nullptr) r.push_back(static_cast<TControl*>(LNoeud.Data));
  }
  return r;
}

// False when the control has no node, for instance a hidden control while the invisible ones are
// filtered out.
bool TFicheEspionStructureF11::SelectionnerControle(TControl* AControle) {
  const uint32_t n = TVControls->ChercherNoeudParData(AControle);
  if (n == 0) return false;
  TVControls->SetNoeudSelectionne(n);
  return true;
}

bool TFicheEspionStructureF11::SelectionnerAnomalies() {
  std::vector<uint32_t> LNoeuds;
  for (uint32_t n : TVControls->GetNumerosNoeuds()) {
    TypeTreeNode LNoeud;
    if (!TVControls->LireNoeud(n, LNoeud) || LNoeud.LeftImageIndex.IsEmpty()) continue;
    // Image 0 alone only says form or frame. A node with images 2 and 0 is a masked form and does
    // count as an anomaly.
    if (LNoeud.LeftImageIndex.Count() == 1 && LNoeud.LeftImageIndex[0] == 0) continue;
    LNoeuds.push_back(n);
  }
  if (LNoeuds.empty()) {
    AfficherMessageSimple(u"Aucun conseil disponible dans cet arbre"_s, u"Suggestions"_s, CGenreMessageInformation,
                          CBoutonMessageFermer);
    return false;
  }
  TVControls->SelectionnerNoeuds(LNoeuds);
  return true;
}

void TFicheEspionStructureF11::AllerAuPlusProfond() {
  std::vector<uint32_t> LNoeuds = TVControls->GetNumerosNoeuds();
  // Sorted so that, among several nodes at the greatest depth, the one with the lowest number is
  // chosen each time.
  std::ranges::sort(LNoeuds);
  const int32_t LMax = TVControls->GetNiveauMax();
  for (uint32_t n : LNoeuds) {
    TypeTreeNode LNoeud;
    if (TVControls->LireNoeud(n, LNoeud) && LNoeud.Level == LMax) {
      TVControls->SetNoeudSelectionne(n);
      return;
    }
  }
}

// Writes the selected branch as UTF-8 text, four spaces for each level below the starting node:
// from a node at level 2, its children at level 3 are indented by four. The captions are those of
// the tree, with prefixes and statistics. An existing file is replaced.
void TFicheEspionStructureF11::ExporterFils(StringView AFichier) {
  const uint32_t LDepart = TVControls->GetNoeudSelectionne();
  TypeTreeNode LNoeud;
  if (LDepart == 0 || !TVControls->LireNoeud(LDepart, LNoeud)) return;
  const int32_t LNiveau = LNoeud.Level;
  std::string LTexte;
  std::function<void(uint32_t)> LEcrire = [&](uint32_t n) {
    TypeTreeNode m;
    if (!TVControls->LireNoeud(n, m)) return;
    LTexte += std::string(static_cast<size_t>(4 * (m.Level - LNiveau)), ' ') + ChaineVersUtf8(m.Caption) + "\r\n";
    for (uint32_t f : m.NumerosFils) LEcrire(f);
  };
  LEcrire(LDepart);
  // Binary mode, because the lines already end in CR LF and must be written as they are.
  std::ofstream f(ChaineVersUtf8(AFichier), std::ios::binary | std::ios::trunc);
  f << LTexte;
}

void TFicheEspionStructureF11::TVControlsNodeChange() {
  if (FRemplissage) return;
  RafraichirInfosControle();
  RefreshInfosDebug();
}

void TFicheEspionStructureF11::TVControlsNodeAccederHint(uint32_t ANumero, String& AHint) {
  TypeTreeNode n;
  if (!TVControls->LireNoeud(ANumero, n)) return;
  String h;
  // Three values mean that CalculerStatistiques found descendants; a leaf gets no table.
  if (n.Numeros.Count() == 3) {
    const auto LLigne = [](StringView l, int64_t v) {
      return Format(u"<tr><td>%s</td><td style=\"text-align: center;\"><b>%d</td></tr>", l, static_cast<int32_t>(v));
    };
    h = u"<table style=\"margins: 3px;\" border=\"1\">" + LLigne(u"Nombre de fils directs", n.NumerosFils.Count()) +
        LLigne(u"Nombre de contrôles total sous ce père", n.Numeros[0]) +
        LLigne(u"Profondeur du contrôle dans sa branche", n.Numeros[1]) +
        LLigne(u"Profondeur max de la branche", n.Numeros[2]) + u"</table>";
  }
  auto* c = static_cast<TControl*>(n.Data);
  if (c != nullptr && ContientSeulementUnAlClient(c)) {
    TControl* f = static_cast<TWinControl*>(c)->Controls(0);
    // Converted to HTML because the names end up inside the markup of the hint.
    const String C = TexteVersHtml(NomOuClasse(c)), F = TexteVersHtml(NomOuClasse(f));
    h += Format(
        u"<div style=\"font-weight: bold;\">%s%s ne contient que %s aligné alClient</div><ul><li>Vérifier si un autre "
        u"contrôle est parfois parenté en plus de <b>%s</b> dans <b>%s</b></li><li>Si oui, ces 2 conteneurs sont "
        u"potentiellement utiles</li><li>Si non et que <b>%s</b> a un DFM, peut-être que celui-ci ne sert à rien et "
        u"que <b>%s</b> est utilisable directement</li></ul><ul style=\"list-style-type: arrow\"><li>Pour tous les "
        u"autres cas il devrait être possible de supprimer soit <b>%s</b>, soit <b>%s</b>, pour accélerer les "
        u"redimensionnements et la mise à l'échelle au DPI</li></ul>",
        GlypheHtml(1), C, F, F, C, C, F, C, F);
  }
  // With neither statistics nor advice, the hint received is left untouched.
  if (!h.empty()) AHint = AjouterMarqueurHtml(h, 640);
}

// ACase is the debug box clicked, or null for the pictures and efficiency boxes. Alt with a click
// keeps that one debug box and unticks the others; SetCheckedSansClick is there so that this does
// not come back into the handler for each box.
void TFicheEspionStructureF11::CBInfosDebugClick(TKVCheckBox* ACase) {
  if (ACase != nullptr && (QApplication::keyboardModifiers() & Qt::AltModifier)) {
    for (TKVCheckBox* c : CBInfosDebug) c->SetCheckedSansClick(c == ACase);
  }
  for (size_t i = 0; i < CBInfosDebug.size(); ++i) FParametres.CheckBoxDebugState[i] = CBInfosDebug[i]->GetChecked();
  FParametres.ShowEfficiency = CBEfficiency->GetChecked();
  FParametres.ShowPictures = CBPictures->GetChecked();
  RefreshInfosDebug();
}

void TFicheEspionStructureF11::RemplirCommandesDebug(TControl* AControle) {
  // Emptied before any early return, so that the commands of the previous control do not remain in
  // the menu.
  CmdDebug->Clear();
  TRef<ICommandesDebug> LCommandes = InterfaceDe<ICommandesDebug>(AControle);
  if (!LCommandes) return;
  std::unique_ptr<TDbgCommandList> l = LCommandes->GetCommandesDebug();
  if (!l) return;
  QPointer<TControl> LControle(AControle);
  for (int32_t i = 0; i < l->Count(); ++i) {
    // This reference dies with the list at the end of the function, so the handlers below must not
    // capture it; the first case copies the event out of it.
    const TDbgCommand& c = l->Items(i);
    TMenuItem* e = AjouterElementMenu(CmdDebug, c.Nom);
    e->SetTag(i);
    if (c.Event) {
      e->OnClick = c.Event;
    } else {
      // The command runs later, so it keeps just the index and asks the control again for its
      // list. The control may have been destroyed in between, or the list may be shorter, hence
      // the tests before the call.
      e->OnClick = [LControle, i](TComponent*) {
        if (!LControle) return;
        TRef<ICommandesDebug> LDeNouveau = InterfaceDe<ICommandesDebug>(LControle.data());
        if (!LDeNouveau) return;
        std::unique_ptr<TDbgCommandList> m = LDeNouveau->GetCommandesDebug();
        if (m && i < m->Count()) m->Executer(i);
      };
    }
  }
}

// Rebuilds the HTML for the selected control in a fixed order: efficiency, images, then the debug
// texts it offers. It refills the debug command menu on the way, whatever the boxes say. Without a
// selection the viewer keeps its present content.
void TFicheEspionStructureF11::RefreshInfosDebug() {
  TControl* c = GetControleSelectionne();
  if (c == nullptr) return;
  String LHtml;
  const auto LSection = [&](StringView ATitre, StringView AContenu) {
    LHtml += Format(
        u"<div style=\"text-decoration: underline; font-weight: bold;font-size: 9pt; margin-bottom: "
        u"6px;\">%s</div>",
        ATitre);
    LHtml += AContenu;
  };
  if (CBEfficiency->GetChecked()) LSection(u"Efficience", TableEfficience(CompterEfficience(c)));
  if (CBPictures->GetChecked()) {
    String LImages;
    TableauImagesDessinees(LImages, c);
    LSection(u"Images", LImages);
  }
  RemplirCommandesDebug(c);
  // Fallback for the menu section, made from the popup menu in the control's property. It is used
  // when the control has no IInfoDebug, or when its texts contain none for dgInfosMenu, so the
  // section does not appear twice.
  const auto LMenu = [&] {
    if (!CBInfosDebug[size_t(dgInfosMenu)]->GetChecked()) return;
    // The property holds an untyped pointer; a control without one yields null.
    auto* LPopup = static_cast<TKVPopupMenu*>(c->property("PopupMenu").value<void*>());
    if (LPopup != nullptr) LSection(u"Menu", TKVPopupMenu::MenuEnHtml(LPopup));
  };
  TRef<IInfoDebug> LInfo = InterfaceDe<IInfoDebug>(c);
  if (!LInfo) {
    LMenu();
  } else if (std::unique_ptr<TypeDicoDebug> d = LInfo->GetInfoDebug()) {
    for (const auto& [g, t] : d->Textes())
      if (CBInfosDebug[size_t(g)]->GetChecked()) LSection(CLibellesDebug[size_t(g)], t);
    String LTexteMenu;
    if (!d->TryGetValue(dgInfosMenu, LTexteMenu)) LMenu();
  }
  HTMLViewer->SetHTMLString(LHtml);
}

void TFicheEspionStructureF11::HTMLViewerAfterDraw() {
  TCanvas& C = HTMLViewer->Zone().Canvas();
  const int32_t LPosition = HTMLViewer->GetPosition();
  for (THtmlContent* n : HTMLViewer->Document().FlatChildNodes()) {
    const THtmlInLine* e = n->CommeEnLigne();
    // An image that was given no rectangle was not laid out, so the message is drawn in its place.
    if (e == nullptr || e->FInLineType != hiImg || !e->FRects.empty() || e->GetParent() == nullptr) continue;
    TRect R = e->GetParent()->GetZoneRect();
    // Zones are measured from the top of the document: one at 500 with the viewer scrolled to 450
    // is drawn at 50.
    R.Offset(0, -LPosition);
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(CouleurRougeErreur(false));
    C.DrawText(u"Agrandir pour voir l'image", R, DT_WORDBREAK | DT_NOPREFIX);
  }
}

// Places the boxes in one row when they fit and wraps them otherwise. With the widths given at
// creation, one row needs 674 for the seven boxes plus eight gaps of 4, so 706 pixels.
void TFicheEspionStructureF11::PanelFiltresPostResize() {
  std::vector<TControl*> LCases{CBPictures, CBEfficiency};
  LCases.insert(LCases.end(), CBInfosDebug.begin(), CBInfosDebug.end());
  constexpr int32_t CEcart = 4;
  const int32_t LLargeur = PanelTitreInfosDebug->GetClientWidth();
  int32_t LBesoin = CEcart;
  for (TControl* c : LCases) LBesoin += c->GetWidth() + CEcart;
  PanelTitreInfosDebug->SetHeight(LBesoin > LLargeur ? 2 * FHauteurTitreInfosDebug : FHauteurTitreInfosDebug);
  // Left to right, wrapped at the panel's width.
  int32_t x = CEcart;
  int32_t y = 2;
  for (TControl* c : LCases) {
    // The first test keeps a box wider than the panel on its row; wrapping it would only leave an
    // empty row above.
    if (x > CEcart && x + c->GetWidth() > LLargeur) {
      x = CEcart;
      y += FHauteurTitreInfosDebug;
    }
    c->SetBounds(x, y, c->GetWidth(), c->GetHeight());
    x += c->GetWidth() + CEcart;
  }
}

// --- The launcher

TInstanciateurF11::TInstanciateurF11(const TypeParametresF11& AParametres, TPoint APositionCurseur)
    : FParams(AParametres) {
  QWidget* w = QApplication::widgetAt(APositionCurseur.X, APositionCurseur.Y);
  TControl* LControle = nullptr;
  // The widget found may be a plain Qt one inside a control, so this climbs to the nearest
  // TControl.
  for (; w != nullptr && LControle == nullptr; w = w->parentWidget()) LControle = dynamic_cast<TControl*>(w);
  if (LControle != nullptr) {
    // The deepest child at that point, disabled and window controls included, at every level.
    for (bool LTrouve = true; LTrouve;) {
      LTrouve = false;
      // Each turn goes down one level, and the loop ends when no child contains the point or the
      // control cannot have children.
      auto* p = dynamic_cast<TWinControl*>(LControle);
      if (p == nullptr) break;
      // geometry() is relative to the parent, so the point is converted to the coordinates of each
      // new parent.
      const QPoint q = p->mapFromGlobal(QPoint(APositionCurseur.X, APositionCurseur.Y));
      const std::vector<TControl*> LFils = p->ListeControles();
      // From last to first, so that the later child wins where two overlap.
      for (auto it = LFils.rbegin(); it != LFils.rend(); ++it)
        if ((*it)->GetVisible() && (*it)->geometry().contains(q)) {
          LControle = *it;
          LTrouve = true;
          break;
        }
    }
    FCtrlCurseur = LControle;
  } else {
    // No control under the cursor: the active window takes its place. If that is not a TControl
    // either, the pointer is null and ShowInfos does nothing.
    FCtrlCurseur = dynamic_cast<TControl*>(QApplication::activeWindow());
  }
  // Read now, since opening the spy moves the focus. The nearest TWinControl above the focused
  // widget is kept.
  FCtrlFocused = nullptr;
  for (QWidget* f = QApplication::focusWidget(); f != nullptr && FCtrlFocused == nullptr; f = f->parentWidget())
    FCtrlFocused = dynamic_cast<TWinControl*>(f);
}

TInstanciateurF11::~TInstanciateurF11() {
  // Deleted in the body, while the member FSurimpression still exists, because the destructor of
  // the form may hide the overlay.
  delete FFiche;
  FFiche = nullptr;
}

// Creates the form and its overlay on the first call and returns the same form afterwards. The
// result is null when there is no control to show.
TFicheEspionStructureF11* TInstanciateurF11::CreerFiche() {
  if (FFiche == nullptr && FCtrlCurseur != nullptr) {
    FFiche = Creer<TFicheEspionStructureF11>(FichePrincipale(), FParams, FCtrlCurseur, FCtrlFocused);
    FSurimpression = std::make_unique<TWCtrlFrameRect>();
    FSurimpression->Arbre = FFiche->TVControls;
    FFiche->SetSurimpression(FSurimpression.get());
  }
  return FFiche;
}

void TInstanciateurF11::ShowInfos() {
  if (FCtrlCurseur == nullptr || CreerFiche() == nullptr) return;
  // The form could be destroyed while the modal loop runs, so it is watched before being touched
  // again.
  QPointer<TFicheEspionStructureF11> LFiche(FFiche);
  FFiche->ShowModal();
  // The form lets go of the overlay before it is destroyed on the next line; its destructor would
  // otherwise call hide() on a dead window.
  if (LFiche) LFiche->SetSurimpression(nullptr);
  FSurimpression.reset();
}

TInstanciateurF11* EspionOuvert() { return EspionCourant(); }

namespace {

// Opens the spy on the release of F11.
class TFiltreF11 : public QObject {
 public:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    // Holding a key down can produce repeated releases, which Qt marks as auto-repeat; only the
    // real one opens the spy.
    if (AEvenement->type() != QEvent::KeyRelease || static_cast<QKeyEvent*>(AEvenement)->key() != Qt::Key_F11 ||
        static_cast<QKeyEvent*>(AEvenement)->isAutoRepeat())
      return QObject::eventFilter(AObjet, AEvenement);
    // Events of the modal loop pass through this filter too, so F11 pressed while the spy is open
    // goes on as an ordinary key.
    if (!OptionsLibrairies().EspionStructureOrvik || EspionCourant() != nullptr)
      return QObject::eventFilter(AObjet, AEvenement);
    const QPoint p = QCursor::pos();
    auto LEspion = std::make_unique<TInstanciateurF11>(ParametresF11(), TPoint{p.x(), p.y()});
    EspionCourant() = LEspion.get();
    // Declared after LEspion and so destroyed before it: the shared pointer is cleared while the
    // launcher still exists, even if ShowInfos throws.
    const auto LFin = SurSortie([] { EspionCourant() = nullptr; });
    LEspion->ShowInfos();
    ParametresF11() = LEspion->Parametres();
    // The release is consumed, so the control that had the focus does not react to it as well.
    return true;
  }
};

std::unique_ptr<TFiltreF11>& FiltreF11() {
  static std::unique_ptr<TFiltreF11> LFiltre;
  return LFiltre;
}

}  // namespace

void InstallerEspionStructureF11() {
  // A second call changes nothing, so the filter is not installed twice. Without an application
  // there is no object to install it on.
  if (FiltreF11() || QApplication::instance() == nullptr) return;
  FiltreF11() = std::make_unique<TFiltreF11>();
  QApplication::instance()->installEventFilter(FiltreF11().get());
}

void DesinstallerEspionStructureF11() {
  if (!FiltreF11()) return;
  // Detached before being destroyed. When the application is already gone, only the filter object
  // is left to free.
  if (QApplication::instance() != nullptr) QApplication::instance()->removeEventFilter(FiltreF11().get());
  FiltreF11().reset();
}
