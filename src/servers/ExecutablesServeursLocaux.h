// Which local server executable the console may start: the candidates of the
// local-server list file that exist, have the console's version and platform,
// and are trusted; among them the one that shares the longest folder with the
// console's own executable (the first of equals in file order). A candidate
// that shares only the root folder with the console is never chosen, as one on
// another drive was not.
//
// Trusted: a path read from the list file (which the server applications
// write) is started or handed to the elevated helper only when it is an
// absolute path under the installation prefix, owned by the administrator
// account, and neither it nor any folder from the prefix down to it is
// writable by the group or by others.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "servers/PersistanceInfosServeursAdministres.h"

inline constexpr TChaineRessource SAucunExecutableCompatible{
    u"Impossible de trouver un exécutable compatible.\r\nVeuillez réinstaller l'applicatif"};

// AProprietaire: the account that must own the file and its folders (root; tests give their own).
bool ExecutableServeurDeConfiance(const String& AChemin, const String& APrefixe, uid_t AProprietaire = 0);

// The installation prefix of the console at ACheminConsole: the folder above its own folder.
String PrefixeInstallationConsole(const String& ACheminConsole);

// AUtilisable: whether a candidate's executable exists and may be started.
String ChoisirExecutableCompatible(const std::vector<TypeInfosExecutable>& AExecutables, const TypeVersion& AVersion,
                                   uint8_t APlateforme, const String& ACheminConsole,
                                   const std::function<bool(const String& AChemin)>& AUtilisable);
