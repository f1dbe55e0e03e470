/*
 * Keeps records in articles found by number and makes their writes undoable. Adding, modifying and
 * deleting ask the hooks first, then open a pending transaction level, keep what rollback will
 * need, change the data and tell the hooks. A number minus the base is a 1-based position in the
 * list, and the set of free positions decides which number is given next. At commit a level's
 * backups, created and deleted articles pass to the enclosing level or are let go; rollback
 * restores from them. The mark in an article tells which level has already touched it.
 */
#include "Xi.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/Aleatoire.h"
#include "base/AllocateurParBloc.h"
#include "base/BTreeSet.h"
#include "base/Exceptions.h"
#include "base/MergeSort.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "grid/IndexXi.h"
#include "serialization/InfosChamps.h"

// One open transaction level.
struct TInfosTransaction {
  // The snapshot: the table's state when the level opened.
  TInfosTransaction* FNiveauEnglobant;
  // Three InitTrans calls before one write open a single level with 2 here; two Commit calls lower
  // it to 0 and the third closes the level.
  int32_t FInitTransEnAttente;  // begins issued with the one that opened the level
  int32_t FNombre;
  uint32_t FBase;
  // A hook retired while the level is open is not handed its state back; one registered after the
  // opening has no entry and is not told of the level's end.
  std::vector<std::pair<THookXi*, TEtatHook>> FEtatsHooks;
  int32_t FMarque;                       // 4 for the outermost level, +4 per nesting
  std::vector<TArticleXi_*> FBackups;    // records saved in this level
  std::vector<TArticleXi_*> FCrees;      // articles created in this level
  std::vector<TArticleXi_*> FSupprimes;  // live articles deleted in this level, kept for a rollback

  // Mark +1 means created in this level, +2 saved in it. With steps of 4 the values of different
  // levels never meet: 5 and 6 for the outermost, 9 and 10 for the next. An article accepted here
  // needs no further backup in this level.
  bool EstTouche(const TArticleXi_* a) const noexcept { return a->FMarque == FMarque + 1 || a->FMarque == FMarque + 2; }
};

namespace {

// The counter of table bases, shared by every table of the process.
uint32_t GCompteurBasesXi = 0;

// Without the random step the first tables get bases 11000 then 12000, so their first articles are
// numbered 11001 and 12001.
uint32_t BaseNouvelleTable() {
  TypeOptionDecalage LDecalage = OptionsLibrairies().xi.decalagenumeros;
  if (LDecalage == cDecalageAucun) return 0;
  // Zero means the sequence has not started; the upper bound restarts it long before a 32-bit
  // number could wrap.
  if (GCompteurBasesXi == 0 || GCompteurBasesXi >= 0x40000000u) {
    GCompteurBasesXi = 10000;
    if (LDecalage == cDecalageAleatoire) GCompteurBasesXi += EntierAleatoire(99) * 1000;
  }
  GCompteurBasesXi += 1000;
  return GCompteurBasesXi;
}

// A copy of the hooks for one notification pass (hooks may come and go meanwhile).
class TCopieHooks {
 public:
  // Up to 8 hooks are copied into the object without a heap allocation. FDebut may then point into
  // the object itself, so the copy must be used where it was built.
  explicit TCopieHooks(const std::vector<THookXi*>& AHooks) : FNombre(AHooks.size()) {
    if (FNombre <= FLocal.size()) {
      std::copy(AHooks.begin(), AHooks.end(), FLocal.begin());
      FDebut = FLocal.data();
    } else {
      FTas = AHooks;
      FDebut = FTas.data();
    }
  }
  THookXi* const* begin() const noexcept { return FDebut; }
  THookXi* const* end() const noexcept { return FDebut + FNombre; }

 private:
  size_t FNombre;
  std::array<THookXi*, 8> FLocal{};
  std::vector<THookXi*> FTas;
  THookXi* const* FDebut;
};

// Lets a pass skip a hook retired since the pass or the level began. Addresses alone are compared,
// so nothing is read through AHook.
bool EstEnregistre(const TCustomXi::THooks& AHooks, const THookXi* AHook) {
  return std::find(AHooks.begin(), AHooks.end(), AHook) != AHooks.end();
}

}  // namespace

void ReinitialiserCompteurBasesXi() noexcept { GCompteurBasesXi = 0; }

// --- THookXi

void THookXi::SurEnregistrement() {}
// The defaults accept changes and do nothing, so a derived hook overrides just what it follows.
// The three transaction methods have no default: a hook must say how its own state is saved and
// restored.
bool THookXi::AvantAjout(uint32_t, const void*) { return true; }
void THookXi::ApresAjout(uint32_t) {}
bool THookXi::AvantModification(uint32_t, const void*, const void*) { return true; }
void THookXi::ApresModification(uint32_t) {}
bool THookXi::AvantSuppression(std::span<const uint32_t>) { return true; }
void THookXi::SurSuppression(std::span<const uint32_t>) {}
void THookXi::ApresSuppression(std::span<const uint32_t>) {}
void THookXi::SurVidage() {}
bool THookXi::RendreCleUnique(void*) { return false; }
bool THookXi::PrendModificationEnLot(const TInfoChamp*) const { return false; }
void THookXi::AvantModificationEnLot(const TInfoChamp*, std::span<const uint32_t>) {}
void THookXi::ApresModificationEnLot(const TInfoChamp*, std::span<const uint32_t>) {}

// --- EExceptionArticleInexistant

namespace {
String MessageArticleInexistant(const TCustomXi* AXi) {
  String LMessage = ChargerRessource(SArticleInexistant);
  if (OptionsLibrairies().debug && AXi) LMessage = AXi->ClassName() + u" " + LMessage;
  return LMessage;
}
}  // namespace

EExceptionArticleInexistant::EExceptionArticleInexistant(const TCustomXi* AXi, uint32_t ANumero)
    : Exception(MessageArticleInexistant(AXi)), FXi(AXi), FNumero(ANumero) {}

// --- TListeArticlesXi
// The journal holds 32-bit values; an article is logged as its place in a side
// array, which lives until the outermost level ends.

int32_t TListeArticlesXi::ValeurJournal(const uintptr_t& AValeur) const {
  FArticlesJournal.push_back(AValeur);
  return int32_t(FArticlesJournal.size() - 1);
}

uintptr_t TListeArticlesXi::ValeurDepuisJournal(int32_t AValeur) const { return FArticlesJournal[size_t(AValeur)]; }

// Skipped positions are filled with 0, which reads as no article: placing at 5 in a list of 3
// inserts 0 at 3 and 4, then the article at 5.
void TListeArticlesXi::Placer(int32_t APos, TArticleXi_* AArticle) {
  while (Count() < APos) Inserer(Count(), 0);
  if (APos < Count())
    Remplacer(APos, reinterpret_cast<uintptr_t>(AArticle));
  else
    Inserer(APos, reinterpret_cast<uintptr_t>(AArticle));
}

void TListeArticlesXi::Commit() {
  TCollection_Transactionnelle::Commit();
  // After an inner commit the outer levels' journal still names places in the side array, so it
  // can be emptied only once no level is left.
  if (!EnTransaction()) FArticlesJournal.clear();
}

void TListeArticlesXi::Rollback() {
  TCollection_Transactionnelle::Rollback();
  if (!EnTransaction()) FArticlesJournal.clear();
}

// --- The article allocators

class TCustomXi::TAllocateurArticlesXi : public TAllocateurRawObjects {
 public:
  TAllocateurArticlesXi(const TDescriptionArticle& ADescription, int32_t APremierBloc)
      : TAllocateurRawObjects(ADescription.TailleArticle, ADescription.DetruireArticle, APremierBloc,
                              !ADescription.SansDestructeur && ADescription.DetruireArticle != nullptr),
        FDescription(ADescription) {}

  // A header and a blank record; a recycled element first.
  TArticleXi_* AllouerArticle() {
    void* p = Allouer();
    auto* a = ::new (p) TArticleXi_();
    // If building the record raises, the element goes back to the allocator; on success the guard
    // does nothing and the caller receives the article.
    const auto LRendre = SurEchec([&] { Liberer(p); });
    FDescription.ConstruireContenu(ContenuArticle(a));
    return a;
  }
  void DetruireArticle(TArticleXi_* AArticle) {
    // The function is null when the record's destructor is trivial; the memory is given back
    // either way.
    if (FDescription.DetruireArticle) FDescription.DetruireArticle(AArticle);
    Liberer(AArticle);
  }

 private:
  const TDescriptionArticle& FDescription;
};

// --- TCustomXi

TCustomXi::TCustomXi(const TDescriptionArticle& ADescription) : FDescription(ADescription) {
  FBase = BaseNouvelleTable();
  FAllocateurArticles = std::make_unique<TAllocateurArticlesXi>(FDescription, 10);
  FAllocateurBackups = std::make_unique<TAllocateurBackups>(FDescription, 5);
  FAllocateurTampons = std::make_unique<TAllocateurBufferTmp>(FDescription.TailleContenu, 1);
  FLibres = std::make_unique<BTreeSet>(32);
  FIndexCreation = NouveauPossedePartage<TIndexCreation_>(this);
  // The blank article lives outside the allocators, so clearing them in Vider leaves it alone. Its
  // number stays 0, which LireArticle takes into account.
  void* p = ::operator new(size_t(FDescription.TailleArticle), std::align_val_t(8));
  FArticleVide = ::new (p) TArticleXi_();
  FDescription.ConstruireContenu(ContenuArticle(FArticleVide));
}

TCustomXi::~TCustomXi() {
  // Open levels are undone, which tells the hooks; a hook that raises is
  // reported and the levels left are not undone any further.
  SansLever("~TCustomXi", [&] {
    while (FNiveauCourant) {
      // With begins pending Rollback would merely count down, and CopierEtat puts back those of
      // the level just undone. Zeroing them on each turn makes each call undo a level.
      FInitTransEnAttente = 0;
      Rollback();
    }
  });
  FInitTransEnAttente = 0;
  FIndexCreation.Reset();
  // Emptied before the hooks below are destroyed, so that the registration list never names a
  // destroyed one.
  FHooks.clear();
  while (!FHooksCrees.empty()) FHooksCrees.pop_back();  // last made first
  FLibres.reset();
  // The list holds bare pointers, so it is emptied before the allocator that holds the articles
  // goes.
  FListe.Clear();
  FAllocateurTampons.reset();
  FAllocateurArticles.reset();  // destroys the records still held
  FAllocateurBackups.reset();
  FInfosChamps.reset();
  FDescription.DetruireContenu(ContenuArticle(FArticleVide));
  ::operator delete(static_cast<void*>(FArticleVide), std::align_val_t(8));
}

TInfosChamps* TCustomXi::GetInfosChamps() const {
  // Built at the first request and kept for later ones; the table keeps ownership of the result.
  if (!FInfosChamps) FInfosChamps = ConstruireInfosChamps(FDescription.TypeInfo, true);
  return FInfosChamps.get();
}

void* TCustomXi::AllouerTampon(bool) {
  void* p = FAllocateurTampons->Allouer();
  const auto LRendre = SurEchec([&] { FAllocateurTampons->Liberer(p); });
  FDescription.ConstruireContenu(p);
  return p;
}

void TCustomXi::LibererTampon(void* ATampon, bool) {
  if (!ATampon) return;
  FDescription.DetruireContenu(ATampon);
  FAllocateurTampons->Liberer(ATampon);
}

void TCustomXi::GarderHook(TPossedePartage<THookXi> AHook) {
  // The raw pointer is taken before AHook is moved from. The hook is owned and listed before
  // SurEnregistrement runs.
  THookXi* LHook = AHook.Get();
  FHooksCrees.push_back(std::move(AHook));
  FHooks.push_back(LHook);
  LHook->SurEnregistrement();
}

void TCustomXi::AjouterHook(THookXi* AHook) { FHooks.push_back(AHook); }

void TCustomXi::RetirerHook(THookXi* AHook) {
  // Goes backwards and removes one occurrence per call: with A, B, A registered, retiring A leaves
  // A, B, and A still hears each event once.
  for (size_t i = FHooks.size(); i-- > 0;)
    if (FHooks[i] == AHook) {
      FHooks.erase(FHooks.begin() + std::ptrdiff_t(i));
      return;
    }
}

TArticleXi_* TCustomXi::GetArticle(uint32_t ANumero, int32_t AMode) const {
  TArticleXi_* a = Entree(ANumero);
  if (a) return a;
  switch (AMode) {
    case 1:
      throw EExceptionArticleInexistant(this, ANumero);
    // The blank article is shared by the whole table and also serves LireArticle for absent
    // numbers, so a caller must not write into it.
    case 2:
    case 3:
      return FArticleVide;
    default:
      return nullptr;
  }
}

bool TCustomXi::LireArticle(uint32_t ANumero, void* AContenu) const {
  const TArticleXi_* a = Entree(ANumero);
  if (!a) a = FArticleVide;
  FDescription.Copier(ContenuArticle(a), AContenu);
  // The test on 0 is needed because the blank article carries number 0: without it, reading number
  // 0 would compare equal and claim success.
  return ANumero != 0 && a->FNumero == ANumero;
}

std::vector<uint32_t> TCustomXi::GetNumerosArticles() const {
  std::vector<uint32_t> r;
  r.reserve(size_t(FNombre));
  // Position i holds number FBase + i + 1. The walk stops once FNombre numbers are found, so empty
  // positions at the end cost nothing.
  for (int32_t i = 0, n = FListe.Count(); i < n && int32_t(r.size()) < FNombre; ++i)
    if (FListe.Items(i)) r.push_back(FBase + uint32_t(i) + 1);
  return r;
}

uint32_t TCustomXi::ProchainNumero() const {
  // The lowest free position is reused first: with 1 and 3 live and 2 free, the next is base + 2.
  // Without free positions the live ones must be exactly 1 to FNombre, which SupprimerArticles
  // maintains; otherwise the count plus one could name a live article.
  if (FLibres->GetCount() > 0) return FBase + FLibres->FindNThElement(1);
  return FBase + uint32_t(FNombre) + 1;
}

void TCustomXi::ContenuVide(void* AContenu) { FDescription.Vider(AContenu); }

bool TCustomXi::VerifierChamps(const void* AContenu, std::span<TInfoChamp* const> AChamps, int32_t ALimite) {
  size_t n = AChamps.size();
  if (ALimite > 0 && size_t(ALimite) <= n) n = size_t(ALimite);
  for (size_t i = 0; i < n; ++i)
    if (AChamps[i] && !AChamps[i]->CheckValue(AContenu)) return false;
  return true;
}

void TCustomXi::TEnumerateurNumeros::Avancer() {
  const uint32_t LFin = FXi->FBase + uint32_t(FXi->FListe.Count());
  // The first test ends the walk when n wraps round to 0, and also when the start lies below the
  // base. The end of the list is read again at each step, so articles added further on during a
  // walk are met.
  for (uint32_t n = FNumero + 1; n > FXi->FBase && n <= LFin; ++n)
    if (FXi->Entree(n)) {
      FNumero = n;
      return;
    }
  FNumero = 0;
}

// --- Writes

TArticleXi_* TCustomXi::NouvelArticle(uint32_t ANumero, const void* AContenu) {
  TArticleXi_* a = FAllocateurArticles->AllouerArticle();
  {
    // The guard covers the copy alone. Past this block the level's list and the article list refer
    // to the article, so it must no longer be destroyed here.
    const auto LDetruire = SurEchec([&] { FAllocateurArticles->DetruireArticle(a); });
    FDescription.Copier(AContenu, ContenuArticle(a));
  }
  a->FNumero = ANumero;
  if (FNiveauCourant) {
    a->FMarque = FNiveauCourant->FMarque + 1;
    // Its place in the level's list lets RetirerDesCrees find it without a search.
    a->FIndiceCree = intptr_t(FNiveauCourant->FCrees.size());
    FNiveauCourant->FCrees.push_back(a);
  }
  FListe.Placer(int32_t(ANumero - FBase - 1), a);
  return a;
}

uint32_t TCustomXi::Ajouter(const void* AContenu) {
  FHookVeto = nullptr;
  const uint32_t LNumero = ProchainNumero();
  for (THookXi* h : TCopieHooks(FHooks))
    if (!h->AvantAjout(LNumero, AContenu)) {
      FHookVeto = h;
      FDernierStatut = CStatutAjoutRefuse;
      return 0;
    }
  // Opened after the vetoes, so that a refused addition leaves the begin pending, and before the
  // free position is taken, so that a rollback makes the position free again.
  OuvrirNiveauEnAttente();
  if (FLibres->GetCount() > 0) FLibres->Remove(FLibres->FindNThElement(1));
  NouvelArticle(LNumero, AContenu);
  ++FNombre;
  for (THookXi* h : TCopieHooks(FHooks)) h->ApresAjout(LNumero);
  FDernierStatut = CStatutAjoute;
  return LNumero;
}

bool TCustomXi::Modifier(uint32_t ANumero, const void* AContenu) {
  FHookVeto = nullptr;
  TArticleXi_* a = Entree(ANumero);
  if (!a) {
    FDernierStatut = CStatutModificationInexistant;
    return false;
  }
  for (THookXi* h : TCopieHooks(FHooks))
    if (!h->AvantModification(ANumero, ContenuArticle(a), AContenu)) {
      FHookVeto = h;
      FDernierStatut = CStatutModificationRefusee;
      return false;
    }
  OuvrirNiveauEnAttente();
  // Must precede the copy, or the backup would hold the new record and a rollback would restore
  // nothing.
  SauvegarderAvantEcriture(a);
  FDescription.Copier(AContenu, ContenuArticle(a));
  for (THookXi* h : TCopieHooks(FHooks)) h->ApresModification(ANumero);
  FDernierStatut = CStatutFait;
  return true;
}

// Saves once per level. In a level marked 8, an article marked -2 gets a backup that remembers -2
// and becomes 10 itself; a second write sees 10 and returns. The backup keeps the record as it was
// when the level opened, however many writes follow.
void TCustomXi::SauvegarderAvantEcriture(TArticleXi_* AArticle) {
  if (!FNiveauCourant || FNiveauCourant->EstTouche(AArticle)) return;
  TArticleXi_* b = FAllocateurBackups->AllouerArticle();
  b->FMarque = AArticle->FMarque;
  b->FNumero = AArticle->FNumero;
  b->FSource = AArticle;
  FDescription.Copier(ContenuArticle(AArticle), ContenuArticle(b));
  AArticle->FMarque = FNiveauCourant->FMarque + 2;
  FNiveauCourant->FBackups.push_back(b);
}

int32_t TCustomXi::ModifierCardinauxEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros,
                                          std::span<const uint32_t> AValeurs) {
  FHookVeto = nullptr;
  FDernierStatut = CStatutFait;
  const size_t n = std::min(ANumeros.size(), AValeurs.size());
  if (n == 0 || !AChamp) return 0;
  // One hook that declines the field, or one number that is not live, sends the whole batch down
  // the slower path, where absent numbers are skipped and not counted.
  bool LEnLot = true;
  for (const THookXi* h : FHooks) LEnLot = LEnLot && h->PrendModificationEnLot(AChamp);
  for (size_t i = 0; LEnLot && i < n; ++i) LEnLot = Entree(ANumeros[i]) != nullptr;
  if (!LEnLot) {
    // Article by article, as the hooks expect.
    int32_t LEcrits = 0;
    void* t = AllouerTampon(true);
    {
      const auto LRendre = SurEchec([&] { LibererTampon(t, true); });
      for (size_t i = 0; i < n; ++i) {
        if (!LireArticle(ANumeros[i], t)) continue;
        // The buffer holds the full current record with one field changed, so the hooks called by
        // Modifier can compare complete records.
        AChamp->SetCardinal(t, AValeurs[i]);
        LEcrits += Modifier(ANumeros[i], t) ? 1 : 0;
      }
    }
    LibererTampon(t, true);
    return LEcrits;
  }
  const std::span<const uint32_t> LNumeros = ANumeros.first(n);
  // The level opens first: what the hooks change before the writes belongs to it.
  OuvrirNiveauEnAttente();
  // One copy serves both passes: a hook added during the first is not told of an end without a
  // beginning, and one retired meanwhile is skipped in the second.
  const TCopieHooks LHooks(FHooks);
  for (THookXi* h : LHooks) h->AvantModificationEnLot(AChamp, LNumeros);
  for (size_t i = 0; i < n; ++i) {
    TArticleXi_* a = Entree(LNumeros[i]);
    SauvegarderAvantEcriture(a);
    AChamp->SetCardinal(ContenuArticle(a), AValeurs[i]);
  }
  for (THookXi* h : LHooks)
    if (EstEnregistre(FHooks, h)) h->ApresModificationEnLot(AChamp, LNumeros);
  return int32_t(n);
}

void TCustomXi::RetirerDesCrees(TInfosTransaction* ANiveau, TArticleXi_* AArticle) {
  auto& LCrees = ANiveau->FCrees;
  size_t i = size_t(AArticle->FIndiceCree);
  // The slot must really hold this article before anything is removed.
  if (i >= LCrees.size() || LCrees[i] != AArticle) return;
  // The last entry fills the hole and its index is corrected: removing a from a, b, c leaves c, b,
  // with c at place 0. The order of the list is not kept.
  LCrees[i] = LCrees.back();
  LCrees[i]->FIndiceCree = intptr_t(i);
  LCrees.pop_back();
}

void TCustomXi::LibererArticle(TArticleXi_* AArticle, TInfosTransaction* ANiveau) {
  if (!ANiveau) {
    FAllocateurArticles->DetruireArticle(AArticle);
  } else if (AArticle->FMarque == ANiveau->FMarque + 1) {
    RetirerDesCrees(ANiveau, AArticle);
    FAllocateurArticles->DetruireArticle(AArticle);
  } else {
    // The article existed before the level, so it stays in memory: a rollback of the list puts
    // this same pointer back.
    ANiveau->FSupprimes.push_back(AArticle);
  }
}

bool TCustomXi::SupprimerArticles(std::span<const uint32_t> ANumeros) {
  FDernierStatut = CStatutFait;
  FHookVeto = nullptr;
  for (uint32_t n : ANumeros)
    if (!Entree(n)) {
      FDernierStatut = CStatutSuppressionInexistant;
      return false;
    }
  if (ANumeros.empty()) return true;
  // A veto is told apart from a deletion done: callers that count changes must not count it.
  for (THookXi* h : TCopieHooks(FHooks))
    if (!h->AvantSuppression(ANumeros)) {
      FHookVeto = h;
      FDernierStatut = CStatutSuppressionRefusee;
      return false;
    }
  OuvrirNiveauEnAttente();
  // Called with the level already open, so that what a hook writes here is undone together with
  // the deletion.
  for (THookXi* h : TCopieHooks(FHooks)) h->SurSuppression(ANumeros);
  // Only the first number of the call can shrink the range of numbers in use:
  // the highest number is taken at the rank of the count before the call.
  const int32_t N = FNombre;
  int32_t LSupprimes = 0;
  for (uint32_t c : ANumeros) {
    TArticleXi_* a = Entree(c);
    if (!a) continue;  // a number given twice goes once
    // N stays the count before the call throughout the loop, while the free set grows.
    const uint32_t e = FIndexCreation->NumeroDeRang(N, N);
    const uint32_t p = c - FBase;
    if (c < e) {
      FLibres->Add(p);
    } else if (c == e) {
      // Free positions above the next highest live one are dropped. With 1, 2 and 5 live and 3 and
      // 4 free, deleting 5 gives s = 2 and removes 4 then 3; the next number is then position 3,
      // the new count plus one. When the last article goes, s is 0 and the set is emptied.
      const uint32_t s = N > 1 ? FIndexCreation->NumeroDeRang(N - 1, N) - FBase : 0;
      while (FLibres->GetCount() > 0) {
        uint32_t LDernier = FLibres->FindNThElement(FLibres->GetCount());
        if (LDernier <= s) break;
        FLibres->Remove(LDernier);
      }
    }
    // The entry is zeroed and not taken out, since removing it would shift the positions, and so
    // the numbers, of the articles behind it.
    FListe.Remplacer(int32_t(p - 1), 0);
    LibererArticle(a, FNiveauCourant);
    ++LSupprimes;
  }
  // The count is right before the hooks hear of the deletion.
  FNombre -= LSupprimes;
  for (THookXi* h : TCopieHooks(FHooks)) h->ApresSuppression(ANumeros);
  return true;
}

void TCustomXi::Vider() {
  OuvrirNiveauEnAttente();
  // Hooks cannot veto a clearing; they hear of it while the articles are still in place.
  for (THookXi* h : TCopieHooks(FHooks)) h->SurVidage();
  // Inside a level the articles go one by one, so that those older than the level are kept for a
  // rollback. Outside, the allocator drops them all together.
  if (FNiveauCourant) {
    for (int32_t i = 0, n = FListe.Count(); i < n; ++i)
      if (TArticleXi_* a = FListe.Article(i)) LibererArticle(a, FNiveauCourant);
  } else {
    FAllocateurArticles->Clear();
  }
  FLibres->Clear();
  FListe.Clear();
  FNombre = 0;
}

// --- Transactions

TCustomXi* TCustomXi::InitTrans() {
  // Counts the begin and nothing more; a transaction that writes nothing never opens a level nor
  // asks the hooks for their state.
  ++FInitTransEnAttente;
  return this;
}

void TCustomXi::OuvrirNiveauEnAttente() {
  if (FInitTransEnAttente == 0) return;
  --FInitTransEnAttente;
  // The count and base are taken before the write that caused the opening changes them. The begins
  // still pending move into the level and are zeroed in the table below.
  auto* n = new TInfosTransaction{FNiveauCourant, FInitTransEnAttente, FNombre, FBase, {}, 0, {}, {}, {}};
  n->FEtatsHooks.reserve(FHooks.size());
  for (THookXi* h : TCopieHooks(FHooks)) n->FEtatsHooks.emplace_back(h, h->DebutTransaction());
  // The free set and the list open their own levels here, so they must be committed or rolled back
  // exactly once with this one.
  FLibres->InitTrans();
  FListe.InitTrans();
  n->FMarque = FNiveauCourant ? FNiveauCourant->FMarque + 4 : 4;
  FNiveauCourant = n;
  FInitTransEnAttente = 0;
}

void TCustomXi::Commit() {
  // A begin that never opened a level is closed first, by counting down; there is nothing to
  // merge.
  if (FInitTransEnAttente > 0) {
    --FInitTransEnAttente;
    return;
  }
  TInfosTransaction* n = FNiveauCourant;
  if (!n) ErreurAucuneTransaction();
  if (n->FInitTransEnAttente > 0) {
    --n->FInitTransEnAttente;
    return;
  }
  // Runs while the enclosing level is still reachable through n, and before the hooks are told, so
  // they hear of a level already merged.
  FusionnerNiveau(n);
  FNiveauCourant = n->FNiveauEnglobant;
  FLibres->Commit();
  FListe.Commit();
  for (auto& [h, LEtat] : n->FEtatsHooks)
    if (EstEnregistre(FHooks, h)) h->ValiderTransaction(std::move(LEtat));
  delete n;
}

void TCustomXi::Rollback() {
  if (FInitTransEnAttente > 0) {
    --FInitTransEnAttente;
    return;
  }
  TInfosTransaction* n = FNiveauCourant;
  if (!n) ErreurAucuneTransaction();
  // This destroys the articles created in the level before the list is rolled back. Hooks must
  // therefore restore from their saved state and not read the table in AnnulerTransaction.
  AnnulerNiveau(n);
  for (auto& [h, LEtat] : n->FEtatsHooks)
    if (EstEnregistre(FHooks, h)) h->AnnulerTransaction(std::move(LEtat));
  FLibres->Rollback();
  // Also brings back the begins issued with this level. After three InitTrans calls and a write,
  // one Rollback undoes the level and leaves 2 pending, which the two remaining closing calls
  // count down.
  CopierEtat(*n);
  FListe.Rollback();
  delete n;
}

void TCustomXi::CopierEtat(const TInfosTransaction& ASnapshot) {
  FNombre = ASnapshot.FNombre;
  FBase = ASnapshot.FBase;
  FInitTransEnAttente = ASnapshot.FInitTransEnAttente;
  FNiveauCourant = ASnapshot.FNiveauEnglobant;
}

void TCustomXi::FusionnerNiveau(TInfosTransaction* ANiveau) {
  TInfosTransaction* e = ANiveau->FNiveauEnglobant;
  // Backups come before the deleted articles: they read their source, which must still exist, and
  // give it back the mark that LibererArticle tests below.
  for (TArticleXi_* b : ANiveau->FBackups) {
    TArticleXi_* s = b->FSource;
    s->FMarque = b->FMarque;
    // With no enclosing level nothing can be undone any more; if that level already touched the
    // article, it created it or holds an older record. The backup is then useless. Otherwise the
    // enclosing level takes it: an article marked 10 goes back to -2, then becomes 6 in the level
    // marked 4.
    if (!e || e->EstTouche(s)) {
      FAllocateurBackups->DetruireArticle(b);
    } else {
      e->FBackups.push_back(b);
      s->FMarque = e->FMarque + 2;
    }
  }
  // An article created in the enclosing level has its mark +1 again and is destroyed at once; an
  // older one waits in that level's deleted list, or is destroyed when there is none.
  for (TArticleXi_* a : ANiveau->FSupprimes) LibererArticle(a, e);
  for (TArticleXi_* a : ANiveau->FCrees) {
    // The enclosing level now counts as the creator, so its rollback destroys these articles too.
    if (e) {
      a->FMarque = e->FMarque + 1;
      a->FIndiceCree = intptr_t(e->FCrees.size());
      e->FCrees.push_back(a);
    } else {
      a->FMarque = -2;
      a->FIndiceCree = 0;
    }
  }
}

void TCustomXi::AnnulerNiveau(TInfosTransaction* ANiveau) {
  // Record and mark both return to their values before the level, so the enclosing level again
  // knows whether it had saved the article.
  for (TArticleXi_* b : ANiveau->FBackups) {
    TArticleXi_* s = b->FSource;
    FDescription.Copier(ContenuArticle(b), ContenuArticle(s));
    s->FMarque = b->FMarque;
    FAllocateurBackups->DetruireArticle(b);
  }
  // FSupprimes is left alone: those articles become live again when Rollback restores the list.
  for (TArticleXi_* a : ANiveau->FCrees) FAllocateurArticles->DetruireArticle(a);
}

// --- Sorting numbers

namespace {

// A number to sort beside its record.
struct TNumeroContenu {
  static constexpr bool CComparaisonIndirecte = true;
  const void* Contenu;
  uint32_t Numero;
};

}  // namespace

std::vector<uint32_t> TCustomXi::TrierNumeros(std::span<const uint32_t> ANumeros,
                                              const TypeComparaisonContenus& AComparaison,
                                              const TypeFiltreArticle& AFiltre, bool ASansDoublons) const {
  // Each number beside its record, so that a comparison reads the two records and nothing else.
  std::vector<TNumeroContenu> LPaires;
  LPaires.reserve(ANumeros.size());
  // Numbers that are not live are dropped before the filter is asked, so it never receives a null
  // record.
  for (uint32_t n : ANumeros)
    if (const void* c = GetContenu(n); c && (!AFiltre || AFiltre(n, c))) LPaires.push_back({c, n});
  // Ties fall back on the number, so the order does not depend on the order of ANumeros, and a
  // number given twice ends up beside itself.
  TMergeSort<TNumeroContenu>::Sort(LPaires, [&AComparaison](const TNumeroContenu& a, const TNumeroContenu& b) {
    if (int32_t c = AComparaison(a.Contenu, b.Contenu)) return c;
    return a.Numero < b.Numero ? -1 : a.Numero > b.Numero ? 1 : 0;
  });
  std::vector<uint32_t> r;
  r.reserve(LPaires.size());
  for (const TNumeroContenu& p : LPaires) r.push_back(p.Numero);
  // Removing neighbours is enough after that sort. Numbers are compared, not records: two articles
  // with equal content both stay.
  if (ASansDoublons) r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}
