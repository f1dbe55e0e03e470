// The operations journal: XML files in the application's data folder, a current
// part ("JournalOperations.xml") receiving new events and a chain of older parts
// ("JournalOperations_<n>.xml") that the current part lists, newest first.
//
// Writing never raises: a journal that cannot be written loses the event, and
// the first such loss is reported once to the system log. Files are replaced
// atomically. Only files of the form "<pattern with digits>" inside the journal
// folder are ever opened or deleted, whatever a journal file says. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Xml.h"
#include "base/ObjetInterfacable.h"

#include "SerialisationXml.h"

// An event written from an object: the object serialises itself under the EVENT element.
// The journal's files are the user's alone: 0600, in folders of 0700 (set
// explicitly, whatever the umask).
inline constexpr unsigned CModeFichierJournal = 0600;
inline constexpr unsigned CModeDossierJournal = 0700;

struct IEvenementJournal : IFSSerialisableXml {
  ORVIK_INTERFACE(IEvenementJournal, IFSSerialisableXml, "{F31F45F0-DE67-4F49-BD61-6D4B84B04619}")
  virtual String GetTexteEvenement() = 0;
};

struct IExtracteurJournalEvenement : IInterface {
  ORVIK_INTERFACE(IExtracteurJournalEvenement, IInterface, "{6E0F7B2A-4C39-4E51-9D1F-2B7A8C1E5D30}")
  virtual String Extraire(StringView ACheminJournal, const std::vector<String>& ATextes) = 0;
};

// Called for each new event: first with its EVENT element, then with its message (which it may change).
struct TCompleteurEvenement {
  std::function<void(const TNoeudXml& AEvenement)> CompleterNoeud;
  std::function<void(String& AMessage)> CompleterMessage;
};

struct IAdminJournalEvenement : IInterface {
  ORVIK_INTERFACE(IAdminJournalEvenement, IInterface, "{24A6FF4A-5EB8-4B68-8A9A-7972CABB2CAF}")
  virtual void AjouterEvenement(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage) = 0;
  virtual void AjouterEvenementObjet(const std::vector<String>& ACategories, int32_t AStatut,
                                     IEvenementJournal* AEvenement) = 0;
  virtual void SetCompleteurEvenement(TCompleteurEvenement ACompleteur) = 0;
  virtual void SetExtracteur(IExtracteurJournalEvenement* AExtracteur) = 0;
  virtual String GetCheminJournal() = 0;
  virtual String GetXmlFiltre(const std::vector<String>& ACategories, int32_t ANumeroJournal) = 0;
  virtual String ExtraireTexte(const std::vector<String>& ATextes) = 0;
  virtual TNoeudXml GetVueFiltree(const std::vector<String>& ACategories, int32_t ANumeroJournal) = 0;
  virtual String EncadrerLibelle(StringView ATexte) = 0;
};

struct ISourceJournalEvenements : IInterface {
  ORVIK_INTERFACE(ISourceJournalEvenements, IInterface, "{DFF49C21-9B87-4347-9238-F965F93028EA}")
  virtual TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) = 0;
  virtual TDocumentXml GetDocumentExtrait(const std::vector<String>& ATextes) = 0;
};

class TAdminServeurJournalEvenement
    : public TImplemente<TObjetInterfacable, ISourceJournalEvenements, IAdminJournalEvenement> {
 public:
  static constexpr int32_t CEvenementsParJournal = 500;
  static constexpr int32_t CTailleChaine = 50;
  static constexpr int64_t CSeuilTaille = 512000;

  // The application's journal: "<data folder>/Journaux/JournalOperations"; it
  // goes at the last release of the reference returned.
  static TRef<TAdminServeurJournalEvenement> CreerPourApplication(StringView ADossierDonnees);

  TAdminServeurJournalEvenement(StringView ADossierParent, StringView APremierMessage, StringView ASousDossier,
                                StringView AModeleAncien, StringView ANomFichier, int32_t AEvenementsParJournal,
                                int32_t ATailleChaine, int64_t ASeuilTaille);

  void AjouterEvenement(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage) override;
  void AjouterEvenementObjet(const std::vector<String>& ACategories, int32_t AStatut,
                             IEvenementJournal* AEvenement) override;
  void SetCompleteurEvenement(TCompleteurEvenement ACompleteur) override { FCompleteur = std::move(ACompleteur); }
  void SetExtracteur(IExtracteurJournalEvenement* AExtracteur) override { FExtracteur = TRef(AExtracteur); }
  String GetCheminJournal() override { return FChemin; }
  String GetXmlFiltre(const std::vector<String>& ACategories, int32_t ANumeroJournal) override;
  String ExtraireTexte(const std::vector<String>& ATextes) override;
  TNoeudXml GetVueFiltree(const std::vector<String>& ACategories, int32_t ANumeroJournal) override;
  String EncadrerLibelle(StringView ATexte) override { return u"<*" + String(ATexte) + u"*>"; }

  TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) override;
  TDocumentXml GetDocumentExtrait(const std::vector<String>& ATextes) override;

  const String& Dossier() const { return FDossier; }

 private:
  void ChargerOuCreer();
  void Sauver();
  void Ecrire(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage,
              IEvenementJournal* AEvenement);
  void Tourner();
  bool Purger(int32_t AGarder);
  // The full path of an older part named in the chain, or empty when the name is not one of ours.
  String CheminPartie(StringView ANomFichier) const;
  bool FichierPartieExiste(int32_t ANumero);
  // Writes the object under its EVENT element; the message becomes its text.
  void SerialiserEvenement(const TNoeudXml& AEvenement, IEvenementJournal* AObjet, String& AMessage);

  String FModeleAncien;
  int32_t FEvenementsParJournal;
  int32_t FTailleChaine;
  int64_t FSeuilTaille;
  TDocumentXml FDocument;
  TNoeudXml FEvents;
  String FChemin;
  String FDossier;
  TDocumentXml FDocumentVue;
  TCompleteurEvenement FCompleteur;
  TRef<IExtracteurJournalEvenement> FExtracteur;
};

// "%s :" applied to a caption.
String LibelleAvecDeuxPoints(StringView ALibelle);
// The local date and time "yyyy-mm-ddThh:nn:ss.zzz" with "+HH:MM", "-HH:MM" or "Z".
String DateHeureLocaleIso8601Maintenant();
