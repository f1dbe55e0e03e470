#include "TamponEvaluationsDebogueur.h"

#include <mutex>
#include <unordered_map>

namespace {

struct TTampon {
  std::mutex Verrou;
  int32_t Derniere = 0;
  std::unordered_map<int32_t, String> Textes;
};

TTampon& Tampon() {
  static TTampon LTampon;
  return LTampon;
}

}  // namespace

int32_t TTamponEvaluationsDebogueur::AjouterEvaluation(const String& ATexte) {
  TTampon& t = Tampon();
  std::lock_guard LVerrou(t.Verrou);
  if (++t.Derniere <= 0) t.Derniere = 1;
  t.Textes[t.Derniere] = ATexte;
  return t.Derniere;
}

String TTamponEvaluationsDebogueur::LireEvaluation(int32_t ACle) {
  TTampon& t = Tampon();
  std::lock_guard LVerrou(t.Verrou);
  auto it = t.Textes.find(ACle);
  if (it == t.Textes.end()) return String();
  String r = std::move(it->second);
  t.Textes.erase(it);
  return r;
}
