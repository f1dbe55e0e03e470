/*
 * Shows and edits the settings of the automatic updates, and writes a change to the client as soon
 * as it is made. The constructor builds the controls without data; Initialiser must then supply
 * the client, which the search, journal and start-service handlers use without testing it.
 * Initialiser reads the service state, the settings and the best version, then has Disposer stack
 * what is visible. A click on a box or a new time goes the other way: LireParametres rebuilds the
 * settings from the controls and SetParam sends them. Two layouts share this path, a group box
 * with two radio buttons or single check boxes, so reading, enabling and placing must agree on
 * which one is in use.
 */
#include "FrameConfigMaj.h"

#include <algorithm>
#include <cmath>

#include "base/AfficherSaufGrave.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/Times.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/EditeursListe.h"
#include "relay_qt/FrameJournalEvenements.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/GestionnaireServicesSysteme.h"

namespace {

constexpr int32_t CMarge = 8;
constexpr int32_t CLargeur = 560;
constexpr int32_t CHauteurLigne = 22;

TKVLabel* LibelleConfigMaj(TWinControl* AParent, StringView ANom) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  L->SetParent(AParent);
  L->SetAutoSize(true);
  return L;
}

// Serves both check boxes and radio buttons. The position given here is provisional: the
// constructor's SetBounds or Disposer sets the real one.
template <class T>
T* CaseConfigMaj(TWinControl* AParent, StringView ANom, int32_t ALargeur) {
  auto* C = Creer<T>(AParent);
  C->SetName(ANom);
  C->SetParent(AParent);
  C->SetBounds(0, 0, ALargeur, 20);
  return C;
}

// The colour is changed on the font object itself, so the label is then told through
// PoliceModifiee.
void ColorerLibelle(TKVLabel* L, TColor ACouleur) {
  L->Font().SetColor(ACouleur);
  L->PoliceModifiee();
}

}  // namespace

TFrameConfigMaj::TFrameConfigMaj(TComponent* AOwner) : TKVSkinFrame(AOwner) {
  SetName(u"FrameConfigMaj");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, CLargeur, 240);
  // Sampled once, while the frame is built: keys pressed later do not switch the layout, even when
  // Initialiser runs again.
  FDispositionAvancee = ShiftEtCtrlTenus();

  LabelConnecte = LibelleConfigMaj(this, u"LabelConnecte");
  hlAction = LibelleConfigMaj(this, u"hlAction");
  hlAction->SetLblStyle(lHyperText);
  hlAction->SetVisible(false);
  hlAction->OnClick = [this](TComponent*) { hlActionClick(); };

  gbMajAutomatique = Creer<TKVCheckBoxGroupBox>(this);
  gbMajAutomatique->SetName(u"gbMajAutomatique");
  gbMajAutomatique->SetParent(this);
  gbMajAutomatique->SetBounds(CMarge, 0, CLargeur - 2 * CMarge, 80);
  gbMajAutomatique->SetCaption(ChargerRessource(SGbMajAutomatique));
  gbMajAutomatique->SetOnCBClick([this](TComponent*) { SurModifMajAutomatique(); });
  rbMajHeureFixe = CaseConfigMaj<TKVRadioButton>(gbMajAutomatique, u"rbMajHeureFixe", 300);
  rbMajHeureFixe->SetCaption(ChargerRessource(SRbMajHeureFixe));
  rbMajHeureFixe->SetBounds(16, 24, 300, 20);
  // The width has to follow the caption, because Disposer places the time editor against this
  // control's right edge.
  rbMajHeureFixe->SetAutoSize(true);
  rbMajDesQuePossible = CaseConfigMaj<TKVRadioButton>(gbMajAutomatique, u"rbMajDesQuePossible", 400);
  rbMajDesQuePossible->SetCaption(ChargerRessource(SRbMajDesQuePossible));
  rbMajDesQuePossible->SetBounds(16, 50, 400, 20);
  for (TKVRadioButton* r : {rbMajHeureFixe, rbMajDesQuePossible})
    r->OnClick = [this](TComponent*) { SurModifMajAutomatique(); };

  PanelMajHeureFixe = CreerPanneauFiche(this, u"PanelMajHeureFixe", alNone, 0);
  PanelMajHeureFixe->SetBounds(CMarge, 0, CLargeur - 2 * CMarge, CHauteurLigne);
  cbMajHeureFixe = CaseConfigMaj<TKVCheckBox>(PanelMajHeureFixe, u"cbMajHeureFixe", 300);
  cbMajHeureFixe->SetCaption(ChargerRessource(SRbMajHeureFixe));
  cbMajHeureFixe->SetAutoSize(true);
  cbMajDesQuePossible = CaseConfigMaj<TKVCheckBox>(this, u"cbMajDesQuePossible", 400);
  cbMajDesQuePossible->SetCaption(ChargerRessource(SGbMajAutomatique));
  // No caption yet: its text depends on the mode read from the client, so AfficherParametres sets
  // it.
  cbMajDemarrage = CaseConfigMaj<TKVCheckBox>(this, u"cbMajDemarrage", 440);
  for (TKVCheckBox* c : {cbMajHeureFixe, cbMajDesQuePossible, cbMajDemarrage})
    c->OnClick = [this](TComponent*) { SurModifMajAutomatique(); };

  // Created without a parent on purpose: Disposer attaches it to the parent of the fixed-time
  // control in use.
  edHeureMaj = Creer<TKVPanelEdit>(this);
  edHeureMaj->SetName(u"edHeureMaj");
  edHeureMaj->OnClick = [this](TComponent*) { edHeureMajClick(); };

  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons", alNone, 0);
  PanelBoutons->SetBounds(CMarge, 0, CLargeur - 2 * CMarge, 30);
  btnRechercherMaj = Creer<TKVButton>(PanelBoutons);
  btnRechercherMaj->SetName(u"btnRechercherMaj");
  btnRechercherMaj->SetParent(PanelBoutons);
  btnRechercherMaj->SetCaption(ChargerRessource(SBtnRechercherMaj));
  btnRechercherMaj->SetBounds(0, 3, 260, 24);
  btnRechercherMaj->OnClick = [this](TComponent*) { btnRechercherMajClick(); };
  btnJournal = Creer<TKVButton>(PanelBoutons);
  btnJournal->SetName(u"btnJournal");
  btnJournal->SetParent(PanelBoutons);
  btnJournal->SetCaption(ChargerRessource(SBtnJournalSvcMaj));
  btnJournal->SetBounds(268, 3, 270, 24);
  btnJournal->OnClick = [this](TComponent*) { btnJournalClick(); };

  LabelMeilleureVersion = LibelleConfigMaj(this, u"LabelMeilleureVersion");
  ColorerLibelle(LabelMeilleureVersion, CouleurRougeErreur(false));

  // This action and the next are replaceable functions. Their callers test them first, so an empty
  // one does nothing.
  DemarrerServiceMaj = [] { DemarrerServiceWindows(String(CNomServiceSvcMaj), false, false); };
  // The form is modal and belongs to this one call; the scope guard deletes it even if Afficher
  // raises.
  AfficherJournal = [this](ISourceJournalEvenements* ASource, const std::vector<String>& ACategories) {
    auto* F = Creer<TFicheModaleJournalEvenements>(this);
    const auto LLiberer = SurSortie([&] { delete F; });
    F->Afficher(ASource, ACategories);
  };
}

// AClient must not be null. Can be called again: hlActionClick does so with the same client once
// the service has been started.
void TFrameConfigMaj::Initialiser(IClientSvcMaj* AClient) {
  FClient = TRef(AClient);
  TRef<IInformationApplication> i = FClient->GetInformationApplication();
  FNomAffichage = i ? i->GetNomApplication() : String();
  try {
    FClient->AttendreConnexion();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // The state line says what follows.
  }
  // Undoes what an earlier pass may have left, a visible link or disabled buttons, before the
  // state is judged again.
  hlAction->SetVisible(false);
  btnRechercherMaj->SetEnabled(true);
  btnJournal->SetEnabled(true);
  String LTexte;
  TypeInfosServiceNT LService;
  // A stopped service is looked for first, as it is the one state the user can act on from here.
  // When the service's details cannot be read, the client's own answers decide.
  if (TServiceControlManager::GetInfosServiceNT(String(CNomServiceSvcMaj), LService) &&
      LService.Etat == CEtatServiceArrete) {
    ColorerLibelle(LabelConnecte, CouleurRougeErreur(false));
    LabelConnecte->SetCaption(ChargerRessource(SServiceMajArrete));
    LabelConnecte->SetVisible(true);
    hlAction->SetCaption(ChargerRessource(SServiceMajDemarrer));
    hlAction->SetVisible(true);
  } else {
    bool LPret = false, LInternet = false;
    try {
      LPret = FClient->EstPret();
      // Asked only of a ready client. If this call raises, LPret falls back to false and the state
      // shown is "not connected", not "download unreachable".
      LInternet = LPret && FClient->ServiceTelechargementAccessible();
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      LPret = false;
    }
    if (LPret && !LInternet) {
      ColorerLibelle(LabelConnecte, CouleurOrangeTexte());
      LTexte = ChargerRessource(STelechargementInaccessibleSvcMaj);
    } else if (LPret) {
      ColorerLibelle(LabelConnecte, CouleurVerte(false));
      // In the simple layout a working connection leaves the text empty, which hides the label and
      // lets Disposer close the gap.
      if (FDispositionAvancee) LTexte = ChargerRessource(SConnecteSvcMaj);
    } else {
      ColorerLibelle(LabelConnecte, CouleurRougeErreur(false));
      LTexte = ChargerRessource(SNonConnecteSvcMaj);
      btnRechercherMaj->SetEnabled(false);
      btnJournal->SetEnabled(false);
    }
    LabelConnecte->SetCaption(LTexte.empty() ? String() : Format(LTexte, {FNomAffichage}));
    LabelConnecte->SetVisible(!LTexte.empty());
  }
  AfficherParametres();
  // Must come after AfficherParametres, which sets FModeDerniereVersion, and before Disposer,
  // which moves the journal button according to FRechercheMasquee.
  FRechercheMasquee = !FModeDerniereVersion && FClient->GetMeilleureVersion().Numeros.empty();
  btnRechercherMaj->SetVisible(!FRechercheMasquee);
  RemplirMeilleureVersion();
  Disposer();
}

// Fills the controls through the SansClick setters: their click handler would send LireParametres
// to the client while other boxes still hold old values.
void TFrameConfigMaj::AfficherParametres() {
  const TypeParamClientSvcMaj p = FClient->GetParam();
  FModeHeureFixe = p.OptionsMaj.Contient(osmMajHeureFixe);
  FModeDerniereVersion = p.OptionsMaj.Contient(osmDerniereVersion);
  gbMajAutomatique->SetVisible(FDispositionAvancee);
  PanelMajHeureFixe->SetVisible(FModeHeureFixe && !FDispositionAvancee);
  cbMajDesQuePossible->SetVisible(!FModeHeureFixe && !FDispositionAvancee);
  // In the simple layout this box needs both the fixed time and osmDerniereVersion. Even hidden it
  // is loaded below, since LireParametres reads it back in both layouts.
  cbMajDemarrage->SetVisible(FDispositionAvancee || (FModeHeureFixe && FModeDerniereVersion));
  const bool LAuto = p.OptionsMaj.Contient(osmMajAutomatique);
  gbMajAutomatique->SetCBCheckedSansClick(LAuto);
  cbMajHeureFixe->SetCheckedSansClick(LAuto);
  cbMajDesQuePossible->SetCheckedSansClick(LAuto);
  rbMajHeureFixe->SetCheckedSansClick(FModeHeureFixe);
  rbMajDesQuePossible->SetCheckedSansClick(!FModeHeureFixe);
  cbMajDemarrage->SetCaption(FModeDerniereVersion ? Format(ChargerRessource(SMajDemarragePrincipal), {FNomAffichage})
                                                  : ChargerRessource(SMajDemarrageSecondaire));
  cbMajDemarrage->SetCheckedSansClick(p.MajDemarrage);
  // Minutes since midnight, while the time routines take a fraction of a day: 870 / 1440.0 =
  // 0.604..., shown as 14:30. The divisor must stay a floating-point number, or the division would
  // give 0.
  FHeureMaj = p.HeureMaj;
  edHeureMaj->SetCaption(TCustomTime::FormatHeure(FHeureMaj / 1440.0));
  MettreAJourEtats();
}

// The simple layout without a fixed time needs nothing here, as Disposer hides the time editor.
void TFrameConfigMaj::MettreAJourEtats() {
  if (FDispositionAvancee) {
    const bool LAuto = gbMajAutomatique->GetCBChecked();
    rbMajHeureFixe->SetEnabled(LAuto);
    rbMajDesQuePossible->SetEnabled(LAuto);
    edHeureMaj->SetEnabled(LAuto && rbMajHeureFixe->GetChecked());
  } else if (FModeHeureFixe) {
    edHeureMaj->SetEnabled(cbMajHeureFixe->GetChecked());
  }
}

// Builds the settings from a fresh value. In the simple layout no control changes the mode, so it
// comes from FModeHeureFixe as last read; in the advanced one the radio button decides.
TypeParamClientSvcMaj TFrameConfigMaj::LireParametres() const {
  TypeParamClientSvcMaj p;
  if (FDispositionAvancee) {
    if (gbMajAutomatique->GetCBChecked()) p.OptionsMaj.Inclure(osmMajAutomatique);
    if (rbMajHeureFixe->GetChecked()) p.OptionsMaj.Inclure(osmMajHeureFixe);
  } else if (FModeHeureFixe) {
    p.OptionsMaj.Inclure(osmMajHeureFixe);
    if (cbMajHeureFixe->GetChecked()) p.OptionsMaj.Inclure(osmMajAutomatique);
  } else if (cbMajDesQuePossible->GetChecked()) {
    p.OptionsMaj.Inclure(osmMajAutomatique);
  }
  // No control shows this option; it is returned as read, otherwise the first click would clear
  // it.
  if (FModeDerniereVersion) p.OptionsMaj.Inclure(osmDerniereVersion);
  p.HeureMaj = FHeureMaj;
  p.MajDemarrage = cbMajDemarrage->GetChecked();
  return p;
}

void TFrameConfigMaj::SurModifMajAutomatique() {
  MettreAJourEtats();
  // There is no client until Initialiser has run; a click before that changes the display alone.
  if (FClient) FClient->SetParam(LireParametres());
}

void TFrameConfigMaj::edHeureMajClick() {
  if (!edHeureMaj->GetEnabled()) return;
  TypeToucheDeValidation LTouche = tvAucune;
  double LHeure = FHeureMaj / 1440.0;
  String LTexte;
  // The entry starts from the current time, and the setting stays untouched unless the editor
  // returns true.
  if (SaisirHeureDansControle(edHeureMaj, LTouche, LHeure, LTexte)) AppliquerHeureMaj(LHeure);
}

void TFrameConfigMaj::AppliquerHeureMaj(double AHeure) {
  // Rounded, not truncated: 8:24 is 504 / 1440 = 0.35, and a product falling just under 504 would
  // otherwise lose a minute. The caption is rebuilt from the rounded value, so it matches what is
  // sent.
  FHeureMaj = static_cast<int32_t>(std::lround(AHeure * 1440.0));
  edHeureMaj->SetCaption(TCustomTime::FormatHeure(FHeureMaj / 1440.0));
  if (FClient) FClient->SetParam(LireParametres());
}

void TFrameConfigMaj::btnRechercherMajClick() {
  try {
    // The label is refreshed here only when the call returns false. An EAbort ends the search
    // without a message.
    if (!FClient->RechercherMiseAJour()) RemplirMeilleureVersion();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    AfficherInformationSaufGrave(e);
  }
}

void TFrameConfigMaj::btnJournalClick() {
  std::vector<String> LCategories;
  // The keys are tested at the click, independently of the layout: without them the journal gets
  // the single category HIST, with them an empty list.
  if (!ShiftEtCtrlTenus()) LCategories.push_back(u"HIST"_s);
  if (AfficherJournal) AfficherJournal(FClient.Get(), LCategories);
}

void TFrameConfigMaj::hlActionClick() {
  if (DemarrerServiceMaj) DemarrerServiceMaj();
  // Comes between the start and Initialiser, which asks the same TServiceControlManager for the
  // state again. If the start raises, neither runs and the display stays as it was.
  TServiceControlManager::NouveauCycle();
  Initialiser(FClient.Get());
}

void TFrameConfigMaj::RemplirMeilleureVersion() {
  const TypeVersion LMeilleure = FClient->GetMeilleureVersion();
  TRef<IInformationApplication> i = FClient->GetInformationApplication();
  // The version must be strictly newer than the application's; an equal one, or missing
  // application information, empties the label.
  if (i && LMeilleure > i->GetVersion())
    LabelMeilleureVersion->SetCaption(
        Format(ChargerRessource(SMajDisponible), {i->GetLibelleVersion(LMeilleure, 4, 1)}));
  else
    LabelMeilleureVersion->SetCaption(String());
}

// Stacks the visible controls from the top, so their visibility must be set beforehand. With just
// the fixed-time panel shown, it sits at 8, the buttons at 8 + 22 + 4 = 34 and the version label
// at 34 + 30 + 4 = 68.
void TFrameConfigMaj::Disposer() {
  int32_t Y = CMarge;
  const auto LPlacer = [&](TControl* C, int32_t X, int32_t AHauteur) {
    if (!C->GetVisible()) return;
    C->SetBounds(X, Y, C->GetWidth(), C->GetHeight());
    Y += AHauteur;
  };
  LPlacer(LabelConnecte, CMarge, CHauteurLigne);
  LPlacer(hlAction, CMarge, CHauteurLigne);
  LPlacer(gbMajAutomatique, CMarge, gbMajAutomatique->GetHeight() + 4);
  LPlacer(PanelMajHeureFixe, CMarge, CHauteurLigne + 4);
  LPlacer(cbMajDesQuePossible, CMarge, CHauteurLigne + 4);
  LPlacer(cbMajDemarrage, CMarge, CHauteurLigne + 4);
  // The time editor sits 5 pixels right of the fixed-time control in use, centred on it, inside their parent.
  TControl* LReference = FDispositionAvancee ? static_cast<TControl*>(rbMajHeureFixe) : cbMajHeureFixe;
  // The parent comes first, as the bounds computed next are relative to it.
  edHeureMaj->SetParent(LReference->GetParent());
  // With a check box 20 high at the top of the 22-pixel panel, this gives 0. The inner max keeps
  // the upper bound from going below the lower one, which std::clamp does not allow.
  const int32_t LHautEdition = std::clamp(LReference->GetTop() + (LReference->GetHeight() - 20) / 2, 0,
                                          std::max(0, LReference->GetParent()->GetClientHeight() - 20));
  edHeureMaj->SetBounds(LReference->GetLeft() + LReference->GetWidth() + 5, LHautEdition, 60, 20);
  edHeureMaj->SetVisible(FDispositionAvancee || FModeHeureFixe);
  // Without a search button, the journal button takes its place.
  btnJournal->SetLeft(FRechercheMasquee ? 0 : btnRechercherMaj->GetLeft() + btnRechercherMaj->GetWidth() + 8);
  LPlacer(PanelBoutons, CMarge, PanelBoutons->GetHeight() + 4);
  LabelMeilleureVersion->SetBounds(CMarge, Y, LabelMeilleureVersion->GetWidth(), LabelMeilleureVersion->GetHeight());
  // The frame ends one margin below the version label, which counts even when its caption is
  // empty.
  SetHeight(LabelMeilleureVersion->GetTop() + LabelMeilleureVersion->GetHeight() + CMarge);
}
