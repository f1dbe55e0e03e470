// TContenuSelecAff<T>: the selection content of the articles of an Xi table
// shown through a display table (TTableAff<T>). It turns the line-based
// operations of TContenuSelec into article-based ones:
// - the user's checks are kept by article number (NumerosCoches,
//   NumerosDecoches), and translated into references before a reload that may
//   renumber the articles, so they survive sorting, regrouping and reloading;
// - a total line is never checked itself: its state comes from its children's,
//   and checking it checks its children;
// - articles are edited in place through a TEditeurSelecXi<T>, which holds the
//   copy being edited and knows whether it is a new article.
// A concrete content derives from it and overrides the article-level
// operations (the defaults are the generic behaviour). Everything runs on the
// GUI thread.
//
//   class TContenuServeurs : public TContenuSelecAff<TypeLigneServeur> {
//    public:
//     TContenuServeurs() : TContenuSelecAff(std::make_unique<TTableServeurs>()) {}
//     TypeEtatCoche EtatCocheInitialArticle(TNoyauListeSelec&, const TypeLigneServeur& a) override {
//       return a.Actif ? cEtatCoche : cEtatDecoche;
//     }
//   };
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/OptionsLibrairies.h"
#include "base/PetitsUtilitaires.h"
#include "base/SortieDePortee.h"
#include "grid/AfficheurXi.h"
#include "grid/TableAff.h"
#include "lists_qt/NoyauListeSelec.h"

// What the editor asks of the content it edits for.
template <class T>
struct IEditableSelecXi {
  // The editor talks to the content only through this interface, so it needs no knowledge of the
  // list class. A content may be destroyed through it, hence the virtual destructor.
  virtual ~IEditableSelecXi() = default;
  virtual TXiTableAffListeSelec<T>* GetXi() = 0;
  virtual bool LigneVersNumero(int32_t ALigne, uint32_t& ANumero) = 0;
  // Called on a freshly default-constructed T just before the new article becomes editable, so an
  // override only has to set the fields that differ from T().
  virtual void InitialiserNouveau(T& AArticle) = 0;
  // False: the article was not added (ANumero 0).
  virtual bool AjouterArticle(const T& AArticle, uint32_t& ANumero) = 0;
  virtual void EnregistrerArticle(const T& AArticle, uint32_t ANumero, int32_t ALigne) = 0;
  // Runs after EditerArticle succeeded and before the content writes the copy to the table.
  // AArticle is modifiable for that reason: what is changed here is stored with the edited cell.
  virtual void ApresEditionCellule(uint32_t ANumero, T& AArticle, int32_t AColonne) = 0;
  // ANumero is 0 when the text is for the article being created, which has no number in the table
  // yet.
  virtual void GetTexteEdition(String& ATexte, uint32_t ANumero, const T& AArticle, int32_t AColonne) = 0;
  virtual void DessinerCelluleEdition(TNoyauListeSelec& AListe, uint32_t ANumero, const T& AArticle, int32_t AColonne,
                                      int32_t ALigne, const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas,
                                      const TRect& ARect) = 0;
  // ALigne comes back changed when the edit ends on another line. EditerCelluleContenu compares it
  // with the starting line to decide whether the table stays held in edit.
  virtual bool EditerArticle(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ALigne,
                             T& AArticle) = 0;
};

// A custom input of new articles: the records to add, given the list and the
// rectangle of the cell of the new-item line.
template <class T>
using TMethodeSaisieCustom = std::function<std::vector<T>(TNoyauListeSelec& AListe, const TRect& ACellule)>;

// The article being edited: the copy the user changes, and which article it is.
template <class T>
class TEditeurSelecXi {
 public:
  TEditeurSelecXi(IEditableSelecXi<T>* AEditable, TMethodeSaisieCustom<T> ASaisieCustom)
      : FEditable(AEditable), FSaisieCustom(std::move(ASaisieCustom)) {}

  // The article in edit: a new one, or an existing number.
  struct TEdition {
    bool Nouveau = false;
    // Stays 0 for a new article, which only gets a number from AjouterArticle when the creation is
    // validated.
    uint32_t Numero = 0;
  };
  const std::optional<TEdition>& Edition() const noexcept { return FEdition; }
  bool EditeNouveau() const noexcept { return FEdition && FEdition->Nouveau; }
  bool EditeNumero(uint32_t ANumero) const noexcept {
    return FEdition && !FEdition->Nouveau && FEdition->Numero == ANumero;
  }
  // Meaningful only while Edition() holds a value: closing an edit resets FEdition but leaves the
  // last values in this copy.
  const T& ContenuEdition() const noexcept { return FContenuEdition; }
  bool AvecSaisieCustom() const noexcept { return static_cast<bool>(FSaisieCustom); }
  // The rectangle of a cell, for the custom input (the frame supplies it).
  std::function<TRect(int32_t AColonne, int32_t ALigne)> RectangleCellule;

  // The edit of a cell, of a line's column or of a new article's column. True
  // when it succeeded; ANumero is then the edited article (0 for a new one).
  bool OnEdit(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ALigne, T& AContenu,
              uint32_t& ANumero) {
    ANumero = 0;
    // A single-cell edit works on a fresh copy read from the table into AContenu. It neither needs
    // nor touches FEdition and FContenuEdition, so no start or validation call surrounds it.
    if (AMode == cEditSelecCellule) {
      if (!FEditable->LigneVersNumero(ALigne, ANumero) || !FEditable->GetXi()->Lire(ANumero, AContenu)) {
        ANumero = 0;
        return false;
      }
      if (!FEditable->EditerArticle(AListe, AMode, AColonne, ALigne, AContenu)) {
        ANumero = 0;
        return false;
      }
      FEditable->ApresEditionCellule(ANumero, AContenu, AColonne);
      return true;
    }
    // The custom input adds its articles itself, without OnNouveau. Any pending edit is dropped
    // and the list reloaded here, and false is returned even when articles were added, so that the
    // caller does no further work on a single edited article.
    if (AMode == cEditSelecNouveau && FSaisieCustom) {
      const TRect r = RectangleCellule ? RectangleCellule(AColonne, ALigne) : TRect();
      for (const T& a : FSaisieCustom(AListe, r)) {
        uint32_t n = 0;
        FEditable->AjouterArticle(a, n);
      }
      FEdition.reset();
      AListe.Actualiser(true);
      return false;
    }
    // Line and new-article edits need an edit opened beforehand by OnMultiEdit or OnNouveau. The
    // changes go into FContenuEdition, so they build up from one column to the next and reach the
    // table only at validation.
    if (!FEdition || !FEditable->EditerArticle(AListe, AMode, AColonne, ALigne, FContenuEdition)) return false;
    ANumero = FEdition->Nouveau ? 0 : FEdition->Numero;
    AContenu = FContenuEdition;
    return true;
  }

  // The creation of a new article: start, add (the number, 0 when nothing was added), or abandon.
  uint32_t OnNouveau(TNoyauListeSelec&, TypeEtatValidation AEtat) {
    uint32_t n = 0;
    if (AEtat == cValidationDebut) {
      // The edit is opened on a blank T so that nothing of the previously edited article shows
      // through in the new one.
      FEdition = TEdition{true, 0};
      FContenuEdition = T();
      FEditable->InitialiserNouveau(FContenuEdition);
      return 0;
    }
    // The add is attempted only when a new article really is in edit. A refused add forces n back
    // to 0, whatever the override left in it. Validation and abandon both close the edit below.
    if (AEtat == cValidationOk && EditeNouveau() && !FEditable->AjouterArticle(FContenuEdition, n)) n = 0;
    FEdition.reset();
    return n;
  }

  // The edit of a whole line: start (the number when its article was read), record, or abandon.
  uint32_t OnMultiEdit(TNoyauListeSelec&, TypeEtatValidation AEtat, int32_t ALigne) {
    uint32_t n = 0;
    if (AEtat == cValidationDebut) {
      // The old edit is closed before the read, so a line without an article, or one that cannot
      // be read, leaves no edit open instead of leaving the previous one active on the wrong line.
      FEdition.reset();
      if (!FEditable->LigneVersNumero(ALigne, n) || !FEditable->GetXi()->Lire(n, FContenuEdition)) return 0;
      FEdition = TEdition{false, n};
      return n;
    }
    // The number returned tells ValiderEditionLigne that something was recorded. An abandon falls
    // through with n at 0, and the edited copy is simply left behind.
    if (AEtat == cValidationOk && FEdition && !FEdition->Nouveau) {
      n = FEdition->Numero;
      FEditable->EnregistrerArticle(FContenuEdition, n, ALigne);
    }
    FEdition.reset();
    return n;
  }

  // The text of a cell while its line is in edit; false elsewhere.
  bool GetTexteStd(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne, String& ATexte) {
    ATexte.clear();
    // The new-item line has no article in the table, so the answer is true even when no creation
    // is under way. The text is then empty and the caller does not look for an article.
    if (AListe.EstLigneNouveau(ALigne)) {
      if (EditeNouveau()) FEditable->GetTexteEdition(ATexte, 0, FContenuEdition, AColonne);
      return true;
    }
    uint32_t n = 0;
    // The line is turned into a number at each call rather than remembered, so the edited values
    // follow their article if a sort moves it to another line.
    if (!FEdition || FEdition->Nouveau || !FEditable->LigneVersNumero(ALigne, n) || n != FEdition->Numero) return false;
    FEditable->GetTexteEdition(ATexte, n, FContenuEdition, AColonne);
    return true;
  }

  bool EstEditable(TNoyauListeSelec& AListe, int32_t, int32_t ALigne) {
    // The new-item line is editable only if the list has that option. Elsewhere, it is enough that
    // the line carries an article.
    if (AListe.EstLigneNouveau(ALigne)) return AListe.AvecOption(olsLigneNouveau);
    uint32_t n = 0;
    return FEditable->LigneVersNumero(ALigne, n);
  }

  // Draws the edited values over the line in edit; true when the line is the editor's.
  bool DessinerCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                       const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas, const TRect& ARect) {
    if (AListe.EstLigneNouveau(ALigne)) {
      // With no creation under way nothing is drawn, but the line is still reported as the
      // editor's own.
      if (EditeNouveau())
        FEditable->DessinerCelluleEdition(AListe, 0, FContenuEdition, AColonne, ALigne, AOptions, ACanvas, ARect);
      return true;
    }
    uint32_t n = 0;
    if (!FEdition || FEdition->Nouveau || !FEditable->LigneVersNumero(ALigne, n) || n != FEdition->Numero) return false;
    FEditable->DessinerCelluleEdition(AListe, n, FContenuEdition, AColonne, ALigne, AOptions, ACanvas, ARect);
    return true;
  }

 private:
  T FContenuEdition{};
  std::optional<TEdition> FEdition;
  IEditableSelecXi<T>* FEditable;
  TMethodeSaisieCustom<T> FSaisieCustom;
};

// What a click on the header check does to the shown articles.
enum class TypeCocheDepuisTitre : uint8_t { ctTout, ctRien, ctReinitialiser };
using enum TypeCocheDepuisTitre;

// An article's state is looked up in FNumerosCoches, then in FNumerosDecoches, then in
// EtatCocheInitialArticle. Both sets may hold articles that are not shown, which the list cannot
// know since it works by lines. Each change of the shown checks must therefore reach both the list
// and these sets, and the matching reference sets must be current before a reload that renumbers.
template <class T>
class TContenuSelecAff : public TContenuSelec, public IEditableSelecXi<T> {
 public:
  using TypeNumeros = std::set<uint32_t>;
  // Whether two articles may be selected or checked together.
  using TypeMethodeComparaisonContenuLignes = std::function<bool(const T& A, const T& B)>;

  // FEditeur receives this before the object is fully built, which works because its constructor
  // only stores the pointer. The lambdas below also capture this, so they must not be called after
  // the content is destroyed.
  explicit TContenuSelecAff(std::unique_ptr<TTableAff<T>> ATable, TMethodeSaisieCustom<T> ASaisieCustom = nullptr)
      : FTable(std::move(ATable)), FEditeur(this, std::move(ASaisieCustom)) {
    LibelleSelection = [this] { return TexteLibelleSelection(); };
    LibelleExtraction = [this] { return EntierAvecSeparateurMilliers(int64_t(FNumerosLibelle.size())); };
    // An imposed caption that is missing, or whose text differs from the automatic count, ends the
    // automatic mode for good. Charger then stops collecting FNumerosLibelle. A provider returning
    // exactly the current count leaves the mode as it is.
    ImposerLibelleSelection = [this](TNoyauListeSelec&, const TypeFournisseurLibelle& ALibelle) {
      if (!ALibelle || ALibelle() != LibelleExtraction()) FLibelleAutomatique = false;
    };
    // The developers' viewer of the Xi table behind the list (its button shows on the list).
    if (OptionsLibrairies().BoutonTableAffListesSelec) VisualiseurTableAff = [this](TWinControl*) { AfficherXi(Xi()); };
  }

  // The generic content over ATable, for a list that needs no article-level operation of its own; its
  // new items come from ASaisieCustom (nil: typed in the cells of the new-item line).
  static TRef<TContenuSelecAff> CreateAvecSaisieCustom(std::unique_ptr<TTableAff<T>> ATable,
                                                       TMethodeSaisieCustom<T> ASaisieCustom) {
    return NouveauRef<TContenuSelecAff>(std::move(ATable), std::move(ASaisieCustom));
  }

  TTableAff<T>& Table() const noexcept { return *FTable; }
  TXiTableAffListeSelec<T>* Xi() const noexcept { return FTable->XiAff(); }
  TEditeurSelecXi<T>& Editeur() noexcept { return FEditeur; }
  const TypeNumeros& NumerosCoches() const noexcept { return FNumerosCoches; }
  const TypeNumeros& NumerosDecoches() const noexcept { return FNumerosDecoches; }
  // The articles edited since the last load.
  const TypeNumeros& NumerosModifies() const noexcept { return FNumerosModifies; }
  // The references of the articles checked at the first load.
  void SetReferencesACocher(TypeNumeros ARefs) { FRefsACocher = std::move(ARefs); }
  // The comparison gets the newly checked article first in one caller and a line's article in
  // either position in another, so it must give the same answer when its arguments are swapped.
  // Without one, all articles are compatible.
  void SetComparaisonLignes(TypeMethodeComparaisonContenuLignes AComparaison) {
    FComparaison = std::move(AComparaison);
  }
  bool LibelleAutomatique() const noexcept { return FLibelleAutomatique; }

  // --- The article-level operations a concrete content overrides
  virtual void GetHintBoutonCumulArticle(String& ATexte, TNoyauListeSelec&, uint32_t, const T&, int32_t,
                                         TypeBoutonCumul) {
    ATexte.clear();
  }
  virtual void GetHintArticle(String& ATexte, TNoyauListeSelec&, uint32_t, const T&, int32_t, int32_t, bool& AForcer) {
    ATexte.clear();
    AForcer = false;
  }
  virtual TGraphic* GetImageArticle(TNoyauListeSelec&, uint32_t, const T&, int32_t, int32_t,
                                    TypeOptionsAffichageImageCellule&) {
    return nullptr;
  }
  virtual void GetCaractereArticle(TypeInfoChar& ACaractere, TNoyauListeSelec&, uint32_t, const T&, int32_t, int32_t,
                                   TypeOptionsAffichageImageCellule&) {
    ACaractere = TypeInfoChar();
  }
  // AArticle is a copy completed for the requested column only. Other columns computed on demand
  // may not be filled in.
  virtual bool GetOptionsCelluleArticle(TNoyauListeSelec&, uint32_t, const T&, int32_t, int32_t,
                                        TypeOptionsAffichageCellule&) {
    return true;
  }
  // The fallback for an article the user has not touched. It is asked again at each state lookup,
  // for hidden articles too, so it should be quick and depend only on the article and the list.
  virtual TypeEtatCoche EtatCocheInitialArticle(TNoyauListeSelec&, const T&) { return cEtatDecoche; }
  virtual bool AvantDessinCocheArticle(TNoyauListeSelec&, uint32_t, const T& AArticle, int32_t, const TRect&,
                                       TypeEtatCoche, TCanvas*) {
    return FTable->EstSelectionnable(AArticle);
  }
  void DessinerCelluleEdition(TNoyauListeSelec&, uint32_t, const T&, int32_t, int32_t,
                              const TypeOptionsAffichageCellule&, TCanvas*, const TRect&) override {}
  // False takes the article out of checking altogether: its state reads as unchecked,
  // CocheEditable refuses it, and ChangerEtatArticle skips it.
  virtual bool AvecCocheArticle(const T&) { return true; }
  virtual void InitialiserArticleRecherche(T& AArticle, TNoyauListeSelec&, const String&, int32_t) { AArticle = T(); }
  // ANumeros receives the articles that must end up checked. False means that there is nothing for
  // the list to apply, as after a reset, which reloads the list itself.
  virtual bool ArticlesACocherDepuisTitre(TNoyauListeSelec& AListe, TypeCocheDepuisTitre AGenre, TypeNumeros& ANumeros);
  virtual void ApresAjusterCoches(TNoyauListeSelec&) {}
  // The article passed is a modifiable copy. Returning true has it written to the table and the
  // list reloaded; with false, changes made to the copy are lost.
  virtual bool SurClicCelluleArticle(TNoyauListeSelec&, uint32_t, T&, int32_t, int32_t, TShiftState, TPoint) {
    return false;
  }
  virtual bool SurBoutonCumulArticle(TNoyauListeSelec&, uint32_t, T&, int32_t, TypeBoutonCumul, const TRect&) {
    return false;
  }
  void InitialiserNouveau(T&) override {}
  // Number 0 is reserved for "no article" throughout this class, so a 0 from the table is reported
  // as a refused add.
  bool AjouterArticle(const T& AArticle, uint32_t& ANumero) override {
    ANumero = Xi()->Ajouter(AArticle);
    return ANumero != 0;
  }
  // The form to override when the line does not matter: the interface's form, which also receives
  // the line, forwards here.
  virtual void EnregistrerArticle(const T& AArticle, uint32_t ANumero) { Xi()->Modifier(ANumero, AArticle); }
  void ApresEditionCellule(uint32_t, T&, int32_t) override {}
  bool EditerArticle(TNoyauListeSelec&, TypeModeEditionSelec, int32_t, int32_t&, T&) override { return false; }
  virtual void ApresModificationArticle(uint32_t, const T&) {}
  // False keeps the header from checking the article. EtatCocheTitre then also ignores it when
  // unchecked, otherwise the header could never show as fully checked.
  virtual bool EstCochableParTitre(const T&) { return true; }

  // --- IEditableSelecXi
  TXiTableAffListeSelec<T>* GetXi() override { return Xi(); }
  bool LigneVersNumero(int32_t ALigne, uint32_t& ANumero) override { return LigneEnNumero(ALigne, ANumero); }
  void EnregistrerArticle(const T& AArticle, uint32_t ANumero, int32_t) override {
    EnregistrerArticle(AArticle, ANumero);
  }
  void GetTexteEdition(String& ATexte, uint32_t ANumero, const T& AArticle, int32_t AColonne) override {
    ATexte = FTable->GetTexteColonneStd(ANumero, AArticle, AColonne);
  }

  // --- The operations of TContenuSelec
  void GetInterfaceur(TRef<IInterfaceurListe>& ASource) override { ASource = FTable->InterfaceurListe(); }
  void Attacher(TNoyauListeSelec& AListe) override { FListe = &AListe; }
  // Regrouping may renumber the articles, so the next Charger is told to rebuild both sets from
  // the references instead of trusting the old numbers.
  void AvantRegroupement(TNoyauListeSelec& AListe) override {
    TContenuSelec::AvantRegroupement(AListe);
    FRestaurer = true;
  }
  bool Valider(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }

  bool Charger(TNoyauListeSelec& AListe, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees,
               int32_t& ANombre, bool AConserver) override {
    FListe = &AListe;
    TXiTableAffListeSelec<T>* x = Xi();
    if (!AConserver) {
      FNumerosDecoches.clear();
      FNumerosCoches = NumerosDesReferences(FRefsACocher);
      FRefsCochees.clear();
      FRefsDecochees.clear();
    }
    // The numbers held may no longer designate the same articles, so they are looked up again by
    // reference. If reference 500 was checked as number 3 and comes back as number 8, the set
    // becomes {8}. Both conditions are cleared at once, so that later loads keep the numbers they
    // have.
    if (FRestaurer || x->EstVide()) {
      FNumerosCoches = NumerosDesReferences(FRefsCochees);
      FNumerosDecoches = NumerosDesReferences(FRefsDecochees);
      FRestaurer = false;
      x->SetVide(false);
    }
    FNumerosLibelle.clear();
    FNumerosInitiaux.clear();
    T a;
    const int32_t p = AListe.Colonnes().GetTriPrimaire(), s = AListe.Colonnes().GetTriSecondaire();
    // The numbers are taken once, as a copy, because the loop below modifies articles of the same
    // table.
    const std::vector<uint32_t> LNumeros = x->GetNumerosArticles();
    // The values the sort columns need are completed and stored before MajVisibilitesEtTri sorts
    // on them. An article is written back only when the completion returns true.
    for (uint32_t n : LNumeros)
      if (x->Lire(n, a) && FTable->CompleterPourTri(p, s, a)) x->Modifier(n, a);
    // The visibility first: the caption counts the shown articles.
    FTable->MajVisibilitesEtTri();
    for (uint32_t n : LNumeros) {
      const T* c = x->Contenu(n);
      if (c == nullptr || EstCumul(n, *c)) continue;
      // FNumerosLibelle receives references here, not numbers, so shown articles sharing one count
      // once: numbers 4 and 9, both of reference 70, add 1 to the caption.
      if (FLibelleAutomatique && FTable->NumeroEnLigne(n) >= 0) FNumerosLibelle.insert(FTable->GetNumeroArticleRef(*c));
      // Hidden articles are included: the selection caption counts every article that starts
      // checked, whether or not it has a line.
      if (EstEtatCoche(EtatCocheInitialArticle(AListe, *c))) FNumerosInitiaux.insert(n);
    }
    FNumerosModifies.clear();
    ANombre = x->GetNombreTri();
    // Only the shown articles can be given to the list as lines. The hidden ones stay in the sets
    // and come back with their state when they are shown again.
    ACochees = Lignes(FNumerosCoches);
    ADecochees = Lignes(FNumerosDecoches);
    return false;
  }

  bool EstLigneCumul(TNoyauListeSelec&, int32_t ALigne) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    return a != nullptr && EstCumul(n, *a);
  }

  // This question can have an effect: with a check column, asking it for a total line checks or
  // unchecks its children. Do not call it just to test a line.
  bool AutoriserSelection(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AColonne) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    if (a == nullptr) return true;
    if (!TContenuSelec::AutoriserSelection(AListe, ALigne, AColonne)) return false;
    // Without a check column, or on a cell rather than the check in mixed mode, the line itself is
    // being selected. A total is then treated like any other article and its children are left
    // alone.
    if (!AListe.AvecColonneCheck() || (AListe.EstModeMixte() && AColonne >= 0)) return FTable->EstSelectionnable(*a);
    if (EstCumul(n, *a) && FTable->IndexParente() != nullptr) {
      // A total with children answers false, since the click has already been passed on to them.
      // One without children has nothing to pass on and may be taken itself.
      const bool LSansFils = FTable->GetListeFils(n, false).empty();
      CocherFilsCumul(AListe, n);
      return LSansFils;
    }
    return FTable->EstSelectionnable(*a);
  }

  void CocherLignes(TNoyauListeSelec& AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes) override {
    for (int32_t l : ALignes) {
      uint32_t n = 0;
      const T* a = Article(l, n);
      // A folded total goes directly to its children, which take the state CocherFilsCumul works
      // out from their present ones, not AEtat. The other lines go through AutoriserSelection,
      // which does the same for an unfolded total and then refuses the total itself.
      if (a != nullptr && EstCumul(n, *a) && !FTable->EstDeploye(n) && AvecCocheArticle(*a)) {
        CocherFilsCumul(AListe, n);
      } else if (AutoriserSelection(AListe, l, -1)) {
        AListe.ChangerEtatCoche(l, AEtat, 1, true);
      }
    }
  }

  bool NumeroEnLigne(uint32_t ANumero, int32_t& ALigne) override {
    ALigne = FTable->NumeroEnLigne(ANumero);
    return ALigne >= 0;
  }
  // Negative lines give 0 without asking the table, so callers may pass any line and need only
  // test the result.
  bool LigneEnNumero(int32_t ALigne, uint32_t& ANumero) override {
    ANumero = ALigne >= 0 ? FTable->LigneEnNumero(ALigne) : 0;
    return ANumero != 0;
  }

  bool AjusterCoches(TNoyauListeSelec& AListe, bool ACochee, bool, std::vector<int32_t>& ACochees,
                     std::vector<int32_t>& ADecochees) override {
    // Taken before the sets change: what is selectable may depend on what is checked, and the list
    // has to be redrawn if the answer differs afterwards.
    const TypeNumeros LNonSelectionnablesAvant = NonSelectionnables();
    const size_t LAvant = FNumerosCoches.size() + FNumerosDecoches.size();
    // Partial references are removed only when a line is deselected in a list without a check
    // column. Deselecting one line of an article shown on several then deselects them all.
    Fusionner(FNumerosCoches, ACochees, !AListe.AvecColonneCheck() && !ACochee);
    Fusionner(FNumerosDecoches, ADecochees, false);
    ApresAjusterCoches(AListe);
    if (NonSelectionnables() != LNonSelectionnablesAvant) AListe.Rafraichir();
    // Recorded after ApresAjusterCoches so that its corrections are included. These references are
    // what a later renumbering load restores from.
    FRefsCochees = References(FNumerosCoches);
    FRefsDecochees = References(FNumerosDecoches);
    if (!AListe.AvecColonneCheck() && FNumerosCoches.size() + FNumerosDecoches.size() == LAvant) return false;
    ACochees = Lignes(FNumerosCoches);
    ADecochees = Lignes(FNumerosDecoches);
    return true;
  }

  std::vector<int32_t> GetLignesLiees(int32_t ALigne) override {
    uint32_t n = 0;
    if (!LigneEnNumero(ALigne, n)) return {ALigne};
    // The line asked for comes first, followed by the other shown lines of the same reference.
    // Articles that are not shown have no line to give.
    std::vector<int32_t> r{ALigne};
    for (int32_t l : Lignes(FTable->NumerosDeMemeRef(std::span<const uint32_t>(&n, 1))))
      if (l != ALigne) r.push_back(l);
    return r;
  }

  // A total line follows its children's current states (it is never checked
  // itself); another line, the content's initial state of its article.
  TypeEtatCoche EtatCocheInitial(TNoyauListeSelec& AListe, int32_t ALigne) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    if (a == nullptr) return cEtatDecoche;
    if (EstCumul(n, *a)) return EtatCumul(AListe, n, true);
    return EtatCocheInitialArticle(AListe, *a);
  }

  // The scan stops at the first sign of a mix. An unchecked article counts against the header only
  // if the header could check it: one checked article beside an unselectable, unchecked one still
  // gives cEtatCoche. Lines hidden by an active search are left out, and a list with nothing
  // checked gives cEtatDecoche.
  TypeEtatCoche EtatCocheTitre(TNoyauListeSelec& AListe) override {
    bool LCochee = false, LDecochee = false;
    const bool LFiltre = AListe.FiltreRechercheActif();
    for (int32_t l = 0; l < AListe.GetNombreLignes(); ++l) {
      uint32_t n = 0;
      const T* a = Article(l, n);
      if (a == nullptr || !AvecCocheArticle(*a) || (LFiltre && !AListe.EstLigneVisible(l))) continue;
      const TypeEtatCoche e = AListe.GetEtatCoche(l);
      if (e == cEtatMixte || e == cEtatPseudoMixte) return cEtatMixte;
      if (EstEtatCoche(e))
        LCochee = true;
      else if (EstCochableParTitre(*a) && FTable->EstSelectionnable(*a))
        LDecochee = true;
      if (LCochee && LDecochee) return cEtatMixte;
    }
    return LCochee ? cEtatCoche : cEtatDecoche;
  }

  // For a line without an article this answers true while CocheEditable answers false: such a line
  // has a check, but the user cannot change it.
  bool AvecCoche(int32_t ALigne) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    return a == nullptr || AvecCocheArticle(*a);
  }
  bool CocheEditable(int32_t ALigne) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    return a != nullptr && AvecCocheArticle(*a);
  }

  bool LignesACocherDepuisTitre(TNoyauListeSelec& AListe, TypeEtatCoche AEtatTitre,
                                std::vector<int32_t>& ALignes) override {
    // The choice rests on the numeric values of TypeEtatCoche, so reordering that enumeration
    // would change what a click on the header does.
    const int32_t H = static_cast<int32_t>(AEtatTitre);
    TypeCocheDepuisTitre LGenre = H == 2 || H == 4 ? ctTout : (H == 1 || H == 3 ? ctRien : ctReinitialiser);
    // Avoids a click that would change nothing useful. With H at 2 and all shown articles
    // initially checked, ctTout becomes ctRien. In a reset where all are initially unchecked,
    // ctReinitialiser becomes ctTout. Totals are left out, as their state only repeats that of
    // their children.
    if (H == 2 || LGenre == ctReinitialiser) {
      bool LTousCoches = true, LTousDecoches = true;
      for (uint32_t n : NumerosAffiches()) {
        const T* a = Xi()->Contenu(n);
        if (a == nullptr || EstCumul(n, *a)) continue;
        const bool c = EstEtatCoche(EtatCocheInitialArticle(AListe, *a));
        LTousCoches = LTousCoches && c;
        LTousDecoches = LTousDecoches && !c;
      }
      if (H == 2 && LTousCoches) LGenre = ctRien;
      if (LGenre == ctReinitialiser && LTousDecoches) LGenre = ctTout;
    }
    TypeNumeros LNumeros;
    if (!ArticlesACocherDepuisTitre(AListe, LGenre, LNumeros)) return false;
    ALignes = Lignes(LNumeros);
    return true;
  }

  void SurDecochageIncompatible(TNoyauListeSelec& AListe, int32_t ALigne) override {
    uint32_t n = 0;
    if (!LigneEnNumero(ALigne, n)) return;
    for (uint32_t f : FTable->GetListeFils(n, false)) ChangerEtatArticle(AListe, f, cEtatDecoche, 2);
  }

  void SurDeploiement(TNoyauListeSelec& AListe, bool ADeployer) override {
    TContenuSelec::SurDeploiement(AListe, ADeployer);
    // With no check column the checked set is the selection, and an article folded out of sight
    // must not stay selected. With a check column, hidden articles keep their checks.
    if (!AListe.AvecColonneCheck())
      std::erase_if(FNumerosCoches, [this](uint32_t n) { return FTable->NumeroEnLigne(n) < 0; });
  }

  void SurBoutonCumul(TNoyauListeSelec& AListe, int32_t ALigne, TypeBoutonCumul ABouton, const TRect& ARect) override {
    TContenuSelec::SurBoutonCumul(AListe, ALigne, ABouton, ARect);
    uint32_t n = 0;
    T a;
    // The handler works on a copy, and only a true answer sends it to the table. LireArticle fails
    // on a line without an article, and the handler is then not called.
    if (LireArticle(ALigne, n, a) && SurBoutonCumulArticle(AListe, n, a, ALigne, ABouton, ARect))
      ArticleModifieParClic(AListe, n, a);
  }
  void SurClicCellule(TNoyauListeSelec& AListe, int32_t ALigne, int32_t AColonne, TShiftState AShift,
                      TPoint APoint) override {
    TContenuSelec::SurClicCellule(AListe, ALigne, AColonne, AShift, APoint);
    uint32_t n = 0;
    T a;
    if (LireArticle(ALigne, n, a) && SurClicCelluleArticle(AListe, n, a, AColonne, ALigne, AShift, APoint))
      ArticleModifieParClic(AListe, n, a);
  }
  void GetHintBoutonCumul(String& ATexte, TNoyauListeSelec& AListe, int32_t ALigne, TypeBoutonCumul ABouton) override {
    ATexte.clear();
    uint32_t n = 0;
    if (const T* a = Article(ALigne, n)) GetHintBoutonCumulArticle(ATexte, AListe, n, *a, ALigne, ABouton);
  }
  TGraphic* GetImageCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                            TypeOptionsAffichageImageCellule& AOptions) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    return a != nullptr ? GetImageArticle(AListe, n, *a, AColonne, ALigne, AOptions) : nullptr;
  }
  void GetCaractereCellule(TypeInfoChar& ACaractere, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                           TypeOptionsAffichageImageCellule& AOptions) override {
    ACaractere = TypeInfoChar();
    uint32_t n = 0;
    if (const T* a = Article(ALigne, n)) GetCaractereArticle(ACaractere, AListe, n, *a, AColonne, ALigne, AOptions);
  }
  bool GetOptionsCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                         TypeOptionsAffichageCellule& AOptions) override {
    uint32_t n = 0;
    T a;
    if (!LireArticle(ALigne, n, a)) return TContenuSelec::GetOptionsCellule(AListe, AColonne, ALigne, AOptions);
    // Completes the copy for this one column just before it is used. The table itself is not
    // modified, so the work is redone at each call.
    FTable->DoCompleter(a, n, std::span<const int32_t>(&AColonne, 1));
    return GetOptionsCelluleArticle(AListe, n, a, AColonne, ALigne, AOptions);
  }
  void GetTexteCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne) override {
    ATexte.clear();
    if (AColonne == -1) return;
    // The editor comes first so that a line in edit shows the values being typed, not the ones
    // still stored in the table.
    if (FEditeur.GetTexteStd(AListe, AColonne, ALigne, ATexte)) return;
    uint32_t n = 0;
    T a;
    if (!LireArticle(ALigne, n, a)) return;
    FTable->DoCompleter(a, n, std::span<const int32_t>(&AColonne, 1));
    ATexte = FTable->GetTexteColonneStd(n, a, AColonne);
  }
  void GetHintCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                      bool& AForcer) override {
    ATexte.clear();
    AForcer = false;
    uint32_t n = 0;
    if (const T* a = Article(ALigne, n)) GetHintArticle(ATexte, AListe, n, *a, AColonne, ALigne, AForcer);
    // The base class supplies a hint only when the article has none, and may then set AForcer
    // itself.
    if (ATexte.empty()) TContenuSelec::GetHintCellule(ATexte, AListe, AColonne, ALigne, AForcer);
  }
  bool AvantDessinCoche(TNoyauListeSelec& AListe, int32_t ALigne, const TRect& ARect, TypeEtatCoche AEtat,
                        TCanvas* ACanvas) override {
    uint32_t n = 0;
    const T* a = Article(ALigne, n);
    return a == nullptr || AvantDessinCocheArticle(AListe, n, *a, ALigne, ARect, AEtat, ACanvas);
  }
  void ApresDessinCellule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                          const TypeOptionsAffichageCellule& AOptions, TCanvas* ACanvas, const TRect& ARect) override {
    FEditeur.DessinerCellule(AListe, AColonne, ALigne, AOptions, ACanvas, ARect);
  }

  bool EditerCelluleContenu(TNoyauListeSelec& AListe, TypeModeEditionSelec AMode, int32_t AColonne,
                            int32_t& ALigne) override {
    // A custom input adds its articles and reloads the list at once: the table is not held in edit.
    if (AMode != cEditSelecNouveau || !FEditeur.AvecSaisieCustom()) FTable->SetEnEdition(true);
    bool LFini = true;
    // Releases the table on each way out, including a failed edit, for which LFini is still true.
    // Only an edit that moved on to another existing line keeps it held.
    const auto LFin = SurSortie([&] {
      if (LFini) FTable->SetEnEdition(false);
    });
    const int32_t LDepart = ALigne;
    T a;
    uint32_t n = 0;
    if (!FEditeur.OnEdit(AListe, AMode, AColonne, ALigne, a, n)) return false;
    LFini = ALigne == LDepart || ALigne >= Xi()->GetNombreTri();
    // A new article has no number yet: ValiderCreation finishes the work once it has been added.
    if (n == 0) return true;
    // Only a single-cell edit is written to the table here. A line edit stays in the editor's copy
    // until ValiderEditionLigne records it.
    if (AMode == cEditSelecCellule) {
      FTable->CompleterPourTri(AListe.Colonnes().GetTriPrimaire(), AListe.Colonnes().GetTriSecondaire(), a);
      Xi()->Modifier(n, a);
    }
    ApresModificationArticle(n, a);
    FNumerosModifies.insert(n);
    if (!AListe.AvecColonneCheck()) SelectionnerSeul(AListe, n);
    return true;
  }

  bool ValiderEditionLigne(TNoyauListeSelec& AListe, TypeEtatValidation AEtat, int32_t& ALigne) override {
    const uint32_t n = FEditeur.OnMultiEdit(AListe, AEtat, ALigne);
    // 0 covers a start on an unreadable line as well as an abandon. In both cases there is nothing
    // to record.
    if (n == 0) return false;
    if (AEtat == cValidationOk) ArticleEnregistre(AListe, n);
    return true;
  }

  void ValiderCreation(TNoyauListeSelec& AListe, TypeEtatValidation AEtat) override {
    const uint32_t n = FEditeur.OnNouveau(AListe, AEtat);
    if (AEtat != cValidationOk || n == 0) return;
    T a;
    if (!Xi()->Lire(n, a)) return;
    if (FTable->CompleterPourTri(AListe.Colonnes().GetTriPrimaire(), AListe.Colonnes().GetTriSecondaire(), a))
      Xi()->Modifier(n, a);
    FNumerosModifies.insert(n);
    if (!AListe.AvecColonneCheck()) {
      // In a list without a check column the created article becomes the sole selection, except
      // when creations are chained, where the selection is left empty for the next one. The
      // references are updated at once so that a reload by reference finds the same selection.
      FNumerosCoches.clear();
      if (!AListe.AvecOption(olsCreationEnchainee)) FNumerosCoches.insert(n);
      FRefsCochees = References(FNumerosCoches);
    }
    ApresModificationArticle(n, a);
  }

  int32_t ChercherLigne(TNoyauListeSelec& AListe, const String& ATexte) override {
    if (!AListe.AvecOption(olsRechercheParTri)) return -2;
    T LCherche;
    InitialiserArticleRecherche(LCherche, AListe, ATexte, AListe.Colonnes().GetTriPrimaire());
    const int32_t LNombre = Xi()->GetNombreTri();
    for (int32_t l = 0; l < LNombre; ++l) {
      uint32_t n = 0;
      const T* a = Article(l, n);
      if (a != nullptr && AccepterLigneRecherche(AListe, l) && FTable->ComparerPourTri(*a, LCherche) >= 0) return l;
    }
    return LNombre - 1;
  }

  void Trier(TNoyauListeSelec&, int32_t APrimaire, int32_t ASecondaire) override {
    const int32_t c[] = {APrimaire, ASecondaire};
    FTable->SetColonnesTri(c);
  }

  bool AvecLignesIncompatibles() override { return static_cast<bool>(FComparaison); }
  // A total line's state follows its children's current states.
  bool EtatsInitiauxFixes() override { return false; }

  bool LignesCompatibles(TNoyauListeSelec&, int32_t ALigne, int32_t AAutre) override {
    if (!FComparaison) return true;
    uint32_t n = 0, m = 0;
    const T* a = Article(ALigne, n);
    const T* b = Article(AAutre, m);
    // A line without an article conflicts with nothing. FComparaison is only called with two real
    // articles.
    return a == nullptr || b == nullptr || FComparaison(*a, *b);
  }

  bool CelluleEnLectureSeule(TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne) override {
    return !FEditeur.EstEditable(AListe, AColonne, ALigne);
  }

  bool PeutValiderContenu(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override {
    // Unchecking an initially checked article is a choice too, so either set is enough. The sets
    // are tested rather than the lines received, so hidden checked articles count.
    return !FNumerosCoches.empty() || !FNumerosDecoches.empty();
  }

  // --- Check states by article
  // The current state of an article: the user's changes, else its initial state.
  TypeEtatCoche EtatCocheArticle(TNoyauListeSelec& AListe, uint32_t ANumero) {
    const T* a = Xi()->Contenu(ANumero);
    if (a == nullptr || !AvecCocheArticle(*a)) return cEtatDecoche;
    // Totals are settled before the sets are read, since their state must always come from their
    // children.
    if (EstCumul(ANumero, *a)) return EtatCumul(AListe, ANumero, true);
    if (FNumerosCoches.contains(ANumero)) return cEtatCoche;
    if (FNumerosDecoches.contains(ANumero)) return cEtatDecoche;
    return EtatCocheInitialArticle(AListe, *a);
  }
  // The state of a total from its children's (current or initial) states.
  TypeEtatCoche EtatCumul(TNoyauListeSelec& AListe, uint32_t ANumero, bool ACourant) {
    std::set<TypeEtatCoche> LEtats;
    for (uint32_t f : FTable->GetListeFils(ANumero, false)) {
      const T* a = Xi()->Contenu(f);
      // Children that are hidden, unselectable or totals themselves do not count. As sub-totals
      // are skipped, the call to EtatCocheArticle below cannot come back into this method.
      if (a == nullptr || FTable->NumeroEnLigne(f) < 0 || !FTable->EstSelectionnable(*a) || EstCumul(f, *a)) continue;
      LEtats.insert(ACourant ? EtatCocheArticle(AListe, f) : EtatCocheInitialArticle(AListe, *a));
    }
    return EtatDEnsemble(LEtats);
  }
  // A set of children's states as the total shows it.
  static TypeEtatCoche EtatDEnsemble(const std::set<TypeEtatCoche>& AEtats) {
    // No children, or only unchecked ones, give cEtatDecoche. {cEtatCoche} gives cEtatPseudoCoche,
    // and {cEtatCoche, cEtatDecoche} gives cEtatPseudoMixte. The pseudo states distinguish a
    // total's deduced state from a check set on an article.
    if (AEtats.empty() || AEtats == std::set<TypeEtatCoche>{cEtatDecoche}) return cEtatDecoche;
    if (AEtats == std::set<TypeEtatCoche>{cEtatCoche} || AEtats == std::set<TypeEtatCoche>{cEtatPseudoCoche})
      return cEtatPseudoCoche;
    return cEtatPseudoMixte;
  }

 protected:
  TNoyauListeSelec* ListeAttachee() const noexcept { return FListe; }

  // The article of a line (nil when none), with its number.
  const T* Article(int32_t ALigne, uint32_t& ANumero) {
    ANumero = 0;
    if (!LigneEnNumero(ALigne, ANumero)) return nullptr;
    return Xi()->Contenu(ANumero);
  }
  bool LireArticle(int32_t ALigne, uint32_t& ANumero, T& AArticle) {
    return LigneEnNumero(ALigne, ANumero) && Xi()->Lire(ANumero, AArticle);
  }
  bool EstCumul(uint32_t ANumero, const T& AArticle) const {
    // Whether an article is a total is asked of the display table's formatting each time. Nothing
    // is cached, so the answer follows a regrouping.
    TypeOptionsAffichageCumul o = TypeOptionsAffichageCumul::Initialiser();
    FTable->FormatCumulStd(ANumero, AArticle, o);
    return o.FEstUnCumul;
  }

  std::vector<int32_t> Lignes(const TypeNumeros& ANumeros) const {
    std::vector<int32_t> r;
    for (uint32_t n : ANumeros)
      if (int32_t l = FTable->NumeroEnLigne(n); l >= 0) r.push_back(l);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
  }

  // The articles shown, in display order.
  std::vector<uint32_t> NumerosAffiches() const {
    std::vector<uint32_t> r;
    const int32_t LNombre = Xi()->GetNombreTri();
    // The lower bound matters because a negative count converted to size_t would ask for an
    // enormous reservation.
    r.reserve(size_t(std::max(0, LNombre)));
    for (int32_t l = 0; l < LNombre; ++l)
      if (uint32_t n = FTable->LigneEnNumero(l)) r.push_back(n);
    return r;
  }

 private:
  std::unique_ptr<TTableAff<T>> FTable;
  // FNumerosInitiaux and FNumerosLibelle are rebuilt by Charger and only feed the captions.
  // FNumerosLibelle holds references in spite of its type.
  TypeNumeros FNumerosCoches, FNumerosDecoches, FNumerosInitiaux, FNumerosLibelle, FNumerosModifies;
  // References (not numbers: a reload may renumber the articles).
  TypeNumeros FRefsCochees, FRefsDecochees, FRefsACocher;
  bool FLibelleAutomatique = true;
  TEditeurSelecXi<T> FEditeur;
  TypeMethodeComparaisonContenuLignes FComparaison;
  // Set before a reload that must restore the checks from the references, and cleared by the
  // Charger that does it.
  bool FRestaurer = false;
  // Not owned. Null until Attacher or Charger has run.
  TNoyauListeSelec* FListe = nullptr;

  TypeNumeros References(const TypeNumeros& ANumeros) const {
    TypeNumeros r;
    for (uint32_t n : ANumeros)
      if (const T* a = Xi()->Contenu(n)) r.insert(FTable->GetNumeroArticleRef(*a));
    return r;
  }
  // One reference may give several numbers, as an article can appear more than once in the table.
  // References that are no longer present are dropped silently.
  TypeNumeros NumerosDesReferences(const TypeNumeros& ARefs) const {
    TypeNumeros r;
    if (ARefs.empty()) return r;
    for (uint32_t n : Xi()->GetNumerosArticles())
      if (ARefs.contains(FTable->GetNumeroArticleRef(*Xi()->Contenu(n)))) r.insert(n);
    return r;
  }
  TypeNumeros MemeRef(uint32_t ANumero) const {
    return FTable->NumerosDeMemeRef(std::span<const uint32_t>(&ANumero, 1));
  }
  TypeNumeros NonSelectionnables() const { return FTable->ArticlesNonSelectionnables(); }

  // The list's lines into the content's numbers: a shown number the list no
  // longer holds leaves (with its same-reference numbers); the numbers of the
  // list's lines come in with theirs. Hidden numbers stay.
  void Fusionner(TypeNumeros& ANumeros, const std::vector<int32_t>& ALignes, bool ARetirerRefsPartielles) {
    // Suppose the content holds {2, 5, 9}, where 2 and 5 share a reference and 9 is hidden, and
    // the list now holds only the line of 5. Number 2 is shown but missing from the list, so 2 and
    // 5 both leave, and 9 stays because the list cannot speak for it. The result is {9}.
    TypeNumeros LListe;
    for (int32_t l : ALignes)
      if (uint32_t n = FTable->LigneEnNumero(l)) LListe.insert(n);
    TypeNumeros LRetires;
    for (uint32_t n : ANumeros)
      if (FTable->NumeroEnLigne(n) >= 0 && !LListe.contains(n)) LRetires.merge(MemeRef(n));
    // Catches a reference only partly held by the list even when the content did not have it yet:
    // if one of its shown numbers is missing from the list, the whole reference is refused. Hidden
    // numbers do not count as missing.
    if (ARetirerRefsPartielles)
      for (uint32_t n : LListe) {
        const TypeNumeros m = MemeRef(n);
        if (!std::all_of(m.begin(), m.end(),
                         [&](uint32_t k) { return LListe.contains(k) || FTable->NumeroEnLigne(k) < 0; }))
          LRetires.insert(m.begin(), m.end());
      }
    for (uint32_t n : LRetires) ANumeros.erase(n);
    // A reference removed above must not return through its remaining line, hence the test. For
    // the others, one line brings in all the numbers of its reference.
    for (uint32_t n : LListe)
      if (!LRetires.contains(n)) ANumeros.merge(MemeRef(n));
  }

  String TexteLibelleSelection() const {
    TypeNumeros LRefs;
    // Starts from the initially checked articles less those the user unchecked, then adds the
    // user's own checks. Totals never count: Charger keeps them out of FNumerosInitiaux and the
    // second loop skips them.
    for (uint32_t n : FNumerosInitiaux)
      if (!FNumerosDecoches.contains(n) && Xi()->ArticleExiste(n)) LRefs.insert(FTable->NumeroEnNumeroVrai(n));
    for (uint32_t n : FNumerosCoches)
      if (const T* a = Xi()->Contenu(n); a != nullptr && !EstCumul(n, *a))
        LRefs.insert(FTable->GetNumeroArticleRef(*a));
    return EntierAvecSeparateurMilliers(int64_t(LRefs.size()));
  }

  // The incompatible articles of ANumero are unchecked.
  void DecocherArticlesIncompatibles(TNoyauListeSelec& AListe, uint32_t ANumero) {
    if (!FComparaison) return;
    const T* a = Xi()->Contenu(ANumero);
    if (a == nullptr) return;
    // The article and the set are both copied: the loop erases from FNumerosCoches, and the calls
    // to the list may have effects on the content while it runs.
    const T LArticle = *a;
    const TypeNumeros LCoches = FNumerosCoches;
    for (uint32_t m : LCoches) {
      const T* b = Xi()->Contenu(m);
      if (m == ANumero || b == nullptr || FComparaison(LArticle, *b)) continue;
      if (int32_t l = FTable->NumeroEnLigne(m); l >= 0) AListe.ChangerEtatCoche(l, cEtatDecoche, 2, false);
      FNumerosCoches.erase(m);
      // Erasing the check is not enough for an article that starts checked: EtatCocheArticle would
      // fall back on its initial state and show it checked again.
      if (EstEtatCoche(EtatCocheInitialArticle(AListe, *b))) FNumerosDecoches.insert(m);
    }
  }

  // The article rule: every number of ANumero's reference takes AEtat.
  void ChangerEtatArticle(TNoyauListeSelec& AListe, uint32_t ANumero, TypeEtatCoche AEtat, int32_t AMode) {
    for (uint32_t m : MemeRef(ANumero)) {
      const T* a = Xi()->Contenu(m);
      if (a == nullptr || !AvecCocheArticle(*a) || !FTable->EstSelectionnable(*a)) continue;
      const T LArticle = *a;
      const TypeEtatCoche LInitial = EtatCocheInitialArticle(AListe, LArticle);
      const TypeEtatCoche LCourant = EtatCocheArticle(AListe, m);
      // cEtatMixte stands here for a return to the initial state, so the article is skipped when
      // it is already there. The other states are compared directly with the current one.
      if (AEtat == cEtatMixte ? LCourant == LInitial : LCourant == AEtat) continue;
      if (int32_t l = FTable->NumeroEnLigne(m); l >= 0) {
        // Incompatible articles are unchecked before this one is checked, so the list never holds
        // the two together.
        if (EstEtatCoche(AEtat)) DecocherArticlesIncompatibles(AListe, m);
        AListe.ChangerEtatCoche(l, AEtat, AMode, false);
        // The content's sets follow the list's at once: the next articles read them.
        FNumerosCoches.erase(m);
        FNumerosDecoches.erase(m);
        // The list decides how the change is recorded, so its result is read back rather than
        // assumed: the article may be in its checked lines, in its unchecked ones, or in neither.
        const TypeEnsemble<int32_t> c = AListe.GetCoches(), d = AListe.GetDecoches();
        if (c.Contains(l)) FNumerosCoches.insert(m);
        if (d.Contains(l)) FNumerosDecoches.insert(m);
      } else {
        FNumerosCoches.erase(m);
        FNumerosDecoches.erase(m);
        // A hidden article has no line, so the sets alone record its state, and only where it
        // differs from the initial one. If it starts checked, unchecking puts it in
        // FNumerosDecoches and checking it again leaves it in neither set. With cEtatMixte it also
        // ends in neither.
        if (AEtat == cEtatDecoche && LInitial != cEtatDecoche) FNumerosDecoches.insert(m);
        if (AEtat == cEtatCoche) {
          DecocherArticlesIncompatibles(AListe, m);
          if (LInitial != cEtatCoche) FNumerosCoches.insert(m);
        }
      }
    }
  }

  // A total's children take the state its current state calls for, then the list refreshes once.
  void CocherFilsCumul(TNoyauListeSelec& AListe, uint32_t ANumero) {
    // Successive clicks run through a cycle. With one child initially checked and another not, the
    // total goes from mixed to all checked, then to all unchecked, then back to the initial mix.
    // When the initial states are not mixed, the cycle only alternates between checked and
    // unchecked.
    const TypeEtatCoche LCourant = EtatCumul(AListe, ANumero, true);
    TypeEtatCoche S = cEtatCoche;
    if (LCourant == cEtatDecoche)
      S = EtatCumul(AListe, ANumero, false) == cEtatPseudoMixte ? cEtatMixte : cEtatCoche;
    else if (LCourant == cEtatPseudoCoche)
      S = cEtatDecoche;
    CocherFils(AListe, ANumero, S);
    AListe.SurCocheModifiee(-1, S == cEtatCoche || S == cEtatMixte);
  }
  void CocherFils(TNoyauListeSelec& AListe, uint32_t ANumero, TypeEtatCoche S) {
    for (uint32_t f : FTable->GetListeFils(ANumero, true)) {
      const T* a = Xi()->Contenu(f);
      if (a == nullptr) continue;
      // A sub-total is never given a state: the change goes down to its own children instead.
      if (EstCumul(f, *a)) {
        CocherFils(AListe, f, S);
        continue;
      }
      if (S == cEtatMixte && EtatCocheArticle(AListe, f) != cEtatDecoche) continue;
      // Checking or unchecking reaches the hidden children as well, but a return to the initial
      // states touches only the shown ones.
      if (FTable->NumeroEnLigne(f) >= 0 || S != cEtatMixte) ChangerEtatArticle(AListe, f, S, 2);
    }
  }

  void ArticleModifieParClic(TNoyauListeSelec& AListe, uint32_t ANumero, const T& AArticle) {
    // The article is stored before the hook runs, so the hook finds the new values in the table.
    // The reload comes last and takes account of what the hook changed.
    Xi()->Modifier(ANumero, AArticle);
    ApresModificationArticle(ANumero, AArticle);
    AListe.Actualiser(true);
  }

  void ArticleEnregistre(TNoyauListeSelec& AListe, uint32_t ANumero) {
    T a;
    // Read back from the table because EnregistrerArticle can be overridden, and what was stored
    // may differ from the editor's copy.
    if (!Xi()->Lire(ANumero, a)) return;
    if (FTable->CompleterPourTri(AListe.Colonnes().GetTriPrimaire(), AListe.Colonnes().GetTriSecondaire(), a))
      Xi()->Modifier(ANumero, a);
    FNumerosModifies.insert(ANumero);
    ApresModificationArticle(ANumero, a);
  }

  void SelectionnerSeul(TNoyauListeSelec& AListe, uint32_t ANumero) {
    FNumerosCoches.clear();
    if (Xi()->ArticleExiste(ANumero)) {
      // The edit may have changed the article's place or hidden it, so the lines are brought up to
      // date before its line is asked for. An article left without a line, or not selectable,
      // leaves the selection empty.
      FTable->MajVisibilitesEtTri();
      const int32_t l = FTable->NumeroEnLigne(ANumero);
      if (l >= 0 && AutoriserSelection(AListe, l, -1)) FNumerosCoches.insert(ANumero);
    }
    FRefsCochees = References(FNumerosCoches);
  }
};

template <class T>
bool TContenuSelecAff<T>::ArticlesACocherDepuisTitre(TNoyauListeSelec& AListe, TypeCocheDepuisTitre AGenre,
                                                     TypeNumeros& ANumeros) {
  const std::vector<uint32_t> LAffiches = NumerosAffiches();
  switch (AGenre) {
    case ctRien:
      for (uint32_t n : LAffiches) {
        // Both records are cleared first, then an article that starts checked is marked as
        // unchecked by the user, since clearing alone would return it to its checked initial
        // state.
        FNumerosCoches.erase(n);
        FNumerosDecoches.erase(n);
        const T* a = Xi()->Contenu(n);
        if (a != nullptr && !EstCumul(n, *a) && EstEtatCoche(EtatCocheInitialArticle(AListe, *a)))
          FNumerosDecoches.insert(n);
      }
      ANumeros.clear();
      // All the shown articles have just been removed, so what remains is hidden.
      // LignesACocherDepuisTitre finds no line for these, and the list ends with nothing checked
      // while they keep their checks.
      for (uint32_t n : FNumerosCoches) ANumeros.insert(n);
      return true;
    case ctTout: {
      // Starts from the articles already checked, so that hidden ones, or ones the header may not
      // check, are not lost.
      ANumeros = FNumerosCoches;
      std::vector<uint32_t> LNumeros;
      for (uint32_t n : LAffiches) {
        const T* a = Xi()->Contenu(n);
        if (a == nullptr) continue;
        if (!EstCumul(n, *a)) {
          LNumeros.push_back(n);
          continue;
        }
        // A total is replaced by its shown children. A child may thus be listed twice, once for
        // itself and once through its total, which does no harm since the results go into sets.
        for (uint32_t f : FTable->GetListeFils(n, false))
          if (FTable->NumeroEnLigne(f) >= 0) LNumeros.push_back(f);
      }
      for (uint32_t n : LNumeros) {
        const T* a = Xi()->Contenu(n);
        if (a == nullptr || EstCumul(n, *a) || !FTable->EstSelectionnable(*a) || !EstCochableParTitre(*a)) continue;
        DecocherArticlesIncompatibles(AListe, n);
        FNumerosDecoches.erase(n);
        FNumerosCoches.insert(n);
        ANumeros.insert(n);
      }
      return true;
    }
    case ctReinitialiser:
      for (uint32_t n : LAffiches) {
        FNumerosCoches.erase(n);
        FNumerosDecoches.erase(n);
      }
      // The references are recorded after the shown articles were cleared and before the reload,
      // because FRestaurer makes Charger rebuild the sets from them. With older references the
      // reload would bring back the checks just removed. Hidden articles keep theirs.
      FRefsCochees = References(FNumerosCoches);
      FRefsDecochees = References(FNumerosDecoches);
      FRestaurer = true;
      AListe.Actualiser(true);
      return false;
  }
  return false;
}
