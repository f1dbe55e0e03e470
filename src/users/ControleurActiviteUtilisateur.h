// The watch of the user's activity on the GUI thread: after the chosen delay
// without keyboard or mouse activity it reports that the delay passed
// (SurDelaiEcoule), and stays off until it is started again. The delay is kept
// in the application's parameters file as
// <ControleurActiviteUtilisateur VERSION="1"><Delai>600</Delai></ControleurActiviteUtilisateur>.
//
// The activity comes from the graphical layer (an application-wide event filter
// calls SignalerActivite), in place of a hook on the thread's messages; the
// timer is a timer of our main loop. One controller at a time: the filter
// reaches the current one through Courant().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/KVTickCount.h"
#include "base/ObjetInterfacable.h"

struct IPersistanceParametresApplicatif;
class TMinuterieBoucle;

struct IControleurActiviteUtilisateur : IInterface {
  ORVIK_INTERFACE(IControleurActiviteUtilisateur, IInterface, "{86D044D6-FE7E-4514-A3D7-0A88B8DB5A63}")
  virtual void Arreter() = 0;
  // Starts (or keeps running) the watch with the current delay; a delay of 0 stops it.
  virtual void Demarrer(IInterface* AAbonne) = 0;
  // Keeps and writes the delay; the watch is not touched.
  virtual void SetDelai(int32_t ADelai) = 0;
  virtual bool EstActif() = 0;
  virtual int32_t GetDelai() = 0;
  virtual void AppliquerDelaiParDefaut() = 0;
  virtual TDateTime GetDateHeureVerrouillage() = 0;
};

// What may be handed to Demarrer: kept from start to stop, nothing is called on it.
struct IAbonneChangementPolitiqueControleActiviteUtilisateur : IInterface {
  ORVIK_INTERFACE(IAbonneChangementPolitiqueControleActiviteUtilisateur, IInterface,
                  "{7B2E5C14-3A9D-4F06-8E21-6C4D9A0B1F37}")
};

// What the graphical layer reports.
enum class TypeActiviteUtilisateur : uint8_t { auClavier, auBoutonSouris, auMoletteSouris, auDeplacementSouris };
using enum TypeActiviteUtilisateur;

inline constexpr int32_t CDelaiVerrouillageParDefaut = 180;
// A delay is 0 (off) or between these bounds, in seconds; other values are brought back into them.
inline constexpr int32_t CDelaiVerrouillageMin = 60;
inline constexpr int32_t CDelaiVerrouillageMax = 86400;
int32_t BornerDelaiVerrouillage(int64_t ADelai);

class TControleurActiviteUtilisateur : public TImplemente<TObjetInterfacable, IControleurActiviteUtilisateur> {
 public:
  // ADelai 0: the default, then the persisted delay when there is one.
  TControleurActiviteUtilisateur(IPersistanceParametresApplicatif* APersistance, int32_t ADelai);

  void Arreter() override;
  void Demarrer(IInterface* AAbonne) override;
  void SetDelai(int32_t ADelai) override;
  bool EstActif() override;
  int32_t GetDelai() override { return FDelai; }
  void AppliquerDelaiParDefaut() override { FDelai = CDelaiVerrouillageParDefaut; }
  TDateTime GetDateHeureVerrouillage() override { return FDateHeureVerrouillage; }

  // Activity seen by the GUI thread. A mouse move counts only while the
  // application is the active one and at another position than the last move.
  void SignalerActivite(TypeActiviteUtilisateur AActivite, int32_t AX, int32_t AY, bool AApplicationActive);
  // The timer's event: SurDelaiEcoule, then the watch is off.
  void SurMinuterie();

  // The controller the graphical layer reports to (nil when none).
  static TControleurActiviteUtilisateur* Courant() noexcept;
  // The current date-time; Now() unless a test gives its own.
  std::function<TDateTime()> Horloge;
  // The timer's interval in milliseconds (0: off).
  uint32_t GetIntervalleMinuterie() const;

 protected:
  ~TControleurActiviteUtilisateur() override;
  virtual void SurDelaiEcoule() = 0;

 private:
  void RelancerMinuterie();
  void LireDelaiPersiste();
  void EcrireDelaiPersiste();

  TRef<IPersistanceParametresApplicatif> FPersistance;
  int32_t FDelai = CDelaiVerrouillageParDefaut;
  TDateTime FDateHeureVerrouillage = 0;
  int32_t FDerniereOrdonneeSouris = -1;
  int32_t FDerniereAbscisseSouris = -1;
  std::unique_ptr<TMinuterieBoucle> FMinuterie;
  TRef<IInterface> FAbonne;
};
