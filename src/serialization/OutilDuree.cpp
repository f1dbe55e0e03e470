#include "OutilDuree.h"

#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/Times.h"

namespace {

constexpr double CEpsilon = 1e-12;

// A quotient rounded to a 32-bit count within a tolerance of 1e-12, held within
// ±2147483647 (the rounding of our counts of units).
int32_t ArrondirQuotient(double AValeur, bool ASuperieur) {
  if (std::isnan(AValeur)) return 0;
  if (AValeur > 2147483647.0) return 2147483647;
  if (AValeur < -2147483647.0) return -2147483647;
  const double r = ASuperieur ? std::ceil(AValeur - CEpsilon) : std::floor(AValeur + CEpsilon);
  return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// A count of units: callers give durations that are not negative, so a
// negative count is held at 0.
uint32_t VersCompte(double AValeur) {
  if (!(AValeur > 0)) return 0;
  if (AValeur >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(AValeur);
}

int32_t VersEntier32(int64_t AMinutes) {
  return static_cast<int32_t>(std::clamp<int64_t>(AMinutes, INT32_MIN, INT32_MAX));
}

}  // namespace

String TFormateurDureeEnHeuresEtCentiemesMinimise::DureeEnChaine(TypeDuree ADuree) {
  if (!std::isfinite(ADuree)) return String();
  return Format(u"%g", static_cast<double>(DureeEnCentiemesEntier(ADuree)) / 100);
}

// ---- formatters, created on first use ----

TFormateurDureeEnHeuresEtMinutes& TOutilDuree::HeuresMinutes() {
  if (!FFormateurHeuresMinutes) {
    FFormateurHeuresMinutes = std::make_unique<TFormateurDureeEnHeuresEtMinutes>(
        String(1, CCarHeure), u"", String(1, FormatSettings().ThousandSeparator));
  }
  return *FFormateurHeuresMinutes;
}

TFormateurDureeEnHeuresEtCentiemes& TOutilDuree::Centiemes() {
  if (!FFormateurCentiemes) FFormateurCentiemes = std::make_unique<TFormateurDureeEnHeuresEtCentiemes>(u"");
  return *FFormateurCentiemes;
}

TFormateurDureePourDebogage& TOutilDuree::Debogage() {
  if (!FFormateurDebogage) FFormateurDebogage = std::make_unique<TFormateurDureePourDebogage>();
  return *FFormateurDebogage;
}

TFormateurDureeEnHeuresEtCentiemesMinimise& TOutilDuree::CentiemesMinimise() {
  if (!FFormateurCentiemesMinimise)
    FFormateurCentiemesMinimise = std::make_unique<TFormateurDureeEnHeuresEtCentiemesMinimise>(u"");
  return *FFormateurCentiemesMinimise;
}

TFormateurDureeEnHeuresEtMinutesEtSecondes& TOutilDuree::HeuresMinutesSecondes() {
  if (!FFormateurHeuresMinutesSecondes) {
    FFormateurHeuresMinutesSecondes = std::make_unique<TFormateurDureeEnHeuresEtMinutesEtSecondes>(
        String(1, CCarHeure), CAbreviationMinute, String(1, CCarSeconde),
        String(1, FormatSettings().ThousandSeparator));
  }
  return *FFormateurHeuresMinutesSecondes;
}

TFormateurDureeEnSequences& TOutilDuree::Sequences() {
  if (!FFormateurSequences) FFormateurSequences = std::make_unique<TFormateurDureeEnSequences>();
  return *FFormateurSequences;
}

TFormateurDureeEnPlaces& TOutilDuree::Places() {
  if (!FFormateurPlaces) FFormateurPlaces = std::make_unique<TFormateurDureeEnPlaces>();
  return *FFormateurPlaces;
}

TCustomFormateurDuree& TOutilDuree::FormateurDe(TypeFormatDureeEnChaine AFormat) {
  switch (AFormat) {
    case fdcHeuresCentiemes:
      return Centiemes();
    case fdcSequences:
      return Sequences();
    case fdcPersonnalise:
      return Places();
    case fdcHeuresMinutes:
      break;
  }
  return HeuresMinutes();
}

// ---- the current format ----

String TOutilDuree::DureeEnChaineSelonFormat(TypeDuree ADuree) {
  return FormateurDe(FFormatDureeEnChaine).DureeEnChaine(ADuree);
}

TypeErreurDuree TOutilDuree::TryChaineEnDureeSelonFormat(StringView AChaine, TypeDuree& ADuree) {
  return FormateurDe(FFormatDureeEnChaine).TryChaineEnDuree(AChaine, ADuree);
}

String TOutilDuree::DureeEnChaineAvecFormat(TypeDuree ADuree, TypeFormatDureeEnChaine AFormat) {
  return FormateurDe(AFormat).DureeEnChaine(ADuree);
}

int32_t TOutilDuree::GetDureeSequence() { return Sequences().GetDureeSequence(); }
void TOutilDuree::SetDureeSequence(int32_t AMinutes) { Sequences().SetDureeSequence(AMinutes); }
void TOutilDuree::SetDureePlace(int32_t AMinutes) { Places().SetDureePlace(AMinutes); }

int32_t TOutilDuree::SetNombrePlace(int32_t ANombre) {
  const int32_t LNombre = std::max(ANombre, 1);
  Places().SetNombrePlace(LNombre);
  return LNombre;
}

// ---- each form ----

String TOutilDuree::DureeEnHeuresMinutes(TypeDuree ADuree) { return HeuresMinutes().DureeEnChaine(ADuree); }
TypeErreurDuree TOutilDuree::TryHeuresMinutesEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return HeuresMinutes().TryChaineEnDuree(AChaine, ADuree);
}
String TOutilDuree::DureeEnHeuresMinutesSecondes(TypeDuree ADuree) {
  return HeuresMinutesSecondes().DureeEnChaine(ADuree);
}
String TOutilDuree::DureeEnHeuresCentiemes(TypeDuree ADuree) { return Centiemes().DureeEnChaine(ADuree); }
TypeErreurDuree TOutilDuree::TryHeuresCentiemesEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return Centiemes().TryChaineEnDuree(AChaine, ADuree);
}
String TOutilDuree::DureeEnHeuresCentiemesMinimise(TypeDuree ADuree) {
  return CentiemesMinimise().DureeEnChaine(ADuree);
}
String TOutilDuree::DureePourDebogage(TypeDuree ADuree) { return Debogage().DureeEnChaine(ADuree); }
String TOutilDuree::DureeEnSequences(TypeDuree ADuree) { return Sequences().DureeEnChaine(ADuree); }
TypeErreurDuree TOutilDuree::TrySequencesEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return Sequences().TryChaineEnDuree(AChaine, ADuree);
}
String TOutilDuree::DureeEnPlaces(TypeDuree ADuree) { return Places().DureeEnChaine(ADuree); }
TypeErreurDuree TOutilDuree::TryPlacesEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return Places().TryChaineEnDuree(AChaine, ADuree);
}

String TOutilDuree::ProduitEnChaine(double A, double B) { return DureeEnChaineSelonFormat(A * B); }

String TOutilDuree::UnitesEnChaine(double AX, int32_t AN) {
  return DureeEnChaineSelonFormat(AX / (static_cast<double>(AN) * 24));
}

String TOutilDuree::MinutesEnChaine(int32_t AMinutes) {
  return DureeEnChaineSelonFormat(static_cast<double>(AMinutes) / CMinutesParJour);
}

int32_t TOutilDuree::ChaineEnMinutes(StringView AChaine) {
  bool LErreur = false;
  return TryChaineEnMinutes(AChaine, LErreur);
}

int32_t TOutilDuree::TryChaineEnMinutes(StringView AChaine, bool& AErreur) {
  TypeDuree LDuree = CDureeNulle;
  AErreur = static_cast<bool>(TryChaineEnDureeSelonFormat(AChaine, LDuree));
  if (AErreur) return 0;
  return VersEntier32(DureeEnNombreUnites(LDuree, CMinutesParJour));
}

String TOutilDuree::MinutesEnHeuresMinutes(int32_t AMinutes) {
  return DureeEnHeuresMinutes(static_cast<double>(AMinutes) / CMinutesParJour);
}

String TOutilDuree::DureeEnChaineSansLongueur(TypeDuree ADuree) {
  switch (FFormatDureeEnChaine) {
    case fdcSequences:
      return DureeEnHeuresMinutes(ADuree);
    case fdcPersonnalise:
      return String();
    default:
      return DureeEnChaineSelonFormat(ADuree);
  }
}

TypeErreurDuree TOutilDuree::TryChaineEnDureeSansLongueur(StringView AChaine, TypeDuree& ADuree) {
  switch (FFormatDureeEnChaine) {
    case fdcSequences:
      return TryHeuresMinutesEnDuree(AChaine, ADuree);
    case fdcPersonnalise:
      return nullptr;
    default:
      return TryChaineEnDureeSelonFormat(AChaine, ADuree);
  }
}

// ---- arithmetic ----

uint32_t TOutilDuree::NombreUnites(TypeDuree A, TypeDuree B, uint32_t AOptions) {
  const double q = A / B;
  const double n = std::nearbyint(q);  // halves to even
  if (n * B == A) return VersCompte(n);
  if ((AOptions & CArrondiAuMoinsUneUnite) != 0 && q > 0 && q < 1) return 1;
  const bool superieur = (AOptions & CArrondiSuperieur) != 0 && (AOptions & CArrondiInferieur) == 0;
  return VersCompte(ArrondirQuotient(q, superieur));
}

TypeDuree TOutilDuree::ArrondirDuree(TypeDuree A, TypeDuree B, uint32_t AOptions) {
  return NombreUnites(A, B, AOptions) * B;
}

uint32_t TOutilDuree::NombreUnitesDuProduit(uint32_t ANombre, TypeDuree B, TypeDuree C, uint32_t AOptions) {
  return NombreUnites(ANombre * B, C, AOptions);
}

int64_t TOutilDuree::DureeEnUnitesHoraires(TypeDuree ADuree, int32_t AN) {
  return DureeEnNombreUnites(ADuree, AN * 24);
}

int32_t TOutilDuree::CompterUnitesDoublees(double AHeures, TypeDuree B) {
  const TypeDuree LArrondie = ArrondirDuree(AHeures / 24, B, CArrondiAuMoinsUneUnite | CArrondiInferieur);
  return VersEntier32(2 * static_cast<int64_t>(RapportDurees(LArrondie, B)));
}

TypeDuree TOutilDuree::SommeDurees(const TypeTableauDurees& ADurees) {
  TypeDuree LSomme = CDureeNulle;
  for (TypeDuree d : ADurees) LSomme += d;
  return LSomme;
}

TypeTableauDurees TOutilDuree::TrierDurees(const TypeTableauDurees& ADurees, bool ADecroissant) {
  TypeTableauDurees LDurees = ADurees;
  // Compared as numbers; an undefined duration, which compares with nothing,
  // goes after every number so that the order stays a strict weak one.
  auto moins = [](double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
  };
  if (ADecroissant)
    std::stable_sort(LDurees.begin(), LDurees.end(), [&](double a, double b) { return moins(b, a); });
  else
    std::stable_sort(LDurees.begin(), LDurees.end(), moins);
  return LDurees;
}
