/*
 * Builds the page-range dialog in code and keeps its answers in the TDocumentImprime it owns. The
 * caller sets the page count, the page shown and the copies before showing it, because FormShow,
 * run from DoShow, derives the starting range and the texts from them. From then on the radio
 * buttons write the range to the document, and the edits are checked when they lose the focus: a
 * good value is stored, a bad one gives way to the document's. The two buttons set the print flag
 * before the dialog closes.
 */
#include "FicheApercuImpConfiguration.h"

#include <limits>

#include "base/Format.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"

namespace {

// The whole text as a decimal integer (an optional minus sign, then digits); false for any other text.
bool LireEntierEdition(const TKVEdit* AEdit, int32_t& AValeur) {
  const String LTexte = AEdit->GetText();
  const size_t LDebut = !LTexte.empty() && LTexte[0] == u'-' ? 1 : 0;
  // An empty text and a lone minus sign hold no digit and are refused. Ten characters are enough
  // for 2147483647, and the limit also keeps the sum below well inside int64_t, so it cannot
  // overflow before the range test.
  if (LTexte.size() == LDebut || LTexte.size() > 10) return false;
  int64_t v = 0;
  for (size_t i = LDebut; i < LTexte.size(); ++i) {
    if (LTexte[i] < u'0' || LTexte[i] > u'9') return false;
    v = v * 10 + (LTexte[i] - u'0');
  }
  if (LDebut == 1) v = -v;
  // Ten digits can still be too many for int32_t: 9999999999 passes the loop and is refused here,
  // with AValeur left untouched.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  AValeur = static_cast<int32_t>(v);
  return true;
}

String TexteEntier(int32_t AValeur) { return Format(u"%d", AValeur); }

}  // namespace

TFicheApercuImpConfiguration::TFicheApercuImpConfiguration(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {
  SetName(u"FicheApercuImpConfiguration");
  SetResizeable(true);
  SetMinWidth(100);
  SetMinHeight(100);
  SetKeyPreview(true);
  SetPosition(poMainFormCenter);
  SetDefaultMonitor(dmMainForm);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(282);
  SetClientHeight(174);

  GroupBoxSelectionPage = Creer<TKVGroupBox>(this);
  GroupBoxSelectionPage->SetName(u"GroupBoxSelectionPage");
  GroupBoxSelectionPage->SetParent(this);
  GroupBoxSelectionPage->SetBounds(8, 6, 266, 100);
  auto Radio = [this](const char16_t* ANom, int32_t ATop) {
    auto* R = Creer<TKVRadioButton>(GroupBoxSelectionPage);
    R->SetName(ANom);
    R->SetParent(GroupBoxSelectionPage);
    R->SetBounds(10, ATop + 17, 150, 18);
    return R;
  };
  RadioBoutonToutesLesPages = Radio(u"RadioBoutonToutesLesPages", 4);
  RadioBoutonPageEnCours = Radio(u"RadioBoutonPageEnCours", 26);
  RadioBoutonPagesChoisies = Radio(u"RadioBoutonPagesChoisies", 48);
  RadioBoutonPagesChoisies->SetWidth(80);
  auto Edit = [](TWinControl* AParent, const char16_t* ANom, StringView ATexte, int32_t X, int32_t Y) {
    auto* E = Creer<TKVEdit>(AParent);
    E->SetName(ANom);
    E->SetParent(AParent);
    E->SetMaxLength(4);
    E->SetText(ATexte);
    E->SetBounds(X, Y, 44, 20);
    return E;
  };
  auto Libelle = [](TWinControl* AParent, const char16_t* ANom, StringView ACaption, const TRect& R) {
    auto* L = Creer<TKVLabel>(AParent);
    L->SetName(ANom);
    L->SetParent(AParent);
    L->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    L->SetCaption(ACaption);
    return L;
  };
  // The 9999 texts are placeholders: FormShow puts the document's range in both edits.
  EditPremierePageImp = Edit(GroupBoxSelectionPage, u"EditPremierePageImp", u"9999", 92, 64);
  LabelA = Libelle(GroupBoxSelectionPage, u"LabelA", u"à", TRect(142, 67, 156, 83));
  EditDernierePageImp = Edit(GroupBoxSelectionPage, u"EditDernierePageImp", u"9999", 160, 64);

  LabelNombreCopies = Libelle(this, u"LabelNombreCopies", u"Nb. de copies : ", TRect(18, 117, 108, 133));
  EditNombreCopies = Edit(this, u"EditNombreCopies", u"1", 110, 114);

  PanelBoutons = Creer<TKVSkinPanel>(this);
  PanelBoutons->SetName(u"PanelBoutons");
  PanelBoutons->SetBevelOuter(bvNone);
  PanelBoutons->SetBevelInner(bvNone);
  PanelBoutons->SetShowCaption(false);
  PanelBoutons->SetCouleurDynamique(CouleurFondSkin);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetHeight(30);
  PanelBoutons->SetAlign(alBottom);
  auto Bouton = [this](const char16_t* ANom, StringView ACaption) {
    auto* B = Creer<TKVButton>(PanelBoutons);
    B->SetName(ANom);
    B->SetParent(PanelBoutons);
    B->SetAutoSize(false);
    B->SetBounds(1000, 0, 75, 22);
    B->SetAlignWithMargins(true);
    B->SetMargins(TMargins{3, 4, 3, 4});
    B->SetAlign(alRight);
    B->SetCaption(ACaption);
    return B;
  };
  // Fermer starts at left 1000, the separator at 900 and Imprimer is moved to 800, so that among
  // these right-aligned controls Fermer stands outermost and Imprimer innermost.
  BoutonFermer = Bouton(u"BoutonFermer", u"Fermer");
  PanelSeparation2 = Creer<TKVSkinPanel>(PanelBoutons);
  PanelSeparation2->SetName(u"PanelSeparation2");
  PanelSeparation2->SetShowCaption(false);
  PanelSeparation2->SetBevelOuter(bvNone);
  PanelSeparation2->SetParent(PanelBoutons);
  PanelSeparation2->SetBounds(900, 0, 1, 30);
  PanelSeparation2->SetAlign(alRight);
  BoutonImprimer = Bouton(u"BoutonImprimer", u"Imprimer");
  BoutonImprimer->SetLeft(800);

  RadioBoutonToutesLesPages->OnClick = [this](TComponent*) { ToutesLesPagesClick(); };
  RadioBoutonPageEnCours->OnClick = [this](TComponent*) { PageEnCoursClick(); };
  RadioBoutonPagesChoisies->OnClick = [this](TComponent*) { PagesChoisiesClick(); };
  EditPremierePageImp->OnExit = [this](TComponent*) { PremierePageExit(); };
  EditDernierePageImp->OnExit = [this](TComponent*) { DernierePageExit(); };
  EditNombreCopies->OnExit = [this](TComponent*) { NombreCopiesExit(); };
  // The flag reaches the document before the modal result ends the dialog, so it is in place when
  // the caller reads it. Fermer clears the flag but leaves the range and the copies as they stand.
  BoutonImprimer->OnClick = [this](TComponent*) {
    FDocument->FImprimerDepuisConfig = true;
    SetModalResult(mrOk);
  };
  BoutonFermer->OnClick = [this](TComponent*) {
    FDocument->FImprimerDepuisConfig = false;
    Close();
  };
}

// The document's range and the texts are set first, so SurAffichage receives a dialog ready to be
// driven.
void TFicheApercuImpConfiguration::DoShow() {
  FormShow();
  TKVSkinForm::DoShow();
  if (SurAffichage) SurAffichage(this);
}

void TFicheApercuImpConfiguration::FormShow() {
  SetCaption(ChargerRessource(SPagesAImprimer));
  // Selected and its handler run, even when it was already the selected one.
  RadioBoutonToutesLesPages->SetCheckedSansClick(true);
  // Sets the range that the edits show further down: with 12 pages they start at 1 and 12. A range
  // kept from an earlier showing is overwritten here.
  ToutesLesPagesClick();
  // With a single page, or none, there is nothing to choose, so just the whole-document option
  // stays enabled.
  const bool LPlusieurs = FDocument->FNombrePage > 1;
  for (TControl* C : std::initializer_list<TControl*>{RadioBoutonPageEnCours, RadioBoutonPagesChoisies,
                                                      EditPremierePageImp, EditDernierePageImp, LabelA})
    C->SetEnabled(LPlusieurs);
  GroupBoxSelectionPage->SetCaption(u" " + ChargerRessource(SSelectionDePages) + u" ");
  RadioBoutonToutesLesPages->SetCaption(ChargerRessource(SToutes));
  RadioBoutonPageEnCours->SetCaption(ChargerRessource(SPageCourante) + u" (" + ChargerRessource(SNumero) +
                                     TexteEntier(FDocument->FPageCourante) + u")");
  RadioBoutonPagesChoisies->SetCaption(ChargerRessource(SPages) + u" " + ChargerRessource(SDe));
  LabelA->SetCaption(ChargerRessource(SA));
  LabelNombreCopies->SetCaption(ChargerRessource(SNbDeCopies));
  BoutonFermer->SetCaption(ChargerRessource(SFermerPagesAImprimer));
  BoutonImprimer->SetCaption(ChargerRessource(SImprimerPagesAImprimer));
  EditPremierePageImp->SetText(TexteEntier(FDocument->FPremierePage));
  EditDernierePageImp->SetText(TexteEntier(FDocument->FDernierePage));
  EditNombreCopies->SetText(TexteEntier(FDocument->FNombreCopie));
}

void TFicheApercuImpConfiguration::ToutesLesPagesClick() {
  // A document without pages gets the range 0 to 0, since page 1 does not exist.
  FDocument->FPremierePage = FDocument->FNombrePage > 0 ? 1 : 0;
  FDocument->FDernierePage = FDocument->FNombrePage;
}

// Both ends take the page shown. The edits keep their texts, which lets PagesChoisiesClick bring
// the typed range back later.
void TFicheApercuImpConfiguration::PageEnCoursClick() {
  FDocument->FPremierePage = FDocument->FPageCourante;
  FDocument->FDernierePage = FDocument->FPageCourante;
}

// Takes the range from the edits again, because the other two choices have overwritten it in the
// document: after "page 5", edits showing 2 and 9 restore 2 to 9.
void TFicheApercuImpConfiguration::PagesChoisiesClick() {
  // Both texts are read before either is kept: a text that is not a number leaves the range as it was.
  int32_t LPremiere = 0, LDerniere = 0;
  if (!LireEntierEdition(EditPremierePageImp, LPremiere) || !LireEntierEdition(EditDernierePageImp, LDerniere)) return;
  FDocument->FPremierePage = LPremiere;
  FDocument->FDernierePage = LDerniere;
}

// The first page must lie between 1 and the document's last page, so the range cannot turn upside
// down. With the range 3 to 8, typing 9 puts 3 back in the edit.
void TFicheApercuImpConfiguration::PremierePageExit() {
  int32_t v = 0;
  if (LireEntierEdition(EditPremierePageImp, v) && v >= 1 && v <= FDocument->FDernierePage)
    FDocument->FPremierePage = v;
  else
    EditPremierePageImp->SetText(TexteEntier(FDocument->FPremierePage));
}

// The mirror of PremierePageExit, bounded above by the page count: with 10 pages and a first page
// of 3, both 2 and 11 are refused.
void TFicheApercuImpConfiguration::DernierePageExit() {
  int32_t v = 0;
  if (LireEntierEdition(EditDernierePageImp, v) && v >= FDocument->FPremierePage && v <= FDocument->FDernierePage)
    FDocument->FDernierePage = v;
  else
    EditDernierePageImp->SetText(TexteEntier(FDocument->FDernierePage));
}

// An empty text or "0" becomes "1" and is then read back and stored as one copy. Other refused
// texts, such as "-2" or "00", bring back the document's count instead.
void TFicheApercuImpConfiguration::NombreCopiesExit() {
  const String LTexte = EditNombreCopies->GetText();
  if (LTexte.empty() || LTexte == u"0") EditNombreCopies->SetText(u"1");
  int32_t v = 0;
  // A negative count is no number of copies: refused like a text that is not a number.
  if (LireEntierEdition(EditNombreCopies, v) && v >= 1)
    FDocument->FNombreCopie = v;
  else
    EditNombreCopies->SetText(TexteEntier(FDocument->FNombreCopie));
}
