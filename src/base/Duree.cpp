#include "Duree.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double CEpsilonDuree = 1e-12;

// A real already rounded, as a 64-bit integer held within bounds (NaN gives 0).
int64_t VersEntier64(double AValeur) noexcept {
  if (std::isnan(AValeur)) return 0;
  if (AValeur >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (AValeur <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(AValeur);
}

}  // namespace

TypeDuree DureeIndefinie() noexcept { return std::bit_cast<double>(uint64_t{0xFFF8000000000000}); }
TypeDuree DureeInfiniePositive() noexcept { return std::numeric_limits<double>::infinity(); }
TypeDuree DureeInfinieNegative() noexcept { return -std::numeric_limits<double>::infinity(); }

int64_t DureeEnNombreUnites(TypeDuree ADuree, int32_t AUnitesParJour) noexcept {
  return VersEntier64(std::floor(ADuree * AUnitesParJour + 0.5 + CEpsilonDuree));
}

TypeDuree NombreUnitesEnDuree(int64_t ANombre, int32_t AUnitesParJour) noexcept {
  return static_cast<double>(ANombre) / AUnitesParJour;
}

double DureeEnUnitesReelles(TypeDuree ADuree, int32_t AUnitesParJour) noexcept { return ADuree * AUnitesParJour; }

TypeDuree UnitesEnDuree(double ANombre, int32_t AUnitesParJour) noexcept { return ANombre / AUnitesParJour; }

// Minutes side in quarter-minutes (5760 a day), hundredths side in
// quarter-hundredths (9600 a day); a 3-minute block is 12 quarter-minutes and 20
// quarter-hundredths.
TypeDuree DureeEnEchelleCentiemes(TypeDuree ADuree) noexcept {
  if (std::isnan(ADuree) || std::fabs(ADuree) > 372827.02204861114) return ADuree;
  const double q = ADuree * 5760;
  const double c = std::floor(q / 12);
  const double b = q - 12 * c;
  double d;
  if (b < 3)
    d = b;
  else if (b < 4)
    d = 5 * b - 12;
  else if (b < 8)
    d = b + 4;
  else if (b < 9)
    d = 5 * b - 28;
  else
    d = b + 8;
  return (d + 20 * c) / 9600;
}

TypeDuree EchelleCentiemesEnDuree(TypeDuree ADuree) noexcept {
  if (std::isnan(ADuree) || std::fabs(ADuree) > 223696.21322916666) return ADuree;
  const double q = ADuree * 9600;
  const double c = std::floor(q / 20);
  const double b = q - 20 * c;
  double d;
  if (b < 3)
    d = b;
  else if (b < 8)
    d = (b + 12) / 5;
  else if (b < 12)
    d = b - 4;
  else if (b < 17)
    d = (b + 28) / 5;
  else
    d = b - 8;
  return (d + 12 * c) / 5760;
}

int64_t DureeEnCentiemesEntier(TypeDuree ADuree) noexcept {
  return DureeEnNombreUnites(DureeEnEchelleCentiemes(ADuree), 2400);
}

bool EstDureeNegative(TypeDuree ADuree) noexcept { return ADuree < CSeuilDureeNegative; }

int32_t RapportDurees(TypeDuree ADuree, TypeDuree ADiviseur) noexcept {
  if (ADiviseur == 0) return 2147483647;
  const double q = std::floor(ADuree / ADiviseur + CEpsilonDuree);
  if (std::isnan(q)) return 0;
  if (q >= 2147483647.0) return 2147483647;
  if (q <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(q);
}

bool EstDureeIndefinie(TypeDuree ADuree) noexcept { return std::isnan(ADuree); }
bool EstDureeInfinie(TypeDuree ADuree) noexcept { return std::isinf(ADuree); }
bool EstDureeInfiniePositive(TypeDuree ADuree) noexcept { return std::isinf(ADuree) && ADuree > 0; }
bool EstDureeInfinieNegative(TypeDuree ADuree) noexcept { return std::isinf(ADuree) && ADuree < 0; }
