#include "serialization/Xml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DossierEssai.h"

namespace {

TDocumentXml Doc(const char16_t* ATexte) { return TDocumentXml::Charger(ATexte); }

std::string DossierTemp() {
  std::string d = RacineTemporaireEssais() + "/xml";
  std::filesystem::create_directories(d);
  return d;
}

TEST(Xml, FormatterLaysOneTagPerLine) {
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a><b>x</b><c/></a>"), u"<a>\r\n\t<b>x</b>\r\n\t<c/>\r\n</a>");
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<?xml version=\"1.0\"?>\n  <a>\n <!-- c --> <b> t </b></a>"),
            u"<?xml version=\"1.0\"?>\r\n<a>\r\n\t<!-- c -->\r\n\t<b>t</b>\r\n</a>");
  EXPECT_EQ(TXMLUtils::FormaterXML(u"<a><![CDATA[<x>]]></a>"), u"<a><![CDATA[<x>]]></a>");
  const struct {
    const char16_t* Texte;
    const char16_t* Message;
  } erreurs[] = {
      {u"<a></a></b>", u"Trop de balises fermantes"},
      {u"<a><b", u"Balise non fermée"},
      {u"<a><!-- x", u"Commentaire non fermé"},
      {u"<a><![CDATA[x", u"Balise non fermée"},
  };
  for (const auto& e : erreurs) {
    try {
      TXMLUtils::FormaterXML(e.Texte);
      ADD_FAILURE() << ChaineVersUtf8(e.Texte);
    } catch (const Exception& ex) {
      EXPECT_EQ(ex.Message(), e.Message);
    }
  }
}

// However deep a document nests, the formatted text stays linear in its size: indentation stops at 64 tabs.
TEST(Xml, FormatterIndentationStopsGrowingWithDepth) {
  constexpr int CProfondeur = 20000;
  String LTexte;
  for (int i = 0; i < CProfondeur; ++i) LTexte += u"<a>";
  for (int i = 0; i < CProfondeur; ++i) LTexte += u"</a>";
  const String LFormate = TXMLUtils::FormaterXML(LTexte);
  EXPECT_LT(LFormate.size(), LTexte.size() * 25);
  EXPECT_NE(LFormate.find(u"\r\n" + String(64, u'\t') + u"<a>"), String::npos);
  EXPECT_EQ(LFormate.find(String(65, u'\t')), String::npos);
  // Shallow documents keep one tab a level, and the closing tags come back out to the left edge.
  String LQuatre = u"<a><a><a><a>x</a></a></a></a>";
  EXPECT_EQ(TXMLUtils::FormaterXML(LQuatre),
            u"<a>\r\n\t<a>\r\n\t\t<a>\r\n\t\t\t<a>x</a>\r\n\t\t</a>\r\n\t</a>\r\n</a>");
  EXPECT_TRUE(TXMLUtils::FormaterXML(LTexte).ends_with(u"\r\n</a>"));
}

TEST(Xml, Utf8DeclarationIsForced) {
  const struct {
    const char16_t* Avant;
    const char16_t* Apres;
  } cas[] = {
      {u"<a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>"},
      {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {u"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", u"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"},
      {u"<?xml version=\"1.0\"?><a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {u"<?xml?><a/>", u"<?xml encoding=\"UTF-8\"?><a/>"},
  };
  for (const auto& c : cas) EXPECT_EQ(TXMLUtils::ForcerDeclarationUtf8(c.Avant), c.Apres);
}

TEST(Xml, TolerantReads) {
  TDocumentXml d =
      Doc(u"<r a=\"1\" b=\"TRUE\"><vide/><elems><x/></elems><t>texte</t><n>-12</n><big>4294967295</big>"
          u"<bools><b>TRUE</b><b>1</b><b>yes</b><b>-1</b><b></b></bools></r>");
  TNoeudXml r = d.Racine();
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"vide", u"def"), u"def");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"elems", u"def"), u"def");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"t", u"def"), u"texte");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"@a", u"def"), u"1");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"absent", u"def"), u"def");
  EXPECT_EQ(TXMLUtils::ValeurTexte(TNoeudXml(), u"t", u"def"), u"def");
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"n", 5), -12);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"t", 5), 5);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, u"big", 5), 5);
  EXPECT_EQ(TXMLUtils::ValeurCardinal(r, u"big", 5), 4294967295u);
  EXPECT_EQ(TXMLUtils::ValeurCardinal(r, u"n", 5), 5u);
  EXPECT_EQ(TXMLUtils::ValeurAttributInt(r, u"a", 0), 1);
  EXPECT_TRUE(TXMLUtils::ValeurAttributBool(r, u"b", false));
  const bool attendus[] = {true, true, false, false, true};
  auto bools = TXMLUtils::SelectionnerNoeuds(r, u"bools/b");
  ASSERT_EQ(bools.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(TXMLUtils::ValeurBool(bools[i], u"", true), attendus[i]) << i;
  EXPECT_FALSE(TXMLUtils::ValeurBool(r, u"absent", false));
  EXPECT_THROW(TXMLUtils::SelectionnerNoeuds(r, u"///["), EXmlErreur);
}

// Paths of plain names are walked without XPath: the same nodes as XPath
// selects ("./" before the path keeps it on XPath), namespaces, text and
// nesting included, from an element, the document and an attribute.
TEST(Xml, CheminsDeNomsCommeXPath) {
  TDocumentXml d = TDocumentXml::Charger(
      u"<r a=\"1\"><s><t>1</t>x<t>2</t><u><t>3</t></u></s><s/><s><t>4</t><t xmlns=\"urn:x\">5</t></s>"
      u"<p:t xmlns:p=\"urn:p\">6</p:t><t>7</t><T>8</T><t.2>9</t.2><_t-3>10</_t-3><div>11</div></r>");
  const TNoeudXml r = d.Racine();
  const TNoeudXml LDocument(reinterpret_cast<_xmlNode*>(d.Brut()), d.Partage());
  const TNoeudXml LAttribut = TXMLUtils::SelectionnerNoeud(r, u"@a");
  ASSERT_TRUE(LAttribut);
  struct TCas {
    TNoeudXml Depart;
    const char16_t* Chemin;
    size_t Nombre;
  };
  const TCas LCas[] = {
      {r, u"s", 3},         {r, u"s/t", 3},           {r, u"t", 1},         {r, u"T", 1},      {r, u"t.2", 1},
      {r, u"_t-3", 1},      {r, u"div", 1},           {r, u"s/u/t", 1},     {r, u"absent", 0}, {r, u"s/absent/t", 0},
      {LDocument, u"r", 1}, {LDocument, u"r/s/t", 3}, {LAttribut, u"t", 0},
  };
  for (const TCas& c : LCas) {
    const auto LDirect = TXMLUtils::SelectionnerNoeuds(c.Depart, c.Chemin);
    const auto LXPath = TXMLUtils::SelectionnerNoeuds(c.Depart, u"./" + String(c.Chemin));
    EXPECT_EQ(LDirect, LXPath) << ChaineVersUtf8(c.Chemin);
    EXPECT_EQ(LDirect.size(), c.Nombre) << ChaineVersUtf8(c.Chemin);
  }
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"s/t"), u"1");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, u"t"), u"7");
  // What is not a path of plain names still goes to XPath.
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(r, u"s/t[2]").size(), 1u);
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(r, u"s//t").size(), 4u);
  EXPECT_THROW(TXMLUtils::SelectionnerNoeuds(r, u"s/"), EXmlErreur);
}

TEST(Xml, WritesCreateAndRemove) {
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudXml r = d.Racine();
  TNoeudXml e = TXMLUtils::AjouterNoeudTexte(r, u"e", u"x");
  TXMLUtils::AffecterTexte(e, u"");  // removes the text node
  EXPECT_FALSE(e.PremierFils());
  TXMLUtils::AffecterTexte(e, u"");  // nothing to remove
  TXMLUtils::AffecterTexte(e, u"y & <z>");
  TXMLUtils::AffecterAttribut(e, u"k", u"v\"");
  TXMLUtils::AffecterAttribut(e, u"k2", u"v2");
  TXMLUtils::AffecterAttribut(e, u"k2", u"");
  TXMLUtils::AjouterNoeudInt(r, u"i", -3);
  TXMLUtils::AjouterNoeudCard(r, u"c", 4000000000u);
  TXMLUtils::AjouterNoeudInt64(r, u"l", -9000000000);
  TXMLUtils::AjouterNoeudBool(r, u"b", true);
  TXMLUtils::SupprimerNoeud(TXMLUtils::AjouterNoeudFils(r, u"supprime"));
  TXMLUtils::AjouterNoeudFilsNS(r, u"urn:t", u"t:ns");
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(d, true),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT>\r\n\t<e k=\"v&quot;\">y &amp; &lt;z&gt;</e>\r\n"
            u"\t<i>-3</i>\r\n\t<c>4000000000</c>\r\n\t<l>-9000000000</l>\r\n\t<b>true</b>\r\n"
            u"\t<t:ns xmlns:t=\"urn:t\"/>\r\n</ROOT>");
  TExtensionsMsxml::SetSelectionNamespaces(d, u"xmlns:q='urn:t'");
  EXPECT_TRUE(TXMLUtils::NoeudExiste(r, u"q:ns"));
  EXPECT_EQ(TXMLUtils::LireXsdBoolean(u"1"), true);
  try {
    TXMLUtils::LireXsdBoolean(u"TRUE");
    FAIL();
  } catch (const EConvertError& ex) {
    EXPECT_EQ(ex.Message(), u"TRUE n'est pas une valeur correcte pour un type xsd:boolean.");
  }
}

TEST(Xml, SavedFileHasByteOrderMarkAndPassesXmllint) {
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TXMLUtils::AjouterNoeudTexte(d.Racine(), u"VERSION", u"é");
  const std::string f = DossierTemp() + "/doc.xml";
  TXMLUtils::SauverDocument(d, Utf8VersChaine(f));
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(
      ss.str(),
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT>\r\n\t<VERSION>\xC3\xA9</VERSION>\r\n</ROOT>");
  EXPECT_EQ(std::system(("xmllint --noout " + f).c_str()), 0);
  EXPECT_EQ(TXMLUtils::ValeurTexte(TDocumentXml::ChargerFichier(Utf8VersChaine(f)).Racine(), u"VERSION"), u"é");
}

TEST(Xml, HardenedParsing) {
  EXPECT_THROW(Doc(u"<a><b></a>"), EXmlErreur);
  // An external entity is neither fetched nor expanded.
  const std::string secret = DossierTemp() + "/secret.txt";
  std::ofstream(secret) << "SECRET";
  TDocumentXml d =
      Doc((u"<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + Utf8VersChaine(secret) + u"\">]><a>&e;</a>").c_str());
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(d, false).find(u"SECRET"), String::npos);
  // Billion laughs stays small.
  String bombe = u"<!DOCTYPE a [<!ENTITY x0 \"ha\">";
  for (int i = 1; i < 12; ++i)
    bombe += Format(u"<!ENTITY x%d \"&x%d;&x%d;&x%d;&x%d;&x%d;&x%d;&x%d;&x%d;&x%d;&x%d;\">", i, i - 1, i - 1, i - 1,
                    i - 1, i - 1, i - 1, i - 1, i - 1, i - 1, i - 1);
  bombe += u"]><a>&x11;</a>";
  try {
    TDocumentXml b = Doc(bombe.c_str());
    EXPECT_LT(TXMLUtils::DocumentEnChaine(b, false).size(), 100000u);
  } catch (const EXmlErreur&) {
  }
}

}  // namespace
