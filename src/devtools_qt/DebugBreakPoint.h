// The developer's handling of failed assertions (base/Assertion.h), chosen per
// thread by the library options' group "assertions" (OptionAssertThreadPrincipal
// for the GUI thread, OptionAssertAutreThread for the others):
// - cAssertStd: base's standard handler (EAssertionFailed);
// - cAssertAsmInt3: a break into the attached debugger (nothing without one);
// - cAssertDialogue: a question: "Arrêter (INT3)" (break; without a debugger,
//   "Opération impossible" then the question again), "Continuer", "Tjs ignorer"
//   (after a confirmation, that assertion, by its place in the code, never asks
//   again until OublierAssertionsIgnorees).
// Other threads are not frozen while the question shows (README).
//
// The console's start-up makes GestionAssertion base's assertion handler
// (app_qt/InstallationCrochets.cpp) and puts the standard one back at its end.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Chaine.h"

// What the developer answers to the question.
enum class TypeReponseAssertion : uint8_t { raArreter, raContinuer, raToujoursIgnorer };

// The question: the title, the body and the confirmation text of "Tjs ignorer".
using TQuestionAssertion =
    std::function<TypeReponseAssertion(StringView ATitre, StringView ACorps, StringView AConfirmation)>;

// Empties the set of silenced assertions: every place asks again.
void OublierAssertionsIgnorees();
// The handler, for base's DefinirGestionnaireAssertion.
void GestionAssertion(StringView AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse);
// Replaces the question (tests); empty: the message boxes.
void DefinirQuestionAssertion(TQuestionAssertion AQuestion);
// A debugger is attached to the process (TracerPid of /proc/self/status).
bool DebuggerPresent();
// The texts of the question for an assertion: title, body, confirmation.
struct TypeTextesAssertion {
  String Titre, Corps, Confirmation;
};
TypeTextesAssertion TextesAssertion(StringView AMessage, StringView AFichier, int32_t ALigne);
