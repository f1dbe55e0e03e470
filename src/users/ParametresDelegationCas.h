// CAS delegation: the settings record `TypeParamAuthCas` (the CAS server, the
// way its answers are used, the category filters of each user profile, the
// errors mailed), its XML form, and the two parameter sets that carry it: the
// console's `TParametresDelegationCas` and the server's `TParametresASDelegationCAS`.
// On the channel the record travels as the text of a document whose root is "Cas".
#pragma once

#include <array>

#include "base/Ensemble.h"
#include "users/ParametresASDelegationAuthentification.h"
#include "users/ParametresDelegationAuthentification.h"

// The category values that select one user profile: sorted, without duplicates.
using TypeFiltreValeursAttributCas = TypeEnsemble<String>;

inline constexpr size_t CNombreAttributsUtilisateurCas = 7;
inline constexpr size_t CNombreProfilsUtilisateurCas = 8;

// The errors mailed by default: those whose names begin with eCAS_AucunTrouve and eCAS_Plusieurs.
inline constexpr uint32_t CErreursCASAEnvoyerParDefaut = 0x3F03F800;

struct TypeParamAuthCas {
  uint32_t IDModeleConfig = 0;
  bool ModelePersonnalisee = false;
  bool LoginDirect = false;
  bool AccesInviteSansCAS = false;
  bool DirectToutLeTemps = false;
  bool DirectPasDeReponse = false;
  bool ConfigStandard = false;
  String UrlServeurCas;
  String UrlLoginCas;
  String UrlValidationCas;
  TypeModePremiereConnexionCas ModePremiereConnexion = mpcChercherParIdentite;
  bool UtiliserAttributLogin = false;
  TTableauParEnum<TypeAttributUtilisateurCas, String, CNombreAttributsUtilisateurCas> NomsAttributs;
  TypeDestExportCasIdProduit IdentifiantIntegrateur = DEIP_Aucun;
  TTableauParEnum<TypeProfilUtilisateurCas, TypeFiltreValeursAttributCas, CNombreProfilsUtilisateurCas>
      FiltresCategories;
  bool ActiverEMail = false;
  String AdresseEMail;
  TypeListeErreursCAS ErreursAEnvoyer;

  // The defaults (DirectPasDeReponse untouched).
  void Initialiser();
  // Appends the settings as child elements of ANoeud.
  void SerialiserDansXml(const TNoeudXml& ANoeud) const;
  // Reads them back; a missing element gives its default. Unknown error names are
  // skipped and written to AJournal when one is given.
  void DeserialiserDepuisXml(const TNoeudXml& ANoeud, ICustomJournal* AJournal);
  // The record as the text of a document whose root is "Cas"; and back (raises
  // EXmlErreur for a text that is not well-formed XML).
  String EnChaineXml() const;
  void DepuisChaineXml(StringView ATexte);
};

// The default category values of a profile (";"-separated, trimmed, empty pieces dropped).
TypeFiltreValeursAttributCas FiltreCategoriesParDefaut(TypeProfilUtilisateurCas AProfil);

struct IParametresDelegationAuthentificationCAS : IParametresDelegationAuthentification {
  ORVIK_INTERFACE(IParametresDelegationAuthentificationCAS, IParametresDelegationAuthentification,
                  "{4A32DC48-2D4B-4CAC-8C3D-81F7FF60BBDD}")
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
  virtual void SetParamAuthCas(const TypeParamAuthCas& AValeur) = 0;
};

class TParametresDelegationCas : public TImplementeParametresDelegation<TParametresDelegationAuthentification,
                                                                        IParametresDelegationAuthentificationCAS> {
 public:
  explicit TParametresDelegationCas(bool AAutoLiberation);
  TParametresDelegationCas(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant,
                           IGenreEspaceAdaptateur* AGenreEspaceAdaptateur);
  ORVIK_CLASSE()

  TypeParamAuthCas GetParamAuthCas() override { return FParamAuthCas; }
  void SetParamAuthCas(const TypeParamAuthCas& AValeur) override { FParamAuthCas = AValeur; }

  bool GetAccesInvite() override { return FParamAuthCas.AccesInviteSansCAS; }
  void SetAccesInvite(bool AValeur) override { FParamAuthCas.AccesInviteSansCAS = AValeur; }
  bool UtiliserLoginDirect() override { return FParamAuthCas.LoginDirect; }
  void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) override;
  bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion) override;
  bool EstEgal(IParametresDelegationAuthentification* AAutre) override;
  bool EstMemeServeur(IParametresDelegationAuthentification* AAutre) override;
  void Assigner(IParametresDelegationAuthentification* AAutre) override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  static void DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);

 private:
  TypeParamAuthCas FParamAuthCas;
};

class TInstanciateurParametresDelegationCas : public TInstanciateurParametresDelegation {
 public:
  using TInstanciateurParametresDelegation::TInstanciateurParametresDelegation;
  // An empty name becomes "CAS".
  TRef<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, const String& ANom,
                                                         const TGUID& AIdSourceIdentifiant) override;
};

// --- The server's form

struct IParametresASDelegationCAS : IParametresASDelegation {
  ORVIK_INTERFACE(IParametresASDelegationCAS, IParametresASDelegation, "{875427CB-F7A5-4BA6-985C-4F7416C432C6}")
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
  virtual String GetTexteAS() = 0;
};
struct IDelegationCASAS : IDelegationAuthentificationAS {
  ORVIK_INTERFACE(IDelegationCASAS, IDelegationAuthentificationAS, "{59B59083-82EA-4D74-8C26-5E4B4E2218C6}")
  virtual String GetTexteDelegation() = 0;
};

class TParametresASDelegationCAS
    : public TImplementeParametresAS<TParametresASDelegationAuthentification, IParametresASDelegationCAS> {
 public:
  explicit TParametresASDelegationCAS(bool AAutoLiberation = false);
  ORVIK_CLASSE()
  TypeParamAuthCas GetParamAuthCas() override { return FParamAuthCas; }
  String GetTexteAS() override { return FTexteAS; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

 private:
  TypeParamAuthCas FParamAuthCas;
  String FTexteAS;
};

class TDelegationCASAS : public TDelegationASAvecTexte<IDelegationCASAS> {
 public:
  using TDelegationASAvecTexte::TDelegationASAvecTexte;
  ORVIK_CLASSE()
};
