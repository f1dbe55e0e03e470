// Outside bytes read by the binary formatter as objects, exceptions, results
// and typed values: anything may be refused, nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Flux.h"
#include "serialization/ExceptionSerialisable.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/Resultat.h"
#include "serialization/Serialisation.gen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  TFluxLectureMemoire LFlux(AData + 1, static_cast<int64_t>(ATaille - 1));
  const TPossede<TBinaryFormatter> LFormateur = NouveauPossede<TBinaryFormatter>(&LFlux, false);
  TBinaryFormatter* f = LFormateur.Get();
  try {
    switch (AData[0] % 8) {
      case 0:
        if (TObjet* o = f->LireObjet(&TFSTout, CLS_TObjetSerialisable)) o->LibererObjet();
        break;
      case 1: {
        std::unique_ptr<EExceptionSerialisable> e(LireException(f));
        break;
      }
      case 2: {
        TRef<IInterface> r = f->LireInterface(&TFSTout, IResultat::IID);
        if (auto lu = Supports<IResultat>(r)) FormaterResultat(lu.Get(), 0);
        break;
      }
      case 3: {
        std::vector<std::vector<int32_t>> v;
        LireValeur(f, v);
        std::vector<String> s;
        LireValeur(f, s);
        break;
      }
      case 4: {
        f->LireTableauInteger();
        f->LireTableauCardinal();
        f->LireOctets();
        break;
      }
      case 5: {
        TMemoryStream cible;
        f->LireFlux(&cible);
        f->TesterChaine(u"NomMetaInfo");
        f->TesterEntier(3);
        break;
      }
      case 6:
        f->LireClasse();
        f->LireGUID();
        f->LireString();
        break;
      default: {
        TRef<IInterface> r = f->LireInterface(&TFSTout, IFSTout::IID);
        break;
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
