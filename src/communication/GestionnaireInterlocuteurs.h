// The interlocutor manager and the application-constraints service.
//
// The manager publishes, process-wide, the interlocutors of the process by the
// functions (`Fonctions` bits) that they offer, so that code finds the
// interlocutor offering a function directly or through a gateway interlocutor
// connected to it. The application registers one manager in the extension
// dictionary under IGestionnaireInterlocuteurs.
//
// The application-constraints service is published by every interlocutor that
// is not an image: a peer calls it right after loading the interlocutor's
// proxies, and the interlocutor's subscribers then check the application
// constraints of that connection (SurVerificationContraintesApplicatives with
// the caller's identifier). Main thread only.
#pragma once

#include <cstdint>

#include "base/ObjetInterfacable.h"
#include "communication/Interlocuteur.h"
#include "communication/ServiceContraintesApplicatives.h"

inline constexpr TChaineRessource SInterlocuteursMemesFonctions{
    u"Deux interlocuteurs ne peuvent pas être publiés pour les mêmes fonctions."};
inline constexpr TChaineRessource SInterlocuteurNonTrouve{u"Interlocuteur non trouvé."};

struct IGestionnaireInterlocuteurs : IInterface {
  ORVIK_INTERFACE(IGestionnaireInterlocuteurs, IInterface, "{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}")
  // Refused when an interlocutor already published shares a function bit.
  virtual void Publier(IInterlocuteur* AInterlocuteur) = 0;
  // The first published interlocutor sharing a bit with AFonctions; nil when none.
  virtual TRef<IInterlocuteur> GetInterlocuteur(int32_t AFonctions) = 0;
  // Disconnects every published interlocutor, drops its annex data, empties the list.
  virtual void Vider() = 0;
};

class TGestionnaireInterlocuteurs : public TImplemente<TObjetInterfacable, IGestionnaireInterlocuteurs> {
 public:
  TGestionnaireInterlocuteurs() : TImplemente(true) {}
  void Publier(IInterlocuteur* AInterlocuteur) override;
  TRef<IInterlocuteur> GetInterlocuteur(int32_t AFonctions) override;
  void Vider() override;

 protected:
  ~TGestionnaireInterlocuteurs() override;

 private:
  TypeInterlocuteurs FInterlocuteurs;
};

bool TryGetGestionnaireInterlocuteurs(TRef<IGestionnaireInterlocuteurs>& AGestionnaire);
TRef<IInterlocuteur> GetInterlocuteurPublie(int32_t AFonctions);
TRef<IInterlocuteur> TrouverInterlocuteur(int32_t AFonctions, int32_t AFonctionsPasserelle);
// Raises "Interlocuteur non trouvé." when TrouverInterlocuteur gives nil.
TRef<IInterlocuteur> TrouverInterlocuteurObligatoire(int32_t AFonctions, int32_t AFonctionsPasserelle);
TRef<IInterlocuteur> TrouverInterlocuteurConnecte(IInterlocuteur* AInterlocuteur, int32_t AFonctions);
