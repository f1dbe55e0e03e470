// The screenshot attachment of a question to the support service: whatever
// picture the clipboard holds when the question starts (the user copies the
// screen or a window beforehand), offered unticked, joined as
// "CaptureEcran.png". A clipboard that is empty or holds text gives an
// attachment that is not available.
//
//   TRef<IPieceJointeCourrierAssistance> p = NouveauRef<TPieceJointeCaptureEcran>();
#pragma once

#include <memory>

#include "assistance/PieceJointeCourrierAssistance.h"
#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"

class TKVPngImage;

inline constexpr TChaineRessource SLibelleCaptureEcran{u"la capture d'écran"};
inline constexpr TChaineRessource SNomFichierCaptureEcran{u"CaptureEcran"};

class TPieceJointeCaptureEcran : public TImplemente<TObjetInterfacable, IPieceJointeCourrierAssistance> {
 public:
  // Takes the clipboard's picture; any failure leaves none.
  TPieceJointeCaptureEcran();
  ~TPieceJointeCaptureEcran() override;
  bool GetSelectionne() override { return FSelectionnee; }
  void SetSelectionne(bool AValeur) override { FSelectionnee = AValeur; }
  bool PeutEtreSelectionne() override { return true; }
  bool PeutEtreEnvoye() override { return FDisponible; }
  String Description() override { return ChargerRessource(SLibelleCaptureEcran); }
  String NomFichier() override { return ChargerRessource(SNomFichierCaptureEcran) + u".png"; }
  // The PNG bytes; false when saving fails.
  bool EcrireDansFlux(TStream& AFlux) override;

 private:
  std::unique_ptr<TKVPngImage> FImage;
  bool FDisponible = false;
  bool FSelectionnee = false;
};
