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
#include "TypesGraphiques.h"

// Options of a wait window (bit n of the set for the option of value n).
enum class TKVPatienceOption : uint8_t {
  KVPOAvecInterruption,        // an interrupt button; the handle can report an interruption
  KVPOInfinie,                 // no measurable progress: the indeterminate gauge, no bounds
  KVPODecroissant,             // the value counts down: steps are subtracted
  KVPOInfoSecondaire,          // a line of secondary text
  KVPOPourcentageProgression,  // the bar shows its percentage
  KVPOChiffreProgression,      // the bar shows its value as a number
  KVPOAfficherRestant,         // the bar shows what remains (maximum minus value)
  KVPOForcerProcessMessage     // intermediate updates pump the message queue
};
using enum TKVPatienceOption;
// A set of options, bit n for the option of value n.
struct TKVPatienceOptions {
  uint8_t Bits = 0;
  constexpr TKVPatienceOptions() = default;
  constexpr TKVPatienceOptions(std::initializer_list<TKVPatienceOption> AOptions) {
    for (auto o : AOptions) Bits |= uint8_t(1u << uint8_t(o));
  }
  constexpr bool Contient(TKVPatienceOption AOption) const { return Bits & (1u << uint8_t(AOption)); }
  constexpr TKVPatienceOptions Sans(TKVPatienceOption AOption) const {
    TKVPatienceOptions r;
    r.Bits = uint8_t(Bits & ~(1u << uint8_t(AOption)));
    return r;
  }
  friend constexpr bool operator==(TKVPatienceOptions A, TKVPatienceOptions B) { return A.Bits == B.Bits; }
};

// A wait or progress window, through the handle its caller holds.
struct IProgression : IInterface {
  ORVIK_INTERFACE(IProgression, IInterface, "{5B0E2D3A-8C41-4F6E-9A27-3D18C6E4B705}")
  // The window is shown and the user asked, through it, to interrupt.
  virtual bool InterruptionDemandee() = 0;
  // Forgets the user's request to interrupt.
  virtual void NettoyerInterruption() = 0;
  virtual bool EstAffichee() = 0;
  // Shows the window; nothing when it is already shown.
  virtual void Afficher() = 0;
  // Hides the window; nothing when it is hidden.
  virtual void Masquer() = 0;
  virtual void SetTitre(const String& ATitre) = 0;
  // The line of information under the title.
  virtual void SetTexteInfo(const String& ATexte) = 0;
  // The progress bar: its position and bounds. With KVPOInfinie the bounds read 0 and MaxInt.
  virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  virtual int32_t GetValeurMin() = 0;
  virtual void SetValeurMin(int32_t AValeur) = 0;
  virtual int32_t GetValeurMax() = 0;
  virtual void SetValeurMax(int32_t AValeur) = 0;
  // Moves the value by a step (down with KVPODecroissant).
  virtual void Incrementer(int32_t APas) = 0;
  virtual TKVPatienceOptions GetOptions() = 0;
  virtual void SetOptions(TKVPatienceOptions AOptions) = 0;
  // The window's rectangle on the screen; empty when it is not in this process.
  virtual TRect GetScreenRect() = 0;
};

struct IFabriqueProgression : IInterface {
  ORVIK_INTERFACE(IFabriqueProgression, IInterface, "{33FEF2AC-6559-4444-9872-F302E9D9EC63}")
  // The form of the same factory that may be driven from any thread (an
  // IFabriqueProgressionAsync, communication/FabriqueProgression.h); nil when it has none.
  virtual TRef<IInterface> GetFabriqueAsync() = 0;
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
void ChangerCurseurEcran(TypeCurseurEcran ACurseur);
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
  void NettoyerInterruption() override { FInterruptionDemandee = false; }
  bool EstAffichee() override { return FAffichee; }
  void Afficher() override { FAffichee = true; }
  void Masquer() override { FAffichee = false; }
  void SetTitre(const String& ATitre) override { FTitre = ATitre; }
  void SetTexteInfo(const String& ATexte) override { FTexteInfo = ATexte; }
  int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override { FValeur = AValeur; }
  int32_t GetValeurMin() override { return FValeurMin; }
  void SetValeurMin(int32_t AValeur) override { FValeurMin = AValeur; }
  int32_t GetValeurMax() override { return FValeurMax; }
  void SetValeurMax(int32_t AValeur) override { FValeurMax = AValeur; }
  void Incrementer(int32_t APas) override { FValeur += FOptions.Contient(KVPODecroissant) ? -APas : APas; }
  TKVPatienceOptions GetOptions() override { return FOptions; }
  void SetOptions(TKVPatienceOptions AOptions) override { FOptions = AOptions; }
  TRect GetScreenRect() override { return {}; }
  void DemanderInterruption() {
    if (FAffichee && FOptions.Contient(KVPOAvecInterruption)) FInterruptionDemandee = true;
  }
  TKVPatienceOptions Options() const { return FOptions; }
  const String& Titre() const { return FTitre; }
  const String& TexteInfo() const { return FTexteInfo; }
  int32_t Valeur() const { return FValeur; }
  int32_t ValeurMin() const { return FValeurMin; }
  int32_t ValeurMax() const { return FValeurMax; }

 private:
  TKVPatienceOptions FOptions;
  String FTitre;
  String FTexteInfo;
  int32_t FValeur = 0;
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  bool FAffichee = false;
  bool FInterruptionDemandee = false;
};

// Headless factory: keeps every window it made (tests look at them).
class TFabriqueProgressionSansFenetre : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  TFabriqueProgressionSansFenetre() : TImplemente(true) {}
  TRef<IInterface> GetFabriqueAsync() override { return nullptr; }
  TRef<IProgression> CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) override;
  const std::vector<TRef<TProgressionSansFenetre>>& Fenetres() const { return FFenetres; }

 private:
  std::vector<TRef<TProgressionSansFenetre>> FFenetres;
};
