// Requests to the maker's client site on behalf of the customer: a telephone
// call-back from the support service, and a signed access to the discussion
// forum. The request is a small XML document "connection" posted on a worker
// (RequeteHttpThreadSecondaire.h); back on the main thread, the address the
// site returns is opened, or the user is told why it failed, through the
// answer handler.
//
// The site's addresses are the common options' test addresses when active,
// else machine settings (ReglagesAssistance.h) with no shipped default; with
// neither, the service is told unavailable. A returned address is opened only
// when it is a full http or https address (AdresseWebOuvrable), and the
// graphical handler opens it through the link opener's allow-list.
//
//   TRef<TServiceDemandeAccesForum> s = NouveauRef<TServiceDemandeAccesForum>(LSession, LExploitant);
//   s->DemanderAccesForum(u"123456", u"FR", u"VELARIN", LVersion, true);
#pragma once

#include <memory>
#include <string>

#include "RequeteHttpThreadSecondaire.h"
#include "base/ChaineRessource.h"
#include "base/Version.h"

#include "http/SessionsClientsHttp.h"

inline constexpr TChaineRessource STitreDemandeRappel{u"Demande de rappel téléphonique impossible"};
inline constexpr TChaineRessource STitreAccesForum{u"Accéder au forum de discussion"};
inline constexpr TChaineRessource SServiceIndisponible{
    u"Ce service est momentanément indisponible, veuillez réessayer ultérieurement."};
inline constexpr TChaineRessource SErreurServeurMessage{
    u"Une erreur inattendue s'est produite sur le serveur.\r\n\r\nMessage renvoyé par le serveur : %s (code = %s)."};
inline constexpr TChaineRessource SErreurServeurCode{
    u"Une erreur inattendue s'est produite sur le serveur (code = %s)."};
// The interface's language tag sent to the site (translated with the interface).
inline constexpr TChaineRessource SLangueSiteClient{u"fr-FR"};

// What a site's answer (status 2xx) says: an address to open, or a message to show, or nothing
// (another root). A "login" whose address is not a full http(s) address, and a document that
// cannot be read, give the unavailability message.
struct TypeReponseSiteClient {
  String Adresse;
  String Message;
  bool AvecMessage = false;
};
TypeReponseSiteClient AnalyserReponseSiteClient(const TBytes& ACorps);

// What the site's answer leads to.
struct IExploitantReponseAccesSiteClient : IInterface {
  ORVIK_INTERFACE(IExploitantReponseAccesSiteClient, IInterface, "{3C8E51A7-94D2-4B0F-8E6A-27F1D05B9C44}")
  // A full http(s) address the site returned.
  virtual void OuvrirAdresse(const String& AAdresse) = 0;
  // A message to the user: its heading and its text.
  virtual void AfficherMessageService(const String& ATitre, const String& ATexte) = 0;
};

class TServiceAccesSiteClient_Base : public TServiceRequeteHttpThreadSecondaire {
 public:
  TServiceAccesSiteClient_Base(TRef<ISessionsClientsHttp> ASessions,
                               TRef<IExploitantReponseAccesSiteClient> AExploitant);

  // The UTF-8 bytes of the "connection" document.
  static std::string ConstruireRequete(StringView ANumeroClient, StringView APaysDistrb, StringView AIDNomProduit,
                                       const TypeVersion& AVersion, bool AInclureInfoEstAdmin, bool AEstAdmin,
                                       StringView APageCible);
  // Posts the request on its worker; an empty address tells the service unavailable at once.
  void PosterRequete(const std::string& ARequete, const String& AUrl);

 protected:
  virtual String TitreService() const = 0;
  void SurReponse(const TBytes& ACorps, const String& ATypeContenu, const Exception* AEchec) override;

 private:
  void Afficher(const String& ATexte);
  TRef<ISessionsClientsHttp> FSessions;
  TRef<IExploitantReponseAccesSiteClient> FExploitant;
};

class TServiceDemandeRappelTelephonique : public TServiceAccesSiteClient_Base {
 public:
  using TServiceAccesSiteClient_Base::TServiceAccesSiteClient_Base;
  void DemanderRappel(StringView ANumeroClient, StringView APaysDistrb, StringView AIDNomProduit,
                      const TypeVersion& AVersion);
  // The option's address when active, else the setting.
  static String AdresseRappel();

 protected:
  String TitreService() const override { return ChargerRessource(STitreDemandeRappel); }
};

class TServiceDemandeAccesForum : public TServiceAccesSiteClient_Base {
 public:
  using TServiceAccesSiteClient_Base::TServiceAccesSiteClient_Base;
  void DemanderAccesForum(StringView ANumeroClient, StringView APaysDistrb, StringView AIDNomProduit,
                          const TypeVersion& AVersion, bool AEstAdmin);
  // The option's address when active, else the Italian forum's for "IT" and the general one otherwise.
  static String AdresseForum(StringView APaysDistrb);

 protected:
  String TitreService() const override { return ChargerRessource(STitreAccesForum); }
};
