// The activation forwarder: a container's enabled state passed to every
// control inside it; a nested container that forwards itself is only given its
// own state and passes it on.
#pragma once

#include <vector>

#include "base/ObjetInterfacable.h"
#include "drawing/Controles.h"

struct ITransmetteurActivable : IInterface {
  ORVIK_INTERFACE(ITransmetteurActivable, IInterface, "{FA3FC292-502A-49F1-B424-7FA518C6347D}")
  virtual TNotifyEvent GetSurActivation() = 0;
  virtual void SetSurActivation(TNotifyEvent AEvenement) = 0;
  virtual void MAJActivationDesDescandants(bool AActivation) = 0;
};

class TKVTransmetteurActivation : public TImplemente<TObjetInterfacable, ITransmetteurActivable> {
 public:
  explicit TKVTransmetteurActivation(TControl* AParent) : TImplemente(false), FParent(AParent) {}
  TNotifyEvent GetSurActivationB() const { return FSurActivation; }
  void SetSurActivationB(TNotifyEvent AEvenement) { FSurActivation = std::move(AEvenement); }
  TNotifyEvent GetSurActivation() override { return FSurActivation; }
  void SetSurActivation(TNotifyEvent AEvenement) override { FSurActivation = std::move(AEvenement); }
  // Forwards to the descendants, then, when enabling, calls the handler.
  void MAJActivationDesDescandants(bool AActivation) override;
  void OublierParent() { FParent = nullptr; }

  static void TransmettreActivation(TControl* AControl, bool AActivation,
                                    const std::vector<TControl*>& AControlsAIgnorer);

 private:
  TControl* FParent;
  TNotifyEvent FSurActivation;
};
