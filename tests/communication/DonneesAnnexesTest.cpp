// Annex data: composites of managers and transactions, the login token and the
// linguistic preferences applied around a call on the server.
#include <gtest/gtest.h>

#include "Essai.gen.h"
#include "base/Flux.h"
#include "communication/DonneesAnnexes.h"
#include "serialization/FormateurBinaire.h"

namespace {
using TJournal = std::vector<std::string>;

struct TTransactionNotee : TTransactionDonneesAnnexes {
  TJournal& J;
  std::string Nom;
  bool Echoue = false;
  TTransactionNotee(TJournal& AJ, std::string ANom, bool AEchoue = false)
      : J(AJ), Nom(std::move(ANom)), Echoue(AEchoue) {}
  void Debuter() override {
    if (Echoue) throw EConvertError(u"refus");
    J.push_back("debut " + Nom);
  }
  void Terminer(bool ASucces) override { J.push_back((ASucces ? "succes " : "echec ") + Nom); }
};

struct TGestionNotee : TGestionDonneesAnnexes {
  TJournal& J;
  std::string Nom;
  bool AvecTransaction;
  TGestionNotee(TJournal& AJ, std::string ANom, bool AAvec) : J(AJ), Nom(std::move(ANom)), AvecTransaction(AAvec) {}
  std::unique_ptr<TTransactionDonneesAnnexes> LireDonnees(IFormatter*, int32_t) override {
    if (!AvecTransaction) return nullptr;
    return std::make_unique<TTransactionNotee>(J, Nom);
  }
};

TBytes Ecrire(TGestionDonneesAnnexes& AGestion, int32_t AAutorisations) {
  TBinaryFormatter* f = Nouveau<TBinaryFormatter>();
  try {
    AGestion.EcrireDonnees(f, AAutorisations);
  } catch (...) {
    f->Free();
    throw;
  }
  auto* m = static_cast<TMemoryStream*>(f->GetFlux());
  TBytes r = m->GetSize() == 0 ? TBytes() : m->Octets();
  f->Free();
  return r;
}

// A service that notes the token and the preferences its calls run under.
class TServiceNotant : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  using TImplemente::TImplemente;
  void Signaler(const String&, int32_t) override {
    Jeton = JetonLoginDeLAppel();
    Preferences = PreferencesLinguistiquesDeLAppel();
  }
  void Cumuler(int32_t&) override {}
  void Echouer(const String& AMessage) override { throw EConvertError(AMessage); }
  TGUID Jeton;
  std::vector<uint16_t> Preferences;
};
}  // namespace

TEST(DonneesAnnexes, CompositeDeGestions) {
  TJournal j;
  TGestionDonneesAnnexesComposee c({std::make_shared<TGestionNotee>(j, "a", false),
                                    std::make_shared<TGestionNotee>(j, "b", true),
                                    std::make_shared<TGestionNotee>(j, "c", false)});
  auto t = c.LireDonnees(nullptr, 0);
  // The one transaction itself, not a composite.
  ASSERT_NE(dynamic_cast<TTransactionNotee*>(t.get()), nullptr);
  c.Ajouter(std::make_shared<TGestionNotee>(j, "d", true));
  t = c.LireDonnees(nullptr, 0);
  ASSERT_NE(dynamic_cast<TTransactionBackendServicesComposee*>(t.get()), nullptr);
  t->Debuter();
  t->Terminer(true);
  EXPECT_EQ(j, (TJournal{"debut b", "debut d", "succes d", "succes b"}));
  EXPECT_EQ(CombinerTransactions({}), nullptr);
}

TEST(DonneesAnnexes, DebutQuiEchoueTermineCeQuiAvaitCommence) {
  TJournal j;
  std::vector<std::unique_ptr<TTransactionDonneesAnnexes>> v;
  v.push_back(std::make_unique<TTransactionNotee>(j, "1"));
  v.push_back(std::make_unique<TTransactionNotee>(j, "2"));
  v.push_back(std::make_unique<TTransactionNotee>(j, "3", true));
  auto t = CombinerTransactions(std::move(v));
  EXPECT_THROW(t->Debuter(), EConvertError);
  EXPECT_EQ(j, (TJournal{"debut 1", "debut 2", "echec 2", "echec 1"}));
}

TEST(DonneesAnnexes, JetonEtPreferencesAutourDeLAppel) {
  auto jeton = std::make_shared<TGestionDonneesAnnexesJetonsLogin>();
  auto langues = std::make_shared<TGestionDonneesAnnexesPreferencesLinguistiques>();
  TGestionDonneesAnnexesComposee client({jeton, langues});
  jeton->Jeton = "{0B9E2A45-61C3-4F7D-8E20-3A5B6C7D8E9F}"_guid;
  langues->Preferences = {0x040C, 0x0409};
  // The server side reads with its own managers (no current token of its own).
  TGestionDonneesAnnexesComposee serveur({std::make_shared<TGestionDonneesAnnexesJetonsLogin>(),
                                          std::make_shared<TGestionDonneesAnnexesPreferencesLinguistiques>()});
  TServiceNotant* s = Nouveau<TServiceNotant>(true);
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(
      std::make_shared<TProxyServeur>(Dispatcheur_IEssaiAbonne(), TRef<IInterface>(static_cast<IEssaiAbonne*>(s))));
  TBytes params;
  {
    TBinaryFormatter* f = Nouveau<TBinaryFormatter>();
    f->EcrireString(u"x");
    f->EcrireInteger(1);
    params = static_cast<TMemoryStream*>(f->GetFlux())->Octets();
    f->Free();
  }
  TBytes annexes = Ecrire(client, 0);
  EXPECT_EQ(annexes.size(), 16u + 4u + 4u);
  liste.InvoquerService(IEssaiAbonne::IID, 3, params, annexes, &serveur, 0);
  EXPECT_EQ(s->Jeton, jeton->Jeton);
  EXPECT_EQ(s->Preferences, (std::vector<uint16_t>{0x040C, 0x0409}));
  // Restored once the call ended.
  EXPECT_TRUE(JetonLoginDeLAppel().EstNul());
  EXPECT_TRUE(PreferencesLinguistiquesDeLAppel().empty());

  // Notifications carry neither; control and authentication-exempt requests no token.
  EXPECT_TRUE(Ecrire(client, 0x10).empty());
  EXPECT_EQ(Ecrire(client, 0x100).size(), 8u);
  EXPECT_EQ(Ecrire(client, 0x800000).size(), 8u);

  // Nobody logged in: refused on both sides.
  const String refus = u"L'accès est interdit aux utilisateurs non authentifiés.";
  jeton->Jeton = TGUID();
  try {
    Ecrire(client, 0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), refus);
  }
  TBytes nul = TBytes(16, 0) + TBytes{0, 0, 0, 0};
  s->Jeton = TGUID();
  try {
    liste.InvoquerService(IEssaiAbonne::IID, 3, params, nul, &serveur, 0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), refus);
  }
  EXPECT_TRUE(s->Jeton.EstNul());  // the method did not run
  // A count of preferences beyond the bytes is refused.
  TBytes trop = TBytes(16, 1) + TBytes{0xFF, 0xFF, 0, 0};
  EXPECT_THROW(liste.InvoquerService(IEssaiAbonne::IID, 3, params, trop, &serveur, 0), Exception);
}
