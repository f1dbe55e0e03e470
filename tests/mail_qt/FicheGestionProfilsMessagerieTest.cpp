// The sending profiles of a server: the dialog's states (created, renamed,
// changed, deleted) and the calls sent at OK only, in order, to the server's
// profile service; duplicate names refused; failures gathered (the first failed
// deletion stops the others); read-only without editing. Names are typed in
// place on the list (the creation row, a double-click on a row), Delete deletes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "InformationApplicationEssai.h"
#include "SupportMailQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/Exceptions.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/SkinPanel.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"
#include "mail_qt/FicheGestionProfilsMessagerie.h"
#include "mail_qt/FrameParametresMessagerie.h"

namespace {

void ToucheProfil(QWidget* W, int AKey, const QString& ATexte = {}) {
  QKeyEvent LAppui(QEvent::KeyPress, AKey, Qt::NoModifier, ATexte);
  QCoreApplication::sendEvent(W, &LAppui);
  QKeyEvent LRelache(QEvent::KeyRelease, AKey, Qt::NoModifier, ATexte);
  QCoreApplication::sendEvent(W, &LRelache);
}

void Souris(QWidget* W, QEvent::Type AType, QPoint P) {
  const Qt::MouseButtons LBoutons =
      AType == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(AType, QPointF(P), QPointF(W->mapToGlobal(P)), Qt::LeftButton, LBoutons, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &e);
}

QPoint Centre(TOrvikListe* G, int32_t ARow) {
  const TRect R = G->CellRect(0, ARow);
  return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// The rows of the list as drawn: the name of each data row.
std::vector<String> Noms(TFicheGestionProfilsMessagerie* F) {
  std::vector<String> r;
  TOrvikListe* g = F->ListeProfils->Grille();
  for (int32_t y = g->Tailles().GetFixedRows(); y < g->Tailles().GetRowCount(); ++y) {
    const int32_t i = F->ColProfil->IndiceDeLigne(y);
    r.push_back(i >= 0 ? F->Table().Ligne(static_cast<size_t>(i)).Profil.Nom : u"?");
  }
  return r;
}

// A name typed into the cell editor that a click (or a double-click) on a cell opens, as a user does:
// the button released once the editor shows, the name typed, Return.
void TaperNom(TOrvikListe* g, int32_t ARow, const char16_t* ANom, bool ADouble) {
  const QPoint P = Centre(g, ARow);
  DansLaBoucle([g, P, ANom] {
    Souris(g, QEvent::MouseButtonRelease, P);
    TCustomEdit* E = EditeurCelluleEnCours();
    ASSERT_NE(E, nullptr);
    E->SetText(u"");
    for (QChar c : QString::fromUtf16(ANom)) ToucheProfil(E->LigneQt(), c.toUpper().unicode(), QString(c));
    ToucheProfil(E->LigneQt(), Qt::Key_Return);
  });
  Souris(g, QEvent::MouseButtonPress, P);
  if (ADouble) {
    Souris(g, QEvent::MouseButtonRelease, P);
    Souris(g, QEvent::MouseButtonDblClick, P);
  }
}

class TServiceProfilsJournalise : public TImplemente<TObjetInterfacable, IServiceProfilsMessagerie> {
 public:
  TServiceProfilsJournalise() : TImplemente(true) {}
  std::vector<TypeProfilMessagerie> RecupererListe() override { return Profils; }
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override {
    Noter(u"ajout " + AProfil.Nom +
          (AProfil.ConfigSmtp.NomServeur.empty() ? u"" : u" " + AProfil.ConfigSmtp.NomServeur));
  }
  void ModifierProfil(const String& AId, const TypeProfilMessagerie& AProfil) override {
    Noter(u"modification " + AId + u" " + AProfil.Nom + u" " + AProfil.ConfigSmtp.NomServeur);
  }
  void SupprimerProfil(const String& AId) override { Noter(u"suppression " + AId); }
  void Noter(const String& AAppel) {
    Appels.push_back(AAppel);
    for (const String& r : Refuses)
      if (AAppel.rfind(r, 0) == 0) throw Exception(u"refusé : " + AAppel);
  }
  std::vector<TypeProfilMessagerie> Profils;
  std::vector<String> Appels;
  std::vector<String> Refuses;
};

TypeProfilMessagerie ProfilStocke(StringView AId, StringView ANom) {
  TypeProfilMessagerie p;
  p.Identifiant = String(AId);
  p.Nom = String(ANom);
  p.ConfigSmtp.NomServeur = u"smtp." + String(AId) + u".fr";
  p.ConfigSmtp.Confirmes = true;
  p.ConfigSmtp.InitialiserValeursChiffrees();
  return p;
}

class ProfilsMessagerie : public TestFichesMessagerie {
 protected:
  void SetUp() override {
    TestFichesMessagerie::SetUp();
    FService->Profils = {ProfilStocke(u"1", u"Rectorat"), ProfilStocke(u"2", u"Collège"), ProfilStocke(u"3", u"Lycée")};
  }
  void TearDown() override {
    TestFichesMessagerie::TearDown();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  void Gerer(bool AEdition, const std::function<void(TFicheGestionProfilsMessagerie*)>& AGestes) {
    TFicheGestionProfilsMessagerie::Gerer(
        FInformation.Get(), nullptr, FAttente.Get(), AEdition, FService.Get(), false,
        [&](TFicheGestionProfilsMessagerie* F) { DansLaBoucle([F, AGestes] { AGestes(F); }); });
  }
  TRef<IAttente> FAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<IInformationApplication> FInformation = NouveauRef<TInformationApplicationEssai>();
  TRef<TServiceProfilsJournalise> FService = NouveauRef<TServiceProfilsJournalise>();
};

TEST_F(ProfilsMessagerie, CreerRenommerModifierSupprimerPuisAppelsAuServeur) {
  Gerer(true, [this](TFicheGestionProfilsMessagerie* F) {
    EXPECT_EQ(F->GetCaption(), u"Gestion des profils d'envoi d'e-mails");
    TOrvikListe* g = F->ListeProfils->Grille();
    // The title and creation rows, then the names in order.
    EXPECT_EQ(g->Tailles().GetFixedRows(), 2);
    EXPECT_EQ(Noms(F), (std::vector<String>{u"Collège", u"Lycée", u"Rectorat"}));
    EXPECT_FALSE(F->Frame->GetVisible());
    // A new profile typed on the creation row becomes current, then deleted by the Delete key in the
    // same dialog: nothing sent for it.
    TaperNom(g, 1, u"Provisoire", false);
    ASSERT_EQ(F->Selection(), F->Table().Indice(u"Provisoire"));
    EXPECT_TRUE(F->Frame->GetVisible());
    ToucheProfil(g, Qt::Key_Delete);
    EXPECT_LT(F->Table().Indice(u"Provisoire"), 0);
    EXPECT_FALSE(F->Frame->GetVisible());
    // A new profile kept, with its server typed.
    TaperNom(g, 1, u"Académie", false);
    F->Frame->EditSmtp->SetText(u"smtp.academie.fr");
    // A stored profile renamed twice in place (double-click on its row): one modification; its server
    // changed as well.
    F->Selectionner(F->Table().Indice(u"Lycée"));
    EXPECT_EQ(F->Frame->EditSmtp->GetText(), u"smtp.3.fr");
    TaperNom(g, g->Tailles().GetFixedRows() + F->Table().Indice(u"Lycée"), u"Lycée A", true);
    TaperNom(g, g->Tailles().GetFixedRows() + F->Table().Indice(u"Lycée A"), u"Lycée B", true);
    EXPECT_EQ(F->Selection(), F->Table().Indice(u"Lycée B")) << "the selection follows the renamed row";
    F->Frame->EditSmtp->SetText(u"smtp.lycee.fr");
    // Renaming to another's name: refused, the old name kept.
    Messages.clear();
    TaperNom(g, g->Tailles().GetFixedRows() + F->Table().Indice(u"Collège"), u"Rectorat", true);
    EXPECT_EQ(Messages, std::vector<String>{u"Un profil d'envoi d'e-mails existe déjà avec ce nom"});
    EXPECT_EQ(Noms(F), (std::vector<String>{u"Académie", u"Collège", u"Lycée B", u"Rectorat"}));
    // A stored profile deleted.
    F->Selectionner(F->Table().Indice(u"Rectorat"));
    F->SupprimerSelection();
    EXPECT_TRUE(FService->Appels.empty()) << "nothing reaches the server before OK";
    F->BtnValider->BoutonQt()->click();
  });
  EXPECT_EQ(FService->Appels, (std::vector<String>{u"suppression 1", u"ajout Académie smtp.academie.fr",
                                                   u"modification 3 Lycée B smtp.lycee.fr"}));
  EXPECT_TRUE(Messages.size() == 1u) << "only the duplicate-name message";
}

TEST_F(ProfilsMessagerie, EchecsRassemblesEtLectureSeule) {
  FService->Refuses = {u"suppression", u"ajout"};
  Gerer(true, [](TFicheGestionProfilsMessagerie* F) {
    F->Selectionner(F->Table().Indice(u"Rectorat"));
    F->SupprimerSelection();
    F->Selectionner(F->Table().Indice(u"Lycée"));
    F->SupprimerSelection();
    F->ValiderNom(true, -1, u"Nouveau");
    F->BtnValider->BoutonQt()->click();
  });
  // The first failed deletion stops the others; the creation is still tried.
  EXPECT_EQ(FService->Appels, (std::vector<String>{u"suppression 1", u"ajout Nouveau"}));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"2 échec(s)\r\nrefusé : suppression 1\r\nrefusé : ajout Nouveau");

  // Cancelled: nothing sent. Without editing: no creation row, settings disabled.
  FService->Appels.clear();
  Gerer(false, [](TFicheGestionProfilsMessagerie* F) {
    TOrvikListe* g = F->ListeProfils->Grille();
    EXPECT_EQ(g->Tailles().GetFixedRows(), 1);
    EXPECT_EQ(Noms(F), (std::vector<String>{u"Collège", u"Lycée", u"Rectorat"}));
    EXPECT_FALSE(F->PanelParametres->GetEnabled());
    Souris(g, QEvent::MouseButtonPress, Centre(g, 1));
    Souris(g, QEvent::MouseButtonRelease, Centre(g, 1));
    EXPECT_TRUE(F->Frame->GetVisible());
    EXPECT_EQ(F->Frame->EditSmtp->GetText(), u"smtp.2.fr");
    F->ValiderNom(false, 0, u"Renommé");
    EXPECT_EQ(Noms(F)[0], u"Collège");
    F->BtnAnnuler->BoutonQt()->click();
  });
  EXPECT_TRUE(FService->Appels.empty());
  // Without a service, nothing.
  TFicheGestionProfilsMessagerie::Gerer(FInformation.Get(), nullptr, FAttente.Get(), true, nullptr, false);
}

}  // namespace
