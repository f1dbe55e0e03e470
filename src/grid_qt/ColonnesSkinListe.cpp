// The list panel's columns by rank and position.
#include "ColonnesSkinListe.h"

#include <algorithm>

#include "grid_qt/SkinListe.h"

TColonnesSkinListe::TColonnesSkinListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}

int32_t TColonnesSkinListe::GetNumeroColonneAuRang(int32_t ARang) const noexcept {
  return FPanneau.Grille()->TablesColonnes().GetNumeroColonneOrdonnee(ARang);
}

int32_t TColonnesSkinListe::GetPositionAffichee(int32_t ANumero) const noexcept {
  const int32_t p = FPanneau.Grille()->TablesColonnes().GetRangAffichage(ANumero);
  // The grid answers 0 for a hidden column and -1 for an unknown one; both become -1 here.
  return p > 0 ? p : -1;
}

int32_t TColonnesSkinListe::GetRangNumero(int32_t ANumero) const noexcept {
  return FPanneau.Grille()->TablesColonnes().GetRangOrdonne(ANumero);
}

int32_t TColonnesSkinListe::GetRangColonne(const String& ANom) const noexcept {
  return FPanneau.Grille()->TablesColonnes().GetRangColonneParNom(ANom);
}

void TColonnesSkinListe::SetRangColonne(const String& ANom, int32_t ARang) {
  TOrvikListe& G = *FPanneau.Grille();
  // An unknown name stops here, which also spares the panel a new layout.
  if (ARang <= 0 || G.TablesColonnes().ColonneParNom(ANom) == nullptr) return;
  G.TablesColonnes().DeplacerColonneParNom(ANom, std::min(ARang, G.TablesColonnes().NombreColonnes()));
  FPanneau.RecalculerDisposition();
}

int32_t TColonnesSkinListe::GetLargeurNumero(int32_t ANumero) const {
  return FPanneau.Grille()->TablesColonnes().GetLargeurColonne(ANumero);
}

void TColonnesSkinListe::SetLargeurNumero(int32_t ANumero, int32_t ALargeur) {
  FPanneau.Grille()->TablesColonnes().SetLargeurColonne(ANumero, ALargeur);
}

int32_t TColonnesSkinListe::PositionColonne(const String& ANom) {
  TOrvikListe& G = *FPanneau.Grille();
  // Tested first because GetXColonne gives the end of the last column, not an error, for a name
  // that is not shown.
  if (G.TablesColonnes().ColonneAfficheeParNom(ANom) == nullptr) return -1;
  return G.TablesColonnes().GetXColonne(ANom);
}

String TColonnesSkinListe::NomColonneAPosition(int32_t X) {
  return FPanneau.Grille()->TablesColonnes().GetNomColonneEnX(X);
}

int32_t TColonnesSkinListe::PositionXAbsolue(int32_t X) {
  TOrvikListe& G = *FPanneau.Grille();
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  const int32_t F = G.Tailles().GetFixedCols();
  // Fixed columns do not scroll, so an x over them is already right; the same goes when there is
  // no column after them.
  if (X < D.HorzFixedBoundary || F >= G.Tailles().GetColCount()) return X;
  auto Gauche = [&G](int32_t ACol) {
    TAbstractInfoColonne* c = G.TablesColonnes().ColonneAffichee(ACol);
    return c != nullptr ? G.TablesColonnes().GetXColonne(c->Nom) : 0;
  };
  // Adds the width scrolled away, from the first scrollable column to the leftmost visible one: if
  // they start at 102 and 302, x = 150 becomes 350.
  return X + Gauche(G.Position().GetLeftCol()) - Gauche(F);
}
