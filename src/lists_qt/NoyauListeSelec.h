// The selection list without its window: the content and its container, the
// option word, the lines and their check states, the column model (a part of
// its own, TModeleColonnesSelec in ModeleColonnesSelec.h, reached by
// Colonnes(): the columns, their widths and names, the two sort columns), the
// user's actions (a part of its own, TEditionListeSelec in EditionListeSelec.h,
// reached by Edition(): editing, deletion, moves, mouse, keys, drag and drop,
// the context menu) and the type-ahead search. TListeSelec (ListeSelec.h) is this
// core inside a frame with its grid; what only the frame can do (repaint,
// select panel rows, lay out, read the panel's metrics) is a virtual hook here
// whose default is a list without window, so the rules are tested without
// painting.
//
// Check states. The content gives each line an initial state
// (EtatCocheInitial); the list keeps only the user's changes against it, in two
// sets: Coches (lines checked by the user; without the check column, the
// selected lines) and Decoches (lines unchecked by the user). A line is never in
// both. Its current state is Coches → checked, Decoches → unchecked, else the
// initial state. Pseudo states show as checked but are neither counted nor
// toggled by the user.
//
// Modes of the check operations: 0 = a user's click (propagation and refresh),
// 1 = inside a batch (SetLignesCochees, range checks: no propagation by
// InverserCoche, no refresh), 2 = propagation (ChangerEtatCoche without refresh).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/Ensemble.h"
#include "lists_qt/ContenuSelec.h"
#include "lists_qt/EditionListeSelec.h"
#include "lists_qt/ModeleColonnesSelec.h"
#include "lists_qt/OptionsListeSelec.h"

class TKVPopupMenu;

inline constexpr int32_t CNombreMinLignesVisiblesSelec = 2;
inline constexpr int32_t CNombreNiveauxSelec = 2;

// The mode of type-ahead: 0 = the first line not below the typed text (the
// last accepted line when none), 1 = the first line that begins with it.
enum class TypeModeRechercheSelec : uint8_t { mrsPasInferieur, mrsCommencePar };
using enum TypeModeRechercheSelec;

class TNoyauListeSelec : public IListeSelec {
 public:
  explicit TNoyauListeSelec(IContainerListeSelec* AConteneur = nullptr);
  virtual ~TNoyauListeSelec();
  TNoyauListeSelec(const TNoyauListeSelec&) = delete;
  TNoyauListeSelec& operator=(const TNoyauListeSelec&) = delete;

  // Uncounted: the list belongs to its owner.
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // --- Content, container, options
  TContenuSelec* GetContenu() const noexcept { return FContenu; }
  IContainerListeSelec* GetConteneur() const noexcept { return FConteneur; }
  void SetConteneur(IContainerListeSelec* AConteneur) noexcept { FConteneur = AConteneur; }
  // The option word and what it implies (OptionsListeSelec.h).
  virtual void SetOptions(uint32_t AOptions);
  const TOptionsListeSelec& Options() const noexcept { return FOptions; }
  bool AvecOption(uint32_t ABits) const noexcept { return FOptions.A(ABits); }
  bool AvecColonneCheck() const noexcept { return FOptions.AvecCoche(); }
  bool EstModeMixte() const noexcept { return FOptions.Mixte; }
  bool EstLigneNouveau(int32_t ALigne) const noexcept { return ALigne == -1 && AvecOption(olsLigneNouveau); }
  int32_t GetNombreLignes() const noexcept { return FNombreLignes; }
  // The panel's default row height (the content's default line height).
  virtual int32_t HauteurLigneParDefaut() { return 18; }
  bool AffichageInitialise() const noexcept { return FAffichageInitialise; }
  // Repaints the lines (for a content whose display changed outside the check operations).
  void Rafraichir() { Repeindre(); }
  // The panel's search bar shows: only the visible rows count.
  bool FiltreRechercheActif() { return BarreRechercheVisible(); }
  bool EstLigneVisible(int32_t ALigne) { return LigneVisible(ALigne); }

  // --- Loading (the frame's SetContenu and Actualiser add the panel's parts)
  // Binds the content and loads it (keep = false); true when it loaded. The
  // options are set first; on failure the lines and sets stay as they were.
  bool ChargerContenu(TContenuSelec* AContenu, uint32_t AOptions);
  // The content back, unbound.
  TContenuSelec* LibererContenu();
  // Reloads the content with the current changes (and these extra lines);
  // true when it loaded.
  virtual bool Actualiser(bool AConserver);
  bool ActualiserAvec(bool AConserver, const std::vector<int32_t>& ACochees, const std::vector<int32_t>& ADecochees);
  // Records every line's initial check state (check lists).
  void MemoriserEtatsInitiaux();
  // The content changed its lines' order or initial states outside a reload
  // (a sort): the kept counts of checked lines are made again when next asked.
  void InvaliderComptesCoches() noexcept {
    FComptes.AJour = false;
    FCochesModifiees.Toutes = true;
  }

  // --- IListeSelec
  std::vector<int32_t> GetLignesCochees() override;
  void SetLignesCochees(const std::vector<int32_t>& ALignes) override;
  std::vector<int32_t> GetLignesSelectionnees() override;
  // Whether GetLignesSelectionnees has a line, without listing them.
  bool AUneLigneSelectionnee();
  bool AUneLigneCochee() override;
  std::vector<int32_t> GetLignesSelectionnablesColonne() override;
  TypeEnsemble<int32_t> GetCoches() override { return FCoches; }
  TypeEnsemble<int32_t> GetDecoches() override { return FDecoches; }
  std::vector<TypeCoordListeSelec> GetCellulesSelectionnees() override { return FCellulesSelectionnees; }
  void SetLignesSelectionnees(const std::vector<int32_t>& ARangs) override;
  bool PeutValider() override;
  TListeSelec* GetListe() override { return nullptr; }

  // --- Check states
  const TypeEnsemble<int32_t>& Coches() const noexcept { return FCoches; }
  const TypeEnsemble<int32_t>& Decoches() const noexcept { return FDecoches; }
  TypeEtatCoche GetEtatCoche(int32_t ALigne);
  // The state the display recorded for a line (unchecked when it has no box).
  TypeEtatCoche EtatCocheMemorise(int32_t ALigne) const;
  void ChangerEtatCoche(int32_t ALigne, TypeEtatCoche AEtat, int32_t AMode, bool APropager);
  // The user's toggle of a line (and of the lines linked to it).
  void InverserCoche(int32_t ALigne, int32_t AMode);
  // Unchecks every checked-like line the content says is not compatible with ALigne (no cascade).
  void DecocherIncompatibles(int32_t ALigne);
  std::vector<int32_t> GetLignesAvecCoche();
  std::vector<int32_t> GetLignesCochesEditables();
  std::vector<int32_t> GetLignesCocheesNonEditables();
  std::vector<int32_t> GetLignesDEtatCocheInitial(TypeEtatCoche AEtatInitial);
  std::vector<int32_t> GetLignesDEtatsCoches(TypeEtatsCoche AEtats);
  // Whether a line with a box is in one of AEtats: stops at the first one (the selection strip
  // asks it at every click on a box).
  bool AUneLigneDEtatsCoches(TypeEtatsCoche AEtats);
  int32_t GetNbChoix();
  String GetLibelleSelectionAvecCheck();
  TypeEtatCoche GetEtatCocheTitre();
  // The default of the content's LignesACocherDepuisTitre.
  bool LignesACocherDepuisTitreParDefaut(TypeEtatCoche AEtatTitre, std::vector<int32_t>& ALignes);
  // A click on the header check.
  void CocherDepuisTitre();
  // Shift+click on a check: ALigne and the anchor's range (Edition().GetAncre()) take the anchor's state.
  void CocherPlage(int32_t ALigne);
  // After every change of the sets; true when the content asks for a reload.
  bool SurChangementCoches(bool ACochee, bool ADrapeau);
  void SurCocheModifiee(int32_t ALigne, bool ACochee);
  // Validates the user's choice with the content; the container hears the outcome.
  TypeEtatValidation ValiderListe();

  // --- Columns: the column model (ModeleColonnesSelec.h) and the steps that need the frame
  TModeleColonnesSelec& Colonnes() noexcept { return FModeleColonnes; }
  const TModeleColonnesSelec& Colonnes() const noexcept { return FModeleColonnes; }
  // Step of DefinirColonnes that needs no panel: the model, its widths at APPI (the last relative
  // column taking what the frame's minimal width asks) and the sort columns kept on shown columns;
  // the sort-change flags (2, 4).
  int32_t DefinirModeleColonnes(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                                const std::vector<int32_t>& AMasquees, const std::vector<String>& ATitres,
                                int32_t APPI);
  // The grid column of a shown content column (-1: not shown).
  int32_t ColonneContenuVersColonneGrille(int32_t AColonne) const {
    return FModeleColonnes.ColonneContenuVersColonneGrille(AColonne);
  }

  // --- Type-ahead search
  TypeModeRechercheSelec ModeRecherche = mrsCommencePar;
  int32_t LigneDebutRecherche = 0;
  int32_t ColonneRecherche = -1;
  // The line of the typed text (-1: none); without the check column a 1-based
  // row, with it the 0-based line, which the content is told.
  int32_t ChercherTexte(const String& ATexte);
  int32_t ChercherTexte(const String& ATexte, TypeModeRechercheSelec AMode, int32_t APremiere, int32_t AColonne);

  // --- Widths
  // Spreads the free width over the stretchable columns (RepartitionLargeursSelec.h).
  void RepartirLargeurs(int32_t ALargeur, bool ATotal, int32_t ALargeurMin);
  // Shown columns not forced hidden × line width, the scroll bar and the check column.
  virtual int32_t GetLargeurFixe();
  // GetLargeurFixe plus the absolute current widths of the shown columns.
  virtual int32_t GetLargeurOptimale();

  // --- The user's actions: editing, deletion, moves, mouse, keys, drag and drop, the context menu and
  // the double click that validates (a part of its own, EditionListeSelec.h).
  TEditionListeSelec& Edition() noexcept { return FEdition; }
  // The creation columns of a new item (Edition().CreerNouveau).
  bool CreerNouveau() { return FEdition.CreerNouveau(); }
  // The context menu: the screen's procedure fills the panel's menu before it shows.
  using TPopupMenuProc = TEditionListeSelec::TPopupMenuProc;
  void SetPopupMenuProc(TPopupMenuProc AProc) { FEdition.SetPopupMenuProc(std::move(AProc)); }
  // The panel's selection changed: the checked lines follow it (without the check column).
  void ListeChoixSurSelection();
  // Mixed mode: selects these data rows (from 1) and tells the container, whatever option 0x100 says.
  void SelectionnerLignes(const std::vector<int32_t>& ARangs);

  // --- Persistence flags
  bool AvecBoutonCle = false;
  int32_t GetDrapeauxPersistance();
  int32_t NombreNiveaux = CNombreNiveauxSelec;

 protected:
  // --- Hooks of the frame (defaults: a list without window)
  virtual void Repeindre() {}
  virtual void MajAffichage() {}
  // Enables the pencil and the trash from the selection (Edition().MajBoutons()).
  virtual void MajBoutons() { FEdition.MajBoutons(); }
  virtual void SurProcMenuContextuel() {}
  // The frame is enabled.
  virtual bool EstActive() { return true; }
  // The longest time between the two clicks of a double click, in milliseconds.
  virtual int64_t DelaiDoubleClic() { return 500; }
  // The frame's in-cell editor runs; the frame's window shows.
  virtual bool EditeurActif() { return false; }
  virtual bool FenetreVisible() { return false; }
  virtual void RepeindreLigne(int32_t /*ALigne*/) { Repeindre(); }
  // The rows of these lines and the header (its check) painted again, for checks toggled.
  virtual void RepeindreLignesCochees(const std::vector<int32_t>& /*ALignes*/) { Repeindre(); }
  virtual TRect RectangleCellule(int32_t /*AColonne*/, int32_t /*ALigne*/) { return TRect(); }
  virtual void RendreCelluleVisible(int32_t /*AColonne*/, int32_t /*ALigne*/) {}
  // The panel's selection: the row of a line alone, or none.
  virtual void SelectionnerLigne(int32_t ALigne) { SelectionnerRangsPanneau({ALigne + 1}); }
  virtual void ViderSelectionPanneau() { SelectionnerRangsPanneau({}); }
  // Before a reload that does not keep the changes: the panel's selection goes.
  virtual void AvantRechargement(bool /*AConserver*/) {}
  // The caption of the selection, when visible and not automatic.
  virtual void AfficherNombreCoches(int32_t /*ANombre*/) {}
  // The panel's selected data rows (from 1), and their silent selection.
  virtual std::vector<int32_t> RangsSelectionnesPanneau() { return {}; }
  virtual void SelectionnerRangsPanneau(const std::vector<int32_t>& /*ARangs*/) {}
  // The panel's search bar shows; a line's row has a height.
  virtual bool BarreRechercheVisible() { return false; }
  virtual bool LigneVisible(int32_t /*ALigne*/) { return true; }
  // The content column of the panel's current cell (-1: none).
  virtual int32_t ColonneCourante() { return -1; }
  // Metrics of the panel, in pixels.
  virtual int32_t EpaisseurLigneGrille() { return 1; }
  virtual int32_t LargeurBarreVerticale() { return 0; }
  virtual int32_t LargeurColonneCheck() { return 18; }
  virtual int32_t LargeurMinCadre() { return 0; }
  virtual int32_t PPIEcran() { return 96; }
  virtual TListOptions OptionsGrille() { return {}; }
  // A column's panel width during the distribution.
  virtual void AppliquerLargeurPanneau(int32_t /*AColonne*/, int32_t /*ALargeur*/) {}
  void SetAffichageInitialise(bool AValeur) noexcept { FAffichageInitialise = AValeur; }
  void SetNombreLignes(int32_t ANombre) noexcept {
    FNombreLignes = ANombre;
    InvaliderComptesCoches();
  }
  void RetirerOptions(uint32_t ABits) noexcept {
    FOptions.Bits &= ~ABits;
    InvaliderComptesCoches();
  }
  void RemplacerCoches(const std::vector<int32_t>& ACochees, const std::vector<int32_t>& ADecochees);
  std::vector<TypeCoordListeSelec> FCellulesSelectionnees;

 private:
  TContenuSelec* FContenu = nullptr;
  IContainerListeSelec* FConteneur;
  TOptionsListeSelec FOptions;
  TModeleColonnesSelec FModeleColonnes{FOptions};
  int32_t FNombreLignes = 0;
  bool FAffichageInitialise = false;
  TypeEnsemble<int32_t> FCoches;
  TypeEnsemble<int32_t> FDecoches;
  std::map<int32_t, TypeEtatCoche> FEtatsInitiaux;

  friend class TEditionListeSelec;
  TEditionListeSelec FEdition{*this};

  void NotifierChangementSelection();
  bool EstCocheeSelonEtat(int32_t ALigne, TypeEtatCoche AInitial) const;

  // What the lines [0, FNombreLignes) add up to, kept through the user's changes
  // while the content's initial states hold between reloads
  // (TContenuSelec::EtatsInitiauxFixes), so that what a click asks (is a line
  // checked, how many, the header's state) asks nothing of every line.
  // Recounted on demand after a reload, a sort or a change of options.
  struct TComptesCoches {
    int32_t Cochees = 0;           // the lines of GetLignesCochees (with the check column)
    int32_t CocheesAvecBoite = 0;  // those of them that have a box
    int32_t Montrees = 0;          // lines with a box shown (partly) checked (CEtatsCochesVisibles)
    int32_t Comptees = 0;          // lines the selection caption counts
    int32_t AvecBoite = 0;         // lines with a box
    bool AJour = false;
  };
  TComptesCoches FComptes;
  // A line's part in the counts (a bit per count), from its sets and the content.
  uint8_t PartComptes(int32_t ALigne);
  void AjouterAuxComptes(uint8_t APart, int32_t ASigne) noexcept;
  // The counts, recounted when needed; nullptr when the content's initial states
  // may change without a reload (every question then asks the lines).
  const TComptesCoches* Comptes();
  // The four changes of the sets, one line each, which keep the counts.
  void AjouterCoche(int32_t ALigne) {
    SuivreComptes(ALigne, [&] { FCoches.Add(ALigne); });
  }
  void RetirerCoche(int32_t ALigne) {
    SuivreComptes(ALigne, [&] { FCoches.Remove(ALigne); });
  }
  void AjouterDecoche(int32_t ALigne) {
    SuivreComptes(ALigne, [&] { FDecoches.Add(ALigne); });
  }
  void RetirerDecoche(int32_t ALigne) {
    SuivreComptes(ALigne, [&] { FDecoches.Remove(ALigne); });
  }
  // The lines whose check changed since the last repaint after a click (SurCocheModifiee), so
  // that it paints their rows alone; Toutes: too many of them, or the sets changed wholesale.
  struct TCochesModifiees {
    static constexpr size_t CMaximum = 64;
    std::vector<int32_t> Lignes;
    bool Toutes = true;
  };
  TCochesModifiees FCochesModifiees;
  void NoterCocheModifiee(int32_t ALigne) {
    if (FCochesModifiees.Toutes) return;
    if (FCochesModifiees.Lignes.size() >= TCochesModifiees::CMaximum)
      FCochesModifiees.Toutes = true;
    else
      FCochesModifiees.Lignes.push_back(ALigne);
  }
  // The rows of the lines noted since the last time, or all rows; the note starts again.
  void RepeindreCochesModifiees();
  template <class F>
  void SuivreComptes(int32_t ALigne, F AChangement) {
    NoterCocheModifiee(ALigne);
    if (!FComptes.AJour || ALigne < 0 || ALigne >= FNombreLignes) {
      AChangement();
      return;
    }
    const uint8_t LAvant = PartComptes(ALigne);
    AChangement();
    const uint8_t LApres = PartComptes(ALigne);
    if (LAvant == LApres) return;
    AjouterAuxComptes(LAvant, -1);
    AjouterAuxComptes(LApres, 1);
  }
};
