/*
 * Shows a server's security settings and sends changes back. Charger copies the settings from the
 * cache's service into the controls and FTable, and MettreAJourMode then fits the lists to the
 * mode. The columns of the seven grids ask the screen for their text, which comes from FTable or
 * from the entry being edited. A change ends in SignalerModification and, unless a load is
 * running, in SurModificationDonnees, which sends the whole state. The constructor builds the
 * controls; Initialiser must follow before a page change, since it creates the connection and
 * journal frames.
 */
#include "security_qt/FicheParametreSecurite.h"

#include <algorithm>

#include "base/AfficherSaufGrave.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/MessageSimple.h"
#include "base/ProduitOrvikTessaline.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/GestionSaisies.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/PageControl.h"
#include "controls/PanelTitre.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/InfoColonne.h"
#include "mail_qt/JournalEnvoiCourrier.h"
#include "relay_qt/FrameJournalEvenements.h"
#include "security_qt/PanneauControleSecurite.h"
#include "servers/CacheParametresSecurite.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/ServicesServeurAdministre.gen.h"

namespace {

// Places in FListes: the two general lists come first, then the five application lists at 2 to 6,
// so application i has its grid at CPremiereListeApplication + i.
constexpr int32_t CListePrivilegiees = 0;
constexpr int32_t CListeControlees = 1;
constexpr int32_t CPremiereListeApplication = 2;

// Data server, HTTP server, relay, web service, data exchange: the kind each list shows and its application.
constexpr TypeParametreSecuriteClientServeur CGenresApplications[5] = {
    ParametreSecurite_AdresseServeur, ParametreSecurite_AdresseServeurHttp, ParametreSecurite_AdresseRelais,
    ParametreSecurite_AdresseServiceWeb, ParametreSecurite_AdresseClientEchangeData};
// Runs parallel to CGenresApplications and CNomsPanneauxApplications: index i means the same
// application in all three, and in PanneauxApplications and the labels too. Moving one item means
// moving it in each.
constexpr TypeGenreApplicationOrvik CApplications[5] = {GAO_ServeurDonnees, GAO_ServeurHttp, GAO_Relais, GAO_ServiceWeb,
                                                        GAO_ClientEchangeData};
constexpr const char16_t* CNomsPanneauxApplications[5] = {u"PanelServeur", u"PanelServeurHttp", u"PanelRelais",
                                                          u"PanelServiceWeb", u"PanelEchangeData"};

// The journal's source: the screen's reading of the server's journal, as XML documents.
class TSourceJournalSecurite : public TImplemente<TObjetInterfacable, ISourceJournalEvenements> {
 public:
  // The screen is held by a plain pointer, because the journal frame is given this counted object
  // and could still hold it while the screen is being destroyed; Detacher cuts the link.
  explicit TSourceJournalSecurite(TFicheParametreSecuriteClientServeur* AFiche) : TImplemente(true), FFiche(AFiche) {}
  TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) override {
    // A detached source, or a screen with no LireJournal, gives an empty document rather than an
    // error, as does an empty text below, which is not parsed.
    if (FFiche == nullptr || !FFiche->LireJournal) return {};
    const String LTexte = FFiche->LireJournal(ACategories, ANumeroJournal);
    return LTexte.empty() ? TDocumentXml() : TDocumentXml::Charger(LTexte);
  }
  TDocumentXml GetDocumentExtrait(const std::vector<String>&) override {
    throw Exception(ChargerRessource(SExtractionNonImplementee));
  }
  void Detacher() { FFiche = nullptr; }

 private:
  TFicheParametreSecuriteClientServeur* FFiche;
};

constexpr const char16_t* CNomsColonnesListeCommune[3] = {u"ColIP1", u"ColPrefixe", u"ColIP2"};

// A column of a list, named by its kind: "ColIP1" (the start) or "ColIP2" (the end).
class TInfoColonneListeCommune : public TInfoColonne {
 public:
  TInfoColonneListeCommune(TFicheParametreSecuriteClientServeur* AFiche, int32_t AListe, TypeColListeCommune AKind)
      : TInfoColonne(CNomsColonnesListeCommune[AKind], AKind == colIP1 ? u"De"_s : u"A"_s,
                     AKind == colIP1 ? u"De"_s : u"A"_s, 100,
                     ChargerRessource(AKind == colIP1 ? SHintDebutPlage : SHintFinPlage), false, nullptr),
        FFiche(AFiche),
        FListe(AListe),
        FColonne(AKind == colIP1 ? 0 : 1) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFiche->DessinerCellule(FListe, FColonne, ARow, ARect, AEtat);
  }
  void DessinerCelluleTitre(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    if (ARow == 0)
      DessinerTexteCellule(GetGrille(), ARect, FColonne == 0 ? u"De"_s : u"A"_s, AEtat, {TFontStyle::fsBold});
    else
      FFiche->DessinerCelluleCreation(FListe, FColonne, ARect, AEtat);
  }
  void DessinerCelluleCreation(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    FFiche->DessinerCelluleCreation(FListe, FColonne, ARect, AEtat);
  }

 private:
  TFicheParametreSecuriteClientServeur* FFiche;
  int32_t FListe;
  int32_t FColonne;
};

// Colour follows the kind the list shows, so the second general list turns from green to red when
// MettreAJourMode changes its kind from controlled to forbidden. The application lists fall under
// the default.
TColor CouleurGenre(TypeParametreSecuriteClientServeur AGenre) {
  switch (AGenre) {
    case ParametreSecurite_AdresseInterdite:
      return clRed;
    case ParametreSecurite_AdressePrivilegiee:
      return clBlue;
    default:
      return clGreen;
  }
}

TKVCheckBox* CreerCase(TWinControl* AParent, StringView ANom, const String& ACaption) {
  auto* c = Creer<TKVCheckBox>(AParent);
  c->SetName(ANom);
  c->SetParent(AParent);
  c->SetCaption(ACaption);
  c->SetBounds(8, 0, 260, 20);
  return c;
}

// The frame's subscription to the entity's refresher (the frame itself is not counted).
class TActualisationSecurite : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  // The refresher is given this small counted object in the screen's stead; once Detacher has
  // cleared FFiche, a late refresh does nothing.
  explicit TActualisationSecurite(TFicheParametreSecuriteClientServeur* AFiche) : TImplemente(true), FFiche(AFiche) {}
  void Actualiser() override {
    if (FFiche != nullptr) FFiche->Actualiser();
  }
  void Detacher() { FFiche = nullptr; }

 private:
  TFicheParametreSecuriteClientServeur* FFiche;
};

}  // namespace

// Levels 2 to 4 have their own texts; 1 and any value outside the range fall to the disabled
// texts, so a caller always gets three lines.
TypeTextesNiveauSecurite TextesNiveauSecurite(int32_t ANiveau) {
  const String LProtection = u"Protection des identifiants et mots de passe des utilisateurs"_s;
  const String LJournal =
      u"Journalisation de la saturation UDP du serveur et de la liste des dernières connexions TCP toutes les "_s;
  const String LLimitation = u"Limitation du nombre de tentatives de connexion UDP par seconde"_s;
  switch (ANiveau) {
    case 2:
      return {
          u"Faible"_s,
          u"Niveau faible"_s,
          {LProtection + u" (1 minute de blocage après 5 essais)", LJournal + u"30 minutes", LLimitation + u" (200)"}};
    case 3:
      return {
          u"Moyen"_s,
          u"Niveau moyen"_s,
          {LProtection + u" (1 minute de blocage après 3 essais)", LJournal + u"30 minutes", LLimitation + u" (100)"}};
    case 4:
      return {
          u"Élevé"_s,
          u"Niveau élevé"_s,
          {LProtection + u" (5 minutes de blocage après 3 essais)", LJournal + u"10 minutes", LLimitation + u" (50)"}};
    default:
      return {u"Désactivé"_s,
              u"Désactivé"_s,
              {u"Aucune protection des identifiants et mots de passe"_s,
               u"Aucune journalisation de la saturation UDP du serveur"_s,
               u"Aucune protection contre les tentatives de saturation UDP du serveur (dénis de service)"_s}};
  }
}

// Order matters here: the level box and the pages must exist before CreerPremierePage, which lays
// out both at its end through PlacerControles. Nothing is loaded at this stage; that is the work
// of Initialiser.
TFicheParametreSecuriteClientServeur::TFicheParametreSecuriteClientServeur(TComponent* AOwner) : TKVSkinFrame(AOwner) {
  SetName(u"FicheParametreSecuriteClientServeur");
  SetCouleurDynamique(CouleurFondSkin);
  // Its smallest size: the screen area of the console's window (the level's texts wrap under the bar there).
  SetBounds(0, 0, 560, 440);
  RqTPanelTitre = Creer<TKVPanelTitre>(this);
  RqTPanelTitre->SetName(u"RqTPanelTitre");
  RqTPanelTitre->SetParent(this);
  RqTPanelTitre->SetHeight(28);
  RqTPanelTitre->SetAlign(alTop);
  RqTPanelTitre->SetCaption(u" " + ChargerRessource(STitreParametresSecurite));
  RqTPanelTitre->SetBoutonAide(true);

  RqTPanelConteneur = CreerPanneauFiche(this, u"RqTPanelConteneur", alClient, 0);
  // Can fire before the labels and boxes below exist, which is why the handler skips null
  // controls.
  RqTPanelConteneur->OnPostInitSkinData = [this](TComponent* ASender) { PanelPrincipalPostInitSkinData(ASender); };
  TKVSkinPanel* LConteneur = RqTPanelConteneur;
  GroupBoxNiveauSecurite = Creer<TKVGroupBox>(LConteneur);
  GroupBoxNiveauSecurite->SetName(u"GroupBoxNiveauSecurite");
  GroupBoxNiveauSecurite->SetParent(LConteneur);
  GroupBoxNiveauSecurite->SetCaption(ChargerRessource(SNiveauControle));
  GroupBoxNiveauSecurite->SetHeight(92);
  GroupBoxNiveauSecurite->SetAlign(alBottom);
  TrackBarNiveauSecurite = Creer<TKVTrackBar>(GroupBoxNiveauSecurite);
  TrackBarNiveauSecurite->SetName(u"TrackBarNiveauSecurite");
  TrackBarNiveauSecurite->SetParent(GroupBoxNiveauSecurite);
  TrackBarNiveauSecurite->SetMin(1);
  TrackBarNiveauSecurite->SetMax(4);
  TrackBarNiveauSecurite->SetPosition(1);
  TrackBarNiveauSecurite->SetBounds(12, 22, 260, 28);
  // Attached after the range and first position, because the handler writes to level labels that
  // are created only further down.
  TrackBarNiveauSecurite->OnChange = [this](TComponent*) { ChangerLeNiveauDeSecurite(); };
  static constexpr const char16_t* CNomsNiveaux[4] = {u"LabelTexteNiveauDesactive", u"LabelTexteNiveauFaible",
                                                      u"LabelTexteNiveauMoyen", u"LabelTexteNiveauEleve"};
  for (int32_t n = 0; n < 4; ++n) {
    LabelsNiveau[size_t(n)] =
        CreerLibelleFiche(GroupBoxNiveauSecurite, CNomsNiveaux[n], TextesNiveauSecurite(n + 1).Libelle, 0, 54);
    LabelsNiveau[size_t(n)]->SetAutoSize(false);
    LabelsNiveau[size_t(n)]->SetAlignment(taCenter);
    // The lefts are 2, 82, 162 and 242, one 80-pixel label for each stop of the bar.
    LabelsNiveau[size_t(n)]->SetBounds(12 + n * 80 - 10, 54, 80, 16);
  }
  // Kept so that ChangerLeNiveauDeSecurite can undo the red it puts on the first label.
  FCouleurLibellesNiveau = LabelsNiveau[0]->Font().GetColor();
  // The level's title and its three consequences, right of the bar.
  PanelConteneurTexteNiveauSecurite =
      CreerPanneauFiche(GroupBoxNiveauSecurite, u"PanelConteneurTexteNiveauSecurite", alNone, 0);
  PanelConteneurTexteNiveauSecurite->SetBounds(326, 14, 420, 72);
  TKVSkinPanel* LTextes = PanelConteneurTexteNiveauSecurite;
  LabelTitreTexteNiveauSecurite =
      CreerLibelleFiche(LTextes, u"LabelTitreTexteNiveauSecurite", TextesNiveauSecurite(3).Titre, 4, 2);
  LabelProtectionDesIdentifiants = CreerLibelleFiche(LTextes, u"LabelProtectionDesIdentifiants", u"", 4, 20);
  LabeljournalisationSaturation = CreerLibelleFiche(LTextes, u"LabeljournalisationSaturation", u"", 4, 36);
  LabelLimitationDuNombreDeTentative = CreerLibelleFiche(LTextes, u"LabelLimitationDuNombreDeTentative", u"", 4, 52);

  PageControlSecurite = Creer<TKVPageControl>(LConteneur);
  PageControlSecurite->SetName(u"PageControlSecurite");
  PageControlSecurite->SetParent(LConteneur);
  PageControlSecurite->SetAlign(alClient);
  TabSheetTouteConnexion = PageControlSecurite->AjouterPage(ChargerRessource(SGestionDesAdresses));
  TabSheetVoirLesConnexions = PageControlSecurite->AjouterPage(ChargerRessource(SVoirLesConnexions));
  TabSheetJournalEvenements = PageControlSecurite->AjouterPage(ChargerRessource(SJournalSecurite));
  PanelVoirLesConnexions = CreerPanneauFiche(TabSheetVoirLesConnexions, u"PanelVoirLesConnexions", alClient, 0);
  PanelJournalEvenements = CreerPanneauFiche(TabSheetJournalEvenements, u"PanelJournalEvenements", alClient, 0);
  CreerPremierePage();
  // The styles hold before any skin arrives too.
  PanelPrincipalPostInitSkinData(RqTPanelConteneur);
  // Attached last; the handler also uses PanneauConnexions and FrameJournal, which Initialiser
  // creates.
  PageControlSecurite->OnChange = [this](TComponent*) { PageControlSecuriteChange(); };
}

TFicheParametreSecuriteClientServeur::~TFicheParametreSecuriteClientServeur() {
  // FSourceJournal is empty when Initialiser never ran. Otherwise the journal frame was given the
  // source as well, so the source is told that the screen is gone.
  if (FSourceJournal) static_cast<TSourceJournalSecurite*>(FSourceJournal.Get())->Detacher();
}

// AIndice fixes three things that must agree: the grid's name, its place in FListes and the list
// number captured by the columns and the validation handler. AGenre is only the first kind shown,
// as MettreAJourMode later changes that of the second general list.
void TFicheParametreSecuriteClientServeur::CreerListe(int32_t AIndice, TWinControl* AParent,
                                                      TypeParametreSecuriteClientServeur AGenre) {
  auto* g = Creer<TGrilleDecouverte>(AParent, 2);
  static constexpr const char16_t* CNoms[7] = {
      u"ListeAdressesPrivilegieesClient", u"ListeAdressesControleesOuInterditesClient",
      u"ListeIPServeurAutorisees",        u"ListeIPPointNetAutorisees",
      u"ListeIPRelaisAutorisees",         u"ListeIPServiceWebAutorisees",
      u"ListeIPEchangeDataAutorisees"};
  g->SetName(CNoms[AIndice]);
  g->SetParent(AParent);
  g->Tailles().SetRQTOptions({AvecCreation, AvecSuppression, AvecModification});
  g->TablesColonnes().ViderColonnes();
  g->TablesColonnes().AjouterColonne(std::make_unique<TInfoColonneListeCommune>(this, AIndice, colIP1));
  g->TablesColonnes().AjouterColonne(std::make_unique<TInfoColonneListeCommune>(this, AIndice, colIP2));
  g->Tailles().SetColCount(2);
  g->SurValidation = [this, AIndice](int32_t ARow) { EditerEntree(AIndice, ARow); };
  g->SurSuppression = [this, g] { ListesSurSuppression(g); };
  g->TexteGlisse = [this, g](int32_t ARow) { return ListesSurAccederInfoFantome(g, ARow); };
  g->OnResize = [this, g](TComponent*) { ListeResize(g); };
  FListes[size_t(AIndice)] = {g, AGenre};
}

void TFicheParametreSecuriteClientServeur::CreerPremierePage() {
  TWinControl* p = TabSheetTouteConnexion;
  KVSkinPanelChoixMode = CreerPanneauFiche(p, u"KVSkinPanelChoixMode", alTop, 28);
  RadioButtonInterdireParDefaut = Creer<TKVRadioButton>(KVSkinPanelChoixMode);
  RadioButtonInterdireParDefaut->SetName(u"RadioButtonInterdireParDefaut");
  RadioButtonInterdireParDefaut->SetParent(KVSkinPanelChoixMode);
  RadioButtonInterdireParDefaut->SetCaption(ChargerRessource(SInterdireToutes));
  RadioButtonInterdireParDefaut->SetBounds(8, 5, 230, 20);
  RadioButtonControlerParDefaut = Creer<TKVRadioButton>(KVSkinPanelChoixMode);
  RadioButtonControlerParDefaut->SetName(u"RadioButtonControlerParDefaut");
  RadioButtonControlerParDefaut->SetParent(KVSkinPanelChoixMode);
  RadioButtonControlerParDefaut->SetCaption(ChargerRessource(SControlerToutes));
  RadioButtonControlerParDefaut->SetBounds(250, 5, 230, 20);
  // Both radio buttons only signal the change; the captions and the second list follow when
  // SurModificationDonnees has saved and calls MettreAJourMode.
  for (TKVRadioButton* r : {RadioButtonInterdireParDefaut, RadioButtonControlerParDefaut})
    r->OnClick = [this](TComponent*) { SurModificationCheckBox(); };
  RadioButtonInterdireParDefaut->SetCheckedSansClick(true);
  CheckBoxAdresseApplication =
      CreerCase(KVSkinPanelChoixMode, u"CheckBoxAdresseApplication", ChargerRessource(SFiltrageApplications));
  CheckBoxAdresseApplication->OnClick = [this](TComponent*) { SurCheckBoxClick(); };

  GroupBoxAdresseApplications = Creer<TKVGroupBox>(p);
  GroupBoxAdresseApplications->SetName(u"GroupBoxAdresseApplications");
  GroupBoxAdresseApplications->SetParent(p);
  GroupBoxAdresseApplications->SetCaption(u" ");
  GroupBoxAdresseApplications->SetAlign(alRight);
  GroupBoxAdresseApplications->SetWidth(240);
  GroupBoxAdresseApplications->OnResize = [this](TComponent*) { GroupBoxAdresseApplicationsResize(); };
  // The margin between the box's title and the first application panel.
  PanelTopMargeGroupeApplications =
      CreerPanneauFiche(GroupBoxAdresseApplications, u"PanelTopMargeGroupeApplications", alTop, 2);
  TKVLabel** LLibelles[5] = {&LabelAutoriserServeur, &LabelAutoriserPointNet, &LabelAutoriserRelais,
                             &LabelAutoriserServiceWeb, &LabelAutoriserEchangeData};
  static constexpr const char16_t* CNomsLibelles[5] = {u"LabelAutoriserServeur", u"LabelAutoriserPointNet",
                                                       u"LabelAutoriserRelais", u"LabelAutoriserServiceWeb",
                                                       u"LabelAutoriserEchangeData"};
  for (int32_t i = 0; i < 5; ++i) {
    auto* a = CreerPanneauFiche(GroupBoxAdresseApplications, CNomsPanneauxApplications[i], alNone, 0);
    PanneauxApplications[size_t(i)] = a;
    *LLibelles[i] = CreerLibelleFiche(a, CNomsLibelles[i], u"", 4, 2);
    CreerListe(CPremiereListeApplication + i, a, CGenresApplications[i]);
  }
  PanelServeurInterdirePour = CreerPanneauFiche(PanneauxApplications[0], u"PanelServeurInterdirePour", alNone, 0);
  LabelInterdireCesAdressesPour = CreerLibelleFiche(PanelServeurInterdirePour, u"LabelInterdireCesAdressesPour",
                                                    ChargerRessource(SInterdireCesAdressesPour) + u" :", 4, 0);
  // Each row is one prohibition: the client kind that may not use the addresses listed in panel
  // Panneau. The data server's panel takes four boxes and the other four panels one each, which
  // gives the 8; a null caption means the shared text SInterdirePourClient.
  const struct {
    int32_t Panneau;
    const char16_t* Nom;
    const char16_t* Caption;
    TypeParametreSecuriteClientServeur Client;
  } LCases[8] = {
      {0, u"CheckBoxServeurInterdireClient", u"Client ZELTORAMINQUE", ParametreSecurite_AdresseClient},
      {0, u"CheckBoxServeurInterdireServeurhttp", u"ZELTORAMINQUE.net", ParametreSecurite_AdresseServeurHttp},
      {0, u"CheckBoxServeurInterdireServiceWeb", u"Service web ZELTORAMINQUE", ParametreSecurite_AdresseServiceWeb},
      {0, u"CheckBoxServeurInterdireEchangeData", u"ZELTORAMINQUE.Data", ParametreSecurite_AdresseClientEchangeData},
      {1, u"CheckBoxPointNetInterdireClient", nullptr, ParametreSecurite_AdresseClient},
      {2, u"CheckBoxRelaisInterdireClient", nullptr, ParametreSecurite_AdresseClient},
      {3, u"CheckBoxServiceWebInterdireClient", nullptr, ParametreSecurite_AdresseClient},
      {4, u"CheckBoxEchangeDataInterdireClient", nullptr, ParametreSecurite_AdresseClient},
  };
  for (size_t i = 0; i < 8; ++i) {
    const auto& c = LCases[i];
    TWinControl* LParent = c.Panneau == 0 ? PanelServeurInterdirePour : PanneauxApplications[size_t(c.Panneau)];
    TKVCheckBox* b = CreerCase(LParent, c.Nom, c.Caption ? String(c.Caption) : ChargerRessource(SInterdirePourClient));
    b->OnClick = [this](TComponent*) { SurModificationCheckBox(); };
    // The pair of client and server is the box's key in the prohibition mask, for loading and
    // saving alike. The array order is also the top-to-bottom order of the boxes in a panel.
    FCasesInterdiction[i] = {b, c.Client, CGenresApplications[c.Panneau]};
  }

  KVSkinGroupBoxAdressesIP = Creer<TKVGroupBox>(p);
  KVSkinGroupBoxAdressesIP->SetName(u"KVSkinGroupBoxAdressesIP");
  KVSkinGroupBoxAdressesIP->SetParent(p);
  KVSkinGroupBoxAdressesIP->SetCaption(u" ");
  KVSkinGroupBoxAdressesIP->SetAlign(alClient);
  LabelInfoFonctionnementMode = CreerLibelleFiche(KVSkinGroupBoxAdressesIP, u"LabelInfoFonctionnementMode",
                                                  ChargerRessource(SModeInterdire), 8, 14);
  LabelInfoFonctionnementMode->SetWordWrap(true);
  KVSkinPanelPriviligies = CreerPanneauFiche(KVSkinGroupBoxAdressesIP, u"KVSkinPanelPriviligies", alNone, 0);
  KVSkinPanelControles = CreerPanneauFiche(KVSkinGroupBoxAdressesIP, u"KVSkinPanelControles", alNone, 0);
  LabelAdressesPrivilegiees = CreerLibelleFiche(KVSkinPanelPriviligies, u"LabelAdressesPrivilegiees",
                                                ChargerRessource(SAdressesPrivilegiees), 0, 0);
  LabelInfoPrivilegiees =
      CreerLibelleFiche(KVSkinPanelPriviligies, u"LabelInfoPrivilegiees", ChargerRessource(SInfoPrivilegiees), 0, 16);
  LabelAdressesControlees =
      CreerLibelleFiche(KVSkinPanelControles, u"LabelAdressesControlees", ChargerRessource(SAdressesControlees), 0, 0);
  LabelInfoControlees =
      CreerLibelleFiche(KVSkinPanelControles, u"LabelInfoControlees", ChargerRessource(SInfoControlees), 0, 16);
  for (TKVLabel* l : {LabelAdressesPrivilegiees, LabelAdressesControlees}) {
    l->Font().SetStyle({TFontStyle::fsBold});
    l->PoliceModifiee();
  }
  CreerListe(CListePrivilegiees, KVSkinPanelPriviligies, ParametreSecurite_AdressePrivilegiee);
  CreerListe(CListeControlees, KVSkinPanelControles, ParametreSecurite_AdresseInterdite);
  PlacerControles();
}

// One bit per application: with an empty set none is shown, and Initialiser hides the whole
// application box.
bool TFicheParametreSecuriteClientServeur::ApplicationMontree(int32_t AIndice) const {
  return (FApplications & BitApplication(CApplications[AIndice])) != 0;
}

// To be called once, after construction, as each call creates the two frames. ACache may be null:
// the screen then shows the default settings and saves nothing. With AConnexionsSeulement the
// title and the address page are hidden and the connections page opens.
void TFicheParametreSecuriteClientServeur::Initialiser(TGestionCacheParametresSecurite* ACache,
                                                       IInformationApplication* AInformationApplication,
                                                       uint32_t AApplications, const String& AIdentifiantAide,
                                                       bool AConnexionsSeulement) {
  FConnexionsSeulement = AConnexionsSeulement;
  FApplications = AApplications;
  FCache = ACache;
  FInformationApplication = TRef(AInformationApplication);
  PanneauConnexions = Creer<TFrameCP_PanneauControleSecuriteClientServeur>(this);
  PanneauConnexions->SetParent(PanelVoirLesConnexions);
  PanneauConnexions->SetAlign(alClient);
  PanneauConnexions->OnRafraichir = [this] { SurRafraichirConnexions(); };
  PanneauConnexions->OnViderListeIPSuspendues = [this] { SurViderListeIPSuspendues(); };
  FSourceJournal = NouveauRef<TSourceJournalSecurite>(this);
  FrameJournal = Creer<TFrameJournalDesEvenements>(this);
  FrameJournal->SetParent(PanelJournalEvenements);
  FrameJournal->SetAlign(alClient);
  FrameJournal->Initialiser(FSourceJournal.Get(), std::vector<String>{u"SECURITE"_s});

  // The captions set at run time.
  RqTPanelTitre->SetVisible(!AConnexionsSeulement);
  bool LAvecApplication = false;
  for (int32_t i = 0; i < 5; ++i) {
    PanneauxApplications[size_t(i)]->SetVisible(ApplicationMontree(i));
    LAvecApplication = LAvecApplication || ApplicationMontree(i);
  }
  GroupBoxAdresseApplications->SetVisible(LAvecApplication);
  CheckBoxAdresseApplication->SetVisible(LAvecApplication);
  const bool LZW = AInformationApplication != nullptr && AInformationApplication->GetProduit() == PKV_ZW;
  const String LNom = AInformationApplication != nullptr ? AInformationApplication->GetNomApplication() : String();
  LabelAutoriserServeur->SetCaption(u"Connecter Serveur ZELTORAMINQUE uniquement depuis :"_s);
  LabelAutoriserPointNet->SetCaption(LZW ? u"Connecter ZELTORAMINQUE.net uniquement depuis :"_s
                                         : u"Connecter VELARIN.net uniquement depuis :"_s);
  LabelAutoriserRelais->SetCaption(Format(u"Connecter le relais %s uniquement :", LNom));
  LabelAutoriserServiceWeb->SetCaption(u"Connecter Service web ZELTORAMINQUE uniquement depuis :"_s);
  LabelAutoriserEchangeData->SetCaption(u"Connecter ZELTORAMINQUE.data uniquement depuis :"_s);
  ChangerLeNiveauDeSecurite();
  PlacerControles();
  Charger();
  MettreAJourMode();
  // Set only after the load. Earlier, the call to ChangerLeNiveauDeSecurite above, made outside
  // any load, would have sent the controls' starting values to the server in place of its own
  // settings.
  OnModification = [this] { SurModificationDonnees(); };
  PageControlSecurite->Pages(0)->SetVisible(!AConnexionsSeulement);
  if (AConnexionsSeulement) {
    PageControlSecurite->SetActivePageIndex(1);
    ActualiserConnexions();
  } else {
    PageControlSecurite->SetActivePageIndex(0);
  }
  RqTPanelTitre->SetIdentifiantAide(AIdentifiantAide);
}

// The one gate to the save. FChargements is a counter, not a flag, so that nested loads would
// reopen it only when the outermost one ends.
void TFicheParametreSecuriteClientServeur::SignalerModification() {
  if (FChargements == 0 && OnModification) OnModification();
}

// A refresh during typing is skipped: Charger would empty FTable and number the entries anew, and
// MettreAJourNombreLignes would reset the number of the article being edited, so the typed entry
// would be stored as a new one.
void TFicheParametreSecuriteClientServeur::Actualiser() {
  if (TSingletonGestionSaisies::EstEnSaisie()) return;
  Charger();
  MettreAJourMode();
}

// Reads everything before touching a control, so a read that raises leaves the screen as it was.
// With no cache or service the defaults of p are shown. Row counts are not updated here:
// MettreAJourMode must follow each call.
void TFicheParametreSecuriteClientServeur::Charger() {
  TypeParametresSecuriteServeur p;
  TRef<IServiceSecuriteServeurTCP> s;
  if (FCache != nullptr && FCache->GetService(s))
    s->GetParametres(p.NiveauSecurite, p.FiltrageDesApplications, p.GererParInterdiction, p.InterdictionApplication,
                     p.ListeIPBlackListage);
  // Nothing the load sets goes back to the server.
  ++FChargements;
  // Restores the counter on every way out, exceptions included; a count left above 0 would
  // silently stop all later saves.
  const auto LRetablir = SurSortie([&] { --FChargements; });
  // A level outside the bar is brought to its nearest end: 0 gives 1, 9 gives 4.
  TrackBarNiveauSecurite->SetPosition(std::clamp(p.NiveauSecurite, 1, 4));
  ChangerLeNiveauDeSecurite();
  for (const TCaseInterdiction& c : FCasesInterdiction)
    c.Case->SetCheckedSansClick(p.InterdictionApplication.TestMasqueBits(c.Client, c.Serveur));
  CheckBoxAdresseApplication->SetCheckedSansClick(p.FiltrageDesApplications);
  RadioButtonControlerParDefaut->SetCheckedSansClick(p.GererParInterdiction);
  RadioButtonInterdireParDefaut->SetCheckedSansClick(!p.GererParInterdiction);
  FTable.Vider();
  // Ajouter, unlike Stocker, removes no equal entry, so duplicates in the server's list each
  // become an article.
  for (const TypeIPBlackListage& e : p.ListeIPBlackListage) FTable.Ajouter(e);
}

// Filtering only enables or disables the application lists and boxes; their entries stay in
// FTable. The mode decides what the second general list shows: controlled addresses when
// connections are forbidden by default, forbidden addresses otherwise. Entries of the kind not
// shown stay in the table too and are still sent by the next save.
void TFicheParametreSecuriteClientServeur::MettreAJourMode() {
  const bool LFiltrage = CheckBoxAdresseApplication->GetChecked();
  const std::array<TKVLabel*, 5> LLibelles = LabelsApplications();
  for (int32_t i = 0; i < 5; ++i) {
    FListes[size_t(CPremiereListeApplication + i)].Grille->SetEnabled(LFiltrage);
    LLibelles[size_t(i)]->SetEnabled(LFiltrage);
  }
  for (const TCaseInterdiction& c : FCasesInterdiction) c.Case->SetEnabled(LFiltrage);
  LabelInterdireCesAdressesPour->SetEnabled(LFiltrage);
  const bool LInterdire = RadioButtonInterdireParDefaut->GetChecked();
  LabelInfoFonctionnementMode->SetCaption(ChargerRessource(LInterdire ? SModeInterdire : SModeControler));
  LabelAdressesControlees->SetCaption(ChargerRessource(LInterdire ? SAdressesControlees : SAdressesInterdites));
  LabelInfoControlees->SetCaption(ChargerRessource(LInterdire ? SInfoControlees : SInfoInterdites));
  FListes[CListeControlees].Genre =
      LInterdire ? ParametreSecurite_AdresseControlee : ParametreSecurite_AdresseInterdite;
  MettreAJourNombreLignes();
}

// Label i stands for level i + 1, so at level 3 only the third label is bold. Serves both the
// bar's handler and the loads; during a load the final SignalerModification is held back by
// FChargements.
void TFicheParametreSecuriteClientServeur::ChangerLeNiveauDeSecurite() {
  const int32_t n = TrackBarNiveauSecurite->GetPosition();
  const TypeTextesNiveauSecurite t = TextesNiveauSecurite(n);
  for (size_t i = 0; i < 4; ++i) {
    LabelsNiveau[i]->Font().SetStyle(int32_t(i) + 1 == n ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
    LabelsNiveau[i]->Font().SetColor(i == 0 && n == 1 ? clRed : FCouleurLibellesNiveau);
    LabelsNiveau[i]->PoliceModifiee();
  }
  LabelTitreTexteNiveauSecurite->SetCaption(t.Titre);
  LabelProtectionDesIdentifiants->SetCaption(u"- " + t.Lignes[0]);
  LabeljournalisationSaturation->SetCaption(u"- " + t.Lignes[1]);
  LabelLimitationDuNombreDeTentative->SetCaption(u"- " + t.Lignes[2]);
  PlacerTextesNiveau();
  SignalerModification();
}

// Starts from an empty mask and adds one client and server pair per checked box. Hidden and
// disabled boxes count too: Charger set them from the server, so an application that is not shown
// keeps its prohibitions.
TypeParametreInterdictionApplication TFicheParametreSecuriteClientServeur::InterdictionsCochees() const {
  TypeParametreInterdictionApplication r;
  for (const TCaseInterdiction& c : FCasesInterdiction)
    if (c.Case->GetChecked()) r.AffecterMasqueBits(c.Client, c.Serveur, true);
  return r;
}

// Sends the complete state, whatever control changed, in four separate calls. Does nothing without
// a cache or service. On success FTable is not reloaded, so article numbers stay valid; only the
// cache is refreshed, so that later reads see the new settings.
void TFicheParametreSecuriteClientServeur::SurModificationDonnees() {
  TRef<IServiceSecuriteServeurTCP> s;
  if (FCache == nullptr || !FCache->GetService(s)) return;
  try {
    const TypeParametreInterdictionApplication LInterdictions = InterdictionsCochees();
    s->SetListeIPBlackListage(FTable.EnOrdre());
    s->SetNiveauSecurite(TrackBarNiveauSecurite->GetPosition());
    s->SetOptionsSecurite(CheckBoxAdresseApplication->GetChecked(), RadioButtonControlerParDefaut->GetChecked());
    s->SetInterdictionApplication(LInterdictions);
    FCache->Actualiser();
    MettreAJourMode();
  } catch (const Exception& e) {
    AfficherInformationSaufGrave(e);
    // Part of the save may have gone through: show what the server holds now.
    try {
      Charger();
      MettreAJourMode();
    } catch (const Exception& r) {
      // A second failure is dropped unless it is grave, as the first has already been handled; the
      // bare throw passes on the inner exception, the one being caught here.
      if (EstGraveNePasIgnorer(r)) throw;
    }
  }
}

// The level box and the help button belong to the address page alone. Hiding the box also leaves
// its height to the pages, as it is aligned below them.
void TFicheParametreSecuriteClientServeur::PageControlSecuriteChange() {
  const TKVTabSheet* p = PageControlSecurite->GetActivePage();
  if (p == TabSheetVoirLesConnexions) {
    RqTPanelTitre->SetBoutonAide(false);
    GroupBoxNiveauSecurite->SetVisible(false);
    ActualiserConnexions();
  } else {
    RqTPanelTitre->SetBoutonAide(p != TabSheetJournalEvenements);
    GroupBoxNiveauSecurite->SetVisible(p != TabSheetJournalEvenements);
    // The journal is read when its page shows, from its newest page.
    if (p == TabSheetJournalEvenements) FrameJournal->BtnRafraichirClick();
  }
}

void TFicheParametreSecuriteClientServeur::ActualiserConnexions() {
  PanneauConnexions->NiveauSecurite = TrackBarNiveauSecurite->GetPosition();
  PanneauConnexions->ChargerDepuisCache(FCache);
}

void TFicheParametreSecuriteClientServeur::SurRafraichirConnexions() {
  // A refresh asked by the user reads the server now (after lifting the suspensions too), in either mode.
  if (FCache != nullptr) FCache->Actualiser();
  PanneauConnexions->ChargerDepuisCache(FCache);
}

void TFicheParametreSecuriteClientServeur::SurViderListeIPSuspendues() {
  if (FCache != nullptr) FCache->EffacerBlackList();
}

// --- The address lists

int32_t TFicheParametreSecuriteClientServeur::IndiceListe(const TGrilleDecouverte* AGrille) const {
  for (size_t i = 0; i < FListes.size(); ++i)
    if (FListes[i].Grille == AGrille) return static_cast<int32_t>(i);
  return -1;
}

// To be called after any change to FTable or to a list's kind: a stale count would leave entries
// out of reach or blank lines at the end. Also forgets the number of the article being edited.
void TFicheParametreSecuriteClientServeur::MettreAJourNombreLignes() {
  FNumeroArticleEnEdition = 0;
  for (const TListeAdresses& l : FListes) {
    l.Grille->SetNombreLignes(FTable.NombreAdresses(l.Genre));
    l.Grille->Invalidate();
  }
}

const TypeIPBlackListage* TFicheParametreSecuriteClientServeur::EntreeLigne(int32_t AListe, int32_t ALigne) const {
  const TListeAdresses& l = FListes[size_t(AListe)];
  if (ALigne < 1 || ALigne > FTable.NombreAdresses(l.Genre)) return nullptr;
  return FTable.Entree(FTable.NumeroEn(FTable.PremierePosition(l.Genre) + ALigne - 1));
}

String TFicheParametreSecuriteClientServeur::TexteCellule(int32_t AListe, int32_t ACol, int32_t ALigne) const {
  const TypeIPBlackListage* e = EntreeLigne(AListe, ALigne);
  if (e == nullptr) return String();
  const TListeAdresses& l = FListes[size_t(AListe)];
  // The edited line shows the working copy, so a new start appears before the end is validated and
  // anything is stored.
  if (FNumeroArticleEnEdition != 0 &&
      FTable.NumeroEn(FTable.PremierePosition(l.Genre) + ALigne - 1) == FNumeroArticleEnEdition)
    e = &FEntreeEnEdition;
  return ACol == 0 ? TexteDebutEntree(*e) : TexteFinEntree(*e);
}

void TFicheParametreSecuriteClientServeur::SurCheckBoxClick() {
  MettreAJourMode();
  SignalerModification();
}

void TFicheParametreSecuriteClientServeur::SurModificationCheckBox() { SignalerModification(); }

// Runs at the end of the constructor and again each time OnPostInitSkinData fires, so that the
// bold style holds after a skin has been applied.
void TFicheParametreSecuriteClientServeur::PanelPrincipalPostInitSkinData(TComponent*) {
  for (TControl* c : std::initializer_list<TControl*>{LabelTitreTexteNiveauSecurite, RadioButtonInterdireParDefaut,
                                                      RadioButtonControlerParDefaut, CheckBoxAdresseApplication}) {
    if (c == nullptr) continue;
    c->Font().SetStyle({TFontStyle::fsBold});
    c->PoliceModifiee();
  }
}

String TFicheParametreSecuriteClientServeur::ListesSurAccederInfoFantome(TGrilleDecouverte* ASender,
                                                                         int32_t ARow) const {
  const int32_t i = IndiceListe(ASender);
  const TypeIPBlackListage* e = i < 0 ? nullptr : EntreeLigne(i, ARow - ASender->Tailles().GetFixedRows() + 1);
  return e == nullptr ? String() : TexteEntreeSecurite(*e);
}

// Fills the background first and then draws the text with a clear brush, so the fill remains
// visible behind it. A cell with no entry is left filled and blank.
void TFicheParametreSecuriteClientServeur::DessinerCellule(int32_t AListe, int32_t ACol, int32_t ARow,
                                                           const TRect& ARect, TListRQTDrawState AEtat) {
  TGrilleDecouverte* g = FListes[size_t(AListe)].Grille;
  g->Peintres().FillStdCell(ARect, AEtat);
  const String t = TexteCellule(AListe, ACol, ARow - g->Tailles().GetFixedRows() + 1);
  if (t.empty()) return;
  TRect R = ARect;
  R.Left += g->Mesures().ZoomerAuDPI(2) - g->Mesures().MargeTexte();
  R.Top += g->Mesures().ZoomerAuDPI(2);
  TCanvas* c = g->GetCanvasDessin();
  // Set before measuring: bold text is usually wider, and the width must be that of the text as
  // drawn.
  c->Font().SetStyle({TFontStyle::fsBold});
  // The end of a text wider than its cell stays visible.
  const bool LLarge = c->TextWidth(t) > R.Width() - g->Mesures().ZoomerAuDPI(4);
  g->Peintres().DrawStdCell(R, t, AEtat, LLarge ? taRightJustify : taLeftJustify, {TFontStyle::fsBold},
                            CouleurGenre(FListes[size_t(AListe)].Genre), bsClear);
}

void TFicheParametreSecuriteClientServeur::DessinerCelluleCreation(int32_t AListe, int32_t ACol, const TRect& ARect,
                                                                   TListRQTDrawState AEtat) {
  TGrilleDecouverte* g = FListes[size_t(AListe)].Grille;
  g->Peintres().FillStdCell(ARect, AEtat);
  TRect R = ARect;
  R.Left += g->Mesures().ZoomerAuDPI(2) - g->Mesures().MargeTexte();
  R.Top += g->Mesures().ZoomerAuDPI(2);
  // An entry is being created when no article is edited and the working copy has a start; its kind
  // tells which list the creation belongs to.
  const bool LEnCreation = FNumeroArticleEnEdition == 0 && !FEntreeEnEdition.IPDebut.EstVide() &&
                           FEntreeEnEdition.Genre == FListes[size_t(AListe)].Genre;
  if (LEnCreation) {
    // Shows the start with its prefix, if it has one, where an ordinary start cell leaves it out.
    // The end cell stays blank, as it is not yet entered.
    if (ACol == 0)
      g->Peintres().DrawStdCell(R, FEntreeEnEdition.IPDebut.EnChaine(), AEtat, taLeftJustify, {}, clNone, bsClear);
    return;
  }
  if (ACol == 0)
    g->Peintres().DrawStdCell(R, u"< " + ChargerRessource(SNouvelleAdresse) + u" >", AEtat, taLeftJustify,
                              {TFontStyle::fsBold}, clNone, bsClear);
}

// A fixed row stands for creation: number 0 and an empty working copy. For a data row the article
// is copied, so the table keeps its old values until Stocker; an article already being edited is
// not copied again, which would lose a typed start.
void TFicheParametreSecuriteClientServeur::CommencerEdition(int32_t AListe, int32_t ARow) {
  TGrilleDecouverte* g = FListes[size_t(AListe)].Grille;
  if (ARow < g->Tailles().GetFixedRows()) {
    FNumeroArticleEnEdition = 0;
    FEntreeEnEdition = TypeIPBlackListage();
    return;
  }
  const TListeAdresses& l = FListes[size_t(AListe)];
  const int32_t n = FTable.NumeroEn(FTable.PremierePosition(l.Genre) + ARow - g->Tailles().GetFixedRows());
  if (n != 0 && n != FNumeroArticleEnEdition) {
    FNumeroArticleEnEdition = n;
    FEntreeEnEdition = *FTable.Entree(n);
  }
}

void TFicheParametreSecuriteClientServeur::AbandonnerEdition() {
  FNumeroArticleEnEdition = 0;
  FEntreeEnEdition = TypeIPBlackListage();
  for (const TListeAdresses& l : FListes) l.Grille->Invalidate();
}

// Answers true only after a valid start cell, meaning that another cell may follow. The start goes
// no further than FEntreeEnEdition; the end cell is what stores the entry, once SaisirFinEntree
// has put start and end in order. The typing is applied to a copy, so a refused text changes
// nothing in the table.
bool TFicheParametreSecuriteClientServeur::ValiderCellule(int32_t AListe, int32_t ACol, const String& ATexte) {
  const TListeAdresses& l = FListes[size_t(AListe)];
  TypeIPBlackListage e = FEntreeEnEdition;
  const TypeRefusEntreeSecurite r = ACol == 0 ? SaisirDebutEntree(e, ATexte) : SaisirFinEntree(e, ATexte);
  if (r != TypeRefusEntreeSecurite::Aucun) {
    AbandonnerEdition();
    AfficherInformation(MessageRefusEntree(r));
    return false;
  }
  e.Genre = l.Genre;
  FEntreeEnEdition = e;
  if (ACol == 0) {
    l.Grille->Invalidate();
    return !e.IPDebut.EstVide();
  }
  // Read now, because MettreAJourNombreLignes below resets the number to 0 and both cases would
  // look like a creation.
  const bool LNouvelle = FNumeroArticleEnEdition == 0;
  const int32_t n = FTable.Stocker(FNumeroArticleEnEdition, e);
  // Must precede the repaint: with the number reset to 0, a working copy that still has a start
  // would be drawn on the creation line.
  FEntreeEnEdition = TypeIPBlackListage();
  MettreAJourNombreLignes();
  l.Grille->SelectionnerLigne(FTable.PositionDe(n) - FTable.PremierePosition(l.Genre) + 1);
  if (LNouvelle)
    ListesSurCreation(l.Grille);
  else
    SignalerModification();
  return false;
}

// Runs one edit, cell by cell. A new entry goes on to its end cell with Enter or forward Tab;
// another key gives a step of 0 and drops it. An existing one moves on with Enter or the right
// arrow, while the left arrow leads to column -1 and ends the loop.
void TFicheParametreSecuriteClientServeur::EditerEntree(int32_t AListe, int32_t ARow) {
  TGrilleDecouverte* g = FListes[size_t(AListe)].Grille;
  CommencerEdition(AListe, ARow);
  // The creation line is the last fixed row: with 2 fixed rows, a request on row 0 or 1 edits row
  // 1.
  const int32_t LLigne = ARow < g->Tailles().GetFixedRows() ? g->Tailles().GetFixedRows() - 1 : ARow;
  int32_t LCol = 0;
  while (LCol >= 0 && LCol < 2) {
    String t = LCol == 0 ? TexteDebutEntree(FEntreeEnEdition) : TexteFinEntree(FEntreeEnEdition);
    TypeToucheDeValidation LTouche = tvAucune;
    if (!SaisirCellule || !SaisirCellule(g, LCol, LLigne, LongueurMaxEntree(FEntreeEnEdition), t, LTouche)) {
      AbandonnerEdition();
      return;
    }
    if (!ValiderCellule(AListe, LCol, t)) return;
    const int32_t LPas = ListeSurContinuerEdition(g, LTouche).X;
    // No next cell: the entry, stored only with its end, is dropped.
    if (LPas == 0) break;
    LCol += LPas;
  }
  AbandonnerEdition();
}

TListCoord TFicheParametreSecuriteClientServeur::ListeSurContinuerEdition(TGrilleDecouverte*,
                                                                          TypeToucheDeValidation AToucheFinale) const {
  // A new entry has only its end cell to go to, so no key leads back; for an existing one Tab is
  // no move and gives 0.
  if (FNumeroArticleEnEdition == 0) return {AToucheFinale == tvRetour || AToucheFinale == tvTabulationAvant ? 1 : 0, 0};
  switch (AToucheFinale) {
    case tvRetour:
    case tvFlecheDroite:
      return {1, 0};
    case tvFlecheGauche:
      return {-1, 0};
    default:
      return {0, 0};
  }
}

void TFicheParametreSecuriteClientServeur::ListesSurCreation(TGrilleDecouverte*) { SignalerModification(); }

void TFicheParametreSecuriteClientServeur::ListesSurSuppression(TGrilleDecouverte* ASender) {
  const int32_t i = IndiceListe(ASender);
  if (i < 0) return;
  const TListeAdresses& l = FListes[size_t(i)];
  const int32_t s = l.Grille->LigneSelectionnee();
  // The selected line counts from 1 within the list's kind; anything else deletes nothing. Without
  // the upper bound, an entry of the next kind could go.
  if (s < 1 || s > FTable.NombreAdresses(l.Genre)) return;
  FTable.Supprimer(FTable.NumeroEn(FTable.PremierePosition(l.Genre) + s - 1));
  // Cleared, or the line that moves up into the freed place could be taken as selected.
  l.Grille->SetLignesSelectionnees({});
  MettreAJourNombreLignes();
  SignalerModification();
}

// --- Layout

void TFicheParametreSecuriteClientServeur::Resize() {
  TKVSkinFrame::Resize();
  PlacerControles();
}

void TFicheParametreSecuriteClientServeur::PlacerTextesNiveau() {
  // The level's title and its three consequences right of the bar when each fits there on one line; else under the
  // bar across the box, wrapped, the box growing to hold them (a narrow window).
  constexpr int32_t CGaucheADroite = 326, CHautDessous = 74, CMarge = 6;
  TKVLabel* const LLignes[] = {LabelProtectionDesIdentifiants, LabeljournalisationSaturation,
                               LabelLimitationDuNombreDeTentative};
  // A box 760 wide leaves 760 - 326 - 6 = 428 beside the bar, enough for a text of up to 420; one
  // 560 wide leaves 228.
  const int32_t LLargeurADroite = GroupBoxNiveauSecurite->GetWidth() - CGaucheADroite - CMarge;
  int32_t LPlusLongue = LabelTitreTexteNiveauSecurite->GetWidth();
  for (TKVLabel* l : LLignes) {
    // Undoes the wrapping of an earlier narrow layout; otherwise the width measured would be that
    // of the wrapped text, not of the whole text on one line.
    l->SetWordWrap(false);
    l->AdjustBounds();
    LPlusLongue = std::max(LPlusLongue, l->GetWidth());
  }
  int32_t y = 20;
  if (LPlusLongue + 8 <= LLargeurADroite) {
    for (TKVLabel* l : LLignes) {
      l->SetTop(y);
      y += 16;
    }
    PanelConteneurTexteNiveauSecurite->SetBounds(CGaucheADroite, 14, LLargeurADroite, 72);
    GroupBoxNiveauSecurite->SetHeight(92);
    return;
  }
  const int32_t LLargeur = std::max(0, GroupBoxNiveauSecurite->GetWidth() - 2 * CMarge);
  for (TKVLabel* l : LLignes) {
    l->SetWordWrap(true);
    l->SetTop(y);
    l->AjusterPourLargeur(std::max(0, LLargeur - 8), false);
    y += l->GetHeight();
  }
  // Three texts of 32 each end at y = 20 + 96 = 116: the panel is then 120 high and the box 74 +
  // 120 + 6 = 200, taken from the pages above it.
  PanelConteneurTexteNiveauSecurite->SetBounds(CMarge, CHautDessous, LLargeur, y + 4);
  GroupBoxNiveauSecurite->SetHeight(CHautDessous + y + 4 + CMarge);
}

void TFicheParametreSecuriteClientServeur::PlacerControles() {
  // A resize can come while the constructor is still at work, before these controls exist.
  if (KVSkinGroupBoxAdressesIP == nullptr) return;
  PlacerTextesNiveau();
  // The application box takes 8/25 of the two boxes.
  if (GroupBoxAdresseApplications->GetVisible()) {
    const int32_t LTotal = KVSkinGroupBoxAdressesIP->GetWidth() + GroupBoxAdresseApplications->GetWidth();
    // Taken from the sum of both boxes, which a move of the border between them leaves unchanged,
    // so repeated calls do not drift: 750 gives 240.
    if (LTotal > 0) GroupBoxAdresseApplications->SetWidth(LTotal * 8 / 25);
    CheckBoxAdresseApplication->SetLeft(
        std::max(8, KVSkinPanelChoixMode->GetWidth() - GroupBoxAdresseApplications->GetWidth() + 6));
  }
  // The two address lists share the width equally, below the mode's sentence.
  const int32_t LLargeur = KVSkinGroupBoxAdressesIP->GetClientWidth() - 16;
  LabelInfoFonctionnementMode->SetBounds(8, 16, std::max(0, LLargeur), 32);
  const int32_t LHaut = 52;
  const int32_t LHauteur = std::max(0, KVSkinGroupBoxAdressesIP->GetClientHeight() - LHaut - 6);
  // Margins of 8 at both sides and between the lists: a client width of 516 gives LLargeur 500,
  // halves of 246, and a second panel from 262 to 508.
  const int32_t LMoitie = std::max(0, (LLargeur - 8) / 2);
  KVSkinPanelPriviligies->SetBounds(8, LHaut, LMoitie, LHauteur);
  KVSkinPanelControles->SetBounds(16 + LMoitie, LHaut, LMoitie, LHauteur);
  for (TKVSkinPanel* p : {KVSkinPanelPriviligies, KVSkinPanelControles}) {
    const int32_t i = p == KVSkinPanelPriviligies ? CListePrivilegiees : CListeControlees;
    FListes[size_t(i)].Grille->SetBounds(0, 36, p->GetWidth(), std::max(0, p->GetHeight() - 36));
  }
  GroupBoxAdresseApplicationsResize();
}

void TFicheParametreSecuriteClientServeur::ListeResize(TGrilleDecouverte* ASender) {
  if (ASender == nullptr || ASender->Tailles().GetColCount() < 2) return;
  // Two equal columns once the lines are taken off: a client width of 202 with lines of 1 gives
  // 100 each. The columns never go below 40.
  const int32_t LLargeur = std::max(40, (ASender->GetClientWidth() - 2 * ASender->Tailles().GetListLineWidth()) / 2);
  for (int32_t c = 0; c < 2; ++c) ASender->Tailles().SetColWidths(c, LLargeur);
}

// Stacks the panels of the shown applications, of equal height except that the data server's is
// taller by its label and extra boxes. With all 5 shown and a client height of 610, each gets (610
// - 20 - 90) / 5 = 100 and the data server's 190, which leaves a list of 64 in all of them.
void TFicheParametreSecuriteClientServeur::GroupBoxAdresseApplicationsResize() {
  if (PanelTopMargeGroupeApplications == nullptr || PanelServeurInterdirePour == nullptr) return;
  int32_t n = 0;
  for (int32_t i = 0; i < 5; ++i) n += ApplicationMontree(i) ? 1 : 0;
  if (n == 0) return;
  // The data server's panel also holds its label and four more boxes.
  const int32_t LSupplement = ApplicationMontree(0) ? 4 * 18 + 18 : 0;
  const int32_t LHauteurApplication =
      std::max(0, (GroupBoxAdresseApplications->GetClientHeight() - 20 - LSupplement) / n);
  const int32_t LLargeurApplication = std::max(0, GroupBoxAdresseApplications->GetClientWidth() - 12);
  int32_t y = PanelTopMargeGroupeApplications->GetTop() + PanelTopMargeGroupeApplications->GetHeight();
  for (int32_t i = 0; i < 5; ++i) {
    if (!ApplicationMontree(i)) continue;
    TKVSkinPanel* p = PanneauxApplications[size_t(i)];
    const int32_t LHauteurPanneau = LHauteurApplication + (i == 0 ? LSupplement : 0);
    p->SetBounds(6, y, LLargeurApplication, LHauteurPanneau);
    y += LHauteurPanneau;
    const int32_t LCases = i == 0 ? 5 : 1;
    const int32_t LListe = std::max(30, LHauteurPanneau - 18 - LCases * 18 - (i == 0 ? 18 : 0));
    TGrilleDecouverte* g = FListes[size_t(CPremiereListeApplication + i)].Grille;
    g->SetBounds(4, 18, std::max(0, LLargeurApplication - 8), LListe);
    int32_t yc = 18 + LListe + 2;
    if (i == 0) {
      // The label and the four boxes, one under the other.
      PanelServeurInterdirePour->SetBounds(0, yc, LLargeurApplication, 5 * 18);
      // From here the tops are relative to PanelServeurInterdirePour, the parent of these boxes,
      // where the first 18 pixels belong to the label.
      yc = 18;
    }
    for (const TCaseInterdiction& c : FCasesInterdiction)
      if (c.Serveur == CGenresApplications[i]) {
        c.Case->SetTop(yc);
        yc += 18;
      }
  }
}

// --- The administered server's screen

TFicheParametreSecuriteClientServeurAS::TFicheParametreSecuriteClientServeurAS(TComponent* AOwner,
                                                                               TGestionServeurAdministre* AEntite,
                                                                               uint32_t AApplications,
                                                                               const String& AIdentifiantAide)
    : TFicheParametreSecuriteClientServeur(AOwner), FEntite(AEntite) {
  // The cell editor and the journal reading are supplied before Initialiser, which hands the
  // journal frame its source; without them the base screen edits nothing and gives an empty
  // journal.
  SaisirCellule = [](TGrilleDecouverte* g, int32_t ACol, int32_t ARow, int32_t ALongueur, String& ATexte,
                     TypeToucheDeValidation& ATouche) {
    return SaisirTexte(g, g->CellRect(ACol, ARow, true), ALongueur, true, false, FiltreRetourTabulation, ATouche,
                       ATexte, nullptr, false);
  };
  LireJournal = [this](const std::vector<String>& ACategories, int32_t AIndice) {
    TRef<IServiceFournisseurJournalEvenements> s;
    return FEntite->TryGetServiceType(s) ? s->GetJournal(ACategories, AIndice) : String();
  };
  // The reference answered by GetInformationApplication lives to the end of this statement, and
  // Initialiser takes its own in FInformationApplication before that.
  Initialiser(AEntite->GetExtension<TGestionASCacheParametresSecurite>(), AEntite->GetInformationApplication().Get(),
              AApplications, AIdentifiantAide, false);
  FAbonnement = NouveauRef<TActualisationSecurite>(this);
  FEntite->AbonnerActualisation(FAbonnement.Get(), false);
}

TFicheParametreSecuriteClientServeurAS::~TFicheParametreSecuriteClientServeurAS() {
  // Detached before unsubscribing, so a refresh arriving in between does nothing. The entity must
  // outlive the screen, as it is called here. An exception leaving a destructor would end the
  // program, hence SansLever.
  SansLever("~TFicheParametreSecuriteClientServeurAS", [&] {
    static_cast<TActualisationSecurite*>(FAbonnement.Get())->Detacher();
    FEntite->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}
