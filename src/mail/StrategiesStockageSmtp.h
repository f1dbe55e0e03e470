// Where the e-mail settings of the workstation are kept: one strategy for the
// sender accounts and one for the SMTP configuration. The settings storage
// service (StockageParametresInternet.h) holds one of each; the strategies
// themselves hold no data, so each read goes to the file or settings store
// again and sees what another program of ours wrote meanwhile.
#pragma once

#include "base/ObjetInterfacable.h"
#include "mail/ParametresSmtp.h"

struct IStrategieComptesExpediteur : IInterface {
  ORVIK_INTERFACE(IStrategieComptesExpediteur, IInterface, "{0E1D7A52-4C3B-4E6B-9F5A-2B8C1D6E7F30}")
  // Never raises: what cannot be read gives the defaults, not confirmed.
  virtual TypeComptesExpediteur Lire() = 0;
  // Only the first sender is stored. Raises when nothing could be stored.
  virtual void Ecrire(const TypeComptesExpediteur& AComptes) = 0;
};

struct IStrategieConfigSmtp : IInterface {
  ORVIK_INTERFACE(IStrategieConfigSmtp, IInterface, "{5B7C2E81-9A4D-4F0C-8E3B-6D1A2F9C4E17}")
  // Never raises: what cannot be read gives the defaults, not confirmed, with an empty login and password.
  virtual TypeConfigSmtp Lire() = 0;
  virtual void Ecrire(const TypeConfigSmtp& AConfig) = 0;
};

// The scope of the stored settings, which an application may give.
struct IInfosPorteeStockageParametresMessagerie : IInterface {
  ORVIK_INTERFACE(IInfosPorteeStockageParametresMessagerie, IInterface, "{C3A9E4F1-7B62-4D85-A1E0-93F5B2C8D6A4}")
  // True: the settings belong in the application's own parameters file rather than the common one.
  virtual bool StockageParApplication() = 0;
};

// The accounts a strategy answers for the one sender it stores.
inline TypeComptesExpediteur ComptesDUnExpediteur(const TypeInfoExpediteurSmtp& AInfo) {
  TypeComptesExpediteur r;
  r.InfoExpediteurs = {AInfo};
  r.CompteUtilise = AInfo.NomEtAdresse.Adresse;
  r.EnvoyerSurLeServeur = AInfo.EnvoyerSurLeServeur;
  return r;
}

// The sender a strategy stores: the first (the default one when there is none), sending by the server as
// the accounts say.
inline TypeInfoExpediteurSmtp ExpediteurStocke(const TypeComptesExpediteur& AComptes) {
  TypeInfoExpediteurSmtp r = AComptes.InfoExpediteurs.empty() ? TypeInfoExpediteurSmtp{} : AComptes.InfoExpediteurs[0];
  r.EnvoyerSurLeServeur = AComptes.EnvoyerSurLeServeur;
  return r;
}
