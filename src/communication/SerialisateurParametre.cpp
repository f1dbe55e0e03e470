/*
 * Holds the non-template half of the serialisers: plain bytes, tick counts, interface and object
 * references, record layout and the comparison of a local serialiser with a peer's. Values pass as
 * untyped pointers, so one serialiser's storage, copy, write and read must agree on the size. A
 * record first gets its packing from DeduireCompact, using the C++ offsets, then its wire layout
 * from AlignementRecord and CalculerDispositionRecord. Those wire offsets reach
 * SerialisateursEquivalents through Description, which it walks recursively.
 */
#include "communication/SerialisateurParametre.h"

#include "base/Exceptions.h"
#include "base/Flux.h"
#include "base/KVTickCount.h"
#include "communication/InfoServiceInvocable.h"

namespace {
// Rounds up to a multiple: 5 by 4 gives 4 * (8 / 4) = 8, and 8 stays 8. A multiple of 1 or less
// returns the value as it is, which also avoids dividing by zero.
int32_t Arrondir(int32_t AValeur, int32_t AMultiple) {
  return AMultiple <= 1 ? AValeur : AMultiple * ((AValeur + AMultiple - 1) / AMultiple);
}
}  // namespace

bool TSerialisateurParametre::EstCompatible(const TSerialisateurParametre& AAutre) const {
  return AAutre.TailleValeur() == TailleValeur() && AAutre.Alignement() == Alignement();
}

void VerifierNombreElements(IFormatter* AFormateur, int64_t ANombre, int64_t ATailleElement) {
  // Both factors fit in 32 bits here, so the product fits in 64.
  int64_t LLimite = 4 * AFormateur->GetFlux()->GetSize();
  // The sign and range tests stand before the product so that it is computed only on bounded
  // factors. For a 100-byte stream the limit is 400: 50 elements of 8 bytes pass, 51 raise.
  if (ANombre < 0 || ATailleElement < 0 || ANombre > INT32_MAX || ANombre * ATailleElement > LLimite)
    throw Exception(u"Erreur de lecture du flux");
}

TSerialisateurParametreRaw::TSerialisateurParametreRaw(int32_t ATailleUtile, int32_t AAlignement)
    : FTailleUtile(ATailleUtile), FAlignement(AAlignement == -1 ? ATailleUtile : AAlignement) {
  // Sizes 3 and 5 to 7 are padded to 4 and 8; 1, 2, 4 and anything from 8 up stay as given.
  // FTaille serves storage and layout, FTailleUtile the bytes copied and transmitted.
  if (ATailleUtile >= 8)
    FTaille = ATailleUtile;
  else if (ATailleUtile > 4)
    FTaille = 8;
  else if (ATailleUtile == 3)
    FTaille = 4;
  else
    FTaille = ATailleUtile;
}

// The trailing parentheses zero the storage, so padding bytes that CopierValeur and LireValeur
// leave alone stay zero.
void* TSerialisateurParametreRaw::CreerValeur() const { return new uint8_t[static_cast<size_t>(FTaille)](); }

void TSerialisateurParametreRaw::LibererValeur(void* AValeur) const { delete[] static_cast<uint8_t*>(AValeur); }

void TSerialisateurParametreRaw::CopierValeur(const void* ASource, void* ADestination) const {
  // Only the useful bytes: a frame variable of 3 bytes has no fourth one.
  std::memmove(ADestination, ASource, static_cast<size_t>(FTailleUtile));
}

void TSerialisateurParametreRaw::EcrireValeur(const void* AValeur, IFormatter* AFormateur) const {
  AFormateur->EcrireBrut(AValeur, FTailleUtile);
}

void TSerialisateurParametreRaw::LireValeur(void* AValeur, IFormatter* AFormateur) const {
  AFormateur->LireBrut(AValeur, FTailleUtile);
}

// A relative value is an offset: tick 10500 sent at 10000 travels as 500, and a receiver whose
// count is 70000 gets 70500. Each side reads its own clock at conversion, so time spent in transit
// pushes the result later by as much.
int64_t TSerialisateurParametreTickCountRel::VersValeurTransmise(int64_t ATickCount,
                                                                 TypeGenreConversionTickCountRel AGenre,
                                                                 int64_t AMaintenant) {
  return AGenre == gctTickCountAbsolu ? TickCountVersHeureUtcMs(ATickCount) : ATickCount - AMaintenant;
}

int64_t TSerialisateurParametreTickCountRel::DepuisValeurTransmise(int64_t AValeur,
                                                                   TypeGenreConversionTickCountRel AGenre,
                                                                   int64_t APrecision, int64_t AMaintenant) {
  int64_t v = AGenre == gctTickCountAbsolu ? HeureUtcMsVersTickCount(AValeur) : AValeur + AMaintenant;
  if (APrecision != 0) {
    // Adding half the precision before cutting the remainder rounds to the nearest multiple: 70507
    // with precision 10 becomes 70512, then 70510. The zero test above also guards the modulo.
    v += APrecision / 2;
    v -= v % APrecision;
  }
  return v;
}

void TSerialisateurParametreTickCountRel::EcrireValeur(const void* AValeur, IFormatter* AFormateur) const {
  int64_t v;
  // Copied through memcpy because the storage is raw bytes, not an int64_t object.
  std::memcpy(&v, AValeur, sizeof v);
  AFormateur->EcrireInt64(VersValeurTransmise(v, FGenre, TickCountCourant()));
}

void TSerialisateurParametreTickCountRel::LireValeur(void* AValeur, IFormatter* AFormateur) const {
  const int64_t v = DepuisValeurTransmise(AFormateur->LireInt64(), FGenre, FPrecision, TickCountCourant());
  std::memcpy(AValeur, &v, sizeof v);
}

// The largest field alignment, or 1 for a packed or empty record, which makes the final rounding
// do nothing.
int32_t AlignementRecord(const std::vector<TRefSerialisateur>& AChamps, bool ACompact) {
  int32_t a = 1;
  if (!ACompact)
    for (const auto& c : AChamps) a = std::max(a, c->Alignement());
  return a;
}

// Fields of size and alignment 1, 4 and 2 get offsets 0, 4 and 8, and the end at 10 is rounded to
// 12 so that records follow one another aligned. Packed, the offsets are 0, 1 and 5 and the size
// is 7.
TDispositionRecord CalculerDispositionRecord(const std::vector<TRefSerialisateur>& AChamps, bool ACompact) {
  TDispositionRecord d;
  int32_t courant = 0;
  for (const auto& c : AChamps) {
    int32_t o = ACompact ? courant : Arrondir(courant, c->Alignement());
    d.Offsets.push_back(o);
    courant = o + c->TailleValeur();
  }
  d.Taille = ACompact ? courant : Arrondir(courant, AlignementRecord(AChamps, false));
  return d;
}

bool DeduireCompact(const std::vector<TRefSerialisateur>& AChamps, const std::vector<int32_t>& AOffsets,
                    int32_t ATaille) {
  int32_t courant = 0;
  int decide = -1;  // -1 undecided, 0 not packed, 1 packed
  // Only a place where alignment would insert padding tells the two layouts apart. After a 1-byte
  // field, a 4-byte one at offset 4 means not packed, at 1 packed; another offset decides nothing,
  // and the first decision stands.
  auto Tester = [&](int32_t AAlignement, int32_t ADonne) {
    int32_t d = Arrondir(courant, AAlignement);
    if (decide < 0 && d != courant) {
      if (ADonne == d)
        decide = 0;
      else if (ADonne == courant)
        decide = 1;
    }
  };
  for (size_t i = 0; i < AChamps.size(); ++i) {
    Tester(AChamps[i]->Alignement(), AOffsets[i]);
    // Continues from the given offset, not a computed one, so each gap is judged on its own.
    courant = AOffsets[i] + AChamps[i]->TailleValeur();
  }
  // Trailing padding is the last clue: fields ending at 5 with alignment 4 mean not packed if the
  // size is 8, packed if it is 5.
  Tester(AlignementRecord(AChamps, false), ATaille);
  return decide == 1;
}

TDescriptionSerialisateur DescriptionTableau(const TRefSerialisateur& AElements) {
  TDescriptionSerialisateur d;
  d.SousParametres.push_back({u"Elements", 0, AElements});
  return d;
}

namespace {
// A counter rather than a parameter, since the recursion can pass through EstEquivalent, which is
// given no depth. Being per thread, simultaneous comparisons do not add up.
thread_local int GProfondeurComparaison = 0;
}  // namespace

bool SerialisateursEquivalents(const TSerialisateurParametre& ALocal, const TSerialisateurParametre& APair) {
  // Interfaces called back may refer to themselves: past this depth nothing is proved equal.
  if (GProfondeurComparaison >= 32) return false;
  ++GProfondeurComparaison;
  // Restores the depth on each way out, exceptions included; it is declared after the increment,
  // so a call refused at the limit changes nothing.
  struct TSortie {
    ~TSortie() { --GProfondeurComparaison; }
  } LSortie;
  if (ALocal.NomClasse() != APair.NomClasse() || ALocal.TailleValeur() != APair.TailleValeur() ||
      ALocal.NombreRegistres() != APair.NombreRegistres() || ALocal.EstFlottant() != APair.EstFlottant())
    return false;
  TDescriptionSerialisateur l = ALocal.Description(), p = APair.Description();
  // The alignment is not compared: the generic form does not carry it; the record layouts are.
  if (l.TailleUtile != p.TailleUtile || !(l.Guid == p.Guid) || l.NombreElements != p.NombreElements ||
      l.SousParametres.size() != p.SousParametres.size() || !l.InfoService != !p.InfoService ||
      (l.InfoService && !l.InfoService->EstEquivalent(*p.InfoService)))
    return false;
  // Order, offset and serialiser must match; field names are not compared. A missing serialiser on
  // either side counts as a difference.
  for (size_t i = 0; i < l.SousParametres.size(); ++i) {
    const auto &a = l.SousParametres[i], &b = p.SousParametres[i];
    if (a.Offset != b.Offset || !a.Serialisateur || !b.Serialisateur ||
        !SerialisateursEquivalents(*a.Serialisateur, *b.Serialisateur))
      return false;
  }
  return true;
}

bool TSerialisateurParametreInterfaceBase::EstCompatible(const TSerialisateurParametre& AAutre) const {
  auto* i = dynamic_cast<const TSerialisateurParametreInterfaceBase*>(&AAutre);
  return i != nullptr && i->FGuid == FGuid && TSerialisateurParametre::EstCompatible(AAutre);
}

// In place, a null reference writes nothing, not even a mark, and LireInterface likewise reads
// nothing for a null one. Both sides must therefore agree on which references are null, or the
// reader loses its position in the stream.
void TSerialisateurParametreInterfaceBase::EcrireInterface(IInterface* AValeur, IFormatter* AFormateur, bool AEnPlace) {
  if (!AEnPlace)
    AFormateur->EcrireInterface(AValeur, &TFSTout);
  else if (AValeur != nullptr)
    TFSTout.Ecrire(TFSTout, AValeur, AFormateur);
}

TRef<IInterface> TSerialisateurParametreInterfaceBase::LireInterface(IInterface* AActuelle, const TGUID& AGuid,
                                                                     IFormatter* AFormateur, bool AEnPlace) {
  if (!AEnPlace) return AFormateur->LireInterface(&TFSTout, AGuid);
  if (AActuelle != nullptr) TFSTout.Lire(TFSTout, AActuelle, AFormateur);
  return TRef<IInterface>(AActuelle);
}

void TSerialisateurParametreObjectBase::EcrireObjet(TObjet* AValeur, IFormatter* AFormateur, bool AEnPlace) {
  if (!AEnPlace)
    AFormateur->EcrireObjet(AValeur, &TFSTout);
  else
    EcrireContenuObjet(&TFSTout, AValeur, AFormateur);
}

TObjet* TSerialisateurParametreObjectBase::LireObjet(TObjet* AActuel, const TClasse& AClasse, IFormatter* AFormateur,
                                                     bool AEnPlace) {
  if (!AEnPlace) return AFormateur->LireObjet(&TFSTout, AClasse);
  // Fills the existing object and returns the same pointer, so references the receiver already
  // holds to it stay valid.
  LireContenuObjet(&TFSTout, AActuel, AFormateur);
  return AActuel;
}
