// A binary formatter over its own memory stream, freed at the end of a test.
#pragma once

#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"

struct FormateurEssai {
  TPossede<TBinaryFormatter> Possede = NouveauPossede<TBinaryFormatter>();
  TBinaryFormatter* F = Possede.Get();
  TMemoryStream& Flux() { return *static_cast<TMemoryStream*>(F->GetFlux()); }
  TBytes Octets() { return Flux().Octets(); }
  void Relire() { Flux().SetPosition(0); }
  void Charger(const TBytes& AOctets) {
    Flux().Clear();
    Flux().WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    Relire();
  }
  TBinaryFormatter* operator->() { return F; }
};
using Formateur = FormateurEssai;
