// The registry declarations of the base library's value types: the comparer,
// serialiser and text representation of a cycle domain (`TypeDomaine`) and the
// comparer of a version number (`TypeVersion`). Their types carry these as
// attributes (DeclarationsTypesBase.decl), so the default registries
// (DefautsTypes.h) answer them for a field of either type.
#pragma once

#include "base/Domaine.h"
#include "base/Version.h"
#include "serialization/AttributsType.h"

class TComparerDomaine : public TComparerDecl {
 public:
  static TRef<IComparateurNonType> GetComparateur();
};

class TSerializerDomaine : public TSerializerDecl {
 public:
  // Writes the 64-bit word with the formatter's unsigned 64-bit write; reads it back.
  static void SerialiserDomaine(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static TSerialiseur_ GetSerialiseur() { return &SerialiserDomaine; }
};

class TStringReprDomaine : public TStringReprDecl {
 public:
  // "[1..3,10]" (DomaineEnChaine).
  String ToStringRepr(const void* AContenu) const override;
  static const TStringReprDomaine Instance;
};

class TComparerVersion : public TComparerDecl {
 public:
  // TypeVersion::Comparer of two versions: -1, 0, 1.
  static int32_t ComparerVersion(const void* A, const void* B);
  static TRef<IComparateurNonType> GetComparateur();
};
