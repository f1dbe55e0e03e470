// The execution context: the identifier of the instance an application, or an
// administered server object, works for, given on the command line, given
// explicitly, or derived from the executable's path.
#pragma once

#include <cstdint>

#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"

struct IContexteExecution : IInterface {
  ORVIK_INTERFACE(IContexteExecution, IInterface, "{E6DCE300-4977-43EE-B67C-2FAC5A354AB8}")
  virtual String GetIdentifiant() = 0;
  virtual String GetInformation() = 0;
  virtual void SetInformation(const String& AValeur) = 0;
  // 0 servers, 1 plannings, 2 installations, 3 the application itself (data folders).
  virtual int32_t GetGenre() = 0;
};

class TContexteExecution : public TImplemente<TObjetInterfacable, IContexteExecution> {
 public:
  TContexteExecution(int32_t AGenre, String AIdentifiant)
      : TImplemente(true), FGenre(AGenre), FIdentifiant(std::move(AIdentifiant)) {}
  String GetIdentifiant() override { return FIdentifiant; }
  String GetInformation() override { return FInformation; }
  void SetInformation(const String& AValeur) override { FInformation = AValeur; }
  int32_t GetGenre() override { return FGenre; }

 private:
  int32_t FGenre;
  String FIdentifiant;
  String FInformation;
};

inline constexpr TChaineRessource SContexteExecutionManquant{
    u"ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !"};

// The identifier is AIdentifiant, else the value of the switch ACommutateur;
// without either, the default identifier when AIdentifiantParDefaut, nil when
// AFacultatif, else an Exception with SContexteExecutionManquant.
void CreerContexteExecution(TRef<IContexteExecution>& AContexte, StringView ACommutateur, int32_t AGenre,
                            StringView AIdentifiant, bool AIdentifiantParDefaut, bool AFacultatif);
// The GUID text made of the MD5 digest of the path upper-cased by the invariant
// rules (the digest's bytes taken as a GUID's memory layout): every process
// started from one path gets the same one, whatever its language.
String IdentifiantContexteParDefaut(StringView ACheminExecutable);
