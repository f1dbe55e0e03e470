/*
 * Puts questions and error messages around the low-level client's update operations. An update
 * runs through a search or a given version, a check that it is available and that the application
 * may stop, a question, a download if needed, then the installation. Every question and message
 * first checks ArretPourMajEnCours, so nothing is displayed once a stop for an update is under
 * way. The secondary facade also handles a version compatible with the service, which it launches
 * before ending this application.
 */
#include "ImplClientSvcMajGraphique.h"

#include "base/BoucleApplication.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "controls/CadreAfficHtml.h"
#include "controls/GestionSaisies.h"
#include "serialization/Resultat.h"
#include "system/KVPath.h"
#include "system/ProcessusExterne.h"
#include "updates/ErreursSvcMaj.h"

namespace {

// The page a proxy answered instead of the update file, when the error carries one.
TRef<IErreurTypeMimeNonValide> PageDuProxy(const Exception& AErreur) {
  // Only an EResultat can carry the page; a null return at either step means an ordinary error,
  // shown by its message alone.
  const auto* LResultat = dynamic_cast<const EResultat*>(&AErreur);
  if (LResultat == nullptr) return nullptr;
  TRef<IResultat> r = const_cast<EResultat*>(LResultat)->GetResultat();
  return r ? Supports<IErreurTypeMimeNonValide>(r.Get()) : TRef<IErreurTypeMimeNonValide>();
}

String NomAffichage(IClientBasNiveauSvcMaj* AClient) {
  TRef<IInformationApplication> i = AClient->GetInformationApplication();
  return i ? i->GetNomApplication() : String();
}

}  // namespace

void LancerExecutableSvcMaj(const String& AExecutable) {
  LancerShellExecute(AExecutable, {}, TPath::Dossier(AExecutable), CVerbeOuvrir, false, true, nullptr);
}

void AfficherPageErreurSvcMaj(const String& ATitre, const String& AExplication, const String& AMessage,
                              const String& APage) {
  AfficherErreurHtml(ATitre, AExplication, AMessage, APage);
}

// During a stop for an update this answers false without asking, which callers treat like a No.
template <class IFacade>
bool TClientSvcMajGraphiqueT<IFacade>::Demander(const String& ATexte) {
  if (this->FClientBasNiveau->ArretPourMajEnCours()) return false;
  return DemanderConfirmation(ATexte) == CResultatMessageOui;
}

template <class IFacade>
void TClientSvcMajGraphiqueT<IFacade>::Signaler(const String& ATexte) {
  if (this->FClientBasNiveau->ArretPourMajEnCours()) return;
  AfficherErreur(ATexte);
}

// EAbort ends silently, a proxy's answer is shown as a page, and anything else goes to Signaler.
// The page does not pass through Signaler, so it needs its own test of the stop.
template <class IFacade>
void TClientSvcMajGraphiqueT<IFacade>::SignalerEchec(const Exception& AErreur) {
  if (dynamic_cast<const EAbort*>(&AErreur) != nullptr) return;
  if (TRef<IErreurTypeMimeNonValide> LPage = PageDuProxy(AErreur)) {
    if (this->FClientBasNiveau->ArretPourMajEnCours()) return;
    // The proxy's page is shown by our HTML viewer, which runs no script and loads nothing.
    AfficherPageErreur(ChargerRessource(SAfficHtmlTitreFiche), ChargerRessource(SAfficHtmlExplicationErreur),
                       AErreur.Message(), LPage->GetContenuReponse());
    return;
  }
  Signaler(AErreur.Message());
}

template <class IFacade>
void TClientSvcMajGraphiqueT<IFacade>::Installer(const TypeVersion& AVersion) {
  IClientBasNiveauSvcMaj* c = this->FClientBasNiveau.Get();
  // Other running clients of the same executable call for a second consent. A No returns normally,
  // without an exception, so the callers carry on as after an installation.
  if (c->NombreAutresClientsDeMemeExecutable() != 0) {
    if (Demander(Format(ChargerRessource(SConfirmationArretAutresProcessus), {NomAffichage(c)})))
      c->InstallerVersion(AVersion);
  } else {
    c->InstallerVersion(AVersion);
  }
}

// Returns whether a stop for an update is under way, not whether a version was installed. A failed
// search returns false before the scheduled update is activated.
template <class IFacade>
bool TClientSvcMajGraphiqueT<IFacade>::MettreAJourDerniereVersion(bool ASilencieux) {
  IClientBasNiveauSvcMaj* c = this->FClientBasNiveau.Get();
  const bool LInteractif = !ASilencieux;
  TypeVersion LDerniere;
  const TypeVersion LCourante = c->GetInformationApplication()->GetVersion();
  try {
    LDerniere = c->ChercherDerniereVersion(LInteractif);
    c->SetMeilleureVersion(LDerniere);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (LInteractif && dynamic_cast<const EAbort*>(&e) == nullptr) Signaler(e.Message());
    return false;
  }
  // A silent call with MajDemarrage off stops at recording the best version, then goes on to
  // activate the scheduled update.
  if (LInteractif || c->GetParam().MajDemarrage) {
    if (LDerniere > LCourante) {
      try {
        const bool LDisponible = c->VersionDisponible(LDerniere);
        String LRaison;
        // Thrown so that a refused stop takes the same path as a failed download, with its reason
        // as the message.
        if (!c->ArretPossiblePourMaj(LRaison)) throw Exception(LRaison);
        // Asked in silent mode too; there, silence covers only search errors and the absence of a
        // newer version.
        if (Demander(ChargerRessource(LDisponible ? SConfirmationMiseAJour : SConfirmationTelechargement))) {
          if (!LDisponible) c->TelechargerVersion(LDerniere);
          Installer(LDerniere);
        }
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
        SignalerEchec(e);
      }
    } else if (LInteractif) {
      Signaler(ChargerRessource(SPasDeMiseAJour));
    }
  }
  const bool LArret = c->ArretPourMajEnCours();
  if (!LArret) c->SetMajProgrammeeActive(true);
  return LArret;
}

template <class IFacade>
bool TClientSvcMajGraphiqueT<IFacade>::MettreAJourVers(const TypeVersion& AVersion, bool AConnexionPossible,
                                                       bool ASilencieux) {
  IClientBasNiveauSvcMaj* c = this->FClientBasNiveau.Get();
  const bool LInteractif = !ASilencieux;
  c->SetMeilleureVersion(AVersion);
  const TypeVersion LCourante = c->GetInformationApplication()->GetVersion();
  // The version must be strictly newer and of the same kind: a newer preliminary version is turned
  // down when the current one is not preliminary, and the reverse. The scheduled update is then
  // switched off.
  if (!(AVersion > LCourante) || AVersion.EstVersionPreliminaire() != LCourante.EstVersionPreliminaire()) {
    c->SetMajProgrammeeActive(false);
    if (LInteractif) Signaler(ChargerRessource(SPasDeMiseAJour));
    return false;
  }
  // True for a silent call while updating at start is off; it silences the errors below and, if
  // the connection is possible, the question.
  const bool LRetenue = !LInteractif && !c->GetParam().MajDemarrage;
  bool LDisponible = false;
  try {
    LDisponible = c->VersionDisponible(AVersion);
    String LRaison;
    if (!c->ArretPossiblePourMaj(LRaison)) throw Exception(LRaison);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (!LRetenue && dynamic_cast<const EAbort*>(&e) == nullptr) Signaler(e.Message());
    return false;
  }
  String LQuestion = ChargerRessource(LDisponible ? SConfirmationMiseAJour : SConfirmationTelechargement);
  // With the connection impossible, the question is asked in every mode, preceded by the
  // incompatibility text. Otherwise a silent call asks only if MajDemarrage is on and the version
  // is already available: with MajDemarrage on but a download still needed, it returns false.
  if (!AConnexionPossible) {
    LQuestion = ChargerRessource(SNonCompatibleSvcMaj) + u"\r\n" + LQuestion;
  } else if (LRetenue || (!LInteractif && !LDisponible)) {
    return false;
  }
  // A No here leaves the scheduled update as it was, whereas in MettreAJourDerniereVersion it is
  // activated after a No.
  if (!Demander(LQuestion)) return false;
  try {
    if (!LDisponible) c->TelechargerVersion(AVersion);
    Installer(AVersion);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    SignalerEchec(e);
  }
  const bool LArret = c->ArretPourMajEnCours();
  if (!LArret) c->SetMajProgrammeeActive(true);
  return LArret;
}

// The template bodies are in this source file, so a facade over another interface needs its own
// instantiation here to link.
template class TClientSvcMajGraphiqueT<IClientSvcMaj>;
template class TClientSvcMajGraphiqueT<IClientSvcMajSecondaire>;

bool TClientSvcMajGraphiqueSecondaire::InstallerVersionCompatible(const TypeVersion& AVersion) {
  IClientBasNiveauSvcMaj* c = FClientBasNiveau.Get();
  const auto LLancerEtTerminer = [this](const String& AExecutable) {
    // The other version is launched first: if the launch throws, this application is not ended.
    Lanceur(AExecutable);
    if (TerminerApplication)
      TerminerApplication();
    else
      TBoucleApplication::Terminer();
  };
  // A non-empty path means the version is already installed: it is launched after a message, with
  // no question.
  String LExecutable = c->LaVersionEstInstallee(AVersion);
  if (!LExecutable.empty()) {
    Signaler(ChargerRessource(SNonCompatibleSvcMaj) + u"\r\n" + ChargerRessource(SVersionCompatibleDetectee));
    LLancerEtTerminer(LExecutable);
    return true;
  }
  TRef<IInformationApplication> i = c->GetInformationApplication();
  // Without application information, the version's own numbers joined by dots serve as its name.
  const String LNom = i ? i->GetLibelleVersion(AVersion, 4, 2) : AVersion.EnChaine(u".");
  if (!Demander(ChargerRessource(SNonCompatibleSvcMaj) + u"\r\n\r\n" +
                Format(ChargerRessource(SPropositionInstallationVersionMajeure), {LNom})))
    return false;
  LExecutable = c->InstallerVersionMajeure(AVersion);
  // An empty path means there is nothing to launch, so this application keeps running and the
  // caller gets false.
  if (LExecutable.empty()) return false;
  LLancerEtTerminer(LExecutable);
  return true;
}
