/*
 * Holds the attachments of a support question and turns the whole into JSON. Each attachment
 * enters through Ajouter, which refuses a name already present and keeps the total size within a
 * 32-bit integer. Attachments appear in the JSON only once they have an identifier, so they must
 * be uploaded before JSONValue is called on the mail.
 */
#include "MailAssistance.h"

#include <limits>

#include "base/Exceptions.h"
#include "system/KVPath.h"

namespace {

inline constexpr char16_t SPieceJointeTropGrande[] = u"La pièce jointe %s est trop volumineuse.";

}  // namespace

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecChemin(
    const String& ACheminFichier) {
  auto LPiece = std::make_unique<TPieceJointeAssistance>();
  LPiece->CheminFichier = ACheminFichier;
  LPiece->NomFichier = TPath::NomFichier(ACheminFichier);
  return LPiece;
}

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecFlux(
    String ANom, std::unique_ptr<TStream> AFlux) {
  auto LPiece = std::make_unique<TPieceJointeAssistance>();
  LPiece->NomFichier = std::move(ANom);
  LPiece->FFlux = std::move(AFlux);
  return LPiece;
}

// Each call rewinds the same stream, so a caller reading in chunks must keep the reference and not
// call this again between chunks. The reference is valid until LibererFlux or the end of the
// attachment.
TStream& TPieceJointeAssistance::FluxFichier() {
  if (!FFlux) FFlux = std::make_unique<TFileStream>(CheminFichier, fmOpenRead);
  FFlux->SetPosition(0);
  return *FFlux;
}

int32_t TPieceJointeAssistance::Taille() {
  // Without an open stream, a temporary one measures the file and closes it at the end of the
  // statement, so asking for the size does not keep the file open.
  const int64_t LTaille = FFlux ? FFlux->GetSize() : TFileStream(CheminFichier, fmOpenRead).GetSize();
  // The limit is 2147483647 bytes: that size passes, one byte more raises.
  if (LTaille > std::numeric_limits<int32_t>::max()) throw Exception(SPieceJointeTropGrande, NomFichier);
  return static_cast<int32_t>(LTaille);
}

std::unique_ptr<TJSONObject> TPieceJointeAssistance::JSONValue() const {
  if (Identifiant.empty()) return nullptr;
  auto LObjet = std::make_unique<TJSONObject>();
  LObjet->AddPair(u"Nom", std::make_unique<TJSONString>(NomFichier));
  LObjet->AddPair(u"Identifiant", std::make_unique<TJSONString>(Identifiant));
  return LObjet;
}

// Takes ownership in every case: a refused attachment is destroyed on return. Names are compared,
// not paths, so "/a/x.txt" followed by "/b/x.txt" keeps only the first.
bool TMailAssistance::Ajouter(std::unique_ptr<TPieceJointeAssistance> APieceJointe) {
  for (const auto& p : FPiecesJointes)
    if (p->NomFichier == APieceJointe->NomFichier) return false;
  // Added in 64 bits so that the sum cannot overflow before the test: 2000000000 + 200000000 gives
  // 2200000000, which is over the limit and raises. Nothing has been changed by then, so the mail
  // stays as it was. The size is the one measured now; a file that grows later does not alter the
  // total.
  const int64_t LTotal = int64_t{FTailleTotale} + APieceJointe->Taille();
  if (LTotal > std::numeric_limits<int32_t>::max()) throw Exception(SPieceJointeTropGrande, APieceJointe->NomFichier);
  FTailleTotale = static_cast<int32_t>(LTotal);
  FPiecesJointes.push_back(std::move(APieceJointe));
  return true;
}

void TMailAssistance::AjouterFichier(const String& ACheminFichier) {
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecChemin(ACheminFichier));
}

void TMailAssistance::AjouterFlux(const String& ANom, TStream& AStream) {
  // Ajouter makes the same test, but doing it first avoids copying a whole stream only to discard
  // it.
  for (const auto& p : FPiecesJointes)
    if (p->NomFichier == ANom) return;
  auto LCopie = std::make_unique<TMemoryStream>();
  // The count 0 asks for the whole stream from its start; the last argument is the buffer size, 1
  // MiB. The caller keeps its own stream, which the attachment no longer needs.
  LCopie->CopyFrom(AStream, 0, int64_t{1} << 20);
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecFlux(ANom, std::move(LCopie)));
}

std::unique_ptr<TJSONObject> TMailAssistance::JSONValue() const {
  auto LObjet = std::make_unique<TJSONObject>();
  LObjet->AddPair(u"AdresseExpediteur", std::make_unique<TJSONString>(Expediteur));
  LObjet->AddPair(u"AdresseDestinataire", std::make_unique<TJSONString>(Destinataire));
  LObjet->AddPair(u"ClientId", std::make_unique<TJSONString>(ClientId));
  LObjet->AddPair(u"NomProduit", std::make_unique<TJSONString>(Produit));
  LObjet->AddPair(u"Sujet", std::make_unique<TJSONString>(Sujet));
  LObjet->AddPair(u"Corps", std::make_unique<TJSONString>(Description));
  auto LTableau = std::make_unique<TJSONArray>();
  bool LVide = true;
  for (const auto& p : FPiecesJointes)
    if (auto LPiece = p->JSONValue()) {
      LTableau->Add(std::move(LPiece));
      LVide = false;
    }
  if (!LVide) LObjet->AddPair(u"PiecesJointes", std::move(LTableau));
  return LObjet;
}
