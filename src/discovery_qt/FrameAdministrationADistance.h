// The screen "Administration à distance" of a relay: whether other machines
// may administer it, its TCP administration port and the blocks of addresses
// allowed to connect. Every change goes to the server at once through its
// remote-administration service; the screen shows what the server's
// remote-administration extension last read (it reloads at each refresh of
// the server and after each change of its own). The blocks are listed once
// each, in address order; a block entered as a range comes as the blocks that
// cover it (FicheAjoutePlageIP.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "communication/AdresseIP.h"
#include "drawing/Frames.h"
#include "grid/IndexXi.h"
#include "grid/TypesListe.h"
#include "grid/Xi.h"

class TGestionServeurAdministre;
class TGestionASAdministrationADistance;
class TKVButton;
class TKVLabel;
class TKVSkinPanel;
class TKVPanelEdit;
class TKVPanelTitre;
class TKVCheckBox;
class TGrilleDecouverte;
struct IActualisable;

inline constexpr TChaineRessource SAutoriserAdministration{u"Autoriser l'administration à distance"};
inline constexpr TChaineRessource SPortAdministration{u"Port d'administration TCP"};
inline constexpr TChaineRessource SParametresSecurite{u"Paramètres de sécurité"};
inline constexpr TChaineRessource SValeursParDefaut{u"Valeurs par défaut"};
inline constexpr TChaineRessource SInfoSecurite{
    u"Définissez les blocs d'adresses IP autorisées à se connecter au serveur à distance :"};
inline constexpr TChaineRessource SHintCocherAdministration{
    u"Pour modifier cette valeur, veuillez cocher l'option \"Configurer l'administration\""};
inline constexpr TChaineRessource SAucuneAdresseDefinie{
    u"Vous n'avez défini aucun bloc d'adresses IP : personne n'est autorisé à se connecter au serveur à distance"};
inline constexpr TChaineRessource SAjouterBlocIP{u"Ajouter un bloc d'adresses IP"};
inline constexpr TChaineRessource SBlocAdressesIP{u"Bloc d'adresses IP"};
inline constexpr TChaineRessource SImpossibleActiver{u"Impossible d'activer l'administration à distance"};
inline constexpr TChaineRessource SImpossibleDesactiver{u"Impossible de désactiver l'administration à distance"};
inline constexpr TChaineRessource SDeAAdresses{u"De %s à %s"};

// The hint of a block's line: its one address, or "De first à last".
String HintBlocIP(const TypeAdresseIP& ABloc);

// The columns of the grid of blocks: the one block column ("MasqueIp").
enum class TypeColKVSkinListe1 : uint8_t { colMasqueIp };
using enum TypeColKVSkinListe1;

class TFrameAdministrationADistance : public TKVSkinFrame {
 public:
  // The screen of AServeur, subscribed to its refresher while it lives.
  TFrameAdministrationADistance(TComponent* AOwner, TGestionServeurAdministre* AServeur);
  ~TFrameAdministrationADistance() override;

  // The allowed blocks the grid shows, one article each, and their index in address order (rank n from 1: the
  // n-th block). The table makes the index (CreerHook) and frees it.
  class TXiAffichageAdministrationDistance : public TXi<TypeAdresseIP> {
   public:
    void AfterConstruction() override;
    // The article at that rank of the index; 0 when none.
    uint32_t NumeroAuRang(int32_t ARang) const;
    // The block at that rank; nil when none.
    const TypeAdresseIP* BlocAuRang(int32_t ARang) const;
    // The article holding that block; 0 when none.
    uint32_t Chercher(const TypeAdresseIP& ABloc) const;
    // Every block, in address order.
    std::vector<TypeAdresseIP> BlocsTries() const;
    TIndexComparaison<TypeAdresseIP>* FIndex = nullptr;
  };

  // Reloads from the server's extension.
  void Actualiser();
  void AfficherAdresses();
  void EnregistrerParametres(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP);
  void EnvoyerAdresses();
  void chkActiverClick();
  void KVPanelEditPortClick();
  void btnDefautClick();
  // A grid row validated: the creation row adds a block, a data row edits its block.
  void EditerAdresse(int32_t ARow);
  // The grid's deletion: the first selected line's block removed.
  void ListesSurSuppression();
  // A mouse press on the port: the in-place input in progress is abandoned first.
  static void SortieSiEnSaisie();
  // What EditerAdresse does with the blocks the dialog answered (AEdite: the edited block's article, 0 for
  // a new one).
  void AppliquerBlocs(uint32_t AEdite, const std::vector<TypeAdresseIP>& ABlocs);

  // The blocks shown, in address order.
  std::vector<TypeAdresseIP> Adresses() const { return FAdresses->BlocsTries(); }
  const TXiAffichageAdministrationDistance& TableAdresses() const { return *FAdresses; }
  // The text of a data line (from 1), empty when there is none.
  String TexteLigne(int32_t ALigne) const;
  // The grid's hint of a line (ARow: grid row): its block's first address, or "De first à last"; empty
  // where there is no block.
  String KVSkinListe1SurAccederHint(int32_t ARow) const;
  // The caption of a dragged line (ARow: grid row): its block's text; empty where there is none.
  String KVSkinListe1SurAccederInfoFantome(int32_t ARow) const;
  // A data cell: its line's block in bold, left-aligned.
  void DessinerAdresse(int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat);

  // The IP range dialog (TFicheAjoutePlageIP::Saisir unless a test replaces it): the blocks, empty when
  // cancelled.
  std::function<std::vector<TypeAdresseIP>(const TypeAdresseIP& ABloc)> SaisirBlocs;

  TKVPanelTitre* KVPanelTitre = nullptr;
  TKVCheckBox* chkAutoriser = nullptr;
  TKVSkinPanel* PanelPrincipal = nullptr;
  TKVLabel* lblPort = nullptr;
  TKVPanelEdit* KVPanelEditPort = nullptr;
  TKVButton* btnDefaut = nullptr;
  TKVLabel* LabelErreurActivation = nullptr;
  TKVLabel* lblPolitique = nullptr;
  TKVLabel* lblInfoSecurite = nullptr;
  TGrilleDecouverte* KVSkinListe1 = nullptr;
  TKVLabel* LabelAucuneAdresseDefinie = nullptr;
  TKVLabel* LabelExplication = nullptr;

 private:
  TGestionServeurAdministre* FServeur;  // not counted
  TGestionASAdministrationADistance* FGestionAdministrationADistance;
  TRef<IActualisable> FAbonnement;
  TPossede<TXiAffichageAdministrationDistance> FAdresses;
};
