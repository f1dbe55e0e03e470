// The password rules: the check against a server's rules (a table of cases),
// the lines of the rules table before and after a check, and the table's HTML
// byte for byte, with and without ticks.
#include <gtest/gtest.h>

#include "users/UtilitaireMotDePasse.h"

namespace {

using TOptions = TypeOptionsGenerationMotDePasse;

// One row of the table: the arguments of the check first, then what it must answer from Resultat
// on. Rows are filled by position, and neighbouring bools convert silently into one another, so
// adding or moving a field means changing every row below in the same way.
struct TCasVerification {
  const char* Nom;
  int32_t TailleMin;
  TOptions Options;
  const char16_t* MotDePasse;
  std::vector<String> Interdites;
  // These two work as a pair: the rows refuse "x" when both are true, and accept it when Identique
  // is true but InterdireIdentique is false.
  bool InterdireIdentique, Identique;
  bool Resultat;
  TypesPwdChar Manquants;
  // There is no field for the repetition flag, since the test expects it to be false for every
  // row.
  bool TropCourt, Chaines;
};

// Adds nothing to the gtest base, but TEST_P and the instantiation must both use this name. A row
// then runs as Cas/VerifContrainte.ResultatEtErreurs/TropCourt.
class VerifContrainte : public ::testing::TestWithParam<TCasVerification> {};

TEST_P(VerifContrainte, ResultatEtErreurs) {
  const TCasVerification& c = GetParam();
  TypesPwdChar LManquants;
  // The flags start at true, the opposite of what most rows expect, so a check that left one
  // untouched would fail the test instead of passing by luck.
  bool LCourt = true, LRepetitions = true, LChaines = true;
  EXPECT_EQ(
      TUtilitaireMotDePasse::VerifContrainte(c.TailleMin, c.Options, c.MotDePasse, c.Interdites, c.InterdireIdentique,
                                             c.Identique, LManquants, LCourt, LRepetitions, LChaines),
      c.Resultat);
  EXPECT_EQ(LManquants, c.Manquants);
  EXPECT_EQ(LCourt, c.TropCourt);
  EXPECT_FALSE(LRepetitions) << "no repetition rule";
  EXPECT_EQ(LChaines, c.Chaines);
}

// Length counts UTF-16 units: the single emoji is a surrogate pair, so it meets a minimum of 2.
// "éàü" fails the letter rule yet satisfies the special-character rule. "abc1" reports only tcMaj,
// the missing case. A forbidden string must match the whole password, ignoring case: "eSSAI"
// blocks "Essai", but "essai" does not block "Essai-1". IdentiqueInterdit fails with no error
// output set, so the return value alone carries that refusal. The lambda turns Nom into the test
// name, so each Nom must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cas, VerifContrainte,
    ::testing::Values(
        TCasVerification{"VideSansRegle", 0, {}, u"", {}, false, false, true, {}, false, false},
        TCasVerification{"TropCourt", 8, {}, u"abc", {}, false, false, false, {}, true, false},
        TCasVerification{"LongueurEnUnitesUtf16", 2, {}, u"\U0001F600", {}, false, false, true, {}, false, false},
        TCasVerification{"AccentsPasDesLettres",
                         0,
                         {OGMDP_AvecAuMoinsUneLettre},
                         u"éàü",
                         {},
                         false,
                         false,
                         false,
                         {tcLet},
                         false,
                         false},
        TCasVerification{"AccentsSontSpeciaux",
                         0,
                         {OGMDP_AvecAuMoinsUnCaractereSpecial},
                         u"éàü",
                         {},
                         false,
                         false,
                         true,
                         {},
                         false,
                         false},
        TCasVerification{
            "ChiffreManquant", 0, {OGMDP_AvecAuMoinsUnChiffre}, u"abc", {}, false, false, false, {tcNum}, false, false},
        TCasVerification{"MelangeCasse",
                         0,
                         {OGMDP_AvecMelangeMinusculeMajuscule},
                         u"abc1",
                         {},
                         false,
                         false,
                         false,
                         {tcMaj},
                         false,
                         false},
        TCasVerification{
            "InterditeAuxCassesPres", 0, {}, u"Essai", {u"eSSAI", u"eSSAI"}, false, false, false, {}, false, true},
        TCasVerification{
            "InterditeSeulementContenue", 0, {}, u"Essai-1", {u"essai"}, false, false, true, {}, false, false},
        TCasVerification{"IdentiqueInterdit", 0, {}, u"x", {}, true, true, false, {}, false, false},
        TCasVerification{"IdentiqueAutorise", 0, {}, u"x", {}, false, true, true, {}, false, false}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(LignesContraintes, SansCochesSelonLesRegles) {
  using enum TLigneAAfficher;
  // With every rule on, all seven lines appear and none is met, as nothing has been checked yet.
  // The parentheses around the expected list keep the macro from splitting it at its commas.
  EXPECT_EQ(TUtilitaireMotDePasse::LignesSansCoches(
                8,
                TOptions{OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                         OGMDP_AvecMelangeMinusculeMajuscule},
                true, true),
            (TLignesAAfficher{{Taille, false},
                              {Chiffre, false},
                              {Lettre, false},
                              {Special, false},
                              {MajMin, false},
                              {Login, false},
                              {NouveauMDP, false}}));
  // A negative minimum: no length line before a check, a met one after.
  EXPECT_TRUE(TUtilitaireMotDePasse::LignesSansCoches(-1, {}, false, false).empty());
  TLignesAAfficher LLignes;
  EXPECT_TRUE(TUtilitaireMotDePasse::VerifierLignes(-1, {}, u"", {}, false, false, LLignes));
  // The list after a check can therefore hold a line that the list before it lacked, under the
  // same rules.
  EXPECT_EQ(LLignes, (TLignesAAfficher{{Taille, true}}));
}

TEST(LignesContraintes, ApresVerificationCochesEtCroix) {
  using enum TLigneAAfficher;
  TLignesAAfficher LLignes;
  // "abcdefgh1" has 9 units for a minimum of 8 and contains a digit, but no capital, so the
  // mixed-case line alone makes the call return false.
  EXPECT_FALSE(TUtilitaireMotDePasse::VerifierLignes(
      8, TOptions{OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule}, u"abcdefgh1", {u"alice"}, true,
      false, LLignes));
  // Letter and special-character lines are absent because their options were not requested; an
  // unrequested rule gives no line, not a ticked one.
  EXPECT_EQ(LLignes,
            (TLignesAAfficher{{Taille, true}, {Chiffre, true}, {MajMin, false}, {Login, true}, {NouveauMDP, true}}));
}

TEST(HtmlContraintes, SansCochesOctetPourOctet) {
  using enum TLigneAAfficher;
  // With the last argument false, each row starts with an empty 22px cell and the false values
  // draw no cross. The line break inside the special-character text is part of the expected
  // output.
  EXPECT_EQ(TUtilitaireMotDePasse::HtmlContraintes(8, {{Taille, false}, {Special, false}, {Login, false}}, false),
            u"<div>Le mot de passe doit :</div><table>"
            u"<tr><td style=\"width: 22px;\"></td><td>contenir au moins 8 caractères</td></tr>"
            u"<tr><td style=\"width: 22px;\"></td><td>contenir au moins un caractère spécial \r\n(ni lettre, ni "
            u"chiffre)</td></tr>"
            u"<tr><td style=\"width: 22px;\"></td><td>être différent du nom et de l'identifiant</td></tr>"
            u"</table>");
}

TEST(HtmlContraintes, AvecCochesOctetPourOctet) {
  using enum TLigneAAfficher;
  // Taille is given last but its row comes out first, so the caller's order does not decide the
  // order of the rows. The 12 in its text comes from the first argument; true gives CocheVerte and
  // false CocheCroixRouge.
  EXPECT_EQ(TUtilitaireMotDePasse::HtmlContraintes(
                12, {{Chiffre, true}, {Lettre, false}, {MajMin, true}, {NouveauMDP, true}, {Taille, false}}, true),
            u"<div>Le mot de passe doit :</div><table>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheCroixRouge\"/></td><td>contenir au moins 12 caractères</td></tr>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheVerte\"/></td><td>contenir au moins un caractère numérique</td></tr>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheCroixRouge\"/></td><td>contenir au moins une lettre</td></tr>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheVerte\"/></td><td>mélanger des minuscules et des majuscules</td></tr>"
            u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; margin-right: 3px;\" "
            u"resourceid=\"CocheVerte\"/></td><td>être différent du mot de passe actuel</td></tr>"
            u"</table>");
  // With no lines, the heading and an empty table are still produced, not an empty string.
  EXPECT_EQ(TUtilitaireMotDePasse::HtmlContraintes(8, {}, true), u"<div>Le mot de passe doit :</div><table></table>");
}

}  // namespace
