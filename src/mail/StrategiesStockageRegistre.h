// The registry strategies of the e-mail settings, over the settings store that
// stands for the registry (platform/MagasinReglages.h, the user's scope, file
// 0600): the sender and the SMTP configuration as the values of the key
// "Software\Orvik Tessaline\Parametres SMTP". The store holds texts: integers
// and Booleans are decimal ("0"/"1"), the enciphered values (login, password,
// client identifier and secret, tokens) the hexadecimal text of their cipher
// bytes, never the clear text. A token value written empty stands for one that
// is not there.
//
// Where the key is missing the defaults are answered, not confirmed: the mail
// programs of another desktop whose accounts could be proposed have no
// counterpart here.
#pragma once

#include "mail/StrategiesStockageSmtp.h"

inline constexpr char CCleReglagesParametresSmtp[] = "Software\\Orvik Tessaline\\Parametres SMTP";

class TStrategieComptesExpediteurRegistre : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur> {
 public:
  // AFichier: the store's file (the user's scope when empty).
  explicit TStrategieComptesExpediteurRegistre(std::string AFichier = {})
      : TImplemente(true), FFichier(std::move(AFichier)) {}
  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;

 private:
  std::string FFichier;
};

class TStrategieConfigSmtpRegistre : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp> {
 public:
  explicit TStrategieConfigSmtpRegistre(std::string AFichier = {}) : TImplemente(true), FFichier(std::move(AFichier)) {}
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;

 private:
  std::string FFichier;
};
