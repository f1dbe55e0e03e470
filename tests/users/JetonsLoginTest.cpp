// The login-token annex data: its bytes, the flags that carry no token, the
// console's token memory around an incoming call, the server's sessions, and
// the binding of a manager received from a server.
#include "users/GestionDonneesAnnexesJetonsLogin.h"

#include <gtest/gtest.h>

#include "InformationApplicationEssai.h"
#include "Outils.h"
#include "base/DictionnaireExtensions.h"
#include "base/Flux.h"
#include "communication/DonneesAnnexes.h"
#include "serialization/FormateurBinaire.h"
#include "users/Utilisateurs.h"

namespace {
const TGUID CJetonA = "{0A000000-0000-0000-0000-00000000000A}"_guid;
const TGUID CJetonB = "{01020304-0506-0708-090A-0B0C0D0E0F10}"_guid;

// The call the tests make: SeDeloguer, noting the token memory (or the current session) meanwhile.
class TServiceNotant : public TImplemente<TObjetInterfacable, IServiceASAuthentificationAsync> {
 public:
  explicit TServiceNotant(std::function<void()> APendant) : TImplemente(true), FPendant(std::move(APendant)) {}
  void SeDeloguer() override {
    FPendant();
    if (Echouer) throw EConvertError(u"raté"_s);
  }
  bool Echouer = false;

 private:
  std::function<void()> FPendant;
};

struct Liste {
  TListeProxiesServicesInvocables L;
  TRef<TServiceNotant> S;
  explicit Liste(std::function<void()> APendant) : S(NouveauRef<TServiceNotant>(std::move(APendant))) {
    L.AjouterProxy(
        std::make_shared<TProxyServeur>(Dispatcheur_IServiceASAuthentificationAsync(),
                                        TRef<IInterface>(static_cast<IServiceASAuthentificationAsync*>(S.Get()))));
  }
  void Appeler(IGestionDonneesAnnexes* AGestion, const TBytes& AAnnexes, int32_t AAutorisations = 0) {
    L.InvoquerService(IServiceASAuthentificationAsync::IID, 3, {}, AAnnexes, AGestion, AAutorisations);
  }
};

class TJournalNote : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  TJournalNote() : TImplemente(true) {}
  void NoterInvocation(const String&, const String&) override {}
  void NoterEchec(const Exception&, const TGUID&, int32_t, int32_t) override {}
  void NoterInformation(const String& ATexte) override { Lignes.push_back(ATexte); }
  std::vector<String> Lignes;
};
}  // namespace

TEST(JetonsLogin, OctetsEtDrapeauxSansJeton) {
  TRef<IMemorisationJetonLogin> m(NouveauRef<TMemorisationJetonLogin>());
  TRef<IGestionDonneesAnnexes> g = TGestionDonneesAnnexesJetonsLogin::CreerPourMemorisation(m.Get());
  const String refus = u"L'accès est interdit aux utilisateurs non authentifiés.";
  // Nobody logged in: refused before anything is written.
  EXPECT_EQ(MessageDe([&] { OctetsDe([&](IFormatter* f) { g->EcrireDonnees(f, 0); }); }), refus);
  m->MemoriserJeton(CJetonB);
  // The GUID's memory layout: first field little-endian, then two 2-byte fields, then 8 bytes.
  EXPECT_EQ(OctetsDe([&](IFormatter* f) { g->EcrireDonnees(f, 0x1000); }),
            (TBytes{4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}));
  struct {
    const char* Nom;
    int32_t Drapeaux;
  } const sans[] = {{"notification", 0x1010}, {"contrôle", 0x100}, {"exempté", 0x800000}};
  for (const auto& c : sans) {
    SCOPED_TRACE(c.Nom);
    m->OublierJeton();
    EXPECT_TRUE(OctetsDe([&](IFormatter* f) { g->EcrireDonnees(f, c.Drapeaux); }).empty());
    TRef<ITransactionBackendServices> t;
    LireOctets(TBytes(16, 1), [&](IFormatter* f) { g->LireDonnees(t, f, c.Drapeaux); });
    EXPECT_FALSE(t);
  }
  // A null token received is refused.
  TRef<ITransactionBackendServices> t;
  EXPECT_EQ(MessageDe([&] { LireOctets(TBytes(16, 0), [&](IFormatter* f) { g->LireDonnees(t, f, 0); }); }), refus);
}

TEST(JetonsLogin, LaMemoireRepondLeJetonDeLAppelPuisLeSienReparait) {
  TRef<IMemorisationJetonLogin> m(NouveauRef<TMemorisationJetonLogin>());
  TRef<IGestionDonneesAnnexes> g = TGestionDonneesAnnexesJetonsLogin::CreerPourMemorisation(m.Get());
  m->MemoriserJeton(CJetonA);
  TGUID vu;
  Liste l([&] { vu = m->GetJeton(); });
  const TBytes annexes(reinterpret_cast<const uint8_t*>(&CJetonB), 16);
  l.Appeler(g.Get(), annexes);
  EXPECT_EQ(vu, CJetonB);
  EXPECT_EQ(m->GetJeton(), CJetonA);
  // Also when the call raised.
  l.S->Echouer = true;
  vu = TGUID();
  EXPECT_THROW(l.Appeler(g.Get(), annexes), EConvertError);
  EXPECT_EQ(vu, CJetonB);
  EXPECT_EQ(m->GetJeton(), CJetonA);
  // A call without a token is refused before the method runs.
  vu = TGUID();
  EXPECT_EQ(MessageDe([&] { l.Appeler(g.Get(), TBytes(16, 0)); }),
            u"L'accès est interdit aux utilisateurs non authentifiés.");
  EXPECT_TRUE(vu.EstNul());
}

TEST(JetonsLogin, LeGestionnaireRecuSeLieALaMemoireDuContexteOuAuService) {
  DemarrerUtilisateurs();
  DeclarerClassesDonneesAnnexes();
  // The server's manager travels as its class name alone, inside the composite.
  TRef<IGestionDonneesAnnexes> serveur = TGestionDonneesAnnexesComposee::Creer(
      {TGestionDonneesAnnexesJetonsLogin::CreerPourSessions(nullptr, true),
       TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
  const TBytes octets = OctetsDe([&](IFormatter* f) { f->EcrireInterface(serveur.Get(), &TFSTout); });
  auto Chaine = [](const std::string& s) {
    TBytes r{static_cast<uint8_t>(s.size()), 0, 0, 0};
    r.append(s.begin(), s.end());
    return r;
  };
  const TBytes attendu = Chaine("TGESTIONDONNEESANNEXESCOMPOSEE") + TBytes{2, 0, 0, 0} +
                         Chaine("TGESTIONDONNEESANNEXESJETONSLOGIN") +
                         Chaine("TGESTIONDONNEESANNEXESPREFERENCESLINGUISTIQUES");
  EXPECT_EQ(octets, attendu);
  // Read in the context of a server's connection: bound to that server's token memory.
  TRef<IMemorisationJetonLogin> m(NouveauRef<TMemorisationJetonLogin>());
  TRef<IContexteSerialisation> contexte(NouveauRef<TContexteSerialisationMemorisationJeton>(m.Get()));
  auto LireJetons = [&](IContexteSerialisation* AContexte) {
    TRef<IGestionDonneesAnnexes> g;
    LireOctets(
        octets,
        [&](IFormatter* f) {
          g = Supports<IGestionDonneesAnnexes>(f->LireInterface(&TFSTout, IGestionDonneesAnnexes::IID));
        },
        AContexte);
    auto* c = dynamic_cast<TGestionDonneesAnnexesComposee*>(g.Get());
    return TRef<IGestionDonneesAnnexes>(c ? c->GetGestions()[0] : nullptr);
  };
  TRef<IGestionDonneesAnnexes> j = LireJetons(contexte.Get());
  auto* lu = dynamic_cast<TGestionDonneesAnnexesJetonsLogin*>(j.Get());
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->MemorisationJeton(), m.Get());
  EXPECT_EQ(lu->GestionSessions(), nullptr);
  // Without one: the process-wide service, whose absence raises.
  EXPECT_EQ(MessageDe([&] { LireJetons(nullptr); }), u"Extension non recensée {690DE134-E4B5-423C-9150-6E3A5312E08A}");
  TRef<IMemorisationJetonLogin> global(NouveauRef<TMemorisationJetonLogin>());
  TSingletonDictionnaireExtensions::AjouterExtension(IMemorisationJetonLogin::IID, global.Get());
  j = LireJetons(nullptr);
  TSingletonDictionnaireExtensions::SupprimerExtension(IMemorisationJetonLogin::IID);
  EXPECT_EQ(dynamic_cast<TGestionDonneesAnnexesJetonsLogin*>(j.Get())->MemorisationJeton(), global.Get());
}

namespace {
class TSecurisation : public TImplemente<TObjetInterfacable, IGestionSecurisationCompteServeur> {
 public:
  explicit TSecurisation(bool CJetonA) : TImplemente(true), FAuthentifie(CJetonA) {}
  bool EstCompteAuthentifie() override { return FAuthentifie; }

 private:
  bool FAuthentifie;
};
}  // namespace

TEST(JetonsLogin, CoteServeurLaSessionDuJetonEstCouranteLeTempsDeLAppel) {
  TRef<TGestionSessionCourante> courante = NouveauRef<TGestionSessionCourante>();
  TRef<TGestionSessionsUtilisateurs> sessions = NouveauRef<TGestionSessionsUtilisateurs>(
      TRef<IInformationApplication>(NouveauRef<TInformationApplicationEssai>()).Get(), courante.Get(), nullptr);
  sessions->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
  TRef<ISessionUtilisateur> s = sessions->CreerSessionClientExecutable(
      PKV_VELARIN, GAO_AdminRelais, TypeVersion{1}, u"p", false, TGUID(), false, CJetonB, CJetonA, nullptr, 3,
      AutoriseModif, 0, 7, 0, ML_ModeAdministratif, false);
  TRef<IGestionDonneesAnnexes> g = TGestionDonneesAnnexesJetonsLogin::CreerPourSessions(sessions.Get(), true);
  TRef<ISessionUtilisateur> vue;
  Liste l([&] { vue = courante->GetSessionCourante(); });
  TRef<TJournalNote> journal = NouveauRef<TJournalNote>();
  l.L.SetJournalInvocations(journal);
  const TBytes annexes(reinterpret_cast<const uint8_t*>(&CJetonB), 16);
  l.Appeler(g.Get(), annexes);
  EXPECT_EQ(vue.Get(), s.Get());
  EXPECT_FALSE(courante->GetSessionCourante());
  // The journal names the session by a digest, never by its GUID (the bearer token).
  ASSERT_EQ(journal->Lignes.size(), 1u);
  EXPECT_EQ(journal->Lignes[0],
            u"Invocation de service pour la session " + TGestionSessionsUtilisateurs::ResumeIdSession(CJetonB));
  EXPECT_EQ(journal->Lignes[0].find(u"0102"), String::npos);
  // Outgoing calls take the current session's GUID.
  sessions->ActiverSession(CJetonB, true);
  EXPECT_EQ(OctetsDe([&](IFormatter* f) { g->EcrireDonnees(f, 0); }), annexes);
  sessions->ChangerSessionCourante(nullptr, 0);
  // An unknown session is refused; an account the server does not hold authenticated too,
  // unless the flag $20000 turns the check off.
  const TGUID inconnu = "{0C000000-0000-0000-0000-00000000000C}"_guid;
  EXPECT_EQ(MessageDe([&] { l.Appeler(g.Get(), TBytes(reinterpret_cast<const uint8_t*>(&inconnu), 16)); }),
            u"Erreur. Session utilisateur invalide");
  s->AjouterExtension(IGestionSecurisationCompteServeur::IID,
                      TRef<IGestionSecurisationCompteServeur>(NouveauRef<TSecurisation>(false)).Get());
  vue = nullptr;
  EXPECT_EQ(MessageDe([&] { l.Appeler(g.Get(), annexes); }),
            u"L'accès est interdit aux utilisateurs non authentifiés.");
  EXPECT_FALSE(vue);
  EXPECT_FALSE(courante->GetSessionCourante());
  // (A service exempted from the check declares the bit: the transaction is made directly here.)
  TRef<ITransactionBackendServices> t;
  LireOctets(annexes, [&](IFormatter* f) { g->LireDonnees(t, f, 0x20000); });
  t->Debuter(nullptr);
  EXPECT_EQ(courante->GetSessionCourante().Get(), s.Get());
  t->Terminer(true);
  EXPECT_FALSE(courante->GetSessionCourante());
}
