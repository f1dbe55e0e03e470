/*
 * Stands between the login code and whichever dialogs the screens have registered. Each function
 * looks the implementation up again at each call, puts in a default title when none is given, and
 * answers false when nothing is registered.
 */
#include "DialoguesIdentification.h"

#include "base/ChaineRessource.h"
#include "base/DictionnaireExtensions.h"

namespace {
inline constexpr TChaineRessource STitreIdentification{u"Identification"};
inline constexpr TChaineRessource STitrePremierSuperAdministrateur{u"Création du premier superadministrateur"};

TRef<IDialoguesIdentification> Dialogues() {
  TRef<IDialoguesIdentification> d;
  TryGetExtension(d);
  return d;
}
}  // namespace

bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                             String& ALogin, TTexteSecret& AMotDePasse) {
  // Emptied before anything else, so a missing implementation leaves no old values behind.
  // ALoginInitial must therefore not be the same string as ALogin, or it would reach the dialog
  // empty.
  ALogin.clear();
  AMotDePasse.Effacer();
  TRef<IDialoguesIdentification> d = Dialogues();
  if (!d) return false;
  const String LTitre = ATitre.empty() ? ChargerRessource(STitreIdentification) : ATitre;
  if (d->SaisirLoginEtMotDePasse(LTitre, AExplication, ALoginInitial, ALogin, AMotDePasse)) return true;
  // Drops whatever the dialog may have written before it was cancelled.
  ALogin.clear();
  AMotDePasse.Effacer();
  return false;
}

bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& AExplication,
                                      TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                      IInformationApplication* AInformation, String& ANom, String& APrenom,
                                      TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) {
  TRef<IDialoguesIdentification> d = Dialogues();
  // Nothing is emptied here, unlike above, because the values passed in also prefill the fields.
  if (!d) return false;
  const String LTitre = ATitre.empty() ? ChargerRessource(STitrePremierSuperAdministrateur) : ATitre;
  return d->SaisirPremierSuperAdministrateur(LTitre, AExplication, AOptions, ATailleMin, AInformation, ANom, APrenom,
                                             ALogin, AMotDePasse);
}
