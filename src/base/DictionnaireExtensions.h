// The service locator: implementations registered under the GUID of the
// interface they serve, looked up by interface.
//
// The process-wide dictionary (TSingletonDictionnaireExtensions) belongs to the
// first thread that touches it; any other thread is refused. Worker threads
// receive the interfaces they need from that thread instead.
//
//   TSingletonDictionnaireExtensions::AjouterExtension(IFoo::IID, LFoo);
//   TRef<IFoo> LService = GetExtension<IFoo>();          // raises when missing
//   TRef<IFoo> LPeutEtre; if (TryGetExtension(LPeutEtre)) ...
#pragma once

#include <initializer_list>
#include <utility>
#include "ClasseFinalisable.h"
#include "Exceptions.h"
#include "HashMap.h"

ORVIK_EXCEPTION(EExtensionNonSupportee_GraveNePasIgnorer, Exception)

class TDictionnaireExtensions {
 public:
  TDictionnaireExtensions() noexcept {}  // (the inline entries are made as they are added)
  // The table's entries go first, then the inline ones, last to first.
  virtual ~TDictionnaireExtensions() {
    if (FExtensions.Count()) FExtensions.Clear();
    while (FNbEnLigne > 0) FEnLigne[--FNbEnLigne].~TEntree();
  }
  TDictionnaireExtensions(const TDictionnaireExtensions&) = delete;
  TDictionnaireExtensions& operator=(const TDictionnaireExtensions&) = delete;

  bool EstVide() const { return FNbEnLigne == 0 && FExtensions.Count() == 0; }
  void Vider();
  // Removes every GUID whose stored reference is this very pointer.
  virtual void SupprimerExtensionsParValeur(IInterface* AExtension);
  // A nil extension is ignored; a GUID already present raises EListError.
  virtual void AjouterExtension(const TGUID& AGuid, IInterface* AExtension);
  // The same for an extension that is part of the dictionary's owner (its counts are the owner's): its
  // entry holds no count, which would keep the owner for ever.
  void AjouterExtensionSansCompte(const TGUID& AGuid, IInterface* AExtension);
  virtual void AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AExtension);
  // Removes the extension stored under AGuid under all of its GUIDs.
  virtual void SupprimerExtension(const TGUID& AGuid);

  bool Connait(const TGUID& AGuid) const { return Chercher(AGuid) != nullptr; }
  // The pointer stored under AGuid as it was given, neither counted nor queried (nil when none).
  IInterface* Entree(const TGUID& AGuid) const { return Chercher(AGuid); }
  bool TryGetNonType(const TGUID& AGuid, TRef<IInterface>& AExtension) const;
  TRef<IInterface> GetNonType(const TGUID& AGuid) const;

  template <class I>
  TRef<I> GetExtension() const {
    return TRef<I>::Attacher(static_cast<I*>(GetNonType(I::IID).Detacher()));
  }
  template <class I>
  bool TryGetExtension(TRef<I>& AExtension) const {
    TRef<IInterface> LBrut;
    bool LTrouve = TryGetNonType(I::IID, LBrut);
    AExtension = TRef<I>::Attacher(static_cast<I*>(LBrut.Detacher()));
    return LTrouve;
  }

 private:
  // An entry's extension: counted, unless it is part of the dictionary's owner.
  class TLien {
   public:
    TLien() noexcept = default;
    TLien(IInterface* AExtension, bool ACompte) : FExtension(AExtension), FCompte(ACompte) {
      if (FCompte && FExtension) FExtension->_AddRef();
    }
    TLien(const TLien& AAutre) : TLien(AAutre.FExtension, AAutre.FCompte) {}
    TLien(TLien&& AAutre) noexcept : FExtension(std::exchange(AAutre.FExtension, nullptr)), FCompte(AAutre.FCompte) {}
    TLien& operator=(const TLien& AAutre) {
      TLien(AAutre).Echanger(*this);
      return *this;
    }
    TLien& operator=(TLien&& AAutre) noexcept {
      TLien(std::move(AAutre)).Echanger(*this);
      return *this;
    }
    ~TLien() {
      if (FCompte && FExtension) FExtension->_Release();
    }
    void Echanger(TLien& AAutre) noexcept {
      std::swap(FExtension, AAutre.FExtension);
      std::swap(FCompte, AAutre.FCompte);
    }
    IInterface* Get() const noexcept { return FExtension; }
    // Empties the link; gives the extension whose count it held (nil when it held none).
    IInterface* Abandonner() noexcept {
      IInterface* e = std::exchange(FExtension, nullptr);
      return FCompte ? e : nullptr;
    }

   private:
    IInterface* FExtension = nullptr;
    bool FCompte = false;
  };
  struct TEntree {
    TGUID Guid;
    TLien Extension;
  };
  IInterface* Chercher(const TGUID& AGuid) const {
    for (int32_t i = 0; i < FNbEnLigne; ++i)
      if (FEnLigne[i].Guid == AGuid) return FEnLigne[i].Extension.Get();
    if (!FExtensions.Count()) return nullptr;
    const TLien* l = FExtensions.Chercher(AGuid);
    return l ? l->Get() : nullptr;
  }
  void Ajouter(const TGUID& AGuid, IInterface* AExtension, bool ACompte);

  // The first few extensions lie in the dictionary itself (a session holds two or three): no
  // allocation until there are more; those go to one table block. Only the first FNbEnLigne are made: an
  // emptied dictionary has nothing left to destroy.
  static constexpr int32_t CNbEnLigne = 3;
  union {
    TEntree FEnLigne[CNbEnLigne];
  };
  int32_t FNbEnLigne = 0;
  THashMap<TGUID, TLien> FExtensions;
};

class TSingletonDictionnaireExtensions : public TClasseFinalisable {
 public:
  // The process-wide dictionary; raises when called from another thread than its owner.
  static TDictionnaireExtensions& GetDictionnaireExtensions();
  static void Finaliser();

  static bool Connait(const TGUID& AGuid) { return GetDictionnaireExtensions().Connait(AGuid); }
  static void AjouterExtension(const TGUID& AGuid, IInterface* AExtension) {
    GetDictionnaireExtensions().AjouterExtension(AGuid, AExtension);
  }
  static void AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AExtension) {
    GetDictionnaireExtensions().AjouterExtensions(AGuids, AExtension);
  }
  static void SupprimerExtension(const TGUID& AGuid) { GetDictionnaireExtensions().SupprimerExtension(AGuid); }
  static bool TryGetNonType(const TGUID& AGuid, TRef<IInterface>& AExtension) {
    return GetDictionnaireExtensions().TryGetNonType(AGuid, AExtension);
  }
  static TRef<IInterface> GetNonType(const TGUID& AGuid) { return GetDictionnaireExtensions().GetNonType(AGuid); }
};

// Typed getters of the process-wide dictionary.
template <class I>
TRef<I> GetExtension() {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().GetExtension<I>();
}
template <class I>
bool TryGetExtension(TRef<I>& AExtension) {
  AExtension = nullptr;
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGetExtension(AExtension);
}
