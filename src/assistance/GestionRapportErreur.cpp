/*
 * Collects the content of an error report, hands it to TServiceRapportErreur for sending, and
 * sorts exceptions into classes. EnvoyerRapport is the main path: it settles the error's address,
 * creates the report, lets Rassembler gather the values and sends them. The workstation's facts
 * come from the functions in Sources, called anew for each report, and the application's state
 * comes from the subscribed providers. Rassembler can also be called alone, and then its failures
 * reach the caller.
 */
#include "GestionRapportErreur.h"

#include <sys/utsname.h>

#include <chrono>
#include <ctime>

#include "ServiceRapportErreur.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/PetitsUtilitaires.h"
#include "system/I_DroitsWindows.h"
#include "system/InfosSysteme.h"
#include "system/KVPartition.h"
#include "system/KVPath.h"

namespace {

// The leading numbers of a kernel release ("6.1.0-18-amd64": 6, 1, 0); missing ones are 0.
void NumerosNoyau(const char* ARelease, int32_t (&ANumeros)[3]) {
  // The array must hold zeros on entry, because digits are added to what is there. For "5.15.0-91"
  // the second number grows from 1 to 1 * 10 + 5 = 15, and the hyphen ends the reading with 5, 15,
  // 0.
  int32_t i = 0;
  for (const char* p = ARelease; *p && i < 3; ++p) {
    if (*p >= '0' && *p <= '9') {
      ANumeros[i] = ANumeros[i] * 10 + (*p - '0');
      // Stops long before an int32_t could overflow: the largest value reachable is 99999 * 10 + 9
      // = 999999.
      if (ANumeros[i] > 99999) return;
    } else if (*p == '.') {
      ++i;
    } else {
      return;
    }
  }
}

}  // namespace

int64_t MaintenantMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

String DescriptionSysteme() {
  String LNom = InfosOS().ServicePack;
  if (LNom.empty()) LNom = u"Linux";
  int32_t LNumeros[3] = {0, 0, 0};
  struct utsname LUname {};
  // If uname fails, the three numbers stay 0 and the description is still produced.
  if (uname(&LUname) == 0) NumerosNoyau(LUname.release, LNumeros);
  // This is the pointer width of the running program, not a value asked of the kernel.
  const String LEdition = sizeof(void*) == 8 ? u"Edition 64 bits" : u"Edition 32 bits";
  return Format(u"%s (Version %d.%d, Build %d, %s)", LNom, LNumeros[0], LNumeros[1], LNumeros[2], LEdition);
}

String DatePremiereOccurrence(int64_t AMomentMs) {
  // Whole seconds only: 1999 ms gives 1.
  const time_t LSecondes = static_cast<time_t>(AMomentMs / 1000);
  struct tm t {};
  localtime_r(&LSecondes, &t);
  // tm_mon counts from 0 and tm_year from 1900, so January 2024 is held as 0 and 124 and printed
  // as 01/2024.
  return Format(u"%.2d/%.2d/%.4d à %.2d:%.2d:%.2d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min,
                t.tm_sec);
}

String ComposerCommentaire(StringView ACommentaire, int32_t AOccurrences, int64_t APremiereDateMs) {
  // The first date is not read in this case, so a caller reporting a single occurrence may pass 0
  // for it.
  if (AOccurrences < 2) return String(ACommentaire);
  String LOccurrences = Format(CMotifOccurrences, AOccurrences, DatePremiereOccurrence(APremiereDateMs));
  if (ACommentaire.empty()) return LOccurrences;
  return Format(u"%s (%s)", ACommentaire, LOccurrences);
}

TypeSourcesRapportErreur TypeSourcesRapportErreur::Systeme() {
  // The functions are only stored here and run when a report needs them. Creating a manager
  // therefore reads no network parameter and cannot fail on one.
  TypeSourcesRapportErreur LSources;
  // The console knows no customer identifier.
  LSources.IdClient = [] { return String(); };
  LSources.NomPoste = [] { return NomDnsCompletPoste(); };
  LSources.Os = [] { return DescriptionSysteme(); };
  LSources.Admin = [] { return EstMembreAdministrateurs(); };
  LSources.DisqueDistant = [] { return TKVPartition::EstDisqueDistant(TPath::CheminExecutable()); };
  // Meaningful only while the exception is being handled. A caller that reports later must keep
  // the address and pass it to EnvoyerRapport.
  LSources.AdresseErreur = [] { return AdresseExceptionEnChaine(); };
  return LSources;
}

TGestionRapportErreur::TGestionRapportErreur(IInformationApplication* AInformation,
                                             TRef<ISessionsClientsHttp> ASessions,
                                             TypeClassesException AClassesIgnorees,
                                             TypeClassesException AClassesInformation)
    : TImplemente(true),
      FInformation(AInformation),
      FSessions(std::move(ASessions)),
      FClassesIgnorees(std::move(AClassesIgnorees)),
      FClassesInformation(std::move(AClassesInformation)) {}

bool TGestionRapportErreur::Abonner(IFournisseurInformationsRapportErreur* AFournisseur) {
  if (!AFournisseur) return false;
  // Providers are told apart by address. They are called in order of subscription, so a later one
  // can overwrite a key set by an earlier one.
  for (const auto& f : FFournisseurs)
    if (f.Get() == AFournisseur) return false;
  FFournisseurs.emplace_back(AFournisseur);
  return true;
}

bool TGestionRapportErreur::Desabonner(IFournisseurInformationsRapportErreur* AFournisseur) {
  for (auto it = FFournisseurs.begin(); it != FFournisseurs.end(); ++it)
    if (it->Get() == AFournisseur) {
      // Erasing invalidates the iterator, hence the immediate return. One removal is enough
      // because Abonner refuses duplicates.
      FFournisseurs.erase(it);
      return true;
    }
  return false;
}

int32_t TGestionRapportErreur::Classer(const Exception& AException) const {
  // The tests made with EstDeClasse also accept derived classes, so a base class listed here takes
  // precedence over a derived class in the ignored list.
  for (TypeClasseException c : FClassesInformation)
    if (c(AException)) return 1;
  for (TypeClasseException c : FClassesIgnorees)
    if (c(AException)) return 2;
  return 0;
}

TypeDonneesRapportErreur TGestionRapportErreur::Rassembler(StringView ANomClasse, StringView AMessage,
                                                           int64_t APremiereDateMs, int64_t AMomentMs,
                                                           int32_t AOccurrences, StringView ACommentaire) {
  TypeDictionnaireInformations LInformations;
  // A copy: a provider may unsubscribe while it is called.
  const auto LFournisseurs = FFournisseurs;
  for (const auto& f : LFournisseurs) f->AjouterInformations(LInformations);
  TypeDonneesRapportErreur LDonnees;
  LDonnees.MomentMs = AMomentMs;
  // A source that raises abandons the whole report; no partly filled one is returned.
  LDonnees.IdClient = Sources.IdClient();
  LDonnees.Os = Sources.Os();
  LDonnees.NomPoste = Sources.NomPoste();
  LDonnees.NomClasse = String(ANomClasse);
  LDonnees.Message = String(AMessage);
  LDonnees.SeparateurDecimal = FormatSettings().DecimalSeparator;
  // Looked up with find, so a key that no provider gave leaves the field at its default.
  if (auto it = LInformations.find(CCleAffichageCourant); it != LInformations.end())
    LDonnees.AffichageCourant = it->second;
  LDonnees.Admin = Sources.Admin();
  LDonnees.DisqueDistant = Sources.DisqueDistant();
  LDonnees.Commentaire = ComposerCommentaire(ACommentaire, AOccurrences, APremiereDateMs);
  return LDonnees;
}

TRef<TServiceRapportErreur> TGestionRapportErreur::CreerRapport(const String& AAdresseErreur) {
  // Used without a test, so the manager must have been built with a non-null AInformation.
  IInformationApplication* LInfo = FInformation.Get();
  return NouveauRef<TServiceRapportErreur>(FSessions, LInfo->GetNomProduit(), LInfo->GetCodeGenre(),
                                           CodePaysDistribution(LInfo->GetPaysDistribution()), LInfo->GetVersion(),
                                           LInfo->GetPlateforme(), AAdresseErreur);
}

void TGestionRapportErreur::EnvoyerRapport(StringView ANomClasse, StringView AMessage, int64_t APremiereDateMs,
                                           int64_t AMomentMs, int32_t AOccurrences, StringView ACommentaire,
                                           const String* AAdresseErreur) {
  try {
    // The address is settled before the gathering, since Rassembler runs the providers' code and
    // AdresseErreur concerns the exception being handled now.
    TRef<TServiceRapportErreur> LRapport = CreerRapport(AAdresseErreur ? *AAdresseErreur : Sources.AdresseErreur());
    // Creating, gathering and sending share one try, so a failure in any of them drops this
    // report. The rethrow in the first handler is not caught by the second, so a grave exception
    // does reach the caller.
    LRapport->Envoyer(Rassembler(ANomClasse, AMessage, APremiereDateMs, AMomentMs, AOccurrences, ACommentaire));
  } catch (const Exception& E) {
    // A report never adds an error of its own; a wiring fault is not one to drop.
    if (EstGraveNePasIgnorer(E)) throw;
  } catch (const std::exception&) {
  }
}
