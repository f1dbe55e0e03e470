// The service manager as the administered servers see it (in place of the
// Windows service control manager): whether a local server's service is
// installed and in which state it is. Read from systemd over D-Bus (the unit
// "<name>.service": LoadState "loaded" means installed, ActiveState gives the
// state); a host without systemd or without a system bus answers "not
// installed" and "stopped". Creating, starting, stopping and deleting a service
// are the elevated helper's (update service and system administration), not
// this layer's.
//
// Answers are kept for one refresh cycle: the screens ask the state of every
// server on each refresh, and NouveauCycle (called once per refresh) forgets them.
#pragma once

#include <cstdint>

#include "base/ObjetInterfacable.h"

// The states of a service, numbered as the platform numbers them.
inline constexpr uint32_t CEtatServiceArrete = 1;
inline constexpr uint32_t CEtatServiceDemarrage = 2;
inline constexpr uint32_t CEtatServiceArret = 3;
inline constexpr uint32_t CEtatServiceEnCours = 4;

struct IGestionnaireServicesSysteme : IInterface {
  ORVIK_INTERFACE(IGestionnaireServicesSysteme, IInterface, "{6E2C9A41-3B57-4D08-9F1E-7A5C2D8B4E16}")
  virtual bool ServiceEstInstalle(const String& ANom) = 0;
  virtual uint32_t EtatDuService(const String& ANom) = 0;
};

// systemd over the system bus (sd-bus).
TRef<IGestionnaireServicesSysteme> CreerGestionnaireServicesSystemd();
// Whether a service name may name a unit (letters, digits, "_", "-", ".", ":", "@"; not empty).
bool NomServiceValide(StringView ANom);

class TServiceControlManager : public TClasseNonInstanciable {
 public:
  static bool ServiceNTEstInstalle(const String& ANom);
  static uint32_t EtatDuServiceNT(const String& ANom);
  // Forgets the answers of the current cycle.
  static void NouveauCycle();
  // The layer asked (systemd unless a test installs its own; nil goes back to systemd).
  static void DefinirGestionnaire(IGestionnaireServicesSysteme* AGestionnaire);
};
