/*
 * Builds the XML request sent to the client site, posts it on a worker, and turns the answer into
 * at most one call of the answer handler. DemanderRappel and DemanderAccesForum pair the bytes of
 * ConstruireRequete with an address taken from the options or the settings, and pass both to
 * PosterRequete. SurReponse later gets the body and has AnalyserReponseSiteClient read it; that
 * function uses no object state. The service holds the sessions and the handler itself, because
 * the answer comes after the asking call has returned.
 */
#include "ServiceAccesSiteClient.h"

#include <charconv>

#include "ReglagesAssistance.h"
#include "application/OptionsDeveloppeur.h"
#include "base/Format.h"
#include "serialization/Xml.h"
#include "system/ProcessusExterne.h"

namespace {

// A full http or https address, as the desktop would open it.
bool AdresseSiteValide(const String& AAdresse) {
  return !AAdresse.empty() && AdresseWebOuvrable(AAdresse) == AAdresse &&
         (AAdresse.starts_with(u"https://") || AAdresse.starts_with(u"http://"));
}

}  // namespace

TypeReponseSiteClient AnalyserReponseSiteClient(const TBytes& ACorps) {
  TypeReponseSiteClient LReponse;
  // Sets the text and the flag together. The flag is separate so that an empty text still counts
  // as a message: an "erreur" with code 150 and no message is shown with an empty text.
  const auto Message = [&LReponse](String ATexte) {
    LReponse.Message = std::move(ATexte);
    LReponse.AvecMessage = true;
    return LReponse;
  };
  TDocumentXml LDocument;
  try {
    // The view borrows the bytes of ACorps without copying them. Only EXmlErreur becomes a
    // message; another exception goes up to the caller.
    LDocument =
        TDocumentXml::ChargerOctets(std::string_view(reinterpret_cast<const char*>(ACorps.data()), ACorps.size()));
  } catch (const EXmlErreur&) {
    return Message(ChargerRessource(SServiceIndisponible));
  }
  const TNoeudXml LRacine = LDocument.Racine();
  const String LNom = LRacine.NomNoeud();
  if (LNom == u"login") {
    // Trimmed before the check, so line breaks around the address in the XML do not make it
    // invalid. A missing or blank url gives an empty text, which AdresseSiteValide refuses.
    const String LAdresse = Trim(TXMLUtils::ValeurTexte(LRacine, u"./url/text()"));
    if (!AdresseSiteValide(LAdresse)) return Message(ChargerRessource(SServiceIndisponible));
    LReponse.Adresse = LAdresse;
    return LReponse;
  }
  // Another root leaves the address empty and AvecMessage false, so SurReponse does nothing.
  if (LNom != u"erreur") return LReponse;
  const String LCode = TXMLUtils::ValeurTexte(LRacine, u"./code/text()");
  const String LMessage = TXMLUtils::ValeurTexte(LRacine, u"./message/text()");
  const std::string LCode8 = ChaineVersUtf8(Trim(LCode));
  int32_t LValeur = 0;
  const auto [p, e] = std::from_chars(LCode8.data(), LCode8.data() + LCode8.size(), LValeur);
  // The whole text must be a number that fits: "150x" stops before the "x" and is refused, as are
  // an empty code and one beyond 32 bits.
  const bool LNombre = e == std::errc() && p == LCode8.data() + LCode8.size() && !LCode8.empty();
  // Code 250 gives the general text with the server's message and the code; 150 gives the server's
  // message alone; 200, 50 or "abc" give the text with the code only.
  if (LNombre && LValeur > 200) return Message(Format(ChargerRessource(SErreurServeurMessage), {LMessage, LCode}));
  if (LNombre && LValeur > 100 && LValeur < 200) return Message(LMessage);
  return Message(Format(ChargerRessource(SErreurServeurCode), {LCode}));
}

TServiceAccesSiteClient_Base::TServiceAccesSiteClient_Base(TRef<ISessionsClientsHttp> ASessions,
                                                           TRef<IExploitantReponseAccesSiteClient> AExploitant)
    : FSessions(std::move(ASessions)), FExploitant(std::move(AExploitant)) {}

std::string TServiceAccesSiteClient_Base::ConstruireRequete(StringView ANumeroClient, StringView APaysDistrb,
                                                            StringView AIDNomProduit, const TypeVersion& AVersion,
                                                            bool AInclureInfoEstAdmin, bool AEstAdmin,
                                                            StringView APageCible) {
  TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(u"connection");
  const TNoeudXml LRacine = LDocument.Racine();
  TXMLUtils::AffecterAttribut(LRacine, u"version", u"1.0");
  TXMLUtils::AjouterNoeudTexte(LRacine, u"idclient", ANumeroClient);
  TXMLUtils::AjouterNoeudTexte(LRacine, u"distribution", APaysDistrb);
  TXMLUtils::AjouterNoeudTexte(LRacine, u"langue", ChargerRessource(SLangueSiteClient));
  TXMLUtils::AjouterNoeudTexte(LRacine, u"produit", AIDNomProduit);
  AVersion.SerialiserDansXml(TXMLUtils::AjouterNoeudFils(LRacine, u"release").Brut());
  // When the information is not asked for, the element is left out altogether and AEstAdmin is
  // ignored.
  if (AInclureInfoEstAdmin) TXMLUtils::AjouterNoeudTexte(LRacine, u"estadmin", AEstAdmin ? u"true" : u"false");
  if (!APageCible.empty()) TXMLUtils::AjouterNoeudTexte(LRacine, u"pagecible", APageCible);
  return TXMLUtils::DocumentEnOctets(LDocument, false);
}

void TServiceAccesSiteClient_Base::PosterRequete(const std::string& ARequete, const String& AUrl) {
  // Here the handler is called before PosterRequete returns, and no worker is started.
  if (AUrl.empty()) {
    Afficher(ChargerRessource(SServiceIndisponible));
    return;
  }
  TypeRequeteHttpThread LRequete;
  LRequete.Url = AUrl;
  LRequete.Methode = u"POST";
  LRequete.Entetes = u"Content-Type: application/xml; charset=\"utf-8\"";
  // The bytes are copied into the request, so ARequete may be a temporary, as it is in
  // DemanderRappel.
  LRequete.Corps.assign(ARequete.begin(), ARequete.end());
  // The qualified name is needed: this class's own PosterRequete hides the inherited one.
  TServiceRequeteHttpThreadSecondaire::PosterRequete(FSessions, std::move(LRequete));
}

void TServiceAccesSiteClient_Base::Afficher(const String& ATexte) {
  FExploitant->AfficherMessageService(TitreService(), ATexte);
}

void TServiceAccesSiteClient_Base::SurReponse(const TBytes& ACorps, const String&, const Exception* AEchec) {
  const String LIndisponible = ChargerRessource(SServiceIndisponible);
  // The failure is tested first, so the body of a refused status is never parsed.
  if (AEchec) {
    Afficher(LIndisponible + u"\r\n\r\n" + AEchec->Message());
    return;
  }
  const TypeReponseSiteClient LReponse = AnalyserReponseSiteClient(ACorps);
  if (!LReponse.Adresse.empty())
    FExploitant->OuvrirAdresse(LReponse.Adresse);
  else if (LReponse.AvecMessage)
    Afficher(LReponse.Message);
}

String TServiceDemandeRappelTelephonique::AdresseRappel() {
  const TypeOptionUrl& LOption = OptionsCommunProduits().DemandeRappelTelephoniqueTest;
  // An active option wins even when its address is empty; the setting is then not read and the
  // user is told the service is unavailable.
  return LOption.urlactive ? LOption.url : ReglageAssistance(CValeurUrlRappelTelephonique);
}

void TServiceDemandeRappelTelephonique::DemanderRappel(StringView ANumeroClient, StringView APaysDistrb,
                                                       StringView AIDNomProduit, const TypeVersion& AVersion) {
  PosterRequete(ConstruireRequete(ANumeroClient, APaysDistrb, AIDNomProduit, AVersion, false, false, u""),
                AdresseRappel());
}

String TServiceDemandeAccesForum::AdresseForum(StringView APaysDistrb) {
  const TypeOptionsDemandeAcces& LOption = OptionsCommunProduits().DemandeAccesForum;
  if (LOption.urlactive) return LOption.url;
  // The country must be exactly "IT". It plays no part when the option is active.
  return ReglageAssistance(APaysDistrb == u"IT" ? CValeurUrlForumItalie : CValeurUrlForum);
}

void TServiceDemandeAccesForum::DemanderAccesForum(StringView ANumeroClient, StringView APaysDistrb,
                                                   StringView AIDNomProduit, const TypeVersion& AVersion,
                                                   bool AEstAdmin) {
  // The forum request states the administrator flag whether true or false, unlike the call-back
  // request.
  PosterRequete(ConstruireRequete(ANumeroClient, APaysDistrb, AIDNomProduit, AVersion, true, AEstAdmin, u""),
                AdresseForum(APaysDistrb));
}
