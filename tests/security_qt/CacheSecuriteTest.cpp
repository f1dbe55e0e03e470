// The security-parameters cache against the test relay: empty before the
// first answer, three reads in order at each refresh, the level and stations
// kept between refreshes, and the clearing of the black list with the
// server's refusal shown in an error box.
#include "SupportSecurite.h"

namespace {

using CacheSecurite = RelaisSecurite;

TEST_F(CacheSecurite, CopieEtEffacementDeLaListeNoire) {
  Demarrer();
  TGestionCacheParametresSecurite* c = Cache();
  ASSERT_NE(c, nullptr);
  TRef<IServiceSecuriteServeurTCP> s;
  ASSERT_TRUE(c->GetService(s));
  // The entity's refresh read the relay in the cache's order.
  EXPECT_EQ(AppelsRecus(), (std::vector<String>{u"GetParametres", u"GetListePostesConnectes", u"GetDatesSaturation"}));
  EXPECT_EQ(c->GetParametres().NiveauSecurite, 3);
  EXPECT_TRUE(c->GetListePostesConnectes().empty());

  Pilotage()->DefinirPostesConnectes({Poste(u"10.0.0.5", u"", true, 3), Poste(u"10.0.0.6", u"PC-A", false, 0)});
  Service()->SetNiveauSecurite(4);
  AppelsRecus();
  EXPECT_EQ(c->GetParametres().NiveauSecurite, 3) << "the copy until the next refresh";
  c->Actualiser();
  EXPECT_EQ(c->GetParametres().NiveauSecurite, 4);
  ASSERT_EQ(c->GetListePostesConnectes().size(), 2u);
  EXPECT_TRUE(c->GetListePostesConnectes()[0].EnBlackListe);
  EXPECT_EQ(c->GetListePostesConnectes()[1].IdentifiantMachine, u"PC-A");

  // Lifting the suspensions: one call, the copy unchanged until refreshed.
  c->EffacerBlackList();
  EXPECT_EQ(AppelsRecus(), (std::vector<String>{u"GetParametres", u"GetListePostesConnectes", u"GetDatesSaturation",
                                                u"EffacerBlackList"}));
  EXPECT_TRUE(c->GetListePostesConnectes()[0].EnBlackListe);
  c->Actualiser();
  EXPECT_FALSE(c->GetListePostesConnectes()[0].EnBlackListe);
  EXPECT_EQ(c->GetListePostesConnectes()[0].NombreSuspension, 3u);
  // A refusal: the server's message in an error box, nothing raised.
  Pilotage()->ProgrammerRefusSecurite(u"EffacerBlackList"_s, 1);
  c->EffacerBlackList();
  ASSERT_EQ(FDialogues->Messages.size(), 1u);
  EXPECT_EQ(FDialogues->Messages[0].Genre, u"erreur");
  EXPECT_NE(FDialogues->Messages[0].Texte.find(u"Refus : EffacerBlackList"), String::npos)
      << ChaineVersUtf8(FDialogues->Messages[0].Texte);
}

TEST(CacheSecuriteSeul, SansServeurRienNeChange) {
  // Never answered: the defaults; no interlocutor: no call, no error.
  class TCacheSansServeur : public TGestionCacheParametresSecurite {
   public:
    bool GetInterlocuteur(TRef<IInterlocuteur>&) override { return false; }
  };
  TRef<TCacheSansServeur> v = NouveauRef<TCacheSansServeur>();
  TRef<IServiceSecuriteServeurTCP> s;
  EXPECT_FALSE(v->GetService(s));
  v->Actualiser();
  v->EffacerBlackList();
  EXPECT_EQ(v->GetParametres().NiveauSecurite, 0);
  EXPECT_FALSE(v->GetParametres().FiltrageDesApplications);
  EXPECT_FALSE(v->GetParametres().GererParInterdiction);
  EXPECT_EQ(v->GetParametres().InterdictionApplication.FValeur, 0u);
  EXPECT_TRUE(v->GetParametres().ListeIPBlackListage.empty());
  EXPECT_TRUE(v->GetListePostesConnectes().empty());
}

}  // namespace
