/*
 * Reads and writes the sender and the SMTP configuration as elements of an XML parameters
 * document. Each Lire or Ecrire opens its document through OuvrirDocument, finds or adds one
 * element and hands it to the XML format functions. Ecrire must end with EcrireDocument, which
 * puts the changed document on disk. Reading catches Exception and falls back to defaults, while a
 * failed write raises.
 */
#include "StrategiesStockageXcfg.h"

#include "base/Format.h"
#include "mail/FormatXmlParametresSmtp.h"
#include "system/ChiffrementOrvik.h"
#include "system/KVPath.h"

namespace {
// The element of this version, else the one older documents hold.
TNoeudXml NoeudParametresSmtpXcfg(IPersistanceParametresApplicatif* APersistance, StringView ANom) {
  const TNoeudXml LRacine = APersistance->GetNodeRoot();
  // Once Ecrire has added the new element, it wins over the older one. The sender and the
  // configuration fall back separately: one can come from its own element while the other still
  // comes from the old one.
  if (TNoeudXml n = TXMLUtils::SelectionnerNoeud(LRacine, ANom)) return n;
  return TXMLUtils::SelectionnerNoeud(LRacine, CNoeudParametresSmtpXml);
}
}  // namespace

TStrategieStockageXcfg::TStrategieStockageXcfg(IInfosPorteeStockageParametresMessagerie* APortee,
                                               IDossierSpecial* ADossierSpecial,
                                               IListePersistanceParametresApplicatif* AListePersistance)
    : FPortee(APortee), FDossierSpecial(ADossierSpecial), FListePersistance(AListePersistance) {}

TRef<IPersistanceParametresApplicatif> TStrategieStockageXcfg::OuvrirDocument() {
  if (FPortee && FPortee->StockageParApplication())
    return FListePersistance ? FListePersistance->GetPersistance(NDS_Application) : nullptr;
  const String LDossier = FDossierSpecial->DossierSpecial(CBaseDossierCommun, NDS_Societe, COptionDossierCreer,
                                                          CSousDossierParametresCommuns);
  TRef<TPersistanceParametresApplicatif> r =
      TPersistanceParametresApplicatif::CreateFichier(TPath::Make(LDossier, CFichierParametresCommuns, true), nullptr);
  return r;
}

void TStrategieStockageXcfg::EcrireDocument(IPersistanceParametresApplicatif* APersistance) {
  if (APersistance->EcrireFichier()) return;
  throw Exception(Format(ChargerRessource(SErreurEcritureParametresSmtp),
                         {FDossierSpecial->DossierSpecial(CBaseDossierCommun, NDS_Societe, 0, u"")}));
}

TypeComptesExpediteur TStrategieComptesExpediteurXCFG::Lire() {
  TypeInfoExpediteurSmtp LInfo;
  try {
    if (TRef<IPersistanceParametresApplicatif> p = OuvrirDocument())
      if (TNoeudXml n = NoeudParametresSmtpXcfg(p.Get(), CNoeudInfoExpediteurXml)) {
        // Set before the reading, so a sender whose element exists stays confirmed even when one
        // of its fields raises.
        LInfo.Confirmes = true;
        LireInfoExpediteurXml(n, LInfo);
      }
  } catch (const Exception&) {
    // What was read stays; the completeness tests report the rest.
  }
  return ComptesDUnExpediteur(LInfo);
}

void TStrategieComptesExpediteurXCFG::Ecrire(const TypeComptesExpediteur& AComptes) {
  const TypeInfoExpediteurSmtp LInfo = ExpediteurStocke(AComptes);
  TRef<IPersistanceParametresApplicatif> p = OuvrirDocument();
  if (!p) return;
  TNoeudXml n;
  p->AjouterNoeud(CNoeudInfoExpediteurXml, 1, true, n);
  EcrireInfoExpediteurXml(n, LInfo);
  EcrireDocument(p.Get());
}

TypeConfigSmtp TStrategieConfigSMTPXCFG::Lire() {
  TypeConfigSmtp r;
  try {
    if (TRef<IPersistanceParametresApplicatif> p = OuvrirDocument())
      if (TNoeudXml n = NoeudParametresSmtpXcfg(p.Get(), CNoeudConfigSmtpXml)) {
        LireConfigSmtpXml(n, r);
        r.InitialiserValeursChiffrees();
        // Set last, unlike for the sender: an exception in either step above leaves the
        // configuration unconfirmed.
        r.Confirmes = true;
      }
  } catch (const Exception&) {
    // What was read stays, not confirmed.
  }
  // Covers a nil document, a missing element and a failed read. Login and password become ciphers
  // of the empty text, so a half-read pair is not returned; the other fields keep what was read.
  if (!r.Confirmes) {
    r.Identifiant.FValeurChiffree = ChiffrerChaine(u"");
    r.Identifiant.FModeComparaison = TCompareOptions{};
    r.MotDePasse = TypeMotDePasseChiffre::Create(u"");
  }
  r.InitialiserValeursChiffrees();
  return r;
}

void TStrategieConfigSMTPXCFG::Ecrire(const TypeConfigSmtp& AConfig) {
  TRef<IPersistanceParametresApplicatif> p = OuvrirDocument();
  if (!p) return;
  TNoeudXml n;
  p->AjouterNoeud(CNoeudConfigSmtpXml, 1, true, n);
  EcrireConfigSmtpXml(n, AConfig);
  EcrireDocument(p.Get());
}
