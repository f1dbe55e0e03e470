// The captions of the selection list's panel.
#include "lists_qt/LibellesListeSelec.h"

#include "base/PetitsUtilitaires.h"

// Once taken over, a supplier stays in place and the automatic flag stays false on later calls,
// until Reinitialiser.
void TLibellesListeSelec::Calculer(const TContenuSelec* AContenu, const TypeFournisseurLibelle& ASelectionParDefaut,
                                   bool AGrisee) {
  if (FValeurs.ExtractionAutomatique && AContenu != nullptr && AContenu->LibelleExtraction) {
    FournisseurLibelleExtraction = AContenu->LibelleExtraction;
    FValeurs.ExtractionAutomatique = false;
  }
  // The content's supplier goes before the default one; with neither, the flag stays true and
  // NoterNombreCoches then refuses to show a count.
  if (FValeurs.SelectionAutomatique && AContenu != nullptr) {
    if (AContenu->LibelleSelection) {
      FournisseurLibelleSelection = AContenu->LibelleSelection;
      FValeurs.SelectionAutomatique = false;
    } else if (ASelectionParDefaut) {
      FournisseurLibelleSelection = ASelectionParDefaut;
      FValeurs.SelectionAutomatique = false;
    }
  }
  if (FournisseurLibelleExtraction) {
    FValeurs.Extraction = FournisseurLibelleExtraction();
    FValeurs.ExtractionAutomatique = false;
  }
  if (FournisseurHintExtraction) FValeurs.HintExtraction = FournisseurHintExtraction();
  if (FournisseurZoneLibre) FValeurs.ZoneLibre = FournisseurZoneLibre();
  if (FournisseurLibelleSelection) {
    FValeurs.Selection = FournisseurLibelleSelection();
    FValeurs.SelectionAutomatique = false;
  }
  FValeurs.SelectionGrisee = AGrisee;
}

bool TLibellesListeSelec::NoterNombreCoches(int32_t ANombre, bool AGrisee) {
  if (FValeurs.SelectionAutomatique) return false;
  // Written without running the supplier, so this text holds until the next Calculer asks the
  // supplier again.
  FValeurs.Selection = EntierAvecSeparateurMilliers(ANombre);
  FValeurs.SelectionGrisee = AGrisee;
  return true;
}

// The hint and free-zone suppliers are kept across a change of content; their texts are empty
// until the next Calculer.
void TLibellesListeSelec::Reinitialiser() {
  FValeurs = TValeurs();
  FournisseurLibelleExtraction = nullptr;
  FournisseurLibelleSelection = nullptr;
}
