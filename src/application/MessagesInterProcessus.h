// Messages between the running copies of the program (in place of registered
// window messages and their broadcast).
//
// A message is named; its identifier is derived from the name, the same in
// every process. Each process that receives messages listens on a Unix-domain
// socket of its own, "<runtime>/OrvikTessaline/Messages/<pid>.sock", in the
// user's runtime folder (mode 0700). A broadcast connects to every socket of
// that folder but its own and writes the message there. A receiver accepts a
// message only from a process of its own account (SO_PEERCRED), only for a
// message it let through (AutoriserMessagesInterProcessus) and has a treatment
// for, writes each accepted request to the
// system log, and runs the treatment on the main thread (posted to the main
// loop). The listening socket and the senders being read are watched by the
// main loop: receiving takes no thread and never waits.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "base/ClasseFinalisable.h"

enum class TypeOperationInterProcessus : uint8_t { OIP_ArretDemande };
using enum TypeOperationInterProcessus;

// The identifier of a message name (never 0), kept with its name for broadcasts.
uint32_t IdentifiantMessage(StringView ANom);
// The message of an operation for every copy started from AChemin: "<path in lower case>#<operation>",
// lower-cased by the invariant rules so every copy names it alike whatever its language.
uint32_t IdentifiantMessageInterProcessus(StringView AChemin, TypeOperationInterProcessus AOperation);
// Sends AMessage (registered in this process) to every other running copy; its
// first parameter is the process's session when ASessionCourante, else 0.
// Answers how many processes received it.
int32_t DiffuserMessageInterProcessus(uint32_t AMessage, bool ASessionCourante);
// Lets these messages through to this process's treatments (window ignored: one receiver per process).
void AutoriserMessagesInterProcessus(void* AFenetre, std::span<const uint32_t> AMessages);

using TypeTraitementMessageInterProcessus = std::function<void(uint32_t AParametre1, uint32_t AParametre2)>;

class TRecepteurMessagesInterProcessus : public TClasseFinalisable {
 public:
  // Main thread: starts listening (once) on the main loop (made headless unless
  // one was installed); raises when the socket cannot be made or watched.
  static void Demarrer();
  // Main thread.
  static void Arreter();
  static bool EstDemarre();
  // The treatment of a message (replaces the previous one); runs on the main thread.
  static void DefinirTraitement(uint32_t AMessage, TypeTraitementMessageInterProcessus ATraitement);
  static void Finaliser();
  // The folder of the sockets.
  static String Dossier();
};
