/*
 * Orders the records of granted accesses and marks them revoked. The table passes its sort column
 * and direction to ComparerTokenSAV, while Revoquer changes a record without refreshing the list.
 * Trier must be called afterwards for the record to leave it.
 */
#include "ListeTokenSAV.h"

#include "base/TexteLocale.h"

int32_t ComparerTokenSAV(const TypeTokenSAV& A, const TypeTokenSAV& B, int32_t AColonne, int32_t ASens) {
  int32_t r = 0;
  switch (AColonne) {
    case CColonneGenreTokenSAV:
      r = ComparerTexteLocale(A.GenreRessource, B.GenreRessource, true, false);
      break;
    case CColonneNomTokenSAV:
      r = ComparerTexteLocale(A.Nom, B.Nom, true, false);
      break;
    case CColonnePrenomTokenSAV:
      r = ComparerTexteLocale(A.Prenom, B.Prenom, true, false);
      break;
    // Any column number other than the three text columns sorts by end of validity.
    default:
      r = A.DateFinValidite < B.DateFinValidite ? -1 : (A.DateFinValidite > B.DateFinValidite ? 1 : 0);
      break;
  }
  // Reduces the result to its sign before the direction is applied: r = -5 with ASens = -1 gives
  // 1. An ASens of 0 counts as ascending.
  r = r < 0 ? -1 : (r > 0 ? 1 : 0);
  return r * (ASens < 0 ? -1 : 1);
}

TTableAffTokenSAV::TTableAffTokenSAV() { DefinirChamps(u"", u"", u"", u"ChampTri", u"Visible"); }

int32_t TTableAffTokenSAV::ComparerPourTri(const TypeTokenSAV& A, const TypeTokenSAV& B) {
  return ComparerTokenSAV(A, B, ColonneTri, GetOptionInterfaceur(1));
}

bool TTableAffTokenSAV::CalculerVisibiliteArticle(uint32_t, const TypeTokenSAV& AContenu) {
  return AContenu.Statut != TypeStatutTokenSAV::supprime;
}

// Visibility is refreshed first because the sorted index takes in only the records whose Visible
// is true.
void TTableAffTokenSAV::Trier() {
  if (auto c = GetCalculVisible()) c->MettreAJour();
  if (auto s = GetChampTri()) s->MettreAJour();
}

bool TTableAffTokenSAV::Revoquer(uint32_t ANumero) {
  TypeTokenSAV t;
  // Refusing a record already revoked keeps NbSupprimes from counting it twice; the count also
  // rises only once Modifier has succeeded.
  if (!Lire(ANumero, t) || t.Statut == TypeStatutTokenSAV::supprime) return false;
  t.Statut = TypeStatutTokenSAV::supprime;
  t.Visible = false;
  if (!Modifier(ANumero, t)) return false;
  ++NbSupprimes;
  return true;
}
