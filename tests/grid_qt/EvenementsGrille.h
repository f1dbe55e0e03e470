// Qt events sent to a grid as the window system would deliver them: keys with
// their text, mouse presses, moves and releases at client points.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <memory>

#include "EchelleEcranTest.h"
#include "SupportGrille.h"
#include "grid_qt/OrvikListe.h"

namespace grille_essai {

// A column whose cells a function describes from the row.
class TColonneLigneEssai : public TInfoColonne {
 public:
  using TCellule = std::function<TypeInfosCell(const TypeLigneGrille&)>;
  TColonneLigneEssai(const String& ANom, TTableGrille* ATable, TCellule ACellule)
      : TInfoColonne(ANom, ANom, ANom, 60, u"", false, nullptr), FTable(ATable), FCellule(std::move(ACellule)) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    AInfos = FCellule(*FTable->Contenu(ANumero));
    return true;
  }

 private:
  TTableGrille* FTable;
  TCellule FCellule;
};

inline TRQTOptions OptionsRQT(std::initializer_list<TRQTOption> AOptions) {
  TRQTOptions o;
  for (TRQTOption x : AOptions) o.Inclure(x);
  return o;
}

// A grid of a panel on fake metrics at 96 DPI, of the size given.
inline TOrvikListe* CreerGrilleEssai(TEnvironnementGraphiqueTemporaire& AEnv, TProprietaireListe& APanneau,
                                     int32_t ALargeur, int32_t AHauteur) {
  AEnv->Metriques = CreerFabriqueMetriquesFactices();
  AEnv->PPIEcran = PPIEcranLogique(96);
  TOrvikListe* g = Creer<TOrvikListe>(&APanneau);
  g->SetBounds(0, 0, ALargeur, AHauteur);
  return g;
}

// The editing tests' grid: the columns A to D that AColonne makes (C read-only), no fixed column, bound to
// ANombre rows named "x" (values 1 to ANombre, all visible) with as many data rows, shown.
using TFabriqueColonneEdition =
    std::function<std::unique_ptr<TAbstractInfoColonne>(const String& ANom, bool AEditable)>;
inline void PreparerGrilleEdition(TOrvikListe& AGrille, TTableGrille& ATable, int32_t ANombre,
                                  const TFabriqueColonneEdition& AColonne) {
  for (const char16_t* n : {u"A", u"B", u"C", u"D"}) AGrille.TablesColonnes().AjouterColonne(AColonne(n, n[0] != u'C'));
  AGrille.Tailles().SetFixedCols(0);
  ATable.DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
  for (int32_t r = 1; r <= ANombre; ++r) ATable.Ajouter(Ligne(u"x", r));
  ATable.MettreAJour();
  AGrille.SetInterfaceur(ATable.GetInterfaceurListe().Get());
  AGrille.Tailles().SetRowCount(ATable.GetNombreTri() + AGrille.Tailles().GetFixedRows());
  AGrille.show();
}

// A grid of the tests: its data source detached, then freed.
inline void DetruireGrille(TOrvikListe*& AGrille) {
  if (AGrille != nullptr) AGrille->DetacherInterfaceur();
  delete AGrille;
  AGrille = nullptr;
}

// The row's name as a text cell.
inline TypeInfosCell CelluleNom(const TypeLigneGrille& l) {
  return TypeInfosCell::CreateStd(l.Nom, taLeftJustify, u"");
}

inline void ToucheGrille(QWidget* W, int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier,
                         const QString& ATexte = {}) {
  QKeyEvent LAppui(QEvent::KeyPress, AKey, AMods, ATexte);
  QCoreApplication::sendEvent(W, &LAppui);
  QKeyEvent LRelache(QEvent::KeyRelease, AKey, AMods, ATexte);
  QCoreApplication::sendEvent(W, &LRelache);
}

// Typed characters, one key each.
inline void TaperGrille(QWidget* W, const char16_t* ATexte) {
  for (QChar c : QString::fromUtf16(ATexte)) ToucheGrille(W, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline void SourisGrille(QWidget* W, QEvent::Type AType, QPoint P, Qt::MouseButton ABouton = Qt::LeftButton,
                         Qt::KeyboardModifiers AMods = Qt::NoModifier) {
  const Qt::MouseButtons LBoutons =
      AType == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(ABouton);
  QMouseEvent e(AType, QPointF(P), QPointF(W->mapToGlobal(P)), AType == QEvent::MouseMove ? Qt::NoButton : ABouton,
                LBoutons, AMods);
  QCoreApplication::sendEvent(W, &e);
}

inline void ClicGrille(QWidget* W, QPoint P, Qt::KeyboardModifiers AMods = Qt::NoModifier,
                       Qt::MouseButton ABouton = Qt::LeftButton) {
  SourisGrille(W, QEvent::MouseButtonPress, P, ABouton, AMods);
  SourisGrille(W, QEvent::MouseButtonRelease, P, ABouton, AMods);
}

// The centre of a cell.
inline QPoint Centre(TOrvikListe* G, int32_t ACol, int32_t ARow) {
  const TRect R = G->CellRect(ACol, ARow);
  return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

}  // namespace grille_essai
