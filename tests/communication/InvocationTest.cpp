// A call through a generated proxy, the loopback invoker, the proxy list and
// the generated dispatcher to a service implementation, and back.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "DossierEssai.h"
#include "Essai.gen.h"
#include "base/Flux.h"
#include "communication/Invocation.h"
#include "communication/JournalInvocationsServices.h"
#include "serialization/ExceptionSerialisable.h"
#include "serialization/FormateurBinaire.h"
#include "system/TraceSimple.h"

namespace {
// The server side of most tests here. Appels counts Rien and Protegee, which lets a test tell a
// call that was refused from one that ran.
class TServiceEssai : public TImplemente<TObjetInterfacable, IEssaiEtendu> {
 public:
  using TImplemente::TImplemente;
  int Appels = 0;
  void Rien() override { ++Appels; }
  int32_t Additionner(int32_t A, int32_t B) override { return A + B; }
  double Moyenne(double A, double B) override { return (A + B) / 2; }
  String Saluer(const String& ANom) override { return u"Bonjour " + ANom; }
  void Doubler(String& ATexte) override { ATexte += ATexte; }
  void Decouper(const String& ATexte, String& AAvant, String& AApres) override {
    // Without a '=' the position is npos: substr then takes the whole text as the first part and
    // the second part is empty. "cle=valeur" gives "cle" and "valeur".
    size_t i = ATexte.find(u'=');
    AAvant = ATexte.substr(0, i);
    AApres = i == String::npos ? String() : ATexte.substr(i + 1);
  }
  int64_t Somme(std::span<const int32_t> AValeurs) override {
    // The int64_t start value makes the whole accumulation 64-bit; a plain 0 would add in int and
    // could overflow.
    return std::accumulate(AValeurs.begin(), AValeurs.end(), int64_t{0});
  }
  std::vector<int32_t> Inverser(const std::vector<int32_t>& AValeurs) override {
    return std::vector<int32_t>(AValeurs.rbegin(), AValeurs.rend());
  }
  TypeFiche Deplacer(const TypeFiche& AFiche, int32_t ADelta) override {
    // The input is const, so the changes are made on a copy. With a delta of 5, a value of 10
    // becomes 15 and a point (3, 4) becomes (8, -1).
    TypeFiche f = AFiche;
    f.Drapeau = !f.Drapeau;
    f.Valeur += ADelta;
    for (auto& p : f.Points) {
      p.X += ADelta;
      p.Y -= ADelta;
      p.Nom += u"'";
    }
    return f;
  }
  TypeCouleurs Couleurs(TypeCouleurs AEnsemble, TypeCouleur ACouleur) override {
    // The set arrives by value: the caller's own set keeps its contents and the result carries the
    // addition.
    AEnsemble.Inclure(ACouleur);
    return AEnsemble;
  }
  void Echouer(const String& AMessage) override { throw EConvertError(AMessage); }
  void Protegee() override { ++Appels; }
  TGUID Identifiant() override { return IEssaiEtendu::IID; }
};

// Server list with the service, a client proxy over a loopback invoker.
struct BancInvocation {
  // The members are built in this order, and each one uses those above it: the invoker needs the
  // list and the client needs the invoker.
  TRef<TServiceEssai> Service = NouveauRef<TServiceEssai>(true);
  TRef<IInterface> Ref{TRef<IEssaiEtendu>(Service)};
  TListeProxiesServicesInvocables Liste;
  TInvocateurLocal Invocateur{Liste};
  TRef<IEssaiEtendu> Client{NouveauRef<TProxy_IEssaiEtendu>(true, Invocateur)};
  // The service is registered after the client proxy has been made. That works because the list is
  // consulted when a call arrives, not when the proxy is built.
  BancInvocation() { Liste.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiEtendu(), Ref)); }
};

// Turns the outcome of a call into text whose shape tells the path taken: "(Class) message" for an
// exception carried back and raised again, "Class: message" for one thrown directly, "(rien)" when
// nothing was thrown.
template <class F>
String MessageDInvocation(F AAppel) {
  // Handlers are tried in order, so the specific class stands before the general Exception; the
  // other way round the name of the original class would be lost.
  try {
    AAppel();
  } catch (const EExceptionRendueSerialisable& e) {
    // Raised again on this side as the class that carries the original one's name.
    return u"(" + e.NomClasseExceptionOrigine() + u") " + e.Message();
  } catch (const Exception& e) {
    return e.ClassName() + u": " + e.Message();
  }
  return u"(rien)";
}
}  // namespace

TEST(Invocation, ValeursEntreesEtResultats) {
  BancInvocation b;
  b.Client->Rien();
  EXPECT_EQ(b.Service->Appels, 1);
  EXPECT_EQ(b.Client->Additionner(40, 2), 42);
  EXPECT_DOUBLE_EQ(b.Client->Moyenne(1.5, 2.5), 2.0);
  EXPECT_EQ(b.Client->Saluer(u"Zoé"), u"Bonjour Zoé");
  EXPECT_EQ(b.Client->Identifiant(), IEssaiEtendu::IID);
  TypeCouleurs c;
  c.Inclure(cRouge);
  // Red goes in and blue is added by the service. Checking that green is absent shows that the
  // result is not simply a full set.
  TypeCouleurs r = b.Client->Couleurs(c, cBleu);
  EXPECT_TRUE(r.Contient(cRouge));
  EXPECT_TRUE(r.Contient(cBleu));
  EXPECT_FALSE(r.Contient(cVert));
}

TEST(Invocation, SortiesEtEntreesSorties) {
  BancInvocation b;
  String t = u"ab";
  b.Client->Doubler(t);
  EXPECT_EQ(t, u"abab");
  // Both outputs start with text, so the checks below also show that the old contents are
  // replaced.
  String avant = u"x", apres = u"y";
  b.Client->Decouper(u"cle=valeur", avant, apres);
  EXPECT_EQ(avant, u"cle");
  EXPECT_EQ(apres, u"valeur");
}

TEST(Invocation, TableauxEtRecords) {
  BancInvocation b;
  std::vector<int32_t> v = {1, 2, 3};
  EXPECT_EQ(b.Client->Somme(v), 6);
  // An empty array crosses as an empty array, in the argument here and in the result of Inverser
  // below.
  EXPECT_EQ(b.Client->Somme({}), 0);
  EXPECT_EQ(b.Client->Inverser(v), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_TRUE(b.Client->Inverser({}).empty());
  TypeFiche f;
  f.Valeur = 10;
  f.Points = {{1, 2, u"a"}, {3, 4, u"b"}};
  // Deplacer inverts the flag, left here at its default, adds 5 to 10, and turns the second point
  // (3, 4, "b") into (8, -1, "b'").
  TypeFiche g = b.Client->Deplacer(f, 5);
  EXPECT_TRUE(g.Drapeau);
  EXPECT_EQ(g.Valeur, 15);
  // Fatal on purpose: the checks below index the second point.
  ASSERT_EQ(g.Points.size(), 2u);
  EXPECT_EQ(g.Points[1].X, 8);
  EXPECT_EQ(g.Points[1].Y, -1);
  EXPECT_EQ(g.Points[1].Nom, u"b'");
}

TEST(Invocation, ExceptionRelevee) {
  BancInvocation b;
  // The parentheses show that the exception was carried back and raised again on the client side,
  // with EConvertError kept as the original class name.
  EXPECT_EQ(MessageDInvocation([&] { b.Client->Echouer(u"mauvaise valeur"); }), u"(EConvertError) mauvaise valeur");
}

TEST(Invocation, OptionsDeSecurite) {
  BancInvocation b;
  const String refus =
      u"(Exception) Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.";
  // The method declares 256: the client sends it, the server expects it.
  b.Client->Protegee();
  // The count proves that the method ran, not merely that no exception came back.
  EXPECT_EQ(b.Service->Appels, 1);
  // Ignored bits added by the route pass.
  b.Invocateur.AutorisationsAjoutees = 0x80000 | 0x10;
  // Rien declares no option, so the expected value is 0; the two added bits are left out of the
  // comparison.
  b.Client->Rien();
  EXPECT_EQ(b.Service->Appels, 2);
  // Any other bit is refused before the method runs.
  b.Invocateur.AutorisationsAjoutees = 0x100;
  // 0x100 is the same bit as the 256 required by Protegee, but Rien does not declare it. An
  // unexpected option is refused just like a missing one would differ, and Appels stays at 2.
  EXPECT_EQ(MessageDInvocation([&] { b.Client->Rien(); }), refus);
  EXPECT_EQ(b.Service->Appels, 2);
  // The same rule called directly, with the received bits first and the expected ones second:
  // 0x80000 against 0 passes, 0x100 against 0 throws.
  EXPECT_NO_THROW(VerifierOptionsSecurite(0x80000, 0));
  EXPECT_THROW(VerifierOptionsSecurite(0x100, 0), Exception);
}

TEST(Invocation, AppelsRefusesAvantToutTraitement) {
  BancInvocation b;
  // These calls go straight to the list without the loopback invoker, so the exceptions arrive
  // under their own class, without parentheses. Registering IEssaiEtendu does not make its parent
  // IEssaiCalcul known.
  EXPECT_EQ(MessageDInvocation([&] { b.Liste.InvoquerService(IEssaiCalcul::IID, 4, {}, {}, nullptr, 0); }),
            u"EProxyNonRecense_GraveNePasIgnorer: Service non recensé " + IEssaiCalcul::IID.ToString());
  EXPECT_EQ(MessageDInvocation([&] { b.Liste.InvoquerService(IEssaiEtendu::IID, 99, {}, {}, nullptr, 0); }),
            u"EInvocationRefusee: Méthode 99 inconnue du service IEssaiEtendu");
  // A low number is refused like a high one: the service's own methods start at 3, which is Rien.
  EXPECT_EQ(MessageDInvocation([&] { b.Liste.InvoquerService(IEssaiEtendu::IID, 1, {}, {}, nullptr, 0); }),
            u"EInvocationRefusee: Méthode 1 inconnue du service IEssaiEtendu");
  // A service registered under an interface it does not give.
  TListeProxiesServicesInvocables l;
  // A null reference is accepted at registration; the failure appears when a method is called.
  TRef<IInterface> rien;
  l.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiEtendu(), rien));
  EXPECT_EQ(MessageDInvocation([&] { l.InvoquerService(IEssaiEtendu::IID, 3, {}, {}, nullptr, 0); }),
            u"EInvocationRefusee: Le service ne donne pas l'interface IEssaiEtendu");
  // Truncated inputs fail in the reader.
  EXPECT_NE(MessageDInvocation([&] { b.Liste.InvoquerService(IEssaiEtendu::IID, 4, TBytes(3, 0), {}, nullptr, 0); }),
            u"(rien)");
}

TEST(Invocation, RemplacementEtRetraitDeProxy) {
  BancInvocation b;
  EXPECT_TRUE(b.Liste.ProxyRecense(IEssaiEtendu::IID));
  // Adding a proxy for a GUID already in the list replaces the entry. One Retirer below is then
  // enough to make the service unknown.
  b.Liste.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiEtendu(), b.Ref));
  EXPECT_EQ(b.Client->Additionner(1, 1), 2);
  b.Liste.Retirer(IEssaiEtendu::IID);
  EXPECT_FALSE(b.Liste.ProxyRecense(IEssaiEtendu::IID));
}

namespace {
// Notes every step of a call: the manager's reading, the transaction, the journal.
class TTransactionEssai : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  // Writes into the list of the manager that created it, so the reading of the annex data and the
  // steps of the transaction form one sequence.
  explicit TTransactionEssai(std::vector<String>& AJournal) : TImplemente(true), Journal(AJournal) {}
  void Debuter(IJournalInvocationsServices* AJournal) override {
    Journal.push_back(u"debut");
    // The journal is null when the service list has none, as in the test of the annex data.
    if (AJournal) AJournal->NoterInformation(u"transaction");
  }
  void Terminer(bool ASucces) override { Journal.push_back(ASucces ? u"succes" : u"echec"); }
  std::vector<String>& Journal;
};
// Reads the annex bytes that come with a call and hands back a transaction. The service list then
// starts it, runs the method and ends it with success or failure.
class TGestionEssai : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TGestionEssai() : TImplemente(true) {}
  void EcrireDonnees(IFormatter*, int32_t) override {}
  void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur, int32_t) override {
    // Reads one string, so the annex bytes of a test must have been written with a single
    // EcrireString.
    Journal.push_back(AFormateur->LireString());
    // The transaction keeps a reference to this object's Journal, so the manager must live as long
    // as the transaction does.
    ATransaction = TRef<ITransactionBackendServices>(NouveauRef<TTransactionEssai>(Journal));
  }
  std::vector<String> Journal;
};
class TJournalEssai : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  explicit TJournalEssai(std::vector<String>& AJournal) : TImplemente(true), Journal(AJournal) {}
  void NoterInvocation(const String& ANomService, const String& ANomMethode) override {
    Journal.push_back(u"invocation " + ANomService + u"." + ANomMethode);
  }
  void NoterEchec(const Exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                  int32_t AAutorisations) override {
    // The options are written in decimal: a call made with 0x100 shows 256. A GUID other than that
    // of IEssaiEtendu is noted as "?".
    Journal.push_back(Format(u"echec %s %d %d %s: %s", AGuidService == IEssaiEtendu::IID ? u"IEssaiEtendu" : u"?",
                             AIndiceMethode, AAutorisations, AException.ClassName(), AException.Message()));
  }
  void NoterInformation(const String& ATexte) override { Journal.push_back(u"info " + ATexte); }
  std::vector<String>& Journal;
};
// Builds the bytes of parameters or annex data by hand, in the binary format that the service list
// reads, for tests that call the list without a client proxy.
TBytes OctetsInvocation(const std::function<void(IFormatter*)>& AEcrire) {
  TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  AEcrire(f.Get());
  // The cast relies on the formatter, created without a stream, writing to a memory stream of its
  // own. It would be wrong for a formatter placed over another kind of stream.
  return static_cast<TMemoryStream*>(f->GetFlux())->Octets();
}
}  // namespace

TEST(Invocation, DonneesAnnexesAutourDeLAppel) {
  BancInvocation b;
  TRef<TGestionEssai> g = NouveauRef<TGestionEssai>();
  TBytes annexes = OctetsInvocation([](IFormatter* f) { f->EcrireString(u"jeton"); });
  TBytes params = OctetsInvocation([](IFormatter* f) { f->EcrireString(u"oups"); });
  // Method 13 is Echouer. Its exception leaves the list with its own class, after the transaction
  // has been told of the failure.
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 13, params, annexes, g.Get(), 0), EConvertError);
  EXPECT_EQ(g->Journal, (std::vector<String>{u"jeton", u"debut", u"echec"}));
  g->Journal.clear();
  b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, annexes, g.Get(), 0);
  // On success the order is the same up to the last step: annex data read, transaction started,
  // method run, transaction ended.
  EXPECT_EQ(g->Journal, (std::vector<String>{u"jeton", u"debut", u"succes"}));
  // Bit $8000 never touches the manager, even with annex bytes; a refused caller neither.
  g->Journal.clear();
  // Back to zero because the successful Rien above was counted; the last check can then prove that
  // neither refused call ran.
  b.Service->Appels = 0;
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, annexes, g.Get(), 0x8000), Exception);
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, annexes, g.Get(), 0x100), Exception);
  EXPECT_TRUE(g->Journal.empty());
  EXPECT_EQ(b.Service->Appels, 0);
}

TEST(Invocation, JournalDesInvocations) {
  BancInvocation b;
  std::vector<String> j;
  b.Liste.SetJournalInvocations(TRef<IJournalInvocationsServices>(NouveauRef<TJournalEssai>(j)));
  TRef<TGestionEssai> g = NouveauRef<TGestionEssai>();
  // The manager notes into the same list: the whole order of a call shows.
  std::vector<String>& tout = j;
  TBytes annexes = OctetsInvocation([](IFormatter* f) { f->EcrireString(u"jeton"); });
  TBytes oups = OctetsInvocation([](IFormatter* f) { f->EcrireString(u"oups"); });
  // The transaction notes its information in the journal it receives, so "info transaction" lands
  // in j after the invocation line. The token and the steps of the transaction go to g->Journal
  // instead.
  b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, annexes, g.Get(), 0);
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 13, oups, annexes, g.Get(), 0), EConvertError);
  // The invocation is noted before the options are checked, so this refused call leaves two lines:
  // the invocation, then the failure with 256.
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, {}, nullptr, 0x100), Exception);
  // No method has this number, hence no name to note as an invocation: only the failure is
  // written.
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 99, {}, {}, nullptr, 0), EInvocationRefusee);
  // An unknown service: nothing is noted.
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiAbonne::IID, 3, {}, {}, nullptr, 0), EProxyNonRecense_GraveNePasIgnorer);
  EXPECT_EQ(tout, (std::vector<String>{
                      u"invocation IEssaiEtendu.Rien",
                      u"info transaction",
                      u"invocation IEssaiEtendu.Echouer",
                      u"info transaction",
                      u"echec IEssaiEtendu 13 0 EConvertError: oups",
                      u"invocation IEssaiEtendu.Rien",
                      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message cut in two literals
                      u"echec IEssaiEtendu 3 256 Exception: Accès refusé, les options de sécurité de communication "
                      u"n'ont pas les valeurs attendues.",
                      u"echec IEssaiEtendu 99 0 EInvocationRefusee: Méthode 99 inconnue du service IEssaiEtendu",
                  }));
  // Two groups of three, for the two calls that were given the manager. The refused calls passed
  // none.
  EXPECT_EQ(g->Journal, (std::vector<String>{u"jeton", u"debut", u"succes", u"jeton", u"debut", u"echec"}));
  // The proxy's own entry point notes too.
  j.clear();
  // Called on the proxy itself, which does not look up the list's journal: it is passed as the
  // last argument.
  b.Liste.GetProxy(IEssaiEtendu::IID).InvoquerMethode(3, {}, 0, nullptr, b.Liste.GetJournalInvocations().Get());
  EXPECT_EQ(j, (std::vector<String>{u"invocation IEssaiEtendu.Rien"}));
}

TEST(Invocation, ServiceDeGuid) {
  BancInvocation b;
  // Server list: the implementation's interface.
  TRef<IInterface> s = b.Liste.GetServiceDeGuid(IEssaiEtendu::IID);
  // Both sides are brought to the same interface type so that the comparison is between like
  // pointers.
  EXPECT_EQ(static_cast<IEssaiEtendu*>(s.Get()), static_cast<IEssaiEtendu*>(b.Service.Get()));
  TRef<IEssaiCalcul> calcul;
  // The lookup goes by exact GUID: IEssaiEtendu derives from IEssaiCalcul, yet asking for the
  // parent finds nothing.
  EXPECT_FALSE(b.Liste.TryGetService(calcul));  // no proxy registered for the parent's GUID
  // Client list: the client proxy's generated interface, which calls the server.
  TListeProxiesServicesInvocables client;
  // The same proxy type serves a client list: the service it holds is then the client proxy
  // instead of the implementation.
  client.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiEtendu(), TRef<IInterface>(b.Client)));
  TRef<IEssaiEtendu> e;
  ASSERT_TRUE(client.TryGetService(e));
  EXPECT_EQ(e.Get(), b.Client.Get());
  // The pointer found is the client proxy, so this call goes through the loopback invoker and the
  // server list before it reaches the service.
  EXPECT_EQ(e->Additionner(20, 22), 42);
  EXPECT_EQ(client.GetService<IEssaiEtendu>()->Identifiant(), IEssaiEtendu::IID);
  // A proxy whose service does not give its GUID, an unknown GUID: false, or the error.
  client.SetProxy(IEssaiAbonne::IID,
                  std::make_shared<TProxyServeur>(Dispatcheur_IEssaiAbonne(), TRef<IInterface>(b.Client)));
  TRef<IInterface> r;
  // A failed lookup returns false and leaves the result null.
  EXPECT_FALSE(client.TryGetServiceDeGuid(IEssaiAbonne::IID, r));
  EXPECT_FALSE(r);
  // One GUID is registered with a service that does not implement it, the other is not registered
  // at all. The caller gets the same exception and message for both.
  for (const TGUID& g : {IEssaiAbonne::IID, IEssaiObjets::IID}) {
    try {
      client.GetServiceDeGuid(g);
      ADD_FAILURE();
    } catch (const EProxyNonRecense_GraveNePasIgnorer& x) {
      EXPECT_EQ(x.Message(), u"Service non recensé " + g.ToString());
    }
  }
  // Fixes the text form used in the messages: braces, hyphens and capital hexadecimal digits.
  EXPECT_EQ(IEssaiObjets::IID.ToString(), u"{9B2D4F61-7A3C-4E85-B1D0-5C6E7F8A9B0C}");
  // SetProxy with nil removes the entry.
  client.SetProxy(IEssaiAbonne::IID, nullptr);
  // After the nil SetProxy the entry is gone, not kept with an empty value.
  EXPECT_FALSE(client.ProxyRecense(IEssaiAbonne::IID));
}

TEST(Invocation, FacesDesNomsGeneres) {
  // The addresses are compared, not the contents: both names must give the same description
  // object.
  EXPECT_EQ(&TInfoServiceInvocableAuto::Create<IEssaiEtendu>(), &InfoService_IEssaiEtendu());
  // Created from the interface type alone, the proxy knows its GUID and client types but has no
  // service yet.
  auto p = TProxyGeneriqueServiceInvocable::Create<IEssaiEtendu>(0x20, false, &TFSTout);
  EXPECT_EQ(p->GuidService(), IEssaiEtendu::IID);
  EXPECT_EQ(p->TypesClient, 0x20u);
  EXPECT_EQ(p->Service(), nullptr);
  // The format given here is not supported, and the refusal comes at creation instead of at the
  // first call.
  EXPECT_THROW(TProxyGeneriqueServiceInvocable::Create<IEssaiEtendu>(0x20, false, &TFSPourTrace),
               ENotSupportedException);
}

namespace {
// Returns, receives and replaces objects, to cover the two ways they cross a call: counted
// interfaces, and raw pointers whose ownership passes from hand to hand.
class TServiceObjets : public TImplemente<TObjetInterfacable, IEssaiObjets> {
 public:
  using TImplemente::TImplemente;
  TRef<IErreur> Erreur(const String& AMessage) override {
    // An empty message gives the nil result that the test needs.
    if (AMessage.empty()) return nullptr;
    return NouveauRef<TErreur>(true, AMessage);
  }
  String Message(IResultat* AResultat) override { return AResultat ? AResultat->GetMessage() : u"(nil)"; }
  void Prolonger(TRef<IErreur>& AErreur) override {
    // Puts a new object in place of the one received and leaves that one unchanged. From nil the
    // message is just "!".
    AErreur = NouveauRef<TErreur>(true, (AErreur ? AErreur->GetMessage() : u"") + u"!");
  }
  // Objects cross the call raw: the server frees what it returns once written.
  TErreur* Copier(TErreur* AErreur) override {
    // Abandonner gives up ownership without destroying the object; otherwise the owner would free
    // it on return and leave a dangling pointer.
    return AErreur ? NouveauPossede<TErreur>(false, AErreur->GetMessage() + u"'").Abandonner() : nullptr;
  }
  void Extraire(const String& AMessage, TErreur*& AErreur) override {
    // The output pointer is simply overwritten, so the caller must not pass one that it still
    // owns.
    AErreur = NouveauPossede<TErreur>(false, AMessage).Abandonner();
  }
  std::array<String, 3> Retourner(const std::array<String, 3>& ATableau) override {
    return {ATableau[2], ATableau[1], ATableau[0]};
  }
};
}  // namespace

TEST(Invocation, InterfacesObjetsEtTableauxFixes) {
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiObjets(),
                                                     TRef<IEssaiObjets>(NouveauRef<TServiceObjets>(true))));
  TInvocateurLocal invocateur(liste);
  TRef<IEssaiObjets> c(NouveauRef<TProxy_IEssaiObjets>(true, invocateur));
  // Interfaces: a new object on each side, nil as nil.
  TRef<IErreur> e = c->Erreur(u"disque plein");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetMessage(), u"disque plein");
  EXPECT_FALSE(c->Erreur(u""));
  EXPECT_EQ(c->Message(e.Get()), u"disque plein");
  EXPECT_EQ(c->Message(nullptr), u"(nil)");
  // v and e start on the same object. After the call v refers to a new one, and e must still read
  // the old message.
  TRef<IErreur> v = e;
  c->Prolonger(v);
  EXPECT_EQ(v->GetMessage(), u"disque plein!");
  EXPECT_EQ(e->GetMessage(), u"disque plein");
  // Objects: the server frees what it read and what it returned; the caller owns what it receives.
  TPossede<TErreur> o = NouveauPossede<TErreur>(false, u"a");
  // The raw result belongs to the caller, so it goes into an owner at once and is freed even if a
  // later check ends the test.
  TPossede<TErreur> copie(c->Copier(o.Get()));
  ASSERT_NE(copie.Get(), nullptr);
  EXPECT_EQ(copie->GetMessage(), u"a'");
  EXPECT_EQ(c->Copier(nullptr), nullptr);
  // Starts null, since the call overwrites it, and is handed to an owner just after.
  TErreur* LExtrait = nullptr;
  c->Extraire(u"b", LExtrait);
  TPossede<TErreur> extrait(LExtrait);
  ASSERT_NE(extrait.Get(), nullptr);
  EXPECT_EQ(extrait->GetMessage(), u"b");
  // Fixed arrays: the elements, no count.
  EXPECT_EQ(c->Retourner({u"x", u"yy", u""}), (std::array<String, 3>{u"", u"yy", u"x"}));
  // Method 8 is Retourner: the numbering starts at 3 with Erreur and this is the sixth method of
  // the service.
  const auto& m = InfoService_IEssaiObjets().Methodes[8];
  // 24 bytes for three elements, or 8 for each. The array's length is part of its type, which is
  // why no count is needed.
  EXPECT_EQ(m.Parametres[1].Serialisateur->TailleValeur(), 24);
  EXPECT_EQ(m.Parametres[1].Serialisateur->Description().NombreElements, 3);
}

TEST(Invocation, ChainesOctets) {
  class TServiceOctets : public TImplemente<TObjetInterfacable, IEssaiOctets> {
   public:
    using TImplemente::TImplemente;
    TBytes Inverser(const TBytes& AOctets) override { return TBytes(AOctets.rbegin(), AOctets.rend()); }
    // Makes the value longer than what was sent, so the client must resize its buffer on return;
    // an empty input comes back with 40 bytes.
    void Completer(TBytes& AOctets) override { AOctets.append(40, uint8_t{0xEE}); }
  };
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiOctets(),
                                                     TRef<IEssaiOctets>(NouveauRef<TServiceOctets>(true))));
  TInvocateurLocal invocateur(liste);
  TRef<IEssaiOctets> c(NouveauRef<TProxy_IEssaiOctets>(true, invocateur));
  TBytes longs(1000, 0);
  // The cast wraps every 256 bytes: index 256 gives 0 again and index 999 gives 231. The zeros
  // inside the data show that a zero does not end it.
  for (size_t i = 0; i < longs.size(); ++i) longs[i] = static_cast<uint8_t>(i);
  for (const TBytes& o : {TBytes(), TBytes{1, 2, 3}, longs}) {
    EXPECT_EQ(c->Inverser(o), TBytes(o.rbegin(), o.rend()));
    // Completer changes its argument, so it works on a copy and o stays available for the
    // comparison.
    TBytes v = o;
    c->Completer(v);
    EXPECT_EQ(v, o + TBytes(40, uint8_t{0xEE}));
  }
}

namespace {
// A published service: its proxies are made once, after construction, and keep it alive.
class TServicePublie : public TImplemente<TServiceInvocable, IEssaiCalcul> {
 public:
  // The counter and the flag live outside the object, because the test reads the flag after the
  // object is gone. Both must outlive it.
  TServicePublie(TListeProxiesServicesInvocables& AListe, int& APublications, bool& ADetruit)
      : TImplemente(AListe), FPublications(APublications), FDetruit(ADetruit) {}
  void Rien() override {}
  // Deliberately not a sum: 4 and 2 give 42, while swapped arguments would give 24.
  int32_t Additionner(int32_t A, int32_t B) override { return A * 10 + B; }
  double Moyenne(double, double) override { return 0; }
  String Saluer(const String& ANom) override { return ANom; }
  void Doubler(String&) override {}
  void Decouper(const String&, String&, String&) override {}
  int64_t Somme(std::span<const int32_t>) override { return 0; }
  std::vector<int32_t> Inverser(const std::vector<int32_t>& AValeurs) override { return AValeurs; }
  TypeFiche Deplacer(const TypeFiche& AFiche, int32_t) override { return AFiche; }
  TypeCouleurs Couleurs(TypeCouleurs AEnsemble, TypeCouleur) override { return AEnsemble; }
  void Echouer(const String&) override {}
  void Protegee() override {}

 protected:
  // Protected, so the object goes away through its reference count; the flag tells the test when
  // that happens.
  ~TServicePublie() override { FDetruit = true; }
  // Called during creation, without any action by the test. The counter would show a second
  // publication.
  void PublierProxies() override {
    ++FPublications;
    // The 4 and the true are what the test reads back as TypesClient and AsynchronePossible.
    PublierProxy(Dispatcheur_IEssaiCalcul(), 4, true);
  }

 private:
  int& FPublications;
  bool& FDetruit;
};
}  // namespace

TEST(Invocation, ServicePublieSesProxiesUneFois) {
  TListeProxiesServicesInvocables LListe;
  int LPublications = 0;
  bool LDetruit = false;
  TRef<TServicePublie> s = NouveauRef<TServicePublie>(LListe, LPublications, LDetruit);
  // Already published when the creation returns: the test has called nothing on the service yet.
  EXPECT_EQ(LPublications, 1);
  ASSERT_TRUE(LListe.ProxyRecense(IEssaiCalcul::IID));
  const TProxyServeur& p = LListe.GetProxy(IEssaiCalcul::IID);
  // The proxy holds the service itself, which is the reference that keeps it alive later in the
  // test.
  EXPECT_EQ(p.Service(), s->AsIInterface());
  EXPECT_EQ(p.TypesClient, 4u);
  EXPECT_TRUE(p.AsynchronePossible);
  // The proxy was registered for client type 4, so asking for 2 gives an empty table.
  EXPECT_EQ(LListe.TableauProxies(2).size(), 0u);
  TInvocateurLocal LInvocateur{LListe};
  {
    // The client proxy lives in its own block, so it is gone before the test of the last
    // references begins.
    TRef<IEssaiCalcul> c{NouveauRef<TProxy_IEssaiCalcul>(true, LInvocateur)};
    EXPECT_EQ(c->Additionner(4, 2), 42);
  }
  s = nullptr;
  // The test's own reference is gone, yet the service survives through the one held by its proxy
  // in the list.
  EXPECT_FALSE(LDetruit);
  LListe.Vider();  // the list held the last reference
  EXPECT_TRUE(LDetruit);
}

TEST(Invocation, JournalSurUneTraceNommee) {
  const std::string LDossier = CreerDossierTemporaireEssai("journal");
  const std::string f = LDossier + "/Invocations.traces";
  // The trace is created inactive under a name. The journal below is given the same name, which is
  // its sole link to this object and its file.
  TTraceSimple t(u"InvocationsEssai", Utf8VersChaine(f), false, 1, false);
  BancInvocation b;
  b.Liste.SetJournalInvocations(NouveauRef<TJournalInvocationsServicesTrace>(u"InvocationsEssai"_s));
  b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, {}, nullptr, 0);  // inactive: nothing written
  t.Activer(1);
  b.Liste.InvoquerService(IEssaiEtendu::IID, 3, {}, {}, nullptr, 0);
  TBytes oups = OctetsInvocation([](IFormatter* x) { x->EcrireString(u"oups"); });
  // 0x80000 is among the ignored bits, so the method does run and fail by itself; the bit then
  // appears in the text as $00080000.
  EXPECT_THROW(b.Liste.InvoquerService(IEssaiEtendu::IID, 13, oups, {}, nullptr, 0x80000), EConvertError);
  b.Liste.GetJournalInvocations()->NoterInformation(u"fin"_s);
  // Read in binary mode so that the \r\n line ends are compared as written. The trace object still
  // exists here, so each line must already have reached the file.
  std::ifstream in(f, std::ios::binary);
  const std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The accented capital stands in a literal of its own because the next letter, c, is a
  // hexadecimal digit and would otherwise be read as part of the \x89 escape.
  EXPECT_EQ(texte,
            "Invocation IEssaiEtendu.Rien\r\n"
            "Invocation IEssaiEtendu.Echouer\r\n"
            "\xC3\x89"
            "chec de l'invocation {0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}, m\xC3\xA9thode 13, "
            "autorisations $00080000 : oups (EConvertError)\r\n"
            "fin\r\n");
  std::filesystem::remove_all(LDossier);
}
