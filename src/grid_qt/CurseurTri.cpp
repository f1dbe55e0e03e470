/*
 * Moves a sort cursor to a requested column, or to a nearby one that passes the tests.
 * SetNomColonne turns a name into a number and goes through SetNumeroColonne, which checks
 * candidates with ColonneAcceptable and hands the result to the panel instead of storing it. Init
 * must come first: without a grid the setters do nothing and the name reads as empty.
 */
#include "grid_qt/CurseurTri.h"

#include "grid_qt/OrvikListe.h"

void TCurseurTri::Init(int32_t AIdxTri, TProprietaireListe* AListe, TOrvikListe* AGrille) {
  FNumeroTri = AIdxTri;
  FKVSkinListe = AListe;
  FGrille = AGrille;
}

String TCurseurTri::GetNomColonne() const {
  return FGrille != nullptr ? FGrille->TablesColonnes().GetNomColonne(FNumeroColonne) : String();
}

void TCurseurTri::SetNomColonne(const String& ANom) {
  if (FGrille != nullptr) SetNumeroColonne(FGrille->TablesColonnes().GetNumeroColonne(ANom));
}

bool TCurseurTri::ColonneAcceptable(int32_t ANumero) const {
  if (FKVSkinListe == nullptr || FGrille == nullptr) return false;
  if (FKVSkinListe->NombreTris() == 2) {
    const TCurseurTri* LAutre = FKVSkinListe->CurseurTri(FNumeroTri == 1 ? 2 : 1);
    if (LAutre != nullptr && LAutre->GetNumeroColonne() == ANumero) return false;
  }
  return FKVSkinListe->EstColonneFixeDroite(ANumero) || FGrille->TablesColonnes().EstColonneAffichee(ANumero);
}

void TCurseurTri::SetNumeroColonne(int32_t N) {
  if (FGrille == nullptr || N <= 0 || N > FGrille->TablesColonnes().NombreColonnes()) return;
  int32_t LChoix = 0;
  if (ColonneAcceptable(N)) {
    LChoix = N;
  } else {
    // Ranks count from 1, ColonneOrdonnee from 0. The panel's veto is asked only for substitutes;
    // an acceptable N is taken without it.
    const auto LCandidat = [this](int32_t p) {
      const TAbstractInfoColonne* c = FGrille->TablesColonnes().ColonneOrdonnee(p - 1);
      if (c == nullptr || !ColonneAcceptable(c->Numero)) return 0;
      if (FKVSkinListe->AvecSurAutoriserTri() && !FKVSkinListe->SurAutoriserTri(c->Nom)) return 0;
      return c->Numero;
    };
    const int32_t p = FGrille->TablesColonnes().GetRangOrdonne(N);
    const int32_t LNombre = FGrille->TablesColonnes().ColonnesOrdonnees().Count();
    // From rank 3 of 5 the order tried is 3, 2, 1, then 4, 5.
    for (int32_t q = p; q >= 1 && LChoix == 0; --q) LChoix = LCandidat(q);
    for (int32_t q = p + 1; q <= LNombre && LChoix == 0; ++q) LChoix = LCandidat(q);
  }
  if (LChoix != 0 && LChoix != FNumeroColonne) FKVSkinListe->AppliquerCurseurTri(this, LChoix);
}
