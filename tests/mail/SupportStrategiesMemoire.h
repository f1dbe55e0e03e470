// Storage strategies of the e-mail settings held in memory, for the tests of the
// store and of the token refresh: what is written is what the next read gives.
#pragma once

#include "mail/StrategiesStockageSmtp.h"

class TStrategieComptesMemoire : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur> {
 public:
  TStrategieComptesMemoire() : TImplemente(true) {}
  TypeComptesExpediteur Lire() override {
    ++Lectures;
    return Comptes;
  }
  void Ecrire(const TypeComptesExpediteur& AComptes) override {
    ++Ecritures;
    Comptes = AComptes;
  }
  TypeComptesExpediteur Comptes;
  int Lectures = 0, Ecritures = 0;
};

class TStrategieConfigMemoire : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp> {
 public:
  TStrategieConfigMemoire() : TImplemente(true) {}
  TypeConfigSmtp Lire() override {
    ++Lectures;
    return Config.Dupliquer();
  }
  void Ecrire(const TypeConfigSmtp& AConfig) override {
    ++Ecritures;
    Config = AConfig.Dupliquer();
  }
  TypeConfigSmtp Config;
  int Lectures = 0, Ecritures = 0;
};

// A sender complete and confirmed, sending from the workstation.
inline TypeComptesExpediteur ComptesCompletsEssai() {
  TypeInfoExpediteurSmtp i;
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Secrétariat", u"secretariat@exemple.fr");
  i.Confirmes = true;
  i.EnvoyerSurLeServeur = false;
  TypeComptesExpediteur c;
  c.AjouterInfoExpediteur(i);
  c.EnvoyerSurLeServeur = false;
  return c;
}

// A complete configuration authenticated by OAuth against the token end point given.
inline TypeConfigSmtp ConfigOAuthEssai(StringView APointTermJeton, int64_t AExpiration) {
  TypeConfigSmtp c;
  c.NomServeur = u"smtp.exemple.fr";
  c.Confirmes = true;
  c.AvecAuthentification = true;
  c.Identifiant = TypeLoginChiffre::Create(u"secretariat@exemple.fr");
  c.GenreAuthentification = gasOAuth;
  c.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client 6f/2f");
  c.ConfigOAuth.SecretClient = TypeMotDePasseChiffre::Create(u"secret&client");
  c.ConfigOAuth.PointTermAutorisation = u"https://idp.exemple/authorize";
  c.ConfigOAuth.PointTermJeton = String(APointTermJeton);
  c.ConfigOAuth.Etendue = u"smtp.send offline_access";
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"acces-ancien");
  c.ConfigOAuth.JetonActualisation = TypeMotDePasseChiffre::Create(u"actualisation+ancienne");
  c.ConfigOAuth.ExpirationJetonAcces = AExpiration;
  c.InitialiserValeursChiffrees();
  return c;
}
