// Local pipes: named pipes as Unix-domain sockets.
//
// Where the pipes live. Every pipe of a user is a socket in one directory of
// that user, mode 0700, owned by them: "$ORVIK_RUNTIME_DIR/orvik" when that
// variable is set (tests), else "$XDG_RUNTIME_DIR/orvik", else "/tmp/orvik-<uid>".
// A directory that is a link, belongs to someone else or is open to others is
// refused. Only processes of the same user get in; the server also checks each
// client's uid (SO_PEERCRED) and the client the server's.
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

// The directory of the user's pipes, created (0700) when missing. Empty when it
// cannot be used; ACode then tells why (a code of PortCompletion.h).
std::string RepertoireTubesLocaux(int32_t& ACode);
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
