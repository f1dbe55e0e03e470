// The column choice dialog, "Personnalisation des listes": the shown columns
// in their order on the right, the hidden ones on the left (a transfer control,
// grid_qt/TransfertListes.h), and for lists with totals the number of total
// levels, carried by the first shown columns or by the columns marked with Σ.
// Its rules are TModeleChoixColonnes' (grid/ModeleChoixColonnes.h).
//
// The owner (the list panel, a selection list) makes it through the instantiator:
//   TFicheCPChoixColonne* f = TInstanciateurFicheCPColonne().CreerFicheChoixColonne(LFiche);
//   f->InitialiserChoix(LDescriptifs, 8, u"Personnalisation de la liste"_s, false, 1, 3, true);
//   if (f->ExecuterChoix() == mrOk) f->GetEtatColonnes(LEtat);
// The dynamic variant adds a chooser per utility for column sets whose size the
// user picks (one column per period...).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "controls/ResultatModal.h"
#include "controls/SkinForm.h"
#include "grid/ModeleChoixColonnes.h"
#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/InfoColonne.h"
#include "grid_qt/SkinListe.h"
#include "grid_qt/TransfertListes.h"

class TKVButton;
class TKVComboBox;
class TKVFlatBoutonImage;
class TKVGroupBox;
class TKVLabel;
class TKVSkinPanel;
class TFicheCPChoixColonne;

inline constexpr TChaineRessource SChoixColonnesTitre{u"Personnalisation des listes"};
inline constexpr TChaineRessource SChoixColonnesCumuls{u"Définition des cumuls"};
inline constexpr TChaineRessource SChoixColonnesNombreCumuls{u"Nombre de rubriques à cumuler :"};
inline constexpr TChaineRessource SChoixColonnesValider{u"Valider"};
inline constexpr TChaineRessource SChoixColonnesAnnuler{u"Annuler"};
inline constexpr TChaineRessource SChoixColonnesLargeurs{u"Largeur par défaut des colonnes"};
inline constexpr TChaineRessource SChoixColonnesLegende{
    u": seules les colonnes marquées de ce symbole sont cumulables, leur ordre détermine leur niveau de cumul."};
inline constexpr TChaineRessource SChoixColonnesAffichees{u"Colonnes affichées"};
inline constexpr TChaineRessource SChoixColonnesCachees{u"Colonnes cachées"};
inline constexpr TChaineRessource SChoixColonnesToutes{u"Toutes"};
inline constexpr TChaineRessource SChoixColonnesAucune{u"Aucune"};
inline constexpr TChaineRessource SChoixColonnesCumulImpossible{
    u"Seules les colonnes marquées de (Σ) peuvent être cumulables"};
inline constexpr TChaineRessource SChoixColonnesModificationImpossible{u"Modification impossible"};

// An extra control the owner puts on the dialog, told of the changes when it asks.
struct IDecorateurChoixColonne {
  virtual TControl* GetControleDecorateur() = 0;
  virtual bool AvecNotification() = 0;
  virtual void SurChangementColonnes(const std::vector<String>& ANoms, int32_t ANombreCumuls) = 0;

 protected:
  ~IDecorateurChoixColonne() = default;
};

class IFicheCPChoixColonne {
 public:
  virtual void InitialiserChoix(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANombreMaxAffiche,
                                const String& ATitre, bool AZeroAutorise, int32_t ANombreCumuls,
                                int32_t ANombreCumulsMax, bool ADeuxColonnes) = 0;
  virtual void SetActionLargeursParDefaut(TNotifyEvent AAction) = 0;
  virtual void SetDecorateur(IDecorateurChoixColonne* ADecorateur) = 0;
  virtual void LibererDecorateur() = 0;
  virtual void ViderChoix() = 0;
  virtual void SetCumulsParMarque(bool AValue) = 0;
  virtual void LibererUtilitaires() = 0;
  virtual void SetAvecSurcolonnes(bool AValue) = 0;
  virtual void SetSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>& ASurcolonnes, bool AAvecSurcolonnes) = 0;
  virtual int32_t GetEtatColonnes(std::vector<std::pair<String, bool>>& AEtat) = 0;
  virtual void GetColonnesAffichees(std::vector<String>& ANoms) = 0;
  virtual std::vector<TypeDescriptifColonne> GetDescriptifsFinaux() = 0;
  virtual int32_t GetNombreCumuls() = 0;
  virtual int32_t GetNombreCumulsMax() = 0;
  virtual bool GetToutesFixes() = 0;
  virtual String GetNomColonneLigne(TypeListeSelection AZone, int32_t ALigne) = 0;
  virtual std::vector<String> GetColonnesCumulees() = 0;
  virtual const std::map<String, TypeDescriptifColonne>& GetDescriptifs() = 0;
  virtual TModalResult ExecuterChoix() = 0;
  virtual bool GetCumulsParMarque() = 0;

 protected:
  ~IFicheCPChoixColonne() = default;
};

// A column of the dialog's lists: the short label (column "1") or the long
// label with its Σ mark and level (column "2") of the element on each line.
class TInfoColonneChoixColonne : public TInfoColonne {
 public:
  TInfoColonneChoixColonne(TFicheCPChoixColonne* AFiche, TypeListeSelection AZone, const String& ANom,
                           const String& ATitre, int32_t ALargeur);
  // A column of the dialog's list of that zone with both titles ATitre and the width ALargeur.
  static std::unique_ptr<TInfoColonneChoixColonne> CreateChxCol(TFicheCPChoixColonne* AFiche, TypeListeSelection AZone,
                                                                const String& ANom, const String& ATitre,
                                                                int32_t ALargeur);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;

 private:
  TFicheCPChoixColonne* FFiche;
  TypeListeSelection FZone;
};

class TFicheCPChoixColonne : public TKVSkinForm, public IFicheCPChoixColonne {
 public:
  explicit TFicheCPChoixColonne(TComponent* AOwner);
  ~TFicheCPChoixColonne() override;

  // --- IFicheCPChoixColonne
  void InitialiserChoix(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANombreMaxAffiche,
                        const String& ATitre, bool AZeroAutorise, int32_t ANombreCumuls, int32_t ANombreCumulsMax,
                        bool ADeuxColonnes) override;
  void SetActionLargeursParDefaut(TNotifyEvent AAction) override;
  void SetDecorateur(IDecorateurChoixColonne* ADecorateur) override;
  void LibererDecorateur() override;
  void ViderChoix() override;
  void SetCumulsParMarque(bool AValue) override { FModele.CumulsParMarque = AValue; }
  void LibererUtilitaires() override {}
  void SetAvecSurcolonnes(bool AValue) override { FModele.AvecSurcolonnes = AValue; }
  void SetSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>& ASurcolonnes, bool AAvecSurcolonnes) override;
  int32_t GetEtatColonnes(std::vector<std::pair<String, bool>>& AEtat) override {
    return FModele.GetEtatColonnes(AEtat);
  }
  void GetColonnesAffichees(std::vector<String>& ANoms) override;
  std::vector<TypeDescriptifColonne> GetDescriptifsFinaux() override { return FModele.GetDescriptifsFinaux(); }
  int32_t GetNombreCumuls() override { return FModele.NombreCumuls; }
  int32_t GetNombreCumulsMax() override { return FModele.NombreCumulsMax; }
  bool GetToutesFixes() override { return FModele.ToutesFixes; }
  String GetNomColonneLigne(TypeListeSelection AZone, int32_t ALigne) override;
  std::vector<String> GetColonnesCumulees() override { return FModele.ColonnesCumulees; }
  const std::map<String, TypeDescriptifColonne>& GetDescriptifs() override { return FModele.Descriptifs; }
  TModalResult ExecuterChoix() override;
  bool GetCumulsParMarque() override { return FModele.CumulsParMarque; }

  // --- Parts, for the owner and the tests
  TKVSkinTransfert* Transfert() const noexcept { return FTransfert; }
  TKVComboBox* ComboNombresCumuls() const noexcept { return FCBNombresCumuls; }
  TKVGroupBox* GroupeCumuls() const noexcept { return FGBDefinitionCumul; }
  // The panel of the totals' group: the level chooser, its label, the Σ legend.
  TKVSkinPanel* PanelDefinitionCumuls() const noexcept { return FPanelDefinitionCumuls; }
  TKVLabel* LabelNombreCumuls() const noexcept { return FLabelNombreCumuls; }
  TKVSkinPanel* PiedDePage() const noexcept { return FPiedDePage; }
  TKVButton* BoutonValider() const noexcept { return FBtnFermer; }
  TKVButton* BoutonAnnuler() const noexcept { return FBtnAnnuler; }
  // Shown once the owner gives its action (SetActionLargeursParDefaut); its click is LargeursParDefautClick.
  TKVButton* BtnLargeursParDefaut() const noexcept { return FBtnLargeursParDefaut; }
  void LargeursParDefautClick(TComponent* ASender);
  // The help button: its topic (the form's help key) tells whether the columns can be moved.
  TKVFlatBoutonImage* BtnFicheAide() const noexcept { return FBtnFicheAide; }
  const TModeleChoixColonnes& Modele() const noexcept { return FModele; }
  // The chooser's change (the number chosen is its item's).
  void CBNombresCumulsChange();
  // Shows an information (text, title); by default a message box.
  std::function<void(const String& ATexte, const String& ATitre)> SurInformation;
  // The drag hint of a column.
  String TexteInfoColonne(const String& ANom);
  // Whether every line is a total column's (by mark: its position among them).
  int32_t NiveauLigne(TypeListeSelection AZone, int32_t ALigne, const String& ANom);

 protected:
  void Resize() override;
  // The lists were changed: totals recomputed, the change action.
  void SurListeChange();
  void ConstruireListes();
  void RafraichirListes();
  void PlacerControles();
  TModeleChoixColonnes FModele;
  TKVSkinPanel* FPanneauHaut = nullptr;

 private:
  TKVSkinPanel* FPiedDePage = nullptr;
  TKVButton* FBtnFermer = nullptr;
  TKVButton* FBtnAnnuler = nullptr;
  TKVButton* FBtnLargeursParDefaut = nullptr;
  TNotifyEvent FActionLargeursParDefaut;
  TKVFlatBoutonImage* FBtnFicheAide = nullptr;
  TKVGroupBox* FGBDefinitionCumul = nullptr;
  TKVSkinPanel* FPanelDefinitionCumuls = nullptr;
  TKVLabel* FLabelNombreCumuls = nullptr;
  TKVLabel* FLegende = nullptr;
  TKVComboBox* FCBNombresCumuls = nullptr;
  TKVSkinTransfert* FTransfert = nullptr;
  IDecorateurChoixColonne* FDecorateur = nullptr;
  std::function<void()> FActionChangement;
  bool FDeuxColonnes = false;
  std::vector<int32_t> FChoixNombres;

  void AfficherNombreCumuls();
  std::vector<int32_t> LignesSelectionnees();
  std::vector<uint32_t> ElementsSelectionnes();
  void DeplacerElement(uint32_t AInf, uint32_t ASup);
};

// The variant with choosers of column counts, one per utility that has a caption.
class TFicheCPChoixColonneDynamique : public TFicheCPChoixColonne {
 public:
  TFicheCPChoixColonneDynamique(TComponent* AOwner,
                                std::vector<TRef<IUtilitaireAffichageColonneDynamique>> AUtilitaires);
  void LibererUtilitaires() override { FUtilitaires.clear(); }
  void ConstruireChoixNombres();
  // The count chosen in the utility's chooser (AIndex: the utility, ANombre: the new count).
  void ChoisirNombre(size_t AIndex, int32_t ANombre);
  TKVComboBox* ComboNombre(size_t AIndex) const { return AIndex < FCombos.size() ? FCombos[AIndex] : nullptr; }
  // Cancel: every utility goes back to what it remembered.
  void Annuler();

 private:
  std::vector<TRef<IUtilitaireAffichageColonneDynamique>> FUtilitaires;
  std::vector<TKVComboBox*> FCombos;
  std::vector<int32_t> FNombresCourants;
};

// Makes the column choice dialogs. List panels take theirs from the registered maker
// (InstanciateurFicheChoixColonne), ours unless a program registers another.
class IInstanciateurFicheChoixColonne {
 public:
  virtual TFicheCPChoixColonne* CreerFicheChoixColonne(TComponent* AOwner) = 0;
  virtual TFicheCPChoixColonneDynamique* CreerFicheChoixColonneDynamique(
      TComponent* AOwner, std::vector<TRef<IUtilitaireAffichageColonneDynamique>> AUtilitaires) = 0;

 protected:
  ~IInstanciateurFicheChoixColonne() = default;
};

// Makes the dialogs with their skin.
class TInstanciateurFicheCPColonne : public IInstanciateurFicheChoixColonne {
 public:
  TFicheCPChoixColonne* CreerFicheChoixColonne(TComponent* AOwner) override;
  TFicheCPChoixColonneDynamique* CreerFicheChoixColonneDynamique(
      TComponent* AOwner, std::vector<TRef<IUtilitaireAffichageColonneDynamique>> AUtilitaires) override;
};

// The registered maker; DefinirInstanciateurFicheChoixColonne(nullptr) puts ours back. The maker
// registered must outlive its registration.
IInstanciateurFicheChoixColonne& InstanciateurFicheChoixColonne();
void DefinirInstanciateurFicheChoixColonne(IInstanciateurFicheChoixColonne* AInstanciateur);

// The list panel's column personalisation (its key button): the descriptions of the list's columns,
// the dialog over them, what the user accepted applied to the grid.
//
// The descriptions, sorted: the long label behind the captions of the merged titles above the column
// ("Group > Title"); fixed when before the fixed columns or named in AParametres.Fixes; AAvecTitreCourt
// tells whether a column has a short title.
std::vector<TypeDescriptifColonne> ConstruireDescriptifs(TKVCustomSkinListe& APanneau,
                                                         const TypePersonnalisationColonnes& AParametres,
                                                         bool& AAvecTitreCourt);
// True when accepted; ANombreCumuls takes the number of total levels chosen. The console's start-up makes it
// every list panel's personalisation (TKVCustomSkinListe::Personnalisation).
bool PersonnaliserColonnesListe(TKVCustomSkinListe& APanneau, const TypePersonnalisationColonnes& AParametres,
                                int32_t& ANombreCumuls);
