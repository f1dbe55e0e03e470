// Replies of an SMTP server, cut anywhere into receptions: whatever the bytes,
// the client reads them within its bounds (lines, replies) and never fails.
#include <cstddef>
#include <cstdint>

#include "mail/ClientSmtp.h"

namespace {

class TCallBackMuet : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackMuet() : TImplemente(true) {}
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    ACourriers.clear();
    if (FDonne) return;
    FDonne = true;
    TypeDestinatairesEMail d;
    d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", u"x@y.fr"));
    ACourriers.push_back(TypeCourrierSmtp::Create(u"id", TypeNomEtAdresseEMail::Create(u"", u"moi@exemple.fr"), d,
                                                  u"objet", false, u"Subject: x\r\n\r\nBonjour\r\n", u""));
  }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String&) override {}
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp&) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {}

 private:
  bool FDonne = false;
};

class TClientSansCanal : public TClientSmtp {
 public:
  TClientSansCanal(const TypeConfigSmtp& AConfig, ICallBackClientSmtp* ACallBack)
      : TClientSmtp(AConfig, ACallBack, false, TSansCanal{}) {}

 protected:
  void Emettre(uint64_t, TBytes&&) override {}
  void DemanderArret(bool) override {}
  int64_t Maintenant() const override { return 0; }
  bool EchangeChiffre() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  TypeConfigSmtp c;
  c.NomServeur = u"smtp.exemple.fr";
  c.PortTcpServeur = 25;
  c.SansChiffrement = true;
  c.Confirmes = true;
  c.TimeOut = 1000;
  TRef<TCallBackMuet> LCallBack = NouveauRef<TCallBackMuet>();
  TClientSansCanal LClient(c, LCallBack.Get());
  LClient.SurFinInitialisation();
  LClient.SurOuvertureCanal(1);
  // A reception ends at each 0xFF byte.
  size_t d = 0;
  for (size_t i = 0; i <= ATaille; ++i) {
    if (i < ATaille && AData[i] != 0xFF) continue;
    LClient.SurReceptionDonnees(i > d ? TBytes(AData + d, AData + i) : TBytes());
    d = i + 1;
  }
  LClient.VerifierDelai();
  LClient.SurFermetureCanal();
  return 0;
}
