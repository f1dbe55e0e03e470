// Xi tables: in-memory transactional tables of fixed-layout records.
//
// Every stored record is an article, a small object made of a header (mark,
// number) and one record of the table's record type. An article keeps its
// number, a 32-bit value, for as long as it lives; number 0 means "no article".
// The table adds, modifies, deletes and clears, reads by number, opens nested
// transactions that are committed or rolled back, and tells its hooks
// (observers that may veto) of every change. Indexes (IndexXi.h) are hooks; the
// table makes them (CreerHook), owns them and frees them when it goes.
// Operations report through their result and the last status; only reading in
// the raising mode throws. One thread (the main one); nothing is locked.
//
//   TPossede<TXi<TypeServeur>> LXi = NouveauPossede<TXi<TypeServeur>>();
//   uint32_t n = LXi->Ajouter(LServeur);        // 1 (base 0)
//   LXi->InitTrans(); LXi->SupprimerArticle(n); LXi->Rollback();   // back
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/CollectionTransactionnelle.h"
#include "base/Exceptions.h"
#include "base/ObjetInterfacable.h"
#include "serialization/TypeInfo.h"

class BTreeSet;
class TInfosChamps;
class TInfoChamp;
class TCustomXi;
class TIndexCreation_;
class TAllocateurRawObjects;
class TAllocateurParBloc;
struct TInfosTransaction;

inline constexpr TChaineRessource SArticleInexistant{u"Article inexistant"};

// Statuses of the last operation of a table.
inline constexpr int32_t CStatutFait = 0;
inline constexpr int32_t CStatutAjoute = 1;
inline constexpr int32_t CStatutAjoutRefuse = -2;
inline constexpr int32_t CStatutSuppressionInexistant = -3;
inline constexpr int32_t CStatutModificationInexistant = -4;
inline constexpr int32_t CStatutModificationRefusee = -5;
// A hook vetoed the deletion: nothing was deleted (the vetoing hook kept).
inline constexpr int32_t CStatutSuppressionRefusee = -6;

// The header of every article; the record follows at COffsetContenuArticle.
struct alignas(8) TArticleXi_ {
  int32_t FMarque = 0;   // transaction mark; -2 once its creation is committed to the outermost level
  uint32_t FNumero = 0;  // 0 for the blank article
  union {
    TArticleXi_* FSource;  // a backup: the live article whose earlier record it holds
    intptr_t FIndiceCree;  // a live article created in the open level: its place in the level's list
  };
  TArticleXi_() : FSource(nullptr) {}
};
inline constexpr int32_t COffsetContenuArticle = sizeof(TArticleXi_);
static_assert(COffsetContenuArticle == 16);

inline void* ContenuArticle(TArticleXi_* AArticle) noexcept {
  return reinterpret_cast<uint8_t*>(AArticle) + COffsetContenuArticle;
}
inline const void* ContenuArticle(const TArticleXi_* AArticle) noexcept {
  return reinterpret_cast<const uint8_t*>(AArticle) + COffsetContenuArticle;
}

// What a table knows of its record type, given by the article class.
struct TDescriptionArticle {
  const TTypeInfo* TypeInfo;                  // the reflection handle of the record
  bool Gere;                                  // the record holds counted fields (strings, interfaces, arrays)
  bool SansDestructeur;                       // false for every record type
  int32_t OffsetContenu;                      // the header's length
  int32_t TailleContenu;                      // the record's size
  int32_t TailleArticle;                      // header and record
  void (*ConstruireContenu)(void* AContenu);  // a blank record in raw memory
  void (*DetruireContenu)(void* AContenu);
  void (*Copier)(const void* ASource, void* ADestination);
  void (*Vider)(void* AContenu);            // back to the blank record
  void (*DetruireArticle)(void* AArticle);  // the record's destruction; nil when it does nothing
};

// The typed article: a header and a T.
template <class T>
struct TArticle : TArticleXi_ {
  static_assert(alignof(T) <= 8, "articles are aligned on 8 bytes");
  T& Contenu() noexcept { return *static_cast<T*>(ContenuArticle(this)); }
  const T& Contenu() const noexcept { return *static_cast<const T*>(ContenuArticle(this)); }
  static const TDescriptionArticle& Description() noexcept {
    static const TDescriptionArticle LDescription{
        TypeInfoDe<T>(),
        !std::is_trivially_copyable_v<T>,
        false,
        COffsetContenuArticle,
        int32_t(sizeof(T)),
        int32_t((COffsetContenuArticle + sizeof(T) + 7) / 8 * 8),
        [](void* p) { ::new (p) T(); },
        [](void* p) { static_cast<T*>(p)->~T(); },
        [](const void* s, void* d) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
        [](void* p) { *static_cast<T*>(p) = T(); },
        std::is_trivially_destructible_v<T>
            ? nullptr
            : +[](void* a) { static_cast<T*>(ContenuArticle(static_cast<TArticleXi_*>(a)))->~T(); },
    };
    return LDescription;
  }
};

// The saved state of a hook at the opening of a transaction level.
class TEtatTransactionHook {
 public:
  virtual ~TEtatTransactionHook() = default;
};
using TEtatHook = std::unique_ptr<TEtatTransactionHook>;

// An observer of a table, made by its table (TCustomXi::CreerHook), which owns
// it and frees it when the table goes.
class THookXi : public TObjetInterfacable {
 public:
  explicit THookXi(TCustomXi* AXi) : FXi(AXi) {}

  // The table has made and registered the hook (an index loads the live articles then).
  virtual void SurEnregistrement();

  // False vetoes the addition.
  virtual bool AvantAjout(uint32_t ANumero, const void* AContenu);
  virtual void ApresAjout(uint32_t ANumero);
  // False vetoes the modification.
  virtual bool AvantModification(uint32_t ANumero, const void* AContenuActuel, const void* ANouveauContenu);
  virtual void ApresModification(uint32_t ANumero);
  // False vetoes the deletion (SupprimerArticles then answers false, status CStatutSuppressionRefusee).
  virtual bool AvantSuppression(std::span<const uint32_t> ANumeros);
  // The records are still readable.
  virtual void SurSuppression(std::span<const uint32_t> ANumeros);
  virtual void ApresSuppression(std::span<const uint32_t> ANumeros);
  virtual void SurVidage();
  virtual TEtatHook DebutTransaction() = 0;
  virtual void AnnulerTransaction(TEtatHook AEtat) = 0;
  virtual void ValiderTransaction(TEtatHook AEtat) = 0;
  // Alters the record so that its key becomes unique.
  virtual bool RendreCleUnique(void* AContenu);
  // A batch of writes of one field (TCustomXi::ModifierCardinauxEnLot). True when
  // the hook takes such a batch whole: it then cannot veto it and hears of it
  // through AvantModificationEnLot (records still as they were) and
  // ApresModificationEnLot (all written). False, the default, makes the table
  // write article by article through Modifier.
  virtual bool PrendModificationEnLot(const TInfoChamp* AChamp) const;
  virtual void AvantModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros);
  virtual void ApresModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros);

  TCustomXi* GetXi() const noexcept { return FXi; }

 protected:
  TCustomXi* FXi;
};

// A missing article read in the raising mode.
class EExceptionArticleInexistant : public Exception {
 public:
  EExceptionArticleInexistant(const TCustomXi* AXi, uint32_t ANumero);
  String ClassName() const override { return u"EExceptionArticleInexistant"; }
  const TCustomXi* FXi;
  uint32_t FNumero;
};

// The article list: one entry per position, nil for a free or unused position.
// Its journal keeps the articles themselves (see the .cpp).
class TListeArticlesXi : public TCollection_Transactionnelle<uintptr_t> {
 public:
  TArticleXi_* Article(int32_t APos) const noexcept { return reinterpret_cast<TArticleXi_*>(Items(APos)); }
  void Placer(int32_t APos, TArticleXi_* AArticle);
  void Commit();
  void Rollback();

 protected:
  // A journal value is a place in FArticlesJournal, kept until the outermost level ends.
  int32_t ValeurJournal(const uintptr_t& AValeur) const override;
  uintptr_t ValeurDepuisJournal(int32_t AValeur) const override;

 private:
  mutable std::vector<uintptr_t> FArticlesJournal;
};

// The indexing mode of a record (how an index takes it).
enum class TypeModeIndexation : uint8_t { modeNonIndexe, modeUnique, modeNonUnique };
using enum TypeModeIndexation;
using TProcModeIndex_ = std::function<TypeModeIndexation(const void* AContenu)>;
class TFiltreChampBool;

class TCustomXi : public TObjetInterfacable {
 public:
  using TypeComparaisonContenus = std::function<int32_t(const void* A, const void* B)>;
  using TypeFiltreArticle = std::function<bool(uint32_t ANumero, const void* AContenu)>;

  explicit TCustomXi(const TDescriptionArticle& ADescription);

  virtual void Commit();
  virtual void Rollback();
  // The new number, 0 when a hook vetoed.
  virtual uint32_t Ajouter(const void* AContenu);
  virtual bool Modifier(uint32_t ANumero, const void* AContenu);
  // Writes AValeurs[i] into the Cardinal field AChamp of the live article
  // ANumeros[i] (numbers given once). When every hook takes the batch whole
  // (THookXi::PrendModificationEnLot) the records are written in place and each
  // hook hears of the batch once; otherwise article by article through
  // Modifier, where a veto leaves that article as it was. Answers the number of
  // articles written.
  int32_t ModifierCardinauxEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros,
                                 std::span<const uint32_t> AValeurs);
  // Writes a blank record.
  virtual void ContenuVide(void* AContenu);
  // The fields in order with TInfoChamp::CheckValue; only the first ALimite when 0 < ALimite <= their count.
  virtual bool VerifierChamps(const void* AContenu, std::span<TInfoChamp* const> AChamps, int32_t ALimite);
  // False (status -3) when one of the numbers is not a live article, false (status -6, the hook kept in
  // GetHookVeto) when a hook vetoes; nothing is then deleted.
  virtual bool SupprimerArticles(std::span<const uint32_t> ANumeros);
  // Opens a level at the next write; answers the table.
  virtual TCustomXi* InitTrans();
  virtual void Vider();

  // Mode 0: nil when absent; 1: raises EExceptionArticleInexistant; 2 and 3: the blank article; other: nil.
  TArticleXi_* GetArticle(uint32_t ANumero, int32_t AMode) const;
  // Copies the record (the blank one when absent); true when the article exists.
  bool LireArticle(uint32_t ANumero, void* AContenu) const;
  // The live record, nil when absent.
  void* GetContenu(uint32_t ANumero) const noexcept {
    TArticleXi_* a = Entree(ANumero);
    return a ? ContenuArticle(a) : nullptr;
  }
  bool ArticleExiste(uint32_t ANumero) const noexcept { return Entree(ANumero) != nullptr; }
  int32_t GetNombreArticles() const noexcept { return FNombre; }
  // Every live number, ascending.
  std::vector<uint32_t> GetNumerosArticles() const;
  uint32_t ProchainNumero() const;
  bool SupprimerArticle(uint32_t ANumero) { return SupprimerArticles(std::span<const uint32_t>(&ANumero, 1)); }
  TInfosChamps* GetInfosChamps() const;
  void ViderContenu(void* AContenu) const { FDescription.Vider(AContenu); }
  // A temporary record (always a blank record here); LibererTampon destroys it (nil is ignored).
  void* AllouerTampon(bool AZero = true);
  void LibererTampon(void* ATampon, bool AFinaliser = true);
  // Makes a hook of the table (its constructor takes the table, then AArgs),
  // registers it and keeps it: the table frees the hooks it made, last made
  // first, when it goes. Answers the hook, which stays the table's.
  template <class THook, class... A>
  THook* CreerHook(A&&... AArgs) {
    TPossedePartage<THook> LHook = NouveauPossedePartage<THook>(this, std::forward<A>(AArgs)...);
    THook* LResultat = LHook.Get();
    GarderHook(std::move(LHook));
    return LResultat;
  }
  // Registers a hook once more; registering does not own (CreerHook does).
  void AjouterHook(THookXi* AHook);
  // Removes the last occurrence; the others keep their order. The hook stays
  // its table's, heard no more, until the table goes.
  void RetirerHook(THookXi* AHook);
  using THooks = std::vector<THookXi*>;
  const THooks& GetHooks() const noexcept { return FHooks; }
  bool EnTransaction() const noexcept { return FNiveauCourant != nullptr || FInitTransEnAttente > 0; }
  int32_t GetDernierStatut() const noexcept { return FDernierStatut; }
  THookXi* GetHookVeto() const noexcept { return FHookVeto; }
  uint32_t GetBase() const noexcept { return FBase; }
  TIndexCreation_* GetIndexCreation() const noexcept { return FIndexCreation.Get(); }
  const TDescriptionArticle& GetDescription() const noexcept { return FDescription; }
  const TArticleXi_* GetArticleVide() const noexcept { return FArticleVide; }
  // The free positions (number minus base), ascending.
  const BTreeSet& GetNumerosLibres() const noexcept { return *FLibres; }

  // The live numbers the filter accepts (all without one), sorted stably by the
  // comparison, ties by number; repeated numbers dropped when asked.
  std::vector<uint32_t> TrierNumeros(std::span<const uint32_t> ANumeros, const TypeComparaisonContenus& AComparaison,
                                     const TypeFiltreArticle& AFiltre, bool ASansDoublons) const;
  // The indexing mode of a new index: the standard one without a field name, else
  // a filter on that Boolean field ("!Nom": indexed when false). AFiltre receives the filter object.
  void PreparerModeIndex(const String& ANomChamp, bool AUnique, TProcModeIndex_& AProcMode,
                         std::unique_ptr<TFiltreChampBool>& AFiltre) const;

  // The live numbers ascending, for range-for.
  class TEnumerateurNumeros {
   public:
    // Starts on the first live number after ANumero.
    TEnumerateurNumeros(const TCustomXi* AXi, uint32_t ANumero) : FXi(AXi), FNumero(ANumero) { Avancer(); }
    uint32_t operator*() const noexcept { return FNumero; }
    TEnumerateurNumeros& operator++() {
      Avancer();
      return *this;
    }
    bool operator!=(std::default_sentinel_t) const noexcept { return FNumero != 0; }

   private:
    void Avancer();
    const TCustomXi* FXi;
    uint32_t FNumero;
  };
  struct TParcoursNumeros {
    const TCustomXi* FXi;
    TEnumerateurNumeros begin() const { return TEnumerateurNumeros(FXi, FXi->FBase); }
    std::default_sentinel_t end() const noexcept { return {}; }
  };
  TParcoursNumeros Numeros() const noexcept { return {this}; }

 protected:
  ~TCustomXi() override;
  // Opens the level a begin left pending, before a write.
  void OuvrirNiveauEnAttente();

  // For typed tables.
  TArticleXi_* Entree(uint32_t ANumero) const noexcept {
    uint32_t p = ANumero - FBase;
    if (ANumero <= FBase || int64_t(p) > FListe.Count()) return nullptr;
    return FListe.Article(int32_t(p - 1));
  }

 private:
  friend class TIndexCreation_;
  class TAllocateurArticlesXi;
  using TAllocateurBackups = TAllocateurArticlesXi;
  using TAllocateurBufferTmp = TAllocateurParBloc;

  uint32_t FBase = 0;
  TInfosTransaction* FNiveauCourant = nullptr;
  std::unique_ptr<TAllocateurBackups> FAllocateurBackups;
  std::unique_ptr<TAllocateurArticlesXi> FAllocateurArticles;
  std::unique_ptr<TAllocateurBufferTmp> FAllocateurTampons;
  const TDescriptionArticle& FDescription;
  int32_t FNombre = 0;
  THooks FHooks;
  std::vector<TPossedePartage<THookXi>> FHooksCrees;  // the hooks the table made, in order
  TListeArticlesXi FListe;
  TArticleXi_* FArticleVide = nullptr;
  std::unique_ptr<BTreeSet> FLibres;
  mutable std::unique_ptr<TInfosChamps> FInfosChamps;
  TPossedePartage<TIndexCreation_> FIndexCreation;
  THookXi* FHookVeto = nullptr;
  int32_t FInitTransEnAttente = 0;
  int32_t FDernierStatut = 0;

  // Keeps a hook just made, registers it and tells it so.
  void GarderHook(TPossedePartage<THookXi> AHook);
  // Saves the record of a live article in the open level before its first write there.
  void SauvegarderAvantEcriture(TArticleXi_* AArticle);
  TArticleXi_* NouvelArticle(uint32_t ANumero, const void* AContenu);
  // Releases a deleted article through a level: at once outside levels or when
  // the level created it, else kept in the level's deleted list.
  void LibererArticle(TArticleXi_* AArticle, TInfosTransaction* ANiveau);
  static void RetirerDesCrees(TInfosTransaction* ANiveau, TArticleXi_* AArticle);
  // Back to the state a level's snapshot holds: count, base, pending begins, enclosing level.
  void CopierEtat(const TInfosTransaction& ASnapshot);
  void FusionnerNiveau(TInfosTransaction* ANiveau);
  void AnnulerNiveau(TInfosTransaction* ANiveau);
};

// The typed operations of a table of records T over any table class TBase
// (a Xi table, a display table …), whose constructor takes the record description.
template <class T, class TBase>
class TXiType : public TBase {
 public:
  TXiType() : TBase(TArticle<T>::Description()) {}

  uint32_t Ajouter(const T& AContenu) { return TBase::Ajouter(static_cast<const void*>(&AContenu)); }
  using TBase::Ajouter;
  bool Modifier(uint32_t ANumero, const T& AContenu) {
    return TBase::Modifier(ANumero, static_cast<const void*>(&AContenu));
  }
  using TBase::Modifier;
  TArticle<T>* GetArticleType(uint32_t ANumero, int32_t AMode) const {
    return static_cast<TArticle<T>*>(this->GetArticle(ANumero, AMode));
  }
  // True with the article when the number is live.
  bool EssayerGetArticle(uint32_t ANumero, TArticle<T>*& AArticle) const {
    AArticle = GetArticleType(ANumero, 0);
    return AArticle != nullptr;
  }
  // False and a blank record when absent.
  bool Lire(uint32_t ANumero, T& AContenu) const { return this->LireArticle(ANumero, &AContenu); }
  // Raises EExceptionArticleInexistant when absent.
  T LireOuErreur(uint32_t ANumero) const { return GetArticleType(ANumero, 1)->Contenu(); }
  const T* Contenu(uint32_t ANumero) const noexcept { return static_cast<const T*>(this->GetContenu(ANumero)); }
  virtual T ContenuVideType() { return T(); }
  void ContenuVide(void* AContenu) override { *static_cast<T*>(AContenu) = ContenuVideType(); }
};

// The typed table of records T.
template <class T>
class TXi : public TXiType<T, TCustomXi> {};

// For tests: the process-wide counter of table bases starts again.
void ReinitialiserCompteurBasesXi() noexcept;
