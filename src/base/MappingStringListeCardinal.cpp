#include "MappingStringListeCardinal.h"

template class TMappingTrie<String, TypeListe<uint32_t>, TOrdreStringListeCardinal>;

int32_t TOrdreStringListeCardinal::Valeurs(const TypeListe<uint32_t>& a, const TypeListe<uint32_t>& b) {
  if (a.Count() != b.Count()) return a.Count() < b.Count() ? -1 : 1;
  for (int32_t i = 0; i < a.Count(); ++i) {
    uint32_t x = a.GetValue(i), y = b.GetValue(i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

void MappingStringListeCardinal::AddTo(const String& ACle, uint32_t AValeur) {
  bool LTrouve;
  TPlace p = ChercherCle(ACle, LTrouve);
  if (LTrouve) {
    TypeListe<uint32_t> LListe = Assocs[SlotCle(p)].Valeur;
    LListe.Append(AValeur);
    Remplacer(p, LListe);
  } else {
    TypeListe<uint32_t> LListe;
    LListe.Append(AValeur);
    Ajouter(p, ACle, LListe);
  }
}

bool MappingStringListeCardinal::RemoveOf(const String& ACle, uint32_t AValeur) {
  bool LTrouve;
  TPlace p = ChercherCle(ACle, LTrouve);
  if (!LTrouve) return false;
  TypeListe<uint32_t> LListe = Assocs[SlotCle(p)].Valeur;
  if (LListe.RemoveOnce(AValeur) < 0) return false;
  if (LListe.IsEmpty())
    DelKey(ACle);
  else
    Remplacer(p, LListe);
  return true;
}
