// The security screen against the test relay: the load reads once and sends
// nothing back; each change makes the four calls in their order with the whole
// configuration; a save refused half-way is said and the screen reloads what
// the server holds; entries typed in the lists are normalised and saved; the
// connections page shows the suspended addresses and lifts their suspensions;
// the journal page asks for the category SECURITE. And the captures.
#include <QCoreApplication>
#include <QLineEdit>

#include <QTimer>
#include "MessagerieEssai.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "SupportSecurite.h"

#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GestionSaisies.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/PageControl.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "grid_qt/EditeursListe.h"
#include "relay_qt/FrameJournalEvenements.h"
#include "security_qt/EcransSecurite.h"
#include "security_qt/FicheParametreSecurite.h"
#include "security_qt/PanneauControleSecurite.h"
#include "servers/GestionServeurAdministreRelais.h"

namespace {

class EcranSecurite : public RelaisSecurite {
 protected:
  // The screen of the relay as its tab's factory makes it; the cells' inputs answer the texts in turn.
  std::unique_ptr<TFicheParametreSecuriteClientServeur> Ecran() {
    TFabriquesEcrans f;
    EnregistrerEcransSecurite(f);
    TRef<IInstanciateurFrameAS> i = f.Instancier(COngletParametresSecurite, FServeur.Get());
    EXPECT_TRUE(i);
    std::unique_ptr<TFicheParametreSecuriteClientServeur> e(
        dynamic_cast<TFicheParametreSecuriteClientServeur*>(i->InstancierFrame(nullptr)));
    e->SaisirCellule = [this](TGrilleDecouverte*, int32_t, int32_t, int32_t, String& ATexte,
                              TypeToucheDeValidation& ATouche) {
      if (FSaisies.empty()) return false;
      FPreRemplis.push_back(ATexte);
      ATouche = FTouche;
      ATexte = FSaisies.front();
      FSaisies.erase(FSaisies.begin());
      return !ATexte.empty();  // an empty text: Escape
    };
    return e;
  }
  std::vector<String> Entrees() {
    int32_t n;
    bool f, g;
    TypeParametreInterdictionApplication i;
    std::vector<TypeIPBlackListage> l;
    Service()->GetParametres(n, f, g, i, l);
    std::vector<String> r;
    r.reserve(l.size());
    for (const TypeIPBlackListage& e : l)
      r.push_back(Format(u"%d:", static_cast<int32_t>(e.Genre)) + TexteEntreeSecurite(e));
    return r;
  }
  std::vector<String> FSaisies;
  std::vector<String> FPreRemplis;
  TypeToucheDeValidation FTouche = tvRetour;  // the key that ends each input
};

TEST_F(EcranSecurite, ChargementSansEnvoiPuisQuatreAppelsDansLOrdre) {
  Demarrer();
  Service()->SetListeIPBlackListage({});
  Service()->SetOptionsSecurite(true, false);
  AppelsRecus();
  std::unique_ptr<TFicheParametreSecuriteClientServeur> e = Ecran();
  // The load: one read, nothing sent back.
  EXPECT_EQ(AppelsRecus(), std::vector<String>{u"GetParametres"});
  EXPECT_EQ(e->TrackBarNiveauSecurite->GetPosition(), 3);
  EXPECT_EQ(e->LabelTitreTexteNiveauSecurite->GetCaption(), u"Niveau moyen");
  EXPECT_TRUE(e->RadioButtonInterdireParDefaut->GetChecked());
  // The relay hosts no application: the filtering box is hidden, its value sent back unchanged.
  EXPECT_FALSE(e->CheckBoxAdresseApplication->GetVisible());
  EXPECT_FALSE(e->GroupBoxAdresseApplications->GetVisible());
  EXPECT_EQ(e->Liste(1).Genre, ParametreSecurite_AdresseControlee);
  // The pages' own panels; the level's texts in theirs; the styles the skin step sets.
  EXPECT_EQ(e->PanneauConnexions->GetParent(), e->PanelVoirLesConnexions);
  EXPECT_EQ(e->FrameJournal->GetParent(), e->PanelJournalEvenements);
  EXPECT_EQ(e->LabelTitreTexteNiveauSecurite->GetParent(), e->PanelConteneurTexteNiveauSecurite);
  EXPECT_EQ(e->LabelLimitationDuNombreDeTentative->GetParent(), e->PanelConteneurTexteNiveauSecurite);
  for (TControl* c :
       std::initializer_list<TControl*>{e->LabelTitreTexteNiveauSecurite, e->RadioButtonInterdireParDefaut,
                                        e->RadioButtonControlerParDefaut, e->CheckBoxAdresseApplication})
    EXPECT_TRUE(c->Font().GetStyle().Contains(TFontStyle::fsBold)) << ChaineVersUtf8(c->GetName());
  e->Actualiser();
  EXPECT_EQ(AppelsRecus(), std::vector<String>{u"GetParametres"}) << "a refresh reads and sends nothing";

  // The level moved from 3 to 4: the four calls in order, with the whole configuration.
  e->TrackBarNiveauSecurite->SetPosition(4);
  EXPECT_EQ(AppelsRecus(), (std::vector<String>{u"SetListeIPBlackListage()", u"SetNiveauSecurite(4)",
                                                u"SetOptionsSecurite(1,0)", u"SetInterdictionApplication(0)",
                                                u"GetParametres", u"GetListePostesConnectes", u"GetDatesSaturation"}));
  EXPECT_EQ(e->LabelTitreTexteNiveauSecurite->GetCaption(), u"Niveau élevé");
  EXPECT_EQ(e->LabelProtectionDesIdentifiants->GetCaption(),
            u"- Protection des identifiants et mots de passe des utilisateurs (5 minutes de blocage après 3 essais)");
  EXPECT_EQ(e->LabeljournalisationSaturation->GetCaption(),
            u"- Journalisation de la saturation UDP du serveur et de la liste des dernières connexions TCP toutes les "
            u"10 minutes");
  EXPECT_EQ(e->LabelLimitationDuNombreDeTentative->GetCaption(),
            u"- Limitation du nombre de tentatives de connexion UDP par seconde (50)");

  // Entries typed in the privileged list: normalised, stored once, saved each time.
  FSaisies = {u"10.0.0.0", u"10.255.255.255"};
  e->EditerEntree(0, 1);
  EXPECT_EQ(FPreRemplis, (std::vector<String>{u"", u"10.0.0.0"}));
  FSaisies = {u"192.168.1.20", u"192.168.1.10"};
  e->EditerEntree(0, 1);
  FSaisies = {u"10.0.0.0/8", u"10.255.255.255"};  // the same block again
  e->EditerEntree(0, 1);
  EXPECT_EQ(Entrees(), (std::vector<String>{u"3:10.0.0.0/8", u"3:192.168.1.10 - 192.168.1.20"}));
  EXPECT_EQ(e->TexteCellule(0, 0, 1), u"10.0.0.0");
  EXPECT_EQ(e->TexteCellule(0, 1, 1), u"10.255.255.255");
  EXPECT_EQ(e->ListesSurAccederInfoFantome(e->Liste(0).Grille, e->Liste(0).Grille->Tailles().GetFixedRows() + 1),
            u"192.168.1.10 - 192.168.1.20");
  {
    auto* g = e->Liste(0).Grille;
    EXPECT_EQ(g->TexteGlissement({1, g->Tailles().GetFixedRows() + 1}), u"192.168.1.10 - 192.168.1.20")
        << "a dragged row is captioned with its entry";
    EXPECT_EQ(g->TexteGlissement({0, g->Tailles().GetFixedRows() + 2}), u"") << "no entry there";
  }
  // Toggling the mode swaps the second list and keeps both kinds.
  FSaisies = {u"10.0.0.5", u"10.0.0.5"};
  e->EditerEntree(1, 1);
  e->RadioButtonControlerParDefaut->SetChecked(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(e->Liste(1).Genre, ParametreSecurite_AdresseInterdite);
  EXPECT_EQ(e->LabelAdressesControlees->GetCaption(), u"Adresses interdites");
  FSaisies = {u"10.0.0.6", u"10.0.0.6"};
  e->EditerEntree(1, 1);
  EXPECT_EQ(Entrees(),
            (std::vector<String>{u"2:10.0.0.5", u"3:10.0.0.0/8", u"3:192.168.1.10 - 192.168.1.20", u"4:10.0.0.6"}));
  AppelsRecus();
  // A refused end: the message, nothing stored nor sent; Escape in an end cell: nothing either.
  FSaisies = {u"10.0.0.1", u"10.0.0.9/24"};
  e->EditerEntree(0, 1);
  FSaisies = {u"10.0.0.1", u""};
  e->EditerEntree(0, 1);
  EXPECT_EQ(Messages, std::vector<String>{u"Format invalide pour une fin d'intervalle"});
  EXPECT_EQ(AppelsRecus(), std::vector<String>{});
  // Deleting the selected entry saves.
  e->Liste(0).Grille->SelectionnerLigne(2);
  e->ListesSurSuppression(e->Liste(0).Grille);
  EXPECT_EQ(Entrees(), (std::vector<String>{u"2:10.0.0.5", u"3:10.0.0.0/8", u"4:10.0.0.6"}));
  AppelsRecus();
  // An existing entry: Tab after its start ends the input and drops it; Enter goes on to its end.
  TGrilleDecouverte* g = e->Liste(0).Grille;
  FTouche = tvTabulationAvant;
  FSaisies = {u"10.0.0.0", u"10.0.255.255"};
  e->EditerEntree(0, g->Tailles().GetFixedRows());
  EXPECT_EQ(FSaisies.size(), 1u) << "no input of the end";
  EXPECT_EQ(AppelsRecus(), std::vector<String>{});
  EXPECT_TRUE(e->EntreeEnEdition().IPDebut.EstVide());
  EXPECT_EQ(e->NumeroArticleEnEdition(), 0);
  FTouche = tvRetour;
  FSaisies = {u"10.0.0.0", u"10.0.255.255"};
  e->EditerEntree(0, g->Tailles().GetFixedRows());
  EXPECT_EQ(Entrees(), (std::vector<String>{u"2:10.0.0.5", u"3:10.0.0.0/16", u"4:10.0.0.6"}));
  // The next cell after a validation, for a new entry (none being modified).
  struct {
    TypeToucheDeValidation Touche;
    int32_t Pas;
  } const LCas[] = {{tvRetour, 1}, {tvTabulationAvant, 1}, {tvFlecheDroite, 0}, {tvFlecheGauche, 0}, {tvAucune, 0}};
  for (const auto& c : LCas)
    EXPECT_EQ(e->ListeSurContinuerEdition(g, c.Touche), (TListCoord{c.Pas, 0})) << static_cast<int>(c.Touche);
}

TEST_F(EcranSecurite, EnregistrementRefuseAMiChemin) {
  Demarrer();
  std::unique_ptr<TFicheParametreSecuriteClientServeur> e = Ecran();
  FSaisies = {u"10.0.0.1", u"10.0.0.1"};
  e->EditerEntree(0, 1);
  AppelsRecus();
  // The level refused after the entries went through: the message, then the screen shows the server's values.
  Pilotage()->ProgrammerRefusSecurite(u"SetNiveauSecurite"_s, 1);
  FSaisies = {u"10.0.0.2", u"10.0.0.2"};
  e->TrackBarNiveauSecurite->SetPosition(1);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find(u"Refus : SetNiveauSecurite"), String::npos) << ChaineVersUtf8(Messages[0]);
  EXPECT_EQ(AppelsRecus(),
            (std::vector<String>{u"SetListeIPBlackListage(3:10.0.0.1)", u"SetNiveauSecurite(1)", u"GetParametres"}));
  EXPECT_EQ(e->TrackBarNiveauSecurite->GetPosition(), 3);
  EXPECT_EQ(e->LabelTitreTexteNiveauSecurite->GetCaption(), u"Niveau moyen");
  // The entries saved before the refusal are what the screen shows.
  Pilotage()->ProgrammerRefusSecurite(u"SetOptionsSecurite"_s, 1);
  e->EditerEntree(0, 1);
  EXPECT_EQ(Entrees(), (std::vector<String>{u"3:10.0.0.1", u"3:10.0.0.2"}));
  EXPECT_EQ(e->Table().Nombre(), 2);
  EXPECT_EQ(e->TexteCellule(0, 0, 2), u"10.0.0.2");
}

TEST_F(EcranSecurite, SuspensionsMontreesPuisDebloquees) {
  Demarrer();
  Pilotage()->DefinirPostesConnectes({Poste(u"10.0.0.5", u"", true, 3), Poste(u"10.0.0.5", u"PC-A", true, 3),
                                      Poste(u"10.0.0.7", u"", false, 0), Poste(u"10.0.0.7", u"PC-A", false, 0),
                                      Poste(u"10.0.0.7", u"PC-B", false, 1)});
  Service()->SetNiveauSecurite(4);
  Actualiser();
  std::unique_ptr<TFicheParametreSecuriteClientServeur> e = Ecran();
  e->PageControlSecurite->SetActivePageIndex(1);
  e->PageControlSecuriteChange();
  TFrameCP_PanneauControleSecuriteClientServeur* p = e->PanneauConnexions;
  EXPECT_FALSE(e->GroupBoxNiveauSecurite->GetVisible());
  EXPECT_EQ(p->LabelDerniereConnexion->GetCaption(), u"Dernières connexions TCP (10 dernières minutes)");
  // 10.0.0.5 from one machine: its machine row alone; 10.0.0.7 from two: its address row and two machine rows.
  ASSERT_EQ(p->Table().Nombre(), 4);
  p->SetCritereTri(2);
  EXPECT_EQ(p->TextesLigne(1)[1], u"10.0.0.5 - PC-A");
  EXPECT_EQ(p->TextesLigne(1)[2], u"S");
  EXPECT_EQ(p->TextesLigne(1)[3], u"3");
  EXPECT_EQ(p->TextesLigne(2)[1], u"10.0.0.7");
  EXPECT_EQ(p->TextesLigne(3)[1], u"   PC-A (10.0.0.7)");
  EXPECT_EQ(p->TextesLigne(4)[1], u"   PC-B (10.0.0.7)");
  EXPECT_EQ(p->TextesLigne(1)[0].size(), 8u);
  EXPECT_EQ(TexteHeureLongue(TDateTime(46000.0 + (8 * 3600 + 5 * 60 + 9) / 86400.0)), u"08:05:09");
  // A click on the title "État": the non-suspended first.
  p->show();
  QCoreApplication::processEvents();
  const TRect LTitre = p->RqTSortedStringListIPPosteConnecte->CellRect(2, 0, false);
  Cliquer(p->RqTSortedStringListIPPosteConnecte, QPoint(LTitre.Left + 4, LTitre.Top + 4));
  EXPECT_EQ(p->CritereTri(), 3);
  EXPECT_EQ(p->TextesLigne(4)[1], u"10.0.0.5 - PC-A");
  EXPECT_EQ(p->TextesLigne(1)[2], u"");
  AppelsRecus();
  // "Débloquer les IP suspendues": one call, then the server's list again.
  p->KVbsSkinButtonViderListeIPSuspendues1Click();
  EXPECT_EQ(AppelsRecus(), (std::vector<String>{u"EffacerBlackList", u"GetParametres", u"GetListePostesConnectes",
                                                u"GetDatesSaturation"}));
  EXPECT_EQ(p->TextesLigne(1)[1], u"10.0.0.5 - PC-A");
  EXPECT_EQ(p->TextesLigne(1)[2], u"");
  EXPECT_EQ(p->TextesLigne(1)[3], u"3") << "the count of suspensions stays";
  EXPECT_TRUE(p->RqTSortedStringListIPPosteConnecte->GetVisible());
  // The panel is a temporary display (the screen itself is not): marked, it keeps its rows and its order.
  EXPECT_FALSE(InterfaceDe<IAffichageTemporaire>(e.get()));
  TRef<IAffichageTemporaire> LTemporaire = InterfaceDe<IAffichageTemporaire>(p);
  ASSERT_TRUE(LTemporaire);
  std::vector<std::vector<String>> LAvant;
  for (int32_t i = 1; i <= p->Table().Nombre(); ++i) LAvant.push_back(p->TextesLigne(i));
  LTemporaire->MarquerAffichageTemporaire();
  EXPECT_EQ(p->CritereTri(), 3);
  ASSERT_EQ(p->Table().Nombre(), 4);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(p->TextesLigne(i), LAvant[static_cast<size_t>(i - 1)]) << i;
}

TEST_F(EcranSecurite, JournalDeSecurite) {
  Demarrer();
  std::unique_ptr<TFicheParametreSecuriteClientServeur> e = Ecran();
  e->PageControlSecurite->SetActivePageIndex(2);
  e->PageControlSecuriteChange();
  // The relay's journal answers the category asked: its one security event.
  ASSERT_EQ(e->FrameJournal->NombreEvenements(), 1);
  EXPECT_EQ(e->FrameJournal->TexteCellule(TypeColListeEvenements::colCategorie, 0), u"SECURITE");
  EXPECT_EQ(e->FrameJournal->Categories(), std::vector<String>{u"SECURITE"});
  EXPECT_FALSE(e->GroupBoxNiveauSecurite->GetVisible());
  EXPECT_EQ(e->TabSheetJournalEvenements->GetCaption(), u"Journal des évènements de sécurité");
}

TEST_F(EcranSecurite, SaisieEnPlaceSansRechargement) {
  Demarrer();
  // The screen's own in-place editors over the cells, typed into by a timer of their loops; a refresh
  // while the start is typed reads nothing.
  TFabriquesEcrans f;
  EnregistrerEcransSecurite(f);
  std::unique_ptr<TFicheParametreSecuriteClientServeur> r(dynamic_cast<TFicheParametreSecuriteClientServeur*>(
      f.Instancier(COngletParametresSecurite, FServeur.Get())->InstancierFrame(nullptr)));
  r->SetBounds(0, 0, 900, 520);
  r->show();
  QCoreApplication::processEvents();
  AppelsRecus();
  std::vector<String> LTextes{u"192.168.1.0", u"192.168.1.255"};
  std::vector<String> LPreRemplis;
  bool LEnSaisie = false;
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] {
    TCustomEdit* x = EditeurCelluleEnCours();
    if (LTextes.empty() || x == nullptr || !x->isVisible() || x->property("tape").toBool()) return;
    x->setProperty("tape", true);
    if (LTextes.size() == 2) {
      LEnSaisie = TSingletonGestionSaisies::EstEnSaisie();
      r->Actualiser();
    }
    LPreRemplis.push_back(x->GetText());
    x->SetText(LTextes.front());
    LTextes.erase(LTextes.begin());
    Touche(x->LigneQt(), Qt::Key_Return);
  });
  t.start(5);
  r->EditerEntree(0, 1);
  t.stop();
  EXPECT_TRUE(LEnSaisie);
  EXPECT_EQ(LPreRemplis, (std::vector<String>{u"", u"192.168.1.0"}));
  EXPECT_EQ(Entrees(), std::vector<String>{u"3:192.168.1.0/24"});
  const std::vector<String> LAppels = AppelsRecus();
  ASSERT_FALSE(LAppels.empty());
  EXPECT_EQ(LAppels[0], u"SetListeIPBlackListage(3:192.168.1.0/24)") << "no read before the save";
}

TEST_F(EcranSecurite, ApplicationsEtInterdictions) {
  Demarrer();
  Service()->SetOptionsSecurite(true, false);
  TypeParametreInterdictionApplication LServeur;
  LServeur.AffecterMasqueBits(ParametreSecurite_AdresseClient, ParametreSecurite_AdresseRelais, true);
  Service()->SetInterdictionApplication(LServeur);
  const uint32_t LToutes = BitApplication(GAO_ServeurDonnees) | BitApplication(GAO_ServeurHttp) |
                           BitApplication(GAO_Relais) | BitApplication(GAO_ServiceWeb) |
                           BitApplication(GAO_ClientEchangeData);
  AppelsRecus();
  std::unique_ptr<TFicheParametreSecuriteClientServeurAS> a(
      Creer<TFicheParametreSecuriteClientServeurAS>(nullptr, FServeur.Get(), LToutes, u"Aide"_s));
  EXPECT_EQ(AppelsRecus(), std::vector<String>{u"GetParametres"});
  EXPECT_TRUE(a->GroupBoxAdresseApplications->GetVisible());
  EXPECT_EQ(a->LabelAutoriserPointNet->GetCaption(), u"Connecter VELARIN.net uniquement depuis :");
  EXPECT_EQ(a->LabelAutoriserServeur->GetCaption(), u"Connecter Serveur ZELTORAMINQUE uniquement depuis :");
  // The data server's four boxes under their label in their own panel; the shown application panels
  // follow one another below the box's top margin; a list's two columns share its width.
  EXPECT_EQ(a->LabelInterdireCesAdressesPour->GetParent(), a->PanelServeurInterdirePour);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(a->CasesInterdiction()[i].Case->GetParent(), a->PanelServeurInterdirePour) << i;
  a->SetBounds(0, 0, 1000, 760);
  EXPECT_EQ(a->PanneauxApplications[0]->GetTop(),
            a->PanelTopMargeGroupeApplications->GetTop() + a->PanelTopMargeGroupeApplications->GetHeight());
  for (size_t i = 1; i < 5; ++i)
    EXPECT_EQ(a->PanneauxApplications[i]->GetTop(),
              a->PanneauxApplications[i - 1]->GetTop() + a->PanneauxApplications[i - 1]->GetHeight())
        << i;
  EXPECT_EQ(a->PanneauxApplications[1]->GetHeight(), a->PanneauxApplications[4]->GetHeight());
  TGrilleDecouverte* LListeRelais = a->Liste(4).Grille;
  EXPECT_EQ(LListeRelais->Tailles().GetColWidths(0), LListeRelais->Tailles().GetColWidths(1));
  EXPECT_NEAR(2 * LListeRelais->Tailles().GetColWidths(0), LListeRelais->GetClientWidth(), 4);
  // The boxes show the server's set; the set sent is built from the eight boxes alone.
  for (const auto& c : a->CasesInterdiction())
    EXPECT_EQ(c.Case->GetChecked(),
              c.Client == ParametreSecurite_AdresseClient && c.Serveur == ParametreSecurite_AdresseRelais);
  const auto& LServeurClient = a->CasesInterdiction()[0];
  EXPECT_EQ(LServeurClient.Serveur, ParametreSecurite_AdresseServeur);
  LServeurClient.Case->SetChecked(true);
  QCoreApplication::processEvents();
  LServeur.AffecterMasqueBits(ParametreSecurite_AdresseClient, ParametreSecurite_AdresseServeur, true);
  const std::vector<String> LAppels = AppelsRecus();
  ASSERT_GE(LAppels.size(), 4u);
  EXPECT_EQ(LAppels[3], Format(u"SetInterdictionApplication(%d)", static_cast<int64_t>(LServeur.FValeur)));
  // An entry of the relay's list is of the relay's kind.
  FSaisies = {u"10.1.0.0", u"10.1.255.255"};
  a->SaisirCellule = [this](TGrilleDecouverte*, int32_t, int32_t, int32_t, String& ATexte,
                            TypeToucheDeValidation& ATouche) {
    if (FSaisies.empty()) return false;
    ATouche = tvTabulationAvant;  // a new entry goes on by Tab too
    ATexte = FSaisies.front();
    FSaisies.erase(FSaisies.begin());
    return true;
  };
  a->EditerEntree(4, 1);
  EXPECT_EQ(Entrees(), std::vector<String>{u"7:10.1.0.0/16"});
  AppelsRecus();
  // Filtering off: the applications' lists and boxes are disabled, the filtering sent.
  a->CheckBoxAdresseApplication->SetChecked(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(a->Liste(4).Grille->GetEnabled());
  EXPECT_FALSE(LServeurClient.Case->GetEnabled());
  EXPECT_EQ(AppelsRecus()[2], u"SetOptionsSecurite(0,0)");
}

// Captures of the three pages, light and dark, kept with ORVIK_IMAGES_TEST:
// securite-<page>-clair|sombre-x<QT_SCALE_FACTOR> (docs/screenshots/).
class CapturesSecurite : public EcranSecurite, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FMetriquesFactices = false;
    ChargerPoliceTessFont();
    EcranSecurite::SetUp();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  void TearDown() override {
    EcranSecurite::TearDown();
    AppliquerThemeRessource(CThemeClair, false);
  }
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesSecurite, TroisPages) {
  TModeSombreTemporaire LMode(GetParam());
  Demarrer();
  Pilotage()->DefinirPostesConnectes({Poste(u"10.0.0.5", u"PC-A", true, 3), Poste(u"10.0.0.7", u"", false, 0),
                                      Poste(u"10.0.0.7", u"PC-B", false, 1), Poste(u"10.0.0.7", u"PC-C", false, 0),
                                      Poste(u"2001:db8::1", u"", false, 2)});
  Service()->SetListeIPBlackListage({});
  std::unique_ptr<TFicheParametreSecuriteClientServeur> e = Ecran();
  for (auto [d, f] : {std::pair{u"10.0.0.0", u"10.255.255.255"}, std::pair{u"192.168.1.10", u"192.168.1.20"},
                      std::pair{u"2001:db8::", u"2001:db8::ffff"}}) {
    FSaisies = {d, f};
    e->EditerEntree(0, 1);
  }
  FSaisies = {u"172.16.0.1", u"172.16.0.1"};
  e->EditerEntree(1, 1);
  e->SetBounds(0, 0, 980, 560);
  e->show();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(e.get(), GetParam(), "securite-adresses");
  // The security mode reads as it is: the checked radio button's dot stands out (3:1) from the unchecked one's
  // inside, and its glyph shows more ink against the screen's background than the unchecked one's.
  {
    ASSERT_TRUE(e->RadioButtonInterdireParDefaut->GetChecked());
    ASSERT_FALSE(e->RadioButtonControlerParDefaut->GetChecked());
    struct TypeGlyphe {
      QColor Centre;
      int32_t Encre = 0;
    };
    auto Mesurer = [](TKVRadioButton* R) {
      const QImage I = R->grab().toImage();
      const TRect G = R->RectGlyphe();
      const QColor LFond = PixelLogique(I, R->GetWidth() - 2, 1);
      TypeGlyphe M;
      M.Centre = PixelLogique(I, (G.Left + G.Right) / 2.0, (G.Top + G.Bottom) / 2.0);
      for (int32_t y = G.Top; y < G.Bottom; ++y)
        for (int32_t x = G.Left; x < G.Right; ++x)
          if (RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond) >= 3.0) ++M.Encre;
      return M;
    };
    const TypeGlyphe LOui = Mesurer(e->RadioButtonInterdireParDefaut);
    const TypeGlyphe LNon = Mesurer(e->RadioButtonControlerParDefaut);
    EXPECT_GE(RapportContraste(LOui.Centre, LNon.Centre), 3.0)
        << LOui.Centre.name().toStdString() << " on " << LNon.Centre.name().toStdString();
    EXPECT_GT(LOui.Encre, LNon.Encre + 4) << LOui.Encre << " against " << LNon.Encre;
  }
  e->PageControlSecurite->SetActivePageIndex(1);
  e->PageControlSecuriteChange();
  e->PanneauConnexions->SetCritereTri(2);
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(e.get(), GetParam(), "securite-connexions");
  e->PageControlSecurite->SetActivePageIndex(2);
  e->PageControlSecuriteChange();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(e.get(), GetParam(), "securite-journal");
  // A server hosting the five applications: their box, filtering on.
  Service()->SetOptionsSecurite(true, true);
  const uint32_t LToutes = BitApplication(GAO_ServeurDonnees) | BitApplication(GAO_ServeurHttp) |
                           BitApplication(GAO_Relais) | BitApplication(GAO_ServiceWeb) |
                           BitApplication(GAO_ClientEchangeData);
  std::unique_ptr<TFicheParametreSecuriteClientServeurAS> a(
      Creer<TFicheParametreSecuriteClientServeurAS>(nullptr, FServeur.Get(), LToutes, u"Aide"_s));
  EXPECT_TRUE(a->GroupBoxAdresseApplications->GetVisible());
  EXPECT_TRUE(a->CheckBoxAdresseApplication->GetChecked());
  EXPECT_EQ(a->Liste(1).Genre, ParametreSecurite_AdresseInterdite);
  a->SetBounds(0, 0, 1100, 700);
  a->show();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(a.get(), GetParam(), "securite-applications");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesSecurite, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Sombre" : "Clair"; });

}  // namespace
