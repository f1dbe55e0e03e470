// The application object: the root of every start-up mode's object. It names
// the main thread, binds itself to the process-wide extension dictionary,
// registers the services every mode needs and runs the program as three guarded
// steps: initialise, run, finalise. Each step's Exception goes to that step's
// error step (its class name and message); another exception still lets the
// finalise step run, then goes on to the caller.
//
// Each descendant registers its services in its Initialiser and removes them in
// its Finaliser before calling the inherited one. Destroying the object removes
// what its constructor registered and runs the early finalisation of the
// singleton holders (the extension dictionary among them).
//
//   TApplicationEssai LApp(LInfo.Get(), nullptr, false);
//   LApp.Execute();
//   return LApp.GetCodeSortie();
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "ContexteExecution.h"
#include "base/DictionnaireExtensions.h"
#include "base/InformationApplication.h"

class TGestionnaireInvocateursMultiples;

// The process-wide events (the application's closing notification among them).
struct IGestionGlobaleEvenements : IInterface {
  ORVIK_INTERFACE(IGestionGlobaleEvenements, IInterface, "{B687BBC8-AF2D-44AE-BD9F-EB8D62C33AF0}")
  virtual TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() = 0;
};

// The closing notification's event type: told that the application finalises.
using TNotifFermetureApplication = void();

class TGestionGlobaleEvenements : public TImplemente<TObjetInterfacable, IGestionGlobaleEvenements> {
 public:
  TGestionGlobaleEvenements();
  ~TGestionGlobaleEvenements() override;
  TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() override { return *FGestionnaire; }

 private:
  TGestionnaireInvocateursMultiples* FGestionnaire;
};

// The locale-aware comparison service (registered by the translation subsystem's factory, when installed).
inline constexpr TGUID IID_IGestionIcu = "{44B5EEF8-E09E-4EC9-BEFB-D4F22BDC7FA6}"_guid;
using TypeFabriqueGestionIcu = std::function<TRef<IInterface>()>;
void DefinirFabriqueGestionIcu(TypeFabriqueGestionIcu AFabrique);

class TApplicationOrvik {
 public:
  // Either interface may be nil; the context is registered only with the information.
  TApplicationOrvik(IInformationApplication* AInformationApplication, IContexteExecution* AContexteExecution,
                    bool AOrdreStrictSuppressions);
  virtual ~TApplicationOrvik();
  TApplicationOrvik(const TApplicationOrvik&) = delete;
  TApplicationOrvik& operator=(const TApplicationOrvik&) = delete;

  // Initialiser, Executer (only when Initialiser succeeded), Finaliser in every case.
  void Execute();

  void AjouterExtension(const TGUID& AGuid, IInterface* AExtension);
  void AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AExtension);
  void SupprimerExtension(const TGUID& AGuid);
  template <class I>
  TRef<I> GetExtension() const {
    return FDictionnaireExtensions->GetExtension<I>();
  }
  template <class I>
  bool TryGetExtension(TRef<I>& AExtension) const {
    AExtension = nullptr;
    return FDictionnaireExtensions->TryGetExtension(AExtension);
  }

  // The executable's file name without folder and extension.
  const String& GetNom() const { return FNom; }
  // The process's exit code (0 unless a mode sets one).
  int32_t GetCodeSortie() const { return FCodeSortie; }
  void SetCodeSortie(int32_t ACode) { FCodeSortie = ACode; }

  virtual void AfficherAide(const String&) {}
  virtual String TitreAide(const String&) { return {}; }

 protected:
  virtual void Initialiser();
  virtual void Executer() = 0;
  virtual void Finaliser();
  virtual void ErreurInitialisation(const String& AClasse, const String& AMessage) = 0;
  virtual void ErreurExecution(const String& AClasse, const String& AMessage) = 0;
  virtual void ErreurFinalisation(const String& AClasse, const String& AMessage) = 0;

  String FNom;
  TDictionnaireExtensions* FDictionnaireExtensions;

 private:
  int32_t FCodeSortie = 0;
};
