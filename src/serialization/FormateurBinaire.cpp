/*
 * Turns typed values into untagged little-endian bytes and back. Values pass through the private
 * Ecrire and Lire, or go straight into and out of the buffer of a stream in memory; other kinds of
 * stream are used through their own Write and Read. Strings and byte blocks are a 4-byte length
 * followed by their bytes. The type-driven Write and Read handle enumerations, sets and dynamic
 * arrays here, recurse into array elements and leave other kinds to the common base. FTampon is a
 * scratch buffer shared by the string methods and TesterOctets, so its content does not survive
 * from one call to the next.
 */
#include "FormateurBinaire.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "base/ChaineUtf8.h"
#include "base/Exceptions.h"
#include "base/Flux.h"

// Integers and lengths are copied from memory with no byte swap, so the value 1 goes out as 01 00
// 00 00 only on such a machine.
static_assert(std::endian::native == std::endian::little, "the wire is little-endian, as this machine");

namespace {

// Upper bound of the temporary buffer in EcrireFlux and LireFlux; a smaller content gets a buffer
// of its own size.
constexpr int64_t CTailleTamponCopie = 1 << 20;

// Fewest bytes one value of the type takes on the wire (to check counts before allocating).
int64_t TailleMinimaleFil(const TTypeInfo* AType) {
  switch (AType->Kind) {
    case tkInteger:
      return AType->Taille;
    case tkEnumeration:
      return 4;
    case tkFloat:
      // Whatever is not a single counts for 8 bytes, because the common code sends ftExtended as a
      // double.
      return AType->FloatType == ftSingle ? 4 : 8;
    case tkSet:
      return OctetsEnsemble(AType->TypeBase->MinValue, AType->TypeBase->MaxValue);
    case tkInt64:
      return 8;
    default:
      return 4;  // strings, classes and arrays start with a 4-byte length or name
  }
}

}  // namespace

TBinaryFormatter::TBinaryFormatter(TStream* AFlux, bool APossedeFlux)
    : TBinaryFormatter(EncodageUtf8(), AFlux, APossedeFlux) {}

// The casts look at GetFlux() and not at AFlux: the base, built first, has already replaced a nil
// stream by its own memory stream. Both pointers merely borrow that stream, and both stay nil for
// another kind of stream.
TBinaryFormatter::TBinaryFormatter(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux)
    : TCustomFormateurDe(AEncodage, AFlux, APossedeFlux),
      FMemoire(dynamic_cast<TMemoryStream*>(GetFlux())),
      FLectureMemoire(dynamic_cast<TFluxLectureMemoire*>(GetFlux())) {}

// The pointer leads into the stream's own buffer, so it must be used before the stream is written
// to again. Callers take nil as "go through the ordinary path", and it is that path which reports
// missing bytes.
const uint8_t* TBinaryFormatter::PrendreEnPlace(size_t ANombre) {
  if (FMemoire != nullptr) return FMemoire->Prendre(ANombre);
  if (FLectureMemoire != nullptr) return FLectureMemoire->Prendre(ANombre);
  return nullptr;
}

// Outside memory, a write that takes fewer bytes than asked is an error and is not retried.
// ANombre must not be negative, since the cast to size_t would make it huge.
void TBinaryFormatter::Ecrire(const void* AAdresse, int64_t ANombre) {
  if (FMemoire != nullptr)
    FMemoire->Ajouter(AAdresse, static_cast<size_t>(ANombre));
  else if (GetFlux()->Write(AAdresse, ANombre) != ANombre)
    ErreurEcriture();
}

// With 4 bytes wanted and 3 left in memory, PrendreEnPlace gives nil, the stream's Read cannot
// return 4, and ErreurLecture is raised.
void TBinaryFormatter::Lire(void* AAdresse, int64_t ANombre) {
  if (const uint8_t* p = PrendreEnPlace(static_cast<size_t>(ANombre)))
    std::memcpy(AAdresse, p, static_cast<size_t>(ANombre));
  else if (GetFlux()->Read(AAdresse, ANombre) != ANombre)
    ErreurLecture();
}

// A scalar goes out as its own bytes (the machine is little-endian, as the
// wire); a boolean as one byte, 0 or 1, and any non-zero byte reads as true.
template <class T>
void TBinaryFormatter::EcrireScalaire(T AValeur) {
  if constexpr (std::is_same_v<T, bool>) {
    const uint8_t o = AValeur ? 1 : 0;
    Ecrire(&o, 1);
  } else {
    Ecrire(&AValeur, sizeof(T));
  }
}

template <class T>
T TBinaryFormatter::LireScalaire() {
  if constexpr (std::is_same_v<T, bool>) {
    // Read as a number first: a byte such as 2 copied straight into a bool would be undefined
    // behaviour.
    return LireScalaire<uint8_t>() != 0;
  } else {
    T v;
    Lire(&v, sizeof(T));
    return v;
  }
}

// Defines both methods of each scalar pair from the same list that declares them in the header, so
// a pair added to the list needs no code here. These definitions also instantiate the two
// templates above.
#define ORVIK_PAIRE(Nom, Type)                                                        \
  void TBinaryFormatter::Ecrire##Nom(Type AValeur) { EcrireScalaire<Type>(AValeur); } \
  Type TBinaryFormatter::Lire##Nom() { return LireScalaire<Type>(); }
ORVIK_SCALAIRES_FORMATEUR(ORVIK_PAIRE)
#undef ORVIK_PAIRE

int32_t TBinaryFormatter::LireLongueur() {
  // The bytes FF FF FF FF give -1 and a range error; a length of 1000 with 10 bytes left gives a
  // read error before the caller allocates.
  int32_t n = LireLongInt();
  if (n < 0) throw ERangeError(String(SReadError));
  if (n > GetFlux()->Restant()) ErreurLecture();
  return n;
}

void TBinaryFormatter::EcrireOctets(const TBytes& AValeur) {
  // The length travels as a signed 32-bit integer, so 2147483647 bytes is the largest block. The 2
  // fills the %d of the message.
  if (AValeur.size() >= (size_t{1} << 31)) throw Exception(SElementsTropGrands, 2);
  int32_t LLongueur = static_cast<int32_t>(AValeur.size());
  if (FMemoire != nullptr) {
    // Room for the length and the bytes at once: a large block grows the stream once.
    uint8_t* d = FMemoire->Reserver(4 + AValeur.size());
    std::memcpy(d, &LLongueur, 4);
    if (LLongueur != 0) std::memcpy(d + 4, AValeur.data(), AValeur.size());
    // Reserver only gives room; it is Avancer that moves the position past what was written. A
    // block of 3 bytes advances it by 7.
    FMemoire->Avancer(4 + AValeur.size());
    return;
  }
  EcrireLongInt(LLongueur);
  if (!AValeur.empty()) Ecrire(AValeur.data(), static_cast<int64_t>(AValeur.size()));
}

TBytes TBinaryFormatter::LireOctets() {
  int32_t n = LireLongueur();
  if (n == 0) return TBytes();
  // A block lying in memory is copied once, straight into the result; another stream needs an
  // array to read into.
  if (const uint8_t* p = PrendreEnPlace(static_cast<size_t>(n))) return TBytes(p, static_cast<size_t>(n));
  TBytes r(static_cast<size_t>(n), 0);
  if (n) Lire(r.data(), n);
  return r;
}

// The length and the bytes go out in one write: the bytes are encoded after
// room for the length, which is filled in afterwards. Into a memory stream, in
// UTF-8, that room is the stream's own buffer: a byte a unit first, as for
// ASCII, where the leading ASCII run is written in one pass; only a text that
// goes on past it has the rest measured and its room grown (the stream keeps
// the bytes already written there).
void TBinaryFormatter::EcrireString(StringView AValeur) {
  const TEncodage* LEncodage = GetEncodage();
  // The encoding is compared by pointer, so another encoding object takes the FTampon path even
  // for a memory stream.
  if (FMemoire != nullptr && LEncodage == EncodageUtf8()) {
    // A UTF-16 unit never takes less than one byte in UTF-8, so a text with this many units cannot
    // fit the length field.
    if (AValeur.size() >= (size_t{1} << 31)) throw Exception(SElementsTropGrands, 2);
    uint8_t* d = FMemoire->Reserver(4 + AValeur.size());
    size_t n = EcrireAscii(AValeur, reinterpret_cast<char*>(d + 4));
    if (n < AValeur.size()) {
      const StringView LReste = AValeur.substr(n);
      const size_t LPlace = n + PlaceUtf8(LReste);
      if (LPlace >= (size_t{1} << 31)) throw Exception(SElementsTropGrands, 2);
      // The buffer may have moved while growing, so d is taken again. For "aé" the first pass
      // writes one byte, the rest is "é", and n, counted from d + 4, ends at 3: 03 00 00 00 61 C3
      // A9.
      d = FMemoire->Reserver(4 + LPlace);
      n = static_cast<size_t>(EcrireUtf8(LReste, reinterpret_cast<char*>(d + 4 + n)) - reinterpret_cast<char*>(d + 4));
    }
    int32_t LLongueur = static_cast<int32_t>(n);
    std::memcpy(d, &LLongueur, 4);
    FMemoire->Avancer(4 + n);
    return;
  }
  // Four placeholder bytes; VersOctets appends after them, hence the 4 subtracted from the size
  // below.
  FTampon.assign(4, '\0');
  LEncodage->VersOctets(AValeur, FTampon);
  size_t n = FTampon.size() - 4;
  if (n >= (size_t{1} << 31)) throw Exception(SElementsTropGrands, 2);
  int32_t LLongueur = static_cast<int32_t>(n);
  std::memcpy(FTampon.data(), &LLongueur, 4);
  Ecrire(FTampon.data(), static_cast<int64_t>(FTampon.size()));
}

String TBinaryFormatter::LireString() {
  String r;
  LireString(r);
  return r;
}

void TBinaryFormatter::LireString(String& ADest) {
  // LireLongueur is not needed here: PrendreEnPlace already gives nil when bytes are missing, and
  // the path through FTampon checks what is left before it resizes.
  int32_t n = LireLongInt();
  if (n < 0) throw ERangeError(String(SReadError));
  if (n == 0) {
    ADest.clear();
    return;
  }
  // From a stream in memory, the text is decoded where its bytes lie.
  if (const uint8_t* p = PrendreEnPlace(static_cast<size_t>(n))) {
    GetEncodage()->DepuisOctets(p, static_cast<size_t>(n), ADest);
    return;
  }
  if (n > GetFlux()->Restant()) ErreurLecture();
  FTampon.resize(static_cast<size_t>(n));
  Lire(FTampon.data(), n);
  GetEncodage()->DepuisOctets(reinterpret_cast<const uint8_t*>(FTampon.data()), FTampon.size(), ADest);
}

// The 16 bytes go out exactly as TGUID holds them in memory, so its layout is part of the wire
// format.
void TBinaryFormatter::EcrireGUID(const TGUID& AValeur) { Ecrire(&AValeur, 16); }

TGUID TBinaryFormatter::LireGUID() {
  TGUID g;
  Lire(&g, 16);
  return g;
}

void TBinaryFormatter::EcrireBrut(const void* AAdresse, int32_t ANombre) {
  // No length is written: the reader must pass the same count to LireBrut. A count of zero or less
  // does nothing.
  if (ANombre > 0) Ecrire(AAdresse, ANombre);
}

void TBinaryFormatter::LireBrut(void* AAdresse, int32_t ANombre) {
  if (ANombre > 0) Lire(AAdresse, ANombre);
}

void TBinaryFormatter::EcrireFlux(TStream* AFlux) {
  int64_t LTaille = AFlux->GetSize();
  // The length is an unsigned 32-bit integer here, unlike that of strings and blocks, so the limit
  // is 4 GiB less one byte.
  if (LTaille > int64_t{0xFFFFFFFF}) throw Exception(SElementsTropGrands, 4);
  EcrireLongWord(static_cast<uint32_t>(LTaille));
  if (LTaille == 0) return;
  // The whole source is sent, wherever its position was; an empty one has already returned with
  // its position untouched.
  AFlux->SetPosition(0);
  GetFlux()->ReserverCapacite(GetFlux()->GetPosition() + LTaille);
  std::unique_ptr<uint8_t[]> LTampon(new uint8_t[static_cast<size_t>(std::min(LTaille, CTailleTamponCopie))]);
  int64_t LReste = LTaille;
  while (LReste > 0) {
    int64_t LBloc = std::min(LReste, CTailleTamponCopie);
    int64_t LLu = AFlux->Read(LTampon.get(), LBloc);
    // The full length is already on the wire, so a source that ends early cannot be sent as a
    // shorter one and must raise.
    if (LLu <= 0) ErreurEcriture();
    // Read may give less than LBloc, so what counts is LLu, here and in the subtraction.
    Ecrire(LTampon.get(), LLu);
    LReste -= LLu;
  }
}

void TBinaryFormatter::LireFlux(TStream* AFlux) {
  int64_t LTaille = LireLongWord();
  if (LTaille == 0) return;
  if (LTaille > GetFlux()->Restant()) ErreurLecture();
  // The content lands at the target's current position, which is not reset first, whereas
  // EcrireFlux rewinds its source.
  AFlux->ReserverCapacite(AFlux->GetPosition() + LTaille);
  std::unique_ptr<uint8_t[]> LTampon(new uint8_t[static_cast<size_t>(std::min(LTaille, CTailleTamponCopie))]);
  int64_t LReste = LTaille;
  while (LReste > 0) {
    int64_t LBloc = std::min(LReste, CTailleTamponCopie);
    Lire(LTampon.get(), LBloc);
    AFlux->WriteBuffer(LTampon.get(), LBloc);
    LReste -= LBloc;
  }
}

// Consumes the block when it equals AOctets, and otherwise puts the position back so that the
// caller can try something else. A short stream is a mismatch, not an error. The bytes are read
// only when the lengths agree; an empty AOctets matches on a zero length alone.
bool TBinaryFormatter::TesterOctets(const TBytes& AOctets) {
  if (AOctets.size() >= (size_t{1} << 31)) throw Exception(SElementsTropGrands, 2);
  TStream* LFlux = GetFlux();
  int64_t LPosition = LFlux->GetPosition();
  int32_t n = 0;
  bool LOk = LFlux->Read(&n, 4) == 4 && n == static_cast<int32_t>(AOctets.size());
  if (LOk && n > 0) {
    if (n > LFlux->Restant()) {
      LOk = false;
    } else {
      FTampon.resize(static_cast<size_t>(n));
      LOk = LFlux->Read(FTampon.data(), n) == n && std::memcmp(FTampon.data(), AOctets.data(), AOctets.size()) == 0;
    }
  }
  if (!LOk) LFlux->SetPosition(LPosition);
  return LOk;
}

bool TBinaryFormatter::TesterChaine(StringView ATexte) {
  std::string LOctets;
  // Encoded with the current encoding, so the text matches what EcrireString wrote only under that
  // same encoding.
  GetEncodage()->VersOctets(ATexte, LOctets);
  return TesterOctets(TBytes(reinterpret_cast<const uint8_t*>(LOctets.data()), LOctets.size()));
}

// Compares the same 4 bytes that EcrireLongInt writes; a match moves past them, a mismatch or a
// short read restores the position.
bool TBinaryFormatter::TesterEntier(int32_t AValeur) {
  TStream* LFlux = GetFlux();
  int64_t LPosition = LFlux->GetPosition();
  int32_t v = 0;
  if (LFlux->Read(&v, 4) == 4 && v == AValeur) return true;
  LFlux->SetPosition(LPosition);
  return false;
}

// Bit 1 of AOptions asks for names instead of ordinals and masks. Arrays are still handled here
// and hand AOptions down, so the choice also holds for their elements.
void TBinaryFormatter::Write(const void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) {
  if (AOptions & 1) {  // by name, as the common code does
    if (AType->Kind == tkEnumeration || AType->Kind == tkSet)
      return TCustomFormateurDe::Write(AValeur, AOptions, AType);
  }
  switch (AType->Kind) {
    case tkEnumeration: {
      auto v = static_cast<int64_t>(LireOrdinal(AValeur, AType->Taille));
      if (v < AType->MinValue || v > AType->MaxValue) throw ERangeError(String(SWriteError));
      // Four bytes whatever the size in memory: ordinal 3 of a one-byte enumeration goes out as 03
      // 00 00 00.
      EcrireLongInt(static_cast<int32_t>(v));
      return;
    }
    case tkSet: {
      const TDispositionEnsemble d = DispositionEnsemble(*AType->TypeBase);
      auto* o = static_cast<const uint8_t*>(AValeur);
      // The two masks select the bits of the first and last bytes that stand for no member; one of
      // them set is refused before anything is written.
      if ((o[0] & d.MasqueBas) != 0 || (o[d.Octets - 1] & d.MasqueHaut) != 0) throw ERangeError(String(SWriteError));
      Ecrire(o, d.Octets);
      return;
    }
    case tkDynArray: {
      if (!AType->TypeBase) throw Exception(SElementsSansTypeInfo, String(AType->Nom));
      int64_t n = AType->Tableau->Longueur(AValeur);
      if (n >= (int64_t{1} << 31)) throw Exception(SElementsTropGrands, 2);
      EcrireLongInt(static_cast<int32_t>(n));
      // Element takes a non-const address; the elements are only read.
      auto* t = const_cast<void*>(AValeur);
      // Three 32-bit integers take 4 + 3 * 4 = 16 bytes.
      for (int64_t i = 0; i < n; ++i) Write(AType->Tableau->Element(t, i), AOptions, AType->TypeBase);
      return;
    }
    default:
      TCustomFormateurDe::Write(AValeur, AOptions, AType);
  }
}

void TBinaryFormatter::Read(void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) {
  if (AOptions & 1) {
    if (AType->Kind == tkEnumeration || AType->Kind == tkSet) return TCustomFormateurDe::Read(AValeur, AOptions, AType);
  }
  // Bit 2 of AOptions replaces an out-of-range enumeration or set value by a valid one instead of
  // raising. For an enumeration of 0..2, a 7 read becomes 0.
  const bool LTolerer = AOptions & 2;
  switch (AType->Kind) {
    case tkEnumeration: {
      int64_t v = LireLongInt();
      if (v < AType->MinValue || v > AType->MaxValue) {
        if (!LTolerer) throw ERangeError(String(SReadError));
        v = AType->MinValue;
      }
      auto u = static_cast<uint32_t>(v);
      // The low bytes come first in memory, so copying the first Taille bytes of u keeps the
      // ordinal.
      std::memcpy(AValeur, &u, static_cast<size_t>(AType->Taille < 4 ? AType->Taille : 4));
      return;
    }
    case tkSet: {
      const TDispositionEnsemble d = DispositionEnsemble(*AType->TypeBase);
      auto* o = static_cast<uint8_t*>(AValeur);
      Lire(o, d.Octets);
      // The set may take more room in memory than on the wire: with 3 bytes sent and a Taille of
      // 4, the last byte is zeroed here.
      if (AType->Taille > d.Octets) std::memset(o + d.Octets, 0, static_cast<size_t>(AType->Taille - d.Octets));
      if ((o[0] & d.MasqueBas) != 0 || (o[d.Octets - 1] & d.MasqueHaut) != 0) {
        if (!LTolerer) throw ERangeError(String(SReadError));
        // Tolerant reading drops the bits that stand for no member and keeps the others.
        o[0] &= static_cast<uint8_t>(~d.MasqueBas);
        o[d.Octets - 1] &= static_cast<uint8_t>(~d.MasqueHaut);
      }
      return;
    }
    case tkDynArray: {
      if (!AType->TypeBase) throw Exception(SElementsSansTypeInfo, String(AType->Nom));
      // The count is multiplied in 64 bits by the smallest element size: 1000 elements of 4 bytes
      // need 4000 bytes left in the stream.
      int32_t n = LireLongInt();
      if (n < 0) throw ERangeError(String(SReadError));
      // Refused before allocating when the stream cannot hold that many elements.
      if (int64_t{n} * TailleMinimaleFil(AType->TypeBase) > GetFlux()->Restant()) ErreurLecture();
      AType->Tableau->Redimensionner(AValeur, n);
      for (int64_t i = 0; i < n; ++i) Read(AType->Tableau->Element(AValeur, i), AOptions, AType->TypeBase);
      return;
    }
    default:
      TCustomFormateurDe::Read(AValeur, AOptions, AType);
  }
}
