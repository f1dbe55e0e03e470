// The main thread's wait object: waits that keep the message loop, its timers
// and the application services running.
//
// `Attendre` turns the main loop (TBoucleApplication::TraiterMessage) with the
// wait's condition until that condition, asked with (terminating, False),
// answers True; at each idle step the same condition is asked with
// (terminating, True) before the thread may sleep. Each sleep is bounded by a
// wake-up timer of the loop: a wait with a positive delay shorter than the
// current interval (or with the timer stopped) sets the interval to its delay,
// so nested waits keep the shortest one; the interval is put back when the wait
// ends, and the timer is stopped when the application is terminating. The timer
// does nothing else: its ticks only make the loop turn. Descriptors it is asked
// to watch (IAttenteDescripteurs) are watched by the main loop itself, in every
// wait and between them.
//
// Threads. Everything runs on the main thread except `Reveiller`, which any
// thread may call; the count is atomic since other threads hold the object as
// IReveilThread. The object must be released before the main loop is finalised.
#pragma once

#include <memory>

#include "Attente.h"
#include "platform/BouclePrincipale.h"

class TAttenteApplicationVcl : public TImplemente<TObjetInterfacableAtomique, IAttente, IAttenteDescripteurs> {
 public:
  TAttenteApplicationVcl();
  ~TAttenteApplicationVcl() override;

  void Reveiller(const void* ADemandeur) override;
  void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) override;
  bool EnAttente() override { return FCompteurAttentesEnCours > 0; }
  // No window exists in the headless loop: nil, and nothing to enable again.
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  // Watched by the main loop: a readable one makes it turn, and its idle step
  // runs the communication services whose loop runs here.
  bool SurveillerDescripteur(int ADescripteur) override;
  void OublierDescripteur(int ADescripteur) override;
  TypeEtatDescripteur EtatDescripteur(int ADescripteur) override;
  bool SurveillerDescripteurReveil(int ADescripteur) override { return SurveillerDescripteur(ADescripteur); }

  // The interval of the wake-up timer, in ms (0: stopped).
  uint32_t GetIntervalleReveil() const noexcept { return FTimer->GetIntervalle(); }

 private:
  int32_t FCompteurAttentesEnCours = 0;
  std::unique_ptr<TMinuterieBoucle> FTimer;
};
