// Callbacks: a client passes one of its own interfaces as a parameter of a
// remote call, and the server receives an object of that interface whose calls
// travel back to the client and run on the client's object.
//
// The value travels as an exchange id. Writing it (client side) registers, with
// the client interlocutor's response manager, a subscriber that holds a server
// proxy of the client's object; reading it (server side) makes a client proxy
// over a callback invoker towards the caller under that id. The registration
// ends when the server releases its object (a final message, method index −1),
// or when the channel closes; the client's object then hears the end through
// `INotificationFinCallback` when it offers it. A nil interface travels as 0.
// Both ends find their interlocutor under the name "Interlocuteur" in the
// formatter's serialisation context.
//
//   function Surveiller(const AAbonne: callback IAbonneProgres): Integer   (declaration file)
#pragma once

#include "communication/Invocateurs.h"

// Optional interface of a callback object: its registration has ended.
struct INotificationFinCallback : IInterface {
  ORVIK_INTERFACE(INotificationFinCallback, IInterface, "{76E94CC4-7B56-4BDF-B658-983786818A35}")
  virtual void SurFinCallback(bool AErreur, const String& AMessage) = 0;
};

// The client's registration of one callback: replays the server's calls on the client's object.
class TAbonneReponseCallback final : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  explicit TAbonneReponseCallback(std::shared_ptr<TProxyServeur> AProxy)
      : TImplemente(true), FProxy(std::move(AProxy)) {}
  // The call's result is dropped: callbacks never answer.
  void TraiterReponse(int32_t AIndiceMethode, IContexteSerialisation* AContexteSerialisation, TVueOctets AParametres,
                      int32_t AAutorisations) override;
  void TraiterException(std::exception_ptr) override {}
  void Terminer(bool AErreur, const String& AMessage) override;

 private:
  std::shared_ptr<TProxyServeur> FProxy;
};

// The interlocutor named "Interlocuteur" in the formatter's context; raises when there is none.
TRef<IInterlocuteur> InterlocuteurDuContexte(IFormatter* AFormateur);

class TSerialisateurParametreCallbackBase : public TSerialisateurParametreInterfaceBase {
 public:
  using TSerialisateurParametreInterfaceBase::TSerialisateurParametreInterfaceBase;
  String NomClasse() const override { return u"TSerialisateurParametreCallback"; }

 protected:
  // Registers AValeur (not nil) and writes its id.
  static void EcrireCallback(IInterface* AValeur, const TDispatcheurServiceInvocable& ADispatcheur,
                             IFormatter* AFormateur);
  // The proxy of the caller's object registered under the id read, nil for 0.
  static TRef<IInterface> LireCallback(const TDispatcheurServiceInvocable& ADispatcheur, IFormatter* AFormateur);
};

// An interface of the caller passed as a callback (TRef<I>). In-out values are not written back.
template <class I>
class TSerialisateurParametreCallback final : public TSerialisateurParametreCallbackBase {
 public:
  TSerialisateurParametreCallback() : TSerialisateurParametreCallbackBase(I::IID) {}
  void* CreerValeur() const override { return new TRef<I>(); }
  void LibererValeur(void* AValeur) const override { delete static_cast<TRef<I>*>(AValeur); }
  void CopierValeur(const void* ASource, void* ADestination) const override {
    *static_cast<TRef<I>*>(ADestination) = *static_cast<const TRef<I>*>(ASource);
  }
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    EcrireCallback(static_cast<const TRef<I>*>(AValeur)->Get(), DispatcheurDe<I>(), AFormateur);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    *static_cast<TRef<I>*>(AValeur) = Supports<I>(LireCallback(DispatcheurDe<I>(), AFormateur));
  }
  void EcrireValeurEnPlace(const void*, IFormatter*) const override {}
  void LireValeurEnPlace(void*, IFormatter*) const override {}
  TDescriptionSerialisateur Description() const override {
    TDescriptionSerialisateur d = TSerialisateurParametreInterfaceBase::Description();
    // Not owned: the generated description lives as long as the program.
    d.InfoService = std::shared_ptr<const TInfoServiceInvocable>(&DispatcheurDe<I>().InfoService(),
                                                                 [](const TInfoServiceInvocable*) {});
    return d;
  }
};
