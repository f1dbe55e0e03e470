/*
 * Supplies the dialogs used when no others are registered, and chooses between the two. The four
 * notices all end in one message-box call with a close button, differing only in title and kind.
 */
#include "servers/DialoguesServeurAdministre.h"

#include "base/DictionnaireExtensions.h"
#include "base/MessageSimple.h"

namespace {
// Kinds and buttons of the message-box service.
constexpr int32_t CGenreInformation = 0;
constexpr uint32_t CBoutonFermer = 8;
}  // namespace

void TDialoguesServeurAdministreSilencieux::AfficherInformation(const String& AMessage, const String& ATitre) {
  AfficherMessageSimple(AMessage, ATitre, CGenreInformation, CBoutonFermer);
}

void TDialoguesServeurAdministreSilencieux::AfficherErreur(const String& AMessage) {
  AfficherMessageSimple(AMessage, String(), CGenreMessageGeneral, CBoutonFermer);
}

void TDialoguesServeurAdministreSilencieux::AfficherErreurAvecTitre(const String& AMessage, const String& ATitre) {
  AfficherMessageSimple(AMessage, ATitre, CGenreMessageGeneral, CBoutonFermer);
}

// The delay is ignored, so the message goes out exactly as AfficherInformation would send it.
void TDialoguesServeurAdministreSilencieux::AfficherMessageSimpleAvecDelai(const String& AMessage, const String& ATitre,
                                                                           int32_t) {
  AfficherMessageSimple(AMessage, ATitre, CGenreInformation, CBoutonFermer);
}

// The lookup is repeated on each call, so a later registration is picked up; without one, each
// call creates a new headless object.
TRef<IDialoguesServeurAdministre> DialoguesServeurAdministre() {
  TRef<IDialoguesServeurAdministre> LDialogues;
  if (TryGetExtension(LDialogues) && LDialogues) return LDialogues;
  return TRef<IDialoguesServeurAdministre>(NouveauRef<TDialoguesServeurAdministreSilencieux>());
}
