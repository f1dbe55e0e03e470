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
#include "base/BoucleApplication.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVWinError.h"
#include "base/LectureEntier.h"
#include "base/MessageSimple.h"
#include "base/TexteLocale.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/PageControl.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "controls/UtilAffichageListeActions.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "discovery_qt/OutilsDecouverte.h"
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
constexpr TColor CCouleurEtatOrange = 0x0080FF;

// The services' list: Ctrl and Shift clicks add to the selection (the grid's own multiple selection),
// a right click on a row outside the selection selects it before the menu shows.
class TGrilleServicesAdmin : public TGrilleDecouverte {
 public:
  using TGrilleDecouverte::TGrilleDecouverte;

 protected:
  void mousePressEvent(QMouseEvent* AEvenement) override {
    const int32_t r = LigneEn(int32_t(AEvenement->position().x()), int32_t(AEvenement->position().y()));
    if (AEvenement->button() == Qt::LeftButton &&
        (AEvenement->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
      // The grid's own multiple selection, without the single selection of the discovery lists' click.
      TOrvikListe::mousePressEvent(AEvenement);  // NOLINT(bugprone-parent-virtual-call): skips the single selection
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
  for (size_t p = ATexte.find(ACherche); p != String::npos; p = ATexte.find(ACherche, p + ARemplace.size()))
    ATexte.replace(p, ACherche.size(), ARemplace);
  return ATexte;
}

bool EstEtatAttente(uint32_t AEtat) { return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6; }

}  // namespace

TypeOutilsConfigAdminWindows OutilsConfigAdminWindowsSysteme() {
  TypeOutilsConfigAdminWindows o;
  o.EstAdministrateur = [] { return EstMembreAdministrateurs(); };
  o.AccorderAccesUtilisateurs = [](const String& ADossier) { return AccorderAccesUtilisateursWindows(ADossier, true); };
  o.ExecutableDeConfiance = [](const String& AExecutable) {
    return EstExecutableInstalleSvcMaj(AExecutable, ParametresClientSvcMajProcessus().DossierInstallation);
  };
  return o;
}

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

TFrameConfigAdminWindows::TFrameConfigAdminWindows(TComponent* AOwner, TypeOutilsConfigAdminWindows AOutils)
    : TKVSkinFrame(AOwner), FOutils(std::move(AOutils)) {
  SetName(u"FrameConfigAdminWindows");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 760, 480);
  FEstAdministrateur = FOutils.EstAdministrateur ? FOutils.EstAdministrateur() : false;
  FAttente = FOutils.Attente;

  PanelBouton = CreerPanneauDecouverte(this, u"PanelBouton", alBottom, 40);
  BtnFermer = CreerBoutonDecouverte(PanelBouton, u"BtnFermer", u"Fermer");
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
  ListeReservations->SurSuppression = [this] { SupprimerReservation(ListeReservations->LigneSelectionnee()); };
  ListeReservations->SurValidation = [this](int32_t ARow) {
    EditerReservation(ListeReservations->GetCurrent().X, ARow - ListeReservations->GetFixedRows() + 1);
  };

  // Bindings.
  LabelExplicationLiaisons = LibelleAdminWindows(OngletLiaisons, u"LabelExplicationLiaisons", alTop, 80);
  LabelExplicationLiaisons->SetCaption(ChargerRessource(SExplicationLiaisons) + u"\r\n" +
                                       ChargerRessource(SAttentionAutresProgrammes));
  PanelCommandesLiaisons = CreerPanneauDecouverte(OngletLiaisons, u"PanelCommandesLiaisons", alTop, 110);
  GroupBoxCreation = Creer<TKVGroupBox>(PanelCommandesLiaisons);
  GroupBoxCreation->SetName(u"GroupBoxCreation");
  GroupBoxCreation->SetParent(PanelCommandesLiaisons);
  GroupBoxCreation->SetCaption(u"Création de liaisons");
  GroupBoxCreation->SetBounds(4, 2, 480, 104);
  LabelPortTcp = CreerLibelleDecouverte(GroupBoxCreation, u"LabelPortTcp", u"Port TCP :", 12, 24);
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
  BtnCreerLiaisons = CreerBoutonDecouverte(GroupBoxCreation, u"BtnCreerLiaisons", u"Créer les liaisons ...");
  BtnCreerLiaisons->SetBounds(320, 72, 150, 24);
  GroupBoxImport = Creer<TKVGroupBox>(PanelCommandesLiaisons);
  GroupBoxImport->SetName(u"GroupBoxImport");
  GroupBoxImport->SetParent(PanelCommandesLiaisons);
  GroupBoxImport->SetCaption(u"Import de certificats");
  GroupBoxImport->SetBounds(490, 2, 250, 104);
  BtnAssistantImportCertificats =
      CreerBoutonDecouverte(GroupBoxImport, u"BtnAssistantImportCertificats", u"Importer des certificats ...");
  BtnAssistantImportCertificats->SetBounds(12, 40, 220, 24);
  ListeLiaisons = GrilleAdminWindows(OngletLiaisons, u"ListeLiaisons");
  ListeLiaisons->SurSuppression = [this] { SupprimerLiaison(ListeLiaisons->LigneSelectionnee()); };
  ListeLiaisons->SurValidation = [this](int32_t ARow) {
    AfficherCertificatLiaison(ARow - ListeLiaisons->GetFixedRows() + 1);
  };
  BtnCreerLiaisons->OnClick = [this](TComponent*) { CreerLiaisons(); };
  BtnAssistantImportCertificats->OnClick = [this](TComponent*) { ImporterCertificats(); };

  // Services.
  auto* LEnteteServices = CreerPanneauDecouverte(OngletServices, u"PanelEnteteServices", alTop, 30);
  LabelTitreListeServices =
      CreerLibelleDecouverte(LEnteteServices, u"LabelTitreListeServices", ChargerRessource(STitreListeServices), 8, 8);
  LabelTitreListeServices->SetAutoSize(true);
  KVbsSkinButtonRefresh = CreerBoutonDecouverte(LEnteteServices, u"KVbsSkinButtonRefresh", u"Actualiser");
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
  CreerLibelleDecouverte(KVSkinGroupBoxInfoService, u"LabelDescription", u"Description :", 12, 22)->SetAutoSize(true);
  LabelContenuDescription =
      CreerLibelleDecouverte(KVSkinGroupBoxInfoService, u"LabelContenuDescription", String(), 110, 22);
  CreerLibelleDecouverte(KVSkinGroupBoxInfoService, u"LabelExecutable", u"Exécutable :", 12, 56)->SetAutoSize(true);
  EditExecutable = Creer<TKVEdit>(KVSkinGroupBoxInfoService);
  EditExecutable->SetName(u"EditExecutable");
  EditExecutable->SetParent(KVSkinGroupBoxInfoService);
  EditExecutable->SetBounds(110, 52, 600, 22);
  EditExecutable->SetReadOnly(true);
  KVSkinGroupBoxInfoService->OnResize = [this](TComponent*) {
    const int32_t L = KVSkinGroupBoxInfoService->GetWidth();
    EditExecutable->SetWidth(std::max(40, L - EditExecutable->GetLeft() - 24));
    LabelContenuDescription->SetWidth(std::max(40, L - LabelContenuDescription->GetLeft() - 24));
  };
  ListeServices = Creer<TGrilleServicesAdmin>(OngletServices);
  ListeServices->SetName(u"ListeServices");
  ListeServices->SetParent(OngletServices);
  ListeServices->SetAlign(alClient);
  ListeServices->SetEditable(false);
  TRQTOptions LOptionsServices = ListeServices->GetRQTOptions();
  ListeServices->SetRQTOptions(LOptionsServices.Inclure(AvecMultiSelec));
  ListeServices->SurSelection = [this] {
    ListeServicesSurSelection();
    MettreAJourActionsServices();
  };

  ActionListServices = Creer<TActionList>(this);
  ActionLancerService = Creer<TAction>(ActionListServices);
  ActionArreterService = Creer<TAction>(ActionListServices);
  ActionSupprimerService = Creer<TAction>(ActionListServices);
  for (TAction* a : {ActionLancerService, ActionArreterService, ActionSupprimerService})
    a->SetActionList(ActionListServices);
  ActionLancerService->OnExecute = [this](TComponent*) { ExecuterActionServices(CEtatServiceEnCours); };
  ActionArreterService->OnExecute = [this](TComponent*) { ExecuterActionServices(CEtatServiceArrete); };
  ActionSupprimerService->OnExecute = [this](TComponent*) { ExecuterActionServices(0); };

  FAdminConfigHttp = std::make_unique<TAdminConfigHttp>(FOutils.FichierConfigHttp);
  if (!FAdminConfigHttp->IpV4Actif() && !FAdminConfigHttp->IpV6Actif())
    throw Exception(ChargerRessource(SAucunProtocoleIP));
  const bool LSni = FAdminConfigHttp->SupporteSni() && FEstAdministrateur;
  cbHote->SetEnabled(LSni);
  edHote->SetEnabled(LSni);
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
  ListeReservations->SetRowCount(3);
  ListeReservations->SetFixedRows(FEstAdministrateur ? 2 : 1);
  ListeReservations->SetRowCount(ListeReservations->GetFixedRows());
  if (FEstAdministrateur) {
    TRQTOptions o = ListeReservations->GetRQTOptions();
    ListeReservations->SetRQTOptions(o.Inclure(AvecCreation));
  }

  const auto LReservation = [this](int32_t AColonne) {
    return [this, AColonne](int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
      const int32_t LLigne = ARow - ListeReservations->GetFixedRows() + 1;
      if (ARow == 1 && ListeReservations->GetFixedRows() == 2) {
        DessinerTexteCellule(ListeReservations, ARect,
                             AColonne == 0 ? ChargerRessource(SReserverNouveauPrefixe) : String(), AEtat,
                             {TFontStyle::fsItalic});
        return;
      }
      const bool LFiltree =
          LLigne >= 1 && size_t(LLigne) <= FReservations.size() && !FParam.FiltreReservations.empty() &&
          FReservations[size_t(LLigne) - 1].PrefixeUrlDecompose.ParamUrl.rfind(FParam.FiltreReservations, 0) == 0;
      DessinerLigneAdminWindows(ListeReservations, ARow, ARect, AEtat, TexteReservation(LLigne, AColonne), clNone,
                                taLeftJustify, LFiltree ? CCouleurVertArgent : clNone);
    };
  };
  ListeReservations->AjouterColonne(
      std::make_unique<TInfoColonneAdminWindows>(u"PrefixeUrl", u"Préfixe d'URL"_s, 320, LReservation(0)));
  ListeReservations->AjouterColonne(
      std::make_unique<TInfoColonneAdminWindows>(u"Sddl", u"Autorisations"_s, 380, LReservation(1)));
  const auto LLiaison = [this](int32_t AColonne) {
    return [this, AColonne](int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
      DessinerLigneAdminWindows(ListeLiaisons, ARow, ARect, AEtat,
                                TexteLiaison(ARow - ListeLiaisons->GetFixedRows() + 1, AColonne));
    };
  };
  ListeLiaisons->AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(u"Hote", u"Hôte"_s, 200, LLiaison(0)));
  ListeLiaisons->AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(u"PortTcp", u"Port TCP"_s, 80, LLiaison(1)));
  ListeLiaisons->AjouterColonne(
      std::make_unique<TInfoColonneAdminWindows>(u"Certificat", u"Certificat"_s, 420, LLiaison(2)));
  const auto LService = [this](int32_t AColonne) {
    return [this, AColonne](int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
      const int32_t LLigne = ARow - ListeServices->GetFixedRows() + 1;
      // The state and the start mode are centred.
      DessinerLigneAdminWindows(ListeServices, ARow, ARect, AEtat, TexteService(LLigne, AColonne),
                                AColonne == 2 ? CouleurEtatService(LLigne) : clNone,
                                AColonne >= 2 ? taCenter : taLeftJustify);
    };
  };
  ListeServices->AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(u"Titre", u"Nom"_s, 380, LService(0)));
  ListeServices->AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(u"Version", u"Version"_s, 100, LService(1)));
  ListeServices->AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(u"Etat", u"État"_s, 110, LService(2)));
  ListeServices->AjouterColonne(
      std::make_unique<TInfoColonneAdminWindows>(u"ModeDeDemarrage", u"Démarrage"_s, 110, LService(3)));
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

String TFrameConfigAdminWindows::TexteService(int32_t ALigne, int32_t AColonne) const {
  if (ALigne < 1 || size_t(ALigne) > FServices.size()) return {};
  const TypeInfosServiceNT& s = FServices[size_t(ALigne) - 1];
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
      return CCouleurEtatOrange;
    default:
      return clNone;
  }
}

// --- Preparation

bool TFrameConfigAdminWindows::Preparer(const TypeParamConfigAdminWindows& AParam,
                                        ISessionsClientsHttp* ASessionsClientsHttp, IAttente* AAttente) {
  FParam = AParam;
  FSessionsClientsHttp = ASessionsClientsHttp;
  if (AAttente != nullptr) FAttente = AAttente;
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
    FParam.Affichages.Bits &= uint8_t(~(1u << uint8_t(cawServeurHttp)));
    AppliquerAffichages();
  }
  if (!FEstAdministrateur && FParam.Affichages.Bits != 0)
    AfficherMessageDiffere(ChargerRessource(SConsultationSeule), CGenreMessageDiffereInformation);
  return FParam.Affichages.Bits != 0;
}

void TFrameConfigAdminWindows::AppliquerAffichages() {
  const bool LHttp = FParam.Affichages.Contient(cawServeurHttp);
  const bool LServices = FParam.Affichages.Contient(cawServices);
  Onglets->SetActivePageIndex(LHttp ? 0 : LServices ? 2 : 0);
  if (QTabBar* b = Onglets->OngletsQt()) {
    b->setTabVisible(0, LHttp);
    b->setTabVisible(1, LHttp);
    b->setTabVisible(2, LServices);
  }
}

void TFrameConfigAdminWindows::PreparerEtapes() {
  AppliquerAffichages();
  Actualiser();
  if (FEstAdministrateur && FParam.Affichages.Contient(cawServices) && MenuServices == nullptr) {
    MenuServices = Creer<TKVPopupMenu>(this);
    TUtilAffichageListeActions::ConstruireMenu(ActionListServices, MenuServices->Items(), false);
    ListeServices->SetPopupMenu(MenuServices);
  }
  String LExplication = ChargerRessource(SExplicationReservations);
  if (!FParam.FiltreReservations.empty())
    LExplication += u" " + Format(ChargerRessource(SFiltreReservations), {FParam.FiltreReservations});
  LabelExplicationReservations->SetCaption(LExplication + u"\r\n" + ChargerRessource(SAttentionAutresProgrammes));

  if (FEstAdministrateur && !FParam.DossierConfig.empty()) {
    TDirectory::CreateDirectory(FParam.DossierConfig);
    const int32_t LCode =
        FOutils.AccorderAccesUtilisateurs ? FOutils.AccorderAccesUtilisateurs(FParam.DossierConfig) : 0;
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
      edHote->SetText(MinusculesLocale(LHote));
      cbHote->SetChecked(true);
    }
  }
  if (FEstAdministrateur && FParam.ServiceWindows.Action != GASW_Aucune)
    ExecuterActionServiceWindows(FParam.ServiceWindows, FParam.ModeSilencieux, FParam.SansMessageReussite);
}

void TFrameConfigAdminWindows::ReserverUrl() {
  if (FAdminConfigHttp->SansSupportHttpApi()) throw Exception(ChargerRessource(SSansSupportHttpApi));
  if (FAdminConfigHttp->AccesRefuse()) throw Exception(ChargerRessource(SAdministrateurRequis));
  if (SelectionnerReservation(FParam.UrlAReserver)) {
    if (FEstAdministrateur)
      AfficherMessageDiffere(Format(ChargerRessource(SPrefixeDejaReserve), {FParam.UrlAReserver}),
                             CGenreMessageDiffereErreur);
    return;
  }
  if (!FEstAdministrateur) throw Exception(ChargerRessource(SConsultationSeule));
  const bool LHttpCache = !FParam.Affichages.Contient(cawServeurHttp);
  try {
    try {
      FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(FParam.UrlAReserver, CSddlReservationUtilisateurs));
    } catch (const Exception&) {
      Actualiser();
      throw;
    }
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
  SelectionnerReservation(FParam.UrlAReserver);
  AfficherMessageDiffere(Format(ChargerRessource(SPrefixeReserve), {FParam.UrlAReserver}), CGenreMessageDiffereErreur);
}

void TFrameConfigAdminWindows::AfficherMessageDiffere(const String& ATexte, uint8_t AGenre) {
  // The first message of a preparation is the one shown.
  if (FMessageEnAttente) return;
  FMessageEnAttente = true;
  FMessageDiffere = ATexte;
  FGenreMessageDiffere = AGenre;
  QPointer<TFrameConfigAdminWindows> LFrame(this);
  QTimer::singleShot(0, this, [LFrame] {
    if (!LFrame || !LFrame->FMessageEnAttente) return;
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
  if (FParam.Affichages.Contient(cawServeurHttp)) {
    try {
      FReservations = FAdminConfigHttp->ListerReservationsUrl();
      TAdminConfigHttp::TrierListeReservationsUrl(FReservations);
      FDroitsReservations =
          TAdminConfigHttp::DroitsEnClair(FReservations, OptionsCommunProduits().serveurhttp.SddlListeReservationsUrl);
      FLiaisons = FAdminConfigHttp->ListerLiaisonsCertificats();
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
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
    int32_t LLignes = 1;
    for (size_t p = FDroitsReservations[i].find(u"\r\n"); p != String::npos;
         p = FDroitsReservations[i].find(u"\r\n", p + 2))
      ++LLignes;
    ListeReservations->SetRowHeights(ListeReservations->GetFixedRows() + static_cast<int32_t>(i),
                                     ListeReservations->GetDefaultRowHeight() * LLignes);
  }
  ListeLiaisons->SetNombreLignes(static_cast<int32_t>(FLiaisons.size()));
  ActualiserServices();
  for (TGrilleDecouverte* g : {ListeReservations, ListeLiaisons, ListeServices}) g->update();
}

void TFrameConfigAdminWindows::ActualiserServices() {
  std::vector<String> LSelection;
  for (const TypeInfosServiceNT* s : ServicesSelectionnes()) LSelection.push_back(s->Ident);
  FServices = TServiceControlManager::ListerServicesOrvik(String(), String());
  ListeServices->SetNombreLignes(static_cast<int32_t>(FServices.size()));
  std::vector<uint32_t> LLignes;
  for (size_t i = 0; i < FServices.size(); ++i)
    if (std::find(LSelection.begin(), LSelection.end(), FServices[i].Ident) != LSelection.end())
      LLignes.push_back(static_cast<uint32_t>(i) + 1);
  ListeServices->AppliquerLignesSelectionnees(LLignes);
  ListeServicesSurSelection();
  MettreAJourActionsServices();
}

std::vector<const TypeInfosServiceNT*> TFrameConfigAdminWindows::ServicesSelectionnes() const {
  std::vector<const TypeInfosServiceNT*> r;
  for (int32_t i = 1; i <= ListeServices->NombreLignesSelectionnees(); ++i) {
    const uint32_t LLigne = ListeServices->GetLigneSelectionnee(i);
    if (LLigne >= 1 && LLigne <= FServices.size()) r.push_back(&FServices[LLigne - 1]);
  }
  // A single row chosen with the mouse or the arrows.
  const int32_t LCourante = ListeServices->LigneSelectionnee();
  if (r.empty() && LCourante >= 1 && size_t(LCourante) <= FServices.size())
    r.push_back(&FServices[size_t(LCourante) - 1]);
  return r;
}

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

void TFrameConfigAdminWindows::MettreAJourActionsServices() {
  size_t LArretes = 0, LEnCours = 0;
  for (const TypeInfosServiceNT* s : ServicesSelectionnes()) {
    if (s->Etat == CEtatServiceArrete || s->Etat == CEtatServiceSuspendu) ++LArretes;
    if (s->Etat == CEtatServiceEnCours) ++LEnCours;
  }
  ActionLancerService->SetEnabled(LArretes > 0 && FEstAdministrateur);
  ActionLancerService->SetCaption(ChargerRessource(LArretes > 1 ? SLancerServices : SLancerService));
  ActionSupprimerService->SetEnabled(LArretes > 0 && FEstAdministrateur);
  ActionSupprimerService->SetCaption(ChargerRessource(LArretes > 1 ? SSupprimerServices : SSupprimerService));
  ActionArreterService->SetEnabled(LEnCours > 0 && FEstAdministrateur);
  ActionArreterService->SetCaption(ChargerRessource(LEnCours > 1 ? SArreterServices : SArreterService));
}

void TFrameConfigAdminWindows::ExecuterActionServices(uint32_t AEtat) {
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
  for (const TypeInfosServiceNT& s : LEligibles)
    if (!ChangerEtatService(s, AEtat)) break;
}

bool TFrameConfigAdminWindows::ChangerEtatService(const TypeInfosServiceNT& AService, uint32_t AEtat) {
  try {
    uint32_t LObtenu = 0, LCode = 0;
    const bool r = TServiceControlManager::ChangerEtatServiceNT(AService.Ident, AEtat, FAttente.Get(), LObtenu, LCode);
    Actualiser();
    if (!r) AfficherErreur(MessageEchecChangementEtatService(AService.Titre, AEtat, LObtenu, LCode));
    return r;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    AfficherErreur(Format(ChargerRessource(SOperationImpossible), {AService.Titre}) + u"\r\n" + e.Message());
    return false;
  }
}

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

bool TFrameConfigAdminWindows::ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AAction,
                                                            bool ASilencieux, bool ASansMessageReussite) {
  bool r = false;
  String LRapport;
  switch (AAction.Action) {
    case GASW_Creation:
    case GASW_CreationDemarrage:
      if (!FOutils.ExecutableDeConfiance || !FOutils.ExecutableDeConfiance(AAction.Executable)) {
        AfficherErreur(Format(ChargerRessource(SExecutableNonInstalle), {AAction.Executable}));
        return false;
      }
      r = TServiceControlManager::InstallerServiceNT(AAction.Identifiant, AAction.Titre, AAction.Description,
                                                     AAction.Executable, AAction.LigneDeCommande, String(), String(),
                                                     AAction.Dependances, true, true);
      if (r) LRapport = Format(ChargerRessource(SServiceInstalle), {AAction.NomApplication});
      if (r && AAction.Action == GASW_CreationDemarrage)
        r = ChangerEtatService(AAction.Identifiant, CEtatServiceEnCours);
      break;
    case GASW_Suppression: {
      TypeInfosServiceNT LService;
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

void TFrameConfigAdminWindows::SupprimerReservation(int32_t ALigne) {
  if (!FEstAdministrateur || ALigne < 1 || size_t(ALigne) > FReservations.size()) return;
  const TypeReservationUrl r = FReservations[size_t(ALigne) - 1];
  SupprimerApresConfirmation(Format(ChargerRessource(SConfirmationSuppressionReservation), {r.PrefixeUrl}),
                             Format(ChargerRessource(SReservationSupprimee), {r.PrefixeUrl}),
                             [&] { FAdminConfigHttp->SupprimerReservation(r); });
}

void TFrameConfigAdminWindows::SupprimerLiaison(int32_t ALigne) {
  if (!FEstAdministrateur || ALigne < 1 || size_t(ALigne) > FLiaisons.size()) return;
  const TypeLiaisonCertificat l = FLiaisons[size_t(ALigne) - 1];
  SupprimerApresConfirmation(Format(ChargerRessource(SConfirmationSuppressionLiaison), {l.ObjetCertificat}),
                             Format(ChargerRessource(SLiaisonSupprimee), {l.ObjetCertificat}),
                             [&] { FAdminConfigHttp->SupprimerLiaisonCertificat(l); });
}

void TFrameConfigAdminWindows::SurChangementTypesLiaisons() {
  edHote->SetEnabled(cbHote->GetChecked() && cbHote->GetEnabled());
  const int32_t n =
      int32_t(cbHote->GetChecked()) + int32_t(cbDefautIpV4->GetChecked()) + int32_t(cbDefautIpV6->GetChecked());
  BtnCreerLiaisons->SetCaption(n == 1 ? u"Créer la liaison ..." : u"Créer les liaisons ...");
  BtnCreerLiaisons->SetEnabled(n > 0 && FEstAdministrateur);
}

// --- Keys and closing

bool TFrameConfigAdminWindows::SurTouche(int32_t ATouche) {
  if (ATouche != Qt::Key_F5) return false;
  Actualiser();
  return true;
}

bool TFrameConfigAdminWindows::SurFermeture() {
  if (!FEstAdministrateur || FParam.UrlAReserver.empty()) return true;
  TypeReservationUrl r;
  r.PrefixeUrl = FParam.UrlAReserver;
  try {
    if (!FAdminConfigHttp->ChercherReservationParPrefixe(r)) return true;
    if (!r.PrefixeUrlDecompose.Https) return true;
    FAdminConfigHttp->VerifierLiaisonsCertificatsAveclePort(r.PrefixeUrlDecompose.PortTcp);
    return true;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (DemanderConfirmation(e.Message() + u"\r\n" + ChargerRessource(SFermerMalgreTout)) == CResultatMessageOui)
      return true;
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
    const bool LSaisi = SaisirTexteDansCellule(ListeReservations, 0, ListeReservations->GetFixedRows() - 1, 10000, true,
                                               false, FiltreRetour, LTouche, LPrefixe);
    if (!LSaisi || LTouche != tvRetour) {
      Actualiser();
      return;
    }
    try {
      try {
        FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(LPrefixe, CSddlReservationUtilisateurs));
      } catch (const Exception&) {
        Actualiser();
        throw;
      }
      Actualiser();
      SelectionnerReservation(LPrefixe);
      AfficherErreur(Format(ChargerRessource(SPrefixeReserve), {LPrefixe}));
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      AfficherInformation(e.Message());
    }
    return;
  }
  if (AColonne != 1 || ALigne < 1 || size_t(ALigne) > FReservations.size()) return;
  // The rights: full rights show as both boxes.
  const TypeReservationUrl LAncienne = FReservations[size_t(ALigne) - 1];
  String LSddl = Remplacer(LAncienne.Sddl, u"GA", u"GXGW");
  TEditeurSddl LEditeur;
  const TypeDroitsEditablesSddl LDroits = {{CDroitExecution, ChargerRessource(SDroitEcouter)},
                                           {CDroitEcriture, ChargerRessource(SDroitDeleguer)}};
  try {
    if (LEditeur.Editer(this, LAncienne.PrefixeUrl, LSddl, LDroits)) {
      // Both rights are written back as full rights (in either order of the two names).
      LSddl = Remplacer(Remplacer(LSddl, u"GXGW", u"GA"), u"GWGX", u"GA");
      if (const size_t p = LSddl.find(u"D:AR"); p != String::npos) LSddl.replace(p, 4, u"D:");
      FAdminConfigHttp->SupprimerReservation(LAncienne);
      try {
        FAdminConfigHttp->CreerReservation(TypeReservationUrl::Create(LAncienne.PrefixeUrl, LSddl));
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
        // The reservation is never lost: the former rights come back.
        FAdminConfigHttp->CreerReservation(LAncienne);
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
  if (ALigne < 1 || size_t(ALigne) > FLiaisons.size()) return;
  const TypeLiaisonCertificat l = FLiaisons[size_t(ALigne) - 1];
  const String LMagasin = l.NomMagasin.empty() ? String(u"MY") : l.NomMagasin;
  try {
    TRef<ICertificat> c = OuvrirMagasinCertificatsSysteme(LMagasin, true)->ChercherParEmpreinte(l.Sha1Certificat);
    if (!c) {
      AfficherInformation(
          Format(ChargerRessource(SCertificatIntrouvableMagasin), {EmpreinteSha1EnHexa(l.Sha1Certificat), LMagasin}));
      return;
    }
    AfficherCertificat(c.Get(), this);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    AfficherInformation(e.Message());
  }
}

void TFrameConfigAdminWindows::CreerLiaisons() {
  int32_t LCreees = 0;
  try {
    int64_t LPort = 0;
    if (!TryTexteEnEntier64(Trim(EdPortTcp->GetText()), LPort) || LPort < 1 || LPort > 65535)
      throw Exception(ChargerRessource(SPortTcpIncorrect));
    const String LHote = MinusculesLocale(Trim(edHote->GetText()));
    if (cbHote->GetChecked() && LHote.empty()) throw Exception(ChargerRessource(SHoteLiaisonRequis));
    TRef<IMagasinCertificats> LMagasin = OuvrirMagasinCertificatsSysteme(u"MY", true);
    TRef<ICertificat> LCertificat = ChoisirCertificatDansMagasin(LMagasin.Get(), this);
    if (!LCertificat) return;
    TesterCertificatServeur(LCertificat.Get());
    try {
      LCertificat->AffecterDroitsClePrivee(CSddlClePriveeLiaison);
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
    TypeEmpreinteSha1 LEmpreinte;
    LCertificat->Empreinte(LEmpreinte);
    const auto Creer = [&](int AFamille, StringView AAdresse, StringView AHote) {
      TypeLiaisonCertificat l =
          TypeLiaisonCertificat::Create(AFamille, AAdresse, static_cast<uint16_t>(LPort), LEmpreinte, AHote);
      l.NomMagasin = u"MY";
      l.AppId = TGUID::Lire(CAppIdLiaisonsOrvik);
      FAdminConfigHttp->CreerLiaisonCertificat(l);
      ++LCreees;
    };
    try {
      if (cbHote->GetChecked()) {
        try {
          TesterEchangeTLS(LHote, LCertificat.Get());
        } catch (const Exception& e) {
          if (EstGraveNePasIgnorer(e)) throw;
          throw Exception(Format(ChargerRessource(SCertificatPasPourHote), {LHote}));
        }
        Creer(AF_INET, u"0.0.0.0", LHote);
      }
      if (cbDefautIpV4->GetChecked()) Creer(AF_INET, u"0.0.0.0", u"");
      if (cbDefautIpV6->GetChecked()) Creer(AF_INET6, u"::", u"");
    } catch (const Exception&) {
      Actualiser();
      throw;
    }
    Actualiser();
    AfficherMessageSimple(true, ChargerRessource(LCreees == 1 ? SLiaisonCreee : SLiaisonsCreees), String(),
                          CGenreMessageDiffereErreur, CBoutonMessageFermer, nullptr, false, true, CEmpilementSelonGenre,
                          false);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    AfficherInformation(e.Message());
  }
}

void TFrameConfigAdminWindows::ImporterCertificats() {
  AssistantImportCertificat(this, ChargerRessource(STitreImportCertificats), u"MY", true);
}
