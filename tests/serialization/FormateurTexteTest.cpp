/*
 * Checks the XML and plain text formatters by the exact bytes they put in a memory stream. Values
 * are written between an opening and a closing section call, and these calls must pair up. The XML
 * formatter is also run over its own output and over bad input, where the exception messages are
 * compared. The last test dumps an object through both forms and gives the XML to a separate
 * parser.
 */
#include "serialization/FormateurTexte.h"

#include <gtest/gtest.h>

#include "EssaiClasses.h"
#include "base/Flux.h"

namespace {

// Copies the whole stream whatever its current position. The explicit length keeps zero bytes,
// which a plain C string would stop at.
std::string Octets(TMemoryStream& f) {
  return std::string(reinterpret_cast<const char*>(f.Memory()), static_cast<size_t>(f.GetSize()));
}

TEST(FormateurXml, ValuesSectionsAndTheirSpelling) {
  TMemoryStream f;
  {
    // The stream lives on the stack and is read again after this block, so destroying the
    // formatter must leave it alive.
    TPossede<TFormateurXml> x = NouveauPossede<TFormateurXml>(&f, false);
    x->DebutEcritureSection(u"OBJ");
    x->DebutEcritureSection(u"b");
    x->EcrireBoolean(true);
    x->FinEcritureSection();
    x->DebutEcritureSection(u"s");
    x->EcrireString(u"&<>\"");
    x->FinEcritureSection();
    x->DebutEcritureSection(u"vide");
    x->EcrireString(u"");
    x->FinEcritureSection();
    x->DebutEcritureSection(u"n");
    x->EcrireInt64(-9000000000);
    x->FinEcritureSection();
    x->DebutEcritureSection(u"g");
    x->EcrireGUID("{9F05F894-1D75-4419-9290-49726A62FAA8}"_guid);
    x->FinEcritureSection();
    x->DebutEcritureSection(u"d");
    x->EcrireDouble(1.5);
    x->FinEcritureSection();
    x->FinEcritureSection();
    // OBJ is already closed, so this close has no opening. The bytes compared below also show that
    // the failed call added nothing to the document.
    try {
      x->FinEcritureSection();
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Des balises XML ouvrantes et fermantes ne concordent pas.");
    }
  }
  // An empty string keeps a separate closing tag, and a double quote stays as it is in element
  // content, where only the other three characters are escaped.
  EXPECT_EQ(Octets(f),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><OBJ><b>true</b><s>&amp;&lt;&gt;\"</s><vide></vide>"
            "<n>-9000000000</n><g>{9F05F894-1D75-4419-9290-49726A62FAA8}</g><d>1.5</d></OBJ>");

  f.SetPosition(0);
  // No section is closed by hand while reading: once a value is read, the next one can be opened
  // directly. Asking for a name that does not come next raises.
  TPossede<TFormateurXml> l = NouveauPossede<TFormateurXml>(&f, false);
  l->DebutLectureSection(u"OBJ");
  l->DebutLectureSection(u"b");
  EXPECT_TRUE(l->LireBoolean());
  l->DebutLectureSection(u"s");
  EXPECT_EQ(l->LireString(), u"&<>\"");
  l->DebutLectureSection(u"vide");
  EXPECT_EQ(l->LireString(), u"");  // nothing consumed
  l->DebutLectureSection(u"n");
  EXPECT_EQ(l->LireInt64(), -9000000000);
  EXPECT_THROW(l->DebutLectureSection(u"autre"), Exception);
}

TEST(FormateurXml, ReadingRefusals) {
  const struct {
    const char* Nom;
    const char* Xml;
    const char16_t* Message;
  } cas[] = {
      {"boolean in another case", "<r>True</r>", u"'True' n'est pas une valeur booléenne"},
      {"integer overflow", "<r>300</r>", u"Débordement d'entier"},
      {"two characters for one", "<r>ab</r>", u"L'expression \"ab\" n'a pas le nombre de caractères attendu."},
      {"malformed", "<r>", u"XML mal formé"},
  };
  for (const auto& c : cas) {
    TMemoryStream f;
    f.WriteBuffer(c.Xml, static_cast<int64_t>(std::strlen(c.Xml)));
    f.SetPosition(0);
    TPossede<TFormateurXml> l = NouveauPossede<TFormateurXml>(&f, false);
    try {
      l->DebutLectureSection(u"r");
      // The case name selects the read call, and an unknown name falls through to LireBoolean, so
      // renaming a case here means changing this test too. 300 overflows because a byte ends at
      // 255.
      if (std::string(c.Nom) == "integer overflow")
        l->LireByte();
      else if (std::string(c.Nom) == "two characters for one")
        l->LireChar();
      else
        l->LireBoolean();
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Nom;
    }
  }
}

TEST(FormateurTexte, Base64LinesAndIndentedSections) {
  TMemoryStream f;
  {
    TPossede<TFormateurTexte> t = NouveauPossede<TFormateurTexte>(EncodageUtf8(), &f, false, u"", u"  ");
    t->DebutEcritureSection(u"Objet");
    t->EcrireInteger(42);
    t->DebutEcritureSection(u"Fils");
    t->EcrireString(u"");
    t->EcrireOctets(TBytes(100, 0xAB));
    t->FinEcritureSection();
    t->FinEcritureSection();
    EXPECT_EQ(t->LireString(), u"");  // write only
  }
  // The first six bits of 0xAB are 42, which base64 writes as "q". The 100 bytes become 34 groups
  // of 4, or 136 characters, cut into 76 and 60. The total size shows that only the first line is
  // indented, by 4 blanks at depth two.
  const std::string b64 = Octets(f).substr(Octets(f).find("    q"));
  EXPECT_TRUE(Octets(f).starts_with("Objet\r\n  42\r\n  Fils\r\n    \r\n    q")) << Octets(f);
  size_t crlf = b64.find("\r\n");
  EXPECT_EQ(crlf, 4u + 76u);
  EXPECT_EQ(b64.size(), 4u + 76u + 2u + 60u + 2u);
}

TEST(FormateurTexte, DumpsOfAnObject) {
  TRef<TObjetEssai> o = NouveauRef<TObjetEssai>(true);
  o->Entier = 7;
  o->Texte = u"a<b";
  // The text dump leaves "<" as it is and ends each value with CRLF, while the XML dump must
  // escape it.
  const String texte = TexteTraceObjet(o.Get());
  EXPECT_NE(texte.find(u"7\r\n"), String::npos) << ChaineVersUtf8(texte);
  EXPECT_NE(texte.find(u"a<b\r\n"), String::npos);
  const String xml = XmlTraceObjet(o.Get());
  EXPECT_TRUE(xml.starts_with(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><")) << ChaineVersUtf8(xml);
  EXPECT_NE(xml.find(u"a&lt;b"), String::npos);
  TDocumentXml d = TDocumentXml::Charger(xml);  // an independent parser reads it
  EXPECT_TRUE(d.Racine());
}

}  // namespace
