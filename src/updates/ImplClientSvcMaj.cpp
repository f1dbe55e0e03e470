/*
 * Decides, without asking anyone, whether to download and install an update through the low-level
 * client, and reads the service's journal as XML. Both update functions record the best version,
 * check that it is newer and run the stop check before installing. GarderSvcMaj decides which
 * errors reach the caller, and FinMiseAJourSvcMaj gives the answer.
 */
#include "ImplClientSvcMaj.h"

#include "serialization/Xml.h"

namespace {

// Asks the console's own acceptance of a stop (raising its reason), downloads when the version
// is not there yet, then installs.
void InstallerSansQuestionSvcMaj(IClientBasNiveauSvcMaj* AClient, const TypeVersion& AVersion, bool ADisponible) {
  if (!ADisponible) AClient->TelechargerVersion(AVersion);
  AClient->InstallerVersion(AVersion);
}

void VerifierArretPossibleSvcMaj(IClientBasNiveauSvcMaj* AClient) {
  String LRaison;
  // Refusal travels as an exception, so a silent run simply ends its steps here, before any
  // download.
  if (!AClient->ArretPossiblePourMaj(LRaison)) throw Exception(LRaison);
}

// Runs AEtapes; errors go to the caller unless ASilencieux, which swallows them.
template <class F>
void GarderSvcMaj(bool ASilencieux, F&& AEtapes) {
  if (!ASilencieux) {
    AEtapes();
    return;
  }
  try {
    AEtapes();
  } catch (const Exception& e) {
    // Even a silent run lets grave errors through.
    if (EstGraveNePasIgnorer(e)) throw;
  } catch (const std::exception&) {
  }
}

bool FinMiseAJourSvcMaj(IClientBasNiveauSvcMaj* AClient) {
  const bool LArret = AClient->ArretPourMajEnCours();
  // Without a stop under way, the scheduled update is made active, even when the guarded steps
  // ended early or a swallowed error cut them short.
  if (!LArret) AClient->SetMajProgrammeeActive(true);
  return LArret;
}

}  // namespace

bool MettreAJourDerniereVersionSansQuestion(IClientBasNiveauSvcMaj* AClient, bool ASilencieux) {
  GarderSvcMaj(ASilencieux, [&] {
    const TypeVersion LCourante = AClient->GetInformationApplication()->GetVersion();
    const TypeVersion LDerniere = AClient->ChercherDerniereVersion(!ASilencieux);
    AClient->SetMeilleureVersion(LDerniere);
    // Leaves only the lambda: FinMiseAJourSvcMaj still runs.
    if (!(LDerniere > LCourante)) return;
    if (!AClient->EstLancePourMaj() && ASilencieux &&
        !(AClient->GetParam().MajDemarrage &&
          !AClient->InstallerVersionAEchoue(LDerniere, CIntervalleEchecInstallationSvcMaj)))
      return;
    VerifierArretPossibleSvcMaj(AClient);
    InstallerSansQuestionSvcMaj(AClient, LDerniere, AClient->VersionDisponible(LDerniere));
  });
  return FinMiseAJourSvcMaj(AClient);
}

bool MettreAJourVersVersionSansQuestion(IClientBasNiveauSvcMaj* AClient, const TypeVersion& AVersion,
                                        bool AConnexionPossible, bool ASilencieux) {
  // Outside the guard: an error here reaches the caller even when ASilencieux is true.
  AClient->SetMeilleureVersion(AVersion);
  const TypeVersion LCourante = AClient->GetInformationApplication()->GetVersion();
  if (!(AVersion > LCourante) || AVersion.EstVersionPreliminaire() != LCourante.EstVersionPreliminaire()) {
    AClient->SetMajProgrammeeActive(false);
    return false;
  }
  GarderSvcMaj(ASilencieux, [&] {
    const bool LDisponible = AClient->VersionDisponible(AVersion);
    VerifierArretPossibleSvcMaj(AClient);
    // A silent ordinary start with AVersion absent and a connection possible installs nothing,
    // even with MajDemarrage set.
    if (AClient->EstLancePourMaj() || !ASilencieux) {
      InstallerSansQuestionSvcMaj(AClient, AVersion, LDisponible);
    } else if (AClient->GetParam().MajDemarrage && (LDisponible || !AConnexionPossible) &&
               !AClient->InstallerVersionAEchoue(AVersion, CIntervalleEchecInstallationSvcMaj)) {
      InstallerSansQuestionSvcMaj(AClient, AVersion, LDisponible);
    }
  });
  return FinMiseAJourSvcMaj(AClient);
}

TDocumentXml DocumentJournalSvcMaj(IClientBasNiveauSvcMaj* AClient, const std::vector<String>& ACategories,
                                   int32_t ANumeroJournal) {
  // Outside the try, so a failure to fetch the journal reaches the caller; only parsing errors
  // give an empty document.
  const String LTexte = AClient->GetJournal(ACategories, ANumeroJournal);
  try {
    if (!LTexte.empty()) return TDocumentXml::Charger(LTexte);
  } catch (const Exception&) {
    // A text that does not parse leaves the document empty.
  }
  return TDocumentXml::Nouveau(false);
}
