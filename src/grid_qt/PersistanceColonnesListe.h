// Saving a grid's column settings into a store and loading them back
// (grid/PersistanceColonnes.h: the store and the flag bits).
//
// Saving writes every column of the user's order, hidden ones as hidden, so
// that a column the user hid stays hidden at the next loading. Loading bounds
// what the store answers: widths to [the column's minimum, 65535], the number
// of levels to 0..9 and the current level to 0..levels, the locked columns to
// the shown ones; names the store holds that the grid lacks are never asked
// for. With a panel, the sort cursors and the levels are the panel's;
// without, the grid's levels only.
//
//   ChargerColonnes(*LListe->Grille(), *LStore, fpcOrdre | fpcVisibilite, LListe);
//   EcrireColonnes(*LListe->Grille(), *LStore, fpcOrdre | fpcVisibilite, LListe);
#pragma once

#include <cstdint>

#include "grid/PersistanceColonnes.h"

class TAbstractInfoColonne;
class TKVCustomSkinListe;
class TOrvikListe;

void EcrireColonnes(TOrvikListe& AGrille, IPersistanceColonnes& APersistance, uint8_t AFlags,
                    TKVCustomSkinListe* APanneau = nullptr);
// True when the store knew at least one column of the grid.
bool ChargerColonnes(TOrvikListe& AGrille, IPersistanceColonnes& APersistance, uint8_t AFlags,
                     TKVCustomSkinListe* APanneau = nullptr);
// The smallest width loading gives a column: the grid's minimum, or the
// column's minimum number of characters, whichever is larger (at least 1).
int32_t LargeurMinimalePersistee(TOrvikListe& AGrille, const TAbstractInfoColonne& AColonne);
