// The sending profiles of a server: the dialog's states (created, renamed,
// changed, deleted) and the calls sent at OK only, in order, to the server's
// profile service; duplicate names refused; failures gathered (the first failed
// deletion stops the others); read-only without editing.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "InformationApplicationEssai.h"
#include "SupportMailQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/Exceptions.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/ListBox.h"
#include "controls/SkinPanel.h"
#include "mail_qt/FicheGestionProfilsMessagerie.h"
#include "mail_qt/FrameParametresMessagerie.h"

namespace {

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
    // The creation row first, then the names in order.
    ASSERT_EQ(F->ListeProfils->ItemCount(), 4);
    EXPECT_EQ(F->ListeProfils->Item(0), u"Nouveau profil d'envoi d'e-mails");
    EXPECT_EQ(F->ListeProfils->Item(1), u"Collège");
    EXPECT_EQ(F->ListeProfils->Item(3), u"Rectorat");
    EXPECT_FALSE(F->Frame->GetVisible());
    // A new profile, then deleted in the same dialog: nothing sent for it.
    F->ListeProfils->ListeQt()->setCurrentRow(0);
    F->ValiderNom(u"Provisoire");
    ASSERT_GE(F->Selection(), 0);
    EXPECT_TRUE(F->Frame->GetVisible());
    F->SupprimerSelection();
    // A new profile kept, with its server typed.
    F->ListeProfils->ListeQt()->setCurrentRow(0);
    F->ValiderNom(u"Académie");
    F->Frame->EditSmtp->SetText(u"smtp.academie.fr");
    // A stored profile renamed twice: one modification; its server changed as well.
    F->Selectionner(F->Table().Indice(u"Lycée"));
    EXPECT_EQ(F->Frame->EditSmtp->GetText(), u"smtp.3.fr");
    F->ValiderNom(u"Lycée A");
    F->ValiderNom(u"Lycée B");
    F->Frame->EditSmtp->SetText(u"smtp.lycee.fr");
    // Renaming to another's name: refused, the old name kept.
    Messages.clear();
    F->Selectionner(F->Table().Indice(u"Collège"));
    F->ValiderNom(u"Rectorat");
    EXPECT_EQ(Messages, std::vector<String>{u"Un profil d'envoi d'e-mails existe déjà avec ce nom"});
    EXPECT_GE(F->Table().Indice(u"Collège"), 0);
    EXPECT_EQ(F->EditNom->GetText(), u"Collège");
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
    F->ListeProfils->ListeQt()->setCurrentRow(0);
    F->ValiderNom(u"Nouveau");
    F->BtnValider->BoutonQt()->click();
  });
  // The first failed deletion stops the others; the creation is still tried.
  EXPECT_EQ(FService->Appels, (std::vector<String>{u"suppression 1", u"ajout Nouveau"}));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"2 échec(s)\r\nrefusé : suppression 1\r\nrefusé : ajout Nouveau");

  // Cancelled: nothing sent. Without editing: no creation row, settings disabled.
  FService->Appels.clear();
  Gerer(false, [](TFicheGestionProfilsMessagerie* F) {
    EXPECT_EQ(F->ListeProfils->ItemCount(), 3);
    EXPECT_EQ(F->ListeProfils->Item(0), u"Collège");
    EXPECT_FALSE(F->PanelParametres->GetEnabled());
    F->ListeProfils->ListeQt()->setCurrentRow(0);
    EXPECT_TRUE(F->Frame->GetVisible());
    EXPECT_EQ(F->Frame->EditSmtp->GetText(), u"smtp.2.fr");
    F->ValiderNom(u"Renommé");
    F->BtnAnnuler->BoutonQt()->click();
  });
  EXPECT_TRUE(FService->Appels.empty());
  // Without a service, nothing.
  TFicheGestionProfilsMessagerie::Gerer(FInformation.Get(), nullptr, FAttente.Get(), true, nullptr, false);
}

}  // namespace
