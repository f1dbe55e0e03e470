// The sessions manager of one application instance: it makes sessions through
// its identity factories and fillers, keeps them by session GUID, knows the
// current one, switches and stacks it for impersonation sections, closes
// sessions one by one or by interlocutor, and answers the display lists and
// counts of connected clients.
//
// The console makes one per administered server (with the server entity): the
// entity registers the administration server's two identity factories and two
// fillers, the successful login creates the user's client session and makes it
// current, locking closes it, and the rights checks read the current session
// through the current-session holder. The test relay uses one per end point as
// its table of logged-in users.
//
// Closing the current session is deferred to the next change of current
// session. One thread (the GUI thread); no lock.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/HashMap.h"
#include "base/InformationApplication.h"
#include "base/ServiceDossiers.h"
#include "base/SetOf.h"
#include "communication/GestionnaireInterlocuteurs.gen.h"
#include "communication/InvocationMultiple.h"
#include "users/NotifieursSessions.h"
#include "users/SessionUtilisateur.h"

class TTraceSimple;

inline constexpr TChaineRessource SAucunQuiTrouve{u"Aucun Qui trouvé pour cette session !"};
inline constexpr TChaineRessource SSessionApplicativeUsurpee{u"Erreur interne ! Session applicative usurpée ?"};
inline constexpr TChaineRessource SSessionUtilisateurInvalide{u"Erreur. Session utilisateur invalide"};
inline constexpr TChaineRessource SSessionApplicativeInvalide{u"Erreur. Session applicative invalide"};

// The applicative session's GUID.
inline constexpr TGUID CIdSessionApplicative{};

struct IAccesseurLectureSessionCourante : IInterface {
  ORVIK_INTERFACE(IAccesseurLectureSessionCourante, IInterface, "{7709DBD2-3D9A-46E2-AEDB-C080106D0DA7}")
  virtual TRef<ISessionUtilisateur> GetSessionCourante() = 0;
  // Whether ASession is the current one, without counting a reference to it.
  virtual bool EstSessionCourante(ISessionUtilisateur* ASession) = 0;
};
struct IAccesseurLectureEcritureSessionCourante : IAccesseurLectureSessionCourante {
  ORVIK_INTERFACE(IAccesseurLectureEcritureSessionCourante, IAccesseurLectureSessionCourante,
                  "{212ED293-A281-4E8F-B336-3F102D3BCBAE}")
  virtual void SetSessionCourante(ISessionUtilisateur* ASession) = 0;
};

// The current-session holder, shared by a server entity and its sessions manager.
class TGestionSessionCourante : public TImplemente<TObjetInterfacable, IAccesseurLectureEcritureSessionCourante> {
 public:
  TGestionSessionCourante() : TImplemente(true) {}
  TRef<ISessionUtilisateur> GetSessionCourante() override { return FSession; }
  bool EstSessionCourante(ISessionUtilisateur* ASession) override { return FSession.Get() == ASession; }
  void SetSessionCourante(ISessionUtilisateur* ASession) override { FSession = TRef(ASession); }

 private:
  TRef<ISessionUtilisateur> FSession;
};

struct TypeContexteSessionCourante {
  TGUID IdSession;
  int32_t Niveau = 0;
};

// An action run on each session closed by interlocutor, before it is closed.
struct IActionSurSession : IInterface {
  ORVIK_INTERFACE(IActionSurSession, IInterface, "{8ECE32AF-22B1-4A69-B3C9-4687745C6645}")
  virtual void AgirSurSession(ISessionUtilisateur* ASession) = 0;
};
using TypeActionsSurSession = std::vector<TRef<IActionSurSession>>;

struct IGestionCachesSessionsUtilisateurs : IInterface {
  ORVIK_INTERFACE(IGestionCachesSessionsUtilisateurs, IInterface, "{A4C0A22E-08DB-41C1-8B75-6CDE9170C5A6}")
  // ViderCaches of every session.
  virtual void ViderCaches() = 0;
};
struct IAbonneGestionCachesSessions : IInterface {
  ORVIK_INTERFACE(IAbonneGestionCachesSessions, IInterface, "{BFE4CEA3-B599-4142-B8A9-41E76CB24CC2}")
  virtual void SetGestionCaches(IGestionCachesSessionsUtilisateurs* AGestion) = 0;
  virtual void SetActif(bool AActif) = 0;
};
using TypeAbonnesGestionCachesSessions = std::vector<TRef<IAbonneGestionCachesSessions>>;

// Where disconnections come from: its multiple invoker takes IAbonneDeconnexions
// subscribers, and it receives the notices of the sessions made and closed for its
// interlocutors. (Our narrow form of the disconnection manager of the servers: the
// console passes none.)
struct ISourceDeconnexions : IInterface {
  ORVIK_INTERFACE(ISourceDeconnexions, IInterface, "{3E1B0C57-9A2D-4F68-B4C1-7D8E2A5F6B90}")
  virtual TRef<IInvocateurMultiple<IAbonneDeconnexions>> GetInvocateurDeconnexions() = 0;
  virtual void NoterAvis(const String& AAvis) = 0;
};

// Session lists and counts.
enum class TypeFiltreAffSession : uint8_t { FAS_ClientExecutable, FAS_ClientHttp };
using enum TypeFiltreAffSession;
ORVIK_BORNES_ENSEMBLE(TypeFiltreAffSession, TypeFiltreAffSession::FAS_ClientExecutable,
                      TypeFiltreAffSession::FAS_ClientHttp)
using TypeFiltresAffSession = TypeSetOf<TypeFiltreAffSession>;

struct TypeAffichageSession {
  TGUID IdSession;
  TGUID IdInterlocuteur;
  uint32_t IdentUtilisateur = 0;
  bool ConnexionDirecte = false;
  TGUID IdentifiantPasserelle;
  TDateTime HeureCreation = 0;
  String NomPoste;
  String NomEspace;
  TypeProduitOrvikTessaline GenreProduit = TypeProduitOrvikTessaline{};
  TypeGenreApplicationOrvik GenreApplication = TypeGenreApplicationOrvik{};
  String StrVersion;
  TypeStatutConnexion Statut = AutoriseModif;
  uint8_t GetGenreIndividuGUC = 0;
  String StrIdentite;
};

struct TypeDecompteSessions {
  int32_t NbClientsLourd = 0;
  int32_t NbServeursHttp = 0;
  int32_t NbServicesWeb = 0;
  int32_t NbClientsEchangeData = 0;
  int32_t NbRelais = 0;
  int32_t NbServeurs = 0;
  friend bool operator==(const TypeDecompteSessions&, const TypeDecompteSessions&) = default;
};

struct TypeDecompteSurveillanceSessions {
  String Produit;
  String Espace;
  bool ClientLourd = false;
  int32_t Nombre = 0;
  friend bool operator==(const TypeDecompteSurveillanceSessions&, const TypeDecompteSurveillanceSessions&) = default;
};

using TypeSessionsUtilisateur = std::vector<TRef<ISessionUtilisateur>>;

struct IGestionSessionsUtilisateurs : IInterface {
  ORVIK_INTERFACE(IGestionSessionsUtilisateurs, IInterface, "{59D87A08-083F-4770-AC2B-2CB3ED9982C1}")
  virtual TRef<IAccesseurLectureEcritureSessionCourante> GetAccesseurSessionCourante() = 0;
  // Nil when unknown; the applicative session's GUID raises "Erreur interne ! Session applicative usurpée ?".
  virtual TRef<ISessionUtilisateur> GetSession(const TGUID& AIdSession) = 0;
  virtual void AjouterInstanciateurQui(TRef<IInstanciateurQui> AInstanciateur) = 0;
  virtual void AjouterRemplisseurSession(TRef<IRemplisseurSessionUtilisateur> ARemplisseur) = 0;
  // Empties sessions, factories and fillers, without notifications.
  virtual void Vider() = 0;
  virtual TRef<ISessionUtilisateur> CreerSessionApplicative() = 0;
  virtual TRef<ISessionUtilisateur> CreerSessionClientExecutable(
      TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenreApplication, const TypeVersion& AVersion,
      const String& ANomPoste, bool AConnexionDirecte, const TGUID& AIdPasserelle, bool ASessionPropre,
      const TGUID& AIdSession, const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur, uint8_t AGenreConnexion,
      TypeStatutConnexion AStatut, uint8_t AIndicateurQui, uint32_t AIdentUtilisateur, uint8_t AGenreAcces,
      TypeModeDeLogin AModeDeLogin, bool ARendreCourante) = 0;
  virtual TRef<ISessionUtilisateur> CreerSessionClientHttp(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                                                           IInterlocuteur* AInterlocuteur, uint8_t AGenreConnexion,
                                                           TypeStatutConnexion AStatut, uint8_t AIndicateurQui,
                                                           uint32_t AIdentUtilisateur, uint8_t AGenreAcces,
                                                           bool ARendreCourante, const String& ANomEspace) = 0;
  virtual TRef<ISessionUtilisateur> CreerSessionApi(const TGUID& AIdSession, uint8_t AIndicateurQui,
                                                    uint32_t AIdentUtilisateur,
                                                    const TypeEnsembleChaines& ADroitsApi) = 0;
  // A detached copy (null GUIDs, not in the table; NouvelleSession is told).
  virtual TRef<ISessionUtilisateur> CopierSession(ISessionUtilisateur* ASession) = 0;
  virtual TRef<ISessionUtilisateur> CopierSessionCourante() = 0;
  virtual void FermerSessionClientCourante() = 0;
  // The GUIDs of the client sessions closed.
  virtual std::vector<TGUID> FermerSessionsInterlocuteur(const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur,
                                                         const TypeActionsSurSession& AActions) = 0;
  virtual void FermerSessionClient(const TGUID& AIdSession, int32_t AReserve, IInterlocuteur* AInterlocuteur) = 0;
  virtual void FermerSessionApi(const TGUID& AIdSession) = 0;
  // Current at level -1; unknown: "Erreur. Session utilisateur invalide" when ALever, else nil.
  virtual TRef<ISessionUtilisateur> ActiverSession(const TGUID& AIdSession, bool ALever) = 0;
  virtual void ChangerSessionCourante(ISessionUtilisateur* ASession, int32_t ANiveau) = 0;
  virtual void PartagerJeton(const TGUID& AIdInterlocuteurAncien, const TGUID& AIdInterlocuteurNouveau,
                             IInterlocuteur* AInterlocuteur, const TGUID& AIdSession) = 0;
  virtual TypeContexteSessionCourante GetContexteSessionCourante() = 0;
  virtual void RestaurerContexteSessionCourante(const TypeContexteSessionCourante& AContexte) = 0;
  virtual void AppliquerRemplisseursEnAttente() = 0;
  virtual void FermerSessionApplicative() = 0;
  virtual bool ExisteSession(TypeGenreSession AGenre, TypeProduitOrvikTessaline AProduit,
                             TypeGenreApplicationOrvik AGenreApplication, uint8_t AGenreIndividu,
                             uint32_t AIdentUtilisateur) = 0;
  virtual TypeDecompteSessions GetDecompteSessions() = 0;
  virtual TypeSessionsUtilisateur GetSessions(TypeGenresSession AGenres) = 0;
  virtual std::vector<TypeAffichageSession> GetAffichageSessions(TypeFiltresAffSession AFiltres) = 0;
  virtual std::vector<TypeDecompteSurveillanceSessions> GetDecompteSurveillanceSessions() = 0;
};

class TGestionSessionsUtilisateurs;

// Owned by its sessions manager (TPossedePartage: a subscriber may still count it when the manager goes).
class TGestionCachesSessionsUtilisateurs : public TImplemente<TObjetInterfacable, IGestionCachesSessionsUtilisateurs> {
 public:
  // Tells each subscriber SetActif(true), then SetGestionCaches(this).
  TGestionCachesSessionsUtilisateurs(TGestionSessionsUtilisateurs* AGestion, TypeAbonnesGestionCachesSessions AAbonnes);
  // SetActif(false), then SetGestionCaches(nil), to each subscriber; the manager then lets it go.
  void Terminer();
  void ViderCaches() override;

 private:
  TGestionSessionsUtilisateurs* FGestion;
  TypeAbonnesGestionCachesSessions FAbonnes;
};

class TGestionSessionsUtilisateurs : public TImplemente<TObjetInterfacable, IGestionSessionsUtilisateurs> {
 public:
  // Each of the last four may be nil. ADossiers given: the trace "DebugSessions" in
  // <data folder>/Journaux/SessionsUtilisateurs/Sessions.traces, emptied and activated when the
  // common product option TracesSessionsUtilisateurs is set. Sessions appear there by a digest.
  TGestionSessionsUtilisateurs(IInformationApplication* AInformationApplication,
                               IAccesseurLectureEcritureSessionCourante* AAccesseur,
                               INotifieurChangementSession* ANotifieurChangement,
                               INotifieurEventImpactantSession* ANotifieurImpact = nullptr,
                               TypeAbonnesGestionCachesSessions AAbonnesCaches = {},
                               ISourceDeconnexions* ASourceDeconnexions = nullptr,
                               IDossierSpecial* ADossiers = nullptr);

  TRef<IAccesseurLectureEcritureSessionCourante> GetAccesseurSessionCourante() override { return FAccesseur; }
  TRef<ISessionUtilisateur> GetSession(const TGUID& AIdSession) override;
  void AjouterInstanciateurQui(TRef<IInstanciateurQui> AInstanciateur) override;
  void AjouterRemplisseurSession(TRef<IRemplisseurSessionUtilisateur> ARemplisseur) override;
  void Vider() override;
  TRef<ISessionUtilisateur> CreerSessionApplicative() override;
  TRef<ISessionUtilisateur> CreerSessionClientExecutable(
      TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenreApplication, const TypeVersion& AVersion,
      const String& ANomPoste, bool AConnexionDirecte, const TGUID& AIdPasserelle, bool ASessionPropre,
      const TGUID& AIdSession, const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur, uint8_t AGenreConnexion,
      TypeStatutConnexion AStatut, uint8_t AIndicateurQui, uint32_t AIdentUtilisateur, uint8_t AGenreAcces,
      TypeModeDeLogin AModeDeLogin, bool ARendreCourante) override;
  TRef<ISessionUtilisateur> CreerSessionClientHttp(const TGUID& AIdSession, const TGUID& AIdInterlocuteur,
                                                   IInterlocuteur* AInterlocuteur, uint8_t AGenreConnexion,
                                                   TypeStatutConnexion AStatut, uint8_t AIndicateurQui,
                                                   uint32_t AIdentUtilisateur, uint8_t AGenreAcces,
                                                   bool ARendreCourante, const String& ANomEspace) override;
  TRef<ISessionUtilisateur> CreerSessionApi(const TGUID& AIdSession, uint8_t AIndicateurQui, uint32_t AIdentUtilisateur,
                                            const TypeEnsembleChaines& ADroitsApi) override;
  TRef<ISessionUtilisateur> CopierSession(ISessionUtilisateur* ASession) override;
  TRef<ISessionUtilisateur> CopierSessionCourante() override;
  void FermerSessionClientCourante() override;
  std::vector<TGUID> FermerSessionsInterlocuteur(const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur,
                                                 const TypeActionsSurSession& AActions) override;
  void FermerSessionClient(const TGUID& AIdSession, int32_t AReserve, IInterlocuteur* AInterlocuteur) override;
  void FermerSessionApi(const TGUID& AIdSession) override;
  TRef<ISessionUtilisateur> ActiverSession(const TGUID& AIdSession, bool ALever) override;
  void ChangerSessionCourante(ISessionUtilisateur* ASession, int32_t ANiveau) override;
  void PartagerJeton(const TGUID& AIdInterlocuteurAncien, const TGUID& AIdInterlocuteurNouveau,
                     IInterlocuteur* AInterlocuteur, const TGUID& AIdSession) override;
  TypeContexteSessionCourante GetContexteSessionCourante() override;
  void RestaurerContexteSessionCourante(const TypeContexteSessionCourante& AContexte) override;
  void AppliquerRemplisseursEnAttente() override;
  void FermerSessionApplicative() override;
  bool ExisteSession(TypeGenreSession AGenre, TypeProduitOrvikTessaline AProduit,
                     TypeGenreApplicationOrvik AGenreApplication, uint8_t AGenreIndividu,
                     uint32_t AIdentUtilisateur) override;
  TypeDecompteSessions GetDecompteSessions() override;
  TypeSessionsUtilisateur GetSessions(TypeGenresSession AGenres) override;
  std::vector<TypeAffichageSession> GetAffichageSessions(TypeFiltresAffSession AFiltres) override;
  std::vector<TypeDecompteSurveillanceSessions> GetDecompteSurveillanceSessions() override;

  int32_t NombreSessions() const { return FSessions.Count(); }
  const TGUID& IdSessionClientPropre() const { return FIdSessionClientPropre; }
  // The disconnection subscriber's work (IAbonneDeconnexions of the source).
  void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur);
  void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur);
  // The impact-event subscriber's work (INotifImpactSessionsUtilisateur of the notifier).
  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement);
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte);
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte);
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte);
  void BasculerSurLaSessionApplicative();
  // A short digest of a session GUID for traces (not the GUID: it is the bearer token).
  static String ResumeIdSession(const TGUID& AIdSession);

 protected:
  ~TGestionSessionsUtilisateurs() override;

 private:
  struct TInfosSession;
  // A session and its GUID, for walks in GUID order.
  struct TSessionParGuid {
    TGUID Id;
    TSessionUtilisateur* Session;
  };
  // A session GUID as the table's key, its hash worked out once: a mix of its two halves (the table's
  // look-ups find these by argument-dependent lookup).
  struct TCleSession {
    TGUID Id;
    uint32_t Hash = 0;
    TCleSession() noexcept = default;
    explicit TCleSession(const TGUID& AId) noexcept : Id(AId) {
      uint64_t LHaut, LBas;
      static_assert(sizeof(TGUID) == sizeof LHaut + sizeof LBas);
      std::memcpy(&LHaut, &AId, sizeof LHaut);
      std::memcpy(&LBas, reinterpret_cast<const uint8_t*>(&AId) + sizeof LHaut, sizeof LBas);
      Hash = MelangerEntier(LHaut * 0x9E3779B97F4A7C15ull ^ LBas);
    }
    friend bool operator==(const TCleSession& A, const TCleSession& B) noexcept {
      return std::memcmp(&A.Id, &B.Id, sizeof(TGUID)) == 0;
    }
    friend uint32_t HacherParDefaut(const TCleSession& ACle) noexcept { return ACle.Hash; }
  };
  // The session held under the key, or nil.
  TSessionUtilisateur* Trouver(const TCleSession& ACle) const {
    const TRef<TSessionUtilisateur>* s = FSessions.Chercher(ACle);
    return s ? s->Get() : nullptr;
  }
  TSessionUtilisateur* Trouver(const TGUID& AIdSession) const { return Trouver(TCleSession(AIdSession)); }
  // The sessions in GUID order (the order of every list and walk; the table itself has none).
  std::vector<TSessionParGuid> SessionsParGuid() const;
  bool TraceActive() const;
  TRef<TSessionUtilisateur> CreerSession(TypeGenreSession AGenre, const TGUID& AIdSession,
                                         const TGUID& AIdInterlocuteur, const TypeDescriptionConnexionSession& AD,
                                         TypeInterfaces&& AInterfaces);
  void AjouterSession(TSessionUtilisateur* ASession);
  void FermerSession(ISessionUtilisateur* ASession);
  // FermerSession's work, on the manager's own class (TS: TSessionUtilisateur, whose calls are direct) or on
  // another implementation of the interface (ISessionUtilisateur). ASlot: where the table held it when the
  // caller found it (FSessions.Emplacement), or -1.
  template <class TS>
  void Fermer(TS* ASession, int32_t ASlot = -1);
  // The session held under the key, found through the table's slot, for Fermer (nil and -1 when absent).
  TSessionUtilisateur* TrouverEmplacement(const TGUID& AIdSession, int32_t& ASlot) const {
    ASlot = FSessions.Emplacement(TCleSession(AIdSession));
    return ASlot < 0 ? nullptr : FSessions.ValeurA(ASlot).Get();
  }
  void FermerSessionsDeGenres(TypeGenresSession AGenres);
  void Tracer(const String& ATexte);
  // The fan-out to the change notifier's subscribers; nil without a notifier (tested inline, the fan-out apart).
  INotifSession* Notifier() { return FNotifieurChangement ? DiffusionChangements() : nullptr; }
  INotifSession* DiffusionChangements();
  // Counted: a client-executable session with an interlocutor that is not the own one; an HTTP
  // session of access kind 4 that is not the own one.
  bool EstClientExecutableCompte(ISessionUtilisateur* ASession, const TGUID& AIdSession);
  bool EstClientHttpCompte(ISessionUtilisateur* ASession, const TGUID& AIdSession);

  // The sessions (their information within) are carved from it (stable addresses, no heap allocation
  // each); a session that outlives the manager keeps it.
  TReserveObjets::TPrise FReserve = TReserveObjets::Nouvelle();
  TRef<IInformationApplication> FInformationApplication;
  TRef<INotifieurChangementSession> FNotifieurChangement;
  TRef<INotifieurEventImpactantSession> FNotifieurImpact;
  // Each factory, and whether it makes the administration server's identities (a session then holds its own).
  struct TInstanciateur {
    TRef<IInstanciateurQui> Instanciateur;
    bool AdminServeur;
  };
  std::vector<TInstanciateur> FInstanciateurs;
  TypeRemplisseursSession FRemplisseurs;
  // By session GUID: looked up by hash; walked in GUID order through SessionsParGuid. Only the manager's
  // own sessions (CreerSession's), held as such.
  THashMap<TCleSession, TRef<TSessionUtilisateur>> FSessions;
  TRef<INotifImpactSessionsUtilisateur> FAbonneImpact;
  TRef<IAbonneDeconnexions> FAbonneDeconnexions;
  TRef<ISourceDeconnexions> FSourceDeconnexions;
  TRef<IAccesseurLectureEcritureSessionCourante> FAccesseur;
  TGUID FIdSessionClientPropre;
  TPossedePartage<TGestionCachesSessionsUtilisateurs> FGestionCaches;
  TRef<ISessionUtilisateur> FSessionEnAttenteFermeture;
  String FNomDnsCompletPoste;
  std::unique_ptr<TTraceSimple> FTrace;
};
