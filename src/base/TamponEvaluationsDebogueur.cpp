/*
 * Holds texts in one process-wide table, where each stays until LireEvaluation withdraws it. Every
 * access locks the table's mutex first and keeps it until the result is built, because TexteCle
 * hands back a reference into the map that another thread's withdrawal would leave dangling.
 */
#include "TamponEvaluationsDebogueur.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Exceptions.h"

namespace {

struct TTampon {
  std::mutex Verrou;
  int32_t Derniere = 0;
  std::unordered_map<int32_t, String> Textes;
};

TTampon& Tampon() {
  // Built on the first call; the language runs this initialisation once even when several threads
  // arrive together.
  static TTampon LTampon;
  return LTampon;
}

// The stored text of a key (the lock held); EListError for an unknown key.
const String& TexteCle(TTampon& t, int32_t ACle) {
  auto it = t.Textes.find(ACle);
  if (it == t.Textes.end()) throw EListError(u"Clé d'évaluation introuvable : %d", ACle);
  return it->second;
}

}  // namespace

int32_t TTamponEvaluationsDebogueur::AjouterEvaluation(const String& ATexte) {
  if (ATexte.empty()) return 0;
  TTampon& t = Tampon();
  std::lock_guard LVerrou(t.Verrou);
  if (++t.Derniere <= 0) t.Derniere = 1;
  t.Textes[t.Derniere] = ATexte;
  return t.Derniere;
}

String TTamponEvaluationsDebogueur::GetEvaluation(int32_t ACle) {
  if (ACle == 0) return String();
  TTampon& t = Tampon();
  std::lock_guard LVerrou(t.Verrou);
  return TexteCle(t, ACle);
}

int32_t TTamponEvaluationsDebogueur::TailleEvaluation(int32_t ACle) {
  if (ACle == 0) return 2;
  TTampon& t = Tampon();
  std::lock_guard LVerrou(t.Verrou);
  const String& LTexte = TexteCle(t, ACle);
  // For l'an: 4 characters, 2 enclosing apostrophes and 1 more for the inner one give 7.
  return static_cast<int32_t>(LTexte.size() + 2 + static_cast<size_t>(std::ranges::count(LTexte, u'\'')));
}

String TTamponEvaluationsDebogueur::LireEvaluation(int32_t ACle) {
  TTampon& t = Tampon();
  std::lock_guard LVerrou(t.Verrou);
  auto it = t.Textes.find(ACle);
  if (it == t.Textes.end()) return String();
  // Moved out before the erase, which destroys the map's entry.
  String r = std::move(it->second);
  t.Textes.erase(it);
  return r;
}
