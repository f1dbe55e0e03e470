/*
 * Draws the bar of administered servers as a column of tiles, sorted by displayed name, under an
 * optional tile for the entity that stands above the servers. The bar subscribes to the servers'
 * manager and adds, deletes or selects tiles on its notices, while each server's tile subscribes
 * to its own server for texts and state. Clicks go the other way: SelectionnerTuile marks the
 * tile, then broadcasts the change to the manager's subscribers, the bar included. Positions come
 * from Disposer, first in the tile, which fixes its own height, then in the bar, which stacks and
 * scrolls. Entities are held by plain pointers and must outlive their tiles.
 */
#include "app_qt/BarreTuilesServeurs.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app_qt/VerificationsDemarrage.h"
#include "base/DictionnaireExtensions.h"
#include "base/InfoChar.h"
#include "base/TexteLocale.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "controls/UtilAffichageListeActions.h"
#include "drawing/CacheImages.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/ImagePng.h"
#include "drawing/PontQt.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/UtilitairesControles.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "servers/ImplGestionServeursAdministres.h"

namespace {

// This gap and the icon size below are unscaled; their uses pass them through EchelleDPICanevas.
constexpr int32_t CEcartTuiles = 5;
constexpr int32_t CTailleIconeVide = 48;
constexpr TypeCodeChar CGlypheServeur = 0xF233;
constexpr TypeCodeChar CGlypheListeServeurs = 0xF0AC;
constexpr TypeCodeChar CGlypheFlecheHaut = 0xF077;
constexpr TypeCodeChar CGlypheFlecheBas = 0xF078;

// The named image of the cache; nil when the cache has none (or no cache is registered).
TKVPngImage* ImageNommee(StringView ANom) {
  // The existence test comes first, so an unknown name gives nil without asking the cache for it.
  // Callers take nil as the signal to draw a picture of their own.
  if (ANom.empty() || !ExisteRessourceGraphique(ANom, u"png")) return nullptr;
  TRef<IGestionCacheImages> LCache;
  if (!TryGetExtension(LCache)) return nullptr;
  try {
    return ImageDuCacheImages(ANom);
  } catch (const Exception& e) {
    // An ordinary loading failure only costs the picture, as layout and painting both go on
    // without it; a grave exception must still get out.
    if (EstGraveNePasIgnorer(e)) throw;
    return nullptr;
  }
}

}  // namespace

// The outline is given in fractions of ARect, so the shield follows whatever size is asked. For
// the 16 x 16 action image the rectangle is (2, 1, 14, 15), 12 wide and 14 high: the point at the
// top is at x = 8, y = 1, and the sides start at y = 1 + 14 * 0.18 = 3.52. The painter belongs to
// the canvas, hence the save and restore around the changes.
void DessinerBouclier(TCanvas& ACanvas, const TRect& ARect) {
  QPainter* p = ACanvas.Peintre();
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  QPainterPath LContour;
  LContour.moveTo(r.center().x(), r.top());
  LContour.lineTo(r.right(), r.top() + r.height() * 0.18);
  LContour.cubicTo(r.right(), r.top() + r.height() * 0.62, r.center().x() + r.width() * 0.2, r.bottom() - 1,
                   r.center().x(), r.bottom());
  LContour.cubicTo(r.center().x() - r.width() * 0.2, r.bottom() - 1, r.left(), r.top() + r.height() * 0.62, r.left(),
                   r.top() + r.height() * 0.18);
  LContour.closeSubpath();
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(0x1E, 0x5A, 0xC8));
  p->drawPath(LContour);
  // The right half lighter, then the yellow left quarter of the crest.
  QPainterPath LMoitie;
  LMoitie.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
  p->setBrush(QColor(0xF2, 0xC2, 0x1B));
  // The right half is cut down to the top half before it is filled, and the same brush then fills
  // the lower left quarter. Intersecting with the outline keeps both fills inside the curved edge,
  // and the blue drawn first stays visible in the other two quarters.
  p->drawPath(LContour.intersected(LMoitie).intersected([&] {
    QPainterPath h;
    h.addRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2));
    return h;
  }()));
  QPainterPath LGauche;
  LGauche.addRect(QRectF(r.left(), r.center().y(), r.width() / 2, r.height() / 2));
  p->drawPath(LContour.intersected(LGauche));
  p->restore();
}

// --- A tile

TCustomControleServeurAdministrable::TCustomControleServeurAdministrable(TBarreTuilesServeurs* AOwner)
    : TCustomPanel(AOwner), FBarre(AOwner) {
  SetBevelOuter(bvNone);
  SetShowCaption(false);
  setCursor(Qt::PointingHandCursor);
  SetShowHint(true);
  FLabelNom = Creer<TKVLabel>(this);
  FLabelNom->SetParent(this);
  FLabelNom->SetAlignment(taCenter);
  FLabelNom->SetEllipsisPosition(epEndEllipsis);
  FLabelNom->SetAutoSize(false);
  FLabelNom->SetTransparent(true);
  FLabelNom->SetShowAccelChar(false);
  FLabelNom->HintAuto = false;
  FLabelNom->SetMargins(TMargins{2, 3, 0, 0});
  FLabelEtat = Creer<TKVLabel>(this);
  FLabelEtat->SetParent(this);
  FLabelEtat->SetAlignment(taCenter);
  FLabelEtat->SetTransparent(true);
  FLabelEtat->SetShowAccelChar(false);
  FLabelEtat->HintAuto = false;
  for (TKVLabel* l : {FLabelNom, FLabelEtat}) {
    // The labels let the mouse through to the tile, which handles the click, the hover and the
    // context menu for its whole surface. Without this, moving onto the text would count as
    // leaving the tile.
    l->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    l->Font().SetName(u"Tahoma");
    l->Font().SetSize(9);
    l->PoliceModifiee();
  }
  MettreEnValeur(false);
}

// Called once when the tile is set up and again when only the colours change, so it keeps the
// current selection and reapplies the matching background. The image name is read from the entity
// here and not again when painting; a nil entity gives an empty name.
void TCustomControleServeurAdministrable::Initialiser(TBarreTuilesServeurs* ABarre, TEntiteAdministrable* AEntite,
                                                      const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection) {
  FBarre = ABarre;
  FEntite = AEntite;
  FNomImage = AEntite != nullptr ? AEntite->GetImage() : String();
  FJeuxCouleurs = AJeuxCouleurs;
  FCouleurSelection = ACouleurSelection;
  AppliquerCouleurFond(FSelectionne);
}

// SelectionnerTuile calls this on its whole list of tiles, so an unchanged value must return at
// once to spare a layout and a repaint. Selection changes both the text style and the background,
// whereas hovering changes the text style alone.
void TCustomControleServeurAdministrable::SetSelectionne(bool AValeur) {
  if (AValeur == FSelectionne) return;
  FSelectionne = AValeur;
  MettreEnValeur(AValeur);
  AppliquerCouleurFond(AValeur);
}

// Bold text has other measurements than normal text, so the tile is laid out again after the fonts
// change and before it is repainted.
void TCustomControleServeurAdministrable::MettreEnValeur(bool AValeur) {
  FEnValeur = AValeur;
  for (TKVLabel* l : {FLabelNom, FLabelEtat}) {
    l->Font().SetColor(AValeur ? clBlack : clWhite);
    l->Font().SetStyle(AValeur ? TFontStyles{fsBold} : TFontStyles{});
    l->PoliceModifiee();
  }
  Disposer();
  Invalidate();
}

// An unselected tile takes the bar's own colour and so blends into it. FBarre must be set before
// this is called.
void TCustomControleServeurAdministrable::AppliquerCouleurFond(bool ASelectionne) {
  SetColor(ASelectionne ? FCouleurSelection : FBarre->GetColor());
  Invalidate();
}

// Lays the tile out from top to bottom: the parent gives the width, the contents give the height,
// and the bar then moves the tile without changing its size. At scale 1, with no image found and
// texts 14 high, the icon fills y = 10 to 58 and the name starts at 61. The height is then 10 + 48
// + 3 + 14 + 3 = 78, or 95 with a state line, which adds 3 + 14. Without a parent there is no
// width to work from, so nothing is done.
void TCustomControleServeurAdministrable::Disposer() {
  if (GetParent() == nullptr) return;
  TKVPngImage* LImage = ImageNommee(FNomImage);
  const int32_t LLargeurImage = LImage ? LImage->GetWidth() : EchelleDPICanevas(CTailleIconeVide);
  const int32_t LHauteurImage = LImage ? LImage->GetHeight() : EchelleDPICanevas(CTailleIconeVide);
  TKVPngImage* LDiode = ImageNommee(FNomImageEtat);
  const int32_t LTailleDiode = EchelleDPICanevas(10);
  // A state without an image name shows no lamp and its text is centred alone. A name the cache
  // cannot supply still reserves a 10-unit square, which Paint fills with a drawn disc.
  const bool LDiodeVisible = FAvecEtat && !FNomImageEtat.empty();
  const int32_t LLargeurDiode = LDiodeVisible ? (LDiode ? LDiode->GetWidth() : LTailleDiode) : 0;
  const int32_t LHauteurDiode = LDiodeVisible ? (LDiode ? LDiode->GetHeight() : LTailleDiode) : 0;
  const int32_t m3 = EchelleDPICanevas(3);
  const int32_t LHautImage = EchelleDPICanevas(10);
  const int32_t LLargeur = GetParent()->GetWidth();
  if (FAvecEtat) FLabelEtat->AdjustBounds();
  const int32_t LBandeEtat = FAvecEtat ? m3 + std::max(FLabelEtat->GetHeight(), LHauteurDiode) : 0;
  FRectImage = TRect((LLargeur - LLargeurImage) / 2, LHautImage, (LLargeur - LLargeurImage) / 2 + LLargeurImage,
                     LHautImage + LHauteurImage);
  const int32_t LMargeNom = EchelleDPICanevas(2);
  const int32_t LHautNom = FRectImage.Bottom + m3;
  // The name: one line ending with an ellipsis, or wrapped words for the entity tile.
  const TRect LRectNom = FLabelNom->AjusterPourLargeur(LLargeur - 2 * LMargeNom, false);
  // The height is kept at 1 or more, even if the measured name has none.
  FLabelNom->SetBounds(LMargeNom, LHautNom, LLargeur - 2 * LMargeNom, std::max(LRectNom.Height(), 1));
  const int32_t LHauteur = LHautImage + LHauteurImage + m3 + FLabelNom->GetHeight() + LBandeEtat + m3;
  SetBounds(GetLeft(), GetTop(), LLargeur, LHauteur);
  FLabelEtat->SetVisible(FAvecEtat);
  // An empty rectangle is how Paint learns that there is no lamp to draw, so it must be reset here
  // and not left from an earlier layout.
  if (!FAvecEtat) {
    FRectDiode = TRect();
    return;
  }
  // Lamp, gap and text are centred as one group. In a tile 120 wide with a lamp of 10, a gap of 3
  // and a text of 50, the group is 63 wide and starts at (120 - 63) / 2 = 28; the text follows at
  // 41.
  const int32_t LLargeurDiodePlace = LDiodeVisible ? LLargeurDiode + m3 : 0;
  const int32_t LLargeurEtat = LLargeurDiodePlace + FLabelEtat->GetWidth();
  const int32_t LHautEtat = LHautNom + FLabelNom->GetHeight() + m3;
  const int32_t LGauche = (LLargeur - LLargeurEtat) / 2;
  FRectDiode = LDiodeVisible
                   ? TRect(LGauche, LHautEtat + (FLabelEtat->GetHeight() - LHauteurDiode) / 2, LGauche + LLargeurDiode,
                           LHautEtat + (FLabelEtat->GetHeight() - LHauteurDiode) / 2 + LHauteurDiode)
                   : TRect();
  FLabelEtat->SetBounds(LGauche + LLargeurDiodePlace, LHautEtat, FLabelEtat->GetWidth(), FLabelEtat->GetHeight());
}

// Uses the rectangles computed by the last Disposer and looks the images up again by name. Layout
// and painting must therefore agree on the fallback sizes when an image is absent.
void TCustomControleServeurAdministrable::Paint() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetColor());
  C.FillRect(GetClientRect());
  if (TKVPngImage* LImage = ImageNommee(FNomImage)) {
    LImage->Draw(C, FRectImage);
  } else {
    // Our own picture: a server, or the globe of the remote list.
    const TypeInfoChar LGlyphe = TypeInfoChar::CreateBasic(FAvecEtat ? CGlypheServeur : CGlypheListeServeurs,
                                                           FEnValeur ? clBlack : clWhite, efsNormal, rNormal);
    TRect R = FRectImage;
    R.Inflate(-EchelleDPICanevas(6), -EchelleDPICanevas(6));
    DessinerInfoCharAvecOptions(C, R, LGlyphe, taCenter, taVerticalCenter, clNone);
  }
  if (FRectDiode.Width() > 0) {
    if (TKVPngImage* LDiode = ImageNommee(FNomImageEtat)) {
      LDiode->Draw(C, FRectDiode);
    } else {
      QPainter* p = C.Peintre();
      p->save();
      p->setRenderHint(QPainter::Antialiasing, true);
      p->setPen(QPen(QColor(0, 0, 0, 90), 1));
      // Only the exact name DiodeVerte gives green; another name without an image is drawn red.
      p->setBrush(FNomImageEtat == u"DiodeVerte" ? QColor(0x2E, 0xB8, 0x3C) : QColor(0xD8, 0x2C, 0x20));
      // The ellipse is drawn half a pixel inside the rectangle so that its one-pixel outline does
      // not spill over: for a width of 10 it runs from 0.5 to 9.5.
      p->drawEllipse(
          QRectF(FRectDiode.Left + 0.5, FRectDiode.Top + 0.5, FRectDiode.Width() - 1.0, FRectDiode.Height() - 1.0));
      p->restore();
    }
  }
}

// A click on the tile already selected broadcasts nothing. Otherwise the bar does the selecting,
// since the other tiles must be deselected at the same time.
void TCustomControleServeurAdministrable::Click() {
  TCustomPanel::Click();
  if (!FSelectionne) FBarre->SelectionnerTuile(this, true);
}

// A selected tile is already highlighted, so entering and leaving concern the others only; without
// the same test in SourisSortie, the selected tile would lose its bold black text when the mouse
// left.
void TCustomControleServeurAdministrable::SourisEntree() {
  TCustomPanel::SourisEntree();
  if (!FSelectionne) MettreEnValeur(true);
}

void TCustomControleServeurAdministrable::SourisSortie() {
  TCustomPanel::SourisSortie();
  if (!FSelectionne) MettreEnValeur(false);
}

// Unlike Initialiser, this needs an entity that is not nil, because its name is read directly;
// AjouterTuileInstanciateur checks that first. Turning FAvecEtat off removes the state line from
// the layout and also chooses the globe as the fallback glyph.
void TControleInstanciateurServeur::InitialiserInstanciateur(TBarreTuilesServeurs* ABarre,
                                                             TEntiteAdministrable* AEntite,
                                                             const TJeuxCouleurs& AJeuxCouleurs,
                                                             TColor ACouleurSelection) {
  Initialiser(ABarre, AEntite, AJeuxCouleurs, ACouleurSelection);
  FLabelNom->SetWordWrap(true);
  FLabelNom->SetEllipsisPosition(epNone);
  FLabelNom->SetCaption(AEntite->GetNom());
  FAvecEtat = false;
  SetHint(u"");
  Disposer();
}

// --- A server's tile

class TControleServeurAdministrable::TAbonnement
    : public TImplemente<TObjetInterfacable, IAbonneGestionServeurAdministre> {
 public:
  // The subscriber is a counted object separate from the tile, so it can outlive it. The tile's
  // destructor clears Tuile, and each notice tests it before touching the tile.
  explicit TAbonnement(TControleServeurAdministrable* ATuile) : TImplemente(true), Tuile(ATuile) {}
  // This notice lays out the whole bar, since a new name can change the sort order and a new
  // height moves the tiles below. The state notice lays out this tile alone.
  void SurSignalement(TGestionServeurAdministre*) override {
    if (!Tuile) return;
    Tuile->ActualiserLibelles();
    Tuile->FBarre->Disposer();
  }
  void SurChangementEtat(TGestionServeurAdministre*) override {
    if (!Tuile) return;
    Tuile->ActualiserLibelles();
    Tuile->Disposer();
  }
  void SurModificationLibelles(TGestionServeurAdministre* AServeur) override { SurChangementEtat(AServeur); }
  TControleServeurAdministrable* Tuile;
};

TControleServeurAdministrable::TControleServeurAdministrable(TBarreTuilesServeurs* AOwner)
    : TCustomControleServeurAdministrable(AOwner) {
  FPopupMenu = Creer<TKVPopupMenu>(this);
  FListeActions = Creer<TActionList>(this);
  FActionModifierLibelles = Creer<TCustomAction>(this);
  FActionModifierLibelles->SetCaption(ChargerRessource(SActionModifierLibelles));
  FActionModifierLibelles->SetActionList(FListeActions);
  // The handlers read FServeur when they run and not now: the tile gets its server later, in
  // InitialiserServeur, and keeps nil if the entity is of another type.
  FActionModifierLibelles->OnExecute = [this](TComponent*) {
    if (FServeur != nullptr) FServeur->ModifierLibelles();
  };
  FActionModifierLibelles->OnUpdate = [this](TComponent*) {
    FActionModifierLibelles->SetVisible(!FMasquerModificationLibelles);
    FActionModifierLibelles->SetEnabled(FServeur != nullptr && !FServeur->EstInaccessible());
  };
  FActionSupprimer = Creer<TCustomAction>(this);
  FActionSupprimer->SetCaption(ChargerRessource(SActionSupprimerServeur));
  FActionSupprimer->SetActionList(FListeActions);
  FActionSupprimer->OnExecute = [this](TComponent*) {
    if (FServeur != nullptr) FBarre->DemanderSuppression(FServeur);
  };
  FActionSupprimer->OnUpdate = [this](TComponent*) {
    // A server that is not local can be removed at any time and leaves before the shield is
    // considered. A local one can be removed only while it is inaccessible.
    if (FServeur == nullptr || !FServeur->EstLocal()) {
      FActionSupprimer->SetEnabled(true);
      return;
    }
    FActionSupprimer->SetEnabled(FServeur->EstInaccessible());
    const auto* s = dynamic_cast<TGestionServeurAdministreSignale*>(FServeur);
    // The shield marks a removal that also concerns an installed Windows service. The bar builds
    // that image only when the user is not an administrator of the machine, so a negative index
    // leaves the action without a picture.
    const bool LServiceInstalle =
        s != nullptr && TServiceControlManager::ServiceNTEstInstalle(s->GetIdentifiantServiceWindows());
    FActionSupprimer->SetImageIndex(LServiceInstalle && FBarre->IndexImageBouclier() >= 0 ? FBarre->IndexImageBouclier()
                                                                                          : -1);
  };
}

// The back pointer is cleared before unsubscribing, so a notice that still reaches the subscriber
// finds no tile. The server must still exist here, since its subscriber list is used.
TControleServeurAdministrable::~TControleServeurAdministrable() {
  SansLever("~TControleServeurAdministrable", [&] {
    if (FAbonnement) {
      FAbonnement->Tuile = nullptr;
      if (FServeur != nullptr) FServeur->GetAbonnes().Desabonner(FAbonnement.Get());
    }
  });
}

// Meant for one call per tile, as each call makes and registers a new subscriber; later colour
// changes go through Initialiser. Texts and state are filled in before Disposer because it
// measures them.
void TControleServeurAdministrable::InitialiserServeur(TBarreTuilesServeurs* ABarre, TEntiteAdministrable* AEntite,
                                                       const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection,
                                                       bool AMasquerModificationLibelles, bool ASelectionne) {
  Initialiser(ABarre, AEntite, AJeuxCouleurs, ACouleurSelection);
  FServeur = dynamic_cast<TGestionServeurAdministre*>(AEntite);
  FAvecEtat = true;
  FListeActions->SetImages(ABarre->ImagesActions());
  if (FServeur != nullptr) {
    FAbonnement = NouveauRef<TAbonnement>(this);
    FServeur->GetAbonnes().Abonner(FAbonnement.Get());
  }
  FMasquerModificationLibelles = AMasquerModificationLibelles;
  SetSelectionne(ASelectionne);
  ActualiserLibelles();
  Disposer();
}

// Sets texts and state without laying anything out. Callers that need the new sizes or order call
// Disposer afterwards.
void TControleServeurAdministrable::ActualiserLibelles() {
  if (FEntite == nullptr) return;
  SetHint(FEntite->GetLibelle());
  FLabelNom->SetCaption(FEntite->GetNom());
  ActualiserEtat();
}

// Without a server both strings stay empty, which gives an empty state text and no lamp.
void TControleServeurAdministrable::ActualiserEtat() {
  String LImage, LLibelle;
  if (FServeur != nullptr) FServeur->GetLibelleEtat(LImage, LLibelle);
  FNomImageEtat = LImage;
  FLabelEtat->SetCaption(LLibelle);
  Invalidate();
}

// The entries are cleared and rebuilt at each opening; otherwise they would pile up from one
// opening to the next.
void TControleServeurAdministrable::MontrerMenu(TPoint APositionEcran) {
  FPopupMenu->Items()->Clear();
  TUtilAffichageListeActions::ConstruireMenu(FListeActions, FPopupMenu->Items(), true);
  FPopupMenu->Popup(APositionEcran.X, APositionEcran.Y);
}

// Accepting the event keeps Qt from passing it on to the bar. The global position is used because
// MontrerMenu expects screen coordinates.
void TControleServeurAdministrable::contextMenuEvent(QContextMenuEvent* AEvenement) {
  AEvenement->accept();
  MontrerMenu(TPoint{AEvenement->globalPos().x(), AEvenement->globalPos().y()});
}

// --- The bar

class TBarreTuilesServeurs::TAbonnement : public TImplemente<TObjetInterfacable, IAbonneGestionServeursAdministres> {
 public:
  explicit TAbonnement(TBarreTuilesServeurs* ABarre) : TImplemente(true), Barre(ABarre) {}
  // AjouterTuile creates the tile hidden and at no set place; the Disposer that follows positions
  // it and shows it if there is room.
  void SurAjoutServeur(TGestionServeurAdministreSignale* AGestion) override {
    if (!Barre) return;
    Barre->AjouterTuile(AGestion, true);
    Barre->Disposer();
  }
  // The entry leaves the map before the tile is deleted, so no loop over FTuiles can meet a dead
  // pointer. If the deleted tile was the selected one, the Disposer that follows finds no
  // selection and picks the first remaining tile.
  void SurSuppressionServeur(TGestionServeurAdministreSignale* AGestion) override {
    if (!Barre) return;
    auto i = Barre->FTuiles.find(AGestion->GetCle());
    if (i == Barre->FTuiles.end()) return;
    TControleServeurAdministrable* t = i->second;
    Barre->FTuiles.erase(i);
    delete t;
    Barre->Disposer();
  }
  // The bar's own broadcasts come back here too. The tile is then already selected, so nothing
  // happens, and a change from elsewhere is applied with notification off; together these two
  // rules prevent an endless exchange. The entity is compared as well as the key, so a different
  // object under the same key selects nothing.
  void SurChangementServeurActif(TEntiteAdministrable*, TEntiteAdministrable* ANouvelle, bool) override {
    if (!Barre || ANouvelle == nullptr) return;
    auto i = Barre->FTuiles.find(ANouvelle->GetCle());
    if (i != Barre->FTuiles.end() && i->second->GetEntite() == ANouvelle && !i->second->GetSelectionne())
      Barre->SelectionnerTuile(i->second, false);
    else if (Barre->FTuileInstanciateur != nullptr && Barre->FTuileInstanciateur->GetEntite() == ANouvelle &&
             !Barre->FTuileInstanciateur->GetSelectionne())
      Barre->SelectionnerTuile(Barre->FTuileInstanciateur, false);
  }
  TBarreTuilesServeurs* Barre;
};

TBarreTuilesServeurs::TBarreTuilesServeurs(TComponent* AOwner) : TBarreServeursAdministrables(AOwner) {
  // The arrows are created hidden; Disposer shows them when the tiles do not fit in the height.
  const auto Fleche = [this](TypeCodeChar AGlyphe, bool AHaut) {
    TKVFlatBoutonImage* b = Creer<TKVFlatBoutonImage>(this);
    b->SetParent(this);
    b->SetBounds(0, 0, EchelleDPICanevas(24), EchelleDPICanevas(18));
    b->SetCaractereGlyphe(AGlyphe, clWhite);
    b->SetVisible(false);
    b->OnClick = [this, AHaut](TComponent*) { SurClicFleche(AHaut); };
    return b;
  };
  FBoutonHaut = Fleche(CGlypheFlecheHaut, true);
  FBoutonBas = Fleche(CGlypheFlecheBas, false);
  // For an administrator no image list is made here, and the removal action is shown without a
  // shield.
  if (!EstAdministrateurPoste()) {
    FImagesActions = Creer<TCustomImageList>(this);
    FImagesActions->SetSize(16, 16);
    TBitmap LBouclier(16, 16);
    {
      TCanvas& C = LBouclier.Canvas();
      DessinerBouclier(C, TRect(2, 1, 14, 15));
    }
    FIndexImageBouclier = FImagesActions->Add(LBouclier);
  }
}

// The bar leaves the manager's subscribers first, so that deleting the tiles cannot bring a notice
// back to a bar being destroyed.
TBarreTuilesServeurs::~TBarreTuilesServeurs() {
  SansLever("~TBarreTuilesServeurs", [&] {
    if (FAbonnement) {
      FAbonnement->Barre = nullptr;
      if (FGestionServeurs) FGestionServeurs->GetAbonnes().Desabonner(FAbonnement.Get());
    }
  });
  // The tiles go before the bar's own parts: each leaves its server's subscribers.
  for (auto& [c, t] : FTuiles) delete t;
  FTuiles.clear();
  delete FTuileInstanciateur;
  FTuileInstanciateur = nullptr;
}

// The first call with a manager starts the bar; later ones change the colours only and ignore the
// other arguments. A call without a manager just stores the colours.
void TBarreTuilesServeurs::InitialiserTuiles(const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection,
                                             IGestionServeursAdministres* AGestionServeurs,
                                             IGestionTraitementDiffere* AGestionTraitementDiffere,
                                             bool AMasquerModificationLibelles, int32_t AHautInstanciateur) {
  FJeuxCouleurs = AJeuxCouleurs;
  FCouleurSelection = ACouleurSelection;
  if (FGestionServeurs) {
    // Already started: only the colours change.
    if (FTuileInstanciateur != nullptr)
      FTuileInstanciateur->Initialiser(this, FTuileInstanciateur->GetEntite(), AJeuxCouleurs, ACouleurSelection);
    for (auto& [c, t] : FTuiles) t->Initialiser(this, t->GetEntite(), AJeuxCouleurs, ACouleurSelection);
    Disposer();
    return;
  }
  if (AGestionServeurs == nullptr) return;
  FGestionServeurs = TRef(AGestionServeurs);
  FGestionTraitementDiffere = TRef(AGestionTraitementDiffere);
  FMasquerModificationLibelles = AMasquerModificationLibelles;
  FHautInstanciateur = AHautInstanciateur;
  const std::vector<TEntiteAdministrable*> LServeurs = FGestionServeurs->GetServeurs();
  // The entity's tile is selected at once only when there is no server. Otherwise no tile is
  // selected while they are being added, and the closing Disposer selects the first in sorted
  // order.
  if (FGestionServeurs->GetEntiteInstanciateur() != nullptr) AjouterTuileInstanciateur(LServeurs.empty());
  FAbonnement = NouveauRef<TAbonnement>(this);
  FGestionServeurs->GetAbonnes().Abonner(FAbonnement.Get());
  AjouterTuiles(LServeurs);
  Disposer();
}

// Entities that are not of the signalled type get no tile. Nothing is selected or laid out here:
// the caller does that once for the whole batch.
void TBarreTuilesServeurs::AjouterTuiles(const std::vector<TEntiteAdministrable*>& AServeurs) {
  for (TEntiteAdministrable* e : AServeurs)
    if (auto* s = dynamic_cast<TGestionServeurAdministreSignale*>(e)) AjouterTuile(s, false);
}

void TBarreTuilesServeurs::Initialiser(const TJeuxCouleurs& AJeuxCouleurs, IGestionServeursAdministres* AGestion) {
  // The colours are stored before the possible early return, because showEvent starts the bar with
  // them later.
  FJeuxCouleurs = AJeuxCouleurs;
  FCouleurSelection = AJeuxCouleurs.CouleurClaire;
  if (!FGestionServeurs) {
    FGestionAttendue = TRef(AGestion);
    // The tiles are made once the window shows (its FormShow calls again); the bar itself may stay hidden,
    // with one server, whose tile is then selected all the same.
    if (!window()->isVisible()) return;
  }
  TRef<IGestionTraitementDiffere> LTraitements;
  TryGetExtension(LTraitements);
  InitialiserTuiles(AJeuxCouleurs, AJeuxCouleurs.CouleurClaire, FGestionServeurs ? FGestionServeurs.Get() : AGestion,
                    LTraitements.Get(), false, 0);
}

// Finishes a start that Initialiser put off while the window was hidden. It does nothing if the
// bar has started meanwhile or no manager is waiting, and it forgets the waiting manager
// afterwards.
void TBarreTuilesServeurs::showEvent(QShowEvent* AEvenement) {
  TBarreServeursAdministrables::showEvent(AEvenement);
  if (FGestionServeurs || !FGestionAttendue) return;
  TRef<IGestionTraitementDiffere> LTraitements;
  TryGetExtension(LTraitements);
  InitialiserTuiles(FJeuxCouleurs, FCouleurSelection, FGestionAttendue.Get(), LTraitements.Get(), false, 0);
  FGestionAttendue = nullptr;
}

// Texts are refreshed before the layout, which sorts by name and measures the labels.
void TBarreTuilesServeurs::Actualiser() {
  for (auto& [c, t] : FTuiles) t->ActualiserLibelles();
  Disposer();
}

// Selects without broadcasting, and leaves the selection as it is if no tile carries AEntite.
void TBarreTuilesServeurs::SetEntiteActive(TEntiteAdministrable* AEntite) {
  if (FTuileInstanciateur != nullptr && FTuileInstanciateur->GetEntite() == AEntite) {
    if (!FTuileInstanciateur->GetSelectionne()) SelectionnerTuile(FTuileInstanciateur, false);
    return;
  }
  for (auto& [c, t] : FTuiles)
    if (t->GetEntite() == AEntite) {
      if (!t->GetSelectionne()) SelectionnerTuile(t, false);
      return;
    }
}

// The order is the one CliquerTuile counts in: the entity's tile first if there is one, then the
// servers by name.
std::vector<TEntiteAdministrable*> TBarreTuilesServeurs::Entites() const {
  std::vector<TEntiteAdministrable*> r;
  if (FTuileInstanciateur != nullptr) r.push_back(FTuileInstanciateur->GetEntite());
  for (TControleServeurAdministrable* t : TuilesTriees()) r.push_back(t->GetEntite());
  return r;
}

// With an entity tile and two servers, index 0 is the entity, 1 and 2 are the servers in sorted
// order, and 3 is ignored. Tiles scrolled out of view count too.
void TBarreTuilesServeurs::CliquerTuile(int32_t AIndex) {
  int32_t i = AIndex;
  if (FTuileInstanciateur != nullptr) {
    if (i == 0) {
      if (!FTuileInstanciateur->GetSelectionne()) SelectionnerTuile(FTuileInstanciateur, true);
      return;
    }
    --i;
  }
  const std::vector<TControleServeurAdministrable*> LTuiles = TuilesTriees();
  if (i < 0 || i >= static_cast<int32_t>(LTuiles.size())) return;
  TControleServeurAdministrable* t = LTuiles[static_cast<size_t>(i)];
  if (!t->GetSelectionne()) SelectionnerTuile(t, true);
}

void TBarreTuilesServeurs::AjouterTuile(TGestionServeurAdministreSignale* AServeur, bool ASelectionner) {
  auto* t = Creer<TControleServeurAdministrable>(this);
  t->SetVisible(false);
  t->SetParent(this);
  t->InitialiserServeur(this, AServeur, FJeuxCouleurs, FCouleurSelection, FMasquerModificationLibelles, false);
  // A tile already held under this key is deleted first: emplace would keep the old entry and the
  // new tile would never enter the map.
  auto i = FTuiles.find(AServeur->GetCle());
  if (i != FTuiles.end()) {
    delete i->second;
    FTuiles.erase(i);
  }
  FTuiles.emplace(AServeur->GetCle(), t);
  // Selection comes after the insertion because SelectionnerTuile goes through the stored tiles
  // only; a tile not yet in the map would not be marked.
  if (ASelectionner) SelectionnerTuile(t, true);
}

void TBarreTuilesServeurs::AjouterTuileInstanciateur(bool ASelectionner) {
  TEntiteAdministrable* e = FGestionServeurs ? FGestionServeurs->GetEntiteInstanciateur() : nullptr;
  if (e == nullptr) return;
  FTuileInstanciateur = Creer<TControleInstanciateurServeur>(this);
  FTuileInstanciateur->SetVisible(false);
  FTuileInstanciateur->SetParent(this);
  FTuileInstanciateur->InitialiserInstanciateur(this, e, FJeuxCouleurs, FCouleurSelection);
  if (ASelectionner) SelectionnerTuile(FTuileInstanciateur, true);
}

// Refreshes one tile's texts and state; an unknown key is ignored, and the bar is not sorted again
// here.
void TBarreTuilesServeurs::ActualiserTuile(const String& ACle) {
  auto i = FTuiles.find(ACle);
  if (i != FTuiles.end()) i->second->ActualiserLibelles();
}

TControleServeurAdministrable* TBarreTuilesServeurs::Tuile(const String& ACle) const {
  auto i = FTuiles.find(ACle);
  return i != FTuiles.end() ? i->second : nullptr;
}

// The map is ordered for lookup by key, so the display order is worked out afresh at each call and
// cannot go stale after a rename. Tiles with equal names keep the map's order between them.
std::vector<TControleServeurAdministrable*> TBarreTuilesServeurs::TuilesTriees() const {
  std::vector<TControleServeurAdministrable*> r;
  r.reserve(FTuiles.size());
  for (const auto& [c, t] : FTuiles) r.push_back(t);
  std::stable_sort(r.begin(), r.end(), [](TControleServeurAdministrable* a, TControleServeurAdministrable* b) {
    return TComparateurControleServeurAdministrable::Compare(a, b) < 0;
  });
  return r;
}

// Compares the captions shown, not the keys, so a tile must have its texts before it is sorted.
int32_t TComparateurControleServeurAdministrable::Compare(const TControleServeurAdministrable* A,
                                                          const TControleServeurAdministrable* B) {
  return ComparerTexteLocale(A->LabelNom()->GetCaption(), B->LabelNom()->GetCaption(), true, false);
}

// Deselects the other tiles in the same pass. The old entity is read before the tile's state is
// overwritten, and stays nil if nothing was selected, as after the selected server's removal.
// ANotifier is false when the change came from outside and need not be announced again.
void TBarreTuilesServeurs::SelectionnerTuile(TCustomControleServeurAdministrable* ATuile, bool ANotifier) {
  std::vector<TCustomControleServeurAdministrable*> LTuiles;
  for (auto& [c, t] : FTuiles) LTuiles.push_back(t);
  if (FTuileInstanciateur != nullptr) LTuiles.push_back(FTuileInstanciateur);
  TEntiteAdministrable* LAncien = nullptr;
  TEntiteAdministrable* LNouveau = nullptr;
  for (TCustomControleServeurAdministrable* t : LTuiles) {
    if (t->GetSelectionne()) LAncien = t->GetEntite();
    t->SetSelectionne(t == ATuile);
    if (t->GetSelectionne()) LNouveau = t->GetEntite();
  }
  if (ANotifier && FGestionServeurs)
    FGestionServeurs->GetAbonnes().Diffuser(
        [&](IAbonneGestionServeursAdministres& a) { a.SurChangementServeurActif(LAncien, LNouveau, true); });
}

// Resizing or selecting tiles can lead back here, so a nested call returns at once and is dropped,
// not queued. LFin lowers the flag on leaving, whichever way the function ends.
void TBarreTuilesServeurs::Disposer() {
  if (FEnDisposition) return;
  FEnDisposition = true;
  const auto LFin = SurSortie([this] { FEnDisposition = false; });
  int32_t y = 0;
  bool LUnSelectionne = false;
  if (FTuileInstanciateur != nullptr) {
    FTuileInstanciateur->Disposer();
    FTuileInstanciateur->SetBounds(0, FHautInstanciateur, FTuileInstanciateur->GetWidth(),
                                   FTuileInstanciateur->GetHeight());
    FTuileInstanciateur->SetVisible(true);
    y = FHautInstanciateur + FTuileInstanciateur->GetHeight() + EchelleDPICanevas(CEcartTuiles);
    LUnSelectionne = FTuileInstanciateur->GetSelectionne();
  } else {
    // Without an entity tile the column starts a fifth of the way down: at 100 for a bar 500 high.
    y = GetHeight() / 5;
  }
  const std::vector<TControleServeurAdministrable*> LTuiles = TuilesTriees();
  const int32_t LEcart = EchelleDPICanevas(CEcartTuiles);
  const int32_t LDisponible = GetHeight() - y;
  int32_t LTotal = 0;
  for (TControleServeurAdministrable* t : LTuiles) {
    t->Disposer();
    LTotal += t->GetHeight();
  }
  // Gaps count only between tiles. Five tiles of 95 with gaps of 5 need 475 + 20 = 495; with 400
  // available, the arrows appear.
  if (!LTuiles.empty()) LTotal += LEcart * static_cast<int32_t>(LTuiles.size() - 1);
  const bool LDefilement = LTotal > LDisponible;
  if (LDefilement) {
    FBoutonHaut->SetBounds((GetWidth() - FBoutonHaut->GetWidth()) / 2, y, FBoutonHaut->GetWidth(),
                           FBoutonHaut->GetHeight());
    FBoutonHaut->SetVisible(true);
    y += FBoutonHaut->GetHeight();
    FBoutonBas->SetBounds((GetWidth() - FBoutonBas->GetWidth()) / 2, -10, FBoutonBas->GetWidth(),
                          FBoutonBas->GetHeight());
    FBoutonBas->SetVisible(true);
  } else {
    FPremierVisible = 0;
    FBoutonHaut->SetVisible(false);
    FBoutonBas->SetVisible(false);
  }
  // Brings the scroll position back into range after removals: 3 with two tiles left becomes 1,
  // and an empty list gives 0. SurClicFleche relies on this for its upper limit.
  FPremierVisible = std::clamp(FPremierVisible, 0, std::max(0, static_cast<int32_t>(LTuiles.size()) - 1));
  int32_t LDernier = 0;
  for (size_t i = 0; i < LTuiles.size(); ++i) {
    TControleServeurAdministrable* t = LTuiles[i];
    // Noted before the visibility tests, so a selected tile that is scrolled out still counts;
    // otherwise scrolling would move the selection to the first tile.
    LUnSelectionne = LUnSelectionne || t->GetSelectionne();
    if (static_cast<int32_t>(i) < FPremierVisible) {
      t->SetVisible(false);
    } else if (!LDefilement || y + t->GetHeight() + FBoutonBas->GetHeight() < GetHeight()) {
      t->SetBounds(0, y, t->GetWidth(), t->GetHeight());
      t->SetVisible(true);
      y += t->GetHeight() + LEcart;
      LDernier = static_cast<int32_t>(i);
      FBoutonBas->SetBounds(FBoutonBas->GetLeft(), y, FBoutonBas->GetWidth(), FBoutonBas->GetHeight());
    } else {
      t->SetVisible(false);
    }
  }
  FBoutonHaut->SetEnabled(FPremierVisible > 0);
  FBoutonBas->SetEnabled(LDernier < static_cast<int32_t>(LTuiles.size()) - 1);
  // Keeps one tile selected as long as there is one, and broadcasts the choice so that the other
  // subscribers follow. The layout flag is still raised, so a notice leading back here does not
  // start a second pass.
  if (!LUnSelectionne) {
    if (!LTuiles.empty())
      SelectionnerTuile(LTuiles.front(), true);
    else if (FTuileInstanciateur != nullptr)
      SelectionnerTuile(FTuileInstanciateur, true);
  }
}

// The removal is handed to the deferred treatments, not done here: the request comes from an
// action owned by the tile, and the removal notice deletes that tile. Without a manager or the
// treatments' service, the request does nothing.
void TBarreTuilesServeurs::DemanderSuppression(TGestionServeurAdministre* AServeur) {
  if (!FGestionTraitementDiffere || !FGestionServeurs) return;
  TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereSupprimerServeur>(FGestionServeurs.Get(), AServeur, true);
  FGestionTraitementDiffere->Ajouter(t, true);
}

// Moves by one tile per click. The lower limit is applied here, the upper one by Disposer.
void TBarreTuilesServeurs::SurClicFleche(bool AHaut) {
  FPremierVisible += AHaut ? -1 : 1;
  if (FPremierVisible < 0) FPremierVisible = 0;
  Disposer();
}

void TBarreTuilesServeurs::Paint() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetColor());
  C.FillRect(GetClientRect());
}

// The bar's width sets the width of the tiles and its height decides how many fit, so a new size
// calls for a full layout.
void TBarreTuilesServeurs::Resize() {
  TBarreServeursAdministrables::Resize();
  Disposer();
}
