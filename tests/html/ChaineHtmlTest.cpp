// The texts our HTML engine's nodes keep: shared on copy, nothing held when empty,
// read as views, and safe to assign from a view of themselves.
#include <gtest/gtest.h>

#include "html/ChaineHtml.h"

namespace {

TEST(ChaineHtml, PartageeVideEtComparee) {
  const TChaineHtml LVide;
  EXPECT_TRUE(LVide.empty());
  EXPECT_EQ(LVide.size(), 0u);
  EXPECT_EQ(LVide.Vue(), u"");
  EXPECT_EQ(TChaineHtml(u""), LVide);  // an empty text holds no buffer
  EXPECT_TRUE(TChaineHtml(String()).empty());

  TChaineHtml a = u"Arial";
  const TChaineHtml b = a;  // the same buffer
  EXPECT_EQ(a.data(), b.data());
  EXPECT_EQ(b, u"Arial");
  EXPECT_EQ(b.Chaine(), String(u"Arial"));
  EXPECT_EQ(b[4], u'l');

  a = u"Courier New";  // the copy keeps the old text
  EXPECT_EQ(b, u"Arial");
  EXPECT_EQ(a, u"Courier New");
  EXPECT_FALSE(a == b);
  EXPECT_EQ(TChaineHtml(u"Arial"), b);  // equal texts in two buffers

  TChaineHtml c = std::move(a);
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
  EXPECT_EQ(c, u"Courier New");
  c.clear();
  EXPECT_TRUE(c.empty());
}

TEST(ChaineHtml, AffecteeDepuisSaPropreVue) {
  TChaineHtml t = u"<p>texte</p>";
  t = t.Vue().substr(3, 5);  // the view points into the buffer being replaced
  EXPECT_EQ(t, u"texte");
  TChaineHtml u = t;
  const TChaineHtml& LMeme = u;
  u = LMeme;  // assigned itself: the text stays
  EXPECT_EQ(u, u"texte");
  EXPECT_EQ(String(u"« ") + t, u"« texte");
}

}  // namespace
