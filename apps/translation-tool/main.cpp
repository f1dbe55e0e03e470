// orvik-traduction: what the translation dictionary answers.
//
//   orvik-traduction PACK LANGUAGE KEY...   each key's text for a thread that prefers LANGUAGE
//                                           (a decimal language identifier), one per line
//   orvik-traduction PACK LANGUAGE          every key of the program's registry: key, TAB, text
//   orvik-traduction --registry             the registry itself: key, TAB, French text
//
// With -NumerosClesTraduction among the arguments the texts carry their numbers. Line breaks of
// a text are written as "\n", TABs as "\t". A pack that cannot be read or built ends with status 1.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Chaine.h"
#include "base/Exceptions.h"
#include "base/LanguesUI.h"
#include "translation/DictionnaireTraductions.h"
#include "translation/PaquetLangues.h"
#include "translation/RegistreRessources.h"

namespace {

int Usage() {
  std::fputs(
      "usage: orvik-traduction PACK LANGUAGE [KEY...] [-NumerosClesTraduction]\n"
      "       orvik-traduction --registry\n",
      stderr);
  return 2;
}

std::string Ligne(StringView ATexte) {
  std::string r;
  for (char c : ChaineVersUtf8(ATexte)) {
    if (c == '\n')
      r += "\\n";
    else if (c == '\t')
      r += "\\t";
    else if (c != '\r')
      r += c;
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> LArguments;
  bool LNumeros = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-NumerosClesTraduction") == 0)
      LNumeros = true;
    else
      LArguments.emplace_back(argv[i]);
  }
  if (LArguments.size() == 1 && LArguments[0] == "--registry") {
    for (const auto& r : RegistreRessources()) std::printf("%s\t%s\n", Ligne(r.Cle).c_str(), Ligne(r.Texte).c_str());
    return 0;
  }
  if (LArguments.size() < 2) return Usage();
  uint32_t LLangue = 0;
  const std::string& a = LArguments[1];
  if (auto [p, e] = std::from_chars(a.data(), a.data() + a.size(), LLangue);
      e != std::errc() || p != a.data() + a.size() || LLangue == 0 || LLangue > 0xFFFF)
    return Usage();
  TRef<IDictionnaireTraductions> LDictionnaire;
  try {
    LDictionnaire = NouveauRef<TDictionnaireTraductions>(ChargerPaquetLangues(Utf8VersChaine(LArguments[0])),
                                                         RegistreRessources(), LNumeros);
  } catch (const Exception& e) {
    std::fprintf(stderr, "orvik-traduction: %s\n", ChaineVersUtf8(e.Message()).c_str());
    return 1;
  }
  ChangerLanguesUIPrefereesThread({static_cast<uint16_t>(LLangue)});
  if (LArguments.size() == 2) {
    for (const auto& r : RegistreRessources())
      std::printf("%s\t%s\n", Ligne(r.Cle).c_str(), Ligne(LDictionnaire->GetTraductionParCle(r.Cle)).c_str());
    return 0;
  }
  for (size_t i = 2; i < LArguments.size(); ++i)
    std::printf("%s\n", Ligne(LDictionnaire->GetTraductionParCle(Utf8VersChaine(LArguments[i]))).c_str());
  return 0;
}
