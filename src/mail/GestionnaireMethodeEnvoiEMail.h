// The standard converter of HTML mails into SMTP records, its builder, and the
// manager that makes the sending services for given SMTP settings from the
// builders registered with it (first accepting builder wins).
#pragma once

#include <vector>

#include "mail/MethodeEnvoiEMail.h"

inline constexpr TChaineRessource SNomExpediteurVia{u"%0:s via %1:s"};

class TConvertisseurEMail : public TImplemente<TObjetInterfacable, IConvertisseurEMail> {
 public:
  explicit TConvertisseurEMail(const TypeParametresSmtp& AParametres)
      : TImplemente(true), FParametres{AParametres.ComptesExpediteur, AParametres.ConfigSmtp.Dupliquer()} {}
  // One date for the whole batch; each mail finalised, written with the
  // sender information and freed of its sections. A sender imposed by the
  // method (AExpediteur) replaces the configured address, which becomes the
  // reply address. AInhiberCopieCourrier is not used here.
  TypeCourriersSmtp Convertir(TListeCourriersHtml& ACourriersHtml, const TypeNomEtAdresseEMail& AExpediteur,
                              bool AInhiberCopieCourrier) override;

 private:
  TypeParametresSmtp FParametres;
};

class TInstanciateurConvertisseurStandard : public TImplemente<TObjetInterfacable, IInstanciateurConvertisseurEMail> {
 public:
  TInstanciateurConvertisseurStandard() : TImplemente(true) {}
  void Creer(TRef<IConvertisseurEMail>& AConvertisseur, const TypeParametresSmtp& AParametres) override;
};

class TGestionnaireMethodeEnvoiEMail : public TImplemente<TObjetInterfacable, IGestionnaireMethodeEnvoiEMail> {
 public:
  TGestionnaireMethodeEnvoiEMail(IInstanciateurConvertisseurEMail* AInstanciateurConvertisseur,
                                 IInstanciateurProtectionEnvoi* AInstanciateurProtection);
  ~TGestionnaireMethodeEnvoiEMail() override;

  void GetMethodeEnvoi(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) override;
  void GetConvertisseur(TRef<IConvertisseurEMail>& AConvertisseur, const TypeParametresSmtp& AParametres) override;
  void GetProtectionEnvoi(TRef<IProtectionEnvoi>& AProtection, const TypeParametresSmtp& AParametres) override;
  void AjouterConstructeur(IConstructeurMethodeEnvoiEMail* AConstructeur) override;

  // The three services for these settings, as a batch takes them.
  TypeParametresEmail ParametresEmail(const TypeParametresSmtp& AParametres);

 private:
  std::vector<TRef<IConstructeurMethodeEnvoiEMail>> FConstructeurs;
  TRef<IInstanciateurConvertisseurEMail> FInstanciateurConvertisseur;
  TRef<IInstanciateurProtectionEnvoi> FInstanciateurProtection;
};
