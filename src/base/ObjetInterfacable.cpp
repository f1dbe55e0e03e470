#include "ObjetInterfacable.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Exceptions.h"

String NomDeClasse(const std::type_info& AType) {
  int statut = 0;
  char* nom = abi::__cxa_demangle(AType.name(), nullptr, nullptr, &statut);
  std::string LNom = statut == 0 && nom ? nom : AType.name();
  std::free(nom);
  // Our class names are bare: drop namespaces, keep template arguments.
  size_t LFin = LNom.find('<');
  size_t LDebut = LNom.rfind("::", LFin == std::string::npos ? std::string::npos : LFin);
  if (LDebut != std::string::npos) LNom.erase(0, LDebut + 2);
  return Utf8VersChaine(LNom);
}

void ErreurConversionInterface(const char16_t* ANomInterface) {
  throw EIntfCastError(u"Interface non supportée : %s", ANomInterface);
}

HRESULT TObjetInterfacable::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (FDeleguerQueryInterface && FConteneur) return FConteneur->QueryInterface(AIID, AObjet);
  void* LTemp = nullptr;
  if (ChercherInterface(AIID, &LTemp)) {
    *AObjet = LTemp;
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

bool TObjetInterfacable::ChercherInterface(const TGUID& AIID, void** AObjet) {
  *AObjet = nullptr;
  if (AIID == IInterface::IID || AIID == IAvecConteneur::IID) {
    IAvecConteneur* LSoi = this;
    LSoi->_AddRef();
    *AObjet = LSoi;
    return true;
  }
  return false;
}

int32_t TObjetInterfacable::ReleaseViaConteneur() {
  TRef<IInterface> LConteneur(FConteneur);  // keeps the container alive for this call
  int32_t LResultat = FConteneur->_Release() - 1;
  // An extension goes only with its host: its host's destructor releases it once
  // more and frees it then. Freed here, the host would touch it after it is gone
  // when the temporary reference above brings the host down.
  if (LResultat == 0 && FAutoLiberation && FConstruit && (!FHote || FHote->FEnDestruction))
    DetruireALaDerniereReference();
  return LResultat;
}

void TObjetInterfacable::DetruireALaDerniereReference() noexcept {
  // Reached from releases, so from destructors of references: an error of
  // BeforeDestruction is reported and the destruction goes on.
  try {
    BeforeDestruction();
  } catch (...) {
    SignalerErreurDestructeur("BeforeDestruction");
    FEnDestruction = true;
    FAutoLiberation = false;
  }
  delete this;
}

void LibererObjetPartage(TObjetInterfacable* AObjet) noexcept {
  try {
    AObjet->Liberer();
  } catch (...) {
    SignalerErreurDestructeur("TPossedePartage");
  }
}

void LibererObjetPossede(TObjetInterfacable* AObjet) noexcept {
  try {
    AObjet->Free();
  } catch (...) {
    SignalerErreurDestructeur("TPossede");
    LibererObjetPartage(AObjet);  // frees at the last release
  }
}

void TObjetInterfacable::ThreadEtranger(uint32_t AThread) noexcept {
  if (FThread == 0) {
    FThread = AThread;
    return;
  }
  // A fault of the program's wiring: counts changed on two threads go wrong
  // silently. Stop here, where the debugger shows both.
  std::string LNom;
  try {
    LNom = ChaineVersUtf8(ClassName());
  } catch (...) {
    LNom = "?";
  }
  std::fprintf(stderr,
               "Erreur interne : objet de classe %s compté par le thread %u alors qu'il appartient au thread %u "
               "(CederThread avant de le passer à un autre thread).\n",
               LNom.c_str(), AThread, FThread);
  std::fflush(stderr);
  std::abort();
}

void TObjetInterfacable::AfterConstruction() { FConstruit = true; }

void TObjetInterfacable::LeverDoubleDestruction() const {
  throw Exception(u"Erreur interne : double destruction d'un objet de classe %s.", ClassName());
}

void TObjetInterfacable::BeforeDestruction() {
  if (FEnDestruction) [[unlikely]]
    LeverDoubleDestruction();
  FEnDestruction = true;
  FAutoLiberation = false;
}

void TObjetInterfacable::Free() {
  if (FEnDestruction) BeforeDestruction();  // raises the double-destruction error
  // Checked before any destructor runs, so a refused free leaves a whole object
  // that its owner can free once the references are gone.
  if (FCompteurReferences != 0)
    throw Exception(u"Erreur interne : tentative de destruction d'un objet de classe %s référencé comme interface.",
                    ClassName());
  BeforeDestruction();
  delete this;
}

void TObjetInterfacable::Liberer() {
  if (FEnDestruction) return;
  if (FConstruit && !FConteneur && FCompteurReferences == 0) {
    Free();
    return;
  }
  FAutoLiberation = true;
}

TRef<IInterface> TObjetInterfacable::GetConteneur() { return TRef<IInterface>(FConteneur); }

bool TObjetInterfacable::SetConteneur(IInterface* AConteneur, bool ADeleguerQI) {
  if (FConteneur) return false;
  FConteneur = AConteneur;
  for (int32_t i = 0; i < FCompteurReferences; ++i) FConteneur->_AddRef();
  FCompteurReferences = 0;
  FDeleguerQueryInterface = ADeleguerQI;
  return true;
}

bool TObjetInterfacableExtensible::AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) {
  if (!FExtensions) FExtensions = std::make_unique<std::unordered_map<TGUID, IInterface*>>();
  void* LBrut = nullptr;
  if (!AExtension || AExtension->QueryInterface(AGuid, &LBrut) != S_OK) return false;
  TRef<IInterface> LInterface = TRef<IInterface>::Attacher(static_cast<IInterface*>(LBrut));
  if (FExtensions->count(AGuid)) return false;
  if (!AExtension->SetConteneur(AsIInterface(), true)) return false;
  if (auto* LObjet = dynamic_cast<TObjetInterfacable*>(AExtension)) LObjet->FHote = this;
  (*FExtensions)[AGuid] = LInterface.Get();
  return true;
}

bool TObjetInterfacableExtensible::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (TImplemente::ChercherInterface(AIID, AObjet)) return true;
  if (FExtensions) {
    auto it = FExtensions->find(AIID);
    if (it != FExtensions->end()) {
      it->second->_AddRef();
      *AObjet = it->second;
      return true;
    }
  }
  return false;
}

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  if (!FExtensions) return;
  // Each release goes through the extension to this host; the extension sees
  // its count reach zero and frees itself when it was made self-freeing.
  std::vector<IInterface*> LExtensions;
  LExtensions.reserve(FExtensions->size());
  for (auto& [guid, ext] : *FExtensions) LExtensions.push_back(ext);
  for (IInterface* ext : LExtensions) {
    ext->_AddRef();
    SansLever("~TObjetInterfacableExtensible", [ext] { ext->_Release(); });
  }
  FExtensions.reset();
}
