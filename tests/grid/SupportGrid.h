// Fixtures of the table-model tests: an owner of tables, a hook that counts and
// vetoes, and the observable state of a table.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "EssaiGrid.gen.h"
#include "base/BTreeSet.h"
#include "base/OptionsLibrairies.h"
#include "grid/Xi.h"

namespace grid_essai {

// Owns a table for the length of a test.
template <class T>
struct TTable {
  // Must stay declared before p, since members are initialised in declaration order and p is read
  // from it. p is valid as long as this owner lives.
  TPossede<T> FPossede;
  T* p;
  template <class... A>
  explicit TTable(A&&... AArgs) : FPossede(NouveauPossede<T>(std::forward<A>(AArgs)...)), p(FPossede.Get()) {}
  T* operator->() const noexcept { return p; }
  T* get() const noexcept { return p; }
};

// Puts the library options back after a test.
struct TOptionsSauves {
  // The copy is taken when the object is built, so a test has to declare it before it touches the
  // options.
  TypeOptionsLibrairies FSauve = OptionsLibrairies();
  ~TOptionsSauves() { OptionsLibrairies() = FSauve; }
};

// Rang is not a parameter and keeps the default of the record.
inline TypeEssaiXi Rec(int32_t ACle, String ANom = u"", bool AActif = true, uint32_t AParent = 0) {
  TypeEssaiXi r;
  r.Cle = ACle;
  r.Nom = std::move(ANom);
  r.Actif = AActif;
  r.Parent = AParent;
  return r;
}

// A hook that records what it hears and vetoes on demand.
class THookEssai : public THookXi {
 public:
  using THookXi::THookXi;
  bool FRefuserAjout = false, FRefuserModification = false, FRefuserSuppression = false;
  // Lines are written before the veto is returned, so a refused operation still leaves its
  // "avant-" line, with no matching line after it.
  std::vector<std::string> FJournal;

  bool AvantAjout(uint32_t n, const void*) override {
    FJournal.push_back("avant-ajout " + std::to_string(n));
    return !FRefuserAjout;
  }
  void ApresAjout(uint32_t n) override { FJournal.push_back("ajout " + std::to_string(n)); }
  bool AvantModification(uint32_t n, const void*, const void*) override {
    FJournal.push_back("avant-modif " + std::to_string(n));
    return !FRefuserModification;
  }
  void ApresModification(uint32_t n) override { FJournal.push_back("modif " + std::to_string(n)); }
  // The journal keeps how many articles are concerned, not which: three of them give "avant-suppr
  // 3".
  bool AvantSuppression(std::span<const uint32_t> ANumeros) override {
    FJournal.push_back("avant-suppr " + std::to_string(ANumeros.size()));
    return !FRefuserSuppression;
  }
  void ApresSuppression(std::span<const uint32_t> ANumeros) override {
    FJournal.push_back("suppr " + std::to_string(ANumeros.size()));
  }
  void SurVidage() override { FJournal.push_back("vidage"); }
  // There is no state to bring back, hence the null, and the two methods that end a transaction
  // ignore what they receive.
  TEtatHook DebutTransaction() override {
    FJournal.push_back("debut");
    return nullptr;
  }
  void AnnulerTransaction(TEtatHook) override { FJournal.push_back("annuler"); }
  void ValiderTransaction(TEtatHook) override { FJournal.push_back("valider"); }
};

// What can be seen of a table of TypeEssaiXi.
struct TEtatTable {
  // The tuple holds Cle, Nom, Actif, Rang and Parent in that order; the printing below relies on
  // Cle being first.
  std::map<uint32_t, std::tuple<int32_t, String, bool, uint32_t, uint32_t>> Articles;
  std::vector<uint32_t> Libres;
  uint32_t Prochain = 0;
  int32_t Nombre = 0;
  // Free numbers are compared as a sequence, so the same numbers in another order make two states
  // differ.
  bool operator==(const TEtatTable&) const = default;
};

// Copies the contents out of the table, so a state taken before an operation can be compared with
// one taken after it.
inline TEtatTable Etat(const TXi<TypeEssaiXi>* AXi) {
  TEtatTable e;
  for (uint32_t n : AXi->GetNumerosArticles()) {
    const TypeEssaiXi* r = AXi->Contenu(n);
    e.Articles[n] = {r->Cle, r->Nom, r->Actif, r->Rang, r->Parent};
  }
  e.Libres = AXi->GetNumerosLibres().GetItems();
  e.Prochain = AXi->ProchainNumero();
  e.Nombre = AXi->GetNombreArticles();
  return e;
}

// Just the number and Cle of an article are printed. Two states that differ by Nom, Actif, Rang or
// Parent are unequal but print alike.
inline std::ostream& operator<<(std::ostream& os, const TEtatTable& e) {
  os << "{n=" << e.Nombre << " prochain=" << e.Prochain << " libres=[";
  for (uint32_t l : e.Libres) os << l << ' ';
  os << "] articles=";
  for (auto& [n, r] : e.Articles) os << n << ':' << std::get<0>(r) << ' ';
  return os << '}';
}

}  // namespace grid_essai
