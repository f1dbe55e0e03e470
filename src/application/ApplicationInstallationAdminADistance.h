// The start-up mode "INSTALLATION_ADMINADISTANCE": switches the console to
// remote administration by setting the persisted activation flag of the
// remote-server list in the application's parameters file, then quits without
// showing a window. The remote-server list belongs to the administered servers'
// library: the program's entry gives the operation that activates it.
#pragma once

#include <functional>

#include "ApplicationOrvikVcl.h"

struct IPersistanceParametresApplicatif;

// Sets the list's flag (saving the file when it changes).
using TypeActivationAdminADistance = std::function<void(IPersistanceParametresApplicatif* APersistance)>;

class TApplicationInstallationAdminADistance : public TApplicationOrvikVcl {
 public:
  TApplicationInstallationAdminADistance(IInformationApplication* AInformationApplication,
                                         TypeActivationAdminADistance AActivation)
      : TApplicationOrvikVcl(AInformationApplication, nullptr, false), FActivation(std::move(AActivation)) {}

 protected:
  void CreerFiches() override;

 private:
  TypeActivationAdminADistance FActivation;
};
