#include "BoucleApplication.h"

#include <atomic>
#include <cstdio>
#include <system_error>

#include "KVWinError.h"
#include "ServicesApplication.h"

namespace {
// Read by other threads (Poster, Reveiller); written by the main thread only.
std::atomic<TBouclePrincipale*> GBoucle{nullptr};

TBouclePrincipale* Enregistrer(std::unique_ptr<TBouclePrincipale> ABoucle) {
  TBouclePrincipale* LBoucle = ABoucle.release();
  GBoucle.store(LBoucle, std::memory_order_release);
  TClasseFinalisable::EnregistrerFinalisation(&TBoucleApplication::Finaliser, cfFinalisationPrecoce);
  return LBoucle;
}
}  // namespace

TBouclePrincipale& TBoucleApplication::Get() {
  TBouclePrincipale* LBoucle = GBoucle.load(std::memory_order_acquire);
  if (LBoucle) return *LBoucle;
  try {
    return *Enregistrer(CreerBouclePrincipaleSansFenetre());
  } catch (const std::system_error& E) {
    const std::string LQuoi = E.what();  // "function: text"
    throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, E.code().value(),
                                         Utf8VersChaine(LQuoi.substr(0, LQuoi.find(':'))));
  }
}

void TBoucleApplication::Installer(std::unique_ptr<TBouclePrincipale> ABoucle) {
  if (GBoucle.load(std::memory_order_acquire))
    throw EInvalidOperation(u"Erreur interne : la boucle principale existe déjà.");
  Enregistrer(std::move(ABoucle));
}

void TBoucleApplication::Finaliser() { delete GBoucle.exchange(nullptr, std::memory_order_acq_rel); }

void TBoucleApplication::Executer(IConditionFinDAttente* ACondition) {
  TBouclePrincipale& LBoucle = Get();
  while (!LBoucle.Termine()) {
    try {
      TraiterMessage(ACondition);
    } catch (const Exception& E) {
      if (SurException)
        SurException(E);
      else
        std::fprintf(stderr, "%s: %s\n", ChaineVersUtf8(E.ClassName()).c_str(), E.what());
    }
  }
}

void TBoucleApplication::TraiterMessage(IConditionFinDAttente* ACondition) {
  TBouclePrincipale& LBoucle = Get();
  if (LBoucle.TraiterUnMessage()) return;
  if (EtapeInactive(ACondition)) LBoucle.AttendreMessage();
}

bool TBoucleApplication::EtapeInactive(IConditionFinDAttente* ACondition) {
  bool LFini = TServicesApplication::Invoquer(dsiIdle);
  const bool LTermine = Termine();
  // The condition is asked at every idle step: the main loop's runs the main-loop services.
  if (ACondition && ACondition->EstAtteinte(LTermine, true)) LFini = false;
  return LFini && !LTermine;
}

void TBoucleApplication::TraiterMessagesEnAttente() {
  TBouclePrincipale& LBoucle = Get();
  while (LBoucle.TraiterUnMessage()) {
  }
}

void TBoucleApplication::Poster(TypeMessageBoucle AMessage) {
  TBouclePrincipale* LBoucle = GBoucle.load(std::memory_order_acquire);
  if (!LBoucle) throw EInvalidOperation(u"Erreur interne : aucune boucle principale.");
  LBoucle->Poster(std::move(AMessage));
}

void TBoucleApplication::Reveiller() noexcept {
  if (TBouclePrincipale* LBoucle = GBoucle.load(std::memory_order_acquire)) LBoucle->Reveiller();
}

void TBoucleApplication::Terminer() noexcept {
  if (TBouclePrincipale* LBoucle = GBoucle.load(std::memory_order_acquire)) LBoucle->Terminer();
}

bool TBoucleApplication::SurveillerDescripteur(int ADescripteur, TypeMessageBoucle ATraitement) {
  return Get().SurveillerDescripteur(ADescripteur, std::move(ATraitement));
}

void TBoucleApplication::OublierDescripteur(int ADescripteur) noexcept {
  if (TBouclePrincipale* LBoucle = GBoucle.load(std::memory_order_acquire)) LBoucle->OublierDescripteur(ADescripteur);
}

bool TBoucleApplication::Termine() noexcept {
  TBouclePrincipale* LBoucle = GBoucle.load(std::memory_order_acquire);
  return LBoucle && LBoucle->Termine();
}
