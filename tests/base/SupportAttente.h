// Test services that write what they do into a shared log, and conditions made of a function.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ChienDeGarde.h"
#include "base/Attente.h"
#include "base/ServicesApplication.h"

class TServiceJournal : public TServiceOrvikNonReentrant {
 public:
  TServiceJournal(std::string ANom, std::vector<std::string>* AJournal, std::function<bool()> AAction = nullptr)
      : TServiceOrvikNonReentrant(true), FNom(std::move(ANom)), FJournal(AJournal), FAction(std::move(AAction)) {}
  bool Executer() override {
    ++Executions;
    if (FJournal) FJournal->push_back(FNom);
    return FAction ? FAction() : true;
  }
  bool Entrer() override {
    ++Entrees;
    return TServiceOrvikNonReentrant::Entrer();
  }
  void Sortir() override {
    ++Sorties;
    TServiceOrvikNonReentrant::Sortir();
  }
  int Executions = 0, Entrees = 0, Sorties = 0;

 private:
  std::string FNom;
  std::vector<std::string>* FJournal;
  std::function<bool()> FAction;
};

// A condition made of a function; counts how often it is asked and how.
class TCondition : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TCondition(std::function<bool(bool, bool)> AReponse) : TImplemente(true), FReponse(std::move(AReponse)) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override {
    ++Questions;
    if (ABouclePrincipale) ++QuestionsBoucle;
    return FReponse(AArretDemande, ABouclePrincipale);
  }
  int Questions = 0, QuestionsBoucle = 0;

 private:
  std::function<bool(bool, bool)> FReponse;
};

// Waits on AAttente without a bound while another thread, once the condition
// has been asked, makes it true and wakes the waiter through IReveilThread.
// Answers how many times the condition was asked.
inline int AttendreReveilDUnAutreThread(IAttente* AAttente, const char* AQuoi) {
  std::promise<void> LDemandee;
  std::atomic<bool> LPret{false};
  bool LPremiere = true;
  TRef<TCondition> LCondition = NouveauRef<TCondition>([&](bool, bool) {
    if (LPret.load()) return true;
    if (std::exchange(LPremiere, false)) LDemandee.set_value();
    return false;
  });
  TRef<IReveilThread> LReveil(AAttente);
  std::thread LAutre([&, LReveil] {
    LDemandee.get_future().wait();
    LPret.store(true);
    LReveil->Reveiller(nullptr);
  });
  {
    TChienDeGarde LGarde(AQuoi);
    AAttente->Attendre(LCondition.Get(), 0);  // no bound: only the wake-up ends the sleep
  }
  LAutre.join();
  return LCondition->Questions;
}
