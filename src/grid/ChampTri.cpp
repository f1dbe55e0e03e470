/*
 * Writes derived values into the articles of a table: a display rank in a Cardinal field, or a
 * computed Boolean. A rank updater remembers its last order, checks it against the stored ranks
 * and the comparison, and sorts and writes only when one of them disagrees. The parent-aware one
 * installs its own comparison, which calls the user's on siblings. The Boolean calculators go
 * article by article through one shared buffer, released at the end of each run.
 */
#include "ChampTri.h"

#include <algorithm>
#include <cstring>

#include "base/SortieDePortee.h"
#include "grid/Xi.h"
#include "serialization/InfosChamps.h"

namespace {

// The number of a live record, read from its article's header.
uint32_t NumeroDuContenu(const void* AContenu) noexcept {
  // The content starts COffsetContenuArticle bytes into its article, so stepping back that far
  // reaches the structure holding FNumero.
  return reinterpret_cast<const TArticleXi_*>(static_cast<const uint8_t*>(AContenu) - COffsetContenuArticle)->FNumero;
}

}  // namespace

// --- TChampTri

TChampTri::TChampTri(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TComparaisonEnregistrements AComparaison)
    : TImplemente(true), FXi(AXi), FChampValeurTri(AChampValeurTri), FComparaison(std::move(AComparaison)) {}

void TChampTri::MettreAJour() {
  const int32_t n = FXi->GetNombreArticles();
  // A lone article is not ranked: it keeps whatever value its field holds.
  if (n <= 1 || !FChampValeurTri) return;
  bool LValide = int32_t(FOrdre.size()) == n;
  // The remembered numbers are distinct, so the same count with each number still live means the
  // same set of articles. After one deletion and one addition the count still matches, but a
  // deleted number that is no longer live fails here and the numbers are fetched again.
  for (size_t i = 0; LValide && i < FOrdre.size(); ++i) LValide = FXi->ArticleExiste(FOrdre[i]);
  if (!LValide) FOrdre = FXi->GetNumerosArticles();
  bool LEnOrdre = true;
  for (size_t i = 1; LEnOrdre && i < FOrdre.size(); ++i) {
    const uint32_t p = FOrdre[i - 1], q = FOrdre[i];
    const void* a = FXi->GetContenu(p);
    const void* b = FXi->GetContenu(q);
    // Ranks need only rise strictly along the order: 1, 2, 4 passes and its gap costs no write,
    // while two equal ranks fail.
    if (FChampValeurTri->GetCardinal(a) >= FChampValeurTri->GetCardinal(b)) {
      LEnOrdre = false;
    } else {
      int32_t c = FComparaison(a, b);
      // Records that compare equal count as in order only when the lower number comes first.
      LEnOrdre = c < 0 || (c == 0 && p < q);
    }
  }
  if (LEnOrdre) return;
  FOrdre = FXi->TrierNumeros(FOrdre, FComparaison, nullptr, false);
  // The new rank of each number, then the stored ranks read in the order of the numbers (that of
  // the records in memory, which a read in display order would visit at random).
  const uint32_t LBase = FXi->GetBase();
  // Indexed by number minus base minus 1, with 0 left where a number has no article. With base 0
  // and the order 5, 2, the entry of 5 becomes 1 and that of 2 becomes 2.
  std::vector<uint32_t> LRangs(FOrdre.empty() ? 0 : size_t(*std::max_element(FOrdre.begin(), FOrdre.end()) - LBase), 0);
  for (size_t i = 0; i < FOrdre.size(); ++i) LRangs[FOrdre[i] - LBase - 1] = uint32_t(i + 1);
  // The ranks that change, in one batch: the indexes on the field sort once (a veto leaves that article as it was).
  std::vector<uint32_t> LNumeros;
  size_t k = 0;
  for (size_t p = 0; p < LRangs.size(); ++p) {
    const uint32_t LRang = LRangs[p];
    if (LRang == 0) continue;
    const uint32_t LNumero = LBase + uint32_t(p) + 1;
    if (FChampValeurTri->GetCardinal(FXi->GetContenu(LNumero)) == LRang) continue;
    LNumeros.push_back(LNumero);
    // Packs the changed ranks at the front of the vector being read. k never passes p, so no
    // unread rank is overwritten, and the first k ranks stay parallel to LNumeros.
    LRangs[k++] = LRang;
  }
  LRangs.resize(k);
  FXi->ModifierCardinauxEnLot(FChampValeurTri, LNumeros, LRangs);
}

// --- TChampTriAvecParente

TChampTriAvecParente::TChampTriAvecParente(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TInfoChamp* AChampParent,
                                           TComparaisonEnregistrements AComparaison)
    : TChampTri(AXi, AChampValeurTri, nullptr),
      FComparaisonUtilisateur(std::move(AComparaison)),
      FOffsetParent(AChampParent ? AChampParent->FOffset : -1) {
  // Replaces the empty comparison given to the base. It captures this, so the object must stay at
  // the same address.
  FComparaison = [this](const void* a, const void* b) { return ComparerAvecParente(a, b); };
}

uint32_t TChampTriAvecParente::Parent(const void* AContenu) const noexcept {
  // Without a parent field each record reports parent 0, so all count as siblings and the user's
  // comparison alone decides.
  if (FOffsetParent < 0) return 0;
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(AContenu) + FOffsetParent, 4);
  return v;
}

// The number, then the parent, grandparent … up to a root (parent 0 or itself).
// Parent links are expected without cycles; a cycle ends the chain after as many
// steps as there are articles.
void TChampTriAvecParente::Chaine(uint32_t ANumero, const void* AContenu, std::vector<uint32_t>& AChaine) const {
  AChaine.clear();
  AChaine.push_back(ANumero);
  const size_t LMax = size_t(FXi->GetNombreArticles()) + 1;
  for (uint32_t p = Parent(AContenu); p != 0 && p != AChaine.back() && AChaine.size() <= LMax;) {
    // The parent joins the chain before its content is looked up, so a number without a live
    // article still ends the chain as its topmost entry.
    AChaine.push_back(p);
    const void* c = FXi->GetContenu(p);
    if (!c) break;
    p = Parent(c);
  }
}

int32_t TChampTriAvecParente::ComparerAvecParente(const void* A, const void* B) {
  if (Parent(A) == Parent(B)) return FComparaisonUtilisateur(A, B);
  // Different parents: an ancestor goes before its descendant; otherwise both chains are read from
  // the root down to where they part, and the two records found there decide. With chains 7, 4, 1
  // and 9, 5, 1 the common 1 is skipped and 4 is compared with 5.
  const uint32_t na = NumeroDuContenu(A), nb = NumeroDuContenu(B);
  Chaine(na, A, FChaineA);
  if (std::find(FChaineA.begin(), FChaineA.end(), nb) != FChaineA.end()) return 1;
  Chaine(nb, B, FChaineB);
  if (std::find(FChaineB.begin(), FChaineB.end(), na) != FChaineB.end()) return -1;
  auto ia = FChaineA.rbegin(), ib = FChaineB.rbegin();
  while (ia != FChaineA.rend() && ib != FChaineB.rend() && *ia == *ib) ++ia, ++ib;
  // A used-up chain would make one record an ancestor of the other, which the two searches above
  // have settled; this only guards the dereferences below.
  if (ia == FChaineA.rend() || ib == FChaineB.rend()) return 0;
  const void* x = FXi->GetContenu(*ia);
  const void* y = FXi->GetContenu(*ib);
  if (x && y)
    if (int32_t c = FComparaisonUtilisateur(x, y)) return c;
  // Falling back on the numbers keeps two equal branches apart: the whole of one sorts before the
  // whole of the other.
  return *ia < *ib ? -1 : 1;
}

void TChampTriAvecParente::MettreAJour() {
  TChampTri::MettreAJour();
  // The chains are scratch space shared by successive comparisons, so one object must not compare
  // on two threads at once.
  FChaineA.clear();
  FChaineB.clear();
}

// --- TCalculChampBool

TCalculChampBool::TCalculChampBool(TCustomXi* AXi, TInfoChamp* AChamp, TCalculChampBooleen ACalcul)
    : TImplemente(true), FXi(AXi), FChamp(AChamp), FCalcul(std::move(ACalcul)) {}

void TCalculChampBool::MettreAJourArticle(uint32_t ANumero) {
  const void* c = FXi->GetContenu(ANumero);
  if (!c) return;
  const bool v = FCalcul(ANumero, c);
  if (v == FChamp->GetBoolean(c)) return;
  // Allocated at the first article whose value changes, then reused. LireArticle refills it each
  // time, so that Modifier receives the article's current fields with only this one altered.
  if (!FTampon) FTampon = FXi->AllouerTampon(true);
  FXi->LireArticle(ANumero, FTampon);
  FChamp->SetBoolean(FTampon, v);
  FXi->Modifier(ANumero, FTampon);  // a veto leaves that article as it was
}

void TCalculChampBool::LibererTampon() {
  FXi->LibererTampon(FTampon, true);
  FTampon = nullptr;
}

void TCalculChampBool::MettreAJour() {
  if (!FChamp) return;
  {
    // Covers an exception leaving the block; the call after the block serves the normal path.
    const auto LRendre = SurEchec([&] { LibererTampon(); });
    for (uint32_t n : FXi->GetNumerosArticles()) MettreAJourArticle(n);
  }
  LibererTampon();
}

// --- TCalculChampBoolAvecParente

TCalculChampBoolAvecParente::TCalculChampBoolAvecParente(TCustomXi* AXi, TInfoChamp* AChamp, TInfoChamp* AChampParent,
                                                         TCalculChampBooleen ACalcul)
    : TCalculChampBool(AXi, AChamp, std::move(ACalcul)), FChampParent(AChampParent) {}

void TCalculChampBoolAvecParente::MettreAJour() {
  if (!FChamp) return;
  const uint32_t LBase = FXi->GetBase();
  const std::vector<uint32_t> LNumeros = FXi->GetNumerosArticles();
  // Relies on the last number being the highest, since a state is addressed by number minus base
  // minus 1.
  const size_t LTaille = LNumeros.empty() ? 0 : size_t(LNumeros.back() - LBase);
  // 0 to do, 1 in progress (on the way up to the root), 2 done.
  std::vector<uint8_t> LEtats(LTaille, 0);
  std::vector<uint32_t> LPile;
  auto Etat = [&](uint32_t n) -> uint8_t& { return LEtats[n - LBase - 1]; };
  {
    const auto LRendre = SurEchec([&] { LibererTampon(); });
    for (uint32_t n : LNumeros) {
      if (Etat(n) == 2) continue;
      // Parents first, without recursion: climb while the parent is still to do.
      LPile.assign(1, n);
      Etat(n) = 1;
      for (;;) {
        const void* c = FXi->GetContenu(LPile.back());
        uint32_t p = c && FChampParent ? FChampParent->GetCardinal(c) : 0;
        // Stops at a root, a missing parent, one numbered beyond the state table, or one in
        // progress or done. The in-progress state ends a cycle: with 1 under 2 and 2 under 1, the
        // stack holds 1, 2 and the climb stops on meeting 1 again.
        if (p == 0 || p == LPile.back() || !FXi->ArticleExiste(p) || p - LBase > LTaille || Etat(p) != 0) break;
        Etat(p) = 1;
        LPile.push_back(p);
      }
      // Unwinds from the topmost parent: with 1 under 3 and 3 under 2, the stack 1, 3, 2 is
      // computed as 2, 3, 1, so FCalcul can read a parent's updated value from the table.
      while (!LPile.empty()) {
        MettreAJourArticle(LPile.back());
        Etat(LPile.back()) = 2;
        LPile.pop_back();
      }
    }
  }
  LibererTampon();
}

// --- Creators

TRef<IChampTri> CreerChampTri(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TComparaisonEnregistrements AComparaison) {
  return NouveauRef<TChampTri>(AXi, AChampValeurTri, std::move(AComparaison));
}

TRef<IChampTri> CreerChampTriAvecParente(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TInfoChamp* AChampParent,
                                         TComparaisonEnregistrements AComparaison) {
  return NouveauRef<TChampTriAvecParente>(AXi, AChampValeurTri, AChampParent, std::move(AComparaison));
}

TRef<IMajChampBool> CreerCalculChampBool(TCustomXi* AXi, TInfoChamp* AChamp, TCalculChampBooleen ACalcul) {
  return NouveauRef<TCalculChampBool>(AXi, AChamp, std::move(ACalcul));
}

TRef<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* AXi, TInfoChamp* AChamp, TInfoChamp* AChampParent,
                                                    TCalculChampBooleen ACalcul) {
  return NouveauRef<TCalculChampBoolAvecParente>(AXi, AChamp, AChampParent, std::move(ACalcul));
}

TRef<IChampTri> CreerChampTri(TCustomXi* AXi, const String& AChampValeurTri, TComparaisonEnregistrements AComparaison) {
  return CreerChampTri(AXi, AXi->GetInfosChamps()->GetInfoChamp(AChampValeurTri), std::move(AComparaison));
}

TRef<IChampTri> CreerChampTriAvecParente(TCustomXi* AXi, const String& AChampValeurTri, const String& AChampParent,
                                         TComparaisonEnregistrements AComparaison) {
  TInfosChamps* LInfos = AXi->GetInfosChamps();
  return CreerChampTriAvecParente(AXi, LInfos->GetInfoChamp(AChampValeurTri), LInfos->GetInfoChamp(AChampParent),
                                  std::move(AComparaison));
}
