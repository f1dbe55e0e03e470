// The running application's description (IInformationApplication,
// base/InformationApplication.h): product, kind, version, platform,
// distribution country and deployment environment, and the texts made of them.
//
// The program's entry makes one with CreerInformationApplicationConsole and
// hands it to the application object, which registers it. Nothing here raises
// for a missing distribution file, settings value or environment variable:
// defaults apply.
#pragma once

#include <cstdint>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"

// Where the deployment environment is read from.
inline constexpr uint8_t CSourceEnvironnementAucune = 0;
inline constexpr uint8_t CSourceEnvironnementRegistre = 1;  // the user's settings store
inline constexpr uint8_t CSourceEnvironnementVariable = 2;  // KV_ENVIRONNEMENT
// The settings key whose values, named after the executable's full path, give its environment.
inline constexpr StringView CCleEnvironnementDeploiement = u"Software\\Orvik Tessaline\\EnvironnementDeploiement";

// The two-letter code of a country ("FR" …).
String CodePaysDistribution(TypePaysDistribution APays);
// The name of the value ("FRANCE" …).
String NomPaysDistribution(TypePaysDistribution APays);
// "MONOPOSTE" … "CLIENTECHANGEDATA".
String CodeGenreApplication(TypeGenreApplicationOrvik AGenre);
// The display name of a kind for a product name ("Administration Relais VELARIN").
String LibelleGenreApplication(TypeGenreApplicationOrvik AGenre, StringView ANomProduit);
// The year shown for version number ANumero of a product.
int32_t AnneeDeVersion(TypeProduitOrvikTessaline AProduit, uint32_t ANumero);
// 0 production, 1 staging, 2 development, matched without case; anything else 0.
uint8_t IndiceEnvironnement(StringView ATexte);
// "32bit", "64bit" for the codes 0 to 3.
String TextePlateforme(uint8_t APlateforme);

// The country of a distribution file: its text, trimmed and upper-cased, must
// read "PAYSDISTRIBUTION=<country>"; otherwise APaysParDefaut becomes true and
// ADefaut is the answer.
TypePaysDistribution LirePaysDistribution(const String& AFichier, TypePaysDistribution ADefaut, bool& APaysParDefaut);
// The distribution file of the running program: its path with ".distrib" in place of its extension.
String FichierDistributionExecutable();

// The running executable's version (computed once) and its platform and variant codes.
TypeVersion VersionExecutable();
uint8_t PlateformeExecutable();
uint8_t VarianteExecutable();

class TInformationApplication : public TImplemente<TObjetInterfacable, IInformationApplication> {
 public:
  TInformationApplication(StringView ACodeProduit, TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre,
                          const TypeVersion& AVersion, uint8_t APlateforme, TypePaysDistribution APaysDistribution,
                          uint8_t ASourceEnvironnement);
  // The same with the running executable's version and platform; the object
  // goes at its last release.
  static TRef<TInformationApplication> CreateExecutable(StringView ACodeProduit, TypeProduitOrvikTessaline AProduit,
                                                        TypeGenreApplicationOrvik AGenre,
                                                        TypePaysDistribution APaysDistribution,
                                                        uint8_t ASourceEnvironnement);

  TypeVersion GetVersion() override { return FVersion; }
  String GetNomProduit() override { return FNomProduit; }
  String GetNomApplication() override { return FNomApplication; }
  String GetNomProduitAnnee() override { return FNomProduitAnnee; }
  String GetCodeProduit() override { return FCodeProduit; }
  String GetCodeGenre() override { return FCodeGenre; }
  TypePaysDistribution GetPaysDistribution() override { return FPaysDistribution; }
  String GetAnneeVersion() override { return FAnneeVersion; }
  TypeProduitOrvikTessaline GetProduit() override { return FProduit; }
  uint8_t GetPlateforme() override { return FPlateforme; }
  TypeGenreApplicationOrvik GetGenre() override { return FGenre; }
  bool GetPaysParDefaut() override { return FPaysParDefaut; }
  uint8_t GetEnvironnement() override { return FEnvironnement; }
  void SetEnvironnement(uint8_t AEnvironnement) override;
  String GetLibelle(int32_t APrecision, uint32_t AFlags) override;
  String GetLibelleVersion(const TypeVersion& AVersion, int32_t APrecision, uint32_t AFlags) override;
  String GetLibelleProduitVersion(const TypeVersion& AVersion, int32_t APrecision, uint32_t AFlags,
                                  TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre) override;
  int32_t AnneeVersionProduit(TypeProduitOrvikTessaline AProduit, uint32_t ANumero, int32_t ADecalage) override;
  int32_t AnneeVersion(uint32_t ANumero) override;
  String AnneeVersionEnChaine(uint32_t ANumero) override;
  bool GetAvecEnvironnement() override { return FSourceEnvironnement != CSourceEnvironnementAucune; }

 protected:
  String FCodeProduit;
  TypeProduitOrvikTessaline FProduit;
  TypeGenreApplicationOrvik FGenre;
  TypeVersion FVersion;
  uint8_t FPlateforme;
  TypePaysDistribution FPaysDistribution;
  uint8_t FEnvironnement = 0;
  uint8_t FSourceEnvironnement;
  String FAnneeVersion;
  String FNomProduit;
  String FNomApplication;
  String FNomProduitAnnee;
  String FCodeGenre;
  bool FPaysParDefaut = false;

 private:
  void LireEnvironnement();
};

// The maker's own applications: the product's code, the country read from the
// distribution file when asked (else the default), the executable's version.
class TInformationApplicationCommuneOrvik : public TInformationApplication {
 public:
  TInformationApplicationCommuneOrvik(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre,
                                      bool ALirePaysDistribution, TypePaysDistribution APaysParDefaut,
                                      uint8_t ASourceEnvironnement);
};

// The console's description: the relay's product, kind GAO_AdminRelais, the
// distribution file read, FRANCE by default, no environment source.
TRef<IInformationApplication> CreerInformationApplicationConsole();

// Same product code, product, kind, versions cut to APrecision numbers and country.
bool SontMemesApplications(IInformationApplication* A, IInformationApplication* B, int32_t APrecision);

inline constexpr TChaineRessource SGenreMonoposte{u"Monoposte"};
inline constexpr TChaineRessource SGenreClient{u"Client"};
inline constexpr TChaineRessource SGenreServeur{u"Serveur"};
inline constexpr TChaineRessource SGenreRelais{u"Relais"};
inline constexpr TChaineRessource SGenreSuffixeNet{u".net"};
inline constexpr TChaineRessource SGenreControleur{u"Contrôleur"};
inline constexpr TChaineRessource SGenreServiceWeb{u"Service web"};
inline constexpr TChaineRessource SGenreAdminServeur{u"Administration Serveur"};
inline constexpr TChaineRessource SGenreAdminRelais{u"Administration Relais"};
inline constexpr TChaineRessource SGenreAdministrationColle{u"Administration %s%s"};
inline constexpr TChaineRessource SGenreAdminControleur{u"Administration Contrôleur"};
inline constexpr TChaineRessource SGenreAdministrationEspace{u"Administration %s %s"};
inline constexpr TChaineRessource SGenreApplication{u"Application"};
inline constexpr TChaineRessource SGenreSurveillant{u"Surveillant"};
inline constexpr TChaineRessource SGenreSuffixeData{u".data"};
