// Child processes: launched with posix_spawn (never through a shell), waited
// for with a time limit, killed.
//
// Arguments travel as a vector, one element per argument, exactly as given.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Starts AProgramme (searched in PATH when it holds no "/") with the arguments,
// in ADossier when not empty. Returns 0 and the pid, or the errno of the
// failure (ENOENT for a missing program, EACCES for a file that cannot be run).
int LancerProcessus(const std::string& AProgramme, const std::vector<std::string>& AArguments,
                    const std::string& ADossier, pid_t& APid);

// The same start (in the current folder) with the child's standard output on a pipe whose reading
// end (non-blocking, closed on exec) goes to ASortie; 0 or the errno.
int LancerProcessusAvecSortie(const std::string& AProgramme, const std::vector<std::string>& AArguments, pid_t& APid,
                              int& ASortie);

// The program PATH gives for a name without "/" (empty when none); the name itself otherwise.
std::string ChercherProgramme(const std::string& ANom);

enum class TypeFinAttenteProcessus : unsigned char { fpTermine, fpDelaiDepasse, fpErreur };

// Waits for the child's end, at most ADelaiMs when positive, else without limit.
// On fpTermine the child is reaped and ACode holds its exit code (128 + the
// signal number when a signal ended it).
TypeFinAttenteProcessus AttendreProcessus(pid_t APid, int64_t ADelaiMs, uint32_t& ACode);
// Without waiting: 1 (and the exit code) when the child has ended and is now
// reaped, 0 while it runs, -1 (errno set) when it is not our child.
int EssayerRecolterProcessus(pid_t APid, uint32_t& ACode);
// Kills the child (SIGKILL) and reaps it.
void TuerProcessus(pid_t APid);
// Gives up a running child: it is reaped, without waiting, by a later start or
// give-up once it has ended (no thread waits for it).
void AbandonnerProcessus(pid_t APid);
