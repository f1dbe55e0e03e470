// A library loaded at its first use: its functions found, a missing library or function told, never a
// function from somewhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/BibliothequeDifferee.h"

namespace {

using TVersionZlib = const char* (*)();

TEST(BibliothequeDifferee, FonctionsTrouveesOuAbsenceDite) {
  const struct {
    const char* Soname;
    const char* Fonction;
    bool Trouvee;
    const char* DansErreur;  // a part of the error when it is not found
  } LCas[] = {
      {"libz.so.1", "zlibVersion", true, ""},
      {"libz.so.1", "fonction_absente_de_zlib", false, "fonction_absente_de_zlib"},
      {"libabsente-orvik.so.9", "zlibVersion", false, "libabsente-orvik.so.9"},
      // Only the library's own symbols and its dependencies', never one the program has elsewhere.
      {"libz.so.1", "_ZN20TBibliothequeDiffereeC1EPKc", false, "_ZN20TBibliothequeDiffereeC1EPKc"},
  };
  for (const auto& c : LCas) {
    TBibliothequeDifferee b(c.Soname);
    TVersionZlib f = nullptr;
    b.Lier(f, c.Fonction);
    EXPECT_EQ(f != nullptr, c.Trouvee) << c.Soname << " " << c.Fonction;
    EXPECT_EQ(b.Erreur().empty(), c.Trouvee) << b.Erreur();
    EXPECT_NE(b.Erreur().find(c.DansErreur), std::string::npos) << b.Erreur();
    if (f != nullptr) {
      EXPECT_EQ(std::strncmp(f(), "1.", 2), 0);
    }
  }
  // The first missing function stays the one told.
  TBibliothequeDifferee b("libz.so.1");
  TVersionZlib a = nullptr, v = nullptr, z = nullptr;
  b.Lier(a, "premiere_absente");
  b.Lier(v, "zlibVersion");
  b.Lier(z, "seconde_absente");
  EXPECT_NE(v, nullptr);
  EXPECT_NE(b.Erreur().find("premiere_absente"), std::string::npos) << b.Erreur();
}

}  // namespace
