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
  TBinaryFormatter* f = Nouveau<TBinaryFormatter>();
  if (AContexte) f->SetContexte(AContexte);
  try {
    AEcrire(f);
  } catch (...) {
    f->Free();
    throw;
  }
  auto* m = static_cast<TMemoryStream*>(f->GetFlux());
  TBytes r = m->GetSize() == 0 ? TBytes() : m->Octets();
  f->Free();
  return r;
}

inline void LireOctets(const TBytes& AOctets, const std::function<void(IFormatter*)>& AUtiliser,
                       IContexteSerialisation* AContexte = nullptr) {
  TFluxLectureMemoire LFlux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  TBinaryFormatter* f = Nouveau<TBinaryFormatter>(&LFlux, false);
  if (AContexte) f->SetContexte(AContexte);
  try {
    AUtiliser(f);
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}
