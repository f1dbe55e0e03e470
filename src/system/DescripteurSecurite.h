// Security descriptors in their SDDL text form ("O:BAG:SYD:P(A;OICI;FA;;;BA)"),
// parsed into a model, written back, and applied to our files and sockets.
//
// Trustees are SIDs. Unix accounts have SIDs of their own: S-1-22-1-<uid> for a
// user, S-1-22-2-<gid> for a group. Applying a descriptor gives a file its
// owner, its group and its mode:
//   - owner bits: the entries for the owner (OW, CO, the O: SID);
//   - group bits: the entries for the G: SID and for the broad groups (BU, AU,
//     IU, WD), which all stand for the dedicated group of the program's users
//     (DefinirGroupeUtilisateursDedie): nothing is ever granted to "other";
//   - SY and BA are root, which the mode does not restrict.
// A socket's peers are checked against the same entries (PairAutorise).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "platform/GroupeProduit.h"

// Access rights, as the descriptors carry them.
inline constexpr uint32_t CDroitLecture = 0x80000000u;      // GR
inline constexpr uint32_t CDroitEcriture = 0x40000000u;     // GW
inline constexpr uint32_t CDroitExecution = 0x20000000u;    // GX
inline constexpr uint32_t CDroitTout = 0x10000000u;         // GA
inline constexpr uint32_t CDroitFichierTout = 0x001F01FFu;  // FA (FILE_ALL_ACCESS)
inline constexpr uint32_t CDroitFichierLecture = 0x00120089u;
inline constexpr uint32_t CDroitFichierEcriture = 0x00120116u;
inline constexpr uint32_t CDroitFichierExecution = 0x001200A0u;

// Entry flags.
inline constexpr uint8_t CAceHeritageObjets = 0x01;      // OI
inline constexpr uint8_t CAceHeritageConteneurs = 0x02;  // CI
inline constexpr uint8_t CAceSansPropagation = 0x04;     // NP
inline constexpr uint8_t CAceHeritageSeul = 0x08;        // IO
inline constexpr uint8_t CAceHerite = 0x10;              // ID
inline constexpr uint8_t CAceAuditSucces = 0x40;         // SA
inline constexpr uint8_t CAceAuditEchec = 0x80;          // FA

struct TypeEntreeAcl {
  String Type;  // "A", "D", "OA", "OD", "AU", "AL", "OU", "OL", "ML"
  uint8_t Drapeaux = 0;
  uint32_t Masque = 0;
  String GuidObjet;     // braces-less GUID text, or empty
  String GuidHeritage;  // the same
  String Sid;           // "S-1-..." form

  bool EstAutorisation() const { return Type == u"A" || Type == u"OA"; }
  bool EstRefus() const { return Type == u"D" || Type == u"OD"; }
  bool operator==(const TypeEntreeAcl&) const = default;
};

struct TypeAcl {
  bool Presente = false;
  bool Protegee = false;             // P
  bool HeritageAutomatique = false;  // AI
  bool HeritageRequis = false;       // AR
  bool SansControleDAcces = false;   // NO_ACCESS_CONTROL: a present NULL list
  std::vector<TypeEntreeAcl> Entrees;
  bool operator==(const TypeAcl&) const = default;
};

ORVIK_EXCEPTION(EDescripteurSecurite, Exception)

class TDescripteurSecurite {
 public:
  String Proprietaire;  // "S-1-..." or empty
  String Groupe;
  TypeAcl Dacl;
  TypeAcl Sacl;

  // Raises EDescripteurSecurite (message: the part that could not be read) on any fault.
  static TDescripteurSecurite Lire(StringView ASddl);
  // The text form: well-known SIDs and usual right sets by their two-letter names.
  String Ecrire() const;
  // The size in bytes of the self-relative binary form.
  uint32_t TailleBinaire() const;
  bool operator==(const TDescripteurSecurite&) const = default;
};

// A SID in its "S-1-..." form from an alias ("BA") or a SID text; empty when unknown.
String SidCanonique(StringView ASid);
// The two-letter alias of a SID, else the SID itself.
String AliasDeSid(StringView ASid);
String SidUtilisateur(uid_t AUid);
String SidGroupe(gid_t AGid);

// The group that stands for the program's users: platform/GroupeProduit.h.

struct TypeDroitsPosix {
  uid_t Proprietaire = static_cast<uid_t>(-1);  // -1: unchanged
  gid_t Groupe = static_cast<gid_t>(-1);
  mode_t Mode = 0;  // permission bits; never any for "other"
};

// The owner, group and mode a file or folder gets from the descriptor.
TypeDroitsPosix DroitsPosix(const TDescripteurSecurite& ADescripteur, bool ADossier);
// Applies them (chown when needed, chmod); 0 or the errno.
int AppliquerDroits(const TDescripteurSecurite& ADescripteur, const std::string& AChemin);
// Whether a socket peer with these credentials may connect: always its own
// user; root when SY or BA is granted; a user or group granted by its SID; a
// member of the dedicated group when a broad group is granted. Denials win.
bool PairAutorise(const TDescripteurSecurite& ADescripteur, uid_t AUid, gid_t AGid);
