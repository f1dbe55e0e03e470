/*
 * Builds the search request and unwraps the answers, which carry an 8-byte tag, a 4-byte check
 * value and then the payload. The check is recomputed over the payload alone, so the tag has to be
 * compared separately.
 */
#include "DatagrammesRechercheUDP.h"

#include <algorithm>

#include "base/ConstantesProtocole.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/Mathematique.h"
#include "base/OrdreOctets.h"

TBytes DemandeRechercheServeurUDP(StringView ALibelleApplication) {
  TBytes r(CEtiquetteDecouverteUDP.begin(), CEtiquetteDecouverteUDP.end());
  std::string LTexte = ChaineVersUtf8(Format(u"Demande présence serveur depuis %s", ALibelleApplication));
  r.append(reinterpret_cast<const uint8_t*>(LTexte.data()), LTexte.size());
  return r;
}

TBytes DemandeRechercheServeurUDP(IInformationApplication* AInformationApplication) {
  return DemandeRechercheServeurUDP(AInformationApplication->GetLibelle(4, CLibelleAvecGenre));
}

uint32_t ControleReponseServeurUDP(const uint8_t* APayload, size_t ATaille) {
  return TMethodesMathematique::Crc32(APayload, static_cast<int32_t>(ATaille),
                                      ConstantesProtocole::CDepartCrcReponseUDP) ^
         ConstantesProtocole::CConstanteIntegriteReponseUDP;
}

TBytes DeballerReponseServeurUDP(const TBytes& AReponse) {
  // Must come first: the tag comparison and the read at offset 8 do no bounds check of their own.
  // The + 1 demands at least one payload byte, so 12 bytes are refused and 13 go on.
  if (AReponse.size() < CTailleEnteteReponseUDP + 1) return {};
  if (!std::equal(CEtiquetteDecouverteUDP.begin(), CEtiquetteDecouverteUDP.end(), AReponse.begin())) return {};
  const uint32_t LLu = LireLE<uint32_t>(AReponse.data() + 8);
  const uint8_t* LPayload = AReponse.data() + CTailleEnteteReponseUDP;
  size_t LTaille = AReponse.size() - CTailleEnteteReponseUDP;
  // An empty result stands for each kind of refusal.
  if (ControleReponseServeurUDP(LPayload, LTaille) != LLu) return {};
  return TBytes(LPayload, LTaille);
}
