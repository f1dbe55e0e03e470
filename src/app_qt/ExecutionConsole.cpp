/*
 * Runs the console from platform set-up to exit code. The platform object sits on the stack, so it
 * outlives the application object on both the normal and the exception path.
 */
#include "app_qt/ExecutionConsole.h"

#include <memory>

#include "app_qt/ApplicationAdminRelaisVelarin.h"
#include "application/SignalArret.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/SortieDePortee.h"
#include "servers/ListeServeursAdministresADistance.h"

int32_t ExecuterConsole(IInformationApplication* AInformation, int& argc, char** argv) {
  TApplicationPlateformeQt LPlateforme(argc, argv);
  TSurveillanceSignalArret::Demarrer();  // SIGTERM ends the loop over Qt's dispatcher
  auto LApplication =
      std::make_unique<TApplicationAdminRelaisVelarin>(AInformation, nullptr, PortsInterditsServeursRelais());
  {
    const auto LDetruire = SurEchec([&] { LApplication.reset(); });  // destroyed before the exception goes on
    LApplication->Execute();
  }
  // Read before the reset, because the object asked for it is destroyed there.
  const int32_t LCode = LApplication->GetCodeSortie();
  LApplication.reset();
  return LCode;
}
