/*
 * Forwards each call to the static function of the dialog that does the work, with the arguments
 * in the same order and the boolean result passed through. Nothing is checked, converted or kept
 * here, so the rules on the arguments are those of the dialogs. The dialogs' headers are included
 * here and not in the header, which keeps the controls' types away from the callers.
 */
#include "SaisiesConsole.h"

#include "DialogueIdentification.h"
#include "FicheCreationNouvelUtilisateur.h"
#include "FicheParametrageOrvik.h"
#include "FicheSaisieLibellesServeur.h"

bool SaisirLoginEtMotDePasseConsole(StringView ATitre, StringView AExplication, StringView ALoginInitial,
                                    String& ALogin, TTexteSecret& AMotDePasse) {
  return TDlgVerificationMDP::SaisirLoginEtMotDePasse(ATitre, AExplication, ALoginInitial, ALogin, AMotDePasse);
}

bool SaisirPremierSuperAdministrateurConsole(StringView ATitre, StringView AExplication,
                                             TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                             IInformationApplication* AInformation, String& ANom, String& APrenom,
                                             TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) {
  return TFicheCreationNouvelUtilisateur::SaisirPremierSuperAdministrateur(
      ATitre, AExplication, AOptions, ATailleMin, AInformation, ANom, APrenom, ALogin, AMotDePasse);
}

// ANom and ADescriptif work both ways: they fill the fields at opening and receive the typed texts
// on true. On false they are unchanged.
bool SaisirLibellesServeurConsole(StringView ATitre, String& ANom, String& ADescriptif) {
  return TFicheSaisieLibellesServeurAdministre::Saisir(ATitre, ANom, ADescriptif);
}

bool EditerOptionsServeurConsole(const std::vector<TOptionsWrapper*>& AWrappers, StringView ATitre,
                                 std::vector<String>& ANomsASauvegarder, std::vector<String>& ANomsASupprimer) {
  return TKVFicheParametrageOrvik::EditerOptionsServeur(AWrappers, ATitre, ANomsASauvegarder, ANomsASupprimer);
}
