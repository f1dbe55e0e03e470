#include "translation/ChangementDeLangue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DossierEssai.h"
#include "PairsHttp.h"
#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "base/Exceptions.h"
#include "base/LanguesUI.h"
#include "platform/DossiersProgramme.h"
#include "system/Hachage.h"
#include "translation/DictionnaireTraductions.h"
#include "translation/PaquetLangues.h"

namespace {

void Ecrire(const std::string& AChemin, const std::string& AContenu) {
  std::ofstream(AChemin, std::ios::binary | std::ios::trunc) << AContenu;
}

std::string Lire(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Hexa(TypeHandleAlgorithme AAlgo, const std::string& AOctets) {
  uint8_t LSortie[32];
  const size_t n = AAlgo == CAlgoMd5 ? 16 : 32;
  CalculerHachage(AAlgo, AOctets.data(), AOctets.size(), LSortie, n);
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", LSortie[i]);
    r += h;
  }
  return r;
}

std::string Majuscules(std::string ATexte) {
  for (char& c : ATexte) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ATexte;
}

// A folder of its own for the settings store, the command line given, the process's languages kept.
class ChangementDeLangueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("langues");
    const char* r = std::getenv(CVariableRacineDossiers);
    FRacineAvant = r != nullptr;
    if (r != nullptr) FRacine = r;
    setenv(CVariableRacineDossiers, (FDossier + "/racine").c_str(), 1);
    FLanguesAvant = LanguesUIPrefereesProcessus();
  }
  void TearDown() override {
    TLigneDeCommande::OublierParametres();
    if (FRacineAvant)
      setenv(CVariableRacineDossiers, FRacine.c_str(), 1);
    else
      unsetenv(CVariableRacineDossiers);
    DefinirLanguesUIPrefereesProcessus(FLanguesAvant);
    // lint-permis(crochet-remis-a-la-main): the dictionary a language change of the test loaded
    InstallerDictionnaireTraductions(nullptr);
  }
  String Reglages(const std::string& AContenu) {
    Ecrire(FDossier + "/console.lng", AContenu);
    return Utf8VersChaine(FDossier + "/console.lng");
  }
  std::string FDossier;
  std::string FRacine;
  bool FRacineAvant = false;
  TypeLanguesUI FLanguesAvant;
};

}  // namespace

TEST(ChangementDeLangue, ListeDesLangues) {
  struct TCas {
    const char16_t* Texte;
    std::vector<String> Attendus;
  };
  const TCas cas[] = {{u"1036,1033", {u"1036", u"1033"}},
                      {u"1036,1033,", {u"1036", u"1033"}},
                      {u"a\\,b,c", {u"a,b", u"c"}},
                      {u"", {}},
                      {u",", {u""}}};
  for (const auto& c : cas) EXPECT_EQ(DecouperListeLangues(c.Texte), c.Attendus) << ChaineVersUtf8(c.Texte);
  EXPECT_THROW(DecouperListeLangues(u"1036,\\"), EConvertError);
}

TEST(ChangementDeLangue, LireIni) {
  const auto s = LireIni("\xEF\xBB\xBF; comment\n[A]\r\nx = 1\r\n[B]\ny=2=3\nsans egal\n[A]\nx=4\n");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].Nom, u"A");
  EXPECT_EQ(s[0].Valeur(u"X"), u"1");
  EXPECT_EQ(s[1].Valeur(u"y"), u"2=3");
  bool LPresente = true;
  EXPECT_EQ(s[1].Valeur(u"z", &LPresente), u"");
  EXPECT_FALSE(LPresente);
}

TEST_F(ChangementDeLangueTest, ChoixDuModuleEtDeLaLangue) {
  Ecrire(FDossier + "/present.paquet", EcrirePaquetLangues({}));
  // The first "Module_" section names a missing file: the second is taken.
  TChangementDeLangue a(
      Reglages("[Module_Absent]\nFichier=absent.paquet\nLangues=1036\n"
               "[Autre]\nFichier=present.paquet\n"
               "[Module_Present]\nFichier=present.paquet\nLangues=1036,1033\nLangueParDefaut=1036\n"));
  EXPECT_EQ(a.NomFichierPaquet(), Utf8VersChaine(FDossier + "/present.paquet"));
  EXPECT_EQ(a.LangueDemarrage(), 1036);
  ASSERT_EQ(a.DefinitionsLangues().size(), 2u);
  EXPECT_EQ(a.DefinitionsLangues()[0].Description, u"Français");
  EXPECT_TRUE(a.DefinitionsLangues()[0].Actif);
  EXPECT_TRUE(a.DefinitionsLangues()[0].SeuleLangueDeCetteLangueNeutre);
  EXPECT_EQ(a.DefinitionsLangues()[1].Description, u"English");
  EXPECT_FALSE(a.DefinitionsLangues()[1].Actif);
  EXPECT_EQ(a.DefinitionsLangues()[1].IdLangueNeutre, 9);
  // With an update folder, the first section is taken even though its file is missing.
  TChangementDeLangue b(
      Reglages("[Configuration]\nCheminMiseAJour=http://127.0.0.1:9/l/\n"
               "[Module_Absent]\nFichier=absent.paquet\nLangues=3084,1036\n"
               "[Module_Present]\nFichier=present.paquet\n"));
  EXPECT_EQ(b.NomFichierPaquet(), Utf8VersChaine(FDossier + "/absent.paquet"));
  EXPECT_EQ(b.CheminMiseAJour(), u"http://127.0.0.1:9/l/");
  // Two French variants: each named with its country.
  ASSERT_EQ(b.DefinitionsLangues().size(), 2u);
  EXPECT_EQ(b.DefinitionsLangues()[0].Description, u"Français (Canada)");
  EXPECT_EQ(b.DefinitionsLangues()[1].Description, u"Français (France)");
  EXPECT_FALSE(b.DefinitionsLangues()[0].SeuleLangueDeCetteLangueNeutre);
  // No module that applies, no settings file.
  EXPECT_THROW(TChangementDeLangue(Reglages("[Module_Absent]\nFichier=absent.paquet\n")), Exception);
  EXPECT_THROW(TChangementDeLangue(Utf8VersChaine(FDossier + "/rien.lng")), Exception);
  EXPECT_THROW(TChangementDeLangue(Reglages("[Module_P]\nFichier=present.paquet\nLangues=1036,\\\n")), EConvertError);
}

TEST_F(ChangementDeLangueTest, LangueDeDemarrage) {
  Ecrire(FDossier + "/p.paquet", EcrirePaquetLangues({}));
  const std::string LReglages = "[Module_P]\nFichier=p.paquet\nLangues=1036,1033\nLangueParDefaut=1031\n";
  // Nothing stored: the pack's default.
  EXPECT_EQ(TChangementDeLangue(Reglages(LReglages)).LangueDemarrage(), 1031);
  // The stored choice, then the command line before it.
  SauvegarderLangueProchainDemarrage(1036);
  uint16_t LStockee = 0;
  ASSERT_TRUE(LireLangueEnregistree(TypePorteeReglages::prUtilisateur, LStockee));
  EXPECT_EQ(LStockee, 1036);
  EXPECT_FALSE(LireLangueEnregistree(TypePorteeReglages::prMachine, LStockee));
  EXPECT_EQ(TChangementDeLangue(Reglages(LReglages)).LangueDemarrage(), 1036);
  TLigneDeCommande::DefinirParametres({u"-Locale", u"1033"});
  TChangementDeLangue c(Reglages(LReglages));
  EXPECT_EQ(c.LangueDemarrage(), 1033);
  EXPECT_FALSE(c.DefinitionsLangues()[0].Actif);
  EXPECT_TRUE(c.DefinitionsLangues()[1].Actif);
}

TEST_F(ChangementDeLangueTest, VersionDuPaquet) {
  const String LProgramme = VersionExecutable().EnChaine(u".");
  struct TCas {
    const char* Nom;
    String Version;
    std::vector<String> Parametres;
    bool Attendu;
  };
  const TCas cas[] = {
      {"1.0.0.0 fits every version", u"1.0.0.0", {}, true},
      {"the program's version", LProgramme, {}, true},
      {"another version is refused", u"2023.0.1.4", {}, false},
      {"no version is refused", u"", {}, false},
      {"unless the check is off", u"2023.0.1.4", {u"-MettreAJourDll", u"faux"}, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypePaquetLangues p;
    p.Version = c.Version;
    p.Langues = {{1033, "<chaine numero=\"1\" cle=\"CodeLangueCourante_RS_SP_CodeLangueIetf\">en-US</chaine>"}};
    Ecrire(FDossier + "/p.paquet", EcrirePaquetLangues(p));
    TLigneDeCommande::DefinirParametres(c.Parametres);
    TChangementDeLangue m(Reglages("[Module_P]\nFichier=p.paquet\n"));
    std::vector<String> LTraces;
    EXPECT_EQ(m.ChargerModuleDeRessources([&](const String& t) { LTraces.push_back(t); }), c.Attendu);
    EXPECT_EQ(static_cast<bool>(DictionnaireTraductions()), c.Attendu);
    InstallerDictionnaireTraductions(nullptr);  // lint-permis(crochet-remis-a-la-main): the one the module loaded
  }
}

// The update from a web folder, against Python's HTTP server on loopback.
TEST_F(ChangementDeLangueTest, MiseAJourDepuisUnDossierWeb) {
  const std::string LWeb = FDossier + "/web";
  ASSERT_EQ(mkdir(LWeb.c_str(), 0700), 0);
  pairs_http::TProcessus LServeur(
      {"/usr/bin/python3", "-I", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", LWeb},
      "Serving HTTP");
  const std::string& LLigne = LServeur.LigneMarqueur();
  const size_t p = LLigne.find(" port ");
  ASSERT_NE(p, std::string::npos);
  const std::string LPort = LLigne.substr(p + 6, LLigne.find(' ', p + 6) - p - 6);
  const String LDossierWeb = Utf8VersChaine("http://127.0.0.1:" + LPort + "/");
  TypePaquetLangues v1, v2, v3;
  v1.Langues = {{1033, "<chaine numero=\"1\" cle=\"A\">one</chaine>"}};
  v2.Langues = {{1033, "<chaine numero=\"1\" cle=\"A\">two</chaine>"}};
  v3.Langues = {{1033, "<chaine numero=\"1\" cle=\"A\">three</chaine>"}};
  const std::string LUn = EcrirePaquetLangues(v1), LDeux = EcrirePaquetLangues(v2), LTrois = EcrirePaquetLangues(v3);
  const std::string LLocal = FDossier + "/local.paquet";
  struct TCas {
    const char* Nom;
    bool LocalPresent;
    std::string Sha256;  // empty: no file
    std::string Md5;
    std::string Servi;  // empty: none
    bool Attendu;
    std::string LocalApres;
  };
  const TCas cas[] = {
      {"SHA-256 of the local file: current", true, Hexa(CAlgoSha256, LUn), "", LDeux, true, LUn},
      {"another SHA-256: downloaded", true, Hexa(CAlgoSha256, LDeux), "", LDeux, true, LDeux},
      {"MD5 in upper case matches the local one", true, "", Majuscules(Hexa(CAlgoMd5, LUn)), LDeux, true, LUn},
      {"MD5 followed by a line break matches the local one", true, "", Hexa(CAlgoMd5, LUn) + "\n", LDeux, true, LUn},
      {"SHA-256 with CR LF matches the local one", true, Hexa(CAlgoSha256, LUn) + "\r\n", "", LDeux, true, LUn},
      {"sha256sum's form matches the local one", true, Hexa(CAlgoSha256, LUn) + "  local.paquet\n", "", LDeux, true,
       LUn},
      {"md5sum's binary form vouches for the download", true, "", Hexa(CAlgoMd5, LDeux) + " *local.paquet\n", LDeux,
       true, LDeux},
      {"download unlike its sha256sum digest: refused", true, Hexa(CAlgoSha256, LDeux) + "  local.paquet\n", "", LTrois,
       false, LUn},
      {"digest file unreadable: nothing installed", true, "pas une empreinte\n", "", LTrois, false, LUn},
      {"MD5 file unreadable, no local file: nothing installed", false, "", Hexa(CAlgoMd5, LDeux) + "\nde trop\n", LDeux,
       false, ""},
      {"no local file: downloaded", false, Hexa(CAlgoSha256, LDeux), "", LDeux, true, LDeux},
      {"download unlike its digest: refused", true, Hexa(CAlgoSha256, LDeux), "", LUn + "x", false, LUn},
      {"download that is no pack: refused", true, "", "", "ceci n'est pas un paquet", false, LUn},
      {"nothing served: the local file stays", true, "", "", "", false, LUn},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    std::remove((LWeb + "/local.paquet.sha256").c_str());
    std::remove((LWeb + "/local.paquet.md5").c_str());
    std::remove((LWeb + "/local.paquet").c_str());
    std::remove(LLocal.c_str());
    if (c.LocalPresent) Ecrire(LLocal, LUn);
    if (!c.Sha256.empty()) Ecrire(LWeb + "/local.paquet.sha256", c.Sha256);
    if (!c.Md5.empty()) Ecrire(LWeb + "/local.paquet.md5", c.Md5);
    if (!c.Servi.empty()) Ecrire(LWeb + "/local.paquet", c.Servi);
    std::vector<String> LTraces;
    TPaquetDeLangues LPaquet(Utf8VersChaine(LLocal), [&](const String& t) { LTraces.push_back(t); });
    EXPECT_EQ(LPaquet.MettreAJourDepuis(LDossierWeb), c.Attendu);
    EXPECT_EQ(Lire(LLocal), c.LocalPresent || c.Attendu ? c.LocalApres : "");
    ASSERT_FALSE(LTraces.empty());
    EXPECT_EQ(LTraces.back().starts_with(u"Échec de la mise à jour"), !c.Attendu);
    EXPECT_EQ(LTraces.front(),
              u"Mise à jour de " + Utf8VersChaine(LLocal) + u" depuis " + LDossierWeb + u"local.paquet");
  }
  // A folder given with a user and password: the traces name the folder, never the password.
  std::vector<String> LTraces;
  TPaquetDeLangues LPaquet(Utf8VersChaine(LLocal), [&](const String& t) { LTraces.push_back(t); });
  LPaquet.MettreAJourDepuis(Utf8VersChaine("http://utilisateur:Secret-42@127.0.0.1:" + LPort + "/"));
  ASSERT_FALSE(LTraces.empty());
  EXPECT_EQ(LTraces.front(), u"Mise à jour de " + Utf8VersChaine(LLocal) +
                                 u" depuis http://utilisateur:***@127.0.0.1:" + Utf8VersChaine(LPort) +
                                 u"/local.paquet");
  for (const String& t : LTraces) EXPECT_EQ(t.find(u"Secret-42"), String::npos) << ChaineVersUtf8(t);
}
