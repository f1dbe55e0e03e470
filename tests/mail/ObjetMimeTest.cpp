// MIME entities and RFC 2047 header encoding: the choice of encoded words
// against a direct transcription of the exhaustive search, folding, collapsing
// of single sections, and header lines that carry line breaks.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include "AnalyseMime.h"
#include "Oracle.h"
#include "mail/ObjetMime.h"

namespace {

// --- The exhaustive search, written plainly (exponential): the oracle of the choice.

struct TReference {
  // A reference, not a copy: the list of pieces must outlive this object.
  const TypeMorceauxEnteteMime& m;

  // Length of the header when the pieces flagged in e are encoded. A run of adjacent encoded
  // pieces pays once for "=?utf-8?Q?" (10) and once for "?=" (2), so joining two runs saves 12.
  // For "é de é", two separate words cost 18 + 4 + 18 = 40, and a single one costs 10 + 6 + 8 + 6
  // + 2 = 32.
  int Cout(const std::vector<bool>& e) const {
    int c = 0;
    for (size_t i = 0; i < m.size(); ++i) {
      if (!e[i]) {
        c += m[i].TailleValeur;
        continue;
      }
      if (i == 0 || !e[i - 1]) c += 10;
      c += m[i].TailleValeurEncodee;
      if (i + 1 == m.size() || !e[i + 1]) c += 2;
    }
    return c;
  }
  // Sets flags and never clears one, so pieces already chosen for encoding stay chosen.
  void Forcer(std::vector<bool>& e) const {
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i].ContientUnGuillemet || m[i].ContientUneParenthese) e[i] = true;
  }
  // Tries to fill every plain gap that lies between two encoded pieces, improves each attempt by
  // recursion, and returns the cheapest choice met. The recursion ends because every attempt
  // encodes at least one more piece.
  std::vector<bool> Ameliorer(const std::vector<bool>& e) const {
    std::vector<bool> LMeilleur = e;
    int LCout = Cout(e);
    // Plain pieces before the first encoded one are passed over: encoding them would join nothing.
    size_t i = 0;
    while (i < m.size() && !e[i]) ++i;
    while (i < m.size()) {
      while (i < m.size() && e[i]) ++i;
      // The gap runs from d up to, but not including, i.
      size_t d = i;
      while (i < m.size() && !e[i]) ++i;
      // A gap that reaches the end has no encoded piece after it, so it stays plain, like " Paris"
      // in "été à Paris".
      if (i == m.size()) break;
      std::vector<bool> c = e;
      bool g = false;
      for (size_t k = d; k < i; ++k) {
        c[k] = true;
        g = g || m[k].ContientUnGuillemet;
      }
      // Once a quote is encoded, the other quotes and the parentheses must be too, even outside
      // this gap.
      if (g) Forcer(c);
      // The attempt is improved before it is priced, because a fill that does not pay by itself
      // may pay together with others.
      c = Ameliorer(c);
      // The comparison is strict, so on equal cost the choice found first is kept, and that is the
      // one with fewer pieces encoded when it is the starting choice.
      if (Cout(c) < LCout) {
        LCout = Cout(c);
        LMeilleur = c;
      }
    }
    return LMeilleur;
  }
  // Starts from the pieces that cannot stay plain, improves that choice, then writes the pieces
  // with one pair of marks around each encoded run. Without an extended character there is no run
  // to join, and the text comes out unchanged.
  std::string Encoder() const {
    std::vector<bool> e(m.size());
    bool g = false;
    for (size_t i = 0; i < m.size(); ++i) {
      e[i] = m[i].ContientUnCaractereEtendu;
      // Only a quote in a piece that must be encoded triggers the forcing here; a quote in a plain
      // piece does not.
      g = g || (e[i] && m[i].ContientUnGuillemet);
    }
    if (g) Forcer(e);
    e = Ameliorer(e);
    std::string r;
    for (size_t i = 0; i < m.size(); ++i) {
      if (e[i] && (i == 0 || !e[i - 1])) r += "=?utf-8?Q?";
      r += e[i] ? m[i].ValeurEncodee : m[i].Valeur;
      if (e[i] && (i + 1 == m.size() || !e[i + 1])) r += "?=";
    }
    return r;
  }
};

// The pieces come from the tested class's own Decouper, so the reference checks which pieces are
// encoded and how they are written out, not how the text is cut.
std::string EncoderReference(const std::string& AUtf8, bool AGuillemets) {
  const auto m = TEncodageEnteteMime::Decouper(AUtf8, AGuillemets);
  return TReference{m}.Encoder();
}

std::string Encoder(const std::string& AUtf8, bool AGuillemets) {
  return ChaineVersUtf8(TEncodageEnteteMime::EncoderEntete(Utf8VersChaine(AUtf8), AGuillemets));
}

TEST(EncodageEnteteMime, Cas) {
  struct Cas {
    const char* nom;
    std::string entree;
    bool guillemets;
    std::string attendu;
  };
  // Plain letters cost the same once encoded and a blank costs 2 more, so filling a gap of letters
  // between two blanks adds 4 and saves 12, however long the word. The dots of "x.y.z.w.v.u" make
  // encoding dearer than the 12 saved, so that word stays plain.
  const Cas LCas[] = {
      {"ASCII inchange", "Subject: " + std::string(300, 'x') + " (a) \"b\" =?x?=", false,
       "Subject: " + std::string(300, 'x') + " (a) \"b\" =?x?="},
      {"un mot", "Subject: Réunion", false, "Subject: =?utf-8?Q?R=C3=A9union?="},
      {"deux mots joints", "Subject: été à Paris", false, "Subject: =?utf-8?Q?=C3=A9t=C3=A9=20=C3=A0?= Paris"},
      {"mot clair entre deux accentues", "Objet: é de é", false, "Objet: =?utf-8?Q?=C3=A9=20de=20=C3=A9?="},
      {"lettres jointes (rien a coder)", "Objet: é abcdefghijklmnopqrstuvwxyz é", false,
       "Objet: =?utf-8?Q?=C3=A9=20abcdefghijklmnopqrstuvwxyz=20=C3=A9?="},
      {"mot clair couteux garde", "Objet: é x.y.z.w.v.u é", false,
       "Objet: =?utf-8?Q?=C3=A9?= x.y.z.w.v.u =?utf-8?Q?=C3=A9?="},
      {"souligne et egal encodes", "X: é_=", false, "X: =?utf-8?Q?=C3=A9=5F=3D?="},
      {"nom entre guillemets", "\"Hélène Dupont\" <h@x.fr>", true,
       "=?utf-8?Q?=22H=C3=A9l=C3=A8ne=20Dupont=22?= <h@x.fr>"},
      {"guillemets sans appariement", "\"Hélène Dupont\" <h@x.fr>", false,
       "=?utf-8?Q?=22H=C3=A9l=C3=A8ne?= Dupont\" <h@x.fr>"},
      {"parenthese forcee", "\"é\" (note) x", true, "=?utf-8?Q?=22=C3=A9=22=20=28note=29?= x"},
      {"parenthese seule forcee", "\"é\" x.y.z.w.v (n)", true,
       "=?utf-8?Q?=22=C3=A9=22?= x.y.z.w.v =?utf-8?Q?=28n=29?="},
  };
  for (const auto& c : LCas) {
    EXPECT_EQ(Encoder(c.entree, c.guillemets), c.attendu) << c.nom;
    // Holds the reference to the same handwritten texts, which gives it weight in the random
    // comparison that follows.
    EXPECT_EQ(EncoderReference(c.entree, c.guillemets), c.attendu) << c.nom;
  }
}

// Random header texts of words, quotes, parentheses and blanks: the quick
// choice is the exhaustive search's, to the byte.
TEST(EncodageEnteteMime, MemeChoixQueLaRechercheExhaustive) {
  const std::vector<std::string> LMots = {"a",  "abcdefghijkl", "é", "éé", "xé",  "\"q", "r\"", "(p",
                                          "o)", "\"é\"",        "=", "_",  "(é)", "zz",  "\"",  "ÿÿÿÿ"};
  const std::vector<std::string> LBlancs = {" ", "  ", "\t", " \t "};
  // A fixed seed, with remainders instead of library distributions, gives the same texts on each
  // run and each platform.
  std::mt19937 LAlea(20261214);
  int LAvecGuillemetsEnClair = 0;
  for (int n = 0; n < 700; ++n) {
    std::string s;
    // One to seven words: the reference's time grows exponentially with the number of gaps.
    const int LNombre = 1 + static_cast<int>(LAlea() % 7);
    if (LAlea() % 4 == 0) s += LBlancs[LAlea() % LBlancs.size()];
    for (int k = 0; k < LNombre; ++k) {
      if (k > 0) s += LBlancs[LAlea() % LBlancs.size()];
      s += LMots[LAlea() % LMots.size()];
    }
    if (LAlea() % 4 == 0) s += LBlancs[LAlea() % LBlancs.size()];
    for (bool g : {false, true}) {
      const std::string r = EncoderReference(s, g);
      ASSERT_EQ(Encoder(s, g), r) << "[" << s << "] guillemets " << g;
      // Counts the texts where a quote stayed plain although quotes were to be paired.
      if (g && r.find('"') != std::string::npos) ++LAvecGuillemetsEnClair;
    }
  }
  EXPECT_GT(LAvecGuillemetsEnClair, 50);  // the quoted branch was exercised
}

// Sixty and then two thousand alternating accented and plain words: the
// exhaustive search would never end; the result joins everything into one word.
TEST(EncodageEnteteMime, LongsObjetsAlternes) {
  for (int LMots : {60, 2000}) {
    String s = u"Subject:";
    // Even positions are accented and odd ones plain, so the last word is a plain " de". No
    // encoded word follows it, so it stays outside the encoded run.
    for (int i = 0; i < LMots; ++i) s += i % 2 ? u" de" : u" été";
    const String r = TEncodageEnteteMime::EncoderEntete(s, true);
    // Position 9 comes right after "Subject:" and its blank. The next search starts at 10 and
    // would find a second encoded word.
    EXPECT_EQ(r.find(u"=?utf-8?Q?"), 9u);
    EXPECT_EQ(r.find(u"=?utf-8?Q?", 10), String::npos) << LMots;
    EXPECT_EQ(r.substr(r.size() - 5), u"?= de");
  }
  // Quotes in plain gaps (the branch that may force quotes and parentheses): four hundred words,
  // ASCII out, and the same text as python's decoder reads it back.
  String s = u"X:";
  // Cycles through an accented word, a quoted one, one in parentheses and one with a dot.
  for (int i = 0; i < 400; ++i) s += i % 4 == 0 ? u" é" : i % 4 == 1 ? u" \"x\"" : i % 4 == 2 ? u" (y)" : u" a.b";
  const String r = TEncodageEnteteMime::EncoderEntete(s, true);
  for (char16_t c : r) ASSERT_LT(c, 128);
  // The script opens its argument as a file, decodes the header text in it and prints it without a
  // final line break.
  const std::string LDecode = oracle::Executer(
      "/usr/bin/python3 -c 'import sys; from email.header import decode_header, make_header; "
      "print(str(make_header(decode_header(open(sys.argv[1]).read()))), end=\"\")' {}",
      ChaineVersUtf8(r));
  EXPECT_EQ(LDecode, ChaineVersUtf8(s));
}

TEST(ObjetMime, EnChaine) {
  TObjetMime m(u"multipart/mixed; boundary=\"B\"", u"");
  m.SetSeparateur(u"B");
  TObjetMime* s = m.AjouterSection(u"text/plain; charset=\"us-ascii\"; format=flowed", u"7bit");
  // Blanks and line breaks around the content are trimmed on output, which leaves "Bonjour".
  s->SetContenu(u"  \r\n Bonjour \t\r\n");
  m.SetReduireSiUneSeuleSection(true);
  // One section and the flag: the section alone, with the parent's extra lines and mark.
  EXPECT_EQ(m.EnChaine({u"Subject: x"}, true),
            u"MIME-Version: 1.0\r\nContent-Type: text/plain;\r\n\tcharset=\"us-ascii\";\r\n\tformat=flowed\r\n"
            u"Content-Transfer-Encoding: 7bit\r\nSubject: x\r\n\r\nBonjour\r\n");
  // With a second section the flag no longer applies and the multipart form comes back. The empty
  // encoding gives no Content-Transfer-Encoding line, and the empty content still takes its own
  // line.
  m.AjouterSection(u"text/plain", u"")->SetContenu(u"");
  EXPECT_EQ(m.EnChaine({}, true),
            u"MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"B\"\r\n"
            u"\r\nThis is a multi-part message in MIME format.\r\n"
            u"\r\n--B\r\nContent-Type: text/plain;\r\n\tcharset=\"us-ascii\";\r\n\tformat=flowed\r\n"
            u"Content-Transfer-Encoding: 7bit\r\n\r\nBonjour\r\n"
            u"\r\n--B\r\nContent-Type: text/plain\r\n\r\n\r\n"
            u"\r\n--B--\r\n");
  // Emptying removes the sections but keeps the content type with its boundary.
  m.Vider();
  EXPECT_EQ(m.NombreSections(), 0);
  EXPECT_EQ(m.EnChaine({}, false), u"Content-Type: multipart/mixed;\r\n\tboundary=\"B\"\r\n\r\n\r\n");
}

TEST(ObjetMime, Repliement) {
  struct Cas {
    const char16_t* ligne;
    const char16_t* attendu;
  };
  // A fold replaces the blank after ";" with a line break and a tab; without that blank nothing is
  // folded. The parts are encoded separately, so the accented line gives two encoded words, the
  // first of them ending with the ";" as "=3B".
  const Cas LCas[] = {
      {u"X: a; b; c", u"X: a;\r\n\tb;\r\n\tc\r\n"},
      {u"X: a ; b; c", u"X: a ; b;\r\n\tc\r\n"},  // "; " after a blank is skipped
      {u" ; a", u" ;\r\n\ta\r\n"},                // at the second position it is kept
      {u"X: a;b", u"X: a;b\r\n"},
      {u"Subject: Réunion; été", u"Subject: =?utf-8?Q?R=C3=A9union=3B?=\r\n\t=?utf-8?Q?=C3=A9t=C3=A9?=\r\n"},
  };
  for (const auto& c : LCas) {
    TObjetMime m(u"text/plain", u"");
    String r = m.EnChaine({c.ligne}, false);
    r = r.substr(r.find(u"\r\n") + 2);
    // The last four characters are the blank line and the line break after the empty content.
    EXPECT_EQ(r.substr(0, r.size() - 4), c.attendu) << ChaineVersUtf8(c.ligne);
  }
}

// Lines longer than 78 characters are folded before blanks; encoded words and plain words that no line
// could hold are cut into encoded words of at most 75 characters, between characters.
TEST(ObjetMime, PliageDesLignesLongues) {
  String LMots = u"Subject:";
  // The letters start again after "z", so the words run from "mota" to "motz" and then from "mota"
  // to "motd".
  for (int i = 0; i < 30; ++i) LMots += u" mot" + String(1, static_cast<char16_t>(u'a' + i % 26));
  String LAccents = u"Subject:";
  for (int i = 0; i < 60; ++i) LAccents += u" é";
  const struct {
    const char* Nom;
    String Ligne;
  } LCas[] = {
      {"mots", LMots},
      {"accents", LAccents},
      {"un long mot encodé", u"Subject: " + String(300, u'é') + u"ab€"},
      {"un mot clair de 2000", u"Subject: a " + String(2000, u'z') + u" b"},
      {"un mot clair de 900 reste", u"Subject: a " + String(900, u'z') + u" b"},
      {"nom de champ seul puis mot long", u"X-Long: " + String(100, u'é')},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TObjetMime m(u"text/plain", u"");
    String r = m.EnChaine({c.Ligne}, false);
    r = r.substr(r.find(u"\r\n") + 2);
    r = r.substr(0, r.size() - 4);  // the blank line and the empty content
    String LDeplie;
    // Walks the lines by their CRLF and joins them again without it. The blank that opens a
    // continuation line is kept, as unfolding requires.
    for (size_t d = 0, f; d < r.size(); d = f + 2) {
      f = r.find(u"\r\n", d);
      const String l = r.substr(d, f - d);
      // The two cases with long runs of "z" are exempt from the 78 limit: a plain word of 900 has
      // no blank to fold at and still fits the hard limit of 998.
      if (c.Ligne.find(String(900, u'z')) == String::npos) {
        EXPECT_LE(l.size(), 78u) << ChaineVersUtf8(l);
      }
      EXPECT_LE(l.size(), 998u);
      // A continuation line must open with a blank or a tab, or it would be read as a new header
      // field.
      if (d > 0) {
        EXPECT_TRUE(l[0] == u' ' || l[0] == u'\t');
      }
      LDeplie += l;
    }
    // What python's decoder reads, the field name apart.
    const std::string LDecode = oracle::Executer(
        "/usr/bin/python3 -c 'import sys; from email.header import decode_header, make_header; "
        "print(str(make_header(decode_header(open(sys.argv[1]).read()))).lstrip(), end=\"\")' {}",
        ChaineVersUtf8(LDeplie.substr(LDeplie.find(u':') + 1)));
    // Skips the colon and the blank after it, as the decoded text was stripped of its leading
    // blanks.
    const String LValeur = c.Ligne.substr(c.Ligne.find(u':') + 2);
    EXPECT_EQ(LDecode, ChaineVersUtf8(LValeur));
  }
}

// A content whose lines pass 998 octets goes quoted-printable; Base64 is cut again.
TEST(ObjetMime, ContenuAuxLignesLongues) {
  TObjetMime m(u"multipart/mixed; boundary=\"B\"", u"");
  m.SetSeparateur(u"B");
  // The short first line matters too: its "=" and its blank before the line break must survive the
  // encoding.
  m.AjouterSection(u"text/plain", u"7bit")->SetContenu(u"a=b \r\n" + String(5000, u'x') + u" \r\nfin");
  // No encoding is declared here, yet 1200 characters on one line must still lead to an encoded
  // content.
  m.AjouterSection(u"text/plain", u"")->SetContenu(String(1200, u'y'));
  m.AjouterSection(u"application/octet-stream", u"base64")->SetContenu(String(2000, u'Q'));
  m.AjouterSection(u"text/plain", u"7bit")->SetContenu(u"court");
  const String r = m.EnChaine({}, true);
  for (size_t d = 0, f; d < r.size(); d = f + 2) {
    f = r.find(u"\r\n", d);
    // 76 is the longest line allowed by both quoted-printable and Base64, and the header lines
    // here are shorter still.
    ASSERT_LE(f - d, 76u) << ChaineVersUtf8(r.substr(d, 80));
  }
  const TAnalyse a = Analyser(r);
  // The message after << is evaluated only when the check fails, so D[0] is not read on an empty
  // list.
  EXPECT_TRUE(a.D.empty()) << a.D[0];
  ASSERT_EQ(a.T.size(), 4u);
  EXPECT_EQ(a.T[0], "a=b \r\n" + std::string(5000, 'x') + " \r\nfin\r\n");
  EXPECT_EQ(a.T[1], std::string(1200, 'y') + "\r\n");
  // Four Base64 characters carry three bytes: 2000 / 4 * 3 = 1500. The expected size counts two
  // characters per byte.
  EXPECT_EQ(a.X[2].size(), 1500u * 2);  // 2,000 Base64 characters: 1,500 bytes
  EXPECT_EQ(a.T[3], "court\r\n");
  EXPECT_NE(r.find(u"Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n"), String::npos);
  EXPECT_NE(r.find(u"Content-Transfer-Encoding: 7bit\r\n\r\ncourt"), String::npos);
}

// Quoted-printable written plainly, byte by byte over the UTF-8 of the text:
// the oracle of the content's encoding.
std::string QuotedPrintableReference(const std::string& u) {
  std::string r;
  size_t LColonne = 0;
  auto Ajouter = [&](const std::string& o) {
    // Stops at 75 to leave room for the "=" of the soft break, the 76th character. An escape is
    // added whole, so it is never split: after 73 characters, "=C3" would reach 76 and goes to the
    // next line.
    if (LColonne + o.size() > 75) {
      r += "=\r\n";
      LColonne = 0;
    }
    r += o;
    LColonne += o.size();
  };
  for (size_t i = 0; i < u.size(); ++i) {
    const auto c = static_cast<unsigned char>(u[i]);
    if (c == '\r' || c == '\n') {
      // A CR followed by LF is one break, so the LF is skipped; a lone CR or LF counts as a break
      // by itself.
      if (c == '\r' && i + 1 < u.size() && u[i + 1] == '\n') ++i;
      r += "\r\n";
      LColonne = 0;
      continue;
    }
    // A blank that ends a line or the text must be escaped, because transports may strip trailing
    // blanks.
    const bool LFinLigne = i + 1 == u.size() || u[i + 1] == '\r' || u[i + 1] == '\n';
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !LFinLigne)) {
      Ajouter(std::string(1, static_cast<char>(c)));
    } else {
      // Room for "=", two hexadecimal digits and the final zero; a tab gives "=09".
      char e[4];
      std::snprintf(e, sizeof e, "=%02X", c);
      Ajouter(e);
    }
  }
  return r;
}

// Contents with a line too long for the transport, of every kind of character
// (surrogates paired and lone, "=", blanks before a line end, each break,
// characters across the 76th column): byte for byte the oracle's encoding.
TEST(ObjetMime, QuotedPrintableCommeLaReference) {
  // A line of 1000 characters passes the 998 limit, so each text that contains it has to go
  // quoted-printable.
  const String LLong = String(1000, u'x');
  const String LCas[] = {
      LLong,
      LLong + u"=é€ \t\r\n \t\rx \ny\r\r\n\n" + LLong,
      String(73, u'a') + u"é" + String(74, u'b') + u"\U0001D11E" + String(75, u'c') + u"=" + LLong,
      u"\xD800" + LLong + u"\xDC00x\xD83D\xDE00\xDE00\xD83D" + String(72, u'd') + u"\xD800",
      u"a \t" + LLong + u" \t",
      String(2000, u'\u00E9') + u"\x7F\x01\x1F~!",
  };
  std::mt19937 LAlea(17);
  std::vector<String> LTextes(std::begin(LCas), std::end(LCas));
  const char16_t LAlphabet[] = u"ab=~ \t\r\n\xE9\u20AC\xD800\xDC00\x7F";
  for (int i = 0; i < 40; ++i) {
    String t = LLong;
    // The - 1 leaves out the zero that ends the literal, so it is never drawn.
    for (int n = 3000; n > 0; --n) t.push_back(LAlphabet[LAlea() % (std::size(LAlphabet) - 1)]);
    LTextes.push_back(t);
  }
  for (const String& t : LTextes) {
    TObjetMime m(u"text/plain", u"7bit");
    m.SetContenu(t);
    // Repeats the trimming that EnChaine applies: at both ends, everything up to and including the
    // blank goes, control characters too.
    size_t d = 0, f = t.size();
    while (d < f && t[d] <= u' ') ++d;
    while (f > d && t[f - 1] <= u' ') --f;
    // The declared "7bit" must be replaced in the header, and one line break follows the encoded
    // content.
    const std::string LAttendu = "Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
                                 QuotedPrintableReference(ChaineVersUtf8(t.substr(d, f - d))) + "\r\n";
    ASSERT_EQ(ChaineVersUtf8(m.EnChaine({}, false)), LAttendu) << ChaineVersUtf8(t.substr(0, 80));
  }
}

// A value that carries CR or LF never starts a header line of its own.
TEST(ObjetMime, SautsDeLigneRemplaces) {
  TObjetMime m(u"text/plain\r\nBcc: cache@x.fr", u"7bit");
  // The literal is cut after each escape because a hexadecimal escape takes every hex digit that
  // follows: "\x01d" would be one character, not \x01 and then "d".
  m.AjouterEntete(
      u"X-Note: a\nb\rc\x01"
      u"d\x1f"
      u"e\x7f"
      u"f\tg");
  const String r = m.EnChaine({u"Subject: Bonjour\r\nBcc: espion@x.fr", u"Subject: é\r\nBcc: y@x.fr"}, true);
  EXPECT_EQ(r.find(u"\r\nBcc"), String::npos);
  // CR and LF are each replaced by a blank, hence the two blanks before "Bcc:".
  EXPECT_NE(r.find(u"Content-Type: text/plain  Bcc: cache@x.fr\r\n"), String::npos);
  // The other control characters become blanks as well, but the tab is kept.
  EXPECT_NE(r.find(u"X-Note: a b c d e f\tg\r\n"), String::npos);
  EXPECT_NE(r.find(u"Subject: Bonjour  Bcc: espion@x.fr\r\n"), String::npos);
  // No LF may stand without its CR, as some readers take a lone LF for a line end.
  for (size_t p = r.find(u'\n'); p != String::npos; p = r.find(u'\n', p + 1)) ASSERT_EQ(r[p - 1], u'\r');
}

TEST(ObjetMime, Base64) {
  // 100 bytes make 34 groups of four, 136 characters, so there is a break after the 76th; an empty
  // input gives an empty text.
  TBytes b(100, 0xFF);
  const String s = TObjetMime::EncoderEnBase64(b);
  EXPECT_EQ(s.find(u"\r\n"), 76u);
  EXPECT_EQ(TObjetMime::EncoderEnBase64({}), u"");
}

}  // namespace
