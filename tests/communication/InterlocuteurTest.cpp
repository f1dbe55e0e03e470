// Interlocutors of one process joined directly and through in-process
// channels: declarations, routing, calls, removal, images, blocks, pending
// notifications, interruptions and the checks of received messages.
#include "communication/Interlocuteur.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CrochetTemporaire.h"
#include "SupportInterlocuteurs.h"
#include "base/Format.h"
#include "communication/DonneesAnnexes.h"
#include "communication/GestionnaireInterlocuteurs.h"
#include "communication/InvocationMultiple.h"

namespace {
String Routage(const TChaineRessource& AMessage, const TGUID& AId) {
  return Format(ChargerRessource(AMessage), {AId.ToString()});
}

}  // namespace

TEST(Interlocuteur, DescriptionAndIdentity) {
  TRef<IInterlocuteur> i = NouvelInterlocuteur(2048);
  EXPECT_EQ(i->GetDescription(), u"{\"type\":\"endpoint\",\"id\":\"" + i->GetIdentifiant().ToString() +
                                     u"\",\"attributes\":\"0x00000800\"}");
  TRef<IInterlocuteur> j = NouvelInterlocuteur(int32_t(0x8000ABCDu));
  EXPECT_EQ(j->GetDescription().substr(j->GetDescription().size() - 13), u"\"0x8000ABCD\"}");
  j->SetConnecte(false);
  EXPECT_TRUE(i->EstConnecte());
  EXPECT_FALSE(i->EstImage());
  EXPECT_EQ(i->GetIdInterlocuteurOrig(), i->GetIdentifiant());
  EXPECT_TRUE(i->GetIdInterlocuteurDeclarant().EstNul());
  EXPECT_TRUE(i->ProxiesCharges());
  // Every interlocutor publishes the application-constraints service.
  EXPECT_TRUE(TryGetServiceVerificationContraintesApplicatives(*i->GetListeProxies()));
  TRef<IInterface> LInterlocuteur;
  EXPECT_TRUE(i->GetContexteSerialisation()->TryGetInterface(u"Interlocuteur"_s, LInterlocuteur));
  EXPECT_EQ(Supports<IInterlocuteur>(LInterlocuteur).Get(), i.Get());
  i->SetConnecte(false);
  EXPECT_FALSE(i->EstConnecte());
  EXPECT_EQ(MessageDe([&] { i->EnvoyerRequete(TGUID(), TGUID(), 0, 0, TGUID(), 3, {}, {}); }),
            u"Exception: Le canal de communication a été fermé.");
}

TEST(Interlocuteur, PayloadChecks) {
  struct Cas {
    const char* Nom;
    int32_t Autorisations;
    TBytes Donnees;
    const char16_t* Message;
  };
  TBytes LRequete = EcrireRequete(IEssaiEtendu::IID, 3, TBytes{1, 2}, TBytes{3});
  TBytes LReponse = EcrireReponse(false, TBytes{7});
  TBytes LParametre = EcrireParametreIntermediaire(TGUID(), TBytes{1});
  const Cas LCas[] = {
      {"requete de 27 octets", AutorisationRequete, TBytes(27, 0), u"La requête a un format incorrect."},
      {"requete d'un octet de trop", AutorisationRequete, LRequete + TBytes{0}, u"La requête a un format incorrect."},
      {"requete d'un octet de moins", AutorisationRequete, LRequete.substr(1), u"La requête a un format incorrect."},
      {"reponse de 4 octets", AutorisationReponse, TBytes(4, 0), u"La réponse a un format incorrect."},
      {"reponse trop longue", AutorisationReponse, LReponse + TBytes{0}, u"La réponse a un format incorrect."},
      {"parametre de 19 octets", AutorisationParametreIntermediaire, TBytes(19, 0),
       u"La réponse a un format incorrect."},
      {"parametre tronque", AutorisationParametreIntermediaire, LParametre.substr(0, 20),
       u"La réponse a un format incorrect."},
      {"signal de 17 octets", AutorisationSignalIntermediaire, TBytes(17, 0), u"La réponse a un format incorrect."},
      {"genre inconnu", 0x20, TBytes(), u"La requête a un format incorrect."},
  };
  TRef<IInterlocuteur> i = NouvelInterlocuteur();
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(MessageDe([&] { i->Transmettre(nullptr, TGUID(), i->GetIdentifiant(), 0, c.Autorisations, c.Donnees); }),
              u"EExceptionSerialisable: " + String(c.Message));
  }
  // The layouts themselves.
  TGUID g;
  int32_t LIndice;
  TVueOctets p, a;
  LireRequete(LRequete, g, LIndice, p, a);
  EXPECT_EQ(LRequete.size(), 31u);
  EXPECT_EQ(g, IEssaiEtendu::IID);
  EXPECT_EQ(LIndice, 3);
  EXPECT_EQ(p, (TBytes{1, 2}));
  EXPECT_EQ(a, TBytes{3});
  bool LErreur = true;
  TVueOctets r;
  const TBytes LVide = EcrireReponse(false, {});
  LireReponse(LVide, LErreur, r);  // exactly five bytes: an empty result
  EXPECT_FALSE(LErreur);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(EcrireReponse(true, TBytes{9}), (TBytes{1, 1, 0, 0, 0, 9}));
  i->SetConnecte(false);
}

TEST(Interlocuteur, RoutingMessageVersionThreeIsRefused) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant m;
  m.IdInterlocuteurDeclarant = TGUID::Nouveau();
  TypeInfoInterlocuteurConnectePortable e;
  e.Identifiant = e.IdCible = e.IdInterlocuteurOrig = TGUID::Nouveau();
  e.Fonctions = 2048;
  e.DocumentInterlocuteur = TBytes{'<', 'a', '/', '>'};
  TypeInfoEtapeItineraire s1, s2;
  s1.Nom = u"étape"_s;
  s1.EstInterlocuteur = true;
  s1.IDInterlocuteur = e.Identifiant;
  s2.Nom = u"canal"_s;
  e.InfoItineraire = {s1, s2};
  m.InfoConnectes = {e};
  TBytes b = EcrireInfoRoutage(m);
  // version, declarant, count; route: 4 GUIDs, functions, document, isolation, steps.
  EXPECT_EQ(b.size(), 4u + 16 + 4 + 64 + 4 + 8 + 16 + 4 + (4 + 6 + 1 + 16) + (4 + 5 + 1));
  TypeInfoInterlocuteursConnectesPortableEtDeclarant lu = LireInfoRoutage(b);
  ASSERT_EQ(lu.InfoConnectes.size(), 1u);
  EXPECT_EQ(lu.IdInterlocuteurDeclarant, m.IdInterlocuteurDeclarant);
  EXPECT_EQ(lu.InfoConnectes[0].Fonctions, 2048);
  EXPECT_EQ(lu.InfoConnectes[0].DocumentInterlocuteur, e.DocumentInterlocuteur);
  ASSERT_EQ(lu.InfoConnectes[0].InfoItineraire.size(), 2u);
  EXPECT_EQ(lu.InfoConnectes[0].InfoItineraire[0].Nom, u"étape");
  EXPECT_EQ(lu.InfoConnectes[0].InfoItineraire[0].IDInterlocuteur, e.Identifiant);
  EXPECT_FALSE(lu.InfoConnectes[0].InfoItineraire[1].EstInterlocuteur);

  TBytes v3 = b;
  v3[0] = 3;
  EXPECT_EQ(MessageDe([&] { LireInfoRoutage(v3); }),
            u"EExceptionMauvaisFormatInfoRoutage: Les informations de routage ont un format incorrect");
  TBytes LTropDeRoutes = b;
  LTropDeRoutes[20] = 0xFF;  // the count of routes exceeds the bytes of the message
  EXPECT_EQ(MessageDe([&] { LireInfoRoutage(LTropDeRoutes); }),
            u"EExceptionMauvaisFormatInfoRoutage: Les informations de routage ont un format incorrect");

  // Received on a channel, it closes the channel with that message.
  DeuxProcessus p;
  p.Canal->InjecterVersB(p.L->GetIdentifiant(), IdCibleInfoRoutage, 0, 0x101, v3);
  EXPECT_TRUE(p.Canal->CoteB()->EstFerme());
  EXPECT_EQ(p.Canal->CoteB()->RaisonFermeture(), u"Les informations de routage ont un format incorrect");
  EXPECT_FALSE(p.ImageDeS());
}

TEST(Interlocuteur, LocalInterlocutorsConnectAndCall) {
  TRef<IInterlocuteur> A = NouvelInterlocuteur(1), B = NouvelInterlocuteur(2);
  TRef<TAbonneJournal> ja = NouveauRef<TAbonneJournal>(), jb = NouveauRef<TAbonneJournal>();
  ja->Noms = {{A.Get(), "A"}, {B.Get(), "B"}};
  jb->Noms = ja->Noms;
  A->GetAbonnes()->Abonner(ja.Get());
  B->GetAbonnes()->Abonner(jb.Get());
  TServiceEssaiInterlocuteur* s = PublierServiceEssai(B.Get());
  ConnecterInterlocuteurs(A.Get(), B.Get());
  ASSERT_EQ(A->GetInterlocuteursConnectes().size(), 1u);
  EXPECT_EQ(A->GetInterlocuteursConnectes()[0].Get(), B.Get());
  EXPECT_EQ(B->GetInterlocuteursConnectes()[0].Get(), A.Get());
  // The subscribers of each hear once that the other connected to it.
  EXPECT_EQ(ja->Journal, (std::vector<std::string>{"connexion B"}));
  EXPECT_EQ(jb->Journal, (std::vector<std::string>{"connexion A"}));

  TInvocateurEssai inv(A.Get(), B->GetIdentifiant());
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  EXPECT_EQ(client->Additionner(40, 2), 42);
  EXPECT_EQ(client->Saluer(u"Ana"_s), u"Bonjour Ana");
  EXPECT_EQ(MessageDe([&] { client->Echouer(u"raté"_s); }), u"EExceptionRendueSerialisable: raté");
  // The caller is known while the request runs, and restored afterwards.
  TGUID LAppelant;
  s->PendantRien = [&] { LAppelant = B->GetIdAppelant(); };
  client->Rien();
  EXPECT_EQ(LAppelant, A->GetIdentifiant());
  EXPECT_TRUE(B->GetIdAppelant().EstNul());

  // An interruption comes back as the exchange's error answer, bit 0x40 cleared.
  TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
  int32_t id = A->GetGestionnaireReponses()->Enregistrer(r.Get());
  A->InterrompreAttenteReponse(A->GetIdentifiant(), B->GetIdentifiant(), id, 0, u"assez"_s);
  ASSERT_EQ(r->Fins, 1);
  EXPECT_EQ(MessageDe([&] { std::rethrow_exception(r->Erreur); }), u"EInterruptionAttenteReponse: assez");

  B->SetConnecte(false);
  EXPECT_TRUE(A->GetInterlocuteursConnectes().empty());
  EXPECT_EQ(ja->Journal, (std::vector<std::string>{"connexion B", "deconnexion B"}));
  A->SetConnecte(false);
  A->GetAbonnes()->Vider();
  B->GetAbonnes()->Vider();
}

TEST(Interlocuteur, RequestWithoutAnswerToAnUnknownDestinationIsSilent) {
  TRef<IInterlocuteur> A = NouvelInterlocuteur();
  EXPECT_EQ(
      MessageDe([&] { A->EnvoyerRequete(A->GetIdentifiant(), TGUID::Nouveau(), 0, 0, IEssaiEtendu::IID, 3, {}, {}); }),
      u"(rien)");
  // With an exchange id from an unknown source: raised to the caller, silent with bit 0x1000.
  TGUID x = TGUID::Nouveau();
  EXPECT_EQ(MessageDe([&] { A->EnvoyerRequete(x, A->GetIdentifiant(), 5, 0, IEssaiEtendu::IID, 3, {}, {}); }),
            u"ERoutageImpossible: " + Routage(SRoutageImpossibleDepuis, x));
  EXPECT_EQ(MessageDe([&] { A->EnvoyerRequete(x, A->GetIdentifiant(), 5, 0x1000, IEssaiEtendu::IID, 3, {}, {}); }),
            u"ERoutageImpossibleSilencieux: " + Routage(SRoutageImpossibleDepuis, x));
  // To an unknown destination: the error becomes the answer.
  TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
  int32_t id = A->GetGestionnaireReponses()->Enregistrer(r.Get());
  A->EnvoyerRequete(A->GetIdentifiant(), x, id, 0, IEssaiEtendu::IID, 3, {}, {});
  ASSERT_EQ(r->Fins, 1);
  EXPECT_EQ(MessageDe([&] { std::rethrow_exception(r->Erreur); }),
            u"ERoutageImpossible: " + Routage(SRoutageImpossibleVers, x));
  A->SetConnecte(false);
}

TEST(Interlocuteur, CallsThroughAChannelReachTheRemoteAndComeBack) {
  DeuxProcessus p;
  TRef<IInterlocuteur> I = p.ImageDeS();
  ASSERT_TRUE(I);
  EXPECT_EQ(I->GetFonctions(), 2048);
  EXPECT_EQ(I->GetIdInterlocuteurDeclarant(), p.S->GetIdentifiant());
  EXPECT_FALSE(I->ProxiesCharges());
  // The server knows the console through its own image of it, and the console's image of it as one of its image
  // identifiers.
  EXPECT_TRUE(ImageDe(p.S.Get(), p.L->GetIdentifiant()));
  auto ids = p.S->GetIdentifiantsImage();
  EXPECT_NE(std::find(ids.begin(), ids.end(), I->GetIdentifiant()), ids.end());

  TInvocateurEssai inv(I.Get(), p.S->GetIdentifiant(), p.Canal.get());
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  EXPECT_EQ(client->Additionner(2, 3), 5);
  std::vector<int32_t> v{1, 2, 3};
  EXPECT_EQ(client->Somme(v), 6);
  EXPECT_EQ(MessageDe([&] { client->Echouer(u"loin"_s); }), u"EExceptionRendueSerialisable: loin");
  EXPECT_EQ(p.Service->Appels, 0);
  client->Rien();
  EXPECT_EQ(p.Service->Appels, 1);

  // The itinerary to S ends with the console's side of the channel.
  TypeInfoItineraire it = I->GetItineraire(p.S->GetIdentifiant());
  ASSERT_GE(it.size(), 3u);
  EXPECT_TRUE(it.front().EstInterlocuteur);
  EXPECT_EQ(it.front().IDInterlocuteur, p.S->GetIdentifiant());
}

// An interlocutor that serves many channels (a relay) keeps one table: the
// images its declarations make look their routes up there instead of copying
// it, and still reach their remotes, list what they are connected to, and go
// when their channel closes. The peers still learn of each other through it.
TEST(Interlocuteur, ImagesOfARelayLookTheirRoutesUpInItsTable) {
  TRef<IInterlocuteur> R = NouvelInterlocuteur(1);
  TRef<TAbonneJournal> j = NouveauRef<TAbonneJournal>();
  R->GetAbonnes()->Abonner(j.Get());
  struct TPair {
    TRef<IInterlocuteur> P;
    TServiceEssaiInterlocuteur* Service;
    std::unique_ptr<TCanalEnMemoire> Canal;
    TRef<IInterlocuteur> Image;
  };
  std::vector<TPair> LPairs(4);
  for (auto& p : LPairs) {
    p.P = NouvelInterlocuteur(2048);
    p.Service = PublierServiceEssai(p.P.Get());
    p.Canal = std::make_unique<TCanalEnMemoire>(R.Get(), p.P.Get());
    p.Canal->Ouvrir();
    p.Image = ImageDe(R.Get(), p.P->GetIdentifiant());
    ASSERT_TRUE(p.Image);
  }
  EXPECT_EQ(j->Journal, std::vector<std::string>(4, "connexion image"));
  for (auto& p : LPairs) {
    SCOPED_TRACE(&p - LPairs.data());
    EXPECT_EQ(static_cast<TInterlocuteur*>(p.Image.Get())->Mere(), R.Get());
    // What it is connected to: the relay and, through it, the other images.
    TypeInterlocuteurs LConnectes = p.Image->GetInterlocuteursConnectes();
    EXPECT_EQ(LConnectes.size(), LPairs.size());
    EXPECT_NE(std::find(LConnectes.begin(), LConnectes.end(), R), LConnectes.end());
    for (auto& q : LPairs) {
      if (&q != &p) {
        EXPECT_NE(std::find(LConnectes.begin(), LConnectes.end(), q.Image), LConnectes.end());
      }
    }
    TypeIdInterlocuteurs LIds = p.Image->GetIdentifiantsImage();
    EXPECT_NE(std::find(LIds.begin(), LIds.end(), p.P->GetIdentifiant()), LIds.end());
    // Its itinerary to the remote: the relay's, then the relay itself as the nearest step.
    TypeInfoItineraire it = p.Image->GetItineraire(p.P->GetIdentifiant());
    ASSERT_GE(it.size(), 2u);
    EXPECT_EQ(it.back().IDInterlocuteur, R->GetIdentifiant());
    EXPECT_EQ(it.front().IDInterlocuteur, p.P->GetIdentifiant());
    // Calls through the image reach its remote.
    TInvocateurEssai inv(p.Image.Get(), p.P->GetIdentifiant());
    TRef<IEssaiEtendu> client = NouveauRef<TProxy_IEssaiEtendu>(true, inv);
    EXPECT_EQ(client->Additionner(2, 3), 5);
    // Each peer learnt of the others through the relay.
    for (auto& q : LPairs) {
      if (&q != &p) {
        EXPECT_TRUE(ImageDe(p.P.Get(), q.P->GetIdentifiant()));
      }
    }
  }
  // A peer calls another through the relay.
  TRef<IInterlocuteur> LImageDe1Chez0 = ImageDe(LPairs[0].P.Get(), LPairs[1].P->GetIdentifiant());
  TInvocateurEssai inv(LImageDe1Chez0.Get(), LPairs[1].P->GetIdentifiant());
  TRef<IEssaiEtendu> client = NouveauRef<TProxy_IEssaiEtendu>(true, inv);
  EXPECT_EQ(client->Additionner(20, 22), 42);

  // One channel closes: its image goes, once; the others keep theirs and forget it.
  j->Journal.clear();
  LPairs[2].Canal->Fermer();
  EXPECT_FALSE(LPairs[2].Image->EstConnecte());
  EXPECT_EQ(static_cast<TInterlocuteur*>(LPairs[2].Image.Get())->Mere(), nullptr);
  EXPECT_EQ(j->Journal, (std::vector<std::string>{"deconnexion image"}));
  EXPECT_FALSE(ImageDe(R.Get(), LPairs[2].P->GetIdentifiant()));
  for (size_t k : {0u, 1u, 3u}) {
    EXPECT_TRUE(LPairs[k].Image->EstConnecte());
    EXPECT_EQ(LPairs[k].Image->GetInterlocuteursConnectes().size(), LPairs.size() - 1);
    EXPECT_FALSE(ImageDe(LPairs[k].P.Get(), LPairs[2].P->GetIdentifiant()));
  }
  // The relay disconnects: every image goes with it.
  R->SetConnecte(false);
  for (auto& p : LPairs) {
    EXPECT_FALSE(p.Image->EstConnecte());
    EXPECT_EQ(static_cast<TInterlocuteur*>(p.Image.Get())->Mere(), nullptr);
  }
  EXPECT_EQ(j->Journal.size(), 4u);
  R->GetAbonnes()->Vider();
  for (auto& p : LPairs) {
    p.Canal.reset();
    p.P->SetConnecte(false);
  }
}

// A relay's routing messages in batches. A turn delivers what waits on every
// channel inside one batch, as a run of the communication service does: each
// channel hears, per turn, one declaration for the peers that came and one
// removal for those that went; the peers learn the same as without batches, in
// fewer messages, and no other message overtakes what waits.
TEST(Interlocuteur, RoutingMessagesOfABatchGoAsOnePerChannel) {
  struct TPair {
    TRef<IInterlocuteur> P;
    std::unique_ptr<TCanalEnMemoire> Canal;
    std::vector<int32_t> Mots;  // of the messages the relay sent it, this turn
    std::vector<TypeInfoInterlocuteursConnectesPortableEtDeclarant> Routage;
  };
  // Peers 0 and 1, then 2 to 5 in one turn, then 2 to 5 close in one turn; the messages
  // the relay sent in all.
  auto Scenario = [](bool ALots) {
    TRef<IInterlocuteur> R = NouvelInterlocuteur(1);
    std::vector<TPair> LPairs(6);
    size_t LMessages = 0;
    auto Ouvrir = [&](TPair& p) {
      p.P = NouvelInterlocuteur(2048);
      PublierServiceEssai(p.P.Get());
      p.Canal = std::make_unique<TCanalEnMemoire>(R.Get(), p.P.Get(), false);
      p.Canal->AvecLotsRoutage = ALots;
      p.Canal->Espion = [&p, &LMessages](const TIntermediaireEnMemoire& e, int32_t a, const TBytes& d) {
        if (&e != p.Canal->CoteA()) return;
        ++LMessages;
        p.Mots.push_back(a);
        if (a & (AutorisationDeclaration | AutorisationRetrait)) p.Routage.push_back(LireInfoRoutage(d));
      };
      p.Canal->Ouvrir();
    };
    // One turn: what waits on every channel, then what that brought, in one batch.
    auto Tour = [&] {
      for (auto& p : LPairs) {
        p.Mots.clear();
        p.Routage.clear();
      }
      const TLotRoutage LLot;
      for (bool LEncore = true; LEncore;) {
        LEncore = false;
        for (auto& p : LPairs)
          if (p.Canal && p.Canal->Pomper() != 0) LEncore = true;
      }
    };
    auto Calme = [&] {
      for (auto& p : LPairs)
        if (p.Canal && p.Canal->EnAttente() != 0) return false;
      return true;
    };
    Ouvrir(LPairs[0]);
    Tour();
    Ouvrir(LPairs[1]);
    Tour();
    for (size_t k = 2; k < LPairs.size(); ++k) Ouvrir(LPairs[k]);  // each new channel hears of the table at once
    Tour();
    if (ALots) {
      // In that turn, one declaration each for the four, with each peer and its image at least.
      for (size_t k = 0; k < LPairs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(LPairs[k].Mots, std::vector<int32_t>{0x101});
        if (LPairs[k].Routage.size() != 1) continue;
        EXPECT_EQ(LPairs[k].Routage[0].IdInterlocuteurDeclarant, R->GetIdentifiant());
        if (k < 2) {
          EXPECT_GE(LPairs[k].Routage[0].InfoConnectes.size(), 8u);
        }
      }
    }
    // The peers' answers (the identifiers of their new images), over the next turns.
    while (!Calme()) Tour();
    // Every peer knows every other.
    for (auto& p : LPairs) {
      for (auto& q : LPairs) {
        if (&p != &q) {
          EXPECT_TRUE(ImageDe(p.P.Get(), q.P->GetIdentifiant()));
        }
      }
    }
    // Four close in one turn: the two left hear of it once; those that closed hear nothing more.
    for (auto& p : LPairs) {
      p.Mots.clear();
      p.Routage.clear();
    }
    {
      const TLotRoutage LLot;
      for (size_t k = 2; k < LPairs.size(); ++k) LPairs[k].Canal->Fermer();
    }
    for (size_t k = 0; k < LPairs.size(); ++k) {
      SCOPED_TRACE(k);
      if (ALots) {
        EXPECT_EQ(LPairs[k].Mots, k < 2 ? std::vector<int32_t>{0x102} : std::vector<int32_t>{});
      }
    }
    while (!Calme()) Tour();
    for (size_t k = 0; k < 2; ++k)
      for (size_t x = 2; x < LPairs.size(); ++x)
        EXPECT_FALSE(ImageDe(LPairs[k].P.Get(), LPairs[x].P->GetIdentifiant()));
    for (auto& p : LPairs) {
      if (p.Canal) p.Canal->Fermer();
      p.Canal.reset();
      p.P->SetConnecte(false);
    }
    R->SetConnecte(false);
    return LMessages;
  };
  const size_t LSansLots = Scenario(false);
  const size_t LAvecLots = Scenario(true);
  EXPECT_LT(LAvecLots * 2, LSansLots) << LAvecLots << " / " << LSansLots;
}

// What waits for the end of a batch goes before any other message on its
// channel, and the first declaration to a channel never waits.
TEST(Interlocuteur, AMessageInABatchGoesAfterTheRoutingThatWaits) {
  TRef<IInterlocuteur> R = NouvelInterlocuteur(1);
  std::vector<std::pair<const TIntermediaireEnMemoire*, int32_t>> LMots;
  std::vector<std::unique_ptr<TCanalEnMemoire>> LCanaux;
  std::vector<TRef<IInterlocuteur>> LPairs;
  auto Ouvrir = [&] {
    LPairs.push_back(NouvelInterlocuteur(2048));
    PublierServiceEssai(LPairs.back().Get());
    LCanaux.push_back(std::make_unique<TCanalEnMemoire>(R.Get(), LPairs.back().Get()));
    LCanaux.back()->AvecLotsRoutage = true;
    LCanaux.back()->Espion = [&](const TIntermediaireEnMemoire& e, int32_t a, const TBytes&) {
      LMots.emplace_back(&e, a);
    };
    LCanaux.back()->Ouvrir();
  };
  Ouvrir();
  Ouvrir();
  LMots.clear();
  {
    const TLotRoutage LLot;
    Ouvrir();  // its table goes at once; its peer's routes wait for channels 0 and 1
    const auto* LCanal2 = LCanaux[2]->CoteA();
    EXPECT_NE(std::find(LMots.begin(), LMots.end(), std::make_pair(LCanal2, 0x101)), LMots.end());
    for (size_t k : {0u, 1u}) {
      const auto* c = LCanaux[k]->CoteA();
      EXPECT_EQ(std::count_if(LMots.begin(), LMots.end(), [c](const auto& m) { return m.first == c; }), 0);
    }
    // Peer 0 calls peer 1 through the relay: the declaration waiting for each channel goes first.
    TInvocateurEssai inv(ImageDe(LPairs[0].Get(), LPairs[1]->GetIdentifiant()).Get(), LPairs[1]->GetIdentifiant());
    TRef<IEssaiEtendu> client = NouveauRef<TProxy_IEssaiEtendu>(true, inv);
    EXPECT_EQ(client->Additionner(1, 2), 3);
    for (size_t k : {0u, 1u}) {
      SCOPED_TRACE(k);
      std::vector<int32_t> m;
      for (const auto& [c, a] : LMots)
        if (c == LCanaux[k]->CoteA()) m.push_back(a);
      ASSERT_GE(m.size(), 2u);
      EXPECT_EQ(m[0], 0x101);
      EXPECT_NE(m[1] & (k == 0 ? AutorisationReponse : AutorisationRequete), 0);
    }
  }
  for (auto& c : LCanaux) c->Fermer();
  for (auto& p : LPairs) p->SetConnecte(false);
  R->SetConnecte(false);
}

TEST(Interlocuteur, ClosingTheChannelEndsEveryCallInFlightOnce) {
  DeuxProcessus p(false);
  p.Canal->Pomper();
  TRef<IInterlocuteur> I = p.ImageDeS();
  ASSERT_TRUE(I);
  TRef<TAbonneJournal> j = NouveauRef<TAbonneJournal>();
  p.L->GetAbonnes()->Abonner(j.Get());
  std::vector<TRef<TAbonneReponseEssai>> LAppels;
  for (int k = 0; k < 200; ++k) {
    TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
    int32_t id = I->GetGestionnaireReponses()->Enregistrer(r.Get());
    I->EnvoyerRequete(I->GetIdentifiant(), p.S->GetIdentifiant(), id, 0, IEssaiEtendu::IID, 3, {}, {});
    LAppels.push_back(r);
  }
  EXPECT_EQ(p.Canal->EnAttente(), 200);
  p.Canal->Fermer();
  for (const auto& r : LAppels) {
    ASSERT_EQ(r->Fins, 1);
    EXPECT_EQ(MessageDe([&] { std::rethrow_exception(r->Erreur); }),
              u"Exception: Le canal de communication a été fermé.");
  }
  p.Canal->Pomper();  // what was queued finds a closed channel: nothing more happens
  for (const auto& r : LAppels) EXPECT_EQ(r->Fins, 1);
  // The image lost its route to the remote and disconnected; L's subscribers heard it.
  EXPECT_FALSE(I->EstConnecte());
  EXPECT_EQ(j->Journal, (std::vector<std::string>{"deconnexion image"}));
  EXPECT_TRUE(p.L->GetInterlocuteursConnectes().empty());
  EXPECT_EQ(p.Service->Appels, 0);
  p.L->GetAbonnes()->Vider();
}

TEST(Interlocuteur, ManyCallsInFlightAreAnsweredInOrder) {
  DeuxProcessus p(false);
  p.Canal->Pomper();
  TRef<IInterlocuteur> I = p.ImageDeS();
  std::vector<TRef<TAbonneReponseEssai>> LAppels;
  for (int k = 0; k < 100; ++k) {
    TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
    int32_t id = I->GetGestionnaireReponses()->Enregistrer(r.Get());
    I->EnvoyerRequete(I->GetIdentifiant(), p.S->GetIdentifiant(), id, 0, IEssaiEtendu::IID, 3, {}, {});
    LAppels.push_back(r);
  }
  p.Canal->Pomper();
  for (const auto& r : LAppels) {
    EXPECT_EQ(r->Fins, 1);
    EXPECT_FALSE(r->Erreur);
  }
  EXPECT_EQ(p.Service->Appels, 100);
  EXPECT_TRUE(I->GetGestionnaireReponses()->EstVide());
}

TEST(Interlocuteur, ExchangeIdsWrapThroughACall) {
  DeuxProcessus p;
  TRef<IInterlocuteur> I = p.ImageDeS();
  static_cast<TGestionnaireReponsesServicesInvocables*>(I->GetGestionnaireReponses().Get())->SetDernierId(2147483646);
  TInvocateurEssai inv(I.Get(), p.S->GetIdentifiant(), p.Canal.get());
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  EXPECT_EQ(client->Additionner(1, 1), 2);
  EXPECT_EQ(inv.DernierId, 2147483647);
  EXPECT_EQ(client->Additionner(2, 2), 4);
  EXPECT_EQ(inv.DernierId, 1);
}

TEST(Interlocuteur, BadRequestClosesTheChannel) {
  DeuxProcessus p;
  p.Canal->InjecterVersB(p.L->GetIdentifiant(), p.S->GetIdentifiant(), 1, AutorisationRequete, TBytes(27, 0));
  EXPECT_TRUE(p.Canal->CoteB()->EstFerme());
  EXPECT_EQ(p.Canal->CoteB()->RaisonFermeture(), u"La requête a un format incorrect.");
  // Both sides lost the routes of the channel.
  EXPECT_FALSE(p.ImageDeS());
  EXPECT_FALSE(ImageDe(p.S.Get(), p.L->GetIdentifiant()));
}

TEST(Interlocuteur, RequestFromASourceNotRoutedThroughTheChannelIsAnsweredWithARoutingError) {
  DeuxProcessus p;
  std::vector<std::pair<int32_t, TBytes>> LEnvois;
  p.Canal->Espion = [&](const TIntermediaireEnMemoire& e, int32_t a, const TBytes& d) {
    if (&e == p.Canal->CoteB()) LEnvois.push_back({a, d});
  };
  TRef<IInterlocuteur> LLocal = NouvelInterlocuteur();  // known on S's side only, not through the channel
  ConnecterInterlocuteurs(p.S.Get(), LLocal.Get());
  p.Canal->Pomper();
  LEnvois.clear();
  const TGUID LInconnu = TGUID::Nouveau();
  struct Cas {
    const char* Nom;
    TGUID Source;
  };
  const Cas LCas[] = {{"source inconnue", LInconnu},
                      {"source locale de l'autre côté", LLocal->GetIdentifiant()},
                      {"source du serveur lui-même", p.S->GetIdentifiant()}};
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    LEnvois.clear();
    int avant = p.Service->Appels;
    p.Canal->InjecterVersB(c.Source, p.S->GetIdentifiant(), 7, AutorisationRequete,
                           EcrireRequete(IEssaiEtendu::IID, 3, {}, {}));
    EXPECT_EQ(p.Service->Appels, avant);
    ASSERT_EQ(LEnvois.size(), 1u);
    EXPECT_EQ(LEnvois[0].first, AutorisationReponse);
    bool LErreur = false;
    TVueOctets LOctets;
    LireReponse(LEnvois[0].second, LErreur, LOctets);
    EXPECT_TRUE(LErreur);
    EXPECT_EQ(MessageDe([&] { std::rethrow_exception(p.S->DeserialiserException(LOctets)); }),
              u"ERoutageImpossibleSilencieux: " + Routage(SRoutageImpossibleDepuis, c.Source));
    EXPECT_FALSE(p.Canal->CoteB()->EstFerme());
  }
  // Without an answer expected: nothing runs, nothing is sent.
  LEnvois.clear();
  p.Canal->InjecterVersB(LInconnu, p.S->GetIdentifiant(), 0, AutorisationRequete,
                         EcrireRequete(IEssaiEtendu::IID, 3, {}, {}));
  EXPECT_TRUE(LEnvois.empty());
  EXPECT_EQ(p.Service->Appels, 0);
  // A request without answer for a service unknown here: dropped, the channel stays.
  p.Canal->InjecterVersB(p.L->GetIdentifiant(), p.S->GetIdentifiant(), 0, AutorisationRequete,
                         EcrireRequete(TGUID::Nouveau(), 3, {}, {}));
  EXPECT_FALSE(p.Canal->CoteB()->EstFerme());
  // A known source to an unknown destination: the silent routing error comes back.
  LEnvois.clear();
  TGUID LNulle = TGUID::Nouveau();
  TRef<IInterlocuteur> I = p.ImageDeS();
  TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
  int32_t id = I->GetGestionnaireReponses()->Enregistrer(r.Get());
  p.Canal->InjecterVersB(I->GetIdentifiant(), LNulle, id, AutorisationRequete,
                         EcrireRequete(IEssaiEtendu::IID, 3, {}, {}));
  ASSERT_EQ(r->Fins, 1);
  EXPECT_EQ(MessageDe([&] { std::rethrow_exception(r->Erreur); }),
            u"ERoutageImpossibleSilencieux: " + Routage(SRoutageImpossibleVers, LNulle));
  // An answer claiming to come from an interlocutor routed another way is dropped.
  TRef<TAbonneReponseEssai> rs = NouveauRef<TAbonneReponseEssai>();
  int32_t ids = p.S->GetGestionnaireReponses()->Enregistrer(rs.Get());
  p.Canal->InjecterVersB(LLocal->GetIdentifiant(), p.S->GetIdentifiant(), ids, AutorisationReponse,
                         EcrireReponse(false, {}));
  EXPECT_EQ(rs->Fins, 0);
  p.Canal->InjecterVersB(p.L->GetIdentifiant(), p.S->GetIdentifiant(), ids, AutorisationReponse,
                         EcrireReponse(false, {}));
  EXPECT_EQ(rs->Fins, 1);
  // A removal claiming to come from an interlocutor routed elsewhere is refused and closes the channel.
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LRetrait;
  LRetrait.IdInterlocuteurDeclarant = LLocal->GetIdentifiant();
  TypeInfoInterlocuteurConnectePortable e;
  e.Identifiant = LLocal->GetIdentifiant();
  LRetrait.InfoConnectes = {e};
  p.Canal->InjecterVersB(LLocal->GetIdentifiant(), IdCibleInfoRoutage, 0, 0x102, EcrireInfoRoutage(LRetrait));
  EXPECT_TRUE(p.Canal->CoteB()->EstFerme());
  // The channel's routes went with it; LLocal, routed another way, stays.
  ASSERT_EQ(p.S->GetInterlocuteursConnectes().size(), 1u);
  EXPECT_EQ(p.S->GetInterlocuteursConnectes()[0].Get(), LLocal.Get());
  LLocal->SetConnecte(false);
}

TEST(Interlocuteur, InterruptionThroughTheChannelComesBackBehindQueuedMessages) {
  DeuxProcessus p(false);
  p.Canal->Pomper();
  TRef<IInterlocuteur> I = p.ImageDeS();
  TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
  int32_t id = I->GetGestionnaireReponses()->Enregistrer(r.Get());
  I->EnvoyerRequete(I->GetIdentifiant(), p.S->GetIdentifiant(), id, 0, IEssaiEtendu::IID, 3, {}, {});
  I->InterrompreAttenteReponse(I->GetIdentifiant(), p.S->GetIdentifiant(), id, 0,
                               u"L'attente a été interrompue avant d'obtenir une réponse."_s);
  EXPECT_EQ(r->Fins, 0);
  p.Canal->Pomper();
  // The reflected interruption came after the request, which the server ran.
  EXPECT_EQ(p.Service->Appels, 1);
  ASSERT_EQ(r->Fins, 1);
  EXPECT_EQ(MessageDe([&] { std::rethrow_exception(r->Erreur); }),
            u"EInterruptionAttenteReponse: L'attente a été interrompue avant d'obtenir une réponse.");
}

TEST(Interlocuteur, BlockedSourcesAreRefusedUntilTheBlockGoes) {
  DeuxProcessus p;
  TRef<IInterlocuteur> I = p.ImageDeS();
  TInvocateurEssai inv(I.Get(), p.S->GetIdentifiant(), p.Canal.get());
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  p.S->BloquerSource(I->GetIdentifiant(), 0, u"Trop de tentatives."_s);
  EXPECT_EQ(MessageDe([&] { client->Rien(); }), u"EExceptionRendueSerialisable: Trop de tentatives.");
  EXPECT_EQ(p.Service->Appels, 0);
  // An expired block is deleted by the next check and the request proceeds.
  auto* s = static_cast<TInterlocuteur*>(p.S.Get());
  TRef<IInterlocuteur> LAutre = NouvelInterlocuteur();
  s->BloquerSource(LAutre->GetIdentifiant(), -1, u"expiré"_s);
  EXPECT_EQ(s->Blocages().size(), 2u);
  ConnecterInterlocuteurs(p.S.Get(), LAutre.Get());
  TInvocateurEssai invLocal(LAutre.Get(), p.S->GetIdentifiant());
  TRef<IEssaiEtendu> clientLocal(NouveauRef<TProxy_IEssaiEtendu>(true, invLocal));
  clientLocal->Rien();
  EXPECT_EQ(p.Service->Appels, 1);
  EXPECT_EQ(s->Blocages().size(), 1u);
  // A block without end goes when its source loses its route.
  p.Canal->Fermer();
  EXPECT_TRUE(s->Blocages().empty());
  LAutre->SetConnecte(false);
}

namespace {
// A connector whose invoker factory is enough for loading proxies.
class TConnecteurEssai
    : public TImplemente<TObjetInterfacable, IConnecteurInterlocuteur, IFabriqueInvocateursInterlocuteurs> {
 public:
  TConnecteurEssai() : TImplemente(true) {}
  bool GetActif() override { return Actif; }
  void SetActif(bool AActif) override { Actif = AActif; }
  TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override {
    return TRef<IFabriqueInvocateursInterlocuteurs>(static_cast<IFabriqueInvocateursInterlocuteurs*>(this));
  }
  TRef<IInvocateurService> CreerInvocateur(IInterlocuteur*, const TGUID& ADestination, int32_t, int32_t) override {
    Destinations.push_back(ADestination);
    return nullptr;
  }
  bool Actif = true;
  std::vector<TGUID> Destinations;
};

// The remote's notification services, as the proxy service would load them.
TServiceEssaiInterlocuteur* GAbonneNotifications = nullptr;
TRef<IGestionDonneesAnnexes> ChargerProxiesEssai(IInterlocuteur* AInterlocuteur, IInvocateurService*) {
  TRef<IInterface> r(static_cast<IEssaiEtendu*>(GAbonneNotifications));
  AInterlocuteur->GetGestionnaireInvocateursMultiples()->AjouterProxy(
      std::make_shared<TProxyServeur>(Dispatcheur_IEssaiEtendu(), r));
  return nullptr;
}
}  // namespace

TEST(Interlocuteur, NotificationsBeforeTheProxiesAreKeptAndReplayedOnce) {
  TRef<TConnecteurEssai> c = NouveauRef<TConnecteurEssai>();
  TypeCreationInterlocuteur cl;
  cl.Connecteur = TRef<IInterface>(static_cast<IConnecteurInterlocuteur*>(c.Get()));
  DeuxProcessus p(true, CreerInterlocuteur(cl));
  TRef<IInterlocuteur> I = p.ImageDeS();
  auto* image = static_cast<TInterlocuteur*>(I.Get());
  EXPECT_EQ(I->GetConnecteur(), nullptr);  // an image keeps its creator's connector, but does not show it
  auto Notifier = [&](int32_t A) {
    TBytes params(reinterpret_cast<const uint8_t*>(&A), 4);
    params += params;
    for (const auto& id : p.S->GetIdentifiantsImage())
      p.S->EnvoyerRequete(p.S->GetIdentifiant(), id, 0, AutorisationNotificationCS | 0x81000, IEssaiEtendu::IID, 4,
                          params, {});
  };
  Notifier(10);
  Notifier(20);
  ASSERT_EQ(image->NotificationsEnAttente().size(), 2u);

  // Without a way to load them, loading fails and leaves the image unloaded.
  EXPECT_THROW(I->ChargerProxies(nullptr), Exception);
  EXPECT_FALSE(I->ProxiesCharges());
  EXPECT_EQ(image->NotificationsEnAttente().size(), 2u);

  TRef<TServiceEssaiInterlocuteur> garde = NouveauRef<TServiceEssaiInterlocuteur>();
  GAbonneNotifications = garde.Get();
  const TCrochetTemporaire LChargeur(DefinirChargeurProxiesClient, ChargerProxiesEssai, nullptr);
  I->ChargerProxies(nullptr);
  EXPECT_TRUE(I->ProxiesCharges());
  EXPECT_EQ(c->Destinations.back(), p.S->GetIdentifiant());
  EXPECT_EQ(GAbonneNotifications->Sommes, (std::vector<int32_t>{20, 40}));
  EXPECT_TRUE(image->NotificationsEnAttente().empty());
  I->ChargerProxies(nullptr);  // already loaded: nothing
  Notifier(1);                 // now delivered at once
  EXPECT_EQ(GAbonneNotifications->Sommes, (std::vector<int32_t>{20, 40, 2}));
  I->LibererProxies(nullptr);
  EXPECT_FALSE(I->ProxiesCharges());
  Notifier(2);
  EXPECT_EQ(image->NotificationsEnAttente().size(), 1u);
  I->ViderNotificationsEnAttente();
  EXPECT_TRUE(image->NotificationsEnAttente().empty());
  GAbonneNotifications = nullptr;
}

TEST(Interlocuteur, NotificationFilterAndSubscribersDecide) {
  TRef<IInterlocuteur> A = NouvelInterlocuteur();
  TRef<TAbonneJournal> j = NouveauRef<TAbonneJournal>();
  A->GetAbonnes()->Abonner(j.Get());
  TGUID x = TGUID::Nouveau(), y = TGUID::Nouveau();
  EXPECT_TRUE(A->AutoriserEnvoiNotification(x, AutorisationNotificationFiltree));  // null filter: subscribers alone
  A->SetIdFiltreNotifications(x);
  EXPECT_TRUE(A->AutoriserEnvoiNotification(x, AutorisationNotificationFiltree));
  EXPECT_FALSE(A->AutoriserEnvoiNotification(y, AutorisationNotificationFiltree));
  EXPECT_TRUE(A->AutoriserEnvoiNotification(y, 0));
  j->Refuser = y;
  EXPECT_FALSE(A->AutoriserEnvoiNotification(y, 0));
  A->GetAbonnes()->Vider();
  A->SetConnecte(false);
}

TEST(Interlocuteur, SecondConnectionOfAKnownInterlocutorIsRefusedUntilTheOldChannelCloses) {
  DeuxProcessus p;
  // A second channel between the same two interlocutors while the first is open.
  TCanalEnMemoire c2(p.L.Get(), p.S.Get());
  c2.Ouvrir();
  // Each side refused the other's declaration; the old routes stay.
  EXPECT_TRUE(p.ImageDeS());
  EXPECT_EQ(p.L->GetInterlocuteursConnectes().size(), 1u);
  TRef<IInterlocuteur> I = p.ImageDeS();
  TInvocateurEssai inv(I.Get(), p.S->GetIdentifiant(), p.Canal.get());
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  EXPECT_EQ(client->Additionner(1, 2), 3);
  // Once the first channel is gone, a new one succeeds.
  p.Canal->Fermer();
  c2.Fermer();
  TCanalEnMemoire c3(p.L.Get(), p.S.Get());
  c3.Ouvrir();
  TRef<IInterlocuteur> I3 = p.ImageDeS();
  ASSERT_TRUE(I3);
  TInvocateurEssai inv3(I3.Get(), p.S->GetIdentifiant(), &c3);
  TRef<IEssaiEtendu> client3(NouveauRef<TProxy_IEssaiEtendu>(true, inv3));
  EXPECT_EQ(client3->Additionner(2, 2), 4);
  c3.Fermer();
}

TEST(Interlocuteur, ProbeOfAnUnknownIdentifierAnswersWithItsRemoval) {
  DeuxProcessus p;
  std::vector<TypeInfoInterlocuteursConnectesPortableEtDeclarant> LRetraits;
  p.Canal->Espion = [&](const TIntermediaireEnMemoire& e, int32_t a, const TBytes& d) {
    if (&e == p.Canal->CoteB() && (a & AutorisationRetrait)) LRetraits.push_back(LireInfoRoutage(d));
  };
  TGUID x = TGUID::Nouveau();
  p.Canal->InjecterVersB(p.L->GetIdentifiant(), x, 0, 0x4100, {});
  ASSERT_EQ(LRetraits.size(), 1u);
  ASSERT_EQ(LRetraits[0].InfoConnectes.size(), 1u);
  EXPECT_EQ(LRetraits[0].InfoConnectes[0].Identifiant, x);
  EXPECT_EQ(LRetraits[0].InfoConnectes[0].IdCible, x);
  EXPECT_EQ(LRetraits[0].IdInterlocuteurDeclarant, p.S->GetIdentifiant());
  EXPECT_FALSE(p.Canal->CoteB()->EstFerme());
}

TEST(Interlocuteur, OwnDeclarationComingBackIsSentBackAsARemoval) {
  TRef<IInterlocuteur> A = NouvelInterlocuteur();
  TCanalEnMemoire c(A.Get(), NouvelInterlocuteur().Get());
  std::vector<TypeInfoInterlocuteursConnectesPortableEtDeclarant> LRetraits;
  c.Espion = [&](const TIntermediaireEnMemoire& e, int32_t a, const TBytes& d) {
    if (&e == c.CoteB() && (a & AutorisationRetrait)) LRetraits.push_back(LireInfoRoutage(d));
  };
  // B's side receives a declaration whose entries all claim B's own declaration.
  TRef<IInterlocuteur> B = NouvelInterlocuteur();
  TCanalEnMemoire cb(NouvelInterlocuteur().Get(), B.Get());
  cb.Espion = c.Espion = [&](const TIntermediaireEnMemoire& e, int32_t a, const TBytes& d) {
    if (&e == cb.CoteB() && (a & AutorisationRetrait)) LRetraits.push_back(LireInfoRoutage(d));
  };
  TypeInfoInterlocuteursConnectesPortableEtDeclarant m;
  m.IdInterlocuteurDeclarant = TGUID::Nouveau();
  TypeInfoInterlocuteurConnectePortable e;
  e.Identifiant = e.IdCible = e.IdInterlocuteurOrig = TGUID::Nouveau();
  e.IdInterlocuteurDeclarant = B->GetIdentifiant();
  m.InfoConnectes = {e};
  cb.InjecterVersB(m.IdInterlocuteurDeclarant, IdCibleInfoRoutage, 0, 0x101, EcrireInfoRoutage(m));
  ASSERT_EQ(LRetraits.size(), 1u);
  EXPECT_EQ(LRetraits[0].InfoConnectes[0].Identifiant, e.IdInterlocuteurOrig);
  EXPECT_TRUE(B->GetInterlocuteursConnectes().empty());
  cb.Fermer();
  c.Fermer();
  A->SetConnecte(false);
  B->SetConnecte(false);
}

namespace {
// A token (a GUID) on every request but control ones; none refused on both sides.
thread_local TGUID GJetonEssai;
class TTransactionJetonEssai : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  explicit TTransactionJetonEssai(const TGUID& AJeton) : TImplemente(true), FJeton(AJeton) {}
  void Debuter(IJournalInvocationsServices*) override { FAvant = std::exchange(GJetonEssai, FJeton); }
  void Terminer(bool) override { GJetonEssai = FAvant; }

 private:
  TGUID FJeton, FAvant;
};
class TGestionJetonEssai : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TGestionJetonEssai() : TImplemente(true) {}
  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override {
    if (AAutorisations & AutorisationControle) return;
    if (Jeton.EstNul()) throw Exception(u"L'accès est interdit aux utilisateurs non authentifiés."_s);
    AFormateur->EcrireGUID(Jeton);
  }
  void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur,
                   int32_t AAutorisations) override {
    ATransaction = nullptr;
    if (AAutorisations & AutorisationControle) return;
    ATransaction = TRef<ITransactionBackendServices>(NouveauRef<TTransactionJetonEssai>(AFormateur->LireGUID()));
  }
  TGUID Jeton;
};
}  // namespace

TEST(Interlocuteur, AnnexDataTravelWithTheRequestAndApplyAroundTheCall) {
  DeuxProcessus p;
  TRef<IInterlocuteur> I = p.ImageDeS();
  EXPECT_TRUE(I->GetDonneesAnnexes(0).empty());  // no manager: nothing joined
  TRef<TGestionJetonEssai> LClient = NouveauRef<TGestionJetonEssai>();
  LClient->Jeton = TGUID::Nouveau();
  I->SetGestionDonneesAnnexes(LClient.Get());
  EXPECT_EQ(I->GetDonneesAnnexes(0).size(), 16u);
  EXPECT_TRUE(I->GetDonneesAnnexes(AutorisationControle).empty());
  p.S->SetGestionDonneesAnnexes(TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionJetonEssai>()).Get());
  TGUID LVu;
  p.Service->PendantRien = [&] { LVu = GJetonEssai; };
  TInvocateurEssai inv(I.Get(), p.S->GetIdentifiant(), p.Canal.get());
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  client->Rien();
  EXPECT_EQ(LVu, LClient->Jeton);
  // Without a token the call is refused before it leaves.
  LClient->Jeton = TGUID();
  EXPECT_EQ(MessageDe([&] { client->Rien(); }), u"Exception: L'accès est interdit aux utilisateurs non authentifiés.");
  EXPECT_EQ(p.Service->Appels, 1);
  p.S->SetGestionDonneesAnnexes(nullptr);
}

namespace {
// Sends each call as a client-server notification from AInterlocuteur to every image identifier.
class TInvocateurNotificationEssai : public TInvocateur {
 public:
  explicit TInvocateurNotificationEssai(IInterlocuteur* AInterlocuteur) : FInterlocuteur(AInterlocuteur) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations) override {
    for (const auto& id : FInterlocuteur->GetIdentifiantsImage())
      FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), id, 0, AAutorisations | 0x81010, AGuidService,
                                     AIndiceMethode, AParametres, {});
    return {};
  }

 private:
  IInterlocuteur* FInterlocuteur;
};

class TAbonneSignaux : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  TAbonneSignaux() : TImplemente(true) {}
  void Signaler(const String& ATexte, int32_t AValeur) override {
    Recus.push_back(ATexte + u"=" + String(1, char16_t(u'0' + AValeur)));
  }
  void Cumuler(int32_t&) override {}
  void Echouer(const String&) override {}
  std::vector<String> Recus;
};

TRef<IGestionDonneesAnnexes> ChargerReceptionSignaux(IInterlocuteur* AInterlocuteur, IInvocateurService*) {
  AInterlocuteur->GetGestionnaireInvocateursMultiples()->AjouterProxyReception(Dispatcheur_IEssaiAbonne());
  return nullptr;
}
}  // namespace

TEST(Interlocuteur, LoadedProxiesJoinTheFanOutsOfTheGivenManager) {
  TRef<TConnecteurEssai> c = NouveauRef<TConnecteurEssai>();
  TypeCreationInterlocuteur cl;
  cl.Connecteur = TRef<IInterface>(static_cast<IConnecteurInterlocuteur*>(c.Get()));
  DeuxProcessus p(true, CreerInterlocuteur(cl));
  TRef<IInterlocuteur> I = p.ImageDeS();
  TInvocateurNotificationEssai inv(p.S.Get());
  TRef<IEssaiAbonne> serveur(NouveauRef<TProxy_IEssaiAbonne>(true, inv));
  serveur->Signaler(u"avant"_s, 1);  // kept until the proxies are loaded

  TGestionnaireInvocateursMultiplesCS g;
  TRef<TAbonneSignaux> a = NouveauRef<TAbonneSignaux>();
  g.GetInvocateur<IEssaiAbonne>()->Abonner(a.Get(), false);
  {
    const TCrochetTemporaire LChargeur(DefinirChargeurProxiesClient, ChargerReceptionSignaux, nullptr);
    I->ChargerProxies(&g);
  }

  EXPECT_EQ(a->Recus, (std::vector<String>{u"avant=1"}));
  serveur->Signaler(u"pendant"_s, 2);
  EXPECT_EQ(a->Recus, (std::vector<String>{u"avant=1", u"pendant=2"}));
  I->LibererProxies(&g);
  serveur->Signaler(u"après"_s, 3);  // kept again, nobody hears it
  EXPECT_EQ(a->Recus.size(), 2u);
  I->ViderNotificationsEnAttente();
}
