// The parser of our HTML dialect, as a table of input → tree, and the
// document's life cycle (zoom limits, appending, saving).
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unicode/uloc.h>

#include <QBuffer>
#include <QImage>

#include "EnvironnementHtmlTest.h"
#include "base/Base64.h"
#include "html/HtmlInLine.h"
#include "html/VidageHtml.h"

namespace {

// Runs HTML text through the document and compares the resulting tree, flat node list, stored text
// and limits with expected values. Most tests give the text, call PrepareDocument to build the
// nodes, then read the result; appending extends the same document and its flat list. Trees are
// compared as compact strings, which makes a parser case one line of input and one of output. The
// later tests lower the limits of a document, or approach the built-in ones, and check that
// parsing, appending, searching and picture decoding stop there with a coherent tree.
class DocumentHtml : public EnvironnementHtmlTest {};

// Each call parses in a fresh document, so the cases can't influence one another. In the result an
// element is its name with its children in parentheses, a text is quoted, siblings are separated
// by a space, and an option carries its text directly after its name.
String Arbre(StringView AHtml) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(AHtml);
  LDoc.PrepareDocument();
  return ArbreHtmlCompact(LDoc);
}

TEST_F(DocumentHtml, ReglesDuParseur) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    const char16_t* Arbre;
  };
  // Several results differ from a browser's and are the dialect's rules. A declaration ends at the
  // first closing chevron, so "<!-- a > b -->c" leaves " b -->c" as text. A lone line feed
  // disappears in a paragraph but becomes a carriage return in pre and textarea. A div opened in a
  // span is placed beside it, while the text after the div returns to the span. Text directly in a
  // row moves ahead of the table.
  const Cas LCas[] = {
      {"inferieur_espace_reste_texte", u"<p>a < b</p>", u"p(\"a < b\")"},
      {"inferieur_lettre_ouvre", u"a <b>c</b>", u"\"a \" b(\"c\")"},
      {"inferieur_final", u"a<", u"\"a<\""},
      {"balise_inconnue", u"x <bogus a=\"1\">y</bogus>", u"\"x \" \"y\""},
      {"saut_de_ligne_colle", u"<p>one\ntwo</p>", u"p(\"onetwo\")"},
      {"espaces_autour_du_saut", u"<p>one \n two</p>", u"p(\"one two\")"},
      {"tabulations_et_espaces", u"<p>a \t\t  b</p>", u"p(\"a b\")"},
      {"texte_blanc_ignore", u"<p>a</p>\n  \t<p>b</p>", u"p(\"a\") p(\"b\")"},
      {"declaration_retiree", u"<!DOCTYPE html><p>x</p>", u"p(\"x\")"},
      {"commentaire_coupe_au_premier_chevron", u"<!-- a > b -->c", u"\" b -->c\""},
      {"declaration_non_terminee", u"a <!b", u"\"a <!b\""},
      {"fermante_orpheline", u"</div>x", u"\"x\""},
      {"fermante_vide", u"</>x", u"\"x\""},
      {"texte_de_ligne_hors_cellule", u"<table><tr>x<td>y</td></tr></table>", u"\"x\" table(tr(td(\"y\")))"},
      {"texte_de_table_non_imbriquee_perdu", u"<table>x<tr><td>y</td></tr></table>", u"table(tr(td(\"y\")))"},
      {"texte_de_table_imbriquee", u"<table><tr><td><table>x<tr><td>y</td></tr></table></td></tr></table>",
       u"\"x\" table(tr(td(table(tr(td(\"y\"))))))"},
      {"br_vide", u"a<br/>b", u"\"a\" br \"b\""},
      {"br_simple", u"a<br>b", u"\"a\" br \"b\""},
      {"br_majuscules", u"a<BR>b", u"\"a\" br \"b\""},
      {"div_vide_reste_ouvert", u"<div/>a", u"div(\"a\")"},
      {"bloc_jamais_dans_en_ligne", u"<span>a<div>b</div>c</span>", u"span(\"a\" \"c\") div(\"b\")"},
      {"fermeture_ferme_les_descendants", u"<p><b>a</p>c", u"p(b(\"a\")) \"c\""},
      {"nom_termine_par_espace_seul", u"<b\tx>a</b>", u"\"a\""},
      {"balise_non_terminee", u"a<b", u"\"a\""},
      {"entites", u"<p>caf&eacute; &amp;lt; AT&T; x</p>", u"p(\"café &lt; AT&T; x\")"},
      {"pre_garde_tab_et_cr", u"<pre>a\tb\r\nc</pre>", u"pre(\"a\tb\rc\")"},
      {"pre_lf_seul_garde_sa_coupure", u"<pre>a\nb\n\nc</pre>", u"pre(\"a\rb\r\rc\")"},
      {"textarea_lf_seul_garde_sa_coupure", u"<textarea>a\nb\r\nc\td</textarea>", u"textarea(\"a\rb\rcd\")"},
      {"textarea_texte_seul", u"<textarea>a<b>c</b></textarea>", u"textarea(\"a\" \"c\")"},
      {"option_prend_son_texte", u"<select><option>Un</option><option>Deux</option></select>",
       u"select(option\"Un\" option\"Deux\")"},
      {"input_ferme", u"<input type=\"text\">x", u"input \"x\""},
      {"img_ferme", u"<img>x", u"img \"x\""},
      {"lettre_unicode", u"<é>x", u"\"x\""},
      {"attribut_guillemet_dans_valeur", u"<a title=\"x>y\">z</a>", u"a(\"y\">z\")"},
  };
  for (const Cas& c : LCas) EXPECT_EQ(Arbre(c.Html), c.Arbre) << c.Nom;
}

TEST_F(DocumentHtml, TexteStockeEtListePlate) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<!DOCTYPE html><p>a<b>c</b></p>");
  EXPECT_FALSE(LDoc.DocumentReady());
  ASSERT_TRUE(LDoc.PrepareDocument());
  // The declaration is gone from the stored text too, not just from the tree.
  EXPECT_EQ(LDoc.GetHTMLString(), u"<p>a<b>c</b></p>");
  // The flat list gives a parent before its children, in document order, and leaves out the
  // document itself.
  ASSERT_EQ(LDoc.FlatChildNodes().size(), 4u);
  EXPECT_EQ(LDoc.FlatChildNodes()[0]->TypeToString(), u"p");
  EXPECT_EQ(LDoc.FlatChildNodes()[1]->TypeToString(), u"txt");
  EXPECT_EQ(LDoc.FlatChildNodes()[2]->TypeToString(), u"b");
  EXPECT_EQ(LDoc.FlatChildNodes()[3]->TypeToString(), u"txt");
  for (THtmlContent* n : LDoc.FlatChildNodes()) {
    EXPECT_EQ(n->Document(), &LDoc);
    EXPECT_EQ(n->FState, TypeBlockState::closed);
  }
  // Three spellings of br give the same closed node.
  for (const char16_t* b : {u"<br/>", u"<br>", u"<BR>"}) {
    THtmlDocument d;
    d.SetHTMLString(b);
    ASSERT_TRUE(d.PrepareDocument());
    auto* LBr = d.FlatChildNodes()[0]->CommeEnLigne();
    ASSERT_NE(LBr, nullptr);
    EXPECT_EQ(LBr->FInLineType, hiBr);
    EXPECT_EQ(LBr->FDrawFunc, rdBr);
  }
  // With no text there is nothing to prepare: the call returns false and the document stays
  // unready.
  THtmlDocument LVide;
  EXPECT_FALSE(LVide.PrepareDocument());
  EXPECT_FALSE(LVide.DocumentReady());
}

TEST_F(DocumentHtml, ImbricationEtTailleBornees) {
  String LHtml;
  // The opening tags must outnumber the depth limit for the bound to be exercised.
  for (int i = 0; i < 300; ++i) LHtml += u"<span>";
  LHtml += u"fond";
  THtmlDocument LDoc;
  LDoc.SetHTMLString(LHtml);
  ASSERT_TRUE(LDoc.PrepareDocument());
  int32_t LProfondeur = 0;
  THtmlContent* n = &LDoc;
  // Following the last child leads to the text, because each span is nested in the one before.
  while (!n->FChildNodes.empty()) {
    n = n->FChildNodes.back().get();
    ++LProfondeur;
  }
  EXPECT_EQ(LProfondeur, CMaxProfondeurHtml + 1);  // the text sits in the deepest span
  ASSERT_NE(n->CommeEnLigne(), nullptr);
  EXPECT_EQ(n->CommeEnLigne()->FClearText, u"fond");
}

TEST_F(DocumentHtml, Zoom) {
  THtmlDocument LDoc;
  struct Cas {
    float Valeur;
    float Attendu;
  };
  // Below 0.25 the factor goes back to 1 instead of the lower limit (0.2 gives 1), while above 8
  // it is held at 8. A value very near a whole number snaps to it: 1.95 gives 2 and 3.05 gives 3,
  // but 1.5 is kept.
  const Cas LCas[] = {{0.2f, 1.0f}, {1.95f, 2.0f},  {1.5f, 1.5f}, {8.0f, 8.0f},
                      {8.5f, 8.0f}, {0.25f, 0.25f}, {3.05f, 3.0f}};
  for (const Cas& c : LCas) {
    LDoc.SetZoomFactor(c.Valeur);
    EXPECT_FLOAT_EQ(LDoc.GetZoomFactor(), c.Attendu) << c.Valeur;
  }
}

TEST_F(DocumentHtml, AjoutDeDocument) {
  THtmlDocument LDoc;
  // Appending to a document that was never given any text works as a first load.
  EXPECT_TRUE(LDoc.AppendDocument(u"<p>un</p>"));
  EXPECT_EQ(ArbreHtmlCompact(LDoc), u"p(\"un\")");
  EXPECT_TRUE(LDoc.AppendDocument(u"<div>deux <b>trois</b></div>"));
  EXPECT_EQ(ArbreHtmlCompact(LDoc), u"p(\"un\") div(\"deux \" b(\"trois\"))");
  EXPECT_EQ(LDoc.GetHTMLString(), u"<p>un</p><div>deux <b>trois</b></div>");
  ASSERT_EQ(LDoc.FlatChildNodes().size(), 6u);
  // Appended nodes must point to this document like the first ones, and the top-level div must
  // have it as parent and parent block.
  for (THtmlContent* n : LDoc.FlatChildNodes()) EXPECT_EQ(n->Document(), &LDoc);
  EXPECT_EQ(LDoc.FlatChildNodes()[2]->GetParent(), &LDoc);
  EXPECT_EQ(LDoc.FlatChildNodes()[2]->GetParentBlock(), &LDoc);
  // An empty append reports false and leaves the nodes as they were.
  EXPECT_FALSE(LDoc.AppendDocument(u""));
  EXPECT_EQ(LDoc.FlatChildNodes().size(), 6u);
}

TEST_F(DocumentHtml, ReinitialisationEtEnregistrement) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<p>a</p>\nligne 2\r\nligne 3");
  ASSERT_TRUE(LDoc.PrepareDocument());
  const std::string LFichier = DossierTemporaire() + "/doc.html";
  LDoc.SaveToFile(Utf8VersChaine(LFichier));
  // Binary mode keeps the carriage returns visible: the lone line feed was saved as CR LF, the
  // existing CR LF was not doubled, and a final one was added.
  std::ifstream f(LFichier, std::ios::binary);
  std::stringstream LContenu;
  LContenu << f.rdbuf();
  EXPECT_EQ(LContenu.str(), "<p>a</p>\r\nligne 2\r\nligne 3\r\n");
  // Changing this setting empties the document and brings back the default font and margin, so
  // text has to be given again afterwards.
  LDoc.SetCouleursAuto(false);
  EXPECT_TRUE(LDoc.GetHTMLString().empty());
  EXPECT_FALSE(LDoc.DocumentReady());
  EXPECT_EQ(LDoc.FftName, u"Arial");
  EXPECT_EQ(LDoc.FftSize, 8);
  EXPECT_EQ(LDoc.GetDocMargin(), 3);
  LDoc.SetDocMargin(5);
  LDoc.SetZoomFactor(2);
  // The margin is returned scaled by the zoom: 5 × 2 = 10.
  EXPECT_EQ(LDoc.GetDocMargin(), 10);
}

TEST_F(DocumentHtml, SonPropreTexteRedonne) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<p>a<b>c</b></p>");
  // The argument may refer to the document's own stored text, so the setter must not clear that
  // text before it has read the argument.
  LDoc.SetHTMLString(LDoc.GetHTMLString());
  EXPECT_EQ(LDoc.GetHTMLString(), u"<p>a<b>c</b></p>");
  ASSERT_TRUE(LDoc.PrepareDocument());
  EXPECT_EQ(ArbreHtmlCompact(LDoc), u"p(\"a\" b(\"c\"))");
}

TEST_F(DocumentHtml, NomsEnMinusculesSansLaLangueDeLUtilisateur) {
  // Turkish lower-cases I to a dotless i: the names must still read li, div, i and style.
  const std::string LAvant = uloc_getDefault();
  UErrorCode LStatut = U_ZERO_ERROR;
  uloc_setDefault("tr_TR", &LStatut);
  ASSERT_TRUE(U_SUCCESS(LStatut));
  const String LArbre = Arbre(u"<UL><LI>a</LI></UL><DIV STYLE=\"COLOR:RED\"><I>b</I></DIV>");
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<DIV STYLE=\"FONT-STYLE:ITALIC\">c</DIV>");
  LDoc.PrepareDocument();
  // The locale is global to the process, so it is restored before the assertions: a failed ASSERT
  // leaves the test at once and would pass Turkish on to the next ones.
  uloc_setDefault(LAvant.c_str(), &LStatut);
  EXPECT_EQ(LArbre, u"ul(li(\"a\")) div(i(\"b\"))");
  ASSERT_EQ(LDoc.FlatChildNodes().size(), 2u);
  EXPECT_EQ(LDoc.FlatChildNodes()[0]->FFontStyle, ftsItalic);
}

TEST_F(DocumentHtml, BornesParDocument) {
  struct Cas {
    const char* Nom;
    TLimitesHtml Limites;
    const char16_t* Premier;
    const char16_t* Ajout;
    size_t Noeuds;
    const char16_t* Arbre;
  };
  // The limits are given as characters, nodes, then picture pixels; each case lowers one and keeps
  // the constants for the others. Markup counts as characters: "<b>un</b>" is 9, so two make 18,
  // and the 6 left of 24 admit "<i>tro".
  const Cas LCas[] = {
      // Four nodes, then an append that would bring ten more: the document stops at six.
      {"noeuds",
       {CMaxCaracteresHtml, 6, CMaxPixelsDocumentHtml},
       u"<b>a</b><b>b</b>",
       u"<i>c</i><i>d</i><i>e</i>",
       6,
       u"b(\"a\") b(\"b\") i(\"c\")"},
      // Eighteen characters read, then six more of the append.
      {"caracteres",
       {24, CMaxNoeudsHtml, CMaxPixelsDocumentHtml},
       u"<b>un</b><b>de</b>",
       u"<i>troisquatre</i>",
       6,
       u"b(\"un\") b(\"de\") i(\"tro\")"},
  };
  for (const Cas& c : LCas) {
    THtmlDocument LDoc;
    // The limits are set before the text so that the first parse already counts against them.
    LDoc.Limites = c.Limites;
    LDoc.SetHTMLString(c.Premier);
    ASSERT_TRUE(LDoc.PrepareDocument()) << c.Nom;
    LDoc.AppendDocument(c.Ajout);
    EXPECT_EQ(LDoc.FlatChildNodes().size(), c.Noeuds) << c.Nom;
    EXPECT_EQ(ArbreHtmlCompact(LDoc), c.Arbre) << c.Nom;
    // The cut can fall inside an element whose closing tag is then not read; the tree must still
    // be coherent.
    EXPECT_TRUE(ArbreHtmlCoherent(LDoc)) << c.Nom;
    // Once the bounds are spent, an append adds nothing.
    EXPECT_FALSE(LDoc.AppendDocument(u"<b>x</b>")) << c.Nom;
    EXPECT_EQ(LDoc.FlatChildNodes().size(), c.Noeuds) << c.Nom;
  }
  // The search's highlights (a span and up to two texts a match) count against the same bound.
  THtmlDocument LDoc;
  // The paragraph and its text use two nodes, and fifty matches would need far more than the
  // eighteen left. The search must stop early yet still return the matches it found.
  LDoc.Limites.Noeuds = 20;
  LDoc.SetHTMLString(u"<p>" + String(50, u'a') + u"</p>");
  ASSERT_TRUE(LDoc.PrepareDocument());
  const auto LTrouves = LDoc.SearchWords({u"a"}, {});
  EXPECT_LE(LDoc.FlatChildNodes().size(), 20u);
  EXPECT_FALSE(LTrouves.empty());
  EXPECT_TRUE(ArbreHtmlCoherent(LDoc));
}

TEST_F(DocumentHtml, BudgetDePixelsParDocument) {
  // Three pictures of the largest size one picture may have (a few kilobytes each): the
  // document decodes the two its budget holds, with an append counting as the same document.
  QImage LImage(4096, 4096, QImage::Format_Mono);
  // A new QImage has undefined pixels; a uniform fill also keeps the PNG, and so the base64 text,
  // small.
  LImage.fill(0);
  QByteArray LPng;
  QBuffer LTampon(&LPng);
  LTampon.open(QIODevice::WriteOnly);
  ASSERT_TRUE(LImage.save(&LTampon, "PNG"));
  const String LBalise =
      u"<img src=\"data:image/png;base64," + EncoderBase64(TBytes(LPng.begin(), LPng.end())) + u"\">";
  THtmlDocument LDoc;
  LDoc.SetHTMLString(LBalise + LBalise);
  ASSERT_TRUE(LDoc.PrepareDocument());
  LDoc.AppendDocument(LBalise);
  // One flag per picture in document order shows which one was refused. The third keeps its node
  // but has no image.
  std::vector<bool> LDecodees;
  for (THtmlContent* n : LDoc.FlatChildNodes())
    if (THtmlInLine* e = n->CommeEnLigne(); e && e->FInLineType == hiImg) LDecodees.push_back(e->Image() != nullptr);
  EXPECT_EQ(LDecodees, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(LDoc.FPixelsImages, 2 * 4096 * 4096);
}

TEST_F(DocumentHtml, TestsDeType) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<table><tr><td>x</td></tr></table>");
  ASSERT_TRUE(LDoc.PrepareDocument());
  // The flat list is table, row, cell, text, so 2 is the cell and 3 its text.
  THtmlContent* LTd = LDoc.FlatChildNodes()[2];
  EXPECT_TRUE(THtmlDocument::TestBlockType(LTd, {hbTd, hbTh}));
  EXPECT_FALSE(THtmlDocument::TestBlockType(LTd, {hbTr}));
  // A null node is accepted and matches no type, so callers can pass a missing parent.
  EXPECT_FALSE(THtmlDocument::TestBlockType(nullptr, {hbTd}));
  EXPECT_TRUE(THtmlDocument::TestInLineType(LDoc.FlatChildNodes()[3], {hiText}));
  EXPECT_FALSE(THtmlDocument::TestInLineType(LTd, {hiText}));
  EXPECT_EQ(LDoc.TypeToString(), u"html");
}

}  // namespace
