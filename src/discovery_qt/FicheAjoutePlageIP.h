// The dialog "Configuration des IP autorisées": the addresses allowed to
// administer a server from another machine, entered as a block (its first
// address and a prefix chosen among those the address starts) or as a range
// (first and last address, converted into the fewest blocks that cover it
// exactly). It answers the blocks; the remote-administration screen opens it.
// The security screens share it: this is what that screen needs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "communication/AdresseIP.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVLabel;
class TKVSkinPanel;
class TKVPanelEdit;
class TKVComboBox;
class TKVListBox;
class TKVRadioButton;
class TKVGroupBox;
class TCanvas;

inline constexpr TChaineRessource STitrePlageIP{u"Configuration des IP autorisées"};
inline constexpr TChaineRessource SParBloc{u"Par bloc"};
inline constexpr TChaineRessource SParPlage{u"Par plage"};
inline constexpr TChaineRessource SValiderPlage{u"Valider"};
inline constexpr TChaineRessource SAnnulerPlage{u"Annuler"};
inline constexpr TChaineRessource SInformationsBloc{
    u"Saisir le bloc d'adresses IP que vous souhaitez autoriser à se connecter au serveur à distance :"};
inline constexpr TChaineRessource SAdresseDebutBloc{u"Première adresse IP du bloc"};
inline constexpr TChaineRessource SMasque{u"Masque"};
inline constexpr TChaineRessource SInformationsPlage{
    u"Saisir la plage d'adresses IP que vous souhaitez autoriser à se connecter au serveur à distance :"};
inline constexpr TChaineRessource SPlageDebut{u"Première adresse IP de la plage autorisée"};
inline constexpr TChaineRessource SPlageFin{u"Dernière adresse IP de la plage autorisée"};
inline constexpr TChaineRessource SPlagesAutorisees{u"Plages d'adresses IP converties en blocs"};
inline constexpr TChaineRessource SAdresseInvalidePlage{u"Adresse invalide"};
inline constexpr TChaineRessource SAdresseSeuleAutorisee{
    u"L'adresse %s sera autorisée à se connecter au serveur à distance."};
inline constexpr TChaineRessource SAdressesAutorisees{
    u"Les adresses allant de %s à %s seront autorisées à se connecter au serveur à distance."};

// The prefix lengths offered for an address, from the full length down to the shortest block the address
// starts (every length for the all-zero address).
// The end a range's start proposes: the next address, or the start itself for the last address of its
// family (no carry to the first one).
TypeAdresseIP FinProposee(const TypeAdresseIP& ADebut);
std::vector<int32_t> PrefixesProposes(const TypeAdresseIP& AAdresse);
// A mask item: "/n", then for IPv4 ";" and the dotted mask, and ";" with the class label when there is one.
String ElementMasque(int32_t APrefixe, bool AIPv4);
// The sentence that says which addresses a block allows.
String IndicationBloc(const TypeAdresseIP& ABloc);
// The text of an address without its prefix.
String TexteAdresseSeule(const TypeAdresseIP& AAdresse);
// The blocks that cover a range exactly, each as its first address with its prefix (order of ConvertirInterval).
std::vector<TypeAdresseIP> BlocsDeLaPlage(const TypeAdresseIP& ADebut, const TypeAdresseIP& AFin);

class TFicheAjoutePlageIP : public TKVSkinForm {
 public:
  explicit TFicheAjoutePlageIP(TComponent* AOwner);

  // A block to edit (nothing for an empty one): its first address and prefix in block mode, its first and
  // last address in range mode.
  void InitialiserAvecBloc(const TypeAdresseIP& ABloc);
  // After "Valider": one block in block mode, the range's blocks in range mode.
  std::vector<TypeAdresseIP> GetBlocs() const;
  // Shows the dialog modally: the blocks, empty when cancelled. AAvantAffichage (tests) runs before it shows.
  static std::vector<TypeAdresseIP> Saisir(TComponent* AOwner, const TypeAdresseIP& ABloc,
                                           const std::function<void(TFicheAjoutePlageIP*)>& AAvantAffichage = {});

  // The inputs, as the in-place edits end them (an invalid address: "Adresse invalide", nothing changes).
  void SaisirAdresseBloc(StringView ATexte);
  void SaisirPlage(bool AFin, StringView ATexte);
  // "Par bloc" or "Par plage" clicked (ASender): that page shows and the OK button waits for its data.
  void RadioConfigClick(TComponent* ASender);
  void SelectionnerPrefixe(int32_t APrefixe);
  void RemplirMasques(StringView AAdresse, int32_t APrefixe);
  void CalculerBlocs();
  void MettreAJourIndication();

  TKVRadioButton* irdbtnConfigMasque = nullptr;
  TKVRadioButton* irdbtnConfigPlage = nullptr;
  TKVGroupBox* KVGroupBox1 = nullptr;
  TKVSkinPanel* pnlConfigMasque = nullptr;
  TKVLabel* lblInformationsBloc = nullptr;
  TKVLabel* lblAdresseDebut = nullptr;
  TKVPanelEdit* KVPanelEditIPDebut = nullptr;
  TKVLabel* lblMasque = nullptr;
  TKVComboBox* icmbxMasque = nullptr;
  TKVLabel* lblIndicationPlageAutorisee = nullptr;
  TKVSkinPanel* pnlConfigPlage = nullptr;
  TKVLabel* lblInformationsPlage = nullptr;
  TKVLabel* lblPlageDebut = nullptr;
  TKVPanelEdit* KVPanelEditPlageDebut = nullptr;
  TKVLabel* lblPlageFin = nullptr;
  TKVPanelEdit* KVPanelEditPlageFin = nullptr;
  TKVLabel* lblPlagesAutorisees = nullptr;
  TKVListBox* ilstbxMasquesAAjouter = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* btnOk = nullptr;
  TKVButton* btnAnnuler = nullptr;

 private:
  void EditerPanneau(TKVPanelEdit* APanneau, const std::function<void(StringView)>& AValider);
  // The mask list's drawing: the parts of an item in three columns (only the prefix in the closed box).
  int32_t LargeurElementMasque(TCanvas& ACanvas);
  void DessinerElementMasque(TCanvas& ACanvas, int32_t AIndex, const TRect& R, bool AFerme);
  std::vector<int32_t> FPrefixes;          // of the mask list's items
  int32_t FColonnesMasque[3] = {0, 0, 0};  // measured at the first drawing
  int32_t FLargeurIPv4 = 0;
  int32_t FLargeurIPv6 = 0;
  int32_t FLongueurMasque = 32;  // of the mask list's family: 32 or 128
};
