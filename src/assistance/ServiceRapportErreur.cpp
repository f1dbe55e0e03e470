/*
 * Turns one error into an XML document and posts it without reporting back. The product's
 * identification is fixed at construction, while the error's own data is passed to Envoyer, which
 * has GenererXml build the bytes, asks AdressePage where to send them and starts the worker. The
 * date functions write the error's moment as local time with its offset. SurReponse is empty but
 * must exist, since the base class declares it pure virtual.
 */
#include "ServiceRapportErreur.h"

#include <ctime>

#include "ReglagesAssistance.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"
#include "base/Format.h"
#include "serialization/Xml.h"

namespace {

String Booleen(bool A) { return A ? u"True" : u"False"; }

}  // namespace

String DateIso8601AvecDecalage(int64_t AMomentMs, int32_t ADecalageSecondes) {
  int64_t LMs = AMomentMs % 1000;
  int64_t LSecondes = AMomentMs / 1000;
  // Division truncates toward zero, so a moment before 1970 is brought back to a positive
  // remainder: -1 ms gives 0 s and -1 ms, then -1 s and 999 ms, that is 23:59:59.999 on 31
  // December 1969.
  if (LMs < 0) {
    LMs += 1000;
    --LSecondes;
  }
  // The offset is added first and gmtime_r then only splits the result into fields; localtime_r
  // here would apply the zone a second time.
  const time_t LLocal = static_cast<time_t>(LSecondes + ADecalageSecondes);
  struct tm t {};
  gmtime_r(&LLocal, &t);
  String LTexte = Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                         t.tm_min, t.tm_sec, static_cast<int32_t>(LMs));
  if (ADecalageSecondes == 0) return LTexte + u"Z";
  // The sign is set apart so that the division and the remainder stay positive: -12600 s gives 210
  // minutes, written "-03:30".
  const int32_t LMinutes = (ADecalageSecondes < 0 ? -ADecalageSecondes : ADecalageSecondes) / 60;
  return LTexte + Format(u"%s%.2d:%.2d", ADecalageSecondes < 0 ? u"-" : u"+", LMinutes / 60, LMinutes % 60);
}

String DateMachineEnChaine(int64_t AMomentMs) {
  // Rounds down for negative moments, in step with DateIso8601AvecDecalage: -1 gives -1 s, and
  // -1000 also gives -1 s.
  const time_t LSecondes = static_cast<time_t>(AMomentMs >= 0 ? AMomentMs / 1000 : (AMomentMs - 999) / 1000);
  struct tm t {};
  // The offset is the one in force at the moment of the error, not today's, so summer time is
  // respected.
  localtime_r(&LSecondes, &t);
  return DateIso8601AvecDecalage(AMomentMs, static_cast<int32_t>(t.tm_gmtoff));
}

TServiceRapportErreur::TServiceRapportErreur(TRef<ISessionsClientsHttp> ASessions, String ANomProduit,
                                             String ANomComposant, String APaysDistrib, TypeVersion AVersion,
                                             uint8_t APlateforme, String AAdresseErreur)
    : FSessions(std::move(ASessions)),
      FNomProduit(std::move(ANomProduit)),
      FNomComposant(std::move(ANomComposant)),
      FPaysDistrib(std::move(APaysDistrib)),
      FVersion(std::move(AVersion)),
      FPlateforme(APlateforme),
      FAdresseErreur(std::move(AAdresseErreur)) {}

String TServiceRapportErreur::NettoyerCommentaire(StringView ACommentaire) {
  String LTexte(ACommentaire);
  for (char16_t& c : LTexte)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  return LTexte;
}

std::string TServiceRapportErreur::GenererXml(const TypeDonneesRapportErreur& ADonnees) const {
  TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(u"RapportErreur");
  const TNoeudXml LRacine = LDocument.Racine();
  TXMLUtils::AffecterAttribut(LRacine, u"version", u"1.0");

  const TNoeudXml LIdentification = TXMLUtils::AjouterNoeudFils(LRacine, u"IdentificationErreur");
  const TNoeudXml LProduit = TXMLUtils::AjouterNoeudFils(LIdentification, u"Produit");
  TXMLUtils::AffecterAttribut(LProduit, u"NomProduit", FNomProduit);
  TXMLUtils::AffecterAttribut(LProduit, u"NomComposant", FNomComposant);
  TXMLUtils::AffecterAttribut(LProduit, u"PaysDistrib", FPaysDistrib);
  // The version is written into the Produit node itself, with no child node made for it here.
  FVersion.SerialiserDansXml(LProduit.Brut());
  TXMLUtils::AffecterAttribut(LProduit, u"Plateforme", TextePlateforme(FPlateforme));
  TXMLUtils::AjouterNoeudTexte(LProduit, u"AdresseErreur", FAdresseErreur);

  const TNoeudXml LClient = TXMLUtils::AjouterNoeudFils(LRacine, u"IdentificationClient");
  TXMLUtils::AjouterNoeudTexte(LClient, u"IdClient", ADonnees.IdClient);
  TXMLUtils::AjouterNoeudTexte(LClient, u"IdMachine", ADonnees.NomPoste);
  TXMLUtils::AjouterNoeudTexte(LClient, u"Os", ADonnees.Os);

  TXMLUtils::AjouterNoeudTexte(LRacine, u"ClassName", ADonnees.NomClasse);
  // Masking applies to the copy going into the document; ADonnees keeps its text.
  TXMLUtils::AjouterNoeudTexte(LRacine, u"CauseTechnique", MasquerSecrets(ADonnees.Message));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"Commentaire", NettoyerCommentaire(ADonnees.Commentaire));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"FormatDecimal", String(1, ADonnees.SeparateurDecimal));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"DateMachine", DateMachineEnChaine(ADonnees.MomentMs));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"AffichageCourant", MasquerSecrets(ADonnees.AffichageCourant));
  // Read from the common options when the document is built, whereas the next two flags come from
  // ADonnees.
  TXMLUtils::AjouterNoeudTexte(LRacine, u"Debug", Booleen(OptionsCommunProduits().debug));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"DisqueDistant", Booleen(ADonnees.DisqueDistant));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"Admin", Booleen(ADonnees.Admin));
  return TXMLUtils::DocumentEnOctets(LDocument, false);
}

String TServiceRapportErreur::AdressePage() {
  const TypeOptionUrl& LTest = OptionsCommunProduits().RapportErreurTest;
  // An active test option wins even with an empty address: nothing is then sent, and the setting
  // is not consulted.
  if (LTest.urlactive) return LTest.url;
  return ReglageAssistance(CValeurUrlRapportErreur);
}

void TServiceRapportErreur::Envoyer(const TypeDonneesRapportErreur& ADonnees) {
  // Holds a reference to this object until Envoyer returns, by whichever exit, so a release during
  // the call cannot destroy it midway.
  TRef<IInterface> LGarde(AsIInterface());
  // Built before the address is looked at, so a failure to build raises even when there is nowhere
  // to send the report.
  const std::string LOctets = GenererXml(ADonnees);
  const String LAdresse = AdressePage();
  if (LAdresse.empty()) return;
  TypeRequeteHttpThread LRequete;
  LRequete.Url = LAdresse;
  LRequete.Methode = u"POST";
  LRequete.Entetes = u"Content-Type: application/xml; charset=\"utf-8\"";
  LRequete.Corps.assign(LOctets.begin(), LOctets.end());
  PosterRequete(FSessions, std::move(LRequete));
}

void TServiceRapportErreur::SurReponse(const TBytes&, const String&, const Exception*) {
  // The outcome of a report is never shown: the answer, a failure included, is dropped.
}
