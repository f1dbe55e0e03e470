/*
 * Adapters turn interface calls from the lower libraries into calls to the console's dialog
 * functions, passing arguments and results through unchanged. The registration object creates one
 * adapter that serves two interfaces, publishes it under both identifiers, and withdraws both when
 * it is destroyed. The labels adapter stays outside that registration: its factory returns a new
 * instance on each call, and the caller holds the reference.
 */
#include "DialoguesConsole.h"

#include "SaisiesConsole.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "servers/DialoguesServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"
#include "users/DialoguesIdentification.h"

namespace {
// Inherits the answers for an administered server's dialogs and overrides only what needs a real
// form. The result of each override is the dialog function's own, so a cancelled input reaches the
// caller as false.
class TDialoguesConsole : public TImplemente<TDialoguesServeurAdministreSilencieux, IDialoguesIdentification> {
 public:
  using TImplemente::TImplemente;
  bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                               String& ALogin, TTexteSecret& AMotDePasse) override {
    return SaisirLoginEtMotDePasseConsole(ATitre, AExplication, ALoginInitial, ALogin, AMotDePasse);
  }
  bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& AExplication,
                                        TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                        IInformationApplication* AInformation, String& ANom, String& APrenom,
                                        TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) override {
    return SaisirPremierSuperAdministrateurConsole(ATitre, AExplication, AOptions, ATailleMin, AInformation, ANom,
                                                   APrenom, ALogin, AMotDePasse);
  }
  bool EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                     std::vector<String>& AOptionsASauvegarder, std::vector<String>& AFichiers) override {
    return EditerOptionsServeurConsole(AWrappers, ATitre, AOptionsASauvegarder, AFichiers);
  }
};

class TSaisieLibellesServeurConsole : public TImplemente<TObjetInterfacable, ISaisieLibellesServeur> {
 public:
  bool Saisir(const String& ATitre, String& ANom, String& ADescriptif) override {
    return SaisirLibellesServeurConsole(ATitre, ANom, ADescriptif);
  }
};
}  // namespace

TRef<ISaisieLibellesServeur> CreerSaisieLibellesServeurConsole() {
  return TRef<ISaisieLibellesServeur>(NouveauRef<TSaisieLibellesServeurConsole>());
}

TEnregistrementDialoguesConsole::TEnregistrementDialoguesConsole() {
  TRef<TDialoguesConsole> d = NouveauRef<TDialoguesConsole>();
  // Keeps the shared object referenced once the local d goes out of scope. Each static_cast picks
  // the subobject of the interface being registered, so the pointer matches the identifier it is
  // filed under.
  FDialogues = TRef(static_cast<IDialoguesIdentification*>(d.Get()));
  TSingletonDictionnaireExtensions::AjouterExtension(IDialoguesIdentification::IID,
                                                     static_cast<IDialoguesIdentification*>(d.Get()));
  TSingletonDictionnaireExtensions::AjouterExtension(IDialoguesServeurAdministre::IID,
                                                     static_cast<IDialoguesServeurAdministre*>(d.Get()));
}

TEnregistrementDialoguesConsole::~TEnregistrementDialoguesConsole() {
  // Withdrawn in the reverse order of registration, each in its own guard, since an exception
  // leaving a destructor would end the program. FDialogues is released only after this body, so
  // the object outlives both withdrawals.
  SansLever("~TEnregistrementDialoguesConsole",
            [] { TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesServeurAdministre::IID); });
  SansLever("~TEnregistrementDialoguesConsole",
            [] { TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesIdentification::IID); });
}
