// Local pipes: named pipes as Unix-domain sockets.
//
// Where the pipes live. Every pipe of a user is a socket in one directory of
// that user, mode 0700, owned by them: "$ORVIK_RUNTIME_DIR/orvik" when that
// variable is set (tests), else "$XDG_RUNTIME_DIR/orvik", else "/tmp/orvik-<uid>".
// A directory that is a link, belongs to someone else or is open to others is
// refused. Only processes of the same user get in; the server also checks each
// client's uid (SO_PEERCRED) and the client the server's.
//
// Servers run by a system account (a service). Such a server cannot use the
// console user's folder, nor the console its: they meet in the services'
// folder, "$ORVIK_DOSSIER_SERVICES" when set (tests), else "/run/orvik-services",
// which the service's installation makes: owned by the service's account, of
// the group of the accounts allowed to administer it (setgid), mode 2750 (no
// one else may write there). A process that owns that folder serves its pipes
// there, the socket files of the folder's group with mode 0660, and admits
// only clients of its own account or members of that group (SO_PEERCRED, then
// the account's groups). A client that finds no server of a name in its own
// folder looks for it there, provided the folder is a real folder that neither
// the group nor others may write in, and talks only to a server of the
// folder's owner (SO_PEERCRED).
//
// Names. A pipe name "\\.\pipe\A\B\c" becomes a file name of the directory:
//   - the prefix "\\.\pipe\" (any case) is dropped;
//   - ASCII letters are lower-cased (pipe names ignore case), letters, digits,
//     "." and "-" stay, each backslash becomes "_", every other byte of the
//     UTF-8 text (including "_" and "%") becomes "%XX" (upper-case hex);
//   - ".sock" is appended.
// So "\\.\pipe\OrvikTessaline\ServiceMiseAJour\v1.0" is
// "orviktessaline_servicemiseajour_v1.0.sock". When the whole path would not
// fit the 108 bytes of a socket address, the mapped name is cut and followed by
// "~" and the 16 hexadecimal digits of its 64-bit FNV-1a hash.
//
// Byte mode is SOCK_STREAM, message mode SOCK_SEQPACKET. The first server of a
// name takes it under a lock file ("<socket>.lock"); a socket file that nobody
// answers any more is stale and replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The directory of the user's pipes, created (0700) when missing, or the services'
// folder when this process's account owns it. Empty when it cannot be used;
// ACode then tells why (a code of PortCompletion.h).
std::string RepertoireTubesLocaux(int32_t& ACode);
// The services' folder of the machine: the units of our services make it (RuntimeDirectory=).
inline constexpr std::string_view CDossierTubesServices = "/run/orvik-services";
// The services' folder (whether or not it exists): $ORVIK_DOSSIER_SERVICES, else CDossierTubesServices.
std::string RepertoireTubesServices();
// Whether the client on AClient may use the server listening on AEcoute (its
// own account, or, for a socket of the services' folder, a member of its group).
bool ClientAdmisTubeLocal(int AEcoute, int AClient);
// The file name (without directory) of a pipe name given in UTF-8, for a directory of ALongueurRepertoire bytes.
std::string NomFichierTubeLocal(std::string_view ANomTube, size_t ALongueurRepertoire);
// The socket path of a pipe name (empty with ACode on failure).
std::string CheminTubeLocal(std::string_view ANomTube, int32_t& ACode);

// A listening socket for the path, non-blocking. When another live server holds
// the name, fails with CODE_ACCES_REFUSE (APremiereInstance) or CODE_TUBE_OCCUPE.
// Returns the descriptor, or -1 with ACode.
int CreerEcouteTubeLocal(const std::string& AChemin, bool AModeMessage, bool APremiereInstance, int32_t& ACode);
// Closes a listening socket and removes its file when the file is still ours.
void FermerEcouteTubeLocal(int AFd, const std::string& AChemin);
// An unconnected socket of the pipe's kind, to stand for a server instance.
int CreerInstanceTubeLocal(bool AModeMessage, int32_t& ACode);
// Connects to the server of the path (non-blocking socket, connected at once);
// a missing or dead server gives CODE_FICHIER_INTROUVABLE, a server of another
// user CODE_ACCES_REFUSE. Returns the descriptor or -1 with ACode.
int ConnecterTubeLocal(const std::string& AChemin, bool AModeMessage, int32_t& ACode);
