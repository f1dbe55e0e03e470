// Serialisable exceptions: an error raised while a server runs a call reaches
// the caller as an exception of the same class with the same message.
//
// EExceptionSerialisable carries a meta-information and an instantiator like
// TObjetSerialisable and writes its message through IFSTout. It answers
// interfaces without counting (its life is that of an exception object).
// `Lever()` raises the object as its own class.
#pragma once

#include "base/Exceptions.h"
#include "serialization/Classe.h"
#include "serialization/Formateur.h"
#include "serialization/MetaInfo.h"

class EExceptionSerialisable : public Exception, public TObjet, public IFSTout, public IAvecMetaInfoClasse {
 public:
  explicit EExceptionSerialisable(String AMessage = String()) : Exception(std::move(AMessage)) {}
  EExceptionSerialisable(StringView AFormat, std::initializer_list<TVarRec> AArgs) : Exception(AFormat, AArgs) {}
  template <class A0, class... A>
  EExceptionSerialisable(TFormatVerifie<std::type_identity_t<A0>, std::type_identity_t<A>...> AFormat, const A0& AArg0,
                         const A&... AArgs)
      : Exception(AFormat, AArg0, AArgs...) {}
  EExceptionSerialisable(const EExceptionSerialisable&) = default;
  ~EExceptionSerialisable() override;
  const TClasse& ClassType() const override;
  String ClassName() const override;
  // Raises this exception as its own class (a copy of it).
  [[noreturn]] virtual void Lever() const { throw *this; }

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  TRef<IMetaInfoClasse> GetMetaInfoClasse() override;
  IInterface* GetIInterface() noexcept override { return static_cast<IFSTout*>(this); }
  void LibererObjet() override { delete this; }

  // Class operation: one instantiator under IInstanciateur.
  static void DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo);

 protected:
  // Interfaces answered by derived classes besides those of the base.
  virtual bool ChercherInterface(const TGUID& AIID, void** AObjet);
};

class EExceptionSerialisableAvecTitre : public EExceptionSerialisable {
 public:
  explicit EExceptionSerialisableAvecTitre(String AMessage = String(), String ATitre = String())
      : EExceptionSerialisable(std::move(AMessage)), FTitre(std::move(ATitre)) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  const String& Titre() const { return FTitre; }

 private:
  String FTitre;
};

class EExceptionRendueSerialisable : public EExceptionSerialisable {
 public:
  explicit EExceptionRendueSerialisable(String AMessage = String(), String ANomClasseExceptionOrigine = String())
      : EExceptionSerialisable(std::move(AMessage)),
        FNomClasseExceptionOrigine(std::move(ANomClasseExceptionOrigine)) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  const String& NomClasseExceptionOrigine() const { return FNomClasseExceptionOrigine; }

 private:
  String FNomClasseExceptionOrigine;
};

class TInstanciateurExceptionSerialisable : public TCustomInstanciateur {
 public:
  explicit TInstanciateurExceptionSerialisable(const TClasseExceptionSerialisable* AClasse)
      : TCustomInstanciateur(AClasse) {}
  TObjet* CreerObjet() override;
};

// Replying with an error: writes the exception as itself when it is serialisable,
// otherwise as an EExceptionRendueSerialisable of its message and class name.
void EcrireException(IFormatter* AFormateur, const Exception& AException,
                     TypeClasseFormatSerialisation AProfil = &TFSTout);
// Reads an exception written by EcrireException (the caller raises it with Lever()).
// The reader owns it: std::unique_ptr<EExceptionSerialisable>.
EExceptionSerialisable* LireException(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil = &TFSTout);
