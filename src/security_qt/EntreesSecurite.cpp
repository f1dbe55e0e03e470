/*
 * Turns typed cells into entries and keeps the entries sorted in one vector. An entry is either a
 * start alone, with or without a prefix, or a start and an end; an empty IPFin marks the first
 * form. SaisirDebutEntree must run before SaisirFinEntree, which judges the end against the start
 * already in the entry. The table inserts by ComparerEntreesSecurite, and its lookups by kind
 * depend on that order.
 */
#include "security_qt/EntreesSecurite.h"

#include <algorithm>

namespace {

// Lets addresses be compared as plain addresses: one taken from a block may still carry the
// block's prefix.
TypeAdresseIP SansPrefixe(TypeAdresseIP A) {
  A.Prefixe = 0;
  return A;
}

}  // namespace

String MessageRefusEntree(TypeRefusEntreeSecurite ARefus) {
  switch (ARefus) {
    case TypeRefusEntreeSecurite::AdresseInvalide:
      return ChargerRessource(SAdresseInvalideSecurite);
    case TypeRefusEntreeSecurite::FamillesDifferentes:
      return ChargerRessource(SFamillesDifferentes);
    case TypeRefusEntreeSecurite::FinEnBloc:
      return ChargerRessource(SFormatFinInvalide);
    case TypeRefusEntreeSecurite::Aucun:
      break;
  }
  return String();
}

int ComparerEntreesSecurite(const TypeIPBlackListage& A, const TypeIPBlackListage& B) {
  if (A.Genre != B.Genre) return static_cast<uint8_t>(A.Genre) < static_cast<uint8_t>(B.Genre) ? -1 : 1;
  int r = 0;
  if (TypeAdresseIP::ComparaisonAdresseIP(A.IPDebut, B.IPDebut, r)) return r;
  TypeAdresseIP::ComparaisonAdresseIP(A.IPFin, B.IPFin, r);
  return r;
}

TypeRefusEntreeSecurite SaisirDebutEntree(TypeIPBlackListage& AEntree, StringView ATexte) {
  if (!TypeAdresseIP::EstValide(ATexte)) return TypeRefusEntreeSecurite::AdresseInvalide;
  // A block is kept from its first address, which the start cell shows.
  AEntree.IPDebut = TypeAdresseIP::FromString(ATexte).Premier();
  return TypeRefusEntreeSecurite::Aucun;
}

TypeRefusEntreeSecurite SaisirFinEntree(TypeIPBlackListage& AEntree, StringView ATexte) {
  if (!TypeAdresseIP::EstValide(ATexte)) return TypeRefusEntreeSecurite::AdresseInvalide;
  TypeAdresseIP LFin = TypeAdresseIP::FromString(ATexte);
  if (LFin.GenreIP() != AEntree.IPDebut.GenreIP()) return TypeRefusEntreeSecurite::FamillesDifferentes;
  if (LFin.Prefixe != 0) return TypeRefusEntreeSecurite::FinEnBloc;
  TypeAdresseIP LDebut = AEntree.IPDebut;
  const TypeAdresseIP LDernier = SansPrefixe(LDebut.Dernier());
  if (LFin == LDernier) {
    AEntree.IPDebut = LDebut;
    AEntree.IPFin = TypeAdresseIP();
    return TypeRefusEntreeSecurite::Aucun;
  }
  if (LFin < SansPrefixe(LDebut)) {
    LDebut = LFin;
    LFin = LDernier;
  }
  LDebut.Prefixe = 0;
  const std::vector<TypeAdresseIP> LBlocs = TypeAdresseIP::ConvertirInterval(LDebut, LFin);
  if (LBlocs.size() == 1) {
    AEntree.IPDebut = LBlocs[0].Premier();
    AEntree.IPFin = TypeAdresseIP();
  } else {
    AEntree.IPDebut = LDebut;
    AEntree.IPFin = LFin;
  }
  return TypeRefusEntreeSecurite::Aucun;
}

String TexteDebutEntree(const TypeIPBlackListage& AEntree) {
  String a, p;
  AEntree.IPDebut.GetAdressePrefixe(a, p);
  return a;
}

String TexteFinEntree(const TypeIPBlackListage& AEntree) {
  String a, p;
  (AEntree.IPFin.EstVide() ? AEntree.IPDebut.Dernier() : AEntree.IPFin).GetAdressePrefixe(a, p);
  return a;
}

String TexteEntreeSecurite(const TypeIPBlackListage& AEntree) {
  String r = AEntree.IPDebut.EnChaine();
  if (!AEntree.IPFin.EstVide()) r += u" - " + AEntree.IPFin.EnChaine();
  return r;
}

int32_t LongueurMaxEntree(const TypeIPBlackListage& AEntree) {
  return AEntree.IPDebut.GenreIP() == TypeAdresseIP::TypeGenreIP::GenreIPv4 ? 15 : 39;
}

// --- The table

void TXiAffichageParametreSecurite::Inserer(TArticle AArticle) {
  // The vector must already be sorted; an entry goes after its equals, so duplicates keep their
  // order of arrival.
  auto p = std::upper_bound(
      FArticles.begin(), FArticles.end(), AArticle.Entree,
      [](const TypeIPBlackListage& e, const TArticle& a) { return ComparerEntreesSecurite(e, a.Entree) < 0; });
  FArticles.insert(p, std::move(AArticle));
}

// FDernierNumero only grows, and Vider leaves it alone, so a number held from before a reload
// finds no article instead of a different one.
int32_t TXiAffichageParametreSecurite::Ajouter(const TypeIPBlackListage& AEntree) {
  Inserer({++FDernierNumero, AEntree});
  return FDernierNumero;
}

// Erases and inserts again, because the new key may belong elsewhere in the order. AEntree must
// not refer to an entry inside the table, since the erase moves or destroys it.
void TXiAffichageParametreSecurite::Remplacer(int32_t ANumero, const TypeIPBlackListage& AEntree) {
  const int32_t p = PositionDe(ANumero);
  if (p < 0) return;
  FArticles.erase(FArticles.begin() + p);
  Inserer({ANumero, AEntree});
}

void TXiAffichageParametreSecurite::Supprimer(int32_t ANumero) {
  const int32_t p = PositionDe(ANumero);
  if (p >= 0) FArticles.erase(FArticles.begin() + p);
}

int32_t TXiAffichageParametreSecurite::NombreAdresses(TypeParametreSecuriteClientServeur AGenre) const {
  return static_cast<int32_t>(
      std::count_if(FArticles.begin(), FArticles.end(), [&](const TArticle& a) { return a.Entree.Genre == AGenre; }));
}

// Works because the entries of a kind are contiguous; when every entry has a lower kind, it
// answers Nombre().
int32_t TXiAffichageParametreSecurite::PremierePosition(TypeParametreSecuriteClientServeur AGenre) const {
  const auto p = std::find_if(FArticles.begin(), FArticles.end(), [&](const TArticle& a) {
    return static_cast<uint8_t>(a.Entree.Genre) >= static_cast<uint8_t>(AGenre);
  });
  return static_cast<int32_t>(p - FArticles.begin());
}

int32_t TXiAffichageParametreSecurite::NumeroEn(int32_t APosition) const {
  return APosition >= 0 && APosition < Nombre() ? FArticles[size_t(APosition)].Numero : 0;
}

int32_t TXiAffichageParametreSecurite::PositionDe(int32_t ANumero) const {
  for (size_t i = 0; i < FArticles.size(); ++i)
    if (FArticles[i].Numero == ANumero) return static_cast<int32_t>(i);
  return -1;
}

// The pointer holds only until the table next changes.
const TypeIPBlackListage* TXiAffichageParametreSecurite::Entree(int32_t ANumero) const {
  const int32_t p = PositionDe(ANumero);
  return p < 0 ? nullptr : &FArticles[size_t(p)].Entree;
}

int32_t TXiAffichageParametreSecurite::Chercher(const TypeIPBlackListage& AEntree) const {
  for (const TArticle& a : FArticles)
    if (ComparerEntreesSecurite(a.Entree, AEntree) == 0) return a.Numero;
  return 0;
}

int32_t TXiAffichageParametreSecurite::Stocker(int32_t ANumeroEnEdition, const TypeIPBlackListage& AEntree) {
  const int32_t LDouble = Chercher(AEntree);
  // Editing article 3 into a copy of article 5 removes 5 and keeps the number 3.
  if (LDouble != 0 && LDouble != ANumeroEnEdition) Supprimer(LDouble);
  // An edited article that has gone meanwhile is added under a new number.
  if (ANumeroEnEdition == 0 || PositionDe(ANumeroEnEdition) < 0) return Ajouter(AEntree);
  Remplacer(ANumeroEnEdition, AEntree);
  return ANumeroEnEdition;
}

std::vector<TypeIPBlackListage> TXiAffichageParametreSecurite::EnOrdre() const {
  std::vector<TypeIPBlackListage> r;
  r.reserve(FArticles.size());
  for (const TArticle& a : FArticles) r.push_back(a.Entree);
  return r;
}
