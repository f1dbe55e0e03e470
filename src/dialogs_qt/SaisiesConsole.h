// The calls that show the console's dialogs, without Qt nor the controls in
// sight: DialoguesConsole.cpp binds them to the lower libraries' interfaces
// from a file that sees the administered servers' headers (whose event type
// clashes with the controls' one).
#pragma once

#include <cstdint>
#include <vector>

#include "base/InformationApplication.h"
#include "base/TexteSecret.h"
#include "system/ValeursChiffrees.h"
#include "users/Authentification.gen.h"

class TOptionsWrapper;

// The identification dialog (DialogueIdentification.h).
bool SaisirLoginEtMotDePasseConsole(StringView ATitre, StringView AExplication, StringView ALoginInitial,
                                    String& ALogin, TTexteSecret& AMotDePasse);
// The first super-administrator's dialog (FicheCreationNouvelUtilisateur.h).
bool SaisirPremierSuperAdministrateurConsole(StringView ATitre, StringView AExplication,
                                             TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                             IInformationApplication* AInformation, String& ANom, String& APrenom,
                                             TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse);
// The labels dialog of a server (FicheSaisieLibellesServeur.h).
bool SaisirLibellesServeurConsole(StringView ATitre, String& ANom, String& ADescriptif);
// The options editor in server mode (FicheParametrageOrvik.h).
bool EditerOptionsServeurConsole(const std::vector<TOptionsWrapper*>& AWrappers, StringView ATitre,
                                 std::vector<String>& ANomsASauvegarder, std::vector<String>& ANomsASupprimer);
