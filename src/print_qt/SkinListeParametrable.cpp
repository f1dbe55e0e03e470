/*
 * Shows the columns of a printed list to scale inside a group box: a ruler on top, a grid whose
 * columns are sized like the printed ones, a separator where the printed zone ends and hatching
 * beyond it. Stored widths go to the screen through AppliquerLargeurs, and a width dragged by the
 * user comes back through ColonnesRedimensionnees; FApplicationLargeurs tells the two apart. Both
 * use one scale, FZoneEcran pixels for FLargeurZone millimetres, so CalculerZoneEcran must run
 * before the widths are applied whenever the box width or the ratio changes. Changes of width,
 * order or scroll end in PlacerSeparateur, which also has the ruler repainted.
 */
#include "SkinListeParametrable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "controls/Curseurs.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/SkinListe.h"
#include "print/ConvertisseurUnitesImp.h"

// The part of the list beyond the printed zone, hatched; it lets the mouse through.
class TZoneHorsImpression : public QWidget {
 public:
  // Without this attribute the hatching would take the mouse from the grid below, and columns
  // beyond the zone could no longer be dragged or resized.
  explicit TZoneHorsImpression(QWidget* AParent) : QWidget(AParent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QColor Couleur;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.fillRect(rect(), QBrush(Couleur, Qt::BDiagPattern));
  }
};

namespace {}  // namespace

// No column is created here: they come from SurDefinirColonne once the control has a parent. The
// callbacks capture this and are set on children that it creates itself.
TKVSkinListeParametrable::TKVSkinListeParametrable(TComponent* AOwner) : TKVCustomGroupBox(AOwner) {
  SetName(u"ListeParametrable");
  FPanelZoneImprimee = Creer<TKVSkinPanel>(this);
  FPanelZoneImprimee->SetName(u"PanelZoneImprimee");
  FPanelZoneImprimee->SetShowCaption(false);
  FPanelZoneImprimee->SetBevelOuter(bvNone);
  FPanelZoneImprimee->SetBevelInner(bvNone);
  FPanelZoneImprimee->SetParent(this);
  FPanelZoneImprimee->SetHeight(18);
  FPanelZoneImprimee->SetAlignWithMargins(true);
  FPanelZoneImprimee->SetMargins(TMargins{0, 0, 0, 3});
  FPanelZoneImprimee->SetAlign(alTop);
  FPanelZoneImprimee->OnPaint = [this](TComponent*) { PeindreRegle(); };

  FListe = Creer<TKVSkinListe>(this);
  FListe->SetName(u"ListeColonnes");
  FListe->SetParent(this);
  FListe->SetAlign(alClient);
  FListe->Grille()->Tailles().SetOptions(
      TListOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goColMoving});
  FListe->Grille()->Tailles().SetRQTOptions(TRQTOptions{AvecModification});
  FListe->SetScrollBars(ssHorizontal);
  FListe->Tris().SetNombreTris(1);
  FListe->Grille()->Tailles().SetFixedCols(0);
  FListe->Grille()->Tailles().SetFixedRows(1);
  FListe->Grille()->Tailles().SetColCount(0);
  // Lets a column of a few millimetres keep its scaled width, which can be only a few pixels.
  FListe->Grille()->Tailles().SetDefaultMinColWidth(1);
  FListe->LibelleExtraction().SetVisible(false);
  FListe->LibelleSelection().SetVisible(false);
  FListe->SetShowHint(true);
  for (int32_t b = 0; b < CNombreBoutonsInternes; ++b) FListe->Boutons().SetAvecBouton(TypeBoutonInterne(b), false);
  FListe->GetZoneLibre().SetCaption(u"- " + ChargerRessource(SAideDeplacerColonnes) + u"\r\n- " +
                                    ChargerRessource(SAideLargeurColonnes));
  FListe->GetZoneLibre().SetVisible(true);
  FListe->SetNombreLignes(1, 0, 0);
  FListe->OnDrawCell = [this](TObjetControle*, int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState) {
    DessinerCellule(ACol, ARow, ARect);
  };
  // Also reached when the code itself sets widths, hence the flag tested in
  // ColonnesRedimensionnees.
  FListe->OnColWidthsChanged = [this](TComponent*) { ColonnesRedimensionnees(); };
  // The host's column pointers are refreshed before the move is announced. The separator comes
  // last because GaucheFinZone walks the columns in display order, so a move can change which of
  // them fit in the zone.
  FListe->OnColumnMoved = [this](TObjetControle*, int32_t AAncienne, int32_t ANouvelle) {
    if (ActualiserPointeurInfosColonne) ActualiserPointeurInfosColonne(this);
    if (SurColonneDeplacee) SurColonneDeplacee(this, AAncienne, ANouvelle);
    PlacerSeparateur();
  };
  FListe->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>& ATris) {
    if (SurTrierColonnes) SurTrierColonnes(this, ATris);
  };
  FListe->OnTopLeftChanged = [this](TComponent*) { DefilementHorizontal(); };
  FListe->Grille()->FSurDessinerDimensionnement = [this](TOrvikListe*, TCanvas& C, int32_t ACol, const TRect& B) {
    DessinerRetourLargeur(C, ACol, B);
  };

  FPanelSeparation = Creer<TKVSkinPanel>(this);
  FPanelSeparation->SetName(u"PanelSeparation");
  FPanelSeparation->SetShowCaption(false);
  FPanelSeparation->SetBevelOuter(bvNone);
  FPanelSeparation->SetBevelInner(bvNone);
  FPanelSeparation->SetParent(this);
  FPanelSeparation->SetCouleurDynamique(CouleurTexteSecondaire);
  FPanelSeparation->SetBounds(0, 0, 2, 10);
  FPanelSeparation->SetVisible(false);

  // A plain Qt child of the grid, which deletes it. Its geometry is therefore in grid coordinates,
  // unlike the separator, which is placed in those of the group box.
  FHachures = new TZoneHorsImpression(FListe->Grille());
  FHachures->hide();
  FListe->Grille()->installEventFilter(this);
}

// Only watches the grid's mouse moves: the event still goes on to the grid through the inherited
// filter.
bool TKVSkinListeParametrable::eventFilter(QObject* ACible, QEvent* E) {
  if (E->type() == QEvent::MouseMove && ACible == FListe->Grille()) {
    // Once the grid has set its own cursor for this move: cursor 1 over the data rows when it set none.
    const QPoint p = static_cast<QMouseEvent*>(E)->position().toPoint();
    QPointer<TKVSkinListeParametrable> LMoi(this);
    // A zero delay runs this from the event loop, after the grid has handled the move; done at
    // once, the grid could still overwrite the cursor.
    QTimer::singleShot(0, this, [LMoi, p] {
      if (!LMoi) return;
      QWidget* G = LMoi->FListe->Grille();
      // A shape other than the arrow, such as one set over a column edge, is left alone.
      if (G->testAttribute(Qt::WA_SetCursor) && G->cursor().shape() != Qt::ArrowCursor) return;
      const bool LDonnees =
          LMoi->FListe->Grille()->MouseCoord(p.x(), p.y()).Y >= LMoi->FListe->Grille()->Tailles().GetFixedRows();
      AppliquerCurseur(G, LDonnees ? TCursor(1) : crDefault);
    });
  }
  return TKVCustomGroupBox::eventFilter(ACible, E);
}

TKVSkinListeParametrable::~TKVSkinListeParametrable() = default;

void TKVSkinListeParametrable::Loaded() {
  SetCaption(u" " + ChargerRessource(SOrganisationDesColonnes) + u" ");
  // The caption moves the ruler down: the separator follows.
  Realign();
  PlacerSeparateur();
}

// Accepts ratios above 0 and up to 1, and ignores the rest, NaN included, because the test is
// written as a negation. With 0.8 and a box 500 pixels wide, the zone takes 400 pixels.
void TKVSkinListeParametrable::SetRapportPositionHorsZone(double AValeur) {
  if (!(AValeur > 0 && AValeur <= 1)) return;
  FRapportPositionHorsZone = AValeur;
  CalculerZoneEcran();
  AppliquerLargeurs();
  if (ActualiserPointeurInfosColonne) ActualiserPointeurInfosColonne(this);
}

int32_t TKVSkinListeParametrable::GetNombreLignesTitre() const { return FListe->Grille()->Tailles().GetFixedRows(); }

void TKVSkinListeParametrable::SetNombreLignesTitre(int32_t AValeur) {
  AValeur = std::max(0, AValeur);
  // No row is fixed while the total changes: going from 3 title rows to 1 brings the total from 4
  // to 2, which would otherwise be fewer rows than are fixed. The extra row is the data row that
  // shows the widths.
  FListe->Grille()->Tailles().SetFixedRows(0);
  FListe->SetNombreLignes(AValeur + 1, 0, 0);
  FListe->Grille()->Tailles().SetFixedRows(AValeur);
  AjusterHauteur();
}

int32_t TKVSkinListeParametrable::GetNombreTris() const { return FListe->Tris().GetNombreTris(); }

void TKVSkinListeParametrable::SetNombreTris(int32_t AValeur) { FListe->Tris().SetNombreTris(AValeur); }

// The zone keeps its pixels and only the scale changes: on 400 pixels, a 50 mm column takes 100
// pixels in a 200 mm zone and 80 in a 250 mm one. A negative value counts as 0, which hides the
// separator and the hatching.
void TKVSkinListeParametrable::SetLargeurZoneImprimee(double AMillimetres) {
  FLargeurZone = std::max(0.0, AMillimetres);
  AppliquerLargeurs();
}

// The width is in tenths of a millimetre, and so is LargeurMM despite its name: 255 means 25.5 mm.
// The list takes ownership and the returned pointer only refers to the column. The scaled width is
// not set here; a later AppliquerLargeurs does it, as ParentChange does after SurDefinirColonne.
TAbstractInfoColonne* TKVSkinListeParametrable::AjouterColonne(const String& ANom, const String& ATitre,
                                                               int32_t ALargeurDixiemesMm) {
  std::unique_ptr<TInfoColonne> C = TInfoColonne::CreateNom(ANom, 60, u""_s);
  C->AffecterTitres(ATitre, ATitre);
  C->LargeurMM = ALargeurDixiemesMm;
  // Taken before the move below, which leaves C empty.
  TAbstractInfoColonne* LColonne = C.get();
  // The list's own widths while the column comes are not the user's.
  FApplicationLargeurs = true;
  const auto LFin = SurSortie([this] { FApplicationLargeurs = false; });
  FListe->AjouterColonne(std::move(C));
  FListe->Grille()->Tailles().SetColCount(FListe->Grille()->TablesColonnes().NombreColonnes());
  return LColonne;
}

// In display order, left to right. RetourLargeur compares these indexes with a grid column number,
// which holds as long as no displayed column is null, since nulls are skipped.
std::vector<TAbstractInfoColonne*> TKVSkinListeParametrable::ColonnesAffichees() const {
  std::vector<TAbstractInfoColonne*> r;
  for (int32_t c = 0; c < FListe->Grille()->Tailles().GetColCount(); ++c)
    if (TAbstractInfoColonne* C = FListe->Grille()->TablesColonnes().ColonneAffichee(c)) r.push_back(C);
  return r;
}

// --- Conversions

double TKVSkinListeParametrable::PixelsEnMillimetres(double APixels) const {
  // A zone without pixels gives 0 instead of a division by zero.
  return FZoneEcran <= 0 ? 0 : APixels * FLargeurZone / FZoneEcran;
}

int32_t TKVSkinListeParametrable::MillimetresEnPixels(double AMillimetres) const {
  // Rounding to a whole pixel loses precision: with 190 mm on 400 pixels, 33 mm gives 69 pixels,
  // and 69 pixels convert back to 32.775 mm.
  return FLargeurZone <= 0 ? 0 : ArrondiImp(AMillimetres * FZoneEcran / FLargeurZone);
}

int32_t TKVSkinListeParametrable::LargeurColonneMM(const TAbstractInfoColonne* AColonne) {
  // Rounds to whole millimetres, so 254 and 250 both give 25 and look alike on screen. Dividing by
  // 10.0 keeps the fraction until the rounding.
  return ArrondiImp(AColonne->LargeurMM / 10.0);
}

// --- Layout

void TKVSkinListeParametrable::CalculerZoneEcran() {
  // Based on the width of the whole group box, not of the grid, and truncated to a whole pixel.
  FZoneEcran = static_cast<int32_t>(FRapportPositionHorsZone * GetWidth());
}

// Only the pixels follow the new size; the stored millimetres do not change.
void TKVSkinListeParametrable::Resize() {
  TKVCustomGroupBox::Resize();
  CalculerZoneEcran();
  AppliquerLargeurs();
}

void TKVSkinListeParametrable::ParentChange() {
  TKVCustomGroupBox::ParentChange();
  // A null parent means the control is being removed. Each new parent, on the other hand, fires
  // SurDefinirColonne again, and the widths are applied after it so that they cover the columns it
  // adds.
  if (GetParent() == nullptr) return;
  AjusterHauteur();
  if (SurDefinirColonne) SurDefinirColonne(this);
  CalculerZoneEcran();
  AppliquerLargeurs();
}

void TKVSkinListeParametrable::AjusterHauteur() {
  if (GetParent() == nullptr || GetComponentState().Contains(csDestroying)) return;
  const int32_t LLignes = FListe->GetHauteurPourLignes(FListe->Grille()->Tailles().GetRowCount());
  // Three default rows are added to the rows and the ruler: with 40 pixels of rows, a ruler of 18
  // and a default row of 20, the client height is 40 + 18 + 60 = 118.
  SetClientHeight(LLignes + FPanelZoneImprimee->GetHeight() + 3 * FListe->Grille()->Tailles().GetDefaultRowHeight());
  raise();
}

void TKVSkinListeParametrable::AppliquerLargeurs() {
  if (FListe->Grille()->Tailles().GetColCount() > 0) {
    // Setting a width fires the grid's width event; without the flag, ColonnesRedimensionnees
    // would handle it as a drag halfway through the loop.
    FApplicationLargeurs = true;
    const auto LFin = SurSortie([this] { FApplicationLargeurs = false; });
    for (int32_t r = 0; r < FListe->Grille()->Tailles().GetColCount(); ++r)
      if (TAbstractInfoColonne* C = FListe->Grille()->TablesColonnes().ColonneAffichee(r))
        FListe->Grille()->Tailles().SetColWidths(r, MillimetresEnPixels(LargeurColonneMM(C)));
  }
  // Placed even without columns: the separator then marks the full width of the zone.
  PlacerSeparateur();
}

void TKVSkinListeParametrable::ColonnesRedimensionnees() {
  if (FApplicationLargeurs) return;
  bool LChange = false;
  for (int32_t r = 0; r < FListe->Grille()->Tailles().GetColCount(); ++r) {
    TAbstractInfoColonne* C = FListe->Grille()->TablesColonnes().ColonneAffichee(r);
    if (C == nullptr) continue;
    const int32_t LPixels = FListe->Grille()->Tailles().GetColWidths(r);
    // Compared in pixels so that untouched columns keep their exact value. With 190 mm on 400
    // pixels, a stored 330 shows as 69 pixels; converting it back would turn it into 328 each time
    // another column is dragged.
    if (LPixels == MillimetresEnPixels(LargeurColonneMM(C))) continue;
    // Back to tenths: on that same scale, 120 pixels are 57 mm, stored as 570.
    C->LargeurMM = ArrondiImp(PixelsEnMillimetres(LPixels) * 10);
    LChange = true;
  }
  if (LChange && ActualiserPointeurInfosColonne) ActualiserPointeurInfosColonne(this);
  PlacerSeparateur();
}

// FDecalage is minus the width of the columns scrolled off the left, for example -140 for columns
// of 80 and 60 pixels. The separator and the ruler's start shift by it to stay in step with the
// grid.
void TKVSkinListeParametrable::DefilementHorizontal() {
  int32_t LDecalage = 0;
  for (int32_t c = 0; c < FListe->Grille()->Position().GetLeftCol() && c < FListe->Grille()->Tailles().GetColCount();
       ++c)
    LDecalage -= FListe->Grille()->Tailles().GetColWidths(c);
  FDecalage = LDecalage;
  PlacerSeparateur();
}

// Adds up the columns that fit as they are drawn, grid lines included, then converts the
// millimetres left. With 200 mm on 400 pixels, 1 pixel lines and columns of 50, 60 and 120 mm, the
// first two take 222 pixels and the third stops the loop; the 90 mm left add 180, so the end is at
// 402, inside the third column. Using FZoneEcran alone would ignore the lines and the rounding.
int32_t TKVSkinListeParametrable::GaucheFinZone(const std::vector<int32_t>& ALargeursMM) const {
  int32_t T = 0;
  double S = 0;
  const int32_t LTrait = FListe->Grille()->Tailles().GetListLineWidth();
  for (const int32_t LMM : ALargeursMM) {
    const int32_t LPixels = MillimetresEnPixels(LMM);
    // An equal width stops too, so a last column that fills the zone exactly is measured through
    // the remainder and its own line is not added.
    if (T + LPixels >= FZoneEcran) break;
    S += LMM;
    T += LPixels + LTrait;
  }
  return FPanelZoneImprimee->GetLeft() + FDecalage + T + MillimetresEnPixels(FLargeurZone - S);
}

// Works out what a width being dragged would give, without storing it: column ACol is counted with
// the trial width and the others with their stored one.
TKVSkinListeParametrable::TypeRetourLargeur TKVSkinListeParametrable::RetourLargeur(int32_t ACol,
                                                                                    int32_t ALargeurPixels) const {
  TypeRetourLargeur r;
  r.LargeurMM = ArrondiImp(PixelsEnMillimetres(ALargeurPixels));
  if (FLargeurZone <= 0 || FZoneEcran <= 0) return r;
  std::vector<int32_t> LLargeurs;
  int32_t LSomme = 0;
  const std::vector<TAbstractInfoColonne*> LColonnes = ColonnesAffichees();
  for (size_t c = 0; c < LColonnes.size(); ++c) {
    LLargeurs.push_back(static_cast<int32_t>(c) == ACol ? r.LargeurMM : LargeurColonneMM(LColonnes[c]));
    LSomme += LLargeurs.back();
  }
  // GaucheFinZone answers in group box coordinates, while the drag is drawn on the grid's canvas.
  r.FinZone = GaucheFinZone(LLargeurs) - FListe->GetLeft() - FListe->Grille()->GetLeft();
  // Compared in whole millimetres, as displayed: 50 + 60 + 90 fills a zone of 200.
  r.Exacte = LSomme == ArrondiImp(FLargeurZone);
  return r;
}

// Reads the ruler's bounds and the grid's size as they are now, so any layout change must be done
// before the call. Without a zone or a scale, nothing marks the end.
void TKVSkinListeParametrable::PlacerSeparateur() {
  if (FLargeurZone <= 0 || FZoneEcran <= 0) {
    FPanelSeparation->SetVisible(false);
    FHachures->hide();
    return;
  }
  std::vector<int32_t> LLargeurs;
  for (TAbstractInfoColonne* C : ColonnesAffichees()) LLargeurs.push_back(LargeurColonneMM(C));
  const TRect LRegle = FPanelZoneImprimee->GetBoundsRect();
  const int32_t LGauche = GaucheFinZone(LLargeurs);
  FPanelSeparation->SetBounds(LGauche, LRegle.Top, 2, LRegle.Height() + FListe->Grille()->GetHeight());
  FPanelSeparation->SetVisible(true);
  FPanelSeparation->raise();
  // The hatching covers the grid right of the separator.
  const int32_t x = LGauche + 2 - FListe->GetLeft() - FListe->Grille()->GetLeft();
  QWidget* G = FListe->Grille();
  if (x < G->width()) {
    FHachures->Couleur = CouleurVersQColor(CouleurTexteSecondaire());
    FHachures->setGeometry(std::max(0, x), 0, G->width() - std::max(0, x), G->height());
    FHachures->show();
    FHachures->raise();
    FHachures->update();
  } else {
    FHachures->hide();
  }
  // The ruler's right arrow ends at the separator, so it has to be redrawn when that moves.
  FPanelZoneImprimee->Invalidate();
}

// --- Painting

String TKVSkinListeParametrable::TexteRegle() const {
  return ChargerRessource(SZoneImprimee) + u" " + Format(u"%d", ArrondiImp(FLargeurZone)) + u" " +
         ChargerRessource(SUniteMillimetre);
}

void TKVSkinListeParametrable::PeindreRegle() {
  TCanvas& C = FPanelZoneImprimee->Canvas();
  InitialiserPolice(&C.Font(), TFontStyles{fsBold}, 10, CouleurTexteSecondaire());
  C.Font().SetName(u"Arial");
  const int32_t H = FPanelZoneImprimee->GetHeight();
  // Zero or negative: when scrolled, the left arrow leaves the panel and the ruler keeps the
  // zone's real length.
  const int32_t LDebut = FDecalage;
  const int32_t LFin = FPanelSeparation->GetVisible() ? FPanelSeparation->GetLeft() - FPanelZoneImprimee->GetLeft()
                                                      : FPanelZoneImprimee->GetWidth();
  const TColor LCouleur = CouleurTexteSecondaire();
  DessinerFlecheTriangle(C, LDebut, 0, H, dfGauche, LCouleur, LCouleur);
  DessinerFlecheTriangle(C, LFin - H / 2, 0, H, dfDroite, LCouleur, LCouleur);
  C.Pen().SetColor(LCouleur);
  C.Brush().SetColor(LCouleur);
  // The rule's line, in canvas coordinates (Qt multiplies them by the device pixel ratio).
  const int32_t LEpaisseur = EchelleDPICanevas(2);
  // Runs between the two arrows, each taking half the height. The bottom is the top plus the
  // thickness, so an odd thickness is kept: with a height of 18 and a thickness of 3, it goes from
  // 8 to 11.
  C.FillRect(TRect(LDebut + H / 2, H / 2 - LEpaisseur / 2, LFin - H / 2, H / 2 - LEpaisseur / 2 + LEpaisseur));
  // Without this, the text would be drawn with the brush still in the line's colour.
  C.Brush().SetColor(FPanelZoneImprimee->GetColor());
  DessinerTexteAligne(C, TRect(LDebut, 0, LFin, H), Format(u" %s ", TexteRegle()), taCenter, TypeOptionsTexte{},
                      clNone);
}

void TKVSkinListeParametrable::DessinerCellule(int32_t ACol, int32_t ARow, const TRect& ARect) {
  // Title rows are left as the list draws them; only the row below shows the width in whole
  // millimetres.
  if (ARow < FListe->Grille()->Tailles().GetFixedRows()) return;
  TAbstractInfoColonne* C = FListe->Grille()->TablesColonnes().ColonneAffichee(ACol);
  TCanvas* LCanvas = FListe->Grille()->GetCanvasDessin();
  if (C == nullptr || LCanvas == nullptr) return;
  LCanvas->Brush().SetStyle(bsClear);
  LCanvas->Font().SetColor(CouleurTexteSelonEtat(true));
  DessinerTexteAligne(*LCanvas, ARect,
                      Format(u"%s %s", Format(u"%d", LargeurColonneMM(C)), ChargerRessource(SUniteMillimetre)),
                      taCenter, TypeOptionsTexte{}, clNone);
}

// Called by the grid during a resize, with the band the column would take; its width is the trial
// width. Nothing is stored here.
void TKVSkinListeParametrable::DessinerRetourLargeur(TCanvas& C, int32_t ACol, const TRect& ABande) {
  TOrvikListe* G = FListe->Grille();
  // At least one row, so that the last title row asked for below is never -1.
  const int32_t LTitres = std::max(1, G->Tailles().GetFixedRows());
  const TRect LCellule(ABande.Left, G->CellRect(ACol, 0, false).Top, ABande.Right,
                       G->CellRect(ACol, LTitres - 1, false).Bottom);
  const TypeRetourLargeur r = RetourLargeur(ACol, ABande.Width());
  const int32_t LLigne = G->Tailles().GetDefaultRowHeight();
  const TypeEtatCrayonPinceau LEtat = SauverCrayonPinceau(C);
  bool LFleches = false;
  // A negative position means that the zone's end is scrolled off to the left, so no bar is drawn.
  if (r.FinZone >= 0) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(CouleurRougeErreur(false));
    C.FillRect(TRect(r.FinZone, LCellule.Top, r.FinZone + 4, LCellule.Bottom));
    if (r.Exacte) {
      // The columns fill the zone: two small arrows flank the bar.
      LFleches = true;
      // Half a row but at least 4 pixels: 10 for a row of 20, 4 for a row of 6.
      const int32_t t = std::max(4, LLigne / 2);
      const int32_t y = LCellule.Top + (LCellule.Height() - t) / 2;
      const TColor LCouleur = CouleurTexteSecondaire();
      DessinerFlecheTriangle(C, r.FinZone - t, y, t, dfDroite, LCouleur, LCouleur);
      DessinerFlecheTriangle(C, r.FinZone + 4, y, t, dfGauche, LCouleur, LCouleur);
    }
  }
  InitialiserPolice(&C.Font(), TFontStyles{fsBold}, 12, FListe->Font().GetColor());
  C.Brush().SetStyle(bsClear);
  const String LTexte = Format(u"%d %s", r.LargeurMM, ChargerRessource(SUniteMillimetre));
  // Starts 4 pixels after the column, and half a row further when the arrows are drawn, to leave
  // them room.
  int32_t x = LCellule.Right + 4 + (LFleches ? LLigne / 2 : 0);
  // Pulled back to stay in view: with a client width of 500 and a text of 50, a start at 484
  // becomes 450. The outer maximum wins when the text is wider than the grid, so its beginning
  // stays visible.
  x = std::max(0, std::min(x, G->GetClientWidth() - C.TextWidth(LTexte)));
  // About one row above the bottom of the titles: with a row of 20, a bottom at 40 gives 18, and a
  // bottom at 20 would give -2, brought back to 0.
  C.TextOut(x, std::max(0, LCellule.Bottom - static_cast<int32_t>(std::lround(1.1 * LLigne))), LTexte);
  RestaurerCrayonPinceau(C, LEtat);
}
