// The translation dictionary: for every resource string of the program, its
// text in each language of the language pack, answered in the language the
// calling thread prefers (base/LanguesUI.h).
//
// It is built from two sources: the pack's translation base ("CHAINES" of each
// language, ChainesTraduction.h) and the registry of the program's resource
// strings (RegistreRessources.h), which gives each resource string its key and
// its French text as written in the code. A resource string is known by its
// French text: ChargerRessource hands the loader that text, and the dictionary
// finds the key bound to it (the first key in key order when several
// declarations share one text). French (12) is the development language.
//
// Installed (InstallerDictionnaireTraductions), the dictionary answers every
// ChargerRessource of the process once the resource strings' loader of base is
// ChargeurRessourcesTraduites (the program's start-up sets it:
// app_qt/InstallationCrochets.cpp); a resource string the registry does not
// know answers its own text. With "-NumerosClesTraduction" on the command
// line, texts of the translation base read with their entry's number in front
// ("1234 Texte"), except the keys that contain "_RS_SP_".
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Interfaces.h"
#include "base/LanguesUI.h"
#include "base/ObjetInterfacableAtomique.h"
#include "translation/PaquetLangues.h"
#include "translation/RegistreRessources.h"

inline constexpr TChaineRessource SCleTraductionEnDoublon{u"La clé de traduction %s est en doublon."};
inline constexpr TChaineRessource SInstallationIncorrecte{
    u"Installation incorrecte : impossible de charger le module de ressources."};

inline constexpr uint16_t CIdLangueDeveloppement = 12;

struct IPersonnalisationTraductions : IInterface {
  ORVIK_INTERFACE(IPersonnalisationTraductions, IInterface, "{A35DF146-8576-4B6C-9356-0EA39E5B0831}")
  virtual void PersonnaliserTraduction(String& ATexte, uint16_t AIdLangue) = 0;
};

struct IDictionnaireTraductions : IInterface {
  ORVIK_INTERFACE(IDictionnaireTraductions, IInterface, "{78D992CA-0BA9-4117-9B85-4B7B3A511AAF}")
  virtual TypeLanguesUI GetLangues() = 0;
  // The dictionary's languages in the calling thread's order of preference.
  virtual TypeLanguesUI GetLanguesEvaluees() = 0;
  // An unknown key answers "" (and is registered without text).
  virtual String GetTraductionParCle(StringView ACle) = 0;
  // The resource string of that French text (a registered declaration's), for the calling thread;
  // a text no declaration has answers itself.
  virtual String GetTraductionParRessource(const char16_t* ATexte) = 0;
  virtual void PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, uint16_t AIdLangue) = 0;
  virtual bool EstCharge() = 0;
};

// One translatable string: a slot per language of the dictionary.
class TChaineMultilingue {
 public:
  explicit TChaineMultilingue(size_t ANombreLangues);
  bool GetTraductionDeLangue(size_t AIndiceLangue, String& AValeur) const;
  void SetTraductionDeLangue(size_t AIndiceLangue, StringView AValeur);
  String GetTraduction(const TypeLanguesUI& ALangues, size_t AIndiceLangueParDefaut, bool AAjouterPrefixe) const;
  static TypeLanguesUI LanguesEvaluees(const TypeLanguesUI& ALangues, size_t AIndiceLangueParDefaut);
  // True the first time only.
  bool Referencer();
  void PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, size_t AIndiceLangue,
                                uint16_t AIdLangue);
  void SetPrefixe(String APrefixe) { FPrefixe = std::move(APrefixe); }
  const String& Prefixe() const { return FPrefixe; }

 private:
  std::vector<String> FTraductions;
  std::vector<bool> FDefinies;
  std::vector<String> FTraductionsInit;
  std::vector<bool> FPersonnalisees;
  String FPrefixe;
  bool FDejaReferencee = false;
};

class TDictionnaireTraductions final : public TImplemente<TObjetInterfacableAtomique, IDictionnaireTraductions> {
 public:
  // Raises on a duplicate key of the registry, an invalid entity of the translation base.
  TDictionnaireTraductions(const TypePaquetLangues& APaquet, std::span<const TypeEntreeRegistreRessources> ARegistre,
                           bool AAjouterPrefixe);
  TypeLanguesUI GetLangues() override;
  TypeLanguesUI GetLanguesEvaluees() override;
  String GetTraductionParCle(StringView ACle) override;
  String GetTraductionParRessource(const char16_t* ATexte) override;
  void PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, uint16_t AIdLangue) override;
  bool EstCharge() override;
  bool LangueDevAjoutee() const { return FLangueDevAjoutee; }

 private:
  TChaineMultilingue& Entree(StringView ACle);
  std::mutex FSectionCritique;
  TypeLanguesUI FLangues;
  bool FLangueDevAjoutee = false;
  size_t FIndiceLangueParDefaut = 0;
  bool FAjouterPrefixe;
  std::unordered_map<String, std::unique_ptr<TChaineMultilingue>> FDictParCle;
  std::unordered_map<String, TChaineMultilingue*> FDictParTexte;
  // The same by the address of a resource string's text, filled as texts are asked.
  std::unordered_map<const char16_t*, TChaineMultilingue*> FDictParAdresse;
};

// Whether the command line holds "-NumerosClesTraduction" (anywhere, case-sensitive).
bool NumerosClesTraductionDemandes();

// Builds the dictionary of that pack with the program's registry and installs it; false (resource strings stay
// in French) when it cannot be built.
bool InstallerDictionnaireTraductions(const TypePaquetLangues& APaquet, bool AAjouterPrefixe);
// Installs that dictionary (nil: none, resource strings in French again).
void InstallerDictionnaireTraductions(IDictionnaireTraductions* ADictionnaire);
// The loader of base's resource strings (base/ChaineRessource.h) through the installed dictionary: a string's own
// text while none is installed.
TypeChargeurRessource ChargeurRessourcesTraduites();
// The installed dictionary, or nil.
TRef<IDictionnaireTraductions> DictionnaireTraductions();
