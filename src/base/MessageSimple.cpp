#include "MessageSimple.h"

namespace {
TServiceMessageSimple& Service() {
  static TServiceMessageSimple LService;
  return LService;
}
}  // namespace

void DefinirServiceMessageSimple(TServiceMessageSimple AService) { Service() = std::move(AService); }

int32_t AfficherMessageSimple(const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t ABoutons) {
  const TServiceMessageSimple LService = Service();
  return LService ? LService(AMessage, ATitre, AGenre, ABoutons) : CResultatSansService;
}

int32_t DemanderConfirmation(const String& ATexte, const String& ATitre) {
  return AfficherMessageSimple(ATexte, ATitre, CGenreMessageConfirmation, CBoutonsMessageOuiNon);
}

void AfficherInformation(const String& ATexte, const String& ATitre) {
  AfficherMessageSimple(ATexte, ATitre, CGenreMessageInformation, CBoutonMessageFermer);
}

void AfficherErreur(const String& ATexte) {
  AfficherMessageSimple(ATexte, String(), CGenreMessageErreur, CBoutonMessageFermer);
}
