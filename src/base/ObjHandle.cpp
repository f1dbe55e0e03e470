#include "ObjHandle.h"

#include <unistd.h>

TObjHandle::~TObjHandle() { SetHandle(INVALID_HANDLE_VALUE); }

void TObjHandle::SetHandle(intptr_t AHandle) {
  if (FHandle != AHandle && FHandle != INVALID_HANDLE_VALUE) ::close(static_cast<int>(FHandle));
  FHandle = AHandle;
}

TRef<IHandle> CreerHandle(intptr_t AHandle) { return NouveauRef<TObjHandle>(AHandle); }
