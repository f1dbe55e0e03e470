// Durations and dates typed by the user: every reader takes any text, and what a
// reader accepts, its formatter writes back into a text it reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/DateFormat.h"
#include "base/SaisieHoraire.h"
#include "serialization/OutilDuree.h"

namespace {

void VerifierAllerRetour(TCustomFormateurDuree& AFormateur, StringView ATexte, int32_t AUnitesParJour) {
  TypeDuree d;
  if (AFormateur.TryChaineEnDuree(ATexte, d) || !std::isfinite(d) || std::fabs(d) > 1e6) return;
  TypeDuree relu;
  const String LTexte = AFormateur.DureeEnChaine(d);
  if (AFormateur.TryChaineEnDuree(LTexte, relu)) __builtin_trap();
  if (DureeEnNombreUnites(relu, AUnitesParJour) != DureeEnNombreUnites(d, AUnitesParJour) &&
      !(EstDureeNegative(d) && DureeEnNombreUnites(d, AUnitesParJour) == 0))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const String t = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
  TFormateurDureeEnHeuresEtMinutes LHeuresMinutes(u"h", u"", u" ");
  TFormateurDureeEnHeuresEtMinutesEtSecondes LSecondes(u"h", u"mn", u"s", u" ");
  VerifierAllerRetour(LHeuresMinutes, t, 1440);
  VerifierAllerRetour(LSecondes, t, 86400);

  TRef<IOutilDuree> LOutil = NouveauRef<TOutilDuree>(true);
  LOutil->SetDureeSequence(55);
  LOutil->SetDureePlace(20);
  LOutil->SetNombrePlace(3);
  bool erreur;
  for (auto f : {fdcHeuresMinutes, fdcHeuresCentiemes, fdcSequences, fdcPersonnalise}) {
    LOutil->SetFormatDureeEnChaine(f);
    LOutil->TryChaineEnMinutes(t, erreur);
  }
  TypeDuree d;
  TFormateurDureePourDebogage().TryChaineEnDuree(t, d);
  TSaisieHoraire::ValiderSaisie(t, {}, -1, 1, 0, d);
  TSaisieHoraire::ValiderSaisie(t, {SD_EnCentieme}, -1, 1, 0, d);
  uint16_t a, m, j;
  DecomposerDateSaisie(t, a, m, j);
  return 0;
}
