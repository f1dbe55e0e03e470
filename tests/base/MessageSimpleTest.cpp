// The message service of the lower layers: the stack of handlers (the top one
// answers, an empty stack refuses), what a message answers when nothing shows
// it (an information its usual answer, a question never Yes, and traced), a
// call from a worker thread that shows nothing, and the hand-over that lets a
// worker wait for the main thread's answer.
#include "base/MessageSimple.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CrochetTemporaire.h"
#include "base/BoucleApplication.h"
#include "base/DictionnaireExtensions.h"
#include "platform/Thread.h"

namespace {

// A handler that records what it was asked and answers AReponse.
class TGestionEssai : public TImplemente<TObjetInterfacable, IGestionMessageSimple> {
 public:
  explicit TGestionEssai(int32_t AReponse) : TImplemente(true), FReponse(AReponse) {}
  int32_t AfficherMessage(bool, const String& ATexte, const String&, uint8_t AGenre, TypeBoutonsMessageSimple,
                          TControl*, bool, bool, uint8_t, bool) override {
    Textes.push_back(ATexte);
    Genres.push_back(AGenre);
    Threads.push_back(IdThreadCourant());
    return FReponse;
  }
  int32_t AfficherMessageAvecDelai(const String& ATexte, const String&, int32_t ADelai, uint8_t,
                                   TypeBoutonsMessageSimple, bool, uint8_t, bool) override {
    Textes.push_back(ATexte);
    Delais.push_back(ADelai);
    return FReponse;
  }
  int32_t GetParametre() override { return 42; }
  std::vector<String> Textes;
  std::vector<uint8_t> Genres;
  std::vector<uint32_t> Threads;
  std::vector<int32_t> Delais;

 private:
  int32_t FReponse;
};

// Registers a stack with a handler for the test's life.
class MessageSimple : public ::testing::Test {
 protected:
  void SetUp() override {
    FGestion = NouveauRef<TGestionEssai>(14);
    FPile = NouveauRef<TPileGestionMessageSimple>(true, FGestion.Get());
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::IID,
                                                       static_cast<IPileGestionMessageSimple*>(FPile.Get()));
  }
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  TRef<TGestionEssai> FGestion;
  TRef<TPileGestionMessageSimple> FPile;
  std::vector<String> FTraces;
  const TCrochetTemporaire FTrace{DefinirTraceMessageNonAffiche, [this](const String& L) { FTraces.push_back(L); },
                                  nullptr};
};

TEST(MessageSimpleSansAffichage, UneQuestionNeRepondJamaisOui) {
  const struct {
    const char* Nom;
    uint8_t Genre;
    TypeBoutonsMessageSimple Boutons;
    int32_t Reponse;
  } LCas[] = {
      {"information", gmsInformation, 8, 6},
      {"erreur", gmsErreur, 8, 1},
      {"aide", gmsMrFiche, 8, 1},
      {"oui non", gmsConfirmation, 3, 7},
      {"valider annuler", gmsDialogue, 12, 2},
      {"oui non annuler", gmsConfirmation, 7, 2},
      {"oui pour tous, non pour tous", gmsConfirmation, (1 << 0) | (1 << 6) | (1 << 7), 13},
      {"oui seul", gmsConfirmation, 1, 1},
      {"fermer seul, genre au-dela", 9, 8, 1},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Nom);
    EXPECT_EQ(ReponseSansAffichage(C.Genre, C.Boutons), C.Reponse);
    EXPECT_NE(ReponseSansAffichage(C.Genre, C.Boutons) == 6, C.Genre != gmsInformation);
  }
}

TEST_F(MessageSimple, LaPileFaitRepondreSonSommet) {
  EXPECT_EQ(FPile->GetParametre(), 0) << "the stack does not forward its parameter";
  EXPECT_EQ(AfficherMessageSimple(u"un"_s, u"t"_s, 1, 3), 14);
  auto LAutre = NouveauRef<TGestionEssai>(7);
  FPile->Empiler(LAutre.Get());
  EXPECT_EQ(DemanderConfirmation(u"deux"_s), 7);
  EXPECT_EQ(AfficherMessageSimpleAvecDelai(u"trois"_s, u""_s, 500, gmsInformation, 8, true, 0, false), 7);
  EXPECT_EQ(LAutre->Delais, std::vector<int32_t>{500});
  FPile->Depiler();
  AfficherErreurAvecTitre(u"quatre"_s, u"Titre"_s);
  AfficherInformation(u"cinq"_s);
  EXPECT_EQ(FGestion->Textes, (std::vector<String>{u"un", u"quatre", u"cinq"}));
  EXPECT_EQ(FGestion->Genres, (std::vector<uint8_t>{1, gmsErreur, gmsInformation}));
  // Every handler popped: showing raises, and so does popping again.
  FPile->Depiler();
  EXPECT_THROW(AfficherMessageSimple(u"six"_s, u""_s, 0, 8), EListError);
  EXPECT_THROW(FPile->Depiler(), EListError);
  FPile->Empiler(FGestion.Get());
  EXPECT_TRUE(FTraces.empty());
}

TEST_F(MessageSimple, RienNAffichePasLaQuestionEtLaTrace) {
  EXPECT_EQ(AfficherMessageSimple(false, u"Supprimer ?"_s, u""_s, gmsConfirmation, 3, nullptr, false, true, 0, false),
            7);
  EXPECT_EQ(AfficherMessageSimple(false, u"Aide"_s, u""_s, gmsMrFiche, 8, nullptr, false, true, 0, false), 1);
  EXPECT_TRUE(FGestion->Textes.empty());
  ASSERT_EQ(FTraces.size(), 1u) << "the question alone is traced";
  EXPECT_NE(FTraces[0].find(u"Supprimer ?"), String::npos);
}

TEST_F(MessageSimple, UnThreadDeTravailNAfficheRien) {
  int32_t LQuestion = 0, LInformation = 0;
  std::thread LThread([&] {
    EXPECT_FALSE(GestionMessageSimpleCourante());
    LQuestion = DemanderConfirmation(u"Continuer ?"_s);
    LInformation = AfficherMessageSimple(u"Fait"_s, u""_s, gmsInformation, 8);
  });
  LThread.join();
  EXPECT_EQ(LQuestion, CResultatMessageNon);
  EXPECT_EQ(LInformation, 6);
  EXPECT_TRUE(FGestion->Textes.empty());
  EXPECT_EQ(FTraces.size(), 1u);
}

TEST_F(MessageSimple, UnThreadDeTravailAttendLaReponseDuThreadPrincipal) {
  TBoucleApplication::Get();  // the main loop the message goes through
  std::atomic<int32_t> LReponse{-1};
  std::thread LThread(
      [&] { LReponse = AfficherMessageSimpleDepuisThread(u"Remplacer ?"_s, u""_s, gmsConfirmation, 3); });
  // The main thread turns its loop until the message has been shown there.
  while (FGestion->Textes.empty()) TBoucleApplication::TraiterMessage(nullptr);
  LThread.join();
  EXPECT_EQ(LReponse.load(), 14);
  ASSERT_EQ(FGestion->Threads.size(), 1u);
  EXPECT_EQ(FGestion->Threads[0], IdThreadCourant());
  // On the main thread it shows at once.
  EXPECT_EQ(AfficherMessageSimpleDepuisThread(u"Ici"_s, u""_s, gmsConfirmation, 3), 14);
  EXPECT_EQ(FGestion->Textes.size(), 2u);
}

TEST(MessageSimpleSansAffichage, LeRemplacantSansFenetreRepondSansPile) {
  std::vector<String> LVus;
  {
    const TCrochetTemporaire LService(
        DefinirServiceMessageSimple,
        [&](const String& M, const String&, int32_t, uint32_t) {
          LVus.push_back(M);
          return 1;
        },
        nullptr);
    EXPECT_EQ(AfficherMessageSimple(u"a"_s, u""_s, CGenreMessageGeneral, CBoutonsOkAnnuler), 1);
  }
  EXPECT_EQ(AfficherMessageSimple(u"b"_s, u""_s, CGenreMessageGeneral, CBoutonsOkAnnuler), 2);
  EXPECT_EQ(LVus, std::vector<String>{u"a"});
}

}  // namespace
