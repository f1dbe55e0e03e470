#include "SaisiesConsole.h"

#include "DialogueIdentification.h"

bool SaisirLoginEtMotDePasseConsole(StringView ATitre, StringView AExplication, StringView ALoginInitial,
                                    String& ALogin, TTexteSecret& AMotDePasse) {
  return TDlgVerificationMDP::SaisirLoginEtMotDePasse(ATitre, AExplication, ALoginInitial, ALogin, AMotDePasse);
}

// Until their forms come, the other dialogs answer as cancelled ones.
bool SaisirPremierSuperAdministrateurConsole(StringView, StringView, TypeOptionsGenerationMotDePasse, int32_t,
                                             IInformationApplication*, String&, String&, TypeLoginChiffre&,
                                             TypeMotDePasseChiffre&) {
  return false;
}

bool SaisirLibellesServeurConsole(StringView, String&, String&) { return false; }

bool EditerOptionsServeurConsole(const std::vector<TOptionsWrapper*>&, StringView, std::vector<String>&,
                                 std::vector<String>&) {
  return false;
}
