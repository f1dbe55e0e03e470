// The grid's column tables: every column descriptor in creation order (the
// table that owns them, a descriptor's number being its place there, from 1),
// the order the user gave them, the ones shown in that order (one per grid
// column, the fixed ones first), and the order the creation line edits them
// in. A descriptor that is not allowed is never shown and an always-visible
// one is never hidden. The grid's column count and widths follow the columns
// shown.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::TablesColonnes();
// the part sets the grid's column count and widths, and asks its panel to check
// its sort cursors when a column is hidden (its friend). Everything runs on the
// GUI thread.
//
//   Grille->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"Nom"_s, 120, u""_s));
//   Grille->TablesColonnes().SetColonneAffichee(u"Nom"_s, false);
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/Chaine.h"
#include "base/Liste.h"
#include "grid_qt/InfoColonne.h"

class TOrvikListe;

class TTablesColonnesListe {
 public:
  explicit TTablesColonnesListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TTablesColonnesListe(const TTablesColonnesListe&) = delete;
  TTablesColonnesListe& operator=(const TTablesColonnesListe&) = delete;

  // --- Lookups. Indexes count from 0, positions from 1; nil or -1 when there is no such column.
  TAbstractInfoColonne* ColonneAffichee(int32_t AIndex) const noexcept { return FColonnesAffichees.Items(AIndex); }
  TAbstractInfoColonne* ColonneOrdonnee(int32_t AIndex) const noexcept { return FColonnesOrdonnees.Items(AIndex); }
  TAbstractInfoColonne* GetColonneAffichee(int32_t APosition) const noexcept {
    return FColonnesAffichees.Items(APosition - 1);
  }
  int32_t GetNumeroColonneAffichee(int32_t APosition) const noexcept;
  int32_t GetNumeroColonneOrdonnee(int32_t APosition) const noexcept;
  TAbstractInfoColonne* ColonneParNumero(int32_t ANumero) const noexcept {
    return FColonnesCreation.GetByNumero(ANumero);
  }
  TAbstractInfoColonne* ColonneParNom(const String& ANom) const noexcept { return FColonnesOrdonnees.GetByNom(ANom); }
  TAbstractInfoColonne* ColonneAfficheeParNom(const String& ANom) const noexcept {
    return FColonnesAffichees.GetByNom(ANom);
  }
  int32_t GetNumeroColonne(const String& ANom) const noexcept;
  String GetNomColonne(int32_t ANumero) const;
  String GetNomColonneAffichee(int32_t APosition) const;
  // Display position (1-based), 0 when hidden, -1 for an unknown number.
  int32_t GetRangAffichage(int32_t ANumero) const noexcept;
  int32_t GetRangOrdonne(int32_t ANumero) const noexcept;
  int32_t GetRangColonneParNom(const String& ANom) const noexcept;
  bool EstColonneAffichee(int32_t ANumero) const noexcept;
  bool EstColonneAffichee(const String& ANom) const noexcept;
  int32_t NombreColonnes() const noexcept { return FColonnesCreation.Count(); }
  // The scrollable columns in view, from the left one to the last one wholly in view.
  int32_t NombreColonnesVisibles();
  // The shown column whose right edge is the first at or past X (client pixels from the grid's left edge,
  // the scroll left aside), the last one past them all; empty for X below 0 or without shown columns.
  String GetNomColonneEnX(int32_t X);
  // The left edge of the shown column of that name, the end of the shown columns for another name.
  int32_t GetXColonne(const String& ANom);
  // The width of the check column with its line, 0 without it.
  int32_t LargeurColonneCoche() const noexcept;
  const TTableInfoColonneOrdreCreation& ColonnesCreation() const noexcept { return FColonnesCreation; }
  const TTableInfoColonneOrdonnee& ColonnesOrdonnees() const noexcept { return FColonnesOrdonnees; }
  const TTableInfoColonneOrdonnee& ColonnesAffichees() const noexcept { return FColonnesAffichees; }
  const TypeListe<int32_t>& OrdreEditionCreation() const noexcept { return FOrdreEditionCreation; }

  // --- Changes
  // The grid takes the descriptor, shown last; the new number of descriptors.
  int32_t AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne);
  void ViderColonnes();
  // The grid's column count and widths from the columns shown.
  void RafraichirColonnes();
  // The columns shown put back in the user's order, without those no longer allowed.
  void ReconstruireColonnesAffichees();
  void DeplacerColonne(int32_t ANumero, int32_t APosition);
  void DeplacerColonneParNom(const String& ANom, int32_t APosition);
  // The shown column at AFrom takes, in the user's order, the place of the one at ATo (a title dragged).
  void DeplacerColonneAffichee(int32_t AFrom, int32_t ATo);
  void SetColonneAffichee(int32_t ANumero, bool AVisible);
  void SetColonneAffichee(const String& ANom, bool AVisible);
  int32_t GetLargeurColonne(int32_t ANumero) const;
  int32_t GetLargeurColonne(const String& ANom) const;
  void SetLargeurColonne(int32_t ANumero, int32_t ALargeur);
  void SetLargeurColonne(const String& ANom, int32_t ALargeur);
  void LargeursParDefaut();
  // A width for the shown column at AIndex kept within its minimum and maximum numbers of characters.
  int32_t BornerLargeurColonne(int32_t AIndex, int32_t ALargeur);
  // The user's order and the columns shown, as the settings give them (unknown numbers and repeats left out).
  void AppliquerOrdreColonnes(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AAffichees);
  void SetOrdreEditionCreation(int32_t ANumeroColonne, int32_t APosition);

  // --- Column settings: shows, hides and reorders by (name, visible) pairs
  void AppliquerColonnes(const std::vector<std::pair<String, bool>>& AListe);

 private:
  TOrvikListe& FGrille;
  TypeListe<int32_t> FOrdreEditionCreation;
  TTableInfoColonneOrdreCreation FColonnesCreation;
  TTableInfoColonneOrdonnee FColonnesOrdonnees;
  TTableInfoColonneOrdonnee FColonnesAffichees;
};
