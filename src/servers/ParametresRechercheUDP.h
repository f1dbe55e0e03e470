// The two settings of the search for servers on the school's network (UDP
// port and IPv4 multicast group), kept in the application's parameters file
// as the element "PARAMETRESCONNEXIONSCLIENT".
#pragma once

#include <cstdint>

#include "base/ObjetInterfacable.h"
#include "communication/PointDAttacheSocket.h"
#include "serialization/Xml.h"

struct IPersistanceParametresApplicatif;
struct IInformationApplication;

struct TypeParametresRechercheUDP {
  uint16_t PortUDP = 0;
  // IPv4 family; its port part is not used. All zero when none.
  TypeAdresseWinsock AdresseGroupeMulticastIPV4{};
};

// The relay console's defaults: port 55000 and group "239.192.0.48".
TypeParametresRechercheUDP ParametresRechercheUDPRelais();

struct IParametresRechercheUDP : IInterface {
  ORVIK_INTERFACE(IParametresRechercheUDP, IInterface, "{51342C3F-467A-4CB2-8A75-69018AF6CE6D}")
  // Each writes the settings when the value changes.
  virtual void SetPortUDP(uint16_t APort) = 0;
  virtual void SetAdresseGroupeMulticastIPV4(const TypeAdresseWinsock& AAdresse) = 0;
  virtual TypeParametresRechercheUDP GetParametres() = 0;
  virtual TypeParametresRechercheUDP GetParametresParDefaut() = 0;
};

class TParametresRechercheUDP : public TImplemente<TObjetInterfacable, IParametresRechercheUDP> {
 public:
  // Loads the settings once constructed; stored values that do not read give the
  // defaults back, written at once.
  TParametresRechercheUDP(IPersistanceParametresApplicatif* APersistance, const TypeParametresRechercheUDP& AParDefaut);
  void AfterConstruction() override;

  void SetPortUDP(uint16_t APort) override;
  void SetAdresseGroupeMulticastIPV4(const TypeAdresseWinsock& AAdresse) override;
  TypeParametresRechercheUDP GetParametres() override { return FParametres; }
  TypeParametresRechercheUDP GetParametresParDefaut() override { return FParametresParDefaut; }

 protected:
  // Whether to write the settings after loading even when nothing asks for it.
  virtual bool EcrireApresChargement() { return false; }
  // Raises when a stored value does not read.
  virtual void LireDepuisNoeud(const TNoeudXml& ANoeud);
  virtual void EcrireDansNoeud(const TNoeudXml& ANoeud);

 private:
  void Charger();
  void Ecrire();

  TRef<IPersistanceParametresApplicatif> FPersistance;
  TypeParametresRechercheUDP FParametres;
  TypeParametresRechercheUDP FParametresParDefaut;
};
