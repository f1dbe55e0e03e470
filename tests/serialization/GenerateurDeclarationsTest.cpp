// The declaration generator, run as the build runs it, against pinned output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DossierEssai.h"
#include "Essai.gen.h"

namespace {

// Binary mode keeps the line endings as stored, so the comparison with the pinned files is byte
// for byte. A file that cannot be opened gives an empty string.
std::string LireTexteFichier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string DossierTemporaire() { return CreerDossierTemporaireEssai("decl"); }

// Runs the script through the shell and returns its exit code, or -1 when the shell did not exit
// normally. Paths are put in single quotes, so they must not contain one. The output folder must
// exist beforehand, because the shell creates erreurs.txt in it before starting the script.
int Generer(const std::string& ADecl, const std::string& ADossier) {
  std::string commande = "/usr/bin/python3 '" ORVIK_SOURCE_DIR "/tools/orvik_declarations.py' '" + ADecl + "' '" +
                         ADossier + "' 2>'" + ADossier + "/erreurs.txt'";
  int r = std::system(commande.c_str());
  // system returns a wait status and not the exit code itself, so the code has to be extracted
  // from it.
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// Exemple: enumerations, sets, records, classes, extern types. Interfaces: an
// interface and its heir (struct, proxy, description, dispatcher), a multicast
// interface (its fan-out), and a fixed array over -128..255 (a two-byte index).
TEST(GenerateurDeclarations, SortieFigee) {
  for (const std::string nom : {"Exemple", "Interfaces"}) {
    SCOPED_TRACE(nom);
    std::string dossier = DossierTemporaire();
    const std::string modele = ORVIK_TEST_DIR "/declarations/" + nom;
    // Stops at the first failing model and shows what the generator printed, since comparing
    // output it did not finish would only hide the cause.
    ASSERT_EQ(Generer(modele + ".decl", dossier), 0) << LireTexteFichier(dossier + "/erreurs.txt");
    const std::string genere = std::string(dossier).append("/").append(nom);
    EXPECT_EQ(LireTexteFichier(genere + ".gen.h"), LireTexteFichier(modele + ".gen.h.attendu"));
    EXPECT_EQ(LireTexteFichier(genere + ".gen.cpp"), LireTexteFichier(modele + ".gen.cpp.attendu"));
  }
}

// Each case replaces Faux.decl, and the redirection empties erreurs.txt on each run, so a message
// from an earlier case cannot satisfy a later one. Messages are searched as parts of the output;
// ":2:" pins the line, as the bad field stands on the second line of its text.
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
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator reads it.
    std::ofstream(dossier + "/Faux.decl") << c.Texte;
    EXPECT_EQ(Generer(dossier + "/Faux.decl", dossier), 1) << c.Texte;
    EXPECT_NE(LireTexteFichier(dossier + "/erreurs.txt").find(c.Message), std::string::npos)
        << LireTexteFichier(dossier + "/erreurs.txt");
  }
}

}  // namespace

namespace {

// The description of a range index is as wide as its ordinal type.
TEST(GenerateurDeclarations, IndexDUnIntervalleALaTailleDeSonTypeOrdinal) {
  // A range from -128 to 255 has 384 values and fits no one-byte type, hence a signed two-byte
  // index. 300 elements also exceed the 256 values of a byte, while 7 fit. Cases are matched to
  // fields by position, so their order must follow the declaration.
  struct Cas {
    const char* Champ;
    int32_t Taille;
    TOrdType Ordinal;
    int32_t Elements;
  } cas[] = {{"Signes", 2, otSWord, 384}, {"Mots", 2, otUWord, 300}, {"Petits", 1, otSByte, 7}};
  const TTypeInfo& t = TI_TypeIndexLarges;
  // The loop below indexes three fields, so a different count must stop the test first.
  ASSERT_EQ(t.NombreChamps, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cas[i].Champ);
    const TTypeInfo* LIndex = t.Champs[i].Type->TypeIndex;
    ASSERT_NE(LIndex, nullptr);
    EXPECT_EQ(LIndex->Taille, cas[i].Taille);
    EXPECT_EQ(LIndex->OrdType, cas[i].Ordinal);
    EXPECT_EQ(t.Champs[i].Type->NombreElements, cas[i].Elements);
  }
}

}  // namespace
