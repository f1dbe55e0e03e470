// The search for servers on the network against responders on loopback: the
// request sent, an answer listed and expired 7 s later, multicast and
// broadcast alternating until a multicast request is answered, a server that
// answers only broadcast requests coming and going, and the answers ignored
// or listed by their content. Time is the virtual timers'.
#include <gtest/gtest.h>

#include "ApplicationQtTest.h"
#include "MinuteriesVirtuelles.h"
#include "SupportDecouverte.h"
#include "discovery_qt/RechercheServeursUDP.h"
#include "drawing/EnvironnementGraphique.h"

using namespace decouverte_essai;

namespace {

class RechercheUDP : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FMulticast.Ouvert());
    ASSERT_TRUE(FBroadcast.Ouvert());
    FDestinations.Multicast = FMulticast.Adresse();
    FDestinations.Broadcast = FBroadcast.Adresse();
    FRecherche.Maintenant = [this] { return FTemps.Maintenant(); };
    FRecherche.SurChangement = [this] { ++FChangements; };
    FRecherche.SurErreur = [this](const String& m) { FErreurs.push_back(m); };
  }
  // Waits until the search has handled what it received.
  bool AttendreServeurs(size_t ANombre) {
    return AttendreQue([&] { return size_t(FRecherche.Serveurs().Nombre()) == ANombre; }, 20000);
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TMinuteriesVirtuelles FTemps;
  TInformationConsoleTemporaire FInfo;
  TRepondeurUDP FMulticast{"127.0.0.1"};
  TRepondeurUDP FBroadcast{"127.0.0.2"};
  TypeDestinationsRechercheUDP FDestinations;
  TRechercheServeursUDP FRecherche{DemandeRechercheServeurUDP(u"Console d'essai"), 4, 1u << 3, 1u << 2};
  int FChangements = 0;
  std::vector<String> FErreurs;
};

TEST_F(RechercheUDP, UneReponseListeePuisExpireeSeptSecondesApres) {
  FRecherche.Demarrer(FDestinations);
  const TBytes d = FMulticast.RecevoirDemande();
  EXPECT_EQ(std::string(d.begin(), d.end()), "VOrvkTslDemande présence serveur depuis Console d'essai");
  EXPECT_TRUE(FRecherche.Alterner());

  FMulticast.Repondre(ReponseServeur(HoteServeur(u"srv-donnees", 8093, u"College.bdd")));
  ASSERT_TRUE(AttendreServeurs(1));
  const TypeAffichageServeurUDP& s = *FRecherche.Serveurs().AuRang(1);
  EXPECT_EQ(s.Hote, u"srv-donnees");
  EXPECT_EQ(s.PortTCP, 8093);
  EXPECT_EQ(s.NomBase, u"College.bdd");
  EXPECT_EQ(s.StrVersion, u"2024.0.1.2");
  EXPECT_EQ(s.GenreProduit, PKV_VELARIN);
  EXPECT_EQ(s.VersionCompatible, CA_MiseAJourInutile);
  EXPECT_FALSE(s.AdresseLocale) << "loopback is not counted as a local address";
  EXPECT_EQ(GetPortIPv4(s.AdresseWinsock()), FMulticast.Port());
  EXPECT_EQ(s.TickcountMax, 7000);
  EXPECT_TRUE(ServeurUDPChoisissable(s));
  EXPECT_FALSE(FRecherche.Alterner()) << "a multicast request was answered: no more broadcast";

  // The next requests go to the group only; unanswered, the server goes 7 s after its answer.
  FTemps.Avancer(5000);
  EXPECT_FALSE(FMulticast.RecevoirDemande().empty());
  EXPECT_FALSE(FBroadcast.DemandeEnAttente());
  EXPECT_EQ(FRecherche.Serveurs().Nombre(), 1);
  FTemps.Avancer(5000);
  EXPECT_FALSE(FMulticast.RecevoirDemande().empty());
  EXPECT_EQ(FRecherche.Serveurs().Nombre(), 0);
  EXPECT_TRUE(FErreurs.empty());
}

TEST_F(RechercheUDP, AlternanceEtServeurQuiNeRepondQuAuBroadcast) {
  FRecherche.Demarrer(FDestinations);
  EXPECT_FALSE(FMulticast.RecevoirDemande().empty());
  // Nobody answers: multicast, broadcast, multicast, broadcast … every 5 s.
  FTemps.Avancer(5000);
  EXPECT_FALSE(FBroadcast.RecevoirDemande().empty());
  EXPECT_EQ(FRecherche.DerniereDestination(), 1);
  FTemps.Avancer(5000);
  EXPECT_FALSE(FMulticast.RecevoirDemande().empty());
  EXPECT_FALSE(FBroadcast.DemandeEnAttente());

  // A server that answers broadcast requests only: listed at 15 s, kept at 20 s, gone at 25 s
  // (7 s after its answer), back when it answers the broadcast request of 25 s.
  FTemps.Avancer(5000);
  EXPECT_FALSE(FBroadcast.RecevoirDemande().empty());
  FBroadcast.Repondre(ReponseServeur(HoteServeur(u"srv-b", 8093, u"Lycee.bdd")));
  ASSERT_TRUE(AttendreServeurs(1));
  EXPECT_TRUE(FRecherche.Alterner()) << "an answer to a broadcast request keeps the alternation";
  EXPECT_EQ(FRecherche.Serveurs().AuRang(1)->TickcountMax, 22000);
  FTemps.Avancer(5000);
  EXPECT_FALSE(FMulticast.RecevoirDemande().empty());
  EXPECT_EQ(FRecherche.Serveurs().Nombre(), 1);
  FTemps.Avancer(5000);
  EXPECT_FALSE(FBroadcast.RecevoirDemande().empty());
  EXPECT_EQ(FRecherche.Serveurs().Nombre(), 0);
  FBroadcast.Repondre(ReponseServeur(HoteServeur(u"srv-b", 8093, u"Lycee.bdd")));
  ASSERT_TRUE(AttendreServeurs(1));
}

TEST_F(RechercheUDP, UneAvalancheDAdressesNeRemplitLaListeQueJusquASaBorne) {
  FRecherche.Demarrer(FDestinations);
  const TBytes LBonne = ReponseServeur(HoteServeur(u"srv", 8093, u"Base.bdd"));
  TypeAdresseWinsock a{}, LDeTrop{};
  ChaineVersAdresseWinsock(a, AF_INET, u"127.0.0.5:40001");
  ChaineVersAdresseWinsock(LDeTrop, AF_INET, u"127.0.2.1:40001");
  // Answers from ever new addresses fill the list up to its bound; beyond, they wait for expiries, and a
  // listed address still updates its row.
  for (size_t k = 0; k < CNombreMaxServeursUDP; ++k) {
    TypeAdresseWinsock s{};
    ChaineVersAdresseWinsock(s, AF_INET, Format(u"127.0.1.%d:%d", static_cast<int32_t>(k % 250), 20000 + int32_t(k)));
    EXPECT_TRUE(FRecherche.TraiterDatagramme(LBonne, k == 0 ? a : s));
  }
  EXPECT_FALSE(FRecherche.TraiterDatagramme(LBonne, LDeTrop));
  EXPECT_EQ(size_t(FRecherche.Serveurs().Nombre()), CNombreMaxServeursUDP);
  EXPECT_TRUE(FRecherche.TraiterDatagramme(LBonne, a));
  FTemps.Avancer(CDureeVieServeurUDP + 1);
  EXPECT_TRUE(FRecherche.TraiterDatagramme(LBonne, LDeTrop)) << "the flood expired";
  EXPECT_EQ(FRecherche.Serveurs().Nombre(), 1);
}

TEST_F(RechercheUDP, ReponsesIgnoreesOuListeesSelonLeurContenu) {
  FRecherche.Demarrer(FDestinations);
  TypeAdresseWinsock a{}, b{};
  ChaineVersAdresseWinsock(a, AF_INET, u"127.0.0.5:40001");
  ChaineVersAdresseWinsock(b, AF_INET, u"127.0.0.3:40001");
  const TBytes LBonne = ReponseServeur(HoteServeur(u"srv", 8093, u"Base.bdd"));
  TBytes LMauvaisControle = LBonne;
  LMauvaisControle[8] ^= 1;
  TBytes LMauvaiseEtiquette = LBonne;
  LMauvaiseEtiquette[1] = 'X';
  TBytes LNonXml(CEtiquetteDecouverteUDP.begin(), CEtiquetteDecouverteUDP.end());
  const TBytes LTexte = TBytes(reinterpret_cast<const uint8_t*>("pas du XML"), 10);
  uint8_t c[4];
  EcrireLE<uint32_t>(c, ControleReponseServeurUDP(LTexte.data(), LTexte.size()));
  LNonXml.append(c, 4);
  LNonXml += LTexte;
  struct TCas {
    const char* Nom;
    TBytes Datagramme;
  };
  for (const TCas& k :
       {TCas{"vide", TBytes()}, TCas{"en-tete seul", LBonne.substr(0, 12)}, TCas{"controle faux", LMauvaisControle},
        TCas{"etiquette fausse", LMauvaiseEtiquette}, TCas{"pas une description", LNonXml}}) {
    EXPECT_FALSE(FRecherche.TraiterDatagramme(k.Datagramme, a)) << k.Nom;
    EXPECT_EQ(FRecherche.Serveurs().Nombre(), 0) << k.Nom;
  }

  // Two answers from one address update one row; another address is another row, shown first
  // (raw bytes of the address).
  EXPECT_TRUE(FRecherche.TraiterDatagramme(LBonne, a));
  FTemps.Avancer(1000);
  EXPECT_TRUE(FRecherche.TraiterDatagramme(ReponseServeur(HoteServeur(u"srv", 8093, u"Autre.bdd")), a));
  ASSERT_EQ(FRecherche.Serveurs().Nombre(), 1);
  EXPECT_EQ(FRecherche.Serveurs().AuRang(1)->NomBase, u"Autre.bdd");
  EXPECT_EQ(FRecherche.Serveurs().AuRang(1)->TickcountMax, 8000);
  EXPECT_TRUE(FRecherche.TraiterDatagramme(LBonne, b));
  ASSERT_EQ(FRecherche.Serveurs().Nombre(), 2);
  EXPECT_TRUE(MemeAdresseWinsock(FRecherche.Serveurs().AuRang(1)->AdresseWinsock(), b));

  // Another product, another kind of application, an older vintage: listed, never chosen.
  struct TCasCompatibilite {
    const char* Nom;
    TEnvoiHostServeur Hote;
    TypeCompatibiliteApplications Attendu;
  };
  TypeAdresseWinsock x{};
  ChaineVersAdresseWinsock(x, AF_INET, u"127.0.0.9:40001");
  for (const TCasCompatibilite& k :
       {TCasCompatibilite{"produit", HoteServeur(u"p", 1, u"b", CVersionConsoleEssai, PKV_ZW),
                          CA_ApplicationsIncompatibles},
        TCasCompatibilite{"genre", HoteServeur(u"g", 1, u"b", CVersionConsoleEssai, PKV_VELARIN, GAO_Relais),
                          CA_ApplicationsIncompatibles},
        TCasCompatibilite{"millesime", HoteServeur(u"m", 1, u"b", TypeVersion{2023, 0, 1, 2}),
                          CA_InstallationMillesimeObligatoire}}) {
    EXPECT_TRUE(FRecherche.TraiterDatagramme(ReponseServeur(k.Hote), x)) << k.Nom;
    const TypeAffichageServeurUDP* s = FRecherche.Serveur(x);
    ASSERT_NE(s, nullptr) << k.Nom;
    EXPECT_EQ(s->VersionCompatible, k.Attendu) << k.Nom;
    EXPECT_FALSE(ServeurUDPChoisissable(*s)) << k.Nom;
  }
  // A description without product kind is still listed (the list shows it as undetermined).
  EXPECT_TRUE(FRecherche.TraiterDatagramme(ReponseServeur(HoteServeur(u"", 0, u"", {}, PKV_Aucun)), x));
  EXPECT_EQ(FRecherche.Serveur(x)->GenreProduit, PKV_Aucun);
}

TEST_F(RechercheUDP, EchecsDeLEnvoi) {
  // A destination that cannot be sent to: the start raises, the send of a tick is told and the
  // search goes on.
  TypeDestinationsRechercheUDP LSansGroupe = FDestinations;
  LSansGroupe.Multicast = TypeAdresseWinsock{};
  {
    TRechercheServeursUDP r(DemandeRechercheServeurUDP(u"x"), 4, 1u << 3, 1u << 2);
    try {
      r.Demarrer(LSansGroupe);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message().rfind(u"La recherche UDP a échoué (sendto, ", 0), 0u) << ChaineVersUtf8(E.Message());
    }
  }
  FRecherche.Demarrer(FDestinations);
  EXPECT_FALSE(FMulticast.RecevoirDemande().empty());
  EXPECT_THROW(FRecherche.Relancer(LSansGroupe), Exception);  // the form shows it like a tick's
  FErreurs.clear();
  FTemps.Avancer(5000);  // broadcast: fine
  EXPECT_FALSE(FBroadcast.RecevoirDemande().empty());
  EXPECT_TRUE(FErreurs.empty());
  FTemps.Avancer(5000);  // multicast: fails, told, the timer goes on
  ASSERT_EQ(FErreurs.size(), 1u);
  EXPECT_EQ(FErreurs[0].rfind(u"La recherche UDP a échoué (sendto, ", 0), 0u);
  FTemps.Avancer(5000);
  EXPECT_FALSE(FBroadcast.RecevoirDemande().empty());
}

// The table of the answering servers on its own: one article per address (the unique key), the display
// order (local addresses first, then the address's bytes, then the base's name), expiry, and the record's
// description that the table reads its fields by.
TEST(TableServeursSignales, CleParAdresseOrdreDAffichageEtExpiration) {
  TPossede<TXiServeurSignaleUDP> t = NouveauPossede<TXiServeurSignaleUDP>();
  const auto Serveur = [](const char16_t* AAdresse, bool ALocale, const char16_t* ABase, int64_t AFin) {
    TypeAffichageServeurUDP s;
    TypeAdresseWinsock a{};
    ChaineVersAdresseWinsock(a, AF_INET, AAdresse);
    s.SetAdresseWinsock(a);
    s.AdresseLocale = ALocale;
    s.NomBase = ABase;
    s.TickcountMax = AFin;
    return s;
  };
  const auto Bases = [&] {
    std::vector<String> r;
    for (int32_t k = 1; k <= t->Nombre(); ++k) r.push_back(t->AuRang(k)->NomBase);
    return r;
  };
  EXPECT_TRUE(t->Enregistrer(Serveur(u"10.0.0.9:5000", false, u"C", 9000)));
  EXPECT_TRUE(t->Enregistrer(Serveur(u"10.0.0.2:5000", false, u"B", 7000)));
  EXPECT_TRUE(t->Enregistrer(Serveur(u"10.0.0.7:5000", true, u"A", 8000)));
  EXPECT_EQ(Bases(), (std::vector<String>{u"A", u"B", u"C"}));
  // The same address replaces its row, and the row moves with its new place in the order.
  EXPECT_TRUE(t->Enregistrer(Serveur(u"10.0.0.9:5000", true, u"Z", 9000)));
  EXPECT_EQ(t->Nombre(), 3);
  EXPECT_EQ(Bases(), (std::vector<String>{u"A", u"Z", u"B"}));
  TypeAdresseWinsock a{};
  ChaineVersAdresseWinsock(a, AF_INET, u"10.0.0.9:5000");
  EXPECT_EQ(t->RangAdresse(a), 2);
  ChaineVersAdresseWinsock(a, AF_INET, u"10.0.0.9:5001");
  EXPECT_EQ(t->ChercherAdresse(a), 0u) << "another port is another sender";
  EXPECT_EQ(t->AuRang(4), nullptr);
  // The table refuses a second article of one address, whatever adds it.
  EXPECT_EQ(t->Ajouter(Serveur(u"10.0.0.2:5000", false, u"Doublon", 0)), 0u);
  // Expiry: what ends before the time given goes.
  EXPECT_FALSE(t->Expirer(7000));
  EXPECT_TRUE(t->Expirer(8500));
  EXPECT_EQ(Bases(), (std::vector<String>{u"Z"}));
  // The record is described field by field.
  const TTypeInfo* d = TypeInfoDe<TypeAffichageServeurUDP>();
  ASSERT_EQ(d->NombreChamps, 10);
  EXPECT_EQ(String(d->Champs[0].Nom), u"Adresse");
  EXPECT_EQ(d->Champs[0].Type->Taille, 128);
  EXPECT_EQ(String(d->Champs[8].Nom), u"VersionCompatible");
}

}  // namespace
