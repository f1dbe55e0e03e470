/*
 * Checks how an editor turns a JSON description, registered as an in-memory resource, into a
 * message dialog. Each test that needs a description registers it first, then has an editor load
 * it by name or asks the help service for it. No test removes what it registered, so the names
 * differ from one test to the next.
 */
#include "spelling_qt/TraductionEditeur.h"

#include <gtest/gtest.h>

#include <memory>

#include "CrochetTemporaire.h"
#include "base/Exceptions.h"
#include "base/Ressources.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/Messages.h"

namespace {

// Copies the text byte for byte with no terminating zero, so a leading byte order mark reaches the
// loader intact.
void Ressource(StringView ANom, const std::string& AJson) {
  AjouterRessource(ANom, u"RT_HTML", TBytes(AJson.begin(), AJson.end()));
}

struct TypeCasDialogue {
  const char* Nom;
  std::string Json;
  uint8_t Genre;
  bool AvecDialogue;
};

TEST(TraductionEditeur, GenresDeDialogue) {
  const TypeCasDialogue LCas[] = {
      {"sans type", R"({"titre":"T","html":{"_T":23,"V":"<p>a</p>"}})", 0, false},
      {"general", R"({"type":1,"titre":"Titre","boutons":{"_T":18,"V":"12"},"html":{"_T":23,"V":"<p>a</p>"}})", 1,
       true},
      {"information",
       "\xEF\xBB\xBF"
       R"({"type":2,"html":{"_T":23,"V":"<b>b</b>"}})",
       2, true},
      {"confirmation", R"({"type":3,"boutons":{"_T":18,"V":"12"},"html":{"_T":23,"V":"c"}})", 3, true},
      {"aide", R"({"type":4,"titre":"Aide","html":{"_T":23,"V":"d"}})", 4, true},
      {"genre inconnu", R"({"type":9,"html":{"_T":23,"V":"e"}})", 9, false},
  };
  for (const auto& c : LCas) {
    // Registered again under the same name on each turn, so the latest description must win. The
    // load below spells the name in lower case: lookup must ignore case, yet the editor reports
    // the name as it was asked for.
    Ressource(u"ESSAI_DIALOGUE", c.Json);
    // A new editor per case, so the dialog of "aide" cannot linger into "genre inconnu", which
    // expects none.
    std::unique_ptr<TKVTraductionEditeur> e(Creer<TKVTraductionEditeur>(nullptr));
    e->Charger(u"essai_dialogue");
    EXPECT_EQ(e->NomRessource(), u"essai_dialogue") << c.Nom;
    EXPECT_EQ(e->Genre(), c.Genre) << c.Nom;
    EXPECT_EQ(e->Dialogue() != nullptr, c.AvecDialogue) << c.Nom;
  }
}

TEST(TraductionEditeur, BoutonsDesBits2Et3) {
  Ressource(u"ESSAI_BOUTONS", R"({"type":1,"boutons":{"_T":18,"V":"12"},"html":{"_T":23,"V":"x"}})");
  std::unique_ptr<TKVTraductionEditeur> e(Creer<TKVTraductionEditeur>(nullptr));
  e->Charger(u"ESSAI_BOUTONS");
  ASSERT_NE(e->Dialogue(), nullptr);
  // The mask 12 is 4 + 8, so bits 2 and 3 are set and the enumerators of those ranks are expected.
  TKVBDBoutons LAttendus;
  LAttendus.Include(static_cast<TKVBDBouton>(2));
  LAttendus.Include(static_cast<TKVBDBouton>(3));
  EXPECT_TRUE(e->Dialogue()->GetBoutons() == LAttendus);
}

TEST(TraductionEditeur, CorpsTropHautLimiteA768EtLargeurParDefaut) {
  std::string LCorps;
  std::string LLigne;
  // 60 times 20 characters makes paragraphs of 1,200, long enough to wrap.
  for (int i = 0; i < 60; ++i) LLigne += "un texte assez long ";
  for (int i = 0; i < 60; ++i) LCorps += "<p>" + LLigne + "</p>";
  Ressource(u"ESSAI_HAUT", R"({"type":2,"html":{"_T":23,"V":")" + LCorps + R"("}})");
  std::unique_ptr<TKVTraductionEditeur> e(Creer<TKVTraductionEditeur>(nullptr));
  e->Charger(u"ESSAI_HAUT");
  ASSERT_NE(e->Dialogue(), nullptr);
  EXPECT_EQ(e->Dialogue()->TailleControle().cy, 768);
  EXPECT_LE(e->Dialogue()->TailleControle().cx, 800 + 40);
  EXPECT_GT(e->Dialogue()->TailleControle().cx, 700);
}

TEST(TraductionEditeur, RessourceAbsente) {
  std::unique_ptr<TKVTraductionEditeur> e(Creer<TKVTraductionEditeur>(nullptr));
  EXPECT_THROW(e->Charger(u"ESSAI_ABSENTE"), EResNotFound);
}

TEST(TraductionEditeur, FabriqueDuServiceDAide) {
  // Declared before the service, so the factory is reset only after the service is released.
  const TCrochetTemporaire LFabrique(DefinirFabriqueDialogueAide, FabriqueDialoguesAide(), nullptr);
  Ressource(u"ESSAI_AIDE", R"({"titre":"Aide","html":{"_T":23,"V":"d"}})");
  auto LService = NouveauRef<TMonsieurFiche>(true);
  EXPECT_EQ(LService->Titre(u"ESSAI_AIDE"), u"Aide");
  // A description without a kind makes no dialog: nothing shows and the answer is 0.
  EXPECT_EQ(LService->Afficher(u"ESSAI_AIDE"), 0);
  EXPECT_EQ(LService->Afficher(u"ESSAI_SANS_RESSOURCE"), 0);
}

}  // namespace
