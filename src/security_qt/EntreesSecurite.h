// The address entries of the security screen, without the screen: the table
// that holds them in one order (kind, first address, last address), and the
// normalisation of what the administrator types in a list's two cells. A start
// typed as a block starts at the block's first address; an end equal to the
// last address of the start's block keeps the entry a single address or a
// block; an end below the start swaps them; a range that is exactly one block
// becomes that block. Malformed input is refused with the reason.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ChaineRessource.h"
#include "servers/ServicesSecurite.gen.h"

inline constexpr TChaineRessource SAdresseInvalideSecurite{u"Adresse invalide"};
inline constexpr TChaineRessource SFamillesDifferentes{
    u"Les adresses de début et de fin doivent être du même type (IPv4 ou IPv6)"};
inline constexpr TChaineRessource SFormatFinInvalide{u"Format invalide pour une fin d'intervalle"};

enum class TypeRefusEntreeSecurite : uint8_t { Aucun, AdresseInvalide, FamillesDifferentes, FinEnBloc };

// The message of a refusal (empty for Aucun).
String MessageRefusEntree(TypeRefusEntreeSecurite ARefus);
// Kind (unsigned), then first address, then last address (TypeAdresseIP::ComparaisonAdresseIP).
int ComparerEntreesSecurite(const TypeIPBlackListage& A, const TypeIPBlackListage& B);

// The start cell validated: the typed text becomes the entry's first address (a block starts at its first
// address). Nothing changes on a refusal.
TypeRefusEntreeSecurite SaisirDebutEntree(TypeIPBlackListage& AEntree, StringView ATexte);
// The end cell validated: the entry normalised as the file comment says. Nothing changes on a refusal.
TypeRefusEntreeSecurite SaisirFinEntree(TypeIPBlackListage& AEntree, StringView ATexte);

// The start cell's text: the first address without its prefix.
String TexteDebutEntree(const TypeIPBlackListage& AEntree);
// The end cell's text: the last address, or the last address of the start's block.
String TexteFinEntree(const TypeIPBlackListage& AEntree);
// The entry in one text: the start with its /n when it has a prefix, and " - " with the end when it has one.
String TexteEntreeSecurite(const TypeIPBlackListage& AEntree);
// The most characters an address of the entry's family takes (15 for IPv4, else 39).
int32_t LongueurMaxEntree(const TypeIPBlackListage& AEntree);

// The entries of every kind in their one order. Articles are numbered from 1 and keep their number while
// they live; positions count from 0 in the order.
class TXiAffichageParametreSecurite {
 public:
  void Vider() { FArticles.clear(); }
  int32_t Ajouter(const TypeIPBlackListage& AEntree);
  void Remplacer(int32_t ANumero, const TypeIPBlackListage& AEntree);
  void Supprimer(int32_t ANumero);
  int32_t Nombre() const { return static_cast<int32_t>(FArticles.size()); }
  int32_t NombreAdresses(TypeParametreSecuriteClientServeur AGenre) const;
  // The position of the first entry of that kind (where it would go when there is none).
  int32_t PremierePosition(TypeParametreSecuriteClientServeur AGenre) const;
  // The article at a position, 0 outside.
  int32_t NumeroEn(int32_t APosition) const;
  int32_t PositionDe(int32_t ANumero) const;  // -1 when none
  const TypeIPBlackListage* Entree(int32_t ANumero) const;
  // The article equal to the entry on the whole key, 0 when none.
  int32_t Chercher(const TypeIPBlackListage& AEntree) const;
  // Stores an edited entry: an equal entry other than the edited article goes, then the entry replaces
  // article ANumeroEnEdition or, for 0, is added. Answers the stored article.
  int32_t Stocker(int32_t ANumeroEnEdition, const TypeIPBlackListage& AEntree);
  // Every entry, in the order.
  std::vector<TypeIPBlackListage> EnOrdre() const;

 private:
  struct TArticle {
    int32_t Numero;
    TypeIPBlackListage Entree;
  };
  void Inserer(TArticle AArticle);
  std::vector<TArticle> FArticles;  // in the order
  int32_t FDernierNumero = 0;
};
