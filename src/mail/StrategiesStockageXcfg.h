// The file strategies of the e-mail settings: the sender and the SMTP
// configuration kept as the elements "InfoExpediteur" and "ConfigSMTP" of the
// common parameters file "Config.xcfg" (the maker's folder of the machine-wide
// application data, sub-folder "Commun"), or of the application's own
// parameters file when the scope says so. Each operation opens the document
// anew under its inter-process lock (PersistanceParametresApplicatif.h), which
// writes it 0600; its secrets are written enciphered (FormatXmlParametresSmtp.h).
#pragma once

#include "application/PersistanceParametresApplicatif.h"
#include "base/ChaineRessource.h"
#include "base/ServiceDossiers.h"
#include "mail/StrategiesStockageSmtp.h"

inline constexpr char16_t CSousDossierParametresCommuns[] = u"Commun";
inline constexpr char16_t CFichierParametresCommuns[] = u"Config.xcfg";

inline constexpr TChaineRessource SErreurEcritureParametresSmtp{
    u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP.\r\n\r\nVeuillez vérifier que vous avez "
    u"les droits nécessaires sur le répertoire :\r\n%s"};

// What both file strategies share: the choice of the document and its writing.
class TStrategieStockageXcfg {
 public:
  // AScope may be nil; the special folders and the list of parameter documents may not.
  TStrategieStockageXcfg(IInfosPorteeStockageParametresMessagerie* APortee, IDossierSpecial* ADossierSpecial,
                         IListePersistanceParametresApplicatif* AListePersistance);

 protected:
  // The application's own document when the scope asks for it (nil when none is registered),
  // else the common file, read now. Raises when the common document cannot be made.
  TRef<IPersistanceParametresApplicatif> OuvrirDocument();
  // Writes the document; raises SErreurEcritureParametresSmtp when that fails.
  void EcrireDocument(IPersistanceParametresApplicatif* APersistance);

 private:
  TRef<IInfosPorteeStockageParametresMessagerie> FPortee;
  TRef<IDossierSpecial> FDossierSpecial;
  TRef<IListePersistanceParametresApplicatif> FListePersistance;
};

class TStrategieComptesExpediteurXCFG : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur>,
                                        private TStrategieStockageXcfg {
 public:
  TStrategieComptesExpediteurXCFG(IInfosPorteeStockageParametresMessagerie* APortee, IDossierSpecial* ADossierSpecial,
                                  IListePersistanceParametresApplicatif* AListePersistance)
      : TImplemente(true), TStrategieStockageXcfg(APortee, ADossierSpecial, AListePersistance) {}
  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;
};

class TStrategieConfigSMTPXCFG : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp>,
                                 private TStrategieStockageXcfg {
 public:
  TStrategieConfigSMTPXCFG(IInfosPorteeStockageParametresMessagerie* APortee, IDossierSpecial* ADossierSpecial,
                           IListePersistanceParametresApplicatif* AListePersistance)
      : TImplemente(true), TStrategieStockageXcfg(APortee, ADossierSpecial, AListePersistance) {}
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;
};
