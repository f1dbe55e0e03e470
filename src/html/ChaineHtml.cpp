/*
 * Allocates and frees the shared buffers, each a header followed by its characters in one block.
 */
#include "ChaineHtml.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/Exceptions.h"

TChaineHtml::TTampon* TChaineHtml::Creer(StringView ATexte) {
  if (ATexte.empty()) return nullptr;
  if (ATexte.size() > std::numeric_limits<uint32_t>::max()) throw ERangeError(u"Texte trop long");
  void* LBloc = ::operator new(sizeof(TTampon) + ATexte.size() * sizeof(char16_t));
  // The count starts at 1 for the text being built, which takes the buffer without adding to it.
  auto* LTampon = new (LBloc) TTampon{1, static_cast<uint32_t>(ATexte.size())};
  std::copy(ATexte.begin(), ATexte.end(), reinterpret_cast<char16_t*>(LTampon + 1));
  return LTampon;
}

void TChaineHtml::Detruire(TTampon* ATampon) noexcept {
  ATampon->~TTampon();
  ::operator delete(ATampon);
}
