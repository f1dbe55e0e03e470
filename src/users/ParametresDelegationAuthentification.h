// Delegated authentication: a server may let its users log in through an
// outside identity provider (CAS, WS-Federation, EduConnect, SAML 2.0). Each
// configured provider is one parameter set, `TParametresDelegationAuthentification`
// and its kinds. A set has three forms: the channel form (written through a
// formatter, so that a server can send it), the XML element form in which the
// server keeps it in its configuration, and, for SAML and WS-Federation, a
// service-provider metadata fragment (AlimentationMetadata.h).
//
// The console never edits parameter sets: it declares every kind serialisable
// at start-up (DeclarerClassesDelegationAuthentification) so that the sets a
// server sends can be recreated and read.
//
// A set lives by its reference count. Decorations are objects attached under
// an interface GUID: a query for that GUID on the set answers the decoration,
// and the decoration writes and reads itself in the set's XML element.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "serialization/MetaInfo.h"
#include "serialization/Xml.h"
#include "users/DelegationAuthentification.gen.h"

class TClientAuthentification;
struct ICertificat;

// A static array indexed by an enumeration (array[TypeX] of T), also by position.
template <class E, class T, size_t N>
struct TTableauParEnum : std::array<T, N> {
  using std::array<T, N>::operator[];
  T& operator[](E AIndice) { return (*this)[static_cast<size_t>(AIndice)]; }
  const T& operator[](E AIndice) const { return (*this)[static_cast<size_t>(AIndice)]; }
};

// Ordinal of a user space of the product (0 to 255).
using TypeOrdinalEspace = uint8_t;

// A journal that receives the error lines of a reading.
struct ICustomJournal : IInterface {
  ORVIK_INTERFACE(ICustomJournal, IInterface, "{5B0E3C1D-7A42-4E8B-9D61-2F4C8A7E3B90}")
  virtual void Ecrire(const String& ALigne) = 0;
};

// Converts between space ordinals and space names; supplied by the server, never
// implemented in the console (its sets carry nil).
struct IGenreEspaceAdaptateur : IInterface {
  ORVIK_INTERFACE(IGenreEspaceAdaptateur, IInterface, "{0D6E2B7A-91C4-4F35-8E0B-6A3D5C7F1E22}")
  virtual String GetNomEspace(TypeOrdinalEspace AOrdinal) = 0;
  // Raises for a name that is no space.
  virtual TypeOrdinalEspace GetOrdinalEspace(const String& ANom) = 0;
};

struct IParametresDelegationAuthentification : IInterface {
  ORVIK_INTERFACE(IParametresDelegationAuthentification, IInterface, "{A3DA8182-3EED-49FD-9288-4548A3723F42}")
  virtual TGUID GetIdParametres() = 0;
  virtual TypeDelegationAuthentification GetDelegation() = 0;
  virtual void SetDelegation(TypeDelegationAuthentification AValeur) = 0;
  virtual String GetNom() = 0;
  virtual void SetNom(const String& AValeur) = 0;
  virtual TGUID GetIdSourceIdentifiant() = 0;
  virtual void SetIdSourceIdentifiant(const TGUID& AValeur) = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AValeur) = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  virtual void SetEspaces(const TypeOrdinauxEspaces& AValeur) = 0;
  virtual TypeModesDeLogin GetModes() = 0;
  virtual void SetModes(const TypeModesDeLogin& AValeur) = 0;
  // Guest access without the delegation.
  virtual bool GetAccesInvite() = 0;
  virtual void SetAccesInvite(bool AValeur) = 0;
  // Attaches a decoration answering IAvecConteneur under AIdDecoration; anything else is ignored.
  virtual void AjouterDecoration(const TGUID& AIdDecoration, IInterface* ADecoration) = 0;
  virtual void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) = 0;
  // AVersion is the format version of the stored configuration. Answers false.
  virtual bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion) = 0;
  // Raises "Protocole incorrect :daX <> daY" for a set of another kind.
  virtual bool EstEgal(IParametresDelegationAuthentification* AAutre) = 0;
  virtual bool EstMemeServeur(IParametresDelegationAuthentification* AAutre) = 0;
  virtual void Assigner(IParametresDelegationAuthentification* AAutre) = 0;
  virtual bool UtiliserLoginDirect() = 0;
  virtual void Initialiser(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) = 0;
  virtual void SupprimerDonneesLocales() = 0;
};

// A decoration writes and reads itself in its parameter set's own element.
struct IDecorationParametresDelegationAuthentification : IInterface {
  ORVIK_INTERFACE(IDecorationParametresDelegationAuthentification, IInterface, "{A8CBA4FB-C9D6-4C5F-90D7-E461039D6168}")
  virtual void Ecrire(const TNoeudXml& ANoeud) = 0;
  virtual void Lire(const TNoeudXml& ANoeud) = 0;
};

struct IDecorationParametresAvecEntityId : IDecorationParametresDelegationAuthentification {
  ORVIK_INTERFACE(IDecorationParametresAvecEntityId, IDecorationParametresDelegationAuthentification,
                  "{B212889D-DB2A-4EDD-AD07-3D98FDBDD859}")
  virtual String GetEntityId() = 0;
  virtual void SetEntityId(const String& AValeur) = 0;
};

// Creates a parameter set of one kind (registered in the factory, per kind).
struct IInstanciateurParametresDelegationAuthentification : IInterface {
  ORVIK_INTERFACE(IInstanciateurParametresDelegationAuthentification, IInterface,
                  "{C87CD92E-C09B-4B97-9FEC-B5555B904604}")
  virtual TRef<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, const String& ANom,
                                                                 const TGUID& AIdSourceIdentifiant) = 0;
};

// The server's side of a delegation, the settings it shares between the kinds,
// and the spaces and login modes a kind supports: declared for the factory's
// tables; the console has no implementation of them and calls none of their
// operations.
struct IDelegationAuthentification : IInterface {
  ORVIK_INTERFACE(IDelegationAuthentification, IInterface, "{C8491CAD-9969-4F18-9D0D-D489FA65766D}")
};
struct IParametresCommunDelegationAuthentification : IInterface {
  ORVIK_INTERFACE(IParametresCommunDelegationAuthentification, IInterface, "{3C5F8E21-6B0A-4D97-A2E4-91B7D0C6F458}")
};
struct IAccesseurEspacesModesDeLogin : IInterface {
  ORVIK_INTERFACE(IAccesseurEspacesModesDeLogin, IInterface, "{8F2A6D14-5C3B-4E70-B9A1-D7E60F4C2B83}")
  virtual TypeModesDeLogin GetModesDeLogin() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
};
struct IInstanciateurDelegationAuthentification : IInterface {
  ORVIK_INTERFACE(IInstanciateurDelegationAuthentification, IInterface, "{691D0665-D94A-4D20-B2DA-7EAD5E4B6173}")
  virtual TRef<IDelegationAuthentification> Instancier(
      TypeDelegationClient ADelegationClient, IParametresDelegationAuthentification* AParametres,
      IParametresCommunDelegationAuthentification* AParametresCommuns) = 0;
};
struct IInstanciateurClientAuthentification : IInterface {
  ORVIK_INTERFACE(IInstanciateurClientAuthentification, IInterface, "{C9510DF8-C67C-4343-A043-9D0BC20204F8}")
  // A new client; it goes at the last release of the reference returned.
  virtual TRef<TClientAuthentification> Instancier(IParametresDelegationAuthentification* AParametres,
                                                   ICustomJournal* ACustomJournal) = 0;
};

// The client of a delegation that the factory's client creators produce; it has
// no operations of its own in the console.
class TClientAuthentification : public TObjetInterfacable {
 public:
  explicit TClientAuthentification(bool AAutoLiberation) : TObjetInterfacable(AAutoLiberation) {}
};

// Base of every kind of parameter set (channel form, XML element form,
// decorations). Its operations are those of IParametresDelegationAuthentification
// with what the base does; each kind derives from
// TImplementeParametresDelegation<base, its interface>, which answers the
// interface with them, and overrides what it changes.
class TParametresDelegationAuthentification : public TObjetSerialisable {
 public:
  ORVIK_CLASSE()

  // Plain accessors
  virtual TGUID GetIdParametres() { return FIdParametres; }
  virtual TypeDelegationAuthentification GetDelegation() { return FDelegation; }
  virtual void SetDelegation(TypeDelegationAuthentification AValeur) { FDelegation = AValeur; }
  virtual String GetNom() { return FNom; }
  virtual void SetNom(const String& AValeur) { FNom = AValeur; }
  virtual TGUID GetIdSourceIdentifiant() { return FIdSourceIdentifiant; }
  virtual void SetIdSourceIdentifiant(const TGUID& AValeur) { FIdSourceIdentifiant = AValeur; }
  virtual bool GetActif() { return FActif; }
  virtual void SetActif(bool AValeur) { FActif = AValeur; }
  virtual TypeOrdinauxEspaces GetEspaces() { return FEspaces; }
  virtual void SetEspaces(const TypeOrdinauxEspaces& AValeur) { FEspaces = AValeur; }
  virtual TypeModesDeLogin GetModes() { return FModes; }
  virtual void SetModes(const TypeModesDeLogin& AValeur) { FModes = AValeur; }
  virtual void AjouterDecoration(const TGUID& AIdDecoration, IInterface* ADecoration);

  // The kinds' own operations: what the base does.
  virtual bool GetAccesInvite() { return false; }
  virtual void SetAccesInvite(bool) {}
  virtual void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails);
  virtual bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion);
  virtual bool UtiliserLoginDirect() { return false; }
  virtual bool EstEgal(IParametresDelegationAuthentification* AAutre);
  virtual bool EstMemeServeur(IParametresDelegationAuthentification* AAutre);
  virtual void Assigner(IParametresDelegationAuthentification*) {}
  virtual void Initialiser(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant);
  virtual void SupprimerDonneesLocales() {}

  // Channel form: the kind, the identifier, the name, the identifier source.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  // Decorations answer the queries of their GUIDs after the set's own interfaces.
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  // Class operation (DeclarerInstanciateurs): each kind attaches its instantiator.
  static void DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);

  const std::vector<TGUID>& GetDecorations() const { return FDecorations; }

 protected:
  TParametresDelegationAuthentification(bool AAutoLiberation, IGenreEspaceAdaptateur* AGenreEspaceAdaptateur);
  // The name of a kind ("daSAML").
  static String NomDelegation(TypeDelegationAuthentification AValeur);

  TRef<IGenreEspaceAdaptateur> FGenreEspaceAdaptateur;
  TGUID FIdParametres{};
  TypeDelegationAuthentification FDelegation = daAucune;
  String FNom;
  TGUID FIdSourceIdentifiant{};
  bool FActif = false;
  std::vector<TGUID> FDecorations;
  TypeOrdinauxEspaces FEspaces;
  TypeModesDeLogin FModes;

 private:
  std::vector<std::pair<TGUID, TRef<IInterface>>> FExtensions;
};

// A kind's class: TBase (the base above or one of its descendants) answering I,
// an interface derived from IParametresDelegationAuthentification.
template <class TBase, class I>
class TImplementeParametresDelegation : public TImplemente<TBase, I> {
 public:
  using TImplemente<TBase, I>::TImplemente;

  TGUID GetIdParametres() override { return TBase::GetIdParametres(); }
  TypeDelegationAuthentification GetDelegation() override { return TBase::GetDelegation(); }
  void SetDelegation(TypeDelegationAuthentification AValeur) override { TBase::SetDelegation(AValeur); }
  String GetNom() override { return TBase::GetNom(); }
  void SetNom(const String& AValeur) override { TBase::SetNom(AValeur); }
  TGUID GetIdSourceIdentifiant() override { return TBase::GetIdSourceIdentifiant(); }
  void SetIdSourceIdentifiant(const TGUID& AValeur) override { TBase::SetIdSourceIdentifiant(AValeur); }
  bool GetActif() override { return TBase::GetActif(); }
  void SetActif(bool AValeur) override { TBase::SetActif(AValeur); }
  TypeOrdinauxEspaces GetEspaces() override { return TBase::GetEspaces(); }
  void SetEspaces(const TypeOrdinauxEspaces& AValeur) override { TBase::SetEspaces(AValeur); }
  TypeModesDeLogin GetModes() override { return TBase::GetModes(); }
  void SetModes(const TypeModesDeLogin& AValeur) override { TBase::SetModes(AValeur); }
  bool GetAccesInvite() override { return TBase::GetAccesInvite(); }
  void SetAccesInvite(bool AValeur) override { TBase::SetAccesInvite(AValeur); }
  void AjouterDecoration(const TGUID& AIdDecoration, IInterface* ADecoration) override {
    TBase::AjouterDecoration(AIdDecoration, ADecoration);
  }
  void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) override { TBase::EcrireXml(ANoeud, AAvecDetails); }
  bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion) override { return TBase::LireXml(ANoeud, AVersion); }
  bool EstEgal(IParametresDelegationAuthentification* AAutre) override { return TBase::EstEgal(AAutre); }
  bool EstMemeServeur(IParametresDelegationAuthentification* AAutre) override { return TBase::EstMemeServeur(AAutre); }
  void Assigner(IParametresDelegationAuthentification* AAutre) override { TBase::Assigner(AAutre); }
  bool UtiliserLoginDirect() override { return TBase::UtiliserLoginDirect(); }
  void Initialiser(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) override {
    TBase::Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
  }
  void SupprimerDonneesLocales() override { TBase::SupprimerDonneesLocales(); }
};

// The instantiator a kind attaches to its class's meta-information: blank sets
// for the deserialisation (IInstanciateur) and named ones for the factory.
class TInstanciateurParametresDelegation
    : public TImplemente<TCustomInstanciateur, IInstanciateurParametresDelegationAuthentification> {
 public:
  explicit TInstanciateurParametresDelegation(const TClasse* AClasse) : TImplemente(AClasse) {}
  // A blank set of the class the instantiator was made for (null identifier, empty name, no adapter).
  TObjet* CreerObjet() override {
    auto* LClasse = static_cast<const TClasseObjetSerialisable*>(FClasse);
    return LClasse->Creer ? LClasse->Creer(false) : nullptr;
  }

 protected:
  TRef<IGenreEspaceAdaptateur> FGenreEspaceAdaptateur;  // never set in the console
};

// The factory of delegation objects, by kind; its tables hold one reference to
// each registered creator until the end of the process. Nothing in the console
// registers a creator.
class TFabriqueDelegationAuthentification : public TClasseNonInstanciable {
 public:
  static void AjouterInstanciateurDelegation(TypeDelegationAuthentification ADelegation,
                                             IInstanciateurDelegationAuthentification* ACreateur);
  static void AjouterInstanciateurParametres(TypeDelegationAuthentification ADelegation,
                                             IInstanciateurParametresDelegationAuthentification* ACreateur);
  static void AjouterInstanciateurClient(TypeDelegationAuthentification ADelegation,
                                         TypeDelegationClient ADelegationClient,
                                         IInstanciateurClientAuthentification* ACreateur);
  static void AjouterEspacesModesDeLoginSupportes(TypeDelegationAuthentification ADelegation,
                                                  IAccesseurEspacesModesDeLogin* AAccesseurEspacesModesDeLogin);
  // A parameter set read from its configuration element (kind from "Protocole");
  // nil when its kind has no creator. With AEcrire the set is written back into
  // the element, with details, once read.
  static TRef<IParametresDelegationAuthentification> LireParametres(const TNoeudXml& ANoeudPere, int32_t AVersion,
                                                                    IGenreEspaceAdaptateur* AGenreEspaceAdaptateur,
                                                                    ICertificat* ACertificat, bool AEcrire);
  // Nil when the kind of the parameters has no creator.
  static TRef<IDelegationAuthentification> InstancierDelegation(
      TypeDelegationClient ADelegationClient, IParametresDelegationAuthentification* AParametres,
      IParametresCommunDelegationAuthentification* AParametresCommuns);
  // Nil when ADelegation has no creator; never raises.
  static TRef<IParametresDelegationAuthentification> InstancierParametres(TypeDelegationAuthentification ADelegation,
                                                                          const TGUID& AIdParametres,
                                                                          const String& ANom,
                                                                          const TGUID& AIdSourceIdentifiant);
  // Nil when there is no creator; otherwise a new client, held by the reference returned.
  static TRef<TClientAuthentification> InstancierClient(TypeDelegationClient ADelegationClient,
                                                        IParametresDelegationAuthentification* AParametres,
                                                        ICustomJournal* ACustomJournal);
  // Empty when the kind has no accessor.
  static TypeModesDeLogin GetModesDeLoginSupportes(TypeDelegationAuthentification ADelegation);
  static TypeOrdinauxEspaces GetEspacesSupportes(TypeDelegationAuthentification ADelegation);
  // Empties the five tables.
  static void Nettoyer();
};

// Declares every kind of parameter set and every server-side class to the
// meta-information registry, so that the objects a server sends can be read.
void DeclarerClassesDelegationAuthentification();
