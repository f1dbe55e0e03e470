#include "ContexteSerialisation.h"

#include "base/Exceptions.h"

namespace {
constexpr char16_t SElementIntrouvable[] = u"Elément introuvable";
}

TObjet* TContexteSerialisation::GetObjet(const String& ANom) {
  TObjet* LObjet = nullptr;
  if (!TryGetObjet(ANom, LObjet)) throw Exception(String(SElementIntrouvable));
  return LObjet;
}

void TContexteSerialisation::SetObjet(const String& ANom, TObjet* AObjet) {
  if (AObjet)
    FObjets[ANom] = AObjet;
  else
    FObjets.erase(ANom);
}

TRef<IInterface> TContexteSerialisation::GetInterface(const String& ANom) {
  TRef<IInterface> LInterface;
  if (!TryGetInterface(ANom, LInterface)) throw Exception(String(SElementIntrouvable));
  return LInterface;
}

void TContexteSerialisation::SetInterface(const String& ANom, IInterface* AInterface) {
  if (AInterface)
    FInterfaces[ANom] = TRef(AInterface);
  else
    FInterfaces.erase(ANom);
}

bool TContexteSerialisation::TryGetObjet(const String& ANom, TObjet*& AObjet) {
  auto it = FObjets.find(ANom);
  if (it != FObjets.end()) {
    AObjet = it->second;
    return true;
  }
  if (FParent) return FParent->TryGetObjet(ANom, AObjet);
  AObjet = nullptr;
  return false;
}

bool TContexteSerialisation::TryGetInterface(const String& ANom, TRef<IInterface>& AInterface) {
  AInterface = nullptr;
  auto it = FInterfaces.find(ANom);
  if (it != FInterfaces.end()) {
    AInterface = it->second;
    return true;
  }
  return FParent && FParent->TryGetInterface(ANom, AInterface);
}
