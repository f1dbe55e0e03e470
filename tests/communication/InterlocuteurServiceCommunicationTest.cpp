// The interlocutor over a communication service, in one process: two
// connectors stand for the two ends of one channel and deliver what one side
// sends as the other side's notifications, in order, when pumped.
#include "communication/InterlocuteurServiceCommunication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "Outils.h"
#include "SupportInterlocuteurs.h"
#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"

namespace {

class TConnecteurServiceEssai;

// The queue of the deliveries of both ends.
struct TLiaisonEssai {
  std::deque<std::function<void()>> File;
  void Poster(std::function<void()> f) { File.push_back(std::move(f)); }
  int Pomper() {
    int n = 0;
    while (!File.empty()) {
      auto f = std::move(File.front());
      File.pop_front();
      f();
      ++n;
    }
    return n;
  }
};

class TConnecteurServiceEssai : public TImplemente<TObjetInterfacable, IConnecteurServiceCommunication> {
 public:
  TConnecteurServiceEssai(TLiaisonEssai& ALiaison, int32_t AGenre, TypeCanal ACanal)
      : TImplemente(true),
        FLiaison(ALiaison),
        FGenre(AGenre),
        FCanal(ACanal),
        FAbonnes(TInvocateurMultiple::CreerPourType<IAbonneServiceCommunication>(geiPoursuivre)) {}

  bool GetActif() override { return true; }
  void SetActif(bool) override {}
  TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return nullptr; }
  TRef<IPointDAttacheCanauxCommunication> GetPointDAttache() override { return nullptr; }
  void SetPointDAttache(IPointDAttacheCanauxCommunication*) override {}
  int32_t GetGenre() override { return FGenre; }
  TRef<IInvocateurAbonnesServiceCommunication> GetAbonnes() override { return FAbonnes; }
  void DemarrerThread() override {}
  void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes& ADonnees, int32_t AIdEchange) override {
    EXPECT_EQ(ACanal, FCanal);
    Envoyes.push_back(ADonnees);
    IdsEnvoi.push_back(AIdEchange);
    if (FOuvert && Pair) {
      TRef<TConnecteurServiceEssai> p(Pair);
      FLiaison.Poster([p, d = ADonnees]() mutable {
        // A large body is heard a piece at a time, as the sequencer reads it, then delivered in the same array.
        for (size_t n = 0; p->Suivi && d.size() >= CTailleCorpsSepare && n < d.size();) {
          n = std::min(d.size(), n + CTaillePieceSuivie);
          p->Suivi->SuivreCorps(p->FCanal, d.data(), n, d.size());
          if (p->ApresPiece) p->ApresPiece(n, d.size());
        }
        p->Abonnes()->TraiterReceptionDonnees(p->FCanal, d);
      });
    }
    if (FOuvert && AIdEchange != 0) {
      TRef<TConnecteurServiceEssai> moi(this);
      FLiaison.Poster([moi, AIdEchange] { moi->Abonnes()->TraiterEnvoiDonnees(moi->FCanal, AIdEchange); });
    }
    ADonnees.clear();
  }
  bool DemanderEnvoiPartie(TypeCanal, TBytes&, int32_t, bool) override { return false; }
  bool SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire) override {
    if (!SuiviAccepte) return false;
    EXPECT_EQ(ACanal, FCanal);
    if (AInscrire)
      Suivi = ASuivi;
    else if (Suivi == ASuivi)
      Suivi = nullptr;
    return true;
  }
  void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) override {
    TRef<TConnecteurServiceEssai> moi(this);
    TRef<IInterface> p(AParametre);
    FLiaison.Poster([moi, p, ACanal] { moi->Abonnes()->TraiterDiffusionParametre(ACanal, p.Get()); });
  }
  void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) override {
    EXPECT_EQ(ACanal, FCanal);
    Fermetures.push_back(ChaineVersUtf8(ARaison));
    Perdre();
    if (Pair) Pair->Perdre();
  }

  void DefinirLimitesCanaux(const TypeLimitesCanaux& ALimites) override { Limites = ALimites; }
  void DefinirBoucleSurThreadService(bool) override {}
  void DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) override {
    EXPECT_EQ(ACanal, FCanal);
    ++(AConfirmation == TypeConfirmationCanal::tctDeclare ? Declarations : Confirmations);
  }

  // The channel opens on this side.
  void Ouvrir() {
    FOuvert = true;
    TRef<TConnecteurServiceEssai> moi(this);
    FLiaison.Poster([moi] { moi->Abonnes()->TraiterOuvertureCanal(moi->FCanal, u"canal d'essai"_s); });
  }
  // The channel is lost on this side.
  void Perdre() {
    if (!FOuvert) return;
    FOuvert = false;
    TRef<TConnecteurServiceEssai> moi(this);
    FLiaison.Poster([moi] { moi->Abonnes()->TraiterFermetureCanal(moi->FCanal); });
  }
  // Raw bytes received on this side.
  void Injecter(const TBytes& AOctets) {
    TRef<TConnecteurServiceEssai> moi(this);
    FLiaison.Poster([moi, d = AOctets]() mutable { moi->Abonnes()->TraiterReceptionDonnees(moi->FCanal, d); });
  }
  TRef<IAbonneServiceCommunication> Abonnes() { return FAbonnes->Invoquer(); }
  void Vider() { FAbonnes->Vider(); }

  TConnecteurServiceEssai* Pair = nullptr;
  // Large bodies may be heard as they arrive (as in line); who hears them, and what follows each piece heard.
  static constexpr size_t CTaillePieceSuivie = 100000;
  bool SuiviAccepte = false;
  ISuiviCorps* Suivi = nullptr;
  std::function<void(size_t, size_t)> ApresPiece;
  std::vector<TBytes> Envoyes;
  std::vector<int32_t> IdsEnvoi;  // the exchange id of each send (its acknowledgement asked for when not 0)
  std::vector<std::string> Fermetures;
  TypeLimitesCanaux Limites;
  int Declarations = 0;
  int Confirmations = 0;

 private:
  TLiaisonEssai& FLiaison;
  int32_t FGenre;
  TypeCanal FCanal;
  bool FOuvert = false;
  TRef<IInvocateurAbonnesServiceCommunication> FAbonnes;
};

// Writes down the errors the subscribers of an interlocutor hear.
class TAbonneErreurs : public TAbonneInterlocuteurVide {
 public:
  TAbonneErreurs() : TAbonneInterlocuteurVide(true) {}
  void SurErreur(IInterlocuteur*, const String& AMessage) override { Erreurs.push_back(ChaineVersUtf8(AMessage)); }
  std::vector<std::string> Erreurs;
};

// A synchronous caller from AInterlocuteur to ADestination that pumps the link until the exchange ends.
class TInvocateurLiaison : public TInvocateur {
 public:
  TInvocateurLiaison(IInterlocuteur* AInterlocuteur, const TGUID& ADestination, TLiaisonEssai& ALiaison,
                     int32_t ABits = 0)
      : FInterlocuteur(AInterlocuteur), FDestination(ADestination), FLiaison(ALiaison), FBits(ABits) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations) override {
    TRef<TAbonneReponseEssai> a = NouveauRef<TAbonneReponseEssai>();
    const int32_t LId = FInterlocuteur->GetGestionnaireReponses()->Enregistrer(a.Get());
    FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FDestination, LId, AAutorisations | FBits,
                                   AGuidService, AIndiceMethode, AParametres,
                                   FInterlocuteur->GetDonneesAnnexes(AAutorisations));
    FLiaison.Pomper();
    if (a->Fins != 1) throw Exception(u"l'échange ne s'est pas terminé une fois"_s);
    if (a->Erreur) std::rethrow_exception(a->Erreur);
    return a->Reponse;
  }

 private:
  IInterlocuteur* FInterlocuteur;
  TGUID FDestination;
  TLiaisonEssai& FLiaison;
  int32_t FBits;
};

// Two interlocutors, A (1024) and B (2048, with the test service), each over its connector.
struct TDeuxCotes {
  TLiaisonEssai Liaison;
  TRef<TConnecteurServiceEssai> CA, CB;
  TRef<IInterlocuteur> A, B;
  TServiceEssaiInterlocuteur* Service;
  TRef<TAbonneErreurs> ErreursA = NouveauRef<TAbonneErreurs>();

  explicit TDeuxCotes(int32_t AGenreA = CFormatEchange14, int32_t AGenreB = CFormatEchange14, bool AOuvrir = true)
      : CA(NouveauRef<TConnecteurServiceEssai>(Liaison, AGenreA, 7)),
        CB(NouveauRef<TConnecteurServiceEssai>(Liaison, AGenreB, 9)) {
    CA->Pair = CB.Get();
    CB->Pair = CA.Get();
    A = CreerInterlocuteurServiceCommunication(1024, CA.Get());
    B = CreerInterlocuteurServiceCommunication(2048, CB.Get());
    A->GetAbonnes()->Abonner(ErreursA.Get());
    Service = PublierServiceEssai(B.Get());
    if (AOuvrir) {
      CA->Ouvrir();
      CB->Ouvrir();
      Liaison.Pomper();
    }
  }
  ~TDeuxCotes() {
    CA->Perdre();
    CB->Perdre();
    Liaison.Pomper();
    A->SetConnecte(false);
    B->SetConnecte(false);
    Liaison.Pomper();
    A->GetAbonnes()->Vider();
    CA->Vider();
    CB->Vider();
  }
  TRef<IInterlocuteur> ImageDeB() { return ImageDe(A.Get(), B->GetIdentifiant()); }
  // Both ends take the channel key, as they would after a login.
  void DefinirCle(const TBytes& ACle) {
    A->EnvoyerParametreIntermediaire(A->GetIdentifiant(), B->GetIdentifiant(), A->GetIdentifiant(), ACle);
    B->EnvoyerParametreIntermediaire(B->GetIdentifiant(), A->GetIdentifiant(), B->GetIdentifiant(), ACle);
  }
};

TBytes OctetsGuid(const TGUID& AGuid) {
  TBytes b(sizeof AGuid, 0);
  std::memcpy(b.data(), &AGuid, sizeof AGuid);
  return b;
}

// The clear text of a block enciphered with the default control key, by python's cryptography.
std::string DechiffrerControleParPython(const TBytes& ABloc) {
  const TBytes LCle(std::begin(ConstantesProtocole::CCleControleCanalParDefaut),
                    std::end(ConstantesProtocole::CCleControleCanalParDefaut));
  std::string r = ExecuterPython(R"(
import sys
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
cle, bloc = sys.stdin.read().split()
d = Cipher(algorithms.AES(bytes.fromhex(cle)), modes.CBC(bytes(16))).decryptor()
u = padding.PKCS7(128).unpadder()
print((u.update(d.update(bytes.fromhex(bloc)) + d.finalize()) + u.finalize()).hex().upper())
)",
                                 Hexa(LCle) + " " + Hexa(ABloc));
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

int32_t EntierTrame(const TBytes& b, size_t p) {
  return static_cast<int32_t>(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | static_cast<uint32_t>(b[p + 3]) << 24);
}

TBytes Entete14(int32_t AAutorisations, int32_t AIdEchange, uint32_t AN) {
  TBytes b;
  for (uint32_t v : {uint32_t(14), uint32_t(AAutorisations), uint32_t(AIdEchange), AN})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}

TEST(InterlocuteurServiceCommunication, Format14DeclarationOnTheWire) {
  TDeuxCotes d;
  // The first message of each side is its declaration, a control message to the routing destination.
  ASSERT_FALSE(d.CA->Envoyes.empty());
  const TBytes m = d.CA->Envoyes.front();
  ASSERT_GE(m.size(), 16u);
  EXPECT_EQ(EntierTrame(m, 0), 14);
  EXPECT_EQ(EntierTrame(m, 4), 0x101);
  EXPECT_EQ(EntierTrame(m, 8), 0);
  EXPECT_EQ(static_cast<size_t>(EntierTrame(m, 12)), m.size() - 16);
  const std::string LClair = DechiffrerControleParPython(m.substr(16));
  const std::string LFin = Hexa(OctetsGuid(d.A->GetIdentifiant()) + OctetsGuid(IdCibleInfoRoutage));
  ASSERT_GT(LClair.size(), LFin.size());
  EXPECT_EQ(LClair.substr(LClair.size() - LFin.size()), LFin);
  // Version 2 of the routing information leads the payload.
  EXPECT_EQ(LClair.substr(0, 8), "02000000");

  // Each side now holds an image of the other.
  ASSERT_TRUE(d.ImageDeB());
  EXPECT_EQ(d.ImageDeB()->GetFonctions(), 2048);
  EXPECT_TRUE(ImageDe(d.B.Get(), d.A->GetIdentifiant()));
}

TEST(InterlocuteurServiceCommunication, ThePeerIsVouchedForOnceDeclaredAndKeyed) {
  // The limits of the settings store are set on the connector, and the channel
  // stays under them until the peer has declared itself and a key is set.
  TDeuxCotes d;
  EXPECT_EQ(d.CA->Limites.DelaiDeclaration, CLimitesCanauxParDefaut.DelaiDeclaration);
  EXPECT_EQ(d.CA->Limites.NbMaxCanauxNonConfirmes, CLimitesCanauxParDefaut.NbMaxCanauxNonConfirmes);
  ASSERT_TRUE(d.ImageDeB());  // declared both ways: the declaration delay ends, once
  EXPECT_EQ(d.CA->Declarations, 1);
  EXPECT_EQ(d.CB->Declarations, 1);
  EXPECT_EQ(d.CA->Confirmations, 0);
  d.DefinirCle(TBytes(32, 5));
  d.Liaison.Pomper();
  EXPECT_EQ(d.CA->Confirmations, 1);
  EXPECT_EQ(d.CB->Confirmations, 1);
  // Once only.
  d.DefinirCle(TBytes(32, 6));
  d.Liaison.Pomper();
  EXPECT_EQ(d.CA->Confirmations, 1);
  EXPECT_EQ(d.CA->Declarations, 1);
}

TEST(InterlocuteurServiceCommunication, AFormat3PeerIsVouchedForAtItsFirstMessage) {
  TDeuxCotes d(CFormatEchange3, CFormatEchange3);
  EXPECT_EQ(d.CA->Confirmations, 0);  // format 3 sends no declaration
  EXPECT_EQ(d.CA->Declarations, 0);
  ASSERT_EQ(d.A->GetInterlocuteursConnectes().size(), 1u);
  TRef<IInterlocuteur> I = d.A->GetInterlocuteursConnectes()[0];
  TInvocateurLiaison inv(I.Get(), I->GetIdInterlocuteurOrig(), d.Liaison);
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  client->Protegee();
  EXPECT_EQ(d.CB->Confirmations, 1);  // the request
  EXPECT_EQ(d.CA->Confirmations, 1);  // its answer
}

TEST(InterlocuteurServiceCommunication, CallsBeforeAndAfterTheChannelKey) {
  TDeuxCotes d;
  TRef<IInterlocuteur> I = d.ImageDeB();
  ASSERT_TRUE(I);
  TInvocateurLiaison inv(I.Get(), d.B->GetIdentifiant(), d.Liaison);
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  // Without a key, only control messages go: the caller gets the error as its answer.
  EXPECT_EQ(MessageDe([&] { client->Additionner(2, 3); }),
            u"EExceptionRendueSerialisable: Clé de chiffrement non définie.");
  client->Protegee();  // a method of the control cipher
  EXPECT_EQ(d.Service->Appels, 1);
  EXPECT_TRUE(d.CA->Fermetures.empty());

  d.DefinirCle(HexaEnOctets(u"A1B2C3D4E5F60718293A4B5C6D7E8F90"));
  EXPECT_EQ(client->Additionner(2, 3), 5);
  EXPECT_EQ(client->Saluer(u"Zoé"_s), u"Bonjour Zoé");
  EXPECT_EQ(MessageDe([&] { client->Echouer(u"loin"_s); }), u"EExceptionRendueSerialisable: loin");
  // The request went out under the key: the block is not the control cipher's.
  const TBytes m = d.CA->Envoyes.back();
  EXPECT_EQ(EntierTrame(m, 0), 14);
  EXPECT_EQ(EntierTrame(m, 4) & 0x104, 0x4);
  EXPECT_TRUE(d.CA->Fermetures.empty());
}

TEST(InterlocuteurServiceCommunication, BadMessagesCloseTheChannel) {
  const TBytes LBloc(32, 0x5A);
  const struct {
    const char* Nom;
    TBytes Message;
  } LCas[] = {
      {"N one less than the bytes", Entete14(0x104, 1, 31) + LBloc},
      {"N one more than the bytes", Entete14(0x104, 1, 33) + LBloc},
      {"three bytes", TBytes(3, 14)},
      {"header cut short", Entete14(0x104, 1, 0).substr(0, 12)},
      {"format 3 on a format-14 connector",
       [] {
         TBytes b = Entete14(0x104, 1, 0);
         b[0] = 3;
         return b + TBytes(20, 0);
       }()},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TDeuxCotes d;
    ASSERT_TRUE(ImageDe(d.B.Get(), d.A->GetIdentifiant()));
    d.CB->Injecter(c.Message);
    d.Liaison.Pomper();
    EXPECT_EQ(d.CB->Fermetures, std::vector<std::string>{"Les données reçues ont un format incorrect"});
    // Both sides lost their routes to the other.
    EXPECT_FALSE(ImageDe(d.B.Get(), d.A->GetIdentifiant()));
    EXPECT_FALSE(d.ImageDeB());
  }
  // A block that does not decipher closes it with the cipher's error.
  TDeuxCotes d;
  d.CB->Injecter(Entete14(0x104, 1, 32) + LBloc);
  d.Liaison.Pomper();
  ASSERT_EQ(d.CB->Fermetures.size(), 1u);
  EXPECT_FALSE(d.CB->Fermetures[0].empty());
  EXPECT_FALSE(d.ImageDeB());
}

TEST(InterlocuteurServiceCommunication, NotificationBeforeAnyKeyIsDropped) {
  TDeuxCotes d;
  d.CB->Injecter(Entete14(AutorisationNotificationCS | AutorisationRequete, 0, 32) + TBytes(32, 0x5A));
  d.Liaison.Pomper();
  EXPECT_TRUE(d.CB->Fermetures.empty());
  EXPECT_TRUE(ImageDe(d.B.Get(), d.A->GetIdentifiant()));
}

TEST(InterlocuteurServiceCommunication, ChannelOpenedAndClosedAtOnce) {
  TDeuxCotes d(CFormatEchange14, CFormatEchange14, false);
  d.CA->Ouvrir();
  d.Liaison.Pomper();
  d.CA->Perdre();
  d.Liaison.Pomper();
  EXPECT_EQ(d.ErreursA->Erreurs, std::vector<std::string>{"Le processus distant a rejeté la connexion (le canal de "
                                                          "communication a été ouvert et fermé aussitôt)."});
  EXPECT_TRUE(d.A->GetInterlocuteursConnectes().empty());
}

TEST(InterlocuteurServiceCommunication, NegotiatedCloseAfterASignal) {
  TDeuxCotes d;
  ASSERT_TRUE(d.ImageDeB());
  // A signal is not a control message: it needs the channel key.
  d.A->SignalerIntermediaire(d.A->GetIdentifiant(), d.B->GetIdentifiant(), TGUID::Nouveau());
  EXPECT_EQ(EntierTrame(d.CA->Envoyes.back(), 4), 0x101);
  d.DefinirCle(HexaEnOctets(u"0102030405060708"));
  d.A->SignalerIntermediaire(d.A->GetIdentifiant(), d.B->GetIdentifiant(), TGUID::Nouveau());
  const TBytes m = d.CA->Envoyes.back();
  EXPECT_EQ(EntierTrame(m, 4), AutorisationSignalIntermediaire);
  // Only the signal asks to hear that it was written: every message before it asked nothing.
  EXPECT_EQ(d.CA->IdsEnvoi.back(), -1);
  EXPECT_EQ(std::count(d.CA->IdsEnvoi.begin(), d.CA->IdsEnvoi.end(), 0), std::ssize(d.CA->IdsEnvoi) - 1);
  d.Liaison.Pomper();
  EXPECT_EQ(d.CA->Fermetures, std::vector<std::string>{"Fermeture négociée du canal de communication."});
  EXPECT_FALSE(d.ImageDeB());
  EXPECT_TRUE(d.ErreursA->Erreurs.empty());
}

TEST(InterlocuteurServiceCommunication, OutstandingCallsEndOnceWhenTheChannelDrops) {
  TDeuxCotes d;
  d.DefinirCle(HexaEnOctets(u"0102030405060708"));
  TRef<IInterlocuteur> I = d.ImageDeB();
  ASSERT_TRUE(I);
  std::vector<TRef<TAbonneReponseEssai>> LAppels;
  for (int i = 0; i < 5; ++i) {
    LAppels.push_back(NouveauRef<TAbonneReponseEssai>());
    const int32_t id = I->GetGestionnaireReponses()->Enregistrer(LAppels.back().Get());
    I->EnvoyerRequete(I->GetIdentifiant(), d.B->GetIdentifiant(), id, 0, IEssaiEtendu::IID, 3, {}, {});
  }
  // The channel drops before the requests arrive.
  d.CA->Perdre();
  d.CB->Perdre();
  d.Liaison.File.erase(d.Liaison.File.begin(), d.Liaison.File.end() - 2);
  d.Liaison.Pomper();
  for (const auto& a : LAppels) {
    EXPECT_EQ(a->Fins, 1);
    EXPECT_EQ(MessageDe([&] { std::rethrow_exception(a->Erreur); }),
              u"Exception: Le canal de communication a été fermé.");
  }
}

TEST(InterlocuteurServiceCommunication, InterruptionComesBackBehindQueuedMessages) {
  TDeuxCotes d;
  d.DefinirCle(HexaEnOctets(u"0102030405060708"));
  TRef<IInterlocuteur> I = d.ImageDeB();
  ASSERT_TRUE(I);
  TRef<TAbonneReponseEssai> a = NouveauRef<TAbonneReponseEssai>();
  const int32_t id = I->GetGestionnaireReponses()->Enregistrer(a.Get());
  I->EnvoyerRequete(I->GetIdentifiant(), d.B->GetIdentifiant(), id, 0, IEssaiEtendu::IID, 3, {}, {});
  I->InterrompreAttenteReponse(I->GetIdentifiant(), d.B->GetIdentifiant(), id, 0, u"assez"_s);
  EXPECT_EQ(a->Fins, 0);
  d.Liaison.Pomper();
  EXPECT_EQ(a->Fins, 1);
  EXPECT_EQ(MessageDe([&] { std::rethrow_exception(a->Erreur); }), u"EInterruptionAttenteReponse: assez");
  EXPECT_EQ(d.Service->Appels, 1);  // the request still ran; its late answer was dropped
  EXPECT_TRUE(d.CA->Fermetures.empty());
}

TEST(InterlocuteurServiceCommunication, Format3PeerBecomesOneImage) {
  TDeuxCotes d(CFormatEchange3, CFormatEchange3, false);
  d.CA->Ouvrir();
  d.Liaison.File.front()();  // only A's opening
  d.Liaison.File.pop_front();
  // The old peer is one remote interlocutor at once, before any data.
  ASSERT_EQ(d.A->GetInterlocuteursConnectes().size(), 1u);
  TRef<IInterlocuteur> I = d.A->GetInterlocuteursConnectes()[0];
  EXPECT_TRUE(I->EstImage());
  EXPECT_TRUE(d.CA->Envoyes.empty());  // nothing declared on the wire
  d.CB->Ouvrir();
  d.Liaison.Pomper();
  ASSERT_EQ(d.B->GetInterlocuteursConnectes().size(), 1u);

  // A call through format 3 on both ends: every request arrives as a control message, so only methods of the
  // control cipher pass the server's security check.
  TInvocateurLiaison inv(I.Get(), I->GetIdInterlocuteurOrig(), d.Liaison);
  TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
  client->Protegee();
  EXPECT_EQ(d.Service->Appels, 1);
  EXPECT_EQ(MessageDe([&] { client->Additionner(1, 2); }),
            u"EExceptionRendueSerialisable: Clé de chiffrement non définie.");
  // The request on the wire: 36-byte header, kind 0, the format-3 marker, then IdDemandeFormat3.
  ASSERT_EQ(d.CA->Envoyes.size(), 1u);
  const TBytes m = d.CA->Envoyes[0];
  EXPECT_EQ(EntierTrame(m, 0), 3);
  EXPECT_EQ(static_cast<size_t>(EntierTrame(m, 12)), m.size() - 36);
  EXPECT_EQ(m[16], 0);
  EXPECT_EQ(m.substr(20, 16), OctetsGuid(MarqueurFormat3));
  EXPECT_EQ(DechiffrerControleParPython(m.substr(36)).substr(0, 32), Hexa(OctetsGuid(IdDemandeFormat3)));
  // The answer: kind 1, then length 0, status 0 and the 3 bytes not significant.
  ASSERT_EQ(d.CB->Envoyes.size(), 1u);
  const TBytes r = d.CB->Envoyes[0];
  EXPECT_EQ(r[16], 1);
  EXPECT_EQ(DechiffrerControleParPython(r.substr(36)), "0000000000000000");
}

TEST(InterlocuteurServiceCommunication, LargeMessagesDecipheredAsTheyArriveUnlessTheKeyChanges) {
  // B hears the large bodies as they arrive: a name of 1.5 MiB goes to it and comes back; a change of the channel key
  // while a body is partly deciphered closes the channel, and that body is never delivered.
  const struct {
    const char* Nom;
    bool ChangerCle;
  } LCas[] = {{"followed to the end", false}, {"key changed half-way", true}};
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TDeuxCotes d(CFormatEchange14, CFormatEchange14, false);
    d.CB->SuiviAccepte = true;
    d.CA->Ouvrir();
    d.CB->Ouvrir();
    d.Liaison.Pomper();
    ASSERT_NE(d.CB->Suivi, nullptr);
    d.DefinirCle(TBytes(32, 5));
    d.Liaison.Pomper();
    if (c.ChangerCle)
      d.CB->ApresPiece = [&](size_t n, size_t ATotal) {
        if (n < ATotal / 2 || n - TConnecteurServiceEssai::CTaillePieceSuivie >= ATotal / 2) return;
        d.B->EnvoyerParametreIntermediaire(d.B->GetIdentifiant(), d.A->GetIdentifiant(), d.B->GetIdentifiant(),
                                           TBytes(32, 6));
      };
    TRef<IInterlocuteur> I = d.ImageDeB();
    ASSERT_TRUE(I);
    TInvocateurLiaison inv(I.Get(), d.B->GetIdentifiant(), d.Liaison);
    TRef<IEssaiEtendu> client(NouveauRef<TProxy_IEssaiEtendu>(true, inv));
    const String LNom(3 << 19, u'n');
    if (c.ChangerCle) {
      EXPECT_NE(MessageDe([&] { client->Saluer(LNom); }), u"");
      ASSERT_FALSE(d.CB->Fermetures.empty());
      EXPECT_EQ(d.CB->Fermetures.front(), "La clé de chiffrement du canal a changé pendant la réception d'un message.");
    } else {
      EXPECT_TRUE(client->Saluer(LNom) == u"Bonjour " + LNom);
      EXPECT_TRUE(d.CB->Fermetures.empty());
    }
    d.CB->ApresPiece = nullptr;
  }
}

}  // namespace
