// The event journal frame: an operations journal of a server as a list of
// events (date, level, category, message), page by page, newest first. The
// events come from a journal source (serialization/JournalEvenement.h), one
// XML document per journal file, the current file first, each saying whether
// an older one follows; the frame merges consecutive files into pages of at
// most 500 events and remembers where each page it has seen starts, so that
// going back and forth shows the same pages until "Rafraîchir".
//
// Used by the relay's journal screen (TFrameJournalDesEvenementsAS, over the
// server's journal provider service, with the error-report option), through
// AfficherJournalEvenements in a dialog, and through the modal form
// TFicheModaleJournalEvenements. A source that raises or a lost connection
// leaves the list empty and both page buttons disabled. Texts from the server
// are shown as plain text. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/ServiceOrvikActualisation.h"
#include "base/ChaineRessource.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/SkinForm.h"
#include "drawing/Frames.h"
#include "grid_qt/SkinListe.h"
#include "serialization/JournalEvenement.h"

class TGestionServeurAdministre;
class TKVButton;
class TKVCheckBox;
class TKVLabel;
class TKVSkinPanel;
class TKVFlatBoutonImage;
class TFrameJournalDesEvenements;

inline constexpr TChaineRessource SJournalRafraichir{u"Rafraîchir"};
inline constexpr TChaineRessource SJournalPrecedents{u"Précédents"};
inline constexpr TChaineRessource SJournalSuivants{u"Suivants"};
inline constexpr TChaineRessource SJournalAssistance{
    u"Envoyer le journal d'évènements à l'assistance d'ORVIK TESSALINE"};
inline constexpr TChaineRessource SJournalColDate{u"Date"};
inline constexpr TChaineRessource SJournalColNiveau{u"Niv."};
inline constexpr TChaineRessource SJournalColCategorie{u"Catégorie"};
inline constexpr TChaineRessource SJournalColMessage{u"Message"};
inline constexpr TChaineRessource SJournalInformation{u"Information"};
inline constexpr TChaineRessource SJournalAvertissement{u"Avertissement"};
inline constexpr TChaineRessource SJournalErreur{u"Erreur"};
inline constexpr TChaineRessource SJournalDesEvenements{u"Journal des événements"};
inline constexpr TChaineRessource SJournalFermer{u"Fermer"};
inline constexpr TChaineRessource SRapportsErreursAuto{
    u"Envoyer automatiquement les rapports d'erreurs du service à ORVIK TESSALINE"};
inline constexpr TChaineRessource SConnexionInterrompue{u"Connexion interrompue"};

// The most events of a page: files are added to a page while the total stays within it.
inline constexpr int32_t CEvenementsParPage = 500;

enum class TypeColListeEvenements : uint8_t { colDate, colNiveau, colCategorie, colMessage };

// An XML date-time ("2026-01-31T10:20:30", optional fraction and zone ignored) as shown to the user;
// "???" when it is no date-time, empty for an empty text.
String DateEvenementAffichee(StringView ADate);

class TFrameJournalDesEvenements : public TKVSkinFrame {
 public:
  explicit TFrameJournalDesEvenements(TComponent* AOwner);
  ~TFrameJournalDesEvenements() override;

  // The source and the categories (empty: all; exactly one hides the category column); with texts to
  // look for, the first page is the source's extraction.
  void Initialiser(ISourceJournalEvenements* ASource, std::vector<String> ACategories,
                   std::vector<String> ADescripteurs = {});
  // Loads and shows the current page.
  virtual void Actualiser();
  void BtnPrecedentClick();
  void BtnSuivantClick();
  void BtnRafraichirClick();
  // Sends the journal to the assistance (once a sender is given).
  void BtnAssistanceClick();
  // The hint of a data line's cell (ALigne from 1), by column name: the level's name, the whole message
  // (an HTML page as an HTML hint). Both are always shown (ListeEvenementsSurForcerHint).
  String ListeEvenementsSurAccederHint(TObjetControle* ASender, int32_t AColonne, int32_t ALigne, const String& ANomCol,
                                       int32_t& ALargeurSup);
  bool ListeEvenementsSurForcerHint(TObjetControle* ASender, int32_t ANumLigne, const String& ANomCol);

  int32_t PageCourante() const { return FPage; }
  const std::vector<int32_t>& PagesDebut() const { return FPagesDebut; }
  int32_t NombreEvenements() const { return static_cast<int32_t>(FEvenements.size()); }
  // The event of data row ARow (from 0, newest first); nil outside the list.
  TNoeudXml EvenementDuRang(int32_t ARow) const;
  String TexteCellule(TypeColListeEvenements AColonne, int32_t ARow) const;
  String HintCellule(TypeColListeEvenements AColonne, int32_t ARow) const;
  // The event's message, its lines joined by spaces when AUneLigne.
  static String MessageEvenement(const TNoeudXml& AEvenement, bool AUneLigne);
  const std::vector<String>& Categories() const { return FCategories; }
  void PlacerNavigation();

  TKVSkinListe* ListeEvenements = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnRafraichir = nullptr;
  TKVSkinPanel* PanelNavigation = nullptr;
  TKVFlatBoutonImage* BtnPrecedent = nullptr;
  TKVLabel* LabelIndex = nullptr;
  TKVFlatBoutonImage* BtnSuivant = nullptr;
  // The assistance button: shown once a sender is given.
  TKVFlatBoutonImage* BtnAssistance = nullptr;
  std::function<void(ISourceJournalEvenements* ASource)> EnvoyerAssistance;

 protected:
  void Resize() override;
  // Controls a screen adds before the first load.
  virtual void AjouterControles() {}
  TRef<ISourceJournalEvenements> FSource;

 private:
  void Charger();
  void Afficher();

  std::vector<String> FCategories;
  std::vector<String> FDescripteurs;
  // The loaded files (kept for their nodes) and their events, oldest first.
  std::vector<TDocumentXml> FDocuments;
  std::vector<TNoeudXml> FEvenements;
  bool FAvecDocument = false;
  std::vector<int32_t> FPagesDebut{0};
  int32_t FPage = 0;
};

// The relay's screen "Journal des opérations": the frame over the server's journal provider service,
// with the automatic error-report option; reloaded at each refresh of the server.
class TFrameJournalDesEvenementsAS : public TFrameJournalDesEvenements {
 public:
  TFrameJournalDesEvenementsAS(TComponent* AOwner, TGestionServeurAdministre* AServeur,
                               std::vector<String> ACategories);
  ~TFrameJournalDesEvenementsAS() override;
  void Actualiser() override;
  void AfficherOptionRapport();
  void ChkRapportClick();

  TKVCheckBox* ChkRapportErreurs = nullptr;

 protected:
  void AjouterControles() override;

 private:
  TGestionServeurAdministre* FServeur;
  TRef<IActualisable> FAbonnement;
};

// The source over a server's journal provider service (nil documents without a service).
class TSourceJournalServeur : public TImplemente<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  explicit TSourceJournalServeur(TGestionServeurAdministre* AServeur) : TImplemente(true), FServeur(AServeur) {}
  TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) override;
  TDocumentXml GetDocumentExtrait(const std::vector<String>& ATextes) override;

 private:
  TGestionServeurAdministre* FServeur;  // not counted: the screen that holds the source lives shorter
};

class TInstanciateurJournalDesEvenements : public TInstanciateurFrameAS {
 public:
  using TInstanciateurFrameAS::TInstanciateurFrameAS;
  // ["HIST"]; every category when exactly Shift and Ctrl are held as the screen opens.
  virtual std::vector<String> Categories() { return {u"HIST"}; }
  TControl* InstancierFrame(TComponent* AOwner) override;
};

// Makes the journal dialog (not shown): a resizable dialog with a close button around the frame.
TKVBoiteDeDialogueGenerale* CreerDialogueJournalEvenements(TComponent* AOwner, const String& ATitre,
                                                           ISourceJournalEvenements* ASource,
                                                           std::vector<String> ACategories,
                                                           std::vector<String> ADescripteurs = {});
// Shows a journal in that dialog, modally; true.
bool AfficherJournalEvenements(TComponent* AOwner, const String& ATitre, ISourceJournalEvenements* ASource,
                               std::vector<String> ACategories, std::vector<String> ADescripteurs = {});

// The modal form "Journal des événements" (the update service's journal).
class TFicheModaleJournalEvenements : public TKVSkinForm {
 public:
  explicit TFicheModaleJournalEvenements(TComponent* AOwner);
  // Initialises the frame; the form as wide as the list's columns.
  void Preparer(ISourceJournalEvenements* ASource, std::vector<String> ACategories,
                std::vector<String> ADescripteurs = {});
  // Preparer, then shows the form modally.
  void Afficher(ISourceJournalEvenements* ASource, std::vector<String> ACategories,
                std::vector<String> ADescripteurs = {});

  TFrameJournalDesEvenements* Frame = nullptr;
  TKVSkinPanel* PanelBas = nullptr;
  TKVButton* BtnFermer = nullptr;
};
