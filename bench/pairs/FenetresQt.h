// The windows the console's start is measured against, and how a started
// process tells the benchmark that its window painted: a QApplication showing
// one empty window (QtSeul) or a main window with menus, a label and a status
// bar (QtTexte). Made by the benchmark's program itself, which links every
// library of the console, and by a program that links Qt alone
// (orvik-pair-fenetre-qt), as a plain Qt program is.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace orvik_bench {

// Calls AAction once, after the first paint of AFenetre has ended.
class TApresPremierePeinture : public QObject {
 public:
  explicit TApresPremierePeinture(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  bool eventFilter(QObject*, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::Paint && FAction) {
      QTimer::singleShot(0, std::exchange(FAction, nullptr));
    }
    return false;
  }

 private:
  std::function<void()> FAction;
};

// What a child tells its parent once its window painted: the window's size.
struct TPeinture {
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
};

// Tells the parent, through the descriptor of ORVIK_BANC_TUBE, that AFenetre painted.
inline void SignalerPeinture(const QWidget* AFenetre) {
  const char* t = std::getenv("ORVIK_BANC_TUBE");
  if (t == nullptr) return;
  const TPeinture p{AFenetre->width(), AFenetre->height()};
  [[maybe_unused]] const ssize_t n = write(std::atoi(t), &p, sizeof p);
}

// Shows AFenetre at the size argv gives (--enfant-qt… WIDTH HEIGHT, 800 x 600 without them) and ends the
// process once it painted.
inline int MontrerEtSignaler(int argc, char** argv, QWidget& AFenetre) {
  AFenetre.resize(argc > 3 ? std::atoi(argv[2]) : 800, argc > 3 ? std::atoi(argv[3]) : 600);
  TApresPremierePeinture LFiltre([&AFenetre] {
    SignalerPeinture(&AFenetre);
    std::_Exit(0);
  });
  AFenetre.installEventFilter(&LFiltre);
  AFenetre.show();
  return QApplication::exec();
}

inline int EnfantQt(int argc, char** argv) {
  QApplication LApplication(argc, argv);
  QWidget LFenetre;
  return MontrerEtSignaler(argc, argv, LFenetre);
}

// A main window with text: four menus, a label and a status bar.
inline int EnfantQtTexte(int argc, char** argv) {
  QApplication LApplication(argc, argv);
  QMainWindow LFenetre;
  for (const char* LMenu : {"Fichier", "Edition", "Affichage", "Aide"}) {
    QMenu* m = LFenetre.menuBar()->addMenu(QString::fromLatin1(LMenu));
    m->addAction(QStringLiteral("Ouvrir"));
    m->addAction(QStringLiteral("Fermer"));
  }
  auto* LTexte = new QLabel(QStringLiteral("Serveurs administrés"));
  LTexte->setTextFormat(Qt::PlainText);
  LFenetre.setCentralWidget(LTexte);
  LFenetre.statusBar()->showMessage(QStringLiteral("Prêt"));
  return MontrerEtSignaler(argc, argv, LFenetre);
}

}  // namespace orvik_bench
