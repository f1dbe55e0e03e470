/*
 * Builds the modal assistance panel entirely in the form's constructor: header, three groups of
 * action buttons and footer, then a height that follows the visible areas. The provider is asked
 * once for its lists, which the form keeps because its buttons and links hold only raw pointers to
 * the actions in them. For each group CreerZone makes the titled area, CreerBoutonAction makes a
 * button per action, and PlacerRangees places the buttons and sets the area's height, so it must
 * run before the heights are added up. Afterwards a click goes from the control's Click straight
 * to the action's Execute.
 */
#include "FicheCPAssistance.h"

#include <algorithm>

#include "drawing/CacheImages.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/ImagePng.h"
#include "drawing/UtilitairesControles.h"

namespace {

// TColor keeps red in the low byte, then green, then blue: (81, 84, 89) gives 0x595451, not
// 0x515459.
constexpr TColor RgbAssistance(uint8_t r, uint8_t g, uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr TColor CCouleurTitresAssistance = RgbAssistance(81, 84, 89);
constexpr TypeCodeChar CGlypheFermer = 0xE98A;
constexpr TypeCodeChar CGlypheQuestions = 0xE9A1;
constexpr TypeCodeChar CGlypheReponses = 0xE910;
constexpr TypeCodeChar CGlypheServices = 0xE918;
constexpr TypeCodeChar CGlypheLogo = 0xE97F;

// APourcent of the way from the colour to white.
TColor NuanceAssistance(TColor ACouleur, int32_t APourcent) {
  // Works on one 8-bit channel and puts it back in its place. With c = 81 and 80 percent, 174 * 80
  // / 100 truncates to 139 and the channel becomes 220. For percentages from 0 to 100 the result
  // stays within 0..255, so a channel cannot spill into its neighbour.
  const auto Canal = [&](int32_t ADecalage) {
    const int32_t c = (static_cast<int32_t>(ACouleur) >> ADecalage) & 0xFF;
    return (c + (255 - c) * APourcent / 100) << ADecalage;
  };
  return TColor(Canal(0) | Canal(8) | Canal(16));
}

// The titles' colour; lighter in the dark theme, where the areas behind them are dark.
TColor CouleurTitresAssistance() { return EstModeSombre() ? RgbAssistance(200, 203, 208) : CCouleurTitresAssistance; }
// A caption colour of an action (bold), lightened in the dark theme until it reads on the buttons' face (3:1).
TColor CouleurLegendeAssistance(TColor ACouleur) {
  // clNone stands for an action without a colour of its own, which then gets the colour of the
  // titles.
  if (ACouleur == clNone) return CouleurTitresAssistance();
  if (!EstModeSombre()) return ACouleur;
  int32_t LPourcent = 45;
  // Goes from 45 percent in steps of 5 until the contrast reaches 3.0. At 100 percent the colour
  // is plain white and the loop stops whatever the contrast, so it ends for every colour.
  while (LPourcent < 100 && RapportContrasteCouleurs(NuanceAssistance(ACouleur, LPourcent), CouleurFondClair()) < 3.0)
    LPourcent += 5;
  return NuanceAssistance(ACouleur, LPourcent);
}

// The header: the welcome text, then the provider's image; a left press moves the window.
class TEnteteAssistance : public TKVSkinPanel {
 public:
  // AFenetre is the window to move, not the panel itself; it is kept as a raw pointer and the form
  // passes itself both here and as the owner.
  TEnteteAssistance(TComponent* AOwner, TWinControl* AFenetre, TColor ACouleur, String AImage)
      : TKVSkinPanel(AOwner), FFenetre(AFenetre), FCouleur(ACouleur), FImage(std::move(AImage)) {}

 protected:
  void Paint() override {
    TCanvas& C = Canvas();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FCouleur);
    C.FillRect(GetClientRect());
    C.Brush().SetStyle(bsClear);
    C.Font().SetSize(16);
    C.Font().SetStyle({fsBold});
    C.Font().SetColor(clWhite);
    const String LTexte = ChargerRessource(SBienvenueAssistance);
    // Measured only after the font has been set, since the width of "0" serves as the spacing unit
    // and the text extent places the image.
    const int32_t LZero = C.TextWidth(u"0");
    const TSize t = C.TextExtent(LTexte);
    const int32_t x = 2 * LZero;
    C.TextOut(x, (GetHeight() - t.cy) / 2, LTexte);
    // Without an image the header shows the text alone.
    if (const TKVPngImage* i = ImageAssistance(FImage))
      C.Draw(x + t.cx + LZero, (GetHeight() - i->GetHeight()) / 2, *i);
  }
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override {
    TKVSkinPanel::MouseDown(AButton, AShift, X, Y);
    if (AButton == mbLeft) DeplacerParSouris(FFenetre, AButton);
  }

 private:
  TWinControl* FFenetre;
  TColor FCouleur;
  String FImage;
};

}  // namespace

void TFlatBoutonAssistance::Click() {
  TKVFlatBoutonImage::Click();
  // A button made without an action does nothing beyond the inherited click.
  if (FActionAssistance) FActionAssistance->Execute();
}

void TLabelLienAssistance::Click() {
  TKVLabel::Click();
  if (FActionAssistance) FActionAssistance->Execute();
}

// AFournisseur may be null: the action lists then stay empty, the questions' area is hidden and
// the header gets an empty image name. The client width and FHauteurTitre have to be set before
// the first CreerZone, because the areas and rows are measured from them.
TFicheAssistance::TFicheAssistance(TComponent* AOwner, TColor ACouleur, IFournisseurActionsAssistance* AFournisseur)
    : TKVSkinForm(AOwner, u"", 1), FCouleur(ACouleur) {
  SetName(u"FicheAssistance");
  SetSansBordure(true);
  SetPosition(poOwnerFormCenter);
  SetColor(CouleurFondSkin());
  SetClientWidth(EchelleDPICanevas(780));
  const int32_t m = EchelleDPICanevas(1);
  // Keeps the aligned panels off the outermost pixels, where Paint draws the frame.
  SetPadding(TMargins{m, m, m, m});
  FHauteurTitre = EchelleDPICanevas(34);
  const String LImage = AFournisseur ? AFournisseur->NomImageEntete() : String();

  // 1. The header.
  DZHeader = Creer<TEnteteAssistance>(this, this, FCouleur, LImage);
  DZHeader->SetName(u"DZHeader");
  DZHeader->SetParent(this);
  DZHeader->SetAlign(alTop);
  DZHeader->SetHeight(EchelleDPICanevas(64));
  BtnClose = Creer<TKVFlatBoutonImage>(DZHeader);
  BtnClose->SetName(u"BtnClose");
  BtnClose->SetParent(DZHeader);
  BtnClose->SetAutosize(false);
  BtnClose->SetColor(FCouleur);
  BtnClose->SetFaceColor(FCouleur);
  BtnClose->SetDrawButtonFace(false);
  BtnClose->GlyphesBlancs = true;
  BtnClose->SetCaractereGlyphe(CGlypheFermer, clWhite);
  BtnClose->SetTabStop(false);
  BtnClose->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };

  // 2-4. The groups.
  if (AFournisseur) {
    // The lists must stay unchanged as long as the controls exist, since each button or link
    // points at an action inside them.
    FQuestions = AFournisseur->ActionsQuestions();
    FReponses = AFournisseur->ActionsReponses();
    FServices = AFournisseur->ActionsServices();
    FFooter = AFournisseur->ActionsFooter();
  }
  FlowQuestions = CreerZone(NuanceAssistance(FCouleur, 80), STitreQuestionsAssistance, CGlypheQuestions, u"Questions",
                            u"Questions", PanelTitreQuestions, ImgQuestions, LblQuestions);
  FlowQuestions->SetName(u"FlowQuestions");
  FlowQuestions->SetVisible(!FQuestions.empty());
  // The last five questions that are not invisible.
  const size_t LPremiere = FQuestions.size() > 5 ? FQuestions.size() - 5 : 0;
  // The window of five is cut from the whole list before visibility is looked at. With 8 questions
  // the loop runs over indices 3 to 7, and if number 4 is invisible four buttons are made; number
  // 2 does not move up to replace it.
  for (size_t i = LPremiere; i < FQuestions.size(); ++i)
    if (FQuestions[i]->Visibilite() != GVAA_Invisible)
      BoutonsQuestions.push_back(CreerBoutonAction(
          FlowQuestions, FQuestions[i].get(), CouleurFondClair(),
          FQuestions[i]->CaptionClr() == clNone ? CouleurTexteFenetre() : FQuestions[i]->CaptionClr()));
  // At most five buttons exist here, so they fit in a single row.
  PlacerRangees(FlowQuestions, BoutonsQuestions, 5, EchelleDPICanevas(90));

  // 5. Answers: shades of the colour set, white captions.
  FlowReponses = CreerZone(clWhite, STitreReponsesAssistance, CGlypheReponses, u"Reponses", u"Reponses",
                           PanelTitreReponses, ImgReponses, LblReponses);
  FlowReponses->SetName(u"FlowReponses");
  // Seven answers share one row rather than leaving a single button on a second one; eight give
  // rows of 6 and 2. The count is that of the list, invisible entries included.
  const int32_t LParRangee = FReponses.size() == 7 ? 7 : 6;
  int32_t n = 0;
  for (auto& a : FReponses) {
    if (a->Visibilite() == GVAA_Invisible) continue;
    // Each visible answer is a little lighter than the one before, staying below 30 percent. Six
    // visible answers get 0, 5, 10, 15, 20 and 25. n advances only for buttons really made, so an
    // invisible answer leaves no jump in the shades.
    const int32_t LNuance = static_cast<int32_t>(n++ * 30 / std::max<size_t>(1, FReponses.size()));
    BoutonsReponses.push_back(CreerBoutonAction(FlowReponses, a.get(), NuanceAssistance(FCouleur, LNuance), clWhite));
  }
  PlacerRangees(FlowReponses, BoutonsReponses, LParRangee, EchelleDPICanevas(96));

  // 6. Services: full-width raised buttons, three text lines tall.
  FlowService = CreerZone(CouleurFondPanneau(), STitreServicesAssistance, CGlypheServices, u"Service", u"Services",
                          PanelTitreService, ImgServices, LblServices);
  FlowService->SetName(u"FlowService");
  for (auto& a : FServices) {
    if (a->Visibilite() == GVAA_Invisible) continue;
    TFlatBoutonAssistance* b =
        CreerBoutonAction(FlowService, a.get(), CouleurFondClair(), CouleurLegendeAssistance(a->CaptionClr()));
    // Changes the tile layout set by CreerBoutonAction into that of a wide bar: caption beside the
    // picture, on one line.
    b->SetCaptionLayout(ftlRight);
    b->SetCaptionLineCount(1);
    b->SetFaceStyle(TKVFlatBoutonImage::fsRect);
    b->SetEnabled(a->Visibilite() != GVAA_VisibleDisabled);
    BoutonsServices.push_back(b);
  }
  PlacerRangees(FlowService, BoutonsServices, 1, EchelleDPICanevas(54));

  // 7-8. The footer.
  PanelFooter = Creer<TKVSkinPanel>(this);
  PanelFooter->SetName(u"PanelFooter");
  PanelFooter->SetParent(this);
  PanelFooter->SetAlign(alBottom);
  PanelFooter->SetColor(CCouleurTitresAssistance);
  PanelFooter->SetHeight(EchelleDPICanevas(44));
  auto* LLogo = Creer<TKVFlatBoutonImage>(PanelFooter);
  LLogo->SetName(u"ImgFooter");
  LLogo->SetParent(PanelFooter);
  LLogo->SetDrawButtonFace(false);
  LLogo->SetTabStop(false);
  // The logo is a button used only as a picture, so it is disabled and takes no clicks.
  LLogo->SetEnabled(false);
  if (const TKVPngImage* i = ImageAssistance(u"AssistanceLogoOrvik"))
    LLogo->SetImagePng(i);
  else
    LLogo->SetCaractereGlyphe(CGlypheLogo, clWhite);
  LLogo->SetBounds(EchelleDPICanevas(10), EchelleDPICanevas(6), EchelleDPICanevas(32), EchelleDPICanevas(32));
  for (auto& a : FFooter) {
    const TypeGenreVisibiliteActionAssistance v = a->Visibilite();
    if (v == GVAA_Invisible) continue;
    // CtrlFooter decides the kind of control: an image button whose caption appears only as a
    // hint, or a text link.
    if (a->CtrlFooter == cfFlat) {
      auto* b = Creer<TFlatBoutonAssistance>(PanelFooter, a.get());
      b->SetParent(PanelFooter);
      b->SetDrawButtonFace(false);
      b->SetTabStop(false);
      if (const TKVPngImage* i = a->ImgAssistance())
        b->SetImagePng(i);
      else
        b->SetCaractereGlyphe(a->Glyphe(), clWhite);
      b->SetHint(a->Caption());
      b->SetShowHint(true);
      b->SetEnabled(v != GVAA_VisibleDisabled);
      BoutonsFooter.push_back(b);
    } else {
      auto* l = Creer<TLabelLienAssistance>(PanelFooter, a.get());
      l->SetParent(PanelFooter);
      l->SetCaption(a->Caption());
      l->Font().SetColor(clWhite);
      l->Font().SetSize(9);
      l->PoliceModifiee();
      // PlacerFooter reads the link's width, so caption and font must be final before that.
      l->SetAutoSize(true);
      l->SetEnabled(v != GVAA_VisibleDisabled);
      LiensFooter.push_back(l);
    }
  }
  PlacerFooter();

  // The form's height follows the areas.
  int32_t h = 2 * m + DZHeader->GetHeight() + PanelFooter->GetHeight();
  // The heights were set by PlacerRangees. A hidden questions' area is left out, and 2 * m
  // accounts for the top and bottom padding.
  for (TKVSkinPanel* z : {FlowQuestions, FlowReponses, FlowService})
    if (z->GetVisible()) h += z->GetHeight();
  SetClientHeight(h);
  const int32_t LTailleFermer = EchelleDPICanevas(24);
  // At scale 1 the button starts at 780 - 2 - 24 - 8 = 746 and ends at 770, 8 pixels before the
  // right edge of the 778 pixel wide header.
  BtnClose->SetBounds(GetClientWidth() - 2 * m - LTailleFermer - EchelleDPICanevas(8), EchelleDPICanevas(8),
                      LTailleFermer, LTailleFermer);
}

TFicheAssistance::~TFicheAssistance() = default;

// Returns the area and hands back its title panel, glyph and label through the reference
// parameters. The area's height is left open here; PlacerRangees sets it once the buttons are
// known.
TKVSkinPanel* TFicheAssistance::CreerZone(TColor ACouleur, const TChaineRessource& ATitre, TypeCodeChar AGlyphe,
                                          StringView ANom, StringView ANomImage, TKVSkinPanel*& APanelTitre,
                                          TKVFlatBoutonImage*& AImage, TKVLabel*& ALabel) {
  auto* z = Creer<TKVSkinPanel>(this);
  z->SetParent(this);
  z->SetAlign(alTop);
  z->SetColor(ACouleur);
  z->SetTop(100000);  // below the areas made before
  APanelTitre = Creer<TKVSkinPanel>(z);
  APanelTitre->SetName(u"PanelTitre" + String(ANom));
  APanelTitre->SetParent(z);
  APanelTitre->SetColor(ACouleur);
  APanelTitre->SetBounds(0, 0, GetClientWidth(), FHauteurTitre);
  AImage = Creer<TKVFlatBoutonImage>(APanelTitre);
  AImage->SetName(u"Img" + String(ANomImage));
  AImage->SetParent(APanelTitre);
  AImage->SetDrawButtonFace(false);
  AImage->SetTabStop(false);
  AImage->SetEnabled(false);
  // The answers' area stays white in both themes.
  const TColor LTitres = ACouleur == clWhite ? CCouleurTitresAssistance : CouleurTitresAssistance();
  AImage->SetCaractereGlyphe(AGlyphe, LTitres);
  AImage->SetBounds(EchelleDPICanevas(10), EchelleDPICanevas(6), EchelleDPICanevas(24), EchelleDPICanevas(24));
  ALabel = Creer<TKVLabel>(APanelTitre);
  ALabel->SetName(u"Lbl" + String(ANomImage));
  ALabel->SetParent(APanelTitre);
  ALabel->SetCaption(ChargerRessource(ATitre));
  ALabel->Font().SetSize(12);
  ALabel->Font().SetStyle({fsBold});
  ALabel->Font().SetColor(LTitres);
  ALabel->PoliceModifiee();
  ALabel->SetAutoSize(true);
  ALabel->SetLeft(EchelleDPICanevas(40));
  ALabel->SetTop(EchelleDPICanevas(8));
  return z;
}

// Makes a tile with the picture above a caption of up to two lines, preferring the action's image
// to its glyph. Invisible actions must be filtered out by the caller, as only the disabled state
// is handled here.
TFlatBoutonAssistance* TFicheAssistance::CreerBoutonAction(TWinControl* AParent, TActionAssistance* AAction,
                                                           TColor AFond, TColor ATexte) {
  auto* b = Creer<TFlatBoutonAssistance>(AParent, AAction);
  b->SetAutosize(false);
  b->SetParent(AParent);
  b->SetCaption(AAction->Caption());
  b->SetCaptionLayout(ftlBottom);
  b->SetCaptionLineCount(2);
  if (const TKVPngImage* i = AAction->ImgAssistance())
    b->SetImagePng(i);
  else
    b->SetCaractereGlyphe(AAction->Glyphe(), ATexte);
  b->SetFaceColor(AFond);
  b->SetColor(AFond);
  b->SetDrawButtonFace(true);
  b->SetTabStop(false);
  b->Font().SetSize(10);
  b->Font().SetStyle({fsBold});
  b->Font().SetColor(ATexte);
  b->PoliceModifiee();
  b->SetMargins(TMargins{8, 0, 8, 6});
  b->SetEnabled(AAction->Visibilite() != GVAA_VisibleDisabled);
  return b;
}

// Shares the width equally, with a margin on both sides of each button. At scale 1 the area is 778
// wide, so five per row gives (778 - 80 - 1) / 5 = 139, with buttons at 8, 163, 318, 473 and 628.
// AParRangee must be at least 1 because it is also the modulus for the column.
void TFicheAssistance::PlacerRangees(TKVSkinPanel* AZone, const std::vector<TFlatBoutonAssistance*>& ABoutons,
                                     int32_t AParRangee, int32_t AHauteur) {
  const int32_t LMargeH = EchelleDPICanevas(8);
  const int32_t LMargeB = EchelleDPICanevas(6);
  const int32_t LLargeurZone = GetClientWidth() - EchelleDPICanevas(2);
  const int32_t w = (LLargeurZone - 2 * LMargeH * AParRangee - 1) / std::max(1, AParRangee);
  int32_t y = FHauteurTitre + EchelleDPICanevas(4);
  for (size_t i = 0; i < ABoutons.size(); ++i) {
    const int32_t c = static_cast<int32_t>(i) % AParRangee;
    // Moves down before each row except the first; the height of the last row is added after the
    // loop.
    if (c == 0 && i > 0) y += AHauteur + LMargeB;
    ABoutons[i]->SetBounds(LMargeH + c * (w + 2 * LMargeH), y, w, AHauteur);
  }
  if (!ABoutons.empty()) y += AHauteur + LMargeB;
  // Half a title height stays blank below the buttons. At scale 1 a single row of 90 gives 34 + 4
  // + 90 + 6 + 17 = 151.
  AZone->SetHeight(y + FHauteurTitre / 2);
}

// Works leftwards, so the first button of the list ends up furthest right. At scale 1 x starts at
// 768, the first button stands at 740 and the second at 706. The links go on from there using
// their own widths, hence the call comes after all of them are made.
void TFicheAssistance::PlacerFooter() {
  // From the right edge: the buttons first, then the links.
  int32_t x = GetClientWidth() - EchelleDPICanevas(12);
  const int32_t t = EchelleDPICanevas(28);
  for (TFlatBoutonAssistance* b : BoutonsFooter) {
    x -= t;
    b->SetBounds(x, (PanelFooter->GetHeight() - t) / 2, t, t);
    x -= EchelleDPICanevas(6);
  }
  for (TLabelLienAssistance* l : LiensFooter) {
    x -= l->GetWidth();
    l->SetLeft(x);
    l->SetTop((PanelFooter->GetHeight() - l->GetHeight()) / 2);
    x -= EchelleDPICanevas(10);
  }
}

void TFicheAssistance::Paint() {
  TKVSkinForm::Paint();
  TCanvas& C = Canvas();
  // The clear brush makes Rectangle draw only the outline and leave the content as painted.
  C.Brush().SetStyle(bsClear);
  C.Pen().SetColor(CouleurCadreSkin());
  C.Rectangle(GetClientRect());
}
