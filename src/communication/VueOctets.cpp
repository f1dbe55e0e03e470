#include "communication/VueOctets.h"

#include <functional>

#include "base/GrandsBlocs.h"

namespace {
// The array of the innermost delivery of this thread (a delivery may wait, and others come in meanwhile).
thread_local TBytes* GTrame = nullptr;
}  // namespace

TTrameEnLivraison::TTrameEnLivraison(TBytes& ATrame) noexcept : FPrecedente(GTrame) { GTrame = &ATrame; }

TTrameEnLivraison::~TTrameEnLivraison() { GTrame = FPrecedente; }

TOctetsRecus TTrameEnLivraison::Garder(TVueOctets AVue) {
  if (TBytes* t = GTrame; t != nullptr && !AVue.empty() && !t->empty()) {
    // Addresses of different arrays are compared with std::less_equal's total order.
    const std::less_equal<const uint8_t*> LAvant;
    const uint8_t* LDebut = t->data();
    if (LAvant(LDebut, AVue.data()) && LAvant(AVue.data() + AVue.size(), LDebut + t->size())) {
      TOctetsRecus r;
      r.Debut = static_cast<size_t>(AVue.data() - LDebut);
      r.Taille = AVue.size();
      r.Tableau = std::move(*t);
      t->clear();
      return r;
    }
  }
  return CopierGrandBloc(AVue.data(), AVue.size());
}
