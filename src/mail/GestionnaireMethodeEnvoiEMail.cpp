/*
 * Turns HTML mails into SMTP records and picks the services a batch is sent with. ParametresEmail
 * gathers the method, the converter and the guard by calling the three getters with the same
 * settings, and the converter it hands out later runs Convertir with its own duplicate of those
 * settings. The manager's only shared state is its list of builders and its two factories, so the
 * builders must be registered before a method is asked for.
 */
#include "GestionnaireMethodeEnvoiEMail.h"

#include "base/Format.h"
#include "mail/CourrierHtml.h"

// --- TConvertisseurEMail

TypeCourriersSmtp TConvertisseurEMail::Convertir(TListeCourriersHtml& ACourriersHtml,
                                                 const TypeNomEtAdresseEMail& AExpediteur,
                                                 bool /*AInhiberCopieCourrier*/) {
  // A local copy, so that a sender imposed for this batch does not alter the settings kept for the
  // next one.
  TypeInfoExpediteurSmtp LInfo = FParametres.GetInfoExpediteur();
  if (!AExpediteur.Adresse.empty()) {
    // The configured address has to be saved as the reply address before the next line overwrites
    // it.
    LInfo.AdresseReponse = LInfo.NomEtAdresse.Adresse;
    LInfo.NomEtAdresse.Adresse = AExpediteur.Adresse;
    // Both names are needed to combine them: "Support" configured and "Bureau" imposed give
    // "Support via Bureau". If either is empty, the configured name stays as it is.
    if (!LInfo.NomEtAdresse.Nom.empty() && !AExpediteur.Nom.empty())
      LInfo.NomEtAdresse.Nom = Format(ChargerRessource(SNomExpediteurVia), {LInfo.NomEtAdresse.Nom, AExpediteur.Nom});
  }
  const String LDate = TCourrierHtml::GetDateRfc822();
  TypeCourriersSmtp r;
  r.reserve(ACourriersHtml.size());
  for (auto& c : ACourriersHtml) {
    c->Finaliser(LDate);
    // The text is written after Finaliser and before Vider, which frees the sections it is made
    // from.
    const String LTexte = c->EntetesEtContenu(LInfo);
    r.push_back(TypeCourrierSmtp::Create(c->GetIdentifiant(), LInfo.NomEtAdresse, c->GetDestinataires(), c->GetObjet(),
                                         c->GetAvecAttachement(), LTexte, u""));
    c->Vider();
  }
  return r;
}

void TInstanciateurConvertisseurStandard::Creer(TRef<IConvertisseurEMail>& AConvertisseur,
                                                const TypeParametresSmtp& AParametres) {
  AConvertisseur = NouveauRef<TConvertisseurEMail>(AParametres);
}

// --- TGestionnaireMethodeEnvoiEMail

TGestionnaireMethodeEnvoiEMail::TGestionnaireMethodeEnvoiEMail(
    IInstanciateurConvertisseurEMail* AInstanciateurConvertisseur,
    IInstanciateurProtectionEnvoi* AInstanciateurProtection)
    : TImplemente(true),
      FInstanciateurConvertisseur(AInstanciateurConvertisseur),
      FInstanciateurProtection(AInstanciateurProtection) {}

TGestionnaireMethodeEnvoiEMail::~TGestionnaireMethodeEnvoiEMail() = default;

void TGestionnaireMethodeEnvoiEMail::GetMethodeEnvoi(TRef<IMethodeEnvoiEMail>& AMethode,
                                                     const TypeParametresSmtp& AParametres) {
  // Registration order is the priority. With no accepting builder the loop ends without touching
  // AMethode, so ParametresEmail keeps a nil method, which ParametresIncomplets reports.
  for (auto& c : FConstructeurs)
    if (c->Accepte(AParametres)) {
      c->Creer(AMethode, AParametres);
      return;
    }
}

void TGestionnaireMethodeEnvoiEMail::GetConvertisseur(TRef<IConvertisseurEMail>& AConvertisseur,
                                                      const TypeParametresSmtp& AParametres) {
  // Without a factory the caller's reference is left unchanged, whereas GetProtectionEnvoi
  // overwrites its own with nil.
  if (FInstanciateurConvertisseur) FInstanciateurConvertisseur->Creer(AConvertisseur, AParametres);
}

void TGestionnaireMethodeEnvoiEMail::GetProtectionEnvoi(TRef<IProtectionEnvoi>& AProtection,
                                                        const TypeParametresSmtp& AParametres) {
  AProtection = FInstanciateurProtection ? FInstanciateurProtection->Instancier(AParametres) : nullptr;
}

void TGestionnaireMethodeEnvoiEMail::AjouterConstructeur(IConstructeurMethodeEnvoiEMail* AConstructeur) {
  // Appended without looking for duplicates; the list holds a counted reference to the builder.
  FConstructeurs.emplace_back(AConstructeur);
}

TypeParametresEmail TGestionnaireMethodeEnvoiEMail::ParametresEmail(const TypeParametresSmtp& AParametres) {
  TypeParametresEmail r;
  GetMethodeEnvoi(r.MethodeEnvoiEMail, AParametres);
  GetConvertisseur(r.ConvertisseurEMail, AParametres);
  GetProtectionEnvoi(r.ProtectionEnvoi, AParametres);
  return r;
}
