#include "MetaInfo.h"

#include "serialization/DeclarationsMetaInfo.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "serialization/Serialisation.gen.h"

namespace {

// Locale-independent Unicode upper case.
String MajusculesMeta(const String& ANom) {
  icu::UnicodeString u(false, ANom.data(), static_cast<int32_t>(ANom.size()));
  icu::UnicodeString m(u);
  m.toUpper(icu::Locale::getRoot());
  return String(reinterpret_cast<const char16_t*>(m.getBuffer()), static_cast<size_t>(m.length()));
}

TListeMetaInfo* GListe = nullptr;
std::recursive_mutex GSectionCritique;
// The number of the registry's current life (0: none) and the last number given.
std::atomic<uint64_t> GGenerationCourante{0};
uint64_t GDerniereGeneration = 0;

}  // namespace

TRef<IMetaInfoClasse> TMetaInfo::GetMetaInfoClasse() {
  // Meta-information objects are not themselves declared classes.
  return nullptr;
}

TMetaInfoClasse::TMetaInfoClasse(const TClasse* AClasse, IMetaInfoClasse* AParent)
    : TImplemente(TGUID{}, MajusculesMeta(AClasse->Nom)), FClasse(AClasse), FParent(AParent) {}

// --- TListeMetaInfo

TRef<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID& AGuid, const String& ANom,
                                            const std::vector<String>& AAutresNoms) {
  auto it = FAssocGuidInterface.find(AGuid);
  if (it != FAssocGuidInterface.end()) return it->second;
  TRef<IMetaInfo> LMetaInfo = NouveauRef<TMetaInfo>(AGuid, ANom);
  FAssocGuidInterface.emplace(AGuid, LMetaInfo);
  FAssocStringInterface[MajusculesMeta(ANom)].push_back(LMetaInfo);
  for (const String& LNom : AAutresNoms) FAssocStringInterface[MajusculesMeta(LNom)].push_back(LMetaInfo);
  return LMetaInfo;
}

TRef<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(const TClasse* AClasse) {
  if (!AClasse) return nullptr;
  String LCle = MajusculesMeta(AClasse->Nom);
  {
    auto& LListe = FAssocStringInterface[LCle];
    for (const TRef<IMetaInfo>& m : LListe)
      if (TRef<IMetaInfoClasse> c = Supports<IMetaInfoClasse>(m); c && c->GetClasse() == AClasse) return c;
  }
  TRef<IMetaInfoClasse> LParent = GetMetaInfoClasse(AClasse->Parent);
  TRef<IMetaInfoClasse> LMetaInfo = NouveauRef<TMetaInfoClasse>(AClasse, LParent.Get());
  FAssocStringInterface[LCle].push_back(LMetaInfo);  // looked up again: the parent's call may rehash
  return LMetaInfo;
}

TRef<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(const String& ANom) const {
  auto it = FAssocStringInterface.find(MajusculesMeta(ANom));
  if (it == FAssocStringInterface.end() || it->second.size() != 1) return nullptr;
  return it->second.front();
}

TGUID TListeMetaInfo::GetGuidMetaInfo(IMetaInfo* AMetaInfo) {
  auto* LMetaInfo = dynamic_cast<TMetaInfo*>(AMetaInfo);
  return LMetaInfo ? LMetaInfo->Guid() : TGUID{};
}

// --- TSingletonMetaInfo

TListeMetaInfo& TSingletonMetaInfo::Liste() {
  if (!GListe) {
    std::lock_guard<std::recursive_mutex> LVerrou(GSectionCritique);
    if (!GListe) {
      GListe = new TListeMetaInfo;
      GGenerationCourante.store(++GDerniereGeneration, std::memory_order_release);
      EnregistrerFinalisation(&TSingletonMetaInfo::Finaliser, cfFinalisationPrecoce);
    }
  }
  return *GListe;
}

uint64_t GenerationMetaInfo() {
  std::lock_guard<std::recursive_mutex> LVerrou(GSectionCritique);
  TSingletonMetaInfo::GetMetaInfoParNom(String());
  return GGenerationCourante.load(std::memory_order_relaxed);
}

uint64_t GenerationCouranteMetaInfo() { return GGenerationCourante.load(std::memory_order_acquire); }

TRef<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const TGUID& AGuid, const String& ANom,
                                                const std::vector<String>& AAutresNoms) {
  return Liste().GetMetaInfo(AGuid, ANom, AAutresNoms);
}
TRef<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(const TClasse* AClasse) {
  return Liste().GetMetaInfoClasse(AClasse);
}
TRef<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(const String& ANom) { return Liste().GetMetaInfoParNom(ANom); }
void TSingletonMetaInfo::EntrerSectionCritique() { GSectionCritique.lock(); }
void TSingletonMetaInfo::SortirSectionCritique() { GSectionCritique.unlock(); }
void TSingletonMetaInfo::Finaliser() {
  std::lock_guard<std::recursive_mutex> LVerrou(GSectionCritique);
  GGenerationCourante.store(0, std::memory_order_release);
  delete std::exchange(GListe, nullptr);
}

TRef<IMetaInfoClasse> DeclarerMetaInfoClasse(const TClasse& AClasse) {
  TRef<IMetaInfoClasse> LMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(&AClasse);
  if (LMetaInfo && !Supports<IInstanciateur>(LMetaInfo) && AClasse.DeclarerMetaInfo)
    AClasse.DeclarerMetaInfo(AClasse, LMetaInfo.Get());
  return LMetaInfo;
}

// --- Instantiators

TRef<IInterface> TCustomInstanciateur::CreerInterface() {
  TObjet* LObjet = CreerObjet();
  if (!LObjet) return nullptr;
  IInterface* LInterface = LObjet->GetIInterface();
  if (!LInterface) {
    LObjet->LibererObjet();
    return nullptr;
  }
  // The object was made without self-destruction: from now on its last reference frees it.
  TRef<IInterface> LReference(LInterface);
  LObjet->LibererObjet();
  return LReference;
}

TObjet* TInstanciateurObjetSerialisable::CreerObjet() { return CreerObjetSerialisable(false); }

TObjetSerialisable* TInstanciateurObjetSerialisable::CreerObjetSerialisable(bool AAutoLiberation) {
  auto* LClasse = static_cast<const TClasseObjetSerialisable*>(FClasse);
  return LClasse->Creer ? LClasse->Creer(AAutoLiberation) : nullptr;
}

// --- TObjetSerialisable

void TObjetSerialisable::Serialiser(IFormatter*, TypeClasseFormatSerialisation) {}
void TObjetSerialisable::Deserialiser(IFormatter*, TypeClasseFormatSerialisation) {}

TRef<IMetaInfoClasse> TObjetSerialisable::GetMetaInfoClasse() { return DeclarerMetaInfoClasse(ClassType()); }

void TObjetSerialisable::DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo) {
  auto* LClasse = static_cast<const TClasseObjetSerialisable*>(&AClasse);
  TRef<IAvecConteneur> LPremier = NouveauRef<TInstanciateurObjetSerialisable>(LClasse);
  AMetaInfo->AjouterExtension(IInstanciateur::IID, LPremier.Get());
  TRef<IAvecConteneur> LSecond = NouveauRef<TInstanciateurObjetSerialisable>(LClasse);
  AMetaInfo->AjouterExtension(IInstanciateurObjetSerialisable::IID, LSecond.Get());
}
