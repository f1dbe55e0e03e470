// The sessions manager at 10^3, 10^4 and 10^5 sessions, beside
// absl::flat_hash_map and std::unordered_map holding the same records (the
// GUID, the interlocutor, the user, the client's kind and version, the
// workstation) and doing the same work, one operation at a time: creating the
// sessions, looking each one up, listing them in GUID order (the display list:
// the tables, which have no order, sort their entries as the manager does, and
// each line shows the version's label from the application's description), and
// closing them one by one. The ratios of ours to each peer are printed after
// the table (Ratios.h). And the cost of the annex data of one call (the login
// token and the linguistic preferences: written by the caller, read and
// applied around the call by the server), to compare with the round trip of a
// remote call measured by bench_AppelDistant.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ratios.h"
#include "base/Flux.h"
#include "communication/DonneesAnnexes.h"
#include "serialization/FormateurBinaire.h"
#include "users/GestionDonneesAnnexesJetonsLogin.h"

namespace {
constexpr int CNombreMax = 100000;

// What the test support's application description gives, without the test folder.
class TInformationBanc : public TImplemente<TObjetInterfacable, IInformationApplication> {
 public:
  TInformationBanc() : TImplemente(true) {}
  TypeVersion GetVersion() override { return {}; }
  String GetNomProduit() override { return u"VELARIN"; }
  String GetNomApplication() override { return u"VELARIN"; }
  String GetNomProduitAnnee() override { return u"VELARIN"; }
  String GetCodeProduit() override { return u"VELARIN"; }
  String GetCodeGenre() override { return u"RELAIS"; }
  TypePaysDistribution GetPaysDistribution() override { return FRANCE; }
  String GetAnneeVersion() override { return u"2024"; }
  TypeProduitOrvikTessaline GetProduit() override { return PKV_VELARIN; }
  uint8_t GetPlateforme() override { return 1; }
  TypeGenreApplicationOrvik GetGenre() override { return GAO_Relais; }
  bool GetPaysParDefaut() override { return false; }
  uint8_t GetEnvironnement() override { return 0; }
  void SetEnvironnement(uint8_t) override {}
  String GetLibelle(int32_t, uint32_t) override { return u"VELARIN"; }
  String GetLibelleVersion(const TypeVersion&, int32_t, uint32_t) override { return u"1"; }
  String GetLibelleProduitVersion(const TypeVersion&, int32_t, uint32_t, TypeProduitOrvikTessaline,
                                  TypeGenreApplicationOrvik) override {
    return u"VELARIN 1";
  }
  int32_t AnneeVersionProduit(TypeProduitOrvikTessaline, uint32_t, int32_t) override { return 2024; }
  int32_t AnneeVersion(uint32_t) override { return 2024; }
  String AnneeVersionEnChaine(uint32_t) override { return u"2024"; }
  bool GetAvecEnvironnement() override { return false; }
};

struct TIdentifiants {
  std::vector<TGUID> Sessions;
  std::vector<TGUID> Interlocuteurs;
  TIdentifiants() {
    for (int i = 0; i < CNombreMax; ++i) {
      Sessions.push_back(TGUID::Nouveau());
      Interlocuteurs.push_back(TGUID::Nouveau());
    }
  }
};
const TIdentifiants& Identifiants() {
  static const TIdentifiants LIds;
  return LIds;
}

TRef<TGestionSessionsUtilisateurs> NouveauGestionnaire(IAccesseurLectureEcritureSessionCourante* ACourante) {
  TRef<TGestionSessionsUtilisateurs> g = NouveauRef<TGestionSessionsUtilisateurs>(
      TRef<IInformationApplication>(NouveauRef<TInformationBanc>()).Get(), ACourante, nullptr);
  g->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
  g->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdministratifAS>());
  return g;
}

TypeGenreApplicationOrvik GenreNumero(int i) { return i % 3 ? GAO_Client : GAO_Relais; }

// The manager as a relay's end point holds it: client sessions made at login, with the administrator's rights.
class TNotre {
 public:
  TNotre() : FG(NouveauGestionnaire(FCourante.Get())) {}
  void Creer(int i) {
    const auto& ids = Identifiants();
    FG->CreerSessionClientExecutable(PKV_VELARIN, GenreNumero(i), TypeVersion{}, u"poste", false, TGUID(), false,
                                     ids.Sessions[size_t(i)], ids.Interlocuteurs[size_t(i)], nullptr, 3, AutoriseModif,
                                     0, uint32_t(i + 1), 0, ML_ModeAdministratif, false);
  }
  int64_t Chercher(int i) { return FG->GetSession(Identifiants().Sessions[size_t(i)])->GetQui()->GetIdent(); }
  size_t Lister() { return FG->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientExecutable}).size(); }
  void Fermer(int i) { FG->FermerSessionClient(Identifiants().Sessions[size_t(i)], 0, nullptr); }
  size_t Nombre() const { return size_t(FG->NombreSessions()); }

 private:
  TRef<TGestionSessionCourante> FCourante = NouveauRef<TGestionSessionCourante>();
  TRef<TGestionSessionsUtilisateurs> FG;
};

struct TEnregistrement {
  TGUID Interlocuteur;
  uint32_t Ident = 0;
  TypeGenreApplicationOrvik Genre = GAO_Client;
  String Poste;
  TypeVersion Version;
};
struct THachageGuid {
  size_t operator()(const TGUID& g) const { return std::hash<TGUID>()(g); }
};

// A table of the same records doing the same work.
template <class TTable>
class TPair {
 public:
  void Creer(int i) {
    const auto& ids = Identifiants();
    FTable.emplace(ids.Sessions[size_t(i)],
                   TEnregistrement{ids.Interlocuteurs[size_t(i)], uint32_t(i + 1), GenreNumero(i), u"poste", {}});
  }
  int64_t Chercher(int i) { return FTable.find(Identifiants().Sessions[size_t(i)])->second.Ident; }
  // The display list in GUID order: the table has none, its entries are sorted.
  size_t Lister() {
    std::vector<std::pair<TGUID, const TEnregistrement*>> LOrdre;
    LOrdre.reserve(FTable.size());
    for (const auto& [id, e] : FTable) LOrdre.emplace_back(id, &e);
    std::sort(LOrdre.begin(), LOrdre.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TypeAffichageSession> lignes;
    lignes.reserve(LOrdre.size());
    for (const auto& [id, e] : LOrdre) {
      TypeAffichageSession l;
      l.IdSession = id;
      l.IdInterlocuteur = e->Interlocuteur;
      l.IdentUtilisateur = e->Ident;
      l.GenreApplication = e->Genre;
      l.NomPoste = e->Poste;
      // The version's label, from the application's description as the manager's lines have it.
      l.StrVersion = FInformation->GetLibelleProduitVersion(e->Version, 4, 2, PKV_VELARIN, e->Genre);
      lignes.push_back(std::move(l));
    }
    return lignes.size();
  }
  void Fermer(int i) { FTable.erase(Identifiants().Sessions[size_t(i)]); }
  size_t Nombre() const { return FTable.size(); }

 private:
  TTable FTable;
  TRef<IInformationApplication> FInformation{NouveauRef<TInformationBanc>()};
};
struct TAbsl : TPair<absl::flat_hash_map<TGUID, TEnregistrement, THachageGuid>> {};
struct TStd : TPair<std::unordered_map<TGUID, TEnregistrement, THachageGuid>> {};

// A table of n sessions, made outside the measure.
template <class T>
std::unique_ptr<T> Rempli(int n) {
  auto t = std::make_unique<T>();
  for (int i = 0; i < n; ++i) t->Creer(i);
  return t;
}

template <class T>
void Creer(benchmark::State& AEtat) {
  const int n = int(AEtat.range(0));
  Identifiants();
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto t = std::make_unique<T>();
    AEtat.ResumeTiming();
    for (int i = 0; i < n; ++i) t->Creer(i);
    AEtat.PauseTiming();
    if (t->Nombre() != size_t(n)) AEtat.SkipWithError("compte faux");
    t.reset();
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

template <class T>
void Chercher(benchmark::State& AEtat) {
  const int n = int(AEtat.range(0));
  auto t = Rempli<T>(n);
  for (auto _ : AEtat) {
    int64_t s = 0;
    for (int i = 0; i < n; ++i) s += t->Chercher(i);
    benchmark::DoNotOptimize(s);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

template <class T>
void Lister(benchmark::State& AEtat) {
  const int n = int(AEtat.range(0));
  auto t = Rempli<T>(n);
  for (auto _ : AEtat)
    if (t->Lister() != size_t(n)) AEtat.SkipWithError("compte faux");
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

template <class T>
void Fermer(benchmark::State& AEtat) {
  const int n = int(AEtat.range(0));
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto t = Rempli<T>(n);
    AEtat.ResumeTiming();
    for (int i = 0; i < n; ++i) t->Fermer(i);
    AEtat.PauseTiming();
    if (t->Nombre() != 0) AEtat.SkipWithError("compte faux");
    t.reset();
    AEtat.ResumeTiming();
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

// One call's annex data: the client's composite writes, the server's reads and applies.
void BM_DonneesAnnexesParAppel(benchmark::State& AEtat) {
  TRef<TGestionSessionCourante> courante = NouveauRef<TGestionSessionCourante>();
  TRef<TGestionSessionsUtilisateurs> sessions = NouveauGestionnaire(courante.Get());
  const TGUID jeton = TGUID::Nouveau();
  sessions->CreerSessionClientExecutable(PKV_VELARIN, GAO_AdminRelais, TypeVersion{}, u"p", false, TGUID(), false,
                                         jeton, TGUID::Nouveau(), nullptr, 3, AutoriseModif, 0, 1, 0,
                                         ML_ModeAdministratif, false);
  TRef<IMemorisationJetonLogin> memoire(NouveauRef<TMemorisationJetonLogin>());
  memoire->MemoriserJeton(jeton);
  TRef<IGestionDonneesAnnexes> client = TGestionDonneesAnnexesComposee::Creer(
      {TGestionDonneesAnnexesJetonsLogin::CreerPourMemorisation(memoire.Get()),
       TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
  TRef<IGestionDonneesAnnexes> serveur = TGestionDonneesAnnexesComposee::Creer(
      {TGestionDonneesAnnexesJetonsLogin::CreerPourSessions(sessions.Get(), false),
       TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
  for (auto _ : AEtat) {
    TBytes octets;
    {
      const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
      client->EcrireDonnees(f.Get(), 0);
      octets = static_cast<TMemoryStream*>(f->GetFlux())->Octets();
    }
    TFluxLectureMemoire flux(octets.data(), static_cast<int64_t>(octets.size()));
    TRef<ITransactionBackendServices> t;
    serveur->LireDonnees(t, NouveauPossede<TBinaryFormatter>(&flux, false).Get(), 0);
    t->Debuter(nullptr);
    t->Terminer(true);
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}
}  // namespace

#define ORVIK_TAILLES Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(Creer<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Creer<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Creer<TStd>)->ORVIK_TAILLES;
BENCHMARK(Chercher<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Chercher<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Chercher<TStd>)->ORVIK_TAILLES;
BENCHMARK(Lister<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Lister<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Lister<TStd>)->ORVIK_TAILLES;
BENCHMARK(Fermer<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Fermer<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Fermer<TStd>)->ORVIK_TAILLES;
BENCHMARK(BM_DonneesAnnexesParAppel);

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TAbsl>"}, {"<TNotre>", "<TStd>"}})
