#include "communication/FabriqueProgression.h"

namespace {
// A window of a client, named by its handle; its calls travel without waiting.
class TProgressionAsync final : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  TProgressionAsync(TRef<IFabriqueProgressionAsync> AFabrique, int32_t AObjet)
      : TImplemente(true), FFabrique(std::move(AFabrique)), FObjet(AObjet) {}
  bool InterruptionDemandee() override { return false; }
  bool EstAffichee() override { return FAffichee; }
  void Afficher() override {
    if (FAffichee) return;
    FFabrique->Afficher(FObjet);
    FAffichee = true;
  }
  void Masquer() override {
    if (!FAffichee) return;
    FFabrique->Masquer(FObjet);
    FAffichee = false;
  }
  void SetTitre(const String& ATitre) override { FFabrique->SetChangeTitre(FObjet, ATitre); }
  void SetTexteInfo(const String& ATexte) override { FFabrique->SetTexteInfo(FObjet, ATexte); }
  void SetValeur(int32_t AValeur) override { FFabrique->SetValeur(FObjet, AValeur); }
  void SetValeurMin(int32_t AValeur) override { FFabrique->SetValeurMin(FObjet, AValeur); }
  void SetValeurMax(int32_t AValeur) override { FFabrique->SetValeurMax(FObjet, AValeur); }

 protected:
  ~TProgressionAsync() override {
    // The client may be gone already (a closed channel): its windows went with it.
    try {
      FFabrique->Liberer(FObjet);
    } catch (const Exception&) {
    }
  }

 private:
  TRef<IFabriqueProgressionAsync> FFabrique;
  int32_t FObjet;
  bool FAffichee = false;
};
}  // namespace

TRef<IInterface> TConvertisseurFabriqueProgression::VersAsynchrone(IInterface* AValeur) {
  TRef<IFabriqueProgression> LFabrique = Supports<IFabriqueProgression>(AValeur);
  if (!LFabrique) return nullptr;
  return TRef<IInterface>(Supports<IFabriqueProgressionAsync>(LFabrique->GetFabriqueAsync()).Get());
}

TRef<IInterface> TConvertisseurFabriqueProgression::DepuisAsynchrone(IInterface* AProxy) {
  TRef<IFabriqueProgressionAsync> LAsync = Supports<IFabriqueProgressionAsync>(AProxy);
  if (!LAsync) return nullptr;
  return TRef<IInterface>(CreerFabriqueProgression(std::move(LAsync)).Get());
}

TRef<IProgression> TFabriqueProgression::CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) {
  const int32_t LObjet = ++FDernierObjet;
  FFabriqueAsync->Instancier(LObjet);
  TRef<IProgression> r(Nouveau<TProgressionAsync>(FFabriqueAsync, LObjet));
  FFabriqueAsync->SetOptions(LObjet, AOptions.Bits);
  FFabriqueAsync->SetChangeTitre(LObjet, ATitre);
  return r;
}

TRef<IFabriqueProgression> CreerFabriqueProgression(TRef<IFabriqueProgressionAsync> AFabriqueAsync) {
  return TRef<IFabriqueProgression>(Nouveau<TFabriqueProgression>(std::move(AFabriqueAsync)));
}

TRef<IConvertisseurInterfaceAsync> TSerialisateurFabriqueProgression::CreerConvertisseur() {
  return TRef<IConvertisseurInterfaceAsync>(Nouveau<TConvertisseurFabriqueProgression>());
}

void TSerialisateurFabriqueProgression::EcrireValeur(const void* AValeur, IFormatter* AFormateur) const {
  TRef<IInterface> LAsync =
      FConvertisseur->VersAsynchrone(static_cast<const TRef<IFabriqueProgression>*>(AValeur)->Get());
  EcrireCallback(LAsync.Get(), DispatcheurDe<IFabriqueProgressionAsync>(), AFormateur);
}

void TSerialisateurFabriqueProgression::LireValeur(void* AValeur, IFormatter* AFormateur) const {
  TRef<IInterface> LProxy = LireCallback(DispatcheurDe<IFabriqueProgressionAsync>(), AFormateur);
  *static_cast<TRef<IFabriqueProgression>*>(AValeur) =
      LProxy ? Supports<IFabriqueProgression>(FConvertisseur->DepuisAsynchrone(LProxy.Get())) : nullptr;
}

TDescriptionSerialisateur TSerialisateurFabriqueProgression::Description() const {
  TDescriptionSerialisateur d = TSerialisateurParametreInterfaceBase::Description();
  // Not owned: the generated description lives as long as the program.
  d.InfoService = std::shared_ptr<const TInfoServiceInvocable>(&InfoService_IFabriqueProgressionAsync(),
                                                               [](const TInfoServiceInvocable*) {});
  return d;
}
