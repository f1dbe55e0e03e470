/*
 * Checks how a text is split into words, which marks doubtful and repeated words get, and the
 * probe that records whether spell checking can be used. The first tests run on a fake checker
 * with a fixed word list, so every mark is known beforehand; the Enchant fixture needs the real
 * French dictionary on the machine. The size bound, the factory hook and the unavailability flag
 * belong to the process, so the tests that change them restore them or set them first.
 */
#include "spelling/CorrecteurOrthographe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "CorrecteurFactice.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "spelling/DictionnairesUtilisateur.h"

namespace {

// Each expected word is a start and a length in UTF-16 units, so an accented letter counts once
// although it takes two bytes in UTF-8.
struct TypeCasMots {
  const char* Nom;
  String Texte;
  std::vector<TypeMotTexte> Mots;
};

// Apostrophes and hyphens are part of a word only inside it. In «chat», -chien- the second word
// starts at 9, after the hyphen at 8, and has 5 letters; in chat' x the apostrophe at 4 is left
// out.
TEST(MotsDuTexte, Table) {
  const TypeCasMots LCas[] = {
      {"vide", u"", {}},
      {"deux mots", u"le chat", {{0, 2}, {3, 4}}},
      {"elision", u"l'école", {{0, 7}}},
      {"apostrophe typographique", u"l\u2019école", {{0, 7}}},
      {"trait d'union", u"porte-monnaie.", {{0, 13}}},
      {"ponctuation aux bords", u"«chat», -chien-", {{1, 4}, {9, 5}}},
      {"retour a la ligne", u"un\ndeux", {{0, 2}, {3, 4}}},
      {"apostrophe finale", u"chat' x", {{0, 4}, {6, 1}}},
  };
  for (const auto& c : LCas) EXPECT_EQ(MotsDuTexte(c.Texte), c.Mots) << c.Nom;
}

// Repeats are compared without case and the second occurrence is marked: "le" at 3 after "Le" at
// 0, "chat" at 23 after "Chat" at 18. That "Chat" is no repeat of the one at 6, because other
// words stand between them. The number 12 gets no mark although the fake does not know it.
TEST(VerificationComplete, MarquesDeterministesAvecLeFactice) {
  TCorrecteurFactice LCorrecteur(false, u"fr_FR", {u"le", u"chat", u"dort", u"chien"});
  const auto r = VerificationComplete(LCorrecteur, u"Le le chat drt 12 Chat chat.");
  const std::vector<TSpellingErrorRec> LAttendu = {
      {3, 2, caSupprimer, u"le"},
      {11, 3, caSuggestions, u"drt"},
      {23, 4, caSupprimer, u"chat"},
  };
  EXPECT_EQ(r, LAttendu);
}

TEST(VerificationComplete, UnMotRepeteApresUnePonctuationNEstPasUnDoublon) {
  TCorrecteurFactice LCorrecteur(false, u"fr_FR", {u"le", u"chat"});
  EXPECT_TRUE(VerificationComplete(LCorrecteur, u"le chat, chat").empty());
}

TEST(VerificationComplete, UnMotIgnoreOuAjouteNEstPlusMarque) {
  TCorrecteurFactice LCorrecteur(false, u"fr_FR", {u"le"});
  EXPECT_EQ(VerificationComplete(LCorrecteur, u"le Velarin").size(), 1u);
  // The fake keeps the word in lower case in its accepted set, which MotCorrect consults before
  // the fixed list.
  LCorrecteur.Ignorer(u"Velarin");
  EXPECT_TRUE(VerificationComplete(LCorrecteur, u"le Velarin").empty());
}

// The real French dictionary through Enchant: personal word lists go to a temporary folder.
class CorrecteurEnchant : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("enchant");
    setenv("ENCHANT_CONFIG_DIR", FDossier.c_str(), 1);
  }
  void TearDown() override { unsetenv("ENCHANT_CONFIG_DIR"); }
  std::string FDossier;
};

TEST_F(CorrecteurEnchant, DictionnaireFrancais) {
  TRef<IFabriqueCorrecteurs> LFabrique = CreerFabriqueCorrecteursEnchant();
  ASSERT_TRUE(LFabrique->EstSupportee(u"fr_FR")) << "the French Hunspell dictionary (hunspell-fr) is missing";
  EXPECT_FALSE(LFabrique->EstSupportee(u"xx_YY"));
  EXPECT_THROW(LFabrique->CreerCorrecteur(u"xx_YY"), ECorrecteurIndisponible);
  TRef<ICorrecteurOrthographe> c = LFabrique->CreerCorrecteur(u"fr_FR");
  // Both kinds of apostrophe must keep l'écorce, l’arbre and aujourd'hui free of marks; only the
  // repeat at 3 and the misspelling at 53 remain.
  const auto r = VerificationComplete(*c, u"Le le chat mange l'écorce de l\u2019arbre aujourd'hui, la mainson brûle.");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (TSpellingErrorRec{3, 2, caSupprimer, u"le"}));
  EXPECT_EQ(r[1], (TSpellingErrorRec{53, 7, caSuggestions, u"mainson"}));
  const std::vector<String> s = c->Suggestions(u"mainson");
  EXPECT_NE(std::ranges::find(s, u"maison"_s), s.end());
  // A word added goes to the personal list of the language, in the temporary folder.
  EXPECT_FALSE(c->MotCorrect(u"Velarinou"));
  c->Ajouter(u"Velarinou");
  EXPECT_TRUE(c->MotCorrect(u"Velarinou"));
  TFileDicObj d;
  // The file name is joined directly, so the folder string has to end with its separator.
  d.FilePath = DossierDictionnairesSysteme() + u"fr_FR.dic";
  d.ReloadDic();
  EXPECT_EQ(d.FileLines, std::vector<String>{u"Velarinou"});
}

// The personal list is read whole by Enchant: over the bound, no checker is made and the message says
// why; at the bound, the checker knows its words.
TEST_F(CorrecteurEnchant, ListePersonnelleTropGrandeNonChargee) {
  TRef<IFabriqueCorrecteurs> LFabrique = CreerFabriqueCorrecteursEnchant();
  ASSERT_TRUE(LFabrique->EstSupportee(u"fr_FR"));
  // 10 bytes, then 454 lines of 9 bytes, make exactly 4096: the bound is tried at 4095, one byte
  // too small, and then at 4096.
  std::string LListe = "Velarinou\n";
  while (LListe.size() < 4096) LListe += "motperso\n";
  std::ofstream(FDossier + "/fr_FR.dic", std::ios::binary) << LListe;
  {
    const TCrochetTemporaire LTaille(DefinirTailleMaxListeMotsCorrecteur, LListe.size() - 1, 0);
    try {
      // The tag is given with a hyphen, yet the message must name the file with an underscore.
      LFabrique->CreerCorrecteur(u"fr-FR");
      ADD_FAILURE() << "a checker was made";
    } catch (const ECorrecteurIndisponible& e) {
      EXPECT_NE(e.Message().find(u"fr_FR.dic"), String::npos) << ChaineVersUtf8(e.Message());
      EXPECT_NE(e.Message().find(u"le correcteur ne la charge pas"), String::npos);
    }
    DefinirTailleMaxListeMotsCorrecteur(LListe.size());
    EXPECT_TRUE(LFabrique->CreerCorrecteur(u"fr_FR")->MotCorrect(u"Velarinou"));
  }
  // Leaving the block must bring back the default bound, even after the direct call that replaced
  // the hook's value.
  EXPECT_EQ(TailleMaxListeMotsCorrecteur(), CTailleMaxListeMotsCorrecteur);
}

TEST(VerificationOrthographe, SondeEtEtatDuProcessus) {
  ChangerVerificationOrthographeIndisponible(false);
  {
    // A factory that throws stands for a missing spelling library; the probe must turn the
    // exception into the flag and not let it out.
    const TCrochetTemporaire LFabrique(
        DefinirFabriqueCorrecteurs, []() -> TRef<IFabriqueCorrecteurs> { throw ECorrecteurIndisponible(u"essai"); },
        nullptr);
    SonderVerificationOrthographe();
    EXPECT_TRUE(VerificationOrthographeIndisponible());
  }

  // The flag is still true from the failed probe, so it is cleared before probing with the real
  // factory.
  ChangerVerificationOrthographeIndisponible(false);
  SonderVerificationOrthographe();
  EXPECT_FALSE(VerificationOrthographeIndisponible());
}

}  // namespace
