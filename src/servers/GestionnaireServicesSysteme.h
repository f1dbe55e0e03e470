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

#include "ControleServicesSysteme.h"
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

  // The maker's services (ControleServicesSysteme.h), over the administration installed (systemd
  // unless a test installs its own; nil goes back to systemd). None of them raises but
  // ChangerEtatServiceNT; each ends the current cycle of cached answers.
  static void DefinirAdministration(IAdministrationServicesSysteme* AAdministration);
  // Creates an automatically started service whose command line is the executable quoted, its
  // parameters, then "-svc"; its display name gets "Orvik - " before the title when asked.
  // The password is not used: a service's account logs in without one.
  static bool InstallerServiceNT(const String& AIdentifiant, const String& ATitre, const String& ADescription,
                                 const String& AExecutable, const String& AParametresLigneDeCommande,
                                 const String& ANomCompte, const String& AMotDePasse,
                                 const std::vector<String>& ADependances, bool AAjouterPrefixeOrvik,
                                 bool ADebutDiffere);
  static bool DesinstallerServiceNT(const String& AIdentService);
  // Deletes every service of ours whose title or name holds the criterion; one line per service
  // (joined by CR LF) says where it stands a second later. AAttente: the wait of that second (nil: a
  // blocking wait).
  static void DesinstallerServicesOrvik(const String& ACritereTitre, String& AMessage, IAttente* AAttente = nullptr);
  static bool GetInfosServiceNT(const String& AIdentifiantServiceNT, TypeInfosServiceNT& AInfosServiceNT);
  // Our services (display name beginning "Orvik - "), by display name; ACritereTitre (case-sensitive,
  // in the display name or the name) and AFichierExe (the executable's beginning, without case)
  // filter them when not empty.
  static std::vector<TypeInfosServiceNT> ListerServicesOrvik(const String& ACritereTitre, const String& AFichierExe);
  // Asks for a state (0 delete, 1 stopped, 4 running) and waits through AAttente while the service's
  // state is pending, up to its wait hint (10 s without one) after its last progress. True when the
  // state reached is the one asked; a start that failed gives the service's specific exit code.
  // Raises the internal-error exception when the service cannot be opened or the request fails.
  static bool ChangerEtatServiceNT(const String& AIdentService, uint32_t AEtatDemande, IAttente* AAttente,
                                   uint32_t& AEtatObtenu, uint32_t& AExitCodeSpecifique);
};
