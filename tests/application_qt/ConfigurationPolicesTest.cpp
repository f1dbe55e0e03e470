// The font configuration loaded before the Qt application: the same fonts and the same matches as
// fontconfig's own start, without its listing of the templates, and fontconfig's own start wherever the
// configuration cannot be read.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "DossierEssai.h"
#include "application_qt/ConfigurationPolices.h"

namespace {

struct TFinConfig {
  void operator()(FcConfig* c) const noexcept { FcConfigDestroy(c); }
};
using TConfig = std::unique_ptr<FcConfig, TFinConfig>;
struct TFinMotif {
  void operator()(FcPattern* p) const noexcept { FcPatternDestroy(p); }
};
using TMotif = std::unique_ptr<FcPattern, TFinMotif>;

std::set<std::string> FichiersPolices(FcConfig* AConfig) {
  std::set<std::string> r;
  const FcFontSet* LPolices = FcConfigGetFonts(AConfig, FcSetSystem);
  for (int i = 0; LPolices != nullptr && i < LPolices->nfont; ++i) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(LPolices->fonts[i], FC_FILE, 0, &f) == FcResultMatch) r.insert(reinterpret_cast<char*>(f));
  }
  return r;
}

// What AConfig gives for a family and a weight, with every rendering property its rules set.
TMotif Correspondance(FcConfig* AConfig, const char* AFamille, int APoids) {
  TMotif LMotif(FcPatternCreate());
  FcPatternAddString(LMotif.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(AFamille));
  FcPatternAddInteger(LMotif.get(), FC_WEIGHT, APoids);
  FcPatternAddDouble(LMotif.get(), FC_PIXEL_SIZE, 11);
  FcConfigSubstitute(AConfig, LMotif.get(), FcMatchPattern);
  FcDefaultSubstitute(LMotif.get());
  FcResult LResultat = FcResultNoMatch;
  return TMotif(FcFontMatch(AConfig, LMotif.get(), &LResultat));
}

// The configuration files AConfig lists that none of its rules apply (the templates fontconfig lists).
int FichiersNonAppliques(FcConfig* AConfig) {
  FcConfigFileInfoIter i;
  FcConfigFileInfoIterInit(AConfig, &i);
  int n = 0;
  do {
    FcChar8 *LNom = nullptr, *LDescription = nullptr;
    FcBool LApplique = FcFalse;
    if (FcConfigFileInfoIterGet(AConfig, &i, &LNom, &LDescription, &LApplique) && !LApplique) ++n;
    FcStrFree(LNom);
    FcStrFree(LDescription);
  } while (FcConfigFileInfoIterNext(AConfig, &i));
  return n;
}

// FONTCONFIG_FILE set to AValeur for the scope.
class TFichierConfiguration {
 public:
  explicit TFichierConfiguration(const std::string& AValeur) {
    if (const char* v = std::getenv("FONTCONFIG_FILE")) FAvant = v;
    setenv("FONTCONFIG_FILE", AValeur.c_str(), 1);
  }
  ~TFichierConfiguration() {
    if (FAvant)
      setenv("FONTCONFIG_FILE", FAvant->c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
  }

 private:
  std::optional<std::string> FAvant;
};

TEST(ConfigurationPolices, LesMemesPolicesEtCorrespondancesQueLeDemarrageDeFontconfig) {
  TConfig LNotre(ConfigurationPolicesSysteme());
  TConfig LSienne(FcInitLoadConfigAndFonts());
  ASSERT_TRUE(LNotre && LSienne);
  const std::set<std::string> LFichiers = FichiersPolices(LNotre.get());
  EXPECT_FALSE(LFichiers.empty());
  EXPECT_EQ(LFichiers, FichiersPolices(LSienne.get()));
  // The families the program names, the generic ones and a family no one has; regular and bold: the face
  // chosen and each property the rules set (hinting, antialiasing, the families substituted) are equal.
  for (const char* LFamille : {"Arial", "Tahoma", "Courier New", "Times New Roman", "Verdana", "sans-serif", "serif",
                               "monospace", "Famille Inconnue"})
    for (int LPoids : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
      TMotif LA = Correspondance(LNotre.get(), LFamille, LPoids), LB = Correspondance(LSienne.get(), LFamille, LPoids);
      ASSERT_TRUE(LA && LB) << LFamille;
      FcChar8* f = nullptr;
      FcPatternGetString(LA.get(), FC_FILE, 0, &f);
      EXPECT_TRUE(FcPatternEqual(LA.get(), LB.get())) << LFamille << " " << LPoids << ": " << f;
    }
  // What is left out: the templates that no rule of the configuration includes (Debian installs some
  // that its configuration does not include).
  EXPECT_EQ(FichiersNonAppliques(LNotre.get()), 0);
  EXPECT_GT(FichiersNonAppliques(LSienne.get()), 0);
}

TEST(ConfigurationPolices, SansConfigurationLisibleLeDemarrageDeFontconfigReste) {
  const std::string d = CreerDossierTemporaireEssai("polices");
  const auto Ecrire = [&d](const char* ANom, const std::string& ATexte) {
    std::ofstream(d + "/" + ANom) << "<?xml version=\"1.0\"?>\n<fontconfig>" << ATexte << "</fontconfig>\n";
    return d + "/" + ANom;
  };
  const std::string LSansCache = Ecrire("sans-cache.conf", "<dir>/usr/share/fonts/truetype/liberation2</dir>");
  const std::string LAvecCache =
      Ecrire("avec-cache.conf", "<dir>/usr/share/fonts/truetype/liberation2</dir><cachedir>" + d + "/cache</cachedir>");
  const struct {
    std::string Fichier;
    bool Configuration;
  } LCas[] = {
      {d + "/absent.conf", false}, {Ecrire("illisible.conf", "<dir>"), false}, {LSansCache, false}, {LAvecCache, true}};
  for (const auto& c : LCas) {
    TFichierConfiguration LFichier(c.Fichier);
    TConfig LConfig(ConfigurationPolicesSysteme());
    EXPECT_EQ(LConfig != nullptr, c.Configuration) << c.Fichier;
    if (!LConfig) continue;
    const std::set<std::string> LFichiers = FichiersPolices(LConfig.get());
    EXPECT_TRUE(LFichiers.count("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")) << c.Fichier;
    for (const std::string& f : LFichiers) EXPECT_EQ(f.rfind("/usr/share/fonts/truetype/liberation2/", 0), 0u) << f;
  }
}

TEST(ConfigurationPolices, ChargerLaRendCouranteUneFois) {
  // In a child: the current configuration is the process's.
  const pid_t LEnfant = fork();
  ASSERT_GE(LEnfant, 0);
  if (LEnfant == 0) {
    ChargerConfigurationPolices();
    FcConfig* LCourante = FcConfigGetCurrent();
    ChargerConfigurationPolices();
    const bool LBonne = FcConfigGetCurrent() == LCourante && FichiersNonAppliques(LCourante) == 0 &&
                        !FichiersPolices(LCourante).empty();
    _exit(LBonne ? 0 : 1);
  }
  int LStatut = 0;
  ASSERT_EQ(waitpid(LEnfant, &LStatut, 0), LEnfant);
  EXPECT_TRUE(WIFEXITED(LStatut) && WEXITSTATUS(LStatut) == 0);
}

}  // namespace
