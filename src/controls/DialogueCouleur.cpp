/*
 * Builds a modal colour picker out of painted controls and runs it for a component that keeps the
 * result. The current choice lives in FTSL, in the new colour's swatch and in the six number
 * fields. A pick with the mouse or an edit of a field updates these, then calls Redessiner, which
 * reads FTSL and the fields and so must come last. FRemplissage is raised while code writes the
 * fields, to keep their change handlers from answering each other. Execute fills the form from the
 * stored colour and lines, and stores them again only on OK.
 */
#include "DialogueCouleur.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionNumerique.h"
#include "controls/Label.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

// Red is the low byte: 0x1F4CC3 is red 0xC3, green 0x4C, blue 0x1F. DessinerAlveoles takes the
// entries strictly in sequence, so their order is the layout: white, entry 30, falls on the fifth
// cell of the nine-cell middle row.
const std::array<TColor, 61> CCouleursAlveoles = {
    0x1F4CC3, 0x4C53D4, 0x181BA7, 0x192080, 0x652EA0, 0x1967EC, 0x3797F4, 0x5785F0, 0x1F3AE7, 0x693EC9, 0x6A529D,
    0x62BEDE, 0x1DCFFD, 0x67CFFD, 0x6665ED, 0x9B67ED, 0xA66DCE, 0x9E5AB2, 0x74B0C5, 0x1FE5EF, 0x00EDFF, 0xB4D0F3,
    0xD7DAF4, 0xC8A0D6, 0xAE75AC, 0x5F215B, 0x6C9EA4, 0x10D4C9, 0x82EDF2, 0xB5F0F6, 0xFFFFFF, 0xD8D0A0, 0xCA9594,
    0x994B65, 0xB67469, 0x637367, 0x27B97C, 0x2BC6A2, 0xBDBE59, 0xF9DEAF, 0xF2CA6A, 0xBA7645, 0x532821, 0x2A785C,
    0x51B975, 0x81BC6E, 0xD2B111, 0xEEC24E, 0xEFBB21, 0xA05434, 0x465A19, 0x61B043, 0x878F22, 0xDA9900, 0xCC8D40,
    0xAD641E, 0x677136, 0x6B862F, 0x8B7641, 0x745E1F, 0x974814};

namespace {

// The honeycomb is 9 cells of 26 wide (234), and its last row starts at 168 and reaches down to
// 195, hence 196. The map has one column for each hue 0..239 and one row for each saturation
// 1..240.
constexpr int32_t CLargeurAlveoles = 234, CHauteurAlveoles = 196, CTailleMire = 240;
constexpr TColor CCadreBande = 0x00C5C5C5;
// The names of the custom colours' panels, in order.
constexpr std::array<const char16_t*, 16> CNomsPnlClr = {
    u"PnlClr1", u"PnlClr2",  u"PnlClr3",  u"PnlClr4",  u"PnlClr5",  u"PnlClr6",  u"PnlClr7",  u"PnlClr8",
    u"PnlClr9", u"PnlClr10", u"PnlClr11", u"PnlClr12", u"PnlClr13", u"PnlClr14", u"PnlClr15", u"PnlClr16"};
// The names of the six fields and their labels: hue, saturation, lightness, red, green, blue.
constexpr std::array<const char16_t*, 6> CNomsChamps = {u"EdH", u"EdS", u"EdL", u"EdR", u"EdG", u"EdB"};
constexpr std::array<const char16_t*, 6> CNomsLibelles = {u"LblH", u"LblS", u"LblL", u"LblR", u"LblG", u"LblB"};

QColor QCouleur(TColor ACouleur) { return CouleurVersQColor(ACouleur); }
// Packs the channels with red lowest, the layout the fields are split from and joined into
// elsewhere.
TColor DepuisQColor(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

}  // namespace

// A picture stretched over the control, with the mouse reported in the picture's coordinates.
class TImageCouleur : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // May stay null, as it does for the arrow's panel: Paint then leaves the drawing to OnDessin
  // alone.
  QImage Image;
  std::function<void(TCanvas&)> OnDessin;
  // Called on the press, on each move with the left button held and on the release, so a plain
  // click reports at least twice; a handler must bear being repeated for the same point.
  std::function<void(TPoint)> OnChoix;
  std::function<void(int)> OnMolette;
  std::function<void()> OnDoubleClic;
  // The picture's size in its own coordinates (a picture drawn at the device pixel ratio is larger).
  QSize TailleLogique;
  // The point of the control in the picture, held inside it.
  TPoint VersImage(QPoint P) const {
    // A default QSize is invalid, so a control without TailleLogique uses its picture's own size.
    // With no picture either, the size is empty and the point comes back unscaled and unclamped,
    // which is how the arrow's panel gets control coordinates.
    const QSize T = TailleLogique.isValid() ? TailleLogique : Image.size();
    if (T.isEmpty() || width() <= 0 || height() <= 0) return TPoint{P.x(), P.y()};
    // Clamping to width() - 1 before scaling keeps the result below the picture's width even when
    // a drag leaves the control. For a 234 wide picture shown 351 wide, x = 350 gives 350 * 234 /
    // 351 = 233, the last column.
    const int x = std::clamp(P.x(), 0, width() - 1) * T.width() / width();
    const int y = std::clamp(P.y(), 0, height() - 1) * T.height() / height();
    return TPoint{x, y};
  }

 protected:
  void Paint() override {
    TCanvas& C = Canvas();
    if (!Image.isNull()) {
      TBitmap B;
      B.AssignImage(Image);
      C.StretchDraw(GetClientRect(), B);
    }
    // Runs after the picture is stretched, so what it draws lies on top.
    if (OnDessin) OnDessin(C);
  }
  void mousePressEvent(QMouseEvent* E) override {
    if (E->button() == Qt::LeftButton && OnChoix) OnChoix(VersImage(E->pos()));
    TGraphicControl::mousePressEvent(E);
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    // A move event carries no button of its own in Qt, so the held buttons are tested here, unlike
    // in the press and release handlers.
    if (E->buttons().testFlag(Qt::LeftButton) && OnChoix) OnChoix(VersImage(E->pos()));
    TGraphicControl::mouseMoveEvent(E);
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    if (E->button() == Qt::LeftButton && OnChoix) OnChoix(VersImage(E->pos()));
    TGraphicControl::mouseReleaseEvent(E);
  }
  void mouseDoubleClickEvent(QMouseEvent* E) override {
    // Qt delivers a press and a release before the double click, so OnChoix has already made the
    // choice when this runs.
    if (OnDoubleClic) OnDoubleClic();
    TGraphicControl::mouseDoubleClickEvent(E);
  }
  void wheelEvent(QWheelEvent* E) override {
    // Without a handler the base class decides what becomes of the event. With one, each event
    // counts as one step however far the wheel turned, and accepting it keeps it from going on to
    // the parent.
    if (!OnMolette) return TGraphicControl::wheelEvent(E);
    OnMolette(E->angleDelta().y() > 0 ? 1 : -1);
    E->accept();
  }
};

// A swatch of colour with an optional caption in the contrasting colour and a lowered bevel.
class TPastilleCouleur : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // White also stands for an empty custom panel: ClicPerso ignores it and AjouterPerso fills it.
  TColor Couleur = clWhite;
  String Legende;
  bool Marquee = false;
  std::function<void()> OnDoubleClic;

 protected:
  void Paint() override {
    TCanvas& C = Canvas();
    const TRect R = GetClientRect();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Couleur);
    C.FillRect(R);
    C.Pen().SetColor(clGray);
    // With a solid brush the rectangle would paint over the fill just made; cleared, both
    // rectangles draw their outlines only.
    C.Brush().SetStyle(bsClear);
    C.Rectangle(R);
    if (Marquee) {
      TRect I = R;
      // Two pixels in, so that the mark stays apart from the grey outline.
      I.Inflate(-2, -2);
      C.Pen().SetColor(CouleurTexteContrastee(Couleur));
      C.Rectangle(I);
    }
    if (!Legende.empty()) {
      C.Font().SetColor(CouleurTexteContrastee(Couleur));
      DessinerTexteAligne(C, R, Legende, taCenter, TypeOptionsTexte{otMonoLigne}, clNone);
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* E) override {
    if (OnDoubleClic) OnDoubleClic();
    TGraphicControl::mouseDoubleClickEvent(E);
  }
};

// ---------------------------------------------------------------------------
// The form

TKVPickColorDialog::TKVPickColorDialog(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {
  SetCaption(ChargerRessource(SChoixCouleur));
  SetKeyPreview(true);
  // Has to come first: the steps below write to the controls and fields it creates.
  CreerControles();
  // The clean map: one pixel per hue and saturation, at lightness 120.
  FMirePropre = QImage(CTailleMire, CTailleMire, QImage::Format_RGB32);
  // Saturation s goes to row 240 - s: 240 is the top row, 1 is row 239, and saturation 0 has no
  // row. ChoisirDansMire and the marker in Redessiner rely on the same mapping. In TypeCouleurTSL
  // the lightness is the second value and the saturation the third.
  for (int h = 0; h < CTailleMire; ++h)
    for (int s = 1; s <= CTailleMire; ++s)
      FMirePropre.setPixel(
          h, CTailleMire - s,
          QCouleur(TSLVersCouleur(TypeCouleurTSL{static_cast<uint16_t>(h), 120, static_cast<uint16_t>(s)})).rgb());
  // Must precede SetCouleurDepart, which looks for its colour in FAlveoles.
  DessinerAlveoles();
  // Only allocated here; Redessiner fills it at each change. Its 13 columns are stretched to the
  // strip's width when painted.
  FBandeL = QImage(13, CTailleMire, QImage::Format_RGB32);
  FImgPolygon->Image = FAlveolesPropres;
  FImgMireHSL->Image = FMirePropre;
  // Gives the form a complete state when it is used without Execute, which sets its own starting
  // colour.
  SetCouleurDepart(clRed);
  // The custom colours' margin at their left again at the window's right edge.
  SetClientWidth(FPanelPerso->GetLeft() + FPanelPerso->GetWidth() + FPanelPerso->GetLeft());
}

TKVPickColorDialog::~TKVPickColorDialog() { LibererComposantsPossedes(); }

void TKVPickColorDialog::CreerControles() {
  // Everything is laid out at full width. The constructor then narrows the window to 6 + 234 + 6 =
  // 246 units, which leaves the controls from x = 248 on outside it until OuvrirPerso widens it.
  SetClientWidth(528);
  SetClientHeight(343);
  // Each control takes its name, its parent and its bounds.
  auto LPlacer = [](TControl* C, TWinControl* AParent, StringView ANom, int32_t X, int32_t Y, int32_t W, int32_t H) {
    C->SetName(ANom);
    C->SetParent(AParent);
    C->SetBounds(X, Y, W, H);
  };
  auto LPlacerIci = [this, &LPlacer](TControl* C, StringView ANom, int32_t X, int32_t Y, int32_t W, int32_t H) {
    LPlacer(C, this, ANom, X, Y, W, H);
  };
  FImgPolygon = Creer<TImageCouleur>(this);
  LPlacerIci(FImgPolygon, u"ImgPolygon", 6, 6, CLargeurAlveoles, CHauteurAlveoles);
  FImgPolygon->OnChoix = [this](TPoint P) { ChoisirDansAlveoles(P); };
  // FBtnOK doesn't exist yet, but it is read through this when the double click comes. The handler
  // doesn't look at the position, so a double click beside the cells accepts the colour already
  // chosen.
  FImgPolygon->OnDoubleClic = [this] { FBtnOK->OnClick(FBtnOK); };
  FImgMireHSL = Creer<TImageCouleur>(this);
  LPlacerIci(FImgMireHSL, u"ImgMireHSL", 248, 6, CTailleMire, CTailleMire);
  FImgMireHSL->OnChoix = [this](TPoint P) { ChoisirDansMire(P); };
  FPanelDegradeL = Creer<TImageCouleur>(this);
  LPlacerIci(FPanelDegradeL, u"PanelDegradeL", 499, 6, 9, CTailleMire);
  FPanelArrow = Creer<TImageCouleur>(this);
  LPlacerIci(FPanelArrow, u"PanelArrow", 510, 0, 15, 252);
  FPanelArrow->OnChoix = [this](TPoint P) { ChoisirLuminosite(P.Y); };
  FPanelArrow->OnDessin = [this](TCanvas& C) {
    const int32_t LTaille = EchelleDPIPour(11, GetCurrentPPI());
    // Lightness 240 puts the arrow at the top and 120 halfway down. With a strip 240 high, a panel
    // 252 high and an arrow of 11, lightness 0 would give 240 and is held at 252 - 11 - 2 = 239,
    // inside the panel.
    const int32_t y = std::clamp((240 - FTSL.Luminosite) * FPanelDegradeL->GetHeight() / 240, 0,
                                 std::max(0, FPanelArrow->GetHeight() - LTaille - 2));
    // Black on the light theme; the text colour keeps it visible on the dark one.
    const TColor LCouleur = CouleurTexteSelonEtat(true);
    DessinerFlecheTriangle(C, 0, y, LTaille, dfGauche, LCouleur, LCouleur);
  };
  // The wheel goes through the lightness field rather than FTSL, so the field's OnChange brings
  // the rest up to date.
  for (TImageCouleur* I : {FPanelDegradeL, FPanelArrow})
    I->OnMolette = [this](int ASens) { FChamps[2]->SetValue(FChamps[2]->GetValue() + ASens); };
  // The old colour above the new one, in a lowered panel.
  FPanelColor = Creer<TKVSkinPanel>(this);
  LPlacerIci(FPanelColor, u"PanelColor", 248, 252, 77, 62);
  FPanelColor->SetBevelOuter(bvLowered);
  FLblOldClr = Creer<TPastilleCouleur>(this);
  LPlacer(FLblOldClr, FPanelColor, u"LblOldClr", 1, 1, 75, 30);
  FLblOldClr->Legende = ChargerRessource(SCouleurAncienne);
  FLblNewClr = Creer<TPastilleCouleur>(this);
  LPlacer(FLblNewClr, FPanelColor, u"LblNewClr", 1, 31, 75, 30);
  FLblNewClr->Legende = ChargerRessource(SCouleurNouvelle);
  const TChaineRessource* LNoms[6] = {&SCouleurTeinte, &SCouleurSaturation, &SCouleurLuminance,
                                      &SCouleurRouge,  &SCouleurVert,       &SCouleurBleu};
  // Hue stops at 239 because it has 240 steps counted from 0; saturation and lightness include 240
  // itself.
  const int32_t LMax[6] = {239, 240, 240, 255, 255, 255};
  // The first three fields form the left column and the last three the right one: i = 4 gives x =
  // 428 and y = 252 + 22 = 274. The index is also the field's place in FChamps, on which the code
  // below depends.
  for (size_t i = 0; i < 6; ++i) {
    const auto x = static_cast<int32_t>(i < 3 ? 330 : 428), y = static_cast<int32_t>(252 + 22 * (i % 3));
    auto* L = Creer<TKVLabel>(this);
    LPlacerIci(L, CNomsLibelles[i], x, y + 3, 55, 16);
    L->SetCaption(ChargerRessource(*LNoms[i]));
    auto* E = Creer<TKVNumericEdit>(this);
    LPlacerIci(E, CNomsChamps[i], x + 56, y, 38, 20);
    E->SetMinValue(0);
    E->SetMaxValue(LMax[i]);
    E->SetIncrement(1);
    E->SetLargeIncrement(10);
    // Assigned after the range is set, so that setting the limits can't run it while FChamps still
    // holds null pointers. It also fires when code writes a value, hence the test of FRemplissage.
    E->OnChange = [this, i](TComponent*) {
      if (FRemplissage) return;
      if (i < 3)
        ChampTSLModifie();
      else
        ChampRVBModifie();
    };
    FChamps[i] = E;
  }
  FPanelPerso = Creer<TKVSkinPanel>(this);
  LPlacerIci(FPanelPerso, u"PanelPerso", 6, 208, 234, 70);
  FLblPerso = Creer<TKVLabel>(this);
  LPlacer(FLblPerso, FPanelPerso, u"LblPerso", 0, 0, 234, 16);
  FLblPerso->SetCaption(ChargerRessource(SCouleursPersonnalisees));
  // Two rows of eight, 29 apart: i = 10 gives x = 58 and y = 44.
  for (size_t i = 0; i < 16; ++i) {
    auto* P = Creer<TPastilleCouleur>(this);
    LPlacer(P, FPanelPerso, CNomsPnlClr[i], static_cast<int32_t>(i % 8) * 29, i < 8 ? 20 : 44, 29, 20);
    P->OnClick = [this, i](TComponent*) { ClicPerso(i); };
    // The first click of the pair has already gone to ClicPerso. On a white panel that changes
    // nothing, and the double click accepts the colour chosen before.
    P->OnDoubleClic = [this] { FBtnOK->OnClick(FBtnOK); };
    FPnlClr[i] = P;
  }
  auto LBouton = [&](StringView ANom, const TChaineRessource& ACaption, int32_t X, int32_t Y, int32_t W) {
    auto* B = Creer<TKVButton>(this);
    LPlacerIci(B, ANom, X, Y, W, 22);
    B->SetCaption(ChargerRessource(ACaption));
    return B;
  };
  FBtnOpenPerso = LBouton(u"BtnOpenPerso", SDefinirCouleursPerso, 6, 286, 234);
  FBtnOpenPerso->OnClick = [this](TComponent*) { OuvrirPerso(); };
  FBtnOK = LBouton(u"BtnOK", SCouleurOK, 6, 316, 75);
  FBtnOK->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  FBtnCancel = LBouton(u"BtnCancel", SCouleurAnnuler, 87, 316, 75);
  FBtnCancel->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  FBtnHelp = LBouton(u"BtnHelp", SCouleurAide, 168, 316, 72);
  FBtnAddPerso = LBouton(u"BtnAddPerso", SAjouterCouleursPerso, 248, 316, 277);
  FBtnAddPerso->OnClick = [this](TComponent*) { AjouterPerso(); };
}

// Produces both the clean picture, which Redessiner copies, and the list of cells used for hit
// tests and for matching colours. The cells keep unscaled 234 by 196 coordinates whatever the
// screen.
void TKVPickColorDialog::DessinerAlveoles() {
  // Drawn at the device pixel ratio, in the honeycomb's own coordinates.
  const qreal LRatio = std::max<qreal>(1, devicePixelRatioF());
  // At a ratio of 1.5 the bitmap is 351 by 294, and the painter's scale lets the same cell
  // coordinates fill it.
  FAlveolesPropres = QImage(static_cast<int>(CLargeurAlveoles * LRatio), static_cast<int>(CHauteurAlveoles * LRatio),
                            QImage::Format_RGB32);
  // The form's own background, light or dark.
  FAlveolesPropres.fill(QCouleur(CouleurFondSkin()));
  // Makes VersImage answer in cell coordinates; the size of the bitmap itself would put picks in
  // the wrong cell on a scaled screen.
  FImgPolygon->TailleLogique = QSize(CLargeurAlveoles, CHauteurAlveoles);
  QPainter P(&FAlveolesPropres);
  P.setRenderHint(QPainter::Antialiasing);
  P.scale(LRatio, LRatio);
  // Each row is shifted by half a cell, 13, against the next, and every 13 of shift costs one
  // cell: 52 leaves 5 and 0 leaves 9. The rows add up to 5+6+7+8+9+8+7+6+5 = 61, exactly the
  // colours in the table.
  static constexpr int32_t CDecalages[9] = {52, 39, 26, 13, 0, 13, 26, 39, 52};
  size_t LCouleur = 0;
  FAlveoles.clear();
  for (int32_t j = 0; j < 9; ++j) {
    // Rows are 21 apart while a cell spans 27, so the pointed top of one row fits between the
    // bottoms of the row above.
    const int32_t y = 21 * j;
    for (int32_t k = 0; k < 9 - CDecalages[j] / 13; ++k) {
      const int32_t x = CDecalages[j] + 26 * k;
      std::vector<TPoint> LPoints = {{x, y + 7},       {x + 12, y},      {x + 13, y},      {x + 25, y + 7},
                                     {x + 25, y + 20}, {x + 13, y + 27}, {x + 12, y + 27}, {x, y + 20}};
      QPolygon LPolygone;
      for (const TPoint& p : LPoints) LPolygone << QPoint(p.X, p.Y);
      const TColor LCouleurCellule = CCouleursAlveoles[LCouleur++];
      const QColor c = QCouleur(LCouleurCellule);
      P.setPen(c);
      P.setBrush(c);
      P.drawPolygon(LPolygone);
      // Moves the points away, so LPoints can't be read after this. Cells are added in table
      // order, which makes a cell's index its colour's index.
      FAlveoles.push_back(TPolygon{std::move(LPoints), LCouleurCellule});
    }
  }
}

// ---------------------------------------------------------------------------
// Colours

TControl* TKVPickColorDialog::ImgPolygon() const { return FImgPolygon; }
TControl* TKVPickColorDialog::ImgMireHSL() const { return FImgMireHSL; }
TControl* TKVPickColorDialog::PanelDegradeL() const { return FPanelDegradeL; }
TControl* TKVPickColorDialog::PanelArrow() const { return FPanelArrow; }
TControl* TKVPickColorDialog::LblOldClr() const { return FLblOldClr; }
TControl* TKVPickColorDialog::LblNewClr() const { return FLblNewClr; }
// An index above 15 raises std::out_of_range, as in the other accessors that use at().
TControl* TKVPickColorDialog::PnlClr(size_t AIndice) const { return FPnlClr.at(AIndice); }
TColor TKVPickColorDialog::NouvelleCouleur() const { return FLblNewClr->Couleur; }
TColor TKVPickColorDialog::AncienneCouleur() const { return FLblOldClr->Couleur; }
const TypeCouleurTSL& TKVPickColorDialog::TSL() const { return FTSL; }
TColor TKVPickColorDialog::CouleurPerso(size_t AIndice) const { return FPnlClr.at(AIndice)->Couleur; }
bool TKVPickColorDialog::PersoMarquee(size_t AIndice) const { return FPnlClr.at(AIndice)->Marquee; }

void TKVPickColorDialog::SetCouleurPerso(size_t AIndice, TColor ACouleur) {
  // The checked access comes first, so a bad index throws before anything changes and the
  // unchecked ones below are in range.
  FPnlClr.at(AIndice)->Couleur = ACouleur;
  FPnlClr[AIndice]->Marquee = ACouleur == NouvelleCouleur();
  FPnlClr[AIndice]->Invalidate();
}

// Updates the swatch and the custom panels' marks only; FTSL, the fields and the pictures are left
// to the caller. Every panel with the colour is marked, so choosing white marks all the empty
// ones.
void TKVPickColorDialog::SetNouvelleCouleur(TColor ACouleur) {
  FLblNewClr->Couleur = ACouleur;
  FLblNewClr->Invalidate();
  for (TPastilleCouleur* P : FPnlClr) {
    P->Marquee = P->Couleur == ACouleur;
    P->Invalidate();
  }
}

// With AAvecRVB the red, green and blue fields show ACouleur itself, since going through hue,
// saturation and lightness can round it. Without it ACouleur is ignored and they are computed from
// FTSL.
void TKVPickColorDialog::RemplirChamps(bool AAvecRVB, TColor ACouleur) {
  FRemplissage = true;
  // Lowers the flag on every way out, an exception included. It needs its name: an unnamed object
  // would be destroyed at once and leave the fields' handlers active.
  const auto LFin = SurSortie([this] { FRemplissage = false; });
  FChamps[0]->SetValue(FTSL.Teinte);
  FChamps[1]->SetValue(FTSL.Saturation);
  FChamps[2]->SetValue(FTSL.Luminosite);
  const TColor c = AAvecRVB ? ACouleur : TSLVersCouleur(FTSL);
  // For 0x1F4CC3 the three fields get 195, 76 and 31.
  FChamps[3]->SetValue(c & 0xFF);
  FChamps[4]->SetValue((c >> 8) & 0xFF);
  FChamps[5]->SetValue((c >> 16) & 0xFF);
}

void TKVPickColorDialog::SetCouleurDepart(TColor ACouleur) {
  // Turns a system colour constant into real channels, without which the comparisons and the
  // conversion below would work on the constant.
  const TColor c = ColorToRGB(ACouleur);
  FLblOldClr->Couleur = c;
  FLblOldClr->Invalidate();
  SetNouvelleCouleur(c);
  FTSL = CouleurVersTSL(c);
  // AlveoleMarquee compares exactly, so a honeycomb colour has to reach the fields unrounded to
  // get its outline. Other colours fill them from FTSL.
  const bool LAlveole =
      std::any_of(FAlveoles.begin(), FAlveoles.end(), [c](const TPolygon& APolygone) { return APolygone.FColor == c; });
  RemplirChamps(LAlveole, c);
  Redessiner();
}

// Works from the fields and not from the swatch, so they must be filled before Redessiner asks for
// the cell to outline.
int32_t TKVPickColorDialog::AlveoleMarquee() const {
  const auto c = static_cast<TColor>(static_cast<int32_t>(FChamps[3]->GetValue()) |
                                     (static_cast<int32_t>(FChamps[4]->GetValue()) << 8) |
                                     (static_cast<int32_t>(FChamps[5]->GetValue()) << 16));
  const auto i = std::find_if(FAlveoles.begin(), FAlveoles.end(),
                              [c](const TPolygon& APolygone) { return APolygone.FColor == c; });
  return i == FAlveoles.end() ? -1 : static_cast<int32_t>(i - FAlveoles.begin());
}

// Rebuilds each picture from its clean copy, so no earlier marker has to be erased.
void TKVPickColorDialog::Redessiner() {
  // The lightness strip of the current hue and saturation.
  for (int i = 0; i < CTailleMire; ++i) {
    // Row 0 is lightness 240 and row 239 is lightness 1, the scale ChoisirLuminosite reads back.
    const QRgb c =
        QCouleur(TSLVersCouleur(TypeCouleurTSL{FTSL.Teinte, static_cast<uint16_t>(240 - i), FTSL.Saturation})).rgb();
    for (int x = 0; x < FBandeL.width(); ++x) FBandeL.setPixel(x, i, c);
  }
  {
    // The inner block ends the painter before the image is shared with the control.
    QPainter P(&FBandeL);
    P.setPen(QCouleur(CCadreBande));
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, hence the -
    // 1.
    P.drawRect(0, 0, FBandeL.width() - 1, FBandeL.height() - 1);
  }
  FPanelDegradeL->Image = FBandeL;
  // The map's marker: a cross with a hole around the hue and saturation.
  QImage LMire = FMirePropre;
  {
    // Painting detaches LMire from FMirePropre, which must stay unmarked because ChoisirDansMire
    // reads its colours.
    QPainter P(&LMire);
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    const int x = FTSL.Teinte, y = 240 - FTSL.Saturation;
    // a is the length of an arm and b the gap between it and the centre; c and d set its thickness
    // around the axis. Unscaled at hue 100, the left arm runs from 90 to 97.
    const int a = EchelleDPICanevas(7), b = EchelleDPICanevas(3), c = EchelleDPICanevas(1), d = EchelleDPICanevas(2);
    // The right and lower arms are given from their far end inwards, so their corners arrive
    // reversed and need normalized().
    auto LRect = [&](int x1, int y1, int x2, int y2) {
      P.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
    };
    LRect(x - a - b, y - c, x - b, y + d);
    LRect(x + a + b, y - c, x + b, y + d);
    LRect(x - c, y - a - b, x + d, y - b);
    LRect(x - c, y + a + b, x + d, y + b);
  }
  FImgMireHSL->Image = LMire;
  // The honeycomb's marker.
  QImage LAlveoles = FAlveolesPropres;
  if (const int32_t i = AlveoleMarquee(); i >= 0) {
    QPainter P(&LAlveoles);
    P.setRenderHint(QPainter::Antialiasing);
    // The scale comes from the bitmap's real size, so it holds even if the window's pixel ratio is
    // no longer the one it was drawn with.
    P.scale(static_cast<qreal>(LAlveoles.width()) / CLargeurAlveoles,
            static_cast<qreal>(LAlveoles.height()) / CHauteurAlveoles);
    const TPolygon& LCellule = FAlveoles[static_cast<size_t>(i)];
    // A white outline would vanish on the white cell.
    P.setPen(QPen(LCellule.FColor == clWhite ? Qt::black : Qt::white, 2));
    P.setBrush(Qt::NoBrush);
    QPolygon LPolygone;
    for (const TPoint& p : LCellule.FPoints) LPolygone << QPoint(p.X, p.Y);
    P.drawPolygon(LPolygone);
  }
  FImgPolygon->Image = LAlveoles;
  // Image is a plain field, so assigning it repaints nothing. The arrow's panel has no picture,
  // but its OnDessin reads the new lightness.
  for (TControl* C : std::initializer_list<TControl*>{FImgPolygon, FImgMireHSL, FPanelDegradeL, FPanelArrow})
    C->Invalidate();
}

// Writes back only the red, green and blue fields: the three being edited keep exactly what the
// user entered, free of any rounding by a conversion.
void TKVPickColorDialog::ChampTSLModifie() {
  FTSL.Teinte = static_cast<uint16_t>(FChamps[0]->GetValue());
  FTSL.Saturation = static_cast<uint16_t>(FChamps[1]->GetValue());
  FTSL.Luminosite = static_cast<uint16_t>(FChamps[2]->GetValue());
  const TColor c = TSLVersCouleur(FTSL);
  SetNouvelleCouleur(c);
  FRemplissage = true;
  const auto LFin = SurSortie([this] { FRemplissage = false; });
  FChamps[3]->SetValue(c & 0xFF);
  FChamps[4]->SetValue((c >> 8) & 0xFF);
  FChamps[5]->SetValue((c >> 16) & 0xFF);
  Redessiner();
}

void TKVPickColorDialog::ChampRVBModifie() {
  const auto c = static_cast<TColor>(static_cast<int32_t>(FChamps[3]->GetValue()) |
                                     (static_cast<int32_t>(FChamps[4]->GetValue()) << 8) |
                                     (static_cast<int32_t>(FChamps[5]->GetValue()) << 16));
  SetNouvelleCouleur(c);
  // The reverse of ChampTSLModifie: the red, green and blue entries stay as typed and give the new
  // hue, saturation and lightness, which are then shown with the handlers held off.
  FTSL = CouleurVersTSL(c);
  FRemplissage = true;
  const auto LFin = SurSortie([this] { FRemplissage = false; });
  FChamps[0]->SetValue(FTSL.Teinte);
  FChamps[1]->SetValue(FTSL.Saturation);
  FChamps[2]->SetValue(FTSL.Luminosite);
  Redessiner();
}

// Takes the first cell containing the point, in unscaled honeycomb coordinates. A point in no
// cell, such as a corner of the picture, changes nothing.
void TKVPickColorDialog::ChoisirDansAlveoles(TPoint APoint) {
  for (const TPolygon& LCellule : FAlveoles) {
    if (!PointDansPolygone(APoint.X, APoint.Y, LCellule.FPoints)) continue;
    const TColor c = LCellule.FColor;
    SetNouvelleCouleur(c);
    FTSL = CouleurVersTSL(c);
    RemplirChamps(true, c);
    Redessiner();
    return;
  }
}

void TKVPickColorDialog::ChoisirDansMire(TPoint APoint) {
  const int x = std::clamp(APoint.X, 0, CTailleMire - 1), y = std::clamp(APoint.Y, 0, CTailleMire - 1);
  // Read from the clean map, so the marker's black and white can't be picked up.
  SetNouvelleCouleur(DepuisQColor(FMirePropre.pixelColor(x, y)));
  FTSL.Teinte = static_cast<uint16_t>(x);
  // Inside the map, row 0 gives 240 and row 239 gives 1. The values past the edges serve direct
  // callers, since VersImage holds mouse points inside.
  FTSL.Saturation = static_cast<uint16_t>(APoint.Y < 0 ? 240 : APoint.Y >= CTailleMire ? 0 : 240 - y);
  RemplirChamps(false, 0);
  Redessiner();
}

void TKVPickColorDialog::ChoisirLuminosite(int32_t Y) {
  const int32_t LTaille = EchelleDPIPour(11, GetCurrentPPI());
  // Y isn't limited by the mouse code, so a drag outside the panel ends here at an edge. With a
  // panel 252 high and an arrow of 11 the limit is 240, which lets lightness 0 be reached.
  const int32_t y = std::clamp(Y, 0, std::max(0, FPanelArrow->GetHeight() - LTaille - 1));
  // With a strip 240 high, y = 60 gives 240 - 60 = 180. Hue and saturation are kept.
  FTSL.Luminosite = static_cast<uint16_t>(std::clamp(240 - 240 * y / FPanelDegradeL->GetHeight(), 0, 240));
  SetNouvelleCouleur(TSLVersCouleur(FTSL));
  RemplirChamps(false, 0);
  Redessiner();
}

void TKVPickColorDialog::ClicPerso(size_t AIndice) {
  const TColor c = FPnlClr.at(AIndice)->Couleur;
  // A white panel counts as empty, so it can't be used to choose white.
  if (c == clWhite) return;
  SetNouvelleCouleur(c);
  FTSL = CouleurVersTSL(c);
  RemplirChamps(true, c);
  Redessiner();
}

// Goes through the panels in order and stops at the first that holds the colour or is empty. When
// neither turns up, the last panel is overwritten.
void TKVPickColorDialog::AjouterPerso() {
  const TColor c = NouvelleCouleur();
  for (TPastilleCouleur* P : FPnlClr) {
    if (P->Couleur == c) return;
    if (P->Couleur == clWhite) {
      P->Couleur = c;
      // The colour itself is unchanged; the call recomputes the marks and repaints the panels,
      // which shows the one just filled.
      SetNouvelleCouleur(c);
      return;
    }
  }
  FPnlClr[15]->Couleur = c;
  SetNouvelleCouleur(c);
}

void TKVPickColorDialog::OuvrirPerso() {
  // The form has no way to fold up again, so the button has done its work.
  FBtnOpenPerso->SetEnabled(false);
  // The right part keeps the margin the left one has (the honeycomb's), off the window's edge.
  SetClientWidth(FPanelArrow->GetLeft() + FPanelArrow->GetWidth() + FImgPolygon->GetLeft());
}

// ---------------------------------------------------------------------------
// The component

bool TKVColorDialog::Execute() {
  TKVPickColorDialog* F = Creer<TKVPickColorDialog>(FicheActiveUtilisable(nullptr));
  // Destroys the form on every way out, including the exception for a bad custom colour below.
  std::unique_ptr<TKVPickColorDialog> LFiche(F);
  // Comes before the custom colours, because SetCouleurPerso marks a panel by comparing it with
  // the new colour.
  F->SetCouleurDepart(FColor);
  F->SetPopupParent(FicheActiveUtilisable(F));
  F->SetPosition(poMainFormCenter);
  if (Options.Contains(cdFullOpen)) F->OuvrirPerso();
  if (Options.Contains(cdPreventFullOpen)) F->BtnOpenPerso()->SetEnabled(false);
  F->BtnHelp()->SetVisible(Options.Contains(cdShowHelp));
  // Counts the panels filled, apart from the lines read. Duplicates are skipped, and so is white
  // while an empty panel remains: lines for red, white and blue fill panels 0 and 1.
  size_t LPanneau = 0;
  for (size_t i = 0; i < std::min<size_t>(FCustomColors.size(), 16); ++i) {
    const String& L = FCustomColors[i];
    const size_t LEgal = L.find(u'=');
    TColor c = clWhite;
    // A line with no equals sign, or with nothing before it, isn't an error; it is taken as white.
    if (LEgal != String::npos && LEgal > 0) {
      uint64_t v = 0;
      const String LHexa = u"$" + L.substr(LEgal + 1);
      int64_t LValeur = 0;
      // "ColorA=000000FF" is read as $000000FF, that is 255, pure red. An empty value, a failed
      // read or a number beyond 32 bits raises the error before the form shows, with FColor and
      // FCustomColors untouched.
      if (L.size() == LEgal + 1 || LireEntierPlateforme(LHexa, LValeur) != 0 || LValeur < 0 || LValeur > 0xFFFFFFFF)
        throw EConvertError(u"'%s' n'est pas une valeur hexadécimale correcte", L.substr(LEgal + 1));
      v = static_cast<uint64_t>(LValeur);
      c = static_cast<TColor>(static_cast<uint32_t>(v));
    }
    bool LPresente = false;
    for (size_t p = 0; p < 16; ++p) LPresente = LPresente || F->CouleurPerso(p) == c;
    if (!LPresente && LPanneau < 16) F->SetCouleurPerso(LPanneau++, c);
  }
  // Everything is in place by now, so whatever the callback changes on the form is what the user
  // sees.
  if (OnPreparation) OnPreparation(F);
  const bool LOK = F->ShowModal() == mrOk;
  // Any other way of closing leaves the stored colour and lines as they were.
  if (!LOK) return false;
  FCustomColors.clear();
  FColor = F->NouvelleCouleur();
  // Writes sixteen lines, lettered A to P: panel 2 holding 0x1F4CC3 becomes "ColorC=001F4CC3",
  // which the loop above can read again.
  for (size_t p = 0; p < 16; ++p)
    FCustomColors.push_back(
        Format(u"Color%s=%.8x", String(1, static_cast<char16_t>(u'A' + p)), static_cast<uint32_t>(F->CouleurPerso(p))));
  return true;
}
