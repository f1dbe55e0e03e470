/*
 * Manages the life of an administrable entity and the deferred treatments that act on it. A
 * treatment subscribes to the entity's destruction fan-out when built and leaves it once executed,
 * obsolete or failed. Destruction runs in two stages: BeforeDestruction cuts weak references,
 * drops the display collection and notifies subscribers, then the destructor stops the refresher
 * and empties the rest. Forced refreshes are a chain of such treatments, each queueing its
 * successor until an end time.
 */
#include "EntiteAdministrable.h"

#include "base/KVTickCount.h"
#include "base/SortieDePortee.h"

TEntiteAdministrable::TEntiteAdministrable(IVerrouillageAdministrationAuthentification* AVerrouillage,
                                           IGestionTraitementDiffere* AGestionTraitementDiffere, String AImage,
                                           String AImage64)
    : TObjetInterfacable(false),
      FGestionTraitementDiffere(AGestionTraitementDiffere),
      FImage(std::move(AImage)),
      FImage64(std::move(AImage64)),
      FActualisation(NouvelleActualisation(CPeriodeActualisationEntite)),
      FVerrouillage(AVerrouillage) {
  // Treatments take their clock from here when they are built, so replacing it affects only those
  // created afterwards.
  Horloge = [] { return TickCountCourant(); };
}

void TEntiteAdministrable::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  FCollectionAffichage = CreerCollectionAffichage();
}

void TEntiteAdministrable::BeforeDestruction() {
  TObjetInterfacable::BeforeDestruction();
  // Before any part of the entity goes: what holds it weakly finds it gone.
  InvaliderRefsFaibles();
  SansLever("TEntiteAdministrable collection", [&] {
    // The field is empty before the collection goes: what its destruction reaches finds none.
    FCollectionAffichage.reset();
  });
  // Its bound treatments and screens are told (they leave the fan-out at its destruction).
  SansLever("TEntiteAdministrable AvantDestruction", [&] {
    FAbonnesAvantDestruction.Diffuser([](IAbonneAvantDestructionEntiteAdministrable& a) { a.AvantDestruction(); });
  });
}

TEntiteAdministrable::~TEntiteAdministrable() {
  // The refresher stops before the extensions it refreshes go.
  FActualisation.Reset();
  SansLever("~TEntiteAdministrable extensions", [&] { FExtensions.Vider(); });
  SansLever("~TEntiteAdministrable references", [&] { FReferencesExtensions.clear(); });
  SansLever("~TEntiteAdministrable abonnes", [&] {
    FAbonnesAvantDestruction.Vider();
    FAbonnesDemandeAction.Vider();
  });
}

String TEntiteAdministrable::GetLibelle() {
  // Without a description the label is the name alone, with no trailing line break.
  if (FDescriptif.empty()) return FNom;
  return FNom + u"\r\n" + FDescriptif;
}

String TEntiteAdministrable::GetTitre() {
  return FInformationApplication ? FInformationApplication->GetLibelle(4, 2) : String();
}

void TEntiteAdministrable::AbonnerActualisation(IActualisable* AObjet, bool AForcee) {
  FActualisation->Abonner(AObjet, AForcee);
}

void TEntiteAdministrable::DesabonnerActualisation(IActualisable* AObjet, bool AForcee) {
  FActualisation->Desabonner(AObjet, AForcee);
}

void TEntiteAdministrable::SetActualisationActive(bool AActive) { FActualisation->SetActif(AActive); }

// AFin is an absolute time on the entity's clock, AIntervalle a duration in the same unit. Without
// a deferred-treatment manager the request is dropped silently.
void TEntiteAdministrable::ForcerActualisation(bool AForcer, int64_t AFin, int64_t AIntervalle) {
  if (!FGestionTraitementDiffere) return;
  TRef<ITraitementDiffere> t(
      NouveauRef<TTraitementDiffereForcerActualisation>(this, FActualisation.Get(), AForcer, AFin, AIntervalle));
  FGestionTraitementDiffere->Ajouter(t, true);
}

// --- Treatments bound to an entity

TTraitementDiffereAbonneEntiteAdministrable::TTraitementDiffereAbonneEntiteAdministrable(TEntiteAdministrable* AEntite,
                                                                                         String AIdentifiant)
    : TImplemente(std::move(AIdentifiant)), FEntite(AEntite) {
  if (AEntite) AEntite->GetAbonnesAvantDestruction().Abonner(this);
}

// The entity's fan-out counts the treatment: while it is subscribed it is not destroyed, so
// there is nothing left to leave here.
TTraitementDiffereAbonneEntiteAdministrable::~TTraitementDiffereAbonneEntiteAdministrable() = default;

void TTraitementDiffereAbonneEntiteAdministrable::Quitter() {
  TEntiteAdministrable* e = FEntite.Get();
  // Cleared before unsubscribing, so a second or nested call finds no entity and does nothing.
  // That lets Executer, GetEtat and AvantDestruction all call this freely.
  FEntite.Reset();
  if (e) {
    // The fan-out may hold the last reference other than the caller's.
    TRef<IAbonneAvantDestructionEntiteAdministrable> LGarde(this);
    e->GetAbonnesAvantDestruction().Desabonner(this);
  }
}

void TTraitementDiffereAbonneEntiteAdministrable::AvantDestruction() { Quitter(); }

void TTraitementDiffereAbonneEntiteAdministrable::Executer() {
  if (!EntiteExiste()) return;
  // Quitter may drop the fan-out's reference while this method is still running; the guard keeps
  // the object alive until it returns.
  TRef<IAbonneAvantDestructionEntiteAdministrable> LGarde(this);
  {
    // Covers the case where the work throws: the treatment still leaves the entity. The normal
    // path does so after the block.
    const auto LQuitter = SurEchec([&] { Quitter(); });
    ExecuterSurEntite();
  }
  Quitter();
}

// Asking for the state has a side effect: an obsolete answer also unsubscribes the treatment.
uint8_t TTraitementDiffereAbonneEntiteAdministrable::GetEtat(bool ATerminee) {
  const uint8_t LEtat = TTraitementDiffere::GetEtat(ATerminee);
  if (LEtat == CTraitementObsolete) Quitter();
  return LEtat;
}

TTraitementDiffereForcerActualisation::TTraitementDiffereForcerActualisation(TEntiteAdministrable* AEntite,
                                                                             TServiceOrvikActualisation* AActualisation,
                                                                             bool AForcer, int64_t AFin,
                                                                             int64_t AIntervalle)
    : TTraitementDiffereAbonneEntiteAdministrable(AEntite),
      FActualisation(AActualisation),
      FForcer(AForcer),
      FFin(AFin),
      FIntervalle(AIntervalle),
      FHorloge(AEntite ? AEntite->Horloge : std::function<int64_t()>([] { return TickCountCourant(); })) {
  // Zero means no waiting. With the clock at 10000 and an interval of 2000, the treatment becomes
  // ready at 12000.
  FEcheance = FIntervalle != 0 ? FHorloge() + FIntervalle : 0;
}

uint8_t TTraitementDiffereForcerActualisation::GetEtat(bool ATerminee) {
  uint8_t LEtat;
  // Obsolescence is tested before the deadline, so switching the refresher off ends a waiting
  // treatment, and its chain, without waiting for the interval.
  if (ATerminee || !EntiteExiste() || !FActualisation->GetActif())
    LEtat = CTraitementObsolete;
  else if (FEcheance != 0 && FHorloge() < FEcheance)
    LEtat = CTraitementPasPret;
  else
    LEtat = CTraitementPret;
  if (LEtat == CTraitementObsolete) TTraitementDiffereAbonneEntiteAdministrable::GetEtat(true);  // leaves the entity
  return LEtat;
}

// Refreshes once, then queues a successor while the end time is ahead; an end of 0 gives a single
// refresh.
void TTraitementDiffereForcerActualisation::ExecuterSurEntite() {
  TEntiteAdministrable* e = GetEntite();
  FActualisation->Actualiser(FForcer);
  // The refresh may have ended the entity.
  if (!EntiteExiste()) return;
  // The end is compared at execution, not at the next deadline, so the last refresh may fall after
  // it. With an end of 15000 and an interval of 2000, a run at 14000 still queues one for 16000,
  // which then stops the chain.
  if (FFin != 0 && FHorloge() < FFin) {
    // A new object is needed because Executer detaches this one from the entity on return. Its
    // constructor computes a fresh deadline from the current time, so time spent refreshing adds
    // to the spacing.
    TRef<ITraitementDiffere> t(
        NouveauRef<TTraitementDiffereForcerActualisation>(e, FActualisation, FForcer, FFin, FIntervalle));
    if (e->GetGestionTraitementDiffere()) e->GetGestionTraitementDiffere()->Ajouter(t, true);
  }
}
