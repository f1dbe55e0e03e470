// The relay banner's table: for each detailed state, the caption, the command
// of the button, the gauge, the database name and the tab chosen.
#include "console_qt/EtatsBandeauRelais.h"

#include <gtest/gtest.h>

namespace {

TEST(EtatsBandeauRelais, UnEtatUneLigne) {
  // Etat is an int so that a failure's trace prints a number: streamed as a uint8_t, it would come
  // out as a character.
  struct TCas {
    int Etat;
    const char16_t* Libelle;
    TypeActionBandeauRelais Action;
    bool Jauge;
    bool NomBase;
    const char16_t* Onglet;
  };
  // States 0 to 5 have their own expectations. 6, the first value past them, and 255, the largest
  // a uint8_t holds, must give the same row as 0, so an unknown state reads as a relay switched
  // off.
  const TCas LCas[] = {
      {0, u"Relais éteint", abrServiceWindows, false, false, u""},
      {1, u"Relais déconnecté", abrConnexion, false, false, u"CHOIXSERVEUR"},
      {2, u"Relais déconnecté", abrConnexion, true, false, u"CHOIXSERVEUR"},
      {3, u"Relais déconnecté", abrMiseEnService, false, true, u"PARAMETRESCONNEXION"},
      {4, u"Relais arrêté", abrMiseEnService, false, true, u"PARAMETRESCONNEXION"},
      {5, u"Relais en service", abrMiseEnService, false, true, u"UTILISATEURSCONNECTES"},
      {6, u"Relais éteint", abrServiceWindows, false, false, u""},
      {255, u"Relais éteint", abrServiceWindows, false, false, u""},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Etat);
    const TypeEtatBandeauRelais& e = EtatBandeauRelais(static_cast<uint8_t>(c.Etat));
    // The table holds a pointer to a resource, not text, so the caption is loaded before it is
    // compared.
    EXPECT_EQ(ChargerRessource(*e.LibelleEtat), c.Libelle);
    EXPECT_EQ(e.Action, c.Action);
    EXPECT_EQ(e.Jauge, c.Jauge);
    EXPECT_EQ(e.NomBase, c.NomBase);
    // Wrapped in a StringView to compare characters rather than addresses.
    EXPECT_EQ(e.Onglet, StringView(c.Onglet));
  }
  EXPECT_EQ(LibelleConnexionBandeauRelais(true), u"Connexion en cours ...");
  EXPECT_EQ(LibelleConnexionBandeauRelais(false), u"Serveur inaccessible");
}

}  // namespace
