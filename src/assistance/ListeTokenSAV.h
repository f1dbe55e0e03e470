// The temporary accesses a server granted the maker's support service: the
// display table of the list that shows them (one record per access, the
// revoked ones kept but no longer listed), the manager that fills it and
// revokes the lines marked, and the order of the list. The console supplies
// no manager.
//
//   TPossede<TTableAffTokenSAV> LTable = NouveauPossede<TTableAffTokenSAV>();
//   LGestionnaire->Charger(LTable.get());
//   LTable->Revoquer(LTable->GetNumeroTri(1));
//   LGestionnaire->Appliquer(LTable.get());
#pragma once

#include <cstdint>

#include "assistance/ListeTokenSAV.gen.h"
#include "base/Interfaces.h"
#include "grid/XiTableAffListe.h"

// Columns of the list, in order: kind, last name, first name, end of validity (the default sort).
inline constexpr int32_t CColonneGenreTokenSAV = 0;
inline constexpr int32_t CColonneNomTokenSAV = 1;
inline constexpr int32_t CColonnePrenomTokenSAV = 2;
inline constexpr int32_t CColonneValiditeTokenSAV = 3;

// -1, 0 or 1: texts without regard to case by the user's locale, dates earlier first; times ASens (1 or -1).
int32_t ComparerTokenSAV(const TypeTokenSAV& A, const TypeTokenSAV& B, int32_t AColonne, int32_t ASens);

// The records of the list: a sorted index on ChampTri of the records whose Visible is true (a revoked
// record is not listed), the sort column and the counts of modified and revoked lines.
class TTableAffTokenSAV : public TXiTableAffListe<TypeTokenSAV> {
 public:
  TTableAffTokenSAV();
  // On the sort column, times the direction of the list's first sort cursor.
  int32_t ComparerPourTri(const TypeTokenSAV& A, const TypeTokenSAV& B) override;
  using TXiTableAffListe::ComparerPourTri;
  bool CalculerVisibiliteArticle(uint32_t ANumero, const TypeTokenSAV& AContenu) override;
  // Recomputes the listed records and their order.
  void Trier();
  // Marks the record revoked (it leaves the list at the next sort) and counts it; false when absent or
  // already revoked.
  bool Revoquer(uint32_t ANumero);
  void RemettreAZeroCompteurs() noexcept {
    NbModifies = 0;
    NbSupprimes = 0;
  }

  int32_t ColonneTri = CColonneValiditeTokenSAV;
  int32_t NbModifies = 0;
  int32_t NbSupprimes = 0;
};

struct IGestionnaireListeTokenSAV : IInterface {
  ORVIK_INTERFACE(IGestionnaireListeTokenSAV, IInterface, "{AA3AF4F6-681B-423D-9E85-857E78E80193}")
  // Fills the table with the running accesses.
  virtual void Charger(TTableAffTokenSAV* ATable) = 0;
  // Revokes the lines marked supprime.
  virtual void Appliquer(TTableAffTokenSAV* ATable) = 0;
  // The list can be offered.
  virtual bool EstDisponible() = 0;
};
