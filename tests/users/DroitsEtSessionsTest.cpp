// Rights, statuses, the token memory, identities and sessions, the sessions
// manager with its notifications, and the lists and counts it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "InformationApplicationEssai.h"
#include "Outils.h"
#include "base/Format.h"
#include "system/InfosSysteme.h"
#include "users/GestionSessionsUtilisateurs.h"

namespace {
// A, B and C differ from D1 on and rise in that order, which the list and closing tests rely on
// when they expect results in GUID order.
const TGUID A = "{0A000000-0000-0000-0000-00000000000A}"_guid;
const TGUID B = "{0B000000-0000-0000-0000-00000000000B}"_guid;
const TGUID C = "{0C000000-0000-0000-0000-00000000000C}"_guid;
// I1 and I2 are passed as interlocutors, so that a closing by interlocutor can take one group of
// sessions and leave the other.
const TGUID I1 = "{11000000-0000-0000-0000-000000000011}"_guid;
const TGUID I2 = "{22000000-0000-0000-0000-000000000022}"_guid;

// Packs the five rights into bits 0 to 4, so a super-administrator gives 1+2+4+8 = 15 and a lone
// PeutArreterServeur gives 8. The largest possible value is 31, so 0xFF can stand for a session
// without a rights extension and never be mistaken for a set of rights.
uint8_t Droits(ISessionUtilisateur* ASession) {
  TRef<IInterface> d;
  if (!ASession->TryGetExtension(IDroitAdministrationServeur::IID, d)) return 0xFF;
  // The cast is unchecked: it holds because extensions are stored under the GUID of the interface
  // they implement, and this one was asked for by that GUID.
  auto* x = static_cast<IDroitAdministrationServeur*>(d.Get());
  return uint8_t(x->DroitAdministration1() | x->DroitAdministration2() << 1 | x->DroitAdministration3() << 2 |
                 x->PeutArreterServeur() << 3 | x->DroitAdministration5() << 4);
}

// Notes the session-change notifications.
class TAbonneSessions : public TImplemente<TObjetInterfacable, INotifSession> {
 public:
  TAbonneSessions() : TImplemente(true) {}
  void NouvelleSession(ISessionUtilisateur* s) override { J.push_back("nouvelle " + Nom(s)); }
  // The second number of the entry is the level passed with the change. The expected journals tell
  // 0 from -1, so it has to stay in the text.
  void ChangementSessionCourante(ISessionUtilisateur* s, int32_t n) override {
    J.push_back("courante " + Nom(s) + " " + std::to_string(n));
  }
  void FermetureSession(ISessionUtilisateur* s) override { J.push_back("fermeture " + Nom(s)); }
  // Turns a session into the short name used in the journals: "-" for no session, "app" for the
  // null GUID of the applicative session. GetIdSession raises an error on an invalidated session,
  // so this works in a closing notice only because that notice is sent while the session is still
  // valid.
  static std::string Nom(ISessionUtilisateur* s) {
    if (!s) return "-";
    const TGUID g = s->GetIdSession();
    if (g == A) return "A";
    if (g == B) return "B";
    if (g == C) return "C";
    return g.EstNul() ? "app" : "?";
  }
  // Entries are kept in order of arrival and compared whole, so the tests check the sequence of
  // notices as well as their content. A test that wants only its later part clears it first.
  std::vector<std::string> J;
};

// An identity factory for the applicative session (the administration server's two refuse it).
class TInstanciateurApplicatif : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurApplicatif() : TImplemente(true) {}
  // Looks only at the kind of session, so API sessions get their identity here as well as the
  // applicative one.
  bool PeutInstancier(TypeGenreSession g, const TGUID&, int32_t, uint8_t, uint32_t) override {
    return g == GS_Applicative || g == GS_Api;
  }
  TRef<TQui> Instancier(TypeGenreSession, const TGUID&, int32_t, uint8_t, uint32_t i) override {
    return NouveauRef<TQuiAdminServeur>(i);
  }
};

// Bench holding a manager wired to its notifiers, identity factories, fillers and a journal
// subscriber. Members are destroyed in reverse order of declaration, so G, declared last, lets go
// of the manager before the objects handed to it are released.
struct Banc {
  TRef<TGestionSessionCourante> Courante = NouveauRef<TGestionSessionCourante>();
  TRef<INotifieurChangementSession> Notifieur{NouveauRef<TNotifieurChangementSession>()};
  TRef<INotifieurEventImpactantSession> Impact{NouveauRef<TNotifieurEventImpactantSession>()};
  TRef<TAbonneSessions> Abonne = NouveauRef<TAbonneSessions>();
  TRef<TGestionSessionsUtilisateurs> G;
  explicit Banc(bool AApplicatif = false) {
    G = NouveauRef<TGestionSessionsUtilisateurs>(
        TRef<IInformationApplication>(NouveauRef<TInformationApplicationEssai>()).Get(), Courante.Get(),
        Notifieur.Get(), Impact.Get());
    G->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
    G->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdminServeurAnonyme>());
    // Without this factory CreerSessionApplicative has no identity to give, so tests that need an
    // applicative or API session build the bench with true.
    if (AApplicatif) G->AjouterInstanciateurQui(NouveauRef<TInstanciateurApplicatif>());
    G->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdministratifAS>());
    G->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdminServeurAnonyme>());
    Notifieur->GetInvocateur()->Abonner(Abonne.Get(), false);
  }
  // The body of a destructor runs before the members go, so the subscribers are dropped while the
  // notifier, the journal and the manager still exist.
  ~Banc() { Notifieur->GetInvocateur()->Vider(); }
  // Opens a client session with a fixed workstation, version and status. By default it is not made
  // current and belongs to I1; AIdent decides which identity and rights it receives.
  TRef<ISessionUtilisateur> Client(const TGUID& AId, uint32_t AIdent, bool ACourante = false,
                                   const TGUID& AInterlocuteur = I1, TypeGenreApplicationOrvik AGenre = GAO_Client,
                                   TypeModeDeLogin AMode = ML_ModeAdministratif) {
    return G->CreerSessionClientExecutable(PKV_VELARIN, AGenre, TypeVersion{{2024, 1}}, u"poste-1", false, TGUID(),
                                           false, AId, AInterlocuteur, nullptr, 3, AutoriseModif, 0, AIdent, 0, AMode,
                                           ACourante);
  }
  // These sessions belong to I2 and carry identifier 5, so closing I2's sessions takes them too.
  // AAcces matters to the lists: a session opened with 4 is shown there, one opened with 3 is not.
  TRef<ISessionUtilisateur> Http(const TGUID& AId, uint8_t AAcces, const String& AEspace) {
    return G->CreerSessionClientHttp(AId, I2, nullptr, 3, AutoriseConsult, 0, 5, AAcces, false, AEspace);
  }
};
}  // namespace

// Checks how a rights byte is split into its five answers, then the labels of the statuses and the
// set of API rights.
TEST(Droits, TableDesDroitsEtStatuts) {
  struct TCas {
    const char* Nom;
    TRef<IDroitAdministrationServeur> D;
    // In the order of the rights' bits: index 0 is bit 0 (value 1) and index 4 is bit 4 (value
    // 16). PeutArreterServeur therefore sits at index 3.
    bool Attendus[5];
  };
  const TCas cas[] = {
      {"super-administrateur", NouveauRef<TDroitAdministrationServeurSuperAdministrateur>(), {1, 1, 1, 1, 0}},
      {"anonyme", NouveauRef<TDroitAdministrationServeur>(CDroitsAdminServeurAnonyme), {0, 0, 0, 1, 0}},
      {"cinquième seul", NouveauRef<TDroitAdministrationServeur>(uint8_t{16}), {0, 0, 0, 0, 1}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const bool v[] = {c.D->DroitAdministration1(), c.D->DroitAdministration2(), c.D->DroitAdministration3(),
                      c.D->PeutArreterServeur(), c.D->DroitAdministration5()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], c.Attendus[i]) << i;
  }
  // 15 is 1+2+4+8: the super-administrator has the first four rights, and the fifth, worth 16,
  // stays out.
  EXPECT_EQ(static_cast<TDroitAdministrationServeur*>(cas[0].D.Get())->Droits(), 15);
  struct {
    TypeStatutConnexion S;
    // Several statuses share a label: restricted modification reads like full modification, and
    // the three that are not yet connected read as a connection in progress.
    const char16_t* L;
  } const statuts[] = {
      {AutoriseModif, u"Connecté en modification"},   {AutoriseModifRestreinte, u"Connecté en modification"},
      {AutoriseConsult, u"Connecté en consultation"}, {NonAutorise, u"Connexion en cours"},
      {DemandeInvite, u"Connexion en cours"},         {DemandeAdmin, u"Connexion en cours"}};
  for (const auto& s : statuts) EXPECT_EQ(LibelleStatutConnexion(s.S), s.L);
  // Pins the numeric value, which a reordering of the enumeration would change without any compile
  // error.
  EXPECT_EQ(static_cast<int>(DemandeAdmin), 8);
  TRef<IDroitsApi> api = CreerDroitsApi(TypeEnsembleChaines{u"lire", u"ecrire"});
  // The names are given in the other order on purpose: the rights compare as a set, so the order
  // in which they were listed has no effect.
  EXPECT_EQ(api->GetDroits(), (TypeEnsembleChaines{u"ecrire", u"lire"}));
}

// The null GUID means that no token is held, both before the first one is stored and after it is
// forgotten.
TEST(Droits, MemoireDuJetonEtContexte) {
  TRef<IMemorisationJetonLogin> m(NouveauRef<TMemorisationJetonLogin>());
  EXPECT_TRUE(m->GetJeton().EstNul());
  m->MemoriserJeton(A);
  EXPECT_EQ(m->GetJeton(), A);
  m->OublierJeton();
  EXPECT_TRUE(m->GetJeton().EstNul());
  TRef<IContexteSerialisation> c(NouveauRef<TContexteSerialisationMemorisationJeton>(m.Get()));
  TRef<IInterface> lu;
  // The context finds the memory by this exact name. The assertion stops the test here on failure,
  // since the next check reads the interface it fills.
  ASSERT_TRUE(c->TryGetInterface(u"MemorisationJetonLogin", lu));
  // Compares addresses: the context hands back the very object it was built with, so a token
  // stored through one is seen through the other.
  EXPECT_EQ(Supports<IMemorisationJetonLogin>(lu).Get(), m.Get());
}

// The identifier alone selects the outcome: an ordinary one gets the super-administrator rights,
// the anonymous one only the fourth right, 0 an identity without rights, and the invalid one no
// session.
TEST(Sessions, IdentitesEtDroitsSelonLIdentifiant) {
  Banc b;
  struct TCas {
    const char* Nom;
    uint32_t Ident;
    uint8_t Droits;  // 0xFF: none
    // When set, the creation is expected to fail with this message, and the rights column is not
    // read.
    const char16_t* Erreur;
  };
  const TCas cas[] = {
      {"utilisateur", 7, 15, nullptr},
      {"anonyme", CIdentUtilisateurAnonyme, 8, nullptr},
      {"identifiant 0", 0, 0xFF, nullptr},
      {"invalide", CIdentUtilisateurInvalide, 0, u"Aucun Qui trouvé pour cette session !"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A fresh GUID for each case keeps one case from replacing the session of the one before.
    const TGUID id = TGUID::Nouveau();
    if (c.Erreur) {
      EXPECT_EQ(MessageDe([&] { b.Client(id, c.Ident); }), c.Erreur);
      // A creation that fails for want of an identity must leave nothing in the table under the
      // requested GUID.
      EXPECT_FALSE(b.G->GetSession(id));
      continue;
    }
    TRef<ISessionUtilisateur> s = b.Client(id, c.Ident);
    EXPECT_EQ(Droits(s.Get()), c.Droits);
    // Also true of identifier 0: it has no rights extension, yet its identity exists and answers
    // with that number and the name Admin.
    EXPECT_EQ(s->GetQui()->GetIdent(), c.Ident);
    EXPECT_EQ(s->GetQui()->GetNom(3), u"Admin");
    EXPECT_EQ(s->GetQui()->GetGenreIndividu(), 255);
  }
}

// Follows the two sets of extensions a session carries, lasting and current-use, then what an
// invalidated session still answers.
TEST(Sessions, SessionInvalideeEtExtensions) {
  Banc b;
  TRef<ISessionUtilisateur> s = b.Client(A, 7);
  // The two rights objects hold different bits, 1 and 2, so the value read back tells which entry
  // answered.
  TRef<IInterface> x(NouveauRef<TDroitAdministrationServeur>(uint8_t{1})->AsIInterface());
  TRef<IInterface> y(NouveauRef<TDroitAdministrationServeur>(uint8_t{2})->AsIInterface());
  // Extensions answer for the GUID of their interface.
  const TGUID g = IDroitAdministrationServeur::IID;
  s->GetExtensions().SupprimerExtension(g);  // the rights its filler gave
  s->SupprimerExtensionCourante(g);          // none yet: nothing to do
  s->ViderExtensionsCourantes();
  // Looks through both sets: with the filler's entry removed and the current-use set empty,
  // nothing is left under this GUID.
  EXPECT_FALSE(s->ConnaitExtension(g));
  EXPECT_TRUE(s->GetExtensionsCourantes().EstVide());
  s->AjouterExtension(g, x.Get());
  s->AjouterExtensionCourante(g, y.Get());
  TRef<IInterface> r;
  ASSERT_TRUE(s->TryGetExtension(g, r));
  EXPECT_EQ(Droits(s.Get()), 2);  // the current-use entry first
  s->ViderExtensionsCourantes();
  // Emptying the current-use set uncovers the lasting entry, which was hidden and not replaced:
  // the value goes from 2 back to 1.
  EXPECT_EQ(Droits(s.Get()), 1);
  // Popping an empty stack answers false and leaves the count at 0; it raises no error.
  EXPECT_FALSE(s->DepilerSession());
  EXPECT_EQ(s->GetNbSessionsEmpilees(), 0);
  // This session was opened by a client executable, so it has no HTTP information. The accessor
  // raises an error naming the missing interface's GUID and does not return null.
  EXPECT_EQ(MessageDe([&] { GetInformationsSessionClientHttp(s->GetExtensions()); }),
            u"Extension non recensée {99B1762A-5A9B-4344-A220-A40164787372}");
  EXPECT_EQ(GetInformationsSessionClientExecutable(s->GetExtensions())->GetNomPoste(), u"poste-1");
  // From here the session refuses its GUID and its extension lookup, while its identity and its
  // stack go on working. Code that still holds a closed session can therefore read who it belonged
  // to.
  s->Invalider();
  EXPECT_EQ(MessageDe([&] { s->GetIdSession(); }), u"Session invalide");
  EXPECT_EQ(MessageDe([&] { s->ConnaitExtension(g); }), u"Session invalide");
  EXPECT_EQ(s->GetQui()->GetIdent(), 7u);  // still answers
  // A null session is a valid entry: it stands for no current session at the time of stacking, and
  // it counts like another one.
  s->EmpilerSession(nullptr);
  EXPECT_EQ(s->GetNbSessionsEmpilees(), 1);
}

// A session and its information come from the manager's reserve, its identity from its factory's: a caller
// that holds them keeps them whole after the session is closed and after the manager and factories are gone.
TEST(Sessions, SessionTenueApresSaFermetureEtLaFinDuGestionnaire) {
  // Both references are declared outside the inner block so that they outlive the bench and its
  // manager.
  TRef<ISessionUtilisateur> tenue;
  TRef<IInformationsSessionClientExecutable> infos;
  {
    Banc b;
    for (uint32_t i = 0; i < 200; ++i) b.Client(TGUID::Nouveau(), i + 1);  // several blocks of the reserves
    tenue = b.Client(A, 7);
    TRef<ISessionUtilisateur> autre = b.Client(B, 8);
    // Taken before the closing, because looking up an extension on a closed session raises an
    // error.
    infos = GetInformationsSessionClientExecutable(tenue->GetExtensions());
    // One rights object for all the sessions of a filler: taken from one, the others keep it.
    tenue->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    EXPECT_EQ(Droits(tenue.Get()), 0xFF);
    // Both sessions were filled by the same filler. Removing the entry from one takes away only
    // its link to the rights, so the other still reads 15.
    EXPECT_EQ(Droits(autre.Get()), 15);
    b.G->FermerSessionClient(A, 0, nullptr);
    EXPECT_FALSE(b.G->GetSession(A));
    EXPECT_EQ(MessageDe([&] { tenue->GetIdSession(); }), u"Session invalide");
    EXPECT_EQ(tenue->GetQui()->GetIdent(), 7u);
    // 200 sessions from the loop plus A and B, less A just closed, makes 201.
    EXPECT_EQ(b.G->NombreSessions(), 201);
  }
  // The bench is gone by now, so this identity is held up only through the session that the test
  // kept.
  EXPECT_EQ(tenue->GetQui()->GetIdent(), 7u);
  EXPECT_EQ(tenue->GetNbSessionsEmpilees(), 0);
  // Drops the last direct reference to the session; from here only its information refers to it.
  tenue = nullptr;
  EXPECT_EQ(infos->GetNomPoste(), u"poste-1");  // holding the information keeps its session
}

// Each kind's information lies in its session: a caller that holds only the information keeps it whole, and the
// session with it, once the session and the manager are let go.
TEST(Sessions, InformationsTenuesSeules) {
  struct TCas {
    const char* Nom;
    TGUID Iid;
    // Creer and Lire are plain function pointers, which the lambdas below can become because they
    // capture nothing. The bench and the interface are passed in as arguments instead.
    TRef<ISessionUtilisateur> (*Creer)(Banc&);
    // Reads through an unchecked cast to the case's own interface, so Iid and Lire must name the
    // same one in each row.
    bool (*Lire)(IInterface*);
  };
  const TCas cas[] = {
      {"applicative", IInformationsSessionApplicative::IID, [](Banc& b) { return b.G->CreerSessionApplicative(); },
       [](IInterface* i) {
         auto* x = static_cast<IInformationsSessionApplicative*>(i);
         return x->GetGenreProduit() == PKV_VELARIN && x->GetGenreApplication() == GAO_AdminRelais;
       }},
      {"client", IInformationsSessionClientExecutable::IID, [](Banc& b) { return b.Client(A, 7); },
       [](IInterface* i) {
         return static_cast<IInformationsSessionClientExecutable*>(i)->GetNomPoste() == u"poste-1";
       }},
      {"HTTP", IInformationsSessionClientHttp::IID, [](Banc& b) { return b.Http(B, 4, u"espace"); },
       [](IInterface* i) { return static_cast<IInformationsSessionClientHttp*>(i)->GetNomEspace() == u"espace"; }},
      {"API", IInformationsSessionApi::IID,
       [](Banc& b) { return b.G->CreerSessionApi(C, 0, 5, TypeEnsembleChaines{u"lire"}); },
       [](IInterface* i) { return static_cast<IInformationsSessionApi*>(i)->GetGenreProduit() == PKV_VELARIN; }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TRef<IInterface> infos;
    {
      // The applicative and API rows need the extra identity factory; the other two work with or
      // without it.
      Banc b(true);
      TRef<ISessionUtilisateur> s = c.Creer(b);
      ASSERT_TRUE(s->TryGetExtension(c.Iid, infos));
      // The copied session is a temporary, released at the end of this statement. From then on
      // only the information taken from it is held, which is the same situation as the one tested
      // on the original below.
      TRef<IInterface> copie = b.G->CopierSession(s.Get())->GetExtensions().GetNonType(c.Iid);
      EXPECT_TRUE(c.Lire(copie.Get()));
    }
    // The session and the bench were destroyed at the end of the block, so this read relies on the
    // information's own reference.
    EXPECT_TRUE(c.Lire(infos.Get()));
  }
}

namespace {
// A filler whose readiness the test switches by hand. It counts its runs, and it leaves rights
// worth 4, a value that the bench's own fillers do not give.
class TRemplisseurLent : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  TRemplisseurLent() : TImplemente(true) {}
  bool Concerne(ISessionUtilisateur*) override { return true; }
  bool EstPret() override { return Pret; }
  void Remplir(ISessionUtilisateur* s) override {
    ++Remplies;
    // For an ordinary identifier this place already holds the administrative rights, worth 15.
    // They are taken out first so that the entry added next is the one that answers.
    s->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    s->AjouterExtension(IDroitAdministrationServeur::IID,
                        TRef<IInterface>(NouveauRef<TDroitAdministrationServeur>(uint8_t{4})->AsIInterface()).Get());
  }
  // While this is false, the manager leaves the filler pending on the sessions it creates.
  bool Pret = false;
  int Remplies = 0;
};
}  // namespace

TEST(Sessions, RemplisseursEnAttenteJusquauChargementDeLaBase) {
  Banc b;
  TRef<TRemplisseurLent> r = NouveauRef<TRemplisseurLent>();
  // Registered before the session is opened, since the fillers that concern a session are sorted
  // out when it is created.
  b.G->AjouterRemplisseurSession(r);
  TRef<ISessionUtilisateur> s = b.Client(A, 7);
  EXPECT_EQ(r->Remplies, 0);
  // Asking for the pending fillers while one is not ready is an error and is not silently skipped;
  // the filler stays pending for a later attempt.
  EXPECT_EQ(MessageDe([&] { s->AppliquerRemplisseursEnAttente(); }), u"Pas prêt encore ?");
  r->Pret = true;
  // The impact event "database loaded" runs the pending fillers of every session, once.
  b.Impact->GetInvocateur()->Invoquer()->SurEvenementImpactantSessions(EIS_ChargementBase);
  EXPECT_EQ(r->Remplies, 1);
  // 15 from the creation has become 4, so the late filler really wrote over what the first one had
  // given.
  EXPECT_EQ(Droits(s.Get()), 4);
  s->AppliquerRemplisseursEnAttente();
  // The first run emptied the pending list, so a second request finds nothing to do and the count
  // stays at 1.
  EXPECT_EQ(r->Remplies, 1);
}

// Follows the current session through closings and replacements. The journal is cleared between
// the steps, so each expected list covers one step.
TEST(Sessions, CouranteFermetureDiffereeEtNotifications) {
  Banc b(true);
  // Creating the applicative session also makes it current, as the second entry of the first
  // expected journal shows.
  TRef<ISessionUtilisateur> app = b.G->CreerSessionApplicative();
  TRef<ISessionUtilisateur> a = b.Client(A, 7, true);
  EXPECT_EQ(b.Courante->GetSessionCourante().Get(), a.Get());
  // Closing the current client session: the applicative session becomes current, then A closes.
  b.G->FermerSessionClientCourante();
  EXPECT_EQ(b.Courante->GetSessionCourante().Get(), app.Get());
  EXPECT_FALSE(b.G->GetSession(A));
  // The switch to the applicative session is told before the closing of A: subscribers hear that A
  // is closed when it is no longer current.
  EXPECT_EQ(b.Abonne->J, (std::vector<std::string>{"nouvelle app", "courante app 0", "nouvelle A", "courante A 0",
                                                   "courante app 0", "fermeture A"}));
  // A session closed while current waits for the next change of current session.
  b.Abonne->J.clear();
  TRef<ISessionUtilisateur> bb = b.Client(B, 8, true);
  b.G->FermerSessionClient(B, 0, nullptr);
  // Still found in the table: B is current, so the request to close it is only noted.
  EXPECT_TRUE(b.G->GetSession(B));
  b.G->ActiverSession(C, false);  // unknown: nothing
  // With false as second argument an unknown GUID answers null; with true, in the next check, the
  // same GUID is an error.
  EXPECT_EQ(b.G->ActiverSession(C, false).Get(), nullptr);
  EXPECT_EQ(MessageDe([&] { b.G->ActiverSession(C, true); }), u"Erreur. Session utilisateur invalide");
  // The applicative session cannot be reached by naming its GUID here, even though it exists.
  EXPECT_EQ(MessageDe([&] { b.G->ActiverSession(CIdSessionApplicative, true); }),
            u"Erreur interne ! Session applicative usurpée ?");
  b.G->BasculerSurLaSessionApplicative();
  EXPECT_FALSE(b.G->GetSession(B));
  // Here the closing comes before the change of current session, the reverse of the order seen
  // with A. The level is -1, where FermerSessionClientCourante gave 0.
  EXPECT_EQ(b.Abonne->J, (std::vector<std::string>{"nouvelle B", "courante B 0", "fermeture B", "courante app -1"}));
  // A session whose GUID is held replaces it; the old one is closed first.
  b.Abonne->J.clear();
  TRef<ISessionUtilisateur> c1 = b.Client(C, 9);
  TRef<ISessionUtilisateur> c2 = b.Client(C, 10);
  EXPECT_EQ(b.G->GetSession(C).Get(), c2.Get());
  EXPECT_EQ(MessageDe([&] { c1->GetIdSession(); }), u"Session invalide");
  // c1 and c2 share a GUID and so have the same name in the journal. The order still shows that
  // the closing of c1 is told after the opening of c2.
  EXPECT_EQ(b.Abonne->J, (std::vector<std::string>{"nouvelle C", "nouvelle C", "fermeture C"}));
  // The current session replaced under its GUID: its closing waits for the next change, and leaves the new one in
  // the table.
  TRef<ISessionUtilisateur> a1 = b.Client(A, 11, true);
  TRef<ISessionUtilisateur> a2 = b.Client(A, 12);
  EXPECT_EQ(b.G->GetSession(A).Get(), a2.Get());
  // a1 has lost its place in the table to a2 but is still current, so it must remain valid until
  // the current session changes.
  EXPECT_EQ(a1->GetIdSession(), A);
  b.G->BasculerSurLaSessionApplicative();
  EXPECT_EQ(MessageDe([&] { a1->GetIdSession(); }), u"Session invalide");
  // a1 is closed under GUID A, which now leads to a2: the delayed closing must compare the session
  // itself before it removes an entry.
  EXPECT_EQ(b.G->GetSession(A).Get(), a2.Get());
  EXPECT_EQ(b.G->NombreSessions(), 3);  // the applicative session, C and A
}

// With no applicative session to fall back on, the current session becomes none, written "- 0" in
// the journal, and the client session still closes after that.
TEST(Sessions, FermerLaSessionClientCouranteSansSessionApplicative) {
  Banc b;
  TRef<ISessionUtilisateur> a = b.Client(A, 7, true);
  b.G->FermerSessionClientCourante();
  EXPECT_FALSE(b.Courante->GetSessionCourante());
  EXPECT_FALSE(b.G->GetSession(A));
  EXPECT_EQ(b.Abonne->J, (std::vector<std::string>{"nouvelle A", "courante A 0", "courante - 0", "fermeture A"}));
}

// Checks saving and restoring the current session, then the entry into a section run as the
// application and the way out of it.
TEST(Sessions, ContexteDeLaSessionCouranteEtImpersonnalisation) {
  Banc b(true);
  // No current session: the null GUID and -1.
  TypeContexteSessionCourante x = b.G->GetContexteSessionCourante();
  EXPECT_TRUE(x.IdSession.EstNul());
  EXPECT_EQ(x.Niveau, -1);
  TRef<ISessionUtilisateur> app = b.G->CreerSessionApplicative();
  // Creating the applicative session made it current. It is put aside first, or the restoring that
  // follows would have nothing to show.
  b.G->ChangerSessionCourante(nullptr, 0);
  b.G->RestaurerContexteSessionCourante(x);  // the applicative session, whose GUID is null
  EXPECT_EQ(b.Courante->GetSessionCourante().Get(), app.Get());
  TRef<ISessionUtilisateur> a = b.Client(A, 7, true);
  // Entering a section as the application: the client's session is stacked, then given back.
  TypeContexteImpersonnalisation ctx;
  b.Impact->GetInvocateur()->Invoquer()->EntrerSectionImpersonnalisationEnTantQueApp(ctx);
  EXPECT_EQ(ctx.NiveauImpersonnalisation, 0);
  EXPECT_EQ(b.Courante->GetSessionCourante().Get(), app.Get());
  // The session that was current, A's, is stacked on the applicative session itself, and that is
  // where leaving the section finds it.
  EXPECT_EQ(app->GetNbSessionsEmpilees(), 1);
  b.Impact->GetInvocateur()->Invoquer()->SortirSectionImpersonnalisation(ctx);
  EXPECT_EQ(b.Courante->GetSessionCourante().Get(), a.Get());
  // As the own client session: none yet.
  EXPECT_EQ(MessageDe([&] { b.G->EntrerSectionImpersonnalisationEnTantQueClientLocale(ctx); }),
            u"Erreur interne ! Session applicative usurpée ?");
  TypeContexteSessionCourante c = b.G->GetContexteSessionCourante();
  // The refused entry above has not disturbed anything: A's session is still current, at level 0.
  EXPECT_EQ(c.IdSession, A);
  EXPECT_EQ(c.Niveau, 0);
  b.G->FermerSessionApplicative();
  // Closing the applicative session clears the current session as well, although it was A's and
  // not the applicative one.
  EXPECT_FALSE(b.Courante->GetSessionCourante());
  EXPECT_EQ(MessageDe([&] { b.G->BasculerSurLaSessionApplicative(); }), u"Erreur. Session applicative invalide");
}

// Closes by interlocutor, with an action run on the sessions concerned, and then by the loss of
// the server's image.
TEST(Sessions, FermetureParInterlocuteurEtDeconnexions) {
  Banc b(true);
  b.Client(A, 7, false, I1);
  b.Client(B, 8, false, I2);
  b.Http(C, 4, u"espace");
  std::vector<std::string> vues;
  class TAction : public TImplemente<TObjetInterfacable, IActionSurSession> {
   public:
    // Keeps a reference to the caller's vector, which must therefore outlive the action.
    explicit TAction(std::vector<std::string>& V) : TImplemente(true), FV(V) {}
    // Reads the session's GUID, so it has to be called before the session is invalidated.
    void AgirSurSession(ISessionUtilisateur* s) override { FV.push_back(TAbonneSessions::Nom(s)); }
    std::vector<std::string>& FV;
  };
  const auto fermees =
      b.G->FermerSessionsInterlocuteur(I2, nullptr, {TRef<IActionSurSession>(NouveauRef<TAction>(vues))});
  // B is a client session and C an HTTP one: the interlocutor decides, not the kind. The answer
  // follows the order of the GUIDs.
  EXPECT_EQ(fermees, (std::vector<TGUID>{B, C}));
  EXPECT_EQ(vues, (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(b.G->NombreSessions(), 1);
  // The server's image gone: every client and API session closes.
  b.G->CreerSessionApi(B, 0, 7, {u"lire"});
  b.G->SurSuppressionIdentifiantImageServeur(TGUID());
  EXPECT_EQ(b.G->NombreSessions(), 0);
}

// A session held by the table alone, closed by its GUID while a subscriber told of its closing changes the table:
// it closes that session itself, closes another one and adds enough sessions for the table to grow (the slot where
// the session was found no longer holds it). The session must stay alive through the subscriber's calls (the
// sanitizers watch), the first close must end quietly, only the two closed sessions leave, and the others stay
// reachable.
TEST(Sessions, FermetureQuandLesAbonnesChangentLaTable) {
  Banc b;
  class TAbonneRentrant : public TImplemente<TObjetInterfacable, INotifSession> {
   public:
    explicit TAbonneRentrant(Banc& AB) : TImplemente(true), FB(AB) {}
    void NouvelleSession(ISessionUtilisateur*) override {}
    void ChangementSessionCourante(ISessionUtilisateur*, int32_t) override {}
    void FermetureSession(ISessionUtilisateur* s) override {
      // The inner closing of A sends this same notice again. FDedans stops that second call here;
      // without it the subscriber would call itself endlessly.
      if (FDedans || s->GetIdSession() != A) return;
      FDedans = true;
      FB.G->FermerSessionClient(A, 0, nullptr);
      FB.G->FermerSessionClient(B, 0, nullptr);
      // Identifiers 100 to 139 are ordinary ones, so each creation succeeds and adds an entry to
      // the table.
      for (uint32_t k = 0; k < 40; ++k) FB.Client(TGUID::Nouveau(), 100 + k);
      FDedans = false;
    }
    Banc& FB;
    bool FDedans = false;
  };
  TRef<TAbonneRentrant> LRentrant = NouveauRef<TAbonneRentrant>(b);
  // Subscribed after the bench's journal, which receives the same notices and serves below to
  // count them.
  b.Notifieur->GetInvocateur()->Abonner(LRentrant.Get(), false);
  b.Client(A, 7);
  b.Client(B, 8);
  b.Client(C, 9);
  b.G->FermerSessionClient(A, 0, nullptr);
  EXPECT_FALSE(b.G->GetSession(A));
  EXPECT_FALSE(b.G->GetSession(B));
  ASSERT_TRUE(b.G->GetSession(C));
  EXPECT_EQ(b.G->GetSession(C)->GetQui()->GetIdent(), 9);
  // Three sessions opened, two closed and forty added by the subscriber: 3 - 2 + 40 = 41.
  EXPECT_EQ(b.G->NombreSessions(), 41);
  // Told once by each close that found it open: the first one's and the subscriber's.
  EXPECT_EQ(std::count(b.Abonne->J.begin(), b.Abonne->J.end(), "fermeture A"), 2);
  EXPECT_EQ(std::count(b.Abonne->J.begin(), b.Abonne->J.end(), "fermeture B"), 1);
  // The subscriber refers to the bench, and as a later local it is destroyed first. It is
  // unsubscribed while both still exist.
  b.Notifieur->GetInvocateur()->Desabonner(LRentrant.Get());
}

// Each line shows the label the description gives for its own session's product, kind and exact version
// numbers, asked once for each of them in a listing.
TEST(Sessions, LibellesDeVersionDesLignes) {
  class TInformationLibelles : public TInformationApplicationEssai {
   public:
    // Counts the requests for a label, to show that a listing asks once for each distinct version
    // and not once for each line.
    int Appels = 0;
    String GetLibelleProduitVersion(const TypeVersion& AVersion, int32_t, uint32_t, TypeProduitOrvikTessaline AProduit,
                                    TypeGenreApplicationOrvik AGenre) override {
      ++Appels;
      String r = Format(u"%d/%d/", int32_t(AProduit), int32_t(AGenre));
      // Each number is followed by a dot, so {2024, 1} ends in "2024.1." and {2024, 1, 0} in
      // "2024.1.0.": versions that differ only by a final zero get different labels. An empty
      // version adds nothing after the last slash.
      for (uint32_t n : AVersion.Numeros) r += Format(u"%d.", int32_t(n));
      return r;
    }
  };
  TRef<TInformationLibelles> LInformation = NouveauRef<TInformationLibelles>();
  TRef<TGestionSessionCourante> LCourante = NouveauRef<TGestionSessionCourante>();
  TRef<TGestionSessionsUtilisateurs> g =
      NouveauRef<TGestionSessionsUtilisateurs>(LInformation.Get(), LCourante.Get(), nullptr);
  // The only identity factory here, so the sessions below take non-zero ordinary identifiers, from
  // 1 to 40.
  g->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
  struct TCas {
    TypeGenreApplicationOrvik Genre;
    TypeVersion Version;
    String Libelle;
  };
  const String p = Format(u"%d/", int32_t(PKV_VELARIN));
  // Neighbouring cases differ in one respect each: the kind with the same version, a final zero, a
  // shorter version, no number at all. A label shared by mistake between two of them would show in
  // the listing.
  const std::vector<TCas> LCas = {
      {GAO_Client, TypeVersion::Create({2024, 1}), p + Format(u"%d/2024.1.", int32_t(GAO_Client))},
      {GAO_Relais, TypeVersion::Create({2024, 1}), p + Format(u"%d/2024.1.", int32_t(GAO_Relais))},
      {GAO_Client, TypeVersion::Create({2024, 1, 0}), p + Format(u"%d/2024.1.0.", int32_t(GAO_Client))},
      {GAO_Client, TypeVersion::Create({2025}), p + Format(u"%d/2025.", int32_t(GAO_Client))},
      {GAO_Client, TypeVersion{}, p + Format(u"%d/", int32_t(GAO_Client))}};
  // Indexed by GUID, because the lines come back in the order of the GUIDs and not in that of
  // creation.
  std::map<TGUID, String> LAttendus;
  // Forty sessions over five cases give eight sessions for each label, enough to tell one request
  // per case from one per line.
  for (int k = 0; k < 40; ++k) {
    const TCas& c = LCas[size_t(k) % LCas.size()];
    const TGUID id = TGUID::Nouveau();
    g->CreerSessionClientExecutable(PKV_VELARIN, c.Genre, c.Version, u"poste", false, TGUID(), false, id,
                                    TGUID::Nouveau(), nullptr, 3, AutoriseModif, 0, uint32_t(k + 1), 0,
                                    ML_ModeAdministratif, false);
    LAttendus[id] = c.Libelle;
  }
  // The second listing must make five requests again: labels are shared within a listing and are
  // not kept for the next one.
  for (int LListe = 0; LListe < 2; ++LListe) {
    LInformation->Appels = 0;
    const auto lignes = g->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientExecutable});
    ASSERT_EQ(lignes.size(), LAttendus.size());
    for (const TypeAffichageSession& l : lignes) EXPECT_EQ(l.StrVersion, LAttendus[l.IdSession]);
    EXPECT_EQ(LInformation->Appels, int(LCas.size()));
  }
}

// Compares what the list, the counts, the surveillance and the direct queries each retain from one
// set of sessions.
TEST(Sessions, ListesEtDecomptes) {
  Banc b;
  const String poste = NomDnsCompletPoste();
  // The console's own kind of session: no interlocutor, in no list and no count.
  b.G->CreerSessionClientExecutable(PKV_VELARIN, GAO_Client, TypeVersion::Create({1}), u"x", false, TGUID(), false,
                                    TGUID::Nouveau(), TGUID(), nullptr, 3, AutoriseModif, 0, 7, 0, ML_ModeAdministratif,
                                    false);
  b.Client(A, 7, false, I1, GAO_Client, ML_ModeEnseignant);
  b.Client(B, 8, false, I1, GAO_Client, ML_ModeEnseignant);
  b.Client(C, 9, false, I2, GAO_Relais);
  b.Http("{D0000000-0000-0000-0000-00000000000D}"_guid, 4, u"Enseignant");
  // Access 3 keeps this session out of the lists and the surveillance, though GetSessions still
  // returns it.
  b.Http("{E0000000-0000-0000-0000-00000000000E}"_guid, 3, u"non compté");
  TypeDecompteSessions d = b.G->GetDecompteSessions();
  // A and B. The session without interlocutor is also a GAO_Client one, and would make it 3 if it
  // were counted.
  EXPECT_EQ(d.NbClientsLourd, 2);
  EXPECT_EQ(d.NbRelais, 1);
  EXPECT_EQ(d.NbServeurs + d.NbServeursHttp + d.NbServicesWeb + d.NbClientsEchangeData, 0);
  auto lignes = b.G->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientExecutable, FAS_ClientHttp});
  // A, B, C and the first HTTP session, in GUID order; that is why index 3 is the HTTP line read
  // below.
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0].IdSession, A);
  EXPECT_EQ(lignes[0].NomPoste, u"poste-1");
  EXPECT_EQ(lignes[0].StrIdentite, u"Admin");
  EXPECT_EQ(lignes[0].StrVersion, u"VELARIN");
  EXPECT_EQ(lignes[3].NomEspace, u"Enseignant");
  EXPECT_EQ(lignes[3].Statut, AutoriseConsult);
  // An empty filter selects nothing; it does not mean that no filter applies.
  EXPECT_TRUE(b.G->GetAffichageSessions({}).empty());
  EXPECT_EQ(b.G->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientHttp}).size(), 1u);
  // Two heavy clients in the same login mode and an HTTP client of that space name: one entry of 3.
  auto s = b.G->GetDecompteSurveillanceSessions();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], (TypeDecompteSurveillanceSessions{u"VELARIN", u"Enseignant", true, 3}));
  // Identifier 9 belongs to C, which was opened as GAO_Relais. The next check changes only the
  // kind of application and must fail to find it.
  EXPECT_TRUE(b.G->ExisteSession(GS_ClientExecutable, PKV_VELARIN, GAO_Relais, 255, 9));
  EXPECT_FALSE(b.G->ExisteSession(GS_ClientExecutable, PKV_VELARIN, GAO_Client, 255, 9));
  // Both HTTP sessions, where the list above showed one: this query goes by kind and does not look
  // at the access.
  EXPECT_EQ(b.G->GetSessions(GenresSession({GS_ClientHttp})).size(), 2u);
  // The workstation's own name is shown as localhost.
  b.G->CreerSessionClientExecutable(PKV_VELARIN, GAO_Client, TypeVersion::Create({1}), poste, false, TGUID(), false, C,
                                    I1, nullptr, 3, AutoriseModif, 0, 7, 0, ML_ModeAdministratif, false);
  EXPECT_EQ(GetInformationsSessionClientExecutable(b.G->GetSession(C)->GetExtensions())->GetNomPoste(), u"localhost");
}

// The information made in a session is what the lists and counts read while its extension entry names
// it; once that entry is removed or replaced, they read the extensions as they are.
TEST(Sessions, ListesSelonLEntreeDeLInformation) {
  // The three states of the session's information entry: as created, taken away, or taken away and
  // then filled with another object.
  enum class Entree { Gardee, Retiree, Remplacee };
  struct Cas {
    Entree Quoi;
    size_t Lignes;
    const char16_t* Poste;  // of the line shown
    int32_t Lourds;         // heavy clients counted
  };
  const Cas LCas[] = {
      {Entree::Gardee, 1, u"poste-1", 1},
      {Entree::Retiree, 0, nullptr, 0},
      {Entree::Remplacee, 1, u"autre", 1},
  };
  for (const Cas& c : LCas) {
    Banc b;
    TRef<ISessionUtilisateur> s = b.Client(A, 7);
    // Done for the replacement too, so that the new information is added to an empty place.
    if (c.Quoi != Entree::Gardee) s->GetExtensions().SupprimerExtension(IInformationsSessionClientExecutable::IID);
    if (c.Quoi == Entree::Remplacee)
      s->GetExtensions().AjouterExtension(
          IInformationsSessionClientExecutable::IID,
          TRef<IInformationsSessionClientExecutable>(
              NouveauRef<TInformationsSessionClientExecutable>(PKV_VELARIN, GAO_Client, TypeVersion{{2024, 1}},
                                                               ML_ModeAdministratif, u"autre", false, TGUID()))
              .Get());
    const auto lignes = b.G->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientExecutable});
    // Stops the test if the count is wrong, as the next check reads the first line.
    ASSERT_EQ(lignes.size(), c.Lignes) << int(c.Quoi);
    if (c.Poste) {
      EXPECT_EQ(lignes[0].NomPoste, c.Poste);
    }
    // The count has to agree with the list: a session whose entry is gone is not counted, even
    // though it is still open.
    EXPECT_EQ(b.G->GetDecompteSessions().NbClientsLourd, c.Lourds) << int(c.Quoi);
  }
}

// The table is looked up by hash; every list and walk still follows the GUIDs' order (D1, D2, D3, then D4
// byte by byte), whatever the order of creation, with GUIDs that differ only in one field each.
TEST(Sessions, ListesEtParcoursDansLOrdreDesGuids) {
  Banc b;
  std::vector<TGUID> ids;
  for (uint32_t i = 0; i < 300; ++i) {
    TGUID g = TGUID::Nouveau();
    // One GUID in four, where the remainder is 0, keeps its generated fields. The others share
    // more and more leading values.
    switch (i % 4) {  // ties on the leading fields, so that each later field decides
      case 1:
        g.D1 = 7;
        break;
      case 2:
        g.D1 = 7, g.D2 = 9;
        break;
      case 3:
        // The remainder 3 makes i odd, so D4[0] is 1 for all of these and the order between them
        // falls to the later bytes of D4.
        g.D1 = 7, g.D2 = 9, g.D3 = 11, g.D4[0] = uint8_t(i & 1);
        break;
    }
    ids.push_back(g);
  }
  // The identifier starts at 1 because 0 would give a session without rights. Odd positions go to
  // I1 and even ones to I2, 150 each.
  for (size_t i = 0; i < ids.size(); ++i) b.Client(ids[i], uint32_t(i + 1), false, i % 2 ? I1 : I2);
  std::vector<TGUID> tries = ids;
  // Sorted with the GUID's own comparison, which is the order that the manager's walks are held
  // to.
  std::sort(tries.begin(), tries.end());
  std::vector<TGUID> vus;
  for (const auto& s : b.G->GetSessions(GenresSession({GS_ClientExecutable}))) vus.push_back(s->GetIdSession());
  EXPECT_EQ(vus, tries);
  vus.clear();
  for (const auto& l : b.G->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientExecutable}))
    vus.push_back(l.IdSession);
  EXPECT_EQ(vus, tries);
  // Closing by interlocutor, while the sessions are walked: I1's, in order; the others stay.
  std::vector<TGUID> deI1;
  for (size_t i = 1; i < ids.size(); i += 2) deI1.push_back(ids[i]);
  std::sort(deI1.begin(), deI1.end());
  // The returned GUIDs are compared with the sorted list, so this proves both which sessions
  // closed and in what order.
  EXPECT_EQ(b.G->FermerSessionsInterlocuteur(I1, nullptr, {}), deI1);
  EXPECT_EQ(b.G->NombreSessions(), int32_t(ids.size() - deI1.size()));
  // Looks up each GUID one by one after the removals: the 150 kept sessions must still be
  // reachable by hash, and the 150 closed ones must not.
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(b.G->GetSession(ids[i]).Get() != nullptr, i % 2 == 0) << i;
}

// Interfaces are found by these GUIDs, so changing one would make lookups fail at run time while
// everything still compiles.
TEST(Sessions, GuidsDesInterfaces) {
  EXPECT_EQ(ISessionUtilisateur::IID, "{435EF63C-5607-4459-8E52-2FA0C25F6C91}"_guid);
  EXPECT_EQ(IGestionSessionsUtilisateurs::IID, "{59D87A08-083F-4770-AC2B-2CB3ED9982C1}"_guid);
  EXPECT_EQ(INotifSession::IID, "{B735F2A3-1154-4141-B0E6-FF63AF2F78BD}"_guid);
  EXPECT_EQ(INotifImpactSessionsUtilisateur::IID, "{37417EDD-CA17-4BDB-8828-6AA4A11216F2}"_guid);
  EXPECT_EQ(IMemorisationJetonLogin::IID, "{690DE134-E4B5-423C-9150-6E3A5312E08A}"_guid);
  EXPECT_EQ(IAccesseurLectureEcritureSessionCourante::IID, "{212ED293-A281-4E8F-B336-3F102D3BCBAE}"_guid);
  // Raising an event with no subscriber does nothing.
  TRef<INotifieurChangementSession> n(NouveauRef<TNotifieurChangementSession>());
  n->GetInvocateur()->Invoquer()->ChangementSessionCourante(nullptr, 0);
}

namespace {
class TAbonneCaches : public TImplemente<TObjetInterfacable, IAbonneGestionCachesSessions> {
 public:
  TAbonneCaches() : TImplemente(true) {}
  // Called with the manager when it starts and with null when it ends. The pointer is not owned,
  // so the null has to be taken in, or Gestion would point to a destroyed object.
  void SetGestionCaches(IGestionCachesSessionsUtilisateurs* g) override {
    J.push_back(g ? "gestion" : "aucune");
    Gestion = g;
  }
  void SetActif(bool a) override { J.push_back(a ? "actif" : "inactif"); }
  std::vector<std::string> J;
  IGestionCachesSessionsUtilisateurs* Gestion = nullptr;
};

class TQuiCache : public TQuiAdminServeur {
 public:
  using TQuiAdminServeur::TQuiAdminServeur;
  void ViderCaches() override { ++Vidages; }
  // Shared by the identities of every session, so that one total covers them; a test sets it to 0
  // before counting.
  static inline int Vidages = 0;
};
class TInstanciateurCache : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurCache() : TImplemente(true) {}
  // Accepts any kind and identifier, so that each session of its test gets an identity that counts
  // its emptied caches.
  bool PeutInstancier(TypeGenreSession, const TGUID&, int32_t, uint8_t, uint32_t) override { return true; }
  TRef<TQui> Instancier(TypeGenreSession, const TGUID&, int32_t, uint8_t, uint32_t i) override {
    return NouveauRef<TQuiCache>(i);
  }
};

class TSourceDeconnexions : public TImplemente<TObjetInterfacable, ISourceDeconnexions> {
 public:
  TSourceDeconnexions()
      : TImplemente(true), FInvocateur(TInvocateurMultiple::CreerPourType<IAbonneDeconnexions>(geiPoursuivre)) {}
  // Gives the same invoker at each call, so the manager's subscription and the events raised by
  // the test meet on one list.
  TRef<IInvocateurMultiple<IAbonneDeconnexions>> GetInvocateurDeconnexions() override { return FInvocateur; }
  void NoterAvis(const String& AAvis) override { Avis.push_back(AAvis); }
  std::vector<String> Avis;

 private:
  TRef<IInvocateurMultiple<IAbonneDeconnexions>> FInvocateur;
};
}  // namespace

TEST(Sessions, AbonnesDesCachesEtSourceDeDeconnexions) {
  TRef<TAbonneCaches> caches = NouveauRef<TAbonneCaches>();
  TRef<TSourceDeconnexions> source = NouveauRef<TSourceDeconnexions>();
  TRef<TGestionSessionCourante> courante = NouveauRef<TGestionSessionCourante>();
  {
    // Both session notifiers are null here: the manager has to work without them, taking its
    // events from the source instead.
    TRef<TGestionSessionsUtilisateurs> g = NouveauRef<TGestionSessionsUtilisateurs>(
        TRef<IInformationApplication>(NouveauRef<TInformationApplicationEssai>()).Get(), courante.Get(), nullptr,
        nullptr, TypeAbonnesGestionCachesSessions{TRef<IAbonneGestionCachesSessions>(caches.Get())}, source.Get());
    // Construction alone sends both calls, first the activation and then the manager.
    EXPECT_EQ(caches->J, (std::vector<std::string>{"actif", "gestion"}));
    // The manager has subscribed itself to the source, which is how the two image events raised
    // below reach it.
    EXPECT_EQ(source->GetInvocateurDeconnexions()->NombreAbonnes(), 1);
    g->AjouterInstanciateurQui(NouveauRef<TInstanciateurCache>());
    // A notice needs the session's interlocutor.
    TRef<IInterlocuteur> interlocuteur = CreerInterlocuteur(TypeCreationInterlocuteur{});
    auto Creer = [&](const TGUID& id, const TGUID& i) {
      g->CreerSessionClientExecutable(PKV_VELARIN, GAO_Client, TypeVersion{}, u"p", false, TGUID(), false, id, i,
                                      interlocuteur.Get(), 3, AutoriseModif, 0, 7, 0, ML_ModeAdministratif, false);
    };
    Creer(A, I1);
    Creer(B, I2);
    // The caches manager empties every session's caches.
    TQuiCache::Vidages = 0;
    caches->Gestion->ViderCaches();
    // A and B are open, and each has its own identity: one emptying for each makes 2.
    EXPECT_EQ(TQuiCache::Vidages, 2);
    // A client's image gone: its sessions close, each with a notice naming it by a digest.
    source->GetInvocateurDeconnexions()->Invoquer()->SurSuppressionIdentifiantImageClient(I1, nullptr);
    EXPECT_FALSE(g->GetSession(A));
    // B belongs to I2, so the loss of I1's image leaves it open.
    EXPECT_TRUE(g->GetSession(B));
    ASSERT_EQ(source->Avis.size(), 2u);
    EXPECT_EQ(source->Avis[0], u"pour TGestionSessionsUtilisateurs (suite à une création de la session " +
                                   TGestionSessionsUtilisateurs::ResumeIdSession(A) + u")");
    // Skips one character and takes the next eight, the leading field of a GUID written in braces.
    // No notice may contain it, so the session's real GUID does not end up in one.
    for (const auto& a : source->Avis) EXPECT_EQ(a.find(A.ToString().substr(1, 8)), String::npos);
    // The server's image gone: every client session.
    source->GetInvocateurDeconnexions()->Invoquer()->SurSuppressionIdentifiantImageServeur(TGUID());
    EXPECT_EQ(g->NombreSessions(), 0);
    interlocuteur->SetConnecte(false);
  }
  // The end of the manager undoes its start: the subscriber is made inactive, then told that there
  // is no manager any more.
  EXPECT_EQ(caches->J, (std::vector<std::string>{"actif", "gestion", "inactif", "aucune"}));
  // The source outlives the manager, so the manager must have withdrawn its subscription, or a
  // later event would be sent to an object that is gone.
  EXPECT_EQ(source->GetInvocateurDeconnexions()->NombreAbonnes(), 0);
}
