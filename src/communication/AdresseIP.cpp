#include "AdresseIP.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/OrdreOctets.h"
#include "communication/PointDAttacheSocket.h"

namespace {
String SansEspaces(StringView ATexte) {
  String r;
  for (char16_t c : ATexte)
    if (c != u' ') r += c;
  return r;
}

bool LireEntier(StringView ATexte, int64_t& AValeur) {
  if (ATexte.empty()) return false;
  size_t i = 0;
  bool LNegatif = false;
  if (ATexte[0] == u'-' || ATexte[0] == u'+') {
    LNegatif = ATexte[0] == u'-';
    i = 1;
  }
  if (i == ATexte.size() || ATexte.size() - i > 10) return false;
  int64_t v = 0;
  for (; i < ATexte.size(); ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return false;
    v = v * 10 + (ATexte[i] - u'0');
  }
  AValeur = LNegatif ? -v : v;
  return v <= INT32_MAX;
}

// Cuts a trailing "/n" when n reads as an integer.
bool CouperPrefixe(String& ATexte, int64_t& APrefixe) {
  auto p = ATexte.rfind(u'/');
  if (p == String::npos) return false;
  int64_t n;
  if (!LireEntier(StringView(ATexte).substr(p + 1), n)) return false;
  ATexte.resize(p);
  APrefixe = n;
  return true;
}

// Bit b (0: least significant) of a word array held most significant first.
bool Bit(const std::vector<uint32_t>& A, int b) { return (A[A.size() - 1 - b / 32] >> (b % 32)) & 1u; }
void PoserBit(std::vector<uint32_t>& A, int b, bool v) {
  uint32_t& w = A[A.size() - 1 - b / 32];
  if (v)
    w |= 1u << (b % 32);
  else
    w &= ~(1u << (b % 32));
}
}  // namespace

TypeAdresseIP TypeAdresseIP::FromString(StringView AChaineIP) {
  TypeAdresseIP r;
  String LTexte = SansEspaces(AChaineIP);
  int64_t n = 0;
  bool LAvecPrefixe = CouperPrefixe(LTexte, n);
  TypeAdresseWinsock a;
  if (LireAdresseWinsock(a, AF_INET, LTexte)) {
    r.Addr = {ntohl(reinterpret_cast<sockaddr_in&>(a).sin_addr.s_addr)};
    r.Prefixe = LAvecPrefixe ? static_cast<int32_t>(32 - n) : 0;
  } else if (LireAdresseWinsock(a, AF_INET6, LTexte)) {
    const uint8_t* o = reinterpret_cast<sockaddr_in6&>(a).sin6_addr.s6_addr;
    for (int i = 0; i < 4; ++i) r.Addr.push_back(LireBE<uint32_t>(o + 4 * i));
    r.Prefixe = LAvecPrefixe ? static_cast<int32_t>(128 - n) : 0;
  }
  return r;
}

bool TypeAdresseIP::EstValide(StringView AChaineIP) {
  auto g = FromString(AChaineIP).GenreIP();
  return g == TypeGenreIP::GenreIPv4 || g == TypeGenreIP::GenreIPv6;
}

TypeAdresseIP::TypeGenreIP TypeAdresseIP::GenreIP() const {
  switch (Addr.size()) {
    case 0:
      return TypeGenreIP::Vide;
    case 1:
      return TypeGenreIP::GenreIPv4;
    case 4:
      return TypeGenreIP::GenreIPv6;
    default:
      return TypeGenreIP::Invalide;
  }
}

TypeAdresseIP TypeAdresseIP::Incre(bool& ADebordement) const {
  TypeAdresseIP r = *this;
  ADebordement = false;
  if (r.Addr.empty()) return r;
  for (size_t i = r.Addr.size(); i-- > 0;)
    if (++r.Addr[i] != 0) return r;
  ADebordement = true;
  return r;
}

TypeAdresseIP TypeAdresseIP::Decre(bool& ADebordement) const {
  TypeAdresseIP r = *this;
  ADebordement = false;
  if (r.Addr.empty()) return r;
  for (size_t i = r.Addr.size(); i-- > 0;)
    if (r.Addr[i]-- != 0) return r;
  ADebordement = true;
  return r;
}

TypeAdresseIP TypeAdresseIP::Premier(int32_t AMask) const {
  TypeAdresseIP r = *this;
  int32_t m = AMask == -1 ? Prefixe : AMask;
  const int LBits = static_cast<int>(r.Addr.size() * 32);
  for (int b = 0; b < m && b < LBits; ++b) PoserBit(r.Addr, b, false);
  return r;
}

TypeAdresseIP TypeAdresseIP::Dernier(int32_t AMask) const {
  TypeAdresseIP r = *this;
  int32_t m = AMask == -1 ? Prefixe : AMask;
  const int LBits = static_cast<int>(r.Addr.size() * 32);
  for (int b = 0; b < m && b < LBits; ++b) PoserBit(r.Addr, b, true);
  return r;
}

bool TypeAdresseIP::ComparaisonAdresseIP(const TypeAdresseIP& A, const TypeAdresseIP& B, int& AResultat) {
  AResultat = 0;
  if (A.Addr.size() != B.Addr.size()) {
    AResultat = A.Addr.size() < B.Addr.size() ? -1 : 1;
  } else {
    for (size_t i = 0; i < A.Addr.size() && AResultat == 0; ++i)
      if (A.Addr[i] != B.Addr[i]) AResultat = A.Addr[i] < B.Addr[i] ? -1 : 1;
    if (AResultat == 0 && A.Prefixe != B.Prefixe) AResultat = A.Prefixe < B.Prefixe ? -1 : 1;
  }
  return AResultat != 0;
}

void TypeAdresseIP::GetAdressePrefixe(String& AAdresse, String& APrefixe) const {
  AAdresse.clear();
  APrefixe.clear();
  TypeAdresseWinsock a{};
  int LBits;
  if (Addr.size() == 1) {
    auto& v4 = reinterpret_cast<sockaddr_in&>(a);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(Addr[0]);
    LBits = 32;
  } else if (Addr.size() == 4) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
    v6.sin6_family = AF_INET6;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) v6.sin6_addr.s6_addr[4 * i + j] = static_cast<uint8_t>(Addr[i] >> (24 - 8 * j));
    LBits = 128;
  } else {
    return;
  }
  try {
    AdresseWinsockVersChaine(a, AAdresse);
  } catch (const Exception&) {
    AAdresse.clear();
    return;
  }
  APrefixe = Format(u"/%d", LBits - Prefixe);
}

String TypeAdresseIP::EnChaine() const {
  String a, p;
  GetAdressePrefixe(a, p);
  return Prefixe != 0 ? a + p : a;
}

std::vector<TypeAdresseIP> TypeAdresseIP::ConvertirInterval(const TypeAdresseIP& ADebut, const TypeAdresseIP& AFin) {
  std::vector<TypeAdresseIP> r;
  if (ADebut.Addr.size() != AFin.Addr.size() || ADebut.Addr.empty()) return r;
  const int LBits = static_cast<int>(ADebut.Addr.size() * 32);
  int H = -1;
  for (int b = LBits - 1; b >= 0; --b)
    if (Bit(ADebut.Addr, b) != Bit(AFin.Addr, b)) {
      H = b;
      break;
    }
  if (H < 0) return {ADebut.Copie()};
  if (Bit(ADebut.Addr, H)) return ConvertirInterval(AFin, ADebut);

  auto Bloc = [](std::vector<uint32_t> AAddr, int APrefixe) {
    TypeAdresseIP b;
    b.Addr = std::move(AAddr);
    b.Prefixe = APrefixe;
    return b;
  };
  // Lower half, aligned upwards.
  bool LDebord;
  TypeAdresseIP LAvant = ADebut.Decre(LDebord);
  bool LBasUnBloc = LDebord || Bit(LAvant.Addr, H);
  if (LBasUnBloc) {
    r.push_back(Bloc(ADebut.Dernier(H).Addr, H));
  } else {
    std::vector<uint32_t> v = LAvant.Addr;
    for (int b = 0; b < H; ++b)
      if (!Bit(v, b)) {
        PoserBit(v, b, true);
        r.push_back(Bloc(v, b));
      }
  }
  // Upper half, aligned downwards.
  TypeAdresseIP LApres = AFin.Incre(LDebord);
  if (LDebord || !Bit(LApres.Addr, H)) {
    if (LBasUnBloc)
      r.back() = Bloc(AFin.Addr, H + 1);
    else
      r.push_back(Bloc(AFin.Addr, H));
  } else {
    std::vector<uint32_t> v = LApres.Addr;
    for (int b = 0; b < H; ++b)
      if (Bit(v, b)) {
        PoserBit(v, b, false);
        TypeAdresseIP LBloc = Bloc(v, b);
        r.push_back(LBloc.Dernier());  // written as its last address, like the others
      }
  }
  return r;
}

// ---- TIPAddress

TIPAddress::TIPAddress(uint32_t AAdresseIPv4Reseau) : FFamille(AF_INET), FIPv4(AAdresseIPv4Reseau) {}

TIPAddress::TIPAddress(const uint8_t (&AAdresseIPv6)[16], uint32_t AScope) : FFamille(AF_INET6), FScope(AScope) {
  std::memcpy(FIPv6, AAdresseIPv6, 16);
}

std::unique_ptr<TIPAddress> TIPAddress::Parse(StringView AChaine) {
  String LTexte = SansEspaces(AChaine);
  int64_t n = 0;
  uint32_t LScope = CouperPrefixe(LTexte, n) ? static_cast<uint32_t>(128 - n) : 0;
  if (LTexte == u"255.255.255.255") return std::make_unique<TIPAddress>(INADDR_BROADCAST);
  std::string u = ChaineVersUtf8(LTexte);
  in_addr_t v4 = inet_addr(u.c_str());
  if (v4 != INADDR_NONE) return std::make_unique<TIPAddress>(v4);
  TypeAdresseWinsock a;
  if (!LireAdresseWinsock(a, AF_INET6, LTexte)) return nullptr;
  uint8_t o[16];
  std::memcpy(o, reinterpret_cast<sockaddr_in6&>(a).sin6_addr.s6_addr, 16);
  return std::make_unique<TIPAddress>(o, LScope);
}

String TIPAddress::TryParse(StringView AChaine) {
  String LIgnore;
  return TryParse(AChaine, LIgnore);
}

String TIPAddress::TryParse(StringView AChaine, String& AIPFormattee) {
  auto p = Parse(AChaine);
  if (!p) return Format(ChargerRessource(SChaineAdresseInvalide), {AChaine});
  AIPFormattee = p->ToString();
  return {};
}

bool TIPAddress::IsLoopback() const { return (ntohl(FIPv4) >> 24) == 127; }

String TIPAddress::ToString() const {
  if (FFamille == AF_INET) {
    in_addr a{FIPv4};
    return Utf8VersChaine(inet_ntoa(a));
  }
  char t[INET6_ADDRSTRLEN];
  if (!inet_ntop(AF_INET6, FIPv6, t, sizeof t)) return {};
  String s = Utf8VersChaine(t);
  if (FScope > 0) s = Format(u"%s/%d", s, static_cast<int>(128 - FScope));
  return s;
}

// ---- ports

TypeGenrePort ClassePort(int32_t APort) {
  if (APort == 0) return gpNul;
  if (APort < 0 || APort > 65535) return gpNumeroInvalide;
  if (APort <= 1023) return gpReserve;
  if (APort <= 49151) return gpEnregistre;
  return gpDynamique;
}

TypeGenrePort AnalyserPort(StringView ATexte, int32_t& APort) {
  APort = 0;
  if (ATexte.empty()) return gpNul;
  size_t LDebutChiffres = (ATexte[0] == u'-' || ATexte[0] == u'+') ? 1 : 0;
  if (ATexte.size() > LDebutChiffres && ATexte.find_first_not_of(u"0123456789", LDebutChiffres) == StringView::npos) {
    int64_t n;
    if (!LireEntier(ATexte, n) || n < 0 || n > 65535) return gpNumeroInvalide;
    APort = static_cast<int32_t>(n);
    return ClassePort(APort);
  }
  std::string LNom = ChaineVersUtf8(ATexte);
  servent* s = getservbyname(LNom.c_str(), "tcp");
  if (!s) s = getservbyname(LNom.c_str(), "6");
  if (!s) return gpServiceInconnu;
  APort = ntohs(static_cast<uint16_t>(s->s_port));
  return ClassePort(APort);
}

uint16_t PortDepuisChaine(StringView ATexte) {
  int32_t p;
  auto g = AnalyserPort(ATexte, p);
  if (g != gpReserve && g != gpEnregistre && g != gpDynamique)
    throw EConvertError(Format(ChargerRessource(SNumeroPortInvalideTexte), {ATexte}));
  return static_cast<uint16_t>(p);
}

String PortEnChaine(int32_t APort) { return APort == 0 ? String() : Format(u"%d", APort); }

bool VerifierPort(int32_t APort, bool AAccepterReserve, const uint16_t* APortsInterdits, int32_t ADernierIndice,
                  String& AMessage) {
  AMessage.clear();
  bool r;
  switch (ClassePort(APort)) {
    case gpReserve:
      r = true;
      if (!AAccepterReserve) AMessage = Format(ChargerRessource(SPortReserve), {APort});
      break;
    case gpEnregistre:
    case gpDynamique:
      r = true;
      break;
    default:
      AMessage = Format(ChargerRessource(SNumeroPortInvalide), {APort});
      return false;
  }
  if (APortsInterdits)
    for (int32_t i = 0; i <= ADernierIndice; ++i)
      if (APortsInterdits[i] == APort) {
        AMessage = Format(ChargerRessource(SPortInterdit), {APort});
        return false;
      }
  return r;
}

bool VerifierPortTexte(StringView ATexte, bool AAccepterReserve, const uint16_t* APortsInterdits,
                       int32_t ADernierIndice, int32_t& APort, String& AMessage) {
  switch (AnalyserPort(ATexte, APort)) {
    case gpServiceInconnu:
      AMessage = Format(ChargerRessource(SServiceIntrouvable), {ATexte});
      return false;
    case gpNumeroInvalide:
      AMessage = Format(ChargerRessource(SNumeroPortInvalideTexte), {ATexte});
      return false;
    default:
      AMessage.clear();
      return VerifierPort(APort, AAccepterReserve, APortsInterdits, ADernierIndice, AMessage);
  }
}

std::vector<String> AdressesIPLocales() {
  std::vector<String> r;
  ifaddrs* LListe = nullptr;
  if (getifaddrs(&LListe) != 0) return r;
  for (ifaddrs* p = LListe; p; p = p->ifa_next) {
    if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || (p->ifa_flags & IFF_LOOPBACK)) continue;
    r.push_back(Utf8VersChaine(inet_ntoa(reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr)));
  }
  freeifaddrs(LListe);
  return r;
}

String AdressesIPLocalesEnChaine() {
  String r;
  for (const auto& a : AdressesIPLocales()) {
    if (!r.empty()) r += u", ";
    r += a;
  }
  return r;
}

bool EstAdresseLocale(StringView ATexte, bool AAccepterBouclage) {
  auto p = TIPAddress::Parse(ATexte);
  if (!p) return false;
  if (AAccepterBouclage && p->IsLoopback()) return true;
  if (p->AddressFamily() != AF_INET) return false;
  String t = p->ToString();
  for (const auto& a : AdressesIPLocales())
    if (a == t) return true;
  return false;
}
