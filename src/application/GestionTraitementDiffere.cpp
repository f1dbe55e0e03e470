#include "GestionTraitementDiffere.h"

#include <algorithm>
#include <utility>

#include "base/BoucleApplication.h"

namespace {

TypeFermerFenetresEtSaisies& GFermeture() {
  static TypeFermerFenetresEtSaisies LFonction;
  return LFonction;
}

// Runs a queue from the application services; not entered again while it runs.
class TServiceTraitementDiffere : public TImplemente<TObjetInterfacable, IServiceOrvik> {
 public:
  TServiceTraitementDiffere(TGestionTraitementDiffere* AGestion, bool ABouclePrincipale)
      : TImplemente(true), FGestion(AGestion), FBouclePrincipale(ABouclePrincipale) {}
  bool GetActif() override { return true; }
  void SetActif(bool) override {}
  bool Executer() override { return FGestion ? FGestion->ExecuterFile(FBouclePrincipale) : true; }
  bool Entrer() override {
    if (FCompteurEntrees != 0) return false;
    FCompteurEntrees = 1;
    return true;
  }
  void Sortir() override { --FCompteurEntrees; }
  void Detacher() { FGestion = nullptr; }

 private:
  TGestionTraitementDiffere* FGestion;  // not counted: it owns this service
  int32_t FCompteurEntrees = 0;
  bool FBouclePrincipale;
};

// The adapters: no identifier, obsolete once terminating, errors their own.
class TAdaptateurTraitement : public TImplemente<TObjetInterfacable, ITraitementDiffere> {
 public:
  TAdaptateurTraitement() : TImplemente(true) {}
  String GetIdentifiant() override { return {}; }
  uint8_t GetEtat(bool ATerminee) override { return ATerminee ? CTraitementObsolete : CTraitementPret; }
  bool TraiterErreur(bool, const Exception&) override { return false; }
};

class TTraitementDiffereMenu : public TAdaptateurTraitement {
 public:
  TTraitementDiffereMenu(IElementMenu* AElement, void* AEmetteur) : FElement(AElement), FEmetteur(AEmetteur) {}
  void Executer() override {
    try {
      // The item may have been disabled since the action was asked for.
      if (FElement->GetActif() && FElement->AGestionnaireClic()) FElement->Cliquer(FEmetteur);
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
  }

 private:
  TRef<IElementMenu> FElement;
  void* FEmetteur;
};

class TTraitementDiffereNotifyEvent : public TAdaptateurTraitement {
 public:
  TTraitementDiffereNotifyEvent(TNotifyEventDiffere AEvenement, void* AEmetteur, std::function<void()> ALibererEmetteur)
      : FEvenement(std::move(AEvenement)), FEmetteur(AEmetteur), FLibererEmetteur(std::move(ALibererEmetteur)) {}
  void Executer() override {
    try {
      if (FEvenement) FEvenement(FEmetteur);
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
    if (FLibererEmetteur) std::exchange(FLibererEmetteur, nullptr)();
  }

 private:
  TNotifyEventDiffere FEvenement;
  void* FEmetteur;
  std::function<void()> FLibererEmetteur;
};

}  // namespace

void DefinirFermerFenetresEtSaisies(TypeFermerFenetresEtSaisies AFonction) { GFermeture() = std::move(AFonction); }

bool FermerFenetresEtSaisies(void* AControle) { return GFermeture() ? GFermeture()(AControle) : false; }

TTraitementDiffereApresSortieSaisieEtFermetureFiches::TTraitementDiffereApresSortieSaisieEtFermetureFiches(
    void* AControle, String AIdentifiant)
    : TTraitementDiffere(std::move(AIdentifiant)), FControle(AControle) {
  if (FControle) FermerFenetresEtSaisies(FControle);
}

uint8_t TTraitementDiffereApresSortieSaisieEtFermetureFiches::GetEtat(bool ATerminee) {
  if (ATerminee) return CTraitementObsolete;
  return FermerFenetresEtSaisies(FControle) ? CTraitementPasPret : CTraitementPret;
}

// --- The manager

TGestionTraitementDiffere::TGestionTraitementDiffere() : TImplemente(true) {
  FTimer = TBoucleApplication::Get().CreerMinuterie([] {});  // its ticks only wake the loop
  FReveilArme = FTimer && FTimer->GetIntervalle() != 0;
  FServiceIdle = NouveauRef<TServiceTraitementDiffere>(this, false);
  TServicesApplication::Ajouter(FServiceIdle.Get(), dsiIdle, psiEnPremier, true);
  FServiceBouclePrincipale = NouveauRef<TServiceTraitementDiffere>(this, true);
  TServicesApplication::Ajouter(FServiceBouclePrincipale.Get(), dsiBouclePrincApp, psiEnPremier, true);
}

TGestionTraitementDiffere::~TGestionTraitementDiffere() {
  FTimer.reset();
  for (TRef<IServiceOrvik>* s : {&FServiceIdle, &FServiceBouclePrincipale}) {
    static_cast<TServiceTraitementDiffere*>(s->Get())->Detacher();
    TServicesApplication::Enlever(s->Get());
    *s = nullptr;
  }
  // The queues go with the object (their treatments released unrun).
}

void TGestionTraitementDiffere::BasculerMinuterie() {
  if (!FTimer) return;
  FTimer->SetIntervalle(FReveilArme ? 0 : CIntervalleReveil);
  FReveilArme = !FReveilArme;
}

uint32_t TGestionTraitementDiffere::GetIntervalleReveil() const { return FTimer ? FTimer->GetIntervalle() : 0; }

size_t TGestionTraitementDiffere::NombreEnAttente(bool ABouclePrincipale) const {
  return ABouclePrincipale ? FFileBouclePrincipale.size() : FFileIdle.size();
}

void TGestionTraitementDiffere::EnregistrerMenu(IElementMenu* AMenu) {
  if (!AMenu) return;
  for (const TRef<IElementMenu>& e : AMenu->GetSousElements()) {
    const String LNom = e->GetNom();
    // A name already there ends this level; the items added so far stay.
    if (!FMenus.emplace(LNom, e).second) return;
    EnregistrerMenu(e.Get());
  }
}

void TGestionTraitementDiffere::EnregistrerElementMenu(IElementMenu* AElement) {
  if (AElement) FMenus.emplace(AElement->GetNom(), AElement);
}

void TGestionTraitementDiffere::AjouterNotifyEvent(TNotifyEventDiffere AEvenement, void* AEmetteur,
                                                   std::function<void()> ALibererEmetteur, bool ABouclePrincipale) {
  TRef<ITraitementDiffere> t =
      NouveauRef<TTraitementDiffereNotifyEvent>(std::move(AEvenement), AEmetteur, std::move(ALibererEmetteur));
  Ajouter(t, ABouclePrincipale);
}

bool TGestionTraitementDiffere::ExecuterMenu(StringView ANom, void* AEmetteur, bool AImmediat, bool ABouclePrincipale) {
  auto i = FMenus.find(String(ANom));
  if (i == FMenus.end()) return false;
  IElementMenu* e = i->second.Get();
  if (!e->AGestionnaireClic() || !e->GetActif()) return false;
  void* LEmetteur = AEmetteur ? AEmetteur : static_cast<void*>(e);
  if (AImmediat) {
    try {
      e->Cliquer(LEmetteur);
      return true;
    } catch (const Exception& x) {
      if (EstGraveNePasIgnorer(x)) throw;
      return false;
    }
  }
  TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereMenu>(e, LEmetteur);
  return Ajouter(t, ABouclePrincipale);
}

bool TGestionTraitementDiffere::Ajouter(TRef<ITraitementDiffere> ATraitement, bool ABouclePrincipale) {
  if (!ATraitement) return false;
  File(ABouclePrincipale).push_back({FProchainOrdre++, std::move(ATraitement), {}});
  ++FGeneration;
  MettreAJourMinuterie();
  return true;
}

bool TGestionTraitementDiffere::AjouterCallback(TMethodeSansArgument ACallback, bool ABouclePrincipale) {
  File(ABouclePrincipale).push_back({FProchainOrdre++, nullptr, std::move(ACallback)});
  ++FGeneration;
  MettreAJourMinuterie();
  return true;
}

bool TGestionTraitementDiffere::TraitementsEnAttente() { return !FFileIdle.empty() || !FFileBouclePrincipale.empty(); }

bool TGestionTraitementDiffere::TraitementEnAttente(StringView AIdentifiant) {
  for (const TypeFile* f : {&FFileBouclePrincipale, &FFileIdle})
    for (const TEntree& e : *f)
      if (e.Traitement ? e.Traitement->GetIdentifiant() == AIdentifiant : AIdentifiant.empty()) return true;
  return false;
}

void TGestionTraitementDiffere::Vider() {
  TypeFile LIdle = std::exchange(FFileIdle, {});
  TypeFile LBoucle = std::exchange(FFileBouclePrincipale, {});
  ++FGeneration;
  MettreAJourMinuterie();
  // released here, after the queues are consistent
}

bool TGestionTraitementDiffere::Retirer(TypeFile& AFile, ITraitementDiffere* ATraitement) {
  for (auto it = AFile.begin(); it != AFile.end(); ++it)
    if (it->Traitement.Get() == ATraitement) {
      TRef<ITraitementDiffere> LLibere = std::move(it->Traitement);  // released once the queue is consistent
      AFile.erase(it);
      ++FGeneration;
      return true;
    }
  return false;
}

inline TGestionTraitementDiffere::TypeFile::iterator TGestionTraitementDiffere::Enlever(
    TypeFile& AFile, const TypeFile::iterator& APosition) {
  if (APosition != AFile.begin()) return AFile.erase(APosition);
  AFile.pop_front();  // the usual case: the first ready one is at the head
  return AFile.begin();
}

inline void TGestionTraitementDiffere::ExecuterRappel(const TMethodeSansArgument& ARappel) {
  if (!ARappel) return;
  try {
    ARappel();
  } catch (const EAbort&) {
    // a silent abort ends the callback quietly
  } catch (const Exception& e) {
    // Its errors are its own, but for the grave ones.
    if (EstGraveNePasIgnorer(e)) {
      MettreAJourMinuterie();
      throw;
    }
  }
}

bool TGestionTraitementDiffere::ExecuterFile(bool ABouclePrincipale) {
  TypeFile& f = File(ABouclePrincipale);
  if (f.empty()) {
    MettreAJourMinuterie();
    return true;
  }
  const bool LTerminee = TBoucleApplication::Termine();
  if (LTerminee || f.front().Traitement) return Passer(f, LTerminee);
  // The usual case: a callback at the head is taken out, then run; the pass ends with it.
  TRef<IInterface> LGarde(AsIInterface());
  const TMethodeSansArgument LRappel(std::move(f.front().Rappel));
  f.pop_front();
  ++FGeneration;
  ExecuterRappel(LRappel);
  MettreAJourMinuterie();
  return f.empty();
}

bool TGestionTraitementDiffere::Passer(TypeFile& AFile, bool ATerminee) {
  TRef<IInterface> LGarde(AsIInterface());
  TypeFile& f = AFile;
  const bool LTerminee = ATerminee;
  // The queue in its order as the pass began: those queued during the pass wait
  // for the next one, those removed meanwhile are not asked. The scan costs the
  // treatments asked, not the length of the queue. The position is an iterator,
  // found again (the queue is in queuing order) whenever the treatments' code,
  // asked or released, may have changed the queues.
  const uint64_t LFinDePasse = FProchainOrdre;
  TRef<ITraitementDiffere> LChoisi;
  // The first entry queued after AOrdre.
  auto Apres = [&f](uint64_t AOrdre) {
    return std::partition_point(f.begin(), f.end(), [AOrdre](const TEntree& e) { return e.Ordre <= AOrdre; });
  };
  auto it = f.begin();
  while (it != f.end() && it->Ordre < LFinDePasse) {
    const uint64_t LOrdre = it->Ordre;
    if (!it->Traitement) {
      // A callback: asking it runs nothing, so the queue cannot change meanwhile.
      if (!LTerminee) {
        // Taken out of the queue, then run: the pass ends with it.
        const TMethodeSansArgument LRappel(std::move(it->Rappel));
        Enlever(f, it);
        ++FGeneration;
        ExecuterRappel(LRappel);
        MettreAJourMinuterie();
        return f.empty();
      }
      TMethodeSansArgument LAbandonne = std::move(it->Rappel);
      it = Enlever(f, it);
      const uint64_t LGeneration = ++FGeneration;
      LAbandonne = nullptr;  // dropped unrun, released once the queue is consistent
      if (FGeneration != LGeneration) it = Apres(LOrdre);
      continue;
    }
    TRef<ITraitementDiffere> t = it->Traitement;
    const uint64_t LGeneration = FGeneration;
    uint8_t LEtat;
    try {
      LEtat = t->GetEtat(LTerminee);
    } catch (const Exception& e) {
      Retirer(f, t.Get());
      if (EstGraveNePasIgnorer(e) || !t->TraiterErreur(false, e)) {
        MettreAJourMinuterie();
        throw;
      }
      it = Apres(LOrdre);
      continue;
    }
    if (FGeneration != LGeneration) {
      // The treatment changed the queues: go on after its place (found again, or gone).
      it = Apres(LOrdre);
      if (it == f.begin() || std::prev(it)->Ordre != LOrdre) continue;  // no longer queued: nothing to run or drop
      --it;
    }
    if (LEtat == CTraitementObsolete) {
      it = Enlever(f, it);  // t still counts it: the queue does not release it
      ++FGeneration;
      const uint64_t LApresRetrait = FGeneration;
      t = nullptr;
      if (FGeneration != LApresRetrait) it = Apres(LOrdre);
    } else if (LEtat == CTraitementPret) {
      LChoisi = std::move(t);
      Enlever(f, it);
      ++FGeneration;
      break;
    } else {
      ++it;
    }
  }
  if (LChoisi) {
    try {
      LChoisi->Executer();
    } catch (const EAbort&) {
      // a silent abort ends the treatment quietly
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) {
        MettreAJourMinuterie();
        throw;
      }
      try {
        LChoisi->TraiterErreur(true, e);
      } catch (const Exception& x) {
        if (EstGraveNePasIgnorer(x)) throw;
      }
    }
  }
  MettreAJourMinuterie();
  return !LChoisi || f.empty();
}
