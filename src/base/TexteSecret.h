// Secret texts (passwords, salts, keys) and their bytes. Every buffer a secret
// uses is wiped before it goes back to the heap: at destruction, when it grows
// (the old buffer), when it is moved (the source), and in the UTF-8 form made
// from it, so that no copy of the secret outlives its use in freed memory.
//
//   TTexteSecret LMotDePasse(ATape);                    // the typed password
//   TOctetsSecrets LUtf8 = LMotDePasse.Utf8();           // wiped like the text
//   LHachage = CalculerSha256(LUtf8.data(), LUtf8.size());
//
// A secret leaves this form only through Vue() or data(), for the call that
// uses it; what that call keeps is its own to wipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Chaine.h"

// Wipes n bytes where the compiler cannot drop the stores.
void EffacerMemoire(void* APointeur, size_t ANombre) noexcept;

// The allocator of secrets: wipes each buffer before freeing it.
template <class T>
struct TAllocateurEffacant {
  using value_type = T;
  TAllocateurEffacant() noexcept = default;
  template <class U>
  TAllocateurEffacant(const TAllocateurEffacant<U>&) noexcept {}
  T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, size_t n) noexcept {
    EffacerMemoire(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const TAllocateurEffacant&, const TAllocateurEffacant&) noexcept { return true; }
};

template <class C>
class TSecret {
 public:
  using TypeChaine = std::basic_string<C, std::char_traits<C>, TAllocateurEffacant<C>>;
  using TypeVue = std::basic_string_view<C>;

  TSecret() noexcept = default;
  explicit TSecret(TypeVue AValeur) : FValeur(AValeur) {}
  // Takes the buffer over; what a short value left in the source is wiped.
  explicit TSecret(TypeChaine&& AValeur) noexcept : FValeur(std::move(AValeur)) {
    // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from buffer is what is wiped
    EffacerMemoire(AValeur.data(), (AValeur.capacity() + 1) * sizeof(C));
  }
  TSecret(const TSecret& AAutre) : FValeur(AAutre.FValeur) {}
  TSecret(TSecret&& AAutre) noexcept : FValeur(std::move(AAutre.FValeur)) { AAutre.Effacer(); }
  TSecret& operator=(const TSecret& AAutre) {
    if (this != &AAutre) {
      Effacer();
      FValeur = AAutre.FValeur;
    }
    return *this;
  }
  TSecret& operator=(TSecret&& AAutre) noexcept {
    if (this != &AAutre) {
      Effacer();
      FValeur = std::move(AAutre.FValeur);
      AAutre.Effacer();
    }
    return *this;
  }
  ~TSecret() { Effacer(); }

  // Wipes the whole buffer (a short secret lives inside the object) and empties it.
  void Effacer() noexcept {
    EffacerMemoire(FValeur.data(), (FValeur.capacity() + 1) * sizeof(C));
    FValeur.clear();
  }
  void Ajouter(TypeVue AValeur) { FValeur.append(AValeur); }
  void Ajouter(C AValeur) { FValeur.push_back(AValeur); }

  TypeVue Vue() const noexcept { return FValeur; }
  const C* data() const noexcept { return FValeur.data(); }
  size_t size() const noexcept { return FValeur.size(); }
  bool empty() const noexcept { return FValeur.empty(); }
  friend bool operator==(const TSecret& A, const TSecret& B) noexcept { return A.FValeur == B.FValeur; }

  // The UTF-8 of a text, written straight into a wiped buffer.
  TSecret<uint8_t> Utf8() const requires std::is_same_v<C, char16_t>;

 private:
  TypeChaine FValeur;
};

using TTexteSecret = TSecret<char16_t>;
using TOctetsSecrets = TSecret<uint8_t>;

// The UTF-8 of a text that is secret, without a clear temporary.
TOctetsSecrets Utf8Secret(StringView ATexte);
// The text of secret UTF-8 bytes, decoded straight into a wiped buffer.
TTexteSecret TexteSecretDepuisUtf8(std::string_view AUtf8);

template <class C>
TSecret<uint8_t> TSecret<C>::Utf8() const requires std::is_same_v<C, char16_t> {
  return Utf8Secret(Vue());
}
