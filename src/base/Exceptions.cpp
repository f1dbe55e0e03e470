#include "Exceptions.h"

#include <atomic>
#include <cstdio>
#include <exception>

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
  if (FUtf8.empty() && !FMessage.empty()) {
    try {
      FUtf8 = ChaineVersUtf8(FMessage);
    } catch (...) {  // what() must not throw; an empty text is the fallback
      return "";
    }
  }
  return FUtf8.c_str();
}

bool EstGraveNePasIgnorer(const Exception& E) {
  const String LSuffixe = u"_GraveNePasIgnorer";
  String LNom = E.ClassName();
  return LNom.size() >= LSuffixe.size() && LNom.compare(LNom.size() - LSuffixe.size(), LSuffixe.size(), LSuffixe) == 0;
}

namespace {
std::atomic<TypeRapportErreurDestructeur> GRapportErreurDestructeur{nullptr};

void RapporterSurSortieErreur(const char* ALieu, const String& AClasse, const String& AMessage) {
  std::fprintf(stderr, "Erreur ignorée dans un destructeur (%s) : %s : %s\n", ALieu, ChaineVersUtf8(AClasse).c_str(),
               ChaineVersUtf8(AMessage).c_str());
}
}  // namespace

TypeRapportErreurDestructeur DefinirRapportErreurDestructeur(TypeRapportErreurDestructeur ARapport) noexcept {
  return GRapportErreurDestructeur.exchange(ARapport);
}

void SignalerErreurDestructeur(const char* ALieu) noexcept {
  bool LGrave = false;
  try {
    String LClasse, LMessage;
    try {
      throw;
    } catch (const Exception& e) {
      LClasse = e.ClassName();
      LMessage = e.Message();
      LGrave = EstGraveNePasIgnorer(e);
    } catch (const std::exception& e) {
      LClasse = u"std::exception";
      LMessage = Utf8VersChaine(e.what());
    } catch (...) {
      LClasse = u"?";
    }
    TypeRapportErreurDestructeur LRapport = GRapportErreurDestructeur.load();
    (LRapport ? LRapport : &RapporterSurSortieErreur)(ALieu ? ALieu : "", LClasse, LMessage);
  } catch (...) {  // the report itself failed (no memory): nothing more can be done
  }
  if (LGrave) std::terminate();
}
