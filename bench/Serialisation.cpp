// A call-shaped message of 1,000 records (integer, text, GUID, double) encoded
// and decoded by the binary formatter and by protobuf on the same data.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "Ratios.h"
#include "Serialisation.pb.h"
#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"

// Allocation counter (every operator new of the process), over malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<int64_t> GAllocations{0};
// Replaces the global operator new, so allocations made inside strings, vectors and protobuf count
// too. The benchmarks read the counter on either side of an encode or decode and add up the
// differences. Relaxed order is enough because the counter orders no other data. A request for
// zero bytes becomes one byte, since malloc(0) may return null while operator new must not.
void* operator new(size_t n) {
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms of delete must hand the block to free, because it came from malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

struct Article {
  int32_t Entier;
  String Texte;
  TGUID Id;
  double Valeur;
};

constexpr int CNombre = 1000;

std::vector<Article> Donnees() {
  std::vector<Article> v;
  for (int i = 0; i < CNombre; ++i) {
    String t = u"article numéro " + Utf8VersChaine(std::to_string(i));
    TGUID g = "{3E0A3C55-0C1B-4C1B-9D63-5B0F4D2A7B01}"_guid;
    // Gives each record a GUID of its own; the other fields stay the same.
    g.D1 = static_cast<uint32_t>(i);
    // Record 3, for example, holds 21 and 1.5.
    v.push_back({i * 7, t, g, i * 0.5});
  }
  return v;
}

// Builds the message before any timing, so that converting texts to UTF-8 and copying GUIDs into
// strings stays out of the protobuf measurements.
orvik_bench::Appel DonneesProtobuf(const std::vector<Article>& AArticles) {
  orvik_bench::Appel a;
  for (const Article& x : AArticles) {
    auto* p = a.add_articles();
    p->set_entier(x.Entier);
    p->set_texte(ChaineVersUtf8(x.Texte));
    p->set_id(std::string(reinterpret_cast<const char*>(&x.Id), 16));
    p->set_valeur(x.Valeur);
  }
  return a;
}

// Writes the record count, then the four fields of each record in a fixed order. Decoder reads by
// position, so a field added or moved here must change there too.
void Encoder(TBinaryFormatter* f, const std::vector<Article>& AArticles) {
  f->EcrireInteger(static_cast<int32_t>(AArticles.size()));
  for (const Article& x : AArticles) {
    f->EcrireInteger(x.Entier);
    f->EcrireString(x.Texte);
    f->EcrireGUID(x.Id);
    f->EcrireDouble(x.Valeur);
  }
}

void Decoder(TBinaryFormatter* f, std::vector<Article>& AArticles) {
  int32_t n = f->LireInteger();
  // From the second iteration on the vector already has this size, so the records and the storage
  // of their texts are reused.
  AArticles.resize(static_cast<size_t>(n));
  for (Article& x : AArticles) {
    x.Entier = f->LireInteger();
    f->LireString(x.Texte);  // into the record's own storage, as protobuf parses into its message
    x.Id = f->LireGUID();
    x.Valeur = f->LireDouble();
  }
}

// AOctets is the size of one message, while AAllocations is the total over the run: 3,000
// allocations in 1,000 iterations show as 3 per message.
void Compter(benchmark::State& AEtat, int64_t AOctets, int64_t AAllocations) {
  AEtat.SetBytesProcessed(AOctets * static_cast<int64_t>(AEtat.iterations()));
  AEtat.counters["allocs/msg"] =
      benchmark::Counter(static_cast<double>(AAllocations) / static_cast<double>(AEtat.iterations()));
  AEtat.counters["octets"] = static_cast<double>(AOctets);
}

void BM_FormateurBinaire_Encoder(benchmark::State& AEtat) {
  auto articles = Donnees();
  TMemoryStream flux;
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&flux, false);
  int64_t avant = 0, total = 0;
  for (auto _ : AEtat) {
    // Empties the stream before each encode, so that the size read after the loop is that of a
    // single message. This happens before the counter is read and is not counted as an allocation
    // of the encode.
    flux.SetSize(0);
    avant = GAllocations.load();
    Encoder(f.Get(), articles);
    total += GAllocations.load() - avant;
    benchmark::DoNotOptimize(flux.Memory());
  }
  Compter(AEtat, flux.GetSize(), total);
}

void BM_FormateurBinaire_Decoder(benchmark::State& AEtat) {
  auto articles = Donnees();
  TMemoryStream flux;
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&flux, false);
  Encoder(f.Get(), articles);
  std::vector<Article> lus;
  int64_t total = 0;
  for (auto _ : AEtat) {
    // Decoding leaves the position at the end of the message; without going back to the start, the
    // next iteration would find nothing to read.
    flux.SetPosition(0);
    int64_t avant = GAllocations.load();
    Decoder(f.Get(), lus);
    total += GAllocations.load() - avant;
    benchmark::DoNotOptimize(lus.data());
  }
  Compter(AEtat, flux.GetSize(), total);
  // Compares the count and the last text once the loop is over, so a decode that went astray is
  // reported as an error.
  if (lus.size() != articles.size() || lus.back().Texte != articles.back().Texte) AEtat.SkipWithError("différence");
}

void BM_Protobuf_Encoder(benchmark::State& AEtat) {
  auto appel = DonneesProtobuf(Donnees());
  std::string sortie;
  int64_t total = 0;
  for (auto _ : AEtat) {
    sortie.clear();
    int64_t avant = GAllocations.load();
    appel.SerializeToString(&sortie);
    total += GAllocations.load() - avant;
    benchmark::DoNotOptimize(sortie.data());
  }
  Compter(AEtat, static_cast<int64_t>(sortie.size()), total);
}

void BM_Protobuf_Decoder(benchmark::State& AEtat) {
  auto appel = DonneesProtobuf(Donnees());
  std::string octets = appel.SerializeAsString();
  orvik_bench::Appel lu;
  int64_t total = 0;
  for (auto _ : AEtat) {
    int64_t avant = GAllocations.load();
    // Parsing clears the message first, so the articles do not pile up over the iterations, and
    // the objects it already holds can be reused.
    lu.ParseFromString(octets);
    total += GAllocations.load() - avant;
    benchmark::DoNotOptimize(lu.articles_size());
  }
  Compter(AEtat, static_cast<int64_t>(octets.size()), total);
  if (lu.articles_size() != CNombre) AEtat.SkipWithError("différence");
}

// A large message encoded into a new stream each time: 64 records of a text of
// 16 Ki units and a block of 48 KiB (about 4 MiB). Protobuf sizes its output
// before encoding; ours makes room for each text and block as it comes.
struct GrandArticle {
  int32_t Entier;
  String Texte;
  TBytes Bloc;
  double Valeur;
};

std::vector<GrandArticle> GrandesDonnees() {
  std::vector<GrandArticle> v;
  for (int i = 0; i < 64; ++i) {
    String t;
    while (t.size() < 16384) t += u"grand message numéro " + Utf8VersChaine(std::to_string(i)) + u" ";
    // The loop above stops past the target, so the text is cut to exactly 16,384 units.
    t.resize(16384);
    v.push_back({i, t, TBytes(48 * 1024, static_cast<uint8_t>(i)), i * 0.25});
  }
  return v;
}

void BM_FormateurBinaire_EncoderGrand(benchmark::State& AEtat) {
  auto articles = GrandesDonnees();
  int64_t octets = 0;
  for (auto _ : AEtat) {
    // Declared inside the loop, unlike in the small benchmarks, so each iteration pays for growing
    // the stream from empty.
    TMemoryStream flux;
    TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&flux, false);
    f->EcrireInteger(static_cast<int32_t>(articles.size()));
    for (const GrandArticle& x : articles) {
      f->EcrireInteger(x.Entier);
      f->EcrireString(x.Texte);
      f->EcrireOctets(x.Bloc);
      f->EcrireDouble(x.Valeur);
    }
    // Lets go of the formatter while the stream still exists, and before its size and memory are
    // read.
    f.Reset();
    octets = flux.GetSize();
    benchmark::DoNotOptimize(flux.Memory());
  }
  // Allocations are not measured for large messages; the zero shown for "allocs/msg" means not
  // counted.
  Compter(AEtat, octets, 0);
}

void BM_Protobuf_EncoderGrand(benchmark::State& AEtat) {
  orvik_bench::Appel appel;
  for (const GrandArticle& x : GrandesDonnees()) {
    auto* p = appel.add_articles();
    p->set_entier(x.Entier);
    p->set_texte(ChaineVersUtf8(x.Texte));
    // The block travels in the id field, which the small messages fill with 16 bytes of GUID.
    p->set_id(std::string(x.Bloc.begin(), x.Bloc.end()));
    p->set_valeur(x.Valeur);
  }
  int64_t octets = 0;
  for (auto _ : AEtat) {
    // A new string each time, to match the new stream on the other side.
    std::string sortie;
    appel.SerializeToString(&sortie);
    octets = static_cast<int64_t>(sortie.size());
    benchmark::DoNotOptimize(sortie.data());
  }
  Compter(AEtat, octets, 0);
}

BENCHMARK(BM_FormateurBinaire_Encoder);
BENCHMARK(BM_Protobuf_Encoder);
BENCHMARK(BM_FormateurBinaire_Decoder);
BENCHMARK(BM_Protobuf_Decoder);
BENCHMARK(BM_FormateurBinaire_EncoderGrand);
BENCHMARK(BM_Protobuf_EncoderGrand);

}  // namespace

// Swapping the marker turns BM_FormateurBinaire_Decoder into BM_Protobuf_Decoder; names that
// differ anywhere else get no ratio line.
ORVIK_BENCHMARK_MAIN_RATIOS({{"FormateurBinaire", "Protobuf"}})
