/*
 * Implements the life cycle shared by the application objects: the constructor registers what the
 * caller supplies, Execute runs the three steps, and the destructor undoes the constructor's
 * registrations. Services travel through the extension dictionary, where Initialiser finds what
 * the constructor put there and adds its own, and Finaliser takes those out again. A factory for
 * the comparison service can be installed beforehand; it is consulted during Initialiser, so
 * setting it later has no effect on that run.
 */
#include "ApplicationOrvik.h"

#include <exception>

#include "DossiersApplication.h"
#include "LigneDeCommande.h"
#include "PersistanceParametresApplicatif.h"
#include "communication/InvocationMultiple.h"
#include "platform/Thread.h"
#include "system/KVPath.h"
#include "system/RestrictionsApiWindows.h"
#include "system/SurchargeRepertoiresWindows.h"

namespace {
// A local static is built on first use, so the factory can be set even during the static
// initialisation of another source file.
TypeFabriqueGestionIcu& GFabriqueIcu() {
  static TypeFabriqueGestionIcu LFabrique;
  return LFabrique;
}
}  // namespace

void DefinirFabriqueGestionIcu(TypeFabriqueGestionIcu AFabrique) { GFabriqueIcu() = std::move(AFabrique); }

TGestionGlobaleEvenements::TGestionGlobaleEvenements()
    : TImplemente(true), FGestionnaire(new TGestionnaireInvocateursMultiples(geiAbandonner)) {}

TGestionGlobaleEvenements::~TGestionGlobaleEvenements() { delete FGestionnaire; }

TApplicationOrvik::TApplicationOrvik(IInformationApplication* AInformationApplication,
                                     IContexteExecution* AContexteExecution, bool)
    : FNom(TPath::NomFichier(TPath::SansExtension(TLigneDeCommande::ParamStr(0)))),
      FDictionnaireExtensions(&TSingletonDictionnaireExtensions::GetDictionnaireExtensions()) {
  DetecterRestrictionsApiWindows();
  if (AInformationApplication) {
    AjouterExtension(IInformationApplication::IID, AInformationApplication);
    if (AContexteExecution) AjouterExtension(IContexteExecution::IID, AContexteExecution);
  }
  // Registered whether or not application information was given, and before Execute, because
  // Initialiser fetches it to build the special folders.
  TRef<ISurchargeRepertoiresWindows> LSurcharges = NouveauRef<TSurchargeRepertoireWindows>(true);
  AjouterExtension(ISurchargeRepertoiresWindows::IID, LSurcharges.Get());
}

// The extensions go first, since the early finalisation also reaches the dictionary they are
// removed from. The context and the information are removed even when the constructor received
// null and registered neither.
TApplicationOrvik::~TApplicationOrvik() {
  SupprimerExtension(ISurchargeRepertoiresWindows::IID);
  SupprimerExtension(IContexteExecution::IID);
  SupprimerExtension(IInformationApplication::IID);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

void TApplicationOrvik::AjouterExtension(const TGUID& AGuid, IInterface* AExtension) {
  // A null extension is ignored, so callers can pass an optional service without testing it, such
  // as the result of the comparison factory.
  if (AExtension) FDictionnaireExtensions->AjouterExtension(AGuid, AExtension);
}

void TApplicationOrvik::AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AExtension) {
  if (AExtension) FDictionnaireExtensions->AjouterExtensions(AGuids, AExtension);
}

void TApplicationOrvik::SupprimerExtension(const TGUID& AGuid) { FDictionnaireExtensions->SupprimerExtension(AGuid); }

void TApplicationOrvik::Execute() {
  // Keeping the exception in an exception_ptr lets it outlive its catch block, so Finaliser can
  // run before it is thrown again at the end.
  std::exception_ptr LAutre;  // an exception of another class than ours: after the finalise step
  bool LInitialise = false;
  try {
    Initialiser();
    LInitialise = true;
  } catch (const Exception& e) {
    ErreurInitialisation(e.ClassName(), e.Message());
  } catch (...) {
    LAutre = std::current_exception();
  }
  // After a failed Initialiser, Executer is skipped but Finaliser still runs, so an override of
  // Finaliser must cope with services that were never registered.
  if (LInitialise) {
    try {
      Executer();
    } catch (const Exception& e) {
      ErreurExecution(e.ClassName(), e.Message());
    } catch (...) {
      LAutre = std::current_exception();
    }
  }
  try {
    Finaliser();
  } catch (const Exception& e) {
    ErreurFinalisation(e.ClassName(), e.Message());
  }
  if (LAutre) std::rethrow_exception(LAutre);
}

void TApplicationOrvik::Initialiser() {
  NommerThreadCourant("Thread principal");
  TRef<IInformationApplication> LInformation;
  // The special folders are built from the application information; without it, this service is
  // not registered here.
  if (TryGetExtension(LInformation)) {
    TRef<IContexteExecution> LContexte;
    TryGetExtension(LContexte);
    TRef<ISurchargeRepertoiresWindows> LSurcharges = GetExtension<ISurchargeRepertoiresWindows>();
    // A folder service registered earlier is kept, which lets a descendant supply its own before
    // calling this method.
    if (!FDictionnaireExtensions->Connait(IDossierSpecial::IID)) {
      TRef<IDossierSpecial> LDossiers =
          NouveauRef<TDossierSpecial>(LInformation.Get(), LContexte.Get(), LSurcharges.Get());
      AjouterExtension(IDossierSpecial::IID, LDossiers.Get());
    }
  }
  // The first call returns the stored function and the second runs it. The temporary reference
  // lasts until the end of the statement, so the raw pointer stays valid throughout the
  // registration.
  if (GFabriqueIcu()) AjouterExtension(IID_IGestionIcu, GFabriqueIcu()().Get());
  TRef<IGestionGlobaleEvenements> LEvenements = NouveauRef<TGestionGlobaleEvenements>();
  AjouterExtension(IGestionGlobaleEvenements::IID, LEvenements.Get());
  TRef<IListePersistanceParametresApplicatif> LListe = NouveauRef<TListePersistanceParametresApplicatif>();
  AjouterExtension(IListePersistanceParametresApplicatif::IID, LListe.Get());
}

void TApplicationOrvik::Finaliser() {
  SupprimerExtension(IListePersistanceParametresApplicatif::IID);
  TRef<IGestionGlobaleEvenements> LEvenements = GetExtension<IGestionGlobaleEvenements>();
  // The closing notification goes out before the event service is removed. Its subscribers can
  // still look up the special folders and the comparison service, but the list of parameter stores
  // has already left the dictionary.
  LEvenements->GetGestionnaireInvocateurs().GetInvocateur<TNotifFermetureApplication>()->Invoquer()();
  SupprimerExtension(IGestionGlobaleEvenements::IID);
  SupprimerExtension(IID_IGestionIcu);
  SupprimerExtension(IDossierSpecial::IID);
}
