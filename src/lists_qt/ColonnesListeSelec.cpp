// The column model of the selection list: definitions, names, ranks, sort
// columns, type-ahead search, widths and the persistence flags.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Format.h"
#include "base/TexteLocale.h"
#include "lists_qt/NoyauListeSelec.h"
#include "lists_qt/RepartitionLargeursSelec.h"

int32_t LargeurAuPPI(int32_t ALargeur, int32_t APPI) {
  // MulDiv: the product over 64 bits, rounded half away from zero.
  const int64_t p = int64_t{ALargeur} * APPI;
  return static_cast<int32_t>(p >= 0 ? (p + 48) / 96 : -((-p + 48) / 96));
}

namespace {

bool ContientColonneSelec(const std::vector<int32_t>& AListe, int32_t AColonne) {
  return std::find(AListe.begin(), AListe.end(), AColonne) != AListe.end();
}

// Upper-cased with the user's locale, combining marks removed.
String NormaliserRechercheSelec(StringView ATexte) { return SupprimerDiacritiques(MajusculesLocale(ATexte)); }

}  // namespace

int32_t TNoyauListeSelec::DefinirModeleColonnes(const std::vector<int32_t>& AColonnes,
                                                const std::vector<int32_t>& ALargeurs,
                                                const std::vector<int32_t>& AMasquees,
                                                const std::vector<String>& ATitres, int32_t APPI) {
  FColonnes = AColonnes;
  FColonnesAffichees.clear();
  for (int32_t c : AColonnes)
    if (!ContientColonneSelec(AMasquees, c)) FColonnesAffichees.push_back(c);
  FLargeursDeclarees.clear();
  FLargeursCourantes.clear();
  FNoms.clear();
  int32_t LDernierePonderee = -1;
  for (size_t i = 0; i < AColonnes.size(); ++i) {
    const int32_t c = AColonnes[i];
    int32_t d = i < ALargeurs.size() ? ALargeurs[i] : 0;
    if (d != 0 && std::abs(d) < CLargeurMinColonneSelec) d = d > 0 ? CLargeurMinColonneSelec : -CLargeurMinColonneSelec;
    FLargeursDeclarees[c] = d;
    FLargeursCourantes[c] = LargeurAuPPI(d, APPI);
    if (d > 0) LDernierePonderee = c;
    if (!ATitres.empty() && i < ATitres.size()) FNoms[c] = ATitres[i];
  }
  if (LDernierePonderee >= 0) {
    const int32_t LManque = LargeurMinCadre() - GetLargeurOptimale();
    if (LManque > 0) FLargeursCourantes[LDernierePonderee] += LManque;
  }
  int32_t LDrapeaux = 0;
  if (EstTrie()) {
    if (!ContientColonneSelec(FColonnesAffichees, FTriPrimaire) && !FColonnes.empty()) {
      FTriPrimaire = FColonnes.front();
      LDrapeaux |= 2;
    }
    if (FTriSecondaire >= 0 && !ContientColonneSelec(FColonnesAffichees, FTriSecondaire) && !FColonnes.empty()) {
      FTriSecondaire = FColonnes.front();
      LDrapeaux |= 4;
      if (FTriSecondaire == FTriPrimaire) FTriSecondaire = FColonnes.size() > 1 ? FColonnes[1] : -1;
    }
  }
  return LDrapeaux;
}

void TNoyauListeSelec::DefinirColonnesEditables(const std::vector<int32_t>& AModifiables,
                                                const std::vector<int32_t>& ACreation) {
  FColonnesModifiables = AModifiables;
  FColonnesCreation = ACreation;
}

int32_t TNoyauListeSelec::LargeurDeclaree(int32_t AColonne) const {
  const auto it = FLargeursDeclarees.find(AColonne);
  return it != FLargeursDeclarees.end() ? it->second : 0;
}

int32_t TNoyauListeSelec::LargeurCourante(int32_t AColonne) const {
  const auto it = FLargeursCourantes.find(AColonne);
  return it != FLargeursCourantes.end() ? it->second : 0;
}

String TNoyauListeSelec::GetNomColonne(int32_t AColonne) const {
  if (AColonne == -1) return u"Check"_s;
  const auto it = FNoms.find(AColonne);
  if (it != FNoms.end()) return it->second;
  return Format(u"%s_%d", NomClasseListe(), AColonne);
}

int32_t TNoyauListeSelec::NumeroColonneDeNom(const String& ANom) const {
  for (int32_t c : FColonnes)
    if (GetNomColonne(c) == ANom) return c;
  return -1;
}

int32_t TNoyauListeSelec::RangColonneAffichee(int32_t AColonne) const {
  const auto it = std::find(FColonnesAffichees.begin(), FColonnesAffichees.end(), AColonne);
  return it != FColonnesAffichees.end() ? static_cast<int32_t>(it - FColonnesAffichees.begin()) : -1;
}

int32_t TNoyauListeSelec::ColonneContenuVersColonneGrille(int32_t AColonne) const {
  const int32_t r = RangColonneAffichee(AColonne);
  if (r < 0) return -1;
  return AvecColonneCheck() ? r + 1 : r;
}

int32_t TNoyauListeSelec::ColonneContenuDeRang(int32_t AColonneGrille) const {
  const int32_t r = ColonneGrilleVersRang(AColonneGrille);
  return r >= 0 && r < static_cast<int32_t>(FColonnesAffichees.size()) ? FColonnesAffichees[size_t(r)] : -1;
}

int32_t TNoyauListeSelec::ColonneTriDeRang(int32_t ARangGrille, int32_t APrecedente) const {
  const int32_t i = ARangGrille - (AvecColonneCheck() ? 2 : 1);
  return i >= 0 && i < static_cast<int32_t>(FColonnes.size()) ? FColonnes[size_t(i)] : APrecedente;
}

bool TNoyauListeSelec::ListeChoixSurAutoriserDeplacementColonne(int32_t ADe, int32_t AVers) const {
  if (ColonnesVerrouillees.empty()) return !AvecColonneCheck() || (ADe != 0 && AVers != 0);
  if (AvecColonneCheck() && (ADe == 0 || AVers == 0)) return false;
  const int32_t LVerrouillees = static_cast<int32_t>(ColonnesVerrouillees.size());
  const int32_t LRangVers = ColonneGrilleVersRang(AVers);
  if (!ContientColonneSelec(ColonnesVerrouillees, ColonneContenuDeRang(ADe))) return LRangVers >= LVerrouillees;
  if (LRangVers < LVerrouillees) return true;
  const int32_t LApres =
      LVerrouillees < static_cast<int32_t>(FColonnesAffichees.size()) ? FColonnesAffichees[size_t(LVerrouillees)] : -1;
  return LApres >= 0 && ContientColonneSelec(ColonnesVerrouillees, LApres);
}

bool TNoyauListeSelec::AutoriserChangerTailleColonne(int32_t AColonneGrille) const {
  const int32_t c = ColonneContenuDeRang(AColonneGrille);
  return c >= 0 && LargeurDeclaree(c) >= 0;
}

// --- Type-ahead search

int32_t TNoyauListeSelec::ChercherTexte(const String& ATexte) {
  return ChercherTexte(ATexte, ModeRecherche, LigneDebutRecherche, ColonneRecherche);
}

int32_t TNoyauListeSelec::ChercherTexte(const String& ATexte, TypeModeRechercheSelec AMode, int32_t APremiere,
                                        int32_t AColonne) {
  if (AvecOption(olsSansRechercheFrappe) || FNombreLignes <= 0 || ATexte.empty() || FContenu == nullptr) return -1;
  int32_t LTrouvee = FContenu->ChercherLigne(*this, ATexte);
  if (LTrouvee == -2) {
    LTrouvee = -1;
    int32_t LColonne = AColonne;
    if (LColonne < 0) LColonne = EstTrie() ? FTriPrimaire : (FColonnesAffichees.empty() ? 0 : FColonnesAffichees[0]);
    const String LCherche = NormaliserRechercheSelec(ATexte);
    int32_t LDerniereAcceptee = -1;
    String LTexte;
    for (int32_t l = std::max(0, APremiere); l < FNombreLignes; ++l) {
      if (!FContenu->AccepterLigneRecherche(*this, l)) continue;
      LDerniereAcceptee = l;
      LTexte.clear();
      FContenu->GetTexteRecherche(LTexte, *this, LColonne, l);
      const String LNormal = NormaliserRechercheSelec(LTexte);
      const bool LOk = AMode == mrsPasInferieur ? LNormal.compare(LCherche) >= 0 : LNormal.starts_with(LCherche);
      if (LOk) {
        LTrouvee = l;
        break;
      }
    }
    if (LTrouvee < 0 && AMode == mrsPasInferieur) LTrouvee = LDerniereAcceptee;
  }
  if (LTrouvee < 0) return -1;
  if (!AvecColonneCheck()) return LTrouvee + 1;
  FContenu->SurLigneTrouvee(*this, LTrouvee);
  return LTrouvee;
}

// --- Widths

int32_t TNoyauListeSelec::GetLargeurFixe() {
  const int32_t LEpaisseur = EpaisseurLigneGrille();
  int32_t n = 0;
  for (int32_t c : FColonnesAffichees)
    if (!EstMasqueeForcee(c)) ++n;
  int32_t r = n * LEpaisseur;
  const int32_t LBarre = LargeurBarreVerticale();
  r += LBarre > 0 ? LBarre + 3 : 2;
  if (AvecOption(olsSansLignesVerticales)) r -= 1;
  if (AvecColonneCheck()) r += LargeurColonneCheck() + LEpaisseur;
  return r;
}

int32_t TNoyauListeSelec::GetLargeurOptimale() {
  int32_t r = GetLargeurFixe();
  for (int32_t c : FColonnesAffichees)
    if (!EstMasqueeForcee(c)) r += std::abs(LargeurCourante(c));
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
  std::vector<int32_t> LDeclarees, LCourantes;
  for (int32_t c : FColonnesAffichees) {
    LDeclarees.push_back(LargeurDeclaree(c));
    LCourantes.push_back(LargeurCourante(c));
  }
  const std::vector<int32_t> LPanneau = RepartirLargeursSelec(P, LDeclarees, LCourantes);
  for (size_t i = 0; i < FColonnesAffichees.size(); ++i) {
    const int32_t c = FColonnesAffichees[i];
    FLargeursCourantes[c] = LCourantes[i];
    if (LPanneau[i] >= 0) AppliquerLargeurPanneau(c, LPanneau[i]);
  }
}

int32_t TNoyauListeSelec::GetDrapeauxPersistance() {
  return DrapeauxPersistanceListeSelec(AvecBoutonCle, OptionsGrille(), EstTrie(), !ColonnesVerrouillees.empty());
}
