/*
 * Makes screen factories on demand and paints the tabs that lead to the screens. Completer turns a
 * display object's identifier into a factory through Instancier. A tab loads its pictures at
 * construction; when painted, a background method fills it and then calls DessinerImage, which
 * picks the picture from the tab's state. RectTexte measures the text and also feeds the tab's
 * height, so its font size must agree with PreparerPolice. The strip creates the tabs and, after a
 * selection, reports the object to show.
 */
#include "console_qt/MoteurAffichage.h"

#include <algorithm>

#include "base/TexteLocale.h"
#include "console_qt/ImagesConsole.h"
#include "drawing/CouleursTSL.h"
#include "drawing/ImagePng.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/UtilitairesControles.h"

// --- Factories

void TFabriquesEcrans::Enregistrer(StringView AIdentifiant, TypeFabrique AFabrique) {
  FFabriques[MajusculesLocale(AIdentifiant)] = std::move(AFabrique);
}

void TFabriquesEcrans::Retirer(StringView AIdentifiant) { FFabriques.erase(MajusculesLocale(AIdentifiant)); }

TRef<IInstanciateurFrameAS> TFabriquesEcrans::Instancier(StringView AIdentifiant, TEntiteAdministrable* AEntite) const {
  const auto it = FFabriques.find(MajusculesLocale(AIdentifiant));
  // An entry holding an empty function counts as absent, since calling an empty std::function
  // throws.
  if (it == FFabriques.end() || !it->second) return nullptr;
  return it->second(AEntite);
}

void TFabriquesEcrans::Completer(TAffichageAS* AObjet) const {
  // An existing factory is kept. When none is registered the field stays null, so a later call can
  // still fill it.
  if (AObjet == nullptr || AObjet->Instanciateur) return;
  AObjet->Instanciateur = Instancier(AObjet->Identifiant(), AObjet->GetEntite());
}

// --- Menu contributions

TypeInfosMenus CreerInfosMenus(const std::vector<String>& ALibelles, const std::vector<bool>& ABreaks,
                               const std::vector<int32_t>& AGroupIndex, const std::vector<TCustomAction*>& AActions,
                               const std::vector<TypeOptionsFabricationMenus>& AOptions) {
  TypeInfosMenus r;
  // AActions and ALibelles set the counts; shorter side lists fall back to defaults and surplus
  // entries are ignored. Two captions with a single break and a single group 3 give the second
  // level no break and group 0.
  for (size_t i = 0; i < AActions.size(); ++i)
    r.Actions.push_back({AActions[i], i < AOptions.size() ? AOptions[i] : TypeOptionsFabricationMenus{}});
  for (size_t i = 0; i < ALibelles.size(); ++i)
    r.MenusPeres.push_back(
        {ALibelles[i], i < ABreaks.size() && ABreaks[i], i < AGroupIndex.size() ? AGroupIndex[i] : 0});
  return r;
}

// --- The tab

namespace {
constexpr int32_t CDiametreCoinOngletAS = 8;   // pixels at 96 DPI
constexpr int32_t CLargeurImageOngletAS = 28;  // the drawn pictures, pixels at 96 DPI
}  // namespace

TGraphicOngletAS::TGraphicOngletAS(TKVControleCollectionAffichageAS* AControle, TObjetAffichage* AObjet)
    : TGraphicTab(AControle, AObjet), FControleAS(AControle) {
  ChargerImages();
  DefinirTexte(AControle->ModeLibelle());
}

TGraphicOngletAS::~TGraphicOngletAS() = default;

void TGraphicOngletAS::ChargerImages() {
  const auto* o = dynamic_cast<const TOngletAS*>(Objet());
  if (o == nullptr || o->GetNomImage().empty()) return;
  const String& LNom = o->GetNomImage();
  if (ExisteRessourceGraphique(LNom, u"png")) {
    // The resource's strip: normal, disabled, active.
    TKVPngImage LComplete;
    LComplete.LoadFromResourceNameNoDPI(LNom);
    int32_t i = 0;
    for (std::unique_ptr<TKVPngImage>* LImage : {&FImageNormale, &FImageInactive, &FImageActive}) {
      *LImage = std::make_unique<TKVPngImage>();
      // The index i picks the third of the strip to copy, so the order of the list above must
      // match the strip's.
      TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(**LImage, LComplete, i++, 3);
    }
    return;
  }
  // The console's own drawing of that name.
  const int32_t LLargeur = EchelleDPICanevas(CLargeurImageOngletAS);
  FImageNormale = ImageOngletDessinee(LNom, LLargeur, CouleurTexteFenetre());
  FImageInactive = ImageOngletDessinee(LNom, LLargeur, clGrayText);
  FImageActive = ImageOngletDessinee(LNom, LLargeur, clWhite);
  // Lets PeindreFondSurvole redraw the picture in the hover's ink; a resource strip leaves this
  // false.
  FDessinee = true;
}

TColor TGraphicOngletAS::CouleurSurvol() const {
  return CouleurTexteContrastee(FControleAS->JeuxCouleurs.CouleurClaire);
}

// Disabled wins over current, and current over hovered: a disabled current tab shows the inactive
// picture.
const TKVPngImage* TGraphicOngletAS::ImageCourante() const {
  const bool LActif = GetEnabled() && Controle()->GetEnabled();
  if (!LActif) return ImageInactive();
  if (Objet()->EstCourant()) return ImageActive();
  // A drawn picture takes the hover's text colour; a resource's strip has its active picture for it.
  if (Survole()) return FImageSurvol != nullptr ? FImageSurvol.get() : ImageActive();
  return ImageNormale();
}

int32_t TGraphicOngletAS::LargeurSelon(int32_t) {
  // The height of the tab, the strip being vertical.
  const TKVPngImage* LImage = ImageNormale();
  // The picture's height plus a tenth competes with three lines of text: a picture of 40 pixels
  // gives 44, lines of 16 give 48, and the tab takes 48.
  const int32_t LHauteurImage = LImage != nullptr ? LImage->TailleAffichee().cy * 11 / 10 : 0;
  return std::max(LHauteurImage, RectTexte().Height());
}

void TGraphicOngletAS::PeindreFondArrondi(TColor ACouleur) {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  // The whole tab first takes the window's background, which stays visible outside the rounded
  // corners.
  C.Brush().SetColor(CouleurFondSkin());
  C.FillRect(GetClientRect());
  C.Brush().SetColor(ACouleur);
  C.Pen().SetColor(ACouleur);
  // The constant is a diameter, halved here: 8 gives a radius of 4 at 96 DPI.
  RemplirRectCoinsArrondis(C, GetClientRect(), 3, EchelleDPICanevas(CDiametreCoinOngletAS) / 2, 255);
  DessinerImage();
}

// The current tab writes in white: its fill is the set's dark colour, darkened where white would not read on it.
void TGraphicOngletAS::PeindreFondCourant() {
  PeindreFondArrondi(FondPourTexteBlanc(FControleAS->JeuxCouleurs.CouleurFoncee));
}

void TGraphicOngletAS::PeindreFondSurvole() {
  // The hover's light fill takes dark ink, in the dark theme too: its picture is drawn in that ink.
  const TColor LEncre = CouleurSurvol();
  const auto* o = dynamic_cast<const TOngletAS*>(Objet());
  // Redrawn only when there is no hover picture yet or the ink has changed, and before
  // PeindreFondArrondi, which draws it.
  if (FDessinee && o != nullptr && (FImageSurvol == nullptr || FEncreSurvol != LEncre)) {
    FImageSurvol = ImageOngletDessinee(o->GetNomImage(), EchelleDPICanevas(CLargeurImageOngletAS), LEncre);
    FEncreSurvol = LEncre;
  }
  PeindreFondArrondi(FControleAS->JeuxCouleurs.CouleurClaire);
}

void TGraphicOngletAS::PeindreFondNormal() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurFondSkin());
  C.FillRect(GetClientRect());
  DessinerImage();
}

void TGraphicOngletAS::DessinerImage() {
  const TKVPngImage* LImage = ImageCourante();
  if (LImage == nullptr) return;
  const TSize t = LImage->TailleAffichee();
  // Scaled down only when larger than the tab.
  const int32_t h = std::min(t.cy, GetHeight());
  // Keeps the proportions and avoids dividing by a zero height. A picture 28 by 40 in a tab 30
  // high becomes 28 * 30 / 40 = 21 wide.
  const int32_t w = t.cy > 0 ? t.cx * h / t.cy : 0;
  const int32_t y = (GetHeight() - h) / 2;
  LImage->Draw(Canvas(), TRect(0, y, w, y + h));
}

void TGraphicOngletAS::PreparerPolice() {
  TFont& F = Canvas().Font();
  F.Assign(Font());
  F.SetStyle({});
  F.SetSize(10);
  if (Objet()->EstCourant())
    F.SetColor(clWhite);
  else
    F.SetColor(Survole() ? CouleurSurvol() : CouleurTexteFenetre());
}

TRect TGraphicOngletAS::RectTexte() {
  // Measures on a canvas of its own, leaving the font of the tab's canvas alone. The text starts
  // at the picture's width plus a tenth, so 28 gives 30, and the maximum below keeps the width
  // from going negative in a narrow tab.
  TCanvas C;
  C.Font().Assign(Font());
  C.Font().SetSize(10);
  const TKVPngImage* LImage = ImageNormale();
  const int32_t x = LImage != nullptr ? LImage->TailleAffichee().cx * 11 / 10 : EchelleDPICanevas(8);
  return TRect(x, 0, std::max(x, GetWidth()), 3 * C.TextHeight(u"0"));
}

void TGraphicOngletAS::DessinerTexte() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsClear);
  TRect R = RectTexte();
  // RectTexte starts at the top, so the block is centred here: 48 high in a tab of 60, it moves
  // down 6.
  R.Offset(0, (GetHeight() - R.Height()) / 2);
  DessinerTexteAligne(C, R, Texte(), taLeftJustify, {}, clNone);
}

// --- The strip

TKVControleCollectionAffichageAS::TKVControleCollectionAffichageAS(TComponent* AOwner)
    : TKVControleCollectionAffichage(AOwner) {
  // With a vertical strip, LargeurSelon gives a tab's height.
  SetOrientation(OGT_Vertical);
}

TColor TKVControleCollectionAffichageAS::CouleurFondBande() const { return CouleurFondSkin(); }

TGraphicTab* TKVControleCollectionAffichageAS::CreerOnglet(TObjetAffichage* AObjet) {
  return Creer<TGraphicOngletAS>(this, AObjet);
}

void TKVControleCollectionAffichageAS::PageActivee(TGraphicTab* AOnglet) {
  TKVControleCollectionAffichage::PageActivee(AOnglet);
  Invalidate();
  // Follows one level of sub-pages; a child collection with no visible page, or no current one,
  // leaves the tab's own object to be reported.
  TObjetAffichage* LObjet = AOnglet->Objet();
  if (TCollectionAffichage* LFille = LObjet->CollectionFille();
      LFille != nullptr && LFille->NombreVisibles() > 0 && LFille->ObjetAffichageCourant() != nullptr)
    LObjet = LFille->ObjetAffichageCourant();
  if (OnChangementAffichageAS) OnChangementAffichageAS(this, LObjet);
  DisposerOnglets();
}
