// The grid's factory and registry of in-cell primitives.
#include "grid_qt/ControlesDessinListe.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "controls/ListeAutoFermante.h"
#include "controls/PopupMenu.h"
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

void TCellButton::AfficherMenu(int32_t X, int32_t Y) {
  auto* LMenu = dynamic_cast<TKVPopupMenu*>(PopupMenu);
  if (LMenu == nullptr || Hote() == nullptr) return;
  const QPoint P = Hote()->mapToGlobal(QPoint(X, Y));
  LMenu->PopupComponent = Hote();
  LMenu->Popup(P.x(), P.y());
}

void TCellButton::Paint() {
  // Drawn straight into the grid's picture a button has no background of its own: the filled look
  // gives it one at rest, as its other states have (its imposed colour, else the face of a button).
  if (FondPlein && Etat() == FBITI_Normal)
    if (TCanvas* C = CanvasPourPeindre(); C != nullptr) {
      C->Brush().SetStyle(bsSolid);
      C->Brush().SetColor(PinceauImpose() ? CouleurPinceau() : CouleurFondSkin());
      C->FillRect(GetBoundsRect());
    }
  TDrawButton::Paint();
}

bool TOrvikListe::CiblesDessin(uint8_t ACible, TCanvas*& ACanvasDessin, TCanvas*& ACanvasEcran, TWinControl*& AHote,
                               bool& ADirect) {
  ACanvasDessin = nullptr;
  ACanvasEcran = nullptr;
  AHote = nullptr;
  ADirect = false;
  switch (ACible) {
    case 0:
    case 1:
      AHote = this;
      ACanvasDessin = &FBitmap->Canvas();
      ACanvasEcran = &Canvas();
      ADirect = ACible == 1;
      return true;
    case 2:
    case 3:
      AHote = FListe->HotePanneau();
      ACanvasDessin = FListe->CanvasImagePanneau(ACible - 1);
      ACanvasEcran = FListe->CanvasEcranPanneau();
      return AHote != nullptr && ACanvasDessin != nullptr;
    default:
      return false;
  }
}

uint8_t TOrvikListe::CibleControle(TDrawControl* AControle) {
  auto it = FCiblesControles.find(AControle);
  return it == FCiblesControles.end() ? 0 : it->second;
}

template <class T>
T* TOrvikListe::CreerPrimitive(uint8_t ACible, const String& ANom, const String& AHint) {
  TCanvas* LDessin = nullptr;
  TCanvas* LEcran = nullptr;
  TWinControl* LHote = nullptr;
  bool LDirect = false;
  if (!CiblesDessin(ACible, LDessin, LEcran, LHote, LDirect)) return nullptr;
  TRef<T> p = NouveauRef<T>(LHote, LDessin, LEcran, LDirect, CurseurClic);
  p->SetIdentifiant(ANom);
  p->SetHint(AHint);
  AjouterControleDessin(p.Get());
  FCiblesControles[p.Get()] = ACible;
  return p.Get();
}

void TOrvikListe::AjouterControleDessin(TDrawControl* AControle) {
  const bool LSurGrille = AControle->Hote() == this;
  AControle->OnPeutDessiner = [this, LSurGrille](TDrawControl*) {
    if (FEnPeinture || FDessinSuspendu || FCanvasExport != nullptr) return false;
    return LSurGrille || !FListe->MiseEnPageEnAttente();
  };
  AControle->OnPeutDeplacer = [this](TDrawControl* c) {
    return (c->Hote() == this || c->Hote() == FListe->HotePanneau()) && !FLectureInfosCellule;
  };
  AControle->OnApresDessin = [this, LSurGrille](TDrawControl*) {
    if (LSurGrille)
      Invalidate();
    else
      FListe->RafraichirPanneau();
  };
  AControle->OnFacteurZoom = [this](TDrawControl*) { return FFacteurZoom; };
  AControle->OnPolice = [this, LSurGrille](TDrawControl* c, TCanvas& ACanvas) {
    const bool LTitre = LSurGrille && !Supports<IRejetterLookTitre>(c) && c->GetPosition().Y < HauteurEnTete();
    ACanvas.Font().Assign(Font());
    ACanvas.Font().SetSize(TaillePoliceZoom());
    ACanvas.Font().SetStyle(LTitre ? TFontStyles{TFontStyle::fsBold} : TFontStyles());
    ACanvas.Font().SetColor(CouleurTexteSelonEtat(true));
  };
  FControlesDessin.emplace_back(AControle);
}

int32_t TOrvikListe::HauteurEnTete() {
  TDrawInfoListe LInfo;
  FGeometrie.CalcFixedInfo(LInfo, 0);
  int32_t h = LInfo.VertFixedBoundary;
  // The creation line is the last fixed row and not a title row.
  if (FRQTOptions.Contient(AvecCreation) && FFixedRows > 0) {
    const int32_t LCreation = GetRowHeights(FFixedRows - 1);
    if (LCreation > 0) h -= LCreation + LInfo.VertLineWidth;
  }
  return h;
}

TDrawControl* TOrvikListe::CreerBoutonImage(const String& ANom, const String& ARessource, const String& AHint,
                                            TEvenementPrimitive AOnClick, uint8_t ACible) {
  TCellButton* b = CreerPrimitive<TCellButton>(ACible, ANom, AHint);
  if (b == nullptr) return nullptr;
  b->ChargerImageRessource(ARessource);
  b->OnClick = std::move(AOnClick);
  return b;
}

TDrawControl* TOrvikListe::CreerBoutonGroupe(const String& ANom, std::function<void(TDrawControl*, int32_t)> AOnClick,
                                             uint8_t ACible) {
  TCellGroupedButton* b = CreerPrimitive<TCellGroupedButton>(ACible, ANom, String());
  if (b == nullptr) return nullptr;
  b->OnBoutonClic = std::move(AOnClick);
  return b;
}

TDrawControl* TOrvikListe::CreerComboBox(const String& ANom, const String& AHint, TDrawCombobox::TOnChange AOnChange,
                                         uint8_t ACible) {
  TCellComboBox* c = CreerPrimitive<TCellComboBox>(ACible, ANom, AHint);
  if (c == nullptr) return nullptr;
  if (!FLienListeDeroulante)
    FLienListeDeroulante =
        FFabriqueListeDeroulante ? FFabriqueListeDeroulante() : std::make_unique<TAutoCloseListBoxAbstractLinker>(this);
  c->Liste = FLienListeDeroulante.get();
  c->OnChange = std::move(AOnChange);
  return c;
}

TDrawControl* TOrvikListe::CreerBoutonAjout(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick, bool,
                                            uint8_t ACible) {
  auto* b = static_cast<TCellButton*>(CreerBoutonGlyphe(ANom, CGlyphePlus, AHint, std::move(AOnClick), 0, 0, ACible));
  if (b == nullptr) return nullptr;
  // The round plus-sign look: a plus in a disc.
  b->AspectPlusRond = true;
  b->FondPlein = true;
  b->AffecterInfosCaracteres(TypeInfoChar::CreateBasic(CGlyphePlusRond, clNone, efsNormal, rNormal),
                             TypeInfoChar::Empty());
  return b;
}

TDrawControl* TOrvikListe::CreerBoutonGlyphe(const String& ANom, TypeCodeChar ACode, const String& AHint,
                                             TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                             uint8_t ACible) {
  return CreerBoutonCaracteres(ANom, TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal),
                               TypeInfoChar::Empty(), AHint, std::move(AOnClick), ATaille, ALargeur, ACible);
}

TDrawControl* TOrvikListe::CreerBoutonDeuxGlyphes(const String& ANom, TypeCodeChar ACode1, TypeCodeChar ACode2,
                                                  const String& AHint, TEvenementPrimitive AOnClick, int32_t ATaille,
                                                  int32_t ALargeur, uint8_t ACible) {
  return CreerBoutonCaracteres(ANom, TypeInfoChar::CreateBasic(ACode1, clNone, efsNormal, rNormal),
                               TypeInfoChar::CreateBasic(ACode2, clNone, efsNormal, rNormal), AHint,
                               std::move(AOnClick), ATaille, ALargeur, ACible);
}

TDrawControl* TOrvikListe::CreerBoutonCaracteres(const String& ANom, const TypeInfoChar& ACaractere1,
                                                 const TypeInfoChar& ACaractere2, const String& AHint,
                                                 TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                                 uint8_t ACible) {
  TCellButton* b = CreerPrimitive<TCellButton>(ACible, ANom, AHint);
  if (b == nullptr) return nullptr;
  const int32_t LHauteur = ATaille == 0 ? FDefaultRowHeight : ATaille;
  b->AffecterInfosCaracteres(ACaractere1, ACaractere2);
  b->SetTailleImage(LHauteur, ALargeur == 0 ? LHauteur : ALargeur);
  b->OnClick = std::move(AOnClick);
  return b;
}

TDrawControl* TOrvikListe::CreerBoutonCaractere(const String& ANom, const TypeInfoChar& ACaractere, const String& AHint,
                                                TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                                uint8_t ACible) {
  return CreerBoutonCaracteres(ANom, ACaractere, TypeInfoChar::Empty(), AHint, std::move(AOnClick), ATaille, ALargeur,
                               ACible);
}

TDrawControl* TOrvikListe::CreerCaseACocher(const String& ANom, const String& ACaption, const String& AHint,
                                            TEvenementPrimitive AOnClick, uint8_t ACible) {
  TDrawCheckbox* c = CreerPrimitive<TDrawCheckbox>(ACible, ANom, AHint);
  if (c == nullptr) return nullptr;
  c->SetCaption(ACaption);
  c->OnClick = std::move(AOnClick);
  return c;
}

TDrawControl* TOrvikListe::CreerBoutonRadio(const String& ANom, const String& ACaption, const String& AHint,
                                            int32_t AGroupe, TEvenementPrimitive AOnClick, uint8_t ACible) {
  TDrawRadioButton* r = CreerPrimitive<TDrawRadioButton>(ACible, ANom, AHint);
  if (r == nullptr) return nullptr;
  r->SetCaption(ACaption);
  r->SetGroupe(AGroupe);
  r->OnClick = std::move(AOnClick);
  r->OnCoche = [this](TDrawControl* c) { DecocherGroupeRadio(static_cast<TDrawRadioButton*>(c)); };
  return r;
}

void TOrvikListe::DecocherGroupeRadio(TDrawRadioButton* ARadio) {
  if (!ARadio->GetChecked()) return;
  for (const TRef<TDrawControl>& c : FControlesDessin)
    if (auto* r = dynamic_cast<TDrawRadioButton*>(c.Get());
        r != nullptr && r != ARadio && r->GetGroupe() == ARadio->GetGroupe() && r->GetChecked())
      r->SetChecked(false);
  Invalidate();
}

TDrawControl* TOrvikListe::CreerInterrupteur(const String& ANom, const String& ATexte1, const String& ATexte2,
                                             const String& AHint, TEvenementPrimitive AOnClick, uint8_t ACible) {
  TDrawToggleSwitch* s = CreerPrimitive<TDrawToggleSwitch>(ACible, ANom, AHint);
  if (s == nullptr) return nullptr;
  s->LibelleOff = ATexte1;
  s->LibelleOn = ATexte2;
  s->OnClick = std::move(AOnClick);
  return s;
}

TDrawControl* TOrvikListe::CreerImageRessource(const String& ANom, const String& ARessource, const String& AHint,
                                               uint8_t ACible) {
  TDrawImage* i = CreerPrimitive<TDrawImage>(ACible, ANom, AHint);
  if (i == nullptr) return nullptr;
  i->ChargerImageRessource(ARessource);
  return i;
}

TDrawControl* TOrvikListe::CreerImageGlyphe(const String& ANom, const TypeInfoChar& ACaractere, const String& AHint,
                                            int32_t ATaille, uint8_t ACible) {
  TDrawImage* i = CreerPrimitive<TDrawImage>(ACible, ANom, AHint);
  if (i == nullptr) return nullptr;
  const int32_t LTaille = ATaille == 0 ? FDefaultRowHeight - EchelleDPICanevas(2) : ATaille;
  i->AffecterInfosCaracteres(ACaractere, TypeInfoChar::Empty());
  i->SetTailleImage(LTaille, LTaille);
  return i;
}

TDrawControl* TOrvikListe::CreerZoneClic(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick,
                                         uint8_t ACible) {
  TCellZoneClick* z = CreerPrimitive<TCellZoneClick>(ACible, ANom, AHint);
  if (z == nullptr) return nullptr;
  z->OnClick = std::move(AOnClick);
  return z;
}

void TOrvikListe::CreerBoutonsDebugHtml() {
  // The list changes while the buttons are made (a document may go): walk a copy.
  const std::vector<THtmlDocument*> LDocuments = FDocumentsHtml;
  for (THtmlDocument* d : LDocuments) {
    auto* b = CreerPrimitive<THtmlDebugButton>(0, u"DebugHtml"_s, ChargerRessource(SHintDebugHtml));
    if (b == nullptr) return;
    b->Document = d;
    b->AffecterInfosCaracteres(TypeInfoChar::CreateBasic(CGlypheDebugHtml, clNone, efsNormal, rNormal),
                               TypeInfoChar::Empty());
    b->SetTailleImage(FDefaultRowHeight, FDefaultRowHeight);
    // Standing on white over the text.
    b->SetCouleurs(TCtrlColors::CreateMulti(CEncreDebugHtml, CFondDebugHtml, clNone));
    b->FondPlein = true;
    b->OnClick = [this](TDrawControl* c) { OuvrirSourceHtml(static_cast<THtmlDebugButton*>(c)); };
    const TRect LZone = d->FRects.empty() ? d->GetZoneRect() : d->FRects.front();
    b->SetPosition(TPoint{LZone.Left, LZone.Top});
    b->SetVisible(true);
  }
}

void TOrvikListe::ViderControlesDessin() {
  // Taken out first: a primitive's destruction never meets a half-emptied list.
  std::vector<TRef<TDrawControl>> LControles;
  LControles.swap(FControlesDessin);
  FCiblesControles.clear();
  LControles.clear();
}

int32_t TOrvikListe::RetirerControleDessin(TDrawControl* AControle) {
  auto it = std::find_if(FControlesDessin.begin(), FControlesDessin.end(),
                         [AControle](const TRef<TDrawControl>& c) { return c.Get() == AControle; });
  if (it == FControlesDessin.end()) return -1;
  const auto LPosition = static_cast<int32_t>(it - FControlesDessin.begin());
  TRef<TDrawControl> LGarde = std::move(*it);
  FControlesDessin.erase(it);
  FCiblesControles.erase(AControle);
  return LPosition;
}

void TOrvikListe::SupprimerControlesDeClasse(const std::function<bool(TDrawControl*)>& AEstDeClasse) {
  for (auto i = static_cast<int32_t>(FControlesDessin.size()) - 1; i >= 0; --i)
    if (i < static_cast<int32_t>(FControlesDessin.size()) && AEstDeClasse(FControlesDessin[size_t(i)].Get())) {
      TRef<TDrawControl> LGarde = std::move(FControlesDessin[size_t(i)]);
      FControlesDessin.erase(FControlesDessin.begin() + i);
      FCiblesControles.erase(LGarde.Get());
    }
}

void TOrvikListe::MasquerControlesDessin() {
  for (const TRef<TDrawControl>& c : FControlesDessin)
    if (CibleControle(c.Get()) == 0) c->SetVisible(false);
}

void TOrvikListe::DessinerControlesDessin() {
  for (const TRef<TDrawControl>& c : FControlesDessin) {
    if (CibleControle(c.Get()) != 0 || !c->GetVisible()) continue;
    if (!GetEnabled()) c->SetEnabled(false);
    // The paint pass draws its controls straight into its picture, in their hover state: their own
    // drawing path waits for the end of the paint and would ask for another one afterwards.
    c->DessinerA(c->GetPosition(), c->EstSurvole());
  }
}
