// The test of SMTP settings from the settings forms: one short HTML mail from
// the sender to the sender, sent with the settings being edited, through the
// sending chain the caller gives; the outcome is the answer (never raised).
//
//   TTestParametresSMTP LTest(LInformation);
//   LTest.SetParametresSmtp(LParametres);
//   LTest.SetTraceur(&LTraceur);
//   LTest.SetGestionnaireMethodeEnvoiEMail(LGestionnaire);
//   TRef<IResultat> r = LTest.Tester(nullptr);
#pragma once

#include "base/ChaineRessource.h"
#include "mail/MethodeEnvoiEMail.h"

struct IInformationApplication;
struct IResultat;
class TCustomTraceur;

inline constexpr TChaineRessource STestEnvoiEMail{u"Test d'envoi d'e-mail (%0:s, %1:s)"};
inline constexpr TChaineRessource SCeciEstUnTest{u"Ceci est un test."};

// The test mail's HTML, lines joined by CR LF: the subject (title), then the text.
String ModeleCourrierTestSmtp(StringView AObjet, StringView ATexte);

class TTestParametresSMTP {
 public:
  explicit TTestParametresSMTP(IInformationApplication* AInformationApplication);
  ~TTestParametresSMTP();
  TTestParametresSMTP(const TTestParametresSMTP&) = delete;
  TTestParametresSMTP& operator=(const TTestParametresSMTP&) = delete;

  // Sends the test mail; every failure comes back as an error result.
  TRef<IResultat> Tester(ICallbackEMail* ACallback);

  // The test works on its own copy: the caller's settings are left as they are.
  const TypeParametresSmtp& GetParametresSmtp() const { return FParametresSmtp; }
  void SetParametresSmtp(const TypeParametresSmtp& AValeur) { FParametresSmtp = AValeur; }
  void SetTraceur(TCustomTraceur* AValeur) { FTraceur = AValeur; }  // not owned
  IGestionnaireMethodeEnvoiEMail* GetGestionnaireMethodeEnvoiEMail() const;
  void SetGestionnaireMethodeEnvoiEMail(IGestionnaireMethodeEnvoiEMail* AValeur);

 private:
  TypeParametresSmtp FParametresSmtp;
  TCustomTraceur* FTraceur = nullptr;
  TRef<IGestionnaireMethodeEnvoiEMail> FGestionnaireMethodeEnvoiEMail;
  TRef<IInformationApplication> FInformationApplication;
};
