// The process HTTP sessions of the graphic program: what the headless sessions
// (http/SessionsClientsHttp.h) leave to a user. A proxy's credentials are asked
// in the identification dialog (users/DialoguesIdentification.h, registered by
// the screens at start-up) and kept enciphered; the configuration form opens
// with the search of the browsers' and WPAD settings started, and, while it is
// open, an idle service keeps the sessions' copy of the configuration current,
// so that what the configuration's treatments find reaches the form.
//
// VerifierAccesInternet checks that the program reaches the web and, when it
// does not, explains why in an HTML message whose link opens the configuration
// form and tests again.
//
// Main thread only: the dialogs are modal, the tests run on the configuration's
// treatments while the main thread waits through the wait object given.
//
//   TRef<TSessionsClientsHttpAppGraphique> s = TSessionsClientsHttpAppGraphique::Creer(LInfo, LDossiers, false);
//   if (VerifierAccesInternet(s.Get(), LAttente, CExigenceHttps, 0, nullptr)) ...
#pragma once

#include <cstdint>
#include <functional>

#include "base/ChaineRessource.h"
#include "base/ServicesApplication.h"
#include "controls/Messages.h"
#include "http/SessionsClientsHttp.h"

class TWinControl;

inline constexpr TChaineRessource STitreDemandeAuthProxy{u"Demande d'authentification"};
inline constexpr TChaineRessource SDemandeAuthProxy{u"Veuillez vous authentifier auprès du serveur proxy %s"};
inline constexpr TChaineRessource SAccesInternetReussi{u"%s parvient à accéder à internet."};
inline constexpr TChaineRessource SAccesInternetImpossible{
    u"<div style=\"font-weight: bold;\">%s ne parvient pas à accéder à internet.</div><br/>\r\n"
    u"<ul style=\"list-style-type: dash; text-align: justify;\">\r\n"
    u"<li style=\"margin-bottom: 10px;\">Testez la configuration HTTP depuis le menu <a "
    u"href=\"ConfHtml\">\"Configuration > Configuration HTTP...\"</a><br/>(Configuration serveur proxy souvent "
    u"nécessaire dans les établissements).</li>\r\n"
    u"<li style=\"margin-bottom: 10px;\">Vérifiez que toutes les mises à jour Windows sont appliquées, y compris les "
    u"mises à jour facultatives comme la mise à jour des certificats racines.</li>\r\n"
    u"<li style=\"margin-bottom: 10px;\">Vérifiez que votre anti-virus ne bloque pas le processus %0:s.</li>\r\n"
    u"<li style=\"margin-bottom: 10px;\">Vérifiez que le pare-feu de votre ordinateur autorise le processus %0:s à "
    u"utiliser les ports http (80) et https (443).</li>\r\n"
    u"<li style=\"margin-bottom: 10px;\">Le cas échéant, vérifiez que le pare-feu de votre réseau ne filtre pas ce "
    u"qui transite par les ports http (80) et https (443).</li>\r\n</ul>"};

// The option of AfficherConfigClientsHttp: the form searches a better configuration once shown.
inline constexpr int32_t COptionConfigHttpChercherAuDemarrage = 1;
// AExigences of VerifierAccesInternet.
inline constexpr int32_t CExigenceHttp = 1, CExigenceHttps = 2;
// AOptions of VerifierAccesInternet: a message also when access works.
inline constexpr int32_t COptionMessageSiAccesInternet = 1;

struct ISessionsClientsHttpAppGraphique : IInterface {
  ORVIK_INTERFACE(ISessionsClientsHttpAppGraphique, IInterface, "{112C7F90-F6DB-4A5B-B7B4-E38926F86DEF}")
  // Shows the configuration form modally, owned by AParent (a form, or nil).
  virtual void AfficherConfigClientsHttp(TWinControl* AParent, IAttente* AAttente, int32_t AOption) = 0;
};

class TSessionsClientsHttpAppGraphique : public TImplemente<TSessionsClientsHttp, ISessionsClientsHttpAppGraphique> {
 public:
  using TImplemente::TImplemente;
  // The file in the common folder "Commun", the user agent of AInformation.
  static TRef<TSessionsClientsHttpAppGraphique> Creer(IInformationApplication* AInformation,
                                                      IDossierSpecial* ADossierSpecial, bool AAvecNomPoste);

  void AfficherConfigClientsHttp(TWinControl* AParent, IAttente* AAttente, int32_t AOption) override;

 protected:
  // The identification dialog; the user name and the password enciphered at once.
  bool DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) override;
};

// Keeps the sessions' copy of the configuration current, at each idle pass while the form is open.
class TServiceVerificationChangementConfig : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceVerificationChangementConfig(IConfigClientsHttp* ASessions);
  bool Executer() override;

 private:
  IConfigClientsHttp* FSessions;  // not counted: the service lives while the sessions show their form
};

// The information box of a failed access check: an HTML viewer whose links close it as validated.
class TKVInformationProblemeInternet : public TKVInformation {
 public:
  TKVInformationProblemeInternet(TComponent* AOwner, StringView AHtml);
  bool LienClique() const { return FLienClique; }
  class TKVHTMLViewer* Visionneuse() const {
    return FVisionneuse;
  }

 private:
  TKVHTMLViewer* FVisionneuse;
  bool FLienClique = false;
};

// Whether the program reaches the web for the schemes required (AExigences: CExigenceHttp, CExigenceHttps),
// explained in a message when it does not (the link opens the configuration form, then tests again).
// AApresSucces runs once access is confirmed. Failures are shown, never raised.
bool VerifierAccesInternet(ISessionsClientsHttp* ASessions, IAttente* AAttente, int32_t AExigences, int32_t AOptions,
                           const std::function<void()>& AApresSucces);
