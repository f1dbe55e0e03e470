/*
 * Runs both ends of a test relay in process. TRelaisEssai::Publier builds a connector and an
 * interlocutor for an end point, attaches the test service, the authentication and the annex data,
 * and only then activates the connector. TClientRelaisEssai activates its own connector, waits for
 * the relay's image to appear, then reaches the relay through proxies made on that image, with the
 * login token kept in its token memory. The end points of one relay share a single session list,
 * which Arreter empties and drops. Both ends shut down through Liberer, whose order of steps
 * matters.
 */
#include "RelaisEssai.h"

#include <string>

#include "base/LanguesUI.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PointDAttacheServeurSocket.h"
#include "PublicationEssai.h"
#include "base/KVTickCount.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/DonneesAnnexes.h"
#include "communication/PointDAttacheSocket.h"
#include "communication/ServiceProxies.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "users/GestionDonneesAnnexesJetonsLogin.h"
#include "users/Utilisateurs.h"

namespace {

// A wait condition made of a test and a deadline.
class TConditionFonction : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  // ACondition is kept by reference, not copied: the function must outlive this object's use.
  // AttendreQue meets this because its argument lives until the wait has returned.
  TConditionFonction(const std::function<bool()>& ACondition, int64_t ADelai)
      : TImplemente(true), FCondition(ACondition), FEcheance(TickCountCourant() + ADelai) {}
  // The test runs before the deadline is looked at, so a condition that becomes true at the last
  // check still counts as met. A stop request or an expired deadline also ends the wait but leaves
  // FAtteinte false, which is how AttendreQue tells success from giving up.
  bool EstAtteinte(bool AArretDemande, bool) override {
    if (FCondition()) {
      FAtteinte = true;
      return true;
    }
    return AArretDemande || TickCountCourant() >= FEcheance;
  }
  bool FAtteinte = false;

 private:
  const std::function<bool()>& FCondition;
  int64_t FEcheance;
};

// Relay and client both build their connector here, so the two ends speak the same exchange
// format; changing it for one end alone would leave them unable to agree.
TRef<IConnecteurServiceCommunication> NouveauConnecteur(IPointDAttacheCanauxCommunication* APointDAttache,
                                                        IAttente* AAttente,
                                                        IFabriqueInvocateursInterlocuteurs* AFabrique) {
  return TRef<IConnecteurServiceCommunication>(
      NouveauRef<TConnecteurServiceCommunication>(true, APointDAttache, AAttente, AFabrique, CFormatEchange14));
}

// The stack's traces (why a peer was dropped, rate-limited) go to the standard error.
class TAbonneTraces : public TAbonneInterlocuteurVide {
 public:
  TAbonneTraces() : TAbonneInterlocuteurVide(true) {}
  void SurTrace(const String& ATrace) override {
    std::fprintf(stderr, "relais : %s\n", ChaineVersUtf8(ATrace).c_str());
  }
};

// Takes both references by address and leaves them null. Empty references are accepted, so a
// second call does nothing, and the destructors can run after an explicit stop.
void Liberer(TRef<IConnecteurServiceCommunication>& AConnecteur, TRef<IInterlocuteur>& AInterlocuteur) {
  // The interlocutor lets its routes go first: the channels then close without
  // telling each other of every route that goes with them.
  if (AInterlocuteur) {
    AInterlocuteur->SetConnecte(false);
    AInterlocuteur->GetListeProxies()->Vider();
  }
  if (AConnecteur) AConnecteur->SetActif(false);
  // The interlocutor is let go while the connector it was created on still exists; the connector
  // then drops its end point and goes last.
  AInterlocuteur = nullptr;
  if (AConnecteur) AConnecteur->SetPointDAttache(nullptr);
  AConnecteur = nullptr;
}

// The relay's notifications, handed to its clients with its proxies.
class TDeclNotificationsRelais : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override { DeclarerProxy(Dispatcheur_IAbonneRelaisEssai()); }
};

// The client's own interlocutor, once the proxy service is installed (it publishes it).
TRef<IInterlocuteur> InterlocuteurClient(IConnecteurServiceCommunication* AConnecteur) {
  // InterlocuteurClient runs in the client constructor's initializer list, before the
  // constructor's body, so the activation has to happen here.
  ActiverServiceProxies();
  return CreerInterlocuteurServiceCommunication(CFonctionsClientRelaisEssai, AConnecteur);
}

}  // namespace

// Called for each publication: every interlocutor gets its own composite, while the token part is
// bound to the session list they share.
TRef<IGestionDonneesAnnexes> CreerGestionDonneesAnnexesRelais(IGestionSessionsUtilisateurs* ASessions) {
  return TGestionDonneesAnnexesComposee::Creer(
      {TGestionDonneesAnnexesJetonsLogin::CreerPourSessions(ASessions, false),
       TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
}

bool AttendreQue(IAttente* AAttente, const std::function<bool()>& ACondition, int64_t ADelai) {
  // A condition that already holds returns at once, without running the wait object or its idle
  // services.
  if (ACondition()) return true;
  TRef<TConditionFonction> c = NouveauRef<TConditionFonction>(ACondition, ADelai);
  AAttente->Attendre(c.Get(), ADelai);
  return c->FAtteinte;
}

// ---------------------------------------------------------------------------

std::vector<uint8_t> TServiceRelaisEssai::OuvrirSession(const String&) {
  // The same 32 random bytes go to the channel and into the answer, so that both ends hold the
  // same key.
  TBytes LCle(32, 0);
  GenererOctetsAleatoires(LCle.data(), LCle.size());
  // The caller's channel takes the key now; this answer still leaves under the control cipher.
  const TGUID LMoi = FInterlocuteur->GetIdentifiant();
  FInterlocuteur->EnvoyerParametreIntermediaire(LMoi, FInterlocuteur->GetIdAppelant(), LMoi, LCle);
  return std::vector<uint8_t>(LCle.begin(), LCle.end());
}

void TServiceRelaisEssai::Echouer(const String& AMessage) { throw EConvertError(AMessage); }

namespace {
// Adds in unsigned arithmetic, where overflow wraps, since signed overflow is undefined in C++.
// Additionner(2147483647, 1) sums to 2147483648 and comes back as -2147483648.
int32_t Somme32(std::initializer_list<int32_t> ATermes) {
  uint32_t s = 0;
  for (int32_t t : ATermes) s += static_cast<uint32_t>(t);
  return static_cast<int32_t>(s);
}
}  // namespace

int32_t TServiceRelaisEssai::Additionner(int32_t A, int32_t B) { return Somme32({A, B}); }

// The text counts by its length in string units: Petit(1, 2, 3, "abc") gives 1 + 2 + 3 + 3 = 9.
int32_t TServiceRelaisEssai::Petit(int32_t A, int32_t B, int32_t C, const String& ATexte) {
  return Somme32({A, B, C, static_cast<int32_t>(ATexte.size())});
}

// Signals through one notification proxy addressed to the relay's client type, not to the caller
// alone. The numbers run from 1 to ANombre, so a receiver can check order and losses; zero or a
// negative count sends nothing.
void TServiceRelaisEssai::Diffuser(const String& ATexte, int32_t ANombre) {
  TRef<IAbonneRelaisEssai> LAbonnes = CreerProxyClient<IAbonneRelaisEssai>(
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(FInterlocuteur, CTypeClientRelaisEssai), true);
  for (int32_t i = 1; i <= ANombre; ++i) LAbonnes->Signaler(ATexte, i);
}

// Calls the caller's own object back while its request is still being served: with AFois at 3 it
// receives 1, 2 and 3 before Rappeler returns.
void TServiceRelaisEssai::Rappeler(IRappelRelaisEssai* ARappel, int32_t AFois) {
  for (int32_t i = 1; i <= AFois; ++i) ARappel->Appeler(u"rappel"_s, i);
}

// Ends the whole process in the middle of the call, so the caller gets no answer. _exit runs no
// destructor and no exit handler and does not flush the C streams, hence the flush before it.
void TServiceRelaisEssai::Disparaitre() {
  std::fflush(nullptr);
  _exit(0);
}

// ---------------------------------------------------------------------------

TRelaisEssai::TRelaisEssai(IAttente* AAttente, TBaseUtilisateursRelais ABase)
    : FAttente(AAttente),
      FFabrique(NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypeClientRelaisEssai, AAttente)),
      FBase(std::move(ABase)) {
  ActiverServiceProxies();
  DemarrerUtilisateurs();
}

// Harmless after an explicit Arreter, which leaves no publication and no session list behind.
TRelaisEssai::~TRelaisEssai() { Arreter(); }

// The port is asked for after Publier has activated the connector: with APort at 0 the number is
// the kernel's choice, not the one given here.
uint16_t TRelaisEssai::EcouterTcp(const String& AAdresse, uint16_t APort) {
  TRef<TPointDAttacheServeurSocket> p = NouveauRef<TPointDAttacheServeurSocket>(true, AAdresse, APort);
  Publier(p.Get());
  return p->Port();
}

// The first-instance flag makes the creation fail when the pipe name is already taken, instead of
// joining another process's pipe. The security descriptor holds a single entry, which grants full
// access to the owner.
void TRelaisEssai::EcouterTube(const String& ANom) {
  using namespace ModesTubes;
  TRef<IPointDAttacheCanauxCommunication> p(NouveauRef<TPointDAttacheServeurTubesNommes>(
      true, ANom, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE, 0,
      PIPE_UNLIMITED_INSTANCES, 65536, 65536, 50, u"D:(A;;GA;;;OW)"_s));
  Publier(p.Get());
}

void TRelaisEssai::Publier(IPointDAttacheCanauxCommunication* APointDAttache) {
  // The sessions of the end points published together, with their identity factories and fillers: made
  // anew after a stop, whose emptying lets the factories go with the sessions.
  if (!FSessions) FSessions = CreerGestionSessionsRelais();
  TPublication p;
  p.Connecteur = NouveauConnecteur(APointDAttache, FAttente.Get(), FFabrique.Get());
  // The choice is made at publication: DefinirServeurAdministre does not alter end points already
  // published.
  p.Interlocuteur = FServeurAdministre.Actif
                        ? CreerInterlocuteurServiceCommunication(CFonctionsServeurAdministreEssai, p.Connecteur.Get(),
                                                                 DocumentServeurAdministreEssai(FServeurAdministre))
                        : CreerInterlocuteurServiceCommunication(CFonctionsRelaisEssai, p.Connecteur.Get());
  if (FServeurAdministre.Actif) PublierServeurAdministreEssai(p.Interlocuteur.Get());
  p.Interlocuteur->GetAbonnes()->Abonner(TRef<IAbonneInterlocuteur>(NouveauRef<TAbonneTraces>()).Get());
  // The main thread only waits: requests are read and dispatched there, unless asked otherwise.
  const char* LEnLigne = std::getenv("ORVIK_RELAIS_BOUCLE_EN_LIGNE");
  // Just the exact text "0" moves the loop to a thread of its own; an unset variable, an empty one
  // or "00" keeps it in the waits.
  p.Connecteur->DefinirBoucleSurThreadService(!LEnLigne || std::strcmp(LEnLigne, "0") != 0);
  PublierServiceEssai<IRelaisEssai>(p.Interlocuteur.Get(), NouveauRef<TServiceRelaisEssai>(p.Interlocuteur.Get()));
  TServiceAuthentificationRelais::Publier(p.Interlocuteur.Get(), FBase, FSessions.Get(), FAuthentification);
  SurveillerDeconnexionsRelais(p.Interlocuteur.Get(), FSessions.Get());
  p.Interlocuteur->SetGestionDonneesAnnexes(CreerGestionDonneesAnnexesRelais(FSessions.Get()).Get());
  TDeclProxyNotification::Declarer<TDeclNotificationsRelais>(
      *p.Interlocuteur->GetGestionnaireInvocateursMultiples(),
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(p.Interlocuteur.Get(), CTypeClientRelaisEssai));
  // Activation comes last, so a peer that connects at once finds the services, the authentication
  // and the annex data in place.
  p.Connecteur->SetActif(true);
  FPublications.push_back(std::move(p));
}

void TRelaisEssai::Arreter() {
  for (auto& p : FPublications) {
    // The subscribers go first, so the trace subscriber no longer writes while the channels close.
    if (p.Interlocuteur) p.Interlocuteur->GetAbonnes()->Vider();
    Liberer(p.Connecteur, p.Interlocuteur);
  }
  FPublications.clear();
  // The sessions are emptied once no end point can use them; the null reference makes the next
  // Publier create a new list.
  if (FSessions) FSessions->Vider();
  FSessions = nullptr;
}

// ---------------------------------------------------------------------------

TClientRelaisEssai::TClientRelaisEssai(IAttente* AAttente, IPointDAttacheCanauxCommunication* APointDAttache,
                                       bool ABoucleSurThreadAppelant)
    : FAttente(AAttente),
      FFabrique(NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypeClientRelaisEssai, AAttente)),
      FConnecteur(NouveauConnecteur(APointDAttache, AAttente, FFabrique.Get())),
      FInterlocuteur(InterlocuteurClient(FConnecteur.Get())),
      FMemorisation(NouveauRef<TMemorisationJetonLogin>()) {
  DemarrerUtilisateurs();
  AjouterInterfaceInvocable(Dispatcheur_IEssaiAuthentificationRelais());
  // Chosen before Connecter activates the connector.
  FConnecteur->DefinirBoucleSurThreadService(ABoucleSurThreadAppelant);
  AjouterInterfaceInvocable(Dispatcheur_IRelaisEssai());
  AjouterInterfaceInvocable(Dispatcheur_IAbonneRelaisEssai());
}

TClientRelaisEssai::~TClientRelaisEssai() { Deconnecter(); }

// IPv4 only: the text is converted as an AF_INET address, and the port is written into the
// structure afterwards.
TRef<IPointDAttacheCanauxCommunication> TClientRelaisEssai::PointDAttacheTcp(const String& AAdresse, uint16_t APort) {
  TypeAdresseWinsock a{};
  ChaineVersAdresseWinsock(a, AF_INET, AAdresse);
  SetPortIPv4(a, APort);
  return TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheClientSocket>(true, a));
}

TRef<IPointDAttacheCanauxCommunication> TClientRelaisEssai::PointDAttacheTube(const String& ANom) {
  using namespace ModesTubes;
  return TRef<IPointDAttacheCanauxCommunication>(
      NouveauRef<TPointDAttacheClientTubeNomme>(true, ANom, GENERIC_READ | GENERIC_WRITE, 0));
}

// After a timeout the connector stays active, so the image may still appear later; Deconnecter
// stops it.
bool TClientRelaisEssai::Connecter(int64_t ADelai, bool AChargerProxies) {
  FConnecteur->SetActif(true);
  if (!AttendreQue(
          FAttente.Get(), [this] { return Image() != nullptr; }, ADelai))
    return false;
  // What the relay's messages bring finds this client's token memory in the image's context.
  TRef<IInterlocuteur> LImage = Image();
  LImage->SetContexteSerialisationParent(
      TRef<IContexteSerialisation>(NouveauRef<TContexteSerialisationMemorisationJeton>(FMemorisation.Get())).Get());
  if (AChargerProxies) LImage->ChargerProxies(nullptr);
  return true;
}

// Searched anew at each call rather than cached, so the answer follows the connection. Peers that
// are not images, or whose function code differs from the relay's, are passed over.
TRef<IInterlocuteur> TClientRelaisEssai::Image() {
  if (!FInterlocuteur) return nullptr;
  for (const auto& i : FInterlocuteur->GetInterlocuteursConnectes())
    if (i->EstImage() && i->GetFonctions() == CFonctionsRelaisEssai) return i;
  return nullptr;
}

// Raises the closed-channel error when there is no image, so call it after Connecter has returned
// true.
TRef<IRelaisEssai> TClientRelaisEssai::Service() {
  TRef<IInterlocuteur> i = Image();
  if (!i) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  return CreerProxyClient<IRelaisEssai>(FFabrique->CreerInvocateur(i.Get(), i->GetIdInterlocuteurOrig(), 0, 0));
}

void TClientRelaisEssai::OuvrirSession() { Loguer(CLoginEssaiRelais, CMotDePasseEssaiRelais); }

TypeResultatEchangeLogin TClientRelaisEssai::Loguer(const String& ALogin, const String& AMotDePasse) {
  TRef<IInterlocuteur> LImage = Image();
  if (!LImage) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<IServiceASAuthentification> LService = LImage->GetListeProxies()->GetService<IServiceASAuthentification>();
  // The old token is forgotten before the exchange and the new one stored only after it succeeds:
  // when the login raises, the memory stays without a token. The channel key changes during the
  // exchange, as soon as the secret is handed over.
  FMemorisation->OublierJeton();
  TypeResultatEchangeLogin r =
      ExecuterEchangeLogin(LService.Get(), TypeLoginChiffre::Create(ALogin), MotDePasseChiffreTelQuel(AMotDePasse),
                           [&](const TBytes& ASecret) { ChangerCleChiffrementCanal(LImage.Get(), ASecret); });
  FMemorisation->MemoriserJeton(r.Jeton);
  return r;
}

void TClientRelaisEssai::Deconnecter() { Liberer(FConnecteur, FInterlocuteur); }

// Lists the preferred languages of the thread serving the call, as decimal identifiers: 1036 then
// 1033 gives "1036,1033", and no preference gives an empty text.
String TServiceRelaisEssai::LanguesDeLAppel() {
  String LTexte;
  for (uint16_t LId : LanguesUIPrefereesThread()) {
    if (!LTexte.empty()) LTexte += u",";
    LTexte += Utf8VersChaine(std::to_string(LId));
  }
  return LTexte;
}
