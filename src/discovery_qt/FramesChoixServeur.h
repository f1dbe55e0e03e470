// The server-choice screen of a relay (tab "CHOIXSERVEUR"): the address and
// TCP port of the data server it works for, typed in place or picked from a
// search on the school's network, and the button of the relay's connection
// command.
//
// TFrame_ConnexionServeurAvecDecouverte is the reusable part (address, port,
// search) that reports changes through its events; TFrameASChoixServeur hosts
// it for one administered server and refreshes with it; TFrameASChoixServeurDonnees
// reads and writes the relay's data-server address and port through the
// relay's secondary-server connection extension (IGestionConnexionServeur).
// A change typed is sent to the relay at once and shows back at the next
// refresh; after each input or search the server is refreshed every 400 ms
// for 4 s.
#pragma once

#include <cstdint>
#include <functional>

#include "base/ChaineRessource.h"
#include "drawing/Frames.h"
#include "servers/ExtensionsServeurAdministre.h"

class TKVButton;
class TKVLabel;
class TKVSkinPanel;
class TKVPanelEdit;
class TKVPanelTitre;
class TKVFlatBoutonImage;
class TEntiteAdministrable;
class TGestionServeurAdministre;
class TGestionServeurAdministreRelais;
struct TypeParametresRechercheUDP;
struct TypeAffichageServeurUDP;

inline constexpr TChaineRessource SLibelleAdresseIP{u"Adresse IP ou nom de domaine"};
inline constexpr TChaineRessource SLibellePortTCPChoix{u"Port TCP"};
inline constexpr TChaineRessource SLibelleRechercheUDP{u"Recherche du serveur sur le réseau de l'établissement"};
inline constexpr TChaineRessource STitreChoixServeur{u"Choix du serveur"};
inline constexpr TChaineRessource SLibelleAccesDirect{u"Connexion directe au serveur"};
inline constexpr TChaineRessource SBoutonSeDeconnecter{u"Se déconnecter"};

class TFrame_ConnexionServeurAvecDecouverte : public TKVSkinFrame {
 public:
  explicit TFrame_ConnexionServeurAvecDecouverte(TComponent* AOwner);

  void ActiverRechercheUDP(int32_t APrecisionVersion, uint32_t AGenresProduits, uint32_t AGenresApplications,
                           bool AAvecNomBase, StringView ATitre, StringView AConsigne);
  void AfficherValeurs(const String& AAdresse, uint16_t APort, bool AModifiable);
  // The in-place inputs (the address goes on with the port).
  void EditAdresseIPClick();
  void EditPortTCPClick();
  void BtnRechercheUDPClick();
  // A mouse press on either edit panel ends the in-place input in progress.
  static void SortieSiEnSaisie();
  // What the inputs and the search report.
  void SignalerAdresse(const String& AAdresse);
  void SignalerPort(uint16_t AAncien, uint16_t ANouveau);
  uint16_t GetPortTCP() const { return FPortTCP; }

  std::function<void(const String&)> OnChangementAdresse;
  std::function<void(uint16_t)> OnChangementPort;
  std::function<void()> OnApresSaisiePort;
  std::function<void()> OnFinSaisie;
  // The search (TFicheRechercheServeurParUDP::Rechercher with the process's search settings and
  // application information unless a test replaces it): true with the server chosen.
  std::function<bool(TypeParametresRechercheUDP& ACourants, const TypeParametresRechercheUDP& ADefaut,
                     TypeAffichageServeurUDP& AServeur)>
      Rechercher;

  TKVLabel* LabelAdresseIP = nullptr;
  TKVLabel* LabelPortTCP = nullptr;
  TKVLabel* LabelRechercheUDP = nullptr;
  TKVFlatBoutonImage* BtnRechercheUDP = nullptr;
  TKVPanelEdit* EditPortTCP = nullptr;
  TKVPanelEdit* EditAdresseIP = nullptr;

 private:
  uint16_t FPortTCP = 0;
  int32_t FPrecisionVersion = 0;
  uint32_t FGenresProduits = 0;
  uint32_t FGenresApplications = 0;
  bool FAvecNomBase = false;
  String FTitre, FConsigne;
};

class TFrameASChoixServeur : public TKVSkinFrame {
 public:
  TFrameASChoixServeur(TComponent* AOwner, TGestionServeurAdministre* AServeur, int32_t APrecisionVersion,
                       uint32_t AGenresProduits, uint32_t AGenresApplications, bool AAvecNomBase, StringView ATitre,
                       StringView AConsigne);
  ~TFrameASChoixServeur() override;

  virtual void AppliquerTextes() = 0;
  virtual void SurChangementAdresse(const String& AAdresse) = 0;
  virtual void SurChangementPort(uint16_t APort) = 0;
  virtual void Actualiser() = 0;
  // Once the skin data is set (and at creation): the search button right after its label, then a refresh.
  void PanelParametreConnexionServeurPostInitSkinData();

  TFrame_ConnexionServeurAvecDecouverte* FrameConnexion() const { return FFrameConnexion; }

  TKVSkinPanel* PanelParametreConnexionServeur = nullptr;
  TKVLabel* LabelAccesDirect = nullptr;
  TKVSkinPanel* pnlConfigurationControleur = nullptr;
  TKVPanelTitre* PanelTitreChoixServeur = nullptr;
  TKVButton* BtnDeconnecter = nullptr;

 protected:
  TGestionServeurAdministre* FServeur;  // not counted

 private:
  TFrame_ConnexionServeurAvecDecouverte* FFrameConnexion = nullptr;
  TRef<IActualisable> FAbonnement;
};

class TFrameASChoixServeurDonnees : public TFrameASChoixServeur {
 public:
  // Data servers of the console's product, four numbers of the versions compared (the relay's choice).
  TFrameASChoixServeurDonnees(TComponent* AOwner, TGestionServeurAdministreRelais* AServeur, int32_t APrecisionVersion,
                              uint32_t AGenresProduits, uint32_t AGenresApplications);
  void AppliquerTextes() override;
  void SurChangementAdresse(const String& AAdresse) override;
  void SurChangementPort(uint16_t APort) override;
  void Actualiser() override;

 private:
  TGestionServeurAdministreRelais* FRelais;
  TRef<IGestionConnexionServeur> FGestionConnexion;
};
