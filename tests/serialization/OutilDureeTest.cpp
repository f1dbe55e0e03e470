/*
 * Checks the conversion of durations to and from text, the counting of units and the arithmetic
 * built on them. Durations are doubles holding fractions of a day, mostly written here as a number
 * of minutes times CMinuteOutil. The tool keeps a current format, a sequence length and a place
 * length, so within a test the setters must run before the calls that depend on them. Each fixture
 * test gets its own tool, so none of that state passes to the next.
 */
#include "serialization/OutilDuree.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ReglagesTest.h"

namespace {

constexpr double CMinuteOutil = 1.0 / 1440;

class OutilDuree : public ::testing::Test {
 protected:
  // Declared before FOutil, so it is constructed first and the tool is built and used under these
  // settings.
  TReglagesPourTest FReglages;  // French settings, space as thousands separator
  TRef<IOutilDuree> FOutil = NouveauRef<TOutilDuree>(true);
};

TEST_F(OutilDuree, InterfacesAndFirstFormat) {
  EXPECT_TRUE(Supports<IOutilDureeCP>(FOutil));
  EXPECT_EQ(IOutilDuree::IID, "{B70DA47C-0BEE-4650-AFB0-8A784F9C10EA}"_guid);
  EXPECT_EQ(IOutilDureeCP::IID, "{8F8B9F82-E1F4-4BDA-86F8-1B1E811AA1F9}"_guid);
  EXPECT_EQ(FOutil->GetFormatDureeEnChaine(), fdcHeuresMinutes);
  EXPECT_EQ(FOutil->MinutesEnChaine(75), u"1h15");
  // 90000 / 60 = 1500 hours, grouped by the thousands separator; the hundredths format does not
  // group.
  EXPECT_EQ(FOutil->MinutesEnChaine(90000), u"1 500h00");
  EXPECT_EQ(FOutil->MinutesEnChaine(-5), u"- 0h05");
}

TEST_F(OutilDuree, HundredthsAsTheVeryFirstCall) {
  // The tool is new here, so hundredths must work without any earlier call to prepare it.
  EXPECT_EQ(FOutil->DureeEnChaineAvecFormat(90 * CMinuteOutil, fdcHeuresCentiemes), u"1,50");
}

TEST_F(OutilDuree, EveryFormOfTheService) {
  const TypeDuree d = 61 * CMinuteOutil;
  EXPECT_EQ(FOutil->DureeEnHeuresMinutes(d), u"1h01");
  EXPECT_EQ(FOutil->DureeEnHeuresMinutesSecondes(d + 7.0 / 86400), u"1h 01mn 07s");
  // 61 / 60 = 1.0167, rounded to 1,02. The Minimise form also drops trailing zeros, and the comma
  // when nothing follows it.
  EXPECT_EQ(FOutil->DureeEnHeuresCentiemes(d), u"1,02");
  EXPECT_EQ(FOutil->DureeEnHeuresCentiemesMinimise(d), u"1,02");
  EXPECT_EQ(FOutil->DureeEnHeuresCentiemesMinimise(90 * CMinuteOutil), u"1,5");
  EXPECT_EQ(FOutil->DureeEnHeuresCentiemesMinimise(60 * CMinuteOutil), u"1");
  EXPECT_EQ(FOutil->DureeEnHeuresCentiemes(1000 * 60 * CMinuteOutil), u"1000,00");  // no grouping
  EXPECT_EQ(FOutil->DureePourDebogage(1.5), u"1.5 soit 1 jour 12 heures");
  EXPECT_EQ(FOutil->MinutesEnHeuresMinutes(125), u"2h05");

  TypeDuree lu = 0;
  // The Try methods return an error, so false means success and the duration is in lu.
  EXPECT_FALSE(FOutil->TryHeuresMinutesEnDuree(u"1h05", lu));
  EXPECT_NEAR(lu, 65 * CMinuteOutil, 1e-15);
  // 0.02 hour is 1.2 minutes, counted as 1 minute in 1440ths of a day.
  EXPECT_FALSE(FOutil->TryHeuresCentiemesEnDuree(u"0,02", lu));
  EXPECT_EQ(DureeEnNombreUnites(lu, 1440), 1);
}

TEST_F(OutilDuree, UnitsAndPlaces) {
  FOutil->SetDureeSequence(55);
  EXPECT_EQ(FOutil->GetDureeSequence(), 55);
  EXPECT_EQ(FOutil->DureeEnSequences(110 * CMinuteOutil), u"2,00");
  TypeDuree lu = 0;
  EXPECT_FALSE(FOutil->TrySequencesEnDuree(u"1,5", lu));
  // 1.5 sequences of 55 minutes make 82.5, and the result is 82 whole minutes, not 83.
  EXPECT_DOUBLE_EQ(lu, 82 * CMinuteOutil);

  // The number of places is never below 1; the setter returns the value it kept.
  EXPECT_EQ(FOutil->SetNombrePlace(0), 1);
  EXPECT_EQ(FOutil->SetNombrePlace(-3), 1);
  FOutil->SetDureePlace(20);
  EXPECT_EQ(FOutil->SetNombrePlace(3), 3);
  // The unit is 3 places of 20 minutes, so 60 minutes: 90 / 60 = 1.50.
  EXPECT_EQ(FOutil->DureeEnPlaces(90 * CMinuteOutil), u"1,50");
  EXPECT_FALSE(FOutil->TryPlacesEnDuree(u"2", lu));
  EXPECT_DOUBLE_EQ(lu, 120 * CMinuteOutil);

  FOutil->SetFormatDureeEnChaine(fdcSequences);
  EXPECT_EQ(FOutil->MinutesEnChaine(110), u"2,00");
  // A format that needs a unit length gives way to hours and minutes here.
  EXPECT_EQ(FOutil->DureeEnChaineSansLongueur(110 * CMinuteOutil), u"1h50");
  EXPECT_FALSE(FOutil->TryChaineEnDureeSansLongueur(u"1h50", lu));
  EXPECT_NEAR(lu, 110 * CMinuteOutil, 1e-15);

  FOutil->SetFormatDureeEnChaine(fdcPersonnalise);
  EXPECT_EQ(FOutil->MinutesEnChaine(120), u"2,00");
  EXPECT_EQ(FOutil->DureeEnChaineSansLongueur(110 * CMinuteOutil), u"");
  lu = 42;
  // With the custom format no error is reported and lu keeps its earlier value, so success alone
  // does not prove that a duration was read.
  EXPECT_FALSE(FOutil->TryChaineEnDureeSansLongueur(u"n'importe quoi", lu));
  EXPECT_EQ(lu, 42);
}

TEST_F(OutilDuree, CurrentFormat) {
  FOutil->SetFormatDureeEnChaine(fdcHeuresCentiemes);
  EXPECT_EQ(FOutil->DureeEnChaineSelonFormat(75 * CMinuteOutil), u"1,25");
  EXPECT_EQ(FOutil->ProduitEnChaine(15 * CMinuteOutil, 5), u"1,25");
  // The second argument is the number of units per hour: 5 / 4 = 1.25.
  EXPECT_EQ(FOutil->UnitesEnChaine(5, 4), u"1,25");  // 5 quarters of an hour
  EXPECT_EQ(FOutil->ChaineEnMinutes(u"1,25"), 75);
  TypeDuree lu;
  EXPECT_FALSE(FOutil->TryChaineEnDureeSelonFormat(u"0,05", lu));
  EXPECT_EQ(DureeEnNombreUnites(lu, 1440), 3);

  FOutil->SetFormatDureeEnChaine(fdcHeuresMinutes);
  EXPECT_EQ(FOutil->ChaineEnMinutes(u"1h15"), 75);
  // This form turns unreadable text into 0; only TryChaineEnMinutes tells that apart from a real
  // zero, and it resets the flag on success.
  EXPECT_EQ(FOutil->ChaineEnMinutes(u"n'est pas une durée"), 0);
  bool erreur = false;
  EXPECT_EQ(FOutil->TryChaineEnMinutes(u"65", erreur), 0);
  EXPECT_TRUE(erreur);
  EXPECT_EQ(FOutil->TryChaineEnMinutes(u"-1h30", erreur), -90);
  EXPECT_FALSE(erreur);
  TypeErreurDuree e = FOutil->TryChaineEnDureeSelonFormat(u"1hh05", lu);
  ASSERT_TRUE(e);
  EXPECT_EQ(
      e->GetMessage(),
      u"Impossible de convertir en durée la chaîne \"1hh05\". Séparateur horaire inconnu \"hh\" au lieu de \"h\".");
}

TEST_F(OutilDuree, NombreUnites) {
  // A and B are minutes: the duration and the unit. 50 / 20 = 2.5 gives 2 down and 3 up, and down
  // wins when both flags are set. An exact 40 / 20 must stay 2 even when rounding up, although
  // fractions of a day are inexact doubles. The minimum of one unit lifts 10 / 20 to 1 but leaves
  // a zero duration at 0.
  const struct {
    const char* Nom;
    double A, B;
    uint32_t Options, Attendu;
  } cas[] = {
      {"50 by 20, down", 50, 20, CArrondiInferieur, 2},
      {"50 by 20, up", 50, 20, CArrondiSuperieur, 3},
      {"50 by 20, up and down", 50, 20, CArrondiSuperieur | CArrondiInferieur, 2},
      {"50 by 20, none", 50, 20, 0, 2},
      {"10 by 20, at least one", 10, 20, CArrondiAuMoinsUneUnite, 1},
      {"10 by 20, down", 10, 20, CArrondiInferieur, 0},
      {"40 by 20, down", 40, 20, CArrondiInferieur, 2},
      {"40 by 20, up", 40, 20, CArrondiSuperieur, 2},
      {"40 by 20, at least one", 40, 20, CArrondiAuMoinsUneUnite, 2},
      {"0 by 20, at least one", 0, 20, CArrondiAuMoinsUneUnite, 0},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(FOutil->NombreUnites(c.A * CMinuteOutil, c.B * CMinuteOutil, c.Options), c.Attendu) << c.Nom;
    // The rounded duration is the same count multiplied by the unit.
    EXPECT_DOUBLE_EQ(FOutil->ArrondirDuree(c.A * CMinuteOutil, c.B * CMinuteOutil, c.Options),
                     c.Attendu * c.B * CMinuteOutil)
        << c.Nom;
  }
  EXPECT_EQ(FOutil->NombreUnitesDuProduit(5, 10 * CMinuteOutil, 20 * CMinuteOutil, CArrondiSuperieur), 3u);
  // 2h10 in units of 1 hour: rounded down to 2 hours, counted 2, doubled.
  EXPECT_EQ(FOutil->CompterUnitesDoublees(2 + 10.0 / 60, 1.0 / 24), 4);
  // 20 minutes in units of 1 hour: at least one unit.
  EXPECT_EQ(FOutil->CompterUnitesDoublees(1.0 / 3, 1.0 / 24), 2);
}

TEST_F(OutilDuree, Arithmetic) {
  EXPECT_DOUBLE_EQ(FOutil->MultiplierDuree(10 * CMinuteOutil, 3), 30 * CMinuteOutil);
  EXPECT_EQ(FOutil->RapportDureesOutil(60 * CMinuteOutil, 20 * CMinuteOutil), 3);
  // A zero divisor gives the largest 32-bit integer instead of dividing.
  EXPECT_EQ(FOutil->RapportDureesOutil(60 * CMinuteOutil, 0), 2147483647);
  EXPECT_DOUBLE_EQ(FOutil->UnitesHoraires(6, 4), 1.5 / 24);
  EXPECT_EQ(FOutil->DureeEnUnitesHoraires(90 * CMinuteOutil, 4), 6);
  EXPECT_EQ(FOutil->SommeDurees({}), 0);
  EXPECT_DOUBLE_EQ(FOutil->SommeDurees({CMinuteOutil, 2 * CMinuteOutil, 3 * CMinuteOutil}), 6 * CMinuteOutil);
}

TEST(OutilDureeTri, TrierDurees) {
  const TypeTableauDurees heures{3.0 / 24, 1.0 / 24, 2.0 / 24};
  EXPECT_EQ(TOutilDuree::TrierDurees(heures, false), (TypeTableauDurees{1.0 / 24, 2.0 / 24, 3.0 / 24}));
  EXPECT_EQ(TOutilDuree::TrierDurees(heures, true), (TypeTableauDurees{3.0 / 24, 2.0 / 24, 1.0 / 24}));
  EXPECT_EQ(heures, (TypeTableauDurees{3.0 / 24, 1.0 / 24, 2.0 / 24}));  // the given array is kept
  // The undefined duration is a NaN, which compares false with everything; the sort must place it
  // last, and only isnan can recognise it.
  const TypeTableauDurees avecIndefinie = TOutilDuree::TrierDurees({2, DureeIndefinie(), 1}, false);
  EXPECT_EQ(avecIndefinie[0], 1);
  EXPECT_EQ(avecIndefinie[1], 2);
  EXPECT_TRUE(std::isnan(avecIndefinie[2]));
}

}  // namespace
