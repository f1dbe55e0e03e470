// The update settings screen: whether the update service is reachable, and how
// the program is updated (automatic update on or off, silently at a fixed time
// or as soon as possible, at each start); a search for an update now, the
// service's journal, and a link that starts the update service when it is
// stopped (through the elevated configuration mode). Every change of a box or
// of the time is saved at once through the client's SetParam.
//
// Two layouts: the ordinary one shows one check box for the mode in force; the
// advanced one (Shift and Ctrl held when the screen is made) shows the group
// with its two radio buttons and the update-at-start box.
//
// It works on any IClientSvcMaj: the console's own client (TAction_MiseAJour in
// ActionMiseAJour.h, "Mise à jour ...") or an administered server's (FrameConfigMajAS.h).
// GUI thread only; Initialiser waits at most 3 s for the service.
#pragma once

#include <cstdint>
#include <functional>

#include "base/ChaineRessource.h"
#include "drawing/Frames.h"
#include "updates/ClientSvcMaj.h"

class TKVButton;
class TKVCheckBox;
class TKVCheckBoxGroupBox;
class TKVLabel;
class TKVPanelEdit;
class TKVRadioButton;
class TKVSkinPanel;

inline constexpr TChaineRessource SConnecteSvcMaj{u"%s est connecté au service de mise à jour."};
inline constexpr TChaineRessource STelechargementInaccessibleSvcMaj{
    u"%s est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet."};
inline constexpr TChaineRessource SNonConnecteSvcMaj{u"%s ne parvient pas à accéder au service de mise à jour."};
inline constexpr TChaineRessource SServiceMajArrete{u"Le service de mise à jour est arrêté."};
inline constexpr TChaineRessource SServiceMajDemarrer{u"Démarrer le service de mise à jour"};
inline constexpr TChaineRessource SMajDemarragePrincipal{u"Mettre à jour à chaque démarrage de %s"};
inline constexpr TChaineRessource SMajDemarrageSecondaire{u"Mettre à jour à chaque connexion"};
inline constexpr TChaineRessource SMajDisponible{
    u"Il existe une mise à jour plus récente : %s, nous vous recommandons de l'installer."};
inline constexpr TChaineRessource SGbMajAutomatique{u"Activer la mise à jour automatique"};
inline constexpr TChaineRessource SRbMajHeureFixe{u"Mettre à jour silencieusement à heure fixe"};
inline constexpr TChaineRessource SRbMajDesQuePossible{u"Mettre à jour silencieusement dès que possible"};
inline constexpr TChaineRessource SBtnRechercherMaj{u"Rechercher les mises à jour maintenant"};
inline constexpr TChaineRessource SBtnJournalSvcMaj{u"Voir le journal du service de mise à jour"};
inline constexpr TChaineRessource STitreFicheConfigMaj{u"Mise à jour"};

// The update service's system service.
inline constexpr StringView CNomServiceSvcMaj = u"MajOrvikTessalineService";

class TFrameConfigMaj : public TKVSkinFrame {
 public:
  explicit TFrameConfigMaj(TComponent* AOwner);

  // Binds the screen to a client and fills it (again after the link started the service).
  void Initialiser(IClientSvcMaj* AClient);

  void SurModifMajAutomatique();
  // Opens the in-place time editor on edHeureMaj.
  void edHeureMajClick();
  // The fixed time entered (a time of day): shown, stored and saved.
  void AppliquerHeureMaj(double AHeure);
  void btnRechercherMajClick();
  void btnJournalClick();
  void hlActionClick();

  // The settings as the controls show them.
  TypeParamClientSvcMaj LireParametres() const;
  bool DispositionAvancee() const { return FDispositionAvancee; }
  int32_t HeureMaj() const { return FHeureMaj; }

  // The start of the update service (by default through the elevated configuration mode).
  std::function<void()> DemarrerServiceMaj;
  // Shows the journal (by default the modal journal form); ACategories empty: every category.
  std::function<void(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories)> AfficherJournal;

  TKVLabel* LabelConnecte = nullptr;
  TKVLabel* hlAction = nullptr;
  TKVLabel* LabelMeilleureVersion = nullptr;
  TKVCheckBoxGroupBox* gbMajAutomatique = nullptr;
  TKVRadioButton* rbMajHeureFixe = nullptr;
  TKVRadioButton* rbMajDesQuePossible = nullptr;
  TKVCheckBox* cbMajDemarrage = nullptr;
  TKVSkinPanel* PanelMajHeureFixe = nullptr;
  TKVCheckBox* cbMajHeureFixe = nullptr;
  TKVCheckBox* cbMajDesQuePossible = nullptr;
  TKVPanelEdit* edHeureMaj = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* btnRechercherMaj = nullptr;
  TKVButton* btnJournal = nullptr;

 protected:
  IClientSvcMaj* Client() const { return FClient.Get(); }

 private:
  void AfficherParametres();
  void MettreAJourEtats();
  void RemplirMeilleureVersion();
  void Disposer();

  TRef<IClientSvcMaj> FClient;
  String FNomAffichage;
  bool FModeHeureFixe = false;
  bool FModeDerniereVersion = false;
  int32_t FHeureMaj = 0;
  bool FDispositionAvancee = false;
  bool FRechercheMasquee = false;
};
