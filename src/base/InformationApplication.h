// The description of the running application: its product, kind, version,
// distribution country and deployment environment, and the display texts made
// from them. The service is registered by the application object in the
// process-wide extension dictionary; the application framework implements it
// (application/InformationApplicationOrvik.h), the layers below only read it.
#pragma once

#include <cstdint>

#include "Chaine.h"
#include "Interfaces.h"
#include "ProduitOrvikTessaline.h"
#include "Version.h"

// Kinds of application, numbered from 0; host descriptions carry them by name.
enum class TypeGenreApplicationOrvik : uint8_t {
  GAO_Monoposte,
  GAO_Client,
  GAO_ServeurDonnees,
  GAO_Relais,
  GAO_ServeurHttp,
  GAO_Controleur,
  GAO_ServiceWeb,
  GAO_AdminServeurDonnees,
  GAO_AdminRelais,
  GAO_AdminServeurHttp,
  GAO_AdminControleur,
  GAO_AdminServiceWeb,
  GAO_Carnelio,
  GAO_Indefini,
  GAO_Surveillant,
  GAO_AdminClientEchangeData,
  GAO_ClientEchangeData,
};
using enum TypeGenreApplicationOrvik;

// Kinds of process; host descriptions carry them by name.
enum class TypeGenreProcess : uint8_t {
  GP_Inconnu,
  GP_Controleur,
  GP_Serveur,
  GP_Client,
  GP_ServeurHttp,
  GP_Relais,
  GP_ServiceWeb,
  GP_AdminClientControleur,
  GP_ClientEchangeData,
};
using enum TypeGenreProcess;

// Countries the products are distributed in; their two-letter codes name folders.
enum class TypePaysDistribution : uint8_t {
  FRANCE,
  ITALIE,
  BELGIQUE,
  SUISSE,
  PAYSBAS,
  ALLEMAGNE,
  ANGLETERRE,
  MAROC,
  CANADA,
  USA,
};
using enum TypePaysDistribution;

// Flags of the display texts (GetLibelle…).
inline constexpr uint32_t CLibelleSansNom = 1;          // no name at all
inline constexpr uint32_t CLibelleAvecGenre = 2;        // the name with the kind's label
inline constexpr uint32_t CLibelleAvecPlateforme = 16;  // " (64bit)" appended

struct IInformationApplication : IInterface {
  ORVIK_INTERFACE(IInformationApplication, IInterface, "{BA438C2C-D1FB-4457-82B3-52BF1C57E4E1}")
  // A copy of the application's version (the console's own in compatibility tests).
  virtual TypeVersion GetVersion() = 0;
  virtual String GetNomProduit() = 0;
  // The product's name with the kind's label ("Administration Relais VELARIN").
  virtual String GetNomApplication() = 0;
  virtual String GetNomProduitAnnee() = 0;
  virtual String GetCodeProduit() = 0;
  virtual String GetCodeGenre() = 0;
  virtual TypePaysDistribution GetPaysDistribution() = 0;
  // The yearly version label (millésime) of the application.
  virtual String GetAnneeVersion() = 0;
  virtual TypeProduitOrvikTessaline GetProduit() = 0;
  virtual uint8_t GetPlateforme() = 0;
  virtual TypeGenreApplicationOrvik GetGenre() = 0;
  // True when the distribution file was missing, unreadable or unrecognised.
  virtual bool GetPaysParDefaut() = 0;
  // 0 production, 1 staging, 2 development.
  virtual uint8_t GetEnvironnement() = 0;
  virtual void SetEnvironnement(uint8_t AEnvironnement) = 0;
  virtual String GetLibelle(int32_t APrecision, uint32_t AFlags) = 0;
  virtual String GetLibelleVersion(const TypeVersion& AVersion, int32_t APrecision, uint32_t AFlags) = 0;
  virtual String GetLibelleProduitVersion(const TypeVersion& AVersion, int32_t APrecision, uint32_t AFlags,
                                          TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre) = 0;
  // ADecalage plus the year shown for version number ANumero of AProduit.
  virtual int32_t AnneeVersionProduit(TypeProduitOrvikTessaline AProduit, uint32_t ANumero, int32_t ADecalage) = 0;
  virtual int32_t AnneeVersion(uint32_t ANumero) = 0;
  virtual String AnneeVersionEnChaine(uint32_t ANumero) = 0;
  // Whether the environment comes from a source (registry or environment variable).
  virtual bool GetAvecEnvironnement() = 0;
};
