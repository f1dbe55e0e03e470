#include "PieceJointeCaptureEcran.h"

#include "base/Flux.h"
#include "controls/Curseurs.h"
#include "drawing/ImagePng.h"

TPieceJointeCaptureEcran::TPieceJointeCaptureEcran() : TImplemente(true) {
  try {
    std::unique_ptr<TGraphic> g = TKVClipboard::CreateGraphicFromClipboard(TKVClipboard::TypeGraphique::tgPng);
    if (dynamic_cast<TKVPngImage*>(g.get()) != nullptr) FImage.reset(static_cast<TKVPngImage*>(g.release()));
  } catch (const Exception&) {
    FImage.reset();
  }
  FDisponible = FImage != nullptr;
}

TPieceJointeCaptureEcran::~TPieceJointeCaptureEcran() = default;

bool TPieceJointeCaptureEcran::EcrireDansFlux(TStream& AFlux) {
  if (!FImage) return false;
  try {
    const TBytes LOctets = FImage->SaveToBytes();
    if (static_cast<int64_t>(LOctets.size()) > CTailleMaxPieceJointeCourrierAssistance) return false;
    AFlux.WriteBuffer(LOctets.data(), static_cast<int64_t>(LOctets.size()));
    return true;
  } catch (const Exception&) {
    return false;
  }
}
