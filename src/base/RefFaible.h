// Weak references: a pointer to an object that goes null when the object is
// destroyed, so that code which must not keep an object alive (a treatment
// bound to an entity, a screen showing it) asks whether it still lives without
// a flag kept by hand.
//
// The object derives from TCibleRefFaible; its destruction invalidates every
// weak reference to it. A class whose weak references must go null before its
// own members go (its destruction starts with work that may read them) calls
// InvaliderRefsFaibles() first, where that work starts (BeforeDestruction).
// Like counts, weak references belong to one thread at a time.
//
//   class TEntite : public TObjetInterfacable, public TCibleRefFaible { ... };
//   TRefFaible<TEntite> LEntite(AEntite);
//   if (TEntite* e = LEntite.Get()) e->Actualiser();  // nil once it is gone
#pragma once

#include <memory>

class TCibleRefFaible {
 public:
  TCibleRefFaible() = default;
  TCibleRefFaible(const TCibleRefFaible&) = delete;
  TCibleRefFaible& operator=(const TCibleRefFaible&) = delete;
  ~TCibleRefFaible() { InvaliderRefsFaibles(); }

 protected:
  // From now on every weak reference to this object is null (and those made later).
  void InvaliderRefsFaibles() noexcept {
    FInvalide = true;
    if (FVivant) *FVivant = false;
  }

 private:
  template <class T>
  friend class TRefFaible;
  std::shared_ptr<bool> FVivant;  // shared with the weak references, made at the first one
  bool FInvalide = false;
};

template <class T>
class TRefFaible {
 public:
  TRefFaible() noexcept = default;
  explicit TRefFaible(T* AObjet) {
    TCibleRefFaible* LCible = AObjet;
    if (!LCible || LCible->FInvalide) return;
    if (!LCible->FVivant) LCible->FVivant = std::make_shared<bool>(true);
    FObjet = AObjet;
    FVivant = LCible->FVivant;
  }

  // The object while it lives, else nil.
  T* Get() const noexcept { return FVivant && *FVivant ? FObjet : nullptr; }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  void Reset() noexcept {
    FObjet = nullptr;
    FVivant.reset();
  }

 private:
  T* FObjet = nullptr;
  std::shared_ptr<const bool> FVivant;
};
