// Persisted application parameters: one XML document on disk (".xcfg"), read
// once, changed in memory and written back whole.
//
// File. UTF-8 with byte-order mark, indented; root "ROOT" (any case on
// reading) with the attribute VERSION, the writer's version; under it one
// element per block, named by its owner, with its own VERSION attribute.
//
// Processes. Every read and write holds a lock shared by all the processes that
// open the same path: an flock on the file "<folder>/.<MD5>.verrou", <MD5> being
// the 32 upper-case hexadecimal digits of the MD5 digest of the lower-cased full
// path; the wait is bounded (EVerrouPersistance). A read opens the file with a
// shared lock on the file itself, five times 100 ms apart; a file that another
// process keeps locked, that is not XML or whose root is not "ROOT" is moved
// aside as "<name>.corrompu<ext>" with the error beside it ("….txt", UTF-8 with
// byte-order mark) and replaced in memory by an empty document. A write goes to
// a temporary file renamed into place; with an external-change handler, a file
// changed by another process since the last read or write is not overwritten
// (EcrireFichier answers false and the handler hears of it). A failed write
// answers false and is written to the operations journal when one is registered.
#pragma once

#include <cstdint>

#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
#include "base/ServiceDossiers.h"
#include "base/Version.h"
#include "serialization/Xml.h"

struct IServiceOrvik;

ORVIK_EXCEPTION(EVerrouPersistance, Exception)

struct IPersistanceParametresApplicatif : IInterface {
  ORVIK_INTERFACE(IPersistanceParametresApplicatif, IInterface, "{82CD5F7D-0452-4735-A581-B3FB0563599B}")
  virtual TDocumentXml GetDocument() = 0;
  // The root's VERSION split on "."; a part that is not a number raises EConvertError.
  virtual TypeVersion GetVersion() = 0;
  virtual bool GetCorrompu() = 0;
  virtual bool EcrireFichier() = 0;
  virtual void LireFichier() = 0;
  virtual TNoeudXml GetNodeRoot() = 0;
  // The first node at APath (XPath from the root) of the own document, else of
  // the common one (ACommun true); AVersion is its VERSION, 1 when missing.
  virtual bool AtteindreNoeud(StringView APath, TNoeudXml& ANoeud, bool& ACommun, int32_t& AVersion) = 0;
  // The root's child ANom, replaced when ARemplacer, created when missing; a
  // non-zero AVersion is written into its VERSION.
  virtual TNoeudXml AjouterNoeud(StringView ANom, int32_t AVersion, bool ARemplacer, TNoeudXml& ANoeud) = 0;
  // A new empty document, written; the current file first copied to a dated backup when asked.
  virtual void ReInitialiserDocument(bool ASauvegarde) = 0;
  virtual void EffacerCorruption() = 0;
  virtual TypeNiveauDossierSpecial GetNiveauDossierSpecial() = 0;
};

struct ITraitementModifExternePersistanceApplicatif : IInterface {
  ORVIK_INTERFACE(ITraitementModifExternePersistanceApplicatif, IInterface, "{B2B39174-D995-49C5-A17D-9C3D134F5C90}")
  // AEcritureRefusee: the change was found by a write, which did not happen.
  virtual void SurModificationExterne(IPersistanceParametresApplicatif* APersistance, bool AEcritureRefusee) = 0;
};

struct IPersistanceParametresApplicatifPartages : IPersistanceParametresApplicatif {
  ORVIK_INTERFACE(IPersistanceParametresApplicatifPartages, IPersistanceParametresApplicatif,
                  "{76CCBBE6-85EA-4B28-BD3C-FD9754753B9A}")
  virtual TRef<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() = 0;
  virtual void SetTraitementModifExterne(ITraitementModifExternePersistanceApplicatif* ATraitement) = 0;
  virtual bool GetAvecServiceOrvikSurveillance() = 0;
  // Watches the file (an idle application service) and calls the handler when another process changes it.
  virtual void SetAvecServiceOrvikSurveillance(bool AValeur) = 0;
  virtual void VerifierModifExterne() = 0;
};

// An optional second, common document. No class of this program implements it.
struct IRecuperateurConfiguration : IInterface {
  ORVIK_INTERFACE(IRecuperateurConfiguration, IInterface, "{4DCE8772-2590-4388-B0B2-A5654DC7D69C}")
  virtual void SurDocumentEcrit(const TDocumentXml& ADocument) = 0;
  virtual void GetDocumentCommun(TDocumentXml& ADocument) = 0;
};

struct IListePersistanceParametresApplicatif : IInterface {
  ORVIK_INTERFACE(IListePersistanceParametresApplicatif, IInterface, "{B2EA519B-0992-4FCB-A983-1B7EDE147D27}")
  virtual TRef<IPersistanceParametresApplicatif> GetPersistance(TypeNiveauDossierSpecial ANiveau) = 0;
  // Raises EListError when the level already has a file (the first stays).
  virtual void Ajouter(IPersistanceParametresApplicatif* APersistance) = 0;
};

inline constexpr TChaineRessource SErreurLectureFichierXml{u"Erreur lecture fichier XML"};
inline constexpr TChaineRessource SRootInvalide{u"root invalide"};
inline constexpr TChaineRessource SFichierVerrouilleAutreProcessus{
    u"Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus."};
inline constexpr TChaineRessource SVerrouPersistanceIndisponible{
    u"Le fichier de paramètres \"%s\" est verrouillé par un autre processus depuis plus de %d ms."};
inline constexpr TChaineRessource SEcriturePersistanceImpossible{
    u"Impossible d'enregistrer le fichier de paramètres \"%s\" : %s"};

// The lock that every process opening AFichier shares: "<folder>/.<MD5>.verrou",
// the digest of the name lower-cased by the invariant rules (never the process's language).
String FichierVerrouPersistance(StringView AFichier);
// "config.xcfg" → "config.corrompu.xcfg" (same folder).
String NomFichierCorrompu(StringView AFichier);

class TPersistanceParametresApplicatif
    : public TImplemente<TObjetInterfacable, IPersistanceParametresApplicatifPartages> {
 public:
  // The object on a full file name, not read yet (the Create… forms read it).
  TPersistanceParametresApplicatif(String AFichier, TypeNiveauDossierSpecial ANiveau,
                                   IRecuperateurConfiguration* ARecuperateur, String AVersion);

  // AFichier: a file, a folder (ending with "/": the program's name with ".xcfg"
  // in it) or empty (the program's path with ".xcfg"). Reads the file.
  static TRef<TPersistanceParametresApplicatif> CreateFichierVersion(StringView AFichier,
                                                                     IRecuperateurConfiguration* ARecuperateur,
                                                                     StringView AVersion);
  // The version is the running application's (IInformationApplication, else the executable's).
  static TRef<TPersistanceParametresApplicatif> CreateFichier(StringView AFichier,
                                                              IRecuperateurConfiguration* ARecuperateur);
  // "config.xcfg" in the special folder of that level (common data, created, with the country).
  static TRef<TPersistanceParametresApplicatif> CreateDansDossierSpecial(IDossierSpecial* ADossierSpecial,
                                                                         TypeNiveauDossierSpecial ANiveau,
                                                                         StringView ASousDossier,
                                                                         IRecuperateurConfiguration* ARecuperateur);
  // "<program name>[_<ForcerSuffixeXFCGApp>].xcfg" in the application's data folder.
  static TRef<TPersistanceParametresApplicatif> CreateApplication(IDossierSpecial* ADossierSpecial,
                                                                  IRecuperateurConfiguration* ARecuperateur);

  TDocumentXml GetDocument() override { return FDocument; }
  TypeVersion GetVersion() override;
  bool GetCorrompu() override { return FCorrompu; }
  bool EcrireFichier() override;
  void LireFichier() override;
  TNoeudXml GetNodeRoot() override;
  bool AtteindreNoeud(StringView APath, TNoeudXml& ANoeud, bool& ACommun, int32_t& AVersion) override;
  TNoeudXml AjouterNoeud(StringView ANom, int32_t AVersion, bool ARemplacer, TNoeudXml& ANoeud) override;
  void ReInitialiserDocument(bool ASauvegarde) override;
  void EffacerCorruption() override;
  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return FNiveauDossierSpecial; }

  TRef<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() override {
    return FTraitementModifExterne;
  }
  void SetTraitementModifExterne(ITraitementModifExternePersistanceApplicatif* ATraitement) override {
    FTraitementModifExterne = TRef(ATraitement);
  }
  bool GetAvecServiceOrvikSurveillance() override { return static_cast<bool>(FServiceSurveillance); }
  void SetAvecServiceOrvikSurveillance(bool AValeur) override;
  void VerifierModifExterne() override;

  const String& GetNomFichier() const { return FNomFichier; }
  // The bound of the wait for the lock shared by the processes (10 s by default).
  void SetDelaiVerrou(int64_t ADelaiMs) { FDelaiVerrou = ADelaiMs; }
  // The message of the last failed write (empty after a successful one).
  const String& GetDerniereErreurEcriture() const { return FDerniereErreurEcriture; }
  // The watching service while watching (tests wait for its thread).
  IServiceOrvik* GetServiceSurveillance() const { return FServiceSurveillance.Get(); }

  static constexpr int64_t CDelaiVerrouParDefaut = 10000;
  static constexpr int CTentativesOuverture = 5;
  static constexpr int64_t CPauseOuvertureMs = 100;

 protected:
  ~TPersistanceParametresApplicatif() override;

 private:
  struct TEmpreinteFichier {
    uint64_t Peripherique = 0, Inode = 0;
    int64_t DateNs = 0, Taille = -1;
    bool operator==(const TEmpreinteFichier&) const = default;
  };
  static TEmpreinteFichier EmpreinteFichier(const String& AFichier);
  bool FichierModifieDepuisLecture();
  void InitialiserDocument();
  TNoeudXml GetNodeRootCommun();
  void TracerCorruption(const String& AMessage);
  void SignalerEchecEcriture(const String& AMessage);

  TRef<IRecuperateurConfiguration> FRecuperateurConfiguration;
  TypeNiveauDossierSpecial FNiveauDossierSpecial;
  TDocumentXml FDocument;
  TDocumentXml FDocumentCommun;
  String FNomFichier;
  String FVersion;
  TRef<ITraitementModifExternePersistanceApplicatif> FTraitementModifExterne;
  TRef<IServiceOrvik> FServiceSurveillance;
  TEmpreinteFichier FDateFichier;
  bool FCorrompu = false;
  int64_t FDelaiVerrou = CDelaiVerrouParDefaut;
  String FDerniereErreurEcriture;
};

class TListePersistanceParametresApplicatif
    : public TImplemente<TObjetInterfacable, IListePersistanceParametresApplicatif> {
 public:
  TListePersistanceParametresApplicatif() : TImplemente(true) {}
  TRef<IPersistanceParametresApplicatif> GetPersistance(TypeNiveauDossierSpecial ANiveau) override;
  void Ajouter(IPersistanceParametresApplicatif* APersistance) override;

 private:
  TRef<IPersistanceParametresApplicatif> FFichiers[5];
};
