// The legal notices: the rows each selection mode lists, the row without a
// link, showing without preparing, the layout of the labels and of the form,
// and the clicks that open a component's page or its licence.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "SupportDialogues.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "dialogs_qt/FicheMentionsLegales.h"
#include "drawing/CouleursControles.h"

namespace {

// Keeps the addresses in the order of the clicks and reports each as opened, so the tests can
// compare whole lists without starting a browser.
class OuvreurMentions : public IOuvreurLiens {
 public:
  bool Ouvrir(StringView AAdresse) override {
    Adresses.emplace_back(AAdresse);
    return true;
  }
  std::vector<String> Adresses;
};

class MentionsLegales : public TestDialogues {
 protected:
  // Shows the form (prepared with the mode unless AMode < 0) and runs AAction in its loop.
  void Afficher(int AMode, const std::function<void(TFicheMentionsLegales*)>& AAction) {
    // The form belongs to this function and is destroyed when it returns, so AAction must not keep
    // a pointer to it or to its labels.
    std::unique_ptr<TFicheMentionsLegales> F(Creer<TFicheMentionsLegales>(nullptr));
    if (AMode >= 0) F->Preparer(static_cast<uint8_t>(AMode), u"VELARIN 2024");
    // A plain pointer for the lambda: a std::function must be copyable, which a captured
    // unique_ptr would prevent.
    TFicheMentionsLegales* P = F.get();
    // Scheduled before ShowModal so that it runs once the loop turns. The modal result is set
    // after AAction, which therefore does not need to close the form.
    DansLaBoucle([P, AAction] {
      AAction(P);
      P->SetModalResult(mrCancel);
    });
    F->ShowModal();
  }
  static std::vector<String> Noms(TFicheMentionsLegales* F) {
    std::vector<String> r;
    for (const auto& e : F->Composants()) r.push_back(e.Nom);
    return r;
  }
  // Must stay declared before FOuvreur, which is built on it and has to be destroyed first.
  OuvreurMentions FEspion;
  TOuvreurLiensTemporaire FOuvreur{FEspion};
  // What each test has the form do, forgotten after it.
  const TCrochetTemporaire FPreparation{TFicheMentionsLegales::SurPreparation, nullptr};
};

struct TCasMode {
  int Mode;
  size_t Nombre;
};

TEST_F(MentionsLegales, LignesSelonLeMode) {
  // Modes 0, 2 and 3 list all 26 components, mode 1 lists seven, and the other values tried, up to
  // the largest uint8_t, list none without failing. The explicit type on the first element is what
  // lets the bare pairs after it be read as TCasMode.
  for (const TCasMode c : {TCasMode{0, 26}, {1, 7}, {2, 26}, {3, 26}, {4, 0}, {5, 0}, {255, 0}}) {
    SCOPED_TRACE(c.Mode);
    Afficher(c.Mode, [&c](TFicheMentionsLegales* F) {
      EXPECT_EQ(F->Composants().size(), c.Nombre);
      EXPECT_FALSE(F->LabelModele->GetVisible());
      EXPECT_FALSE(F->LabelInfoModele->GetVisible());
      EXPECT_EQ(F->LabelExplication->GetCaption(),
                u"Dans VELARIN 2024, ORVIK TESSALINE utilise les composants suivants :");
    });
  }
  Afficher(1, [](TFicheMentionsLegales* F) {
    EXPECT_EQ(Noms(F),
              (std::vector<String>{u"Chromium Embedded Framework, interface C++", u"Chromium Embedded Framework",
                                   u"TinyMCE", u"ICU", u"jQuery", u"jQuery MouseWheel", u"jQuery UI"}));
    // 0xFE has bits 1 to 7 set and bit 0 clear: seven bits for the seven names above.
    EXPECT_EQ(F->Masque(), 0xFEu);
  });
}

TEST_F(MentionsLegales, SansPreparationToutesLesLignes) {
  // A negative mode skips the call to Preparer. The form then prepares itself when shown, with the
  // full list and a sentence that names no product.
  Afficher(-1, [](TFicheMentionsLegales* F) {
    EXPECT_TRUE(F->Prepare());
    EXPECT_EQ(F->Composants().size(), 26u);
    EXPECT_EQ(F->Composants()[25].Nom, u"sheetjs");
    EXPECT_EQ(F->Composants()[25].Licence, u"(Apache License, Version 2.0)");
    EXPECT_EQ(F->LabelExplication->GetCaption(),
              u"ORVIK TESSALINE utilise les composants suivants dans ses applications :");
  });
}

TEST_F(MentionsLegales, LaLigneSansLienNEstPasUnLien) {
  Afficher(0, [this](TFicheMentionsLegales* F) {
    // Row 9 has no address for its name, so the name takes the ordinary text colour and no
    // underline, keeping the bold of the others.
    const auto& e = F->Composants()[9];
    EXPECT_EQ(e.Nom, u"QR Code is registered trademark of");
    EXPECT_EQ(e.Licence, u"DENSO WAVE INCORPORATED.");
    EXPECT_EQ(e.LabelNom->Font().GetColor(), CouleurTexteSelonEtat(true));
    EXPECT_FALSE(e.LabelNom->Font().GetStyle().Contains(fsUnderline));
    EXPECT_TRUE(e.LabelNom->Font().GetStyle().Contains(fsBold));
    Cliquer(e.LabelNom, QPoint(2, 2));
    EXPECT_TRUE(FEspion.Adresses.empty());
    // Its licence stays a link, and the other names are bold underlined links.
    Cliquer(e.LabelLicence, QPoint(2, 2));
    EXPECT_EQ(FEspion.Adresses, std::vector<String>{u"https://www.qrcode.com/"});
    // Row 4 is the counter-example, with a link on both the name and the licence.
    const auto& j = F->Composants()[4];
    EXPECT_EQ(j.LabelNom->Font().GetColor(), CouleurLien());
    EXPECT_TRUE(j.LabelNom->Font().GetStyle().Contains(fsUnderline));
    Cliquer(j.LabelNom, QPoint(2, 2));
    Cliquer(j.LabelLicence, QPoint(2, 2));
    // The spy is not emptied between clicks, so the first address still heads the list.
    EXPECT_EQ(FEspion.Adresses, (std::vector<String>{u"https://www.qrcode.com/", u"https://jquery.com/",
                                                     u"https://opensource.org/licenses/MIT"}));
  });
}

TEST_F(MentionsLegales, DispositionDesLibellesEtDeLaFiche) {
  Afficher(1, [](TFicheMentionsLegales* F) {
    const auto& c = F->Composants();
    // Largest right edge met so far, each label counted with a margin of 4; the explanation above
    // the rows takes part too, as it may be the widest.
    int32_t LDroite = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(c[i].LabelNom->GetLeft(), F->LabelModele->GetLeft());
      EXPECT_EQ(c[i].LabelLicence->GetLeft(), c[i].LabelNom->GetLeft() + c[i].LabelNom->GetWidth() + 4);
      EXPECT_EQ(c[i].LabelLicence->GetTop(), c[i].LabelNom->GetTop());
      if (i > 0) {
        EXPECT_EQ(c[i].LabelNom->GetTop(), c[i - 1].LabelNom->GetTop() + c[i - 1].LabelNom->GetHeight() + 4);
      }
      LDroite = std::max(LDroite, c[i].LabelLicence->GetLeft() + c[i].LabelLicence->GetWidth() + 4);
    }
    LDroite = std::max(LDroite, F->LabelExplication->GetLeft() + F->LabelExplication->GetWidth() + 4);
    // If the widest label ends at 300, LDroite is 304 and the client width 324.
    EXPECT_EQ(F->GetClientWidth(), LDroite + 20);
    // Bottom of the last row with the same gap of 4 as between rows. Mode 1 gives seven rows, so
    // back() has an element to return.
    const int32_t LBas = c.back().LabelNom->GetTop() + c.back().LabelNom->GetHeight() + 4;
    EXPECT_EQ(F->GetClientHeight(), LBas + F->PanelFermer->GetHeight() + 16 + 5);
    EXPECT_EQ(F->BtnFermer->GetLeft() + F->BtnFermer->GetWidth(), F->PanelFermer->GetClientWidth() - 10);
    EXPECT_EQ(F->BtnFermer->GetCaption(), u"Fermer");
    EXPECT_EQ(F->GetCaption(), u"Mentions légales");
    EXPECT_FALSE(F->GetResizeable());
  });
}

TEST_F(MentionsLegales, FermerFermeLaFiche) {
  // AfficherMentionsLegales creates the form itself, so the hook is the way to reach it. The test
  // has no expectation: it passes when the click ends the modal call and lets it return.
  TFicheMentionsLegales::SurPreparation = [](TFicheMentionsLegales* F) {
    DansLaBoucle([F] { Cliquer(F->BtnFermer->BoutonQt(), QPoint(5, 5)); });
  };
  TFicheMentionsLegales::AfficherMentionsLegales(3, u"VELARIN 2024");
}

}  // namespace
