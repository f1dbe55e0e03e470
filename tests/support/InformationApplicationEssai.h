// A description of the running application for tests of the layers below the
// application framework: every member answers a neutral value, the version and
// the year label are given.
#pragma once

#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"

class TInformationApplicationEssai : public TImplemente<TObjetInterfacable, IInformationApplication> {
 public:
  explicit TInformationApplicationEssai(TypeVersion AVersion = {}, String AAnnee = u"2024")
      : TImplemente(true), FVersion(std::move(AVersion)), FAnnee(std::move(AAnnee)) {}
  TypeVersion GetVersion() override { return FVersion; }
  String GetNomProduit() override { return u"VELARIN"; }
  String GetNomApplication() override { return u"Administration Relais VELARIN"; }
  String GetNomProduitAnnee() override { return u"VELARIN " + FAnnee; }
  String GetCodeProduit() override { return u"VELARIN"; }
  String GetCodeGenre() override { return u"ADMINRELAIS"; }
  TypePaysDistribution GetPaysDistribution() override { return FRANCE; }
  String GetAnneeVersion() override { return FAnnee; }
  TypeProduitOrvikTessaline GetProduit() override { return PKV_VELARIN; }
  uint8_t GetPlateforme() override { return 1; }
  TypeGenreApplicationOrvik GetGenre() override { return GAO_AdminRelais; }
  bool GetPaysParDefaut() override { return false; }
  uint8_t GetEnvironnement() override { return 0; }
  void SetEnvironnement(uint8_t) override {}
  String GetLibelle(int32_t, uint32_t) override { return GetNomProduit(); }
  String GetLibelleVersion(const TypeVersion&, int32_t, uint32_t) override { return GetNomProduit(); }
  String GetLibelleProduitVersion(const TypeVersion&, int32_t, uint32_t, TypeProduitOrvikTessaline,
                                  TypeGenreApplicationOrvik) override {
    return GetNomProduit();
  }
  int32_t AnneeVersionProduit(TypeProduitOrvikTessaline, uint32_t ANumero, int32_t ADecalage) override {
    return ADecalage + static_cast<int32_t>(ANumero);
  }
  int32_t AnneeVersion(uint32_t ANumero) override { return static_cast<int32_t>(ANumero); }
  String AnneeVersionEnChaine(uint32_t) override { return FAnnee; }
  bool GetAvecEnvironnement() override { return false; }

 private:
  TypeVersion FVersion;
  String FAnnee;
};
