/*
 * Keeps the state of a column chooser: the known columns, their display order, which are visible
 * and which are cumulated. Descriptifs holds the descriptors by name, OrdreAffichage the order of
 * the names, and the place of a name in ToutesColonnes is its element number. Initialiser loads
 * the descriptors, numbers the columns and settles the cumulated ones. AccepterDeplacement and
 * AutoriserMasquage only answer whether a move or a hiding is acceptable; DeplacerAffichee and
 * SetVisible apply one without asking them, and leave ColonnesCumulees as it was until
 * RecalculerCumuls runs. GetDescriptifsFinaux turns the state back into ranked descriptors.
 */
#include "ModeleChoixColonnes.h"

#include <algorithm>

#include "base/TexteLocale.h"

namespace {

bool Contient(const std::vector<String>& ANoms, const String& ANom) {
  return std::find(ANoms.begin(), ANoms.end(), ANom) != ANoms.end();
}

// Nom returns a reference, so its answer for an unknown element must outlive the call.
const String CNomVide;

}  // namespace

// ---------------------------------------------------------------------------
// Loading

void TModeleChoixColonnes::Vider() {
  // Initialiser does not clear the descriptors, groups or order itself: without this call first, a
  // load merges into them and known names keep their place.
  Descriptifs.clear();
  OrdreAffichage.clear();
  ToutesColonnes.clear();
  ColonnesCumulees.clear();
  Surcolonnes.clear();
  ToutesFixes = false;
}

void TModeleChoixColonnes::Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, bool AZeroAutorise,
                                       int32_t ANombreCumuls, int32_t ANombreCumulsMax) {
  ZeroAutorise = AZeroAutorise;
  NombreCumulsMax = std::max(0, ANombreCumulsMax);
  NombreCumuls = std::clamp(ANombreCumuls, 0, NombreCumulsMax);
  // With a maximum of 3, a requested 0 becomes 1 when zero is not allowed.
  if (NombreCumulsMax > 0 && NombreCumuls == 0 && !ZeroAutorise) NombreCumuls = 1;
  ChargerDescriptifs(ADescriptifs);
  // Rebuilt from Descriptifs, so only after the load. Sorting here fixes the element numbers;
  // numbers obtained before another Initialiser may then mean other columns.
  ToutesColonnes.clear();
  for (const auto& [LNom, d] : Descriptifs) ToutesColonnes.push_back(LNom);
  // The user's collation, case ignored (ICU's cached comparers when ICU is loaded); equal labels by name.
  std::sort(ToutesColonnes.begin(), ToutesColonnes.end(), [this](const String& a, const String& b) {
    const int32_t c = ComparerTexteLocale(Descriptifs.at(a).LibelleLong, Descriptifs.at(b).LibelleLong, true, false);
    return c != 0 ? c < 0 : a < b;
  });
  RecalculerCumuls();
  // The chosen number applied as a choice of the chooser would be, without message.
  if (!ChoisirNombreCumuls(NombreCumuls)) RecalculerCumuls();
}

void TModeleChoixColonnes::ChargerDescriptifs(const std::vector<TypeDescriptifColonne>& ADescriptifs) {
  // The groups met in this load. They enter Descriptifs only after the loop, because merging a
  // subcolumn can change a group's name and an entry made earlier would stay under the old one.
  std::vector<int32_t> LGroupes;
  for (const TypeDescriptifColonne& d : ADescriptifs) {
    if (d.Nom.empty()) continue;
    if (AvecSurcolonnes && d.IndexSurcolonne > 0) {
      auto it = Surcolonnes.find(d.IndexSurcolonne);
      if (it == Surcolonnes.end()) {
        TypeDescriptifColonne g = TypeDescriptifColonne::CreateSurcol(d.LibelleCourt, d);
        g.EstAutogen = true;
        OrdreAffichage.push_back(g.Nom);
        Surcolonnes.emplace(d.IndexSurcolonne, std::move(g));
      } else if (it->second.EstAutogen) {
        // The merged group's name changes: its place in the display order follows.
        const String LAncien = it->second.Nom;
        it->second.AjouterSouscolonne(d);
        std::replace(OrdreAffichage.begin(), OrdreAffichage.end(), LAncien, it->second.Nom);
      } else if (!Contient(OrdreAffichage, it->second.Nom)) {
        OrdreAffichage.push_back(it->second.Nom);
      }
      if (std::find(LGroupes.begin(), LGroupes.end(), d.IndexSurcolonne) == LGroupes.end())
        LGroupes.push_back(d.IndexSurcolonne);
      // A grouped column gets no entry of its own in Descriptifs; it is reached through its group.
      continue;
    }
    if (!Contient(OrdreAffichage, d.Nom)) OrdreAffichage.push_back(d.Nom);
    Descriptifs[d.Nom] = d;
  }
  for (int32_t g : LGroupes) Descriptifs[Surcolonnes.at(g).Nom] = Surcolonnes.at(g);
  // all_of is true for an empty range, hence the separate test.
  ToutesFixes = !Descriptifs.empty() &&
                std::all_of(Descriptifs.begin(), Descriptifs.end(), [](const auto& p) { return p.second.Fixe; });
}

std::vector<int32_t> TModeleChoixColonnes::ChoixNombresCumuls(int32_t ANombreMaxAffiche) const {
  std::vector<int32_t> r;
  if (NombreCumulsMax <= 0) return r;
  // Zero, a negative number or more than 8 all mean 8. With NombreCumulsMax 3 and zero allowed,
  // the choices are 0, 1, 2, 3.
  const int32_t LBorne = ANombreMaxAffiche <= 0 || ANombreMaxAffiche > 8 ? 8 : ANombreMaxAffiche;
  for (int32_t n = ZeroAutorise ? 0 : 1; n <= LBorne; ++n)
    if (n < 9 && n <= NombreCumulsMax) r.push_back(n);
  return r;
}

// ---------------------------------------------------------------------------
// Names and elements

uint32_t TModeleChoixColonnes::Element(const String& ANom) const {
  // Numbers start at 1, which leaves 0 for an unknown name.
  auto it = std::find(ToutesColonnes.begin(), ToutesColonnes.end(), ANom);
  return it == ToutesColonnes.end() ? 0 : static_cast<uint32_t>(it - ToutesColonnes.begin() + 1);
}

const String& TModeleChoixColonnes::Nom(uint32_t AElement) const {
  return AElement >= 1 && AElement <= ToutesColonnes.size() ? ToutesColonnes[AElement - 1] : CNomVide;
}

TypeDescriptifColonne* TModeleChoixColonnes::Descriptif(const String& ANom) {
  auto it = Descriptifs.find(ANom);
  return it == Descriptifs.end() ? nullptr : &it->second;
}

const TypeDescriptifColonne* TModeleChoixColonnes::Descriptif(const String& ANom) const {
  auto it = Descriptifs.find(ANom);
  return it == Descriptifs.end() ? nullptr : &it->second;
}

// A FixedRight column counts as displayed even when its Visible flag is off, whereas
// RecalculerCumuls looks at Visible alone. Names without a descriptor are left out, so callers may
// dereference Descriptif for each name returned.
std::vector<String> TModeleChoixColonnes::NomsAffiches() const {
  std::vector<String> r;
  for (const String& n : OrdreAffichage)
    if (const TypeDescriptifColonne* d = Descriptif(n); d != nullptr && (d->Visible || d->FixedRight)) r.push_back(n);
  return r;
}

std::vector<uint32_t> TModeleChoixColonnes::ElementsAffiches() const {
  std::vector<uint32_t> r;
  for (const String& n : NomsAffiches()) r.push_back(Element(n));
  return r;
}

std::vector<uint32_t> TModeleChoixColonnes::ElementsCaches() const {
  std::vector<uint32_t> r;
  for (const String& n : OrdreAffichage)
    if (const TypeDescriptifColonne* d = Descriptif(n); d != nullptr && !d->Visible && !d->FixedRight)
      r.push_back(Element(n));
  std::sort(r.begin(), r.end());
  return r;
}

const TypeDescriptifColonne* TModeleChoixColonnes::Affichee(int32_t ALigne) const {
  const std::vector<String> LNoms = NomsAffiches();
  return ALigne >= 1 && ALigne <= static_cast<int32_t>(LNoms.size()) ? Descriptif(LNoms[size_t(ALigne - 1)]) : nullptr;
}

bool TModeleChoixColonnes::EstCumulee(const String& ANom) const { return Contient(ColonnesCumulees, ANom); }

// A name that already has a number gets it back and nothing changes. A new one goes to the end,
// unsorted, so that the numbers already given stay valid.
uint32_t TModeleChoixColonnes::AjouterColonne(const TypeDescriptifColonne& ADescriptif) {
  if (const uint32_t e = Element(ADescriptif.Nom); e != 0) return e;
  ToutesColonnes.push_back(ADescriptif.Nom);
  OrdreAffichage.push_back(ADescriptif.Nom);
  Descriptifs[ADescriptif.Nom] = ADescriptif;
  return static_cast<uint32_t>(ToutesColonnes.size());
}

void TModeleChoixColonnes::RetirerColonne(const String& ANom) {
  // The element number stays taken (the transfer control's elements keep their numbers).
  std::erase(OrdreAffichage, ANom);
  std::erase(ColonnesCumulees, ANom);
  if (TypeDescriptifColonne* d = Descriptif(ANom)) d->Visible = false;
}

// ---------------------------------------------------------------------------
// Changes

void TModeleChoixColonnes::SetVisible(uint32_t AElement, bool AVisible) {
  if (TypeDescriptifColonne* d = DescriptifElement(AElement)) d->Visible = AVisible;
}

void TModeleChoixColonnes::DeplacerAffichee(int32_t ADe, int32_t AVers) {
  const std::vector<String> LNoms = NomsAffiches();
  const auto n = static_cast<int32_t>(LNoms.size());
  if (ADe < 1 || ADe > n || AVers < 1 || AVers > n || ADe == AVers) return;
  // Refers to the local copy of the names, so it survives the erase from OrdreAffichage.
  const String& LNom = LNoms[size_t(ADe - 1)];
  const auto LCible = std::find(OrdreAffichage.begin(), OrdreAffichage.end(), LNoms[size_t(AVers - 1)]);
  // Taken before the erase, so the column lands on the target's row in both directions: in A B C
  // D, moving 1 to 3 gives B C A D, and moving 3 to 1 gives C A B D.
  const auto LIndexCible = LCible - OrdreAffichage.begin();
  std::erase(OrdreAffichage, LNom);
  OrdreAffichage.insert(OrdreAffichage.begin() + LIndexCible, LNom);
}

// Without CumulsParMarque, the cumulated columns are the leading visible ones. With it, marked
// columns are taken first wherever they stand, then other cumulable ones fill up to NombreCumuls:
// for 2, with A and B cumulable and C marked, the result is C, A.
void TModeleChoixColonnes::RecalculerCumuls() {
  ColonnesCumulees.clear();
  for (const String& n : OrdreAffichage) {
    if (static_cast<int32_t>(ColonnesCumulees.size()) >= NombreCumuls) break;
    const TypeDescriptifColonne* d = Descriptif(n);
    if (d == nullptr || !d->Visible) continue;
    if (CumulsParMarque) {
      if (d->Cumulee) ColonnesCumulees.push_back(n);
    } else if (!d->Cumulable) {
      // The first visible column that cannot be cumulated ends the run and lowers the count: 3
      // asked, with only the first two cumulable, leaves 2. Recalculating later does not raise it
      // again.
      NombreCumuls = static_cast<int32_t>(ColonnesCumulees.size());
      break;
    } else {
      ColonnesCumulees.push_back(n);
    }
  }
  if (!CumulsParMarque) return;
  for (const String& n : OrdreAffichage) {
    if (static_cast<int32_t>(ColonnesCumulees.size()) >= NombreCumuls) break;
    const TypeDescriptifColonne* d = Descriptif(n);
    if (d != nullptr && d->Visible && d->Cumulable && !EstCumulee(n)) ColonnesCumulees.push_back(n);
  }
}

// N must not be negative, which ChoisirNombreCumuls tests beforehand. By mark, N cumulable columns
// anywhere in the display suffice; otherwise the first N displayed must all be cumulable.
bool TModeleChoixColonnes::NombreCumulsPossible(int32_t N) const {
  const std::vector<String> LNoms = NomsAffiches();
  if (CumulsParMarque)
    return std::count_if(LNoms.begin(), LNoms.end(), [this](const String& n) { return Descriptif(n)->Cumulable; }) >= N;
  if (static_cast<int32_t>(LNoms.size()) < N) return false;
  return std::all_of(LNoms.begin(), LNoms.begin() + N, [this](const String& n) { return Descriptif(n)->Cumulable; });
}

bool TModeleChoixColonnes::ChoisirNombreCumuls(int32_t N) {
  if (N < 0 || N > NombreCumulsMax || !NombreCumulsPossible(N)) return false;
  NombreCumuls = N;
  RecalculerCumuls();
  return true;
}

// ---------------------------------------------------------------------------
// The user's moves

bool TModeleChoixColonnes::AccepterDeplacement(int32_t A, int32_t B, const std::vector<int32_t>& ASelection) const {
  if (CumulsParMarque) return true;
  const auto n = static_cast<int32_t>(NomsAffiches().size());
  // The whole selection shifts by the dragged row's offset, and one refused row refuses the move.
  const int32_t D = B - A;
  std::vector<int32_t> LLignes = ASelection;
  std::sort(LLignes.begin(), LLignes.end());
  for (int32_t P : LLignes) {
    const TypeDescriptifColonne* c = Affichee(P);
    if (c == nullptr || c->Fixe || c->FixedRight || P + D < 1 || P + D > n) return false;
    if (A == B) continue;
    const TypeDescriptifColonne* t = Affichee(P + D);
    if (t == nullptr || t->Fixe || t->FixedRight) return false;
    // When zero is not allowed, a column that cannot be cumulated may not take a cumulated
    // column's row.
    if (!ZeroAutorise && !c->Cumulable && EstCumulee(t->Nom)) return false;
    // Dropping a cumulated column past the cumulated rows pulls the next one up into them. With
    // NombreCumuls 2 and row 1 dropped on row 4, row 3 becomes the second and must be cumulable.
    if (NombreCumuls > 0 && NombreCumuls < B && EstCumulee(c->Nom)) {
      const TypeDescriptifColonne* s = Affichee(NombreCumuls + 1);
      if (s == nullptr || !s->Cumulable) return false;
    }
  }
  return true;
}

bool TModeleChoixColonnes::AutoriserMasquage(uint32_t AElement, TypeRequete ARequete,
                                             const std::vector<uint32_t>& ASelection) const {
  const String& LNom = Nom(AElement);
  const TypeDescriptifColonne* e = Descriptif(LNom);
  if (e == nullptr || e->ToujoursVisible || e->FixedRight) return false;
  // Hiding a column that is not cumulated leaves no gap to fill. For a cumulated one, the walk
  // below looks for a replacement further along the order.
  if (NombreCumuls <= 0 || !EstCumulee(LNom)) return true;
  const auto Selectionne = [&](const String& n) {
    return std::find(ASelection.begin(), ASelection.end(), Element(n)) != ASelection.end();
  };
  auto it = std::find(OrdreAffichage.begin(), OrdreAffichage.end(), LNom);
  // k counts the cumulated columns from this one on, itself included; j counts the later visible
  // cumulable ones that are not selected. With A and B cumulated, C cumulable and A alone
  // selected, B gives k = 2, j = 1, then C gives j = 2 and stops the walk: C can move up, so A may
  // be hidden. Had C not been cumulable, the answer would be no.
  int32_t k = 1, j = 0;
  const TypeDescriptifColonne* LFin = nullptr;  // where the walk stopped
  const TypeDescriptifColonne* LDernier = nullptr;
  for (++it; it != OrdreAffichage.end(); ++it) {
    const TypeDescriptifColonne* d = Descriptif(*it);
    if (d == nullptr) continue;
    LDernier = d;
    if (!d->Visible) continue;
    const bool LCumulee = EstCumulee(*it), LSelectionne = Selectionne(*it);
    if (LCumulee) ++k;
    if (d->Cumulable && !LSelectionne) ++j;
    if (!d->Cumulable || (!LCumulee && !LSelectionne && j >= k)) {
      LFin = d;
      break;
    }
  }
  if (LFin != nullptr) return LFin->Cumulable;
  // The end of the order.
  if (LDernier == nullptr) return false;
  if (k < j || !LDernier->Visible || EstCumulee(LDernier->Nom)) return false;
  // If the last column is the replacement but is itself selected, it serves only when the request
  // does not cover the selection, which would hide it too.
  return !(EstRequeteSurSelection(ARequete) && Selectionne(LDernier->Nom));
}

// ---------------------------------------------------------------------------
// Results

int32_t TModeleChoixColonnes::GetEtatColonnes(std::vector<std::pair<String, bool>>& AEtat) const {
  AEtat.clear();
  int32_t r = 0;
  for (const String& n : OrdreAffichage) {
    const TypeDescriptifColonne* d = Descriptif(n);
    // A name without a descriptor is still listed, as hidden.
    const bool v = d != nullptr && d->Visible;
    AEtat.emplace_back(n, v);
    r += v ? 1 : 0;
  }
  return r;
}

std::vector<TypeDescriptifColonne> TModeleChoixColonnes::GetDescriptifsFinaux() const {
  std::vector<TypeDescriptifColonne> r;
  const auto Ajouter = [&r](TypeDescriptifColonne d) {
    const bool LPresent = std::any_of(r.begin(), r.end(), [&d](const TypeDescriptifColonne& x) {
      return x.Nom == d.Nom && x.Rang == d.Rang && x.Visible == d.Visible && x.Cumulee == d.Cumulee;
    });
    if (!LPresent) r.push_back(std::move(d));
  };
  // Extra ranks used by groups so far. A group of two subcolumns followed by C gives ranks 1 and
  // 2, then O = 1 and C gets 1 + 1 + 1 = 3.
  int32_t O = 0;
  for (size_t i = 0; i < OrdreAffichage.size(); ++i) {
    const TypeDescriptifColonne* d = Descriptif(OrdreAffichage[i]);
    if (d == nullptr) continue;
    const bool LCumulee = EstCumulee(d->Nom);
    if (AvecSurcolonnes && !d->Souscolonnes.empty()) {
      int32_t LAjoutees = 0;
      bool LCumulPris = false;
      for (const TypeDescriptifColonne& s : d->Souscolonnes) {
        TypeDescriptifColonne x = s;
        x.Rang = static_cast<int32_t>(i) + O + LAjoutees + 1;
        x.Visible = d->Visible;
        // At most one subcolumn carries the group's cumulation: the first one marked, and only if
        // the group is cumulated.
        x.Cumulee = s.Cumulee && LCumulee && !LCumulPris;
        LCumulPris = LCumulPris || x.Cumulee;
        Ajouter(std::move(x));
        ++LAjoutees;
      }
      if (LAjoutees > 1) O += LAjoutees - 1;
      continue;
    }
    TypeDescriptifColonne x = *d;
    x.Rang = static_cast<int32_t>(i) + O + 1;
    x.Cumulee = LCumulee;
    Ajouter(std::move(x));
  }
  return r;
}
