// The temporary accesses a server granted the maker's support service: one
// record per access, the manager that reads them and revokes the ones marked,
// and the order of the list that shows them. The console supplies no manager.
//
//   std::vector<TypeTokenSAV> LTable;
//   LGestionnaire->Charger(LTable);
//   LTable[0].Statut = TypeTokenSAV::supprime;
//   LGestionnaire->Appliquer(LTable);
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "base/KVTickCount.h"

struct TypeTokenSAV {
  enum class TypeStatut : uint8_t { intact, modifie, supprime };
  using enum TypeStatut;

  TypeStatut Statut = intact;
  bool Visible = true;
  int32_t ChampTri = 0;
  uint32_t Numero = 0;
  String GenreRessource;
  String Nom;
  String Prenom;
  TDateTime DateFinValidite = 0;
  int32_t NbUtilisations = 0;
};

using TypeTableTokenSAV = std::vector<TypeTokenSAV>;

struct IGestionnaireListeTokenSAV : IInterface {
  ORVIK_INTERFACE(IGestionnaireListeTokenSAV, IInterface, "{AA3AF4F6-681B-423D-9E85-857E78E80193}")
  // Fills the table with the running accesses.
  virtual void Charger(TypeTableTokenSAV& ATable) = 0;
  // Revokes the lines marked supprime.
  virtual void Appliquer(const TypeTableTokenSAV& ATable) = 0;
  // The list can be offered.
  virtual bool EstDisponible() = 0;
};

// Columns of the list, in order: kind, last name, first name, end of validity (the default sort).
inline constexpr int32_t CColonneGenreTokenSAV = 0;
inline constexpr int32_t CColonneNomTokenSAV = 1;
inline constexpr int32_t CColonnePrenomTokenSAV = 2;
inline constexpr int32_t CColonneValiditeTokenSAV = 3;

// -1, 0 or 1: texts without regard to case by the user's locale, dates earlier first; times ASens (1 or -1).
int32_t ComparerTokenSAV(const TypeTokenSAV& A, const TypeTokenSAV& B, int32_t AColonne, int32_t ASens);
// The visible records' positions in the table, sorted on the column (stable).
std::vector<size_t> IndexTokenSAVVisibles(const TypeTableTokenSAV& ATable, int32_t AColonne, int32_t ASens);
