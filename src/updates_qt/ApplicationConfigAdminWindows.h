// The configuration mode (`CONFIG_ADMIN_WINDOWS "CAW3;…"`): the console run in
// it decodes the settings, shows the administration frame in its main window
// (TFicheConfigAdminWindows), or, when there is nothing to show, only the
// frame's deferred message, and ends. It also ends when another process
// broadcasts the stop request of its executable's path. pkexec never starts
// it: the work that needs administrator rights goes to the elevated helper
// (apps/config-admin), which has no GUI.
//
// In the console's own process the same frame shows in a modal window
// (TFicheConfigAdminWindowsSkinnee): the tabs asked, once the helper has done
// the work, read-only for a user without rights; everything when the console
// already has administrator rights. The console's start-up installs that display
// (AfficherConfigAdminWindowsConsole). GUI thread only.
#pragma once

#include <memory>

#include "application/ApplicationOrvikVcl.h"
#include "controls/Fiche.h"
#include "controls/SkinForm.h"
#include "servers/ConfigAdminWindows.h"
#include "updates_qt/FrameConfigAdminWindows.h"

struct IGestionSkin;
class QKeyEvent;

// The elevated copy's main window.
class TFicheConfigAdminWindows : public TKVCustomForm {
 public:
  explicit TFicheConfigAdminWindows(TComponent* AOwner,
                                    TypeOutilsConfigAdminWindows AOutils = OutilsConfigAdminWindowsSysteme());
  ~TFicheConfigAdminWindows() override;
  TFrameConfigAdminWindows* Frame() const { return FFrame; }
  uint32_t MessageArret() const { return FMessageArret; }
  // The window closed (its close query, the frame's, agreed): the program ends.
  void FormClose();

 protected:
  void keyPressEvent(QKeyEvent* AEvenement) override;

 private:
  TFrameConfigAdminWindows* FFrame = nullptr;
  uint32_t FMessageArret = 0;
};

// The same frame in a modal window of the console's process.
class TFicheConfigAdminWindowsSkinnee : public TKVSkinForm {
 public:
  explicit TFicheConfigAdminWindowsSkinnee(TComponent* AOwner,
                                           TypeOutilsConfigAdminWindows AOutils = OutilsConfigAdminWindowsSysteme());
  TFrameConfigAdminWindows* Frame() const { return FFrame; }

 protected:
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void closeEvent(QCloseEvent* AEvenement) override;

 private:
  TFrameConfigAdminWindows* FFrame = nullptr;
};

// Shows the frame prepared with these settings in the modal window (nothing shown but the deferred
// message when there is nothing to show).
void AfficherConfigAdminWindowsLocale(const TypeParamConfigAdminWindows& AParametres,
                                      ISessionsClientsHttp* ASessionsClientsHttp);
// The console's start-up hands these to TConfigAdminWindows::DefinirAffichageLocal, so that
// AfficherConfigAdminWindows shows the frame in this process when it has administrator rights or when the
// elevated start failed: the display (with the application's HTTP sessions), and the adjustment that shows
// both tabs when Shift and Ctrl are held.
void AfficherConfigAdminWindowsConsole(const TypeParamConfigAdminWindows& AParametres);
void AjusterAffichagesConfigAdminWindows(TypeParamConfigAdminWindows& AParametres);

class TApplicationConfigAdminWindows : public TApplicationOrvikVcl {
 public:
  TApplicationConfigAdminWindows(IInformationApplication* AInfoApp, String AParam);
  ~TApplicationConfigAdminWindows() override;
  const TypeParamConfigAdminWindows& Param() const { return FParam; }
  TFicheConfigAdminWindows* Fiche() const { return FFicheConfig; }

 protected:
  void Initialiser() override;
  void CreerFiches() override;
  void ApresBouclePrincipale() override;
  void Finaliser() override;

 private:
  String FParamStr;
  TypeParamConfigAdminWindows FParam;
  TFicheConfigAdminWindows* FFicheConfig = nullptr;
  TRef<IGestionSkin> FGestionSkin;
};

// The mode run by the executable: the platform application over Qt, the application object, its exit code.
int32_t ExecuterConfigAdminWindows(IInformationApplication* AInformation, const String& AParam, int& argc, char** argv);
