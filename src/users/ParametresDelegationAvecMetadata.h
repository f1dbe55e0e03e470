// What the SAML and WS-Federation parameter sets share: a local copy of their
// identity provider's metadata, kept up to date by an outside file-update
// manager that they follow through a small subscriber object, the signing
// certificates and state of contact read from it, and the service-provider
// metadata fragment that each contributes to the document by which a service
// registers with its provider.
//
// In the console no file-update manager and no special-folder service are
// handed to these objects: the cache steps are skipped and the state of contact
// follows only from the interpreters' answers.
#pragma once

#include <vector>

#include "base/ServiceDossiers.h"
#include "users/LectureMetadata.h"
#include "users/ParametresDelegationAuthentification.h"

// Notifications of the file-update manager.
struct INotifMiseAJourFichier : IInterface {
  ORVIK_INTERFACE(INotifMiseAJourFichier, IInterface, "{8E642E84-F32A-4B35-A9CA-20B996D4CAE1}")
  virtual void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) = 0;
  virtual void SurErreur(const TGUID& AIdentifiant, const String& AMessage) = 0;
};

// Keeps local copies of files fetched from addresses; an outside component that
// the console never implements.
struct IGestionnaireMiseAjourFichiers : IInterface {
  ORVIK_INTERFACE(IGestionnaireMiseAjourFichiers, IInterface, "{57045A97-981D-487A-9356-2CFF3AB54B24}")
  // The manager maintains the file of that identifier under that name in that folder.
  virtual void RecenserFichier(const TGUID& AIdentifiant, const String& ANomFichier, const String& ADossier,
                               IInterface* AReference1, IInterface* AReference2, bool AOption1, bool AOption2) = 0;
  virtual void RetirerFichier(const TGUID& AIdentifiant) = 0;
  virtual void DeclarerUrl(const TGUID& AIdentifiant, const String& AUrl) = 0;
  // An empty list when the address is cleared.
  virtual void AffecterUrls(const TGUID& AIdentifiant, const std::vector<String>& AUrls) = 0;
  // Empty while there is no local copy yet.
  virtual String GetCheminFichier(const TGUID& AIdentifiant) = 0;
  // Fetches the file again; the answer comes through SurReponse or SurErreur.
  virtual void MettreAJour(const TGUID& AIdentifiant) = 0;
  virtual void Abonner(INotifMiseAJourFichier* AAbonne) = 0;
  virtual void Desabonner(INotifMiseAJourFichier* AAbonne) = 0;
};

// A parameter set's contribution to a service-provider metadata document: its
// role element appended under ANoeudPere, with the service's encryption
// certificate when one is given.
struct IAlimentationMetadata : IInterface {
  ORVIK_INTERFACE(IAlimentationMetadata, IInterface, "{95790E88-8988-4D33-9A19-89BA1295CBE9}")
  virtual void AlimenterMetadata(const TNoeudXml& ANoeudPere, ICertificat* ACertificat) = 0;
};
// The service's main address, from a decoration of the parameter set (none in the console).
struct IExtensionUrlPrincipale : IInterface {
  ORVIK_INTERFACE(IExtensionUrlPrincipale, IInterface, "{0EC6ABB1-AE45-4AC1-8534-7987916F9B6F}")
  virtual String GetUrlPrincipale() = 0;
};
// The service's secondary addresses, in order.
struct IFournisseurUrlSecondaires : IInterface {
  ORVIK_INTERFACE(IFournisseurUrlSecondaires, IInterface, "{98ABF985-96E4-412E-A0F4-95D41611ACB1}")
  virtual std::vector<String> GetUrlsSecondaires() = 0;
};

class TParametresDelegationAvecMetadata;

// The parameter set's own subscriber: notifications of its identifier only.
class TAbonneNotificationsMiseAJour : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
 public:
  // AProprietaire owns the subscriber and is not counted.
  explicit TAbonneNotificationsMiseAJour(TParametresDelegationAvecMetadata* AProprietaire)
      : TImplemente(true), FProprietaire(AProprietaire) {}
  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override;
  // The state stays as it was.
  void SurErreur(const TGUID&, const String&) override {}

 private:
  TParametresDelegationAvecMetadata* FProprietaire;
};

class TParametresDelegationAvecMetadata
    : public TImplemente<TParametresDelegationAuthentification, IAlimentationMetadata> {
 public:
  // Re-reads the local copy when it was new or changed; otherwise it is current.
  void SurMiseAJourMetadata(bool AAMettreAJour);
  const String& GetFichierMetadata() const { return FFichierMetadata; }

 protected:
  // A blank set of the kind (deserialisation).
  TParametresDelegationAvecMetadata(bool AAutoLiberation, TypeDelegationAuthentification ADelegation);
  // A named set: subscribed to the manager, its local copy (named from
  // AFormatNomFichier) registered when a special-folder service is given.
  TParametresDelegationAvecMetadata(TypeDelegationAuthentification ADelegation, StringView AFormatNomFichier,
                                    const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant,
                                    IGenreEspaceAdaptateur* AGenreEspaceAdaptateur, IDossierSpecial* ADossierSpecial,
                                    IGestionnaireMiseAjourFichiers* AGestionnaireMiseAJour,
                                    IFournisseurUrlSecondaires* AFournisseurUrlSecondaires);
  // Unsubscribes from the manager first.
  ~TParametresDelegationAvecMetadata() override;

  // Reads FFichierMetadata with the kind's interpreter into the set.
  virtual void InterpreterMetadata() = 0;
  // The address of the provider's metadata.
  virtual String UrlMetadata() = 0;

  // Registers the local copy, named from AFormatNomFichier with the braced
  // identifier, in the special folder's data folder (a manager and a non-null
  // identifier needed).
  void InscrireFichierMetadata(StringView AFormatNomFichier);
  // A new address handed to the manager: an empty list for an empty address,
  // else scs_EnCours, the one address and a new fetch.
  void SignalerNouvelleUrl(const String& AUrl);
  // After the address changed: an empty address empties the copy and the interpretation.
  void ApresChangementUrl();
  // Assigner's steps: the copy forgotten, fetched again from the address with a manager, then interpreted.
  void RechargerApresAssignation();
  // LireXml's steps: the address declared to the manager and a copy already there interpreted.
  void DeclarerUrlLue();

  // The service's addresses: the main one when a decoration gives it, then the secondary ones.
  bool UrlPrincipale(String& AUrl);
  std::vector<String> UrlsSecondaires();
  // "KeyDescriptor" (use "encryption") with the certificate's DER bytes in Base64 lines of 76 characters.
  static void AjouterDescripteurCle(const TNoeudXml& ADescripteur, ICertificat* ACertificat);

  String FFichierMetadata;
  TRef<IGestionnaireMiseAjourFichiers> FGestionnaireMiseAJour;
  TRef<IDossierSpecial> FDossierSpecial;
  TRef<INotifMiseAJourFichier> FAbonne;
  TypeStatutContactServeur FStatutContactServeur = scs_Inconnu;
  TypeCertificats FCertificatsSignature;
  TRef<IFournisseurUrlSecondaires> FFournisseurUrlSecondaires;
};
