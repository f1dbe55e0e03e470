// The group that stands for the program's users ("orvik-tessaline" by default),
// and the modes of files other accounts of that group must read: the settings
// of the machine, its certificate stores. Files and folders are given their
// modes explicitly, never through the umask.
#pragma once

#include <sys/types.h>

#include <string>

void DefinirGroupeUtilisateursDedie(std::string ANom);
std::string GroupeUtilisateursDedie();
// Its gid; false when the group does not exist.
bool GidGroupeUtilisateursDedie(gid_t& AGid);

// Gives an open file (or folder) to the group with mode 0640 (folder 0750) when
// the group exists and the file can be given to it, else mode 0600 (0700).
// 0, or the errno of the failed change of mode.
int PartagerAvecGroupeProduit(int AFd, bool ADossier) noexcept;
