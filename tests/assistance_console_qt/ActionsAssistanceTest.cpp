// The assistance actions and their providers: which entries show by country,
// entity state and option; what they do when chosen (the address opened, the
// question started with the screenshot, the client-site request); the groups of
// both providers; the panel built from a provider and the button.
#include "assistance_console_qt/ActionsAssistanceAdminServeurMbx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include "OutilsTestControles.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"
#include "assistance/CourrierAssistanceUtile.h"
#include "assistance_console_qt/FicheCPAssistance.h"
#include "assistance_console_qt/FournisseurActionsAssistanceAdminServeurMbx.h"
#include "assistance_console_qt/FournisseurActionsAssistanceListeServeursADistance.h"
#include "assistance_console_qt/InstallationAssistanceConsole.h"
#include "assistance_console_qt/PieceJointeCaptureEcran.h"
#include "assistance_console_qt/TuningBoutonAssistance2022.h"
#include "base/Flux.h"
#include "console_qt/BandeauRelais.h"
#include "console_qt/CrochetsAssistance.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "servers/EntiteAdministrable.h"

namespace {

// An entity whose availability and lock the test sets.
class TEntiteEssai : public TEntiteAdministrable {
 public:
  // The base gets null and empty arguments; the application information, which carries the
  // country, is put straight into the inherited field.
  explicit TEntiteEssai(TRef<IInformationApplication> AInformation) : TEntiteAdministrable(nullptr, nullptr, u"", u"") {
    FInformationApplication = std::move(AInformation);
  }
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override { return nullptr; }
  void Verrouiller(bool) override {}
  uint8_t GetGenreEntite() override { return Genre; }
  uint8_t Genre = 0;
  bool EstAccessible() override { return Disponible; }
  String GetMessageInaccessible() override { return {}; }
  // Counts the attempts and answers with what the test chose, without any real unlocking.
  bool Deverrouiller() override {
    ++Deverrouillages;
    return Deverrouillable;
  }
  bool Disponible = true;
  bool Deverrouillable = true;
  int Deverrouillages = 0;
};

// What the replaced operations were asked to do, in call order, since no browser, mail or web
// request may start from these tests.
struct TypeJournalOperations {
  std::vector<String> Adresses;
  std::vector<size_t> Questions;   // the number of attachments of each question
  std::vector<bool> DemandesSite;  // true: forum
  // Starts true so that a check for "unticked" fails if the question was never launched with an
  // attachment.
  bool CaptureSelectionnee = true;
};

// Swaps the operations behind the actions for ones that write to FJournal, so that an action can
// be executed for real up to the point where it would leave the program.
class ActionsAssistance : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before the reference below is used to change the shared record; TearDown puts this
    // copy back.
    FAvant = OperationsActionsAssistance();
    TypeOperationsActionsAssistance& o = OperationsActionsAssistance();
    o.OuvrirAdresse = [this](const String& a) {
      FJournal.Adresses.push_back(a);
      return true;
    };
    o.LancerQuestion = [this](const TypeDonneesActionAssistanceCP&, const TypePiecesJointesCourrierAssistance& p) {
      FJournal.Questions.push_back(p.size());
      // An empty attachment list is allowed; only the first attachment is looked at, which is the
      // screenshot in these tests.
      if (!p.empty()) FJournal.CaptureSelectionnee = p[0]->GetSelectionne();
      return true;
    };
    o.DemanderSiteClient = [this](const TypeDonneesActionAssistanceCP&, bool AForum) {
      FJournal.DemandesSite.push_back(AForum);
    };
    // The screenshot is the real class, not a substitute, so it reads the clipboard that the test
    // fills.
    o.CreerCaptureEcran = [] { return TRef<IPieceJointeCourrierAssistance>(NouveauRef<TPieceJointeCaptureEcran>()); };
  }
  void TearDown() override {
    // The replacements hold a pointer to this fixture and must not stay in the shared record after
    // it is destroyed.
    OperationsActionsAssistance() = FAvant;
    OptionsCommunProduits().DemandeAccesForum = {};
  }
  // The country is the only part that varies, because the telephone entry depends on it.
  static TRef<IInformationApplication> Information(TypePaysDistribution APays) {
    return NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 1, 3, 12},
                                               uint8_t{1}, APays, CSourceEnvironnementAucune);
  }
  TypeJournalOperations FJournal;
  TypeOperationsActionsAssistance FAvant;
};

// The captions of the entries the panel would show, group by group.
std::vector<String> Visibles(IFournisseurActionsAssistance* f) {
  std::vector<String> r;
  // Generic because the four groups are lists of different types. Only GVAA_Invisible is left out,
  // so a greyed entry counts as shown.
  auto Ajouter = [&r](auto& AActions) {
    for (auto& a : AActions)
      if (a->Visibilite() != GVAA_Invisible) r.push_back(a->Caption());
  };
  // The lists own their actions, so they are kept in locals while the captions are read.
  auto q = f->ActionsQuestions();
  auto a = f->ActionsReponses();
  auto s = f->ActionsServices();
  auto b = f->ActionsFooter();
  Ajouter(q);
  Ajouter(a);
  Ajouter(s);
  Ajouter(b);
  return r;
}

}  // namespace

// The site pages show in all cases. Forum, mail and telephone need an available entity; the forum
// also needs its option and the relay's provider. Telephone appears for France, Italy and
// Switzerland but not for Belgium or Canada, and never in the remote-servers list. A missing
// entity gives the same entries as a disconnected one.
TEST_F(ActionsAssistance, VisibiliteSelonPaysEntiteEtOption) {
  const std::vector<String> LPages = {u"Base de connaissances", u"FAQ", u"Tutoriels vidéos", u"Documentation", u"RGPD"};
  // Puts the five pages, common to all cases, between the entries expected before them and those
  // expected after.
  auto Avec = [&](std::vector<String> AAvant, std::vector<String> AApres) {
    std::vector<String> r = std::move(AAvant);
    r.insert(r.end(), LPages.begin(), LPages.end());
    r.insert(r.end(), AApres.begin(), AApres.end());
    return r;
  };
  const String LForum = u"Forum de discussion", LMail = u"Contacter l'assistance par Email",
               LTel = u"Etre contacté par téléphone", LMaj = u"Télécharger la mise à jour",
               LTwitter = u"Suivre VELARIN sur Twitter";
  const struct {
    const char* Nom;
    TypePaysDistribution Pays;
    bool Entite;
    bool Disponible;
    bool Forum;
    bool Relais;  // the relay's provider (with footer), else the remote-servers list's
    std::vector<String> Attendu;
  } LCas[] = {
      {"relais connecte, France", FRANCE, true, true, true, true, Avec({LForum}, {LMail, LTel, LMaj, LTwitter})},
      {"relais connecte, Italie", ITALIE, true, true, true, true, Avec({LForum}, {LMail, LTel, LMaj, LTwitter})},
      {"relais connecte, Suisse", SUISSE, true, true, true, true, Avec({LForum}, {LMail, LTel, LMaj, LTwitter})},
      {"relais connecte, Belgique", BELGIQUE, true, true, true, true, Avec({LForum}, {LMail, LMaj, LTwitter})},
      {"relais connecte, Canada", CANADA, true, true, true, true, Avec({LForum}, {LMail, LMaj, LTwitter})},
      {"relais connecte, forum inactif", FRANCE, true, true, false, true, Avec({}, {LMail, LTel, LMaj, LTwitter})},
      {"relais deconnecte", FRANCE, true, false, true, true, Avec({}, {LMaj, LTwitter})},
      {"sans entite", FRANCE, false, false, true, true, Avec({}, {LMaj, LTwitter})},
      {"liste des serveurs", FRANCE, true, true, true, false, Avec({}, {LMail, LMaj})},
      {"liste des serveurs, Belgique", BELGIQUE, true, true, true, false, Avec({}, {LMail, LMaj})},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Set at each pass, so a case does not inherit the forum state of the one before; the
    // fixture's TearDown empties it.
    OptionsCommunProduits().DemandeAccesForum.actif = c.Forum;
    TRef<TEntiteEssai> e = NouveauRef<TEntiteEssai>(Information(c.Pays));
    e->Disponible = c.Disponible;
    // The entity is created even for the case without one; only the pointer given to the provider
    // is null, and e outlives the provider.
    TEntiteAdministrable* LEntite = c.Entite ? e.Get() : nullptr;
    TRef<IFournisseurActionsAssistance> f;
    if (c.Relais)
      f = NouveauRef<TFournisseurActionsAssistanceAdminServeurMbx>(LEntite, u"", true);
    else
      f = NouveauRef<TFournisseurActionsAssistanceListeServeursADistance>(LEntite, u"");
    // Without entity the services record has no application information: the common entries stay.
    std::vector<String> LAttendu = c.Attendu;
    EXPECT_EQ(Visibles(f.Get()), LAttendu);
  }
}

// Picks entries by position in the full lists. Among the answers 0 is the forum, 1 the knowledge
// base and 2 the FAQ; among the services 0 is the mail and 1 the telephone.
TEST_F(ActionsAssistance, ExecutionDesEntrees) {
  TRef<TEntiteEssai> e = NouveauRef<TEntiteEssai>(Information(FRANCE));
  TRef<IFournisseurActionsAssistance> f = NouveauRef<TFournisseurActionsAssistanceAdminServeurMbx>(e.Get(), u"", true);
  auto r = f->ActionsReponses();
  auto s = f->ActionsServices();
  // A page of the site: the redirect address with the page and the flag (empty while no redirect page is set).
  auto* LFaq = dynamic_cast<TAAS_AccederSiteOrvikTessalineCP*>(r[2].get());
  // A null result means that the order of the answers changed, and the next line would dereference
  // it.
  ASSERT_NE(LFaq, nullptr);
  EXPECT_EQ(LFaq->Page(), u"AssistanceFaq");
  // The question with the screenshot: a picture in the clipboard is offered, unticked.
  QImage LImage(40, 30, QImage::Format_RGB32);
  LImage.fill(Qt::red);
  // Has to come before Execute, which has the screenshot made from what the clipboard holds.
  QApplication::clipboard()->setImage(LImage);
  s[0]->Execute();
  ASSERT_EQ(FJournal.Questions.size(), 1u);
  // This is the number of attachments of the question, not the number of questions: the screenshot
  // is offered alone.
  EXPECT_EQ(FJournal.Questions[0], 1u);
  EXPECT_FALSE(FJournal.CaptureSelectionnee);
  // Telephone and forum: the client-site requests.
  s[1]->Execute();
  r[0]->Execute();
  // false is the telephone request and true the forum one, in the order of the two calls above.
  EXPECT_EQ(FJournal.DemandesSite, (std::vector<bool>{false, true}));
}

// The attachment depends on what the clipboard holds when it is made: with text it can be neither
// sent nor written, with a picture it becomes a PNG file.
TEST(PieceJointeCaptureEcran, SelonLePressePapiers) {
  QApplication::clipboard()->setText(QStringLiteral("du texte"));
  TRef<TPieceJointeCaptureEcran> LTexte = NouveauRef<TPieceJointeCaptureEcran>();
  EXPECT_FALSE(LTexte->PeutEtreEnvoye());
  TMemoryStream LVide;
  // Refusing is reported by the return value, so a caller that skips PeutEtreEnvoye still learns
  // that there is nothing to attach.
  EXPECT_FALSE(LTexte->EcrireDansFlux(LVide));
  QImage LImage(20, 10, QImage::Format_RGB32);
  LImage.fill(Qt::blue);
  QApplication::clipboard()->setImage(LImage);
  TRef<TPieceJointeCaptureEcran> p = NouveauRef<TPieceJointeCaptureEcran>();
  EXPECT_TRUE(p->PeutEtreEnvoye());
  // Sendable but not ticked: the user has to choose to send a picture that may have been copied
  // for another purpose.
  EXPECT_FALSE(p->GetSelectionne());
  EXPECT_EQ(p->Description(), u"la capture d'écran");
  EXPECT_EQ(p->NomFichier(), u"CaptureEcran.png");
  TMemoryStream LFlux;
  ASSERT_TRUE(p->EcrireDansFlux(LFlux));
  const TBytes b = LFlux.Octets();
  // A PNG file opens with an eight-byte signature, so more than eight bytes means that something
  // follows it. The letters P and N are its second and third bytes, which is why index 0 is not
  // compared with a letter.
  ASSERT_GT(b.size(), 8u);
  EXPECT_EQ(b[1], 'P');
  EXPECT_EQ(b[2], 'N');
}

namespace {

// A provider of the test: questions, answers, services and footer entries given by the test.
class TFournisseurEssai : public TImplemente<TObjetInterfacable, IFournisseurActionsAssistance> {
 public:
  // One footer entry as the test describes it: its caption, and the visibility it will answer.
  struct TypeEntree {
    String Caption;
    TypeGenreVisibiliteActionAssistance Visibilite;
  };
  // Answers the visibility it was given instead of working it out, so the panel can be tried with
  // all three values.
  class TActionFooterEssai : public TActionFooter {
   public:
    TActionFooterEssai(const TypeEntree& e, TypeCtrlFooter c)
        : TActionFooter(e.Caption, u"", 0xE97D, clNone, c), FVisibilite(e.Visibilite) {}
    TypeGenreVisibiliteActionAssistance Visibilite() override { return FVisibilite; }
    void Execute() override {}
    TypeGenreVisibiliteActionAssistance FVisibilite;
  };
  TFournisseurEssai() : TImplemente(true) {}
  String NomImageEntete() override { return {}; }
  // The list is built again at each call from NombreQuestions, so a test can change the number
  // between two panels and keep the same provider.
  TypeActionsQuestions ActionsQuestions() override {
    TypeActionsQuestions r;
    // Numbered from 1 in the order given, which lets the captions show which entries the panel
    // kept.
    for (int i = 0; i < NombreQuestions; ++i)
      r.push_back(std::make_unique<TActionQuestion>(Format(u"Question %d", i + 1), u"", 0xE9A1, clNone, u""));
    return r;
  }
  TypeActionsReponses ActionsReponses() override { return {}; }
  TypeActionsServices ActionsServices() override { return {}; }
  TypeActionsFooter ActionsFooter() override {
    TypeActionsFooter r;
    // Hidden entries are handed over as well: leaving them out is the panel's work, and that is
    // what the test checks.
    for (const auto& e : Footer) r.push_back(std::make_unique<TActionFooterEssai>(e, cfLien));
    return r;
  }
  int NombreQuestions = 0;
  std::vector<TypeEntree> Footer;
};

}  // namespace

// Builds the panel twice from the same provider, first with no entries at all, then with more
// questions than it shows and one footer entry of each visibility.
TEST_F(ActionsAssistance, PanneauSelonLeFournisseur) {
  TEnvironnementGraphiqueTemporaire LEnv;
  TRef<TFournisseurEssai> f = NouveauRef<TFournisseurEssai>();
  {
    // Created without a parent, so nothing else frees it: the block ends with its delete.
    auto* p = Creer<TFicheAssistance>(nullptr, clNavy, f.Get());
    EXPECT_FALSE(p->FlowQuestions->GetVisible()) << "no questions: no questions area";
    // The group titles: a panel with the title's image and label.
    const std::pair<TKVSkinPanel*, TKVLabel*> LTitres[] = {{p->PanelTitreQuestions, p->LblQuestions},
                                                           {p->PanelTitreReponses, p->LblReponses},
                                                           {p->PanelTitreService, p->LblServices}};
    // Image, label and title panel belong together: the label must be a child of its own group's
    // panel, or it would not move with it.
    for (const auto& [LPanneau, LLabel] : LTitres) {
      ASSERT_NE(LPanneau, nullptr);
      EXPECT_EQ(LLabel->GetParent(), LPanneau);
    }
    EXPECT_EQ(p->LblReponses->GetCaption(), u"LES RÉPONSES À MES QUESTIONS");
    EXPECT_EQ(p->ImgServices->GetParent(), p->PanelTitreService);
    EXPECT_EQ(p->PanelTitreQuestions->GetName(), u"PanelTitreQuestions");
    delete p;
  }
  // Three more than the panel shows, so the test can tell which ones are dropped.
  f->NombreQuestions = 8;
  f->Footer = {{u"Lien actif", GVAA_Visible}, {u"Lien grisé", GVAA_VisibleDisabled}, {u"Lien caché", GVAA_Invisible}};
  auto* p = Creer<TFicheAssistance>(nullptr, clNavy, f.Get());
  EXPECT_TRUE(p->FlowQuestions->GetVisible());
  // Of the eight questions the last five stay: 8 - 5 = 3 are passed over, so the first button is
  // "Question 4" and the last "Question 8".
  ASSERT_EQ(p->BoutonsQuestions.size(), 5u);
  EXPECT_EQ(p->BoutonsQuestions[0]->GetCaption(), u"Question 4");
  EXPECT_EQ(p->BoutonsQuestions[4]->GetCaption(), u"Question 8");
  // The hidden entry makes no link at all, while the greyed one makes a link that is present but
  // disabled.
  ASSERT_EQ(p->LiensFooter.size(), 2u);
  EXPECT_TRUE(p->LiensFooter[0]->GetEnabled());
  EXPECT_FALSE(p->LiensFooter[1]->GetEnabled());
  delete p;
  // A button without provider does nothing.
  auto* b = Creer<TBoutonAssistance>(nullptr, clNavy, clWhite, clBlack, nullptr);
  // Nothing is checked afterwards: the test passes if the click returns despite the null provider.
  b->Click();
  delete b;
}

// Draws the panel once per theme and keeps the picture; the parameter is true for the dark theme.
class CapturesPanneauAssistance : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The icon font is loaded before any panel is built, since the entries draw their icons as
    // glyphs from it.
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  // The theme applies to the whole process, so the light one is put back for the tests that
  // follow.
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  TEnvironnementGraphiqueTemporaire FEnv;
  // Answers the same 1600 by 1200 area for any point, so the panel's size does not depend on the
  // screen of the machine.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesPanneauAssistance, Panneau) {
  // Given the same flag as the theme in SetUp, so both agree. Declared first, it is undone last,
  // after the panel is deleted.
  TModeSombreTemporaire LMode(GetParam());
  // Makes the forum entry visible, so the picture shows the fullest set of entries for France.
  OptionsCommunProduits().DemandeAccesForum.actif = true;
  TRef<TEntiteEssai> e = NouveauRef<TEntiteEssai>(
      NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 1, 3, 12},
                                          uint8_t{1}, FRANCE, CSourceEnvironnementAucune));
  TRef<IFournisseurActionsAssistance> f = NouveauRef<TFournisseurActionsAssistanceAdminServeurMbx>(e.Get(), u"", true);
  auto* p = Creer<TFicheAssistance>(nullptr, TColor(0x8A5A1E), f.Get());
  p->Show();
  // Two passes, because handling the events of the first can post others, such as layout or
  // painting, that must be done before the capture.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const QImage LImage = CaptureLisible(p, GetParam() ? "panneau-assistance-sombre" : "panneau-assistance-clair");
  // Only guards against an empty or collapsed picture; the look itself is judged on the image kept
  // below.
  EXPECT_GT(LImage.width(), 100);
  // The scale goes into the file name so that runs at different scales do not overwrite each
  // other: unset gives "panneau-assistance-clair-x1", and "2" gives "panneau-assistance-clair-x2".
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  GarderImageTest(LImage, std::string("panneau-assistance-") + (GetParam() ? "sombre-" : "clair-") +
                              (LFacteur.isEmpty() ? "x1" : "x" + LFacteur.toStdString()));
  delete p;
}

// The name function ends the test names with "Clair" or "Sombre" instead of an index.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesPanneauAssistance, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Sombre" : "Clair"; });

// Follows the path of the real console: installing the hooks, building the banner, which hands
// back a provider, then creating the button from that provider through the installed hook.
TEST_F(ActionsAssistance, BoutonDuBandeauInstalle) {
  TEnvironnementGraphiqueTemporaire LEnv;
  // A copy: installing replaces the hooks it refers to.
  TypeCrochetsAssistanceConsole LAvant = CrochetsAssistanceConsole();
  InstallerAssistanceConsole();
  TRef<TEntiteEssai> e = NouveauRef<TEntiteEssai>(Information(FRANCE));
  // GetGenreEntite answers this value, so from here on the entity presents itself as the list of
  // remote servers.
  e->Genre = CGenreEntiteListeServeursDistants;
  TRef<IInstanciateurFrameAdminServeur> i =
      NouveauRef<TInstanciateurFrameBandeauListeServeursADistance>(std::function<void()>{}, u"");
  std::vector<TypeInfosMenus> LMenus;
  TRef<IInterface> LFournisseur;
  // LFournisseur is filled by this call. It comes back as a plain interface, so the assistance one
  // has to be asked for below.
  TControl* b = i->InstancierBandeau(nullptr, nullptr, e.Get(), 0, clNavy, u"", nullptr, LMenus, LFournisseur);
  ASSERT_TRUE(LFournisseur);
  TRef<IFournisseurActionsAssistance> f = Supports<IFournisseurActionsAssistance>(LFournisseur.Get());
  ASSERT_TRUE(f);
  // Five site pages, the mail and the update: 5 + 2 = 7. This provider shows neither forum nor
  // telephone, even for France.
  EXPECT_EQ(Visibles(f.Get()).size(), 7u) << "the remote-server list's entries";
  auto* LPanneau = Creer<TKVSkinPanel>(nullptr);
  // The hook is read again after the installation, through the accessor, because LAvant holds the
  // earlier ones.
  TControl* LBouton = CrochetsAssistanceConsole().CreerBouton(LPanneau, LFournisseur.Get(), clNavy);
  auto* LBoutonAssistance = dynamic_cast<TBoutonAssistance*>(LBouton);
  ASSERT_NE(LBoutonAssistance, nullptr);
  EXPECT_EQ(LBoutonAssistance->GetCaption(), u"Assistance");
  EXPECT_EQ(LBoutonAssistance->GetName(), u"BtnAssistanceAdminConnexionSrvEcranPri");
  // The button was created on this panel and is not deleted on its own.
  delete LPanneau;
  delete b;
  // Puts back the saved hooks. The three declarations after it are cleared rather than restored,
  // since no earlier value of theirs was kept, so later tests start without what was installed
  // here.
  DeclarerCrochetsAssistanceConsole(std::move(LAvant));
  DeclarerEditionCourrierAssistance({});
  DeclarerVerificationAccesInternetAssistance({});
  DeclarerCalculateurStrategieMethodeEnvoiCA(nullptr);
}
