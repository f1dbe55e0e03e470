// The platform application over Qt Widgets: the QApplication, the main loop over
// its dispatcher installed for the application layer, the message boxes of the
// application object, the windows a modal wait disables, and the hooks the
// headless framework asks the windowing layer for (the inputs and pop-ups over a
// control, an open drop-down list, the confirmation before reading an options
// file).
//
//   TApplicationPlateformeQt LPlateforme(argc, argv);   // before the application object
//   TApplicationAdminRelaisVelarin LApplication(...);
//   LApplication.Execute();
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QMetaObject>

#include "application/ApplicationOrvikVcl.h"

class QApplication;
class QObject;
class QAction;
class QWidget;
struct IElementMenu;

class TApplicationPlateformeQt : public TApplicationPlateforme {
 public:
  // Makes the QApplication (unless one exists), installs the main loop and the hooks.
  TApplicationPlateformeQt(int& argc, char** argv);
  ~TApplicationPlateformeQt() override;

  void Initialiser() override;
  void AfficherInformation(const String& AMessage) override;
  void AfficherErreur(const String& AMessage) override;
  void Detruire() override;
  void* DesactiverFenetres() override;
  void ReactiverFenetres(void* AJeton) override;

  // Where the messages go instead of message boxes (tests); ABoiteErreur for errors.
  std::function<void(const String& AMessage, bool AErreur)> SurAffichage;

  // Creates a form (a top-level widget): the first one made becomes the main
  // form; the common control style is applied when the drawing layer gave one.
  template <class TFiche, class... A>
  TFiche* CreerFiche(A&&... AArguments) {
    TFiche* LFiche = new TFiche(std::forward<A>(AArguments)...);
    EnregistrerFiche(LFiche);
    return LFiche;
  }
  QWidget* GetFichePrincipale() const;
  // The drawing layer's common control style (unset: none).
  static inline std::function<void(QWidget*)> AppliquerStyleControle;

 private:
  void EnregistrerFiche(QWidget* AFiche);

  std::unique_ptr<QApplication> FApplication;
  QObject* FFiltre = nullptr;
  QObject* FFichePrincipale = nullptr;  // watched: nil once the form is gone
  QMetaObject::Connection FFinFichePrincipale;
};

// A menu, a menu bar or an action as the deferred treatments see it (by object name).
TRef<IElementMenu> ElementMenuQt(QAction* AAction);
TRef<IElementMenu> ElementMenuQt(QWidget* AMenu);
