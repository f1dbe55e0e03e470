// Start-up of the users' library: declares the classes a server may send
// (the login-token annex data, the exceptions of the authentication service and
// the delegated-authentication parameter sets) to the meta-information
// registry, and registers the authentication services as interfaces this
// program calls. Idempotent; called by the application at start-up next to
// ActiverServiceProxies (communication/ServiceProxies.h).
#pragma once

void DemarrerUtilisateurs();
