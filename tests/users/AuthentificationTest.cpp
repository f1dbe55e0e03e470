// The console's side of the login exchange: the value builders against tools
// that no one here wrote (sha256sum, python's hashlib, openssl enc, uconv),
// the answer's layout and the exchange's outcomes against a scripted server.
#include "users/Authentification.h"

#include <gtest/gtest.h>

#include "Oracle.h"
#include "Outils.h"
#include "base/ConstantesProtocole.h"
#include "base/Flux.h"
#include "base/Hexa.h"
#include "serialization/FormateurBinaire.h"
#include "users/Utilisateurs.h"

namespace {
// Digits must come out upper-case, since the expected openssl text goes through Majuscules before
// it is compared with this.
std::string Hexa(const TBytes& AOctets) { return ChaineVersUtf8(OctetsEnHexa(AOctets)); }
std::string Majuscules(std::string s) {
  // std::toupper is undefined for negative values, and the bytes of an accented letter are
  // negative where char is signed, hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// Trims only the end, so "ab12  -\n" becomes "ab12". The empty test has to come first, because
// back() on an empty string is undefined.
std::string Rogner(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '-')) s.pop_back();
  return s;
}
TypeLoginChiffre Login(const char* ATexte) { return TypeLoginChiffre::Create(Utf8VersChaine(ATexte)); }
TypeMotDePasseChiffre Mdp(const char* ATexte) { return MotDePasseChiffreTelQuel(Utf8VersChaine(ATexte)); }

// SHA-384 of the key text's UTF-8 bytes, by python: key (hex) then IV (hex).
std::pair<std::string, std::string> CleEtIvPython(const String& ATexte) {
  // The digest's 96 hex digits are printed on two lines: 64 for the 32-byte key, then 32 for the
  // 16-byte IV. Python hashes raw standard input, so no newline or re-encoding slips into the
  // hash.
  const std::string s = oracle::Executer(
      "/usr/bin/python3 -c \"import hashlib,sys; h=hashlib.sha384(sys.stdin.buffer.read()).hexdigest(); "
      "print(h[:64]); print(h[64:96])\"",
      ChaineVersUtf8(ATexte));
  // The first newline separates key from IV, and Rogner drops the newline that print adds after
  // the IV, which would otherwise end up inside the openssl command line.
  const auto n = s.find('\n');
  return {s.substr(0, n), Rogner(s.substr(n + 1))};
}

// The same block enciphered by openssl with that key and IV.
std::string ChiffreOpenssl(const std::pair<std::string, std::string>& ACle, const std::string& AClair) {
  // With -K and -iv openssl derives nothing and writes no salt header, so the output is the bare
  // CBC blocks with its default padding. The -v keeps od from shortening repeated lines to a star,
  // and tr joins the bytes into one run of hex.
  return Rogner(oracle::Executer(
      "openssl enc -aes-256-cbc -K " + ACle.first + " -iv " + ACle.second + " -in {} | od -An -v -tx1 | tr -d ' \\n'",
      AClair));
}
}  // namespace

TEST(Authentification, LibellesEtExceptions) {
  struct {
    TypeModeDeLogin Mode;
    const char16_t* Libelle;
  } const cas[] = {{ML_ModeAdministratif, u"Administratif"},
                   {ML_ModeEnseignant, u"Enseignant"},
                   {ML_VieScolaire, u"Vie Scolaire"},
                   {static_cast<TypeModeDeLogin>(7), u"???"}};
  for (const auto& c : cas) EXPECT_EQ(LibelleModeDeLogin(c.Mode), c.Libelle);
  EXPECT_EQ(ESAEchecAuthentification().Message(), u"Identifiant ou mot de passe incorrect");
  EXPECT_EQ(ESAEchecAuthentification(u"Compte verrouillé").Message(), u"Compte verrouillé");
  EXPECT_EQ(ESANonAutorise().Message(), u"Vos droits sont insuffisants.");
  // Both interface identifiers are pinned as literals, so an accidental change to either one fails
  // here.
  EXPECT_EQ(IServiceASAuthentification::IID, "{35143BFD-4BAD-4E23-8AD2-11427289EE97}"_guid);
  EXPECT_EQ(IServiceASAuthentificationAsync::IID, "{034C78DA-0657-49EB-A164-FBD8377FE47E}"_guid);
}

TEST(Authentification, ExceptionDeDeconnexionSurLeFil) {
  DemarrerUtilisateurs();
  EExceptionDeconnexionClient e(MDA_DeconnexionParAdministrateur);
  const TBytes o = OctetsDe([&](IFormatter* f) { EcrireException(f, e); });
  // The class name, the message, then the mode as one byte.
  ASSERT_FALSE(o.empty());
  // The mode is written last, so it can be checked without parsing the class name and the message
  // before it.
  EXPECT_EQ(o.back(), 2);
  std::unique_ptr<EExceptionSerialisable> lu;
  LireOctets(o, [&](IFormatter* l) { lu.reset(LireException(l)); });
  // The cast succeeds only if the reader rebuilt the derived class; a plain EExceptionSerialisable
  // would have lost the mode.
  auto* d = dynamic_cast<EExceptionDeconnexionClient*>(lu.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ModeDeconnexion(), MDA_DeconnexionParAdministrateur);
  try {
    // Lever must throw the object's own class: an exception of another type would miss the handler
    // below and fail the test.
    lu->Lever();
  } catch (const EExceptionDeconnexionClient& x) {
    EXPECT_EQ(x.ModeDeconnexion(), MDA_DeconnexionParAdministrateur);
  }
}

TEST(Authentification, EmpreinteSelonSha256sum) {
  struct TCas {
    const char* Nom;
    const char* Alea;
    const char* MotDePasse;
    bool Normaliser;
    // A null here asks for the folding to be computed by uconv at run time; any other value, even
    // the empty string, is hashed as it stands.
    const char* Replie;  // the password the oracle hashes
  };
  const TCas cas[] = {
      {"tel quel", "0F3A9C", "S3cret!", false, "S3cret!"},
      {"casse et accents gardés", "ab12", "Été À Noël", false, "Été À Noël"},
      {"vide", "55", "", false, ""},
      {"replié", "ab12", "Été À Noël", true, nullptr},
      {"i turcs", "x", "İstanbul", true, nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const String e = CalculerEmpreinteMotDePasse(Mdp(c.MotDePasse), Mdp(c.Alea), c.Normaliser).ValeurEnClair();
    // SHA-256 gives 32 bytes, hence 64 digits. This check must precede the next one, which an
    // empty string would pass, as it holds no wrong character.
    ASSERT_EQ(e.size(), 64u);
    EXPECT_EQ(e.find_first_not_of(u"0123456789ABCDEF"), String::npos);
    std::string LReplie;
    // The rows with a literal come first in the table, so they are already checked when a missing
    // uconv skips the rest of the test.
    if (c.Replie) {
      LReplie = c.Replie;
    } else {
      // The folding as uconv does it: decompose, drop the combining marks, recompose, lower-case.
      if (!oracle::Disponible("/usr/bin/uconv")) GTEST_SKIP() << "uconv";
      // "Été À Noël" becomes "ete a noel". For "İstanbul" the decomposition splits off the dot,
      // its removal leaves "Istanbul", and lower-casing, done last, gives "istanbul".
      LReplie = oracle::Executer(
          "/usr/bin/uconv -f utf-8 -t utf-8 -x ':: NFD; :: [:Nonspacing Mark:] Remove; "
          ":: NFC; :: Lower;'",
          c.MotDePasse);
    }
    // The random text stands directly before the password with no separator: "0F3A9C" and
    // "S3cret!" are hashed as "0F3A9CS3cret!", and the empty password leaves just "55".
    const std::string attendu = Rogner(oracle::Executer("sha256sum {} | cut -d' ' -f1", std::string(c.Alea) + LReplie));
    EXPECT_EQ(ChaineVersUtf8(e), Majuscules(attendu));
  }
}

TEST(Authentification, ClesDIdentificationEtDAuthentificationSelonPythonEtOpenssl) {
  const std::string clair = "donnees opaques du serveur";
  const TBytes bloc(clair.begin(), clair.end());
  // Identification: the login folded, between the delimiters.
  const String texte = TexteCleIdentification(u"Élodie.Martin");
  EXPECT_EQ(texte, String(1, ConstantesProtocole::CDelimiteurCleLogin) + u"elodie.martin" +
                       String(1, ConstantesProtocole::CDelimiteurCleLogin));
  // The text was compared with its literal form just above, so from here on a mismatch points to
  // the hash, the split into key and IV, or the cipher.
  const auto cle = CleEtIvPython(texte);
  EXPECT_EQ(Hexa(CreerChiffreurIdentification(Login("Élodie.Martin"))->Chiffrer(bloc)),
            Majuscules(ChiffreOpenssl(cle, clair)));
  // Logins that differ only by case or accents give the same key.
  EXPECT_EQ(CreerChiffreurIdentification(Login("ELODIE.MARTIN"))->Chiffrer(bloc),
            CreerChiffreurIdentification(Login("élodie.martin"))->Chiffrer(bloc));
  // Authentication: the login under the server's comparison set, the separator, the fingerprint.
  const TypeMotDePasseChiffre empreinte = CalculerEmpreinteMotDePasse(Mdp("mdp"), Mdp("alea"), false);
  const String e = empreinte.ValeurEnClair();
  const TCompareOptions replie{coIgnoreCase, coIgnoreNonSpace};
  // Both options are set, so case and accent of the login are folded. The fingerprint is inserted
  // unchanged, its hex digits staying upper-case.
  const String texteAuth = TexteCleAuthentification(u"Élodie.Martin", replie, e);
  EXPECT_EQ(texteAuth, String(1, ConstantesProtocole::CDelimiteurCleLogin) + u"elodie.martin" +
                           String(1, ConstantesProtocole::CSeparateurCleEmpreinte) + e +
                           String(1, ConstantesProtocole::CDelimiteurCleLogin));
  const std::string attendu = Majuscules(ChiffreOpenssl(CleEtIvPython(texteAuth), clair));
  EXPECT_EQ(Hexa(CreerChiffreurAuthentification(Login("Élodie.Martin"), replie, empreinte)->Chiffrer(bloc)), attendu);
  // With an empty set the login is used as typed (no i folding either).
  EXPECT_EQ(TexteCleAuthentification(u"Irmak.İ", {}, u"E"),
            String(1, ConstantesProtocole::CDelimiteurCleLogin) + u"Irmak.İ" +
                String(1, ConstantesProtocole::CSeparateurCleEmpreinte) + u"E" +
                String(1, ConstantesProtocole::CDelimiteurCleLogin));
  // With an empty set a difference of case alone must change the key, unlike the identification
  // key, which came out equal for both spellings.
  EXPECT_NE(CreerChiffreurAuthentification(Login("ELODIE.MARTIN"), {}, empreinte)->Chiffrer(bloc),
            CreerChiffreurAuthentification(Login("elodie.martin"), {}, empreinte)->Chiffrer(bloc));
}

TEST(Authentification, DispositionDeLaReponse) {
  TypeReponseAuthentificationASUtilisateur r;
  // An answer is four bytes of identity, one byte of flag, then the secret up to the end. Four
  // bytes lack the flag, so the read is refused.
  EXPECT_FALSE(LireReponseAuthentificationAS(TBytes{1, 2, 3, 4}, r));
  ASSERT_TRUE(LireReponseAuthentificationAS(TBytes{0x78, 0x56, 0x34, 0x12, 1}, r));
  // The identity is little-endian: 78 56 34 12 reads as 0x12345678.
  EXPECT_EQ(r.IdentUtilisateur, 0x12345678u);
  EXPECT_TRUE(r.NecessiteCreationSuperAdministrateur);
  // Five bytes are the shortest valid answer; nothing is left for the secret, which is then empty
  // and not an error.
  EXPECT_TRUE(r.SecretChiffrement.empty());
  // The same record is reused, so this read must also overwrite the flag that the previous one set
  // to true.
  ASSERT_TRUE(LireReponseAuthentificationAS(TBytes{7, 0, 0, 0, 0, 0xAA, 0xBB}, r));
  EXPECT_EQ(r.IdentUtilisateur, 7u);
  EXPECT_FALSE(r.NecessiteCreationSuperAdministrateur);
  EXPECT_EQ(r.SecretChiffrement, (TBytes{0xAA, 0xBB}));
  EXPECT_EQ(EcrireReponseAuthentificationAS(r), (TBytes{7, 0, 0, 0, 0, 0xAA, 0xBB}));
}

namespace {
// A server scripted from the console's side of the exchange: it knows one user.
class TServeurScripte : public TImplemente<TObjetInterfacable, IServiceASAuthentification> {
 public:
  TServeurScripte() : TImplemente(true) {}
  TBytes AuthentificationNecessaire(bool, TBytes& ADonnees) override {
    ADonnees.clear();
    return {};
  }
  // An empty answer is how the server says that logins are refused for now. Otherwise it hands out
  // nine bytes, a length that SeLoguer relies on.
  TBytes InitialiserLogin() override { return Ferme ? TBytes() : TBytes{1, 2, 3, 4, 5, 6, 7, 8, 9}; }
  TypeReponseIdentificationUtilisateur IdentifierUtilisateur(TBytes& ADonnees, const TBytes& ADefi) override {
    // The console is given " Zoé ", so this holds only if the surrounding spaces, the case and the
    // accent are all gone from the identification key.
    EXPECT_EQ(ADefi, CreerChiffreurIdentification(Login("zoe"))->Chiffrer(ADonnees));
    // Added after the challenge is checked. The console has to carry the changed data on: the next
    // challenge enciphers ten bytes, and SeLoguer counts them.
    ADonnees += TBytes{10};  // the server may replace its data
    TypeReponseIdentificationUtilisateur r;
    // Only case is ignored here, so the accent stays in the authentication key: "Zoé" matches the
    // server's "ZOÉ", but "zoe" would not.
    r.ModeComparaisonLogin = TCompareOptions{coIgnoreCase};
    r.ModeComparaisonMotDePasse = ModeMdp;
    // The random text travels in the hex form of an enciphered password. The console must get
    // "sel-de-zoe" back from it, as that is what the server hashes.
    r.AleaPourEmpreinteMotDePasse = TypeMotDePasseChiffre::Create(u"sel-de-zoe").ValeurHexa();
    return r;
  }
  TBytes AuthentifierUtilisateur(TBytes& ADonnees, const TBytes& ADefi) override {
    // The server's own login, compared without case: the console's "Zoé" under that set.
    TRef<IChiffreur> c = CreerChiffreurAuthentification(
        Login("ZOÉ"), TCompareOptions{coIgnoreCase},
        CalculerEmpreinteMotDePasse(Mdp(MotDePasse), Mdp("sel-de-zoe"), !ModeMdp.IsEmpty()));
    // A wrong password gives another fingerprint, hence another key and another challenge. The
    // empty answer tells the console that the login failed.
    if (c->Chiffrer(ADonnees) != ADefi) return {};
    TypeReponseAuthentificationASUtilisateur r{42, false, TBytes{9, 9, 9}};
    TBytes b = EcrireReponseAuthentificationAS(r);
    // The full answer is 5 + 3 = 8 bytes. Cut to 4 it is too short to be read; cut to 5 it is
    // valid with an empty secret; -1 leaves it whole.
    if (Longueur >= 0) b.resize(static_cast<size_t>(Longueur));
    // A server that does not know the password cannot answer under the shared key; the key of
    // login "x" plays that part.
    return Autre ? CreerChiffreurIdentification(Login("x"))->Chiffrer(b) : c->Chiffrer(b);
  }
  bool SeLoguer(const TBytes& ADonnees, TGUID& AJeton, String& AMessage) override {
    EXPECT_EQ(ADonnees.size(), 10u);
    // An empty Refus means acceptance, so a refusal that carries no message needs its own flag.
    if (!Refus.empty() || RefusSansMessage) {
      AMessage = Refus;
      return false;
    }
    AJeton = "{11111111-2222-3333-4444-555555555555}"_guid;
    return true;
  }
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() override { return MDSH_Aucun; }
  TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() override { return EBUP_Prete; }

  bool Ferme = false;
  int Longueur = -1;
  bool Autre = false;
  String Refus;
  bool RefusSansMessage = false;
  const char* MotDePasse = "Été";
  // Empty means the password is compared as typed. Any option makes this server normalise it, so
  // "ÉTÉ" and "Été" then give one fingerprint.
  TCompareOptions ModeMdp{};
};
}  // namespace

TEST(Authentification, EchangeContreUnServeurScripte) {
  struct TCas {
    const char* Nom;
    std::function<void(TServeurScripte&)> Regler;
    const char* MotDePasse;
    const char16_t* Erreur;  // nullptr: success
    // Expected size of the secret handed to the callback. It can be 3 even in a failing row,
    // because SeLoguer refuses after the secret has been delivered.
    size_t Secret;
  };
  const TCas cas[] = {
      {"réussi", [](TServeurScripte&) {}, "Été", nullptr, 3},
      {"mauvais mot de passe", [](TServeurScripte&) {}, "ete", u"Identifiant ou mot de passe incorrect", 0},
      {"mot de passe replié par le serveur", [](TServeurScripte& s) { s.ModeMdp = TCompareOptions{coIgnoreCase}; },
       "ÉTÉ", nullptr, 3},
      {"temporairement refusé", [](TServeurScripte& s) { s.Ferme = true; }, "Été",
       u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.", 0},
      {"réponse de 4 octets", [](TServeurScripte& s) { s.Longueur = 4; }, "Été",
       u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur.", 0},
      {"réponse de 5 octets", [](TServeurScripte& s) { s.Longueur = 5; }, "Été", nullptr, 0},
      {"réponse d'une autre clé", [](TServeurScripte& s) { s.Autre = true; }, "Été",
       u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur.", 0},
      {"refus du serveur", [](TServeurScripte& s) { s.Refus = u"Compte désactivé"; }, "Été", u"Compte désactivé", 3},
      {"refus sans message", [](TServeurScripte& s) { s.RefusSansMessage = true; }, "Été",
       u"Identifiant ou mot de passe incorrect", 3},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Each row gets its own server, so the settings of one row cannot leak into the next.
    TRef<TServeurScripte> s = NouveauRef<TServeurScripte>();
    c.Regler(*s);
    int appels = 0;
    TBytes secret;
    try {
      TypeResultatEchangeLogin r =
          ExecuterEchangeLogin(s.Get(), Login(" Zoé "), Mdp(c.MotDePasse), [&](const TBytes& x) {
            ++appels;
            secret = x;
          });
      EXPECT_EQ(c.Erreur, nullptr);
      EXPECT_EQ(r.IdentUtilisateur, 42u);
      EXPECT_EQ(r.Jeton, "{11111111-2222-3333-4444-555555555555}"_guid);
    } catch (const Exception& e) {
      // Stops here on an unexpected failure, showing its message, before the null text would be
      // compared.
      ASSERT_NE(c.Erreur, nullptr) << ChaineVersUtf8(e.Message());
      EXPECT_EQ(e.Message(), c.Erreur);
    }
    // The secret reaches the stack only once the server is proved authentic.
    EXPECT_EQ(appels, c.Secret > 0 || (c.Erreur == nullptr) ? 1 : 0);
    EXPECT_EQ(secret.size(), c.Secret);
  }
}
