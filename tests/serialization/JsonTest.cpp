/*
 * Checks parsing, dotted-name writes, typed reads and output of the JSON helpers. Most tests
 * follow one path: Objet parses a literal or a TJSONObject is filled through TJSONUtilitaire, then
 * the result is compared as compact text, so member order and number spelling count too. The last
 * test hands the output to Python, so that a mistake shared by this writer and this parser cannot
 * hide itself.
 */
#include "serialization/Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DossierEssai.h"

namespace {

// A failed parse is recorded without stopping the test, so the caller goes on with a null pointer.
std::unique_ptr<TJSONObject> Objet(const char16_t* ATexte) {
  auto o = TJSONUtilitaire::Parse(ATexte);
  EXPECT_TRUE(o) << ChaineVersUtf8(ATexte);
  return o;
}

TEST(Json, ParseGivesAnObjectOrNil) {
  for (const char16_t* refuse : {u"[1,2]", u"", u"{\"a\":", u"{\"a\":1,}", u"{'a':1}", u"{\"a\":01}", u"\"x\"",
                                 u"{\"a\":1} x", u"{\"a\":\"\x01\"}"})
    EXPECT_FALSE(TJSONUtilitaire::Parse(refuse)) << ChaineVersUtf8(refuse);
  // ParserJson is called directly because Parse refuses any root that is not an object, which
  // would hide the depth limit.
  String profond(100000, u'[');
  EXPECT_FALSE(ParserJson(profond));  // nesting is bounded, not a stack overflow
  auto o = Objet(u" {\"a\" : {\"b\": [1, 2.50, -3e2, true, null]}, \"s\":\"\\u00e9\\n\\\"\"} ");
  EXPECT_EQ(TJSONUtilitaire::ToStr(o.get()), u"{\"a\":{\"b\":[1,2.50,-3e2,true,null]},\"s\":\"é\\n\\\"\"}");
  EXPECT_EQ(TJSONUtilitaire::ToStr(nullptr), u"");
}

TEST(Json, DottedNamesCreateAndReplace) {
  TJSONObject o;
  TJSONObject* conteneur = TJSONUtilitaire::SetString(&o, u"a.b", u"x\r\ny");
  // The returned object is the one that directly holds the last name: the value of "a" for "a.b",
  // the root itself for " d " below.
  EXPECT_EQ(conteneur, TJSONUtilitaire::TrouverPaire(&o, u"a"));
  // CR LF is stored as LF alone; GetString does the reverse, turning LF into CR LF.
  EXPECT_EQ(o.ToJSON(), u"{\"a\":{\"b\":\"x\\ny\"}}");
  TJSONUtilitaire::SetString(&o, u"a.b", u"z");
  EXPECT_EQ(o.ToJSON(), u"{\"a\":{\"b\":\"z\"}}");
  TJSONUtilitaire::SetCardinal(&o, u"a.b.c", 7);  // a.b held a string: it becomes an object
  EXPECT_EQ(o.ToJSON(), u"{\"a\":{\"b\":{\"c\":7}}}");
  // Names are trimmed: one made only of spaces adds nothing and gives nullptr.
  EXPECT_EQ(TJSONUtilitaire::AddPair(&o, u"   ", std::make_unique<TJSONNull>()), nullptr);
  EXPECT_EQ(TJSONUtilitaire::AddPair(&o, u" d ", std::make_unique<TJSONNull>()), &o);
  EXPECT_EQ(o.ToJSON(), u"{\"a\":{\"b\":{\"c\":7}},\"d\":null}");
  EXPECT_EQ(TJSONUtilitaire::AjouterTableau(&o, u"t", nullptr), &o);
}

TEST(Json, TypedReads) {
  auto o = Objet(u"{\"s\":\"abcdefgh\",\"lf\":\"a\\nb\",\"n\":12,\"neg\":-1,\"big\":4294967296,\"f\":1.5}");
  String t;
  // The last argument caps the length: 5 keeps "abcde", 0 means no limit.
  EXPECT_TRUE(TJSONUtilitaire::GetString(o.get(), u"s", t, 5));
  EXPECT_EQ(t, u"abcde");
  EXPECT_TRUE(TJSONUtilitaire::GetString(o.get(), u"s", t, 0));
  EXPECT_EQ(t, u"abcdefgh");
  EXPECT_TRUE(TJSONUtilitaire::GetString(o.get(), u"lf", t, 0));
  EXPECT_EQ(t, u"a\r\nb");
  // A failed read clears the output instead of leaving the previous text.
  EXPECT_FALSE(TJSONUtilitaire::GetString(o.get(), u"n", t, 0));
  EXPECT_EQ(t, u"");
  uint32_t c = 9;
  EXPECT_FALSE(TJSONUtilitaire::GetCardinal(o.get(), u"neg", c));
  EXPECT_EQ(c, 0u);
  // 4294967296 is 2^32, one past the unsigned range: GetCardinal accepts it and yields 0, whereas
  // GetInteger refuses it.
  EXPECT_TRUE(TJSONUtilitaire::GetCardinal(o.get(), u"big", c));
  EXPECT_EQ(c, 0u);
  int32_t i = 9;
  EXPECT_TRUE(TJSONUtilitaire::GetInteger(o.get(), u"neg", i));
  EXPECT_EQ(i, -1);
  EXPECT_FALSE(TJSONUtilitaire::GetInteger(o.get(), u"big", i));
  EXPECT_FALSE(TJSONUtilitaire::GetInteger(o.get(), u"f", i));
  TJSONObject* sous;
  EXPECT_FALSE(TJSONUtilitaire::GetObjet(o.get(), u"s", sous));
}

TEST(Json, TypedVariablesAndLabelledObjects) {
  auto o = Objet(u"{\"v\":{\"_T\":23,\"V\":\"x\"},\"n\":{\"_T\":3,\"V\":42},\"h\":{\"_T\":30,\"V\":\"x\"},\"o\":{}}");
  String t;
  // The read succeeds only if _T equals the requested type; a numeric V is returned as text.
  EXPECT_TRUE(TJSONUtilitaire::GetVariable(o.get(), u"v", 23, t));
  EXPECT_EQ(t, u"x");
  EXPECT_FALSE(TJSONUtilitaire::GetVariable(o.get(), u"v", 3, t));
  EXPECT_TRUE(TJSONUtilitaire::GetVariable(o.get(), u"n", 3, t));
  EXPECT_EQ(t, u"42");
  EXPECT_FALSE(TJSONUtilitaire::GetVariable(o.get(), u"h", 30, t));
  EXPECT_TRUE(TJSONUtilitaire::GetStringBrute(o.get(), u"v", t));
  EXPECT_EQ(t, u"x");
  EXPECT_TRUE(TJSONUtilitaire::GetStringBrute(o.get(), u"o", t));
  EXPECT_EQ(t, u"");
  EXPECT_FALSE(TJSONUtilitaire::GetStringBrute(o.get(), u"absent", t));
  // -1 and an empty label leave their member out, but 0 is a real value and is written.
  EXPECT_EQ(TJSONUtilitaire::CreerObjet(-1, u"", 2)->ToJSON(), u"{\"P\":2}");
  EXPECT_EQ(TJSONUtilitaire::CreerObjet(0, u"l", -1)->ToJSON(), u"{\"G\":0,\"L\":\"l\"}");
}

TEST(Json, OutputIsValidForAnIndependentParser) {
  TJSONObject o;
  // The last character lies outside the 16-bit range, so its surrogate pair must become a single
  // UTF-8 sequence.
  TJSONUtilitaire::SetString(&o, u"a.b", u"tab\t quote\" back\\ ctl\x01 é 𝄞");
  TJSONUtilitaire::SetCardinal(&o, u"n", 4000000000u);
  auto t = std::make_unique<TJSONArray>();
  t->Add(std::make_unique<TJSONBool>(false));
  t->Add(TJSONUtilitaire::CreerObjet(1, u"x", 2));
  TJSONUtilitaire::AjouterTableau(&o, u"a.t", std::move(t));
  const std::string chemin = RacineTemporaireEssais() + "/json-oracle.json";
  std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
  std::ofstream(chemin) << ChaineVersUtf8(o.ToJSON());
  const std::string cmd = "/usr/bin/python3 -c \"import json,sys; d=json.load(open('" + chemin +
                          "')); sys.exit(0 if d['a']['b'].endswith('\\U0001D11E') and d['n']==4000000000 and "
                          "d['a']['t'][1]['L']=='x' else 1)\"";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(std::system(("/usr/bin/python3 -m json.tool " + chemin + " >/dev/null").c_str()), 0);
}

}  // namespace
