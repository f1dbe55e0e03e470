// The HTML viewer beside QTextBrowser on the same HTML, with real fonts:
// - a document of 50,000 pieces of text (5,000 paragraphs of ten words): 200
//   mouse moves with the left button held, each building the selection from the
//   anchor to the mouse and painting the view (ours: the viewer's mouse and its
//   selection overlay; Qt: cursorForPosition, a QTextCursor selection and the
//   viewport; both painted with grab, which paints also offscreen);
// - a paragraph of 10 KB laid out and painted at 800 pixels (ours: a measuring
//   and a painting draw; Qt: the document's layout and drawContents).
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>
#include <string>

#include "controls/VisionneuseHtml.h"
#include "drawing/Graphiques.h"
#include "drawing/PontQt.h"
#include "html/HtmlDocument.h"

namespace {

QApplication& ApplicationVisionneuse() {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* LApplication = new QApplication(argc, argv);
  return *LApplication;
}

constexpr int CLargeurVue = 800;
constexpr int CHauteurVue = 600;
constexpr int CMouvements = 200;

// 5,000 paragraphs of ten words: 50,000 pieces of text.
const String& DocumentCinquanteMilleMorceaux() {
  static const String LTexte = [] {
    String LHtml;
    for (int i = 0; i < 5000; ++i)
      LHtml += u"<p>Élève " + Utf8VersChaine(std::to_string(i)) +
               u" présent le matin absent l'après-midi sans motif connu</p>";
    return LHtml;
  }();
  return LTexte;
}

// A paragraph of 10 KB.
const String& ParagrapheDixKo() {
  static const String LTexte = [] {
    String LHtml = u"<p>";
    while (LHtml.size() < 10 * 1024) LHtml += u"Le relais transmet les <b>messages</b> des établissements. ";
    return LHtml + u"</p>";
  }();
  return LTexte;
}

void BM_OrvikSelection200Mouvements(benchmark::State& state) {
  ApplicationVisionneuse();
  auto* LFenetre = Creer<TWinControl>(nullptr);
  LFenetre->SetBounds(0, 0, CLargeurVue, CHauteurVue);
  auto* V = Creer<TKVHTMLViewer>(LFenetre);
  V->SetParent(LFenetre);
  V->SetBounds(0, 0, CLargeurVue, CHauteurVue);
  LFenetre->show();
  V->SetHTMLString(DocumentCinquanteMilleMorceaux());
  V->SetPosition(V->VertScrollBar().GetRange() / 2);
  V->Zone().grab();
  size_t LSelection = 0;
  for (auto _ : state) {
    V->SourisEnfoncee(mbLeft, {}, 10, 10);
    for (int i = 0; i < CMouvements; ++i) {
      V->SourisDeplacee(TShiftState{TShiftStateItem::ssLeft}, 20 + (i * 7) % 700, 12 + (i * CHauteurVue) / CMouvements);
      V->Zone().grab();
    }
    LSelection = V->Selection().size();
    V->SourisRelachee(mbLeft, {}, 20, CHauteurVue - 10);
  }
  state.counters["morceaux_selectionnes"] = static_cast<double>(LSelection);
  delete LFenetre;
}
BENCHMARK(BM_OrvikSelection200Mouvements)->Unit(benchmark::kMillisecond);

void BM_QtSelection200Mouvements(benchmark::State& state) {
  ApplicationVisionneuse();
  QTextBrowser LNavigateur;
  LNavigateur.resize(CLargeurVue, CHauteurVue);
  LNavigateur.show();
  LNavigateur.setHtml(ChaineVersQString(DocumentCinquanteMilleMorceaux()));
  LNavigateur.document()->documentLayout()->documentSize();
  LNavigateur.verticalScrollBar()->setValue(LNavigateur.verticalScrollBar()->maximum() / 2);
  int LSelection = 0;
  for (auto _ : state) {
    QTextCursor LCurseur = LNavigateur.cursorForPosition(QPoint(10, 10));
    const int LAncre = LCurseur.position();
    for (int i = 0; i < CMouvements; ++i) {
      const QTextCursor LPosition =
          LNavigateur.cursorForPosition(QPoint(20 + (i * 7) % 700, 12 + (i * CHauteurVue) / CMouvements));
      LCurseur.setPosition(LAncre);
      LCurseur.setPosition(LPosition.position(), QTextCursor::KeepAnchor);
      LNavigateur.setTextCursor(LCurseur);
      LNavigateur.viewport()->grab();
    }
    LSelection = LCurseur.selectionEnd() - LCurseur.selectionStart();
  }
  state.counters["caracteres_selectionnes"] = LSelection;
}
BENCHMARK(BM_QtSelection200Mouvements)->Unit(benchmark::kMillisecond);

void BM_OrvikParagrapheDixKo(benchmark::State& state) {
  ApplicationVisionneuse();
  THtmlDocument LDoc;
  LDoc.SetHTMLString(ParagrapheDixKo());
  LDoc.PrepareDocument();
  TBitmap LVue(CLargeurVue, CHauteurVue);
  int32_t LHauteur = 0;
  for (auto _ : state) {
    LDoc.Modifie();
    TypeDrawErrors LErreurs;
    LHauteur = LDoc.Draw(&LVue.Canvas(), TRect(0, 0, CLargeurVue, 0), {doCalcSize, doViewerMode}, LErreurs).Height();
    LDoc.Draw(&LVue.Canvas(), TRect(0, 0, CLargeurVue, LHauteur), {doViewerMode}, LErreurs);
  }
  state.counters["hauteur"] = LHauteur;
}
BENCHMARK(BM_OrvikParagrapheDixKo)->Unit(benchmark::kMillisecond);

void BM_QtParagrapheDixKo(benchmark::State& state) {
  ApplicationVisionneuse();
  QTextBrowser LNavigateur;
  LNavigateur.setHtml(ChaineVersQString(ParagrapheDixKo()));
  QTextDocument* LDoc = LNavigateur.document();
  QImage LVue(CLargeurVue, CHauteurVue, QImage::Format_ARGB32_Premultiplied);
  double LHauteur = 0;
  for (auto _ : state) {
    LDoc->markContentsDirty(0, LDoc->characterCount());
    LDoc->setTextWidth(CLargeurVue);
    LHauteur = LDoc->documentLayout()->documentSize().height();
    QPainter LPeintre(&LVue);
    LDoc->drawContents(&LPeintre, QRectF(0, 0, CLargeurVue, CHauteurVue));
  }
  state.counters["hauteur"] = LHauteur;
}
BENCHMARK(BM_QtParagrapheDixKo)->Unit(benchmark::kMillisecond);

}  // namespace
