// The sending chain of a batch of mails: the services the e-mail settings hand
// to a batch (a sending method, a converter of HTML mails into SMTP records and
// an optional guard), the SMTP client's callback, and the base of the SMTP
// sending methods.
//
// A sending method over SMTP derives from TMethodeSmtp and implements Envoyer:
// run one SMTP dialogue that pulls its mails from the callback given and reports
// each mail's success or failure to it, and return when the dialogue is over.
//
//   class TMaMethode : public TMethodeSmtp {
//    public:
//     using TMethodeSmtp::TMethodeSmtp;
//     void Envoyer(ICallBackClientSmtp* ACallBack) override;  // blocks until done
//   };
//   TRef<IMethodeEnvoiEMail> LMethode = NouveauRef<TMaMethode>(LParametresSmtp);
#pragma once

#include <memory>
#include <vector>

#include "base/ObjetInterfacable.h"
#include "mail/CourrierSmtp.h"
#include "mail/ParametresSmtp.h"

struct IResultat;
struct IProgression;
class TCustomTraceur;
class TCourrierHtml;
// The mails of a batch, owned by the batch.
using TListeCourriersHtml = std::vector<std::unique_ptr<TCourrierHtml>>;

// What the SMTP client tells its owner. Called on the owner's thread.
struct ICallBackClientSmtp : IInterface {
  ORVIK_INTERFACE(ICallBackClientSmtp, IInterface, "{44D1ECA4-0F04-4800-ABA2-EBD750ABFF80}")
  // The next mails to send; an empty array when none remains.
  virtual void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) = 0;
  virtual void TraiterTrace(const String& ATrace) = 0;
  virtual void TraiterErreur(const String& AErreur) = 0;
  // AErreur is empty when the mail was only cancelled.
  virtual void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) = 0;
  virtual void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) = 0;
};

struct ICallbackEMail : IInterface {
  ORVIK_INTERFACE(ICallbackEMail, IInterface, "{149053CA-C0B6-4DBD-970D-5B08CA2F3704}")
  virtual void SurFinEnvoi(IResultat* AResultat, const String& ATrace) = 0;
};

struct IMethodeEnvoiEMail : IInterface {
  ORVIK_INTERFACE(IMethodeEnvoiEMail, IInterface, "{FFE91A49-CAE6-40B0-9B7D-AE6BBDB2EC1A}")
  // Sends the mails and answers the batch's result (TResultatEnvoiCourriersHtml).
  virtual TRef<IResultat> EnvoyerCourriers(const TypeCourriersSmtp& ACourriers, ICallbackEMail* ACallback,
                                           bool APrioritaire) = 0;
  // The sender the method imposes; empty name and address for none.
  virtual TypeNomEtAdresseEMail GetExpediteur() = 0;
  virtual bool ParametresComplets() = 0;
  // Asks a running sending to stop (may come from another thread).
  virtual void DemanderInterruption(const String& ARaison) = 0;
  // The indicator and tracer (not owned, may be nil) of the next sending.
  virtual void SetProgression(IProgression* AProgression) = 0;
  virtual void SetTraceur(TCustomTraceur* ATraceur) = 0;
};

struct IConvertisseurEMail : IInterface {
  ORVIK_INTERFACE(IConvertisseurEMail, IInterface, "{66B23102-31BF-47B3-9B2F-9743944DCC2B}")
  // The SMTP records of the mails, in order; each mail's sections are freed.
  virtual TypeCourriersSmtp Convertir(TListeCourriersHtml& ACourriersHtml, const TypeNomEtAdresseEMail& AExpediteur,
                                      bool AInhiberCopieCourrier) = 0;
};

// The guard that checks the recipients of a batch before it leaves.
struct IProtectionEnvoi : IInterface {
  ORVIK_INTERFACE(IProtectionEnvoi, IInterface, "{4135A525-A2B4-4F97-949E-576D42896ECA}")
  virtual bool EnvoiAutorise() = 0;
  // The mails to check (kept, not owned), or nil.
  virtual void SetCourriers(const TListeCourriersHtml* ACourriers) = 0;
};

struct IInstanciateurProtectionEnvoi : IInterface {
  ORVIK_INTERFACE(IInstanciateurProtectionEnvoi, IInterface, "{B79481BC-0DC8-4429-8B27-AAD687BCB41E}")
  // The guard for a sending with these settings, or nil when none applies.
  virtual TRef<IProtectionEnvoi> Instancier(const TypeParametresSmtp& AParametres) = 0;
};

struct IConstructeurMethodeEnvoiEMail : IInterface {
  ORVIK_INTERFACE(IConstructeurMethodeEnvoiEMail, IInterface, "{C8E97CDF-CCF2-4367-9028-43B11ECFF2F9}")
  virtual bool Accepte(const TypeParametresSmtp& AParametres) = 0;
  virtual void Creer(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) = 0;
};

struct IInstanciateurConvertisseurEMail : IInterface {
  ORVIK_INTERFACE(IInstanciateurConvertisseurEMail, IInterface, "{3C78306B-520B-4703-A6D7-EA2EC810B67A}")
  virtual void Creer(TRef<IConvertisseurEMail>& AConvertisseur, const TypeParametresSmtp& AParametres) = 0;
};

struct IGestionnaireMethodeEnvoiEMail : IInterface {
  ORVIK_INTERFACE(IGestionnaireMethodeEnvoiEMail, IInterface, "{958CE568-CB88-40A3-9083-663F9615BDC1}")
  // The first builder (in registration order) that accepts creates the method;
  // when none accepts, AMethode is left as given.
  virtual void GetMethodeEnvoi(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) = 0;
  virtual void GetConvertisseur(TRef<IConvertisseurEMail>& AConvertisseur, const TypeParametresSmtp& AParametres) = 0;
  virtual void GetProtectionEnvoi(TRef<IProtectionEnvoi>& AProtection, const TypeParametresSmtp& AParametres) = 0;
  virtual void AjouterConstructeur(IConstructeurMethodeEnvoiEMail* AConstructeur) = 0;
};

// The services a batch of mails is sent with.
struct TypeParametresEmail {
  TRef<IMethodeEnvoiEMail> MethodeEnvoiEMail;
  TRef<IConvertisseurEMail> ConvertisseurEMail;
  TRef<IProtectionEnvoi> ProtectionEnvoi;  // nil when no guard applies

  // True without a method or when the method's settings are incomplete.
  bool ParametresIncomplets() const;
  void Verifier() const;
};

// Base of the SMTP sending methods (not instantiated itself).
class TMethodeSmtp : public TImplemente<TObjetInterfacable, IMethodeEnvoiEMail> {
 public:
  explicit TMethodeSmtp(const TypeParametresSmtp& AParametres);
  ~TMethodeSmtp() override;

  // Collects the results of Envoyer into a TResultatEnvoiCourriersHtml and answers it.
  TRef<IResultat> EnvoyerCourriers(const TypeCourriersSmtp& ACourriers, ICallbackEMail* ACallback,
                                   bool APrioritaire) override;
  TypeNomEtAdresseEMail GetExpediteur() override { return {}; }
  bool ParametresComplets() override { return true; }
  // Nothing here; a method that runs its dialogue elsewhere stops it.
  void DemanderInterruption(const String& ARaison) override;
  void SetProgression(IProgression* AProgression) override;
  void SetTraceur(TCustomTraceur* ATraceur) override { FTraceur = ATraceur; }

  // Runs one SMTP dialogue with these settings, reporting to ACallBack; returns when it is over.
  virtual void Envoyer(ICallBackClientSmtp* ACallBack) = 0;

  const TypeParametresSmtp& Parametres() const { return FParametres; }
  TCustomTraceur* Traceur() const { return FTraceur; }

 private:
  TypeParametresSmtp FParametres;
  TRef<IProgression> FProgression;
  TCustomTraceur* FTraceur = nullptr;
};

// Base of the builders of sending methods.
class TConstructeurMethodeEnvoiEMail : public TImplemente<TObjetInterfacable, IConstructeurMethodeEnvoiEMail> {
 public:
  TConstructeurMethodeEnvoiEMail() : TImplemente(true) {}
};

class TResultatEnvoiCourriersHtml;

// The callback of one SMTP sending (owner's thread): supplies the mails once
// and collects what happens to them into the batch's result.
class TCallBackClientSmtpEnvoiCourriersHtml : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackClientSmtpEnvoiCourriersHtml(TypeCourriersSmtp ACourriers, TResultatEnvoiCourriersHtml* AResultat,
                                        IProgression* AProgression, TCustomTraceur* ATraceur);
  ~TCallBackClientSmtpEnvoiCourriersHtml() override;

  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(const String& AErreur) override;
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override;
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override;

 private:
  TypeCourriersSmtp FCourriers;
  TRef<IInterface> FResultatRef;  // keeps the result alive
  TResultatEnvoiCourriersHtml* FResultat;
  TRef<IProgression> FProgression;
  TCustomTraceur* FTraceur;
  int32_t FValeurProgression = 0;
};
