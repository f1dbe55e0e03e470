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

// The system's scroll bar thickness and a menu's check mark at 96 DPI.
constexpr int32_t CEpaisseurBarre = 17;
constexpr int32_t CTailleCocheMenu = 15;

struct TDescriptionBouton {
  TypeCodeChar Glyphe;
  TypeCodeChar GlypheEnfonce;
  const TChaineRessource* Hint;
  const char16_t* Nom;
};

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
  FBarre->OnScroll = [this](TComponent*, TScrollCode c, int32_t& p) { Defiler(c, p); };
  FBarre->OnBeginScroll = [this](TComponent*) {
    if (FListe->OnBeginScroll) FListe->OnBeginScroll(this);
  };
  FBarre->OnEndScroll = [this](TComponent*) {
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
  Canvas().Brush().SetStyle(bsClear);
  Canvas().Pen().SetColor(CouleurCadreSkin());
  Canvas().Rectangle(GetClientRect());
}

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
  const int32_t LPremier = ::Defiler(Parcours(), ACode, APosition);
  if (LPremier >= 0) SetPremierElement(LPremier);
}

void TKVAscenseurListe::MettreAJourPlage() {
  // No empty space after the last row and column: the top-left that still shows the last cell.
  const TListCoord LMax =
      FGrille->Geometrie().CalcMaxTopLeft({FGrille->GetColCount() - 1, FGrille->GetRowCount() - 1}, [&] {
        TDrawInfoListe D;
        FGrille->CalcDrawInfo(D);
        return D;
      }());
  if (LMax.X < FGrille->GetLeftCol() || LMax.Y < FGrille->GetTopRow())
    FGrille->SetTopLeft(std::min(LMax.X, FGrille->GetLeftCol()), std::min(LMax.Y, FGrille->GetTopRow()));
  const int32_t LContenu = std::max(1, TailleContenu());
  const int32_t LPage = std::max(1, std::min(LContenu, TailleVisible()));
  const bool LActive = LPage < LContenu;
  FBarre->SetEnabled(LActive);
  if (LActive) ChangerParametresEtPage(FBarre, 0, LContenu, PositionDefilement(Parcours()), LPage);
}

void TKVAscenseurListe::MettreAJourPosition() {
  if (FBarre->GetEnabled()) FBarre->SetPosition(PositionDefilement(Parcours()));
}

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

void TKVAscenseurHListe::Disposer() {
  const int32_t h = GetHeight();
  int32_t x = 1;
  TCanvas C;
  for (TKVLabel* L : {FSelection, FExtraction}) {
    if (!L->GetVisible()) continue;
    C.Font().Assign(L->Font());
    const int32_t w = C.TextWidth(L->GetCaption()) + 10;
    L->SetBounds(x, 1, w, std::max(0, h - 2));
    x += w;
  }
  int32_t LBesoin = 0;
  for (TKVFlatBoutonImage* B : FBoutons) LBesoin += B->GetWidth() + 1;
  if (FBarre->GetVisible()) LBesoin += FBarre->GetHeight() * (FBarre->GetEnabled() ? 4 : 3);
  if (GetWidth() - x < LBesoin) x = GetWidth() - LBesoin;
  for (TKVFlatBoutonImage* B : FBoutons) {
    B->SetBounds(x, 1, B->GetWidth(), std::max(0, h - 2));
    x += B->GetWidth() + 1;
  }
  if (FBarre->GetVisible()) {
    const int32_t LGauche = std::max(MargeGauche, x);
    FBarre->SetBounds(LGauche, 1, std::max(0, GetWidth() - LGauche - (Ajuste ? 1 : 0)), std::max(0, h - 2));
  }
}

int32_t TKVAscenseurHListe::TailleElement(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < FGrille->GetColCount() ? FGrille->GetColWidths(AIndex) : 0;
}

int32_t TKVAscenseurHListe::TailleContenu() const {
  int32_t s = 0;
  const int32_t L = FGrille->GetListLineWidth();
  for (int32_t c = FGrille->GetFixedCols(); c < FGrille->GetColCount(); ++c) s += TailleElement(c) + L;
  return s > 0 ? s - L : 0;
}

int32_t TKVAscenseurHListe::TailleVisible() const {
  const int32_t L = FGrille->GetListLineWidth();
  int32_t v = FListe->GetWidth() - (FListe->AscenseurV()->GetVisible() ? FListe->GetLargeurAscenseurV() + 1 : 2);
  for (int32_t c = 0; c < FGrille->GetFixedCols(); ++c) v -= TailleElement(c) + L;
  return std::max(0, v);
}

TDefilementListe TKVAscenseurHListe::Parcours() const {
  TDefilementListe d;
  for (int32_t c = 0; c < FGrille->GetColCount(); ++c) d.Tailles.push_back(TailleElement(c));
  d.Premier = FGrille->GetFixedCols();
  d.Visible = FGrille->GetLeftCol();
  d.Etendue = FGrille->GetClientWidth();
  d.Ligne = FGrille->GetListLineWidth();
  d.Maximum = FBarre->GetMax();
  d.Page = FBarre->GetPageSize();
  return d;
}

void TKVAscenseurHListe::SetPremierElement(int32_t AIndex) {
  if (AIndex >= FGrille->GetFixedCols() && AIndex < FGrille->GetColCount()) FGrille->SetLeftCol(AIndex);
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
  if (ABouton == bDeploiement || ABouton == bStat || ABouton == bCumulEnListe) {
    B->SetAllowAllUp(true);
    B->SetGroupIndex(static_cast<int32_t>(ABouton));
  }
  if (ABouton == bFlecheHaut) B->SetTag(-1);
  if (ABouton == bFlecheBas) B->SetTag(1);
  B->OnClick = [this, ABouton](TComponent*) { FListe->Boutons().ClicBoutonInterne(ABouton); };
  return B;
}

void TKVAscenseurVListe::Disposer() {
  FCurseur = 1;
  const int32_t S = std::max(0, GetWidth() - 2);
  const auto Placer = [&](TControl* C) {
    if (C == nullptr || !C->GetVisible()) return;
    C->SetBounds(1, FCurseur, S, S);
    FCurseur += S + 1;
  };
  for (int32_t b = int32_t(bRecherche); b <= int32_t(bCumulEnListe); ++b) Placer(FInternes[size_t(b)]);
  Placer(FNiveaux[9]);
  for (int32_t i = 8; i >= 0; --i) Placer(FNiveaux[size_t(i)]);
  for (TKVFlatBoutonImage* B : FBoutons) Placer(B);
  for (TypeBoutonInterne b : {bExport, bImport, bFlecheHaut, bFlecheBas}) Placer(FInternes[size_t(b)]);
  if (FBarre->GetVisible()) FBarre->SetBounds(1, FCurseur, S, std::max(0, GetHeight() - FCurseur - 1));
}

int32_t TKVAscenseurVListe::HauteurMinimale() const { return 2 * std::max(0, GetWidth() - 2) + FCurseur; }

int32_t TKVAscenseurVListe::TailleElement(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < FGrille->GetRowCount() ? FGrille->GetRowHeights(AIndex) : 0;
}

int32_t TKVAscenseurVListe::TailleContenu() const {
  const int64_t s = FGrille->IndexHauteurs().Somme(FGrille->GetFixedRows(), FGrille->GetRowCount());
  return s > 0 ? static_cast<int32_t>(std::min<int64_t>(s - FGrille->GetListLineWidth(), INT32_MAX)) : 0;
}

int32_t TKVAscenseurVListe::TailleVisible() const {
  const int32_t L = FGrille->GetListLineWidth();
  int32_t v = FListe->GetHeight() - (FListe->AscenseurH()->GetVisible() ? FListe->GetHauteurAscenseurH() + 1 : 2) -
              FListe->HauteurZoneLibre() - FListe->GetHauteurLignesBas();
  for (int32_t r = 0; r < FGrille->GetFixedRows(); ++r)
    if (TailleElement(r) > 0) v -= TailleElement(r) + L;
  return std::max(0, v);
}

TDefilementListe TKVAscenseurVListe::Parcours() const {
  TDefilementListe d;
  d.Index = &FGrille->IndexHauteurs();
  d.Premier = FGrille->GetFixedRows();
  d.Visible = FGrille->GetTopRow();
  d.Etendue = FGrille->GetClientHeight();
  d.Ligne = FGrille->GetListLineWidth();
  d.Maximum = FBarre->GetMax();
  d.Page = FBarre->GetPageSize();
  return d;
}

void TKVAscenseurVListe::SetPremierElement(int32_t AIndex) {
  if (AIndex >= FGrille->GetFixedRows() && AIndex < FGrille->GetRowCount()) FGrille->SetTopRow(AIndex);
}

bool TKVAscenseurVListe::AvecPartieVisible() const {
  for (TControl* C : ListeControles())
    if (C->GetVisible()) return true;
  return false;
}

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
  FLargeurV = EchelleDPIPour(CEpaisseurBarre, GetCurrentPPI()) + 2;
  FHauteurH = EchelleDPIPour(CEpaisseurBarre, GetCurrentPPI()) + 2;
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
  FGlisserDeposer.Relier(this);
  SetBounds(GetLeft(), GetTop(), FGrille->GetWidth(), FGrille->GetHeight());
  FMiseAJour = false;
}

TKVCustomSkinListe::~TKVCustomSkinListe() {
  FMiseAJour = true;
  if (FGrille != nullptr) FGrille->DetacherInterfaceur();
  delete FGrille;
  FGrille = nullptr;
  FMenuContextuel = nullptr;
}

TOrvikListe* TKVCustomSkinListe::CreerListe() { return Creer<TOrvikListe>(&FProprietaire, nullptr); }

void TKVCustomSkinListe::SetInterfaceur(IInterfaceurListe* AInterfaceur) {
  FGrille->SetInterfaceur(AInterfaceur);
  ConstruireMenuTri();
}

int32_t TKVCustomSkinListe::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  const int32_t n = FGrille->AjouterColonne(std::move(AColonne));
  RecalculerDisposition();
  return n;
}

bool TKVCustomSkinListe::DebutMiseAJour() {
  const bool LDeja = FMiseAJour;
  FEnAttente = 0;
  FMiseAJour = true;
  FGrille->DebutMiseAJour();
  return !LDeja;
}

void TKVCustomSkinListe::FinMiseAJour() {
  FGrille->FinMiseAJour();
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
  return std::max(static_cast<int32_t>(h * 1.2), static_cast<int32_t>(FGrille->GetDefaultRowHeight() * 1.5));
}

void TKVCustomSkinListe::RecalculerDisposition() {
  if (FMiseAJour) {
    FEnAttente |= 1;
    return;
  }
  const int32_t LBas = GetHauteurLignesBas();
  const int32_t LDroite = FPartiesFixes.GetLargeurColonnesDroite();
  const bool v = FAscV->GetVisible(), h = FAscH->GetVisible();
  // The open search bar takes a band above the grid: it hides neither the titles nor a row.
  const int32_t LHaut = FBarreRecherche.Visible() ? FBarreRecherche.Hauteur() : 0;
  int32_t LLargeur = GetWidth() - LDroite - 1 - (v ? FLargeurV : 1);
  int32_t LHauteur = GetHeight() - LBas - 1 - (h ? FHauteurH : 1) - LHaut;
  TDrawInfoListe D;
  FGrille->CalcDrawInfoXY(D, std::max(0, LLargeur), std::max(0, LHauteur));
  const bool LAjuste =
      !(LBas == 0 && LDroite == 0 && h && FAscH->Barre()->GetVisible() && FAscH->Barre()->GetEnabled());
  // The vertical bar stands right after the last column when the columns do not fill the width.
  if (v && LAjuste && D.HorzGridBoundary < LLargeur) {
    LLargeur = D.HorzGridBoundary;
    if (D.LastFullVisibleCol == FGrille->GetColCount() - 1 && LLargeur > 0) LLargeur -= D.HorzLineWidth;
  }
  FHauteurZoneLibre = CalculerHauteurZoneLibre(LLargeur);
  LHauteur -= FHauteurZoneLibre;
  int32_t LHautAscV = LHaut + LHauteur + 2;
  int32_t LHautH = GetHeight() - FHauteurH;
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
    FAscH->MargeGauche = FGrille->GetFixedCols() == 0 ? 0 : D.HorzFixedBoundary + 1;
    FAscH->Ajuste = LAjuste;
    FAscH->SetBounds(0, LHautH, LAjuste ? LLargeur + 2 : LGaucheV, FHauteurH);
    FAscH->Disposer();
  }
  FGrille->SetBounds(1, 1 + LHaut, LLargeur, LHauteur);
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
    const int32_t y =
        G.Bottom + 1 + GetHauteurLignesBas() + (FPartiesFixes.NombreLignesFixesBas() == 0 ? 0 : FHauteurH);
    C.Font().Assign(FGrille->Font());
    C.Brush().SetStyle(bsClear);
    TRect R(G.Left, y, G.Right, y + FHauteurZoneLibre);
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
    C.Rectangle(TRect(FGrille->LargeurColonneCoche(), 0, LDroite, LBas));
  }
}

void TKVCustomSkinListe::SetNombreLignes(int32_t ANombre, int32_t AMode, int32_t ATopRow) {
  FBarreRecherche.ActiverRelance();
  FGrille->ChangeSize(FGrille->GetColCount(), ANombre + FGrille->GetFixedRows(), true);
  if (ATopRow > 0) FGrille->SetTopRow(ATopRow + FGrille->GetFixedRows() - 1);
  if (FGrille->HandleAllocated()) {
    FGrille->Invalidate();
    if (AMode == 2) FGrille->ClampInView(FGrille->GetCurrent());
  }
  FBoutons.MettreAJourBoutons();
}

bool TKVCustomSkinListe::DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  if (!SurUpdateEtatBoutonsFleches) return false;
  SurUpdateEtatBoutonsFleches(this, ABasEnabled, AHautEnabled);
  return true;
}

void TKVCustomSkinListe::MettreAJourLibelles() {
  if (!Construit()) return;
  TKVLabel* E = FAscH->Extraction();
  if (E->GetVisible() && FLibelleExtraction->GetAutomatique())
    FLibelleExtraction->SetCaption(
        EntierAvecSeparateurMilliers(std::max(0, FGrille->GetRowCount() - FGrille->GetFixedRows())));
  TKVLabel* S = FAscH->Selection();
  if (S->GetVisible()) {
    const int32_t n = static_cast<int32_t>(FGrille->LignesSelectionnees().Count());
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
  FBoutons.MettreAJourVisibiliteBarres();
  RecalculerDisposition();
}

bool TKVCustomSkinListe::ChargerColonnes(IPersistanceColonnes& APersistance, uint8_t AFlags) {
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
  FBoutons.MettreAJourBoutons();
  Invalidate();
}

// --- Levels

void TKVCustomSkinListe::SetNombreNiveaux(int32_t N) {
  if (N < 0 || N > 9 || N == GetNombreNiveaux()) return;
  FGrille->SetNombreNiveaux(N);
  for (TKVSkinListeBoutonImage*& B : FAscV->Niveaux()) {
    delete B;
    B = nullptr;
  }
  for (int32_t i = 0; i < N; ++i) {
    const int32_t L = N - i;
    auto* B = Creer<TKVSkinListeBoutonImage>(FAscV, this, true);
    B->SetName(Format(u"_%dCumul", L));
    B->SetParent(FAscV);
    // The level's number drawn with its pictogram in the glyph font, fitted to the square slot.
    B->AffecterInfoCaractere(
        TypeInfoChar::CreateBaseString(Format(u"%s%d", String(1, char16_t(0xE95D)), L), clNone, efsNormal));
    B->SetTag(i);
    B->SetHint(L == 1 ? ChargerRessource(SHintNiveau1) : Format(ChargerRessource(SHintNiveauN), {L}));
    B->OnClick = [this, i](TComponent*) { ClicBoutonNiveau(i); };
    FAscV->Niveaux()[size_t(i)] = B;
  }
  if (N == 0) SetAvecBoutonSansCumul(false);
  FBoutons.MettreAJourVisibiliteBarres();
  FAscV->Disposer();
  FNiveauCourant = -1;
  SetNiveauCourant(std::min(1, N));
  if (FNiveauCourant < 0) FNiveauCourant = 0;
}

void TKVCustomSkinListe::SetNiveauCourant(int32_t N) {
  if (N < 0 || N > GetNombreNiveaux() || N == FNiveauCourant) return;
  if (N == 0 && !GetAvecBoutonSansCumul()) return;
  FNiveauCourant = N;
}

bool TKVCustomSkinListe::GetAvecBoutonSansCumul() const {
  const TKVSkinListeBoutonImage* B = FAscV->Niveaux()[9];
  return B != nullptr && B->GetVisible();
}

void TKVCustomSkinListe::SetAvecBoutonSansCumul(bool AValeur) {
  if (AValeur && GetNombreNiveaux() <= 0) return;
  TKVSkinListeBoutonImage*& B = FAscV->Niveaux()[9];
  if (B != nullptr) {
    B->SetVisible(AValeur);
  } else if (AValeur) {
    B = Creer<TKVSkinListeBoutonImage>(FAscV, this, true);
    B->SetName(u"_SansCumul");
    B->SetParent(FAscV);
    B->SetCaractereGlyphe(48, clNone);
    B->SetTag(9);
    B->OnClick = [this](TComponent*) { ClicBoutonNiveau(9); };
  }
  FBoutons.MettreAJourVisibiliteBarres();
  FAscV->Disposer();
}

void TKVCustomSkinListe::ClicBoutonNiveau(int32_t ATag) {
  SetNiveauCourant(ATag == 9 ? 0 : GetNombreNiveaux() - ATag);
  if (OnBoutonNiveauClick) OnBoutonNiveauClick(this);
}

// --- Sort cursors

void TKVCustomSkinListe::SetNombreTris(int32_t N) {
  N = std::clamp(N, 0, 2);
  if (N != FNombreTris) {
    FNombreTris = N;
    for (int32_t k = 1; k <= N; ++k) GetCurseurTri(k);
    Invalidate();
  }
  ConstruireMenuTri();
}

TCurseurTri* TKVCustomSkinListe::GetCurseurTri(int32_t AIndex) {
  if (AIndex < 1 || AIndex > 2) return nullptr;
  std::unique_ptr<TCurseurTri>& c = FCurseurs[size_t(AIndex - 1)];
  if (!c) {
    c = std::make_unique<TCurseurTri>();
    c->Init(AIndex, &FProprietaire, FGrille);
  }
  return c.get();
}

void TKVCustomSkinListe::SetCurseurTri(TCurseurTri* ACurseur, int32_t ANumeroColonne, int32_t ASens) {
  ACurseur->Affecter(ANumeroColonne, static_cast<uint8_t>(ASens < 0 ? -1 : 1));
  if (FNombreTris <= 0) return;
  // The type-ahead analyses the new sort column.
  FGrille->OublierAnalyseTri();
  // The rows' heights follow their articles through the new order (hidden rows stay hidden).
  const TRef<IInterfaceurListe>& I = FGrille->GetInterfaceur();
  // By article number (-1: none noted); rows all of the default height have nothing to carry.
  std::vector<int32_t> LHauteurs;
  std::vector<uint32_t> LSelection;
  const bool LParArticle = I && (!FBarreRecherche.Visible() || FBarreRecherche.HauteursGardees());
  const bool LHauteursPropres = LParArticle && FGrille->AvecHauteurs();
  if (LParArticle) LSelection = FGrille->NumerosSelectionnes();
  if (LHauteursPropres) {
    for (int32_t r = FGrille->GetFixedRows(); r < FGrille->GetRowCount(); ++r) {
      uint32_t n = 0;
      if (!FGrille->ArticleDeLigne(r, n) || FGrille->GetRowHeights(r) <= 0) continue;
      if (n >= LHauteurs.size()) LHauteurs.resize(std::max<size_t>(size_t(n) + 1, LHauteurs.size() * 3 / 2), -1);
      LHauteurs[n] = FGrille->GetRowHeights(r);
    }
  }
  if (I) {
    // One signed byte per cursor, cursor 1 in the low byte.
    const int32_t LDecalage = ACurseur->GetNumeroTri() == 1 ? 0 : 8;
    const auto LOctet = static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(ASens < 0 ? -1 : 1)));
    const auto s = static_cast<uint16_t>((I->GetSensTris() & ~(0xFF << LDecalage)) | (LOctet << LDecalage));
    I->SetSensTris(s);
  }
  std::vector<int32_t> LChanges;
  const TCurseurTri* c1 = FCurseurs[0].get();
  const TCurseurTri* c2 = FCurseurs[1].get();
  if (FNombreTris == 2 && ((c1 != nullptr && c1->FInversionPopup) || (c2 != nullptr && c2->FInversionPopup))) {
    LChanges = {1, 2};
  } else {
    LChanges = {ACurseur->GetNumeroTri()};
  }
  if (SurTrierColonnes) SurTrierColonnes(this, LChanges);
  if (LParArticle && !FBarreRecherche.Visible()) {
    if (LHauteursPropres) {
      DebutMiseAJour();
      for (int32_t r = FGrille->GetFixedRows(); r < FGrille->GetRowCount(); ++r) {
        uint32_t n = 0;
        if (!FGrille->ArticleDeLigne(r, n)) continue;
        FGrille->SetRowHeights(r, n < LHauteurs.size() && LHauteurs[n] > 0 ? LHauteurs[n] : 0);
      }
      FinMiseAJour();
    }
    FGrille->SelectionnerNumeros(LSelection);
  } else {
    FBarreRecherche.Relancer();
  }
  Invalidate();
  // The selected articles moved: the view and the keyboard's current row follow them.
  if (FGrille->NombreLignesSelectionnees() > 0)
    FGrille->MoveCurrent(FGrille->GetCurrent().X,
                         static_cast<int32_t>(FGrille->LignesSelectionnees()[0]) + FGrille->GetFixedRows() - 1);
  AfficherSelection();
}

void TKVCustomSkinListe::ConstruireMenuTri() {
  if (FNombreTris <= 1) return;
  if (FMenuTri == nullptr) FMenuTri = Creer<TKVPopupMenu>(this);
  FMenuTri->Items()->Clear();
  const bool LSource = static_cast<bool>(FGrille->GetInterfaceur());
  // Each item shows its cursor's triangle: up ascending, down descending; black for cursor 1, white
  // (outlined in black, to show on the menu's light grey) for cursor 2.
  const int32_t S = EchelleDPICanevas(CTailleCocheMenu);
  const int32_t A = S * 2 / 3;
  auto LImages = std::make_unique<TCustomImageList>(nullptr);
  LImages->SetSize(S, S);
  const auto Element = [&](const String& ATexte, intptr_t ATag) {
    TMenuItem* m = AjouterElementMenu(FMenuTri->Items(), ATexte, [this, ATag](TComponent*) { ClicMenuTri(ATag); });
    m->SetTag(ATag);
    TBitmap b;
    b.SetRatioPixels(RatioPixelsEcran());
    b.SetSize(S, S);
    b.Canvas().Brush().SetColor(clMenu);
    b.Canvas().FillRect(TRect(0, 0, S, S));
    const TColor LCouleur = (ATag < 0 ? -ATag : ATag) == 1 ? clBlack : TColor(0xFFFFFF);
    DessinerFlecheTriangle(b.Canvas(), (S - A) / 2, A / 2, A, ATag < 0 ? dfBas : dfHaut, clBlack, LCouleur);
    b.SetTransparentColor(clMenu);
    m->SetImageIndex(LImages->Add(b));
  };
  for (int32_t k = 1; k <= 2; ++k) {
    if (LSource) {
      Element(Format(ChargerRessource(STriCroissant), {k}), k);
      Element(Format(ChargerRessource(STriDecroissant), {k}), -k);
    } else {
      Element(Format(ChargerRessource(STriSimple), {k}), k);
    }
  }
  FMenuTri->Items()->SetSubMenuImagesPossedees(std::move(LImages));
}

void TKVCustomSkinListe::ClicMenuTri(intptr_t ATag) {
  const int32_t LSens = ATag < 0 ? -1 : 1;
  const int32_t k = static_cast<int32_t>(ATag < 0 ? -ATag : ATag);
  if (k < 1 || k > 2) return;
  TCurseurTri* LCurseur = GetCurseurTri(k);
  TCurseurTri* LAutre = GetCurseurTri(3 - k);
  const int32_t C = FColonneMenuTri;
  bool LInverse = false;
  if (LAutre->GetNumeroColonne() == C) {
    LAutre->Affecter(LCurseur->GetNumeroColonne(), LAutre->GetSensTri());
    LAutre->FInversionPopup = true;
    LInverse = true;
  }
  const int32_t LSensActuel = LCurseur->GetSensTri() == 1 ? 1 : -1;
  if (LInverse || LCurseur->GetNumeroColonne() != C || LSensActuel != LSens) SetCurseurTri(LCurseur, C, LSens);
}

bool TKVCustomSkinListe::TraiterTouche(uint16_t AKey) {
  if (AKey != 27 || !FBarreRecherche.Visible()) return false;
  FBarreRecherche.Fermer(true);
  return true;
}

bool TKVCustomSkinListe::TraiterRaccourci(uint16_t AKey, TShiftState AShift) {
  if (!AShift.Contains(TShiftStateItem::ssCtrl)) return false;
  if (AKey == u'C') {
    TKVSkinListeBoutonImage* B = FAscV->BoutonInterneSiCree(bExport);
    if (B == nullptr || !B->GetVisible() || !B->GetEnabled()) return false;
    B->Click();
    return true;
  }
  if (AKey == u'P') return ImprimerListe(this);
  if (AKey == u'F') {
    TKVSkinListeBoutonImage* B = FAscV->BoutonInterneSiCree(bRecherche);
    if (B == nullptr || !B->GetVisible() || !B->GetEnabled() || FBarreRecherche.Visible()) return false;
    return AfficherBarreRecherche();
  }
  return false;
}

// --- Files dragged from outside

std::vector<String> CheminsDeposes(const QMimeData* ADonnees) {
  std::vector<String> r;
  if (ADonnees == nullptr || !ADonnees->hasUrls()) return r;
  for (const QUrl& u : ADonnees->urls()) {
    if (r.size() >= CMaxFichiersDeposes) break;
    if (!u.isLocalFile()) continue;
    const String c = QStringVersChaine(u.toLocalFile());
    if (!c.empty() && c.size() <= CMaxLongueurChemin) r.push_back(c);
  }
  return r;
}

void TKVCustomSkinListe::dragEnterEvent(QDragEnterEvent* E) {
  FGlisserDeposer.EntreeFichiers();
  if (!CheminsDeposes(E->mimeData()).empty() && OnFileDrop) E->acceptProposedAction();
}

void TKVCustomSkinListe::dragMoveEvent(QDragMoveEvent* E) {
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
  FPartiesFixes.SuivreHauteursParDefaut();
  RecalculerDisposition();
  FAscV->MettreAJourPlage();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}
