// The screen "Paramètres de sécurité" of an administered relay, three pages:
// - "Gestion des adresses": the level for non-privileged addresses (a track
//   bar with the three consequences of each level), the mode (forbid every
//   address except the listed ones, or control every address except the
//   listed ones), the privileged and the controlled-or-forbidden lists, and,
//   for servers that host applications, per-application filtering with its
//   lists and interdictions;
// - "Voir les connexions": the connected-addresses panel;
// - "Journal des évènements de sécurité": the server's journal, category SECURITE.
// Loading sends nothing back; every change goes to the server at once, in four
// calls (entries, level, options, interdictions); when a save fails the screen
// says why and reloads from the server, so that it shows what the server holds.
// The address lists are seven views of one table of entries (EntreesSecurite.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/ToucheValidation.h"
#include "drawing/Frames.h"
#include "grid/TypesListe.h"
#include "security_qt/EntreesSecurite.h"
#include "serialization/JournalEvenement.h"

class TGestionCacheParametresSecurite;
class TGestionServeurAdministre;
class TGrilleDecouverte;
class TFrameCP_PanneauControleSecuriteClientServeur;
class TFrameJournalDesEvenements;
class TKVCheckBox;
class TKVGroupBox;
class TKVLabel;
class TKVPageControl;
class TKVPanelTitre;
class TKVRadioButton;
class TKVSkinPanel;
class TKVTabSheet;
class TKVTrackBar;
struct IActualisable;
struct IInformationApplication;

inline constexpr TChaineRessource STitreParametresSecurite{u"Paramètres de sécurité"};
inline constexpr TChaineRessource SNiveauControle{u"Niveau de contrôle des adresses IP non privilégiées"};
inline constexpr TChaineRessource SGestionDesAdresses{u"Gestion des adresses"};
inline constexpr TChaineRessource SVoirLesConnexions{u"Voir les connexions"};
inline constexpr TChaineRessource SJournalSecurite{u"Journal des évènements de sécurité"};
inline constexpr TChaineRessource SInterdireToutes{u"Interdire toutes les adresses"};
inline constexpr TChaineRessource SControlerToutes{u"Contrôler toutes les adresses"};
inline constexpr TChaineRessource SAdressesPrivilegiees{u"Adresses privilégiées"};
inline constexpr TChaineRessource SInfoPrivilegiees{u"Elles ne sont soumises à aucun contrôle"};
inline constexpr TChaineRessource SFiltrageApplications{u"Filtrage des applications"};
inline constexpr TChaineRessource SInterdireCesAdressesPour{u"Interdire ces adresses pour"};
inline constexpr TChaineRessource SInterdirePourClient{u"Interdire ces adresses pour le client"};
inline constexpr TChaineRessource SModeInterdire{
    u"Toutes les adresses sont interdites sauf les adresses suivantes qui sont privilégiées ou contrôlées par le "
    u"niveau défini :"};
inline constexpr TChaineRessource SModeControler{
    u"Toutes les adresses sont soumises au niveau de sécurité défini sauf les adresses suivantes qui sont "
    u"privilégiées ou interdites :"};
inline constexpr TChaineRessource SAdressesControlees{u"Adresses contrôlées"};
inline constexpr TChaineRessource SInfoControlees{u"Elles sont contrôlées par le niveau défini"};
inline constexpr TChaineRessource SAdressesInterdites{u"Adresses interdites"};
inline constexpr TChaineRessource SInfoInterdites{u"Elles ne peuvent jamais se connecter"};
inline constexpr TChaineRessource SNouvelleAdresse{u"Nouvelle adresse"};
inline constexpr TChaineRessource SHintDebutPlage{u"Adresse IP ou début de plage"};
inline constexpr TChaineRessource SHintFinPlage{u"Adresse de fin de plage"};

// The texts of a level (1 to 4): the label under the bar, the title, and the three consequences.
struct TypeTextesNiveauSecurite {
  String Libelle;
  String Titre;
  std::array<String, 3> Lignes;
};
TypeTextesNiveauSecurite TextesNiveauSecurite(int32_t ANiveau);

// The column kinds of the address lists ("ColIP1", "ColPrefixe", "ColIP2"); the lists show the start and
// the end.
enum TypeColListeCommune : uint8_t { colIP1, colPrefixe, colIP2 };

// The bit of an application kind in the application set.
constexpr uint32_t BitApplication(TypeGenreApplicationOrvik AGenre) { return 1u << static_cast<uint8_t>(AGenre); }

class TFicheParametreSecuriteClientServeur : public TKVSkinFrame {
 public:
  // One of the seven address lists, with the kind of the entries it shows.
  struct TListeAdresses {
    TGrilleDecouverte* Grille = nullptr;
    TypeParametreSecuriteClientServeur Genre = ParametreSecurite_Aucune;
  };
  // One interdiction box: the pair (client kind, server kind) it sets.
  struct TCaseInterdiction {
    TKVCheckBox* Case = nullptr;
    TypeParametreSecuriteClientServeur Client;
    TypeParametreSecuriteClientServeur Serveur;
  };

  explicit TFicheParametreSecuriteClientServeur(TComponent* AOwner);
  ~TFicheParametreSecuriteClientServeur() override;

  // AApplications: the set of application kinds the server hosts (BitApplication); empty for the relay.
  void Initialiser(TGestionCacheParametresSecurite* ACache, IInformationApplication* AInformationApplication,
                   uint32_t AApplications, const String& AIdentifiantAide, bool AConnexionsSeulement);
  // Reloads the first page from the server unless an in-place input runs.
  void Actualiser();
  // Reads the server (one call), sends nothing back.
  void Charger();
  void MettreAJourMode();
  void ChangerLeNiveauDeSecurite();
  // The save: the four calls, then the cache refreshed; a failure is said and the page reloaded.
  void SurModificationDonnees();
  void PageControlSecuriteChange();
  void ActualiserConnexions();
  void SurRafraichirConnexions();
  void SurViderListeIPSuspendues();
  void MettreAJourNombreLignes();
  // Runs OnModification, except while the screen loads.
  void SignalerModification();
  // The application filter's check box clicked: the mode's lists, then the change.
  void SurCheckBoxClick();
  // An interdiction check box or a mode radio button changed (released over it, or the keyboard).
  void SurModificationCheckBox();
  // The skin applied to the pages' container: the level's title, the mode buttons and the filter box in bold.
  void PanelPrincipalPostInitSkinData(TComponent* ASender);
  // The shown application panels share the box's height.
  void GroupBoxAdresseApplicationsResize();

  // The lists: the kind of the second list follows the mode.
  TListeAdresses& Liste(int32_t AIndice) { return FListes[size_t(AIndice)]; }
  int32_t IndiceListe(const TGrilleDecouverte* AGrille) const;
  // A row of a list validated: its start cell, then its end cell, in place.
  void EditerEntree(int32_t AListe, int32_t ARow);
  // What the editing of a cell makes of the validated text (the step after each in-place input): the
  // start is kept in the working copy, the end normalises and stores the entry and saves. Answers
  // whether the input goes on to the end cell.
  void CommencerEdition(int32_t AListe, int32_t ARow);
  bool ValiderCellule(int32_t AListe, int32_t ACol, const String& ATexte);
  void AbandonnerEdition();
  // The list's deletion request: the entry on its first selected row goes, then the save.
  void ListesSurSuppression(TGrilleDecouverte* ASender);
  // A new entry stored from a list's creation row: the save.
  void ListesSurCreation(TGrilleDecouverte* ASender);
  // The next cell after one validated with AToucheFinale, as (column step, row step): a new entry goes
  // on by Enter or Tab; an existing one by Enter or the right arrow, back by the left arrow.
  TListCoord ListeSurContinuerEdition(TGrilleDecouverte* ASender, TypeToucheDeValidation AToucheFinale) const;
  // The text of a dragged row (grid row): the entry, empty for none.
  String ListesSurAccederInfoFantome(TGrilleDecouverte* ASender, int32_t ARow) const;
  // The two columns share the list's width.
  void ListeResize(TGrilleDecouverte* ASender);
  // The entry on a data row (from 1) of a list; nil when none.
  const TypeIPBlackListage* EntreeLigne(int32_t AListe, int32_t ALigne) const;
  // The texts of a list's cells as drawn (the working copy for the entry being edited).
  String TexteCellule(int32_t AListe, int32_t ACol, int32_t ALigne) const;
  void DessinerCellule(int32_t AListe, int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat);
  void DessinerCelluleCreation(int32_t AListe, int32_t ACol, const TRect& ARect, TListRQTDrawState AEtat);
  const TXiAffichageParametreSecurite& Table() const { return FTable; }
  const std::array<TCaseInterdiction, 8>& CasesInterdiction() const { return FCasesInterdiction; }
  int32_t NumeroArticleEnEdition() const { return FNumeroArticleEnEdition; }
  // The working copy of the entry being typed (empty when none).
  const TypeIPBlackListage& EntreeEnEdition() const { return FEntreeEnEdition; }

  // The in-place input of a cell (SaisirTexte over the cell unless a test replaces it): false when abandoned;
  // ATouche receives the key that validated it.
  std::function<bool(TGrilleDecouverte* AGrille, int32_t ACol, int32_t ARow, int32_t ALongueur, String& ATexte,
                     TypeToucheDeValidation& ATouche)>
      SaisirCellule;
  // The journal's pages (the server's journal service unless a test replaces it): XML text, empty for none.
  std::function<String(const std::vector<String>& ACategories, int32_t AIndice)> LireJournal;
  std::function<void()> OnModification;

  TKVPanelTitre* RqTPanelTitre = nullptr;
  TKVSkinPanel* RqTPanelConteneur = nullptr;
  TKVPageControl* PageControlSecurite = nullptr;
  TKVTabSheet* TabSheetTouteConnexion = nullptr;
  TKVTabSheet* TabSheetVoirLesConnexions = nullptr;
  TKVTabSheet* TabSheetJournalEvenements = nullptr;
  TKVSkinPanel* PanelVoirLesConnexions = nullptr;
  TKVSkinPanel* PanelJournalEvenements = nullptr;
  TKVGroupBox* GroupBoxNiveauSecurite = nullptr;
  std::array<TKVLabel*, 4> LabelsNiveau{};
  TKVTrackBar* TrackBarNiveauSecurite = nullptr;
  TKVSkinPanel* PanelConteneurTexteNiveauSecurite = nullptr;
  TKVLabel* LabelTitreTexteNiveauSecurite = nullptr;
  TKVLabel* LabelProtectionDesIdentifiants = nullptr;
  TKVLabel* LabeljournalisationSaturation = nullptr;
  TKVLabel* LabelLimitationDuNombreDeTentative = nullptr;
  TKVSkinPanel* KVSkinPanelChoixMode = nullptr;
  TKVRadioButton* RadioButtonInterdireParDefaut = nullptr;
  TKVRadioButton* RadioButtonControlerParDefaut = nullptr;
  TKVCheckBox* CheckBoxAdresseApplication = nullptr;
  TKVGroupBox* KVSkinGroupBoxAdressesIP = nullptr;
  TKVLabel* LabelInfoFonctionnementMode = nullptr;
  TKVSkinPanel* KVSkinPanelPriviligies = nullptr;
  TKVSkinPanel* KVSkinPanelControles = nullptr;
  TKVLabel* LabelAdressesPrivilegiees = nullptr;
  TKVLabel* LabelInfoPrivilegiees = nullptr;
  TKVLabel* LabelAdressesControlees = nullptr;
  TKVLabel* LabelInfoControlees = nullptr;
  TKVGroupBox* GroupBoxAdresseApplications = nullptr;
  TKVSkinPanel* PanelTopMargeGroupeApplications = nullptr;
  // Data server, HTTP server, relay, web service, data exchange.
  std::array<TKVSkinPanel*, 5> PanneauxApplications{};
  TKVLabel* LabelAutoriserServeur = nullptr;
  TKVLabel* LabelAutoriserPointNet = nullptr;
  TKVLabel* LabelAutoriserRelais = nullptr;
  TKVLabel* LabelAutoriserServiceWeb = nullptr;
  TKVLabel* LabelAutoriserEchangeData = nullptr;
  // Under the data server's list: the label and the four boxes that forbid its addresses to applications.
  TKVSkinPanel* PanelServeurInterdirePour = nullptr;
  TKVLabel* LabelInterdireCesAdressesPour = nullptr;
  TFrameCP_PanneauControleSecuriteClientServeur* PanneauConnexions = nullptr;
  TFrameJournalDesEvenements* FrameJournal = nullptr;

 protected:
  void Resize() override;

 private:
  void CreerPremierePage();
  void CreerListe(int32_t AIndice, TWinControl* AParent, TypeParametreSecuriteClientServeur AGenre);
  void PlacerControles();
  void PlacerTextesNiveau();
  bool ApplicationMontree(int32_t AIndice) const;
  // The caption labels of the application lists, in the order of PanneauxApplications.
  std::array<TKVLabel*, 5> LabelsApplications() const {
    return {LabelAutoriserServeur, LabelAutoriserPointNet, LabelAutoriserRelais, LabelAutoriserServiceWeb,
            LabelAutoriserEchangeData};
  }
  TypeParametreInterdictionApplication InterdictionsCochees() const;

  TGestionCacheParametresSecurite* FCache = nullptr;  // not owned
  TRef<IInformationApplication> FInformationApplication;
  TRef<ISourceJournalEvenements> FSourceJournal;
  uint32_t FApplications = 0;
  bool FConnexionsSeulement = false;
  TXiAffichageParametreSecurite FTable;
  int32_t FNumeroArticleEnEdition = 0;
  TypeIPBlackListage FEntreeEnEdition;
  // Privileged, controlled or forbidden, then the five applications' lists (as PanneauxApplications).
  std::array<TListeAdresses, 7> FListes;
  std::array<TCaseInterdiction, 8> FCasesInterdiction;
  TColor FCouleurLibellesNiveau = clNone;
  int32_t FChargements = 0;  // loads in progress  // the labels' own, for the levels not in red
};

// The screen of an administered relay: the entity's cache and application information, subscribed to the
// entity's refresher while it lives.
class TFicheParametreSecuriteClientServeurAS : public TFicheParametreSecuriteClientServeur {
 public:
  TFicheParametreSecuriteClientServeurAS(TComponent* AOwner, TGestionServeurAdministre* AEntite, uint32_t AApplications,
                                         const String& AIdentifiantAide);
  ~TFicheParametreSecuriteClientServeurAS() override;

 private:
  TGestionServeurAdministre* FEntite;  // not owned
  TRef<IActualisable> FAbonnement;
};
