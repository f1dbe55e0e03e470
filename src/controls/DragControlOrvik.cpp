/*
 * Shows a picture beside the mouse while a control is dragged, and redraws it to say what a drop
 * would do. A filter on the dragged control hands mouse moves to SuivreSouris, which asks the
 * virtual GetDragCursor and GetDragImages what to show, then sets the cursor and moves the
 * picture's window. TDragControlOrvik answers both: it reduces action, target and verdict to one
 * code that selects text, icon and cursor. RecreateImgDrag paints a snapshot of that state, so the
 * title, action and verdict must be set before it runs, and a later change needs another call.
 */
#include "DragControlOrvik.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "base/ChaineRessource.h"
#include "base/DictionnaireExtensions.h"
#include "base/TexteHtml.h"
#include "controls/DragDrop.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"
#include "system/RestrictionsApiWindows.h"

inline constexpr TChaineRessource Suppression{u"Supprimer la sélection"};
inline constexpr TChaineRessource Deplacement{u"Déplacement"};
inline constexpr TChaineRessource DeplacementImpossible{u"Ce déplacement ne peut pas être effectué"};
inline constexpr TChaineRessource InsererAuRang{u"Insérer au rang"};
inline constexpr TChaineRessource InsererAuRangImpossible{u"L'insertion à ce rang n'est pas possible"};
// Code 6 shows this text or one of the next two, depending on OverlayLine.
inline constexpr TChaineRessource IntervertirRang{u"Changer de rang"};
inline constexpr TChaineRessource RangDessous{u"Déplacer en-dessous"};
inline constexpr TChaineRessource RangDessus{u"Déplacer au-dessus"};
inline constexpr TChaineRessource IntervertirRangImpossible{u"Ce rang est réservé"};
inline constexpr TChaineRessource InsererDedans{u"Déposer dedans"};
inline constexpr TChaineRessource InsererDedansImpossible{u"Impossible d'ajouter ici"};
inline constexpr TChaineRessource Extraire{u"Retirer"};
inline constexpr TChaineRessource ExtraireImpossible{u"Impossible de retirer"};

namespace {

// At 96 DPI, like the next constant. The same margin pads both blocks, sets how far they overlap,
// and separates the picture from the cursor.
constexpr int32_t CMargeDrag = 5;
// Half the system cursor's width at 96 DPI.
constexpr int32_t CDemiCurseur = 16;

// What one feedback code shows besides its text; an Icone of 0 means no icon.
struct TLigneRetour {
  TypeCodeChar Icone;
  int8_t Couleur;  // 0 none, 1 error red, 2 green, 3 orange
  TCursor Curseur;
};
// Indexed directly by the feedback code, so the order must match CodeRetourPour and
// TexteParDefaut. From 2 on, an even code is the accepted form of an action and the odd code after
// it the refused one.
constexpr TLigneRetour CRetours[12] = {
    {0, 0, crDrag},  {0xF00D, 1, 42}, {0xF0EC, 0, 40}, {0xE945, 1, 38}, {0xE9EA, 0, 39}, {0xE945, 1, 38},
    {0xF074, 0, 41}, {0xE945, 1, 38}, {0xF090, 2, 31}, {0, 0, 38},      {0xF08B, 3, 42}, {0xE945, 1, 38},
};

TColor CouleurRetour(int8_t ACouleur) {
  switch (ACouleur) {
    case 1:
      return CouleurRougeErreur(false);
    case 2:
      return CouleurVerte(false);
    case 3:
      return CouleurOrange(false);
    default:
      return clNone;
  }
}

// Gives the size a text takes when laid out in ALargeur. It must branch and style exactly as
// DessinerTexteBloc does, since the blocks are sized here and filled there.
TSize MesurerTexte(TCanvas& C, StringView ATexte, int32_t ALargeur) {
  if (EstTexteHtml(ATexte)) {
    // The width the marker carries is the layout width.
    int32_t LLargeur = 0;
    const String LHtml = RetirerMarqueurHtml(ATexte, LLargeur, ALargeur);
    if (EnvironnementGraphique().DessinerHtml)
      return EnvironnementGraphique().DessinerHtml(C, TRect(0, 0, LLargeur, 65535), LHtml, true);
    // With no HTML renderer installed, the text is laid out as plain text, still at the marker's
    // width.
    const TRect R = CalculerRectTexte(C, 0, 0, LLargeur, HtmlVersTexte(LHtml), ataGauche, C.Font().GetStyle(), {});
    return TSize{R.Width(), R.Height()};
  }
  const TRect R = CalculerRectTexte(C, 0, 0, ALargeur, ATexte, ataGauche, C.Font().GetStyle(), {});
  return TSize{R.Width(), R.Height()};
}

// The drawing twin of MesurerTexte: HTML through the renderer when there is one, otherwise plain
// text with the marker removed.
void DessinerTexteBloc(TCanvas& C, const TRect& R, StringView ATexte) {
  if (EstTexteHtml(ATexte)) {
    int32_t LLargeur = 0;
    const String LHtml = RetirerMarqueurHtml(ATexte, LLargeur, R.Width());
    if (EnvironnementGraphique().DessinerHtml) {
      EnvironnementGraphique().DessinerHtml(C, R, LHtml, false);
      return;
    }
    DessinerTexteDansRect(C, R, HtmlVersTexte(LHtml), ataGauche, C.Font().GetStyle(), {}, clNone);
    return;
  }
  DessinerTexteDansRect(C, R, ATexte, ataGauche, C.Font().GetStyle(), {}, clNone);
}

}  // namespace

// ---------------------------------------------------------------------------

bool ImageList_SetDragCursorImage(TDragImageList* AListe, int32_t AIndex, int32_t dxHotspot, int32_t dyHotspot) {
  // A refused call leaves the previous picture and point in place and notifies nobody.
  if (AListe == nullptr || AListe->Image(AIndex) == nullptr) return false;
  AListe->FIndexDrag = AIndex;
  AListe->FPointChaud = TPoint{dxHotspot, dyHotspot};
  if (AListe->OnDragImageChange) AListe->OnDragImageChange();
  return true;
}

// The window of the drag picture: no frame, no focus, no input, transparent
// where the picture is.
class TFenetreImageDrag : public QWidget {
 public:
  TFenetreImageDrag()
      : QWidget(nullptr,
                Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The image is measured in device pixels and the window in logical ones, hence the division: 252
  // × 86 pixels at a ratio of 2 give a 126 × 43 window.
  void DefinirImage(const QImage& AImage, TPoint APointChaud) {
    FImage = AImage;
    FPointChaud = APointChaud;
    const qreal r = FImage.devicePixelRatio();
    resize(static_cast<int>(FImage.width() / r), static_cast<int>(FImage.height() / r));
    update();
  }
  // The cursor's point stays on the picture's point.
  void Placer(QPoint APointEcran) { move(APointEcran.x() - FPointChaud.X, APointEcran.y() - FPointChaud.Y); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    // Source mode replaces the pixels, alpha included, so transparent parts of a new picture do
    // not let the previous one show through.
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(QPointF(0, 0), FImage);
  }

 private:
  QImage FImage;
  TPoint FPointChaud;
};

// Follows the mouse over the dragged control (which holds the mouse while its button is down).
class TSuiviSourisDrag : public QObject {
 public:
  explicit TSuiviSourisDrag(TDragControlObjectEx* ADrag) : FDrag(ADrag) {}

 protected:
  // Only observes: the base answer lets the event go on to the control, which still handles its
  // own drag.
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::MouseMove)
      FDrag->SuivreSouris(static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint());
    return QObject::eventFilter(AObjet, AEvenement);
  }

 private:
  // Not owned. The drag owns this filter and destroys it in HideDragImage, so the pointer stays
  // valid.
  TDragControlObjectEx* FDrag;
};

TDragControlObjectEx::TDragControlObjectEx(QWidget* AControle) : FControle(AControle) {}

TDragControlObjectEx::~TDragControlObjectEx() {
  SansLever("~TDragControlObjectEx", [&] { HideDragImage(); });
}

// Falls back to crDrag when the control is not a TControleDrag or has been destroyed, as the cast
// of a null pointer gives null.
TCursor TDragControlObjectEx::GetDragCursor(bool AAccepte, int32_t, int32_t) {
  if (!AAccepte) return crNoDrop;
  const auto* c = dynamic_cast<const TControleDrag*>(Control());
  return c != nullptr ? c->DragCursor : crDrag;
}

QWidget* TDragControlObjectEx::FenetreImage() const {
  return FFenetre != nullptr && FFenetre->isVisible() ? FFenetre.get() : nullptr;
}

// The first call installs the filter and reads the mouse position; later calls only take the new
// verdict and refresh at the last point seen. FSuivi doubles as the "shown" flag behind
// DragImageShown.
void TDragControlObjectEx::ShowDragImage(bool AAccepte) {
  FAccepte = AAccepte;
  if (!FSuivi) {
    FSuivi = std::make_unique<TSuiviSourisDrag>(this);
    if (FControle) FControle->installEventFilter(FSuivi.get());
    FPointSouris = QCursor::pos();
  }
  SuivreSouris(FPointSouris);
}

// Can be called repeatedly: each step checks or tolerates that there is nothing left to undo.
// FControle may already be null if the control died during the drag.
void TDragControlObjectEx::HideDragImage() {
  if (FSuivi && FControle) FControle->removeEventFilter(FSuivi.get());
  FSuivi.reset();
  FFenetre.reset();
  PoserCurseur(crDefault);
}

// Runs on mouse moves and after picture changes. The cursor is set first because it must follow
// the verdict even when no picture can be shown.
void TDragControlObjectEx::SuivreSouris(QPoint APointEcran) {
  FPointSouris = APointEcran;
  PoserCurseur(GetDragCursor(FAccepte, APointEcran.x(), APointEcran.y()));
  TDragImageList* LListe = RestrictionsApiWindows().SansSupportDragImageList ? nullptr : GetDragImages();
  const TBitmap* LImage = LListe != nullptr ? LListe->DragImage() : nullptr;
  bool LMontrer = LImage != nullptr;
  if (LMontrer && !AlwaysShowDragImages) {
    // Only over the dragged control.
    LMontrer = FControle && FControle->rect().contains(FControle->mapFromGlobal(APointEcran));
  }
  if (!LMontrer) {
    if (FFenetre) FFenetre->hide();
    return;
  }
  // The window is made only once there is a picture to show, then hidden and reused until
  // HideDragImage.
  if (!FFenetre) FFenetre = std::make_unique<TFenetreImageDrag>();
  FFenetre->DefinirImage(LImage->VersQImage(), LListe->DragHotspot());
  FFenetre->Placer(APointEcran);
  FFenetre->show();
}

// Qt keeps override cursors on a stack. FCurseurPose records whether this object has pushed one,
// so that it replaces its own entry instead of stacking another, and pops it just once; crDefault
// means "pop ours".
void TDragControlObjectEx::PoserCurseur(TCursor ACurseur) {
  if (ACurseur == crDefault) {
    if (FCurseurPose) QGuiApplication::restoreOverrideCursor();
    FCurseurPose = false;
    return;
  }
  if (FCurseurPose)
    QGuiApplication::changeOverrideCursor(CurseurQt(ACurseur));
  else
    QGuiApplication::setOverrideCursor(CurseurQt(ACurseur));
  FCurseurPose = true;
}

// ---------------------------------------------------------------------------

TDragControlOrvik::TDragControlOrvik(QWidget* AControle, TDragAction AActionParDefaut)
    : TDragControlObjectEx(AControle),
      FCible(AControle),
      FDefaultAction(AActionParDefaut),
      FDicoExtensions(std::make_unique<TDictionnaireExtensions>()) {
  FIcone = TypeInfoChar::Empty();
}

// Hides here, while the picture list and the overrides of this class still exist; the base
// destructor then finds nothing left to undo.
TDragControlOrvik::~TDragControlOrvik() {
  SansLever("~TDragControlOrvik", [&] {
    HideDragImage();
    FDicoExtensions->Vider();
  });
}

std::unique_ptr<TDragControlOrvik> TDragControlOrvik::CreateDrag(QWidget* AControl, TDragAction ADefaultAction) {
  std::unique_ptr<TDragControlOrvik> LDrag(new TDragControlOrvik(AControl, ADefaultAction));
  LDrag->AlwaysShowDragImages = true;
  // Title is still empty, so there is no list and no window yet. This call installs the mouse
  // filter, which lets the first RecreateImgDrag with a title show its picture at once.
  LDrag->ShowDragImage(false);
  return LDrag;
}

void TDragControlOrvik::SetIconePerso(const TypeInfoChar& AIcone) {
  FIcone = AIcone;
  FCustomImg = true;
}

// Goes back to the default action with the drop refused, so a new target starts as refused until
// the host accepts it. Title and width are left alone.
void TDragControlOrvik::Reinitialiser() {
  FDragAction = FDefaultAction;
  Hint.clear();
  FCustomImg = false;
  FAcceptDrag = false;
  FIcone = TypeInfoChar::Empty();
}

// FBkp stays set afterwards, so the title and width of the first call are the ones that each later
// Restore brings back.
void TDragControlOrvik::Backup() {
  if (!FBkp) {
    FBkp = true;
    FBkpTitle = Title;
    FBkpDefaultWidth = DefaultWidth;
  }
  Reinitialiser();
}

// Before any Backup there is nothing to put back, and only the reset takes place.
void TDragControlOrvik::Restore() {
  if (FBkp) {
    Title = FBkpTitle;
    DefaultWidth = FBkpDefaultWidth;
  }
  Reinitialiser();
}

TDragControlOrvik::TypePositionCible TDragControlOrvik::Position() const {
  // FCible becomes null by itself when the target widget is destroyed; that counts as no target,
  // just like an explicit nil.
  if (FCibleNulle || FCible.isNull()) return TypePositionCible::pcNullePart;
  return FCible.data() == Control() ? TypePositionCible::pcSurOrigine : TypePositionCible::pcAilleurs;
}

// LBase is the refused code, and acceptance subtracts one. For example, dlaChangerPosition on
// another control starts at 5 and gives 4 when accepted; on the dragged control it gives 7 or 6.
// The other actions replace the base whatever the place, so an accepted dlaDeplacement is 3 - 1 =
// 2.
int32_t TDragControlOrvik::CodeRetourPour(TDragAction AAction, TypePositionCible APosition, bool AAccepte) {
  // Tested before the position, so deletion keeps its code even with no target and ignores the
  // verdict.
  if (AAction == dlaSuppression) return 1;
  int32_t LBase;
  switch (APosition) {
    case TypePositionCible::pcAilleurs:
      LBase = 5;
      break;
    case TypePositionCible::pcSurOrigine:
      LBase = 7;
      break;
    default:
      return 0;
  }
  switch (AAction) {
    case dlaChangerPosition:
      break;
    case dlaDeplacement:
      LBase = 3;
      break;
    case dlaInsererDedans:
      LBase = 9;
      break;
    case dlaExtraire:
      LBase = 11;
      break;
    default:
      return 0;
  }
  return AAccepte ? LBase - 1 : LBase;
}

int32_t TDragControlOrvik::CodeRetour() const { return CodeRetourPour(FDragAction, Position(), FAcceptDrag); }

// An empty result, as for code 0, makes RecreateImgDrag leave out the whole feedback block.
String TDragControlOrvik::TexteParDefaut(int32_t ACode) const {
  switch (ACode) {
    case 1:
      return ChargerRessource(Suppression);
    case 2:
      return ChargerRessource(Deplacement);
    case 3:
      return ChargerRessource(DeplacementImpossible);
    case 4:
      return ChargerRessource(InsererAuRang);
    case 5:
      return ChargerRessource(InsererAuRangImpossible);
    case 6:
      switch (OverlayLine) {
        case dlpNone:
          return ChargerRessource(IntervertirRang);
        case dlpBottom:
          return ChargerRessource(RangDessous);
        case dlpTop:
          return ChargerRessource(RangDessus);
        // With the drop line inside, the block disappears unless the host sets Hint.
        case dlpInside:
          return {};
      }
      return {};
    case 7:
      return ChargerRessource(IntervertirRangImpossible);
    case 8:
      return ChargerRessource(InsererDedans);
    case 9:
      return ChargerRessource(InsererDedansImpossible);
    case 10:
      return ChargerRessource(Extraire);
    case 11:
      return ChargerRessource(ExtraireImpossible);
    default:
      return {};
  }
}

// Codes outside the table give the empty icon, as do 0 and 9, whose entries have none.
TypeInfoChar TDragControlOrvik::IconePour(int32_t ACode) {
  if (ACode < 0 || ACode > 11 || CRetours[ACode].Icone == 0) return TypeInfoChar::Empty();
  return TypeInfoChar::CreateBasic(CRetours[ACode].Icone, CouleurRetour(CRetours[ACode].Couleur), efsNormal, rNormal);
}

TCursor TDragControlOrvik::CurseurPour(int32_t ACode) {
  if (ACode < 0 || ACode > 11) return crDrag;
  return CRetours[ACode].Curseur;
}

// The verdict passed in is ignored: CodeRetour reads FAcceptDrag instead. With pictures available,
// crDefault makes PoserCurseur remove any cursor set by this object, since the picture carries the
// feedback.
TCursor TDragControlOrvik::GetDragCursor(bool, int32_t, int32_t) {
  if (RestrictionsApiWindows().SansSupportDragImageList) return CurseurPour(CodeRetour());
  return crDefault;
}

void TDragControlOrvik::ChangerCible(QWidget* ACible) {
  const bool LNulle = ACible == nullptr;
  // The flag is compared as well because a destroyed target also reads as null: moving from it to
  // "no target" is still a change. A new object already targets its own control, so naming that
  // control first does nothing.
  if (ACible == FCible.data() && LNulle == FCibleNulle) return;
  if (ACible != nullptr && ACible == Control())
    Backup();
  else
    Restore();
  // Set here too, as RecreateImgDrag returns before recording the target when Title is empty.
  FCible = ACible;
  FCibleNulle = LNulle;
  RecreateImgDrag(ACible);
  // Comes after the rebuild, so an action, verdict or hint set by the callback appears only after
  // another RecreateImgDrag.
  if (OnNotifyTargetChange) OnNotifyTargetChange(this);
}

void TDragControlOrvik::RecreateImgDrag(QWidget* ASender) {
  if (Title.empty()) return;
  FCible = ASender;
  FCibleNulle = ASender == nullptr;
  const int32_t LCode = CodeRetour();
  const String LRetour = Hint.empty() ? TexteParDefaut(LCode) : Hint;
  const int32_t w = EchelleDPICanevas(DefaultWidth);
  const int32_t m = EchelleDPICanevas(CMargeDrag);
  const int32_t c = EchelleDPICanevas(CDemiCurseur);
  // An icon set by the host survives rebuilds until Reinitialiser clears FCustomImg.
  if (!LRetour.empty() && !FCustomImg) FIcone = IconePour(LCode);
  const bool LAvecRetour = !LRetour.empty();
  const bool LAvecIcone = LAvecRetour && FIcone.Initialized();

  // The real bitmap cannot be sized before the texts are measured, so a 1 × 1 one lends its
  // canvas. Its font settings must match those used for drawing below: bold title, plain feedback.
  TBitmap LMesure(1, 1);
  TCanvas& M = LMesure.Canvas();
  M.Font().SetName(u"Arial");
  M.Font().SetSize(FontSize);
  M.Font().SetStyle({fsBold});
  const TSize LTailleTitre = MesurerTexte(M, Title, w);
  M.Font().SetStyle({});
  const int32_t LHauteurLigne = M.TextHeight(u"0");
  TSize LTailleRetour{0, 0};
  if (LAvecRetour) LTailleRetour = MesurerTexte(M, LRetour, w);
  const int32_t LHauteurTexteRetour = LTailleRetour.cy;
  // A block with an icon is widened by its height and a margin.
  if (LAvecIcone) LTailleRetour.cx += LTailleRetour.cy + m;
  const TSize T{LTailleTitre.cx + 2 * m, LTailleTitre.cy + 2 * m};
  const TSize F = LAvecRetour ? TSize{LTailleRetour.cx + 2 * m, LTailleRetour.cy + 2 * m} : TSize{0, 0};

  // Worked at 96 DPI (c = 16, m = 5) with a 100 × 14 title and an 80 × 14 feedback text with icon:
  // the title block is 110 × 24, the feedback block (80 + 14 + 5 + 10) × 24 = 109 × 24, and the
  // picture 126 wide and 24 + 24 - 5 = 43 high. The leftmost 16 columns are not painted and stay
  // transparent.
  const int32_t LLargeur = std::max(c + T.cx, c + F.cx);
  const int32_t LHauteur = T.cy + (LAvecRetour ? F.cy - m : 0);
  auto LImage = std::make_unique<TBitmap>();
  LImage->SetRatioPixels(RatioPixelsEcran());
  LImage->SetAlphaFormat(afDefined);
  LImage->SetSize(LLargeur, LHauteur);
  TCanvas& C = LImage->Canvas();

  // The title block, right of the cursor.
  const TRect RT(c, 0, c + T.cx, T.cy);
  C.Brush().SetColor(clWhite);
  C.FillRect(RT);
  C.Pen().SetColor(clSilver);
  C.Brush().SetStyle(bsClear);
  // The frame stops one pixel short on the right and bottom, leaving room for the darker shadow
  // lines drawn next.
  C.Rectangle(TRect(RT.Left, RT.Top, RT.Right - 1, RT.Bottom - 1));
  C.Pen().SetColor(AssombrirCouleur(clSilver, 50));
  C.MoveTo(RT.Left + 1, RT.Bottom - 1);
  C.LineTo(RT.Right - 1, RT.Bottom - 1);
  C.LineTo(RT.Right - 1, RT.Top);
  C.Font().SetName(u"Arial");
  C.Font().SetSize(FontSize);
  C.Font().SetColor(clBlack);
  C.Font().SetStyle({fsBold});
  TRect RTexteTitre = RT;
  RTexteTitre.Inflate(-m, -m);
  DessinerTexteBloc(C, RTexteTitre, Title);

  if (LAvecRetour) {
    // The feedback block overlaps the title's bottom by the margin.
    const TRect RF(c, T.cy - m, c + F.cx, T.cy - m + F.cy);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clWhite);
    C.FillRect(RF);
    C.Brush().SetStyle(bsClear);
    C.Pen().SetColor(clGray);
    C.Rectangle(RF);
    TRect RI = RF;
    RI.Inflate(-m, -m);
    C.Font().SetStyle({});
    // Both sides include the padding, so this asks whether the text itself takes at most two
    // lines. The icon is then centred on it; beside a longer text it stays level with the first
    // line.
    const bool LDeuxLignesOuMoins = RF.Height() <= 2 * LHauteurLigne + 2 * m;
    if (LAvecIcone) {
      const int32_t LCote = LHauteurLigne;
      const int32_t y = LDeuxLignesOuMoins ? RI.Top + (RI.Height() - LCote) / 2 : RI.Top;
      DessinerInfoCharAvecOptions(C, TRect(RI.Left, y, RI.Left + LCote, y + LCote), FIcone, taCenter, taVerticalCenter,
                                  clNone);
      // The icon is one line wide while the block was widened by the full text height, so at least
      // the measured width remains for the text.
      RI.Left += LCote + m;
    }
    if (LDeuxLignesOuMoins) {
      const int32_t h = LHauteurTexteRetour;
      RI.Top += (RI.Height() - h) / 2;
      RI.Bottom = RI.Top + h;
    }
    DessinerTexteBloc(C, RI, LRetour);
  }
  // One list is kept and refilled, holding only the current picture, which is why its index is 0
  // below.
  if (!FOpaqueDragImgList) FOpaqueDragImgList = std::make_unique<TDragImageList>(nullptr);
  FOpaqueDragImgList->Clear();
  FOpaqueDragImgList->SetSize(LLargeur, LHauteur);
  FOpaqueDragImgList->Add(*LImage);
  // A negative point puts the picture below and to the right of the mouse: with m = 5 and the
  // mouse at (100, 100), the window goes to (105, 105) and the title block, 16 further right,
  // starts at x = 121.
  ImageList_SetDragCursorImage(FOpaqueDragImgList.get(), 0, -m, -m);
  // The picture shown follows (when the drag shows one).
  if (DragImageShown()) ShowDragImage(FAcceptDrag);
}

TDragImageList* CreerListeImagesDragVide(TComponent* AProprietaire) {
  auto* LListe = Creer<TDragImageList>(AProprietaire);
  LListe->SetSize(1, 1);
  TBitmap LBlanc(1, 1);
  LBlanc.Canvas().Brush().SetColor(clWhite);
  LBlanc.Canvas().FillRect(TRect(0, 0, 1, 1));
  LListe->Add(LBlanc);
  // The point lies one pixel above the picture, so a mouse at (100, 100) puts the white dot at
  // (100, 101).
  ImageList_SetDragCursorImage(LListe, 0, 0, -1);
  return LListe;
}
