/*
 * Copies a grid's column settings to and from a store, each kind of setting guarded by its bit in
 * the flags. Saving is one pass over the user's column order, then the grid-wide values. Loading
 * works in stages: widths and rights go straight into the columns, while ranks and visibilities
 * are gathered in a list that the sort loading may amend before the order is applied in one call.
 * Locked columns and levels come last, once the update block has closed, and only if the store
 * knew a column.
 */
#include "PersistanceColonnesListe.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/OrdreOctets.h"
#include "base/SortieDePortee.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

namespace {

int32_t LargeurCaractere(TOrvikListe& AGrille) {
  AGrille.MesurerCaractere();
  return AGrille.GetTailleCaractere().cx;
}

// The direction the data source reports for cursor ANumeroTri (1 or 2).
int8_t SensSource(TOrvikListe& AGrille, int32_t ANumeroTri) {
  // Each direction is a signed byte: 0xFF01 gives 1 for cursor 1 (0x01) and -1 for cursor 2
  // (0xFF). Zero counts as ascending. The data source is dereferenced unchecked, so the caller
  // must test it first.
  const uint16_t s = AGrille.GetInterfaceur()->GetSensTris();
  return static_cast<int8_t>(ANumeroTri == 2 ? (s >> 8) : (s & 0xFF)) < 0 ? int8_t{-1} : int8_t{1};
}

// Cursors are numbered from 1; the first one set on the column wins, and -1 means that none is.
int32_t NumeroTriDeColonne(TOrvikListe& AGrille, int32_t ANumero) {
  TProprietaireListe& P = AGrille.Proprietaire();
  for (int32_t k = 1; k <= P.NombreTris(); ++k)
    if (const TCurseurTri* c = P.CurseurTri(k); c != nullptr && c->GetNumeroColonne() == ANumero) return k;
  return -1;
}

// One column's place and visibility during loading, held back until the sort cursors have been
// read.
struct TypeRangVisibilite {
  int32_t FNumero;
  int32_t FRang;
  bool FVisibilite;
};

// Step 3 of the loading: the sort cursors the store names, the others kept.
void ChargerTris(TOrvikListe& AGrille, IPersistanceColonnes& APersistance, TKVCustomSkinListe& APanneau,
                 std::vector<TypeRangVisibilite>& ARangs) {
  // The current cursors' columns and directions are copied before the count drops to 0 below; they
  // fill the slots the store does not name.
  std::array<String, 2> LNoms;
  std::array<int8_t, 2> LSens{1, 1};
  for (int32_t j = 1; j <= 2; ++j)
    if (TCurseurTri* c = APanneau.Proprietaire().CurseurTri(j); c != nullptr && c->GetNumeroColonne() > 0) {
      LNoms[size_t(j - 1)] = c->GetNomColonne();
      LSens[size_t(j - 1)] = c->GetSensTri() == 1 ? int8_t{1} : int8_t{-1};
    }
  const int32_t LAncien = APanneau.Tris().GetNombreTris();
  APanneau.Tris().SetNombreTris(0);
  int32_t LCompte = 0;
  bool LSensConnu = false;
  for (TAbstractInfoColonne* c : AGrille.TablesColonnes().ColonnesOrdonnees().Elements()) {
    int32_t n = 0;
    bool LAvecSens = false;
    int8_t s = 1;
    if (c->Nom.empty() || !APersistance.LireTri(c->Nom, n, LAvecSens, s) || n < 1 || n > 2) continue;
    // A sorted column is shown, and its resulting state goes back into ARangs; otherwise applying
    // the order later would use the visibility noted before the sorts were read.
    AGrille.TablesColonnes().SetColonneAffichee(c->Numero, true);
    for (TypeRangVisibilite& r : ARangs)
      if (r.FNumero == c->Numero) r.FVisibilite = AGrille.TablesColonnes().EstColonneAffichee(c->Numero);
    LNoms[size_t(n - 1)] = c->Nom;
    ++LCompte;
    if (LAvecSens) {
      LSensConnu = true;
      LSens[size_t(n - 1)] = s < 0 ? int8_t{-1} : int8_t{1};
    }
  }
  // The count asked for is never below the previous one: with two cursors before and one in the
  // store, two are requested.
  APanneau.Tris().SetNombreTris(std::max(LCompte, LAncien));
  const int32_t N = APanneau.Tris().GetNombreTris();
  if (N < 1) return;
  // The sort event is detached while the cursors are reassigned one by one, and put back on
  // leaving the function, even through an exception.
  TTrisChangesEvent LSurTrier = std::move(APanneau.SurTrierColonnes);
  APanneau.SurTrierColonnes = nullptr;
  const auto LRetablir = SurSortie([&] { APanneau.SurTrierColonnes = std::move(LSurTrier); });
  for (int32_t j = 1; j <= N; ++j) {
    TCurseurTri* c = APanneau.Tris().GetCurseurTri(j);
    const String& LNom = LNoms[size_t(j - 1)];
    // A slot still without a name takes the displayed column at the same position, if there is
    // one.
    if (!LNom.empty())
      c->SetNomColonne(LNom);
    else if (AGrille.TablesColonnes().ColonnesAffichees().Count() >= j)
      c->SetNomColonne(AGrille.TablesColonnes().ColonneAffichee(j - 1)->Nom);
    c->Affecter(c->GetNumeroColonne(), static_cast<uint8_t>(LSens[size_t(j - 1)]));
  }
  if (LSensConnu && AGrille.GetInterfaceur()) {
    // The data source keeps cursor 1's direction in the low byte, cursor 2's in the high one.
    const uint8_t LOctets[2] = {static_cast<uint8_t>(LSens[0]), static_cast<uint8_t>(LSens[1])};
    // Ascending then descending gives the bytes 01 FF, read in little-endian order as 0xFF01, the
    // form SensSource takes apart.
    AGrille.GetInterfaceur()->SetSensTris(LireLE<uint16_t>(LOctets));
  }
}

}  // namespace

int32_t LargeurMinimalePersistee(TOrvikListe& AGrille, const TAbstractInfoColonne& AColonne) {
  // With 5 characters of 8 pixels and a grid minimum of 30, the result is 40; a column without a
  // character minimum gets 30.
  const int32_t LCar = AColonne.NombreMinChar > 0 ? AColonne.NombreMinChar * LargeurCaractere(AGrille) : 0;
  return std::max({1, AGrille.Tailles().GetDefaultMinColWidth(), LCar});
}

void EcrireColonnes(TOrvikListe& AGrille, IPersistanceColonnes& APersistance, uint8_t AFlags,
                    TKVCustomSkinListe* APanneau) {
  APersistance.DefinirLargeurCaractere(LargeurCaractere(AGrille));
  // Widths are left out when the grid does not let its columns be sized, whatever the flags ask;
  // loading applies the same test.
  const bool LLargeurs = (AFlags & fpcLargeurs) != 0 && AGrille.Tailles().GetOptions().Contient(goColSizing);
  // Every column of the user's order, hidden ones included: a hidden column stays hidden.
  int32_t LRang = 0;
  for (TAbstractInfoColonne* c : AGrille.TablesColonnes().ColonnesOrdonnees().Elements()) {
    ++LRang;
    if ((AFlags & fpcOrdre) != 0) APersistance.EcrireRang(c->Nom, LRang);
    if (LLargeurs) APersistance.EcrireLargeur(c->Nom, c->Largeur, c->LargeurMM);
    if ((AFlags & fpcVisibilite) != 0)
      APersistance.EcrireVisible(c->Nom, AGrille.TablesColonnes().EstColonneAffichee(c->Numero));
    if ((AFlags & fpcAutorisation) != 0) APersistance.EcrireAutorisee(c->Nom, c->Autorisee);
    if ((AFlags & fpcEditabilite) != 0) APersistance.EcrireEditable(c->Nom, c->GetEditable());
    if ((AFlags & fpcTri) != 0) {
      // Unsorted columns are written too, with false and -1. The direction is read only when there
      // is both a source and a cursor, which keeps SensSource off a null source.
      const int32_t k = NumeroTriDeColonne(AGrille, c->Numero);
      const bool LSource = static_cast<bool>(AGrille.GetInterfaceur());
      APersistance.EcrireTri(c->Nom, k > 0, k, LSource, LSource && k > 0 ? SensSource(AGrille, k) : int8_t{1});
    }
  }
  // The locked columns are the panel's (the grid's fixed columns are another matter).
  if ((AFlags & fpcVerrouillees) != 0 && APanneau != nullptr)
    APersistance.EcrireNombreColonnesVerrouillees(APanneau->GetNombreColonnesVerrouillees());
  if ((AFlags & fpcNiveaux) != 0)
    APersistance.EcrireNiveaux(AGrille.Tailles().GetNombreNiveaux(),
                               APanneau != nullptr ? APanneau->Tris().GetNiveauCourant() : 0);
}

bool ChargerColonnes(TOrvikListe& AGrille, IPersistanceColonnes& APersistance, uint8_t AFlags,
                     TKVCustomSkinListe* APanneau) {
  APersistance.DefinirLargeurCaractere(LargeurCaractere(AGrille));
  bool LTrouve = false;
  std::vector<TypeRangVisibilite> LRangs;
  const bool LLargeurs = (AFlags & fpcLargeurs) != 0 && AGrille.Tailles().GetOptions().Contient(goColSizing);
  AGrille.Tailles().DebutMiseAJour();
  {
    const auto LFin = SurSortie([&AGrille] { AGrille.Tailles().FinMiseAJour(); });
    // A copy of the list, so the loop does not depend on the grid's own container.
    const std::vector<TAbstractInfoColonne*> LOrdre = AGrille.TablesColonnes().ColonnesOrdonnees().Elements();
    for (size_t i = 0; i < LOrdre.size() && LOrdre[i] != nullptr; ++i) {
      TAbstractInfoColonne& c = *LOrdre[i];
      // A column without a stored rank keeps its present position, counted from 1 as in saving.
      int32_t L = 0, LMM = 0, LRang = static_cast<int32_t>(i) + 1;
      bool b = false;
      if (LLargeurs && APersistance.LireLargeur(c.Nom, L, LMM)) {
        // With a minimum of 40, a stored 3 becomes 40.
        c.Largeur = std::clamp(L, LargeurMinimalePersistee(AGrille, c), CLargeurMaxPersistee);
        c.LargeurMM = std::clamp(LMM, 0, CLargeurMaxPersistee);
        c.SetLargeurLuePersistance();
      }
      if ((AFlags & fpcAutorisation) != 0 && APersistance.LireAutorisee(c.Nom, b)) c.Autorisee = b;
      if ((AFlags & fpcEditabilite) != 0 && APersistance.LireEditable(c.Nom, b)) c.SetEditable(b);
      int32_t LLu = 0;
      if ((AFlags & fpcOrdre) != 0 && APersistance.LireRang(c.Nom, LLu)) LRang = LLu;
      bool LVisible = AGrille.TablesColonnes().EstColonneAffichee(c.Numero);
      if ((AFlags & fpcVisibilite) != 0 && APersistance.LireVisible(c.Nom, b)) LVisible = b;
      // The column's own rules win over the store.
      LVisible = (LVisible || c.ToujoursVisible) && c.Autorisee;
      LRangs.push_back({c.Numero, LRang, LVisible});
      if (APersistance.ColonneConnue(c.Nom)) LTrouve = true;
    }
    // Must run before the order is applied, since it can change visibilities in LRangs.
    if ((AFlags & fpcTri) != 0 && APanneau != nullptr) ChargerTris(AGrille, APersistance, *APanneau, LRangs);
    if ((AFlags & (fpcOrdre | fpcVisibilite)) != 0 && LTrouve) {
      // Equal ranks are settled by column number, so the order is deterministic: columns 10, 11
      // and 12 with ranks 1, 2 and 1 come out as 10, 12, 11.
      std::sort(LRangs.begin(), LRangs.end(), [](const TypeRangVisibilite& a, const TypeRangVisibilite& b) {
        return a.FRang != b.FRang ? a.FRang < b.FRang : a.FNumero < b.FNumero;
      });
      std::vector<int32_t> LNumeros;
      std::vector<bool> LAffichees;
      for (const TypeRangVisibilite& r : LRangs) {
        LNumeros.push_back(r.FNumero);
        LAffichees.push_back(r.FVisibilite);
      }
      AGrille.TablesColonnes().AppliquerOrdreColonnes(LNumeros, LAffichees);
    }
    AGrille.TablesColonnes().RafraichirColonnes();
    AGrille.Position().Initialize();
  }
  if (LTrouve) {
    int32_t n = 0, LCourant = 0;
    if ((AFlags & fpcVerrouillees) != 0 && APanneau != nullptr && APersistance.LireNombreColonnesVerrouillees(n))
      APanneau->SetNombreColonnesVerrouillees(std::clamp(n, 0, AGrille.Tailles().GetColCount()));
    // Without the levels flag, or when the store has no levels, both values become 0 and the
    // grouping levels are cleared; n may still hold the locked column count from above.
    if ((AFlags & fpcNiveaux) == 0 || !APersistance.LireNiveaux(n, LCourant)) n = LCourant = 0;
    // The count is bounded first because it is the upper limit of the current level: 12 and 11
    // become 9 and 9.
    n = std::clamp(n, 0, CNiveauxMaxPersistes);
    LCourant = std::clamp(LCourant, 0, n);
    if (APanneau != nullptr) {
      APanneau->Tris().SetNombreNiveaux(n);
      APanneau->Tris().SetNiveauCourant(LCourant);
    } else {
      AGrille.Tailles().SetNombreNiveaux(n);
    }
  }
  return LTrouve;
}
