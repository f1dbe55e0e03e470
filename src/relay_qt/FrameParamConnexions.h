// The screen "Paramètres de publication" of a relay: the TCP port of direct
// access, with the relay's listening addresses for information, and the
// announcement on the network for automatic discovery, with its UDP port and
// IPv4 multicast group. Every change goes to the relay's publication service
// at once; the screen shows what the relay's publication extension last read
// and holds nothing unsaved. Ports and the group are checked before they are
// sent (a refused entry sends nothing). While the relay is in service, the
// parameters are read-only and a red warning says so. GUI thread only.
#pragma once

#include <cstdint>

#include "application/ServiceOrvikActualisation.h"
#include "base/ChaineRessource.h"
#include "console_qt/MoteurAffichage.h"
#include "drawing/Frames.h"

class TGestionServeurAdministre;
class TGestionASPublicationRelais;
class TKVButton;
class TKVLabel;
class TKVListBox;
class TKVPanelEdit;
class TKVPanelTitre;
class TKVSkinPanel;
class TKVGroupBox;
class TKVCheckBoxGroupBox;

inline constexpr TChaineRessource SParametresPublication{u"Paramètres de publication"};
inline constexpr TChaineRessource SArreterPourModifier{
    u"Pour modifier les paramètres de publication, veuillez arrêter la mise en service du relais."};
inline constexpr TChaineRessource SPublicationDefaut{u"Valeurs par défaut"};
inline constexpr TChaineRessource SAccesDirect{u"Accès direct au relais"};
inline constexpr TChaineRessource SAdresseIP{u"Adresse IP :"};
inline constexpr TChaineRessource SAdressesIP{u"Adresses IP :"};
inline constexpr TChaineRessource SPortTCP{u"Port TCP :"};
inline constexpr TChaineRessource SCommentaireTCP{
    u"A saisir dans les paramètres de connexion du client pour une connexion directe au relais."};
inline constexpr TChaineRessource SRechercheAutomatique{u"Connexion par recherche automatique du relais"};
inline constexpr TChaineRessource SPortUDP{u"Port UDP :"};
inline constexpr TChaineRessource SGroupeMulticast{u"Adresse groupe multicast :"};
inline constexpr TChaineRessource SCommentaireUDP{
    u"A saisir dans les paramètres de connexion du client pour une recherche automatique des relais accessibles."};
inline constexpr TChaineRessource SCocherPourModifier{u"Pour modifier la valeur, veuillez cocher \"%s\""};
inline constexpr TChaineRessource SAdresseIPV4Invalide{u"Adresse de type IPV4 invalide : %s"};

// True when the text is an IPv4 address as the group field accepts it (leading zeros of each number dropped).
bool EstAdresseIPv4Valide(StringView ATexte);

class TFrameParamConnexions : public TKVSkinFrame {
 public:
  TFrameParamConnexions(TComponent* AOwner, TGestionServeurAdministre* AServeur);
  ~TFrameParamConnexions() override;

  // Shows the values the publication extension holds.
  void Actualiser();
  // Port entry in place: ATag 0 the UDP port, 1 the TCP port.
  void PanelSaisiePortClick(int32_t ATag);
  void EditAdresseMulticastIPV4Click();
  // Sends a group typed (checked first); what the in-place entry validates.
  void EnvoyerGroupeMulticast(const String& ATexte);
  void EnvoyerPort(int32_t ATag, uint16_t APort);
  void GroupBoxPortUDPCBClick();
  void BtnDefautClick();
  // A press on a port panel: any in-place entry in progress ends first.
  void SortieSiEnSaisie();
  // The title as wide as the panel, the default button on its right, the group boxes across it.
  void PanelPrincipalResize();

  TKVSkinPanel* PanelPrincipal = nullptr;
  TKVPanelTitre* PanelTitreConnexions = nullptr;
  TKVLabel* LabelMessage = nullptr;
  TKVButton* BtnDefaut = nullptr;
  TKVGroupBox* GroupBoxPortTCP = nullptr;
  TKVLabel* LabelPourInformations = nullptr;
  TKVListBox* ListAdressesIp = nullptr;
  TKVLabel* LabelPortDEcouteTCP = nullptr;
  TKVPanelEdit* PanelSaisiePortDEcouteTCP = nullptr;
  TKVLabel* LabelCommentaireTCP = nullptr;
  TKVCheckBoxGroupBox* GroupBoxPortUDP = nullptr;
  TKVLabel* LabelPortDEcouteUDP = nullptr;
  TKVPanelEdit* PanelSaisiePortDEcouteUDP = nullptr;
  TKVLabel* LabelGroupeMulticastIPV4 = nullptr;
  TKVPanelEdit* EditAdresseMulticastIPV4 = nullptr;
  TKVLabel* LabelCommentaireUDP = nullptr;

 private:
  // Runs a change on the publication service, re-reads and shows; an exception shows its message
  // (and the display waits for the next refresh).
  template <class F>
  void Envoyer(F AAppel);
  TGestionServeurAdministre* FServeur;  // not counted
  TGestionASPublicationRelais* FPublication;
  TRef<IActualisable> FAbonnement;
};

class TInstanciateurFrameParametresConnexionRelais : public TInstanciateurFrameAS {
 public:
  using TInstanciateurFrameAS::TInstanciateurFrameAS;
  TControl* InstancierFrame(TComponent* AOwner) override;
};
