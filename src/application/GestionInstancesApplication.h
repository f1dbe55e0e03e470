// Single-instance control: a running instance reserves a slot named after its
// application, version, distribution country and a suffix; a second instance
// that finds every slot taken tells the first one and gives up.
//
// Slots are lock files (flock) in place of named semaphores: "Local" ones in the
// user's runtime folder ("<runtime>/OrvikTessaline/Instances/"; $XDG_RUNTIME_DIR,
// else "/tmp/orvik-<uid>", each level private to the account: one user's slots
// never stand in another's way, DossierExecutionPrive), "Global" ones
// in the machine's temporary folder ("<tmp>/OrvikTessaline-Instances/", sticky
// and writable by all). A slot is held while its file stays locked by this
// object, and freed when the object goes or the process ends.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"

class TVerrouFichier;

struct IGestionInstancesApplication : IInterface {
  ORVIK_INTERFACE(IGestionInstancesApplication, IInterface, "{F8D63F24-72CB-4558-9E87-E9A09D0FEA02}")
  virtual String GetNom() = 0;
  // The message told to the running instance (0 when none could be registered).
  virtual uint32_t GetMessage() = 0;
  // Takes the first free slot of 1..ANombre; false when all are taken.
  virtual bool Reserver(int32_t ANombre) = 0;
  // Reserver; otherwise false with the message, and the running instance told when ANotifier.
  virtual bool Verifier(int32_t ANombre, String& AMessage, bool ANotifier) = 0;
  // Whether one of the slots 1..ANombre is taken (none is kept).
  virtual bool AutreInstance(int32_t ANombre) = 0;
};

inline constexpr TChaineRessource SApplicationUneSeuleFois{
    u"Cette application ne peut être lancée qu'une seule fois sur ce poste."};
inline constexpr TChaineRessource SApplicationNFois{u"Cette application ne peut être lancée que %d fois sur ce poste."};

class TGestionInstancesApplication : public TImplemente<TObjetInterfacable, IGestionInstancesApplication> {
 public:
  // The name: "Global" or "Local", "\", the application's name, its version cut
  // to ANombreNumerosVersion numbers, the country's code and ASuffixe.
  TGestionInstancesApplication(IInformationApplication* AInformationApplication, bool AGlobal,
                               int32_t ANombreNumerosVersion, StringView ASuffixe);
  ~TGestionInstancesApplication() override;

  String GetNom() override { return FNomInstance; }
  uint32_t GetMessage() override { return FMessage; }
  bool Reserver(int32_t ANombre) override;
  bool Verifier(int32_t ANombre, String& AMessage, bool ANotifier) override;
  bool AutreInstance(int32_t ANombre) override;

  // The lock file of slot ANumero (from 1).
  String FichierEmplacement(int32_t ANumero) const;
  // The slot held, 0 when none.
  int32_t EmplacementReserve() const { return FEmplacement; }

 private:
  String FNomInstance;
  uint32_t FMessage = 0;
  bool FGlobal;
  std::unique_ptr<TVerrouFichier> FSemaphore;
  int32_t FEmplacement = 0;
};
