/*
 * Builds the serialization of classes, objects, interfaces and integer arrays on the scalar,
 * string and section operations that a format overrides, and gives the default type-driven Write
 * and Read. An object goes out as the name of its meta-information followed by what its profile
 * writes, inside a section. Reading finds the meta-information by that name, checks it against
 * what the caller expects, creates the object and lets the profile fill it. The meta-information
 * lock is held while a class is looked up and its name written, or read and the object created,
 * but not while a profile runs.
 */
#include "FormateurCommun.h"

#include <cstring>

#include "base/Exceptions.h"
#include "base/Flux.h"
#include "base/SortieDePortee.h"
#include "serialization/MetaInfo.h"
#include "serialization/Serialisation.gen.h"

namespace {

// Written in place of a meta-information name when there is no object or class; LireMetaInfo turns
// it back into nil, so the name is reserved.
constexpr char16_t CNil[] = u"NIL";

// The integer and float kinds of the type descriptions, each with the scalar
// pair of ORVIK_SCALAIRES_FORMATEUR that writes and reads it.
#define ORVIK_ENTIERS_TYPEINFO(X) \
  X(otSByte, ShortInt, int8_t)    \
  X(otUByte, Byte, uint8_t)       \
  X(otSWord, SmallInt, int16_t)   \
  X(otUWord, Word, uint16_t)      \
  X(otSLong, LongInt, int32_t)    \
  X(otULong, LongWord, uint32_t)
// ftExtended goes through the same double as ftDouble, so the described memory holds 8 bytes for
// it too.
#define ORVIK_FLOTTANTS_TYPEINFO(X) \
  X(ftSingle, Single, float)        \
  X(ftDouble, Double, double)       \
  X(ftExtended, Double, double)

// A value of the described memory, which may be unaligned.
template <class T>
T Charger(const void* AAdresse) {
  T v;
  std::memcpy(&v, AAdresse, sizeof(T));
  return v;
}
template <class T>
void Ranger(void* AAdresse, T AValeur) {
  std::memcpy(AAdresse, &AValeur, sizeof(T));
}

// Lets code that knows only TMethodesParametreesFormateur reach the formatter's Write and Read.
// Both are virtual, so a format's own override is the one that runs.
template <class TFormateur>
class TMethodesParametreesCustomFormateur final : public TMethodesParametreesFormateur {
 public:
  explicit TMethodesParametreesCustomFormateur(TFormateur* AFormateur) : FFormateur(AFormateur) {}
  void Ecrire(const void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) override {
    FFormateur->Write(AValeur, AOptions, AType);
  }
  void Lire(void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) override {
    FFormateur->Read(AValeur, AOptions, AType);
  }

 private:
  // Borrowed: the formatter owns this object through FMethodesParametrees, so the pointer stays
  // valid as long as the object does.
  TFormateur* FFormateur;
};

// Closes a section also when the code inside raises.
template <class F>
void DansSection(F&& AFin, auto&& ACorps) {
  {
    // The guard acts only when ACorps raises. On success the call after the block closes the
    // section, so AFin runs once either way and can raise its own error normally. The caller opens
    // the section beforehand.
    const auto LFermer = SurEchec([&] { AFin(); });
    ACorps();
  }
  AFin();
}

// The names are indexed from MinValue: in a range 5..7, ordinal 6 is NomsValeurs[1]. Without names
// the text is the decimal number, "6". AOrdinal must lie within the range, which the callers
// ensure.
String NomMembre(const TTypeInfo* AMembre, int64_t AOrdinal) {
  if (AMembre->NomsValeurs) return AMembre->NomsValeurs[AOrdinal - AMembre->MinValue];
  return AsciiVersChaine(std::to_string(AOrdinal));
}

// Tries each ordinal of the range in order, so the cost grows with the range and the first of two
// equal names wins. AOrdinal is left as it was when nothing matches.
bool ChercherMembre(const TTypeInfo* AMembre, const String& ANom, int64_t& AOrdinal) {
  for (int64_t v = AMembre->MinValue; v <= AMembre->MaxValue; ++v)
    if (NomMembre(AMembre, v) == ANom) {
      AOrdinal = v;
      return true;
    }
  return false;
}

}  // namespace

// A nil stream makes the formatter an owner even when APossedeFlux is false, since nobody else
// could free the stream made here. A nil encoding means UTF-8.
template <class I>
TCustomFormateurDe<I>::TCustomFormateurDe(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux)
    : TImplemente<TObjetInterfacable, I>(false),
      FMethodesParametrees(std::make_unique<TMethodesParametreesCustomFormateur<TCustomFormateurDe>>(this)),
      FPossedeFlux(APossedeFlux || !AFlux),
      FFlux(AFlux ? AFlux : new TMemoryStream),
      FEncodage(AEncodage ? AEncodage : EncodageUtf8()) {
  DemarrerSerialisation();
}

template <class I>
TCustomFormateurDe<I>::~TCustomFormateurDe() {
  // A stream passed without ownership stays with the caller; one passed with ownership must not be
  // deleted elsewhere.
  if (FPossedeFlux) delete FFlux;
}

template <class I>
void TCustomFormateurDe<I>::ErreurLecture() {
  ErreurLectureFlux();
}
template <class I>
void TCustomFormateurDe<I>::ErreurEcriture() {
  ErreurEcritureFlux();
}

template <class I>
void TCustomFormateurDe<I>::ReserverEspace(int64_t ANombre) {
  // The capacity is counted from the start of the stream: at position 100, reserving 50 asks for
  // 150. Zero or less is ignored.
  if (ANombre > 0) FFlux->ReserverCapacite(FFlux->GetPosition() + ANombre);
}

template <class I>
void TCustomFormateurDe<I>::EcrireTableauInteger(const std::vector<int32_t>& AValeur) {
  // The count comes first, so that the reader can size its vector before the elements.
  EcrireInteger(static_cast<int32_t>(AValeur.size()));
  for (int32_t v : AValeur) EcrireInteger(v);
}

template <class I>
std::vector<int32_t> TCustomFormateurDe<I>::LireTableauInteger() {
  std::vector<int32_t> r(LireNombreElements());
  for (auto& v : r) v = LireInteger();
  return r;
}

template <class I>
size_t TCustomFormateurDe<I>::LireNombreElements() {
  // With 10 bytes left, a count of 1000 is refused. A count of 10 passes even if the elements need
  // more; reading them then fails, but the allocation stays in proportion to the stream.
  int32_t n = LireInteger();
  if (n < 0) throw ERangeError(String(SReadError));
  // Each element takes at least one byte of the stream: refuse before allocating.
  if (n > FFlux->Restant()) ErreurLecture();
  return static_cast<size_t>(n);
}

template <class I>
void TCustomFormateurDe<I>::EcrireTableauCardinal(const std::vector<uint32_t>& AValeur) {
  // The count is a signed integer here as well, which lets LireNombreElements serve both kinds of
  // array.
  EcrireInteger(static_cast<int32_t>(AValeur.size()));
  for (uint32_t v : AValeur) EcrireCardinal(v);
}

template <class I>
std::vector<uint32_t> TCustomFormateurDe<I>::LireTableauCardinal() {
  std::vector<uint32_t> r(LireNombreElements());
  for (auto& v : r) v = LireCardinal();
  return r;
}

// Writes the name in a section of its own; a nil meta-information becomes the reserved name.
template <class I>
void TCustomFormateurDe<I>::EcrireMetaInfo(IMetaInfo* AMetaInfo) {
  String LNom = AMetaInfo ? AMetaInfo->GetNom() : String(CNil);
  DebutEcritureSection(u"NomMetaInfo");
  DansSection([this] { FinEcritureSection(); }, [&] { EcrireString(LNom); });
}

// Has three outcomes: nil for the reserved name, the meta-information found under the name, or an
// exception when the name is unknown. A nil result therefore means that nil was written, not that
// the lookup failed.
template <class I>
TRef<IMetaInfo> TCustomFormateurDe<I>::LireMetaInfo() {
  String LNom;
  DebutLectureSection(u"NomMetaInfo");
  DansSection([this] { FinLectureSection(); }, [&] { LNom = LireString(); });
  if (LNom == CNil) return nullptr;
  TRef<IMetaInfo> LMetaInfo = TSingletonMetaInfo::GetMetaInfoParNom(LNom);
  if (!LMetaInfo) throw Exception(SMetaInfoManquante, LNom);
  return LMetaInfo;
}

template <class I>
void TCustomFormateurDe<I>::EcrireClasse(const TClasse* AClasse) {
  // Held until the method returns, so it covers both the lookup and the writing of the name.
  TVerrouMetaInfo LVerrou;
  TRef<IMetaInfoClasse> LMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  EcrireMetaInfo(LMetaInfo.Get());
}

template <class I>
const TClasse* TCustomFormateurDe<I>::LireClasse() {
  TVerrouMetaInfo LVerrou;
  TRef<IMetaInfo> LMetaInfo = LireMetaInfo();
  if (!LMetaInfo) return nullptr;
  // A name may belong to meta-information that describes something other than a class, which has
  // no TClasse to return.
  TRef<IMetaInfoClasse> LClasse = Supports<IMetaInfoClasse>(LMetaInfo);
  if (!LClasse) throw Exception(SPasUneClasse, LMetaInfo->GetNom());
  return LClasse->GetClasse();
}

template <class I>
void TCustomFormateurDe<I>::EcrireInterface(IInterface* AObjet, TypeClasseFormatSerialisation AProfil) {
  DebutEcritureSection(u"Objet");
  DansSection([this] { FinEcritureSection(); },
              [&] {
                // Nil is written as a section holding only the reserved name; the profile is not
                // called, and neither is it on reading.
                if (!AObjet) {
                  EcrireMetaInfo(nullptr);
                  return;
                }
                // Checked before the name is written: without class meta-information the reader
                // could not tell what to create.
                TRef<IAvecMetaInfoClasse> LAvec = Supports<IAvecMetaInfoClasse>(AObjet);
                if (!LAvec) throw Exception(String(SSansMetaInfoClasse));
                {
                  // The inner block releases the lock before the profile writes the content, which
                  // may contain further objects.
                  TVerrouMetaInfo LVerrou;
                  TRef<IMetaInfoClasse> LMetaInfo = LAvec->GetMetaInfoClasse();
                  EcrireMetaInfo(LMetaInfo.Get());
                }
                AProfil->Ecrire(*AProfil, AObjet, this);
              });
}

// Nil takes the same path as a nil interface, so the two look alike in the stream.
template <class I>
void TCustomFormateurDe<I>::EcrireObjet(TObjet* AObjet, TypeClasseFormatSerialisation AProfil) {
  if (!AObjet) {
    EcrireInterface(nullptr, AProfil);
    return;
  }
  IInterface* LInterface = AObjet->GetIInterface();
  if (!LInterface) throw Exception(SClasseSansIInterface, String(AObjet->ClassType().Nom));
  EcrireInterface(LInterface, AProfil);
}

// Exactly one of the two expectations is given: LireObjet passes a class, LireInterface an
// interface identifier. The result is nil when nil was written.
template <class I>
TObjet* TCustomFormateurDe<I>::LireEtCreer(const TClasse* AClasseAttendue, const TGUID* AIIDAttendu) {
  TVerrouMetaInfo LVerrou;
  TRef<IMetaInfo> LMetaInfo = LireMetaInfo();
  if (!LMetaInfo) return nullptr;
  // The reader decides what may be built: the class read must fit before anything is created.
  TRef<IMetaInfoClasse> LMetaClasse = Supports<IMetaInfoClasse>(LMetaInfo);
  // With a class expected, the class read must be it or descend from it. With an interface
  // expected, a class must be serializable and implement it, while meta-information that is not a
  // class must carry that very identifier.
  bool LConvient;
  String LAttendu;
  if (AClasseAttendue) {
    LConvient = LMetaClasse && LMetaClasse->GetClasse()->HeriteDe(*AClasseAttendue);
    LAttendu = AClasseAttendue->Nom;
  } else {
    // Only counted objects can be handed out as interfaces (exceptions are not counted).
    LConvient = LMetaClasse ? LMetaClasse->GetClasse()->HeriteDe(CLS_TObjetSerialisable) &&
                                  LMetaClasse->GetClasse()->Implemente(*AIIDAttendu)
                            : TSingletonMetaInfo::GetGuidMetaInfo(LMetaInfo.Get()) == *AIIDAttendu;
    LAttendu = AIIDAttendu->ToString();
  }
  if (!LConvient) throw Exception(STypeNonAttendu, LMetaInfo->GetNom(), LAttendu);
  // Fitting the expected type is not enough: the meta-information must also be able to create an
  // instance.
  TRef<IInstanciateur> LInstanciateur = Supports<IInstanciateur>(LMetaInfo);
  if (!LInstanciateur) throw Exception(SPasDInstanciateur, LMetaInfo->GetNom());
  return LInstanciateur->CreerObjet();
}

template <class I>
TObjet* TCustomFormateurDe<I>::LireObjetCommun(TypeClasseFormatSerialisation AProfil, const TClasse* AClasseAttendue,
                                               const TGUID* AIIDAttendu) {
  TObjet* LObjet = nullptr;
  DebutLectureSection(u"Objet");
  DansSection([this] { FinLectureSection(); },
              [&] {
                LObjet = LireEtCreer(AClasseAttendue, AIIDAttendu);
                if (!LObjet) return;
                // If the interface is missing or the profile raises, the half-filled object is
                // released and LObjet goes back to nil. The guard lives inside the body, so this
                // happens before the section is closed.
                const auto LLiberer = SurEchec([&] { std::exchange(LObjet, nullptr)->LibererObjet(); });
                IInterface* LInterface = LObjet->GetIInterface();
                if (!LInterface) throw Exception(String(SObjetNonInterfacable));
                // The profile must read the values in the order in which its Ecrire wrote them,
                // from this same formatter.
                AProfil->Lire(*AProfil, LInterface, this);
              });
  return LObjet;
}

// The caller receives the object itself, not a counted reference, and has to release it.
template <class I>
TObjet* TCustomFormateurDe<I>::LireObjet(TypeClasseFormatSerialisation AProfil, const TClasse& AClasseAttendue) {
  return LireObjetCommun(AProfil, &AClasseAttendue, nullptr);
}

template <class I>
TRef<IInterface> TCustomFormateurDe<I>::LireInterface(TypeClasseFormatSerialisation AProfil, const TGUID& AIIDAttendu) {
  TObjet* LObjet = LireObjetCommun(AProfil, nullptr, &AIIDAttendu);
  if (!LObjet) return nullptr;
  // The object was made without self-destruction: from now on its last reference frees it.
  TRef<IInterface> LInterface = TRef(LObjet->GetIInterface());
  // This must follow the taking of the reference: done first, it would leave nothing to keep the
  // object alive.
  LObjet->LibererObjet();
  return LInterface;
}

template <class I>
void TCustomFormateurDe<I>::Write(const void* AValeur, TypeOptionsMethodesParametrees, const TTypeInfo* AType) {
  switch (AType->Kind) {
    case tkInteger:
      switch (AType->OrdType) {
// Each case loads the value with its exact width and signedness, passes it to the matching scalar
// method and returns. The float kinds reuse the same macro below.
#define ORVIK_ECRIRE(Genre, Nom, Type)   \
  case Genre:                            \
    Ecrire##Nom(Charger<Type>(AValeur)); \
    return;
        ORVIK_ENTIERS_TYPEINFO(ORVIK_ECRIRE)
      }
      return;
    case tkEnumeration: {
      auto v = static_cast<int64_t>(LireOrdinal(AValeur, AType->Taille));
      // Checked before NomMembre, which uses the ordinal as an index into the names.
      if (v < AType->MinValue || v > AType->MaxValue) throw ERangeError(String(SWriteError));
      EcrireString(NomMembre(AType, v));
      return;
    }
    case tkFloat:
      switch (AType->FloatType) {
        ORVIK_FLOTTANTS_TYPEINFO(ORVIK_ECRIRE)
        default:
          return;
      }
#undef ORVIK_ECRIRE
    // A set goes out as a count followed by the names of its members. They are gathered first
    // because the count precedes them, and so a bit outside the range raises before anything is
    // written.
    case tkSet: {
      const TTypeInfo* LMembre = AType->TypeBase;
      const TDispositionEnsemble d = DispositionEnsemble(*LMembre);
      auto* o = static_cast<const uint8_t*>(AValeur);
      std::vector<int64_t> LMembres;
      for (int64_t i = 0; i < int64_t{d.Octets} * 8; ++i)
        if ((o[i / 8] >> (i % 8)) & 1) {
          // Bit i stands for member Base + i: with a base of 8, bit 2 of byte 1 is i = 10 and so
          // member 18.
          int64_t v = d.Base + i;
          if (v < LMembre->MinValue || v > LMembre->MaxValue) throw ERangeError(String(SWriteError));
          LMembres.push_back(v);
        }
      EcrireInteger(static_cast<int32_t>(LMembres.size()));
      for (int64_t v : LMembres) EcrireString(NomMembre(LMembre, v));
      return;
    }
    case tkClassRef:
      EcrireClasse(*static_cast<const TClasse* const*>(AValeur));
      return;
    case tkInt64: {
      // A MinValue of zero marks the unsigned 64-bit type; a signed one starts below zero. Read
      // makes the same choice.
      if (AType->MinValue != 0)
        EcrireInt64(Charger<int64_t>(AValeur));
      else
        EcrireUInt64(Charger<uint64_t>(AValeur));
      return;
    }
    case tkUString:
      EcrireString(*static_cast<const String*>(AValeur));
      return;
    // Kinds not handled here raise with the formatter's class and the kind. A format that supports
    // more, as the binary one does for dynamic arrays, must deal with them before calling this
    // method.
    default:
      throw Exception(SWriteNeSaitPas, this->ClassName(), NomGenreType(AType->Kind));
  }
}

template <class I>
void TCustomFormateurDe<I>::Read(void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) {
  // When bit 2 is set, an unknown enumeration name becomes MinValue and an unknown set member is
  // skipped; otherwise either one raises.
  const bool LTolerer = AOptions & 2;
  switch (AType->Kind) {
    case tkInteger:
      switch (AType->OrdType) {
#define ORVIK_LIRE(Genre, Nom, Type)    \
  case Genre:                           \
    Ranger<Type>(AValeur, Lire##Nom()); \
    return;
        ORVIK_ENTIERS_TYPEINFO(ORVIK_LIRE)
      }
      return;
    case tkEnumeration: {
      String LNom = LireString();
      int64_t v = 0;
      if (!ChercherMembre(AType, LNom, v)) {
        if (!LTolerer) throw ERangeError(String(SReadError));
        v = AType->MinValue;
      }
      EcrireOrdinal(AValeur, AType->Taille, static_cast<uint32_t>(v));
      return;
    }
    case tkFloat:
      switch (AType->FloatType) {
        ORVIK_FLOTTANTS_TYPEINFO(ORVIK_LIRE)
        default:
          return;
      }
#undef ORVIK_LIRE
    case tkSet: {
      const TTypeInfo* LMembre = AType->TypeBase;
      int64_t LBase = BaseEnsemble(LMembre->MinValue);
      int32_t n = LireInteger();
      if (n < 0) throw ERangeError(String(SReadError));
      auto* o = static_cast<uint8_t*>(AValeur);
      // Clears the whole set first, since the loop below only turns bits on.
      std::memset(o, 0, static_cast<size_t>(AType->Taille));
      for (int32_t i = 0; i < n; ++i) {
        int64_t v = 0;
        // The name is taken from the stream before the search, so skipping an unknown one still
        // leaves the reader at the next name.
        if (!ChercherMembre(LMembre, LireString(), v)) {
          if (!LTolerer) throw ERangeError(String(SReadError));
          continue;
        }
        // The inverse of Write: with a base of 8, member 18 gives 10, which is bit 2 of byte 1. A
        // repeated name sets the same bit again and changes nothing.
        o[(v - LBase) / 8] |= static_cast<uint8_t>(1u << ((v - LBase) % 8));
      }
      return;
    }
    case tkClassRef:
      *static_cast<const TClasse**>(AValeur) = LireClasse();
      return;
    case tkInt64: {
      if (AType->MinValue != 0)
        Ranger(AValeur, LireInt64());
      else
        Ranger(AValeur, LireUInt64());
      return;
    }
    case tkUString:
      *static_cast<String*>(AValeur) = LireString();
      return;
    default:
      throw Exception(SReadNeSaitPas, this->ClassName(), NomGenreType(AType->Kind));
  }
}

// The template bodies exist only in this source and the header declares these instantiations
// extern, so a formatter over another interface needs its own line here and there to link.
template class TCustomFormateurDe<IFormatter>;
template class TCustomFormateurDe<IBinaryFormatter>;
