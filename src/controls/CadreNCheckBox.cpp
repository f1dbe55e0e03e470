/*
 * Lays out the body of a message dialog whose height follows its content. A change of text or of
 * the HTML flag goes through Disposer, which rebuilds the HTML, gives the viewer the height left
 * over by the other two blocks and stacks the three. Added controls are kept in FEntrees, whose
 * order is both their order on screen and the order of name searches. DisposerPanel must run
 * before Disposer, because the latter reads the height of the panel.
 */
#include "CadreNCheckBox.h"

#include <algorithm>

#include "base/TexteHtml.h"
#include "controls/CasesHtml.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/OutilsCanevas.h"

namespace {

int32_t HauteurAvecMargesCadre(const TControl* C) {
  return C->GetHeight() + (C->GetAlignWithMargins() ? C->GetMargins().Top + C->GetMargins().Bottom : 0);
}

// Folds case for ASCII letters alone, so "OUI" matches "oui" but "É" does not match "é". The sizes
// are compared first because this form of std::equal does not check the length of the second text.
bool MemeNom(StringView A, StringView B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char16_t x, char16_t y) {
           return (x < 128 ? std::tolower(x) : x) == (y < 128 ? std::tolower(y) : y);
         });
}

}  // namespace

void SansFondSkin(TWinControl* AControle) {
  TStyleElements E = AControle->GetStyleElements();
  E.Exclude(seClient);
  AControle->SetStyleElements(E);
}

TFrameNCheckBox::TFrameNCheckBox(TComponent* AOwner) : TKVCustomFrame(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 400, 60);
  setMaximumHeight(CHauteurMax);
  FVisionneuse = Creer<TKVHTMLViewer>(this);
  FVisionneuse->SetParent(this);
  FVisionneuse->SetAlign(alTop);
  FVisionneuse->SetAlignWithMargins(true);
  FVisionneuse->SetMargins(TMargins{0, 0, 0, 0});
  FVisionneuse->SetParentColor(true);
  FVisionneuse->SetAutoScroll(true);
  InitialiserPoliceMessage(&FVisionneuse->Font());
  FPanel = Creer<TKVSkinPanel>(this);
  FPanel->SetParent(this);
  FPanel->SetAlign(alTop);
  FPanel->SetAlignWithMargins(true);
  FPanel->SetMargins(TMargins{0, 6, 0, 0});
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetParentColor(true);
  // Stays hidden, and so takes nothing from the viewer's height, until AjouterControle adds a
  // first control.
  FPanel->SetHeight(0);
  FPanel->SetVisible(false);
  FCheckBoxBas = Creer<TKVCheckBox>(this);
  FCheckBoxBas->SetParent(this);
  FCheckBoxBas->SetParentColor(true);
  SansFondSkin(FCheckBoxBas);
  FCheckBoxBas->SetAlign(alTop);
  FCheckBoxBas->SetAlignWithMargins(true);
  FCheckBoxBas->SetMargins(TMargins{0, 8, 0, 0});
  FCheckBoxBas->SetCaption(u"");
  FCheckBoxBas->SetVisible(false);
  // Comes last, since it uses the three child controls created above.
  Disposer();
}

bool TFrameNCheckBox::SetTexte(TypeTexteNCheckBox AQuel, StringView ATexte) {
  // Trimming comes before the comparison, so " Oui " over a stored "Oui" counts as no change and
  // costs no new layout.
  String LTexte = Trim(ATexte);
  String& LActuel = FTextes[static_cast<size_t>(AQuel)];
  if (LTexte == LActuel) return false;
  LActuel = std::move(LTexte);
  Disposer();
  return true;
}

bool TFrameNCheckBox::SetDisplayHTML(bool AValeur) {
  if (AValeur == FDisplayHTML) return false;
  FDisplayHTML = AValeur;
  Disposer();
  return true;
}

String TFrameNCheckBox::TexteHtml() const {
  String r;
  // Skips empty parts and puts the break between two parts, so a title and a question without a
  // message are separated by a single break, with none at either end.
  auto LAjouter = [&r](const String& APartie) {
    if (APartie.empty()) return;
    if (!r.empty()) r += u"<br />";
    r += APartie;
  };
  auto LEchappe = [](const String& T) { return TexteMultiligneVersHtml(T); };
  auto LGras = [&](const String& T) {
    return T.empty() ? String() : u"<div style=\"font-weight: bold;\">" + LEchappe(T) + u"</div>";
  };
  auto LSimple = [](const String& T) { return T.empty() ? String() : u"<div>" + T + u"</div>"; };
  LAjouter(LGras(GetTexte(tnTitreMessage)));
  LAjouter(LSimple(FDisplayHTML ? GetTexte(tnMessage) : LEchappe(GetTexte(tnMessage))));
  LAjouter(LGras(GetTexte(tnTitreQuestion)));
  LAjouter(LSimple(LEchappe(GetTexte(tnQuestion))));
  return r;
}

TControl* TFrameNCheckBox::ControleNomme(StringView ANom) const {
  for (const TEntree& E : FEntrees)
    if (MemeNom(E.Nom, ANom)) return E.Controle;
  return nullptr;
}

void TFrameNCheckBox::AjouterControle(TControl* AControle, StringView ANom, StringView ATexte, int32_t APosition,
                                      int32_t ANiveau) {
  FPanel->SetVisible(true);
  AControle->SetAlignWithMargins(true);
  const TMargins M = AControle->GetMargins();
  // The control's own left margin is the indent step: with a margin of 3, level 0 gives 0 and
  // level 2 gives 6. The top and right margins are dropped.
  AControle->SetMargins(TMargins{ANiveau * M.Left, 0, 0, M.Bottom});
  AControle->SetAlign(alTop);
  AControle->SetParent(FPanel);
  TEntree E{ANom.empty() ? String(ATexte) : String(ANom), AControle};
  // With three entries, position 1 inserts before the second one, while 3 or -1 appends.
  if (APosition >= 0 && APosition < static_cast<int32_t>(FEntrees.size()))
    FEntrees.insert(FEntrees.begin() + APosition, std::move(E));
  else
    FEntrees.push_back(std::move(E));
  DisposerPanel();
  Disposer();
}

int32_t TFrameNCheckBox::NombreVisibles() const {
  return static_cast<int32_t>(
      std::ranges::count_if(FEntrees, [](const TEntree& E) { return E.Controle->GetVisible(); }));
}

String TFrameNCheckBox::NomIemeVisible(int32_t AIeme) const {
  int32_t i = 0;
  // The counter moves on for visible entries alone, as the test on visibility comes first. An
  // index that is negative or too large gives an empty string.
  for (const TEntree& E : FEntrees)
    if (E.Controle->GetVisible() && i++ == AIeme) return E.Nom;
  return String();
}

void TFrameNCheckBox::DisposerPanel() {
  std::vector<TControl*> L;
  for (const TEntree& E : FEntrees) {
    if (auto* B = dynamic_cast<TButtonChoix*>(E.Controle); B != nullptr) {
      TMargins M = B->GetMargins();
      // A control aligned to the top is stretched across its parent, so the right margin takes up
      // the rest of the width and the button keeps its own: in a panel of 400, a left margin of 10
      // and a button of 90 leave 300.
      M.Right = std::max(0, FPanel->GetWidth() - M.Left - B->GetWidth());
      B->SetMargins(M);
    }
    L.push_back(E.Controle);
  }
  const int32_t LFin = AlignerControlesSelonOrdre(L, static_cast<int32_t>(L.size()) - 1);
  FPanel->SetHeight(LFin);
}

void TFrameNCheckBox::Disposer() {
  // The caption and visibility of the box are settled first, because the height left for the
  // viewer depends on them.
  FCheckBoxBas->SetCaption(GetTexte(tnCheckBoxBas));
  FCheckBoxBas->SetVisible(!GetTexte(tnCheckBoxBas).empty());
  const String LHtml = TexteHtml();
  FVisionneuse->SetVisible(!LHtml.empty());
  if (!LHtml.empty()) {
    // With a box of 20 and its margin of 8, and a panel of 60 and its margin of 6, the viewer may
    // take 450 - 28 - 66 = 356. When the other blocks use up everything, the limit stays at 1.
    int32_t LDisponible = CHauteurMax - FVisionneuse->GetMargins().Top - FVisionneuse->GetMargins().Bottom;
    if (FCheckBoxBas->GetVisible()) LDisponible -= HauteurAvecMargesCadre(FCheckBoxBas);
    if (FPanel->GetVisible()) LDisponible -= HauteurAvecMargesCadre(FPanel);
    FVisionneuse->SetWidth(GetClientWidth());
    FVisionneuse->SetLargeurEtHauteurMax(FVisionneuse->GetWidth(), std::max(1, LDisponible));
    FVisionneuse->SetHTMLString(LHtml);
    // The limit holds just while the HTML is set; it is put back to 0, 0 afterwards.
    FVisionneuse->SetLargeurEtHauteurMax(0, 0);
  }
  const int32_t LFin = AlignerControlesSelonOrdre({FVisionneuse, FPanel, FCheckBoxBas}, 2);
  // The frame takes the height its content needs.
  SetHeight(std::min(CHauteurMax, LFin + GetPadding().Bottom));
}
