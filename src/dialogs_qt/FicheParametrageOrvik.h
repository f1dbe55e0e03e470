// The options editor ("Configuration"): the options of one or more options
// wrappers (application/OptionsWrapper.h) in a grouped list over the grid, one
// group line per wrapper and one line per option with its identifier,
// description, type, value and whether it has its default value. The user
// changes a value (a Boolean toggles, others go to the value dialog), resets
// defaults, and saves or deletes the options files. Three openings:
// - OuvrirOptionsDebug: the console's own options, modeless; the form owns its
//   wrappers and applies each change at once (Valider), and frees itself when
//   closed;
// - EditerOptionsServeur: an administered server's options, modal; Save and
//   Delete only collect the option sets' names for the server;
// - OuvrirJeuxDeTests: the demonstration options of the "Exemple" button, modal.
//
// The list is the grid (grid_qt/OrvikListe.h) over a display table of the lines;
// the level switch (tree or flat list) and the information labels stand where
// the list panel will put them.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "dialogs_qt/FicheParametrageOrvik.gen.h"
#include "grid/XiTableAffListe.h"

class TOptionsWrapper;
class TOrvikListe;
class TKVButton;
class TKVLabel;
class TKVSkinPanel;
class TKVPopupMenu;
class TMenuItem;
class TProprietaireListe;
struct TypeValeurProp;

inline constexpr TChaineRessource SParametrageTitre{u"Configuration"};
inline constexpr TChaineRessource SParametrageOk{u"Ok"};
inline constexpr TChaineRessource SParametrageFermer{u"Fermer"};
inline constexpr TChaineRessource SParametrageAnnuler{u"Annuler"};
inline constexpr TChaineRessource SParametrageExemple{u"Exemple"};
inline constexpr TChaineRessource SParametrageValeursParDefaut{u"Réinitialiser les valeurs par defaut [DEPLOYES]"};
inline constexpr TChaineRessource SParametrageSauvegarder{u"Sauvegarder"};
inline constexpr TChaineRessource SParametrageSauvegarderHint{u"Sauvegarder les options"};
inline constexpr TChaineRessource SParametrageSupprimer{u"Supprimer sauvegarde"};
inline constexpr TChaineRessource SParametrageValeurParDefaut{u"Valeur par défaut"};
inline constexpr TChaineRessource SParametrageIdentifiant{u"Identifiant"};
inline constexpr TChaineRessource SParametrageDescription{u"Description"};
inline constexpr TChaineRessource SParametrageType{u"Type"};
inline constexpr TChaineRessource SParametrageValeur{u"Valeur"};
inline constexpr TChaineRessource SParametrageDefaut{u"Défaut"};
inline constexpr TChaineRessource SParametrageJeuxDeTests{u"Jeux de tests"};
inline constexpr TChaineRessource SParametrageSelection{u"%d / %d"};
inline constexpr TChaineRessource SParametrageImagesDessinees{u"Images dessinées"};
inline constexpr TChaineRessource SParametrageContenuXi{u"Contenu de la table xi"};

enum class TypeColonneListe : uint8_t { colId, colProp, colDesc, colType, colVal, colDefault };
using enum TypeColonneListe;

// The lines of the list: the root (never shown), a group line per wrapper, the option lines under them
// (or, in flat mode, all under the root). Rows are shown in tree order: each group by its name, its
// options after it by the sort column.
class TTableAffOptions : public TXiTableAffListe<TypeOption> {
 public:
  TTableAffOptions();
  int32_t ComparerPourTri(const TypeOption& A, const TypeOption& B) override;
  using TXiTableAffListe::ComparerPourTri;
  bool CalculerVisibiliteArticle(uint32_t ANumero, const TypeOption& AContenu) override;
  // Recomputes the display flags and the order.
  void MettreAJour();
  static bool EstGroupe(const TypeOption& A) { return A.PereBackup == 0 && A.NumeroPere == 0; }
  uint32_t Racine() const { return FRacine; }
  void SetRacine(uint32_t ANumero) { FRacine = ANumero; }
  TypeColonneListe ColonneTri = colProp;
  bool ModeArbre = true;
  // 1 or -1.
  int32_t SensTri = 1;

 private:
  uint32_t FRacine = 0;
};

class TKVFicheParametrageOrvik : public TKVSkinForm {
 public:
  TKVFicheParametrageOrvik(TComponent* AOwner, StringView ACaption, bool ABtnDemoVisible, bool AModeServeur);
  ~TKVFicheParametrageOrvik() override;

  // The console's options, modeless: the form takes the wrappers and answers itself (it frees itself when
  // closed).
  static TKVFicheParametrageOrvik* OuvrirOptionsDebug(std::vector<std::unique_ptr<TOptionsWrapper>> AWrappers,
                                                      StringView ACaption, bool ABtnDemoVisible);
  // A server's options, modal; true when accepted, with the option sets to save and those to delete.
  static bool EditerOptionsServeur(const std::vector<TOptionsWrapper*>& AWrappers, StringView ACaption,
                                   std::vector<String>& ANomsASauvegarder, std::vector<String>& ANomsASupprimer);
  // The demonstration options, read from their file first; the modal result.
  static TModalResult OuvrirJeuxDeTests(TOptionsWrapper* AWrapper, StringView ACaption, bool ABtnDemoVisible);
  // Called with each form once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(TKVFicheParametrageOrvik*)> SurPreparation;

  void AjouterWrapper(TOptionsWrapper* AWrapper);
  // The list's content rebuilt from the wrappers (at each showing).
  void Remplir();
  TTableAffOptions& Table() { return *FTable; }
  TOrvikListe* ListeParam() const { return FListe; }
  bool ModeDirect() const { return FModeDirect; }
  bool ModeServeur() const { return FModeServeur; }
  const std::set<String>& NomsASauvegarder() const { return FNomsASauvegarder; }
  const std::set<String>& NomsASupprimer() const { return FNomsASupprimer; }
  // The option lines, in display order (their article numbers).
  std::vector<uint32_t> LignesAffichees();
  uint32_t NombreOptionsAffichees();
  // The line of an option by its identifier (0: none).
  uint32_t LigneOption(StringView AIdentifiant);

  // The actions of the list and the buttons.
  void AppliquerProcedureEdition(TypeColonneListe AColonne, uint32_t ANumero);
  // The edit of the cell at a point of the list (a double click); false when no option line is there.
  bool EditerCelluleA(int32_t X, int32_t Y);
  void RemettreValeurParDefaut(uint32_t ANumero);
  void CmdValeurParDefautClick(const std::vector<uint32_t>& ASelection);
  void BtnValeursParDefautClick();
  void BtnSaveClick();
  void BtnDeleteClick();
  void BtnDemoClick();
  void ListeParamBoutonNiveauClick(int32_t ANiveau);
  void TrierColonne(TypeColonneListe AColonne, int32_t ASens);
  // The information labels: the current group's name and "shown / options".
  void AfficherInfos(uint32_t ANumeroCourant);
  // The value dialog of the wrappers (IOptionSaisiesDiverses).
  bool SaisirValeur(TypeValeurProp& AValeur, StringView ATitre, const std::vector<String>& AListeEnum,
                    int32_t AMinEnum);

  TKVSkinPanel* PanelBouton = nullptr;
  TKVButton* BtnFermer = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnDemo = nullptr;
  // The console's own options only: the developer aids (the pictures and texts the window the options were
  // opened from draws, the contents of this list's Xi table).
  TKVButton* BtnImagesDessinees = nullptr;
  TKVButton* BtnContenuXi = nullptr;
  QPointer<QWidget> FenetreInspectee;
  TKVSkinPanel* PanelValeursParDefaut = nullptr;
  TKVButton* BtnValeursParDefaut = nullptr;
  TKVButton* BtnSave = nullptr;
  TKVButton* BtnDelete = nullptr;
  TKVSkinPanel* PanelInfos = nullptr;
  TKVButton* BtnNiveau = nullptr;
  TKVLabel* LabelExtraction = nullptr;
  TKVLabel* LabelSelection = nullptr;
  // The list's context menu and its "Valeur par défaut" command (the selected lines).
  TKVPopupMenu* PopUpListe = nullptr;
  TMenuItem* CmdValeurParDefaut = nullptr;

 protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;

 private:
  class TPanneauOptions;
  void RafraichirTextes(uint32_t ANumero);
  void RafraichirListe();
  void ValiderSiDirect();
  TOptionsWrapper* WrapperDe(const TypeOption& ALigne) const;

  bool FModeDirect = false;
  std::vector<TOptionsWrapper*> FWrappers;
  std::vector<std::unique_ptr<TOptionsWrapper>> FWrappersPossedes;
  bool FModeServeur = false;
  std::set<String> FNomsASauvegarder;
  std::set<String> FNomsASupprimer;
  TPossede<TTableAffOptions> FTable;
  std::unique_ptr<TPanneauOptions> FPanneau;
  TOrvikListe* FListe = nullptr;
  TRef<IInterface> FSaisies;
};
