// The legal notices: the outside components the maker's applications use,
// each with its licence, as labels that open the component's page or its
// licence in the browser (through the controls' opener, web addresses only).
// The About box opens it with the application's display text and a selection
// mode: 0, 2 and 3 list the 26 rows, 1 the first seven, any other value none.
//
//   TFicheMentionsLegales::AfficherMentionsLegales(3, LInformation->GetLibelle(1, 0));
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource SMentionsLegalesTitre{u"Mentions légales"};
inline constexpr TChaineRessource SMentionsLegalesFermer{u"Fermer"};
inline constexpr TChaineRessource SMentionsLegalesUnComposantSansApplication{
    u"ORVIK TESSALINE utilise le composant suivant dans ses applications :"};
inline constexpr TChaineRessource SMentionsLegalesUnComposant{
    u"Dans %s, ORVIK TESSALINE utilise le composant suivant :"};
inline constexpr TChaineRessource SMentionsLegalesComposants{
    u"Dans %s, ORVIK TESSALINE utilise les composants suivants :"};
inline constexpr TChaineRessource SMentionsLegalesComposantsSansApplication{
    u"ORVIK TESSALINE utilise les composants suivants dans ses applications :"};

// One row of the component table.
struct TComposantMentionLegale {
  const char16_t* Nom;
  const char16_t* Lien;
  const char16_t* Licence;
  const char16_t* LienLicence;
};
inline constexpr size_t CNombreComposantsMentionsLegales = 26;
extern const std::array<TComposantMentionLegale, CNombreComposantsMentionsLegales> CComposantsMentionsLegales;

// The rows a selection mode selects: bit r + 1 for row r.
uint32_t MasqueMentionsLegales(uint8_t AMode);

class TFicheMentionsLegales : public TKVSkinForm {
 public:
  // A shown component: its two labels and texts.
  struct TEntree {
    TKVLabel* LabelNom = nullptr;
    String Nom;
    String Lien;
    TKVLabel* LabelLicence = nullptr;
    String Licence;
    String LienLicence;
  };

  explicit TFicheMentionsLegales(TComponent* AOwner);

  // Creates the form, prepares it, shows it modally and frees it.
  static void AfficherMentionsLegales(uint8_t AMode, StringView ALibelleApplication);
  // Called with the form once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(TFicheMentionsLegales*)> SurPreparation;

  void Preparer(uint8_t AMode, StringView ALibelleApplication);
  // Lays the labels out and sizes the form around them.
  void Disposer();
  const std::vector<TEntree>& Composants() const { return FComposants; }
  uint32_t Masque() const { return FMasque; }
  bool Prepare() const { return FPrepare; }
  // Opens the link of an entry's name or licence (an empty link does nothing).
  void OuvrirLienNom(size_t AEntree);
  void OuvrirLienLicence(size_t AEntree);

  TKVLabel* LabelExplication = nullptr;
  TKVLabel* LabelModele = nullptr;
  TKVLabel* LabelInfoModele = nullptr;
  TKVSkinPanel* PanelFermer = nullptr;
  TKVButton* BtnFermer = nullptr;

 protected:
  void DoShow() override;

 private:
  TKVLabel* DupliquerLabel(TKVLabel* AModele, StringView ATexte, StringView ALien, size_t AEntree, bool ALicence);
  void PlacerLabel(TKVLabel* ALabel, int32_t X, int32_t Y);

  std::vector<TEntree> FComposants;
  uint32_t FMasque = 0;
  TSize FTaille{0, 0};
  String FLibelleApplication;
  bool FPrepare = false;
};
