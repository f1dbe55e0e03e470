/*
 * Runs the relay's half of a challenge login and keeps its state in memory. A login is a chain of
 * calls on one exchange, named by random bytes and held in a map: InitialiserLogin creates it,
 * IdentifierUtilisateur finds the user, AuthentifierUtilisateur checks the password challenge and
 * sets the channel secret, SeLoguer turns it into a session. Each call looks the exchange up with
 * the step it expects, so calls out of order are refused; the automatic grant creates one already
 * at the last step. Tries are counted in a second map, keyed by the network or local peer. The
 * user base, from a file or the built-in test user, is referred to by index, and the free
 * functions at the end build the sessions manager and close sessions on disconnection.
 */
#include "AuthentificationRelais.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "PublicationEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"
#include "base/KVTickCount.h"
#include "base/TexteSecret.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/PointDAttache.h"
#include "system/Hachage.h"
#include "system/OpenSslDiffere.h"

namespace {
constexpr size_t CTailleDonneesOpaques = 32;
constexpr size_t CEchangesMax = 64;
// Durations are in milliseconds, the unit they are added to TickCountCourant in: 120000 is two
// minutes.
constexpr int64_t CDureeEchange = 120000;
constexpr int32_t CEchecsAvantBlocage = 5;
constexpr int64_t CDureeBlocage = 60000;
constexpr int32_t CTailleMinMotDePasse = 8;
// Serves for the login's cipher and also as the folding mode announced for a password marked as
// folded, so a change here touches both.
const TCompareOptions CModeLogin{coIgnoreCase, coIgnoreNonSpace};

// Aleas, exchange names and channel secrets all come from here, so the generator behind it has to
// stay unpredictable.
TBytes Aleatoire(size_t ALongueur) {
  TBytes r(ALongueur, 0);
  GenererOctetsAleatoires(r.data(), r.size());
  return r;
}

// CRYPTO_memcmp takes the same time wherever the first difference lies, so a reply's timing does
// not tell how many bytes of a challenge answer were right. It takes one length for both buffers,
// hence the size test first.
bool MemesOctets(const TBytes& A, const TBytes& B) {
  return A.size() == B.size() && ApiCrypto().CRYPTO_memcmp(A.data(), B.data(), A.size()) == 0;
}

// The authentication cipher of a user, from its stored fingerprint.
TRef<IChiffreur> ChiffreurUtilisateur(const TypeUtilisateurRelais& AUtilisateur) {
  // The stored fingerprint stands in for the password as it is, without another hash: the relay
  // can check a challenge without ever holding the clear password.
  return CreerChiffreurAuthentification(TypeLoginChiffre::Create(AUtilisateur.Login), CModeLogin,
                                        MotDePasseChiffreTelQuel(AUtilisateur.Empreinte));
}

// Blanks around a field are dropped, so "essai ; 1" gives the login "essai".
String ChampFichier(const std::string& AChamp) { return Trim(Utf8VersChaine(AChamp)); }

// The peer on the far side of a channel whose description (the end point's, "…\"handle\":\"0x…\"…") is
// given: "ip <address>" for a socket client (without its port), "uid <account>" for a local pipe's. Empty
// when the description names no channel this process can look at.
std::string PairDuCanal(const String& ADescription) {
  // The prefix length used below comes from char_traits, which leaves out the terminating zero;
  // sizeof would count it and start one character too far.
  static constexpr char16_t CPoignee[] = u"\"handle\":\"0x";
  const size_t p = ADescription.find(CPoignee);
  if (p == String::npos) return {};
  uint64_t LCanal = 0;
  size_t n = 0;
  // Reads at most 16 digits, the 64 bits of LCanal, and stops at the first character that is not
  // hexadecimal, normally the closing quote. For "0x1f": 1, then 1 << 4 | 15 = 31.
  for (size_t i = p + std::char_traits<char16_t>::length(CPoignee); i < ADescription.size() && n < 16; ++i, ++n) {
    const char16_t c = ADescription[i];
    const int v = c >= u'0' && c <= u'9'   ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                           : -1;
    if (v < 0) break;
    LCanal = LCanal << 4 | static_cast<uint64_t>(v);
  }
  // Tells "no digit at all" apart from a handle whose value is 0.
  if (n == 0) return {};
  const int fd = DescripteurCanal(static_cast<TypeCanal>(LCanal));
  sockaddr_storage a{};
  socklen_t l = sizeof a;
  // Fails when the descriptor is not a connected socket; the empty result makes ClePair go on to
  // the next channel of the route.
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &l) != 0) return {};
  char t[INET6_ADDRSTRLEN] = {};
  // The port is left out because a client usually gets a new one at each connection, which would
  // give it a fresh count of tries. The "ip " and "uid " prefixes keep the two kinds of key apart
  // in the same map.
  if (a.ss_family == AF_INET)
    return inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a)->sin_addr, t, sizeof t) ? std::string("ip ") + t
                                                                                          : std::string();
  if (a.ss_family == AF_INET6)
    return inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr, t, sizeof t) ? std::string("ip ") + t
                                                                                             : std::string();
  // A local socket's client has no address to tell it by, so the kernel's record of the peer's
  // account is used: two processes of one account share a key.
  if (a.ss_family == AF_UNIX) {
    ucred c{};
    socklen_t lc = sizeof c;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &c, &lc) == 0) return "uid " + std::to_string(c.uid);
  }
  return {};
}

// Closes a client's sessions when its identifier leaves the relay's interlocutor.
class TAbonneDeconnexionsRelais : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneDeconnexionsRelais(IGestionSessionsUtilisateurs* ASessions)
      : TAbonneInterlocuteurVide(true), FSessions(ASessions) {}
  // The identifier is the one SeLoguer gave the session as its caller, which is how the sessions
  // to close are found.
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    FSessions->FermerSessionsInterlocuteur(AIdentifiant, nullptr, {});
  }

 private:
  TRef<IGestionSessionsUtilisateurs> FSessions;
};
}  // namespace

// ---------------------------------------------------------------------------

TypeUtilisateurRelais TBaseUtilisateursRelais::Creer(const String& ALogin, uint32_t AIdent, const String& AMotDePasse,
                                                     bool AMotDePasseReplie) {
  TypeUtilisateurRelais u;
  u.Login = ALogin;
  u.IdentUtilisateur = AIdent;
  // The alea is kept as text, 32 hexadecimal digits for 16 bytes, and it is that text which goes
  // into the fingerprint, not the raw bytes.
  u.Alea = OctetsEnHexa(Aleatoire(16));
  u.MotDePasseReplie = AMotDePasseReplie;
  u.Empreinte = CalculerEmpreinteMotDePasse(MotDePasseChiffreTelQuel(AMotDePasse), MotDePasseChiffreTelQuel(u.Alea),
                                            AMotDePasseReplie)
                    .ValeurEnClair();
  return u;
}

TBaseUtilisateursRelais TBaseUtilisateursRelais::Essai() {
  TBaseUtilisateursRelais b;
  b.FEssai = std::make_shared<TUtilisateurDiffere>();
  return b;
}

// Works on a const base through its mutable fields. Copies made before the first look share one
// TUtilisateurDiffere, and call_once makes its user for whichever copy comes first, so they all
// have the same alea and fingerprint. If Creer throws, the flag stays unset and FEssai stays in
// place: the next look tries again.
void TBaseUtilisateursRelais::Completer() const {
  if (!FEssai) return;
  TUtilisateurDiffere& e = *FEssai;
  std::call_once(e.Fait, [&e] { e.Utilisateur = Creer(CLoginEssaiRelais, 1, CMotDePasseEssaiRelais, false); });
  // Both accessors of the base come through here first, so the test user takes index 0 before any
  // other user is added. Later users go to the end, and the indexes kept in exchanges stay valid.
  FUtilisateurs.insert(FUtilisateurs.begin(), e.Utilisateur);
  FEssai.reset();
}

TBaseUtilisateursRelais TBaseUtilisateursRelais::Charger(const std::string& AFichier) {
  struct stat LEtat {};
  if (::stat(AFichier.c_str(), &LEtat) != 0)
    throw Exception(u"Fichier des utilisateurs introuvable : " + Utf8VersChaine(AFichier));
  // Any right for the group or for others refuses the file: 0600 gives 0 and passes, 0640 leaves
  // 040 and raises.
  if ((LEtat.st_mode & 077) != 0)
    throw Exception(u"Le fichier des utilisateurs ne doit être lisible que par son propriétaire : " +
                    Utf8VersChaine(AFichier));
  std::ifstream f(AFichier);
  TBaseUtilisateursRelais b;
  std::string LLigne;
  int32_t LNumero = 0;
  while (std::getline(f, LLigne)) {
    // Counted before blank lines and comments are skipped, so the number in the error is the one
    // an editor shows.
    ++LNumero;
    // getline only removes the line feed; a file with CRLF line ends would otherwise keep a
    // carriage return in its last field.
    if (!LLigne.empty() && LLigne.back() == '\r') LLigne.pop_back();
    if (LLigne.empty() || LLigne[0] == '#') continue;
    std::vector<std::string> c;
    size_t p = 0;
    // Cuts at each ';' and keeps empty fields; the rest after the last one is added below.
    // "a;1;b;c" gives four fields, while "a;1;b;c;" gives a fifth, empty one, which is not "R" and
    // makes the line incorrect.
    for (size_t q; (q = LLigne.find(';', p)) != std::string::npos; p = q + 1) c.push_back(LLigne.substr(p, q - p));
    c.push_back(LLigne.substr(p));
    TypeUtilisateurRelais u;
    bool LCorrect = c.size() == 4 || (c.size() == 5 && ChampFichier(c[4]) == u"R");
    if (LCorrect) {
      u.Login = ChampFichier(c[0]);
      u.Alea = ChampFichier(c[2]);
      u.Empreinte = ChampFichier(c[3]);
      u.MotDePasseReplie = c.size() == 5;
      // stoul throws on a field without a number or one too large for it; this is turned into the
      // same error as other malformed lines, with the line's number.
      try {
        u.IdentUtilisateur = static_cast<uint32_t>(std::stoul(c[1]));
      } catch (const std::exception&) {
        LCorrect = false;
      }
      // The decoded bytes are thrown away: decoding only proves that the 64 characters are
      // hexadecimal. Lower case is refused because the fingerprint is used as text in the cipher,
      // where "ab" and "AB" are different passwords.
      uint8_t h[32];
      LCorrect = LCorrect && !u.Login.empty() && !u.Alea.empty() && u.Empreinte.size() == 64 &&
                 TryHexaEnOctets(u.Empreinte, h, sizeof h) && u.Empreinte.find_first_of(u"abcdef") == String::npos;
    }
    if (!LCorrect) throw Exception(Format(u"Ligne %d incorrecte dans le fichier des utilisateurs", LNumero));
    b.Ajouter(std::move(u));
  }
  return b;
}

// ---------------------------------------------------------------------------

TServiceAuthentificationRelais::TServiceAuthentificationRelais(IInterlocuteur* AInterlocuteur,
                                                               const TBaseUtilisateursRelais& ABase,
                                                               IGestionSessionsUtilisateurs* ASessions,
                                                               const TParametresAuthentificationRelais& AParametres)
    : TImplemente(true), FInterlocuteur(AInterlocuteur), FBase(ABase), FSessions(ASessions), FParametres(AParametres) {}

void TServiceAuthentificationRelais::Publier(IInterlocuteur* AInterlocuteur, const TBaseUtilisateursRelais& ABase,
                                             IGestionSessionsUtilisateurs* ASessions,
                                             const TParametresAuthentificationRelais& AParametres) {
  if (!AParametres.Publiee) return;
  // One object is published under every interface, so the exchanges, the counts of tries and the
  // test switches are common to them. It holds its own copy of the base: a user added by
  // CreerPremierSuperAdministrateur goes into that copy, not into ABase or a file.
  TRef<TServiceAuthentificationRelais> s =
      NouveauRef<TServiceAuthentificationRelais>(AInterlocuteur, ABase, ASessions, AParametres);
  if (AParametres.PremierSuperAdministrateur) PublierServiceEssai<IServiceASGestionUtilisateurs>(AInterlocuteur, s);
  PublierServiceEssai<IServiceASAuthentification>(AInterlocuteur, s);
  PublierServiceEssai<IServiceASAuthentificationAsync>(AInterlocuteur, s);
  PublierServiceEssai<IEssaiAuthentificationRelais>(AInterlocuteur, s);
}

TBytes TServiceAuthentificationRelais::AuthentificationNecessaire(bool, TBytes& ADonneesOpaques) {
  // Empty opaque data together with an empty result is the answer "show the dialog", so the output
  // is cleared before any early return.
  ADonneesOpaques.clear();
  // Without a user to grant or without the shared key, the identification dialog is needed.
  TRef<IChiffreur> LChiffreur;
  if (FParametres.LoginAutomatique.empty() || !TryCreerChiffreurAuthentificationAutomatique(LChiffreur))
    return TBytes();
  const auto& LUtilisateurs = FBase.Utilisateurs();
  // This comparison is exact, unlike the login's cipher, which ignores case and accents: the
  // parameter must be written as in the base.
  auto it = std::find_if(LUtilisateurs.begin(), LUtilisateurs.end(),
                         [&](const TypeUtilisateurRelais& u) { return u.Login == FParametres.LoginAutomatique; });
  if (it == LUtilisateurs.end()) return TBytes();
  // The exchange starts at the last step, with its user already known, so the caller can go
  // straight to SeLoguer with these opaque data.
  ADonneesOpaques = NouvelEchange(TypeEtape::Authentifie, static_cast<int32_t>(it - LUtilisateurs.begin()));
  TypeReponseAuthentificationASUtilisateur r{
      it->IdentUtilisateur, FParametres.PremierSuperAdministrateur && !FSuperAdministrateurCree, DonnerSecret()};
  TBytes LBloc = EcrireReponseAuthentificationAS(r);
  TBytes LReponse = LChiffreur->Chiffrer(LBloc);
  // Both buffers hold the channel secret in clear; they are wiped once the enciphered answer
  // exists.
  EffacerMemoire(LBloc.data(), LBloc.size());
  EffacerMemoire(r.SecretChiffrement.data(), r.SecretChiffrement.size());
  return LReponse;
}

TServiceAuthentificationRelais::TEchange* TServiceAuthentificationRelais::Echange(const TBytes& ADonnees,
                                                                                  TypeEtape AEtape) {
  // The pointer returned leads into the map: it survives the insertion or removal of other
  // exchanges, but not the erasure of its own. Callers must read what they need before erasing.
  auto it = FEchanges.find(ADonnees);
  if (it == FEchanges.end()) return nullptr;
  // An exchange belongs to its caller and to its step; an expired one is gone.
  if (it->second.Echeance < TickCountCourant()) {
    FEchanges.erase(it);
    return nullptr;
  }
  // A wrong caller or a wrong step gets nothing, but the exchange is left in place, so another
  // client cannot destroy a login under way by naming it.
  if (it->second.Appelant != FInterlocuteur->GetIdAppelant() || it->second.Etape != AEtape) return nullptr;
  return &it->second;
}

std::string TServiceAuthentificationRelais::ClePair() {
  const TGUID LAppelant = FInterlocuteur->GetIdAppelant();
  // The nearest channel on the caller's route: its peer, whatever identifier the caller declares.
  const TypeInfoItineraire LItineraire = FInterlocuteur->GetItineraire(LAppelant);
  // Goes backwards over the route, skips the interlocutors and keeps the first channel whose peer
  // can be read. When there is none, the declared identifier is the key that remains.
  for (auto it = LItineraire.rbegin(); it != LItineraire.rend(); ++it)
    if (!it->EstInterlocuteur)
      if (std::string LPair = PairDuCanal(it->Nom); !LPair.empty()) return LPair;
  return "appelant " + ChaineVersUtf8(LAppelant.ToString());
}

void TServiceAuthentificationRelais::NoterEchec() {
  TEchecs& e = FEchecs[ClePair()];
  // The fifth try sets the count back to 0 and starts the minute of refusal, so a peer has five
  // new tries once it is over. The entry is created with zeros at a peer's first try.
  if (++e.Nombre >= CEchecsAvantBlocage) {
    e.Nombre = 0;
    e.BloqueJusqua = TickCountCourant() + CDureeBlocage;
  }
}

TBytes TServiceAuthentificationRelais::NouvelEchange(TypeEtape AEtape, int32_t AUtilisateur) {
  const int64_t LMaintenant = TickCountCourant();
  // Expired exchanges go first, so that a live one is only sacrificed when 64 are really pending.
  // All last equally long, so the earliest deadline is the oldest exchange's.
  std::erase_if(FEchanges, [&](const auto& e) { return e.second.Echeance < LMaintenant; });
  if (FEchanges.size() >= CEchangesMax) {
    auto LPlusAncien = std::min_element(FEchanges.begin(), FEchanges.end(), [](const auto& x, const auto& y) {
      return x.second.Echeance < y.second.Echeance;
    });
    FEchanges.erase(LPlusAncien);
  }
  TBytes LDonnees = Aleatoire(CTailleDonneesOpaques);
  TEchange e;
  e.Appelant = FInterlocuteur->GetIdAppelant();
  e.Echeance = LMaintenant + CDureeEchange;
  e.Etape = AEtape;
  e.Utilisateur = AUtilisateur;
  FEchanges.emplace(LDonnees, e);
  return LDonnees;
}

TBytes TServiceAuthentificationRelais::DonnerSecret() {
  TBytes LSecret = Aleatoire(32);
  // The caller's channel takes the secret now; the answer that carries it still leaves under the control cipher.
  const TGUID LMoi = FInterlocuteur->GetIdentifiant();
  FInterlocuteur->EnvoyerParametreIntermediaire(LMoi, FInterlocuteur->GetIdAppelant(), LMoi, LSecret);
  return LSecret;
}

TBytes TServiceAuthentificationRelais::InitialiserLogin() {
  // Test switch, used up by the next call from whichever client; it adds nothing to the peer's
  // count of tries.
  if (FRefuserProchainLogin) {
    FRefuserProchainLogin = false;
    return TBytes();
  }
  // Uses find rather than operator[], so asking for a login does not create an entry for a peer
  // that never failed.
  auto b = FEchecs.find(ClePair());
  if (b != FEchecs.end() && b->second.BloqueJusqua > TickCountCourant()) return TBytes();
  // -1 means no user yet, and stays that way if the identification matches no login.
  return NouvelEchange(TypeEtape::Initialise, -1);
}

TypeReponseIdentificationUtilisateur TServiceAuthentificationRelais::IdentifierUtilisateur(
    TBytes& ADonneesOpaquesLogin, const TBytes& AReponseDefiIdentification) {
  TEchange* e = Echange(ADonneesOpaquesLogin, TypeEtape::Initialise);
  if (!e) throw ESAEchecAuthentification();
  const auto& LUtilisateurs = FBase.Utilisateurs();
  // The client does not send its login but the opaque data enciphered under a key made of it. The
  // relay does the same with each login it knows until one result is equal, so the cost grows with
  // the size of the base.
  for (size_t i = 0; i < LUtilisateurs.size(); ++i) {
    TRef<IChiffreur> c = CreerChiffreurIdentification(TypeLoginChiffre::Create(LUtilisateurs[i].Login));
    if (MemesOctets(c->Chiffrer(ADonneesOpaquesLogin), AReponseDefiIdentification)) {
      e->Utilisateur = static_cast<int32_t>(i);
      break;
    }
  }
  // Set for an unknown login too, so the next call follows the same path; the same opaque data
  // cannot be identified a second time.
  e->Etape = TypeEtape::Identifie;
  // Every identification counts as a try until an authentication succeeds, a known login's as an unknown
  // one's: the logins of the base cannot be sorted out by asking, past the tries a peer is allowed.
  NoterEchec();
  TypeReponseIdentificationUtilisateur r;
  r.ModeComparaisonLogin = CModeLogin;
  if (e->Utilisateur < 0) {
    // An unknown login is answered like a known one: it fails at authentication.
    e->AleaInconnu = OctetsEnHexa(Aleatoire(16));
    r.AleaPourEmpreinteMotDePasse = TypeMotDePasseChiffre::Create(e->AleaInconnu).ValeurHexa();
    return r;
  }
  const TypeUtilisateurRelais& u = LUtilisateurs[static_cast<size_t>(e->Utilisateur)];
  // Tells the client to fold the password before hashing it, since the stored fingerprint is that
  // of the folded one.
  if (u.MotDePasseReplie) r.ModeComparaisonMotDePasse = CModeLogin;
  r.AleaPourEmpreinteMotDePasse = TypeMotDePasseChiffre::Create(u.Alea).ValeurHexa();
  return r;
}

TBytes TServiceAuthentificationRelais::AuthentifierUtilisateur(TBytes& ADonneesOpaquesLogin,
                                                               const TBytes& AReponseDefiAuthentification) {
  TEchange* e = Echange(ADonneesOpaquesLogin, TypeEtape::Identifie);
  // The try was counted at the identification.
  if (!e || e->Utilisateur < 0) {
    // A failed authentication uses up the exchange, here and below. Another password needs a new
    // InitialiserLogin and a new identification, which is where tries are counted.
    if (e) FEchanges.erase(ADonneesOpaquesLogin);
    return TBytes();
  }
  const TypeUtilisateurRelais& u = FBase.Utilisateurs()[static_cast<size_t>(e->Utilisateur)];
  TRef<IChiffreur> c = ChiffreurUtilisateur(u);
  if (!MemesOctets(c->Chiffrer(ADonneesOpaquesLogin), AReponseDefiAuthentification)) {
    FEchanges.erase(ADonneesOpaquesLogin);
    return TBytes();
  }
  // A success forgets the peer's earlier tries, the one counted for this very login included.
  FEchecs.erase(ClePair());
  e->Etape = TypeEtape::Authentifie;
  TypeReponseAuthentificationASUtilisateur r{u.IdentUtilisateur, false, Aleatoire(32)};
  TBytes LBloc = EcrireReponseAuthentificationAS(r);
  // Test switch: cuts the answer short, for one answer only. The secret starts at byte 5 of the
  // block, so a length of 20 leaves a secret of 15 bytes, and one of 5 or less leaves none. The
  // channel is given the shortened secret, to match what the client will read.
  if (FLongueurReponse >= 0 && static_cast<size_t>(FLongueurReponse) < LBloc.size()) {
    LBloc.resize(static_cast<size_t>(FLongueurReponse));
    r.SecretChiffrement = LBloc.size() > 5 ? LBloc.substr(5) : TBytes();
  }
  FLongueurReponse = -1;
  // The caller's channel takes the secret now; this answer still leaves under the control cipher.
  if (!r.SecretChiffrement.empty()) {
    const TGUID LMoi = FInterlocuteur->GetIdentifiant();
    FInterlocuteur->EnvoyerParametreIntermediaire(LMoi, FInterlocuteur->GetIdAppelant(), LMoi, r.SecretChiffrement);
  }
  // Enciphered under the key made of the user's fingerprint, which the client has to derive from
  // the password to read its identifier and secret.
  TBytes LReponse = c->Chiffrer(LBloc);
  EffacerMemoire(LBloc.data(), LBloc.size());
  EffacerMemoire(r.SecretChiffrement.data(), r.SecretChiffrement.size());
  return LReponse;
}

bool TServiceAuthentificationRelais::SeLoguer(const TBytes& ADonneesOpaquesLogin, TGUID& AJetonObtenu,
                                              String& AMessageRefus) {
  // A refusal thus leaves a null token, whatever the caller passed in.
  AJetonObtenu = TGUID();
  TEchange* e = Echange(ADonneesOpaquesLogin, TypeEtape::Authentifie);
  if (!e) {
    // Same message for an expired exchange, another caller's or one at the wrong step: the client
    // is not told which.
    AMessageRefus = ChargerRessource(SIdentifiantOuMotDePasseIncorrect);
    return false;
  }
  // Taken before the erasure, which makes e invalid. Erasing the exchange makes it good for a
  // single session.
  const TypeUtilisateurRelais u = FBase.Utilisateurs()[static_cast<size_t>(e->Utilisateur)];
  FEchanges.erase(ADonneesOpaquesLogin);
  const TGUID LJeton = TGUID::Nouveau();
  FSessions->CreerSessionClientExecutable(PKV_VELARIN, GAO_AdminRelais, TypeVersion{}, String(), false, TGUID(), false,
                                          LJeton, FInterlocuteur->GetIdAppelant(), FInterlocuteur, 3, AutoriseModif, 0,
                                          u.IdentUtilisateur, 0, ML_ModeAdministratif, false);
  AJetonObtenu = LJeton;
  return true;
}

void TServiceAuthentificationRelais::RecupererOptionsGenerationMotDePasse(int32_t& ATailleMin,
                                                                          TypeOptionsGenerationMotDePasse& AOptions) {
  // These values announce the rules that CreerPremierSuperAdministrateur enforces (length, one
  // letter, one digit); keep the two in step.
  ATailleMin = CTailleMinMotDePasse;
  AOptions = TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
}

void TServiceAuthentificationRelais::CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                                                     const TypeLoginChiffre& ALogin,
                                                                     const TypeMotDePasseChiffre& AMotDePasse) {
  if (FSuperAdministrateurCree) throw ESANonAutorise(u"Un superadministrateur existe déjà."_s);
  const String LLogin = Trim(ALogin.ValeurEnClair());
  String LMotDePasse = AMotDePasse.ValeurEnClair();
  // Only unaccented letters count: "é" is accepted in the password but does not serve as its
  // letter.
  const bool LLettre =
      LMotDePasse.find_first_of(u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != String::npos;
  const bool LChiffre = LMotDePasse.find_first_of(u"0123456789") != String::npos;
  const bool LCorrect = !Trim(ANom).empty() && !Trim(APrenom).empty() && LLogin.size() >= 2 &&
                        LMotDePasse.size() >= static_cast<size_t>(CTailleMinMotDePasse) && LLettre && LChiffre;
  if (!LCorrect) {
    // The size is in characters and the wipe works in bytes, hence the factor: 14 characters are
    // 28 bytes. Both ways out, refusal and success, wipe this copy.
    EffacerMemoire(LMotDePasse.data(), LMotDePasse.size() * sizeof(char16_t));
    throw Exception(u"Le mot de passe ne respecte pas les règles de sécurité."_s);
  }
  // One more than the highest identifier in use, and at least 1: with users 1 and 7 the new one
  // gets 8. Gaps are not filled.
  uint32_t LIdent = 1;
  for (const auto& u : FBase.Utilisateurs()) LIdent = std::max(LIdent, u.IdentUtilisateur + 1);
  FBase.Ajouter(TBaseUtilisateursRelais::Creer(LLogin, LIdent, LMotDePasse, false));
  EffacerMemoire(LMotDePasse.data(), LMotDePasse.size() * sizeof(char16_t));
  // Set last: if making the user throws, the creation can be asked for again.
  FSuperAdministrateurCree = true;
}

void TServiceAuthentificationRelais::SeDeloguer() {
  // The call's token made its session current: it closes when the call ends.
  const TypeContexteSessionCourante c = FSessions->GetContexteSessionCourante();
  // A null identifier means that the call came without a session, and there is nothing to close.
  if (!c.IdSession.EstNul()) FSessions->FermerSessionClient(c.IdSession, 0, FInterlocuteur);
}

TRef<TGestionSessionsUtilisateurs> CreerGestionSessionsRelais() {
  TRef<IInformationApplication> LInformation(
      NouveauRef<TInformationApplicationCommuneOrvik>(PKV_VELARIN, GAO_Relais, false, FRANCE, 0));
  TRef<TGestionSessionsUtilisateurs> g = NouveauRef<TGestionSessionsUtilisateurs>(
      LInformation.Get(), TRef<IAccesseurLectureEcritureSessionCourante>(NouveauRef<TGestionSessionCourante>()).Get(),
      nullptr);
  // Each kind of identity, administrative and anonymous, needs both its factory and its filler;
  // add or remove them in pairs.
  g->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
  g->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdminServeurAnonyme>());
  g->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdministratifAS>());
  g->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdminServeurAnonyme>());
  return g;
}

// Needed beside SeDeloguer for clients that leave without logging out. Give it the same sessions
// manager as the authentication service, or the sessions opened by SeLoguer are not the ones
// closed.
void SurveillerDeconnexionsRelais(IInterlocuteur* AInterlocuteur, IGestionSessionsUtilisateurs* ASessions) {
  AInterlocuteur->GetAbonnes()->Abonner(
      TRef<IAbonneInterlocuteur>(NouveauRef<TAbonneDeconnexionsRelais>(ASessions)).Get());
}
