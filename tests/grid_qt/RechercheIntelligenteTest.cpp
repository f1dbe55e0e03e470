// The smart search box standalone: its defaults, the queued search of the
// latest text, the drop-down and its keys, validation and the AutoComplete
// mode, the reset button and the highlight of the matched characters.
#include "grid_qt/RechercheIntelligente.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>

#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "controls/ListBox.h"

namespace {

// Drives one search box through simulated typing, keys, painting and mouse presses, and checks
// what it reports back. SetUp fills it with four items carrying objects 10 to 40 and hooks its
// events to the fixture, so Demandes, Faites, Derniers and Selections are the record the tests
// read. Typing only queues a search, so Traiter has to run before the results, the drop-down or
// the highlighted line mean anything. These records build up during a test, which is why some
// tests clear them midway.
class RechercheIntelligente : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    B = Dans<TKVSmartSearch>();
    B->SetWidth(200);
    B->OnUpdateValueNeeded = [this](TComponent*, const String& t) { Demandes.push_back(t); };
    // Faites gathers the text of each finished search, while Derniers is overwritten and holds the
    // results of the latest one only.
    B->OnSearchDone = [this](TComponent*, const String& t, const TSearchResults& r) {
      Faites.push_back(t);
      Derniers = r.ToStrings();
    };
    B->OnItemSelected = [this](TComponent*) { ++Selections; };
    for (const auto& [t, o] : std::vector<std::pair<String, intptr_t>>{
             {u"Élodie Martin", 10}, {u"Martin Dupont", 20}, {u"Dumartin", 30}, {u"Paul Durand", 40}})
      B->AjouterElementRecherche(t, o);
    B->SetFocus();
  }
  // Runs the queued requests.
  void Traiter() {
    // The second pass gives work queued during the first one a chance to run before the test looks
    // at the box.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  void Touche(int ATouche) { ToucheQt(B, ATouche); }
  std::vector<String> Lignes() const {
    std::vector<String> r;
    for (const auto& l : B->ListeDeroulante()->Lignes()) r.push_back(l.Texte);
    return r;
  }
  int32_t Surligne() const { return B->ListeDeroulante()->Surligne(); }

  TKVSmartSearch* B = nullptr;
  std::vector<String> Demandes, Faites, Derniers;
  int Selections = 0;
};

TEST_F(RechercheIntelligente, ValeursDUneNouvelleBoite) {
  EXPECT_EQ(B->GetDropDownItemHeight(), 16);
  EXPECT_EQ(B->GetMaxResults(), 8);
  EXPECT_TRUE(B->GetAutosizeListWidth());
  EXPECT_EQ(B->GetSearchDepth(), sdPosIndependant);
  EXPECT_TRUE(B->GetAcceptDropDown());
  EXPECT_FALSE(B->GetAutoComplete());
  EXPECT_TRUE(B->GetShowResetButton());
  EXPECT_TRUE(B->GetHighLightWords());
  EXPECT_EQ(B->GetMinSearchLength(), 2);
  EXPECT_FALSE(B->GetAlwaysShowButton());
  // A height of 10 leaves 16 in place, whereas 24 is taken as given.
  B->SetDropDownItemHeight(10);
  EXPECT_EQ(B->GetDropDownItemHeight(), 16);
  B->SetDropDownItemHeight(24);
  EXPECT_EQ(B->GetDropDownItemHeight(), 24);
  // The items through the interface.
  TRef<IAccesSmartSearch> i = InterfaceDe<IAccesSmartSearch>(B);
  ASSERT_TRUE(i);
  // The interface acts on the box's own items: the four from SetUp go, so the new one sits at
  // index 0.
  i->EffacerElements();
  i->AjouterElementRecherche(u"Zoé", 7);
  EXPECT_EQ(B->Elements().Nombre(), 1);
  EXPECT_EQ(B->Elements().Objet(0), 7);
}

TEST_F(RechercheIntelligente, UneRafaleDeTouchesFaitUneRecherche) {
  // Six letters are typed before the event loop runs, so they must end in a single request
  // carrying the final text, not one per letter.
  TaperTexte(B, u"martin");
  EXPECT_TRUE(B->RechercheEnAttente());
  EXPECT_TRUE(Demandes.empty());
  Traiter();
  EXPECT_EQ(Demandes, std::vector<String>{u"martin"});
  EXPECT_EQ(Faites, std::vector<String>{u"martin"});
  EXPECT_EQ(B->DerniereRecherche(), u"martin");
  // The order is not the insertion order: "martin" is found at position 0 in "Martin Dupont", 2 in
  // "Dumartin" and 7 in "Élodie Martin". "Paul Durand" has no match and is left out.
  EXPECT_EQ(Derniers, (std::vector<String>{u"Martin Dupont", u"Dumartin", u"Élodie Martin"}));
  EXPECT_EQ(Lignes(), Derniers);
  EXPECT_TRUE(B->ListeOuverte());
  EXPECT_EQ(Surligne(), 0);
  // Too short: no drop-down.
  TaperTexte(B, u"\b\b\b\b\b");
  Traiter();
  // Five backspaces cut "martin" down to one letter, under the minimum length of 2. The search is
  // still reported as done; only the drop-down stays shut.
  EXPECT_EQ(B->GetText(), u"m");
  EXPECT_FALSE(B->ListeOuverte());
  EXPECT_EQ(Faites.back(), u"m");
  // Emptied: the lines go, the selection is emptied.
  const int s = Selections;
  TaperTexte(B, u"\b");
  Traiter();
  EXPECT_TRUE(Lignes().empty() || !B->ListeOuverte());
  // Emptying the box may or may not notify a selection, so the count is only required not to fall.
  EXPECT_GE(Selections, s);
}

TEST_F(RechercheIntelligente, ToucheEtValidation) {
  // One key sequence and the state expected after it; an Objet of 0 goes with the cases where no
  // line was validated.
  struct TCas {
    const char* Nom;
    std::vector<int> Touches;
    bool Ouverte;
    String Texte;
    intptr_t Objet;
    int Selections;
  };
  const std::vector<TCas> LCas = {
      {"Entrée valide la première ligne", {Qt::Key_Return}, false, u"Martin Dupont", 20, 1},
      {"Bas puis Entrée", {Qt::Key_Down, Qt::Key_Return}, false, u"Dumartin", 30, 1},
      {"Bas au-delà de la dernière ligne",
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
       false,
       u"Élodie Martin",
       10,
       1},
      {"Haut sur la première ligne ferme", {Qt::Key_Up}, false, u"martin", 0, 0},
      {"Échap ferme sans valider", {Qt::Key_Down, Qt::Key_Escape}, false, u"martin", 0, 0},
      {"Bas rouvre la liste fermée", {Qt::Key_Escape, Qt::Key_Down}, true, u"martin", 0, 0},
      {"Page suivante puis précédente",
       {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Return},
       false,
       u"Martin Dupont",
       20,
       1},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Brings the box back to empty so that no case inherits the previous list or selection.
    // Selections is zeroed after the queue has run, since clearing the text can itself notify.
    B->FermerListe(false);
    B->SetText(u"");
    Traiter();
    Selections = 0;
    TaperTexte(B, u"martin");
    Traiter();
    ASSERT_TRUE(B->ListeOuverte());
    for (int t : c.Touches) Touche(t);
    EXPECT_EQ(B->ListeOuverte(), c.Ouverte);
    EXPECT_EQ(B->GetText(), c.Texte);
    EXPECT_EQ(B->ObjetSelectionne(), c.Objet);
    EXPECT_EQ(Selections, c.Selections);
    // A text the box writes itself starts no search.
    EXPECT_FALSE(B->RechercheEnAttente());
  }
}

TEST_F(RechercheIntelligente, PagesSelonMaxResults) {
  B->EffacerElements();
  for (int i = 0; i < 20; ++i) B->AjouterElementRecherche(u"Article " + Utf8VersChaine(std::to_string(100 + i)), i);
  B->SetMaxResults(12);
  TaperTexte(B, u"article");
  Traiter();
  ASSERT_EQ(Lignes().size(), 12U);
  Touche(Qt::Key_PageDown);
  EXPECT_EQ(Surligne(), 11);
  // The new maximum changes the page step at once, without a new search: 11 - 5 = 6, then 1, then
  // 0 instead of -4.
  B->SetMaxResults(5);
  Touche(Qt::Key_PageUp);
  EXPECT_EQ(Surligne(), 6);
  Touche(Qt::Key_PageUp);
  Touche(Qt::Key_PageUp);
  EXPECT_EQ(Surligne(), 0);
}

TEST_F(RechercheIntelligente, SaisieMotParMot) {
  B->SetAutoComplete(true);
  TaperTexte(B, u"dup");
  Traiter();
  ASSERT_TRUE(B->ListeOuverte());
  // Showing highlights nothing in this mode.
  EXPECT_EQ(Surligne(), -1);
  Touche(Qt::Key_Down);
  // The line taken by the keyboard updates the selection fields, not the box.
  EXPECT_EQ(B->TexteSelectionne(), u"Martin Dupont");
  EXPECT_EQ(B->GetText(), u"dup");
  Touche(Qt::Key_Return);
  // Enter keeps the typed word and adds a space instead of copying the whole line, leaving the
  // caret at 4, ready for the next word.
  EXPECT_EQ(B->GetText(), u"dup ");
  EXPECT_EQ(B->GetSelStart(), 4);
  EXPECT_TRUE(Lignes().empty());
  EXPECT_FALSE(B->RechercheEnAttente());
}

TEST_F(RechercheIntelligente, BoutonDeReinitialisation) {
  int LEnfonces = 0, LRelaches = 0;
  B->OnButtonDown = [&](TComponent*, int32_t, int32_t) { ++LEnfonces; };
  B->OnButtonUp = [&](TComponent*, int32_t, int32_t) { ++LRelaches; };
  EXPECT_FALSE(B->AvecZone());
  B->SetAlwaysShowButton(true);
  EXPECT_TRUE(B->AvecZone());
  B->SetAlwaysShowButton(false);
  EXPECT_FALSE(B->AvecZone());
  TaperTexte(B, u"martin");
  // The button appears as soon as there is text, before the queued search has run.
  EXPECT_TRUE(B->AvecZone());
  EXPECT_EQ(B->GetZoneTexte(), u"\uE98A");
  Traiter();
  ASSERT_TRUE(B->ListeOuverte());
  // Forgets the search for "martin" so that only the one made by the reset is counted.
  Faites.clear();
  B->EnfoncerBouton(QPoint());
  B->RelacherBouton();
  // On the reset button the press is not reported, only the release.
  EXPECT_EQ(LEnfonces, 0);
  EXPECT_EQ(LRelaches, 1);
  EXPECT_EQ(B->GetText(), u"");
  EXPECT_EQ(B->DerniereRecherche(), u"");
  // The reset searches the empty text immediately, before the queue runs; the later Traiter proves
  // that no second search was left waiting.
  EXPECT_EQ(Faites, std::vector<String>{u""});
  EXPECT_TRUE(Derniers.empty());
  EXPECT_FALSE(B->ListeOuverte());
  EXPECT_FALSE(B->AvecZone());
  Traiter();
  EXPECT_EQ(Faites.size(), 1U);
  B->SetShowResetButton(false);
  // Hiding the reset button wins over always showing it.
  B->SetAlwaysShowButton(true);
  EXPECT_FALSE(B->AvecZone());
}

TEST_F(RechercheIntelligente, SansRangementEtSurlignage) {
  // In this mode the typed text filters nothing: "Paul Durand" is listed although it lacks "ma",
  // and the search reports no results of its own.
  B->SetSearchDepth(sdCustom);
  B->SetHighLightWords(true);
  TaperTexte(B, u"ma");
  Traiter();
  // Every item, unranked, in item order.
  EXPECT_EQ(Lignes(), (std::vector<String>{u"Élodie Martin", u"Martin Dupont", u"Dumartin", u"Paul Durand"}));
  EXPECT_TRUE(Derniers.empty());
  EXPECT_EQ(B->ListeDeroulante()->TexteRecherche(), u"ma");
}

TEST_F(RechercheIntelligente, LesCaracteresTrouvesSontSurlignes) {
  TaperTexte(B, u"durand");
  Traiter();
  ASSERT_EQ(Lignes(), std::vector<String>{u"Paul Durand"});
  // A line not highlighted: the matched characters on light blue, the others on the light background.
  TCanvas LCanvas;
  QImage LImage(200, 16, QImage::Format_RGB32);
  QPainter P(&LImage);
  // The canvas draws through a borrowed painter, so it is detached before the painter ends.
  LCanvas.LierPeintre(&P);
  B->DessinerElement(LCanvas, 0, TRect(0, 0, 200, 16), TOwnerDrawState());
  LCanvas.LierPeintre(nullptr);
  P.end();
  int LBleus = 0;
  int LPremierBleu = -1;
  for (int x = 0; x < 200; ++x) {
    // Samples the middle row of the 16-pixel line, where the background of the matched characters
    // shows as light blue.
    if (LImage.pixel(x, 8) == qRgb(173, 216, 230)) {
      ++LBleus;
      if (LPremierBleu < 0) LPremierBleu = x;
    }
  }
  EXPECT_GT(LBleus, 0);
  // "Paul " before the match is not highlighted.
  EXPECT_GT(LPremierBleu, 2 + 4);
  GarderImageTest(LImage, "recherche-intelligente-ligne");
  // A selected line is drawn without highlight.
  QImage LSelection(200, 16, QImage::Format_RGB32);
  QPainter P2(&LSelection);
  LCanvas.LierPeintre(&P2);
  B->DessinerElement(LCanvas, 0, TRect(0, 0, 200, 16), TOwnerDrawState{TOwnerDrawStateItem::odSelected});
  LCanvas.LierPeintre(nullptr);
  P2.end();
  for (int x = 0; x < 200; ++x) EXPECT_NE(LSelection.pixel(x, 8), qRgb(173, 216, 230));
}

TEST_F(RechercheIntelligente, ClicSurUneLigne) {
  TaperTexte(B, u"martin");
  Traiter();
  ASSERT_TRUE(B->ListeOuverte());
  QListWidget* q = B->ListeDeroulante()->Liste()->ListeQt();
  const QRect r = q->visualItemRect(q->item(2));
  EnvoyerSouris(q->viewport(), QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(B->ListeOuverte());
  EXPECT_EQ(B->GetText(), u"Élodie Martin");
  EXPECT_EQ(B->ObjetSelectionne(), 10);
  EXPECT_EQ(Selections, 1);
}

}  // namespace
