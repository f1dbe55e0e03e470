// The list of remote servers that the administrator can work from, each
// reached by host name (or IP address) and TCP port: kept in memory, persisted
// as the element "LISTESERVEURSADMINADISTANCE" of the application's parameters
// file, with a switch that makes it the console's source of servers and the
// TCP ports a server of the list may not use. Every change is told to the
// subscribers once the list and the file have changed; an address or port
// change is a removal then an addition, made later by two deferred treatments.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/PointDAttacheSocket.h"

struct IPersistanceParametresApplicatif;

struct TypeServeurAdministreADistance {
  // Made when the entry is added and at each loading; never written to the file.
  String Identifiant;
  String AdresseServeur;  // host name or IP address, as typed
  uint16_t PortServeur = 0;
  String Nom;
  String Description;
  // The resolved address chosen for the server; all zero when none.
  TypeAdresseWinsock AdresseIPRetenue{};
};
using TypeServeursAdministresADistance = std::vector<TypeServeurAdministreADistance>;

// The relay console's forbidden ports.
std::vector<uint16_t> PortsInterditsServeursRelais();

inline constexpr TChaineRessource SServeurADistanceIntrouvable{u"Serveur administre à distance introuvable"};

struct IAbonneListeServeursAdministresADistance : IInterface {
  ORVIK_INTERFACE(IAbonneListeServeursAdministresADistance, IInterface, "{931D1BB9-C5FA-404F-97E6-6946C39A2DA5}")
  virtual void SurAjoutServeurAdministreADistance(const String& AIdentifiant) = 0;
  virtual void SurModificationServeurAdministreADistance(const String& AIdentifiant) = 0;
  virtual void SurSuppressionServeurAdministreADistance(const String& AIdentifiant) = 0;
};
using TAbonnesListeServeursADistance = TDiffuseurAbonnes<IAbonneListeServeursAdministresADistance>;

struct IListeServeursAdministresADistance : IInterface {
  ORVIK_INTERFACE(IListeServeursAdministresADistance, IInterface, "{375DB9FC-994A-450B-ABFD-84B831EA04AC}")
  virtual TypeServeursAdministresADistance GetServeurs() = 0;
  // Raises "Serveur administre à distance introuvable" for an unknown identifier.
  virtual TypeServeurAdministreADistance GetServeur(const String& AIdentifiant) = 0;
  // Appends a copy under a new identifier (the given one is ignored); the new identifier.
  virtual String AjouterServeur(const TypeServeurAdministreADistance& AServeur) = 0;
  virtual void ModifierServeur(const String& AIdentifiant, const TypeServeurAdministreADistance& AServeur) = 0;
  virtual void SupprimerServeur(const String& AIdentifiant) = 0;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool AValeur) = 0;
  virtual std::vector<uint16_t> GetPortsInterdits() = 0;
  virtual TAbonnesListeServeursADistance& GetAbonnes() = 0;
};

class TListeServeursAdministresADistance : public TImplemente<TObjetInterfacable, IListeServeursAdministresADistance> {
 public:
  // Loads the list once constructed; entries that do not read are dropped and the file rewritten.
  TListeServeursAdministresADistance(IPersistanceParametresApplicatif* APersistance,
                                     IGestionTraitementDiffere* AGestionTraitementDiffere,
                                     std::vector<uint16_t> APortsInterdits);
  void AfterConstruction() override;

  TypeServeursAdministresADistance GetServeurs() override { return FServeurs; }
  TypeServeurAdministreADistance GetServeur(const String& AIdentifiant) override;
  String AjouterServeur(const TypeServeurAdministreADistance& AServeur) override;
  void ModifierServeur(const String& AIdentifiant, const TypeServeurAdministreADistance& AServeur) override;
  void SupprimerServeur(const String& AIdentifiant) override;
  bool GetActive() override { return FActive; }
  void SetActive(bool AValeur) override;
  std::vector<uint16_t> GetPortsInterdits() override { return FPortsInterdits; }
  TAbonnesListeServeursADistance& GetAbonnes() override { return FAbonnes; }

  // The family of a socket address as the file writes it (2, 23 for IPv6, 0), and back.
  static int32_t FamilleFichier(int AFamille);
  static int FamilleDepuisFichier(int32_t AFamille);

 private:
  void Charger();
  void Ecrire();
  TypeServeursAdministresADistance::iterator Chercher(const String& AIdentifiant);

  TRef<IPersistanceParametresApplicatif> FPersistance;
  TypeServeursAdministresADistance FServeurs;
  bool FActive = false;
  std::vector<uint16_t> FPortsInterdits;
  TAbonnesListeServeursADistance FAbonnes;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
};

// The two halves of an address or port change, queued on the main-loop queue.
// Each keeps the list alive until it has run.
class TTraitementDiffereSuppressionServeur : public TTraitementDiffere {
 public:
  TTraitementDiffereSuppressionServeur(IListeServeursAdministresADistance* AListe, String AIdentifiant)
      : FListe(AListe), FIdentifiant(std::move(AIdentifiant)) {}
  void Executer() override { FListe->SupprimerServeur(FIdentifiant); }

 private:
  TRef<IListeServeursAdministresADistance> FListe;
  String FIdentifiant;
};

class TTraitementDiffereAjoutServeur : public TTraitementDiffere {
 public:
  TTraitementDiffereAjoutServeur(IListeServeursAdministresADistance* AListe, TypeServeurAdministreADistance AServeur)
      : FListe(AListe), FServeur(std::move(AServeur)) {}
  void Executer() override { FListe->AjouterServeur(FServeur); }

 private:
  TRef<IListeServeursAdministresADistance> FListe;
  TypeServeurAdministreADistance FServeur;
};
