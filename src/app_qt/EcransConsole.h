// The one place where the console's screens are registered: every GUI library
// that makes screens of the console has a registration function, called from
// here with the main window's factories. Main thread.
#pragma once

class TFabriquesEcrans;

// The screens of discovery_qt (data-server choice, remote administration), of relay_qt (connected
// users, publication parameters, operations journal), of security_qt (the security parameters), of the
// remote-servers list (this library), and of the other screen libraries as they come.
void EnregistrerEcransConsole(TFabriquesEcrans& AFabriques);
