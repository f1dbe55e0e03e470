// The update-service client as the rest of the console finds it in the
// extension dictionary (IClientSvcMaj): the settings, the version to aim at,
// the search for a newer version and its installation, the service's journal
// (as a journal source), and the stop and scheduled-update notices. The
// facade (ImplClientSvcMaj.h) forwards to the low-level client
// (ClientBasNiveauSvcMaj.h) and adds one decision: whether and how to update
// now, silently or asking the user.
#pragma once

#include "base/ObjetInterfacable.h"
#include "base/Version.h"
#include "serialization/JournalEvenement.h"
#include "updates/ClientBasNiveauSvcMaj.h"
#include "updates/ClientSvcMaj.gen.h"

struct IClientSvcMaj : ISourceJournalEvenements {
  ORVIK_INTERFACE(IClientSvcMaj, ISourceJournalEvenements, "{58DA1C67-183D-4814-A268-A8C518F3A919}")
  virtual bool EstPret() = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual TypeParamClientSvcMaj GetParam() = 0;
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual TRef<IInformationApplication> GetInformationApplication() = 0;
  // The version the client currently aims at (the best version known).
  virtual TypeVersion GetMeilleureVersion() = 0;
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  virtual void Demarrer() = 0;
  virtual void AttendreConnexion() = 0;
  // A user asks for an update: the latest version (osmDerniereVersion) or the best one known.
  // True when the console is being stopped for the installation.
  virtual bool RechercherMiseAJour() = 0;
  virtual bool MajProgrammee(TypeMajProgrammee& AMaj) = 0;
  virtual void Abonner(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual void Desabonner(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual TRef<IClientBasNiveauSvcMaj> GetClientBasNiveau() = 0;
};

struct IClientSvcMajSecondaire : IClientSvcMaj {
  ORVIK_INTERFACE(IClientSvcMajSecondaire, IClientSvcMaj, "{C082FC95-59FE-437C-8CD9-1DE78707117F}")
  // AConnexionPossible false: this console can no longer connect to the server that asked for
  // AVersion. ASilencieux: no question to the user, errors swallowed. True when the console is
  // being stopped for the installation.
  virtual bool MettreAJourVersVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) = 0;
  // Switches to an installed or newly installed other major version; the silent client answers false.
  virtual bool InstallerVersionCompatible(const TypeVersion& AVersion) = 0;
};
