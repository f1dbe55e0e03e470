/*
 * Keeps the published interlocutors and answers lookups by function bits. A lookup goes through
 * the manager registered as an extension to its list and, failing a direct match, on to the
 * interlocutors connected to a gateway. The constraints service is published on an interlocutor's
 * own proxy list, where a call to it becomes a notification of that interlocutor.
 */
#include "communication/GestionnaireInterlocuteurs.h"

#include <memory>

#include "base/DictionnaireExtensions.h"
#include "communication/GestionnaireInterlocuteurs.gen.h"
#include "communication/Invocation.h"

namespace {
// The service holds its interlocutor without counting it: the interlocutor's
// own proxy list owns the service, so it never outlives it.
class TServiceVerificationContraintesApplicatives
    : public TImplemente<TServiceInvocable, IServiceVerificationContraintesApplicatives> {
 public:
  // AInterlocuteur must not be nil: its proxy list is dereferenced to build the base.
  explicit TServiceVerificationContraintesApplicatives(IInterlocuteur* AInterlocuteur)
      : TImplemente(*AInterlocuteur->GetListeProxies()), FInterlocuteur(AInterlocuteur) {}
  void VerifierContraintesApplicatives() override { FInterlocuteur->NotifierVerificationContraintesApplicatives(); }

 protected:
  void PublierProxies() override { PublierProxy(Dispatcheur_IServiceVerificationContraintesApplicatives()); }

 private:
  IInterlocuteur* FInterlocuteur;
};
}  // namespace

TGestionnaireInterlocuteurs::~TGestionnaireInterlocuteurs() { Vider(); }

// Two interlocutors may not share even one bit: with 6 published, 4 is refused and 1 accepted. The
// check precedes the push, so a refusal leaves the list unchanged.
void TGestionnaireInterlocuteurs::Publier(IInterlocuteur* AInterlocuteur) {
  const int32_t LFonctions = AInterlocuteur->GetFonctions();
  for (const auto& i : FInterlocuteurs)
    if (i->GetFonctions() & LFonctions) throw Exception(ChargerRessource(SInterlocuteursMemesFonctions));
  FInterlocuteurs.push_back(TRef<IInterlocuteur>(AInterlocuteur));
}

TRef<IInterlocuteur> TGestionnaireInterlocuteurs::GetInterlocuteur(int32_t AFonctions) {
  for (const auto& i : FInterlocuteurs)
    if (i->GetFonctions() & AFonctions) return i;
  return nullptr;
}

void TGestionnaireInterlocuteurs::Vider() {
  // The loop runs on a copy holding its own references, so a disconnection that changes
  // FInterlocuteurs cannot invalidate the iteration.
  TypeInterlocuteurs LListe = FInterlocuteurs;
  for (const auto& i : LListe) {
    i->SetConnecte(false);
    i->SetGestionDonneesAnnexes(nullptr);
  }
  FInterlocuteurs.clear();
}

bool TryGetGestionnaireInterlocuteurs(TRef<IGestionnaireInterlocuteurs>& AGestionnaire) {
  return TryGetExtension(AGestionnaire);
}

TRef<IInterlocuteur> GetInterlocuteurPublie(int32_t AFonctions) {
  TRef<IGestionnaireInterlocuteurs> g;
  // Without a registered manager the answer is nil, just as when nothing matches.
  return TryGetGestionnaireInterlocuteurs(g) ? g->GetInterlocuteur(AFonctions) : nullptr;
}

TRef<IInterlocuteur> TrouverInterlocuteur(int32_t AFonctions, int32_t AFonctionsPasserelle) {
  if (TRef<IInterlocuteur> r = GetInterlocuteurPublie(AFonctions)) return r;
  // Reached only without a direct match; a missing gateway needs no test because the next call
  // accepts nil.
  TRef<IInterlocuteur> LPasserelle = GetInterlocuteurPublie(AFonctionsPasserelle);
  return TrouverInterlocuteurConnecte(LPasserelle.Get(), AFonctions);
}

TRef<IInterlocuteur> TrouverInterlocuteurObligatoire(int32_t AFonctions, int32_t AFonctionsPasserelle) {
  TRef<IInterlocuteur> r = TrouverInterlocuteur(AFonctions, AFonctionsPasserelle);
  if (!r) throw Exception(ChargerRessource(SInterlocuteurNonTrouve));
  return r;
}

TRef<IInterlocuteur> TrouverInterlocuteurConnecte(IInterlocuteur* AInterlocuteur, int32_t AFonctions) {
  if (!AInterlocuteur) return nullptr;
  for (const auto& i : AInterlocuteur->GetInterlocuteursConnectes())
    if (i->GetFonctions() & AFonctions) return i;
  return nullptr;
}

void PublierServiceVerificationContraintesApplicatives(IInterlocuteur* AInterlocuteur) {
  NouveauRef<TServiceVerificationContraintesApplicatives>(AInterlocuteur);
}

// Answers only whether the list knows the IID; no proxy is handed back.
bool TryGetServiceVerificationContraintesApplicatives(const TListeProxiesServicesInvocables& AListe) {
  return AListe.ProxyRecense(IServiceVerificationContraintesApplicatives::IID);
}
