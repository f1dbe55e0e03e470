// What a sender may join to a question to the support service: each offered
// attachment knows whether it can be sent, whether the user selected it, its
// caption and file name, and how to write its bytes. The question form shows
// one check box per simple attachment; the assistance mail writes the selected
// ones into the message, in the order of the array.
//
// The database-access attachment (IPieceJointeInfosAccesBaseClient) and its user
// selector (ISelecteurUtilisateur) are supplied by a host that offers a
// temporary access to its database; the console offers none.
//
//   TypePiecesJointesCourrierAssistance LPieces{NouveauRef<TPieceJointeCaptureEcran>()};
//   if (LPieces[0]->PeutEtreEnvoye() && LPieces[0]->GetSelectionne()) LPieces[0]->EcrireDansFlux(LFlux);
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "serialization/PieceJointeJournalEvenement.h"

class TStream;
class TComponent;

// The most bytes one attachment may weigh; a bigger one is left out of the message.
inline constexpr int64_t CTailleMaxPieceJointeCourrierAssistance = 16 * 1024 * 1024;

// IPieceJointeCourrierAssistance (serialization/PieceJointeJournalEvenement.h, shared with the journal's
// attachment): GetSelectionne / SetSelectionne (the user wants it sent), PeutEtreEnvoye (its content
// exists), PeutEtreSelectionne (shown as a check box; false marks the database-access attachment),
// Description (the check box's caption), NomFichier (its file name in the message), EcrireDansFlux.
using TypePiecesJointesCourrierAssistance = std::vector<TRef<IPieceJointeCourrierAssistance>>;

struct IPieceJointeInfosAccesBaseClient : IPieceJointeCourrierAssistance {
  ORVIK_INTERFACE(IPieceJointeInfosAccesBaseClient, IPieceJointeCourrierAssistance,
                  "{D5989AFA-46E3-423B-B792-E21B27A1CCE7}")
  virtual void DefinirNomDemandeur(const String& ANom) = 0;
  virtual void DefinirDescription(const String& ADescription) = 0;
  virtual void DefinirNombreJours(int32_t ANombreJours) = 0;
  virtual void AutoriserAccesEnTantQueMoiMeme() = 0;
  virtual void RetirerAccesEnTantQueMoiMeme() = 0;
  virtual void AutoriserAccesAutresPersonnes() = 0;
  virtual void RetirerAccesAutresPersonnes() = 0;
  // Other people are named: the user must attest their consent.
  virtual bool AttestationTiersRequise() = 0;
};

struct ISelecteurUtilisateur : IInterface {
  ORVIK_INTERFACE(ISelecteurUtilisateur, IInterface, "{6171B336-F39C-4C90-B710-065340C13DD4}")
  // The popup menu of user kinds, the panel listing the chosen users and the box "En tant que moi même".
  virtual void InitialiserSelection(TComponent* APopupGenres, TComponent* APanelListe, TComponent* ACaseMoiMeme) = 0;
};
