#include "DatesCiviles.h"

#include <algorithm>
#include <cmath>

#include "Exceptions.h"

TypeDateCivile DecoderDate(TDateTime ADate) {
  int64_t jours = 0;
  if (std::isfinite(ADate) && std::fabs(ADate) < 1e8) jours = static_cast<int64_t>(std::trunc(ADate));
  // Days since 1970-01-01, then Howard Hinnant's civil-from-days.
  const int64_t z = jours - 25569 + 719468;
  const int64_t ere = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t jde = z - ere * 146097;
  const int64_t ade = (jde - jde / 1460 + jde / 36524 - jde / 146096) / 365;
  const int64_t jda = jde - (365 * ade + ade / 4 - ade / 100);
  const int64_t mp = (5 * jda + 2) / 153;
  TypeDateCivile r;
  r.Jour = static_cast<int32_t>(jda - (153 * mp + 2) / 5 + 1);
  r.Mois = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  r.Annee = static_cast<int32_t>(ade + ere * 400 + (r.Mois <= 2 ? 1 : 0));
  // 1899-12-30 was a Saturday.
  r.JourSemaine = static_cast<int32_t>(((jours + 6) % 7 + 7) % 7);
  return r;
}

bool EstBissextile(int32_t AAnnee) { return (AAnnee % 4 == 0 && AAnnee % 100 != 0) || AAnnee % 400 == 0; }

int32_t JoursDansMois(int32_t AAnnee, int32_t AMois) {
  static constexpr int32_t CJours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMois < 1 || AMois > 12) return 0;
  return CJours[AMois - 1] + (AMois == 2 && EstBissextile(AAnnee) ? 1 : 0);
}

bool DateValide(int32_t AAnnee, int32_t AMois, int32_t AJour) {
  return AAnnee >= 1 && AAnnee <= 9999 && AJour >= 1 && AJour <= JoursDansMois(AAnnee, AMois);
}

bool EssayerEncoderDate(int32_t AAnnee, int32_t AMois, int32_t AJour, TDateTime& ADate) {
  if (!DateValide(AAnnee, AMois, AJour)) return false;
  // Howard Hinnant's days-from-civil, then from 1970-01-01 to 1899-12-30.
  const int64_t a = AAnnee - (AMois <= 2 ? 1 : 0);
  const int64_t ere = (a >= 0 ? a : a - 399) / 400;
  const int64_t ade = a - ere * 400;
  const int64_t jda = (153 * (AMois > 2 ? AMois - 3 : AMois + 9) + 2) / 5 + AJour - 1;
  const int64_t jde = ade * 365 + ade / 4 - ade / 100 + jda;
  ADate = static_cast<double>(ere * 146097 + jde - 719468 + 25569);
  return true;
}

TDateTime EncoderDate(int32_t AAnnee, int32_t AMois, int32_t AJour) {
  TDateTime r = 0;
  if (!EssayerEncoderDate(AAnnee, AMois, AJour, r))
    throw EConvertError(u"Date incorrecte : %d-%d-%d", AAnnee, AMois, AJour);
  return r;
}

TDateTime IncrementerMois(TDateTime ADate, int32_t AMois) {
  const TypeDateCivile d = DecoderDate(ADate);
  const int64_t LMois = int64_t{d.Annee} * 12 + (d.Mois - 1) + AMois;
  const auto LAnnee = static_cast<int32_t>(LMois >= 0 ? LMois / 12 : (LMois - 11) / 12);
  const auto LMoisNouveau = static_cast<int32_t>(LMois - int64_t{LAnnee} * 12 + 1);
  TDateTime r = 0;
  if (!EssayerEncoderDate(LAnnee, LMoisNouveau, std::min(d.Jour, JoursDansMois(LAnnee, LMoisNouveau)), r)) return ADate;
  return r + (ADate - std::trunc(ADate));
}

TDateTime Maintenant() { return HeureUtcMsVersDateHeure(HeureUtcMs(), false); }

TDateTime Aujourdhui() { return JourDe(Maintenant()); }
