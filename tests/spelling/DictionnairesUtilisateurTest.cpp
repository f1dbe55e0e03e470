/*
 * Exercises the personal word lists, one .dic file per language in the folder named by
 * ENCHANT_CONFIG_DIR: finding and naming them, reading and saving their words, and creating a
 * missing one. Each test writes raw bytes into a fresh folder, goes through the dictionary
 * objects, then compares the results or the bytes on disk. The folder and the preferred interface
 * language are set before each test because the default dictionary and the displayed names depend
 * on them.
 */
#include "spelling/DictionnairesUtilisateur.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DossierEssai.h"
#include "base/Exceptions.h"
#include "base/LanguesUI.h"

namespace {

class DictionnairesUtilisateur : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("dicos");
    setenv("ENCHANT_CONFIG_DIR", FDossier.c_str(), 1);
    // 1036 is French: it makes fr_FR the default list and gives the names in French whatever the
    // machine's own settings.
    ChangerLanguesUIPrefereesThread({1036});
  }
  void TearDown() override {
    unsetenv("ENCHANT_CONFIG_DIR");
    ChangerLanguesUIPrefereesThread({});
  }
  void Ecrire(const std::string& ANom, const std::string& AContenu) const {
    std::ofstream(FDossier + "/" + ANom, std::ios::binary) << AContenu;
  }
  // A file that cannot be opened reads as an empty string, so a comparison with expected content
  // still fails.
  std::string Lire(const std::string& ANom) const {
    std::ifstream f(FDossier + "/" + ANom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string FDossier;
};

// Of five files three are listed: zz_QQ has no known language and .exc is not a word list. French
// comes first as the default although it sorts after English. The two English lists would share
// one name, so each carries its tag in brackets, while Français needs none.
TEST_F(DictionnairesUtilisateur, ListeNomsDistinctsDefautEnTeteEtLanguesInconnues) {
  Ecrire("en_US.dic", "color\n");
  Ecrire("en_GB.dic", "colour\n");
  Ecrire("fr_FR.dic", "#LID 1036\nchat\nVelarin\n");
  Ecrire("zz_QQ.dic", "x\n");
  Ecrire("fr_FR.exc", "");
  const TListeFileDicObj l = ListeDictionnairesSysteme(CDictionnaireParDefautEnTete | CDictionnaireLireMots);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0]->DictLangName, u"fr_FR");
  EXPECT_TRUE(l[0]->Default);
  EXPECT_EQ(l[0]->UIName, u"Français");
  // The #LID line is kept apart from the words, so it neither shows up as a word nor shifts their
  // indexes.
  EXPECT_EQ(l[0]->DicFileHeaderLangID, u"#LID 1036");
  EXPECT_EQ(l[0]->FileLines, (std::vector<String>{u"chat", u"Velarin"}));
  EXPECT_EQ(l[1]->UIName, u"Anglais (en_GB)");
  EXPECT_EQ(l[2]->UIName, u"Anglais (en_US)");
  EXPECT_FALSE(l[1]->Default);
}

// The byte order mark and the #LID line survive a save, ahead of the words, while CRLF line ends
// become LF. The search ignores case: "Chat" finds "chat" at index 0.
TEST_F(DictionnairesUtilisateur, EnTeteEtBomReecritsEnPremier) {
  Ecrire("fr_FR.dic", "\xEF\xBB\xBF#LID 1036\r\nchat\r\n");
  TFileDicObj d;
  d.FilePath = Utf8VersChaine(FDossier) + u"/fr_FR.dic";
  d.ReloadDic();
  EXPECT_EQ(d.FileLines, std::vector<String>{u"chat"});
  EXPECT_EQ(d.IndexMot(u"Chat"), 0);
  d.FileLines.push_back(u"école");
  d.SaveDic();
  EXPECT_EQ(Lire("fr_FR.dic"), "\xEF\xBB\xBF#LID 1036\nchat\nécole\n");
}

// A list of 20 MiB is read whole and written back whole, through a new file (0600) that takes its
// name; a list over the editor's bound is neither read nor written.
TEST_F(DictionnairesUtilisateur, GrandeListeLueEtEcriteEntiere) {
  std::string LContenu;
  size_t LMots = 0;
  while (LContenu.size() < (size_t{20} << 20)) {
    // Long words: fewer lines for the same size.
    LContenu += "mot-" + std::string(40, 'a') + std::to_string(LMots++) + "\n";
  }
  Ecrire("fr_FR.dic", LContenu);
  // Wider rights are set first, so that finding 0600 after the save shows that the old file's mode
  // was not carried over.
  chmod((FDossier + "/fr_FR.dic").c_str(), 0644);
  TFileDicObj d;
  d.FilePath = Utf8VersChaine(FDossier) + u"/fr_FR.dic";
  d.ReloadDic();
  EXPECT_TRUE(d.Erreur.empty()) << ChaineVersUtf8(d.Erreur);
  ASSERT_EQ(d.FileLines.size(), LMots);
  // Words are numbered from 0, so the last one bears LMots - 1; finding it shows that the end of
  // the list was not cut.
  EXPECT_EQ(d.FileLines.back(), Utf8VersChaine("mot-" + std::string(40, 'a') + std::to_string(LMots - 1)));
  d.FileLines.push_back(u"dernier");
  d.SaveDic();
  EXPECT_EQ(Lire("fr_FR.dic"), LContenu + "dernier\n");
  struct stat LEtat {};
  ASSERT_EQ(stat((FDossier + "/fr_FR.dic").c_str(), &LEtat), 0);
  EXPECT_EQ(LEtat.st_mode & 0777, 0600u);
  // Nothing else is left in the folder.
  size_t LFichiers = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(FDossier)) ++LFichiers;
  EXPECT_EQ(LFichiers, 1u);

  // Over the bound (a sparse file): an error says so, and the list is never written.
  const std::string LGrande = FDossier + "/en_US.dic";
  Ecrire("en_US.dic", "color\n");
  // Lengthening the file by truncate leaves a hole, so going one byte over the bound takes hardly
  // any disk space.
  ASSERT_EQ(truncate(LGrande.c_str(), static_cast<off_t>(CTailleMaxListeMotsEditeur + 1)), 0);
  TFileDicObj g;
  g.FilePath = Utf8VersChaine(LGrande);
  g.ReloadDic();
  EXPECT_TRUE(g.FileLines.empty());
  EXPECT_NE(g.Erreur.find(u"dépasse 64 Mio"), String::npos) << ChaineVersUtf8(g.Erreur);
  // The refused read left FileLines empty; a save accepted now would replace the whole list with
  // this single word, hence the exception and the unchanged size.
  g.FileLines.push_back(u"colour");
  EXPECT_THROW(g.SaveDic(), EFOpenError);
  EXPECT_EQ(std::filesystem::file_size(LGrande), CTailleMaxListeMotsEditeur + 1);
}

TEST_F(DictionnairesUtilisateur, AssurerCreeDossierEtFichier) {
  const std::string LSous = FDossier + "/neuf";
  setenv("ENCHANT_CONFIG_DIR", LSous.c_str(), 1);
  // A folder that does not exist yet gives an empty list, not an error.
  EXPECT_TRUE(ListeDictionnairesSysteme(0).empty());
  String LChemin;
  ASSERT_TRUE(AssurerDictionnaireLangue(u"fr-FR", LChemin));
  EXPECT_EQ(LChemin, Utf8VersChaine(LSous) + u"/fr_FR.dic");
  const TListeFileDicObj l = ListeDictionnairesSysteme(0);
  ASSERT_EQ(l.size(), 1u);
  // The default mark is set even when no option asks for the default to come first.
  EXPECT_TRUE(l[0]->Default);
  EXPECT_EQ(LanguePrefereeUI(), u"fr-FR");
  EXPECT_TRUE(MemeEtiquette(u"fr-fr", u"fr_FR"));
  // The file form of a tag has a lower-case language, an underscore and an upper-case region; a
  // tag without a region stays without one.
  EXPECT_EQ(EtiquetteEnchant(u"fr-fr"), u"fr_FR");
  EXPECT_EQ(EtiquetteEnchant(u"FR"), u"fr");
  EXPECT_EQ(NomAffichageLangue(u"qq_ZZ"), u"");
}

}  // namespace
