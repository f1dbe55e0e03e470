// Maximum wait of exchanges: time-out and patience.
//
// While a synchronous call waits for its answer, its invoker records the
// exchange with a maximum-wait manager and removes it once the answer came.
// The manager watches the pending exchanges from the application's idle
// services and, when it gives up, interrupts every pending exchange: each
// interruption reaches the waiting caller as an EInterruptionAttenteReponse
// answer. TTimeoutInterlocuteur gives up after a maximum duration, counted from
// the first exchange of a period (later ones do not move the deadline);
// TPatienceInterlocuteur shows a wait window after 3 seconds, with the
// hourglass cursor meanwhile, and gives up when the user asks through it.
// During an interruption no exchange can be recorded; the state ends when the
// last exchange is removed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Progression.h"
#include "base/ServicesApplication.h"
#include "communication/Interlocuteur.h"

inline constexpr TChaineRessource SInterruptionEnCours{u"Interruption en cours."};
inline constexpr TChaineRessource SDureeMaximaleDepassee{u"La durée d'exécution maximale est dépassée."};
inline constexpr TChaineRessource SAppelInterrompuParUtilisateur{u"Appel interrompu sur demande de l'utilisateur"};
// The delay before a wait window is shown, in ms.
inline constexpr int64_t DelaiAffichagePatience = 3000;

struct IGestionAttenteMaxInterlocuteur : IInterface {
  ORVIK_INTERFACE(IGestionAttenteMaxInterlocuteur, IInterface, "{60D12B3A-2F24-4351-99B0-8F4A5354A189}")
  // Raises "Interruption en cours." while an interruption is under way.
  virtual void EnregistrerEchange(IInterlocuteur* AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
                                  int32_t AIdEchange, int32_t AAutorisations) = 0;
  // Forgets the first matching exchange; nothing when none matches.
  virtual void RetirerEchange(IInterlocuteur* AInterlocuteur, int32_t AIdEchange) = 0;
};

struct IInfoEchangeInterlocuteur : IInterface {
  ORVIK_INTERFACE(IInfoEchangeInterlocuteur, IInterface, "{B587C50D-9D46-4CF5-85AA-19390BD7B5AA}")
  virtual TRef<IInterlocuteur> GetInterlocuteur() = 0;
  virtual int32_t GetIdEchange() = 0;
  // Interrupts the exchange with AMessage (its caller receives it as an EInterruptionAttenteReponse).
  virtual void Interrompre(const String& AMessage) = 0;
};

class TInfoEchangeInterlocuteur : public TImplemente<TObjetInterfacable, IInfoEchangeInterlocuteur> {
 public:
  TInfoEchangeInterlocuteur(IInterlocuteur* AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
                            int32_t AIdEchange, int32_t AAutorisations)
      : TImplemente(true),
        FInterlocuteur(AInterlocuteur),
        FIdSource(AIdSource),
        FIdCible(AIdCible),
        FIdEchange(AIdEchange),
        FAutorisations(AAutorisations) {}
  TRef<IInterlocuteur> GetInterlocuteur() override { return FInterlocuteur; }
  int32_t GetIdEchange() override { return FIdEchange; }
  void Interrompre(const String& AMessage) override {
    FInterlocuteur->InterrompreAttenteReponse(FIdSource, FIdCible, FIdEchange, FAutorisations, AMessage);
  }

 private:
  TRef<IInterlocuteur> FInterlocuteur;
  TGUID FIdSource, FIdCible;
  int32_t FIdEchange, FAutorisations;
};

class TServiceAttenteMaxInterlocuteur;

class TGestionAttenteMaxInterlocuteur : public TImplemente<TObjetInterfacable, IGestionAttenteMaxInterlocuteur> {
 public:
  // Registers the manager's idle service, not active yet.
  TGestionAttenteMaxInterlocuteur();
  void EnregistrerEchange(IInterlocuteur* AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
                          int32_t AIdEchange, int32_t AAutorisations) override;
  void RetirerEchange(IInterlocuteur* AInterlocuteur, int32_t AIdEchange) override;

  // The idle service's run.
  virtual void Verifier() = 0;
  int32_t NombreEchanges() const { return static_cast<int32_t>(FEchanges.size()); }
  bool InterruptionEnCours() const { return FInterruptionEnCours; }
  bool ServiceActif() const;

 protected:
  ~TGestionAttenteMaxInterlocuteur() override;
  virtual void Demarrer();
  virtual void Arreter();
  // Interrupts every pending exchange once; no new one until the list empties.
  void InterrompreTout(const String& AMessage);
  // Monotonic milliseconds (tests move it).
  virtual int64_t Maintenant();

 private:
  std::vector<TRef<IInfoEchangeInterlocuteur>> FEchanges;
  TRef<TServiceAttenteMaxInterlocuteur> FService;
  bool FInterruptionEnCours = false;
};

class TTimeoutInterlocuteur : public TGestionAttenteMaxInterlocuteur {
 public:
  // ADureeMax in ms; 0: no limit.
  explicit TTimeoutInterlocuteur(int32_t ADureeMax) : FDureeMax(ADureeMax) {}
  // The duration of the library options (Interlocuteur, DelaiAttenteMax).
  TTimeoutInterlocuteur();
  void Verifier() override;
  int32_t DureeMax() const { return FDureeMax; }

 protected:
  void Demarrer() override;

 private:
  int32_t FDureeMax;
  int64_t FEcheanceMax = 0;
};

class TPatienceInterlocuteur : public TGestionAttenteMaxInterlocuteur {
 public:
  explicit TPatienceInterlocuteur(bool AAvecInterruption);
  void Verifier() override;
  // The wait window of the current period (nil outside one).
  TRef<IProgression> Progression() const { return FProgression; }

 protected:
  void Demarrer() override;
  void Arreter() override;
  // Whether the window may be shown now (a derived class may refuse).
  virtual bool PeutAfficher() { return true; }

 private:
  int64_t FEcheanceAffichage = 0;
  TRef<IFabriqueProgression> FFabriqueProgression;
  TRef<IProgression> FProgression;
  bool FAvecInterruption;
};
