// The settings handed to the elevated configuration mode: their text form,
// the service requests that fill them, and the launcher that runs our
// executable through pkexec (a stand-in pkexec records the arguments it gets).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "servers/ConfigAdminWindows.h"

namespace {

// Runs the call and gives back the message of the Exception it raised. A call that raises nothing
// gives a fixed text instead, so the comparison in the test fails with a readable difference. Only
// Exception is caught here; anything else goes on to the test framework.
String MessageDe(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(pas d'erreur)"_s;
}

TEST(ParamConfigAdminWindows, ChaineVideEtAllerRetour) {
  // The text form is twenty items, each ended by a semicolon, the last one included. The first is
  // the version word and the twelfth is the service action.
  EXPECT_EQ(TypeParamConfigAdminWindows().VersChaine(), u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;");
  EXPECT_EQ(TypeParamConfigAdminWindows::DepuisChaine(u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;"),
            TypeParamConfigAdminWindows());

  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = true;
  p.Affichages.Inclure(cawServices);
  // A semicolon and a backslash in the title are the two signs the text form itself uses, so the
  // title only survives the round trip if both are escaped.
  p.Titre = u"Titre ; avec \\ et ;";
  p.SignalementSvcMiseAJour = true;
  p.DossierConfig = u"/var/lib/velarin";
  p.UrlAReserver = u"https://+:443/velarin/";
  p.ServiceWindows.Action = GASW_CreationDemarrage;
  p.ServiceWindows.NomApplication = u"Relais Velarin";
  p.ServiceWindows.Identifiant = u"velarin-relais";
  p.ServiceWindows.Executable = u"/opt/velarin/relais";
  p.ServiceWindows.LigneDeCommande = u" -Serveur \"{0D9F}\"";
  p.ServiceWindows.Dependances = {u"a;b"};
  const String t = p.VersChaine();
  // A true boolean is written -1, and the displays are a set written as two hexadecimal digits:
  // cawServices alone gives 02, an empty set 00.
  EXPECT_EQ(t.substr(0, 12), u"CAW3;-1;0;02");
  // The one dependency a;b is joined into a\;b; then escaped again as the last item.
  EXPECT_EQ(t.substr(t.size() - 10), u";a\\\\\\;b\\;;");
  EXPECT_EQ(TypeParamConfigAdminWindows::DepuisChaine(t), p);
}

TEST(ParamConfigAdminWindows, TextesRefusesEtLecturesPermissives) {
  const String LVide = u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;";
  struct TCas {
    const char* Nom;
    String Texte;
    String Message;  // empty: accepted
  };
  // Each refused text departs from LVide in one place. substr(4) drops the version word, and
  // substr(11) drops "CAW3;0;0;00", so the rest begins with the separator. An added semicolon
  // makes a twenty-first item and is a wrong count, while a lone x or backslash after the last
  // semicolon is an unfinished item and has its own message.
  const std::vector<TCas> LCas = {
      {"dix-neuf elements", u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;", u"Paramètre incorrect"},
      {"vingt et un elements", LVide + u";", u"Paramètre incorrect"},
      {"autre version", u"CAW2" + LVide.substr(4), u"Paramètre incorrect"},
      {"casse de l'entete", u"caw3" + LVide.substr(4), u"Paramètre incorrect"},
      {"affichages hors ensemble", u"CAW3;0;0;04" + LVide.substr(11), u"Paramètre incorrect"},
      {"affichages non hexadecimaux", u"CAW3;0;0;zz" + LVide.substr(11), u"'zz' n'est pas une valeur entière correcte"},
      {"booleen illisible", u"CAW3;oui;0;00" + LVide.substr(11), u"'oui' n'est pas une valeur booléenne"},
      {"action inconnue", u"CAW3;0;0;00;;0;;0;;;;GASW_Autre;;;;;;;;;", u"Paramètre incorrect"},
      {"element non termine", LVide + u"x", u"Chaîne de caractères tronquée"},
      {"echappement final", LVide + u"\\", u"Chaîne de caractères tronquée"},
      {"booleens True et 1, affichages 3", u"CAW3;True;1;3" + LVide.substr(11), u""},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    if (!c.Message.empty()) {
      EXPECT_EQ(MessageDe([&] { TypeParamConfigAdminWindows::DepuisChaine(c.Texte); }), c.Message);
      continue;
    }
    // The last case shows that reading accepts more than writing produces: True and 1 as well as
    // -1, and one hexadecimal digit. The value 3 is both displays, 1 and 2, while 04 above lies
    // outside the set.
    const TypeParamConfigAdminWindows p = TypeParamConfigAdminWindows::DepuisChaine(c.Texte);
    EXPECT_TRUE(p.ModeSilencieux && p.SansMessageReussite);
    EXPECT_TRUE(p.Affichages.Contient(cawServeurHttp) && p.Affichages.Contient(cawServices));
  }
}

// Records what it is asked to run.
class TLanceurEssai : public TImplemente<TObjetInterfacable, ILanceurEleve> {
 public:
  TLanceurEssai() : TImplemente(true) {}
  // Answers 0 and leaves the output text untouched, so the request under test goes on as after a
  // successful run.
  uint32_t LancerEtAttendre(const String& AProgramme, const std::vector<String>& AArguments, String&) override {
    Programmes.push_back(AProgramme);
    Arguments.push_back(AArguments);
    return 0;
  }
  // The two lists grow together: entry i of each belongs to the same launch.
  std::vector<String> Programmes;
  std::vector<std::vector<String>> Arguments;
};

class DemandesServiceWindows : public ::testing::Test {
 protected:
  // Decodes the settings of the latest launch, which must be two arguments: the mode word, then
  // the text form. At least one launch must have been recorded before, since back() needs a list
  // that is not empty.
  TypeParamConfigAdminWindows Derniere() {
    const std::vector<String>& a = FLanceur->Arguments.back();
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], u"CONFIG_ADMIN_WINDOWS");
    return TypeParamConfigAdminWindows::DepuisChaine(a.at(1));
  }
  // Declared before the hook that takes its pointer: members are built in this order and destroyed
  // in reverse, so the launcher outlives the hook.
  TRef<TLanceurEssai> FLanceur{NouveauRef<TLanceurEssai>()};
  const TCrochetTemporaire FLanceurCrochet{TConfigAdminWindows::DefinirLanceur, FLanceur.Get(), nullptr};
  const TCrochetTemporaire FExecutable{TConfigAdminWindows::DefinirExecutable, u"/opt/velarin/console", String()};
};

TEST_F(DemandesServiceWindows, CreationArretEtExecutableManquant) {
  TRef<IParametresServicesNT> p(NouveauRef<TParametresServiceNTStd>(
      nullptr, u"velarin-relais", u"Relais Velarin 20240", u"Le relais", u"/opt/velarin/relais", u" -Serveur \"x\"",
      std::vector<String>{u"network-online.target"}, TypeLoginChiffre::Create(u"compte"),
      TypeMotDePasseChiffre::Create(u"secret")));
  // Set for this test only; the request is expected to carry it as SignalementSvcMiseAJour.
  const TCrochetTemporaire LSignalement(TConfigAdminWindows::DefinirSignalementSvcMiseAJour, true, false);
  InstallerServiceWindows(p.Get(), u"Relais Velarin", false, true, true);
  ASSERT_EQ(FLanceur->Programmes, std::vector<String>{u"/opt/velarin/console"});
  TypeParamConfigAdminWindows c = Derniere();
  EXPECT_EQ(c.Titre, u"Gestion des services Windows");
  EXPECT_FALSE(c.ModeSilencieux);
  EXPECT_TRUE(c.SansMessageReussite);
  EXPECT_TRUE(c.SignalementSvcMiseAJour);
  EXPECT_EQ(c.Affichages, TypeAffichagesConfigAdminWindows()) << "the elevated copy acts, then closes";
  // The expected request is built by hand and compared as a whole, so a field that is not set here
  // must also have kept its default value in the request.
  TypeParamGestionServiceWindows s;
  s.Action = GASW_CreationDemarrage;
  s.NomApplication = u"Relais Velarin";
  s.Identifiant = u"velarin-relais";
  s.Titre = u"Relais Velarin 20240";
  s.Description = u"Le relais";
  s.Executable = u"/opt/velarin/relais";
  s.LigneDeCommande = u" -Serveur \"x\"";
  s.Dependances = {u"network-online.target"};
  EXPECT_EQ(c.ServiceWindows, s);
  // Neither the login nor the password leaves the console.
  EXPECT_EQ(FLanceur->Arguments.back()[1].find(u"compte"), String::npos);
  EXPECT_EQ(FLanceur->Arguments.back()[1].find(u"secret"), String::npos);

  ArreterServiceWindows(u"velarin-relais", true, false);
  c = Derniere();
  EXPECT_TRUE(c.ModeSilencieux);
  // A stop needs no more than the action and the identifier; the other fields must stay at their
  // defaults.
  TypeParamGestionServiceWindows a;
  a.Action = GASW_Arret;
  a.Identifiant = u"velarin-relais";
  EXPECT_EQ(c.ServiceWindows, a);

  // Parameters made from a name alone have no executable. The request must raise before it reaches
  // the launcher, which is why the count below is still two: the installation and the stop.
  TRef<IParametresServicesNT> v = TParametresServiceNTStd::DeNom(u"velarin-relais");
  EXPECT_EQ(MessageDe([&] { InstallerServiceWindows(v.Get(), u"Relais", false, false, false); }),
            u"Chemin de l'exécutable du service Windows non renseigné");
  EXPECT_EQ(FLanceur->Programmes.size(), 2u) << "nothing started";
}

// The default launcher: pkexec found in PATH gets the helper and the settings as separate arguments
// (no shell reads them); without pkexec the request raises, naming pkexec.
TEST(LanceurElevePkexec, ArgumentsTelsQuelsEtPkexecAbsent) {
  const std::string LDossier = CreerDossierTemporaireEssai("pkexec");
  const std::string LSortie = LDossier + "/arguments";
  {
    // The script writes each argument followed by a NUL, a byte no argument can contain, so the
    // limits between arguments stay exact whatever they hold. Its exit status 3 must come back as
    // the launcher's result.
    std::ofstream f(LDossier + "/pkexec");
    f << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << LSortie << "'\nexit 3\n";
  }
  chmod((LDossier + "/pkexec").c_str(), 0700);
  const char* LAncien = std::getenv("PATH");
  // Copied into a string because the setenv below may invalidate the pointer that getenv gave.
  const std::string LPathAncien = LAncien ? LAncien : "";
  setenv("PATH", (LDossier + ":" + LPathAncien).c_str(), 1);

  TypeParamConfigAdminWindows p;
  // A shell reading this title would run the touch and leave a file named pris in the current
  // folder; its absence is checked below.
  p.Titre = u"x\"; $(touch pris) `id` 'y'";
  TRef<ILanceurEleve> l = CreerLanceurElevePkexec(nullptr);
  String LSortieAssistant;
  EXPECT_EQ(l->LancerEtAttendre(u"/bin/true", {u"CONFIG_ADMIN_WINDOWS"_s, p.VersChaine()}, LSortieAssistant), 3u);
  std::ifstream f(LSortie, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  // The length is given because the text contains NULs: 10 bytes for /bin/true and its NUL, 21 for
  // the mode word and its own.
  EXPECT_EQ(ss.str(), std::string("/bin/true\0CONFIG_ADMIN_WINDOWS\0", 31) + ChaineVersUtf8(p.VersChaine()) +
                          std::string(1, '\0'));
  EXPECT_FALSE(std::filesystem::exists("pris"));

  // This folder was never made, so the search finds nothing. The launcher is the one created
  // earlier, which shows that pkexec is looked up at each launch.
  setenv("PATH", (LDossier + "/vide").c_str(), 1);
  EXPECT_EQ(MessageDe([&] { l->LancerEtAttendre(u"/bin/true", {u"CONFIG_ADMIN_WINDOWS"_s}, LSortieAssistant); }),
            u"Le programme pkexec (polkit) est introuvable : installez le paquet pkexec pour donner les droits "
            u"d'administrateur à cette opération.");
  // PATH belongs to the whole process, so later tests need it back. The checks above are EXPECT,
  // which lets a failed one still reach this line.
  setenv("PATH", LPathAncien.c_str(), 1);
  std::filesystem::remove_all(LDossier);
}

}  // namespace

namespace {

// The relay's service is named after its version and execution context: one service per relay.
TEST(ParametresServiceRelais, NomTitreEtParametresParContexte) {
  TRef<IInformationApplication> i(NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_Relais,
                                                                      TypeVersion{2024, 0, 1, 2}, 1, FRANCE, 0));
  TRef<IContexteExecution> c(NouveauRef<TContexteExecution>(0, u"abc"));
  TRef<IParametresServicesNT> p = CreerParametresServiceRelais(i.Get(), nullptr, c.Get(), u"/opt/velarin/relais",
                                                               TypeLoginChiffre(), TypeMotDePasseChiffre());
  // The version 2024, 0, 1, 2 appears as 20240, its first two numbers run together. The eight
  // hexadecimal digits are the same ones as in the title.
  EXPECT_EQ(p->GetIdentifiant(), u"RelaisVELARIN20240Service1C57DB13");
  EXPECT_EQ(p->GetTitre(), u"Relais Velarin 20240  (1C57DB13)");
  EXPECT_EQ(p->GetParametresLigneDeCommande(), u" -Serveur \"abc\"");
  EXPECT_EQ(p->GetDescription(), u"Service du Relais VELARIN");
  EXPECT_EQ(p->GetExecutable(), u"/opt/velarin/relais");
  EXPECT_TRUE(p->GetDependances().empty());
  p->NotifierCompagnon(nullptr, nullptr, nullptr);  // without a companion: nothing
  // A context one letter away must give another identifier, or two relays would claim the same
  // service.
  TRef<IContexteExecution> d(NouveauRef<TContexteExecution>(0, u"abd"));
  EXPECT_NE(CreerParametresServiceRelais(i.Get(), nullptr, d.Get(), u"", TypeLoginChiffre(), TypeMotDePasseChiffre())
                ->GetIdentifiant(),
            p->GetIdentifiant());
}

}  // namespace
