/*
 * Implements the console's view of one administered server: its state and labels, lock, sessions,
 * remembered credentials, progress windows and access to its remote services. The constructor
 * builds the session objects and AfterConstruction then registers the display refresher and wires
 * the connection action. Changes of state or labels are broadcast to subscribers, and login events
 * have a subscriber list of their own. Locking undoes what a login left behind: token, current
 * session and credentials. Times are read from Horloge, so deadlines and the clock that tests them
 * must agree.
 */
#include "GestionServeurAdministre.h"

#include <array>

#include "application/ApplicationOrvikVcl.h"
#include "application/InformationApplicationOrvik.h"
#include "base/ChaineRessource.h"
#include "base/EchappementSgml.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "communication/Invocation.h"
#include "servers/ServicesRelais.gen.h"
#include "system/I_DroitsWindows.h"

namespace {
inline constexpr TChaineRessource SEtatEteint{u"Eteint"};
inline constexpr TChaineRessource SEtatInaccessible{u"Inaccessible"};
inline constexpr TChaineRessource SEtatArrete{u"Arrêté"};
inline constexpr TChaineRessource SEtatEnService{u"En service"};
inline constexpr TChaineRessource SServiceLocalArrete{
    u"Le service système associé à ce serveur est arrêté, vous devez le redémarrer pour pouvoir piloter votre "
    u"serveur"};
// GetMessageInaccessible cuts this text at each "\r\n" and places the seven pieces by position. A
// translation or an edit must keep seven lines in this order.
inline constexpr TChaineRessource SVerificationsServeurInaccessible{
    u"Veuillez vérifier :\r\nque le serveur est démarré,\r\nque le serveur est administrable à distance,\r\nque votre "
    u"adresse IP est autorisée sur le serveur,\r\nque cet applicatif est compatible avec le serveur,\r\nles "
    u"paramètres de connexion\r\nVoir la dernière erreur"};
inline constexpr TChaineRessource SServeurInaccessible{u"Le serveur est inaccessible."};
// Takes eleven values: the title, the introduction, four list items, the link's target and text,
// then the id, title and text of the error block. The arguments in GetMessageInaccessible must
// follow this order.
inline constexpr char16_t CFormatServeurInaccessible[] =
    u"<div style=\"font-size: 12px;\"><p style=\"font-weight: bold;\">%s</p><div>%s</div><ul><li>%s</li><li>%s</"
    u"li><li>%s</li><li>%s</li><li><a href=\"%s\">%s</a></li></ul><div style=\"color: red;\" id=\"%s\" "
    u"title=\"%s\">%s</div></div>";
inline constexpr char16_t CIdErreurConnexion[] = u"IDErreurConnexion";
// Serves twice in ArreterApplication: as the deadline inside the wait condition and as the limit
// given to the wait itself.
constexpr int64_t CDelaiAttenteTraitementsArret = 2000;
constexpr int32_t CRoleConnexionPrincipale = 256;
inline constexpr TChaineRessource SSaisieLibellesServeur{u"Saisie des libellés du serveur"};

// Holds the label dialog shared by all servers. It is null until DefinirSaisieLibellesServeur sets
// it.
TRef<ISaisieLibellesServeur>& SaisieLibellesServeur() {
  static TRef<ISaisieLibellesServeur> GSaisie;
  return GSaisie;
}

// The display refresher of a server: updates its shown screens on each period.
class TGestionActualisationMoteurAffichage : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TGestionActualisationMoteurAffichage(TEntiteAdministrable* AServeur)
      : TImplemente(false), FServeur(AServeur) {}
  void Actualiser() override {
    TControleAffichageEntite* c = FServeur->GetControleAffichage();
    TCollectionAffichage* LCollection = FServeur->GetCollectionAffichage();
    // A server without a display control or collection has nothing to update.
    if (!c || !LCollection) return;
    TypeChangementsUpdateCollectionAffichage LChangements;
    LCollection->Update(nullptr, LChangements);
    // Screens are rebuilt just when the update reports a change, which spares a rebuild on each
    // idle period.
    if (!LChangements.IsEmpty()) c->Reconstruire();
  }

 private:
  TEntiteAdministrable* FServeur;  // not counted: the server owns this extension
};
}  // namespace

// --- Wait for the deferred treatments

TConditionAttenteTraitementDiffere::TConditionAttenteTraitementDiffere(IGestionTraitementDiffere* AGestion,
                                                                       int64_t AMaintenant)
    : TImplemente(true), FGestion(AGestion), FEcheance(AMaintenant + CDelaiAttenteTraitementsArret) {
  // Default clock. AMaintenant must come from the same clock as Horloge, or the deadline means
  // nothing; a caller with its own clock replaces this one, as ArreterApplication does.
  Horloge = [] { return TickCountCourant(); };
}

bool TConditionAttenteTraitementDiffere::EstAtteinte(bool AArretDemande, bool) {
  // The result latches: once reached, the condition stays reached even if new treatments are
  // queued. It ends on a stop request, a missing manager, an empty queue or the deadline. Created
  // at 10000, it ends at 12000 at the latest, that value included.
  if (!FTermine) FTermine = AArretDemande || !FGestion || !FGestion->TraitementsEnAttente() || Horloge() >= FEcheance;
  return FTermine;
}

// --- The server

TGestionServeurAdministre::TGestionServeurAdministre(IVerrouillageAdministrationAuthentification* AVerrouillage,
                                                     IGestionTraitementDiffere* AGestionTraitementDiffere,
                                                     IInformationApplication* AInformationConsole,
                                                     bool ACreationSuperAdministrateur, String AImage, String AImage64,
                                                     TypeGenreApplicationOrvik AGenre, IAttente* AAttente)
    : TImplemente(AVerrouillage, AGestionTraitementDiffere, std::move(AImage), std::move(AImage64)),
      FAttente(AAttente),
      FCreationSuperAdministrateur(ACreationSuperAdministrateur),
      FInformationConsole(AInformationConsole) {
  FVersionConsole = TypeVersion::Create(AInformationConsole->GetVersion(), 2);
  FMemorisationJeton = NouveauRef<TMemorisationJetonLogin>();
  FGestionSessionCourante = NouveauRef<TGestionSessionCourante>();
  FNotifieurChangementSession = NouveauRef<TNotifieurChangementSession>();
  FNotifieurEventImpactantSession = NouveauRef<TNotifieurEventImpactantSession>();
  // Takes the current-session holder and both notifiers, so these must be created first.
  FGestionSessions = NouveauRef<TGestionSessionsUtilisateurs>(AInformationConsole, FGestionSessionCourante.Get(),
                                                              FNotifieurChangementSession.Get(),
                                                              FNotifieurEventImpactantSession.Get());
  FInformationAttendue = NouveauRef<TInformationApplication>(
      AInformationConsole->GetCodeProduit(), AInformationConsole->GetProduit(), AGenre,
      AInformationConsole->GetVersion(), AInformationConsole->GetPlateforme(),
      AInformationConsole->GetPaysDistribution(), 0);
  // Until something else is assigned, the server is described by what the console expects: its own
  // product, version and platform, with the kind AGenre.
  FInformationApplication = FInformationAttendue;
  // A new server starts locked.
  FVerrouille = true;
  FLocal = false;
  FAdministrateurWindows = EstMembreAdministrateurs();
}

void TGestionServeurAdministre::AfterConstruction() {
  TImplemente::AfterConstruction();
  InitialiserSessions();
  EnregistrerExtension<TGestionActualisationMoteurAffichage>(NouveauRef<TGestionActualisationMoteurAffichage>(this),
                                                             true, true);
  FActionConnexion.IndexGroupe = 42;
  // The action's callbacks capture this object; the destructor resets the action so that they go
  // with it.
  FActionConnexion.SurMiseAJour = [this] { ActualiserActionConnexion(); };
  FActionConnexion.SurExecution = [this] { ExecuterActionConnexion(); };
}

void TGestionServeurAdministre::BeforeDestruction() {
  // Windows and session are closed before the base class runs its own part. Each step has its own
  // SansLever, so an error in the first does not skip the second.
  SansLever("TGestionServeurAdministre progressions", [&] { FermerProgressions(); });
  SansLever("TGestionServeurAdministre sessions", [&] {
    if (FGestionSessions) FGestionSessions->FermerSessionClientCourante();
  });
  TImplemente::BeforeDestruction();
}

TGestionServeurAdministre::~TGestionServeurAdministre() {
  SansLever("~TGestionServeurAdministre", [&] {
    FProgressions.clear();
    FActionConnexion = TActionServeur();
  });
}

void TGestionServeurAdministre::GetLibelleEtat(String& AImage, String& ALibelle) {
  AImage.clear();
  ALibelle.clear();
  const uint8_t LEtat = GetEtat();
  // States below "stopped" mean that no server was reached: a local one is shown as off, a remote
  // one as inaccessible, both without an image. A state that matches no case leaves both texts
  // empty.
  if (LEtat < CEtatServeurArrete) {
    ALibelle = ChargerRessource(FLocal ? SEtatEteint : SEtatInaccessible);
  } else if (LEtat == CEtatServeurArrete) {
    AImage = u"DiodeRouge";
    ALibelle = ChargerRessource(SEtatArrete);
  } else if (LEtat == CEtatServeurEnService) {
    AImage = u"DiodeVerte";
    ALibelle = ChargerRessource(SEtatEnService);
  }
}

void TGestionServeurAdministre::Verrouiller(bool AVerrouiller) {
  FVerrouille = AVerrouiller;
  // Unlocking changes the flag and nothing else; the rest of the method is the cleaning done by a
  // lock.
  if (!AVerrouiller) return;
  // Comes before the cleaning: a subscriber may still call the server to log out, which it does
  // while the token and the session exist.
  FAbonnesLogin.Diffuser([](IAbonneEvenementLoginServeurAdministre& a) { a.SurDeLogin(true); });
  FMemorisationJeton->OublierJeton();
  FGestionSessions->FermerSessionClientCourante();
  // Empty values erase the remembered login and password.
  MemoriserIdentifiants(String(), TTexteSecret());
}

String TGestionServeurAdministre::GetMessageInaccessible() {
  if (FLocal) return ChargerRessource(SServiceLocalArrete);
  std::array<String, 7> l;
  const String LTexte = ChargerRessource(SVerificationsServeurInaccessible);
  size_t LDebut = 0;
  for (size_t i = 0; i < l.size(); ++i) {
    // The last piece takes all the remaining text. For the others the search starts at LDebut:
    // "Veuillez vérifier :" ends at 19, so the next piece starts at 21, after the two characters
    // of "\r\n".
    const size_t LFin = i + 1 < l.size() ? LTexte.find(u"\r\n", LDebut) : String::npos;
    l[i] = EchapperCaracteresSgml(
        StringView(LTexte).substr(LDebut, LFin == String::npos ? String::npos : LFin - LDebut), false);
    // A text with fewer lines ends the loop early and leaves the remaining pieces empty.
    if (LFin == String::npos) break;
    LDebut = LFin + 2;
  }
  // The key lands in attributes: quotes are escaped there.
  const String LCle = EchapperCaracteresSgml(FCle, true);
  return Format(CFormatServeurInaccessible, ChargerRessource(SServeurInaccessible), l[0], l[1], l[2], l[3], l[4], LCle,
                l[5], String(CIdErreurConnexion), LCle, l[6]);
}

void TGestionServeurAdministre::AffecterLibelles(const String& ANom, const String& ADescriptif) {
  // Unchanged labels cause no broadcast, so a periodic refresh may call this freely.
  if (ANom == FNom && ADescriptif == FDescriptif) return;
  FNom = ANom;
  FDescriptif = ADescriptif;
  FAbonnes.Diffuser([this](IAbonneGestionServeurAdministre& a) { a.SurModificationLibelles(this); });
}

void TGestionServeurAdministre::ForcerActualisationPendant(int64_t ADuree, int64_t AIntervalle) {
  // The base class takes an end time, not a duration: at 50000, a duration of 4000 gives an end at
  // 54000.
  TEntiteAdministrable::ForcerActualisation(true, Horloge() + ADuree, AIntervalle);
}

// Replaces the dialog used by ModifierLibelles. With a null one, ModifierLibelles ends without
// doing anything.
void DefinirSaisieLibellesServeur(ISaisieLibellesServeur* ASaisie) { SaisieLibellesServeur() = TRef(ASaisie); }

void TGestionServeurAdministre::ModifierLibelles() {
  if (!Deverrouiller()) return;
  // The dialog works on copies, so a cancel leaves the labels as they were.
  String LNom = FNom, LDescriptif = FDescriptif;
  TRef<ISaisieLibellesServeur> LSaisie = SaisieLibellesServeur();
  if (!LSaisie || !LSaisie->Saisir(ChargerRessource(SSaisieLibellesServeur), LNom, LDescriptif)) return;
  try {
    // The new labels go to the server and not into FNom and FDescriptif, which AffecterLibelles
    // updates. The refresh that follows is there to bring them back.
    GetServiceAdministrationApplicatifServeur()->AffecterLibelles(LNom, LDescriptif);
    ForcerActualisation();
  } catch (const Exception& e) {
    // A missing service is shown to the user like an ordinary error, even when it counts as grave;
    // other grave errors go on to the caller.
    if (EstGraveNePasIgnorer(e) && !dynamic_cast<const EProxyNonRecense_GraveNePasIgnorer*>(&e)) throw;
    if (TApplicationPlateforme* p = ApplicationPlateforme())
      p->AfficherErreur(e.Message());
    else
      throw;
  }
}

void TGestionServeurAdministre::MemoriserIdentifiants(const String& ALogin, const TTexteSecret& AMotDePasse) {
  // The lifetime starts again at each call, also when the values are being erased.
  FEcheanceIdentifiants = Horloge() + CDureeIdentifiantsMemorises;
  FLoginMemorise = ALogin.empty() ? TypeLoginChiffre() : TypeLoginChiffre::Create(ALogin);
  // The password as typed: it is never trimmed.
  FMotDePasseMemorise = AMotDePasse.empty() ? TypeMotDePasseChiffre() : MotDePasseChiffreTelQuel(AMotDePasse.Vue());
}

bool TGestionServeurAdministre::ExtraireIdentifiants(String& ALogin, TTexteSecret& AMotDePasse) {
  // Past the deadline both values are erased; at the exact deadline they are still valid.
  if (Horloge() > FEcheanceIdentifiants) {
    FLoginMemorise = TypeLoginChiffre();
    FMotDePasseMemorise = TypeMotDePasseChiffre();
  }
  // A login without a password, or the reverse, is of no use and counts as nothing remembered.
  if (FLoginMemorise.FValeurChiffree.empty() || FMotDePasseMemorise.FValeurChiffree.empty()) return false;
  const String LLogin = FLoginMemorise.ValeurEnClair();
  TTexteSecret LMotDePasse = FMotDePasseMemorise.ValeurSecrete();
  if (LLogin.empty() || LMotDePasse.empty()) return false;
  // The output parameters are written once everything has succeeded, so the caller's values
  // survive a false result.
  ALogin = LLogin;
  AMotDePasse = std::move(LMotDePasse);
  // The credentials serve once: a second call returns false until MemoriserIdentifiants is called
  // again.
  FLoginMemorise = TypeLoginChiffre();
  FMotDePasseMemorise = TypeMotDePasseChiffre();
  return true;
}

void TGestionServeurAdministre::AjouterProgression(const TGUID& AId, IProgression* AProgression) {
  // Replaces the window already kept under the same identifier, if there is one.
  FProgressions[AId] = TRef(AProgression);
}

void TGestionServeurAdministre::RetirerProgression(const TGUID& AId) { FProgressions.erase(AId); }

bool TGestionServeurAdministre::TryGetProgression(const TGUID& AId, TRef<IProgression>& AProgression) {
  auto it = FProgressions.find(AId);
  // An unknown identifier sets the output to null. A null window stored under a known one also
  // gives false.
  AProgression = it == FProgressions.end() ? nullptr : it->second;
  return AProgression.Get() != nullptr;
}

bool TGestionServeurAdministre::ProgressionAffichee() {
  for (const auto& [id, p] : FProgressions)
    if (p && p->EstAffichee()) return true;
  return false;
}

void TGestionServeurAdministre::FermerProgressions() {
  // Hides the windows but keeps them in the map; LibererProgressions is what lets them go.
  for (const auto& [id, p] : FProgressions)
    if (p) p->Masquer();
}

void TGestionServeurAdministre::LibererProgressions() {
  FermerProgressions();
  // Each window goes with its handle's last reference.
  std::map<TGUID, TRef<IProgression>> LProgressions;
  // The member map is emptied before any window is released. If a window's end leads back to
  // RetirerProgression, it finds an empty map and not one being destroyed.
  LProgressions.swap(FProgressions);
  LProgressions.clear();
}

TRef<IInterface> TGestionServeurAdministre::GetService(const TGUID& AGuid) {
  TRef<IInterface> r;
  // For callers that cannot do without the service; TryGetService reports its absence without
  // raising.
  if (!TryGetService(AGuid, r))
    throw EProxyNonRecense_GraveNePasIgnorer(Format(u"Service non recensé %s", AGuid.ToString()));
  return r;
}

TRef<IDroitAdministrationServeur> TGestionServeurAdministre::GetDroitAdministrationServeur() {
  TRef<ISessionUtilisateur> s = FGestionSessionCourante->GetSessionCourante();
  TRef<IInterface> d;
  // The right is an extension the session's fillers gave it.
  if (!s || !s->TryGetExtension(IDroitAdministrationServeur::IID, d)) return nullptr;
  // Detacher and Attacher move the single reference from one pointer to the other, leaving the
  // count unchanged. The cast relies on the extension having been asked for by this interface's
  // own identifier.
  return TRef<IDroitAdministrationServeur>::Attacher(static_cast<IDroitAdministrationServeur*>(d.Detacher()));
}

void TGestionServeurAdministre::ArreterApplication() {
  // Refreshes stop first, so that none runs on a server that is being shut down.
  SetActualisationActive(false);
  if (FCollectionAffichage) FCollectionAffichage->SetObjetAffichageCourant(nullptr);
  try {
    if (FControleAffichage) {
      FControleAffichage->MasquerEcrans();
      FControleAffichage->Reconstruire();
    }
    // Gives the queued treatments up to two seconds to finish while the server can still answer.
    // Without a waiter or a manager, the stop is sent at once.
    if (FAttente && FGestionTraitementDiffere) {
      TRef<TConditionAttenteTraitementDiffere> c =
          NouveauRef<TConditionAttenteTraitementDiffere>(FGestionTraitementDiffere.Get(), Horloge());
      // The deadline was computed from this server's Horloge, so the condition must read the same
      // clock.
      c->Horloge = Horloge;
      FAttente->Attendre(c.Get(), CDelaiAttenteTraitementsArret);
    }
    GetServiceAdministrationApplicatifServeur()->StopperApplication();
    if (FVerrouillage) FVerrouillage->SetVerrouille(true);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e) && !dynamic_cast<const EProxyNonRecense_GraveNePasIgnorer*>(&e)) throw;
    // A stopped server ends without answering: the lost connection is its success. Any other
    // error (a refusal, a missing service) is shown.
    TRef<IInterlocuteur> i = GetInterlocuteurDeRole(CRoleConnexionPrincipale);
    TApplicationPlateforme* p = ApplicationPlateforme();
    // The error is shown when the main connection still stands, since the server then did not go
    // down.
    if (p && i && i->EstConnecte()) p->AfficherErreur(e.Message());
  }
}

uint8_t TGestionServeurAdministre::NoterEtat(uint8_t AEtat) {
  if (AEtat != FEtat) {
    // Stored before the broadcast, so a subscriber that reads the state sees the new one. An
    // unchanged state notifies nobody.
    FEtat = AEtat;
    NotifierChangementEtat();
  }
  return AEtat;
}

void TGestionServeurAdministre::NotifierChangementEtat() {
  FAbonnes.Diffuser([this](IAbonneGestionServeurAdministre& a) { a.SurChangementEtat(this); });
}

// The typed accessors from here on save callers from naming the interface. The Get forms suit
// callers that need the service.
TRef<IServiceASOptionsDynamiquesServeur> TGestionServeurAdministre::GetServiceASOptionsDynamiquesServeur() {
  return GetServiceType<IServiceASOptionsDynamiquesServeur>();
}
TRef<IServiceASAdministrationDistance> TGestionServeurAdministre::GetServiceASAdministrationDistance() {
  return GetServiceType<IServiceASAdministrationDistance>();
}
// The TryGet forms suit servers that may not publish the service: false means absent, and the
// caller can go on without it.
bool TGestionServeurAdministre::TryGetServiceASAdministrationDistance(
    TRef<IServiceASAdministrationDistance>& AService) {
  return TryGetServiceType(AService);
}
TRef<IServiceASConnexionServeurSecondaire> TGestionServeurAdministre::GetServiceASConnexionServeurSecondaire() {
  return GetServiceType<IServiceASConnexionServeurSecondaire>();
}
bool TGestionServeurAdministre::TryGetServiceASConnexionServeurSecondaire(
    TRef<IServiceASConnexionServeurSecondaire>& AService) {
  return TryGetServiceType(AService);
}
TRef<IServiceASPublicationRelais> TGestionServeurAdministre::GetServiceASPublicationRelais() {
  return GetServiceType<IServiceASPublicationRelais>();
}
bool TGestionServeurAdministre::TryGetServiceASPublicationRelais(TRef<IServiceASPublicationRelais>& AService) {
  return TryGetServiceType(AService);
}
