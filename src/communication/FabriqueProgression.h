// Progress handles and the factory that makes them, and how a server drives a
// client's progress windows.
//
// A handle (IProgression) drives one display of an asynchronous factory
// (IFabriqueProgressionAsync: the console's wait windows, or the proxy of a
// client's factory on a server), naming it by a handle number of its own.
// Every call may cross a channel, so the handle keeps its own copy of the
// values, sends only changes and sends at most one value every 250 ms: a value
// held back is sent when the period ends (a timer of the main loop), and before
// the display is shown, hidden or released; reaching a bound is sent at once.
//
// A client passes its progress factory (IFabriqueProgression) as a parameter
// of a remote call (`callback IFabriqueProgression` in a declaration file).
// What travels is the factory's asynchronous form (IFabriqueProgressionAsync,
// whose calls may come from any thread), registered as a callback; the server
// receives a TFabriqueProgression over the proxy of that form, an ordinary
// IFabriqueProgression whose windows' calls travel to the client without
// waiting. Windows are named by a handle that the server's factory chooses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Progression.h"
#include "communication/Callbacks.h"
#include "communication/FabriqueProgression.gen.h"
#include "platform/BouclePrincipale.h"

// Turns the value of an interface parameter into what travels (client side) and back (server side).
struct IConvertisseurInterfaceAsync : IInterface {
  ORVIK_INTERFACE(IConvertisseurInterfaceAsync, IInterface, "{5208B61E-752C-482D-B076-9B4F477DE66B}")
  // The local interface handled.
  virtual TGUID GetGuid() = 0;
  // Client side: the object actually registered for the server's calls.
  virtual TRef<IInterface> VersAsynchrone(IInterface* AValeur) = 0;
  // Server side: the value handed to the server's code.
  virtual TRef<IInterface> DepuisAsynchrone(IInterface* AProxy) = 0;
};

// What only a factory of the same process answers (the console's wait windows).
struct IFabriqueProgressionAsyncLocale : IFabriqueProgressionAsync {
  ORVIK_INTERFACE(IFabriqueProgressionAsyncLocale, IFabriqueProgressionAsync, "{A16925AC-5AF5-4EB9-A1DC-C386ED34862B}")
  // Whether the user asked to interrupt (true for a display the factory does not hold).
  virtual bool Interruption(int32_t AObjet) = 0;
  virtual void NettoyerInterruption(int32_t AObjet) = 0;
  // The display's rectangle on the screen; empty for one the factory does not hold.
  virtual TRect GetScreenRect(int32_t AObjet) = 0;
};

// The clock and the timers of the handles; tests give their own.
struct TTempsProgression {
  // Milliseconds; nil: TickCountCourant.
  std::function<int64_t()> Maintenant;
  // A stopped timer of the main loop; nil: the application's main loop.
  std::function<std::unique_ptr<TMinuterieBoucle>(TypeMessageBoucle)> CreerMinuterie;
};

// The shortest time between two values sent.
inline constexpr int64_t CIntervalleValeursProgression = 250;

// A progress handle over an asynchronous factory. Creation sends Instancier,
// then the options and the caption when there are; its last release sends
// Liberer. Without a local side the interrupt option is dropped: nobody could
// tell the handle that the user pressed the button.
class TProgressionFabriqueAsync final : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  TProgressionFabriqueAsync(TRef<IFabriqueProgressionAsync> AFabrique, int32_t AObjet, TKVPatienceOptions AOptions,
                            const String& ACaption, TTempsProgression ATemps = {});
  bool InterruptionDemandee() override;
  void NettoyerInterruption() override;
  bool EstAffichee() override { return FAffichee; }
  void Afficher() override;
  void Masquer() override;
  void SetTitre(const String& ATitre) override { FFabrique->SetChangeTitre(FObjet, ATitre); }
  void SetTexteInfo(const String& ATexte) override { FFabrique->SetTexteInfo(FObjet, ATexte); }
  int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override;
  int32_t GetValeurMin() override;
  void SetValeurMin(int32_t AValeur) override;
  int32_t GetValeurMax() override;
  void SetValeurMax(int32_t AValeur) override;
  void Incrementer(int32_t APas) override;
  TKVPatienceOptions GetOptions() override { return FOptions; }
  void SetOptions(TKVPatienceOptions AOptions) override;
  TRect GetScreenRect() override;
  int32_t Objet() const { return FObjet; }
  // A value is held back, to be sent when the period ends.
  bool ValeurRetenue() const { return FValeur != FDerniereValeurEnvoyee; }

 protected:
  ~TProgressionFabriqueAsync() override;

 private:
  int64_t Maintenant() const;
  void EnvoyerValeur(int64_t AMaintenant);
  void EnvoyerValeurRetenue();
  void ArmerMinuterie(int64_t ADelai);
  void FinPeriode();

  TRef<IFabriqueProgressionAsync> FFabrique;
  TRef<IFabriqueProgressionAsyncLocale> FLocale;
  TTempsProgression FTemps;
  std::unique_ptr<TMinuterieBoucle> FMinuterie;
  int32_t FObjet;
  int64_t FProchainEnvoi = 0;
  int32_t FValeur = 0;
  int32_t FDerniereValeurEnvoyee = 0;
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  TKVPatienceOptions FOptions;
  bool FAffichee = false;
};

class TConvertisseurFabriqueProgression final : public TImplemente<TObjetInterfacable, IConvertisseurInterfaceAsync> {
 public:
  TConvertisseurFabriqueProgression() : TImplemente(true) {}
  TGUID GetGuid() override { return IFabriqueProgression::IID; }
  TRef<IInterface> VersAsynchrone(IInterface* AValeur) override;
  TRef<IInterface> DepuisAsynchrone(IInterface* AProxy) override;
};

// The factory of handles over an asynchronous factory (the console's wait
// windows, or the proxy of a client's factory). Each handle has a number of
// its own; a display goes (`Liberer`) when its handle's last reference goes.
// Over a proxy, the displays cannot hear the user's interruption: the calls
// never answer.
class TFabriqueProgression final : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  explicit TFabriqueProgression(TRef<IFabriqueProgressionAsync> AFabriqueAsync, TTempsProgression ATemps = {})
      : TImplemente(true), FFabriqueAsync(std::move(AFabriqueAsync)), FTemps(std::move(ATemps)) {}
  TRef<IInterface> GetFabriqueAsync() override { return TRef<IInterface>(FFabriqueAsync.Get()); }
  // A new handle (TProgressionFabriqueAsync); the display is not shown yet.
  TRef<IProgression> CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) override;

 private:
  TRef<IFabriqueProgressionAsync> FFabriqueAsync;
  TTempsProgression FTemps;
  int32_t FDernierObjet = 0;
};
TRef<IFabriqueProgression> CreerFabriqueProgression(TRef<IFabriqueProgressionAsync> AFabriqueAsync,
                                                    TTempsProgression ATemps = {});

// The serialiser of a `callback IFabriqueProgression` parameter: a callback of
// IFabriqueProgressionAsync, converted on each side. Nil travels as nil, and so
// does a factory without an asynchronous form. In-out values are not written back.
class TSerialisateurFabriqueProgression final : public TSerialisateurParametreCallbackBase {
 public:
  TSerialisateurFabriqueProgression()
      : TSerialisateurParametreCallbackBase(IFabriqueProgression::IID), FConvertisseur(CreerConvertisseur()) {}
  String NomClasse() const override { return u"TSerialisateurFabriqueProgression"; }
  static TRef<IConvertisseurInterfaceAsync> CreerConvertisseur();
  void* CreerValeur() const override { return new TRef<IFabriqueProgression>(); }
  void LibererValeur(void* AValeur) const override { delete static_cast<TRef<IFabriqueProgression>*>(AValeur); }
  void CopierValeur(const void* ASource, void* ADestination) const override {
    *static_cast<TRef<IFabriqueProgression>*>(ADestination) = *static_cast<const TRef<IFabriqueProgression>*>(ASource);
  }
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override;
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override;
  void EcrireValeurEnPlace(const void*, IFormatter*) const override {}
  void LireValeurEnPlace(void*, IFormatter*) const override {}
  TDescriptionSerialisateur Description() const override;

 private:
  TRef<IConvertisseurInterfaceAsync> FConvertisseur;
};
