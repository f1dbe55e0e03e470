// Launching programs and documents with a verb, optionally raising a readable
// error, keeping the process and waiting for its end.
//
// Verbs: "" and "open" run a program directly (searched in PATH when the name
// holds no "/") or open any other existing file or folder with xdg-open;
// "explore" opens a folder with xdg-open; "runas" runs the program through
// pkexec. Arguments are a vector handed to the program as they are: no shell
// ever sees them.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"

inline constexpr TChaineRessource SImpossibleDeLancer{u"Impossible de lancer %0:s (%1:d - %2:s)."};

// The exit code given to a process ended because its delay ran out: our time-out code.
inline constexpr uint32_t CCodeSortieDelaiDepasse = ETIMEDOUT;

inline constexpr StringView CVerbeOuvrir = u"open";
inline constexpr StringView CVerbeExplorer = u"explore";
inline constexpr StringView CVerbeAdministrateur = u"runas";

// Holds a launched process; "no process" until a launch gives it one. When
// released, a process still held is left running and reaped when it ends.
class TDetenteurProcessus : public TObjetInterfacable {
 public:
  using TObjetInterfacable::TObjetInterfacable;
  pid_t Pid() const noexcept { return FPid; }
  void Prendre(pid_t APid) noexcept { FPid = APid; }
  // Reaped: the pid no longer names our child.
  void Oublier() noexcept { FPid = -1; }

 protected:
  ~TDetenteurProcessus() override;

 private:
  pid_t FPid = -1;
};

// An address the desktop's handler may open, as it will be given to it: "http://", "https://" (a host
// after them) or "mailto:" addresses as they are (trimmed), a host name alone ("www.exemple.fr/page",
// letters, digits, "-" and at least one "." before any "/", "?", "#" or ":port") with "http://" in front.
// Anything else is refused (empty): a path, a program name, "file:" and every other scheme, and any text
// with a control character.
String AdresseWebOuvrable(StringView AAdresse);
// Opens such an address with the desktop's handler: xdg-open, the address as its one argument (no
// shell). False, without launching anything, when the address is refused; false when xdg-open cannot
// be started.
bool OuvrirAdresseWeb(StringView AAdresse);

// Returns false (or raises with ALeverException) when the launch failed; "runas" without pkexec in
// PATH raises SOutilElevationAbsent.
bool LancerShellExecute(StringView AFichier, const std::vector<String>& AParametres, StringView ADossier,
                        StringView AVerbe, bool AAvecParametres, bool ALeverException, TDetenteurProcessus* ADetenteur);

// Launches and waits at most ADelaiMs (0 or negative: without limit). True with
// the process's exit code when it ended; false with CCodeSortieDelaiDepasse when
// the delay ran out (the process is then killed); false with code 0 when the
// launch failed without raising.
bool LancerEtAttendreFinProcessus(StringView AFichier, const std::vector<String>& AParametres, StringView ADossier,
                                  StringView AVerbe, bool AAvecParametres, bool ALeverException, uint32_t& ACodeSortie,
                                  int64_t ADelaiMs);

// What a wait for a process's end gives.
struct TypeIssueProcessus {
  uint32_t CodeSortie = 0;
  bool DelaiDepasse = false;
  bool Annule = false;
};

// The condition of a wait for a process's end, asked again and again by a wait
// object: met when the process has ended, when the application stops (the
// process is then killed: cancelled) or when the delay has run out (killed:
// timed out, with CCodeSortieDelaiDepasse). Sticky once met.
class TConditionAttenteFinProcessus : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  // ADelaiMs 0: no deadline.
  TConditionAttenteFinProcessus(bool AAutoLiberation, TDetenteurProcessus* ADetenteur, int64_t ADelaiMs);
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;
  TypeIssueProcessus GetIssueProcessus() const noexcept { return FIssue; }

 private:
  TRef<TDetenteurProcessus> FDetenteur;
  int64_t FEcheance;
  bool FAtteinte = false;
  TypeIssueProcessus FIssue;
};

// The same wait through a wait object that keeps the application alive
// (sleeping at most 1000 ms between checks). An application stop during the
// wait kills the process and raises the silent stop exception.
bool LancerEtAttendreFinProcessus(StringView AFichier, const std::vector<String>& AParametres, StringView ADossier,
                                  StringView AVerbe, bool AAvecParametres, bool ALeverException, uint32_t& ACodeSortie,
                                  IAttente* AAttente, int64_t ADelaiMs);

inline constexpr TChaineRessource SOutilElevationAbsent{
    u"Le programme pkexec (polkit) est introuvable : installez le paquet pkexec pour donner les droits "
    u"d'administrateur à cette opération."};
// The elevation tool, searched in PATH.
inline constexpr const char* COutilElevation = "pkexec";

// Runs AProgramme (an absolute path) with administrator rights through pkexec, its arguments as
// they are, and waits for its end through AAttente (blocking without one); its standard output is
// read meanwhile, at most ATailleMax bytes kept. The exit code (126 or 127 when pkexec ran nothing:
// the authentication was dismissed or refused). Raises SOutilElevationAbsent without pkexec, and
// the launch error when it cannot be started; an application stop kills it and raises the silent stop.
uint32_t LancerEleveEtLireSortie(const String& AProgramme, const std::vector<String>& AArguments, IAttente* AAttente,
                                 size_t ATailleMax, std::string& ASortie);

// Opens the file manager on a folder (path ending with "/") or on the folder of a file; raises on failure.
void OuvrirDansExplorateur(StringView APath);
