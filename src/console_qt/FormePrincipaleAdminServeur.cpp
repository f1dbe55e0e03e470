/*
 * Runs the console's main window, which shows one active entity at a time with its banner, menus,
 * tabs and current screen. Notices from the manager, the active server, the refresher and the lock
 * reach the window through a counted subscription object or a callback. SurChangementServeurActif
 * takes down the old entity's parts before it puts up the new one's, and AfficherObjet does the
 * same for a single screen. Displays and switches that could cut into one already running go
 * through the deferred queue and check the window and the entity again when they run. Services
 * must be handed over before construction, and Initialiser then brings the colours, the banner
 * factories and the minimum size.
 */
#include "console_qt/FormePrincipaleAdminServeur.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "application/InformationApplicationOrvik.h"
#include "application/ServiceOrvikActualisation.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "console_qt/AfficheurMessagesServeur.h"
#include "console_qt/BarreServeurs.h"
#include "console_qt/CrochetsAssistance.h"
#include "console_qt/ImagesConsole.h"
#include "console_qt/MenuOrvikConsole.h"
#include "controls/EvenementsApplication.h"
#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/PopupMenu.h"
#include "controls/ScrollBox.h"
#include "controls/SkinPanel.h"
#include "controls/TuningEcranPrincipaux2022.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/MenuOrvik.h"
#include "discovery_qt/FicheSaisieConnexionClient.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"
#include "html/HtmlDocument.h"
#include "servers/ExtensionsServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/LoginServeurAdministre.h"
#include "system/TraceSimple.h"

// --- The window's subscriptions (counted: the fan-outs hold interfaces)

class TFormePrincipaleAdminServeur::TAbonnements
    : public TImplemente<TObjetInterfacable, IActualisable, IAbonneDemandeActionSurEntiteAdministrable,
                         IAbonneGestionServeurAdministre, IAbonneGestionServeursAdministres> {
 public:
  explicit TAbonnements(TFormePrincipaleAdminServeur* AFenetre) : TImplemente(true), Fenetre(AFenetre) {}
  void Actualiser() override {
    if (Fenetre) Fenetre->Actualiser();
  }
  void BasculerVers(const String& AIdentifiant) override {
    if (Fenetre) Fenetre->BasculerVers(AIdentifiant);
  }
  void Actualiser(const String& AIdentifiant) override {
    if (Fenetre) Fenetre->ActualiserTuile(AIdentifiant);
  }
  void SurSignalement(TGestionServeurAdministre*) override {}
  void SurChangementEtat(TGestionServeurAdministre* AServeur) override {
    if (Fenetre) Fenetre->SurChangementEtat(AServeur);
  }
  void SurModificationLibelles(TGestionServeurAdministre* AServeur) override {
    if (Fenetre) Fenetre->SurModificationLibelles(AServeur);
  }
  // The new server itself is not passed on: the window rereads the manager's whole list.
  void SurAjoutServeur(TGestionServeurAdministreSignale*) override {
    if (Fenetre) Fenetre->SurAjoutServeur();
  }
  void SurSuppressionServeur(TGestionServeurAdministreSignale* AServeur) override {
    if (Fenetre) Fenetre->SurSuppressionServeur(AServeur);
  }
  void SurChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                 bool AAvecDeverrouillage) override {
    if (Fenetre) Fenetre->SurChangementServeurActif(AAncienne, ANouvelle, AAvecDeverrouillage);
  }
  // Not owned. A fan-out may still hold a reference to this object after the window has gone, so
  // FormDestroy sets the pointer to null and the forwarding methods test it.
  TFormePrincipaleAdminServeur* Fenetre;
};

// The strip as the active entity sees it.
class TFormePrincipaleAdminServeur::TAdaptateurControle : public TControleAffichageEntite {
 public:
  explicit TAdaptateurControle(TFormePrincipaleAdminServeur* AFenetre) : FFenetre(AFenetre) {}
  // False is also what ActualiserAffichages passes when the structure of the tabs has changed, so
  // the strip is updated here as for a new structure.
  void Reconstruire() override { FFenetre->FControleOnglets->MettreAJour(false); }
  void MasquerEcrans() override { FFenetre->LibererFrameAffichage(); }
  bool ActiverOnglet(const String& AAdresse) override {
    return FFenetre->FControleOnglets->ActiverAdresse(AAdresse, false) != nullptr;
  }

 private:
  // Not owned. The window owns this adapter and takes it away from an entity that stops being
  // active.
  TFormePrincipaleAdminServeur* FFenetre;
};

// A display asked by the strip: run once no display is in progress; dropped with its entity.
class TFormePrincipaleAdminServeur::TTraitementDiffereChangementAffichage
    : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  TTraitementDiffereChangementAffichage(TFormePrincipaleAdminServeur* AFenetre, TEntiteAdministrable* AEntite,
                                        TObjetAffichage* AObjet)
      : TTraitementDiffereAbonneEntiteAdministrable(AEntite), FFenetre(AFenetre), FObjet(AObjet) {}
  // The base class answers first, for the entity itself. A request is then obsolete once its
  // entity is no longer the active one, because the tab it names belongs to the old collection; it
  // merely waits while another display is running.
  uint8_t GetEtat(bool ATerminee) override {
    const uint8_t e = TTraitementDiffereAbonneEntiteAdministrable::GetEtat(ATerminee);
    if (e != CTraitementPret) return e;
    if (!FFenetre || FFenetre->FEntiteActive != GetEntite()) return CTraitementObsolete;
    return FFenetre->FAffichageEnCours ? CTraitementPasPret : CTraitementPret;
  }

 protected:
  // The conditions of GetEtat are tested again because the window or the active entity may have
  // changed since. Accessibility is read now and not when the tab was chosen, so an entity lost in
  // between gets a null object.
  void ExecuterSurEntite() override {
    if (!FFenetre || FFenetre->FEntiteActive != GetEntite()) return;
    FFenetre->AfficherObjet(GetEntite()->EstAccessible() ? FObjet : nullptr);
  }

 private:
  QPointer<TFormePrincipaleAdminServeur> FFenetre;
  TObjetAffichage* FObjet;  // the entity's: used only while it exists
};

// A switch to a server asked from a screen ("Administrer"): once no display is in progress, the server
// becomes the active one, then its login is offered by a deferred unlock of its own (the server's state is
// not known yet: a relay tells it only to a logged-in user). Dropped with the server.
class TFormePrincipaleAdminServeur::TTraitementDiffereChangementServeurAdministre
    : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  TTraitementDiffereChangementServeurAdministre(TFormePrincipaleAdminServeur* AFenetre, TEntiteAdministrable* AEntite)
      : TTraitementDiffereAbonneEntiteAdministrable(AEntite), FFenetre(AFenetre) {}
  // Unlike the deferred display above, this does not compare the entity with the active one:
  // making another entity active is its purpose.
  uint8_t GetEtat(bool ATerminee) override {
    const uint8_t e = TTraitementDiffereAbonneEntiteAdministrable::GetEtat(ATerminee);
    if (e != CTraitementPret) return e;
    if (!FFenetre) return CTraitementObsolete;
    return FFenetre->FAffichageEnCours ? CTraitementPasPret : CTraitementPret;
  }

 protected:
  void ExecuterSurEntite() override {
    if (!FFenetre) return;
    TEntiteAdministrable* e = GetEntite();
    TEntiteAdministrable* LAncienne = FFenetre->FEntiteActive;
    // The window is itself a subscriber of the manager, so this broadcast runs its
    // SurChangementServeurActif, and the other subscribers learn of the switch by the same route.
    // False keeps the login out of that call; the unlock queued below offers it.
    FFenetre->FServices.GestionServeurs->GetAbonnes().Diffuser(
        [&](IAbonneGestionServeursAdministres& a) { a.SurChangementServeurActif(LAncienne, e, false); });
    // The subscribers run arbitrary code, and the guarded pointer is null if the window went away
    // during the broadcast.
    if (!FFenetre) return;
    TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereDeverrouillerGestionServeurAdministre>(e);
    FFenetre->FServices.GestionTraitementDiffere->Ajouter(t, true);
  }

 private:
  QPointer<TFormePrincipaleAdminServeur> FFenetre;
};

// A server switched off or unreachable: its state is shown once the input in progress has ended and the
// windows over the main window have closed.
class TFormePrincipaleAdminServeur::TTraitementDifferePassageALEtatEteint
    : public TTraitementDiffereApresSortieSaisieEtFermetureFiches {
 public:
  TTraitementDifferePassageALEtatEteint(TFormePrincipaleAdminServeur* AFenetre, TGestionServeurAdministre* AServeur)
      : TTraitementDiffereApresSortieSaisieEtFermetureFiches(AFenetre), FFenetre(AFenetre), FServeur(AServeur) {}
  void Executer() override {
    // The guarded pointer is cleared late in the destruction of the window, after FormDestroy has
    // begun its work; FEnDestruction covers the time between the two.
    if (!FFenetre || FFenetre->FEnDestruction) return;
    // The server may have gone meanwhile: only the active one is shown.
    if (FFenetre->FEntiteActive != nullptr && FFenetre->FEntiteActive == FServeur)
      FFenetre->RafraichirEtatEntite(FFenetre->FEntiteActive);
  }

 private:
  QPointer<TFormePrincipaleAdminServeur> FFenetre;
  const void* FServeur;  // compared only
};

// A tile to refresh; one at a time in the queue.
class TFormePrincipaleAdminServeur::TTraitementDiffereActualisationBarre : public TTraitementDiffere {
 public:
  // The fixed identifier is what ActualiserTuile looks for in the queue before it adds another
  // refresh.
  explicit TTraitementDiffereActualisationBarre(TFormePrincipaleAdminServeur* AFenetre)
      : TTraitementDiffere(CIdTraitementActualisationBarre), FFenetre(AFenetre) {}
  void Executer() override {
    if (FFenetre && FFenetre->FBarreServeurs != nullptr) FFenetre->FBarreServeurs->Actualiser();
  }

 private:
  QPointer<TFormePrincipaleAdminServeur> FFenetre;
};

// The lock button as the console lock drives it: its look, its down state and its delay menu.
class TFormePrincipaleAdminServeur::TBoutonVerrouillage : public TImplemente<TObjetInterfacable, IBoutonVerrouillage> {
 public:
  explicit TBoutonVerrouillage(TFormePrincipaleAdminServeur* AFenetre) : TImplemente(true), FFenetre(AFenetre) {}
  void Configurer(const TypeApparenceBoutonVerrouillage& AApparence,
                  std::function<void(bool ABoutonDroit)> ASurEnfonce) override {
    if (!FFenetre) return;
    TKVFlatBoutonImage* b = FFenetre->FBtnVerrou;
    // The lock describes its colours as plain integers with its own value for "no colour", which
    // must become the controls' clNone and not be cast as if it were a real colour.
    const auto Couleur = [](uint32_t c) { return c == CCouleurAucune ? clNone : static_cast<TColor>(c); };
    b->SetCaracteresGlyphe(TypeCodeChar(AApparence.Glyphe), TypeCodeChar(AApparence.GlypheAlterne),
                           Couleur(AApparence.CouleurGlyphe), Couleur(AApparence.CouleurGlypheAlterne));
    b->HintEnfonce = AApparence.BulleEnfonce;
    b->HintRelache = AApparence.BulleRelache;
    b->SetShowHint(AApparence.BulleAffichee);
    b->SetGroupIndex(AApparence.Groupe);
    b->SetAllowAllUp(AApparence.TousRelevesPermis);
    b->SetDrawButtonFace(AApparence.FaceDessinee);
    b->SetTabStop(AApparence.ArretTabulation);
    // The handler keeps a copy of the lock's callback, and passes true for the right button and
    // false for the others. FormDestroy removes it so that a late press cannot reach the lock.
    b->OnMouseDown = [ASurEnfonce](TComponent*, TMouseButton AButton, TShiftState, int32_t, int32_t) {
      if (ASurEnfonce) ASurEnfonce(AButton == mbRight);
    };
  }
  void Enfoncer(bool AEnfonce) override {
    if (FFenetre) FFenetre->FBtnVerrou->EnfoncerSansClic(AEnfonce);
  }
  void AfficherMenuDelais(const std::vector<TypeElementMenuDelai>& AElements,
                          std::function<void(int32_t ASecondes)> AChoix) override {
    if (!FFenetre) return;
    TKVFlatBoutonImage* b = FFenetre->FBtnVerrou;
    auto* LMenu = Creer<TKVPopupMenu>(FFenetre.data());
    const QPointer<TFormePrincipaleAdminServeur> LFenetre(FFenetre);
    // The menu lives for this call alone. The guard runs however the method is left, exception
    // included, and clears the window's FMenuDelais before the menu is deleted, so that field does
    // not point to a dead menu.
    const auto LLiberer = SurSortie([LFenetre, LMenu] {
      if (LFenetre) LFenetre->FMenuDelais = nullptr;
      delete LMenu;
    });
    for (const TypeElementMenuDelai& e : AElements) {
      // Each item takes its own copy of the callback and of the number of seconds, so a click
      // depends neither on the loop variable nor on the caller's list.
      TMenuItem* i = AjouterElementMenu(LMenu->Items(), e.Libelle, [AChoix, s = e.Secondes](TComponent*) {
        if (AChoix) AChoix(s);
      });
      i->SetChecked(e.Coche);
    }
    FFenetre->FMenuDelais = LMenu;
    // The point (0, height) in the button's own coordinates is its lower left corner, so the menu
    // opens just under it.
    const QPoint p = b->mapToGlobal(QPoint(0, b->GetHeight()));
    LMenu->Popup(p.x(), p.y());
  }

 private:
  QPointer<TFormePrincipaleAdminServeur> FFenetre;
};

// ---------------------------------------------------------------------------

namespace {
// The services handed over for the next window made on this thread.
thread_local TFormePrincipaleAdminServeur::TypeServices GServicesTransmis;
}  // namespace

// Must be called on the thread that makes the window, before it is made, because the store is per
// thread. The set stays there after a window has read it: a second window on the same thread
// starts with the same services unless this is called again.
void TFormePrincipaleAdminServeur::TransmettreServices(const TypeServices& AServices) { GServicesTransmis = AServices; }

TFormePrincipaleAdminServeur::TFormePrincipaleAdminServeur(TComponent* AOwner)
    : TKVFenetrePrincipaleCommune(AOwner), FServices(GServicesTransmis) {}

// The order matters. The controls come first because the rest fills or connects them; the
// subscription object comes next because the refresher and the manager are given it. FParametres
// still holds its defaults here, so the tile bar receives its real colours and the window its
// minimum size later, from Initialiser.
void TFormePrincipaleAdminServeur::AfterConstruction() {
  TKVFenetrePrincipaleCommune::AfterConstruction();
  SetPosition(poScreenCenter);
  if (FServices.InformationApplication) SetCaption(FServices.InformationApplication->GetNomApplication());
  CreerControles();
  FAbonnements = NouveauRef<TAbonnements>(this);
  TAbonnements* a = FAbonnements.Get();
  FAdaptateurControle = std::make_unique<TAdaptateurControle>(this);
  EnregistrerService();
  // The lock takes a plain callback rather than the subscription object, and that callback holds a
  // bare pointer to the window. The identifier is kept because FormDestroy needs it to take the
  // callback back.
  if (FServices.Verrouillage)
    FIdentifiantVerrouillage =
        FServices.Verrouillage->GetAbonnes().Ajouter([this](bool AVerrou) { SurChangementVerrouillage(AVerrou); });
  FServiceActualisation = NouvelleActualisation(10);
  FServiceActualisation->SetActif(true);
  FServiceActualisation->Abonner(a, false);
  if (FServices.GestionServeurs) FServices.GestionServeurs->GetAbonnes().Abonner(a);
  FBarreServeurs->Initialiser(FParametres.JeuxCouleurs, FServices.GestionServeurs.Get());
  // A first configuration menu, for no entity.
  FGestionMenuConfiguration = Creer<TGestionMenuConfigurationAdminServeur>(this, nullptr, CommandesConfiguration);
  FGestionMenuConfiguration->AttacherMenu(FCmdConfiguration);
  FBarreMenu->SetMenu(FMenuPrincipal);
  // The lock button, driven by the console lock (look, down state, delay menu on the right button).
  FBoutonVerrouillage = NouveauRef<TBoutonVerrouillage>(this);
  if (FServices.Verrouillage) FServices.Verrouillage->AttacherBouton(FBoutonVerrouillage.Get());
  // Without a notification area FTrayIcon stays null, and that is the test
  // ApplicationEventsMinimize uses to leave the window minimised in the ordinary way instead of
  // hiding it with nothing to bring it back.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    FTrayIcon = new QSystemTrayIcon(this);
    QObject::connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      // A single or a double click restores the window. The context click opens the menu at the
      // pointer, through the window's own popup menu rather than one attached to the icon.
      if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) {
        TrayIconDblClick();
      } else if (r == QSystemTrayIcon::Context) {
        const QPoint p = QCursor::pos();
        FPopupMenuTrayIcon->Popup(p.x(), p.y());
      }
    });
  } else {
    TTraceSimple::Tracer(u"Console", u"Pas de zone de notification : la fenêtre se réduit sans icône.", 0);
  }
  FApplicationEvents = Creer<TEvenementsApplication>(this);
  FApplicationEvents->SetName(u"ApplicationEvents");
  FApplicationEvents->OnMinimize = [this](TComponent*) { ApplicationEventsMinimize(); };
  AfficherBarreServeurs(0);
}

TFormePrincipaleAdminServeur::~TFormePrincipaleAdminServeur() { FormDestroy(); }

// Called from the destructor, while the controls and services still exist. It cuts the incoming
// notices, takes down the active entity, and detaches the subscription object last because the
// steps before it still use it. The steps are wrapped one by one: an exception that escaped from a
// destructor would end the program.
void TFormePrincipaleAdminServeur::FormDestroy() {
  TAbonnements* a = FAbonnements.Get();
  // Raised before anything else, so that SurChangementServeurActif below stops after its
  // taking-down half and late deferred work does nothing.
  FEnDestruction = true;
  SansLever("FormDestroy demandes d'action", [&] {
    if (FAbonnesDemandeAction != nullptr) FAbonnesDemandeAction->Desabonner(a);
    FAbonnesDemandeAction = nullptr;
  });
  // The refresher stops (its subscribers forgotten) and goes.
  FServiceActualisation.Reset();
  SansLever("FormDestroy verrouillage", [&] {
    // A negative identifier means that no callback was registered, as when the window had no lock
    // service.
    if (FServices.Verrouillage && FIdentifiantVerrouillage >= 0)
      FServices.Verrouillage->GetAbonnes().Retirer(FIdentifiantVerrouillage);
  });
  // A null new entity runs the normal taking-down path: the tabs, the banner's menus, the banner
  // and the screen go while the entity they refer to is still known, and not later with the
  // window's other children.
  SansLever("FormDestroy entite", [&] { SurChangementServeurActif(FEntiteActive, nullptr, false); });
  SansLever("FormDestroy gestion", [&] {
    if (FServices.GestionServeurs) FServices.GestionServeurs->GetAbonnes().Desabonner(a);
  });
  // Whoever still holds the counted object now gets calls that do nothing.
  if (a) a->Fenetre = nullptr;
  SansLever("FormDestroy service", [&] { RetirerService(); });
  if (FBtnVerrou != nullptr) FBtnVerrou->OnMouseDown = nullptr;
}

// Builds the whole tree of controls once, hidden or empty where the content depends on the entity
// or on the parameters. A parent is made before its children, and the menus come last. Nothing
// here may count on an active entity, since there is none yet.
void TFormePrincipaleAdminServeur::CreerControles() {
  SetClientWidth(EchelleDPICanevas(980));
  SetClientHeight(EchelleDPICanevas(640));
  const auto Panneau = [this](TWinControl* AParent, TAlign AAlign) {
    TKVSkinPanel* p = Creer<TKVSkinPanel>(this);
    p->SetParent(AParent);
    p->SetAlign(AAlign);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
  };
  // The 2022 banner: the menu bar and the buttons in a border panel at the top, in the bar's colour; a press
  // on it moves the window.
  FPanelBarreOutils = Creer<TBorderPanel>(this);
  FPanelBarreOutils->SetName(u"PanelBarreOutils");
  FPanelBarreOutils->SetBevelOuter(bvNone);
  FPanelBarreOutils->SetShowCaption(false);
  FPanelBarreOutils->SetHeight(EchelleDPICanevas(24));
  FBarreMenu = Creer<TBarreMenuPrincipal>(this);
  FBarreMenu->SetName(u"MainToolBar");
  FBarreMenu->SetParent(FPanelBarreOutils);
  FBarreMenu->SetAlign(alClient);
  FBarreMenu->AppliquerLook2022(false);
  FPanelBarreOutils->Couleur = CouleursNeutres[8];
  FPanelBoutons = Panneau(FPanelBarreOutils, alRight);
  FPanelBoutons->SetColor(CouleursNeutres[8]);
  FPanelBoutons->SetName(u"PanelBoutons");
  FPanelBoutons->SetWidth(EchelleDPICanevas(40));
  // The panel beside the menu bar serves as a title bar: a press on it goes to
  // PanelBoutonsMouseDown, which moves the window.
  FPanelBoutons->OnMouseDown = [this](TComponent*, TMouseButton b, TShiftState st, int32_t x, int32_t y) {
    PanelBoutonsMouseDown(b, st, x, y);
  };
  FBtnVerrou = Creer<TKVFlatBoutonImage>(this);
  FBtnVerrou->SetName(u"BtnVerrou");
  FBtnVerrou->SetParent(FPanelBoutons);
  FBtnVerrou->SetBounds(EchelleDPICanevas(8), 0, EchelleDPICanevas(24), EchelleDPICanevas(24));
  FBtnVerrou->SetCaractereGlyphe(TypeCodeChar(CGlypheBoutonVerrouillage), clNone);
  FBtnVerrou->OnClick = [this](TComponent*) { BtnVerrouClick(); };
  FBtnVerrou->GlyphesBlancs = true;  // on the dark banner
  FBtnVerrou->SetVisible(false);
  // The flag of the country of distribution, right of the lock button; hidden without a picture.
  FImageDrapeau = Creer<TControleImageConsole>(this);
  FImageDrapeau->SetName(u"ImageDrapeau");
  FImageDrapeau->SetParent(FPanelBoutons);
  FImageDrapeau->SetBounds(EchelleDPICanevas(36), EchelleDPICanevas(4), EchelleDPICanevas(24), EchelleDPICanevas(16));
  const String LCodePays = FServices.InformationApplication
                               ? CodePaysDistribution(FServices.InformationApplication->GetPaysDistribution())
                               : String();
  // The picture is looked up only with a country code, and the flag shows only if one was found.
  FImageDrapeau->SetVisible(!LCodePays.empty() && FImageDrapeau->SetDrapeau(LCodePays));
  // At 96 DPI the lock button ends at 8 + 24 = 32 in a panel of 40, and the flag at 36 + 24 = 60
  // in one of 68: both widths leave 8 pixels at the right.
  if (FImageDrapeau->GetVisible()) FPanelBoutons->SetWidth(EchelleDPICanevas(68));

  // The server tiles.
  FPanelListeServeurs = Panneau(this, alLeft);
  FPanelListeServeurs->SetName(u"PanelListeServeurs");
  FPanelListeServeurs->SetWidth(EchelleDPICanevas(170));
  FPanelListeServeurs->SetColor(clGrayText);
  FBarreServeurs =
      FServices.CreerBarreServeurs ? FServices.CreerBarreServeurs(this) : Creer<TBarreServeursAdministrables>(this);
  // Parent, alignment and colour are set here for both kinds of bar, so a factory has only to
  // create its own.
  FBarreServeurs->SetParent(FPanelListeServeurs);
  FBarreServeurs->SetAlign(alClient);
  FBarreServeurs->SetColor(clGrayText);

  // The active server: banner, tabs and screen area.
  FPanelServeurActif = Panneau(this, alClient);
  FPanelServeurActif->SetName(u"PanelServeurActif");
  FPanelBandeauServeur = Panneau(FPanelServeurActif, alTop);
  FPanelBandeauServeur->SetName(u"PanelBandeauServeur");
  // Folded until a banner exists; SurChangementServeurActif gives it the height of the banner's
  // frame.
  FPanelBandeauServeur->SetHeight(0);
  // The active server's picture, behind its banner.
  FImageBandeau = Creer<TControleImageConsole>(this);
  FImageBandeau->SetName(u"ImageBandeau");
  FImageBandeau->SetParent(FPanelBandeauServeur);
  FImageBandeau->SetAlign(alClient);
  FPanelPilotageServeur = Panneau(FPanelServeurActif, alClient);
  FPanelPilotageServeur->SetName(u"PanelPilotageServeur");
  FPanelPilotageServeur->OnPaint = [this](TComponent*) { PanelPilotageServeurPaint(); };
  FPanelBarreNavigation = Panneau(FPanelPilotageServeur, alLeft);
  FPanelBarreNavigation->SetName(u"PanelBarreNavigation");
  FPanelBarreNavigation->SetWidth(EchelleDPICanevas(210));
  // The product picture at the top of the navigation strip (hidden until Initialiser gives it).
  FImageProduit = Creer<TControleImageConsole>(this);
  FImageProduit->SetName(u"ImageProduit");
  FImageProduit->SetParent(FPanelBarreNavigation);
  FImageProduit->SetAlign(alTop);
  FImageProduit->SetMargins(TMargins{EchelleDPICanevas(12), EchelleDPICanevas(8), 0, EchelleDPICanevas(4)});
  FImageProduit->SetAlignWithMargins(true);
  FImageProduit->SetHeight(0);
  FImageProduit->SetVisible(false);
  FControleOnglets = Creer<TKVControleCollectionAffichageAS>(this);
  FControleOnglets->SetParent(FPanelBarreNavigation);
  FControleOnglets->SetAlign(alClient);
  FControleOnglets->SetMargins(TMargins{EchelleDPICanevas(12), 0, 0, 0});
  FControleOnglets->SetAlignWithMargins(true);
  // The strip's notice does not display anything directly: SurChangementAffichage puts the request
  // in the queue.
  FControleOnglets->OnChangementAffichageAS = [this](TComponent*, TObjetAffichage* o) { SurChangementAffichage(o); };
  FScrollBoxContainer = Creer<TKVScrollBox>(this);
  FScrollBoxContainer->SetName(u"ScrollBoxContainer");
  FScrollBoxContainer->SetParent(FPanelPilotageServeur);
  FScrollBoxContainer->SetAlign(alClient);
  // The margins leave room for the frames painted around the screen area.
  const int32_t LCadre = NombreCadresEcran();
  FScrollBoxContainer->SetMargins(TMargins{LCadre, LCadre, LCadre, LCadre});
  FScrollBoxContainer->SetAlignWithMargins(true);
  // The scroll box announces its new size here, and the handler uses it to size the panel that
  // carries the screen.
  FScrollBoxContainer->OnCanResize = [this](TComponent* s, int32_t& w, int32_t& h, bool& r) {
    ScrollBoxContainerCanResize(s, w, h, r);
  };
  FSkinPanelArrondi = Panneau(FScrollBoxContainer, alClient);
  FSkinPanelArrondi->SetName(u"SkinPanelArrondi");
  FLabelErreur = Creer<TKVLabel>(this);
  FLabelErreur->SetName(u"LabelErreur");
  FLabelErreur->SetParent(FSkinPanelArrondi);
  FLabelErreur->SetBounds(EchelleDPICanevas(20), EchelleDPICanevas(20), EchelleDPICanevas(600), EchelleDPICanevas(40));
  FLabelErreur->Font().SetStyle({fsBold});
  FLabelErreur->PoliceModifiee();
  FLabelErreur->SetCaption(
      Format(ChargerRessource(SErreurInstallation),
             {FServices.InformationApplication ? FServices.InformationApplication->GetNomProduit() : String()}));
  FLabelErreur->SetVisible(false);
  // The explanation page (KVHtmlViewer) is made the first time it shows (PageExplication), under the lock picture.
  FImageVerrouillage = Creer<TControleImageVerrouillage>(this);
  FImageVerrouillage->SetName(u"ImageVerrouillage");
  FImageVerrouillage->SetParent(FSkinPanelArrondi);
  FImageVerrouillage->SetAlign(alClient);
  FImageVerrouillage->SetVisible(false);
  // The start button over the lock picture, 20 pixels from the screen area's right and bottom edges.
  FBoutonDemarrer = Creer<TKVFlatBoutonImage>(this);
  FBoutonDemarrer->SetName(u"BoutonDemarrer");
  FBoutonDemarrer->SetParent(FSkinPanelArrondi);
  FBoutonDemarrer->SetDrawButtonFace(false);
  FBoutonDemarrer->SetVisible(false);
  FBoutonDemarrer->OnClick = [this](TComponent*) { BoutonDemarrerClick(); };

  // The menu: "Fichier" (add a server, quit) and "Configuration".
  FMenuPrincipal = Creer<TMenuPrincipal>(this);
  FMenuPrincipal->SetName(u"MainMenu");
  FCmdFichier = FMenuPrincipal->AjouterMenu(ChargerRessource(SMenuFichier));
  FCmdFichier->SetName(u"CmdFichier");
  FCmdConfiguration = FMenuPrincipal->AjouterMenu(ChargerRessource(SMenuConfiguration));
  FCmdConfiguration->SetName(u"CmdConfiguration");
  FActionsMainMenu = Creer<TActionList>(this);
  FActionsMainMenu->SetName(u"ActionsMainMenu");
  FActionAjoutServeur = Creer<TCustomAction>(this);
  FActionAjoutServeur->SetName(u"ActionAjoutServeur");
  FActionAjoutServeur->SetActionList(FActionsMainMenu);
  FActionAjoutServeur->SetCaption(ChargerRessource(SActionAjoutServeur));
  FActionAjoutServeur->OnExecute = [this](TComponent*) { ActionAjoutServeurExecute(); };
  FActionAjoutServeur->OnUpdate = [this](TComponent*) { ActionAjoutServeurUpdate(); };
  FActionQuitter = Creer<TCustomAction>(this);
  FActionQuitter->SetName(u"ActionQuitter");
  FActionQuitter->SetActionList(FActionsMainMenu);
  FActionQuitter->SetCaption(ChargerRessource(SActionQuitter));
  FActionQuitter->OnExecute = [this](TComponent*) { CmdQuitterClick(); };
  // A separator, "Ajouter un serveur ...", a separator, "Quitter"; the banners' commands (their groups are
  // below the last one) go before the last separator, so "Quitter" stays the menu's last command.
  constexpr int32_t CGroupeFinFichier = 255;
  AjouterElementMenu(FCmdFichier, u"-");
  AjouterElementMenu(FCmdFichier, {})->SetAction(FActionAjoutServeur);
  // Index 1, because the separator just added took index 0.
  FCmdFichier->Items(1)->SetName(u"Ajouterunserveur");
  auto* LSeparateurFin = Creer<TMenuItem>(this);
  LSeparateurFin->SetCaption(u"-");
  // ActionAjoutServeurUpdate finds this separator by its name, so the two must change together.
  LSeparateurFin->SetName(u"N3");
  FMenuPrincipal->InsererMenu(FCmdFichier, LSeparateurFin, CGroupeFinFichier);
  auto* LQuitter = Creer<TMenuItem>(this);
  FMenuPrincipal->InsererMenu(FCmdFichier, LQuitter, CGroupeFinFichier);
  LQuitter->SetAction(FActionQuitter);
  LQuitter->SetName(u"CmdQuitter");
  // Given after the action, so that the menu's own caption is the last one set on the item.
  LQuitter->SetCaption(ChargerRessource(SMenuQuitter));
  // The tray icon's menu.
  FPopupMenuTrayIcon = Creer<TKVPopupMenu>(this);
  FPopupMenuTrayIcon->SetName(u"PopupMenuTrayIcon");
  AjouterElementMenu(FPopupMenuTrayIcon->Items(), ChargerRessource(SMenuOuvrir), [this](TComponent*) {
    TrayIconDblClick();
  })->SetName(u"CmdOuvrir");
  OnCloseQuery = [this](TComponent*, bool& ACanClose) { FormCloseQuery(ACanClose); };
  // The internal-use menu: its own entry, then what TMenuOrvik adds; shown only where TMenuOrvik allows it.
  TMenuItem* LMenuOrvik = FMenuPrincipal->AjouterMenu(u"MenuOrvik");
  LMenuOrvik->SetName(u"MenuOrvik1");
  // The active entity is passed as a function and not as a value: it is null at this point, and an
  // entry must read the one that is active when it is used.
  AjouterEntreesMenuOrvik(LMenuOrvik, {[this] { return FEntiteActive; }, FServices.GestionServeurs});
  LMenuOrvik->SetVisible(TMenuOrvik::Configurer(LMenuOrvik, nullptr, {}));
}

// Returns the same viewer at each call and creates it hidden the first time. The callers fill it
// before they show it, so an older page does not appear for a moment.
TKVHTMLViewer* TFormePrincipaleAdminServeur::PageExplication() {
  if (FKVHtmlViewer != nullptr) return FKVHtmlViewer;
  FKVHtmlViewer = Creer<TKVHTMLViewer>(this);
  FKVHtmlViewer->SetName(u"KVHtmlViewer");
  FKVHtmlViewer->SetVisible(false);
  FKVHtmlViewer->SetParent(FSkinPanelArrondi);
  // Where it would have been made with the window: above the error label, under the lock picture.
  FKVHtmlViewer->stackUnder(FImageVerrouillage);
  FKVHtmlViewer->SetAlign(alClient);
  // The explanation page never follows a link itself: a link is a remote server's key.
  FKVHtmlViewer->OnBeforeBrowse = [this](TKVCustomHTMLViewer*, THtmlContent* AHC, bool& AExecute) {
    // Refused before the address is even looked at, so an empty link is not followed either.
    AExecute = false;
    if (AHC != nullptr && !AHC->GetURL().empty()) {
      // Copied, because the page may have been replaced, and its nodes freed, by the time the
      // timer fires.
      const String LCle(AHC->GetURL());
      // After the click has ended: the dialog is modal.
      QPointer<TFormePrincipaleAdminServeur> LFenetre(this);
      QTimer::singleShot(0, this, [LFenetre, LCle] {
        if (LFenetre) LFenetre->SuivreLienPageExplication(LCle);
      });
    }
  };
  // The viewer's own hint is replaced only when the pointer is over an error block; elsewhere it
  // stays as it was.
  FKVHtmlViewer->OnHint = [this](TKVCustomHTMLViewer*, const std::vector<THtmlContent*>& AHCs, String& AHint) {
    if (String b = BullePageExplication(AHCs); !b.empty()) AHint = b;
  };
  return FKVHtmlViewer;
}

void TFormePrincipaleAdminServeur::MasquerPageExplication() {
  // Hiding must not create the viewer, so this does not go through PageExplication.
  if (FKVHtmlViewer != nullptr) FKVHtmlViewer->SetVisible(false);
}

// Needs the controls and the subscription object, so it comes after AfterConstruction. It should
// also precede the first active entity, whose banner, colours and configuration options are taken
// from these parameters. It may run again: the earlier subscription is undone and the options
// start from empty.
void TFormePrincipaleAdminServeur::Initialiser(const TypeParametresFormePrincipale& AParametres) {
  FParametres = AParametres;
  TAbonnements* a = FAbonnements.Get();
  FTailleMinimale = TSize{AParametres.MinWidth, AParametres.MinHeight};
  if (FServices.GestionServeurs)
    if (TEntiteAdministrable* e = FServices.GestionServeurs->GetEntiteInstanciateur()) {
      // A second call would otherwise leave the window subscribed twice, or to a fan-out that is
      // no longer the current one.
      if (FAbonnesDemandeAction != nullptr) FAbonnesDemandeAction->Desabonner(a);
      FAbonnesDemandeAction = &e->GetAbonnesDemandeAction();
      FAbonnesDemandeAction->Abonner(a);
    }
  FOptionsConfigAdminWindows = {};
  // These options are kept for the configuration menus that SurChangementServeurActif makes later.
  // A local console has at least the services entry; a distant one has no option at all.
  if (!AParametres.Distance) {
    FOptionsConfigAdminWindows = AParametres.OptionsAdminConfigSuppl;
    FOptionsConfigAdminWindows.Inclure(cawServices);
  }
  if (TMenuItem* m = FMenuPrincipal->Items()->Find(u"MenuOrvik"))
    AfficherEntreesServeurLocalMenuOrvik(m, !AParametres.Distance);
  FPanelPilotageServeur->SetColor(AParametres.CouleurFond);
  FImageVerrouillage->Charger(AParametres.NomImageVerrouillage, AParametres.EtirerImageVerrouillage);
  // The start button, with both its picture and its sheet.
  if (!AParametres.NomImageBoutonDemarrer.empty() && !AParametres.IdentifiantMFicheDemarrer.empty()) {
    FBoutonDemarrer->SetNomImageRessource(AParametres.NomImageBoutonDemarrer);
    // The size must be settled before the button is placed, because its position is computed from
    // its width and height.
    FBoutonDemarrer->AdjustSize();
    PlacerBoutonDemarrer();
  } else {
    // An empty identifier is the mark of "no start button": AfficherImageVerrouillage and
    // BoutonDemarrerClick test it and nothing else. A sheet without a picture must therefore be
    // forgotten too.
    FParametres.IdentifiantMFicheDemarrer.clear();
    FBoutonDemarrer->SetVisible(false);
  }
  // The product picture: its resource, else the product's badge in the colour set.
  if (!AParametres.NomImageProduit.empty()) {
    FImageProduit->SetImageProduit(
        AParametres.NomImageProduit,
        FServices.InformationApplication ? FServices.InformationApplication->GetNomProduit() : String(),
        AParametres.JeuxCouleurs.CouleurFoncee);
    FImageProduit->SetHeight(EchelleDPICanevas(40));
    // The height is reserved first, but the control shows only if a picture or badge was really
    // obtained.
    FImageProduit->SetVisible(FImageProduit->APicture());
  }
  FControleOnglets->JeuxCouleurs = AParametres.JeuxCouleurs;
  FBarreMenu->JeuxCouleurs = AParametres.JeuxCouleurs;
  FBarreMenu->Reconstruire();
  FBarreServeurs->Initialiser(AParametres.JeuxCouleurs, FServices.GestionServeurs.Get());
  // Runs after FTailleMinimale has been set, since a required width stops the strip from changing
  // the window's width. The minimum size is applied next, to the final layout.
  AfficherBarreServeurs(0);
  AppliquerTailleMinimale();
  Actualiser();
}

// --- Menus

void TFormePrincipaleAdminServeur::AjouterMenus(TypeGenreSousAffichage AGenre,
                                                const std::vector<TypeInfosMenus>& AInfosMenus) {
  FMenuPrincipal->AjouterMenus(AGenre, AInfosMenus);
  // The visible bar is a separate control built from the menu, so it has to be rebuilt after a
  // change in the menu's entries.
  FBarreMenu->Reconstruire();
}

void TFormePrincipaleAdminServeur::RetirerMenus(TypeGenreSousAffichage AGenre) {
  FMenuPrincipal->RetirerMenus(AGenre);
  FBarreMenu->Reconstruire();
}

// --- The active entity

void TFormePrincipaleAdminServeur::SurChangementServeurActif(TEntiteAdministrable* AAncienne,
                                                             TEntiteAdministrable* ANouvelle,
                                                             bool AAvecDeverrouillage) {
  // The first half releases what belongs to the old entity, the second installs the new one.
  // Either may be null: no old entity at the first activation, no new one after a removal or at
  // destruction. A tile click, a screen's request, a removal and FormDestroy all end here.
  TAbonnements* a = FAbonnements.Get();
  if (AAncienne != nullptr) {
    // The old entity stops refreshing and notifying before its controls go, so no notice arrives
    // for controls that are half taken down.
    AAncienne->SetActualisationActive(false);
    if (auto* s = dynamic_cast<TGestionServeurAdministre*>(AAncienne)) s->GetAbonnes().Desabonner(a);
    AAncienne->SetControleAffichage(nullptr);
    FImageBandeau->SetHint({});
  }
  // The strip lets go of the collection first, because the old entity may be freed after this
  // call.
  FControleOnglets->SetCollection(nullptr);
  // The menu entries come from the banner, so they leave the menu before the banner is deleted.
  RetirerMenus(GSA_Bandeau);
  delete FGestionMenuConfiguration;
  FGestionMenuConfiguration = nullptr;
  delete FFrameBandeau;
  FFrameBandeau = nullptr;
  delete FBoutonAssistance;
  FBoutonAssistance = nullptr;
  LibererFrameAffichage();
  FEntiteActive = ANouvelle;
  // While the window is being destroyed only the release is wanted: building menus and banners
  // again would give new children to a dying window.
  if (FEnDestruction) return;
  FBarreServeurs->SetEntiteActive(ANouvelle);
  FGestionMenuConfiguration = Creer<TGestionMenuConfigurationAdminServeur>(this, ANouvelle, CommandesConfiguration);
  // The options go in before the menu is attached and its visibilities are worked out from them.
  FGestionMenuConfiguration->OptionsConfigAdminWindows = FOptionsConfigAdminWindows;
  FGestionMenuConfiguration->AttacherMenu(FCmdConfiguration);
  FGestionMenuConfiguration->AppliquerVisibilites();
  // Without an entity the banner area folds to nothing, the lock button hides and the title falls
  // back to the application's name. The fresh configuration menu stays, tied to no entity.
  if (ANouvelle == nullptr) {
    FImageBandeau->SetImage({});
    FPanelBandeauServeur->SetHeight(0);
    FBtnVerrou->SetVisible(false);
    MettreAJourTitre();
    FBarreMenu->Reconstruire();
    return;
  }
  // The entity's picture behind its banner, its caption as hint.
  FImageBandeau->SetImage(ANouvelle->GetImage());
  // The manager's special entity has a banner factory of its own; the servers share the other one.
  // Without a factory there is no banner, no banner menu and no assistance button, and the rest
  // still works.
  const bool LSpeciale = FServices.GestionServeurs && ANouvelle == FServices.GestionServeurs->GetEntiteInstanciateur();
  IInstanciateurFrameAdminServeur* LFabrique =
      LSpeciale ? FParametres.InstanciateurBandeauEntiteServeurs.Get() : FParametres.InstanciateurBandeauServeur.Get();
  if (LFabrique != nullptr) {
    std::vector<TypeInfosMenus> LInfosMenus;
    TRef<IInterface> LAssistance;
    // The factory returns the banner and fills two more results: the menu entries to merge below,
    // and the assistance provider, which may stay null.
    FFrameBandeau = LFabrique->InstancierBandeau(this, FMenuPrincipal, ANouvelle, 0, FParametres.CouleurFond,
                                                 FParametres.LogoEnteteFicheAssistance, FGestionMenuConfiguration,
                                                 LInfosMenus, LAssistance);
    AjouterMenus(GSA_Bandeau, LInfosMenus);
    // The "Assistance" button of the entity's provider, in the top bar.
    if (LAssistance && CrochetsAssistanceConsole().CreerBouton)
      FBoutonAssistance = CrochetsAssistanceConsole().CreerBouton(FPanelBarreOutils, LAssistance.Get(),
                                                                  FParametres.JeuxCouleurs.CouleurFoncee);
  }
  // State and caption notices exist for servers only; an entity of another kind skips this block.
  if (auto* s = dynamic_cast<TGestionServeurAdministre*>(ANouvelle)) {
    s->GetAbonnes().Abonner(a);
    TAfficheurMessagesServeurAS::Pour(ANouvelle);
  }
  ANouvelle->SetControleAffichage(FAdaptateurControle.get());
  FImageBandeau->SetHint(ANouvelle->GetLibelle());
  FImageBandeau->SetShowHint(true);
  if (FFrameBandeau != nullptr) {
    // Kept hidden until the panel has taken the frame's height, so that the banner is not shown
    // squeezed into a panel that may still be 0 high.
    FFrameBandeau->SetVisible(false);
    FFrameBandeau->SetParent(FPanelBandeauServeur);
    FFrameBandeau->SetAlign(alClient);
    FPanelBandeauServeur->SetHeight(FFrameBandeau->GetHeight());
    FFrameBandeau->SetVisible(true);
  }
  ANouvelle->ForcerActualisation();
  // The strip has no collection yet, so this call displays no tab. It sets the strip's enabled
  // state, the lock button and the lock picture, and the code below relies on the first of them.
  RafraichirEtatEntite(ANouvelle);
  if (TCollectionAffichage* c = ANouvelle->GetCollectionAffichage()) {
    // The displays are completed before the strip receives them, so it does not start from tabs
    // still waiting for their factories.
    for (int32_t i = 0; i < c->Nombre(); ++i) FabriquesEcrans.Completer(dynamic_cast<TAffichageAS*>(c->Items(i)));
    FControleOnglets->SetCollection(c);
    // A disabled strip means an entity out of reach, and its explanation page is shown directly.
    // Otherwise the current tab goes through the queue like one the user has chosen.
    if (!FControleOnglets->GetEnabled())
      AfficherObjet(c->ObjetAffichageCourant());
    else if (TObjetAffichage* o = c->ObjetAffichageCourant())
      SurChangementAffichage(o);  // the current tab's screen, without waiting for a change of tab
  }
  MettreAJourTitre();
  ANouvelle->SetActualisationActive(true);
  // The login comes once the entity is fully in place, because it may open a dialog over the
  // window. A tile click asks for it; a switch made from a screen does not, since it queues its
  // own.
  if (AAvecDeverrouillage && ANouvelle->EstAccessible() && ANouvelle->EstVerrouille()) ANouvelle->Deverrouiller();
  FBarreMenu->Reconstruire();
}

// The switch deletes the current screen, and the request may come from that very screen, so it is
// queued and not carried out here. An unknown key does nothing, and without a queue no switch is
// made.
void TFormePrincipaleAdminServeur::BasculerVers(const String& AIdentifiant) {
  IGestionServeursAdministres* g = FServices.GestionServeurs.Get();
  if (g == nullptr || !FServices.GestionTraitementDiffere) return;
  for (TEntiteAdministrable* e : g->GetServeurs())
    if (ComparerTexteLocale(e->GetCle(), AIdentifiant, true, false) == 0) {
      TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereChangementServeurAdministre>(this, e);
      FServices.GestionTraitementDiffere->Ajouter(t, true);
      return;
    }
}

void TFormePrincipaleAdminServeur::MettreAJourTitre() {
  if (FEntiteActive != nullptr)
    SetCaption(FEntiteActive->GetTitre());
  else if (FServices.InformationApplication)
    SetCaption(FServices.InformationApplication->GetNomApplication());
}

// Notices about an entity that is not the active one are ignored, so callers need not check. It
// brings the strip, the lock button, the lock picture and the screen area into line with the
// entity's present state, and may be called repeatedly.
void TFormePrincipaleAdminServeur::RafraichirEtatEntite(TEntiteAdministrable* AEntite) {
  if (AEntite != FEntiteActive || AEntite == nullptr) return;
  FControleOnglets->SetEnabled(AEntite->EstAccessible());
  FBtnVerrou->SetVisible(AEntite->AvecVerrou());
  // Reads the visibility set just above: an entity without a lock does not get the lock picture,
  // even while the console is locked.
  AfficherImageVerrouillage(!FBtnVerrou->GetVisible());
  // The console's lock is the active server's: a server that was locked before it became the active one
  // announces no change, so the lock button follows here too.
  if (FServices.Verrouillage) FServices.Verrouillage->MettreAJourBouton(FBoutonVerrouillage.Get());
  TCollectionAffichage* c = FControleOnglets->GetCollection();
  // Out of reach, the explanation page is displayed again so that its text is current. Back in
  // reach with no current tab, the strip is given its collection afresh to start over; a tab
  // already chosen is left alone.
  if (!FControleOnglets->GetEnabled() && c != nullptr)
    AfficherObjet(c->ObjetAffichageCourant());
  else if (FControleOnglets->GetEnabled() && c != nullptr && c->ObjetAffichageCourant() == nullptr)
    FControleOnglets->SetCollection(c);
}

// --- Displays

void TFormePrincipaleAdminServeur::LibererFrameAffichage() {
  delete FFrameAffichage;
  // Set to null because ScrollBoxContainerCanResize takes a non-null frame to be alive.
  FFrameAffichage = nullptr;
  FLibelleSansFrame.clear();
}

// Replaces the content of the screen area. Behind the lock picture it shows nothing. With the
// strip enabled it shows the tab's screen, or an explanation page if there is none to show, and a
// null object leaves the area empty. With the strip disabled the object is ignored and the
// entity's own message appears.
void TFormePrincipaleAdminServeur::AfficherObjet(TObjetAffichage* AObjet) {
  // While this is set, deferred displays and switches answer that they are not ready, so a second
  // one cannot start inside the first. The guard lowers it at each way out, including a rethrown
  // exception; left raised, it would block the queue's displays for good.
  FAffichageEnCours = true;
  const auto LFin = SurSortie([this] { FAffichageEnCours = false; });
  LibererFrameAffichage();
  if (FServices.Verrouillage && FServices.Verrouillage->EstVerrouille() && FImageVerrouillage->GetVisible()) return;
  if (FControleOnglets->GetEnabled()) {
    MasquerPageExplication();
    FSkinPanelArrondi->SetAlign(alClient);
    if (AObjet == nullptr) return;
    auto* LAffichage = dynamic_cast<TAffichageAS*>(AObjet);
    if (LAffichage != nullptr) FabriquesEcrans.Completer(LAffichage);
    TEntiteAdministrable* e = LAffichage != nullptr ? LAffichage->GetEntite() : nullptr;
    // Three cases have no screen: the entity is locked, the object is not a server display, or it
    // still has no factory after Completer. The first leaves the text under the title empty; the
    // other two say that the screen is not available.
    if ((e != nullptr && e->EstVerrouille()) || LAffichage == nullptr || !LAffichage->Instanciateur) {
      // The tab's explanation page: its caption, and that its screen is not there.
      FLibelleSansFrame = AObjet->Libelle;
      TKVHTMLViewer* LPage = PageExplication();
      // The caption and the message are escaped because they are inserted into markup: a "<" in a
      // tab's caption would otherwise start a tag.
      LPage->SetHTMLString(
          u"<html><body style=\"font-family: Tahoma; font-size: 10pt\"><h2>"_s + TexteHtmlEchappe(AObjet->Libelle) +
          u"</h2><p>"_s +
          TexteHtmlEchappe(e != nullptr && e->EstVerrouille() ? String() : ChargerRessource(SEcranNonDisponible)) +
          u"</p></body></html>"_s);
      LPage->SetVisible(true);
      return;
    }
    // Hidden while the frame is created, parented and sized, so the intermediate steps do not
    // show. The guard makes the panel visible again even if the creation fails.
    FSkinPanelArrondi->SetVisible(false);
    const auto LMontrer = SurSortie([this] { FSkinPanelArrondi->SetVisible(true); });
    try {
      FFrameAffichage = LAffichage->Instanciateur->InstancierFrame(this);
      if (FFrameAffichage != nullptr) {
        // The frame's own size is read before it is parented and aligned, which change it. It
        // becomes the least size the panel may take.
        FLargeurFrame = FFrameAffichage->GetWidth();
        FHauteurFrame = FFrameAffichage->GetHeight();
        // The screen area keeps at least the frame's size: the scroll box scrolls when the window is smaller.
        FSkinPanelArrondi->SetAlign(alNone);
        int32_t LLargeur = FScrollBoxContainer->GetWidth();
        int32_t LHauteur = FScrollBoxContainer->GetHeight();
        bool LAccepte = true;
        // No resize takes place at this moment, so the handler is called by hand with the present
        // size. It needs FFrameAffichage and the two stored sizes, all set just above.
        ScrollBoxContainerCanResize(FScrollBoxContainer, LLargeur, LHauteur, LAccepte);
        FFrameAffichage->SetParent(FSkinPanelArrondi);
        FFrameAffichage->SetAlign(alClient);
        FFrameAffichage->SetVisible(true);
      }
    } catch (const Exception& ex) {
      if (EstGraveNePasIgnorer(ex)) throw;
      // The screen area stays empty; the frame, if made, goes.
      LibererFrameAffichage();
      FSkinPanelArrondi->SetAlign(alClient);
    }
    return;
  }
  // The entity cannot be reached: its explanation page.
  FSkinPanelArrondi->SetAlign(alClient);
  if (FEntiteActive == nullptr) return;
  TKVHTMLViewer* LPage = PageExplication();
  LPage->SetHTMLString(FEntiteActive->GetMessageInaccessible());
  LPage->SetVisible(true);
}

// The strip's notice can arrive in the middle of a click or of another display, so the new screen
// is built later by the queue. With no queue service it is built at once.
void TFormePrincipaleAdminServeur::SurChangementAffichage(TObjetAffichage* AObjet) {
  if (FEntiteActive == nullptr) return;
  IGestionTraitementDiffere* g = FServices.GestionTraitementDiffere.Get();
  if (g == nullptr) {
    AfficherObjet(FEntiteActive->EstAccessible() ? AObjet : nullptr);
    return;
  }
  TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereChangementAffichage>(this, FEntiteActive, AObjet);
  g->Ajouter(t, true);
}

void TFormePrincipaleAdminServeur::ActualiserAffichages() {
  TCollectionAffichage* c = FControleOnglets != nullptr ? FControleOnglets->GetCollection() : nullptr;
  if (c == nullptr) return;
  TypeChangementsUpdateCollectionAffichage LChangements;
  // Update collects the differences and the strip is touched only if there are some. Its argument
  // is true when the list of tabs is intact and false when tabs came, went or moved.
  c->Update(nullptr, LChangements);
  if (!LChangements.IsEmpty()) FControleOnglets->MettreAJour(!LChangements.Contains(CUCA_Structure));
}

void TFormePrincipaleAdminServeur::Actualiser() {
  IGestionServeursAdministres* g = FServices.GestionServeurs.Get();
  // The installation error shows when there is a manager with neither a server nor a special
  // entity. With no manager at all the label stays hidden.
  FLabelErreur->SetVisible(g != nullptr && g->GetServeurs().empty() && g->GetEntiteInstanciateur() == nullptr);
  FBarreServeurs->Actualiser();
}

// ANombreEnMoins discounts servers that are about to leave but are still in the manager's list.
// With two servers and one leaving, 2 - 1 = 1 is not more than 1, so the strip hides, unless a
// special entity or the library option keeps it.
void TFormePrincipaleAdminServeur::AfficherBarreServeurs(int32_t ANombreEnMoins) {
  IGestionServeursAdministres* g = FServices.GestionServeurs.Get();
  const int32_t LNombre = g != nullptr ? static_cast<int32_t>(g->GetServeurs().size()) : 0;
  const bool LVisible = (g != nullptr && g->GetEntiteInstanciateur() != nullptr) || LNombre - ANombreEnMoins > 1 ||
                        OptionsLibrairies().AffichagesToujoursVisibles;
  if (LVisible == FPanelListeServeurs->GetVisible()) return;
  // Read before the strip hides. If no minimum width is set, the window takes up the difference:
  // at 96 DPI a client width of 980 becomes 810 when the 170-pixel strip goes, and 980 again when
  // it returns.
  const int32_t LLargeur = FPanelListeServeurs->GetWidth();
  FPanelListeServeurs->SetVisible(LVisible);
  // The server area keeps its size.
  if (FTailleMinimale.cx <= 0) SetClientWidth(GetClientWidth() + (LVisible ? LLargeur : -LLargeur));
}

void TFormePrincipaleAdminServeur::SurAjoutServeur() {
  AfficherBarreServeurs(0);
  FBarreServeurs->Actualiser();
  Actualiser();
}

void TFormePrincipaleAdminServeur::SurSuppressionServeur(TEntiteAdministrable* AEntite) {
  if (FServices.InformationApplication) SetCaption(FServices.InformationApplication->GetNomApplication());
  // The notice comes while the server is still counted, hence the 1; SurAjoutServeur passes 0
  // because the newcomer is to be counted.
  AfficherBarreServeurs(1);
  // The window must let go of the entity during this notice, while the pointer is still valid.
  if (AEntite == FEntiteActive) SurChangementServeurActif(AEntite, nullptr, false);
  FBarreServeurs->Actualiser();
}

// The tiles are repainted for whichever server changed, since they show the state of all of them;
// the title and the screen area concern the active one. A loss of contact is queued because
// replacing the screen at once would destroy an input in progress or the owner of an open dialog.
void TFormePrincipaleAdminServeur::SurChangementEtat(TGestionServeurAdministre* AServeur) {
  FBarreServeurs->Invalidate();
  if (AServeur == FEntiteActive) MettreAJourTitre();
  // Switched off or unreachable: after the input and the windows over the main window.
  if (AServeur != nullptr && AServeur->EstInaccessible() && FServices.GestionTraitementDiffere) {
    TRef<ITraitementDiffere> t = NouveauRef<TTraitementDifferePassageALEtatEteint>(this, AServeur);
    FServices.GestionTraitementDiffere->Ajouter(t, false);
    return;
  }
  RafraichirEtatEntite(AServeur);
}

// A refresh rereads the whole bar, so one waiting task serves for several requests: three notices
// before the queue runs lead to one refresh. The key is checked first, so an unknown one queues
// nothing.
void TFormePrincipaleAdminServeur::ActualiserTuile(const String& AIdentifiant) {
  IGestionServeursAdministres* g = FServices.GestionServeurs.Get();
  if (g == nullptr) return;
  for (TEntiteAdministrable* e : g->GetServeurs())
    if (ComparerTexteLocale(e->GetCle(), AIdentifiant, true, false) == 0) {
      if (!FServices.GestionTraitementDiffere) {
        FBarreServeurs->Actualiser();
      } else if (!FServices.GestionTraitementDiffere->TraitementEnAttente(CIdTraitementActualisationBarre)) {
        TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereActualisationBarre>(this);
        FServices.GestionTraitementDiffere->Ajouter(t, true);
      }
      return;
    }
}

// --- The explanation page

void TFormePrincipaleAdminServeur::SuivreLienPageExplication(const String& ACle) {
  // The link's text is the key of a remote server. Its stored parameters are read, offered in the
  // connection dialog and written back if the user accepts. A console without a list of remote
  // servers ignores the link.
  IListeServeursAdministresADistance* l = FServices.ListeServeursADistance.Get();
  if (l == nullptr) return;
  TypeServeurAdministreADistance LServeur;
  try {
    LServeur = l->GetServeur(ACle);
  } catch (const Exception& e) {
    // The list reports an unknown key by an exception. Serious errors go on to the caller; the
    // others are taken to mean that the key is not in the list.
    if (EstGraveNePasIgnorer(e)) throw;
    // Not a remote server's key: the server named on the command line says where its parameters come from.
    if (IGestionServeursAdministres* g = FServices.GestionServeurs.Get())
      for (TEntiteAdministrable* x : g->GetServeurs())
        if (auto* s = dynamic_cast<TGestionServeurAdministreSignale*>(x);
            s != nullptr && ComparerTexteLocale(s->GetCle(), ACle, true, false) == 0) {
          AfficherInformation(Format(ChargerRessource(SParametresConnexionLigneDeCommande), {s->GetAdresse()}));
          return;
        }
    return;
  }
  // Holds the present values when the dialog opens and the entered ones when it is accepted. After
  // a refusal nothing is written.
  TypeSaisieConnexionClient v{LServeur.AdresseServeur, LServeur.PortServeur, LServeur.Nom};
  TypeParametresRechercheUDP LUDP{};
  TypeParametresRechercheUDP LUDPCourants{};
  if (!TFicheSaisieConnexionClient::Saisir(FServices.InformationApplication.Get(), LUDP, LUDPCourants, false, 0, 0, 0,
                                           l->GetPortsInterdits(), v, [this](TFicheSaisieConnexionClient* f) {
                                             if (AvantDialogueConnexion) AvantDialogueConnexion(f);
                                           }))
    return;
  LServeur.AdresseServeur = v.Adresse;
  LServeur.PortServeur = v.Port;
  LServeur.Nom = v.Description;
  // The original key still designates the entry, even if its name has just changed. The fields the
  // dialog does not cover go back as they were read.
  l->ModifierServeur(ACle, LServeur);
}

// Returns the last error of the server whose block is under the pointer, a standard text if that
// server is unknown or has none, and an empty string only when no error block is hovered. The
// first node that lies in such a block decides.
String TFormePrincipaleAdminServeur::BullePageExplication(const std::vector<THtmlContent*>& ANoeuds) {
  IGestionServeursAdministres* g = FServices.GestionServeurs.Get();
  for (THtmlContent* LSurvole : ANoeuds) {
    // The block itself, or the text in it (what the pointer finds in the document).
    THtmlContent* n = LSurvole;
    // Climbs from the hovered node to the block with the expected identifier. Text nodes are not
    // blocks and have to be passed over; reaching the root gives null, and the next node is tried.
    while (n != nullptr && (n->CommeBloc() == nullptr || n->GetId() != StringView(CIdBlocErreurConnexion)))
      n = n->GetParent();
    if (n == nullptr) continue;
    // The block's title attribute carries the server's key, which links the page back to the
    // manager's list.
    const String LCle = n->GetTitle();
    String LErreur;
    if (g != nullptr)
      for (TEntiteAdministrable* e : g->GetServeurs())
        if (auto* s = dynamic_cast<TGestionServeurAdministre*>(e);
            s != nullptr && ComparerTexteLocale(s->GetCle(), LCle, true, false) == 0)
          LErreur = s->GetDerniereErreur();
    return LErreur.empty() ? String(ChargerRessource(SAucunMessageErreurConnexion)) : LErreur;
  }
  return {};
}

// --- The screen area's frames

int32_t TFormePrincipaleAdminServeur::NombreCadresEcran() { return 1 + EchelleDPICanevas(2); }

// Draws nested one-pixel frames in the margin left around the scroll box. At 96 DPI
// NombreCadresEcran gives 1 + 2 = 3, both for the frames and for the margin set in CreerControles,
// so the two must keep using the same function.
void TFormePrincipaleAdminServeur::PanelPilotageServeurPaint() {
  TCanvas& C = FPanelPilotageServeur->Canvas();
  TRect R = FPanelPilotageServeur->GetClientRect();
  // The frames surround the screen area alone and so begin at the right edge of the navigation
  // strip, or at 0 when it is hidden.
  R.Left =
      FPanelBarreNavigation->GetVisible() ? FPanelBarreNavigation->GetLeft() + FPanelBarreNavigation->GetWidth() : 0;
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FParametres.JeuxCouleurs.CouleurFoncee);
  // The size tests end the loop early in a very small panel, where the shrinking rectangle would
  // turn inside out.
  for (int32_t i = 0; i < NombreCadresEcran() && R.Width() > 0 && R.Height() > 0; ++i) {
    C.FrameRect(R);
    R.Inflate(-1, -1);
  }
}

void TFormePrincipaleAdminServeur::SurModificationLibelles(TEntiteAdministrable* AEntite) {
  FBarreServeurs->Invalidate();
  if (AEntite == FEntiteActive && AEntite != nullptr) {
    FImageBandeau->SetHint(AEntite->GetLibelle());
    MettreAJourTitre();
  }
}

// --- The lock

void TFormePrincipaleAdminServeur::AfficherImageVerrouillage(bool ASansImage) {
  const bool LVisible = FServices.Verrouillage && FServices.Verrouillage->EstVerrouille() && !ASansImage;
  // Callers repeat this call freely; without a change there is no relayout and no repaint.
  if (LVisible == FImageVerrouillage->GetVisible()) return;
  FImageVerrouillage->SetVisible(LVisible);
  FBoutonDemarrer->SetVisible(LVisible && !FParametres.IdentifiantMFicheDemarrer.empty());
  // The scroll box keeps its margins (the frames) only around screens.
  FScrollBoxContainer->SetAlignWithMargins(!LVisible);
  FPanelPilotageServeur->Invalidate();
  if (LVisible) {
    MasquerPageExplication();
    // The panel may still have the fixed size of the last screen; aligned again, it gives the
    // picture the whole visible area.
    FSkinPanelArrondi->SetAlign(alClient);
    FImageVerrouillage->raise();
    PlacerBoutonDemarrer();
    // Raised after the picture, which would otherwise cover it.
    FBoutonDemarrer->raise();
  }
}

// In an 800 by 600 area a 120 by 40 button goes to (660, 540) at 96 DPI. In an area too small for
// it the position stops at 0 instead of leaving by the top or left. The anchors then keep the
// distances when the area is resized.
void TFormePrincipaleAdminServeur::PlacerBoutonDemarrer() {
  const int32_t m = EchelleDPICanevas(20);
  FBoutonDemarrer->SetLeft(std::max(0, FSkinPanelArrondi->GetClientWidth() - FBoutonDemarrer->GetWidth() - m));
  FBoutonDemarrer->SetTop(std::max(0, FSkinPanelArrondi->GetClientHeight() - FBoutonDemarrer->GetHeight() - m));
  FBoutonDemarrer->SetAnchors(TAnchors{akRight, akBottom});
}

void TFormePrincipaleAdminServeur::BoutonDemarrerClick() {
  if (FServices.MonsieurFiche && !FParametres.IdentifiantMFicheDemarrer.empty())
    FServices.MonsieurFiche->AfficherFiche(FParametres.IdentifiantMFicheDemarrer);
}

void TFormePrincipaleAdminServeur::SurChangementVerrouillage(bool AVerrou) {
  // Unlocking closes no window, so it is applied directly, as is a lock when there is no queue to
  // wait in.
  if (!AVerrou || FServices.GestionTraitementDiffere == nullptr) {
    AppliquerVerrouillage(AVerrou);
    return;
  }
  // The windows opened over the main window close first, then the screen goes.
  const bool LFerme = FermerFenetresEtSaisies(this);
  // If the call reports nothing to wait for, the lock is applied now. Otherwise it goes through
  // the queue, so that the dialogs being closed can finish before the screen that may have opened
  // them is deleted.
  if (!LFerme) {
    AppliquerVerrouillage(AVerrou);
    return;
  }
  QPointer<TFormePrincipaleAdminServeur> LFenetre(this);
  FServices.GestionTraitementDiffere->AjouterCallback(
      [LFenetre, AVerrou] {
        if (LFenetre) LFenetre->AppliquerVerrouillage(AVerrou);
      },
      true);
}

// The picture is updated first, because AfficherObjet refuses to build a screen while it is
// visible and the console locked. Locking then deletes the screen; unlocking hands the strip its
// collection again so that a screen is built anew.
void TFormePrincipaleAdminServeur::AppliquerVerrouillage(bool AVerrou) {
  if (FEnDestruction) return;
  AfficherImageVerrouillage(!FBtnVerrou->GetVisible());
  if (AVerrou) {
    LibererFrameAffichage();
    // An entity out of reach keeps its explanation page.
    if (FEntiteActive == nullptr || FEntiteActive->AvecVerrou()) MasquerPageExplication();
  } else {
    if (FControleOnglets->GetCollection() != nullptr)
      FControleOnglets->SetCollection(FControleOnglets->GetCollection());
    // What the entity shows was read while it was locked, and its session opens now: read again for the
    // next seconds, as after a change of connection, not at the next period.
    if (FEntiteActive != nullptr)
      FEntiteActive->ForcerActualisation(true, FEntiteActive->Horloge() + CDureeActualisationConnexion,
                                         CIntervalleActualisationConnexion);
  }
  if (FServices.Verrouillage) FServices.Verrouillage->MettreAJourBouton(FBoutonVerrouillage.Get());
}

// When locked, the active entity asks for the login, which can fail or be cancelled, and the
// button is then set to the lock's real state and not to what the click made of it. When unlocked,
// the lock service is told, and the window follows through SurChangementVerrouillage.
void TFormePrincipaleAdminServeur::BtnVerrouClick() {
  if (!FServices.Verrouillage) return;
  if (FServices.Verrouillage->EstVerrouille()) {
    if (FEntiteActive != nullptr) FEntiteActive->Deverrouiller();
    FServices.Verrouillage->MettreAJourBouton(FBoutonVerrouillage.Get());
  } else {
    FServices.Verrouillage->ChangerVerrouillage(true);
  }
}

// --- Size and tray

void TFormePrincipaleAdminServeur::AppliquerTailleMinimale() {
  // A zero or negative value leaves that direction free. The old minimum is lifted before the size
  // is set, or it would prevent a smaller one; the size actually obtained then becomes the new
  // minimum.
  if (FTailleMinimale.cy > 0) {
    setMinimumHeight(0);
    SetHeight(FTailleMinimale.cy);
    setMinimumHeight(GetHeight());
  }
  if (FTailleMinimale.cx > 0) {
    setMinimumWidth(0);
    SetWidth(FTailleMinimale.cx);
    setMinimumWidth(GetWidth());
  }
}

void TFormePrincipaleAdminServeur::ScrollBoxContainerCanResize(TComponent*, int32_t& ANewWidth, int32_t& ANewHeight,
                                                               bool& AResize) {
  // The container may take whatever size it is offered. What is adjusted is the panel inside it,
  // and only while a screen is shown.
  AResize = true;
  if (FFrameAffichage == nullptr) return;
  int32_t LLargeur = std::max(FLargeurFrame, ANewWidth);
  int32_t LHauteur = std::max(FHauteurFrame, ANewHeight);
  // A bar shown along one side takes its thickness from the other: no second bar for it alone.
  const int32_t LBarre = TScrollingWinControl::EpaisseurBarre();
  // For a frame of 800 by 600, a container of 700 by 620 and a bar of 16, the width stays 800 and
  // a horizontal bar is needed. The height becomes max(600, 620 - 16) = 604, which fits above that
  // bar, so no vertical one appears.
  if (LLargeur > ANewWidth) LHauteur = std::max(FHauteurFrame, ANewHeight - LBarre);
  if (LHauteur > ANewHeight) LLargeur = std::max(FLargeurFrame, ANewWidth - LBarre);
  FSkinPanelArrondi->SetBounds(0, 0, LLargeur, LHauteur);
}

// --- Commands

void TFormePrincipaleAdminServeur::ActionAjoutServeurExecute() {
  if (FServices.GestionServeurs) FServices.GestionServeurs->LancerServeurLocal(String());
}

void TFormePrincipaleAdminServeur::ActionAjoutServeurUpdate() {
  // Read at each update, since the caption belongs to the manager and may change.
  if (FServices.GestionServeurs) FActionAjoutServeur->SetCaption(FServices.GestionServeurs->GetTitreMenuAjoutServeur());
  FActionAjoutServeur->SetVisible(true);
  for (TMenuItem* i : FCmdFichier->Elements())
    if (i->GetName() == u"N3") i->SetVisible(FActionAjoutServeur->GetVisible());
}

void TFormePrincipaleAdminServeur::CmdQuitterClick() { Close(); }

void TFormePrincipaleAdminServeur::PanelBoutonsMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X,
                                                         int32_t Y) {
  DeplacerFenetre(FPanelBoutons, AButton, AShift, X, Y);
}

void TFormePrincipaleAdminServeur::FormCloseQuery(bool& ACanClose) {
  // A pending in-place input ends, validated; the window stays for this request.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) ACanClose = false;
}

void TFormePrincipaleAdminServeur::ApplicationEventsMinimize() {
  // Without a tray icon the window stays minimised as usual; hidden, it could not be reopened.
  if (FTrayIcon == nullptr) return;
  hide();
  // Set each time before the icon is shown, so it follows the window's current icon.
  FTrayIcon->setIcon(windowIcon());
  FTrayIcon->show();
  FTrayIcon->showMessage(ChaineVersQString(ChargerRessource(STitreBulleRestaurer)),
                         ChaineVersQString(ChargerRessource(STexteBulleRestaurer)), QSystemTrayIcon::Information);
}

void TFormePrincipaleAdminServeur::TrayIconDblClick() {
  if (FTrayIcon != nullptr) FTrayIcon->hide();
  // The minimum size is applied again before the window reappears, so it comes back with it.
  // showNormal undoes the minimised state, and the last two calls bring the window to the front
  // with the focus.
  AppliquerTailleMinimale();
  showNormal();
  raise();
  activateWindow();
}

// --- The banner's look with the window's activation

void TFormePrincipaleAdminServeur::Paint() {
  TKVFenetrePrincipaleCommune::Paint();
  // Painted over the base class's work. The first paint may come before the menu bar has been
  // built, hence the tests.
  if (FBarreMenu != nullptr && FBarreMenu->Barre() != nullptr) PeindreBordsBarre2022(this, FBarreMenu->Barre());
}

void TFormePrincipaleAdminServeur::changeEvent(QEvent* AEvenement) {
  TKVFenetrePrincipaleCommune::changeEvent(AEvenement);
  // Qt can send this event while the window is still being constructed, before CreerControles has
  // made the menu bar.
  if (AEvenement->type() == QEvent::ActivationChange && FBarreMenu != nullptr) AppliquerLookBandeau();
}

void TFormePrincipaleAdminServeur::AppliquerLookBandeau() {
  // Comes first because it changes the bar's colour, which is read just after for the panels
  // around it.
  FBarreMenu->AppliquerLook2022(isActiveWindow());
  // The banner and the title panel take the bar's colour.
  const TColor LCouleur = FBarreMenu->Barre() != nullptr ? FBarreMenu->Barre()->GetColor() : CouleursNeutres[8];
  FPanelBarreOutils->Couleur = LCouleur;
  FPanelBoutons->SetColor(LCouleur);
  FPanelBarreOutils->Invalidate();
  FPanelBoutons->Invalidate();
  Invalidate();
}

void TFormePrincipaleAdminServeur::showEvent(QShowEvent* AEvenement) {
  TKVFenetrePrincipaleCommune::showEvent(AEvenement);
  FormShow();
}

void TFormePrincipaleAdminServeur::FormShow() {
  // A window can be shown before its controls exist, or while it is being destroyed; neither case
  // has a bar to fill.
  if (FEnDestruction || FBarreServeurs == nullptr) return;
  // Runs at each showing, also on return from the tray, so the tiles and the strip's visibility
  // reflect the servers known at that moment.
  FBarreServeurs->Initialiser(FParametres.JeuxCouleurs, FServices.GestionServeurs.Get());
  AfficherBarreServeurs(0);
}
