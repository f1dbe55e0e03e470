// The factory of the security screen and its registration with the console's
// display engine: the relay's tab "PARAMETRESSECURITE" shows it with an empty
// application set and the help identifier "MFicheParametresSecurite".
#pragma once

#include <cstdint>

#include "console_qt/MoteurAffichage.h"

class TGestionServeurAdministre;

inline constexpr StringView CAideParametresSecurite = u"MFicheParametresSecurite";

class TInstanciateurFrameParametreSecuriteClientServeurAS : public TInstanciateurFrameAS {
 public:
  TInstanciateurFrameParametreSecuriteClientServeurAS(TGestionServeurAdministre* AEntite, uint32_t AApplications,
                                                      String AIdentifiantAide);
  // A new screen of the entity, owned by AOwner.
  TControl* InstancierFrame(TComponent* AOwner) override;

 private:
  TGestionServeurAdministre* FServeur;  // not owned
  uint32_t FApplications;
  String FIdentifiantAide;
};

// Registers the factories of this library's screens.
void EnregistrerEcransSecurite(TFabriquesEcrans& AFabriques);
