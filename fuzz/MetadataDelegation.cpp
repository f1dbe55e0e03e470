// Outside metadata documents and parameter-set elements: the SAML and
// WS-Federation interpreters read the bytes as a local metadata copy, every kind
// of parameter set reads them as its configuration element and as its channel
// form. Anything may be refused, nothing may crash or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"
#include "users/InterpreteurMetadataSaml.h"
#include "users/ParamAuthWsFed.h"
#include "users/ParametresDelegationEduConnect.h"
#include "users/ParametresDelegationSaml.h"
#include "users/ParametresDelegationWsFed.h"

namespace {

std::string FichierTemporaire() {
  static std::string LChemin = [] {
    std::string c = "/tmp/fuzz-metadata-XXXXXX";
    int fd = mkstemp(c.data());
    if (fd >= 0) close(fd);
    return c;
  }();
  return LChemin;
}

template <class T>
void LireElement(const TNoeudXml& ARacine, int32_t AVersion) {
  TRef<T> p = NouveauRef<T>(true);
  try {
    p->LireXml(ARacine, AVersion);
    TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"P");
    p->EcrireXml(d.Racine(), true);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  static bool LDeclare = (DeclarerClassesDelegationAuthentification(), true);
  (void)LDeclare;
  const uint8_t LChoix = AData[0];
  std::string_view LOctets(reinterpret_cast<const char*>(AData + 1), ATaille - 1);
  switch (LChoix % 3) {
    case 0: {
      std::string f = FichierTemporaire();
      if (FILE* h = std::fopen(f.c_str(), "wb")) {
        std::fwrite(LOctets.data(), 1, LOctets.size(), h);
        std::fclose(h);
      }
      String LNom = Utf8VersChaine(f);
      TInterpreteurMetadataSaml::Interpreter(LNom, u"");
      TInterpreteurMetadataWsFed::Interpreter(LNom, u"");
      break;
    }
    case 1: {
      TDocumentXml d;
      try {
        d = TDocumentXml::ChargerOctets(LOctets);
      } catch (const Exception&) {
        return 0;
      }
      int32_t v = (LChoix >> 2) % 4;
      LireElement<TParametresDelegationSaml>(d.Racine(), v);
      LireElement<TParametresDelegationWsFed>(d.Racine(), v);
      LireElement<TParametresDelegationCas>(d.Racine(), v);
      LireElement<TParametresDelegationEduConnect>(d.Racine(), v);
      break;
    }
    default: {
      TFluxLectureMemoire LFlux(AData + 1, static_cast<int64_t>(ATaille - 1));
      const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&LFlux, false);
      try {
        TRef<IInterface> o = f->LireInterface(&TFSTout, (LChoix >> 2) % 2 ? IParametresDelegationAuthentification::IID
                                                                          : IDelegationAuthentificationAS::IID);
      } catch (const Exception&) {
      }
    }
  }
  return 0;
}
