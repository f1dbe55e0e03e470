#include "SaisieHoraire.h"

#include "FormatSettings.h"
#include "LectureReel.h"

namespace {

constexpr int64_t CNombreMax = 35204649;  // above it, hours overflow the minutes of 32 bits

bool EstBlanc(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }
bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

using TErreur = TSaisieHoraire::TypeErreurSaisieHoraire;

// A run of digits from AP; false when it exceeds the limit.
bool LireNombre(StringView ATexte, size_t& AP, int64_t& ANombre) {
  ANombre = 0;
  while (AP < ATexte.size() && EstChiffre(ATexte[AP])) {
    ANombre = ANombre * 10 + (ATexte[AP] - u'0');
    if (ANombre > CNombreMax) return false;
    ++AP;
  }
  return true;
}

TErreur LireSaisie(StringView AChaine, TypeOptionsSaisieDuree AOptions, TypeDuree ADureeMax, TypeDuree ADureeSequence,
                   TypeDuree& ADuree) {
  size_t p = 0;
  const size_t n = AChaine.size();
  while (p < n && EstBlanc(AChaine[p])) ++p;
  if (p >= n || !(AChaine[p] == u'+' || AChaine[p] == u'-' || EstChiffre(AChaine[p]))) return TErreur::esFormatInvalide;
  bool negatif = false;
  if (AChaine[p] == u'+' || AChaine[p] == u'-') {
    negatif = AChaine[p] == u'-';
    ++p;
    while (p < n && EstBlanc(AChaine[p])) ++p;
    if (p >= n) return TErreur::esFormatInvalide;
  }
  const size_t debutNombre = p;
  const bool commenceParZero = AChaine[p] == u'0';
  int64_t premier = 0;
  if (!LireNombre(AChaine, p, premier)) return TErreur::esDureeHorsLimite;

  TypeDuree LDuree;
  if (AOptions.Contient(SD_EnCentieme) || AOptions.Contient(SD_EnSequence)) {
    char16_t decimal = FormatSettings().DecimalSeparator;
    if (p < n && (AChaine[p] == u',' || AChaine[p] == u'.' || AChaine[p] == decimal)) decimal = AChaine[p];
    double LNombre = 0;
    if (!duree_detail::TryTexteEnReel(AChaine.substr(debutNombre), decimal, LNombre)) return TErreur::esFormatInvalide;
    LDuree = AOptions.Contient(SD_EnCentieme) ? LNombre / 24 : LNombre * ADureeSequence;
  } else {
    while (p < n && !EstChiffre(AChaine[p])) ++p;
    int64_t heures, minutes;
    if (p >= n) {
      if (!commenceParZero && (premier < 100 || premier < DureeEnNombreUnites(ADureeMax, 24))) {
        heures = premier;
        minutes = 0;
      } else {
        heures = premier / 100;
        minutes = premier % 100;
      }
    } else {
      heures = premier;
      if (!LireNombre(AChaine, p, minutes)) return TErreur::esDureeHorsLimite;
      while (p < n && !EstChiffre(AChaine[p])) ++p;
      if (p < n) return TErreur::esFormatInvalide;
    }
    if (minutes >= 60) return TErreur::esFormatInvalide;
    LDuree = static_cast<double>(heures * 60 + minutes) / 1440;
  }
  ADuree = negatif ? -LDuree : LDuree;
  return TErreur::esAucune;
}

}  // namespace

TSaisieHoraire::TypeErreurSaisieHoraire TSaisieHoraire::ValiderSaisie(StringView AChaine,
                                                                      TypeOptionsSaisieDuree AOptionSaisieDuree,
                                                                      TypeDuree ADureeMin, TypeDuree ADureeMax,
                                                                      TypeDuree ADureeSequence,
                                                                      TypeDuree& ADureeSaisie) {
  ADureeSaisie = CDureeNulle;
  TypeDuree LDuree = CDureeNulle;
  const TErreur r = LireSaisie(AChaine, AOptionSaisieDuree, ADureeMax, ADureeSequence, LDuree);
  if (r != esAucune) return r;
  ADureeSaisie = LDuree;
  if (LDuree >= ADureeMax || LDuree < ADureeMin) return esDureeHorsLimite;
  return esAucune;
}
