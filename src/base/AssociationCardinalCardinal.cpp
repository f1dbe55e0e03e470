#include "AssociationCardinalCardinal.h"

namespace {
int32_t Comparer(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }
}  // namespace

TAssociationCardinalCardinal_BASE::TAssociationCardinalCardinal_BASE(bool AAutoLiberation, uint32_t ADefaut,
                                                                     bool AClesUniques, bool AValeursPossedees,
                                                                     bool AIndexValeur)
    : TObjetInterfacable(AAutoLiberation),
      FClesUniques(AClesUniques),
      FValeursPossedees(AValeursPossedees),
      FIndexValeur(AIndexValeur),
      FDefaut(ADefaut) {}

TRef<TAssociationCardinalCardinal_BASE> TAssociationCardinalCardinal_BASE::Create(uint32_t ADefaut, bool AClesUniques,
                                                                                  bool AValeursPossedees,
                                                                                  bool AIndexValeur) {
  return NouveauRef<TAssociationCardinalCardinal>(true, ADefaut, AClesUniques, AValeursPossedees, AIndexValeur);
}

TRef<TAssociationCardinalCardinal_BASE> TAssociationCardinalCardinal_BASE::CreateAvecDefaut(uint32_t ADefaut,
                                                                                            bool AIndexValeur) {
  return Create(ADefaut, true, false, AIndexValeur);
}

void TAssociationCardinalCardinal_BASE::BeforeDestruction() {
  TObjetInterfacable::BeforeDestruction();
  Vider();  // here, so a descendant's LibererValeur still answers
}

void TAssociationCardinalCardinal_BASE::LibererValeur(uint32_t) {}

int32_t TAssociationCardinalCardinal_BASE::ChercherCle(uint32_t ACle, bool& ATrouve) const {
  int32_t lo = 0, hi = FNbAssocsIndexees - 1;
  ATrouve = false;
  while (lo <= hi) {
    int32_t m = (lo + hi) / 2;
    int32_t c = Comparer(FAssocs[FIndexParCle[m]].Cle, ACle);
    if (c < 0) {
      lo = m + 1;
    } else if (c > 0) {
      hi = m - 1;
    } else {
      ATrouve = true;
      if (FClesUniques) return m;
      hi = m - 1;  // go on to the leftmost match
    }
  }
  return lo;
}

int32_t TAssociationCardinalCardinal_BASE::ChercherCleValeur(uint32_t ACle, uint32_t AValeur) const {
  int32_t lo = 0, hi = FNbAssocsIndexees - 1;
  while (lo <= hi) {
    int32_t m = (lo + hi) / 2;
    const TAssoc& a = FAssocs[FIndexParCle[m]];
    int32_t c = Comparer(a.Cle, ACle);
    if (c == 0) c = Comparer(a.Valeur, AValeur);
    if (c < 0)
      lo = m + 1;
    else
      hi = m - 1;
  }
  return lo;
}

int32_t TAssociationCardinalCardinal_BASE::ChercherValeurCle(uint32_t AValeur, uint32_t ACle, bool& ATrouve) const {
  int32_t lo = 0, hi = FNbAssocsIndexees - 1;
  ATrouve = false;
  while (lo <= hi) {
    int32_t m = (lo + hi) / 2;
    const TAssoc& a = FAssocs[FIndexParValeur[m]];
    int32_t c = Comparer(a.Valeur, AValeur);
    if (c == 0) c = Comparer(a.Cle, ACle);
    if (c < 0) {
      lo = m + 1;
    } else if (c > 0) {
      hi = m - 1;
    } else {
      ATrouve = true;
      return m;
    }
  }
  return lo;
}

void TAssociationCardinalCardinal_BASE::Inserer(std::vector<int32_t>& AIndex, int32_t ANb, int32_t APos,
                                                int32_t ASlot) {
  if (ANb == int32_t(AIndex.size())) AIndex.resize(AIndex.size() + CCroissance);
  for (int32_t i = ANb; i > APos; --i) AIndex[i] = AIndex[i - 1];
  AIndex[APos] = ASlot;
}

void TAssociationCardinalCardinal_BASE::Retirer(std::vector<int32_t>& AIndex, int32_t ANb, int32_t APos) {
  for (int32_t i = APos; i + 1 < ANb; ++i) AIndex[i] = AIndex[i + 1];
}

void TAssociationCardinalCardinal_BASE::SetValeur(uint32_t ACle, uint32_t AValeur) {
  bool LTrouve;
  int32_t p = ChercherCle(ACle, LTrouve);
  if (AValeur == FDefaut) {
    if (LTrouve) Supprimer(p);
    return;
  }
  if (!LTrouve) {
    int32_t s;
    int32_t LNbTrous = FNbAssocs - FNbAssocsIndexees;
    if (LNbTrous > 0) {
      s = FTrous[LNbTrous - 1];
    } else {
      if (FNbAssocs == int32_t(FAssocs.size())) FAssocs.resize(FAssocs.size() + CCroissance);
      s = FNbAssocs++;
    }
    FAssocs[s] = {ACle, AValeur};
    if (FIndexValeur) {
      bool t;
      Inserer(FIndexParValeur, FNbAssocsIndexees, ChercherValeurCle(AValeur, ACle, t), s);
    }
    Inserer(FIndexParCle, FNbAssocsIndexees, p, s);
    ++FNbAssocsIndexees;
    return;
  }
  int32_t s = FIndexParCle[p];
  if (FAssocs[s].Valeur == AValeur) return;
  if (!FClesUniques || FIndexValeur) {
    bool t;
    if (FIndexValeur) Retirer(FIndexParValeur, FNbAssocsIndexees, ChercherValeurCle(FAssocs[s].Valeur, ACle, t));
    Retirer(FIndexParCle, FNbAssocsIndexees, p);
    --FNbAssocsIndexees;
    FAssocs[s].Valeur = AValeur;
    if (FIndexValeur) Inserer(FIndexParValeur, FNbAssocsIndexees, ChercherValeurCle(AValeur, ACle, t), s);
    Inserer(FIndexParCle, FNbAssocsIndexees, ChercherCleValeur(ACle, AValeur), s);
    ++FNbAssocsIndexees;
  } else {
    FAssocs[s].Valeur = AValeur;  // the replaced value is not released
  }
}

void TAssociationCardinalCardinal_BASE::Supprimer(int32_t APosCle) {
  int32_t s = FIndexParCle[APosCle];
  uint32_t LCle = FAssocs[s].Cle, LCandidat = FAssocs[s].Valeur;
  if (FIndexValeur) {
    bool t;
    Retirer(FIndexParValeur, FNbAssocsIndexees, ChercherValeurCle(LCandidat, LCle, t));
  }
  Retirer(FIndexParCle, FNbAssocsIndexees, APosCle);
  --FNbAssocsIndexees;
  FAssocs[s].Valeur = FDefaut;
  int32_t LNbTrous = FNbAssocs - FNbAssocsIndexees - 1;
  if (LNbTrous == int32_t(FTrous.size())) FTrous.resize(FTrous.size() + CCroissance);
  FTrous[LNbTrous] = s;
  if (!FValeursPossedees || LCandidat == FDefaut) return;
  if (FIndexValeur) {
    // Another key may still hold the same value: the value index tells.
    bool t;
    int32_t p = ChercherValeurCle(LCandidat, 0, t);
    if (t || (p < FNbAssocsIndexees && FAssocs[FIndexParValeur[p]].Valeur == LCandidat)) return;
  }
  LibererValeur(LCandidat);
}

uint32_t TAssociationCardinalCardinal_BASE::GetValeur(uint32_t ACle) const {
  bool LTrouve;
  int32_t p = ChercherCle(ACle, LTrouve);
  return LTrouve ? FAssocs[FIndexParCle[p]].Valeur : FDefaut;
}

bool TAssociationCardinalCardinal_BASE::Contient(uint32_t ACle) const {
  bool LTrouve;
  ChercherCle(ACle, LTrouve);
  return LTrouve;
}

bool TAssociationCardinalCardinal_BASE::PremiereClef(uint32_t& ACle) {
  if (FNbAssocsIndexees == 0) {
    FCurseurCle = -1;
    return false;
  }
  FCurseurCle = 0;
  ACle = FAssocs[FIndexParCle[0]].Cle;
  return true;
}

bool TAssociationCardinalCardinal_BASE::ClefSuivante(uint32_t& ACle) {
  if (FCurseurCle < 0) return false;
  ++FCurseurCle;
  if (!FClesUniques)
    while (FCurseurCle < FNbAssocsIndexees && FAssocs[FIndexParCle[FCurseurCle]].Cle == ACle) ++FCurseurCle;
  if (FCurseurCle >= FNbAssocsIndexees) {
    FCurseurCle = -1;
    return false;
  }
  ACle = FAssocs[FIndexParCle[FCurseurCle]].Cle;
  return true;
}

std::vector<uint32_t> TAssociationCardinalCardinal_BASE::ClesParValeur() const {
  std::vector<uint32_t> r;
  if (FIndexValeur)
    for (int32_t i = 0; i < FNbAssocsIndexees; ++i) r.push_back(FAssocs[FIndexParValeur[i]].Cle);
  return r;
}

void TAssociationCardinalCardinal_BASE::Vider() {
  if (FValeursPossedees) {
    if (FIndexValeur) {
      for (int32_t i = 0; i < FNbAssocsIndexees; ++i) {
        uint32_t v = FAssocs[FIndexParValeur[i]].Valeur;
        if (i > 0 && FAssocs[FIndexParValeur[i - 1]].Valeur == v) continue;  // each distinct value once
        if (v != FDefaut) LibererValeur(v);
      }
    } else {
      for (int32_t s = 0; s < FNbAssocs; ++s)
        if (FAssocs[s].Valeur != FDefaut) LibererValeur(FAssocs[s].Valeur);
    }
  }
  FNbAssocs = FNbAssocsIndexees = 0;
  FCurseurCle = FCurseurValeur = -1;
}
