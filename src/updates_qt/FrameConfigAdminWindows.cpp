#include "FrameConfigAdminWindows.h"

#include "ColonnesAdminWindows.h"
#include "DialoguesCertificats.h"
#include "EditeurSddl.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <Qt>
#include <algorithm>

#include "application/OptionsDeveloppeur.h"
#include "base/AfficherSaufGrave.h"
#include "base/BoucleApplication.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVWinError.h"
#include "base/LectureEntier.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/PageControl.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "controls/UtilAffichageListeActions.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/InfoColonne.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "system/ContexteSecuriteTLS.h"
#include "system/I_DroitsWindows.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"
#include "updates/ClientBasNiveauSvcMaj.h"

namespace {

constexpr TColor CCouleurVertArgent = 0xC0DCC0;  // the "money green" of the filtered prefixes

// The services' list: Ctrl and Shift clicks add to the selection (the grid's own multiple selection),
// a right click on a row outside the selection selects it before the menu shows.
class TGrilleServicesAdmin : public TGrilleDecouverte {
 public:
  using TGrilleDecouverte::TGrilleDecouverte;

 protected:
  // Row 0 is the title row, so it is left out of the right-click test. A right click inside a
  // multiple selection leaves the selection whole, so that the menu acts on all of it.
  void mousePressEvent(QMouseEvent* AEvenement) override {
    const int32_t r = LigneEn(int32_t(AEvenement->position().x()), int32_t(AEvenement->position().y()));
    if (AEvenement->button() == Qt::LeftButton &&
        (AEvenement->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
      // The grid's own multiple selection, without the single selection of the discovery lists' click.
      TOrvikListe::mousePressEvent(AEvenement);  // NOLINT(bugprone-parent-virtual-call): skips the single selection
      // This path skips the handler of TGrilleDecouverte, so the selection change is announced
      // here. The service's properties and the actions depend on it.
      if (SurSelection) SurSelection();
      return;
    }
    if (AEvenement->button() == Qt::RightButton && r > 0 && !LignesSelectionnees().Contains(uint32_t(r)))
      SelectionnerLigne(r);
    TGrilleDecouverte::mousePressEvent(AEvenement);
  }
};

// Every occurrence of a text replaced.
String Remplacer(String ATexte, StringView ACherche, StringView ARemplace) {
  // The search resumes after the inserted text, so a replacement is not searched again: "GAGA"
  // with GA replaced by GXGW gives "GXGWGXGW". ACherche must not be empty, since an empty text is
  // found at every position and the loop would not end.
  for (size_t p = ATexte.find(ACherche); p != String::npos; p = ATexte.find(ACherche, p + ARemplace.size()))
    ATexte.replace(p, ACherche.size(), ARemplace);
  return ATexte;
}

// True while a change of state is still under way. MessageEchecChangementEtatService then says
// that the operation takes time instead of calling it a failure.
bool EstEtatAttente(uint32_t AEtat) { return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6; }

// A validated row (double click, Enter): the edition of the column of the current cell.
void EditerCelluleCourante(TGrilleDecouverte* AListe, int32_t ARow) {
  // The row comes from the caller but the column from the current cell. The edition is started as
  // if Enter had been pressed, and nothing happens when no column is displayed there.
  const int32_t LCol = AListe->Position().GetCurrent().X;
  TAbstractInfoColonne* c = AListe->TablesColonnes().ColonneAffichee(LCol);
  if (c == nullptr) return;
  TypeToucheDeValidation LTouche = tvRetour;
  bool LContinuer = false;
  AListe->Edition().AppliquerEdition(c, LCol, ARow, LTouche, LContinuer);
}

}  // namespace

// --- The columns of the three lists: each draws its cells through the frame; those of the reservations
// edit a reservation, those of the bindings show a binding's certificate.

class TInfoColonneReservation : public TInfoColonneAdminWindows {
 public:
  TInfoColonneReservation(TFrameConfigAdminWindows* AFrame, TypeColonneReservation AType, StringView ANom,
                          const String& ATitre, int32_t ALargeur)
      : TInfoColonneAdminWindows(ANom, ATitre, ALargeur, {}), FType(AType), FFrame(AFrame) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFrame->DessinerReservation(FType, ARow, ARect, AEtat);
  }
  // The creation row goes through the same drawing method, which recognises it by its row number.
  void DessinerCelluleCreation(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFrame->DessinerReservation(FType, ARow, ARect, AEtat);
  }
  // The column type is also the column number passed to TexteReservation and EditerReservation,
  // where 0 is the prefix and 1 the rights.
  static void CreateCol(TGrilleDecouverte* AListe, TFrameConfigAdminWindows* AFrame, TypeColonneReservation AType) {
    const bool p = AType == crPrefixeUrl;
    AListe->TablesColonnes().AjouterColonne(std::make_unique<TInfoColonneReservation>(
        AFrame, AType, p ? u"PrefixeUrl" : u"Sddl", p ? u"Préfixe d'URL"_s : u"Autorisations"_s, p ? 320 : 380));
  }
  void AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation&, bool&) override {
    // With the administrator's two fixed rows, creation row 1 gives 1 - 2 + 1 = 0 and the first
    // reservation, on row 2, gives 1. EditerReservation takes 0 as a request for a new
    // reservation.
    FFrame->EditerReservation(static_cast<int32_t>(FType), ARow - GetGrille()->Tailles().GetFixedRows() + 1);
  }

 private:
  TypeColonneReservation FType;
  TFrameConfigAdminWindows* FFrame;
};

class TInfoColonneLiaison : public TInfoColonneAdminWindows {
 public:
  TInfoColonneLiaison(TFrameConfigAdminWindows* AFrame, TypeColonneLiaison AType, StringView ANom, const String& ATitre,
                      int32_t ALargeur)
      : TInfoColonneAdminWindows(ANom, ATitre, ALargeur, {}), FType(AType), FFrame(AFrame) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFrame->DessinerLiaison(FType, ARow, ARect, AEtat);
  }
  static void CreateCol(TGrilleDecouverte* AListe, TFrameConfigAdminWindows* AFrame, TypeColonneLiaison AType) {
    static constexpr StringView CNoms[] = {u"Hote", u"PortTcp", u"Certificat"};
    static constexpr StringView CTitres[] = {u"Hôte", u"Port TCP", u"Certificat"};
    static constexpr int32_t CLargeurs[] = {200, 80, 420};
    // The column type indexes the three arrays, and TexteLiaison receives the same number, so
    // their order must follow the enumeration.
    const auto k = static_cast<size_t>(AType);
    AListe->TablesColonnes().AjouterColonne(
        std::make_unique<TInfoColonneLiaison>(AFrame, AType, CNoms[k], String(CTitres[k]), CLargeurs[k]));
  }
  // Any cell of a binding shows its certificate.
  void AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation&, bool&) override {
    FFrame->AfficherCertificatLiaison(ARow - GetGrille()->Tailles().GetFixedRows() + 1);
  }

 private:
  TypeColonneLiaison FType;
  TFrameConfigAdminWindows* FFrame;
};

class TInfoColonneService : public TInfoColonneAdminWindows {
 public:
  TInfoColonneService(TFrameConfigAdminWindows* AFrame, TypeColonneService AType, StringView ANom, const String& ATitre,
                      int32_t ALargeur)
      : TInfoColonneAdminWindows(ANom, ATitre, ALargeur, {}), FType(AType), FFrame(AFrame) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFrame->DessinerService(FType, ARow, ARect, AEtat);
  }
  static void CreateCol(TGrilleDecouverte* AListe, TFrameConfigAdminWindows* AFrame, TypeColonneService AType) {
    static constexpr StringView CNoms[] = {u"Titre", u"Version", u"Etat", u"ModeDeDemarrage"};
    static constexpr StringView CTitres[] = {u"Nom", u"Version", u"État", u"Démarrage"};
    static constexpr int32_t CLargeurs[] = {380, 100, 110, 110};
    // As for the bindings, the type is the index here and the column number in TexteService. A new
    // column needs an entry in each array and a case there.
    const auto k = static_cast<size_t>(AType);
    AListe->TablesColonnes().AjouterColonne(
        std::make_unique<TInfoColonneService>(AFrame, AType, CNoms[k], String(CTitres[k]), CLargeurs[k]));
  }

 private:
  TypeColonneService FType;
  TFrameConfigAdminWindows* FFrame;
};

// Connects the frame to the real system. The functions are passed in rather than called directly,
// so another caller can supply its own; the fields not assigned here keep their default values.
TypeOutilsConfigAdminWindows OutilsConfigAdminWindowsSysteme() {
  TypeOutilsConfigAdminWindows o;
  o.EstAdministrateur = [] { return EstMembreAdministrateurs(); };
  // Only the product's data folder, and only the product's own executables (ExecutionConfigAdmin.h).
  o.AccorderAccesUtilisateurs = [](const String& ADossier) {
    return AccorderAccesDossierProduit(ADossier, DossierDonneesProduit());
  };
  o.ExecutableDeConfiance = [](const String& AExecutable) {
    return ExecutableProduitDeConfiance(AExecutable, DossiersProgrammesProduit());
  };
  return o;
}

// An empty text means that the requested state was reached. A pending state is tested before the
// exit codes, which count only for a start: a start that ends stopped with code 1001 gives the
// message about the maximum number of instances. Any other case, a deletion included, gets the
// general message.
String MessageEchecChangementEtatService(const String& ATitre, uint32_t AEtatDemande, uint32_t AEtatObtenu,
                                         uint32_t AExitCode) {
  if (AEtatObtenu == AEtatDemande) return {};
  if (EstEtatAttente(AEtatObtenu)) return Format(ChargerRessource(SOperationTarde), {ATitre});
  if (AEtatDemande == CEtatServiceEnCours) {
    if (AExitCode == 1000) return Format(ChargerRessource(SServiceEnMiseAJour), {ATitre});
    if (AExitCode == 1001) return ChargerRessource(SMaximumInstances);
    if (AExitCode == 1002) return ChargerRessource(SMemeLigneDeCommande);
  }
  return Format(ChargerRessource(SOperationImpossible), {ATitre});
}

// Builds the controls, then the HTTP administration object, then the columns, and leaves the
// loading of the lists to Preparer. It raises when neither IPv4 nor IPv6 is active, so the caller
// must expect the construction to fail.
TFrameConfigAdminWindows::TFrameConfigAdminWindows(TComponent* AOwner, TypeOutilsConfigAdminWindows AOutils)
    : TKVSkinFrame(AOwner), FOutils(std::move(AOutils)) {
  SetName(u"FrameConfigAdminWindows");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 760, 480);
  // Without a function to ask, the user is taken not to be an administrator and the frame stays
  // read-only.
  FEstAdministrateur = FOutils.EstAdministrateur ? FOutils.EstAdministrateur() : false;
  FAttente = FOutils.Attente;

  PanelBouton = CreerPanneauFiche(this, u"PanelBouton", alBottom, 40);
  BtnFermer = CreerBoutonFiche(PanelBouton, u"BtnFermer", u"Fermer");
  BtnFermer->SetBounds(0, 8, 100, 24);
  BtnFermer->SetAlign(alRight);
  BtnFermer->OnClick = [this](TComponent*) {
    if (FermerFenetre) FermerFenetre();
  };

  Onglets = Creer<TKVPageControl>(this);
  Onglets->SetName(u"Onglets");
  Onglets->SetParent(this);
  Onglets->SetAlign(alClient);
  OngletReservations = Onglets->AjouterPage(u"Réservations d'URL");
  OngletLiaisons = Onglets->AjouterPage(u"Liaisons SSL");
  OngletServices = Onglets->AjouterPage(u"Services");

  // Reservations.
  LabelExplicationReservations = LibelleAdminWindows(OngletReservations, u"LabelExplicationReservations", alTop, 64);
  ListeReservations = GrilleAdminWindows(OngletReservations, u"ListeReservations");
  // The deletion handlers receive a line counted from 1, while TexteGlisse and SurValidation
  // receive the raw grid row, which the methods they call convert.
  ListeReservations->SurSuppression = [this] {
    ListeReservationsSurSuppression(ListeReservations->LigneSelectionnee());
  };
  ListeReservations->TexteGlisse = [this](int32_t ARow) { return ListeReservationsSurAccederInfoFantome(ARow); };
  ListeReservations->SurValidation = [this](int32_t ARow) { EditerCelluleCourante(ListeReservations, ARow); };

  // Bindings.
  LabelExplicationLiaisons = LibelleAdminWindows(OngletLiaisons, u"LabelExplicationLiaisons", alTop, 80);
  // PorteeConfigHttp reads only FOutils, so it can be called before FAdminConfigHttp exists.
  LabelExplicationLiaisons->SetCaption(ChargerRessource(SExplicationLiaisons) + u"\r\n" + PorteeConfigHttp());
  PanelCommandesLiaisons = CreerPanneauFiche(OngletLiaisons, u"PanelCommandesLiaisons", alTop, 110);
  GroupBoxCreation = Creer<TKVGroupBox>(PanelCommandesLiaisons);
  GroupBoxCreation->SetName(u"GroupBoxCreation");
  GroupBoxCreation->SetParent(PanelCommandesLiaisons);
  GroupBoxCreation->SetCaption(u"Création de liaisons");
  GroupBoxCreation->SetBounds(4, 2, 480, 104);
  LabelPortTcp = CreerLibelleFiche(GroupBoxCreation, u"LabelPortTcp", u"Port TCP :", 12, 24);
  EdPortTcp = Creer<TKVEdit>(GroupBoxCreation);
  EdPortTcp->SetName(u"EdPortTcp");
  EdPortTcp->SetParent(GroupBoxCreation);
  EdPortTcp->SetBounds(90, 20, 60, 22);
  EdPortTcp->SetText(u"443");
  cbHote = CaseAdminWindows(GroupBoxCreation, u"cbHote", u"Hôte :", 12, 50);
  cbHote->SetWidth(70);
  edHote = Creer<TKVEdit>(GroupBoxCreation);
  edHote->SetName(u"edHote");
  edHote->SetParent(GroupBoxCreation);
  edHote->SetBounds(90, 48, 200, 22);
  cbDefautIpV4 = CaseAdminWindows(GroupBoxCreation, u"cbDefautIpV4", u"IPv4 par défaut", 12, 76);
  cbDefautIpV6 = CaseAdminWindows(GroupBoxCreation, u"cbDefautIpV6", u"IPv6 par défaut", 170, 76);
  for (TKVCheckBox* c : {cbHote, cbDefautIpV4, cbDefautIpV6})
    c->OnClick = [this](TComponent*) { SurChangementTypesLiaisons(); };
  BtnCreerLiaisons = CreerBoutonFiche(GroupBoxCreation, u"BtnCreerLiaisons", u"Créer les liaisons ...");
  BtnCreerLiaisons->SetBounds(320, 72, 150, 24);
  GroupBoxImport = Creer<TKVGroupBox>(PanelCommandesLiaisons);
  GroupBoxImport->SetName(u"GroupBoxImport");
  GroupBoxImport->SetParent(PanelCommandesLiaisons);
  GroupBoxImport->SetCaption(u"Import de certificats");
  GroupBoxImport->SetBounds(490, 2, 250, 104);
  LabelImportCertificats = CreerLibelleFiche(GroupBoxImport, u"LabelImportCertificats",
                                             u"Dans le magasin Personnel de l'ordinateur local :", 12, 24);
  LabelImportCertificats->SetWidth(226);
  BtnAssistantImportCertificats =
      CreerBoutonFiche(GroupBoxImport, u"BtnAssistantImportCertificats", u"Importer des certificats ...");
  BtnAssistantImportCertificats->SetBounds(12, 48, 220, 24);
  ListeLiaisons = GrilleAdminWindows(OngletLiaisons, u"ListeLiaisons");
  ListeLiaisons->SurSuppression = [this] { ListeLiaisonsSurSuppression(ListeLiaisons->LigneSelectionnee()); };
  ListeLiaisons->TexteGlisse = [this](int32_t ARow) { return ListeLiaisonsSurAccederInfoFantome(ARow); };
  ListeLiaisons->SurValidation = [this](int32_t ARow) { EditerCelluleCourante(ListeLiaisons, ARow); };
  BtnCreerLiaisons->OnClick = [this](TComponent*) { BtnCreerLiaisonsClick(); };
  BtnAssistantImportCertificats->OnClick = [this](TComponent*) { BtnAssistantImportCertificatsClick(); };

  // Services.
  auto* LEnteteServices = CreerPanneauFiche(OngletServices, u"PanelEnteteServices", alTop, 30);
  LabelTitreListeServices =
      CreerLibelleFiche(LEnteteServices, u"LabelTitreListeServices", ChargerRessource(STitreListeServices), 8, 8);
  LabelTitreListeServices->SetAutoSize(true);
  KVbsSkinButtonRefresh = CreerBoutonFiche(LEnteteServices, u"KVbsSkinButtonRefresh", u"Actualiser");
  KVbsSkinButtonRefresh->SetBounds(620, 3, 110, 24);
  KVbsSkinButtonRefresh->SetHint(ChargerRessource(SActualiserServices));
  KVbsSkinButtonRefresh->SetShowHint(true);
  KVbsSkinButtonRefresh->OnClick = [this](TComponent*) { ActualiserServices(); };
  KVSkinGroupBoxInfoService = Creer<TKVGroupBox>(OngletServices);
  KVSkinGroupBoxInfoService->SetName(u"KVSkinGroupBoxInfoService");
  KVSkinGroupBoxInfoService->SetParent(OngletServices);
  KVSkinGroupBoxInfoService->SetCaption(ChargerRessource(SProprietesService));
  KVSkinGroupBoxInfoService->SetHeight(96);
  KVSkinGroupBoxInfoService->SetAlign(alBottom);
  CreerLibelleFiche(KVSkinGroupBoxInfoService, u"LabelDescription", u"Description :", 12, 22)->SetAutoSize(true);
  LabelContenuDescription = CreerLibelleFiche(KVSkinGroupBoxInfoService, u"LabelContenuDescription", String(), 110, 22);
  CreerLibelleFiche(KVSkinGroupBoxInfoService, u"LabelExecutable", u"Exécutable :", 12, 56)->SetAutoSize(true);
  EditExecutable = Creer<TKVEdit>(KVSkinGroupBoxInfoService);
  EditExecutable->SetName(u"EditExecutable");
  EditExecutable->SetParent(KVSkinGroupBoxInfoService);
  EditExecutable->SetBounds(110, 52, 600, 22);
  EditExecutable->SetReadOnly(true);
  // The two fields follow the width of the box: at 740 wide, a field that starts at 110 gets 740 -
  // 110 - 24 = 606. The minimum of 40 keeps the width positive when the box is very narrow.
  KVSkinGroupBoxInfoService->OnResize = [this](TComponent*) {
    const int32_t L = KVSkinGroupBoxInfoService->GetWidth();
    EditExecutable->SetWidth(std::max(40, L - EditExecutable->GetLeft() - 24));
    LabelContenuDescription->SetWidth(std::max(40, L - LabelContenuDescription->GetLeft() - 24));
  };
  ListeServices = Creer<TGrilleServicesAdmin>(OngletServices);
  ListeServices->SetName(u"ListeServices");
  ListeServices->SetParent(OngletServices);
  ListeServices->SetAlign(alClient);
  ListeServices->Tailles().SetEditable(false);
  TRQTOptions LOptionsServices = ListeServices->Tailles().GetRQTOptions();
  // Multiple selection is what lets one action apply to several services; ServicesSelectionnes
  // reads it.
  ListeServices->Tailles().SetRQTOptions(LOptionsServices.Inclure(AvecMultiSelec));
  ListeServices->TexteBulle = [this](int32_t ACol, int32_t ARow) { return ListeServicesSurAccederHint(ACol, ARow); };
  ListeServices->SurSelection = [this] {
    ListeServicesSurSelection();
    MettreAJourActionsServices();
  };

  ActionListServices = Creer<TActionList>(this);
  ActionLancerService = Creer<TAction>(ActionListServices);
  ActionArreterService = Creer<TAction>(ActionListServices);
  ActionSupprimerService = Creer<TAction>(ActionListServices);
  // The popup menu is built from this list, so an action has to belong to it to appear there.
  for (TAction* a : {ActionLancerService, ActionArreterService, ActionSupprimerService})
    a->SetActionList(ActionListServices);
  ActionLancerService->OnUpdate = [this](TComponent*) { ActionLancerServiceUpdate(); };
  ActionArreterService->OnUpdate = [this](TComponent*) { ActionArreterServiceUpdate(); };
  ActionSupprimerService->OnUpdate = [this](TComponent*) { ActionSupprimerServiceUpdate(); };
  ActionLancerService->OnExecute = [this](TComponent*) { ActionLancerServiceExecute(); };
  ActionArreterService->OnExecute = [this](TComponent*) { ActionArreterServiceExecute(); };
  ActionSupprimerService->OnExecute = [this](TComponent*) { ActionSupprimerServiceExecute(); };

  // The code below and Actualiser query this object, so it is created before the boxes are
  // initialised and before any list is loaded.
  FAdminConfigHttp = std::make_unique<TAdminConfigHttp>(FOutils.FichierConfigHttp);
  if (!FAdminConfigHttp->IpV4Actif() && !FAdminConfigHttp->IpV6Actif())
    throw Exception(ChargerRessource(SAucunProtocoleIP));
  // A binding by host name needs both SNI support and administrator rights, so the box and its
  // field depend on both.
  const bool LSni = FAdminConfigHttp->SupporteSni() && FEstAdministrateur;
  cbHote->SetEnabled(LSni);
  edHote->SetEnabled(LSni);
  // The box is set without its click handler, because SurChangementTypesLiaisons is called once at
  // the end, when all the boxes have their values.
  cbDefautIpV4->SetCheckedSansClick(FAdminConfigHttp->IpV4Actif());
  cbDefautIpV4->SetEnabled(FAdminConfigHttp->IpV4Actif() && FEstAdministrateur);
  cbDefautIpV6->SetCheckedSansClick(FAdminConfigHttp->IpV6Actif());
  cbDefautIpV6->SetEnabled(FAdminConfigHttp->IpV6Actif() && FEstAdministrateur);
  BtnCreerLiaisons->SetEnabled(FEstAdministrateur && (FAdminConfigHttp->SupporteSni() ||
                                                      FAdminConfigHttp->IpV4Actif() || FAdminConfigHttp->IpV6Actif()));
  if (!FEstAdministrateur) {
    BtnAssistantImportCertificats->SetEnabled(false);
    EdPortTcp->SetEnabled(false);
  }
  // The grid keeps its fixed rows only while it has more rows than them.
  ListeReservations->Tailles().SetRowCount(3);
  // The administrator's second fixed row is the creation row. DessinerReservation recognises it by
  // this count of 2, so the two places must change together.
  ListeReservations->Tailles().SetFixedRows(FEstAdministrateur ? 2 : 1);
  ListeReservations->Tailles().SetRowCount(ListeReservations->Tailles().GetFixedRows());
  if (FEstAdministrateur) {
    // An administrator removes a reservation or a binding with Delete or by dragging its row out of the list.
    TRQTOptions o = ListeReservations->Tailles().GetRQTOptions();
    // Only the reservations get a creation row; bindings are created with the button, because a
    // certificate has to be chosen.
    ListeReservations->Tailles().SetRQTOptions(o.Inclure(AvecCreation).Inclure(AvecSuppression));
    TRQTOptions l = ListeLiaisons->Tailles().GetRQTOptions();
    ListeLiaisons->Tailles().SetRQTOptions(l.Inclure(AvecSuppression));
  }

  for (TypeColonneReservation t : {crPrefixeUrl, crSddl})
    TInfoColonneReservation::CreateCol(ListeReservations, this, t);
  for (TypeColonneLiaison t : {crHote, crPortTcp, crCertificat}) TInfoColonneLiaison::CreateCol(ListeLiaisons, this, t);
  // The tooltip passes the grid's column number straight to TexteService, so the columns must be
  // added in the order of its cases.
  for (TypeColonneService t : {crTitre, crVersion, crEtat, crModeDeDemarrage})
    TInfoColonneService::CreateCol(ListeServices, this, t);
  // Derives the host field and the button's caption and state from the boxes, replacing the button
  // state set above.
  SurChangementTypesLiaisons();
  MettreAJourActionsServices();
}

TFrameConfigAdminWindows::~TFrameConfigAdminWindows() = default;

// --- Texts of the lists

String TFrameConfigAdminWindows::TexteReservation(int32_t ALigne, int32_t AColonne) const {
  if (ALigne < 1 || size_t(ALigne) > FReservations.size()) return {};
  return AColonne == 0 ? FReservations[size_t(ALigne) - 1].PrefixeUrl : FDroitsReservations[size_t(ALigne) - 1];
}

String TFrameConfigAdminWindows::TexteLiaison(int32_t ALigne, int32_t AColonne) const {
  if (ALigne < 1 || size_t(ALigne) > FLiaisons.size()) return {};
  const TypeLiaisonCertificat& l = FLiaisons[size_t(ALigne) - 1];
  return AColonne == 0 ? l.StrHote : AColonne == 1 ? l.StrPortTcp : l.ObjetCertificat;
}

void TFrameConfigAdminWindows::DessinerReservation(TypeColonneReservation AType, int32_t ARow, TRect& ARect,
                                                   TListRQTDrawState AEtat) {
  const int32_t LLigne = ARow - ListeReservations->Tailles().GetFixedRows() + 1;
  // The creation row shows its prompt in the prefix column only. Its line number would be 0, for
  // which TexteReservation has no text.
  if (ARow == 1 && ListeReservations->Tailles().GetFixedRows() == 2) {
    DessinerTexteCellule(ListeReservations, ARect,
                         AType == crPrefixeUrl ? ChargerRessource(SReserverNouveauPrefixe) : String(), AEtat,
                         {TFontStyle::fsItalic});
    return;
  }
  // The rfind from position 0 compares only the start of the parameter part of the URL. An empty
  // filter is excluded first because it would match every reservation and colour the whole list.
  const bool LFiltree =
      LLigne >= 1 && size_t(LLigne) <= FReservations.size() && !FParam.FiltreReservations.empty() &&
      FReservations[size_t(LLigne) - 1].PrefixeUrlDecompose.ParamUrl.rfind(FParam.FiltreReservations, 0) == 0;
  DessinerLigneAdminWindows(ListeReservations, ARow, ARect, AEtat,
                            TexteReservation(LLigne, static_cast<int32_t>(AType)), clNone, taLeftJustify,
                            LFiltree ? CCouleurVertArgent : clNone);
}

void TFrameConfigAdminWindows::DessinerLiaison(TypeColonneLiaison AType, int32_t ARow, TRect& ARect,
                                               TListRQTDrawState AEtat) {
  DessinerLigneAdminWindows(
      ListeLiaisons, ARow, ARect, AEtat,
      TexteLiaison(ARow - ListeLiaisons->Tailles().GetFixedRows() + 1, static_cast<int32_t>(AType)));
}

void TFrameConfigAdminWindows::DessinerService(TypeColonneService AType, int32_t ARow, TRect& ARect,
                                               TListRQTDrawState AEtat) {
  const int32_t LLigne = ARow - ListeServices->Tailles().GetFixedRows() + 1;
  // The state and the start mode are centred.
  DessinerLigneAdminWindows(ListeServices, ARow, ARect, AEtat, TexteService(LLigne, static_cast<int32_t>(AType)),
                            AType == crEtat ? CouleurEtatService(LLigne) : clNone,
                            AType == crEtat || AType == crModeDeDemarrage ? taCenter : taLeftJustify);
}

String TFrameConfigAdminWindows::ListeReservationsSurAccederInfoFantome(int32_t ARow) const {
  return TexteReservation(ARow - ListeReservations->Tailles().GetFixedRows() + 1, 0);
}

String TFrameConfigAdminWindows::ListeLiaisonsSurAccederInfoFantome(int32_t ARow) const {
  const int32_t LLigne = ARow - ListeLiaisons->Tailles().GetFixedRows() + 1;
  if (LLigne < 1 || size_t(LLigne) > FLiaisons.size()) return {};
  const TypeLiaisonCertificat& l = FLiaisons[size_t(LLigne) - 1];
  return l.StrHote + u":" + l.StrPortTcp + u" ↔ " + l.ObjetCertificat;
}

String TFrameConfigAdminWindows::TexteService(int32_t ALigne, int32_t AColonne) const {
  if (ALigne < 1 || size_t(ALigne) > FServices.size()) return {};
  const TypeInfosServiceNT& s = FServices[size_t(ALigne) - 1];
  // The numbers are those of TypeColonneService in display order; any number from 3 on gives the
  // start mode.
  switch (AColonne) {
    case 0:
      return s.Titre;
    case 1:
      return s.Version.EnChaine(u".");
    case 2:
      return s.LibelleEtat();
    default:
      return s.LibelleModeDemarrage();
  }
}

String TFrameConfigAdminWindows::ListeServicesSurAccederHint(int32_t ACol, int32_t ARow) const {
  return ARow < ListeServices->Tailles().GetFixedRows()
             ? String()
             : TexteService(ARow - ListeServices->Tailles().GetFixedRows() + 1, ACol);
}

// Starting counts as running and paused counts as stopped; the other transitions are orange. An
// unknown state or line gives clNone, so no particular colour is asked for.
TColor TFrameConfigAdminWindows::CouleurEtatService(int32_t ALigne) const {
  if (ALigne < 1 || size_t(ALigne) > FServices.size()) return clNone;
  switch (FServices[size_t(ALigne) - 1].Etat) {
    case CEtatServiceArrete:
    case CEtatServiceSuspendu:
      return clRed;
    case CEtatServiceDemarrage:
    case CEtatServiceEnCours:
      return clGreen;
    case CEtatServiceArret:
    case CEtatServiceRedemarrage:
    case CEtatServiceVaEtreSuspendu:
      return CouleurOrangeTexte();
    default:
      return clNone;
  }
}

// --- Preparation

bool TFrameConfigAdminWindows::Preparer(const TypeParamConfigAdminWindows& AParam,
                                        ISessionsClientsHttp* ASessionsClientsHttp, IAttente* AAttente) {
  // The parameters are stored before the steps run, since the steps read them and ReserverUrl may
  // change the tabs to show.
  FParam = AParam;
  FSessionsClientsHttp = TRef(ASessionsClientsHttp);
  // The wait object given here replaces the one from the tools; a null one leaves that in place.
  if (AAttente != nullptr) FAttente = TRef(AAttente);
  // A failing step abandons the ones after it but not the frame: its message is queued, and the
  // tabs that can still be shown are.
  try {
    PreparerEtapes();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    AfficherMessageDiffere(e.Message(), CGenreMessageDiffereInformation);
  }
  if (FParam.Affichages.Contient(cawServeurHttp) &&
      (FAdminConfigHttp->SansSupportHttpApi() || FAdminConfigHttp->AccesRefuse())) {
    AfficherMessageDiffere(
        ChargerRessource(FAdminConfigHttp->SansSupportHttpApi() ? SSansSupportHttpApi : SAdministrateurReservations),
        CGenreMessageDiffereInformation);
    // Only the HTTP bit is cleared, so the services stay visible if they were requested. With no
    // bit left, the method returns false.
    FParam.Affichages.Bits &= uint8_t(~(1u << uint8_t(cawServeurHttp)));
    AppliquerAffichages();
  }
  // This notice is dropped when an earlier message is already waiting, so an error is not hidden
  // behind it.
  if (!FEstAdministrateur && FParam.Affichages.Bits != 0)
    AfficherMessageDiffere(ChargerRessource(SConsultationSeule), CGenreMessageDiffereInformation);
  return FParam.Affichages.Bits != 0;
}

void TFrameConfigAdminWindows::AppliquerAffichages() {
  const bool LHttp = FParam.Affichages.Contient(cawServeurHttp);
  const bool LServices = FParam.Affichages.Contient(cawServices);
  // The indexes follow the order in which the constructor adds the pages. The HTTP setting governs
  // both the reservations and the bindings, and the services page opens first only when it is
  // shown alone.
  Onglets->SetActivePageIndex(LHttp ? 0 : LServices ? 2 : 0);
  if (QTabBar* b = Onglets->OngletsQt()) {
    b->setTabVisible(0, LHttp);
    b->setTabVisible(1, LHttp);
    b->setTabVisible(2, LServices);
  }
}

// An empty path in the tools means the default file, whose name is then shown to the user.
String TFrameConfigAdminWindows::PorteeConfigHttp() const {
  const std::string LFichier =
      FOutils.FichierConfigHttp.empty() ? TAdminConfigHttp::FichierParDefaut() : FOutils.FichierConfigHttp;
  return Format(ChargerRessource(SPorteeConfigHttp), {Utf8VersChaine(LFichier)});
}

// The order matters: the lists are loaded before ReserverUrl looks for the prefix in them, and the
// service action, which may open dialogs, comes last. An exception in one step skips the following
// ones, so a refused folder right also prevents the reservation.
void TFrameConfigAdminWindows::PreparerEtapes() {
  AppliquerAffichages();
  Actualiser();
  // The menu is made only once, even if the frame is prepared again, and only for an
  // administrator.
  if (FEstAdministrateur && FParam.Affichages.Contient(cawServices) && MenuServices == nullptr) {
    MenuServices = Creer<TKVPopupMenu>(this);
    TUtilAffichageListeActions::ConstruireMenu(ActionListServices, MenuServices->Items(), false);
    ListeServices->SetPopupMenu(MenuServices);
  }
  String LExplication = ChargerRessource(SExplicationReservations);
  if (!FParam.FiltreReservations.empty())
    LExplication += u" " + Format(ChargerRessource(SFiltreReservations), {FParam.FiltreReservations});
  LabelExplicationReservations->SetCaption(LExplication + u"\r\n" + PorteeConfigHttp());

  if (FEstAdministrateur && !FParam.DossierConfig.empty()) {
    // No folder is made here: the grant makes the product's own data folder, and only it.
    const int32_t LCode =
        FOutils.AccorderAccesUtilisateurs ? FOutils.AccorderAccesUtilisateurs(FParam.DossierConfig) : 0;
    // A non-zero result is a system error code; it is shown both as a number and as its text.
    if (LCode != 0)
      throw Exception(Format(ChargerRessource(SEchecDroitsDossier),
                             {FParam.DossierConfig, static_cast<uint32_t>(LCode), TexteErreurWindows(LCode)}));
    AfficherMessageDiffere(Format(ChargerRessource(SDroitsDossierModifies), {FParam.DossierConfig}),
                           CGenreMessageDiffereErreur);
  }
  if (FParam.ChangerConfigHttpSysteme && FSessionsClientsHttp)
    FSessionsClientsHttp->CopierConfigOrvikVersConfigSysteme();
  if (!FParam.UrlAReserver.empty()) ReserverUrl();
  if (FEstAdministrateur && FAdminConfigHttp->SupporteSni()) {
    const String LHote = Trim(FParam.HotePourLiaisonSni);
    if (!LHote.empty()) {
      // The text is set before the box is ticked. SetChecked, unlike SetCheckedSansClick, runs the
      // click handler, which enables the field and updates the button.
      edHote->SetText(MinusculesLocale(LHote));
      cbHote->SetChecked(true);
    }
  }
  if (FEstAdministrateur && FParam.ServiceWindows.Action != GASW_Aucune)
    ExecuterActionServiceWindows(FParam.ServiceWindows, FParam.ModeSilencieux, FParam.SansMessageReussite);
}

// Reserves the requested prefix with the users' default rights, unless the loaded list already
// holds it. The exceptions it raises are turned into a message by Preparer.
void TFrameConfigAdminWindows::ReserverUrl() {
  if (FAdminConfigHttp->SansSupportHttpApi()) throw Exception(ChargerRessource(SSansSupportHttpApi));
  if (FAdminConfigHttp->AccesRefuse()) throw Exception(ChargerRessource(SAdministrateurRequis));
  // A prefix already present is selected and nothing is created; only an administrator is told.
  // Actualiser leaves the list empty while the HTTP tabs are hidden, so in that case the prefix is
  // not found here and the creation is tried.
  if (SelectionnerReservation(FParam.UrlAReserver)) {
    if (FEstAdministrateur)
      AfficherMessageDiffere(Format(ChargerRessource(SPrefixeDejaReserve), {FParam.UrlAReserver}),
                             CGenreMessageDiffereErreur);
    return;
  }
  if (!FEstAdministrateur) throw Exception(ChargerRessource(SConsultationSeule));
  // Remembers that the HTTP tabs were hidden. If the creation fails they are brought up, so that
  // the user sees the existing reservations beside the error.
  const bool LHttpCache = !FParam.Affichages.Contient(cawServeurHttp);
  try {
    // The guard refreshes the lists if the creation throws. Abandonner disarms it on success,
    // where the refresh is made explicitly.
    auto LActualiser = SurEchec([&] { Actualiser(); });
    FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(FParam.UrlAReserver, CSddlReservationUtilisateurs));
    LActualiser.Abandonner();
    Actualiser();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (LHttpCache) {
      FParam.Affichages.Inclure(cawServeurHttp);
      AppliquerAffichages();
      Actualiser();
    }
    throw;
  }
  // The selection comes after the refresh, because the search runs over FReservations, which must
  // already hold the new prefix.
  SelectionnerReservation(FParam.UrlAReserver);
  AfficherMessageDiffere(Format(ChargerRessource(SPrefixeReserve), {FParam.UrlAReserver}), CGenreMessageDiffereErreur);
}

void TFrameConfigAdminWindows::AfficherMessageDiffere(const String& ATexte, uint8_t AGenre) {
  // The first message of a preparation is the one shown.
  if (FMessageEnAttente) return;
  FMessageEnAttente = true;
  FMessageDiffere = ATexte;
  FGenreMessageDiffere = AGenre;
  // The frame may be destroyed before the timer fires, so the lambda holds a guarded pointer and
  // tests it first.
  QPointer<TFrameConfigAdminWindows> LFrame(this);
  // A zero delay puts the message off until control returns to the event loop, after the
  // preparation in progress has finished.
  QTimer::singleShot(0, this, [LFrame] {
    if (!LFrame || !LFrame->FMessageEnAttente) return;
    // The text is copied and the waiting state reset before the message opens. Another message can
    // then be queued while this one is shown, and the frame is not touched afterwards, when it may
    // be gone.
    const String LTexte = LFrame->FMessageDiffere;
    const uint8_t LGenre = LFrame->FGenreMessageDiffere;
    LFrame->FMessageEnAttente = false;
    LFrame->FMessageDiffere.clear();
    AfficherMessageSimple(true, LTexte, String(), LGenre, CBoutonMessageFermer, nullptr, false, true,
                          CEmpilementSelonGenre, false);
  });
}

// --- Lists

void TFrameConfigAdminWindows::Actualiser() {
  // Reloads the lists and redraws them. Hidden HTTP tabs get empty lists without a query, while
  // the services are reloaded in either case.
  if (FParam.Affichages.Contient(cawServeurHttp)) {
    try {
      FReservations = FAdminConfigHttp->ListerReservationsUrl();
      // The sort comes before DroitsEnClair, whose result is matched to the reservations by index;
      // sorting afterwards would put rights beside the wrong prefix.
      TAdminConfigHttp::TrierListeReservationsUrl(FReservations);
      FDroitsReservations =
          TAdminConfigHttp::DroitsEnClair(FReservations, OptionsCommunProduits().serveurhttp.SddlListeReservationsUrl);
      FLiaisons = FAdminConfigHttp->ListerLiaisonsCertificats();
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      // All three lists are emptied together, since the failure may have come after only some of
      // them were filled and the rights must match the reservations.
      FReservations.clear();
      FDroitsReservations.clear();
      FLiaisons.clear();
      AfficherMessageDiffere(e.Message(), CGenreMessageDiffereInformation);
    }
  } else {
    FReservations.clear();
    FDroitsReservations.clear();
    FLiaisons.clear();
  }
  ListeReservations->SetNombreLignes(static_cast<int32_t>(FReservations.size()));
  // A reservation's row holds every line of its rights.
  for (size_t i = 0; i < FDroitsReservations.size(); ++i) {
    // Counts the line breaks to size the row: a text with two breaks has three lines and gets
    // three times the default height.
    int32_t LLignes = 1;
    for (size_t p = FDroitsReservations[i].find(u"\r\n"); p != String::npos;
         p = FDroitsReservations[i].find(u"\r\n", p + 2))
      ++LLignes;
    ListeReservations->Tailles().SetRowHeights(ListeReservations->Tailles().GetFixedRows() + static_cast<int32_t>(i),
                                               ListeReservations->Tailles().GetDefaultRowHeight() * LLignes);
  }
  ListeLiaisons->SetNombreLignes(static_cast<int32_t>(FLiaisons.size()));
  ActualiserServices();
  // The explicit redraw is for contents that changed while the number of rows stayed the same.
  for (TGrilleDecouverte* g : {ListeReservations, ListeLiaisons, ListeServices}) g->update();
}

// The selection is kept by service identifier, not by row, because services may appear, vanish or
// move between two readings. One that was on row 1 and is now at index 2 is selected again on row
// 3; one that is gone leaves the selection.
void TFrameConfigAdminWindows::ActualiserServices() {
  std::vector<String> LSelection;
  // The identifiers are copied because the pointers refer to elements of FServices, which the next
  // statement replaces.
  for (const TypeInfosServiceNT* s : ServicesSelectionnes()) LSelection.push_back(s->Ident);
  FServices = TServiceControlManager::ListerServicesOrvik(String(), String());
  ListeServices->SetNombreLignes(static_cast<int32_t>(FServices.size()));
  std::vector<uint32_t> LLignes;
  for (size_t i = 0; i < FServices.size(); ++i)
    if (std::find(LSelection.begin(), LSelection.end(), FServices[i].Ident) != LSelection.end())
      LLignes.push_back(static_cast<uint32_t>(i) + 1);
  ListeServices->Selection().AppliquerLignesSelectionnees(LLignes);
  // The properties and the actions are updated here because they depend on the services' states,
  // which may change without any change of selection.
  ListeServicesSurSelection();
  MettreAJourActionsServices();
}

// The pointers refer to elements of FServices and hold only until the next refresh. Selected rows
// outside the list are skipped.
std::vector<const TypeInfosServiceNT*> TFrameConfigAdminWindows::ServicesSelectionnes() const {
  std::vector<const TypeInfosServiceNT*> r;
  for (int32_t i = 1; i <= ListeServices->Selection().NombreLignesSelectionnees(); ++i) {
    const uint32_t LLigne = ListeServices->Selection().GetLigneSelectionnee(i);
    if (LLigne >= 1 && LLigne <= FServices.size()) r.push_back(&FServices[LLigne - 1]);
  }
  // A single row chosen with the mouse or the arrows.
  const int32_t LCourante = ListeServices->LigneSelectionnee();
  // The current row is used only when the multiple selection gives nothing, so it is not counted
  // twice.
  if (r.empty() && LCourante >= 1 && size_t(LCourante) <= FServices.size())
    r.push_back(&FServices[size_t(LCourante) - 1]);
  return r;
}

// The prefix is compared exactly, case included. For an https prefix its port also goes into the
// binding form: one on port 8443 sets the field to 8443, ready for the matching binding.
bool TFrameConfigAdminWindows::SelectionnerReservation(const String& APrefixe) {
  for (size_t i = 0; i < FReservations.size(); ++i) {
    if (FReservations[i].PrefixeUrl != APrefixe) continue;
    ListeReservations->SelectionnerLigne(static_cast<int32_t>(i) + 1);
    const TypeUrlDecomposee& u = FReservations[i].PrefixeUrlDecompose;
    if (u.Https) EdPortTcp->SetText(Format(u"%d", static_cast<int32_t>(u.PortTcp)));
    return true;
  }
  return false;
}

// Details are shown for exactly one service. With several, the executable field gives their number
// instead and the description is emptied, as neither would apply to all of them.
void TFrameConfigAdminWindows::ListeServicesSurSelection() {
  const std::vector<const TypeInfosServiceNT*> s = ServicesSelectionnes();
  if (s.size() == 1) {
    EditExecutable->SetText(s[0]->Executable);
    EditExecutable->SetEnabled(FEstAdministrateur);
    LabelContenuDescription->SetCaption(s[0]->Description);
  } else if (s.size() > 1) {
    EditExecutable->SetEnabled(false);
    EditExecutable->SetText(Format(ChargerRessource(SServicesSelectionnes), {static_cast<int32_t>(s.size())}));
    LabelContenuDescription->SetCaption(String());
  } else {
    EditExecutable->SetText(String());
    EditExecutable->SetEnabled(false);
    LabelContenuDescription->SetCaption(String());
  }
}

namespace {

// How many selected services are stopped (or paused), how many run.
std::pair<size_t, size_t> CompterServices(const std::vector<const TypeInfosServiceNT*>& AServices) {
  // A paused service counts as stopped, since it too can be started. One in transition counts in
  // neither: stopped, paused, running and starting together give {2, 1}.
  size_t LArretes = 0, LEnCours = 0;
  for (const TypeInfosServiceNT* s : AServices) {
    if (s->Etat == CEtatServiceArrete || s->Etat == CEtatServiceSuspendu) ++LArretes;
    if (s->Etat == CEtatServiceEnCours) ++LEnCours;
  }
  return {LArretes, LEnCours};
}

}  // namespace

// Runs the three OnUpdate handlers at once, so that captions and states follow the selection
// without waiting for an update from elsewhere.
void TFrameConfigAdminWindows::MettreAJourActionsServices() {
  for (TAction* a : {ActionLancerService, ActionArreterService, ActionSupprimerService}) a->Update();
}

void TFrameConfigAdminWindows::ActionLancerServiceUpdate() {
  // The plural follows the number of services the action can apply to, not the number selected:
  // one stopped and three running keep the singular.
  const size_t LArretes = CompterServices(ServicesSelectionnes()).first;
  ActionLancerService->SetEnabled(LArretes > 0 && FEstAdministrateur);
  ActionLancerService->SetCaption(ChargerRessource(LArretes > 1 ? SLancerServices : SLancerService));
}

void TFrameConfigAdminWindows::ActionArreterServiceUpdate() {
  const size_t LEnCours = CompterServices(ServicesSelectionnes()).second;
  ActionArreterService->SetEnabled(LEnCours > 0 && FEstAdministrateur);
  ActionArreterService->SetCaption(ChargerRessource(LEnCours > 1 ? SArreterServices : SArreterService));
}

void TFrameConfigAdminWindows::ActionSupprimerServiceUpdate() {
  // Only stopped or paused services can be deleted, so a running one has to be stopped first.
  const size_t LArretes = CompterServices(ServicesSelectionnes()).first;
  ActionSupprimerService->SetEnabled(LArretes > 0 && FEstAdministrateur);
  ActionSupprimerService->SetCaption(ChargerRessource(LArretes > 1 ? SSupprimerServices : SSupprimerService));
}

void TFrameConfigAdminWindows::ActionLancerServiceExecute() { ExecuterActionServices(CEtatServiceEnCours); }

void TFrameConfigAdminWindows::ActionArreterServiceExecute() { ExecuterActionServices(CEtatServiceArrete); }

// Zero is the value that ExecuterActionServices treats as a deletion.
void TFrameConfigAdminWindows::ActionSupprimerServiceExecute() { ExecuterActionServices(0); }

// Applies one action to the selected services that are in a suitable state, after a single
// confirmation. Stopping needs a running service; starting and deleting need a stopped or paused
// one. The others are left out without a message.
void TFrameConfigAdminWindows::ExecuterActionServices(uint32_t AEtat) {
  // The services are copied because ChangerEtatService refreshes FServices after each change,
  // which would invalidate pointers during the loop.
  std::vector<TypeInfosServiceNT> LEligibles;
  for (const TypeInfosServiceNT* s : ServicesSelectionnes()) {
    const bool LArrete = s->Etat == CEtatServiceArrete || s->Etat == CEtatServiceSuspendu;
    if (AEtat == CEtatServiceArrete ? s->Etat == CEtatServiceEnCours : LArrete) LEligibles.push_back(*s);
  }
  if (LEligibles.empty()) return;
  const TChaineRessource& LUn = AEtat == CEtatServiceEnCours  ? SDemarrerServiceQuestion
                                : AEtat == CEtatServiceArrete ? SArreterServiceQuestion
                                                              : SSupprimerServiceQuestion;
  const TChaineRessource& LPlusieurs = AEtat == CEtatServiceEnCours  ? SDemarrerServicesQuestion
                                       : AEtat == CEtatServiceArrete ? SArreterServicesQuestion
                                                                     : SSupprimerServicesQuestion;
  const String LQuestion =
      LEligibles.size() == 1 ? Format(ChargerRessource(LUn), {LEligibles[0].Titre}) : ChargerRessource(LPlusieurs);
  if (DemanderConfirmation(LQuestion) != CResultatMessageOui) return;
  // The first failure ends the loop, so the services after it are not touched and the user does
  // not get a series of errors.
  for (const TypeInfosServiceNT& s : LEligibles)
    if (!ChangerEtatService(s, AEtat)) break;
}

// AService must not refer to an element of FServices: the refresh replaces that vector, and the
// title is still read afterwards for the error text.
bool TFrameConfigAdminWindows::ChangerEtatService(const TypeInfosServiceNT& AService, uint32_t AEtat) {
  try {
    uint32_t LObtenu = 0, LCode = 0;
    const bool r = TServiceControlManager::ChangerEtatServiceNT(AService.Ident, AEtat, FAttente.Get(), LObtenu, LCode);
    // The refresh comes before the error message, so the list behind the dialog already shows the
    // state really reached.
    Actualiser();
    if (!r) AfficherErreur(MessageEchecChangementEtatService(AService.Titre, AEtat, LObtenu, LCode));
    return r;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    AfficherErreur(Format(ChargerRessource(SOperationImpossible), {AService.Titre}) + u"\r\n" + e.Message());
    return false;
  }
}

// Looks the service up by identifier and gives false without a message when it is not found. The
// local copy it passes on does not depend on FServices.
bool TFrameConfigAdminWindows::ChangerEtatService(const String& AIdent, uint32_t AEtat) {
  TypeInfosServiceNT LService;
  if (!TServiceControlManager::GetInfosServiceNT(AIdent, LService)) return false;
  // Only the maker's services are driven from here.
  if (LService.Titre.rfind(CPrefixeServicesOrvik, 0) != 0) {
    AfficherErreur(Format(ChargerRessource(SServiceNonOrvik), {AIdent}));
    return false;
  }
  return ChangerEtatService(LService, AEtat);
}

// Carries out the service action requested by the parameters and returns whether it succeeded.
// ASilencieux removes only the closing message: errors shown during the action, such as a refused
// executable, still appear.
bool TFrameConfigAdminWindows::ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AAction,
                                                            bool ASilencieux, bool ASansMessageReussite) {
  bool r = false;
  String LRapport;
  switch (AAction.Action) {
    case GASW_Creation:
    case GASW_CreationDemarrage:
      // Without a function to check the executable, the installation is refused, as it is for one
      // the function rejects.
      if (!FOutils.ExecutableDeConfiance || !FOutils.ExecutableDeConfiance(AAction.Executable)) {
        AfficherErreur(Format(ChargerRessource(SExecutableNonInstalle), {AAction.Executable}));
        return false;
      }
      r = TServiceControlManager::InstallerServiceNT(AAction.Identifiant, AAction.Titre, AAction.Description,
                                                     AAction.Executable, AAction.LigneDeCommande, String(), String(),
                                                     AAction.Dependances, true, true);
      if (r) LRapport = Format(ChargerRessource(SServiceInstalle), {AAction.NomApplication});
      // The start is tried only after a successful installation. If it fails, r becomes false and
      // the installation report is not shown. The start also passes through the title check of
      // ChangerEtatService.
      if (r && AAction.Action == GASW_CreationDemarrage)
        r = ChangerEtatService(AAction.Identifiant, CEtatServiceEnCours);
      break;
    case GASW_Suppression: {
      TypeInfosServiceNT LService;
      // The title check can refuse only a service whose information was read. Otherwise the
      // removal is still tried, and its own result decides.
      if (TServiceControlManager::GetInfosServiceNT(AAction.Identifiant, LService) &&
          LService.Titre.rfind(CPrefixeServicesOrvik, 0) != 0) {
        AfficherErreur(Format(ChargerRessource(SServiceNonOrvik), {AAction.Identifiant}));
        return false;
      }
      r = TServiceControlManager::DesinstallerServiceNT(AAction.Identifiant);
      if (r) LRapport = Format(ChargerRessource(SServiceDesinstalle), {AAction.NomApplication});
      break;
    }
    case GASW_SuppressionServicesWindowsOrvik:
      TServiceControlManager::DesinstallerServicesOrvik(AAction.CritereTitre, LRapport, FAttente.Get());
      // The group removal has no overall result here: it counts as done, and LRapport says what
      // happened.
      r = true;
      break;
    case GASW_Demarrage:
      r = ChangerEtatService(AAction.Identifiant, CEtatServiceEnCours);
      break;
    case GASW_Arret:
      r = ChangerEtatService(AAction.Identifiant, CEtatServiceArrete);
      break;
    case GASW_Aucune:
      return false;
  }
  if (!ASilencieux) {
    if (!r)
      AfficherErreur(ChargerRessource(SRenouvelerPlusTard));
    else if (!LRapport.empty() && !ASansMessageReussite)
      AfficherInformation(LRapport);
  }
  return r;
}

// --- Rows removed

void TFrameConfigAdminWindows::SupprimerApresConfirmation(const String& AQuestion, const String& AMessage,
                                                          const std::function<void()>& ASupprimer) {
  // Any answer but yes leaves everything as it was. After a yes, the lists are refreshed on
  // success and on failure alike, since a failed removal may still have changed something, and the
  // message comes after the refresh.
  if (DemanderConfirmation(AQuestion) != CResultatMessageOui) return;
  try {
    ASupprimer();
    Actualiser();
    AfficherMessageSimple(true, AMessage, String(), CGenreMessageDiffereErreur, CBoutonMessageFermer, nullptr, false,
                          true, CEmpilementSelonGenre, false);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    Actualiser();
    AfficherInformation(e.Message());
  }
}

void TFrameConfigAdminWindows::ListeReservationsSurSuppression(int32_t ALigne) {
  if (!FEstAdministrateur || ALigne < 1 || size_t(ALigne) > FReservations.size()) return;
  // A copy is used because the confirmation and the refresh run while it is needed, and the
  // refresh replaces the vector. The lambda may capture it by reference, as it is called before
  // this method returns.
  const TypeReservationUrl r = FReservations[size_t(ALigne) - 1];
  SupprimerApresConfirmation(Format(ChargerRessource(SConfirmationSuppressionReservation), {r.PrefixeUrl}),
                             Format(ChargerRessource(SReservationSupprimee), {r.PrefixeUrl}),
                             [&] { FAdminConfigHttp->SupprimerReservation(r); });
}

void TFrameConfigAdminWindows::ListeLiaisonsSurSuppression(int32_t ALigne) {
  if (!FEstAdministrateur || ALigne < 1 || size_t(ALigne) > FLiaisons.size()) return;
  // Copied for the same reason as the reservation above.
  const TypeLiaisonCertificat l = FLiaisons[size_t(ALigne) - 1];
  SupprimerApresConfirmation(Format(ChargerRessource(SConfirmationSuppressionLiaison), {l.ObjetCertificat}),
                             Format(ChargerRessource(SLiaisonSupprimee), {l.ObjetCertificat}),
                             [&] { FAdminConfigHttp->SupprimerLiaisonCertificat(l); });
}

// The three boxes can be ticked together, and each makes one binding. A host and IPv4 give n = 2
// and the plural caption; with none ticked, the button is disabled.
void TFrameConfigAdminWindows::SurChangementTypesLiaisons() {
  // The host can be typed only when its box is ticked and itself enabled, that is, when SNI is
  // available to an administrator.
  edHote->SetEnabled(cbHote->GetChecked() && cbHote->GetEnabled());
  const int32_t n =
      int32_t(cbHote->GetChecked()) + int32_t(cbDefautIpV4->GetChecked()) + int32_t(cbDefautIpV6->GetChecked());
  BtnCreerLiaisons->SetCaption(n == 1 ? u"Créer la liaison ..." : u"Créer les liaisons ...");
  BtnCreerLiaisons->SetEnabled(n > 0 && FEstAdministrateur);
}

// --- Keys and closing

bool TFrameConfigAdminWindows::SurTouche(int32_t ATouche) {
  // Only F5 is handled; the result tells the caller whether the key was used.
  if (ATouche != Qt::Key_F5) return false;
  Actualiser();
  return true;
}

// Returns false to keep the window open. The check concerns only the prefix the frame was asked to
// reserve, and only for an administrator; a prefix that is not reserved or not https lets the
// window close.
bool TFrameConfigAdminWindows::SurFermeture() {
  if (!FEstAdministrateur || FParam.UrlAReserver.empty()) return true;
  TypeReservationUrl r;
  r.PrefixeUrl = FParam.UrlAReserver;
  try {
    if (!FAdminConfigHttp->ChercherReservationParPrefixe(r)) return true;
    if (!r.PrefixeUrlDecompose.Https) return true;
    // The answer comes as an exception: returning normally means that the port raised no
    // objection.
    FAdminConfigHttp->VerifierLiaisonsCertificatsAveclePort(r.PrefixeUrlDecompose.PortTcp);
    return true;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (DemanderConfirmation(e.Message() + u"\r\n" + ChargerRessource(SFermerMalgreTout)) == CResultatMessageOui)
      return true;
    // If the user chooses to stay, the port is filled in and the bindings tab opened, so the
    // binding can be created at once.
    EdPortTcp->SetText(Format(u"%d", static_cast<int32_t>(r.PrefixeUrlDecompose.PortTcp)));
    Onglets->SetActivePageIndex(1);
    return false;
  }
}

// --- Reservations edited in place

void TFrameConfigAdminWindows::EditerReservation(int32_t AColonne, int32_t ALigne) {
  if (!FEstAdministrateur) return;
  if (ALigne == 0) {
    // The creation row: a new prefix typed in place.
    String LPrefixe = String(CPrefixeUrlNouveau);
    TypeToucheDeValidation LTouche = tvAucune;
    // The text is typed in the last fixed row, which is the creation row: 2 - 1 = 1.
    const bool LSaisi = SaisirTexteDansCellule(ListeReservations, 0, ListeReservations->Tailles().GetFixedRows() - 1,
                                               10000, true, false, FiltreRetour, LTouche, LPrefixe);
    // Only Enter confirms; leaving the cell in another way refreshes the lists and creates
    // nothing.
    if (!LSaisi || LTouche != tvRetour) {
      Actualiser();
      return;
    }
    try {
      auto LActualiser = SurEchec([&] { Actualiser(); });
      FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(LPrefixe, CSddlReservationUtilisateurs));
      LActualiser.Abandonner();
      Actualiser();
      // The new row exists only after the refresh, so the selection has to follow it.
      SelectionnerReservation(LPrefixe);
      AfficherErreur(Format(ChargerRessource(SPrefixeReserve), {LPrefixe}));
    } catch (const Exception& e) {
      AfficherInformationSaufGrave(e);
    }
    return;
  }
  if (AColonne != 1 || ALigne < 1 || size_t(ALigne) > FReservations.size()) return;
  // The rights: full rights show as both boxes.
  const TypeReservationUrl LAncienne = FReservations[size_t(ALigne) - 1];
  // The editor has one box for listening and one for delegating, and full rights written as GA
  // would not tick them by their masks. "(A;;GA;;;BU)" therefore becomes "(A;;GXGW;;;BU)" before
  // the editor opens. As this is the text given to Editer, the expansion alone does not count as a
  // change.
  String LSddl = Remplacer(LAncienne.Sddl, u"GA", u"GXGW");
  TEditeurSddl LEditeur;
  const TypeDroitsEditablesSddl LDroits = {{CDroitExecution, ChargerRessource(SDroitEcouter)},
                                           {CDroitEcriture, ChargerRessource(SDroitDeleguer)}};
  try {
    if (LEditeur.Editer(this, LAncienne.PrefixeUrl, LSddl, LDroits)) {
      // Both rights are written back as full rights (in either order of the two names).
      LSddl = Remplacer(Remplacer(LSddl, u"GXGW", u"GA"), u"GWGX", u"GA");
      // Removes the AR flag at the head of the list: "D:AR(A;;GA;;;BU)" becomes "D:(A;;GA;;;BU)".
      if (const size_t p = LSddl.find(u"D:AR"); p != String::npos) LSddl.replace(p, 4, u"D:");
      // The rights are changed by deleting the reservation and creating it again under the same
      // prefix, so the old one has to go first. LAncienne is a copy, which lets the former rights
      // be put back.
      FAdminConfigHttp->SupprimerReservation(LAncienne);
      try {
        FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(LAncienne.PrefixeUrl, LSddl));
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
        // The reservation is never lost: the former rights come back.
        FAdminConfigHttp->CreerReservation(LAncienne);
        // The original error is passed on after the restoration, and the outer handler refreshes
        // the lists and shows it.
        throw;
      }
    }
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    Actualiser();
    AfficherInformation(e.Message());
    return;
  }
  Actualiser();
}

// --- Bindings

void TFrameConfigAdminWindows::AfficherCertificatLiaison(int32_t ALigne) {
  // Looks the certificate up by its thumbprint at the time of the request, since the binding
  // stores only the print and the store's name.
  if (ALigne < 1 || size_t(ALigne) > FLiaisons.size()) return;
  const TypeLiaisonCertificat l = FLiaisons[size_t(ALigne) - 1];
  // A binding that names no store is looked up in MY, the store used for bindings created here.
  const String LMagasin = l.NomMagasin.empty() ? String(u"MY") : l.NomMagasin;
  try {
    TRef<ICertificat> c = OuvrirMagasinCertificatsSysteme(LMagasin, true)->ChercherParEmpreinte(l.Sha1Certificat);
    // The certificate may have left the store while the binding remained; the message then gives
    // its thumbprint and the store.
    if (!c) {
      AfficherInformation(
          Format(ChargerRessource(SCertificatIntrouvableMagasin), {EmpreinteSha1EnHexa(l.Sha1Certificat), LMagasin}));
      return;
    }
    AfficherCertificat(c.Get(), this);
  } catch (const Exception& e) {
    AfficherInformationSaufGrave(e);
  }
}

// Checks the entries, lets the user choose a certificate, tests it and creates one binding per
// ticked box. The checks come before the choice so that a wrong port or a missing host is reported
// before the dialog opens. Failures reach the outer handler, which shows them.
void TFrameConfigAdminWindows::BtnCreerLiaisonsClick() {
  int32_t LCreees = 0;
  try {
    int64_t LPort = 0;
    // Text that is not a number and numbers outside 1 to 65535 get the same message: 0, 70000 and
    // an empty field are all refused. The range also makes the later conversion to 16 bits exact.
    if (!TryTexteEnEntier64(Trim(EdPortTcp->GetText()), LPort) || LPort < 1 || LPort > 65535)
      throw Exception(ChargerRessource(SPortTcpIncorrect));
    const String LHote = MinusculesLocale(Trim(edHote->GetText()));
    if (cbHote->GetChecked() && LHote.empty()) throw Exception(ChargerRessource(SHoteLiaisonRequis));
    TRef<IMagasinCertificats> LMagasin = OuvrirMagasinCertificatsSysteme(u"MY", true);
    TRef<ICertificat> LCertificat = ChoisirCertificatDansMagasin(LMagasin.Get(), this);
    // No certificate means that the choice was cancelled, so the method ends without a message.
    if (!LCertificat) return;
    TesterCertificatServeur(LCertificat.Get());
    // Granting access to the private key is only attempted: an ordinary failure is ignored and the
    // bindings are still created.
    try {
      LCertificat->AffecterDroitsClePrivee(CSddlClePriveeLiaison);
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
    TypeEmpreinteSha1 LEmpreinte;
    LCertificat->Empreinte(LEmpreinte);
    // Within this method Creer names this lambda and not the function that makes controls. It
    // gives all the bindings the same port, thumbprint, store and application identifier, and
    // counts them for the final message.
    const auto Creer = [&](int AFamille, StringView AAdresse, StringView AHote) {
      TypeLiaisonCertificat l =
          TypeLiaisonCertificat::Create(AFamille, AAdresse, static_cast<uint16_t>(LPort), LEmpreinte, AHote);
      l.NomMagasin = u"MY";
      l.AppId = TGUID::Lire(CAppIdLiaisonsOrvik);
      FAdminConfigHttp->CreerLiaisonCertificat(l);
      ++LCreees;
    };
    // From here on some bindings may exist when a later one fails. The guard then refreshes the
    // list, so those already created are visible.
    auto LActualiser = SurEchec([&] { Actualiser(); });
    if (cbHote->GetChecked()) {
      // The TLS exchange is tried before anything is created, so a certificate that does not suit
      // the host leaves no binding behind. The technical error is replaced by a message that names
      // the host.
      try {
        TesterEchangeTLS(LHote, LCertificat.Get());
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
        throw Exception(Format(ChargerRessource(SCertificatPasPourHote), {LHote}));
      }
      Creer(AF_INET, u"0.0.0.0", LHote);
    }
    // An empty host makes the default binding of the address family. With the host, IPv4 and IPv6
    // all ticked, LCreees reaches 3 and the plural message is shown.
    if (cbDefautIpV4->GetChecked()) Creer(AF_INET, u"0.0.0.0", u"");
    if (cbDefautIpV6->GetChecked()) Creer(AF_INET6, u"::", u"");
    LActualiser.Abandonner();
    Actualiser();
    AfficherMessageSimple(true, ChargerRessource(LCreees == 1 ? SLiaisonCreee : SLiaisonsCreees), String(),
                          CGenreMessageDiffereErreur, CBoutonMessageFermer, nullptr, false, true, CEmpilementSelonGenre,
                          false);
  } catch (const Exception& e) {
    AfficherInformationSaufGrave(e);
  }
}

void TFrameConfigAdminWindows::BtnAssistantImportCertificatsClick() {
  // The import goes to the same MY store that BtnCreerLiaisonsClick offers, so an imported
  // certificate can then be chosen for a binding.
  AssistantImportCertificat(this, ChargerRessource(STitreImportCertificats), u"MY", true);
}
