// A server drives a client's progress windows.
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

#include "base/Progression.h"
#include "communication/Callbacks.h"
#include "communication/FabriqueProgression.gen.h"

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

class TConvertisseurFabriqueProgression final : public TImplemente<TObjetInterfacable, IConvertisseurInterfaceAsync> {
 public:
  TConvertisseurFabriqueProgression() : TImplemente(true) {}
  TGUID GetGuid() override { return IFabriqueProgression::IID; }
  TRef<IInterface> VersAsynchrone(IInterface* AValeur) override;
  TRef<IInterface> DepuisAsynchrone(IInterface* AProxy) override;
};

// A progress factory whose windows are driven through AFabriqueAsync (the
// proxy of a client's asynchronous factory). A window's handle is freed
// (`Liberer`) when its last reference goes. Its windows cannot hear the
// user's interruption: the calls never answer.
class TFabriqueProgression final : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  explicit TFabriqueProgression(TRef<IFabriqueProgressionAsync> AFabriqueAsync)
      : TImplemente(true), FFabriqueAsync(std::move(AFabriqueAsync)) {}
  TRef<IInterface> GetFabriqueAsync() override { return TRef<IInterface>(FFabriqueAsync.Get()); }
  // Instancier, SetOptions and SetChangeTitre of a new handle; the window is not shown yet.
  TRef<IProgression> CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) override;

 private:
  TRef<IFabriqueProgressionAsync> FFabriqueAsync;
  int32_t FDernierObjet = 0;
};
TRef<IFabriqueProgression> CreerFabriqueProgression(TRef<IFabriqueProgressionAsync> AFabriqueAsync);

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
