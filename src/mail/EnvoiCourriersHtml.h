// A batch of HTML mails: callers create it, add mails (each with a unique
// boundary and message id), fill them and send them all once with the e-mail
// settings' services: the settings are checked, the guard may veto, the
// mails are converted and handed to the sending method, whose result is
// answered.
//
//   TEnvoiCourriersHtml LLot(u"Velarin", u"Velarin 2026.1", false);
//   TCourrierHtml* c = LLot.NouveauCourrierHtml();
//   c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", u"a@exemple.fr"), gdeDirect);
//   TRef<IResultat> r = LLot.EnvoyerTout(LParametresEmail, false, nullptr, false, nullptr);
#pragma once

#include "base/ChaineRessource.h"
#include "mail/CourrierHtml.h"
#include "mail/MethodeEnvoiEMail.h"

inline constexpr TChaineRessource SErreurReentrance{u"Erreur interne (réentrance)"};
inline constexpr TChaineRessource SAucunCourrierAEnvoyer{u"Il n'y a aucun courrier électronique à envoyer."};
inline constexpr TChaineRessource SEnvoiHorsEditeurAnnule{
    u"L'envoi de courriers électroniques à des adresses hors Orvik Tessaline a été annulé."};

class TEnvoiCourriersHtml {
 public:
  TEnvoiCourriersHtml(StringView ANomGeneriqueProduit, StringView ANomProduitEtVersion, bool AInhiberCopieCourrier);
  ~TEnvoiCourriersHtml();
  TEnvoiCourriersHtml(const TEnvoiCourriersHtml&) = delete;
  TEnvoiCourriersHtml& operator=(const TEnvoiCourriersHtml&) = delete;

  // A new mail of the class the maker makes, appended to the batch (owned by it).
  TCourrierHtml* NouveauCourrier(TClasseCourrierHtml AClasse);
  TCourrierHtml* NouveauCourrierHtml();

  // Sends every mail once. Raises "Erreur interne (réentrance)" when called
  // again; every other failure is the result (an error result, or the
  // method's result with its failed mails).
  TRef<IResultat> EnvoyerTout(const TypeParametresEmail& AParametres, bool APourTest, TCustomTraceur* ATraceur,
                              bool APrioritaire, ICallbackEMail* ACallback);

  int32_t NombreCourriersHtml() const { return static_cast<int32_t>(FCourriers.size()); }
  TCourrierHtml* GetCourriersHtml(int32_t AIndice) const;
  TRef<IProgression> GetProgression() const;
  void SetProgression(IProgression* AProgression);
  const String& GetIdentifiantEnvoi() const { return FIdentifiantEnvoi; }
  void SetIdentifiantEnvoi(StringView AValeur) { FIdentifiantEnvoi = String(AValeur); }
  // The creation time stem and the message-id suffix (read by tests and traces).
  const String& GetPartieVariable() const { return FPartieVariable; }
  const String& GetSuffixeMessageId() const { return FSuffixeMessageId; }

 private:
  TListeCourriersHtml FCourriers;
  String FPartieVariable;
  String FNomMailer;
  String FSuffixeMessageId;
  TRef<IMethodeEnvoiEMail> FMethodeEnvoiEMail;
  bool FInhiberCopieCourrier;
  TRef<IProgression> FProgression;
  String FIdentifiantEnvoi;
};
