/*
 * Builds one small HTML mail and sends it from the configured sender to that same address, to
 * prove that the settings work. Tester first marks its copy of the settings as confirmed and
 * checks it, then asks the manager for the sending services, checks those, and only then composes
 * and sends. An exception on the way becomes an error result, so the caller handles one kind of
 * answer.
 */
#include "mail/TestParametresSmtp.h"

#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/TexteLocale.h"
#include "base/Version.h"
#include "mail/CourrierHtml.h"
#include "mail/EnvoiCourriersHtml.h"
#include "serialization/Resultat.h"
#include "system/InfosSysteme.h"

String ModeleCourrierTestSmtp(StringView AObjet, StringView ATexte) {
  return Format(
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
      u"<html>\r\n"
      u"  <head>\r\n"
      u"    <meta http-equiv=\"Content-Type\"\r\n"
      u"          content=\"text/html; charset=us-ascii\">\r\n"
      u"    <title>%0:s</title>\r\n"
      u"  </head>\r\n"
      u"  <body>\r\n"
      u"    <p>%1:s</p>\r\n"
      u"  </body>\r\n"
      u"</html>",
      AObjet, ATexte);
}

TTestParametresSMTP::TTestParametresSMTP(IInformationApplication* AInformationApplication)
    : FInformationApplication(AInformationApplication) {}

// Defined here because the header only declares IInformationApplication, whose full type is needed
// to release the reference.
TTestParametresSMTP::~TTestParametresSMTP() = default;

IGestionnaireMethodeEnvoiEMail* TTestParametresSMTP::GetGestionnaireMethodeEnvoiEMail() const {
  return FGestionnaireMethodeEnvoiEMail.Get();
}

void TTestParametresSMTP::SetGestionnaireMethodeEnvoiEMail(IGestionnaireMethodeEnvoiEMail* AValeur) {
  FGestionnaireMethodeEnvoiEMail = TRef(AValeur);
}

TRef<IResultat> TTestParametresSMTP::Tester(ICallbackEMail* ACallback) {
  try {
    // Settings the user has not confirmed yet are tested all the same.
    TypeInfoExpediteurSmtp LExpediteur = FParametresSmtp.GetInfoExpediteur();
    // LExpediteur is a copy: it has to be put back into the accounts before Verifier can see it as
    // confirmed. The flags stay set in FParametresSmtp after the test.
    LExpediteur.Confirmes = true;
    FParametresSmtp.ComptesExpediteur.AjouterInfoExpediteur(LExpediteur);
    FParametresSmtp.ConfigSmtp.Confirmes = true;
    FParametresSmtp.Verifier();

    TypeParametresEmail LServices;
    // Without a manager the services keep their default values, and the check below decides
    // whether they will do.
    if (FGestionnaireMethodeEnvoiEMail) {
      FGestionnaireMethodeEnvoiEMail->GetMethodeEnvoi(LServices.MethodeEnvoiEMail, FParametresSmtp);
      FGestionnaireMethodeEnvoiEMail->GetConvertisseur(LServices.ConvertisseurEMail, FParametresSmtp);
      FGestionnaireMethodeEnvoiEMail->GetProtectionEnvoi(LServices.ProtectionEnvoi, FParametresSmtp);
    }
    LServices.Verifier();

    IInformationApplication* i = FInformationApplication.Get();
    // Without application information the name, version and product are empty texts, and the mail
    // is still composed.
    const String LNomEtVersion =
        i ? i->GetNomApplication() + u" " + TypeVersion::Create(i->GetVersion(), 4).EnChaine() : String();
    const String LObjet =
        Format(ChargerRessource(STestEnvoiEMail), {MinusculesLocale(NomDnsCompletPoste()), LNomEtVersion});
    TEnvoiCourriersHtml LLot(i ? i->GetNomProduit() : String(), LNomEtVersion, false);
    TCourrierHtml* LCourrier = LLot.NouveauCourrierHtml();
    LCourrier->AjouterDestinataireDeGenre(LExpediteur.NomEtAdresse, gdeDirect);
    LCourrier->SetObjet(LObjet);
    LCourrier->SetContenuHtml(ModeleCourrierTestSmtp(LObjet, ChargerRessource(SCeciEstUnTest)));
    return LLot.EnvoyerTout(LServices, false, FTraceur, true, ACallback);
  } catch (const Exception& e) {
    // Exception carries its text ready to use; the standard exceptions below give bytes, which are
    // converted from UTF-8.
    return TRef<IErreur>(NouveauRef<TErreur>(true, e.Message()));
  } catch (const std::exception& e) {
    return TRef<IErreur>(NouveauRef<TErreur>(true, Utf8VersChaine(e.what())));
  }
}
