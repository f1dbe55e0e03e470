// Windowless primitives hosted in a test control: the base protocol (drawing
// only when visible, press and release, click, hint, commands), the picture
// button's cut caption, the check box, radio button and toggle switch under the
// mouse and the keyboard, the combo box with a fake self-closing list, and the
// button group's three selection modes as a table of clicks.
#include <gtest/gtest.h>

#include <QListWidget>

#include <string>
#include <vector>

#include "HotePrimitives.h"
#include "OutilsTestControles.h"
#include "controls/ListeAutoFermante.h"

namespace {

class Primitives : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FHote = Dans<THotePrimitives>(0, 0);
    FHote->SetBounds(0, 0, 400, 300);
  }
  // A click of the mouse at a point of the host, with the move that precedes it.
  void CliquerHote(TPoint P) {
    Deplacer(FHote, QPoint(P.X, P.Y));
    Cliquer(FHote, QPoint(P.X, P.Y));
  }
  static TPoint Centre(TDrawControl* D) {
    const TRect R = D->GetBoundsRect();
    return TPoint{R.Left + R.Width() / 2, R.Top + R.Height() / 2};
  }
  THotePrimitives* FHote = nullptr;
};

class TPrimitiveComptee : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Paint() override { ++Peintures; }
  int Peintures = 0;
};

TEST_F(Primitives, ProtocoleDeBase) {
  // Without a canvas nothing is measured.
  TRef<TPrimitiveComptee> LSans = NouveauRef<TPrimitiveComptee>(nullptr, nullptr, nullptr, false, crDefault);
  EXPECT_EQ(LSans->TailleCaractere().cx, 0);
  // With only a direct canvas, "0" is measured there.
  TCanvas LDirect;
  TRef<TPrimitiveComptee> P = NouveauRef<TPrimitiveComptee>(nullptr, nullptr, &LDirect, false, CurseurClic);
  EXPECT_EQ(P->TailleCaractere(), LDirect.TextExtent(u"0"));
  int LApres = 0;
  P->OnApresDessin = [&](TDrawControl*) { ++LApres; };
  P->Dessiner();  // invisible: nothing
  EXPECT_EQ(LApres, 0);
  EXPECT_EQ(P->Peintures, 0);
  P->SetVisible(true);
  P->SetSurvole(true, TPoint{3, 3});
  EXPECT_TRUE(P->EstSurvole());
  EXPECT_EQ(P->Peintures, 1);
  P->SetVisible(false);
  EXPECT_FALSE(P->EstSurvole());
  P->SetVisible(true);
  P->Dessiner();
  EXPECT_EQ(LApres, 1);
  // The hint of a primitive without hint is its caption.
  P->SetCaption(u"Valider");
  EXPECT_EQ(P->GetHintEn(0, 0), u"Valider");
  P->SetHint(u"Valide la saisie");
  EXPECT_EQ(P->GetHintEn(0, 0), u"Valide la saisie");
  // Click without a press does nothing; a press on a disabled primitive releases.
  int LClics = 0;
  P->OnClick = [&](TDrawControl*) { ++LClics; };
  P->Click();
  EXPECT_EQ(LClics, 0);
  P->MouseDown(2, 2);
  EXPECT_TRUE(P->EstPresse());
  P->Click();
  EXPECT_EQ(LClics, 1);
  EXPECT_FALSE(P->EstPresse());
  P->SetEnabled(false);
  P->MouseDown(2, 2);
  EXPECT_FALSE(P->EstPresse());
  EXPECT_EQ(P->GetCursor(), crDefault);
  P->SetEnabled(true);
  EXPECT_EQ(P->GetCursorEn(1, 1), CurseurClic);
  // Zoom goes through the host's factor.
  EXPECT_EQ(P->Zoom(11), 11);
  P->OnFacteurZoom = [](TDrawControl*) { return 1.5; };
  EXPECT_EQ(P->Zoom(11), 16);
  // A move refused by the host keeps the position.
  P->OnPeutDeplacer = [](TDrawControl*) { return false; };
  P->SetPosition(TPoint{40, 40});
  EXPECT_EQ(P->GetPosition().X, 0);
}

TEST_F(Primitives, InterfaceDeCommandeEtDestruction) {
  IActionCmd* LDetruite = nullptr;
  {
    TRef<TDrawButton> B = NouveauRef<TDrawButton>(FHote, &FHote->Canvas(), &FHote->Canvas(), false, CurseurClic);
    B->SetBoundsRect(TRect(10, 20, 40, 36));
    B->SetDecalage(TPoint{100, 200});
    TRef<IActionCmd> C(B.Get());
    EXPECT_EQ(C->GetCmdRectEcran(), TRect(110, 220, 140, 236));
    const TPoint LSous = C->GetCmdPointSous();
    EXPECT_EQ(LSous.X, 110);
    EXPECT_EQ(LSous.Y, 236);
    C->SetCmdVisible(true);
    C->DebutExecutionCmd();
    EXPECT_TRUE(B->CommandeEnCours());
    EXPECT_EQ(B->Etat(), FBITI_Click);
    B->Enfonce = true;
    EXPECT_EQ(B->Etat(), FBITI_Down);
    C->FinExecutionCmd();
    EXPECT_EQ(B->Etat(), FBITI_Down);
    C->SetCmdEnabled(false);
    EXPECT_EQ(B->Etat(), FBITI_Disabled);
    C->SetCmdOnDestruction([&](IActionCmd* X) { LDetruite = X; });
    LDetruite = nullptr;
  }
  EXPECT_NE(LDetruite, nullptr);
}

TEST_F(Primitives, BoutonAuTexteCoupeEtSourisDeLHote) {
  TRef<TDrawButton> B = FHote->Ajouter<TDrawButton>(TRect(10, 10, 60, 30));
  B->SetCaption(u"Un libellé bien trop long pour le bouton");
  EXPECT_TRUE(B->Encadre);
  int LClics = 0;
  B->OnClick = [&](TDrawControl*) { ++LClics; };
  FHote->grab();
  // The caption is cut to the width left by the two gaps.
  EXPECT_EQ(B->RectTexte().Width(), 50 - 2 * 2);
  Deplacer(FHote, QPoint(20, 20));
  EXPECT_TRUE(B->EstSurvole());
  EXPECT_EQ(B->Etat(), FBITI_MouseOn);
  Presser(FHote, QPoint(20, 20));
  EXPECT_EQ(B->Etat(), FBITI_Click);
  Relacher(FHote, QPoint(20, 20));
  EXPECT_EQ(LClics, 1);
  // Released outside: no click.
  Presser(FHote, QPoint(20, 20));
  Relacher(FHote, QPoint(200, 200));
  EXPECT_EQ(LClics, 1);
  Deplacer(FHote, QPoint(200, 200));
  EXPECT_FALSE(B->EstSurvole());
  // The keyboard clicks the last primitive clicked.
  Touche(FHote, Qt::Key_Space);
  EXPECT_EQ(LClics, 2);
}

TEST_F(Primitives, CasesRadiosEtInterrupteurs) {
  struct TypeCas {
    const char* Nom;
    char Genre;  // 'c' check box, 'r' radio button, 's' toggle switch
    bool Actif;
    int Clics;
    bool CocheAttendu;
    bool Souris;  // by the mouse, else by the keyboard
  };
  const TypeCas LCas[] = {
      {"CaseUnClic", 'c', true, 1, true, true},
      {"CaseDeuxClics", 'c', true, 2, false, true},
      {"CaseInactive", 'c', false, 1, false, true},
      {"CaseClavier", 'c', true, 1, true, false},
      {"RadioUnClic", 'r', true, 1, true, true},
      {"RadioDeuxClicsResteCochee", 'r', true, 2, true, true},
      {"RadioInactive", 'r', false, 1, false, true},
      {"RadioClavier", 'r', true, 2, true, false},
      {"InterrupteurUnClic", 's', true, 1, true, true},
      {"InterrupteurDeuxClics", 's', true, 2, false, true},
      {"InterrupteurInactif", 's', false, 1, false, true},
      {"InterrupteurClavier", 's', true, 3, true, false},
  };
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    FHote->Vider();
    TDrawControl* P = nullptr;
    std::function<bool()> LCoche;
    TRef<TDrawCheckbox> Cb;
    TRef<TDrawRadioButton> Rb;
    TRef<TDrawToggleSwitch> Ts;
    if (C.Genre == 'c') {
      Cb = FHote->Ajouter<TDrawCheckbox>(TRect(10, 10, 10, 10));
      Cb->SetCaption(u"Absent");
      P = Cb.Get();
      LCoche = [&] { return Cb->GetChecked(); };
    } else if (C.Genre == 'r') {
      Rb = FHote->Ajouter<TDrawRadioButton>(TRect(10, 10, 10, 10));
      Rb->SetCaption(u"Matin");
      P = Rb.Get();
      LCoche = [&] { return Rb->GetChecked(); };
    } else {
      Ts = FHote->Ajouter<TDrawToggleSwitch>(TRect(10, 10, 10, 10));
      Ts->LibelleOff = u"Non";
      Ts->LibelleOn = u"Oui";
      P = Ts.Get();
      LCoche = [&] { return Ts->GetChecked(); };
    }
    P->SetWidth(0);
    P->SetEnabled(C.Actif);
    EXPECT_GT(P->GetWidth(), 0);
    EXPECT_GT(P->GetHeight(), 0);
    if (!C.Souris) CliquerHote(Centre(P));  // the keyboard acts on the primitive last clicked
    const int LClics = C.Souris ? C.Clics : C.Clics - 1;
    for (int i = 0; i < LClics; ++i) {
      if (C.Souris)
        CliquerHote(Centre(P));
      else
        Touche(FHote, Qt::Key_Space);
    }
    EXPECT_EQ(LCoche(), C.CocheAttendu);
    FHote->grab();
  }
  FHote->Vider();
}

TEST_F(Primitives, TaillesDesChoix) {
  // Fake metrics: the default font (Arial 8 at 96 DPI) is 5 pixels a character, 11 a line.
  TRef<TDrawCheckbox> Cb = FHote->Ajouter<TDrawCheckbox>(TRect(10, 10, 10, 10));
  Cb->SetWidth(0);
  EXPECT_EQ(Cb->GetWidth(), 11);
  EXPECT_EQ(Cb->GetHeight(), 11);
  Cb->SetCaption(u"Absent");
  EXPECT_EQ(Cb->GetWidth(), 2 * 11 + 6 * 5);
  TRef<TDrawRadioButton> Rb = FHote->Ajouter<TDrawRadioButton>(TRect(10, 40, 10, 40));
  Rb->SetWidth(0);
  EXPECT_EQ(Rb->GetWidth(), 13);
  TRef<TDrawToggleSwitch> Ts = FHote->Ajouter<TDrawToggleSwitch>(TRect(10, 70, 10, 70));
  Ts->SetWidth(0);
  EXPECT_EQ(Ts->GetHeight(), 14);
  EXPECT_EQ(Ts->GetWidth(), 28);
  Ts->LibelleOff = u"Non";
  EXPECT_EQ(Ts->GetWidth(), 28 + 15 + 7);
  // A zoom of 2 doubles the box.
  Cb->OnFacteurZoom = [](TDrawControl*) { return 2.0; };
  EXPECT_EQ(Cb->GetHeight(), 22);
}

TEST_F(Primitives, RadioAvecGroupeParLHote) {
  std::vector<TRef<TDrawRadioButton>> R;
  for (int i = 0; i < 3; ++i) {
    R.push_back(FHote->Ajouter<TDrawRadioButton>(TRect(10, 10 + 20 * i, 60, 23 + 20 * i)));
    R.back()->SetGroupe(1);
  }
  // The host unchecks the others of the group.
  for (auto& X : R)
    X->OnCoche = [&](TDrawControl* S) {
      auto* LCochee = static_cast<TDrawRadioButton*>(S);
      if (!LCochee->GetChecked()) return;
      for (auto& Y : R)
        if (Y.Get() != LCochee && Y->GetGroupe() == LCochee->GetGroupe() && Y->GetChecked()) Y->SetChecked(false);
    };
  CliquerHote(Centre(R[0].Get()));
  CliquerHote(Centre(R[2].Get()));
  EXPECT_FALSE(R[0]->GetChecked());
  EXPECT_FALSE(R[1]->GetChecked());
  EXPECT_TRUE(R[2]->GetChecked());
}

TEST_F(Primitives, InterrupteurTropEtroitEtBullesDesLibelles) {
  TRef<TDrawToggleSwitch> Ts = FHote->Ajouter<TDrawToggleSwitch>(TRect(10, 10, 50, 24));
  Ts->LibelleOff = u"Non";
  Ts->LibelleOn = u"Oui";
  FHote->grab();
  EXPECT_FALSE(Ts->InterrupteurDessine());  // 40 pixels: the off label, no room for the switch
  EXPECT_FALSE(Ts->RectOff().IsEmpty());
  EXPECT_EQ(Ts->GetHintEn(Ts->RectOff().Left + 1, 15), u"Non");
  Ts->SetBoundsRect(TRect(10, 10, 200, 24));
  FHote->grab();
  EXPECT_TRUE(Ts->InterrupteurDessine());
  EXPECT_EQ(Ts->GetHintEn(Ts->RectOn().Left + 1, 15), u"Oui");
  EXPECT_EQ(Ts->GetHintEn(Ts->RectOn().Left - 20, 15), u"");
  Ts->SetHint(u"Présence");
  EXPECT_EQ(Ts->GetHintEn(Ts->RectOn().Left + 1, 15), u"Présence");
}

TEST_F(Primitives, ListeDeroulanteAvecLaListeAutoFermante) {
  TAutoCloseListBoxAbstractLinker LLien(FHote);
  TAutoCloseListBox* L = LLien.Liste();
  TRef<TDrawCombobox> Cb = FHote->Ajouter<TDrawCombobox>(TRect(20, 30, 120, 30));
  Cb->SetWidth(100);
  Cb->SetHeight(0);
  Cb->Items = {u"Lundi", u"Mardi", u"Mercredi"};
  Cb->Liste = &LLien;
  int LChoisi = -2;
  Cb->OnChange = [&](TDrawControl*, int32_t i) { LChoisi = i; };
  int LDessins = 0;
  Cb->OnDessinElement = [&](TDrawControl*, bool, TCanvas&, int32_t, const TRect&) { ++LDessins; };
  EXPECT_EQ(Cb->GetHeight(), 2 * 2 + 11);
  // Out of range: no text, no hint.
  FHote->grab();
  EXPECT_EQ(LDessins, 0);
  EXPECT_EQ(Cb->GetHintEn(0, 0), u"");
  CliquerHote(Centre(Cb.Get()));
  ASSERT_TRUE(L->isVisible());
  EXPECT_TRUE(Cb->EstDeroule());
  EXPECT_EQ(L->ItemCount(), 3);
  // Under the box, at least as wide.
  const QPoint LBox = FHote->mapToGlobal(QPoint(20, 30));
  EXPECT_EQ(L->RectEcran().Left, LBox.x());
  EXPECT_EQ(L->RectEcran().Top, LBox.y() + Cb->GetHeight() + 1);
  EXPECT_GE(L->RectEcran().Width(), 100);
  EXPECT_EQ(L->GetComboRect(), Cb->GetBoundsRect());
  // Its items are drawn by the box's routine.
  L->ListeQt()->viewport()->grab();
  EXPECT_GT(LDessins, 0);
  // Nothing selected: Down three times and Enter, the third day.
  Touche(L->ListeQt(), Qt::Key_Down);
  Touche(L->ListeQt(), Qt::Key_Down);
  Touche(L->ListeQt(), Qt::Key_Down);
  Touche(L->ListeQt(), Qt::Key_Return);
  EXPECT_EQ(LChoisi, 2);
  EXPECT_EQ(Cb->ItemIndex, 2);
  EXPECT_FALSE(Cb->EstDeroule());
  EXPECT_FALSE(L->isVisible());
  EXPECT_EQ(Cb->GetHintEn(0, 0), u"Mercredi");
  // A press on the box while dropped down hides the list.
  CliquerHote(Centre(Cb.Get()));
  ASSERT_TRUE(L->isVisible());
  Presser(FHote, QPoint(Centre(Cb.Get()).X, Centre(Cb.Get()).Y));
  EXPECT_FALSE(L->isVisible());
  EXPECT_FALSE(Cb->EstDeroule());
  Relacher(FHote, QPoint(Centre(Cb.Get()).X, Centre(Cb.Get()).Y));
  // The keyboard drops it down as well; a click on an item chooses it.
  Touche(FHote, Qt::Key_Space);
  ASSERT_TRUE(L->isVisible());
  const QRect LPremier = L->ListeQt()->visualItemRect(L->ListeQt()->item(0));
  Cliquer(L->ListeQt()->viewport(), LPremier.center());
  EXPECT_EQ(LChoisi, 0);
  EXPECT_FALSE(L->isVisible());
  // The host may move the list.
  Cb->OnAvantDeroulement = [](TDrawControl*, TPoint& P) { P.Y += 15; };
  CliquerHote(Centre(Cb.Get()));
  EXPECT_EQ(L->RectEcran().Top, LBox.y() + 15 + Cb->GetHeight() + 1);
  // Freed while down: the list is hidden and no longer calls it.
  FHote->Vider();
  Cb = nullptr;
  EXPECT_FALSE(L->isVisible());
  EXPECT_FALSE(static_cast<bool>(LLien.GetSurValidation()));
}

// One row: the mode, the buttons clicked in turn (a digit each, "x" for the
// disabled button 3), the checked flags after.
struct TypeCasGroupeBoutons {
  const char* Nom;
  int32_t Mode;
  std::string Clics;
  std::string Coches;
};

const TypeCasGroupeBoutons CCasGroupeBoutons[] = {
    {"Mode0UnClic", 0, "1", "0100"},
    {"Mode0AutreBouton", 0, "12", "0010"},
    {"Mode0ReclicDecoche", 0, "11", "0000"},
    {"Mode1UnClic", 1, "0", "1000"},
    {"Mode1ReclicGardeCoche", 1, "00", "1000"},
    {"Mode1AutreBouton", 1, "02", "0010"},
    {"Mode2Plusieurs", 2, "012", "1110"},
    {"Mode2ReclicDecoche", 2, "0121", "1010"},
    {"BoutonInactifIgnore", 0, "x", "0000"},
};

TEST_F(Primitives, GroupeDeBoutonsModes012) {
  for (const TypeCasGroupeBoutons& C : CCasGroupeBoutons) {
    SCOPED_TRACE(C.Nom);
    FHote->Vider();
    TRef<TDrawGroupButtons> G = FHote->Ajouter<TDrawGroupButtons>(TRect(10, 10, 10 + 4 * 50 + 5 * 4, 40));
    for (const char16_t* t : {u"A", u"B", u"C", u"D"}) G->Boutons.push_back({t, String(u"Bulle ") + t});
    G->Boutons[3].FEnabled = false;
    G->ModeSelection = C.Mode;
    std::vector<int32_t> LClics;
    G->OnBoutonClic = [&](TDrawControl*, int32_t i) { LClics.push_back(i); };
    G->Disposer();
    for (char c : C.Clics) {
      const int32_t i = c == 'x' ? 3 : c - '0';
      const TRect R = G->Boutons[size_t(i)].FRect;
      CliquerHote(TPoint{R.Left + 2, R.Top + 2});
    }
    std::string LCoches;
    for (const auto& B : G->Boutons) LCoches += B.FChecked ? '1' : '0';
    EXPECT_EQ(LCoches, C.Coches);
    EXPECT_EQ(LClics.size(), C.Clics == "x" ? 0u : C.Clics.size());
    FHote->grab();
  }
  FHote->Vider();
}

TEST_F(Primitives, GroupeDeBoutonsDispositionBullesEtCurseur) {
  TRef<TDrawGroupButtons> G = FHote->Ajouter<TDrawGroupButtons>(TRect(10, 10, 230, 40));
  for (const char16_t* t : {u"A", u"B", u"C"}) G->Boutons.push_back({t, String(u"Bulle ") + t});
  G->Boutons[2].FEnabled = false;
  G->Disposer();
  // g = 4: each button (220 - 4 × 4) / 3 = 68 wide, 11 high, centred in 30.
  EXPECT_EQ(G->Boutons[0].FRect, TRect(14, 19, 82, 30));
  EXPECT_EQ(G->Boutons[1].FRect, TRect(86, 19, 154, 30));
  EXPECT_EQ(G->Boutons[2].FRect.Right, 226);
  EXPECT_EQ(G->GetHintEn(20, 25), u"Bulle A");
  EXPECT_EQ(G->GetCursorEn(20, 25), CurseurClic);
  EXPECT_EQ(G->GetHintEn(160, 25), u"");  // disabled button
  EXPECT_EQ(G->GetCursorEn(160, 25), crDefault);
  EXPECT_EQ(G->GetHintEn(12, 25), u"");  // in the gap
  Deplacer(FHote, QPoint(90, 25));
  EXPECT_EQ(G->IndexSurvole(), 1);
  EXPECT_TRUE(FHote->testAttribute(Qt::WA_SetCursor));
  Deplacer(FHote, QPoint(300, 250));
  FHote->grab();
  EXPECT_EQ(G->IndexSurvole(), -1);
  // A click, then the keyboard on the button group: Space presses it at its centre (button B).
  CliquerHote(TPoint{20, 25});
  EXPECT_TRUE(G->Boutons[0].FChecked);
  Touche(FHote, Qt::Key_Space);
  EXPECT_FALSE(G->Boutons[0].FChecked);
  EXPECT_TRUE(G->Boutons[1].FChecked);
  EXPECT_EQ(TDrawGroupButtons::CouleurActive(TDrawGroupButtons::TGroupButtonColor::clrRed), TColor(0x4F49EF));
}

}  // namespace
