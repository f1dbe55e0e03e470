// Entity tables against python's html.entities, decoding and encoding of
// references (uconv's XML escapes as the oracle of unrepresentable characters).
#include "base/EntitesSgml.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Oracle.h"
#include "base/EchappementSgml.h"
#include "base/Encodage.h"
#include "base/Exceptions.h"

namespace {

TEST(EntitesSgml, LaTableHtmlEstCelleDePython) {
  ASSERT_TRUE(oracle::Disponible("/usr/bin/python3"));
  std::istringstream LSortie(oracle::Executer(
      "/usr/bin/python3 -c \"import html.entities as h\nfor k,v in sorted(h.name2codepoint.items()): print(k, v)\"",
      ""));
  const TEntitesHtml& LTable = GetEntitesHtml();
  std::string LNom;
  uint32_t LCaractere = 0;
  int LNombre = 0;
  while (LSortie >> LNom >> LCaractere) {
    ++LNombre;
    const TEntiteSgml* e = LTable.EntiteParNom(AsciiVersChaine(LNom));
    ASSERT_NE(e, nullptr) << LNom;
    EXPECT_EQ(e->Caractere(), LCaractere) << LNom;
    EXPECT_EQ(LTable.EntiteParCaractere(LCaractere), e) << LNom;
    EXPECT_EQ(e->ReferenceNommee(), u"&" + AsciiVersChaine(LNom) + u";");
  }
  EXPECT_EQ(LNombre, 252);
  EXPECT_EQ(LTable.Nombre(), 252);
  EXPECT_EQ(LTable.EntiteParNom(u"apos"), nullptr);
  TEntitesXml LXml;
  EXPECT_EQ(LXml.Nombre(), 5);
  ASSERT_NE(LXml.EntiteParNom(u"apos"), nullptr);
  EXPECT_EQ(TEntitesSgml().Nombre(), 4);
}

TEST(EntitesSgml, UneEntiteDonneSesQuatreLectures) {
  TEntitesHtml LTable;
  TRef<IEntiteSgml> e = LTable.ChercherEntiteParNom(u"euro");
  EXPECT_EQ(e->GetCaractere(), 8364u);
  EXPECT_EQ(e->GetChaine(), u"€");
  EXPECT_EQ(e->GetReferenceNommee(), u"&euro;");
  EXPECT_EQ(e->GetReferenceNumerique(), u"&#8364;");
  // Without a name, both references are numeric; the entity is not registered.
  TRef<IEntiteSgml> LBonhomme = LTable.ChercherEntiteParCaractere(0x2603);
  EXPECT_EQ(LBonhomme->GetChaine(), u"☃");
  EXPECT_EQ(LBonhomme->GetReferenceNommee(), u"&#9731;");
  EXPECT_EQ(LBonhomme->GetReferenceNumerique(), u"&#9731;");
  EXPECT_EQ(LTable.EntiteParCaractere(0x2603), nullptr);
  EXPECT_EQ(LTable.ChercherEntiteParCaractere(0x1D11E)->GetChaine(), u"𝄞");
  // The code point prints as a signed 32-bit number; text that is no scalar value is U+FFFD.
  TRef<IEntiteSgml> LMax;
  ASSERT_TRUE(LTable.TryChercherEntiteParNom(u"#4294967295", LMax));
  EXPECT_EQ(LMax->GetReferenceNumerique(), u"&#-1;");
  EXPECT_EQ(LMax->GetChaine(), u"\uFFFD");
}

TEST(EntitesSgml, RechercheParNom) {
  TEntitesHtml LTable;
  struct Cas {
    const char* Nom;
    const char16_t* Entree;
    bool Trouve;
    uint32_t Caractere;
  };
  const Cas LCas[] = {
      {"nom", u"eacute", true, 233},
      {"casse", u"Eacute", true, 201},
      {"casse_inconnue", u"AMP", false, 0},
      {"decimal", u"#233", true, 233},
      {"hexa_x", u"#xE9", true, 233},
      {"hexa_X", u"#XE9", true, 233},
      {"hexa_dollar", u"#$E9", true, 233},
      {"deux_puissance_32", u"#4294967296", false, 0},
      {"pas_un_nombre", u"#12a", false, 0},
      {"diese_seul", u"#", false, 0},
      {"x_seul", u"#x", false, 0},
      {"negatif", u"#-1", false, 0},
      {"vide", u"", false, 0},
      {"espace", u"e acute", false, 0},
  };
  for (const Cas& c : LCas) {
    TRef<IEntiteSgml> e = LTable.ChercherEntiteParCaractere(1);  // must be cleared by the call
    EXPECT_EQ(LTable.TryChercherEntiteParNom(c.Entree, e), c.Trouve) << c.Nom;
    ASSERT_EQ(static_cast<bool>(e), c.Trouve) << c.Nom;
    if (c.Trouve) {
      EXPECT_EQ(e->GetCaractere(), c.Caractere) << c.Nom;
    }
  }
  try {
    LTable.ChercherEntiteParNom(u"mot avec espaces");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"L'entité 'mot avec espaces' est inconnue");
  }
}

TEST(EntitesSgml, Decodage) {
  TEntitesHtml LHtml;
  TEntitesXml LXml;
  struct Cas {
    const char* Nom;
    const char16_t* Entree;
    const char16_t* Attendu;
    bool NonAscii = false;
    const TEntitesSgml* Table = nullptr;
  };
  const Cas LCas[] = {
      {"echappement_garde", u"&amp;lt;", u"&lt;"},
      {"numerique_38_garde_aussi", u"&#38;lt;", u"&lt;"},
      {"decimal", u"caf&#233;", u"café"},
      {"hexa", u"caf&#xE9;", u"café"},
      {"nommee", u"caf&eacute; cr&egrave;me", u"café crème"},
      {"plusieurs_et_texte", u"a &lt;b&gt; &quot;c&quot; &amp; d", u"a <b> \"c\" & d"},
      {"au_dela_bmp", u"&#119070;", u"𝄞"},
      {"casse_significative", u"&AMP; &Eacute;", u"&AMP; É"},
      {"apos_pas_en_html", u"l&apos;eau", u"l&apos;eau"},
      {"apos_en_xml", u"l&apos;eau", u"l'eau", false, &LXml},
      {"inconnue_gardee", u"AT&T; rates", u"AT&T; rates"},
      {"esperluette_puis_reference", u"a & b &lt; c", u"a & b < c"},
      {"non_terminee", u"a & b", u"a & b"},
      {"non_terminee_apres_reference", u"&lt; et & fin", u"< et & fin"},
      {"nulle", u"x&#0;y", u"x\uFFFDy"},
      {"surrogat", u"&#xD800;", u"\uFFFD"},
      {"au_dela_unicode", u"&#x110000;", u"\uFFFD"},
      {"trop_grand_garde", u"&#4294967296;", u"&#4294967296;"},
      {"non_ascii_seulement", u"&lt;&eacute;&#60;&#233;", u"&lt;é&#60;é", true},
      {"non_ascii_amp", u"&amp;eacute;", u"&amp;eacute;", true},
      {"sans_esperluette", u"rien", u"rien"},
      {"vide", u"", u""},
  };
  for (const Cas& c : LCas)
    EXPECT_EQ(DecoderEntitesNommees(c.Entree, c.Table ? *c.Table : LHtml, c.NonAscii), c.Attendu) << c.Nom;
}

TEST(EntitesSgml, EchapperPuisDesechapperRendLeTexte) {
  std::mt19937 LAlea(29);
  const char16_t LAlphabet[] = u"&<>\"';amplgtquot# xé";
  for (int i = 0; i < 500; ++i) {
    String LTexte;
    for (int n = LAlea() % 24; n > 0; --n) LTexte.push_back(LAlphabet[LAlea() % (std::size(LAlphabet) - 1)]);
    for (bool LGuillemets : {false, true})
      EXPECT_EQ(DesechapperCaracteresSgml(EchapperCaracteresSgml(LTexte, LGuillemets), LGuillemets), LTexte);
  }
  EXPECT_EQ(DesechapperCaracteresSgml(u"&quot;&amp;quot;&gt;", false), u"&quot;&quot;>");
  EXPECT_EQ(DesechapperCaracteresSgml(u"&quot;&amp;quot;&gt;", true), u"\"&quot;>");
}

TEST(EntitesSgml, EncodageCommeUconv) {
  ASSERT_TRUE(oracle::Disponible("/usr/bin/uconv"));
  const String LTexte = u"Prix : 5 € pour l'été ☃ 𝄞 <fin>";
  const std::string LAttendu =
      oracle::Executer("/usr/bin/uconv -f utf-8 -t ascii --callback escape-xml-dec", ChaineVersUtf8(LTexte));
  // The core table has no name for these characters: every reference is numeric, as uconv writes them.
  EXPECT_EQ(EncoderEntitesNonRepresentables(LTexte, TEncoding::ASCII(), TEntitesSgml()), Utf8VersChaine(LAttendu));
  EXPECT_EQ(EncoderEntitesNonRepresentables(LTexte, TEncoding::ASCII(), GetEntitesHtml()),
            u"Prix : 5 &euro; pour l'&eacute;t&eacute; &#9731; &#119070; <fin>");
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"rien", TEncoding::ASCII(), GetEntitesHtml()), u"rien");
}

TEST(EntitesSgml, EncodageNeRemplaceQueCeQueLEncodageNAPas) {
  TEncoding* LDos = TEncoding::GetEncoding(437);  // has é, not €
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"é€", LDos, GetEntitesHtml()), u"é&euro;");
  LibererEncodage(LDos);
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"é€", TEncoding::UTF8(), GetEntitesHtml()), u"é€");
}

// The encoding written plainly, character by character through the encoding
// itself: the oracle of the quick ASCII encoder.
String EncoderEntitesParLEncodage(StringView ATexte, const TEncoding* AEncodage, const TEntitesSgml& AEntites) {
  if (ConvertirSelonEncodage(ATexte, AEncodage) == ATexte) return String(ATexte);
  String r;
  for (size_t i = 0; i < ATexte.size();) {
    size_t n = 1;
    uint32_t c = ATexte[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (ATexte[i + 1] - 0xDC00);
      n = 2;
    }
    const StringView u = ATexte.substr(i, n);
    r += ConvertirSelonEncodage(u, AEncodage) == u ? String(u) : AEntites.ReferencePourCaractere(c);
    i += n;
  }
  return r;
}

// Surrogates (paired, lone, reversed), characters with and without a name,
// the last code points, long runs: the same text as through the encoding.
TEST(EntitesSgml, EncodageAsciiCommeParLEncodage) {
  const TEntitesHtml& h = GetEntitesHtml();
  struct TCas {
    String Texte;
    String Attendu;  // empty: only against the oracle
  };
  const TCas LCas[] = {
      {u"", u""},
      {u"abc?", u"abc?"},
      {u"é", u"&eacute;"},
      {u"aé€\u00A0\u0080\u00FF", u"a&eacute;&euro;&nbsp;&#128;&yuml;"},
      {u"\U0001D11E", u"&#119070;"},
      {u"x\xD800y", u"x&#55296;y"},
      {u"\xDC00\xD800", u"&#56320;&#55296;"},
      {u"\xD800", u"&#55296;"},
      {u"\xDBFF\xDFFF\xFFFF\xFFFE", u"&#1114111;&#65535;&#65534;"},
      {u"\U0001F600\xD83D", u"&#128512;&#55357;"},
      {u"&lt; \u2665 \u25CA \u2666 \u2667", u"&lt; &hearts; &loz; &diams; &#9831;"},
      {String(5000, u'a') + u"é" + String(3, u'\0') + u"€", {}},
      {u"\u0152\u0178\u03C2\u2013\u2014\u3000\uFB01", {}},
  };
  for (const TCas& c : LCas) {
    const String r = EncoderEntitesNonRepresentables(c.Texte, TEncoding::ASCII(), h);
    EXPECT_EQ(r, EncoderEntitesParLEncodage(c.Texte, TEncoding::ASCII(), h)) << ChaineVersUtf8(c.Texte);
    if (!c.Attendu.empty() || c.Texte.empty()) {
      EXPECT_EQ(r, c.Attendu) << ChaineVersUtf8(c.Texte);
    }
  }
  // Random texts over those characters, with the two tables.
  std::mt19937 LAlea(41);
  const char16_t LAlphabet[] = u"ab &;?\xE9\xA0\x80\u20AC\u2665\u2667\xD800\xDBFF\xDC00\xDFFF\xFFFF\x7F";
  const TEntitesSgml LSgml;
  for (int i = 0; i < 2000; ++i) {
    String LTexte;
    for (int n = LAlea() % 40; n > 0; --n) LTexte.push_back(LAlphabet[LAlea() % (std::size(LAlphabet) - 1)]);
    for (const TEntitesSgml* t : {static_cast<const TEntitesSgml*>(&h), &LSgml})
      ASSERT_EQ(EncoderEntitesNonRepresentables(LTexte, TEncoding::ASCII(), *t),
                EncoderEntitesParLEncodage(LTexte, TEncoding::ASCII(), *t))
          << ChaineVersUtf8(LTexte);
  }
  // Another object of the ASCII code page answers the same.
  TEncoding* LAscii = TEncoding::GetEncoding(CCodePageAscii);
  EXPECT_EQ(EncoderEntitesNonRepresentables(u"é\xD800", LAscii, h), u"&eacute;&#55296;");
  LibererEncodage(LAscii);
}

TEST(EntitesSgml, LaTablePartageeRenaitApresSaFinalisation) {
  TEntitesHtml* LPremiere = &GetEntitesHtml();
  EXPECT_EQ(LPremiere, &GetEntitesHtml());
  TEntitesHtmlParDefaut::Finaliser();
  EXPECT_EQ(GetEntitesHtml().Nombre(), 252);
}

}  // namespace
