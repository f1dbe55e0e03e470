// The HTML error frame and dialog: the explanation and the error line shown
// as plain text, the details as HTML, an empty message still "Erreur : ", an
// empty HTML text a blank viewer; the dialog is resizable, closes by its one
// button and is freed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "OutilsTestControles.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/CadreAfficHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/VisionneuseHtml.h"

namespace {

class ErreurHtml : public TestControles {
 protected:
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
};

TEST_F(ErreurHtml, LesLignesSontDuTexteSimple) {
  auto* F = Creer<TFrameAfficHtml>(nullptr);
  F->SetExplication(u"<b>Échec</b> & reprise");
  F->SetMessageErreur(u"");
  EXPECT_EQ(F->ExplicationErreurComp()->GetCaption(), u"<b>Échec</b> & reprise");
  EXPECT_FALSE(F->ExplicationErreurComp()->GetShowAccelChar()) << "an & is shown as it is";
  EXPECT_EQ(F->MessageErreurComp()->GetCaption(), u"Erreur : ");
  F->SetMessageErreur(u"délai dépassé");
  EXPECT_EQ(F->MessageErreurComp()->GetCaption(), u"Erreur : délai dépassé");
  F->AfficherHtml(u"");
  EXPECT_EQ(F->HTMLViewer()->GetHTMLString(), u"");
  F->AfficherHtml(u"<p><b>Détail</b></p>");
  EXPECT_EQ(F->HTMLViewer()->GetHTMLString(), u"<p><b>Détail</b></p>");
  delete F;
}

TEST_F(ErreurHtml, LeDialogueSeFermeParSonBoutonEtSeLibere) {
  QPointer<TKVBoiteDeDialogueGenerale> LBoite;
  TKVBDBoutons LBoutons;
  bool LRedimensionnable = false;
  String LTitre, LLigne;
  DansLaBoucle([&] {
    LBoite = dynamic_cast<TKVBoiteDeDialogueGenerale*>(QApplication::activeModalWidget());
    ASSERT_TRUE(LBoite);
    LBoutons = LBoite->GetBoutons();
    LRedimensionnable = LBoite->GetResizeable();
    LTitre = LBoite->GetCaption();
    LLigne = dynamic_cast<TFrameAfficHtml*>(LBoite->Controle())->MessageErreurComp()->GetCaption();
    LBoite->Bouton(KVBFermer)->BoutonQt()->click();
  });
  AfficherErreurHtml(u"Mise à jour", u"Explication", u"<i>non</i>", u"<p>détail</p>");
  EXPECT_EQ(LBoutons, TKVBDBoutons{KVBFermer});
  EXPECT_TRUE(LRedimensionnable);
  EXPECT_EQ(LTitre, u"Mise à jour");
  EXPECT_EQ(LLigne, u"Erreur : <i>non</i>");
  EXPECT_TRUE(LBoite.isNull()) << "freed once closed";
}

}  // namespace
