// Parameter serialisers: one per kind of value a remote call carries.
//
// A serialiser knows the value's size and alignment as the call-frame layout
// counts them, whether it holds references, whether it is a floating-point
// value, and how to make storage for one value (a container), copy it, and
// write and read it through a formatter. Values are C++ values: a container
// holds one object of the parameter's C++ type, and a call's argument frame
// points at the caller's variables. Records and arrays are written member by
// member; counts read from a stream are checked against its size before
// anything is allocated.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/Chaine.h"
#include "base/Guid.h"
#include "serialization/Formateur.h"

class TSerialisateurParametre;
using TRefSerialisateur = std::shared_ptr<const TSerialisateurParametre>;
class TInfoServiceInvocable;

// One field of a record (or the element description of an array): name,
// offset within the record, serialiser.
struct TInfoChampRecord {
  String Nom;
  int32_t Offset = 0;
  TRefSerialisateur Serialisateur;
};

// The settings a serialiser's wire description carries after its class name;
// each kind fills the ones it has.
struct TDescriptionSerialisateur {
  int32_t TailleUtile = 0;  // plain bytes and floats
  int32_t Alignement = 0;
  int32_t Genre = 0;  // tick counts: 0 absolute, 1 relative to now
  int64_t Precision = 0;
  TGUID Guid;                                                // interfaces
  std::shared_ptr<const TInfoServiceInvocable> InfoService;  // callbacks: the called-back interface
  bool Compact = false;                                      // records
  int32_t NombreElements = 0;                                // fixed arrays
  std::vector<TInfoChampRecord> SousParametres;              // record fields; for arrays the one "Elements"
};

class TSerialisateurParametre {
 public:
  virtual ~TSerialisateurParametre() = default;
  // Storage for one value of the type (zeroed / default-constructed), and its release.
  virtual void* CreerValeur() const = 0;
  virtual void LibererValeur(void* AValeur) const = 0;
  // Copies the value at ASource onto the one at ADestination.
  virtual void CopierValeur(const void* ASource, void* ADestination) const = 0;
  // Hands the value at ASource over to the one at ADestination; ASource is only released after.
  // A copy unless the type can move (a large text or array then changes hands without a copy).
  virtual void DeplacerValeur(void* ASource, void* ADestination) const { CopierValeur(ASource, ADestination); }
  virtual void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const = 0;
  virtual void LireValeur(void* AValeur, IFormatter* AFormateur) const = 0;
  virtual int32_t TailleValeur() const = 0;
  virtual int32_t Alignement() const { return 8; }
  virtual bool EstTypeGere() const { return false; }
  virtual bool EstFlottant() const { return false; }
  virtual int32_t NombreRegistres() const { return 1; }
  // AAutre may replace this serialiser: same size and alignment (and, for
  // composites, equivalent members).
  virtual bool EstCompatible(const TSerialisateurParametre& AAutre) const;
  // Releases what the value holds when the receiving side owns it (objects read from a
  // stream); the value's storage stays. Nothing for values that hold no object.
  virtual void LibererObjets(void* AValeur) const { (void)AValeur; }
  // In place (an in-out value by value coming back): an object or interface that already
  // exists on the receiving side gets its content only. Other kinds travel as usual.
  virtual void EcrireValeurEnPlace(const void* AValeur, IFormatter* AFormateur) const {
    EcrireValeur(AValeur, AFormateur);
  }
  virtual void LireValeurEnPlace(void* AValeur, IFormatter* AFormateur) const { LireValeur(AValeur, AFormateur); }
  // The class name its description travels under.
  virtual String NomClasse() const = 0;
  virtual TDescriptionSerialisateur Description() const { return {}; }
};

// True when a peer's serialiser APair stands for the same wire values as the
// local ALocal: same kind, same sizes and the same members, recursively.
bool SerialisateursEquivalents(const TSerialisateurParametre& ALocal, const TSerialisateurParametre& APair);

// Raises "Erreur de lecture du flux" unless ANombre elements of ATailleElement
// bytes fit in 4 × the size of the formatter's stream (computed without overflow).
void VerifierNombreElements(IFormatter* AFormateur, int64_t ANombre, int64_t ATailleElement);

// Plain bytes: integers, enumerations, sets, booleans, characters, GUIDs.
class TSerialisateurParametreRaw : public TSerialisateurParametre {
 public:
  // AAlignement −1: equal to ATailleUtile.
  TSerialisateurParametreRaw(int32_t ATailleUtile, int32_t AAlignement);
  void* CreerValeur() const override;
  void LibererValeur(void* AValeur) const override;
  void CopierValeur(const void* ASource, void* ADestination) const override;
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override;
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override;
  int32_t TailleValeur() const override { return FTaille; }
  int32_t Alignement() const override { return FAlignement; }
  int32_t TailleUtile() const { return FTailleUtile; }
  String NomClasse() const override { return u"TSerialisateurParametreRaw"; }
  TDescriptionSerialisateur Description() const override {
    TDescriptionSerialisateur d;
    d.TailleUtile = FTailleUtile;
    d.Alignement = FAlignement;
    return d;
  }

 private:
  int32_t FTailleUtile;
  int32_t FTaille;
  int32_t FAlignement;
};

class TSerialisateurParametreFlottant : public TSerialisateurParametreRaw {
 public:
  explicit TSerialisateurParametreFlottant(int32_t ATaille) : TSerialisateurParametreRaw(ATaille, -1) {}
  bool EstFlottant() const override { return true; }
  String NomClasse() const override { return u"TSerialisateurParametreFlottant"; }
};

// How a tick count travels: as UTC milliseconds since 1601 (absolute), or as the
// offset from the sender's current tick count (relative to now).
enum class TypeGenreConversionTickCountRel : uint8_t { gctTickCountAbsolu, gctRelatifAMaintenant };
using enum TypeGenreConversionTickCountRel;

// A 64-bit tick count (milliseconds of TickCountCourant), which means nothing on another
// machine: converted for the journey, then rounded to APrecision milliseconds on arrival
// (0: not rounded). Written and read as a 64-bit integer.
class TSerialisateurParametreTickCountRel : public TSerialisateurParametreRaw {
 public:
  TSerialisateurParametreTickCountRel(TypeGenreConversionTickCountRel AGenre, int64_t APrecision)
      : TSerialisateurParametreRaw(8, -1), FGenre(AGenre), FPrecision(APrecision) {}
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override;
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override;
  String NomClasse() const override { return u"TSerialisateurParametreTickCountRel"; }
  TDescriptionSerialisateur Description() const override {
    TDescriptionSerialisateur d = TSerialisateurParametreRaw::Description();
    d.Genre = static_cast<int32_t>(FGenre);
    d.Precision = FPrecision;
    return d;
  }
  TypeGenreConversionTickCountRel Genre() const { return FGenre; }
  int64_t Precision() const { return FPrecision; }
  // The conversions, AMaintenant being the current tick count of the side that runs them.
  static int64_t VersValeurTransmise(int64_t ATickCount, TypeGenreConversionTickCountRel AGenre, int64_t AMaintenant);
  // Rounding: v + (APrecision / 2), less the remainder of that by APrecision (truncated division).
  static int64_t DepuisValeurTransmise(int64_t AValeur, TypeGenreConversionTickCountRel AGenre, int64_t APrecision,
                                       int64_t AMaintenant);

 private:
  TypeGenreConversionTickCountRel FGenre;
  int64_t FPrecision;
};

// A Unicode string (String).
class TSerialisateurParametreString : public TSerialisateurParametre {
 public:
  void* CreerValeur() const override { return new String(); }
  void LibererValeur(void* AValeur) const override { delete static_cast<String*>(AValeur); }
  void CopierValeur(const void* ASource, void* ADestination) const override {
    *static_cast<String*>(ADestination) = *static_cast<const String*>(ASource);
  }
  void DeplacerValeur(void* ASource, void* ADestination) const override {
    *static_cast<String*>(ADestination) = std::move(*static_cast<String*>(ASource));
  }
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    AFormateur->EcrireString(*static_cast<const String*>(AValeur));
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    *static_cast<String*>(AValeur) = AFormateur->LireString();
  }
  int32_t TailleValeur() const override { return 8; }
  bool EstTypeGere() const override { return true; }
  String NomClasse() const override { return u"TSerialisateurParametreString"; }
};

// The description of an array: its element description, named "Elements".
TDescriptionSerialisateur DescriptionTableau(const TRefSerialisateur& AElements);

// Typed storage shared by the composite serialisers.
template <class T>
class TSerialisateurDe : public TSerialisateurParametre {
 public:
  void* CreerValeur() const override { return new T(); }
  void LibererValeur(void* AValeur) const override { delete static_cast<T*>(AValeur); }
  void CopierValeur(const void* ASource, void* ADestination) const override {
    *static_cast<T*>(ADestination) = *static_cast<const T*>(ASource);
  }
  void DeplacerValeur(void* ASource, void* ADestination) const override {
    *static_cast<T*>(ADestination) = std::move(*static_cast<T*>(ASource));
  }
};

// Record layout from the fields' sizes and alignments: offsets, then the size.
struct TDispositionRecord {
  std::vector<int32_t> Offsets;
  int32_t Taille = 0;
};
TDispositionRecord CalculerDispositionRecord(const std::vector<TRefSerialisateur>& AChamps, bool ACompact);
// Packed or not, decided from given offsets and size (undecided means not packed).
bool DeduireCompact(const std::vector<TRefSerialisateur>& AChamps, const std::vector<int32_t>& AOffsets,
                    int32_t ATaille);
int32_t AlignementRecord(const std::vector<TRefSerialisateur>& AChamps, bool ACompact);

// A record, field by field, over the C++ struct T (offsets from offsetof).
template <class T>
class TSerialisateurParametreRecord : public TSerialisateurDe<T> {
 public:
  explicit TSerialisateurParametreRecord(std::vector<TInfoChampRecord> AChamps) : FChamps(std::move(AChamps)) {
    std::vector<TRefSerialisateur> s;
    for (const auto& c : FChamps) s.push_back(c.Serialisateur);
    std::vector<int32_t> o;
    for (const auto& c : FChamps) o.push_back(c.Offset);
    FCompact = DeduireCompact(s, o, static_cast<int32_t>(sizeof(T)));
    FAlignement = AlignementRecord(s, FCompact);
    FDisposition = CalculerDispositionRecord(s, FCompact);
  }
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    for (const auto& c : FChamps)
      c.Serialisateur->EcrireValeur(static_cast<const char*>(AValeur) + c.Offset, AFormateur);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    for (const auto& c : FChamps) c.Serialisateur->LireValeur(static_cast<char*>(AValeur) + c.Offset, AFormateur);
  }
  // Our wire layout (a string or a dynamic array counts 8 bytes), not the C++ struct's:
  // descriptions carry these numbers.
  int32_t TailleValeur() const override { return FDisposition.Taille; }
  int32_t Alignement() const override { return FAlignement; }
  bool EstTypeGere() const override {
    for (const auto& c : FChamps)
      if (c.Serialisateur->EstTypeGere()) return true;
    return false;
  }
  bool EstCompatible(const TSerialisateurParametre& AAutre) const override {
    auto* r = dynamic_cast<const TSerialisateurParametreRecord*>(&AAutre);
    if (r == nullptr || !TSerialisateurParametre::EstCompatible(AAutre) || r->FChamps.size() != FChamps.size())
      return false;
    for (size_t i = 0; i < FChamps.size(); ++i)
      if (!FChamps[i].Serialisateur->EstCompatible(*r->FChamps[i].Serialisateur)) return false;
    return true;
  }
  void LibererObjets(void* AValeur) const override {
    for (const auto& c : FChamps) c.Serialisateur->LibererObjets(static_cast<char*>(AValeur) + c.Offset);
  }
  bool Compact() const { return FCompact; }
  const std::vector<TInfoChampRecord>& Champs() const { return FChamps; }
  String NomClasse() const override { return u"TSerialisateurParametreRecord"; }
  TDescriptionSerialisateur Description() const override {
    TDescriptionSerialisateur d;
    d.Compact = FCompact;
    d.SousParametres = FChamps;
    for (size_t i = 0; i < FChamps.size(); ++i) d.SousParametres[i].Offset = FDisposition.Offsets[i];
    return d;
  }

 private:
  std::vector<TInfoChampRecord> FChamps;  // offsets within the C++ struct
  bool FCompact = false;
  int32_t FAlignement = 1;
  TDispositionRecord FDisposition;  // our wire layout
};

// A dynamic array (std::vector<T>): the count, then the elements.
// TConteneur: std::vector<T>, or TBytes for a byte array held as our byte string.
template <class T, class TConteneur = std::vector<T>>
class TSerialisateurParametreTableauDynamique : public TSerialisateurDe<TConteneur> {
 public:
  explicit TSerialisateurParametreTableauDynamique(TRefSerialisateur AElements) : FElements(std::move(AElements)) {}
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    const auto& v = *static_cast<const TConteneur*>(AValeur);
    AFormateur->EcrireInteger(static_cast<int32_t>(v.size()));
    AFormateur->ReserverEspace(static_cast<int64_t>(v.size()) * FElements->TailleValeur());
    for (const T& e : v) FElements->EcrireValeur(&e, AFormateur);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    auto& v = *static_cast<TConteneur*>(AValeur);
    v.clear();
    int32_t n = AFormateur->LireInteger();
    VerifierNombreElements(AFormateur, n, FElements->TailleValeur());
    v.resize(static_cast<size_t>(n));
    for (T& e : v) FElements->LireValeur(&e, AFormateur);
  }
  void LibererObjets(void* AValeur) const override {
    for (T& e : *static_cast<TConteneur*>(AValeur)) FElements->LibererObjets(&e);
  }
  int32_t TailleValeur() const override { return 8; }
  bool EstTypeGere() const override { return true; }
  bool EstCompatible(const TSerialisateurParametre& AAutre) const override {
    auto* t = dynamic_cast<const TSerialisateurParametreTableauDynamique*>(&AAutre);
    return t != nullptr && FElements->EstCompatible(*t->FElements);
  }
  String NomClasse() const override { return u"TSerialisateurParametreTableauDynamique"; }
  TDescriptionSerialisateur Description() const override { return DescriptionTableau(FElements); }

 private:
  TRefSerialisateur FElements;
};

// An open array: the caller's elements seen through a span; the last position
// (count − 1) travels, then the elements. Read elements live in the container.
template <class T>
struct TTableauOuvert {
  std::span<const T> Vue;
  std::vector<T> Stockage;
  TTableauOuvert() = default;
  TTableauOuvert(const TTableauOuvert& A) : Vue(A.Vue) {}
  TTableauOuvert& operator=(const TTableauOuvert& A) {
    Vue = A.Vue;
    return *this;
  }
};

template <class T>
class TSerialisateurParametreTableauOuvert : public TSerialisateurDe<TTableauOuvert<T>> {
 public:
  explicit TSerialisateurParametreTableauOuvert(TRefSerialisateur AElements) : FElements(std::move(AElements)) {}
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    const auto& v = static_cast<const TTableauOuvert<T>*>(AValeur)->Vue;
    AFormateur->EcrireInteger(static_cast<int32_t>(v.size()) - 1);
    for (const T& e : v) FElements->EcrireValeur(&e, AFormateur);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    auto& t = *static_cast<TTableauOuvert<T>*>(AValeur);
    int64_t h = AFormateur->LireInteger();
    VerifierNombreElements(AFormateur, h + 1, FElements->TailleValeur());
    t.Stockage.assign(static_cast<size_t>(h + 1), T());
    for (T& e : t.Stockage) FElements->LireValeur(&e, AFormateur);
    t.Vue = std::span<const T>(t.Stockage);
  }
  // Only elements read here are released: the caller's elements stay the caller's.
  void LibererObjets(void* AValeur) const override {
    for (T& e : static_cast<TTableauOuvert<T>*>(AValeur)->Stockage) FElements->LibererObjets(&e);
  }
  int32_t TailleValeur() const override { return 16; }
  int32_t NombreRegistres() const override { return 2; }
  bool EstCompatible(const TSerialisateurParametre& AAutre) const override {
    auto* t = dynamic_cast<const TSerialisateurParametreTableauOuvert*>(&AAutre);
    return t != nullptr && FElements->EstCompatible(*t->FElements);
  }
  String NomClasse() const override { return u"TSerialisateurParametreTableauOuvert"; }
  TDescriptionSerialisateur Description() const override { return DescriptionTableau(FElements); }

 private:
  TRefSerialisateur FElements;
};

// A fixed array (std::array<T, N>): the N elements, no count on the wire.
template <class T, size_t N>
class TSerialisateurParametreTableauTailleFixe : public TSerialisateurDe<std::array<T, N>> {
 public:
  explicit TSerialisateurParametreTableauTailleFixe(TRefSerialisateur AElements) : FElements(std::move(AElements)) {}
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    for (const T& e : *static_cast<const std::array<T, N>*>(AValeur)) FElements->EcrireValeur(&e, AFormateur);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    for (T& e : *static_cast<std::array<T, N>*>(AValeur)) FElements->LireValeur(&e, AFormateur);
  }
  void LibererObjets(void* AValeur) const override {
    for (T& e : *static_cast<std::array<T, N>*>(AValeur)) FElements->LibererObjets(&e);
  }
  int32_t TailleValeur() const override { return static_cast<int32_t>(N) * FElements->TailleValeur(); }
  int32_t Alignement() const override { return FElements->Alignement(); }
  bool EstTypeGere() const override { return FElements->EstTypeGere(); }
  String NomClasse() const override { return u"TSerialisateurParametreTableauTailleFixe"; }
  TDescriptionSerialisateur Description() const override {
    TDescriptionSerialisateur d = DescriptionTableau(FElements);
    d.NombreElements = static_cast<int32_t>(N);
    return d;
  }

 private:
  TRefSerialisateur FElements;
};

// An interface reference (TRef<I>). The object travels with its class name under the full
// profile ("NIL" for nil); read back, its class must give I, checked before it is created.
class TSerialisateurParametreInterfaceBase : public TSerialisateurParametre {
 public:
  explicit TSerialisateurParametreInterfaceBase(const TGUID& AGuid) : FGuid(AGuid) {}
  int32_t TailleValeur() const override { return 8; }
  bool EstTypeGere() const override { return true; }
  // Also the same interface.
  bool EstCompatible(const TSerialisateurParametre& AAutre) const override;
  const TGUID& GetGuidInterface() const { return FGuid; }
  String NomClasse() const override { return u"TSerialisateurParametreInterface"; }
  TDescriptionSerialisateur Description() const override {
    TDescriptionSerialisateur d;
    d.Guid = FGuid;
    return d;
  }

 protected:
  static void EcrireInterface(IInterface* AValeur, IFormatter* AFormateur, bool AEnPlace);
  static TRef<IInterface> LireInterface(IInterface* AActuelle, const TGUID& AGuid, IFormatter* AFormateur,
                                        bool AEnPlace);

 private:
  TGUID FGuid;
};

template <class I>
class TSerialisateurParametreInterface final : public TSerialisateurParametreInterfaceBase {
 public:
  TSerialisateurParametreInterface() : TSerialisateurParametreInterfaceBase(I::IID) {}
  void* CreerValeur() const override { return new TRef<I>(); }
  void LibererValeur(void* AValeur) const override { delete static_cast<TRef<I>*>(AValeur); }
  void CopierValeur(const void* ASource, void* ADestination) const override {
    *static_cast<TRef<I>*>(ADestination) = *static_cast<const TRef<I>*>(ASource);
  }
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    EcrireInterface(static_cast<const TRef<I>*>(AValeur)->Get(), AFormateur, false);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override { Lire(AValeur, AFormateur, false); }
  void EcrireValeurEnPlace(const void* AValeur, IFormatter* AFormateur) const override {
    EcrireInterface(static_cast<const TRef<I>*>(AValeur)->Get(), AFormateur, true);
  }
  void LireValeurEnPlace(void* AValeur, IFormatter* AFormateur) const override { Lire(AValeur, AFormateur, true); }

 private:
  void Lire(void* AValeur, IFormatter* AFormateur, bool AEnPlace) const {
    auto& v = *static_cast<TRef<I>*>(AValeur);
    TRef<IInterface> r = LireInterface(v.Get(), I::IID, AFormateur, AEnPlace);
    if (!AEnPlace) v = Supports<I>(r);
  }
};

// An object reference (C*). Read back, its class must be C or derive from it; the side that
// read it owns it (LibererObjets frees it).
class TSerialisateurParametreObjectBase : public TSerialisateurParametre {
 public:
  int32_t TailleValeur() const override { return 8; }
  String NomClasse() const override { return u"TSerialisateurParametreObject"; }

 protected:
  static void EcrireObjet(TObjet* AValeur, IFormatter* AFormateur, bool AEnPlace);
  static TObjet* LireObjet(TObjet* AActuel, const TClasse& AClasse, IFormatter* AFormateur, bool AEnPlace);
};

template <class C>
class TSerialisateurParametreObject final : public TSerialisateurParametreObjectBase {
 public:
  explicit TSerialisateurParametreObject(const TClasse& AClasse) : FClasse(AClasse) {}
  void* CreerValeur() const override { return new C*(nullptr); }
  void LibererValeur(void* AValeur) const override { delete static_cast<C**>(AValeur); }
  void CopierValeur(const void* ASource, void* ADestination) const override {
    *static_cast<C**>(ADestination) = *static_cast<C* const*>(ASource);
  }
  void LibererObjets(void* AValeur) const override {
    if (C* o = std::exchange(*static_cast<C**>(AValeur), nullptr)) o->LibererObjet();
  }
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    EcrireObjet(*static_cast<C* const*>(AValeur), AFormateur, false);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override { Lire(AValeur, AFormateur, false); }
  void EcrireValeurEnPlace(const void* AValeur, IFormatter* AFormateur) const override {
    EcrireObjet(*static_cast<C* const*>(AValeur), AFormateur, true);
  }
  void LireValeurEnPlace(void* AValeur, IFormatter* AFormateur) const override { Lire(AValeur, AFormateur, true); }

 private:
  void Lire(void* AValeur, IFormatter* AFormateur, bool AEnPlace) const {
    C*& v = *static_cast<C**>(AValeur);
    TObjet* o = LireObjet(v, FClasse, AFormateur, AEnPlace);
    if (!AEnPlace) v = dynamic_cast<C*>(o);
  }
  const TClasse& FClasse;
};
