// TModeleColonnesSelec, the column model of the selection list (a part of
// TNoyauListeSelec, NoyauListeSelec.h, which Colonnes() reaches): the content
// columns defined and shown (in the panel's order), their declared and current
// widths, their names, the editable and creation columns, the two sort columns,
// and the rules of the user's moves and sizes. It knows the grid only through
// the check column the options show (grid column 0): the grid column of a shown
// content column is its rank, plus 1 with the check column.
//
//   TOptionsListeSelec o = TOptionsListeSelec::Deriver(olsColonneCoche);
//   TModeleColonnesSelec m(o);
//   m.Definir({0, 1, 2}, {2, -60, 1}, {1}, {}, 96);   // column 1 hidden
//   m.ColonneContenuVersColonneGrille(2);              // 2: after the check column and column 0
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/Chaine.h"
#include "base/Ensemble.h"
#include "lists_qt/OptionsListeSelec.h"

inline constexpr int32_t CLargeurMinColonneSelec = 10;  // pixels

class TModeleColonnesSelec {
 public:
  // AOptions: the list's options, read at each conversion (they outlive the model).
  explicit TModeleColonnesSelec(const TOptionsListeSelec& AOptions) noexcept : FOptions(AOptions) {}
  TModeleColonnesSelec(const TModeleColonnesSelec&) = delete;
  TModeleColonnesSelec& operator=(const TModeleColonnesSelec&) = delete;

  // The columns, their widths (relative when positive, a declared width under 10 pixels taking
  // 10) scaled from 96 DPI to APPI, their titles; the sort columns kept on shown columns. The
  // sort-change flags: 2 the primary moved, 4 the secondary.
  int32_t Definir(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                  const std::vector<int32_t>& AMasquees, const std::vector<String>& ATitres, int32_t APPI);
  void DefinirEditables(const std::vector<int32_t>& AModifiables, const std::vector<int32_t>& ACreation);
  // The defined and shown columns as the panel now has them (its display order).
  void Remplacer(std::vector<int32_t> AColonnes, std::vector<int32_t> AAffichees);
  const std::vector<int32_t>& ColonnesDefinies() const noexcept { return FColonnes; }
  const std::vector<int32_t>& ColonnesAffichees() const noexcept { return FColonnesAffichees; }
  const std::vector<int32_t>& ColonnesModifiables() const noexcept { return FColonnesModifiables; }
  const std::vector<int32_t>& ColonnesCreation() const noexcept { return FColonnesCreation; }
  // The last defined column with a positive (relative) declared width; -1 without.
  int32_t DernierePonderee() const;

  // --- Widths (0 for a column not defined)
  int32_t LargeurDeclaree(int32_t AColonne) const;
  int32_t LargeurCourante(int32_t AColonne) const;
  void SetLargeurCourante(int32_t AColonne, int32_t ALargeur) { FLargeursCourantes[AColonne] = ALargeur; }

  // --- Names: the title given, else the list's class name, "_" and the number; "Check" for -1.
  String GetNomColonne(int32_t AColonne) const;
  int32_t NumeroColonneDeNom(const String& ANom) const;
  // The name the panel knows a content column by when it has no title.
  String NomClasseListe = u"TListeSelec"_s;

  // --- Ranks and grid columns
  int32_t RangColonneAffichee(int32_t AColonne) const;
  int32_t ColonneContenuVersColonneGrille(int32_t AColonne) const;
  int32_t ColonneGrilleVersRang(int32_t AColonneGrille) const noexcept {
    return FOptions.AvecCoche() ? AColonneGrille - 1 : AColonneGrille;
  }
  // The content column shown at a grid column; -1 for the check column and past the last shown column.
  int32_t ColonneContenuDeRang(int32_t AColonneGrille) const;
  bool EstMasqueeForcee(int32_t AColonne) const { return ColonnesMasqueesForcees.Contains(AColonne); }
  // Columns never shown, whatever the stored settings say.
  TypeEnsemble<int32_t> ColonnesMasqueesForcees;
  // Columns whose simple click starts an edit on a check list.
  std::vector<int32_t> ColonnesEditionSurClic;
  // Columns whose sort cursor goes back to the first shown column.
  TypeEnsemble<int32_t> ColonnesTriVersPremiere;
  // The locked leading columns (content columns).
  std::vector<int32_t> ColonnesVerrouillees;

  // --- The user's moves and sizes (grid columns)
  // A move the panel may make: with locked columns, a column outside them goes
  // at or past the locked block, and a locked one leaves the block only when
  // the first column past it is locked too; without, only the check column stays.
  bool AutoriserDeplacement(int32_t ADe, int32_t AVers) const;
  // A shown column whose declared width is not negative.
  bool AutoriserChangerTaille(int32_t AColonneGrille) const;

  // --- Sorting
  int32_t GetTriPrimaire() const noexcept { return FTriPrimaire; }
  int32_t GetTriSecondaire() const noexcept { return FTriSecondaire; }
  void SetColonnesTri(int32_t APrimaire, int32_t ASecondaire) noexcept {
    FTriPrimaire = APrimaire;
    FTriSecondaire = ASecondaire;
  }
  bool EstTrie() const noexcept { return FTriPrimaire >= 0; }
  // The content column a sort cursor stands for, from the grid rank (from 1) of
  // its column; APrecedente when the rank names no defined column.
  int32_t ColonneTriDeRang(int32_t ARangGrille, int32_t APrecedente) const;

 private:
  const TOptionsListeSelec& FOptions;
  std::vector<int32_t> FColonnes;
  std::vector<int32_t> FColonnesAffichees;
  std::map<int32_t, int32_t> FLargeursDeclarees;
  std::map<int32_t, int32_t> FLargeursCourantes;
  std::map<int32_t, String> FNoms;
  std::vector<int32_t> FColonnesModifiables;
  std::vector<int32_t> FColonnesCreation;
  int32_t FTriPrimaire = -1;
  int32_t FTriSecondaire = -1;
};

// Integer width scaled from 96 DPI to APPI, rounded half away from zero (like Windows' MulDiv).
int32_t LargeurAuPPI(int32_t ALargeur, int32_t APPI);
