/*
 * Splits web addresses into their parts, rebuilds them, percent-encodes text and hands addresses
 * to a replaceable launcher. Splitting and rebuilding leave their result code in a per-thread
 * variable, from which the raising forms make their exception and which DerniereErreurUrl returns.
 * A scheme other than http or https is replaced by "http" for the splitting and put back when the
 * address is rebuilt.
 */
#include "UrlHttp.h"

#include "ExceptionWinhttp.h"
#include "base/Format.h"
#include "system/Hachage.h"
#include "system/ProcessusExterne.h"

namespace {

bool EstLettre(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Minuscule(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Only ATexte is folded to lower case, so APrefixe must already be in lower case.
bool CommencePar(StringView ATexte, StringView APrefixe) {
  if (ATexte.size() < APrefixe.size()) return false;
  for (size_t i = 0; i < APrefixe.size(); ++i)
    if (Minuscule(ATexte[i]) != APrefixe[i]) return false;
  return true;
}

struct TypeComposants {
  bool Https = false;
  String NomServeur, Identifiant, MotDePasse, ParamUrl, ExtraInfo;
  uint16_t PortTcp = 0;
};

// Splits "http://…" or "https://…" (the scheme ignoring case); 0 or the error code.
uint32_t Decouper(StringView AUrl, TypeComposants& c) {
  // On an error c may be partly filled; the caller must not use it then.
  const size_t LDeuxPoints = AUrl.find(u':');
  if (LDeuxPoints == StringView::npos) return CErreurHttpUnrecognizedScheme;
  const StringView LSchema = AUrl.substr(0, LDeuxPoints);
  // The length is tested too because CommencePar accepts a longer text, such as "httpsx".
  if (LSchema.size() == 5 && CommencePar(LSchema, u"https"))
    c.Https = true;
  else if (!(LSchema.size() == 4 && CommencePar(LSchema, u"http")))
    return CErreurHttpUnrecognizedScheme;
  StringView LReste = AUrl.substr(LDeuxPoints + 1);
  if (LReste.substr(0, 2) != u"//") return CErreurHttpInvalidUrl;
  LReste.remove_prefix(2);
  const size_t LFinAutorite = LReste.find_first_of(u"/?#");
  StringView LAutorite = LReste.substr(0, LFinAutorite);
  const StringView LSuite = LFinAutorite == StringView::npos ? StringView() : LReste.substr(LFinAutorite);
  // The last "@" ends the user part while the first ":" splits it: "u:p@q@h" gives the user "u",
  // the password "p@q" and the server "h".
  if (const size_t LArobase = LAutorite.rfind(u'@'); LArobase != StringView::npos) {
    const StringView LUtilisateur = LAutorite.substr(0, LArobase);
    const size_t LSep = LUtilisateur.find(u':');
    c.Identifiant = String(LUtilisateur.substr(0, LSep));
    if (LSep != StringView::npos) c.MotDePasse = String(LUtilisateur.substr(LSep + 1));
    LAutorite.remove_prefix(LArobase + 1);
  }
  StringView LPort;
  // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:8080"
  // gives "::1" and 8080. The name is stored without them.
  if (!LAutorite.empty() && LAutorite.front() == u'[') {
    const size_t LFermant = LAutorite.find(u']');
    if (LFermant == StringView::npos) return CErreurHttpInvalidUrl;
    c.NomServeur = String(LAutorite.substr(1, LFermant - 1));
    const StringView LApres = LAutorite.substr(LFermant + 1);
    if (!LApres.empty()) {
      if (LApres.front() != u':') return CErreurHttpInvalidUrl;
      LPort = LApres.substr(1);
      if (LPort.empty()) return CErreurHttpInvalidUrl;
    }
  } else {
    const size_t LSep = LAutorite.find(u':');
    c.NomServeur = String(LAutorite.substr(0, LSep));
    if (LSep != StringView::npos) {
      LPort = LAutorite.substr(LSep + 1);
      if (LPort.empty()) return CErreurHttpInvalidUrl;
    }
  }
  if (c.NomServeur.empty()) return CErreurHttpInvalidUrl;
  if (LPort.empty()) {
    c.PortTcp = c.Https ? 443 : 80;
  } else {
    uint32_t LValeur = 0;
    // At most five digits keep the sum at 99999 or below, so it cannot overflow before the range
    // test, which refuses 65536.
    if (LPort.size() > 5) return CErreurHttpInvalidUrl;
    for (char16_t ch : LPort) {
      if (!EstChiffre(ch)) return CErreurHttpInvalidUrl;
      LValeur = LValeur * 10 + static_cast<uint32_t>(ch - u'0');
    }
    if (LValeur > 65535) return CErreurHttpInvalidUrl;
    c.PortTcp = static_cast<uint16_t>(LValeur);
  }
  // "/a?b#c" gives the path "/a" and the extra part "?b#c", its leading mark included.
  const size_t LDebutExtra = LSuite.find_first_of(u"?#");
  c.ParamUrl = String(LSuite.substr(0, LDebutExtra));
  if (LDebutExtra != StringView::npos) c.ExtraInfo = String(LSuite.substr(LDebutExtra));
  return 0;
}

bool LanceurParDefaut(StringView AUrl) { return OuvrirAdresseWeb(AUrl); }
TypeLanceurUrl GLanceurUrl = &LanceurParDefaut;
thread_local uint32_t GDerniereErreur = 0;

bool NonReserve(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
         b == '_' || b == '~';
}

// The characters "/", "?", "#" and "%" are not listed, since EncoderUrl settles them by its flags
// before it asks here.
bool Dangereux(uint8_t b) {
  switch (b) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
    case '[':
    case ']':
      return true;
    default:
      return b < 0x20 || b == 0x7F;
  }
}

}  // namespace

TypeUrlDecomposee TypeUrlDecomposee::Create(StringView AUrlComplete) {
  TypeUrlDecomposee r;
  r.SetUrlComplete(AUrlComplete);
  return r;
}

bool TypeUrlDecomposee::TrySetUrlComplete(StringView AUrl) {
  String LProtocole;
  String LAdresse(AUrl);
  if (CommencePar(AUrl, u"http:")) {
    LProtocole = u"http";
  } else if (CommencePar(AUrl, u"https:")) {
    LProtocole = u"https";
  } else {
    size_t n = 0;
    while (n < AUrl.size() && EstLettre(AUrl[n])) ++n;
    if (n > 0 && n < AUrl.size() && AUrl[n] == u':') {
      LProtocole = String(AUrl.substr(0, n));
      LAdresse = u"http" + String(AUrl.substr(n));
    }
  }
  // Splitting into a local leaves the object's former values whole when the address is refused.
  TypeComposants c;
  GDerniereErreur = Decouper(LAdresse, c);
  if (GDerniereErreur != 0) return false;
  Protocole = std::move(LProtocole);
  Https = c.Https;
  NomServeur = std::move(c.NomServeur);
  PortTcp = c.PortTcp;
  Identifiant = std::move(c.Identifiant);
  MotDePasse = std::move(c.MotDePasse);
  ParamUrl = std::move(c.ParamUrl);
  ExtraInfo = std::move(c.ExtraInfo);
  return true;
}

void TypeUrlDecomposee::SetUrlComplete(StringView AUrl) {
  if (!TrySetUrlComplete(AUrl)) throw EExceptionWinhttp(GDerniereErreur, u"WinHttpCrackUrl");
}

bool TypeUrlDecomposee::TryGetUrlComplete(String& AUrl) const {
  // Cleared first, so a failure leaves the caller an empty address.
  AUrl.clear();
  if (NomServeur.empty()) {
    GDerniereErreur = CErreurHttpInvalidUrl;
    return false;
  }
  GDerniereErreur = 0;
  String r = Https ? u"https://" : u"http://";
  if (!Identifiant.empty() || !MotDePasse.empty()) {
    r += Identifiant;
    if (!MotDePasse.empty()) r += u":" + MotDePasse;
    r += u"@";
  }
  // Puts back the brackets taken off by the splitting; without them the address's own colons would
  // be read as the start of a port.
  if (NomServeur.find(u':') != String::npos && NomServeur.front() != u'[')
    r += u"[" + NomServeur + u"]";
  else
    r += NomServeur;
  // The scheme's usual port and zero are left out: 443 adds nothing to an https address, 8443 adds
  // ":8443".
  if (PortTcp != 0 && PortTcp != (Https ? 443 : 80)) r += Format(u":%d", static_cast<int32_t>(PortTcp));
  r += ParamUrl;
  r += ExtraInfo;
  if (!Protocole.empty()) r = Protocole + r.substr(r.find(u':'));
  AUrl = std::move(r);
  return true;
}

String TypeUrlDecomposee::GetUrlComplete() const {
  String r;
  if (!TryGetUrlComplete(r)) throw EExceptionWinhttp(GDerniereErreur, u"WinHttpCreateUrl");
  return r;
}

String TypeUrlDecomposee::AuthentificationBasique() const {
  if (Identifiant.empty()) return {};
  // The colon stays even when the password is empty, as Basic authentication needs it to separate
  // the two.
  return u"Authorization: Basic " + Base64DeChaineAnsi(Identifiant + u":" + MotDePasse);
}

// Works on UTF-8 bytes, and the order of the tests ranks the flags: the component flag comes
// before the spaces-only flag, and both before the separate handling of "/", "?", "#" and "%".
String EncoderUrl(StringView ASource, uint32_t AFlags) {
  static constexpr char CHexa[] = "0123456789ABCDEF";
  const std::string LOctets = ChaineVersUtf8(ASource);
  std::string r;
  // A byte grows to three characters at most, so the text is never reallocated.
  r.reserve(LOctets.size() * 3);
  bool LExtra = false;
  for (const char ch : LOctets) {
    const auto b = static_cast<uint8_t>(ch);
    bool LEchapper;
    if (LExtra) {
      LEchapper = false;
    } else if (b >= 0x80) {
      // Bytes outside ASCII are escaped whatever the flags: "é" is C3 A9 and becomes "%C3%A9".
      LEchapper = true;
    } else if (AFlags & URL_ESCAPE_ASCII_URI_COMPONENT) {
      LEchapper = !NonReserve(b);
    } else if (AFlags & URL_ESCAPE_SPACES_ONLY) {
      LEchapper = b == ' ';
    } else if (b == '/' || b == '?' || b == '#') {
      LEchapper = (AFlags & URL_ESCAPE_SEGMENT_ONLY) != 0;
      // From the first "?" or "#" left as it is, all that follows is copied unescaped, even spaces
      // and non-ASCII bytes.
      if (!LEchapper && b != '/' && (AFlags & URL_DONT_ESCAPE_EXTRA_INFO)) LExtra = true;
    } else if (b == '%') {
      LEchapper = (AFlags & URL_ESCAPE_PERCENT) != 0;
    } else {
      LEchapper = Dangereux(b);
    }
    if (LEchapper) {
      r += '%';
      r += CHexa[b >> 4];
      r += CHexa[b & 15];
    } else {
      r += ch;
    }
  }
  return Utf8VersChaine(r);
}

String EncoderPourFormulaireUrl(StringView ASource) {
  String r = EncoderUrl(ASource, URL_ESCAPE_ASCII_URI_COMPONENT | URL_ESCAPE_SEGMENT_ONLY);
  // A "+" of the source is already "%2B" and a literal "%20" is "%2520", so each "%20" found here
  // stands for a space.
  for (size_t p = r.find(u"%20"); p != String::npos; p = r.find(u"%20", p + 1)) r.replace(p, 3, u"+");
  return r;
}

uint32_t DerniereErreurUrl() noexcept { return GDerniereErreur; }

TypeLanceurUrl DefinirLanceurUrl(TypeLanceurUrl ALanceur) {
  // Null brings back the default launcher, so the pointer is never null; the former one is
  // returned for the caller to restore.
  return std::exchange(GLanceurUrl, ALanceur ? ALanceur : &LanceurParDefaut);
}

void OuvrirUrl(StringView AUrl) {
  // Only web and mail addresses go to the launcher: a path or a program name is never run.
  const String LUrl = AdresseWebOuvrable(AUrl);
  // An address that AdresseWebOuvrable answers with an empty text is dropped silently.
  if (LUrl.empty()) return;
  try {
    GLanceurUrl(LUrl);
  } catch (const Exception&) {
    // Nothing is reported.
  }
}
