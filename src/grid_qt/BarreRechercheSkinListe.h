// The list panel's search bar: a box over the grid's top right that filters
// the rows shown as the user types (a row that does not match takes height 0;
// in a tree the parents of a match stay), with a button that runs the search
// again over new data. Opening it cancels the zoom, expands a tree and keeps
// the rows' heights, the creation row's and the selection; closing it gives
// them back (the selection only when asked and the user left none).
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::BarreRecherche();
// the panel's FermerBarreRecherche, BarreRechercheVisible, TexteBarreRecherche
// and RelancerRecherche answer the grid through it. Everything runs on the
// GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "grid_qt/RechercheIntelligente.h"

class TKVCustomSkinListe;
class TKVFlatBoutonImage;
class TKVSkinPanel;
class TListeSmartSearch;

class TBarreRechercheSkinListe {
 public:
  explicit TBarreRechercheSkinListe(TKVCustomSkinListe& APanneau);
  TBarreRechercheSkinListe(const TBarreRechercheSkinListe&) = delete;
  TBarreRechercheSkinListe& operator=(const TBarreRechercheSkinListe&) = delete;

  // Shows the bar over the rows of the list as they are; false for a list without data rows.
  bool AfficherBarreRecherche();
  // Hides it and gives the heights back; ARestaurer: the kept selection too, when none is left.
  void Fermer(bool ARestaurer);
  bool Visible() const;
  // The typed text while the bar shows, else empty.
  String Texte() const;
  // The rows read again (new data) and the typed text searched again, the cursor where it was.
  void RelancerFiltre();
  // New data under an open bar with a text: its relaunch button wakes up.
  void ActiverRelance();
  // Placed at the top right of the rows (left of the vertical bar when it shows), over the grid.
  void Placer();
  // The band the open bar takes above the grid.
  int32_t Hauteur() const;
  // The rows' heights are kept from an opening (until the bar closes).
  bool HauteursGardees() const noexcept { return !FHauteursGardees.empty(); }
  // Its parts, made on the first opening (nil before).
  TListeSmartSearch* Boite() const noexcept { return FBoite; }
  TKVSkinPanel* Panneau() const noexcept { return FBarre; }
  TKVFlatBoutonImage* BoutonRelance() const noexcept { return FRelance; }

 private:
  // The box filled with one text per row shown (the bar made on first use); false without data rows.
  bool PreparerBarreRecherche();
  void CreerParties();
  void FiltrerLignes(const String& ATexte, const TSearchResults& AResultats);
  void RestaurerHauteurs();
  void RestaurerLigneCreation();

  TKVCustomSkinListe& FPanneau;
  TKVSkinPanel* FBarre = nullptr;  // owned by the panel as a component
  TListeSmartSearch* FBoite = nullptr;
  TKVFlatBoutonImage* FRelance = nullptr;
  struct TypeRowHeight {
    int32_t Numero;
    int32_t Height;
  };
  std::vector<TypeRowHeight> FHauteursGardees;
  std::vector<uint32_t> FSelectionGardee;
  int32_t FHauteurCreation = -1;
};
