/*
 * Makes a thread wait until a condition answers that it may go on. AttendreDelai builds a deadline
 * on the wait's own clock and passes it to Attendre, which asks the condition, runs the idle
 * services if told to, sleeps on the event and the watched descriptors, and asks again. The
 * descriptors and their states sit in two parallel vectors without a lock, so they belong to the
 * waiting thread, while Reveiller merely signals the event.
 */
#include "Attente.h"

#include <algorithm>
#include <utility>

#include "ChaineRessource.h"
#include "KVTickCount.h"
#include "KVWinError.h"
#include "ServicesApplication.h"

namespace {
constexpr TChaineRessource SArretApplicationEnCours{u"Arrêt de l'application en cours..."};

class THorlogeTickCount : public TImplemente<TObjetInterfacableAtomique, IHorlogeAttente> {
 public:
  int64_t Maintenant() override { return TickCountCourant(); }
  uint32_t BorneSommeil(uint32_t ABorne) override { return ABorne; }
};
}  // namespace

IHorlogeAttente* HorlogeTickCount() {
  // The static reference owns the clock; the pointer returned is borrowed.
  static const TRef<IHorlogeAttente> LHorloge = NouveauRef<THorlogeTickCount>();
  return LHorloge.Get();
}

TRef<IHorlogeAttente> HorlogeDe(IInterface* AAttente) {
  if (TRef<IHorlogeAttente> LHorloge = AAttente ? Supports<IHorlogeAttente>(AAttente) : nullptr) return LHorloge;
  return TRef(HorlogeTickCount());
}

TConditionAttenteDelai::TConditionAttenteDelai(int64_t ADelai, IHorlogeAttente* AHorloge)
    : TImplemente(true),
      FHorloge(AHorloge ? AHorloge : HorlogeTickCount()),
      FEcheance(FHorloge->Maintenant() + ADelai) {}

bool TConditionAttenteDelai::EstAtteinte(bool AArretDemande, bool) {
  // FAtteinte latches the answer. The comparison is strict: made at 1000 with a delay of 200, the
  // condition is unmet at 1200 and met at 1201.
  FAtteinte = FAtteinte || AArretDemande || FHorloge->Maintenant() > FEcheance;
  return FAtteinte;
}

bool TConditionAttenteBouclePrincipale::EstAtteinte(bool, bool ABouclePrincipale) {
  if (!ABouclePrincipale) return false;
  // Invoquer answers false when work is left, hence the negation.
  return !TServicesApplication::Invoquer(dsiBouclePrincApp);
}

void AttendreDelai(IAttente* AAttente, int64_t ADelai) {
  if (ADelai == 0) return;
  // Deadline and sleeps must share one clock, or a wait on a test clock would compare simulated
  // time with real time.
  TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionAttenteDelai>(ADelai, HorlogeDe(AAttente).Get());
  AAttente->Attendre(LCondition.Get(), ADelai);
}

TRef<IConditionFinDAttente> CreerConditionAttenteBouclePrincipale() {
  return NouveauRef<TConditionAttenteBouclePrincipale>();
}

EAbort CreerExceptionArretApplication() { return EAbort(ChargerRessource(SArretApplicationEnCours)); }

TAttenteBloquante::TAttenteBloquante(bool AExecuterServicesOrvik, IHorlogeAttente* AHorloge)
    : FExecuterServicesOrvik(AExecuterServicesOrvik), FHorloge(AHorloge ? AHorloge : HorlogeTickCount()) {
  if (!FEvenement.Creer()) throw CreerExceptionDerniereErreurWindowsRes(SEchecCreationEvenement, u"eventfd");
}

void TAttenteBloquante::Reveiller(const void*) { FEvenement.Signaler(); }

void TAttenteBloquante::Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) {
  const uint32_t LBorne = DelaiVersTimeoutWindows(ADelai);
  // Counted down in the destructor so that an exception from the condition or a service leaves
  // EnAttente right.
  struct TCompte {
    std::atomic<int32_t>& F;
    explicit TCompte(std::atomic<int32_t>& A) : F(A) { F.fetch_add(1, std::memory_order_relaxed); }
    ~TCompte() { F.fetch_sub(1, std::memory_order_relaxed); }
  } LCompte(FCompteurAttentesEnCours);
  while (!ACondition->EstAtteinte(false, false)) {
    if (FExecuterServicesOrvik) {
      if (!TServicesApplication::Invoquer(dsiIdle)) continue;  // work left: no sleep
      // The services may just have met the condition; without this second question the thread
      // could sleep a full bound for nothing.
      if (ACondition->EstAtteinte(false, false)) break;
    }
    // Sized to the cap of 16 in SurveillerDescripteurReveil; raise both together.
    bool LPrets[16];
    FEvenement.Attendre(FHorloge->BorneSommeil(LBorne), FDescripteurs.data(), FDescripteurs.size(), LPrets);
    for (size_t i = 0; i < FDescripteurs.size(); ++i)
      if (LPrets[i])
        FEtatsDescripteurs[i] = TypeEtatDescripteur::edPret;
      else if (FEtatsDescripteurs[i] != TypeEtatDescripteur::edPret)
        FEtatsDescripteurs[i] = TypeEtatDescripteur::edCalme;
  }
}

bool TAttenteBloquante::SurveillerDescripteur(int ADescripteur) {
  return FExecuterServicesOrvik && SurveillerDescripteurReveil(ADescripteur);
}

bool TAttenteBloquante::SurveillerDescripteurReveil(int ADescripteur) {
  if (ADescripteur < 0 || FDescripteurs.size() >= 16) return false;
  if (std::find(FDescripteurs.begin(), FDescripteurs.end(), ADescripteur) == FDescripteurs.end()) {
    FDescripteurs.push_back(ADescripteur);
    FEtatsDescripteurs.push_back(TypeEtatDescripteur::edInconnu);
  }
  return true;
}

void TAttenteBloquante::OublierDescripteur(int ADescripteur) {
  auto it = std::find(FDescripteurs.begin(), FDescripteurs.end(), ADescripteur);
  if (it == FDescripteurs.end()) return;
  // States go first: the index comes from `it`, which erasing the descriptor invalidates.
  FEtatsDescripteurs.erase(FEtatsDescripteurs.begin() + (it - FDescripteurs.begin()));
  FDescripteurs.erase(it);
}

TypeEtatDescripteur TAttenteBloquante::EtatDescripteur(int ADescripteur) {
  auto it = std::find(FDescripteurs.begin(), FDescripteurs.end(), ADescripteur);
  if (it == FDescripteurs.end()) return TypeEtatDescripteur::edInconnu;
  // Reading resets the state, so the next call answers edSansSommeil until another sleep has
  // looked at the descriptor.
  return std::exchange(FEtatsDescripteurs[size_t(it - FDescripteurs.begin())], TypeEtatDescripteur::edSansSommeil);
}
