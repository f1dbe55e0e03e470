// Shows a result (Resultat.h) to the user through the message service
// (base/MessageSimple.h): its text and sub-results in one box, with the look of
// an information or of an error. A result may show itself, or ask for the
// information look, by answering IAffichageResultat; a plain result has the
// error look.
#pragma once

#include "base/MessageSimple.h"
#include "serialization/Resultat.h"

struct IAffichageResultat : IInterface {
  ORVIK_INTERFACE(IAffichageResultat, IInterface, "{6F1C7E25-0B7A-4C51-9A0E-3D2B8E14C7F6}")
  // True: shown with the information look rather than the error look.
  virtual bool AspectInformation() = 0;
  // Shows the result by its own means; True when it did.
  virtual bool AfficherSoiMeme() = 0;
};

// 1 when the result showed itself (AEssayerAffichagePropre), else the modal
// result of the box (one close button).
int32_t AfficherResultat(IResultat* AResultat, const String& ATitre, bool AEssayerAffichagePropre = false,
                         uint8_t AEmpilement = CEmpilementSelonGenre, bool ALargeurAuto = false);
