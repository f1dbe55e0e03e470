// The start-up mode "FERMETUREAPPSOEURS": finds the other running processes of
// this very executable (same path, same account) and asks them to stop, or
// only reports whether there are any (switch "RechercherUniquement"). Its answer
// is the process's exit code; nothing is ever shown.
//
// A sibling is asked to stop with SIGTERM and, when it has not ended within
// 10 s, killed (SIGKILL). The exit code the platform gives such a sibling (1460)
// cannot be imposed on another process here: a killed sibling ends by SIGKILL.
#pragma once

#include "ApplicationOrvik.h"

// Exit codes of the mode (the process's exit status is their low 8 bits: -500 → 12).
inline constexpr int32_t CSoeursDemandeArret = 1;  // asked to stop, or a search found none
inline constexpr int32_t CSoeursTrouvees = 2;      // a search found at least one
inline constexpr int32_t CSoeursErreurInitialisation = -500;
inline constexpr int32_t CSoeursErreurExecution = -501;
inline constexpr int32_t CSoeursErreurFinalisation = -502;

// The processes of AChemin (exact path) of this account other than this one,
// also those started before an upgrade replaced or removed that file;
// each asked to stop unless ARechercheSeulement, and waited for at most
// ADelaiMs, then killed. Answers how many were found.
int32_t FermerApplicationsSoeurs(StringView AChemin, bool ARechercheSeulement, int64_t ADelaiMs = 10000);

class TApplicationFermetureApplicationSoeurs : public TApplicationOrvik {
 public:
  TApplicationFermetureApplicationSoeurs() : TApplicationOrvik(nullptr, nullptr, false) {}

 protected:
  void Initialiser() override;
  void Executer() override;
  void ErreurInitialisation(const String&, const String&) override { SetCodeSortie(CSoeursErreurInitialisation); }
  void ErreurExecution(const String&, const String&) override { SetCodeSortie(CSoeursErreurExecution); }
  void ErreurFinalisation(const String&, const String&) override { SetCodeSortie(CSoeursErreurFinalisation); }

  String FCheminCompletApplication;
  bool FChercherSeulement = false;
};
