// The formatter contract, the serialisation profiles and the serialisation
// context: what every serialisable object writes and reads itself through.
//
// `IFormatter` writes values, objects and classes into a stream and reads them
// back; `TCustomFormateur` (FormateurCommun.h) implements what all formats share
// and the binary formatter (FormateurBinaire.h) is the wire format. A profile
// (`TFSTout`, `TFSPourTrace` …) decides which of an object's interfaces writes
// its fields. A read site always names what it expects: `LireObjet` the base
// class, `LireInterface` the interface; the stream's class name is checked
// against it before anything is created.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/Guid.h"
#include "base/Interfaces.h"
#include "base/KVTickCount.h"
#include "serialization/Classe.h"
#include "serialization/TypeInfo.h"

class TStream;
struct IFormatter;
struct IMetaInfo;
class TMethodesParametreesFormateur;
class TEncodage;

// A profile: a class reference with two class-level operations. Ecrire/Lire
// receive the profile asked for, also when an ancestor's code runs.
struct TClasseFormatSerialisation {
  const char16_t* Nom;
  const TClasseFormatSerialisation* Parent;
  void (*Ecrire)(const TClasseFormatSerialisation& AProfil, IInterface* AObjet, IFormatter* AFormateur);
  void (*Lire)(const TClasseFormatSerialisation& AProfil, IInterface* AObjet, IFormatter* AFormateur);
};
using TypeClasseFormatSerialisation = const TClasseFormatSerialisation*;

extern const TClasseFormatSerialisation TFSTout;
extern const TClasseFormatSerialisation TFSPourTrace;
extern const TClasseFormatSerialisation TFSSerialisationGeneriqueV1;
extern const TClasseFormatSerialisation TFSSerialisationGeneriqueV1SousParametre;

// Ecrire / Lire of the profile on an object's IInterface; an object without one is skipped.
void EcrireContenuObjet(TypeClasseFormatSerialisation AProfil, TObjet* AObjet, IFormatter* AFormateur);
void LireContenuObjet(TypeClasseFormatSerialisation AProfil, TObjet* AObjet, IFormatter* AFormateur);

struct IFSTout : IInterface {
  ORVIK_INTERFACE(IFSTout, IInterface, "{F6766612-2D48-4121-A057-46E58AF0585A}")
  virtual void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
  virtual void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
};
struct IFSPourTrace : IInterface {
  ORVIK_INTERFACE(IFSPourTrace, IInterface, "{D4A6F564-CD4E-408B-98B6-96CCB6025934}")
  virtual void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
};
struct IFSSerialisationGeneriqueV1 : IInterface {
  ORVIK_INTERFACE(IFSSerialisationGeneriqueV1, IInterface, "{A6E66493-A0F3-40A1-B608-D3DE6A9E895D}")
  virtual void SerialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
  virtual void DeserialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
};
struct IFSSerialisationGeneriqueV1SousParametre : IInterface {
  ORVIK_INTERFACE(IFSSerialisationGeneriqueV1SousParametre, IInterface, "{F18F7CF8-43DF-40B9-A7EB-CBDA817A9AE6}")
  virtual void SerialiserSousParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
  virtual void DeserialiserSousParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) = 0;
};

// Named objects and interfaces shared by both ends of one (de)serialisation.
struct IContexteSerialisation : IInterface {
  ORVIK_INTERFACE(IContexteSerialisation, IInterface, "{665A926C-FCCC-4A68-93AB-744271BB08A1}")
  virtual TObjet* GetObjet(const String& ANom) = 0;
  virtual void SetObjet(const String& ANom, TObjet* AObjet) = 0;
  virtual TRef<IInterface> GetInterface(const String& ANom) = 0;
  virtual void SetInterface(const String& ANom, IInterface* AInterface) = 0;
  virtual bool TryGetObjet(const String& ANom, TObjet*& AObjet) = 0;
  virtual bool TryGetInterface(const String& ANom, TRef<IInterface>& AInterface) = 0;
};

// The scalar values every formatter writes and reads: X(Nom, Type) gives the
// pair EcrireNom(Type) / LireNom(). The one list; each formatter expands it
// where it declares or defines the pairs.
#define ORVIK_SCALAIRES_FORMATEUR(X) \
  X(Boolean, bool)                   \
  X(ShortInt, int8_t)                \
  X(SmallInt, int16_t)               \
  X(LongInt, int32_t)                \
  X(Int64, int64_t)                  \
  X(Byte, uint8_t)                   \
  X(Word, uint16_t)                  \
  X(LongWord, uint32_t)              \
  X(UInt64, uint64_t)                \
  X(Single, float)                   \
  X(Double, double)                  \
  X(TDateTime, TDateTime)            \
  X(Char, char16_t)

// Options of the parameterised methods (every caller passes the empty set).
enum class TypeOptionMethodeParametree : uint8_t { omEnumParNom, omTolererHorsLimites };
using TypeOptionsMethodesParametrees = uint8_t;  // bit 0: by name, bit 1: tolerate

struct IFormatter : IInterface {
  ORVIK_INTERFACE(IFormatter, IInterface, "{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}")
  virtual TStream* GetFlux() = 0;
  virtual TMethodesParametreesFormateur* GetMethodesParametrees() = 0;
  virtual const TEncodage* GetEncodage() = 0;
  virtual void SetEncodage(const TEncodage* AEncodage) = 0;
  virtual TRef<IContexteSerialisation> GetContexte() = 0;
  virtual void SetContexte(IContexteSerialisation* AContexte) = 0;
#define ORVIK_PAIRE_INTERFACE(Nom, Type)      \
  virtual void Ecrire##Nom(Type AValeur) = 0; \
  virtual Type Lire##Nom() = 0;
  ORVIK_SCALAIRES_FORMATEUR(ORVIK_PAIRE_INTERFACE)
#undef ORVIK_PAIRE_INTERFACE
  // Integer and Cardinal are LongInt and LongWord under their other names.
  virtual void EcrireInteger(int32_t AValeur) = 0;
  virtual int32_t LireInteger() = 0;
  virtual void EcrireCardinal(uint32_t AValeur) = 0;
  virtual uint32_t LireCardinal() = 0;
  virtual void EcrireString(StringView AValeur) = 0;
  virtual String LireString() = 0;
  virtual void EcrireClasse(const TClasse* AClasse) = 0;
  virtual const TClasse* LireClasse() = 0;
  virtual void EcrireGUID(const TGUID& AValeur) = 0;
  virtual TGUID LireGUID() = 0;
  virtual void EcrireOctets(const TBytes& AValeur) = 0;
  virtual TBytes LireOctets() = 0;
  virtual void EcrireTableauInteger(const std::vector<int32_t>& AValeur) = 0;
  virtual std::vector<int32_t> LireTableauInteger() = 0;
  virtual void EcrireTableauCardinal(const std::vector<uint32_t>& AValeur) = 0;
  virtual std::vector<uint32_t> LireTableauCardinal() = 0;
  virtual void EcrireBrut(const void* AAdresse, int32_t ANombre) = 0;
  virtual void LireBrut(void* AAdresse, int32_t ANombre) = 0;
  virtual void DebutEcritureSection(const String& ANom) = 0;
  virtual void DebutLectureSection(const String& ANom) = 0;
  virtual void FinEcritureSection() = 0;
  virtual void FinLectureSection() = 0;
  virtual void EcrireInterface(IInterface* AObjet, TypeClasseFormatSerialisation AProfil) = 0;
  // Reads an object that must answer AIIDAttendu (checked on its class before it is created).
  virtual TRef<IInterface> LireInterface(TypeClasseFormatSerialisation AProfil, const TGUID& AIIDAttendu) = 0;
  virtual void EcrireObjet(TObjet* AObjet, TypeClasseFormatSerialisation AProfil) = 0;
  // Reads an object whose class must be AClasseAttendue or derive from it (checked before it is
  // created). The caller owns the object (free it with LibererObjet).
  virtual TObjet* LireObjet(TypeClasseFormatSerialisation AProfil, const TClasse& AClasseAttendue) = 0;
  virtual void ReserverEspace(int64_t ANombre) = 0;
};

// The binary formatter's additions: whole streams and look-ahead tests.
struct IBinaryFormatter : IFormatter {
  ORVIK_INTERFACE(IBinaryFormatter, IFormatter, "{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}")
  virtual void EcrireFlux(TStream* AFlux) = 0;
  virtual void LireFlux(TStream* AFlux) = 0;
  virtual bool TesterOctets(const TBytes& AOctets) = 0;
  virtual bool TesterChaine(StringView ATexte) = 0;
  virtual bool TesterEntier(int32_t AValeur) = 0;
};

// Typed write and read of one value through its type description (Write and Read
// of the formatter that owns it).
class TMethodesParametreesFormateur {
 public:
  virtual ~TMethodesParametreesFormateur() = default;
  virtual void Ecrire(const void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) = 0;
  virtual void Lire(void* AValeur, TypeOptionsMethodesParametrees AOptions, const TTypeInfo* AType) = 0;
};

// Typed helpers: EcrireValeur(formateur, valeur) for any described type.
template <class T>
void EcrireValeur(IFormatter* AFormateur, const T& AValeur) {
  AFormateur->GetMethodesParametrees()->Ecrire(&AValeur, 0, TypeInfoDe<T>());
}
template <class T>
void LireValeur(IFormatter* AFormateur, T& AValeur) {
  AFormateur->GetMethodesParametrees()->Lire(&AValeur, 0, TypeInfoDe<T>());
}
