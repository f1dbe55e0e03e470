// A sending method that records what it is given and plays a scripted SMTP
// dialogue on the callback: each mail succeeds, or fails with the text given
// for its subject.
#pragma once

#include <map>

#include "mail/MethodeEnvoiEMail.h"

class TMethodeEnregistreuse : public TMethodeSmtp {
 public:
  using TMethodeSmtp::TMethodeSmtp;
  void Envoyer(ICallBackClientSmtp* ACallBack) override {
    ++NombreEnvois;
    TypeCourriersSmtp LLot;
    for (ACallBack->DemanderApprovisionement(LLot); !LLot.empty(); ACallBack->DemanderApprovisionement(LLot)) {
      for (const auto& c : LLot) {
        Recus.push_back(c);
        ACallBack->TraiterTrace(u"MAIL FROM:<" + c.Expediteur.Adresse + u">");
        auto e = Echecs.find(c.Objet);
        if (e == Echecs.end())
          ACallBack->TraiterSuccesCourrierEnvoye(c);
        else
          ACallBack->TraiterEchecCourrierEnvoye(e->second, c);
      }
      LLot.clear();
    }
    if (!ErreurDialogue.empty()) ACallBack->TraiterErreur(ErreurDialogue);
    if (PendantEnvoi) PendantEnvoi();
  }
  void DemanderInterruption(const String& ARaison) override { Interruption = ARaison; }

  std::map<String, String> Echecs;  // subject → error text ("" = cancelled)
  String ErreurDialogue;
  std::function<void()> PendantEnvoi;
  TypeCourriersSmtp Recus;
  int NombreEnvois = 0;
  String Interruption;
};
