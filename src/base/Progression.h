// What the lower layers use of the GUI services: wait and progress windows,
// and the screen cursor.
//
// A wait window (IProgression) is made by a factory (IFabriqueProgression); it
// is not shown at creation and goes when its last reference is released. The
// screen cursor shows the hourglass while a remote call waits. The GUI
// installs its own factory of wait windows and its own cursor with
// `DefinirServicesProgression`; until then (and in every headless program) the
// headless services below stand in: windows that remember whether they are
// shown and that a test (or a script) may ask to interrupt, and a cursor that
// only remembers its shape. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ObjetInterfacable.h"

// Options of a wait window.
enum class TKVPatienceOption : uint8_t { KVPOAvecInterruption, KVPOInfinie };
using enum TKVPatienceOption;
// A set of options, bit n for the option of value n.
struct TKVPatienceOptions {
  uint8_t Bits = 0;
  constexpr TKVPatienceOptions() = default;
  constexpr TKVPatienceOptions(std::initializer_list<TKVPatienceOption> AOptions) {
    for (auto o : AOptions) Bits |= uint8_t(1u << uint8_t(o));
  }
  constexpr bool Contient(TKVPatienceOption AOption) const { return Bits & (1u << uint8_t(AOption)); }
  friend constexpr bool operator==(TKVPatienceOptions A, TKVPatienceOptions B) { return A.Bits == B.Bits; }
};

// A wait or progress window (the members used here; the GUI's interface has more).
struct IProgression : IInterface {
  ORVIK_INTERFACE(IProgression, IInterface, "{5B0E2D3A-8C41-4F6E-9A27-3D18C6E4B705}")
  // The window is shown and the user asked, through it, to interrupt.
  virtual bool InterruptionDemandee() = 0;
  virtual bool EstAffichee() = 0;
  // Shows the window; nothing when it is already shown.
  virtual void Afficher() = 0;
};

// The form of a progress factory that may be driven from any thread; its
// operations come with the GUI subsystem (the proxy service carries it).
struct IFabriqueProgressionAsync : IInterface {
  ORVIK_INTERFACE(IFabriqueProgressionAsync, IInterface, "{894EF628-A664-48B0-9B11-8D16CFE8ECC8}")
};

struct IFabriqueProgression : IInterface {
  ORVIK_INTERFACE(IFabriqueProgression, IInterface, "{33FEF2AC-6559-4444-9872-F302E9D9EC63}")
  virtual TRef<IFabriqueProgressionAsync> GetFabriqueAsync() = 0;
  // A new wait window, not shown yet.
  virtual TRef<IProgression> CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) = 0;
};

enum class TypeCurseurEcran : uint8_t { ceDefaut, ceSablier };
using enum TypeCurseurEcran;

// The GUI's wait windows and screen cursor.
struct TServicesProgression {
  // The factory of wait windows used by the patience of exchanges (the GUI's
  // TFabriqueMerePatience made with argument 1).
  TRef<IFabriqueProgression> (*CreerFabriquePatience)() = nullptr;
  void (*DefinirCurseur)(TypeCurseurEcran ACurseur) = nullptr;
};
// Installs the GUI's services; members left nil keep the headless ones.
void DefinirServicesProgression(const TServicesProgression& AServices);
TRef<IFabriqueProgression> CreerFabriqueProgressionPatience();
void DefinirCurseurEcran(TypeCurseurEcran ACurseur);
// The cursor last set (the headless cursor's shape).
TypeCurseurEcran CurseurEcranCourant();

// Headless wait window: remembers whether it is shown; `DemanderInterruption`
// plays the user's click on its interrupt button (heard only while shown and
// when the window offers it).
class TProgressionSansFenetre : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  TProgressionSansFenetre(TKVPatienceOptions AOptions, String ATitre)
      : TImplemente(true), FOptions(AOptions), FTitre(std::move(ATitre)) {}
  bool InterruptionDemandee() override { return FAffichee && FInterruptionDemandee; }
  bool EstAffichee() override { return FAffichee; }
  void Afficher() override { FAffichee = true; }
  void DemanderInterruption() {
    if (FAffichee && FOptions.Contient(KVPOAvecInterruption)) FInterruptionDemandee = true;
  }
  TKVPatienceOptions Options() const { return FOptions; }
  const String& Titre() const { return FTitre; }

 private:
  TKVPatienceOptions FOptions;
  String FTitre;
  bool FAffichee = false;
  bool FInterruptionDemandee = false;
};

// Headless factory: keeps every window it made (tests look at them).
class TFabriqueProgressionSansFenetre : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  TFabriqueProgressionSansFenetre() : TImplemente(true) {}
  TRef<IFabriqueProgressionAsync> GetFabriqueAsync() override { return nullptr; }
  TRef<IProgression> CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) override;
  const std::vector<TRef<TProgressionSansFenetre>>& Fenetres() const { return FFenetres; }

 private:
  std::vector<TRef<TProgressionSansFenetre>> FFenetres;
};
