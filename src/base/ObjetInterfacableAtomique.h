// TObjetInterfacableAtomique: the interfaced object whose count other threads
// may change (the run-time library's atomic interfaced object).
//
// Most of our objects live on one thread and count with plain integers
// (TObjetInterfacable). The few that other threads hold and release (a blocking
// wait that a worker hands out as IReveilThread, the main thread's wait object)
// derive from this class instead: the count is a std::atomic, the object always
// frees itself at the release that brings the count to zero once it is fully
// constructed (Nouveau<T> marks that), and it never joins a container.
//
//   class TFoo : public TImplemente<TObjetInterfacableAtomique, IFoo> { ... };
//   TRef<IFoo> LFoo = NouveauRef<TFoo>();   // hand copies of LFoo to other threads
#pragma once

#include <atomic>

#include "ObjetInterfacable.h"

class TObjetInterfacableAtomique : public IInterface {
 public:
  TObjetInterfacableAtomique() = default;
  TObjetInterfacableAtomique(const TObjetInterfacableAtomique&) = delete;
  TObjetInterfacableAtomique& operator=(const TObjetInterfacableAtomique&) = delete;

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  IInterface* AsIInterface() noexcept { return this; }
  // Called once construction is complete (Nouveau<T> does it).
  virtual void AfterConstruction();
  virtual String ClassName() const { return NomDeClasse(typeid(*this)); }
  int32_t CompteurReferences() const noexcept { return FCompteurReferences.load(std::memory_order_relaxed); }

  // Looks up an interface this object answers; the out reference is counted.
  virtual bool ChercherInterface(const TGUID& AIID, void** AObjet);

 protected:
  virtual ~TObjetInterfacableAtomique();

 private:
  std::atomic<int32_t> FCompteurReferences{0};
  std::atomic<bool> FConstruit{false};
};
