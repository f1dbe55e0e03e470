/*
 * Makes grid columns tied to their grid and gives them a common set of cell drawings: ticks,
 * colour patches, selection frames, expand glyphs, pictures with totals and text on a coloured
 * rectangle. The Create methods build a column, and all but CreateUtil hand it to the list before
 * it looks up its objects. A cell drawing usually fills the background through the grid's painters
 * first, then puts its glyph, picture or text on top. Drawings made straight on the canvas are
 * skipped during an export, while glyphs and texts go through the painters. The drawing methods
 * that use the grid do not test it for null, so it must be set before the first paint.
 */
#include "InfoColonneClientGraphique.h"

#include <algorithm>
#include <array>

#include "drawing/CouleursTSL.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"
#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

TKVInfoColonneClientGraphique::TKVInfoColonneClientGraphique(TOrvikListe* AGrille, const String& ANom,
                                                             const String& ATitreCourt, const String& ATitreLong,
                                                             int32_t ALargeur, const String& ADefaultHintCelluleTitre,
                                                             bool AToujoursVisible, TGraphic* AImage)
    : TAbstractInfoColonne(ANom, ATitreCourt, ATitreLong, ALargeur, ADefaultHintCelluleTitre, AToujoursVisible,
                           AImage) {
  // The base constructors take no grid and leave the pointer null, so it is set here, before any
  // drawing method can need it.
  SetGrille(AGrille);
}

// The count travels in TParCaracteres, so it cannot be mistaken for the pixel width that the other
// constructor takes as a bare number.
TKVInfoColonneClientGraphique::TKVInfoColonneClientGraphique(TOrvikListe* AGrille, const String& ANom,
                                                             const String& ATitreCourt, const String& ATitreLong,
                                                             const String& ADefaultHintCelluleTitre,
                                                             TParCaracteres ANombreDefaultChar, bool AToujoursVisible,
                                                             TGraphic* AImage)
    : TAbstractInfoColonne(ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre, ANombreDefaultChar,
                           AToujoursVisible, AImage) {
  SetGrille(AGrille);
}

// The list receives the ownership; the pointer returned is only for further settings and must not
// be freed by the caller.
TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::Ajouter(
    TKVSkinListe& AListe, std::unique_ptr<TKVInfoColonneClientGraphique> AColonne,
    const TDictionnaireObjetParClasse& AObjets) {
  // The address is read before the move, which leaves AColonne empty.
  TKVInfoColonneClientGraphique* c = AColonne.get();
  AListe.AjouterColonne(std::move(AColonne));
  // Done after the add, so a list found in AObjets has the last word on the column's grid.
  c->RecupererObjets(AObjets);
  return c;
}

// The titles are empty, there is no title picture and the always-visible flag is off; CreateTitre
// is the way to set them at creation.
TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::CreateNom(TKVSkinListe& AListe,
                                                                        const TDictionnaireObjetParClasse& AObjets,
                                                                        const String& ANom, int32_t ALargeur,
                                                                        const String& ADefaultHintCelluleTitre) {
  return Ajouter(AListe,
                 std::make_unique<TKVInfoColonneClientGraphique>(AListe.Grille(), ANom, String(), String(), ALargeur,
                                                                 ADefaultHintCelluleTitre, false, nullptr),
                 AObjets);
}

// The column refers to AImage without owning it, so the picture must live as long as the column
// uses it.
TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::CreateTitre(TKVSkinListe& AListe,
                                                                          const TDictionnaireObjetParClasse& AObjets,
                                                                          const String& ANom, const String& ATitreCourt,
                                                                          const String& ATitreLong, int32_t ALargeur,
                                                                          const String& ADefaultHintCelluleTitre,
                                                                          bool AToujoursVisible, TGraphic* AImage) {
  return Ajouter(
      AListe,
      std::make_unique<TKVInfoColonneClientGraphique>(AListe.Grille(), ANom, ATitreCourt, ATitreLong, ALargeur,
                                                      ADefaultHintCelluleTitre, AToujoursVisible, AImage),
      AObjets);
}

TKVInfoColonneClientGraphique* TKVInfoColonneClientGraphique::CreateNbChr(
    TKVSkinListe& AListe, const TDictionnaireObjetParClasse& AObjets, const String& ANom, const String& ATitreCourt,
    const String& ATitreLong, const String& ADefaultHintCelluleTitre, int32_t ANombreDefaultChar, bool AToujoursVisible,
    TGraphic* AImage) {
  return Ajouter(AListe,
                 std::make_unique<TKVInfoColonneClientGraphique>(
                     AListe.Grille(), ANom, ATitreCourt, ATitreLong, ADefaultHintCelluleTitre,
                     TParCaracteres{ANombreDefaultChar}, AToujoursVisible, AImage),
                 AObjets);
}

// Unlike the other Create methods, this one does not add the column: the caller gets the ownership
// and has to pass it on. Every property is asked of the utility under the key ANom.
std::unique_ptr<TKVInfoColonneClientGraphique> TKVInfoColonneClientGraphique::CreateUtil(
    TOrvikListe& AListe, const String& ANom, IUtilitaireAffichageColonneStr& AUtilitaire,
    const TDictionnaireObjetParClasse& AObjets) {
  auto c = std::make_unique<TKVInfoColonneClientGraphique>(
      &AListe, ANom, AUtilitaire.LireLibelleCourt(ANom), AUtilitaire.LireLibelleLong(ANom),
      AUtilitaire.LargeurColonne(ANom), AUtilitaire.HintTitre(ANom), AUtilitaire.EstToujoursVisible(ANom),
      AUtilitaire.ImageTitre(ANom));
  // Set after the construction because the pixel-width constructor has no parameter for the sample
  // text.
  c->ChaineLargeurInitialeUC = AUtilitaire.ChaineLargeurInitiale(ANom);
  c->RecupererObjets(AObjets);
  return c;
}

// When AObjets gives no list, the grid received by the constructor stays in place.
void TKVInfoColonneClientGraphique::RecupererObjets(const TDictionnaireObjetParClasse& AObjets) {
  if (auto* l = AObjets.Get<TKVSkinListe>(true)) SetGrille(l->Grille());
}

// Overwrites the whole record, so nothing of a previous edit remains. The values are given by
// position and must follow the order of the fields in TypeInfosEdition.
void TKVInfoColonneClientGraphique::InitialiserParametresEdition(TypeInfosEdition& AInfosEdition, int32_t ACol,
                                                                 int32_t ARow, TypeToucheDeValidation AToucheFinale,
                                                                 bool AContinuerEdition, bool ATrier) {
  AInfosEdition = TypeInfosEdition{ACol, ARow, AToucheFinale, AContinuerEdition, ATrier};
}

// Gives back only the final key and the continue flag; the cell position and the sort flag stay in
// the record for whoever needs them.
void TKVInfoColonneClientGraphique::RestituerParametresEdition(TypeToucheDeValidation& AToucheFinale,
                                                               bool& AContinuerEdition,
                                                               const TypeInfosEdition& AInfosEdition) {
  AToucheFinale = AInfosEdition.ToucheFinale;
  AContinuerEdition = AInfosEdition.ContinuerEdition;
}

// ---------------------------------------------------------------------------
// Drawing shared by the screens' columns

namespace {

// These code points lie in Unicode's private use area, so they have a shape only in an icon font
// that defines them.
constexpr TypeCodeChar CGlypheCoche = 0xF00C;
constexpr TypeCodeChar CGlypheCroix = 0xF00D;
constexpr TypeCodeChar CGlypheMobile = 0xF10B;
constexpr TypeCodeChar CGlypheDeployer = 0xF196;
constexpr TypeCodeChar CGlypheReduire = 0xF147;
constexpr TColor CGrisImage = 0x808080;
// The side of the expand picture at 96 DPI.
constexpr int32_t CTailleImageDeploiement = 11;

}  // namespace

void TKVInfoColonneClientGraphique::AfficherCocheVerte(const TRect& ARect, TListRQTDrawState AEtat, bool AAfficher,
                                                       TAlignment AAlign, TVerticalAlignment AVAlign) {
  TOrvikListe& G = *GetGrille();
  // The background is painted even when AAfficher is false, so a cell that loses its tick does not
  // keep the old one.
  G.Peintres().FillStdCell(ARect, AEtat);
  if (AAfficher)
    G.Peintres().DrawTessFontType(ARect,
                                  TypeInfoChar::CreateBasic(CGlypheCoche, CouleurVerte(false), efsNormal, rNormal),
                                  AEtat, AAlign, AVAlign, clNone);
}

// The glyph gets clNone instead of a colour of its own, which leaves it in the text colour of the
// cell's state, where the ticks impose theirs.
void TKVInfoColonneClientGraphique::AfficherMobile(const TRect& ARect, TListRQTDrawState AEtat, bool AAfficher,
                                                   TAlignment AAlign, TVerticalAlignment AVAlign) {
  TOrvikListe& G = *GetGrille();
  G.Peintres().FillStdCell(ARect, AEtat);
  if (AAfficher)
    G.Peintres().DrawTessFontType(ARect, TypeInfoChar::CreateBasic(CGlypheMobile, clNone, efsNormal, rNormal), AEtat,
                                  AAlign, AVAlign, clNone);
}

// There is no vertical alignment to choose here: the tick is always centred in height.
void TKVInfoColonneClientGraphique::AfficherCocheGrise(const TRect& ARect, TListRQTDrawState AEtat, bool AAfficher,
                                                       TAlignment AAlign) {
  TOrvikListe& G = *GetGrille();
  G.Peintres().FillStdCell(ARect, AEtat);
  if (AAfficher)
    G.Peintres().DrawTessFontType(ARect,
                                  TypeInfoChar::CreateBasic(CGlypheCoche, CouleurGrisee(false), efsNormal, rNormal),
                                  AEtat, AAlign, taVerticalCenter, clNone);
}

// Has no display flag, so the caller decides beforehand whether the cell gets a cross.
void TKVInfoColonneClientGraphique::AfficherCroixRouge(const TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe& G = *GetGrille();
  G.Peintres().FillStdCell(ARect, AEtat);
  G.Peintres().DrawTessFontType(ARect,
                                TypeInfoChar::CreateBasic(CGlypheCroix, CouleurRougeErreur(false), efsNormal, rNormal),
                                AEtat, taCenter, taVerticalCenter, clNone);
}

// Paints only the patch. The margin around it, and the whole cell for clNone or in an export, keep
// what was there, so the caller must have filled the background.
void TKVInfoColonneClientGraphique::AfficherCouleur(const TRect& ARect, TColor ACouleur) {
  TOrvikListe& G = *GetGrille();
  if (ACouleur == clNone || G.Peintres().EstEnExport()) return;
  TRect R = ARect;
  // The margin is 2 pixels at 96 DPI: a cell of 60 by 20 gives a patch of 56 by 16, and a cell 4
  // pixels wide or less gives none.
  const int32_t m = EchelleDPI(2);
  R.Inflate(-m, -m);
  if (R.IsEmpty()) return;
  TCanvas& C = *G.GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(ACouleur);
  C.FillRect(R);
}

void TKVInfoColonneClientGraphique::AfficherCouleurEncadree(const TRect& ARect, TListRQTDrawState AEtat,
                                                            TColor ACouleur) {
  TOrvikListe& G = *GetGrille();
  G.Peintres().FillStdCell(ARect, AEtat);
  if (ACouleur == clNone || G.Peintres().EstEnExport()) return;
  AfficherCouleur(ARect, ACouleur);
  // The same margin as in AfficherCouleur, so that the frame falls on the edge of the patch; the
  // two must change together.
  TRect R = ARect;
  const int32_t m = EchelleDPI(2);
  R.Inflate(-m, -m);
  if (R.IsEmpty()) return;
  TCanvas& C = *G.GetCanvasDessin();
  // Only the colour is set: the brush is already solid, since AfficherCouleur has just drawn
  // whenever this point is reached.
  C.Brush().SetColor(G.Teintes().CouleurTexteEtat(AEtat, clNone));
  C.FrameRect(R);
}

void TKVInfoColonneClientGraphique::DessinerCadreSelection(const TRect& ARect, TypeGenreCadreSelection AGenreCadre) {
  TOrvikListe& G = *GetGrille();
  if (G.Peintres().EstEnExport()) return;
  TRect R = ARect;
  // For a line the frame runs from the left edge of the grid to the end of its columns. With a
  // cell from 100 to 180 and a boundary at 640 it covers 0 to 640; with a boundary at 150 it still
  // reaches 180, so the cell is never cut.
  if (AGenreCadre == gcs_ligne) {
    TDrawInfoListe D;
    G.CalcDrawInfo(D);
    R.Left = 0;
    R.Right = std::max(ARect.Right, D.HorzGridBoundary);
  }
  TCanvas& C = *G.GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(G.Teintes().CouleurFondSelection());
  C.FrameRect(R);
  // A second frame just inside the first thickens the line; a rectangle too thin to have an inside
  // keeps one frame.
  R.Inflate(-1, -1);
  if (!R.IsEmpty()) C.FrameRect(R);
}

// Each of the two pictures is made at its first request, at the scale of that moment, then shared
// by all columns until the program ends. The caller must not free the result.
TGraphic* TKVInfoColonneClientGraphique::ImageDeploiement(bool AEstDeploye) {
  static std::array<std::unique_ptr<TBitmap>, 2> LImages;
  // A reference to the slot, so that the assignment below fills the cache itself.
  std::unique_ptr<TBitmap>& b = LImages[AEstDeploye ? 1 : 0];
  if (!b) {
    const int32_t t = EchelleDPI(CTailleImageDeploiement);
    // A mid grey that reads on light and dark lines; the white around it is transparent.
    b = BitmapInfoChar(
        TypeInfoChar::CreateBasic(AEstDeploye ? CGlypheReduire : CGlypheDeployer, CGrisImage, efsNormal, rNormal),
        TSize{t, t}, clWhite);
  }
  return b.get();
}

// Draws the glyph in a zone at the left of the cell and moves ARect.Left past it, so the caller
// can draw its text in what remains.
void TKVInfoColonneClientGraphique::CPAfficherImageDeploiement(TRect& ARect, TListRQTDrawState AEtat, bool AEstDeploye,
                                                               TypeSurFond ASurFondCumul, int32_t ANiveau,
                                                               int32_t ANiveauMax) {
  TOrvikListe& G = *GetGrille();
  TypeInfoCumul LCumul;
  // This record describes no real total; it only carries the level from which the indentation and
  // the background are worked out.
  LCumul.CreateLevel(AEstDeploye, ANiveau, ANiveauMax, dcCellule);
  const int32_t LIndentation = G.Mesures().GetIndentationCumul(LCumul, true);
  const int32_t t = EchelleDPI(CTailleImageDeploiement);
  // At 96 DPI, with Left at 10 and an indentation of 16, the zone ends at 10 + 16 + 11 + 4 = 41,
  // the last 4 being the gap before the text. In a cell that ends at 30 it stops at 30.
  TRect LZone(ARect.Left, ARect.Top, std::min(ARect.Right, ARect.Left + LIndentation + t + EchelleDPI(4)),
              ARect.Bottom);
  if (ASurFondCumul == tsfCumul)
    G.Peintres().DrawStdCumul(LZone, String(), AEtat, LCumul.GetLevel(), LCumul.GetLevelMax(), taLeftJustify, {});
  else
    G.Peintres().FillStdCell(LZone, AEtat);
  // The glyph drawn in the state's text colour, sharp at any scale.
  const TRect P = RectAligne(t, t, TRect(LZone.Left + LIndentation, LZone.Top, LZone.Right, LZone.Bottom),
                             taLeftJustify, taVerticalCenter);
  G.Peintres().DrawTessFontType(
      P, TypeInfoChar::CreateBasic(AEstDeploye ? CGlypheReduire : CGlypheDeployer, clNone, efsNormal, rNormal), AEtat,
      taCenter, taVerticalCenter, clNone);
  // In a cell too narrow for the zone this makes ARect zero pixels wide, which the caller must
  // accept.
  ARect.Left = LZone.Right;
}

void TKVInfoColonneClientGraphique::AfficherImageEtCumul(const TRect& ARect, TListRQTDrawState AEtat, TGraphic* AImage,
                                                         const String& ATexte, int32_t ALevel, int32_t ALevelMax,
                                                         bool ASurligneEntiere) {
  TOrvikListe& G = *GetGrille();
  TRect R = ARect;
  // Without a picture, or with an empty one, the text takes the whole cell.
  if (AImage != nullptr && !AImage->GetEmpty()) {
    // Leaves 2 pixels at 96 DPI on each side: a picture 16 wide takes 20. The picture keeps its
    // own size; only the margins follow the scale.
    const int32_t w = AImage->GetWidth() + EchelleDPI(4);
    const TRect LImage(R.Left, R.Top, std::min(R.Right, R.Left + w), R.Bottom);
    // Chooses whether the total's background also runs under the picture or starts only at the
    // text.
    if (ASurligneEntiere)
      G.Peintres().DrawStdCumul(LImage, String(), AEtat, ALevel, ALevelMax, taLeftJustify, {});
    else
      G.Peintres().FillStdCell(LImage, AEtat);
    // The picture is centred in height: 16 high in a cell of 24, it starts 4 lower. One taller
    // than the cell would give a negative offset, so it is held at the top.
    if (!G.Peintres().EstEnExport())
      G.GetCanvasDessin()->Draw(LImage.Left + EchelleDPI(2),
                                LImage.Top + std::max(0, (LImage.Height() - AImage->GetHeight()) / 2), *AImage);
    R.Left = LImage.Right;
  }
  G.Peintres().DrawStdCumul(R, ATexte, AEtat, ALevel, ALevelMax, taLeftJustify, {TFontStyle::fsBold});
}

TColor TKVInfoColonneClientGraphique::CouleurRectangle(TypeRectangleCouleur ACouleur) {
  // There is no default case, so a compiler that checks switches over enums can point out a new
  // value left without a colour.
  switch (ACouleur) {
    case trcGris:
      return CouleurGrisee(false);
    case trcBleu:
      return CouleurBleue(false);
    case trcBleuClair:
      return CouleurBleue(true);
    // The first and last bytes are equal, so the colour is the same whichever of red and blue
    // comes first.
    case trcVertFonce:
      return TColor(0x1E6B1E);
    case trcVert:
      return CouleurVerte(false);
    case trcVertClair:
      return CouleurVerte(true);
    case trcOrange:
      return CouleurOrange(false);
    case trcOrangeClair:
      return CouleurOrange(true);
    case trcRouge:
      return CouleurRougeErreur(false);
    case trcRougeClair:
      return CouleurRougeErreur(true);
  }
  // Reached only by a value outside the cases above, which gets the same grey as trcGris.
  return CouleurGrisee(false);
}

void TKVInfoColonneClientGraphique::EcrireTexteDansRectangleDeCouleur(const TRect& ARect, TListRQTDrawState AEtat,
                                                                      const String& ATexte,
                                                                      TypeRectangleCouleur ACouleurRectangle,
                                                                      bool AInerte) {
  TOrvikListe& G = *GetGrille();
  G.Peintres().FillStdCell(ARect, AEtat);
  // An export receives the text alone, without the rectangle or its colours.
  if (G.Peintres().EstEnExport()) {
    G.Peintres().CaptureTexte(ARect, 0, ATexte, {}, clNone, clNone);
    return;
  }
  TCanvas& C = *G.GetCanvasDessin();
  // AInerte wins over the requested colour, for the rectangle here and for the text below.
  const TColor LFond = AInerte ? CouleurGrisee(true) : CouleurRectangle(ACouleurRectangle);
  const int32_t m = EchelleDPI(2);
  // At 96 DPI m is 2: a text 50 wide asks for 58, which fits a cell of 100, but a cell of 40
  // allows only 36 and the text ends in an ellipsis. An empty text still gives a small rectangle 8
  // wide.
  const int32_t LLargeur = std::min(ARect.Width() - 2 * m, C.TextWidth(ATexte) + 4 * m);
  // The height is measured on a fixed character, so rectangles in cells of equal height match
  // whatever their text. Sizes below zero, in a tiny cell, are brought to 0 and nothing is drawn.
  TRect R = RectAligne(std::max(0, LLargeur), std::max(0, std::min(ARect.Height() - 2 * m, C.TextHeight(u"0") + m)),
                       ARect, taCenter, taVerticalCenter);
  if (R.IsEmpty()) return;
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(LFond);
  // The pen takes the colour of the fill, so no outline shows around the rounded rectangle.
  C.Pen().SetColor(LFond);
  C.RoundRect(R.Left, R.Top, R.Right, R.Bottom, 2 * m, 2 * m);
  // A clear brush keeps the text from painting its own background over the rectangle.
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(AInerte ? CouleurTexteSecondaire() : CouleurTexteContrastee(LFond));
  C.DrawText(ATexte, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The canvas is shared with the other drawings, so the clear style must not stay on its brush.
  C.Brush().SetStyle(bsSolid);
}
