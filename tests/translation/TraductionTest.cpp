#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "Oracle.h"
#include "base/Chaine.h"
#include "base/CollationIcu.h"
#include "base/LanguesUI.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "translation/ChainesTraduction.h"
#include "translation/CodeLangueCourante.h"
#include "translation/DictionnaireTraductions.h"
#include "translation/PaquetLangues.h"
#include "translation/RegistreRessources.h"

namespace {

// The calling thread's own languages for the scope.
class TLanguesThread {
 public:
  explicit TLanguesThread(const TypeLanguesUI& ALangues) : FAvant(LanguesUIPrefereesThread()) {
    ChangerLanguesUIPrefereesThread(ALangues);
  }
  ~TLanguesThread() { ChangerLanguesUIPrefereesThread(FAvant); }

 private:
  TypeLanguesUI FAvant;
};

TypePaquetLangues Paquet(std::vector<TypeChainesLangue> ALangues) {
  TypePaquetLangues p;
  p.Langues = std::move(ALangues);
  return p;
}

constexpr TypeEntreeRegistreRessources CRegistreEssai[] = {
    {u"Essai_RS_SBonjour", u"Bonjour"},
    {u"Essai_RS_SAuRevoir", u"Au revoir"},
    {u"Essai_RS_SP_Code", u"fr"},
    {u"Essai_RS_SMultiligne", u"  ligne1\nligne2  "},
};

}  // namespace

TEST(ChainesTraduction, Scanner) {
  struct TCas {
    const char* Nom;
    const char16_t* Texte;
    std::vector<TypeElementChaines> Attendus;
  };
  const TCas cas[] = {
      {"declaration and root skipped",
       u"<?xml version=\"1.0\"?>\n<chaines>\n  <chaine numero=\"1234\" cle=\"Unite_RS_A\">Texte A</chaine>\n</chaines>",
       {{u"1234 ", u"Unite_RS_A", u"Texte A"}}},
      {"self-closed: defined and empty",
       u"<chaine numero=\"7\" cle=\"A\"/><chaine numero=\"8\" cle=\"B\">b</chaine>",
       {{u"7 ", u"A", u""}, {u"8 ", u"B", u"b"}}},
      {"entities in key and text, CR alone, trimming",
       u"<chaine numero=\"1\" cle=\"X&amp;Y\"> ligne1\rligne2 </chaine>",
       {{u"1 ", u"X&Y", u"ligne1\r\nligne2"}}},
      {"the five entities",
       u"<chaine numero=\"2\" cle=\"E\">&lt;a&gt; &quot;b&quot; &apos;c&apos; &amp;</chaine>",
       {{u"2 ", u"E", u"<a> \"b\" 'c' &"}}},
      {"LF and CR LF made CR LF, control characters trimmed",
       u"<chaine numero=\"3\" cle=\"L\">\t\r\nun\ndeux\r\ntrois\r\n\t</chaine>",
       {{u"3 ", u"L", u"un\r\ndeux\r\ntrois"}}},
      {"no number: no prefix, and a later element's number is not taken",
       u"<chaine cle=\"SansNumero\">x</chaine><chaine numero=\"9\" cle=\"Avec\">y</chaine>",
       {{u"", u"SansNumero", u"x"}, {u"9 ", u"Avec", u"y"}}},
      {"text ends at the first closing tag",
       u"<chaine numero=\"4\" cle=\"T\">a</chaine>b</chaine>",
       {{u"4 ", u"T", u"a"}}},
      {"text without closing tag runs to the end", u"<chaine numero=\"5\" cle=\"F\">fin ", {{u"5 ", u"F", u"fin"}}},
      {"nothing", u"<chaines></chaines>", {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::vector<TypeElementChaines> LElements = ScannerChaines(c.Texte);
    ASSERT_EQ(LElements.size(), c.Attendus.size());
    for (size_t i = 0; i < LElements.size(); ++i) {
      EXPECT_EQ(LElements[i].Prefixe, c.Attendus[i].Prefixe);
      EXPECT_EQ(LElements[i].Cle, c.Attendus[i].Cle);
      EXPECT_EQ(LElements[i].Texte, c.Attendus[i].Texte);
    }
  }
  for (const char16_t* LInvalide :
       {u"<chaine numero=\"1\" cle=\"A\">&eacute;</chaine>", u"<chaine numero=\"1\" cle=\"A\">a &amp b</chaine>",
        u"<chaine numero=\"1\" cle=\"A&#38;\">a</chaine>"})
    EXPECT_THROW(ScannerChaines(LInvalide), EConvertError) << ChaineVersUtf8(LInvalide);
}

TEST(PaquetLangues, AllerRetourEtFormesRefusees) {
  TypePaquetLangues p = Paquet({{1033, "<chaine numero=\"1\" cle=\"A\">a</chaine>"}, {12, std::string("\0\n", 2)}});
  p.Version = u"2026.0.1.5";
  const std::string LOctets = EcrirePaquetLangues(p);
  const TypePaquetLangues l = LirePaquetLangues(LOctets);
  EXPECT_EQ(l.Version, u"2026.0.1.5");
  ASSERT_EQ(l.Langues.size(), 2u);
  EXPECT_EQ(l.Langues[0].IdLangue, 1033);
  EXPECT_EQ(l.Langues[0].Utf8, p.Langues[0].Utf8);
  EXPECT_EQ(l.Langues[1].Utf8, p.Langues[1].Utf8);
  EXPECT_EQ(LirePaquetLangues("ORVIK-LANGUES 1\nFIN\n").Version, u"");
  struct TCas {
    const char* Nom;
    std::string Octets;
  };
  const TCas cas[] = {
      {"empty", ""},
      {"other header", "ORVIK-LANGUES 2\nFIN\n"},
      {"no end", "ORVIK-LANGUES 1\n"},
      {"bytes after the end", "ORVIK-LANGUES 1\nFIN\nx"},
      {"size beyond the file", "ORVIK-LANGUES 1\nCHAINES 1033 99\nabc\nFIN\n"},
      {"size not followed by LF", "ORVIK-LANGUES 1\nCHAINES 1033 2\nabc\nFIN\n"},
      {"language 0", "ORVIK-LANGUES 1\nCHAINES 0 1\na\nFIN\n"},
      {"language beyond 16 bits", "ORVIK-LANGUES 1\nCHAINES 65536 1\na\nFIN\n"},
      {"language twice", "ORVIK-LANGUES 1\nCHAINES 12 1\na\nCHAINES 12 1\nb\nFIN\n"},
      {"negative size", "ORVIK-LANGUES 1\nCHAINES 12 -1\na\nFIN\n"},
      {"bad version", "ORVIK-LANGUES 1\nVERSION 1.2.x.4\nFIN\n"},
      {"unknown section", "ORVIK-LANGUES 1\nAUTRE\nFIN\n"},
      {"line too long", "ORVIK-LANGUES 1\n" + std::string(1000, 'A') + "\nFIN\n"},
  };
  for (const auto& c : cas) EXPECT_THROW(LirePaquetLangues(c.Octets), EConvertError) << c.Nom;
  EXPECT_THROW(ChargerPaquetLangues(u"/nonexistent/paquet"), EFOpenError);
}

TEST(DictionnaireTraductions, LangueSelonLeThread) {
  TRef<IDictionnaireTraductions> d =
      NouveauRef<TDictionnaireTraductions>(Paquet({{9,
                                                    "<chaine numero=\"10\" cle=\"Essai_RS_SBonjour\">Hello</chaine>"
                                                    "<chaine numero=\"7\" cle=\"A\"/>"},
                                                   {12,
                                                    "<chaine numero=\"10\" cle=\"Essai_RS_SBonjour\">Bonjour !</chaine>"
                                                    "<chaine numero=\"7\" cle=\"A\">a</chaine>"}}),
                                           CRegistreEssai, false);
  EXPECT_TRUE(d->EstCharge());
  EXPECT_EQ(d->GetLangues(), (TypeLanguesUI{9, 12}));
  struct TCas {
    TypeLanguesUI Preferees;
    const char16_t* Cle;
    const char16_t* Attendu;
    TypeLanguesUI Evaluees;
  };
  const TCas cas[] = {
      // English (United States) then English: English where defined, French otherwise.
      {{1033, 9}, u"Essai_RS_SBonjour", u"Hello", {9}},
      {{1033, 9}, u"essai_rs_sauRevoir", u"Au revoir", {9}},
      // A self-closed English text is defined: empty, not the French one.
      {{1033, 9}, u"a", u"", {9}},
      // French pack text beats the code's; the code's French comes in when the pack has none.
      {{1036, 12}, u"Essai_RS_SBonjour", u"Bonjour !", {12}},
      {{1036, 12}, u"Essai_RS_SMultiligne", u"ligne1\r\nligne2", {12}},
      // A language the dictionary does not have: French.
      {{1031, 7}, u"Essai_RS_SBonjour", u"Bonjour !", {12}},
      // Unknown key: empty.
      {{1033, 9}, u"Inconnue_RS_X", u"", {9}},
  };
  for (const auto& c : cas) {
    TLanguesThread l(c.Preferees);
    EXPECT_EQ(d->GetTraductionParCle(c.Cle), c.Attendu) << ChaineVersUtf8(c.Cle);
    EXPECT_EQ(d->GetLanguesEvaluees(), c.Evaluees);
  }
  // By resource string: its French text, through the registry.
  TLanguesThread l({9});
  EXPECT_EQ(d->GetTraductionParRessource(u"Bonjour"), u"Hello");
  EXPECT_EQ(d->GetTraductionParRessource(u"Au revoir"), u"Au revoir");
  EXPECT_EQ(d->GetTraductionParRessource(u"Texte sans déclaration"), u"Texte sans déclaration");
}

TEST(DictionnaireTraductions, FrancaisSeulEtNumeros) {
  // French only: the stored text without number, whatever the thread prefers.
  TRef<IDictionnaireTraductions> seul = NouveauRef<TDictionnaireTraductions>(
      Paquet({{12, "<chaine numero=\"1234\" cle=\"Essai_RS_SBonjour\">Bonjour</chaine>"}}), CRegistreEssai, true);
  TLanguesThread l({1033, 9});
  EXPECT_EQ(seul->GetTraductionParCle(u"Essai_RS_SBonjour"), u"Bonjour");
  EXPECT_EQ(seul->GetLanguesEvaluees(), (TypeLanguesUI{12}));
  // With numbers asked: "1234 " in front, never for "_RS_SP_" keys.
  TRef<TDictionnaireTraductions> d =
      NouveauRef<TDictionnaireTraductions>(Paquet({{9,
                                                    "<chaine numero=\"1234\" cle=\"Essai_RS_SBonjour\">Hello</chaine>"
                                                    "<chaine numero=\"55\" cle=\"Essai_RS_SP_Code\">en</chaine>"}}),
                                           CRegistreEssai, true);
  EXPECT_TRUE(d->LangueDevAjoutee());
  EXPECT_EQ(d->GetLangues(), (TypeLanguesUI{9, 12}));
  EXPECT_EQ(d->GetTraductionParCle(u"Essai_RS_SBonjour"), u"1234 Hello");
  EXPECT_EQ(d->GetTraductionParCle(u"Essai_RS_SP_Code"), u"en");
  EXPECT_FALSE(NumerosClesTraductionDemandes());
}

TEST(DictionnaireTraductions, CleEnDoublonEtEntiteInvalideEmpechentLaConstruction) {
  const TypeEntreeRegistreRessources LDoublon[] = {{u"Essai_RS_SA", u"a"}, {u"ESSAI_RS_SA", u"b"}};
  EXPECT_THROW(NouveauRef<TDictionnaireTraductions>(Paquet({}), LDoublon, false), EListError);
  EXPECT_THROW(NouveauRef<TDictionnaireTraductions>(Paquet({{9, "<chaine numero=\"1\" cle=\"A\">&nbsp;</chaine>"}}),
                                                    CRegistreEssai, false),
               EConvertError);
}

namespace {
class TPersonnalisationEssai : public TImplemente<TObjetInterfacable, IPersonnalisationTraductions> {
 public:
  using TImplemente::TImplemente;
  void PersonnaliserTraduction(String& ATexte, uint16_t AIdLangue) override {
    ATexte += u" [" + Utf8VersChaine(std::to_string(AIdLangue)) + u"]";
  }
};
}  // namespace

TEST(DictionnaireTraductions, PersonnalisationRepartDuTexteCharge) {
  TRef<IDictionnaireTraductions> d = NouveauRef<TDictionnaireTraductions>(
      Paquet({{2057, "<chaine numero=\"1\" cle=\"Essai_RS_SBonjour\">Hello UK</chaine>"},
              {9, "<chaine numero=\"1\" cle=\"Essai_RS_SBonjour\">Hello</chaine>"}}),
      CRegistreEssai, false);
  TRef<IPersonnalisationTraductions> p = NouveauRef<TPersonnalisationEssai>(false);
  d->PersonnaliserTraductions(p.Get(), 2057);
  d->PersonnaliserTraductions(p.Get(), 2057);
  {
    TLanguesThread l({2057});
    EXPECT_EQ(d->GetTraductionParCle(u"Essai_RS_SBonjour"), u"Hello UK [2057]");
  }
  {
    // The neutral pass hands the id given.
    TLanguesThread l({9});
    EXPECT_EQ(d->GetTraductionParCle(u"Essai_RS_SBonjour"), u"Hello [2057]");
  }
  TLanguesThread l({12});
  EXPECT_EQ(d->GetTraductionParCle(u"Essai_RS_SBonjour"), u"Bonjour");
}

// The program's own resource strings through ChargerRessource, once the dictionary is installed and base's loader
// reads through it (as the console's start-up sets it).
TEST(DictionnaireTraductions, ChargerRessourceTraduitSelonLeThread) {
  const TCrochetTemporaire LChargeur(DefinirChargeurRessources, ChargeurRessourcesTraduites(), nullptr);
  ASSERT_TRUE(InstallerDictionnaireTraductions(
      Paquet({{2057,
               "<chaine numero=\"1\" cle=\"CodeLangueCourante_RS_SP_CodeLangueIetf\">en-GB</chaine>"
               "<chaine numero=\"2\" cle=\"CodeLangueCourante_RS_SP_IdLangue\">2057</chaine>"
               "<chaine numero=\"3\" cle=\"DictionnaireTraductions_RS_SCleTraductionEnDoublon\">"
               "The translation key %s is a duplicate.</chaine>"}}),
      false));
  {
    TLanguesThread l({2057, 9});
    EXPECT_EQ(ChargerRessource(SP_CodeLangueIetf), u"en-GB");
    EXPECT_EQ(ChargerRessource(SP_IdLangue), u"2057");
    EXPECT_EQ(ChargerRessource(SP_CodeLangueIso639_1), u"fr");
    EXPECT_EQ(ChargerRessource(SCleTraductionEnDoublon), u"The translation key %s is a duplicate.");
  }
  {
    TLanguesThread l({1036, 12});
    EXPECT_EQ(ChargerRessource(SP_CodeLangueIetf), u"fr-FR");
  }
  // lint-permis(crochet-remis-a-la-main): the pack's dictionary, whose installation is the test's subject, taken away
  InstallerDictionnaireTraductions(nullptr);
  TLanguesThread l({2057});
  EXPECT_EQ(ChargerRessource(SP_CodeLangueIetf), u"fr-FR");
}

TEST(RegistreRessources, ClesEtTextesDesDeclarations) {
  const auto r = RegistreRessources();
  ASSERT_GT(r.size(), 300u);
  EXPECT_TRUE(
      std::is_sorted(r.begin(), r.end(), [](const auto& a, const auto& b) { return String(a.Cle) < String(b.Cle); }));
  auto Texte = [&](StringView ACle) -> String {
    for (const auto& e : r)
      if (ACle == e.Cle) return e.Texte;
    return u"<absent>";
  };
  EXPECT_EQ(Texte(u"CodeLangueCourante_RS_SP_IdLangue"), u"1036");
  EXPECT_EQ(Texte(u"CouleursControles_RS_SJeuMure"), u"Mûre");
  EXPECT_EQ(Texte(u"KVWinError_RS_SErreurInterneWindows"), u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
  // Literals on several lines, concatenated.
  EXPECT_EQ(Texte(u"AdresseIP_RS_SPortReserve"),
            u"%d est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité "
            u"avec d'autres applications.");
  // The whole registry builds a dictionary: no key twice.
  EXPECT_NO_THROW(NouveauRef<TDictionnaireTraductions>(Paquet({}), r, false));
}

// The colour sets' French names, as the registry has them, sorted by the collation service as the
// C library's French collation sorts them.
TEST(RegistreRessources, NomsDesJeuxDeCouleursTriesCommeSortFrancais) {
  std::vector<String> LNoms;
  for (const auto& e : RegistreRessources())
    if (String(e.Cle).starts_with(u"CouleursControles_RS_SJeu")) LNoms.emplace_back(e.Texte);
  ASSERT_GE(LNoms.size(), 20u);
  std::string LEntree;
  for (const auto& n : LNoms) LEntree += ChaineVersUtf8(n) + "\n";
  std::vector<String> LAttendus;
  std::istringstream LSortie(oracle::Executer("LC_ALL=fr_FR.UTF-8 sort", LEntree));
  for (std::string l; std::getline(LSortie, l);) LAttendus.push_back(Utf8VersChaine(l));
  TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
  TRef<IComparateurChaines> c = LIcu->GetComparateurParLocale(CForceIdentique, u"fr-FR");
  std::stable_sort(LNoms.begin(), LNoms.end(), [&](const String& a, const String& b) { return c->Comparer(a, b) < 0; });
  EXPECT_EQ(LNoms, LAttendus);
}

// The command-line tool, as a test or a developer runs it.
TEST(OutilTraduction, AfficheUneCleDansUneLangue) {
  const std::string LDossier = CreerDossierTemporaireEssai("outil");
  TypePaquetLangues p =
      Paquet({{1031,
               "<chaine numero=\"1\" cle=\"CouleursControles_RS_SJeuMure\">Brombeere</chaine>"
               "<chaine numero=\"2\" cle=\"Essai_RS_Ligne\">a\nb</chaine>"},
              {1033, "<chaine numero=\"1\" cle=\"CouleursControles_RS_SJeuMure\">Blackberry</chaine>"}});
  const std::string LPaquet = LDossier + "/langues.paquet";
  std::ofstream(LPaquet, std::ios::binary) << EcrirePaquetLangues(p);
  const std::string LOutil = ORVIK_OUTIL_TRADUCTION;
  struct TCas {
    std::string Arguments;
    std::string Attendu;
  };
  const TCas cas[] = {
      {"1031 CouleursControles_RS_SJeuMure", "Brombeere\n"},
      {"1033 CouleursControles_RS_SJeuMure", "Blackberry\n"},
      {"1036 CouleursControles_RS_SJeuMure CodeLangueCourante_RS_SP_CodeLangueIetf", "Mûre\nfr-FR\n"},
      {"1031 Essai_RS_Ligne -NumerosClesTraduction", "2 a\\nb\n"},
  };
  const std::string LCommande = LOutil + " " + LPaquet + " ";
  for (const auto& c : cas) EXPECT_EQ(oracle::Executer(LCommande + c.Arguments, ""), c.Attendu) << c.Arguments;
  const std::string LRegistre = oracle::Executer(LOutil + " --registry", "");
  EXPECT_NE(LRegistre.find("CouleursControles_RS_SJeuMure\tMûre\n"), std::string::npos);
  EXPECT_NE(oracle::Executer(LOutil + " " + LPaquet + " 1031", "").find("CouleursControles_RS_SJeuMure\tBrombeere\n"),
            std::string::npos);
}
