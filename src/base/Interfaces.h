// COM-style interfaces and the counted reference that holds them.
//
// An interface is a pure abstract struct deriving (non-virtually, exactly like a
// COM interface) from its one parent, ending at IInterface, and carrying its GUID:
//
//   struct IFoo : IInterface {
//     ORVIK_INTERFACE(IFoo, IInterface, "{01234567-89AB-CDEF-0123-456789ABCDEF}")
//     virtual int32_t Bar() = 0;
//   };
//
// Non-virtual derivation keeps our pointer semantics: converting an
// IFoo to its parent never changes the pointer, and two interfaces of one object
// are two different pointers. `TRef<I>` counts a reference for as long as it
// lives; `Supports` and `Comme` query another interface of the same object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Guid.h"

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// NomInterface may go unread: an interface declared in a .cpp's anonymous namespace
// (a test's) would otherwise leave an unused internal constant.
#define ORVIK_INTERFACE(Nom, Parent, Guid)                                   \
  static constexpr TGUID IID = Guid##_guid;                                  \
  [[maybe_unused]] static constexpr const char16_t* NomInterface = u"" #Nom; \
  using TypeParent = Parent;

struct IInterface {
  static constexpr TGUID IID = "{00000000-0000-0000-C000-000000000046}"_guid;
  static constexpr const char16_t* NomInterface = u"IInterface";
  using TypeParent = void;

  // On success AObjet receives the interface for AIID, already counted.
  virtual HRESULT QueryInterface(const TGUID& AIID, void** AObjet) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;
};

template <class I>
class TRef {
 public:
  TRef() noexcept = default;
  TRef(std::nullptr_t) noexcept {}
  // Shares the object behind a raw pointer: counts one more reference. Never
  // implicit, so that a raw pointer becomes counted only where the code says so
  // (an object just made is taken with NouveauRef instead).
  explicit TRef(I* APtr) : FPtr(APtr) {
    if (FPtr) FPtr->_AddRef();
  }
  TRef(const TRef& AAutre) : TRef(AAutre.FPtr) {}
  TRef(TRef&& AAutre) noexcept : FPtr(std::exchange(AAutre.FPtr, nullptr)) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  TRef(const TRef<J>& AAutre) : TRef(static_cast<I*>(AAutre.Get())) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  TRef(TRef<J>&& AAutre) noexcept : FPtr(AAutre.Detacher()) {}
  ~TRef() { Reset(); }

  TRef& operator=(const TRef& AAutre) {
    TRef(AAutre).Echanger(*this);
    return *this;
  }
  TRef& operator=(TRef&& AAutre) noexcept {
    TRef(std::move(AAutre)).Echanger(*this);
    return *this;
  }
  TRef& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Takes over a reference already counted (an out parameter of QueryInterface).
  static TRef Attacher(I* APtr) noexcept {
    TRef r;
    r.FPtr = APtr;
    return r;
  }
  // Gives up the reference without releasing it.
  I* Detacher() noexcept { return std::exchange(FPtr, nullptr); }
  void Reset() {
    if (I* p = std::exchange(FPtr, nullptr)) p->_Release();
  }
  void Echanger(TRef& AAutre) noexcept { std::swap(FPtr, AAutre.FPtr); }

  I* Get() const noexcept { return FPtr; }
  I* operator->() const noexcept { return FPtr; }
  I& operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

  friend bool operator==(const TRef& A, const TRef& B) noexcept { return A.FPtr == B.FPtr; }
  friend bool operator==(const TRef& A, std::nullptr_t) noexcept { return A.FPtr == nullptr; }

 private:
  I* FPtr = nullptr;
};

// The interface I of the object behind APtr, or nil.
template <class I, class J>
TRef<I> Supports(J* APtr) {
  void* LObjet = nullptr;
  if (APtr && APtr->QueryInterface(I::IID, &LObjet) == S_OK) return TRef<I>::Attacher(static_cast<I*>(LObjet));
  return nullptr;
}
template <class I, class J>
TRef<I> Supports(const TRef<J>& ARef) {
  return Supports<I>(ARef.Get());
}
template <class I, class J>
bool Supports(const TRef<J>& ARef, TRef<I>& AResultat) {
  AResultat = Supports<I>(ARef.Get());
  return static_cast<bool>(AResultat);
}

// The interface I of the object, raising EIntfCastError when it lacks it (nil gives nil).
[[noreturn]] void ErreurConversionInterface(const char16_t* ANomInterface);
template <class I, class J>
TRef<I> Comme(J* APtr) {
  if (!APtr) return nullptr;
  TRef<I> r = Supports<I>(APtr);
  if (!r) ErreurConversionInterface(I::NomInterface);
  return r;
}
template <class I, class J>
TRef<I> Comme(const TRef<J>& ARef) {
  return Comme<I>(ARef.Get());
}
