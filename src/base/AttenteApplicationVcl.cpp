/*
 * Waits on the main thread by turning the application's loop. Attendre shortens the shared timer
 * if need be, counts the wait and handles messages until the condition is met, then undoes both in
 * a local destructor; the descriptor methods pass straight to the loop.
 */
#include "AttenteApplicationVcl.h"

#include "BoucleApplication.h"
#include "KVTickCount.h"

TAttenteApplicationVcl::TAttenteApplicationVcl() : FTimer(TBoucleApplication::Get().CreerMinuterie([] {})) {}

TAttenteApplicationVcl::~TAttenteApplicationVcl() = default;

void TAttenteApplicationVcl::Reveiller(const void*) { TBoucleApplication::Reveiller(); }

void TAttenteApplicationVcl::Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) {
  const uint32_t LIntervalle = FTimer->GetIntervalle();
  bool LChange = false;
  if (TBoucleApplication::Termine()) {
    FTimer->SetIntervalle(0);
  } else if (ADelai > 0) {
    const uint32_t LDelai = DelaiVersTimeoutWindows(ADelai);
    // Inside a wait bounded by 1000 ms, a nested bound of 200 sets 200 and later puts 1000 back,
    // while a nested 5000 changes nothing.
    if (LIntervalle == 0 || LDelai < LIntervalle) {
      FTimer->SetIntervalle(LDelai);
      LChange = true;
    }
  }
  ++FCompteurAttentesEnCours;
  struct TFin {
    TAttenteApplicationVcl& F;
    uint32_t FIntervalle;
    bool FChange;
    ~TFin() {
      --F.FCompteurAttentesEnCours;
      // An exception leaving a destructor would end the program.
      try {
        // Asked again, since the application may have begun to stop during the wait.
        if (TBoucleApplication::Termine())
          F.FTimer->SetIntervalle(0);
        else if (FChange)
          F.FTimer->SetIntervalle(FIntervalle);
      } catch (const std::exception&) {  // a timer that cannot be reset stays as it is
      }
    }
  } LFin{*this, LIntervalle, LChange};
  while (!ACondition->EstAtteinte(TBoucleApplication::Termine(), false)) TBoucleApplication::TraiterMessage(ACondition);
}

bool TAttenteApplicationVcl::SurveillerDescripteur(int ADescripteur) {
  return TBoucleApplication::Get().SurveillerDescripteur(ADescripteur);
}

TypeEtatDescripteur TAttenteApplicationVcl::EtatDescripteur(int ADescripteur) {
  return TBoucleApplication::Get().EtatDescripteur(ADescripteur);
}

void TAttenteApplicationVcl::OublierDescripteur(int ADescripteur) {
  TBoucleApplication::OublierDescripteur(ADescripteur);
}
