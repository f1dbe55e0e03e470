/*
 * Plays the update service inside the test process, over a named pipe. Ecouter builds the
 * connector and the interlocutor, publishes the implementation through server proxies and only
 * then opens the pipe. From there an idle service calls Servir on each turn, which compares the
 * connected interlocutors with the known consoles, drops those that left and greets those that
 * came. Requests from a console reach the implementation, which notes the call and answers from
 * its public fields. Arreter takes the whole chain down again, and the destructor goes through it
 * too.
 */
#include "ServiceSvcMajEssai.h"

#include "base/Format.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/PointDAttache.h"
#include "communication/ServiceProxies.h"
#include "serialization/Formateur.h"

namespace {

// Decodes the bytes received into a version, so that the noted calls hold readable text that tests
// can compare.
std::string VersionEssaiSvcMaj(const TBytes& AOctets) { return ChaineVersUtf8(TypeVersion(AOctets).EnChaine()); }

// Ties the idle turn to Servir through a plain pointer that does not keep the service alive. The
// owner must call Oublier before it goes; after that a turn does nothing.
class TServiceIdleSvcMajEssai : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceIdleSvcMajEssai(TServiceSvcMajEssai* AService)
      : TServiceOrvikNonReentrant(true), FService(AService) {}
  bool Executer() override {
    if (FService) FService->Servir();
    return true;
  }
  void Oublier() { FService = nullptr; }

 private:
  TServiceSvcMajEssai* FService;
};

}  // namespace

// --- The operations

void TImplServiceSvcMajEssai::ChangerOptionsMaj(uint32_t, TypeOptionsSvcMaj AOptions, int32_t AHeure) {
  // Only the first byte of the options is noted, followed by the hour.
  Noter("ChangerOptionsMaj " + std::to_string(AOptions.Octets[0]) + " " + std::to_string(AHeure));
}
int32_t TImplServiceSvcMajEssai::ChercherDerniereVersion(uint32_t, bool AForcer, TBytes& AVersion) {
  Noter(std::string("ChercherDerniereVersion ") + (AForcer ? "force" : "cache"));
  AVersion = static_cast<TBytes>(Derniere);
  return 0;
}
bool TImplServiceSvcMajEssai::VersionDisponible(uint32_t, const TBytes& AVersion) {
  Noter("VersionDisponible " + VersionEssaiSvcMaj(AVersion));
  return Disponible;
}
void TImplServiceSvcMajEssai::TelechargerVersion(uint32_t, const TBytes& AVersion) {
  Noter("TelechargerVersion " + VersionEssaiSvcMaj(AVersion));
  // The call is noted before the error is raised, so a test can count the attempts that failed.
  if (ErreurTelechargement) throw EResultat(ErreurTelechargement.Get());
}
int32_t TImplServiceSvcMajEssai::NombreAutresClientsDeMemeExecutable(uint32_t) {
  Noter("NombreAutresClientsDeMemeExecutable");
  return AutresClients;
}
void TImplServiceSvcMajEssai::InstallerVersion(uint32_t, const TBytes& AVersion) {
  Noter("InstallerVersion " + VersionEssaiSvcMaj(AVersion));
}
bool TImplServiceSvcMajEssai::ServiceTelechargementAccessible() {
  Noter("ServiceTelechargementAccessible");
  return Accessible;
}
bool TImplServiceSvcMajEssai::DroitDEcrireDans(const String& ACheminUnc) {
  Noter("DroitDEcrireDans " + ChaineVersUtf8(ACheminUnc));
  return Droit;
}
String TImplServiceSvcMajEssai::GetJournal(const std::vector<String>& ACategories, int32_t AIndice) {
  // Each category is preceded by a space: categories A and B with index 2 are noted as "GetJournal
  // A B 2".
  std::string c;
  for (const String& s : ACategories) c += " " + ChaineVersUtf8(s);
  Noter("GetJournal" + c + " " + std::to_string(AIndice));
  return Journal;
}
bool TImplServiceSvcMajEssai::InstallerVersionAEchoue(uint32_t, const TBytes& AVersion, int32_t AIntervalle) {
  Noter("InstallerVersionAEchoue " + VersionEssaiSvcMaj(AVersion) + " " + std::to_string(AIntervalle));
  return Echoue;
}
void TImplServiceSvcMajEssai::ChercherDerniereVersionEx(uint32_t, bool AForcer, TBytes& AVersion) {
  Noter(std::string("ChercherDerniereVersionEx ") + (AForcer ? "force" : "cache"));
  AVersion = static_cast<TBytes>(Derniere);
}
String TImplServiceSvcMajEssai::LaVersionEstInstallee(const std::vector<String>& AIDsProduit,
                                                      const String& AMeilleurIDProduit, const String& AIDComposante,
                                                      const String& AIDPaysDistribution, const TypeVersion& AVersion) {
  std::string ids;
  // Each identifier is followed by a comma, the last one included: "X,Y,".
  for (const String& s : AIDsProduit) ids += ChaineVersUtf8(s) + ",";
  Noter("LaVersionEstInstallee " + ids + " " + ChaineVersUtf8(AMeilleurIDProduit) + " " +
        ChaineVersUtf8(AIDComposante) + " " + ChaineVersUtf8(AIDPaysDistribution) + " " +
        ChaineVersUtf8(AVersion.EnChaine()));
  return CheminMajeur;
}
String TImplServiceSvcMajEssai::InstallerVersionMajeure(uint32_t, const String& AMeilleurIDProduit,
                                                        const String& ANomCommercial, const TypeVersion& AVersion) {
  Noter("InstallerVersionMajeure " + ChaineVersUtf8(AMeilleurIDProduit) + " " + ChaineVersUtf8(ANomCommercial) + " " +
        ChaineVersUtf8(AVersion.EnChaine()));
  return CheminMajeur;
}

// --- The service

TServiceSvcMajEssai::TServiceSvcMajEssai(IAttente* AAttente, bool AAvecMajeure)
    : FAttente(AAttente), FAvecMajeure(AAvecMajeure) {
  DemarrerSvcMaj();
  ActiverServiceProxies();
  FFabrique = NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypeClientSvcMaj, AAttente);
  FServiceIdle = NouveauRef<TServiceIdleSvcMajEssai>(this);
  TServicesApplication::Ajouter(FServiceIdle.Get(), dsiIdle, psiIndifferent, true);
}

TServiceSvcMajEssai::~TServiceSvcMajEssai() {
  SansLever("~TServiceSvcMajEssai", [&] {
    // The idle service must lose its pointer before it is removed and before the pipe closes, so
    // that a late turn cannot enter a service being destroyed. The cast holds because the
    // constructor stores no other type here.
    static_cast<TServiceIdleSvcMajEssai*>(FServiceIdle.Get())->Oublier();
    TServicesApplication::Enlever(FServiceIdle.Get());
    Arreter();
  });
}

// Sets everything up while the connector is still inactive: a console that connects at once then
// finds the proxies already published.
void TServiceSvcMajEssai::Ecouter() {
  using namespace ModesTubes;
  // FILE_FLAG_FIRST_PIPE_INSTANCE makes the creation fail when a pipe of this name already exists,
  // so the tests do not share a pipe with another service. The descriptor's single entry grants
  // full access to the owner.
  TRef<IPointDAttacheCanauxCommunication> p(NouveauRef<TPointDAttacheServeurTubesNommes>(
      true, String(CNomTubeSvcMaj), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, PIPE_UNLIMITED_INSTANCES, 65536, 65536, 50, u"D:(A;;GA;;;OW)"_s));
  FConnecteur =
      NouveauRef<TConnecteurServiceCommunication>(true, p.Get(), FAttente.Get(), FFabrique.Get(), CFormatEchange3);
  FConnecteur->DefinirBoucleSurThreadService(true);
  FInterlocuteur = CreerInterlocuteurServiceCommunication(1, FConnecteur.Get(), {}, {}, &TFSSerialisationGeneriqueV1);
  // The implementation has two interface bases, so the cast names the one to go through. Both
  // proxies then share this single reference, and both sets of calls land in the same Appels.
  const TRef<IInterface> LService(static_cast<IServiceSvcMaj*>(FImpl.Get()));
  FInterlocuteur->GetListeProxies()->AjouterProxy(
      std::make_shared<TProxyServeur>(Dispatcheur_IServiceSvcMaj(), LService));
  if (FAvecMajeure)
    FInterlocuteur->GetListeProxies()->AjouterProxy(
        std::make_shared<TProxyServeur>(Dispatcheur_IServiceSvcMajMajeure(), LService));
  FConnecteur->SetActif(true);
}

// The consoles go first, since they hold references to interlocutors and their services; then the
// link is cut, the proxies are emptied and the connector is stopped and detached. The null checks
// allow a call before Ecouter or a second call, as when the destructor follows an explicit
// Arreter.
void TServiceSvcMajEssai::Arreter() {
  FConsoles.clear();
  if (FInterlocuteur) {
    FInterlocuteur->SetConnecte(false);
    FInterlocuteur->GetListeProxies()->Vider();
  }
  if (FConnecteur) FConnecteur->SetActif(false);
  FInterlocuteur = nullptr;
  if (FConnecteur) FConnecteur->SetPointDAttache(nullptr);
  FConnecteur = nullptr;
}

void TServiceSvcMajEssai::Servir() {
  // Idle turns also come before Ecouter and after Arreter.
  if (!FInterlocuteur) return;
  // Consoles gone.
  std::vector<TConsole> LRestent;
  const auto LConnectes = FInterlocuteur->GetInterlocuteursConnectes();
  // Consoles are matched by the address of their interlocutor. With A and B known and B and C
  // connected, B is kept with its services, A is dropped and C is taken below. The order of
  // arrival is preserved.
  for (auto& c : FConsoles)
    for (const auto& i : LConnectes)
      if (i.Get() == c.Image.Get()) {
        LRestent.push_back(c);
        break;
      }
  FConsoles = std::move(LRestent);
  for (const auto& i : LConnectes) {
    if (!i->EstImage()) continue;
    bool LConnue = false;
    for (const auto& c : FConsoles) LConnue = LConnue || c.Image.Get() == i.Get();
    if (LConnue) continue;
    TConsole c;
    c.Image = i;
    // Recorded before its proxies are loaded: if a later step raises, the next turn does not take
    // the same console twice.
    FConsoles.push_back(c);
    i->ChargerProxies(nullptr);
    FConsoles.back().Service = i->GetListeProxies()->GetService<IServiceClientSvcMaj>();
    FConsoles.back().Notif = i->GetListeProxies()->GetService<INotifClientSvcMaj>();
    // With PretAuto false the services are loaded but no call is made, leaving the test to make
    // them itself through Console() and NotifConsole().
    if (!PretAuto) continue;
    Infos.push_back(FConsoles.back().Service->GetInfoMaj());
    FConsoles.back().Notif->PretAServir();
  }
}

TRef<IServiceClientSvcMaj> TServiceSvcMajEssai::Console() {
  // The first console is the oldest one still connected.
  return FConsoles.empty() ? nullptr : FConsoles.front().Service;
}
TRef<INotifClientSvcMaj> TServiceSvcMajEssai::NotifConsole() {
  return FConsoles.empty() ? nullptr : FConsoles.front().Notif;
}
