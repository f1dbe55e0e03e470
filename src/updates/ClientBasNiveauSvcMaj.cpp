/*
 * Links a running program to the update service over a named pipe: it publishes two services for
 * the peer to call and holds proxies of those the peer offers. AfterConstruction loads the
 * settings, fills the identity and builds the pipe objects; Demarrer then connects and waits. Pipe
 * events, the periodic tick and connection attempts all go through SurveillerConnexion, which
 * compares the channel present with the one known. FPret turns true only when the service calls
 * PretAServir, and the operations raise EAbort until then. The helpers hold uncounted pointers to
 * the client, so BeforeDestruction cuts them before releasing the pipe.
 */
#include "ClientBasNiveauSvcMaj.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "LectureTexteSvcMaj.h"
#include "application/InformationApplicationOrvik.h"
#include "application/LancementADistance.h"
#include "application/LigneDeCommande.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/SortieDePortee.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/PointDAttache.h"
#include "communication/ServiceProxies.h"
#include "serialization/Formateur.h"
#include "system/KVFile.h"
#include "system/KVPath.h"

// A relay whose client pointer is empty raises EAbort instead of following it.
TClientBasNiveauSvcMaj& TRenvoiClientSvcMaj::Client() const {
  if (!FClient) throw EAbort(ChargerRessource(SSvcMajNonConnecte));
  return *FClient;
}

namespace {

// The client kind of the console's invokers on the pipe.
constexpr uint32_t CTypeClientInvocateursSvcMaj = 32;
// The platform suffixes of the product identifiers, in the order of the platforms.
constexpr const char16_t* CSuffixesPlateformeSvcMaj[] = {u"", u"_win64", u"_osx32", u"_osx64"};

// Both events lead to the same call, because SurveillerConnexion works out by itself what changed;
// a repeated event has no effect. The client pointer is not counted, so Oublier must empty it
// before the client goes.
class TAbonneSvcMaj : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj* AClient) : TAbonneInterlocuteurVide(true), FClient(AClient) {}
  void SurConnexion(IInterlocuteur*) override {
    if (FClient) FClient->SurveillerConnexion();
  }
  void SurDeconnexion(IInterlocuteur*) override {
    if (FClient) FClient->SurveillerConnexion();
  }
  void Oublier() { FClient = nullptr; }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// The console's two services on the pipe; they forward to the client (not counted: it owns them).
class TNotifClientSvcMaj : public TImplemente<TRenvoiClientSvcMaj, INotifClientSvcMaj> {
 public:
  using TImplemente::TImplemente;
  void PretAServir() override { Client().SurPretAServir(); }
  void NouvelleVersionDisponible(const TBytes& AVersion) override {
    Client().SurNouvelleVersionDisponible(TypeVersion(AVersion));
  }
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override {
    Client().SurProgressionTelechargement(ATelecharge, ATailleTotale);
  }
};

class TServiceClientSvcMaj : public TImplemente<TRenvoiClientSvcMaj, IServiceClientSvcMaj> {
 public:
  using TImplemente::TImplemente;
  TypeInfoMajSvcMaj GetInfoMaj() override { return Client().SurGetInfoMaj(); }
  bool ArretPossiblePourMaj(String& ARaisonRefus) override { return Client().SurArretPossiblePourMaj(ARaisonRefus); }
  void ArretPourMaj(bool& ARelancer) override { Client().SurArretPourMaj(ARelancer); }
};

// Lets the application's services drive the reconnection. After Oublier a run does nothing, so one
// that comes during the client's destruction does not reach it.
class TServiceReconnexionServeurSvcMaj : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceReconnexionServeurSvcMaj(TClientBasNiveauSvcMaj* AClient)
      : TServiceOrvikNonReentrant(true), FClient(AClient) {}
  bool Executer() override {
    if (FClient) FClient->TickReconnexion();
    return true;
  }
  void Oublier() { FClient = nullptr; }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// The wait for PretAServir: met when the client is ready, the link is lost or in error, the
// deadline has passed, or the wait is abandoned.
class TConditionAttenteSvcMajPretAServir : public TImplemente<TAbonneInterlocuteurVide, IConditionFinDAttente> {
 public:
  // The deadline reads FHorloge and not the parameter, which has been moved from. This relies on
  // FHorloge being declared before FEcheance, as members are initialised in the order of their
  // declaration.
  TConditionAttenteSvcMajPretAServir(TClientBasNiveauSvcMaj* AClient, std::function<int64_t()> AHorloge)
      : TImplemente(true),
        FClient(AClient),
        FHorloge(std::move(AHorloge)),
        FEcheance(FHorloge() + CDelaiAttenteConnexionSvcMaj) {}
  bool EstAtteinte(bool AArretDemande, bool) override {
    return AArretDemande || FFini || FClient->EstPret() || FHorloge() >= FEcheance;
  }
  void SurDeconnexion(IInterlocuteur*) override { FFini = true; }
  void SurErreur(IInterlocuteur*, const String&) override { FFini = true; }

 private:
  TClientBasNiveauSvcMaj* FClient;
  std::function<int64_t()> FHorloge;
  int64_t FEcheance;
  // Set once and not reset, so one condition object serves one wait.
  bool FFini = false;
};

// The first child with the right name is taken; an empty node means none, and callers test for it.
TNoeudXml ElementParametresSvcMaj(const TNoeudXml& ARacine) {
  for (const TNoeudXml& n : ARacine.ElementsFils())
    if (n.NomNoeud() == CElementParamClientSvcMaj) return n;
  return {};
}

String LigneDeCommandeProcessusSvcMaj() {
  String r;
  for (int32_t i = 0; i <= TLigneDeCommande::ParamCount(); ++i) {
    if (i > 0) r += u' ';
    r += TLigneDeCommande::ParamStr(i);
  }
  return r;
}

String DossierCourantSvcMaj() {
  char LTampon[PATH_MAX];
  return getcwd(LTampon, sizeof LTampon) ? Utf8VersChaine(LTampon) : String();
}

// Owned by root and writable by its owner only.
bool EstSurPourRacineSvcMaj(const struct stat& AEtat) {
  // With root as owner, mode 0755 passes, as 0755 & 0022 is 0; mode 0775 leaves 0020 and fails.
  return AEtat.st_uid == 0 && (AEtat.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// --- Paths the service names

bool EstNomExecutableProduit(StringView ANomFichier) {
  return std::find(std::begin(CNomsExecutablesProduit), std::end(CNomsExecutablesProduit), ANomFichier) !=
         std::end(CNomsExecutablesProduit);
}

bool EstExecutableInstalleSvcMaj(const String& AChemin, const String& ADossierInstallation) {
  if (AChemin.empty() || ADossierInstallation.empty()) return false;
  char LReel[PATH_MAX], LDossier[PATH_MAX];
  // realpath resolves links and ".." and fails on a path that does not exist, so the tests below
  // bear on the real places of the file and the folder.
  if (!realpath(ChaineVersUtf8(AChemin).c_str(), LReel) ||
      !realpath(ChaineVersUtf8(ADossierInstallation).c_str(), LDossier))
    return false;
  const std::string LFichier(LReel), LRacine(LDossier);
  // The name the file really has, not a link's: only the product's programs.
  if (!EstNomExecutableProduit(Utf8VersChaine(LFichier.substr(LFichier.rfind('/') + 1)))) return false;
  // A common prefix is not enough: for the root /opt/x, the file /opt/xy/p starts with the same
  // letters, but the character after them is "y" and not "/". The root "/" is refused, since every
  // absolute path would lie under it.
  if (LRacine == "/" || LFichier.size() <= LRacine.size() + 1 || LFichier.compare(0, LRacine.size(), LRacine) != 0 ||
      LFichier[LRacine.size()] != '/')
    return false;
  struct stat e {};
  if (stat(LReel, &e) != 0 || !S_ISREG(e.st_mode) || !EstSurPourRacineSvcMaj(e)) return false;
  // Every folder from the file's up to the installation folder.
  std::string d = LFichier.substr(0, LFichier.rfind('/'));
  // For /opt/x/v1/p under /opt/x this checks /opt/x/v1, then /opt/x, and ends there with true. A
  // single folder that fails the test refuses the file, and the length test stops the climb above
  // the root.
  for (;;) {
    if (stat(d.c_str(), &e) != 0 || !S_ISDIR(e.st_mode) || !EstSurPourRacineSvcMaj(e)) return false;
    if (d == LRacine) return true;
    d = d.substr(0, d.rfind('/'));
    if (d.size() < LRacine.size()) return false;
  }
}

TParametresClientBasNiveauSvcMaj ParametresClientSvcMajProcessus() {
  TParametresClientBasNiveauSvcMaj p;
  p.LancePourMaj = TLigneDeCommande::ParametrePresent(u"maj");
  // The installed versions lie side by side under one folder: the parent of the program's own.
  String LDossier = TPath::Dossier(TPath::CheminExecutable());
  // The trailing separator has to go for the next call to give the parent: /opt/x/v1/ becomes
  // /opt/x/v1, whose folder is /opt/x/.
  if (!LDossier.empty()) LDossier.pop_back();
  p.DossierInstallation = TPath::Dossier(LDossier);
  // For a program first started from a remote disk, the original program and command line are
  // declared in place of the running process's own. The write right is tested on that remote
  // folder; ChargerParametres uses it to choose the first settings.
  if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) {
    p.NomExecutable = TSingletonLancementADistance::ExeOriginalDistant();
    p.LigneDeCommande = TSingletonLancementADistance::LigneDeCommandeOriginale();
    p.SansDroitDossierDistant = !TFile::DroitReelDEcrireDansRepertoire(TPath::Dossier(p.NomExecutable));
  }
  return p;
}

// The settings are completed before the base constructor takes them. With Demarrer off,
// AfterConstruction builds everything but neither connects nor waits, which is left to an explicit
// call of Demarrer.
TClientBasNiveauSvcMajNonGraphique::TClientBasNiveauSvcMajNonGraphique(TParametresClientBasNiveauSvcMaj AParametres)
    : TClientBasNiveauSvcMaj([&] {
        if (!AParametres.GestionAttenteMax) AParametres.GestionAttenteMax = NouveauRef<TTimeoutInterlocuteur>();
        AParametres.Demarrer = false;
        return std::move(AParametres);
      }()) {}

TRef<TClientBasNiveauSvcMaj> CreerClientBasNiveauSvcMaj(TParametresClientBasNiveauSvcMaj AParametres) {
  return NouveauRef<TClientBasNiveauSvcMaj>(std::move(AParametres));
}

// --- Creation and destruction

TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(TParametresClientBasNiveauSvcMaj AParametres)
    : TImplemente(true), FParametres(std::move(AParametres)) {
  if (!FParametres.Horloge) FParametres.Horloge = [] { return TickCountCourant(); };
  // The wait and the application's information have no default and are used without a test later
  // on, so their absence is refused here.
  if (!FParametres.Attente) throw EArgumentException(u"Attente manquante");
  if (!FParametres.InformationApplication) throw EArgumentException(u"Information de l'application manquante");
}

void TClientBasNiveauSvcMaj::AfterConstruction() {
  TImplemente::AfterConstruction();
  DemarrerSvcMaj();
  ActiverServiceProxies();
  // Settings come before the identity, as RemplirIdentite ends by deriving the declared options
  // from FParam.
  ChargerParametres();
  RemplirIdentite();

  using namespace ModesTubes;
  FFabrique = NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypeClientInvocateursSvcMaj, FParametres.Attente.Get(),
                                                             FParametres.GestionAttenteMax.Get());
  TRef<IPointDAttacheCanauxCommunication> LPointDAttache(NouveauRef<TPointDAttacheClientTubeNomme>(
      true, FParametres.NomTube, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE));
  FConnecteur = NouveauRef<TConnecteurServiceCommunication>(true, LPointDAttache.Get(), FParametres.Attente.Get(),
                                                            FFabrique.Get(), CFormatEchange3);
  // The pipe's loop runs in the main thread's waits.
  FConnecteur->DefinirBoucleSurThreadService(true);
  FInterlocuteur = CreerInterlocuteurServiceCommunication(0, FConnecteur.Get(), {}, {}, &TFSSerialisationGeneriqueV1);
  FAbonneInterlocuteur = NouveauRef<TAbonneSvcMaj>(this);
  // Subscribed before any attempt to connect, so that the first connection is seen too.
  FInterlocuteur->GetAbonnes()->Abonner(FAbonneInterlocuteur.Get());

  const auto Publier = [this](const TDispatcheurServiceInvocable& ADispatcheur, TRef<TRenvoiClientSvcMaj> AService,
                              IInterface* AInterface, bool AAsynchrone) {
    // The proxy keeps the service's interface, while FServicesPublies keeps its relay side so that
    // BeforeDestruction can cut it from the client.
    auto p = std::make_shared<TProxyServeur>(ADispatcheur, TRef<IInterface>(AInterface));
    p->TypesClient = CTypeClientSvcMaj;
    p->AsynchronePossible = AAsynchrone;
    FInterlocuteur->GetListeProxies()->AjouterProxy(p);
    FServicesPublies.push_back(std::move(AService));
  };
  const TRef<TNotifClientSvcMaj> LNotif = NouveauRef<TNotifClientSvcMaj>(this);
  Publier(Dispatcheur_INotifClientSvcMaj(), LNotif, static_cast<INotifClientSvcMaj*>(LNotif.Get()), true);
  const TRef<TServiceClientSvcMaj> LService = NouveauRef<TServiceClientSvcMaj>(this);
  // Not asynchronous, unlike the notifications above: these methods hand back answers, for which
  // the caller has to wait.
  Publier(Dispatcheur_IServiceClientSvcMaj(), LService, static_cast<IServiceClientSvcMaj*>(LService.Get()), false);

  FAbonnes = TInvocateurMultiple::CreerPourType<IAbonneClientSvcMaj>();
  FNotificateur = std::make_unique<TNotificateurMajProgrammee>(FAbonnes->Invoquer().Get(), FParametres.HorlogeNotices);
  // Comes last because it may wait, and calls from the service that arrive meanwhile need the
  // notifier and the subscribers.
  if (FParametres.Demarrer) Demarrer();
}

// The order matters: first the notices, which call the subscribers, then the periodic service, so
// that no tick reconnects, then the published services, and the pipe at the end.
void TClientBasNiveauSvcMaj::BeforeDestruction() {
  SansLever("TClientBasNiveauSvcMaj notices", [&] { FNotificateur.reset(); });
  SansLever("TClientBasNiveauSvcMaj reconnexion", [&] {
    if (!FServiceReconnexion) return;
    // Cut from the client before being switched off and removed, so a run in between does nothing.
    static_cast<TServiceReconnexionServeurSvcMaj*>(FServiceReconnexion.Get())->Oublier();
    FServiceReconnexion->SetActif(false);
    TServicesApplication::Enlever(FServiceReconnexion.Get());
  });
  SansLever("TClientBasNiveauSvcMaj services", [&] {
    for (const auto& s : FServicesPublies) s->Oublier();
  });
  SansLever("TClientBasNiveauSvcMaj interlocuteur", [&] {
    // Closing the connector can raise a disconnection event; the subscriber is cut first so that
    // it does not call back into a client being taken down.
    if (FAbonneInterlocuteur) static_cast<TAbonneSvcMaj*>(FAbonneInterlocuteur.Get())->Oublier();
    FService = nullptr;
    FServiceMajeur = nullptr;
    FImage = nullptr;
    if (FConnecteur) FConnecteur->SetActif(false);
    if (FInterlocuteur) {
      FInterlocuteur->SetConnecte(false);
      FInterlocuteur->GetAbonnes()->Desabonner(FAbonneInterlocuteur.Get());
      FInterlocuteur->GetListeProxies()->Vider();
    }
    FInterlocuteur = nullptr;
    if (FConnecteur) FConnecteur->SetPointDAttache(nullptr);
    FConnecteur = nullptr;
  });
  TImplemente::BeforeDestruction();
}

// --- Settings and identity

void TClientBasNiveauSvcMaj::ChargerParametres() {
  FParam = FParametres.ParamDefaut;
  if (!FParametres.Persistance) return;
  const TNoeudXml e = ElementParametresSvcMaj(FParametres.Persistance->GetNodeRoot());
  // With no saved settings, the defaults are written at once and serve from then on. Where the
  // remote folder cannot be written to, automatic and start-up updates are first taken out of
  // them.
  if (!e) {
    if (FParametres.SansDroitDossierDistant) {
      FParam.OptionsMaj.Exclure(osmMajAutomatique);
      FParam.MajDemarrage = false;
    }
    EcrireParametres();
    return;
  }
  // Read into a fresh value, so ParamDefaut plays no part once the element exists.
  TypeParamClientSvcMaj p;
  const auto Option = [&](StringView AAttribut, TypeOptionSvcMaj AOption) {
    if (TexteEnBooleen(TXMLUtils::ValeurAttribut(e, AAttribut))) p.OptionsMaj.Inclure(AOption);
  };
  Option(u"MajAutomatique", osmMajAutomatique);
  Option(u"MajHeureFixe", osmMajHeureFixe);
  Option(u"MajDerniereVersion", osmDerniereVersion);
  p.HeureMaj = TexteEnEntier32(TXMLUtils::ValeurAttribut(e, u"HeureMaj"));
  p.MajDemarrage = TexteEnBooleen(TXMLUtils::ValeurAttribut(e, u"MajDemarrage"));
  FParam = p;
}

void TClientBasNiveauSvcMaj::EcrireParametres() {
  if (!FParametres.Persistance) return;
  const TNoeudXml LRacine = FParametres.Persistance->GetNodeRoot();
  TNoeudXml e = ElementParametresSvcMaj(LRacine);
  // An existing element is updated in place; one is added only when missing, so repeated saves do
  // not pile up elements.
  if (!e) e = TXMLUtils::AjouterNoeudFils(LRacine, CElementParamClientSvcMaj);
  const auto Booleen = [&](StringView AAttribut, bool AValeur) {
    TXMLUtils::AffecterAttribut(e, AAttribut, BooleenEnTexteParametre(AValeur));
  };
  Booleen(u"MajAutomatique", FParam.OptionsMaj.Contient(osmMajAutomatique));
  Booleen(u"MajHeureFixe", FParam.OptionsMaj.Contient(osmMajHeureFixe));
  Booleen(u"MajDerniereVersion", FParam.OptionsMaj.Contient(osmDerniereVersion));
  TXMLUtils::AffecterAttribut(e, u"HeureMaj", Format(u"%d", FParam.HeureMaj));
  Booleen(u"MajDemarrage", FParam.MajDemarrage);
  FParametres.Persistance->EcrireFichier();
}

void TClientBasNiveauSvcMaj::RemplirIdentite() {
  IInformationApplication* a = FParametres.InformationApplication.Get();
  const String LCode = a->GetCodeProduit();
  const uint8_t LPlateforme = a->GetPlateforme();
  FIdentite.IdProcessus = static_cast<uint32_t>(getpid());
  // The platform number indexes the suffixes: code "abc" with platform 1 gives "abc_win64". A
  // number beyond the table gives the bare code.
  FIdentite.NomProduit =
      LCode +
      (LPlateforme < std::size(CSuffixesPlateformeSvcMaj) ? String(CSuffixesPlateformeSvcMaj[LPlateforme]) : String());
  FIdentite.NomComposant = a->GetCodeGenre();
  FIdentite.PaysDistrib = CodePaysDistribution(a->GetPaysDistribution());
  FIdentite.NomCommercial = a->GetLibelle(4, CLibelleAvecGenre);
  // Values given in the parameters win over those of the process; an empty one means "use the
  // process's own". The same holds for the command line and the start folder.
  FIdentite.NomExecutable = FParametres.NomExecutable.empty() ? TPath::CheminExecutable() : FParametres.NomExecutable;
  FIdentite.LigneDeCommande =
      FParametres.LigneDeCommande.empty() ? LigneDeCommandeProcessusSvcMaj() : FParametres.LigneDeCommande;
  FIdentite.CheminDemarrage =
      FParametres.CheminDemarrage.empty() ? DossierCourantSvcMaj() : FParametres.CheminDemarrage;
  FIdentite.Version = static_cast<TBytes>(a->GetVersion());
  FIdsProduit.clear();
  // One identifier per suffix, the empty one included: "abc", "abc_win64", "abc_osx32" and
  // "abc_osx64".
  for (const char16_t* s : CSuffixesPlateformeSvcMaj) FIdsProduit.push_back(LCode + s);
  FMeilleurIdProduit = LCode + u"_win64";
  CalculerOptionsEffectives();
}

bool TClientBasNiveauSvcMaj::CalculerOptionsEffectives() {
  TypeOptionsSvcMaj o;
  int32_t h = 0;
  // Without automatic updates the service is told of no option and of hour 0, while FParam keeps
  // the user's choices. Moving the hour from 3 to 5 with automatic updates off thus changes
  // nothing here, and the result is false.
  if (FParam.OptionsMaj.Contient(osmMajAutomatique)) {
    o = FParam.OptionsMaj;
    h = FParam.HeureMaj;
  }
  const bool LChange = !(o == FIdentite.OptionsMaj) || h != FIdentite.HeureMaj;
  FIdentite.OptionsMaj = o;
  FIdentite.HeureMaj = h;
  return LChange;
}

void TClientBasNiveauSvcMaj::SetParam(const TypeParamClientSvcMaj& AParam) {
  FParam = AParam;
  EcrireParametres();
  // The settings are saved in every case, but the service and the notice are touched only when the
  // declared options really changed.
  if (!CalculerOptionsEffectives()) return;
  // When the service is not ready nothing is sent: it gets the current values when it asks through
  // SurGetInfoMaj.
  if (FPret && FService) FService->ChangerOptionsMaj(FIdentite.IdProcessus, FIdentite.OptionsMaj, FIdentite.HeureMaj);
  ArmerNotice();
}

void TClientBasNiveauSvcMaj::SetMeilleureVersion(const TypeVersion& AVersion) {
  // Setting the same version again keeps what is known of its availability; another version starts
  // as not available, since the flag spoke of the former one.
  if (AVersion == FMeilleureVersion) return;
  FMeilleureVersion = AVersion;
  FMeilleureVersionDisponible = false;
}

void TClientBasNiveauSvcMaj::SetMajProgrammeeActive(bool AValeur) {
  FMajProgrammeeActive = AValeur;
  ArmerNotice();
}

void TClientBasNiveauSvcMaj::ArmerNotice() {
  if (!FNotificateur) return;
  // A notice needs all of these: scheduling active, a version available or simulated, and both the
  // automatic and fixed-hour options. In any other state the pending notice is cancelled, so
  // callers just call again after a change.
  if (FMajProgrammeeActive && (FMeilleureVersionDisponible || FParametres.SimulerMajDisponible) &&
      FParam.OptionsMaj.Contient(osmMajAutomatique) && FParam.OptionsMaj.Contient(osmMajHeureFixe)) {
    IInformationApplication* a = FParametres.InformationApplication.Get();
    FNotificateur->SetProchaineMaj(static_cast<uint8_t>(a->GetProduit()), static_cast<uint8_t>(a->GetGenre()),
                                   FMeilleureVersion, FParam.HeureMaj);
  } else {
    FNotificateur->AnnulerMaj();
  }
}

// --- The service's operations

void TClientBasNiveauSvcMaj::VerifierPret() const {
  // Both are tested because they can differ: during a stop for an update FPret is already false
  // while FService may still be set.
  if (!FPret || !FService) throw EAbort(ChargerRessource(SSvcMajNonConnecte));
}

TypeVersion TClientBasNiveauSvcMaj::ChercherDerniereVersion(bool AForcerInterrogation) {
  VerifierPret();
  TBytes v;
  FService->ChercherDerniereVersionEx(FIdentite.IdProcessus, AForcerInterrogation, v);
  return TypeVersion(v);
}

bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion& AVersion) {
  VerifierPret();
  const bool r = FService->VersionDisponible(FIdentite.IdProcessus, static_cast<TBytes>(AVersion));
  // Only an answer about the best version updates the flag; a question about another version
  // leaves it alone.
  if (AVersion == FMeilleureVersion) FMeilleureVersionDisponible = r;
  return r;
}

void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion& AVersion) {
  VerifierPret();
  FService->TelechargerVersion(FIdentite.IdProcessus, static_cast<TBytes>(AVersion));
}

int32_t TClientBasNiveauSvcMaj::NombreAutresClientsDeMemeExecutable() {
  VerifierPret();
  return FService->NombreAutresClientsDeMemeExecutable(FIdentite.IdProcessus);
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion& AVersion) {
  VerifierPret();
  const String LDossier = TPath::Dossier(FIdentite.NomExecutable);
  // The write right is asked of the service and not tested in this process, since the service is
  // the one asked to install.
  if (!FService->DroitDEcrireDans(LDossier))
    throw Exception(Format(ChargerRessource(SDossierInaccessibleSvcMaj), {LDossier}));
  FService->InstallerVersion(FIdentite.IdProcessus, static_cast<TBytes>(AVersion));
}

bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() {
  VerifierPret();
  return FService->ServiceTelechargementAccessible();
}

bool TClientBasNiveauSvcMaj::DroitDEcrireDans(const String& ACheminUnc) {
  VerifierPret();
  return FService->DroitDEcrireDans(ACheminUnc);
}

String TClientBasNiveauSvcMaj::GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) {
  VerifierPret();
  return FService->GetJournal(ACategories, AIndiceJournal);
}

bool TClientBasNiveauSvcMaj::InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) {
  VerifierPret();
  return FService->InstallerVersionAEchoue(FIdentite.IdProcessus, static_cast<TBytes>(AVersion), AIntervalle);
}

IServiceSvcMajMajeure* TClientBasNiveauSvcMaj::ServiceMajeur() const {
  // Readiness is tested first, so a lost link is reported as such and not as a missing capability.
  VerifierPret();
  if (!FServiceMajeur) throw EAbort(ChargerRessource(SSvcMajSansCapaciteMiseAJourMajeure));
  return FServiceMajeur.Get();
}

String TClientBasNiveauSvcMaj::CheminVerifie(const String& AChemin) const {
  // An empty path passes unchanged. Any other must lie in the installation folder and pass the
  // owner and mode tests, or an exception is raised, so callers never receive a refused path.
  if (AChemin.empty() || EstExecutableInstalleSvcMaj(AChemin, FParametres.DossierInstallation)) return AChemin;
  throw Exception(Format(ChargerRessource(SCheminNonInstalleSvcMaj), {AChemin}));
}

String TClientBasNiveauSvcMaj::LaVersionEstInstallee(const TypeVersion& AVersion) {
  return CheminVerifie(ServiceMajeur()->LaVersionEstInstallee(FIdsProduit, FMeilleurIdProduit, FIdentite.NomComposant,
                                                              FIdentite.PaysDistrib, AVersion));
}

String TClientBasNiveauSvcMaj::InstallerVersionMajeure(const TypeVersion& AVersion) {
  IServiceSvcMajMajeure* s = ServiceMajeur();
  const String LNom = FParametres.InformationApplication->GetLibelleVersion(AVersion, 4, CLibelleAvecGenre);
  return CheminVerifie(s->InstallerVersionMajeure(FIdentite.IdProcessus, FMeilleurIdProduit, LNom, AVersion));
}

bool TClientBasNiveauSvcMaj::ArretPossible(bool, String& ARaisonRefus) {
  // Cleared so that no earlier text remains beside an acceptance.
  ARaisonRefus.clear();
  return true;
}

void TClientBasNiveauSvcMaj::Abonner(IAbonneClientSvcMaj* AAbonne) { FAbonnes->Abonner(AAbonne, false); }
void TClientBasNiveauSvcMaj::Desabonner(IAbonneClientSvcMaj* AAbonne) { FAbonnes->Desabonner(AAbonne); }

// --- Connection

void TClientBasNiveauSvcMaj::Demarrer() {
  // A second call does not register the periodic service again; it only waits for the connection.
  if (!FServiceReconnexion) {
    FServiceReconnexion = NouveauRef<TServiceReconnexionServeurSvcMaj>(this);
    // The first retry is one interval away, because AttendreConnexion below makes an attempt at
    // once.
    FProchaineReconnexion = Maintenant() + CIntervalleReconnexionSvcMaj;
    TServicesApplication::Ajouter(FServiceReconnexion.Get(), dsiIdle, psiIndifferent, true);
  }
  AttendreConnexion();
}

void TClientBasNiveauSvcMaj::Connecter() {
  // During a stop for an update no new connection is opened.
  if (!FConnecteur || FArretPourMajEnCours) return;
  // Brings the known state up to date first: a channel already there ends the call, and a lost one
  // is forgotten before the new attempt.
  SurveillerConnexion();
  if (FImage) return;
  try {
    // An attempt still active without a channel opened nothing: a new one.
    if (FConnecteur->GetActif()) FConnecteur->SetActif(false);
    FConnecteur->SetActif(true);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // An ordinary failure is only kept as the last error; TickReconnexion tries again later.
    FDerniereErreur = e.Message();
  }
  // Looks at the result at once instead of relying on the connection event.
  SurveillerConnexion();
}

void TClientBasNiveauSvcMaj::AttendreConnexion() {
  if (FPret) return;
  TRef<TConditionAttenteSvcMajPretAServir> c =
      NouveauRef<TConditionAttenteSvcMajPretAServir>(this, FParametres.Horloge);
  // Subscribed before the attempt, so a disconnection or error during it already ends the wait.
  // The guard on the next line unsubscribes the condition on every way out, exceptions included.
  FInterlocuteur->GetAbonnes()->Abonner(c.Get());
  const auto LDesabonner = SurSortie([&] { FInterlocuteur->GetAbonnes()->Desabonner(c.Get()); });
  Connecter();
  // Skipped when the service became ready during Connecter. The wait can also end without a
  // connection, and no exception tells of it, so callers have to look at FPret.
  if (!FPret) FParametres.Attente->Attendre(c.Get(), static_cast<uint32_t>(CDelaiAttenteConnexionSvcMaj));
}

void TClientBasNiveauSvcMaj::TickReconnexion() {
  SurveillerConnexion();
  if (Maintenant() < FProchaineReconnexion) return;
  // Set before the attempt, so that one that fails or raises is also followed by a full interval.
  FProchaineReconnexion = Maintenant() + CIntervalleReconnexionSvcMaj;
  Connecter();
}

void TClientBasNiveauSvcMaj::SurveillerConnexion() {
  if (!FInterlocuteur) return;
  TRef<IInterlocuteur> LImage;
  for (const auto& i : FInterlocuteur->GetInterlocuteursConnectes())
    if (i->EstImage()) {
      LImage = i;
      break;
    }
  // The same channel as before, or none both times, means nothing to do; this is what makes
  // repeated calls harmless.
  if (LImage.Get() == FImage.Get()) return;
  // When one channel replaced another, the old proxies are dropped before those of the new one are
  // loaded.
  if (FImage) SurDeconnexion();
  if (LImage) SurConnexion(LImage.Get());
}

void TClientBasNiveauSvcMaj::SurConnexion(IInterlocuteur* AImage) {
  // Recorded before the proxies are loaded, so that a call of SurveillerConnexion during the
  // loading finds this channel known and does not start over.
  FImage = TRef(AImage);
  try {
    AImage->ChargerProxies(nullptr);
    TListeProxiesServicesInvocables* l = AImage->GetListeProxies();
    FService = l->GetService<IServiceSvcMaj>();
    TRef<IServiceSvcMajMajeure> m;
    // The major-update interface is optional: without it FServiceMajeur stays empty and only the
    // operations that need it refuse.
    if (l->TryGetService(m)) FServiceMajeur = m;
  } catch (const Exception& e) {
    // A peer without the service's interface: not the update service; its channel is let go.
    FService = nullptr;
    FServiceMajeur = nullptr;
    FDerniereErreur = e.Message();
    // The exception for an unregistered proxy is kept back even when it counts as serious, as it
    // only tells that the peer lacks the interface; other serious ones go on to the caller.
    if (EstGraveNePasIgnorer(e) && !dynamic_cast<const EProxyNonRecense_GraveNePasIgnorer*>(&e)) throw;
  }
}

void TClientBasNiveauSvcMaj::SurDeconnexion() {
  // Readiness belongs to one connection: the next one must announce itself again through
  // PretAServir.
  FPret = false;
  FService = nullptr;
  FServiceMajeur = nullptr;
  FImage = nullptr;
}

// --- What the service calls

void TClientBasNiveauSvcMaj::SurPretAServir() {
  // The announcement may come before the connection has been noted; this loads the proxies first,
  // so that FPret does not precede FService.
  SurveillerConnexion();
  if (!FArretPourMajEnCours) FPret = true;
}

void TClientBasNiveauSvcMaj::SurNouvelleVersionDisponible(const TypeVersion& AVersion) {
  // With 2.0 as best version, an announced 2.0 becomes available. An announced 2.1 takes its place
  // only under osmDerniereVersion and is otherwise ignored, as is any older version.
  if (AVersion == FMeilleureVersion) {
    FMeilleureVersionDisponible = true;
  } else if (FParam.OptionsMaj.Contient(osmDerniereVersion) && AVersion > FMeilleureVersion) {
    FMeilleureVersion = AVersion;
    FMeilleureVersionDisponible = true;
  }
  ArmerNotice();
}

void TClientBasNiveauSvcMaj::SurProgressionTelechargement(int32_t, int32_t) {}

TypeInfoMajSvcMaj TClientBasNiveauSvcMaj::SurGetInfoMaj() {
  // Computed afresh so that the answer follows the current FParam.
  CalculerOptionsEffectives();
  return FIdentite;
}

bool TClientBasNiveauSvcMaj::SurArretPossiblePourMaj(String& ARaisonRefus) {
  const bool r = ArretPossible(true, ARaisonRefus);
  // A refusal also withdraws the scheduled notice, since the update it announces will not take
  // place now.
  if (!r) FNotificateur->AnnulerMaj();
  return r;
}

void TClientBasNiveauSvcMaj::SurArretPourMaj(bool& ARelancer) {
  // A program started with the "maj" parameter is not to be started again afterwards; any other
  // is.
  ARelancer = !FParametres.LancePourMaj;
  FPret = false;
  // Both flags are set before the application is told to end, so that neither a tick nor a late
  // PretAServir brings the connection back meanwhile.
  FArretPourMajEnCours = true;
  if (FParametres.TerminerApplication) FParametres.TerminerApplication();
  FAbonnes->Invoquer()->SurArretPourMaj();
}

void TClientBasNiveauSvcMaj::SurChangementConfigHttp() {
  // Without a ready service the call does nothing and raises nothing, unlike the operations that
  // go through VerifierPret.
  if (FPret && FService) FService->ValiderParametresWinhttp();
}
