/*
 * Flattens a table's field names or a run of its articles into one escaped text and returns the
 * key given by the evaluation buffer. Both methods filter the fields with mfStd, so names and
 * values correspond.
 */
#include "DbgXi.h"

#include "base/TamponEvaluationsDebogueur.h"
#include "grid/IndexXi.h"
#include "serialization/InfosChamps.h"

int32_t TDbgXi::NomsChamps(const TCustomXi* AXi) {
  if (!AXi) return 0;
  TStringDynArray LNoms;
  for (auto& c : AXi->GetInfosChamps()->Champs())
    if (c->PasseFiltre(mfStd)) LNoms.push_back(c->FNomChamp);
  return TTamponEvaluationsDebogueur::AjouterEvaluation(JoindreAvecEchappement(LNoms, u';', u'\\'));
}

int32_t TDbgXi::Articles(const TCustomXi* AXi, int32_t ARangDebut, int32_t ANombre, TIndexXi* AIndex) {
  if (!AXi || ANombre <= 0) return 0;
  TIndexXi* LIndex = AIndex ? AIndex : AXi->GetIndexCreation();
  const TInfosChamps* LInfos = AXi->GetInfosChamps();
  TStringDynArray LElements;
  try {
    for (int32_t r = ARangDebut; r < ARangDebut + ANombre; ++r) {
      const uint32_t n = LIndex->GetNumero(r);
      // Numbers and values share one flat list: with two fields, each article takes three items.
      // The number goes in first, so a failure while reading its content leaves it as the last
      // item.
      LElements.push_back(Format(u"%u", static_cast<unsigned long long>(n)));
      const void* c = AXi->GetContenu(n);
      TStringDynArray LValeurs = c ? LInfos->StrContenuSimple(c, mfStd) : LInfos->ContenuInexistant(mfStd);
      LElements.insert(LElements.end(), LValeurs.begin(), LValeurs.end());
    }
  } catch (const Exception&) {
    // What was gathered before the failure is kept.
  }
  return TTamponEvaluationsDebogueur::AjouterEvaluation(JoindreAvecEchappement(LElements, u';', u'\\'));
}
