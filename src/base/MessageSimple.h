// What the lower layers use of the GUI's message boxes: one general message
// with a set of buttons, answered by the dialog's modal result, and its three
// common forms (a Yes/No question, an information, an error). The GUI
// installs its message-box service with `DefinirServiceMessageSimple`; without
// one (headless programs) nothing is shown and the answer is 6.
#pragma once

#include <cstdint>
#include <functional>

#include "Chaine.h"

// Kinds: 0 and 3 information, 1 confirmation, 4 message sheet, others (5) the general box.
inline constexpr int32_t CGenreMessageGeneral = 5;
// Buttons are bits: exactly bits 2 and 3 give OK and Cancel; 8 alone a close button.
inline constexpr uint32_t CBoutonsOkAnnuler = (1u << 2) | (1u << 3);
inline constexpr int32_t CResultatOk = 1;
inline constexpr int32_t CResultatSansService = 6;
inline constexpr int32_t CGenreMessageInformation = 0;
inline constexpr int32_t CGenreMessageConfirmation = 1;
inline constexpr int32_t CGenreMessageErreur = 3;
inline constexpr uint32_t CBoutonsMessageOuiNon = 3;  // Yes and No
inline constexpr uint32_t CBoutonMessageFermer = 8;   // one close button
inline constexpr int32_t CResultatMessageOui = 6;

using TServiceMessageSimple =
    std::function<int32_t(const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t ABoutons)>;

// Installs (or, with an empty function, removes) the message-box service. GUI thread.
void DefinirServiceMessageSimple(TServiceMessageSimple AService);
// Shows the message through the service and answers its modal result (1 = OK);
// 6 without a service.
int32_t AfficherMessageSimple(const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t ABoutons);

// A Yes/No question; the modal result (CResultatMessageOui for Yes; 6 without a service).
int32_t DemanderConfirmation(const String& ATexte, const String& ATitre = String());
// An information box with one close button.
void AfficherInformation(const String& ATexte, const String& ATitre = String());
// An error box with one close button and no title.
void AfficherErreur(const String& ATexte);
