/*
 * Merges the texts of a language pack with the program's own resource strings into multilingual
 * entries, and answers lookups in the calling thread's preferred language. The constructor creates
 * entries by key from the pack, then binds each registered text to its entry and fills in missing
 * development-language texts. Lookups by key, text or address end at the same entry objects, under
 * the dictionary's mutex. A separate mutex guards the process-wide reference through which the
 * resource loader reaches the installed dictionary, and a dictionary is built whole before it is
 * published there.
 */
#include "translation/DictionnaireTraductions.h"

#include <fstream>
#include <iterator>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/TexteLocale.h"
#include "translation/ChainesTraduction.h"

// ---- TChaineMultilingue

TChaineMultilingue::TChaineMultilingue(size_t ANombreLangues)
    : FTraductions(ANombreLangues),
      FDefinies(ANombreLangues),
      FTraductionsInit(ANombreLangues),
      FPersonnalisees(ANombreLangues) {}

// The flag, not the text, tells whether a slot is filled: a translation set to an empty string
// still counts as defined.
bool TChaineMultilingue::GetTraductionDeLangue(size_t AIndiceLangue, String& AValeur) const {
  if (!FDefinies[AIndiceLangue]) {
    AValeur.clear();
    return false;
  }
  AValeur = FTraductions[AIndiceLangue];
  return true;
}

void TChaineMultilingue::SetTraductionDeLangue(size_t AIndiceLangue, StringView AValeur) {
  FTraductions[AIndiceLangue] = String(AValeur);
  FDefinies[AIndiceLangue] = true;
}

String TChaineMultilingue::GetTraduction(const TypeLanguesUI& ALangues, size_t AIndiceLangueParDefaut,
                                         bool AAjouterPrefixe) const {
  if (ALangues.size() == 1) return FTraductions[0];
  String LTexte;
  bool LTrouve = false;
  // The thread's order of preference decides, not the dictionary's: with languages {1033, 1036,
  // 12} and preferences 1036 then 1033, slot 1 answers if defined, otherwise slot 0.
  for (uint16_t LId : LanguesUIPrefereesAvecRepli()) {
    for (size_t i = 0; i < ALangues.size() && !LTrouve; ++i)
      if (ALangues[i] == LId && FDefinies[i]) {
        LTexte = FTraductions[i];
        LTrouve = true;
      }
    if (LTrouve) break;
  }
  if (!LTrouve) LTexte = FTraductions[AIndiceLangueParDefaut];
  return AAjouterPrefixe ? FPrefixe + LTexte : LTexte;
}

TypeLanguesUI TChaineMultilingue::LanguesEvaluees(const TypeLanguesUI& ALangues, size_t AIndiceLangueParDefaut) {
  if (ALangues.size() == 1) return ALangues;
  TypeLanguesUI LResultat;
  for (uint16_t LId : LanguesUIPrefereesAvecRepli())
    if (std::find(ALangues.begin(), ALangues.end(), LId) != ALangues.end() &&
        std::find(LResultat.begin(), LResultat.end(), LId) == LResultat.end())
      LResultat.push_back(LId);
  // The result holds at least one language, even when no preference matches.
  if (LResultat.empty()) LResultat.push_back(ALangues[AIndiceLangueParDefaut]);
  return LResultat;
}

bool TChaineMultilingue::Referencer() { return !std::exchange(FDejaReferencee, true); }

// Saves the text on the first call and restarts from that copy on later ones, so changes do not
// pile up: with a callback that appends "!", "Oui" becomes "Oui!" and is still "Oui!" after a
// second call.
void TChaineMultilingue::PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, size_t AIndiceLangue,
                                                  uint16_t AIdLangue) {
  if (!FDefinies[AIndiceLangue]) return;
  if (FPersonnalisees[AIndiceLangue]) {
    FTraductions[AIndiceLangue] = FTraductionsInit[AIndiceLangue];
  } else {
    FTraductionsInit[AIndiceLangue] = FTraductions[AIndiceLangue];
    FPersonnalisees[AIndiceLangue] = true;
  }
  APersonnalisation->PersonnaliserTraduction(FTraductions[AIndiceLangue], AIdLangue);
}

// ---- TDictionnaireTraductions

TDictionnaireTraductions::TDictionnaireTraductions(const TypePaquetLangues& APaquet,
                                                   std::span<const TypeEntreeRegistreRessources> ARegistre,
                                                   bool AAjouterPrefixe)
    : TImplemente(), FAjouterPrefixe(AAjouterPrefixe) {
  // FLangues must be complete before the first call to Entree, which sizes the slots of a new
  // entry by it.
  for (const auto& l : APaquet.Langues) FLangues.push_back(l.IdLangue);
  auto LDev = std::find(FLangues.begin(), FLangues.end(), CIdLangueDeveloppement);
  // Appending leaves the pack's languages at their own indices, which the loop below uses as slot
  // numbers: a pack of 1033 and 1031 gives {1033, 1031, 12} and default index 2.
  if (LDev == FLangues.end()) {
    FLangues.push_back(CIdLangueDeveloppement);
    FLangueDevAjoutee = true;
    LDev = FLangues.end() - 1;
  }
  FIndiceLangueParDefaut = static_cast<size_t>(LDev - FLangues.begin());
  for (size_t i = 0; i < APaquet.Langues.size(); ++i) {
    for (TypeElementChaines& e : ScannerChaines(Utf8VersChaine(APaquet.Langues[i].Utf8))) {
      TChaineMultilingue& LEntree = Entree(e.Cle);
      if (e.Cle.find(u"_RS_SP_") == String::npos) LEntree.SetPrefixe(std::move(e.Prefixe));
      LEntree.SetTraductionDeLangue(i, e.Texte);
    }
  }
  for (const TypeEntreeRegistreRessources& r : ARegistre) {
    TChaineMultilingue& LEntree = Entree(r.Cle);
    // Entree lowers the case of keys, so two registry keys that differ only by case are duplicates
    // too.
    if (!LEntree.Referencer()) throw EListError(Format(ChargerRessource(SCleTraductionEnDoublon), {String(r.Cle)}));
    // The text is bound exactly as written in the code, since lookups arrive with that form;
    // emplace leaves an earlier binding in place.
    FDictParTexte.emplace(String(r.Texte), &LEntree);
    String LTexte;
    // A development-language text from the pack takes precedence; the registry's text only fills
    // an empty slot.
    if (!LEntree.GetTraductionDeLangue(FIndiceLangueParDefaut, LTexte))
      LEntree.SetTraductionDeLangue(FIndiceLangueParDefaut, NettoyerTexteTraduction(r.Texte));
  }
}

// Finds or creates the entry of a key. Entries sit behind unique_ptr and are not erased, so the
// raw pointers in the two other maps survive a rehash. As it may insert, callers hold
// FSectionCritique once the object is shared.
TChaineMultilingue& TDictionnaireTraductions::Entree(StringView ACle) {
  std::unique_ptr<TChaineMultilingue>& LEntree = FDictParCle[MinusculesInvariant(ACle)];
  if (!LEntree) LEntree = std::make_unique<TChaineMultilingue>(FLangues.size());
  return *LEntree;
}

TypeLanguesUI TDictionnaireTraductions::GetLangues() {
  std::lock_guard<std::mutex> LVerrou(FSectionCritique);
  return FLangues;
}

TypeLanguesUI TDictionnaireTraductions::GetLanguesEvaluees() {
  std::lock_guard<std::mutex> LVerrou(FSectionCritique);
  return TChaineMultilingue::LanguesEvaluees(FLangues, FIndiceLangueParDefaut);
}

String TDictionnaireTraductions::GetTraductionParCle(StringView ACle) {
  std::lock_guard<std::mutex> LVerrou(FSectionCritique);
  return Entree(ACle).GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}

String TDictionnaireTraductions::GetTraductionParRessource(const char16_t* ATexte) {
  std::lock_guard<std::mutex> LVerrou(FSectionCritique);
  // The address is a shortcut that avoids building and hashing a String on repeated requests. It
  // requires that the text behind a given address never changes while the dictionary lives.
  auto LAdresse = FDictParAdresse.find(ATexte);
  if (LAdresse == FDictParAdresse.end()) {
    auto LTexte = FDictParTexte.find(String(ATexte));
    // A declaration the registry does not have (tests, generated code) answers its own text.
    if (LTexte == FDictParTexte.end()) return String(ATexte);
    LAdresse = FDictParAdresse.emplace(ATexte, LTexte->second).first;
  }
  return LAdresse->second->GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}

// Treats the slot of the language itself, then that of its neutral language, for instance 1036
// then 12. The callback receives the requested identifier both times. It runs under
// FSectionCritique, which is not recursive, so it must not call back into this dictionary.
void TDictionnaireTraductions::PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation,
                                                        uint16_t AIdLangue) {
  std::lock_guard<std::mutex> LVerrou(FSectionCritique);
  auto LPasser = [&](uint16_t AId) {
    auto p = std::find(FLangues.begin(), FLangues.end(), AId);
    if (p == FLangues.end()) return;
    const auto i = static_cast<size_t>(p - FLangues.begin());
    for (auto& [LCle, LEntree] : FDictParCle) LEntree->PersonnaliserTraductions(APersonnalisation, i, AIdLangue);
  };
  LPasser(AIdLangue);
  if (IdLangueNeutre(AIdLangue) != AIdLangue) LPasser(IdLangueNeutre(AIdLangue));
}

// Registry strings alone are enough: a pack without languages still gives a loaded dictionary,
// whereas an empty registry does not.
bool TDictionnaireTraductions::EstCharge() {
  std::lock_guard<std::mutex> LVerrou(FSectionCritique);
  return !FDictParCle.empty() && !FDictParTexte.empty();
}

// ---- Installation

namespace {

std::mutex GVerrouDictionnaire;
TRef<IDictionnaireTraductions> GDictionnaire;

String ChargeurTraduit(const char16_t* ATexte) {
  // The local reference keeps the dictionary alive during the lookup, even if another thread
  // installs a different one meanwhile.
  TRef<IDictionnaireTraductions> LDictionnaire = DictionnaireTraductions();
  return LDictionnaire ? LDictionnaire->GetTraductionParRessource(ATexte) : String(ATexte);
}

}  // namespace

bool NumerosClesTraductionDemandes() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  // Arguments are separated by NUL bytes here, which std::string keeps, so one search covers them
  // all; an unreadable file gives an empty text and thus false.
  const std::string LLigne((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return LLigne.find("-NumerosClesTraduction") != std::string::npos;
}

void InstallerDictionnaireTraductions(IDictionnaireTraductions* ADictionnaire) {
  {
    std::lock_guard<std::mutex> LVerrou(GVerrouDictionnaire);
    GDictionnaire = TRef(ADictionnaire);
  }
}

TypeChargeurRessource ChargeurRessourcesTraduites() { return &ChargeurTraduit; }

bool InstallerDictionnaireTraductions(const TypePaquetLangues& APaquet, bool AAjouterPrefixe) {
  TRef<IDictionnaireTraductions> LDictionnaire;
  try {
    LDictionnaire = NouveauRef<TDictionnaireTraductions>(APaquet, RegistreRessources(), AAjouterPrefixe);
  } catch (const Exception&) {  // no dictionary: the resource strings stay in French
    return false;
  }
  // Both failure exits come before the installation, so a dictionary installed earlier stays in
  // place.
  if (!LDictionnaire->EstCharge()) return false;
  InstallerDictionnaireTraductions(LDictionnaire.Get());
  return true;
}

TRef<IDictionnaireTraductions> DictionnaireTraductions() {
  std::lock_guard<std::mutex> LVerrou(GVerrouDictionnaire);
  return GDictionnaire;
}
