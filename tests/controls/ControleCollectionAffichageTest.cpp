// The tab strip over display objects: caption modes and proportional
// shrinking, the click rule, hover menus on the controls' virtual time (closed
// with QMenu::close when the mouse goes elsewhere), menus from a right click,
// path activation, and the collection's current object.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

#include "OutilsTestControles.h"
#include "base/Exceptions.h"
#include "controls/ControleCollectionAffichage.h"
#include "controls/PopupMenu.h"
#include "drawing/CouleursControles.h"

namespace {

// Each test gets a strip of 400 by 30 pixels in FFenetre and a collection that stays empty until
// the test fills it. FActivations gathers the identifier of each page the strip reports as
// activated, followed by ";", so one string checks which pages were activated, in what order and
// how often.
class Onglets : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    // The environment reads its clock from the tests' virtual time, so the hover delays move with
    // FTemps.Avancer and not with real time.
    FEnv->Horloge = [this] { return FTemps.Maintenant(); };
    FControle = Creer<TKVControleCollectionAffichage>(FFenetre);
    FControle->SetParent(FFenetre);
    FControle->SetBounds(0, 0, 400, 30);
    FControle->OnPageActivate = [this](TComponent*, TObjetAffichage* o) { FActivations += o->Identifiant() + u";"; };
  }
  // The collection makes the object and this only fills its two captions. ACourt is the short
  // caption, the one a tab shows in caption mode 1.
  TObjetAffichage* Objet(TCollectionAffichage& C, StringView AId, StringView ACaption, StringView ACourt = {}) {
    TObjetAffichage* o = C.Creer(AId);
    o->Libelle = ACaption;
    o->LibelleSecondaire = ACourt;
    return o;
  }
  // Three pages; "Serveur" has children, one with its own children, one without caption.
  void Remplir() {
    // The order of creation matters: the tab tests expect Accueil, Serveur, Journal from left to
    // right, and the list of tabs in the reverse order.
    Objet(FCollection, u"Accueil", u"Accueil du relais", u"Accueil");
    TObjetAffichage* s = Objet(FCollection, u"Serveur", u"Paramètres du serveur", u"Serveur");
    TCollectionAffichage& ss = s->CreerCollectionFille();
    Objet(ss, u"Publication", u"Publication");
    TObjetAffichage* sec = Objet(ss, u"Securite", u"Sécurité");
    // The first call makes the child collection; the next line reaches the same one through
    // CollectionFille().
    Objet(sec->CreerCollectionFille(), u"Adresses", u"Adresses connectées");
    Objet(*sec->CollectionFille(), u"Liste", u"Liste noire");
    // The empty caption is there for the hover menu test, where this page appears as its
    // identifier followed by "Oubli de la description !".
    Objet(ss, u"SansNom", u"");
    Objet(FCollection, u"Journal", u"Journal des opérations", u"Journal");
  }
  // Looks the tab up at each call, so a test need not keep a pointer to a tab across a refresh of
  // the strip.
  TGraphicTab* Onglet(StringView AId) { return FControle->OngletDe(FCollection.GetItemFromID(AId)); }
  // Moves the platform's cursor, which is separate from the enter and leave events sent by Entrer
  // and Sortir. P is in the widget's own coordinates.
  static void CurseurSur(QWidget* W, QPoint P = QPoint(5, 5)) { QCursor::setPos(W->mapToGlobal(P)); }

  TCollectionAffichage FCollection;
  TKVControleCollectionAffichage* FControle = nullptr;
  String FActivations;
};

TEST_F(Onglets, LaCollectionDonneUnOngletParObjetVisibleEtUnObjetCourant) {
  Remplir();
  FCollection.GetItemFromID(u"Journal")->Visible = false;
  FControle->SetCollection(&FCollection);
  ASSERT_EQ(FControle->Onglets().size(), 2u);
  // The list runs from the collection's last visible object to its first.
  EXPECT_EQ(FControle->Onglets()[0]->Objet()->Identifiant(), u"Serveur");
  EXPECT_EQ(FControle->Onglets()[1]->Objet()->Identifiant(), u"Accueil");
  // Without a current object, the first tab made (the last visible object) becomes current and its page active.
  EXPECT_EQ(FCollection.ObjetAffichageCourant()->Identifiant(), u"Serveur");
  EXPECT_EQ(FActivations, u"Serveur;");
  // Disabled, the strip has no current object any more.
  FControle->SetEnabled(false);
  EXPECT_EQ(FCollection.ObjetAffichageCourant(), nullptr);
  EXPECT_FALSE(Onglet(u"Accueil")->GetEnabled());
  // Taking the collection away empties the strip; FCollection itself belongs to the fixture and
  // lives on.
  FControle->SetCollection(nullptr);
  EXPECT_TRUE(FControle->Onglets().empty());
}

// The developer tools read the strip's debug information from the object set on it, nothing without one.
TEST_F(Onglets, LInfoDebugVientDeLObjetDonne) {
  TRef<IInfoDebug> LInfo = InterfaceDe<IInfoDebug>(FControle);
  ASSERT_TRUE(LInfo);
  EXPECT_EQ(LInfo->GetInfoDebug(), nullptr);
  struct TInfoEssai : TImplemente<TObjetInterfacable, IInfoDebug> {
    TInfoEssai() : TImplemente(true) {}
    std::unique_ptr<TypeDicoDebug> GetInfoDebug() override {
      auto d = std::make_unique<TypeDicoDebug>();
      d->AppendOrSetValueDbg(dgInfos, u"Onglets du relais");
      return d;
    }
  };
  // The test keeps no reference of its own: the temporary one ends with this statement, and the
  // next read goes through the strip.
  FControle->SetInfoDebug(NouveauRef<TInfoEssai>().Get());
  const std::unique_ptr<TypeDicoDebug> d = LInfo->GetInfoDebug();
  ASSERT_NE(d, nullptr);
  String LTexte;
  EXPECT_TRUE(d->TryGetValue(dgInfos, LTexte));
  EXPECT_EQ(LTexte, u"Onglets du relais");
  FControle->SetInfoDebug(nullptr);
  EXPECT_EQ(LInfo->GetInfoDebug(), nullptr);
}

TEST_F(Onglets, LesLibellesCourtsPuisLeRetrecissementProportionnelGardentLOngletCourant) {
  Remplir();
  // Chosen before the strip gets the collection; otherwise the last visible object, Journal, would
  // become current and the widths below would be checked around the wrong tab.
  FCollection.SetObjetAffichageCourant(FCollection.GetItemFromID(u"Serveur"));
  FControle->SetCollection(&FCollection);
  // Adds up the width each tab asks for in a caption mode, whatever width it has now, so the cases
  // need no fixed pixel counts.
  auto Somme = [&](int32_t AMode) {
    int32_t s = 0;
    for (TGraphicTab* t : FControle->Onglets()) s += t->LargeurSelon(AMode);
    return s;
  };
  const int32_t LPleine = Somme(0), LCourte = Somme(1);
  ASSERT_LT(LCourte, LPleine);
  struct TCas {
    const char* Nom;
    int32_t Largeur;
    int32_t Mode;
    bool Retreci;
  };
  // The limits are not alike. The full captions need one pixel to spare: if they add up to 300, a
  // strip of 301 keeps mode 0 and one of 300 already goes to mode 1. The short captions may fill
  // the strip exactly, because the remaining width then equals what the other tabs ask for and the
  // ratio is 1.
  const TCas LCas[] = {
      {"tout tient", LPleine + 1, 0, false},
      {"juste trop étroit pour les libellés", LPleine, 1, false},
      {"les libellés courts tiennent", LCourte, 1, false},
      {"même les courts ne tiennent pas", LCourte - 30, 1, true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FControle->SetWidth(c.Largeur);
    EXPECT_EQ(FControle->ModeLibelle(), c.Mode);
    TGraphicTab* LCourant = Onglet(u"Serveur");
    EXPECT_EQ(LCourant->Texte(), c.Mode == 0 ? u"Paramètres du serveur" : u"Serveur");
    EXPECT_EQ(LCourant->GetWidth(), LCourant->LargeurSelon(c.Mode)) << "the current tab keeps its width";
    // The current tab is served first and the others share what is left. With short widths of 60
    // for the current tab and 50 and 70 for the others, a strip of 150 leaves 90 for 120, a ratio
    // of 0.75.
    const int32_t LReste = c.Largeur - LCourant->GetWidth();
    const int32_t LAutres = Somme(c.Mode) - LCourant->GetWidth();
    for (StringView id : {u"Accueil", u"Journal"}) {
      TGraphicTab* t = Onglet(id);
      // The cast drops the fraction, so with a ratio of 0.75 a tab of 50 becomes 37 and one of 70
      // becomes 52. The shrunk tabs may thus end a pixel or so before the strip's edge.
      const int32_t LAttendue = c.Retreci ? static_cast<int32_t>(t->LargeurSelon(c.Mode) * (double(LReste) / LAutres))
                                          : t->LargeurSelon(c.Mode);
      EXPECT_EQ(t->GetWidth(), LAttendue) << ChaineVersUtf8(id);
    }
    // Left aligned, in collection order.
    EXPECT_EQ(Onglet(u"Accueil")->GetLeft(), 0);
    // Each tab starts where the one before it ends, with no gap, also when widths were shrunk.
    EXPECT_EQ(Onglet(u"Serveur")->GetLeft(), Onglet(u"Accueil")->GetWidth());
    EXPECT_EQ(Onglet(u"Journal")->GetLeft(), Onglet(u"Serveur")->GetLeft() + LCourant->GetWidth());
  }
  // Right aligned: the collection's last object at the far right.
  FControle->SetWidth(LPleine + 100);
  // The strip is 100 pixels wider than the full captions need, so the two alignments give
  // different positions and the spare room falls on the left.
  FControle->SetAlignmentOnglets(taRightJustify);
  EXPECT_EQ(Onglet(u"Journal")->GetBoundsRect().Right, FControle->GetWidth());
  EXPECT_EQ(Onglet(u"Serveur")->GetBoundsRect().Right, Onglet(u"Journal")->GetLeft());
  // Only the two sides: a centred strip is refused and the tabs stay where they were.
  EXPECT_THROW(FControle->SetAlignmentOnglets(taCenter), ERangeError);
  // Reading the value back shows that the refused call stored nothing.
  EXPECT_EQ(static_cast<TAlignment>(FControle->GetAlignmentOnglets()), taRightJustify);
  // A glyph tab is square.
  TObjetAffichage* g = FCollection.Creer(u"Outils");
  g->Glyphe = TypeInfoChar::CreateBasic(0xF013, clNone, efsNormal, rNormal);
  // The object was added and given its glyph after the last layout; this refresh brings the strip
  // in line before its tab is looked up.
  FControle->MettreAJour(false);
  EXPECT_FALSE(Onglet(u"Outils")->EstTexte());
  EXPECT_EQ(Onglet(u"Outils")->GetWidth(), Onglet(u"Outils")->GetHeight());
}

TEST_F(Onglets, LesCouleursDesOnglets) {
  TGroupeDeTravail* g = FCollection.Creer<TGroupeDeTravail>(u"Groupe");
  g->Libelle = u"Groupe";
  g->JeuxCouleurs.CouleurMoyen = 0x00A0C0;
  Objet(FCollection, u"Courant", u"Courant");
  // With another page current, the group's tab is free to show its rest and hover colours.
  FCollection.SetObjetAffichageCourant(FCollection.GetItemFromID(u"Courant"));
  FControle->SetCollection(&FCollection);
  TGraphicTab* LGroupe = Onglet(u"Groupe");
  struct TCas {
    const char* Nom;
    TKVControleCollectionAffichage::TypeLook Look;
    bool Survol;
    TColor Groupe;
  };
  const TCas LCas[] = {
      {"au repos", TKVControleCollectionAffichage::lookMainForm, false, CouleursNeutres[4]},
      {"survolé, écran principal: le ton moyen du groupe", TKVControleCollectionAffichage::lookMainForm, true,
       0x00A0C0},
      {"survolé, paramètres: gris neutre 2", TKVControleCollectionAffichage::lookParam, true, CouleursNeutres[2]},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FControle->SetLook(c.Look);
    if (c.Survol) Entrer(LGroupe);
    // Sampled two pixels from the top right corner, to read the tab's background and not its
    // caption.
    EXPECT_EQ(PixelPeint(LGroupe, LGroupe->GetWidth() - 2, 2), c.Groupe);
    EXPECT_EQ(PixelPeint(Onglet(u"Courant"), 2, 2), 255) << "the current page in its active colour";
    // The cases share one tab, so the hover is ended here; otherwise it would carry over into the
    // next case.
    Sortir(LGroupe);
  }
}

TEST_F(Onglets, LaRegleDuClic) {
  Remplir();
  FCollection.SetObjetAffichageCourant(FCollection.GetItemFromID(u"Accueil"));
  FControle->SetCollection(&FCollection);
  int32_t LQuestions = 0;
  struct TCas {
    const char* Nom;
    const char16_t* Onglet;
    bool Actif;
    int Reponse;  // -1: no handler; 0: the handler leaves its answer; 1: it allows
    const char16_t* Courant;
    const char16_t* Activations;
    int32_t Questions;
  };
  // The cases build on each other: the page left current by one is the starting point of the next.
  // The third moves to Journal, which is why the refused click in the fourth still expects
  // Journal. Changing the order changes the expected values.
  const TCas LCas[] = {
      {"onglet courant: rien", u"Accueil", true, -1, u"Accueil", u"", 0},
      {"onglet désactivé: rien", u"Journal", false, -1, u"Accueil", u"", 0},
      {"sans gestionnaire: activé", u"Journal", true, -1, u"Journal", u"Journal;", 0},
      {"réponse laissée: refusé", u"Serveur", true, 0, u"Journal", u"", 1},
      {"réponse oui: activé", u"Serveur", true, 1, u"Serveur", u"Serveur;", 1},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FActivations.clear();
    LQuestions = 0;
    FCollection.GetItemFromID(c.Onglet)->Actif = c.Actif;
    FControle->MettreAJour(false);
    // Cleared a second time because the refresh above may itself activate a page; only the click
    // should be counted.
    FActivations.clear();
    // The handler stays on the strip after its case, so a case without one has to remove it. The
    // handler holds its own copy of c for the same reason.
    if (c.Reponse < 0)
      FControle->OnQueryPageActivate = nullptr;
    else
      FControle->OnQueryPageActivate = [&, c](TComponent*, TObjetAffichage*, bool& AActiver) {
        ++LQuestions;
        // With answer 0 the flag stays as the strip passed it, and the fourth case shows that this
        // means a refusal.
        if (c.Reponse == 1) AActiver = true;
      };
    TGraphicTab* t = Onglet(c.Onglet);
    Cliquer(t, QPoint(5, 5));
    EXPECT_EQ(FCollection.ObjetAffichageCourant()->Identifiant(), c.Courant);
    EXPECT_EQ(FActivations, c.Activations);
    EXPECT_EQ(LQuestions, c.Questions);
    // Enables the object again, so that a tab disabled for one case does not stay so for later
    // clicks.
    FCollection.GetItemFromID(c.Onglet)->Actif = true;
  }
  // A release counts only when the press started on the same tab.
  FControle->OnQueryPageActivate = nullptr;
  FControle->MettreAJour(false);
  FActivations.clear();
  // Serveur is current after the last case, so neither of these two tabs is. A click on either
  // would activate its page, and the empty log can only come from press and release being on
  // different tabs.
  Presser(Onglet(u"Journal"), QPoint(5, 5));
  Relacher(Onglet(u"Accueil"), QPoint(5, 5));
  EXPECT_EQ(FActivations, u"");
}

// The texts of an open menu and of its sub-menus ({…}), "-" for separators.
String TextesMenu(QMenu* AMenu) {
  String r;
  for (QAction* a : AMenu->actions()) {
    if (!r.empty()) r += u" ";
    r += a->isSeparator() ? String(u"-") : QStringVersChaine(a->text());
    // Goes down into a sub-menu right after its own item, which gives for example
    // "Sécurité{Adresses connectées Liste noire}".
    if (a->menu() != nullptr) r += u"{" + TextesMenu(a->menu()) + u"}";
  }
  return r;
}

TEST_F(Onglets, LeMenuDeSurvolSOuvreALaSeiziemeTopEtSeFermeQuandLaSourisPartAilleurs) {
  Remplir();
  FCollection.SetObjetAffichageCourant(FCollection.GetItemFromID(u"Accueil"));
  FControle->SetCollection(&FCollection);
  TGraphicTab* s = Onglet(u"Serveur");
  CurseurSur(s);
  ASSERT_EQ(QCursor::pos(), s->mapToGlobal(QPoint(5, 5))) << "the platform moves the cursor";
  String LVu;
  int32_t LOuvertures = 0;
  DansLaBoucle([] {});  // nothing opens before the delay
  Entrer(s);
  EXPECT_TRUE(s->Survole());
  FTemps.Avancer(1500);  // fifteen ticks: 1500 ms waited, not yet
  EXPECT_EQ(LOuvertures, 0);
  // Runs while the menu is open. It reads the texts there, because the menu is gone by the time
  // the outer call returns, and then makes the menu close.
  std::function<void()> LDansLeMenu = [&] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without an open menu nothing is counted, so the checks on LOuvertures fail if the menu did
    // not open.
    if (m == nullptr) return;
    ++LOuvertures;
    LVu = TextesMenu(m);
    // The mouse goes to the window, away from the tab and the menu: the next tick closes the menu.
    CurseurSur(FFenetre, QPoint(300, 200));
    // This call is nested in the Avancer that opened the menu and is still waiting for it to
    // close. Without this tick the strip would not notice that the mouse has gone.
    FTemps.Avancer(100);
  };
  // Has to be queued before time advances, since the tick that opens the menu does not return
  // until the menu is closed.
  DansLaBoucle(LDansLeMenu);
  FTemps.Avancer(100);  // the sixteenth tick opens it; it returns once closed
  EXPECT_EQ(LOuvertures, 1);
  EXPECT_EQ(LVu, u"Publication Sécurité{Adresses connectées Liste noire} SansNom Oubli de la description !");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_FALSE(s->Survole()) << "the mouse left while the menu was open";
  // The window is active again once the menu is gone (the window manager's part).
  ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  // Right after, the next text tab with pages opens its menu at the first tick.
  TGraphicTab* a = Onglet(u"Accueil");
  // Accueil gets a child page because a page without children opens no menu. The strip is not
  // refreshed explicitly, yet the menu at the end shows this page.
  TObjetAffichage* LSousAccueil =
      Objet(FCollection.GetItemFromID(u"Accueil")->CreerCollectionFille(), u"Bienvenue", u"Bienvenue");
  (void)LSousAccueil;
  // Serveur is entered again shortly after its menu closed, and a single tick of 100 ms is enough
  // where the first opening took sixteen.
  CurseurSur(s);
  Entrer(s);
  DansLaBoucle(LDansLeMenu);
  FTemps.Avancer(100);
  EXPECT_EQ(LOuvertures, 2);
  ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  // Long after, the full delay again.
  FTemps.Avancer(5000);
  CurseurSur(a);
  Entrer(a);
  // Queued before the fifteen ticks this time: a menu opening too early would already bring the
  // count to 3 at the next check.
  DansLaBoucle(LDansLeMenu);
  FTemps.Avancer(1500);
  EXPECT_EQ(LOuvertures, 2);
  FTemps.Avancer(100);
  EXPECT_EQ(LOuvertures, 3);
  EXPECT_EQ(LVu, u"Bienvenue");
}

TEST_F(Onglets, UnChoixDuMenuActiveLaPageEtSesProprietaires) {
  Remplir();
  FCollection.SetObjetAffichageCourant(FCollection.GetItemFromID(u"Accueil"));
  FControle->SetCollection(&FCollection);
  FActivations.clear();
  TGraphicTab* s = Onglet(u"Serveur");
  DansLaBoucle([] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    // Publication, the first item.
    QKeyEvent b(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Down selects the first item and Return chooses it, which also closes the menu and lets the
    // sendEvent of the context menu return.
    QCoreApplication::sendEvent(m, &b);
    QKeyEvent r(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(m, &r);
  });
  QContextMenuEvent E(QContextMenuEvent::Mouse, QPoint(5, 5), s->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(s, &E);
  EXPECT_TRUE(E.isAccepted());
  EXPECT_EQ(FCollection.ObjetAffichageCourant()->Identifiant(), u"Serveur");
  EXPECT_EQ(FCollection.GetItemFromID(u"Serveur")->CollectionFille()->ObjetAffichageCourant()->Identifiant(),
            u"Publication");
  // The choice sets the current object at both levels, but the activation is reported once, for
  // the tab's page and not for the child.
  EXPECT_EQ(FActivations, u"Serveur;");
  // A page without children opens no menu; a glyph tab neither.
  QContextMenuEvent J(QContextMenuEvent::Mouse, QPoint(5, 5), Onglet(u"Journal")->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(Onglet(u"Journal"), &J);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // The owner may put its own rule in the tab's place: it gets the point and takes the request.
  TPoint LDemande{-1, -1};
  s->OnContextPopup = [&](TComponent* ASender, TPoint APoint, bool& AGere) {
    EXPECT_EQ(ASender, s);
    // LDemande starts at -1, -1, so a handler that was not called would show. The point arrives in
    // the tab's own coordinates, 7 and 6 as in the event.
    LDemande = APoint;
    AGere = true;
  };
  QContextMenuEvent K(QContextMenuEvent::Mouse, QPoint(7, 6), s->mapToGlobal(QPoint(7, 6)));
  QCoreApplication::sendEvent(s, &K);
  EXPECT_TRUE(K.isAccepted());
  EXPECT_EQ(LDemande.X, 7);
  EXPECT_EQ(LDemande.Y, 6);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Onglets, ActiverUneAdresse) {
  Remplir();
  FCollection.SetObjetAffichageCourant(FCollection.GetItemFromID(u"Accueil"));
  FControle->SetCollection(&FCollection);
  TCollectionAffichage* ss = FCollection.GetItemFromID(u"Serveur")->CollectionFille();
  TCollectionAffichage* sec = ss->GetItemFromID(u"Securite")->CollectionFille();
  struct TCas {
    const char* Nom;
    const char16_t* Adresse;
    bool Forcer;
    const char16_t* Onglet;  // nullptr: nil
    const char16_t* Courant;
    const char16_t* SousCourant;
    const char16_t* SecuriteCourant;
  };
  // The cases run on one collection and their effects add up. Once the full path has made Securite
  // and Adresses current, they stay so in their own collections while Accueil is the current tab,
  // and the last case relies on this: its unknown child falls back on Adresses. An unknown first
  // element changes nothing.
  const TCas LCas[] = {
      {"premier élément inconnu", u"Inconnu.Publication", false, nullptr, u"Accueil", nullptr, nullptr},
      {"onglet courant sans forcer", u"Accueil", false, nullptr, u"Accueil", nullptr, nullptr},
      {"onglet courant en forçant", u"accueil", true, u"Accueil", u"Accueil", nullptr, nullptr},
      {"chemin complet (casse ignorée)", u"serveur.securite.adresses", false, u"Serveur", u"Serveur", u"Securite",
       u"Adresses"},
      {"un autre onglet", u"Accueil", false, u"Accueil", u"Accueil", u"Securite", u"Adresses"},
      {"un enfant inconnu: le courant de sa collection, avec ses propriétaires", u"Serveur.Securite.Inconnu", false,
       u"Serveur", u"Serveur", u"Securite", u"Adresses"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FActivations.clear();
    TGraphicTab* t = FControle->ActiverAdresse(c.Adresse, c.Forcer);
    if (c.Onglet == nullptr) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(FActivations, u"");
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Objet()->Identifiant(), c.Onglet);
      // Even a path of three levels reports a single activation, that of the tab's page.
      EXPECT_EQ(FActivations, String(c.Onglet) + u";");
    }
    EXPECT_EQ(FCollection.ObjetAffichageCourant()->Identifiant(), c.Courant);
    // A collection without a current object is compared as an empty string, which avoids reading
    // through a null pointer and matches a nullptr in the table.
    EXPECT_EQ(ss->ObjetAffichageCourant() == nullptr ? String() : ss->ObjetAffichageCourant()->Identifiant(),
              c.SousCourant == nullptr ? String() : String(c.SousCourant));
    EXPECT_EQ(sec->ObjetAffichageCourant() == nullptr ? String() : sec->ObjetAffichageCourant()->Identifiant(),
              c.SecuriteCourant == nullptr ? String() : String(c.SecuriteCourant));
  }
}

}  // namespace
