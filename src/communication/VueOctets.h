// Bytes read where they lie: a view of an array that belongs to someone else
// (it must outlive the view). A TBytes converts to it without a copy.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Chaine.h"

using TVueOctets = std::basic_string_view<uint8_t>;

// The bytes of a view in an array of their own (an empty view may have no address at all).
inline TBytes CopieOctets(TVueOctets AVue) { return AVue.empty() ? TBytes() : TBytes(AVue.data(), AVue.size()); }

// Received bytes handed over without a copy: the array they arrived in and
// where they lie in it, or (from a TBytes) an array of their own.
struct TOctetsRecus {
  TBytes Tableau;
  size_t Debut = 0;
  size_t Taille = 0;
  TOctetsRecus() = default;
  TOctetsRecus(TBytes AOctets) : Tableau(std::move(AOctets)), Taille(Tableau.size()) {}  // NOLINT: implicit
  TVueOctets Vue() const noexcept { return TVueOctets(Tableau.data() + Debut, Taille); }
  bool empty() const noexcept { return Taille == 0; }
  size_t size() const noexcept { return Taille; }
};

// While a received message is delivered (scoped to the delivery, on the
// delivering thread), the array it arrived in, which is dropped once delivered:
// whoever keeps bytes that lie in it takes the array instead of copying them.
//
//   TTrameEnLivraison LLivraison(LMessage);   // around the delivery of LMessage
//   FReponse = TTrameEnLivraison::Garder(AParametres);   // in a subscriber: the array taken
class TTrameEnLivraison {
 public:
  explicit TTrameEnLivraison(TBytes& ATrame) noexcept;
  ~TTrameEnLivraison();
  TTrameEnLivraison(const TTrameEnLivraison&) = delete;
  TTrameEnLivraison& operator=(const TTrameEnLivraison&) = delete;
  // AVue's bytes for keeping: the array of the message being delivered when AVue
  // lies in it (that array is then empty for whoever delivers it), else a copy.
  static TOctetsRecus Garder(TVueOctets AVue);

 private:
  TBytes* FPrecedente;
};
