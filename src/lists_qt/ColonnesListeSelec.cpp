// The selection list's steps over its column model (ModeleColonnesSelec.h):
// the definition, type-ahead search, widths and the persistence flags.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Format.h"
#include "base/TexteLocale.h"
#include "lists_qt/NoyauListeSelec.h"
#include "lists_qt/RepartitionLargeursSelec.h"

namespace {

// Upper-cased with the user's locale, combining marks removed.
String NormaliserRechercheSelec(StringView ATexte) { return SupprimerDiacritiques(MajusculesLocale(ATexte)); }

}  // namespace

// The model computes the flags and they are returned as they stand. The widening below touches
// only one column's current width, so it cannot alter the returned value.
int32_t TNoyauListeSelec::DefinirModeleColonnes(const std::vector<int32_t>& AColonnes,
                                                const std::vector<int32_t>& ALargeurs,
                                                const std::vector<int32_t>& AMasquees,
                                                const std::vector<String>& ATitres, int32_t APPI) {
  const int32_t LDrapeaux = FModeleColonnes.Definir(AColonnes, ALargeurs, AMasquees, ATitres, APPI);
  // The last relative column takes what the frame's minimal width asks beyond the optimal one.
  if (const int32_t c = FModeleColonnes.DernierePonderee(); c >= 0) {
    // Must come after Definir, because GetLargeurOptimale adds up the current widths just set.
    // With a frame minimum of 400 and an optimal width of 340, 60 is missing and a column of 120
    // becomes 180. A zero or negative gap changes nothing.
    const int32_t LManque = LargeurMinCadre() - GetLargeurOptimale();
    if (LManque > 0) FModeleColonnes.SetLargeurCourante(c, FModeleColonnes.LargeurCourante(c) + LManque);
  }
  return LDrapeaux;
}

// --- Type-ahead search

int32_t TNoyauListeSelec::ChercherTexte(const String& ATexte) {
  return ChercherTexte(ATexte, ModeRecherche, LigneDebutRecherche, ColonneRecherche);
}

int32_t TNoyauListeSelec::ChercherTexte(const String& ATexte, TypeModeRechercheSelec AMode, int32_t APremiere,
                                        int32_t AColonne) {
  if (AvecOption(olsSansRechercheFrappe) || FNombreLignes <= 0 || ATexte.empty() || FContenu == nullptr) return -1;
  int32_t LTrouvee = FContenu->ChercherLigne(*this, ATexte);
  // Only -2 starts the standard search. Any other negative answer from the content ends as not
  // found without reading a line.
  if (LTrouvee == -2) {
    LTrouvee = -1;
    int32_t LColonne = AColonne;
    // A negative column asks for a default: the primary sort column, else the first displayed one,
    // else 0 when none is displayed.
    if (LColonne < 0)
      LColonne = FModeleColonnes.EstTrie()
                     ? FModeleColonnes.GetTriPrimaire()
                     : (FModeleColonnes.ColonnesAffichees().empty() ? 0 : FModeleColonnes.ColonnesAffichees()[0]);
    // Normalised once, before the loop. The line texts go through the same function, so case and
    // accents do not affect a match.
    const String LCherche = NormaliserRechercheSelec(ATexte);
    int32_t LDerniereAcceptee = -1;
    String LTexte;
    // The search runs from the start line to the end and does not wrap round to earlier lines.
    for (int32_t l = std::max(0, APremiere); l < FNombreLignes; ++l) {
      if (!FContenu->AccepterLigneRecherche(*this, l)) continue;
      LDerniereAcceptee = l;
      LTexte.clear();
      FContenu->GetTexteRecherche(LTexte, *this, LColonne, l);
      const String LNormal = NormaliserRechercheSelec(LTexte);
      // mrsPasInferieur stops at the first text not below the typed one, which is useful on
      // ascending texts: in ALPHA, DELTA, GAMMA, typing "c" stops at DELTA. Otherwise the text
      // must begin with what was typed.
      const bool LOk = AMode == mrsPasInferieur ? LNormal.compare(LCherche) >= 0 : LNormal.starts_with(LCherche);
      if (LOk) {
        LTrouvee = l;
        break;
      }
    }
    // When every accepted text is below the typed one, the last accepted line is the nearest
    // answer: "z" in the same three lines gives GAMMA. It stays -1 if no line was accepted.
    if (LTrouvee < 0 && AMode == mrsPasInferieur) LTrouvee = LDerniereAcceptee;
  }
  if (LTrouvee < 0) return -1;
  if (!AvecColonneCheck()) return LTrouvee + 1;
  FContenu->SurLigneTrouvee(*this, LTrouvee);
  return LTrouvee;
}

// --- Widths

int32_t TNoyauListeSelec::GetLargeurFixe() {
  // Sums all the width that is not column content. Three visible columns, grid lines of 1 and a
  // bar of 17 give 3 + 20 = 23; a check column of 20 adds 21, giving 44.
  const int32_t LEpaisseur = EpaisseurLigneGrille();
  int32_t n = 0;
  for (int32_t c : FModeleColonnes.ColonnesAffichees())
    if (!FModeleColonnes.EstMasqueeForcee(c)) ++n;
  int32_t r = n * LEpaisseur;
  const int32_t LBarre = LargeurBarreVerticale();
  r += LBarre > 0 ? LBarre + 3 : 2;
  if (AvecOption(olsSansLignesVerticales)) r -= 1;
  if (AvecColonneCheck()) r += LargeurColonneCheck() + LEpaisseur;
  return r;
}

int32_t TNoyauListeSelec::GetLargeurOptimale() {
  int32_t r = GetLargeurFixe();
  // Widths can carry a sign, so the size alone is added.
  for (int32_t c : FModeleColonnes.ColonnesAffichees())
    if (!FModeleColonnes.EstMasqueeForcee(c)) r += std::abs(FModeleColonnes.LargeurCourante(c));
  return r;
}

void TNoyauListeSelec::RepartirLargeurs(int32_t ALargeur, bool ATotal, int32_t ALargeurMin) {
  if (!FOptions.Definies) return;
  TParametresRepartitionSelec P;
  P.Largeur = ALargeur;
  P.Total = ATotal;
  P.LargeurMin = ALargeurMin;
  P.LargeurFixe = GetLargeurFixe();
  P.LargeurMinCadre = LargeurMinCadre();
  P.DepuisCourantes = AvecOption(olsColonnesRedimensionnables);
  P.PPI = PPIEcran();
  // Both vectors follow the order of ColonnesAffichees, and so does the result; index i must mean
  // the same column in all three.
  std::vector<int32_t> LDeclarees, LCourantes;
  for (int32_t c : FModeleColonnes.ColonnesAffichees()) {
    LDeclarees.push_back(FModeleColonnes.LargeurDeclaree(c));
    LCourantes.push_back(FModeleColonnes.LargeurCourante(c));
  }
  const std::vector<int32_t> LPanneau = RepartirLargeursSelec(P, LDeclarees, LCourantes);
  for (size_t i = 0; i < FModeleColonnes.ColonnesAffichees().size(); ++i) {
    const int32_t c = FModeleColonnes.ColonnesAffichees()[i];
    // LCourantes is read back after the distribution, so the model receives the values it holds
    // then. A negative panel width leaves that panel column untouched.
    FModeleColonnes.SetLargeurCourante(c, LCourantes[i]);
    if (LPanneau[i] >= 0) AppliquerLargeurPanneau(c, LPanneau[i]);
  }
}

int32_t TNoyauListeSelec::GetDrapeauxPersistance() {
  return DrapeauxPersistanceListeSelec(AvecBoutonCle, OptionsGrille(), FModeleColonnes.EstTrie(),
                                       !FModeleColonnes.ColonnesVerrouillees.empty());
}
