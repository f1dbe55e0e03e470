// A test update service of ours, on the same stack as the real one: it listens
// on the update service's pipe in this process, publishes IServiceSvcMaj (and
// IServiceSvcMajMajeure unless told otherwise), answers from its fields,
// writes down every call it receives, and calls the consoles back.
//
// On each idle turn (the waits of the main thread run it) it takes every new
// console: loads its proxies, asks GetInfoMaj and says PretAServir, unless
// PretAuto is false. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Attente.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/Interlocuteur.h"
#include "serialization/Resultat.h"
#include "updates/IntfSvcMaj.h"

class TImplServiceSvcMajEssai : public TImplemente<TObjetInterfacable, IServiceSvcMaj, IServiceSvcMajMajeure> {
 public:
  TImplServiceSvcMajEssai() : TImplemente(true) {}
  void ChangerOptionsMaj(uint32_t AIdProcessus, TypeOptionsSvcMaj AOptionsMaj, int32_t AHeureMaj) override;
  int32_t ChercherDerniereVersion(uint32_t AIdProcessus, bool AForcer, TBytes& AVersion) override;
  bool VersionDisponible(uint32_t AIdProcessus, const TBytes& AVersion) override;
  void TelechargerVersion(uint32_t AIdProcessus, const TBytes& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t AIdProcessus) override;
  void InstallerVersion(uint32_t AIdProcessus, const TBytes& AVersion) override;
  void ValiderParametresWinhttp() override { Noter("ValiderParametresWinhttp"); }
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const String& ACheminUnc) override;
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(uint32_t AIdProcessus, const TBytes& AVersion, int32_t AIntervalle) override;
  void ChercherDerniereVersionEx(uint32_t AIdProcessus, bool AForcer, TBytes& AVersion) override;
  String LaVersionEstInstallee(const std::vector<String>& AIDsProduit, const String& AMeilleurIDProduit,
                               const String& AIDComposante, const String& AIDPaysDistribution,
                               const TypeVersion& AVersion) override;
  String InstallerVersionMajeure(uint32_t AIdProcessus, const String& AMeilleurIDProduit, const String& ANomCommercial,
                                 const TypeVersion& AVersion) override;

  void Noter(std::string AAppel) { Appels.push_back(std::move(AAppel)); }

  std::vector<std::string> Appels;
  TypeVersion Derniere;
  bool Disponible = false;
  bool Accessible = true;
  bool Droit = true;
  bool Echoue = false;
  int32_t AutresClients = 0;
  String Journal;
  String CheminMajeur;
  // Raised by TelechargerVersion when set (an EResultat carrying it).
  TRef<IResultat> ErreurTelechargement;
};

class TServiceSvcMajEssai {
 public:
  TServiceSvcMajEssai(IAttente* AAttente, bool AAvecMajeure);
  ~TServiceSvcMajEssai();
  TServiceSvcMajEssai(const TServiceSvcMajEssai&) = delete;
  TServiceSvcMajEssai& operator=(const TServiceSvcMajEssai&) = delete;

  void Ecouter();
  // Closes the pipe and lets every console go.
  void Arreter();
  // Takes the consoles that arrived (their proxies, GetInfoMaj, PretAServir when PretAuto).
  void Servir();

  // The first console's services (nil when none is there).
  TRef<IServiceClientSvcMaj> Console();
  TRef<INotifClientSvcMaj> NotifConsole();
  // What the consoles said of themselves, in order of arrival.
  std::vector<TypeInfoMajSvcMaj> Infos;
  bool PretAuto = true;
  TImplServiceSvcMajEssai& Impl() { return *FImpl; }
  IInterlocuteur* Interlocuteur() const { return FInterlocuteur.Get(); }

 private:
  struct TConsole {
    TRef<IInterlocuteur> Image;
    TRef<IServiceClientSvcMaj> Service;
    TRef<INotifClientSvcMaj> Notif;
  };
  TRef<IAttente> FAttente;
  bool FAvecMajeure;
  TRef<TImplServiceSvcMajEssai> FImpl = NouveauRef<TImplServiceSvcMajEssai>();
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TRef<IInterlocuteur> FInterlocuteur;
  TRef<IServiceOrvik> FServiceIdle;
  std::vector<TConsole> FConsoles;
};
