// Small helpers of the users' tests: the message of a failing call, and the
// bytes a binary formatter writes or reads.
#pragma once

#include <functional>

#include "base/Exceptions.h"
#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"

template <class F>
String MessageDe(F AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}

inline TBytes OctetsDe(const std::function<void(IFormatter*)>& AEcrire, IContexteSerialisation* AContexte = nullptr) {
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  if (AContexte) f->SetContexte(AContexte);
  AEcrire(f.Get());
  auto* m = static_cast<TMemoryStream*>(f->GetFlux());
  return m->GetSize() == 0 ? TBytes() : m->Octets();
}

inline void LireOctets(const TBytes& AOctets, const std::function<void(IFormatter*)>& AUtiliser,
                       IContexteSerialisation* AContexte = nullptr) {
  TFluxLectureMemoire LFlux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&LFlux, false);
  if (AContexte) f->SetContexte(AContexte);
  AUtiliser(f.Get());
}
