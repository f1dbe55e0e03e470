// The application object of the modes with a main loop: it applies the date
// formats, binds the platform application (the windowing layer's, when one is
// installed: application_qt), registers the main thread's wait object (IAttente)
// and runs the main loop with the condition that drives the main-loop services,
// then stops every application service.
//
// Without an installed platform application (tests, command-line modes) the
// same steps run over the headless loop, and messages go to the standard error.
#pragma once

#include "ApplicationOrvik.h"

// The window-system messages the application object looks at.
enum class TypeMessagePlateforme : uint8_t {
  mpAutre,
  mpFinSession,          // the session ends: marked handled
  mpChangementReglages,  // the regional settings changed: date formats applied again
};
using enum TypeMessagePlateforme;

// What the windowing layer gives the application object.
class TApplicationPlateforme {
 public:
  virtual ~TApplicationPlateforme() = default;
  // The platform application's own initialisation.
  virtual void Initialiser() {}
  virtual void AfficherInformation(const String& AMessage) = 0;
  virtual void AfficherErreur(const String& AMessage) = 0;
  // After the loop: hides the pop-up windows, turns the hints off, frees the
  // windows the platform application still owns.
  virtual void Detruire() {}
  // The top-level windows disabled for a modal wait (a token), and enabled again.
  virtual void* DesactiverFenetres() { return nullptr; }
  virtual void ReactiverFenetres(void*) {}
  // Whether the main window is minimised (no login is offered then).
  virtual bool FenetrePrincipaleReduite() { return false; }
  // Bound by the application object between its Initialiser and its Finaliser.
  std::function<void(TypeMessagePlateforme AMessage, bool& AGere)> SurMessage;
};
// Installed by the windowing layer before the application object is made; nil when none.
void DefinirApplicationPlateforme(TApplicationPlateforme* APlateforme);
TApplicationPlateforme* ApplicationPlateforme();

// The short date format from the order of its letters: "yyyy<sep>mm<sep>dd",
// "dd<sep>mm<sep>yyyy" or "mm<sep>dd<sep>yyyy" with the date separator.
String FormatDateCourtNormalise(StringView AFormat, char16_t ASeparateur);

class TApplicationOrvikVcl : public TApplicationOrvik {
 public:
  using TApplicationOrvik::TApplicationOrvik;

  // Normalises the process's short date format (FormatSettings()).
  static void AppliquerFormatsDate();

 protected:
  void Initialiser() override;
  // CreerFiches, then the main loop until termination, then ApresBouclePrincipale in every case.
  void Executer() override;
  void Finaliser() override;
  void ErreurInitialisation(const String& AClasse, const String& AMessage) override;
  void ErreurExecution(const String& AClasse, const String& AMessage) override;
  void ErreurFinalisation(const String&, const String&) override {}

  virtual void SurMessage(TypeMessagePlateforme AMessage, bool& AGere);
  // Creates the forms before the loop; nothing here. A silent abort ends the
  // program quietly; any other error is shown and ends it.
  virtual void CreerFiches() {}
  // Stops every application service.
  virtual void ApresBouclePrincipale();

  void AfficherInformation(const String& AMessage);
  void AfficherErreur(const String& AMessage);
};
