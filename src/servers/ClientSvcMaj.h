// The client of the local update service as the administered servers use it:
// the version it aims at, and the update to a version. The whole client (its
// settings, journal, downloads and prompts) is the update service's own; the
// console registers it in the extension dictionary when it administers remote
// servers, and a newer server points it at the server's version.
#pragma once

#include "base/ObjetInterfacable.h"
#include "base/Version.h"
#include "servers/ClientSvcMaj.gen.h"

struct IClientSvcMaj : IInterface {
  ORVIK_INTERFACE(IClientSvcMaj, IInterface, "{58DA1C67-183D-4814-A268-A8C518F3A919}")
  // The version the client currently aims at (the best version known).
  virtual TypeVersion GetMeilleureVersion() = 0;
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  virtual void Abonner(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual void Desabonner(IAbonneClientSvcMaj* AAbonne) = 0;
};

struct IClientSvcMajSecondaire : IClientSvcMaj {
  ORVIK_INTERFACE(IClientSvcMajSecondaire, IClientSvcMaj, "{C082FC95-59FE-437C-8CD9-1DE78707117F}")
  // AConnexionPossible false: this console can no longer connect to the server that asked for
  // AVersion. ASilencieux: no question to the user, errors swallowed. True when the console is
  // being stopped for the installation.
  virtual bool MettreAJourVersVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) = 0;
};
