// Widening of columns: a screen whose list is wider than its columns hands the
// extra width to chosen columns, in proportion to their coefficients and
// within their maxima. Only the columns the grid shows take part.
//
//   TTableElargissementsColonnes T;
//   T.DefinirElargissement(u"Nom"_s, 1, 0);         // no limit
//   T.DefinirElargissement(u"Commentaire"_s, 3, 200);
//   T.Elargir(*LGrille, LLargeurLibre);             // the width handed out
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"

class TOrvikListe;

class TTableElargissementsColonnes {
 public:
  struct TypeElargissementColonne {
    String Nom;
    int32_t Coeff = 0;    // above 0
    int32_t Maximum = 0;  // largest extra width in pixels; 0: no limit
    double Priorite = 0;  // Maximum / Coeff, +infinity without limit: the smallest is served first
  };

  TTableElargissementsColonnes() { Clear(); }
  void Clear();
  // Refused (nothing added) when ACoefficient <= 0 or AMaximum < 0. A name given twice gives two entries.
  void DefinirElargissement(const String& ANomColonne, int32_t ACoefficient, int32_t AMaximum);
  // Spreads AEspaceDisponible (nothing when <= 0) over the shown columns of the table and adds
  // each share to the column's width; the width actually handed out. Computed in 64 bits.
  int32_t Elargir(TOrvikListe& AListe, int32_t AEspaceDisponible);
  int32_t Count() const noexcept { return FCount; }
  const std::vector<TypeElargissementColonne>& Colonnes() const noexcept { return FColonnes; }

 private:
  int32_t FCount = 0;
  std::vector<TypeElargissementColonne> FColonnes;  // may be longer than FCount
};
