// The column organisation panel of a printed list ("Organisation des
// colonnes"): the printed columns as the columns of a small list (titles and
// widths in millimetres), reordered by dragging and resized with the mouse, a
// ruler of the printed zone and a vertical separator where the page's
// printable width ends; the part of the list beyond it is hatched.
//
// Over the data rows the mouse shows the program's cursor 1, over the titles
// the default one (the grid's own cursors, column sizing, stay).
//
// The host sets the printed zone's width (the page width less the margins),
// defines the columns when the panel gets its parent (SurDefinirColonne), each
// with its width in tenths of a millimetre (LargeurMM), and follows the
// changes through the events. On screen, the zone ends at
// RapportPositionHorsZone of the panel's width; column widths in millimetres
// are shown at that scale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/GroupBox.h"

class TKVSkinListe;
class TKVSkinPanel;
class TAbstractInfoColonne;
class TZoneHorsImpression;

inline constexpr TChaineRessource SOrganisationDesColonnes{u"Organisation des colonnes"};
inline constexpr TChaineRessource SZoneImprimee{u"Zone imprimée :"};
inline constexpr TChaineRessource SUniteMillimetre{u"mm"};
inline constexpr TChaineRessource SAideDeplacerColonnes{u"Modifiez l'ordre des colonnes en les déplaçant à la souris."};
inline constexpr TChaineRessource SAideLargeurColonnes{
    u"Modifiez la largeur des colonnes à la souris ou en saisissant une nouvelle valeur en mm."};

class TKVSkinListeParametrable : public TKVCustomGroupBox {
 public:
  explicit TKVSkinListeParametrable(TComponent* AOwner);
  ~TKVSkinListeParametrable() override;

  // After creation: the caption.
  void Loaded();

  double GetRapportPositionHorsZone() const { return FRapportPositionHorsZone; }
  // Taken only when 0 < value ≤ 1: the zone on screen and the widths again, ActualiserPointeurInfosColonne.
  void SetRapportPositionHorsZone(double AValeur);
  int32_t GetNombreLignesTitre() const;
  void SetNombreLignesTitre(int32_t AValeur);
  int32_t GetNombreTris() const;
  void SetNombreTris(int32_t AValeur);
  // The printed zone's width in millimetres (0: unknown).
  double GetLargeurZoneImprimee() const { return FLargeurZone; }
  void SetLargeurZoneImprimee(double AMillimetres);
  // The zone on screen, pixels; the horizontal offset of the scrolled columns.
  int32_t ZoneEcran() const { return FZoneEcran; }
  int32_t DecalageHorizontal() const { return FDecalage; }

  // A column of the host: its name, title and width in tenths of a millimetre.
  TAbstractInfoColonne* AjouterColonne(const String& ANom, const String& ATitre, int32_t ALargeurDixiemesMm);
  // The columns in display order.
  std::vector<TAbstractInfoColonne*> ColonnesAffichees() const;

  // Conversions at the current scale (0 when the zone or its width on screen is unknown).
  double PixelsEnMillimetres(double APixels) const;
  int32_t MillimetresEnPixels(double AMillimetres) const;
  static int32_t LargeurColonneMM(const TAbstractInfoColonne* AColonne);

  // While a column (display position) is being resized to a width in pixels: that width in millimetres,
  // where the zone then ends in the grid (-1 when the zone is unknown) and whether the columns then fill it
  // exactly.
  struct TypeRetourLargeur {
    int32_t LargeurMM = 0;
    int32_t FinZone = -1;
    bool Exacte = false;
  };
  TypeRetourLargeur RetourLargeur(int32_t ACol, int32_t ALargeurPixels) const;

  void AppliquerLargeurs();
  void PlacerSeparateur();
  void AjusterHauteur();

  TKVSkinListe* Liste() const { return FListe; }
  TKVSkinPanel* PanelZoneImprimee() const { return FPanelZoneImprimee; }
  TKVSkinPanel* PanelSeparation() const { return FPanelSeparation; }
  // What the ruler shows ("Zone imprimée : 190 mm").
  String TexteRegle() const;

  TNotifyEvent SurDefinirColonne;
  TNotifyEvent ActualiserPointeurInfosColonne;
  std::function<void(TComponent* ASender, int32_t AAnciennePosition, int32_t ANouvellePosition)> SurColonneDeplacee;
  std::function<void(TComponent* ASender, const std::vector<int32_t>& ATrisChanges)> SurTrierColonnes;

 protected:
  void ParentChange() override;
  void Resize() override;
  bool eventFilter(QObject* ACible, QEvent* AEvenement) override;

 private:
  void CalculerZoneEcran();
  void ColonnesRedimensionnees();
  void DefilementHorizontal();
  void PeindreRegle();
  void DessinerCellule(int32_t ACol, int32_t ARow, const TRect& ARect);
  // Over the title cell of the column being resized (the grid's sizing band).
  void DessinerRetourLargeur(TCanvas& ACanvas, int32_t ACol, const TRect& ABande);
  // The left of the zone's end in the panel, for given column widths in millimetres (display order).
  int32_t GaucheFinZone(const std::vector<int32_t>& ALargeursMM) const;

  double FRapportPositionHorsZone = 0.8;
  double FLargeurZone = 0;
  int32_t FZoneEcran = 0;
  int32_t FDecalage = 0;
  bool FApplicationLargeurs = false;
  TKVSkinPanel* FPanelZoneImprimee = nullptr;
  TKVSkinListe* FListe = nullptr;
  TKVSkinPanel* FPanelSeparation = nullptr;
  TZoneHorsImpression* FHachures = nullptr;
};
