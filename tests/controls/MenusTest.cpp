// Menus: the item tree, the popup shown through Qt and driven by its keys, the
// context-menu model rebuilt at each opening, menus built from action lists,
// the HTML view of a menu and the glyph pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "CrochetTemporaire.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "base/CouleursPlateforme.h"
#include "base/InfoChar.h"
#include "base/SortieDePortee.h"
#include "controls/MenuContextuel.h"
#include "controls/PopupMenu.h"
#include "controls/UtilAffichageListeActions.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"

namespace {

// Exercises menus from end to end: items are built by hand, through the context-menu model or from
// an action list, then compared as one-line strings or, for popups, inspected while open. Popup
// blocks until the menu closes, so a test that looks at an open menu first queues a lambda with
// DansLaBoucle, then calls Popup; the lambda drives or closes the menu and the checks that follow
// read what it recorded. Structure shows the item tree, hidden items included, whereas TextesQt
// shows what Qt was given.
class Menus : public TestControles {
 protected:
  TComponent FProprietaire{nullptr};

  TKVPopupMenu* NouveauMenu() { return Creer<TKVPopupMenu>(&FProprietaire); }
  // The default handler is empty but not null, so an item made this way counts as one with a click
  // handler; pass nullptr for an item that must have none. The item belongs to no menu until the
  // caller adds it.
  TMenuItem* Element(
      StringView ACaption, TNotifyEvent AClic = [](TComponent*) {}) {
    TMenuItem* e = Creer<TMenuItem>(&FProprietaire);
    e->SetCaption(ACaption);
    e->OnClick = std::move(AClic);
    return e;
  }
  // The category is a path such as "L/X/Y" that ConstruireMenu turns into sub-menus. Actions join
  // the list in the order of the calls, which is the order the built menu follows.
  TAction* Action(TActionList* AListe, StringView ACaption, StringView ACategorie = {}) {
    TAction* a = Creer<TAction>(&FProprietaire);
    a->SetCaption(ACaption);
    a->SetCategory(ACategorie);
    a->SetActionList(AListe);
    return a;
  }
  // The square goes to the end of the list, so its picture index is the count before the call: the
  // first square is 0, the second 1.
  static void AjouterCarre(TCustomImageList* AListe, TColor ACouleur) {
    TBitmap b(4, 4);
    b.Canvas().Brush().SetColor(ACouleur);
    b.Canvas().FillRect(TRect(0, 0, 4, 4));
    AListe->Add(b);
  }
};

// The captions of a menu's items, "-" for separators, hidden items in brackets, sub-menus in braces.
String Structure(const TMenuItem* AMenu) {
  String r;
  for (const TMenuItem* e : AMenu->Elements()) {
    if (!r.empty()) r += u" ";
    String c = e->GetCaption();
    // The braces are added before the brackets, so a hidden parent encloses its whole sub-tree: a
    // hidden Exporter with two hidden children reads "[Exporter{[CSV] - [PDF]}]".
    if (e->Count() > 0) c += u"{" + Structure(e) + u"}";
    r += e->GetVisible() ? c : u"[" + c + u"]";
  }
  return r;
}

// The texts of an open Qt menu, "-" for separators.
String TextesQt(QMenu* AMenu) {
  String r;
  for (QAction* a : AMenu->actions()) {
    if (!r.empty()) r += u" ";
    r += a->isSeparator() ? String(u"-") : QStringVersChaine(a->text());
  }
  return r;
}

// sendEvent delivers the key before returning and does not take ownership, so the event can live
// on the stack and several keys can be sent in a row.
void ToucheMenu(QWidget* AMenu, int ATouche) {
  QKeyEvent p(QEvent::KeyPress, ATouche, Qt::NoModifier);
  QCoreApplication::sendEvent(AMenu, &p);
}

TEST_F(Menus, LeMenuSAfficheParQtEtLElementChoisiAuClavierSExecuteUneFoisLeMenuFerme) {
  TKVPopupMenu* LMenu = NouveauMenu();
  String LJournal;
  AjouterElementMenu(LMenu->Items(), u"&Trier", [&](TComponent*) { LJournal += u"trier;"; });
  AjouterElementMenu(LMenu->Items(), u"-");
  TMenuItem* LCopier = AjouterElementMenu(LMenu->Items(), u"Copier", [&](TComponent*) { LJournal += u"copier;"; });
  LCopier->SetShortCut((Qt::CTRL | Qt::Key_C).toCombined());
  TMenuItem* LCache = AjouterElementMenu(LMenu->Items(), u"Caché", [&](TComponent*) { LJournal += u"caché;"; });
  LCache->SetVisible(false);
  LMenu->OnInitBeforePopup = [&](TComponent*) { LJournal += u"avant;"; };
  LMenu->OnPopupClosed = [&](TComponent*) { LJournal += u"fermé;"; };
  String LVu;
  // Queued before Popup because that call returns only once the menu has closed; the keys must
  // come from inside the loop it runs.
  DansLaBoucle([&] {
    QMenu* m = LMenu->MenuOuvert();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), m);
    LVu = TextesQt(m);
    // Down twice: the first item, then the next one that can be chosen (the separator is skipped).
    ToucheMenu(m, Qt::Key_Down);
    ToucheMenu(m, Qt::Key_Down);
    ToucheMenu(m, Qt::Key_Return);
  });
  LMenu->Popup(50, 60);
  // Qt's text keeps the accelerator mark and carries the shortcut after a tab. The hidden fourth
  // item is missing from it.
  EXPECT_EQ(LVu, u"&Trier - Copier\t" + LCopier->ShortCutText());
  // The order matters: the closing is told before the chosen item's handler runs, so a handler can
  // open another window without the menu still being up.
  EXPECT_EQ(LJournal, u"avant;fermé;copier;");
  EXPECT_EQ(LMenu->MenuOuvert(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Menus, UnMenuDessineParNousPrendLesCouleursDuThemeEtSesSousMenusAussi) {
  struct TCas {
    bool OwnerDraw;
    bool Sombre;
  };
  // Index 0 holds the light background and 1 the dark one. Only the two owner-drawn cases fill
  // them; the third checks that Qt's own style is left in place.
  TColor LFonds[2] = {clNone, clNone};
  for (const TCas& c : {TCas{true, false}, TCas{true, true}, TCas{false, false}}) {
    // Declared inside the loop and before the menu, so each case has its mode in place while its
    // menu is created and painted, and the object is destroyed before the next case.
    TModeSombreTemporaire LMode(c.Sombre);
    TKVPopupMenu* LMenu = NouveauMenu();
    EXPECT_TRUE(LMenu->GetOwnerDraw()) << "on at creation";
    LMenu->SetOwnerDraw(c.OwnerDraw);
    TMenuItem* LCopier = AjouterElementMenu(LMenu->Items(), u"Copier", [](TComponent*) {});
    LCopier->SetShortCut((Qt::CTRL | Qt::Key_C).toCombined());
    LCopier->SetChecked(true);
    AjouterElementMenu(LMenu->Items(), u"-");
    TMenuItem* LExporter = AjouterElementMenu(LMenu->Items(), u"Exporter");
    AjouterElementMenu(LExporter, u"Vers un tableur", [](TComponent*) {});
    DansLaBoucle([&] {
      QMenu* m = LMenu->MenuOuvert();
      ASSERT_NE(m, nullptr);
      QAction* LPremier = m->actions().at(0);
      // The separator takes position 1, which puts the sub-menu entry at 2.
      QAction* LSous = m->actions().at(2);
      ASSERT_NE(LSous->menu(), nullptr);
      if (!c.OwnerDraw) {
        EXPECT_EQ(m->style(), QApplication::style());
      } else {
        EXPECT_NE(m->style(), QApplication::style());
        EXPECT_NE(LSous->menu()->style(), QApplication::style()) << "the sub-menus are drawn by us too";
        // Makes the first item the highlighted one, so a single grab holds both a selected and an
        // ordinary background.
        m->setActiveAction(LPremier);
        const QImage I = m->grab().toImage();
        const auto Pixel = [&](QAction* a) {
          const QRect R = m->actionGeometry(a);
          // Action geometry is in logical units while the grabbed image is in device pixels: at a
          // ratio of 2, a point at x = 100 is read in column 200.
          const qreal r = I.devicePixelRatio();
          return PixelVersCouleur(
              I.pixel(static_cast<int>((R.right() - 20) * r), static_cast<int>(R.center().y() * r)));
        };
        EXPECT_EQ(Pixel(LPremier), ColorToRGB(CouleurSelection())) << "the active item";
        EXPECT_EQ(Pixel(LSous), CouleurFondClair());
        LFonds[c.Sombre ? 1 : 0] = Pixel(LSous);
      }
      // Ends the loop that Popup is running; it comes last because the style and pixel checks need
      // the menu open.
      LMenu->Close();
    });
    LMenu->Popup(20, 20);
  }
  EXPECT_NE(LFonds[0], LFonds[1]) << "light and dark";
}

TEST_F(Menus, CloseFermeLeMenuSansRienExecuterEtUnMenuVideNeSOuvrePas) {
  TKVPopupMenu* LMenu = NouveauMenu();
  int32_t LFermetures = 0;
  LMenu->OnPopupClosed = [&](TComponent*) { ++LFermetures; };
  LMenu->Popup(10, 10);  // no item: nothing shows, the closing is told all the same
  EXPECT_EQ(LFermetures, 1);
  bool LClic = false;
  AjouterElementMenu(LMenu->Items(), u"Un", [&](TComponent*) { LClic = true; });
  DansLaBoucle([&] { LMenu->Close(); });
  LMenu->Popup(10, 10);
  EXPECT_FALSE(LClic);
  // One closing for the empty menu and one for the menu closed by Close.
  EXPECT_EQ(LFermetures, 2);
}

TEST_F(Menus, UnElementLieAUneActionSuitSesChangementsEtLExecute) {
  TAction* a = Creer<TAction>(&FProprietaire);
  a->SetCaption(u"Ouvrir");
  int32_t LExecutions = 0;
  a->OnExecute = [&](TComponent*) { ++LExecutions; };
  // No handler of its own, so the execution counted below can only come from the action.
  TMenuItem* e = Element(u"x", nullptr);
  e->SetAction(a);
  EXPECT_EQ(e->GetCaption(), u"Ouvrir");
  a->SetEnabled(false);
  a->SetCaption(u"Ouvrir…");
  EXPECT_FALSE(e->GetEnabled());
  EXPECT_EQ(e->GetCaption(), u"Ouvrir…");
  // The action is still disabled here, and a click made by code is expected to execute it all the
  // same.
  e->Click();
  EXPECT_EQ(LExecutions, 1);
  // The action goes before the item linked to it; the item must drop its pointer, which would
  // otherwise dangle.
  delete a;
  EXPECT_EQ(e->GetAction(), nullptr);
}

TEST_F(Menus, LeMenuContextuelSeReconstruitTrieParGroupeRangEtLibelleAvecUnSeparateurEntreLesGroupes) {
  TKVPopupMenu* LMenu = NouveauMenu();
  TRef<TMenuContextuel> LModele = NouveauRef<TMenuContextuel>(true, LMenu);
  TMenuItem* LParentInactif = Element(u"Parent", nullptr);
  // The child stays visible and enabled itself. Only its parent is disabled, and that is enough
  // for the model to hide the child's entry.
  LParentInactif->SetEnabled(false);
  TMenuItem* LSousInactif = Element(u"Sous un parent inactif");
  LParentInactif->Add(LSousInactif);
  struct TCas {
    const char16_t* Caption;
    uint32_t Groupe, Rang;
  };
  // Groups 1, 1, 2, with two entries of the same group and order value ordered by caption (case ignored).
  for (const TCas& c : {TCas{u"Zèbre", 2, 5}, TCas{u"Beta", 1, 3}, TCas{u"alpha", 1, 3}})
    LModele->Ajouter(Element(c.Caption), c.Groupe, c.Rang);
  LModele->Ajouter(LSousInactif, 3, 1);
  int32_t LAvant = 0, LApres = 0, LNotifications = 0;
  LModele->OnAvantConstruction = [&](TMenuContextuel*) { ++LAvant; };
  // Counts only a call that receives the menu the model was created for.
  LModele->OnApresConstruction = [&](TKVPopupMenu* m) { LApres += m == LMenu ? 1 : 0; };
  const TCrochetTemporaire LNotification(TMenuContextuel::NotificationAvantConstruction, [&] { ++LNotifications; });

  String LVu;
  DansLaBoucle([&] {
    LVu = TextesQt(LMenu->MenuOuvert());
    LMenu->Close();
  });
  LMenu->Popup(20, 20);
  EXPECT_EQ(Structure(LMenu->Items()), u"alpha Beta - Zèbre - [Sous un parent inactif]");
  // The hidden entry is absent, but the separator in front of its group is still among Qt's
  // actions, hence the trailing dash.
  EXPECT_EQ(LVu, u"alpha Beta - Zèbre -");
  EXPECT_EQ(LAvant, 1);
  EXPECT_EQ(LApres, 1);
  EXPECT_EQ(LNotifications, 1);
  // Rebuilt, not added to, at the next opening.
  LModele->Construire();
  EXPECT_EQ(Structure(LMenu->Items()), u"alpha Beta - Zèbre - [Sous un parent inactif]");
}

TEST_F(Menus, UneEntreeDeGroupementFaitUnSousMenuVisibleSiUnDeSesElementsLEst) {
  TKVPopupMenu* LMenu = NouveauMenu();
  TRef<TMenuContextuel> LModele = NouveauRef<TMenuContextuel>(true, LMenu);
  TCustomImageList* LImages = Creer<TCustomImageList>(&FProprietaire);
  // Indices: red 0, green 1, blue 2.
  for (TColor c : {clRed, clGreen, clBlue}) AjouterCarre(LImages, c);
  LModele->Liste().ImageList = LImages;
  TMenuContextuelItem* LGroupe = LModele->Liste().AjouterGroupement(u"Exporter", 1, 1);
  TMenuItem* LCsv = Element(u"CSV");
  TMenuItem* LPdf = Element(u"PDF");
  // Added before CSV but in a later group, so the sub-menu's own sort must give "CSV - PDF".
  LGroupe->ListeSousMenus().Ajouter(LPdf, 2, 1);
  LGroupe->ListeSousMenus().Ajouter(LCsv, 1, 1);
  LGroupe->ImageInd = 0;
  // Despite its name, ImageEna is the picture used when the entry is disabled; ImageInd is the one
  // used when it is enabled.
  LGroupe->ImageEna = 2;
  TMenuItem* LImprimer = Element(u"Imprimer");
  LImprimer->SetImageIndex(1);
  LImprimer->SetEnabled(false);
  // The last argument replaces the item's own caption in the built menu, so "Imprimer" appears as
  // "Imprimer…".
  TMenuContextuelItem* LEntreeImprimer = LModele->Ajouter(LImprimer, 1, 2, u"Imprimer…");
  LEntreeImprimer->ImageEna = 2;
  LModele->Construire();
  EXPECT_EQ(Structure(LMenu->Items()), u"Exporter{CSV - PDF} Imprimer…");
  EXPECT_EQ(LMenu->GetImages(), LImages);
  EXPECT_EQ(LMenu->Items()->Items(0)->GetImageIndex(), 0);  // an associated item is enabled
  EXPECT_EQ(LMenu->Items()->Items(1)->GetImageIndex(), 2);  // disabled: the disabled picture
  LCsv->SetEnabled(false);
  LPdf->SetEnabled(false);
  LCsv->SetVisible(false);
  LPdf->SetVisible(false);
  // The item states are read while building, so the changes above show only after another
  // construction.
  LModele->Construire();
  // With both children hidden the grouping is hidden too, and with both disabled it takes picture
  // 2. The separator between them keeps its own visible state.
  EXPECT_EQ(Structure(LMenu->Items()), u"[Exporter{[CSV] - [PDF]}] Imprimer…");
  EXPECT_EQ(LMenu->Items()->Items(0)->GetImageIndex(), 2);
}

TEST_F(Menus, ConstruireMenuDepuisUneListeDActions) {
  struct TCas {
    const char* Nom;
    std::vector<std::pair<const char16_t*, const char16_t*>> Actions;  // caption, category
    // Asks for a separator before the added items. None is added when the action list is empty or
    // when the menu already ends with one.
    bool AvecSeparateur;
    std::vector<const char16_t*> Existants;
    // The value ConstruireMenu must return: an added separator counts as one, and a run of
    // consecutive actions in the same category counts as one however many it holds.
    int32_t Ajoutes;
    const char16_t* Structure;
  };
  // The first segment of a category is dropped and the others become nested sub-menus; "<3>" is
  // not part of the caption. In the run case, A and B count once, C once, D once though it joins
  // the existing X because case is ignored, and E once: 4 in total.
  const std::vector<TCas> LCas = {
      {"liste vide", {}, true, {u"Un"}, 0, u"Un"},
      {"sans catégorie", {{u"A", u""}, {u"B", u"Liste"}}, false, {}, 2, u"A B"},
      {"séparateur après des éléments", {{u"A", u""}}, true, {u"Un"}, 2, u"Un - A"},
      {"pas de second séparateur", {{u"A", u""}}, true, {u"Un", u"-"}, 1, u"Un - A"},
      {"sous-menus imbriqués", {{u"A", u"Liste/B<3>/C"}}, false, {}, 1, u"B{C{A}}"},
      {"une suite d'une catégorie compte une fois",
       {{u"A", u"L/X"}, {u"B", u"L/X"}, {u"C", u""}, {u"D", u"L/x"}, {u"E", u"L/Y"}},
       false,
       {},
       4,
       u"X{A B D} C Y{E}"},
      {"sous-menu existant réutilisé (marques et casse ignorées)",
       {{u"A", u"L/&fichier"}},
       false,
       {u"Fichier"},
       1,
       u"Fichier{A}"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TActionList* LListe = Creer<TActionList>(&FProprietaire);
    TKVPopupMenu* LMenu = NouveauMenu();
    for (const char16_t* e : c.Existants) AjouterElementMenu(LMenu->Items(), e);
    for (const auto& [LCaption, LCategorie] : c.Actions) Action(LListe, LCaption, LCategorie);
    EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(LListe, LMenu->Items(), c.AvecSeparateur), c.Ajoutes);
    EXPECT_EQ(Structure(LMenu->Items()), c.Structure);
  }
}

TEST_F(Menus, LesSousMenusDeCategorieSuiventLaVisibiliteEtLesImagesSontFusionnees) {
  TActionList* LListe = Creer<TActionList>(&FProprietaire);
  TCustomImageList* LImagesListe = Creer<TCustomImageList>(&FProprietaire);
  for (TColor c : {clRed, clGreen, clBlue, clYellow}) AjouterCarre(LImagesListe, c);
  LListe->SetImages(LImagesListe);
  TAction* LCachee = Action(LListe, u"Cachée", u"L/Masqué");
  // The action starts visible and is hidden only when its update handler runs, so the brackets
  // expected below prove that building the menu takes the update into account.
  LCachee->OnUpdate = [](TComponent* s) { static_cast<TAction*>(s)->SetVisible(false); };
  TAction* LVisible = Action(LListe, u"Visible", u"L/B<3>/C");
  LVisible->SetImageIndex(1);
  TKVPopupMenu* LMenu = NouveauMenu();
  // The menu already has two pictures: the list's are appended and the indices follow.
  TCustomImageList* LImagesMenu = Creer<TCustomImageList>(&FProprietaire);
  for (TColor c : {clBlack, clWhite}) AjouterCarre(LImagesMenu, c);
  AjouterElementMenu(LMenu->Items(), u"Déjà là");
  LMenu->Items()->SetSubMenuImages(LImagesMenu);
  TUtilAffichageListeActions::ConstruireMenu(LListe, LMenu->Items(), false);
  EXPECT_EQ(Structure(LMenu->Items()), u"Déjà là [Masqué{[Cachée]}] B{C{Visible}}");
  // The menu's 2 pictures plus the list's 4. Each list index therefore moves up by 2: 3 becomes 5
  // for B, and 1 becomes 3 for the action.
  EXPECT_EQ(LImagesMenu->Count(), 6);
  TMenuItem* B = LMenu->Items()->Items(2);
  EXPECT_EQ(B->GetImageIndex(), 5);  // image 3 of the list, now 5 in the menu's
  EXPECT_EQ(B->Items(0)->Items(0)->GetImageIndex(), 3);
  // A menu without pictures takes a copy of the list's.
  TKVPopupMenu* LMenuVide = NouveauMenu();
  TUtilAffichageListeActions::ConstruireMenu(LListe, LMenuVide->Items(), false);
  ASSERT_NE(LMenuVide->Items()->GetSubMenuImages(), nullptr);
  // The menu owns this copy, unlike the list set by hand above. With nothing in front of the
  // pictures, B keeps index 3.
  EXPECT_TRUE(LMenuVide->Items()->PossedeSubMenuImages());
  EXPECT_EQ(LMenuVide->Items()->GetSubMenuImages()->Count(), 4);
  EXPECT_EQ(LMenuVide->Items()->Items(1)->GetImageIndex(), 3);
}

TEST_F(Menus, LeMenuEnHtml) {
  TKVPopupMenu* LMenu = NouveauMenu();
  EXPECT_EQ(TKVPopupMenu::MenuEnHtml(LMenu), u"");
  AjouterElementMenu(LMenu->Items(), u"Titre", nullptr);
  TMenuItem* LCopier = AjouterElementMenu(LMenu->Items(), u"&Copier \"tout\"");
  LCopier->SetShortCut((Qt::CTRL | Qt::Key_C).toCombined());
  LCopier->SetEnabled(false);
  TMenuItem* LSous = AjouterElementMenu(LMenu->Items(), u"Sous");
  // Only the parent is hidden, yet its children are expected in red as well.
  LSous->SetVisible(false);
  AjouterElementMenu(LSous, u"-");
  AjouterElementMenu(LSous, u"Fin", [](TComponent*) {});
  // Rows without a handler or children are centred and bold, disabled ones gray, hidden ones red.
  // Each level indents by 20px, and the last row of a level gets a bottom border. Captions lose
  // their accelerator mark and have their quotes escaped.
  const String LAttendu =
      u"<table cellpadding=\"0\">"
      u"<tr><td style=\"padding-left: 0px;text-align: center; font-weight: bold;border-top: 1px;\">"
      u"<div style=\"border-color: gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 0 "
      u"1px;\">Titre</div></td></tr>"
      u"<tr><td style=\"padding-left: 0px;text-align: center; font-weight: bold;color: gray;\">"
      u"<div style=\"border-color: gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 0 1px;\">"
      u"Copier &quot;tout&quot;</div></td><td>" +
      LCopier->ShortCutText() +
      u"</td></tr>"
      u"<tr><td style=\"padding-left: 0px;color: red;\">"
      u"<div style=\"border-color: gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 1 "
      u"1px;\">Sous</div></td></tr>"
      u"<tr><td style=\"padding-left: 20px;text-align: center; font-weight: bold;color: red;\">"
      u"<div style=\"border-color: gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 0 "
      u"1px;\">-----------------</div></td></tr>"
      u"<tr><td style=\"padding-left: 20px;color: red;\">"
      u"<div style=\"border-color: gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 1 "
      u"1px;\">Fin</div></td></tr>"
      u"</table>";
  EXPECT_EQ(TKVPopupMenu::MenuEnHtml(LMenu), LAttendu);
}

TEST_F(Menus, LeBitmapDUnGlypheALaTailleDesCochesDeMenuAuRatioDeLEcran) {
  const TypeInfoChar LInfo = TypeInfoChar::CreateBasic(0xF00D, clRed, efsNormal, rNormal);
  for (double LRatio : {1.0, 2.0}) {
    // The ratio is captured by value because these functions are stored in the environment and
    // outlive the loop variable.
    FEnv->RatioPixels = [LRatio] { return LRatio; };
    FEnv->PPIEcran = [LRatio] { return static_cast<int32_t>(96 * LRatio); };
    auto b = TKVPopupMenu::BitmapGlyphe(LInfo);
    EXPECT_EQ(b->GetWidth(), 15);
    EXPECT_EQ(b->GetHeight(), 15);
    // The bitmap's own size stays 15 at both ratios; only the underlying image grows, to 30 pixels
    // at a ratio of 2.
    EXPECT_EQ(b->VersQImage().width(), static_cast<int>(15 * LRatio));
    EXPECT_FALSE(b->GetTransparent());
    // The corner keeps the menu colour; the glyph is drawn inside.
    EXPECT_EQ(PixelVersCouleur(b->VersQImage().pixel(0, 0)), ColorToRGB(clMenu));
  }
}

}  // namespace
