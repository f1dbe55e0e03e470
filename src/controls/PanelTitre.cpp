/*
 * Lays out and paints a title bar whose buttons, glyph, caption and docked controls share one
 * strip. Setters only raise FAReorganiser and ask for a repaint; Paint then compares the controls
 * with what the last layout recorded, and calls DisposerElements when something differs. That
 * layout needs a parent and a window handle, and it works inwards from both edges, leaving the
 * centre group what remains. Each docked entry remembers its natural width apart from its last
 * placed width, so a bar that was squeezed can give the widths back when it grows. Clicks on
 * standard buttons pass through ClicBouton, which turns a button number into an event or a help
 * message.
 */
#include "PanelTitre.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "base/DictionnaireExtensions.h"
#include "base/TexteHtml.h"
#include "controls/EditionBase.h"
#include "controls/Fiche.h"
#include "controls/RoutinesFiches.h"
#include "drawing/Bulle.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

namespace {

inline constexpr TChaineRessource SHintPhoto{u"Photo"};
inline constexpr TChaineRessource SHintContact{u"Fiche contact"};
inline constexpr TChaineRessource SHintAide{u"Aide"};
inline constexpr TChaineRessource SHintConfiguration{u"Paramètres de l'affichage"};

// The table built from this type is read at the button number minus one, and ClicBouton's switch
// and the named accessors use the same numbers, so its rows can't be reordered alone. A null Bulle
// means the button starts without a hint; SetHintBouton can give it one later.
struct TypeBoutonStandard {
  const TChaineRessource* Bulle;
  TypeCodeChar Glyphe;
  TypeCodeChar GlypheEnfonce;  // 0: the same
  TypeTessFontSuperposition Superposition;
  bool Bascule;
};

// By button number - 1.
const std::array<TypeBoutonStandard, CNombreBoutonsTitre> CBoutonsStandard{{
    {nullptr, 0xE9D0, 0, fsAjouter, true},
    {&SHintPhoto, 0xE9DA, 0, fsNone, true},
    {&SHintContact, 0xF2BC, 0, fsNone, true},
    {nullptr, 0xF040, 0, fsEtoile, true},
    {&SHintAide, 0xF128, 0, fsNone, false},
    {nullptr, 0xF08D, 0, fsNone, true},
    {nullptr, 0xF2D0, 0xF2D2, fsNone, true},
    {&SHintConfiguration, 0xF013, 0, fsNone, false},
}};

constexpr int32_t CBoutonAide = 5;
constexpr int32_t CBoutonBasculeCours = 1;

// Looked up again at each use and null when no help service is registered, so callers test the
// result.
TRef<IMonsieurFiche> ServiceAide() {
  TRef<IMonsieurFiche> LService;
  if (!TryGetExtension(LService)) LService = nullptr;
  return LService;
}

// The layout uses this to keep image buttons at their natural width while other docked controls
// shrink.
bool EstBoutonImage(const TControl* C) { return dynamic_cast<const TKVFlatBoutonImage*>(C) != nullptr; }

}  // namespace

void TTitleSep::Paint() {
  Canvas().Brush().SetStyle(bsSolid);
  Canvas().Brush().SetColor(CouleursNeutres[5]);
  Canvas().FillRect(GetClientRect());
}

// Walks back from this entry past hidden ones to the nearest visible one. If that is a separator,
// its space is used instead of this entry's own, which makes the gaps on both sides of a separator
// equal: after a separator of 8, a control that asked for 5 gets 8 at 96 DPI and 12 at 144. With a
// plain control before it, or nothing visible, the entry's own space applies.
int32_t TKVCustomPanelTitre::TCtrlRef::CtrlSpace() const {
  const int32_t LPPI = FCtrl != nullptr ? PPIGeometrie(FCtrl) : 96;
  // The nearest visible entry before this one: a separator lends its own space.
  const TListeCtrlRef& L = *FCtrlsList;
  auto LIci = std::ranges::find_if(L, [this](const auto& E) { return E.get() == this; });
  for (auto It = LIci; It != L.begin();) {
    --It;
    if ((*It)->FCtrl != nullptr && (*It)->FCtrl->GetVisible()) {
      if ((*It)->TitleSep) return EchelleDPIPour((*It)->FCtrlRefSpace, LPPI);
      break;
    }
  }
  return EchelleDPIPour(FCtrlRefSpace, LPPI);
}

TKVCustomPanelTitre::TKVCustomPanelTitre(TComponent* AOwner) : TKVCustomSkinPanel(AOwner) {
  InitialiserPoliceGras(&Font(), clWindowText);
  SetParentColor(false);
  SetBevelOuter(bvNone);
  SetShowCaption(false);
  SetShowHint(true);
  SetNiveauTitre(TT_Principal);
}

TKVCustomPanelTitre::~TKVCustomPanelTitre() {
  // DisposerElements and CalculerLargeurMinimale return early in this state, so neither walks the
  // entries while they are being cleared.
  InclureEtat(csDestroying);
  for (auto& G : FGroupes) G.clear();
}

// Sets the background, caption style, caption colour and height together. A style or colour given
// earlier through SetStyleLibelle or SetCouleurLibelle is overwritten, so callers choose the level
// first. The backgrounds are passed as functions rather than values, so that each evaluation reads
// the current mode or skin.
void TKVCustomPanelTitre::SetNiveauTitre(TypeTitre ANiveau) {
  FNiveau = ANiveau;
  TFontStyles LStyle{fsBold};
  switch (ANiveau) {
    case TT_Principal:
      SetCouleurDynamique([] { return EstModeSombre() ? CouleursNeutres[8] : CouleursNeutres[4]; });
      break;
    case TT_SecondaireSkin:
      SetCouleurDynamique([this] { return CouleurSecondaireSkin(); });
      break;
    case TT_PiedDePage:
      SetCouleurDynamique([] { return EstModeSombre() ? TColor(0x808080) : CouleursNeutres[3]; });
      LStyle = {};
      break;
    case TT_Secondaire:
    case TT_CommandesApplication:
      SetCouleurDynamique([] { return CouleurFondSkin(); });
      break;
  }
  Font().SetColor(CouleurTexteSelonEtat(true));
  Font().SetStyle(LStyle);
  FStyleLibelle = LStyle;
  FCouleurLibelle = Font().GetColor();
  AppliquerHauteur();
}

TColor TKVCustomPanelTitre::CouleurSecondaireSkin() const {
  TKVSkinData* D = SkinData();
  // Without skin data a fixed colour stands in, so the level can be set before a skin is attached.
  if (D == nullptr) return TColor(0x00D7FF);
  return EstModeSombre() ? D->JeuCouleurs.CouleurFoncee : D->JeuCouleurs.CouleurClaire;
}

void TKVCustomPanelTitre::DoPostInitSkinData(TKVSkinData* AKVSkinData) {
  TKVCustomSkinPanel::DoPostInitSkinData(AKVSkinData);
  if (FNiveau == TT_SecondaireSkin) Invalidate();  // its colour is read from the skin data at each paint
}

void TKVCustomPanelTitre::AppliquerHauteur() {
  const int32_t LPPI = PPIGeometrie(this);
  // At 96 DPI the main level is 26 pixels high and the others 22; at 144 DPI they are 39 and 33.
  // The two parts are scaled separately, then added.
  FHauteurNiveau = EchelleDPIPour(22, LPPI) + (FNiveau == TT_Principal ? EchelleDPIPour(4, LPPI) : 0);
  FAReorganiser = true;
  // Naming the base class skips this class's SetBounds and any override in a derived class.
  TKVCustomSkinPanel::SetBounds(GetLeft(), GetTop(), GetWidth(), FHauteurNiveau);
}

void TKVCustomPanelTitre::ChangeScale(int32_t M, int32_t D) {
  TKVCustomSkinPanel::ChangeScale(M, D);
  AppliquerHauteur();
  // Recomputed from 5 at 96 DPI rather than scaled from its current value, so rounding does not
  // build up over successive changes.
  FEspacement = EchelleDPIPour(5, PPIGeometrie(this));
}

void TKVCustomPanelTitre::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (AWidth != GetWidth() || AHeight != FHauteurNiveau) FAReorganiser = true;
  // The level decides the height whatever the caller asks: a secondary bar asked to be 60 high at
  // 96 DPI stays at 22. TT_CommandesApplication keeps the requested height, and so does a panel
  // whose level height is not computed yet.
  if (FNiveau != TT_CommandesApplication && FHauteurNiveau > 0) AHeight = FHauteurNiveau;
  TKVCustomSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TKVCustomPanelTitre::SetCaption(StringView ACaption) {
  TKVCustomSkinPanel::SetCaption(ACaption);
  MarquerAReorganiser();
}

void TKVCustomPanelTitre::SetStyleLibelle(TFontStyles AStyle) {
  FStyleLibelle = AStyle;
  MarquerAReorganiser();
}

void TKVCustomPanelTitre::SetCouleurLibelle(TColor ACouleur) {
  FCouleurLibelle = ACouleur;
  MarquerAReorganiser();
}

bool TKVCustomPanelTitre::LibelleAffiche() const {
  // The skinned panel already ignores a caption equal to the component's name.
  return !GetCaption().empty() && GetCaption() != GetName();
}

void TKVCustomPanelTitre::SetGlyphTitre(const TypeInfoChar& AInfo) {
  if (FImageGlyphe == nullptr) {
    FImageGlyphe = Creer<TKVTessFontImage>(this);
    FImageGlyphe->SetGlyphSize(18);
    FImageGlyphe->SetParent(this);
    FImageGlyphe->SetParentColor(true);
  }
  FImageGlyphe->SetInfoChar(AInfo);
  // Only a provisional place, a square as high as the bar; DisposerElements sets the final left
  // edge.
  FImageGlyphe->SetBounds(0, 0, GetHeight(), GetHeight());
  MarquerAReorganiser();
}

TKVBoutonTitre* TKVCustomPanelTitre::BoutonStandard(int32_t ANumero) const {
  if (ANumero < 1 || ANumero > CNombreBoutonsTitre) return nullptr;
  return FBoutons[static_cast<size_t>(ANumero - 1)];
}

void TKVCustomPanelTitre::SetBouton(int32_t ANumero, bool AValeur) {
  if (ANumero < 1 || ANumero > CNombreBoutonsTitre) return;
  // A reference to the slot itself, so making or freeing the button updates FBoutons directly.
  // Asking for the state it already has returns without marking a new layout.
  TKVBoutonTitre*& B = FBoutons[static_cast<size_t>(ANumero - 1)];
  if (AValeur && B == nullptr)
    B = CreerBouton(ANumero);
  else if (!AValeur && B != nullptr) {
    delete B;
    B = nullptr;
  } else
    return;
  MarquerAReorganiser();
}

TKVBoutonTitre* TKVCustomPanelTitre::CreerBouton(int32_t ANumero) {
  const TypeBoutonStandard& D = CBoutonsStandard[static_cast<size_t>(ANumero - 1)];
  auto* B = Creer<TKVBoutonTitre>(this);
  B->SetParent(this);
  B->SetAllowAllUp(true);
  B->SetShowHint(true);
  // The handler captures the number, not the button, and ClicBouton looks the button up again.
  B->OnClick = [this, ANumero](TComponent*) { ClicBouton(ANumero); };
  if (D.Bulle != nullptr) B->SetHint(ChargerRessource(*D.Bulle));
  const TypeInfoChar LNormal = TypeInfoChar::CreateFull(D.Glyphe, D.Superposition, taAlignTop, fcNone, efsNormal);
  const TypeInfoChar LEnfonce = D.GlypheEnfonce != 0
                                    ? TypeInfoChar::CreateFull(D.GlypheEnfonce, fsNone, taAlignTop, fcNone, efsNormal)
                                    : TypeInfoChar();
  B->AffecterInfosCaracteres(LNormal, LEnfonce);
  B->SetTabStop(false);
  // Each toggle button gets its own number as group, so no two standard buttons share one and
  // pressing one does not release another; plain buttons get 0.
  B->SetGroupIndex(D.Bascule ? ANumero : 0);
  // Button 1 works in reverse: it is down while FAfficherCoursSelection is false. The state is set
  // without a click, since a click would run ClicBouton and flip the value.
  if (ANumero == CBoutonBasculeCours && !FAfficherCoursSelection) B->EnfoncerSansClic(true);
  return B;
}

void TKVCustomPanelTitre::SetHintBouton(int32_t ANumero, StringView ATexte) {
  if (TKVBoutonTitre* B = BoutonStandard(ANumero); B != nullptr) B->SetHint(ATexte);
}

// Keeps button 1 in step with the value but raises no event; OnBasculeCoursClick comes from
// ClicBouton alone, after this call, so its handler reads the new value.
void TKVCustomPanelTitre::SetAfficherCoursSelection(bool AValeur) {
  if (AValeur == FAfficherCoursSelection) return;
  FAfficherCoursSelection = AValeur;
  if (TKVBoutonTitre* B = BoutonStandard(CBoutonBasculeCours); B != nullptr) B->EnfoncerSansClic(!AValeur);
  MarquerAReorganiser();
}

void TKVCustomPanelTitre::SetIdentifiantAide(StringView ACle) {
  // Stored before the service is looked up, so a later click can use the key even if no service
  // existed at this point. An empty key clears the stored one but leaves an existing help button
  // in place.
  FIdentifiantAide = ACle;
  if (FIdentifiantAide.empty()) return;
  const TRef<IMonsieurFiche> LAide = ServiceAide();
  if (!LAide) return;
  SetBouton(CBoutonAide, true);
  SetHintBouton(CBoutonAide, LAide->TitreFiche(FIdentifiantAide));
}

void TKVCustomPanelTitre::ClicBouton(int32_t ANumero) {
  // A handler runs only while its button exists.
  if (BoutonStandard(ANumero) == nullptr) return;
  switch (ANumero) {
    case 1:
      SetAfficherCoursSelection(!FAfficherCoursSelection);
      if (OnBasculeCoursClick) OnBasculeCoursClick(this);
      break;
    case 2:
      if (OnPhotoClick) OnPhotoClick(this);
      break;
    case 3:
      if (OnContactClick) OnContactClick(this);
      break;
    case 4:
      if (OnAssistantClick) OnAssistantClick(this);
      break;
    case 5:
      // The help message wins over the event: OnAideClick runs only when the service or the key is
      // missing.
      if (const TRef<IMonsieurFiche> LAide = ServiceAide(); LAide && !FIdentifiantAide.empty())
        LAide->AfficherFiche(FIdentifiantAide);
      else if (OnAideClick)
        OnAideClick(this);
      break;
    case 6:
      if (OnPunaiseClick) OnPunaiseClick(this);
      break;
    case 7:
      if (OnPleinEcranClick) OnPleinEcranClick(this);
      break;
    case 8:
      if (OnConfigurationClick) OnConfigurationClick(this);
      break;
    default:
      break;
  }
}

// The entry refers to the control without owning it, and is held by unique_ptr so its address
// survives growth of the vector, which CtrlSpace relies on to find itself. Alignment and anchors
// are reset because the layout alone decides the position. The natural width is read after the
// parent and font are set.
int32_t TKVCustomPanelTitre::AjouterControle(TControl* AControle, int32_t AGroupe, int32_t ASpace) {
  if (AControle == nullptr || ContientControle(AControle) || AGroupe < 0 || AGroupe > 2) return -1;
  TListeCtrlRef& G = FGroupes[static_cast<size_t>(AGroupe)];
  auto E = std::make_unique<TCtrlRef>();
  E->FCtrlRefSpace = ASpace;
  E->FCtrlsList = &G;
  E->FCtrl = AControle;
  E->TitleSep = dynamic_cast<TTitleSep*>(AControle) != nullptr;
  AControle->SetAlign(alNone);
  AControle->SetAnchors(TAnchors{akLeft, akTop});
  AControle->SetParentFont(true);
  // Edit controls keep their own background; other docked controls take the bar's.
  if (dynamic_cast<TCustomEdit*>(AControle) == nullptr) AControle->SetParentColor(true);
  AControle->SetParent(this);
  E->FDefaultWidth = AControle->GetWidth();
  G.push_back(std::move(E));
  MarquerAReorganiser();
  return static_cast<int32_t>(G.size()) - 1;
}

int32_t TKVCustomPanelTitre::AjouterSeparateur(int32_t AGroupe) {
  // Tested before the separator is created, so a refused group leaves no stray control on the
  // panel.
  if (AGroupe < 0 || AGroupe > 2) return -1;
  auto* S = Creer<TTitleSep>(this);
  S->SetBounds(0, 1, 1, GetHeight() - 2);
  const int32_t r = AjouterControle(S, AGroupe, 8);
  S->SetName(Format(u"Sep%d", r));
  return r;
}

bool TKVCustomPanelTitre::ContientControle(TControl* AControle) const {
  // This panel's standard buttons count as contained although they are in no group, so
  // AjouterControle refuses to dock them.
  if (auto* B = dynamic_cast<TKVBoutonTitre*>(AControle); B != nullptr && B->GetParent() == this) return true;
  for (const auto& G : FGroupes)
    for (const auto& E : G)
      if (E->FCtrl == AControle) return true;
  return false;
}

void TKVCustomPanelTitre::Reorganiser() {
  FAReorganiser = true;
  // DisposerElements does nothing without a window handle, so one is forced here to make the
  // layout happen at once.
  HandleNeeded();
  DisposerElements();
}

void TKVCustomPanelTitre::MarquerAReorganiser() {
  FAReorganiser = true;
  // Until a first layout has run there is nothing to redo, and the raised flag waits for the first
  // paint.
  if (GetVisible() && GetParent() != nullptr && FDispose) Invalidate();
}

TSize TKVCustomPanelTitre::CalculerTailleLibelle() {
  if (!LibelleAffiche()) return TSize{0, 0};
  // Measured with a copy of the font carrying the caption's own style, the same combination Paint
  // draws with; otherwise the rectangle would not match the text.
  TFont LPolice;
  LPolice.Assign(Font());
  LPolice.SetStyle(FStyleLibelle);
  LPolice.SetColor(FCouleurLibelle);
  return TaillePoliceADpi(&LPolice, GetCaption(), PPIGeometrie(this));
}

// Recomputes separators from the controls' visibility, ignoring what they showed before. For A,
// separator, hidden B, separator, C, separator, it keeps A, the first separator and C: the second
// would follow a separator and the last has nothing after it. FLastVisible is updated too, so the
// next paint does not take this for an outside change.
void TKVCustomPanelTitre::VisibiliteSeparateurs(TListeCtrlRef& AGroupe) {
  // Kept: visible controls, and separators that follow a kept control.
  std::vector<TCtrlRef*> LGardes;
  for (auto& E : AGroupe) {
    if (E->TitleSep) {
      if (!LGardes.empty() && !LGardes.back()->TitleSep) LGardes.push_back(E.get());
    } else if (E->FCtrl->GetVisible())
      LGardes.push_back(E.get());
  }
  while (!LGardes.empty() && LGardes.back()->TitleSep) LGardes.pop_back();
  for (auto& E : AGroupe) {
    if (!E->TitleSep) continue;
    const auto It = std::ranges::find(LGardes, E.get());
    const bool LVisible = It != LGardes.end() && It != LGardes.begin();
    E->FCtrl->SetVisible(LVisible);
    E->FLastVisible = LVisible;
  }
}

void TKVCustomPanelTitre::PlacerEntree(TCtrlRef& AEntree, int32_t X, int32_t ALargeur) {
  const int32_t H = AEntree.TitleSep ? GetHeight() - 2 : std::min(GetHeight(), AEntree.FCtrl->GetHeight());
  AEntree.FCtrl->SetBounds(X, std::max(0, (GetHeight() - H) / 2), ALargeur, H);
  // Read back instead of copied from ALargeur, because a control may settle on another width;
  // recording the requested one would make each paint see a difference and lay out again.
  AEntree.FLastWidth = AEntree.FCtrl->GetWidth();
}

// Consumes FAReorganiser and returns at once when it is not raised. FEnDisposition stops a nested
// call, since moving controls can lead back here.
void TKVCustomPanelTitre::DisposerElements() {
  if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying) || GetParent() == nullptr ||
      FEnDisposition)
    return;
  if (!HandleAllocated() || !FAReorganiser) return;
  FEnDisposition = true;
  FDispose = true;
  const int32_t LEsp = FEspacement;
  int32_t LDroite = GetWidth() - LEsp;
  // Goes from button 8 down to 1, so the highest number sits furthest right. On a bar 300 wide
  // with a spacing of 5, a 20-pixel button goes at 275 and the next one ends at 270. Hidden
  // buttons take no room.
  for (int32_t n = CNombreBoutonsTitre; n >= 1; --n) {
    TKVBoutonTitre* B = BoutonStandard(n);
    if (B == nullptr) continue;
    if (B->GetVisible()) {
      B->SetBounds(LDroite - B->GetWidth(), (GetHeight() - B->GetHeight()) / 2, B->GetWidth(), B->GetHeight());
      LDroite = B->GetLeft() - LEsp;
    }
    B->DerniereVisibilite = B->GetVisible();
  }
  LDroite -= LEsp;
  // The secondary level starts further in to clear the small square Paint draws: at 96 DPI the
  // square spans 5 to 8 and the content starts at 10.
  int32_t LGauche = FNiveau == TT_Secondaire ? 2 * LEsp : 0;
  if (FImageGlyphe != nullptr) {
    if (LGauche == 0) LGauche = LEsp;
    FImageGlyphe->SetBounds(LGauche, 0, GetHeight(), GetHeight());
    LGauche = FImageGlyphe->GetLeft() + FImageGlyphe->GetWidth();
  }
  for (size_t g = 0; g < FGroupes.size(); ++g)
    for (auto& E : FGroupes[g]) {
      if (E->TitleSep) continue;
      // A width that differs from the last placed one was set from outside and becomes the new
      // natural width; a width shrunk by the layout equals FLastWidth and is not mistaken for one.
      // The centre group is left out because its widths are shares of the free room.
      if (g != CGroupeCentre && E->FCtrl->GetVisible() && E->FCtrl->GetWidth() != E->FLastWidth)
        E->FDefaultWidth = E->FCtrl->GetWidth();
      E->FLastVisible = E->FCtrl->GetVisible();
    }
  for (auto& G : FGroupes) VisibiliteSeparateurs(G);
  FRectLibelle = TRect();
  auto LVisibles = [](const TListeCtrlRef& G) {
    std::vector<TCtrlRef*> r;
    for (const auto& E : G)
      if (E->FCtrl->GetVisible()) r.push_back(E.get());
    return r;
  };
  const auto LGaucheV = LVisibles(FGroupes[CGroupeGauche]);
  const auto LDroiteV = LVisibles(FGroupes[CGroupeDroite]);
  const auto LCentreV = LVisibles(FGroupes[CGroupeCentre]);
  // No room between glyph and buttons: left and right controls shrink to nothing. Recording 0 as
  // the last width protects their natural widths for when the bar grows.
  if (LGauche >= LDroite && FNiveau != TT_CommandesApplication) {
    for (const auto* L : {&LGaucheV, &LDroiteV})
      for (TCtrlRef* E : *L) {
        E->FCtrl->SetWidth(0);
        E->FLastWidth = 0;
      }
  } else if (LGauche < LDroite) {
    int32_t LNecessaire = 0;
    for (const auto* L : {&LGaucheV, &LDroiteV})
      for (TCtrlRef* E : *L) LNecessaire += E->CtrlSpace() + E->FDefaultWidth;
    float LRatio = 1;
    const int32_t LLibre = LDroite - LGauche;
    // With 200 pixels needed and 150 free the ratio is 0.75, so an 80-pixel edit becomes 60.
    // TT_CommandesApplication is not shrunk.
    if (LLibre < LNecessaire && FNiveau != TT_CommandesApplication) {
      LRatio = static_cast<float>(LLibre) / static_cast<float>(LNecessaire);
      LNecessaire = static_cast<int32_t>(static_cast<float>(LNecessaire) * LRatio);
    }
    // The caption is served after the docked controls and gets a rectangle only when they fit
    // unshrunk; it is then cut to what they leave.
    if (LRatio == 1 && LNecessaire < LLibre && LibelleAffiche()) {
      if (LGauche == 0 || (FImageGlyphe != nullptr && FImageGlyphe->GetWidth() > 0)) LGauche += LEsp;
      const int32_t LLargeur = std::max(0, std::min(CalculerTailleLibelle().cx, LLibre - LNecessaire));
      FRectLibelle = TRect(LGauche, 0, LGauche + LLargeur, GetHeight());
      LGauche = FRectLibelle.Right;
    }
    auto LLargeur = [LRatio](const TCtrlRef* E) {
      return EstBoutonImage(E->FCtrl) ? E->FDefaultWidth
                                      : static_cast<int32_t>(static_cast<float>(E->FDefaultWidth) * LRatio);
    };
    for (TCtrlRef* E : LGaucheV) {
      PlacerEntree(*E, LGauche + E->CtrlSpace(), LLargeur(E));
      LGauche = E->FCtrl->GetLeft() + E->FCtrl->GetWidth();
    }
    // Placed from the right edge inwards, so the first control added is the rightmost. The maximum
    // keeps a control from starting before the end of the left part.
    for (TCtrlRef* E : LDroiteV) {
      const int32_t W = LLargeur(E);
      LDroite = std::max(LGauche, LDroite - W - E->CtrlSpace());
      PlacerEntree(*E, LDroite, W);
      LDroite = E->FCtrl->GetLeft();
    }
    // Centre controls share what is left in equal parts, whatever their natural widths, with their
    // space on both sides: 200 pixels for two controls with a space of 5 gives (200 - 20) / 2 = 90
    // each.
    if (LDroite - LGauche > 0 && !LCentreV.empty()) {
      int32_t LEspaces = 0;
      for (const auto& E : FGroupes[CGroupeCentre]) LEspaces += 2 * E->CtrlSpace();
      const int32_t LPart = (LDroite - LGauche - LEspaces) / static_cast<int32_t>(LCentreV.size());
      for (TCtrlRef* E : LCentreV) {
        PlacerEntree(*E, LGauche + E->CtrlSpace(), LPart);
        LGauche = E->FCtrl->GetLeft() + E->FCtrl->GetWidth() + E->CtrlSpace();
      }
    }
  }
  // The Tab key: left, centre, right from the last, then the buttons.
  std::vector<QWidget*> LOrdre;
  auto LAjouter = [&LOrdre](TControl* C) {
    if (C->GetVisible() && C->GetWidth() > 0 && dynamic_cast<TWinControl*>(C) != nullptr) LOrdre.push_back(C);
  };
  for (const auto& E : FGroupes[CGroupeGauche]) LAjouter(E->FCtrl);
  for (const auto& E : FGroupes[CGroupeCentre]) LAjouter(E->FCtrl);
  // This group was filled from the right, so reading it backwards makes the Tab key move from left
  // to right on screen.
  for (auto It = FGroupes[CGroupeDroite].rbegin(); It != FGroupes[CGroupeDroite].rend(); ++It) LAjouter((*It)->FCtrl);
  for (TKVBoutonTitre* B : FBoutons)
    if (B != nullptr) LAjouter(B);
  for (size_t i = 1; i < LOrdre.size(); ++i) QWidget::setTabOrder(LOrdre[i - 1], LOrdre[i]);
  // Lowered last, so a mark raised while the controls were being moved does not ask for another
  // layout.
  FAReorganiser = false;
  FEnDisposition = false;
}

// Docked controls and buttons can be shown, hidden or resized without telling the panel, so Paint
// compares them with the values the last layout recorded.
bool TKVCustomPanelTitre::ChangementDepuisDerniereDisposition() const {
  if (FAReorganiser) return true;
  for (const auto& G : FGroupes)
    for (const auto& E : G) {
      if (E->FCtrl->GetVisible() != E->FLastVisible) return true;
      if (!E->TitleSep && E->FCtrl->GetVisible() && E->FCtrl->GetWidth() != E->FLastWidth) return true;
    }
  for (TKVBoutonTitre* B : FBoutons)
    if (B != nullptr && B->GetVisible() != B->DerniereVisibilite) return true;
  return false;
}

void TKVCustomPanelTitre::Paint() {
  if (GetParent() == nullptr) return;
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetColor());
  if (ChangementDepuisDerniereDisposition()) {
    FAReorganiser = true;
    C.FillRect(GetClientRect());
    DisposerElements();
    // Raised from Paint only; a direct call to Reorganiser lays out without this event.
    if (OnCtrlPosUpdated) OnCtrlPosUpdated(this);
  } else
    C.FillRect(GetClientRect());
  if (LibelleAffiche() && !FRectLibelle.IsEmpty()) {
    C.Font().Assign(Font());
    C.Font().SetStyle(FStyleLibelle);
    C.Font().SetColor(FCouleurLibelle);
    C.Brush().SetStyle(bsClear);
    DessinerTexteAligne(C, FRectLibelle, GetCaption(), taLeftJustify, TypeOptionsTexte{otMonoLigne}, clNone);
  }
  if (FNiveau == TT_Secondaire) {
    const int32_t H = GetClientHeight();
    C.Pen().SetWidth(1);
    C.Pen().SetColor(CouleurCadreSkin());
    C.MoveTo(2, H - 1);
    C.LineTo(GetClientWidth(), H - 1);
    C.Pen().SetColor(clWhite);
    C.MoveTo(2, H);
    C.LineTo(GetClientWidth(), H);
    const int32_t LCote = EchelleDPIPour(3, PPIGeometrie(this));
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBlack);
    const int32_t Y = (H - LCote) / 2;
    C.FillRect(TRect(FEspacement, Y, FEspacement + LCote, Y + LCote));
  }
  if (OnPaint) OnPaint(this);
}

bool TKVCustomPanelTitre::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  // The full caption is offered only when the pointer is over it and it was cut; otherwise the
  // base class answers. The text is escaped because the hint is HTML, where a caption containing
  // "<" would be read as markup.
  if (LibelleAffiche() && !FRectLibelle.IsEmpty() && FRectLibelle.Contains(APosition) &&
      FRectLibelle.Width() < CalculerTailleLibelle().cx) {
    ABulle =
        AjouterMarqueurHtml(Format(u"<div style=\"font-weight: bold\">%s</div>", TexteHtmlEchappe(GetCaption())), 0);
    return true;
  }
  return TKVCustomSkinPanel::DonnerBulle(APosition, ABulle, AParametres);
}

// Adds up the same pieces the layout places; two visible 20-pixel buttons with a spacing of 5
// already give 5 + 25 + 25 = 55. Without a parent or handle it returns the current width. It is
// not a pure query, since it refreshes the separators' visibility first so that hidden ones are
// not counted.
int32_t TKVCustomPanelTitre::CalculerLargeurMinimale(bool AUtiliserLargeursDefaut) {
  if (GetComponentState().Contains(csDestroying) || GetComponentState().Contains(csLoading) || GetParent() == nullptr ||
      !HandleAllocated())
    return GetWidth();
  int32_t W = FEspacement;
  for (TKVBoutonTitre* B : FBoutons)
    if (B != nullptr && B->GetVisible()) W += B->GetWidth() + FEspacement;
  if (FNiveau == TT_Secondaire) W += 2 * FEspacement;
  if (FImageGlyphe != nullptr) W += FEspacement + FImageGlyphe->GetWidth();
  for (auto& G : FGroupes) VisibiliteSeparateurs(G);
  for (const auto& G : FGroupes)
    for (const auto& E : G)
      if (E->FCtrl->GetVisible())
        W += E->CtrlSpace() + (AUtiliserLargeursDefaut ? E->FDefaultWidth : E->FCtrl->GetWidth());
  if (LibelleAffiche()) W += FEspacement + CalculerTailleLibelle().cx;
  return W;
}
