// The list panel's columns by rank and position: a column's display position
// and rank in the ordered table of every column (from 1, -1 when hidden,
// unknown or out of range), its move to a rank, its width by number, and the
// x of a shown column in the unscrolled list and back. Numbers are the
// columns' creation numbers (from 1).
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::Colonnes();
// the part reads and moves the grid's columns and has the panel laid out again
// after a move. Everything runs on the GUI thread.
#pragma once

#include <cstdint>

#include "base/Chaine.h"

class TKVCustomSkinListe;

class TColonnesSkinListe {
 public:
  explicit TColonnesSkinListe(TKVCustomSkinListe& APanneau);
  TColonnesSkinListe(const TColonnesSkinListe&) = delete;
  TColonnesSkinListe& operator=(const TColonnesSkinListe&) = delete;

  // --- Ranks and positions
  // The number of the column at a rank of the ordered table, -1 when out of range.
  int32_t GetNumeroColonneAuRang(int32_t ARang) const noexcept;
  // The display position of a column number, -1 when hidden or unknown.
  int32_t GetPositionAffichee(int32_t ANumero) const noexcept;
  int32_t GetRangNumero(int32_t ANumero) const noexcept;
  int32_t GetRangColonne(const String& ANom) const noexcept;
  // Moves a column to a rank (clamped to the column count); nothing for a rank <= 0 or an unknown name.
  void SetRangColonne(const String& ANom, int32_t ARang);

  // --- Widths by number
  // An unknown number reads the grid width of column ANumero - 1 and writes nothing.
  int32_t GetLargeurNumero(int32_t ANumero) const;
  void SetLargeurNumero(int32_t ANumero, int32_t ALargeur);

  // --- x in the unscrolled list
  // The x of a shown column's left edge (-1: not shown).
  int32_t PositionColonne(const String& ANom);
  // The shown column at x (the last one beyond the end; empty for x < 0).
  String NomColonneAPosition(int32_t X);
  // A client x turned into an x of the unscrolled list.
  int32_t PositionXAbsolue(int32_t X);

 private:
  TKVCustomSkinListe& FPanneau;
};
