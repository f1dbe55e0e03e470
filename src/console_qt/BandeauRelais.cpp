/*
 * Builds the console's banners for a relay and for the list of remote servers, and turns the
 * relay's state into texts, one command button and a selected tab. SetServeur binds the relay
 * banner: it wraps the relay's commands in actions and subscribes a TAbonnement, whose
 * notifications drive the rest. SurChangementEtat starts with ActualiserBouton, which ends with
 * ActualiserTextes, so a state change refreshes everything while a plain refresh touches the texts
 * only. What a state shows is read from EtatBandeauRelais. The two factories check the entity,
 * build the banner, then connect the About command and the assistance actions.
 */
#include "console_qt/BandeauRelais.h"

#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/InformationApplication.h"
#include "console_qt/CrochetsAssistance.h"
#include "console_qt/EtatsBandeauRelais.h"
#include "console_qt/MenuConfiguration.h"
#include "console_qt/MenuPrincipal.h"
#include "controls/ControlesStandard.h"
#include "controls/GaugeInfinie.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/UtilitairesControles.h"
#include "servers/GestionServeurAdministreRelais.h"

// --- TActionServeurAS

TActionServeurAS::TActionServeurAS(TComponent* AOwner, TActionServeur* AAction)
    : TCustomAction(AOwner), FAction(AAction) {
  // The action only points at the server's command, so the server must outlive it.
  SetTag(FAction->IndexGroupe);
  // Fills the caption, visibility and enabled state at once, so the action is right before its
  // first display.
  TActionServeurAS::Update();
}

// The command recomputes its own state first; copying before that would show the previous one.
bool TActionServeurAS::Update() {
  FAction->MettreAJour();
  SetCaption(FAction->Libelle);
  SetVisible(FAction->Visible);
  SetEnabled(FAction->Actif);
  return true;
}

bool TActionServeurAS::Execute() {
  FAction->Executer();
  return true;
}

// --- The relay banner

// The banner's subscriptions to its relay (counted: the relay's fan-outs hold interfaces).
class TFrameBandeauRelais::TAbonnement
    : public TImplemente<TObjetInterfacable, IActualisable, IAbonneGestionServeurAdministre> {
 public:
  // The pointer back to the banner is not counted. The banner's destructor clears it, so a
  // notification reaching this object later, while a fan-out still holds it, does nothing.
  explicit TAbonnement(TFrameBandeauRelais* ABandeau) : TImplemente(true), FBandeau(ABandeau) {}
  void Actualiser() override {
    if (FBandeau) FBandeau->ActualiserTextes();
  }
  void SurSignalement(TGestionServeurAdministre*) override {
    if (FBandeau) FBandeau->ActualiserBouton();
  }
  void SurChangementEtat(TGestionServeurAdministre*) override {
    if (FBandeau) FBandeau->SurChangementEtat();
  }
  void SurModificationLibelles(TGestionServeurAdministre*) override {}
  TFrameBandeauRelais* FBandeau;
};

TFrameBandeauRelais::TFrameBandeauRelais(TComponent* AOwner, TColor ACouleur) : TKVSkinFrame(AOwner) {
  SetColor(ACouleur);
  SetHeight(EchelleDPICanevas(96));
  PanelEtat = Creer<TKVSkinPanel>(this);
  PanelEtat->SetParent(this);
  PanelEtat->SetAlign(alClient);
  PanelEtat->SetBevelOuter(bvNone);
  PanelEtat->SetColor(ACouleur);
  PanelEtat->OnResize = [this](TComponent*) { PlacerBouton(); };
  LabelEtat = Creer<TKVLabel>(this);
  LabelEtat->SetParent(PanelEtat);
  LabelEtat->SetBounds(EchelleDPICanevas(12), EchelleDPICanevas(6), EchelleDPICanevas(400), EchelleDPICanevas(40));
  // Shown only until the first ActualiserTextes that finds the relay's extensions.
  LabelEtat->SetCaption(ChargerRessource(SRelaisEnService));
  LabelEtat->Font().SetSize(24);
  LabelEtat->Font().SetStyle({fsBold});
  LabelEtat->Font().SetColor(JeuCouleursSkin().CouleurFoncee);
  LabelEtat->PoliceModifiee();
  LabelCnxEnCours = Creer<TKVLabel>(this);
  LabelCnxEnCours->SetParent(PanelEtat);
  LabelCnxEnCours->SetBounds(EchelleDPICanevas(14), EchelleDPICanevas(48), EchelleDPICanevas(260),
                             EchelleDPICanevas(16));
  LabelCnxEnCours->SetCaption(ChargerRessource(SConnexionEnCours));
  KVGaugeInfinie = Creer<TKVGaugeInfinie>(this);
  KVGaugeInfinie->SetParent(PanelEtat);
  KVGaugeInfinie->SetBounds(EchelleDPICanevas(280), EchelleDPICanevas(50), EchelleDPICanevas(120),
                            EchelleDPICanevas(12));
  BtnAction = Creer<TKVButton>(this);
  BtnAction->SetParent(PanelEtat);
  BtnAction->SetAutoSize(true);
  // The action is looked up at click time, so this one handler serves whichever command the
  // relay's state has put on the button. It is null until SetServeur has run.
  BtnAction->OnClick = [this](TComponent*) {
    if (FActionBouton != nullptr) FActionBouton->Execute();
  };
  PanelBase = Creer<TKVSkinPanel>(this);
  PanelBase->SetParent(this);
  PanelBase->SetAlign(alBottom);
  PanelBase->SetHeight(EchelleDPICanevas(26));
  PanelBase->SetBevelOuter(bvNone);
  // White in the light theme, the window's background in the dark one.
  PanelBase->SetCouleurDynamique([] { return CouleurFondFenetre(); });
  LabelNomBase = Creer<TKVLabel>(this);
  LabelNomBase->SetParent(PanelBase);
  LabelNomBase->SetBounds(EchelleDPICanevas(12), EchelleDPICanevas(4), EchelleDPICanevas(500), EchelleDPICanevas(18));
  LabelNomBase->Font().SetSize(12);
  LabelNomBase->Font().SetStyle({fsBold});
  LabelNomBase->PoliceModifiee();
}

// The work goes through SansLever because an exception leaving a destructor would end the program.
// The relay must still exist here, since both subscriptions are withdrawn from it.
TFrameBandeauRelais::~TFrameBandeauRelais() {
  SansLever("~TFrameBandeauRelais", [&] {
    if (TAbonnement* a = FAbonnement.Get()) {
      // Cleared before unsubscribing, so that no notification can reach a banner being destroyed.
      a->FBandeau = nullptr;
      if (FServeur != nullptr) {
        FServeur->GetAbonnes().Desabonner(a);
        FServeur->DesabonnerActualisation(a, false);
      }
    }
  });
}

// Depends on the button's width, which follows its caption, so it runs after a caption change as
// well as on a resize. At a scale of 1, a panel of 800 and a button of 120 give 800 - 120 - 5 =
// 675.
void TFrameBandeauRelais::PlacerBouton() {
  BtnAction->SetLeft(PanelEtat->GetWidth() - BtnAction->GetWidth() - EchelleDPICanevas(5));
  BtnAction->SetTop(EchelleDPICanevas(10));
}

// Call it once, with a non-null relay: nothing here withdraws an earlier subscription. It must
// come before GetInfosMenus, which hands out the actions created here.
void TFrameBandeauRelais::SetServeur(TGestionServeurAdministreRelais* AServeur) {
  FServeur = AServeur;
  FActionArret = Creer<TActionServeurAS>(this, &FServeur->GetActionArretApplication());
  FActionServiceWindows = Creer<TActionServeurAS>(this, &FServeur->GetActionServiceWindows());
  FActionConnexion = Creer<TActionServeurAS>(this, &FServeur->GetActionConnexion());
  FActionMiseEnService = Creer<TActionServeurAS>(this, &FServeur->GetActionMiseEnService());
  FAbonnement = NouveauRef<TAbonnement>(this);
  // One object receives both the state notifications and the refreshes; the destructor has to
  // withdraw it from each.
  FServeur->GetAbonnes().Abonner(FAbonnement.Get());
  FServeur->AbonnerActualisation(FAbonnement.Get(), false);
  // Gives the banner its first real content without waiting for a notification.
  ActualiserBouton();
}

// Chooses the button's command from the relay's state, then refreshes the connection and the
// texts. Does nothing before SetServeur.
void TFrameBandeauRelais::ActualiserBouton() {
  if (FServeur == nullptr) return;
  const TypeEtatBandeauRelais& e = EtatBandeauRelais(FServeur->GetEtatRelais());
  switch (e.Action) {
    case abrServiceWindows:
      FActionBouton = FActionServiceWindows;
      break;
    case abrConnexion:
      FActionBouton = FActionConnexion;
      break;
    case abrMiseEnService:
      FActionBouton = FActionMiseEnService;
      break;
  }
  // The action is updated before its caption, visibility and enabled state are copied to the
  // button, which does not follow the action by itself.
  FActionBouton->Update();
  BtnAction->SetCaption(FActionBouton->GetCaption());
  BtnAction->SetVisible(FActionBouton->GetVisible());
  BtnAction->SetEnabled(FActionBouton->GetEnabled());
  // The new caption may have changed the button's width, so its left edge is computed again.
  PlacerBouton();
  // Refreshed before the texts, which only display what the connection already holds. A refusal
  // must not stop the banner's update, so just the grave exceptions go through.
  if (TGestionASConnexionServeurSecondaire* c = FServeur->GetGestionASConnexionServeurSecondaire()) {
    try {
      c->Actualiser();
    } catch (const Exception& e) {
      // Refused before the login: the texts keep what was read.
      if (EstGraveNePasIgnorer(e)) throw;
    }
  }
  ActualiserTextes();
}

// Rewrites the texts, the gauge and the button's visibility without choosing the command again.
// While the relay lacks its publication or its connection extension, the banner is left as it
// stands.
void TFrameBandeauRelais::ActualiserTextes() {
  if (FServeur == nullptr) return;
  TGestionASConnexionServeurSecondaire* c = FServeur->GetGestionASConnexionServeurSecondaire();
  if (FServeur->GetGestionASPublicationRelais() == nullptr || c == nullptr) return;
  const TypeInfosEtatConnexionServeur& LInfos = c->GetInfosEtatConnexion();
  const TypeEtatBandeauRelais& e = EtatBandeauRelais(FServeur->GetEtatRelais());
  // Locked before the relay's state was read: the lock's state, no command (the padlock comes first).
  const bool LVerrouille = FServeur->EstVerrouilleSansEtat();
  LabelEtat->SetCaption(ChargerRessource(LVerrouille ? SConsoleVerrouillee : *e.LibelleEtat));
  // Combines the visibility ActualiserBouton took from the action with the lock: a locked relay
  // hides the button even when its command is visible. It is computed from the action, not from
  // the button, so the button comes back once the lock is gone.
  BtnAction->SetVisible(FActionBouton != nullptr && FActionBouton->GetVisible() && !LVerrouille);
  // The connection caption and the gauge appear together, and the gauge's animation runs only
  // while it is visible.
  LabelCnxEnCours->SetVisible(e.Jauge);
  if (e.Jauge) LabelCnxEnCours->SetCaption(LibelleConnexionBandeauRelais(LInfos.Actif));
  KVGaugeInfinie->SetVisible(e.Jauge);
  if (e.Jauge)
    KVGaugeInfinie->Demarrer();
  else
    KVGaugeInfinie->Arreter();
  // A state that shows no database name, or an empty name, hides the whole bottom strip, and the
  // state panel, aligned to fill, takes its room.
  LabelNomBase->SetCaption(e.NomBase ? LInfos.NomBaseOuverte : String());
  PanelBase->SetVisible(!LabelNomBase->GetCaption().empty());
}

// Brings the banner up to date, then selects the tab the table gives for the new state. State 0, a
// state without a tab and a relay not on display all leave the current tab alone.
void TFrameBandeauRelais::SurChangementEtat() {
  ActualiserBouton();
  if (FServeur == nullptr) return;
  const uint8_t LEtat = FServeur->GetEtatRelais();
  if (LEtat == 0) return;
  const StringView LOnglet = EtatBandeauRelais(LEtat).Onglet;
  TControleAffichageEntite* LControle = FServeur->GetControleAffichage();
  if (LOnglet.empty() || LControle == nullptr) return;
  if (FServeur->EstVerrouille()) {
    // Selected without the login.
    if (TCollectionAffichage* c = FServeur->GetCollectionAffichage())
      if (TObjetAffichage* o = c->GetItemFromID(LOnglet)) o->Activer(false, false);
  } else {
    LControle->ActiverOnglet(String(LOnglet));
  }
}

// The actions and the flag sets match by position: the break goes with FActionArret, the elevation
// with FActionServiceWindows, and the last two have none. Reordering one list means reordering the
// other.
void TFrameBandeauRelais::GetInfosMenus(std::vector<TypeInfosMenus>& AInfosMenus) {
  AInfosMenus.push_back(CreerInfosMenus({ChargerRessource(SMenuFichier)}, {false}, {0},
                                        {FActionArret, FActionServiceWindows, FActionConnexion, FActionMiseEnService},
                                        {{OFM_Break}, {OFM_Elevation}, {}, {}}));
}

// --- The console's relay banner

TRef<IInformationApplication> TFrameBandeauRelaisVelarin::InformationAPropos() const {
  // The relay describes itself only when it is accessible and its state is 1 to 5. Otherwise, or
  // when it has no description to give, the one registered in the extension dictionary is used;
  // the result is null if that is missing too.
  const uint8_t LEtat = FServeur != nullptr ? FServeur->GetEtatRelais() : 0;
  if (FServeur != nullptr && !FServeur->EstInaccessible() && LEtat >= 1 && LEtat <= 5)
    if (TRef<IInformationApplication> i = FServeur->GetInformationApplication()) return i;
  TRef<IInterface> i;
  if (TSingletonDictionnaireExtensions::TryGetNonType(IInformationApplication::IID, i))
    return Supports<IInformationApplication>(i.Get());
  return nullptr;
}

void TFrameBandeauRelaisVelarin::SetGestionMenuConfiguration(TGestionMenuConfiguration* AGestionMenuConfiguration) {
  if (AGestionMenuConfiguration == nullptr) return;
  // The description is looked up at each click, so it follows the relay's current state. The
  // handler captures the banner and must not run after it is destroyed.
  AGestionMenuConfiguration->Action_APropos->OnExecute = [this](TComponent*) {
    if (AfficherAPropos) AfficherAPropos(InformationAPropos().Get());
  };
}

TControl* TInstanciateurFrameBandeauRelaisVelarin::InstancierBandeau(
    TComponent* AOwner, TMenuPrincipal*, TEntiteAdministrable* AEntite, int32_t, TColor ACouleurFond,
    const String& ALogoEnteteFicheAssistance, TGestionMenuConfiguration* AGestionMenuConfiguration,
    std::vector<TypeInfosMenus>& AInfosMenus, TRef<IInterface>& AFournisseurActionsAssistance) {
  // Checked before anything is created, so an entity of another type raises and leaves no banner
  // behind.
  auto* LRelais = dynamic_cast<TGestionServeurAdministreRelais*>(AEntite);
  if (LRelais == nullptr) throw EIntfCastError(u"Erreur interne : le bandeau du relais attend un relais");
  auto* b = Creer<TFrameBandeauRelaisVelarin>(AOwner, ACouleurFond);
  b->AfficherAPropos = FAfficherAPropos;
  // The order matters: the menus take the actions that SetServeur creates.
  b->SetServeur(LRelais);
  b->GetInfosMenus(AInfosMenus);
  b->SetGestionMenuConfiguration(AGestionMenuConfiguration);
  // The assistance actions come with the assistance screens, when they are installed.
  const auto& LFournisseur = CrochetsAssistanceConsole().FournisseurActions;
  // Without an installed provider the caller receives null and has no assistance actions to show.
  AFournisseurActionsAssistance = LFournisseur ? LFournisseur(LRelais, ALogoEnteteFicheAssistance, true) : nullptr;
  return b;
}

// --- The remote-server list's banner

TFrameBandeauListeServeursADistance::TFrameBandeauListeServeursADistance(TComponent* AOwner, TColor ACouleur,
                                                                         const String& ALibelle)
    : TKVSkinFrame(AOwner) {
  SetColor(ACouleur);
  SetHeight(EchelleDPICanevas(60));
  PanelEtat = Creer<TKVSkinPanel>(this);
  PanelEtat->SetParent(this);
  PanelEtat->SetAlign(alClient);
  PanelEtat->SetBevelOuter(bvNone);
  PanelEtat->SetShowCaption(false);
  PanelEtat->SetColor(ACouleur);
  LabelGestionDesPlannings = Creer<TKVLabel>(this);
  LabelGestionDesPlannings->SetParent(PanelEtat);
  LabelGestionDesPlannings->SetBounds(EchelleDPICanevas(12), EchelleDPICanevas(14), EchelleDPICanevas(600),
                                      EchelleDPICanevas(32));
  // An empty title falls back to the standard one.
  LabelGestionDesPlannings->SetCaption(ALibelle.empty() ? ChargerRessource(STitreListeServeursADistance) : ALibelle);
  LabelGestionDesPlannings->Font().SetSize(18);
  LabelGestionDesPlannings->Font().SetStyle({fsBold});
  LabelGestionDesPlannings->PoliceModifiee();
}

TControl* TInstanciateurFrameBandeauListeServeursADistance::InstancierBandeau(
    TComponent* AOwner, TMenuPrincipal* AMenuPrincipal, TEntiteAdministrable* AEntite, int32_t, TColor ACouleurFond,
    const String& ALogoEnteteFicheAssistance, TGestionMenuConfiguration* AGestionMenuConfiguration,
    std::vector<TypeInfosMenus>&, TRef<IInterface>& AFournisseurActionsAssistance) {
  // Both a missing entity and one of another kind are refused before the banner is created. This
  // banner adds no menus, so the menu list is left as received.
  if (AEntite == nullptr || AEntite->GetGenreEntite() != CGenreEntiteListeServeursDistants)
    throw EIntfCastError(u"Erreur interne : le bandeau de la liste attend la liste des serveurs");
  auto* b = Creer<TFrameBandeauListeServeursADistance>(AOwner, ACouleurFond, FLibelle);
  b->Entite = AEntite;
  b->MenuPrincipal = AMenuPrincipal;
  if (AGestionMenuConfiguration != nullptr)
    AGestionMenuConfiguration->Action_APropos->OnExecute = [LAfficher = FAfficherAPropos](TComponent*) {
      // The handler holds its own copy of the function, so it depends on neither the factory nor
      // the banner staying alive; an empty function makes the command do nothing.
      if (LAfficher) LAfficher();
    };
  const auto& LFournisseur = CrochetsAssistanceConsole().FournisseurActions;
  AFournisseurActionsAssistance = LFournisseur ? LFournisseur(AEntite, ALogoEnteteFicheAssistance, false) : nullptr;
  return b;
}
