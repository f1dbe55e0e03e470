/*
 * Builds the descriptors of the grid's columns, works out their default widths, draws their titles
 * and keeps them in ordered tables. A width comes from pixels at 96 DPI, a number of characters or
 * a sample text, and GetLargeurDefaultAuDPI turns whichever applies into pixels with the grid's
 * canvas and PPI. Measuring and drawing go through RQTStringList, so a descriptor needs its grid
 * first; without one it gives its stored width and draws no title. The tables hold plain pointers
 * and delete them only when FPossede is set.
 */
#include "grid_qt/InfoColonne.h"

#include <algorithm>

#include "controls/PopupMenu.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"
#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/OrvikListe.h"

// --- TAbstractInfoColonneBase

void TAbstractInfoColonneBase::Initialiser(const String& ANom) {
  InitialiserValeursDefaut();
  Nom = ANom;
  Autorisee = true;
  FEditable = true;
}

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const String& ANom, int32_t ALargeur,
                                                   const String& ADefaultHintCelluleTitre) {
  Initialiser(ANom);
  Largeur = ALargeur;
  // Largeur is the width in use and may change; this one stays as the reference for later scaling.
  FLargeurDefautDPI96 = ALargeur;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
}

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const String& ANom, const String& ATitreCourt,
                                                   const String& ATitreLong, int32_t ALargeur,
                                                   const String& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                                   TGraphic* AImage) {
  Initialiser(ANom);
  AffecterTitres(ATitreCourt, ATitreLong);
  Largeur = ALargeur;
  FLargeurDefautDPI96 = ALargeur;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

// The wrapper types TParCaracteres here and TParEchantillon in the next constructor keep these
// overloads apart from the one that takes pixels. Neither sets Largeur, since text can be measured
// only once there is a grid canvas.
TAbstractInfoColonneBase::TAbstractInfoColonneBase(const String& ANom, const String& ATitreCourt,
                                                   const String& ATitreLong, const String& ADefaultHintCelluleTitre,
                                                   TParCaracteres ANombreDefaultChar, bool AToujoursVisible,
                                                   TGraphic* AImage) {
  Initialiser(ANom);
  AffecterTitres(ATitreCourt, ATitreLong);
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  FNombreDefaultChar = ANombreDefaultChar.Nombre;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const String& ANom, const String& ATitreCourt,
                                                   const String& ATitreLong, TParEchantillon AChaineLargeurInitialeUC,
                                                   const String& ADefaultHintCelluleTitre, bool AToujoursVisible,
                                                   TGraphic* AImage) {
  Initialiser(ANom);
  AffecterTitres(ATitreCourt, ATitreLong);
  ChaineLargeurInitialeUC = std::move(AChaineLargeurInitialeUC.Texte);
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

void TAbstractInfoColonneBase::InitialiserValeursDefaut() {
  NombreMinChar = 3;
  NombreMaxChar = 100;
  Borders = TColonneBorders{cbLeft, cbRight};
  DrawLines = true;
  DrawTitleLine = true;
  FTitrePicTxtPosition = ptpRightPicCenterTxt;
  FTessFont = TypeInfoChar();
}

void TAbstractInfoColonneBase::SetFixed(bool AValue) {
  FFixed = AValue;
  // Not undone by a later SetFixed(false): the earlier value is lost.
  if (AValue) ToujoursVisible = false;
}

void TAbstractInfoColonneBase::AffecterTitres(const String& ATitreCourt, const String& ATitreLong) {
  TitreCourt = ATitreCourt;
  TitreLong = ATitreLong;
  // Each title stands in for a missing other one: a short "Qty" with no long title gives "Qty" for
  // both. They stay empty only when both came in empty.
  if (TitreCourt.empty() && !TitreLong.empty()) TitreCourt = TitreLong;
  if (TitreLong.empty() && !TitreCourt.empty()) TitreLong = TitreCourt;
}

void TAbstractInfoColonneBase::SetNombreDefaultChar(int32_t AValue) {
  FNombreDefaultChar = AValue;
  // A count of 0 or less is stored but leaves the other width sources in place.
  if (AValue <= 0) return;
  // A positive count becomes the only source. The sample text has to go because
  // GetLargeurDefaultAuDPI prefers it to the count.
  FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC.clear();
  // A width read from persistence wins over the new default.
  if (!FLargeurLuePersistance) Largeur = GetLargeurDefaultAuDPI();
}

void TAbstractInfoColonneBase::ParametrerImageTitre(TGraphic* AImage, TPicTextPosition APosition) {
  FImage = AImage;
  FTitrePicTxtPosition = APosition;
}

void TAbstractInfoColonneBase::ParametrerTessFontTitre(const TypeInfoChar& ATessFont, TPicTextPosition APosition) {
  FTessFont = ATessFont;
  FTitrePicTxtPosition = APosition;
}

// --- TAbstractInfoColonne

TCanvas* TAbstractInfoColonne::GetCanvasDessin() {
  return RQTStringList != nullptr ? RQTStringList->GetCanvasDessin() : nullptr;
}

void TAbstractInfoColonne::SetFixed(bool AValue) {
  TAbstractInfoColonneBase::SetFixed(AValue);
  if (!AValue) return;
  // A fixed column leaves the shown columns and is no longer allowed. Going back to not fixed
  // restores neither, because of the return above.
  if (RQTStringList != nullptr) RQTStringList->TablesColonnes().SetColonneAffichee(Numero, false);
  Autorisee = false;
}

int32_t TAbstractInfoColonne::MesurerTexte(TCanvas& ACanvas, StringView ATexte) {
  // Needs a grid; GetLargeurDefaultAuDPI calls this only after obtaining a canvas from it. The
  // margin is 4 on each side, scaled to the PPI.
  const int32_t LPPI = RQTStringList->GetCurrentPPI();
  return TaillePoliceADpi(&ACanvas.Font(), ATexte, LPPI).cx + 2 * EchelleDPIPour(4, LPPI);
}

int32_t TAbstractInfoColonne::GetLargeurDefaultAuDPI() {
  TCanvas* C = RQTStringList != nullptr ? RQTStringList->GetCanvasDessin() : nullptr;
  if (C == nullptr) return FLargeurDefautDPI96;
  C->Font().Assign(RQTStringList->Font());
  C->Font().SetStyle(TFontStyles());
  // Read after the style was cleared, so the end of the method restores the plain style. The
  // canvas also keeps the grid's font.
  const TFontStyles LStyle = C->Font().GetStyle();
  int32_t r = 0;
  // Sources in order of priority: the column type's text in its own style, then the sample text,
  // then the number of characters, and last the 96 DPI width.
  if (ChaineTypeCol.GetDrawCell() != dwDefault) {
    C->Font().SetStyle(ChaineTypeCol.GetFontStyle());
    r = MesurerTexte(*C, ChaineTypeCol.ToString());
  } else if (ChaineLargeurInitialeUC.empty()) {
    if (GetNombreDefaultChar() <= 0) return EchelleDPIPour(FLargeurDefautDPI96, RQTStringList->GetCurrentPPI());
    // A count of 8 measures the text "00000000".
    r = MesurerTexte(*C, String(size_t(GetNombreDefaultChar()), u'0'));
  } else {
    C->Font().SetStyle(TFontStyles{TFontStyle::fsBold});
    // Measured in bold, and never narrower than the short title.
    r = std::max(MesurerTexte(*C, TitreCourt), MesurerTexte(*C, ChaineLargeurInitialeUC));
  }
  C->Font().SetStyle(LStyle);
  return r;
}

bool TAbstractInfoColonne::LargeurTexteChaineTypeCol(int32_t& AWidth) {
  AWidth = 0;
  if (ChaineTypeCol.GetDrawCell() == dwDefault) return false;
  if (TCanvas* C = GetCanvasDessin()) {
    const TFontStyles LStyle = C->Font().GetStyle();
    C->Font().SetStyle(ChaineTypeCol.GetFontStyle());
    AWidth = C->TextWidth(ChaineTypeCol.ToString());
    C->Font().SetStyle(LStyle);
  }
  // True means that the column has a type text, not that it was measured: without a canvas the
  // width stays 0.
  return true;
}

void TAbstractInfoColonne::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState) {
  if (RQTStringList == nullptr) return;
  const uint32_t LGroupe = RQTStringList->FusionsTitres().RectFusionTitre(Nom, ACol + 1, ARect, ARow, false, true);
  String LTexte;
  // A merged title takes the place of the column's own, with the same text given as long and short
  // form.
  if (RQTStringList->FusionsTitres().TexteFusion(LGroupe, LTexte))
    RQTStringList->DrawTitle(ARect, LTexte, LTexte);
  else
    DessinerTitreColonne(ARect);
}

void TAbstractInfoColonne::DessinerTitreColonne(const TRect& ARect) {
  if (RQTStringList == nullptr) return;
  // Only the first available form is drawn: image, then glyph, then text. With none of them the
  // cell gets no title.
  if (GetImage() != nullptr)
    RQTStringList->Peintres().DrawTitleImage(ARect, GetImage(), GetTitrePicTxtPosition(), TitreLong, TitreCourt);
  else if (GetTessFont().Initialized())
    RQTStringList->DrawTitleGlyphe(ARect, GetTessFont(), GetTitrePicTxtPosition(), TitreLong, TitreCourt);
  else if (!TitreLong.empty() || !TitreCourt.empty())
    RQTStringList->DrawTitle(ARect, TitreLong, TitreCourt);
}

namespace {
// The glyph of a title's menu button (a caret pointing down).
constexpr TypeCodeChar CGlypheMenuTitre = 0xF0D7;
}  // namespace

void TAbstractInfoColonne::DeclarerTitrePopupBtn(const TRect& ARect, TKVPopupMenu* APopupMenu) {
  TCellButton* b = FPopupMenuTitleBtn.Get();
  if (APopupMenu == nullptr || RQTStringList == nullptr) {
    // The button is hidden, not destroyed, so a later call with a menu can show it again.
    if (b != nullptr) b->SetVisible(false);
    return;
  }
  // Made on first need, and made again if the weak reference no longer leads to a button.
  if (b == nullptr) {
    b = dynamic_cast<TCellButton*>(RQTStringList->Primitives().CreerBoutonGlyphe(u"MenuTitre_" + Nom, CGlypheMenuTitre,
                                                                                 String(), nullptr, 0, 0, 0));
    if (b == nullptr) return;
    FPopupMenuTitleBtn = TRefFaible<TCellButton>(b);
  }
  b->PopupMenu = APopupMenu;
  // Placed one pixel from the right edge and centred in height: in a rectangle 100 wide and 24
  // high at the origin, a 16 × 16 button goes to (83, 4).
  b->SetPosition(TPoint{ARect.Right - b->GetWidth() - 1, ARect.Top + (ARect.Height() - b->GetHeight()) / 2});
  b->SetVisible(true);
}

std::unique_ptr<TInfoColonne> TInfoColonne::CreateUtil(TOrvikListe& AListe, const String& ANom,
                                                       IUtilitaireAffichageColonneStr& AUtilitaireColonne) {
  IUtilitaireAffichageColonneStr& U = AUtilitaireColonne;
  auto c =
      std::make_unique<TInfoColonne>(ANom, U.LireLibelleCourt(ANom), U.LireLibelleLong(ANom), U.LargeurColonne(ANom),
                                     U.HintTitre(ANom), U.EstToujoursVisible(ANom), U.ImageTitre(ANom));
  // When not empty, this sample takes priority over the width from LargeurColonne as soon as the
  // default width is measured.
  c->ChaineLargeurInitialeUC = U.ChaineLargeurInitiale(ANom);
  c->SetGrille(&AListe);
  return c;
}

namespace {
// Cells of a total line take part only when drawn by cell; column 0 never with the reserved first column.
bool CelluleCumulConcernee(const TOrvikListe* AGrille, int32_t ACol, const TypeInfoCumul& AInfos) {
  if (AInfos.DessinCumul != dcCellule && AInfos.DessinCumul != dcCustom) return false;
  return !(ACol == 0 && AGrille != nullptr && AGrille->Tailles().GetColonneCoche());
}
}  // namespace

bool TAbstractInfoColonne::EstPremiereCelluleDeNiveau(uint32_t, int32_t ACol, const TypeInfoCumul& AInfosCumul) {
  if (!CelluleCumulConcernee(RQTStringList, ACol, AInfosCumul)) return false;
  const int32_t L = AInfosCumul.GetLevel(), M = AInfosCumul.GetLevelMax(), C = AInfosCumul.CustomColIndex;
  const bool G = RQTStringList != nullptr && RQTStringList->Tailles().GetColonneCoche();
  // With the reserved first column the levels start one column further right.
  return (!G && C == -1 && 0 < L && L < M && ACol + 1 == L) || (G && 0 < L && L < M && ACol == L);
}

bool TAbstractInfoColonne::EstCelluleRepetition(uint32_t, int32_t ACol, const TypeInfoCumul& AInfosCumul) {
  if (!CelluleCumulConcernee(RQTStringList, ACol, AInfosCumul)) return false;
  const int32_t L = AInfosCumul.GetLevel(), C = AInfosCumul.CustomColIndex;
  const bool G = RQTStringList != nullptr && RQTStringList->Tailles().GetColonneCoche();
  // These are the cells to the left of where the level starts. Level 3 with no custom column
  // covers columns 0 and 1, or 1 and 2 with the reserved column, as column 0 was refused above. A
  // custom column 4 covers 0 to 3.
  return (C == -1 && L > 1 && ACol < L - 1) || (G && L > 1 && ACol <= L - 1) || (C > 0 && ACol < C);
}

// --- Tables

TTableInfoColonne::~TTableInfoColonne() { Clear(); }

TAbstractInfoColonne* TTableInfoColonne::GetByNom(const String& ANom) const noexcept {
  for (TAbstractInfoColonne* c : FElements)
    if (c->Nom == ANom) return c;
  return nullptr;
}

int32_t TTableInfoColonne::IndexOf(const TAbstractInfoColonne* AColonne) const noexcept {
  auto it = std::find(FElements.begin(), FElements.end(), AColonne);
  return it == FElements.end() ? -1 : static_cast<int32_t>(it - FElements.begin());
}

int32_t TTableInfoColonne::Add(TAbstractInfoColonne* AColonne) {
  FElements.push_back(AColonne);
  return Count() - 1;
}

void TTableInfoColonne::Insert(int32_t AIndex, TAbstractInfoColonne* AColonne) {
  // An index out of range is brought back to the nearest end, whereas Delete and Move ignore one.
  FElements.insert(FElements.begin() + std::clamp(AIndex, 0, Count()), AColonne);
}

void TTableInfoColonne::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TAbstractInfoColonne* c = FElements[size_t(AIndex)];
  // Taken out before being deleted, so the table never holds a pointer to a destroyed column.
  FElements.erase(FElements.begin() + AIndex);
  if (FPossede) delete c;
}

void TTableInfoColonne::Move(int32_t AFrom, int32_t ATo) {
  if (AFrom < 0 || AFrom >= Count() || ATo < 0 || ATo >= Count() || AFrom == ATo) return;
  TAbstractInfoColonne* c = FElements[size_t(AFrom)];
  FElements.erase(FElements.begin() + AFrom);
  // ATo is the final position, counted after the removal: moving 0 to 2 in A B C D gives B C A D.
  FElements.insert(FElements.begin() + ATo, c);
}

void TTableInfoColonne::Clear() {
  std::vector<TAbstractInfoColonne*> LElements;
  // The table is already empty while the columns are destroyed, so a destructor that looks into it
  // finds no dangling pointer.
  LElements.swap(FElements);
  if (FPossede)
    for (TAbstractInfoColonne* c : LElements) delete c;
}

TAbstractInfoColonne* TTableInfoColonneOrdonnee::GetByNumero(int32_t ANumero) const noexcept {
  // Looks for the number the column carries, which need not be its position in the table.
  for (TAbstractInfoColonne* c : Elements())
    if (c->Numero == ANumero) return c;
  return nullptr;
}
