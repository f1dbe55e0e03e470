// The IP range dialog as the security screens use it: the range page's
// proposed end with no carry past the last address of a family, the blocks in
// the order the dialog lists them, the mask list's three drawn columns and its
// closed box.
#include <gtest/gtest.h>

#include <QComboBox>

#include "EchelleEcranTest.h"
#include "MessagesCaptures.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/ListBox.h"
#include "discovery_qt/FicheAjoutePlageIP.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"

namespace {

class PlageIPSecurite : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
  }
  std::vector<String> Blocs(TFicheAjoutePlageIP& F) {
    std::vector<String> r;
    r.reserve(size_t(F.ilstbxMasquesAAjouter->ItemCount()));
    for (int32_t i = 0; i < F.ilstbxMasquesAAjouter->ItemCount(); ++i) r.push_back(F.ilstbxMasquesAAjouter->Item(i));
    return r;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TMessagesCaptures FCaptures;
};

TEST_F(PlageIPSecurite, FinProposeeSansRetenue) {
  struct TCas {
    const char16_t* Debut;
    const char16_t* Fin;
  };
  for (const TCas& k : {TCas{u"192.168.1.10", u"192.168.1.11"}, TCas{u"10.0.0.255", u"10.0.1.0"},
                        TCas{u"255.255.255.255", u"255.255.255.255"}, TCas{u"2001:db8::ffff", u"2001:db8::1:0"},
                        TCas{u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}}) {
    EXPECT_EQ(FinProposee(TypeAdresseIP::FromString(k.Debut)).EnChaine(), k.Fin) << ChaineVersUtf8(k.Debut);
  }
  // On the range page: the last address alone is one block of one address, not the whole space.
  std::unique_ptr<TFicheAjoutePlageIP> F(Creer<TFicheAjoutePlageIP>(nullptr));
  F->irdbtnConfigPlage->SetChecked(true);
  F->SaisirPlage(false, u"255.255.255.255");
  EXPECT_EQ(F->KVPanelEditPlageFin->GetCaption(), u"255.255.255.255");
  EXPECT_EQ(Blocs(*F), std::vector<String>{u"255.255.255.255"});
  F->SaisirPlage(false, u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
  EXPECT_EQ(Blocs(*F), std::vector<String>{u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"});
  EXPECT_TRUE(F->btnOk->GetEnabled());
  // The start then an end: the blocks in the dialog's order.
  F->SaisirPlage(false, u"192.168.1.10");
  EXPECT_EQ(Blocs(*F), std::vector<String>{u"192.168.1.10/31"});
  F->SaisirPlage(true, u"192.168.1.20");
  EXPECT_EQ(Blocs(*F),
            (std::vector<String>{u"192.168.1.10/31", u"192.168.1.12/30", u"192.168.1.20", u"192.168.1.16/30"}));
  EXPECT_EQ(F->GetBlocs().size(), 4u);
  F->SaisirPlage(true, u"nulle part");
  EXPECT_EQ(FCaptures.Messages, std::vector<String>{u"Adresse invalide"});
  EXPECT_EQ(F->KVPanelEditPlageFin->GetCaption(), u"192.168.1.20");
}

TEST_F(PlageIPSecurite, ListeDesMasquesDessinee) {
  std::unique_ptr<TFicheAjoutePlageIP> F(Creer<TFicheAjoutePlageIP>(nullptr));
  // A preset block: both pages filled, "Par bloc" kept.
  F->InitialiserAvecBloc(TypeAdresseIP::FromString(u"192.168.1.77/24"));
  EXPECT_TRUE(F->irdbtnConfigMasque->GetChecked());
  EXPECT_EQ(F->KVPanelEditIPDebut->GetCaption(), u"192.168.1.0");
  EXPECT_EQ(F->KVPanelEditPlageFin->GetCaption(), u"192.168.1.255");
  EXPECT_EQ(F->icmbxMasque->GetStyle(), TComboBoxStyle::csOwnerDrawFixed);
  EXPECT_EQ(F->icmbxMasque->Item(F->icmbxMasque->GetItemIndex()), u"/24;255.255.255.0;(Adresse classe C)");
  // The dropped list is as wide as the three columns; an IPv6 list only as wide as its prefixes.
  const int32_t LLargeurIPv4 = F->icmbxMasque->CalculerLargeurListe();
  EXPECT_GT(LLargeurIPv4, F->icmbxMasque->GetWidth() / 2);
  F->SaisirAdresseBloc(u"2001:db8::");
  EXPECT_EQ(F->icmbxMasque->Item(0), u"/128");
  EXPECT_LT(F->icmbxMasque->CalculerLargeurListe(), LLargeurIPv4);
  // An empty preset changes nothing.
  std::unique_ptr<TFicheAjoutePlageIP> G(Creer<TFicheAjoutePlageIP>(nullptr));
  G->InitialiserAvecBloc(TypeAdresseIP());
  EXPECT_EQ(G->KVPanelEditIPDebut->GetCaption(), u"");
  EXPECT_EQ(G->icmbxMasque->ItemCount(), 0);
  EXPECT_FALSE(G->btnOk->GetEnabled());
}

}  // namespace
