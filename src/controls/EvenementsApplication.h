// The application's events for a form that places this component: OnMinimize
// runs when the application is minimised, that is when one of its main windows
// (TKVFenetrePrincipaleCommune) goes from another state to minimised. Several
// components may listen at once; each is told. The component watches the
// application's events from its creation to its destruction. GUI thread only.
//
//   ApplicationEvents = Creer<TEvenementsApplication>(this);
//   ApplicationEvents->OnMinimize = [this](TComponent*) { ApplicationEventsMinimize(); };
#pragma once

#include <memory>

#include "drawing/Controles.h"

class QObject;

class TEvenementsApplication : public TComponent {
 public:
  explicit TEvenementsApplication(TComponent* AOwner);
  ~TEvenementsApplication() override;

  TNotifyEvent OnMinimize;

 private:
  class TFiltre;
  std::unique_ptr<TFiltre> FFiltre;
};
