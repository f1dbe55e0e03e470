/*
 * Builds a flat table of the fields of a record type from its type information, then reads,
 * prints, checks and compares records through a raw address plus the stored offset.
 * ConstruireInfosChamps starts the walk; in detailed mode AjouterChampsType descends into nested
 * records and one-dimensional arrays, so offsets count from the start of the outermost record.
 * TComparateurChamps picks entries by name and runs their comparers in order. Parent links and
 * comparer entries are plain pointers into the table, so the table must outlive whatever uses
 * them.
 */
#include "InfosChamps.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>

#include "base/Format.h"
#include "serialization/DefautsTypes.h"

namespace {

constexpr char16_t SChampInexistant[] =
    u"Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! : ";
constexpr char16_t SPasDeComparateur[] =
    u"Erreur lors de la création de l'index : pas de comparateur pour le champ \"%s\"";
constexpr char16_t SContenuInvalide[] = u"<Invalide, exception dans TInfoChamp.StrContenuChamp>";

// Insertion and lookup both build their key here, which is what makes field names
// case-insensitive. The mapping follows the default ICU locale and can change the length of a
// name, so the result is taken from the ICU string and not written back in place.
String Majuscules(const String& ANom) {
  icu::UnicodeString u(ANom.data(), static_cast<int32_t>(ANom.size()));
  u.toUpper(icu::Locale::getDefault());
  return String(reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<size_t>(u.length()));
}

String Decimal(int64_t v) { return Format(u"%d", static_cast<long long>(v)); }

// The ordinal type decides both width and sign: the byte 0xFF gives -1 as otSByte and 255 as
// otUByte. Wider values are copied with memcpy because a field's address need not be aligned for
// its type. The default branch reads four unsigned bytes, which still fit the signed 64-bit
// result.
int64_t LireEntier(const void* p, const TTypeInfo* t) {
  switch (t->OrdType) {
    case otSByte:
      return *static_cast<const int8_t*>(p);
    case otUByte:
      return *static_cast<const uint8_t*>(p);
    case otSWord: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case otUWord: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case otSLong: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// The generic text of a value: numbers in decimal, enumeration members by name, texts as they are.
String TexteGenerique(const void* p, const TTypeInfo* t) {
  switch (t->Kind) {
    case tkInteger:
      return Decimal(LireEntier(p, t));
    case tkEnumeration: {
      int64_t v = LireOrdinal(p, t->Taille);
      // The name table starts at MinValue, so a value outside the range has no name and is shown
      // as its number instead of indexing past the table.
      if (v < t->MinValue || v > t->MaxValue) return Decimal(v);
      return t->NomsValeurs[v - t->MinValue];
    }
    case tkInt64: {
      // A lower bound of 0 marks the unsigned 64-bit type; the same bytes read as signed would
      // show values from 2^63 upwards as negative.
      if (t->MinValue == 0) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return Format(u"%u", static_cast<unsigned long long>(v));
      }
      int64_t v;
      std::memcpy(&v, p, 8);
      return Decimal(v);
    }
    case tkFloat: {
      if (t->FloatType == ftSingle) {
        float f;
        std::memcpy(&f, p, 4);
        return Format(u"%g", static_cast<double>(f));
      }
      double d;
      std::memcpy(&d, p, 8);
      return Format(u"%g", d);
    }
    case tkWChar:
      return String(1, *static_cast<const char16_t*>(p));
    case tkChar:
      return String(1, static_cast<char16_t>(*static_cast<const uint8_t*>(p)));
    case tkUString:
      return *static_cast<const String*>(p);
    case tkArray:
    // Elements are rendered recursively, so an array holding 1, 2 and 3 gives "[1,2,3]" and an
    // empty one "[]". A static array is stepped by the element size, while a dynamic one is
    // reached through its accessor because its elements are not stored in the field itself.
    case tkDynArray: {
      String r = u"[";
      int64_t n = t->Kind == tkArray ? t->NombreElements : t->Tableau->Longueur(p);
      for (int64_t i = 0; i < n; ++i) {
        if (i) r += u",";
        const void* e = t->Kind == tkArray ? static_cast<const uint8_t*>(p) + i * t->TypeBase->Taille
                                           : t->Tableau->Element(const_cast<void*>(p), i);
        r += TexteGenerique(e, t->TypeBase);
      }
      return r + u"]";
    }
    case tkRecord:
      return u"(record)";
    default:
      // Thrown for kinds with no generic text; StrContenuChamp turns it into its marker text, even
      // when it comes from an element deep inside an array.
      throw EConvertError(String(u"type sans texte"));
  }
}

}  // namespace

// A field without type information is accepted: its kind becomes tkUnknown, and the default
// lookups receive the null type together with the size.
TInfoChamp::TInfoChamp(TInfoChamp* AParent, String ANom, int32_t AOffset, int32_t ASize, const TTypeInfo* ATypeInfo)
    : FNomChamp(std::move(ANom)),
      FParent(AParent),
      FOffset(AOffset),
      FSize(ASize),
      FTypeInfo(ATypeInfo),
      FTypeKind(ATypeInfo ? ATypeInfo->Kind : tkUnknown),
      FComparateur(ComparateurParDefaut(ATypeInfo, ASize)),
      FSerialiseur(SerialiseurParDefaut(ATypeInfo, ASize)),
      FStringRepr(StringReprParDefaut(ATypeInfo, ASize)) {}

// The type is recognised by the identity of its descriptor, not by its kind. A field of another
// type reads as false here, and SetBoolean leaves it untouched without an error.
bool TInfoChamp::GetBoolean(const void* ARecord) const {
  return FTypeInfo == &TI_Boolean && *(static_cast<const uint8_t*>(ARecord) + FOffset) != 0;
}
void TInfoChamp::SetBoolean(void* ARecord, bool AValeur) const {
  if (FTypeInfo == &TI_Boolean) *(static_cast<uint8_t*>(ARecord) + FOffset) = AValeur ? 1 : 0;
}
// Same rule as for booleans: 0 is returned for a field of another type, so a caller cannot tell
// that case from a stored 0.
uint32_t TInfoChamp::GetCardinal(const void* ARecord) const {
  if (FTypeInfo != &TI_Cardinal) return 0;
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(ARecord) + FOffset, 4);
  return v;
}
void TInfoChamp::SetCardinal(void* ARecord, uint32_t AValeur) const {
  if (FTypeInfo == &TI_Cardinal) std::memcpy(static_cast<uint8_t*>(ARecord) + FOffset, &AValeur, 4);
}

// A declared text representation wins over the generic text. An Exception raised by either one is
// replaced by a fixed marker, so one unreadable field does not stop the dump of the others.
String TInfoChamp::StrContenuChamp(const void* ARecord) const {
  const void* p = static_cast<const uint8_t*>(ARecord) + FOffset;
  try {
    if (FStringRepr) return FStringRepr->ToStringRepr(p);
    if (!FTypeInfo) throw EConvertError(String(u"sans type"));
    return TexteGenerique(p, FTypeInfo);
  } catch (const Exception&) {
    return SContenuInvalide;
  }
}

// Only enumerations have a range to check here; other kinds pass. FTypeInfo can be dereferenced
// without a test because the constructor sets the kind to tkEnumeration only from a non-null type.
bool TInfoChamp::CheckValue(const void* ARecord) const {
  if (FTypeKind != tkEnumeration) return true;
  int64_t v = LireOrdinal(static_cast<const uint8_t*>(ARecord) + FOffset, FTypeInfo->Taille);
  return v >= FTypeInfo->MinValue && v <= FTypeInfo->MaxValue;
}

// Looks at the ancestors only, not at the field's own representation, which PasseFiltre tests
// separately.
bool TInfoChamp::Parent_Has_Repr() const {
  for (TInfoChamp* p = FParent; p; p = p->FParent)
    if (p->FStringRepr) return true;
  return false;
}

// The standard filter avoids showing the same data twice. A record without a representation is
// left out in favour of its fields, while a record with one is shown whole and everything below it
// is hidden.
bool TInfoChamp::PasseFiltre(TypeModeFiltreChamps AFiltre) const {
  if (AFiltre == mfRaw) return true;
  return !Parent_Has_Repr() && (FStringRepr || FTypeKind != tkRecord);
}

String TInfoChamp::ToString() const { return FNomChamp + u" @" + Decimal(FOffset) + u" : " + NomGenreType(FTypeKind); }

// --- TInfosChamps

TInfoChamp* TInfosChamps::Ajouter(std::unique_ptr<TInfoChamp> AChamp) {
  String LCle = Majuscules(AChamp->FNomChamp);
  // The duplicate test uses the upper-cased key and comes before any change, so a refused field
  // leaves both containers as they were. Two names differing only in case count as duplicates.
  if (FChampsParNom.count(LCle)) throw EListError(String(SGenericDuplicateItem));
  TInfoChamp* p = AChamp.get();
  FChampsParNom.emplace(LCle, p);
  // FChamps owns the field and the map keeps a bare pointer. That pointer, like the FParent links,
  // stays valid when the vector grows, because only the unique_ptr moves.
  FChamps.push_back(std::move(AChamp));
  return p;
}

// ABaseOffset is already measured from the outermost record: a field at 4 inside a record placed
// at 16 is entered at 20. A null or non-record type adds nothing, which lets the recursion below
// be called on array elements without testing their type first.
void TInfosChamps::AjouterChampsType(TInfoChamp* AParent, const TTypeInfo* AType, const String& APrefixe,
                                     int32_t ABaseOffset, bool ADetaille) {
  if (!AType || AType->Kind != tkRecord) return;
  for (int32_t i = 0; i < AType->NombreChamps; ++i) {
    const TChampInfo& c = AType->Champs[i];
    const TTypeInfo* t = c.Type;
    int32_t LOffset = ABaseOffset + c.Offset;
    // -1 stands for an unknown size when the field has no type information.
    int32_t LTaille = t ? t->Taille : -1;
    // TypeIndex is present only for arrays of one dimension, and both modes rely on it for the
    // bounds.
    const bool LTableauUneDimension = t && t->Kind == tkArray && t->TypeIndex;
    if (!ADetaille) {
      if (t && t->Kind == tkArray && !LTableauUneDimension) continue;  // several dimensions
      String LSuffixe;
      // The simple mode puts the element count in the name: bounds 1 to 5 give 5 - 1 + 1, hence
      // the suffix "[5]". For a dynamic array the number is the element size, since the count
      // varies from record to record. These suffixes are part of the lookup key.
      if (LTableauUneDimension)
        LSuffixe = Format(u"[%d]", static_cast<int>(t->TypeIndex->MaxValue - t->TypeIndex->MinValue + 1));
      else if (t && t->Kind == tkDynArray)
        LSuffixe = Format(u"[Dyn(%d)]", t->TypeBase ? t->TypeBase->Taille : 0);
      String LNom = APrefixe;
      LNom += c.Nom;
      LNom += LSuffixe;
      Ajouter(std::make_unique<TInfoChamp>(AParent, LNom, LOffset, LTaille, t));
      continue;
    }
    TInfoChamp* e = Ajouter(std::make_unique<TInfoChamp>(AParent, APrefixe + c.Nom, LOffset, LTaille, t));
    if (!t) continue;
    if (t->Kind == tkRecord) AjouterChampsType(e, t, e->FNomChamp + u".", e->FOffset, true);
    // An array of one-byte integers without a default comparer is compared as a blob, so that it
    // can still serve as an index field.
    if (t->Kind == tkDynArray && t->TypeBase && t->TypeBase->Kind == tkInteger && t->TypeBase->Taille == 1 &&
        !e->FComparateur)
      e->FComparateur = NouveauRef<TComparateurNonTypeFoncComparaison>(&TBaseComparer::ComparerBlob);
    if (LTableauUneDimension) {
      const TTypeInfo* ti = t->TypeIndex;
      // Labels are the names of the index type when it has some, otherwise positions from zero:
      // bounds 1 to 3 give "0", "1" and "2", not the declared indexes.
      for (int64_t v = ti->MinValue; v <= ti->MaxValue; ++v)
        e->FValeursEnum.push_back(ti->NomsValeurs ? String(ti->NomsValeurs[v - ti->MinValue])
                                                  : Decimal(v - ti->MinValue));
      int32_t LTailleElement = t->TypeBase->Taille;
      for (size_t k = 0; k < e->FValeursEnum.size(); ++k) {
        String LNom = APrefixe;
        LNom += c.Nom;
        LNom += u"[";
        LNom += e->FValeursEnum[k];
        LNom += u"]";
        // Elements follow one another, so with the array at 8 and elements of 4 bytes the one at k
        // = 2 is entered at 16. The array itself is their parent, so a representation declared on
        // it hides them in the standard filter.
        TInfoChamp* el = Ajouter(std::make_unique<TInfoChamp>(
            e, LNom, e->FOffset + static_cast<int32_t>(k) * LTailleElement, LTailleElement, t->TypeBase));
        AjouterChampsType(el, t->TypeBase, LNom + u".", el->FOffset, true);
      }
    }
  }
}

TInfoChamp* TInfosChamps::GetInfoChamp(const String& ANomChamp) const {
  auto it = FChampsParNom.find(Majuscules(ANomChamp));
  return it == FChampsParNom.end() ? nullptr : it->second;
}

// Stands in for the contents of a record that does not exist. It applies the same filter in the
// same order as NomsChamps and StrContenuSimple, so the three lists line up index by index.
std::vector<String> TInfosChamps::ContenuInexistant(TypeModeFiltreChamps AFiltre) const {
  std::vector<String> r;
  for (auto& c : FChamps)
    if (c->PasseFiltre(AFiltre)) r.push_back(u"<>");
  return r;
}

std::vector<String> TInfosChamps::NomsChamps(TypeModeFiltreChamps AFiltre) const {
  std::vector<String> r;
  for (auto& c : FChamps)
    if (c->PasseFiltre(AFiltre)) r.push_back(c->ToString());
  return r;
}

std::vector<String> TInfosChamps::StrContenuSimple(const void* ARecord, TypeModeFiltreChamps AFiltre) const {
  std::vector<String> r;
  for (auto& c : FChamps)
    if (c->PasseFiltre(AFiltre)) r.push_back(c->StrContenuChamp(ARecord));
  return r;
}

String TInfosChamps::ToString() const {
  String r;
  for (auto& c : FChamps) r += c->ToString() + u"; ";
  return r;
}

std::unique_ptr<TInfosChamps> ConstruireInfosChamps(const TTypeInfo* AType, bool ADetaille) {
  auto r = std::make_unique<TInfosChamps>();
  r->AjouterChampsType(nullptr, AType, String(), 0, ADetaille);
  return r;
}

// --- TComparateurChamps

TComparateurChamps TComparateurChamps::CreerDepuisChamps(const std::vector<String>& AChamps,
                                                         const TInfosChamps* AInfosChamps) {
  TComparateurChamps r;
  // The name is taken by copy because the markers are cut off it: "!Nom^" becomes "Nom",
  // descending and ignoring accents. The error messages below therefore show the name without its
  // markers.
  for (String LNom : AChamps) {
    bool LDescendant = !LNom.empty() && LNom.front() == u'!';
    if (LDescendant) LNom.erase(0, 1);
    bool LSansAccents = !LNom.empty() && LNom.back() == u'^';
    if (LSansAccents) LNom.pop_back();
    TInfoChamp* c = AInfosChamps ? AInfosChamps->GetInfoChamp(LNom) : nullptr;
    if (!c) throw EExceptionErreurCreationIndex(SChampInexistant, LNom);
    TRef<IComparateurNonType> LComparateur = c->FComparateur;
    // The accent-insensitive comparer replaces the default one before the null test, so a text
    // field needs no default comparer here. On other kinds the "^" is dropped without effect.
    if (LSansAccents && (c->FTypeKind == tkUString || c->FTypeKind == tkString))
      LComparateur = NouveauRef<TComparateurNonTypeFoncComparaison>(&TBaseComparer::ComparerTexteSansAccents);
    if (!LComparateur) throw EExceptionErreurCreationIndex(SPasDeComparateur, LNom);
    r.FComparateurs.push_back({c, c->FOffset, LComparateur, LDescendant});
  }
  r.FNbChamps = static_cast<int32_t>(r.FComparateurs.size());
  return r;
}

// Unlike the creation by names, this accepts fields without a comparer; ComparerArticles skips
// them. The pointers themselves must not be null, since their offset is read at once.
TComparateurChamps TComparateurChamps::CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& ATableauChamps) {
  TComparateurChamps r;
  for (TInfoChamp* c : ATableauChamps) r.FComparateurs.push_back({c, c->FOffset, c->FComparateur, false});
  r.FNbChamps = static_cast<int32_t>(r.FComparateurs.size());
  return r;
}

// The first non-zero result decides, and 0 means equality on the entries examined. With three
// fields, ALevel 2 uses the first two, while 0 or 5 uses all three.
int32_t TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel) const {
  int32_t n = ALevel <= 0 ? FNbChamps : std::min(ALevel, FNbChamps);
  for (int32_t i = 0; i < n; ++i) {
    const TEntree& e = FComparateurs[static_cast<size_t>(i)];
    if (!e.Comparateur) continue;
    int32_t c = e.Comparateur->Comparer(static_cast<const uint8_t*>(ARecord1) + e.Offset,
                                        static_cast<const uint8_t*>(ARecord2) + e.Offset);
    if (c != 0) return e.Descendant ? -c : c;
  }
  return 0;
}

std::vector<TInfoChamp*> TComparateurChamps::GetChamps() const {
  std::vector<TInfoChamp*> r;
  for (auto& e : FComparateurs) r.push_back(e.Champ);
  return r;
}

// Gives for instance "[!Date, Nom]". The accent option is not kept in the entry, so it does not
// appear.
String TComparateurChamps::ToString() const {
  String r = u"[";
  for (size_t i = 0; i < FComparateurs.size(); ++i) {
    if (i) r += u", ";
    const TEntree& e = FComparateurs[i];
    if (e.Descendant) r += u"!";
    r += e.Champ ? e.Champ->FNomChamp : String(u"(nil)");
  }
  return r + u"]";
}
