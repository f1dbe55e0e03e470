/*
 * Shows a vertical stack of tiles, one per administered entity, and reports a left click on a tile
 * to the manager's subscribers. The list of entities is a copy that Actualiser rebuilds from the
 * manager, and painting, hit testing and clicks index that copy through RectTuile, so a tile's
 * position and its entity stay in step. The active entity is a pointer that both the bar and its
 * owner can set. A second, independent control fills its area with a JPEG resource, or with a
 * padlock glyph when it holds no picture.
 */
#include "console_qt/BarreServeurs.h"

#include <algorithm>

#include "base/InfoChar.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/ImagePng.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/UtilitairesControles.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/GestionServeursAdministres.h"

namespace {
constexpr int32_t CHauteurTuileServeur = 64;  // pixels at 96 DPI
constexpr int32_t CMargeTuileServeur = 6;
}  // namespace

TBarreServeursAdministrables::TBarreServeursAdministrables(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetShowCaption(false);
}

TBarreServeursAdministrables::~TBarreServeursAdministrables() = default;

// May be called again at any time with other colours or another manager; the list is reread at
// once. The manager is not owned, and a null one gives an empty bar.
void TBarreServeursAdministrables::Initialiser(const TJeuxCouleurs& AJeuxCouleurs,
                                               IGestionServeursAdministres* AGestion) {
  FJeuxCouleurs = AJeuxCouleurs;
  FGestion = AGestion;
  Actualiser();
}

void TBarreServeursAdministrables::Actualiser() {
  FEntites.clear();
  if (FGestion != nullptr) {
    if (TEntiteAdministrable* e = FGestion->GetEntiteInstanciateur()) FEntites.push_back(e);
    for (TEntiteAdministrable* e : FGestion->GetServeurs()) FEntites.push_back(e);
  }
  // The old active pointer may belong to an entity that has just been removed. It is compared by
  // address and not followed, and it is dropped when it is no longer among the tiles.
  if (std::find(FEntites.begin(), FEntites.end(), FEntiteActive) == FEntites.end()) FEntiteActive = nullptr;
  Invalidate();
}

// Marks the tile without telling the manager's subscribers, unlike CliquerTuile. The window calls
// it while it handles that very notice, so a broadcast here would come back to it.
void TBarreServeursAdministrables::SetEntiteActive(TEntiteAdministrable* AEntite) {
  FEntiteActive = AEntite;
  Invalidate();
}

// Paint and MouseDown share this geometry. At 96 DPI tile 0 runs from y = 6 to 70 and tile 1 from
// 76 to 140. The right edge is held at the left margin or beyond, so a very narrow bar gives an
// empty tile rather than a reversed one.
TRect TBarreServeursAdministrables::RectTuile(int32_t AIndex) const {
  const int32_t m = EchelleDPICanevas(CMargeTuileServeur);
  const int32_t h = EchelleDPICanevas(CHauteurTuileServeur);
  const int32_t y = m + AIndex * (h + m);
  return TRect(m, y, std::max(m, GetWidth() - m), y + h);
}

void TBarreServeursAdministrables::Paint() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetColor());
  C.FillRect(GetClientRect());
  for (size_t i = 0; i < FEntites.size(); ++i) {
    TEntiteAdministrable* e = FEntites[i];
    const TRect R = RectTuile(static_cast<int32_t>(i));
    const bool LActive = e == FEntiteActive;
    C.Brush().SetColor(LActive ? FJeuxCouleurs.CouleurFoncee : FJeuxCouleurs.CouleurClaire);
    C.Pen().SetColor(C.Brush().GetColor());
    DessinerRectArrondiGdiPlus(C, R, 255, EchelleDPICanevas(6));
    String LEtat;
    String LImage;
    // An entity that is not a server has no state to give, and its second line stays empty.
    if (auto* s = dynamic_cast<TGestionServeurAdministre*>(e)) s->GetLibelleEtat(LImage, LEtat);
    C.Brush().SetStyle(bsClear);
    C.Font().SetName(u"Tahoma");
    C.Font().SetSize(9);
    C.Font().SetStyle({fsBold});
    C.Font().SetColor(LActive ? clWhite : clBlack);
    TRect RT = R;
    RT.Inflate(-EchelleDPICanevas(6), -EchelleDPICanevas(4));
    TRect RNom = RT;
    // Two thirds of the inner height go to the caption and the rest to the state: at 96 DPI, 64 -
    // 2 * 4 = 56 pixels split into 37 and 19.
    RNom.Bottom = RT.Top + RT.Height() * 2 / 3;
    DessinerTexteAligne(C, RNom, e->GetLibelle(), taLeftJustify, {}, clNone);
    C.Font().SetStyle({});
    TRect REtat = RT;
    REtat.Top = RNom.Bottom;
    DessinerTexteAligne(C, REtat, LEtat, taLeftJustify, {otMonoLigne}, clNone);
    // The texts needed a clear brush; the next tile's background needs a solid one again.
    C.Brush().SetStyle(bsSolid);
  }
}

void TBarreServeursAdministrables::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TCustomPanel::MouseDown(AButton, AShift, X, Y);
  if (AButton != mbLeft) return;
  for (size_t i = 0; i < FEntites.size(); ++i)
    if (RectTuile(static_cast<int32_t>(i)).Contains(TPoint{X, Y})) CliquerTuile(static_cast<int32_t>(i));
}

void TBarreServeursAdministrables::CliquerTuile(int32_t AIndex) {
  if (FGestion == nullptr || AIndex < 0 || AIndex >= static_cast<int32_t>(FEntites.size())) return;
  TEntiteAdministrable* LNouvelle = FEntites[static_cast<size_t>(AIndex)];
  if (LNouvelle == FEntiteActive) return;
  TEntiteAdministrable* LAncienne = FEntiteActive;
  // The new entity is stored before the broadcast, so a subscriber that calls back into the bar
  // already finds it active. The old one is kept aside because the notice carries both.
  FEntiteActive = LNouvelle;
  Invalidate();
  FGestion->GetAbonnes().Diffuser(
      [&](IAbonneGestionServeursAdministres& a) { a.SurChangementServeurActif(LAncienne, LNouvelle, true); });
}

// --- The lock picture

TControleImageVerrouillage::TControleImageVerrouillage(TComponent* AOwner) : TGraphicControl(AOwner) {}

TControleImageVerrouillage::~TControleImageVerrouillage() = default;

// The previous picture goes first, so a missing resource leaves the padlock and not the old
// picture.
void TControleImageVerrouillage::Charger(StringView ANomRessource, bool AEtirer) {
  FEtirer = AEtirer;
  FImage.reset();
  if (!ANomRessource.empty() && ExisteRessourceGraphique(ANomRessource, u"jpeg"))
    FImage = ChargerJpegRessource(ANomRessource);
  Invalidate();
}

void TControleImageVerrouillage::Paint() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurFondSkin());
  C.FillRect(GetClientRect());
  if (FImage != nullptr) {
    TRect R = GetClientRect();
    // Unstretched, the picture is centred at its own size, and each side is cut to the area's if
    // larger. A 200 by 100 picture in a 500 by 300 area starts at (150, 100).
    if (!FEtirer) {
      const int32_t w = std::min(FImage->GetWidth(), R.Width());
      const int32_t h = std::min(FImage->GetHeight(), R.Height());
      R = TRect((R.Width() - w) / 2, (R.Height() - h) / 2, (R.Width() - w) / 2 + w, (R.Height() - h) / 2 + h);
    }
    FImage->Draw(C, R);
    return;
  }
  // The padlock of the glyph font, centred, a third of the area high.
  const int32_t c = std::max(EchelleDPICanevas(24), std::min(GetWidth(), GetHeight()) / 3);
  const TRect R((GetWidth() - c) / 2, (GetHeight() - c) / 2, (GetWidth() - c) / 2 + c, (GetHeight() - c) / 2 + c);
  const TypeInfoChar LCadenas = TypeInfoChar::CreateBasic(0xF023, CouleurTexteSecondaire(), efsNormal, rNormal);
  DessinerInfoCharAvecOptions(C, R, LCadenas, taCenter, taVerticalCenter, clNone);
}
