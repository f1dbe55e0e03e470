/*
 * Lets the user enter IP addresses either as one block (an address and a mask) or as a range
 * (first and last address), and returns the matching blocks. In block mode, SaisirAdresseBloc
 * checks the typed address and RemplirMasques offers the prefixes that suit it. In range mode,
 * SaisirPlage puts the two ends in order and CalculerBlocs lists the blocks that cover them. The
 * captions, the mask list and the block list hold the state: GetBlocs parses their texts again, so
 * these must stay readable by TypeAdresseIP::FromString. RadioConfigClick disables btnOk at each
 * change of mode until the new mode has something to return.
 */
#include "FicheAjoutePlageIP.h"

#include <algorithm>

#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/OutilsFiches.h"
#include "controls/SaisiePort.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/OutilsDecouverte.h"
#include "drawing/CouleursControles.h"

namespace {

// Length of a full IPv6 address: eight groups of four digits and seven colons, 8 × 4 + 7 = 39.
constexpr int32_t CLongueurMaxAdresse = 39;

// Length in bits, from the number of 32-bit words: one word gives 32 (IPv4), four give 128 (IPv6),
// and none gives 0.
int32_t LongueurAdresse(const TypeAdresseIP& A) { return static_cast<int32_t>(A.Addr.size()) * 32; }

// Bit 0 is the lowest bit of the last word, as the words run from the most significant to the
// least. With four words, bit 40 is bit 8 of word 4 - 1 - 1 = 2. ABit must be below
// LongueurAdresse(A).
bool BitAdresse(const TypeAdresseIP& A, int32_t ABit) {
  const size_t w = A.Addr.size() - 1 - static_cast<size_t>(ABit / 32);
  return (A.Addr[w] >> (ABit % 32)) & 1u;
}

String TexteLibelleClasse(int32_t APrefixe) {
  switch (APrefixe) {
    case 32:
      return u"(Cette adresse seulement)";
    case 24:
      return u"(Adresse classe C)";
    case 16:
      return u"(Adresse classe B)";
    case 8:
      return u"(Adresse classe A)";
    case 0:
      return u"(Toutes les adresses)";
    default:
      // The empty text tells ElementMasque to leave out the third part.
      return String();
  }
}

// The prefix of a mask item ("/24;…" → 24), -1 when it has none.
int32_t PrefixeElement(StringView AElement) {
  if (AElement.size() < 2 || AElement[0] != u'/') return -1;
  int32_t n = 0;
  for (size_t i = 1; i < AElement.size() && AElement[i] != u';'; ++i) {
    if (AElement[i] < u'0' || AElement[i] > u'9') return -1;
    // For "/24;…" n goes from 0 to 2, then to 2 × 10 + 4 = 24, and the loop stops at the
    // semicolon.
    n = n * 10 + (AElement[i] - u'0');
  }
  return n;
}

TKVPanelEdit* CreerPanneauEdition(TWinControl* AParent, StringView ANom, StringView AHint, int32_t X, int32_t Y,
                                  int32_t ALargeur) {
  auto* P = Creer<TKVPanelEdit>(AParent);
  P->SetName(ANom);
  P->SetParent(AParent);
  P->SetBounds(X, Y, ALargeur, 20);
  P->SetHint(AHint);
  P->SetShowHint(true);
  return P;
}

}  // namespace

TypeAdresseIP FinProposee(const TypeAdresseIP& ADebut) {
  bool LDebordement = false;
  const TypeAdresseIP LSuivante = ADebut.Incre(LDebordement);
  return LDebordement ? ADebut : LSuivante;
}

std::vector<int32_t> PrefixesProposes(const TypeAdresseIP& AAdresse) {
  std::vector<int32_t> r;
  const int32_t M = LongueurAdresse(AAdresse);
  if (M == 0) return r;
  // Stays 0 when no bit is set, so the all-zero address is offered every prefix down to /0.
  int32_t LPlusPetit = 0;
  for (int32_t b = 0; b < M; ++b)
    if (BitAdresse(AAdresse, b)) {
      LPlusPetit = M - b;
      break;
    }
  for (int32_t n = M; n >= LPlusPetit; --n) r.push_back(n);
  return r;
}

String ElementMasque(int32_t APrefixe, bool AIPv4) {
  String r = Format(u"/%d", APrefixe);
  if (!AIPv4) return r;
  // Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined in C++. Prefix 24
  // shifts by 8 and gives 0xFFFFFF00.
  const uint32_t m = APrefixe <= 0 ? 0u : (0xFFFFFFFFu << (32 - APrefixe));
  r += Format(u";%d.%d.%d.%d", int32_t(m >> 24), int32_t((m >> 16) & 255), int32_t((m >> 8) & 255), int32_t(m & 255));
  const String LLibelle = TexteLibelleClasse(APrefixe);
  if (!LLibelle.empty()) r += u";" + LLibelle;
  return r;
}

String TexteAdresseSeule(const TypeAdresseIP& AAdresse) {
  TypeAdresseIP a = AAdresse;
  // Prefixe counts the free low bits and not the number after the slash: an IPv4 "/24" has Prefixe
  // 8. Zero therefore means a single address.
  a.Prefixe = 0;
  return a.EnChaine();
}

String IndicationBloc(const TypeAdresseIP& ABloc) {
  const String F = TexteAdresseSeule(ABloc.Premier());
  const String L = TexteAdresseSeule(ABloc.Dernier());
  // Equal texts mean a block of one address, which has its own wording.
  return F == L ? Format(ChargerRessource(SAdresseSeuleAutorisee), {F})
                : Format(ChargerRessource(SAdressesAutorisees), {F, L});
}

std::vector<TypeAdresseIP> BlocsDeLaPlage(const TypeAdresseIP& ADebut, const TypeAdresseIP& AFin) {
  TypeAdresseIP d = ADebut, f = AFin;
  // Any block size carried by the two ends is dropped, so the interval runs from one single
  // address to the other.
  d.Prefixe = 0;
  f.Prefixe = 0;
  std::vector<TypeAdresseIP> r;
  for (const TypeAdresseIP& b : TypeAdresseIP::ConvertirInterval(d, f)) r.push_back(b.Premier());
  return r;
}

TFicheAjoutePlageIP::TFicheAjoutePlageIP(TComponent* AOwner) : TKVSkinForm(AOwner, ChargerRessource(STitrePlageIP), 1) {
  PreparerFicheDecouverte(this, u"FicheAjoutePlageIP", 520, 255);
  SetKeyPreview(true);
  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons", alBottom, 40);
  btnAnnuler = CreerBoutonFiche(PanelBoutons, u"btnAnnuler", ChargerRessource(SAnnulerPlage));
  btnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  btnOk = CreerBoutonFiche(PanelBoutons, u"btnOk", ChargerRessource(SValiderPlage));
  btnOk->SetEnabled(false);
  btnOk->OnClick = [this](TComponent*) {
    // The state is tested again, so that running this handler while the button is disabled does
    // not close the form.
    if (btnOk->GetEnabled()) SetModalResult(mrOk);
  };
  PanelBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnAnnuler, btnOk}, true); };

  auto* LHaut = CreerPanneauFiche(this, u"PanelModes", alTop, 30);
  irdbtnConfigMasque = Creer<TKVRadioButton>(LHaut);
  irdbtnConfigMasque->SetName(u"irdbtnConfigMasque");
  irdbtnConfigMasque->SetParent(LHaut);
  irdbtnConfigMasque->SetCaption(ChargerRessource(SParBloc));
  irdbtnConfigMasque->SetBounds(10, 6, 90, 20);
  irdbtnConfigPlage = Creer<TKVRadioButton>(LHaut);
  irdbtnConfigPlage->SetName(u"irdbtnConfigPlage");
  irdbtnConfigPlage->SetParent(LHaut);
  irdbtnConfigPlage->SetCaption(ChargerRessource(SParPlage));
  irdbtnConfigPlage->SetBounds(0, 6, 90, 20);
  PlacerADroiteDe(irdbtnConfigPlage, irdbtnConfigMasque, 5);
  irdbtnConfigMasque->OnClick = [this](TComponent* ASender) { RadioConfigClick(ASender); };
  irdbtnConfigPlage->OnClick = [this](TComponent* ASender) { RadioConfigClick(ASender); };

  KVGroupBox1 = Creer<TKVGroupBox>(this);
  KVGroupBox1->SetName(u"KVGroupBox1");
  KVGroupBox1->SetParent(this);
  KVGroupBox1->SetCaption(u" ");
  KVGroupBox1->SetAlign(alClient);

  pnlConfigMasque = CreerPanneauFiche(KVGroupBox1, u"pnlConfigMasque", alClient, 0);
  lblInformationsBloc =
      CreerLibelleFiche(pnlConfigMasque, u"lblInformationsBloc", ChargerRessource(SInformationsBloc), 8, 6);
  lblAdresseDebut = CreerLibelleFiche(pnlConfigMasque, u"lblAdresseDebut", ChargerRessource(SAdresseDebutBloc), 8, 32);
  lblMasque = CreerLibelleFiche(pnlConfigMasque, u"lblMasque", ChargerRessource(SMasque), 300, 32);
  for (TKVLabel* L : {lblAdresseDebut, lblMasque}) {
    L->Font().SetStyle({TFontStyle::fsBold});
    L->PoliceModifiee();
  }
  KVPanelEditIPDebut =
      CreerPanneauEdition(pnlConfigMasque, u"KVPanelEditIPDebut", u"Saisir la première adresse du bloc", 8, 52, 270);
  KVPanelEditIPDebut->OnClick = [this](TComponent*) {
    EditerPanneau(KVPanelEditIPDebut, [this](StringView t) { SaisirAdresseBloc(t); });
  };
  CreerLibelleFiche(pnlConfigMasque, u"KVLabel3", u"/", 284, 54);
  icmbxMasque = Creer<TKVComboBox>(pnlConfigMasque);
  icmbxMasque->SetName(u"icmbxMasque");
  icmbxMasque->SetParent(pnlConfigMasque);
  icmbxMasque->SetBounds(300, 50, 190, 22);
  icmbxMasque->SetHint(u"Saisir le masque de sous réseau");
  // Stays disabled until RemplirMasques has an address from which to work out the prefixes.
  icmbxMasque->SetEnabled(false);
  icmbxMasque->OnSelect = [this](TComponent*) { MettreAJourIndication(); };
  // The items are drawn by hand so that the parts between semicolons appear as columns in the open
  // list, while the closed box shows the prefix alone.
  icmbxMasque->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  icmbxMasque->SetOnCalcItemWidth([this](TComponent*, TCanvas& C, int32_t) { return LargeurElementMasque(C); });
  icmbxMasque->OnComboBoxDrawItem = [this](TComponent*, TCanvas& C, int32_t AIndex, int32_t, int32_t, const TRect& R,
                                           TOwnerDrawState) { DessinerElementMasque(C, AIndex, R, false); };
  icmbxMasque->OnClosedBoxDrawItem = [this](TComponent*, TCanvas& C, int32_t AIndex, int32_t, int32_t, const TRect& R,
                                            TOwnerDrawState) { DessinerElementMasque(C, AIndex, R, true); };
  lblIndicationPlageAutorisee = CreerLibelleFiche(pnlConfigMasque, u"lblIndicationPlageAutorisee", u"", 8, 86);
  lblIndicationPlageAutorisee->SetWordWrap(true);
  lblIndicationPlageAutorisee->SetWidth(480);
  lblIndicationPlageAutorisee->SetVisible(false);

  pnlConfigPlage = CreerPanneauFiche(KVGroupBox1, u"pnlConfigPlage", alClient, 0);
  lblInformationsPlage =
      CreerLibelleFiche(pnlConfigPlage, u"lblInformationsPlage", ChargerRessource(SInformationsPlage), 8, 6);
  lblPlageDebut = CreerLibelleFiche(pnlConfigPlage, u"lblPlageDebut", ChargerRessource(SPlageDebut), 8, 32);
  lblPlageFin = CreerLibelleFiche(pnlConfigPlage, u"lblPlageFin", ChargerRessource(SPlageFin), 8, 80);
  for (TKVLabel* L : {lblPlageDebut, lblPlageFin}) {
    L->Font().SetStyle({TFontStyle::fsBold});
    L->PoliceModifiee();
  }
  KVPanelEditPlageDebut = CreerPanneauEdition(pnlConfigPlage, u"KVPanelEditPlageDebut",
                                              u"Saisir la première adresse de la plage", 8, 52, 250);
  KVPanelEditPlageFin = CreerPanneauEdition(pnlConfigPlage, u"KVPanelEditPlageFin",
                                            u"Saisir la dernière adresse de la plage", 8, 100, 250);
  KVPanelEditPlageFin->SetShowHint(false);
  // The end opens for typing once CalculerBlocs has produced blocks, so the start is entered
  // first.
  KVPanelEditPlageFin->SetEnabled(false);
  KVPanelEditPlageDebut->OnClick = [this](TComponent*) {
    EditerPanneau(KVPanelEditPlageDebut, [this](StringView t) { SaisirPlage(false, t); });
  };
  KVPanelEditPlageFin->OnClick = [this](TComponent*) {
    EditerPanneau(KVPanelEditPlageFin, [this](StringView t) { SaisirPlage(true, t); });
  };
  lblPlagesAutorisees =
      CreerLibelleFiche(pnlConfigPlage, u"lblPlagesAutorisees", ChargerRessource(SPlagesAutorisees), 280, 32);
  lblPlagesAutorisees->SetVisible(false);
  ilstbxMasquesAAjouter = Creer<TKVListBox>(pnlConfigPlage);
  ilstbxMasquesAAjouter->SetName(u"ilstbxMasquesAAjouter");
  ilstbxMasquesAAjouter->SetParent(pnlConfigPlage);
  ilstbxMasquesAAjouter->SetBounds(280, 52, 210, 80);
  ilstbxMasquesAAjouter->SetHint(
      u"Cette liste contient les blocs nécessaires pour autoriser toutes les adresses IP de la plage");
  ilstbxMasquesAAjouter->SetShowHint(true);
  ilstbxMasquesAAjouter->SetVisible(false);
  // Done last, because RadioConfigClick, the handler of this button, uses both panels, the mask
  // list and btnOk, which must all exist by then.
  irdbtnConfigMasque->SetChecked(true);
}

// Returns an empty list on cancel, so the caller needs no separate flag. AAvantAffichage, when
// given, receives the form after it is filled and before it is shown.
std::vector<TypeAdresseIP> TFicheAjoutePlageIP::Saisir(
    TComponent* AOwner, const TypeAdresseIP& ABloc, const std::function<void(TFicheAjoutePlageIP*)>& AAvantAffichage) {
  auto* F = Creer<TFicheAjoutePlageIP>(AOwner);
  // Frees the form on every way out, exceptions included. On the normal path this happens after
  // GetBlocs has built the result from the controls.
  const auto LLiberer = SurSortie([F] { delete F; });
  F->InitialiserAvecBloc(ABloc);
  if (AAvantAffichage) AAvantAffichage(F);
  if (F->ShowModal() != mrOk) return {};
  return F->GetBlocs();
}

// Opens a text entry over the panel, in the coordinates of the panel's parent. The panel's caption
// is not changed here: AValider does that once it has accepted the text, so a refused address
// leaves the former one on screen.
void TFicheAjoutePlageIP::EditerPanneau(TKVPanelEdit* APanneau, const std::function<void(StringView)>& AValider) {
  String LTexte = APanneau->GetCaption();
  TypeToucheDeValidation LTouche;
  TRect R = APanneau->GetBoundsRect();
  if (SaisirTexteDansControle(LTexte, APanneau->GetParent(), R, CLongueurMaxAdresse, LTouche)) AValider(LTexte);
}

void TFicheAjoutePlageIP::InitialiserAvecBloc(const TypeAdresseIP& ABloc) {
  // An empty block means a new entry: the form stays blank and btnOk disabled.
  if (ABloc.EstVide()) return;
  const TypeAdresseIP LPremier = ABloc.Premier();
  const String LTexte = TexteAdresseSeule(LPremier);
  KVPanelEditIPDebut->SetCaption(LTexte);
  // Turns the count of free bits into the number after the slash: an IPv4 block with Prefixe 8
  // selects 32 - 8 = 24.
  RemplirMasques(LTexte, LongueurAdresse(ABloc) - ABloc.Prefixe);
  // Fills the range mode too, so that a change of mode finds the same addresses; the block list
  // itself is computed by RadioConfigClick at that moment.
  KVPanelEditPlageDebut->SetCaption(LTexte);
  KVPanelEditPlageFin->SetCaption(TexteAdresseSeule(ABloc.Dernier()));
}

void TFicheAjoutePlageIP::RadioConfigClick(TComponent* ASender) {
  const bool LPlage = ASender == irdbtnConfigPlage;
  // Disabled first, then enabled again by RemplirMasques or CalculerBlocs if the chosen mode
  // already holds a usable entry.
  btnOk->SetEnabled(false);
  pnlConfigMasque->SetVisible(!LPlage);
  pnlConfigPlage->SetVisible(LPlage);
  if (!LPlage) {
    // The index also serves for FPrefixes, which RemplirMasques fills in the same order as the
    // list; the current prefix is thus selected again.
    const int32_t i = icmbxMasque->GetItemIndex();
    if (!KVPanelEditIPDebut->GetCaption().empty() && i >= 0)
      RemplirMasques(KVPanelEditIPDebut->GetCaption(), FPrefixes[size_t(i)]);
  } else {
    CalculerBlocs();
  }
}

void TFicheAjoutePlageIP::SaisirAdresseBloc(StringView ATexte) {
  const TypeAdresseIP a = TypeAdresseIP::FromString(ATexte);
  // A text that cannot be read gives an empty address: the user is told, and the previous address
  // and mask stay.
  if (a.EstVide()) {
    AfficherInformation(ChargerRessource(SAdresseInvalidePlage));
    return;
  }
  const String LTexte = TexteAdresseSeule(a);
  KVPanelEditIPDebut->SetCaption(LTexte);
  // A typed block size becomes the selected mask if it is among the prefixes offered; a single
  // address (Prefixe 0) selects /32 or /128.
  RemplirMasques(LTexte, LongueurAdresse(a) - a.Prefixe);
}

// Rebuilds the mask list for an address that has already been checked, and selects APrefixe, the
// number after the slash. Items and FPrefixes are filled side by side and must keep the same
// indexes.
void TFicheAjoutePlageIP::RemplirMasques(StringView AAdresse, int32_t APrefixe) {
  icmbxMasque->SetEnabled(true);
  icmbxMasque->SetShowHint(true);
  btnOk->SetEnabled(true);
  lblIndicationPlageAutorisee->SetVisible(true);
  icmbxMasque->ClearItems();
  const TypeAdresseIP a = TypeAdresseIP::FromString(AAdresse);
  const int32_t M = LongueurAdresse(a);
  FLongueurMasque = M;
  FPrefixes = PrefixesProposes(a);
  // Index 0 is the longest prefix, a single address. It remains selected when APrefixe is not
  // offered, so the fallback is the narrowest block.
  int32_t LSelection = 0;
  for (size_t i = 0; i < FPrefixes.size(); ++i) {
    icmbxMasque->AddItem(ElementMasque(FPrefixes[i], M == 32));
    if (FPrefixes[i] == APrefixe) LSelection = static_cast<int32_t>(i);
  }
  icmbxMasque->SetItemIndex(LSelection);
  MettreAJourIndication();
}

// A prefix that is not in the list leaves the selection as it was.
void TFicheAjoutePlageIP::SelectionnerPrefixe(int32_t APrefixe) {
  for (size_t i = 0; i < FPrefixes.size(); ++i)
    if (FPrefixes[i] == APrefixe) icmbxMasque->SetItemIndex(static_cast<int32_t>(i));
  MettreAJourIndication();
}

void TFicheAjoutePlageIP::MettreAJourIndication() {
  const std::vector<TypeAdresseIP> b = GetBlocs();
  lblIndicationPlageAutorisee->SetCaption(b.empty() ? String() : IndicationBloc(b[0]));
}

void TFicheAjoutePlageIP::SaisirPlage(bool AFin, StringView ATexte) {
  TypeAdresseIP a = TypeAdresseIP::FromString(ATexte);
  if (a.EstVide()) {
    AfficherInformation(ChargerRessource(SAdresseInvalidePlage));
    return;
  }
  a.Prefixe = 0;
  if (!AFin) {
    KVPanelEditPlageDebut->SetCaption(TexteAdresseSeule(a));
    KVPanelEditPlageFin->SetCaption(TexteAdresseSeule(FinProposee(a)));
  } else {
    const TypeAdresseIP LDebut = TypeAdresseIP::FromString(KVPanelEditPlageDebut->GetCaption());
    if (!LDebut.EstVide() && a < LDebut) {
      // The old start must be copied to the end before it is overwritten by the new one.
      KVPanelEditPlageFin->SetCaption(KVPanelEditPlageDebut->GetCaption());
      KVPanelEditPlageDebut->SetCaption(TexteAdresseSeule(a));
    } else {
      KVPanelEditPlageFin->SetCaption(TexteAdresseSeule(a));
    }
  }
  CalculerBlocs();
}

void TFicheAjoutePlageIP::CalculerBlocs() {
  ilstbxMasquesAAjouter->ClearItems();
  const TypeAdresseIP d = TypeAdresseIP::FromString(KVPanelEditPlageDebut->GetCaption());
  // With no start there is nothing to compute, as when the range mode is chosen on a blank form:
  // the list stays empty.
  if (d.EstVide()) return;
  for (const TypeAdresseIP& b : BlocsDeLaPlage(d, TypeAdresseIP::FromString(KVPanelEditPlageFin->GetCaption())))
    ilstbxMasquesAAjouter->AddItem(b.EnChaine());
  if (ilstbxMasquesAAjouter->ItemCount() == 0) return;
  ilstbxMasquesAAjouter->SetVisible(true);
  lblPlagesAutorisees->SetVisible(true);
  btnOk->SetEnabled(true);
  KVPanelEditPlageFin->SetEnabled(true);
  KVPanelEditPlageFin->SetShowHint(true);
}

// Gives what the form would return now, in the mode that is checked. The range mode gives one
// block per line of the list; the block mode gives one block at most, and none while the address
// or the mask is missing.
std::vector<TypeAdresseIP> TFicheAjoutePlageIP::GetBlocs() const {
  std::vector<TypeAdresseIP> r;
  if (irdbtnConfigPlage->GetChecked()) {
    for (int32_t i = 0; i < ilstbxMasquesAAjouter->ItemCount(); ++i)
      r.push_back(TypeAdresseIP::FromString(ilstbxMasquesAAjouter->Item(i)));
    return r;
  }
  const int32_t i = icmbxMasque->GetItemIndex();
  if (KVPanelEditIPDebut->GetCaption().empty() || i < 0) return r;
  const int32_t n = PrefixeElement(icmbxMasque->Item(i));
  if (n < 0) return r;
  r.push_back(TypeAdresseIP::FromString(KVPanelEditIPDebut->GetCaption() + Format(u"/%d", n)));
  return r;
}

int32_t TFicheAjoutePlageIP::LargeurElementMasque(TCanvas& ACanvas) {
  // A first column at 0 means not yet measured. Setting it to 5 ends that state, so the texts are
  // measured once, with the font of the first canvas passed in.
  if (FColonnesMasque[0] == 0) {
    FColonnesMasque[0] = 5;
    FColonnesMasque[1] = FColonnesMasque[0] + ACanvas.TextWidth(u"/32   ");
    FColonnesMasque[2] = FColonnesMasque[1] + ACanvas.TextWidth(u"255.255.255.255   ");
    int32_t LLibelle = 0;
    for (int32_t n : {32, 8, 16, 24}) LLibelle = std::max(LLibelle, ACanvas.TextWidth(TexteLibelleClasse(n)));
    FLargeurIPv4 = FColonnesMasque[2] + LLibelle;
    FLargeurIPv6 = FColonnesMasque[0] + ACanvas.TextWidth(u"/128");
  }
  // FLongueurMasque is set by RemplirMasques; IPv6 items need room for the prefix column alone.
  return FLongueurMasque == 128 ? FLargeurIPv6 : FLargeurIPv4;
}

void TFicheAjoutePlageIP::DessinerElementMasque(TCanvas& ACanvas, int32_t AIndex, const TRect& R, bool AFerme) {
  if (AIndex < 0 || AIndex >= icmbxMasque->ItemCount()) return;
  const String LTexte = icmbxMasque->Item(AIndex);
  std::vector<String> LParties;
  size_t d = 0;
  // Runs one step past the end so that the last part is stored as well. Even an empty text gives
  // one part, which makes LParties[0] valid below.
  for (size_t i = 0; i <= LTexte.size(); ++i)
    if (i == LTexte.size() || LTexte[i] == u';') {
      LParties.push_back(LTexte.substr(d, i - d));
      d = i + 1;
    }
  // Centres the text in height; max keeps it from starting above the rectangle when the line is
  // too low for the font.
  const int32_t y = R.Top + std::max(0, (R.Height() - ACanvas.TextHeight(LTexte)) / 2);
  if (AFerme) {
    ACanvas.TextOut(R.Left + 2, y, LParties[0]);
    return;
  }
  // Called for its effect: the column positions must be measured before they are used, even if the
  // list has not asked for its width yet.
  LargeurElementMasque(ACanvas);
  ACanvas.FillRect(R);
  // An IPv6 item has a single part and an unlabelled IPv4 one has two, so the loop stops at the
  // parts present; the limit of 3 is the number of columns.
  for (size_t i = 0; i < LParties.size() && i < 3; ++i) ACanvas.TextOut(R.Left + FColonnesMasque[i], y, LParties[i]);
}
