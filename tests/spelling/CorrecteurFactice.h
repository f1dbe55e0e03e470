// A checker that knows a fixed list of words (case ignored), for deterministic marks: every other
// word is doubtful; the suggestions of a word are the known words of the same length and first
// letter. Added and ignored words are kept in lists the tests read.
#pragma once

#include <set>
#include <vector>

#include "base/TexteLocale.h"
#include "spelling/CorrecteurOrthographe.h"

class TCorrecteurFactice : public TImplemente<TObjetInterfacable, ICorrecteurOrthographe> {
 public:
  TCorrecteurFactice(bool AAutoLiberation, String ALangue, std::vector<String> AMots)
      : TImplemente(AAutoLiberation), FLangue(std::move(ALangue)), FMots(std::move(AMots)) {}
  String GetLangue() override { return FLangue; }
  bool MotCorrect(StringView AMot) override {
    const String m = MinusculesLocale(AMot);
    if (FAcceptes.contains(m)) return true;
    for (const String& c : FMots)
      if (MinusculesLocale(c) == m) return true;
    return false;
  }
  std::vector<String> Suggestions(StringView AMot) override {
    std::vector<String> r;
    for (const String& c : FMots)
      if (!AMot.empty() && c.size() == AMot.size() &&
          MinusculesLocale(c.substr(0, 1)) == MinusculesLocale(AMot.substr(0, 1)))
        r.push_back(c);
    return r;
  }
  void Ajouter(StringView AMot) override {
    Ajoutes.emplace_back(AMot);
    FAcceptes.insert(MinusculesLocale(AMot));
  }
  void Ignorer(StringView AMot) override {
    Ignores.emplace_back(AMot);
    FAcceptes.insert(MinusculesLocale(AMot));
  }
  std::vector<String> Ajoutes;
  std::vector<String> Ignores;

 private:
  String FLangue;
  std::vector<String> FMots;
  std::set<String> FAcceptes;
};

// The factory of fake checkers: the languages it supports, each with the same words.
class TFabriqueCorrecteursFactice : public TImplemente<TObjetInterfacable, IFabriqueCorrecteurs> {
 public:
  TFabriqueCorrecteursFactice(bool AAutoLiberation, std::vector<String> ALangues, std::vector<String> AMots)
      : TImplemente(AAutoLiberation), FLangues(std::move(ALangues)), FMots(std::move(AMots)) {}
  bool EstSupportee(StringView ALangue) override {
    for (const String& l : FLangues)
      if (MinusculesInvariant(l) == MinusculesInvariant(ALangue)) return true;
    return false;
  }
  TRef<ICorrecteurOrthographe> CreerCorrecteur(StringView ALangue) override {
    if (!EstSupportee(ALangue)) throw ECorrecteurIndisponible(u"%s", String(ALangue));
    auto c = NouveauRef<TCorrecteurFactice>(true, String(ALangue), FMots);
    Derniers.push_back(c);
    return c;
  }
  std::vector<TRef<TCorrecteurFactice>> Derniers;

 private:
  std::vector<String> FLangues;
  std::vector<String> FMots;
};
