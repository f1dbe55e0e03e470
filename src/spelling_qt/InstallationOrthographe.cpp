#include "InstallationOrthographe.h"

#include "controls/GestionMessageSimpleSkin.h"
#include "controls/MemoTexte.h"
#include "spelling_qt/FicheEditCustomDicts.h"
#include "spelling_qt/FormSpellRichEdit.h"
#include "spelling_qt/SpellRichEdit.h"
#include "spelling_qt/TraductionEditeur.h"

void InstallerOrthographe() {
  // No probe here: the first spell-checking edit makes the checker's factory, and a failure there marks
  // spell checking unavailable for the process (TKVSpellRichEdit::InitialiserCorrecteur).
  DefinirVerificationOrthographeActive(true);
  DefinirFabriqueMemoTexte([](TComponent* AOwner) -> TKVCustomMemoTexte* { return Creer<TKVSpellRichEdit>(AOwner); });
  auto LInstanciateur = NouveauRef<TInstanciateurRichEditDialog>(true);
  DefinirInstanciateurSpellRichEditDialog(LInstanciateur.Get());
  DefinirEditionDictionnaires(EditerDictionnairesUtilisateur);
  InstallerDialoguesAide();
}

void RetirerOrthographe() {
  DefinirFabriqueDialogueAide(nullptr);
  DefinirEditionDictionnaires(nullptr);
  DefinirInstanciateurSpellRichEditDialog(nullptr);
  DefinirFabriqueMemoTexte(nullptr);
  DefinirVerificationOrthographeActive(false);
}
