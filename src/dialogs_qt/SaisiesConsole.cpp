#include "SaisiesConsole.h"

#include "DialogueIdentification.h"
#include "FicheCreationNouvelUtilisateur.h"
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

bool SaisirLibellesServeurConsole(StringView ATitre, String& ANom, String& ADescriptif) {
  return TFicheSaisieLibellesServeurAdministre::Saisir(ATitre, ANom, ADescriptif);
}

// Until its form comes, the options editor answers as a cancelled one.
bool EditerOptionsServeurConsole(const std::vector<TOptionsWrapper*>&, StringView, std::vector<String>&,
                                 std::vector<String>&) {
  return false;
}
