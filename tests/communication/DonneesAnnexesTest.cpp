// Annex data: composites of managers and transactions, their travelling form,
// and the linguistic preferences applied around a call on the server.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "Essai.gen.h"
#include "base/Flux.h"
#include "base/LanguesUI.h"
#include "communication/DonneesAnnexes.gen.h"
#include "communication/DonneesAnnexes.h"
#include "serialization/FormateurBinaire.h"

namespace {
using TJournalAnnexes = std::vector<std::string>;

// Records its start and end in a journal shared by reference, so that a test can compare the order
// of calls across several transactions. The journal must outlive the transaction.
class TTransactionNotee : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  TTransactionNotee(TJournalAnnexes& AJ, std::string ANom, bool AEchoue = false)
      : TImplemente(true), J(AJ), Nom(std::move(ANom)), Echoue(AEchoue) {}
  // The refusal comes before the journal entry: a transaction that fails to start leaves no
  // "debut" line.
  void Debuter(IJournalInvocationsServices* AJournal) override {
    if (Echoue) throw EConvertError(u"refus");
    J.push_back("debut " + Nom + (AJournal ? " journal" : ""));
  }
  void Terminer(bool ASucces) override { J.push_back((ASucces ? "succes " : "echec ") + Nom); }

 private:
  TJournalAnnexes& J;
  std::string Nom;
  bool Echoue;
};

// A manager whose data is just its name. It can hand out a transaction of the same name, which
// lets a test tell which managers contributed one.
class TGestionNotee : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TGestionNotee(TJournalAnnexes& AJ, std::string ANom, bool AAvec)
      : TImplemente(true), J(AJ), Nom(std::move(ANom)), AvecTransaction(AAvec) {}
  void EcrireDonnees(IFormatter* AFormateur, int32_t) override { AFormateur->EcrireString(Utf8VersChaine(Nom)); }
  // Notes the name found in the stream, not its own, so a reader out of step with the writer shows
  // up in the journal. The output reference is overwritten in both cases, with null when there is
  // no transaction.
  void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur, int32_t) override {
    J.push_back("lu " + ChaineVersUtf8(AFormateur->LireString()));
    ATransaction = AvecTransaction ? TRef<ITransactionBackendServices>(NouveauRef<TTransactionNotee>(J, Nom)) : nullptr;
  }

 private:
  TJournalAnnexes& J;
  std::string Nom;
  bool AvecTransaction;
};

TRef<IGestionDonneesAnnexes> Notee(TJournalAnnexes& AJ, std::string ANom, bool AAvec) {
  return TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionNotee>(AJ, std::move(ANom), AAvec));
}

// The bytes a binary formatter leaves after AEcrire.
TBytes OctetsAnnexes(const std::function<void(IFormatter*)>& AEcrire) {
  TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  AEcrire(f.Get());
  // The cast relies on a formatter made without arguments writing to a TMemoryStream. An empty
  // stream is answered apart, without asking it for its bytes.
  auto* m = static_cast<TMemoryStream*>(f->GetFlux());
  return m->GetSize() == 0 ? TBytes() : m->Octets();
}

template <class F>
void LireAnnexes(const TBytes& AOctets, F AUtiliser) {
  // The stream is declared before the formatter that uses it, so it is destroyed after it.
  TFluxLectureMemoire LFlux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&LFlux, false);
  AUtiliser(static_cast<IFormatter*>(f.Get()));
}

TBytes EcrireAnnexes(IGestionDonneesAnnexes* AGestion, int32_t AAutorisations) {
  return OctetsAnnexes([&](IFormatter* f) { AGestion->EcrireDonnees(f, AAutorisations); });
}

// The wire forms: a 32-bit integer little-endian; a string as its length, then its UTF-8 bytes.
TBytes EntierAnnexe(int32_t AValeur) {
  // Going through an unsigned value keeps the shifts well defined for negative numbers. For
  // example, 3 becomes 03 00 00 00.
  const auto n = static_cast<uint32_t>(AValeur);
  return TBytes{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                static_cast<uint8_t>(n >> 24)};
}
// The length counts UTF-8 bytes, not characters: "NIL" becomes 03 00 00 00 4E 49 4C.
TBytes ChaineAnnexe(const std::string& ATexte) {
  TBytes r = EntierAnnexe(static_cast<int32_t>(ATexte.size()));
  r.append(ATexte.begin(), ATexte.end());
  return r;
}

// A service that notes the preferences its calls run under.
class TServiceNotant : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  using TImplemente::TImplemente;
  // Captured while the call runs, since the thread's preferences may be different again once it
  // has returned.
  void Signaler(const String&, int32_t) override { Preferences = LanguesUIPrefereesThread(); }
  void Cumuler(int32_t&) override {}
  void Echouer(const String& AMessage) override { throw EConvertError(AMessage); }
  std::vector<uint16_t> Preferences;
};
}  // namespace

// Pins the identifiers of the interfaces: a changed value would fail here even if everything still
// compiled.
TEST(DonneesAnnexes, GuidsDesInterfaces) {
  EXPECT_EQ(IGestionDonneesAnnexes::IID, "{92CBCDB6-8F4A-44B7-BB23-2BEBB36FE65E}"_guid);
  EXPECT_EQ(ITransactionBackendServices::IID, "{64581BE2-A6FB-4FC4-ADB0-9FC845844877}"_guid);
  EXPECT_EQ(IJournalInvocationsServices::IID, "{7812A69C-CBA2-4EAC-B44F-EE8B3F307E04}"_guid);
}

TEST(DonneesAnnexes, CompositeDeGestions) {
  TJournalAnnexes j;
  TRef<TGestionDonneesAnnexesComposee> c = NouveauRef<TGestionDonneesAnnexesComposee>(true);
  c->SetGestions({Notee(j, "a", false), Notee(j, "b", true), Notee(j, "c", false)});
  const TBytes octets = EcrireAnnexes(c.Get(), 0);
  // The composite adds no count or separator of its own: the data is the plain concatenation. The
  // reading side therefore needs the same managers in the same order.
  EXPECT_EQ(octets, ChaineAnnexe("a") + ChaineAnnexe("b") + ChaineAnnexe("c"));
  TRef<ITransactionBackendServices> t;
  LireAnnexes(octets, [&](IFormatter* f) { c->LireDonnees(t, f, 0); });
  // Each manager read in order; the one transaction itself, not a composite.
  EXPECT_EQ(j, (TJournalAnnexes{"lu a", "lu b", "lu c"}));
  ASSERT_NE(dynamic_cast<TTransactionNotee*>(t.Get()), nullptr);
  j.clear();
  // With "d" two managers give a transaction, so the result becomes a composite that drives both.
  c->Ajouter(Notee(j, "d", true));
  LireAnnexes(EcrireAnnexes(c.Get(), 0), [&](IFormatter* f) { c->LireDonnees(t, f, 0); });
  ASSERT_NE(dynamic_cast<TTransactionBackendServicesComposee*>(t.Get()), nullptr);
  t->Debuter(nullptr);
  t->Terminer(true);
  // Starts follow the order of the managers and ends run backwards, like nested scopes: b, d, then
  // d, b. Managers "a" and "c" gave no transaction and appear only as read.
  EXPECT_EQ(j, (TJournalAnnexes{"lu a", "lu b", "lu c", "lu d", "debut b", "debut d", "succes d", "succes b"}));
  EXPECT_EQ(CombinerTransactions({}).Get(), nullptr);
  // Null entries are dropped before combining, so a list of nothing but nulls gives null, just
  // like an empty list.
  EXPECT_EQ(CombinerTransactions({nullptr, nullptr}).Get(), nullptr);
}

// The third transaction refuses to start. The two already started are ended as failures, last one
// first, and the exception still reaches the caller. The third gets no end because it never began,
// and the null in the list is skipped.
TEST(DonneesAnnexes, DebutQuiEchoueTermineCeQuiAvaitCommence) {
  TJournalAnnexes j;
  TRef<ITransactionBackendServices> t =
      CombinerTransactions({TRef<ITransactionBackendServices>(NouveauRef<TTransactionNotee>(j, "1")), nullptr,
                            TRef<ITransactionBackendServices>(NouveauRef<TTransactionNotee>(j, "2")),
                            TRef<ITransactionBackendServices>(NouveauRef<TTransactionNotee>(j, "3", true))});
  EXPECT_THROW(t->Debuter(nullptr), EConvertError);
  EXPECT_EQ(j, (TJournalAnnexes{"debut 1", "debut 2", "echec 2", "echec 1"}));
}

TEST(DonneesAnnexes, LeCompositeVoyageCommeObjet) {
  // The stream names classes as text; they must be declared before reading can turn those names
  // back into objects.
  DeclarerClassesDonneesAnnexes();
  TRef<TGestionDonneesAnnexesPreferencesLinguistiques> p =
      NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true);
  ChangerLanguesUIPrefereesThread({0x040C});  // not part of the travelling form
  TRef<IGestionDonneesAnnexes> interne = TGestionDonneesAnnexesComposee::Creer({});
  // The same manager stands at both ends of the list. It is written out in full each time, with no
  // reference back to the first occurrence.
  TRef<IGestionDonneesAnnexes> c = TGestionDonneesAnnexesComposee::Creer(
      {TRef<IGestionDonneesAnnexes>(p.Get()), interne, TRef<IGestionDonneesAnnexes>(p.Get())});
  // Unlike EcrireDonnees, which writes what the managers have to say, this writes the managers
  // themselves. The preferences manager has no state to send, so its class name is all there is.
  const TBytes octets = OctetsAnnexes([&](IFormatter* f) { f->EcrireInterface(c.Get(), &TFSTout); });
  // Class name, count, then each manager as an object (a composite inside a composite too).
  EXPECT_EQ(octets, ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(3) +
                        ChaineAnnexe("TGESTIONDONNEESANNEXESPREFERENCESLINGUISTIQUES") +
                        ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(0) +
                        ChaineAnnexe("TGESTIONDONNEESANNEXESPREFERENCESLINGUISTIQUES"));
  TRef<IGestionDonneesAnnexes> lu;
  LireAnnexes(octets, [&](IFormatter* f) {
    lu = Supports<IGestionDonneesAnnexes>(f->LireInterface(&TFSTout, IGestionDonneesAnnexes::IID));
  });
  auto* composite = dynamic_cast<TGestionDonneesAnnexesComposee*>(lu.Get());
  ASSERT_NE(composite, nullptr);
  ASSERT_EQ(composite->GetGestions().size(), 3u);
  EXPECT_NE(dynamic_cast<TGestionDonneesAnnexesPreferencesLinguistiques*>(composite->GetGestions()[0].Get()), nullptr);
  EXPECT_NE(dynamic_cast<TGestionDonneesAnnexesComposee*>(composite->GetGestions()[1].Get()), nullptr);
  // Written again, the same bytes.
  EXPECT_EQ(OctetsAnnexes([&](IFormatter* f) { f->EcrireInterface(lu.Get(), &TFSTout); }), octets);
  // A nil manager travels as NIL and comes back as nil.
  const TBytes nil = OctetsAnnexes([&](IFormatter* f) { f->EcrireInterface(nullptr, &TFSTout); });
  EXPECT_EQ(nil, ChaineAnnexe("NIL"));
  // The preferences belong to the thread and would carry over into the next test run on it.
  ChangerLanguesUIPrefereesThread({});
}

TEST(DonneesAnnexes, FormeDuCompositeRefuseeQuandElleMent) {
  DeclarerClassesDonneesAnnexes();
  struct TCas {
    const char* Nom;
    TBytes Octets;
  };
  // Each entry is a class name followed by a damaged body. Read as little-endian, FF FF FF 0F is a
  // count of 268435455 with no elements behind it, and FF FF FF FF is -1.
  const TCas cas[] = {
      {"count beyond the bytes", ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + TBytes{0xFF, 0xFF, 0xFF, 0x0F}},
      {"negative count", ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + TBytes{0xFF, 0xFF, 0xFF, 0xFF}},
      {"element that is no manager",
       ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(1) + ChaineAnnexe("TERREUR")},
      {"truncated element", ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(2) + ChaineAnnexe("NIL")},
      // A nil manager would be called at every request.
      {"nil element", ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(1) + ChaineAnnexe("NIL")},
      {"nil after a manager", ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(2) +
                                  ChaineAnnexe("TGESTIONDONNEESANNEXESPREFERENCESLINGUISTIQUES") + ChaineAnnexe("NIL")},
      {"nil inside a composite inside a composite", ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") + EntierAnnexe(1) +
                                                        ChaineAnnexe("TGESTIONDONNEESANNEXESCOMPOSEE") +
                                                        EntierAnnexe(1) + ChaineAnnexe("NIL")},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Any type derived from Exception is accepted, so the cases fix that reading is refused, not
    // which error reports it.
    EXPECT_THROW(LireAnnexes(c.Octets, [](IFormatter* f) { f->LireInterface(&TFSTout, IGestionDonneesAnnexes::IID); }),
                 Exception);
  }
}

// Follows the preferences from the caller's thread into the annex bytes, then into the serving
// thread for the length of one call. Client and server use separate manager objects, so the bytes
// are the only link between the two.
TEST(DonneesAnnexes, PreferencesAutourDeLAppel) {
  TRef<TGestionDonneesAnnexesPreferencesLinguistiques> langues =
      NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true);
  // The caller's languages: the thread's own.
  ChangerLanguesUIPrefereesThread({0x040C, 0x0409});
  TRef<IGestionDonneesAnnexes> client =
      TGestionDonneesAnnexesComposee::Creer({TRef<IGestionDonneesAnnexes>(langues.Get())});
  // The server side reads with its own managers.
  TRef<IGestionDonneesAnnexes> serveur = TGestionDonneesAnnexesComposee::Creer(
      {TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
  TRef<TServiceNotant> s = NouveauRef<TServiceNotant>(true);
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(std::make_shared<TProxyServeur>(Dispatcheur_IEssaiAbonne(), TRef<IEssaiAbonne>(s)));
  // The parameters match the signature of Signaler, a string then an integer. Method number 3 in
  // the calls below is the one that reaches it, as the recorded preferences show.
  const TBytes params = OctetsAnnexes([](IFormatter* f) {
    f->EcrireString(u"x");
    f->EcrireInteger(1);
  });
  const TBytes annexes = EcrireAnnexes(client.Get(), 0);
  // A 32-bit count, here 2, then each language as 16 bits little-endian: 0x040C gives 0C 04 and
  // 0x0409 gives 09 04.
  EXPECT_EQ(annexes, (TBytes{2, 0, 0, 0, 0x0C, 0x04, 0x09, 0x04}));
  // The serving thread (this one here) has languages of its own: the call runs under the caller's.
  ChangerLanguesUIPrefereesThread({0x0407});
  // The annexes travel apart from the parameters. The server's composite reads them, and the
  // resulting transaction surrounds the call.
  liste.InvoquerService(IEssaiAbonne::IID, 3, params, annexes, serveur.Get(), 0);
  EXPECT_EQ(s->Preferences, (std::vector<uint16_t>{0x040C, 0x0409}));
  // Its own again once the call ended.
  EXPECT_EQ(LanguesUIPrefereesThread(), (TypeLanguesUI{0x0407}));
  // A thread without languages of its own gets none back.
  ChangerLanguesUIPrefereesThread({});
  liste.InvoquerService(IEssaiAbonne::IID, 3, params, annexes, serveur.Get(), 0);
  EXPECT_EQ(s->Preferences, (std::vector<uint16_t>{0x040C, 0x0409}));
  EXPECT_TRUE(LanguesUIPrefereesThread().empty());
  // The thread's languages as the caller's, whole: (2057, 9, 1036, 12).
  ChangerLanguesUIPrefereesThread({2057, 9, 1036, 12});
  // The count is 4, then 2057 is 0x0809 and gives 09 08, 9 gives 09 00, 1036 is 0x040C and gives
  // 0C 04, and 12 gives 0C 00. Order is kept and neutral languages are not removed.
  EXPECT_EQ(EcrireAnnexes(client.Get(), 0), (TBytes{4, 0, 0, 0, 0x09, 0x08, 0x09, 0, 0x0C, 0x04, 0x0C, 0}));
  // Without languages of its own, the process's.
  ChangerLanguesUIPrefereesThread({});
  {
    // The block limits how long the process-wide value is replaced. 1053 is 0x041D, hence the
    // bytes 1D 04.
    const TCrochetTemporaire LProcessus(DefinirLanguesUIPrefereesProcessus, {1053}, LanguesUIPrefereesProcessus());
    EXPECT_EQ(EcrireAnnexes(client.Get(), 0), (TBytes{1, 0, 0, 0, 0x1D, 0x04}));
  }

  // The reading side gets no transaction for a notification.
  TRef<ITransactionBackendServices> t;
  // With the 0x10 flag the reader must not touch the stream: it is empty, so even reading the
  // count would run past its end. Writer and reader have to be given the same flag to stay in
  // step.
  LireAnnexes(TBytes{}, [&](IFormatter* f) { serveur->LireDonnees(t, f, 0x10); });
  EXPECT_FALSE(t);
  // Notifications carry none.
  EXPECT_TRUE(EcrireAnnexes(client.Get(), 0x10).empty());
  // A count of preferences beyond the bytes is refused.
  EXPECT_THROW(liste.InvoquerService(IEssaiAbonne::IID, 3, params, TBytes{0xFF, 0xFF, 0, 0}, serveur.Get(), 0),
               Exception);
}
