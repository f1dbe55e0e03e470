// The sessions manager with 10,000 sessions: created, looked up, counted and
// listed, then closed; beside std::unordered_map and absl::flat_hash_map
// holding the same records (the GUID, the interlocutor, the user, the client's
// kind) and doing the same work. And the cost of the annex data of one call
// (the login token and the linguistic preferences: written by the caller, read
// and applied around the call by the server), to compare with the round trip of
// a remote call measured by bench_AppelDistant.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "base/Flux.h"
#include "communication/DonneesAnnexes.h"
#include "serialization/FormateurBinaire.h"
#include "users/GestionDonneesAnnexesJetonsLogin.h"

namespace {
constexpr int CNombre = 10000;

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
    for (int i = 0; i < CNombre; ++i) {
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

void BM_GestionSessions(benchmark::State& AEtat) {
  const auto& ids = Identifiants();
  TRef<TGestionSessionCourante> courante = NouveauRef<TGestionSessionCourante>();
  for (auto _ : AEtat) {
    TRef<TGestionSessionsUtilisateurs> g = NouveauGestionnaire(courante.Get());
    for (int i = 0; i < CNombre; ++i)
      g->CreerSessionClientExecutable(PKV_VELARIN, i % 3 ? GAO_Client : GAO_Relais, TypeVersion{}, u"poste", false,
                                      TGUID(), false, ids.Sessions[size_t(i)], ids.Interlocuteurs[size_t(i)], nullptr,
                                      3, AutoriseModif, 0, uint32_t(i + 1), 0, ML_ModeAdministratif, false);
    int64_t n = 0;
    for (int i = 0; i < CNombre; ++i) n += g->GetSession(ids.Sessions[size_t(i)])->GetQui()->GetIdent();
    const TypeDecompteSessions d = g->GetDecompteSessions();
    const auto lignes = g->GetAffichageSessions(TypeFiltresAffSession{FAS_ClientExecutable});
    for (int i = 0; i < CNombre; ++i) g->FermerSessionClient(ids.Sessions[size_t(i)], 0, nullptr);
    if (g->NombreSessions() != 0 || d.NbClientsLourd + d.NbRelais != CNombre || lignes.size() != CNombre)
      AEtat.SkipWithError("compte faux");
    benchmark::DoNotOptimize(n);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * CNombre);
}

struct TEnregistrement {
  TGUID Interlocuteur;
  uint32_t Ident = 0;
  TypeGenreApplicationOrvik Genre = GAO_Client;
  String Poste;
};
struct THachageGuid {
  size_t operator()(const TGUID& g) const { return std::hash<TGUID>()(g); }
};

template <class TTable>
void Table(benchmark::State& AEtat) {
  const auto& ids = Identifiants();
  for (auto _ : AEtat) {
    TTable t;
    for (int i = 0; i < CNombre; ++i)
      t.emplace(ids.Sessions[size_t(i)], TEnregistrement{ids.Interlocuteurs[size_t(i)], uint32_t(i + 1),
                                                         i % 3 ? GAO_Client : GAO_Relais, u"poste"});
    int64_t n = 0;
    for (int i = 0; i < CNombre; ++i) n += t.find(ids.Sessions[size_t(i)])->second.Ident;
    int32_t lourds = 0, relais = 0;
    std::vector<TypeAffichageSession> lignes;
    lignes.reserve(t.size());
    for (const auto& [id, e] : t) {
      (e.Genre == GAO_Client ? lourds : relais)++;
      TypeAffichageSession l;
      l.IdSession = id;
      l.IdInterlocuteur = e.Interlocuteur;
      l.IdentUtilisateur = e.Ident;
      l.NomPoste = e.Poste;
      lignes.push_back(std::move(l));
    }
    for (int i = 0; i < CNombre; ++i) t.erase(ids.Sessions[size_t(i)]);
    if (!t.empty() || lourds + relais != CNombre || lignes.size() != CNombre) AEtat.SkipWithError("compte faux");
    benchmark::DoNotOptimize(n);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * CNombre);
}
void BM_UnorderedMap(benchmark::State& AEtat) {
  Table<std::unordered_map<TGUID, TEnregistrement, THachageGuid>>(AEtat);
}
void BM_AbslFlatHashMap(benchmark::State& AEtat) {
  Table<absl::flat_hash_map<TGUID, TEnregistrement, THachageGuid>>(AEtat);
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

BENCHMARK(BM_GestionSessions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslFlatHashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DonneesAnnexesParAppel);
