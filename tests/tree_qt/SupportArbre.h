// Fixtures of the tree view list's tests: a shown list on fake metrics at 96
// DPI, filled from an indented text (two spaces a level), and the mouse and
// keys sent to its grid as the window system would.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <map>
#include <string>
#include <vector>

#include "OutilsTestControles.h"
#include "base/PetitsUtilitaires.h"
#include "tree_qt/KVTreeviewListe.h"

namespace arbre_essai {

inline void SourisArbre(QWidget* W, QEvent::Type AType, QPoint P, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
  const Qt::MouseButtons LBoutons =
      AType == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(AType, QPointF(P), QPointF(W->mapToGlobal(P)),
                AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, LBoutons, AMods);
  QCoreApplication::sendEvent(W, &e);
}
inline void ClicArbre(QWidget* W, QPoint P) {
  SourisArbre(W, QEvent::MouseButtonPress, P);
  SourisArbre(W, QEvent::MouseButtonRelease, P);
}
inline void ToucheArbre(QWidget* W, int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier,
                        const QString& ATexte = {}) {
  QKeyEvent LAppui(QEvent::KeyPress, AKey, AMods, ATexte);
  QCoreApplication::sendEvent(W, &LAppui);
  QKeyEvent LRelache(QEvent::KeyRelease, AKey, AMods, ATexte);
  QCoreApplication::sendEvent(W, &LRelache);
}

class ListeArbre : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FFenetre->SetBounds(0, 0, 500, 400);
    T = Creer<TKVTreeviewListe>(FFenetre);
    T->SetParent(FFenetre);
    T->SetBounds(0, 0, 320, 300);
  }
  void TearDown() override {
    delete T;
    TestControles::TearDown();
  }

  // One node per line, indented two spaces a level; the numbers by caption.
  std::map<String, uint32_t> Remplir(const std::vector<std::string>& ALignes, bool ABracket = true) {
    std::map<String, uint32_t> r;
    std::vector<uint32_t> LPile;
    if (ABracket) T->DebutMiseAJour();
    for (const std::string& l : ALignes) {
      const size_t LNiveau = l.find_first_not_of(' ') / 2;
      LPile.resize(LNiveau);
      const String c = Utf8VersChaine(l.substr(LNiveau * 2));
      const uint32_t n = T->AjouterNoeud(LPile.empty() ? 0 : LPile.back(), TypeTreeNode::DefaultTreeNode(c, nullptr));
      r[c] = n;
      LPile.push_back(n);
    }
    if (ABracket) T->FinMiseAJour();
    return r;
  }
  // The captions of the shown rows, in order.
  std::vector<String> Lignes() {
    std::vector<String> r;
    for (int32_t p = 1; p <= T->Table()->GetNombreLignes(); ++p)
      r.push_back(T->GetNoeud(T->Table()->LigneEnNumero(p)).Caption);
    return r;
  }
  std::vector<String> Selection() {
    std::vector<String> r;
    for (uint32_t n : T->GetNumerosNoeudsSelectionnes()) r.push_back(T->GetNoeud(n).Caption);
    return r;
  }
  QPoint CentreRangee(int32_t ARow, int32_t ADecalageX = 0) {
    const TRect R = T->Grille()->CellRect(0, ARow);
    return {ADecalageX > 0 ? R.Left + ADecalageX : (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  // The left edge of a node's line (after the expand button) in grid pixels.
  int32_t BordTexte(uint32_t ANumero) {
    TypeInfoCumul i;
    T->Table()->GetInfosCumul(ANumero, i);
    return T->Grille()->Mesures().GetDecalageTexteCumul(i);
  }

  TKVTreeviewListe* T = nullptr;
};

}  // namespace arbre_essai
