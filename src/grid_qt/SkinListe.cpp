/*
 * Builds a list panel around a grid and keeps its parts in step. Size, visibility and row height
 * changes end in RecalculerDisposition, which measures the grid, gives it the room the bars leave,
 * places the bars around it and then refreshes their scroll ranges. In the other direction, a
 * bar's scroll event goes through Defiler to SetPremierElement, which moves the grid's first row
 * or column. FMiseAJour turns a layout request into a bit of FEnAttente, and FinMiseAJour replays
 * it. The bars read the grid from their constructors on, so the grid has to be created first.
 */
#include "SkinListe.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "ImpressionListe.h"
#include "base/Format.h"
#include "base/PetitsUtilitaires.h"
#include "controls/Label.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/Skin.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/PersistanceColonnesListe.h"

namespace {

// The operating system's scroll bar thickness at 96 DPI.
constexpr int32_t CEpaisseurBarre = 17;

// GlypheEnfonce 0 means the button keeps one glyph whether up or down; a null Hint leaves it
// without hint text.
struct TDescriptionBouton {
  TypeCodeChar Glyphe;
  TypeCodeChar GlypheEnfonce;
  const TChaineRessource* Hint;
  const char16_t* Nom;
};

// BoutonInterne indexes this table with the numeric value of TypeBoutonInterne, so the rows must
// stay in the order of that enumeration. The table is built on the first call and then shared.
const std::array<TDescriptionBouton, CNombreBoutonsInternes>& DescriptionsBoutons() {
  static const std::array<TDescriptionBouton, CNombreBoutonsInternes> LBoutons = {{
      {0xF002, 0, &SHintRecherche, u"_bRecherche"},
      {0xF0AD, 0, &SHintCle, u"_bCle"},
      {0xF040, 0, nullptr, u"_bCrayon"},
      {0xF067, 0, nullptr, u"_bPlus"},
      {0xF014, 0, nullptr, u"_bPoubelle"},
      {0xE95D, 0xE96C, &SHintDeploiement, u"_bDeploiement"},
      {0xEA0F, 0, nullptr, u"_bStat"},
      {0xE961, 0xF03A, &SHintFamilles, u"_bCumulEnListe"},
      {0xE946, 0, &SHintExport, u"_bExport"},
      {0xE908, 0, &SHintImport, u"_bImport"},
      {0xF077, 0, &SHintFlecheHaut, u"_bFlecheHaut"},
      {0xF078, 0, &SHintFlecheBas, u"_bFlecheBas"},
  }};
  return LBoutons;
}

}  // namespace

// ---------------------------------------------------------------------------
// Buttons

TKVSkinListeBoutonImage::TKVSkinListeBoutonImage(TComponent* AOwner, TKVCustomSkinListe* AListe, bool ARendreFocus)
    : TKVFlatBoutonImage(AOwner), FListe(AListe), FRendreFocus(ARendreFocus) {
  SetTabStop(false);
  SetShowHint(true);
  SetDrawButtonFace(false);
}

// The base click runs first, so whatever it sets off is done before the focus moves. The search
// button and the buttons made by AjouterBouton are created with FRendreFocus false, and the focus
// stays where their click left it.
void TKVSkinListeBoutonImage::Click() {
  TKVFlatBoutonImage::Click();
  if (FRendreFocus && FListe->Grille()->isVisible()) FListe->Grille()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Bars

TKVAscenseurListe::TKVAscenseurListe(TComponent* AOwner, TKVCustomSkinListe* AListe, TScrollBarKind AKind)
    : TKVCustomSkinPanel(AOwner), FListe(AListe), FGrille(AListe->Grille()) {
  FBarre = Creer<TKVScrollBar>(this);
  FBarre->SetKind(AKind);
  FBarre->SetParent(this);
  FBarre->OnBeforeChange = [](TComponent*, bool& AAccepter) { AAccepter = true; };
  // The position goes by reference down to the free function Defiler, so the scroll step can be
  // corrected before the bar uses it.
  FBarre->OnScroll = [this](TComponent*, TScrollCode c, int32_t& p) { Defiler(c, p); };
  FBarre->OnBeginScroll = [this](TComponent*) {
    if (FListe->OnBeginScroll) FListe->OnBeginScroll(this);
  };
  FBarre->OnEndScroll = [this](TComponent*) {
    // Puts the thumb back on the place of the row or column really shown first, since a drag can
    // stop between two of them. This comes before the screen's handler, which then finds bar and
    // grid in agreement.
    MettreAJourPosition();
    if (FListe->OnEndScroll) FListe->OnEndScroll(this);
  };
  SetCouleurDynamique([] { return CouleurFondPanneau(); });
}

TKVAscenseurListe::~TKVAscenseurListe() = default;

void TKVAscenseurListe::Resize() {
  TKVCustomSkinPanel::Resize();
  Disposer();
}

void TKVAscenseurListe::Paint() {
  TKVCustomSkinPanel::Paint();
  // With a clear brush the rectangle draws its outline alone and keeps the background the base
  // class has just painted.
  Canvas().Brush().SetStyle(bsClear);
  Canvas().Pen().SetColor(CouleurCadreSkin());
  Canvas().Rectangle(GetClientRect());
}

// A position outside the list appends. With two buttons present, 1 inserts between them, while 2
// or -1 puts the new one at the end. The layout runs at once so that the button gets its place.
TKVFlatBoutonImage* TKVAscenseurListe::AjouterBouton(int32_t APosition) {
  auto* B = Creer<TKVSkinListeBoutonImage>(this, FListe, false);
  B->SetParent(this);
  if (APosition < 0 || APosition >= static_cast<int32_t>(FBoutons.size())) {
    FBoutons.push_back(B);
  } else {
    FBoutons.insert(FBoutons.begin() + APosition, B);
  }
  Disposer();
  return B;
}

void TKVAscenseurListe::Defiler(TScrollCode ACode, int32_t& APosition) {
  // Parcours describes the sizes and the current place, and the free function answers with the
  // index to show first. A negative answer leaves the grid where it is.
  const int32_t LPremier = ::Defiler(Parcours(), ACode, APosition);
  if (LPremier >= 0) SetPremierElement(LPremier);
}

void TKVAscenseurListe::MettreAJourPlage() {
  // No empty space after the last row and column: the top-left that still shows the last cell.
  const TListCoord LMax = FGrille->Geometrie().CalcMaxTopLeft(
      {FGrille->Tailles().GetColCount() - 1, FGrille->Tailles().GetRowCount() - 1}, [&] {
        TDrawInfoListe D;
        FGrille->CalcDrawInfo(D);
        return D;
      }());
  // Each axis can move back but not forward: with a limit of column 3, row 40 and a current
  // top-left of column 2, row 55, the result is column 2, row 40. Without this, removing rows
  // would leave the view past the end.
  if (LMax.X < FGrille->Position().GetLeftCol() || LMax.Y < FGrille->Position().GetTopRow())
    FGrille->Position().SetTopLeft(std::min(LMax.X, FGrille->Position().GetLeftCol()),
                                   std::min(LMax.Y, FGrille->Position().GetTopRow()));
  // The floors of 1 keep an empty list valid: content and page are both 1, so the bar is disabled
  // and its range is left untouched.
  const int32_t LContenu = std::max(1, TailleContenu());
  const int32_t LPage = std::max(1, std::min(LContenu, TailleVisible()));
  const bool LActive = LPage < LContenu;
  FBarre->SetEnabled(LActive);
  if (LActive) ChangerParametresEtPage(FBarre, 0, LContenu, PositionDefilement(Parcours()), LPage);
}

void TKVAscenseurListe::MettreAJourPosition() {
  if (FBarre->GetEnabled()) FBarre->SetPosition(PositionDefilement(Parcours()));
}

// The parts are placed again even when the bar's own visibility stays the same, because a button
// or caption inside it may have come or gone. A true result tells the caller that the room left to
// the grid has changed.
bool TKVAscenseurListe::MettreAJourVisibilite() {
  const bool LVisible = AvecPartieVisible();
  Disposer();
  if (LVisible == GetVisible()) return false;
  SetVisible(LVisible);
  return true;
}

TKVAscenseurHListe::TKVAscenseurHListe(TComponent* AOwner, TKVCustomSkinListe* AListe)
    : TKVAscenseurListe(AOwner, AListe, sbHorizontal) {
  SetName(u"AscenseurH");
  FBarre->SetName(u"ScrollH");
  // Both captions share these settings. Automatic sizing is off because Disposer measures the text
  // and sets the width itself.
  const auto LLabel = [this](const char16_t* ANom, TColor AFond, TColor ATexte) {
    auto* L = Creer<TKVLabel>(this);
    L->SetName(ANom);
    L->SetParent(this);
    L->SetCaption(u"");
    L->SetAutoSize(false);
    L->SetAlignment(taCenter);
    L->SetLayout(tlCenter);
    L->SetTransparent(false);
    L->SetColor(AFond);
    L->Font().SetColor(ATexte);
    L->PoliceModifiee();
    return L;
  };
  FExtraction = LLabel(u"Extraction", 0xC5C5C5, clBlack);
  FSelection = LLabel(u"Selection", clGray, clWhite);
  SetHeight(AListe->GetHauteurAscenseurH());
}

// Lays out from left to right: the selection caption, the row count, the added buttons, then the
// scroll bar over the remaining width. The 1 and the h - 2 keep the outline drawn by Paint
// uncovered.
void TKVAscenseurHListe::Disposer() {
  const int32_t h = GetHeight();
  int32_t x = 1;
  TCanvas C;
  for (TKVLabel* L : {FSelection, FExtraction}) {
    if (!L->GetVisible()) continue;
    C.Font().Assign(L->Font());
    // The 10 extra pixels leave 5 on each side of the centred text.
    const int32_t w = C.TextWidth(L->GetCaption()) + 10;
    L->SetBounds(x, 1, w, std::max(0, h - 2));
    x += w;
  }
  // The least width wanted by the buttons and the scroll bar, the latter counted as four times its
  // height when enabled and three times when disabled.
  int32_t LBesoin = 0;
  for (TKVFlatBoutonImage* B : FBoutons) LBesoin += B->GetWidth() + 1;
  if (FBarre->GetVisible()) LBesoin += FBarre->GetHeight() * (FBarre->GetEnabled() ? 4 : 3);
  // When room is short the buttons and the bar win over the captions. With a width of 200,
  // captions ending at 150, two buttons of 17 and an enabled bar 17 high, the need is 36 + 68 =
  // 104, so x goes back to 96.
  if (GetWidth() - x < LBesoin) x = GetWidth() - LBesoin;
  for (TKVFlatBoutonImage* B : FBoutons) {
    B->SetBounds(x, 1, B->GetWidth(), std::max(0, h - 2));
    x += B->GetWidth() + 1;
  }
  if (FBarre->GetVisible()) {
    // The bar starts no further left than the end of the fixed columns, which do not scroll.
    const int32_t LGauche = std::max(MargeGauche, x);
    FBarre->SetBounds(LGauche, 1, std::max(0, GetWidth() - LGauche - (Ajuste ? 1 : 0)), std::max(0, h - 2));
  }
}

int32_t TKVAscenseurHListe::TailleElement(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < FGrille->Tailles().GetColCount() ? FGrille->Tailles().GetColWidths(AIndex) : 0;
}

// Width of the scrolling columns with the lines between them, but not the line after the last:
// widths 100, 50 and 80 with a line of 1 give 233 - 1 = 232.
int32_t TKVAscenseurHListe::TailleContenu() const {
  int32_t s = 0;
  const int32_t L = FGrille->Tailles().GetListLineWidth();
  for (int32_t c = FGrille->Tailles().GetFixedCols(); c < FGrille->Tailles().GetColCount(); ++c)
    s += TailleElement(c) + L;
  return s > 0 ? s - L : 0;
}

// Counterpart of TailleContenu, which MettreAJourPlage compares it with: as the content leaves out
// the fixed columns, their widths and lines are taken off here too. It starts from the panel's
// width, less the vertical bar or the frame.
int32_t TKVAscenseurHListe::TailleVisible() const {
  const int32_t L = FGrille->Tailles().GetListLineWidth();
  int32_t v = FListe->GetWidth() - (FListe->AscenseurV()->GetVisible() ? FListe->GetLargeurAscenseurV() + 1 : 2);
  for (int32_t c = 0; c < FGrille->Tailles().GetFixedCols(); ++c) v -= TailleElement(c) + L;
  return std::max(0, v);
}

TDefilementListe TKVAscenseurHListe::Parcours() const {
  TDefilementListe d;
  // Fixed columns are listed as well, so that an index in Tailles is a column number of the grid;
  // Premier tells where scrolling begins.
  for (int32_t c = 0; c < FGrille->Tailles().GetColCount(); ++c) d.Tailles.push_back(TailleElement(c));
  d.Premier = FGrille->Tailles().GetFixedCols();
  // Visible carries the index of the first column shown, not a yes or no.
  d.Visible = FGrille->Position().GetLeftCol();
  d.Etendue = FGrille->GetClientWidth();
  d.Ligne = FGrille->Tailles().GetListLineWidth();
  d.Maximum = FBarre->GetMax();
  d.Page = FBarre->GetPageSize();
  return d;
}

void TKVAscenseurHListe::SetPremierElement(int32_t AIndex) {
  // A fixed column or an index past the end is ignored, so the scrolling part cannot start inside
  // the fixed columns.
  if (AIndex >= FGrille->Tailles().GetFixedCols() && AIndex < FGrille->Tailles().GetColCount())
    FGrille->Position().SetLeftCol(AIndex);
}

bool TKVAscenseurHListe::AvecPartieVisible() const {
  return FBarre->GetVisible() || FExtraction->GetVisible() || FSelection->GetVisible();
}

TKVAscenseurVListe::TKVAscenseurVListe(TComponent* AOwner, TKVCustomSkinListe* AListe)
    : TKVAscenseurListe(AOwner, AListe, sbVertical) {
  SetName(u"AscenseurV");
  FBarre->SetName(u"ScrollV");
  SetWidth(AListe->GetLargeurAscenseurV());
}

TKVSkinListeBoutonImage* TKVAscenseurVListe::BoutonInterne(TypeBoutonInterne ABouton) {
  // A reference to the slot, so the creation below fills the table and later calls return the same
  // button.
  TKVSkinListeBoutonImage*& B = FInternes[size_t(ABouton)];
  if (B != nullptr) return B;
  const TDescriptionBouton& d = DescriptionsBoutons()[size_t(ABouton)];
  B = Creer<TKVSkinListeBoutonImage>(this, FListe, ABouton != bRecherche);
  B->SetName(d.Nom);
  B->SetParent(this);
  B->SetVisible(false);
  if (d.GlypheEnfonce != 0) {
    B->SetCaracteresGlyphe(d.Glyphe, d.GlypheEnfonce, clNone, clNone);
  } else {
    B->SetCaractereGlyphe(d.Glyphe, clNone);
  }
  if (d.Hint != nullptr) B->SetHint(ChargerRessource(*d.Hint));
  // These three act as switches. Each has a group number of its own and may come up again, so
  // pressing one leaves the other two as they are.
  if (ABouton == bDeploiement || ABouton == bStat || ABouton == bCumulEnListe) {
    B->SetAllowAllUp(true);
    B->SetGroupIndex(static_cast<int32_t>(ABouton));
  }
  // The tag gives the direction of the move: -1 towards the previous element, 1 towards the next.
  if (ABouton == bFlecheHaut) B->SetTag(-1);
  if (ABouton == bFlecheBas) B->SetTag(1);
  B->OnClick = [this, ABouton](TComponent*) { FListe->Boutons().ClicBoutonInterne(ABouton); };
  return B;
}

// Stacks the visible buttons as squares from the top and gives the rest of the height to the
// scroll bar. For a width of 19, S is 17 and the buttons start at 1, 19 and 37. FCurseur outlives
// the call because HauteurMinimale reads it.
void TKVAscenseurVListe::Disposer() {
  FCurseur = 1;
  const int32_t S = std::max(0, GetWidth() - 2);
  const auto Placer = [&](TControl* C) {
    if (C == nullptr || !C->GetVisible()) return;
    C->SetBounds(1, FCurseur, S, S);
    FCurseur += S + 1;
  };
  // Walks the enumeration by value, so the buttons meant for the top group must stay consecutive
  // from bRecherche to bCumulEnListe.
  for (int32_t b = int32_t(bRecherche); b <= int32_t(bCumulEnListe); ++b) Placer(FInternes[size_t(b)]);
  // Slot 9 comes above the levels, which follow from the highest slot down to slot 0.
  Placer(FNiveaux[9]);
  for (int32_t i = 8; i >= 0; --i) Placer(FNiveaux[size_t(i)]);
  for (TKVFlatBoutonImage* B : FBoutons) Placer(B);
  for (TypeBoutonInterne b : {bExport, bImport, bFlecheHaut, bFlecheBas}) Placer(FInternes[size_t(b)]);
  if (FBarre->GetVisible()) FBarre->SetBounds(1, FCurseur, S, std::max(0, GetHeight() - FCurseur - 1));
}

// Relies on FCurseur from the last Disposer, which must therefore have run since a button was
// shown or hidden. With a width of 19 and three buttons, FCurseur is 55 and the result 34 + 55 =
// 89.
int32_t TKVAscenseurVListe::HauteurMinimale() const { return 2 * std::max(0, GetWidth() - 2) + FCurseur; }

int32_t TKVAscenseurVListe::TailleElement(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < FGrille->Tailles().GetRowCount() ? FGrille->Tailles().GetRowHeights(AIndex) : 0;
}

// The sum is made in 64 bits and capped, as a long list can pass the 32-bit range: 200 million
// rows of 20 pixels already make 4 billion.
int32_t TKVAscenseurVListe::TailleContenu() const {
  const int64_t s =
      FGrille->Tailles().IndexHauteurs().Somme(FGrille->Tailles().GetFixedRows(), FGrille->Tailles().GetRowCount());
  return s > 0 ? static_cast<int32_t>(std::min<int64_t>(s - FGrille->Tailles().GetListLineWidth(), INT32_MAX)) : 0;
}

int32_t TKVAscenseurVListe::TailleVisible() const {
  const int32_t L = FGrille->Tailles().GetListLineWidth();
  int32_t v = FListe->GetHeight() - (FListe->AscenseurH()->GetVisible() ? FListe->GetHauteurAscenseurH() + 1 : 2) -
              FListe->HauteurZoneLibre() - FListe->PartiesFixes().GetHauteurLignesBas();
  // A row of height 0 is hidden and takes no line either, so it must not reduce the visible
  // height.
  for (int32_t r = 0; r < FGrille->Tailles().GetFixedRows(); ++r)
    if (TailleElement(r) > 0) v -= TailleElement(r) + L;
  return std::max(0, v);
}

TDefilementListe TKVAscenseurVListe::Parcours() const {
  TDefilementListe d;
  // The rows are passed as a pointer to the grid's own height index instead of a copied list,
  // which would cost a pass over every row at each scroll step. The result must not be kept beyond
  // the grid.
  d.Index = &FGrille->Tailles().IndexHauteurs();
  d.Premier = FGrille->Tailles().GetFixedRows();
  d.Visible = FGrille->Position().GetTopRow();
  d.Etendue = FGrille->GetClientHeight();
  d.Ligne = FGrille->Tailles().GetListLineWidth();
  d.Maximum = FBarre->GetMax();
  d.Page = FBarre->GetPageSize();
  return d;
}

void TKVAscenseurVListe::SetPremierElement(int32_t AIndex) {
  if (AIndex >= FGrille->Tailles().GetFixedRows() && AIndex < FGrille->Tailles().GetRowCount())
    FGrille->Position().SetTopRow(AIndex);
}

bool TKVAscenseurVListe::AvecPartieVisible() const {
  for (TControl* C : ListeControles())
    if (C->GetVisible()) return true;
  return false;
}

// Saves the enabled and pressed states, then disables. Pair each call with RestaurerBoutons before
// the next one: a second call in a row would save buttons that are already disabled. The pencil,
// bin, export and import buttons are left alone.
void TKVAscenseurVListe::DesactiverBoutons() {
  const auto Garder = [&](TKVFlatBoutonImage* B) {
    if (B == nullptr) return;
    FSauvegardes.push_back({B, B->GetEnabled(), B->EstEnfonce()});
    B->SetEnabled(false);
  };
  for (TypeBoutonInterne b : {bRecherche, bCle, bPlus, bDeploiement, bStat, bCumulEnListe, bFlecheHaut, bFlecheBas})
    Garder(FInternes[size_t(b)]);
  for (TKVFlatBoutonImage* B : FBoutons) Garder(B);
  for (TKVSkinListeBoutonImage* B : FNiveaux) Garder(B);
}

// The saved entries are plain pointers, so the buttons must still exist here. The pressed state is
// put back without a click, which would run the button's action again.
void TKVAscenseurVListe::RestaurerBoutons() {
  for (const TBackupBouton& s : FSauvegardes) {
    s.Flat->SetEnabled(s.Enabled);
    s.Flat->EnfoncerSansClic(s.Down);
  }
  FSauvegardes.clear();
}

// ---------------------------------------------------------------------------
// Free zone

void TInfosZoneLibre::SetVisible(bool AValeur) {
  if (AValeur == FVisible) return;
  FVisible = AValeur;
  FSkinListe->RecalculerDisposition();
}

void TInfosZoneLibre::SetCaption(const String& AValeur) {
  if (AValeur == FCaption) return;
  FCaption = AValeur;
  FSkinListe->RecalculerDisposition();
}

// ---------------------------------------------------------------------------
// Panel

TKVCustomSkinListe::TKVCustomSkinListe(TComponent* AOwner) : TKVCustomSkinPanel(AOwner) {
  // The thickness scaled to the panel's resolution, plus one pixel of frame on each side: 19 at 96
  // DPI, 36 at 192 DPI.
  FLargeurV = EchelleDPIPour(CEpaisseurBarre, GetCurrentPPI()) + 2;
  FHauteurH = EchelleDPIPour(CEpaisseurBarre, GetCurrentPPI()) + 2;
  // Made before the bars, whose constructors take the pointer from Grille(). FMiseAJour starts out
  // true, so layouts requested during construction are merely noted, and Construit() answers false
  // until the parts exist.
  FGrille = CreerListe();
  FGrille->SetName(u"Liste");
  FGrille->SetParent(this);
  FAscV = Creer<TKVAscenseurVListe>(this, this);
  FAscV->SetParent(this);
  FAscH = Creer<TKVAscenseurHListe>(this, this);
  FAscH->SetParent(this);
  FLibelleExtraction = std::make_unique<TInfosLibelle>(&FProprietaire, FAscH->Extraction());
  FLibelleSelection = std::make_unique<TInfosLibelle>(&FProprietaire, FAscH->Selection());
  FZoneLibre = std::make_unique<TInfosZoneLibre>(this);
  SetCouleurDynamique([] { return CouleurFondSkin(); });
  SetShowHint(true);
  setAcceptDrops(true);
  FBoutons.SetAvecBouton(bExport, true);
  FGrille->Teintes().SetCouleurFond(EstModeSombre() ? 0 : 0xFFFFFF);
  FGlisserDeposer.RelierDragDrop(this);
  SetBounds(GetLeft(), GetTop(), FGrille->GetWidth(), FGrille->GetHeight());
  // From here on layout requests are carried out; the SetBounds just above still falls in the
  // quiet period.
  FMiseAJour = false;
}

TKVCustomSkinListe::~TKVCustomSkinListe() {
  // Layout requests that arrive during the teardown are noted and not run on parts that are going
  // away.
  FMiseAJour = true;
  // The grid lets go of its data interface before it is deleted. Setting FGrille to null
  // afterwards makes Construit() false, so the handlers that test it return at once.
  if (FGrille != nullptr) FGrille->DetacherInterfaceur();
  delete FGrille;
  FGrille = nullptr;
  FMenuContextuel = nullptr;
}

// The call in the constructor reaches this version even for a subclass that overrides it, since
// C++ does not dispatch to a class still under construction.
TOrvikListe* TKVCustomSkinListe::CreerListe() { return Creer<TOrvikListe>(&FProprietaire, nullptr); }

void TKVCustomSkinListe::SetInterfaceur(IInterfaceurListe* AInterfaceur) {
  FGrille->SetInterfaceur(AInterfaceur);
  FTris.ConstruireMenuTri();
}

// Each call lays the panel out again; put a series of columns between DebutMiseAJour and
// FinMiseAJour to do it once.
int32_t TKVCustomSkinListe::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  const int32_t n = FGrille->TablesColonnes().AjouterColonne(std::move(AColonne));
  RecalculerDisposition();
  return n;
}

// Returns true when this call opened the update and false when one was already running. FMiseAJour
// is a flag and not a count, so the first FinMiseAJour lets layouts through again.
bool TKVCustomSkinListe::DebutMiseAJour() {
  const bool LDeja = FMiseAJour;
  FEnAttente = 0;
  FMiseAJour = true;
  FGrille->Tailles().DebutMiseAJour();
  return !LDeja;
}

// The grid's sizes and the fixed parts are settled while layouts are still held back. The flag
// must fall before the replay, or RecalculerDisposition would just note the request again, and bar
// visibility comes before the layout that depends on it.
void TKVCustomSkinListe::FinMiseAJour() {
  FGrille->Tailles().FinMiseAJour();
  FPartiesFixes.SuivreHauteursParDefaut();
  FMiseAJour = false;
  if ((FEnAttente & 2) != 0) FBoutons.MettreAJourVisibiliteBarres();
  if ((FEnAttente & 1) != 0) RecalculerDisposition();
  FEnAttente = 0;
  FBoutons.MettreAJourBoutons();
}

int32_t TKVCustomSkinListe::CalculerHauteurZoneLibre(int32_t ALargeur) {
  if (!FZoneLibre->GetVisible() || FZoneLibre->GetCaption().empty()) return 0;
  TCanvas C;
  C.Font().Assign(FGrille->Font());
  TRect R(0, 0, std::max(1, ALargeur), 0);
  C.DrawText(FZoneLibre->GetCaption(), R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const int32_t h = R.Height();
  return std::max(static_cast<int32_t>(h * 1.2), static_cast<int32_t>(FGrille->Tailles().GetDefaultRowHeight() * 1.5));
}

void TKVCustomSkinListe::RecalculerDisposition() {
  if (FMiseAJour) {
    FEnAttente |= 1;
    return;
  }
  const int32_t LBas = FPartiesFixes.GetHauteurLignesBas();
  const int32_t LDroite = FPartiesFixes.GetLargeurColonnesDroite();
  const bool v = FAscV->GetVisible(), h = FAscH->GetVisible();
  // The open search bar takes a band above the grid: it hides neither the titles nor a row.
  const int32_t LHaut = FBarreRecherche.Visible() ? FBarreRecherche.Hauteur() : 0;
  // One pixel goes to the left frame, and the right side loses either the vertical bar or one more
  // pixel. A panel of 400 with a bar of 19 and no right columns leaves 380.
  int32_t LLargeur = GetWidth() - LDroite - 1 - (v ? FLargeurV : 1);
  int32_t LHauteur = GetHeight() - LBas - 1 - (h ? FHauteurH : 1) - LHaut;
  TDrawInfoListe D;
  FGrille->CalcDrawInfoXY(D, std::max(0, LLargeur), std::max(0, LHauteur));
  // True lets the bars sit against the columns; false, when an enabled horizontal scroll bar is
  // shown and there are no fixed bottom rows or right columns, keeps the vertical bar at the
  // panel's right edge.
  const bool LAjuste =
      !(LBas == 0 && LDroite == 0 && h && FAscH->Barre()->GetVisible() && FAscH->Barre()->GetEnabled());
  // The vertical bar stands right after the last column when the columns do not fill the width.
  if (v && LAjuste && D.HorzGridBoundary < LLargeur) {
    LLargeur = D.HorzGridBoundary;
    // When the last column is fully shown, the line after it is cut off, because the bar's own
    // outline stands there.
    if (D.LastFullVisibleCol == FGrille->Tailles().GetColCount() - 1 && LLargeur > 0) LLargeur -= D.HorzLineWidth;
  }
  // Has to follow the final width, since that decides where the text wraps and so how high it is.
  FHauteurZoneLibre = CalculerHauteurZoneLibre(LLargeur);
  LHauteur -= FHauteurZoneLibre;
  int32_t LHautAscV = LHaut + LHauteur + 2;
  int32_t LHautH = GetHeight() - FHauteurH;
  // Fixed bottom rows sit directly under the last row, so the grid shrinks to the rows it really
  // shows. The measure is repeated because the free zone has changed the height. The grid still
  // stays high enough for the vertical bar's buttons.
  if (LBas > 0) {
    FGrille->CalcDrawInfoXY(D, std::max(0, LLargeur), std::max(0, LHauteur));
    if (D.VertGridBoundary < LHauteur) LHauteur = D.VertGridBoundary;
    LHauteur = std::max(LHauteur, FAscV->HauteurMinimale() - LBas);
    LHautH = LHaut + LHauteur + LBas + 1;
    LHautAscV = std::max(FAscV->HauteurMinimale(), LHaut + LHauteur + 2);
  }
  LLargeur = std::max(0, LLargeur);
  LHauteur = std::max(0, LHauteur);
  const int32_t LGaucheV = LAjuste ? LLargeur + LDroite + 1 : GetWidth() - FLargeurV;
  FAscV->SetBounds(LGaucheV, 0, FLargeurV, LHautAscV);
  if (h) {
    // Both values are read by the bar's Disposer, so they are set before the bounds. The explicit
    // call after SetBounds covers the case where they change but the bar's size does not.
    FAscH->MargeGauche = FGrille->Tailles().GetFixedCols() == 0 ? 0 : D.HorzFixedBoundary + 1;
    FAscH->Ajuste = LAjuste;
    FAscH->SetBounds(0, LHautH, LAjuste ? LLargeur + 2 : LGaucheV, FHauteurH);
    FAscH->Disposer();
  }
  FGrille->SetBounds(1, 1 + LHaut, LLargeur, LHauteur);
  // Ranges come last: they are worked out from the grid's new bounds and may move its top-left
  // cell.
  if (v) FAscV->MettreAJourPlage();
  if (h) FAscH->MettreAJourPlage();
  Invalidate();
  FBarreRecherche.Placer();
}

void TKVCustomSkinListe::Resize() {
  TKVCustomSkinPanel::Resize();
  RecalculerDisposition();
}

void TKVCustomSkinListe::CreateWnd() {
  TKVCustomSkinPanel::CreateWnd();
  RecalculerDisposition();
}

void TKVCustomSkinListe::Paint() {
  TKVCustomSkinPanel::Paint();
  TCanvas& C = Canvas();
  const TRect G = FGrille->GetBoundsRect();
  if (FHauteurZoneLibre > 0) {
    // With fixed bottom rows the horizontal bar lies right under them and the text goes below it.
    // Without them that bar is at the bottom of the panel and the text follows the grid directly.
    const int32_t y = G.Bottom + 1 + FPartiesFixes.GetHauteurLignesBas() +
                      (FPartiesFixes.NombreLignesFixesBas() == 0 ? 0 : FHauteurH);
    C.Font().Assign(FGrille->Font());
    C.Brush().SetStyle(bsClear);
    TRect R(G.Left, y, G.Right, y + FHauteurZoneLibre);
    // Vertical centring works for single-line text alone, so the text is measured first: one line
    // is centred, several are wrapped from the top.
    TRect LMesure(R.Left, 0, R.Right, 0);
    C.DrawText(FZoneLibre->GetCaption(), LMesure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const bool LUneLigne = LMesure.Height() <= C.TextHeight(u"0");
    C.DrawText(FZoneLibre->GetCaption(), R,
               DT_WORDBREAK | DT_NOPREFIX | (LUneLigne ? DT_VCENTER | DT_SINGLELINE : DT_TOP));
  }
  FPartiesFixes.Dessiner(C, G);
  if (FCadre) {
    C.Brush().SetStyle(bsClear);
    C.Pen().SetColor(FGrille->Teintes().GetLineColor());
    const int32_t LDroite = FAscV->GetVisible() ? FAscV->GetBoundsRect().Right : G.Right + 1;
    const int32_t LBas = FAscH->GetVisible() ? FAscH->GetBoundsRect().Bottom : G.Bottom + 1;
    // The frame starts to the right of the check column, which stays outside it, and extends
    // around the bars that are visible.
    C.Rectangle(TRect(FGrille->TablesColonnes().LargeurColonneCoche(), 0, LDroite, LBas));
  }
}

// ANombre counts data rows, so the fixed rows are added. ATopRow also counts data rows from 1:
// with two fixed rows, 5 becomes grid row 6. With 0 no top row is set here.
void TKVCustomSkinListe::SetNombreLignes(int32_t ANombre, int32_t AMode, int32_t ATopRow) {
  FBarreRecherche.ActiverRelance();
  FGrille->Tailles().ChangeSize(FGrille->Tailles().GetColCount(), ANombre + FGrille->Tailles().GetFixedRows(), true);
  if (ATopRow > 0) FGrille->Position().SetTopRow(ATopRow + FGrille->Tailles().GetFixedRows() - 1);
  if (FGrille->HandleAllocated()) {
    FGrille->Invalidate();
    if (AMode == 2) FGrille->Position().ClampInView(FGrille->Position().GetCurrent());
  }
  FBoutons.MettreAJourBoutons();
}

// False means no handler is assigned and both flags are unchanged, so the caller has to settle the
// arrow states itself.
bool TKVCustomSkinListe::DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  if (!SurUpdateEtatBoutonsFleches) return false;
  SurUpdateEtatBoutonsFleches(this, ABasEnabled, AHautEnabled);
  return true;
}

void TKVCustomSkinListe::MettreAJourLibelles() {
  // The grid can notify before the panel's parts exist, and the captions are reached through them.
  if (!Construit()) return;
  TKVLabel* E = FAscH->Extraction();
  if (E->GetVisible() && FLibelleExtraction->GetAutomatique())
    FLibelleExtraction->SetCaption(EntierAvecSeparateurMilliers(
        std::max(0, FGrille->Tailles().GetRowCount() - FGrille->Tailles().GetFixedRows())));
  TKVLabel* S = FAscH->Selection();
  if (S->GetVisible()) {
    const int32_t n = static_cast<int32_t>(FGrille->LignesSelectionnees().Count());
    // A colour chosen by the screen is kept; clNone lets the caption follow the selection,
    // coloured when rows are selected and grey when there are none.
    if (FLibelleSelection->GetCustomColor() == clNone) {
      S->SetColor(n > 0 ? FGrille->Teintes().GetCouleurSelection() : clGray);
      S->Font().SetColor(n > 0 ? CouleurTexteSelection() : clBlack);
    }
    if (FLibelleSelection->GetAutomatique()) FLibelleSelection->SetCaption(EntierAvecSeparateurMilliers(n));
  }
  if (SurAfficherInfos) SurAfficherInfos(this);
}

TScrollStyle TKVCustomSkinListe::GetScrollBars() const {
  const bool v = FAscV->Barre()->GetVisible(), h = FAscH->Barre()->GetVisible();
  return v ? (h ? ssBoth : ssVertical) : (h ? ssHorizontal : ssNone);
}

void TKVCustomSkinListe::SetScrollBars(TScrollStyle AValeur) {
  FAscV->Barre()->SetVisible(AValeur == ssVertical || AValeur == ssBoth);
  FAscH->Barre()->SetVisible(AValeur == ssHorizontal || AValeur == ssBoth);
  // The bars' own visibility is brought up to date before the layout, which reads it to share out
  // the room.
  FBoutons.MettreAJourVisibiliteBarres();
  RecalculerDisposition();
}

bool TKVCustomSkinListe::ChargerColonnes(IPersistanceColonnes& APersistance, uint8_t AFlags) {
  // The leading :: is needed: without it the name would resolve to this method and not to the free
  // function that does the work.
  return ::ChargerColonnes(*FGrille, APersistance, AFlags, this);
}

void TKVCustomSkinListe::EcrireColonnes(IPersistanceColonnes& APersistance, uint8_t AFlags) {
  ::EcrireColonnes(*FGrille, APersistance, AFlags, this);
}

bool TKVCustomSkinListe::Personnaliser(const TypePersonnalisationColonnes& AParametres, int32_t& ANombreCumuls) {
  return Personnalisation && Personnalisation(*this, AParametres, ANombreCumuls);
}

void TKVCustomSkinListe::DoBoutonFlecheClick(int32_t ATag) {
  if (OnBoutonFlecheClick) OnBoutonFlecheClick(this, ATag);
  // The arrow states are worked out again after the handler, as the move may have changed which
  // directions are possible.
  FBoutons.MettreAJourBoutons();
  Invalidate();
}

// Key 27 is Escape. It counts as handled when there was an open search bar to close, and otherwise
// goes on to whoever else wants it.
bool TKVCustomSkinListe::TraiterTouche(uint16_t AKey) {
  if (AKey != 27 || !FBarreRecherche.Visible()) return false;
  FBarreRecherche.Fermer(true);
  return true;
}

bool TKVCustomSkinListe::TraiterRaccourci(uint16_t AKey, TShiftState AShift) {
  if (!AShift.Contains(TShiftStateItem::ssCtrl)) return false;
  if (AKey == u'C') {
    // Copying goes through the export button, so the shortcut follows its state: not created,
    // hidden or disabled means no copy. BoutonInterneSiCree looks the button up without creating
    // it.
    TKVSkinListeBoutonImage* B = FAscV->BoutonInterneSiCree(bExport);
    if (B == nullptr || !B->GetVisible() || !B->GetEnabled()) return false;
    B->Click();
    return true;
  }
  if (AKey == u'P') return ImprimerListe(this);
  if (AKey == u'F') {
    TKVSkinListeBoutonImage* B = FAscV->BoutonInterneSiCree(bRecherche);
    // An open search bar makes the shortcut unhandled instead of opening it a second time.
    if (B == nullptr || !B->GetVisible() || !B->GetEnabled() || FBarreRecherche.Visible()) return false;
    return FBarreRecherche.AfficherBarreRecherche();
  }
  return false;
}

// --- Files dragged from outside

std::vector<String> CheminsDeposes(const QMimeData* ADonnees) {
  std::vector<String> r;
  if (ADonnees == nullptr || !ADonnees->hasUrls()) return r;
  for (const QUrl& u : ADonnees->urls()) {
    // The limit counts the paths kept, so web links and rejected entries do not use it up.
    if (r.size() >= CMaxFichiersDeposes) break;
    if (!u.isLocalFile()) continue;
    const String c = QStringVersChaine(u.toLocalFile());
    // An overlong path is left out whole, since a shortened one would name another file.
    if (!c.empty() && c.size() <= CMaxLongueurChemin) r.push_back(c);
  }
  return r;
}

void TKVCustomSkinListe::dragEnterEvent(QDragEnterEvent* E) {
  FGlisserDeposer.EntreeFichiers();
  // Qt sends the later move and drop events once the entry has been accepted, so this needs both a
  // usable local path and a drop handler.
  if (!CheminsDeposes(E->mimeData()).empty() && OnFileDrop) E->acceptProposedAction();
}

void TKVCustomSkinListe::dragMoveEvent(QDragMoveEvent* E) {
  // The point is in the panel's coordinates. Acceptance is decided again on each move, so it can
  // differ from one place to another.
  const QPoint p = E->position().toPoint();
  if (FGlisserDeposer.SurvolFichiers(CheminsDeposes(E->mimeData()), TPoint{p.x(), p.y()})) {
    E->acceptProposedAction();
  } else {
    E->ignore();
  }
}

void TKVCustomSkinListe::dragLeaveEvent(QDragLeaveEvent*) { FGlisserDeposer.SortieFichiers(); }

void TKVCustomSkinListe::dropEvent(QDropEvent* E) {
  const QPoint p = E->position().toPoint();
  FGlisserDeposer.DepotFichiers(CheminsDeposes(E->mimeData()), TPoint{p.x(), p.y()});
  E->acceptProposedAction();
}

// --- Notifications of the grid

void TKVCustomSkinListe::RowHeightsChanged() {
  if (!Construit()) return;
  // The fixed parts take their new heights first, because the layout reads them.
  FPartiesFixes.SuivreHauteursParDefaut();
  RecalculerDisposition();
  // The layout may have been held back by an update or have skipped a hidden bar, so the range is
  // refreshed here in its own right.
  FAscV->MettreAJourPlage();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}
