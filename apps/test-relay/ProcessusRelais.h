// The test relay run as a separate process by the tests: started with its
// arguments, its announced addresses read from its standard output, stopped
// with SIGTERM.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class TProcessusRelais {
 public:
  // Starts AProgramme with AArguments; waits (at most ADelai ms) until it prints
  // "pret". False when it could not start or did not announce itself.
  bool Lancer(const std::string& AProgramme, const std::vector<std::string>& AArguments, int64_t ADelai = 30000);
  // Reads its output (at most ADelai ms) until the line ALigne; false without it.
  bool AttendreLigne(const std::string& ALigne, int64_t ADelai);
  // SIGTERM, then the exit status (waitpid form); -1 when no process runs.
  int Arreter();
  ~TProcessusRelais();

  pid_t Pid() const { return FPid; }
  uint16_t PortTcp() const { return FPortTcp; }
  const std::vector<std::string>& Lignes() const { return FLignes; }
  // Waits for the process's end (at most ADelai ms); its status, -1 when it still runs.
  int AttendreFin(int64_t ADelai);

 private:
  pid_t FPid = -1;
  int FSortie = -1;
  uint16_t FPortTcp = 0;
  std::vector<std::string> FLignes;
  std::string FTampon;  // the start of a line not yet whole
};
