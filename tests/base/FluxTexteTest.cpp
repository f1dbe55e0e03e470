#include "base/FluxTexte.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Oracle.h"
#include "base/Exceptions.h"
#include "base/Ressources.h"

namespace {

std::string LireFichier(const std::string& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
void EcrireFichier(const std::string& AFichier, const std::string& AOctets) {
  std::ofstream(AFichier, std::ios::binary | std::ios::trunc) << AOctets;
}
TBytes Octets(const std::string& s) { return TBytes(s.begin(), s.end()); }

struct TCasLecture {
  const char* Nom;
  std::string Octets;
  TEncoding* (*Defaut)();
  const char16_t* Texte;
  int32_t Resultat;
};
// Failures name the row.
void PrintTo(const TCasLecture& c, std::ostream* os) { *os << c.Nom; }

const TCasLecture CCasLecture[] = {
    {"Vide", "", &TEncoding::UTF8, u"", 0},
    {"MarqueUtf8Seule", "\xEF\xBB\xBF", &TEncoding::ANSI, u"", 3},
    {"Utf8AvecMarque", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", &TEncoding::ANSI, u"été", 8},
    {"Utf16LEQuelQueSoitLeDefaut",
     std::string("\xFF\xFE"
                 "A\0\xE9\0",
                 6),
     &TEncoding::ASCII, u"Aé", 6},
    {"Utf16BE", std::string("\xFE\xFF\0o\0k", 6), &TEncoding::UTF8, u"ok", 6},
    {"SansMarqueAnsi", "\xE9t\xE9", &TEncoding::ANSI, u"été", 3},
    {"SansMarqueUtf8", "\xC3\xA9t\xC3\xA9", &TEncoding::UTF8, u"été", 5},
};

class LectureTexte : public ::testing::TestWithParam<TCasLecture> {};

// The same bytes read through the three stream classes give the same text and count.
TEST_P(LectureTexte, FichierMemoireEtRessource) {
  const TCasLecture& c = GetParam();
  const std::string LFichier = oracle::DossierTemporaire() + "/texte.txt";
  EcrireFichier(LFichier, c.Octets);
  String s = u"ancien";
  TFichierTexte LTexteFichier(Utf8VersChaine(LFichier), fmOpenRead);
  EXPECT_EQ(LTexteFichier.LireContenu(s, c.Defaut()), c.Resultat);
  EXPECT_EQ(s, c.Texte);

  s = u"ancien";
  TFluxMemoireTexte LMemoire(Octets(c.Octets));
  LMemoire.Seek(0, soEnd);  // read from the start all the same
  EXPECT_EQ(LMemoire.LireContenu(s, c.Defaut()), c.Resultat);
  EXPECT_EQ(s, c.Texte);

  s = u"ancien";
  AjouterRessource(Utf8VersChaine(c.Nom), u"TEXT", Octets(c.Octets));
  TRessourceTexte LRessource(nullptr, Utf8VersChaine(c.Nom), u"text");
  EXPECT_EQ(LRessource.LireContenu(s, c.Defaut()), c.Resultat);
  EXPECT_EQ(s, c.Texte);
}

INSTANTIATE_TEST_SUITE_P(Cas, LectureTexte, ::testing::ValuesIn(CCasLecture),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(FluxTexte, EncodageDetecte) {
  String s;
  TEncoding* e = nullptr;
  TFluxMemoireTexte LSansMarque(TBytes{'a'});
  EXPECT_EQ(LireContenuFluxAvecEncodage(LSansMarque, s, TEncoding::ASCII(), e), 1);
  EXPECT_EQ(e, TEncoding::ASCII());
  TFluxMemoireTexte LAvecMarque(TBytes{0xFE, 0xFF, 0, 'a'});
  EXPECT_EQ(LireContenuFluxAvecEncodage(LAvecMarque, s, TEncoding::ASCII(), e), 4);
  EXPECT_EQ(e, TEncoding::BigEndianUnicode());
  EXPECT_EQ(s, u"a");
}

TEST(FluxTexte, EcritureRemplaceToutLeContenu) {
  const std::string d = oracle::DossierTemporaire();
  {
    TFichierTexte t(Utf8VersChaine(d + "/vide.txt"), fmCreate);
    EXPECT_EQ(t.EcrireContenu(u"", TEncoding::UTF8()), 0);
  }
  EXPECT_EQ(LireFichier(d + "/vide.txt"), "");
  {
    TFichierTexte t(Utf8VersChaine(d + "/u8.txt"), fmCreate);
    EXPECT_EQ(t.EcrireContenu(u"un texte plus long", TEncoding::UTF8()), 21);
    EXPECT_EQ(t.EcrireContenu(u"é", TEncoding::UTF8()), 5);
  }
  EXPECT_EQ(LireFichier(d + "/u8.txt"), "\xEF\xBB\xBF\xC3\xA9");
  {
    TFichierTexte t(Utf8VersChaine(d + "/u8.txt"), fmOpenReadWrite);
    EXPECT_EQ(t.EcrireContenu(u"", TEncoding::UTF8()), 0);  // an empty text empties the file
  }
  EXPECT_EQ(LireFichier(d + "/u8.txt"), "");
  {
    TFichierTexte t(Utf8VersChaine(d + "/ansi.txt"), fmCreate);
    EXPECT_EQ(t.EcrireContenu(u"été", TEncoding::ANSI()), 3);  // no mark for a code page
  }
  EXPECT_EQ(LireFichier(d + "/ansi.txt"), "\xE9t\xE9");
}

// Python's codecs read what we write and write what we read, marks included.
TEST(FluxTexte, AccordAvecPython) {
  if (!oracle::Disponible("/usr/bin/python3")) GTEST_SKIP() << "python3 absent";
  const std::string d = oracle::DossierTemporaire();
  const String LTexte = u"Fête à Noël: 𝄞 ok";
  struct {
    const char* Nom;
    TEncoding* Encodage;
  } const LEncodages[] = {
      {"utf-8-sig", TEncoding::UTF8()}, {"utf-16", TEncoding::Unicode()}, {"utf-16", TEncoding::BigEndianUnicode()}};
  for (const auto& e : LEncodages) {
    const std::string f = d + "/py.txt";
    {
      TFichierTexte t(Utf8VersChaine(f), fmCreate);
      t.EcrireContenu(LTexte, e.Encodage);
    }
    const std::string LLu = oracle::Executer(
        std::string("/usr/bin/python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='") + e.Nom +
            "').read().encode('utf-8'))\" {}",
        LireFichier(f));
    EXPECT_EQ(Utf8VersChaine(LLu), LTexte) << e.Nom;
  }
  for (const char* LCodec : {"utf-8-sig", "utf-16-le", "utf-16-be", "utf-16"}) {
    // utf-16-le/-be write no mark: prepend the one that names them.
    const std::string LScript = std::string("import sys; t = sys.stdin.buffer.read().decode('utf-8'); c = '") + LCodec +
                                "'; m = {'utf-16-le': b'\\xff\\xfe', 'utf-16-be': b'\\xfe\\xff'}.get(c, b''); "
                                "sys.stdout.buffer.write(m + t.encode(c))";
    const std::string LOctets = oracle::Executer("/usr/bin/python3 -c \"" + LScript + "\"", ChaineVersUtf8(LTexte));
    TFluxMemoireTexte m(Octets(LOctets));
    String s;
    EXPECT_EQ(m.LireContenu(s, TEncoding::ANSI()), static_cast<int32_t>(LOctets.size())) << LCodec;
    EXPECT_EQ(s, LTexte) << LCodec;
  }
}

TEST(FluxTexte, RessourceAbsente) {
  try {
    TRessourceTexte LAbsente(nullptr, u"Absente", u"TEXT");
    ADD_FAILURE();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Ressource Absente introuvable");
  }
}

// A reader keeps the block it opened when the resource is registered again.
TEST(FluxTexte, RessourceRemplaceePendantLaLecture) {
  AjouterRessource(u"Remplacee", u"TEXT", TBytes{'a', 'b'});
  TRessourceTexte r(nullptr, u"Remplacee", u"TEXT");
  AjouterRessource(u"Remplacee", u"TEXT", TBytes{'c'});
  String s;
  EXPECT_EQ(r.LireContenu(s, TEncoding::ANSI()), 2);
  EXPECT_EQ(s, u"ab");
  TRessourceTexte r2(nullptr, u"REMPLACEE", u"Text");
  EXPECT_EQ(r2.LireContenu(s, TEncoding::ANSI()), 1);
  EXPECT_EQ(s, u"c");
}

}  // namespace
