/*
 * Turns SDDL text into an owner, a group and two access lists, and derives from them a file's
 * ownership and mode or the answer for a socket peer. Lire cuts the text into parts; each SID goes
 * through SidCanonique and each list through LireAcl, LireEntree and LireDroits, with Erreur
 * raised at the first fragment that does not fit. Because SIDs are held in one canonical spelling,
 * the later steps can compare them as plain text. Ecrire walks the same name tables in the other
 * direction. DroitsPosix and PairAutorise read the DACL only and share the SID groupings below,
 * while the SACL is just carried, written and measured.
 */
#include "DescripteurSecurite.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/Guid.h"

namespace {

// Searched by Alias in SidCanonique and by Sid in AliasDeSid, so both columns must stay free of
// duplicates for a SID to survive a write and a read.
struct TypeAlias {
  StringView Alias;
  StringView Sid;
};

// Well-known SIDs of the machine (domain-relative ones have no meaning here).
constexpr TypeAlias CAliasSid[] = {
    {u"AN", u"S-1-5-7"},      {u"AO", u"S-1-5-32-548"}, {u"AU", u"S-1-5-11"},     {u"BA", u"S-1-5-32-544"},
    {u"BG", u"S-1-5-32-546"}, {u"BO", u"S-1-5-32-551"}, {u"BU", u"S-1-5-32-545"}, {u"CG", u"S-1-3-1"},
    {u"CO", u"S-1-3-0"},      {u"ED", u"S-1-5-9"},      {u"IU", u"S-1-5-4"},      {u"LS", u"S-1-5-19"},
    {u"NO", u"S-1-5-32-556"}, {u"NS", u"S-1-5-20"},     {u"NU", u"S-1-5-2"},      {u"OW", u"S-1-3-4"},
    {u"PS", u"S-1-5-10"},     {u"PU", u"S-1-5-32-547"}, {u"RC", u"S-1-5-12"},     {u"RD", u"S-1-5-32-555"},
    {u"SO", u"S-1-5-32-549"}, {u"SU", u"S-1-5-6"},      {u"SY", u"S-1-5-18"},     {u"WD", u"S-1-1-0"},
    {u"WR", u"S-1-5-33"},     {u"AC", u"S-1-15-2-1"},
};

// One name and its bits, used for access rights and for entry flags alike. The tables stay
// separate because a name depends on its field: "FA" is full file access among the rights but
// failure auditing among the flags.
struct TypeDroitNomme {
  StringView Nom;
  uint32_t Masque;
};

// Right sets written by their own name when the mask is exactly theirs.
constexpr TypeDroitNomme CDroitsComposes[] = {
    {u"FA", CDroitFichierTout},
    {u"FR", CDroitFichierLecture},
    {u"FW", CDroitFichierEcriture},
    {u"FX", CDroitFichierExecution},
    {u"KA", 0x000F003F},
    {u"KR", 0x00020019},
    {u"KW", 0x00020006},
};
// Single rights, in the order they are written.
constexpr TypeDroitNomme CDroitsSimples[] = {
    {u"GA", CDroitTout},
    {u"GR", CDroitLecture},
    {u"GW", CDroitEcriture},
    {u"GX", CDroitExecution},
    {u"CC", 0x1},
    {u"DC", 0x2},
    {u"LC", 0x4},
    {u"SW", 0x8},
    {u"RP", 0x10},
    {u"WP", 0x20},
    {u"DT", 0x40},
    {u"LO", 0x80},
    {u"CR", 0x100},
    {u"SD", 0x10000},
    {u"RC", 0x20000},
    {u"WD", 0x40000},
    {u"WO", 0x80000},
};
// Accepted when reading only.
constexpr TypeDroitNomme CDroitsLus[] = {{u"KX", 0x00020019}, {u"NR", 0x1}, {u"NW", 0x2}, {u"NX", 0x4}};

// EcrireAcl emits flags in this order, whatever order the text had: "CIOI" is read as 0x03 and
// written back as "OICI".
constexpr TypeDroitNomme CDrapeauxAce[] = {
    {u"OI", CAceHeritageObjets},  {u"CI", CAceHeritageConteneurs},
    {u"NP", CAceSansPropagation}, {u"IO", CAceHeritageSeul},
    {u"ID", CAceHerite},          {u"SA", CAceAuditSucces},
    {u"FA", CAceAuditEchec},
};

constexpr StringView CTypesAce[] = {u"A", u"D", u"OA", u"OD", u"AU", u"AL", u"OU", u"OL", u"ML"};

// Broad groups: DroitsPosix puts their entries in the group bits, and PairAutorise takes them as
// membership of the dedicated group.
constexpr StringView CSidsLarges[] = {u"S-1-5-32-545", u"S-1-5-11", u"S-1-5-4", u"S-1-1-0"};
// Both stand for uid 0 and gid 0 here.
constexpr StringView CSidsRoot[] = {u"S-1-5-18", u"S-1-5-32-544"};
// Placeholders for whoever owns the object, so they match the owner class without naming an
// account.
constexpr StringView CSidsProprietaire[] = {u"S-1-3-4", u"S-1-3-0"};

// Being noreturn, it lets the parsers carry on after a failed check without a return value of
// their own.
[[noreturn]] void Erreur(StringView APartie) { throw EDescripteurSecurite(u"SDDL : %s", APartie); }

bool Dans(StringView AValeur, std::initializer_list<StringView> AListe) {
  for (StringView v : AListe)
    if (v == AValeur) return true;
  return false;
}

template <size_t N>
bool Dans(StringView AValeur, const StringView (&ATable)[N]) {
  for (StringView v : ATable)
    if (v == AValeur) return true;
  return false;
}

// Reads decimal, or hexadecimal after "0x", and refuses empty text. The limit is tested after each
// digit, so the 64-bit product cannot wrap: the largest limit passed here is 48 bits wide, and one
// more digit adds at most 4 bits.
bool LireNombre(StringView ATexte, uint64_t AMax, uint64_t& AValeur) {
  AValeur = 0;
  if (ATexte.empty()) return false;
  int LBase = 10;
  if (ATexte.size() > 2 && ATexte[0] == u'0' && (ATexte[1] == u'x' || ATexte[1] == u'X')) {
    LBase = 16;
    ATexte.remove_prefix(2);
  }
  for (char16_t c : ATexte) {
    int d = guid_detail::Hex(c);
    if (d < 0 || d >= LBase) return false;
    AValeur = AValeur * static_cast<uint64_t>(LBase) + static_cast<uint64_t>(d);
    if (AValeur > AMax) return false;
  }
  return true;
}

// Counts dashes instead of parsing, so it relies on a canonical SID: "S-1-5-32-544" has 4 dashes,
// hence 2 sub-authorities and 8 + 4 * 2 = 16 bytes.
uint32_t TailleSid(StringView ASid) {
  // "S-1-<authority>-<sub>..." : 8 bytes, then 4 per sub-authority.
  size_t LTirets = 0;
  for (char16_t c : ASid) LTirets += c == u'-';
  return 8 + 4 * static_cast<uint32_t>(LTirets >= 2 ? LTirets - 2 : 0);
}

bool EstTypeObjet(StringView AType) { return Dans(AType, {u"OA", u"OD", u"OU", u"OL"}); }

// An absent or NULL list takes no bytes, while a present but empty one still takes its 8-byte
// header. Each entry adds 8 bytes plus its SID; object entries add 4 bytes of flags and 16 for
// each GUID they carry.
uint32_t TailleAcl(const TypeAcl& AAcl) {
  if (!AAcl.Presente || AAcl.SansControleDAcces) return 0;
  uint32_t r = 8;
  for (const TypeEntreeAcl& e : AAcl.Entrees) {
    r += 8 + TailleSid(e.Sid);
    if (EstTypeObjet(e.Type)) r += 4 + (e.GuidObjet.empty() ? 0 : 16) + (e.GuidHeritage.empty() ? 0 : 16);
  }
  return r;
}

// ORs the mask into AMasque rather than assigning it, so that successive codes accumulate; AMasque
// is untouched when the name is not found.
template <size_t N>
bool ChercherDroit(const TypeDroitNomme (&ATable)[N], StringView ANom, uint32_t& AMasque) {
  for (const TypeDroitNomme& d : ATable)
    if (d.Nom == ANom) {
      AMasque |= d.Masque;
      return true;
    }
  return false;
}

// Accepts either one number or a run of two-letter codes: "GRGW" gives 0x80000000 | 0x40000000 =
// 0xC0000000. An empty field is valid and gives 0.
uint32_t LireDroits(StringView ATexte) {
  uint64_t v = 0;
  if (ATexte.size() > 2 && ATexte[0] == u'0') {
    if (!LireNombre(ATexte, 0xFFFFFFFFu, v)) Erreur(ATexte);
    return static_cast<uint32_t>(v);
  }
  if (ATexte.size() % 2) Erreur(ATexte);
  uint32_t r = 0;
  for (size_t i = 0; i < ATexte.size(); i += 2) {
    StringView LCode = ATexte.substr(i, 2);
    if (!ChercherDroit(CDroitsComposes, LCode, r) && !ChercherDroit(CDroitsSimples, LCode, r) &&
        !ChercherDroit(CDroitsLus, LCode, r))
      Erreur(ATexte);
  }
  return r;
}

// Tries an exact right set first, then single rights, then a number. 0x120089 gives "FR" and
// 0x30000 gives "SDRC", but 0x100001 gives "0x100001" because one bit has no name. LireDroits
// reads all three forms back.
String EcrireDroits(uint32_t AMasque) {
  for (const TypeDroitNomme& d : CDroitsComposes)
    if (d.Masque == AMasque) return String(d.Nom);
  String r;
  uint32_t LReste = AMasque;
  for (const TypeDroitNomme& d : CDroitsSimples)
    if (LReste & d.Masque) {
      r += d.Nom;
      LReste &= ~d.Masque;
    }
  // A zero mask leaves nothing over either, but must not be written as an empty field; it falls
  // through to "0x0".
  if (LReste == 0 && AMasque != 0) return r;
  // Rights without names: the whole mask in lower-case hexadecimal.
  String LHex = Format(u"%x", static_cast<unsigned long long>(AMasque));
  for (char16_t& c : LHex)
    if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c + 32);
  return u"0x" + LHex;
}

// Goes through TGUID and back so that the text kept is the one ToString produces, less its first
// and last characters. An empty field is valid and stays empty.
String LireGuid(StringView ATexte) {
  if (ATexte.empty()) return String();
  TGUID g;
  if (!TGUID::Essayer(u"{"_s + String(ATexte) + u"}", g)) Erreur(ATexte);
  String r = g.ToString();
  return r.substr(1, r.size() - 2);
}

// Splits on every semicolon and keeps empty fields, since position gives the meaning: type, flags,
// rights, object GUID, inherited GUID, SID. "A;OICI;FA;;;BA" yields flags 0x03, mask 0x1F01FF and
// SID S-1-5-32-544.
TypeEntreeAcl LireEntree(StringView ATexte) {
  std::vector<StringView> LChamps;
  size_t i = 0;
  for (;;) {
    size_t j = ATexte.find(u';', i);
    LChamps.push_back(ATexte.substr(i, j == StringView::npos ? StringView::npos : j - i));
    if (j == StringView::npos) break;
    i = j + 1;
  }
  if (LChamps.size() != 6) Erreur(ATexte);
  TypeEntreeAcl e;
  if (!Dans(LChamps[0], CTypesAce)) Erreur(LChamps[0]);
  e.Type = String(LChamps[0]);
  StringView LDrapeaux = LChamps[1];
  if (LDrapeaux.size() % 2) Erreur(LDrapeaux);
  for (size_t k = 0; k < LDrapeaux.size(); k += 2) {
    bool LTrouve = false;
    for (const TypeDroitNomme& d : CDrapeauxAce)
      if (d.Nom == LDrapeaux.substr(k, 2)) {
        e.Drapeaux |= static_cast<uint8_t>(d.Masque);
        LTrouve = true;
      }
    if (!LTrouve) Erreur(LDrapeaux);
  }
  e.Masque = LireDroits(LChamps[2]);
  e.GuidObjet = LireGuid(LChamps[3]);
  e.GuidHeritage = LireGuid(LChamps[4]);
  // GUIDs belong to object entries only; TailleAcl counts them for those types alone.
  if (!EstTypeObjet(e.Type) && !(e.GuidObjet.empty() && e.GuidHeritage.empty())) Erreur(ATexte);
  e.Sid = SidCanonique(LChamps[5]);
  if (e.Sid.empty()) Erreur(LChamps[5]);
  return e;
}

// Reads an ACL body: flags then entries, up to the end of ATexte.
TypeAcl LireAcl(StringView ATexte) {
  TypeAcl a;
  a.Presente = true;
  size_t i = 0;
  // Flags may come in any order before the first parenthesis, and anything unknown raises an
  // error. The text may be empty, which gives a present list without entries.
  while (i < ATexte.size() && ATexte[i] != u'(') {
    StringView r = ATexte.substr(i);
    if (r.starts_with(u"NO_ACCESS_CONTROL")) {
      a.SansControleDAcces = true;
      i += 17;
    } else if (r.starts_with(u"AI")) {
      a.HeritageAutomatique = true;
      i += 2;
    } else if (r.starts_with(u"AR")) {
      a.HeritageRequis = true;
      i += 2;
    } else if (r.starts_with(u"P")) {
      a.Protegee = true;
      i += 1;
    } else {
      Erreur(r);
    }
  }
  // After the first entry only further entries may follow. Each ends at the next closing
  // parenthesis, so an entry cannot contain one.
  while (i < ATexte.size()) {
    if (ATexte[i] != u'(') Erreur(ATexte.substr(i));
    size_t f = ATexte.find(u')', i);
    if (f == StringView::npos) Erreur(ATexte.substr(i));
    a.Entrees.push_back(LireEntree(ATexte.substr(i + 1, f - i - 1)));
    i = f + 1;
  }
  // A NULL list and a list with entries contradict each other.
  if (a.SansControleDAcces && !a.Entrees.empty()) Erreur(ATexte);
  return a;
}

// Flags come out in a fixed order, so "AIP" is written back as "PAI"; the model stays equal even
// where the text differs.
String EcrireAcl(const TypeAcl& AAcl) {
  String r;
  if (AAcl.Protegee) r += u"P";
  if (AAcl.HeritageRequis) r += u"AR";
  if (AAcl.HeritageAutomatique) r += u"AI";
  if (AAcl.SansControleDAcces) r += u"NO_ACCESS_CONTROL";
  for (const TypeEntreeAcl& e : AAcl.Entrees) {
    r += u"(" + e.Type + u";";
    for (const TypeDroitNomme& d : CDrapeauxAce)
      if (e.Drapeaux & d.Masque) r += d.Nom;
    r += u";" + EcrireDroits(e.Masque) + u";" + e.GuidObjet + u";" + e.GuidHeritage + u";" + AliasDeSid(e.Sid) + u")";
  }
  return r;
}

// Extracts the uid or gid from the SIDs that SidUtilisateur and SidGroupe build. The limit stops
// one short of 0xFFFFFFFF because that value, cast to uid_t or gid_t, is the -1 that means
// "unchanged". AValeur is written only on success.
bool SidEntier(StringView ASid, StringView APrefixe, uint32_t& AValeur) {
  uint64_t v = 0;
  if (!ASid.starts_with(APrefixe) || !LireNombre(ASid.substr(APrefixe.size()), 0xFFFFFFFEu, v)) return false;
  AValeur = static_cast<uint32_t>(v);
  return true;
}

// The peer's own gid is compared first, which spares the account lookup. Otherwise the group
// database decides; an account that cannot be found gives false.
bool MembreDuGroupe(uid_t AUid, gid_t APrincipal, gid_t AGroupe) {
  if (APrincipal == AGroupe) return true;
  std::vector<char> LTampon(16384);
  passwd LCompte{}, *LTrouve = nullptr;
  if (getpwuid_r(AUid, &LCompte, LTampon.data(), LTampon.size(), &LTrouve) != 0 || !LTrouve) return false;
  int n = 64;
  std::vector<gid_t> LGroupes(static_cast<size_t>(n));
  // On a list that is too short, getgrouplist returns -1 and puts the size needed in n, hence the
  // resize and second call. On success n is the number of groups found, which bounds the loop
  // below.
  if (getgrouplist(LCompte.pw_name, LCompte.pw_gid, LGroupes.data(), &n) < 0) {
    LGroupes.resize(static_cast<size_t>(n));
    if (getgrouplist(LCompte.pw_name, LCompte.pw_gid, LGroupes.data(), &n) < 0) return false;
  }
  for (int k = 0; k < n; ++k)
    if (LGroupes[static_cast<size_t>(k)] == AGroupe) return true;
  return false;
}

}  // namespace

// Aliases are tried first, then the text is rebuilt number by number, so different spellings
// compare equal: "S-1-0x5-032-544" becomes "S-1-5-32-544". An empty part, as in "S-1-5--32", makes
// the result empty.
String SidCanonique(StringView ASid) {
  for (const TypeAlias& a : CAliasSid)
    if (a.Alias == ASid) return String(a.Sid);
  if (!ASid.starts_with(u"S-1-")) return String();
  // Authority, then 1 to 15 sub-authorities.
  std::vector<StringView> LParties;
  size_t i = 4;
  for (;;) {
    size_t j = ASid.find(u'-', i);
    LParties.push_back(ASid.substr(i, j == StringView::npos ? StringView::npos : j - i));
    if (j == StringView::npos) break;
    i = j + 1;
  }
  // The authority is counted among the parts, hence 2 to 16 rather than 1 to 15.
  if (LParties.size() < 2 || LParties.size() > 16) return String();
  uint64_t v = 0;
  // The authority may take 48 bits, the sub-authorities 32 bits each.
  if (!LireNombre(LParties[0], 0xFFFFFFFFFFFFull, v)) return String();
  String r = Format(u"S-1-%u", static_cast<unsigned long long>(v));
  for (size_t k = 1; k < LParties.size(); ++k) {
    if (!LireNombre(LParties[k], 0xFFFFFFFFu, v)) return String();
    r += Format(u"-%u", static_cast<unsigned long long>(v));
  }
  return r;
}

// Compares text, so it expects the canonical form; any other spelling comes back unchanged.
String AliasDeSid(StringView ASid) {
  for (const TypeAlias& a : CAliasSid)
    if (a.Sid == ASid) return String(a.Alias);
  return String(ASid);
}

String SidUtilisateur(uid_t AUid) { return Format(u"S-1-22-1-%u", static_cast<unsigned long long>(AUid)); }
String SidGroupe(gid_t AGid) { return Format(u"S-1-22-2-%u", static_cast<unsigned long long>(AGid)); }

// Takes the parts in any order, each at most once. In "O:BAG:SYD:P(A;OICI;FA;;;BA)" the owner ends
// at index 4 and the group at 8, and the DACL body runs from 10 to the end.
TDescripteurSecurite TDescripteurSecurite::Lire(StringView ASddl) {
  TDescripteurSecurite d;
  size_t i = 0;
  // Finds where a list ends. Parentheses are counted so that letters inside an entry are not taken
  // for the start of a part; with no further part, the list runs to the end of the text.
  auto Suivante = [&](size_t ADebut) {
    // The next "O:", "G:", "D:" or "S:" outside an entry.
    int LProfondeur = 0;
    for (size_t k = ADebut; k + 1 < ASddl.size(); ++k) {
      if (ASddl[k] == u'(') ++LProfondeur;
      if (ASddl[k] == u')') --LProfondeur;
      if (LProfondeur == 0 && ASddl[k + 1] == u':' && Dans(ASddl.substr(k, 1), {u"O", u"G", u"D", u"S"}) &&
          !(k >= 1 && ASddl[k - 1] == u'-'))
        return k;
    }
    return ASddl.size();
  };
  // Owner, group, DACL and SACL already met, in that order; a second one raises an error instead
  // of replacing the first.
  bool LVus[4] = {};
  while (i < ASddl.size()) {
    if (i + 1 >= ASddl.size() || ASddl[i + 1] != u':') Erreur(ASddl.substr(i));
    char16_t LPartie = ASddl[i];
    size_t LFin;
    if (LPartie == u'O' || LPartie == u'G') {
      // A SID: two letters, or "S-1-..." digits and dashes.
      size_t k = i + 2;
      // SIDs have no terminator, so the scan stops at the first character it does not accept: in
      // "O:S-1-5-18D:" that is the D of the next part.
      if (ASddl.substr(k).starts_with(u"S-")) {
        k += 2;
        while (k < ASddl.size() &&
               ((ASddl[k] >= u'0' && ASddl[k] <= u'9') || ASddl[k] == u'-' || ASddl[k] == u'x' || ASddl[k] == u'X'))
          ++k;
      } else {
        // Clamped so that a cut-off text such as "O:B" stays in bounds; SidCanonique then refuses
        // the single letter.
        k = std::min(k + 2, ASddl.size());
      }
      LFin = k;
    } else {
      LFin = Suivante(i + 2);
    }
    StringView LCorps = ASddl.substr(i + 2, LFin - i - 2);
    int LIndex = LPartie == u'O' ? 0 : LPartie == u'G' ? 1 : LPartie == u'D' ? 2 : LPartie == u'S' ? 3 : -1;
    if (LIndex < 0 || LVus[LIndex]) Erreur(ASddl.substr(i));
    LVus[LIndex] = true;
    switch (LPartie) {
      case u'O':
        d.Proprietaire = SidCanonique(LCorps);
        if (d.Proprietaire.empty()) Erreur(LCorps);
        break;
      case u'G':
        d.Groupe = SidCanonique(LCorps);
        if (d.Groupe.empty()) Erreur(LCorps);
        break;
      case u'D':
        d.Dacl = LireAcl(LCorps);
        break;
      default:
        d.Sacl = LireAcl(LCorps);
    }
    i = LFin;
  }
  // The loop never runs on empty text, so this case needs its own error.
  if (ASddl.empty()) Erreur(ASddl);
  return d;
}

// Writes O, G, D, S in that order whatever the source had. Presente, not the number of entries,
// decides whether a list appears, so an empty DACL is kept as "D:" and is not confused with a
// missing one.
String TDescripteurSecurite::Ecrire() const {
  String r;
  if (!Proprietaire.empty()) r += u"O:" + AliasDeSid(Proprietaire);
  if (!Groupe.empty()) r += u"G:" + AliasDeSid(Groupe);
  if (Dacl.Presente) r += u"D:" + EcrireAcl(Dacl);
  if (Sacl.Presente) r += u"S:" + EcrireAcl(Sacl);
  return r;
}

// Starts from the 20-byte header. "O:BAG:SYD:P(A;OICI;FA;;;BA)" gives 20 + 16 for BA + 12 for SY +
// 32 for the DACL (8 + 8 + 16) = 80.
uint32_t TDescripteurSecurite::TailleBinaire() const {
  uint32_t r = 20;
  if (!Proprietaire.empty()) r += TailleSid(Proprietaire);
  if (!Groupe.empty()) r += TailleSid(Groupe);
  return r + TailleAcl(Dacl) + TailleAcl(Sacl);
}

TypeDroitsPosix DroitsPosix(const TDescripteurSecurite& ADescripteur, bool ADossier) {
  TypeDroitsPosix r;
  uint32_t n = 0;
  gid_t LDedie = 0;
  const bool LDedieExiste = GidGroupeUtilisateursDedie(LDedie);
  // An owner that is neither a Unix uid nor root leaves the field at -1, so the file keeps the
  // owner it has.
  if (SidEntier(ADescripteur.Proprietaire, u"S-1-22-1-", n))
    r.Proprietaire = n;
  else if (Dans(ADescripteur.Proprietaire, CSidsRoot))
    r.Proprietaire = 0;
  // Same rule for the group, except that a broad group becomes the dedicated one when it exists.
  if (SidEntier(ADescripteur.Groupe, u"S-1-22-2-", n))
    r.Groupe = n;
  else if (Dans(ADescripteur.Groupe, CSidsRoot))
    r.Groupe = 0;
  else if (Dans(ADescripteur.Groupe, CSidsLarges) && LDedieExiste)
    r.Groupe = LDedie;

  const mode_t LProprietaireSeul = ADossier ? S_IRWXU : (S_IRUSR | S_IWUSR);
  if (!ADescripteur.Dacl.Presente || ADescripteur.Dacl.SansControleDAcces) {
    // No list, or a list that lets everyone in: the owner alone.
    r.Mode = LProprietaireSeul;
    return r;
  }
  // Reduces a mask to one rwx digit. Reading a folder also brings search permission, without which
  // its contents could not be reached; files never get an execute bit. Full access (0x1F01FF)
  // gives 7 on a folder and 6 on a file, and FR gives 5 and 4.
  auto Bits = [ADossier](uint32_t m) {
    mode_t b = 0;
    if (m & (CDroitLecture | CDroitTout | 0x1)) b |= 04 | (ADossier ? 01 : 0);
    if (m & (CDroitEcriture | CDroitTout | 0x2 | 0x4)) b |= 02;
    if (ADossier && (m & (CDroitExecution | 0x20))) b |= 01;
    return b;
  };
  // Index 0 is the owner, index 1 the group.
  mode_t LAccordes[2] = {}, LRefuses[2] = {};
  bool LGroupeLarge = false;
  for (const TypeEntreeAcl& e : ADescripteur.Dacl.Entrees) {
    // Inherit-only entries concern future children, not the object itself.
    if (e.Drapeaux & CAceHeritageSeul) continue;
    if (!e.EstAutorisation() && !e.EstRefus()) continue;
    int LClasse = -1;
    // The owner is tested first, so a SID that is both owner and group counts for the owner alone.
    if (Dans(e.Sid, CSidsProprietaire) || e.Sid == ADescripteur.Proprietaire)
      LClasse = 0;
    else if (e.Sid == ADescripteur.Groupe || Dans(e.Sid, CSidsLarges)) {
      LClasse = 1;
      LGroupeLarge |= Dans(e.Sid, CSidsLarges);
    }
    // Entries for other trustees, among them SY and BA when they are neither owner nor group, have
    // no place in the mode.
    if (LClasse < 0) continue;
    (e.EstRefus() ? LRefuses : LAccordes)[LClasse] |= Bits(e.Masque);
  }
  // Covers a G: part that gave no gid: the broad entries' bits need the dedicated group on the
  // file to reach the people they are for.
  if (LGroupeLarge && r.Groupe == static_cast<gid_t>(-1) && LDedieExiste) r.Groupe = LDedie;
  // Refusals are subtracted at the end, so they win wherever they stand in the list. On a file,
  // "(A;;FA;;;OW)(A;;FR;;;BU)" gives digits 6 and 4, hence 0640.
  r.Mode = static_cast<mode_t>(((LAccordes[0] & ~LRefuses[0]) << 6) | ((LAccordes[1] & ~LRefuses[1]) << 3));
  return r;
}

// Works on the path itself: a symbolic link is answered with ELOOP and left alone. A failure in
// chmod does not undo an ownership change already made.
int AppliquerDroits(const TDescripteurSecurite& ADescripteur, const std::string& AChemin) {
  struct stat st;
  if (lstat(AChemin.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  TypeDroitsPosix d = DroitsPosix(ADescripteur, S_ISDIR(st.st_mode));
  // Ownership is touched only when it differs, so a process without the right to change it can
  // still set the mode on a file already correct. An id left at -1 is not modified by lchown.
  if ((d.Proprietaire != static_cast<uid_t>(-1) && d.Proprietaire != st.st_uid) ||
      (d.Groupe != static_cast<gid_t>(-1) && d.Groupe != st.st_gid))
    if (lchown(AChemin.c_str(), d.Proprietaire, d.Groupe) != 0) return errno;
  // Comes after lchown, which may clear set-id bits, and so that new group bits are not first
  // opened to the former group.
  if (chmod(AChemin.c_str(), d.Mode) != 0) return errno;
  return 0;
}

// The process's own effective user is accepted before any entry is read, so a refusal does not
// apply to it.
bool PairAutorise(const TDescripteurSecurite& ADescripteur, uid_t AUid, gid_t AGid) {
  if (AUid == geteuid()) return true;
  // A missing or NULL list lets in nobody else, in line with the owner-only mode DroitsPosix gives
  // in that case.
  if (!ADescripteur.Dacl.Presente || ADescripteur.Dacl.SansControleDAcces) return false;
  gid_t LDedie = 0;
  const bool LDedieExiste = GidGroupeUtilisateursDedie(LDedie);
  // Tells whether an entry speaks of this peer. Trustees without a Unix counterpart here, such as
  // OW, match nobody, and broad groups match nobody while no dedicated group exists.
  auto Concerne = [&](const TypeEntreeAcl& e) {
    uint32_t n = 0;
    if (SidEntier(e.Sid, u"S-1-22-1-", n)) return n == AUid;
    if (SidEntier(e.Sid, u"S-1-22-2-", n)) return MembreDuGroupe(AUid, AGid, n);
    if (Dans(e.Sid, CSidsRoot)) return AUid == 0;
    if (Dans(e.Sid, CSidsLarges)) return LDedieExiste && MembreDuGroupe(AUid, AGid, LDedie);
    return false;
  };
  bool LAccorde = false;
  // The whole list is read before accepting, because a refusal further down must still win over an
  // earlier grant. Any non-zero mask counts, whichever rights it holds; with no matching entry the
  // answer is no.
  for (const TypeEntreeAcl& e : ADescripteur.Dacl.Entrees) {
    if ((e.Drapeaux & CAceHeritageSeul) || e.Masque == 0 || !Concerne(e)) continue;
    if (e.EstRefus()) return false;
    if (e.EstAutorisation()) LAccorde = true;
  }
  return LAccorde;
}
