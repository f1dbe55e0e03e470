/*
 * Runs the editor of personal word lists on real files in a temporary folder and checks both what
 * its controls show and what is on disk afterwards. The lists must be written first, because the
 * dialog loads them while it is being created. The tests then call the button handlers directly,
 * with SaisirMot standing in for the input box, and read the files back after BtnOKClick. A list
 * or folder that cannot be loaded must give one message and leave adding disabled.
 */
#include "spelling_qt/FicheEditCustomDicts.h"

#include <unistd.h>

#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "MessagesCaptures.h"
#include "SupportOrthographe.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/ListBox.h"

namespace {

class FixtureDicos : public FixtureOrthographe {
 protected:
  // Binary mode keeps the bytes as given, so the comparisons after saving cover line ends too.
  void Ecrire(const std::string& ANom, const std::string& AContenu) const {
    std::ofstream(FDossier + "/" + ANom, std::ios::binary) << AContenu;
  }
  std::string Lire(const std::string& ANom) const {
    std::ifstream f(FDossier + "/" + ANom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

TEST_F(FixtureDicos, AjouterModifierSupprimerEtEcrireAvecLEnTete) {
  Ecrire("en_US.dic", "color\n");
  // The #LID line is a header, not a word: five lines give four items, and the header must still
  // be on top after saving.
  Ecrire("fr_FR.dic", "#LID 1036\nchat\nchien\nmaison\nVelarin\n");
  std::unique_ptr<TFormEditCustomDicts> f(Creer<TFormEditCustomDicts>(nullptr));
  ASSERT_EQ(f->CBDictNames->ItemCount(), 2);
  EXPECT_EQ(f->CBDictNames->Item(0), u"Français (par défaut)");
  EXPECT_EQ(f->LBWords->ItemCount(), 4);
  EXPECT_TRUE(f->BtnAdd->GetEnabled());
  EXPECT_FALSE(f->BtnMod->GetEnabled());
  // Each accepted or refused click takes one answer from the front, so there must be as many
  // answers as calls: front() on an empty vector is undefined.
  std::vector<String> LReponses = {u"Chat", u" souris "};
  f->SaisirMot = [&](StringView ATitre, StringView AInvite, String& AValeur) {
    EXPECT_EQ(AInvite, u"Mot");
    EXPECT_FALSE(ATitre.empty());
    AValeur = LReponses.front();
    LReponses.erase(LReponses.begin());
    return true;
  };
  f->BtnAddClick();  // "Chat": already there, case ignored
  EXPECT_EQ(f->LBWords->ItemCount(), 4);
  f->BtnAddClick();
  ASSERT_EQ(f->LBWords->ItemCount(), 5);
  // " souris " is trimmed, appended at index 4 and left as the sole selection, which is what
  // enables BtnMod.
  EXPECT_EQ(f->IndicesSelectionnes(), std::vector<int32_t>{4});
  EXPECT_EQ(f->LBWords->Item(4), u"souris");
  EXPECT_TRUE(f->BtnMod->GetEnabled());
  // Three selected words go, exactly those.
  f->SelectionnerSeulement(0);
  // With 0, 2 and 4 selected, chat, maison and souris go; chien and Velarin move up to 0 and 1.
  f->LBWords->ListeQt()->item(2)->setSelected(true);
  f->LBWords->ListeQt()->item(4)->setSelected(true);
  EXPECT_FALSE(f->BtnMod->GetEnabled());
  f->BtnDelClick();
  EXPECT_EQ(f->DictionnaireCourant()->FileLines, (std::vector<String>{u"chien", u"Velarin"}));
  LReponses = {u"chiot"};
  f->SelectionnerSeulement(0);
  f->BtnModClick();
  EXPECT_EQ(f->LBWords->Item(0), u"chiot");
  f->BtnOKClick();
  EXPECT_EQ(f->GetModalResult(), mrOk);
  EXPECT_EQ(Lire("fr_FR.dic"), "#LID 1036\nchiot\nVelarin\n");
  EXPECT_EQ(Lire("en_US.dic"), "color\n");
}

// A list the editor cannot read whole is refused with a message, never shown cut nor written.
TEST_F(FixtureDicos, ListeTropGrandeRefuseeAvecUnMessage) {
  Ecrire("fr_FR.dic", "chat\n");
  // Growing the file to one byte over the limit trips the size test without writing 64 Mio of
  // words.
  ASSERT_EQ(truncate((FDossier + "/fr_FR.dic").c_str(), static_cast<off_t>(CTailleMaxListeMotsEditeur + 1)), 0);
  TMessagesCaptures LMessages;
  std::unique_ptr<TFormEditCustomDicts> f(Creer<TFormEditCustomDicts>(nullptr));
  ASSERT_EQ(LMessages.Messages.size(), 1u);
  EXPECT_NE(LMessages.Messages[0].find(u"dépasse 64 Mio"), String::npos) << ChaineVersUtf8(LMessages.Messages[0]);
  EXPECT_EQ(f->LBWords->ItemCount(), 0);
  EXPECT_FALSE(f->BtnAdd->GetEnabled());
  f->BtnOKClick();
  EXPECT_EQ(std::filesystem::file_size(FDossier + "/fr_FR.dic"), CTailleMaxListeMotsEditeur + 1);
}

TEST_F(FixtureDicos, DossierAbsent) {
  // Replaces the path set by SetUp; TearDown unsets the variable, so the next test is not
  // affected.
  setenv("ENCHANT_CONFIG_DIR", (FDossier + "/absent").c_str(), 1);
  TMessagesCaptures LMessages;
  std::unique_ptr<TFormEditCustomDicts> f(Creer<TFormEditCustomDicts>(nullptr));
  ASSERT_EQ(LMessages.Messages.size(), 1u);
  EXPECT_EQ(LMessages.Messages[0], u"Le répertoire contenant les dictionnaires du système n'a pas été trouvé");
  EXPECT_EQ(f->CBDictNames->ItemCount(), 0);
  EXPECT_FALSE(f->BtnAdd->GetEnabled());
}

}  // namespace
