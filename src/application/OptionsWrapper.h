// Options wrappers: an options record shown as a tree of named, typed and
// described options (serialization/Proprietes.h), to list and edit them, save
// them to and read them from an options file, and exchange them as XML with an
// administered server (the dynamic options).
//
// A wrapper is created empty; Initialiser fills its trees from the variables
// (values and defaults); the user, a file or a server's XML changes the value
// tree; Valider copies it back to the variables.
//
// Records declare their options once (TDescriptionRecordOptions): the options
// set's name (DeclNomOptions) and, on each field that is an option, its
// description (DeclOption); TOptionsWrapperRTTI collects them. Other wrappers
// bind their variables one by one (TOptionsWrapperTest).
//
// Options files. "<set name>.xml" under the user's configuration folder
// (OrvikTessaline/_Interne/Applications/<program path, "/" as "#">/), else the
// same under the machine's common data folder when that file and folder belong
// to root. A file or folder that another account could write is never read.
// Root "Options", the value tree as TSauvegardeurXML writes it. Every option
// read from a file is written to the system log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "OptionsDeveloppeur.h"
#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
#include "serialization/Proprietes.h"
#include "serialization/TypeInfo.h"
#include "serialization/Xml.h"

enum class TypeModeLiaison : uint8_t { mlInitWrapper, mlValidWrapper };
using enum TypeModeLiaison;

// The attributes of options: on a field (its description) and on a record (the options set's name).
struct DeclOption {
  const char16_t* FDescription = nullptr;  // nil: the field carries no DeclOption
};
struct DeclNomOptions : DeclOption {};

struct TDescriptionRecordOptions;
// One field of an options record as our reflection sees it.
struct TChampRecordOptions {
  const char16_t* Nom;
  DeclOption Option;
  int32_t Offset;
  const TTypeInfo* Type;                    // nil: the field has no type
  const TDescriptionRecordOptions* Record;  // a nested record: its own fields
};
struct TDescriptionRecordOptions {
  const char16_t* NomType;
  DeclNomOptions NomOptions;
  std::span<const TChampRecordOptions> Champs;
};
// The type of a nested record's field.
extern const TTypeInfo TI_RecordOptions;

// Entries of a description table (offsetof on records holding strings: their layouts are plain).
#define ORVIK_CHAMP_OPTION(Record, Champ, Description)                                  \
  TChampRecordOptions {                                                                 \
    u"" #Champ, DeclOption{Description}, static_cast<int32_t>(offsetof(Record, Champ)), \
        TypeInfoDe<decltype(Record::Champ)>(), nullptr                                  \
  }
#define ORVIK_GROUPE_OPTIONS(Record, Champ, SousRecord)                                         \
  TChampRecordOptions {                                                                         \
    u"" #Champ, DeclOption{}, static_cast<int32_t>(offsetof(Record, Champ)), &TI_RecordOptions, \
        &DescriptionOptions<SousRecord>()                                                       \
  }

// The description of an options record type, one per record (OptionsWrapper.cpp).
template <class T>
const TDescriptionRecordOptions& DescriptionOptions();
template <>
const TDescriptionRecordOptions& DescriptionOptions<TypeOptionsLibrairies>();
template <>
const TDescriptionRecordOptions& DescriptionOptions<TypeOptionsCommunProduits>();
template <>
const TDescriptionRecordOptions& DescriptionOptions<TypeOptionsAdminServeur>();

// One option collected from a record type.
struct TypeInfoOpt {
  String Name;  // dotted path
  String Descr;
  int32_t Offset;
  int32_t Taille;
  const TTypeInfo* TypeInf;
};
// Every field with DeclOption, depth first in declaration order; nested records recursed into.
std::vector<TypeInfoOpt> CollecterOptions(const TDescriptionRecordOptions& ADescription);

class TAutreInfo {
 public:
  String Description;
  String StrDuType;               // the enumeration's or set's type name
  std::vector<String> ListeEnum;  // value names from the first to the last
  int32_t MinEnum = 0;
};

// The in-place editor of a value, supplied by the options editor while it shows the wrapper.
struct IOptionSaisiesDiverses : IInterface {
  ORVIK_INTERFACE(IOptionSaisiesDiverses, IInterface, "{32DF87D5-B3FE-4235-A270-3162E2EDA608}")
  // True when the user accepted a new value (in AValeur).
  virtual bool SaisirValeur(TypeValeurProp& AValeur, StringView ATitre, void* AParent,
                            const std::vector<String>& AListeEnum, int32_t AMinEnum) = 0;
};

class TOptionsWrapper;
using TypeClasseOptionsWrapper = std::unique_ptr<TOptionsWrapper> (*)();

class TOptionsWrapper {
 public:
  TOptionsWrapper() = default;
  virtual ~TOptionsWrapper();
  TOptionsWrapper(const TOptionsWrapper&) = delete;
  TOptionsWrapper& operator=(const TOptionsWrapper&) = delete;

  virtual void BindOptions(TypeModeLiaison AMode) = 0;

  void Bind(StringView APath, int32_t& AValeur, const int32_t& ADefaut, StringView ADescription, TypeModeLiaison AMode);
  void Bind(StringView APath, uint32_t& AValeur, const uint32_t& ADefaut, StringView ADescription,
            TypeModeLiaison AMode);
  void Bind(StringView APath, int64_t& AValeur, const int64_t& ADefaut, StringView ADescription, TypeModeLiaison AMode);
  void Bind(StringView APath, double& AValeur, const double& ADefaut, StringView ADescription, TypeModeLiaison AMode);
  void BindDateHeure(StringView APath, double& AValeur, const double& ADefaut, StringView ADescription,
                     TypeModeLiaison AMode);
  void Bind(StringView APath, String& AValeur, const String& ADefaut, StringView ADescription, TypeModeLiaison AMode);
  void Bind(StringView APath, bool& AValeur, const bool& ADefaut, StringView ADescription, TypeModeLiaison AMode);
  // A one-byte enumeration with its type.
  void BindEnum(StringView APath, uint8_t& AValeur, const uint8_t& ADefaut, StringView ADescription,
                TypeModeLiaison AMode, const TTypeInfo* AType);
  // A set of ATaille bytes, typed (its type's value names are shown) or not (AType nil).
  void BindSet(StringView APath, void* AValeur, const void* ADefaut, uint32_t ATaille, StringView ADescription,
               TypeModeLiaison AMode, const TTypeInfo* AType = nullptr);
  void AddSubTree(StringView AKey);

  void Vider();
  void Initialiser();
  void Valider();

  const String& GetNomOptions() const { return FNomOptions; }
  void SetNomOptions(StringView ANom) { FNomOptions = ANom; }
  TProprietes& ValeurOptions() { return FValeurOptions; }

  // Options by number, in the value tree's depth-first order.
  int32_t NombreOptions() const;
  void OptionNumero(int32_t ANumero, String& APath, TypeValeurProp& AValeur) const;
  String GetStrIdentifiant(int32_t ANumero) const;
  String GetStrDescription(int32_t ANumero) const;
  String GetStrType(int32_t ANumero) const;
  String GetStrValeur(int32_t ANumero) const;
  // Raises "Propriété non trouvée : %s" when the default tree lacks the path.
  bool GetEstValeurParDefaut(int32_t ANumero) const;
  // A Boolean is toggled; any other value goes to the in-place editor. Always true.
  bool EditerOptionNumero(int32_t ANumero, void* AParent);
  bool AffecterValeurParDefautAOptionNumero(int32_t ANumero);
  void SetOptionSaisiesDiverses(IOptionSaisiesDiverses* AEditeur) { FOptionSaisiesDiverses = TRef(AEditeur); }

  // The options file of the user; the system one (root's) when the user has none.
  String FichierSauvegarde() const;
  String FichierSauvegardeSysteme() const;
  // True when options were read from the file and applied; a file that does not
  // parse, or holds a value of the wrong kind, is deleted (false): that file
  // only, never the user's own options file when another one was named.
  bool FromFile(StringView AFichier = {});
  // Writes the user's options file; never raises.
  void ToFile();
  void DeleteFile();
  void ToXmlNode(const TNoeudXml& ANoeud) const;
  void FromXMLNode(const TNoeudXml& ANoeud);

  // The class name shown when asking whether to read a file.
  virtual String NomClasse() const = 0;

  // Declares a wrapper class whose options file is read at start-up (LireOptionsDeclarees).
  static void Declarer(TypeClasseOptionsWrapper AClasse);
  // Asked, before a file is read, when the program was started without any
  // parameter; unset, the file is not read. Installed by the graphical layer.
  static inline std::function<bool(const String& AQuestion)> SurConfirmationLecture;

 protected:
  String FNomOptions;
  TProprietes FValeurOptions;
  TProprietes FValeursParDefaut;
  std::map<String, std::unique_ptr<TAutreInfo>> FAutresInfos;
  TRef<IOptionSaisiesDiverses> FOptionSaisiesDiverses;

 private:
  TAutreInfo* AjouterInfo(StringView APath, StringView ADescription);
  const TAutreInfo* Info(const String& APath) const;
};

// Reads the options file of every declared class, in the order of declaration,
// then forgets the declarations. The application object calls it at start-up.
void LireOptionsDeclarees();
// The declared classes (the libraries', the console's, the products' shared features').
std::vector<TypeClasseOptionsWrapper> ClassesOptionsDeclarees();

// The non-generic part of the wrappers of a described record.
class TOptionsWrapperRTTI_ : public TOptionsWrapper {
 public:
  void BindOptions(TypeModeLiaison AMode) override;
  const std::vector<TypeInfoOpt>& Options() const { return FOpts; }

 protected:
  TOptionsWrapperRTTI_(void* AAddrGlobale, void* AAddrDefauts, const TDescriptionRecordOptions& ADescription);
  // Zero, false or empty in every option of the record at AAdresse.
  void RemettreAZero(void* AAdresse) const;

  void* FAddrGlobale;
  void* FAddrDefauts;
  std::vector<TypeInfoOpt> FOpts;
};

template <class T>
class TOptionsWrapperRTTI : public TOptionsWrapperRTTI_ {
 public:
  TOptionsWrapperRTTI(T* AAddrGlobale, const T& ADefauts)
      : TOptionsWrapperRTTI_(AAddrGlobale, &FOptionsDef, DescriptionOptions<T>()), FOptionsDef(ADefauts) {}

 private:
  T FOptionsDef;
};

class TOptionsWrapperLibrairies : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
 public:
  TOptionsWrapperLibrairies() : TOptionsWrapperRTTI(&OptionsLibrairies(), COptionsLibrairiesDefaut) {}
  String NomClasse() const override { return u"TOptionsWrapperLibrairies"; }
};
// An administered server's library options: a copy inside the wrapper, zero at creation.
class TOptionsWrapperLibrairiesAS : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
 public:
  TOptionsWrapperLibrairiesAS() : TOptionsWrapperRTTI(&FOptionsLibrairies, COptionsLibrairiesDefaut) {
    RemettreAZero(&FOptionsLibrairies);
  }
  String NomClasse() const override { return u"TOptionsWrapperLibrairiesAS"; }
  TypeOptionsLibrairies FOptionsLibrairies;
};
class TOptionsWrapperCommunProduits : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
 public:
  TOptionsWrapperCommunProduits() : TOptionsWrapperRTTI(&OptionsCommunProduits(), COptionsCommunProduitsDefaut) {}
  String NomClasse() const override { return u"TOptionsWrapperCommunProduits"; }
};
class TOptionsWrapperCommunProduitsAS : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
 public:
  TOptionsWrapperCommunProduitsAS() : TOptionsWrapperRTTI(&FOptionsCommunProduit, COptionsCommunProduitsDefaut) {
    RemettreAZero(&FOptionsCommunProduit);
  }
  String NomClasse() const override { return u"TOptionsWrapperCommunProduitsAS"; }
  TypeOptionsCommunProduits FOptionsCommunProduit;
};
class TOptionsWrapperAdminServeur : public TOptionsWrapperRTTI<TypeOptionsAdminServeur> {
 public:
  TOptionsWrapperAdminServeur() : TOptionsWrapperRTTI(&OptionsAdminServeur(), COptionsAdminServeurDefaut) {}
  String NomClasse() const override { return u"TOptionsWrapperAdminServeur"; }
};

// The options editor's demonstration record, bound by hand; its set name is its user's.
class TOptionsWrapperTest : public TOptionsWrapper {
 public:
  TOptionsWrapperTest() = default;
  void BindOptions(TypeModeLiaison AMode) override;
  String NomClasse() const override { return u"TOptionsWrapperTest"; }

 private:
  TypeTestOptionsParametrables FOptionsDef;
};

// The dynamic-options text of the wrappers (root "root", one "optionsdyn" per
// wrapper named by "nom"); each wrapper is first initialised (AInitialiser) or validated.
String FluxXMLOptionsDynamiques(std::span<TOptionsWrapper* const> AWrappers, bool AInitialiser);
// Reads a server's dynamic-options text into the wrappers whose set name matches each element's "nom".
void LireFluxXMLOptionsDynamiques(StringView ATexte, std::span<TOptionsWrapper* const> AWrappers);

inline constexpr TChaineRessource SQuestionLectureOptionsRelease{
    u"Voulez-vous lire le fichier xml (%s) d'options alors que le logiciel a été compilé en mode release\r\n"
    u"et que le fichier xml ne contient pas forcément les options de production ?"};
inline constexpr TChaineRessource SModificationOption{u"Modification de %s (%s)"};
