/*
 * Builds column descriptions, groups several under a parent column, and sorts or searches lists of
 * them. A group starts from its first subcolumn through CreateSurcol, then AjouterSouscolonne
 * merges in each further one and stores a copy of it.
 */
#include "DescriptifColonne.h"

#include <algorithm>

#include "base/Format.h"

TypeDescriptifColonne TypeDescriptifColonne::Create(const String& ANom, const String& ALibelleCourt,
                                                    const String& ALibelleLong, const String& AHint, bool AVisible,
                                                    bool AToujoursVisible, bool AFixe, int32_t ARang,
                                                    int32_t AIndexSurcolonne) {
  TypeDescriptifColonne d;
  d.Nom = ANom;
  d.LibelleCourt = ALibelleCourt;
  d.LibelleLong = ALibelleLong;
  d.Hint = AHint;
  d.Visible = AVisible;
  d.ToujoursVisible = AToujoursVisible;
  d.Fixe = AFixe;
  d.Rang = ARang;
  d.IndexSurcolonne = AIndexSurcolonne;
  // With this flag off, AjouterSouscolonne leaves the name and labels as they are.
  d.EstAutogen = false;
  d.Couleur = clNone;
  d.InfoTessFont = TypeInfoChar::Empty();
  return d;
}

TypeDescriptifColonne TypeDescriptifColonne::CreateSurcol(const String& ALibelle,
                                                          const TypeDescriptifColonne& APremiereSouscolonne) {
  const TypeDescriptifColonne& s = APremiereSouscolonne;
  TypeDescriptifColonne d;
  // The name comes from the group index, not from the label: index 2 gives Surcol_2.
  d.Nom = Format(u"Surcol_%d", s.IndexSurcolonne);
  d.LibelleCourt = d.LibelleLong = ALibelle;
  d.Hint = s.Hint;
  d.Visible = s.Visible;
  d.ToujoursVisible = s.ToujoursVisible;
  d.Fixe = s.Fixe;
  d.Cumulable = s.Cumulable;
  d.Cumulee = s.Cumulee;
  // The group takes the rank of its first subcolumn, and subcolumns added later do not change it.
  d.Rang = s.Rang;
  d.IndexSurcolonne = s.IndexSurcolonne;
  d.EstAutogen = false;
  d.Couleur = clNone;
  d.InfoTessFont = TypeInfoChar::Empty();
  d.Souscolonnes = {s};
  return d;
}

void TypeDescriptifColonne::AjouterSouscolonne(const TypeDescriptifColonne& ASouscolonne) {
  const TypeDescriptifColonne& s = ASouscolonne;
  if (EstAutogen) {
    Nom = Format(u"%s / %s", Nom, s.Nom);
    LibelleCourt = Format(u"%s / %s", LibelleCourt, s.LibelleCourt);
    LibelleLong = Format(u"%s / %s", LibelleLong, s.LibelleLong);
  }
  Hint = Format(u"%s / %s", Hint, s.Hint);
  // Each flag is the OR of those of the subcolumns: one visible subcolumn is enough to make the
  // group visible.
  Visible = Visible || s.Visible;
  ToujoursVisible = ToujoursVisible || s.ToujoursVisible;
  Fixe = Fixe || s.Fixe;
  Cumulable = Cumulable || s.Cumulable;
  Cumulee = Cumulee || s.Cumulee;
  Souscolonnes.push_back(s);
}

void TUtilitaireDescriptifColonne::Trier(std::vector<TypeDescriptifColonne>& ADescriptifs) {
  if (ADescriptifs.size() < 2) return;
  std::sort(ADescriptifs.begin(), ADescriptifs.end(),
            [](const TypeDescriptifColonne& a, const TypeDescriptifColonne& b) {
              // Right-fixed columns go last whatever their rank: an ordinary column of rank 5
              // precedes a right-fixed one of rank 3. At equal rank visible columns come first;
              // beyond that the order is unspecified, as std::sort is not stable.
              if (a.FixedRight != b.FixedRight) return !a.FixedRight;
              if (a.Rang != b.Rang) return a.Rang < b.Rang;
              return a.Visible && !b.Visible;
            });
}

int32_t TUtilitaireDescriptifColonne::IndexOfNomColonne(const std::vector<TypeDescriptifColonne>& ADescriptifs,
                                                        const String& ANomColonne) {
  // With duplicate names the first one wins, so the result depends on the current order and goes
  // stale after Trier.
  for (size_t i = 0; i < ADescriptifs.size(); ++i)
    if (ADescriptifs[i].Nom == ANomColonne) return int32_t(i);
  return -1;
}
