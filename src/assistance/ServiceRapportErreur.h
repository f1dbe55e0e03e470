// The error report: one error turned into the XML document "RapportErreur"
// (version "1.0") and posted in the background to the maker's error-report
// page, without waiting and without telling anyone the outcome.
//
// Model. The manager (GestionRapportErreur.h) makes one TServiceRapportErreur
// per report with the product's identification and the error's address;
// Envoyer builds the document on the main thread and posts it on a worker of
// its own (RequeteHttpThreadSecondaire.h); the answer, whatever it is, is
// dropped on the main thread and the object goes with the service's removal.
// The page's address is the common options' test address when that is active,
// else the machine setting CValeurUrlRapportErreur (ReglagesAssistance.h);
// with neither, nothing is sent.
//
// What is sent is the document below and nothing else: the product, its
// version, the workstation's name and system, the exception's class, message
// and address, the user's comment, the display's name and three flags. Values
// that look like a secret given with its name ("mot de passe=…", "token: …",
// "Cookie=…") in the exception's message and the display's name are masked.
//
//   TRef<TServiceRapportErreur> r = NouveauRef<TServiceRapportErreur>(LSession, u"VELARIN", u"", u"FR",
//                                                                     LVersion, 1, AdresseExceptionEnChaine());
//   r->Envoyer(LDonnees);
#pragma once

#include <cstdint>
#include <memory>

#include "RequeteHttpThreadSecondaire.h"
#include "base/MasquageSecrets.h"
#include "base/Version.h"

#include "http/SessionsClientsHttp.h"

// What the manager gathers for one report.
struct TypeDonneesRapportErreur {
  int64_t MomentMs = 0;  // the moment of the error, milliseconds since 1970 (UTC)
  String IdClient;
  String NomPoste;
  String Os;
  String NomClasse;
  String Message;
  String AffichageCourant;
  char16_t SeparateurDecimal = u',';
  String Commentaire;
  bool Admin = false;
  bool DisqueDistant = false;
};

// "yyyy-mm-ddThh:nn:ss.zzz" in local time at that moment, then "+hh:nn", "-hh:nn" or "Z".
String DateMachineEnChaine(int64_t AMomentMs);
// The same for a given offset from UTC, in seconds.
String DateIso8601AvecDecalage(int64_t AMomentMs, int32_t ADecalageSecondes);

class TServiceRapportErreur : public TServiceRequeteHttpThreadSecondaire {
 public:
  // The platform is the code of TextePlateforme ("32bit", "64bit").
  TServiceRapportErreur(TRef<ISessionsClientsHttp> ASessions, String ANomProduit, String ANomComposant,
                        String APaysDistrib, TypeVersion AVersion, uint8_t APlateforme, String AAdresseErreur);

  // Builds the document and starts posting it; returns before any answer. A failure to build raises
  // here, before anything is started.
  void Envoyer(const TypeDonneesRapportErreur& ADonnees);
  // The document's bytes (UTF-8, declaration first, no indentation).
  std::string GenererXml(const TypeDonneesRapportErreur& ADonnees) const;
  // "<", ">" and "'" each become a blank: the text keeps its length.
  static String NettoyerCommentaire(StringView ACommentaire);
  // The page's address: the test option's when active, else the setting; empty: nothing is sent.
  static String AdressePage();

 protected:
  void SurReponse(const TBytes& ACorps, const String& ATypeContenu, const Exception* AEchec) override;

 private:
  TRef<ISessionsClientsHttp> FSessions;
  String FNomProduit;
  String FNomComposant;
  String FPaysDistrib;
  TypeVersion FVersion;
  uint8_t FPlateforme;
  String FAdresseErreur;
};
