// An object that owns an operating-system handle (a file descriptor here) and
// closes it when it is replaced or when the object goes.
//
//   TRef<IHandle> LHandle = CreerHandle(LDescripteur);
#pragma once

#include <cstdint>

#include "ObjetInterfacable.h"

// Win32's "no handle" (all bits set).
inline constexpr intptr_t INVALID_HANDLE_VALUE = -1;

struct IHandle : IInterface {
  ORVIK_INTERFACE(IHandle, IInterface, "{AD9C2B7A-7D89-4872-9E95-5E5D01FB0FC9}")
  virtual intptr_t GetHandle() = 0;
  // Replaces the handle, closing the previous one unless it is the new one or none.
  virtual void SetHandle(intptr_t AHandle) = 0;
};

class TObjHandle : public TImplemente<TObjetInterfacable, IHandle> {
 public:
  explicit TObjHandle(intptr_t AHandle) : TImplemente(true), FHandle(AHandle) {}
  ~TObjHandle() override;
  intptr_t GetHandle() override { return FHandle; }
  void SetHandle(intptr_t AHandle) override;

 private:
  intptr_t FHandle;
};

TRef<IHandle> CreerHandle(intptr_t AHandle);
