#include "InstallationOrthographe.h"

#include "spelling_qt/FicheEditCustomDicts.h"
#include "spelling_qt/FormSpellRichEdit.h"
#include "spelling_qt/SpellRichEdit.h"

void InstallerOrthographe() {
  // No probe here: the first spell-checking edit makes the checker's factory, and a failure there marks
  // spell checking unavailable for the process (TKVSpellRichEdit::InitialiserCorrecteur).
  ChangerVerificationOrthographeActive(true);
  auto LInstanciateur = NouveauRef<TInstanciateurRichEditDialog>(true);
  DefinirInstanciateurSpellRichEditDialog(LInstanciateur.Get());
  DefinirEditionDictionnaires(EditerDictionnairesUtilisateur);
}

void RetirerOrthographe() {
  DefinirEditionDictionnaires(nullptr);
  DefinirInstanciateurSpellRichEditDialog(nullptr);
  ChangerVerificationOrthographeActive(false);
}

TFabriqueMemoTexte FabriqueMemoTexteOrthographe() {
  return [](TComponent* AOwner) -> TKVCustomMemoTexte* { return Creer<TKVSpellRichEdit>(AOwner); };
}
