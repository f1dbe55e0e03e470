/*
 * Checks how printed pages are filed: a sorted set of page numbers, the list that groups pages
 * into named documents, and the range of pages chosen for output. A page passed to AjouterPage
 * goes both into the document of its name and into DocumentUnique, which gathers the pages of the
 * whole list. The last test covers recipients, postage labels and document names.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "print/DocumentsImpression.h"

namespace {
TypeListeDestinataires Destinataires(std::initializer_list<const char16_t*> ANoms) {
  TypeListeDestinataires L;
  for (const char16_t* n : ANoms) {
    TypeDestinataireImpressionCourrier d;
    d.Nom = n;
    L.Append(d);
  }
  return L;
}

TEST(DocumentsImpression, EnsembleDePagesTrie) {
  TypeEnsemblePages E;
  EXPECT_TRUE(E.EstVide());
  for (int32_t n : {5, 2, 9}) EXPECT_TRUE(E.Ajouter({n, poPortrait}));
  // The page number alone is the key: 5 is refused although its orientation differs.
  EXPECT_FALSE(E.Ajouter({5, poLandscape}));
  ASSERT_EQ(E.Count(), 3);
  EXPECT_EQ(E.Items(0).FNumeroPage, 2);
  EXPECT_EQ(E.Items(1).FNumeroPage, 5);
  // Negative indexes count from the end, so with three pages the accepted range is -3 to 2, and 3
  // and -4 must throw.
  EXPECT_EQ(E.Items(-1).FNumeroPage, 9);
  EXPECT_EQ(E.Items(-3).FNumeroPage, 2);
  try {
    E.Items(3);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Erreur de vérification d'étendue");
  }
  EXPECT_THROW(E.Items(-4), ERangeError);
  EXPECT_TRUE(E.Contient({9, poPortrait}));
  EXPECT_FALSE(E.Contient({3, poPortrait}));
  EXPECT_EQ(E.VersTableau().size(), 3u);
  EXPECT_EQ(E.Capacite(), 8);

  TypeEnsemblePages LCopie = E;
  LCopie.Ajouter({1, poPortrait});
  EXPECT_EQ(E.Count(), 3) << "a copy changes its own storage";
  EXPECT_EQ(LCopie.Items(0).FNumeroPage, 1);
  E.Vider();
  EXPECT_TRUE(E.EstVide());
  // Emptying the set keeps the storage it had obtained.
  EXPECT_EQ(E.Capacite(), 8);
  EXPECT_EQ(LCopie.Count(), 4);
}

TEST(DocumentsImpression, CroissanceDeLaCapacite) {
  TypeEnsemblePages E;
  std::vector<int32_t> LCapacites;
  // Pages arrive in descending order, so each one goes in front of the others and the storage
  // grows while entries are being shifted. Capacity starts at 8 and grows by half: the 9th page
  // brings 12, the 13th 18 and the 19th 27.
  for (int32_t n = 20; n >= 1; --n) {
    E.Ajouter({n, poPortrait});
    if (LCapacites.empty() || LCapacites.back() != E.Capacite()) LCapacites.push_back(E.Capacite());
  }
  EXPECT_EQ(LCapacites, (std::vector<int32_t>{8, 12, 18, 27}));
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(E.Items(i).FNumeroPage, i + 1);
}

TEST(DocumentsImpression, ClassementDesPages) {
  TListeDocuments L;
  EXPECT_EQ(L.GetNumeroPremierePage(), 0);
  for (int32_t n : {1, 2, 3}) EXPECT_TRUE(L.AjouterPage(u"Liste", n, poPortrait, false, Destinataires({u"A"})));
  EXPECT_TRUE(L.AjouterPage(u"  ", 4, poLandscape, true, Destinataires({u"B", u"C"})));
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Items(0).GetNom(), u"Liste");
  EXPECT_EQ(L.Items(0).GetPages().Count(), 3);
  // A name made only of blanks is replaced by this default.
  EXPECT_EQ(L.Items(1).GetNom(), u"DocumentSansNom");
  EXPECT_EQ(L.Items(1).GetPages().Count(), 1);
  EXPECT_TRUE(L.Items(1).GetAvecCadreAdresse());
  EXPECT_EQ(L.Items(1).GetDestinataires().Count(), 2);
  EXPECT_EQ(L.NombrePagesTotal(), 4);
  EXPECT_EQ(L.DocumentUnique().GetPages().Count(), 4);
  // The current document is the one that received the last page, here the unnamed one with its
  // single page.
  EXPECT_EQ(L.NombrePagesDocumentCourant(), 1);
  EXPECT_EQ(L.GetNumeroPremierePage(), 1);
  EXPECT_EQ(L.GetNumeroDernierePage(), 4);

  // Page numbers are unique across the whole list, not within one document. The refusal comes
  // without side effect: no document "Autre" is left behind.
  EXPECT_FALSE(L.AjouterPage(u"Autre", 2, poPortrait, false, {})) << "a page finished twice is filed once";
  EXPECT_FALSE(L.AjouterPage(u"Liste", 2, poPortrait, false, {}));
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.NombrePagesTotal(), 4);

  EXPECT_TRUE(L.AjouterPage(u"liste", 5, poPortrait, false, {}));
  EXPECT_EQ(L.Count(), 3) << "names differing in case are two documents";
  // Three documents exist, so 3 is just past the end. GetValeur answers null outside its range,
  // and a negative index does not count from the end here as it does in a page set.
  EXPECT_EQ(L.GetValeur(3), nullptr);
  EXPECT_EQ(L.GetValeur(-1), nullptr);
  EXPECT_EQ(&L.GetDocument(u"Liste"), &L.Items(0));

  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.DocumentUnique().GetPages().Count(), 0);
  EXPECT_EQ(L.GetNumeroPremierePage(), 0);
}

TEST(DocumentsImpression, PlageDeSortie) {
  TListeDocuments L;
  L.SetPremierePage(3);
  EXPECT_EQ(L.GetNumeroPremierePage(), 0) << "no page: the total is 0";
  for (int32_t n = 1; n <= 10; ++n) L.AjouterPage(u"D", n, poPortrait, false, {});
  // The rows share one list and each starts from the range left by the previous one, so their
  // order matters. Values are brought back between 1 and 10, and a last page below the first pulls
  // the first down with it: after "premiere 5", "derniere 3" gives 3 to 3.
  struct Cas {
    const char* Nom;
    bool Premiere;
    int32_t Valeur;
    int32_t PremiereAttendue, DerniereAttendue;
  } LCas[] = {
      {"premiere 0", true, 0, 1, 10}, {"premiere 12", true, 12, 10, 10}, {"premiere 5", true, 5, 5, 10},
      {"derniere 3", false, 3, 3, 3}, {"derniere 0", false, 0, 1, 1},    {"derniere 40", false, 40, 1, 10},
      {"premiere 4", true, 4, 4, 10},
  };
  for (const Cas& c : LCas) {
    if (c.Premiere)
      L.SetPremierePage(c.Valeur);
    else
      L.SetDernierePage(c.Valeur);
    EXPECT_EQ(L.GetNumeroPremierePage(), c.PremiereAttendue) << c.Nom;
    EXPECT_EQ(L.GetNumeroDernierePage(), c.DerniereAttendue) << c.Nom;
  }
}

TEST(DocumentsImpression, DestinatairesEtAffranchissements) {
  TypeDestinataireImpressionCourrier A, B;
  A.Nom = B.Nom = u"Martin";
  A.ChampsMaileva.Ville = u"Lyon";
  B.ChampsMaileva.Ville = u"Nantes";
  EXPECT_TRUE(A.Egal(B)) << "postal fields are not compared";
  B.Nom = u"martin";
  EXPECT_FALSE(A.Egal(B));
  B = A;
  // B has just become a copy of A, so this number is the only difference the comparison can find.
  B.NumeroSupport = 2;
  EXPECT_FALSE(A == B);

  EXPECT_EQ(LibelleAffranchissement(AMKV_LETTRE_VERTE), u"Lettre Verte J+3");
  // Two different values share one label, so a label cannot be turned back into its value.
  EXPECT_EQ(LibelleAffranchissement(AMKV_STD_LETTRE_PRIORITAIRE), u"Lettre Verte J+3");
  EXPECT_EQ(LibelleAffranchissement(AMKV_LETTRE_GRAND_COMPTE), u"Envoi Courant J+3");
  // A value without a label gives an empty string and no exception.
  EXPECT_EQ(LibelleAffranchissement(static_cast<TypeAffranchissementMailevaOrvikTessaline>(9)), u"");
  EXPECT_EQ(CodeAffranchissement(AMKV_ECOPLI_ECONOMIQUE), 3);

  TDocument D;
  D.SetNom(u"Bulletin d'élève : Œuvre/2?");
  // The set holds the characters that Windows refuses in file names, plus the comma and the tilde.
  // The name above contains three of them: the colon, the slash and the question mark.
  EXPECT_EQ(D.NomEnAscii().find_first_of(u"?*,\"~/\\<>:|"), String::npos);
}
}  // namespace
