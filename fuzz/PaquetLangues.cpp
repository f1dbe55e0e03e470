// Language packs and their translation bases, from a file that may have come
// from a web folder: the pack reader, the "CHAINES" scanner of each language,
// the dictionary built from them, and the language settings text. Whatever is
// read is bounded and either accepted or refused with the reader's error; a
// pack read back after being written is the same pack.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Exceptions.h"
#include "translation/ChainesTraduction.h"
#include "translation/ChangementDeLangue.h"
#include "translation/DictionnaireTraductions.h"
#include "translation/PaquetLangues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const std::string_view LOctets(reinterpret_cast<const char*>(AData), ATaille);
  LireIni(LOctets);
  try {
    DecouperListeLangues(Utf8VersChaine(LOctets));
  } catch (const EConvertError&) {
  }
  try {
    ScannerChaines(Utf8VersChaine(LOctets));
  } catch (const EConvertError&) {
  }
  try {
    const TypePaquetLangues LPaquet = LirePaquetLangues(LOctets);
    const TypePaquetLangues LRelu = LirePaquetLangues(EcrirePaquetLangues(LPaquet));
    if (LRelu.Version != LPaquet.Version || LRelu.Langues.size() != LPaquet.Langues.size()) __builtin_trap();
    for (size_t i = 0; i < LPaquet.Langues.size(); ++i)
      if (LRelu.Langues[i].IdLangue != LPaquet.Langues[i].IdLangue || LRelu.Langues[i].Utf8 != LPaquet.Langues[i].Utf8)
        __builtin_trap();
    try {
      TRef<IDictionnaireTraductions> d = NouveauRef<TDictionnaireTraductions>(LPaquet, RegistreRessources(), true);
      d->GetTraductionParCle(u"CodeLangueCourante_RS_SP_IdLangue");
    } catch (const EConvertError&) {
    }
  } catch (const EConvertError&) {
  }
  return 0;
}
