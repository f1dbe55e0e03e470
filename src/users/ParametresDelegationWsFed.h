// `TParametresDelegationWsFed`: the parameter set of a WS-Federation identity
// provider. It holds the settings record, keeps a local copy of the provider's
// metadata through the file-update manager (as the SAML set does) and re-reads
// it with the WS-Federation interpreter. On the channel the record travels as
// the text of a "WsFed" document, without what was read from the metadata.
//
// Also here: the server's form, `TParametresASDelegationWsFed` (whose record
// travels with the metadata's data) and `TDelegationWsFedAS`.
#pragma once

#include "users/ParamAuthWsFed.h"
#include "users/ParametresASDelegationAuthentification.h"
#include "users/ParametresDelegationAvecMetadata.h"

struct IParametresDelegationAuthentificationWsFed : IParametresDelegationAuthentification {
  ORVIK_INTERFACE(IParametresDelegationAuthentificationWsFed, IParametresDelegationAuthentification,
                  "{67A64576-E12E-4A8C-80A4-8CEE5082A9E3}")
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  // A new metadata address is handed to the file-update manager; the whole record is replaced.
  virtual void SetParamAuthWsFed(const TypeParamAuthWsFed& AValeur) = 0;
  virtual TypeCertificats GetCertificatsSignature() = 0;
  virtual TypeStatutContactServeur GetStatutContactServeur() = 0;
};

class TParametresDelegationWsFed : public TImplementeParametresDelegation<TParametresDelegationAvecMetadata,
                                                                          IParametresDelegationAuthentificationWsFed> {
 public:
  explicit TParametresDelegationWsFed(bool AAutoLiberation);
  TParametresDelegationWsFed(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant,
                             IGenreEspaceAdaptateur* AGenreEspaceAdaptateur, IDossierSpecial* ADossierSpecial,
                             IGestionnaireMiseAjourFichiers* AGestionnaireMiseAJour,
                             IFournisseurUrlSecondaires* AFournisseurUrlSecondaires);
  ORVIK_CLASSE()

  // The local copy's name: "federationmetadata_{GUID}.xml".
  static constexpr char16_t CFormatNomFichierMetadata[] = u"federationmetadata_%s.xml";

  TypeParamAuthWsFed GetParamAuthWsFed() override { return FParamAuthWsFed; }
  void SetParamAuthWsFed(const TypeParamAuthWsFed& AValeur) override;
  TypeCertificats GetCertificatsSignature() override { return FCertificatsSignature; }
  TypeStatutContactServeur GetStatutContactServeur() override { return FStatutContactServeur; }

  bool GetAccesInvite() override { return FParamAuthWsFed.AccesInviteSansWsFed; }
  void SetAccesInvite(bool AValeur) override { FParamAuthWsFed.AccesInviteSansWsFed = AValeur; }
  bool UtiliserLoginDirect() override { return FParamAuthWsFed.LoginDirect && FParamAuthWsFed.DirectToutLeTemps; }
  void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) override;
  bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion) override;
  bool EstEgal(IParametresDelegationAuthentification* AAutre) override;
  bool EstMemeServeur(IParametresDelegationAuthentification* AAutre) override;
  // Raises EIntfCastError for a set of another kind.
  void Assigner(IParametresDelegationAuthentification* AAutre) override;
  // Forgets the local copy: the manager's entry, then the file (a failure is ignored).
  void SupprimerDonneesLocales() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  // "RoleDescriptor" of type fed:ApplicationServiceType: the passive requestor
  // end points, the key descriptor, the claim types requested.
  void AlimenterMetadata(const TNoeudXml& ANoeudPere, ICertificat* ACertificat) override;

  static void DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);

 protected:
  void InterpreterMetadata() override;
  String UrlMetadata() override { return FParamAuthWsFed.URLMetadataServeur; }

 private:
  void AjouterTypesClaimsDemandes(const TNoeudXml& ARole);
  void AjouterPointsAcces(const TNoeudXml& ARole);

  TypeParamAuthWsFed FParamAuthWsFed;
};

class TInstanciateurParametresDelegationWsFed : public TInstanciateurParametresDelegation {
 public:
  using TInstanciateurParametresDelegation::TInstanciateurParametresDelegation;
  // An empty name becomes "ADFS".
  TRef<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, const String& ANom,
                                                         const TGUID& AIdSourceIdentifiant) override;
  virtual TRef<IFournisseurUrlSecondaires> GetFournisseurUrlSecondaires() { return nullptr; }
};

// --- The server's form

struct IParametresASDelegationWsFed : IParametresASDelegation {
  ORVIK_INTERFACE(IParametresASDelegationWsFed, IParametresASDelegation, "{D742020F-B682-4245-89C9-2DA1068E5A22}")
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  virtual String GetTexteWsFed() = 0;
  virtual TypeStatutContactServeur GetStatutContactServeur() = 0;
  virtual bool GetOptionWsFed() = 0;
};
struct IDelegationWsFedAS : IDelegationAuthentificationAS {
  ORVIK_INTERFACE(IDelegationWsFedAS, IDelegationAuthentificationAS, "{3B03E9BC-4CA0-4C9D-A662-877DE911F800}")
  virtual String GetTexteDelegation() = 0;
};

class TParametresASDelegationWsFed
    : public TImplementeParametresAS<TParametresASDelegationAuthentification, IParametresASDelegationWsFed> {
 public:
  explicit TParametresASDelegationWsFed(bool AAutoLiberation = false) : TImplementeParametresAS(AAutoLiberation) {}
  ORVIK_CLASSE()
  TypeParamAuthWsFed GetParamAuthWsFed() override { return FParamAuthWsFed; }
  String GetTexteWsFed() override { return FTexteWsFed; }
  TypeStatutContactServeur GetStatutContactServeur() override { return FStatutContactServeur; }
  bool GetOptionWsFed() override { return FOptionWsFed; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

 private:
  TypeParamAuthWsFed FParamAuthWsFed;
  String FTexteWsFed;
  TypeStatutContactServeur FStatutContactServeur = scs_Inconnu;
  bool FOptionWsFed = false;
};

class TDelegationWsFedAS : public TDelegationASAvecTexte<IDelegationWsFedAS> {
 public:
  using TDelegationASAvecTexte::TDelegationASAvecTexte;
  ORVIK_CLASSE()
};
