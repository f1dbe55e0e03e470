// The grid's factory and registry of in-cell primitives (grid_qt/PrimitivesListe.h).
#include "grid_qt/PrimitivesListe.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "controls/ListeAutoFermante.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"

namespace {
// The glyph of the add button.
constexpr TypeCodeChar CGlyphePlus = 61761;
// A plus in a disc.
constexpr TypeCodeChar CGlyphePlusRond = 0xF055;
// The HTML source button: its glyph, red on white without a frame.
constexpr TypeCodeChar CGlypheDebugHtml = 61832;
constexpr TColor CEncreDebugHtml = clRed, CFondDebugHtml = clWhite;
}  // namespace

inline constexpr TChaineRessource SHintDebugHtml{u"Voir le source HTML de la cellule"};

// Keeps only a reference to the grid. The callbacks installed on each primitive also hold a bare
// pointer to it, so the grid must outlive both this part and the primitives it made.
TPrimitivesListe::TPrimitivesListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

// Defined here because the header only forward-declares TAbstractAutoCloseListBox, and unique_ptr
// needs the complete type to destroy it. Members go in reverse order of declaration, so the shared
// list is destroyed before the registry lets go of the combos that point to it.
TPrimitivesListe::~TPrimitivesListe() = default;

// One pointer answers all three identifiers and no reference is added, in keeping with _AddRef and
// _Release, which count nothing. The caller must not treat the result as keeping the part alive.
// For an unknown identifier the output is set to null before the failure code returns.
HRESULT TPrimitivesListe::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IDrawControlManagerListe::IID || AIID == IDrawControlManager::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IDrawControlManagerListe*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// Turns a target number into what a primitive's constructor needs. The outputs are reset first, so
// an unknown target leaves null pointers and false rather than the caller's old values.
bool TPrimitivesListe::CiblesDessin(uint8_t ACible, TCanvas*& ACanvasDessin, TCanvas*& ACanvasEcran,
                                    TWinControl*& AHote, bool& ADirect) {
  ACanvasDessin = nullptr;
  ACanvasEcran = nullptr;
  AHote = nullptr;
  ADirect = false;
  switch (ACible) {
    // Targets 0 and 1 share host and canvases and differ only in the direct flag, which is true
    // for 1.
    case 0:
    case 1:
      AHote = &FGrille;
      ACanvasDessin = &FGrille.FBitmap->Canvas();
      ACanvasEcran = &FGrille.Canvas();
      ADirect = ACible == 1;
      return true;
    // The panel numbers its pictures from 1, hence the shift: target 2 asks for picture 1, target
    // 3 for picture 2. A panel that keeps the default answers returns null here, and the target is
    // then refused. The screen canvas is not part of that test.
    case 2:
    case 3:
      AHote = FGrille.FListe->HotePanneau();
      ACanvasDessin = FGrille.FListe->CanvasImagePanneau(ACible - 1);
      ACanvasEcran = FGrille.FListe->CanvasEcranPanneau();
      return AHote != nullptr && ACanvasDessin != nullptr;
    default:
      return false;
  }
}

// Looks up without inserting. An unknown primitive gets 0, the same answer as one made for the
// grid's picture, so the result alone does not prove that a primitive is registered.
uint8_t TPrimitivesListe::CibleControle(const TDrawControl* AControle) const {
  auto it = FCibles.find(AControle);
  return it == FCibles.end() ? 0 : it->second;
}

// The common path of the factories: resolve the target, build the primitive, name it, then
// register it. The returned pointer is a plain one; the reference that outlasts this call is the
// registry's, so it is valid only until the primitive is removed. Null means the target was
// refused and nothing was registered.
template <class T>
T* TPrimitivesListe::CreerPrimitive(uint8_t ACible, const String& ANom, const String& AHint) {
  TCanvas* LDessin = nullptr;
  TCanvas* LEcran = nullptr;
  TWinControl* LHote = nullptr;
  bool LDirect = false;
  if (!CiblesDessin(ACible, LDessin, LEcran, LHote, LDirect)) return nullptr;
  TRef<T> p = NouveauRef<T>(LHote, LDessin, LEcran, LDirect, CurseurClic);
  p->SetIdentifiant(ANom);
  p->SetHint(AHint);
  AjouterControleDessin(p.Get(), ACible);
  return p.Get();
}

// Gives the primitive its answers from the grid, then records it. Whether it stands on the grid or
// on the panel is settled once, from its host, and captured by the callbacks; the grid's state is
// read each time they run.
void TPrimitivesListe::AjouterControleDessin(TDrawControl* AControle, uint8_t ACible) {
  TOrvikListe* g = &FGrille;
  const bool LSurGrille = AControle->Hote() == g;
  AControle->OnPeutDessiner = [g, LSurGrille](TDrawControl*) {
    // A primitive may not repaint itself during a paint, while drawing is suspended or during an
    // export to another canvas. One on the panel also waits until no layout is pending.
    if (g->FEnPeinture || g->FDessinSuspendu || g->FCanvasExport != nullptr) return false;
    return LSurGrille || !g->FListe->MiseEnPageEnAttente();
  };
  AControle->OnPeutDeplacer = [g](TDrawControl* c) {
    // Here the host is compared at the time of the call, and moves are refused while the grid is
    // reading a cell's information.
    return (c->Hote() == g || c->Hote() == g->FListe->HotePanneau()) && !g->FLectureInfosCellule;
  };
  AControle->OnApresDessin = [g, LSurGrille](TDrawControl*) {
    // After drawing itself, a primitive on the grid invalidates the grid; one on the panel has the
    // panel refreshed instead.
    if (LSurGrille)
      g->Invalidate();
    else
      g->FListe->RafraichirPanneau();
  };
  AControle->OnFacteurZoom = [g](TDrawControl*) { return g->FZoom.GetFacteurZoom(); };
  AControle->OnPolice = [g, LSurGrille](TDrawControl* c, TCanvas& ACanvas) {
    // The position is read at each call, so the same primitive turns bold when it is placed within
    // the header height and plain again below it. A primitive supporting IRejetterLookTitre stays
    // plain, as do those on the panel.
    const bool LTitre = LSurGrille && !Supports<IRejetterLookTitre>(c) && c->GetPosition().Y < g->HauteurEnTete();
    ACanvas.Font().Assign(g->Font());
    ACanvas.Font().SetSize(g->FZoom.TaillePoliceZoom());
    ACanvas.Font().SetStyle(LTitre ? TFontStyles{TFontStyle::fsBold} : TFontStyles());
    ACanvas.Font().SetColor(CouleurTexteSelonEtat(true));
  };
  FControles.emplace_back(AControle);
  // The target is kept apart, keyed by address. Every removal must erase this entry along with the
  // one in FControles.
  FCibles[AControle] = ACible;
}

TDrawControl* TPrimitivesListe::CreerBoutonImage(const String& ANom, const String& ARessource, const String& AHint,
                                                 TEvenementPrimitive AOnClick, uint8_t ACible) {
  TCellButton* b = CreerPrimitive<TCellButton>(ACible, ANom, AHint);
  if (b == nullptr) return nullptr;
  b->ChargerImageRessource(ARessource);
  b->OnClick = std::move(AOnClick);
  return b;
}

// Has no hint parameter, so the primitive is made with an empty one. The click handler also
// receives an integer, unlike the plain buttons.
TDrawControl* TPrimitivesListe::CreerBoutonGroupe(const String& ANom,
                                                  std::function<void(TDrawControl*, int32_t)> AOnClick,
                                                  uint8_t ACible) {
  TCellGroupedButton* b = CreerPrimitive<TCellGroupedButton>(ACible, ANom, String());
  if (b == nullptr) return nullptr;
  b->OnBoutonClic = std::move(AOnClick);
  return b;
}

TDrawControl* TPrimitivesListe::CreerComboBox(const String& ANom, const String& AHint,
                                              TDrawCombobox::TOnChange AOnChange, uint8_t ACible) {
  TCellComboBox* c = CreerPrimitive<TCellComboBox>(ACible, ANom, AHint);
  if (c == nullptr) return nullptr;
  // The list is made once, on the first combo, and shared by the later ones. A factory set after
  // that has no effect while the list exists. Combos receive a bare pointer; ownership stays here.
  if (!FListeDeroulante)
    FListeDeroulante = FFabriqueListeDeroulante ? FFabriqueListeDeroulante()
                                                : std::make_unique<TAutoCloseListBoxAbstractLinker>(&FGrille);
  c->Liste = FListeDeroulante.get();
  c->OnChange = std::move(AOnChange);
  return c;
}
// The downcast holds because CreerBoutonGlyphe ends in CreerBoutonCaracteres, which makes nothing
// but a TCellButton. Passing 0 for both sizes gives a square of the default row height. The
// unnamed bool is ignored.
TDrawControl* TPrimitivesListe::CreerBoutonAjout(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick,
                                                 bool, uint8_t ACible) {
  auto* b = static_cast<TCellButton*>(CreerBoutonGlyphe(ANom, CGlyphePlus, AHint, std::move(AOnClick), 0, 0, ACible));
  if (b == nullptr) return nullptr;
  // The round plus-sign look: a plus in a disc.
  b->AspectPlusRond = true;
  b->FondPlein = true;
  // Puts the disc glyph in place of the plain plus given at creation.
  b->AffecterInfosCaracteres(TypeInfoChar::CreateBasic(CGlyphePlusRond, clNone, efsNormal, rNormal),
                             TypeInfoChar::Empty());
  return b;
}

TDrawControl* TPrimitivesListe::CreerBoutonGlyphe(const String& ANom, TypeCodeChar ACode, const String& AHint,
                                                  TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                                  uint8_t ACible) {
  return CreerBoutonCaracteres(ANom, TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal),
                               TypeInfoChar::Empty(), AHint, std::move(AOnClick), ATaille, ALargeur, ACible);
}

TDrawControl* TPrimitivesListe::CreerBoutonDeuxGlyphes(const String& ANom, TypeCodeChar ACode1, TypeCodeChar ACode2,
                                                       const String& AHint, TEvenementPrimitive AOnClick,
                                                       int32_t ATaille, int32_t ALargeur, uint8_t ACible) {
  return CreerBoutonCaracteres(ANom, TypeInfoChar::CreateBasic(ACode1, clNone, efsNormal, rNormal),
                               TypeInfoChar::CreateBasic(ACode2, clNone, efsNormal, rNormal), AHint,
                               std::move(AOnClick), ATaille, ALargeur, ACible);
}

// The other glyph and character buttons come through here, with an empty second character when
// they have just one.
TDrawControl* TPrimitivesListe::CreerBoutonCaracteres(const String& ANom, const TypeInfoChar& ACaractere1,
                                                      const TypeInfoChar& ACaractere2, const String& AHint,
                                                      TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                                      uint8_t ACible) {
  TCellButton* b = CreerPrimitive<TCellButton>(ACible, ANom, AHint);
  if (b == nullptr) return nullptr;
  // A size of 0 means the default row height, and a width of 0 means the same as the height. With
  // rows of 20: sizes 0 and 0 give 20 by 20, 16 and 0 give 16 by 16, 0 and 40 give a height of 20
  // and a width of 40.
  const int32_t LHauteur = ATaille == 0 ? FGrille.FTailles.GetDefaultRowHeight() : ATaille;
  b->AffecterInfosCaracteres(ACaractere1, ACaractere2);
  b->SetTailleImage(LHauteur, ALargeur == 0 ? LHauteur : ALargeur);
  b->OnClick = std::move(AOnClick);
  return b;
}

TDrawControl* TPrimitivesListe::CreerBoutonCaractere(const String& ANom, const TypeInfoChar& ACaractere,
                                                     const String& AHint, TEvenementPrimitive AOnClick, int32_t ATaille,
                                                     int32_t ALargeur, uint8_t ACible) {
  return CreerBoutonCaracteres(ANom, ACaractere, TypeInfoChar::Empty(), AHint, std::move(AOnClick), ATaille, ALargeur,
                               ACible);
}

TDrawControl* TPrimitivesListe::CreerCaseACocher(const String& ANom, const String& ACaption, const String& AHint,
                                                 TEvenementPrimitive AOnClick, uint8_t ACible) {
  TDrawCheckbox* c = CreerPrimitive<TDrawCheckbox>(ACible, ANom, AHint);
  if (c == nullptr) return nullptr;
  c->SetCaption(ACaption);
  c->OnClick = std::move(AOnClick);
  return c;
}

TDrawControl* TPrimitivesListe::CreerBoutonRadio(const String& ANom, const String& ACaption, const String& AHint,
                                                 int32_t AGroupe, TEvenementPrimitive AOnClick, uint8_t ACible) {
  TDrawRadioButton* r = CreerPrimitive<TDrawRadioButton>(ACible, ANom, AHint);
  if (r == nullptr) return nullptr;
  r->SetCaption(ACaption);
  r->SetGroupe(AGroupe);
  r->OnClick = std::move(AOnClick);
  // The primitive knows nothing of its neighbours, so the exclusion within a group is done here,
  // over the registry.
  r->OnCoche = [this](TDrawControl* c) { DecocherGroupeRadio(static_cast<TDrawRadioButton*>(c)); };
  return r;
}

// Unchecks the other checked radios with the same group number. The whole registry is searched,
// whatever the target, so two sets of radios that must be independent need different numbers.
void TPrimitivesListe::DecocherGroupeRadio(TDrawRadioButton* ARadio) {
  // A radio that has just been unchecked changes nothing for the others. This also ends the
  // exchange at once should SetChecked(false) below bring a radio back here.
  if (!ARadio->GetChecked()) return;
  for (const TRef<TDrawControl>& c : FControles)
    if (auto* r = dynamic_cast<TDrawRadioButton*>(c.Get());
        r != nullptr && r != ARadio && r->GetGroupe() == ARadio->GetGroupe() && r->GetChecked())
      r->SetChecked(false);
  FGrille.Invalidate();
}

// ATexte1 is the label of the off state, ATexte2 that of the on state.
TDrawControl* TPrimitivesListe::CreerInterrupteur(const String& ANom, const String& ATexte1, const String& ATexte2,
                                                  const String& AHint, TEvenementPrimitive AOnClick, uint8_t ACible) {
  TDrawToggleSwitch* s = CreerPrimitive<TDrawToggleSwitch>(ACible, ANom, AHint);
  if (s == nullptr) return nullptr;
  s->LibelleOff = ATexte1;
  s->LibelleOn = ATexte2;
  s->OnClick = std::move(AOnClick);
  return s;
}

TDrawControl* TPrimitivesListe::CreerImageRessource(const String& ANom, const String& ARessource, const String& AHint,
                                                    uint8_t ACible) {
  TDrawImage* i = CreerPrimitive<TDrawImage>(ACible, ANom, AHint);
  if (i == nullptr) return nullptr;
  i->ChargerImageRessource(ARessource);
  return i;
}

TDrawControl* TPrimitivesListe::CreerImageGlyphe(const String& ANom, const TypeInfoChar& ACaractere,
                                                 const String& AHint, int32_t ATaille, uint8_t ACible) {
  TDrawImage* i = CreerPrimitive<TDrawImage>(ACible, ANom, AHint);
  if (i == nullptr) return nullptr;
  // By default the image is a square a little smaller than a row: with rows of 20 and a scaled
  // margin of 2 it is 18 by 18. A size given by the caller is used as it stands, without scaling.
  const int32_t LTaille = ATaille == 0 ? FGrille.FTailles.GetDefaultRowHeight() - EchelleDPICanevas(2) : ATaille;
  i->AffecterInfosCaracteres(ACaractere, TypeInfoChar::Empty());
  i->SetTailleImage(LTaille, LTaille);
  return i;
}

TDrawControl* TPrimitivesListe::CreerZoneClic(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick,
                                              uint8_t ACible) {
  TCellZoneClick* z = CreerPrimitive<TCellZoneClick>(ACible, ANom, AHint);
  if (z == nullptr) return nullptr;
  z->OnClick = std::move(AOnClick);
  return z;
}

void TPrimitivesListe::CreerBoutonsDebugHtml() {
  // The list changes while the buttons are made (a document may go): walk a copy.
  const std::vector<THtmlDocument*> LDocuments = FGrille.FPeintres.DocumentsHtml();
  for (THtmlDocument* d : LDocuments) {
    // All these buttons carry the same name, so a lookup by name finds just the first; each is
    // told apart by its Document.
    auto* b = CreerPrimitive<THtmlDebugButton>(0, u"DebugHtml"_s, ChargerRessource(SHintDebugHtml));
    if (b == nullptr) return;
    b->Document = d;
    b->AffecterInfosCaracteres(TypeInfoChar::CreateBasic(CGlypheDebugHtml, clNone, efsNormal, rNormal),
                               TypeInfoChar::Empty());
    b->SetTailleImage(FGrille.FTailles.GetDefaultRowHeight(), FGrille.FTailles.GetDefaultRowHeight());
    // Standing on white over the text.
    b->SetCouleurs(TCtrlColors::CreateMulti(CEncreDebugHtml, CFondDebugHtml, clNone));
    b->FondPlein = true;
    b->OnClick = [this](TDrawControl* c) { FGrille.FDiagnostics.OuvrirSourceHtml(static_cast<THtmlDebugButton*>(c)); };
    // The button goes to the top-left corner of the document's first rectangle, or of its zone
    // when it has none.
    const TRect LZone = d->FRects.empty() ? d->GetZoneRect() : d->FRects.front();
    b->SetPosition(TPoint{LZone.Left, LZone.Top});
    // DessinerControlesDessin skips hidden primitives, so this must be set before it runs for the
    // button to appear in the same paint.
    b->SetVisible(true);
  }
}

void TPrimitivesListe::ViderControlesDessin() {
  // Taken out first: a primitive's destruction never meets a half-emptied list.
  std::vector<TRef<TDrawControl>> LControles;
  LControles.swap(FControles);
  // The targets go before the primitives are released, so no entry is left under the address of a
  // destroyed one.
  FCibles.clear();
  LControles.clear();
}

// Returns the position the primitive had in creation order, or -1 if it is not registered. Those
// after it move down by one, so indexes held by a caller no longer match.
int32_t TPrimitivesListe::RetirerControleDessin(TDrawControl* AControle) {
  auto it = std::find_if(FControles.begin(), FControles.end(),
                         [AControle](const TRef<TDrawControl>& c) { return c.Get() == AControle; });
  if (it == FControles.end()) return -1;
  const auto LPosition = static_cast<int32_t>(it - FControles.begin());
  // Holds the reference until the return, so the primitive cannot be destroyed by the registry
  // while the two containers are being updated.
  TRef<TDrawControl> LGarde = std::move(*it);
  FControles.erase(it);
  FCibles.erase(AControle);
  return LPosition;
}

void TPrimitivesListe::SupprimerControlesDeClasse(const std::function<bool(TDrawControl*)>& AEstDeClasse) {
  // Walks backwards so that an erasure shifts only entries already seen. The size is tested again
  // at each step because the predicate or a primitive's destruction may shorten the list: if it
  // falls from 5 entries to 2 at index 4, indexes 3 and 2 are skipped and the walk resumes at 1.
  for (auto i = static_cast<int32_t>(FControles.size()) - 1; i >= 0; --i)
    if (i < static_cast<int32_t>(FControles.size()) && AEstDeClasse(FControles[size_t(i)].Get())) {
      // The reference is released at the end of this block, once both containers agree again.
      TRef<TDrawControl> LGarde = std::move(FControles[size_t(i)]);
      FControles.erase(FControles.begin() + i);
      FCibles.erase(LGarde.Get());
    }
}

// Hides the primitives of target 0 only, so one that the coming paint does not show again is left
// out when DessinerControlesDessin runs. Those of the direct mode and of the panel keep their
// visibility.
void TPrimitivesListe::MasquerControlesDessin() {
  for (const TRef<TDrawControl>& c : FControles)
    if (CibleControle(c.Get()) == 0) c->SetVisible(false);
}

// Drawn in creation order, so where two overlap the later one lies on top.
void TPrimitivesListe::DessinerControlesDessin() {
  for (const TRef<TDrawControl>& c : FControles) {
    if (CibleControle(c.Get()) != 0 || !c->GetVisible()) continue;
    // A disabled grid disables what it draws; this loop never enables a primitive again.
    if (!FGrille.GetEnabled()) c->SetEnabled(false);
    // The paint pass draws its controls straight into its picture, in their hover state: their own
    // drawing path waits for the end of the paint and would ask for another one afterwards.
    c->DessinerA(c->GetPosition(), c->EstSurvole());
  }
}

// The combos share one list, so the first one found down is enough: hiding the list closes it, and
// the result tells the caller that something was closed.
bool TPrimitivesListe::FermerListeDeroulante() {
  for (const TRef<TDrawControl>& c : FControles)
    if (auto* LCombo = dynamic_cast<TDrawCombobox*>(c.Get()); LCombo != nullptr && LCombo->EstDeroule()) {
      MasquerListeDeroulante();
      return true;
    }
  return false;
}

void TPrimitivesListe::MasquerListeDeroulante() {
  // There is no list until the first combo is made.
  if (FListeDeroulante) FListeDeroulante->Hide();
}

// Combos still registered keep their pointer to the old list, so this belongs to the teardown,
// when they are no longer used. A combo made afterwards would create a new list.
void TPrimitivesListe::LibererListeDeroulante() noexcept { FListeDeroulante.reset(); }
