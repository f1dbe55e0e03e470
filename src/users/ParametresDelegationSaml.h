// `TParametresDelegationSaml`: the parameter set of a SAML 2.0 identity
// provider. Besides the common fields it keeps the address of the provider's
// metadata, a few login options, and what was last read from the local copy of
// that metadata (single sign-on address, attributes, signing certificates,
// state of contact).
#pragma once

#include "users/ParametresDelegationAvecMetadata.h"

struct IParametresDelegationAuthentificationSaml : IParametresDelegationAuthentification {
  ORVIK_INTERFACE(IParametresDelegationAuthentificationSaml, IParametresDelegationAuthentification,
                  "{E41191BE-AC9F-4FDC-92BB-326E464729C6}")
  virtual TypeCertificats GetCertificatsSignature() = 0;
  virtual TypeStatutContactServeur GetStatutContactServeur() = 0;
  virtual String GetUrlLogin() = 0;
  virtual TypeClaims GetClaims() = 0;
  virtual bool GetLoginDirect() = 0;
  virtual void SetLoginDirect(bool AValeur) = 0;
  virtual bool GetLoginDirectToutLeTemps() = 0;
  virtual void SetLoginDirectToutLeTemps(bool AValeur) = 0;
  virtual bool GetLoginDirectPasDeReponse() = 0;
  virtual void SetLoginDirectPasDeReponse(bool AValeur) = 0;
  virtual String GetIdentifiantUnique() = 0;
  virtual void SetIdentifiantUnique(const String& AValeur) = 0;
  virtual String GetURLMetadataServeur() = 0;
  // A new address is handed to the file-update manager (scs_EnCours); an empty
  // one forgets the local copy and ends in scs_Inconnu.
  virtual void SetURLMetadataServeur(const String& AUrl) = 0;
};

class TParametresDelegationSaml : public TImplementeParametresDelegation<TParametresDelegationAvecMetadata,
                                                                         IParametresDelegationAuthentificationSaml> {
 public:
  // A blank set (deserialisation).
  explicit TParametresDelegationSaml(bool AAutoLiberation);
  TParametresDelegationSaml(const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant,
                            IGenreEspaceAdaptateur* AGenreEspaceAdaptateur, IDossierSpecial* ADossierSpecial,
                            IGestionnaireMiseAjourFichiers* AGestionnaireMiseAJour,
                            IFournisseurUrlSecondaires* AFournisseurUrlSecondaires);
  ORVIK_CLASSE()

  // The local copy's name: "saml_{GUID}.xml".
  static constexpr char16_t CFormatNomFichierMetadata[] = u"saml_%s.xml";

  TypeCertificats GetCertificatsSignature() override { return FCertificatsSignature; }
  TypeStatutContactServeur GetStatutContactServeur() override { return FStatutContactServeur; }
  String GetUrlLogin() override { return FUrlLogin; }
  TypeClaims GetClaims() override { return FClaims; }
  bool GetLoginDirect() override { return FLoginDirect; }
  void SetLoginDirect(bool AValeur) override { FLoginDirect = AValeur; }
  bool GetLoginDirectToutLeTemps() override { return FLoginDirectToutLeTemps; }
  void SetLoginDirectToutLeTemps(bool AValeur) override { FLoginDirectToutLeTemps = AValeur; }
  bool GetLoginDirectPasDeReponse() override { return FLoginDirectPasDeReponse; }
  void SetLoginDirectPasDeReponse(bool AValeur) override { FLoginDirectPasDeReponse = AValeur; }
  String GetIdentifiantUnique() override { return FIdentifiantUnique; }
  void SetIdentifiantUnique(const String& AValeur) override { FIdentifiantUnique = AValeur; }
  String GetURLMetadataServeur() override { return FURLMetadataServeur; }
  void SetURLMetadataServeur(const String& AUrl) override;

  bool GetAccesInvite() override { return FAccesInvite; }
  void SetAccesInvite(bool AValeur) override { FAccesInvite = AValeur; }
  void EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) override;
  bool LireXml(const TNoeudXml& ANoeud, int32_t AVersion) override;
  // Raises EIntfCastError for a set of another kind.
  void Assigner(IParametresDelegationAuthentification* AAutre) override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  // "SPSSODescriptor" with its assertion consumer services and key descriptor.
  void AlimenterMetadata(const TNoeudXml& ANoeudPere, ICertificat* ACertificat) override;

  static void DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);

 protected:
  void InterpreterMetadata() override;
  String UrlMetadata() override { return FURLMetadataServeur; }

 private:
  String FUrlLogin;
  String FIdentifiantUnique;
  String FURLMetadataServeur;
  TypeClaims FClaims;
  bool FLoginDirect = false;
  bool FLoginDirectToutLeTemps = false;
  bool FLoginDirectPasDeReponse = false;
  bool FAccesInvite = false;
};

class TInstanciateurParametresDelegationSaml : public TInstanciateurParametresDelegation {
 public:
  using TInstanciateurParametresDelegation::TInstanciateurParametresDelegation;
  TRef<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, const String& ANom,
                                                         const TGUID& AIdSourceIdentifiant) override;
  virtual TRef<IFournisseurUrlSecondaires> GetFournisseurUrlSecondaires() { return nullptr; }
};
