#include "DictionnaireExtensions.h"

#include <new>
#include <utility>
#include <vector>

#include <atomic>

#include "ProprietaireExtensions.h"
#include "platform/Thread.h"

void TDictionnaireExtensions::Vider() {
  if (EstVide()) return;
  // Taken out before they are released: a release may come back to the dictionary. Only the counted
  // ones are kept, released last to first as before (a release that raises still ends the program).
  IInterface* LARelacher[CNbEnLigne];
  int32_t n = 0;
  for (int32_t i = 0; i < FNbEnLigne; ++i) {
    if (IInterface* e = FEnLigne[i].Extension.Abandonner()) LARelacher[n++] = e;
    FEnLigne[i].~TEntree();
  }
  FNbEnLigne = 0;
  if (FExtensions.Count()) FExtensions.Clear();
  [&]() noexcept {
    while (n > 0) LARelacher[--n]->_Release();
  }();
}

void TDictionnaireExtensions::SupprimerExtensionsParValeur(IInterface* AExtension) {
  // The entries taken out are released once the dictionary is whole again.
  TEntree LOtees[CNbEnLigne];
  int32_t n = 0, k = 0;
  for (int32_t i = 0; i < FNbEnLigne; ++i)
    if (FEnLigne[i].Extension.Get() == AExtension)
      LOtees[k++] = std::move(FEnLigne[i]);
    else if (n++ != i)
      FEnLigne[n - 1] = std::move(FEnLigne[i]);
  while (FNbEnLigne > n) FEnLigne[--FNbEnLigne].~TEntree();  // (moved from)
  std::vector<TGUID> LGuids;
  for (const auto& [guid, ext] : FExtensions)
    if (ext.Get() == AExtension) LGuids.push_back(guid);
  for (const TGUID& g : LGuids) FExtensions.Remove(g);
}

void TDictionnaireExtensions::AjouterExtension(const TGUID& AGuid, IInterface* AExtension) {
  Ajouter(AGuid, AExtension, true);
}

void TDictionnaireExtensions::AjouterExtensionSansCompte(const TGUID& AGuid, IInterface* AExtension) {
  Ajouter(AGuid, AExtension, false);
}

void TDictionnaireExtensions::Ajouter(const TGUID& AGuid, IInterface* AExtension, bool ACompte) {
  if (!AExtension) return;
  if (Chercher(AGuid)) throw EListError(String(SGenericDuplicateItem));
  if (FNbEnLigne < CNbEnLigne) {
    new (&FEnLigne[FNbEnLigne]) TEntree{AGuid, TLien(AExtension, ACompte)};
    ++FNbEnLigne;
  } else
    FExtensions.Add(AGuid, TLien(AExtension, ACompte));
}

void TDictionnaireExtensions::AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AExtension) {
  for (const TGUID& g : AGuids) AjouterExtension(g, AExtension);
}

void TDictionnaireExtensions::SupprimerExtension(const TGUID& AGuid) {
  IInterface* LTrouvee = Chercher(AGuid);
  if (!LTrouvee) return;
  TRef<IInterface> LExtension(LTrouvee);  // survives the removal of its entries
  SupprimerExtensionsParValeur(LExtension.Get());
}

bool TDictionnaireExtensions::TryGetNonType(const TGUID& AGuid, TRef<IInterface>& AExtension) const {
  AExtension = nullptr;
  IInterface* LTrouvee = Chercher(AGuid);
  if (!LTrouvee) return false;
  void* LObjet = nullptr;
  if (LTrouvee->QueryInterface(AGuid, &LObjet) != S_OK) return false;
  AExtension = TRef<IInterface>::Attacher(static_cast<IInterface*>(LObjet));
  return true;
}

TRef<IInterface> TDictionnaireExtensions::GetNonType(const TGUID& AGuid) const {
  TRef<IInterface> LExtension;
  if (!TryGetNonType(AGuid, LExtension))
    throw EExtensionNonSupportee_GraveNePasIgnorer(u"Extension non recensée %s", AGuid.ToString());
  return LExtension;
}

namespace {
TDictionnaireExtensions* GDictionnaire = nullptr;
std::atomic<uint32_t> GThreadProprietaire{0};  // never reset, not even by finalisation
}  // namespace

TDictionnaireExtensions& TSingletonDictionnaireExtensions::GetDictionnaireExtensions() {
  uint32_t LThread = IdThreadCourant();
  uint32_t LProprietaire = 0;
  if (!GThreadProprietaire.compare_exchange_strong(LProprietaire, LThread) && LProprietaire != LThread)
    throw Exception(u"On ne doit pas accéder aux extensions plusieurs threads."_s);
  if (!GDictionnaire) {
    GDictionnaire = new TDictionnaireExtensions;
    EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
  }
  return *GDictionnaire;
}

uint32_t ThreadProprietaireExtensions() noexcept { return GThreadProprietaire.load(); }

void TSingletonDictionnaireExtensions::Finaliser() {
  // Detached first: releasing the services may run code that looks the dictionary up.
  delete std::exchange(GDictionnaire, nullptr);
}
