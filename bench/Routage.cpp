// The cost of a channel for the routing of an interlocutor that serves many
// (a relay): N channels open, each declaring an interlocutor of its own, then
// close, for N = 100 to 10,000. Each opening declares the table to the new
// channel, makes the remote's image, adds its routes, declares them to every
// other channel (framed and enciphered as a channel of format 14 does, then
// written nowhere) and joins the image, which looks its routes up in the relay's table;
// each close removes the routes of the channel and tells the others. The loop
// turns are those of a relay: each opening is a turn of its own (peers that
// come one after the other), closes come 64 a turn (a peer that drops its
// channels at once); the routing messages of a turn go as one per channel
// (TLotRoutage). The time is given per channel (counter "par_canal"), beside
// the messages and bytes the protocol makes the relay hand its channels per
// channel opened and closed ("messages", "octets"): every channel open hears of
// each new peer and of each one that goes, and a new channel hears of every
// route of the table, so the bytes grow with N; what the relay does beyond
// writing them should not.
// The peer is the floor of any routing table: the same routes added to and
// removed from a plain hash map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Ratios.h"
#include "base/OrdreOctets.h"
#include "communication/ChiffreurCommunication.h"
#include "communication/Interlocuteur.h"
#include "communication/IntermediaireCanal.h"

namespace {

// A channel that does with each message what a channel of format 14 does
// before the socket: the frame (header, payload, identifiers) enciphered with
// the control cipher, as every routing message is. Nothing is written.
class TCanalMuet : public TIntermediaireCanal {
 public:
  using TIntermediaireCanal::TIntermediaireCanal;
  static inline int64_t Messages = 0;
  static inline int64_t Octets = 0;

 protected:
  void Envoyer(const TGUID& AIdSource, const TGUID& AIdCible, int32_t, int32_t AAutorisations,
               const TChargeMessage& ADonnees) override {
    ++Messages;
    Octets += static_cast<int64_t>(ADonnees.size());
    static const TRef<IChiffreur> LChiffreur = CreerChiffreurCommunicationParDefaut();
    TBytes LTrame(16, 0);
    EcrireLE<int32_t>(LTrame.data(), 14);
    EcrireLE<int32_t>(LTrame.data() + 4, AAutorisations);
    LTrame.resize(16 + ADonnees.size());
    ADonnees.Copier(LTrame.data() + 16);
    AjouterGuidLE(LTrame, AIdSource);
    AjouterGuidLE(LTrame, AIdCible);
    ChiffrerEnPlace(LChiffreur.Get(), LTrame, 16);
    benchmark::DoNotOptimize(LTrame.data());
  }
  void Refleter(const TGUID&, const TGUID&, int32_t, int32_t, const TChargeMessage&) override {}
  void DemanderFermeture(const String&) override {}
  bool GrouperRoutage() const override { return true; }
};

// Closes that one turn of the loop delivers.
constexpr int CFermeturesParTour = 64;

// The declaration a peer sends when its channel opens: one interlocutor of its own.
TBytes DeclarationPair(const TGUID& AId) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LInfos;
  LInfos.IdInterlocuteurDeclarant = AId;
  TypeInfoInterlocuteurConnectePortable LRoute;
  LRoute.Identifiant = LRoute.IdCible = LRoute.IdInterlocuteurOrig = AId;
  LRoute.Fonctions = 1024;
  LInfos.InfoConnectes.push_back(LRoute);
  return EcrireInfoRoutage(LInfos);
}

template <class T>
void Canaux(benchmark::State& AEtat);

struct TNotre {};
struct TTablePlate {};

template <>
void Canaux<TNotre>(benchmark::State& AEtat) {
  const int N = static_cast<int>(AEtat.range(0));
  std::vector<TGUID> LIds(N);
  std::vector<TBytes> LDeclarations(N);
  for (int i = 0; i < N; ++i) LDeclarations[i] = DeclarationPair(LIds[i] = TGUID::Nouveau());
  TCanalMuet::Messages = TCanalMuet::Octets = 0;
  for (auto _ : AEtat) {
    TypeCreationInterlocuteur c;
    c.Fonctions = 1;
    TRef<IInterlocuteur> LRelais = CreerInterlocuteur(c);
    std::vector<TRef<TCanalMuet>> LCanaux;
    LCanaux.reserve(N);
    for (int i = 0; i < N; ++i) {
      const TLotRoutage LTour;
      LCanaux.push_back(NouveauRef<TCanalMuet>(LRelais.Get(), u"canal"_s));
      LCanaux.back()->Declarer();
      LCanaux.back()->Recevoir(LIds[i], IdCibleInfoRoutage, 0, AutorisationControle | AutorisationDeclaration,
                               LDeclarations[i]);
    }
    for (int i = 0; i < N; i += CFermeturesParTour) {
      const TLotRoutage LTour;
      for (int j = i; j < std::min(N, i + CFermeturesParTour); ++j) LCanaux[j]->Fermer();
    }
    LCanaux.clear();
    LRelais->SetConnecte(false);
  }
  AEtat.counters["par_canal"] =
      benchmark::Counter(double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const double LCanaux = double(N) * double(AEtat.iterations());
  AEtat.counters["messages"] = double(TCanalMuet::Messages) / LCanaux;
  AEtat.counters["octets"] = double(TCanalMuet::Octets) / LCanaux;
}

template <>
void Canaux<TTablePlate>(benchmark::State& AEtat) {
  const int N = static_cast<int>(AEtat.range(0));
  std::vector<TGUID> LIds(N);
  for (auto& i : LIds) i = TGUID::Nouveau();
  for (auto _ : AEtat) {
    std::unordered_map<std::string, int> LTable;
    for (int i = 0; i < N; ++i) {
      // Two routes a channel: the remote's identifier and its image's.
      LTable.emplace(std::string(reinterpret_cast<const char*>(&LIds[i]), sizeof(TGUID)), i);
      LTable.emplace(std::string(reinterpret_cast<const char*>(&LIds[i]), sizeof(TGUID)) + "i", i);
    }
    for (int i = 0; i < N; ++i) {
      LTable.erase(std::string(reinterpret_cast<const char*>(&LIds[i]), sizeof(TGUID)));
      LTable.erase(std::string(reinterpret_cast<const char*>(&LIds[i]), sizeof(TGUID)) + "i");
    }
    benchmark::DoNotOptimize(LTable);
  }
  AEtat.counters["par_canal"] =
      benchmark::Counter(double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One pass of the largest sizes is long enough to be read.
BENCHMARK_TEMPLATE(Canaux, TNotre)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Canaux, TNotre)->Arg(3000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Canaux, TTablePlate)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TTablePlate>"}})
