/*
 * Turns a relay's state number into a row of a constant table, and chooses the text shown beside
 * the gauge.
 */
#include "console_qt/EtatsBandeauRelais.h"

#include <array>

#include "servers/GestionServeurAdministreRelais.h"

namespace {
// The position of a row is the state number, so the order counts. State 2 alone shows the gauge,
// and states 3 to 5 show the database's name.
const std::array<TypeEtatBandeauRelais, 6> CEtatsBandeauRelais{{
    {&SRelaisEteint, abrServiceWindows, false, false, {}},
    {&SRelaisDeconnecte, abrConnexion, false, false, COngletChoixServeur},
    {&SRelaisDeconnecte, abrConnexion, true, false, COngletChoixServeur},
    {&SRelaisDeconnecte, abrMiseEnService, false, true, COngletParametresConnexion},
    {&SRelaisArrete, abrMiseEnService, false, true, COngletParametresConnexion},
    {&SRelaisEnService, abrMiseEnService, false, true, COngletUtilisateursConnectes},
}};
}  // namespace

const TypeEtatBandeauRelais& EtatBandeauRelais(uint8_t AEtat) {
  return CEtatsBandeauRelais[AEtat < CEtatsBandeauRelais.size() ? AEtat : 0];
}

String LibelleConnexionBandeauRelais(bool AConnexionActive) {
  return ChargerRessource(AConnexionActive ? SConnexionEnCours : SServeurInaccessible);
}
