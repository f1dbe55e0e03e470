// The declaration generator, run as the build runs it, against pinned output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Lire(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string DossierTemporaire() {
  const char* base = std::getenv("ORVIK_TEST_TMP");
  std::string modele = std::string(base ? base : "/tmp") + "/declXXXXXX";
  std::system(("mkdir -p '" + std::string(base ? base : "/tmp") + "'").c_str());
  if (!mkdtemp(modele.data())) return "/tmp";
  return modele;
}

int Generer(const std::string& ADecl, const std::string& ADossier) {
  std::string commande = "/usr/bin/python3 '" ORVIK_SOURCE_DIR "/tools/orvik_declarations.py' '" + ADecl + "' '" +
                         ADossier + "' 2>'" + ADossier + "/erreurs.txt'";
  int r = std::system(commande.c_str());
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

TEST(GenerateurDeclarations, SortieFigeePourLExemple) {
  std::string dossier = DossierTemporaire();
  ASSERT_EQ(Generer(ORVIK_TEST_DIR "/declarations/Exemple.decl", dossier), 0);
  EXPECT_EQ(Lire(dossier + "/Exemple.gen.h"), Lire(ORVIK_TEST_DIR "/declarations/Exemple.gen.h.attendu"));
  EXPECT_EQ(Lire(dossier + "/Exemple.gen.cpp"), Lire(ORVIK_TEST_DIR "/declarations/Exemple.gen.cpp.attendu"));
}

TEST(GenerateurDeclarations, ErreursAvecFichierEtLigne) {
  std::string dossier = DossierTemporaire();
  struct Cas {
    const char* Texte;
    const char* Message;
  } cas[] = {
      {"record R {\n  A: Inconnu\n}\n", ":2: unknown type Inconnu"},
      {"enum E { a, a }\n", "repeats a value"},
      {"enum E { a }\nenum E { b }\n", "E is declared twice"},
      {"interface I : IAutre \"{00000000-0000-0000-0000-000000000000}\" {}\n",
       "IAutre is not an interface of this file"},
      {"interface I : IInterface \"{0000}\" {}\n", "bad GUID"},
      {"proxy P\n", "not supported by this generator yet"},
      {"multicast record R {}\n", "expected interface"},
      {"record R {\n  A: interface IErreur\n}\n", ":2: interfaces and objects travel as parameters only"},
      {"set S of Inconnue\n", "is not an enumeration"},
  };
  for (const Cas& c : cas) {
    std::ofstream(dossier + "/Faux.decl") << c.Texte;
    EXPECT_EQ(Generer(dossier + "/Faux.decl", dossier), 1) << c.Texte;
    EXPECT_NE(Lire(dossier + "/erreurs.txt").find(c.Message), std::string::npos) << Lire(dossier + "/erreurs.txt");
  }
}

}  // namespace
