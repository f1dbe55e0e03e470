// The result of a batch of HTML mails: how many were sent and failed, the
// recipients of the failed ones, the errors as sub-results, and a summary text.
#pragma once

#include <vector>

#include "serialization/Resultat.h"

struct IResultatEnvoiCourriersHtml : IInterface {
  ORVIK_INTERFACE(IResultatEnvoiCourriersHtml, IInterface, "{E70DECF3-9552-4D84-996C-45F0BE445CBE}")
  virtual int32_t NombreEnvois() = 0;
  virtual int32_t NombreEchecs() = 0;
  virtual std::vector<String> AdressesEnEchec() = 0;
};

class TResultatEnvoiCourriersHtml : public TImplemente<TResultat, IResultatEnvoiCourriersHtml> {
 public:
  explicit TResultatEnvoiCourriersHtml(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()

  int32_t NombreEnvois() override { return FNombreEnvois; }
  int32_t NombreEchecs() override { return FNombreEchecs; }
  std::vector<String> AdressesEnEchec() override { return FAdressesEnEchec; }

  // "Envoi d'e-mails : n", the copies kept, then how the sending went and the recipients concerned.
  String GetMessage() override;
  bool EstErreur() override { return FNombreEchecs > 0; }

  void SetAvecCopies(bool AValeur) { FAvecCopies = AValeur; }
  void CompterEnvoi() { ++FNombreEnvois; }
  // One more failure; a non-empty text becomes an error sub-result; the
  // recipients' text forms are appended to the list.
  void CompterEchec(const String& AErreur, const std::vector<String>& ADestinataires);

 private:
  int32_t FNombreEnvois = 0;
  int32_t FNombreEchecs = 0;
  std::vector<String> FAdressesEnEchec;
  bool FAvecCopies = false;
};
