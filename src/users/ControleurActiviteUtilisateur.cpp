/*
 * Counts down the user's inactivity with one main-loop timer whose interval is also the on/off
 * state: 0 means off. Demarrer starts the countdown, each counted activity starts it again from
 * the full delay, and SurMinuterie ends it by calling SurDelaiEcoule. The delay is bounded whether
 * it is given, set or read from the parameters file.
 */
#include "ControleurActiviteUtilisateur.h"

#include "application/PersistanceParametresApplicatif.h"
#include "base/BoucleApplication.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "platform/BouclePrincipale.h"

namespace {
constexpr char16_t CNoeudControleur[] = u"ControleurActiviteUtilisateur";
TControleurActiviteUtilisateur* GCourant = nullptr;
}  // namespace

// Takes 64 bits so that a large stored number is bounded before it is narrowed. Examples: -5 gives
// 0, 30 gives 60, 600 stays 600 and 100000 gives 86400.
int32_t BornerDelaiVerrouillage(int64_t ADelai) {
  if (ADelai <= 0) return 0;
  if (ADelai < CDelaiVerrouillageMin) return CDelaiVerrouillageMin;
  if (ADelai > CDelaiVerrouillageMax) return CDelaiVerrouillageMax;
  return static_cast<int32_t>(ADelai);
}

TControleurActiviteUtilisateur::TControleurActiviteUtilisateur(IPersistanceParametresApplicatif* APersistance,
                                                               int32_t ADelai)
    : TImplemente(true), FPersistance(APersistance) {
  Horloge = [] { return DateHeureDepuisTickCount(TickCountCourant(), false); };
  GCourant = this;
  FDateHeureVerrouillage = Horloge();
  FMinuterie = TBoucleApplication::Get().CreerMinuterie([this] { SurMinuterie(); });
  FMinuterie->SetIntervalle(0);
  if (ADelai != 0)
    FDelai = BornerDelaiVerrouillage(ADelai);
  else
    AppliquerDelaiParDefaut();
  // Comes last because a readable persisted delay wins over both ADelai and the default.
  LireDelaiPersiste();
}

TControleurActiviteUtilisateur::~TControleurActiviteUtilisateur() {
  // A controller created later has already taken the place and must keep it.
  if (GCourant == this) GCourant = nullptr;
}

TControleurActiviteUtilisateur* TControleurActiviteUtilisateur::Courant() noexcept { return GCourant; }

uint32_t TControleurActiviteUtilisateur::GetIntervalleMinuterie() const { return FMinuterie->GetIntervalle(); }

bool TControleurActiviteUtilisateur::EstActif() { return FMinuterie->GetIntervalle() != 0; }

void TControleurActiviteUtilisateur::Arreter() {
  FMinuterie->SetIntervalle(0);
  FAbonne = nullptr;
}

void TControleurActiviteUtilisateur::Demarrer(IInterface* AAbonne) {
  if (GetDelai() != 0) {
    // A running countdown is left alone; a delay changed by SetDelai is taken up at the next
    // counted activity.
    if (!EstActif()) RelancerMinuterie();
  } else {
    FMinuterie->SetIntervalle(0);
  }
  if (FAbonne.Get() != AAbonne) FAbonne = TRef(AAbonne);
}

void TControleurActiviteUtilisateur::SetDelai(int32_t ADelai) {
  FDelai = BornerDelaiVerrouillage(ADelai);
  EcrireDelaiPersiste();
}

void TControleurActiviteUtilisateur::RelancerMinuterie() {
  // The countdown starts again from the full delay.
  FMinuterie->SetIntervalle(static_cast<uint32_t>(GetDelai()) * 1000u);
  FDateHeureVerrouillage = Horloge() + static_cast<double>(static_cast<uint32_t>(GetDelai())) / 86400.0;
}

void TControleurActiviteUtilisateur::SignalerActivite(TypeActiviteUtilisateur AActivite, int32_t AX, int32_t AY,
                                                      bool AApplicationActive) {
  if (!EstActif()) return;
  if (AActivite == auDeplacementSouris) {
    if (!AApplicationActive || (AY == FDerniereOrdonneeSouris && AX == FDerniereAbscisseSouris)) return;
    FDerniereOrdonneeSouris = AY;
    FDerniereAbscisseSouris = AX;
  }
  RelancerMinuterie();
}

void TControleurActiviteUtilisateur::SurMinuterie() {
  // SurDelaiEcoule may release the last outside reference; this one keeps the object alive until
  // the timer has been stopped below.
  TRef<IControleurActiviteUtilisateur> LGarde(this);
  SurDelaiEcoule();
  FMinuterie->SetIntervalle(0);
}

void TControleurActiviteUtilisateur::LireDelaiPersiste() {
  if (!FPersistance) return;
  TNoeudXml LNoeud = TXMLUtils::SelectionnerNoeud(FPersistance->GetNodeRoot(), CNoeudControleur);
  TNoeudXml LTexte = TXMLUtils::SelectionnerNoeud(LNoeud, u"Delai/text()");
  int64_t v = 0;
  // A missing node or a text that is not an integer leaves the delay already chosen; a stored 0
  // turns the watch off.
  if (LTexte && TryTexteEnEntier64(LTexte.ValeurNoeud(), v)) FDelai = BornerDelaiVerrouillage(v);
}

void TControleurActiviteUtilisateur::EcrireDelaiPersiste() {
  if (!FPersistance) return;
  TNoeudXml LNoeud;
  FPersistance->AjouterNoeud(CNoeudControleur, 1, true, LNoeud);
  TXMLUtils::AjouterNoeudInt(LNoeud, u"Delai", FDelai);
  FPersistance->EcrireFichier();
}
