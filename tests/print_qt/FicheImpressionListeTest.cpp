// Printing a list: the rows cut into pages under the titles repeated on each
// page, the print dialog with the list's columns at their printed widths, and
// Ctrl+P on a list panel running what is installed.
#include "print_qt/FicheImpressionListe.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "DossierEssai.h"
#include "SupportApercu.h"
#include "base/ChaineUtf8.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "grid_qt/ImpressionListe.h"
#include "grid_qt/SkinListe.h"
#include "print/CibleRapportPDF.h"
#include "print_qt/SkinListeParametrable.h"

namespace {

// A column that writes "L<row> C<col>" in its data cells.
class TColonneEssaiImpression : public TInfoColonne {
 public:
  TColonneEssaiImpression(const String& ANom, int32_t ALargeur) : TInfoColonne(ANom, ALargeur, u""_s) {
    AffecterTitres(ANom, u"Titre " + ANom);
  }
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState) override {
    GetCanvasDessin()->TextOut(ARect.Left + 2, ARect.Top + 2, Format(u"L%d C%d", ARow, ACol));
  }
};

class ImpressionListe : public TestApercu {
 protected:
  void TearDown() override {
    DefinirImpressionListe({});
    TFicheImpressionListe::SurAffichage = nullptr;
    TestApercu::TearDown();
  }
  // A list of test columns and rows in the window.
  TKVSkinListe* Liste(const std::vector<String>& AColonnes, int32_t ALignes) {
    auto* L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 300, 200);
    for (const String& c : AColonnes) L->AjouterColonne(std::make_unique<TColonneEssaiImpression>(c, 80));
    L->Grille()->SetFixedCols(0);
    L->Grille()->SetColCount(static_cast<int32_t>(AColonnes.size()));
    L->SetNombreLignes(ALignes, 0, 0);
    return L;
  }
  static std::vector<TypeColonneImprimee> Colonnes() {
    return {{u"Nom", u"Nom", 500}, {u"Prenom", u"Prénom", 400}, {u"Profil", u"Profil", 600}};
  }
};

TEST_F(ImpressionListe, LignesEnPagesSousLesTitres) {
  TRapport R;
  Preparer(R, 0);
  std::vector<std::vector<String>> L{{u"Nom", u"Prénom", u"Profil"}};
  for (int i = 0; i < 150; ++i) L.push_back({Format(u"Durand %d", i), u"Anne", u"Enseignant"});
  auto& P = R.AjouterImprimable<TImprimableListe>(Colonnes(), L);
  R.LancerApercu();
  // A4 portrait at 600 dpi: the page less the margins and header, one line of 8 points × 1.6 each.
  const int32_t LH = P.HauteurLigne();
  EXPECT_EQ(LH, 107);
  const int32_t LParPage = R.TaillePage().cy / LH;
  EXPECT_GT(R.NombrePagesApercu(), 1);
  EXPECT_EQ(R.NombrePagesApercu(), (150 + LParPage - 1) / LParPage) << "the titles take a line of each page";
}

TEST_F(ImpressionListe, DialogueEtColonnes) {
  auto* F = Creer<TFicheImpressionListe>(nullptr, u"Liste", Colonnes(), false);
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      EXPECT_EQ(A->Colonnes->GetLargeurZoneImprimee(), 190);
      Cliquer(A->Panneau->Paysage, QPoint(4, 4));
      EXPECT_EQ(A->Colonnes->GetLargeurZoneImprimee(), 277);
      A->Colonnes->Liste()->Grille()->ColumnMoved(2, 0);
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

TEST_F(ImpressionListe, TextesDUneListe) {
  TKVSkinListe* L = Liste({u"A", u"B"}, 3);
  const std::vector<std::vector<String>> T = LignesDeListe(L);
  ASSERT_EQ(T.size(), 4u) << "the titles, then the rows";
  EXPECT_EQ(T[0], (std::vector<String>{u"Titre A", u"Titre B"}));
  EXPECT_EQ(T[1], (std::vector<String>{u"L1 C0", u"L1 C1"}));
  EXPECT_EQ(T[3], (std::vector<String>{u"L3 C0", u"L3 C1"}));
  // From the selection: the titles and the selected rows.
  L->SelectionnerLigne(1);
  L->SelectionnerLigne(3);
  const std::vector<std::vector<String>> S = LignesDeListe(L, true);
  ASSERT_EQ(S.size(), 3u);
  EXPECT_EQ(S[0][0], u"Titre A");
  EXPECT_EQ(S[1][0], u"L1 C0");
  EXPECT_EQ(S[2][0], u"L3 C0");
  delete L;
}

TEST_F(ImpressionListe, SelectionEnPdf) {
  TKVSkinListe* L = Liste({u"A"}, 4);
  L->SelectionnerLigne(2);
  L->SelectionnerLigne(4);
  const String LDossier = Utf8VersChaine(CreerDossierTemporaireEssai("listepdf"));
  int LDialogues = 0;
  TCibleRapportPDF::DialogueEnregistrement = [&](String& ARepertoire, String& ANom, bool) {
    ++LDialogues;
    ARepertoire = LDossier;
    ANom = u"liste";
    return true;
  };
  TFicheImpressionListe::SurAffichage = [](TFicheImpressionListe* A) {
    DansLaBoucle([A] {
      TKVSkinImprimanteListeDesign* P = A->Panneau;
      EXPECT_TRUE(P->RBSelection->GetEnabled());
      Cliquer(P->RBSelection, QPoint(4, 4));
      Cliquer(P->RBSortiePDF, QPoint(4, 4));
      EXPECT_TRUE(P->PanelPDF->GetVisible());
      EXPECT_FALSE(P->PanelImprimante->GetVisible());
      Cliquer(P->BoutonPrint->BoutonQt(), QPoint(4, 4));
    });
  };
  ImprimerListeConsole(L);
  TCibleRapportPDF::DialogueEnregistrement = {};
  EXPECT_EQ(LDialogues, 1) << "the save dialog asks where";
  const std::string LFichier = ChaineVersUtf8(LDossier) + "/liste.pdf";
  const std::string LTexte = SortieCommande("pdftotext -q '" + LFichier + "' -");
  EXPECT_NE(LTexte.find("Titre A"), std::string::npos) << LTexte;
  EXPECT_NE(LTexte.find("L2 C0"), std::string::npos);
  EXPECT_NE(LTexte.find("L4 C0"), std::string::npos);
  EXPECT_EQ(LTexte.find("L1 C0"), std::string::npos) << "only the selection";
  EXPECT_EQ(LTexte.find("L3 C0"), std::string::npos);
  delete L;
}

TEST_F(ImpressionListe, CtrlPSurUneListe) {
  auto* L = Creer<TKVSkinListe>(FFenetre);
  L->SetParent(FFenetre);
  L->SetBounds(0, 0, 300, 200);
  EXPECT_FALSE(ImprimerListe(L)) << "nothing installed";
  TKVCustomSkinListe* LImprimee = nullptr;
  DefinirImpressionListe([&LImprimee](TKVCustomSkinListe* A) { LImprimee = A; });
  // The list's shortcuts run when the key comes up.
  QKeyEvent E(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier, u"p"_qs);
  QCoreApplication::sendEvent(L->Grille(), &E);
  EXPECT_EQ(LImprimee, L);
  delete L;
}

}  // namespace
