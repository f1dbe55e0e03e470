// Which kind of connecting party is refused by which kind of server: the
// 32-bit flag set of the client/server security parameters. The flag values
// are part of the stored parameters and never change.
#pragma once

#include <cstdint>

#include "CategorieInterdiction.h"

struct TypeParametreInterdictionApplication {
  uint32_t FValeur = 0;

  // The flag of the pair (refused party, refusing party); 0 for a pair without one.
  static uint32_t MasqueInterdiction(TypeParametreSecuriteClientServeur ARefuse,
                                     TypeParametreSecuriteClientServeur ARefusant);
  bool TestMasqueBits(TypeParametreSecuriteClientServeur ARefuse, TypeParametreSecuriteClientServeur ARefusant) const;
  void AffecterMasqueBits(TypeParametreSecuriteClientServeur ARefuse, TypeParametreSecuriteClientServeur ARefusant,
                          bool AValeur);

  // The same operations under the names the security settings use.
  static uint32_t Masque(TypeParametreSecuriteClientServeur ARefuse, TypeParametreSecuriteClientServeur ARefusant) {
    return MasqueInterdiction(ARefuse, ARefusant);
  }
  bool GetInterdit(TypeParametreSecuriteClientServeur ARefuse, TypeParametreSecuriteClientServeur ARefusant) const {
    return TestMasqueBits(ARefuse, ARefusant);
  }
  void SetInterdit(TypeParametreSecuriteClientServeur ARefuse, TypeParametreSecuriteClientServeur ARefusant,
                   bool AValeur) {
    AffecterMasqueBits(ARefuse, ARefusant, AValeur);
  }
};
