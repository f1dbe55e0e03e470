/*
 * Keeps the table of user sessions by GUID and controls which one is current. Apart from copies, a
 * new session gets an identity from a registered factory, is announced, then enters the table;
 * closing announces it, takes it out and invalidates it. Here the current session changes only
 * through ChangerSessionCourante, which also finishes a closing put off because the session was
 * current. Disconnection and session events come back into the same methods through two subscriber
 * objects. A suitable factory must be registered before a session is created, and the application
 * session must exist before impersonating it.
 */
#include "users/GestionSessionsUtilisateurs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "application/OptionsDeveloppeur.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Hexa.h"
#include "base/TexteLocale.h"
#include "system/Hachage.h"
#include "system/InfosSysteme.h"
#include "system/TraceSimple.h"
#include "users/Authentification.h"

namespace {
constexpr TypeGenresSession CGenresClient = GenresSession({GS_ClientExecutable, GS_ClientHttp});
constexpr TypeGenresSession CGenresClientEtApi = GenresSession({GS_ClientExecutable, GS_ClientHttp, GS_Api});
constexpr uint8_t CGenreAccesCompte = 4;

// TGUID's order (D1, D2, D3, then D4 byte by byte) is that of two 64-bit numbers: D1, D2, D3 above,
// D4 read big-endian below.
uint64_t HautGuid(const TGUID& g) { return (uint64_t(g.D1) << 32) | (uint64_t(g.D2) << 16) | g.D3; }
uint64_t BasGuid(const TGUID& g) {
  uint64_t v;
  std::memcpy(&v, g.D4, sizeof v);
  // The swap makes the first byte of D4 the heaviest on a little-endian host: 01 followed by seven
  // zero bytes gives 0x0100000000000000.
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

// Bit n of the set stands for the kind of value n, so binary 110 holds kinds 1 and 2.
bool DansGenres(TypeGenresSession AGenres, TypeGenreSession AGenre) {
  return (AGenres >> static_cast<unsigned>(AGenre)) & 1u;
}

TypeDescriptionConnexionSession Description(uint8_t AGenreConnexion, TypeStatutConnexion AStatut,
                                            uint8_t AIndicateurQui, uint32_t AIdentUtilisateur, uint8_t AGenreAcces) {
  TypeDescriptionConnexionSession d;
  d.GenreConnexion = AGenreConnexion;
  d.Statut = AStatut;
  d.IndicateurQui = AIndicateurQui;
  d.IdentUtilisateur = AIdentUtilisateur;
  d.GenreAcces = AGenreAcces;
  return d;
}

// Callers test the result, since a session need not carry this information.
template <class I>
TRef<I> Information(ISessionUtilisateur* ASession) {
  TRef<I> r;
  ASession->GetExtensions().TryGetExtension(r);
  return r;
}

// A session of the table: the information made in it is read without a look-up; one added as a plain
// extension, through the extensions as for any session.
template <class I>
TRef<I> Information(TSessionUtilisateur* ASession) {
  if (I* i = ASession->InformationsPropres<I>()) return TRef<I>(i);
  return Information<I>(static_cast<ISessionUtilisateur*>(ASession));
}

// The same within one call of the manager, while its table holds the session: the information made in the
// session without counting it (it goes only with the session); another one, held in ATenue.
template <class I>
I* InformationTenue(TSessionUtilisateur* ASession, TRef<I>& ATenue) {
  if (I* i = ASession->InformationsPropres<I>()) return i;
  // ATenue must outlive the use of the returned pointer: in this case it holds the reference.
  ATenue = Information<I>(static_cast<ISessionUtilisateur*>(ASession));
  return ATenue.Get();
}

// The manager's subscribers hold it without counting it: it unsubscribes them when it goes.
class TAbonneDeconnexions : public TImplemente<TObjetInterfacable, IAbonneDeconnexions> {
 public:
  explicit TAbonneDeconnexions(TGestionSessionsUtilisateurs* AGestion) : TImplemente(true), FGestion(AGestion) {}
  void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur) override {
    FGestion->SurSuppressionIdentifiantImageClient(AIdInterlocuteur, AInterlocuteur);
  }
  void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur) override {
    FGestion->SurSuppressionIdentifiantImageServeur(AIdInterlocuteur);
  }

 private:
  TGestionSessionsUtilisateurs* FGestion;
};

// Passes session events and impersonation requests on to the manager. It holds the manager by a
// raw pointer, so it must be unsubscribed before the manager goes, which the destructor does
// first.
class TAbonneEventImpactantSession : public TImplemente<TObjetInterfacable, INotifImpactSessionsUtilisateur> {
 public:
  explicit TAbonneEventImpactantSession(TGestionSessionsUtilisateurs* AGestion)
      : TImplemente(true), FGestion(AGestion) {}
  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) override {
    FGestion->SurEvenementImpactantSessions(AEvenement);
  }
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte) override {
    FGestion->EntrerSectionImpersonnalisationEnTantQueApp(AContexte);
  }
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte) override {
    FGestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(AContexte);
  }
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) override {
    FGestion->SortirSectionImpersonnalisation(AContexte);
  }
  void BasculerSurLaSessionApplicative() override { FGestion->BasculerSurLaSessionApplicative(); }

 private:
  TGestionSessionsUtilisateurs* FGestion;
};
}  // namespace

// ---------------------------------------------------------------------------

TGestionCachesSessionsUtilisateurs::TGestionCachesSessionsUtilisateurs(TGestionSessionsUtilisateurs* AGestion,
                                                                       TypeAbonnesGestionCachesSessions AAbonnes)
    : FGestion(AGestion), FAbonnes(std::move(AAbonnes)) {
  for (const auto& a : FAbonnes) {
    a->SetActif(true);
    a->SetGestionCaches(this);
  }
}

// Takes back the pointer the constructor handed to each subscriber, so none keeps it once the
// manager goes. The list is then empty and a second call does nothing.
void TGestionCachesSessionsUtilisateurs::Terminer() {
  for (const auto& a : FAbonnes) {
    a->SetActif(false);
    a->SetGestionCaches(nullptr);
  }
  FAbonnes.clear();
}

void TGestionCachesSessionsUtilisateurs::ViderCaches() {
  // GetSessions returns a list of its own, so the table may change while the caches are being
  // emptied.
  for (const auto& s : FGestion->GetSessions(0xFF)) s->ViderCaches();
}

// ---------------------------------------------------------------------------

TGestionSessionsUtilisateurs::TGestionSessionsUtilisateurs(IInformationApplication* AInformationApplication,
                                                           IAccesseurLectureEcritureSessionCourante* AAccesseur,
                                                           INotifieurChangementSession* ANotifieurChangement,
                                                           INotifieurEventImpactantSession* ANotifieurImpact,
                                                           TypeAbonnesGestionCachesSessions AAbonnesCaches,
                                                           ISourceDeconnexions* ASourceDeconnexions,
                                                           IDossierSpecial* ADossiers)
    : TImplemente(true),
      FInformationApplication(AInformationApplication),
      FNotifieurChangement(ANotifieurChangement),
      FNotifieurImpact(ANotifieurImpact),
      FSourceDeconnexions(ASourceDeconnexions),
      FAccesseur(AAccesseur) {
  FNomDnsCompletPoste = NomDnsCompletPoste();
  // Without a folder service FTrace stays null, and Tracer and TraceActive both allow for that.
  if (ADossiers) {
    const String LFichier = ADossiers->GetDossierDonnees() + u"/Journaux/SessionsUtilisateurs/Sessions.traces";
    FTrace = std::make_unique<TTraceSimple>(u"DebugSessions", LFichier, true, 1, true);
    if (OptionsCommunProduits().TracesSessionsUtilisateurs) {
      FTrace->Effacer();
      FTrace->Activer(1);
    }
  }
  if (FSourceDeconnexions) {
    FAbonneDeconnexions = TRef<IAbonneDeconnexions>(NouveauRef<TAbonneDeconnexions>(this));
    FSourceDeconnexions->GetInvocateurDeconnexions()->Abonner(FAbonneDeconnexions.Get(), false);
  }
  if (FNotifieurImpact) {
    FAbonneImpact = TRef<INotifImpactSessionsUtilisateur>(NouveauRef<TAbonneEventImpactantSession>(this));
    FNotifieurImpact->GetInvocateur()->Abonner(FAbonneImpact.Get(), false);
  }
  // Its constructor activates the cache subscribers at once, so from here they can ask for this
  // manager's sessions to be emptied.
  FGestionCaches = NouveauPossedePartage<TGestionCachesSessionsUtilisateurs>(this, std::move(AAbonnesCaches));
}

// Session events are cut off first, the sessions are released next, and disconnection notices are
// cut off after that. Both unsubscriptions are wrapped because an exception leaving a destructor
// would end the program.
TGestionSessionsUtilisateurs::~TGestionSessionsUtilisateurs() {
  SansLever("~TGestionSessionsUtilisateurs", [&] {
    if (FNotifieurImpact && FAbonneImpact) FNotifieurImpact->GetInvocateur()->Desabonner(FAbonneImpact.Get());
  });
  FRemplisseurs.clear();
  FInstanciateurs.clear();
  FSessionEnAttenteFermeture = nullptr;
  // This releases the table's references without passing through Fermer, so FermetureSession is
  // not sent for them.
  FSessions.Clear();
  SansLever("~TGestionSessionsUtilisateurs deconnexions", [&] {
    if (FSourceDeconnexions && FAbonneDeconnexions)
      FSourceDeconnexions->GetInvocateurDeconnexions()->Desabonner(FAbonneDeconnexions.Get());
  });
  // Its owner lets it go with the fields.
  if (FGestionCaches) FGestionCaches->Terminer();
}

// Lets the lines about one session be matched without showing its GUID. Four of the digest's 32
// bytes are kept, giving "#" and eight hexadecimal digits; two sessions can share a digest, so it
// must not serve as a key.
String TGestionSessionsUtilisateurs::ResumeIdSession(const TGUID& AIdSession) {
  const TBytes LOctets(reinterpret_cast<const uint8_t*>(&AIdSession), sizeof AIdSession);
  const TypeSha256 h = CalculerSha256Octets(LOctets);
  return u"#" + OctetsEnHexa(h.data(), 4);
}

void TGestionSessionsUtilisateurs::Tracer(const String& ATexte) {
  if (FTrace) FTrace->Tracer(ATexte, 1);
}

// The digest and the text of a trace line cost more than the rest of a session's making: only for a trace that writes.
bool TGestionSessionsUtilisateurs::TraceActive() const { return FTrace && FTrace->NiveauActif(1); }

// Gives the sessions in GUID order, whatever the table's own order. The pointers are not counted
// and hold only while the table keeps the sessions, so callers that close sessions first copy them
// into references.
std::vector<TGestionSessionsUtilisateurs::TSessionParGuid> TGestionSessionsUtilisateurs::SessionsParGuid() const {
  // Sorted on the GUIDs' two numbers, worked out once each.
  struct TCle {
    uint64_t Haut, Bas;
    TSessionUtilisateur* Session;
  };
  std::vector<TCle> LCles;
  LCles.reserve(size_t(FSessions.Count()));
  for (const auto& [c, s] : FSessions) LCles.push_back({HautGuid(c.Id), BasGuid(c.Id), s.Get()});
  std::sort(LCles.begin(), LCles.end(),
            [](const TCle& a, const TCle& b) { return a.Haut != b.Haut ? a.Haut < b.Haut : a.Bas < b.Bas; });
  std::vector<TSessionParGuid> r;
  r.reserve(LCles.size());
  for (const TCle& c : LCles) {
    TGUID g;
    // Undoes HautGuid by shifts and narrowing casts: 0x0000000100020003 gives D1 = 1, D2 = 2 and
    // D3 = 3. The byte swap below is its own inverse and restores D4.
    g.D1 = uint32_t(c.Haut >> 32);
    g.D2 = uint16_t(c.Haut >> 16);
    g.D3 = uint16_t(c.Haut);
    const uint64_t LBas = std::endian::native == std::endian::little ? __builtin_bswap64(c.Bas) : c.Bas;
    std::memcpy(g.D4, &LBas, sizeof LBas);
    r.push_back({g, c.Session});
  }
  return r;
}

INotifSession* TGestionSessionsUtilisateurs::DiffusionChangements() {
  // The fan-out is counted by its invoker, which the notifier keeps.
  return FNotifieurChangement->GetInvocateur()->Invoquer().Get();
}

// Meant for GUIDs presented by a caller: the application session's is refused, so it cannot be
// taken on by giving its identifier. Methods here that need that session call Trouver directly. An
// unknown GUID gives null.
TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::GetSession(const TGUID& AIdSession) {
  if (AIdSession == CIdSessionApplicative) throw Exception(ChargerRessource(SSessionApplicativeUsurpee));
  return TRef(Trouver(AIdSession));
}

// The type is tested once here, before the move empties the parameter, and CreerSession then reads
// the flag. Factories are tried in the order they were added and the first that accepts wins.
void TGestionSessionsUtilisateurs::AjouterInstanciateurQui(TRef<IInstanciateurQui> AInstanciateur) {
  const bool LAdminServeur = dynamic_cast<TInstanciateurQuiAdminServeur*>(AInstanciateur.Get()) != nullptr;
  FInstanciateurs.push_back({std::move(AInstanciateur), LAdminServeur});
}

void TGestionSessionsUtilisateurs::AjouterRemplisseurSession(TRef<IRemplisseurSessionUtilisateur> ARemplisseur) {
  FRemplisseurs.push_back(std::move(ARemplisseur));
}

// Drops the table's references without calling Fermer, so a session referenced elsewhere lives on
// and is not invalidated here. With the factories gone, creating a session raises until one is
// registered again.
void TGestionSessionsUtilisateurs::Vider() {
  FSessions.Clear();
  FInstanciateurs.clear();
  FRemplisseurs.clear();
}

// Finds the identity, builds the session and announces it, but leaves the table alone: callers add
// it with AjouterSession, except CopierSession. Without an identity it raises before a session is
// made or announced.
TRef<TSessionUtilisateur> TGestionSessionsUtilisateurs::CreerSession(TypeGenreSession AGenre, const TGUID& AIdSession,
                                                                     const TGUID& AIdInterlocuteur,
                                                                     const TypeDescriptionConnexionSession& AD,
                                                                     TypeInterfaces&& AInterfaces) {
  TRef<TQui> LQui;
  bool LQuiAdminServeur = false;
  for (const auto& i : FInstanciateurs)
    if (i.Instanciateur->PeutInstancier(AGenre, AIdSession, 0, AD.IndicateurQui, AD.IdentUtilisateur)) {
      // The administration server's identity is made in the session (its factory's Instancier would make it apart).
      LQuiAdminServeur = i.AdminServeur;
      if (!LQuiAdminServeur)
        LQui = i.Instanciateur->Instancier(AGenre, AIdSession, 0, AD.IndicateurQui, AD.IdentUtilisateur);
      break;
    }
  if (!LQui && !LQuiAdminServeur) throw Exception(ChargerRessource(SAucunQuiTrouve));
  // The two forms differ in one argument: the user's number, from which the session makes the
  // administration identity itself, or the identity already made. Only one branch is evaluated, so
  // AInterfaces is moved once.
  TRef<TSessionUtilisateur> s =
      LQuiAdminServeur
          ? NouveauRefDansReserve<TSessionUtilisateur>(*FReserve, AGenre, AIdSession, std::move(AInterfaces),
                                                       AIdInterlocuteur, AD.IdentUtilisateur, AD, FRemplisseurs)
          : NouveauRefDansReserve<TSessionUtilisateur>(*FReserve, AGenre, AIdSession, std::move(AInterfaces),
                                                       AIdInterlocuteur, std::move(LQui), AD, FRemplisseurs);
  // Subscribers hear of the session before it is in the table and before the creating method has
  // added the information of its kind.
  if (INotifSession* n = Notifier()) n->NouvelleSession(s.Get());
  return s;
}

void TGestionSessionsUtilisateurs::AjouterSession(TSessionUtilisateur* ASession) {
  const TGUID LId = ASession->GetIdSession();
  const TCleSession LCle(LId);
  // A session held under the same GUID is closed first. When it is the current one its closing
  // waits for the next change of current session; the new one takes its place in the table.
  if (!FSessions.TryAdd(LCle, TRef(ASession))) {  // (one probe for a new GUID)
    // The reference keeps the old session alive through its closing. If that closing is put off,
    // the old entry is still in the table, hence AddOrSetValue below rather than Add.
    Fermer(TRef(Trouver(LCle)).Get());
    FSessions.AddOrSetValue(LCle, TRef(ASession));
  }
  if (TraceActive())
    Tracer(Format(u"Nouvelle session %s (genre %d)", ResumeIdSession(LId),
                  static_cast<int32_t>(ASession->GetGenreSession())));
}

void TGestionSessionsUtilisateurs::FermerSession(ISessionUtilisateur* ASession) {
  // The manager's own sessions by their type descriptor (their class is final).
  if (typeid(*ASession) == typeid(TSessionUtilisateur))
    Fermer(static_cast<TSessionUtilisateur*>(ASession));
  else
    Fermer(ASession);
}

template <class TS>
void TGestionSessionsUtilisateurs::Fermer(TS* ASession, int32_t ASlot) {
  // Every caller holds the session, or the table does until it is taken out below (then the reference taken out
  // keeps it to the end): a reference of its own is needed only while the subscribers run, who may release it.
  if (FAccesseur && FAccesseur->EstSessionCourante(ASession)) {
    // The current session stays valid and in the table for now; ChangerSessionCourante closes it
    // once another one has been installed.
    FSessionEnAttenteFermeture = TRef<ISessionUtilisateur>(ASession);
    return;
  }
  // An invalidated session has already been closed, so a second call ends here without a second
  // notice. EstInvalide is asked only of the manager's own class, hence the compile-time test.
  if constexpr (std::is_same_v<TS, TSessionUtilisateur>)
    if (ASession->EstInvalide()) return;
  const TGUID LId = ASession->GetIdSession();
  const TypeGenreSession LGenre = ASession->GetGenreSession();
  TRef<TS> LGarde;
  if (INotifSession* n = Notifier()) {
    LGarde = TRef<TS>(ASession);
    n->FermetureSession(ASession);
    // A subscriber that closed it meanwhile closed it whole.
    if constexpr (std::is_same_v<TS, TSessionUtilisateur>)
      if (ASession->EstInvalide()) return;
  }
  // Forgetting the GUID makes a later impersonation as the local client raise instead of looking
  // for a closed session.
  if (LGenre == GS_ClientExecutable && LId == FIdSessionClientPropre) FIdSessionClientPropre = TGUID();
  // Out of the table when it is the one held there (no second probe when the caller gave its slot), else the
  // other one goes back.
  const TCleSession LCle(LId);
  TRef<TSessionUtilisateur> LTenue;
  // Example: A is current under GUID X and AjouterSession puts B under X, so A's closing waits.
  // When A is closed later, the entry taken out is B, which differs from A and goes back.
  if (FSessions.ExtractValueAt(ASlot, LCle, LTenue) && LTenue.Get() != ASession) FSessions.Add(LCle, LTenue);
  ASession->Invalider();
  // Otherwise the waiting reference would keep the session alive and the next change of current
  // session would try to close it again.
  if (FSessionEnAttenteFermeture.Get() == ASession) FSessionEnAttenteFermeture = nullptr;
  if (TraceActive()) Tracer(u"Fermeture de la session " + ResumeIdSession(LId));
}

// Uses a fixed GUID, so a second call replaces the first application session. If the old one is
// current, AjouterSession can only put its closing off, and ChangerSessionCourante completes it
// after installing the new one. FInformationApplication must be set.
TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionApplicative() {
  TRef<TSessionUtilisateur> s =
      CreerSession(GS_Applicative, CIdSessionApplicative, TGUID(), Description(3, AutoriseModif, 0, 0, 0), {});
  s->AjouterInformations<IInformationsSessionApplicative, TInformationsSessionApplicative>(
      FInformationApplication->GetProduit(), FInformationApplication->GetGenre(),
      FInformationApplication->GetVersion());
  AjouterSession(s.Get());
  ChangerSessionCourante(s.Get(), 0);
  return s;
}

TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClientExecutable(
    TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenreApplication, const TypeVersion& AVersion,
    const String& ANomPoste, bool AConnexionDirecte, const TGUID& AIdPasserelle, bool ASessionPropre,
    const TGUID& AIdSession, const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur, uint8_t AGenreConnexion,
    TypeStatutConnexion AStatut, uint8_t AIndicateurQui, uint32_t AIdentUtilisateur, uint8_t AGenreAcces,
    TypeModeDeLogin AModeDeLogin, bool ARendreCourante) {
  TRef<TSessionUtilisateur> s =
      CreerSession(GS_ClientExecutable, AIdSession, AIdInterlocuteur,
                   Description(AGenreConnexion, AStatut, AIndicateurQui, AIdentUtilisateur, AGenreAcces), {});
  // This GUID is what impersonation as the local client looks up, and what the lists and counts of
  // clients leave out.
  if (ASessionPropre) FIdSessionClientPropre = AIdSession;
  AjouterSession(s.Get());
  if (FSourceDeconnexions && AInterlocuteur)
    FSourceDeconnexions->NoterAvis(Format(u"pour TGestionSessionsUtilisateurs (suite à une création de la session %s)",
                                          ResumeIdSession(AIdSession)));
  if (ARendreCourante) ChangerSessionCourante(s.Get(), 0);
  static const String CLocalhost = u"localhost"_s;
  // Added last, so subscribers told of the creation or of the change of current session meet it
  // without this information. A client whose host name equals this machine's is recorded as
  // "localhost".
  s->AjouterInformations<IInformationsSessionClientExecutable, TInformationsSessionClientExecutable>(
      AProduit, AGenreApplication, AVersion, AModeDeLogin, ANomPoste == FNomDnsCompletPoste ? CLocalhost : ANomPoste,
      AConnexionDirecte, AIdPasserelle);
  return s;
}

TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClientHttp(
    const TGUID& AIdSession, const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur, uint8_t AGenreConnexion,
    TypeStatutConnexion AStatut, uint8_t AIndicateurQui, uint32_t AIdentUtilisateur, uint8_t AGenreAcces,
    bool ARendreCourante, const String& ANomEspace) {
  TRef<TSessionUtilisateur> s =
      CreerSession(GS_ClientHttp, AIdSession, AIdInterlocuteur,
                   Description(AGenreConnexion, AStatut, AIndicateurQui, AIdentUtilisateur, AGenreAcces), {});
  AjouterSession(s.Get());
  if (FSourceDeconnexions && AInterlocuteur)
    FSourceDeconnexions->NoterAvis(Format(u"pour TGestionSessionsUtilisateurs (suite à une création de la session %s)",
                                          ResumeIdSession(AIdSession)));
  if (ARendreCourante) ChangerSessionCourante(s.Get(), 0);
  s->AjouterInformations<IInformationsSessionClientHttp, TInformationsSessionClientHttp>(ANomEspace);
  return s;
}

// An API session has no interlocutor and is not made current here. The loss of a client's
// interlocutor therefore does not close it, but SurSuppressionIdentifiantImageServeur does.
TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionApi(const TGUID& AIdSession, uint8_t AIndicateurQui,
                                                                        uint32_t AIdentUtilisateur,
                                                                        const TypeEnsembleChaines& ADroitsApi) {
  // The list takes its own reference to the rights before the temporary one returned by
  // CreerDroitsApi is released.
  TypeInterfaces LInterfaces{TRef<IInterface>(CreerDroitsApi(ADroitsApi).Get())};
  TRef<TSessionUtilisateur> s =
      CreerSession(GS_Api, AIdSession, TGUID(), Description(3, AutoriseModif, AIndicateurQui, AIdentUtilisateur, 0),
                   std::move(LInterfaces));
  s->AjouterInformations<IInformationsSessionApi, TInformationsSessionApi>(FInformationApplication->GetProduit());
  AjouterSession(s.Get());
  return s;
}

// Makes a detached copy with a null GUID and no interlocutor. It is not put in the table, so
// look-ups do not find it, yet CreerSession still seeks an identity for it and announces it.
TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::CopierSession(ISessionUtilisateur* ASession) {
  const TypeGenreSession LGenre = ASession->GetGenreSession();
  TRef<TSessionUtilisateur> s =
      CreerSession(LGenre, TGUID(), TGUID(), ASession->GetDescriptionConnexion(), ASession->GetInterfaces());
  // The connection description does not hold the information of each kind, so it is rebuilt here;
  // a source without it gives a copy without it.
  switch (LGenre) {
    case GS_Applicative:
      if (auto i = Information<IInformationsSessionApplicative>(ASession))
        s->AjouterInformations<IInformationsSessionApplicative, TInformationsSessionApplicative>(
            i->GetGenreProduit(), i->GetGenreApplication(), i->GetVersion());
      break;
    case GS_ClientExecutable:
      if (auto i = Information<IInformationsSessionClientExecutable>(ASession))
        s->AjouterInformations<IInformationsSessionClientExecutable, TInformationsSessionClientExecutable>(
            i->GetGenreProduit(), i->GetGenreApplication(), i->GetVersion(), i->GetModeDeLogin(), i->GetNomPoste(),
            i->GetConnexionDirecte(), i->GetIdentifiantPasserelle());
      break;
    case GS_ClientHttp:
      if (auto i = Information<IInformationsSessionClientHttp>(ASession))
        s->AjouterInformations<IInformationsSessionClientHttp, TInformationsSessionClientHttp>(i->GetNomEspace());
      break;
    case GS_Api:
      if (auto i = Information<IInformationsSessionApi>(ASession))
        s->AjouterInformations<IInformationsSessionApi, TInformationsSessionApi>(i->GetGenreProduit());
      break;
  }
  return s;
}

TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::CopierSessionCourante() {
  TRef<ISessionUtilisateur> c = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  if (!c) throw Exception(ChargerRessource(SSessionUtilisateurInvalide));
  return CopierSession(c.Get());
}

void TGestionSessionsUtilisateurs::FermerSessionClientCourante() {
  TRef<ISessionUtilisateur> c = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  if (!c || !DansGenres(CGenresClientEtApi, c->GetGenreSession())) return;
  // The application session takes over first, because closing a session that is still current
  // would only be put off. If there is none, no session is current afterwards. The reference c
  // keeps the client session alive until it is closed.
  ChangerSessionCourante(TRef(Trouver(CIdSessionApplicative)).Get(), 0);
  FermerSession(c.Get());
}

std::vector<TGUID> TGestionSessionsUtilisateurs::FermerSessionsInterlocuteur(const TGUID& AIdInterlocuteur,
                                                                             IInterlocuteur* AInterlocuteur,
                                                                             const TypeActionsSurSession& AActions) {
  // The sessions are collected with counted references first, since closing changes the table and
  // an action may itself close a session of the list.
  std::vector<std::pair<TGUID, TRef<ISessionUtilisateur>>> LAFermer;
  for (const auto& [id, s] : SessionsParGuid())
    if (DansGenres(CGenresClient, s->GetGenreSession()) && s->GetIdInterlocuteur() == AIdInterlocuteur)
      LAFermer.emplace_back(id, TRef(s));
  std::vector<TGUID> r;
  for (const auto& [id, s] : LAFermer) {
    // The actions run before the closing, while the session has not yet been invalidated by it.
    for (const auto& a : AActions) a->AgirSurSession(s.Get());
    FermerSession(s.Get());
    if (FSourceDeconnexions && AInterlocuteur)
      FSourceDeconnexions->NoterAvis(
          Format(u"pour TGestionSessionsUtilisateurs suite à la fermeture de la session %s", ResumeIdSession(id)));
    // The GUID is reported even when the closing was put off because the session is current.
    r.push_back(id);
  }
  return r;
}

// The slot found here is handed to Fermer, which saves a second probe of the table. An unknown
// GUID, or a session of the application or API kind, is left alone.
void TGestionSessionsUtilisateurs::FermerSessionClient(const TGUID& AIdSession, int32_t, IInterlocuteur*) {
  int32_t LSlot;
  TSessionUtilisateur* s = TrouverEmplacement(AIdSession, LSlot);
  if (s && DansGenres(CGenresClient, s->GetGenreSession())) Fermer(s, LSlot);  // (which holds it)
}

void TGestionSessionsUtilisateurs::FermerSessionApi(const TGUID& AIdSession) {
  int32_t LSlot;
  TSessionUtilisateur* s = TrouverEmplacement(AIdSession, LSlot);
  if (s && s->GetGenreSession() == GS_Api) Fermer(s, LSlot);
}

TRef<ISessionUtilisateur> TGestionSessionsUtilisateurs::ActiverSession(const TGUID& AIdSession, bool ALever) {
  TRef<ISessionUtilisateur> s = GetSession(AIdSession);
  if (!s) {
    if (ALever) throw Exception(ChargerRessource(SSessionUtilisateurInvalide));
    return nullptr;
  }
  // Level -1 leaves the former session's current extensions in place, as the caller is expected to
  // come back to it.
  ChangerSessionCourante(s.Get(), -1);
  return s;
}

// The new session is installed first, so that Fermer accepts to close the one waiting, which is no
// longer current. Subscribers are told afterwards. LAncienne keeps the former session alive
// through all this, even if it is the one closed. If the waiting session is the one being
// installed, Fermer puts it back on hold.
void TGestionSessionsUtilisateurs::ChangerSessionCourante(ISessionUtilisateur* ASession, int32_t ANiveau) {
  TRef<ISessionUtilisateur> LAncienne = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  if (FAccesseur) FAccesseur->SetSessionCourante(ASession);
  if (FSessionEnAttenteFermeture) {
    // Moved to a local first, because Fermer tests this field and may set it again.
    TRef<ISessionUtilisateur> LEnAttente = std::move(FSessionEnAttenteFermeture);
    FSessionEnAttenteFermeture = nullptr;
    FermerSession(LEnAttente.Get());
  }
  if (INotifSession* n = Notifier()) n->ChangementSessionCourante(ASession, ANiveau);
  // A negative level marks a temporary departure and keeps the extensions. For an incoming call,
  // ActiverSession passes -1, then the restoration passes the saved level, for example 0, and
  // empties the extensions of the session that served the call.
  if (ANiveau >= 0 && LAncienne) LAncienne->ViderExtensionsCourantes();
}

// The session changes hands only if it still belongs to the former interlocutor. From then on the
// loss of that interlocutor no longer closes it, since closings by interlocutor compare this
// identifier.
void TGestionSessionsUtilisateurs::PartagerJeton(const TGUID& AIdInterlocuteurAncien,
                                                 const TGUID& AIdInterlocuteurNouveau, IInterlocuteur*,
                                                 const TGUID& AIdSession) {
  ISessionUtilisateur* s = Trouver(AIdSession);
  if (!s || s->GetIdInterlocuteur() != AIdInterlocuteurAncien) return;
  s->SetIdInterlocuteur(AIdInterlocuteurNouveau);
  if (FSourceDeconnexions)
    FSourceDeconnexions->NoterAvis(
        Format(u"pour TGestionSessionsUtilisateurs (suite au partage du jeton %s)", ResumeIdSession(AIdSession)));
}

TypeContexteSessionCourante TGestionSessionsUtilisateurs::GetContexteSessionCourante() {
  TRef<ISessionUtilisateur> c = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  // "No current session" is saved as the application session at level -1, so restoring it makes
  // that session current, if it exists, and empties no extensions.
  if (!c) return {CIdSessionApplicative, -1};
  return {c->GetIdSession(), c->GetNbSessionsEmpilees()};
}

void TGestionSessionsUtilisateurs::RestaurerContexteSessionCourante(const TypeContexteSessionCourante& AContexte) {
  // The session is looked up again by GUID: if it was closed in the meantime and not replaced, no
  // session is current afterwards.
  ChangerSessionCourante(TRef(Trouver(AContexte.IdSession)).Get(), AContexte.Niveau);
}

void TGestionSessionsUtilisateurs::AppliquerRemplisseursEnAttente() {
  std::vector<TRef<ISessionUtilisateur>> LSessions;
  for (const auto& [id, s] : SessionsParGuid()) LSessions.emplace_back(s);
  // Works on counted references, since a filler may cause sessions to be closed.
  for (const auto& s : LSessions) s->AppliquerRemplisseursEnAttente();
}

void TGestionSessionsUtilisateurs::FermerSessionApplicative() {
  if (ISessionUtilisateur* LApp = Trouver(CIdSessionApplicative)) {
    TRef<ISessionUtilisateur> s(LApp);
    // With no current session left, the closing below takes effect at once instead of being put
    // off.
    ChangerSessionCourante(nullptr, 0);
    FermerSession(s.Get());
  }
  FInstanciateurs.clear();
  FRemplisseurs.clear();
}

void TGestionSessionsUtilisateurs::FermerSessionsDeGenres(TypeGenresSession AGenres) {
  TypeSessionsUtilisateur LAFermer = GetSessions(AGenres);
  for (const auto& s : LAFermer) {
    // Cleared first so that a session whose closing is put off no longer counts as a connected
    // executable client, and no longer answers to its former interlocutor.
    s->SetIdInterlocuteur(TGUID());
    FermerSession(s.Get());
  }
}

void TGestionSessionsUtilisateurs::SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                                                        IInterlocuteur* AInterlocuteur) {
  FermerSessionsInterlocuteur(AIdInterlocuteur, AInterlocuteur, {});
}

// The identifier is ignored: client and API sessions are closed whatever their interlocutor, and
// the application session stays.
void TGestionSessionsUtilisateurs::SurSuppressionIdentifiantImageServeur(const TGUID&) {
  FermerSessionsDeGenres(CGenresClientEtApi);
}

void TGestionSessionsUtilisateurs::SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) {
  if (AEvenement == EIS_ChargementBase) AppliquerRemplisseursEnAttente();
}

// Makes the application session current and stacks the former one on it. Entering from session A
// with an empty stack records level 0 and stacks A; SortirSectionImpersonnalisation then pops A
// and installs it with level 0, which empties the application session's current extensions. A
// nested entry records level 1.
void TGestionSessionsUtilisateurs::EntrerSectionImpersonnalisationEnTantQueApp(
    TypeContexteImpersonnalisation& AContexte) {
  TRef<ISessionUtilisateur> LApp(Trouver(CIdSessionApplicative));
  if (!LApp) throw Exception(ChargerRessource(SSessionApplicativeInvalide));
  AContexte.NiveauImpersonnalisation = LApp->GetNbSessionsEmpilees();
  // Read before the change; afterwards the application session would be stacked in place of the
  // former one.
  TRef<ISessionUtilisateur> LAncienne = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  ChangerSessionCourante(LApp.Get(), -1);
  LApp->EmpilerSession(LAncienne.Get());
}

void TGestionSessionsUtilisateurs::EntrerSectionImpersonnalisationEnTantQueClientLocale(
    TypeContexteImpersonnalisation& AContexte) {
  // When no own client session is recorded or it has been closed, the look-up fails and this
  // raises before the context is touched.
  TRef<ISessionUtilisateur> LPropre = GetSession(FIdSessionClientPropre);
  if (!LPropre) throw Exception(ChargerRessource(SSessionUtilisateurInvalide));
  AContexte.NiveauImpersonnalisation = LPropre->GetNbSessionsEmpilees();
  TRef<ISessionUtilisateur> LAncienne = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  ChangerSessionCourante(LPropre.Get(), -1);
  LPropre->EmpilerSession(LAncienne.Get());
}

// Pops from the stack of the current session, so entries and exits must nest, and the exit must
// come while the session entered is current. With nothing to pop, the current session stays.
void TGestionSessionsUtilisateurs::SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) {
  TRef<ISessionUtilisateur> c = FAccesseur ? FAccesseur->GetSessionCourante() : nullptr;
  if (!c) return;
  if (TRef<ISessionUtilisateur> s = c->DepilerSession())
    ChangerSessionCourante(s.Get(), AContexte.NiveauImpersonnalisation);
}

// Unlike the two Entrer methods this stacks nothing, so it has no matching exit; the former
// session keeps its current extensions.
void TGestionSessionsUtilisateurs::BasculerSurLaSessionApplicative() {
  TRef<ISessionUtilisateur> LApp(Trouver(CIdSessionApplicative));
  if (!LApp) throw Exception(ChargerRessource(SSessionApplicativeInvalide));
  ChangerSessionCourante(LApp.Get(), -1);
}

// ---------------------------------------------------------------------------
// Lists and counts.

bool TGestionSessionsUtilisateurs::EstClientExecutableCompte(ISessionUtilisateur* ASession, const TGUID& AIdSession) {
  // A null interlocutor excludes a detached session, such as one that FermerSessionsDeGenres could
  // not close at once.
  return ASession->GetGenreSession() == GS_ClientExecutable && !ASession->GetIdInterlocuteur().EstNul() &&
         AIdSession != FIdSessionClientPropre;
}

bool TGestionSessionsUtilisateurs::EstClientHttpCompte(ISessionUtilisateur* ASession, const TGUID& AIdSession) {
  return ASession->GetGenreSession() == GS_ClientHttp &&
         ASession->GetDescriptionConnexion().GenreAcces == CGenreAccesCompte && AIdSession != FIdSessionClientPropre;
}

// The kind and the user must match in each case. Product and application are compared for the
// application and executable clients, the product alone for the API, neither for HTTP clients.
// Where they are compared, a session without its information does not match.
bool TGestionSessionsUtilisateurs::ExisteSession(TypeGenreSession AGenre, TypeProduitOrvikTessaline AProduit,
                                                 TypeGenreApplicationOrvik AGenreApplication, uint8_t AGenreIndividu,
                                                 uint32_t AIdentUtilisateur) {
  // Any order: the answer is whether one matches.
  for (const auto& [id, s] : FSessions) {
    if (s->GetGenreSession() != AGenre) continue;
    TQui* q = s->GetQui();
    if (!q || q->GetGenreIndividu() != AGenreIndividu || q->GetIdent() != AIdentUtilisateur) continue;
    switch (AGenre) {
      case GS_Applicative:
        if (auto i = Information<IInformationsSessionApplicative>(s.Get()))
          if (i->GetGenreProduit() == AProduit && i->GetGenreApplication() == AGenreApplication) return true;
        break;
      case GS_ClientExecutable:
        if (auto i = Information<IInformationsSessionClientExecutable>(s.Get()))
          if (i->GetGenreProduit() == AProduit && i->GetGenreApplication() == AGenreApplication) return true;
        break;
      case GS_ClientHttp:
        return true;
      case GS_Api:
        if (auto i = Information<IInformationsSessionApi>(s.Get()))
          if (i->GetGenreProduit() == AProduit) return true;
        break;
    }
  }
  return false;
}

// Counts executable clients only, not HTTP sessions. A session without its information, or of an
// application kind not listed, goes into none of the counters.
TypeDecompteSessions TGestionSessionsUtilisateurs::GetDecompteSessions() {
  TypeDecompteSessions r;
  // Counts: in the table's own order.
  for (const auto& [c, s] : FSessions) {
    if (!EstClientExecutableCompte(s.Get(), c.Id)) continue;
    auto i = Information<IInformationsSessionClientExecutable>(s.Get());
    if (!i) continue;
    switch (i->GetGenreApplication()) {
      case GAO_Client:
        ++r.NbClientsLourd;
        break;
      case GAO_ServeurHttp:
        ++r.NbServeursHttp;
        break;
      case GAO_ServiceWeb:
        ++r.NbServicesWeb;
        break;
      case GAO_ClientEchangeData:
        ++r.NbClientsEchangeData;
        break;
      case GAO_Relais:
        ++r.NbRelais;
        break;
      case GAO_ServeurDonnees:
        ++r.NbServeurs;
        break;
      default:
        break;
    }
  }
  return r;
}

// The list is a snapshot in GUID order, so callers may close its sessions while going through it.
TypeSessionsUtilisateur TGestionSessionsUtilisateurs::GetSessions(TypeGenresSession AGenres) {
  TypeSessionsUtilisateur r;
  for (const auto& [id, s] : SessionsParGuid())
    if (DansGenres(AGenres, s->GetGenreSession())) r.emplace_back(s);
  return r;
}

std::vector<TypeAffichageSession> TGestionSessionsUtilisateurs::GetAffichageSessions(TypeFiltresAffSession AFiltres) {
  std::vector<TypeAffichageSession> r;
  const std::vector<TSessionParGuid> LSessions = SessionsParGuid();
  r.reserve(LSessions.size());
  // The version's label, worked out once for each product, kind and version shown (the sessions share a few).
  struct TLibelleVersion {
    TypeProduitOrvikTessaline Produit;
    TypeGenreApplicationOrvik Genre;
    std::vector<uint32_t> Numeros;
    String Libelle;
  };
  std::vector<TLibelleVersion> LLibelles;
  const auto LibelleVersion = [&](const TypeVersion& AVersion, TypeProduitOrvikTessaline AProduit,
                                  TypeGenreApplicationOrvik AGenre) -> String {
    if (!FInformationApplication) return String();
    for (const TLibelleVersion& v : LLibelles)
      if (v.Produit == AProduit && v.Genre == AGenre && v.Numeros == AVersion.Numeros) return v.Libelle;
    String LLibelle = FInformationApplication->GetLibelleProduitVersion(AVersion, 4, 2, AProduit, AGenre);
    // Beyond 32 labels, new ones are worked out each time; this bounds the linear search and does
    // not change the result.
    if (LLibelles.size() < 32) LLibelles.push_back({AProduit, AGenre, AVersion.Numeros, LLibelle});
    return LLibelle;
  };
  for (const TSessionParGuid& e : LSessions) {
    const TGUID& id = e.Id;
    TSessionUtilisateur* const s = e.Session;
    // The line is made in place in the list, once the session is known to be shown.
    const auto Commun = [&]() -> TypeAffichageSession& {
      TypeAffichageSession& l = r.emplace_back();
      l.IdSession = id;
      l.IdInterlocuteur = s->GetIdInterlocuteur();
      TQui* q = s->GetQui();
      l.IdentUtilisateur = q->GetIdent();
      l.StrIdentite = q->GetNom(3);
      l.GetGenreIndividuGUC = q->GetGenreIndividu();
      l.HeureCreation = s->GetHeureCreation();
      l.Statut = s->GetDescriptionConnexion().Statut;
      return l;
    };
    if (AFiltres.Contains(FAS_ClientExecutable) && EstClientExecutableCompte(s, id)) {
      TRef<IInformationsSessionClientExecutable> LTenue;
      IInformationsSessionClientExecutable* const i = InformationTenue(s, LTenue);
      if (!i) continue;
      const TypeGenreApplicationOrvik g = i->GetGenreApplication();
      // These are the six kinds GetDecompteSessions counts, so a new kind must be added in both
      // for them to agree. The rejection has to precede Commun, which adds a line to the list.
      if (g != GAO_Client && g != GAO_ServeurDonnees && g != GAO_Relais && g != GAO_ServeurHttp &&
          g != GAO_ServiceWeb && g != GAO_ClientEchangeData)
        continue;
      TypeAffichageSession& l = Commun();
      l.GenreProduit = i->GetGenreProduit();
      l.GenreApplication = g;
      l.StrVersion = LibelleVersion(i->GetVersion(), l.GenreProduit, g);
      l.NomPoste = i->GetNomPoste();
      l.ConnexionDirecte = i->GetConnexionDirecte();
      l.IdentifiantPasserelle = i->GetIdentifiantPasserelle();
    } else if (AFiltres.Contains(FAS_ClientHttp) && EstClientHttpCompte(s, id)) {
      TypeAffichageSession& l = Commun();
      // An HTTP session without its information is still shown, with no space name filled in.
      if (auto i = Information<IInformationsSessionClientHttp>(s)) l.NomEspace = i->GetNomEspace();
    }
  }
  return r;
}

std::vector<TypeDecompteSurveillanceSessions> TGestionSessionsUtilisateurs::GetDecompteSurveillanceSessions() {
  std::vector<TypeDecompteSurveillanceSessions> r;
  // Holds positions in r rather than pointers, since adding a group may move the earlier ones.
  std::map<String, size_t> LIndices;
  auto Compter = [&](String AProduit, String AEspace, bool AClientLourd) {
    const String LCle = AProduit + AEspace;
    auto it = LIndices.find(LCle);
    if (it != LIndices.end()) {
      ++r[it->second].Nombre;
      return;
    }
    // The size is read before the addition and is thus the new group's position. The key was built
    // before the two strings are moved away.
    LIndices.emplace(LCle, r.size());
    r.push_back({std::move(AProduit), std::move(AEspace), AClientLourd, 1});
  };
  for (const auto& [id, s] : SessionsParGuid()) {
    if (EstClientExecutableCompte(s, id)) {
      auto i = Information<IInformationsSessionClientExecutable>(s);
      // Other executable kinds, such as relays and servers, are left out here although
      // GetDecompteSessions counts them.
      if (i && i->GetGenreApplication() == GAO_Client)
        Compter(MajusculesLocale(CodeProduitOrvikTessaline(i->GetGenreProduit())),
                LibelleModeDeLogin(i->GetModeDeLogin()), true);
    } else if (EstClientHttpCompte(s, id)) {
      auto i = Information<IInformationsSessionClientHttp>(s);
      // The product comes from this application, not from the HTTP session's information.
      const String LProduit = FInformationApplication
                                  ? MajusculesLocale(CodeProduitOrvikTessaline(FInformationApplication->GetProduit()))
                                  : String();
      // Sessions without information are grouped under an empty space name.
      Compter(LProduit, i ? i->GetNomEspace() : String(), false);
    }
  }
  return r;
}
