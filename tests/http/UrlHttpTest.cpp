#include "http/UrlHttp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/DossierEssai.h"

#include "CrochetTemporaire.h"
#include "http/ExceptionWinhttp.h"
#include "system/Hachage.h"

namespace {

TEST(UrlHttp, DecoupageEtReconstruction) {
  struct Cas {
    const char* Nom;
    const char16_t* Url;
    bool Https;
    const char16_t* Protocole;
    const char16_t* Serveur;
    uint16_t Port;
    const char16_t* Identifiant;
    const char16_t* MotDePasse;
    const char16_t* Chemin;
    const char16_t* Extra;
    const char16_t* Reconstruite;
  };
  const Cas LCas[] = {
      {"https en capitales", u"HTTPS://Hote.Example:8443/a/b.html?x=1&y=%20#ancre", true, u"https", u"Hote.Example",
       8443, u"", u"", u"/a/b.html", u"?x=1&y=%20#ancre", u"https://Hote.Example:8443/a/b.html?x=1&y=%20#ancre"},
      {"port par défaut http", u"http://h.example/p", false, u"http", u"h.example", 80, u"", u"", u"/p", u"",
       u"http://h.example/p"},
      {"port par défaut https", u"https://h.example", true, u"https", u"h.example", 443, u"", u"", u"", u"",
       u"https://h.example"},
      {"identifiants", u"http://jean:s3cr%40t@h.example:81/", false, u"http", u"h.example", 81, u"jean", u"s3cr%40t",
       u"/", u"", u"http://jean:s3cr%40t@h.example:81/"},
      {"autre schéma gardé", u"ftp://f.example/x", false, u"ftp", u"f.example", 80, u"", u"", u"/x", u"",
       u"ftp://f.example/x"},
      {"IPv6", u"http://[::1]:8080/i", false, u"http", u"::1", 8080, u"", u"", u"/i", u"", u"http://[::1]:8080/i"},
      {"requête sans chemin", u"http://h?q", false, u"http", u"h", 80, u"", u"", u"", u"?q", u"http://h?q"},
  };
  for (const Cas& c : LCas) {
    TypeUrlDecomposee u;
    ASSERT_TRUE(u.TrySetUrlComplete(c.Url)) << c.Nom;
    EXPECT_EQ(u.Https, c.Https) << c.Nom;
    EXPECT_EQ(u.Protocole, c.Protocole) << c.Nom;
    EXPECT_EQ(u.NomServeur, c.Serveur) << c.Nom;
    EXPECT_EQ(u.PortTcp, c.Port) << c.Nom;
    EXPECT_EQ(u.Identifiant, c.Identifiant) << c.Nom;
    EXPECT_EQ(u.MotDePasse, c.MotDePasse) << c.Nom;
    EXPECT_EQ(u.ParamUrl, c.Chemin) << c.Nom;
    EXPECT_EQ(u.ExtraInfo, c.Extra) << c.Nom;
    EXPECT_EQ(u.GetUrlComplete(), c.Reconstruite) << c.Nom;
  }
}

TEST(UrlHttp, AdressesRefusees) {
  struct Cas {
    const char* Nom;
    const char16_t* Url;
    uint32_t Code;
  };
  const Cas LCas[] = {
      {"nom seul", u"www.example.org", CErreurHttpUnrecognizedScheme},
      {"sans //", u"http:h.example/", CErreurHttpInvalidUrl},
      {"sans hôte", u"http:///chemin", CErreurHttpInvalidUrl},
      {"port non numérique", u"http://h:8a/", CErreurHttpInvalidUrl},
      {"port trop grand", u"http://h:65536/", CErreurHttpInvalidUrl},
      {"port vide", u"http://h:/", CErreurHttpInvalidUrl},
  };
  for (const Cas& c : LCas) {
    TypeUrlDecomposee u;
    u.NomServeur = u"avant";
    EXPECT_FALSE(u.TrySetUrlComplete(c.Url)) << c.Nom;
    EXPECT_EQ(DerniereErreurUrl(), c.Code) << c.Nom;
    EXPECT_EQ(u.NomServeur, u"avant") << c.Nom;  // unchanged on failure
  }
  try {
    TypeUrlDecomposee::Create(u"www.example.org");
    FAIL();
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), CErreurHttpUnrecognizedScheme);
    EXPECT_EQ(e.Message(),
              u"Échec de la requête http (WinHttpCrackUrl - 0x00002EE6)\r\n"
              u"Le protocole de l'URL n'a pas pu être reconnu ou n'est pas pris en charge.");
  }
  TypeUrlDecomposee LVide;
  String LUrl = u"x";
  EXPECT_FALSE(LVide.TryGetUrlComplete(LUrl));
  EXPECT_TRUE(LUrl.empty());
  EXPECT_THROW(LVide.GetUrlComplete(), EExceptionWinhttp);
}

TEST(UrlHttp, AuthentificationBasique) {
  TypeUrlDecomposee u = TypeUrlDecomposee::Create(u"http://Aladdin:open sesame@h.example/");
  // The example of RFC 7617.
  EXPECT_EQ(u.AuthentificationBasique(), u"Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  u.Identifiant = u"é";
  u.MotDePasse = u"";
  EXPECT_EQ(u.AuthentificationBasique(), u"Authorization: Basic 6To=");  // ANSI bytes E9 3A
  u.Identifiant.clear();
  EXPECT_EQ(u.AuthentificationBasique(), u"");
}

TEST(UrlHttp, Echappement) {
  struct Cas {
    const char* Nom;
    const char16_t* Source;
    uint32_t Options;
    const char16_t* Attendu;
  };
  const Cas LCas[] = {
      {"formulaire", u"a b&c=d+é/~", 0, u"a+b%26c%3Dd%2B%C3%A9%2F~"},
      {"composant", u"a b/?#", URL_ESCAPE_ASCII_URI_COMPONENT, u"a%20b%2F%3F%23"},
      {"segment", u"a b/c?d#e%", URL_ESCAPE_SEGMENT_ONLY, u"a%20b%2Fc%3Fd%23e%"},
      {"pourcent", u"100%", URL_ESCAPE_PERCENT, u"100%25"},
      {"chemin", u"/a b/<c>", 0, u"/a%20b/%3Cc%3E"},
      {"informations extra gardées", u"/a b?x y", URL_DONT_ESCAPE_EXTRA_INFO, u"/a%20b?x y"},
      {"espaces seuls", u"a b<c>", URL_ESCAPE_SPACES_ONLY, u"a%20b<c>"},
      {"hors ASCII", u"€", 0, u"%E2%82%AC"},
  };
  for (const Cas& c : LCas) {
    const String r =
        std::string_view(c.Nom) == "formulaire" ? EncoderPourFormulaireUrl(c.Source) : EncoderUrl(c.Source, c.Options);
    EXPECT_EQ(r, c.Attendu) << c.Nom;
  }
}

std::vector<String> GLances;
bool GReponseLanceur = false;
bool LanceurEssai(StringView AUrl) {
  GLances.emplace_back(AUrl);
  return GReponseLanceur;
}

TEST(UrlHttp, OuvrirUrl) {
  const TCrochetTemporaire LLanceur(DefinirLanceurUrl, &LanceurEssai);
  GReponseLanceur = false;
  // A host name alone goes with "http://" in front, at once; what is refused never reaches the launcher.
  for (const char16_t* a :
       {u"  www.example.org ", u"   ", u"xterm", u"/bin/sh", u"file:///bin/sh", u"ftp://h.example/"})
    OuvrirUrl(a);
  EXPECT_EQ(GLances, (std::vector<String>{u"http://www.example.org"}));
  GLances.clear();
  GReponseLanceur = true;
  OuvrirUrl(u"https://h.example/");
  EXPECT_EQ(GLances, (std::vector<String>{u"https://h.example/"}));
  GLances.clear();
}

// The real launcher, with a stand-in xdg-open first on PATH that writes its arguments to a pipe: web and mail
// addresses reach it as one argument; paths, program names and other schemes never do, and nothing runs.
TEST(UrlHttp, OuvrirUrlParLeLanceurDuBureau) {
  const std::string d = CreerDossierTemporaireEssai("xdg");
  const std::string LTube = d + "/appels";
  ASSERT_EQ(mkfifo(LTube.c_str(), 0600), 0);
  const int LLecture = open(LTube.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(LLecture, 0);
  auto Script = [&](const std::string& ANom, const std::string& ACorps) {
    std::ofstream(d + "/" + ANom) << "#!/bin/sh\n" << ACorps;
    ASSERT_EQ(chmod((d + "/" + ANom).c_str(), 0700), 0);
  };
  // One record a call, in one write: the count, then each argument after a 0x1F; 0x1E at the end.
  Script("xdg-open", "r=\"$#\"\nfor a in \"$@\"; do r=\"$r$(printf '\\037')$a\"; done\nprintf '%s\\036' \"$r\" > '" +
                         LTube + "'\n");
  Script("programme-essai", "touch '" + d + "/programme-lance'\n");
  Script("chemin-essai.sh", "touch '" + d + "/chemin-lance'\n");
  const std::string LPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (d + ":" + LPath).c_str(), 1);
  const TCrochetTemporaire LLanceur(DefinirLanceurUrl, nullptr);  // the default launcher
  const String LChemin = Utf8VersChaine(d + "/chemin-essai.sh");
  for (const String& a :
       std::vector<String>{u"https://www.exemple.fr/a b?c=1&d=2", u"programme-essai", LChemin, u"file://" + LChemin,
                           u"mailto:anne@exemple.fr?subject=Réunion", u"xdg-open", u"sh", u"javascript:alert(1)", u"-h",
                           u"www.exemple.fr", u"https://fin.exemple/"})
    OuvrirUrl(a);
  setenv("PATH", LPath.c_str(), 1);
  // The four accepted calls, in any order (each xdg-open runs on its own), within a watchdog.
  std::string LRecu;
  const auto LFin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::count(LRecu.begin(), LRecu.end(), '\x1e') < 4 && std::chrono::steady_clock::now() < LFin) {
    pollfd p{LLecture, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    char b[4096];
    const ssize_t n = read(LLecture, b, sizeof b);
    if (n > 0) LRecu.append(b, static_cast<size_t>(n));
  }
  close(LLecture);
  std::vector<std::string> LAppels;
  for (size_t p = 0, f; (f = LRecu.find('\x1e', p)) != std::string::npos; p = f + 1)
    LAppels.push_back(LRecu.substr(p, f - p));
  std::sort(LAppels.begin(), LAppels.end());
  EXPECT_EQ(LAppels, (std::vector<std::string>{"1\x1fhttp://www.exemple.fr", "1\x1fhttps://fin.exemple/",
                                               "1\x1fhttps://www.exemple.fr/a b?c=1&d=2",
                                               "1\x1fmailto:anne@exemple.fr?subject=Réunion"}));
  EXPECT_FALSE(std::filesystem::exists(d + "/programme-lance"));
  EXPECT_FALSE(std::filesystem::exists(d + "/chemin-lance"));
}

TEST(ExceptionWinhttp, Messages) {
  struct Cas {
    const char* Nom;
    uint32_t Code;
    const char16_t* Complement;
    const char16_t* Attendu;
  };
  const Cas LCas[] = {
      {"code et complément", 12029, u"API_SEND_REQUEST",
       u"Échec de la requête http (API_SEND_REQUEST - 0x00002EFD)\r\nImpossible d'établir une connexion avec le "
       u"serveur."},
      {"code sans complément", 12002, u"",
       u"Échec de la requête http (0x00002EE2)\r\nLe délai d'attente de l'opération a expiré."},
      {"texte fixe 12153", 12153, u"x", u"Échec de la requête http (x - 0x00002F79)\r\nEntête HTTP invalide."},
      {"texte fixe 12178", 12178, u"",
       u"Échec de la requête http (0x00002F92)\r\nAuncun proxy n'a pu être localisé pour l'URL spécifiée."},
      {"code inconnu", 0xDEADBEEF, u"f", u"Échec de la requête http (f - 0xDEADBEEF)\r\nErreur non précisée."},
      {"complément seul", 0, u"WinHttpOpen", u"Échec de la requête http (WinHttpOpen)"},
      {"rien", 0, u"", u"Échec de la requête http"},
  };
  for (const Cas& c : LCas) {
    const EExceptionWinhttp e(c.Code, c.Complement);
    EXPECT_EQ(e.Message(), c.Attendu) << c.Nom;
    EXPECT_EQ(e.Code(), c.Code) << c.Nom;
    EXPECT_EQ(e.ClassName(), u"EExceptionWinhttp");
  }
}

}  // namespace
