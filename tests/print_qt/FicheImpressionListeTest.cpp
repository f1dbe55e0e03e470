// Printing a list: the rows cut into pages under the titles repeated on each
// page, the print dialog with the list's columns at their printed widths, and
// Ctrl+P on a list panel running what is installed.
#include "print_qt/FicheImpressionListe.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdio>
#include <regex>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ImprimanteVirtuelle.h"
#include "SupportApercu.h"
#include "base/ChaineUtf8.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionNumerique.h"
#include "grid_qt/ImpressionListe.h"
#include "grid_qt/SkinListe.h"
#include "print/CibleRapportPDF.h"
#include "print/UtilitaireGestionImprimante.h"
#include "print_qt/SkinListeParametrable.h"

// Qt's CUPS print engine never frees the option arrays it builds for a job
// (cupsAddOption): not ours to free, so not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:cupsAddOption\n"; }

namespace {

// A column that writes "L<row> C<col>" in its data cells.
class TColonneEssaiImpression : public TInfoColonne {
 public:
  TColonneEssaiImpression(const String& ANom, int32_t ALargeur) : TInfoColonne(ANom, ALargeur, u""_s) {
    // The second text is the column's printed title: column "A" gives the "Titre A" that the tests
    // look for in the row of titles.
    AffecterTitres(ANom, u"Titre " + ANom);
  }
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState) override {
    // The numbers are written as the grid passes them. The tests expect "L1 C0" for the first data
    // cell, so data rows count from 1 and columns from 0.
    GetCanvasDessin()->TextOut(ARect.Left + 2, ARect.Top + 2, Format(u"L%d C%d", ARow, ACol));
  }
};

// Drives the list printing form from inside its own modal run. A test puts its steps in
// TFicheImpressionListe::SurAffichage, then opens the form with ShowModal or ImprimerListeConsole.
// Those calls block, so the steps go through DansLaBoucle, and their last click must be on a
// button that closes the form, or the test would not go on.
class ImpressionListe : public TestApercu {
 protected:
  // A list of test columns and rows in the window.
  TKVSkinListe* Liste(const std::vector<String>& AColonnes, int32_t ALignes) {
    auto* L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 300, 200);
    for (const String& c : AColonnes) L->AjouterColonne(std::make_unique<TColonneEssaiImpression>(c, 80));
    // No fixed column, so the first test column is column 0 and is printed like the others.
    L->Grille()->Tailles().SetFixedCols(0);
    // The grid's column count is set apart from AjouterColonne and has to match the number of
    // columns added.
    L->Grille()->Tailles().SetColCount(static_cast<int32_t>(AColonnes.size()));
    L->SetNombreLignes(ALignes, 0, 0);
    return L;
  }
  // The words of a PDF's pages and their boxes, in points (poppler's -bbox output).
  struct TMot {
    std::string Texte;
    // Measured from the top left corner of the page, with y growing downwards: y1 is the top of
    // the word and y2 its bottom.
    double x1, y1, x2, y2;
  };
  // A word ends at a space, so the cell "L1 C0" comes back as two entries, "L1" and "C0". The
  // entries carry no page number, so the boxes of a longer document would be mixed together.
  static std::vector<TMot> Mots(const std::string& APdf) {
    std::vector<TMot> r;
    const std::string s = SortieCommande("pdftotext -q -bbox '" + APdf + "' -");
    const std::regex LMot(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    // The iterator keeps references to the text and the expression, so both are named locals that
    // outlive the loop. Groups 1 to 4 are the box and group 5 is the text.
    for (auto i = std::sregex_iterator(s.begin(), s.end(), LMot); i != std::sregex_iterator(); ++i)
      r.push_back({(*i)[5].str(), std::stod((*i)[1].str()), std::stod((*i)[2].str()), std::stod((*i)[3].str()),
                   std::stod((*i)[4].str())});
    return r;
  }
  // Widths are in tenths of a millimetre: 500 is 50 mm. The three add up to 150 mm, which fits the
  // 190 mm left between the default margins of an upright A4 page.
  static std::vector<TypeColonneImprimee> Colonnes() {
    return {{u"Nom", u"Nom", 500}, {u"Prenom", u"Prénom", 400}, {u"Profil", u"Profil", 600}};
  }
  // What each test has the list printing form do, forgotten after it.
  const TCrochetTemporaire FAffichage{TFicheImpressionListe::SurAffichage, nullptr};
};

// Checks the page count against one worked out from the height of a line, with enough rows (150)
// to need more than one page.
TEST_F(ImpressionListe, LignesEnPagesSousLesTitres) {
  TRapport R;
  Preparer(R, 0);
  // The first entry is the row of titles and the data rows follow it, the same layout that
  // LignesDeListe returns.
  std::vector<std::vector<String>> L{{u"Nom", u"Prénom", u"Profil"}};
  for (int i = 0; i < 150; ++i) L.push_back({Format(u"Durand %d", i), u"Anne", u"Enseignant"});
  auto& P = R.AjouterImprimable<TImprimableListe>(Colonnes(), L);
  R.LancerApercu();
  // A4 portrait at 600 dpi: the page less the margins and header, one line of 8 points × 1.6 each.
  const int32_t LH = P.HauteurLigne();
  // 8 points at 600 dpi are 8 / 72 × 600 = 66.7 pixels; times 1.6 that makes 106.7, rounded to
  // 107.
  EXPECT_EQ(LH, 107);
  // The division drops the remainder: a line that would only partly fit at the foot of the page is
  // not counted.
  const int32_t LParPage = R.TaillePage().cy / LH;
  EXPECT_GT(R.NombrePagesApercu(), 1);
  EXPECT_EQ(R.NombrePagesApercu(), (150 + LParPage - 1) / LParPage) << "the titles take a line of each page";
}

// Turns the page, moves a column and leaves through the preview button, then reads from the closed
// form what was chosen. The form is still alive after ShowModal and is deleted at the end of the
// test.
TEST_F(ImpressionListe, DialogueEtColonnes) {
  // The last argument tells the form whether the list has a selection; with false, the choice of
  // printing the selection has to be disabled.
  auto* F = Creer<TFicheImpressionListe>(nullptr, u"Liste", Colonnes(), false);
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      // In millimetres: an A4 width of 210 less the two default margins of 10.
      EXPECT_EQ(A->Colonnes->GetLargeurZoneImprimee(), 190);
      Cliquer(A->Panneau->Paysage, QPoint(4, 4));
      // The page now lies on its side: 297 less the same two margins of 10.
      EXPECT_EQ(A->Colonnes->GetLargeurZoneImprimee(), 277);
      // Moves the third column, Profil, to the front. ColonnesChoisies must then return it first,
      // still with its own width of 600.
      A->Colonnes->Liste()->Grille()->ColumnMoved(2, 0);
      // The preview button closes the form, and ShowModal returns mrYes for it.
      Cliquer(A->Panneau->BoutonPreview->BoutonQt(), QPoint(4, 4));
    });
  };
  EXPECT_EQ(F->ShowModal(), mrYes);
  const std::vector<TypeColonneImprimee> C = F->ColonnesChoisies();
  ASSERT_EQ(C.size(), 3u);
  EXPECT_EQ(C[0].Nom, u"Profil");
  EXPECT_EQ(C[0].LargeurDixiemesMm, 600);
  EXPECT_TRUE(F->Panneau->RBSortiePDF->GetVisible());
  EXPECT_FALSE(F->Panneau->RBSortieEmail->GetVisible()) << "no e-mail output of reports";
  EXPECT_FALSE(F->Panneau->RBSelection->GetEnabled()) << "the list had no selection";
  EXPECT_FALSE(F->Panneau->RBExtraction->GetEnabled());
  delete F;
}

// Checks the texts taken from a list without any dialog, first for the whole list and then for its
// selection.
TEST_F(ImpressionListe, TextesDUneListe) {
  TKVSkinListe* L = Liste({u"A", u"B"}, 3);
  const std::vector<std::vector<String>> T = LignesDeListe(L);
  ASSERT_EQ(T.size(), 4u) << "the titles, then the rows";
  EXPECT_EQ(T[0], (std::vector<String>{u"Titre A", u"Titre B"}));
  EXPECT_EQ(T[1], (std::vector<String>{u"L1 C0", u"L1 C1"}));
  EXPECT_EQ(T[3], (std::vector<String>{u"L3 C0", u"L3 C1"}));
  // From the selection: the titles and the selected rows.
  L->Grille()->Selection().SelectionnerLigne(1);
  L->Grille()->Selection().SelectionnerLigne(3);
  // Only the selected rows follow the titles and they close up: row 3 comes back at index 2, right
  // after row 1.
  const std::vector<std::vector<String>> S = LignesDeListe(L, true);
  ASSERT_EQ(S.size(), 3u);
  EXPECT_EQ(S[0][0], u"Titre A");
  EXPECT_EQ(S[1][0], u"L1 C0");
  EXPECT_EQ(S[2][0], u"L3 C0");
  delete L;
}

// Takes a partial selection through the dialog to a PDF file, then reads the file's text to see
// which rows went in.
TEST_F(ImpressionListe, SelectionEnPdf) {
  TKVSkinListe* L = Liste({u"A"}, 4);
  // Rows 2 and 4 leave an unselected row before and between them, so printing the whole list or
  // one continuous range would show.
  L->Grille()->Selection().SelectionnerLigne(2);
  L->Grille()->Selection().SelectionnerLigne(4);
  const String LDossier = Utf8VersChaine(CreerDossierTemporaireEssai("listepdf"));
  int LDialogues = 0;
  // Stands in for the save dialog: it fills in the folder and the name, and returns true as if the
  // user had accepted. The name has no extension, and the file is then found as liste.pdf. The
  // lambda refers to LDossier and LDialogues, so they are declared first and outlive the hook.
  const TCrochetTemporaire LDialogue(TCibleRapportPDF::DialogueEnregistrement,
                                     [&](String& ARepertoire, String& ANom, bool) {
                                       ++LDialogues;
                                       ARepertoire = LDossier;
                                       ANom = u"liste";
                                       return true;
                                     });
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      TKVSkinImprimanteListeDesign* P = A->Panneau;
      EXPECT_TRUE(P->RBSelection->GetEnabled());
      // The choice of rows has to be made before the print button, which closes the form.
      Cliquer(P->RBSelection, QPoint(4, 4));
      // Choosing the PDF output swaps the printer's panel for the PDF's, as the next two checks
      // expect.
      Cliquer(P->RBSortiePDF, QPoint(4, 4));
      EXPECT_TRUE(P->PanelPDF->GetVisible());
      EXPECT_FALSE(P->PanelImprimante->GetVisible());
      Cliquer(P->BoutonPrint->BoutonQt(), QPoint(4, 4));
    });
  };
  // Returns once the form is closed and the report is out; the file is read straight afterwards,
  // with no waiting.
  ImprimerListeConsole(L);
  EXPECT_EQ(LDialogues, 1) << "the save dialog asks where";
  const std::string LFichier = ChaineVersUtf8(LDossier) + "/liste.pdf";
  const std::string LTexte = SortieCommande("pdftotext -q '" + LFichier + "' -");
  // The titles are printed with a selection too, although they are not among the selected rows.
  EXPECT_NE(LTexte.find("Titre A"), std::string::npos) << LTexte;
  EXPECT_NE(LTexte.find("L2 C0"), std::string::npos);
  EXPECT_NE(LTexte.find("L4 C0"), std::string::npos);
  EXPECT_EQ(LTexte.find("L1 C0"), std::string::npos) << "only the selection";
  EXPECT_EQ(LTexte.find("L3 C0"), std::string::npos);
  delete L;
}

// The dialog opens with what would print, and each of its controls reaches the report's options: the page,
// the header and footer, the page title, the printer's copies, collation, colour and paper, the PDF's format.
TEST_F(ImpressionListe, LeDialogueMontreEtRendLesOptions) {
  // The form is never shown here: AfficherOptions and AppliquerOptions are called directly on a
  // report built by hand, so no modal loop is needed.
  TRapport R;
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImprimante>(R), impCibleImprimante);
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportPDF>(R), impCiblePDF);
  // PDF is made the current output so that the panel has to tick RBSortiePDF; the printer is
  // chosen later to see the change carried back.
  R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCiblePDF));
  // No rows at all: only the options are compared, nothing is printed.
  auto& I = R.AjouterImprimable<TImprimableListe>(Colonnes(), std::vector<std::vector<String>>{});
  TOptionsRapport& O = R.Options();
  O.Orientation = poLandscape;
  // Only the top and left margins are changed. The bottom and right ones keep their default of 1
  // cm, which shows that each box reads its own side.
  O.MargesPage.SetHaut(2.5);
  O.MargesPage.SetGauche(1.5);
  O.AvecDate = false;
  O.Pied = {u"Bas de page"};
  I.Options().Titre = u"Élèves";
  I.Options().Police.TailleSouhaitee = 10;
  auto* LPdf = dynamic_cast<TCibleRapportPDF*>(R.ListeCibles().GetCibleRapport(impCiblePDF));
  auto* LImprimante = dynamic_cast<TCibleRapportImprimante*>(R.ListeCibles().GetCibleRapport(impCibleImprimante));
  LImprimante->OptionsImprimante().NbCopies = 2;
  LPdf->OptionsPDF().RenduImage.FormatDocument = impA3;

  std::unique_ptr<TFicheImpressionListe> F(Creer<TFicheImpressionListe>(nullptr, u"Liste", Colonnes(), false));
  TKVSkinImprimanteListeDesign* P = F->Panneau;
  F->AfficherOptions(R, I);
  EXPECT_TRUE(P->Paysage->GetChecked());
  EXPECT_DOUBLE_EQ(P->EHaut->GetValue(), 2.5);
  EXPECT_DOUBLE_EQ(P->EGauche->GetValue(), 1.5);
  EXPECT_DOUBLE_EQ(P->EBas->GetValue(), 1);
  // A4 on its side is 297 mm wide; the left margin of 1.5 cm and the right one of 1 cm take 15 +
  // 10 = 25, which leaves 272.
  EXPECT_EQ(F->Colonnes->GetLargeurZoneImprimee(), 297 - 25) << "the paper less the margins shown";
  EXPECT_FALSE(P->ImpressionDateEtHeure->GetChecked());
  EXPECT_TRUE(P->ImpressionNumeroPage->GetChecked());
  EXPECT_TRUE(P->ChkTitre->GetChecked());
  EXPECT_EQ(P->ETitre->GetText(), u"Élèves");
  EXPECT_TRUE(P->ChkPied->GetChecked());
  EXPECT_EQ(P->EPied->GetText(), u"Bas de page");
  EXPECT_EQ(P->ETailleFont->GetText(), u"10");
  EXPECT_EQ(P->ELabelCopies->GetText(), u"2");
  // Collation is offered because there are two copies; the panel disables it for a single one.
  EXPECT_TRUE(P->CopiesTriees->GetEnabled());
  EXPECT_TRUE(P->PDFRBA3->GetChecked());
  EXPECT_TRUE(P->RBSortiePDF->GetChecked()) << "the report's output";

  P->Portrait->SetChecked(true);
  for (TKVNumericEdit* e : {P->EHaut, P->EBas, P->EGauche, P->EDroite}) e->SetValue(4);
  P->ImpressionDateEtHeure->SetChecked(true);
  P->ImpressionNumeroPage->SetChecked(false);
  P->ChkTitre->SetChecked(false);
  P->EPied->SetText(u"Autre pied");
  // The list of copies starts at 1, so index 2 is "3", the NbCopies expected below.
  P->ELabelCopies->SetItemIndex(2);
  P->CopiesTriees->SetChecked(true);
  P->ImpressionNoirEtBlanc->SetChecked(true);
  P->AdapterLisibiliteNoirEtBlanc->SetVisible(true);
  P->AdapterLisibiliteNoirEtBlanc->SetChecked(true);
  P->PDFRBPersonnalise->SetChecked(true);
  P->PDFEditL->SetText(u"150");
  // Index 0 of the unit list is millimetres and index 1 is pixels, so the width and the height are
  // given in different units and both conversions are covered.
  P->PDFComboL->SetItemIndex(0);
  P->PDFEditH->SetText(u"800");
  P->PDFComboH->SetItemIndex(1);
  P->RBSortieImprimante->SetChecked(true);
  // Writes the panel back into the report, its printable and both targets. LPdf, LImprimante and O
  // refer to those same objects, so the checks below see the new values.
  F->AppliquerOptions(R, I);
  EXPECT_EQ(O.Orientation, poPortrait);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(O.MargesPage.FVals[size_t(i)], 4) << i;
  EXPECT_EQ(O.MargesPage.Unite, impCentimetre);
  EXPECT_TRUE(O.AvecDate);
  EXPECT_FALSE(O.AvecPage);
  // ETitre still holds "Élèves"; it is the unticked box that empties the title.
  EXPECT_TRUE(I.Options().Titre.empty()) << "the title unticked";
  // The footer's box was left ticked, so only its text changes.
  EXPECT_TRUE(O.AvecPied);
  EXPECT_EQ(O.Pied, std::vector<String>{u"Autre pied"});
  const TOptionsCibleImprimante& OI = LImprimante->OptionsImprimante();
  EXPECT_EQ(OI.NbCopies, 3);
  EXPECT_TRUE(OI.CopiesTriees);
  EXPECT_TRUE(OI.NoirEtBlanc);
  EXPECT_TRUE(OI.LisibiliteNoirEtBlanc);
  const TRenduImage& RI = LPdf->OptionsPDF().RenduImage;
  EXPECT_EQ(RI.FormatDocument, impPersonnalise);
  // The size comes back in tenths of a millimetre, so 150 mm is 1500 and the tolerance of 10 is 1
  // mm.
  EXPECT_NEAR(RI.TailleDocumentPersonnaliseMM().cx, 1500, 10) << "150 mm";
  EXPECT_EQ(RI.GetTailleDocumentPersonnaliseY(), 800) << "800 pixels";
  EXPECT_EQ(R.GetTypeCibleRapport(), impCibleImprimante);
}

// A list printed into a PDF through the dialog with its controls changed: margins of 4 cm on A5, a page title
// and a footer, neither the date nor the page number; the PDF is read back.
TEST_F(ImpressionListe, LePdfSuitLeDialogue) {
  TKVSkinListe* L = Liste({u"A", u"B"}, 5);
  const String LDossier = Utf8VersChaine(CreerDossierTemporaireEssai("listecommandes"));
  const TCrochetTemporaire LDialogue(TCibleRapportPDF::DialogueEnregistrement,
                                     [&](String& ARepertoire, String& ANom, bool) {
                                       ARepertoire = LDossier;
                                       ANom = u"liste";
                                       return true;
                                     });
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      TKVSkinImprimanteListeDesign* P = A->Panneau;
      // What prints by default.
      for (TKVNumericEdit* e : {P->EHaut, P->EBas, P->EGauche, P->EDroite}) EXPECT_DOUBLE_EQ(e->GetValue(), 1);
      EXPECT_TRUE(P->ImpressionDateEtHeure->GetChecked());
      EXPECT_TRUE(P->ImpressionNumeroPage->GetChecked());
      EXPECT_FALSE(P->ChkTitre->GetChecked());
      EXPECT_FALSE(P->ChkPied->GetChecked());
      EXPECT_TRUE(P->Portrait->GetChecked());
      EXPECT_TRUE(P->PDFRBA4->GetChecked());
      for (TKVNumericEdit* e : {P->EHaut, P->EBas, P->EGauche, P->EDroite}) e->SetValue(4);
      // A click reverses the box. Both were checked as ticked just above, so this click and the
      // next untick them.
      Cliquer(P->ImpressionDateEtHeure, QPoint(4, 4));
      Cliquer(P->ImpressionNumeroPage, QPoint(4, 4));
      P->ChkTitre->SetChecked(true);
      P->ETitre->SetText(u"Liste des élèves");
      P->ChkPied->SetChecked(true);
      P->EPied->SetText(u"Pied de la liste");
      // The PDF output is chosen before the paper, as A5 is picked here among the PDF's own
      // formats.
      Cliquer(P->RBSortiePDF, QPoint(4, 4));
      P->PDFRBA5->SetChecked(true);
      Cliquer(P->BoutonPrint->BoutonQt(), QPoint(4, 4));
    });
  };
  ImprimerListeConsole(L);
  const std::string LFichier = ChaineVersUtf8(LDossier) + "/liste.pdf";
  const std::string LInfo = SortieCommande("pdfinfo '" + LFichier + "'");
  // A5 is 148 × 210 mm, or 419.5 × 595.3 points, shown rounded. The spaces are those that pdfinfo
  // uses to align its values.
  EXPECT_NE(LInfo.find("Page size:       420 x 595 pts (A5)"), std::string::npos) << LInfo;
  const std::string LTexte = SortieCommande("pdftotext -q '" + LFichier + "' -");
  EXPECT_NE(LTexte.find("Liste des élèves"), std::string::npos) << LTexte;
  EXPECT_NE(LTexte.find("Pied de la liste"), std::string::npos) << LTexte;
  // The last cell of the last row: the list was printed to its end.
  EXPECT_NE(LTexte.find("L5 C1"), std::string::npos) << LTexte;
  // Works because neither the title, the footer nor the cells contain the word "Page".
  EXPECT_EQ(LTexte.find("Page"), std::string::npos) << "no page number: " << LTexte;
  EXPECT_FALSE(std::regex_search(LTexte, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4}"))) << "no date: " << LTexte;
  // Nothing within 4 cm (113.4 points) of an edge; the rows start at the left margin.
  const double LMarge = 40 / 25.4 * 72;
  // Start values that any word replaces. If no word were read, the four edge checks would still
  // pass, but LRangee would stay at 1e9 and fail the last check.
  double x1 = 1e9, y1 = 1e9, x2 = 0, y2 = 0, LRangee = 1e9;
  for (const TMot& m : Mots(LFichier)) {
    x1 = std::min(x1, m.x1), y1 = std::min(y1, m.y1), x2 = std::max(x2, m.x2), y2 = std::max(y2, m.y2);
    // "L1" is found once for each column of the first row; the smallest x is that of the first
    // column.
    if (m.Texte == "L1") LRangee = std::min(LRangee, m.x1);
  }
  EXPECT_GE(x1, LMarge);
  EXPECT_GE(y1, LMarge);
  EXPECT_LE(x2, 420 - LMarge);
  EXPECT_LE(y2, 595 - LMarge + 0.5) << "a glyph's box may pass its line by a little";
  // 40 mm is 113.4 points and 1 mm is 2.8, so about 116.2 is expected, within 3 points.
  EXPECT_NEAR(LRangee, LMarge + 72 / 25.4, 3) << "a row's first cell starts 1 mm inside the margin";
  delete L;
}

// A list printed as the dialog opens numbers its pages with their total, in the header's right end beside the date.
TEST_F(ImpressionListe, PagesNumeroteesSurLeTotal) {
  TKVSkinListe* L = Liste({u"A"}, 100);
  const String LDossier = Utf8VersChaine(CreerDossierTemporaireEssai("listepages"));
  const TCrochetTemporaire LDialogue(TCibleRapportPDF::DialogueEnregistrement,
                                     [&](String& ARepertoire, String& ANom, bool) {
                                       ARepertoire = LDossier;
                                       ANom = u"pages";
                                       return true;
                                     });
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      Cliquer(A->Panneau->RBSortiePDF, QPoint(4, 4));
      Cliquer(A->Panneau->BoutonPrint->BoutonQt(), QPoint(4, 4));
    });
  };
  ImprimerListeConsole(L);
  const std::string LFichier = ChaineVersUtf8(LDossier) + "/pages.pdf";
  const std::string LInfo = SortieCommande("pdfinfo '" + LFichier + "'");
  // The line break in the searched text keeps "2" from matching 20 or more. The test stops here on
  // another count, since the loop reads exactly pages 1 and 2.
  ASSERT_NE(LInfo.find("Pages:           2\n"), std::string::npos) << LInfo;
  // Each page is extracted alone, so a number printed on the wrong page would be noticed.
  for (int p = 1; p <= 2; ++p) {
    const std::string LPage =
        SortieCommande("pdftotext -q -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + LFichier + "' -");
    EXPECT_NE(LPage.find("Page " + std::to_string(p) + "/2"), std::string::npos) << LPage;
    EXPECT_TRUE(std::regex_search(LPage, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4}"))) << "the date stays: " << LPage;
  }
  delete L;
}

// Three collated copies on A5 through the dialog: the tests' CUPS queue prints each page three times on A5.
TEST_F(ImpressionListe, CopiesEtPapierSurLImprimante) {
  std::string LRaison;
  TImprimanteVirtuelle* v = TImprimanteVirtuelle::Obtenir(LRaison);
  // A machine that cannot provide the virtual printer skips the test, with the reason given,
  // instead of failing it.
  if (v == nullptr) GTEST_SKIP() << LRaison;
  v->Activer();
  TImprimanteCourante::Finaliser();
  // Runs on every way out of the test, including a failed ASSERT, which returns at once; the
  // current printer is thus not left for the next test.
  const auto LFin = SurSortie([] { TImprimanteCourante::Finaliser(); });
  TImprimanteCourante::InstallerCommeReference();
  TKVSkinListe* L = Liste({u"A"}, 3);
  // Counted before printing because earlier tests may have used the queue; only the difference of
  // one job matters.
  const int LTermines = v->TravauxTermines();
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      TKVSkinImprimanteListeDesign* P = A->Panneau;
      EXPECT_TRUE(P->RBSortieImprimante->GetChecked());
      EXPECT_EQ(P->ELabelFormat->GetText(), u"A4") << "the printer's paper";
      P->ELabelFormat->SetItemIndex(P->ELabelFormat->IndexOf(u"A5"));
      // Copies come before collation, since the collation box is disabled while there is a single
      // copy.
      P->ELabelCopies->SetItemIndex(2);
      P->CopiesTriees->SetChecked(true);
      Cliquer(P->BoutonPrint->BoutonQt(), QPoint(4, 4));
    });
  };
  ImprimerListeConsole(L);
  // Printing goes on in the queue after the form has closed, so the output can be read only once
  // the queue is empty.
  ASSERT_TRUE(v->AttendreFileVide());
  ASSERT_EQ(v->TravauxTermines(), LTermines + 1);
  const std::string LInfo = SortieCommande("pdfinfo '" + v->Sortie() + "'");
  EXPECT_NE(LInfo.find("Pages:           3\n"), std::string::npos) << "one page, three copies: " << LInfo;
  EXPECT_NE(LInfo.find("(A5)"), std::string::npos) << LInfo;
  const std::string LTexte = SortieCommande("pdftotext -q '" + v->Sortie() + "' -");
  size_t n = 0;
  // Counts the last row of the list, printed once in each copy. The search resumes one character
  // after each match.
  for (size_t p = LTexte.find("L3 C0"); p != std::string::npos; p = LTexte.find("L3 C0", p + 1)) ++n;
  EXPECT_EQ(n, 3u) << LTexte;
  delete L;
}

// Sends the key straight to the grid and checks that the installed function receives the list that
// holds the grid. The list needs no columns or rows, as nothing is printed.
TEST_F(ImpressionListe, CtrlPSurUneListe) {
  auto* L = Creer<TKVSkinListe>(FFenetre);
  L->SetParent(FFenetre);
  L->SetBounds(0, 0, 300, 200);
  EXPECT_FALSE(ImprimerListe(L)) << "nothing installed";
  TKVCustomSkinListe* LImprimee = nullptr;
  // LImprimee is captured by reference, so it is declared before the hook that writes to it.
  const TCrochetTemporaire LImpression(DefinirImpressionListe, [&LImprimee](TKVCustomSkinListe* A) { LImprimee = A; },
                                       {});
  // The list's shortcuts run when the key comes up.
  QKeyEvent E(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier, u"p"_qs);
  // sendEvent handles the event before returning, so the event can live on the stack and the
  // result can be checked on the next line.
  QCoreApplication::sendEvent(L->Grille(), &E);
  EXPECT_EQ(LImprimee, L);
  delete L;
}

}  // namespace
