// Whole-file writes that never leave a half-written file: the bytes go to a
// temporary file of the same folder ("<file>.tmp-XXXXXX", a unique name), are
// flushed to disk, then renamed over the target. A file replaced keeps its mode
// (a file of secrets stays 0600); a new one gets the mode given, set
// explicitly, whatever the umask.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

// False with errno set on failure; the target is then untouched.
// AModeNouveau is the mode of a file that did not exist. ADurable flushes the
// bytes to disk before the rename and the folder after it (a crash of the
// machine then keeps the old or the new file whole); without it a crash of the
// process still does, and a file re-saved many times a second (the operations
// journal) is not slowed by it.
// AGarderMode false: the file gets AModeNouveau even when it existed.
bool EcrireFichierAtomique(const std::string& AChemin, std::string_view AOctets, mode_t AModeNouveau = 0600,
                           bool ADurable = true, bool AGarderMode = true) noexcept;
// Whether a file name is that of a temporary file of EcrireFichierAtomique.
bool EstNomTemporaireAtomique(std::string_view ANom) noexcept;

// Removes the temporary files of EcrireFichierAtomique for AChemin that a killed
// writer left: "<AChemin>.tmp-XXXXXX" last written at least AAgeSecondes ago (a
// live writer's file is younger). The number removed.
int NettoyerTemporairesAtomiques(const std::string& AChemin, int64_t AAgeSecondes = 60) noexcept;
