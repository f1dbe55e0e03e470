/*
 * Carries out the administrative changes asked for in one parameter record and returns one outcome
 * (action, success, message) for each change attempted or skipped. ExecuterConfigAdmin takes the
 * data folder, the system HTTP settings, the URL reservation and the service action in that order,
 * and a failure in one normally becomes its outcome without preventing the next. The tools record
 * carries what the steps share: the permitted folders, the reservation store, the wait and a stop
 * flag. That flag is read before each item and during service waits, so a stop still yields a
 * message for whatever was not done. Folders and executables are checked through opened
 * descriptors before rights are granted or a service is installed.
 */
#include "ExecutionConfigAdmin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "AdminConfigHttp.h"
#include "base/Attente.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVWinError.h"
#include "http/ThreadConfigClientsHttp.h"
#include "platform/DossiersProgramme.h"
#include "servers/ControleServicesSysteme.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "system/I_DroitsWindows.h"
#include "system/KVPath.h"
#include "system/SurchargeRepertoiresWindows.h"
#include "updates/ClientBasNiveauSvcMaj.h"

namespace {

// The rights of a reservation made here: the built-in Users may listen.
inline constexpr StringView CSddlReservationUtilisateurs = u"D:(A;;GX;;;BU)";

// Lets folders be compared as text whatever their ending: "/a/b//" gives "/a/b". A lone "/" is
// kept, since removing it would turn the root into an empty path.
String SansSeparateurFinal(String AChemin) {
  while (AChemin.size() > 1 && AChemin.back() == u'/') AChemin.pop_back();
  return AChemin;
}

// Owned by root and writable by its owner only.
bool EstSurPourRacine(const struct stat& st) { return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

TypeIssueConfigAdmin Issue(StringView AAction, bool AReussi, String AMessage) {
  return TypeIssueConfigAdmin{String(AAction), AReussi, std::move(AMessage)};
}

// A null pointer means that the caller offers no way to stop. The flag is read afresh at each
// call, so a change made between two calls is seen.
bool ArretDemande(const volatile std::sig_atomic_t* AArret) { return AArret && *AArret; }

// A wait that a stop ends: the condition is asked at least every 50 ms and, once the stop is
// noted, the wait raises the silent abort (the caller says what was left undone). Its clock is the
// wrapped wait's.
class TAttenteArretable : public TImplemente<TObjetInterfacableAtomique, IAttente, IHorlogeAttente> {
 public:
  // HorlogeDe reads FAttente, not the parameter, which has already been moved from. This relies on
  // FAttente being declared before FHorloge, because members are initialised in declaration order.
  TAttenteArretable(TRef<IAttente> AAttente, const volatile std::sig_atomic_t* AArret)
      : FAttente(std::move(AAttente)), FHorloge(HorlogeDe(FAttente.Get())), FArret(AArret) {}

  void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) override {
    TRef<IConditionFinDAttente> LCondition = NouveauRef<TCondition>(ACondition, FArret);
    // Delays are cut to one slice: 20 stays 20, while 400 and any negative value become 50. A
    // caller that wants to wait longer must therefore call again until its own condition or
    // deadline is met.
    FAttente->Attendre(LCondition.Get(), ADelai < 0 || ADelai > CTranche ? CTranche : ADelai);
    // The wrapped wait ends in the same way for a stop as for a condition that is met, so the flag
    // is read again to tell them apart. A stop wins even if the condition was met in the same
    // slice.
    if (ArretDemande(FArret)) throw CreerExceptionArretApplication();
  }
  void Reveiller(const void* ADemandeur) override { FAttente->Reveiller(ADemandeur); }
  bool EnAttente() override { return FAttente->EnAttente(); }
  void* DesactiverFenetres() override { return FAttente->DesactiverFenetres(); }
  void ReactiverFenetres(void* AJeton) override { FAttente->ReactiverFenetres(AJeton); }
  int64_t Maintenant() override { return FHorloge->Maintenant(); }
  uint32_t BorneSommeil(uint32_t ABorne) override { return FHorloge->BorneSommeil(ABorne); }

 private:
  static constexpr int64_t CTranche = 50;

  class TCondition : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
   public:
    TCondition(IConditionFinDAttente* ACondition, const volatile std::sig_atomic_t* AArret)
        : TImplemente(true), FCondition(ACondition), FArret(AArret) {}
    bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override {
      // The stop is tested first, so the caller's condition is no longer asked once a stop is
      // noted.
      return ArretDemande(FArret) || FCondition->EstAtteinte(AArretDemande, ABouclePrincipale);
    }

   private:
    TRef<IConditionFinDAttente> FCondition;
    const volatile std::sig_atomic_t* FArret;
  };

  TRef<IAttente> FAttente;
  TRef<IHorlogeAttente> FHorloge;
  const volatile std::sig_atomic_t* FArret;
};

// Turns the three ways the grant can end (a zero code, an error code, an exception) into one
// outcome.
TypeIssueConfigAdmin AccorderDossier(const String& ADossier, const String& ADossierProduit,
                                     const volatile std::sig_atomic_t* AArret) {
  try {
    const int32_t LCode = AccorderAccesDossierProduit(ADossier, ADossierProduit, AArret);
    // EINTR counts as a requested stop only when the flag is set too; otherwise it is reported
    // below like any other error code.
    if (LCode == EINTR && AArret && *AArret)
      return Issue(CActionDossierConfig, false, Format(ChargerRessource(SAccordInterrompu), {ADossier}));
    if (LCode != 0)
      return Issue(CActionDossierConfig, false,
                   Format(ChargerRessource(SEchecDroitsDossier),
                          {ADossier, static_cast<uint32_t>(LCode), TexteErreurWindows(LCode)}));
    return Issue(CActionDossierConfig, true, Format(ChargerRessource(SDroitsDossierModifies), {ADossier}));
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    return Issue(CActionDossierConfig, false, e.Message());
  }
}

// A prefix that is already reserved counts as success, so the same request can be repeated; the
// existing entry keeps its rights. Errors raised by the store are left to the caller, which makes
// them a failed outcome.
TypeIssueConfigAdmin ReserverUrl(const String& APrefixe, const std::string& AFichier) {
  TAdminConfigHttp LAdmin(AFichier);
  if (LAdmin.PrefixeUrlDejaReserve(APrefixe))
    return Issue(CActionUrlAReserver, true, Format(ChargerRessource(SPrefixeDejaReserve), {APrefixe}));
  LAdmin.CreerReservation(TypeReservationUrl::Create(APrefixe, CSddlReservationUtilisateurs));
  return Issue(CActionUrlAReserver, true, Format(ChargerRessource(SPrefixeReserve), {APrefixe}));
}

// A service of the maker's, or a message saying it is not.
bool EstServiceOrvik(const String& AIdentifiant, String& AMessage) {
  TypeInfosServiceNT LService;
  if (!TServiceControlManager::GetInfosServiceNT(AIdentifiant, LService)) return true;  // absent: the action says so
  // rfind from position 0 can match only at the start, so this tests that the title begins with
  // the prefix. The title decides, not the identifier.
  if (LService.Titre.rfind(CPrefixeServicesOrvik, 0) == 0) return true;
  AMessage = Format(ChargerRessource(SServiceNonOrvik), {AIdentifiant});
  return false;
}

// Writes AMessage only on failure, so a caller can keep a success text it has already prepared.
bool ChangerEtat(const TypeParamGestionServiceWindows& s, uint32_t AEtat, const TypeOutilsExecutionConfigAdmin& o,
                 String& AMessage) {
  if (!EstServiceOrvik(s.Identifiant, AMessage)) return false;
  uint32_t LObtenu = 0, LCode = 0;
  try {
    if (TServiceControlManager::ChangerEtatServiceNT(s.Identifiant, AEtat, o.Attente.Get(), LObtenu, LCode))
      return true;
  } catch (const EAbort&) {
    // An abort without a noted stop comes from elsewhere and must go on up; only the one caused by
    // the stop becomes a message.
    if (!ArretDemande(o.Arret)) throw;
    AMessage = Format(ChargerRessource(SAttenteServiceInterrompue), {s.Identifiant});
    return false;
  }
  AMessage = Format(ChargerRessource(SOperationImpossible), {s.Identifiant});
  return false;
}

TypeIssueConfigAdmin ActionService(const TypeParamGestionServiceWindows& s, const TypeOutilsExecutionConfigAdmin& o) {
  const String LAction = NomGenreActionServiceWindows(s.Action);
  String LMessage;
  bool r = false;
  switch (s.Action) {
    case GASW_Creation:
    case GASW_CreationDemarrage:
      // Checked before anything is installed, so a refused executable leaves no service behind.
      if (!ExecutableProduitDeConfiance(s.Executable, o.DossiersProgrammes))
        return Issue(LAction, false, Format(ChargerRessource(SExecutableNonInstalle), {s.Executable}));
      r = TServiceControlManager::InstallerServiceNT(s.Identifiant, s.Titre, s.Description, s.Executable,
                                                     s.LigneDeCommande, String(), String(), s.Dependances, true, true);
      if (r) LMessage = Format(ChargerRessource(SServiceInstalle), {s.NomApplication});
      if (r && s.Action == GASW_CreationDemarrage) {
        // A stop during the installation leaves the service installed and not started, and says so.
        if (ArretDemande(o.Arret))
          return Issue(LAction, false,
                       LMessage + u" " +
                           Format(ChargerRessource(SActionNonFaite), {NomGenreActionServiceWindows(GASW_Demarrage)}));
        // If the start succeeds, the installation text stands as the message. If it fails, the
        // reason replaces that text and the outcome is a failure, although the service remains
        // installed.
        r = ChangerEtat(s, CEtatServiceEnCours, o, LMessage);
      }
      break;
    case GASW_Suppression:
      if (!EstServiceOrvik(s.Identifiant, LMessage)) return Issue(LAction, false, LMessage);
      r = TServiceControlManager::DesinstallerServiceNT(s.Identifiant);
      if (r) LMessage = Format(ChargerRessource(SServiceDesinstalle), {s.NomApplication});
      break;
    case GASW_SuppressionServicesWindowsOrvik:
      TServiceControlManager::DesinstallerServicesOrvik(s.CritereTitre, LMessage, o.Attente.Get());
      r = true;
      break;
    case GASW_Demarrage:
      r = ChangerEtat(s, CEtatServiceEnCours, o, LMessage);
      break;
    case GASW_Arret:
      r = ChangerEtat(s, CEtatServiceArrete, o, LMessage);
      break;
    case GASW_Aucune:
      return Issue(LAction, false, Format(ChargerRessource(SActionServiceInconnue), {s.Identifiant}));
  }
  // Gives a general text only where the action failed without explaining itself, so a more precise
  // message is never overwritten.
  if (!r && LMessage.empty()) LMessage = Format(ChargerRessource(SOperationImpossible), {s.Identifiant});
  return Issue(LAction, r, LMessage);
}

}  // namespace

String DossierDonneesProduit() {
  // A configured override takes precedence; the system's common data folder is used only when the
  // override is empty.
  String LBase = LireSurchargeRepertoiresWindows().DonneesCommunes;
  if (LBase.empty()) LBase = DossierDonneesCommunesSysteme();
  return SansSeparateurFinal(LBase) + u"/" + Utf8VersChaine(CNomDossierEditeur);
}

std::vector<String> DossiersProgrammesProduit() {
  return {SansSeparateurFinal(TPath::Dossier(TPath::CheminExecutable()))};
}

// Tests the text of the path first, then the file system. The path must be absolute, bear a
// product executable's name and lie directly in one of the given folders.
bool ExecutableProduitDeConfiance(const String& AChemin, const std::vector<String>& AProgrammes) {
  const std::string LChemin = ChaineVersUtf8(AChemin);
  const size_t LBarre = LChemin.rfind('/');
  if (LChemin.empty() || LChemin.front() != '/' || LBarre == std::string::npos) return false;
  if (!EstNomExecutableProduit(AChemin.substr(LBarre + 1))) return false;
  // With the only slash at position 0 the substring would be empty, so the root is named
  // explicitly.
  const String LDossier = Utf8VersChaine(LBarre == 0 ? std::string("/") : LChemin.substr(0, LBarre));
  bool LDansUnDossier = false;
  // The comparison is exact: a subfolder of a listed folder does not match, nor does a path that
  // reaches it through "..". An empty list refuses every executable.
  for (const String& d : AProgrammes) LDansUnDossier |= SansSeparateurFinal(d) == LDossier;
  if (!LDansUnDossier) return false;
  // The folder opened part by part without a link (root's all the way), then the file in it.
  const int d = OuvrirDossierInstalle(ChaineVersUtf8(LDossier), false);
  if (d < 0) return false;
  struct stat st {};
  // Both checks go through the descriptor, so the folder examined is the one the file is looked up
  // in, even if the path is renamed meanwhile. The order matters because st is reused: the
  // folder's owner and mode are judged before the file's overwrite them. AT_SYMLINK_NOFOLLOW makes
  // a link show as a link, which S_ISREG then refuses.
  bool r = fstat(d, &st) == 0 && EstSurPourRacine(st) &&
           fstatat(d, LChemin.c_str() + LBarre + 1, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           EstSurPourRacine(st) && (st.st_mode & S_IXUSR);
  close(d);
  return r;
}

// Accepts the product folder itself and nothing beneath it. A folder that is refused or cannot be
// opened raises; a failure of the grant itself is returned as a code, 0 meaning success.
int32_t AccorderAccesDossierProduit(const String& ADossier, const String& ADossierProduit,
                                    const volatile std::sig_atomic_t* AArret) {
  const String LDossier = SansSeparateurFinal(ADossier);
  if (ADossierProduit.empty() || LDossier != SansSeparateurFinal(ADossierProduit))
    throw Exception(Format(ChargerRessource(SDossierNonProduit), {ADossier}));
  const int d = OuvrirDossierInstalle(ChaineVersUtf8(LDossier), true);
  if (d < 0) {
    // Saved at once, since building the message may change errno.
    const int e = errno;
    throw Exception(Format(ChargerRessource(SDossierProduitNonSur), {ADossier, TexteErreurWindows(e)}));
  }
  // Works on the opened descriptor rather than the path, so the rights go to the folder that was
  // just opened.
  const int32_t r = AccorderAccesUtilisateursDescripteur(d, true, AArret);
  close(d);
  return r;
}

// Fills in only the two folder settings; the stop flag, the wait and the reservation file keep
// their defaults until the caller sets them.
TypeOutilsExecutionConfigAdmin OutilsExecutionConfigAdminSysteme() {
  TypeOutilsExecutionConfigAdmin o;
  o.DossierProduit = DossierDonneesProduit();
  o.DossiersProgrammes = DossiersProgrammesProduit();
  return o;
}

std::vector<TypeIssueConfigAdmin> ExecuterConfigAdmin(const TypeParamConfigAdminWindows& AParam,
                                                      const TypeOutilsExecutionConfigAdmin& AOutils) {
  std::vector<TypeIssueConfigAdmin> r;
  // Runs one item and adds exactly one outcome, unless a grave exception ends the whole run.
  const auto Faire = [&](StringView AAction, const std::function<TypeIssueConfigAdmin()>& AFaire) {
    // Stopped: what is left is not begun, and each item says so.
    if (AOutils.Arret && *AOutils.Arret) {
      r.push_back(Issue(AAction, false, Format(ChargerRessource(SActionNonFaite), {String(AAction)})));
      return;
    }
    try {
      r.push_back(AFaire());
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      r.push_back(Issue(AAction, false, e.Message()));
    }
  };
  if (!AParam.DossierConfig.empty())
    Faire(CActionDossierConfig,
          [&] { return AccorderDossier(AParam.DossierConfig, AOutils.DossierProduit, AOutils.Arret); });
  // The machine's HTTP client settings are not written on this system: the outcome says so.
  if (AParam.ChangerConfigHttpSysteme)
    Faire(CActionConfigHttpSysteme,
          [&] { return Issue(CActionConfigHttpSysteme, false, ChargerRessource(SEcritureConfigSystemeNonGeree)); });
  if (!AParam.UrlAReserver.empty())
    Faire(CActionUrlAReserver, [&] { return ReserverUrl(AParam.UrlAReserver, AOutils.FichierConfigHttp); });
  if (AParam.ServiceWindows.Action != GASW_Aucune) {
    const String LAction = NomGenreActionServiceWindows(AParam.ServiceWindows.Action);
    // A copy, because the caller's tools are const and the stoppable wait is needed only here. It
    // wraps the caller's wait, or a blocking one when none was given; without a stop flag the wait
    // is passed on unchanged.
    TypeOutilsExecutionConfigAdmin LOutils = AOutils;
    if (LOutils.Arret)
      LOutils.Attente = NouveauRef<TAttenteArretable>(
          AOutils.Attente ? AOutils.Attente : TRef<IAttente>(NouveauRef<TAttenteBloquante>(false)), AOutils.Arret);
    Faire(LAction, [&] { return ActionService(AParam.ServiceWindows, LOutils); });
  }
  return r;
}
