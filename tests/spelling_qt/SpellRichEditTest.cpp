/*
 * Checks the spell-checking edit through its own methods and through key, mouse and focus events
 * sent to the Qt editor inside it. Text goes in, the checker is initialised, and a check then
 * produces the marks, which are drawn as extra selections and looked up again by the context menu.
 * The tests ask for a new check by hand after a change instead of waiting for one. The other cases
 * cover the length limit with its hint, the counter and footer, automatic height, the end of
 * editing, trimming, links and the Tab key. Cases that need the hint, focus or clicks put the edit
 * on a shown form.
 */
#include "spelling_qt/SpellRichEdit.h"

#include <QClipboard>
#include <QMouseEvent>
#include <QTextBlock>
#include <filesystem>
#include <memory>

#include "SupportOrthographe.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinForm.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"

namespace {

using FixtureEdit = FixtureOrthographe;

// In "le le chat mnage" the second "le" is the one marked, at 3 for 2 characters, and the unknown
// word starts at 11. The extra selections come in the same order as the marks, so index 0 is the
// duplicate in both lists.
TEST_F(FixtureEdit, DoublonEnPointillesMagentaEtMotInconnuEnVagueRouge) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"le le chat mnage"));
  ASSERT_NE(e->Correcteur(), nullptr);
  EXPECT_EQ(e->NomDictionnaire(), u"Français");
  const auto m = e->Marques();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].Debut, 3);
  EXPECT_EQ(m[0].Longueur, 2);
  EXPECT_TRUE(m[0].Pointillee);
  EXPECT_EQ(m[1].Debut, 11);
  EXPECT_FALSE(m[1].Pointillee);
  const auto s = e->Editeur()->extraSelections();
  EXPECT_EQ(s[0].format.underlineColor(), QColor(Qt::magenta));
  EXPECT_EQ(s[1].format.underlineStyle(), QTextCharFormat::WaveUnderline);
  EXPECT_EQ(s[1].format.underlineColor(), QColor(Qt::red));
  // The marks are no format of the text and no undo step.
  EXPECT_FALSE(e->Editeur()->document()->isUndoAvailable());
}

TEST_F(FixtureEdit, MenuDuDoublonLeSupprime) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"le le chat"));
  // Position 4 is inside the second "le". The point (-1, -1) stands for a menu opened from the
  // keyboard, which takes the word at the caret instead of one under the mouse.
  e->SetSelStart(4);
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  EXPECT_EQ(e->MotSousMenu(), u"le");
  EXPECT_TRUE(e->ItemEffacerDoublon()->GetVisible());
  EXPECT_FALSE(e->ItemAjouter()->GetVisible());
  EXPECT_TRUE(e->ItemsSuggestions().empty());
  e->ItemEffacerDoublon()->Click();
  // One of the spaces goes with the word; otherwise two would remain before "chat" or one at the
  // start.
  EXPECT_EQ(e->GetTexte(), u"le chat");
}

TEST_F(FixtureEdit, SuggestionRemplaceLeMotEtPlaceLeCurseurApres) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"un cjat dort"));
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));  // keyboard: the caret at 0 is in "un"
  EXPECT_TRUE(e->ItemsSuggestions().empty());
  // The same edit is asked twice: the suggestion items are rebuilt for the word at the caret on
  // each preparation, so "un" gives none and "cjat" gives one.
  e->SetSelStart(4);
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  EXPECT_TRUE(e->ItemAjouter()->GetVisible());
  const auto& LItems = e->ItemsSuggestions();
  ASSERT_EQ(LItems.size(), 2u);  // a separator, then "chat"
  EXPECT_TRUE(LItems[0]->IsLine());
  EXPECT_EQ(LItems[1]->GetCaption(), u"chat");
  LItems[1]->Click();
  EXPECT_EQ(e->GetTexte(), u"un chat dort");
  // The caret lands right after the new word, 3 + 4 = 7, with nothing selected, so typing goes on
  // from there.
  EXPECT_EQ(e->GetSelStart(), 7);
  EXPECT_EQ(e->GetSelLength(), 0);
}

TEST_F(FixtureEdit, SelectionDeDeuxMotsSansElementDeMot) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"un cjat dort"));
  e->SetSelStart(0);
  // Characters 0 to 6 cover "un cjat". With two words selected there is no single word to act on,
  // and preparing the menu must not disturb the selection.
  e->SetSelLength(7);
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  EXPECT_TRUE(e->MotSousMenu().empty());
  EXPECT_FALSE(e->ItemAjouter()->GetVisible());
  EXPECT_TRUE(e->ItemsSuggestions().empty());
  EXPECT_EQ(e->GetSelLength(), 7);
}

TEST_F(FixtureEdit, AjouterAuDictionnaireEtIgnorer) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"Velarin mnage"));
  EXPECT_EQ(e->Marques().size(), 2u);
  e->SetSelStart(2);
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  e->ItemAjouter()->Click();
  // Marks are compared after an explicit check, since the test does not rely on the click alone to
  // refresh them.
  e->VerifierOrthographe();
  ASSERT_EQ(e->Marques().size(), 1u);
  EXPECT_EQ(FFabrique->Derniers.back()->Ajoutes, std::vector<String>{u"Velarin"});
  e->IgnorerMots({u"mnage"});
  e->VerifierOrthographe();
  EXPECT_TRUE(e->Marques().empty());
}

TEST_F(FixtureEdit, MotsIgnoresAvantLeCorrecteurPassentAuPremier) {
  // Created without Edit(), which would initialise the checker at once. Words ignored before there
  // is a checker must be kept and handed to it when it is made.
  std::unique_ptr<TKVSpellRichEdit> e(Creer<TKVSpellRichEdit>(nullptr));
  e->SetTexte(u"zorglub chat");
  e->IgnorerMots({u"zorglub"});
  ASSERT_TRUE(e->InitialiserCorrecteur());
  EXPECT_EQ(FFabrique->Derniers.back()->Ignores, std::vector<String>{u"zorglub"});
  e->VerifierOrthographe();
  EXPECT_TRUE(e->Marques().empty());
}

TEST_F(FixtureEdit, LectureSeuleMenuDeLaPlateformeEtAucuneMarque) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"mnage"));
  // Edit() has already marked "mnage", so this also shows that turning read-only removes existing
  // marks. The false results mean that the control prepared no menu and ran no check.
  e->SetReadOnly(true);
  EXPECT_FALSE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  EXPECT_FALSE(e->VerifierOrthographe());
  EXPECT_TRUE(e->Marques().empty());
}

TEST_F(FixtureEdit, DictionnaireParDefautCreeEtProposeDansLeSousMenu) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"chat"));
  // The temporary folder starts empty and the chosen language blank: initialising the checker is
  // what creates fr_FR.dic and selects that language.
  ASSERT_EQ(e->Dictionnaires().size(), 1u);
  EXPECT_EQ(e->Dictionnaires()[0]->DictLangName, u"fr_FR");
  EXPECT_TRUE(std::filesystem::exists(FDossier + "/fr_FR.dic"));
  ASSERT_EQ(e->ItemDictionnaireActif()->Count(), 1);
  EXPECT_EQ(e->ItemDictionnaireActif()->Items(0)->GetCaption(), u"Français (par défaut)");
  EXPECT_TRUE(e->ItemDictionnaireActif()->Items(0)->GetChecked());
  EXPECT_EQ(LangueDictionnaireChoisie(), u"fr_FR");
  // The settings pages of the desktop do not exist here: their items stay hidden.
  EXPECT_FALSE(e->ItemParametresSaisie()->GetVisible());
  EXPECT_FALSE(e->ItemParametresLangues()->GetVisible());
  // Without a footer the settings items go into the context menu's submenu.
  e->SetShowCharCount(false);
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  EXPECT_TRUE(e->ItemParametresDico()->GetVisible());
  // The settings items exist once and change parent: the context submenu holds them when there is
  // no footer, the footer's own menu when there is one. Each menu has to be prepared before its
  // content is read.
  EXPECT_EQ(e->ItemDictionnairesPersonnalises()->GetParent(), e->ItemParametresDico());
  e->SetShowCharCount(true);
  e->PreparerMenuParametres();
  EXPECT_EQ(e->ItemDictionnairesPersonnalises()->GetParent(), e->MenuParametres()->Items());
}

// --- Limits ------------------------------------------------------------------------

struct TypeCasLimite {
  const char* Nom;
  String Texte;
  // With a SelLongueur of 0 this is simply the caret position.
  int32_t SelDebut;
  int32_t SelLongueur;
  bool Collage;  // paste ACollage, else type "x"
  String Colle;
  // The whole text after the input, line breaks as a single \n.
  String Attendu;
  // Whether the limit hint must be showing, which is the case as soon as any character was refused
  // or cut.
  bool Bulle;
};

// The limit is 10 and what counts is the length after the selection is replaced. Pasting 6
// characters after 7 leaves room for 3, so "abcdef" is cut to "abc" and the hint shows; pasting 2
// over 2 selected keeps the total at 10 with no hint. CR LF is stored as one break, so "01" grows
// by 3.
TEST_F(FixtureEdit, LongueurMaxSaisieEtCollage) {
  const TypeCasLimite LCas[] = {
      {"plein, rien de selectionne: refuse", u"0123456789", 10, 0, false, u"", u"0123456789", true},
      {"plein, un caractere selectionne: remplace", u"0123456789", 3, 1, false, u"", u"012x456789", false},
      {"place: accepte", u"012", 3, 0, false, u"", u"012x", false},
      {"collage coupe a la place", u"0123456", 7, 0, true, u"abcdef", u"0123456abc", true},
      {"collage sans place", u"0123456789", 10, 0, true, u"abc", u"0123456789", true},
      {"collage a la place de la selection", u"0123456789", 0, 2, true, u"ab", u"ab23456789", false},
      {"collage CR LF devient un saut", u"01", 2, 0, true, u"a\r\nb", u"01a\nb", false},
  };
  std::unique_ptr<TKVSkinForm> LPossede(Creer<TKVSkinForm>(nullptr));
  TKVSkinForm& LFiche = *LPossede;
  LFiche.SetBounds(0, 0, 400, 200);
  LFiche.Show();
  for (const auto& c : LCas) {
    // A new edit for each row keeps the hint, undo steps and selection of one case out of the
    // next.
    auto* e = Creer<TKVSpellRichEdit>(&LFiche);
    e->SetParent(&LFiche);
    e->SetBounds(10, 10, 300, 100);
    e->SetMaxLength(10);
    e->SetTexte(c.Texte);
    e->SetSelStart(c.SelDebut);
    e->SetSelLength(c.SelLongueur);
    // Hidden just before the input, so a visible hint can only come from the key or the paste
    // below.
    e->MasquerBulleInfo();
    if (c.Collage) {
      // Goes through the application's real clipboard and replaces whatever it held.
      QApplication::clipboard()->setText(ChaineVersQString(c.Colle));
      e->Editeur()->paste();
    } else {
      Taper(e, Qt::Key_X, QStringLiteral("x"));
    }
    EXPECT_EQ(e->GetTexte(), c.Attendu) << c.Nom;
    EXPECT_EQ(e->BulleInfoVisible(), c.Bulle) << c.Nom;
    if (c.Bulle) {
      EXPECT_EQ(e->TexteBulleInfo(), u"Le nombre de caractères est limité à 10") << c.Nom;
    }
    delete e;
  }
}

TEST_F(FixtureEdit, ToutChangementTropLongEstCoupe) {
  std::unique_ptr<TKVSkinForm> LPossede(Creer<TKVSkinForm>(nullptr));
  TKVSkinForm& LFiche = *LPossede;
  LFiche.Show();
  auto* e = Creer<TKVSpellRichEdit>(&LFiche);
  e->SetParent(&LFiche);
  e->SetMaxLength(5);
  // Writes straight to the Qt editor, past the key and paste handling, to show that the limit
  // holds for changes from elsewhere too: 8 characters become the first 5.
  e->Editeur()->setPlainText(QStringLiteral("abcdefgh"));
  EXPECT_EQ(e->GetTexte(), u"abcde");
  EXPECT_EQ(e->GetSelStart(), 0);
  EXPECT_TRUE(e->BulleInfoVisible());
}

TEST_F(FixtureEdit, RetourRefuseSansWantReturnsMaisMajEntree) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"ab"));
  e->SetWantReturns(false);
  e->SetSelStart(2);
  Taper(e.get(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(e->GetTexte(), u"ab");
  Taper(e.get(), Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
  // A character after the break is needed to see it, because GetTexte trims the ends and would
  // drop a final \n. The break counts as one character, hence 4.
  e->Editeur()->insertPlainText(QStringLiteral("c"));
  EXPECT_EQ(e->GetTexte(), u"ab\nc");
  EXPECT_EQ(e->NombreCaracteres(), 4);
}

TEST_F(FixtureEdit, InsertBasculeLeModeRemplacement) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"ab"));
  EXPECT_FALSE(e->ModeRemplacement());
  // Insert carries no text; it only switches the mode and leaves "ab" as it is.
  Taper(e.get(), Qt::Key_Insert, QString());
  EXPECT_TRUE(e->ModeRemplacement());
}

TEST_F(FixtureEdit, CompteurGriseOuRouge) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u""));
  e->SetMaxLength(100);
  // 90 of 100 is still grey and 91 is red: the colour changes above nine tenths of the limit, not
  // on reaching it.
  e->SetTexte(String(90, u'a'));
  EXPECT_EQ(e->InfoCompteur().FCaption, u"90/100");
  EXPECT_EQ(e->InfoCompteur().FCaptionClr, mfcGrayed);
  e->SetTexte(String(91, u'a'));
  EXPECT_EQ(e->InfoCompteur().FCaptionClr, mfcRed);
  // The handler gets the computed information by reference and may replace it; the optional flag
  // then tells the caller that the caption is no longer the standard one.
  e->OnCountChar = [](TComponent*, StringView, TCountCharInfo& i) {
    i.FTxtLength = 1;
    i.FCaption = u"1 mot";
  };
  bool LModifie = false;
  EXPECT_EQ(e->InfoCompteur(&LModifie).FCaption, u"1 mot");
  EXPECT_TRUE(LModifie);
}

TEST_F(FixtureEdit, PiedAuDessusDeTroisLignes) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u""));
  const int32_t h = e->HauteurLigneTexte();
  // The footer needs more than three lines of height: at exactly 3 * h it is hidden, at 4 * h it
  // takes one band. Turning the counter off removes it whatever the height.
  e->SetBounds(0, 0, 200, 3 * h);
  EXPECT_FALSE(e->PiedVisible());
  e->SetBounds(0, 0, 200, 4 * h);
  EXPECT_TRUE(e->PiedVisible());
  EXPECT_EQ(e->RectPied().Height(), e->HauteurBande());
  e->SetShowCharCount(false);
  EXPECT_FALSE(e->PiedVisible());
}

struct TypeCasHauteur {
  const char* Nom;
  TypeParametresHauteurAuto P;
  // In pixels, written in the table as border + lines + bands so that each part can be read
  // separately.
  int32_t Attendu;
};

// Needs no control, since the height comes from the parameters alone. Lines are 13 high and a band
// 15; the border adds 4, and the counter and the caption one band each. At least three lines are
// reserved, and a visible maximum of 0 means no cap: twelve lines with a maximum of 5 give 4 + 5 *
// 13 + 15 = 84. A Return being typed counts as one more line, so 3 lines take 4 * 13 = 52.
TEST(HauteurAutomatique, Table) {
  const TypeCasHauteur LCas[] = {
      {"une ligne: trois au moins", {1, false, 0, true, true, false, 13, 15}, 4 + 39 + 15},
      {"cinq lignes", {5, false, 0, true, true, false, 13, 15}, 4 + 65 + 15},
      {"douze lignes, cinq visibles", {12, false, 5, true, true, false, 13, 15}, 4 + 65 + 15},
      {"retour en cours ajoute une ligne", {3, true, 0, true, true, false, 13, 15}, 4 + 52 + 15},
      {"sans bord ni compteur", {4, false, 0, false, false, false, 13, 15}, 52},
      {"legende", {1, false, 0, true, false, true, 13, 15}, 4 + 39 + 15},
  };
  for (const auto& c : LCas) EXPECT_EQ(CalculerHauteurAutomatique(c.P), c.Attendu) << c.Nom;
}

TEST_F(FixtureEdit, HauteurAutomatiqueDuControle) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"a"));
  // Same rule on a live control, with the line and band heights measured from its font: one line
  // of text still takes three, twelve are capped at five, and a caption adds a second band to the
  // counter's.
  e->SetMaxVisibleLines(5);
  e->SetAutoSize(true);
  const int32_t h = e->HauteurLigneTexte();
  const int32_t b = e->HauteurBande();
  EXPECT_EQ(e->GetHeight(), 4 + 3 * h + b);
  e->SetTexte(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
  e->AjusterHauteur();
  EXPECT_EQ(e->GetHeight(), 4 + 5 * h + b);
  e->SetCaption(u"Description");
  e->AjusterHauteur();
  EXPECT_EQ(e->GetHeight(), 4 + 5 * h + 2 * b);
}

// The state goes from 0 (text set by code) to 1 (typed into) to 2 (end of editing reported). A
// second loss of focus without a new change calls OnKillFocus again but not OnEndEdit.
TEST_F(FixtureEdit, FinDEditionUneFois) {
  std::unique_ptr<TKVSkinForm> LPossede(Creer<TKVSkinForm>(nullptr));
  TKVSkinForm& LFiche = *LPossede;
  auto* e = Creer<TKVSpellRichEdit>(&LFiche);
  e->SetParent(&LFiche);
  auto* LAutre = Creer<TKVSpellRichEdit>(&LFiche);
  LAutre->SetParent(&LFiche);
  LAutre->SetTop(130);
  LFiche.SetBounds(0, 0, 400, 300);
  LFiche.Show();
  LFiche.activateWindow();
  int LFins = 0;
  int LSorties = 0;
  e->OnEndEdit = [&](TComponent*) { ++LFins; };
  e->OnKillFocus = [&](TComponent*) { ++LSorties; };
  e->SetTexte(u"texte");
  EXPECT_EQ(e->EtatModification(), 0);
  e->Editeur()->setFocus();
  Taper(e, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(e->EtatModification(), 1);
  // Sent by hand so that the result does not depend on the window system really moving the focus.
  QFocusEvent LSortie(QEvent::FocusOut);
  QApplication::sendEvent(e->Editeur(), &LSortie);
  EXPECT_EQ(LFins, 1);
  EXPECT_EQ(e->EtatModification(), 2);
  QApplication::sendEvent(e->Editeur(), &LSortie);
  EXPECT_EQ(LFins, 1);
  EXPECT_EQ(LSorties, 2);
}

TEST_F(FixtureEdit, TexteRogneEtTronqueALaLimiteConseillee) {
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"  chat dort \n"));
  EXPECT_EQ(e->GetTexte(), u"chat dort");
  // The advised length, unlike SetMaxLength, leaves the text whole: it is reported as too long,
  // and the cut version, "chat" for 4, is returned separately.
  e->SetLongueurConseillee(4);
  EXPECT_EQ(e->TexteTronqueALimiteConseillee(), u"chat");
  EXPECT_TRUE(e->TexteTropLong());
  e->SetAutoTrim(false);
  e->SetTexte(u" a ");
  EXPECT_EQ(e->GetTexte(), u" a ");
}

}  // namespace

namespace {

// Takes the place of the link opener and records the addresses instead of opening anything. They
// are stored as String because a view may not outlive the call.
class TOuvreurEspion : public IOuvreurLiens {
 public:
  bool Ouvrir(StringView AAdresse) override {
    Ouverts.emplace_back(AAdresse);
    return true;
  }
  std::vector<String> Ouverts;
};

// The point of the control over a character of the text.
QPoint PointSurCaractere(TKVSpellRichEdit* e, int32_t APosition) {
  // A cursor of its own, so the edit's caret and selection stay where they are. The rectangle is
  // that of the caret before the character, in viewport coordinates; 2 pixels to the right falls
  // on the character itself.
  QTextCursor c(e->Editeur()->document());
  c.setPosition(APosition);
  const QRect r = e->Editeur()->cursorRect(c);
  return QPoint(r.left() + 2, r.center().y());
}

// Press and release at the same point make a click rather than a drag. The point is in viewport
// coordinates, as PointSurCaractere returns it.
void CliquerTexte(TKVSpellRichEdit* e, QPoint AViewport) {
  QWidget* v = e->Editeur()->viewport();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent m(t, QPointF(AViewport), QPointF(v->mapToGlobal(AViewport)), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &m);
  }
}

TEST_F(FixtureEdit, LiensSoulignesOuvertsAuClicEtSansMarque) {
  TOuvreurEspion LEspion;
  TOuvreurLiensTemporaire LOuvreur(LEspion);
  std::unique_ptr<TKVSkinForm> F(Creer<TKVSkinForm>(nullptr));
  F->SetBounds(0, 0, 600, 200);
  auto* e = Creer<TKVSpellRichEdit>(F.get());
  e->SetParent(F.get());
  e->SetBounds(10, 10, 560, 120);
  F->Show();
  e->SetTexte(u"le chat https://exemple.fr/zorglub, mailto:a@b.fr www.x.fr file:///etc/passwd");
  e->InitialiserCorrecteur();
  e->VerifierOrthographe();
  // Only addresses written in full that a control may open are links; closing punctuation stays out.
  ASSERT_EQ(e->Liens().size(), 2u);
  // "le chat " is 8 characters, and the first address runs for 26, to 34. The comma and the space
  // put the second at 36; with its 13 characters it ends at 49.
  EXPECT_EQ(e->Liens()[0].Debut, 8);
  EXPECT_EQ(e->Liens()[0].Adresse, u"https://exemple.fr/zorglub");
  EXPECT_EQ(e->Liens()[1].Debut, 36);
  EXPECT_EQ(e->Liens()[1].Adresse, u"mailto:a@b.fr");
  int LSoulignes = 0;
  for (const QTextEdit::ExtraSelection& s : e->Editeur()->extraSelections())
    if (s.format.isAnchor()) {
      ++LSoulignes;
      EXPECT_TRUE(s.format.fontUnderline());
      EXPECT_EQ(s.format.foreground().color(), CouleurVersQColor(CouleurLien()));
    }
  EXPECT_EQ(LSoulignes, 2);
  // Words inside links are not marked; those after them are.
  ASSERT_FALSE(e->Marques().empty());
  // 49 is the end of the second link. The "zorglub" inside the first address would be marked if
  // links were not skipped.
  for (const auto& m : e->Marques()) EXPECT_TRUE(m.Debut >= 49) << m.Debut;
  // The address is the hint over the link; a click opens it, a click elsewhere does not.
  const QPoint LSurLien = PointSurCaractere(e, 12);
  // LienA expects coordinates of the control, while the click helper expects those of the
  // viewport, hence the mapping here only.
  const QPoint c = e->Editeur()->viewport()->mapTo(e, LSurLien);
  EXPECT_EQ(e->LienA(TPoint{c.x(), c.y()}), u"https://exemple.fr/zorglub");
  const QPoint LSurChat = e->Editeur()->viewport()->mapTo(e, PointSurCaractere(e, 4));
  EXPECT_EQ(e->LienA(TPoint{LSurChat.x(), LSurChat.y()}), u"");
  CliquerTexte(e, PointSurCaractere(e, 4));
  EXPECT_TRUE(LEspion.Ouverts.empty());
  CliquerTexte(e, LSurLien);
  EXPECT_EQ(LEspion.Ouverts, std::vector<String>{u"https://exemple.fr/zorglub"});
  // Without EnableURLs: plain text, checked like the rest.
  e->SetEnableURLs(false);
  EXPECT_TRUE(e->Liens().empty());
  e->VerifierOrthographe();
  // Between 8 and 49 lies what used to be the links: a mark there shows that their words are now
  // checked.
  EXPECT_TRUE(std::ranges::any_of(e->Marques(), [](const auto& m) { return m.Debut < 49 && m.Debut >= 8; }));
}

TEST_F(FixtureEdit, TabulationSelonWantTabs) {
  std::unique_ptr<TKVSkinForm> F(Creer<TKVSkinForm>(nullptr));
  F->SetBounds(0, 0, 400, 200);
  auto* e = Creer<TKVSpellRichEdit>(F.get());
  e->SetParent(F.get());
  e->SetBounds(10, 10, 300, 100);
  F->Show();
  EXPECT_FALSE(e->GetWantTabs());
  // Qt's property is the opposite of WantTabs: when Tab moves the focus, it is not typed.
  EXPECT_TRUE(e->Editeur()->tabChangesFocus());
  e->SetWantTabs(true);
  EXPECT_FALSE(e->Editeur()->tabChangesFocus());
  e->SetMaxLength(4);
  e->SetTexte(u"abc");
  e->SetSelStart(3);
  Taper(e, Qt::Key_Tab, QStringLiteral("\t"));
  // The raw text is compared because GetTexte trims the ends, where the tab is. "abc" plus a tab
  // makes exactly 4, so the limit is reached but not passed.
  EXPECT_EQ(e->GetTexteBrut(), u"abc\t");
  EXPECT_FALSE(e->BulleInfoVisible());
  // The text is full: Tab is refused like a character.
  Taper(e, Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(e->GetTexteBrut(), u"abc\t");
  EXPECT_TRUE(e->BulleInfoVisible());
}

}  // namespace
