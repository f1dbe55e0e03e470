#include "FrameConfigAdminWindows.h"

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
#include "controls/SkinPanel.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "discovery_qt/OutilsDecouverte.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "grid_qt/InfoColonne.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "system/I_DroitsWindows.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"
#include "updates/ClientBasNiveauSvcMaj.h"

namespace {

constexpr TColor CCouleurVertArgent = 0xC0DCC0;  // the "money green" of the filtered prefixes
constexpr TColor CCouleurEtatOrange = 0x0080FF;

// A column of one of the frame's lists: its cells are drawn by the frame.
class TInfoColonneAdminWindows : public TInfoColonne {
 public:
  using TDessin = std::function<void(int32_t ARow, TRect& ARect, TListRQTDrawState AEtat)>;
  TInfoColonneAdminWindows(StringView ANom, const String& ATitre, int32_t ALargeur, TDessin ADessin)
      : TInfoColonne(String(ANom), ATitre, ATitre, ALargeur, String(), false, nullptr), FDessin(std::move(ADessin)) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FDessin(ARow, ARect, AEtat);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    DessinerTexteCellule(GetGrille(), ARect, TitreLong, AEtat, {TFontStyle::fsBold});
  }

 private:
  TDessin FDessin;
};

TGrilleDecouverte* GrilleAdminWindows(TWinControl* AParent, StringView ANom) {
  auto* g = Creer<TGrilleDecouverte>(AParent);
  g->SetName(ANom);
  g->SetParent(AParent);
  g->SetAlign(alClient);
  g->SetEditable(false);
  return g;
}

TKVLabel* LibelleAdminWindows(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t AHauteur) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  L->SetParent(AParent);
  L->SetWordWrap(true);
  L->SetHeight(AHauteur);
  L->SetAlign(AAlign);
  return L;
}

TKVCheckBox* CaseAdminWindows(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y) {
  auto* C = Creer<TKVCheckBox>(AParent);
  C->SetName(ANom);
  C->SetParent(AParent);
  C->SetCaption(ACaption);
  C->SetBounds(X, Y, 200, 20);
  return C;
}

bool EstEtatAttente(uint32_t AEtat) { return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6; }

void DessinerLigne(TGrilleDecouverte* AGrille, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat,
                   const String& ATexte, TColor ACouleur = clNone) {
  const int32_t LLigne = ARow - AGrille->GetFixedRows() + 1;
  if (LLigne < 1 || LLigne > AGrille->NombreLignes()) {
    AGrille->FillStdCell(ARect, AEtat);
    return;
  }
  DessinerTexteCellule(AGrille, ARect, ATexte, AEtat, {}, ACouleur);
}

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
  ListeServices = GrilleAdminWindows(OngletServices, u"ListeServices");
  ListeServices->SurSelection = [this] {
    ListeServicesSurSelection();
    MettreAJourActionsServices();
  };

  ActionListServices = Creer<TActionList>(this);
  ActionLancerService = Creer<TAction>(ActionListServices);
  ActionArreterService = Creer<TAction>(ActionListServices);
  ActionSupprimerService = Creer<TAction>(ActionListServices);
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
  ListeReservations->SetFixedRows(FEstAdministrateur ? 2 : 1);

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
      if (LFiltree && !AEtat.Contient(TRQTDrawState::gdSelected)) {
        ListeReservations->FillStdCell(ARect, AEtat);
        if (TCanvas* c = ListeReservations->GetCanvasDessin()) {
          c->Brush().SetColor(CCouleurVertArgent);
          c->FillRect(ARect);
        }
        TRect R = ARect;
        R.Left += 5;
        R.Top += 2;
        ListeReservations->DrawStdCell(R, TexteReservation(LLigne, AColonne), AEtat, taLeftJustify, {}, clNone,
                                       bsClear);
        return;
      }
      DessinerLigne(ListeReservations, ARow, ARect, AEtat, TexteReservation(LLigne, AColonne));
    };
  };
  ListeReservations->AjouterColonne(
      std::make_unique<TInfoColonneAdminWindows>(u"PrefixeUrl", u"Préfixe d'URL"_s, 320, LReservation(0)));
  ListeReservations->AjouterColonne(
      std::make_unique<TInfoColonneAdminWindows>(u"Sddl", u"Autorisations"_s, 380, LReservation(1)));
  const auto LLiaison = [this](int32_t AColonne) {
    return [this, AColonne](int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
      DessinerLigne(ListeLiaisons, ARow, ARect, AEtat,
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
      DessinerLigne(ListeServices, ARow, ARect, AEtat, TexteService(LLigne, AColonne),
                    AColonne == 2 ? CouleurEtatService(LLigne) : clNone);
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
  for (int32_t i = 0; i < ListeServices->NombreLignesSelectionnees(); ++i) {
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
