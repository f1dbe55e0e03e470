/*
 * Shows the connected stations in a four-column list under a title that depends on the security
 * level, with buttons to refresh and to lift suspensions. ChargerDepuisCache takes the level and
 * the stations from the cache, then Afficher rebuilds the columns and the row count. The table
 * works out one order per column at load time, so a click on a title only changes the criterion
 * and repaints. Cells are drawn on demand: a column object calls back the panel's DessinerCellule,
 * which asks the table for the station at that position under the current criterion. The panel
 * does no reloading or unblocking itself; its buttons hand that to callbacks set by its user.
 */
#include "security_qt/PanneauControleSecurite.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QMouseEvent>

#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/OptionsLibrairies.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/InfoColonne.h"
#include "servers/CacheParametresSecurite.h"

namespace {

// Indexed by column, so the order must stay that of the column enumeration. The sort criterion is
// the same index plus one.
constexpr const char16_t* CNomsColonnesPostes[4] = {u"ColPosteconnecteHeure", u"ColPosteconnecteIP",
                                                    u"ColPosteconnecteEtat", u"ColPosteconnecteNbSusp"};
constexpr const char16_t* CTitresColonnesPostes[4] = {u"Heure", u"IP", u"État", u"Nb. sus."};
constexpr int32_t CLargeursColonnesPostes[4] = {94, 240, 54, 68};

// The address decides when its comparison answers true; otherwise the machine identifier does. An
// empty identifier sorts before any other, which puts an address row ahead of the machine rows
// that share its address.
int ComparerIPMachine(const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B) {
  int r = 0;
  if (TypeAdresseIP::ComparaisonAdresseIP(A.IP, B.IP, r)) return r;
  return A.IdentifiantMachine.compare(B.IdentifiantMachine) < 0   ? -1
         : A.IdentifiantMachine.compare(B.IdentifiantMachine) > 0 ? 1
                                                                  : 0;
}

// The first field of a criterion, then the address and the machine.
bool AvantSelon(int32_t ACritere, const TypeIPPosteConnecte& A, const TypeIPPosteConnecte& B) {
  // Criterion 2 has no case of its own: the address-and-machine comparison at the end is already
  // its order. The other criteria reach that comparison only on a tie, which keeps tied rows in a
  // predictable order.
  switch (ACritere) {
    case 1:
      if (A.TickcountDernierEvenement != B.TickcountDernierEvenement)
        return A.TickcountDernierEvenement < B.TickcountDernierEvenement;
      break;
    case 3:
      // Here the two states differ, so stations that are not suspended come first.
      if (A.EnBlackListe != B.EnBlackListe) return !A.EnBlackListe;
      break;
    case 4:
      if (A.NombreSuspension != B.NombreSuspension) return A.NombreSuspension < B.NombreSuspension;
      break;
    default:
      break;
  }
  return ComparerIPMachine(A, B) < 0;
}

String DeuxChiffresHeure(int64_t A) { return (A < 10 ? u"0"_s : String()) + Format(u"%d", A); }

// The list of the stations: a click on a title sorts by that column.
class TGrillePostesConnectes : public TGrilleDecouverte {
 public:
  TGrillePostesConnectes(TComponent* AOwner, TFrameCP_PanneauControleSecuriteClientServeur* AFiche)
      : TGrilleDecouverte(AOwner, 1), FFiche(AFiche) {}

 protected:
  void mousePressEvent(QMouseEvent* AEvenement) override {
    const TListCoord c = MouseCoord(int32_t(AEvenement->position().x()), int32_t(AEvenement->position().y()));
    // Only a left click on one of the four titles sorts, and it is not passed on to the grid's own
    // handling. Any other press keeps the normal list behaviour.
    if (AEvenement->button() == Qt::LeftButton && c.Y == 0 && c.X >= 0 && c.X < 4) {
      FFiche->SetCritereTri(c.X + 1);
      return;
    }
    TGrilleDecouverte::mousePressEvent(AEvenement);
  }

 private:
  TFrameCP_PanneauControleSecuriteClientServeur* FFiche;
};

}  // namespace

String TexteHeureLongue(TDateTime ADate) {
  const double LJour = static_cast<double>(ADate);
  // Taking the floor away leaves a fraction from 0 to 1 even for a negative date: -0.25 gives
  // 0.75, that is 18:00:00. The final modulo is for rounding: a time less than half a second
  // before midnight rounds to 86400 and must read 00:00:00, not 24:00:00.
  const auto s = static_cast<int64_t>(std::llround((LJour - std::floor(LJour)) * 86400.0)) % 86400;
  // For 3725 seconds: 3725 / 3600 is 1, 3725 / 60 is 62 and 62 % 60 is 2, 3725 % 60 is 5, hence
  // 01:02:05.
  return DeuxChiffresHeure(s / 3600) + u":" + DeuxChiffresHeure(s / 60 % 60) + u":" + DeuxChiffresHeure(s % 60);
}

// --- The columns

TInfoColonneRqTSortedStringListIPPosteConnecte::TInfoColonneRqTSortedStringListIPPosteConnecte(
    TFrameCP_PanneauControleSecuriteClientServeur* AFiche, TypeColListIPPosteConnecte AColonne, int32_t ALargeur,
    const String& ADefaultHintCelluleTitre)
    : TInfoColonne(CNomsColonnesPostes[AColonne], CTitresColonnesPostes[AColonne], CTitresColonnesPostes[AColonne],
                   ALargeur, ADefaultHintCelluleTitre, false, nullptr),
      FFiche(AFiche),
      FColonne(AColonne) {}

// The grid's column table takes ownership; the pointer returned is only borrowed and must not be
// deleted by the caller.
TInfoColonneRqTSortedStringListIPPosteConnecte* TInfoColonneRqTSortedStringListIPPosteConnecte::CreateCol(
    TFrameCP_PanneauControleSecuriteClientServeur* AFiche, TGrilleDecouverte* AListe,
    TypeColListIPPosteConnecte AColonne, int32_t ALargeur, const String& ADefaultHintCelluleTitre) {
  auto c = std::make_unique<TInfoColonneRqTSortedStringListIPPosteConnecte>(AFiche, AColonne, ALargeur,
                                                                            ADefaultHintCelluleTitre);
  TInfoColonneRqTSortedStringListIPPosteConnecte* r = c.get();
  AListe->TablesColonnes().AjouterColonne(std::move(c));
  return r;
}

// The column index given by the grid is ignored, since FColonne already says which field this
// object draws.
void TInfoColonneRqTSortedStringListIPPosteConnecte::DessinerCellule(int32_t, int32_t ARow, TRect& ARect,
                                                                     TListRQTDrawState AEtat) {
  FFiche->DessinerCellule(FColonne, ARow, ARect, AEtat);
}

void TInfoColonneRqTSortedStringListIPPosteConnecte::DessinerCelluleTitre(int32_t, int32_t, TRect& ARect,
                                                                          TListRQTDrawState AEtat) {
  DessinerTexteCellule(GetGrille(), ARect, CTitresColonnesPostes[FColonne], AEtat, {TFontStyle::fsBold});
}

// --- The table

void TXiIPPosteConnecte::Charger(const std::vector<TypeIPPosteConnecte>& AListe) {
  FPostes = AListe;
  // An address row goes when exactly one machine row shares its address.
  for (size_t i = 0; i < FPostes.size();) {
    // The count includes the address row itself, so 2 means that row plus one other. With an
    // address row and machines A and B the count is 3 and the row stays as their heading; a lone
    // address counts 1 and stays too. After an erase the index does not advance, because the next
    // station has moved into its place.
    if (FPostes[i].IdentifiantMachine.empty() && NombreEnregistremenIPDansListeIPPosteConnecte(FPostes[i]) == 2)
      FPostes.erase(FPostes.begin() + std::ptrdiff_t(i));
    else
      ++i;
  }
  // The orders hold indices into FPostes, so they must be built after the removals above and
  // rebuilt whenever the list changes.
  for (int32_t c = 1; c <= 4; ++c) {
    std::vector<int32_t>& o = FOrdres[c - 1];
    o.resize(FPostes.size());
    std::iota(o.begin(), o.end(), 0);
    std::stable_sort(o.begin(), o.end(),
                     [&](int32_t a, int32_t b) { return AvantSelon(c, FPostes[size_t(a)], FPostes[size_t(b)]); });
  }
}

// The criterion runs from 1 to 4; anything else gives null, which Poste turns into "no station".
const std::vector<int32_t>* TXiIPPosteConnecte::GetTri(int32_t ACritere) const {
  return ACritere >= 1 && ACritere <= 4 ? &FOrdres[ACritere - 1] : nullptr;
}

// The position counts from 0 in the order of the criterion. The pointer refers to an element of
// FPostes, so it must not be kept across a call to Charger.
const TypeIPPosteConnecte* TXiIPPosteConnecte::Poste(int32_t ACritere, int32_t APosition) const {
  const std::vector<int32_t>* o = GetTri(ACritere);
  if (o == nullptr || APosition < 0 || APosition >= Nombre()) return nullptr;
  return &FPostes[size_t((*o)[size_t(APosition)])];
}

int32_t TXiIPPosteConnecte::NombreEnregistremenIPDansListeIPPosteConnecte(const TypeIPPosteConnecte& APoste) const {
  return static_cast<int32_t>(
      std::count_if(FPostes.begin(), FPostes.end(), [&](const TypeIPPosteConnecte& p) { return p.IP == APoste.IP; }));
}

String TexteIPPosteConnecte(const TXiIPPosteConnecte& ATable, const TypeIPPosteConnecte& APoste, int32_t ACritere) {
  String LAdresse = APoste.IP.EnChaine();
  if (ACritere == 2) {
    if (APoste.IdentifiantMachine.empty()) return LAdresse;
    if (ATable.NombreEnregistremenIPDansListeIPPosteConnecte(APoste) == 1)
      return LAdresse + u" - " + APoste.IdentifiantMachine;
    return u"   " + APoste.IdentifiantMachine + u" (" + LAdresse + u")";
  }
  return APoste.IdentifiantMachine.empty() ? LAdresse : LAdresse + u" - " + APoste.IdentifiantMachine;
}

// With 2 suspensions and 15 points the text is "2", or "2 (15)" in debug. Without a suspension it
// is empty, or "(15)" in debug.
String TexteSuspensions(const TypeIPPosteConnecte& APoste, bool ADebug) {
  if (APoste.NombreSuspension > 0)
    return ADebug ? Format(u"%d (%d)", int64_t(APoste.NombreSuspension), int64_t(APoste.PointBlackList))
                  : Format(u"%d", int64_t(APoste.NombreSuspension));
  return ADebug ? Format(u"(%d)", int64_t(APoste.PointBlackList)) : String();
}

// A level outside 1 to 4 gives an empty title, on which Afficher leaves the caption as it was.
String TitreDernieresConnexions(int32_t ANiveau) {
  switch (ANiveau) {
    case 1:
      return ChargerRessource(SDernieresConnexions60);
    case 2:
    case 3:
      return ChargerRessource(SDernieresConnexions30);
    case 4:
      return ChargerRessource(SDernieresConnexions10);
    default:
      return String();
  }
}

// --- The panel

HRESULT TFrameCP_PanneauControleSecuriteClientServeur::QueryInterface(const TGUID& AIID, void** AObjet) {
  // Both identifiers are answered with the same IAffichageTemporaire base. For any other, the
  // caller's pointer is set to null before the refusal.
  if (AIID == IAffichageTemporaire::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IAffichageTemporaire*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// The panel's own interfaces are tried first, then those of the base frame.
bool TFrameCP_PanneauControleSecuriteClientServeur::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TKVSkinFrame::ChercherInterface(AIID, AObjet);
}

TFrameCP_PanneauControleSecuriteClientServeur::TFrameCP_PanneauControleSecuriteClientServeur(TComponent* AOwner)
    : TKVSkinFrame(AOwner) {
  SetName(u"FrameCP_PanneauControleSecuriteClientServeur");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 520, 300);
  // The table must exist before the call to Afficher at the end of the constructor, which reads
  // its row count.
  CreerTable();
  PanelDerniereConnexion = CreerPanneauFiche(this, u"PanelDerniereConnexion", alClient, 0);
  Panel1 = CreerPanneauFiche(PanelDerniereConnexion, u"Panel1", alTop, 26);
  LabelDerniereConnexion = CreerLibelleFiche(Panel1, u"LabelDerniereConnexion", u"", 8, 6);
  LabelDerniereConnexion->SetAutoSize(true);
  LabelDerniereConnexion->Font().SetStyle({TFontStyle::fsBold});
  LabelDerniereConnexion->PoliceModifiee();
  RqTSpeedButtonRafraichir = CreerBoutonFiche(Panel1, u"RqTSpeedButtonRafraichir", ChargerRessource(SRafraichir));
  RqTSpeedButtonRafraichir->OnClick = [this](TComponent*) { RqTSpeedButtonRafraichirClick(); };
  Panel1->OnResize = [this](TComponent*) { AlignerBoutons({RqTSpeedButtonRafraichir}, true); };

  auto* LBas = CreerPanneauFiche(PanelDerniereConnexion, u"KVSkinPanel1", alBottom, 36);
  KVbsSkinButtonViderListeIPSuspendues1 =
      CreerBoutonFiche(LBas, u"KVbsSkinButtonViderListeIPSuspendues1", ChargerRessource(SDebloquerIPSuspendues));
  KVbsSkinButtonViderListeIPSuspendues1->SetWidth(190);
  KVbsSkinButtonViderListeIPSuspendues1->SetLeft(8);
  KVbsSkinButtonViderListeIPSuspendues1->SetTop(6);
  KVbsSkinButtonViderListeIPSuspendues1->OnClick = [this](TComponent*) {
    KVbsSkinButtonViderListeIPSuspendues1Click();
  };

  auto* LMilieu = CreerPanneauFiche(PanelDerniereConnexion, u"RqTPanelIPPosteConnecte", alClient, 0);
  LabelIPPosteConnecte =
      CreerLibelleFiche(LMilieu, u"LabelIPPosteConnecte", ChargerRessource(SAdressesIPConnectees), 8, 4);
  RqTSortedStringListIPPosteConnecte = Creer<TGrillePostesConnectes>(LMilieu, this);
  RqTSortedStringListIPPosteConnecte->SetName(u"RqTSortedStringListIPPosteConnecte");
  RqTSortedStringListIPPosteConnecte->SetParent(LMilieu);
  RqTSortedStringListIPPosteConnecte->SetBounds(8, 22, 500, 200);
  RqTSortedStringListIPPosteConnecte->OnResize = [this](TComponent*) { RqTSortedStringListIPPosteConnecteResize(); };
  // The list is placed by hand inside its panel: 8 at the left and right, 22 above for the label,
  // 4 below. The lower bound of 0 avoids negative sizes when the panel is smaller than these
  // margins.
  LMilieu->OnResize = [this, LMilieu](TComponent*) {
    RqTSortedStringListIPPosteConnecte->SetBounds(8, 22, std::max(0, LMilieu->GetWidth() - 16),
                                                  std::max(0, LMilieu->GetHeight() - 26));
  };
  // Gives the list its columns at once, so that it is complete even before a first load.
  Afficher();
}

void TFrameCP_PanneauControleSecuriteClientServeur::CreerTable() { FTable = std::make_unique<TXiIPPosteConnecte>(); }

void TFrameCP_PanneauControleSecuriteClientServeur::ChargerDepuisCache(TGestionCacheParametresSecurite* ACache) {
  // Without a cache the panel keeps what it already shows.
  if (ACache == nullptr) return;
  // The level has to be set before Afficher, which chooses the title from it.
  NiveauSecurite = ACache->GetParametres().NiveauSecurite;
  Charger(ACache->GetListePostesConnectes());
  Afficher();
}

void TFrameCP_PanneauControleSecuriteClientServeur::SetCritereTri(int32_t ACritere) {
  // An unknown criterion falls back to 1, the time of the last event. A repaint is enough because
  // the four orders already exist.
  FCritereTri = ACritere >= 1 && ACritere <= 4 ? ACritere : 1;
  RqTSortedStringListIPPosteConnecte->Invalidate();
}

void TFrameCP_PanneauControleSecuriteClientServeur::Afficher() {
  const String LTitre = TitreDernieresConnexions(NiveauSecurite);
  if (!LTitre.empty()) LabelDerniereConnexion->SetCaption(LTitre);
  TGrilleDecouverte* g = RqTSortedStringListIPPosteConnecte;
  // Afficher runs again after each load from the cache; without this, every run would add four
  // more columns.
  g->TablesColonnes().ViderColonnes();
  using TCol = TInfoColonneRqTSortedStringListIPPosteConnecte;
  TCol::CreateCol(this, g, colPosteconnecteHeure, CLargeursColonnesPostes[0], String());
  TCol::CreateCol(this, g, colPosteconnecteIP, CLargeursColonnesPostes[1], u"Adresse IP"_s);
  TCol::CreateCol(this, g, colPosteconnecteEtat, CLargeursColonnesPostes[2], ChargerRessource(SHintEtatSuspendu));
  TCol::CreateCol(this, g, colPosteconnecteNbSusp, CLargeursColonnesPostes[3],
                  ChargerRessource(SHintNombreSuspensions));
  g->Tailles().SetColCount(4);
  g->SetNombreLignes(FTable->Nombre());
  // The columns have just been recreated at their default widths, so the address column must be
  // stretched again.
  RqTSortedStringListIPPosteConnecteResize();
  g->Invalidate();
}

void TFrameCP_PanneauControleSecuriteClientServeur::RqTSortedStringListIPPosteConnecteResize() {
  TGrilleDecouverte* g = RqTSortedStringListIPPosteConnecte;
  // A resize can arrive before Afficher has set the four columns, when there are no widths to
  // share out.
  if (g == nullptr || g->Tailles().GetColCount() < 4) return;
  // The address column takes the width the three others leave.
  int32_t LLibre = g->GetClientWidth() - 1;
  // One more pixel goes with each column, as with the 1 already taken from the client width. At
  // the default widths a client width of 500 leaves 499 - 95 - 55 - 69 = 280 for the address.
  for (int32_t c : {0, 2, 3}) LLibre -= g->Tailles().GetColWidths(c) + 1;
  g->Tailles().SetColWidths(1, std::max(g->Mesures().ZoomerAuDPI(60), LLibre));
}

// ALigne counts from 1 while the table's positions count from 0. The result is empty when no
// station is on that row; otherwise it holds four texts in column order.
std::vector<String> TFrameCP_PanneauControleSecuriteClientServeur::TextesLigne(int32_t ALigne) const {
  const TypeIPPosteConnecte* p = FTable->Poste(FCritereTri, ALigne - 1);
  if (p == nullptr) return {};
  const int64_t LMaintenant = TickCount ? TickCount() : TickCountCourant();
  // The event's tick may come from another clock, read through TickCount, so its age is carried
  // over to the local one. With an event at 9000, that clock at 10000 and the local one at 500000,
  // the tick converted is 499000, which is 1000 ticks ago on both.
  const TDateTime LDate =
      DateHeureDepuisTickCount(p->TickcountDernierEvenement - LMaintenant + TickCountCourant(), false);
  return {TexteHeureLongue(LDate), TexteIPPosteConnecte(*FTable, *p, FCritereTri), p->EnBlackListe ? u"S"_s : String(),
          TexteSuspensions(*p, OptionsLibrairies().debug)};
}

void TFrameCP_PanneauControleSecuriteClientServeur::DessinerCellule(TypeColListIPPosteConnecte AColonne, int32_t ARow,
                                                                    const TRect& ARect, TListRQTDrawState AEtat) {
  TGrilleDecouverte* g = RqTSortedStringListIPPosteConnecte;
  // Turns the grid row into a data row from 1: with one fixed title row, grid row 1 is data row 1,
  // at position 0 in the table.
  const int32_t LLigne = ARow - g->Tailles().GetFixedRows() + 1;
  const TypeIPPosteConnecte* p = FTable->Poste(FCritereTri, LLigne - 1);
  if (p == nullptr) {
    // A row without a station still has to be painted, as an empty cell.
    g->Peintres().FillStdCell(ARect, AEtat);
    return;
  }
  const std::vector<String> t = TextesLigne(LLigne);
  switch (AColonne) {
    case colPosteconnecteIP: {
      TFontStyles LStyle;
      // These styles go with the grouping made by TexteIPPosteConnecte: bold for an address row,
      // italic for a machine indented under it. A machine alone on its address keeps the plain
      // style.
      if (FCritereTri == 2 && p->IdentifiantMachine.empty()) LStyle = {TFontStyle::fsBold};
      if (FCritereTri == 2 && !p->IdentifiantMachine.empty() &&
          FTable->NombreEnregistremenIPDansListeIPPosteConnecte(*p) > 1)
        LStyle = {TFontStyle::fsItalic};
      DessinerTexteCellule(g, ARect, t[1], AEtat, LStyle);
      break;
    }
    case colPosteconnecteEtat:
      if (p->EnBlackListe) {
        TCanvas* c = g->GetCanvasDessin();
        // The red must be painted before the text, which is drawn with a clear brush and so leaves
        // the background as it finds it.
        c->Brush().SetColor(clRed);
        c->FillRect(ARect);
        TRect R = ARect;
        R.Top += g->Mesures().ZoomerAuDPI(2);
        g->Peintres().DrawStdCell(R, t[2], AEtat, taCenter, {TFontStyle::fsBold}, clWhite, bsClear);
      } else {
        g->Peintres().FillStdCell(ARect, AEtat);
      }
      break;
    case colPosteconnecteNbSusp: {
      g->Peintres().FillStdCell(ARect, AEtat);
      TRect R = ARect;
      R.Top += g->Mesures().ZoomerAuDPI(2);
      // Red marks a count above zero; the points shown alone in debug keep the default colour.
      g->Peintres().DrawStdCell(R, t[3], AEtat, taCenter, {TFontStyle::fsBold},
                                p->NombreSuspension > 0 ? clRed : clNone, bsClear);
      break;
    }
    case colPosteconnecteHeure:
      DessinerTexteCellule(g, ARect, t[0], AEtat, {});
  }
}

void TFrameCP_PanneauControleSecuriteClientServeur::RqTSpeedButtonRafraichirClick() {
  // The list stays hidden while the callback runs and is shown again once it has returned.
  RqTSortedStringListIPPosteConnecte->SetVisible(false);
  if (OnRafraichir) OnRafraichir();
  RqTSortedStringListIPPosteConnecte->SetVisible(true);
}

void TFrameCP_PanneauControleSecuriteClientServeur::KVbsSkinButtonViderListeIPSuspendues1Click() {
  // The unblocking comes before the refresh, so that the reload that follows can show its effect.
  // The refresh runs even when no unblocking callback is set.
  if (OnViderListeIPSuspendues) OnViderListeIPSuspendues();
  RqTSpeedButtonRafraichirClick();
}
