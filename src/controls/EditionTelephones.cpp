/*
 * Keeps four phone numbers and shows each in a row of its own. FTelephones is the reference and
 * the rows are views of it. A typed change goes up from the masked field to the row's copy, then
 * through the row's event into FTelephones and out to the owner's callback. A change made by
 * program goes the other way: the setter stores it and marks the layout, and the next paint runs
 * Disposer, which copies the values into the rows and sizes the editor. Flags stop a refresh from
 * passing for typing.
 */
#include "EditionTelephones.h"

#include "base/InfoChar.h"
#include "controls/CasesHtml.h"
#include "controls/EditionMasque.h"
#include "controls/Label.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The pictogram of each kind of number.
constexpr char16_t CGlyphesGenres[4][2] = {u"\uF015", u"\uF10B", u"\uF0B1", u"\uE936"};

}  // namespace

// ---------------------------------------------------------------------------
// One row

TPanelTelephoneEdition::TPanelTelephoneEdition(TComponent* AOwner, TypeGenreTelephone AGenre)
    : TKVCustomSkinPanel(AOwner),
      FEditionNumero(Creer<TKVEditMask>(this)),
      FEditionIndicatif(Creer<TKVEditMask>(this)),
      FCaseSMS(Creer<TKVCheckBox>(this)),
      FGenre(AGenre) {
  Font().SetStyle(TFontStyles{fsBold});
  PoliceModifiee();
  SetHeight(HauteurStandardDPI());
  FEditionIndicatif->SetEditMask(CMasqueIndicatifTelephone);
  FEditionIndicatif->SetAlignWithMargins(true);
  FEditionIndicatif->SetMargins(TMargins{GetHeight() + 3, 0, 0, 0});
  FEditionIndicatif->OnChange = [this](TComponent*) {
    // Rafraichir writes into this field too, and without this test its writes would be reported as
    // the user's typing.
    if (FEnRafraichissement) return;
    FIndicatif = FEditionIndicatif->GetTexteMasque();
    if (OnIndicatifChange) OnIndicatifChange(this);
  };
  FEditionNumero->SetEditMask(MasqueNumeroTelephone);
  FEditionNumero->SetAlignWithMargins(true);
  FEditionNumero->SetMargins(TMargins{3, 0, 0, 0});
  FEditionNumero->OnChange = [this](TComponent*) {
    if (FEnRafraichissement) return;
    FNumero = FEditionNumero->GetTexteMasque();
    // The SMS box depends on whether there is a number, so it is brought up to date before the
    // listener is told.
    Rafraichir();
    if (OnNumeroChange) OnNumeroChange(this);
  };
  FCaseSMS->SetCaption(ChargerRessource(SCaseSMS));
  FCaseSMS->SetAlignWithMargins(true);
  FCaseSMS->SetMargins(TMargins{3, 0, 0, 0});
  FCaseSMS->SetAutoSize(true);
  FCaseSMS->SetWordWrap(false);
  FCaseSMS->OnClick = [this](TComponent*) {
    if (FEnRafraichissement) return;
    FSMSAccepte = FCaseSMS->GetChecked();
    if (OnSMSChange) OnSMSChange(this);
  };
  for (TControl* C : std::initializer_list<TControl*>{FEditionIndicatif, FEditionNumero, FCaseSMS}) {
    C->SetParent(this);
    C->SetAlign(alLeft);
  }
  setTabOrder(FEditionIndicatif, FEditionNumero);
  setTabOrder(FEditionNumero, FCaseSMS);
  DimensionnerChamps();
  Rafraichir();
}

void TPanelTelephoneEdition::DimensionnerChamps() {
  SetHeight(EchelleDPIPour(20, GetCurrentPPI()));
  TCanvas LMesure;
  LMesure.Font().Assign(FEditionIndicatif->Font());
  const int32_t LMarge = EchelleDPIPour(4, GetCurrentPPI());
  FEditionIndicatif->SetWidth(LMesure.TextWidth(u"_____") + LMarge);
  // Six groups of two dashes and a space leave room for 12 digits shown in pairs.
  FEditionNumero->SetWidth(6 * LMesure.TextWidth(u"\u2013\u2013 ") + LMarge);
  TMargins M = FEditionIndicatif->GetMargins();
  // The margin follows the height set above, because Paint draws the pictogram in this space: a
  // height of 20 gives a margin of 23.
  M.Left = GetHeight() + 3;
  FEditionIndicatif->SetMargins(M);
}

void TPanelTelephoneEdition::CreateWnd() {
  TKVCustomSkinPanel::CreateWnd();
  DimensionnerChamps();
}

// The sizes are computed afresh from the current PPI after the inherited scaling, so they replace
// whatever it gave.
void TPanelTelephoneEdition::ChangeScale(int32_t M, int32_t D) {
  TKVCustomSkinPanel::ChangeScale(M, D);
  DimensionnerChamps();
}

// The number field's left edge already counts the pictogram and the dialling code, so the fields
// must have been aligned first. With a left edge of 80, a width of 150 and a box 45 wide, the
// result is 230 + 45 + 3 = 278.
int32_t TPanelTelephoneEdition::LargeurNecessaire() const {
  int32_t r = FEditionNumero->GetLeft() + FEditionNumero->GetWidth();
  if (FCaseSMS->GetVisible()) r += FCaseSMS->GetWidth() + FCaseSMS->GetMargins().Left;
  return r;
}

void TPanelTelephoneEdition::SetNumero(StringView AValeur) {
  FNumero = AValeur;
  Rafraichir();
}

void TPanelTelephoneEdition::SetIndicatif(StringView AValeur) {
  FIndicatif = AValeur;
  Rafraichir();
}

void TPanelTelephoneEdition::SetSMSGere(bool AValeur) {
  FSMSGere = AValeur;
  Rafraichir();
}

void TPanelTelephoneEdition::SetSMSAccepte(bool AValeur) {
  FSMSAccepte = AValeur;
  Rafraichir();
}

void TPanelTelephoneEdition::Rafraichir() {
  FEnRafraichissement = true;
  // When the call comes from the field's own OnChange, FNumero was just read from it, so the texts
  // match and the field is not rewritten while the user types.
  if (FEditionNumero->GetTexteMasque() != FNumero) FEditionNumero->SetText(FNumero);
  if (FEditionIndicatif->GetTexteMasque() != FIndicatif) FEditionIndicatif->SetText(FIndicatif);
  // The editor passes its SMS setting to every row, and the kind is what keeps the box to the
  // mobile row.
  const bool LVisible = FSMSGere && FGenre == TGTMobile;
  FCaseSMS->SetVisible(LVisible);
  if (LVisible) {
    const bool LActive = !FNumero.empty();
    FCaseSMS->SetEnabled(LActive);
    // Without a number the box is unchecked but FSMSAccepte keeps its value, so the check mark
    // comes back once a digit is typed.
    FCaseSMS->SetCheckedSansClick(LActive && FSMSAccepte);
    FCaseSMS->SetAutoSize(true);
  } else {
    // Automatic sizing goes off before the width is set to 0, otherwise it could give the box its
    // width back.
    FCaseSMS->SetAutoSize(false);
    FCaseSMS->SetWidth(0);
    FCaseSMS->SetCheckedSansClick(false);
  }
  FEnRafraichissement = false;
}

void TPanelTelephoneEdition::Paint() {
  TKVCustomSkinPanel::Paint();
  TCanvas& C = Canvas();
  const int32_t LMarge = EchelleDPIPour(2, GetCurrentPPI());
  // The pictogram gets the space left of the dialling code. With a margin of 23, a height of 20
  // and LMarge at 2, the rectangle runs from (0, 2) to (23, 18).
  const TRect R(0, LMarge, FEditionIndicatif->GetMargins().Left, GetHeight() - LMarge);
  InitialiserPoliceGras(&C.Font(), clWindowText);
  DessinerInfoCharAvecOptions(C, R,
                              TypeInfoChar::CreateBaseString(CGlyphesGenres[static_cast<size_t>(FGenre)],
                                                             CouleurTexteSelonEtat(GetEnabled()), efsNormal),
                              taCenter, taVerticalCenter, clNone);
}

// ---------------------------------------------------------------------------
// The editor

TKVTelephonesEdit::TKVTelephonesEdit(TComponent* AOwner) : TKVCustomSkinPanel(AOwner), FTitre(Creer<TKVLabel>(this)) {
  FTitre->SetParent(this);
  FTitre->SetAlign(alTop);
  FTitre->SetAutoSize(true);
  FTitre->SetCaption(ChargerRessource(STitreTelephones));
  // The kind's numeric value is the index in both FLignes and FTelephones, so the order of the
  // kinds is also the order of the rows.
  for (uint8_t i = 0; i < 4; ++i) {
    const auto LGenre = static_cast<TypeGenreTelephone>(i);
    auto* L = Creer<TPanelTelephoneEdition>(this, LGenre);
    FLignes[i] = L;
    L->SetParent(this);
    L->SetNumero(FTelephones[i].Numero());
    L->SetIndicatif(FTelephones[i].Indicatif());
    L->SetSMSGere(LGenre == TGTMobile && FGestionSMS);
    if (LGenre == TGTMobile) L->SetSMSAccepte(AccepteSMS);
    L->SetAlign(alTop);
    L->SetAlignWithMargins(true);
    L->SetMargins(TMargins{0, 0, 0, 1});
    L->OnNumeroChange = [this, LGenre](TComponent*) {
      TypeTelephone& T = FTelephones[Indice(LGenre)];
      T.SetNumero(Ligne(LGenre)->Numero());
      // The listener receives the row's text, while FTelephones holds what TypeTelephone made of
      // it. No layout is asked for, since the row already shows the change.
      if (NumeroDuGenreChanged) NumeroDuGenreChanged(LGenre, Ligne(LGenre)->Numero());
    };
    L->OnIndicatifChange = [this, LGenre](TComponent*) {
      FTelephones[Indice(LGenre)].SetIndicatif(Ligne(LGenre)->Indicatif());
      if (IndicatifDuGenreChanged) IndicatifDuGenreChanged(LGenre, Ligne(LGenre)->Indicatif());
    };
    L->OnSMSChange = [this](TComponent*) {
      AccepteSMS = Ligne(TGTMobile)->SMSAccepte();
      if (AccepteSMSChanged) AccepteSMSChanged(AccepteSMS);
    };
  }
  FTitre->SetTop(0);
}

String TKVTelephonesEdit::GetNumero(TypeGenreTelephone AGenre) const {
  return GenreValide(AGenre) ? FTelephones[Indice(AGenre)].Numero() : String();
}

String TKVTelephonesEdit::GetIndicatif(TypeGenreTelephone AGenre) const {
  return GenreValide(AGenre) ? FTelephones[Indice(AGenre)].Indicatif() : String();
}

void TKVTelephonesEdit::SetNumero(TypeGenreTelephone AGenre, StringView AValeur) {
  if (!GenreValide(AGenre)) return;
  TypeTelephone LNouveau;
  // The value goes through a temporary TypeTelephone so that stored forms are compared: "01 02 03"
  // over a stored "010203" changes nothing. NumeroDuGenreChanged is not called from here.
  LNouveau.SetNumero(AValeur);
  if (LNouveau.Numero() == FTelephones[Indice(AGenre)].Numero()) return;
  FTelephones[Indice(AGenre)].SetNumero(AValeur);
  MarquerDisposition();
}

void TKVTelephonesEdit::SetIndicatif(TypeGenreTelephone AGenre, StringView AValeur) {
  if (!GenreValide(AGenre)) return;
  TypeTelephone LNouveau;
  LNouveau.SetIndicatif(AValeur);
  if (LNouveau.Indicatif() == FTelephones[Indice(AGenre)].Indicatif()) return;
  FTelephones[Indice(AGenre)].SetIndicatif(AValeur);
  MarquerDisposition();
}

// AccepteSMS and the set of kinds shown stay as they are, and no callback runs.
void TKVTelephonesEdit::Vider() {
  for (TypeTelephone& T : FTelephones) T = TypeTelephone{};
  MarquerDisposition();
}

void TKVTelephonesEdit::SetGenreTelephones(TypeGenresTelephones AGenres) {
  if (AGenres == FGenreTelephones) return;
  FGenreTelephones = AGenres;
  MarquerDisposition();
}

void TKVTelephonesEdit::SetGestionSMS(bool AValeur) {
  if (AValeur == FGestionSMS) return;
  FGestionSMS = AValeur;
  MarquerDisposition();
}

void TKVTelephonesEdit::MarquerDisposition() {
  // The flag stays set until Disposer runs, so several setters in a row cost one layout, and a
  // hidden editor catches up when it is next painted.
  FDispositionNecessaire = true;
  if (HandleAllocated() && GetVisible()) Invalidate();
}

void TKVTelephonesEdit::SynchroniserLignes() {
  // Moving or showing a row may lead back here, and a nested call would start placing the rows
  // again halfway through.
  if (FSynchronisation) return;
  FSynchronisation = true;
  int32_t LHaut = FTitre->GetHeight();
  for (size_t i = 0; i < 4; ++i) {
    TPanelTelephoneEdition* L = FLignes[i];
    L->SetNumero(FTelephones[i].Numero());
    L->SetIndicatif(FTelephones[i].Indicatif());
    L->SetVisible(FGenreTelephones.Contains(L->Genre()));
    L->SetSMSGere(FGestionSMS);
    // AccepteSMS is a public field without a setter, so a value written by the owner reaches the
    // box here.
    L->SetSMSAccepte(AccepteSMS);
    if (L->GetVisible()) {
      // Explicit tops keep the rows in the order of their kinds when a hidden one returns. With a
      // title of 20 and rows of 20 plus a bottom margin of 1, they are 20, 41 and 62.
      L->SetTop(LHaut);
      LHaut += L->GetHeight() + L->GetMargins().Top + L->GetMargins().Bottom;
    }
  }
  FSynchronisation = false;
}

void TKVTelephonesEdit::Disposer() {
  // Cleared first, so that a request made during the layout is kept for the next paint.
  FDispositionNecessaire = false;
  SynchroniserLignes();
  int32_t LHauteur = FTitre->GetHeight(), LLargeur = 0;
  bool LUneLigne = false;
  for (TPanelTelephoneEdition* L : FLignes) {
    if (!L->GetVisible()) continue;
    LUneLigne = true;
    LHauteur += L->GetHeight() + L->GetMargins().Top + L->GetMargins().Bottom;
    LLargeur = std::max(LLargeur, L->LargeurNecessaire());
  }
  if (!LUneLigne) LLargeur = FTitre->GetWidth();
  // Only the dimensions that the alignment leaves free are set; the others belong to the parent,
  // and a client-aligned editor keeps its size.
  switch (GetAlign()) {
    case alNone:
      SetBounds(GetLeft(), GetTop(), LLargeur, LHauteur);
      break;
    case alTop:
    case alBottom:
      SetHeight(LHauteur);
      break;
    case alLeft:
    case alRight:
      SetWidth(LLargeur);
      break;
    default:
      break;
  }
}

void TKVTelephonesEdit::Paint() {
  TKVCustomSkinPanel::Paint();
  // Sizing the editor may cause another paint, which finds the flag cleared and does not start
  // over.
  if (FDispositionNecessaire) Disposer();
}

void TKVTelephonesEdit::ChangeScale(int32_t M, int32_t D) {
  TKVCustomSkinPanel::ChangeScale(M, D);
  SynchroniserLignes();
}
