// Finding a unit's source file from the path its compiler gave it.
#include "devtools_qt/SourceUnite.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "system/KVPath.h"

// Ties this class name to the present source file. The first test relies on it to get from the
// class to the unit and from the unit to the path.
ORVIK_UNITE_SOURCE(TEssaiSourceUnite);

namespace {

// The unit is asked for in lower case and still found, and the file name comes back with its own
// case.
TEST(SourceUnite, TrouveeDepuisLeDossierDeLExecutable) {
  String r;
  ASSERT_TRUE(TrouverSourceUnite(u"sourceunitetest", r)) << ChaineVersUtf8(r);
  EXPECT_TRUE(std::filesystem::is_regular_file(ChaineVersUtf8(r)));
  EXPECT_EQ(TPath::NomFichier(r), u"SourceUniteTest.cpp");
  EXPECT_EQ(UniteDeClasse(u"TEssaiSourceUnite"), u"SourceUniteTest");
  ASSERT_TRUE(TrouverSourceUnite(u"FicheEspionStructureF11", r)) << ChaineVersUtf8(r);
}

// Each message has its own cause: a name never registered, a registered path that leads to no file
// from the given folder, and a registered path without an extension.
TEST(SourceUnite, MessagesQuandIntrouvable) {
  String r;
  EXPECT_FALSE(TrouverSourceUnite(u"UniteInconnue", r));
  EXPECT_EQ(r, u"Cette unité n'est pas référencée dans le dpr de cet exécutable");
  EnregistrerUniteSource("ailleurs/Nulle/PartIci.cpp", u"");
  EXPECT_FALSE(TrouverSourceUniteDepuis(u"PartIci", u"/", r));
  EXPECT_EQ(r, u"Le dpr n'est pas à l'endroit attendu");
  EnregistrerUniteSource("SansExtension", u"");
  EXPECT_FALSE(TrouverSourceUniteDepuis(u"SansExtension", u"/", r));
  EXPECT_EQ(r, u"La mise en forme du dpr ne permet pas de retrouver l'unité");
}

}  // namespace
