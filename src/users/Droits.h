// Rights of the administration server's users and of API clients, the captions
// of connection statuses, and the memory of the login token a server gave at
// the last login, with the serialisation context through which that memory
// reaches the objects read from the server's messages.
#pragma once

#include <cstdint>

#include "base/Ensemble.h"
#include "base/ObjetInterfacable.h"
#include "serialization/ContexteSerialisation.h"

// Base of every rights object (self-freeing).
class TDroit : public TObjetInterfacable {
 public:
  TDroit() : TObjetInterfacable(true) {}
};

struct IDroitAdministrationServeur : IInterface {
  ORVIK_INTERFACE(IDroitAdministrationServeur, IInterface, "{25E3ADB4-351E-461F-A611-ECC3B2520674}")
  virtual bool DroitAdministration1() = 0;
  virtual bool DroitAdministration2() = 0;
  virtual bool DroitAdministration3() = 0;
  // Checked before a server or its system service is stopped.
  virtual bool PeutArreterServeur() = 0;
  virtual bool DroitAdministration5() = 0;
};

// Query k answers bit k-1 of the set (five bits).
class TDroitAdministrationServeur : public TImplemente<TDroit, IDroitAdministrationServeur> {
 public:
  explicit TDroitAdministrationServeur(uint8_t ADroits) : FDroits(ADroits & 0x1F) {}
  bool DroitAdministration1() override { return FDroits & 1; }
  bool DroitAdministration2() override { return FDroits & 2; }
  bool DroitAdministration3() override { return FDroits & 4; }
  bool PeutArreterServeur() override { return FDroits & 8; }
  bool DroitAdministration5() override { return FDroits & 16; }
  uint8_t Droits() const { return FDroits; }

 private:
  uint8_t FDroits;
};

// The administrative user's rights: bits 0 to 3 (15).
class TDroitAdministrationServeurSuperAdministrateur : public TDroitAdministrationServeur {
 public:
  TDroitAdministrationServeurSuperAdministrateur() : TDroitAdministrationServeur(CDroitsSuperAdministrateur) {}
  static constexpr uint8_t CDroitsSuperAdministrateur = 15;
};
// The anonymous user's rights: bit 3 only.
inline constexpr uint8_t CDroitsAdminServeurAnonyme = 8;

using TypeEnsembleChaines = TypeEnsemble<String>;

struct IDroitsApi : IInterface {
  ORVIK_INTERFACE(IDroitsApi, IInterface, "{5DEE2F79-03CD-4B51-BFAC-3381C44B4A5C}")
  virtual TypeEnsembleChaines GetDroits() = 0;
};

class TDroitsApi : public TImplemente<TDroit, IDroitsApi> {
 public:
  explicit TDroitsApi(TypeEnsembleChaines ADroits) : FDroits(std::move(ADroits)) {}
  TypeEnsembleChaines GetDroits() override { return FDroits; }

 private:
  TypeEnsembleChaines FDroits;
};
TRef<IDroitsApi> CreerDroitsApi(const TypeEnsembleChaines& ADroits);

// Statuses of a connected user (one byte; 3 to 5 are not used).
enum class TypeStatutConnexion : uint8_t {
  AutoriseModif = 0,
  AutoriseModifRestreinte = 1,
  AutoriseConsult = 2,
  NonAutorise = 6,
  DemandeInvite = 7,
  DemandeAdmin = 8,
};
using enum TypeStatutConnexion;
// "Connecté en modification", "Connecté en consultation", else "Connexion en cours".
String LibelleStatutConnexion(TypeStatutConnexion AStatut);

struct IMemorisationJetonLogin : IInterface {
  ORVIK_INTERFACE(IMemorisationJetonLogin, IInterface, "{690DE134-E4B5-423C-9150-6E3A5312E08A}")
  virtual void MemoriserJeton(const TGUID& AJeton) = 0;
  virtual void OublierJeton() = 0;
  // The null GUID when none is held.
  virtual TGUID GetJeton() = 0;
};

// One per administered server (the token is the bearer of the session: never traced).
class TMemorisationJetonLogin : public TImplemente<TObjetInterfacable, IMemorisationJetonLogin> {
 public:
  TMemorisationJetonLogin() : TImplemente(true) {}
  void MemoriserJeton(const TGUID& AJeton) override { FJeton = AJeton; }
  void OublierJeton() override { FJeton = TGUID(); }
  TGUID GetJeton() override { return FJeton; }

 private:
  TGUID FJeton;
};

// The name the token memory is registered under in a serialisation context.
inline constexpr char16_t CNomContexteMemorisationJetonLogin[] = u"MemorisationJetonLogin";

// A serialisation context holding AMemorisation under "MemorisationJetonLogin": given to a
// server's interlocutor, it lets the objects read from that server find the token memory.
class TContexteSerialisationMemorisationJeton : public TContexteSerialisation {
 public:
  explicit TContexteSerialisationMemorisationJeton(IMemorisationJetonLogin* AMemorisation,
                                                   IContexteSerialisation* AParent = nullptr);
};
