// The interface of a control that a command drives (a tool button, a button
// drawn inside a list): action code enables, shows, hints and runs it without
// knowing its class. While the command runs the control shows itself pressed
// and ignores the click that would interrupt it.
//
// Controls answer it without counting (InterfaceDe<IActionCmd>(button)); the
// windowless primitives are counted objects.
#pragma once

#include <functional>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "base/TypesGraphiques.h"

struct IActionCmd;

// An event of a command's control; the control as sender.
using TEvenementCmd = std::function<void(IActionCmd* AControle)>;

struct IActionCmd : IInterface {
  ORVIK_INTERFACE(IActionCmd, IInterface, "{0B0893A5-B718-4E91-983F-B18492B4D209}")
  virtual void SetCmdEnabled(bool AValeur) = 0;
  virtual void SetCmdVisible(bool AValeur) = 0;
  virtual void SetCmdOnClick(TEvenementCmd AEvenement) = 0;
  virtual void SetCmdHint(StringView AHint) = 0;
  virtual void SetCmdShowHint(bool AValeur) = 0;
  // Called with the control when its destruction starts.
  virtual void SetCmdOnDestruction(TEvenementCmd AEvenement) = 0;
  virtual void DebutExecutionCmd() = 0;
  virtual void FinExecutionCmd() = 0;
  // The control's rectangle on the screen (a primitive: in its host's coordinates).
  virtual TRect GetCmdRectEcran() = 0;
  // The point under its bottom-left corner, where a drop-down menu opens.
  virtual TPoint GetCmdPointSous() = 0;
};
