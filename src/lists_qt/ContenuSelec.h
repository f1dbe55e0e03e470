// The three contracts of a selection list (TListeSelec):
// - TContenuSelec, the content: everything about the lines comes from it. The
//   list reaches it only through its virtual operations, kept in their slot
//   order, each with the default a content gets when it does not override it;
// - IListeSelec, what the content and the container ask of the list;
// - IContainerListeSelec, what the list tells its container (the selection
//   form, or a screen that embeds the list).
// Lines count from 0 (-1: the new-item line of a list that has one); columns
// are the content's own column numbers (-1: the check column).
//
// Ownership: a content is counted (NouveauRef) and kept by its screen; the list
// holds a plain reference between SetContenu and LibererContenu and never
// frees it. The list is a component and answers its interfaces uncounted.
// Everything runs on the GUI thread.
//
//   class TMonContenu : public TContenuSelec {
//     bool Charger(TNoyauListeSelec&, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& n, bool) override {
//       n = int32_t(FNoms.size());
//       return false;   // loaded
//     }
//     bool Valider(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override {
//       return true;
//     }
//     void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t, int32_t l) override { t = FNoms[size_t(l)]; }
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/Ensemble.h"
#include "base/EnsembleOptions.h"
#include "base/Exceptions.h"
#include "base/InfoChar.h"
#include "base/Interfaces.h"
#include "base/ObjetInterfacable.h"
#include "base/TypesGraphiques.h"
#include "drawing/Controles.h"
#include "grid/TypesListe.h"

class TCanvas;
class TGraphic;
class THtmlDocument;
class TListeSelec;
class TNoyauListeSelec;
class TPopupMenu;
struct IInterfaceurListe;
// The display options of a cell, a title and a cell's picture, which the content
// fills for the painting of the list's columns (the cells' own unit).
struct TypeOptionsAffichageCellule;
struct TypeOptionsAffichageTitre;
struct TypeOptionsAffichageImageCellule;

// --- Check states

enum class TypeEtatCoche : uint8_t {
  cEtatDecoche,      // unchecked
  cEtatCoche,        // checked
  cEtatMixte,        // partly checked: some of the items the line stands for
  cEtatPseudoCoche,  // shown checked, not counted as a checked line
  cEtatPseudoMixte   // shown partly checked, not counted
};
using enum TypeEtatCoche;
using TypeEtatsCoche = TEnsembleOptions<TypeEtatCoche>;
// Every state a line shows as (partly) checked.
inline constexpr TypeEtatsCoche CEtatsCochesVisibles{cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte};
constexpr bool EstEtatCoche(TypeEtatCoche AEtat) noexcept { return AEtat != cEtatDecoche; }

// The outcome of a validation or of an edit.
enum class TypeEtatValidation : uint8_t { cValidationOk, cValidationAbort, cValidationDebut };
using enum TypeEtatValidation;

// What an edit covers: one cell of a line, the modifiable columns of a line in turn, a new item.
enum class TypeModeEditionSelec : uint8_t { cEditSelecCellule, cEditSelecLigne, cEditSelecNouveau };
using enum TypeModeEditionSelec;

// A cell of the list: a content column and a line.
struct TypeCoordListeSelec {
  int32_t Colonne = 0;
  int32_t Rang = 0;
  static TypeCoordListeSelec Create(int32_t AColonne, int32_t ARang) { return {AColonne, ARang}; }
  friend bool operator==(const TypeCoordListeSelec&, const TypeCoordListeSelec&) = default;
};

// Kinds of change the container hears of (SurModification), and the line a deletion or a move reports.
enum class TypeModificationSelec : uint8_t { cModifCreation, cModifModification, cModifSuppression, cModifDeplacement };
using enum TypeModificationSelec;
inline constexpr int32_t CLigneModificationGlobale = INT32_MIN;

// --- What the content and the container ask of the list

struct IListeSelec : IInterface {
  ORVIK_INTERFACE(IListeSelec, IInterface, "{B3956FC4-6E94-41CB-AEAC-12AEC2F420EA}")
  // Ascending checked lines: explicitly checked, or (check column) initially
  // checked and not unchecked since.
  virtual std::vector<int32_t> GetLignesCochees() = 0;
  // Makes exactly ALignes checked (lines the content does not let select are skipped).
  virtual void SetLignesCochees(const std::vector<int32_t>& ALignes) = 0;
  // Mixed lists: the panel's selected lines; else the checked lines.
  virtual std::vector<int32_t> GetLignesSelectionnees() = 0;
  virtual bool AUneLigneCochee() = 0;
  // Lines the content lets select in the current column.
  virtual std::vector<int32_t> GetLignesSelectionnablesColonne() = 0;
  // Copies of the lines the user checked and unchecked against their initial states.
  virtual TypeEnsemble<int32_t> GetCoches() = 0;
  virtual TypeEnsemble<int32_t> GetDecoches() = 0;
  virtual std::vector<TypeCoordListeSelec> GetCellulesSelectionnees() = 0;
  // Mixed lists only: selects these panel rows (from 1) silently.
  virtual void SetLignesSelectionnees(const std::vector<int32_t>& ARangs) = 0;
  virtual bool PeutValider() = 0;
  // The frame itself; nil for a list without frame.
  virtual TListeSelec* GetListe() = 0;
};

struct IContainerListeSelec : IInterface {
  ORVIK_INTERFACE(IContainerListeSelec, IInterface, "{2A5C2E56-5A7A-4A8D-9EF5-3946E80FCB84}")
  // After a change of checks or of the selection (not with option 0x100).
  virtual void SurChangementSelection(IListeSelec* AListe) = 0;
  // At the end of a validation (not with option 0x100).
  virtual void SurValidation(IListeSelec* AListe, TypeEtatValidation AEtat) = 0;
  // After the content changed the data (ALigne: CLigneModificationGlobale for a deletion or a move).
  virtual void SurModification(IListeSelec* AListe, TypeModificationSelec AGenre, int32_t ALigne) = 0;
  // An edit starts (true) or ends (false).
  virtual void SurEdition(IListeSelec* AListe, bool AEnCours) = 0;
  // At each layout: the container takes the list's preferred size.
  virtual void AjusterTaille(IListeSelec* AListe, int32_t ALargeur, int32_t AHauteur) = 0;
};

inline constexpr TChaineRessource SSelectionNonSupprimable{u"La sélection ne peut pas être supprimée."};
inline constexpr TChaineRessource SSuppressionImpossible{u"Suppression impossible !"};

// A caption the content supplies at each refresh of the list's captions.
using TypeFournisseurLibelle = std::function<String()>;

// --- The content

class TContenuSelec : public TObjetInterfacable {
 public:
  explicit TContenuSelec(bool AAutoLiberation = false);

  // Shows the content's display table to a developer: set only when the
  // library option asks for the lists' debug button.
  std::function<void(TWinControl* APanneau)> VisualiseurTableAff;
  // How a caller hands the content another selection caption; the list never calls it.
  std::function<void(TNoyauListeSelec& AListe, TypeFournisseurLibelle ALibelle)> ImposerLibelleSelection;
  TypeFournisseurLibelle LibelleSelection;
  TypeFournisseurLibelle LibelleExtraction;

  // --- Virtual operations, in their slot order
  // 1. The panel's data source (nil: the columns read the content alone).
  virtual void GetInterfaceur(TRef<IInterfaceurListe>& ASource);
  virtual void AvantRegroupement(TNoyauListeSelec& AListe);
  // 3. True when the content accepts the user's changes.
  virtual bool Valider(TNoyauListeSelec& AListe, const std::vector<int32_t>& ACochees,
                       const std::vector<int32_t>& ADecochees) = 0;
  // 4. Loads the lines: ACochees and ADecochees come in as the list's changes
  // and go back as the lines to keep checked and unchecked; ANombre receives the
  // number of lines. True = failure (the list keeps what it showed).
  virtual bool Charger(TNoyauListeSelec& AListe, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees,
                       int32_t& ANombre, bool AConserver) = 0;
  virtual bool EstLigneCumul(TNoyauListeSelec& AListe, int32_t ALigne);
  virtual void GetGenreSelection(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                 TypeCellSelectKind& AGenre);
  virtual void Attacher(TNoyauListeSelec& AListe);
  virtual void SurAutoriserSelection(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AColonne, bool& AAutoriser);
  virtual bool AutoriserSelection(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AColonne);
  // 10. Range checks: each line the content lets select (column -1) gets AEtat without refresh.
  virtual void CocherLignes(TNoyauListeSelec& AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes);
  virtual bool NumeroEnLigne(uint32_t ANumero, int32_t& ALigne);
  virtual bool LigneEnNumero(int32_t ALigne, uint32_t& ANumero);
  // 13. True when it changed the arrays (they then replace the list's sets).
  virtual bool AjusterCoches(TNoyauListeSelec& AListe, bool ACochee, bool ADrapeau, std::vector<int32_t>& ACochees,
                             std::vector<int32_t>& ADecochees);
  // 14. Lines whose check follows the line's.
  virtual std::vector<int32_t> GetLignesLiees(int32_t ALigne);
  virtual void ApresInitialiserAffichage(TNoyauListeSelec& AListe);
  // 16. True: the list must reload.
  virtual bool CochesModifiees(TNoyauListeSelec& AListe, std::vector<int32_t>& ACochees,
                               std::vector<int32_t>& ADecochees);
  virtual TypeEtatCoche EtatCocheInitial(TNoyauListeSelec& AListe, int32_t ALigne);
  // 18. Default: what the list computes from its checked lines.
  virtual TypeEtatCoche EtatCocheTitre(TNoyauListeSelec& AListe);
  virtual bool AvecCoche(int32_t ALigne);
  // 20. AvecCoche and not CocheVerrouillee.
  virtual bool CocheEditable(int32_t ALigne);
  // 21. The lines a click on the header check makes checked; false: nothing.
  virtual bool LignesACocherDepuisTitre(TNoyauListeSelec& AListe, TypeEtatCoche AEtatTitre,
                                        std::vector<int32_t>& ALignes);
  // 22. False: the content drew the check itself.
  virtual bool AvantDessinCoche(TNoyauListeSelec& AListe, int32_t ALigne, const TRect& ARect, TypeEtatCoche AEtat,
                                TCanvas* ACanvas);
  virtual void SurDecochageIncompatible(TNoyauListeSelec& AListe, int32_t ALigne);
  virtual void SurDeploiement(TNoyauListeSelec& AListe, bool ADeployer);
  virtual void SurBoutonDeploiement(TNoyauListeSelec& AListe, bool AEnfonce);
  virtual void SurBoutonCumul(TNoyauListeSelec& AListe, int32_t ALigne, TypeBoutonCumul ABouton, const TRect& ARect);
  virtual void GetHintBoutonCumul(String& ATexte, TNoyauListeSelec& AListe, int32_t ALigne, TypeBoutonCumul ABouton);
  virtual void SurClicTitre(TNoyauListeSelec& AListe, int32_t ALigneTitre, int32_t AColonne, TPoint APoint);
  virtual void AvantSelection(TNoyauListeSelec& AListe);
  virtual void SurClicCellule(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AColonne, TShiftState AShift,
                              TPoint APoint);
  virtual void SurTouche(TNoyauListeSelec& AListe, uint16_t& ATouche, TShiftState AShift);
  // 32. The edit of a cell, a line or a new item; ALigne may move the edit.
  virtual bool EditerCelluleContenu(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                                    int32_t& ALigne);
  virtual bool ValiderEditionLigne(TNoyauListeSelec& AListe, TypeEtatValidation AEtat, int32_t& ALigne);
  virtual bool AutoriserCreation(TNoyauListeSelec& AListe);
  virtual void ValiderCreation(TNoyauListeSelec& AListe, TypeEtatValidation AEtat);
  // 36. AContexte 0: a cell edit, 3: a deletion. True: handled (swallowed).
  virtual bool GererException(int32_t AContexte, const Exception& AException);
  virtual void SuppressionRefusee(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes);
  virtual bool Supprimer(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes);
  virtual void ApresSuppression(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes);
  // 40. Default: the list has a deletion option (0x200, 0x400 or 0x800).
  virtual bool AutoriserSuppression(TNoyauListeSelec& AListe, const std::vector<int32_t>& ALignes, String& AMessage);
  virtual bool AutoriserDrag(TNoyauListeSelec& AListe, TShiftState AShift, int32_t AOrigine);
  virtual void SurDragInfos(TNoyauListeSelec& AListe, TDragControlOrvik* AInfos, TDragState AEtat, int32_t AOrigine,
                            int32_t ADestination);
  virtual void GetTitreDrag(String& ATexte, TNoyauListeSelec& AListe, int32_t AOrigine);
  virtual void SurDropInfos(TNoyauListeSelec& AListe, TDragControlOrvik* AInfos, TDropTargetInfo ACible,
                            int32_t AOrigine, int32_t ADestination);
  virtual bool AccepterDrop(TNoyauListeSelec& AListe, int32_t AOrigine, int32_t ADestination, bool AVraiDrag);
  // 46. The line the moved line went to; -1: nothing moved.
  virtual int32_t DeplacerLigne(TNoyauListeSelec& AListe, int32_t AOrigine, int32_t ADestination);
  virtual void GetLignesVoisines(TNoyauListeSelec& AListe, int32_t ALigne, int32_t& APrecedente, int32_t& ASuivante);
  // 48. The line found for a typed text; -2: use the standard search.
  virtual int32_t ChercherLigne(TNoyauListeSelec& AListe, const String& ATexte);
  virtual void GetTexteRecherche(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne);
  virtual void Trier(TNoyauListeSelec& AListe, int32_t APrimaire, int32_t ASecondaire);
  virtual bool AutoriserTri(TNoyauListeSelec& AListe, int32_t AColonne, TPoint APoint);
  // 52. False: checking one of the lines unchecks the other.
  virtual bool LignesCompatibles(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AAutre);
  // True when LignesCompatibles may answer false (a content that overrides it says so here); false
  // (the default): checking a line asks nothing of the other lines.
  virtual bool AvecLignesIncompatibles();
  // True (the default) when a line's initial state (EtatCocheInitial) and its box (AvecCoche) change
  // only with a reload (Charger) or a sort: the list then keeps counts of its checked lines through the
  // user's changes instead of asking every line at each click. False for a content whose initial
  // states follow other lines' current states (a total line following its children's).
  virtual bool EtatsInitiauxFixes();
  virtual void GetTexteCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne);
  // 54. Fills the cell's display options; false: the cell is not drawn.
  virtual bool GetOptionsCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                 TypeOptionsAffichageCellule& AOptions);
  virtual void GetTexteCelluleBas(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneBas,
                                  TypeOptionsAffichageCellule& AOptions);
  virtual TGraphic* GetImageCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                    TypeOptionsAffichageImageCellule& AOptions);
  virtual void GetCaractereCellule(TypeInfoChar& ACaractere, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                   TypeOptionsAffichageImageCellule& AOptions);
  virtual TGraphic* GetImageCelluleBas(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneBas,
                                       TypeOptionsAffichageImageCellule& AOptions);
  virtual THtmlDocument* GetDocumentHtml(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne);
  virtual void ApresDessinCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                  const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas, const TRect& ARect);
  virtual void ApresDessinCelluleBas(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneBas,
                                     const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas, const TRect& ARect);
  virtual void DessinerOverlay(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne, const TRect& ARect,
                               TCanvas* ACanvas, bool ASurLigneNouveau, bool& ARafraichir);
  virtual void GetTitre(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneTitre);
  virtual void GetTitreCourt(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneTitre);
  virtual TGraphic* GetImageTitre(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneTitre,
                                  TPicTextPosition& APosition);
  virtual void GetCaractereTitre(TypeInfoChar& ACaractere, TNoyauListeSelec& AListe, int32_t AColonne,
                                 int32_t ALigneTitre);
  virtual bool GetOptionsTitre(TNoyauListeSelec& AListe, int32_t ALigneTitre, int32_t AColonne,
                               TypeOptionsAffichageTitre& AOptions);
  virtual void ApresDessinTitre(TNoyauListeSelec& AListe, int32_t ALigneTitre, int32_t AColonne, TCanvas* ACanvas,
                                const TRect& ARect);
  // 69. Column -1: the whole line.
  virtual bool CelluleEnLectureSeule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne);
  virtual bool CocheVerrouillee(int32_t ALigne);
  // 71. Nothing for the check column; the title of a title line (ALigne < 0), else the cell's text.
  virtual void GetHintCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                              bool& AForcer);
  virtual void GetHintCelluleBas(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneBas);
  virtual void GetHintTitre(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneTitre);
  virtual void SurDoubleClicCelluleBas(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigneBas);
  // 75. Default: the panel's default row height.
  virtual int32_t GetHauteurLigne(TNoyauListeSelec& AListe, int32_t ALigne);
  virtual bool AutoriserLargeurAuto(int32_t AColonne);
  // 77. Default: some check changed.
  virtual bool PeutValiderContenu(TNoyauListeSelec& AListe, const std::vector<int32_t>& ACochees,
                                  const std::vector<int32_t>& ADecochees);
  virtual bool AccepterLigneRecherche(TNoyauListeSelec& AListe, int32_t ALigne);
  virtual void SurLigneTrouvee(TNoyauListeSelec& AListe, int32_t ALigne);
  virtual void SurHtmlNodeMouseUp(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne, const String& ALien);
  virtual void SurHtmlBeforeBrowse(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne, const String& ALien,
                                   bool& AAnnuler);
  virtual void ApresLiberationControles(TNoyauListeSelec& AListe);
};

// A TNotifyEvent that calls a callback, owned by the list (it lives as long as the list).
class TForwardNotifyEvent : public TComponent {
 public:
  TForwardNotifyEvent(TComponent* AListe, std::function<void(TComponent* ASender)> ACallback)
      : TComponent(AListe), FCallback(std::move(ACallback)) {}
  void Notifier(TComponent* ASender) {
    if (FCallback) FCallback(ASender);
  }

 private:
  std::function<void(TComponent* ASender)> FCallback;
};
TNotifyEvent CreerForwardNotifyEvent(TComponent* AListe, std::function<void(TComponent* ASender)> ACallback);
