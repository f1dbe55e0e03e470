// The HTML viewer: layout and scrolling, zoom with Ctrl+wheel, selection by
// dragging and its copy, F3 through a search, links through the link opener,
// and the form items edited in place. Fake font metrics (every character em/2
// wide, lines em high) give exact positions.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <algorithm>

#include "ApplicationQtTest.h"
#include "MinuteriesVirtuelles.h"
#include "ModeSombreTemporaire.h"
#include "OuvreurLiensEspion.h"
#include "PixelsTest.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "controls/OuvreurLiens.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/PontQt.h"

namespace {

class Visionneuse : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 420, 320);
    FFenetre->SetColor(clWhite);
    V = Creer<TKVHTMLViewer>(FFenetre);
    V->SetParent(FFenetre);
    V->SetBounds(10, 10, 400, 300);
    FFenetre->show();
  }
  void TearDown() override { delete FFenetre; }

  // The rectangle (document coordinates) of the painted piece of text AMorceau.
  TRect Morceau(StringView AMorceau, int32_t AOccurrence = 0) {
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText)
        for (size_t i = 0; i < t->TextArray().size() && i < t->FRects.size(); ++i)
          if (t->TextArray()[i] == AMorceau && AOccurrence-- == 0) return t->FRects[i];
    String LMorceaux;
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText)
        for (const String& m : t->TextArray()) LMorceaux += u"[" + m + u"]";
    ADD_FAILURE() << "no piece " << ChaineVersUtf8(AMorceau) << " among " << ChaineVersUtf8(LMorceaux);
    return TRect();
  }
  // The first input (or select, text area) whose name is AName, its AIndex-th one.
  THtmlInLine* Element(StringView ANom, int32_t AIndice = 0) {
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (THtmlInLine* e = n->CommeEnLigne(); e && e->GetName() == ANom && AIndice-- == 0) return e;
    ADD_FAILURE() << "no item " << ChaineVersUtf8(ANom);
    return nullptr;
  }
  // Document point → zone point.
  QPoint Zone(TPoint P) { return QPoint(P.X, P.Y - V->GetPosition()); }
  QPoint Centre(const TRect& R) { return Zone(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); }
  void Souris(QEvent::Type AType, QPoint P, Qt::MouseButton ABouton, Qt::MouseButtons ABoutons,
              Qt::KeyboardModifiers AModifs = Qt::NoModifier) {
    QMouseEvent E(AType, QPointF(P), QPointF(V->Zone().mapToGlobal(P)), ABouton, ABoutons, AModifs);
    QCoreApplication::sendEvent(&V->Zone(), &E);
  }
  void Cliquer(QPoint P) {
    Souris(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
    Souris(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  }
  void Glisser(QPoint ADe, QPoint AA) {
    Souris(QEvent::MouseButtonPress, ADe, Qt::LeftButton, Qt::LeftButton);
    const QPoint LMilieu = (ADe + AA) / 2;
    Souris(QEvent::MouseMove, LMilieu, Qt::NoButton, Qt::LeftButton);
    Souris(QEvent::MouseMove, AA, Qt::NoButton, Qt::LeftButton);
    Souris(QEvent::MouseButtonRelease, AA, Qt::LeftButton, Qt::NoButton);
  }
  void Touche(QWidget* AWidget, int ATouche, Qt::KeyboardModifiers AModifs = Qt::NoModifier) {
    QKeyEvent E(QEvent::KeyPress, ATouche, AModifs);
    QCoreApplication::sendEvent(AWidget, &E);
  }
  void Molette(int ADelta, Qt::KeyboardModifiers AModifs) {
    QWheelEvent E(QPointF(50, 50), QPointF(V->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                  AModifs, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&V->Zone(), &E);
  }
  static String Paragraphes(int32_t ANombre, StringView ATexte) {
    String LHtml;
    for (int32_t i = 0; i < ANombre; ++i) LHtml += u"<p>" + String(ATexte) + u"</p>";
    return LHtml;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TMinuteriesVirtuelles FTemps;
  TWinControl* FFenetre = nullptr;
  TKVHTMLViewer* V = nullptr;
};

TEST_F(Visionneuse, UnDocumentPlusHautQueLeControleMontreLaBarre) {
  ASSERT_TRUE(V->SetHTMLString(Paragraphes(60, u"Une ligne de texte")));
  EXPECT_TRUE(V->EstDispose());
  EXPECT_TRUE(V->VertScrollBar().GetVisible());
  EXPECT_GT(V->VertScrollBar().GetRange(), 300);
  EXPECT_EQ(V->Zone().GetWidth(), 400 - TScrollingWinControl::EpaisseurBarre());
  EXPECT_EQ(V->Zone().GetHeight(), 300);
  // The keys scroll while the bar shows.
  Touche(V, Qt::Key_PageDown);
  EXPECT_EQ(V->GetPosition(), 300);
  Touche(V, Qt::Key_Up);
  EXPECT_EQ(V->GetPosition(), 290);
  Touche(V, Qt::Key_End);
  EXPECT_EQ(V->GetPosition(), V->VertScrollBar().PositionMax());
  Touche(V, Qt::Key_Home);
  EXPECT_EQ(V->GetPosition(), 0);
  // The wheel moves by the bar's increment; OnScroll each time, OnPostScroll after the delay.
  int LDefilements = 0, LFins = 0;
  V->OnScroll = [&](TKVCustomHTMLViewer*) { ++LDefilements; };
  V->OnPostScroll = [&](TKVCustomHTMLViewer*) { ++LFins; };
  Molette(-120, Qt::NoModifier);
  EXPECT_EQ(V->GetPosition(), V->VertScrollBar().GetIncrement());
  EXPECT_EQ(LDefilements, 1);
  EXPECT_TRUE(V->MinuterieActive(6));
  FTemps.Avancer(499);
  EXPECT_EQ(LFins, 0);  // the end of scrolling comes half a second after the last step
  FTemps.Avancer(1);
  EXPECT_EQ(LFins, 1);

  // With RemoveScroll the document is cut and the whole width used.
  V->SetRemoveScroll(true);
  V->LayoutDocument(dmHaut);
  EXPECT_FALSE(V->VertScrollBar().GetVisible());
  EXPECT_EQ(V->Zone().GetWidth(), 400);
  EXPECT_EQ(V->GetHeight(), 300);
}

TEST_F(Visionneuse, LimitesDeLargeurEtDeHauteur) {
  V->SetLargeurEtHauteurMax(300, 200);
  ASSERT_TRUE(V->SetHTMLString(Paragraphes(40, u"Du texte")));
  // Unaligned: the document's width plus the bar, at most 200 high.
  const TRect R = V->CalculerTailleDocument(300 + TScrollingWinControl::EpaisseurBarre());
  EXPECT_EQ(V->GetWidth(), R.Right + TScrollingWinControl::EpaisseurBarre());
  EXPECT_EQ(V->GetHeight(), 200);
  EXPECT_TRUE(V->VertScrollBar().GetVisible());
  // A short document: the height of the document.
  ASSERT_TRUE(V->SetHTMLString(u"<p>Court</p>"));
  EXPECT_LT(V->GetHeight(), 200);
  EXPECT_FALSE(V->VertScrollBar().GetVisible());
}

TEST_F(Visionneuse, SelectionSurTroisLignesEtSaCopie) {
  ASSERT_TRUE(V->SetHTMLString(u"<p>un deux trois<br>quatre cinq six<br>sept huit neuf</p>"));
  const TRect LDeux = Morceau(u"deux ");
  const TRect LHuit = Morceau(u"huit ");
  Glisser(Centre(LDeux), Centre(LHuit));
  // The end of the first line from the start point, the whole middle line, the start of the
  // last up to the end point; CR LF only between lines.
  EXPECT_EQ(ChaineVersUtf8(V->GetSelectedText()), "deux trois\r\nquatre cinq six\r\nsept huit ");
  Touche(V, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringVersChaine(QGuiApplication::clipboard()->text()), V->GetSelectedText());
  // The overlay is painted over the selected pieces: the highlight colour tints them.
  GarderImageTest(V->grab().toImage(), "visionneuse-selection");

  // Two pieces of one line: no line break between them.
  V->ClearSelection();
  Glisser(Centre(Morceau(u"un ")), Centre(LDeux));
  EXPECT_EQ(ChaineVersUtf8(V->GetSelectedText()), "un deux ");
  // A click without moving clears the selection; it is the viewer's click.
  int LClics = 0;
  V->OnClick = [&](TComponent* ASender) { LClics += ASender == V ? 1 : 100; };
  Cliquer(Centre(LDeux));
  EXPECT_TRUE(V->Selection().empty());
  EXPECT_EQ(LClics, 1);
  // Ctrl+C with nothing selected puts an empty text on the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
  Touche(V, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  // Ctrl+A takes every line.
  Touche(V, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(ChaineVersUtf8(V->GetSelectedText()), "un deux trois\r\nquatre cinq six\r\nsept huit neuf");
  // Without SelectText, dragging selects nothing.
  V->ClearSelection();
  V->SetSelectText(false);
  Glisser(Centre(LDeux), Centre(LHuit));
  EXPECT_TRUE(V->Selection().empty());
}

TEST_F(Visionneuse, CtrlMoletteZoomeEtLaMiseEnPageSuit) {
  ASSERT_TRUE(V->SetHTMLString(Paragraphes(30, u"Une ligne de texte assez longue")));
  const int32_t LAvant = V->VertScrollBar().GetRange();
  int LApresZoom = 0;
  V->OnPostZoom = [&](TKVCustomHTMLViewer*) { ++LApresZoom; };
  Molette(120, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(V->GetZoom(), 2.0f);
  EXPECT_EQ(ChaineVersUtf8(V->LibelleZoom()), "X 2");
  EXPECT_EQ(V->GetPosition(), 0);  // the wheel zoomed, it did not scroll
  ASSERT_TRUE(V->MinuterieActive(3));
  GarderImageTest(V->grab().toImage(), "visionneuse-zoom");
  FTemps.Avancer(499);
  EXPECT_EQ(LApresZoom, 0);  // laid out again half a second after the last step
  FTemps.Avancer(1);
  EXPECT_EQ(LApresZoom, 1);
  EXPECT_TRUE(V->LibelleZoom().empty());
  // Laid out again at twice the size.
  EXPECT_GT(V->VertScrollBar().GetRange(), LAvant * 9 / 5);
  // Above 1 a step adds one; under 1 a step halves.
  Molette(120, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(V->GetZoom(), 3.0f);
  Molette(-120, Qt::ControlModifier);
  Molette(-120, Qt::ControlModifier);
  Molette(-120, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(V->GetZoom(), 0.5f);
  EXPECT_EQ(ChaineVersUtf8(V->LibelleZoom()), "X 0,50");
  // Ctrl+0 comes back to 1.
  Touche(V, Qt::Key_0, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(V->GetZoom(), 1.0f);
  EXPECT_EQ(V->VertScrollBar().GetRange(), LAvant);

  // A viewer narrower than 50 "0" does not zoom, outside developer mode.
  V->SetAlign(alNone);
  V->SetBounds(0, 0, 200, 300);
  V->LayoutDocument(dmHaut);
  Molette(120, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(V->GetZoom(), 1.0f);
  const bool LDebug = std::exchange(OptionsLibrairies().debug, true);
  EXPECT_TRUE(V->PasZoom(1));
  OptionsLibrairies().debug = LDebug;
  EXPECT_FLOAT_EQ(V->GetZoom(), 2.0f);
}

TEST_F(Visionneuse, F3VaAuMotSuivant) {
  String LHtml = Paragraphes(10, u"rien") + u"<p>une cible ici</p>" + Paragraphes(20, u"rien") +
                 u"<p>la Cible encore</p>" + Paragraphes(20, u"rien") + u"<p>cible enfin</p>" +
                 Paragraphes(30, u"rien");
  ASSERT_TRUE(V->SetHTMLString(LHtml));
  ASSERT_EQ(V->RechercherMots({u"cible"}), 3);
  std::vector<int32_t> LHauts;
  for (THtmlContent* n : V->ResultatsRecherche()) {
    ASSERT_FALSE(n->FRects.empty());
    LHauts.push_back(n->FRects[0].Top);
  }
  ASSERT_TRUE(std::is_sorted(LHauts.begin(), LHauts.end()));
  for (int32_t i = 0; i < 4; ++i) {
    Touche(V, Qt::Key_F3);
    EXPECT_EQ(V->GetPosition(), LHauts[static_cast<size_t>(i % 3)]) << i;
  }
  GarderImageTest(V->grab().toImage(), "visionneuse-recherche");
}

TEST_F(Visionneuse, LiensParLOuvreurSeulementPourLesSchemasAutorises) {
  TOuvreurLiensEspion LEspion;
  TOuvreurLiensTemporaire LTemporaire(LEspion);
  ASSERT_TRUE(V->SetHTMLString(
      u"<p><a href=\"https://exemple.fr/a\">sûr</a></p><p><a href=\"mailto:x@exemple.fr\">courriel</a></p>"
      u"<p><a href=\"file:///etc/passwd\">fichier</a></p><p><a href=\"doc.html\">relatif</a></p>"
      u"<p><a href=\"/usr/bin/xterm\">chemin</a></p><p><a href=\"www.exemple.fr\">hote</a></p>"));
  std::vector<THtmlContent*> LAvant;
  V->OnBeforeBrowse = [&](TKVCustomHTMLViewer*, THtmlContent* AHC, bool&) { LAvant.push_back(AHC); };
  for (StringView m : {u"sûr", u"courriel", u"fichier", u"relatif", u"chemin", u"hote"}) Cliquer(Centre(Morceau(m)));
  ASSERT_EQ(LAvant.size(), 6u);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(LAvant[0]), LAvant[0]);
  ASSERT_EQ(LEspion.Adresses.size(), 2u);
  EXPECT_EQ(LEspion.Adresses[0], u"https://exemple.fr/a");
  EXPECT_EQ(LEspion.Adresses[1], u"mailto:x@exemple.fr");
  // OnBeforeBrowse may keep a link from opening.
  V->OnBeforeBrowse = [](TKVCustomHTMLViewer*, THtmlContent*, bool& AExecuter) { AExecuter = false; };
  Cliquer(Centre(Morceau(u"sûr")));
  EXPECT_EQ(LEspion.Adresses.size(), 2u);
  // Hovering a link shows the edit cursor; text, the I-beam.
  Souris(QEvent::MouseMove, Centre(Morceau(u"sûr")), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(V->CurseurZone(), crHandPoint);
  EXPECT_NE(V->LienSurvole(), nullptr);
}

TEST_F(Visionneuse, RadiosGroupeesParNomEtCasesACocher) {
  ASSERT_TRUE(V->SetHTMLString(
      u"<p><input type=\"radio\" name=\"a\" checked> un <input type=\"radio\" name=\"a\"> deux "
      u"<input type=\"radio\" name=\"a\"> trois</p><p><input type=\"radio\" name=\"b\" checked> autre</p>"
      u"<p><span onclick=\"clic\"><input type=\"checkbox\" name=\"c\"> case</span></p>"
      u"<p><input type=\"checkbox\" name=\"d\" disabled> grisée</p>"));
  std::vector<THtmlInLine*> LChanges;
  V->OnInlineChanged = [&](TKVCustomHTMLViewer*, THtmlInLine* e) { LChanges.push_back(e); };
  Cliquer(Centre(Element(u"a", 2)->FRects[0]));
  EXPECT_FALSE(Element(u"a", 0)->FChecked);
  EXPECT_FALSE(Element(u"a", 1)->FChecked);
  EXPECT_TRUE(Element(u"a", 2)->FChecked);
  EXPECT_TRUE(Element(u"b")->FChecked);
  ASSERT_EQ(LChanges.size(), 1u);

  // A refusal of OnCanCheck leaves the box as it is, and the enclosing script node is still clicked.
  std::vector<String> LClics;
  V->NodeOnMouseClick = [&](TKVCustomHTMLViewer*, TShiftState, StringView AProc, THtmlContent*) {
    LClics.emplace_back(AProc);
  };
  bool LAccepter = false;
  bool LEtatDemande = false;
  V->OnCanCheck = [&](TKVCustomHTMLViewer*, THtmlInLine*, bool& AAccepter, bool AEtat) {
    AAccepter = LAccepter;
    LEtatDemande = AEtat;
  };
  THtmlInLine* LCase = Element(u"c");
  Cliquer(Centre(LCase->FRects[0]));
  EXPECT_FALSE(LCase->FChecked);
  EXPECT_TRUE(LEtatDemande);
  ASSERT_EQ(LClics.size(), 1u);
  EXPECT_EQ(LClics[0], u"clic");
  LAccepter = true;
  Cliquer(Centre(LCase->FRects[0]));
  EXPECT_TRUE(LCase->FChecked);
  Cliquer(Centre(LCase->FRects[0]));
  EXPECT_FALSE(LCase->FChecked);
  // Disabled items and a viewer that is not Editable ignore clicks.
  Cliquer(Centre(Element(u"d")->FRects[0]));
  EXPECT_FALSE(Element(u"d")->FChecked);
  V->SetEditable(false);
  Cliquer(Centre(LCase->FRects[0]));
  EXPECT_FALSE(LCase->FChecked);
}

TEST_F(Visionneuse, EditionEnPlaceDesChampsEtEchapParOnCanEdit) {
  ASSERT_TRUE(
      V->SetHTMLString(u"<p>Nom <input type=\"text\" name=\"nom\" value=\"Dupont\" maxlength=\"10\"></p>"
                       u"<p><select name=\"choix\"><option>Premier</option><option>Second</option></select></p>"
                       u"<p><textarea name=\"memo\" maxlength=\"0\">Lecture seule</textarea></p>"
                       u"<p><textarea name=\"notes\">Une note</textarea></p>"
                       u"<p><input type=\"button\" name=\"ok\" value=\"Valider\"></p>"));
  THtmlInLine* LNom = Element(u"nom");
  Cliquer(Centre(LNom->FRects[0]));
  auto* LEdition = dynamic_cast<QLineEdit*>(V->EditeurOuvert());
  ASSERT_NE(LEdition, nullptr);
  EXPECT_TRUE(LEdition->isVisible());
  EXPECT_EQ(LEdition->text(), QStringLiteral("Dupont"));
  EXPECT_EQ(LEdition->maxLength(), 10);
  EXPECT_EQ(LEdition->cursorPosition(), 6);
  EXPECT_TRUE(V->MinuterieActive(2));
  // Escape goes through OnCanEdit: refused, the value stays.
  std::vector<String> LProposes;
  bool LAccepter = false;
  V->OnCanEdit = [&](TKVCustomHTMLViewer*, THtmlInLine*, bool& AAccepter, StringView ATexte) {
    LProposes.emplace_back(ATexte);
    AAccepter = LAccepter;
  };
  LEdition->setText(QStringLiteral("Durand"));
  Touche(LEdition, Qt::Key_Escape);
  EXPECT_EQ(V->EditeurOuvert(), nullptr);
  EXPECT_FALSE(LEdition->isVisible());
  ASSERT_EQ(LProposes.size(), 1u);
  EXPECT_EQ(LProposes[0], u"Durand");
  EXPECT_EQ(LNom->GetValue(), u"Dupont");
  // Accepted, with Enter.
  LAccepter = true;
  Cliquer(Centre(LNom->FRects[0]));
  LEdition->setText(QStringLiteral("Durand"));
  Touche(LEdition, Qt::Key_Return);
  EXPECT_EQ(LNom->GetValue(), u"Durand");
  // OnPrepareEdit may empty the edit.
  V->OnPrepareEdit = [](TKVCustomHTMLViewer*, THtmlInLine*, StringView, TypePrepareEdit& AMode) { AMode = peEraseAll; };
  Cliquer(Centre(LNom->FRects[0]));
  EXPECT_TRUE(LEdition->text().isEmpty());
  V->EndInlineEdit();
  V->OnPrepareEdit = nullptr;

  // The select opens a list of its options below it; a choice becomes the item's text.
  THtmlInLine* LChoix = Element(u"choix");
  Cliquer(Centre(LChoix->FRects[0]));
  auto* LListe = dynamic_cast<QListWidget*>(V->EditeurOuvert());
  ASSERT_NE(LListe, nullptr);
  ASSERT_EQ(LListe->count(), 2);
  EXPECT_EQ(LListe->item(1)->text(), QStringLiteral("Second"));
  EXPECT_EQ(LListe->y(), LChoix->FRects[0].Bottom - V->GetPosition());
  const QRect LEntree = LListe->visualItemRect(LListe->item(1));
  QMouseEvent LAppui(QEvent::MouseButtonPress, QPointF(LEntree.center()), QPointF(), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QMouseEvent LRelache(QEvent::MouseButtonRelease, QPointF(LEntree.center()), QPointF(), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
  QCoreApplication::sendEvent(LListe->viewport(), &LAppui);
  QCoreApplication::sendEvent(LListe->viewport(), &LRelache);
  EXPECT_EQ(LChoix->GetClearText(), u"Second");
  EXPECT_FALSE(LListe->isVisible());

  // A text area with maxlength 0 opens read-only; another one edits, CR LF between its lines.
  Cliquer(Centre(Element(u"memo")->FRects[0]));
  auto* LMemo = dynamic_cast<QPlainTextEdit*>(V->EditeurOuvert());
  ASSERT_NE(LMemo, nullptr);
  EXPECT_TRUE(LMemo->isReadOnly());
  Touche(LMemo, Qt::Key_Escape);
  THtmlInLine* LNotes = Element(u"notes");
  Cliquer(Centre(LNotes->FRects[0]));
  ASSERT_EQ(V->EditeurOuvert(), LMemo);
  EXPECT_FALSE(LMemo->isReadOnly());
  LMemo->setPlainText(QStringLiteral("ligne 1\nligne 2"));
  Touche(LMemo, Qt::Key_Escape);
  EXPECT_EQ(LNotes->GetClearText(), u"ligne 1\r\nligne 2");

  // A button reports its click; it is down while pressed.
  THtmlInLine* LOk = Element(u"ok");
  THtmlInLine* LClique = nullptr;
  V->OnButtonClick = [&](TKVCustomHTMLViewer*, THtmlInLine* e) { LClique = e; };
  Souris(QEvent::MouseButtonPress, Centre(LOk->FRects[0]), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(LOk->FDown);
  Souris(QEvent::MouseButtonRelease, Centre(LOk->FRects[0]), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(LOk->FDown);
  EXPECT_EQ(LClique, LOk);
}

TEST_F(Visionneuse, BulleDuTitreEnTexteSimpleEtEvenementsDeSurvol) {
  ASSERT_TRUE(
      V->SetHTMLString(u"<p><span title=\"&lt;orvikhtml!&gt;&lt;b&gt;Dupont&lt;/b&gt;\">nom</span> "
                       u"<span onmouseover=\"survol\" onmouseout=\"sortie\">zone</span> fin</p>"));
  // The title is plain text: a leading HTML marker is dropped, the markup stays as text.
  EXPECT_EQ(ChaineVersUtf8(V->BulleAuPoint(Centre(Morceau(u"nom")).x(), Centre(Morceau(u"nom")).y())), "<b>Dupont</b>");
  std::vector<String> LEvenements;
  V->NodeOnMouseOver = [&](TKVCustomHTMLViewer*, TShiftState, StringView AProc, THtmlContent*,
                           TypeNodeOverEffect& AEffet) {
    LEvenements.emplace_back(AProc);
    AEffet = TypeNodeOverEffect{noeSelection};
  };
  V->NodeOnMouseOut = [&](TKVCustomHTMLViewer*, TShiftState, StringView AProc, THtmlContent*) {
    LEvenements.emplace_back(AProc);
  };
  Souris(QEvent::MouseMove, Centre(Morceau(u"zone")), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(V->CurseurZone(), crIBeam);
  Souris(QEvent::MouseMove, Centre(Morceau(u"fin")), Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(LEvenements.size(), 2u);
  EXPECT_EQ(LEvenements[0], u"survol");
  EXPECT_EQ(LEvenements[1], u"sortie");
}

// The events of script nodes and of hit tests: the over effect painted and kept until the mouse
// leaves (then the out event), one over event per node entered, the click of the nearest script
// node, the cursor and hint handlers, and the hit-test events with the nodes under the point.
TEST_F(Visionneuse, EvenementsDesNoeudsEffetCurseurBulleEtHitTest) {
  ASSERT_TRUE(V->SetHTMLString(
      u"<div style=\"padding: 20px\"><div id=\"zone\" onmouseover=\"survol\" onmouseout=\"sortie\" "
      u"onclick=\"clic\" style=\"padding: 10px\"><span>dedans et encore</span></div><p>dehors</p></div>"));
  THtmlContent* LZone = nullptr;
  for (THtmlContent* n : V->Document().FlatChildNodes())
    if (n->GetId() == u"zone") LZone = n;
  ASSERT_NE(LZone, nullptr);
  std::vector<String> LEvenements;
  TypeNodeOverEffect LEffet{noeSelection, noeEncadre};
  V->NodeOnMouseOver = [&](TKVCustomHTMLViewer*, TShiftState, StringView AProc, THtmlContent* n,
                           TypeNodeOverEffect& AEffet) {
    EXPECT_EQ(n, LZone);
    LEvenements.push_back(String(AProc));
    AEffet = LEffet;
  };
  V->NodeOnMouseOut = [&](TKVCustomHTMLViewer*, TShiftState, StringView AProc, THtmlContent*) {
    LEvenements.push_back(String(AProc));
  };
  V->NodeOnMouseClick = [&](TKVCustomHTMLViewer*, TShiftState, StringView AProc, THtmlContent* n) {
    EXPECT_EQ(n, LZone);
    LEvenements.push_back(String(AProc));
  };
  std::vector<TCursor> LPropositions;
  V->NodeOnCustomCursor = [&](TKVCustomHTMLViewer*, TCursor AProposition, const TListeBlocsHtml&,
                              const TListeEnLignesHtml&) {
    LPropositions.push_back(AProposition);
    return crHelp;
  };
  std::vector<String> LHitTests;
  const auto LHitTest = [&](StringView ANom) {
    return [&LHitTests, LNom = String(ANom)](TKVCustomHTMLViewer*, TShiftState, const TListeBlocsHtml& b,
                                             const TListeEnLignesHtml& e) {
      LHitTests.push_back(Format(u"%s %d/%d", LNom, static_cast<int32_t>(b.size()), static_cast<int32_t>(e.size())));
    };
  };
  V->OnHitTestMove = LHitTest(u"deplacement");
  V->OnHitTestMouseDown = LHitTest(u"enfoncee");
  V->OnHitTestMouseUp = LHitTest(u"relachee");
  V->OnHitTestClick = LHitTest(u"clic");
  const QImage LAvant = V->Zone().grab().toImage();

  // Entering the zone: one over event, the effect painted (a tinted and framed zone), the watch on.
  const TRect LDedans = Morceau(u"dedans ");
  Souris(QEvent::MouseMove, Centre(LDedans), Qt::NoButton, Qt::NoButton);
  Souris(QEvent::MouseMove, Centre(Morceau(u"encore")), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(LEvenements, std::vector<String>{u"survol"}) << "one over event per node entered";
  EXPECT_TRUE(V->MinuterieActive(5));
  EXPECT_EQ(V->CurseurZone(), crHelp);
  ASSERT_FALSE(LPropositions.empty());
  EXPECT_EQ(LPropositions.back(), crIBeam) << "the proposal over text";
  const QImage LSurvol = V->Zone().grab().toImage();
  EXPECT_NE(LSurvol, LAvant);
  // The frame grows 3 pixels left and top: a pixel just outside the zone's box is tinted.
  const TRect R = LZone->GetZoneRect();
  ASSERT_GE(R.Left, 10);
  EXPECT_NE(PixelLogique(LSurvol, R.Left - 2, R.Top + 5), PixelLogique(LAvant, R.Left - 2, R.Top + 5));
  EXPECT_EQ(PixelLogique(LSurvol, R.Left - 6, R.Top + 5), PixelLogique(LAvant, R.Left - 6, R.Top + 5));
  ASSERT_FALSE(LHitTests.empty());
  EXPECT_EQ(LHitTests.back().rfind(u"deplacement ", 0), 0u);

  // The hint: the handler sees the nodes under the point, the zone among them, and has the last word.
  V->OnHint = [&](TKVCustomHTMLViewer*, const std::vector<THtmlContent*>& ANoeuds, String& AHint) {
    EXPECT_NE(std::find(ANoeuds.begin(), ANoeuds.end(), LZone), ANoeuds.end());
    AHint = u"bulle " + AHint;
  };
  EXPECT_EQ(V->BulleAuPoint(Centre(LDedans).x(), Centre(LDedans).y()), u"bulle ");

  // A click inside: the nearest click-script node is the zone; the hit tests of down, click and up.
  LHitTests.clear();
  Cliquer(Centre(LDedans));
  EXPECT_EQ(LEvenements.back(), u"clic");
  ASSERT_EQ(LHitTests.size(), 3u);
  EXPECT_EQ(LHitTests[0].rfind(u"enfoncee ", 0), 0u);
  EXPECT_EQ(LHitTests[1].rfind(u"clic ", 0), 0u);
  EXPECT_EQ(LHitTests[2].rfind(u"relachee ", 0), 0u);
  EXPECT_NE(LHitTests[1], u"clic 0/0") << "nodes under the point";

  // The mouse leaves the viewer: the watch fires the out event and clears the effect.
  QCursor::setPos(V->mapToGlobal(QPoint(-200, -200)));
  FTemps.Avancer(200);
  EXPECT_EQ(LEvenements.back(), u"sortie");
  EXPECT_FALSE(V->MinuterieActive(5));
  EXPECT_EQ(V->Zone().grab().toImage(), LAvant);
  // Moving onto text outside any script node fires nothing more.
  const size_t LNombre = LEvenements.size();
  Souris(QEvent::MouseMove, Centre(Morceau(u"dehors")), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(LEvenements.size(), LNombre);
}

TEST_F(Visionneuse, MenuContextuelEtEnregistrementDeDeveloppeur) {
  ASSERT_TRUE(V->SetHTMLString(u"<p>un deux</p>"));
  QMenu* M = V->PreparerMenuContextuel(TPoint{5, 5});
  const QList<QAction*> A = M->actions();
  ASSERT_EQ(A.size(), 11);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(A[i]->isVisible()) << i;
  EXPECT_TRUE(A[10]->isVisible());
  EXPECT_FALSE(A[10]->isEnabled());
  // Saving to a file is for developers only.
  EXPECT_TRUE(V->EnregistrerDansFichier(false).empty());
  const bool LDebug = std::exchange(OptionsLibrairies().debug, true);
  M = V->PreparerMenuContextuel(TPoint{5, 5});
  EXPECT_TRUE(M->actions()[0]->isVisible());
  const String LChemin = V->EnregistrerDansFichier(false);
  OptionsLibrairies().debug = LDebug;
  ASSERT_FALSE(LChemin.empty());
  QFile LFichier(ChaineVersQString(LChemin));
  EXPECT_EQ(LFichier.permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  ASSERT_TRUE(LFichier.open(QIODevice::ReadOnly));
  EXPECT_EQ(LFichier.readAll(), QByteArray("<p>un deux</p>"));
  LFichier.remove();
  // The developer commands answered to the tools.
  TRef<ICommandesDebug> LCommandes = InterfaceDe<ICommandesDebug>(V);
  ASSERT_TRUE(LCommandes);
  EXPECT_GT(LCommandes->GetCommandesDebug()->Count(), 0);
  // "Afficher les parents" frames the node under the menu's point and its ancestors in maroon.
  ASSERT_TRUE(V->SetHTMLString(u"<div id=\"boite\" style=\"padding:8px\"><p>un deux</p></div>"));
  const auto LMarron = [&] {
    const QImage I = V->Zone().grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
      for (int x = 0; x < I.width(); ++x) n += I.pixel(x, y) == qRgb(128, 0, 0);
    return n;
  };
  EXPECT_EQ(LMarron(), 0);
  const QPoint LUn = Centre(Morceau(u"deux"));
  OptionsLibrairies().debug = true;
  M = V->PreparerMenuContextuel(TPoint{LUn.x(), LUn.y()});
  OptionsLibrairies().debug = LDebug;
  ASSERT_EQ(M->actions()[2]->text(), QStringLiteral("Afficher les parents"));
  M->actions()[2]->trigger();
  EXPECT_GT(LMarron(), 40) << "the frames of the text, its paragraph and the div";
}

TEST_F(Visionneuse, LienAuSurvolSouligneJusquALaSortie) {
  ASSERT_TRUE(V->SetHTMLString(u"<p><a class=\"over\" href=\"https://exemple.fr\">lien</a> et du texte</p>"));
  Souris(QEvent::MouseMove, Centre(Morceau(u"lien")), Qt::NoButton, Qt::NoButton);
  ASSERT_NE(V->LienSurvole(), nullptr);
  // The hover watch runs while the roll-over link is underlined.
  EXPECT_TRUE(V->MinuterieActive(5));
  GarderImageTest(V->grab().toImage(), "visionneuse-lien-survole");
  // The mouse away from the zone: the watch forgets the link and stops.
  QCursor::setPos(V->mapToGlobal(QPoint(-200, -200)));
  FTemps.Avancer(200);
  EXPECT_EQ(V->LienSurvole(), nullptr);
  EXPECT_FALSE(V->MinuterieActive(5));
}

TEST_F(Visionneuse, UnAjoutEstMisEnPageEnBas) {
  ASSERT_TRUE(V->SetHTMLString(Paragraphes(3, u"Début")));
  EXPECT_FALSE(V->VertScrollBar().GetVisible());
  ASSERT_TRUE(V->AppendHTMLString(Paragraphes(60, u"Suite")));
  ASSERT_TRUE(V->MinuterieActive(4));
  FTemps.Avancer(50);
  EXPECT_TRUE(V->VertScrollBar().GetVisible());
  EXPECT_EQ(V->GetPosition(), V->VertScrollBar().PositionMax());
  // A resize of the laid-out viewer lays it out again after its delay, at the top.
  V->SetBounds(10, 10, 380, 300);
  ASSERT_TRUE(V->MinuterieActive(1));
  FTemps.Avancer(50);
  EXPECT_EQ(V->GetPosition(), 0);
  EXPECT_EQ(V->Zone().GetWidth(), 380 - TScrollingWinControl::EpaisseurBarre());
}

TEST_F(Visionneuse, SelectionApresDefilement) {
  ASSERT_TRUE(V->SetHTMLString(Paragraphes(300, u"Une ligne de texte")));
  V->SetPosition(V->VertScrollBar().GetRange() / 2);
  const int32_t LPosition = V->GetPosition();
  ASSERT_GT(LPosition, 1000);
  V->grab();
  // Zone coordinates: the document's less the position.
  V->SourisEnfoncee(mbLeft, {}, 10, 10);
  V->SourisDeplacee(TShiftState{TShiftStateItem::ssLeft}, 60, 100);
  ASSERT_FALSE(V->Selection().empty());
  EXPECT_GE(V->Selection().front().FTxtRect.Top, LPosition);
  EXPECT_LE(V->Selection().back().FTxtRect.Bottom, LPosition + 102);
  // After a paint (laid out only down to what shows), Ctrl+A still takes every line, and F3
  // reaches the last paragraph.
  V->SetPosition(0);
  V->grab();
  Touche(V, Qt::Key_A, Qt::ControlModifier);
  const String LTexte = V->GetSelectedText();
  EXPECT_EQ(std::count(LTexte.begin(), LTexte.end(), u'\n'), 299);
  ASSERT_EQ(V->RechercherMots({u"Une"}), 300);
  V->grab();
  for (int i = 0; i < 300; ++i) Touche(V, Qt::Key_F3);
  EXPECT_EQ(V->GetPosition(), V->VertScrollBar().PositionMax());
}

}  // namespace
