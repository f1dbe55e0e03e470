// Temporary files and the runtime folder of the tests: one short private root
// per test process (mkdtemp under $TMPDIR when that is short, else /tmp),
// made before any test runs and removed with everything in it when the process
// that made it ends. Nothing a test makes outlives its process, whether the
// test removes it or not.
//
// The root is also the process's runtime folder: ORVIK_RUNTIME_DIR and
// XDG_RUNTIME_DIR name it for the whole process and the programs it starts, so
// the local sockets the tests make fit a socket address (107 bytes) from a
// build folder at any depth, and two runs of the suite on one machine never
// meet in a shared folder. Files the test processes of one build share (the
// test certificates) stay under $ORVIK_TEST_TMP, set by CTest in the build
// folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// The root of this process's temporary files, also its runtime folder.
const std::string& RacineTemporaireEssais();

// A folder of this process under /tmp that other accounts may enter and read but not write (0755), for
// the programs a test runs under another account (the root and the build folder may be closed to
// them: a clone under a 0700 home). Made on first use, removed with the root; empty when it cannot be made.
const std::string& DossierEssaisAutresComptes();

// A new folder APrefixe-XXXXXX under the root; raises when it cannot be made.
inline std::string CreerDossierTemporaireEssai(const char* APrefixe) {
  std::string LModele = RacineTemporaireEssais() + "/" + APrefixe + "-XXXXXX";
  if (mkdtemp(LModele.data()) == nullptr) throw std::runtime_error("mkdtemp " + LModele);
  return LModele;
}
