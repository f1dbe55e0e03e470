// The modal dialog that looks for servers of the product on the school's
// network and lets the administrator pick one (the search itself is
// RechercheServeursUDP.h), and the small dialog of the search's settings (UDP
// port and multicast group).
//
// The list shows the servers in the display order of the search's table of
// answering servers; versions the console must update for are orange, those it
// cannot use red, and only a usable server can be chosen. Changing the port
// or the settings restarts the search. Whatever the ending, the caller gets
// the settings back as the form left them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/SkinForm.h"
#include "discovery_qt/RechercheServeursUDP.h"
#include "grid/TypesListe.h"

class TKVButton;
class TKVLabel;
class TKVEdit;
class TKVSkinPanel;
class TKVFlatBoutonImage;
class TGrilleDecouverte;

inline constexpr TChaineRessource STitreRechercheUDP{u"Rechercher un serveur sur le réseau"};
inline constexpr TChaineRessource SConsigneRechercheUDP{u"Serveurs du réseau accessible au numéro de port UDP"};
inline constexpr TChaineRessource SBoutonFermerRecherche{u"Fermer"};
inline constexpr TChaineRessource SBoutonCreerConnexion{u"Créer une connexion"};
inline constexpr TChaineRessource SBoutonSelectionner{u"Sélectionner"};
inline constexpr TChaineRessource SColonnePoste{u"Poste"};
inline constexpr TChaineRessource SColonneNomBase{u"Nom de la base"};
inline constexpr TChaineRessource SColonneVersion{u"Version"};
inline constexpr TChaineRessource SServeurIndetermine{u"Serveur indéterminé ..."};
inline constexpr TChaineRessource STitreParametrageUDP{u"Paramétrage avancé recherche UDP"};
inline constexpr TChaineRessource SLibellePortUDP{u"Port :"};
inline constexpr TChaineRessource SLibelleGroupeMulticast{u"Adresse groupe multicast :"};
inline constexpr TChaineRessource SBoutonAnnulerUDP{u"&Annuler"};
inline constexpr TChaineRessource SBoutonValiderUDP{u"&Valider"};
inline constexpr TChaineRessource SBoutonReinitialiserUDP{u"Réinitialiser"};
inline constexpr TChaineRessource SAdresseIPV4Invalide{u"Adresse de type IPV4 invalide : %s"};

enum class TypeColListeServeursUDP : uint8_t { colNomPoste, colNomBase, colVersion };
using enum TypeColListeServeursUDP;

class TFicheRechercheServeurParUDP : public TKVSkinForm {
 public:
  explicit TFicheRechercheServeurParUDP(TComponent* AOwner);
  ~TFicheRechercheServeurParUDP() override;

  // The entry point. True when the administrator validated a server (AServeur). ACourants receives
  // the settings as the form left them in every case. AAvantAffichage (tests) runs before the dialog
  // shows.
  static bool Rechercher(TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
                         IInformationApplication* AInformationApplication, bool AAvecNomBase, int32_t APrecisionVersion,
                         uint32_t AGenresProduits, uint32_t AGenresApplications, StringView ACaptionBouton,
                         TypeAffichageServeurUDP& AServeur, StringView ATitre = {}, StringView AConsigne = {},
                         const std::function<void(TFicheRechercheServeurParUDP*)>& AAvantAffichage = {});

  // Opens the search and sends the first request; false (the message shown) when it could not start.
  bool Initialiser(const TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
                   bool AAvecNomBase, const TBytes& ATexte, int32_t APrecisionVersion, uint32_t AGenresProduits,
                   uint32_t AGenresApplications, StringView ACaptionBouton, StringView ATitre, StringView AConsigne);

  // The list shown again from the search's, the selected server kept when still there.
  void Rafraichir();
  // The selected server, nil when none.
  const TypeAffichageServeurUDP* ServeurSelectionne() const;
  void SelectionnerServeur(const TypeAdresseWinsock& AAdresse);
  // A row validated (double click, Enter): the dialog ends with OK when its server may be chosen.
  void ValiderLigne();
  void EditPortUDPExit();
  void BoutonParametrageClick();
  // The destinations again, the list emptied, a request to the group at once.
  void Relancer();
  const TypeParametresRechercheUDP& Parametres() const { return FParametres; }
  TRechercheServeursUDP* Recherche() const { return FRecherche.get(); }
  // The texts of a row's cells as drawn (tests, captures).
  String TexteCellule(TypeColListeServeursUDP AColonne, int32_t ALigne) const;
  TColor CouleurVersion(int32_t ALigne) const;
  // Paints a cell of the list (the columns call it).
  void DessinerCellule(TypeColListeServeursUDP AColonne, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat);

  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BoutonFermer = nullptr;
  TKVButton* BoutonCreer = nullptr;
  TKVSkinPanel* PanelConfiguration = nullptr;
  TKVLabel* LabelConsigne = nullptr;
  TKVEdit* EditPortUDP = nullptr;
  TKVFlatBoutonImage* BoutonParametrage = nullptr;
  TGrilleDecouverte* ListeServeursUDP = nullptr;

 private:
  void ListeServeursUDPSurSelection();
  void ListeServeursUDPPostResize();
  void AfficherErreur(const Exception& E);

  TypeParametresRechercheUDP FParametres;
  TypeParametresRechercheUDP FParametresParDefaut;
  std::unique_ptr<TRechercheServeursUDP> FRecherche;
  bool FAvecNomBase = true;
};

class TFicheParametrageRechercheUDP : public TKVSkinForm {
 public:
  explicit TFicheParametrageRechercheUDP(TComponent* AOwner);
  // True when validated: ACourants then holds the port and group typed.
  static bool Parametrer(TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
                         const std::function<void(TFicheParametrageRechercheUDP*)>& AAvantAffichage = {});

  void Afficher(const TypeParametresRechercheUDP& AParametres);
  // The settings typed; raises the conversion's error.
  TypeParametresRechercheUDP Lire() const;
  void BoutonReInitialiserClick();
  void EditPortExit();
  void EditAdresseMulticastIPV4Exit();

  TKVLabel* LabelPort = nullptr;
  TKVEdit* EditPort = nullptr;
  TKVLabel* LabelGroupeMulticastIPV4 = nullptr;
  TKVEdit* EditAdresseMulticastIPV4 = nullptr;
  TKVSkinPanel* PanelBtns = nullptr;
  TKVButton* BoutonAnnuler = nullptr;
  TKVButton* BoutonReInitialiser = nullptr;
  TKVButton* BoutonValider = nullptr;

 private:
  bool FocusVers(const TControl* AControle) const;
  TypeParametresRechercheUDP FParametresParDefaut;
};
