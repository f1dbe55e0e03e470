// The test relay's services and the two ends that use them.
//
// TRelaisEssai publishes the test services (RelaisEssai.decl) over one
// connector and one interlocutor per end point (TCP on loopback, local pipe):
// it answers calls, notifies, calls back, and logs its users in
// (AuthentificationRelais.h): every call other than a control message needs
// the login token of a session. (Its service's OuvrirSession still hands out
// a channel key without a session, for the python peer.) Its interlocutors
// publish the proxy service, the relay's notification proxies and an
// annex-data manager (login token, linguistic preferences) that its clients
// take when they load its proxies. TClientRelaisEssai is the other end in a
// test process: its connector, its interlocutor, the relay's image (proxies
// loaded, its token memory in the image's context) and a proxy through it.
// Everything runs on the main thread; the waits run the idle services (the
// communication services' deliveries) through the wait object given.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "AuthentificationRelais.h"
#include "RelaisEssai.gen.h"
#include "ServeurAdministreEssai.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"

inline constexpr int32_t CFonctionsRelaisEssai = 2048;
inline constexpr int32_t CFonctionsClientRelaisEssai = 1024;
// Client type of the invokers of the relay and of its clients.
inline constexpr uint32_t CTypeClientRelaisEssai = 32;

class TServiceRelaisEssai : public TImplemente<TObjetInterfacable, IRelaisEssai> {
 public:
  // AInterlocuteur publishes the service (not counted: it holds the service).
  explicit TServiceRelaisEssai(IInterlocuteur* AInterlocuteur) : TImplemente(true), FInterlocuteur(AInterlocuteur) {}
  std::vector<uint8_t> OuvrirSession(const String& AUtilisateur) override;
  // The sums wrap as the declared 32-bit integers do.
  int32_t Additionner(int32_t A, int32_t B) override;
  String Saluer(const String& ANom) override { return u"Bonjour " + ANom; }
  void Echouer(const String& AMessage) override;
  int32_t Petit(int32_t A, int32_t B, int32_t C, const String& ATexte) override;
  void Diffuser(const String& ATexte, int32_t ANombre) override;
  void Rappeler(IRappelRelaisEssai* ARappel, int32_t AFois) override;
  void Disparaitre() override;
  String Nom() override { return u"relais d'essai"_s; }
  String Renvoyer(const String& ATexte) override { return ATexte; }
  String LanguesDeLAppel() override;

 private:
  IInterlocuteur* FInterlocuteur;
};

// The annex-data manager of the relay's interlocutors, handed to its clients with its proxies:
// the login token (bound to ASessions) and the linguistic preferences.
TRef<IGestionDonneesAnnexes> CreerGestionDonneesAnnexesRelais(IGestionSessionsUtilisateurs* ASessions);

// Waits on AAttente until ACondition holds or ADelai ms have passed; whether it holds.
bool AttendreQue(IAttente* AAttente, const std::function<bool()>& ACondition, int64_t ADelai);

class TRelaisEssai {
 public:
  // ABase: the users who may log in (the documented test user by default).
  // Each end point's loop runs in AAttente's waits (the calling thread;
  // ServiceCommunication.h); with ORVIK_RELAIS_BOUCLE_EN_LIGNE=0 in the
  // environment, on a communication thread of its own instead.
  explicit TRelaisEssai(IAttente* AAttente, TBaseUtilisateursRelais ABase = TBaseUtilisateursRelais::Essai());
  ~TRelaisEssai();
  TRelaisEssai(const TRelaisEssai&) = delete;
  TRelaisEssai& operator=(const TRelaisEssai&) = delete;

  // Listens on AAdresse:APort (loopback only; 0: a port chosen by the kernel); the port taken.
  uint16_t EcouterTcp(const String& AAdresse, uint16_t APort);
  void EcouterTube(const String& ANom);
  // Stops every end point and lets the interlocutors go.
  void Arreter();
  // The end points published after this play an administered server (ServeurAdministreEssai.h).
  void DefinirServeurAdministre(const TParametresServeurAdministreEssai& AParametres) {
    FServeurAdministre = AParametres;
  }
  // The authentication of the end points published after this (AuthentificationRelais.h).
  void DefinirAuthentification(const TParametresAuthentificationRelais& AParametres) {
    FAuthentification = AParametres;
  }

 private:
  void Publier(IPointDAttacheCanauxCommunication* APointDAttache);
  struct TPublication {
    TRef<IConnecteurServiceCommunication> Connecteur;
    TRef<IInterlocuteur> Interlocuteur;
  };
  TRef<IAttente> FAttente;
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  TBaseUtilisateursRelais FBase;
  TRef<TGestionSessionsUtilisateurs> FSessions;
  std::vector<TPublication> FPublications;
  TParametresServeurAdministreEssai FServeurAdministre;
  TParametresAuthentificationRelais FAuthentification;
};

class TClientRelaisEssai {
 public:
  // ABoucleSurThreadAppelant: the connection's loop runs in the caller's waits
  // (ServiceCommunication.h) instead of a thread of its own.
  TClientRelaisEssai(IAttente* AAttente, IPointDAttacheCanauxCommunication* APointDAttache,
                     bool ABoucleSurThreadAppelant = false);
  ~TClientRelaisEssai();
  TClientRelaisEssai(const TClientRelaisEssai&) = delete;
  TClientRelaisEssai& operator=(const TClientRelaisEssai&) = delete;

  static TRef<IPointDAttacheCanauxCommunication> PointDAttacheTcp(const String& AAdresse, uint16_t APort);
  static TRef<IPointDAttacheCanauxCommunication> PointDAttacheTube(const String& ANom);

  // Activates the connection; true once the relay's image exists (within ADelai ms). The image
  // then loads the relay's proxies, notification proxies and annex-data manager, unless
  // AChargerProxies is false (the relay's notifications are then kept by the image).
  bool Connecter(int64_t ADelai = 30000, bool AChargerProxies = true);
  // The relay's image (nil when not connected).
  TRef<IInterlocuteur> Image();
  TRef<IRelaisEssai> Service();
  // Logs in with the relay's documented test user (Loguer).
  void OuvrirSession();
  // The login exchange with the relay: the channel secret goes to the relay's channel, the
  // token into this client's token memory, from which every later call takes it.
  TypeResultatEchangeLogin Loguer(const String& ALogin, const String& AMotDePasse);
  IMemorisationJetonLogin* Memorisation() const { return FMemorisation.Get(); }
  // Deactivates the connection and lets the interlocutor go.
  void Deconnecter();

  IInterlocuteur* Interlocuteur() const { return FInterlocuteur.Get(); }
  IConnecteurServiceCommunication* Connecteur() const { return FConnecteur.Get(); }
  IAttente* Attente() const { return FAttente.Get(); }
  IFabriqueInvocateursInterlocuteurs* Fabrique() const { return FFabrique.Get(); }

 private:
  TRef<IAttente> FAttente;
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TRef<IInterlocuteur> FInterlocuteur;
  TRef<IMemorisationJetonLogin> FMemorisation;
};
