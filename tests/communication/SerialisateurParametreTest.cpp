// Parameter serialisers: sizes, wire forms, record layouts and refused counts.
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/Flux.h"
#include "base/KVTickCount.h"
#include "communication/SerialisateurParametre.h"
#include "serialization/FormateurBinaire.h"

namespace {
// With the default of -1 the serialiser derives its alignment from the size: 3 for a size of 3,
// and for a size of 4 the same result as an explicit 4.
TRefSerialisateur Raw(int32_t ATaille, int32_t AAlignement = -1) {
  return std::make_shared<TSerialisateurParametreRaw>(ATaille, AAlignement);
}
// Couples a binary formatter with direct access to the memory stream beneath it, so that a test
// can compare the bytes written or plant bytes to be read.
struct Formateur {
  TPossede<TBinaryFormatter> Possede = NouveauPossede<TBinaryFormatter>();
  // Must stay declared after Possede: members are initialised in declaration order, and this
  // pointer is taken from the owner.
  TBinaryFormatter* F = Possede.Get();
  TMemoryStream& Flux() { return *static_cast<TMemoryStream*>(F->GetFlux()); }
  TBytes Octets() { return Flux().GetSize() ? Flux().Octets() : TBytes(); }
  // Replaces the content and rewinds, so the next read starts at the first byte planted.
  void Charger(const TBytes& AOctets) {
    Flux().Clear();
    if (!AOctets.empty()) Flux().WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    Flux().SetPosition(0);
  }
};
}  // namespace

TEST(SerialisateurParametre, RawDe3Octets) {
  TSerialisateurParametreRaw r(3, -1);
  // The size in memory and the size on the wire differ: three bytes are held in a slot of 4, yet
  // EcrireValeur emits only the three.
  EXPECT_EQ(r.TailleValeur(), 4);
  EXPECT_EQ(r.Alignement(), 3);
  Formateur f;
  uint8_t v[3] = {1, 2, 3};
  r.EcrireValeur(v, f.F);
  EXPECT_EQ(f.Octets(), (TBytes{1, 2, 3}));
  // Writing left the position at the end of the stream, so reading back needs this rewind.
  f.Flux().SetPosition(0);
  void* c = r.CreerValeur();
  r.LireValeur(c, f.F);
  // The fourth byte is the padding of the slot. It is expected to be 0, not leftover memory.
  EXPECT_EQ(TBytes(static_cast<uint8_t*>(c), 4), (TBytes{1, 2, 3, 0}));
  // The value came from CreerValeur, so it goes back to the serialiser that allocated it.
  r.LibererValeur(c);
  struct Cas {
    const char* Nom;
    int32_t Taille, Attendue;
  };
  // Sizes 5 and 7 are widened to 8, as 3 was to 4, but 12 stays 12: above 8 there is no rounding
  // to a power of two.
  for (auto c : {Cas{"1", 1, 1}, Cas{"2", 2, 2}, Cas{"5", 5, 8}, Cas{"7", 7, 8}, Cas{"8", 8, 8}, Cas{"12", 12, 12}})
    EXPECT_EQ(TSerialisateurParametreRaw(c.Taille, -1).TailleValeur(), c.Attendue) << c.Nom;
  // Compatibility needs the same size and the same alignment: 4 against 8 fails on the first,
  // alignment 4 against 1 on the second.
  EXPECT_FALSE(Raw(4)->EstCompatible(*Raw(8)));
  EXPECT_FALSE(Raw(4, 4)->EstCompatible(*Raw(4, 1)));
  EXPECT_TRUE(Raw(4, 4)->EstCompatible(*Raw(4)));
}

TEST(SerialisateurParametre, TableauDynamiqueVide) {
  TSerialisateurParametreTableauDynamique<int32_t> s(Raw(4));
  Formateur f;
  std::vector<int32_t> v;
  s.EcrireValeur(&v, f.F);
  // An empty array still writes its 32-bit count.
  EXPECT_EQ(f.Octets(), (TBytes{0, 0, 0, 0}));
  f.Flux().SetPosition(0);
  // Starts with an element so that the test shows reading replaces the old content instead of
  // appending to it.
  std::vector<int32_t> w = {9};
  s.LireValeur(&w, f.F);
  EXPECT_TRUE(w.empty());
}

TEST(SerialisateurParametre, NombreTropGrandPourLeFlux) {
  TSerialisateurParametreTableauDynamique<int32_t> s(Raw(4));
  TSerialisateurParametreTableauOuvert<int32_t> o(Raw(4));
  struct Cas {
    const char* Nom;
    int32_t Annonce;
  };
  // After the 4-byte prefix, 96 bytes remain, enough for 24 integers. 1000 would need 4000 bytes,
  // and INT32_MAX times 4 no longer fits in 32 bits, so the check must not be fooled by an
  // overflowing product.
  for (auto c : {Cas{"1000 elements", 1000}, Cas{"negatif", -5}, Cas{"maximum", INT32_MAX}}) {
    Formateur f;
    TBytes b(100, 0);
    std::memcpy(b.data(), &c.Annonce, 4);
    f.Charger(b);
    std::vector<int32_t> v;
    try {
      s.LireValeur(&v, f.F);
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Erreur de lecture du flux") << c.Nom;
    }
    // The refused read has already consumed bytes; the open array must start again from the same
    // prefix.
    f.Flux().SetPosition(0);
    TTableauOuvert<int32_t> t;
    // Here the prefix is a highest index, so INT32_MAX would mean one element more than an int32_t
    // can count, and -5 lies below the -1 that stands for empty.
    EXPECT_THROW(o.LireValeur(&t, f.F), Exception) << c.Nom;
  }
}

TEST(SerialisateurParametre, TableauOuvert) {
  TSerialisateurParametreTableauOuvert<int32_t> o(Raw(4));
  EXPECT_EQ(o.TailleValeur(), 16);
  EXPECT_EQ(o.NombreRegistres(), 2);
  std::vector<int32_t> v = {7, 8, 9};
  TTableauOuvert<int32_t> t;
  t.Vue = v;
  Formateur f;
  o.EcrireValeur(&t, f.F);
  // The prefix is the highest index, not the count: three elements give 2. By the same rule the
  // empty array below gives -1, written as four 0xFF bytes.
  EXPECT_EQ(f.Octets(), (TBytes{2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0}));
  f.Flux().SetPosition(0);
  TTableauOuvert<int32_t> u;
  o.LireValeur(&u, f.F);
  EXPECT_EQ(std::vector<int32_t>(u.Vue.begin(), u.Vue.end()), v);
  Formateur g;
  TTableauOuvert<int32_t> vide;
  o.EcrireValeur(&vide, g.F);
  EXPECT_EQ(g.Octets(), (TBytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(SerialisateurParametre, DispositionDesRecords) {
  std::vector<TRefSerialisateur> champs = {Raw(1), Raw(4)};
  // Without packing, the 4-byte field moves from offset 1 to the next multiple of 4, and the total
  // is 4 + 4 = 8. Packed, it follows at offset 1 and the total is 5.
  auto d = CalculerDispositionRecord(champs, false);
  EXPECT_EQ(d.Offsets, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(d.Taille, 8);
  auto c = CalculerDispositionRecord(champs, true);
  EXPECT_EQ(c.Offsets, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(c.Taille, 5);
  // Packing is worked out from the offsets and the total size. Where both layouts coincide, as
  // with two 4-byte fields, the answer is false.
  EXPECT_TRUE(DeduireCompact(champs, {0, 1}, 5));
  EXPECT_FALSE(DeduireCompact(champs, {0, 4}, 8));
  EXPECT_FALSE(DeduireCompact({Raw(4), Raw(4)}, {0, 4}, 8));  // never decided
  // An unpacked record takes the strictest alignment among its fields, here 4; a packed one takes
  // 1.
  EXPECT_EQ(AlignementRecord(champs, false), 4);
  EXPECT_EQ(AlignementRecord(champs, true), 1);
}

TEST(SerialisateurParametre, ConversionDesTickCounts) {
  // Relative to now: the sender's offset; the receiver adds its own now, then rounds.
  struct TCas {
    const char* Nom;
    int64_t Transmis;
    int64_t Precision;
    int64_t MaintenantRecepteur;
    int64_t Attendu;
  };
  // The rounded results match adding half the precision, then dividing with truncation towards
  // zero. So -1499 + 500 = -999 gives 0, while -1500 + 500 = -1000 gives -1000. In the last case
  // 1000 + 250 = 1250, then 1250 + 50 = 1300. A precision of 0 leaves the sum alone.
  const TCas cas[] = {
      {"sans arrondi", 5000, 0, 100000, 105000},
      {"1499 au millier", 1499, 1000, 0, 1000},
      {"1500 au millier", 1500, 1000, 0, 2000},
      {"999 au millier", 999, 1000, 0, 1000},
      {"499 au millier", 499, 1000, 0, 0},
      {"passé, -1499 au millier", -1499, 1000, 0, 0},
      {"passé, -1500 au millier", -1500, 1000, 0, -1000},
      {"précision 1", 1234567, 1, 0, 1234567},
      {"après le maintenant du récepteur", 250, 100, 1000, 1300},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(TSerialisateurParametreTickCountRel::DepuisValeurTransmise(c.Transmis, gctRelatifAMaintenant, c.Precision,
                                                                         c.MaintenantRecepteur),
              c.Attendu);
  }
  EXPECT_EQ(TSerialisateurParametreTickCountRel::VersValeurTransmise(105000, gctRelatifAMaintenant, 100000), 5000);
  // A moment already past travels as a negative offset: 99000 - 100000.
  EXPECT_EQ(TSerialisateurParametreTickCountRel::VersValeurTransmise(99000, gctRelatifAMaintenant, 100000), -1000);
  // Absolute: UTC milliseconds since 1601, the clock's own conversion both ways.
  const int64_t t = TickCountCourant();
  const int64_t utc = TSerialisateurParametreTickCountRel::VersValeurTransmise(t, gctTickCountAbsolu, 0);
  EXPECT_LE(std::llabs(utc - HeureUtcMs()), 1000);
  const int64_t retour = TSerialisateurParametreTickCountRel::DepuisValeurTransmise(utc, gctTickCountAbsolu, 0, 0);
  // Each way reads the two clocks one after the other: a thread preempted between them (a loaded machine)
  // moves the result by the time it waited, which failed a tolerance of 2 ms once.
  EXPECT_LE(std::llabs(retour - t), 50);
  // Rounded on arrival to the second.
  EXPECT_EQ(TSerialisateurParametreTickCountRel::DepuisValeurTransmise(utc, gctTickCountAbsolu, 1000, 0) % 1000, 0);
}

TEST(SerialisateurParametre, TickCountSurLeFil) {
  const TSerialisateurParametreTickCountRel relatif(gctRelatifAMaintenant, 0);
  EXPECT_EQ(relatif.TailleValeur(), 8);
  EXPECT_EQ(relatif.NomClasse(), u"TSerialisateurParametreTickCountRel");
  EXPECT_EQ(relatif.Description().Genre, 1);
  EXPECT_EQ(TSerialisateurParametreTickCountRel(gctTickCountAbsolu, 1000).Description().Precision, 1000);
  Formateur f;
  // A deadline 60 s from now travels as an 8-byte offset close to 60000.
  int64_t echeance = TickCountCourant() + 60000;
  relatif.EcrireValeur(&echeance, f.F);
  const TBytes o = f.Octets();
  ASSERT_EQ(o.size(), 8u);
  int64_t transmis = 0;
  std::memcpy(&transmis, o.data(), 8);
  // The offset is computed after the deadline was set, so it can only have shrunk; the lower bound
  // leaves a second for a slow machine.
  EXPECT_GE(transmis, 59000);
  EXPECT_LE(transmis, 60000);
  f.Flux().SetPosition(0);
  int64_t lu = 0;
  relatif.LireValeur(&lu, f.F);
  // The receiver adds its own, slightly later now, so the time spent between writing and reading
  // shifts the deadline; hence a margin instead of equality.
  EXPECT_GE(lu, echeance - 1000);
  EXPECT_LE(lu, echeance + 1000);
  // Same kind and size: the raw serialiser of 8 bytes is compatible, the one of 4 is not.
  EXPECT_TRUE(relatif.EstCompatible(TSerialisateurParametreRaw(8, -1)));
  EXPECT_FALSE(relatif.EstCompatible(TSerialisateurParametreRaw(4, -1)));
}
