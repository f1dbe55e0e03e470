// Indexes of the Xi tables: an order over the articles, ranks from 1 to the
// number of entries, look-ups from a rank to an article number and back,
// searches by key and enumerations that survive changes.
//
// Every table has its creation index (all live articles by number). A sorted
// index (TIndexComparaison_) orders its articles by a record comparator, then
// unique-mode entries before non-unique ones, then by number: it is a hook of
// its table, kept up to date on every change and transaction. Its entries live
// in a B-tree with order statistics, so rank and number look-ups stay
// logarithmic; non-unique insertions wait in a pending set and go in sorted, in
// one pass, at the next query. An indexing-mode procedure decides for each
// record whether it enters and whether its key must be unique (filtered
// indexes on a Boolean field). Ranks count from 1; 0 means absent.
//
//   auto* LIndex = LXi->CreerIndex({u"Nom", u"!Date"}, true);   // unique on (Nom, Date descending), the table's
//   LIndex->GetNumero(1);                                       // the first article in that order
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/BTreeSet.h"
#include "grid/Xi.h"

class TComparateurChamps;

// Compares two records on the first ANiveau sort fields (all of them when ANiveau <= 0).
using TComparateurContenu_ = std::function<int32_t(const void* A, const void* B, int32_t ANiveau)>;

// Raised by the order verification (option "verifindexes").
inline constexpr TChaineRessource SErreurTri{u"Erreur de tri !"};
inline constexpr TChaineRessource SErreurTriModeIndexation{u"Erreur de tri (mode indexation) !"};
inline constexpr TChaineRessource SErreurTriDoublon{u"Erreur de tri (doublon) !"};
inline constexpr TChaineRessource SErreurTriNumeros{u"Erreur de tri (numéros articles sur tri non unique)"};

class TIndexXi : public THookXi {
 public:
  using THookXi::THookXi;

  // Enumeration: the first entry, then each next one; number 0 at the end.
  virtual void PremierParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) = 0;
  virtual void SuivantParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) = 0;
  // 0 when the rank is 0 or above the number of entries.
  virtual uint32_t GetNumero(int32_t ARang) = 0;
  // 0 when the article is not in the index.
  virtual int32_t GetRang(uint32_t ANumero) = 0;
  virtual std::vector<uint32_t> GetNumeros() = 0;
  virtual int32_t GetNombre() = 0;

  TEtatHook DebutTransaction() override { return nullptr; }
  // The class name, then the comparator's text when there is one.
  String ToString() const;
  const TComparateurChamps* GetComparateurChamps() const noexcept { return FObjetComparateur.get(); }

 protected:
  ~TIndexXi() override;
  std::unique_ptr<TComparateurChamps> FObjetComparateur;
  TComparateurContenu_ FComparateurContenu;
};

// All live articles by number; computed from the table's count, base and free positions.
class TIndexCreation_ final : public TIndexXi {
 public:
  using TIndexXi::TIndexXi;
  // The ARang-th live number of a table counting ANombre articles.
  uint32_t NumeroDeRang(int32_t ARang, int32_t ANombre) const;
  void PremierParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) override;
  void SuivantParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) override;
  uint32_t GetNumero(int32_t ARang) override;
  int32_t GetRang(uint32_t ANumero) override;
  std::vector<uint32_t> GetNumeros() override;
  int32_t GetNombre() override;
  void AnnulerTransaction(TEtatHook) override {}
  void ValiderTransaction(TEtatHook) override {}
};

// The two standard mode procedures.
class TAuxDeclIndex : public TClasseNonInstanciable {
 public:
  static TypeModeIndexation DeclIndexUnique(const void*) { return modeUnique; }
  static TypeModeIndexation DeclIndexNonUnique(const void*) { return modeNonUnique; }
};
TProcModeIndex_ ProcModeIndexStd(bool AUnique);

// A mode filter on a Boolean field: one mode for false, one for true.
class TFiltreChampBool {
 public:
  TFiltreChampBool(int32_t AOffset, TypeModeIndexation AModeFaux, TypeModeIndexation AModeVrai)
      : FOffset(AOffset), FModes{AModeFaux, AModeVrai} {}
  TypeModeIndexation Filtrer(const void* AContenu) const noexcept {
    return FModes[*(static_cast<const uint8_t*>(AContenu) + FOffset) != 0];
  }
  int32_t FOffset;
  TypeModeIndexation FModes[2];
};

// What a sorted index is made of.
struct TParametresIndex {
  TParametresIndex();
  TParametresIndex(TParametresIndex&&) noexcept;
  ~TParametresIndex();
  std::vector<TInfoChamp*> Champs;
  TComparateurContenu_ Comparateur;
  std::unique_ptr<TComparateurChamps> ObjetComparateur;
  TProcModeIndex_ ProcMode;
  std::unique_ptr<TFiltreChampBool> ObjetMode;
  // Comparateur is ObjetComparateur's comparison (as the makers set it): a rebuild may then sort
  // the keys it reads instead of comparing records.
  bool ComparateurDesChamps = false;
};
class TIndexComparaison_ : public TIndexXi {
 public:
  class TListeTrieeParNumeros;

  // Made by its table (TCustomXi::CreerHook, or the makers below), which owns
  // it; once registered it loads every live article.
  TIndexComparaison_(TCustomXi* AXi, TParametresIndex&& AParametres);
  // The comparator becomes the index's; its fields are the sort fields. The
  // makers answer an index that the table owns.
  static TIndexComparaison_* CreateChamps(TCustomXi* AXi, const TComparateurChamps& AComparateur,
                                          TProcModeIndex_ AProcMode, std::unique_ptr<TFiltreChampBool> AObjetMode);
  static TIndexComparaison_* CreateComparateur(TCustomXi* AXi, std::vector<TInfoChamp*> AChampsTri,
                                               TComparateurContenu_ AComparateur, TProcModeIndex_ AProcMode,
                                               std::unique_ptr<TFiltreChampBool> AObjetMode);
  void SurEnregistrement() override;

  // Searches by a key record on its first ANiveau fields (all when ANiveau <= 0).
  uint32_t ChercherPremier(const void* ACle, int32_t ANiveau);
  int32_t Compter(const void* ACle, int32_t ANiveau);
  std::vector<uint32_t> ChercherTous(const void* ACle, int32_t ANiveau);
  // The live indexed numbers among ANumeros, in index order; a number equal to
  // the previous one kept is dropped with ASansDoublons.
  std::vector<uint32_t> TrierSelonIndex(std::span<const uint32_t> ANumeros, bool ASansDoublons);

  void PremierParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) override;
  void SuivantParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) override;
  // Starts an enumeration at the first entry matching the key.
  void PremierParcoursDepuisCle(const void* ACle, int32_t ANiveau, int32_t& ARang, LeafNodeRef& APosition,
                                int64_t& AVersion, uint32_t& ANumero);
  uint32_t GetNumero(int32_t ARang) override;
  int32_t GetRang(uint32_t ANumero) override;
  std::vector<uint32_t> GetNumeros() override;
  int32_t GetNombre() override;

  bool AvantAjout(uint32_t ANumero, const void* AContenu) override;
  void ApresAjout(uint32_t ANumero) override;
  bool AvantModification(uint32_t ANumero, const void* AContenuActuel, const void* ANouveauContenu) override;
  void ApresModification(uint32_t ANumero) override;
  void SurSuppression(std::span<const uint32_t> ANumeros) override;
  void SurVidage() override;
  TEtatHook DebutTransaction() override;
  void AnnulerTransaction(TEtatHook AEtat) override;
  void ValiderTransaction(TEtatHook AEtat) override;
  bool RendreCleUnique(void* AContenu) override;
  // Taken when the index cannot refuse an entry (no unique mode) or does not read the field.
  bool PrendModificationEnLot(const TInfoChamp* AChamp) const override;
  void AvantModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros) override;
  void ApresModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros) override;

  const std::vector<TInfoChamp*>& GetChampsTri() const noexcept { return FChampsTri; }
  // The order check of the option "verifindexes"; raises Exception with its message.
  void Verifier();
  // For checks: the entries waiting in the pending set, and the tree's change counter.
  int32_t NombreEnAttente() const noexcept;
  int64_t Version() const noexcept;

 protected:
  ~TIndexComparaison_() override;

 private:
  struct TCle;
  std::unique_ptr<TListeTrieeParNumeros> FArbre;
  std::vector<TInfoChamp*> FChampsTri;
  TypeModeIndexation FModeEnAttente = modeNonIndexe;
  uint8_t FEtatAncien = 0;  // 0 unmoved, 1 pending, 2 not indexed, 3 in the tree at FAncienRang
  TProcModeIndex_ FProcModeIndex;
  std::unique_ptr<TFiltreChampBool> FObjetMode;
  // Standard procedures and Boolean filters give one indexed mode: the order needs no mode then.
  bool FModeStandard = false;
  bool FModeVariable = true;
  // The rank cache.
  int32_t FCacheRang = 0;
  LeafNodeRef FCachePosition;
  uint32_t FCacheNumero = 0;
  int64_t FCacheVersion = -1;
  // The place found by the last accepted unique-mode addition.
  LeafNodeRef FIndicePosition;
  uint32_t FIndiceNumero = 0;
  int64_t FIndiceVersion = -1;
  // A modification in progress.
  int32_t FAncienRang = 0;
  int32_t FNouveauRang = 0;
  bool FApresDernier = false;
  int64_t FVersionModification = -1;
  std::unique_ptr<BTreeSet> FEnAttente;
  // The batch of modifications in progress rebuilds the tree once written.
  bool FReconstruireApresLot = false;
  // The order is that of one Cardinal field compared as a number (the offset, -1 otherwise),
  // descending when asked, then of the number: a rebuild sorts the keys as integers.
  int32_t FOffsetCle = -1;
  bool FCleDescendante = false;
  // The order is that of one Integer or Cardinal field compared as a number (the offset, -1 otherwise): every
  // search in the tree first compares the numbers kept here by article number (as unsigned numbers in the index's
  // order), read from a dense array instead of the records. Every write of a record brings its number up to
  // date, except a transaction undone: from then on (until the index reads every record again) a search checks
  // what it found against the records, and a number left behind only costs a search over the records.
  int32_t FOffsetIndice = -1;
  uint32_t FMasqueIndice = 0;              // the sign bit for an Integer field; all bits more when descending
  mutable std::vector<uint32_t> FIndices;  // by number less the base less 1
  mutable uint32_t FBaseIndices = 0;
  bool FIndicesDouteux = false;

  TypeModeIndexation FModeConstant = modeNonUnique;  // the mode of the standard procedures

  TypeModeIndexation Mode(const void* AContenu) const {
    if (FModeStandard) return FModeConstant;
    return FObjetMode ? FObjetMode->Filtrer(AContenu) : FProcModeIndex(AContenu);
  }
  const void* Contenu(uint32_t ANumero) const noexcept;
  uint32_t IndiceDe(const void* AContenu) const noexcept {
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(AContenu) + FOffsetIndice, sizeof v);
    return v ^ FMasqueIndice;
  }
  // The kept number of an article (false when none is kept), and keeping it from its record.
  bool IndiceConnu(uint32_t ANumero, uint32_t& AIndice) const noexcept {
    const uint32_t p = ANumero - FBaseIndices - 1;
    if (ANumero <= FBaseIndices || p >= FIndices.size()) return false;
    AIndice = FIndices[p];
    return true;
  }
  void NoterIndice(uint32_t ANumero, const void* AContenu) const;
  void NoterIndice(uint32_t ANumero) const;
  const void* ContenuLu(uint32_t ANumero) const;
  // A search with the records' comparison AComplet, through the kept numbers first where there are some.
  LeafNodeRef Chercher(TCle& ACle, BTreeSet::TypeChercheur AComplet) const;
  int32_t ComparerOrdre(uint32_t A, uint32_t B) const;
  // The exact place of (record, number) in the tree.
  LeafNodeRef ChercherPlace(const void* AContenu, uint32_t ANumero) const;
  LeafNodeRef ChercherBorne(const void* ACle, int32_t ANiveau) const;
  LeafNodeRef ChercherUnique(const void* AContenu) const;
  void Rattraper();
  // Whether the order or the modes may read the field.
  bool LitChamp(const TInfoChamp* AChamp) const;
  bool Indexable(const void* AContenu) const { return FModeStandard || Mode(AContenu) != modeNonIndexe; }
  // Every indexable live article into an emptied tree, the numbers of ADabord first (given in an order
  // close to the index's, the sort then has little to do).
  void Reconstruire(std::span<const uint32_t> ADabord);
  void ReconstruireParCles();
  void InsererParRecherche(uint32_t ANumero);
  void RetirerDeLArbre(uint32_t ANumero);
};

// The typed forwarders.
template <class T>
class TIndexComparaison : public TIndexComparaison_ {
 public:
  using TIndexComparaison_::TIndexComparaison_;
  uint32_t ChercherPremier(const T& ACle, int32_t ANiveau = 0) {
    return TIndexComparaison_::ChercherPremier(&ACle, ANiveau);
  }
  int32_t Compter(const T& ACle, int32_t ANiveau = 0) { return TIndexComparaison_::Compter(&ACle, ANiveau); }
  std::vector<uint32_t> ChercherTous(const T& ACle, int32_t ANiveau = 0) {
    return TIndexComparaison_::ChercherTous(&ACle, ANiveau);
  }
  using TIndexComparaison_::ChercherPremier;
  using TIndexComparaison_::ChercherTous;
  using TIndexComparaison_::Compter;
};

// An enumeration over an index. MoveNext is true while it stands on a live
// article; the current article is the blank one when the number is not live.
struct TEnumerateurXi {
  uint8_t FEtat = 0;  // 0 not started, 1 on an article, 2 finished
  LeafNodeRef FPosition;
  int64_t FVersion = -1;
  int32_t FRang = 0;
  uint32_t FNumero = 0;
  TIndexXi* FIndex = nullptr;
  TCustomXi* FXi = nullptr;
  TArticleXi_* FArticle = nullptr;

  void Init(TIndexXi* AIndex);
  void InitDepuisCle(TIndexComparaison_* AIndex, const void* ACle, int32_t ANiveau);
  bool MoveNext();
  uint32_t GetNumero() const noexcept { return FNumero; }
};

TParametresIndex PreparerIndexChamps(TCustomXi* AXi, const std::vector<String>& AChamps, bool AUnique,
                                     const String& AChampFiltre);

// Creates a sorted index of a table from field names ("!" before a name: descending;
// "^" after a text field's name: ignoring case and accents), unique or not,
// filtered on a Boolean field when a name is given ("!Nom": the false ones).
// The table owns the index.
template <class TIndex = TIndexComparaison_>
TIndex* CreerIndexChamps(TCustomXi* AXi, const std::vector<String>& AChamps, bool AUnique,
                         const String& AChampFiltre = String()) {
  return AXi->CreerHook<TIndex>(PreparerIndexChamps(AXi, AChamps, AUnique, AChampFiltre));
}

// Sorted indexes and enumerations of a typed table.
template <class T>
TIndexComparaison<T>* CreerIndex(TCustomXi* AXi, const std::vector<String>& AChamps, bool AUnique,
                                 const String& AChampFiltre = String()) {
  return CreerIndexChamps<TIndexComparaison<T>>(AXi, AChamps, AUnique, AChampFiltre);
}
// An enumeration over the creation index.
inline TEnumerateurXi EnumererXi(TCustomXi* AXi) {
  TEnumerateurXi e;
  e.Init(AXi->GetIndexCreation());
  return e;
}
