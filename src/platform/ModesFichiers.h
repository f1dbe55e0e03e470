// Files and folders made with their modes set explicitly, never through the
// umask: a trace, a journal or a store of the user's gets 0600 in folders of
// 0700 whatever the process's umask says.
#pragma once

#include <sys/types.h>

#include <string>

// Creates the missing folders of ADossier, each with mode AMode; existing ones
// are left as they are. False with errno.
bool CreerDossiersAvecMode(const std::string& ADossier, mode_t AMode = 0700) noexcept;
// The same, each new folder shared with the product's group (0750) when it can
// be, else 0700 (GroupeProduit.h).
bool CreerDossiersPartages(const std::string& ADossier) noexcept;
// Opens a file for appending (write only); a file that did not exist is made
// with AModeNouveau. The descriptor, or -1 with errno.
int OuvrirEnAjout(const std::string& AChemin, mode_t AModeNouveau = 0600) noexcept;
