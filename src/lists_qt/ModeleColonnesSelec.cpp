// The column model of the selection list: definitions, widths, names, ranks, sort columns.
#include "lists_qt/ModeleColonnesSelec.h"

#include <algorithm>
#include <cstdlib>

#include "base/Format.h"

// Keeps the column state of a selection list: the defined columns in order, the shown ones among
// them, and widths and names keyed by content column number. Definir fills it and repairs the sort
// columns; Remplacer later swaps in a new order. The lookups convert between content column, shown
// rank and grid column, where a check column shifts the grid by one, and the move and resize
// checks build on them. A lookup that finds no column generally answers -1.
int32_t LargeurAuPPI(int32_t ALargeur, int32_t APPI) {
  // MulDiv: the product over 64 bits, rounded half away from zero.
  const int64_t p = int64_t{ALargeur} * APPI;
  // Adding 48, half of 96, before the truncating division rounds to nearest; negatives are
  // mirrored so a fixed width keeps its sign. At 144 PPI, 1 gives 192 / 96 = 2 and -1 gives -2.
  return static_cast<int32_t>(p >= 0 ? (p + 48) / 96 : -((-p + 48) / 96));
}

namespace {

bool ContientColonneSelec(const std::vector<int32_t>& AListe, int32_t AColonne) {
  return std::find(AListe.begin(), AListe.end(), AColonne) != AListe.end();
}

}  // namespace

int32_t TModeleColonnesSelec::Definir(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                                      const std::vector<int32_t>& AMasquees, const std::vector<String>& ATitres,
                                      int32_t APPI) {
  FColonnes = AColonnes;
  FColonnesAffichees.clear();
  for (int32_t c : AColonnes)
    if (!ContientColonneSelec(AMasquees, c)) FColonnesAffichees.push_back(c);
  FLargeursDeclarees.clear();
  FLargeursCourantes.clear();
  FNoms.clear();
  for (size_t i = 0; i < AColonnes.size(); ++i) {
    const int32_t c = AColonnes[i];
    int32_t d = i < ALargeurs.size() ? ALargeurs[i] : 0;
    // The minimum applies to the magnitude, before scaling, so the sign survives; 0 stays 0.
    if (d != 0 && std::abs(d) < CLargeurMinColonneSelec) d = d > 0 ? CLargeurMinColonneSelec : -CLargeurMinColonneSelec;
    FLargeursDeclarees[c] = d;
    FLargeursCourantes[c] = LargeurAuPPI(d, APPI);
    if (!ATitres.empty() && i < ATitres.size()) FNoms[c] = ATitres[i];
  }
  int32_t LDrapeaux = 0;
  // A sort column no longer shown falls back to the first defined column, and the returned bits
  // tell which changed: 2 primary, 4 secondary. With columns {3, 5, 7} all shown, primary 9 and
  // secondary 8 become 3 and 5, and the result is 6.
  if (EstTrie()) {
    if (!ContientColonneSelec(FColonnesAffichees, FTriPrimaire) && !FColonnes.empty()) {
      FTriPrimaire = FColonnes.front();
      LDrapeaux |= 2;
    }
    if (FTriSecondaire >= 0 && !ContientColonneSelec(FColonnesAffichees, FTriSecondaire) && !FColonnes.empty()) {
      FTriSecondaire = FColonnes.front();
      LDrapeaux |= 4;
      if (FTriSecondaire == FTriPrimaire) FTriSecondaire = FColonnes.size() > 1 ? FColonnes[1] : -1;
    }
  }
  return LDrapeaux;
}

void TModeleColonnesSelec::DefinirEditables(const std::vector<int32_t>& AModifiables,
                                            const std::vector<int32_t>& ACreation) {
  FColonnesModifiables = AModifiables;
  FColonnesCreation = ACreation;
}

// Widths and names are keyed by content column, so they survive the new order untouched.
void TModeleColonnesSelec::Remplacer(std::vector<int32_t> AColonnes, std::vector<int32_t> AAffichees) {
  FColonnes = std::move(AColonnes);
  FColonnesAffichees = std::move(AAffichees);
}

// Searches from the end, hidden columns included, passing over fixed (negative) and zero widths.
int32_t TModeleColonnesSelec::DernierePonderee() const {
  for (auto it = FColonnes.rbegin(); it != FColonnes.rend(); ++it)
    if (LargeurDeclaree(*it) > 0) return *it;
  return -1;
}

int32_t TModeleColonnesSelec::LargeurDeclaree(int32_t AColonne) const {
  const auto it = FLargeursDeclarees.find(AColonne);
  return it != FLargeursDeclarees.end() ? it->second : 0;
}

int32_t TModeleColonnesSelec::LargeurCourante(int32_t AColonne) const {
  const auto it = FLargeursCourantes.find(AColonne);
  return it != FLargeursCourantes.end() ? it->second : 0;
}

String TModeleColonnesSelec::GetNomColonne(int32_t AColonne) const {
  if (AColonne == -1) return u"Check"_s;
  const auto it = FNoms.find(AColonne);
  if (it != FNoms.end()) return it->second;
  return Format(u"%s_%d", NomClasseListe, AColonne);
}

// With duplicate names the first defined column wins.
int32_t TModeleColonnesSelec::NumeroColonneDeNom(const String& ANom) const {
  for (int32_t c : FColonnes)
    if (GetNomColonne(c) == ANom) return c;
  return -1;
}

int32_t TModeleColonnesSelec::RangColonneAffichee(int32_t AColonne) const {
  const auto it = std::find(FColonnesAffichees.begin(), FColonnesAffichees.end(), AColonne);
  return it != FColonnesAffichees.end() ? static_cast<int32_t>(it - FColonnesAffichees.begin()) : -1;
}

int32_t TModeleColonnesSelec::ColonneContenuVersColonneGrille(int32_t AColonne) const {
  const int32_t r = RangColonneAffichee(AColonne);
  if (r < 0) return -1;
  return FOptions.AvecCoche() ? r + 1 : r;
}

int32_t TModeleColonnesSelec::ColonneContenuDeRang(int32_t AColonneGrille) const {
  const int32_t r = ColonneGrilleVersRang(AColonneGrille);
  return r >= 0 && r < static_cast<int32_t>(FColonnesAffichees.size()) ? FColonnesAffichees[size_t(r)] : -1;
}

int32_t TModeleColonnesSelec::ColonneTriDeRang(int32_t ARangGrille, int32_t APrecedente) const {
  // The rank counts from 1, and the check column takes the first place: with it, rank 2 is index
  // 0. A rank outside the defined columns keeps the previous sort column.
  const int32_t i = ARangGrille - (FOptions.AvecCoche() ? 2 : 1);
  return i >= 0 && i < static_cast<int32_t>(FColonnes.size()) ? FColonnes[size_t(i)] : APrecedente;
}

bool TModeleColonnesSelec::AutoriserDeplacement(int32_t ADe, int32_t AVers) const {
  const bool LCoche = FOptions.AvecCoche();
  if (ColonnesVerrouillees.empty()) return !LCoche || (ADe != 0 && AVers != 0);
  if (LCoche && (ADe == 0 || AVers == 0)) return false;
  const int32_t LVerrouillees = static_cast<int32_t>(ColonnesVerrouillees.size());
  const int32_t LRangVers = ColonneGrilleVersRang(AVers);
  // An unlocked column may not land among the leading locked places.
  if (!ContientColonneSelec(ColonnesVerrouillees, ColonneContenuDeRang(ADe))) return LRangVers >= LVerrouillees;
  if (LRangVers < LVerrouillees) return true;
  // A locked column may go past the locked places only if the column just after them is locked
  // too. With {3, 5} locked and {3, 5, 7} shown, moving 3 to rank 2 is refused because 7 is
  // unlocked.
  const int32_t LApres =
      LVerrouillees < static_cast<int32_t>(FColonnesAffichees.size()) ? FColonnesAffichees[size_t(LVerrouillees)] : -1;
  return LApres >= 0 && ContientColonneSelec(ColonnesVerrouillees, LApres);
}

bool TModeleColonnesSelec::AutoriserChangerTaille(int32_t AColonneGrille) const {
  const int32_t c = ColonneContenuDeRang(AColonneGrille);
  // Negative declared widths are fixed and refuse resizing; an undeclared width reads as 0 and
  // allows it.
  return c >= 0 && LargeurDeclaree(c) >= 0;
}
