// The update-service facade that asks the user: before a newer version is
// downloaded and installed, before the other instances of the program are
// stopped and before the console switches to another major version; and that
// tells why an update failed (a page of its own when a proxy answered instead
// of the update file). The question before the console is stopped for an
// installation is the low-level client's (ImplClientBasNiveauSvcMajGraphique.h).
//
// Questions go through DemanderConfirmation (Yes answers true), messages
// through AfficherErreur; none is shown while the console is being stopped for
// an update. GUI thread only; the questions are modal.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "updates/ImplClientSvcMaj.h"
#include "updates_qt/ImplClientBasNiveauSvcMajGraphique.h"

inline constexpr TChaineRessource SPasDeMiseAJour{u"Vous disposez déjà de la dernière version."};
inline constexpr TChaineRessource SConfirmationMiseAJour{
    u"Une version plus récente est disponible. Voulez-vous l'installer ?"};
inline constexpr TChaineRessource SConfirmationArretAutresProcessus{
    u"%s est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?"};
inline constexpr TChaineRessource SNonCompatibleSvcMaj{u"Cette version ne vous permet pas de vous connecter."};
inline constexpr TChaineRessource SConfirmationTelechargement{
    u"Voulez-vous télécharger et installer une version plus récente ?"};
inline constexpr TChaineRessource SAfficHtmlTitreFiche{u"Mise à jour impossible"};
inline constexpr TChaineRessource SAfficHtmlExplicationErreur{
    u"Un proxy empêche la mise à jour automatique d'ORVIK TESSALINE de fonctionner correctement."};
inline constexpr TChaineRessource SVersionCompatibleDetectee{
    u"La version compatible étant déjà installée, elle va être lancée."};
inline constexpr TChaineRessource SPropositionInstallationVersionMajeure{
    u"Voulez-vous installer la version compatible %s ?"};

// Starts an executable in its own folder ("open"); raises "Impossible de lancer …" when it cannot.
using TLanceurExecutableSvcMaj = std::function<void(const String& AExecutable)>;
void LancerExecutableSvcMaj(const String& AExecutable);
// The HTML error dialog of a proxy's page (AfficherErreurHtml).
void AfficherPageErreurSvcMaj(const String& ATitre, const String& AExplication, const String& AMessage,
                              const String& APage);

// The asking facade, under IFacade (IClientSvcMaj or its secondary form).
template <class IFacade>
class TClientSvcMajGraphiqueT : public TClientSvcMajT<IFacade> {
 public:
  using TClientSvcMajT<IFacade>::TClientSvcMajT;
  bool MettreAJourDerniereVersion(bool ASilencieux) override;
  bool MettreAJourVers(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) override;

  // Shows a proxy's page (title, explanation, error, page): the HTML error dialog unless a test replaces it.
  std::function<void(const String&, const String&, const String&, const String&)> AfficherPageErreur =
      [](const String& ATitre, const String& AExplication, const String& AMessage, const String& APage) {
        AfficherPageErreurSvcMaj(ATitre, AExplication, AMessage, APage);
      };

 protected:
  // A Yes/No question; false at once while the console is stopped for an update.
  bool Demander(const String& ATexte);
  // An error-type message; nothing while the console is stopped for an update.
  void Signaler(const String& ATexte);
  // The failure of a download or an installation, told by its kind.
  void SignalerEchec(const Exception& AErreur);
  // Asks about the other instances when there are some, then installs unless refused.
  void Installer(const TypeVersion& AVersion);
};

using TClientSvcMajGraphique = TClientSvcMajGraphiqueT<IClientSvcMaj>;

// The facade the console registers when it administers remote servers: it also switches to the
// version of another major release a server needs.
class TClientSvcMajGraphiqueSecondaire : public TClientSvcMajGraphiqueT<IClientSvcMajSecondaire> {
 public:
  using TClientSvcMajGraphiqueT::TClientSvcMajGraphiqueT;
  bool MettreAJourVersVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) override {
    return MettreAJourVers(AVersion, AConnexionPossible, ASilencieux);
  }
  // Starts the installed compatible version (or installs it after a question) and ends the console.
  bool InstallerVersionCompatible(const TypeVersion& AVersion) override;

  // How an executable is started and how the application is asked to end (tests replace them).
  TLanceurExecutableSvcMaj Lanceur = &LancerExecutableSvcMaj;
  std::function<void()> TerminerApplication;
};

extern template class TClientSvcMajGraphiqueT<IClientSvcMaj>;
extern template class TClientSvcMajGraphiqueT<IClientSvcMajSecondaire>;
