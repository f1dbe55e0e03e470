// Descriptions of invocable services: per method, its parameters in declaration
// order ("Result" first for a function), their passing modes, serialisers and
// their positions in the 64-bit call frame the wire descriptions carry.
//
// Method indexes are the interface's method table: 0, 1, 2 are QueryInterface,
// _AddRef and _Release; own methods count from 3. The order is wire protocol.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Guid.h"
#include "communication/SerialisateurParametre.h"

enum class TypeModeParametre : uint8_t { mpEntrant, mpSortant, mpParReference, mpRegles32En64 };
using enum TypeModeParametre;
// A set of modes, bit n = mode n.
using TypeModesParametre = uint8_t;
constexpr TypeModesParametre Modes(std::initializer_list<TypeModeParametre> AModes) {
  TypeModesParametre m = 0;
  for (auto x : AModes) m |= static_cast<uint8_t>(1u << static_cast<unsigned>(x));
  return m;
}
constexpr bool AMode(TypeModesParametre AModes, TypeModeParametre AMode) {
  return (AModes >> static_cast<unsigned>(AMode)) & 1u;
}

struct TInfoParametreServiceInvocable {
  String Nom;
  int32_t Offset = 0;
  TypeModesParametre ModesAPriori = 0;
  TypeModesParametre Modes = 0;
  TRefSerialisateur Serialisateur;
  bool NePasLibererLaValeur = false;
  bool PlusieursParametres = false;

  // Replaces the serialiser; an incompatible one raises
  // "Les types sérialisateurs de paramètres sont incompatibles." and changes nothing.
  void SetSerialisateur(TRefSerialisateur ASerialisateur);
  // A parameter without serialiser (a peer's type that cannot travel) counts as 0 bytes.
  int32_t TailleValeur() const { return Serialisateur ? Serialisateur->TailleValeur() : 0; }
  int32_t TaillePileValeur() const { return (TailleValeur() + 7) / 8 * 8; }
  bool EstTaille1a4() const { return TailleValeur() >= 1 && TailleValeur() <= 4; }
  bool EstTailleRegistre() const;
  bool EstDansRegistreEntier() const { return EstTailleRegistre() && !(Serialisateur && Serialisateur->EstTypeGere()); }
  bool EstDansRegistreSse() const {
    return !AMode(Modes, mpParReference) && Serialisateur && Serialisateur->EstFlottant();
  }
  int32_t NombreRegistres() const { return Serialisateur ? Serialisateur->NombreRegistres() : 1; }
  bool EstEntrantSortant() const { return Modes == ::Modes({mpEntrant, mpSortant}); }
};

// Binds the container designated by the first path to the one designated by the second.
struct TypeInfoCouplageParametresServiceInvocable {
  std::vector<int32_t> CheminParamUtilisateur;
  std::vector<int32_t> CheminParamUtilise;
  friend bool operator==(const TypeInfoCouplageParametresServiceInvocable&,
                         const TypeInfoCouplageParametresServiceInvocable&) = default;
};

struct TInfoMethodeServiceInvocable {
  String Nom;
  int32_t TaillePile = 0;
  bool AvecValeurRetour = false;
  int32_t AutorisationsSpeciales = 0;
  int32_t OffsetInterface = 0;
  uint8_t MasqueSse = 0;
  std::vector<TInfoParametreServiceInvocable> Parametres;
  // None in the generated descriptions (their serialisers need no coupled containers).
  std::vector<TypeInfoCouplageParametresServiceInvocable> InfoCouplages;

  int32_t NbParametres() const { return static_cast<int32_t>(Parametres.size()); }
  bool ValeurRetourDansRegistre() const {
    return AvecValeurRetour && !Parametres.empty() && Parametres[0].EstDansRegistreEntier();
  }
  // Effective modes, offsets, TaillePile and MasqueSse (64-bit Windows frame rules).
  void CalculerDisposition();
};

class TInfoServiceInvocable {
 public:
  TGUID GuidService;
  String NomService;
  int32_t AutorisationsSpeciales = 0;
  std::vector<TInfoMethodeServiceInvocable> Methodes;

  // Sizes the table to 3 + AMethodesPropres, the first three being the reference-counting methods.
  void DimensionnerMethodes(int32_t ANombre);
  int32_t NombreMethodes() const { return static_cast<int32_t>(Methodes.size()); }
  // Nil when AIndice is outside the table or designates a reference-counting method.
  const TInfoMethodeServiceInvocable* MethodeInvocable(int32_t AIndice) const;
  // First method named ANom, case ignored; nil when none.
  const TInfoMethodeServiceInvocable* GetMethodeDeNom(StringView ANom) const;
  // No parameter goes back to the caller (AStrict false tolerates in-out parameters).
  bool AucunParametreSortant(bool AStrict) const;
  // Same GUID, same methods in the same order, same modes and equivalent serialisers
  // (SerialisateursEquivalents, with AAutre as the peer's).
  bool EstEquivalent(const TInfoServiceInvocable& AAutre) const;
};

// Builder used by generated descriptions: adds one parameter with its declared modes.
void AjouterParametre(TInfoMethodeServiceInvocable& AMethode, String ANom, TypeModesParametre AModesAPriori,
                      TRefSerialisateur ASerialisateur);

// Declared modes of a parameter by its declaration (const / var / out / value / result).
enum class TypeDeclarationParametre : uint8_t { dpValeur, dpConst, dpVar, dpOut, dpResultat };
// AFlottantOuTableauOuvert: const of a floating-point type or an open array goes by value.
TypeModesParametre ModesDeclares(TypeDeclarationParametre ADeclaration, bool AFlottantOuTableauOuvert, bool AEnsemble);
