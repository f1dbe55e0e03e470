// The duration service: how every screen shows and reads durations.
//
// It owns one formatter of each kind, each created on the first call that needs
// it and freed with the service, knows the current display format and the
// lengths of a sequence and of a place, and offers the duration arithmetic that
// screens need. The application creates one at start-up. Used from one thread.
//
//   TRef<IOutilDuree> LOutil = NouveauRef<TOutilDuree>(true);
//   LOutil->MinutesEnChaine(75)                       -> "1h15"
//   LOutil->SetFormatDureeEnChaine(fdcHeuresCentiemes);
//   LOutil->MinutesEnChaine(75)                       -> "1,25"
#pragma once

#include <cstdint>
#include <memory>

#include "base/ObjetInterfacable.h"
#include "serialization/FormateurDuree.h"

enum class TypeFormatDureeEnChaine : uint8_t { fdcHeuresMinutes, fdcHeuresCentiemes, fdcSequences, fdcPersonnalise };
using enum TypeFormatDureeEnChaine;

// Options of the rounding of a count of units (NombreUnites); they combine.
inline constexpr uint32_t CArrondiInferieur = 1;        // round down
inline constexpr uint32_t CArrondiSuperieur = 2;        // round up (unless rounding down is asked too)
inline constexpr uint32_t CArrondiAuMoinsUneUnite = 8;  // a quotient in ]0, 1[ counts one unit

// Hundredths of an hour in their shortest form: 90 minutes give 1,5, 60 give 1, 61 give 1,02.
class TFormateurDureeEnHeuresEtCentiemesMinimise : public TFormateurDureeEnHeuresEtCentiemes {
 public:
  using TFormateurDureeEnHeuresEtCentiemes::TFormateurDureeEnHeuresEtCentiemes;
  String DureeEnChaine(TypeDuree ADuree) override;
};

struct IOutilDureeCP : IInterface {
  ORVIK_INTERFACE(IOutilDureeCP, IInterface, "{8F8B9F82-E1F4-4BDA-86F8-1B1E811AA1F9}")
  virtual String DureeEnChaineSelonFormat(TypeDuree ADuree) = 0;
  virtual TypeErreurDuree TryChaineEnDureeSelonFormat(StringView AChaine, TypeDuree& ADuree) = 0;
  virtual String DureeEnChaineAvecFormat(TypeDuree ADuree, TypeFormatDureeEnChaine AFormat) = 0;
};

struct IOutilDuree : IOutilDureeCP {
  ORVIK_INTERFACE(IOutilDuree, IOutilDureeCP, "{B70DA47C-0BEE-4650-AFB0-8A784F9C10EA}")
  virtual TypeFormatDureeEnChaine GetFormatDureeEnChaine() = 0;
  virtual void SetFormatDureeEnChaine(TypeFormatDureeEnChaine AFormat) = 0;
  virtual int32_t GetDureeSequence() = 0;
  virtual void SetDureeSequence(int32_t AMinutes) = 0;
  virtual void SetDureePlace(int32_t AMinutes) = 0;
  // Raised to at least 1; returns the value kept.
  virtual int32_t SetNombrePlace(int32_t ANombre) = 0;
  virtual String DureeEnHeuresMinutes(TypeDuree ADuree) = 0;
  virtual TypeErreurDuree TryHeuresMinutesEnDuree(StringView AChaine, TypeDuree& ADuree) = 0;
  virtual String DureeEnHeuresMinutesSecondes(TypeDuree ADuree) = 0;
  virtual String DureeEnHeuresCentiemes(TypeDuree ADuree) = 0;
  virtual TypeErreurDuree TryHeuresCentiemesEnDuree(StringView AChaine, TypeDuree& ADuree) = 0;
  virtual String DureeEnHeuresCentiemesMinimise(TypeDuree ADuree) = 0;
  // The duration a × b, a / (n × 24), minutes / 1440 in the current format.
  virtual String ProduitEnChaine(double A, double B) = 0;
  virtual String UnitesEnChaine(double AX, int32_t AN) = 0;
  virtual String MinutesEnChaine(int32_t AMinutes) = 0;
  // Minutes read in the current format, rounded half up; 0 when the text does not convert.
  virtual int32_t ChaineEnMinutes(StringView AChaine) = 0;
  virtual int32_t TryChaineEnMinutes(StringView AChaine, bool& AErreur) = 0;
  virtual String MinutesEnHeuresMinutes(int32_t AMinutes) = 0;
  virtual String DureePourDebogage(TypeDuree ADuree) = 0;
  virtual String DureeEnSequences(TypeDuree ADuree) = 0;
  virtual TypeErreurDuree TrySequencesEnDuree(StringView AChaine, TypeDuree& ADuree) = 0;
  virtual String DureeEnPlaces(TypeDuree ADuree) = 0;
  virtual TypeErreurDuree TryPlacesEnDuree(StringView AChaine, TypeDuree& ADuree) = 0;
  // As the current format, but sequences show hours and minutes and places nothing.
  virtual String DureeEnChaineSansLongueur(TypeDuree ADuree) = 0;
  // As the current format, but sequences read hours and minutes and places
  // answer no error and leave the duration unchanged.
  virtual TypeErreurDuree TryChaineEnDureeSansLongueur(StringView AChaine, TypeDuree& ADuree) = 0;
  // Count of units b in a: the nearest when exact, else rounded as the options say.
  virtual uint32_t NombreUnites(TypeDuree A, TypeDuree B, uint32_t AOptions) = 0;
  virtual TypeDuree ArrondirDuree(TypeDuree A, TypeDuree B, uint32_t AOptions) = 0;
  virtual uint32_t NombreUnitesDuProduit(uint32_t ANombre, TypeDuree B, TypeDuree C, uint32_t AOptions) = 0;
  virtual TypeDuree MultiplierDuree(TypeDuree A, double B) = 0;
  virtual int32_t RapportDureesOutil(TypeDuree A, TypeDuree B) = 0;
  virtual TypeDuree UnitesHoraires(double AX, int32_t AN) = 0;
  virtual int64_t DureeEnUnitesHoraires(TypeDuree ADuree, int32_t AN) = 0;
  // Twice the count of units b in h hours rounded down to units, at least one.
  virtual int32_t CompterUnitesDoublees(double AHeures, TypeDuree B) = 0;
  virtual TypeDuree SommeDurees(const TypeTableauDurees& ADurees) = 0;
};

class TOutilDuree : public TImplemente<TObjetInterfacable, IOutilDuree> {
 public:
  using TImplemente::TImplemente;

  String DureeEnChaineSelonFormat(TypeDuree ADuree) override;
  TypeErreurDuree TryChaineEnDureeSelonFormat(StringView AChaine, TypeDuree& ADuree) override;
  String DureeEnChaineAvecFormat(TypeDuree ADuree, TypeFormatDureeEnChaine AFormat) override;
  TypeFormatDureeEnChaine GetFormatDureeEnChaine() override { return FFormatDureeEnChaine; }
  void SetFormatDureeEnChaine(TypeFormatDureeEnChaine AFormat) override { FFormatDureeEnChaine = AFormat; }
  int32_t GetDureeSequence() override;
  void SetDureeSequence(int32_t AMinutes) override;
  void SetDureePlace(int32_t AMinutes) override;
  int32_t SetNombrePlace(int32_t ANombre) override;
  String DureeEnHeuresMinutes(TypeDuree ADuree) override;
  TypeErreurDuree TryHeuresMinutesEnDuree(StringView AChaine, TypeDuree& ADuree) override;
  String DureeEnHeuresMinutesSecondes(TypeDuree ADuree) override;
  String DureeEnHeuresCentiemes(TypeDuree ADuree) override;
  TypeErreurDuree TryHeuresCentiemesEnDuree(StringView AChaine, TypeDuree& ADuree) override;
  String DureeEnHeuresCentiemesMinimise(TypeDuree ADuree) override;
  String ProduitEnChaine(double A, double B) override;
  String UnitesEnChaine(double AX, int32_t AN) override;
  String MinutesEnChaine(int32_t AMinutes) override;
  int32_t ChaineEnMinutes(StringView AChaine) override;
  int32_t TryChaineEnMinutes(StringView AChaine, bool& AErreur) override;
  String MinutesEnHeuresMinutes(int32_t AMinutes) override;
  String DureePourDebogage(TypeDuree ADuree) override;
  String DureeEnSequences(TypeDuree ADuree) override;
  TypeErreurDuree TrySequencesEnDuree(StringView AChaine, TypeDuree& ADuree) override;
  String DureeEnPlaces(TypeDuree ADuree) override;
  TypeErreurDuree TryPlacesEnDuree(StringView AChaine, TypeDuree& ADuree) override;
  String DureeEnChaineSansLongueur(TypeDuree ADuree) override;
  TypeErreurDuree TryChaineEnDureeSansLongueur(StringView AChaine, TypeDuree& ADuree) override;
  uint32_t NombreUnites(TypeDuree A, TypeDuree B, uint32_t AOptions) override;
  TypeDuree ArrondirDuree(TypeDuree A, TypeDuree B, uint32_t AOptions) override;
  uint32_t NombreUnitesDuProduit(uint32_t ANombre, TypeDuree B, TypeDuree C, uint32_t AOptions) override;
  TypeDuree MultiplierDuree(TypeDuree A, double B) override { return A * B; }
  int32_t RapportDureesOutil(TypeDuree A, TypeDuree B) override { return RapportDurees(A, B); }
  TypeDuree UnitesHoraires(double AX, int32_t AN) override { return AX / (static_cast<double>(AN) * 24); }
  int64_t DureeEnUnitesHoraires(TypeDuree ADuree, int32_t AN) override;
  int32_t CompterUnitesDoublees(double AHeures, TypeDuree B) override;
  TypeDuree SommeDurees(const TypeTableauDurees& ADurees) override;

  // A new array of the durations sorted ascending (descending with the flag).
  static TypeTableauDurees TrierDurees(const TypeTableauDurees& ADurees, bool ADecroissant);

 private:
  TFormateurDureeEnHeuresEtMinutes& HeuresMinutes();
  TFormateurDureeEnHeuresEtCentiemes& Centiemes();
  TFormateurDureePourDebogage& Debogage();
  TFormateurDureeEnHeuresEtCentiemesMinimise& CentiemesMinimise();
  TFormateurDureeEnHeuresEtMinutesEtSecondes& HeuresMinutesSecondes();
  TFormateurDureeEnSequences& Sequences();
  TFormateurDureeEnPlaces& Places();
  TCustomFormateurDuree& FormateurDe(TypeFormatDureeEnChaine AFormat);

  TypeFormatDureeEnChaine FFormatDureeEnChaine = fdcHeuresMinutes;
  std::unique_ptr<TFormateurDureeEnHeuresEtMinutes> FFormateurHeuresMinutes;
  std::unique_ptr<TFormateurDureeEnHeuresEtCentiemes> FFormateurCentiemes;
  std::unique_ptr<TFormateurDureePourDebogage> FFormateurDebogage;
  std::unique_ptr<TFormateurDureeEnHeuresEtCentiemesMinimise> FFormateurCentiemesMinimise;
  std::unique_ptr<TFormateurDureeEnHeuresEtMinutesEtSecondes> FFormateurHeuresMinutesSecondes;
  std::unique_ptr<TFormateurDureeEnSequences> FFormateurSequences;
  std::unique_ptr<TFormateurDureeEnPlaces> FFormateurPlaces;
};
