// Identities and user sessions of an administered server.
//
// A session says who is connected (an identity, TQui), through which channel
// (an interlocutor identifier), since when, with which rights (extensions under
// the GUID of their interface) and with which typed information about the
// client. Sessions are made only by the sessions manager
// (GestionSessionsUtilisateurs.h); identities by the identity factories (those
// of the administration server's users in the session itself), rights by the
// session fillers that the server entity registers with the manager. The
// information and such an identity are parts of the session: their counts are
// the session's.
//
// The session GUID is the bearer of the user's rights on the server (the login
// token): it never goes into traces or lists shown to users.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/DictionnaireExtensions.h"
#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"
#include "base/ProduitOrvikTessaline.h"
#include "base/ReserveObjets.h"
#include "base/Times.h"
#include "base/Version.h"
#include "system/ValeursChiffrees.h"
#include "users/Authentification.gen.h"
#include "users/Droits.h"

inline constexpr TChaineRessource SSessionInvalide{u"Session invalide"};
inline constexpr TChaineRessource SPasPretEncore{u"Pas prêt encore ?"};

// Reserved user identifiers.
inline constexpr uint32_t CIdentUtilisateurInvalide = 0xFFFFFFFFu;
inline constexpr uint32_t CIdentUtilisateurAnonyme = 0xFFFFFFFEu;

// An identity; the session that holds it frees it (not self-freeing).
class TQui : public TObjetInterfacable {
 public:
  TQui() : TObjetInterfacable(false) {}
  virtual uint32_t GetIdent() = 0;
  virtual int32_t GetValeurAnnexe() = 0;
  virtual uint8_t GetGenreIndividu() = 0;
  virtual void ViderCaches() {}
  // APresentation: a presentation code of the products' identities.
  virtual String GetNom(int32_t APresentation) = 0;
  virtual TypeLoginChiffre GetLogin() = 0;
  virtual TypeMotDePasseChiffre GetMotDePasse() = 0;
  virtual String GetTexteAnnexe() { return String(); }
  virtual int32_t GetValeurAnnexe2() { return 0; }
};

// A user of the administration server.
class TQuiAdminServeur : public TQui, public TDansReserve {
 public:
  explicit TQuiAdminServeur(uint32_t AIdent) : FIdent(AIdent) {}
  uint32_t GetIdent() override { return FIdent; }
  int32_t GetValeurAnnexe() override { return 0; }
  uint8_t GetGenreIndividu() override { return 255; }
  String GetNom(int32_t) override { return u"Admin"; }
  TypeLoginChiffre GetLogin() override { return TypeLoginChiffre(); }
  TypeMotDePasseChiffre GetMotDePasse() override { return TypeMotDePasseChiffre(); }

 private:
  uint32_t FIdent;
};

enum class TypeGenreSession : uint8_t { GS_Applicative, GS_ClientExecutable, GS_ClientHttp, GS_Api };
using enum TypeGenreSession;
// A set of kinds, bit k for kind k.
using TypeGenresSession = uint8_t;
constexpr TypeGenresSession GenresSession(std::initializer_list<TypeGenreSession> AGenres) {
  TypeGenresSession r = 0;
  for (auto g : AGenres) r |= static_cast<uint8_t>(1u << static_cast<unsigned>(g));
  return r;
}

struct TypeDescriptionConnexionSession {
  uint8_t GenreConnexion = 0;  // 3 for every session the console creates
  TypeStatutConnexion Statut = AutoriseModif;
  uint8_t IndicateurQui = 0;  // given to the identity factories
  uint32_t IdentUtilisateur = 0;
  uint8_t GenreAcces = 0;  // HTTP sessions are listed and counted only with 4
};

struct ISessionUtilisateur;

struct IInstanciateurQui : IInterface {
  ORVIK_INTERFACE(IInstanciateurQui, IInterface, "{0727C338-B8C5-47A7-9479-DD38626040C3}")
  virtual bool PeutInstancier(TypeGenreSession AGenre, const TGUID& AIdSession, int32_t AReserve,
                              uint8_t AIndicateurQui, uint32_t AIdentUtilisateur) = 0;
  // A new identity; it goes at the last release of the reference returned.
  virtual TRef<TQui> Instancier(TypeGenreSession AGenre, const TGUID& AIdSession, int32_t AReserve,
                                uint8_t AIndicateurQui, uint32_t AIdentUtilisateur) = 0;
};

struct IRemplisseurSessionUtilisateur : IInterface {
  ORVIK_INTERFACE(IRemplisseurSessionUtilisateur, IInterface, "{FB978C08-984B-40D0-9800-9D06A2F2F4EE}")
  virtual bool Concerne(ISessionUtilisateur* ASession) = 0;
  virtual bool EstPret() = 0;
  virtual void Remplir(ISessionUtilisateur* ASession) = 0;
};
using TypeRemplisseursSession = std::vector<TRef<IRemplisseurSessionUtilisateur>>;
using TypeInterfaces = std::vector<TRef<IInterface>>;

// Typed information attached to a session's extensions under its interface's GUID.
struct IInformationsSessionApplicative : IInterface {
  ORVIK_INTERFACE(IInformationsSessionApplicative, IInterface, "{76A9EDBD-EE28-45B0-A161-A154380EED4D}")
  virtual TypeProduitOrvikTessaline GetGenreProduit() = 0;
  virtual TypeGenreApplicationOrvik GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
};
struct IInformationsSessionClientExecutable : IInterface {
  ORVIK_INTERFACE(IInformationsSessionClientExecutable, IInterface, "{A0C68666-248B-4A29-BFD0-222A243F4864}")
  virtual TypeProduitOrvikTessaline GetGenreProduit() = 0;
  virtual TypeGenreApplicationOrvik GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
  virtual TypeModeDeLogin GetModeDeLogin() = 0;
  virtual String GetNomPoste() = 0;
  virtual bool GetConnexionDirecte() = 0;
  virtual TGUID GetIdentifiantPasserelle() = 0;
  // Stores the gateway and sets the direct-connection indicator.
  virtual void AffecterIdentifiantPasserelle(const TGUID& AIdentifiant) = 0;
};
struct IInformationsSessionClientHttp : IInterface {
  ORVIK_INTERFACE(IInformationsSessionClientHttp, IInterface, "{99B1762A-5A9B-4344-A220-A40164787372}")
  virtual String GetNomEspace() = 0;
};
struct IInformationsSessionApi : IInterface {
  ORVIK_INTERFACE(IInformationsSessionApi, IInterface, "{D2C1951F-616C-46F5-A230-ACFB7EE466B1}")
  virtual TypeProduitOrvikTessaline GetGenreProduit() = 0;
};

class TInformationsSessionApplicative : public TImplemente<TObjetInterfacable, IInformationsSessionApplicative> {
 public:
  TInformationsSessionApplicative(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre,
                                  TypeVersion AVersion)
      : TImplemente(true), FProduit(AProduit), FGenre(AGenre), FVersion(std::move(AVersion)) {}
  TypeProduitOrvikTessaline GetGenreProduit() override { return FProduit; }
  TypeGenreApplicationOrvik GetGenreApplication() override { return FGenre; }
  TypeVersion GetVersion() override { return FVersion; }

 private:
  TypeProduitOrvikTessaline FProduit;
  TypeGenreApplicationOrvik FGenre;
  TypeVersion FVersion;
};

class TInformationsSessionClientExecutable
    : public TImplemente<TObjetInterfacable, IInformationsSessionClientExecutable> {
 public:
  TInformationsSessionClientExecutable(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre,
                                       TypeVersion AVersion, TypeModeDeLogin AModeDeLogin, const String& ANomPoste,
                                       bool AConnexionDirecte, const TGUID& AIdentifiantPasserelle)
      : TImplemente(true),
        FProduit(AProduit),
        FGenre(AGenre),
        FVersion(std::move(AVersion)),
        FModeDeLogin(AModeDeLogin),
        FNomPoste(ANomPoste),
        FConnexionDirecte(AConnexionDirecte),
        FIdentifiantPasserelle(AIdentifiantPasserelle) {}
  TypeProduitOrvikTessaline GetGenreProduit() override { return FProduit; }
  TypeGenreApplicationOrvik GetGenreApplication() override { return FGenre; }
  TypeVersion GetVersion() override { return FVersion; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  String GetNomPoste() override { return FNomPoste; }
  bool GetConnexionDirecte() override { return FConnexionDirecte; }
  TGUID GetIdentifiantPasserelle() override { return FIdentifiantPasserelle; }
  void AffecterIdentifiantPasserelle(const TGUID& AIdentifiant) override {
    FIdentifiantPasserelle = AIdentifiant;
    FConnexionDirecte = true;
  }

 private:
  TypeProduitOrvikTessaline FProduit;
  TypeGenreApplicationOrvik FGenre;
  TypeVersion FVersion;
  TypeModeDeLogin FModeDeLogin;
  String FNomPoste;
  bool FConnexionDirecte;
  TGUID FIdentifiantPasserelle;
};

class TInformationsSessionClientHttp : public TImplemente<TObjetInterfacable, IInformationsSessionClientHttp> {
 public:
  explicit TInformationsSessionClientHttp(String ANomEspace) : TImplemente(true), FNomEspace(std::move(ANomEspace)) {}
  String GetNomEspace() override { return FNomEspace; }

 private:
  String FNomEspace;
};

class TInformationsSessionApi : public TImplemente<TObjetInterfacable, IInformationsSessionApi> {
 public:
  explicit TInformationsSessionApi(TypeProduitOrvikTessaline AProduit) : TImplemente(true), FProduit(AProduit) {}
  TypeProduitOrvikTessaline GetGenreProduit() override { return FProduit; }

 private:
  TypeProduitOrvikTessaline FProduit;
};

// The information of a session made in the session itself (TSessionUtilisateur::AjouterInformations): its
// counts are the session's, so a reference to it keeps the session, and it goes only with the session.
template <class T>
class TPartieSession final : public T {
 public:
  template <class... A>
  explicit TPartieSession(TObjetInterfacable& ASession, A&&... AArgs)
      : T(std::forward<A>(AArgs)...), FSession(ASession) {}
  // The session's own counting (not its table's: the session is known).
  int32_t _AddRef() override { return FSession.TObjetInterfacable::_AddRef(); }
  int32_t _Release() override { return FSession.TObjetInterfacable::_Release(); }

 private:
  TObjetInterfacable& FSession;
};

// The operations marked "guarded" raise "Session invalide" once the session was invalidated.
struct ISessionUtilisateur : IInterface {
  ORVIK_INTERFACE(ISessionUtilisateur, IInterface, "{435EF63C-5607-4459-8E52-2FA0C25F6C91}")
  virtual void ViderCaches() = 0;
  // Final.
  virtual void Invalider() = 0;
  // Runs the pending fillers: "Pas prêt encore ?" from one still not ready (those before it have run).
  virtual void AppliquerRemplisseursEnAttente() = 0;
  virtual TypeGenreSession GetGenreSession() = 0;                      // guarded
  virtual TGUID GetIdSession() = 0;                                    // guarded
  virtual TGUID GetIdInterlocuteur() = 0;                              // guarded
  virtual void SetIdInterlocuteur(const TGUID& AIdInterlocuteur) = 0;  // guarded
  virtual TDateTime GetHeureCreation() = 0;                            // guarded
  virtual TQui* GetQui() = 0;
  virtual void AjouterExtension(const TGUID& AGuid, IInterface* AExtension) = 0;          // guarded
  virtual void AjouterExtensionCourante(const TGUID& AGuid, IInterface* AExtension) = 0;  // guarded
  virtual void SupprimerExtensionCourante(const TGUID& AGuid) = 0;                        // guarded
  virtual TDictionnaireExtensions& GetExtensions() = 0;                                   // guarded
  virtual TDictionnaireExtensions& GetExtensionsCourantes() = 0;                          // guarded
  virtual void ViderExtensionsCourantes() = 0;
  virtual TypeDescriptionConnexionSession GetDescriptionConnexion() = 0;  // guarded
  virtual TypeInterfaces GetInterfaces() = 0;                             // guarded
  // The last stacked session, removed; nil when the stack is empty.
  virtual TRef<ISessionUtilisateur> DepilerSession() = 0;
  virtual void EmpilerSession(ISessionUtilisateur* ASession) = 0;
  virtual int32_t GetNbSessionsEmpilees() = 0;
  virtual bool ConnaitExtension(const TGUID& AGuid) = 0;  // guarded
  // The current-use extensions first, then the extensions.
  virtual bool TryGetExtension(const TGUID& AGuid, TRef<IInterface>& AExtension) = 0;  // guarded
};

class TSessionUtilisateur final : public TImplemente<TObjetInterfacable, ISessionUtilisateur>, public TDansReserve {
 public:
  // Holds AQui. The fillers that concern the session fill it once it is made (Nouveau), or wait
  // when they are not ready; ARemplisseurs is read only then (the maker's own list, not copied).
  TSessionUtilisateur(TypeGenreSession AGenre, const TGUID& AIdSession, TypeInterfaces&& AInterfaces,
                      const TGUID& AIdInterlocuteur, TRef<TQui> AQui,
                      const TypeDescriptionConnexionSession& ADescription,
                      const TypeRemplisseursSession& ARemplisseurs);
  // The same with the identity of the administration server's user AIdentQui made in the session itself
  // (what TInstanciateurQuiAdminServeur::Instancier makes, here without room or count of its own).
  TSessionUtilisateur(TypeGenreSession AGenre, const TGUID& AIdSession, TypeInterfaces&& AInterfaces,
                      const TGUID& AIdInterlocuteur, uint32_t AIdentQui,
                      const TypeDescriptionConnexionSession& ADescription,
                      const TypeRemplisseursSession& ARemplisseurs);
  void AfterConstruction() override;

  void ViderCaches() override;
  void Invalider() override { FInvalide = true; }
  void AppliquerRemplisseursEnAttente() override;
  // (Inline: the sessions manager calls them on its own sessions, whose class it knows.)
  TypeGenreSession GetGenreSession() override {
    VerifierValide();
    return FGenre;
  }
  TGUID GetIdSession() override {
    VerifierValide();
    return FIdSession;
  }
  TGUID GetIdInterlocuteur() override {
    VerifierValide();
    return FIdInterlocuteur;
  }
  void SetIdInterlocuteur(const TGUID& AIdInterlocuteur) override;
  TDateTime GetHeureCreation() override;
  TQui* GetQui() override { return FQuiInterne ? &*FQuiInterne : FQui.Get(); }
  void AjouterExtension(const TGUID& AGuid, IInterface* AExtension) override;
  void AjouterExtensionCourante(const TGUID& AGuid, IInterface* AExtension) override;
  void SupprimerExtensionCourante(const TGUID& AGuid) override;
  TDictionnaireExtensions& GetExtensions() override;
  TDictionnaireExtensions& GetExtensionsCourantes() override;
  void ViderExtensionsCourantes() override;
  TypeDescriptionConnexionSession GetDescriptionConnexion() override;
  TypeInterfaces GetInterfaces() override;
  TRef<ISessionUtilisateur> DepilerSession() override;
  void EmpilerSession(ISessionUtilisateur* ASession) override;
  int32_t GetNbSessionsEmpilees() override { return FRarement ? static_cast<int32_t>(FRarement->Pile.size()) : 0; }
  bool ConnaitExtension(const TGUID& AGuid) override;
  bool TryGetExtension(const TGUID& AGuid, TRef<IInterface>& AExtension) override;
  bool EstInvalide() const { return FInvalide; }
  // Makes the information of the session's kind (T, answering I) in the session itself, once, and adds it to
  // the extensions under I's GUID (guarded); a reference to it keeps the session.
  template <class I, class T, class... A>
  void AjouterInformations(A&&... AArgs) {
    VerifierValide();
    if (FInformations.index() != 0 || FExtensions.Connait(I::IID)) throw EListError(String(SGenericDuplicateItem));
    auto& i = FInformations.template emplace<TPartieSession<T>>(*this, std::forward<A>(AArgs)...);
    FExtensions.AjouterExtensionSansCompte(I::IID, static_cast<I*>(&i));
  }
  // That information, as I (guarded), while the extension entry under I's GUID still names it, without a
  // look-up through the extensions; nil when none answering I was made or the entry was removed or replaced.
  template <class I>
  I* InformationsPropres() {
    VerifierValide();
    I* i = std::visit(
        [](auto& AInformations) -> I* {
          if constexpr (std::is_convertible_v<decltype(&AInformations), I*>)
            return &AInformations;
          else
            return nullptr;
        },
        FInformations);
    return i != nullptr && FExtensions.Entree(I::IID) == i ? i : nullptr;
  }

 protected:
  ~TSessionUtilisateur() override;

 private:
  void VerifierValide() const {
    if (FInvalide) LeverInvalide();
  }
  [[noreturn]] static void LeverInvalide();

  TypeGenreSession FGenre;
  TGUID FIdSession;
  TypeInterfaces FInterfaces;
  TGUID FIdInterlocuteur;
  // HeureUtcMs's count at creation: the local date and time are worked out when first asked.
  int64_t FHeureCreationUtcMs = 0;
  TDateTime FHeureCreation = 0;
  bool FHeureCreationConnue = false;
  bool FInvalide = false;
  // Before the extensions, whose entries point into it.
  std::variant<std::monostate, TPartieSession<TInformationsSessionApplicative>,
               TPartieSession<TInformationsSessionClientExecutable>, TPartieSession<TInformationsSessionClientHttp>,
               TPartieSession<TInformationsSessionApi>>
      FInformations;
  TDictionnaireExtensions FExtensions;
  // Made at its first use: most sessions never get a current-use extension.
  std::unique_ptr<TDictionnaireExtensions> FExtensionsCourantes;
  // The identity: made in the session (the second constructor), else a factory's, held.
  std::optional<TPartieSession<TQuiAdminServeur>> FQuiInterne;
  TRef<TQui> FQui;
  TypeDescriptionConnexionSession FDescription;
  // Until AfterConstruction only.
  const TypeRemplisseursSession* FRemplisseursACreation;
  // What few sessions have, made at its first need: the fillers not ready at creation, the stacked sessions.
  struct TRarement {
    TypeRemplisseursSession RemplisseursEnAttente;
    std::vector<TRef<ISessionUtilisateur>> Pile;
  };
  std::unique_ptr<TRarement> FRarement;
  TRarement& Rarement();
};

// The administration server's identity factories and session fillers.
// The factories make identities of the server's users, carved from a reserve of their own
// (ReserveObjets.h); the sessions manager makes those of its sessions in the sessions themselves.
class TInstanciateurQuiAdminServeur : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurQuiAdminServeur() : TImplemente(true) {}
  TRef<TQui> Instancier(TypeGenreSession, const TGUID&, int32_t, uint8_t, uint32_t AIdentUtilisateur) final;

 private:
  TReserveObjets::TPrise FReserve = TReserveObjets::Nouvelle();
};
class TInstanciateurQuiAdministratifAS : public TInstanciateurQuiAdminServeur {
 public:
  // Client executable or HTTP client, indicator 0, neither reserved identifier (0 accepted).
  bool PeutInstancier(TypeGenreSession AGenre, const TGUID&, int32_t, uint8_t AIndicateurQui,
                      uint32_t AIdentUtilisateur) override;
};
class TInstanciateurQuiAdminServeurAnonyme : public TInstanciateurQuiAdminServeur {
 public:
  // Client executable or HTTP client, indicator 0, the anonymous identifier.
  bool PeutInstancier(TypeGenreSession AGenre, const TGUID&, int32_t, uint8_t AIndicateurQui,
                      uint32_t AIdentUtilisateur) override;
};
// The super-administrator's rights for an identified user (not 0, not reserved). Rights never
// change once made: every session the filler fills holds its one rights object.
class TRemplisseurSessionAdministratifAS : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  TRemplisseurSessionAdministratifAS() : TImplemente(true) {}
  bool Concerne(ISessionUtilisateur* ASession) override;
  bool EstPret() override { return true; }
  void Remplir(ISessionUtilisateur* ASession) override;

 private:
  TRef<IDroitAdministrationServeur> FDroit{NouveauRef<TDroitAdministrationServeurSuperAdministrateur>()};
};
// The anonymous rights (8) for the anonymous user (one rights object, as above).
class TRemplisseurSessionAdminServeurAnonyme : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  TRemplisseurSessionAdminServeurAnonyme() : TImplemente(true) {}
  bool Concerne(ISessionUtilisateur* ASession) override;
  bool EstPret() override { return true; }
  void Remplir(ISessionUtilisateur* ASession) override;

 private:
  TRef<IDroitAdministrationServeur> FDroit{NouveauRef<TDroitAdministrationServeur>(CDroitsAdminServeurAnonyme)};
};

// Typed lookups: "Extension non recensée {GUID}" when the information is absent.
TRef<IInformationsSessionApplicative> GetInformationsSessionApplicative(TDictionnaireExtensions& AExtensions);
TRef<IInformationsSessionClientExecutable> GetInformationsSessionClientExecutable(TDictionnaireExtensions& AExtensions);
TRef<IInformationsSessionClientHttp> GetInformationsSessionClientHttp(TDictionnaireExtensions& AExtensions);
TRef<IInformationsSessionApi> GetInformationsSessionApi(TDictionnaireExtensions& AExtensions);
