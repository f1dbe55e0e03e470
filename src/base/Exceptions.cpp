#include "Exceptions.h"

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
