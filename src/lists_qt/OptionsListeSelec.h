// The option word of a selection list (TListeSelec) bit by bit, what the list
// derives from it when the options are set, and the column-settings flags it
// hands to its panel's persistence. Plain values: nothing here paints or needs
// a window, so the derivations are tested as tables.
//
//   TOptionsListeSelec o = TOptionsListeSelec::Deriver(olsColonneCoche);
//   o.A(olsSansSelection);   // true: a plain check list keeps no selection
#pragma once

#include <cstdint>

#include "grid/TypesListe.h"

// One bit of the option word; bits not listed are not used.
enum TypeOptionListeSelec : uint32_t {
  olsMultiSelec = 0x1,                      // multiple selection (AvecMultiSelec)
  olsColonneCoche = 0x2,                    // the check column in grid column 0, with check states
  olsLigneNouveau = 0x4,                    // line -1 is the new-item line, an extra fixed row
  olsTexteCentre = 0x8,                     // cell texts centred
  olsSansLignesVerticales = 0x10,           // no vertical grid lines; the fixed width counts one pixel less
  olsSansRechercheFrappe = 0x20,            // no type-ahead search
  olsColonnesModifiables = 0x40,            // modifiable columns are editable
  olsBoutonCrayon = 0x80,                   // pencil button and F2 edit the selected lines
  olsSansNotificationCoches = 0x100,        // the container hears neither of check changes nor of validations
  olsBoutonPoubelle = 0x200,                // trash button: deletes the selected lines
  olsSuppression = 0x400,                   // AvecSuppression; also whether a drag may start
  olsToucheSuppr = 0x800,                   // the Delete key deletes the selected lines
  olsDragDrop = 0x1000,                     // AvecDragDrop
  olsSansSelection = 0x2000,                // no selection kept
  olsSelectionCellule = 0x4000,             // cell selection, the content deciding each cell's kind
  olsValidationSansContenu = 0x8000,        // validation does not ask the content
  olsValidationAvecCoche = 0x10000,         // validation needs at least one checked line
  olsCreationEnchainee = 0x20000,           // a new item created, creation starts again
  olsLargeursFixes = 0x40000,               // columns keep their widths; both scroll bars
  olsLectureSeule = 0x80000,                // no edit, delete, create or validation
  olsSansBarres = 0x100000,                 // no scroll bars
  olsBoutonsFleches = 0x200000,             // arrow buttons move the selected line
  olsSansBoutonRecherche = 0x400000,        // no search button
  olsColonnesRedimensionnables = 0x800000,  // the user sizes (and with the key button moves) columns
  olsHauteursAjustees = 0x1000000,          // row heights fitted to the cells
  olsSansCocheTitre = 0x2000000,            // no header check
  olsCellulesHtml = 0x4000000,              // HTML cells with links
  olsRechercheParTri = 0x8000000,           // type-ahead by the content's sort order (kept only while sorted)
};

// The bits whose presence beside the check column makes a mixed list: one
// where the check column coexists with a row selection.
inline constexpr uint32_t COptionsListeSelecMixte = olsColonnesModifiables | olsBoutonCrayon | olsBoutonPoubelle |
                                                    olsSuppression | olsToucheSuppr | olsLectureSeule |
                                                    olsBoutonsFleches;

// The option word as the list keeps it once set.
struct TOptionsListeSelec {
  uint32_t Bits = 0;
  // The check column coexists with a row selection.
  bool Mixte = false;
  // SetOptions ran: the widths may be distributed.
  bool Definies = false;

  constexpr bool A(uint32_t ABits) const noexcept { return (Bits & ABits) != 0; }
  constexpr bool AvecCoche() const noexcept { return A(olsColonneCoche); }
  // The word given to SetOptions: mixed when the check column comes with an
  // action on lines; a plain check list keeps no selection (0x2000 on, 0x1 off).
  static constexpr TOptionsListeSelec Deriver(uint32_t AOptions) noexcept {
    TOptionsListeSelec r;
    r.Bits = AOptions;
    r.Mixte = (AOptions & olsColonneCoche) != 0 && (AOptions & COptionsListeSelecMixte) != 0;
    if ((AOptions & olsColonneCoche) != 0 && !r.Mixte) r.Bits = (r.Bits | olsSansSelection) & ~uint32_t{olsMultiSelec};
    r.Definies = true;
    return r;
  }
};

// The flags of the column settings the list stores and reads through its
// panel: order and visibility, widths, sort, levels.
enum TypeDrapeauPersistanceColonnes : int32_t {
  dpcOrdre = 0x1,
  dpcLargeurs = 0x2,
  dpcVisibilite = 0x4,
  dpcTri = 0x20,
  dpcNiveaux = 0xC0,
};
// 5 (order and visibility) with the key button, else 1 when the user may move
// columns, else 0; + 2 when he may size them; + 0x20 when sorted; + 0xC0 with locked columns.
constexpr int32_t DrapeauxPersistanceListeSelec(bool AAvecBoutonCle, TListOptions AOptionsGrille, bool ATrie,
                                                bool AColonnesVerrouillees) noexcept {
  int32_t r = AAvecBoutonCle ? (dpcOrdre | dpcVisibilite) : (AOptionsGrille.Contient(goColMoving) ? dpcOrdre : 0);
  if (AOptionsGrille.Contient(goColSizing)) r |= dpcLargeurs;
  if (ATrie) r |= dpcTri;
  if (AColonnesVerrouillees) r |= dpcNiveaux;
  return r;
}
