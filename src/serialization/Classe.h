// Class references and the root of the objects a formatter writes.
//
// We name classes on the wire and recreate objects from their
// names: a class reference (`TClasse`) carries the class's name, its parent,
// the interfaces it declares, its class operation `DeclarerMetaInfo` and, per
// family, its virtual constructor. Class references are produced by the
// declaration generator (docs/declarations.md); a class names its own with
// ORVIK_CLASSE() (serialisable objects) or ORVIK_CLASSE_EXCEPTION()
// (serialisable exceptions) in its body.
#pragma once

#include "base/Chaine.h"
#include "base/Guid.h"
#include "base/Interfaces.h"

#include <type_traits>

struct IMetaInfoClasse;
class TObjetSerialisable;
class EExceptionSerialisable;

struct TClasse {
  const char16_t* Nom;
  const TClasse* Parent;  // nil for a root class
  // Class operation: attaches the class's extensions to its meta-information.
  void (*DeclarerMetaInfo)(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);
  // Whether the interfaces the class declares (not its ancestors') include AIID or a descendant of it.
  bool (*DeclareIID)(const TGUID& AIID);

  // The class itself or one of its descendants.
  bool HeriteDe(const TClasse& AAncetre) const noexcept;
  // Declares AIID (or one of its descendants) here or in an ancestor; IInterface always.
  bool Implemente(const TGUID& AIID) const noexcept;
};

namespace classe_detail {
template <class I>
constexpr bool DansLignee(const TGUID& AIID) {
  if constexpr (std::is_same_v<I, IInterface>)
    return AIID == IInterface::IID;
  else
    return AIID == I::IID || DansLignee<typename I::TypeParent>(AIID);
}
}  // namespace classe_detail
// The DeclareIID of a class declaring the interfaces I...
template <class... I>
bool DeclareIIDs(const TGUID& AIID) {
  return (classe_detail::DansLignee<I>(AIID) || ... || false);
}

// Classes derived from TObjetSerialisable: the virtual constructor Create(AAutoLiberation).
struct TClasseObjetSerialisable : TClasse {
  TObjetSerialisable* (*Creer)(bool AAutoLiberation);  // nil for an abstract class
};
// Classes derived from EExceptionSerialisable: the virtual constructor Create(AMessage).
struct TClasseExceptionSerialisable : TClasse {
  EExceptionSerialisable* (*Creer)(const String& AMessage);  // nil for an abstract class
};

// What a formatter writes and creates: an object that knows its class, may
// answer IInterface, and is freed by whoever created it.
class TObjet {
 public:
  virtual const TClasse& ClassType() const = 0;
  // The object's IInterface (its identity), or nil.
  virtual IInterface* GetIInterface() noexcept = 0;
  // Frees the object the way its family frees objects.
  virtual void LibererObjet() = 0;

 protected:
  ~TObjet() = default;
};

#define ORVIK_CLASSE() const TClasse& ClassType() const override;

#define ORVIK_CLASSE_EXCEPTION()             \
  const TClasse& ClassType() const override; \
  String ClassName() const override;         \
  [[noreturn]] void Lever() const override { throw *this; }
