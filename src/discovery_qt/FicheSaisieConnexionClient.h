// The modal dialog of a direct connection to a server: its address (name or
// IP), its TCP port and a designation, typed or taken from a search on the
// school's network. Validation is possible only with the three filled and a
// port that is a number of the ports' range (read as a 32-bit number first),
// not one of the forbidden ports; leaving the port with a wrong one tells why
// and keeps the focus there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/SkinForm.h"
#include "discovery_qt/RechercheServeursUDP.h"

class TKVButton;
class TKVLabel;
class TKVEdit;
class TKVSkinPanel;
class TKVFlatBoutonImage;

inline constexpr TChaineRessource SExplicationsConnexionDirecte{
    u"Saisissez les paramètres de connexion directe au serveur :"};
inline constexpr TChaineRessource SLibelleNomDomaine{u"Adresse de la machine (Nom ou IP) :"};
inline constexpr TChaineRessource SLibellePortTCP{u"Port TCP :"};
inline constexpr TChaineRessource SLibelleDesignation{u"Désignation du serveur :"};
inline constexpr TChaineRessource SBoutonValiderConnexion{u"&Valider"};
inline constexpr TChaineRessource SBoutonAnnulerConnexion{u"&Annuler"};
inline constexpr TChaineRessource SRechercherServeurUDP{
    u"Recherchez un serveur si vous êtes sur le réseau d'un établissement"};
inline constexpr TChaineRessource STitreModifierServeur{u"Modifier le serveur"};

// What the dialog is opened with and hands back.
struct TypeSaisieConnexionClient {
  String Adresse;
  uint16_t Port = 0;
  String Description;
};

class TFicheSaisieConnexionClient : public TKVSkinForm {
 public:
  explicit TFicheSaisieConnexionClient(TComponent* AOwner);

  // The entry point: true when validated (AValeurs then holds the address trimmed, the port and the
  // designation, the one given on entry when a server was taken from the search). ACourantsUDP
  // receives the search's settings as they were left, in every case. AAvantAffichage (tests) runs
  // before the dialog shows.
  static bool Saisir(IInformationApplication* AInformationApplication, const TypeParametresRechercheUDP& ADefautsUDP,
                     TypeParametresRechercheUDP& ACourantsUDP, bool AAvecRechercheUDP, int32_t APrecisionVersion,
                     uint32_t AGenresProduits, uint32_t AGenresApplications,
                     const std::vector<uint16_t>& APortsInterdits, TypeSaisieConnexionClient& AValeurs,
                     const std::function<void(TFicheSaisieConnexionClient*)>& AAvantAffichage = {});

  void Initialiser(IInformationApplication* AInformationApplication, const TypeParametresRechercheUDP& ADefautsUDP,
                   const TypeParametresRechercheUDP& ACourantsUDP, bool AAvecRechercheUDP, int32_t APrecisionVersion,
                   uint32_t AGenresProduits, uint32_t AGenresApplications, const std::vector<uint16_t>& APortsInterdits,
                   const TypeSaisieConnexionClient& AValeurs);
  // The port typed: valid (a number of the range, not forbidden); AAfficher shows why not, and the
  // reserved ports' warning.
  bool VerifierPort(bool AAfficher);
  void OnEditChange();
  void EditPortExit();
  void EditNomDHoteExit();
  void RechercherServeurUDP();

  const TypeParametresRechercheUDP& ParametresUDP() const { return FParametresUDP; }
  bool ServeurUDPChoisi() const { return FServeurUDPChoisi; }
  const TypeAffichageServeurUDP& ServeurUDP() const { return FServeurUDP; }

  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnValider = nullptr;
  TKVSkinPanel* PanelSaisieManuelle = nullptr;
  TKVLabel* LabelExplications = nullptr;
  TKVLabel* LabelNomDomaine = nullptr;
  TKVLabel* LabelPort = nullptr;
  TKVLabel* LabelDescription = nullptr;
  TKVEdit* EditNomDHote = nullptr;
  TKVEdit* EditPort = nullptr;
  TKVEdit* EditDescription = nullptr;
  TKVSkinPanel* PanelRechercheUDP = nullptr;
  TKVLabel* LabelRechercherServeurUDP = nullptr;
  TKVFlatBoutonImage* BtnRechercherServeurUDP = nullptr;

  // The search the button runs (TFicheRechercheServeurParUDP::Rechercher unless a test replaces it).
  std::function<bool(TypeParametresRechercheUDP& ACourants, TypeAffichageServeurUDP& AServeur)> Rechercher;

 private:
  TRef<IInformationApplication> FInformationApplication;
  TypeParametresRechercheUDP FParametresUDPParDefaut;
  TypeParametresRechercheUDP FParametresUDP;
  bool FAvecRechercheUDP = false;
  int32_t FPrecisionVersion = 0;
  uint32_t FGenresProduits = 0;
  uint32_t FGenresApplications = 0;
  std::vector<uint16_t> FPortsInterdits;
  TypeAffichageServeurUDP FServeurUDP;
  bool FServeurUDPChoisi = false;
};
